#pragma once

class QWidget;

// The window a box or dialog is shown over: a visible window that is not being unloaded.
// Right after a dialog is unloaded the window system may still name it the active window,
// hidden, its deletion pending; a box made its child would be deleted with it while it
// waits. Then the modal window in front takes its place, else the newest loaded window
// still shown (a child window stands for the main window), else none.
QWidget* roditeljDijaloga();
// Whether w may be a box's parent: shown, and not a window that is being unloaded.
bool mozeBitiRoditeljDijaloga(const QWidget* w);
