#pragma once

#include "common/Lista.h"
#include "documents/UrednikDokumenta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// What the document editor does with its lists and working tables, without a window:
// the header lists with their rows' ids, the rate of a currency, a stored document's header
// and lines read into the working tables, the item grid's query, and every set-based change
// of the article rows (stock, proposals from a price list, discount, VAT rates, currency
// conversions, a bill of materials, prices from the other price), the cost lines and the
// article card. Each change is one statement or a few; a caller that needs them as one
// write runs them inside Procedura::upis.
namespace Urednik {

// An item of a header list and the id of its row.
struct Stavka {
    qint64 id = 0;
    QString tekst;
};
struct MagacinStavka {
    qint64 id = 0;
    QString sifra, naziv;
    qint64 prodajni = 0, nabavni = 0;  // m_pro, m_nab
};
struct PartnerStavka {
    qint64 id = 0;
    QString naziv, adresa, grad, pib, racun;
    double rabat = 0, odlozeno = 0;  // 0 when empty
};

// The warehouses by name; the editable price lists by name; the currencies by code; the VAT
// types of the register's direction (first "Nema obračuna PDV" with id 0); every partner by
// name (a partner without a name is listed with an empty text, so no item shifts); the
// articles that are the product of some bill; the bills of a product by code.
QList<MagacinStavka> magacini();
QList<Stavka> cenovnici();
QList<Stavka> valute();
QList<Stavka> tipoviPdv(const QString& regTip);
QList<PartnerStavka> partneri();
QList<Stavka> proizvodi();
// One article as the product list shows it, whether or not it heads a bill; none when the
// article does not exist.
std::optional<Stavka> proizvod(qint64 artikal);
QList<Stavka> sastavnice(qint64 proizvod);
// The position of an id in a list; -1 when it is not there.
template <class T>
int pozicija(const QList<T>& lista, qint64 id) {
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].id == id) return i;
    return -1;
}

// The middle rate of a currency valid on a date (its newest rate dated on or before it, rows
// without a rate passed over: Funkcije::KursNaDan); 1 when there is none.
double kursNaDan(qint64 valuta, const QDate& datum);
// The same rate, or none when the currency has no rate dated on or before the date: for the
// editors that show "no rate" rather than 1.
std::optional<double> kursNaDanAkoIma(qint64 valuta, const QDate& datum);
// The newest middle rate of the currency with this code, whatever its date; 1 when none
// (Funkcije::KursValute).
double najnovijiKurs(const QString& sifraValute);
// The warehouse of a work-order register's material-issue sub-register; none when it has none.
std::optional<qint64> magacinMaterijala(qint64 registratorId);

// A stored document's header into the state, and the profile and kind of its own register
// (d_reg), whatever register the caller shows.
// False when the document does not exist (deleted meanwhile).
bool ucitajZaglavlje(qint64 dokumentId, StanjeDokumenta& s);

// The item grid: its columns (field, kind, the expression it sorts and filters by) and its
// select over tmpui with the stock of warehouse magacin. A work order lists KOLIČINA,
// ALT_KOLIČINA and t_ajmkol after the stock; a levelling heads its prices STARA_CENA and
// NOVA_CENA. Throws when the warehouse has no stock column.
QList<KolonaListe> koloneStavki(Vrsta v);
DeoUpita selectStavki(Vrsta v, qint64 magacin);
// The cost grid's columns and select (the work order's shorter one).
QList<KolonaListe> koloneTroskova(Vrsta v);
DeoUpita selectTroskova(Vrsta v);
// Which item-grid columns can be edited: quantities and the prices and discount the kind
// has; in a work order only KOLIČINA and ALT_KOLIČINA.
bool kolonaMenja(Vrsta v, int kolona);

// --- Article rows (tmpui) -------------------------------------------------------------

// Net value of every row: t_kol × (p − p × t_rab / 100), p the kind's price. Nothing in a
// work order.
void neto(const Profil& p);
// The stored lines into the rows (mode "chg"): quantities summed per article, prices,
// discount and VAT rate of the article's last line; then the net values.
void ucitajStavke(const Profil& p, qint64 dokumentId);
// A service document's lines into tmpdod.
void ucitajUsluge(qint64 dokumentId);
// A stored work order's material (izlaz lines of its children) and cost lines (usluge of
// its children in service registers).
void ucitajNalog(qint64 dokumentId);
// The stock of a warehouse into every row (t_tkol, and t_taltkol in the alternative unit).
void zalihe(qint64 magacin);
// A price list chosen: the rows without a quantity take the list's selling price and the
// warehouse's purchase price (a levelling: the list's price as both), divided by delilac
// (the rate while the prices are in a foreign currency), and have no net value; the stock
// of the warehouse into every row. One pass over the table.
void cenovnik(const Profil& p, qint64 magacin, qint64 nabavni, qint64 cenovnikId, double delilac);
// The header discount: into the rows without a quantity (typing), or into every row whose
// discount is 0 (leaving the box); then the net values.
void rabat(const Profil& p, double procenat, bool napustanje);
// The VAT rate of every row: the article's own rate, or 0 for the types 0, 3, 8 and 9.
void tipPdv(qint64 tip);
bool bezPdv(qint64 tip);
// Every row's prices multiplied by faktor, then the net values.
void preracunaj(const Profil& p, double faktor);
// Shift+Enter: the purchase price (kolona 7) from the selling price, or the selling price
// (kolona 8) from the purchase price, by a percentage, on every line of the document; then
// the net values. False when nothing was changed (another column, 0 %, a factor of 0).
bool cenaIzDruge(const Profil& p, int kolona, double procenat);

// --- Work order ------------------------------------------------------------------------

// Checks a bill application: the planned quantity a number ≥ 0, a bill chosen whose product
// quantity is not 0. The message to show; none when it may be applied.
std::optional<QString> proveriSastavnicu(qint64 sastavnica, const QString& kolicina, double* q = nullptr);
// Replaces the material and cost lines by the bill's lines scaled to q.
void primeniSastavnicu(qint64 sastavnica, double q);
// How many rows have a quantity.
qint64 brojStavki();

// --- Cost lines (tmpdod) -----------------------------------------------------------------

// The texts of the cost boxes: description, quantity, price, VAT rate, VAT amount, VAT base.
struct UnosTroska {
    QString opis, kolicina, cena, porez, iznosPoreza, osnovica;
};
struct Trosak {
    QString opis;
    double kolicina = 0, cena = 0, porez = 0, iznosPoreza = 0, osnovica = 0;
};
// The caption of cost box i (0 the description ... 5 the VAT base), as messages name it.
QString poljeTroska(int i);
// The boxes read: an empty box counts 0; a box without a number gives the message naming it.
// The description's apostrophes become backquotes.
std::optional<Trosak> procitajTrosak(const UnosTroska& u, QString* poruka);
// VAT amount and base of quantity, price and rate.
void obracunajPorez(Trosak& t);
// Adds a line dated datum with partner 0 and the VAT type; every line's value is
// recomputed. Returns the new line's id.
qint64 dodajTrosak(const Trosak& t, const QDate& datum, qint64 tipPdv);
void obrisiTrosak(qint64 id);
// An edited value of a line: the price becomes (value − VAT amount) / quantity. False (and
// nothing written) when the quantity is 0.
bool vrednostTroska(qint64 id, double vrednost);

// --- Article card ---------------------------------------------------------------------------

struct Kartica {
    int redova = 0;
    double ulaz = 0, izlaz = 0, stanje = 0, nabavna = 0, prodajna = 0;
};
// Fills tmpart with the article's movements in the warehouse (stock-moving registers
// only), the running balance in date, time and id order, in one pass. Totals leave the
// levellings' quantities out; an empty sum is 0.
Kartica kartica(qint64 artikal, qint64 magacin);

}  // namespace Urednik
