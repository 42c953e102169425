#include "finance/BrojNaloga.h"

#include "masterdata/Brojevi.h"

#include <cmath>

namespace BrojNaloga {

std::optional<qint64> procitaj(const QString& tekst) {
    const double v = Brojevi::vodeci(tekst);
    // 2^53: past it a double no longer counts by one.
    constexpr double granica = 9007199254740992.0;
    if (!std::isfinite(v) || std::fabs(v) >= granica || v != std::trunc(v)) return std::nullopt;
    return qint64(v);
}

QString porukaNijeCeo() { return QStringLiteral("Broj mora biti ceo broj. Podatak nije zapisan."); }

}  // namespace BrojNaloga
