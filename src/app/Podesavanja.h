#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Procedura;

// The settings file ravo.ini: one "key=value" line per setting, "//" comment lines,
// keys matched without regard to case; at exit only this instance's changes are written.
namespace Podesavanja {

// Gives every setting its default; the database lies in the program's folder.
void postaviPodrazumevane(const QString& programFolder);

// Reads the file into the settings. A value that does not convert shows the
// procedure's box and keeps the setting's previous value.
void citaj(const QString& putanja, Procedura& p);
// Reads settings from the text of a file (the same rules).
void citajTekst(const QString& tekst, Procedura& p);

// Whether a value is one the reader takes for its key (keys without regard to case):
// "firmaid" a whole number of 16 bits, "decimale" a whole number from 0 to 15, "datumod"
// and "datumdo" dates; every other key takes any text.
bool vrednostVazi(const QString& kljuc, const QString& vrednost);

// The twelve lines of the current settings, in the file's order, then KursnaListaURL when
// it is set (a file written with the defaults keeps twelve lines).
QStringList linije();
// Writes the current settings as the whole file, CRLF line ends. Throws on failure.
void pisi(const QString& putanja);
// At exit: writes back only the settings this instance changed since it last read or
// wrote the file, over the file as it is now, so what another instance saved meanwhile
// and the file's other lines stay. A missing file is written whole; when nothing
// changed the file is not touched. Throws on failure.
void pisiPromene(const QString& putanja);

// Dates as the file holds them, and as it accepts them back.
QString datumUTekst(const QDate& d);
QDate datumIzTeksta(const QString& s);

// The default connection string for a database file (Baza::putanjaIzVeze gives it back).
QString connStringZa(const QString& baza);

}  // namespace Podesavanja
