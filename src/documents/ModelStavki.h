#pragma once

#include "common/Lista.h"
#include "common/UnosBroja.h"
#include "documents/UrednikDokumenta.h"

#include <QHash>
#include <optional>

// A list whose cells are typed into: numbers as UnosBroja reads them (a decimal comma or
// point, or the grouped form the grid shows), an empty cell 0, each in its column's range.
// A refused text is reported by the signal neispravno, with the refusal naming the column,
// once the cell editor has closed, never while it is open.
class ModelUnosa : public ListaModel {
    Q_OBJECT
public:
    using ListaModel::ListaModel;
    // A number as a cell editor starts with it: decimal comma, no grouping.
    static QString tekstZaUnos(const QVariant& v);

signals:
    void neispravno(int kolona, const QString& poruka);
    // A quantity other than 0 typed on an article's row: the article is on the document.
    void unetArtikal(qint64 artikal);

protected:
    // The typed text of a number column read and checked against the kind's range; none
    // (reported) when refused.
    std::optional<double> procitajKolonu(int kolona, const QString& tekst, UnosBroja::Vrsta vrsta);
    // Reports a refused column after the current event (the editor's key) is over: the
    // refusal given, else that the column takes a number.
    void prijavi(int kolona, const QString& poruka = {});
};

// The item grid's rows over tmpui<ProcesID>, as a record set with one row buffer: typed
// values go into the current row (the columns its kind lets edit, the other quantity
// converted through the article's units per alternative unit and the net value recomputed,
// as the grid shows them), and the row is written to tmpui by sacuvaj(): when the current
// row changes, on Enter, and before any bulk change, rebinding or save. A text that is no
// number is refused (the cell keeps its value) and reported by the signal neispravno, which
// is delivered after the edit has ended, never while a cell editor is open.
class ModelStavki : public ModelUnosa {
    Q_OBJECT
public:
    explicit ModelStavki(QObject* roditelj = nullptr);

    // The kind (which columns edit, which price the net value uses) and the decimals shown.
    void postaviVrstu(Urednik::Vrsta v, int decimale);
    Urednik::Vrsta vrstaDokumenta() const { return vrsta_; }
    int decimale() const { return decimale_; }

    // Writes the pending row into tmpui (the connection's own temporary table: no other table
    // is written); nothing when no row is pending. Throws the program's error (the row stays
    // pending).
    void sacuvaj();
    bool imaIzmena() const { return red_ >= 0; }
    int izmenjeniRed() const { return red_; }

    qint64 artikal(int red) const { return vrednost(red, 0).toLongLong(); }

    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

private:
    // The cell's value and everything computed from it, as the grid shows them.
    void izracunaj(int red, int kolona);

    Urednik::Vrsta vrsta_ = Urednik::Vrsta::RobaUlaz;
    int decimale_ = 2;
    int red_ = -1;
};

// The cost grid's rows over tmpdod<ProcesID>. A cell typed into is written to its line at
// once (description, quantity, price, VAT rate, VAT amount, VAT base; in a work order
// description, quantity and price); a value typed into VREDNOST sets the price to
// (value − VAT amount) / quantity. A refused text is reported like the item grid's.
class ModelTroskova : public ModelUnosa {
    Q_OBJECT
signals:
    // A value typed on a line of quantity 0, which no price gives (after the edit).
    void vrednostBezKolicine();

public:
    explicit ModelTroskova(QObject* roditelj = nullptr) : ModelUnosa(roditelj) {}
    void postaviNalog(bool nalog) { nalog_ = nalog; }
    qint64 linija(int red) const { return vrednost(red, 0).toLongLong(); }

    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;

private:
    bool nalog_ = false;
};
