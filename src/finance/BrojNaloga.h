#pragma once

#include <QString>
#include <optional>

// The number of a posting order or a bank statement, new or changed alike: the whole typed
// text must be a whole number within what a typed amount may be (|x| < 10^12), in either form
// a number box takes ("12", " 0012 ", "1.000,0", "1e3"), and is stored as that number. Anything
// else is none: an empty text, trailing letters ("12a", "7ŠĐŽ"), other notations ("0x10",
// "&H10"), a fraction ("12,5"), "inf", "nan", a number out of range.
namespace BrojNaloga {

std::optional<qint64> procitaj(const QString& tekst);

// The refusal of a number that is not a whole number.
QString porukaNijeCeo();

}  // namespace BrojNaloga
