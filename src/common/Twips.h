#pragma once

#include <QWidget>
#include <algorithm>
#include <cmath>

// Sizes kept in files and in the window arithmetic are in twips (1440 to the inch);
// widgets work in pixels of the screen's logical resolution.
namespace Twips {
inline double poPikselu(const QWidget* w) { return 1440.0 / (w ? w->logicalDpiX() : 96); }
// Kept within what a widget can take, so a damaged file cannot overflow a size.
inline int uPiksele(double twips, const QWidget* w) {
    return int(std::lround(std::clamp(twips / poPikselu(w), -1e7, 1e7)));
}
inline double uTwips(int piksela, const QWidget* w) { return piksela * poPikselu(w); }
// Places a control by its left, top, width and height in twips.
inline void postaviGeometriju(QWidget* w, double levo, double vrh, double sirina, double visina) {
    w->setGeometry(uPiksele(levo, w), uPiksele(vrh, w), uPiksele(sirina, w), uPiksele(visina, w));
}
}  // namespace Twips
