#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <random>

namespace Snimanje {
struct Linija;
struct Zaglavlje;
}

// A workstation of the benches: a process of the bench's own program on the firm's folder,
// saving the busy articles as the program's windows save them, and what its saves hold: the
// write lock's wait and hold on its connection, a save's time and processor time.
namespace Stanice {

// The write lock on this connection: each write's wait for it (the program's own waiting, a
// try every 2 ms) and its hold, from the end of BEGIN IMMEDIATE to the end of COMMIT.
struct Brava {
    std::chrono::steady_clock::time_point od, pocetakCekanja;
    bool drzi = false;
    double cekanje = 0, drzanje = 0;  // the longest of a save's writes
    int upisa = 0;                    // the save's writes: more than one when a try gave up on changed cards
                                      // or the cards' corrections went in short writes before it
    double poslednje = 0;             // the hold of the last write: the save's own
};
extern Brava g_brava;

// The program's connection waits for the write lock and reports its writes into g_brava.
// RAVO_BENCH_SQL=n prints each statement of n ms or more run while a write holds the lock,
// and of a hold of 100 ms or more the statements that took 5 ms or more in all.
void pratiBravu();

// The saves of a workstation, as its windows make them: the cards read before the write
// (the editor's and the transfer editor's Snimi), then the write.
struct Stanica {
    qint64 regUlaza = 0, regIzlaza = 0, regPrenosa = 0, regKase = 0, partner = 0;
    bool predlozen = false;  // the number left as the editor proposed it: the next one, taken in the write
    QDate danas;
    QList<qint64> artikli;  // the busiest articles, the busiest first
    std::mt19937 slucaj;
    int redni = 0;

    // Without artikli, the 20 busiest are found (a statement over every goods line).
    explicit Stanica(quint32 seme, const QList<qint64>& dati = {});

    // A line of each article, a few pieces at a price of 10 to 59.
    QList<Snimanje::Linija> linije(const QList<qint64>& arts);
    // n different busy articles, at random.
    QList<qint64> neki(int n);
    Snimanje::Zaglavlje zaglavlje(qint64 reg, const QDate& datum);
    // A save as the editors make it (Snimanje::upisiIzUrednika), the cards read first.
    static void snimi(const std::function<void()>& upis, const std::function<void()>& unapred);
    // A document of goods (a POS receipt and an invoice are saves of issues).
    void dokument(qint64 reg, const QDate& datum, const QList<qint64>& arts);
    // A POS receipt of the till register, saved as the POS window saves it (its number the
    // register's next one, taken inside the write).
    void racun(const QDate& datum, const QList<qint64>& arts);
    void prenos(const QDate& datum, const QList<qint64>& arts);
    // One of a workstation's saves of the busy articles, at random: a receipt dated today or
    // in the last month, an issue dated today, a transfer dated today.
    // Which it was.
    const char* jedna();
    // One of the saves of a workstation among several that save the same busy articles, at
    // random: as jedna(), and a receipt back-dated one to six months. Which it was.
    const char* unazad();
};

// One save's figures, as a workstation writes them: its time, its longest wait for the write
// lock, its longest hold, and the processor time it took, in milliseconds.
struct Merenje {
    double ms = 0, cekanje = 0, drzanje = 0, procesor = 0;
};
Merenje izmeri(const std::function<void()>& snimak);
// A save's figures as a line of a workstation's file.
QByteArray red(const Merenje& m);

// The articles a workstation sells, given in a file of the folder through which the
// workstations agree: a workstation just started has not read them yet.
void zapisiArtikle(const QString& dogovor, const QList<qint64>& artikli);
QList<qint64> procitajArtikle(const QString& dogovor);

// What reading the cards of a save needs at the least, on a fresh connection: every goods
// line of the articles with its document's register and time (what the walk orders and
// counts them by), in walk order, read by the article's index whatever the file's statistics.
double goleKartice(const QList<qint64>& artikli);

// What a workstation just started saves first: a receipt dated today of the busiest article
// (or of the first artikala of the busiest), or a transfer of them.
struct PrviSnimak {
    bool prenos = false;
    int artikala = 1;
    // As a workstation's argument ("prijemnica:1", "prenos:7") and back.
    QString argument() const;
    static PrviSnimak izArgumenta(const QString& a);
    // As printed: "prijemnica najprometnijeg", "prenos 7 najprometnijih".
    QString opis() const;
};

// A workstation just started (no card read before), this program run as
// "--prva|--prva-kucana <folder> <PrviSnimak::argument()> <dogovor>": its first save, then the
// same save three times more (its cards kept by then); it writes each one's figures. With
// --prva-kucana the articles are entered first as a user types them, one after another, each
// read as its editor reads it once the key is handled (Zalihe::Kartica::Unapred::najavi, then
// the event loop, run on as the user goes on typing until the cards are read).
bool jePrva(int argc, char** argv);
int prva(int argc, char** argv);

// What such a workstation measured: its four saves (none when it did not save), the first
// save's own write's hold and its writes; when typed, the time from the first article to the
// cards read and the longest the window was held meanwhile.
struct Prva {
    QList<Merenje> snimci;
    double svojeDrzanje = 0;
    int upisa = 0;
    double citanje = 0, prozorDrzan = 0;
};
// Starts such a workstation on the folder selling artikli and reads what it measured. okolina,
// when given, is handed the folder the workstations agree through and the start (which waits
// for the workstation's end), to run it beside others; otherwise it runs alone.
Prva pokreniPrvu(const QString& folder, const QList<qint64>& artikli, const PrviSnimak& vrsta, bool kucano,
                 const std::function<void(const QString& dogovor, const std::function<void()>& pokreni)>& okolina = {});
// Its first save printed beside the bare statements reading its cards (golo), with its wait,
// hold and processor time, the same save's median once its cards are kept, and the machine's
// load; typed, first the reading of its cards while the user types.
void ispisiPrvu(const Prva& p, const PrviSnimak& vrsta, const char* uz, bool kucano, double golo);

}  // namespace Stanice
