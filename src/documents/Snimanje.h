#pragma once

#include "data/Greska.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSet>
#include <QVariant>
#include <QString>
#include <functional>
#include <optional>

class Procedura;
class QObject;

// Saving a goods, service or levelling document from the editor's header values, its goods
// lines (handed over, or the editor's item table tmpui<ProcesID>: its rows with t_kol <> 0,
// t_art, t_kol, t_nc, t_pc, t_rab, t_por) and tmpdod<ProcesID> (cost and service lines).
//
// The whole save is one write: on a change the old document goes (its lines, card entry
// and header; its POS payments and the documents linked to it are kept and re-pointed to
// the new id), then the header, the lines, the card entry, the selling prices, the log
// lines, the stock of the articles of the old and the new document in the old and the new
// warehouses, the dependent costs and the moving-average purchase prices of a receipt.
// Any failure rolls all of it back: the old document stays as it was.
//
// Inside the write, before anything is written, the save checks what the editor read
// before: a change refuses when the stored header is gone or is no longer the version the
// editor opened (another instance changed or deleted it meanwhile), and any save refuses
// when its partner, warehouse, articles (or a work order's product and bill) have been
// deleted meanwhile. Such a refusal is an Odbijeno: nothing is written and its message is
// for the user. What a stored document named that was already gone when its editor opened
// is kept as stored, never refused as deleted meanwhile.
namespace Zalihe::Kartica {
class Unapred;
}

namespace Snimanje {

// A save refused inside its write; the message says why, in the user's words.
constexpr qint32 kBrojOdbijanja = 3200;
class Odbijeno : public GreskaIzuzetak {
public:
    explicit Odbijeno(const QString& poruka) : GreskaIzuzetak(kBrojOdbijanja, poruka) {}
};
// The refusal of a change whose document another instance changed or deleted meanwhile.
QString porukaIzmenjenMeduvremenu();
// A save that reads fewer lines than its editor's grid shows (the editor's working table
// lost them under it) stores no document without them: the refusal's message, or empty
// when the lines read are at least those the grid shows.
QString porukaManjeStavki(int uMrezi, qint64 procitano);
// Inside a save's write: the rows of the table of lines it reads against the grid's count;
// fewer refuse it (Odbijeno with that message).
void proveriProcitaneStavke(const QString& tabela, int uMrezi);
// The notice after a save whose number another instance took meanwhile; empty when the
// document was stored under the number the editor showed.
QString porukaDrugiBroj(const QString& prikazan, const QString& snimljen);

// The numbers a document is stored under, taken inside its write. A new one's number is the
// register's next one as it stands in the write while the typed number is still the
// proposed one (predlozen), else the number as typed; its second number, while it is still
// the proposed one (the user did not type it), follows the number taken. A change, or a
// document without a proposed number, keeps both as typed.
struct BrojeviUpisa {
    QString broj, broj2;
};
BrojeviUpisa brojeviZaUpis(bool nov, const QString& broj, const QString& broj2, const std::optional<QString>& predlozen,
                           qint64 registar);

// A document's label: its register's prefix and its number.
QString oznaka(qint64 id);

// A stored document as a save that replaces it reads it first: what carries over to the
// new header, and the warehouses (its header's and its goods lines') and articles whose
// stock and prices its lines made.
struct StariDokument {
    bool postoji = false;
    qint64 verzija = 0;
    qint64 nad = 0;
    qint64 storno = 0;  // on a storno copy: the document it cancels
    QVariant vre, file, datpdv, dat;
    bool real = false;
    QSet<qint64> magacini, artikli;
};
StariDokument citajStari(qint64 id);

// A document's header as a save writes it, new or in place of the stored one it replaces:
// the values from its editor, and from the stored document (stari; as read by citajStari(),
// or empty for a new document) its link to the document above it, its linked file and the
// document it cancels; its time of entry (none or empty: the save's own time), its VAT date
// when set apart from its date (otherwise the VAT date is the date) and its realisation
// mark. The note keeps no apostrophe ('~' in its place). Returns the new header's id.
struct NovoZaglavlje {
    qint64 registar = 0;
    QString broj, broj2;
    QDate datum, datum2;
    QDate valuta;               // the due date
    qint64 magacin = 0, magacin2 = 0;
    qint64 partner = 0;
    double kurs = 1;
    qint64 inoValuta = 0;       // 0: none
    qint64 tipPdv = 0;
    double uvozOsn = 0, uvozPdv = 0;
    QString napomena;
    QString vreme;              // the time of the save, HH:mm:ss
    bool realizovan = false;    // the register moves stock: realised as it is stored
};
qint64 upisiZaglavlje(const NovoZaglavlje& z, const StariDokument& stari);

// A save that changes a stored document replaces it inside its write: ukloniStari() removes
// the stored one (what its kind holds of it, then its header) and logs it, upisiLogNovog()
// logs the new header, preuzmiVeze() re-points to the new id what named the old one (the
// documents linked to it, its storno copy and its POS payments). The new header carries
// the old one's own link to the document it cancels (StariDokument::storno). The kinds
// differ only in what they hold and how the log tells it: a document of the editor holds a
// card entry and lines of every kind; a transfer holds goods lines only, and its log counts
// them.
enum class VrstaIzmene { Dokument, Prenos };
void ukloniStari(qint64 id, VrstaIzmene v);
void upisiLogNovog(VrstaIzmene v, qint64 id, const QString& oznaka, qint64 stariId, const QString& tip,
                   const QString& mod);
void preuzmiVeze(qint64 stariId, qint64 noviId);

// What a stored document named that was already gone when its editor opened (0, none:
// nothing). The save keeps it as stored and refuses only what was there then.
struct Nedostajalo {
    qint64 partner = 0;
    QSet<qint64> magacini;
};
// What an editor says once when it opens a document naming what is gone; empty: nothing.
QString porukaNedostajalo(const Nedostajalo& n);
// How an editor's list shows what the document names and is gone.
QString nazivObrisanog();

// Inside a write, before anything is written: a change's stored header is still the
// version its editor opened (else an Odbijeno), and the partner, the warehouse (0: none)
// and the articles of the lines with a quantity (the rows of stavke, by default the
// editor's tmpui) still exist, unless they were missing already when the editor opened
// (else an Odbijeno naming what is gone). Every document save runs both.
void proveriVerziju(qint64 id, qint64 verzija);
void proveriImenovane(qint64 partner, qint64 magacin, const Nedostajalo& nedostajalo = {},
                      const QString& stavke = {});

// Runs an editor's save as the procedure's write, under the wait cursor. A refusal found
// inside the write (an Odbijeno) rolls it back without the error box and leaves its message
// in odbijeno; another workstation's write that outlasts the wait is told plainly in an OK
// box (the editor keeps what was typed) after one wait, however many writes the save makes;
// any other failure shows the procedure's box. True when the write committed. The window's
// events run while it waits, no input reaching it (CekanjeRadnje).
//
// With unapred (which reads the cards the save's walk goes over: procitajUnapred), it runs
// before the write; a write that finds some of those cards changed meanwhile by another
// instance by more than a few lines gives up at once (uzmiUnapred), before it has written
// anything, as does one whose walk those changes would take back over much of a card
// (Zalihe::Kartica::PredugUpis): those changed are read, walked and corrected again outside
// the write before the next try (the others kept). After a few such tries each further one
// first waits, outside the lock, for a moment in which no one changes its articles; a save
// still giving up after half a minute is refused (porukaDrugiUpisuju), the editor kept as
// typed. No try walks a card whole inside its write.
bool upisiIzUrednika(Procedura& p, const std::function<void()>& upis, QString& odbijeno,
                     const std::function<void()>& unapred = {});
// The refusal of a save that kept finding its articles changed by other workstations.
QString porukaDrugiUpisuju();
// Runs before each try's write of upisiIzUrednika, outside the write lock (for tests: another
// instance writing between a save's read of its cards and its write).
std::function<void()>& predUpisom();
// For tests: after how many tries upisiIzUrednika refuses, as after its half minute (0: the
// half minute alone).
void postaviNajvisePokusaja(int pokusaja);

// A write whose stock count or walk goes over the cards of some articles (a delete, a
// realisation, a storno), run as upisiIzUrednika runs a save with unapred: before each try
// artikli() names them, outside the write, and their cards are read then (procitajUnapred,
// with cene for a walk of prices); inside the write, before it changes anything, upis gets
// those still as read (uzmiUnapred).
bool upisiSaKarticama(Procedura& p, const std::function<QList<qint64>()>& artikli, bool cene,
                      const std::function<void(Zalihe::Kartica::Unapred&)>& upis, QString& odbijeno);

struct Zaglavlje {
    QString mod;                  // "new" or "chg"
    qint64 stariId = 0;           // the stored document being changed
    qint64 verzija = 0;           // its d_verzija when the editor opened it
    qint64 registar = 0;
    bool rob = true;              // the register's goods flag: goods lines or service lines
    QDate datum;
    QDate datum2;                 // no date: stored as none
    int rok = 0;                  // the payment term in whole days (UnosBroja::Vrsta::Dani)
    qint64 magacin = 0;           // 0: none chosen
    qint64 partner = 0;           // 0: none chosen
    qint64 valuta = 0;            // 0: the database has no currency
    std::optional<qint64> tipPdv; // none chosen: "Nema obračuna PDV" (0)
    QString kurs;                 // the rate as typed
    bool devizneCene = false;     // the grid's prices are in the foreign currency
    QString broj, broj2;
    // The number the editor proposed for a new document (Registri::brojPosle(), empty when
    // the register had none); when the typed number is still that one, the save takes the
    // register's next number as it stands at the write, so two instances never store one
    // number twice. None: no number was proposed.
    std::optional<QString> predlozeniBroj;
    QString napomena;
    double uvozOsn = 0, uvozPdv = 0;
    qint64 cenovnik = 0;          // the price list of "Upis prodajnih cena"; 0: none chosen
    bool upisCena = false;
    QString vreme;                // the time of the save, HH:mm:ss
    Nedostajalo nedostajalo;      // of a change: already gone when the editor opened
    int stavkiUMrezi = 0;         // the lines the editor's grid shows: the editor's save reads no fewer
};

// A goods line handed to the save: the article (its code and name name it in a refusal),
// the quantity, the purchase and selling prices, the discount and the VAT rate.
struct Linija {
    qint64 artikal = 0;
    QString sifra, naziv;
    double kolicina = 0, nabavna = 0, prodajna = 0, rabat = 0, porez = 0;
};

// What keeps the save from starting: the message naming the field, or empty.
QString proveri(const Zaglavlje& z);

// The lines a save writes, in the connection's own table of them (emptied first): the lines
// handed over, in their order, else the rows of the editor's item table with a quantity,
// with their row ids. The table's name (columns t_id, t_art, t_sif, t_naz, t_kol, t_nc,
// t_pc, t_rab, t_por).
QString stavkeZaUpis(const std::optional<QList<Linija>>& linije);

struct Rezultat {
    qint64 id = 0;          // the new document
    QString broj;           // its number as stored
    double iznosKartice = 0;
    // The notice of a cost document linked to a goods receipt, shown after the save.
    QString obavestenje;
    // The articles whose walk of purchase prices reached its restart bound, with the
    // restarts: said after the save has committed (Zalihe::javiGranice).
    QList<QPair<qint64, int>> bezRavnoteze;
};

// The rate of the document (1 for home-currency prices when the text is empty).
std::optional<double> kurs(const QString& tekst);

// Saves the document with the given goods lines (in their order; none given: the editor's
// item table). Throws the program's error, with nothing written, on any failure (also when
// proveri() refuses it).
Rezultat snimi(const Zaglavlje& z, const std::optional<QList<Linija>>& linije = std::nullopt);

// Before the write of a save whose walk goes over the cards of these articles: their cards,
// read now without the write lock (Zalihe::Kartica::Unapred), wait for that save's write,
// which takes them (uzmiUnapred), so that it holds the lock for the walk itself only.
// Without cene, for a save that only counts the articles' stock from their cards (an issue),
// the write checks only what the stock rests on (Unapred without cene).
void procitajUnapred(const QList<qint64>& artikli, bool cene = true);
// The same for the articles of the lines given (none: the editor's item table) and of the
// document the save changes (stariId; 0: none).
void procitajUnapred(qint64 stariId, const std::optional<QList<Linija>>& linije, bool cene = true);
// The same for the save of z with the lines given (none: the editor's item table): the
// articles of its lines and of the document it changes, when its register's saves walk their
// cards (goods receipts that count stock) or count their stock from them (goods issues that
// count stock, without cene); else nothing is read.
void procitajUnapred(const Zaglavlje& z, const std::optional<QList<Linija>>& linije = std::nullopt);
// Whether a save of a goods document of the register (rob: the document is of goods) reads
// its articles' cards first, as procitajUnapred(z) does: an article entered on such a
// document being typed has its card read then (Zalihe::Kartica::Unapred::najavi).
bool citaKartice(qint64 registar, bool rob);
// An editor (vlasnik) opened on a stored goods document for a change whose save reads its
// articles' cards (citaKartice): the save of the change reads those of the document's
// articles whatever is changed, so they are read meanwhile as those of articles entered are,
// unless the editor closes first. A failing read of the articles leaves them to the save.
void najaviKartice(qint64 dokId, QObject* vlasnik);
// Inside a save's write, before it changes any line: the cards read before it that are still
// as read (Unapred::proveri), into u; the next save reads its own. Inside upisiIzUrednika's
// tries, cards changed since they were read by more than a few lines give the write up instead
// (an Odbijeno without a message, which that loop catches), and u makes a short write
// (Unapred::postaviKratakUpis).
void uzmiUnapred(Zalihe::Kartica::Unapred& u);

// The save's two parts, each inside the caller's write: everything but the moving-average
// walks of a receipt's articles (those it hands back, with the warehouses whose stock of
// them the walks recount), and the walks with that recount. With unapred (taken by
// uzmiUnapred), it learns the save's documents, and an issue's stock is counted from the
// cards it keeps (Zalihe::prebrojUnapred).
Rezultat upisiBezProseka(const Zaglavlje& z, QList<qint64>& zaProsek, QList<qint64>& magaciniProseka,
                         const std::optional<QList<Linija>>& linije = std::nullopt,
                         Zalihe::Kartica::Unapred* unapred = nullptr);
// The articles whose walk reached its restart bound come back, with the restarts.
QList<QPair<qint64, int>> prosekPrijema(const QList<qint64>& artikli, const QList<qint64>& magacini,
                                        const Zalihe::Kartica::Unapred* unapred = nullptr);

// A work order: the order itself (no lines) and its three children in the child registers
// of its register: the material issue (the material rows of tmpui, priced from the
// material warehouse's purchase and selling lists), the cost issue (every row of tmpdod)
// and the product receipt (the product at its production cost per unit). A change keeps
// the four documents, rewrites their headers and lines from the editor's values and prices
// the product as a new order does. No card entry and no log line.
struct RadniNalog {
    QString mod;              // "new" or "chg"
    qint64 nalogId = 0;       // the order being changed
    qint64 verzija = 0;       // its d_verzija when the editor opened it
    qint64 registar = 0;      // the PRO register
    qint64 partner = 0;       // the client; 0: none chosen
    QString broj;
    std::optional<QString> predlozeniBroj;  // as in Zaglavlje
    QDate otvoren;
    QDate zatvoren;           // no date: stored as none
    qint64 proizvod = 0;      // 0: none chosen
    qint64 sastavnica = 0;    // 0: none chosen
    // The stored bill was already gone when the editor opened the order: the change keeps
    // it as stored instead of refusing it as deleted meanwhile.
    bool sastavnicaNedostajala = false;
    Nedostajalo nedostajalo;  // the client already gone when the editor opened the order
    double kolicina = 0;      // the planned quantity
    QString napomena;
    QString vreme;            // HH:mm:ss
};

// What keeps the order from being saved: the message naming the field, or empty. The
// register must have exactly one child register of each kind, each with its warehouse.
QString proveriNalog(const RadniNalog& n);

struct RezultatNaloga {
    qint64 nalog = 0, materijal = 0, troskovi = 0, prijem = 0;
    QString broj;              // the order's number as stored
    double jedinicnaCena = 0;  // the production cost per unit
};

// Saves the order in one write; throws the program's error, with nothing written, on any
// failure (also when proveriNalog() refuses it). The stock of its articles is counted from
// the cards read before the write (procitajUnapred(n)) that are still as read (uzmiUnapred),
// and from the children's lines as the write left them.
RezultatNaloga snimiNalog(const RadniNalog& n);
// Before the write of the order's save: the cards of the articles whose stock it counts (the
// material rows of the editor's item table, the product, and the lines of a changed order's
// children), read as procitajUnapred reads them for an issue.
void procitajUnapred(const RadniNalog& n);
// An editor (vlasnik) opened on a stored work order for a change: the cards its save reads
// (the product's and those of its children's lines) read meanwhile, as najaviKartice does.
void najaviKarticeNaloga(qint64 nalogId, qint64 proizvod, QObject* vlasnik);

}  // namespace Snimanje
