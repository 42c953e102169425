#pragma once

#include <QtGlobal>
#include <functional>

// A report's rows are made on a connection of the report's own in a worker thread, while the
// program goes on in its ordinary event loop: its windows repaint, its timers, queued calls
// and boxes run beside the report on the program's connection, never inside the report's
// statements. Once the rows have taken longer than a second, a window says the report is
// being made; Esc (at any moment of the run, typed into that window or into a window that was
// open when the report began) or the window's button stops the statement at hand at once:
// the report's write is dropped, the procedure ends without an error box and no viewer opens.
// The windows that were open when the report began take no other keys and clicks meanwhile.
//
// The worker's connection starts with the program's working tables as they are defined (not
// their rows); the tables the report writes come over into the program's connection, rows in
// order, once the worker has ended, so the viewer and the printouts read them as before.
namespace PrekidIzvestaja {

// Runs f in one transaction over the worker's own temporary tables (it writes nothing else)
// and waits for it as described above. Throws the program's error: the fill's own, or error
// Prekid when the user stopped it. Inside a write of the program's connection, or outside the
// GUI thread, f runs here on the connection at hand, as a report did before.
void izvrsi(const std::function<void()>& f);

// How long the rows are made before the window shows (1000 ms; tests shorten it).
void postaviPrag(int ms);
int prag();

// True while a report is being made.
bool uToku();

// Stops every report being made and runs f once all have ended and their procedures have
// returned to the event loop; at once when none is being made. For the shut-down on a
// signal: it never runs under a report's procedure.
void posleIzvestaja(std::function<void()> f);

}  // namespace PrekidIzvestaja
