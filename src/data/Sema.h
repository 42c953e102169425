#pragma once

#include <QStringList>

// A database made by an earlier version of the program gets what the delivered schema has
// added since: tables, columns, views, triggers and indexes, by name. A trigger whose text
// differs from the delivered one's is dropped and made anew, and the objects of earlier
// versions that the schema has given up (named in Sema.cpp) are dropped; nothing else is
// dropped or changed. Columns added to existing rows get their values where the schema keeps
// them by triggers.
namespace Sema {

struct Dopuna {
    QStringList kolone;   // "table.column" added
    QStringList objekti;  // tables, views, triggers and indexes created (or made anew), by name
    QStringList uklonjeni;  // objects of earlier versions dropped, by name

    bool prazna() const { return kolone.isEmpty() && objekti.isEmpty() && uklonjeni.isEmpty(); }
};

// What the open database lacks of the delivered schema, without changing anything.
Dopuna nedostaje();

// The statements that add it, in the order dopuni() runs them (none when all is in place).
QStringList naredbe();

// Adds it in one transaction (nothing when all is in place); what was added.
Dopuna dopuni();

}  // namespace Sema
