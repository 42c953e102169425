#pragma once

#include "data/Greska.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The one database connection of the process. Opened at start, used by every procedure of
// the GUI thread; a report's worker thread has one of its own (VezaNiti).
class Baza {
public:
    // Opens an existing database file (never creates one): WAL journal, busy timeout,
    // the program's SQL functions and collation. Throws GreskaIzuzetak naming the file.
    static void otvori(const QString& putanja);
    static void zatvori();

    // A connection of the current thread's own on the program's file, opened as the
    // program's is (its functions and collation, the wait for another instance's write).
    // While it lives, every helper below run in this thread (Sql::, Transakcija) works on it
    // and the thread's transactions are its own. For a report's rows made in a worker
    // thread; the program's connection stays the GUI thread's. Throws the program's error
    // when the file cannot be opened.
    class VezaNiti {
    public:
        VezaNiti();
        ~VezaNiti();
        VezaNiti(const VezaNiti&) = delete;
        VezaNiti& operator=(const VezaNiti&) = delete;
        sqlite3* rucka() const { return rucka_; }

    private:
        sqlite3* rucka_ = nullptr;
    };
    // A connection of the given name on the program's file, of the current thread, opened as
    // the program's own is: the file only, its functions and collation, the wait for another
    // instance's write, the log mode and settings. For a tool that keeps a connection of its
    // own (the SQL console). Throws the program's error naming the file, nothing of the
    // connection left. zatvoriDodatnuVezu closes it and forgets the name.
    static QSqlDatabase otvoriDodatnuVezu(const QString& ime);
    static void zatvoriDodatnuVezu(const QString& ime);
    static bool otvorena();
    // Throws the program's error, naming the file, when the database is not open.
    static void proveriOtvorenu();
    static QString putanja();
    // Which opening of the program's connection is the current one: what was kept of the file
    // through another opening (another file, or the same one restored) is not this one's.
    static quint64 otvaranje();
    // The file a path names once symbolic links are followed, as SQLite itself opens it
    // (its WAL lies beside that file); the absolute path while no such file exists.
    // Locks, compaction and copies go by it, so every instance finds the same file.
    static QString stvarnaPutanja(const QString& putanja);
    static QSqlDatabase veza();

    // Builds a new database file with the delivered schema and reference rows.
    // Refuses to overwrite an existing file.
    static void napravi(const QString& putanja);

    // The file named by a connection string's "Dbq=" part; empty when there is none. A value
    // in braces ("Dbq={/a;b/ravo.db};") may hold ";", and "}}" in it stands for "}".
    static QString putanjaIzVeze(const QString& connString);

    // The SQLite handle under a Qt connection (the program's own by default); null when
    // the connection is not open. For what Qt does not offer: backups, prepared checks.
    static sqlite3* rucka();
    static sqlite3* rucka(const QSqlDatabase& db);

    // How a connection waits for another instance's write: it tries again every 2 ms, for up
    // to 10 s in all, so it gets in at the first pause between the other's writes. The
    // program's connection waits so from its opening; so should every other connection an
    // instance opens on the file.
    static void postaviCekanje(sqlite3* h);
    // For tests: called in the waiting thread each time such a wait finds the lock still
    // taken, before its pause; none: nothing.
    static void postaviProbuCekanja(std::function<void()> proba);

    // The planner's statistics: those of every index that has none yet (an opening beside
    // other instances' writes may leave some), and of the tables this connection used where
    // they no longer fit the tables' size (as PRAGMA optimize finds them). Each index is read
    // in part, in a short write of its own, with other instances' writes in between; the
    // waits for them are bounded, and what is left a later opening or closing makes. The
    // closing does it too; the opening makes those of every index that has none.
    static void osveziStatistiku();
    // For tests: called after each index the opening or the closing analyses, with the write
    // lock free.
    static void postaviProbuStatistike(std::function<void()> proba);

    // Copies what the write-ahead log holds into the file, as far as no other instance still
    // reads it, without waiting for anyone; does nothing while a transaction is open. For a
    // long run of short writes, between them (a save leaves this to the idle program).
    static void checkpoint();

    // The names of every table of the database, as stored, then those of the connection's
    // own temporary schema.
    static QStringList tabele();
    // The names of a table's columns (empty when the table does not exist).
    static QStringList kolone(const QString& tabela);
};

// Plain statements with bound values. Every failure throws GreskaIzuzetak.
// Each helper runs on the program's connection, or on the connection it is given where a
// second one is needed (compaction's own reads of a copy, the SQL console).
//
// Values are bound one way everywhere: a date as YYYY-MM-DD, a time as HH:MM:SS, a yes/no
// as 0/1, text, numbers and null as they are. A date-and-time value is refused, because
// the database keeps dates and times in separate columns.
namespace Sql {
QSqlQuery izvrsi(const QString& sql, const QVariantList& vrednosti = {});
QSqlQuery izvrsi(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti = {});
// First column of the first row, or a null QVariant when there is no row.
QVariant vrednost(const QString& sql, const QVariantList& vrednosti = {});
QVariant vrednost(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti = {});
// Runs an INSERT and returns the new row's id; fails when the statement inserted no row.
qint64 ubaci(const QString& sql, const QVariantList& vrednosti = {});
qint64 ubaci(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti = {});
// Runs a statement and returns the number of rows the statement itself changed (rows
// changed by triggers are not counted; a statement that is no INSERT, UPDATE or DELETE
// changes none).
int promeni(const QString& sql, const QVariantList& vrednosti = {});
int promeni(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti = {});
// The one way to read a query's rows: steps to the next row, false at the end; a statement
// that fails midway (a row it cannot compute, a busy or damaged file) throws the program's
// error instead of ending as if every row had been read.
//
//   QSqlQuery q = Sql::izvrsi(...);
//   while (Sql::sledeci(q)) koristi(q.value(0));
bool sledeci(QSqlQuery& q);
// Converts a failed query's error into the program's error.
Greska greskaUpita(const QSqlQuery& q);
// The last error of an SQLite handle as the program's error.
Greska greskaVeze(sqlite3* h);
// A value as it is bound; throws for a value the database does not keep (date and time).
QVariant zaVezivanje(const QVariant& v);
// Binds the values, in order, to a prepared query.
void vezi(QSqlQuery& q, const QVariantList& vrednosti);
// The parts of a list in SQL text ("a, f(b, c) desc, 'x,y'"), split at the commas outside
// parentheses, quotes and brackets, each trimmed, comments left out; empty when a quote,
// a bracket or a parenthesis is not closed.
QStringList delovi(const QString& tekst);
// Quotes a name built at run time (never a value) as an SQL identifier.
QString ime(const QString& identifikator);
// The quoted name of a column made from a row's id (z_<id> of zalihe, c_<id> of cene);
// throws the program's error when the table has no such column. postojece, when given, are
// the table's columns as read (Baza::kolone) for several names at once.
QString kolonaPoId(const QString& tabela, const QString& prefiks, qint64 id,
                   const std::optional<QStringList>& postojece = std::nullopt);
QString kolonaZaliha(qint64 magacinId, const std::optional<QStringList>& postojece = std::nullopt);  // "z_<id>" of zalihe
QString kolonaCena(qint64 cenovnikId);                                                               // "c_<id>" of cene

// A query's field as the driver names it, with the type its column is declared with (empty
// for an expression).
struct PoljeUpita {
    QString ime;
    QString tip;
};
// A query's fields from the statement prepared (not run); throws the program's error when the
// database refuses the statement.
QList<PoljeUpita> poljaUpita(const QString& sql);
// Their names alone.
QStringList imenaKolona(const QString& sql);

// Runs one statement over many rows: "%1" in the text, when there is one, stands for one
// row "(?, ?, ...)" of the given number of values (an INSERT's VALUES); otherwise the text
// has its own placeholders, the row's values first. The
// statement is prepared once and run once per row, the values of posle bound after the
// row's in every run. Throws the program's error at the first failing row.
void uSerijama(const QString& sql, int kolona, const QList<QVariantList>& redovi, const QVariantList& posle = {});

// Runs a statement that names an index for speed (INDEXED BY): as written, and once more
// without the hint when SQLite refuses it for want of that index (dropped during the session
// by the SQL console or another tool; the next start makes it again): a missing index costs
// speed, never the statement. izvrsi runs the text it is given whole. SQLite refuses such a
// text before it gives a row (when it prepares it, or at its first step when another
// connection dropped the index since), so the second run starts afresh.
void poIndeksu(const QString& sql, const std::function<void(const QString&)>& izvrsi);

// One statement prepared once and run many times with other values, as a loop needs.
//
//   Sql::Pripremljen upis(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
//   for (...) upis.ubaci({a, b});
class Pripremljen {
public:
    explicit Pripremljen(const QString& sql);
    Pripremljen(const QSqlDatabase& db, const QString& sql);
    // Runs with these values; the returned query reads the rows of this run.
    QSqlQuery& izvrsi(const QVariantList& vrednosti = {});
    qint64 ubaci(const QVariantList& vrednosti = {});
    int promeni(const QVariantList& vrednosti = {});
    QVariant vrednost(const QVariantList& vrednosti = {});

private:
    QSqlDatabase db_;
    QSqlQuery q_;
};
// A statement run on SQLite itself, for the few loops over very many rows where the
// driver's values cost more than the work: values bound by position (from 1), rows read
// column by column (from 0). Every failure throws the program's error.
//
//   Sql::Naredba q(QStringLiteral("SELECT a, b FROM t WHERE c = ?"));
//   q.vezi(1, c);
//   while (q.red()) koristi(q.realan(0), q.tekst(1));
class Naredba {
public:
    explicit Naredba(const QString& sql);
    // On the given connection (a second one on the file, another thread's own).
    Naredba(sqlite3* h, const QString& sql);
    ~Naredba();
    Naredba(const Naredba&) = delete;
    Naredba& operator=(const Naredba&) = delete;

    void vezi(int mesto, qint64 v);
    void vezi(int mesto, double v);
    void vezi(int mesto, const QByteArray& tekst);  // UTF-8 text; a null array binds Null
    void veziNull(int mesto);
    // The value of a column of another statement's current row, as SQLite keeps it.
    void vezi(int mesto, const Naredba& iz, int kolona);
    // Steps to the next row: false at the end (a statement that returns no rows runs).
    // Binding a value, or a step after the end, begins the statement again.
    bool red();
    // Runs the statement to its end and readies it for other values.
    void izvrsi();

    bool jeNull(int kolona) const;
    qint64 broj(int kolona) const;
    double realan(int kolona) const;
    QByteArray tekst(int kolona) const;  // UTF-8 text; a null array for Null
    int brojKolona() const;
    QString imeKolone(int kolona) const;

private:
    void pripremiVezivanje();

    sqlite3* h_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    bool korak_ = false;   // stepped since it was last made ready
    bool gotova_ = false;  // its last step found the end
    QList<QByteArray> tekstovi_;  // the texts bound, by position
};
}  // namespace Sql

// One write of several statements. Rolls back unless potvrdi() was called, so leaving
// a procedure (normally or by an exception) never leaves a transaction open.
// Nested transactions become savepoints of the outer one.
class Transakcija {
public:
    // How the outermost transaction begins: a write takes the database's write lock at once
    // (waiting for another instance's write); a transaction over the connection's own
    // temporary tables takes none, so it neither waits for nor holds up another instance.
    // Only temporary tables may be written in the latter: a write to the file inside it
    // could not wait for another instance's lock. A write nobody waits for (a tidying a later
    // try does as well) takes the lock only when it is free at once: when another instance
    // holds it, the transaction does not begin (pocela() is false) and nothing is thrown.
    enum class Pocetak { Upis, RadneTabele, UpisAkoJeSlobodno };
    explicit Transakcija(Pocetak pocetak = Pocetak::Upis);
    ~Transakcija();
    Transakcija(const Transakcija&) = delete;
    Transakcija& operator=(const Transakcija&) = delete;
    void potvrdi();
    void ponisti();
    bool pocela() const { return pocela_; }
    static int dubina();

private:
    int nivo_ = 0;
    bool zavrsena_ = false;
    bool pocela_ = true;
};
