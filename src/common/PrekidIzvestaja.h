#pragma once

#include <QtGlobal>

struct sqlite3;

// While a report's rows are made: once its statements have run longer than a second, a window
// says the report is being made, and Esc (or its button) stops the statement at hand. The
// report's write then rolls back, the procedure ends without an error box and no viewer opens.
// Only the report's own write is stopped; a statement outside it runs to its end. While the
// report's write runs, only that window's events are handled (its painting and the stop):
// timers, queued calls and the program's own events wait until the instance ends, and are then
// delivered, so nothing else writes or asks inside the report. One at a time: an instance made
// while another lives does nothing.
class PrekidIzvestaja {
public:
    PrekidIzvestaja();
    ~PrekidIzvestaja();
    PrekidIzvestaja(const PrekidIzvestaja&) = delete;
    PrekidIzvestaja& operator=(const PrekidIzvestaja&) = delete;

    // How long statements run before the window shows (1000 ms; tests shorten it).
    static void postaviPrag(int ms);
    static int prag();

private:
    sqlite3* h_ = nullptr;
};
