#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <deque>
#include <vector>

// The banded report engine every printout of the program is defined in. A report is a set
// of named sections (Section1 detail, Section2 page header, Section3 page footer, Section4
// report header, Section5 report footer, Section6 group header, Section7 group footer),
// each holding labels, bound text boxes, lines and pictures. Positions and sizes are in
// twips (1440 to the inch); sections and controls are found by name ignoring case.
namespace Izvestaji {

// Codes of the alignment of a control's text and picture.
enum Poravnanje { Levo = 0, Desno = 1, Centar = 2 };
// Codes of a section's forced page break.
enum Prelom { BezPreloma = 0, PreSekcije = 1, PosleSekcije = 2, PreIPosle = 3 };

// The failure of a run-time change: a number and a description the caller shows.
struct Greska {
    int broj = 0;
    QString opis;
};

struct Kontrola {
    enum class Vrsta { Natpis, Polje, Linija, Slika };

    QString ime;
    Vrsta vrsta = Vrsta::Natpis;
    // A line runs from (levo, vrh) to (levo + sirina, vrh + visina).
    double levo = 0, vrh = 0, sirina = 0, visina = 0;
    bool vidljiv = true;
    QString natpis;     // a label's caption
    QString polje;      // the field a text box shows (DataField); empty: unbound
    QFont font;         // its point size is the printed size
    bool mozeRasti = false;  // CanGrow: the text wraps and the section grows with it
    int najviseRedova = 0;   // the most lines a growing text takes (the last elided); 0: no limit
    // Tab stops in twips from the control's left edge: a text with them breaks only at its own
    // line ends, and each TAB moves on to the next stop past the text before it (past the
    // last stop, one blank on), so columns of a fixed-pitch text line up.
    QList<double> tabulatori;
    int poravnanje = Levo;
    // The room a text leaves free inside its box on the left and on the right: it prints in
    // what is between, clear of what stands beside the box (a grid's heading beside the next).
    double odmakLevo = 0, odmakDesno = 0;
    int okvir = 0;      // BorderStyle: 0 none, any other value a thin frame
    QImage slika;
    int poravnanjeSlike = 0;  // 0 top left, 1 top right, 2 centre, 3 stretched
    // How a bound value prints (a column's number or date format); empty: as text.
    std::function<QString(const QVariant&)> format;

    bool imaFont() const { return vrsta != Vrsta::Linija; }
    double desno() const { return levo + sirina; }
};

struct Sekcija {
    QString ime;
    double visina = 0;
    bool vidljiva = true;
    int prelom = BezPreloma;
    // A group header that prints again at the top of each further page its group goes on to
    // (the column headings of a grid report).
    bool ponavljaSe = false;
    std::deque<Kontrola> kontrole;  // a deque: a control or section added keeps the others in place

    // The control of that name, ignoring case; null when the section has none.
    Kontrola* kontrola(const QString& ime);
    const Kontrola* kontrola(const QString& ime) const;
    Kontrola& dodaj(Kontrola k);
};

// The rows a report prints: field names and values.
struct Podaci {
    QStringList polja;
    QVector<QVector<QVariant>> redovi;
    // The field the rows are grouped by (one group header and footer per value, ignoring
    // case; the rows of a group in their order); empty: one group of all rows.
    QString grupa;
    // The groups ordered by their value as the database sorts it (nulls first, numbers by
    // size, text in the Serbian alphabet), as a list grouped by one of its columns wants;
    // false: in the order the values first occur, as a document's parts come in its lines.
    bool grupePoVrednosti = false;

    int indeks(const QString& polje) const;  // ignoring case; -1 when absent
};

class Izvestaj {
public:
    explicit Izvestaj(const QString& ime = {});

    QString ime;        // the designer's name (DRIzvestaj ...)
    QString naslov;     // the preview window's caption
    double sirina = 0;  // ReportWidth: the printable width
    double levaMargina = 1440, desnaMargina = 1440, gornjaMargina = 1440, donjaMargina = 1440;
    bool polozeno = false;  // landscape pages
    // A report laid out to its columns' width (a grid printout): its landscape pages are
    // for its width, which the preview says, and rather than being scaled below a readable
    // size it prints at that size on more pages across.
    bool poSirini = false;
    std::deque<Sekcija> sekcije;  // in print order
    Podaci podaci;

    // The section of that name, ignoring case; null when the report has none.
    Sekcija* sekcija(const QString& ime);
    const Sekcija* sekcija(const QString& ime) const;
    Sekcija& dodaj(const QString& ime, double visina);
    // The control of a section, or an error naming what is missing.
    Kontrola* kontrola(const QString& sekcija, const QString& kontrola, Greska* g = nullptr);

    // A run-time change from text, as layout files write them: the property name ignoring
    // case and surrounding blanks; the value converted to the property's type. An unknown
    // property is ignored; a value that does not convert is an error and changes nothing.
    std::optional<Greska> postavi(Kontrola& k, const QString& svojstvo, const QString& vrednost);
    std::optional<Greska> postavi(Sekcija& s, const QString& svojstvo, const QString& vrednost);
    // The margin named "leftmargin", "rightmargin", "topmargin" or "bottommargin".
    std::optional<Greska> postaviMarginu(const QString& ime, const QString& vrednost);
};

// The font of printouts: Tahoma where the system has it, else DejaVu Sans (both print
// Č Ć Đ Š Ž).
QString osnovniFont();
QFont font(double tacaka, bool podebljan = false);

// A label, a text box bound to a field, a line and a picture box, in twips.
Kontrola natpis(const QString& ime, double levo, double vrh, double sirina, double visina,
                const QString& tekst, bool vidljiv = true);
Kontrola polje(const QString& ime, double levo, double vrh, double sirina, double visina,
               const QString& polje = {}, bool vidljiv = true);
Kontrola linija(const QString& ime, double levo, double vrh, double sirina, double visina = 0,
                bool vidljiv = true);
Kontrola slika(const QString& ime, double levo, double vrh, double sirina, double visina);

// Text conversions of the run-time changes: a whole number (blanks trimmed, decimal comma
// or dot, rounded half to even), a number, a flag ("True", "False" or a number).
std::optional<int> ceoBroj(const QString& tekst);
std::optional<double> broj(const QString& tekst);
std::optional<bool> zastavica(const QString& tekst);

}  // namespace Izvestaji
