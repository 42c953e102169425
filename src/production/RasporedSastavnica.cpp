/*
 * Works out where each control of the bill window goes for a given client size and mode. The
 * designed places are kept by control name; the layout takes a copy, overwrites what depends on
 * the size and returns the whole map, so a control that is not moved keeps its designed place. The
 * steps build on each other: the outer frames first, then the frames and buttons inside them, then
 * the grids, and last the change for view mode.
 */
#include "production/RasporedSastavnica.h"

#include <algorithm>

namespace Sastavnice {

const QHash<QString, Mesto>& dizajn() {
    static const QHash<QString, Mesto> d = {
        {QStringLiteral("Frame1"), {120, 120, 5655, 6855}},
        {QStringLiteral("txtFilter"), {120, 240, 1815, 285}},
        {QStringLiteral("chkFilter"), {1920, 255, 735, 255}},
        {QStringLiteral("Label1"), {2640, 240, 2895, 255}},
        {QStringLiteral("cbMag"), {3480, 240, 2055, 315}},
        {QStringLiteral("DataGrid1"), {120, 600, 5415, 4575}},
        {QStringLiteral("cmdNov"), {120, 5280, 1000, 300}},
        {QStringLiteral("cmdBrisi"), {1125, 5280, 1000, 300}},
        {QStringLiteral("cmdIzmena"), {2130, 5280, 1000, 300}},
        {QStringLiteral("cmdUredi"), {3135, 5280, 1000, 300}},
        {QStringLiteral("cmdStampa"), {4140, 5280, 1000, 300}},
        {QStringLiteral("Frame4"), {5880, 120, 6135, 6855}},
        {QStringLiteral("Frame2"), {120, 240, 5415, 3255}},
        {QStringLiteral("chkArtKol"), {120, 240, 2655, 255}},
        {QStringLiteral("txtArtFilter"), {2760, 240, 1815, 285}},
        {QStringLiteral("chkArtFilter"), {4560, 240, 735, 255}},
        {QStringLiteral("DataGrid2"), {120, 600, 5055, 2055}},
        {QStringLiteral("Frame3"), {120, 3480, 5415, 2415}},
        {QStringLiteral("labTroOpis"), {120, 240, 2175, 225}},
        {QStringLiteral("labTroKol"), {2565, 240, 615, 225}},
        {QStringLiteral("labTroCena"), {3480, 240, 615, 225}},
        {QStringLiteral("txtTroOpis"), {120, 480, 2415, 315}},
        {QStringLiteral("txtTroKol"), {2520, 480, 615, 315}},
        {QStringLiteral("txtTroCen"), {3120, 480, 975, 315}},
        {QStringLiteral("cmdUpisiTrosak"), {4080, 195, 1100, 300}},
        {QStringLiteral("cmdBrisiTros"), {4080, 480, 1100, 300}},
        {QStringLiteral("DataGrid3"), {120, 840, 5055, 1335}},
        {QStringLiteral("labSearchArtTro"), {120, 6120, 3615, 375}},
        {QStringLiteral("cmdSnimi"), {3960, 6120, 735, 615}},
        {QStringLiteral("cmdOdustani"), {4680, 6120, 735, 615}},
    };
    return d;
}

QHash<QString, Mesto> raspored(double W, double H, bool uredjivanje) {
    // The copy holds every name looked up below, so m[] only finds and does not insert. The
    // references rely on that: a name missing from dizajn() would be inserted, and the table
    // growing could leave the earlier references dangling.
    QHash<QString, Mesto> m = dizajn();
    auto nn = [](double v) { return std::max(0.0, v); };
    Mesto& f1 = m[QStringLiteral("Frame1")];
    Mesto& f2 = m[QStringLiteral("Frame2")];
    Mesto& f3 = m[QStringLiteral("Frame3")];
    Mesto& f4 = m[QStringLiteral("Frame4")];
    Mesto& g1 = m[QStringLiteral("DataGrid1")];
    Mesto& g2 = m[QStringLiteral("DataGrid2")];
    Mesto& g3 = m[QStringLiteral("DataGrid3")];
    Mesto& snimi = m[QStringLiteral("cmdSnimi")];
    Mesto& izlaz = m[QStringLiteral("cmdOdustani")];
    Mesto& lab1 = m[QStringLiteral("Label1")];
    Mesto& mag = m[QStringLiteral("cbMag")];
    Mesto& trazi = m[QStringLiteral("labSearchArtTro")];
    const Mesto filter = m.value(QStringLiteral("txtFilter"));
    const Mesto chk = m.value(QStringLiteral("chkFilter"));
    const double dugmeVisina = m.value(QStringLiteral("cmdNov")).visina;

    // With W = 12030 each outer frame is 6015 - 240 = 5775 wide and Frame4 starts at 360 + 5775 =
    // 6135, so it ends at 11910, 120 before the edge.
    f1.sirina = nn(W / 2 - 2 * f1.levo);
    f4.sirina = f1.sirina;
    f2.sirina = nn(f4.sirina - 2 * f2.levo);
    f3.sirina = nn(f4.sirina - 2 * f2.levo);
    f1.visina = nn(H - 2 * f1.vrh);
    f4.visina = nn(H - 2 * f1.vrh);
    f4.levo = 3 * f1.levo + f1.sirina;
    f2.visina = nn(f4.visina / 2 - 2 * f2.vrh);
    // With H = 7020, f4 is 6780 high and f2 2910, which leaves 6780 - 2910 - 480 - 615 = 2775
    // here. The buttons then run from 6025 to 6640, inside the frame.
    f3.visina = nn(f4.visina - f2.visina - 2 * f2.vrh - izlaz.visina);
    f3.vrh = f2.vrh + f2.visina;
    izlaz.levo = f3.levo + f3.sirina - izlaz.sirina;
    snimi.levo = izlaz.levo - izlaz.sirina;
    g1.sirina = nn(f1.sirina - 2 * g1.levo);
    g2.sirina = nn(f2.sirina - 2 * g2.levo);
    g3.sirina = nn(f3.sirina - 2 * g3.levo);
    g2.visina = nn(f2.visina - g2.vrh - 60);
    g3.visina = nn(f3.visina - g3.vrh - 60);
    g1.visina = nn(f1.visina - g1.vrh - dugmeVisina - 100);
    lab1.levo = f1.sirina - lab1.sirina - 30;
    for (const char* d : {"cmdNov", "cmdBrisi", "cmdIzmena", "cmdUredi", "cmdStampa"})
        m[QString::fromLatin1(d)].vrh = g1.vrh + g1.visina + 30;
    snimi.vrh = f3.vrh + f3.visina + 100;
    izlaz.vrh = snimi.vrh;
    mag.sirina = nn(g1.sirina - filter.sirina - chk.sirina - 4 * filter.levo);
    mag.levo = g1.levo + g1.sirina - mag.sirina;
    if (!uredjivanje) {
        // Frame and grid grow by the same height, so the grid keeps its distance from the frame's
        // lower edge. snimi.vrh was set before this growth, so the label lands on the buttons'
        // row.
        f3.visina += snimi.visina;
        g3.visina += snimi.visina;
        trazi.vrh = snimi.vrh;
        trazi.levo = g3.levo;
    }
    return m;
}

}  // namespace Sastavnice
