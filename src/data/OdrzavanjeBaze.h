#pragma once

#include <QtGlobal>
#include <functional>

struct sqlite3;

// What the program keeps in its file beside the users' data, done on the program's connection
// at its opening and closing (the planner's statistics) and after its opening (the length of
// the log of changed goods lines). None of it waits for another instance's write: what cannot
// be done now is done later.
namespace OdrzavanjeBaze {

// At the opening: the statistics of every index that has none yet (or whose table has grown
// much since they were made), one index per short write.
void napraviStatistiku(sqlite3* h);
// At the closing: those the opening left, and the tables this connection used analysed again
// where SQLite finds it worth it, one index per short write.
void osveziStatistiku(sqlite3* h);
// After the opening, on the program's thread while its events run: the log of changed goods
// lines shortened to its last rows, a few at a time, each in a short write of its own paced
// apart (ever further apart while they are given up one after another), and looked at again
// now and then; stopped at the closing. Outside the program's thread (a tool without events),
// nothing.
void zakaziSkracivanje();
void zaustaviSkracivanje();
// One removal of at most redova of the log's oldest rows beyond those it keeps (with samoDug,
// only when it holds many more), each found by its number whatever the planner's statistics
// say of the log, in a write of its own that never waits for another instance
// and is given up once it has held the lock a few tens of milliseconds; nothing while the
// connection is inside a statement or a transaction. The rows removed, 0 when there was
// nothing to remove, or one of these.
constexpr qint64 kZauzeto = -1;  // another instance holds the write lock
constexpr qint64 kPredugo = -2;  // given up: fewer rows next time
qint64 skratiDeo(sqlite3* h, qint64 redova, bool samoDug = false);
// Tests: called after each try of the shortening with what skratiDeo gave.
void postaviProbuSkracivanja(std::function<void(qint64)> proba);

// How long one index's write may hold the write lock before it is stopped and made again from
// fewer entries, and how long an opening's or a closing's statistics wait in all for other
// instances' writes (what is left then, a later opening or closing makes). Tests set them.
struct Granice {
    int drzanjeMs = 100;
    int cekanjeMs = 1000;
};
void postaviGranice(const Granice& g);

}  // namespace OdrzavanjeBaze
