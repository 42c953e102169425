#pragma once

#include "reports/Izvestaj.h"

#include <QFont>
#include <QImage>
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
    QString tekst;
    QFont font;
    int poravnanje = Levo;
    bool okvir = false;
    QImage slika;
    int poravnanjeSlike = 0;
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
    std::vector<Strana> strane;
};

// A4 in twips.
inline constexpr double kA4Sirina = 11906, kA4Visina = 16838;

// Lays the report out: the report header and the page header on the first page, each group
// (its header, its rows, its footer), the report footer, and the page footer at the foot of
// every page. A band that does not fit in what is left of a page starts the next one; a
// forced page break does so before or after its section. A control that can grow wraps its
// text and makes its band as high as the text needs. "%p" and "%P" in any text become the
// page number and the page count.
Raspored rasporedi(const Izvestaj& r);

// The width and height of a text in the control's font wrapped at a width, in twips.
QSizeF velicinaTeksta(const QString& tekst, const QFont& font, double sirina);

// Paints the laid-out pages on a printer or a PDF file, A4 in the report's orientation,
// one page after the other.
void crtaj(const Raspored& r, QPagedPaintDevice& uredjaj, bool polozeno);
void crtajStranu(const Strana& s, QPainter& p);

// Writes the report as a PDF file; false when the file cannot be written.
bool upisiPdf(const Izvestaj& r, const QString& putanja);

}  // namespace Izvestaji
