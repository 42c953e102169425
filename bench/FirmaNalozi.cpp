/*
 * Generates a ledger inside the database with recursive counters instead of row-by-row inserts.
 * The chart is filled first, then the order heads, then their lines, which refer to both. One
 * order is finally rebuilt to a fixed size. No random numbers are involved: all spreading is done
 * by remainders of the counter.
 */
#include "FirmaNalozi.h"

#include "data/Baza.h"

#include <algorithm>

namespace Firma {

PodaciNaloga napraviNaloge(int stavki) {
    PodaciNaloga r;
    Transakcija t;
    r.registar = Sql::vrednost(QStringLiteral("SELECT min(r_id) FROM registratori WHERE r_tip = 'G'")).toLongLong();
    // Yields the opening of a WITH clause, to which the caller appends its statement or, after a
    // comma, further tables. At least one row comes out, whatever n is.
    const auto niz = [](int n) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
    };
    // A short chart gets all 5000 accounts on top of those it has, so 100 become 5100.
    if (Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan")).toLongLong() < 5000)
        Sql::izvrsi(niz(5000) + QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) SELECT printf('%05d', i), "
                                               "'Konto ' || i FROM n"));
    const int naloga = std::max(1, stavki / 50);
    // The insert below leaves d_id to the database, and the lines rely on the orders getting
    // consecutive ids from this one on.
    const qint64 prvi = Sql::vrednost(QStringLiteral("SELECT ifnull(max(d_id), 0) + 1 FROM dokumenti")).toLongLong();
    Sql::izvrsi(niz(naloga) + QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_broj2, d_dat, d_dat2, d_datpdv, d_nap) "
                                             "SELECT ?, i, i, date('2024-01-01', '+' || (i % 365) || ' days'), "
                                             "date('2024-01-01', '+' || (i % 365) || ' days'), "
                                             "date('2024-01-01', '+' || (i % 365) || ' days'), 'Nalog ' || i FROM n"),
                {r.registar});
    // Ids as the chart, the partners and the currencies hold them, picked by their rank.
    Sql::izvrsi(niz(stavki) + QStringLiteral(
                    ", k AS (SELECT k_id, row_number() OVER (ORDER BY k_id) - 1 AS r FROM kontniplan), "
                    "p AS (SELECT p_id, row_number() OVER (ORDER BY p_id) - 1 AS r FROM partneri) "
                    "INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, s_potrazuje, s_valuta, s_kurs, "
                    "s_devduguje, s_devpotrazuje, s_nap) "
                    "SELECT ? + (i % ?), (SELECT k_id FROM k WHERE r = (i * 7919) % (SELECT count(*) FROM k)), "
                    "iif(i % 3 = 0, 0, ifnull((SELECT p_id FROM p WHERE r = (i * 104729) % (SELECT count(*) FROM p)), 0)), "
                    "'Knjiženje ' || i, iif(i % 2 = 0, (i % 9973) * 1.25, 0), iif(i % 2 = 1, (i % 9973) * 1.25, 0), "
                    "iif(i % 10 = 0, 1, 0), iif(i % 10 = 0, 117.25, 0), 0, 0, '' FROM n"),
                {prvi, naloga});
    // The order with 500 lines: the first, emptied and filled again.
    r.veliki = prvi;
    // Removes the lines the spreading gave this order, so that it ends with exactly 500.
    Sql::izvrsi(QStringLiteral("DELETE FROM stavkenaloga WHERE s_nalog = ?"), {r.veliki});
    // Accounts are the lowest id plus 0 to 49, which counts on those ids being without gaps.
    Sql::izvrsi(niz(500) + QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, "
                                          "s_potrazuje, s_valuta, s_kurs, s_devduguje, s_devpotrazuje, s_nap) "
                                          "SELECT ?, (SELECT min(k_id) FROM kontniplan) + i % 50, 0, 'Stavka ' || i, i, 0, "
                                          "0, 0, 0, 0, '' FROM n"),
                {r.veliki});
    t.potvrdi();
    r.naloga = naloga;
    r.stavki = Sql::vrednost(QStringLiteral("SELECT count(*) FROM stavkenaloga")).toLongLong();
    return r;
}

}  // namespace Firma
