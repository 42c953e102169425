#pragma once

#include <QString>
#include <optional>

// The number of a posting order or a bank statement: a whole number. The typed text is read
// by its leading number, a decimal comma or point included ("12a" is 12, "" is 0); a number
// with a fraction ("12,5") is none, and so is one past what a double holds exactly.
namespace BrojNaloga {

std::optional<qint64> procitaj(const QString& tekst);

// The refusal of a number that is not a whole number.
QString porukaNijeCeo();

}  // namespace BrojNaloga
