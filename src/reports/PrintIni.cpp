/*
 * Applies a text layout file to a report that is already built: the bytes are decoded, cut into
 * lines, and a statement becomes one change of a margin, a section or a control. PrimeniPrintIni
 * runs the loop and holds the selected section, which it hands to primeni with the line. Errors
 * come back as values and are shown in the loop, so a bad line does not stop the next. Lines act
 * in file order, so a section must be selected before the statements that need it.
 */
#include "reports/PrintIni.h"

#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Promenljive.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Izvestaji {

namespace {

constexpr int kGreskaFajla = 75;     // the file exists but cannot be read
constexpr int kLosaNaredba = 5;      // a statement the report cannot apply

void prijavi(const Greska& g) {
    Dijalozi::tekuci().poruka(QString::number(g.broj) + QLatin1Char(' ') + g.opis);
}

bool jeMargina(const QString& makro) {
    return makro == QLatin1String("leftmargin") || makro == QLatin1String("rightmargin") ||
           makro == QLatin1String("topmargin") || makro == QLatin1String("bottommargin");
}

// One statement line applied to the report; an error names why it was dropped.
std::optional<Greska> primeni(QString linija, const QString& sekcija, Izvestaj& r) {
    const qsizetype d1 = linija.indexOf(QLatin1Char('$'));
    const qsizetype d2 = d1 < 0 ? -1 : linija.indexOf(QLatin1Char('$'), d1 + 1);
    // Both marks are needed: with one $ or none d2 is -1, and the line is split as it stands.
    if (d2 > 0) {
        if (!linija.contains(QLatin1Char('='))) return std::nullopt;
        const QString makro = linija.mid(d1 + 1, d2 - d1 - 1).toLower();
        // Margins leave before the key is split, as their names have no dot: $leftmargin$=720
        // passes on "leftmargin" and "720".
        if (jeMargina(makro)) return r.postaviMarginu(makro, linija.mid(linija.indexOf(QLatin1Char('=')) + 1));
        QString zamena;
        if (makro == QLatin1String("app.path")) zamena = Promenljive::ProgramFolder;
        else if (makro == QLatin1String("firma")) zamena = Promenljive::FirmaZaglavlje;
        linija = linija.left(d1) + zamena + linija.mid(d2 + 1);
    }
    const qsizetype jednako = linija.indexOf(QLatin1Char('='));
    if (jednako < 0) return std::nullopt;
    const QString kljuc = linija.left(jednako);
    const QString vrednost = linija.mid(jednako + 1);
    const QStringList delovi = kljuc.split(QLatin1Char('.'));
    if (delovi.size() < 2)
        return Greska{kLosaNaredba, QStringLiteral("Naredba bez svojstva: %1").arg(kljuc)};
    Sekcija* s = r.sekcija(sekcija);
    if (!s) return Greska{9, QStringLiteral("Izveštaj nema sekciju \"%1\"").arg(sekcija)};
    // ".height" splits into an empty part and "height": no control name, so the section itself is
    // meant.
    if (delovi[0].isEmpty()) return r.postavi(*s, delovi[1], vrednost);
    Greska g;
    Kontrola* k = r.kontrola(sekcija, delovi[0], &g);
    if (!k) return g;
    return r.postavi(*k, delovi[1], vrednost);
}

}  // namespace

QString putanjaPrintIni(const QString& ime) {
    if (!Funkcije::ObicnoIme(ime)) return {};
    return Funkcije::uFolderu(QStringLiteral("print/") + ime + QStringLiteral(".ini"));
}

QString dekodiraj(const QByteArray& bajtovi) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = utf8(bajtovi);
    if (!utf8.hasError()) {
        // A mark left in place would hide a // or { that opens the first line.
        if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
        return t;
    }
    QStringDecoder cp1250("windows-1250");
    if (cp1250.isValid()) return cp1250(bajtovi);
    return QString::fromLatin1(bajtovi);
}

void PrimeniPrintIni(const QString& ime, Izvestaj& r) {
    const QString put = putanjaPrintIni(ime);
    if (put.isEmpty() || !QFileInfo(put).isFile()) return;
    QFile f(put);
    if (!f.open(QIODevice::ReadOnly)) {
        prijavi({kGreskaFajla, QStringLiteral("Fajl %1 se ne može pročitati: %2").arg(put, f.errorString())});
        return;
    }
    const QString tekst = dekodiraj(f.readAll());
    QString sekcija;
    for (QString linija : tekst.split(QLatin1Char('\n'))) {
        // Splitting at LF leaves the CR of a CR LF line, which would end up in the value.
        if (linija.endsWith(QLatin1Char('\r'))) linija.chop(1);
        if (linija.startsWith(QLatin1String("//"))) continue;
        if (linija.startsWith(QLatin1Char('{'))) {
            if (linija.size() < 2) {
                prijavi({kLosaNaredba, QStringLiteral("Neispravan izbor sekcije: %1").arg(linija)});
                continue;
            }
            // Holds until the next { line. {Section4} has 10 characters, so mid(1, 8) gives
            // Section4.
            sekcija = linija.mid(1, linija.size() - 2);
            continue;
        }
        if (linija.trimmed().isEmpty()) continue;
        if (const auto g = primeni(linija, sekcija, r)) prijavi(*g);
    }
}

}  // namespace Izvestaji
