#pragma once

#include "common/ProzorListe.h"

#include <optional>

class QMenu;
class QAction;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// "Izbor": a tree of registers or partner types with a check box in front of every node.
// The caller sets Vrsta to the purpose, shows the window and waits for it; OK hands the
// ticked ids back, joined by ",", in the purpose's global ("0" when none is ticked):
//
//   "kepureg"  every register        pre-ticked from KEPURegistratori in Mod "chg"  -> KEPURegistratori
//   "kifkuf"   every register        pre-ticked from KIFKUFRegistratori in Mod "chg" -> KIFKUFRegistratori
//   "keputip"  the partner types     pre-ticked from KEPUTipovi in Mod "chg"         -> KEPUTipovi
//   "regng"    the family in RegGrupa, every node but the root pre-ticked            -> IzborRegNG
//
// The purpose is the one the window was opened with: a later change of Vrsta by another
// window does not redirect the result. RegGrupa is read, never changed.
// OK unloads the window, except for "regng", where it only hides (its ticks stay readable
// until the caller unloads it). Izlaz (Esc) unloads without a result. Both clear
// DijalogOtvoren and end the caller's wait for this window.
// A list window in what it shares with them: its layout file (the hidden DataGrid1 keeps
// its size), its tab, and its pop-up menu (right button or F12 on the tree, AktivnaForma).
class frmRegIzbor : public ProzorListe {
    Q_OBJECT
public:
    explicit frmRegIzbor(QWidget* roditelj = nullptr);

    // The window kind for the window registry (a child of the main window's MDI area).
    static void registruj();

    QTreeWidget* TreeView1() const { return TreeView1_; }
    QPushButton* dugmeOK() const { return cmdOK; }
    QPushButton* dugmeIzlaz() const { return cmdIzlaz; }
    QMenu* mnuRegIzbor() const { return mnuRegIzbor_; }
    QTableView* DataGrid1() const { return DataGrid1_; }
    // The purpose the window was opened with.
    const QString& svrha() const { return svrha_; }

    // The ids of the ticked nodes in the order of the tree, root first, joined by ",";
    // "0" when no node is ticked.
    QString izabrani() const;

public slots:
    void cmdOK_Click();
    void cmdIzlaz_Click();
    void mnuChkSvi_Click();
    void mnuChkNijedan_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);

    // Shows the picker for a purpose (Vrsta, Mod as the callers set them) and waits for it.
    // Returns the list OK handed back to this caller; no value after Izlaz. A picker
    // already open (for this purpose or another) comes to the front unchanged, the hand-over
    // values stay as they are, and no value comes back at once: its answer belongs to the
    // caller that opened it. Opened from a dialog (iznad), the picker is a window of its
    // own above it, so the dialog never hides it.
    static std::optional<QString> izaberi(const QString& svrha, const QString& mod, QWidget* iznad = nullptr);

signals:
    // OK handed the list back.
    void potvrdjen(const QString& lista);

protected:
    bool Ucitavanje(Procedura& p) override;
    QMenu* popupMeni() const override { return mnuRegIzbor_; }
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Resize();
    void sviCvorovi(const QString& slika);

    QTreeWidget* TreeView1_ = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdIzlaz = nullptr;
    QTableView* DataGrid1_ = nullptr;
    QMenu* mnuRegIzbor_ = nullptr;
    QAction* mnuChkSvi = nullptr;
    QAction* mnuChkNijedan = nullptr;
    QString svrha_;
};
