#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Where the record editor's controls stand, in twips of its inner area. The editor shows
// a different set of controls per kind; rasporedi() then fits the kind tree, the Save
// and Cancel buttons and the dialog's height to what is shown.
namespace Raspored {

struct Mesto {
    double levo = 0, vrh = 0, sirina = 0, visina = 0;
    bool prikazana = false;
    double dno() const { return vrh + visina; }
};

// The controls of the dialog and their designed places; Save and Cancel are shown.
// Names: Text1(0)..Text1(17), Label1(0)..Label1(18), txtMulti, cbTip, cbRobTro,
// ComboMag, cbTipPDV, cbMagGP, cbMagMAT, cbMagUSL, Check1(0), Check1(1), TreeView1,
// cmdSnimi, cmdIzlaz, cmdBrowse, cmdUplateKEPU, cmdRegKEPU.
using Mesta = QHash<QString, Mesto>;
Mesta pocetna();

// The order in which the layout looks for the lowest control.
QStringList redKontrola();
// The order of the Tab key.
QStringList redTabulatora();

constexpr double kSirinaUnutra = 6240;
constexpr double kVisinaUnutra = 7620;

QString polje(int i);
QString labela(int i);

// Lays out the shown controls for a kind ("art", "par", ...): the production register's
// warehouse combos on the rows of labels 4 to 6, the bill's product combo on the row of
// label 3, the kind tree under the last field ("art", "par", "dok"), Save and Cancel under
// the lowest shown control. Returns the dialog's outer height; the tree is shown or
// hidden here.
double rasporedi(Mesta& m, const QString& vrsta, double unutrasnjaVisina = kVisinaUnutra);

// The dialog's top-left corner kept inside the main window's extent: a dialog that
// reaches (with 700 twips to spare) beyond the main window's width or height goes to 10.
struct Polozaj {
    double levo, vrh;
};
Polozaj uGlavnom(Polozaj dijalog, double sirina, double visina, double sirinaGlavnog, double visinaGlavnog);

}  // namespace Raspored
