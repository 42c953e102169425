// Reading a typed number: the two forms the program takes, what is no number, and the range
// of each kind of number.
#include "common/UnosBroja.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using UnosBroja::Vrsta;

TEST(UnosBroja, ReadsThePlainAndTheShownFormAndNothingElse) {
    struct Slucaj {
        QString tekst;
        std::optional<double> broj;
    };
    const QString pet(5 * 1024 * 1024, QLatin1Char('9'));
    const Slucaj slucajevi[] = {
        {QStringLiteral("1,5"), 1.5},
        {QStringLiteral("20.5"), 20.5},            // a point is a decimal sign
        {QStringLiteral(" 20 "), 20},
        {QStringLiteral("-2,25e1"), -22.5},
        {QStringLiteral("1.234,5"), 1234.5},       // as the grid shows it
        {QStringLiteral("-1.234.567,25"), -1234567.25},
        {QStringLiteral("1.234,"), 1234},
        {QStringLiteral("1.234"), 1.234},          // no decimal comma: the point is the decimal sign
        {QStringLiteral("12.34,5"), std::nullopt}, // not grouped by three
        {QStringLiteral("1.2345,5"), std::nullopt},
        {QStringLiteral("1,234.5"), std::nullopt},
        {QStringLiteral("1e308"), 1e308},          // a number, out of every range
        {QStringLiteral("1e400"), std::nullopt},   // past a double
        {QStringLiteral("nan"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("-Infinity"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("&H10"), std::nullopt},
        {QStringLiteral("20%"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {pet, std::nullopt},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.left(20).toStdString());
        EXPECT_EQ(UnosBroja::procitaj(s.tekst), s.broj);
    }
    // "-0" is 0, shown without a sign.
    const std::optional<double> nula = UnosBroja::procitaj(QStringLiteral("-0"));
    ASSERT_TRUE(nula);
    EXPECT_FALSE(std::signbit(*nula));
}

TEST(UnosBroja, EachKindHasItsRange) {
    struct Slucaj {
        double vrednost;
        Vrsta vrsta;
        bool u;
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const Slucaj slucajevi[] = {
        {999999999999.99, Vrsta::Iznos, true}, {-999999999999.99, Vrsta::Iznos, true}, {1e12, Vrsta::Iznos, false},
        {-1e308, Vrsta::Iznos, false},         {inf, Vrsta::Iznos, false},              {nan, Vrsta::Iznos, false},
        {-100, Vrsta::Procenat, true},         {100, Vrsta::Procenat, true},            {100.01, Vrsta::Procenat, false},
        {0.0001, Vrsta::Kurs, true},           {0, Vrsta::Kurs, false},                 {-1, Vrsta::Kurs, false},
        {1e12, Vrsta::Kurs, false},            {0, Vrsta::Dani, true},                  {36500, Vrsta::Dani, true},
        {36501, Vrsta::Dani, false},           {-1, Vrsta::Dani, false},                {7.5, Vrsta::Dani, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::to_string(s.vrednost) + " " + std::to_string(int(s.vrsta)));
        EXPECT_EQ(UnosBroja::uOpsegu(s.vrednost, s.vrsta), s.u);
    }
}

}  // namespace
