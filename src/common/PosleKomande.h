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
//
// A command may also wait for a dialog window of its own (the period dialog, the new-record
// editor: CekanjeDijaloga). The other windows stay usable meanwhile, so that wait holds only
// what would be taken from under the command: the close or unload of the window it was called
// from and of the main window, and the shut-down. What the user does in the dialog window itself
// (its buttons, its close box) and in the other windows is made at once.
namespace PosleKomande {

// One of a command's waits: while one is alive, everything asked is held.
class Cekanje {
public:
    Cekanje();
    ~Cekanje();
    Cekanje(const Cekanje&) = delete;
    Cekanje& operator=(const Cekanje&) = delete;
};

// A command's wait for its dialog window dijalog, called from the window pozivalac (none: a
// command of the main window's): while it is alive the close or unload of pozivalac and of the
// main window, and the shut-down, are held; dijalog's own are not.
class CekanjeDijaloga {
public:
    CekanjeDijaloga(const QObject* dijalog, const QObject* pozivalac);
    ~CekanjeDijaloga();
    CekanjeDijaloga(const CekanjeDijaloga&) = delete;
    CekanjeDijaloga& operator=(const CekanjeDijaloga&) = delete;
};

// True while a command waits in one of its loops or for a dialog window: a request for the
// whole program (the main window's close, the shut-down) must be held (posle).
bool zadrzava();
// True while a close or an unload of the window o must be held: a command waits in one of its
// loops, or waits for a dialog window called from o (o is not that dialog window itself) or
// any dialog window when o is the main window.
bool zadrzava(const QObject* o);

// Runs f once no command waits and the command has returned to the event loop; at once when
// none waits.
void posle(std::function<void()> f);

// The same for f of the object o (a window's close or unload held): runs once zadrzava(o) no
// longer holds and the command has returned to the event loop. Asked again while held, it waits
// once. cekano, a member of o, marks it waiting; f does not run once o is gone.
void posle(QObject* o, bool& cekano, std::function<void()> f);

}  // namespace PosleKomande
