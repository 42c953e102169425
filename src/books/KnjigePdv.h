#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The VAT books: the book of issued invoices (KIF) and of received invoices (KUF), computed
// for a period from the documents of a book's registers into the process's book tables, one
// row per document and book, and the sums of the periodic VAT return read from them.
// Everything here runs on the program's connection; the book tables are the connection's own,
// written inside the caller's transaction over them (Procedura::radneTabele), so a failing
// statement leaves the tables as they were and the database is only read.
namespace KnjigePdv {

enum class Vrsta { Kif, Kuf, Nijedna };

// A book definition as stored, checked: its registers parsed as whole numbers, its date
// columns real date columns of dokumenti.
struct Knjiga {
    qint64 id = 0;
    QString naziv;
    Vrsta vrsta = Vrsta::Nijedna;
    QList<qint64> registri;
    QString kolonaOsnovice = QStringLiteral("d_dat");  // the document date (t_datum2)
    QString kolonaPdv = QStringLiteral("d_datpdv");     // the VAT date (t_datum), and the period's
};

// The definition of book id; none when no row has that id. A register list that is not a
// comma list of whole numbers ("" counts as "0"), or a date column that is no date column
// of dokumenti, throws the program's error with a message naming the book.
std::optional<Knjiga> ucitaj(qint64 id);

// A column of a book's viewer: its field, kind and, where the field is an expression, the
// expression the filter and the sort use.
KolonaListe kolona(const QString& polje, VrstaKolone vrsta, const QString& izraz = {});

// A number of a document line (or header) as the books sum it, in SQL: an empty one (the SQL
// console and imported data can leave one) counts 0, so it never drops its line's amount.
QString nula(const QString& kolona);

// The condition that keeps a book to its period's documents of its registers (dokumenti as d)
// by the date column kolona: their ids read first into a list ordered by id, by register and
// date (the document's date and the VAT date have such an index); the second and the due date
// have none, so by register. The documents are then looked up by id, in their order: only the period's
// documents are read, never every year's of the registers, and the lines joined to them need
// no sorting.
DeoUpita dokumentiPerioda(const QString& kolona, const QList<qint64>& registri, const QDate& od, const QDate& doDatuma);

// A comma list of ids as the books store them: "" is "0"; none when a part is no whole number.
std::optional<QList<qint64>> spisakIdova(const QString& tekst);

// The rate classes of pdvstope: the general ("opšta") and the special ("posebna") rates,
// compared ignoring case; 18 and 20, and 8, when the table has none of a class.
struct Stope {
    QList<double> opste, posebne;
};
Stope stope();

// The process's book tables.
QString tabelaKif();
QString tabelaKuf();

// Empties a book table (a write).
void isprazni(Vrsta v);
// Appends the book's rows for the period (both ends included) to its table, unnumbered (a
// write). A book of neither kind appends nothing.
void dodaj(const Knjiga& k, const Stope& s, const QDate& od, const QDate& doDatuma);
// The SELECTs whose rows dodaj appends, in order (none for a book of neither kind).
QList<DeoUpita> upiti(const Knjiga& k, const Stope& s, const QDate& od, const QDate& doDatuma);
// Numbers a book table 1, 2, 3, ... by VAT date, document number and row (a write).
void numerisi(Vrsta v);

// What the result viewer is handed for a book table: its statement, column kinds and order.
struct Pregled {
    UpitListe upit;
    QList<KolonaListe> kolone;
    QList<int> iznosi;  // the amount columns, by position
};
Pregled pregled(Vrsta v);

// The title lines of a period and of the time of printing (dates dd.MM.yyyy), CR LF between.
QString periodIStampa(const QDate& od, const QDate& doDatuma, const QDateTime& sada);
// The viewer's printed title.
QString naslov(const Knjiga& k, const QDate& od, const QDate& doDatuma, const QDateTime& sada);

// ---------------------------------------------------------------------------------------
// The periodic VAT return.

// Bases and VAT of return lines 1 to 10 (index 0 unused), whole units.
struct Obracun {
    double osnovica[11] = {};
    double pdv[11] = {};
};
// The return's sums of the two book tables as they stand.
Obracun saberi();
// The return as its text: lines separated by CR LF, each row its label padded to 84
// characters, a TAB, the base, a TAB and the VAT, each at least 10 wide.
QString tekst(const Obracun& o, const QDate& od, const QDate& doDatuma);
// An amount as the return writes it: whole, blanks on the left to 10 characters.
QString iznos(double v);

// The own firm's texts for the return's header: its name, the left and the right column.
struct TekstoviFirme {
    QString naziv, levo, desno;
};
TekstoviFirme tekstoviFirme(qint64 firmaId);

// True when every amount of the return is a number (a sum over stored values that are not
// can come out infinite or not a number; such a return is not printed).
bool konacan(const Obracun& o);

// Documents of issued-invoice registers of the ticked books, in the period, that carry no
// VAT type: they are not in the return. Point-of-sale receipts (documents with payment
// rows) are saved so; any other is a document whose VAT type was left unset.
struct BezTipa {
    qint64 racuniKase = 0, ostali = 0;
};
BezTipa bezTipaPdv(const QList<Knjiga>& knjige, const QDate& od, const QDate& doDatuma);
// The notice that names them by what they are; empty when there are none.
QString porukaBezTipa(const BezTipa& b);

// Deletes a KIF/KUF book (kifkuf) or a KEPU book by its id and name, with the change-log line
// written only when a book went; a write (run it inside one). Returns the books deleted: 0
// when another instance renamed or deleted it meanwhile.
int obrisiKnjigu(bool kifkuf, qint64 id, const QString& naziv);

}  // namespace KnjigePdv
