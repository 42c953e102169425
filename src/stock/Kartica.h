#pragma once

#include "data/Greska.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The article card and the moving-average purchase price.
//
// The card holds one row per counted goods line of the article (documents of registers with
// r_kol): receipts at their net purchase price u_ncena - u_ncena*u_rab/100 + u_tro, issues
// at the price being computed. A transfer line with a negative quantity is read with its
// sides exchanged. The walk goes warehouse by warehouse, by date, time and quantity out,
// keeping per warehouse a running stock and a moving average: an input of q at price p
// makes the average (average * stock before + q * p) / stock after, or p when the stock
// before was not positive. Every issue line takes
// the average rounded to Decimale places (half to even), the receiving line of a transfer
// the source's rounded average, and each warehouse's purchase price list (c_<m_nab>) its
// final average.
namespace Zalihe {

namespace Kartica {
class Unapred;
}

struct ProsekRezultat {
    double prosek = 0;       // the running average at the end of the walk, unrounded
    int redova = 0;          // card rows
    int ispravki = 0;        // receiving lines of transfers corrected
    int ponavljanja = 0;     // restarts of the walk
    bool granica = false;    // the walk stopped restarting at its bound
};

// Recomputes the article's purchase prices in every warehouse in which it has card rows,
// and leaves the card in the work table tmpart<ProcesID> (t_art holding the warehouse).
// One transaction (a savepoint inside the caller's). An article without counted lines
// only empties the work table. Throws the program's error, with nothing written, on failure.
//
// An input over a stock of 0 or less (before it) starts the running average at its own
// price, and no value that is not a finite number is ever kept. A transfer within one
// warehouse is not rewritten and never restarts the walk. A correction of a transfer's
// receiving rows changes rows other than the one walked (the receiving rows, and what the
// transfer's other issue rows compare with); when one of them was walked already, the walk
// goes back to it at once (what precedes it walks the same), else it goes on and reaches
// them. A line stored without a price gets the walk's price, also 0.
// The restarts are bounded: at the bound corrections are still made and the pass goes on
// without restarting, and granica tells the caller. The bound is najvisePonavljanja when it
// is not negative, else 100 plus four per transfer issue row.
ProsekRezultat prosecneCene(qint64 art, int najvisePonavljanja = -1);

// The same for each article of a set, in one transaction, with a result per article in the
// order given (an article given twice is walked once); the work table is left with the card
// of the last one. The cards are read
// together and each statement is prepared once, so a set costs far less than its articles
// walked one by one; every stored value is the same.
//
// With magacini, the articles' stock in each of those warehouses is recounted as
// prebrojArtikle() recounts it, from the same lines the walk reads (each article's lines
// are read once for both); a cell is written only where it differs.
//
// With unapred, the cards it read before the write and still keeps (Kartica::Unapred) are
// not read again; every stored value is the same.
//
// Without kartica the work table is not touched: a save's walk, whose card nobody views,
// neither builds it nor empties what the viewer left there.
QList<ProsekRezultat> prosecneCeneSkupa(const QList<qint64>& artikli, int najvisePonavljanja = -1,
                                        const QList<qint64>& magacini = {}, const Kartica::Unapred* unapred = nullptr,
                                        bool kartica = true);

// The stock of the articles in each of the warehouses, as prebrojArtikle() counts it, inside
// a save's write after it wrote its lines: an article whose card unapred keeps (read before
// the write and found unchanged by Kartica::Unapred::proveri) is counted from that card
// without the lines of the save's documents and from those documents' lines as the write
// left them, so the write does not read the article's other lines again; any other article
// is recounted from its lines.
void prebrojUnapred(const QList<qint64>& magacini, const QList<qint64>& artikli, const Kartica::Unapred* unapred);

// The walk of a set in blocks, so that another instance that waits to write waits for one
// short write at most: a block reads and walks whole articles, in the order given (an
// article given twice is walked once), without the write lock, a few at a time, each few in a
// read of their own, and stops walking once it has taken about trajanjeBloka() milliseconds
// (an article that alone takes longer is a block of its own). How many articles a read takes
// comes from their lines, counted in the cards' indexes before the first block
// (Kartica::linijaArtikala), at what a line and an article of the reads so far cost: the order
// of the articles changes neither the reads nor how often izmedju runs. While a block writes many
// lines' prices (cenaZaPredcitanje() at least), the next block is read and walked in a thread
// of its own, on a connection of its own; not when called inside an open write. What the
// block's walks give is then written in the order of the rows,
// in writes of about trajanjeUpisa() milliseconds each, with a short pause after each. Each
// write first checks the versions of the articles it still has something to write for
// (Kartica::verzijeArtikala, from the log of changed lines; a purchase price or stock the file
// holds already is not written): an article that another instance changed since the block
// read it gets nothing more written and is walked again; once it has been found changed
// twice, its card is read and walked outside a write of its own as a save's are, and that
// write walks only the rows from the first date the lines changed since touch
// (Kartica::setnjaOd; the whole card only after a few such writes gave up because many lines
// had changed). An article written whole is done, whatever changes it later. The lines' prices
// come first in those writes, then the warehouses' purchase prices and stock, then the card
// and uBloku. Before each block after the first, when no article waits to be walked again, dalje(articles done, of) is asked; false stops, and what was
// committed stays: each article walked whole or not at all. izmedju, when given, runs
// outside the write lock and outside any read between a block's reads (once 50 ms have
// passed since it last ran), after each write, and while a block read ahead is still being
// read (the caller's events then go on while the walk works, even while one block's reads or
// writes take long): when it says
// true and no article of the block waits to be walked again, the walk stops there, and the
// block's articles not yet written whole are left undone (some of their lines may hold new
// prices, as after a failed write) for a later walk. uBloku, when given, runs inside
// a block's last write with the block's articles not found changed. With magacini, the
// stock of the walked articles in those warehouses is counted from the lines the block read
// (as prosecneCeneSkupa counts it) and written, where it differs, in the block's writes
// for the articles not found changed (an article walked again gets the count of its new
// read); uBloku then only gets the articles not walked. Only the first setnji
// articles are walked (all when negative); the others only go through uBloku, in writes of
// about trajanjeUpisa() milliseconds. Every stored value is what prosecneCeneSkupa stores for
// the articles walked; the work table is left with the card of the last one walked once all
// are done. A write that fails is rolled back and stops the walk, with greska set: what was
// committed before it stays, and uradjeno counts the articles written whole by then (an
// article of the failed block may hold new prices on some of its lines until it is walked
// again). Called inside an open write, the walk's failure is that write's and is thrown on.
// Without kartica the work table is not touched (a save's corrections: nobody views their card).
// napredak, when given, runs before each time izmedju or dalje does, and once more when the walk
// ends (at its whole when it went through), with the walk's work done and in all: each article
// and each of its lines walked (read and walked outside a write), an article only passed to
// uBloku as one.
struct Blokovi {
    QList<qint64> artikli;            // the articles walked whole, in the order walked
    QList<ProsekRezultat> rezultati;  // ... and what each walk gave
    qsizetype uradjeno = 0;           // articles done, those only passed to uBloku included
    int blokova = 0;
    bool prekinuto = false;           // dalje said no, or a write failed
    std::optional<Greska> greska;     // the failure that stopped the walk
};
// With uzOdustajanje, an article whose writes gave up kNajviseOdustajanja times in a row is left
// undone (not among artikli) instead of walked in a write whatever changed: no write of the
// walk reads or walks a card whole.
Blokovi prosecneCeneUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                               const std::function<void(const QList<qint64>&)>& uBloku = {}, qsizetype setnji = -1,
                               const QList<qint64>& magacini = {}, bool kartica = true,
                               const std::function<bool()>& izmedju = {},
                               const std::function<void(qint64, qint64)>& napredak = {},
                               bool uzOdustajanje = false);
// The time a block aims at, in milliseconds: 150 (tests shorten it to 0, an article a block).
int& trajanjeBloka();
// The time each write of a block aims at, in milliseconds: 30 (0: a line's price a write).
int& trajanjeUpisa();
// The lines' prices a block writes at least for the next block to be read while it writes
// them: 1500, about ten milliseconds of writes (tests set 0: every next block read ahead).
int& cenaZaPredcitanje();
// Runs before each write of a block, outside the write lock (for tests: another instance
// writing between a block's read and its writes).
std::function<void()>& predUpisom();
// Runs in a block's read, in the thread that reads it, after the lines of these articles were
// read and walked and before their versions are read (for tests: another instance writing in
// between).
std::function<void(const QList<qint64>&)>& poCitanjuLinija();

// Outside a write, with the cards a priced save read before its write (Kartica::Unapred, of these
// articles): an article whose card, walked as read, gives many of its lines prices other than
// those stored (more than a write makes in a few milliseconds), or whose walk had to go back for
// them (the write would walk the whole card again), as on a file whose stored prices are not the
// walk's (never walked, or old lines written by other tools or by earlier rules), gets them
// written first, by the walk in blocks (short writes that check the article's version, with a
// pause between them; the work table untouched), and unapred then holds the cards as written
// and their walks as read. The save's write then walks only from the first date its own
// changes touch and writes nothing before it, instead of the corrections of the whole card. A
// few corrections stay with the write, as does a card whose walk does not settle within its
// bound; a block that fails leaves the rest to the save's write, which corrects what is still to
// be corrected as before.
void ispraviPreUpisa(Kartica::Unapred& unapred, const QList<qint64>& artikli);
// Outside a write: the articles' cards read with their prices, and corrected first as
// ispraviPreUpisa does, for the write of their prices that follows (F8, the recount).
Kartica::Unapred procitajIIspravi(const QList<qint64>& artikli);

// The bound's message, naming the article.
QString porukaGranice(qint64 art, int ponavljanja);

// The articles of a walk of a set (artikli, with the results in the same order, as
// prosecneCeneSkupa gives them) whose walk reached its restart bound, with the restarts.
QList<QPair<qint64, int>> doGranice(const QList<qint64>& artikli, const QList<ProsekRezultat>& rezultati);
// Outside any write, once it has committed: the bound's message for each article of
// bezRavnoteze, in their order, once per article (one walked twice by a write names its
// last restarts).
void javiGranice(const QList<QPair<qint64, int>>& bezRavnoteze);

}  // namespace Zalihe

namespace Funkcije {

// The moving-average walk of an article as a procedure. The warehouse argument is kept for
// its callers and not used: every warehouse of the article is walked. A failure shows its
// description with "Da li želite da nastavite?" and leaves nothing written; reaching the
// restart bound shows a message naming the article. Returns the final running average.
double KarticaArtikla(qint64 art, qint64 mag = 0);

// The walk of a set of articles as one procedure: a failure shows its description and
// leaves nothing of the set written; each article that reached the restart bound gets its
// message. Returns whether the walks were written.
bool KarticeArtikala(const QList<qint64>& artikli);

// The same in blocks (Zalihe::prosecneCeneUBlokovima): a failing write stops the walk with
// nothing shown and b.greska set, for the caller to say how far the walk got; the writes
// before it stay. Each article walked that reached the restart bound gets its message.
Zalihe::Blokovi KarticeArtikalaUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                                          const std::function<void(const QList<qint64>&)>& uBloku = {}, qsizetype setnji = -1,
                                          const QList<qint64>& magacini = {}, const std::function<bool()>& izmedju = {},
                                          const std::function<void(qint64, qint64)>& napredak = {});

}  // namespace Funkcije
