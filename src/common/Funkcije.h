#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// Small procedures every part of the program uses.
namespace Funkcije {

// Appends one row to the change log with today's date, the time and the process id.
// Every "'" of the text is stored as "~~". Written on the program's connection. Outside
// any write a failure shows the procedure's own box; inside a write (a Transakcija is
// open) the line is one of the write's statements, as UpisiLog. Run by the events a save lets
// run while it waits for another's write, the line is written after the save.
void InLog(const QString& tekst);
// The line as part of the caller's write: a failure throws, so the write and its line
// roll back together and the write's box comes after the rollback.
void UpisiLog(const QString& tekst);

// Waits the given number of seconds (0 to 59) while the windows stay alive.
void Pauza(int sekundi);

// The default when the value is null, otherwise the value ("" and 0 are not null).
QVariant IfNull(const QVariant& vrednost, const QVariant& podrazumevano);

// A table indexed (field, record) turned into one indexed (record, field).
using Tabela = QVector<QVector<QVariant>>;
Tabela TransposeDim(const Tabela& tabela);

// The program's folder followed by a relative path ("help/help.html").
QString uFolderu(const QString& relativno);
// Whether a name from the data (a register prefix) is a plain file name that may name a file
// or folder inside one of the program's folders: not empty, no folder separator, not "." or
// "..", no NUL.
bool ObicnoIme(const QString& ime);

// Every rate look-up of the program follows one rule: a row whose middle rate is 0 or empty
// (a new currency's first row holds 0) is no rate, so the rate is the middle rate of the
// newest row that holds one (> 0).
//
// The rate of a currency on a date: its newest rate dated on or before the date; none when it
// has none.
std::optional<double> KursNaDan(qint64 valuta, const QDate& naDan);
// The rate the program converts a currency with when no date is asked: the newest rate of the
// currency, whatever its date; 1 when it has none. Looked up by the currency's code, as the
// setting `InoValuta` names it.
double KursValute(const QString& sifraValute);
// The condition on kursnalista's row that it holds a rate, for every look-up of a rate: a
// positive number. A text (empty, or a number with a decimal comma as a tool or an import may
// leave it) is none: SQLite orders every text after every number, so "> 0" alone takes it.
inline constexpr const char* kImaKurs = "typeof(kl_sred) IN ('integer', 'real') AND kl_sred > 0";
// The notice of an editor whose currency was picked while it has no rate on the date.
QString PorukaBezKursa(const QString& sifraValute, const QDate& naDan);

}  // namespace Funkcije
