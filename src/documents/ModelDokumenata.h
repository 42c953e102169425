#pragma once

#include "common/Lista.h"

#include <QHash>
#include <array>
#include <optional>

// The document list's model. The list query carries the columns NV, PV and PDV empty; the
// values of a document come from the saved values (dokumentvrednost) when its row is shown,
// for all fetched rows still without values in one query. A list of many documents thus
// shows its first screen without computing the values of the others.
class ModelDokumenata : public ListaModel {
    Q_OBJECT
public:
    explicit ModelDokumenata(QObject* roditelj = nullptr);

    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    // The value as the list shows it in the column (with the document values filled in).
    QVariant vrednostKolone(int red, int kolona) const;
    // The version of the row's document as it stood when the list read the row (a
    // document's d_verzija, a statement's own comparison), so that a delete from the list
    // takes only what the list showed; none when it could not be read.
    std::optional<QString> verzija(int red) const;
    // The list's statement with the document values computed in it.
    DeoUpita upitZaIzvoz() const override;

protected:
    // The row's version, read by the list's own statement beside the row.
    QString skrivenIzraz() const override;

private:
    // The versions of the rows just read, in one query per few hundred rows, where the list's
    // statement cannot read them beside its rows (a list that goes on by count).
    void procitajVerzije(int od, int doReda);

    int kolonaVrednosti(int kolona) const;  // 0 nv, 1 pv, 2 pdv, -1 another column
    void ucitajVrednosti(int red) const;

    mutable QHash<qint64, std::array<double, 3>> vrednosti_;
    QHash<qint64, QString> verzije_;
};
