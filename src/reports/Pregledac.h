#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"
#include "reports/Dizajneri.h"
#include "reports/Izvestaj.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The logic of the result viewer, without its window: what a report builder hands over
// besides the query parts, the id columns each kind hides, the totals the filter computes
// again, and the printout of what the viewer shows.
namespace Izvestaji {

// What the printout's header says, handed by the builder with its query, so printing never
// reads another window.
struct ZaglavljeStampe {
    QString artikal;   // "art": the article's code and name
    QString magacin;   // "art": the warehouse's name
    QString partner;   // "par": name, address, city
    QString pib;       // "par": the partner's tax number
    QString tip;       // "sal": the partner type
    bool period = true;  // "art", "par", "sal": a period line (the document editor's card has none)
    QDate od, doDatuma;
};

namespace Predaja {
// The kinds of the next result's columns, by position. Empty: the declared types of the
// query's source columns decide (numbers, else text).
extern QList<KolonaListe> Kolone;
extern ZaglavljeStampe Zaglavlje;
// Both back to empty: the viewer takes them when it loads.
void resetuj();
}  // namespace Predaja

// The columns the viewer hides (width 14 twips) for a kind when the result has rows.
QList<int> skriveneKolone(const QString& vrsta);
// Column widths the load sets besides ("dokmag": column 11 1200 twips).
QMap<int, double> sirineKolona(const QString& vrsta);
// The amount columns of a kind: their kind becomes a number (amount format, right-aligned).
// The stock-on-a-date kind "snd" only for its twelve-column view; its nine-column stock-age
// view has dates in column 4 and no value columns.
QList<int> kolonePoFormatu(const QString& vrsta, int brojKolona);

// The kinds of a query's fields: those handed over, or from the declared types of their
// source columns (REAL and INTEGER numbers, else text) when none are.
QList<KolonaListe> vrsteKolona(const DeoUpita& upit, const QList<KolonaListe>& predato);

// The totals the filter computes again from the rows now shown, by label index: account
// sums ("kon", "konpl"), the KEPU book ("kepu"), the stock table's sums ("snd", twelve
// columns only). A sum over no value counts as 0. Labels listed in podebljani are bold.
struct Zbirovi {
    QMap<int, QString> natpisi;
    QSet<int> podebljani;
};
Zbirovi zbiroviFiltera(const QString& vrsta, const DeoUpita& prikazano, int brojKolona);

// Everything the viewer's printout needs of the viewer.
struct StampaPregleda {
    QString vrsta, naslov;
    bool filter = false;
    QString tekstFiltera;
    QString grupa;             // the grouping column; empty: none
    Mreza mreza;               // the grid's columns and every row of its current query
    QStringList zbirovi;       // the totals row's captions, label 0 to 19
    QFont font;                // the grid's font
    ZaglavljeStampe zaglavlje;
};

// The firm line of printouts: f_naziv of the own firm (FirmaID); empty when there is none.
QString nazivFirme();

// Lays the printout out: the firm line into FirmaZaglavlje, the grid printer of the kind
// (DRKIR for "kif", DRKPR for "kuf", else DRIzvestaj), the header block of the kind, the
// totals under their columns, the rules and page footer at the report's width, landscape
// when wider than 11000 twips, the title and filter line, the grid's font on the column
// headings, and the layout file of the kind last. Each print starts from the designer.
Izvestaj pripremiStampu(const StampaPregleda& s);

}  // namespace Izvestaji
