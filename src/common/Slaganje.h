#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the window menu's arrangement commands put the child windows of the main window.
// Every window is at least its own minimum size and, where that fits, wholly inside the
// area; a window whose minimum is larger than the area stands at its top left corner.
namespace Slaganje {

// Cascade: each window keeps its size as far as it fits below and right of its place; each
// is one step (a title bar's height) lower and further right than the one before, and the
// steps start again at the corner when the next window would not fit past them.
QList<QRect> stepenasto(const QList<QSize>& velicine, const QList<QSize>& najmanje, const QSize& oblast, int korak);

// Tiling over the whole area. One below the other (horizontally): the windows stand in
// rows of equal height; when their minimum heights do not fit, in several columns, each
// column's windows sharing its whole height. Side by side (vertically): the same with rows
// and columns exchanged. No part of the area stays empty.
QList<QRect> poplocano(const QList<QSize>& najmanje, const QSize& oblast, bool jedanIspodDrugog);

// Held while an arrangement command places the windows: their own resize rule (a window
// near the main window's right or bottom edge goes back to the left or top) stands aside,
// else every window of the last column or row would be moved over the first one.
class UToku {
public:
    UToku();
    ~UToku();
    UToku(const UToku&) = delete;
    UToku& operator=(const UToku&) = delete;
};
bool uToku();

}  // namespace Slaganje
