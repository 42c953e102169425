/*
 * Computes the geometry of the record editor as plain numbers: pocetna() gives the designed
 * places, the caller marks which controls are shown, and rasporedi() fits the rest to them. The
 * places live in one hash keyed by control name, so a name has to be spelled the same in
 * pocetna(), in the two order lists and in the layout. rasporedi() keeps a fixed order: combos
 * tied to label rows first, then the tree, then the search for the lowest control, and the two
 * buttons last, because they need both results.
 */
#include "masterdata/Raspored.h"

namespace Raspored {

QString polje(int i) { return QStringLiteral("Text1(%1)").arg(i); }
QString labela(int i) { return QStringLiteral("Label1(%1)").arg(i); }

Mesta pocetna() {
    Mesta m;
    for (int i = 0; i < 18; ++i) {
        // Rows are 240 twips apart, so field 2 stands at 720 and its label 45 lower. The 240.0
        // makes the sum a double, since braces refuse the narrowing from int.
        m.insert(polje(i), {1500, 240.0 + 240 * i, 4700, 285});
        m.insert(labela(i), {120, 285.0 + 240 * i, 1400, 285});
    }
    m.insert(labela(18), {120, 4560, 1400, 285});
    m.insert(QStringLiteral("cbTip"), {1500, 4680, 4700, 315});
    m.insert(QStringLiteral("cbRobTro"), {1500, 4920, 4700, 315});
    m.insert(QStringLiteral("ComboMag"), {1500, 5760, 4700, 315});
    m.insert(QStringLiteral("cbTipPDV"), {1500, 6000, 4700, 315});
    m.insert(QStringLiteral("cbMagGP"), {1500, 6960, 4700, 315});
    m.insert(QStringLiteral("cbMagMAT"), {1500, 7200, 4700, 315});
    m.insert(QStringLiteral("cbMagUSL"), {1500, 7440, 4700, 315});
    m.insert(QStringLiteral("Check1(0)"), {1200, 5280, 1935, 255});
    m.insert(QStringLiteral("Check1(1)"), {1200, 5520, 2415, 255});
    m.insert(QStringLiteral("txtMulti"), {120, 5640, 975, 615});
    m.insert(QStringLiteral("TreeView1"), {2040, 5520, 2895, 1455});
    m.insert(QStringLiteral("cmdSnimi"), {3480, 5520, 1335, 285, true});
    m.insert(QStringLiteral("cmdIzlaz"), {4800, 5520, 1335, 285, true});
    m.insert(QStringLiteral("cmdBrowse"), {5760, 240, 300, 255});
    m.insert(QStringLiteral("cmdUplateKEPU"), {1500, 6240, 4700, 285});
    m.insert(QStringLiteral("cmdRegKEPU"), {1500, 6600, 4700, 285});
    return m;
}

QStringList redKontrola() {
    QStringList r = {QStringLiteral("TreeView1"), QStringLiteral("cbMagUSL"),      QStringLiteral("cbMagMAT"),
                     QStringLiteral("cbMagGP"),   QStringLiteral("cmdBrowse"),     QStringLiteral("cmdRegKEPU"),
                     QStringLiteral("cmdUplateKEPU"), QStringLiteral("Check1(1)"), QStringLiteral("txtMulti"),
                     QStringLiteral("cbTipPDV"),  QStringLiteral("ComboMag"),      QStringLiteral("cbRobTro"),
                     QStringLiteral("Check1(0)"), QStringLiteral("cbTip"),         QStringLiteral("cmdIzlaz"),
                     QStringLiteral("cmdSnimi")};
    for (int i = 17; i >= 0; --i) r << polje(i);
    for (int i = 18; i >= 0; --i) r << labela(i);
    return r;
}

QStringList redTabulatora() {
    QStringList r;
    for (int i = 0; i < 18; ++i) r << polje(i);
    r << QStringLiteral("txtMulti") << QStringLiteral("cbTip") << QStringLiteral("cbRobTro")
      << QStringLiteral("ComboMag") << QStringLiteral("cbTipPDV") << QStringLiteral("Check1(0)")
      << QStringLiteral("Check1(1)") << QStringLiteral("cmdUplateKEPU") << QStringLiteral("cmdRegKEPU")
      << QStringLiteral("cmdSnimi") << QStringLiteral("cmdIzlaz") << QStringLiteral("cmdBrowse")
      << QStringLiteral("cbMagGP") << QStringLiteral("cbMagMAT") << QStringLiteral("cbMagUSL")
      << QStringLiteral("TreeView1");
    return r;
}

double rasporedi(Mesta& m, const QString& vrsta, double unutrasnjaVisina) {
    const QString snimi = QStringLiteral("cmdSnimi");
    const QString izlaz = QStringLiteral("cmdIzlaz");
    const QString stablo = QStringLiteral("TreeView1");
    const bool saStablom = vrsta == QLatin1String("art") || vrsta == QLatin1String("par") || vrsta == QLatin1String("dok");
    m[stablo].prikazana = saStablom;

    // Done before the walk below, which counts these combos at their new tops when they are shown.
    m[QStringLiteral("cbMagGP")].vrh = m[labela(4)].vrh;
    m[QStringLiteral("cbMagMAT")].vrh = m[labela(5)].vrh;
    m[QStringLiteral("cbMagUSL")].vrh = m[labela(6)].vrh;
    if (vrsta == QLatin1String("sas")) m[QStringLiteral("cbTip")].vrh = m[labela(3)].vrh;

    // The tree's place depends on the last field only, so it is placed before the walk.
    int n = 0;
    while (n < 18 && m[polje(n)].prikazana) ++n;
    const Mesto dugme = m[snimi];
    // The reference is kept across later lookups. That holds as long as m has every name from
    // pocetna(), because operator[] inserts an absent one and may move the entries.
    Mesto& s = m[stablo];
    // n is the unbroken run of shown fields from 0, so the tree goes under field n - 1 and a shown
    // field behind a gap does not count.
    if (saStablom && n > 0) {
        const Mesto& poslednje = m[polje(n - 1)];
        // With field 9 last (top 2400, height 285) and 7620 inside, the tree gets height 4575 and
        // top 2760. If that field is also the lowest control (bottom 2685), Save lands at 4575 +
        // 2685 + 75 = 7335, just where the tree ends.
        s.visina = unutrasnjaVisina - poslednje.vrh - 75 - 2 * dugme.visina;
        s.vrh = poslednje.vrh + dugme.visina + 75;
        s.levo = poslednje.levo;
        s.sirina = poslednje.sirina;
    } else {
        // Zero height takes a hidden tree out of the buttons' position below.
        s.visina = 0;
    }

    double najnize = 0;
    for (const QString& ime : redKontrola()) {
        if (ime == snimi || ime == izlaz || ime == stablo) continue;
        const Mesto& k = m[ime];
        // A control counts only when its top lies below the bottom found so far, so the order of
        // redKontrola() decides between overlapping controls.
        if (k.prikazana && k.vrh > najnize) najnize = k.dno();
    }

    m[snimi].vrh = s.visina + najnize + 75;
    m[izlaz].vrh = m[snimi].vrh;
    return m[snimi].vrh + m[snimi].visina + 400;
}

Polozaj uGlavnom(Polozaj d, double sirina, double visina, double sirinaGlavnog, double visinaGlavnog) {
    // Each axis is judged alone: 6240 wide at 5000 in a window of 12000 reaches 11940 and stays,
    // at 5100 it reaches 12040 and goes to 10.
    if (d.levo + sirina + 700 > sirinaGlavnog) d.levo = 10;
    if (d.vrh + visina + 700 > visinaGlavnog) d.vrh = 10;
    return d;
}

}  // namespace Raspored
