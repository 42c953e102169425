#pragma once

#include "common/ProzorListe.h"
#include "documents/ModelStavki.h"
#include "finance/Izvodi.h"

#include <QDate>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

// The statement's item grid over tmpkar<ProcesID>: the description and the two amounts
// take typing, each cell written to its item at once (a description whole, however long);
// the rate shows all its digits with the decimal comma.
class ModelIzvoda : public ModelUnosa {
    Q_OBJECT
public:
    using ModelUnosa::ModelUnosa;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;
};

// "Izvod": one bank statement of a register of the family "fin". The header holds the
// number, the date and the rate; the entry line composes an item for a partner (with
// "Dokument" ticked, picked from the partner's card entries, whose amounts it mirrors) and
// "Upiši stavku" adds it; the grid lists the items, its description and amounts typed
// into in place, and a click on a row copies it into the entry line. Only "&Snimi" writes
// the statement; "&Izlaz" and Esc close without writing.
//
// Hand-over: Mod ("new"/"chg"), RegID, SledeciBroj and, for a change, the registers
// window's current row (PozicijaReda), whose first field is the statement's id.
class frmIzvodDok : public ProzorListe {
    Q_OBJECT
public:
    explicit frmIzvodDok(QWidget* roditelj = nullptr);
    static void registruj();
    static frmIzvodDok* instanca();

    ModelIzvoda* modelStavki() const { return model_; }
    // An entry typed and not added, a number, date or items changed since the statement was
    // opened are dropped only after the question.
    bool smeDaSeZatvori() override;
    const QList<Izvodi::Partner>& partneri() const { return partneri_; }

    QLabel* Label1;
    QLineEdit* Text1[3] = {};  // 0 the number, 2 the rate
    QDateEdit* DTPicker1;
    QComboBox *Combo1, *Combo2;
    QCheckBox* Check1;
    QLineEdit* Text3[2] = {};  // debit, credit
    QLineEdit* txtNapomena;
    QPushButton *cmdSnimiStavku, *cmdBrisiStavku;
    QTableView* DataGrid1;
    QPushButton *cmdSnimi, *cmdOdustani;

public slots:
    void cmdSnimiStavku_Click();
    void cmdBrisiStavku_Click();
    void Combo1_Click();
    void Combo2_Click();
    void DataGrid1_RowColChange();
    void cmdSnimi_Click();
    void cmdOdustani_Click();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void primeniRaspored();
    // The grid again from the working table, the row-copy held off meanwhile.
    void osveziStavke();
    void ocistiUnos();
    qint64 izabraniPartner() const;
    void poruka(const QString& tekst);
    // The header's boxes typed into (the number, the date, the rate, any other box outside
    // the entry line) and the working table's items.
    QByteArray uneto() const;
    // The entry line's boxes: what they hold is asked about as an item not added.
    QList<const QWidget*> poljaStavke() const;
    // The entry line holds what was typed or picked since it was last added, emptied or
    // copied from the grid.
    bool stavkaKucana() const;

    ModelIzvoda* model_ = nullptr;
    QByteArray otvoreno_;  // uneto() as the statement was opened
    ListaMreza* lista_ = nullptr;
    QList<Izvodi::Partner> partneri_;
    QList<Izvodi::Dokument> dokumenti_;
    int izabranDokument_ = -1;  // the line of the description list picked, -1 when typed
    // The entry line holds what the user typed or picked since it was last added, cleared or
    // copied from the grid: leaving the editor asks before it is dropped.
    bool unosKucan_ = false;
    bool osvezavanje_ = false;
    bool listaOtvara_ = false;  // the description list is to open once the focus has settled
    QString mod_;
    qint64 registar_ = 0;
    qint64 izvod_ = 0;
    QString verzija_;
    QSet<qint64> bezPartnera_;  // the partners the items named that were missing at the opening
    std::optional<QString> predlozeniBroj_;
};
