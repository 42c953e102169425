#pragma once

#include <functional>

class QObject;

// What arrives while a command of the program is running: a window's close (its close box, the
// main window's close, a close the window system calls straight from its dispatch), an unload
// asked by a timer, the shut-down on a signal, a log line written by a window's timer.
//
// A command runs from the click or key that started it until it returns to the event loop. On
// its way it waits in loops of its own (Cekanje): a box, a save waiting for another's write, a
// report being made, work in steps. The events those loops run must not unload, delete or close
// what the command goes on using after the loop, so what they ask is held and made once the
// command has returned to the event loop, in the order it came, its questions asked then about
// what is unsaved then. What the command itself asks outside those loops (an editor's Snimi
// unloading it after its last box) is made at once.
namespace PosleKomande {

// One of a command's waits: while one is alive, zadrzava() is true.
class Cekanje {
public:
    Cekanje();
    ~Cekanje();
    Cekanje(const Cekanje&) = delete;
    Cekanje& operator=(const Cekanje&) = delete;
};

// True while a command waits in one of its loops: a close, an unload or a shut-down asked now
// must be held (posle).
bool zadrzava();

// Runs f once no command waits and the command has returned to the event loop; at once when
// none waits.
void posle(std::function<void()> f);

// The same for f of the object o (a window's close held): asked again while held, it waits
// once. cekano, a member of o, marks it waiting; f does not run once o is gone.
void posle(QObject* o, bool& cekano, std::function<void()> f);

}  // namespace PosleKomande
