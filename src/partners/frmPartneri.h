#pragma once

#include "common/ProzorListe.h"
#include "masterdata/Pozivaoci.h"
#include "partnerreports/IzvestajiPartnera.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// "Partneri": the business partners by partner type. The type tree on the left (with
// "Uključi i podtipove" and the type buttons) narrows the grid on the right when a node is
// clicked or chosen with the keyboard; the grid sorts by a heading click, finds by typing,
// filters by text, and its buttons, keys and pop-up keep partners and open the card, the
// printed list, the diary and the partner reports. New and changed partners and types go
// through the record editor, which the window serves as its caller.
class frmPartneri : public ProzorListe, public PozivalacPartneri, public KomandeTipovaPartnera {
    Q_OBJECT
public:
    explicit frmPartneri(QWidget* roditelj = nullptr);
    static void registruj();
    static frmPartneri* instanca();

    // PozivalacPartneri
    QWidget* prozor() override { return this; }
    qint64 tekuciPartner() override;
    QString izabraniTip() override;
    bool prikazuje(qint64 partnerId) override;
    void osveziListu() override { RePopPar(); }
    // The tree read again after a type was saved; the type the grid shows stays chosen.
    void osveziTipove() override;

    // The type the grid was last narrowed to by a node (0: the root, every partner): what
    // the printed list and the type reports cover.
    qint64 tipParId() const { return tipParId_; }
    bool ukljuciPodtipove() const { return ukljuciPodtipove_; }

    QGroupBox* Frame1;
    QCheckBox* Check2;
    QTreeWidget* TreeView1;
    QPushButton *cmdNov, *cmdBrisi, *cmdIzmena;
    QGroupBox* Frame2;
    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QTableView* DataGrid1;
    QLabel* Label1;
    QPushButton *cmdNoviPar, *cmdBrisiPar, *cmdIzmeniPar, *cmdPregled, *cmdStampa, *cmdDnevnik;

public slots:
    // Requeries the grid from the query parts.
    void RePopPar();
    void TreeView1_NodeClick(QTreeWidgetItem* cvor);
    void Check2_Click();
    void chkFilter_Click();
    // The type buttons, also the tree pop-up's items.
    void cmdNov_Click() override;
    void cmdIzmena_Click() override;
    void cmdBrisi_Click() override;
    void cmdNoviPar_Click();
    void cmdIzmeniPar_Click();
    void cmdBrisiPar_Click();
    // "&Kartica", F5: the ledger card of the current partner.
    void cmdPregled_Click();
    // "Štam&pa": the printed list of the chosen type.
    void cmdStampa_Click();
    // "&Dnevnik", F10: the diary of the current partner.
    void cmdDnevnik_Click();
    // The grid pop-up's reports.
    void mnuSaldoKarPar_Click();
    void mnuSalDospele_Click();
    void mnuProdajaPar_Click();
    void mnuProdajaTipPar_Click();
    void mnuNabavkaPar_Click();
    void mnuNabavkaTipPar_Click();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int tekuciRed() const;
    void primeniRaspored();
    void meniTipova(const QPoint& globalno);
    // The chosen type and "Uključi i podtipove" as the list and the type reports take them.
    IzvestajiPartnera::IzborTipa izborTipa() const;
    // A report's call under the error box of the command.
    static void izvestaj(const QString& procedura, const std::function<void()>& f);

    qint64 tipParId_ = 0;
    bool ukljuciPodtipove_ = false;
};
