#pragma once

class QTableView;

// A grid's rows as high as its font needs: the font's line with the cell's margins above
// and below, and never lower than a cell editor in that font, so that neither the text nor
// a typed value is cut. The height follows the grid's font whenever it changes.
void pratiVisinuReda(QTableView* grid);
