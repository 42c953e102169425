#pragma once

#include "documents/RasporedDokumenta.h"

// The transfer editor's layout, in twips, from the size of its client area: the header frame
// across the top, the items frame under it down to the bottom row with the grid filling it
// and the type-ahead label under the grid's right end, and the note and the two buttons at
// the bottom. A pure function: the window applies the result when its size changes. Sizes
// that would come out negative in a client area too small for the fixed parts are 0.
namespace Prenos {

using Urednik::Mesto;

// Every control the layout places, by name, with its designed place inside its container
// (Frame1, Frame3, txtNap and the buttons in the window; the filter strip, DataGrid1 and
// Label11 in Frame3).
const QHash<QString, Mesto>& dizajnPrenosa();

// The places after the rules for a client area of w × h twips.
QHash<QString, Mesto> rasporedPrenosa(double w, double h);

}  // namespace Prenos
