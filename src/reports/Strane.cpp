#include "reports/Strane.h"

#include "common/UpisFajla.h"
#include "data/JetCompat.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace Izvestaji {

namespace {

// Fonts are measured and drawn in twips: a point is 20 twips.
QFont uTwipsima(const QFont& f) {
    QFont t(f);
    t.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * 20))));
    t.setHintingPreference(QFont::PreferNoHinting);
    return t;
}

// Line breaks come as CR LF from the program's texts; one break each when drawn.
QString bezCR(const QString& t) {
    if (!t.contains(QLatin1Char('\r'))) return t;
    QString r = t;
    r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return r;
}

int zastavice(int poravnanje) {
    const int a = poravnanje == Desno ? Qt::AlignRight : poravnanje == Centar ? Qt::AlignHCenter : Qt::AlignLeft;
    return a | Qt::AlignTop | Qt::TextSingleLine;
}

const QChar kTrotacka(0x2026);
// A line of text a little too wide prints narrowed down to this part of its width; wider
// than that it is elided.
constexpr double kNajuze = 0.8;
// A framed text keeps this far off its frame.
constexpr double kOkvirX = 60, kOkvirY = 30;

QString bezRepa(const QString& t) {
    int n = int(t.size());
    while (n > 0 && t[n - 1].isSpace()) --n;
    return t.left(n);
}

// The lines of a text wrapped at a width: its own breaks kept, words whole where they fit
// (always, with celeReci: a line then may be wider than the width).
QStringList prelomi(const QString& tekst, const QFont& twips, double sirina, bool celeReci = false) {
    QStringList out;
    QTextOption o;
    o.setWrapMode(celeReci ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& pasus : bezCR(tekst).split(QLatin1Char('\n'))) {
        if (pasus.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout l(pasus, twips);
        l.setTextOption(o);
        l.beginLayout();
        for (QTextLine red = l.createLine(); red.isValid(); red = l.createLine()) {
            red.setLineWidth(std::max(1.0, sirina));
            out << bezRepa(pasus.mid(red.textStart(), red.textLength()));
        }
        l.endLayout();
    }
    return out;
}

// A text laid out in its place: the lines it prints, their spacing, and how much a line that
// must stay whole is narrowed.
struct Tekst {
    QStringList redovi;
    double razmak = 0;
    double sabijanje = 1;
    double sirina = 0;     // the widest line as it is
    bool skracen = false;  // lines or words left out

    double visina() const { return redovi.size() * razmak; }
};

// A font in twips with its metrics, made once for each control of a layout.
struct Metrika {
    explicit Metrika(const QFont& f) : twips(uTwipsima(f)), m(twips) { znakovi.fill(-1); }
    QFont twips;
    QFontMetricsF m;

    // A line's width: the sum of its letters' widths where that shows it fits (most texts of
    // a report, and far quicker than shaping the line), else the line as drawn.
    double sirina(const QString& t, double granica) const {
        double zbir = 0;
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            if (u >= znakovi.size()) return m.horizontalAdvance(t);
            if (znakovi[u] < 0) znakovi[u] = m.horizontalAdvance(c);
            zbir += znakovi[u];
        }
        // Kerning narrows a line by a little: a sum near the limit, or near what may still be
        // narrowed to it, is measured as drawn.
        return zbir <= granica * 0.97 || zbir > granica / kNajuze * 1.05 ? zbir : m.horizontalAdvance(t);
    }

    // The line cut to the width with "…" at its end.
    QString skrati(const QString& t, double granica) const {
        const double tacke = m.horizontalAdvance(kTrotacka);
        double zbir = tacke;
        qsizetype n = 0;
        for (; n < t.size(); ++n) {
            const char16_t u = t[n].unicode();
            if (u >= znakovi.size()) return m.elidedText(t, Qt::ElideRight, granica);
            if (znakovi[u] < 0) znakovi[u] = m.horizontalAdvance(t[n]);
            if (zbir + znakovi[u] > granica) break;
            zbir += znakovi[u];
        }
        if (n >= t.size()) return t;
        for (; n >= 0; --n) {
            const QString e = bezRepa(t.left(n)) + kTrotacka;
            if (n == 0 || m.horizontalAdvance(e) <= granica) return e;
        }
        return QString(kTrotacka);
    }

private:
    mutable std::array<double, 0x250> znakovi;
};

Tekst slozenTekst(const QString& t, const Metrika& metrika, double sirina, double visina, bool raste, int najvise) {
    const QFont& tw = metrika.twips;
    const QFontMetricsF& m = metrika.m;
    Tekst x;
    x.razmak = m.lineSpacing();
    if (t.isEmpty()) return x;
    const QString tekst = bezCR(t);
    const bool jedanRed = !tekst.contains(QLatin1Char('\n'));
    auto ceo = [&](double dozvoljeno) {
        x.redovi = QStringList{tekst};
        x.sirina = metrika.sirina(tekst, sirina);
        if (x.sirina > sirina && x.sirina * dozvoljeno <= sirina) x.sabijanje = std::max(0.01, sirina) / x.sirina;
        return x.sabijanje < 1 || x.sirina <= sirina;
    };
    if (jedanRed && (jeBroj(tekst) || saIznosom(tekst))) {
        ceo(0);  // a number, or a line ending in an amount, prints whole however narrow its place
        return x;
    }
    // A growing text holding amounts wraps between words only and keeps every line: no
    // amount is split or left out.
    const bool iznosi = raste && imaIznos(tekst);
    const int moze = raste ? (najvise > 0 && !iznosi ? najvise : std::numeric_limits<int>::max())
                           : std::max(1, int(std::floor((visina + 1) / x.razmak)));
    if (!raste && moze == 1 && jedanRed) {
        if (ceo(kNajuze)) return x;
        x.sabijanje = 1;
        x.redovi = QStringList{metrika.skrati(tekst, sirina)};
        x.skracen = true;
        return x;
    }
    QStringList l = prelomi(tekst, tw, sirina, iznosi);
    if (iznosi) {
        // A word wider than the line (an amount in a narrow box) narrows the text, whole.
        for (const QString& red : l) x.sirina = std::max(x.sirina, m.horizontalAdvance(red));
        if (x.sirina > sirina) x.sabijanje = std::max(0.01, sirina) / x.sirina;
        x.redovi = l;
        return x;
    }
    if (l.size() > moze) {
        const QString ostatak = l.mid(moze).join(QLatin1Char(' '));
        l = l.mid(0, moze);
        QString e = metrika.skrati(l.back() + QLatin1Char(' ') + ostatak, sirina);
        if (!e.endsWith(kTrotacka)) e += kTrotacka;
        l.back() = e;
        x.skracen = true;
    }
    for (const QString& red : l) x.sirina = std::max(x.sirina, m.horizontalAdvance(red));
    x.redovi = l;
    return x;
}

QString tekstVrednosti(const Kontrola& k, const QVariant& v) {
    if (k.format) return k.format(v);
    if (v.isNull()) return {};
    return v.toString();
}

bool jeBrojcana(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// The order of group values as the database orders them: nulls first, then numbers by size,
// then text in the Serbian alphabet ignoring case.
int uporediVrednosti(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    const bool na = jeBrojcana(a), nb = jeBrojcana(b);
    if (na && nb) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (na != nb) return na ? -1 : 1;
    return JetCompat::uporedi(a.toString(), b.toString());
}

// The rows of one group: indexes into the report's rows.
struct Grupa {
    QVector<int> redovi;
};

QVector<Grupa> grupisi(const Podaci& d) {
    QVector<Grupa> grupe;
    const int kolona = d.grupa.isEmpty() ? -1 : d.indeks(d.grupa);
    if (kolona < 0) {
        Grupa g;
        for (int i = 0; i < d.redovi.size(); ++i) g.redovi.append(i);
        grupe.append(g);
        return grupe;
    }
    // Values compare as the database compares text: ignoring case.
    QHash<QString, int> poKljucu;
    for (int i = 0; i < d.redovi.size(); ++i) {
        const QVariant& v = d.redovi[i].value(kolona);
        const QString kljuc = v.isNull() ? QStringLiteral("\x01") : v.toString().toCaseFolded();
        auto it = poKljucu.find(kljuc);
        if (it == poKljucu.end()) {
            it = poKljucu.insert(kljuc, int(grupe.size()));
            grupe.append(Grupa{});
        }
        grupe[*it].redovi.append(i);
    }
    if (d.grupePoVrednosti)
        std::stable_sort(grupe.begin(), grupe.end(), [&](const Grupa& a, const Grupa& b) {
        return uporediVrednosti(d.redovi[a.redovi.first()].value(kolona), d.redovi[b.redovi.first()].value(kolona)) < 0;
    });
    if (grupe.isEmpty()) grupe.append(Grupa{});
    return grupe;
}

// What is left of a growing text for the next page.
struct Nastavak {
    Stavka stavka;  // as the band printed it: place, font, alignment
    QStringList redovi;
};

class Slagac {
public:
    explicit Slagac(const Izvestaj& r) : r_(r) {
        out_.sirinaPapira = r.polozeno ? kA4Visina : kA4Sirina;
        out_.visinaPapira = r.polozeno ? kA4Sirina : kA4Visina;
        const Sekcija* pf = vidljiva(QStringLiteral("Section3"));
        dno_ = out_.visinaPapira - r.donjaMargina - (pf ? pf->visina : 0);
        // Every control lands on the paper: a report reaching past the printable width is
        // scaled to it as a whole, so its columns keep lining up.
        double desno = 0;
        for (const Sekcija& s : r.sekcije) {
            if (!s.vidljiva) continue;
            for (const Kontrola& k : s.kontrole)
                if (k.vidljiv) desno = std::max(desno, std::max(k.levo, k.desno()));
        }
        const double stampa = out_.sirinaPapira - r.levaMargina - r.desnaMargina;
        if (stampa > 0 && desno > stampa) out_.mera = stampa / desno;
        out_.polozeno = r.poSirini && r.polozeno;
        if (r.poSirini && out_.mera < 1) odrediTrake(stampa, desno);
        // A bound control without its own format shows its field as the detail does.
        if (const Sekcija* det = r.sekcija(QStringLiteral("Section1")))
            for (const Kontrola& k : det->kontrole)
                if (k.format && !k.polje.isEmpty() && !formati_.contains(k.polje.toLower()))
                    formati_.insert(k.polje.toLower(), &k.format);
    }

    Raspored slozi() {
        const QVector<Grupa> grupe = grupisi(r_.podaci);
        const Sekcija* rh = vidljiva(QStringLiteral("Section4"));
        const Sekcija* gh = vidljiva(QStringLiteral("Section6"));
        const Sekcija* det = vidljiva(QStringLiteral("Section1"));
        const Sekcija* gf = vidljiva(QStringLiteral("Section7"));
        const Sekcija* rf = vidljiva(QStringLiteral("Section5"));
        const int prvi = r_.podaci.redovi.isEmpty() ? -1 : 0;

        novaStrana(false);
        if (rh) smesti(*rh, prvi);
        if (const Sekcija* ph = vidljiva(QStringLiteral("Section2"))) smesti(*ph, prvi, true);
        for (const Grupa& g : grupe) {
            const int red = g.redovi.isEmpty() ? -1 : g.redovi.first();
            if (gh) smesti(*gh, red);
            if (gh && gh->ponavljaSe) ponovi_ = {gh, red};
            if (det)
                for (int i : g.redovi) smesti(*det, i);
            ponovi_ = {};
            if (gf) smesti(*gf, red);
        }
        if (rf) smesti(*rf, prvi);
        if (trake_.size() > 1) raseci();
        podnozja();
        return std::move(out_);
    }

private:
    // A report scaled below a readable size keeps that size and is cut into strips across,
    // each as wide as the paper prints: a strip ends before a column of the rows (the left
    // edges of the detail's controls) that would reach past it, or at the paper's edge where
    // a single column is wider than the paper.
    void odrediTrake(double stampa, double desno) {
        std::vector<double> kolone;
        if (const Sekcija* det = vidljiva(QStringLiteral("Section1")))
            for (const Kontrola& k : det->kontrole)
                if (k.vidljiv) kolone.push_back(k.levo);
        const double citljivo = citljivaMera(r_);
        if (out_.mera >= citljivo) return;
        out_.mera = citljivo;
        const double traka = stampa / citljivo;  // what a page across holds, unscaled
        std::sort(kolone.begin(), kolone.end());
        trake_ = {0};
        while (desno - trake_.back() > traka + 0.5) {
            const double pocetak = trake_.back();
            double rez = pocetak + traka;
            auto it = std::upper_bound(kolone.begin(), kolone.end(), rez);
            if (it != kolone.begin() && *(it - 1) > pocetak + 0.5) rez = *(it - 1);
            trake_.push_back(rez);
        }
        out_.uSirinu = int(trake_.size());
    }

    // Each laid-out page becomes as many pages as there are strips, one after the other: an
    // item goes to the strip its aligned edge stands in, a rule across is cut at the strips'
    // edges, and every strip is moved to the left margin.
    void raseci() {
        const double x0 = r_.levaMargina, m = out_.mera;
        auto traka = [&](double x) {
            const double logicki = (x - x0) / m;
            const auto it = std::upper_bound(trake_.begin() + 1, trake_.end(), logicki);
            return std::size_t(it - trake_.begin() - 1);
        };
        std::vector<Strana> nove;
        // Where each item went, for the page numbers filled in last.
        std::vector<std::vector<std::pair<std::size_t, std::size_t>>> gde(out_.strane.size());
        for (std::size_t p = 0; p < out_.strane.size(); ++p) {
            const std::size_t prva = nove.size();
            nove.resize(prva + trake_.size());
            gde[p].assign(out_.strane[p].stavke.size(), {0, 0});
            for (std::size_t i = 0; i < out_.strane[p].stavke.size(); ++i) {
                const Stavka& st = out_.strane[p].stavke[i];
                if (st.vrsta == Stavka::Vrsta::Linija && st.mesto.height() == 0 && st.mesto.width() > 0) {
                    for (std::size_t t = 0; t < trake_.size(); ++t) {
                        const double od = x0 + trake_[t] * m;
                        const double doX = t + 1 < trake_.size() ? x0 + trake_[t + 1] * m : st.mesto.right();
                        const double l = std::max(st.mesto.left(), od), d = std::min(st.mesto.right(), doX);
                        if (d - l < 1) continue;
                        Stavka deo = st;
                        deo.mesto.setLeft(l);
                        deo.mesto.setRight(d);
                        deo.mesto.translate(-trake_[t] * m, 0);
                        nove[prva + t].stavke.push_back(std::move(deo));
                    }
                    continue;
                }
                const bool desno = st.vrsta == Stavka::Vrsta::Tekst && st.poravnanje == Desno;
                const std::size_t t = traka(desno ? st.mesto.right() - 1 : st.mesto.left() + 1);
                Stavka deo = st;
                deo.mesto.translate(-trake_[t] * m, 0);
                gde[p][i] = {prva + t, nove[prva + t].stavke.size()};
                nove[prva + t].stavke.push_back(std::move(deo));
            }
        }
        for (BrojStrane& b : saBrojemStrane_) {
            const auto [strana, stavka] = gde[b.strana][b.stavka];
            b.strana = strana;
            b.stavka = stavka;
        }
        out_.strane = std::move(nove);
    }

    // A page footer on a page across lands on the paper: what reaches past its right edge
    // moves in, and its rules end at the edge.
    void naPapir(Strana& str, std::size_t prva) const {
        const double levo = r_.levaMargina, desno = out_.sirinaPapira - r_.desnaMargina;
        for (std::size_t i = prva; i < str.stavke.size(); ++i) {
            QRectF& m = str.stavke[i].mesto;
            if (str.stavke[i].vrsta == Stavka::Vrsta::Linija && m.height() == 0) {
                m.setLeft(std::max(m.left(), levo));
                m.setRight(std::min(m.right(), desno));
                continue;
            }
            if (m.right() > desno) m.translate(desno - m.right(), 0);
            if (m.left() < levo) m.translate(levo - m.left(), 0);
        }
    }

    const Sekcija* vidljiva(const QString& ime) const {
        const Sekcija* s = r_.sekcija(ime);
        return s && s->vidljiva ? s : nullptr;
    }

    void novaStrana(bool saZaglavljem) {
        out_.strane.emplace_back();
        y_ = r_.gornjaMargina;
        naPocetku_ = true;
        bezReda_ = true;
        nova_ = false;
        if (saZaglavljem)
            if (const Sekcija* ph = vidljiva(QStringLiteral("Section2"))) smesti(*ph, tekuciRed_, true);
        // The group going on from the page before heads this one again.
        if (saZaglavljem && ponovi_.first) {
            const double h = visina(*ponovi_.first, ponovi_.second);
            crtajSekciju(out_.strane.size() - 1, *ponovi_.first, ponovi_.second, y_, h);
            y_ += h;
        }
    }

    QString tekst(const Kontrola& k, int red) const {
        if (k.vrsta == Kontrola::Vrsta::Natpis) return k.natpis;
        if (k.polje.isEmpty()) return {};
        const int i = r_.podaci.indeks(k.polje);
        if (i < 0 || red < 0) return {};
        const QVariant& v = r_.podaci.redovi[red].value(i);
        if (!k.format) {
            auto it = formatZa_.find(&k);
            if (it == formatZa_.end()) it = formatZa_.emplace(&k, formati_.value(k.polje.toLower())).first;
            if (it->second) return (*it->second)(v);
        }
        return tekstVrednosti(k, v);
    }

    static bool jeTekst(const Kontrola& k) {
        return k.vrsta == Kontrola::Vrsta::Natpis || k.vrsta == Kontrola::Vrsta::Polje;
    }

    // The control's font and place as printed: scaled with the report.
    QFont fontKontrole(const Kontrola& k) const {
        if (out_.mera == 1) return k.font;
        QFont f(k.font);
        f.setPointSizeF(k.font.pointSizeF() * out_.mera);
        return f;
    }
    double sirinaTeksta(const Kontrola& k) const {
        return std::max(0.0, (k.sirina - k.odmakLevo - k.odmakDesno) * out_.mera - (k.okvir ? 2 * kOkvirX : 0));
    }
    double visinaTeksta(const Kontrola& k, double visina) const {
        return std::max(0.0, visina - (k.okvir ? kOkvirY : 0));
    }
    const Metrika& metrika(const Kontrola& k) const {
        auto it = metrike_.find(&k);
        if (it == metrike_.end()) it = metrike_.emplace(&k, std::make_unique<Metrika>(fontKontrole(k))).first;
        return *it->second;
    }
    Tekst slozeno(const Kontrola& k, const QString& t) const {
        if (!k.tabulatori.isEmpty()) return saTabovima(k, t);
        return slozenTekst(t, metrika(k), sirinaTeksta(k), visinaTeksta(k, k.visina), raste(k), k.najviseRedova);
    }
    // A control that can grow, or a caption holding an amount before its end: it wraps whole
    // and its band grows with it rather than an amount being cut (a caption ending in one
    // prints on its line whole).
    static bool raste(const Kontrola& k) {
        return k.mozeRasti || (k.vrsta == Kontrola::Vrsta::Natpis && imaIznos(k.natpis) && !saIznosom(k.natpis));
    }

    // A text with tab stops: its own lines, never wrapped or cut.
    Tekst saTabovima(const Kontrola& k, const QString& t) const {
        Tekst x;
        x.razmak = metrika(k).m.lineSpacing();
        if (t.isEmpty()) return x;
        x.redovi = bezCR(t).split(QLatin1Char('\n'));
        for (const QString& red : x.redovi) {
            const auto d = deloviReda(red, fontKontrole(k), skaliraniTabovi(k));
            if (!d.isEmpty()) x.sirina = std::max(x.sirina, d.back().first + metrika(k).m.horizontalAdvance(d.back().second));
        }
        return x;
    }
    QList<double> skaliraniTabovi(const Kontrola& k) const {
        QList<double> t;
        for (double v : k.tabulatori) t << v * out_.mera;
        return t;
    }

    // The band's height: the section's, or more where a growing control needs it.
    double visina(const Sekcija& s, int red) const {
        double h = s.visina;
        for (const Kontrola& k : s.kontrole) {
            if (!k.vidljiv || !raste(k) || !jeTekst(k)) continue;
            const Tekst t = slozeno(k, tekst(k, red));
            const double potrebno = t.redovi.isEmpty() ? 0 : t.visina() + (k.okvir ? kOkvirY : 0);
            h = std::max(h, k.vrh + std::max(k.visina, potrebno));
        }
        return h;
    }

    bool raste(const Sekcija& s) const {
        return std::any_of(s.kontrole.begin(), s.kontrole.end(),
                           [](const Kontrola& k) { return k.vidljiv && raste(k) && jeTekst(k); });
    }

    void smesti(const Sekcija& s, int red, bool zaglavljeStrane = false) {
        tekuciRed_ = red;
        if (!zaglavljeStrane) {
            if (nova_ || ((s.prelom & PreSekcije) && !naPocetku_)) novaStrana(true);
        }
        const double h = visina(s, red);
        // A growing row that does not fit on a page holding no row yet starts here and goes
        // on over the next: no page prints its headings alone.
        const bool detalj = s.ime.compare(QLatin1String("Section1"), Qt::CaseInsensitive) == 0;
        if (!zaglavljeStrane && !naPocetku_ && y_ + h > dno_ && !(detalj && bezReda_ && raste(s))) {
            // The report's totals alone on a page need no column headings over them.
            novaStrana(s.ime.compare(QLatin1String("Section5"), Qt::CaseInsensitive) != 0);
        }
        if (!zaglavljeStrane && y_ + h > dno_ && raste(s)) {
            razdeli(s, red);
        } else {
            crtajSekciju(out_.strane.size() - 1, s, red, y_, h);
            y_ += h;
        }
        if (!zaglavljeStrane) naPocetku_ = false;
        if (detalj) bezReda_ = false;
        if (!zaglavljeStrane && (s.prelom & PosleSekcije)) nova_ = true;
    }

    // A band higher than the rest of the page: what fits above the page footer prints here,
    // the growing texts' further lines continue at the top of the next pages.
    void razdeli(const Sekcija& s, int red) {
        std::vector<Nastavak> nastavci;
        crtajSekciju(out_.strane.size() - 1, s, red, y_, dno_ - y_, &nastavci);
        y_ = dno_;
        while (!nastavci.empty()) {
            novaStrana(true);
            std::vector<Nastavak> dalje;
            double visinaDela = 0;
            for (Nastavak& n : nastavci) {
                Stavka st = n.stavka;
                const int koliko = std::max(1, int(std::floor((dno_ - y_ + 1) / st.razmak)));
                st.redovi = n.redovi.mid(0, koliko);
                st.tekst = st.redovi.join(QLatin1Char('\n'));
                st.mesto.moveTop(y_);
                st.mesto.setHeight(st.redovi.size() * st.razmak);
                visinaDela = std::max(visinaDela, st.mesto.height());
                if (n.redovi.size() > koliko) dalje.push_back({st, n.redovi.mid(koliko)});
                out_.strane.back().stavke.push_back(std::move(st));
            }
            y_ += visinaDela;
            nastavci = std::move(dalje);
        }
    }

    void crtajSekciju(std::size_t strana, const Sekcija& s, int red, double y, double h,
                      std::vector<Nastavak>* nastavci = nullptr) {
        Strana& str = out_.strane[strana];
        const std::size_t prva = str.stavke.size();
        const double x0 = r_.levaMargina, m = out_.mera;
        for (const Kontrola& k : s.kontrole) {
            if (!k.vidljiv) continue;
            Stavka st;
            st.sekcija = s.ime;
            st.kontrola = k.ime;
            switch (k.vrsta) {
            case Kontrola::Vrsta::Linija:
                st.vrsta = Stavka::Vrsta::Linija;
                st.mesto = QRectF(x0 + k.levo * m, y + k.vrh, k.sirina * m, k.visina);
                break;
            case Kontrola::Vrsta::Slika:
                if (k.slika.isNull() && !k.okvir) continue;
                st.vrsta = Stavka::Vrsta::Slika;
                st.mesto = QRectF(x0 + k.levo * m, y + k.vrh, k.sirina * m, k.visina);
                st.slika = k.slika;
                st.poravnanjeSlike = k.poravnanjeSlike;
                st.okvir = k.okvir != 0;
                break;
            default: {
                st.vrsta = Stavka::Vrsta::Tekst;
                const QString izvor = tekst(k, red);
                double visina = k.visina;
                if (raste(k)) visina = std::max(visina, h - k.vrh);
                st.mesto = QRectF(x0 + (k.levo + k.odmakLevo) * m, y + k.vrh,
                                  std::max(0.0, k.sirina - k.odmakLevo - k.odmakDesno) * m, visina);
                st.font = fontKontrole(k);
                st.poravnanje = k.poravnanje;
                st.okvir = k.okvir != 0;
                if (izvor.isEmpty() && !st.okvir) continue;
                const Tekst t = slozeno(k, izvor);
                st.redovi = t.redovi;
                st.tabulatori = skaliraniTabovi(k);
                st.razmak = t.razmak;
                st.sabijanje = t.sabijanje;
                st.tekst = t.skracen ? t.redovi.join(QLatin1Char('\n')) : izvor;
                // A growing text reaching past the page's foot leaves its further lines for
                // the next page.
                if (nastavci && raste(k) && t.razmak > 0) {
                    const double vrh = st.mesto.top() + (st.okvir ? kOkvirY : 0);
                    const int staje = std::max(0, int(std::floor((dno_ - vrh + 1) / t.razmak)));
                    if (staje < t.redovi.size()) {
                        Stavka dalje = st;
                        dalje.okvir = false;
                        dalje.redovi.clear();
                        nastavci->push_back({dalje, t.redovi.mid(staje)});
                        st.redovi = t.redovi.mid(0, staje);
                        st.tekst = st.redovi.join(QLatin1Char('\n'));
                        st.mesto.setBottom(dno_);
                        if (st.redovi.isEmpty() && !st.okvir) continue;
                    }
                }
            }
            }
            if (k.vrsta == Kontrola::Vrsta::Natpis &&
                (k.natpis.contains(QLatin1String("%p")) || k.natpis.contains(QLatin1String("%P"))))
                saBrojemStrane_.push_back({strana, str.stavke.size(), &k});
            str.stavke.push_back(std::move(st));
        }
        prosiriBrojeve(str, prva);
    }

    // A number, or a line ending in an amount, wider than its control takes the free room
    // beside it in its band (to the left when right-aligned, to the right when left-aligned)
    // before it is narrowed.
    void prosiriBrojeve(Strana& str, std::size_t prva) const {
        const double levo = r_.levaMargina, desno = out_.sirinaPapira - r_.desnaMargina;
        for (std::size_t i = prva; i < str.stavke.size(); ++i) {
            Stavka& st = str.stavke[i];
            if (st.vrsta != Stavka::Vrsta::Tekst || st.sabijanje >= 1 || st.okvir || st.poravnanje == Centar ||
                st.redovi.size() != 1 || !(jeBroj(st.redovi.first()) || saIznosom(st.redovi.first())))
                continue;
            const double potrebno = st.mesto.width() / st.sabijanje;
            double granica = st.poravnanje == Desno ? levo : desno;
            for (std::size_t j = prva; j < str.stavke.size(); ++j) {
                const Stavka& o = str.stavke[j];
                if (j == i || o.vrsta == Stavka::Vrsta::Linija) continue;
                if (o.mesto.bottom() <= st.mesto.top() || o.mesto.top() >= st.mesto.bottom()) continue;
                if (st.poravnanje == Desno && o.mesto.right() <= st.mesto.left() + 1)
                    granica = std::max(granica, o.mesto.right());
                else if (st.poravnanje != Desno && o.mesto.left() >= st.mesto.right() - 1)
                    granica = std::min(granica, o.mesto.left());
            }
            const double slobodno = st.poravnanje == Desno ? st.mesto.left() - granica : granica - st.mesto.right();
            const double dodatak = std::clamp(potrebno - st.mesto.width(), 0.0, std::max(0.0, slobodno));
            if (st.poravnanje == Desno) st.mesto.setLeft(st.mesto.left() - dodatak);
            else st.mesto.setRight(st.mesto.right() + dodatak);
            st.sabijanje = std::min(1.0, st.mesto.width() / potrebno);
        }
    }

    void podnozja() {
        const Sekcija* pf = vidljiva(QStringLiteral("Section3"));
        const int ukupno = int(out_.strane.size());
        for (int i = 0; i < ukupno; ++i)
            if (pf) {
                const std::size_t prva = out_.strane[std::size_t(i)].stavke.size();
                crtajSekciju(std::size_t(i), *pf, -1, dno_, pf->visina);
                if (trake_.size() > 1) naPapir(out_.strane[std::size_t(i)], prva);
            }
        // Page numbers go into captions only; data prints "%p" as it is.
        for (const BrojStrane& b : saBrojemStrane_) {
            Stavka& st = out_.strane[b.strana].stavke[b.stavka];
            QString t = b.kontrola->natpis;
            t.replace(QLatin1String("%p"), QString::number(b.strana + 1));
            t.replace(QLatin1String("%P"), QString::number(ukupno));
            const Tekst x = slozeno(*b.kontrola, t);
            st.redovi = x.redovi;
            st.sabijanje = x.sabijanje;
            st.tekst = x.skracen ? x.redovi.join(QLatin1Char('\n')) : t;
        }
    }

    struct BrojStrane {
        std::size_t strana, stavka;
        const Kontrola* kontrola;
    };

    const Izvestaj& r_;
    Raspored out_;
    double y_ = 0, dno_ = 0;
    bool naPocetku_ = true, nova_ = false;
    bool bezReda_ = true;  // the page holds no row of the detail yet
    int tekuciRed_ = -1;
    std::pair<const Sekcija*, int> ponovi_{nullptr, -1};  // the group header to repeat, and its row
    QHash<QString, const std::function<QString(const QVariant&)>*> formati_;
    std::vector<BrojStrane> saBrojemStrane_;
    std::vector<double> trake_;  // where each strip across starts, unscaled; empty: one page wide
    mutable std::unordered_map<const Kontrola*, std::unique_ptr<Metrika>> metrike_;
    mutable std::unordered_map<const Kontrola*, const std::function<QString(const QVariant&)>*> formatZa_;
};

}  // namespace

const Stavka* Strana::nadji(const QString& kontrola) const {
    for (const Stavka& s : stavke)
        if (s.kontrola.compare(kontrola, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

QStringList Strana::tekstovi() const {
    QStringList t;
    for (const Stavka& s : stavke)
        if (s.vrsta == Stavka::Vrsta::Tekst) t << s.tekst;
    return t;
}

QSizeF velicinaTeksta(const QString& tekst, const QFont& font, double sirina) {
    if (tekst.isEmpty()) return {0, 0};
    const QFont tw = uTwipsima(font);
    const QFontMetricsF m(tw);
    const QStringList l = prelomi(tekst, tw, sirina);
    double w = 0;
    for (const QString& red : l) w = std::max(w, m.horizontalAdvance(red));
    return {w, l.size() * m.lineSpacing()};
}

QList<QPair<double, QString>> deloviReda(const QString& red, const QFont& font, const QList<double>& tabulatori) {
    const QFontMetricsF m(uTwipsima(font));
    QList<QPair<double, QString>> d;
    double x = 0;
    const QStringList delovi = red.split(QLatin1Char('\t'));
    for (int i = 0; i < delovi.size(); ++i) {
        if (i > 0) {
            auto stop = std::find_if(tabulatori.begin(), tabulatori.end(), [&](double t) { return t > x + 0.5; });
            x = stop != tabulatori.end() ? *stop : x + m.horizontalAdvance(QLatin1Char(' '));
        }
        d.append({x, delovi[i]});
        x += m.horizontalAdvance(delovi[i]);
    }
    return d;
}

double sirinaJednogReda(const QString& tekst, const QFont& font) {
    return QFontMetricsF(uTwipsima(font)).horizontalAdvance(tekst);
}

bool jeBroj(const QString& tekst) {
    bool cifra = false;
    int i = 0;
    const int n = int(tekst.size());
    while (i < n && tekst[i] == QLatin1Char(' ')) ++i;
    if (i < n && (tekst[i] == QLatin1Char('-') || tekst[i] == QLatin1Char('+'))) ++i;
    for (; i < n; ++i) {
        const QChar c = tekst[i];
        if (c.isDigit()) cifra = true;
        else if (c != QLatin1Char('.') && c != QLatin1Char(',')) break;
    }
    if (i < n && tekst[i] == QLatin1Char('%')) ++i;
    while (i < n && tekst[i] == QLatin1Char(' ')) ++i;
    return cifra && i == n;
}

bool jeIznos(const QString& rec) {
    static const QRegularExpression iznos(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?%?$"));
    return (rec.contains(QLatin1Char(',')) || rec.contains(QLatin1Char('.'))) && iznos.match(rec).hasMatch();
}

bool saIznosom(const QString& tekst) {
    if (tekst.contains(QLatin1Char('\n')) || tekst.contains(QLatin1Char('\r'))) return false;
    const QString t = tekst.trimmed();
    const qsizetype razmak = t.lastIndexOf(QLatin1Char(' '));
    return jeIznos(t.mid(razmak + 1));
}

bool imaIznos(const QString& tekst) {
    for (const QString& rec : tekst.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (jeIznos(rec)) return true;
    return false;
}

QString napomenaMere(const Raspored& r) {
    QStringList n;
    if (r.polozeno) n << QStringLiteral("položeno");
    if (r.mera < 1) n << QStringLiteral("umanjeno na %1%").arg(int(std::floor(r.mera * 100)));
    if (r.uSirinu > 1) {
        // 2, 3 and 4 pages (22, 23, 24 ... but not 12 to 14) are "strane", the others "strana".
        const int d = r.uSirinu % 10, s = r.uSirinu % 100;
        const bool malo = d >= 2 && d <= 4 && (s < 12 || s > 14);
        n << QStringLiteral("%1 %2 u širinu").arg(r.uSirinu).arg(malo ? QStringLiteral("strane") : QStringLiteral("strana"));
    }
    if (n.isEmpty()) return {};
    return QStringLiteral(" (") + n.join(QStringLiteral(", ")) + QStringLiteral(" da stane na papir)");
}

double citljivaMera(const Izvestaj& r) {
    double najmanji = std::numeric_limits<double>::infinity();
    for (const Sekcija& s : r.sekcije) {
        if (!s.vidljiva) continue;
        for (const Kontrola& k : s.kontrole)
            if (k.vidljiv && k.imaFont() && k.vrsta != Kontrola::Vrsta::Slika && k.font.pointSizeF() > 0)
                najmanji = std::min(najmanji, k.font.pointSizeF());
    }
    return std::isfinite(najmanji) ? std::min(1.0, kCitljivo / najmanji) : 0.0;
}

Raspored rasporedi(const Izvestaj& r) { return Slagac(r).slozi(); }

void crtajStranu(const Strana& s, QPainter& p) {
    for (const Stavka& st : s.stavke) {
        switch (st.vrsta) {
        case Stavka::Vrsta::Linija:
            p.setPen(QPen(Qt::black, 15));
            p.drawLine(st.mesto.topLeft(), st.mesto.bottomRight());
            break;
        case Stavka::Vrsta::Slika: {
            if (!st.slika.isNull()) {
                QRectF cilj = st.mesto;
                if (st.poravnanjeSlike != 3) {
                    QSizeF v = QSizeF(st.slika.size()).scaled(st.mesto.size(), Qt::KeepAspectRatio);
                    cilj.setSize(v);
                    if (st.poravnanjeSlike == 1) cilj.moveRight(st.mesto.right());
                    if (st.poravnanjeSlike == 2) cilj.moveCenter(st.mesto.center());
                }
                p.drawImage(cilj, st.slika);
            }
            if (st.okvir) {
                p.setPen(QPen(Qt::black, 10));
                p.drawRect(st.mesto);
            }
            break;
        }
        case Stavka::Vrsta::Tekst: {
            p.setPen(Qt::black);
            p.setFont(uTwipsima(st.font));
            // Framed text keeps off its frame.
            const QRectF unutra = st.okvir ? st.mesto.adjusted(kOkvirX, kOkvirY, -kOkvirX, 0) : st.mesto;
            const double razmak = st.razmak > 0 ? st.razmak : QFontMetricsF(p.font()).lineSpacing();
            for (int i = 0; i < st.redovi.size(); ++i) {
                const double y = unutra.top() + i * razmak;
                if (!st.tabulatori.isEmpty()) {
                    for (const auto& d : deloviReda(st.redovi[i], st.font, st.tabulatori))
                        p.drawText(QRectF(unutra.left() + d.first, y, 1e6, razmak), zastavice(Levo), d.second);
                } else if (st.sabijanje < 1) {
                    p.save();
                    p.translate(unutra.left(), y);
                    p.scale(st.sabijanje, 1);
                    p.drawText(QRectF(0, 0, unutra.width() / st.sabijanje, razmak), zastavice(st.poravnanje),
                               st.redovi[i]);
                    p.restore();
                } else {
                    p.drawText(QRectF(unutra.left(), y, unutra.width(), razmak), zastavice(st.poravnanje),
                               st.redovi[i]);
                }
            }
            if (st.okvir) {
                p.setPen(QPen(Qt::black, 10));
                p.drawRect(st.mesto);
            }
            break;
        }
        }
    }
}

void crtaj(const Raspored& r, QPagedPaintDevice& uredjaj, bool polozeno) {
    uredjaj.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      polozeno ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&uredjaj);
    if (!p.isActive()) return;
    const double sx = uredjaj.logicalDpiX() / 1440.0, sy = uredjaj.logicalDpiY() / 1440.0;
    for (std::size_t i = 0; i < r.strane.size(); ++i) {
        if (i) uredjaj.newPage();
        p.resetTransform();
        p.scale(sx, sy);
        crtajStranu(r.strane[i], p);
    }
}

bool upisiPdf(const Izvestaj& r, const QString& putanja, QString* razlog) {
    const Raspored raspored = rasporedi(r);
    // The whole file is made in memory first, then written beside the target and put in its
    // place only when every byte got to the disk: a full disk or a file that may not be
    // replaced leaves the old file as it was.
    QBuffer sadrzaj;
    sadrzaj.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&sadrzaj);
        pdf.setResolution(1200);
        pdf.setTitle(r.naslov);
        pdf.setCreator(QStringLiteral("Ravo"));
        crtaj(raspored, pdf, r.polozeno);
    }
    if (sadrzaj.data().isEmpty()) {
        if (razlog) *razlog = QStringLiteral("stranice nisu iscrtane");
        return false;
    }
    const UpisFajla::Rezultat u = UpisFajla::zameni(putanja, sadrzaj.data());
    if (!u.ok() && razlog) *razlog = u.razlog;
    return u.ok();
}

}  // namespace Izvestaji
