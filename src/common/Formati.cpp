#include "common/Formati.h"

#include "common/Promenljive.h"
#include "data/JetCompat.h"

#include <QDate>
#include <QDateEdit>
#include <algorithm>

namespace Funkcije {

namespace {
// The patterns hold a run of ten zeros after the decimal sign at most.
constexpr int kNajviseDecimala = 10;
}  // namespace

QLocale SrpskiLokal() { return QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia); }

QString FormatBroja(double vrednost, int decimale) {
    const int d = std::clamp(decimale, 0, kNajviseDecimala);
    double v = JetCompat::roundHalfEven(vrednost, d);
    if (v == 0) v = 0;  // no "-0"
    return SrpskiLokal().toString(v, 'f', d);
}

QString BrojZaUnos(double vrednost) {
    QLocale l = SrpskiLokal();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(vrednost, 'g', 15);
}

QString FormatBroja(double vrednost) { return FormatBroja(vrednost, Promenljive::Decimale); }

QString FormatDatuma(const QVariant& vrednost) {
    if (vrednost.isNull()) return {};
    const QString t = vrednost.toString();
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) return t;
    return d.toString(QStringLiteral("dd.MM.yyyy")) + t.mid(10);
}

QString FormatDaNe(const QVariant& vrednost) {
    if (vrednost.isNull()) return {};
    return vrednost.toDouble() != 0 ? QStringLiteral("Da") : QStringLiteral("Ne");
}

QDateEdit* PoljeDatuma(QWidget* roditelj, const QString& ime) {
    auto* d = new QDateEdit(roditelj);
    d->setObjectName(ime);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

}  // namespace Funkcije
