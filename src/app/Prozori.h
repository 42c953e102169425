#pragma once

// Registers every window of the program with the window registry, so the menus can open
// them by name. Called once before the main window is built.
void registrujProzore();
