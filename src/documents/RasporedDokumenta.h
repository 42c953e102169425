#pragma once

#include <QHash>
#include <QString>

// The document editor's layout, in twips, from the size of its client area: the two header
// frames side by side at the top, the article frame or the cost frame (in a work order both,
// side by side) in the middle, the note and the two buttons at the bottom. A pure function:
// the window applies the result at its edge. Sizes that would come out negative in a
// client area too small for the fixed parts are 0.
namespace Urednik {

struct Mesto {
    double levo = 0, vrh = 0, sirina = 0, visina = 0;
    bool operator==(const Mesto& m) const {
        return levo == m.levo && vrh == m.vrh && sirina == m.sirina && visina == m.visina;
    }
};

// Every control by its name ("Frame1", "Text1(3)", "Label3(6)", "DataGrid1" ...) with its
// place inside its frame (frames inside the window), as designed.
const QHash<QString, Mesto>& dizajnDokumenta();

// The editors' bottom row in a client area of w × h twips: "Snimi" and "Izlaz" side by side
// at the right edge, 80 twips above the bottom, kept from the right edge by the header
// frame's left margin (rub); the note box from the left of Frame3 up to three button widths
// from the right. Reads and sets cmdSnimi, cmdOdustani and txtNap; reads Frame3.
void donjiRed(QHash<QString, Mesto>& m, double w, double h, double rub);

// The places after the rules for a client area of w × h twips, a goods register (roba) or
// not, a work order or not.
QHash<QString, Mesto> rasporedDokumenta(double w, double h, bool roba, bool radniNalog);

}  // namespace Urednik
