/*
 * Computes where the document editor's controls go. A constant table of design places is built
 * once; rasporedDokumenta copies it, fits the frames to the client area from the top down, then
 * fits the grids and the controls around them, and leaves the bottom row to donjiRed. The order of
 * the steps matters, because each place is derived from sizes set just before it.
 */
#include "documents/RasporedDokumenta.h"

#include <algorithm>

namespace Urednik {

// The table is built on the first call and shared by later ones. Callers get a const reference and
// must copy it before changing a place.
const QHash<QString, Mesto>& dizajnDokumenta() {
    static const QHash<QString, Mesto> d = [] {
        QHash<QString, Mesto> m;
        auto s = [&m](const char* ime, double l, double t, double w, double h) { m.insert(QString::fromLatin1(ime), {l, t, w, h}); };
        s("Frame2", 120, 0, 6015, 2895);
        const double vrhLabel1[] = {280, 600, 960, 1320, 1680};
        for (int i = 0; i < 5; ++i) m.insert(QStringLiteral("Label1(%1)").arg(i), {120, vrhLabel1[i], 975, 315});
        s("ComboPar", 1080, 240, 4455, 315);
        // Label2(i) takes the top of Label1(i + 1), which keeps the pair on one line: Label2(0)
        // stands at 600 beside Label1(1). The first line belongs to ComboPar.
        for (int i = 0; i < 4; ++i) m.insert(QStringLiteral("Label2(%1)").arg(i), {1080, vrhLabel1[i + 1], 4455, 315});
        s("cmdNoviPartner", 5520, 240, 315, 315);
        s("Frame1", 6240, 0, 5775, 2895);
        // The indexes are written out because they do not follow the order on the screen:
        // Label3(5) at 1725 stands above Label3(4) at 2085.
        const std::pair<int, double> label3[] = {{0, 285}, {1, 645}, {2, 1005}, {3, 1365}, {5, 1725}, {4, 2085}, {6, 2445}};
        for (const auto& [i, vrh] : label3) m.insert(QStringLiteral("Label3(%1)").arg(i), {120, vrh, 975, 285});
        s("Text1(0)", 1080, 240, 1335, 285);
        s("Text1(4)", 2400, 240, 1335, 285);
        s("DTPicker1", 1080, 600, 1335, 285);
        s("DTPicker2", 2400, 600, 1335, 285);
        s("Text1(1)", 1080, 960, 735, 285);
        s("Label3(9)", 1920, 1005, 495, 285);
        // The rate box holds a rate with all its digits (1,18213356534524) whole.
        s("Text1(2)", 1080, 1320, 1935, 315);
        s("cbValuta", 3000, 1320, 1215, 315);
        s("chkDevCene", 4320, 1280, 1335, 375);
        s("Text1(3)", 1080, 1680, 1215, 285);
        s("ComboMag", 1080, 2040, 4575, 315);
        s("cbTipPDV", 1080, 2400, 4575, 315);
        s("Frame3", 120, 2880, 11895, 3255);
        s("Check1", 120, 255, 2775, 255);
        s("txtFilter", 3480, 240, 1815, 285);
        s("chkFilter", 5280, 255, 735, 255);
        s("Label4", 6480, 285, 1215, 315);
        s("ComboCen", 7680, 240, 4095, 315);
        s("DataGrid1", 120, 600, 11655, 2295);
        s("Label11", 7440, 2880, 4335, 375);
        s("cmdVezivanje", 120, 2925, 1575, 300);
        s("cmdPovezaniDok", 1680, 2925, 1575, 300);
        s("Check2", 3360, 2955, 1815, 255);
        s("cmdUVOZ", 5160, 2925, 2175, 300);
        s("Frame4", 120, 6120, 11895, 2775);
        // These arrays and the three below are read by position, label i above input i.
        // ComboParTro takes position 5, so Text2(5) is the seventh input; a new column needs an
        // entry in all six arrays and a higher loop limit.
        const char* labele[] = {"Label6", "Label5", "Label7", "Label8", "Label9", "Label10", "Label12"};
        const double labLevo[] = {120, 2560, 3480, 4120, 4840, 6040, 9765};
        const double labSir[] = {2175, 615, 615, 735, 1215, 2055, 1215};
        for (int i = 0; i < 7; ++i) s(labele[i], labLevo[i], 240, labSir[i], 225);
        const char* unosi[] = {"Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)", "Text2(4)", "ComboParTro", "Text2(5)"};
        const double unLevo[] = {120, 2520, 3120, 4080, 4800, 6000, 9720};
        const double unSir[] = {2415, 615, 975, 735, 1215, 3735, 1095};
        for (int i = 0; i < 7; ++i) s(unosi[i], unLevo[i], 480, unSir[i], 315);
        s("cmdUpisiTrosak", 10920, 240, 1215, 300);
        s("cmdBridiTros", 10920, 480, 1215, 300);
        s("DataGrid2", 120, 840, 11655, 1455);
        s("txtNap", 120, 9000, 10215, 615);
        s("cmdSnimi", 10560, 9000, 735, 615);
        s("cmdOdustani", 11280, 9000, 735, 615);
        return m;
    }();
    return d;
}

QHash<QString, Mesto> rasporedDokumenta(double W, double H, bool roba, bool radniNalog) {
    QHash<QString, Mesto> m = dizajnDokumenta();
    // Only names from the design table may be passed. A missing one would be inserted as an
    // all-zero place, and an insertion may invalidate the references taken below. The first call
    // also detaches m from the shared table.
    auto k = [&m](const char* ime) -> Mesto& { return m[QString::fromLatin1(ime)]; };
    auto nn = [](double v) { return std::max(0.0, v); };
    Mesto& f1 = k("Frame1");
    Mesto& f2 = k("Frame2");
    Mesto& f3 = k("Frame3");
    Mesto& f4 = k("Frame4");
    Mesto& g1 = k("DataGrid1");
    Mesto& g2 = k("DataGrid2");
    // A copy is enough, since only the height is used and donjiRed does not change it.
    const Mesto snimi = k("cmdSnimi");

    if (radniNalog) {
        // A work order has no rate: its product list (in the currency list's place) starts
        // where the rate box would, as wide as the bill list under it.
        Mesto& proizvod = k("cbValuta");
        proizvod.levo = k("Text1(2)").levo;
        proizvod.sirina = k("ComboMag").sirina;
    }
    // With W 12240 and a left margin of 120, both header frames are 6120 - 240 = 5880 wide and
    // Frame1 starts at 360 + 5880 = 6240. It ends at 12120, which leaves the same margin of 120 on
    // the right.
    f2.sirina = nn(W / 2 - 2 * f2.levo);
    f1.sirina = f2.sirina;
    f1.levo = 3 * f2.levo + f2.sirina;
    f3.vrh = 3 * f2.vrh + f2.visina;
    f3.sirina = nn(2 * f2.sirina + 2 * f2.levo);
    // The 160 is 80 below the buttons and 80 above them. With H 9700 this gives 9700 - 2895 - 615
    // - 160 = 6030 for a goods register. Otherwise it is 0, and the same 6030 falls to Frame4
    // below.
    f3.visina = roba ? nn(H - f3.vrh - snimi.visina - 160) : 0;
    f4.vrh = f3.vrh + f3.visina + f2.vrh;
    f4.sirina = f3.sirina;
    f4.visina = nn(H - f3.vrh - f3.visina - snimi.visina - 160);
    // Also taken for a goods register when the client area is too low for Frame3; then only the
    // cost grid is fitted.
    if (f3.visina < 20) {
        g2.visina = nn(f4.visina - g2.vrh - 80);
        g2.sirina = nn(f4.sirina - 2 * g2.levo);
    } else {
        Mesto& cen = k("ComboCen");
        Mesto& lab4 = k("Label4");
        Mesto& lab11 = k("Label11");
        Mesto& vez = k("cmdVezivanje");
        Mesto& pov = k("cmdPovezaniDok");
        Mesto& uvoz = k("cmdUVOZ");
        Mesto& chk2 = k("Check2");
        // Leaves room under the grid for the button row and 80 twips more. For a frame 6030 high
        // the grid gets 6030 - 600 - 80 - 300 = 5050, so the row starts at 5650 and ends at 5950.
        g1.visina = nn(f3.visina - g1.vrh - 80 - vez.visina);
        g1.sirina = nn(f3.sirina - 2 * g1.levo);
        cen.levo = g1.levo + g1.sirina - cen.sirina;
        lab4.levo = cen.levo - lab4.sirina;
        lab11.levo = g1.levo + g1.sirina - lab11.sirina;
        lab11.vrh = g1.vrh + g1.visina;
        vez.vrh = lab11.vrh;
        vez.levo = g1.levo;
        pov.vrh = vez.vrh;
        uvoz.vrh = vez.vrh;
        uvoz.levo = pov.levo + pov.sirina + chk2.sirina;
        chk2.vrh = vez.vrh + 40;
        // Halves Frame3 and puts Frame4 beside it, replacing the stacked places set above. The
        // grid's width must be taken again from the narrower frame. With W 12240, Frame4 starts at
        // 6240, in line with Frame1.
        if (radniNalog) {
            f3.sirina = nn(W / 2 - 2 * f3.levo);
            g1.sirina = nn(f3.sirina - 2 * g1.levo);
            f4.vrh = f2.vrh + f2.visina;
            f4.sirina = f3.sirina;
            f4.visina = f3.visina;
            f4.levo = 3 * f3.levo + f3.sirina;
            const Mesto& cena = k("Text2(2)");
            // The two cost buttons move next to Text2(2), to 3120 + 975 = 4095, because their
            // design place at 10920 lies outside the halved frame.
            k("cmdUpisiTrosak").levo = cena.levo + cena.sirina;
            k("cmdBridiTros").levo = k("cmdUpisiTrosak").levo;
            g2.visina = nn(f4.visina - g2.vrh - 120);
            g2.sirina = nn(f4.sirina - 2 * g2.levo);
            lab11.levo = g1.levo;
            lab11.sirina = g1.sirina;
        }
    }
    donjiRed(m, W, H, f2.levo);
    return m;
}

// Expects the three controls in m with their sizes, since only the places and the note's size are
// set here. With W 12240 and rub 120, the 735 wide buttons start at 10650 and 11385, and the note
// runs from 120 to 9915, one button width before the first.
void donjiRed(QHash<QString, Mesto>& m, double W, double H, double rub) {
    Mesto& s = m[QStringLiteral("cmdSnimi")];
    Mesto& o = m[QStringLiteral("cmdOdustani")];
    Mesto& nap = m[QStringLiteral("txtNap")];
    s.vrh = H - 80 - s.visina;
    o.vrh = H - 80 - s.visina;
    s.levo = W - 2 * s.sirina - rub;
    o.levo = W - s.sirina - rub;
    nap.vrh = s.vrh;
    nap.visina = s.visina;
    nap.levo = m.value(QStringLiteral("Frame3")).levo;
    nap.sirina = std::max(0.0, W - 2 * nap.levo - 3 * s.sirina);
}

}  // namespace Urednik
