#pragma once

#include "common/Prozor.h"
#include "pos/PosPodesavanja.h"
#include "pos/Racun.h"
#include "pos/SnimanjeRacuna.h"

#include <QAbstractTableModel>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

// The payment grid's rows: one per payment kind, with its id, name, amount and the fiscal
// driver's code; only the amount takes typing. A typed text that is no number, or one out of
// range, is refused (the cell keeps its amount) and reported by the signal neispravno after
// the current event is over, never while a cell editor is open.
class ModelPlacanja : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Kolona { kId = 0, kNaziv, kIznos, kSifra, kBrojKolona };

    using QAbstractTableModel::QAbstractTableModel;
    void postavi(const QList<Pos::Placanje>& redovi, const QString& kolonaSifre);
    const QList<Pos::Placanje>& redovi() const { return redovi_; }
    // An amount the window sets itself (the receipt's total, a cleared receipt).
    void postaviIznos(int red, double iznos);
    // The amounts a key in the grid worked out from what was typed there: the user's work.
    void unesiIznose(const QList<Pos::Placanje>& redovi);
    // Whether an amount stands other than the window last set it: typed into the grid, or
    // worked out from what was typed there.
    bool kucano() const;

    int rowCount(const QModelIndex& r = {}) const override;
    int columnCount(const QModelIndex& r = {}) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    QVariant headerData(int sekcija, Qt::Orientation o, int uloga = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

signals:
    void neispravno(const QString& poruka);

private:
    void unesiIznos(int red, double iznos);

    QList<Pos::Placanje> redovi_;
    QList<double> zadati_;  // each row's amount as the window last set it
    QString kolonaSifre_;
};

// "POS": one retail receipt of the output register chosen in the registers window. The
// cashier picks articles by code or name, types quantity, price and discount, adds each as
// a line, splits the payment over the payment kinds and saves the receipt, which, with file
// generation on, is also handed to the fiscal driver as a file. The window holds one receipt
// per opening: saving or leaving closes it; closing (also from outside: compaction, the end
// of the program) writes the settings file back and enables the registers window again.
//
// Hand-over: RegID (the register), read when the window loads.
class frmPos : public Prozor {
    Q_OBJECT
public:
    // A receipt with lines not yet saved, or an article, quantity, price, discount or payment
    // typed and not added or saved, is dropped only after the question.
    bool smeDaSeZatvori() override;
    explicit frmPos(QWidget* roditelj = nullptr);
    static void registruj();
    static frmPos* instanca();

    ModelPlacanja* modelPlacanja() const { return placanja_; }
    const QList<Pos::Stavka>& stavke() const { return stavke_; }
    bool comboPromena() const { return ComboPromena; }
    double zaUplatu() const { return ZaUplatu; }
    double primljenoIznos() const { return Primljeno; }
    qint64 registar() const { return registar_; }
    const Pos::PosPodesavanja& podesavanja() const { return pod_; }

    QGroupBox *Frame1, *Frame3, *Frame4;
    QTableView* DataGrid1;
    QLabel* labVrednost;
    QLabel* Label1[6];
    QComboBox *Combo1, *Combo2;
    QLineEdit *txtKol, *txtCen, *txtRab;
    QLabel* labZaliha;
    QPushButton* cmdUpis;
    QListWidget* List1;
    QPushButton *cmdBrisiStavku, *Command1;
    QComboBox *comMag, *comCen, *comPar;
    // Says, from the window's opening on, that the warehouse, price list or partner is still
    // to be chosen; hidden once all three are.
    QLabel* labPodesavanja;
    QPushButton *cmdSnimi, *cmdOdustani;
    // The file-generation controls of the settings frame: whether fiscal files are written,
    // the driver and the target folder (chosen with "...", the box is not typed into).
    QCheckBox* Check1;
    QComboBox* comDrajver;
    QLineEdit* txtFajl;
    QPushButton* cmdBrowse;

public slots:
    void Combo1_Click();
    void Combo2_Click();
    void comMag_Click();
    void comCen_Click();
    void cmdUpis_Click();
    void cmdBrisiStavku_Click();
    void Command1_Click();
    void cmdSnimi_Click();
    void cmdOdustani_Click();
    // Enter in the payment grid: the amounts added up, the rest proposed in the next row.
    void DataGrid1_KeyPress();
    void Check1_Click();
    void comDrajver_Click();
    void cmdBrowse_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Sets ComboPromena for one scope and gives it back on every way out (clear, once the
    // handler that set it first is left).
    struct Cuvar {
        explicit Cuvar(bool& z) : zastavica(z), pre(z) { zastavica = true; }
        ~Cuvar() { zastavica = pre; }
        Cuvar(const Cuvar&) = delete;
        Cuvar& operator=(const Cuvar&) = delete;
        bool& zastavica;
        const bool pre;
    };

    void izaberiArtikal(QComboBox* izabran, QComboBox* drugi);
    void prikaziZalihuICenu(int artikal);
    // The article's stock in the warehouse into the stock label.
    void prikaziZalihu(qint64 artikal, qint64 magacin);
    bool podesavanjaIzabrana() const;
    void prikaziPodesavanja();
    // The message, shown after the current event is over, then the focus into polje.
    void kasnije(const QString& poruka, QWidget* polje);
    void poruka(const QString& tekst);
    // The amount being typed in the payment grid handed to its row (false: refused, said).
    bool predajIznos();
    void osveziUkupno();
    void prikaziPrimljeno();
    void uredanRed(int red);
    // The entry at i chosen in an article combo (-1: none): shown from its start.
    void prikaziIzabrano(QComboBox* c, int i);
    // The article combo's text typed: nothing is chosen any more, the text stays.
    void otkucano(QComboBox* c);
    bool enterUKombu(QComboBox* c);
    qint64 id(const QList<Pos::Unos>& l, const QComboBox* c) const;
    // The payment grid's kinds with the current driver's codes, the amounts of the rows
    // already there kept. Throws when placanje has no code column for the driver.
    void ucitajPlacanja();
    void citajPodesavanja();
    void pisiPodesavanja();
    void pisiPozdrav();
    // The receipt's file for the fiscal driver; a failure is said, the sale stays.
    void pisiRacun(const Pos::RezultatRacuna& rez, const QList<Pos::Placanje>& placanja);

    ModelPlacanja* placanja_ = nullptr;
    bool ComboPromena = false;
    double ZaUplatu = 0, Primljeno = 0;
    QList<Pos::Unos> mag_, cen_, par_;
    Pos::Artikli art_;
    QList<Pos::Stavka> stavke_;
    qint64 registar_ = 0;
    bool snimljen_ = false;

    // The settings read at opening and written back at closing, the warehouse, price list
    // and partner as chosen then.
    Pos::PosPodesavanja pod_;
};
