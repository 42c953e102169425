#include "stock/SetnjaKartice.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "stock/Zalihe.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace Zalihe::Kartica {

namespace {

// The order in which the card's rows were filled (receipt lines first, each table by row
// id): the order of rows equal in every key of the walk.
bool ranije(const Red& a, const Red& b) {
    if (a.izUlaza != b.izUlaza) return a.izUlaza;
    return a.linija < b.linija;
}

// The first 16 bytes of a text as two big-endian numbers, zero past its end: where two texts
// differ in them, the numbers are in the texts' byte order; where the numbers are equal, the
// texts are compared whole.
struct Prefiks {
    quint64 a = 0, b = 0;
    bool operator!=(const Prefiks& o) const { return a != o.a || b != o.b; }
    bool operator<(const Prefiks& o) const { return a != o.a ? a < o.a : b < o.b; }
};

Prefiks prefiks(QByteArrayView t) {
    unsigned char bajtovi[16] = {};
    if (!t.isEmpty()) std::memcpy(bajtovi, t.data(), size_t(std::min<qsizetype>(t.size(), 16)));
    return {qFromBigEndian<quint64>(bajtovi), qFromBigEndian<quint64>(bajtovi + 8)};
}

// What the walk works with, per card row in walk order.
struct Korak {
    double ulaz = 0, izlaz = 0, nc = 0;
    qint64 mag = 0;
    int prijem = -1;         // an issue row of a transfer: its first receiving row in another warehouse
    int grupa = -1;          // a transfer's row: its transfer among grupe
    // A transfer's row of the way back: a receiving line walked as an issue (its quantity
    // negative, or none), an issue line walked as an input (its quantity negative).
    bool povratni = false;
    bool sam = false;        // such an issue line that takes its own warehouse's average
    // A transfer's receiving line with a discount or a cost: it comes in net of them (nc),
    // and what a correction compares and writes is its price before them (cena).
    bool neto = false;
    double cena = 0;
};

// A transfer's receiving lines' discount and cost, read by the line's row id when a walk
// corrects their price: the new price comes in net of them, as the next walk reads it. Only
// the lines of corrected transfers are read, each once per walk.
class RabatiPrijema {
public:
    struct Rabat {
        double rab = 0, tro = 0;
    };
    Rabat rabat(qint64 linija) {
        const auto it = procitani_.constFind(linija);
        if (it != procitani_.constEnd()) return *it;
        Rabat r;
        if (Baza::otvorena()) {
            if (!upit_)
                upit_.emplace(QStringLiteral("SELECT ifnull(u_rab, 0), ifnull(u_tro, 0) FROM ulaz WHERE rowid = ?1"));
            upit_->vezi(1, linija);
            if (upit_->red()) r = {upit_->realan(0), upit_->realan(1)};
        }
        procitani_.insert(linija, r);
        return r;
    }

private:
    std::optional<Sql::Naredba> upit_;
    QHash<qint64, Rabat> procitani_;
};

// A price as the walk writes it: rounded to the decimals; a value too large to scale by them
// stays as it is rather than overflowing.
double zaokruzena(double x) {
    const double z = JetCompat::roundHalfEven(x, Promenljive::Decimale);
    return std::isfinite(z) ? z : x;
}

// A transfer's row that the bound of restarts counts.
bool brojiSePrenos(const Red& r) { return r.prenos && (r.izlaz != 0 || r.ulaz == 0); }

}  // namespace

Koraci& koraciSetnje() {
    static Koraci k;
    return k;
}

ProsekRezultat setnja(qint64 art, const Redovi& procitano, int najvisePonavljanja, Pisac& pisac, bool kartica,
                      const Pocetak* pocetak, Prolaz* zapis) {
    ProsekRezultat rez;
    auto zaokruzi = [](double x) { return zaokruzena(x); };
    const int n = int(procitano.size());
    rez.redova = n;
    const bool uUpisu = Baza::otvorena() && sqlite3_txn_state(Baza::rucka(), "main") == SQLITE_TXN_WRITE;
    (uUpisu ? koraciSetnje().uUpisu : koraciSetnje().van) += n;
    if (const QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        koraciSetnje().uNiti += n;
    if (n == 0) return rez;

    // Warehouse by id, then date, time and quantity out (inputs before outputs, a negative
    // output first); rows equal in all of these in the order the card was filled. The texts
    // are compared by their first bytes as numbers first, and whole only where those agree.
    struct Kljuc {
        qint64 mag;
        Prefiks d, v;
        QByteArrayView datum, vre;
        double izlaz;
        bool izUlaza;
        qint64 linija;
        int red;
    };
    std::vector<Kljuc> kljucevi;
    kljucevi.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Red& r = procitano.at(i);
        kljucevi.push_back({r.mag, prefiks(r.datum), prefiks(r.vre), r.datum, r.vre, r.izlaz, r.izUlaza, r.linija, i});
    }
    std::sort(kljucevi.begin(), kljucevi.end(), [](const Kljuc& a, const Kljuc& b) {
        if (a.mag != b.mag) return a.mag < b.mag;
        if (a.d != b.d) return a.d < b.d;
        if (const int d = a.datum.compare(b.datum)) return d < 0;
        if (a.v != b.v) return a.v < b.v;
        if (const int v = a.vre.compare(b.vre)) return v < 0;
        if (a.izlaz != b.izlaz) return a.izlaz < b.izlaz;
        if (a.izUlaza != b.izUlaza) return a.izUlaza;  // the order the card was filled in
        return a.linija < b.linija;
    });
    // The rows are read in walk order where they are: a kept card is not copied for the walk.
    std::vector<int> redom(n);
    for (int i = 0; i < n; ++i) redom[i] = kljucevi[i].red;
    kljucevi = std::vector<Kljuc>();
    auto red = [&](int i) -> const Red& { return procitano.at(redom[i]); };

    std::vector<Korak> k(n);
    QHash<qint64, int> grupaDokumenta;  // a transfer's rows, by document
    QList<QList<int>> grupe;
    int prenosa = 0;
    for (int i = 0; i < n; ++i) {
        const Red& r = red(i);
        k[i].ulaz = r.ulaz;
        k[i].izlaz = r.izlaz;
        k[i].nc = r.nc;
        k[i].mag = r.mag;
        if (!r.prenos) continue;
        // A receiving line read at other than its stored price carries a discount or a cost.
        if (r.izUlaza && r.nc != JetCompat::valStr(r.izvorna)) {
            k[i].neto = true;
            k[i].cena = r.izvorna;
        }
        k[i].povratni = r.izUlaza ? r.ulaz == 0 : r.ulaz != 0;
        // An issue line walked as an input goes on at the rounded price the walk writes to
        // it; the price stored on it is only where its walk starts.
        if (!r.izUlaza && k[i].povratni) k[i].nc = zaokruzi(r.nc);
        auto it = grupaDokumenta.find(r.dok);
        if (it == grupaDokumenta.end()) {
            it = grupaDokumenta.insert(r.dok, int(grupe.size()));
            grupe.append(QList<int>());
        }
        k[i].grupa = *it;
        grupe[*it] << i;
        if (brojiSePrenos(r)) ++prenosa;
    }
    // A transfer moves goods both ways: its issue lines out into its receiving lines, and
    // its lines of negative quantity back, out of the receiving lines' warehouse into the
    // issue lines'. Each way's receiving side is its first input row as filled, compared
    // with by that way's issue rows in another warehouse; a transfer within one warehouse
    // is left as it is. An issue line walked as an input that no issue row of its way in
    // another warehouse prices (the way back within one warehouse) takes the goods in at
    // the rounded running average its warehouse has then, the one they leave: not at what
    // an earlier walk wrote on it, which fed that average.
    for (const QList<int>& g : grupe) {
        for (const bool povratni : {false, true}) {
            int prvi = -1;
            for (int j : g)
                if (k[j].ulaz != 0 && k[j].povratni == povratni && (prvi < 0 || ranije(red(j), red(prvi)))) prvi = j;
            if (prvi < 0) continue;
            for (int j : g)
                if (k[j].ulaz == 0 && k[j].povratni == povratni && k[j].mag != k[prvi].mag) k[j].prijem = prvi;
        }
        for (int j : g)
            if (k[j].ulaz != 0 && k[j].povratni)
                k[j].sam = std::none_of(g.cbegin(), g.cend(), [&](int i) {
                    return k[i].ulaz == 0 && k[i].povratni && k[i].mag != k[j].mag;
                });
    }
    const int granica =
        najvisePonavljanja >= 0 ? najvisePonavljanja : 100 + 4 * (prenosa + (pocetak ? pocetak->prenosa : 0));

    // The walk. A correction of a transfer's receiving rows changes rows other than the one
    // walked: its receiving rows, and what its other issue rows compare with. When one of
    // them lies before the row walked, the walk goes back to it at once, as a walk begun
    // again from the first row would reach it: the rows before it walk as they did. To
    // walk again only what changes, each row keeps the running stock and average after it,
    // and whether that still follows from the row before it (vazi); a run of rows that
    // still follow is passed over in one step. At the bound corrections are still made, and
    // the walk goes on without going back.
    QList<double> stanjePosle(n), prosekPosle(n);
    std::vector<char> vazi(n, 0);
    // Per corrected transfer: u_ncena of its receiving lines, of either way (povratni).
    QHash<qint64, double> cenaPrijema[2];
    RabatiPrijema rabati;
    double stanje = 0, prosek = 0;
    // A warehouse's running stock and average before its first row setani.
    auto pocetno = [pocetak](qint64 mag) {
        return pocetak ? pocetak->stanja.value(mag, {0.0, 0.0}) : std::pair<double, double>(0.0, 0.0);
    };
    auto pre = [&](int i) {  // the running stock and average before row i, as kept
        const bool isti = i > 0 && k[i - 1].mag == k[i].mag;
        const std::pair<double, double> p = isti ? std::pair(stanjePosle[i - 1], prosekPosle[i - 1]) : pocetno(k[i].mag);
        stanje = p.first;
        prosek = p.second;
    };
    for (int i = 0; i < n;) {
        if (vazi[i]) {
            const char* kraj = static_cast<const char*>(std::memchr(vazi.data() + i, 0, n - i));
            i = kraj ? int(kraj - vazi.data()) : n;
            if (i < n) pre(i);
            continue;
        }
        Korak& r = k[i];
        if (i > 0 && k[i - 1].mag == r.mag) {
            stanje += r.ulaz - r.izlaz;
        } else {
            const std::pair<double, double> p = pocetno(r.mag);
            prosek = p.second;
            // As the walk from the card's first row adds the row to the stock before it.
            stanje = p.first + (r.ulaz - r.izlaz);
        }
        if (r.ulaz > 0) {
            if (r.sam) r.nc = zaokruzi(prosek);
            // An input over no stock or a negative one starts the average at its own
            // price; otherwise the old average weighted by the stock before the input.
            const double bilo = stanje - r.ulaz + r.izlaz;
            const double novi = bilo <= 0 ? r.nc : (prosek * bilo + r.ulaz * r.nc) / stanje;
            if (std::isfinite(novi)) prosek = novi;
        } else if (r.ulaz == 0) {
            r.nc = prosek;
            const double cena = zaokruzi(prosek);
            if (r.prijem >= 0 && zaokruzi(k[r.prijem].neto ? k[r.prijem].cena : k[r.prijem].nc) != cena) {
                cenaPrijema[r.povratni].insert(red(i).dok, cena);
                ++rez.ispravki;
                int prvi = n;
                for (int j : grupe[r.grupa]) {
                    if (j == i) continue;
                    if (k[j].mag != r.mag) {
                        // The receiving rows go on at the price written to their lines, as
                        // the next walk reads them: walked at the unrounded average, the
                        // receiving warehouse would get prices the next walk changes. A
                        // receiving line with a discount or a cost comes in net of them.
                        k[j].nc = cena;
                        if (red(j).izUlaza) {
                            const RabatiPrijema::Rabat rb = rabati.rabat(red(j).linija);
                            k[j].neto = rb.rab != 0 || rb.tro != 0;
                            k[j].cena = cena;
                            if (k[j].neto) k[j].nc = nabavnaUlaza(cena, rb.rab, rb.tro);
                        }
                    } else if (k[j].ulaz != 0) {
                        continue;
                    }
                    vazi[j] = 0;
                    prvi = std::min(prvi, j);
                }
                if (prvi < i) {
                    if (rez.ponavljanja < granica) {
                        ++rez.ponavljanja;
                        i = prvi;
                        pre(i);
                        continue;
                    }
                    rez.granica = true;
                }
            }
        }
        if (i + 1 < n && k[i + 1].mag == r.mag && (stanjePosle[i] != stanje || prosekPosle[i] != prosek)) vazi[i + 1] = 0;
        stanjePosle[i] = stanje;
        prosekPosle[i] = prosek;
        vazi[i] = 1;
        ++i;
    }
    rez.prosek = prosekPosle[n - 1];
    if (zapis) {
        zapis->redom.assign(redom.cbegin(), redom.cend());
        zapis->stanje.assign(stanjePosle.cbegin(), stanjePosle.cend());
        zapis->prosek.assign(prosekPosle.cbegin(), prosekPosle.cend());
        zapis->prenosa = prenosa;
    }

    // Issue lines (each document's takes its last issue row's price, in walk order) and
    // transfer receipts whose price changes, each way's receiving lines apart. A stored Null
    // counts as a change; where the walk gives a way's receiving side 0, a receiving line of
    // that way stored without a price gets 0 too. An issue line walked as an input keeps the
    // price it was walked at, as the next walk takes it.
    QHash<qint64, double> cenaIzlaza, vrednostPrijema[2];
    for (int i = 0; i < n; ++i) {
        if (k[i].ulaz != 0) continue;
        cenaIzlaza.insert(red(i).dok, zaokruzi(k[i].nc));
        if (k[i].prijem >= 0) vrednostPrijema[k[i].povratni].insert(red(i).dok, zaokruzi(k[i].nc));
    }
    QHash<qint64, double> izlazi, ulazi[2];  // per document to write: the price
    QSet<qint64> nule[2];                    // documents whose lines stored without a price get 0
    QList<Pisac::Cena> izlazneLinije, ulazneLinije;
    for (int i = 0; i < n; ++i) {
        const Red& r = red(i);
        const bool p = k[i].povratni;
        if (r.izUlaza) {
            auto it = cenaPrijema[p].constFind(r.dok);
            if (it != cenaPrijema[p].constEnd()) {
                if (r.izvornaNull || r.izvorna != *it) ulazi[p].insert(r.dok, *it);
            } else if (r.izvornaNull) {
                auto v = vrednostPrijema[p].constFind(r.dok);
                if (v != vrednostPrijema[p].constEnd() && *v == 0) nule[p].insert(r.dok);
            }
        } else if (p) {
            if (r.izvornaNull || r.izvorna != k[i].nc) izlazneLinije.append({r.linija, k[i].nc, art});
        } else {
            auto it = cenaIzlaza.constFind(r.dok);
            if (it != cenaIzlaza.constEnd() && (r.izvornaNull || r.izvorna != *it)) izlazi.insert(r.dok, *it);
        }
    }
    // Every line of a document to write takes its price: written by the line's row id.
    for (int i = 0; i < n; ++i) {
        const Red& r = red(i);
        const bool p = k[i].povratni;
        if (!r.izUlaza) {
            if (p) continue;
            if (const auto it = izlazi.constFind(r.dok); it != izlazi.constEnd()) izlazneLinije.append({r.linija, *it, art});
        } else if (const auto it = ulazi[p].constFind(r.dok); it != ulazi[p].constEnd()) {
            ulazneLinije.append({r.linija, *it, art});
        } else if (r.izvornaNull && nule[p].contains(r.dok)) {
            ulazneLinije.append({r.linija, 0.0, art});
        }
    }
    pisac.izlazi(izlazneLinije);
    pisac.ulazi(ulazneLinije);
    for (int i = 0; i < n; ++i)
        if (i + 1 >= n || k[i + 1].mag != k[i].mag) pisac.nabavna(art, k[i].mag, zaokruzi(prosekPosle[i]));
    if (!kartica) return rez;

    // The card left in the work table: its rows in walk order, with the walk's prices.
    QList<RedKartice> redovi;
    redovi.reserve(n);
    for (int i = 0; i < n; ++i) {
        redovi << RedKartice(red(i));
        redovi.last().nc = k[i].nc;
    }
    ucitajBrojeve(redovi);
    ucitajPartnere(redovi);
    pisac.kartica(art, std::move(redovi));
    return rez;
}

QList<qint64> razliciti(const QList<qint64>& artikli) {
    QList<qint64> r;
    QSet<qint64> vidjeni;
    for (qint64 art : artikli)
        if (!vidjeni.contains(art)) {
            vidjeni.insert(art);
            r << art;
        }
    return r;
}

void prebroj(Pisac& pisac, qint64 art, const Redovi& redovi, const QList<qint64>& magacini) {
    // Each warehouse's receiving lines, then its issues, summed as read.
    for (qint64 m : magacini) {
        double stanje = 0;
        for (bool ulazi : {true, false})
            for (qsizetype i = 0; i < redovi.size(); ++i) {
                const Red& r = redovi.at(i);
                if (r.mag == m && r.izUlaza == ulazi) stanje += r.stanje;
            }
        pisac.stanje(art, m, stanje);
    }
}

std::shared_ptr<Prolaz> pripremi(qint64 art, const QList<Red>& kartica) {
    auto p = std::make_shared<Prolaz>();
    p->kartica = kartica;
    Pisac pisac(QString(), true);
    p->rez = setnja(art, Redovi(kartica), -1, pisac, false, nullptr, p.get());
    p->izlazi = std::move(pisac.odlozeniIzlazi());
    p->ulazi = std::move(pisac.odlozeniUlazi());
    const qint32 n = qint32(p->redom.size());
    for (qint32 i = 0; i < n; ++i) {
        const Red& r = kartica.at(p->redom[size_t(i)]);
        if (p->magacini.isEmpty() || p->magacini.constLast().mag != r.mag) p->magacini.append({r.mag, i, i});
        p->magacini.last().kraj = i + 1;
    }
    p->poLiniji.reserve(kartica.size());
    for (qint32 i = 0; i < qint32(kartica.size()); ++i) {
        const Red& r = kartica.at(i);
        p->poLiniji.insert({r.izUlaza, r.linija}, i);
        p->poDokumentu[r.dok] << i;
        auto d = p->najranije.find(r.dok);
        if (d == p->najranije.end()) p->najranije.insert(r.dok, r.datum);
        else if (r.datum < *d) *d = r.datum;
    }
    return p;
}

namespace {

// Whether a short write (Unapred::kratakUpis) that walks the card kept from od on (ima: from
// any date) would take long: more than kNajviseUUpisu rows walked beyond those from the
// first date the save's own documents touch (dated earlier, another instance's changes since
// the card was read moved the walk back), or more than kNajviseUUpisu corrections of the card
// as read written before od. Read outside the write again, the next try's walk starts where
// the save's own changes do.
bool predugo(const Prolaz& p, const Unapred& unapred, const QList<Red>& svoji, bool ima, const QByteArray& od) {
    const QList<Red>& k = p.kartica;
    qsizetype ispravki = 0;
    for (bool ulazi : {false, true})
        for (const Pisac::Cena& c : ulazi ? p.ulazi : p.izlazi) {
            const qint32 i = p.poLiniji.value({ulazi, c.linija}, -1);
            if (i >= 0 && (!ima || k.at(i).datum < od)) ++ispravki;
        }
    if (ispravki > kNajviseUUpisu) return true;
    if (!ima) return false;
    // The first date of the save's own rows: those kept of its documents, and those it wrote.
    bool svoj = false;
    QByteArray odSvog;
    const auto ranije = [&](const QByteArray& d) {
        if (!svoj || d < odSvog) odSvog = d;
        svoj = true;
    };
    for (qint64 d : unapred.dokumenti()) {
        if (const auto it = p.najranije.constFind(d); it != p.najranije.constEnd()) ranije(*it);
    }
    for (const Red& r : svoji)
        if (unapred.dokumenti().contains(r.dok)) ranije(r.datum);
    qsizetype visak = 0;
    for (const Prolaz::Magacin& m : p.magacini) {
        const auto od_ = [&](const QByteArray& d) {
            return std::partition_point(p.redom.cbegin() + m.od, p.redom.cbegin() + m.kraj,
                                        [&](qint32 i) { return k.at(i).datum < d; });
        };
        const auto pocetak = od_(od);
        const auto svojPocetak = svoj && od < odSvog ? od_(odSvog) : pocetak;
        visak += svojPocetak - pocetak;
    }
    return visak > kNajviseUUpisu;
}

}  // namespace

bool setnjaOd(qint64 art, const Redovi& redovi, const Prolaz& p, const Unapred& unapred, int najvisePonavljanja,
              Pisac& pisac, ProsekRezultat& rez) {
    const QList<Red>& k = p.kartica;
    // Only the walk of the very card kept, which went through without going back: a walk
    // that restarted counts its restarts from the card's first row.
    if (k.isEmpty() || redovi.deljeni().constData() != k.constData() || redovi.deljeni().size() != k.size() ||
        p.rez.ponavljanja > 0 || p.rez.granica)
        return false;

    // The rows changed: the kept rows of the save's documents and those proveri() found
    // changed (left out), and the rows of the card's own (in their place, or after it).
    QSet<qint32> bez;
    for (qint64 d : unapred.dokumenti())
        for (qint32 i : p.poDokumentu.value(d)) bez.insert(i);
    if (const IzmeneKartice* iz = unapred.izmene(art))
        for (auto l = iz->menjane.cbegin(); l != iz->menjane.cend(); ++l)
            if (const qint32 i = p.poLiniji.value(l.key(), -1); i >= 0) bez.insert(i);
    const QList<Red>& svoji = redovi.svoji();

    // The first date a change touches, and before it every date of a document touched: each
    // document is walked whole or not at all (its issue lines take its last row's price, and
    // a transfer's rows correct each other).
    bool ima = false;
    QByteArray od;
    auto ranije = [&](const QByteArray& d) {
        if (!ima || d < od) od = d;
        ima = true;
    };
    auto dokument = [&](qint64 d) -> bool {
        const auto it = p.najranije.constFind(d);
        if (it == p.najranije.constEnd() || !(*it < od)) return false;
        od = *it;
        return true;
    };
    for (qint32 i : std::as_const(bez)) ranije(k.at(i).datum);
    for (const Red& r : svoji) ranije(r.datum);
    if (ima) {
        for (qint32 i : std::as_const(bez)) dokument(k.at(i).dok);
        for (const Red& r : svoji) dokument(r.dok);
    }
    // Each warehouse's rows from that date on, in walk order, until no document of theirs
    // has rows before it.
    auto prvi = [&](const Prolaz::Magacin& m) {
        if (!ima) return m.kraj;
        const auto kraj = p.redom.cbegin() + m.kraj;
        return qint32(std::partition_point(p.redom.cbegin() + m.od, kraj, [&](qint32 i) { return k.at(i).datum < od; }) -
                      p.redom.cbegin());
    };
    for (bool dalje = ima; dalje;) {
        dalje = false;
        for (const Prolaz::Magacin& m : p.magacini)
            for (qint32 j = prvi(m); j < m.kraj; ++j) dalje = dokument(k.at(p.redom[size_t(j)]).dok) || dalje;
    }
    if (unapred.kratakUpis() && predugo(p, unapred, svoji, ima, od)) throw PredugUpis();

    // The rows walked: the kept ones from the date on but those left out, and the card's own.
    Pocetak pocetak;
    pocetak.prenosa = p.prenosa;
    std::vector<qint32> redom;
    QSet<qint64> setani;  // the warehouses walked
    for (const Prolaz::Magacin& m : p.magacini) {
        const qint32 j0 = prvi(m);
        if (j0 > m.od) pocetak.stanja.insert(m.mag, {p.stanje[size_t(j0 - 1)], p.prosek[size_t(j0 - 1)]});
        for (qint32 j = j0; j < m.kraj; ++j) {
            const qint32 i = p.redom[size_t(j)];
            if (brojiSePrenos(k.at(i))) --pocetak.prenosa;
            if (bez.contains(i)) continue;
            redom.push_back(i);
            setani.insert(m.mag);
        }
    }
    for (qsizetype j = 0; j < svoji.size(); ++j) {
        redom.push_back(-1 - qint32(j));
        setani.insert(svoji.at(j).mag);
    }
    const Redovi deo(k, svoji, std::move(redom));
    rez = deo.isEmpty() ? ProsekRezultat() : setnja(art, deo, najvisePonavljanja, pisac, false, &pocetak);
    rez.redova = int(redovi.size());

    // The rows before the date walk as prolaz walked them: its prices where they differ from
    // those stored, and the purchase price of a warehouse none of whose rows was walked.
    for (bool ulazi : {false, true}) {
        QList<Pisac::Cena> cene;
        for (const Pisac::Cena& c : ulazi ? p.ulazi : p.izlazi) {
            const qint32 i = p.poLiniji.value({ulazi, c.linija}, -1);
            if (i >= 0 && !bez.contains(i) && (!ima || k.at(i).datum < od)) cene << c;
        }
        if (ulazi) pisac.ulazi(cene);
        else pisac.izlazi(cene);
    }
    // The card's last warehouse now gives the walk's final average.
    std::optional<qint64> poslednji;
    std::optional<double> prosekPoslednjeg;
    for (const Prolaz::Magacin& m : p.magacini) {
        const qint32 j0 = prvi(m);
        if (setani.contains(m.mag) || j0 == m.od) continue;
        pisac.nabavna(art, m.mag, zaokruzena(p.prosek[size_t(j0 - 1)]));
        poslednji = m.mag;
        prosekPoslednjeg = p.prosek[size_t(j0 - 1)];
    }
    for (qint64 m : std::as_const(setani))
        if (poslednji && m > *poslednji) prosekPoslednjeg.reset();
    if (prosekPoslednjeg) rez.prosek = *prosekPoslednjeg;
    return true;
}

qsizetype prosetaj(Pisac& pisac, const QList<qint64>& arts, qsizetype od, qsizetype setnji, qint64 poslednji,
                   int najvisePonavljanja, QHash<qint64, ProsekRezultat>& rezultat,
                   const std::function<qsizetype(qsizetype)>& koliko, const QList<qint64>& magacini,
                   const Unapred* unapred) {
    Citac citac;
    qsizetype i = od;
    while (i < arts.size()) {
        const qsizetype deo = std::min(koliko(i - od), arts.size() - i);
        if (deo <= 0) break;
        const QList<qint64> ovi = arts.mid(i, std::clamp(setnji - i, qsizetype(0), deo));
        QHash<qint64, Redovi> kartice = ovi.isEmpty() ? QHash<qint64, Redovi>() : citac.procitaj(ovi, unapred);
        for (qint64 art : ovi) {
            const Redovi redovi = kartice.take(art);
            prebroj(pisac, art, redovi, magacini);
            // A card walked before the write is walked again only where the write changed it.
            const Prolaz* p = unapred && art != poslednji ? unapred->prolaz(art) : nullptr;
            if (!p || !setnjaOd(art, redovi, *p, *unapred, najvisePonavljanja, pisac, rezultat[art])) {
                // A short write walks no large card whole, but one whose walk never settles.
                if (unapred && unapred->kratakUpis() && unapred->saCenama() && redovi.size() > kNajviseUUpisu &&
                    !(p && p->rez.granica))
                    throw PredugUpis();
                rezultat[art] = setnja(art, redovi, najvisePonavljanja, pisac, art == poslednji);
            }
        }
        i += deo;
    }
    pisac.zapisi();
    return i;
}

qsizetype prosetaj(const QList<qint64>& arts, qsizetype od, qsizetype setnji, qint64 poslednji, int najvisePonavljanja,
                   QHash<qint64, ProsekRezultat>& rezultat, const std::function<qsizetype(qsizetype)>& koliko,
                   const QList<qint64>& magacini, const Unapred* unapred) {
    Pisac pisac(tabelaKartice());
    return prosetaj(pisac, arts, od, setnji, poslednji, najvisePonavljanja, rezultat, koliko, magacini, unapred);
}

}  // namespace Zalihe::Kartica
