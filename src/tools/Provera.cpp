/*
 * Produces, inserts and removes numbered test rows in the artikli table. A row's code and name are
 * computed from its index, so the search for a conflicting article and the insert work from the
 * same texts. Deletion goes by a_id, the id the caller got from the insert, and never by code or
 * name.
 */
#include "tools/Provera.h"

#include "data/Baza.h"

#include <QSqlQuery>

namespace Provera {

namespace {
// Five digits with leading zeros: 7 gives "00007", so its code is "sif00007".
QString broj(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }
}  // namespace

QString sifra(int i) { return QStringLiteral("sif") + broj(i); }
QString naziv(int i) { return QStringLiteral("naz") + broj(i); }

std::optional<QString> sukob() {
    QVariantList sifre, nazivi;
    QStringList mesta;
    for (int i = 0; i < kArtikala; ++i) {
        sifre << sifra(i);
        nazivi << naziv(i);
        mesta << QStringLiteral("?");
    }
    // The same placeholder list serves both IN clauses, so 101 articles make 202 placeholders.
    // They are bound by position: the codes must come before the names, as in sifre + nazivi.
    const QString u = QStringLiteral("(") + mesta.join(QLatin1Char(',')) + QStringLiteral(")");
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a_sif, a_naziv FROM artikli WHERE a_sif IN ") + u +
                                  QStringLiteral(" OR a_naziv IN ") + u + QStringLiteral(" ORDER BY a_id LIMIT 1"),
                              sifre + nazivi);
    if (!Sql::sledeci(q)) return std::nullopt;
    return q.value(0).toString() + QStringLiteral(" (") + q.value(1).toString() + QStringLiteral(")");
}

QString porukaSukoba(const QString& artikal) {
    return QStringLiteral("Test ne može da se pokrene: artikal %1 već nosi test šifru ili naziv, a test ga ne sme "
                          "menjati ni brisati.")
        .arg(artikal);
}

QString red(int i, int ponovo) { return broj(i) + QStringLiteral(" - ") + QString::number(ponovo); }

qint64 ubaci(int i) {
    return Sql::ubaci(
        QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por, a_memo, a_vrs) "
                       "VALUES (?, ?, 'kom', 'paket', 12.0, 18.0, ?, 1)"),
        {sifra(i), naziv(i), QStringLiteral("napomena ") + broj(i)});
}

void obrisi(qint64 id) { Sql::promeni(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {id}); }

void pocisti(const QList<qint64>& idovi) {
    // An empty list returns before a statement is prepared.
    if (idovi.isEmpty()) return;
    Sql::Pripremljen brisanje(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"));
    for (qint64 id : idovi) brisanje.promeni({id});
}

}  // namespace Provera
