#pragma once

#include "data/Baza.h"
#include "stock/PamceniDokumenti.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>

#include <functional>
#include <algorithm>
#include <memory>
#include <vector>

class QObject;
struct sqlite3;

// The reader of the article cards the moving-average walk goes over.
namespace Zalihe::Kartica {

// A card row: one counted goods line of the article.
struct Red {
    QByteArray datum, vre;  // as stored
    double ulaz = 0, izlaz = 0;
    double nc = 0, pc = 0, nv = 0, pv = 0;
    double stanje = 0;            // what the line adds to its warehouse's stock
    double izvorna = 0;           // the line's stored price (u_ncena or i_ncena)
    qint64 dok = 0, mag = 0;
    qint64 reg = 0;               // the document's register
    qint64 linija = 0;            // the line's row id
    bool izvornaNull = false;     // the stored price is Null
    bool prenos = false;          // a transfer's line (register family P)
    bool izUlaza = false;         // an ulaz line (else izlaz)
};

// A row of the card left in the work table, for the viewer: the walk's row with its
// document's number after the register's prefix, and its partner (ucitajBrojeve,
// ucitajPartnere). Only that card holds them: the rows a walk reads stay small.
struct RedKartice : Red {
    RedKartice() = default;
    explicit RedKartice(const Red& r) : Red(r) {}
    QByteArray opis;
    qint64 par = 0;
    bool parNull = true;
};

}  // namespace Zalihe::Kartica

// A row moves as its bytes: its byte arrays are relocatable, the rest plain values. A card
// of tens of thousands of rows then grows without a copy of each row.
Q_DECLARE_TYPEINFO(Zalihe::Kartica::Red, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Zalihe::Kartica::RedKartice, Q_RELOCATABLE_TYPE);

namespace Zalihe::Kartica {

// A card's rows as the walk and the stock count take them: either rows of its own (a card
// read whole), or a kept card where it is, shared and never changed, with some of its rows
// left out, some standing in their places (a row whose price changed since) and some after
// it: a save's walk then copies no kept card inside its write.
class Redovi {
public:
    Redovi() = default;
    explicit Redovi(QList<Red> svoji) : svoji_(std::move(svoji)) {}
    // The kept card's rows and the own rows in the order redom gives: a place >= 0 in the
    // kept card, else -1 - a place among the own rows.
    Redovi(QList<Red> deljeni, QList<Red> svoji, std::vector<qint32> redom)
        : deljeni_(std::move(deljeni)), svoji_(std::move(svoji)), redom_(std::move(redom)), pogled_(true) {}

    qsizetype size() const { return pogled_ ? qsizetype(redom_.size()) : svoji_.size(); }
    bool isEmpty() const { return size() == 0; }
    const Red& at(qsizetype i) const {
        if (!pogled_) return svoji_.at(i);
        const qint32 j = redom_[size_t(i)];
        return j >= 0 ? deljeni_.at(j) : svoji_.at(-1 - j);
    }
    // The rows copied out, in their order.
    QList<Red> kopija() const;
    // Of a kept card's rows: the kept card, the row's place on it (-1: a row of its own), and
    // the rows of its own (those changed since it was read, and those after it).
    const QList<Red>& deljeni() const { return deljeni_; }
    qint32 mesto(qsizetype i) const { return pogled_ ? std::max(redom_[size_t(i)], qint32(-1)) : -1; }
    const QList<Red>& svoji() const { return svoji_; }

private:
    QList<Red> deljeni_;  // only read: it stays shared with the kept card
    QList<Red> svoji_;
    std::vector<qint32> redom_;
    bool pogled_ = false;
};

// What changed on a card since it was read, from the log of changed lines: its lines changed
// since (of ulaz, and row id; true when only the purchase price changed), those prices as
// stored now, and the other changed lines as they are now (none for a line removed).
struct IzmeneKartice {
    using Linija = QPair<bool, qint64>;
    struct Cena {
        bool nula = false;  // stored as Null
        double cena = 0, rabat = 0, troskovi = 0;
    };
    QHash<Linija, bool> menjane;
    QHash<Linija, Cena> cene;
    QList<Red> nove;
};

// What a card row takes from its document's register; a document of a register without
// r_kol, or without its register, gives no card rows.
struct Registar {
    bool prenos = false;
    bool broji = false;
};

// Reads the cards of a set of articles: their goods lines in one statement, then each of
// their documents once (a document holds lines of many articles; the registers, few, are
// read once), or not at all when an earlier walk read it (PamceniDokumenti). A card row's
// number and partner are looked up only for the card left in the work table
// (ucitajBrojeve, ucitajPartnere).
class Unapred;
struct Prolaz;

class Citac {
public:
    Citac();

    // With unapred, the cards it kept (Unapred::ima) are taken from it as it says, without
    // reading them again.
    QHash<qint64, Redovi> procitaj(const QList<qint64>& artikli, const Unapred* unapred = nullptr);

    // The cards of the articles read whole.
    QHash<qint64, QList<Red>> procitajCele(const QList<qint64>& artikli) {
        return procitaj(lines_, artikli, QList<QList<qint64>>());
    }

    // The rows of these lines (row ids of ulaz, of izlaz) that are lines of the articles.
    QHash<qint64, QList<Red>> procitajLinije(const QList<qint64>& artikli, const QList<qint64>& ulazi,
                                             const QList<qint64>& izlazi);

private:
    // The rows of the lines the statement gives (?1 the articles, ?2 and on: the lists given).
    QHash<qint64, QList<Red>> procitaj(Sql::Naredba& linije, const QList<qint64>& artikli,
                                       const QList<QList<qint64>>& liste);

    // The documents in the order of their ids, so that their pages are read in order.
    void procitajDokumente(QList<qint64>& ids);

    // One copy of each text the rows hold (a date, a time): thousands of rows share it, and
    // a row is then copied without touching memory of its own.
    QByteArray jedinstven(const QByteArray& t);

    // Each statement reads the lines from its list, one entry after another, by the index of
    // what the list names (the article, the document, the row): the list is the outer loop
    // (CROSS JOIN keeps it there) whatever the planner's statistics say. With an IN over the
    // list, statistics that count many lines per article (a catalogue whose few busy
    // articles hold every line) make SQLite read both tables of lines whole for any list,
    // even of articles without a single line. A line's document is a whole number or names
    // no document.
    Sql::Naredba lines_{QStringLiteral(
        "SELECT u_art, 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, ulaz.rowid, u_dok "
        "FROM (SELECT DISTINCT value AS a FROM json_each(?1)) CROSS JOIN ulaz ON u_art = a "
        "WHERE typeof(u_dok) = 'integer' UNION ALL "
        "SELECT i_art, 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, izlaz.rowid, i_dok "
        "FROM (SELECT DISTINCT value AS a FROM json_each(?1)) CROSS JOIN izlaz ON i_art = a "
        "WHERE typeof(i_dok) = 'integer'")};
    // The lines of the articles on the documents: by the documents, whatever the article's
    // lines (the unary + keeps the engine from reading them by the article).
    Sql::Naredba linesDokumenata_{QStringLiteral(
        "SELECT u_art, 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, ulaz.rowid, u_dok "
        "FROM (SELECT DISTINCT value AS d FROM json_each(?2)) CROSS JOIN ulaz ON u_dok = d "
        "WHERE +u_art IN (SELECT value FROM json_each(?1)) AND typeof(u_dok) = 'integer' UNION ALL "
        "SELECT i_art, 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, izlaz.rowid, i_dok "
        "FROM (SELECT DISTINCT value AS d FROM json_each(?2)) CROSS JOIN izlaz ON i_dok = d "
        "WHERE +i_art IN (SELECT value FROM json_each(?1)) AND typeof(i_dok) = 'integer'")};
    // Lines by their row ids (?2 of ulaz, ?3 of izlaz), of the articles.
    Sql::Naredba linesRedova_{QStringLiteral(
        "SELECT u_art, 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, ulaz.rowid, u_dok "
        "FROM (SELECT DISTINCT value AS l FROM json_each(?2)) CROSS JOIN ulaz ON ulaz.rowid = l "
        "WHERE +u_art IN (SELECT value FROM json_each(?1)) AND typeof(u_dok) = 'integer' UNION ALL "
        "SELECT i_art, 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, izlaz.rowid, i_dok "
        "FROM (SELECT DISTINCT value AS l FROM json_each(?3)) CROSS JOIN izlaz ON izlaz.rowid = l "
        "WHERE +i_art IN (SELECT value FROM json_each(?1)) AND typeof(i_dok) = 'integer'")};
    Sql::Naredba docs_{QStringLiteral("SELECT d_id, d_reg, d_vre FROM json_each(?1) JOIN dokumenti ON d_id = value")};
    const bool pamti_;
    QHash<qint64, Registar> registri_;
    QHash<qint64, PamceniDokumenti::Zapis> dokumenti_;  // read by this reader and not kept (yet)
    QHash<QByteArray, QByteArray> tekstovi_;
};

// How many lines of ulaz and izlaz each of these articles has (an article without lines: none
// in the result), counted in the cards' indexes without reading a line: what a card read of
// them will go over, known before the read.
QHash<qint64, qint64> linijaArtikala(const QList<qint64>& artikli);

// The version of what the walk of each of these articles reads, and (-1) of what every
// article's walk reads, from the log of changed lines (izmene_linija): a version read again
// that differs means changed since, whoever wrote, the log's oldest rows removed meanwhile
// included. A purchase price written on its own on a line the walks price (an issue line, a
// transfer's receiving line) changes none; a receipt's, typed by the user, does.
QHash<qint64, qint64> verzijeArtikala(const QList<qint64>& artikli);

// A receipt line's purchase price on the card: its price net of its discount, with its cost,
// kept through a 15-digit text as the stored cards were computed. The walk prices a corrected
// transfer's receiving line the same way, so that the next walk reads what it wrote.
double nabavnaUlaza(double cena, double rab, double tro);

// The rows a save's write walks or corrects of a kept card at the most beyond what its own
// changes reach (Unapred::postaviKratakUpis): a few milliseconds.
constexpr qsizetype kNajviseUUpisu = 500;

// A save's write that gave up, nothing of it to be kept: what another instance changed on its
// cards since they were read calls for more than a short walk. The cards are read again, and
// walked and corrected, outside the write, and the write is tried again.
class PredugUpis : public GreskaIzuzetak {
public:
    PredugUpis() : GreskaIzuzetak(0, QString()) {}
};

// Outside any write: waits until none of the articles' lines has changed (by any instance) for
// mirMs milliseconds, najviseMs at the most, the running action's events between its looks
// (CekanjeRadnje::izmedju). Whether it was quiet then.
bool sacekajMir(const QList<qint64>& artikli, int mirMs, int najviseMs);

// A save's cards read before its write, so that the write holds the lock only for the walk
// itself. The process keeps the cards it has read (on the program's connection, in the GUI
// thread) and brings them up to date from the log of changed lines (izmene_linija): a save
// reads again only the lines changed since the last one, by any instance. Inside the write,
// before the save changes any line, proveri() reads the lines changed since the cards were
// read the same way. The log tells every change of what a card holds of a line; what it
// cannot tell empties the kept cards: a change of what every article's walk reads (a
// document's register, time or id while it has lines, the registers: the version of article
// -1), of the schema (VACUUM too, which may give the lines other row ids), the connection
// opened again, or log rows not yet read removed (the program shortens a long log after its
// opening). The walk
// then takes such a card without the lines of the save's own documents (dokumenti: the one it
// removes and the one it writes) and reads only those lines, as the write left them; any
// other card it reads whole, as without this.
class Unapred {
public:
    Unapred() = default;

    // Outside a write: the cards of the articles as they are now; cene: the save walks prices
    // with them (an issue's only counts stock). Both read the same cards.
    explicit Unapred(const QList<qint64>& artikli, bool cene = true);

    // Inside the write, before the save changes a line: reads the lines changed since; drops
    // every card and gives false when the log cannot tell what changed. With odustaje, many
    // lines changed since (another workstation's walk from a date long past) give false too,
    // the cards kept: the write gives up and they are brought up to date outside it.
    bool proveri(bool odustaje = false);

    // Outside a write, after a write gave up: the cards of these articles as they are now.
    void dopuni(const QList<qint64>& artikli);
    bool saCenama() const { return cene_; }
    // The articles whose cards are kept.
    QList<qint64> artikli() const { return kartice_.keys(); }

    // A write that may give up (a save's, which reads its cards again outside it and tries
    // again): its walk of a kept card gives up (PredugUpis) rather than walk more of the card
    // than its own changes reach, or write more of the corrections the card as read called
    // for, than kNajviseUUpisu rows; nor does it walk a card of more rows whole.
    void postaviKratakUpis(bool kratak) { kratak_ = kratak; }
    bool kratakUpis() const { return kratak_; }

    // The save's own documents, whose lines are read in the write.
    void postaviDokumente(const QList<qint64>& dokumenti) { dokumenti_ = dokumenti; }
    const QList<qint64>& dokumenti() const { return dokumenti_; }

    bool ima(qint64 art) const { return kartice_.contains(art); }
    // A priced save's kept card walked as read (Kartica::pripremi), for a write that walks only
    // the rows its changes reach; none once the card itself was changed.
    const Prolaz* prolaz(qint64 art) const {
        const auto it = prolazi_.constFind(art);
        return it == prolazi_.constEnd() ? nullptr : it->get();
    }
    // What proveri() found changed on the card since it was read; none: nothing.
    const IzmeneKartice* izmene(qint64 art) const {
        const auto it = izmene_.constFind(art);
        return it == izmene_.constEnd() ? nullptr : &*it;
    }
    // The kept card without the lines of the save's documents, and then the rows given (those
    // lines as read in the write): the kept rows where they are, only the rows changed since
    // the card was read and those given held apart.
    Redovi kartica(qint64 art, QList<Red> dodatne = {}) const;
    qsizetype karata() const { return kartice_.size(); }

    // What tells whether the log of changed lines holds every change since the cards were read.
    struct Kljuc {
        qint64 otvaranje = -1, sema = -1, svi = -1;
        bool operator==(const Kljuc&) const = default;
    };

    // An article entered on a line of a document being typed, or on a stored document opened
    // for a change (vlasnik: the editor): its save will need its card. Once the event at hand
    // (the key) is handled, the cards of the articles entered meanwhile are read into the kept
    // ones, as a save reads them before its write, so that the save finds them kept: a kept
    // card is brought up to date there (only its lines changed since), the others are read
    // whole in a thread of their own on a connection of its own, in one read, and handed over
    // to the kept cards once read; the window takes keys meanwhile. That thread also walks each
    // card it read, and each kept card brought up to date, as it is then: a priced save takes
    // that walk while the kept card is still the one walked, and walks no card whole itself. Only on the program's
    // connection outside any transaction: else, or when the read fails, nothing is kept and the
    // save reads them itself. An article whose editor closed before its read began is not read.
    // A card with more lines than the kept cards may hold is not read (the save reads it); one
    // that does not fit beside the kept ones pushes out those no open editor entered, and is
    // not kept when it still does not fit. A document left unsaved leaves only kept cards
    // behind. A save that begins while a read is under way waits for it and takes its cards.
    static void najavi(qint64 artikal, QObject* vlasnik = nullptr);
    static void najavi(const QList<qint64>& artikli, QObject* vlasnik);

    // The editor closed: the articles it entered that wait are not read, and no longer make
    // room for their cards.
    static void zaboraviUnete(const QObject* vlasnik);

    // Whether articles entered wait to be read, or their read is under way.
    static bool cita();

    // For tests: the process forgets the cards it keeps, and the articles entered not yet read
    // (a read under way is stopped).
    static void zaboravi();
    // For tests: the rows the kept cards hold at the most (0: as the program keeps them); a
    // call run in the reading thread with its connection, before it reads (none: nothing).
    static void postaviNajviseRedova(qsizetype redova);
    static void postaviProbuCitanja(std::function<void(sqlite3*)> proba);

private:
    static void procitajNajavljene();
    // The cards a read in its own thread handed over, kept; sacekaj: waits for its end.
    static void preuzmiProcitane(bool sacekaj);

    // The changes proveri() read, made on the cards.
    void ugradiIzmene();

    QHash<qint64, QList<Red>> kartice_;
    QHash<qint64, IzmeneKartice> izmene_;  // read by proveri(), applied as kartica() gives a card
    QHash<qint64, std::shared_ptr<const Prolaz>> prolazi_;  // the kept cards walked as read
    Kljuc kljuc_;
    qint64 dokle_ = 0;  // the last row of the log of changed lines the cards hold
    bool cene_ = true;
    bool kratak_ = false;
    QList<qint64> dokumenti_;
};

// The card's rows take their document's number after the register's prefix, and its partner.
void ucitajBrojeve(QList<RedKartice>& redovi);

// The card's rows name a partner only when it exists.
void ucitajPartnere(QList<RedKartice>& redovi);

}  // namespace Zalihe::Kartica
