#pragma once

#include <QString>

// Bringing the program up: the program's folder, the delivered files, the settings,
// the database, the process with its tables and the article-column captions.
namespace Pokretanje {

// RAVO_HOME, or ~/.local/share/ravo; created when missing.
QString programFolder();

// On a start in a folder without ravo.ini and without db/, puts the delivered database
// and the help page in place. Never overwrites a file. Throws on failure.
void instaliraj(const QString& folder);

}  // namespace Pokretanje

namespace Funkcije {
// The start-up before the main window is shown. Every failing step shows a notice
// and the sequence goes on, so the main window always opens.
void Inicijalizacija();
// Loads the article-column captions from aliasi (upper case).
void UcitajAliase();
// After the main window is shown: the help page on a first run.
void ZavrsiPokretanje();
// Opens help/help.html with its associated program; when no program takes it, a message
// names the file, and the program goes on.
void OtvoriPomoc();
}  // namespace Funkcije
