#include "reports/Strane.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <cmath>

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
QString redovi(const QString& t) {
    QString r = t;
    r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return r;
}

int zastavice(int poravnanje, bool prelamanje) {
    int a = poravnanje == Desno ? Qt::AlignRight : poravnanje == Centar ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= Qt::AlignTop;
    if (prelamanje) a |= Qt::TextWordWrap;
    return a;
}

QString tekstVrednosti(const Kontrola& k, const QVariant& v) {
    if (k.format) return k.format(v);
    if (v.isNull()) return {};
    return v.toString();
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
    if (grupe.isEmpty()) grupe.append(Grupa{});
    return grupe;
}

class Slagac {
public:
    explicit Slagac(const Izvestaj& r) : r_(r) {
        out_.sirinaPapira = r.polozeno ? kA4Visina : kA4Sirina;
        out_.visinaPapira = r.polozeno ? kA4Sirina : kA4Visina;
        const Sekcija* pf = vidljiva(QStringLiteral("Section3"));
        dno_ = out_.visinaPapira - r.donjaMargina - (pf ? pf->visina : 0);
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
            if (det)
                for (int i : g.redovi) smesti(*det, i);
            if (gf) smesti(*gf, red);
        }
        if (rf) smesti(*rf, prvi);
        podnozja();
        return std::move(out_);
    }

private:
    const Sekcija* vidljiva(const QString& ime) const {
        const Sekcija* s = r_.sekcija(ime);
        return s && s->vidljiva ? s : nullptr;
    }

    void novaStrana(bool saZaglavljem) {
        out_.strane.emplace_back();
        y_ = r_.gornjaMargina;
        naPocetku_ = true;
        nova_ = false;
        if (saZaglavljem)
            if (const Sekcija* ph = vidljiva(QStringLiteral("Section2"))) smesti(*ph, tekuciRed_, true);
    }

    QString tekst(const Kontrola& k, int red) const {
        if (k.vrsta == Kontrola::Vrsta::Natpis) return k.natpis;
        if (k.polje.isEmpty()) return {};
        const int i = r_.podaci.indeks(k.polje);
        if (i < 0 || red < 0) return {};
        return tekstVrednosti(k, r_.podaci.redovi[red].value(i));
    }

    // The band's height: the section's, or more where a growing control needs it.
    double visina(const Sekcija& s, int red) const {
        double h = s.visina;
        for (const Kontrola& k : s.kontrole) {
            if (!k.vidljiv || !k.mozeRasti || k.vrsta == Kontrola::Vrsta::Linija || k.vrsta == Kontrola::Vrsta::Slika)
                continue;
            const double potrebno = velicinaTeksta(tekst(k, red), k.font, k.sirina).height();
            h = std::max(h, k.vrh + std::max(k.visina, potrebno));
        }
        return h;
    }

    void smesti(const Sekcija& s, int red, bool zaglavljeStrane = false) {
        tekuciRed_ = red;
        if (!zaglavljeStrane) {
            if (nova_ || ((s.prelom & PreSekcije) && !naPocetku_)) novaStrana(true);
        }
        const double h = visina(s, red);
        if (!zaglavljeStrane && !naPocetku_ && y_ + h > dno_) {
            novaStrana(true);
        }
        crtajSekciju(out_.strane.back(), s, red, y_, h);
        y_ += h;
        if (!zaglavljeStrane) naPocetku_ = false;
        if (!zaglavljeStrane && (s.prelom & PosleSekcije)) nova_ = true;
    }

    void crtajSekciju(Strana& str, const Sekcija& s, int red, double y, double h) {
        const double x0 = r_.levaMargina;
        for (const Kontrola& k : s.kontrole) {
            if (!k.vidljiv) continue;
            Stavka st;
            st.sekcija = s.ime;
            st.kontrola = k.ime;
            switch (k.vrsta) {
            case Kontrola::Vrsta::Linija:
                st.vrsta = Stavka::Vrsta::Linija;
                st.mesto = QRectF(x0 + k.levo, y + k.vrh, k.sirina, k.visina);
                break;
            case Kontrola::Vrsta::Slika:
                if (k.slika.isNull() && !k.okvir) continue;
                st.vrsta = Stavka::Vrsta::Slika;
                st.mesto = QRectF(x0 + k.levo, y + k.vrh, k.sirina, k.visina);
                st.slika = k.slika;
                st.poravnanjeSlike = k.poravnanjeSlike;
                st.okvir = k.okvir != 0;
                break;
            default: {
                st.vrsta = Stavka::Vrsta::Tekst;
                st.tekst = tekst(k, red);
                double visina = k.visina;
                if (k.mozeRasti) visina = std::max(visina, h - k.vrh);
                st.mesto = QRectF(x0 + k.levo, y + k.vrh, k.sirina, visina);
                st.font = k.font;
                st.poravnanje = k.poravnanje;
                st.okvir = k.okvir != 0;
                if (st.tekst.isEmpty() && !st.okvir) continue;
            }
            }
            str.stavke.push_back(std::move(st));
        }
    }

    void podnozja() {
        const Sekcija* pf = vidljiva(QStringLiteral("Section3"));
        const int ukupno = int(out_.strane.size());
        for (int i = 0; i < ukupno; ++i) {
            if (pf) crtajSekciju(out_.strane[i], *pf, -1, dno_, pf->visina);
            for (Stavka& s : out_.strane[i].stavke) {
                if (s.vrsta != Stavka::Vrsta::Tekst || !s.tekst.contains(QLatin1Char('%'))) continue;
                s.tekst.replace(QLatin1String("%p"), QString::number(i + 1));
                s.tekst.replace(QLatin1String("%P"), QString::number(ukupno));
            }
        }
    }

    const Izvestaj& r_;
    Raspored out_;
    double y_ = 0, dno_ = 0;
    bool naPocetku_ = true, nova_ = false;
    int tekuciRed_ = -1;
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
    const QFontMetricsF m(uTwipsima(font));
    return m.boundingRect(QRectF(0, 0, std::max(1.0, sirina), 1e9), zastavice(Levo, true), redovi(tekst)).size();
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
        case Stavka::Vrsta::Tekst:
            p.setPen(Qt::black);
            p.setFont(uTwipsima(st.font));
            p.save();
            p.setClipRect(st.mesto.adjusted(-20, 0, 20, 0));
            // Framed text keeps off its frame.
            p.drawText(st.okvir ? st.mesto.adjusted(60, 30, -60, 0) : st.mesto, zastavice(st.poravnanje, true),
                       redovi(st.tekst));
            p.restore();
            if (st.okvir) {
                p.setPen(QPen(Qt::black, 10));
                p.drawRect(st.mesto);
            }
            break;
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

bool upisiPdf(const Izvestaj& r, const QString& putanja) {
    const Raspored raspored = rasporedi(r);
    {
        QPdfWriter pdf(putanja);
        pdf.setResolution(1200);
        pdf.setTitle(r.naslov);
        pdf.setCreator(QStringLiteral("Ravo"));
        crtaj(raspored, pdf, r.polozeno);
    }
    QFile f(putanja);
    return f.exists() && f.size() > 0;
}

}  // namespace Izvestaji
