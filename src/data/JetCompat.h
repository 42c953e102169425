#pragma once

#include <QSqlDatabase>

// SQL functions and the collation the program registers on its connection, so that
// text compares and sorts the way the users expect (Serbian alphabet, case-insensitive)
// and document numbers sort by their leading number.
namespace JetCompat {

// Registers val(), like() (Unicode case folding) and the Serbian NOCASE collation,
// and switches off double-quoted string literals. Call right after open().
bool registruj(const QSqlDatabase& db);

// VB Val(): the leading number of a text, blanks skipped anywhere, &H/&O prefixes; 0 if none.
// &H/&O numbers are signed 16-bit up to &HFFFF, else the signed 32 bits of their low 32 bits.
// A decimal number beyond the range of a double gives an infinity of its sign.
double vbVal(const char* tekst);

// Rounding as the business rules expect it: half to even.
double roundHalfEven(double x, int decimale);

}  // namespace JetCompat
