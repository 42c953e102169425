/*
 * Finds ids that a working table names but another table no longer has, and compares two such
 * findings.
 */
#include "finance/Reference.h"

#include "data/Baza.h"

#include <QSqlQuery>

namespace Reference {

QSet<qint64> nedostaju(const QString& radna, const QString& kolona, const QString& tabela, const QString& kljuc) {
    QSet<qint64> s;
    // The key column must hold no NULL: a single one makes NOT IN true for no row, and nothing is
    // reported missing.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT ") + kolona + QStringLiteral(" FROM ") + radna +
                              QStringLiteral(" WHERE ifnull(") + kolona + QStringLiteral(", 0) <> 0 AND ") + kolona +
                              QStringLiteral(" NOT IN (SELECT ") + kljuc + QStringLiteral(" FROM ") + tabela +
                              QLatin1Char(')'));
    while (Sql::sledeci(q)) s.insert(q.value(0).toLongLong());
    return s;
}

bool nestaloPosleOtvaranja(const QSet<qint64>& sada, const QSet<qint64>& priOtvaranju) {
    for (qint64 id : sada)
        if (!priOtvaranju.contains(id)) return true;
    return false;
}

}  // namespace Reference
