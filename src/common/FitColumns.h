#pragma once

#include "common/Lista.h"

#include <QList>
#include <QString>

class Prozor;
class QTableView;

namespace Funkcije {

// Gives each column of grid the width of the wider of its field name and its widest
// value over the whole of sql (not only the rows on screen), measured in frm's font,
// times FontFaktor times 1.2. REAL columns are measured by their largest value,
// formatted with Decimale decimals; every other column by its value with the longest
// text. Columns narrower than 15 twips, and columns beyond the query's fields, keep
// their widths; a query without rows changes nothing.
//
// Only reads: a sql that is not one read-only statement returning columns (an UPDATE,
// a DELETE, several statements) is not run at all, and nothing changes or is shown.
// Other failures show the long error box (FitColumns, Funkcije).
void FitColumns(Prozor* frm, QTableView* grid, const QString& sql);

// A list's fitting: its query with its bound values, and the kinds of its columns from the
// list's own definition; fields of the query beyond the grid's columns (a model's own
// hidden field) are not fitted. Numbers (and yes/no) are measured by their largest value, dates
// and text by their longest; memo columns keep their widths.
void FitColumns(Prozor* frm, QTableView* grid, const DeoUpita& upit, const QList<VrstaKolone>& vrste);
// The same fitting from the extremes already taken of every row of the list's query, with
// no statement run.
void FitColumns(Prozor* frm, QTableView* grid, const Lista::Krajnosti& krajnosti, const QList<VrstaKolone>& vrste);

}  // namespace Funkcije
