/*
 * Fills up the currency table to the requested number and writes a daily rate for each currency in
 * it, up to the end of 2024. Currency ids are read back after the insert, and a rate's place in
 * the list matches its currency's place among the ids. Each day moves the previous day's rate by a
 * small random step, so days must be generated in order. Rows are flushed in batches to keep
 * memory bounded.
 */
#include "FirmaKursevi.h"

#include "data/Baza.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <random>

namespace Firma {

PodaciKurseva napraviKurseve(quint32 seme, int valuta, int godina) {
    PodaciKurseva f;
    std::mt19937 rng(seme);
    std::uniform_real_distribution<double> pomak(-0.005, 0.005);
    Transakcija t;
    const qint64 postoji = Sql::vrednost(QStringLiteral("SELECT count(*) FROM valute")).toLongLong();
    QList<QVariantList> nove;
    // Starts at the number already present, so nothing is added when the table holds enough; the
    // result may then have more currencies than asked for.
    for (qint64 i = postoji; i < valuta; ++i)
        nove << QVariantList{QStringLiteral("V%1").arg(i), QStringLiteral("Valuta %1").arg(i),
                             QStringLiteral("Zemlja %1").arg(i), QStringLiteral("V%1").arg(i, 2, 10, QLatin1Char('0')),
                             (i % 7 == 0) ? 100.0 : 1.0};
    if (!nove.isEmpty())
        Sql::uSerijama(QStringLiteral("INSERT INTO valute (v_skr, v_naziv, v_zemlja, v_sif, v_kol) VALUES %1"), 5, nove);
    QList<qint64> idovi;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT v_id FROM valute ORDER BY v_id"));
    while (Sql::sledeci(q)) idovi << q.value(0).toLongLong();
    f.valuta = int(idovi.size());
    QList<double> kurs;
    for (int i = 0; i < idovi.size(); ++i) kurs << 1.0 + 10.0 * i;
    // Both ends are included: ten years run from 2015-01-01 to 2024-12-31, which is 3653 days.
    const QDate kraj(2024, 12, 31), pocetak = kraj.addYears(-godina).addDays(1);
    QList<QVariantList> redovi;
    for (QDate d = pocetak; d <= kraj; d = d.addDays(1)) {
        const QString dan = d.toString(Qt::ISODate);
        for (int i = 0; i < idovi.size(); ++i) {
            // The step is a factor from 0.995 to 1.005, so a rate stays positive; 21 moves to
            // between 20.895 and 21.105.
            kurs[i] *= 1.0 + pomak(rng);
            const double s = kurs[i];
            redovi << QVariantList{dan, idovi[i], s * 0.997, s * 1.003, s};
        }
        // Checked after a full day; with 30 currencies a batch goes out every 100 days.
        if (redovi.size() >= 3000) {
            Sql::uSerijama(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_kup, kl_prod, kl_sred) VALUES %1"),
                           5, redovi);
            f.redova += redovi.size();
            redovi.clear();
        }
    }
    // Writes the remainder, in the ten-year case 53 days or 1590 rows.
    if (!redovi.isEmpty()) {
        Sql::uSerijama(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_kup, kl_prod, kl_sred) VALUES %1"), 5,
                       redovi);
        f.redova += redovi.size();
    }
    t.potvrdi();
    return f;
}

}  // namespace Firma
