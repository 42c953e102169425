#include "stock/Zalihe.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <functional>
#include <QJsonDocument>

namespace Zalihe {

namespace {

// Bound: with poArtiklima the articles as a JSON array, then the warehouse; once for ulaz,
// then for izlaz.
QString tekstKretanja(bool poArtiklima) {
    // For a list of articles the lines are read article by article, by the article's index:
    // the list stays the outer loop (CROSS JOIN) whatever the planner's statistics say (with
    // an IN it may read the warehouse's lines whole for a list of articles without any).
    const auto linije = [poArtiklima](const char* tabela, const char* art) {
        return poArtiklima ? QStringLiteral("(SELECT DISTINCT value AS a FROM json_each(?)) CROSS JOIN %1 ON %2 = a")
                                 .arg(QLatin1String(tabela), QLatin1String(art))
                           : QString::fromLatin1(tabela);
    };
    // One pass over the warehouse's lines (grouping each side by article first would make
    // the engine walk every warehouse's lines in article order).
    return QStringLiteral(
               "SELECT art, total(kol) AS stanje FROM ("
               "SELECT u_art AS art, u_kol AS kol FROM %1 %3 dokumenti ON d_id = u_dok "
               "CROSS JOIN registratori ON r_id = d_reg WHERE u_mag = ? AND r_kol <> 0 "
               "UNION ALL "
               "SELECT i_art, -i_kol FROM %2 %3 dokumenti ON d_id = i_dok "
               "CROSS JOIN registratori ON r_id = d_reg WHERE i_mag = ? AND r_kol <> 0) GROUP BY art")
        .arg(linije("ulaz", "u_art"), linije("izlaz", "i_art"),
             poArtiklima ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN"));
}

}  // namespace

DeoUpita kretanja(qint64 mag) { return DeoUpita(tekstKretanja(false), {mag, mag}); }

DeoUpita kretanja(qint64 mag, const QList<qint64>& artikli) {
    const QString lista = listaJson(artikli);
    return DeoUpita(tekstKretanja(true), {lista, mag, lista, mag});
}

QString listaJson(const QList<qint64>& ids) {
    QJsonArray niz;
    for (qint64 a : ids) niz.append(a);
    return QString::fromUtf8(QJsonDocument(niz).toJson(QJsonDocument::Compact));
}

QString tabelaKartice() { return QStringLiteral("tmpart") + QString::number(Promenljive::ProcesID); }

void prebroj(qint64 mag) {
    // The column first: a warehouse without one changes nothing at all.
    const QString kol = mag != 0 ? Sql::kolonaZaliha(mag) : QString();
    const QString tmp = tabelaKartice();
    Transakcija t;
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + tmp);
    // Lines of articles that no longer exist are left out after the totals are made (the
    // materialized totals keep the engine from looking the article up for every line).
    const DeoUpita k = kretanja(mag);
    Sql::izvrsi(QStringLiteral("WITH k AS MATERIALIZED (%1) INSERT INTO %2 (t_art, t_stanje) "
                               "SELECT k.art, k.stanje FROM k JOIN artikli ON a_id = k.art")
                    .arg(k.sql, tmp),
                k.vrednosti);
    if (mag != 0) {
        // Articles without counted lines get 0 (a null or stale cell too); the others their
        // total. Only cells that change are written.
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET %1 = 0 WHERE %1 IS NOT 0 AND z_art NOT IN (SELECT t_art FROM %2)")
                        .arg(kol, tmp));
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET %1 = s.t_stanje FROM %2 AS s WHERE s.t_art = zalihe.z_art "
                                   "AND zalihe.%1 IS NOT s.t_stanje")
                        .arg(kol, tmp));
    }
    t.potvrdi();
}

void prebrojArtikle(qint64 mag, const QList<qint64>& artikli) {
    if (mag == 0 || artikli.isEmpty()) return;
    const QString kol = Sql::kolonaZaliha(mag);
    const DeoUpita s = kretanja(mag, artikli);
    Transakcija t;
    Sql::izvrsi(QStringLiteral("WITH s AS MATERIALIZED (%2) UPDATE zalihe SET %1 = "
                               "coalesce((SELECT stanje FROM s WHERE s.art = zalihe.z_art), 0) "
                               "WHERE z_art IN (SELECT value FROM json_each(?))")
                    .arg(kol, s.sql),
                s.vrednosti + QVariantList{listaJson(artikli)});
    t.potvrdi();
}

}  // namespace Zalihe

namespace Funkcije {

bool Provera_Kolicina(qint64 mag) {
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Provera_Kolicina"));
    return p.upis([&] { Zalihe::prebroj(mag); });
}

namespace {
// One cell of an article's row: the value stored, 0 when there is no row. A failure (the
// column does not exist) shows its description and gives 0.
QVariant procitaj(const QString& tabela, const QString& kljuc, const std::function<QString()>& kolona, qint64 art) {
    QVariant rez = 0;
    Procedura p(QStringLiteral("Funkcije"), QString(), OblikGreske::Opis);
    p.korak([&] {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(kolona(), tabela, kljuc), {art});
        if (q.next()) rez = q.value(0);
    });
    return rez;
}
}  // namespace

QVariant StanjeArtikla(qint64 art, qint64 mag) {
    return procitaj(QStringLiteral("zalihe"), QStringLiteral("z_art"), [mag] { return Sql::kolonaZaliha(mag); }, art);
}

QVariant CenaArtikla(qint64 art, qint64 cen) {
    return procitaj(QStringLiteral("cene"), QStringLiteral("c_art"), [cen] { return Sql::kolonaCena(cen); }, art);
}

}  // namespace Funkcije
