#include "stock/Kartica.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "stock/Zalihe.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace Zalihe {

namespace {

struct Red {
    QString datum, opis, vre;
    double ulaz = 0, izlaz = 0;
    double nc = 0, pc = 0, nv = 0, pv = 0;
    double izvorna = 0;        // the line's stored price (u_ncena or i_ncena)
    bool izvornaNull = false;  // ... stored as Null
    QVariant par;
    qint64 dok = 0, mag = 0;
    qint64 linija = 0;         // the line's row id
    bool prenos = false;       // a transfer's line (register family P)
    bool izUlaza = false;      // an ulaz line (else izlaz)
};

// The order in which the card's rows were filled (receipt lines first, each table by row
// id): the order of rows equal in every key of the walk.
bool ranije(const Red& a, const Red& b) {
    if (a.izUlaza != b.izUlaza) return a.izUlaza;
    return a.linija < b.linija;
}

double nula(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// What the card keeps of a value: an infinite or undefined one (from a line stored with an
// infinite price) is kept as 0.
double konacno(double x) { return std::isfinite(x) ? x : 0.0; }

QList<Red> procitajKarticu(qint64 art) {
    const QString glava = QStringLiteral(
        "ifnull(r_pref, '') || ifnull(d_broj, ''), p_id, d_id, d_vre, upper(trim(ifnull(r_tip, ''))) = 'P' FROM %1 "
        "JOIN dokumenti ON d_id = %2 JOIN registratori ON r_id = d_reg LEFT JOIN partneri ON p_id = d_par "
        "WHERE %3 = ? AND r_kol <> 0");
    QSqlQuery q = Sql::izvrsi(
        QStringLiteral("SELECT 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, ulaz.rowid, ") +
            glava.arg(QStringLiteral("ulaz"), QStringLiteral("u_dok"), QStringLiteral("u_art")) +
            QStringLiteral(" UNION ALL SELECT 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, izlaz.rowid, ") +
            glava.arg(QStringLiteral("izlaz"), QStringLiteral("i_dok"), QStringLiteral("i_art")),
        {art, art});
    QList<Red> redovi;
    while (q.next()) {
        Red r;
        r.izUlaza = q.value(0).toInt() != 0;
        r.datum = q.value(1).toString();
        const double kol = nula(q.value(2));
        const double cena = nula(q.value(3));
        const double rab = nula(q.value(4));
        const double pcena = nula(q.value(6));
        r.izvorna = cena;
        r.izvornaNull = q.value(3).isNull();
        r.mag = q.value(7).toLongLong();
        r.linija = q.value(8).toLongLong();
        r.opis = q.value(9).toString();
        r.par = q.value(10);
        r.dok = q.value(11).toLongLong();
        r.vre = q.value(12).toString();
        r.prenos = q.value(13).toInt() != 0;
        if (r.izUlaza) {
            // The purchase price of a receipt line keeps its round trip through a
            // 15-digit text, as the stored cards were computed.
            r.ulaz = kol;
            r.nc = JetCompat::valStr(cena - cena * rab / 100 + nula(q.value(5)));
            r.pc = JetCompat::valStr(pcena);
        } else {
            r.izlaz = kol;
            r.nc = cena;
            r.pc = pcena - pcena * rab / 100;
        }
        r.nv = r.ulaz * r.nc - r.izlaz * r.nc;
        r.pv = r.ulaz * r.pc - r.izlaz * r.pc;
        // A negative transfer line is a transfer the other way.
        if (r.prenos && r.ulaz < 0) {
            r.izlaz = -r.ulaz;
            r.ulaz = 0;
        } else if (r.prenos && r.izlaz < 0) {
            r.ulaz = -r.izlaz;
            r.izlaz = 0;
        }
        redovi << r;
    }
    return redovi;
}

}  // namespace

QString porukaGranice(qint64 art, int ponavljanja) {
    const QString ime = Sql::vrednost(QStringLiteral("SELECT ifnull(a_sif, '') || ' ' || ifnull(a_naziv, '') FROM artikli "
                                                     "WHERE a_id = ?"),
                                      {art})
                            .toString()
                            .trimmed();
    return QStringLiteral("Nabavne cene artikla %1 se nisu ustalile ni posle %2 ponovljenih prolaza kroz karticu. "
                          "Upisane su cene poslednjeg prolaza; proverite prenose ovog artikla.")
        .arg(ime.isEmpty() ? QString::number(art) : ime)
        .arg(ponavljanja);
}

ProsekRezultat prosecneCene(qint64 art, int najvisePonavljanja) {
    ProsekRezultat rez;
    const int dec = Promenljive::Decimale;
    // A value too large to scale by the decimals stays as it is rather than overflowing.
    auto zaokruzi = [dec](double x) {
        const double z = JetCompat::roundHalfEven(x, dec);
        return std::isfinite(z) ? z : x;
    };
    const QString tmp = tabelaKartice();

    Transakcija t;
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + tmp);
    QList<Red> redovi = procitajKarticu(art);
    rez.redova = int(redovi.size());
    if (redovi.isEmpty()) {
        t.potvrdi();
        return rez;
    }

    // Warehouse by id, then date, time and quantity out (inputs before outputs, a negative
    // output first); rows equal in all of these in the order the card was filled.
    std::sort(redovi.begin(), redovi.end(), [](const Red& a, const Red& b) {
        if (a.mag != b.mag) return a.mag < b.mag;
        if (a.datum != b.datum) return a.datum < b.datum;
        if (a.vre != b.vre) return a.vre < b.vre;
        if (a.izlaz != b.izlaz) return a.izlaz < b.izlaz;
        return ranije(a, b);
    });
    const int n = int(redovi.size());
    QHash<qint64, int> grupaDokumenta;    // a transfer's rows, by document
    QList<QList<int>> grupe;
    QList<int> grupa(n, -1);              // per row: its transfer's group
    QList<int> prijem(n, -1);             // per transfer row: the group's first input row as filled
    int prenosa = 0;
    for (int i = 0; i < n; ++i) {
        const Red& r = redovi[i];
        if (!r.prenos) continue;
        auto it = grupaDokumenta.find(r.dok);
        if (it == grupaDokumenta.end()) {
            it = grupaDokumenta.insert(r.dok, int(grupe.size()));
            grupe.append(QList<int>());
        }
        grupa[i] = *it;
        grupe[*it] << i;
        if (r.izlaz != 0 || r.ulaz == 0) ++prenosa;
    }
    for (const QList<int>& g : grupe) {
        int prvi = -1;
        for (int k : g)
            if (redovi[k].ulaz != 0 && (prvi < 0 || ranije(redovi[k], redovi[prvi]))) prvi = k;
        for (int k : g) prijem[k] = prvi;
    }
    const int granica = najvisePonavljanja >= 0 ? najvisePonavljanja : 100 + 4 * prenosa;

    // The walk. A correction of a transfer's receiving rows that lie in a warehouse already
    // walked stops the pass and walks again at once from there; the rows before the first
    // corrected one walk as they did, so the walk takes up the running stock and average it
    // had after them (kept per row) instead of walking them again. A correction of rows not
    // yet walked needs no restart: the pass reaches them with their new price. At the bound
    // corrections are still made but the walk goes on without restarting.
    QHash<qint64, double> cenaPrijema;    // per corrected transfer: u_ncena of its receiving lines
    QHash<qint64, double> vrednostPrijema; // per transfer checked: the source's rounded average
    QHash<qint64, double> prosekMagacina;
    QList<double> stanjePosle(n), prosekPosle(n);
    qint64 tekuci = redovi[0].mag;
    double stanje = 0, prosek = 0;
    for (int i = 0; i < n;) {
        Red& r = redovi[i];
        if (r.mag == tekuci) {
            stanje += r.ulaz - r.izlaz;
        } else {
            prosekMagacina.insert(tekuci, prosek);
            tekuci = r.mag;
            prosek = 0;
            stanje = r.ulaz - r.izlaz;
        }
        if (r.ulaz > 0) {
            // An input over no stock or a negative one starts the average at its own
            // price; otherwise the old average weighted by the stock before the input.
            const double pre = stanje - r.ulaz + r.izlaz;
            const double novi = pre <= 0 ? r.nc : (prosek * pre + r.ulaz * r.nc) / stanje;
            if (std::isfinite(novi)) prosek = novi;
        } else if (r.ulaz == 0) {
            r.nc = prosek;
            const int j = prijem[i];
            // The receiving side lies in another warehouse; a transfer within one
            // warehouse is left as it is.
            if (j >= 0 && redovi[j].mag != r.mag) {
                vrednostPrijema.insert(r.dok, zaokruzi(prosek));
                if (zaokruzi(redovi[j].nc) != zaokruzi(prosek)) {
                    cenaPrijema.insert(r.dok, zaokruzi(prosek));
                    ++rez.ispravki;
                    int prvi = n;
                    for (int k : grupe[grupa[i]]) {
                        if (redovi[k].mag == r.mag) continue;
                        redovi[k].nc = prosek;
                        prvi = std::min(prvi, k);
                    }
                    if (prvi < i) {
                        if (rez.ponavljanja >= granica) {
                            rez.granica = true;
                        } else {
                            ++rez.ponavljanja;
                            const bool isti = prvi > 0 && redovi[prvi - 1].mag == redovi[prvi].mag;
                            stanje = isti ? stanjePosle[prvi - 1] : 0;
                            prosek = isti ? prosekPosle[prvi - 1] : 0;
                            tekuci = redovi[prvi].mag;
                            i = prvi;
                            continue;
                        }
                    }
                }
            }
        }
        stanjePosle[i] = stanje;
        prosekPosle[i] = prosek;
        ++i;
    }
    prosekMagacina.insert(tekuci, prosek);
    rez.prosek = prosek;

    // Issue lines (each document's takes its last issue row's price, in walk order) and
    // transfer receipts whose price changes. A stored Null counts as a change.
    QHash<qint64, double> cenaIzlaza;
    for (const Red& r : redovi)
        if (r.ulaz == 0) cenaIzlaza.insert(r.dok, zaokruzi(r.nc));
    QHash<qint64, bool> izlazMenja, ulazMenja, ulazNule;
    for (const Red& r : redovi) {
        if (r.izUlaza) {
            // A corrected transfer's receiving lines take the corrected price; where the
            // walk gives 0, a line stored without a price gets 0 too.
            auto it = cenaPrijema.constFind(r.dok);
            if (it != cenaPrijema.constEnd()) {
                if (r.izvornaNull || r.izvorna != *it) ulazMenja.insert(r.dok, true);
            } else if (r.izvornaNull) {
                auto v = vrednostPrijema.constFind(r.dok);
                if (v != vrednostPrijema.constEnd() && *v == 0) ulazNule.insert(r.dok, true);
            }
        } else {
            auto it = cenaIzlaza.constFind(r.dok);
            if (it != cenaIzlaza.constEnd() && (r.izvornaNull || r.izvorna != *it)) izlazMenja.insert(r.dok, true);
        }
    }
    QList<QVariantList> izlazi, ulazi;
    for (auto it = izlazMenja.constBegin(); it != izlazMenja.constEnd(); ++it)
        izlazi << QVariantList{cenaIzlaza.value(it.key()), it.key()};
    for (auto it = ulazMenja.constBegin(); it != ulazMenja.constEnd(); ++it)
        ulazi << QVariantList{cenaPrijema.value(it.key()), it.key()};
    QList<QVariantList> nule;
    for (auto it = ulazNule.constBegin(); it != ulazNule.constEnd(); ++it) nule << QVariantList{it.key()};
    // By the document's lines ("+" keeps the engine off the article's index, which would
    // visit every line of a busy article for each document).
    Sql::uSerijama(QStringLiteral("UPDATE izlaz SET i_ncena = ? WHERE i_dok = ? AND +i_art = ?"), 2, izlazi, {art});
    Sql::uSerijama(QStringLiteral("UPDATE ulaz SET u_ncena = ? WHERE u_dok = ? AND +u_art = ?"), 2, ulazi, {art});
    Sql::uSerijama(QStringLiteral("UPDATE ulaz SET u_ncena = 0 WHERE u_dok = ? AND +u_art = ? AND u_ncena IS NULL"), 1, nule,
                   {art});

    // Each warehouse's purchase price list; a warehouse without its row or its list column
    // has none to write.
    const QStringList kolone = Baza::kolone(QStringLiteral("cene"));
    for (auto it = prosekMagacina.constBegin(); it != prosekMagacina.constEnd(); ++it) {
        const QVariant nab = Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {it.key()});
        if (nab.isNull()) continue;
        const QString kol = QStringLiteral("c_") + QString::number(nab.toLongLong());
        if (!kolone.contains(kol, Qt::CaseInsensitive)) continue;
        Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + Sql::ime(kol) + QStringLiteral(" = ? WHERE c_art = ?"),
                    {zaokruzi(*it), art});
    }

    // The card, for the viewer.
    QList<QVariantList> kartica;
    kartica.reserve(n);
    for (const Red& r : redovi)
        kartica << QVariantList{r.datum.isEmpty() ? QVariant() : QVariant(r.datum), r.opis, konacno(r.ulaz), konacno(r.izlaz),
                                konacno(r.nc), konacno(r.pc), konacno(r.nv), konacno(r.pv), r.par, r.dok,
                                r.vre.isEmpty() ? QVariant() : QVariant(r.vre), r.mag};
    Sql::uSerijama(QStringLiteral("INSERT INTO ") + tmp +
                       QStringLiteral(" (t_datum, t_opis, t_ulaz, t_izlaz, T_nc, t_pc, t_nv, t_pv, t_par, t_dok, t_vre, "
                                      "t_art) VALUES %1"),
                   12, kartica);
    t.potvrdi();
    return rez;
}

}  // namespace Zalihe

namespace Funkcije {

double KarticaArtikla(qint64 art, qint64 mag) {
    Q_UNUSED(mag);
    Zalihe::ProsekRezultat rez;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("KarticaArtikla"), OblikGreske::KratkiBezBroja);
    if (!p.upis([&] { rez = Zalihe::prosecneCene(art); })) return 0;
    if (rez.granica) Dijalozi::tekuci().poruka(Zalihe::porukaGranice(art, rez.ponavljanja));
    return rez.prosek;
}

}  // namespace Funkcije
