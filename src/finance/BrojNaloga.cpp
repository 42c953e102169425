#include "finance/BrojNaloga.h"

#include "common/UnosBroja.h"
#include "data/JetCompat.h"
#include "masterdata/Brojevi.h"

#include <cmath>

namespace BrojNaloga {

namespace {

// The leading number as read, an infinite one included; none when the text begins with
// something that starts no number.
std::optional<double> vodeci(const QString& tekst) {
    const QString t = tekst.trimmed();
    if (t.isEmpty()) return 0.0;
    const QChar c = t.front();
    if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('.') &&
        c != QLatin1Char(',') && c != QLatin1Char('&'))
        return std::nullopt;
    QString s = t;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return JetCompat::vbVal(s.toUtf8().constData());
}

}  // namespace

std::optional<qint64> procitaj(const QString& tekst, bool nov) {
    const std::optional<double> v = nov ? vodeci(tekst) : Brojevi::ceo(tekst);
    if (!v || !std::isfinite(*v) || !(std::fabs(*v) < UnosBroja::kGranica) || *v != std::trunc(*v)) return std::nullopt;
    return qint64(*v);
}

QString porukaNijeCeo() { return QStringLiteral("Broj mora biti ceo broj. Podatak nije zapisan."); }

}  // namespace BrojNaloga
