#include "stock/Trosak.h"

#include "common/Procedura.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"

#include <QSqlQuery>
#include <algorithm>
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
    // Many lines to a statement, each written only where its share changes: every write of
    // a line's costs is a change of its article (a row in the log of changed lines), which a
    // statement per line pays for line by line.
    constexpr qsizetype kPoNaredbi = 256;
    auto naredba = [](qsizetype redova) {
        QStringList mesta;
        for (qsizetype i = 0; i < redova; ++i) mesta << QStringLiteral("(?%1, ?%2)").arg(2 * i + 1).arg(2 * i + 2);
        return QStringLiteral("UPDATE ulaz SET u_tro = v.column2 FROM (VALUES %1) AS v "
                              "WHERE ulaz.rowid = v.column1 AND ulaz.u_tro IS NOT v.column2")
            .arg(mesta.join(QStringLiteral(", ")));
    };
    for (qsizetype od = 0; od < stavke.size(); od += kPoNaredbi) {
        const qsizetype n = std::min(kPoNaredbi, stavke.size() - od);
        Sql::Naredba upis(naredba(n));
        for (qsizetype i = 0; i < n; ++i) {
            const Stavka& s = stavke.at(od + i);
            double tro = 0;
            if (trosak != 0 && ukupno != 0 && s.vrednost != 0 && s.kol != 0) tro = s.vrednost / ukupno * trosak / s.kol;
            if (!std::isfinite(tro)) tro = 0;
            upis.vezi(int(2 * i + 1), s.red);
            upis.vezi(int(2 * i + 2), tro);
        }
        upis.izvrsi();
    }
    t.potvrdi();
}

QList<QPair<qint64, int>> troskoviPrijema(qint64 dokId, Kartica::Unapred* unapred) {
    QList<QPair<qint64, int>> bezRavnoteze;
    Transakcija t;
    const Dokumenti::Registar r = Dokumenti::registarDokumenta(dokId);
    if (!r.postoji || r.tip.trimmed().compare(QLatin1String("U"), Qt::CaseInsensitive) != 0 || !r.kol) return bezRavnoteze;
    // The cards first take what this write changed before (a walk before this one may have
    // priced lines of these articles).
    if (unapred) unapred->proveri();
    rasporediTroskove(dokId);
    QList<qint64> artikli;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT u_art FROM ulaz WHERE u_dok = ? GROUP BY u_art ORDER BY min(rowid)"), {dokId});
    while (Sql::sledeci(q)) artikli << q.value(0).toLongLong();
    q.finish();
    // The spread changed the receipt's lines: the walks read them as they are now.
    if (unapred) unapred->postaviDokumente(QList<qint64>(unapred->dokumenti()) << dokId);
    bezRavnoteze = doGranice(artikli, prosecneCeneSkupa(artikli, -1, {}, unapred, false));
    t.potvrdi();
    return bezRavnoteze;
}

}  // namespace Zalihe

namespace Funkcije {

bool ZavisniTrosak(qint64 dokId) {
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("ZavisniTrosak"));
    return p.upis([&] { Zalihe::rasporediTroskove(dokId); });
}

}  // namespace Funkcije
