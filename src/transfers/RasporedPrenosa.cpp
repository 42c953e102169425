/*
 * Computes the transfer editor's control places from the designed ones: the frames are sized
 * first, then the grid from the items frame, then the label from the grid, so the order of the
 * steps matters.
 */
#include "transfers/RasporedPrenosa.h"

#include <algorithm>

namespace Prenos {

const QHash<QString, Mesto>& dizajnPrenosa() {
    static const QHash<QString, Mesto> d = {
        {QStringLiteral("Frame1"), {0, 0, 11775, 2535}},
        {QStringLiteral("Frame3"), {0, 2640, 11895, 5775}},
        {QStringLiteral("Check1"), {120, 255, 2775, 255}},
        {QStringLiteral("txtFilter"), {3480, 240, 1815, 285}},
        {QStringLiteral("chkFilter"), {5280, 255, 735, 255}},
        {QStringLiteral("DataGrid1"), {120, 600, 11655, 2295}},
        {QStringLiteral("Label11"), {6600, 3360, 5175, 255}},
        {QStringLiteral("txtNap"), {120, 9000, 10215, 615}},
        {QStringLiteral("cmdSnimi"), {10440, 9000, 735, 615}},
        {QStringLiteral("cmdOdustani"), {11160, 9000, 735, 615}},
    };
    return d;
}

QHash<QString, Mesto> rasporedPrenosa(double W, double H) {
    QHash<QString, Mesto> m = dizajnPrenosa();
    auto nn = [](double v) { return std::max(0.0, v); };
    // These references stay valid because each key is already in the designed table; a missing one
    // would be inserted and could move the others.
    Mesto& f1 = m[QStringLiteral("Frame1")];
    Mesto& f3 = m[QStringLiteral("Frame3")];
    Mesto& g = m[QStringLiteral("DataGrid1")];
    Mesto& lab = m[QStringLiteral("Label11")];
    const Mesto snimi = m.value(QStringLiteral("cmdSnimi"));
    f1.sirina = nn(W - 2 * f1.levo);
    f3.vrh = 3 * f1.vrh + f1.visina;
    f3.sirina = f1.sirina + 2 * f1.levo;
    // At a height of 9615 the items frame starts at 2535 and gets 9615 - 2535 - 615 - 160 = 6305,
    // which leaves the grid 6305 - 600 - 80 - 255 = 5370.
    f3.visina = nn(H - f3.vrh - snimi.visina - 160);
    g.visina = nn(f3.visina - g.vrh - 80 - lab.visina);
    g.sirina = nn(f3.sirina - 2 * g.levo);
    lab.levo = g.levo + g.sirina - lab.sirina;
    lab.vrh = g.vrh + g.visina;
    Urednik::donjiRed(m, W, H, f1.levo);
    return m;
}

}  // namespace Prenos
