#pragma once

struct sqlite3;

// What the program keeps in its file beside the users' data, done on the program's connection
// at its opening and closing: the planner's statistics and the length of the log of changed
// goods lines. None of it waits for another instance's write: what cannot be done now is done
// at a later opening or closing.
namespace OdrzavanjeBaze {

// At the opening: the statistics of every index that has none yet (or whose table has grown
// much since they were made), one index per short write.
void napraviStatistiku(sqlite3* h);
// At the closing: those the opening left, and the tables this connection used analysed again
// where SQLite finds it worth it, one index per short write.
void osveziStatistiku(sqlite3* h);
// At the opening: the log of changed goods lines shortened to its last rows, some at a time.
void skratiIzmene(sqlite3* h);

// How long one index's write may hold the write lock before it is stopped and made again from
// fewer entries, and how long an opening's or a closing's statistics wait in all for other
// instances' writes (what is left then, a later opening or closing makes). Tests set them.
struct Granice {
    int drzanjeMs = 100;
    int cekanjeMs = 1000;
};
void postaviGranice(const Granice& g);

}  // namespace OdrzavanjeBaze
