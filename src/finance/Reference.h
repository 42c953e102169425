#pragma once

#include <QSet>
#include <QString>

// What the lines of a statement or a posting order name (partners, currencies, accounts)
// and that is gone. A save refuses only a row deleted since its editor opened: a line that
// already named a missing row then is kept as stored, so a document can still be saved
// after a partner it names was deleted long ago.
namespace Reference {

// The ids the working table's column names that the table no longer holds (NULL and 0 name
// nothing). Table and column names are the program's own text, never the user's.
QSet<qint64> nedostaju(const QString& radna, const QString& kolona, const QString& tabela, const QString& kljuc);

// Whether any id missing now was there when the editor opened (is not among those missing then).
bool nestaloPosleOtvaranja(const QSet<qint64>& sada, const QSet<qint64>& priOtvaranju);

}  // namespace Reference
