#pragma once

#include <QString>

// Bringing the program up: the program's folder, the delivered files, the settings,
// the database, the process with its tables and the article-column captions.
namespace Pokretanje {

// RAVO_HOME, or ~/.local/share/ravo; created when missing.
QString programFolder();

// Puts the delivered database (db/ravo.db) in place when it is missing, whatever else the
// folder holds, and the help page when it is missing. Never overwrites or removes a file it
// did not make; two starts at once install it once. Throws on failure.
void instaliraj(const QString& folder);

}  // namespace Pokretanje

namespace Funkcije {
// The start-up before the main window is shown. Every failing step shows a notice and the
// sequence goes on, so the main window opens, save one: an instance that cannot take its
// process lock says so and does not start (false), the database closed again; without the
// lock another instance's clean-up would take it for dead.
bool Inicijalizacija();
// Loads the article-column captions from aliasi (upper case).
void UcitajAliase();
// After the main window is shown: the help page on a first run, asked of its associated
// program; nothing is shown when none takes it.
void ZavrsiPokretanje();
// Opens help/help.html with its associated program; when no program takes it, a message
// names the file, and the program goes on.
void OtvoriPomoc();
}  // namespace Funkcije
