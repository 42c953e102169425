#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

// Dependent costs of a goods receipt: the lines (quantity times price without VAT) of every
// cost document linked to the receipt (d_nad) are spread over the receipt's lines in
// proportion to each line's net value u_kol*(u_ncena - u_ncena*u_rab/100); each line stores
// its share per unit in u_tro.
namespace Zalihe {

namespace Kartica {
class Unapred;
}

// Spreads the costs linked to receipt dokId. Every line is written by its own row, so two
// lines of one article each keep their share. With no linked costs, costs totalling 0, or
// lines whose net values total 0, every line gets u_tro = 0. Receipt 0 does nothing.
// One transaction (a savepoint inside the caller's); throws, writing nothing, on failure.
void rasporediTroskove(qint64 dokId);

// What a save of receipt dokId does with its costs when the documents linked to it change:
// in a goods receipt of a register that moves stock (r_tip "U", r_kol), the costs spread
// again and the moving-average purchase prices of its lines' articles walked again, so that
// what follows the receipt is priced with them. Any other document: nothing. The articles
// whose walk reached its restart bound, with the restarts. One transaction (a savepoint
// inside the caller's). With unapred (the cards of the receipt's articles read before the
// write), the cards first take what the write changed before (Kartica::Unapred::proveri), and
// the walks take them with the receipt's own lines as the spread left them, and do not read
// the articles' other lines again.
QList<QPair<qint64, int>> troskoviPrijema(qint64 dokId, Kartica::Unapred* unapred = nullptr);

}  // namespace Zalihe

namespace Funkcije {

// The spread as a procedure: a failure is shown in the error box and rolls it back.
bool ZavisniTrosak(qint64 dokId);

}  // namespace Funkcije
