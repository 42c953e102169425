#pragma once

#include "common/ProzorListe.h"
#include "tools/Konzola.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// "SQL komande": the SQL console. The statement typed at the top runs on the console's own
// connection; the rows of a statement that returns rows fill the grid (read as the grid
// scrolls), a text filter narrows them, a double click exports them to Excel from the
// current row on, and every run is appended to SQLLog.txt. The rows of a single-table
// statement that returns its table's key are changed, added and deleted through the grid.
class SQL_query : public ProzorListe {
    Q_OBJECT
public:
    explicit SQL_query(QWidget* roditelj = nullptr);
    ~SQL_query() override;
    static void registruj();

    QPlainTextEdit* Text1;
    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QPushButton* Command1;
    QTableView* grdDataGrid;
    QLabel* datPrimaryRS;
    QWidget* picButtons;
    QPushButton *cmdAdd, *cmdUpdate, *cmdDelete, *cmdRefresh, *cmdClose;

    Konzola::Rezultat* rezultat() const { return model_; }
    // The statement the grid shows (the filtered one while the filter is on).
    const DeoUpita& izvor() const { return izvor_; }
    Konzola::Veza* veza() const { return veza_.get(); }

    // The refusal of the editing buttons for a result that is not one table's rows.
    static QString porukaNijeIzmenljiv();

    // Before the result is let go (a new statement, a refresh, the filter on or off, the
    // window's close, the database's compaction): with typed changes not yet written, asks
    // whether to drop them. True when the result may go.
    bool odbaciIzmene();

public slots:
    void Command1_Click();
    void chkFilter_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void grdDataGrid_DblClick();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    QTableView* mrezaRasporeda() const override { return nullptr; }
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool smeDaSeZatvori() override;

private:
    // Runs the grid's statement; false when the user chose to stop at the error box.
    bool pokreni(Procedura& p, const DeoUpita& naredba);
    // Gives each column the width of its heading or its widest value among the rows read.
    void prilagodiKolone();
    void osveziPoziciju();
    void zatvoriUredjivac();
    bool proveriIzmenljiv();

    std::unique_ptr<Konzola::Veza> veza_;
    Konzola::Rezultat* model_;
    DeoUpita izvor_;     // the record source: what the grid shows
    DeoUpita sacuvana_;  // the statement saved when the filter was turned on
    bool filterUkljucen_ = false;
};
