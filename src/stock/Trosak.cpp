#include "stock/Trosak.h"

#include "common/Procedura.h"
#include "data/Baza.h"

#include <QSqlQuery>
#include <cmath>

namespace Zalihe {

void rasporediTroskove(qint64 dokId) {
    if (dokId == 0) return;
    Transakcija t;
    const double trosak =
        Sql::vrednost(QStringLiteral("SELECT total(ifnull(u_kol, 0) * ifnull(u_cena, 0)) FROM usluge "
                                     "JOIN dokumenti ON d_id = u_dok WHERE d_nad = ? AND d_id <> ?"),
                      {dokId, dokId})
            .toDouble();
    struct Stavka {
        qint64 red;
        double kol, vrednost;
    };
    QList<Stavka> stavke;
    double ukupno = 0;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT rowid, ifnull(u_kol, 0), ifnull(u_ncena, 0), ifnull(u_rab, 0) "
                                             "FROM ulaz WHERE u_dok = ?"),
                              {dokId});
    while (Sql::sledeci(q)) {
        const double kol = q.value(1).toDouble(), cena = q.value(2).toDouble(), rab = q.value(3).toDouble();
        const double vrednost = kol * (cena - cena * rab / 100);
        stavke << Stavka{q.value(0).toLongLong(), kol, vrednost};
        ukupno += vrednost;
    }
    q.finish();
    Sql::Naredba upis(QStringLiteral("UPDATE ulaz SET u_tro = ? WHERE rowid = ?"));
    for (const Stavka& s : stavke) {
        double tro = 0;
        if (trosak != 0 && ukupno != 0 && s.vrednost != 0 && s.kol != 0) tro = s.vrednost / ukupno * trosak / s.kol;
        if (!std::isfinite(tro)) tro = 0;
        upis.vezi(1, tro);
        upis.vezi(2, s.red);
        upis.izvrsi();
    }
    t.potvrdi();
}

}  // namespace Zalihe

namespace Funkcije {

bool ZavisniTrosak(qint64 dokId) {
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("ZavisniTrosak"));
    return p.upis([&] { Zalihe::rasporediTroskove(dokId); });
}

}  // namespace Funkcije
