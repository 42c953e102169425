#pragma once

#include "common/ProzorListe.h"
#include "documents/PrijemIzbora.h"
#include "documents/ModelStavki.h"
#include "documents/Snimanje.h"
#include "transfers/UrednikPrenosa.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

// The transfer grid's rows over tmpui<ProcesID>: only PRENOS and ALT_PRENOS take typing;
// a quantity typed in either unit is written to its row at once, the other computed from
// the article's stored units per alternative unit.
//
// The model also holds the transfer's lines as the grid shows them, the one source of them:
// read from the working table when the grid reads it afresh (procitajLinije(), from the
// window's one refresh), and changed by each quantity typed. The save is handed these and the
// close question reads them, so neither depends on the working table still holding what the
// grid shows (a connection opened again under the editor empties it).
class ModelPrenosa : public ModelUnosa {
    Q_OBJECT
public:
    using ModelUnosa::ModelUnosa;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

    // The lines from the working table's rows with a quantity (with the grid read afresh).
    void procitajLinije();
    // The lines with a quantity, in the order of their rows.
    QList<Snimanje::Linija> linije() const { return linije_.values(); }
    // The lines as one value (article and quantity of each, in order), for the close question.
    QByteArray otisakLinija() const;

private:
    QMap<qint64, Snimanje::Linija> linije_;  // by the row's t_id
};

// "Interni prenos": one transfer of a register of family "P". The header chooses the
// partner, the source and target warehouses and each side's selling price list (a
// warehouse's choice brings its own selling list); the grid lists every article of tmpui
// with both warehouses' stock, and the quantities to move are typed into it. Only "&Snimi"
// writes the stored documents; "&Izlaz" and closing write nothing.
//
// Hand-over: Mod ("new"/"chg"), RegID, SledeciBroj and, for a change, the document: the
// registers window's current row (PozicijaReda), or one handed with predajDokument().
// The grid's pop-up is the item menu of the editors; its "Dodaj stavke sa drugog
// dokumenta" hides the window while the registers window picks the document.
class frmDokumentPrenos : public ProzorListe, public PrijemIzbora {
    Q_OBJECT
public:
    explicit frmDokumentPrenos(QWidget* roditelj = nullptr);
    static void registruj();
    static frmDokumentPrenos* instanca();
    static void predajDokument(qint64 dokumentId);

    ModelPrenosa* modelStavki() const { return model_; }
    // A header or quantities changed since the transfer was opened are dropped only after
    // the question.
    bool smeDaSeZatvori() override;

    // PrijemIzbora: the quantity being typed is handed over before a pick or a bulk change;
    // after a pick the used articles are listed.
    bool sacuvajTekuciRed() override;
    QDate datumDokumenta() const override;
    QString vrstaCene() const override { return {}; }
    void prikaziUcitano() override;
    const Prenos::Liste& liste() const { return liste_; }

    QGroupBox *Frame1, *Frame3;
    QLineEdit* Text1[2];
    QDateEdit *DTPicker1, *DTPicker2;
    QComboBox *cbPar, *cbMag1, *cbCen1, *cbMag2, *cbCen2;
    QCheckBox* Check1;
    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QTableView* DataGrid1;
    QLineEdit* txtNap;
    QPushButton *cmdSnimi, *cmdOdustani;
    QLabel* Label11;  // the type-ahead text, under the grid's right end

public slots:
    void cbMag1_Click();
    void cbMag2_Click();
    void cbCen1_Click();
    void cbCen2_Click();
    void Check1_Click();
    void chkFilter_Click();
    void cmdSnimi_Click();
    void cmdOdustani_Click();
    // F5 in the grid: the article card of the current row in the source warehouse.
    void kartica();
    // After a change of every quantity in the working table (the sign change): the grid
    // and the transfer's lines read afresh.
    void kolicinePromenjene();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void pripremiMeni(QMenu* meni) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The grid again for the chosen warehouses and lists: purchase prices, query, rows.
    void PromenjeniUslovi();
    // The grid's rows read afresh from the working table, the transfer's lines with them.
    void osveziMrezu(Procedura& p);
    // The controls placed for the client area's size (RasporedPrenosa).
    void primeniRaspored();
    void izaberiCenovnik(QComboBox* mag, QComboBox* cen);
    qint64 id(const QList<Prenos::Stavka>& l, const QComboBox* c) const;
    void poruka(const QString& tekst);
    // The boxes typed into and the transfer's lines.
    QByteArray uneto() const;

    ModelPrenosa* model_ = nullptr;
    QByteArray otvoreno_;  // uneto() as the transfer was opened
    ListaMreza* lista_ = nullptr;
    Prenos::Liste liste_;
    bool ucitavanje_ = false;
    QString mod_;
    qint64 registar_ = 0;
    qint64 dokument_ = 0;
    qint64 verzija_ = 0;
    std::optional<QString> predlozeniBroj_;
    // What the stored transfer names that was gone when it opened: in the lists as missing.
    Snimanje::Nedostajalo nedostajalo_;
    // A warehouse of a list for the grid: 0 for one that is gone (no stock to show).
    qint64 magacinMreze(const QComboBox* c) const;
};
