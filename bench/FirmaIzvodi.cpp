/*
 * Generates bank statements and the card entries behind them, then tops up one chosen partner's
 * card to the requested size. Statement ids are assigned in memory, so heads and items can be
 * prepared together and written in bulk. Statement totals are summed from the stored cards, which
 * therefore have to be written first, and chaining the balances comes last. Random draws follow a
 * fixed order, so an added or moved draw changes all data after it.
 */
#include "FirmaIzvodi.h"

#include "data/Baza.h"
#include "finance/Izvodi.h"
#include "stock/Dokumenti.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <random>

namespace Firma {

PodaciIzvoda napraviIzvode(quint32 seme, int izvoda, int karticaPartnera) {
    PodaciIzvoda f;
    std::mt19937 rng(seme);
    auto broj = [&](int od, int doN) { return std::uniform_int_distribution<int>(od, doN)(rng); };
    Transakcija t;
    f.registar = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_nad) "
                                           "VALUES ('BI', 'Banka Intesa', 'B', 0)"));
    const qint64 partnera = Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toLongLong();
    const qint64 prviPartner = Sql::vrednost(QStringLiteral("SELECT min(p_id) FROM partneri")).toLongLong();
    // Takes a partner from the middle of the id range. This and the random picks below count on at
    // least one partner and on ids without gaps.
    f.partner = prviPartner + partnera / 2;
    const QDate pocetak(2023, 1, 2);
    qint64 id = Sql::vrednost(QStringLiteral("SELECT ifnull(max(i_id), 0) FROM izvodi")).toLongLong();
    QList<QVariantList> glave, stavke;
    for (int i = 1; i <= izvoda; ++i) {
        ++id;
        // Spreads the statements evenly, so dates never fall as numbers rise: of 2500, number 1 is
        // on day 0 and number 2500 on day 730.
        const QString dat = pocetak.addDays(i * 730 / izvoda).toString(Qt::ISODate);
        const int n = broj(1, 7);
        for (int s = 0; s < n; ++s) {
            // Two of the three outcomes are a payment in, which goes to the credit side; a payment
            // out goes to the debit side.
            const bool uplata = broj(0, 2) > 0;
            const double iznos = broj(100, 500000) / 100.0;
            const qint64 par = s == 0 && i % 2 == 0 ? f.partner : prviPartner + broj(0, int(partnera) - 1);
            stavke << QVariantList{id, par, dat, dat, QStringLiteral("09:%1:00").arg(s, 2, 10, QLatin1Char('0')), 1.0,
                                   uplata ? QStringLiteral("Uplata") : QStringLiteral("Isplata"),
                                   uplata ? 0.0 : iznos, uplata ? iznos : 0.0, QString()};
        }
        glave << QVariantList{id, f.registar, i, dat, 0};
    }
    Sql::uSerijama(QStringLiteral("INSERT INTO izvodi (i_id, i_reg, i_broj, i_dat, i_proc) VALUES %1"), 5, glave);
    // Every second statement has an item of the partner; its other entries are documents'.
    for (qint64 k = izvoda / 2; k < karticaPartnera; ++k) {
        // The loop starts at izvoda / 2 because that many items already belong to the partner:
        // 1250 plus 8750 here makes 10,000, and random picks above may add a few. Statement id 0
        // keeps these entries out of the totals below.
        const QString dat = pocetak.addDays(int(k * 730 / karticaPartnera)).toString(Qt::ISODate);
        stavke << QVariantList{0, f.partner, dat, dat, QStringLiteral("10:00:00"), 1.0, QStringLiteral("IZ%1").arg(k),
                               double(broj(100, 100000)), 0.0, QString()};
    }
    Sql::uSerijama(QStringLiteral("INSERT INTO kartice (k_izvod, k_par, k_dat, k_val, k_vre, k_kurs, k_opis, k_duguje, "
                                  "k_potrazuje, k_nap) VALUES %1"),
                   10, stavke);
    // total() gives 0 rather than NULL for a statement without items.
    Sql::izvrsi(QStringLiteral("UPDATE izvodi SET i_duguje = (SELECT total(k_duguje) FROM kartice WHERE k_izvod = i_id), "
                               "i_potrazuje = (SELECT total(k_potrazuje) FROM kartice WHERE k_izvod = i_id) WHERE i_reg = ?"),
                {f.registar});
    Sql::izvrsi(QStringLiteral("UPDATE izvodi SET i_pre = 100000 WHERE i_reg = ? AND i_broj = 1"), {f.registar});
    Dokumenti::ulancajIzvode(f.registar, 100000);
    t.potvrdi();
    f.izvoda = izvoda;
    f.stavki = stavke.size();
    return f;
}

}  // namespace Firma
