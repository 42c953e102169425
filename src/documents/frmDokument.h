#pragma once

#include "common/ProzorListe.h"
#include "documents/PrijemIzbora.h"
#include "documents/RasporedDokumenta.h"
#include "documents/StavkeDokumenta.h"
#include "documents/UrednikDokumenta.h"
#include "masterdata/Pozivaoci.h"

#include <QComboBox>
#include <array>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class ModelStavki;
class ModelTroskova;

// A list that tells when it is about to drop down (the bill list of a work order is filled
// then).
class PadajucaLista : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void otvara();
};

// "Dokument": one document of a register, goods received or issued, services, a levelling or
// a work order. The header is chosen in its lists (each item keeps its row's id), the article
// rows of tmpui<ProcesID> are edited in the item grid (a row is stored when the current row
// changes, on Enter and before any bulk change), the cost lines of tmpdod<ProcesID> in the
// cost frame. Opening runs the header handlers in their order itself; a list's signal runs a
// handler only when the user chooses. Only "&Snimi" writes the stored documents. Messages
// that a grid's editing raises are shown after the cell editor has closed.
//
// Hand-over: Mod ("new"/"chg"), RegID, RegGrupa, SledeciBroj and, for a change, the document:
// the registers window's current row (PozicijaReda), or one handed with predajDokument().
class frmDokument : public ProzorListe, public PozivalacDokument, public PrijemIzbora {
    Q_OBJECT
public:
    explicit frmDokument(QWidget* roditelj = nullptr);
    static void registruj();
    static frmDokument* instanca();
    // The document the next opening in mode "chg" edits, instead of the registers window's row.
    static void predajDokument(qint64 dokumentId);

    const Urednik::StanjeDokumenta& stanje() const { return stanje_; }
    // For the save: stores the row being edited and takes the header boxes into the state
    // (numbers, dates, payment term, rate, note, a work order's quantity and closing date;
    // the lists' ids are kept as they are chosen). None when the row could not be stored or
    // a box holds no number (said in a message naming it).
    std::optional<Urednik::StanjeDokumenta> zaSnimanje();
    ModelStavki* modelStavki() const { return model1_; }
    ModelTroskova* modelTroskova() const { return model2_; }
    ListaMreza* listaStavki() const { return lista1_; }
    bool ucitava() const { return ucitavanje_; }
    // A header, lines or costs changed since the document was opened are dropped only after
    // the question.
    bool smeDaSeZatvori() override;
    // The layout the window last applied (twips), for its client area.
    const QHash<QString, Urednik::Mesto>& raspored() const { return raspored_; }

    // PozivalacDokument
    QWidget* prozor() override { return this; }
    void partnerDodat(qint64 partnerId) override;

    // PrijemIzbora
    QDate datumDokumenta() const override;
    QString vrstaCene() const override;
    void prikaziUcitano() override;

    // Controls by their names.
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    std::array<QLineEdit*, 5> Text1{};
    std::array<QLineEdit*, 6> Text2{};
    std::array<QLabel*, 10> Label3{};
    std::array<QLabel*, 5> Label1{};
    std::array<QLabel*, 4> Label2{};
    QDateEdit *DTPicker1, *DTPicker2;
    QCheckBox* chkZatvoren;  // a work order's closing date is set
    QComboBox *cbValuta, *cbTipPDV, *ComboPar, *ComboCen, *ComboParTro;
    PadajucaLista* ComboMag;
    // A work order shows its product in the currency's place and its bill in the
    // warehouse's.
    QComboBox* proizvodCombo() const { return cbValuta; }
    PadajucaLista* sastavnicaCombo() const { return ComboMag; }
    QCheckBox *chkDevCene, *Check1, *Check2, *chkFilter;
    QPushButton *cmdNoviPartner, *cmdVezivanje, *cmdPovezaniDok, *cmdUVOZ, *cmdUpisiTrosak, *cmdBridiTros, *cmdSnimi,
        *cmdOdustani;
    QLineEdit* txtFilter;
    QLabel *Label4, *Label11, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label12;
    QTableView *DataGrid1, *DataGrid2;
    QPlainTextEdit* txtNap;

public slots:
    // Stores the row being edited and rebinds both grids to their queries as they stand.
    void OsveziArtikliGrid();
    // Stores the item row being edited (an open cell editor's value first), as before any
    // change of tmpui from outside the window (the registers window calls it before a pick
    // adds another document's lines); false when it could not be stored (said in its box).
    bool sacuvajTekuciRed() override;

    void ComboMag_Click();
    void ComboMag_DropDown();
    void ComboCen_Click();
    // The currency's rate on the document's date into the rate box; the user's pick (izbor)
    // also says when the currency has no rate then.
    void cbValuta_Click(bool izbor = false);
    void chkDevCene_Click();
    void cbTipPDV_Click();
    void ComboPar_Click();
    void DTPicker1_Change();
    void Text1_Change(int indeks);
    void Text1_LostFocus(int indeks);
    void Check1_Click();
    void chkFilter_Click();
    void cmdUpisiTrosak_Click();
    void cmdBridiTros_Click();
    // A cost box left: its text checked, and the price or the rate left works out the VAT
    // amount and base from the boxes; false when the text was refused (said in its box).
    bool Text2_LostFocus(int indeks);
    void cmdUVOZ_Click();
    void cmdNoviPartner_Click();
    void cmdOdustani_Click();
    // "&Snimi": the document (or work order) saved in one write, then the editor closes and
    // the registers window lists it; a refusal or a failed write leaves the editor as typed.
    void cmdSnimi_Click();
    // "Pregled vezanih" and "Poveži dokument" of a goods receipt.
    void cmdPovezaniDok_Click();
    void cmdVezivanje_Click();
    // The item grid's keys: arrows, F3, F5 (the card), Enter (store the row), Shift+Enter in
    // the price columns; true when the key was used.
    bool DataGrid1_KeyDown(int taster, Qt::KeyboardModifiers mod);
    // Shift+Enter's question and price change, run after the key event.
    void cenaIzDruge(int kolona);
    // F5: the card of the current article in the document's warehouse (tmpart).
    void kartica();
    // Applies the work order's bill to the quantity box.
    void primeniSastavnicu();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    void pripremiMeni(QMenu* meni) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The boxes typed into (any entry box: the header's, the cost line's), the lines and the
    // costs of the working tables.
    QByteArray uneto() const;
    QByteArray otvoreno_;  // uneto() as the document was opened
    void napraviKontrole();
    bool otvori(Procedura& p);
    // The steps of an opening, in their order. The mode and the document (or register),
    // its profile and stored header; false when it is gone (said in a box).
    bool procitajDokument(Procedura& p);
    // Frames, captions and boxes by the kind.
    void prikaziVrstu();
    // A work order's material warehouse; false when its register has no material issue.
    bool procitajMagacinMaterijala(Procedura& p);
    // Numbers, dates, term, note and the import values as stored, or a new one's proposals.
    void prikaziZaglavlje();
    // Warehouses, price lists, VAT types, and currencies (a work order: products); the
    // foreign currency's newest rate.
    bool napuniListe(Procedura& p, double& najnoviji);
    static void napuni(QComboBox* c, const QList<Urednik::Stavka>& l);
    // A work order's product and, stored, its bill (neither can then be chosen anew).
    bool postaviProizvodISastavnicu(Procedura& p);
    // The stored currency, else the foreign currency, with its rate.
    void postaviValutu();
    // The document's rate, shown in its box from its first digit.
    void postaviKurs(double kurs);
    // A work order: the material warehouse's articles, a stored order's material and costs.
    bool otvoriRadniNalog(Procedura& p, double najnoviji);
    // A new document: the newest rate, the register's warehouse, VAT type and note.
    void predloziZaglavljeNovog(double najnoviji);
    // A stored document: its warehouse, currency, VAT type and stored rate.
    bool procitajZaglavljeSacuvanog(Procedura& p);
    // Goods and levelling: the stored lines into the item table, the used articles listed.
    bool ucitajSacuvaneStavke(Procedura& p);
    // Services: the stored service lines into the cost table.
    bool ucitajSacuvaneUsluge(Procedura& p);
    void listajArtikleUsluga(Procedura& p);
    // No warehouse chosen yet: the default one, else the first; the item grid follows it.
    void izaberiMagacinBezIzbora(Procedura& p);
    // Says once what the stored document names and is gone since it was written.
    void reciNedostajalo();
    void primeniRaspored();
    // Stores the row being edited before anything that reads or rewrites tmpui.
    bool sacuvajRed(Procedura& p);
    // Rebinds the item grid with its select, where (used rows), filter and order.
    void osveziStavke();
    void osveziTroskove();
    void postaviUpitStavki(qint64 magacin);
    void popuniPartnere(qint64 izabrati);
    void poruka(const QString& tekst);
    qint64 izabraniId(QComboBox* c) const;
    static void izaberiId(QComboBox* c, qint64 id);
    qint64 magacinStavki() const;
    bool radniNalog() const { return stanje_.profil.radniNalog(); }
    void zapamtiGreskuBroja(const QString& polje);
    // Text2_LostFocus without its box: greska says why the text was refused (false).
    bool proveriTrosak(int indeks, QString& greska);

    Urednik::StanjeDokumenta stanje_;
    bool ucitavanje_ = false;
    QList<Urednik::MagacinStavka> magacini_;
    QList<Urednik::PartnerStavka> partneri_;
    ModelStavki* model1_;
    ListaMreza* lista1_;
    ModelTroskova* model2_;
    ListaMreza* lista2_;
    DeoUpita stavSelect_;
    QHash<QString, Urednik::Mesto> raspored_;
    bool rabatNeispravan_ = false;
    bool meniTroskova_ = false;  // the pop-up was opened from the cost grid
    // The cost boxes (a bit per box) left with a refused text whose message is queued.
    unsigned napusteniTroskovi_ = 0;
};
