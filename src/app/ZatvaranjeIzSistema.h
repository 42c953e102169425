#pragma once

// The window system's close of one of the program's windows (its title bar's close box, the
// window manager's close) while a command waits, under X11.
//
// X11 sends that close as a WM_DELETE_WINDOW client message, which Qt's xcb platform counts as
// the user's input: a save's wait for another workstation's write, which runs the events
// without the user's input, leaves it queued, and it is delivered inside the command's next
// box, where Qt drops a close of a window the box blocks. The program stayed open. Elsewhere
// (Wayland) the close reaches the window during the wait, which holds it (PosleKomande).
namespace ZatvaranjeIzSistema {

// Once per application, on the X11 platform only: such a close of the main window or of a
// program's window of its own that arrives while a command waits is handed to that window as
// its close, which the window holds until the command has returned to the event loop.
void postavi();

}  // namespace ZatvaranjeIzSistema
