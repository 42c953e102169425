#pragma once

#include "common/ProzorListe.h"
#include "documents/ModelStavki.h"
#include "finance/NaloziGK.h"

#include <QHash>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

// The line grid over tmpgknal<ProcesID>: only the line's own text, amounts, rate and note
// take typing, each written to its line at once; the ids and what the joined tables show
// (account code, partner name, currency code) are read-only. A text that is no number is
// refused after the cell editor has closed.
class ModelNaloga : public ModelUnosa {
    Q_OBJECT
public:
    using ModelUnosa::ModelUnosa;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

signals:
    // A line's cell was written: the totals follow.
    void upisano();
};

// "Nalog za knjiženje": one posting order of a register of family "G". The header holds
// the number, date, note and the opening-balance flag; the entry line composes a line
// (account, partner, text, amounts, currency with its rate on the order's date, foreign
// amounts, note) that "Upiši stavku" adds; the grid shows and edits the lines, which live
// in the working table until "&Snimi" writes the order. "&Izlaz" writes nothing; a line typed
// into the entry line and not added is dropped only when the user says so.
//
// Hand-over: Mod ("new" or anything else for a change), RegID, SledeciBroj, and for a
// change the registers window's current row (PozicijaReda), whose first field is the id.
class frmNalogDok : public ProzorListe {
    Q_OBJECT
public:
    explicit frmNalogDok(QWidget* roditelj = nullptr);
    static void registruj();
    static frmNalogDok* instanca();

    ModelNaloga* modelStavki() const { return model_; }
    // A header or lines changed since the order was opened, or a line typed and not added, are
    // dropped only after the question.
    bool smeDaSeZatvori() override;
    const NaloziGK::Liste& liste() const { return liste_; }

    QLineEdit* Text1[2];
    QDateEdit* DTPicker1;
    QCheckBox *chkPS, *chkKonto, *chkPartner, *chkOpis, *chkNap;
    QComboBox *cbKonto, *Combo1, *cbValuta;
    QLabel* labKontoOpis;
    QLineEdit* Text4;
    QLineEdit* Text3[8];
    QLineEdit *txtKurs, *txtNapomena;
    QPushButton *cmdSnimiStavku, *cmdBrisiStavku;
    QTableView* DataGrid1;
    QGroupBox* Frame1;
    QPushButton *cmdSnimi, *cmdOdustani;

public slots:
    void cbKonto_Click();
    void cbValuta_Click();
    void cmdSnimiStavku_Click();
    void cmdBrisiStavku_Click();
    void cmdSnimi_Click();
    void cmdOdustani_Click();
    void DataGrid1_AfterUpdate();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void primeniRaspored();
    void ukupno();
    void osveziMrezu();
    // A combo counts as chosen only when it shows one of its entries.
    static int izabrano(const QComboBox* c);
    // Enter moved on from a field: the next field, or the combo chooses an entry.
    bool enter(QObject* o);
    // The user chose a currency, whichever way: one without a rate on the order's date says
    // so, once; its rate box stays empty for the line's own rate.
    void valutaIzabrana();
    // The foreign boxes take the amounts at the rate: both when one is entered; only those the
    // user has not typed into as an amount or the rate is typed or a currency chosen, and when
    // a line is written, so that they show what the line stores.
    void izracunajDevizne(bool samoNekucane = false);
    // What the user typed or chose changed an amount or the rate: the foreign boxes follow.
    void devizniPrate();
    void poruka(const QString& tekst);
    // The header's boxes typed into (any box outside the entry line) and the working table's
    // lines.
    QByteArray uneto() const;
    // The entry line's boxes: what they hold is asked about as a line not added.
    QList<const QWidget*> poljaStavke() const;
    // The entry line holds what was typed or chosen since it was last added or copied from
    // the grid.
    bool stavkaKucana() const;

    ModelNaloga* model_ = nullptr;
    ListaMreza* lista_ = nullptr;
    NaloziGK::Liste liste_;
    QHash<qint64, int> pozKonta_, pozPartnera_, pozValuta_;
    bool upisUToku_ = false;
    bool bezKursa_ = false;  // the currency in the box has no rate on the order's date
    // The entry line holds what the user typed or chose since it was last added or copied from
    // the grid: leaving the editor asks before it is dropped.
    bool unosKucan_ = false;
    // The foreign debit and credit boxes hold what the user typed into them since the entry
    // line was last added or copied from the grid: the line written keeps them; otherwise it
    // takes its amounts at its rate.
    bool deviznoKucano_[2] = {false, false};
    // A stored line copied into the entry line: its debit, credit and rate as copied. While
    // they stand as copied, its foreign amounts are added as shown, whatever the rate makes
    // of the amounts.
    std::optional<std::array<QString, 3>> kopija_;
    std::array<QString, 3> iznosiIKurs() const;
    QString mod_;
    qint64 registar_ = 0;
    qint64 nalog_ = 0;
    NaloziGK::Nedostajuci nedostajuci_;  // what the lines named that was missing at the opening
    qint64 verzija_ = 0;
    std::optional<QString> predlozeniBroj_;
    QByteArray otvoreno_;  // uneto() as the order was opened
};
