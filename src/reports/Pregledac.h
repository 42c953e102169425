#pragma once

#include "common/Lista.h"
#include "common/PredajaIzvestaja.h"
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
#include <QVector>
#include <functional>
#include <optional>

// The logic of the result viewer, without its window: what a report builder hands over
// besides the query parts, the id columns each kind hides, the totals the filter computes
// again, and the printout of what the viewer shows.
class frmCene;

namespace Izvestaji {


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
// columns only; the VAT a retail warehouse's prices contain with maloprodaja). A sum over
// no value counts as 0. Labels listed in podebljani are bold.
struct Zbirovi {
    QMap<int, QString> natpisi;
    QSet<int> podebljani;
};
Zbirovi zbiroviFiltera(const QString& vrsta, const DeoUpita& prikazano, int brojKolona, bool maloprodaja = false);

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

// The document behind a row of the viewer (a double click): its id from the kind's id
// field and its print kind by its register; the KEPU book's payment lines (a payment other
// than 0, a null counting as 0) open their bank statement. No value: nothing opens (the
// kinds "sal", "snd", "uiart", "UI", "dp", "log", an empty id, a missing document).
struct DokumentReda {
    qint64 id = 0;
    QString vrsta;
};
std::optional<DokumentReda> dokumentReda(const QString& vrsta, const QVector<QVariant>& red);

// The firm line of printouts: f_naziv of the own firm (FirmaID); empty when there is none.
QString nazivFirme();

// The change log's columns as the viewer shows them: the date (no text to search), the time,
// and the note as long text.
QList<KolonaListe> koloneDnevnika();

// A list's columns (field, width in twips, alignment and format by kind) and every row of
// the query it now runs (its filter and order included), read to the end.
Mreza mrezaListe(ListaModel* m, const std::function<double(int)>& sirinaTwips);

// The rules of DRIzvestaj as wide as the report (left at 30 twips when odLevo), the page
// footer's labels flush with its right edge, landscape when wider than 11000 twips.
void poSirini(Izvestaj& r, bool odLevo);

// The price grid as the comparative price list: the grid report without grouping, titled
// "Uporedni cenovnik " with the date.
Izvestaj uporedniCenovnik(const Mreza& m, const QFont& font, const QDate& datum);
// The price grid's print button: every row of its query as its columns show them, in preview.
void StampajCene(frmCene* f);

// Lays the printout out: the firm line into FirmaZaglavlje, the grid printer of the kind
// (DRKIR for "kif", DRKPR for "kuf", else DRIzvestaj), the header block of the kind, the
// totals under their columns, the rules and page footer at the report's width, landscape
// when wider than 11000 twips, the title and filter line, the grid's font on the column
// headings, and the layout file of the kind last. Each print starts from the designer.
Izvestaj pripremiStampu(const StampaPregleda& s);
// The same with the firm's name already read (firma), so a failed read need not stop it.
Izvestaj pripremiStampu(const StampaPregleda& s, const QString& firma);

}  // namespace Izvestaji
