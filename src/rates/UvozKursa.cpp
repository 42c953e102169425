/*
 * Turns the bank's reply into rates for the working list, with no state kept between calls. The
 * caller builds the address with adresa(), decodes the fetched bytes with dekodiraj(), cuts the
 * list out with raseci() and reads the rates of its own currency codes with kursevi(). Each of
 * these steps returns nothing on failure and writes a message through its pointer, which must not
 * be null. The XML is searched as plain text for exact tags, not parsed.
 */
#include "rates/UvozKursa.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace UvozKursa {

namespace {

QString porukaKljuca(const QString& razlog) {
    return QStringLiteral("Adresa kursne liste (ključ ") + kKljuc + QStringLiteral(" u ravo.ini) ") + razlog;
}

// The content of the first <ime> element of tekst from od on, its tags found regardless of
// case (no attributes, no blanks inside the brackets). The search and the cut run on the same
// text: a lower-cased copy may be longer than the original ("İ" becomes two characters).
std::optional<QString> sadrzaj(const QString& tekst, const QString& ime, qsizetype od = 0, qsizetype do_ = -1) {
    const QString otvara = QLatin1Char('<') + ime + QLatin1Char('>');
    const QString zatvara = QStringLiteral("</") + ime + QLatin1Char('>');
    // A negative do_ means up to the end of the text, which is also what a failed indexOf() gives
    // kursevi() for the last entry.
    const qsizetype granica = do_ < 0 ? tekst.size() : do_;
    const qsizetype i = tekst.indexOf(otvara, od, Qt::CaseInsensitive);
    if (i < 0 || i >= granica) return std::nullopt;
    const qsizetype pocetak = i + otvara.size();
    const qsizetype kraj = tekst.indexOf(zatvara, pocetak, Qt::CaseInsensitive);
    // The closing tag must lie wholly before the limit, so an element left open in one entry
    // cannot borrow the end of the next.
    if (kraj < 0 || kraj + zatvara.size() > granica) return std::nullopt;
    return tekst.mid(pocetak, kraj - pocetak);
}

}  // namespace

std::optional<QString> adresa(const QString& sablon, const QDate& datum, QString* poruka) {
    const QString s = sablon.trimmed();
    if (s.isEmpty()) {
        *poruka = porukaKljuca(QStringLiteral("nije podešena. Upišite adresu sa ") + kMesto +
                               QStringLiteral(" na mestu datuma."));
        return std::nullopt;
    }
    const qsizetype i = s.indexOf(kMesto, 0, Qt::CaseInsensitive);
    if (i < 0) {
        *poruka = porukaKljuca(QStringLiteral("ne sadrži ") + kMesto + QStringLiteral(" na mestu datuma."));
        return std::nullopt;
    }
    const QString a = s.left(i) + datum.toString(QStringLiteral("dd.MM.yyyy")) + s.mid(i + kMesto.size());
    // Checked after the date is in place, because the address that will be fetched is the one that
    // has to be valid.
    const QUrl url(a, QUrl::StrictMode);
    const QString sema = url.scheme().toLower();
    if (!url.isValid() || (sema != QLatin1String("http") && sema != QLatin1String("https")) || url.host().isEmpty()) {
        *poruka = porukaKljuca(QStringLiteral("mora biti adresa koja počinje sa http:// ili https://."));
        return std::nullopt;
    }
    return a;
}

std::optional<QString> dekodiraj(const QByteArray& bajtovi, QString* greska) {
    QByteArray b = bajtovi;
    // The byte order mark goes first: the pattern below is anchored to the start and would not
    // match behind it.
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QString ime = QStringLiteral("UTF-8");
    static const QRegularExpression deklaracija(
        QStringLiteral("^\\s*<\\?xml\\b[^>]*?\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // Latin-1 gives one character for each byte, so the declaration can be read before the
    // encoding is known. Only the first 200 bytes are searched.
    const auto m = deklaracija.match(QString::fromLatin1(b.left(200)));
    if (m.hasMatch()) ime = m.captured(1).trimmed();
    QStringDecoder d(ime.toLatin1().constData());
    if (!d.isValid()) {
        *greska = QStringLiteral("kodiranje teksta \"") + ime.left(40) + QStringLiteral("\" nije podržano");
        return std::nullopt;
    }
    // decode() does its work when the result becomes a QString, so the type is spelled out and
    // hasError() is asked only afterwards.
    QString t = d.decode(b);
    if (d.hasError()) {
        *greska = QStringLiteral("tekst nije ispravno kodiran (") + ime.left(40) + QLatin1Char(')');
        return std::nullopt;
    }
    return t;
}

std::optional<Lista> raseci(const QString& tekst, QString* greska) {
    const auto telo = sadrzaj(tekst, QStringLiteral("kursna_lista"));
    if (!telo) {
        *greska = QStringLiteral("odgovor ne sadrži kursnu listu (<kursna_lista>)");
        return std::nullopt;
    }
    Lista l;
    // The body stays uncleaned, since kursevi() searches its tags; only the two texts shown to the
    // user go through cistTekst().
    l.telo = *telo;
    const auto napomena = sadrzaj(*telo, QStringLiteral("copyright"));
    if (!napomena) {
        *greska = QStringLiteral("kursna lista ne sadrži element <copyright>");
        return std::nullopt;
    }
    const auto datum = sadrzaj(*telo, QStringLiteral("datum_formiranja"));
    if (!datum) {
        *greska = QStringLiteral("kursna lista ne sadrži element <datum_formiranja>");
        return std::nullopt;
    }
    l.napomena = cistTekst(*napomena);
    l.datum = cistTekst(*datum);
    return l;
}

std::optional<double> kurs(const QString& tekst) {
    // One decimal sign at most and no minus: "117,2050" and "117.205" pass, "1.234,50" and "-1" do
    // not.
    static const QRegularExpression oblik(QStringLiteral("^([0-9]+)(?:[.,]([0-9]+))?$"));
    const auto m = oblik.match(tekst.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString ceo = m.captured(1), decimale = m.captured(2);
    // Significant digits: leading zeros of the whole and trailing zeros of the fraction aside.
    while (decimale.endsWith(QLatin1Char('0'))) decimale.chop(1);
    QString cifre = ceo + decimale;
    while (cifre.startsWith(QLatin1Char('0'))) cifre.remove(0, 1);
    // "117,2050" leaves 117205, six digits; "0,0050" leaves 5, one digit. Nothing left means the
    // rate is zero, which is refused. Up to 15 digits survive the conversion to double.
    if (cifre.isEmpty() || cifre.size() > 15) return std::nullopt;
    bool ok = false;
    const double d = (ceo + QLatin1Char('.') + (decimale.isEmpty() ? QStringLiteral("0") : decimale)).toDouble(&ok);
    if (!ok || !(d > 0 && d < 1e6)) return std::nullopt;
    return d;
}

std::optional<QHash<QString, Kursevi::Stopa>> kursevi(const QString& telo, const QStringList& sifre,
                                                      QString* greska) {
    const QString oznaka = QStringLiteral("<sifra_alfa3>");
    QHash<QString, Kursevi::Stopa> rezultat;
    for (const QString& sifra : sifre) {
        const QString kod = QStringLiteral("<sifra_alfa3>") + sifra.trimmed() + QStringLiteral("</sifra_alfa3>");
        // The code is matched together with its tags, so the same letters elsewhere in the list do
        // not count. When a code occurs twice, the first entry is used.
        const qsizetype i = telo.indexOf(kod, 0, Qt::CaseInsensitive);
        if (sifra.trimmed().isEmpty() || i < 0) continue;  // not in the list: the currency keeps its rates
        const qsizetype od = i + kod.size();
        // The rates are looked for between this code and the next one, so they must follow the
        // code within an entry. Without this limit a currency lacking a rate would take its
        // neighbour's.
        const qsizetype sledeca = telo.indexOf(oznaka, od, Qt::CaseInsensitive);
        const auto kupovni = sadrzaj(telo, QStringLiteral("kupovni"), od, sledeca);
        const auto prodajni = sadrzaj(telo, QStringLiteral("prodajni"), od, sledeca);
        const QString ime = sifra.trimmed().toUpper();
        if (!kupovni || !prodajni) {
            *greska = QStringLiteral("za valutu ") + ime + QStringLiteral(" lista ne daje kupovni i prodajni kurs");
            return std::nullopt;
        }
        // One bad entry fails the whole import, so the caller never gets part of the rates.
        const auto k = kurs(*kupovni), p = kurs(*prodajni);
        if (!k || !p) {
            *greska = QStringLiteral("kurs valute ") + ime + QStringLiteral(" nije ispravan broj (\"") +
                      cistTekst(k ? *prodajni : *kupovni).left(40) + QStringLiteral("\")");
            return std::nullopt;
        }
        // The key is the code as the caller gave it, untrimmed, so it still matches the stored one
        // when written back. Rates of 116.8 and 117.6 give a middle rate of 117.2.
        rezultat.insert(sifra, Kursevi::Stopa{*k, (*k + *p) / 2, *p});
    }
    return rezultat;
}

QString cistTekst(const QString& tekst) {
    QString t;
    t.reserve(std::min<qsizetype>(tekst.size(), kNajduziTekst));
    for (const QChar c : tekst) {
        if (c == QLatin1Char('\n')) {
            t += c;
            continue;
        }
        const auto k = c.category();
        // Carriage returns and tabs are control characters too, so a CRLF line end becomes a bare
        // line feed. Format characters are invisible marks such as zero-width joiners.
        if (k == QChar::Other_Control || k == QChar::Other_Format) continue;
        t += c;
    }
    t = t.trimmed();
    if (t.size() > kNajduziTekst) t = t.left(kNajduziTekst);
    return t;
}

QString porukaGreske(const QString& adresa, const QString& greska) {
    return QStringLiteral("Kursna lista nije preuzeta sa adrese:\n") + adresa + QStringLiteral("\n") + greska + QLatin1Char('.');
}

}  // namespace UvozKursa
