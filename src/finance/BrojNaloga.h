#pragma once

#include <QString>
#include <optional>

// The number of a posting order or a bank statement: a whole number within what a typed
// amount may be (|x| < 10^12). A new document's number is the typed text's leading number,
// a decimal comma or point included ("12a" is 12, "" is 0); a text that begins with no
// number ("inf", "nan") or whose number is out of range ("1e400") is none. A changed
// document keeps its number as typed, so the whole text must be that number ("12a" and ""
// are none). A number with a fraction ("12,5") is none either way.
namespace BrojNaloga {

std::optional<qint64> procitaj(const QString& tekst, bool nov = true);

// The refusal of a number that is not a whole number.
QString porukaNijeCeo();

}  // namespace BrojNaloga
