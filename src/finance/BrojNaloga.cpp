#include "finance/BrojNaloga.h"

#include "masterdata/Brojevi.h"

#include <cmath>

namespace BrojNaloga {

std::optional<qint64> procitaj(const QString& tekst) {
    // Brojevi::ceo reads the whole text and keeps it in range.
    const std::optional<double> v = Brojevi::ceo(tekst);
    if (!v || *v != std::trunc(*v)) return std::nullopt;
    return qint64(*v);
}

QString porukaNijeCeo() { return QStringLiteral("Broj mora biti ceo broj. Podatak nije zapisan."); }

}  // namespace BrojNaloga
