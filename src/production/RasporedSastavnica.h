#pragma once

#include "documents/RasporedDokumenta.h"

// The bill window's layout, in twips, from the size of its client area: the bill list's
// frame on the left half, the lines' frame on the right half with the materials above and
// the costs below, the save buttons right under the costs in edit mode (in view mode the
// cost grid reaches over their place and the search label takes it). A pure function: the
// window applies it when its size or its mode changes. Nothing comes out negative in a
// client area too small for the fixed parts.
namespace Sastavnice {

using Urednik::Mesto;

// Every control the layout places, by name, with its designed place inside its container.
const QHash<QString, Mesto>& dizajn();

// The places for a client area of w × h twips, in edit mode (uredjivanje) or view mode.
QHash<QString, Mesto> raspored(double w, double h, bool uredjivanje);

}  // namespace Sastavnice
