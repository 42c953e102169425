#pragma once

#include <QString>
#include <optional>

// Numbers typed into the record editor. A decimal comma and a decimal point are the same:
// 1,5 is 1.5.
namespace Brojevi {

// The leading number of a text: blanks skipped anywhere, an optional sign, digits with
// one decimal separator, an optional exponent; reading stops at the first character that
// cannot continue the number, and a text without one reads as 0 ("20%" is 20).
// &H and &O start a hexadecimal or octal whole number.
double vodeci(const QString& tekst);

// The whole text (blanks around it aside) as a number in the range of a typed amount
// (UnosBroja: |x| < 10^12, also in the grids' grouped form "1.234,5"); no value otherwise.
std::optional<double> ceo(const QString& tekst);

// The refusal of a field that holds no number, naming the field by its label.
QString porukaNijeBroj(const QString& polje);

}  // namespace Brojevi
