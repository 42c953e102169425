/*
 * Appends randomly coded and named accounts to the chart under consecutive ids, starting right
 * after the highest one present. The rows are built in memory and written in one call, and the id
 * range is handed back for callers to pick from.
 */
#include "FirmaKonta.h"

#include "data/Baza.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <random>

namespace Firma {

PodaciKonta napraviKonta(quint32 seme, int konta) {
    PodaciKonta f;
    std::mt19937 rng(seme);
    auto broj = [&](int od, int doN) { return std::uniform_int_distribution<int>(od, doN)(rng); };
    // The draw below uses the fixed range 0 to 11, so it must change along with the number of
    // names.
    static const char* const reci[] = {"Kupci", "Dobavljači", "Žiro račun", "Šabački kupci", "Đubrivo", "Čekovi",
                                       "Ćelije", "Zalihe 'robe'", "Porez 20%", "Troškovi_razni", "Prihodi", "Rashodi"};
    Transakcija t;
    const qint64 prvi = Sql::vrednost(QStringLiteral("SELECT ifnull(max(k_id), 0) FROM kontniplan")).toLongLong() + 1;
    QList<QVariantList> redovi;
    for (int i = 0; i < konta; ++i) {
        // Class, group and account, analytic digits on most.
        QString kod = QString::number(i % 10) + QString::number(broj(0, 9)) + QString::number(broj(0, 9));
        // The count is drawn once, before the loop, so a code has three to six digits. Nothing
        // stops two accounts from getting the same code.
        for (int d = broj(0, 3); d > 0; --d) kod += QString::number(broj(0, 9));
        redovi << QVariantList{prvi + i, kod,
                               QString::fromUtf8(reci[broj(0, 11)]) + QStringLiteral(" %1").arg(broj(1, 999))};
    }
    Sql::uSerijama(QStringLiteral("INSERT INTO kontniplan (k_id, k_konto, k_opis) VALUES %1"), 3, redovi);
    t.potvrdi();
    // Counts the whole chart, so it exceeds the range prvi to poslednji when accounts existed
    // before.
    f.konta = Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan")).toLongLong();
    f.prvi = prvi;
    f.poslednji = prvi + konta - 1;
    return f;
}

}  // namespace Firma
