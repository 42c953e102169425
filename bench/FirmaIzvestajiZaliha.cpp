/*
 * Turns one warehouse into kind 2 and writes supplier orders with five lines each for articles
 * that have traffic. Order headers go in one by one, since their lines need the returned id; the
 * lines are collected and written together at the end. Numbers come straight from mt19937 by
 * modulo, so a seed gives the same data with any standard library.
 */
#include "FirmaIzvestajiZaliha.h"

#include "data/Baza.h"

#include <QDate>
#include <random>

namespace Firma {

PodaciIzvestajaZaliha napraviIzvestajeZaliha(const Podaci& f, quint32 seme, int narudzbina) {
    PodaciIzvestajaZaliha r;
    std::mt19937 g(seme);
    Transakcija t;
    // With fewer than three warehouses this falls back to the first.
    r.maloprodaja = f.magacini.value(2, f.magacini.value(0));
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip = 2 WHERE m_id = ?"), {r.maloprodaja});
    const qint64 reg = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob) "
                                                 "VALUES ('NU', 'Narudžbine dobavljačima', 0, 'U', 0, 0, 1)"));
    // Orders of the articles that have lines (in a large catalogue, the others have none).
    const qint64 artikala = f.poslednjiPrometni - f.prvi + 1;
    QList<QVariantList> stavke;
    for (int i = 0; i < narudzbina; ++i) {
        const QString dat = QDate(2023, 1, 1).addDays(int(g() % 365)).toString(Qt::ISODate);
        const qint64 d = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, "
                                                   "d_par, d_kurs, d_real) VALUES (?, ?, ?, ?, ?, '09:00:00', ?, 1, 1, 0)"),
                                    {reg, QString::number(i + 1), dat, dat, dat, f.magacini.value(0)});
        // The article span includes both ends and is the divisor here, so poslednjiPrometni must
        // not lie below prvi. An order may draw the same article twice.
        for (int k = 0; k < 5; ++k)
            stavke.append({d, f.prvi + qint64(g() % quint32(artikala)), f.magacini.value(0), dat, double(1 + g() % 50),
                           100.0, 150.0});
    }
    // The 7 must match both the column list and the values appended per line.
    Sql::uSerijama(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_pcena) VALUES %1"), 7, stavke);
    t.potvrdi();
    r.narudzbina = narudzbina;
    r.stavkiNarudzbina = stavke.size();
    return r;
}

}  // namespace Firma
