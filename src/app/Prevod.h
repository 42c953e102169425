#pragma once

class QObject;

// Qt's own dialogs (file, print, print preview, the buttons of its boxes) in Serbian (Latin),
// as the program speaks: the program's own translation of the texts a user meets there,
// then Qt's Croatian translation (the closest one Qt ships in Latin script) for the rest
// when it is installed. The translators live as long as the given parent.
namespace Prevod {
void ucitaj(QObject* roditelj);
}  // namespace Prevod
