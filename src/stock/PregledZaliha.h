#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"
#include "stock/Kartica.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The stock window's query and commands without the window: the warehouses it lists, the
// stock query of a warehouse and the parts the requery joins, the kind, stock and text
// filters, the purchase-price and stock recounts with their log lines, the article and
// kind deletes with their refusals, and the printed stock list's title, query and totals.
//
// The query parts live in the shared globals (ZalSelect, ZalFilter, FilterStanje,
// FilterVrste, FilterTekst, ZalUslov, ZalOrder, ZalSmer, ZalCene, ZalVrednosti), each with
// its bound values; a part that holds nothing or blanks only counts as off.
namespace PregledZaliha {

// The grid's columns by position: the expression behind each (for the sort and the text
// filter) and which of them hold text.
inline constexpr int kKolona = 10;
QList<int> tekstualnePozicije();

struct Magacin {
    qint64 id = 0;
    QString naziv, sif;
};
// The warehouses by name (the order of the window's list and of MagacinID).
QList<Magacin> magacini();
// The position of the warehouse whose code equals the default code exactly (letter case
// counts); of several, the last one by name; -1 when none.
int pocetnaPozicija(const QList<Magacin>& m, const QString& defaultMagacin);

// The query parts as a fresh window starts them.
void podrazumevano();

// What choosing warehouse id builds: ZalSelect (the headings as quoted names), ZalCene and
// ZalVrednosti (both empty when the warehouse row is gone), FilterStanje for the new
// warehouse when it is on; ZalFilter and ZalUslov emptied. Returns the column expressions
// (ZalPolja), the two price positions empty without the warehouse row.
QStringList izaberiMagacin(qint64 id);

// The grid's query from the parts: " where a_id<>0" and every part that is on, joined by
// " and ", then ZalUslov, the order and the direction.
UpitListe upit();
// The grid's columns with their kinds and expressions.
QList<KolonaListe> kolone(const QStringList& zalPolja);

// The kind filter's ids for a kind: with its sub-kinds the deepest level first, then each
// shallower level, then the kind itself. A kind that turns up again (a loop of parents)
// ends the collection.
QList<qint64> podvrste(qint64 vrsta);
// The list as text: "20,12,7,8,5 " (each id followed by a comma, the kind by a blank).
QString tekstListe(const QList<qint64>& ids);
// " a_vrs in (?, ...)" with the ids bound.
DeoUpita filterVrsta(const QList<qint64>& ids);
// " z_<id><>0" for the stock-not-zero box (the column checked).
DeoUpita filterStanja(qint64 mag);
// The text filter over the grid's text columns: the text as typed, bound and escaped, in
// a LIKE that folds Serbian letters. Empty when the grid has no text column.
DeoUpita filterTeksta(const QStringList& zalPolja, const QString& tekst);

// The log lines of the recounts.
QString logNabavneCene(qint64 art, const QString& sif, const QString& naziv, qint64 mag, const QString& magNaziv);
QString logSviArtikli(qint64 mag, const QString& magNaziv);
QString logKolicine(qint64 mag, const QString& magNaziv);
QString logSviMagacini();

// F8: the article's moving-average prices and the log line, in one write. With unapred (the
// article's card read before the write), the walk takes the card where it is still as read
// (Kartica::Unapred::proveri) and reads it whole otherwise.
Zalihe::ProsekRezultat proveriNabavnuCenu(qint64 art, const QString& sif, const QString& naziv, qint64 mag,
                                          const QString& magNaziv, Zalihe::Kartica::Unapred* unapred = nullptr);
// The article ids of the grid's query, in its order (every row, fetched or not).
QList<qint64> artikliUpita(const UpitListe& u);
// The articles with a stock row that are not among the given ones, by id.
QList<qint64> ostaliArtikli(const QList<qint64>& artikli);

// Why an article may not be deleted; empty when it may. Documents are asked first (goods
// in, goods out, work orders as product, levelling), then the bills of materials.
QString zabranaBrisanjaArtikla(qint64 art);
// Removes the article with its stock, prices and this process's work row; logs it.
// One write (a savepoint inside the caller's) whose first statement asks the uses again:
// another instance may have saved a line of the article since the question. Returns the
// refusal of zabranaBrisanjaArtikla (nothing written), empty when the article went.
QString obrisiArtikal(qint64 art);

// The sub-kinds are asked first, then the articles; the root (0) has the top-level kinds
// as its sub-kinds and is never deleted itself (Koren when nothing else refuses it).
enum class BrisanjeVrste { Moze, Koren, Podvrste, Artikli };
BrisanjeVrste mozeBrisanjeVrste(qint64 vrsta);
QString poruka(BrisanjeVrste b);
// Deletes the kind and logs it; the checks of mozeBrisanjeVrste run again as the write's
// first statement. Returns their refusal (nothing written), Moze when the kind went.
BrisanjeVrste obrisiVrstu(qint64 vrsta);

// The printed stock list.
struct Spisak {
    QString naslov;
    DeoUpita select, where, order;
    double nv = 0, pv = 0;  // the value totals of the listed rows
};
// naziv: the warehouse's name as the list shows it; samoSaStanjem: "Artikli <> 0".
Spisak spisak(qint64 mag, const QString& naziv, bool samoSaStanjem, const QDate& danas);

}  // namespace PregledZaliha
