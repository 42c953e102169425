#include "stock/Kartica.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "stock/Zalihe.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace Zalihe {

namespace {

struct Red {
    QByteArray datum, opis, vre;  // as stored
    double ulaz = 0, izlaz = 0;
    double nc = 0, pc = 0, nv = 0, pv = 0;
    double izvorna = 0;           // the line's stored price (u_ncena or i_ncena)
    bool izvornaNull = false;     // ... stored as Null
    qint64 par = 0;
    bool parNull = true;
    qint64 dok = 0, mag = 0;
    qint64 linija = 0;            // the line's row id
    bool prenos = false;          // a transfer's line (register family P)
    bool izUlaza = false;         // an ulaz line (else izlaz)
};

// The order in which the card's rows were filled (receipt lines first, each table by row
// id): the order of rows equal in every key of the walk.
bool ranije(const Red& a, const Red& b) {
    if (a.izUlaza != b.izUlaza) return a.izUlaza;
    return a.linija < b.linija;
}

// What the card keeps of a value: an infinite or undefined one (from a line stored with an
// infinite price) is kept as 0.
double konacno(double x) { return std::isfinite(x) ? x : 0.0; }

QList<Red> procitajKarticu(qint64 art) {
    const QString glava = QStringLiteral(
        "ifnull(r_pref, '') || ifnull(d_broj, ''), p_id, d_id, d_vre, upper(trim(ifnull(r_tip, ''))) = 'P' FROM %1 "
        "JOIN dokumenti ON d_id = %2 JOIN registratori ON r_id = d_reg LEFT JOIN partneri ON p_id = d_par "
        "WHERE %3 = ?1 AND r_kol <> 0");
    Sql::Naredba q(QStringLiteral("SELECT 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, ulaz.rowid, ") +
                   glava.arg(QStringLiteral("ulaz"), QStringLiteral("u_dok"), QStringLiteral("u_art")) +
                   QStringLiteral(" UNION ALL SELECT 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, izlaz.rowid, ") +
                   glava.arg(QStringLiteral("izlaz"), QStringLiteral("i_dok"), QStringLiteral("i_art")));
    q.vezi(1, art);
    QList<Red> redovi;
    while (q.red()) {
        Red r;
        r.izUlaza = q.broj(0) != 0;
        r.datum = q.tekst(1);
        // Null quantities and prices count as 0.
        const double kol = q.realan(2);
        const double cena = q.realan(3);
        const double rab = q.realan(4);
        const double pcena = q.realan(6);
        r.izvorna = cena;
        r.izvornaNull = q.jeNull(3);
        r.mag = q.broj(7);
        r.linija = q.broj(8);
        r.opis = q.tekst(9);
        r.parNull = q.jeNull(10);
        r.par = q.broj(10);
        r.dok = q.broj(11);
        r.vre = q.tekst(12);
        r.prenos = q.broj(13) != 0;
        if (r.izUlaza) {
            // The purchase price of a receipt line keeps its round trip through a
            // 15-digit text, as the stored cards were computed.
            r.ulaz = kol;
            r.nc = JetCompat::valStr(cena - cena * rab / 100 + q.realan(5));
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
        redovi << std::move(r);
    }
    return redovi;
}

// What the walk works with, per card row in walk order.
struct Korak {
    double ulaz = 0, izlaz = 0, nc = 0;
    qint64 mag = 0;
    int prijem = -1;         // an issue row of a transfer: its first receiving row in another warehouse
    int grupa = -1;          // a transfer's row: its transfer among grupe
};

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
    QList<Red> procitano = procitajKarticu(art);
    const int n = int(procitano.size());
    rez.redova = n;
    if (n == 0) {
        t.potvrdi();
        return rez;
    }

    // Warehouse by id, then date, time and quantity out (inputs before outputs, a negative
    // output first); rows equal in all of these in the order the card was filled.
    QList<int> poredak(n);
    std::iota(poredak.begin(), poredak.end(), 0);
    std::sort(poredak.begin(), poredak.end(), [&procitano](int x, int y) {
        const Red& a = procitano[x];
        const Red& b = procitano[y];
        if (a.mag != b.mag) return a.mag < b.mag;
        if (const int d = a.datum.compare(b.datum)) return d < 0;
        if (const int v = a.vre.compare(b.vre)) return v < 0;
        if (a.izlaz != b.izlaz) return a.izlaz < b.izlaz;
        return ranije(a, b);
    });
    QList<Red> redovi;
    redovi.reserve(n);
    for (int i : poredak) redovi << std::move(procitano[i]);
    procitano.clear();

    std::vector<Korak> k(n);
    QHash<qint64, int> grupaDokumenta;  // a transfer's rows, by document
    QList<QList<int>> grupe;
    int prenosa = 0;
    for (int i = 0; i < n; ++i) {
        const Red& r = redovi[i];
        k[i].ulaz = r.ulaz;
        k[i].izlaz = r.izlaz;
        k[i].nc = r.nc;
        k[i].mag = r.mag;
        if (!r.prenos) continue;
        auto it = grupaDokumenta.find(r.dok);
        if (it == grupaDokumenta.end()) {
            it = grupaDokumenta.insert(r.dok, int(grupe.size()));
            grupe.append(QList<int>());
        }
        k[i].grupa = *it;
        grupe[*it] << i;
        if (r.izlaz != 0 || r.ulaz == 0) ++prenosa;
    }
    // The receiving side of a transfer is its first input row as filled; a transfer
    // within one warehouse is left as it is.
    for (const QList<int>& g : grupe) {
        int prvi = -1;
        for (int j : g)
            if (k[j].ulaz != 0 && (prvi < 0 || ranije(redovi[j], redovi[prvi]))) prvi = j;
        if (prvi < 0) continue;
        for (int j : g)
            if (k[j].ulaz == 0 && k[j].mag != k[prvi].mag) k[j].prijem = prvi;
    }
    const int granica = najvisePonavljanja >= 0 ? najvisePonavljanja : 100 + 4 * prenosa;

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
    QHash<qint64, double> cenaPrijema;  // per corrected transfer: u_ncena of its receiving lines
    double stanje = 0, prosek = 0;
    auto pre = [&](int i) {  // the running stock and average before row i, as kept
        const bool isti = i > 0 && k[i - 1].mag == k[i].mag;
        stanje = isti ? stanjePosle[i - 1] : 0;
        prosek = isti ? prosekPosle[i - 1] : 0;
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
            prosek = 0;
            stanje = r.ulaz - r.izlaz;
        }
        if (r.ulaz > 0) {
            // An input over no stock or a negative one starts the average at its own
            // price; otherwise the old average weighted by the stock before the input.
            const double bilo = stanje - r.ulaz + r.izlaz;
            const double novi = bilo <= 0 ? r.nc : (prosek * bilo + r.ulaz * r.nc) / stanje;
            if (std::isfinite(novi)) prosek = novi;
        } else if (r.ulaz == 0) {
            r.nc = prosek;
            if (r.prijem >= 0 && zaokruzi(k[r.prijem].nc) != zaokruzi(prosek)) {
                cenaPrijema.insert(redovi[i].dok, zaokruzi(prosek));
                ++rez.ispravki;
                int prvi = n;
                for (int j : grupe[r.grupa]) {
                    if (j == i) continue;
                    if (k[j].mag != r.mag) {
                        k[j].nc = prosek;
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
    for (int i = 0; i < n; ++i) redovi[i].nc = k[i].nc;

    // Issue lines (each document's takes its last issue row's price, in walk order) and
    // transfer receipts whose price changes. A stored Null counts as a change; where the
    // walk gives a transfer's receiving side 0, a line stored without a price gets 0 too.
    QHash<qint64, double> cenaIzlaza, vrednostPrijema;
    for (int i = 0; i < n; ++i) {
        if (k[i].ulaz != 0) continue;
        cenaIzlaza.insert(redovi[i].dok, zaokruzi(k[i].nc));
        if (k[i].prijem >= 0) vrednostPrijema.insert(redovi[i].dok, zaokruzi(k[i].nc));
    }
    QHash<qint64, double> izlazi, ulazi, nule;  // per document to write: the price
    for (const Red& r : redovi) {
        if (r.izUlaza) {
            auto it = cenaPrijema.constFind(r.dok);
            if (it != cenaPrijema.constEnd()) {
                if (r.izvornaNull || r.izvorna != *it) ulazi.insert(r.dok, *it);
            } else if (r.izvornaNull) {
                auto v = vrednostPrijema.constFind(r.dok);
                if (v != vrednostPrijema.constEnd() && *v == 0) nule.insert(r.dok, 0.0);
            }
        } else {
            auto it = cenaIzlaza.constFind(r.dok);
            if (it != cenaIzlaza.constEnd() && (r.izvornaNull || r.izvorna != *it)) izlazi.insert(r.dok, *it);
        }
    }
    // By the document's lines, in the order of the documents ("+" keeps the engine off the
    // article's index, which would visit every line of a busy article for each document).
    auto upisi = [art](const QString& sql, const QHash<qint64, double>& cene) {
        QList<qint64> dokumenti = cene.keys();
        std::sort(dokumenti.begin(), dokumenti.end());
        Sql::Naredba u(sql);
        u.vezi(3, art);
        for (qint64 d : dokumenti) {
            u.vezi(1, cene.value(d));
            u.vezi(2, d);
            u.izvrsi();
        }
    };
    upisi(QStringLiteral("UPDATE izlaz SET i_ncena = ?1 WHERE i_dok = ?2 AND +i_art = ?3"), izlazi);
    upisi(QStringLiteral("UPDATE ulaz SET u_ncena = ?1 WHERE u_dok = ?2 AND +u_art = ?3"), ulazi);
    upisi(QStringLiteral("UPDATE ulaz SET u_ncena = ?1 WHERE u_dok = ?2 AND +u_art = ?3 AND u_ncena IS NULL"), nule);

    // Each warehouse's purchase price list, its final average; a warehouse without its row
    // or its list column has none to write.
    const QStringList kolone = Baza::kolone(QStringLiteral("cene"));
    for (int i = 0; i < n; ++i) {
        if (i + 1 < n && k[i + 1].mag == k[i].mag) continue;
        const QVariant nab = Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {k[i].mag});
        if (nab.isNull()) continue;
        const QString kol = QStringLiteral("c_") + QString::number(nab.toLongLong());
        if (!kolone.contains(kol, Qt::CaseInsensitive)) continue;
        Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + Sql::ime(kol) + QStringLiteral(" = ? WHERE c_art = ?"),
                    {zaokruzi(prosekPosle[i]), art});
    }

    // The card, for the viewer.
    Sql::Naredba upis(QStringLiteral("INSERT INTO ") + tmp +
                      QStringLiteral(" (t_datum, t_opis, t_ulaz, t_izlaz, T_nc, t_pc, t_nv, t_pv, t_par, t_dok, t_vre, "
                                     "t_art) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
    const QByteArray prazno("");
    for (const Red& r : redovi) {
        upis.vezi(1, r.datum.isEmpty() ? QByteArray() : r.datum);
        upis.vezi(2, r.opis.isNull() ? prazno : r.opis);
        upis.vezi(3, konacno(r.ulaz));
        upis.vezi(4, konacno(r.izlaz));
        upis.vezi(5, konacno(r.nc));
        upis.vezi(6, konacno(r.pc));
        upis.vezi(7, konacno(r.nv));
        upis.vezi(8, konacno(r.pv));
        if (r.parNull) upis.veziNull(9);
        else upis.vezi(9, r.par);
        upis.vezi(10, r.dok);
        upis.vezi(11, r.vre.isEmpty() ? QByteArray() : r.vre);
        upis.vezi(12, r.mag);
        upis.izvrsi();
    }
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
