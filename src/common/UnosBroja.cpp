/*
 * Turns typed text into a number in two steps: procitaj() accepts or refuses the form of the text,
 * and uOpsegu() holds the value to the range of its kind. broj() joins them and words the refusal
 * for the step that failed.
 */
#include "common/UnosBroja.h"

#include <QRegularExpression>
#include <cmath>

namespace UnosBroja {

namespace {
// No number the program takes is longer: a longer text is refused before it is matched.
constexpr int kNajduzi = 64;
}  // namespace

std::optional<double> procitaj(const QString& tekst) {
    // Checked before trimming, so a huge text is not copied; 4 * 64 = 256 characters leave room
    // for blanks.
    if (tekst.size() > 4 * kNajduzi) return std::nullopt;
    const QString t = tekst.trimmed();
    if (t.isEmpty() || t.size() > kNajduzi) return std::nullopt;
    static const QRegularExpression prost(QStringLiteral("^[+-]?(\\d+[.,]?\\d*|[.,]\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression grupisan(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+,\\d*$"));
    QString c;
    // Dots are separators here and go: "1.234,5" becomes "1234.5". The comma is required, so
    // "1.234" falls to the plain form, and "12.34,5" fits neither.
    if (grupisan.match(t).hasMatch())
        c = QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    else if (prost.match(t).hasMatch())
        c = QString(t).replace(QLatin1Char(','), QLatin1Char('.'));
    else
        return std::nullopt;
    bool ok = false;
    const double d = c.toDouble(&ok);
    // "1e999" fits the plain form but overflows a double and is refused here.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d == 0 ? 0.0 : d;  // no "-0"
}

bool uOpsegu(double v, Vrsta vrsta) {
    if (!std::isfinite(v)) return false;
    switch (vrsta) {
    case Vrsta::Iznos: return std::fabs(v) < kGranica;
    case Vrsta::Procenat: return v >= -100 && v <= 100;
    case Vrsta::Kurs: return v > 0 && v < kGranica;
    case Vrsta::Dani: return v >= 0 && v <= kNajviseDana && v == std::trunc(v);
    }
    return false;
}

QString porukaNijeBroj(const QString& polje) {
    return QStringLiteral("Polje \"") + polje + QStringLiteral("\" mora biti broj.");
}

// The limits stand here as text, so a range changed in uOpsegu() must be changed here too.
QString porukaOpsega(const QString& polje, Vrsta vrsta) {
    const QString p = QStringLiteral("Polje \"") + polje + QStringLiteral("\" mora biti ");
    switch (vrsta) {
    case Vrsta::Iznos: return p + QStringLiteral("broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.");
    case Vrsta::Procenat: return p + QStringLiteral("broj od -100 do 100.");
    case Vrsta::Kurs: return p + QStringLiteral("broj veći od nule i manji od 1.000.000.000.000.");
    case Vrsta::Dani: return p + QStringLiteral("ceo broj od 0 do 36500.");
    }
    return p + QStringLiteral("broj.");
}

std::optional<double> broj(const QString& tekst, Vrsta vrsta, const QString& polje, QString* poruka,
                           std::optional<double> prazno) {
    std::optional<double> b;
    if (prazno && tekst.size() <= 4 * kNajduzi && tekst.trimmed().isEmpty())
        b = prazno;
    else
        b = procitaj(tekst);
    if (!b) {
        if (poruka) *poruka = porukaNijeBroj(polje);
        return std::nullopt;
    }
    // The value given for an empty text is checked as well: an empty Kurs with the default 0.0
    // gets the range refusal, since a rate must exceed 0.
    if (!uOpsegu(*b, vrsta)) {
        if (poruka) *poruka = porukaOpsega(polje, vrsta);
        return std::nullopt;
    }
    return b;
}

}  // namespace UnosBroja
