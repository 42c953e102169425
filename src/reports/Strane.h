#pragma once

#include "reports/Izvestaj.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// A report laid out on A4 pages: what each page prints and where, in twips from the
// paper's top left corner. Printing, the preview and PDF files paint these pages.
namespace Izvestaji {

struct Stavka {
    enum class Vrsta { Tekst, Linija, Slika };
    Vrsta vrsta = Vrsta::Tekst;
    QString sekcija, kontrola;  // where it comes from
    QRectF mesto;               // a line: from the top left to the bottom right corner
    QString tekst;       // what prints: the control's text, or its lines where some were cut off
    QStringList redovi;  // a text's lines as printed, one below the other
    double razmak = 0;   // a text's line spacing
    // A number wider than its place prints narrowed to fit (1: as it is); it is never cut.
    double sabijanje = 1;
    QFont font;
    int poravnanje = Levo;
    bool okvir = false;
    QImage slika;
    int poravnanjeSlike = 0;
    // The text's tab stops, in twips from its left edge (empty: none).
    QList<double> tabulatori;
};

struct Strana {
    std::vector<Stavka> stavke;
    // The first item of a control on this page; null when it prints nothing here.
    const Stavka* nadji(const QString& kontrola) const;
    // Every text printed on the page, in print order.
    QStringList tekstovi() const;
};

struct Raspored {
    double sirinaPapira = 0, visinaPapira = 0;
    // What the report's controls were scaled by so that all of them land within the
    // printable width (1: as designed).
    double mera = 1;
    // How many pages across each page of rows takes (1: the report fits the paper's width);
    // the pages of one row of pages follow each other, the leftmost first.
    int uSirinu = 1;
    // Turned to landscape for its width (Izvestaj::poSirini).
    bool polozeno = false;
    std::vector<Strana> strane;
};

// A4 in twips.
inline constexpr double kA4Sirina = 11906, kA4Visina = 16838;
// The smallest font size, in points, a report that may go on more pages across is scaled to.
inline constexpr double kCitljivo = 6;

// Lays the report out: the report header and the page header on the first page, each group
// (its header, its rows, its footer), the report footer, and the page footer at the foot of
// every page. A band that does not fit in what is left of a page starts the next one; a
// forced page break does so before or after its section. A control that can grow wraps its
// text and makes its band as high as the text needs; a band higher than a page continues on
// the next pages, its growing texts split between lines. A control that cannot grow prints
// the whole lines its height holds, the last one elided with "…" where text is left over (a
// line a little too wide narrowed instead). A number, or a line ending in an amount, is never
// wrapped, elided or cut: wider than its control it takes the free room beside it in its band,
// then prints narrowed. A growing text, or a caption, holding amounts wraps between words only
// and keeps all its lines, its band growing with it.
// Controls reaching past the printable width scale the whole report, positions, widths and
// fonts, to that width (Raspored::mera). A report that may go on more pages across
// (Izvestaj::poSirini) is never scaled below a readable size (kCitljivo): cut between
// its columns, each page of rows prints on as many pages across as it needs, each such page
// with its own part of every rule, and its page footer on the paper. "%p" and "%P" in a label's caption become the page
// number and the page count; in data they print as they are.
Raspored rasporedi(const Izvestaj& r);
// The least a report that may go on more pages across is scaled to (1: not at all): its
// smallest visible font at kCitljivo (0 when it prints no text).
double citljivaMera(const Izvestaj& r);

// The pieces of a line between its TABs with their offsets from the line's start, in twips:
// each piece after a TAB begins at the first stop past the text before it, or one blank on
// past the last stop.
// The font is the printout's (its point size as printed).
QList<QPair<double, QString>> deloviReda(const QString& red, const QFont& font, const QList<double>& tabulatori);

// The width and height of a text in the control's font wrapped at a width, in twips.
QSizeF velicinaTeksta(const QString& tekst, const QFont& font, double sirina);
// The width of a text on one line in the font, in twips.
double sirinaJednogReda(const QString& tekst, const QFont& font);
// A number as the program prints them (digits, grouping dots, a decimal comma, a sign, a
// percent) or a date: such a text is never wrapped or cut.
bool jeBroj(const QString& tekst);
// A word that is an amount as the program prints them: digits with grouping dots or a
// decimal comma ("39.347.661,32", "0,00"), a sign or a percent.
bool jeIznos(const QString& rec);
// One line whose last word is an amount ("Saldo: 39.347.661,32"): printed whole, never elided.
bool saIznosom(const QString& tekst);
// A text with an amount anywhere in it.
bool imaIznos(const QString& tekst);
// The note a preview adds to its title when the report was turned, scaled or cut to fit the
// paper (landscape, the scale, the pages across); empty when none was.
QString napomenaMere(const Raspored& r);

// Paints the laid-out pages on a printer or a PDF file, A4 in the report's orientation,
// one page after the other.
void crtaj(const Raspored& r, QPagedPaintDevice& uredjaj, bool polozeno);
void crtajStranu(const Strana& s, QPainter& p);

// Writes the report as a PDF file, replacing a file of that name only once the whole new
// one is on the disk (UpisFajla::zameni); false with the reason in *razlog when it is not
// written, the old file then untouched.
bool upisiPdf(const Izvestaj& r, const QString& putanja, QString* razlog = nullptr);

}  // namespace Izvestaji
