#pragma once

#include "common/ProzorListe.h"
#include "masterdata/Pozivaoci.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Kontni plan": the chart of accounts. One grid of every account (id, code, name) that
// sorts by a heading click (the same heading again turns the direction), finds by typing
// in the current column (the typed text under the grid), filters by a text over code and
// name (F3 and Enter in the filter box), creates and changes accounts through the record
// editor (the window waits for it, disabled, and serves as its caller) and shows the card
// of the current account or the overview of all accounts for a period in the result
// viewer. Accounts are never deleted here: "&Briši" does nothing. The window has no tab in
// the main window's tab strip and no pop-up menu.
class frmKontniPlan : public ProzorListe, public PozivalacKontniPlan {
    Q_OBJECT
public:
    explicit frmKontniPlan(QWidget* roditelj = nullptr);
    static void registruj();
    static frmKontniPlan* instanca();

    // PozivalacKontniPlan
    QWidget* prozor() override { return this; }
    Konto tekuciKonto() override;

    // The type-ahead text: one for the whole run of the program, kept when the window
    // closes and opens again; the arrow keys and a move to another column empty it.
    static QString KonPretraga;

    // The query the grid shows: KonSelect, KonWhere, KonOrder, KonSmer.
    const UpitListe& upit() const { return upit_; }
    bool konFilter() const { return konFilter_; }

    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QTableView* DataGrid1;
    QPushButton *cmdNovi, *cmdBrisi, *cmdIzmena, *cmdKartica, *cmdStampa;
    QLabel* labSearch;

public slots:
    // Runs the query again from its parts; the stored layout is applied again.
    void Requery();
    void DataGrid1_HeadClick(int kolona);
    // A character typed into the grid: the type-ahead search. Never shows a box.
    void DataGrid1_KeyPress(const QString& znak);
    void chkFilter_Click();
    void cmdNovi_Click();
    void cmdIzmena_Click();
    void cmdKartica_Click();
    void cmdStampa_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override {}
    bool Ucitavanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int tekuciRed() const;
    void primeniRaspored();
    void prikaziPretragu();
    // The record editor for a new account or a change, waited for with the window disabled.
    void urednik(const QString& mod);

    UpitListe upit_;
    bool konFilter_ = false;
};
