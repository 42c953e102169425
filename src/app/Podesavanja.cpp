#include "app/Podesavanja.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/UpisFajla.h"
#include "data/JetCompat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Podesavanja {

namespace P = Promenljive;

namespace {

// The twelve lines as this instance last read them from the file or wrote them into it:
// what differs from them at exit is what this instance changed.
QStringList g_osnova;
QStringList sveLinije();

const GreskaIzuzetak& neodgovarajuciTip() {
    static const GreskaIzuzetak g(BrojGreske::Konverzija, QStringLiteral("Neodgovarajući tip podatka"));
    return g;
}

// A number as the file may hold it (a decimal comma or dot, an exponent). Text that is no
// number (the C library's "nan" and "inf" included) is a type mismatch; a number too large
// even for a double (1e400) an overflow.
double uBroj(const QString& s) {
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression oblik(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!oblik.match(t).hasMatch()) throw neodgovarajuciTip();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok) return d;
    if (std::isinf(d)) throw GreskaIzuzetak(6, QStringLiteral("Prekoračenje"));  // beyond a double
    if (d != 0) throw neodgovarajuciTip();
    return 0;  // too small for a double: 1e-400 is 0
}

// A whole number of 16 bits; a fraction rounds half to even, a number outside the 16 bits
// is an overflow.
qint16 uCeoBroj(const QString& s) {
    const double r = JetCompat::roundHalfEven(uBroj(s), 0);
    // Written so that an infinity or a NaN fails the test too, before any conversion.
    if (!(r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max()))
        throw GreskaIzuzetak(6, QStringLiteral("Prekoračenje"));
    return static_cast<qint16>(r);
}

// The number of decimals: a whole number from 0 to 15 (what a double shows exactly). Any
// other value is refused as text that is no number: a negative one would round prices to
// tens, a large one shows digits a double does not hold.
qint16 uDecimale(const QString& s) {
    double d = 0;
    try {
        d = uBroj(s);
    } catch (const GreskaIzuzetak&) {
        throw neodgovarajuciTip();
    }
    if (!(d >= 0 && d <= 15) || d != std::trunc(d)) throw neodgovarajuciTip();
    return static_cast<qint16>(d);
}

QDate uDatum(const QString& s) {
    const QDate d = datumIzTeksta(s);
    if (!d.isValid()) throw GreskaIzuzetak(BrojGreske::Konverzija, QStringLiteral("Neodgovarajući tip podatka"));
    return d;
}

}  // namespace

QString connStringZa(const QString& baza) {
    // A path that holds ";" (or begins with a brace) goes in braces, "}" doubled, so the
    // reader takes it back whole.
    QString dbq = baza;
    if (baza.contains(QLatin1Char(';')) || baza.startsWith(QLatin1Char('{')))
        dbq = QLatin1Char('{') + QString(baza).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
    return QStringLiteral("Driver={SQLite};Dbq=") + dbq + QLatin1Char(';');
}

void postaviPodrazumevane(const QString& programFolder) {
    g_osnova.clear();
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
    P::KursnaListaURL.clear();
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
        if (k == QLatin1String("firmaid")) uCeoBroj(vrednost);
        else if (k == QLatin1String("decimale")) uDecimale(vrednost);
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
            else if (kljuc == QLatin1String("decimale")) P::Decimale = uDecimale(vrednost);
            else if (kljuc == QLatin1String("baza")) P::Baza = vrednost;
            else if (kljuc == QLatin1String("connstring")) P::ConnString = vrednost;
            else if (kljuc == QLatin1String("dummysql")) P::DummySQL = vrednost;
            else if (kljuc == QLatin1String("inovaluta")) P::InoValuta = vrednost;
            else if (kljuc == QLatin1String("domvaluta")) P::DomValuta = vrednost;
            else if (kljuc == QLatin1String("defaultmagacin")) P::DefaultMagacin = vrednost;
            else if (kljuc == QLatin1String("datumod")) P::DatumOd = uDatum(vrednost);
            else if (kljuc == QLatin1String("datumdo")) P::DatumDo = uDatum(vrednost);
            else if (kljuc == QLatin1String("pdvdatumpolje")) P::PDVDatumPolje = vrednost;
            else if (kljuc == QLatin1String("kursnalistaurl")) P::KursnaListaURL = vrednost;
        });
        if (p.zavrsena()) break;
    }
    g_osnova = sveLinije();
}

void citaj(const QString& putanja, Procedura& p) {
    QFile f(putanja);
    if (!f.open(QIODevice::ReadOnly)) {
        p.greska({BrojGreske::NemaFajla, QStringLiteral("Fajl ne može da se pročita: ") + putanja});
        return;
    }
    citajTekst(QString::fromUtf8(f.readAll()), p);
}

namespace {
// The rate-list address: a line of its own after the twelve, in the file only once set.
QString linijaAdrese() { return QStringLiteral("KursnaListaURL=") + P::KursnaListaURL; }

// The twelve lines and the address line, set or not: what the exit compares.
QStringList sveLinije() { return linije() << linijaAdrese(); }
}  // namespace

QStringList linije() {
    QStringList l = {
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
    if (!P::KursnaListaURL.isEmpty()) l << linijaAdrese();
    return l;
}

void pisi(const QString& putanja) {
    // Written beside the old file and put over it, so a failed write never leaves half a file.
    QByteArray sadrzaj;
    for (const QString& l : linije()) sadrzaj += l.toUtf8() + "\r\n";
    UpisFajla::zameniIliGreska(putanja, sadrzaj);
    g_osnova = sveLinije();
}

void pisiPromene(const QString& putanja) {
    if (!QFileInfo::exists(putanja)) {
        pisi(putanja);
        return;
    }
    const QStringList sada = sveLinije();
    QFile f(putanja);
    if (!f.open(QIODevice::ReadOnly))
        throw GreskaIzuzetak(BrojGreske::NemaFajla, QStringLiteral("Fajl ne može da se pročita: ") + putanja);
    QStringList redovi = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    for (QString& r : redovi)
        if (r.endsWith(QLatin1Char('\r'))) r.chop(1);
    bool izmenjen = false;
    for (qsizetype i = 0; i < sada.size(); ++i) {
        if (i < g_osnova.size() && sada[i] == g_osnova[i]) continue;
        // Every line of the key, as the reader would take the last one of them.
        const QString kljuc = sada[i].left(sada[i].indexOf(QLatin1Char('='))).toLower();
        bool nadjen = false;
        for (QString& r : redovi) {
            if (r.startsWith(QStringLiteral("//"))) continue;
            const qsizetype jednako = r.indexOf(QLatin1Char('='));
            if (jednako < 0 || r.left(jednako).toLower() != kljuc) continue;
            r = sada[i];
            nadjen = true;
        }
        // An address cleared that the file does not hold: nothing to write.
        if (!nadjen && sada[i] == linijaAdrese() && P::KursnaListaURL.isEmpty()) continue;
        if (!nadjen) {
            // Before the file's last line end, so the file still ends with one.
            if (!redovi.isEmpty() && redovi.constLast().isEmpty())
                redovi.insert(redovi.size() - 1, sada[i]);
            else
                redovi << sada[i];
        }
        izmenjen = true;
    }
    if (izmenjen) UpisFajla::zameniIliGreska(putanja, redovi.join(QStringLiteral("\r\n")).toUtf8());
    g_osnova = sada;
}

}  // namespace Podesavanja
