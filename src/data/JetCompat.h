#pragma once

#include <QChar>
#include <QSqlDatabase>
#include <QString>

// SQL functions and the collation the program registers on its connection, so that
// text compares and sorts the way the users expect (Serbian alphabet, case-insensitive)
// and document numbers sort by their leading number.
namespace JetCompat {

// Registers val(), like() (Unicode case folding) and the Serbian NOCASE collation,
// and switches off double-quoted string literals. Call right after open().
bool registruj(const QSqlDatabase& db);

// Compares two texts as the NOCASE collation registered on the connection does (Serbian
// alphabet, case ignored): negative, 0 or positive.
int uporedi(const QString& a, const QString& b);

// VB Val(): the leading number of a text, blanks skipped anywhere, &H/&O prefixes; 0 if none.
// &H/&O numbers are signed 16-bit up to &HFFFF, else the signed 32 bits of their low 32 bits.
// A decimal number beyond the range of a double gives an infinity of its sign.
double vbVal(const char* tekst);

// The case folding of like() (full Unicode: š = Š, đ = Đ, ...). Text compared after
// folding compares as the program's LIKE compares it.
QString presavij(const QString& s);
uint presavijZnak(uint c);

// The program's LIKE in C++: text LIKE obrazac ESCAPE esc (esc null: no escape).
bool LikeEscape(const QString& tekst, const QString& obrazac, QChar esc = QChar());

// A user's text made literal for "LIKE ? ESCAPE esc": "%", "_" and esc itself get esc in
// front. Bind the result (with the wildcards the caller wants around it), never splice it.
QString EscapeLike(const QString& tekst, QChar esc = QLatin1Char('\\'));

// Rounding as the business rules expect it: half to even.
double roundHalfEven(double x, int decimale);

// A number through its text of 15 significant digits and back (VB Val(Str(x))): where a
// computation keeps that round trip, its results match the figures users already have.
double valStr(double x);

}  // namespace JetCompat
