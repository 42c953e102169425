#pragma once

#include "common/Lista.h"
#include "documents/UrednikDokumenta.h"

#include <QHash>

// The item grid's rows over tmpui<ProcesID>, as a record set with one row buffer: typed
// values go into the current row (the columns its kind lets edit, the other quantity
// converted through the article's units per alternative unit and the net value recomputed,
// as the grid shows them), and the row is written to tmpui by sacuvaj(): when the current
// row changes, on Enter, and before any bulk change, rebinding or save. A text that is no
// number is refused (the cell keeps its value) and reported by the signal neispravno, which
// is delivered after the edit has ended, never while a cell editor is open.
class ModelStavki : public ListaModel {
    Q_OBJECT
public:
    explicit ModelStavki(QObject* roditelj = nullptr);

    // The kind (which columns edit, which price the net value uses) and the decimals shown.
    void postaviVrstu(Urednik::Vrsta v, int decimale);
    Urednik::Vrsta vrstaDokumenta() const { return vrsta_; }
    int decimale() const { return decimale_; }

    // Writes the pending row into tmpui; nothing when no row is pending. Throws the
    // program's error (the row stays pending).
    void sacuvaj();
    bool imaIzmena() const { return red_ >= 0; }
    int izmenjeniRed() const { return red_; }

    qint64 artikal(int red) const { return vrednost(red, 0).toLongLong(); }

    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

signals:
    void neispravno(int kolona);

private:
    // The cell's value and everything computed from it, as the grid shows them.
    void izracunaj(int red, int kolona);

    Urednik::Vrsta vrsta_ = Urednik::Vrsta::RobaUlaz;
    int decimale_ = 2;
    int red_ = -1;
};
