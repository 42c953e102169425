#include "stock/CitacKartice.h"

#include "data/CekanjeRadnje.h"
#include "data/JetCompat.h"
#include "data/SopstveneVeze.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <functional>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <utility>
#include <vector>

namespace Zalihe::Kartica {

namespace {

// The program's own thread: the one that keeps cards and documents for the walks.
bool naNitiPrograma() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// Documents are kept only for the program's connection: a thread reading on one of its own
// neither uses nor changes them.
Citac::Citac() : pamti_(naNitiPrograma() && PamceniDokumenti::jedini().pripremi(Baza::rucka())) {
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
            r.nc = nabavnaUlaza(cena, rab, upit.realan(6));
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

bool sacekajMir(const QList<qint64>& artikli, int mirMs, int najviseMs) {
    if (artikli.isEmpty()) return true;
    // Each article's last row of the log, whatever it changed (a price alone too): the end of
    // each of its two ranges in the index by article and kind.
    const auto poslednji = [&artikli] {
        QList<qint64> r;
        Sql::poIndeksu(QStringLiteral("SELECT value, max(ifnull((SELECT max(il_id) FROM main.izmene_linija INDEXED BY "
                                      "izmene_linija_art_cena WHERE il_art = value AND il_cena = 0), 0), "
                                      "ifnull((SELECT max(il_id) FROM main.izmene_linija INDEXED BY izmene_linija_art_cena "
                                      "WHERE il_art = value AND il_cena = 1), 0)) FROM json_each(?1)"),
                       [&](const QString& sql) {
                           Sql::Naredba q(sql);
                           q.vezi(1, listaJson(artikli).toUtf8());
                           while (q.red()) r << q.broj(1);
                       });
        return r;
    };
    QElapsedTimer ukupno, mir;
    ukupno.start();
    mir.start();
    QList<qint64> bilo = poslednji();
    while (mir.elapsed() < mirMs) {
        if (ukupno.elapsed() >= najviseMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The running action's window goes on meanwhile.
        CekanjeRadnje::izmedju();
        QList<qint64> sada = poslednji();
        if (sada != bilo) {
            bilo = std::move(sada);
            mir.start();
        }
    }
    return true;
}

double nabavnaUlaza(double cena, double rab, double tro) { return JetCompat::valStr(cena - cena * rab / 100 + tro); }

QHash<qint64, qint64> linijaArtikala(const QList<qint64>& artikli) {
    QHash<qint64, qint64> r;
    if (artikli.isEmpty()) return r;
    // The list is the outer loop, each article's entries counted in the index the cards are
    // read by (as the card reads, whatever the planner's statistics say).
    Sql::Naredba q(QStringLiteral(
        "SELECT a, count(*) FROM (SELECT DISTINCT value AS a FROM json_each(?1)) CROSS JOIN ulaz ON u_art = a GROUP BY a "
        "UNION ALL "
        "SELECT a, count(*) FROM (SELECT DISTINCT value AS a FROM json_each(?1)) CROSS JOIN izlaz ON i_art = a GROUP BY a"));
    q.vezi(1, listaJson(artikli).toUtf8());
    while (q.red()) r[q.broj(0)] += q.broj(1);
    return r;
}

QHash<qint64, qint64> verzijeArtikala(const QList<qint64>& artikli) {
    QHash<qint64, qint64> r;
    // Each article's last row that is not a price alone, straight from the end of its rows
    // with il_cena 0 in the log's index (left to itself, SQLite walks the whole log back from
    // its last row, a tenth of a second inside every save's write once the log holds a walk's
    // millions of price rows). Without one, the last such row the program removed from the
    // log, or the log's floor, whichever is later: removing old rows moves no version.
    Sql::poIndeksu(QStringLiteral("SELECT value, coalesce((SELECT max(il_id) FROM main.izmene_linija INDEXED BY "
                                  "izmene_linija_art_cena WHERE il_art = value AND il_cena = 0), "
                                  "max(ifnull((SELECT ia_id FROM main.izmene_artikala WHERE ia_art = value), 0), "
                                  "(SELECT CASE WHEN pre > ifnull(granica, 0) THEN pre ELSE ifnull(osnova, 0) END FROM "
                                  "(SELECT ifnull((SELECT min(il_id) - 1 FROM main.izmene_linija), "
                                  "ifnull((SELECT seq FROM main.sqlite_sequence WHERE name = 'izmene_linija'), 0)) AS pre, "
                                  "(SELECT is_do FROM main.izmene_skracene) AS granica, (SELECT is_osnova FROM main.izmene_skracene) AS osnova)))) "
                                  "FROM json_each(?1)"),
                   [&](const QString& sql) {
                       Sql::Naredba q(sql);
                       q.vezi(1, listaJson(QList<qint64>(artikli) << -1).toUtf8());
                       while (q.red()) r.insert(q.broj(0), q.broj(1));
                   });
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
    qint64 prvi = 0;       // its first row still there (the program removes the oldest)
};

// otvaranje: the program's connection's count of closes, as the program's thread read it.
StanjeLoga stanjeLoga(qint64 otvaranje) {
    StanjeLoga s;
    s.kljuc.otvaranje = otvaranje;
    s.kljuc.sema = Sql::vrednost(QStringLiteral("PRAGMA schema_version")).toLongLong();
    s.kljuc.svi = verzijeArtikala({}).value(-1);
    s.poslednji =
        Sql::vrednost(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = 'izmene_linija'")).toLongLong();
    const QVariant prvi = Sql::vrednost(QStringLiteral("SELECT min(il_id) FROM main.izmene_linija"));
    s.prvi = prvi.isNull() ? s.poslednji + 1 : prvi.toLongLong();
    return s;
}

// More changed lines than this since the cards were read: they are read again whole.
constexpr qint64 kNajviseIzmena = 20000;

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
    // Per article: its changed lines, each with whether only its purchase price changed.
    Izmene menjane;
    bool previse = false;
    // Through the articles' rows after od, never the whole log after the earliest of them.
    // (The log writes il_cena 0 or 1 only.)
    Sql::poIndeksu(QStringLiteral("SELECT il_art, il_tab, il_red, il_id, il_cena FROM main.izmene_linija INDEXED BY "
                                  "izmene_linija_art_cena WHERE il_art IN (SELECT value FROM json_each(?1)) "
                                  "AND il_cena IN (0, 1) AND il_id > ?2"),
                   [&](const QString& sql) {
                       Sql::Naredba log(sql);
                       log.vezi(1, listaJson(artikli).toUtf8());
                       log.vezi(2, najranije);
                       qint64 redova = 0;
                       while (log.red()) {
                           const qint64 art = log.broj(0);
                           if (!kartice.contains(art) || log.broj(3) <= od(art)) continue;
                           if (++redova > najvise) {
                               previse = true;
                               return;
                           }
                           const Linija l{log.broj(1) != 0, log.broj(2)};
                           const bool cena = log.broj(4) != 0;
                           QHash<Linija, bool>& m = menjane[art].menjane;
                           const auto it = m.constFind(l);
                           m.insert(l, (it == m.constEnd() || *it) && cena);
                       }
                   });
    if (previse) return false;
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
    // Kept cards walked as read, in the thread that read them: a priced save takes the walk of
    // a card as long as the card is the very one kept. A card changed, or pushed out, drops it.
    QHash<qint64, std::shared_ptr<const Prolaz>> prolazi;
    Unapred::Kljuc kljuc;
    qsizetype redova = 0;
    QHash<QByteArray, QByteArray> datumi;  // one copy of each date the kept rows hold

    // About 100 MB at the most.
    static constexpr qsizetype kNajviseRedova = 500000;
    static qsizetype& zadato() {
        static qsizetype n = 0;
        return n;
    }
    static qsizetype najvise() { return zadato() > 0 ? zadato() : kNajviseRedova; }

    void isprazni() {
        kartice.clear();
        dokle.clear();
        prolazi.clear();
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
        prolazi.remove(art);
        kartice.insert(art, std::move(k));
        dokle.insert(art, doReda);
    }
    void ukloni(qint64 art) {
        redova -= kartice.value(art).size();
        prolazi.remove(art);
        kartice.remove(art);
        dokle.remove(art);
    }
    // Whether the walk is of the very card k (not of one changed since).
    static bool hodana(const Prolaz& w, const QList<Red>& k) {
        return w.kartica.constData() == k.constData() && w.kartica.size() == k.size();
    }
    // The walk of the card as read, when k is the very card kept and it was walked.
    std::shared_ptr<const Prolaz> prolaz(qint64 art, const QList<Red>& k) const {
        const auto it = prolazi.constFind(art);
        return it != prolazi.constEnd() && hodana(**it, k) ? *it : nullptr;
    }
    // The card taken out to be brought up to date in place (given back by dodaj).
    QList<Red> uzmi(qint64 art) {
        prolazi.remove(art);
        QList<Red> k = kartice.take(art);
        redova -= k.size();
        return k;
    }
};

// The kept cards, only in the program's own thread on its connection (none in a report's
// worker) and outside a transaction (whose own changes a kept card must not hold).
Pamcenje* pamcenje() {
    static Pamcenje p;
    if (!naNitiPrograma() || Transakcija::dubina() != 0) return nullptr;
    return &p;
}

// A read of whole cards in a thread of its own, on a connection of its own: what it was given
// is set before the thread starts, what it read is taken once gotovo is set.
struct Citanje {
    QList<qint64> artikli;
    Kartice zadrzane;  // kept cards brought up to date, to be walked as they are now
    qint64 otvaranje = -1;
    qsizetype najvise = 0;  // a card of more lines than this is not read
    std::function<void(sqlite3*)> proba;

    SopstveneVeze::Rad rad;
    std::atomic<bool> gotovo{false};

    bool uspeh = false;
    StanjeLoga s;
    Kartice kartice;
    QHash<qint64, std::shared_ptr<Prolaz>> prolazi;  // the cards read, walked as read
    std::thread nit;

    void prekini() { rad.prekini(); }
    // In the reading thread, on its own connection: the cards read, and walked with those
    // handed to it to be walked. A failure hands nothing over; the save reads what it needs
    // itself.
    void citaj() {
        uspeh = rad.radi([this](sqlite3* h) {
            if (proba) proba(h);
            if (!artikli.isEmpty()) procitaj();
            // Each card walked as read here, beside the window: a priced save then walks only
            // the rows its changes reach, and no card whole on the program's thread.
            for (const Kartice* k : {&kartice, &zadrzane})
                for (auto it = k->cbegin(); it != k->cend() && !rad.prekinut(); ++it)
                    prolazi.insert(it.key(), pripremi(it.key(), *it));
        });
    }
    // The cards in one read transaction, each article's lines counted first so that a card the
    // kept ones cannot hold is not read.
    void procitaj() {
        Transakcija citanje(Transakcija::Pocetak::RadneTabele);
        s = stanjeLoga(otvaranje);
        Sql::Naredba broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ?1) + "
                                         "(SELECT count(*) FROM izlaz WHERE i_art = ?1)"));
        QList<qint64> citati;
        for (qint64 art : std::as_const(artikli)) {
            broj.vezi(1, art);
            if (broj.red() && broj.broj(0) <= najvise) citati << art;
        }
        if (!citati.isEmpty()) {
            Citac citac;
            kartice = citac.procitajCele(citati);
            // An article without lines is kept too: empty.
            for (qint64 art : std::as_const(citati)) kartice[art];
        }
        citanje.potvrdi();
    }
};

// An article entered by an editor (none: by a caller that names none).
struct Unos {
    qint64 art = 0;
    QPointer<QObject> vlasnik;
    bool imaVlasnika = false;
    bool ziv() const { return !imaVlasnika || vlasnik; }
    bool isti(qint64 a, QObject* v) const { return art == a && imaVlasnika == (v != nullptr) && vlasnik == v; }
};

// Articles entered on documents being typed, whose cards are read once the event at hand is
// over, on the file open when they were entered (otvaranje: the program's connection then);
// the articles open editors entered, whose cards others make room for; the read under way.
struct Najava {
    QList<Unos> cekaju;
    QList<Unos> uneti;
    qint64 otvaranje = -1;
    bool zakazano = false;
    std::unique_ptr<Citanje> citanje;
    std::function<void(sqlite3*)> proba;

    // The read under way stopped, and what it read dropped.
    void prekini() {
        if (!citanje) return;
        citanje->prekini();
        citanje->nit.join();
        citanje.reset();
    }
    QSet<qint64> unetiOtvorenih() {
        uneti.removeIf([](const Unos& u) { return !u.ziv(); });
        QSet<qint64> r;
        for (const Unos& u : std::as_const(uneti)) r.insert(u.art);
        return r;
    }
};
Najava& najava() {
    // Never destroyed: a read under way at the end of the program is left to it.
    static Najava* n = [] {
        // The file closed: a read on it stops, and nothing read from it is kept.
        SopstveneVeze::priZatvaranju([] { najava().prekini(); });
        return new Najava;
    }();
    return *n;
}

}  // namespace

void Unapred::zaboravi() {
    najava().prekini();
    if (Pamcenje* p = pamcenje()) p->isprazni();
    najava().cekaju.clear();
    najava().uneti.clear();
}

void Unapred::zaboraviUnete(const QObject* vlasnik) {
    Najava& n = najava();
    const auto njegov = [vlasnik](const Unos& u) { return u.imaVlasnika && u.vlasnik.data() == vlasnik; };
    n.cekaju.removeIf(njegov);
    n.uneti.removeIf(njegov);
}

void Unapred::postaviNajviseRedova(qsizetype redova) { Pamcenje::zadato() = redova; }

void Unapred::postaviProbuCitanja(std::function<void(sqlite3*)> proba) { najava().proba = std::move(proba); }

bool Unapred::cita() {
    const Najava& n = najava();
    return n.zakazano || n.citanje || !n.cekaju.isEmpty();
}

namespace {

// The kept cards of these articles brought up to date, each on its own (the others wait for a
// save that asks for them), as of the log's state s; given back, those not kept and those the
// log cannot bring up to date: they are read whole.
QList<qint64> osveziZadrzane(Pamcenje& p, Citac& citac, const StanjeLoga& s, const QList<qint64>& artikli) {
    if (!(p.kljuc == s.kljuc)) {
        p.isprazni();
        p.kljuc = s.kljuc;
    }
    QList<qint64> zadrzane, nove;
    for (qint64 art : artikli) (p.kartice.contains(art) ? zadrzane : nove) << art;
    if (zadrzane.isEmpty()) return nove;
    Kartice k;
    for (qint64 art : std::as_const(zadrzane)) k.insert(art, p.kartice.value(art));
    Izmene izmene;
    if (!procitajIzmene(citac, k, zadrzane, [&p](qint64 art) { return p.dokle.value(art); }, s, kNajviseIzmena, izmene)) {
        for (qint64 art : std::as_const(zadrzane)) p.ukloni(art);
        return artikli;
    }
    k.clear();
    // Each card is taken out of the kept ones, so that its changes are made in place; a card
    // nothing changed on stays as it is (and keeps its walk as read).
    for (qint64 art : std::as_const(zadrzane)) {
        if (!izmene.contains(art)) {
            p.dokle.insert(art, s.poslednji);
            continue;
        }
        QList<Red> kartica = p.uzmi(art);
        primeni(kartica, izmene.take(art));
        p.dodaj(art, std::move(kartica), s.poslednji);
    }
    return nove;
}

// Keeps the cards read whole at the log's row doReda as far as they fit: when the rows kept
// would be too many, the kept cards of other articles than cuvane go first, then those of
// other articles than nuzne; a card that still does not fit stays in procitane, not kept. A
// card that alone has more rows than may be kept pushes out none.
void zadrzi(Pamcenje& p, Kartice& procitane, qint64 doReda, const QSet<qint64>& cuvane, const QSet<qint64>& nuzne) {
    const qsizetype najvise = Pamcenje::najvise();
    qsizetype novih = 0;
    for (const QList<Red>& k : std::as_const(procitane))
        if (k.size() <= najvise) novih += k.size();
    const auto istisni = [&](const QSet<qint64>& ostaju) {
        const QList<qint64> kept = p.kartice.keys();
        for (qint64 art : kept) {
            if (p.redova + novih <= najvise) return;
            if (!ostaju.contains(art) && !procitane.contains(art)) p.ukloni(art);
        }
    };
    if (p.redova + novih > najvise) istisni(cuvane);
    if (p.redova + novih > najvise) istisni(nuzne);
    for (auto it = procitane.begin(); it != procitane.end();) {
        if (p.redova - p.kartice.value(it.key()).size() + it->size() > najvise) {
            ++it;
            continue;
        }
        p.dodaj(it.key(), std::move(*it), doReda);
        it = procitane.erase(it);
    }
}

}  // namespace

Unapred::Unapred(const QList<qint64>& trazeni, bool cene) : cene_(cene) {
    // Each article once, however often it is named: a card read is taken once.
    const QList<qint64> artikli = razliciti(trazeni);
    if (artikli.isEmpty()) return;
    // A read of entered articles under way: the save waits for it and takes its cards.
    if (pamcenje()) preuzmiProcitane(true);
    Pamcenje* p = pamcenje();
    // One snapshot for the cards and what proveri() compares with.
    Transakcija citanje(Transakcija::Pocetak::RadneTabele);
    Citac citac;
    const StanjeLoga s = stanjeLoga(otvaranja());
    kljuc_ = s.kljuc;
    dokle_ = s.poslednji;
    if (p) {
        const QList<qint64> nove = osveziZadrzane(*p, citac, s, artikli);
        Kartice procitane = nove.isEmpty() ? Kartice() : citac.procitajCele(nove);
        // An article without lines is kept too: empty.
        for (qint64 art : nove) procitane[art];
        // Entered articles whose cards are read now need no read of their own.
        najava().cekaju.removeIf([&artikli](const Unos& u) { return artikli.contains(u.art); });
        const QSet<qint64> nuzne(artikli.cbegin(), artikli.cend());
        zadrzi(*p, procitane, s.poslednji, nuzne + najava().unetiOtvorenih(), nuzne);
        for (qint64 art : artikli) {
            const auto k = p->kartice.constFind(art);
            kartice_.insert(art, k != p->kartice.cend() ? *k : procitane.value(art));
        }
    } else {
        kartice_ = citac.procitajCele(artikli);
        // An article without lines is kept too: empty.
        for (qint64 art : artikli) kartice_[art];
    }
    citanje.potvrdi();
    // A priced save's cards are walked now, outside its write: the write walks only the rows
    // its changes reach, from the running state this walk left before them. A kept card the
    // reading thread walked, unchanged since, is not walked again.
    if (cene_)
        for (auto it = kartice_.cbegin(); it != kartice_.cend(); ++it) {
            std::shared_ptr<const Prolaz> prolaz = p ? p->prolaz(it.key(), *it) : nullptr;
            prolazi_.insert(it.key(), prolaz ? std::move(prolaz) : pripremi(it.key(), *it));
        }
}

void Unapred::najavi(const QList<qint64>& artikli, QObject* vlasnik) {
    for (qint64 art : artikli) najavi(art, vlasnik);
}

void Unapred::najavi(qint64 artikal, QObject* vlasnik) {
    Najava& n = najava();
    if (artikal <= 0 || !QCoreApplication::instance()) return;
    // Articles entered before the connection closed belong to the file open then.
    if (n.otvaranje != otvaranja()) {
        n.cekaju.clear();
        n.uneti.clear();
        n.otvaranje = otvaranja();
    }
    const auto isti = [&](const Unos& u) { return u.isti(artikal, vlasnik); };
    const Unos unos{artikal, vlasnik, vlasnik != nullptr};
    if (vlasnik && std::none_of(n.uneti.cbegin(), n.uneti.cend(), isti)) n.uneti << unos;
    if (std::any_of(n.cekaju.cbegin(), n.cekaju.cend(), isti)) return;
    n.cekaju << unos;
    if (n.zakazano) return;
    n.zakazano = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { procitajNajavljene(); });
}

void Unapred::procitajNajavljene() {
    Najava& n = najava();
    n.zakazano = false;
    // One read at a time: the articles entered meanwhile wait for its end.
    if (n.citanje) return;
    // An editor closed before its articles were read leaves them unread.
    n.cekaju.removeIf([](const Unos& u) { return !u.ziv(); });
    QList<qint64> artikli;
    for (const Unos& u : std::as_const(n.cekaju))
        if (!artikli.contains(u.art)) artikli << u.art;
    n.cekaju.clear();
    // Only between two of the program's own statements on its connection: inside a
    // transaction (a write's box, a report's read) the save reads the cards as before.
    Pamcenje* p = pamcenje();
    if (artikli.isEmpty() || n.otvaranje != otvaranja() || !p || !Baza::otvorena() ||
        !sqlite3_get_autocommit(Baza::rucka()))
        return;
    // The kept cards brought up to date here (only their lines changed since), the others read
    // in the reading thread.
    QList<qint64> nove;
    try {
        Transakcija citanje(Transakcija::Pocetak::RadneTabele);
        Citac citac;
        nove = osveziZadrzane(*p, citac, stanjeLoga(otvaranja()), artikli);
        citanje.potvrdi();
    } catch (const GreskaIzuzetak&) {
        // Nothing is kept that was not read whole; the save reads what it needs itself and
        // says what fails then.
        return;
    }
    // A kept card not walked as it is now (changed since its walk) is walked in the thread too,
    // shared with the kept one.
    Kartice zadrzane;
    for (qint64 art : std::as_const(artikli)) {
        const auto k = p->kartice.constFind(art);
        if (k != p->kartice.cend() && !p->prolaz(art, *k)) zadrzane.insert(art, *k);
    }
    if (nove.isEmpty() && zadrzane.isEmpty()) return;
    auto c = std::make_unique<Citanje>();
    c->artikli = nove;
    c->zadrzane = std::move(zadrzane);
    c->otvaranje = otvaranja();
    c->najvise = Pamcenje::najvise();
    c->proba = n.proba;
    Citanje* cit = c.get();
    QObject* app = QCoreApplication::instance();
    n.citanje = std::move(c);
    cit->nit = std::thread([cit, app] {
        cit->citaj();
        cit->gotovo = true;
        QMetaObject::invokeMethod(app, [] { preuzmiProcitane(false); }, Qt::QueuedConnection);
    });
}

void Unapred::preuzmiProcitane(bool sacekaj) {
    Najava& n = najava();
    if (!n.citanje || (!sacekaj && !n.citanje->gotovo)) return;
    const std::unique_ptr<Citanje> c = std::move(n.citanje);
    c->nit.join();
    Pamcenje* p = pamcenje();
    if (c->uspeh && p && c->s.kljuc.otvaranje == otvaranja()) {
        const Kljuc& k = c->s.kljuc;
        // Kept cards older than the read (the log cannot tell what changed since them) make
        // way for it; a read older than the kept cards is dropped.
        if (!(p->kljuc == k) && (p->kljuc.otvaranje != k.otvaranje || (k.sema >= p->kljuc.sema && k.svi >= p->kljuc.svi))) {
            p->isprazni();
            p->kljuc = k;
        }
        if (p->kljuc == k) {
            // A card a save kept meanwhile is as new at least.
            for (auto it = c->kartice.begin(); it != c->kartice.end();) {
                if (p->kartice.contains(it.key()) && p->dokle.value(it.key()) >= c->s.poslednji) {
                    it = c->kartice.erase(it);
                } else {
                    p->ukloni(it.key());
                    ++it;
                }
            }
            QSet<qint64> cuvane = n.unetiOtvorenih();
            for (auto it = c->kartice.cbegin(); it != c->kartice.cend(); ++it) cuvane.insert(it.key());
            const QList<qint64> procitane = c->kartice.keys();
            zadrzi(*p, c->kartice, c->s.poslednji, cuvane, cuvane);
            // A card kept takes its walk along: the kept card holds the same rows (its dates
            // only shared with the kept ones). Walks are kept for the cards open editors entered
            // and those just read.
            for (qint64 art : procitane) {
                const auto w = c->prolazi.find(art);
                if (w == c->prolazi.end() || c->kartice.contains(art) || !p->kartice.contains(art)) continue;
                (*w)->kartica = p->kartice.value(art);
                p->prolazi.insert(art, std::move(*w));
            }
            p->prolazi.removeIf([&cuvane](const auto& it) { return !cuvane.contains(it.key()); });
        }
    }
    // A kept card walked in the thread takes its walk while it is still the card walked.
    if (c->uspeh && p)
        for (auto it = c->zadrzane.cbegin(); it != c->zadrzane.cend(); ++it) {
            const auto w = c->prolazi.constFind(it.key());
            const auto k = p->kartice.constFind(it.key());
            if (w != c->prolazi.cend() && k != p->kartice.cend() && Pamcenje::hodana(**w, *k)) p->prolazi.insert(it.key(), *w);
        }
    if (!n.cekaju.isEmpty() && !n.zakazano) {
        n.zakazano = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { procitajNajavljene(); });
    }
}

void Unapred::dopuni(const QList<qint64>& artikli) { *this = Unapred(artikli, cene_); }

bool Unapred::proveri(bool odustaje) {
    if (kartice_.isEmpty()) return true;
    const StanjeLoga s = stanjeLoga(otvaranja());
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
