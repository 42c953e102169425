#pragma once

#include "common/ProzorListe.h"
#include "reports/Izvestaj.h"
#include "reports/Dizajneri.h"

#include <QMap>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The diary's rows with the new-row line after the last: DATUM, VREME and OPIS are edited in
// place; what is typed waits in the model until the window writes it.
class DnevnikModel : public ListaModel {
    Q_OBJECT
public:
    using ListaModel::ListaModel;
    static constexpr int kDatum = 3, kVreme = 4, kOpis = 5;

    // The new-row line's defaults: the partner, the process, and the date and time taken
    // when the user begins the row.
    qint64 partner = 0;

    bool jeNoviRed(int red) const { return red == ListaModel::rowCount(); }
    // The row whose typed values wait: its l_id, 0 for the new-row line; none when nothing waits.
    std::optional<qint64> menjaSe() const { return menja_; }
    const QMap<int, QVariant>& izmene() const { return izmene_; }
    QVariantList pocetneVrednosti() const { return pocetne_; }
    int redKojiCeka() const { return red_; }
    // What waits is written (upisano: the stored row takes the values) or dropped.
    void zaboravi(bool upisano);

    int rowCount(const QModelIndex& roditelj = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

signals:
    // A typed value was taken into the row.
    void uneto(int red);

private:
    qint64 vrednost_(int red) const;
    std::optional<qint64> menja_;
    int red_ = -1;
    QMap<int, QVariant> izmene_;  // column -> value as stored (ISO date, HH:mm:ss, text)
    QVariantList pocetne_;        // l_dat, l_vre, l_nap of a stored row as it was read
};

// "Dnevnik partnera": the dated notes of one partner, newest first, in an editable grid
// with a new-row line, a text filter over the note and the grid printout.
class frmLogPartneri : public ProzorListe {
    Q_OBJECT
public:
    explicit frmLogPartneri(QWidget* roditelj = nullptr);
    static void registruj();
    // Closes an open diary (what is typed there written first) and shows one for this partner.
    static frmLogPartneri* otvori(qint64 partnerId);

    qint64 partner() const { return DnevnikParID; }
    const QString& zaglavlje() const { return ParZaglavlje; }
    DnevnikModel* model() const { return model_; }
    bool filterAktivan() const { return FilterAktivan; }

    QTableView* DataGrid1;
    QLineEdit* txtFilter;
    QCheckBox* chkFilter;
    QPushButton *cmdIzlaz, *cmdStampa;

    // Writes the row whose typed values wait; false when the write failed (the values stay).
    bool zapisi();
    // The printout as it is laid out (shown in preview by cmdStampa_Click).
    Izvestaji::Izvestaj stampa();

public slots:
    void cmdIzlaz_Click();
    void cmdStampa_Click();
    void chkFilter_Click();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // A write once the cell editor is gone and control is back in the event loop: a box it
    // may show never runs under an open editor or a key handler.
    void zapisiKasnije();
    // Whether a cell editor is open.
    bool uredjuje() const;
    // Commits and closes an open cell editor.
    void zatvoriUredjivac();
    void osvezi();

    DnevnikModel* model_;
    ListaMreza* lista_;
    qint64 DnevnikParID = 0;
    DeoUpita DnevnikSQL;
    bool FilterAktivan = false;
    // The filter text taken when the filter was last turned on: the list follows it until
    // the next switch, whatever the box holds meanwhile.
    QString filterTekst_;
    QString ParZaglavlje;
    bool zakazano_ = false;
    bool enterUOpisu_ = false;  // the note's editor was closed by Enter
};

namespace IzvestajiPartnera {
// The diary's printout: the grid report without grouping, its title the diary's heading and,
// while the filter is on, the filter line; landscape when wider than 11000 twips.
Izvestaji::Izvestaj stampaDnevnika(const Izvestaji::Mreza& m, const QFont& font, const QString& naslov,
                                   const QString& filter);
}  // namespace IzvestajiPartnera
