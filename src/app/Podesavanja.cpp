#include "app/Podesavanja.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/JetCompat.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace Podesavanja {

namespace P = Promenljive;

namespace {

// A whole number of 16 bits as the file may hold it; a fraction rounds half to even.
// Text that is no number (the C library's "nan" and "inf" included) is a type mismatch;
// a number outside the 16 bits, or too large even for a double (1e400), an overflow.
qint16 uCeoBroj(const QString& s) {
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression oblik(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const GreskaIzuzetak neodgovarajuci(BrojGreske::Konverzija, QStringLiteral("Neodgovarajući tip podatka"));
    const GreskaIzuzetak prekoracenje(6, QStringLiteral("Prekoračenje"));
    if (!oblik.match(t).hasMatch()) throw neodgovarajuci;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok) {
        if (std::isinf(d)) throw prekoracenje;  // beyond a double
        if (d != 0) throw neodgovarajuci;
        d = 0;  // too small for a double: 1e-400 is 0
    }
    const double r = JetCompat::roundHalfEven(d, 0);
    // Written so that an infinity or a NaN fails the test too, before any conversion.
    if (!(r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max())) throw prekoracenje;
    return static_cast<qint16>(r);
}

QDate uDatum(const QString& s) {
    const QDate d = datumIzTeksta(s);
    if (!d.isValid()) throw GreskaIzuzetak(BrojGreske::Konverzija, QStringLiteral("Neodgovarajući tip podatka"));
    return d;
}

}  // namespace

QString connStringZa(const QString& baza) {
    return QStringLiteral("Driver={SQLite};Dbq=") + baza + QLatin1Char(';');
}

void postaviPodrazumevane(const QString& programFolder) {
    const int godina = QDate::currentDate().year();
    P::FirmaID = 1;
    P::DefaultPorez = QStringLiteral("20");
    P::Decimale = 2;
    P::Baza = QDir(programFolder).filePath(QStringLiteral("db/ravo.db"));
    P::ConnString = connStringZa(P::Baza);
    P::DummySQL = QStringLiteral("update magtip set mt_naziv=mt_naziv");
    P::InoValuta = QStringLiteral("EUR");
    P::DomValuta = QStringLiteral("RSD");
    P::DefaultMagacin = QStringLiteral("GM");
    P::DatumOd = QDate(godina, 1, 1);
    P::DatumDo = QDate(godina, 12, 31);
    P::PDVDatumPolje = QStringLiteral("d_datpdv");
}

QString datumUTekst(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

QDate datumIzTeksta(const QString& s) {
    QString t = s.trimmed();
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    for (const char* oblik : {"d.M.yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(oblik));
        if (d.isValid()) return d;
    }
    return {};
}

bool vrednostVazi(const QString& kljuc, const QString& vrednost) {
    const QString k = kljuc.toLower();
    try {
        if (k == QLatin1String("firmaid") || k == QLatin1String("decimale")) uCeoBroj(vrednost);
        else if (k == QLatin1String("datumod") || k == QLatin1String("datumdo")) uDatum(vrednost);
    } catch (const GreskaIzuzetak&) {
        return false;
    }
    return true;
}

void citajTekst(const QString& tekst, Procedura& p) {
    const QStringList redovi = tekst.split(QLatin1Char('\n'));
    for (QString red : redovi) {
        if (red.endsWith(QLatin1Char('\r'))) red.chop(1);
        if (red.startsWith(QStringLiteral("//"))) continue;
        const int jednako = red.indexOf(QLatin1Char('='));
        if (jednako < 0) continue;  // not a setting line (a blank line, for one)
        const QString kljuc = red.left(jednako).toLower();
        const QString vrednost = red.mid(jednako + 1);
        p.korak([&] {
            if (kljuc == QLatin1String("firmaid")) P::FirmaID = uCeoBroj(vrednost);
            else if (kljuc == QLatin1String("defaultporez")) P::DefaultPorez = vrednost;
            else if (kljuc == QLatin1String("decimale")) P::Decimale = uCeoBroj(vrednost);
            else if (kljuc == QLatin1String("baza")) P::Baza = vrednost;
            else if (kljuc == QLatin1String("connstring")) P::ConnString = vrednost;
            else if (kljuc == QLatin1String("dummysql")) P::DummySQL = vrednost;
            else if (kljuc == QLatin1String("inovaluta")) P::InoValuta = vrednost;
            else if (kljuc == QLatin1String("domvaluta")) P::DomValuta = vrednost;
            else if (kljuc == QLatin1String("defaultmagacin")) P::DefaultMagacin = vrednost;
            else if (kljuc == QLatin1String("datumod")) P::DatumOd = uDatum(vrednost);
            else if (kljuc == QLatin1String("datumdo")) P::DatumDo = uDatum(vrednost);
            else if (kljuc == QLatin1String("pdvdatumpolje")) P::PDVDatumPolje = vrednost;
        });
        if (p.zavrsena()) return;
    }
}

void citaj(const QString& putanja, Procedura& p) {
    QFile f(putanja);
    if (!f.open(QIODevice::ReadOnly)) {
        p.greska({BrojGreske::NemaFajla, QStringLiteral("Fajl ne može da se pročita: ") + putanja});
        return;
    }
    citajTekst(QString::fromUtf8(f.readAll()), p);
}

QStringList linije() {
    return {
        QStringLiteral("FirmaID=") + QString::number(P::FirmaID),
        QStringLiteral("DefaultPorez=") + P::DefaultPorez,
        QStringLiteral("Decimale=") + QString::number(P::Decimale),
        QStringLiteral("baza=") + P::Baza,
        QStringLiteral("ConnString=") + P::ConnString,
        QStringLiteral("DummySQL=") + P::DummySQL,
        QStringLiteral("InoValuta=") + P::InoValuta,
        QStringLiteral("DomValuta=") + P::DomValuta,
        QStringLiteral("DefaultMagacin=") + P::DefaultMagacin,
        QStringLiteral("datumod=") + datumUTekst(P::DatumOd),
        QStringLiteral("datumdo=") + datumUTekst(P::DatumDo),
        QStringLiteral("PDVDatumPolje=") + P::PDVDatumPolje,
    };
}

void pisi(const QString& putanja) {
    // Written beside the old file and renamed over it, so a failed write never leaves half a file.
    QSaveFile f(putanja);
    if (!f.open(QIODevice::WriteOnly))
        throw GreskaIzuzetak(75, QStringLiteral("Fajl ne može da se upiše: ") + putanja);
    QByteArray sadrzaj;
    for (const QString& l : linije()) sadrzaj += l.toUtf8() + "\r\n";
    f.write(sadrzaj);
    if (!f.commit()) throw GreskaIzuzetak(75, QStringLiteral("Fajl ne može da se upiše: ") + putanja);
}

}  // namespace Podesavanja
