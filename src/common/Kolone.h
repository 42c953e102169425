#pragma once

#include <QString>

class Prozor;
class QTableView;

// Layout files: every list window remembers its size and the widths of its grid columns
// between runs in settings/<window name>.ini under the program's folder (the registers
// window and the document editors add the register family code to the name).
//
// The file, lines ended by CR LF:
//   (frmzalihe)        the window's name in lower case
//    9000              its outer width in twips, blank-padded
//    6000              its outer height in twips
//   (datagrid1)        the grid's name in lower case; only for grids of more than two columns
//   0=1500             column index = width in twips, rounded half to even
//   ...
//   (datagrid2)        the second grid, written only in mode "append"
//   0=900
namespace Funkcije {

// settings/<name>[RegGrupa].ini in the program's folder. The current RegGrupa follows
// the name for "frmRegistratori" and for every window whose name begins with "frmdokum"
// (any case).
QString FajlKolona(const QString& imeProzora);
// The same with the family a window was opened with, whatever RegGrupa holds now.
QString FajlKolona(const QString& imeProzora, const QString& regGrupa);

// Writes the window's layout file (replacing an old one): the window's outer size and
// the widths of grid's columns; mode "append" adds the window's DataGrid2. A missing
// settings folder is created. The file is written beside the old one and renamed over it,
// so a failed write leaves the old file whole and no part-written file behind.
// Failures show the notice form of the error box.
void SnimiKolone(Prozor* frm, QTableView* grid, const QString& mode);
void SnimiKolone(Prozor* frm, QTableView* grid, const QString& mode, const QString& regGrupa);

// Applies the window's layout file: its size (unless the window is maximised), then the
// widths of grid's columns and, where the file holds one, of the "(datagrid2)" section.
// A missing file changes nothing and shows nothing.
void UcitajKolone(Prozor* frm, QTableView* grid);
void UcitajKolone(Prozor* frm, QTableView* grid, const QString& regGrupa);

}  // namespace Funkcije
