/*
 * Turns the text of the settings file into a PosPodesavanja and back, and derives from the
 * driver's name the file extension, the greeting and the code column. Reading goes from citaj,
 * which only gets the bytes, to citajTekst, which parses them and fills the defaults; saving goes
 * from snimi through tekst to a whole-file replacement. Problems come back as text to show: in
 * poruke when reading, as the return value when saving, through a pointer when looking up a
 * column.
 */
#include "pos/PosPodesavanja.h"

#include "common/UpisFajla.h"

#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/Greska.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <cmath>

namespace Pos {

namespace {

const QString kPodrazumevaniOperater = QStringLiteral("0002");
const QString kPodrazumevanaLozinka = QStringLiteral("5926");

// The table's own columns: a driver's name must never turn its code column into one of them.
const QStringList kStalneKolone = {QStringLiteral("p_id"), QStringLiteral("p_naziv"), QStringLiteral("p_sifra"),
                                   QStringLiteral("p_iznos")};

QString losaVrednost(const QString& linija) {
    return QStringLiteral("Neispravna vrednost u fajlu sa podešavanjima: \"%1\".").arg(linija);
}

// An id as the file holds it: empty is "not given"; anything but a whole number is reported.
std::optional<qint64> id(const QString& vrednost, const QString& linija, QStringList& poruke) {
    // Tested before the conversion, because toLongLong fails on an empty text too and tekst writes
    // exactly that for an id not given; such a line must read back without a message.
    if (vrednost.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = vrednost.toLongLong(&ok);
    if (ok) return n;
    poruke << losaVrednost(linija);
    return std::nullopt;
}

// A truth value: a number (0 off, any other on) or the words True and False.
bool istina(const QString& vrednost, const QString& linija, QStringList& poruke) {
    bool ok = false;
    const double d = vrednost.toDouble(&ok);
    if (ok && std::isfinite(d)) return d != 0;
    if (vrednost.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (vrednost.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    poruke << losaVrednost(linija);
    return false;
}

QString idTekst(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

// Called on every path that returns settings, so drajver and fajl are filled even when there was
// no file to parse. Operator and password are not touched here.
void popuniDrajverIFajl(PosPodesavanja& p) {
    if (p.drajver.isEmpty()) p.drajver = kWingsFiskal;
    if (p.fajl.isEmpty()) p.fajl = podrazumevaniFajl();
}

}  // namespace

QString putanjaPodesavanja() { return Funkcije::uFolderu(QStringLiteral("settings/pos.ini")); }

QString podrazumevaniFajl() { return Funkcije::uFolderu(QStringLiteral("#broj#")); }

PosPodesavanja citajTekst(const QString& tekst) {
    PosPodesavanja p;
    p.postoji = true;
    QStringList linije = tekst.split(QLatin1Char('\n'));
    if (!linije.isEmpty() && linije.last().isEmpty()) linije.removeLast();
    for (QString linija : linije) {
        // Splitting at LF leaves the CR of a CRLF end on the line. It must go before the value is
        // cut out, or "wingsfiskal" with a CR behind it would match no known driver.
        if (linija.endsWith(QLatin1Char('\r'))) linija.chop(1);
        const qsizetype jednako = linija.indexOf(QLatin1Char('='));
        if (jednako < 0) {
            // A line without "=" names no key: reported, and it sets nothing.
            if (!linija.isEmpty()) p.poruke << losaVrednost(linija);
            continue;
        }
        // Only the key is lowered, so the names below are all in small letters although tekst
        // writes "POSFiskOperater". The value keeps its case, which ekstenzija depends on, and any
        // further "=": "fajl=C:/a=b" gives "C:/a=b".
        const QString kljuc = linija.left(jednako).toLower();
        const QString vrednost = linija.mid(jednako + 1);
        // The result is assigned even when the value was bad: "magacin=5" followed by "magacin=x"
        // leaves no warehouse, plus a message. A key that matches no branch is passed over
        // silently.
        if (kljuc == QLatin1String("magacin")) p.magacin = id(vrednost, linija, p.poruke);
        else if (kljuc == QLatin1String("cene")) p.cene = id(vrednost, linija, p.poruke);
        else if (kljuc == QLatin1String("partner")) p.partner = id(vrednost, linija, p.poruke);
        else if (kljuc == QLatin1String("genfajl")) p.genFajl = istina(vrednost, linija, p.poruke);
        else if (kljuc == QLatin1String("fajl")) p.fajl = vrednost;
        else if (kljuc == QLatin1String("drajver")) p.drajver = vrednost;
        else if (kljuc == QLatin1String("posfiskoperater")) p.operater = vrednost;
        else if (kljuc == QLatin1String("posfisklozinka")) p.lozinka = vrednost;
    }
    // Filled in after the loop, so a key that is absent and a key with an empty value end the same
    // way.
    if (p.lozinka.isEmpty()) p.lozinka = kPodrazumevanaLozinka;
    if (p.operater.isEmpty()) p.operater = kPodrazumevaniOperater;
    popuniDrajverIFajl(p);
    return p;
}

PosPodesavanja citaj() {
    QFile f(putanjaPodesavanja());
    if (!f.exists()) {
        PosPodesavanja p;
        popuniDrajverIFajl(p);
        return p;
    }
    // The file exists but cannot be opened. postoji stays false here too, since only citajTekst
    // sets it; the message in poruke is what tells this case from a missing file.
    if (!f.open(QIODevice::ReadOnly)) {
        PosPodesavanja p;
        popuniDrajverIFajl(p);
        p.poruke << QStringLiteral("Fajl \"%1\" ne može da se pročita.").arg(f.fileName());
        return p;
    }
    return citajTekst(QString::fromUtf8(f.readAll()));
}

QByteArray tekst(const PosPodesavanja& p) {
    // Each value is written in a form citajTekst understands: UTF-8 text, 1 or 0 for genfajl,
    // nothing for an id not given. postoji and poruke describe a reading and are not saved.
    const QStringList linije = {
        QStringLiteral("magacin=") + idTekst(p.magacin),
        QStringLiteral("cene=") + idTekst(p.cene),
        QStringLiteral("partner=") + idTekst(p.partner),
        QStringLiteral("genfajl=") + (p.genFajl ? QLatin1Char('1') : QLatin1Char('0')),
        QStringLiteral("fajl=") + p.fajl,
        QStringLiteral("drajver=") + p.drajver,
        QStringLiteral("POSFiskOperater=") + p.operater,
        QStringLiteral("POSFiskLozinka=") + p.lozinka,
    };
    QByteArray b;
    for (const QString& l : linije) b += l.toUtf8() + "\r\n";
    return b;
}

QString snimi(const PosPodesavanja& p) {
    const QString put = putanjaPodesavanja();
    // mkpath also succeeds when the folder is already there, so the first save and later ones take
    // the same path.
    if (!QDir().mkpath(QFileInfo(put).absolutePath()))
        return UpisFajla::porukaNijeUpisan(put, QStringLiteral("folder ne može da se napravi"));
    // Replaced in one step: a till reading the file meanwhile sees the old one or the new one.
    const UpisFajla::Rezultat u = UpisFajla::zameni(put, tekst(p));
    return u.ok() ? QString() : UpisFajla::porukaNijeUpisan(put, u.razlog);
}

QString ekstenzija(const QString& drajver) {
    if (drajver == kWingsFiskal) return QStringLiteral(".wng");
    if (drajver == kMetadata) return QStringLiteral(".mtd");
    return {};
}

QByteArray pozdrav(const QString& drajver, const QString& operater, const QString& lozinka) {
    if (drajver != kWingsFiskal) return {};
    // Both values go into one arg call, which replaces the markers in a single pass; with two
    // chained calls, an operator containing "%2" would have the password put inside it.
    return QStringLiteral("#CLEAR_DISPLAY\r\n#OPERATER\r\n%1\t%2\tRAVO\r\n").arg(operater, lozinka).toUtf8();
}

QString kolonaDrajvera(const QString& tabela, const QString& drajver, QString* poruka) {
    const QString kolona = QStringLiteral("p_") + drajver;
    bool ima = false;
    // A driver called "iznos" would give p_iznos, the rate column of porezi, and amounts would be
    // read as codes. Such names are refused without asking the table.
    if (!kStalneKolone.contains(kolona, Qt::CaseInsensitive)) {
        try {
            // SQLite takes column names without regard to case, so the match does too.
            ima = Baza::kolone(tabela).contains(kolona, Qt::CaseInsensitive);
        } catch (const GreskaIzuzetak&) {
            // A failed column lookup counts as "no such column", so the caller gets the same
            // message instead of an exception.
            ima = false;
        }
    }
    // The name comes from the settings file and goes into the SQL text, where a column cannot be a
    // bound parameter, hence the quoting.
    if (ima) return Sql::ime(kolona);
    if (poruka)
        *poruka = QStringLiteral("Tabela %1 nema kolonu %2 za drajver \"%3\" fiskalnog uređaja.").arg(tabela, kolona, drajver);
    return {};
}

}  // namespace Pos
