#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Procedura;

// Upgrade scripts: ravoupgrade.ini beside the program holds numbered blocks of SQL
// statements; each block is applied once per database.
//
//   [upgrade:0000000012]
//   [desc]
//   what the block does
//   [begin]
//   statement
//   ...
//   [end]
namespace Nadogradnja {

struct Blok {
    QString broj;            // the number text as cut from the header
    QString opis;            // description lines, each followed by CR LF
    QStringList komande;     // the statements, blank lines left out
};

struct Procitano {
    QList<Blok> blokovi;     // the pending blocks, in file order
    QStringList nedovrseni;  // numbers of pending blocks the file ends inside of
};

// The number text of a header line: characters 10 to 23.
QString brojIzZaglavlja(const QString& red);
// The leading number of a number text (0 when none).
double vrednost(const QString& brojTekst);

// Reads the pending blocks: those whose number is greater than the last applied one.
Procitano procitaj(const QString& tekst, double poslednji);

// The question that lists the pending blocks.
QString pitanje(const QList<Blok>& blokovi);

// The greatest number applied to this database, compared by value; "" when procesi is empty.
QString poslednjiPrimenjen();

// True when SQLite compiles from the text (however it is split by semicolons or hidden
// behind comments) a statement that would end, start or step outside the block's
// transaction (COMMIT, END, ROLLBACK, BEGIN, SAVEPOINT, RELEASE, ATTACH, DETACH, VACUUM);
// such a statement fails its block. Compiled on the program's open connection, nothing run.
// When applied, every statement SQLite compiles from a line runs in turn, each one checked.
bool upravljaTransakcijom(const QString& komanda);

// Applies the blocks in file order, each in one transaction together with its log lines
// and its record in this start's procesi row. A failing statement rolls its block back,
// is shown, and stops the run: no later block is applied, so none is recorded past it.
// A block that another instance applied meanwhile (it recorded that number or a greater
// one since this start read the last number) is skipped, so two instances starting
// together apply it once.
// Returns the number of blocks applied.
int primeni(const QList<Blok>& blokovi, Procedura& p);

// The whole step at start: reads the file, asks, applies.
void izvrsi(const QString& putanjaFajla, Procedura& p);

}  // namespace Nadogradnja
