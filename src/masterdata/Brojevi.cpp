#include "masterdata/Brojevi.h"

#include "data/JetCompat.h"

#include <QRegularExpression>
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
    return std::isfinite(d) ? d : 0.0;
}

std::optional<double> ceo(const QString& tekst) {
    static const QRegularExpression oblik(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = saTackom(tekst.trimmed());
    if (!oblik.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

QString porukaNijeBroj(const QString& polje) {
    return QStringLiteral("Polje \"") + polje + QStringLiteral("\" mora biti broj.");
}

}  // namespace Brojevi
