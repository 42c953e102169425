#pragma once

#include <QString>
#include <optional>

// Numbers typed by the user. Every box and grid cell that takes a number reads it here, and
// every kind of number has its range, so nothing typed stores an infinite amount, a NaN or
// a figure no firm has.
namespace UnosBroja {

// The magnitude no typed amount, price, quantity or rate reaches.
inline constexpr double kGranica = 1e12;
// The longest payment term in days (a hundred years).
inline constexpr int kNajviseDana = 36500;

enum class Vrsta {
    Iznos,     // an amount, price or quantity: |x| < 10^12
    Procenat,  // a discount: -100 to 100
    Kurs,      // a rate: more than 0, less than 10^12
    Dani,      // a payment term: a whole number from 0 to 36500
};

// The text as a number, blanks around it aside. Two forms are read: the plain one, an
// optional sign, digits with one decimal comma or point and an optional exponent ("1,5",
// "20.5" is 20,5, "-2,25e1"), and the form the grids show, digits grouped by three with dots
// and then a decimal comma ("1.234,5"; "1.234" without the comma is 1,234). Anything else is
// no number: hexadecimal, "nan", "inf", a value past the range of a double, a text longer
// than any number. "-0" reads as 0.
std::optional<double> procitaj(const QString& tekst);

// Whether a value lies in the kind's range (never for an infinite value or a NaN).
bool uOpsegu(double vrednost, Vrsta vrsta);

// The refusal of a field that holds no number: Polje "<polje>" mora biti broj.
QString porukaNijeBroj(const QString& polje);
// The refusal of a number outside the kind's range, naming the field and the range.
QString porukaOpsega(const QString& polje, Vrsta vrsta);

// A field's typed text read and checked against its kind: the value, or none with the
// refusal in *poruka (the text that is no number, or the range). An empty text is prazno
// when given, else refused as no number.
std::optional<double> broj(const QString& tekst, Vrsta vrsta, const QString& polje, QString* poruka,
                           std::optional<double> prazno = 0.0);

}  // namespace UnosBroja
