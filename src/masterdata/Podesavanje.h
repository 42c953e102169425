#pragma once

#include <QString>
#include <functional>

// The program's settings reader as the record editor's settings kind uses it. The reader
// lives with the start-up; it hands its two services over here when the program
// registers its windows.
namespace Podesavanje {

struct Citac {
    // Whether the program can take this value for this key (keys without regard to case).
    std::function<bool(const QString& kljuc, const QString& vrednost)> vazi;
    // Reads the text of a settings file into the settings.
    std::function<void(const QString& tekst)> ucitaj;
    // The connection string of a database file.
    std::function<QString(const QString& baza)> connString;
};
void postavi(Citac c);

// Without a reader every value is taken and nothing is read.
bool vazi(const QString& kljuc, const QString& vrednost);
void ucitaj(const QString& tekst);
QString connString(const QString& baza);

}  // namespace Podesavanje
