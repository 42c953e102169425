#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The running instance: its row in procesi, its lock, and its own working tables,
// named by a base name followed by the process id (tmpui57).
namespace Procesi {

// Inserts this start's row into procesi and returns its id (from the insert itself).
qint64 registruj();
// Removes the row of a start that ends before it runs (its process lock refused).
void odjavi(qint64 id);

// The base names of the tables every process creates at start, in creation order.
QStringList osnovniNazivi();

// Creates the process's working tables in one transaction, in the connection's temporary
// schema (they go when the connection closes: a connection opened again needs them made
// again); a leftover table of the same name is dropped first. tmpui gets one row per
// article. Throws (nothing kept) on failure.
void napraviTabele(qint64 id);

// "tmp" in exactly this lower case begins the name of every working table.
bool jePrivremena(const QString& tabela);
// The process a working table belongs to: the decimal digits that end its name.
std::optional<qint64> vlasnik(const QString& tabela);
bool pripada(const QString& tabela, qint64 id);

// The lock this instance holds for its whole life, a file beside the database named after
// it and the id (.ravo.db.proc-3.lock): ids are counted per database, and two databases
// may share a folder.
// Another instance's tables are only dropped while its lock is free. The lock is on the
// file that bears the name: one removed by a clean-up in between is opened again.
bool zakljucaj(const QString& bazaPutanja, qint64 id);
void otkljucaj();
// True while the process with this id holds its lock (this instance included), or the
// lock an earlier version named by the id alone.
bool jeZiv(const QString& bazaPutanja, qint64 id);
QString putanjaBrave(const QString& bazaPutanja, qint64 id);
// At start: removes every process lock file of the database that no instance holds (one
// left by an instance that was killed or lost its power), and those an earlier version named
// by the id alone, each once its lock is taken without waiting; a file whose lock another
// instance holds stays, and so do another database's. Returns how many went.
int ukloniNapusteneBrave(const QString& bazaPutanja);

// The database's own lock: every instance holds it shared for its whole life, taken before
// the database is opened; compaction and the business-year split hold it exclusively, so
// while they work no other instance runs, starts or writes. The file is never removed.
QString putanjaBraveBaze(const QString& bazaPutanja);
// Takes the shared lock, waiting at most cekanjeMs while another instance holds it
// exclusively. False when it could not be taken.
bool zauzmiBazu(const QString& bazaPutanja, int cekanjeMs);
void oslobodiBazu();
// How long a start waits for a compaction or a year split of another instance to end.
int cekanjeNaBazu();
void postaviCekanjeNaBazu(int ms);
// True when another instance holds the database now (checked without waiting).
bool drugiRade(const QString& bazaPutanja);

// The database held exclusively for as long as the object lives, taken without waiting.
// This instance's shared lock is turned into the exclusive one in a single step and back
// again at the end, so no other instance can slip in between.
class IskljucivaBrava {
public:
    explicit IskljucivaBrava(const QString& bazaPutanja);
    ~IskljucivaBrava();
    IskljucivaBrava(const IskljucivaBrava&) = delete;
    IskljucivaBrava& operator=(const IskljucivaBrava&) = delete;
    // False when another instance holds the database.
    bool uzeta() const { return uzeta_; }

private:
    int fd_ = -1;        // a descriptor of its own when this instance held no shared lock
    bool uzeta_ = false;
};

// For tests: called between opening a process's lock file and locking it.
void postaviProbuBrave(std::function<void()> proba);

}  // namespace Procesi
