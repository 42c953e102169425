#pragma once

#include "common/PredajaIzvestaja.h"
#include "common/ProzorListe.h"
#include "reports/Pregledac.h"

#include <QVector>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Kartica": the result viewer, the one window in which the reports show their rows. A
// report builder sets the query parts (KarSelect, KarWhere, KarOrder, KarSmer), the kind
// (Vrsta), the kinds of its columns and its print header (Izvestaji::Predaja), unloads the
// viewer, sets Naslov, loads the viewer and writes its totals under the columns.
//
// Column widths are kept in twips (14: a hidden id column; under 15 the fitting leaves a
// column alone, up to 30 a column is not offered for grouping, under 20 it is not printed
// and not exported); pixels only at the grid.
class frmKartica : public ProzorListe, public Izvestaji::PrikazZbirova {
    Q_OBJECT
public:
    explicit frmKartica(QWidget* roditelj = nullptr);
    static void registruj();
    // The viewer, loaded when it is not (its load runs with the hand-over as it stands).
    static frmKartica* ucitaj();
    // PrikazZbirova
    void postaviZbirove(const QList<QPair<int, double>>& zbirovi, const QList<int>& podebljani) override;
    // The sums of those columns as the totals statement would give them, taken from the one
    // read of the rows the load made; empty when that read did not give them (it did not reach
    // the end, or a column held a text).
    std::optional<QList<QPair<int, double>>> zbiroviCitanja(const QList<int>& kolone) const;
    // A total's caption of the report's own (a balance with its name); its column grows to
    // hold it whole.
    void postaviNatpis(int i, const QString& tekst);

    static constexpr int kNatpisa = 20;

    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QLabel* Label2;
    QComboBox* cbGroup;
    QPushButton* cmdFont;
    QTableView* DataGrid1;
    QLabel* Label1[kNatpisa];
    QPushButton *cmdStampa, *cmdExportExcel, *cmdIzlaz;

    const QString& vrsta() const { return vrsta_; }
    bool filterAktivan() const { return FilterAktivan; }
    ListaModel* model() const;
    // A column's width in twips, and setting it (the grid gets it in pixels).
    double sirina(int kolona) const;
    void postaviSirinu(int kolona, double twips);
    // A totals label's left edge and width in twips.
    double natpisLevo(int i) const { return natpisLevo_[i]; }
    double natpisSirina(int i) const { return natpisSirina_[i]; }

    // What the printout takes of the viewer: its columns and every row of its current
    // query (fetched to the end), the totals row, the font and the handed-over header.
    Izvestaji::StampaPregleda stampa() const;
    // The workbook of the visible columns (wider than 20 twips) and every row of the current
    // query; a memo column's heading is its field name's first three characters.
    QString izveziExcel() const;

public slots:
    void Form_DblClick();
    void chkFilter_Click();
    void cmdStampa_Click();
    void cmdExportExcel_Click();
    void cmdFont_Click();
    void cmdIzlaz_Click();
    void DataGrid1_ColResize();
    void DataGrid1_DblClick();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    QTableView* mrezaRasporeda() const override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void podebljaj(const QList<int>& natpisi);
    // Widens every shown number column that is narrower than its widest value or its total
    // in the fonts in use, and its total's label with it; never narrows one.
    void prosiriBrojeve();
    // The books' text columns (the partner with its address) narrowed, the widest first, to
    // what the grid leaves beside the other columns, so that the amounts stay in sight;
    // none below its heading, its total or a width that shows a word or two.
    void suziTekstove();
    // The totals labels under the columns as the kind places them.
    void postaviNatpise();
    void rasporediNatpise(bool zadnji);
    // The filter, grouping and font controls along the top, none over another.
    void rasporediVrh();
    void sinhronizujSirine();
    void sakrijKolone();
    UpitListe kakoJeDat() const;
    void napisFonta();
    // The layout file, read and written only where the viewer means it to be.
    template <typename F>
    void saRasporedom(F f);

    QString vrsta_;
    bool FilterAktivan = false;
    UpitListe KarOsnovni;
    Izvestaji::ZaglavljeStampe zaglavlje_;
    QVector<double> sirine_;
    double natpisLevo_[kNatpisa] = {};
    double natpisSirina_[kNatpisa] = {};
    bool raspored_ = false;
    // What the model's last run read of every row: the fitting and the number columns' width.
    Lista::Krajnosti krajnosti_;
    ListaMreza* mreza_ = nullptr;
};
