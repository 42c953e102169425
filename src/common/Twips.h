#pragma once

#include <QWidget>
#include <cmath>

// Sizes kept in files and in the window arithmetic are in twips (1440 to the inch);
// widgets work in pixels of the screen's logical resolution.
namespace Twips {
inline double poPikselu(const QWidget* w) { return 1440.0 / (w ? w->logicalDpiX() : 96); }
inline int uPiksele(double twips, const QWidget* w) { return int(std::lround(twips / poPikselu(w))); }
inline double uTwips(int piksela, const QWidget* w) { return piksela * poPikselu(w); }
}  // namespace Twips
