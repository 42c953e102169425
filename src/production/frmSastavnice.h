#pragma once

#include "common/ProzorListe.h"
#include "documents/ModelStavki.h"
#include "masterdata/Pozivaoci.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The material lines in edit mode over tmpSasArt<ProcesID>: only KOL takes typing, and a
// quantity typed is written to its row at once. In view mode nothing is editable.
class ModelMaterijala : public ModelUnosa {
    Q_OBJECT
public:
    using ModelUnosa::ModelUnosa;
    void postaviUredjivanje(bool da) { uredjivanje_ = da; }
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

private:
    bool uredjivanje_ = false;
};

// "Sastavnice": the bills of materials. The left half lists the bills; the right half shows
// the current bill's stored material and cost lines. "&Uredi" copies them into the
// process's working tables and makes them editable (quantities in the material grid,
// cost lines through the boxes and buttons under it); "&Snimi" writes them back in one
// write, "&Izlaz" leaves without writing. The headers are kept by the record editor,
// which calls back through PozivalacSastavnice; "Štam&pa" prints the bill priced in the
// warehouse chosen above the list.
class frmSastavnice : public ProzorListe, public PozivalacSastavnice {
    Q_OBJECT
public:
    // A bill being edited with changes not saved is dropped only after the question.
    bool smeDaSeZatvori() override;
    explicit frmSastavnice(QWidget* roditelj = nullptr);
    static void registruj();
    static frmSastavnice* instanca();
    // How a bill is printed: its id, the kind "sastavnica" and the warehouse id.
    using Stampa = std::function<void(qint64 id, const QString& vrsta, qint64 magacin)>;
    static void postaviStampu(Stampa s);

    // PozivalacSastavnice
    QWidget* prozor() override { return this; }
    qint64 tekucaSastavnica() override;
    void osveziIIzaberi(qint64 sastavnicaId) override;

    bool uredjivanje() const { return uredjivanje_; }
    ListaMreza* listaSastavnica() const { return lista1_; }
    ListaMreza* listaMaterijala() const { return lista2_; }
    ListaMreza* listaTroskova() const { return lista3_; }
    // The warehouse ids by position in cbMag.
    const QList<qint64>& magacini() const { return magacini_; }

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QLabel* Label1;
    QComboBox* cbMag;
    QTableView *DataGrid1, *DataGrid2, *DataGrid3;
    QPushButton *cmdNov, *cmdBrisi, *cmdIzmena, *cmdUredi, *cmdStampa;
    QCheckBox* chkArtKol;
    QLineEdit* txtArtFilter;
    QCheckBox* chkArtFilter;
    QLabel *labTroOpis, *labTroKol, *labTroCena;
    QLineEdit *txtTroOpis, *txtTroKol, *txtTroCen;
    QPushButton *cmdUpisiTrosak, *cmdBrisiTros;
    QLabel* labSearchArtTro;
    QPushButton *cmdSnimi, *cmdOdustani;

public slots:
    void cmdNov_Click();
    void cmdIzmena_Click();
    void cmdBrisi_Click();
    void cmdUredi_Click();
    void cmdStampa_Click();
    void cmdSnimi_Click();
    void cmdOdustani_Click();
    void cmdUpisiTrosak_Click();
    void cmdBrisiTros_Click();
    void chkFilter_Click();
    void chkArtFilter_Click();
    void chkArtKol_Click();

protected:
    // The window keeps no layout file: its columns are fitted at every binding.
    QTableView* mrezaRasporeda() const override { return nullptr; }
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void primeniRaspored();
    // The controls of the mode: the list's frame in view mode, the lines' in edit mode.
    void prikaziMod();
    // The stored lines of the list's current bill (view mode only).
    void prikaziTekucu();
    void vezi(ListaMreza* l, const QList<KolonaListe>& kolone, const UpitListe& upit, const QString& kljuc);
    void prilagodi(ListaMreza* l);
    void zavrsiUredjivanje();
    // What the edit mode holds: the boxes typed into and the working tables' lines.
    QByteArray uneto() const;
    void kopirajTrosak();
    void poruka(const QString& tekst);
    qint64 tekuciMagacin() const;

    ListaMreza *lista1_ = nullptr, *lista2_ = nullptr, *lista3_ = nullptr;
    ModelMaterijala* model2_ = nullptr;
    QList<qint64> magacini_;
    bool uredjivanje_ = false;
    qint64 urediId_ = 0;
    QByteArray otvoreno_;  // what the edit mode held when "&Uredi" copied the bill
    qint64 urediVerzija_ = 0;  // the version of the bill's lines "&Uredi" copied
};
