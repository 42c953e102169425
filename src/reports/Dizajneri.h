#pragma once

#include "reports/Izvestaj.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// The report designers of grid printouts and the two grid printers that lay them out for
// what a list window shows. Every print starts from the designer's definition, so what one
// print changed (a narrower width, moved rules, a landscape page) never carries into the next.
namespace Izvestaji {

// The generic grid report: report header (Section4), page header (Section2), group header
// with the column captions (Section6), detail (Section1), group footer (Section7), page
// footer (Section3), report footer with the totals row (Section5); 14670 twips wide.
Izvestaj DRIzvestaj();
// The books of issued (KIF, 15537 twips) and received (KUF, 14460 twips, one more rule
// Line11) invoices: report header, a page header of two heading rows with their rules,
// detail, page footer, report footer.
Izvestaj DRKIR();
Izvestaj DRKPR();

// A grid column as a window shows it: its field, width in twips (under 20: not printed),
// alignment and how its values look.
struct KolonaMreze {
    QString polje;
    double sirina = 0;
    int poravnanje = Levo;
    std::function<QString(const QVariant&)> format;
    QString naslov;  // the heading the grid shows; empty: the field's name
};

// What a window hands a grid printer: its columns in grid order and every row of its query.
struct Mreza {
    QList<KolonaMreze> kolone;
    QStringList polja;                  // the query's fields in order
    QVector<QVector<QVariant>> redovi;  // every row, fetched to the end
    // The totals row's captions by column (those of a printout with one): a column is made
    // wide enough for its total as for its values.
    QStringList zbirovi;
};

inline constexpr int kKolonaStampe = 21;
inline constexpr double kUskaGranica = 11000, kUskaSirina = 10275;

// Lays DRIzvestaj out for the grid: one group per value of the grouping column (empty:
// "bez", one group of all rows), column i (1 to 21) from grid column i - 1 with its width,
// alignment and format, captioned by the field's name, widened where its widest number or
// its total needs more in the printout's font; a column under 20 twips hidden at
// width 150 but still taking its grid width plus 40 of the row; columns past 21 in slots
// made like the last; the report 10275 twips wide
// when the printed columns end within 11000. The group caption is measured in fontProzora.
void StampajGrid(Izvestaj& r, const Mreza& m, const QString& grupa, const QFont& fontProzora);

// Lays DRKIR or DRKPR out for the book rows of kind "kif" or "kuf" (any other kind: the
// columns only, with the layout file "izvestaj"): the layout file of the kind first, then the
// 21 column slots in both heading rows, the width rule and the heading's rules.
void StampajGridOLD(Izvestaj& r, const Mreza& m, const QString& vrsta);

}  // namespace Izvestaji
