#include "reports/Dizajneri.h"

#include "reports/PrintIni.h"
#include "reports/Strane.h"

#include <cmath>

namespace Izvestaji {

namespace {

QString br(const char* osnova, int n) { return QString::fromLatin1(osnova) + QString::number(n); }

// The report header every grid printout shares: the title block Label0, ten header lines
// and two pictures a layout file may fill.
void zaglavljeIzvestaja(Izvestaj& r) {
    Sekcija& s = r.dodaj(QStringLiteral("Section4"), 1620);
    s.dodaj(slika(QStringLiteral("Image1"), 6360, 120, 615, 525));
    const double vrh1[] = {150, 405, 645, 900, 1140}, vrh2[] = {150, 405, 675, 975, 1230};
    for (int i = 0; i < 5; ++i)
        s.dodaj(natpis(br("Label", i + 1), 180, vrh1[i], 3000, 240, QStringLiteral("Label1"), false));
    for (int i = 0; i < 5; ++i)
        s.dodaj(natpis(br("Label", i + 6), 3225, vrh2[i], 3000, 240, QStringLiteral("Label1"), false));
    s.dodaj(slika(QStringLiteral("Image2"), 6375, 735, 570, 570));
    Kontrola naslov = natpis(QStringLiteral("Label0"), 195, 60, 8925, 1200, QStringLiteral("0"), false);
    naslov.font.setBold(true);
    naslov.mozeRasti = true;  // a long title block pushes the rest down instead of being cut
    s.dodaj(naslov);
}

void detalj(Izvestaj& r) {
    Sekcija& s = r.dodaj(QStringLiteral("Section1"), 240);
    for (int i = 1; i <= kKolonaStampe; ++i) s.dodaj(polje(br("Text", i), 0, 0, 0, 240, {}, false));
}

void podnozjeStrane(Izvestaj& r, bool saLinijom) {
    Sekcija& s = r.dodaj(QStringLiteral("Section3"), 600);
    if (saLinijom) s.dodaj(linija(QStringLiteral("Line2"), 45, 30, 10260, 0, false));
    s.dodaj(slika(QStringLiteral("Image3"), 75, 75, 9360, 435));
    Kontrola strana = natpis(QStringLiteral("lblfakpftr1"), 8850, 90, 1290, 285, QStringLiteral("Strana %p / %P"));
    strana.poravnanje = Desno;
    s.dodaj(strana);
    Kontrola drugi = natpis(QStringLiteral("lblfakpftr2"), 4665, 315, 5460, 285, {});
    drugi.poravnanje = Desno;
    s.dodaj(drugi);
}

Izvestaj osnova(const QString& ime, double sirina) {
    Izvestaj r(ime);
    r.naslov = QStringLiteral("Izveštaj");
    r.sirina = sirina;
    r.levaMargina = r.desnaMargina = 150;
    return r;
}

Izvestaj knjiga(const QString& ime, double sirina, bool saLine11) {
    Izvestaj r = osnova(ime, sirina);
    zaglavljeIzvestaja(r);
    Sekcija& ph = r.dodaj(QStringLiteral("Section2"), 1710);
    for (int i = 11; i <= 31; ++i) ph.dodaj(natpis(br("Label0", i), 0, 675, 0, 270, {}, false));
    for (int i = 11; i <= 31; ++i) ph.dodaj(natpis(br("Label", i), 0, 1380, 0, 270, {}, false));
    ph.dodaj(linija(QStringLiteral("Line10"), 30, 300, 10260));
    ph.dodaj(linija(QStringLiteral("Line4"), 30, 1300, 10260));
    ph.dodaj(linija(QStringLiteral("Line1"), 30, 1680, 10260));
    const double leva[] = {2025, 6165, 7185, 9285, 11955};
    for (int i = 0; i < 5; ++i) ph.dodaj(linija(br("Line", i + 5), leva[i], 300, 0, i == 4 ? 1410 : 1290));
    if (saLine11) ph.dodaj(linija(QStringLiteral("Line11"), 10995, 240, 0, 1290));
    detalj(r);
    podnozjeStrane(r, true);
    Sekcija& rf = r.dodaj(QStringLiteral("Section5"), 1035);
    for (int i = 32; i <= 42; ++i) rf.dodaj(natpis(br("Label", i), 0, 45, 0, 240, {}));
    for (int i : {43, 44, 45, 46, 47, 48, 49, 50, 54, 55}) rf.dodaj(natpis(br("Label", i), 0, 30, 0, 270, {}, false));
    const double leva2[] = {60, 3060, 6045};
    for (int i = 0; i < 3; ++i)
        rf.dodaj(natpis(br("Label", 51 + i), leva2[i], 460, 2910, 570, QString::number(51 + i), false));
    rf.dodaj(linija(QStringLiteral("Line3"), 0, 0, 10260));
    return r;
}

// The controls of column slot i; the upper heading only in the books.
struct Slot {
    Kontrola* tekst;
    Kontrola* naslov;
    Kontrola* gornji;
    Kontrola* podnozje;
};

Slot slot(Izvestaj& r, int i, const QString& sekcijaNaslova, bool knjiga) {
    return {r.kontrola(QStringLiteral("section1"), br("text", i)),
            r.kontrola(sekcijaNaslova, br("label", i + 10)),
            knjiga ? r.kontrola(sekcijaNaslova, br("label0", i + 10)) : nullptr,
            i <= kKolonaStampe ? r.kontrola(QStringLiteral("section5"), br("label", i + 31)) : nullptr};
}

// A grid of more columns than the designer has slots gets further slots made like the last
// one (without a total), so that no column is left off the printout.
void dodajSlotove(Izvestaj& r, int kolona, const QString& sekcijaNaslova, bool knjiga) {
    auto dodaj = [&](const QString& sekcija, const char* osnova, int od) {
        Sekcija* s = r.sekcija(sekcija);
        const Kontrola* uzor = s ? s->kontrola(br(osnova, kKolonaStampe + od)) : nullptr;
        if (!uzor) return;
        const Kontrola kopija = *uzor;
        for (int i = kKolonaStampe + 1; i <= kolona; ++i)
            if (!s->kontrola(br(osnova, i + od))) {
                Kontrola k = kopija;
                k.ime = br(osnova, i + od);
                s->dodaj(std::move(k));
            }
    };
    dodaj(QStringLiteral("section1"), "Text", 0);
    dodaj(sekcijaNaslova, "Label", 10);
    if (knjiga) dodaj(sekcijaNaslova, "Label0", 10);
}

QString imePolja(const Mreza& m, int c) { return c < m.polja.size() ? m.polja[c] : m.kolone[c].polje; }
// A column's printed heading: its own where it has one, else its field's name.
QString naslovKolone(const Mreza& m, int c) {
    return c < m.kolone.size() && !m.kolone[c].naslov.isEmpty() ? m.kolone[c].naslov : imePolja(m, c);
}

// A column's printed width: the grid's, or wider where a number it shows, or its total (an
// amount, or a caption ending in one), needs more in the font it prints in, so that no number
// is cut.
double sirinaKolone(const Mreza& m, int c, const Kontrola& tekst, const Kontrola* podnozje) {
    const KolonaMreze& k = m.kolone[c];
    double w = k.sirina;
    const double razmak = 60;  // keeps the number off its neighbour
    if (podnozje && c < m.zbirovi.size() && (jeBroj(m.zbirovi[c]) || saIznosom(m.zbirovi[c])))
        w = std::max(w, std::ceil(sirinaJednogReda(m.zbirovi[c], podnozje->font)) + razmak);
    const int polje = c < m.polja.size() ? c : -1;
    if (polje < 0) return w;
    // Digits are about equally wide: only the longest numbers (and those one sign shorter)
    // are measured.
    QStringList brojevi;
    qsizetype najduzi = 0;
    for (const QVector<QVariant>& red : m.redovi) {
        const QVariant& v = red.value(polje);
        if (v.isNull()) continue;
        QString t = k.format ? k.format(v) : v.toString();
        if (t.size() + 1 < najduzi || !jeBroj(t)) continue;
        najduzi = std::max(najduzi, t.size());
        brojevi << std::move(t);
    }
    for (const QString& t : brojevi)
        if (t.size() + 1 >= najduzi) w = std::max(w, std::ceil(sirinaJednogReda(t, tekst.font)) + razmak);
    return w;
}

// A text column narrowed to fit the paper keeps at least this width (or its heading's).
constexpr double kNajuzaTekstKolona = 1200;
// The gap between two printed columns.
constexpr double kRazmakKolona = 40;
// The least room between the texts of two neighbouring columns where nothing else keeps them
// apart: about three blanks of the print font, so that two headings, or a number and the text
// after it, read as two (the gap between columns alone is less than one blank).
constexpr double kRazmakTekstova = 180;
// What a heading leaves free of its column on the side it is not aligned to.
constexpr double kOdmakNaslova = kRazmakTekstova - kRazmakKolona;
// How far in a column aligned left (or centred) after one aligned right keeps its heading and
// its values: the texts of the two would meet edge to edge otherwise.
constexpr double kUvlakaPosleDesne = kRazmakTekstova - kRazmakKolona;

// A heading prints in its column less kOdmakNaslova on the side away from its alignment (half
// of it on both sides when centred), and less the column's own indent on its left; in a column
// too narrow for that beside its heading, only what the column leaves, so that no heading is
// cut for the room.
void odmakniNaslov(Kontrola& n, double uvlaka) {
    const double slobodno = std::max(0.0, n.sirina - std::ceil(sirinaJednogReda(n.natpis, n.font)));
    const double odmak = std::min(kOdmakNaslova, slobodno);
    uvlaka = std::min(uvlaka, slobodno - odmak);
    switch (n.poravnanje) {
    case Desno:
        n.odmakLevo = odmak;
        n.odmakDesno = 0;
        break;
    case Centar:
        n.odmakLevo = odmak / 2 + uvlaka;
        n.odmakDesno = odmak / 2;
        break;
    default:
        n.odmakLevo = uvlaka;
        n.odmakDesno = odmak;
    }
}

// The width a landscape page prints: the widest a report gets before it is scaled.
double polozenaSirina(const Izvestaj& r) { return kA4Visina - r.levaMargina - r.desnaMargina; }
// The widest a report gets on one landscape page across: scaled down no further than its
// smallest font stays readable.
double citljivaSirina(const Izvestaj& r) {
    const double mera = citljivaMera(r);
    return polozenaSirina(r) / (mera > 0 ? mera : 1);
}
// The most of that width one text column takes for its texts before they wrap.
constexpr double kUdeoTeksta = 0.4;

// Text columns too wide for a landscape page at a readable size are narrowed (the widest
// first, each to no less than its heading or kNajuzaTekstKolona) and their cells wrap, so the
// row grows instead of the whole report being scaled down to an unreadable size or its
// amounts going onto further pages across. sirine: the printed width of each
// slot's column (0: none); prethodne: what each takes of the row before the next one.
void suziTekstove(const Izvestaj& r, const Mreza& m, const std::vector<Slot>& slotovi, std::vector<double>& sirine,
                  std::vector<double>& prethodne, double desno) {
    const double cilj = citljivaSirina(r) - 30;  // the rules start 30 in
    if (desno <= cilj) return;
    std::vector<std::size_t> tekstovi;
    std::vector<double> najmanje(slotovi.size(), 0);
    for (std::size_t i = 0; i < slotovi.size(); ++i) {
        const Slot& s = slotovi[i];
        if (!s.tekst || !s.tekst->vidljiv || s.tekst->poravnanje == Desno) continue;
        najmanje[i] = std::max(kNajuzaTekstKolona, std::ceil(sirinaJednogReda(s.naslov->natpis, s.naslov->font)) +
                                                       kOdmakNaslova + s.tekst->odmakLevo);
        // Nor narrower than its total where that holds an amount.
        if (s.podnozje && i < std::size_t(m.zbirovi.size()) && saIznosom(m.zbirovi[qsizetype(i)]))
            najmanje[i] = std::max(najmanje[i], std::ceil(sirinaJednogReda(m.zbirovi[qsizetype(i)], s.podnozje->font)) + 60);
        if (sirine[i] > najmanje[i]) tekstovi.push_back(i);
    }
    if (tekstovi.empty()) return;
    const double visak = desno - cilj;
    // The cap on the widths of the text columns that takes off what is too much (or all it can).
    auto oduzeto = [&](double granica) {
        double d = 0;
        for (std::size_t i : tekstovi) d += std::max(0.0, sirine[i] - std::max(granica, najmanje[i]));
        return d;
    };
    double dole = 0, gore = 0;
    for (std::size_t i : tekstovi) gore = std::max(gore, sirine[i]);
    for (int k = 0; k < 60 && gore - dole > 1; ++k) {
        const double sredina = (dole + gore) / 2;
        (oduzeto(sredina) >= visak ? dole : gore) = sredina;
    }
    for (std::size_t i : tekstovi) {
        const double w = std::floor(std::min(sirine[i], std::max(dole, najmanje[i])));
        if (w >= sirine[i]) continue;
        prethodne[i] -= sirine[i] - w;
        sirine[i] = w;
        slotovi[i].tekst->mozeRasti = true;
    }
}

// The width the widest value of a text column needs on one line in the font it prints in;
// only the longest texts are measured.
double sirinaTeksta(const Mreza& m, int c, const Kontrola& tekst) {
    if (c >= m.polja.size()) return 0;
    const KolonaMreze& k = m.kolone[c];
    qsizetype najduzi = 0;
    for (const QVector<QVariant>& red : m.redovi) {
        const QVariant& v = red.value(c);
        if (!v.isNull()) najduzi = std::max(najduzi, (k.format ? k.format(v) : v.toString()).size());
    }
    double w = 0;
    for (const QVector<QVariant>& red : m.redovi) {
        const QVariant& v = red.value(c);
        if (v.isNull()) continue;
        const QString t = k.format ? k.format(v) : v.toString();
        if (t.size() * 5 >= najduzi * 4) w = std::max(w, std::ceil(sirinaJednogReda(t, tekst.font)));
    }
    return w;
}

// Text columns whose values are wider than the column take the room left on the paper (each
// at most what its widest value needs or kUdeoTeksta of a landscape page at a readable size,
// shared in proportion to that) and wrap what is still wider, so no text is cut while a page
// stands half empty, nor wrapped a few words to a line beside the amounts.
void prosiriTekstove(const Izvestaj& r, const Mreza& m, const std::vector<Slot>& slotovi, std::vector<double>& sirine,
                     std::vector<double>& prethodne, double desno) {
    const double papir = (desno <= kUskaGranica ? kUskaSirina : citljivaSirina(r) - 30);
    const double udeo = kUdeoTeksta * citljivaSirina(r);
    std::vector<std::pair<std::size_t, double>> uzi;
    double potrebno = 0;
    for (std::size_t i = 0; i < slotovi.size(); ++i) {
        const Slot& s = slotovi[i];
        if (!s.tekst || !s.tekst->vidljiv || s.tekst->poravnanje == Desno || s.tekst->mozeRasti) continue;
        const double t = sirinaTeksta(m, int(i), *s.tekst) + s.tekst->odmakLevo;
        if (t <= sirine[i]) continue;
        s.tekst->mozeRasti = true;  // what is still wider wraps
        const double w = std::max(sirine[i], std::min(t + 60, udeo));
        if (w <= sirine[i]) continue;
        uzi.emplace_back(i, w - sirine[i]);
        potrebno += w - sirine[i];
    }
    if (uzi.empty()) return;
    const double slobodno = std::max(0.0, papir - desno);
    const double deo = potrebno > 0 ? std::min(1.0, slobodno / potrebno) : 0;
    for (const auto& [i, vise] : uzi) {
        const double dodatak = std::floor(vise * deo);
        sirine[i] += dodatak;
        prethodne[i] += dodatak;
        slotovi[i].tekst->mozeRasti = true;
    }
}

// The column slots, laid out as the grid's columns; returns the right edge of the last
// printed one.
double rasporediKolone(Izvestaj& r, const Mreza& m, const QString& sekcijaNaslova, bool knjiga) {
    // A grid of so many columns that it would print too small goes on more pages across.
    r.poSirini = true;
    const int slotova = std::max(kKolonaStampe, int(m.kolone.size()));
    dodajSlotove(r, slotova, sekcijaNaslova, knjiga);
    std::vector<Slot> slotovi;
    std::vector<double> sirine(slotova, 0), prethodne(slotova, 0);
    for (int i = 1; i <= slotova; ++i) {
        Slot s = slot(r, i, sekcijaNaslova, knjiga);
        slotovi.push_back(s);
        if (!s.tekst || !s.naslov) {
            slotovi.back() = Slot{};
            continue;
        }
        const int c = i - 1;
        if (c < m.kolone.size()) {
            const KolonaMreze& k = m.kolone[c];
            s.tekst->format = k.format;
            s.tekst->vidljiv = true;
            s.tekst->poravnanje = s.naslov->poravnanje = k.poravnanje;
            if (s.podnozje) s.podnozje->poravnanje = k.poravnanje;
            s.tekst->polje = imePolja(m, c);
            s.naslov->natpis = naslovKolone(m, c);
            s.naslov->vidljiv = true;
            if (s.gornji) {
                // The upper heading row of the books holds only what a layout file gives it:
                // the column's name is printed once, in the lower row.
                s.gornji->poravnanje = k.poravnanje;
                s.gornji->vidljiv = !s.gornji->natpis.isEmpty();
            }
            if (k.sirina < 20) {
                for (Kontrola* x : {s.tekst, s.naslov, s.podnozje, s.gornji})
                    if (x) {
                        x->vidljiv = false;
                        x->sirina = 150;
                    }
                prethodne[c] = k.sirina;
            } else {
                sirine[c] = prethodne[c] = sirinaKolone(m, c, *s.tekst, s.podnozje);
            }
        } else {
            s.tekst->polje = knjiga ? imePolja(m, 0) : QString();
            for (Kontrola* x : {s.tekst, s.naslov, s.podnozje, s.gornji})
                if (x) {
                    x->vidljiv = false;
                    x->levo = 0;
                }
            slotovi.back() = Slot{};
        }
    }
    // A column aligned left or centred after a printed one aligned right keeps its texts in.
    int prethodno = Levo;
    for (const Slot& s : slotovi) {
        if (!s.tekst || !s.tekst->vidljiv) continue;
        s.tekst->odmakLevo = prethodno == Desno && s.tekst->poravnanje != Desno ? kUvlakaPosleDesne : 0;
        prethodno = s.tekst->poravnanje;
    }
    // The right edge of the last printed column as the widths stand.
    auto kraj = [&] {
        double d = 0, l = 0;
        for (int c = 0; c < slotova; ++c) {
            if (!slotovi[c].tekst) continue;
            if (slotovi[c].tekst->vidljiv) d = l + sirine[c];
            l += prethodne[c] + kRazmakKolona;
        }
        return d;
    };
    suziTekstove(r, m, slotovi, sirine, prethodne, kraj());
    prosiriTekstove(r, m, slotovi, sirine, prethodne, kraj());
    double desno = 0, levo = 0;
    for (int c = 0; c < slotova; ++c) {
        const Slot& s = slotovi[c];
        if (!s.tekst) continue;
        s.tekst->levo = levo;
        if (sirine[c] > 0)
            for (Kontrola* x : {s.tekst, s.naslov, s.podnozje, s.gornji})
                if (x) x->sirina = sirine[c];
        for (Kontrola* x : {s.naslov, s.podnozje, s.gornji})
            if (x) x->levo = levo;
        if (s.tekst->vidljiv) {
            desno = levo + s.tekst->sirina;
            for (Kontrola* x : {s.naslov, s.gornji})
                if (x) odmakniNaslov(*x, s.tekst->odmakLevo);
        }
        levo += prethodne[c] + kRazmakKolona;
    }
    // The report is as wide as its columns, so its rules reach the last one.
    if (desno <= kUskaGranica) r.sirina = kUskaSirina;
    else r.sirina = std::max(r.sirina, std::ceil(desno));
    return desno;
}

}  // namespace

Izvestaj DRIzvestaj() {
    Izvestaj r = osnova(QStringLiteral("DRIzvestaj"), 14670);
    zaglavljeIzvestaja(r);
    r.dodaj(QStringLiteral("Section2"), 195);
    Sekcija& gh = r.dodaj(QStringLiteral("Section6"), 675);
    gh.ponavljaSe = true;  // the column headings head every page
    gh.dodaj(polje(QStringLiteral("txtGroup"), 855, 45, 7680, 270));
    Kontrola lab = natpis(QStringLiteral("labGroup"), 60, 45, 795, 270, QStringLiteral("Label11"), false);
    lab.font.setBold(true);
    gh.dodaj(lab);
    for (int i = 11; i <= 31; ++i) gh.dodaj(natpis(br("Label", i), 0, 375, 0, 270, {}, false));
    gh.dodaj(linija(QStringLiteral("Line1"), 30, 675, 10260));
    detalj(r);
    r.dodaj(QStringLiteral("Section7"), 330).dodaj(linija(QStringLiteral("Line2"), 45, 10, 10260));
    podnozjeStrane(r, false);
    Sekcija& rf = r.dodaj(QStringLiteral("Section5"), 1035);
    const double leva[] = {60, 3060, 6045}, vrh[] = {465, 460, 460};
    for (int i = 0; i < 3; ++i)
        rf.dodaj(natpis(br("Label", 53 + i), leva[i], vrh[i], 2910, 570, QString::number(53 + i), false));
    for (int i = 32; i <= 42; ++i) rf.dodaj(natpis(br("Label", i), 0, 45, 0, 240, {}));
    rf.dodaj(linija(QStringLiteral("Line3"), 0, 0, 10260));
    for (int i = 43; i <= 52; ++i) rf.dodaj(natpis(br("Label", i), 0, 30, 0, 270, {}, false));
    return r;
}

Izvestaj DRKIR() { return knjiga(QStringLiteral("DRKIR"), 15537, false); }
Izvestaj DRKPR() { return knjiga(QStringLiteral("DRKPR"), 14460, true); }

void StampajGrid(Izvestaj& r, const Mreza& m, const QString& grupa, const QFont& fontProzora) {
    const QString kljuc = grupa.isEmpty() ? QStringLiteral("bez") : grupa;
    r.podaci.polja = m.polja;
    r.podaci.redovi = m.redovi;
    // "bez" in any case names no column: one group of every row.
    r.podaci.grupa = kljuc.compare(QLatin1String("bez"), Qt::CaseInsensitive) == 0 ? QString() : kljuc;
    r.podaci.grupePoVrednosti = true;
    Kontrola* txt = r.kontrola(QStringLiteral("Section6"), QStringLiteral("txtGroup"));
    Kontrola* lab = r.kontrola(QStringLiteral("Section6"), QStringLiteral("labGroup"));
    if (txt && lab) {
        txt->polje = r.podaci.grupa;
        if (kljuc != QLatin1String("bez")) {
            lab->natpis = kljuc + QStringLiteral(" : ");
            lab->sirina = std::ceil(velicinaTeksta(lab->natpis, fontProzora, 1e6).width());
            txt->levo = lab->levo + lab->sirina;
            lab->vidljiv = true;
        } else {
            lab->vidljiv = false;
        }
    }
    rasporediKolone(r, m, QStringLiteral("section6"), false);
}

void StampajGridOLD(Izvestaj& r, const Mreza& m, const QString& vrsta) {
    const bool kif = vrsta == QLatin1String("kif"), kuf = vrsta == QLatin1String("kuf");
    PrimeniPrintIni(kif ? QStringLiteral("kif") : kuf ? QStringLiteral("kuf") : QStringLiteral("izvestaj"), r);
    r.podaci.polja = m.polja;
    r.podaci.redovi = m.redovi;
    r.podaci.grupa.clear();
    rasporediKolone(r, m, QStringLiteral("section2"), kif || kuf);
    if (!kif && !kuf) return;
    // A layout file cannot take controls away, so the designer's rules are all there.
    auto k = [&](const QString& ime) -> Kontrola& { return *r.kontrola(QStringLiteral("section2"), ime); };
    struct Pravilo {
        const char* linija;
        const char* natpisKif;
        const char* natpisKuf;
    } const pravila[] = {
        {"Line5", "Label014", "Label014"}, {"Line6", "Label018", "Label019"}, {"Line7", "Label019", "Label021"},
        {"Line8", "Label021", "Label021"}, {"Line9", "Label025", "Label025"},
    };
    // A separator stands in the middle of the gap before its column, clear of both columns.
    const double pomak = -kRazmakKolona / 2;
    for (const Pravilo& p : pravila)
        k(QString::fromLatin1(p.linija)).levo = k(QString::fromLatin1(kif ? p.natpisKif : p.natpisKuf)).levo + pomak;
    if (kuf) k(QStringLiteral("Line11")).levo = k(QStringLiteral("Label027")).levo + pomak;
    const double vrh = k(QStringLiteral("Label014")).vrh;
    for (int i = 5; i <= 9; ++i) {
        Kontrola& l = k(br("line", i));
        l.visina = k(QStringLiteral("Line1")).vrh - vrh + 30;
        l.vrh = vrh;
    }
    k(QStringLiteral("Line10")).vrh = vrh;
    if (kuf) {
        Kontrola& l11 = k(QStringLiteral("Line11"));
        l11.vrh = vrh;
        l11.visina = k(QStringLiteral("Line9")).visina;
    }
}

}  // namespace Izvestaji
