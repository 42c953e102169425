/*
 * Sets a grid's row height from its font once, then again on each font change, seen by an event
 * filter on the grid.
 */
#include "common/VisinaReda.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kMargine = 6;  // above and below the text of a cell, together

void postaviVisinu(QTableView* grid) {
    QLineEdit urednik;
    urednik.setFont(grid->font());
    const int visina = std::max(grid->fontMetrics().height() + kMargine, urednik.sizeHint().height());
    // A minimum above visina has to come down first, because the header bounds its default size by
    // the minimum.
    grid->verticalHeader()->setMinimumSectionSize(std::min(grid->verticalHeader()->minimumSectionSize(), visina));
    grid->verticalHeader()->setDefaultSectionSize(visina);
}

class PratilacFonta : public QObject {
public:
    explicit PratilacFonta(QTableView* grid) : QObject(grid), grid_(grid) { grid->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == grid_ && e->type() == QEvent::FontChange) postaviVisinu(grid_);
        return QObject::eventFilter(o, e);
    }

private:
    QTableView* grid_;
};

}  // namespace

void pratiVisinuReda(QTableView* grid) {
    if (!grid) return;
    postaviVisinu(grid);
    // The grid is the filter's parent and deletes it; each call installs one more.
    new PratilacFonta(grid);
}
