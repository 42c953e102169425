#include "stock/CitacKartice.h"

#include "data/JetCompat.h"
#include "data/SopstveneVeze.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <functional>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace Zalihe::Kartica {

Citac::Citac() : pamti_(PamceniDokumenti::jedini().pripremi(Baza::rucka())) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id, upper(trim(ifnull(r_tip, ''))) = 'P', "
                                             "ifnull(r_kol <> 0, 0) FROM registratori"));
    while (Sql::sledeci(q)) {
        Registar& r = registri_[q.value(0).toLongLong()];
        r.prenos = q.value(1).toInt() != 0;
        r.broji = q.value(2).toInt() != 0;
    }
}

QList<Red> Redovi::kopija() const {
    if (!pogled_) return svoji_;
    QList<Red> r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r << at(i);
    return r;
}

QHash<qint64, Redovi> Citac::procitaj(const QList<qint64>& artikli, const Unapred* unapred) {
    QList<qint64> cele, zadrzane;
    for (qint64 art : artikli) (unapred && unapred->ima(art) ? zadrzane : cele) << art;
    QHash<qint64, Redovi> kartice;
    if (!cele.isEmpty()) {
        QHash<qint64, QList<Red>> procitane = procitajCele(cele);
        for (auto it = procitane.begin(); it != procitane.end(); ++it) kartice.insert(it.key(), Redovi(std::move(*it)));
    }
    if (zadrzane.isEmpty()) return kartice;
    QHash<qint64, QList<Red>> sada = procitaj(linesDokumenata_, zadrzane, {unapred->dokumenti()});
    for (qint64 art : std::as_const(zadrzane)) {
        Redovi redovi = unapred->kartica(art, sada.take(art));
        if (!redovi.isEmpty()) kartice.insert(art, std::move(redovi));
    }
    return kartice;
}

QHash<qint64, QList<Red>> Citac::procitajLinije(const QList<qint64>& artikli, const QList<qint64>& ulazi,
                                                const QList<qint64>& izlazi) {
    return procitaj(linesRedova_, artikli, {ulazi, izlazi});
}

QHash<qint64, QList<Red>> Citac::procitaj(Sql::Naredba& upit, const QList<qint64>& artikli,
                                          const QList<QList<qint64>>& liste) {
    // Each row goes to its article's card as it is read and stays there: what it takes from
    // its document is filled in place once the documents are read. Alongside each row, by
    // its place on the card, what that needs.
    struct Cekanje {
        double kol;
        const PamceniDokumenti::Zapis* dok;  // the document when kept from before, else null
    };
    QHash<qint64, QList<Red>> kartice;
    QHash<qint64, std::vector<Cekanje>> cekanja;
    QList<qint64> noviDokumenti;
    QSet<qint64> trazeni;
    const PamceniDokumenti& pam = PamceniDokumenti::jedini();
    upit.vezi(1, listaJson(artikli).toUtf8());
    for (int i = 0; i < liste.size(); ++i) upit.vezi(2 + i, listaJson(liste[i]).toUtf8());
    // The lines come article by article: the card being filled is looked up when the article
    // changes.
    qint64 tekuci = 0;
    QList<Red>* kartica = nullptr;
    std::vector<Cekanje>* cekanje = nullptr;
    while (upit.red()) {
        const qint64 art = upit.broj(0);
        if (!kartica || art != tekuci) {
            tekuci = art;
            kartica = &kartice[art];
            cekanje = &cekanja[art];
        }
        Red& r = kartica->emplace_back();
        r.izUlaza = upit.broj(1) != 0;
        r.datum = jedinstven(upit.tekst(2));
        // Null quantities and prices count as 0.
        const double kol = upit.realan(3);
        const double cena = upit.realan(4);
        const double rab = upit.realan(5);
        const double pcena = upit.realan(7);
        r.izvorna = cena;
        r.izvornaNull = upit.jeNull(4);
        r.mag = upit.broj(8);
        r.linija = upit.broj(9);
        r.dok = upit.broj(10);
        if (r.izUlaza) {
            // The purchase price of a receipt line keeps its round trip through a
            // 15-digit text, as the stored cards were computed.
            r.nc = JetCompat::valStr(cena - cena * rab / 100 + upit.realan(6));
            r.pc = JetCompat::valStr(pcena);
        } else {
            r.nc = cena;
            r.pc = pcena - pcena * rab / 100;
        }
        // A document kept from before stays while the lines are read: nothing is kept
        // until they all are.
        const PamceniDokumenti::Zapis* d = pamti_ ? pam.nadji(r.dok) : nullptr;
        if (!d && !dokumenti_.contains(r.dok) && !trazeni.contains(r.dok)) {
            trazeni.insert(r.dok);
            noviDokumenti << r.dok;
        }
        cekanje->push_back({kol, d});
    }
    // The documents read now go to this reader's own table, and are kept for later walks
    // only after the lines have taken them (keeping them could move what a row's document
    // points to).
    procitajDokumente(noviDokumenti);

    for (auto it = kartice.begin(); it != kartice.end();) {
        QList<Red>& k = *it;
        const std::vector<Cekanje>& c = cekanja[it.key()];
        Red* redovi = k.data();
        qsizetype ostalo = 0;
        for (qsizetype i = 0; i < k.size(); ++i) {
            Red& r = redovi[i];
            // Lines of documents that do not exist or are not counted drop out.
            const PamceniDokumenti::Zapis* d = c[size_t(i)].dok;
            if (!d) {
                const auto dit = dokumenti_.constFind(r.dok);
                if (dit == dokumenti_.constEnd()) continue;
                d = &*dit;
            }
            if (d->regNull) continue;
            const auto regIt = registri_.constFind(d->reg);
            if (regIt == registri_.constEnd() || !regIt->broji) continue;
            const Registar& reg = *regIt;
            const double kol = c[size_t(i)].kol;
            if (r.izUlaza) {
                r.ulaz = kol;
                r.stanje = kol;
            } else {
                r.izlaz = kol;
                r.stanje = -kol;
            }
            r.nv = r.ulaz * r.nc - r.izlaz * r.nc;
            r.pv = r.ulaz * r.pc - r.izlaz * r.pc;
            r.vre = d->vre;
            r.reg = d->reg;
            r.prenos = reg.prenos;
            // A negative transfer line is a transfer the other way.
            if (r.prenos && r.ulaz < 0) {
                r.izlaz = -r.ulaz;
                r.ulaz = 0;
            } else if (r.prenos && r.izlaz < 0) {
                r.ulaz = -r.izlaz;
                r.izlaz = 0;
            }
            if (ostalo != i) redovi[ostalo] = std::move(r);
            ++ostalo;
        }
        if (ostalo == 0) {
            it = kartice.erase(it);
            continue;
        }
        if (ostalo != k.size()) k.resize(ostalo);
        ++it;
    }
    if (pamti_) {
        PamceniDokumenti& kept = PamceniDokumenti::jedini();
        for (auto it = dokumenti_.cbegin(); it != dokumenti_.cend(); ++it) kept.zapamti(it.key(), *it);
        dokumenti_.clear();
    }
    return kartice;
}

QByteArray Citac::jedinstven(const QByteArray& t) {
    if (t.isNull()) return t;
    const auto it = tekstovi_.constFind(t);
    if (it != tekstovi_.constEnd()) return *it;
    tekstovi_.insert(t, t);
    return t;
}

void Citac::procitajDokumente(QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    std::sort(ids.begin(), ids.end());
    docs_.vezi(1, listaJson(ids).toUtf8());
    while (docs_.red()) {
        PamceniDokumenti::Zapis z;
        z.regNull = docs_.jeNull(1);
        z.reg = docs_.broj(1);
        z.vre = jedinstven(docs_.tekst(2));
        dokumenti_.insert(docs_.broj(0), std::move(z));
    }
}

QHash<qint64, qint64> brojeviPromena(const QList<qint64>& artikli) {
    QHash<qint64, qint64> r;
    Sql::Naredba q(QStringLiteral("SELECT pa_art, pa_broj FROM promene_artikala "
                                  "WHERE pa_art IN (SELECT value FROM json_each(?1)) OR pa_art = -1"));
    q.vezi(1, listaJson(artikli).toUtf8());
    while (q.red()) r.insert(q.broj(0), q.broj(1));
    return r;
}

namespace {

using Kartice = QHash<qint64, QList<Red>>;
using Linija = IzmeneKartice::Linija;
using Cena = IzmeneKartice::Cena;
using Izmene = QHash<qint64, IzmeneKartice>;

// Counts every close of the program's connection: cards read before it are not the file's.
qint64& otvaranja() {
    static qint64 n = [] {
        SopstveneVeze::priZatvaranju([] { ++otvaranja(); });
        return qint64(0);
    }();
    return n;
}

// How far the log of changed lines goes now, and what must stay for it to tell every change.
struct StanjeLoga {
    Unapred::Kljuc kljuc;
    qint64 poslednji = 0;  // the log's last row ever written
    qint64 prvi = 0;       // its first row still there (the opening removes the oldest)
};

StanjeLoga stanjeLoga() {
    StanjeLoga s;
    s.kljuc.otvaranje = otvaranja();
    s.kljuc.sema = Sql::vrednost(QStringLiteral("PRAGMA schema_version")).toLongLong();
    s.kljuc.svi = Sql::vrednost(QStringLiteral("SELECT pa_broj FROM promene_artikala WHERE pa_art = -1")).toLongLong();
    s.poslednji =
        Sql::vrednost(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'izmene_linija'")).toLongLong();
    const QVariant prvi = Sql::vrednost(QStringLiteral("SELECT min(il_id) FROM izmene_linija"));
    s.prvi = prvi.isNull() ? s.poslednji + 1 : prvi.toLongLong();
    return s;
}

// More changed lines than this since the cards were read: they are read again whole.
constexpr qint64 kNajviseIzmena = 20000;
// Changed lines a write that may give up reads itself at the most.
constexpr qint64 kNajviseUUpisu = 500;

// Reads what changed on the cards of these articles, each read at the log's row od(art), up to
// the log's last row s.poslednji: only their lines changed since; false when the log cannot
// tell what changed (rows after od removed) or more than najvise lines changed.
bool procitajIzmene(Citac& citac, const Kartice& kartice, const QList<qint64>& artikli,
                    const std::function<qint64(qint64)>& od, const StanjeLoga& s, qint64 najvise, Izmene& izmene) {
    qint64 najranije = s.poslednji;
    for (qint64 art : artikli) {
        const qint64 o = od(art);
        if (o > s.poslednji || s.prvi > o + 1) return false;
        najranije = std::min(najranije, o);
    }
    if (najranije == s.poslednji) return true;
    Sql::Naredba log(QStringLiteral("SELECT il_art, il_tab, il_red, il_id, il_cena FROM izmene_linija "
                                    "WHERE il_art IN (SELECT value FROM json_each(?1)) AND il_id > ?2"));
    log.vezi(1, listaJson(artikli).toUtf8());
    log.vezi(2, najranije);
    // Per article: its changed lines, each with whether only its purchase price changed.
    Izmene menjane;
    qint64 redova = 0;
    while (log.red()) {
        const qint64 art = log.broj(0);
        if (!kartice.contains(art) || log.broj(3) <= od(art)) continue;
        if (++redova > najvise) return false;
        const Linija l{log.broj(1) != 0, log.broj(2)};
        const bool cena = log.broj(4) != 0;
        QHash<Linija, bool>& m = menjane[art].menjane;
        const auto it = m.constFind(l);
        m.insert(l, (it == m.constEnd() || *it) && cena);
    }
    if (menjane.isEmpty()) return true;
    // A line whose price alone changed takes its price as stored now, where the card holds it;
    // every other line is read again whole, with its document.
    QHash<Linija, Cena> cene;
    QSet<qint64> ulazi, izlazi, ceneUlaza, ceneIzlaza;
    for (auto a = menjane.begin(); a != menjane.end(); ++a) {
        QSet<Linija> naKartici;
        // Read through a const reference: the card is shared with the kept ones, and a loop
        // over a copy of it would copy every row first.
        const auto k = kartice.constFind(a.key());
        if (k != kartice.cend() && std::any_of(a->menjane.cbegin(), a->menjane.cend(), [](bool cena) { return cena; }))
            for (const Red& r : *k) naKartici.insert({r.izUlaza, r.linija});
        for (auto l = a->menjane.begin(); l != a->menjane.end(); ++l) {
            if (*l && !naKartici.contains(l.key())) *l = false;
            ((*l ? (l.key().first ? ceneUlaza : ceneIzlaza) : (l.key().first ? ulazi : izlazi))).insert(l.key().second);
        }
    }
    const char* upitiCena[] = {"SELECT rowid, i_ncena, 0, 0 FROM izlaz WHERE rowid IN (SELECT value FROM json_each(?1))",
                               "SELECT rowid, u_ncena, u_rab, u_tro FROM ulaz WHERE rowid IN (SELECT value FROM json_each(?1))"};
    for (const bool ulaz : {false, true}) {
        const QSet<qint64>& ids = ulaz ? ceneUlaza : ceneIzlaza;
        if (ids.isEmpty()) continue;
        Sql::Naredba q(QString::fromLatin1(upitiCena[ulaz]));
        q.vezi(1, listaJson(QList<qint64>(ids.cbegin(), ids.cend())).toUtf8());
        while (q.red()) cene.insert({ulaz, q.broj(0)}, {q.jeNull(1), q.realan(1), q.realan(2), q.realan(3)});
    }
    // A line the price read did not find is read again whole (it cannot be missing without a
    // row of the log that says so, but a card is never patched from nothing).
    for (auto a = menjane.begin(); a != menjane.end(); ++a)
        for (auto l = a->menjane.begin(); l != a->menjane.end(); ++l) {
            if (!*l) continue;
            const auto c = cene.constFind(l.key());
            if (c == cene.constEnd()) {
                *l = false;
                (l.key().first ? ulazi : izlazi).insert(l.key().second);
            } else {
                a->cene.insert(l.key(), *c);
            }
        }
    const QList<qint64> promenjeni = menjane.keys();
    Kartice sada = (ulazi.isEmpty() && izlazi.isEmpty())
                       ? Kartice()
                       : citac.procitajLinije(promenjeni, QList<qint64>(ulazi.cbegin(), ulazi.cend()),
                                              QList<qint64>(izlazi.cbegin(), izlazi.cend()));
    for (auto a = menjane.begin(); a != menjane.end(); ++a) {
        // A line read again comes back to this card only when this card's own log rows have it
        // read again: one read for another article's rows stays on this card as it was, and
        // takes only the price its own rows name. Cards kept up to different rows of the log
        // see one line differently: a line that left an older card was read again for it, and
        // the newer card it came to already holds it.
        for (Red& r : sada[a.key()]) {
            const auto m = a->menjane.constFind({r.izUlaza, r.linija});
            if (m != a->menjane.constEnd() && !*m) a->nove << std::move(r);
        }
    }
    izmene = std::move(menjane);
    return true;
}

// A row of a line whose price alone changed, as the reader takes that price (Null counts as 0).
void primeniCenu(Red& r, const Cena& c) {
    r.izvornaNull = c.nula;
    r.izvorna = c.nula ? 0 : c.cena;
    r.nc = r.izUlaza ? JetCompat::valStr(r.izvorna - r.izvorna * c.rabat / 100 + c.troskovi) : r.izvorna;
    r.nv = r.stanje * r.nc;
}

// What the changes make of a kept row: none for a line changed otherwise than in price (read
// again, it is among the new rows), else the row, with its price as stored now where that
// alone changed.
const Red* izmenjen(const Red& r, const IzmeneKartice& i, Red& sCenom) {
    const auto m = i.menjane.constFind({r.izUlaza, r.linija});
    if (m == i.menjane.constEnd()) return &r;
    if (!*m) return nullptr;
    sCenom = r;
    primeniCenu(sCenom, i.cene.value(m.key()));
    return &sCenom;
}

// The card with its changes: the lines changed otherwise than in price out, those read again
// in. A card no one else holds is changed in place.
void primeni(QList<Red>& k, IzmeneKartice&& i) {
    qsizetype ostalo = 0;
    Red sCenom;
    for (qsizetype n = 0; n < k.size(); ++n) {
        const Red* r = izmenjen(k.at(n), i, sCenom);
        if (!r) continue;
        if (r == &sCenom) k[ostalo] = std::move(sCenom);
        else if (ostalo != n) k[ostalo] = std::move(k[n]);
        ++ostalo;
    }
    if (ostalo != k.size()) k.resize(ostalo);
    // Appended as the list grows (by half again), not reserved to the row: a kept card gains a
    // few rows at each save.
    for (Red& r : i.nove) k << std::move(r);
}

// The cards the program's saves have read, kept for the saves that follow, each with the
// log's row it is up to.
struct Pamcenje {
    Kartice kartice;
    QHash<qint64, qint64> dokle;
    Unapred::Kljuc kljuc;
    qsizetype redova = 0;
    QHash<QByteArray, QByteArray> datumi;  // one copy of each date the kept rows hold

    // About 100 MB at the most.
    static constexpr qsizetype kNajviseRedova = 500000;

    void isprazni() {
        kartice.clear();
        dokle.clear();
        datumi.clear();
        redova = 0;
    }
    void dodaj(qint64 art, QList<Red> k, qint64 doReda) {
        // A date already kept is shared with the kept copy; only those read now are looked up.
        // A card shared with a save's cards is changed (copied) only when it holds such a date.
        const auto novi = [](const Red& r) { return r.datum.isDetached(); };
        if (std::any_of(k.cbegin(), k.cend(), novi))
            for (Red& r : k) {
                if (!novi(r)) continue;
                auto it = datumi.constFind(r.datum);
                if (it == datumi.constEnd()) it = datumi.insert(r.datum, r.datum);
                r.datum = *it;
            }
        redova += k.size() - kartice.value(art).size();
        kartice.insert(art, std::move(k));
        dokle.insert(art, doReda);
    }
    void ukloni(qint64 art) {
        redova -= kartice.value(art).size();
        kartice.remove(art);
        dokle.remove(art);
    }
    // The card taken out to be brought up to date in place (given back by dodaj).
    QList<Red> uzmi(qint64 art) {
        QList<Red> k = kartice.take(art);
        redova -= k.size();
        return k;
    }
};

// Articles entered on documents being typed, whose cards are read once the event at hand is
// over, on the file open when they were entered (otvaranje: the program's connection then).
struct Najava {
    QList<qint64> artikli;
    qint64 otvaranje = -1;
    bool zakazano = false;
};
Najava& najava() {
    static Najava n;
    return n;
}

// The kept cards, only in the program's own thread on its connection (none in a report's
// worker) and outside a transaction (whose own changes a kept card must not hold).
Pamcenje* pamcenje() {
    static Pamcenje p;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || Transakcija::dubina() != 0) return nullptr;
    return &p;
}

}  // namespace

void Unapred::zaboravi() {
    if (Pamcenje* p = pamcenje()) p->isprazni();
    najava().artikli.clear();
}

namespace {

// The kept cards of these articles brought up to date, each on its own (the others wait for a
// save that asks for them), and those not kept read whole, as of the log's state s. With
// istisni, when the rows kept would be too many, only these cards stay; without it, the kept
// cards stay and cards read now that do not fit are not kept.
void osvezi(Pamcenje& p, Citac& citac, const StanjeLoga& s, const QList<qint64>& artikli, bool istisni) {
    if (!(p.kljuc == s.kljuc)) {
        p.isprazni();
        p.kljuc = s.kljuc;
    }
    QList<qint64> zadrzane, nove;
    for (qint64 art : artikli) (p.kartice.contains(art) ? zadrzane : nove) << art;
    if (!zadrzane.isEmpty()) {
        Kartice k;
        for (qint64 art : std::as_const(zadrzane)) k.insert(art, p.kartice.value(art));
        Izmene izmene;
        if (procitajIzmene(citac, k, zadrzane, [&p](qint64 art) { return p.dokle.value(art); }, s, kNajviseIzmena,
                           izmene)) {
            k.clear();
            // Each card is taken out of the kept ones, so that its changes are made in place.
            for (qint64 art : std::as_const(zadrzane)) {
                QList<Red> kartica = p.uzmi(art);
                primeni(kartica, izmene.take(art));
                p.dodaj(art, std::move(kartica), s.poslednji);
            }
        } else {
            for (qint64 art : std::as_const(zadrzane)) p.ukloni(art);
            nove = artikli;
        }
    }
    Kartice procitane = nove.isEmpty() ? Kartice() : citac.procitajCele(nove);
    qsizetype novihRedova = 0;
    for (const QList<Red>& k : std::as_const(procitane)) novihRedova += k.size();
    if (p.redova + novihRedova > Pamcenje::kNajviseRedova) {
        if (!istisni) return;
        // Too many rows kept: only these cards stay.
        const QSet<qint64> trazeni(artikli.cbegin(), artikli.cend());
        const QList<qint64> svi = p.kartice.keys();
        for (qint64 art : svi)
            if (!trazeni.contains(art)) p.ukloni(art);
    }
    for (qint64 art : std::as_const(nove)) p.dodaj(art, procitane.take(art), s.poslednji);
}

}  // namespace

Unapred::Unapred(const QList<qint64>& trazeni, bool cene) : cene_(cene) {
    // Each article once, however often it is named: a card read is taken once.
    const QList<qint64> artikli = razliciti(trazeni);
    if (artikli.isEmpty()) return;
    Pamcenje* p = pamcenje();
    // One snapshot for the cards and what proveri() compares with.
    Transakcija citanje(Transakcija::Pocetak::RadneTabele);
    Citac citac;
    const StanjeLoga s = stanjeLoga();
    kljuc_ = s.kljuc;
    dokle_ = s.poslednji;
    if (p) {
        osvezi(*p, citac, s, artikli, true);
        // Entered articles whose cards are read now need no read of their own.
        najava().artikli.removeIf([&artikli](qint64 a) { return artikli.contains(a); });
        for (qint64 art : artikli) kartice_.insert(art, p->kartice.value(art));
        if (p->redova > Pamcenje::kNajviseRedova) p->isprazni();
    } else {
        kartice_ = citac.procitajCele(artikli);
        // An article without lines is kept too: empty.
        for (qint64 art : artikli) kartice_[art];
    }
    citanje.potvrdi();
    // A priced save's cards are walked now, outside its write: the write walks only the rows
    // its changes reach, from the running state this walk left before them.
    if (cene_)
        for (auto it = kartice_.cbegin(); it != kartice_.cend(); ++it) prolazi_.insert(it.key(), pripremi(it.key(), *it));
}

void Unapred::najavi(qint64 artikal) {
    Najava& n = najava();
    if (artikal <= 0 || !QCoreApplication::instance()) return;
    // Articles entered before the connection closed belong to the file open then.
    if (n.otvaranje != otvaranja()) {
        n.artikli.clear();
        n.otvaranje = otvaranja();
    }
    if (n.artikli.contains(artikal)) return;
    n.artikli << artikal;
    if (n.zakazano) return;
    n.zakazano = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { procitajNajavljene(); });
}

void Unapred::procitajNajavljene() {
    Najava& n = najava();
    n.zakazano = false;
    const QList<qint64> artikli = std::exchange(n.artikli, {});
    // Only between two of the program's own statements on its connection: inside a
    // transaction (a write's box, a report's read) the save reads the cards as before.
    Pamcenje* p = pamcenje();
    if (artikli.isEmpty() || n.otvaranje != otvaranja() || !p || !Baza::otvorena() ||
        !sqlite3_get_autocommit(Baza::rucka()))
        return;
    try {
        Transakcija citanje(Transakcija::Pocetak::RadneTabele);
        Citac citac;
        osvezi(*p, citac, stanjeLoga(), artikli, false);
        citanje.potvrdi();
    } catch (const GreskaIzuzetak&) {
        // Nothing is kept that was not read whole; the save reads what it needs itself and
        // says what fails then.
    }
}

void Unapred::dopuni(const QList<qint64>& artikli) { *this = Unapred(artikli, cene_); }

bool Unapred::proveri(bool odustaje) {
    if (kartice_.isEmpty()) return true;
    const StanjeLoga s = stanjeLoga();
    if (s.kljuc == kljuc_) {
        ugradiIzmene();
        Citac citac;
        const qint64 od = dokle_;
        Izmene izmene;
        if (procitajIzmene(citac, kartice_, kartice_.keys(), [od](qint64) { return od; }, s,
                           odustaje ? kNajviseUUpisu : kNajviseIzmena, izmene)) {
            // Kept apart and applied as kartica() gives the card: the card itself, shared with
            // the kept ones, is not copied inside the write.
            izmene_ = std::move(izmene);
            dokle_ = s.poslednji;
            return true;
        }
        // Many lines changed: read outside the write, where the kept cards are brought up to date.
        if (odustaje) return false;
    }
    kartice_.clear();
    izmene_.clear();
    prolazi_.clear();
    return false;
}

void Unapred::ugradiIzmene() {
    for (auto it = izmene_.begin(); it != izmene_.end(); ++it) {
        // The card changes: its walk as read no longer tells its rows.
        prolazi_.remove(it.key());
        primeni(kartice_[it.key()], std::move(*it));
    }
    izmene_.clear();
}

Redovi Unapred::kartica(qint64 art, QList<Red> dodatne) const {
    const QList<Red> k = kartice_.value(art);
    const auto i = izmene_.constFind(art);
    const IzmeneKartice* iz = i == izmene_.constEnd() ? nullptr : &*i;
    // The kept rows by their places; a row whose price changed since, and the rows after the
    // card, among the own rows.
    QList<Red> svoji;
    std::vector<qint32> redom;
    redom.reserve(size_t(k.size() + (iz ? iz->nove.size() : 0) + dodatne.size()));
    auto svoj = [&](Red r) {
        redom.push_back(-1 - qint32(svoji.size()));
        svoji << std::move(r);
    };
    Red sCenom;
    for (qsizetype n = 0; n < k.size(); ++n) {
        const Red& red = k.at(n);
        if (dokumenti_.contains(red.dok)) continue;
        const Red* x = iz ? izmenjen(red, *iz, sCenom) : &red;
        if (x == &red) redom.push_back(qint32(n));
        else if (x) svoj(std::move(sCenom));
    }
    if (iz)
        for (const Red& red : iz->nove)
            if (!dokumenti_.contains(red.dok)) svoj(red);
    for (Red& red : dodatne) svoj(std::move(red));
    return Redovi(k, std::move(svoji), std::move(redom));
}

// The card's rows take their document's number after the register's prefix, and its partner.
void ucitajBrojeve(QList<RedKartice>& redovi) {
    QList<qint64> ids;
    QSet<qint64> vidjeni;
    for (const RedKartice& r : redovi)
        if (!vidjeni.contains(r.dok)) {
            vidjeni.insert(r.dok);
            ids << r.dok;
        }
    if (ids.isEmpty()) return;
    std::sort(ids.begin(), ids.end());
    struct Broj {
        QByteArray broj;
        qint64 par = 0;
        bool parNull = true;
    };
    QHash<qint64, Broj> brojevi;
    Sql::Naredba q(QStringLiteral("SELECT d_id, d_broj, d_par FROM json_each(?) JOIN dokumenti ON d_id = value"));
    q.vezi(1, listaJson(ids).toUtf8());
    while (q.red()) brojevi.insert(q.broj(0), {q.tekst(1), q.broj(2), q.jeNull(2)});
    // The register's prefix as it is now.
    QHash<qint64, QByteArray> prefiksi;
    Sql::Naredba p(QStringLiteral("SELECT r_id, ifnull(r_pref, '') FROM registratori"));
    while (p.red()) prefiksi.insert(p.broj(0), p.tekst(1));
    for (RedKartice& r : redovi) {
        const Broj b = brojevi.value(r.dok);
        r.opis = prefiksi.value(r.reg) + b.broj;
        r.par = b.par;
        r.parNull = b.parNull;
    }
}

// The card's rows name a partner only when it exists.
void ucitajPartnere(QList<RedKartice>& redovi) {
    QList<qint64> ids;
    QSet<qint64> vidjeni;
    for (const RedKartice& r : redovi)
        if (!r.parNull && !vidjeni.contains(r.par)) {
            vidjeni.insert(r.par);
            ids << r.par;
        }
    if (ids.isEmpty()) return;
    Sql::Naredba q(QStringLiteral("SELECT p_id FROM partneri WHERE p_id IN (SELECT value FROM json_each(?))"));
    q.vezi(1, listaJson(ids).toUtf8());
    QSet<qint64> postoje;
    while (q.red()) postoje.insert(q.broj(0));
    for (RedKartice& r : redovi)
        if (!r.parNull && !postoje.contains(r.par)) r.parNull = true;
}

}  // namespace Zalihe::Kartica
