/*
 * Builds a three-level tree of partner types, gives partners a type from its lowest level and
 * writes card entries for them. Type ids are assigned in memory, so children can name their parent
 * before anything is stored. Partners come next, drawing from the collected leaf ids, and the
 * cards last, since they refer to partner ids 1 to partnera. All draws share one generator, so
 * their order determines the data.
 */
#include "FirmaPartneri.h"

#include "data/Baza.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <random>

namespace Firma {

// Ids 1 to vecPostoji are taken as existing and are only updated; an id missing there is not
// created. The ids above it must be free, because new partners are inserted with explicit ids.
PodaciPartnera napraviPartnere(qint64 vecPostoji, quint32 seme, int partnera) {
    PodaciPartnera f;
    std::mt19937 rng(seme);
    auto broj = [&](int od, int doN) { return std::uniform_int_distribution<int>(od, doN)(rng); };
    Transakcija t;
    // Five top-level types, six below each, six below each of those: 215 types.
    QList<QVariantList> tipovi;
    // Ids of the 180 lowest-level types, the ones partners may get.
    QList<qint64> listovi;
    const qint64 prvi = Sql::vrednost(QStringLiteral("SELECT ifnull(max(t_id), 0) FROM tippar")).toLongLong() + 1;
    // Ids run depth first: the first top type is prvi, its first subtype prvi + 1, the leaves
    // below that prvi + 2 to prvi + 7, and the next subtype prvi + 8.
    qint64 id = prvi;
    for (int a = 0; a < 5; ++a) {
        const qint64 vrh = id++;
        tipovi << QVariantList{vrh, QStringLiteral("T%1").arg(a), QStringLiteral("Tip %1").arg(a), 0};
        for (int b = 0; b < 6; ++b) {
            const qint64 sred = id++;
            tipovi << QVariantList{sred, QStringLiteral("T%1%2").arg(a).arg(b), QStringLiteral("Podtip %1.%2").arg(a).arg(b), vrh};
            for (int c = 0; c < 6; ++c) {
                // Must come before the id++ in the next statement, or the list would hold the
                // following id.
                listovi << id;
                tipovi << QVariantList{id++, QStringLiteral("T%1%2%3").arg(a).arg(b).arg(c),
                                       QStringLiteral("Grupa %1.%2.%3").arg(a).arg(b).arg(c), sred};
            }
        }
    }
    Sql::uSerijama(QStringLiteral("INSERT INTO tippar (t_id, t_sif, t_naziv, t_nad) VALUES %1"), 4, tipovi);
    f.tipova = int(tipovi.size());
    // The first top-level type, with 6 types below it and 36 below those.
    f.tipSaPodtipovima = prvi;

    // The partners: those there already get a leaf type; the rest are new.
    static const char* const gradovi[] = {"Beograd", "Novi Sad", "Niš", "Čačak", "Šabac", "Žabalj", "Kragujevac", "Subotica"};
    QList<QVariantList> novi;
    for (qint64 p = 1; p <= partnera; ++p) {
        // Drawn before the branch, so old and new partners alike use up one number here.
        const qint64 tip = listovi.at(broj(0, int(listovi.size()) - 1));
        if (p <= vecPostoji) {
            Sql::izvrsi(QStringLiteral("UPDATE partneri SET p_tip = ? WHERE p_id = ?"), {tip, p});
            continue;
        }
        // The p_pib value is nine digits and differs for each partner: partner 7 gets 100000007.
        novi << QVariantList{p, QStringLiteral("Partner %1 d.o.o.").arg(p), QStringLiteral("Ulica %1").arg(broj(1, 300)),
                             QString::fromUtf8(gradovi[broj(0, 7)]), QStringLiteral("0%1").arg(broj(100000, 999999)),
                             QString::number(100000000 + p), double(broj(0, 10)), broj(0, 60), tip};
    }
    Sql::uSerijama(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa, p_grad, p_telefon, p_pib, p_rab, p_odl, "
                                  "p_tip) VALUES %1"),
                   9, novi);
    f.partnera = Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toLongLong();

    // Card entries: an opening balance for each partner, then payments and bank items over
    // two years; one in ten in euro at a rate, one in fifty with the rate 0 or none.
    QList<QVariantList> kartice;
    const QDate pocetak(2023, 1, 1);
    for (qint64 p = 1; p <= partnera; ++p) {
        // One to eleven entries, so no partner is left with an empty card.
        const int stavki = 1 + broj(0, 10);
        for (int s = 0; s < stavki; ++s) {
            // Entry 0 is the opening balance on the first day; the others fall on days 0 to 729,
            // the last being 2024-12-30.
            const QString dat = pocetak.addDays(s == 0 ? 0 : broj(0, 729)).toString(Qt::ISODate);
            const QString val = QDate::fromString(dat, Qt::ISODate).addDays(broj(0, 60)).toString(Qt::ISODate);
            const int k = broj(1, 100);
            // Of 100 values, 1 and 2 leave the rate NULL, 3 and 4 make it 0, 5 to 14 give 117.2
            // and the remaining 86 give 1.
            const QVariant kurs = k <= 2 ? QVariant() : k <= 4 ? QVariant(0.0) : k <= 14 ? QVariant(117.2) : QVariant(1.0);
            const double iznos = double(broj(100, 500000));
            // The opening balance is always a debit and draws no number; later entries fall on
            // either side with equal chance.
            const bool duguje = s == 0 || broj(0, 1) == 0;
            kartice << QVariantList{p, dat, val, QStringLiteral("%1:00:00").arg(broj(7, 19), 2, 10, QLatin1Char('0')), kurs,
                                    s == 0 ? QStringLiteral("Početno stanje") : QStringLiteral("Uplata %1").arg(s),
                                    duguje ? iznos : 0.0, duguje ? 0.0 : iznos};
        }
    }
    Sql::uSerijama(QStringLiteral("INSERT INTO kartice (k_par, k_dat, k_val, k_vre, k_kurs, k_opis, k_duguje, k_potrazuje) "
                                  "VALUES %1"),
                   8, kartice);
    f.stavkiKartica = Sql::vrednost(QStringLiteral("SELECT count(*) FROM kartice")).toLongLong();
    // A partner from the middle of the range; qMax covers partnera = 1, where the division gives
    // 0, which is no partner's id.
    f.partner = qMax<qint64>(1, partnera / 2);
    t.potvrdi();
    return f;
}

}  // namespace Firma
