#pragma once

#include "common/ProzorListe.h"
#include "documents/Registri.h"
#include "masterdata/Pozivaoci.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class ModelDokumenata;

// The registers window: the register tree of one family (goods, levelling, bank
// statements, posting orders, work orders) and the list of the chosen register's
// documents, with the buttons that keep registers and start documents in the editor of
// their family. The editors are windows of their own, registered by name (frmDokument,
// frmDokumentPrenos, frmIzvodDok, frmNalogDok, frmPos); while one is not part of the
// program its button opens nothing and leaves this window enabled. An editor reads the
// hand-over values (Mod, Vrsta, SledeciBroj, PozicijaReda, RegID) when it loads and
// enables this window when it unloads; the statement editor finds the row's previous
// balance in its property "PrethodnoStanje", set before it shows.
class frmRegistratori : public ProzorListe, public PozivalacRegistri {
    Q_OBJECT
public:
    explicit frmRegistratori(QWidget* roditelj = nullptr);
    static void registruj();
    // The loaded window, or null.
    static frmRegistratori* instanca();

    // PozivalacRegistri: the record editor of registers.
    QWidget* prozor() override { return this; }
    int porodica() override;
    QString izabraniRegistar() override;
    void osveziStablo() override;

    const Registri::Stanje& stanje() const { return stanje_; }
    ModelDokumenata* modelDokumenata() const { return model_; }
    // The notice of a saved document (SnimljenDokument): the window comes back on the
    // register saved into (its node chosen when the list showed another), enabled, the list
    // read again around the saved document and standing on it (found by its own place in the
    // list's order, whatever other instances have saved meanwhile; on the first row when the
    // list leaves it out), PozicijaReda back at 0, the focus in the list.
    void naSnimljen(qint64 registar, bool nov, qint64 dokument);
    // The key of the node the window keeps for its reloads ("n0" when it is no longer in the tree).
    QString zapamceniCvor() const;

    QGroupBox* Frame1;
    QTreeWidget* TreeView1;
    QPushButton *cmdNov, *cmdBrisi, *cmdIzmena;
    QGroupBox* Frame2;
    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QTableView* DataGrid1;
    QPushButton *cmdNoviDok, *cmdBrisiDok, *cmdIzmeniDok, *cmdStampa, *cmdPOS, *cmdAuto;
    QLabel* Label1;
    QComboBox* Combo1;
    QPushButton* cmdIzlaz;

public slots:
    // The main menu's family position (0 goods, 1 levelling, 2 statements, 3 production).
    void izaberiGrupu(int indeks);
    void Combo1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* cvor);
    void chkFilter_Click();
    void cmdNoviDok_Click();
    void cmdIzmeniDok_Click();
    void cmdPOS_Click();
    void cmdBrisiDok_Click();
    // A double-click in the list: off the number column; in a pick, hands the row to the editor.
    void DataGrid1_DblClick();
    // The item grids' "Dodaj stavke sa drugog dokumenta": the editor whose grid asked is
    // hidden and the window serves it as a picker of goods documents.
    void zapocniUcitavanje();
    // Serves a pick an editor has begun ("Poveži dokument"): the window enabled and active,
    // the list focused, and the document commands a pick does not offer greyed from the start.
    void sluziIzboru();
    // "Napravi robni dokument": the current row's order waits for a double-clicked register.
    void mnuRealizuj_Click();
    // The document pop-up's commands on the current row. Like "Napravi robni dokument" they
    // act only in the goods family, whose right button offers them: a pop-up that F12 opened
    // with the items another family's list left enabled does nothing.
    // "Storniraj dokument": the storno copy, then the list read again around the copy and
    // standing on it (on the stornoed document when the list leaves the copy out).
    void mnuStornoDok_Click();
    // "Razveži dokument": after a question the documents hung on this one are unlinked.
    void mnuRazvezDok_Click();
    // "Izmena datuma PDV": a new VAT date, stored only when the date dialog's OK chose it.
    void mnuDokumentRepDatPDV_Click();
    // "Pregled povezanih dokumenata": a box with the linked documents, or the one it hangs on.
    void mnuPregPovDok_Click();
    // "Pogledaj povezani fajl": the linked file with its associated program, never a program.
    void mnuPogledajFajl_Click();
    // "Poveži sa fajlom": a picked file's path becomes the document's linked file.
    void mnuUveziSaFajl_Click();
    // A double-click on a register in realise mode realises the order into it.
    void TreeView1_DblClick();
    // The hidden test button: generated goods-out documents in the selected register.
    void cmdAuto_Click();
    // "Štam&pa": the selected document through the report engine's printing.
    void cmdStampa_Click();
    void cmdNov_Click();
    void cmdIzmena_Click();
    void cmdBrisi_Click();
    void cmdIzlaz_Click();
    // Requeries the list from DokSelect, DokWhere, DokOrder and DokSmer. A query the
    // database refuses shows its description and leaves the list as it was.
    bool OsveziDokumente();
    // Leaves a pick without picking (Esc, or the waiting editor's tab): the editor is shown
    // as it was, the window waits for it again on its remembered register.
    void prekiniIzbor();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    QMenu* popupMeni() const override;
    void pripremiMeni(QMenu* meni) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void dokumentDugmad(bool da);
    // Enables or disables a control; a button of a command not built yet stays disabled.
    void ukljuci(QWidget* w, bool da);
    // Whether a command is built; a new or changed document also needs the editor window of
    // the chosen register's documents (a transfer register's is not the goods editor).
    bool izgradjeno(Registri::Komanda k) const;
    // The register of the selected node ("0" for the root or no selection).
    QString izabraniCvor() const;
    int tekuciRed() const;
    // The goods family is shown (the document pop-up's goods commands act only there).
    bool robnaPorodica() const;
    // Opens an editor window by name; pre runs on the loaded window before it shows.
    // Without the editor the window is enabled again.
    void otvoriEditor(const QString& ime, const std::function<void(Prozor*)>& pre = {});
    void meniRegistara(const QPoint& globalno);
    // The tree of the family again, on the chosen register when it is still there.
    void ucitajStablo();
    // The caption of the family: its tree's root ("Ulaz/Izlaz", "Nivelacije", "Izvodi" ...).
    void naslovPorodice();
    // Requeries the list, through the text filter when its box is ticked.
    void osveziSaFilterom();
    void oznaciIzabrani();
    // Ends a pick: the window waits for the editor again and the remembered register is chosen.
    void zavrsiIzbor();
    // Shows the editor a pick served again, enabled.
    void vratiUrednika(QWidget* w);
    // The editor the pick under way serves.
    QString urednikIzbora() const;

    Registri::Stanje stanje_;
    ModelDokumenata* model_ = nullptr;
    // The node a pick ends on: the family's root from the load, a register after a delete.
    QString zapamceni_;
    // The editor a loading pick serves (its window's name), from the pick's start to its end.
    QString izborUrednik_;
    // The editor window of the chosen register's documents; empty without a register.
    QString urednik_;
    bool realizacijaMod_ = false;
    qint64 realizacijaDokID_ = 0;
    // What the next run of the list (OsveziDokumente) opens at and stands on, instead of its
    // first row: the document an action has just written or acted on, or, without it in the
    // list, the first row not before the place (ListaModel::mestoReda) read before the action.
    struct Cilj {
        qint64 dokument = 0;
        QVariantList mesto;
    };
    std::optional<Cilj> cilj_;
    bool naCilju_ = false;  // the last run stands on cilj_'s document

public:
    bool realizacijaMod() const { return realizacijaMod_; }
};
