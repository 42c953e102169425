#pragma once

#include "data/Greska.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

// The one database connection of the process. Opened at start, used by every procedure.
class Baza {
public:
    // Opens an existing database file (never creates one): WAL journal, busy timeout,
    // the program's SQL functions and collation. Throws GreskaIzuzetak naming the file.
    static void otvori(const QString& putanja);
    static void zatvori();
    static bool otvorena();
    // Throws the program's error, naming the file, when the database is not open.
    static void proveriOtvorenu();
    static QString putanja();
    static QSqlDatabase veza();

    // Builds a new database file with the delivered schema and reference rows.
    // Refuses to overwrite an existing file.
    static void napravi(const QString& putanja);

    // The file named by a connection string's "Dbq=" part; empty when there is none.
    static QString putanjaIzVeze(const QString& connString);

    // The SQLite handle under a Qt connection (the program's own by default); null when
    // the connection is not open. For what Qt does not offer: backups, prepared checks.
    static sqlite3* rucka();
    static sqlite3* rucka(const QSqlDatabase& db);

    // The names of every table of the database, as stored.
    static QStringList tabele();
    // The names of a table's columns (empty when the table does not exist).
    static QStringList kolone(const QString& tabela);
};

// Plain statements with bound values. Every failure throws GreskaIzuzetak.
namespace Sql {
QSqlQuery izvrsi(const QString& sql, const QVariantList& vrednosti = {});
// First column of the first row, or a null QVariant when there is no row.
QVariant vrednost(const QString& sql, const QVariantList& vrednosti = {});
// Runs an INSERT and returns the new row's id.
qint64 ubaci(const QString& sql, const QVariantList& vrednosti = {});
// Runs a statement and returns the number of rows it changed.
int promeni(const QString& sql, const QVariantList& vrednosti = {});
// Converts a failed query's error into the program's error.
Greska greskaUpita(const QSqlQuery& q);
// Quotes a name built at run time (never a value) as an SQL identifier.
QString ime(const QString& identifikator);
}  // namespace Sql

// One write of several statements. Rolls back unless potvrdi() was called, so leaving
// a procedure (normally or by an exception) never leaves a transaction open.
// Nested transactions become savepoints of the outer one.
class Transakcija {
public:
    Transakcija();
    ~Transakcija();
    Transakcija(const Transakcija&) = delete;
    Transakcija& operator=(const Transakcija&) = delete;
    void potvrdi();
    void ponisti();
    static int dubina();

private:
    int nivo_ = 0;
    bool zavrsena_ = false;
};
