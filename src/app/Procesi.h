#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The running instance: its row in procesi, its lock, and its own working tables,
// named by a base name followed by the process id (tmpui57).
namespace Procesi {

// Inserts this start's row into procesi and returns its id (from the insert itself).
qint64 registruj();

// The base names of the tables every process creates at start, in creation order.
QStringList osnovniNazivi();

// Creates the process's working tables in one transaction; a leftover table of the same
// name is dropped first. tmpui gets one row per article. Throws (nothing kept) on failure.
void napraviTabele(qint64 id);

// "tmp" in exactly this lower case begins the name of every working table.
bool jePrivremena(const QString& tabela);
// The process a working table belongs to: the decimal digits that end its name.
std::optional<qint64> vlasnik(const QString& tabela);
bool pripada(const QString& tabela, qint64 id);

// The lock this instance holds for its whole life, a file beside the database.
// Another instance's tables are only dropped while its lock is free.
bool zakljucaj(const QString& bazaPutanja, qint64 id);
void otkljucaj();
// True while the process with this id holds its lock (this instance included).
bool jeZiv(const QString& bazaPutanja, qint64 id);
// Ids of other instances that are running on this database now.
QList<qint64> ziviDrugi(const QString& bazaPutanja);
QString putanjaBrave(const QString& bazaPutanja, qint64 id);

}  // namespace Procesi
