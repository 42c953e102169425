#include "documents/ModelDokumenata.h"

#include "common/Formati.h"
#include "data/Baza.h"
#include "stock/Dokumenti.h"
#include "stock/Zalihe.h"
#include "documents/Registri.h"

#include <QSqlQuery>

ModelDokumenata::ModelDokumenata(QObject* roditelj) : ListaModel(roditelj) {
    // A requery reads the values afresh.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        vrednosti_.clear();
        verzije_.clear();
    });
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int od, int doReda) { procitajVerzije(od, doReda); });
}

namespace {

// Where a list's document versions come from, by its first field: a document's d_verzija, or
// a statement's own comparison. None for another list.
struct IzvorVerzija {
    QString tabela, kljuc, izraz;
};
std::optional<IzvorVerzija> izvorVerzija(const QStringList& polja) {
    if (polja.isEmpty()) return std::nullopt;
    const QString& kljuc = polja.at(0);
    if (kljuc.compare(QLatin1String("i_id"), Qt::CaseInsensitive) == 0)
        return IzvorVerzija{QStringLiteral("izvodi"), QStringLiteral("i_id"), Dokumenti::verzijaIzvoda()};
    if (kljuc.compare(QLatin1String("d_id"), Qt::CaseInsensitive) == 0)
        return IzvorVerzija{QStringLiteral("dokumenti"), QStringLiteral("d_id"), QStringLiteral("d_verzija")};
    return std::nullopt;
}

}  // namespace

QString ModelDokumenata::skrivenIzraz() const {
    const std::optional<IzvorVerzija> v = izvorVerzija(polja());
    return v ? v->izraz : QString();
}

void ModelDokumenata::procitajVerzije(int od, int doReda) {
    const std::optional<IzvorVerzija> v = izvorVerzija(polja());
    if (!v || nosiSkriven()) return;
    // The block's ids go in as one bound value: a statement of hundreds of parameters costs
    // more in binding them than in reading the versions, a block after block of a long read.
    const QString upit = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (SELECT value FROM json_each(?))")
                             .arg(v->kljuc, v->izraz, v->tabela);
    QList<qint64> ids;
    ids.reserve(doReda - od + 1);
    for (int i = od; i <= doReda; ++i) ids << vrednost(i, 0).toLongLong();
    try {
        QSqlQuery q = Sql::izvrsi(upit, {Zalihe::listaJson(ids)});
        while (Sql::sledeci(q)) verzije_.insert(q.value(0).toLongLong(), q.value(1).toString());
    } catch (const std::exception&) {
        // A locked read: those rows carry no version, and their delete reads it then.
    }
}

std::optional<QString> ModelDokumenata::verzija(int red) const {
    if (red < 0 || red >= ucitanoRedova()) return std::nullopt;
    if (nosiSkriven()) {
        const QVariant v = skriven(red);
        if (!v.isValid()) return std::nullopt;
        return v.toString();
    }
    const auto it = verzije_.constFind(vrednost(red, 0).toLongLong());
    if (it == verzije_.constEnd()) return std::nullopt;
    return *it;
}

int ModelDokumenata::kolonaVrednosti(int kolona) const {
    if (kolona < 0 || kolona >= polja().size()) return -1;
    const QString p = polja().at(kolona);
    if (p.compare(QLatin1String("NV"), Qt::CaseInsensitive) == 0) return 0;
    if (p.compare(QLatin1String("PV"), Qt::CaseInsensitive) == 0) return 1;
    if (p.compare(QLatin1String("PDV"), Qt::CaseInsensitive) == 0) return 2;
    return -1;
}

void ModelDokumenata::ucitajVrednosti(int red) const {
    // The rows around this one that are fetched and still without values, in one query.
    QVariantList ids;
    const int od = std::max(0, red - kBlok / 2);
    for (int r = od; r < ucitanoRedova() && ids.size() < kBlok; ++r) {
        const qint64 id = vrednost(r, 0).toLongLong();
        if (!vrednosti_.contains(id)) ids << id;
    }
    const qint64 trazeni = vrednost(red, 0).toLongLong();
    if (!ids.contains(trazeni)) ids.prepend(trazeni);
    QStringList mesta;
    for (int i = 0; i < ids.size(); ++i) mesta << QStringLiteral("?");
    try {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT dok, nv, pv, pdv FROM dokumentvrednost WHERE dok IN (") +
                                      mesta.join(QLatin1Char(',')) + QLatin1Char(')'),
                                  ids);
        for (const QVariant& id : ids) vrednosti_.insert(id.toLongLong(), {0, 0, 0});
        while (Sql::sledeci(q))
            vrednosti_.insert(q.value(0).toLongLong(), {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    } catch (const std::exception&) {
        // A row removed meanwhile or a locked read: the cells stay empty until the next requery.
    }
}

QVariant ModelDokumenata::vrednostKolone(int red, int kolona) const {
    const int k = kolonaVrednosti(kolona);
    if (k < 0 || red < 0 || red >= ucitanoRedova()) return vrednost(red, kolona);
    const qint64 id = vrednost(red, 0).toLongLong();
    if (!vrednosti_.contains(id)) ucitajVrednosti(red);
    const auto it = vrednosti_.constFind(id);
    return it == vrednosti_.constEnd() ? QVariant() : QVariant((*it)[k]);
}

QVariant ModelDokumenata::data(const QModelIndex& i, int uloga) const {
    if (i.isValid() && kolonaVrednosti(i.column()) >= 0 && (uloga == Qt::DisplayRole || uloga == Qt::EditRole)) {
        const QVariant v = vrednostKolone(i.row(), i.column());
        if (uloga == Qt::EditRole || v.isNull()) return v;
        return Funkcije::FormatBroja(v.toDouble());
    }
    return ListaModel::data(i, uloga);
}

DeoUpita ModelDokumenata::upitZaIzvoz() const {
    DeoUpita u = ListaModel::upitZaIzvoz();
    u.sql = Registri::saVrednostima(u.sql);
    return u;
}
