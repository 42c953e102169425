#pragma once

#include "common/Promenljive.h"
#include "data/Greska.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The SQL console: any statement the user types, run on a connection of the console's
// own, so that nothing typed there (a BEGIN, a COMMIT, a PRAGMA) reaches the program's
// transactions. The console is the one place where the user's text is SQL; every value it
// adds itself (the filter text, the values typed into the grid) is bound.
namespace Konzola {

// The console's connection to the program's database, with the program's SQL functions
// and collation.
class Veza {
public:
    // Opens the file the program works on; throws the program's error when it cannot.
    Veza();
    // Rolls back what is left open and closes the connection.
    ~Veza();
    Veza(const Veza&) = delete;
    Veza& operator=(const Veza&) = delete;

    sqlite3* rucka() const { return h_; }
    QSqlDatabase baza() const;
    // A transaction the user began and did not end.
    bool uTransakciji() const;
    // Rolls an open transaction back; true when there was one.
    bool ponisti();
    // The program's functions and collation, registered again (after a PRAGMA).
    void registruj();

private:
    QString ime_;
    sqlite3* h_ = nullptr;
};

// One field of a result: its name, its declared type and, for a column read straight from
// a table, that table and column.
struct Polje {
    QString ime;
    QString tip;       // the declared type ("" for an expression)
    QString tabela;    // the table of the column it reads; "" for an expression
    QString kolona;    // that column's name
    bool tekst() const;   // text, or no declared type: searched by the filter
    bool ceoBroj() const; // INTEGER affinity
    bool realan() const;  // REAL affinity
};

// The rows of the last statement that returns rows, read as the grid shows them: the first
// block when the statement runs, the next when the grid scrolls towards them. The rows of a
// single-table statement that returns its table's key can be changed, added and deleted;
// changes and new rows wait in the model until zapisi().
class Rezultat : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBlok = 256;

    explicit Rezultat(QObject* roditelj = nullptr);
    ~Rezultat() override;

    // Takes a prepared statement that returns columns and reads its first block. Throws the
    // program's error when the statement fails; the model is then empty.
    void preuzmi(Veza& veza, sqlite3_stmt* st);
    // Lets the statement and the rows go.
    void zatvori();
    bool otvoren() const { return otvoren_; }
    // The statement only reads: running it again changes nothing.
    bool samoCita() const { return samoCita_; }

    const QList<Polje>& polja() const { return polja_; }
    // Every row read; false while the statement has more.
    bool sveProcitano() const { return kraj_; }
    // Reads the rest of the rows.
    void procitajSve();
    // The rows read so far (new rows included).
    int redova() const { return int(redovi_.size()); }
    QVariant vrednost(int red, int kolona) const;
    QString tekst(int red, int kolona) const;

    // Editing through the grid: the table and the key column's position, when the result
    // is a single-table statement that returns its table's key.
    bool izmenljiv() const { return kljuc_ >= 0; }
    const QString& tabela() const { return tabela_; }
    int kljuc() const { return kljuc_; }
    // Appends an empty new row (every row read first); returns its position.
    int dodajRed();
    // Whether rows wait to be written.
    bool imaIzmena() const { return !izmene_.isEmpty(); }
    // Writes every changed and new row in one transaction of the console's connection;
    // a row changed or deleted elsewhere since it was read refuses the whole write.
    void zapisi();
    // Deletes a row: a new one only from the grid, a stored one from its table (refused
    // when it was changed or deleted elsewhere since it was read).
    void obrisi(int red);

    int rowCount(const QModelIndex& roditelj = {}) const override;
    int columnCount(const QModelIndex& roditelj = {}) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    QVariant headerData(int sekcija, Qt::Orientation o, int uloga = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int uloga = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& roditelj = {}) const override;
    void fetchMore(const QModelIndex& roditelj = {}) override;

signals:
    // A typed value that the column cannot take; the row keeps its value.
    void odbijeno(const QString& poruka);

private:
    // Reads up to n rows (telling the views when javi); the number read.
    int citaj(int n, bool javi);
    void odrediIzmenljivost();
    // The condition that the stored row is still as it was read: key and every column of its
    // table that the result shows.
    QString uslovReda(int red, QVariantList& vrednosti) const;

    Veza* veza_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    bool otvoren_ = false;
    bool samoCita_ = false;
    bool kraj_ = true;
    QList<Polje> polja_;
    QVector<QVector<QVariant>> redovi_;
    QVector<bool> novi_;                  // by row: not yet stored
    QHash<int, QMap<int, QVariant>> izmene_;  // row -> column -> typed value
    QString tabela_;
    int kljuc_ = -1;
};

// The outcome of a run.
struct Ishod {
    bool uspeh = true;
    Greska greska;           // when it failed
    bool redovi = false;     // the last statement returns rows (they are in the model)
    bool ponistena = false;  // a transaction left open was rolled back
};

// Runs the text's statements in order, each once: the rows of the last one, when it returns
// rows, go into the model (read lazily); every other statement runs to its end. A statement
// that fails stops the run. A transaction left open when the run ends is rolled back (the
// model is let go first), so it never outlives the run. Values are bound in order to the
// placeholders of the last statement.
Ishod izvrsi(Veza& veza, const QString& tekst, Rezultat& model, const QVariantList& vrednosti = {});

// Whether the text is one statement that only reads and returns rows: the one kind the
// console runs again by itself (a refresh, the filter on and off).
bool jednoCitanje(const Veza& veza, const QString& tekst);

// The text without the closing ";" and blanks, as a statement to wrap in another.
QString bezZavrsetka(const QString& tekst);

// The filtered statement: the rows of the saved statement in which at least one text field
// contains the filter text, taken literally (bound, "%" and "_" escaped). None when the
// result has no text field.
std::optional<DeoUpita> filtriraj(const QString& sacuvana, const QList<Polje>& polja, const QString& tekst);

// The two (or more) lines of the log entry of a statement: the date and the time, then the
// statement as typed, one line per line, each ended by CR LF.
QByteArray stavkaLoga(const QDateTime& vreme, const QString& naredba);
// Appends the entry to SQLLog.txt in the program's folder; throws when it cannot be written.
void upisiLog(const QDateTime& vreme, const QString& naredba);

// The position caption of the result: "Record: 3/120" (a "+" after a count not yet final).
QString natpisPozicije(int red, const Rezultat& model);

}  // namespace Konzola
