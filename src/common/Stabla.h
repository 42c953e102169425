#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <QtCore/qnamespace.h>

class Prozor;
class QKeyEvent;

// The trees of registers, article kinds and partner types.
//
// A node carries its key in Qt::UserRole: one letter for its table followed by the row's
// id ("r12", "v5", "t3"); the root's key ends in "0" ("n0", "t0"). Its picture key
// ("img0", "img1") is in Qt::UserRole + 1, and the tree shows the matching icon of its
// image list.
//
// A tree draws pictures when its style is 7 (tree lines, plus and minus signs, pictures
// and text): the window sets the style as the tree's dynamic property "stil" and gives
// the tree its image list with postaviSlike().
namespace Stablo {

constexpr int StilSaSlikama = 7;
constexpr int UlogaKljuca = Qt::UserRole;
constexpr int UlogaSlike = Qt::UserRole + 1;

void postaviStil(QTreeWidget* stablo, int stil);
int stil(const QTreeWidget* stablo);
// The tree's image list, by picture key.
void postaviSlike(QTreeWidget* stablo, const QHash<QString, QIcon>& slike);

QString kljuc(const QTreeWidgetItem* cvor);
// The node's id: its key without the first letter ("0" for the root).
QString id(const QTreeWidgetItem* cvor);
QString slika(const QTreeWidgetItem* cvor);
// Gives the node a picture key and, when its tree's image list has one, that icon.
void postaviSliku(QTreeWidgetItem* cvor, const QString& kljucSlike);

// Every node in the order of the tree, the root first, each node before its children.
QList<QTreeWidgetItem*> cvorovi(const QTreeWidget* stablo);
QTreeWidgetItem* nadji(const QTreeWidget* stablo, const QString& kljuc);
// Marks the current node bold and every other node plain: the node a list was last
// narrowed by.
void podebljajTekuci(QTreeWidget* stablo);

}  // namespace Stablo

// A tree in which the keyboard chooses a node as the mouse does: cvorIzabran comes with a
// click on a node, with Space on the current node, and with every key that moves the
// current node (arrows, Home, End, the page keys, typed letters). A node made current by
// the program (a reload, a selection in code) chooses nothing.
class StabloCvorova : public QTreeWidget {
    Q_OBJECT
public:
    explicit StabloCvorova(QWidget* roditelj = nullptr);

    // A tree whose click ticks a node (the check-box picker) chooses with Space only: a
    // move of the keyboard does not tick every node it passes.
    void postaviIzborKretanjem(bool da) { izborKretanjem_ = da; }
    // The node made current and chosen, as a click on it chooses it.
    void izaberi(QTreeWidgetItem* cvor);

signals:
    void cvorIzabran(QTreeWidgetItem* cvor);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool izborKretanjem_ = true;
};

namespace Funkcije {

// Fill the window's tree "TreeView1" from the database; the old tree is thrown away.
//
// Every row hangs under its parent whatever the order of the ids; siblings come in the
// order of their names. A row that is part of a loop of parents (a row that is its own
// parent, a -> b -> a) cannot be reached from the root: the row with the smallest id of
// each such loop is put under the root and the others stay below it as their parents say.
// A row whose parent is outside the family shown belongs to another family's branch and
// is left out; a row whose parent does not exist at all is reported and left out.

// The registers of the family in RegGrupa ("rob", "fin", "niv", "gk", "pro"; any other
// value shows every register). Fills RegPrefiks.
void Ucitaj_registratore(Prozor* w);
// The same for a family given by the caller; RegGrupa is neither read nor changed.
void Ucitaj_registratore(Prozor* w, const QString& grupa);
void Ucitaj_vrste(Prozor* w);
void Ucitaj_tippar(Prozor* w);

// Opens and closes the nodes as stored in the table ("vrste", "tippar" or "registratori")
// and ends with the root selected; the node of RegID shows (its ancestors open). An empty
// table name opens every node. Any other name is refused.
void UcitajExpand(const QString& tabela, QTreeWidget* tree);
// Stores every node's open state in its row; the empty table name stores nothing.
void SnimiExpand(const QString& tabela, QTreeWidget* tree);

}  // namespace Funkcije
