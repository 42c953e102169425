#pragma once

#include "common/ProzorListe.h"
#include "masterdata/Pozivaoci.h"

#include <QDate>
#include <QTableView>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class Preuzimac;

// The working list as the rate grid shows it: the rates (columns 7 to 9) with four decimals
// and a decimal comma, editable; everything else read-only (the unit count too: the grid
// never writes a currency).
class KurseviModel : public ListaModel {
    Q_OBJECT
public:
    using ListaModel::ListaModel;
    static constexpr int kKolicina = 6, kKupovni = 7, kSrednji = 8, kProdajni = 9;

    // Writes a typed text into a rate cell; false leaves the row as it was.
    std::function<bool(int red, int kolona, const QString& tekst)> upis;
    void postavi(int red, int kolona, const QVariant& v) { postaviVrednost(red, kolona, v); }

    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;
};

// "Kursna lista": the working list of the process (one row per currency with the rates
// of its newest list) in a grid, the date whose list the save writes, the saved dates, the
// national bank's list import and the currency buttons.
class frmKursnalista : public ProzorListe, public PozivalacKursnaLista {
    Q_OBJECT
public:
    explicit frmKursnalista(QWidget* roditelj = nullptr);
    ~frmKursnalista() override;
    static void registruj();

    QDate izabraniDatum() const { return datum_; }
    KurseviModel* model() const { return model_; }
    // Whether a list is being fetched (the window is disabled meanwhile).
    bool uvozUToku() const;
    // Rates typed (or fetched) and not saved are dropped only after the question.
    bool smeDaSeZatvori() override;

    QTableView* DataGrid1;
    QDateEdit* DTPicker1;
    QComboBox* Combo1;
    QLabel *Label1, *Label2;
    QPushButton *cmdNova, *cmdBrisi, *cmdIzmeni, *cmdSnimi, *cmdIzlaz, *cmdNBS;

    // PozivalacKursnaLista
    QWidget* prozor() override { return this; }
    void osveziListu() override;
    void otvoriPonovo() override;

public slots:
    void DTPicker1_Change();
    void Combo1_Click(int indeks);
    void cmdSnimi_Click();
    void cmdIzlaz_Click();
    void cmdNova_Click();
    void cmdIzmeni_Click();
    void cmdBrisi_Click();
    void cmdNBS_Click();
    void PostojeciKurs();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool upisiCeliju(int red, int kolona, const QString& tekst);
    void requery(Procedura& p);
    // Widens every rate column that is narrower than its widest cell needs: a number is never
    // cut (a stored layout or a hand may have left a column narrower than the rates now shown).
    void prosiriKurseve();
    void pratiTekuciRed();
    void uvozStigao(const QString& adresa, const QByteArray& telo, const QString& greska);
    // The working list's rates, in its order.
    QByteArray uneto() const;
    // Asked before the window is built anew (a currency added or deleted): typed rates go only
    // after the question, asked once for the rates as they are (a Yes at the button holds for
    // the rebuild it leads to). False also when the window went while the question was open.
    bool smeIspocetka();

    KurseviModel* model_;
    QDate datum_;
    QByteArray otvoreno_;  // the working list's rates when last in step with the saved lists
    std::optional<QByteArray> odbaceno_;  // the typed rates the user let go for a rebuild
    Preuzimac* preuzimac_ = nullptr;
};
