#pragma once

#include <functional>

#include "common/ProzorListe.h"

#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The rows of the price grid: the article's id, code, name and kind, then one price per
// editable list. The article's own id comes last in the query and is kept in the model,
// never shown; a price cell is edited through the window, which writes it by that id and
// by the list's id.
class CeneModel : public ListaModel {
    Q_OBJECT
public:
    using ListaModel::ListaModel;
    static constexpr int kPrvaCena = 4;

    // The list id of each price column, in column order (from kPrvaCena on).
    QVector<qint64> cenovnici;
    // Writes a typed text into a price cell; false leaves the cell as it was.
    std::function<bool(int red, int kolona, const QString& tekst)> upis;

    qint64 artikal(int red) const;
    void postavi(int red, int kolona, const QVariant& v) { postaviVrednost(red, kolona, v); }

    int columnCount(const QModelIndex& roditelj = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;
};

// "Cene": every article in a row, every editable price list in a column. A price typed into
// a cell (a digit, a comma or a point starts the edit) is written when the edit ends and
// logged; headings of the first four columns sort (the order is shared with the stock
// window: ZalOrder, ZalSmer), characters typed on them search, the filter narrows the rows
// by code, name or kind, "Export u Excel" writes the rows as shown into a workbook and
// "&Cenovnici" opens the price-list register over the disabled grid.
class frmCene : public ProzorListe {
    Q_OBJECT
public:
    explicit frmCene(QWidget* roditelj = nullptr);
    static void registruj();

    struct Cenovnik {
        qint64 id;
        QString alias;
    };
    // The editable lists in ascending id.
    static QVector<Cenovnik> cenovnici();
    // The grid's select (without filter and order) over these lists, their aliases and
    // the article captions as quoted names; the article's id is its last field.
    static QString gridSelect(const QVector<Cenovnik>& liste);
    // The order the grid starts with: ZalOrder when it names one of the four sortable
    // fields, otherwise by code ascending.
    static void pocetniRedosled(DeoUpita& order, DeoUpita& smer);

    enum class Upis { Upisano, Neispravno, Promenjena, Obrisano };
    // Writes a price by the article's and the list's ids. staraCena is the value the grid
    // showed (null when the article had no price row): when the stored value differs, nothing
    // is written and tekuca receives it. The log line follows a successful write.
    static Upis upisiCenu(qint64 artikal, qint64 cenovnik, const QVariant& staraCena, double nova,
                          const QString& sifra, const QString& naziv, QVariant* tekuca = nullptr);

    CeneModel* model() const { return model_; }
    // Printing the grid as the comparative price list belongs to the report engine, which
    // registers it; without it the print button stays disabled.
    static void postaviStampu(std::function<void(frmCene*)> stampa);

    QTableView* DataGrid1;
    QPushButton *cmdCenovnici, *cmdStampa, *cmdIzlaz, *cmdExportExcel;
    QLabel* Label1;
    QCheckBox* chkFilter;
    QLineEdit* txtFilter;

    // The price-list register closed: the grid takes the lists as they are now, is enabled
    // again (also after a failed step) and gets the focus.
    void osveziPosleCenovnika();
    // The stored layout, with every price column wide enough for its whole heading.
    void ucitajRaspored() override;

public slots:
    void RePopCene();
    void cmdCenovnici_Click();
    void cmdExportExcel_Click();
    void cmdStampa_Click();
    void cmdIzlaz_Click();
    void chkFilter_Click();
    void DataGrid1_HeadClick(int kolona);

protected:
    bool Ucitavanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void postaviUpit(const DeoUpita& order, const DeoUpita& smer);
    bool upisiCeliju(int red, int kolona, const QString& tekst);
    // Enter: the next row, or the last one when the grid stands on it.
    void sledeciRed();

    ListaMreza* lista_;
    CeneModel* model_;
};
