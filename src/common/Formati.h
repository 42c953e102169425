#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

class QDateEdit;
class QLineEdit;
class QWidget;

// How numbers, dates and yes/no values are shown: in the Serbian Latin locale (decimal
// comma, thousands dot, dates dd.MM.yyyy).
namespace Funkcije {

QLocale SrpskiLokal();

// An amount as "###,###,##0." followed by as many zeros as decimale (ten at most):
// grouped thousands, rounded half to even, no decimal sign when decimale is 0.
QString FormatBroja(double vrednost, int decimale);
// The same with the program's Decimale.
QString FormatBroja(double vrednost);

// A number as a field shows it for typing it over: decimal comma, no grouping, all its
// digits (15 significant at most), no decimals for a whole number: 1,5; 1234,25; 2.
QString BrojZaUnos(double vrednost);

// A stored ISO date ("2024-01-31") as dd.MM.yyyy; other text comes back as it is.
QString FormatDatuma(const QVariant& vrednost);

// The year a two-digit year typed in the year danas stands for: the one ending in those
// digits among the hundred years from 79 before danas to 20 after it. In 2026, 46 is 2046
// and 47 is 1947, 99 is 1999 and 25 is 2025: a date is not put decades ahead unasked.
int GodinaOdDveCifre(int cifre, int danas);

// The date a whole typing into a date box gives, read from its day over the date the box
// held (pre): digits, each part moving on by itself when full, and ". , / -" between the
// parts. A part not typed keeps pre's; a two-digit year is read by GodinaOdDveCifre in the
// year of danas ("1.1.26" and "010126" give 01.01.2026). No date when it does not exist or
// its year has one or three digits.
QDate OtkucaniDatum(const QString& tasteri, const QDate& pre, const QDate& danas = QDate::currentDate());

// A date box named ime that shows dates as dd.MM.yyyy and opens a calendar. A date typed
// in full ("01102026", "1.10.2026", "01.10.2026") lands as typed: each section moves on by
// itself when full, and a separator ends the section being typed. Its typing is read as
// OtkucaniDatum reads it, a two-digit year in today's year.
QDateEdit* PoljeDatuma(QWidget* roditelj, const QString& ime);

// A box given its text from its first character: a text wider than the box (a rate of
// fourteen decimals) shows its beginning, never its last digits alone.
void PrikaziOdPocetka(QLineEdit* polje, const QString& tekst);
// Once the focus leaves the box, its text shows from its first character again: a text
// typed wider than the box does not stay on its last characters.
void OdPocetkaPoIzlasku(QLineEdit* polje);
// The box's whole text selected for typing over, the cursor at its start, once the box has
// taken the focus (call it as the focus comes in): its beginning stays in sight.
void IzaberiOdPocetka(QLineEdit* polje);

// A stored yes/no value as "Da" or "Ne"; null as "".
QString FormatDaNe(const QVariant& vrednost);

}  // namespace Funkcije
