#pragma once

#include "common/ProzorListe.h"
#include "masterdata/Pozivaoci.h"
#include "stock/PregledZaliha.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// "Zalihe": the stock of one warehouse per article with its prices, narrowed by the
// article-kind tree, "Artikli <> 0" and the text filter, sorted by a heading click and
// searched by typing; buttons and the pop-ups keep articles and kinds, F8 recounts
// purchase prices, F9 stock. The window keeps its own warehouse ids (by the position of
// its list) and writes the program-wide MagacinID in the same order for the reports.
// The article card and the printed list open in the result viewer, when the program has it.
class frmZalihe : public ProzorListe, public PozivalacZalihe {
    Q_OBJECT
public:
    explicit frmZalihe(QWidget* roditelj = nullptr);
    static void registruj();
    static frmZalihe* instanca();

    // PozivalacZalihe: the record editor of articles and kinds.
    QWidget* prozor() override { return this; }
    QString izabranaVrsta() override;
    void osveziListu() override { RePop(); }
    void osveziVrste() override;

    const QStringList& zalPolja() const { return zalPolja_; }
    bool ukljuciPodvrste() const { return ukljuciPodvrste_; }
    bool filterUkljucen() const { return filterUkljucen_; }
    // The chosen warehouse; 0 when none is chosen.
    qint64 izabraniMagacin() const;
    // The article card belongs to the report engine, which registers it; without it
    // "&Kartica" stays disabled and the card keys do nothing. It is handed the current
    // article and the chosen warehouse after the period is asked for.
    struct ZahtevKartice {
        qint64 artikal = 0;
        QString sifra, naziv;
        qint64 magacin = 0;
        QString nazivMagacina;
    };
    static void postaviKarticu(std::function<void(const ZahtevKartice&)> kartica);

    // The printed list as the last "Štampa" prepared it.
    const PregledZaliha::Spisak& spisak() const { return spisak_; }
    // The printed list's columns: the grid's and the two values.
    QList<KolonaListe> koloneSpiska() const;
    // Opens the printed list in the result viewer once "Štampa" has set the query parts,
    // the title and the kind; given by the program when it has the viewer. Without it the
    // button stays disabled.
    using Pregled = std::function<void(const PregledZaliha::Spisak&, const QList<KolonaListe>&)>;
    static void postaviPregled(Pregled p);

    QComboBox* Combo1;
    QPushButton* Command1;
    QCheckBox* Check1;
    QPushButton* cmdRefresh;
    QGroupBox* Frame1;
    QTreeWidget* TreeView1;
    QCheckBox* Check2;
    QPushButton *cmdNovVrs, *cmdIzmenaVrs, *cmdBrisiVrs;
    QGroupBox* Frame2;
    QTableView* DataGrid1;
    QLabel* Label1;
    QCheckBox* chkFilter;
    QLineEdit* txtFilter;
    QPushButton *cmdNovi, *cmdIzmena, *cmdBrisi, *cmdPregled, *cmdStampa;

public slots:
    // Rebuilds the grid from the query parts.
    void RePop();
    void Combo1_Click();
    void cmdRefresh_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* cvor);
    void Check1_Click();
    void Check2_Click();
    void chkFilter_Click();
    void Label1_DblClick();
    void cmdNovi_Click();
    void cmdIzmena_Click();
    void cmdBrisi_Click();
    void cmdNovVrs_Click();
    void cmdIzmenaVrs_Click();
    void cmdBrisiVrs_Click();
    void cmdStampa_Click();
    // "&Kartica": the card of the current article in the chosen warehouse; the goods card
    // or the orders card as StvarniDokumenti stands. No article: the grid gets the focus.
    // No warehouse: no card.
    void cmdPregled_Click();
    // The grid's commands by key: F3, F8, F9 and Esc; shift is Shift alone.
    void DataGrid1_KeyDown(int taster, bool shift);
    void Command1_Click();
    // The hidden "Filter" of the pop-up: a text asked for, the filter on with it.
    void mnuFilterArtikala_Click();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int tekuciRed() const;
    // The chosen warehouse; with none chosen, the error of an index outside the list.
    qint64 magacin() const;
    // The chosen warehouse's stock recounted, then the grid again.
    void prebroj(const QString& procedura);
    QString nazivMagacina() const;
    void meniVrsta(const QPoint& globalno);
    void F8(bool shift);
    // Shift+F8's recount of warehouse mag and walk of the articles' prices, in blocks under
    // a progress bar; the other articles of the warehouse are recounted only. False when the
    // window was closed meanwhile.
    bool proveriCene(qint64 mag, const QList<qint64>& artikli, const QList<qint64>& ostali);
    void F9(bool shift);

    QList<PregledZaliha::Magacin> magacini_;
    QStringList zalPolja_;
    bool ukljuciPodvrste_ = false;
    bool filterUkljucen_ = false;
    QString tekstFiltera_;  // the text of the text filter now applied (FilterTekst)
    QString izabranaVrstaNaziv_;
    PregledZaliha::Spisak spisak_;
};
