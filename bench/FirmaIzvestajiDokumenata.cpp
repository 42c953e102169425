/*
 * Builds a three-level register tree over an existing firm and fills it with service documents,
 * service lines and payments. The tree comes first because the documents need the ids of its two
 * service registers, and the lines are then selected from those documents. The payments hang on
 * documents that must already stand in the 'MP' register. Row values are computed from the counter
 * or the document id, with no random draws.
 */
#include "FirmaIzvestajiDokumenata.h"

#include "data/Baza.h"

namespace Firma {

PodaciDokumenata napraviDokumente(int usluga) {
    PodaciDokumenata f;
    Transakcija t;
    auto registar = [](const char* pref, const char* tip, bool kol, bool kart, bool rob, qint64 nad) {
        return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {QString::fromLatin1(pref), QString::fromLatin1(pref), QString::fromLatin1(tip), kol, kart, rob, nad});
    };
    f.koren = registar("SVI", "U", true, true, true, 0);
    const qint64 promet = registar("PRO", "U", true, true, true, f.koren);
    // Hangs the former top-level registers under PRO; deeper ones keep their parent, and register
    // 1 stays where it is. The root also has r_nad 0, so without its exclusion it would become a
    // child of its own child.
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ? WHERE r_nad = 0 AND r_id NOT IN (1, ?, ?)"),
                {promet, f.koren, promet});
    const qint64 ulazne = registar("USU", "U", true, true, false, promet);
    const qint64 izlazne = registar("USI", "I", true, true, false, promet);
    // Even i goes to the incoming register, odd i to the outgoing one. The counter starts from a
    // fixed row, so even usluga = 0 writes one document.
    Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_vre, d_mag, d_par, d_kurs, d_real) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "SELECT CASE WHEN i % 2 = 0 THEN ? ELSE ? END, 'S' || i, date('2023-01-01', '+' || (i % 365) || ' days'), "
                               "date('2023-01-01', '+' || (i % 365) || ' days'), '10:00:00', 1, 1 + i % 500, 1, 1 FROM n"),
                {usluga, ulazne, izlazne});
    // Two lines per document, one for each rate. Document 7 gets quantity 1 + 7 % 3 = 2 at price
    // 1007, so base 2014 and tax 402.8 at 20% or 201.4 at 10%.
    for (double stopa : {20.0, 10.0})
        Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dok, u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_osnpdv, u_par) "
                                   "SELECT d_id, d_dat, 'Usluga', 1 + d_id % 3, 1000 + d_id % 500, ?, "
                                   "(1 + d_id % 3) * (1000 + d_id % 500) * ? / 100.0, (1 + d_id % 3) * (1000 + d_id % 500), d_par "
                                   "FROM dokumenti WHERE d_reg IN (?, ?)"),
                    {stopa, stopa, ulazne, izlazne});
    const QVariant pos = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'MP'"));
    // Receipt 705 gets 1005 with 5 returned as kind 1 and, being divisible by 3, another 500 as
    // kind 2.
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) "
                               "SELECT d_id, 1, 1000 + d_id % 700, d_id % 50 FROM dokumenti WHERE d_reg = ? "
                               "UNION ALL SELECT d_id, 2, 500, 0 FROM dokumenti WHERE d_reg = ? AND d_id % 3 = 0"),
                {pos, pos});
    t.potvrdi();
    // Both counts cover the whole table, rows from before this call included.
    f.usluga = Sql::vrednost(QStringLiteral("SELECT count(*) FROM usluge")).toLongLong();
    f.placanja = Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokplac")).toLongLong();
    return f;
}

}  // namespace Firma
