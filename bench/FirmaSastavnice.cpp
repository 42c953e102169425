/*
 * Fills the bill of materials tables with generated rows: each bill gets a header with a random
 * product and quantity, then its material and cost lines, which carry the id the header insert
 * returned.
 */
#include "FirmaSastavnice.h"

#include "data/Baza.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QString>

namespace Firma {

void napraviSastavnice(const Sastavnice& s) {
    const qint64 artikala = Sql::vrednost(QStringLiteral("SELECT ifnull(max(a_id), 0) FROM artikli")).toLongLong();
    // Too few articles for a bill of different materials: nothing is written and no transaction is
    // opened.
    if (artikala < s.materijala + 1) return;
    QRandomGenerator g(s.seme);
    Transakcija t;
    Sql::Pripremljen zaglavlje(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES (?, ?, ?, ?)"));
    Sql::Pripremljen materijal(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, ?)"));
    Sql::Pripremljen trosak(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < s.sastavnica; ++i) {
        const qint64 proizvod = 1 + qint64(g.bounded(quint32(artikala)));
        const qint64 id = zaglavlje.ubaci({QStringLiteral("S%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                                           QStringLiteral("Sastavnica proizvoda %1").arg(proizvod), double(1 + g.bounded(10)),
                                           proizvod});
        // Distinct materials: a start and a stride over the articles.
        const qint64 pocetak = 1 + qint64(g.bounded(quint32(artikala)));
        // The stride stays small enough that the last material never wraps round to the first:
        // 20,000 articles and 30 materials give a stride of 1 to 665, and 29 * 665 = 19,285 is
        // below 20,000.
        const qint64 korak = 1 + qint64(g.bounded(quint32(std::max<qint64>(1, artikala / s.materijala - 1))));
        for (int k = 0; k < s.materijala; ++k)
            materijal.ubaci({id, 1 + (pocetak + k * korak) % artikala, 0.25 * (1 + g.bounded(40))});
        for (int k = 0; k < s.troskova; ++k)
            trosak.ubaci({id, k == 0 ? QStringLiteral("Rad") : QStringLiteral("Energija"), double(1 + g.bounded(8)),
                          double(100 + g.bounded(2000))});
    }
    t.potvrdi();
}

}  // namespace Firma
