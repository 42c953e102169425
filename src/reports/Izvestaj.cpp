/*
 * Builds the in-memory model of a report and applies changes written as text to it. The factory
 * functions at the end make controls in the base font, the dodaj methods append them to sections
 * and sections to the report, and one shared helper finds them again by name. A run-time change
 * goes through postavi or postaviMarginu, which picks the field by its lowercased name and
 * converts the text with ceoBroj, broj or zastavica. Conversion comes before assignment, so a
 * refused value leaves the object as it was and comes back as a Greska.
 */
#include "reports/Izvestaj.h"

#include <QFontDatabase>
#include <QImageReader>
#include <cmath>

namespace Izvestaji {

namespace {

constexpr int kNemaObjekta = 9;     // a section or control the report does not have
constexpr int kPogresanTip = 13;    // a value that does not convert
constexpr int kLosaSlika = 481;     // a picture file that does not load

Greska pogresanTip(const QString& vrednost) {
    return {kPogresanTip, QStringLiteral("Neodgovarajući tip vrednosti: \"%1\"").arg(vrednost)};
}

// The first match wins, so of two items with names equal but for case only the earlier can be
// reached by name. The pointer leads into the deque itself: it survives items added at the end,
// but not the removal of its item.
template <typename T>
T* poImenu(std::deque<T>& v, const QString& ime) {
    for (auto& x : v)
        if (x.ime.compare(ime, Qt::CaseInsensitive) == 0) return &x;
    return nullptr;
}

}  // namespace

Kontrola* Sekcija::kontrola(const QString& ime) { return poImenu(kontrole, ime); }
const Kontrola* Sekcija::kontrola(const QString& ime) const {
    // The cast only lets both overloads share one search; the lookup modifies nothing and its
    // result is const again on return.
    return const_cast<Sekcija*>(this)->kontrola(ime);
}
Kontrola& Sekcija::dodaj(Kontrola k) {
    kontrole.push_back(std::move(k));
    // The reference stays valid through later calls, because push_back on a deque does not move
    // existing elements. In a vector it could dangle after the next control.
    return kontrole.back();
}

int Podaci::indeks(const QString& polje) const {
    for (int i = 0; i < polja.size(); ++i)
        if (polja[i].compare(polje, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Izvestaj::Izvestaj(const QString& i) : ime(i) {}

Sekcija* Izvestaj::sekcija(const QString& i) { return poImenu(sekcije, i); }
const Sekcija* Izvestaj::sekcija(const QString& i) const { return const_cast<Izvestaj*>(this)->sekcija(i); }

// The section goes to the end, so the order of these calls is the print order. The name is not
// checked against the sections already there.
Sekcija& Izvestaj::dodaj(const QString& i, double visina) {
    Sekcija s;
    s.ime = i;
    s.visina = visina;
    sekcije.push_back(std::move(s));
    return sekcije.back();
}

// The section is resolved first, so the error says which of the two names is missing. The error is
// written only on failure and only when a place for it is given; on success its former content
// stays.
Kontrola* Izvestaj::kontrola(const QString& sek, const QString& kon, Greska* g) {
    Sekcija* s = sekcija(sek);
    if (!s) {
        if (g) *g = {kNemaObjekta, QStringLiteral("Izveštaj nema sekciju \"%1\"").arg(sek)};
        return nullptr;
    }
    Kontrola* k = s->kontrola(kon);
    if (!k && g) *g = {kNemaObjekta, QStringLiteral("Sekcija %1 nema kontrolu \"%2\"").arg(s->ime, kon)};
    return k;
}

std::optional<int> ceoBroj(const QString& tekst) {
    const auto d = broj(tekst);
    // The limit keeps the cast below within int, whose largest value is 2147483647.
    if (!d || std::fabs(*d) > 2e9) return std::nullopt;
    // With the default rounding mode "2,5" gives 2 and "3,5" gives 4.
    return int(std::nearbyint(*d));  // ties to even, as the program rounds everywhere
}

std::optional<double> broj(const QString& tekst) {
    QString t = tekst.trimmed();
    // "8,25" is read as 8.25. A text with both separators, such as "1.234,5", turns into "1.234.5"
    // and is refused, so grouped thousands are not accepted.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Words are tried before numbers: "True" and "-1" give true, "0" gives false, and a blank or
// another word gives no value.
std::optional<bool> zastavica(const QString& tekst) {
    const QString t = tekst.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    if (const auto d = broj(t)) return *d != 0;
    return std::nullopt;
}

// The property name is lowercased once, so a literal added to this chain must be lowercase to
// match. The lambdas carry the conversion and its error, and each branch returns at once.
std::optional<Greska> Izvestaj::postavi(Kontrola& k, const QString& svojstvo, const QString& vrednost) {
    const QString ime = svojstvo.trimmed().toLower();
    const QString v = vrednost.trimmed();
    auto ceo = [&](double& cilj) -> std::optional<Greska> {
        const auto n = ceoBroj(v);
        if (!n) return pogresanTip(v);
        // The field is a double but gets a whole number of twips: "100,5" becomes 100. Negative
        // values are accepted here, unlike for a section's height.
        cilj = *n;
        return std::nullopt;
    };
    auto flag = [&](bool& cilj) -> std::optional<Greska> {
        const auto b = zastavica(v);
        if (!b) return pogresanTip(v);
        cilj = *b;
        return std::nullopt;
    };
    auto kod = [&](int& cilj) -> std::optional<Greska> {
        const auto n = ceoBroj(v);
        if (!n) return pogresanTip(v);
        cilj = *n;
        return std::nullopt;
    };
    if (ime == QLatin1String("left")) return ceo(k.levo);
    if (ime == QLatin1String("top")) return ceo(k.vrh);
    if (ime == QLatin1String("width")) return ceo(k.sirina);
    if (ime == QLatin1String("height")) return ceo(k.visina);
    if (ime == QLatin1String("visible")) return flag(k.vidljiv);
    if (ime == QLatin1String("cangrow")) return flag(k.mozeRasti);
    if (ime == QLatin1String("alignment")) return kod(k.poravnanje);
    if (ime == QLatin1String("borderstyle")) return kod(k.okvir);
    if (ime == QLatin1String("picturealignment")) return kod(k.poravnanjeSlike);
    if (ime == QLatin1String("caption")) {
        // Takes the text as given rather than the trimmed copy, so blanks around a caption are
        // kept.
        k.natpis = vrednost;
        return std::nullopt;
    }
    if (ime == QLatin1String("datafield")) {
        k.polje = v;
        return std::nullopt;
    }
    if (ime == QLatin1String("fontname") || ime == QLatin1String("fontbold") || ime == QLatin1String("fontsize")) {
        // Checked before the value is looked at: a line control answers 438 even when the font
        // value would not convert either.
        if (!k.imaFont())
            return Greska{438, QStringLiteral("Kontrola %1 nema font").arg(k.ime)};
        if (ime == QLatin1String("fontname")) {
            k.font.setFamily(v);
        } else if (ime == QLatin1String("fontbold")) {
            // QFont offers no bool to write into, so the flag is converted into a local and set
            // only if that worked.
            bool b = false;
            if (auto g = flag(b)) return g;
            k.font.setBold(b);
        } else {
            const auto d = broj(v);
            // Uses broj and not ceoBroj because sizes may have fractions, such as 8.25. Zero and
            // negative sizes are refused, since QFont needs a size above zero.
            if (!d || *d <= 0 || *d > 1000) return pogresanTip(v);
            k.font.setPointSizeF(*d);
        }
        return std::nullopt;
    }
    if (ime == QLatin1String("picture")) {
        // An empty value removes the picture and is not an error.
        if (v.isEmpty()) {
            k.slika = QImage();
            return std::nullopt;
        }
        QString put = v;
        // A backslash separates folders only on Windows; the forward slash works for Qt on every
        // platform.
        put.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QImageReader r(put);
        QImage img = r.read();
        if (img.isNull())
            return Greska{kLosaSlika, QStringLiteral("Slika se ne može učitati: %1").arg(put)};
        // Reached only after a successful read, so a file that does not load leaves the former
        // picture in place.
        k.slika = std::move(img);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Greska> Izvestaj::postavi(Sekcija& s, const QString& svojstvo, const QString& vrednost) {
    const QString ime = svojstvo.trimmed().toLower();
    const QString v = vrednost.trimmed();
    if (ime == QLatin1String("height")) {
        const auto n = ceoBroj(v);
        // A section cannot be less than nothing high; zero is allowed.
        if (!n || *n < 0) return pogresanTip(v);
        s.visina = *n;
    } else if (ime == QLatin1String("visible")) {
        const auto b = zastavica(v);
        if (!b) return pogresanTip(v);
        s.vidljiva = *b;
    } else if (ime == QLatin1String("forcepagebreak")) {
        const auto n = ceoBroj(v);
        // The code must be 0 to 3 after rounding: "4" and "-1" are refused.
        if (!n || *n < BezPreloma || *n > PreIPosle) return pogresanTip(v);
        s.prelom = *n;
    }
    return std::nullopt;
}

std::optional<Greska> Izvestaj::postaviMarginu(const QString& ime, const QString& vrednost) {
    const auto n = ceoBroj(vrednost);
    // The value is checked before the name, so a bad value is an error even under an unknown
    // margin name. A good value under an unknown name is ignored.
    if (!n || *n < 0) return pogresanTip(vrednost.trimmed());
    const QString i = ime.toLower();
    if (i == QLatin1String("leftmargin")) levaMargina = *n;
    else if (i == QLatin1String("rightmargin")) desnaMargina = *n;
    else if (i == QLatin1String("topmargin")) gornjaMargina = *n;
    else if (i == QLatin1String("bottommargin")) donjaMargina = *n;
    return std::nullopt;
}

QString osnovniFont() {
    // The static asks the font database once, at the first call, which must come after the
    // application object exists.
    static const QString ime = QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma")
                                                                                  : QStringLiteral("DejaVu Sans");
    return ime;
}

QFont font(double tacaka, bool podebljan) {
    QFont f(osnovniFont());
    f.setPointSizeF(tacaka);
    f.setBold(podebljan);
    return f;
}

namespace {
Kontrola osnova(Kontrola::Vrsta vrsta, const QString& ime, double levo, double vrh, double sirina, double visina,
                bool vidljiv) {
    Kontrola k;
    k.vrsta = vrsta;
    k.ime = ime;
    k.levo = levo;
    k.vrh = vrh;
    k.sirina = sirina;
    k.visina = visina;
    k.vidljiv = vidljiv;
    // Every kind gets the 8.25 point font, lines too, though imaFont then keeps a line's font from
    // being changed by property.
    k.font = font(8.25);
    return k;
}
}  // namespace

Kontrola natpis(const QString& ime, double levo, double vrh, double sirina, double visina, const QString& tekst,
                bool vidljiv) {
    Kontrola k = osnova(Kontrola::Vrsta::Natpis, ime, levo, vrh, sirina, visina, vidljiv);
    k.natpis = tekst;
    return k;
}

Kontrola polje(const QString& ime, double levo, double vrh, double sirina, double visina, const QString& p,
               bool vidljiv) {
    Kontrola k = osnova(Kontrola::Vrsta::Polje, ime, levo, vrh, sirina, visina, vidljiv);
    k.polje = p;
    return k;
}

// A height of 0 makes a horizontal rule and a width of 0 a vertical one.
Kontrola linija(const QString& ime, double levo, double vrh, double sirina, double visina, bool vidljiv) {
    return osnova(Kontrola::Vrsta::Linija, ime, levo, vrh, sirina, visina, vidljiv);
}

Kontrola slika(const QString& ime, double levo, double vrh, double sirina, double visina) {
    return osnova(Kontrola::Vrsta::Slika, ime, levo, vrh, sirina, visina, true);
}

}  // namespace Izvestaji
