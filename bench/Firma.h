#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>
#include "common/Promenljive.h"
#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;
class ListaModel;
class frmMain;

class SkriptovaniDijalozi;
namespace Snimanje {
struct Zaglavlje;
}
namespace Prenos {
struct Zaglavlje;
}
#include <QtGlobal>

// A large firm's data written into the open database, for benchmarks and for tests that
// need many documents: articles with stock and price rows, three warehouses (most of the
// traffic in the first), and goods documents of every kind: receipts at varied prices with
// discounts, issues, POS receipts, transfers both ways, orders (registers that move no
// stock), storno copies, receipts with linked cost documents, and levelling. Seeded and
// reproducible; written in a few bulk transactions.
namespace Firma {

// The firm's shape: many articles with about a hundred card lines each (a wholesaler); a
// few busy articles with tens of thousands of lines a year each, sold from several tills
// (a fuel station, a bakery, a café); or the same few busy articles in a large catalogue
// whose other articles have no line at all (a shop that lists thousands and sells a few).
enum class Oblik { MnogoArtikala, MaloPrometnih, VelikiKatalog };

struct Parametri {
    int artikala = 20000;
    int dokumenata = 200000;
    int stavki = 2000000;        // goods lines, about
    quint32 seme = 20240501;
    int prijemnicaStavki = 200;  // lines of the extra receipt with two linked cost documents
    Oblik oblik = Oblik::MnogoArtikala;
    // The articles the lines name: the first prometnih (0, or more than artikala: all). The
    // others have their article, stock and price rows and no line.
    int prometnih = 0;
    // With prometnih: the busy articles' codes and names sort after the others' (a shop whose
    // old articles no longer sell and whose newer ones do), so that the stock list shows every
    // article without lines before them.
    bool prometniPosle = false;

    // The full firm of a shape: 20,000 articles, 200,000 documents and about 2 million lines;
    // or 30 articles, 200,000 documents and about 400,000 lines (most documents POS receipts
    // of one or two lines from four tills); or that traffic on 20 articles among 20,000.
    static Parametri zaOblik(Oblik o);
    // The articles that have lines.
    int artikalaSaStavkama() const;
};

// The shape's name as printed and as RAVO_BENCH_OBLIK names it ("mnogo", "malo", "katalog").
const char* imeOblika(Oblik o);

struct Podaci {
    QList<qint64> magacini;      // 1 (the busiest), 2, 3
    qint64 prvi = 0, poslednjiArtikal = 0;
    qint64 poslednjiPrometni = 0;  // the last article that has lines (the articles after it have none)
    qint64 najprometniji = 0;    // the article on most lines, with transfers both ways
    qint64 tipican = 0;          // an article with an ordinary number of lines
    qint64 prijemnica = 0;       // a receipt with prijemnicaStavki lines and two linked cost documents
    qint64 registarUlaza = 0, registarIzlaza = 0, registarPrenosa = 0, registarTroskova = 0;
    qint64 dokumenata = 0, stavki = 0;
};

// Writes the firm into the open database (the delivered one, with warehouse 1), adding
// warehouses 2 and 3 with their stock and purchase-price columns.
Podaci napravi(const Parametri& p = {});

// The firm's size from a benchmark's arguments: documents, goods lines, articles (with
// "katalog" the whole catalogue, its busy articles as many as the full firm's, at most all);
// its shape from the environment variable RAVO_BENCH_OBLIK ("malo": few busy articles;
// "katalog": few busy articles in a large catalogue; otherwise many articles), whose full
// firm the arguments left out stand for; RAVO_BENCH_PROMETNI_POSLE=1 sorts the busy articles
// after the others (prometniPosle).
Parametri izArgumenata(int argc, char** argv);
// For the benchmarks: installs the delivered database in the program folder, opens it with
// scripted dialogs (returned) and registers this process with its work tables.
SkriptovaniDijalozi& otvoriProgram(const QString& folder);
// A benchmark's start: the program opened in folder (Decimale 2), the firm of the
// arguments written, its shape, size and the time it took printed, and the program's
// connection opened again as a start opens it (kaoProgram).
Podaci pripremiMerenje(int argc, char** argv, const QString& folder);
// A firm kept between runs in the file kopija (RAVO_BENCH_FIRMA): the program opened in folder
// (Decimale 2) on a copy of it, as a start opens it; false when there is none to open.
bool otvoriKopiju(const QString& kopija, const QString& folder);
// The program's file in folder, its log checkpointed, kept as kopija when that names no file yet.
void sacuvajKopiju(const QString& kopija, const QString& folder);
// The program's connection closed and opened again as the program closes and starts, with
// the process's working tables made again: the file then has the planner's statistics the
// program itself keeps, and none other. After a benchmark's own rows are written.
void kaoProgram();
// f run on the file without the planner's statistics (every connection opened meanwhile plans
// without them; they are back after), stopped by Esc after najviseMs (0: RAVO_BENCH_NAJVISE_MS,
// else 60 s): its time in milliseconds, or -1 when it was stopped.
double bezStatistike(const std::function<void()>& f, int najviseMs = 0);
// A report's time on the file as the program keeps it (saMs) beside the same without the
// statistics (f run once, as bezStatistike does), printed under the name.
void ispisiBezStatistike(const char* naziv, double saMs, const std::function<void()>& f, int najviseMs = 0);
// Reads what a grid shows on its first screen: every value of the first 40 rows.
void procitajPrviEkran(const QAbstractItemModel& m);
// Ctrl+End and a type-ahead of the last row's text in column kolona, typed into a list's
// grid under the event loop, each from the list's first screen (ispocetka shows it again), the
// best of five; printed (under naziv) beside the bare statement reading all the list's rows in
// order on a fresh connection. The text is typed key by key, each key's search let finish before
// the next (each key's time printed apart), and as one key carrying the whole text.
// The keys' figures are taken with the list's window shown (painted after the key), in elapsed
// and in processor time; the bare statement's processor time is its elapsed (one thread, no wait).
// Then one painting of the grid as it stands, the floor of a key on a short list, and the same
// keys sent to the grid with nothing painted after them: the list's own work in them.
// Returns the last row's text the keys went for and the bare statement's time.
struct Poslednji {
    QString tekst;
    double golo = 0;
};
Poslednji doPoslednjegReda(const char* naziv, QTableView* grid, ListaModel& m, int kolona, const std::function<void()>& ispocetka);
// The same in the result viewer as it shows a report now, each key from the report's first
// screen as its load shows it (the report's rows read again).
Poslednji doPoslednjegRedaPregledaca(const char* naziv, int kolona);

// The first key after a start, in a fresh process: this program started again as a child,
// "<program> --prozori <folder> <nacin> [tekst [argumenti...]]", which starts as the program
// does on the firm's folder and reports on its standard output.
struct Dete {
    double doGlavnog = 0;  // wall time from the child's start to its line "prikazan" (its main window shown)
    QByteArray izlaz;      // all it printed
};
// Starts the child (argumenti: nacin, then its own) with the offscreen platform and reads it to its end.
Dete pokreni(const QString& folder, const QStringList& argumenti);
// Whether this process is such a child.
bool jeDete(int argc, char** argv);
// A list's grid and the column its keys go to, as a child opened it.
struct Mreza {
    QTableView* grid = nullptr;
    int kolona = 0;
};
// The result viewer's grid as a report shows it now (null grid when none is open).
Mreza pregledac(int kolona);
// A child's whole run: the application made, the program started on the folder as it starts,
// to its main window shown ("prikazan <ms>" printed). Then for nacin "kraj" or "kucanje" the
// list's window opened by lista (given the main window and the arguments after the text), from
// its first row in its column Ctrl+End pressed or the text typed key by key under the event loop,
// and "taster <ms> <processor ms> <current cell>" printed (figures as meriSaPrikazom takes them),
// then for a grid of the program's list "golo <ms>", its statement run bare after the key;
// any other nacin handed to ostalo. Then the texts of the boxes shown ("poruka: ..."), and the
// program closed. Returns the process's exit code.
int dete(int argc, char** argv, const std::function<Mreza(frmMain&, const QStringList&)>& lista,
         const std::function<void(const QString&)>& ostalo = {});
// The first Ctrl+End and the first type-ahead of tekst after a start, each in a child of its
// own on the folder's database (checkpointed beforehand, with no statement of this process
// reading it), printed under "<naziv>, prvi Ctrl+End posle starta (nov proces)" and
// "<naziv>, prvi type-ahead ..." beside the child's bare statement (golo, this process's figure,
// where the child ran none); argumenti go to the child's lista.
void prviPosleStarta(const QString& naziv, const QString& folder, const QString& tekst, double golo,
                     const QStringList& argumenti = {});
// The longest time the event loop took no timer tick, from start() on: how long the window
// was held at a time.
class Drzanje {
public:
    Drzanje();
    void start();
    // Stopped: the gap to now counts too.
    double stani();

private:
    void otkucaj();
    QTimer t_;
    QElapsedTimer sat_;
    qint64 poslednji_ = 0;
    double najduze_ = 0;
};

// The event loop run on, as in the user's next moments, until the cards of the articles entered
// in editors have been read (a minute at the most); false when they are still being read.
bool doKrajaCitanjaKartica();

// What a key costs the user: the time to the window painted after it, elapsed and this process's
// processor time, in milliseconds.
struct Trajanje {
    double ms = 0, procesor = 0;
};
Trajanje meriSaPrikazom(const std::function<void()>& f);
// A key typed into a widget while the program's event loop runs.
void pritisniUPetlji(QWidget* w, int taster, Qt::KeyboardModifiers mod, const QString& tekst);
// A key's figure beside the bare statement's, both times and the ratios, with the machine's load.
void ispisiSaPrikazom(const QString& naziv, const Trajanje& t, double golo);
// What the program's event loop does once a command returns: the posted events run and the
// windows unloaded meanwhile deleted (processEvents alone, with no loop running, keeps them,
// and they pile up in the MDI area).
void kaoPetlja();
// The floor of any window for a report: a child window of the MDI area with a grid of the
// rows m holds now, with its columns and headings (their texts copied beforehand into a model
// that only hands them out: no statement), shown with its first screen read, then closed and
// deleted as the viewer is; the best of n, in milliseconds.
double prozorBezUpitaMs(const QAbstractItemModel& m, int n = 20);
// The best of n runs of f, in milliseconds.
double najboljeMs(int n, const std::function<void()>& f);
// The median and the largest of measured figures (0 for none).
double medijana(QList<double> v);
double najvise(const QList<double>& v);

// The baseline of a figure: the statement on a fresh connection to the open database's
// file with SQLite's default settings (no pragma, none of the program's functions or its
// collation; the program's working tables it names copied there, as they live in the
// program's connection only), its rows stepped and every column read (at most redova rows;
// -1 all); the best of n runs, in milliseconds.
double goloMs(const QString& sql, const QVariantList& vrednosti = {}, int redova = -1, int n = 5);

// The rows a statement gives on a fresh connection as goloMs opens it, in its order: each
// column's value as stored (integer, real, text or null).
QList<QVariantList> goliRedovi(const QString& sql, const QVariantList& vrednosti = {});
// A bare statement that does not give what the program's call gave: opis printed (on both
// outputs), and the run fails (izlaz).
void neslaganje(const QString& opis);
// A benchmark's exit code: 1 once a bare statement has disagreed with the program (the count
// printed), else 0.
int izlaz();
// The recount's bare statement as the program binds it (warehouse mag; with artikli, those
// articles only), checked against what the program's last recount of them stored: each
// article's stock cell equal to its row's total, 0 for an article without a row. Prints the
// rows on both sides under naziv; a difference counts as neslaganje. Returns the statement.
DeoUpita proveriGoloPrebrojavanje(const char* naziv, qint64 mag, const QList<qint64>& artikli = {});

// The baseline of a write: the statements, each with its values, run in one transaction
// that is committed, on a fresh connection as goloMs opens it; the best of n runs, in
// milliseconds. vracanje, when given, runs after each timed run, untimed, in a transaction
// of its own (to undo what the run changed).
struct GolaNaredba {
    QString sql;
    QVariantList vrednosti;
};
double goloUpisMs(const QList<GolaNaredba>& naredbe, const QList<GolaNaredba>& vracanje = {}, int n = 5);

// What reading the cards of a set of articles needs at the least, on a fresh connection:
// every goods line of the articles read once in walk order (article, warehouse, date).
double goloCitanjeKartica(const QList<qint64>& artikli, int n = 5);

// A new goods document's header as the benches save it: warehouse 1, rate 1.
Snimanje::Zaglavlje novoZaglavlje(qint64 registar, qint64 partner, const QDate& datum, const QString& broj, int tipPdv,
                                  const QString& vreme);
// A new transfer's: warehouse 1 to 2, list 1 on both sides.
Prenos::Zaglavlje noviPrenos(qint64 registar, qint64 partner, const QDate& datum, const QString& broj, const QString& vreme);
// The same with each line's document (its time orders a day's lines on the card, its register
// tells the line's kind), read by the articles' indexes as named: what a walk reads of a card.
double goloCitanjeKarticaSaDokumentima(const QList<qint64>& artikli, int n = 5);
// What a walk of a set of articles needs at the least: their cards read (above; with their
// documents when saDokumentima) and each of their lines' purchase price written once (negated,
// and negated back untimed), committed. Prints the parts.
double goleSetnje(const QList<qint64>& artikli, int n = 3, bool saDokumentima = false);

// The machine's load as /proc/loadavg gives it (over 1, 5 and 15 minutes), printed beside figures.
QString opterecenje();

// One line of a benchmark's table: the figure, its baseline and their ratio, and the goal
// (a ratio when cilj starts with "odnos", otherwise in milliseconds; empty: none).
void ispisi(const char* naziv, double ms, double golo, const char* cilj = "");

}  // namespace Firma
