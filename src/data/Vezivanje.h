#pragma once

#include <QVariant>

struct sqlite3_stmt;

namespace Sql {

// Binds a value at mesto (from 1) of SQLite's own statement as the program binds its values
// through the driver (zaVezivanje first): a null value, text or byte array as Null, whole
// numbers and yes/no as integers, reals as reals, a byte array as a blob, anything else as its
// text in UTF-8. SQLite's result code.
int veziVrednost(sqlite3_stmt* st, int mesto, const QVariant& vrednost);

}  // namespace Sql
