#pragma once

#include "data/Baza.h"
#include "stock/PamceniDokumenti.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// The reader of the article cards the moving-average walk goes over.
namespace Zalihe::Kartica {

// A card row: one counted goods line of the article.
struct Red {
    QByteArray datum, opis, vre;  // as stored
    double ulaz = 0, izlaz = 0;
    double nc = 0, pc = 0, nv = 0, pv = 0;
    double stanje = 0;            // what the line adds to its warehouse's stock
    double izvorna = 0;           // the line's stored price (u_ncena or i_ncena)
    bool izvornaNull = false;     // ... stored as Null
    qint64 par = 0;
    bool parNull = true;
    qint64 dok = 0, mag = 0;
    qint64 linija = 0;            // the line's row id
    bool prenos = false;          // a transfer's line (register family P)
    bool izUlaza = false;         // an ulaz line (else izlaz)
};

// What a card row takes from its document's register; a document of a register without
// r_kol, or without its register, gives no card rows.
struct Registar {
    QByteArray pref;
    bool prenos = false;
    bool broji = false;
};

// Reads the cards of a set of articles: their goods lines in one statement, then each of
// their documents once (a document holds lines of many articles; the registers, few, are
// read once), or not at all when an earlier walk read it (PamceniDokumenti). A card row's
// number and partner are looked up only for the card left in the work table
// (ucitajBrojeve, ucitajPartnere).
class Unapred;

class Citac {
public:
    Citac();

    // With unapred, the cards it kept (Unapred::ima) are taken from it as it says, without
    // reading them again.
    QHash<qint64, QList<Red>> procitaj(const QList<qint64>& artikli, const Unapred* unapred = nullptr);

private:
    // The rows of the lines the statement gives (?1 the articles, ?2 when it has one: the documents).
    QHash<qint64, QList<Red>> procitaj(Sql::Naredba& linije, const QList<qint64>& artikli, const QList<qint64>& dokumenti);

    // The documents in the order of their ids, so that their pages are read in order.
    void procitajDokumente(QList<qint64>& ids);

    // A line's document is a whole number or names no document.
    Sql::Naredba lines_{QStringLiteral(
        "SELECT u_art, 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, rowid, u_dok FROM ulaz "
        "WHERE u_art IN (SELECT value FROM json_each(?1)) AND typeof(u_dok) = 'integer' UNION ALL "
        "SELECT i_art, 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, rowid, i_dok FROM izlaz "
        "WHERE i_art IN (SELECT value FROM json_each(?1)) AND typeof(i_dok) = 'integer'")};
    // The lines of the articles on the documents: by the documents, whatever the article's
    // lines (the unary + keeps the engine from reading them by the article).
    Sql::Naredba linesDokumenata_{QStringLiteral(
        "SELECT u_art, 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, rowid, u_dok FROM ulaz "
        "WHERE u_dok IN (SELECT value FROM json_each(?2)) AND +u_art IN (SELECT value FROM json_each(?1)) "
        "AND typeof(u_dok) = 'integer' UNION ALL "
        "SELECT i_art, 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, rowid, i_dok FROM izlaz "
        "WHERE i_dok IN (SELECT value FROM json_each(?2)) AND +i_art IN (SELECT value FROM json_each(?1)) "
        "AND typeof(i_dok) = 'integer'")};
    Sql::Naredba docs_{QStringLiteral("SELECT d_id, d_reg, d_vre FROM json_each(?1) JOIN dokumenti ON d_id = value")};
    const bool pamti_;
    QHash<qint64, Registar> registri_;
    QHash<qint64, PamceniDokumenti::Zapis> dokumenti_;  // read by this reader and not kept (yet)
};

// How many times what the walk of each of these articles reads has changed, and (-1) what
// every article's walk reads (promene_artikala); an article never changed has no count (0).
QHash<qint64, qint64> brojeviPromena(const QList<qint64>& artikli);

// A save's cards read before its write, so that the write holds the lock only for the walk
// itself: the cards of the articles the save's walk will go over, read with their change
// counts and a sum of their lines' stored prices in one snapshot, without the write lock.
// Inside the write, before the save changes any line, proveri() keeps only the cards whose
// count and sum are still as read, and every article's count (-1) too: their lines are the
// ones read, with the prices read, and so are their documents' register and time (a document
// holding a line of a kept card could not change them without counting). The walk then takes
// such a card without the lines of the save's own documents (dokumenti: the one it removes
// and the one it writes) and reads only those lines, as the write left them; any other card
// it reads whole, as without this.
//
// A save that only counts stock from the cards (an issue: its walk prices nothing) reads
// them without cene: proveri() then compares only the change counts, which every value a
// count rests on moves (a line's quantity, warehouse, article and document, a document's
// register, a register's counting), and not the price sums, whose reading grows with the
// card.
class Unapred {
public:
    Unapred() = default;

    // Outside a write: the cards of the articles, read now; with cene, for a walk of prices.
    explicit Unapred(const QList<qint64>& artikli, bool cene = true);

    // Inside the write, before the save changes a line: drops the cards changed since; false
    // when there were any.
    bool proveri();

    // Outside a write, after a write gave up on cards changed meanwhile: keeps the cards still
    // kept of these articles and reads now only the others (all of them again when what every
    // article's walk reads changed since the kept ones were read). The kept cards were found
    // unchanged by proveri() and are checked again by the next one.
    void dopuni(const QList<qint64>& artikli);
    bool saCenama() const { return cene_; }

    // The save's own documents, whose lines are read in the write.
    void postaviDokumente(const QList<qint64>& dokumenti) { dokumenti_ = dokumenti; }
    const QList<qint64>& dokumenti() const { return dokumenti_; }

    bool ima(qint64 art) const { return kartice_.contains(art); }
    // The kept card without the lines of the save's documents.
    QList<Red> kartica(qint64 art) const;
    qsizetype karata() const { return kartice_.size(); }

private:
    struct Stanje {
        qint64 broj = 0;     // the article's change count
        QList<double> cene;  // per table: the sum of its lines' stored prices, and how many are not Null
    };
    QHash<qint64, Stanje> stanja(const QList<qint64>& artikli, qint64& sviBroj) const;

    QHash<qint64, QList<Red>> kartice_;
    QHash<qint64, Stanje> stanja_;
    qint64 sviBroj_ = 0;
    bool cene_ = true;
    QList<qint64> dokumenti_;
};

// The card's rows take their document's number after the register's prefix, and its partner.
void ucitajBrojeve(QList<Red>& redovi);

// The card's rows name a partner only when it exists.
void ucitajPartnere(QList<Red>& redovi);

}  // namespace Zalihe::Kartica
