/*
 * Reads typed numbers in two ways: leniently, taking what leads the text and giving 0 at worst, or
 * strictly, giving no value for a text that is not wholly a number in range.
 */
#include "masterdata/Brojevi.h"

#include "common/UnosBroja.h"
#include "data/JetCompat.h"

#include <cmath>

namespace Brojevi {

namespace {
QString saTackom(const QString& tekst) {
    QString t = tekst;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}
}  // namespace

double vodeci(const QString& tekst) {
    const double d = JetCompat::vbVal(saTackom(tekst).toUtf8().constData());
    // An infinite or undefined result becomes 0, so the caller can calculate with it.
    return std::isfinite(d) ? d : 0.0;
}

std::optional<double> ceo(const QString& tekst) {
    const std::optional<double> d = UnosBroja::procitaj(tekst);
    if (!d || !UnosBroja::uOpsegu(*d, UnosBroja::Vrsta::Iznos)) return std::nullopt;
    return d;
}

QString porukaNijeBroj(const QString& polje) { return UnosBroja::porukaNijeBroj(polje); }

}  // namespace Brojevi
