// The walks keep what they read of the documents for the walks that follow: a document
// changed in any way since (by this connection or another instance, committed or rolled
// back, one row or the whole table) must be read again, so the prices are what a walk that
// reads every document computes.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "stock/Kartica.h"

#include <functional>

namespace {

class KarticaDokumenti : public ZaliheTest {
protected:
    // An article received 10 at 10 (at 10:00), issued 5 (at 11:00) and received 10 at 20
    // (at 12:00), all on one day: the issue takes 10. Received first at 20 it takes 15; with
    // the first receipt gone or not counted, the issue comes first and takes 0.
    struct Karta {
        qint64 a, u1, i, u2;
    };
    Karta karta() {
        const qint64 a = artikal();
        const qint64 u1 = dokument(rUlaz, QStringLiteral("P1"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"));
        ulaz(u1, a, 1, 10.0, 10);
        const qint64 i = dokument(rIzlaz, QStringLiteral("I1"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("11:00:00"));
        izlaz(i, a, 1, 5.0);
        const qint64 u2 = dokument(rUlaz, QStringLiteral("P2"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("12:00:00"));
        ulaz(u2, a, 1, 10.0, 20);
        return {a, u1, i, u2};
    }
    // The walk as a receipt's save runs it, with the recount of warehouse 1.
    static Zalihe::ProsekRezultat setnja(qint64 a) { return Zalihe::prosecneCeneSkupa({a}, -1, {1}).constFirst(); }
};

TEST_F(KarticaDokumenti, AWalkSeesEveryChangeOfADocumentSinceTheWalkBefore) {
    Promenljive::Decimale = 2;
    const QString vreme = QStringLiteral("UPDATE dokumenti SET d_vre = '09:00:00' WHERE d_id = ?");
    const QString registar = QStringLiteral("UPDATE dokumenti SET d_reg = %1 WHERE d_id = ?").arg(rNarudzbina);
    struct Slucaj {
        const char* naziv;
        std::function<void(const Karta&)> promena;
        int redova;
        double cena;  // the price after the walk
    };
    const Slucaj slucajevi[] = {
        {"druga instanca menja vreme", [&](const Karta& k) { uDrugojInstanci(vreme, {k.u2}); }, 3, 15},
        {"druga instanca menja registrator", [&](const Karta& k) { uDrugojInstanci(registar, {k.u1}); }, 2, 0},
        {"druga instanca briše dokument",
         [&](const Karta& k) { uDrugojInstanci(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {k.u1}); }, 2, 0},
        {"vreme", [&](const Karta& k) { Sql::izvrsi(vreme, {k.u2}); }, 3, 15},
        {"registrator", [&](const Karta& k) { Sql::izvrsi(registar, {k.u1}); }, 2, 0},
        {"brisanje", [&](const Karta& k) { Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {k.u1}); }, 2, 0},
        {"novi id dokumenta",
         [&](const Karta& k) { Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_id = d_id + 1000000 WHERE d_id = ?"), {k.u1}); },
         2, 0},
        {"zamena reda",
         [&](const Karta& k) {
             Sql::izvrsi(QStringLiteral("INSERT OR REPLACE INTO dokumenti (d_id, d_reg, d_broj, d_dat, d_vre, d_mag) "
                                        "VALUES (?, ?, 'P1', '2024-03-01', '10:00:00', 1)"),
                         {k.u1, rNarudzbina});
         },
         2, 0},
        // The walk inside the transaction sees the change; after its rollback the old row
        // is back, which no hook reports.
        {"izmena poništena do tačke čuvanja",
         [&](const Karta& k) {
             Transakcija t;
             {
                 Transakcija s;
                 Sql::izvrsi(vreme, {k.u2});
                 EXPECT_EQ(setnja(k.a).redova, 3);
                 EXPECT_EQ(cenaIzlaza(k.i, k.a), 15.0);
                 s.ponisti();
             }
             t.potvrdi();
         },
         3, 10},
        {"izmena poništena",
         [&](const Karta& k) {
             Transakcija t;
             Sql::izvrsi(registar, {k.u1});
             EXPECT_EQ(setnja(k.a).redova, 2);
             t.ponisti();
         },
         3, 10},
        // Last: no document is left for the cases after it.
        {"svi dokumenti obrisani", [&](const Karta&) { Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti")); }, 0, 10},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const Karta k = karta();
        // The second walk reads what the first could not keep yet.
        for (int n = 0; n < 2; ++n) EXPECT_EQ(setnja(k.a).redova, 3);
        EXPECT_EQ(cenaIzlaza(k.i, k.a), 10.0);
        s.promena(k);
        EXPECT_EQ(setnja(k.a).redova, s.redova);
        EXPECT_EQ(cenaIzlaza(k.i, k.a), s.cena);
    }
}

// The path of the user's save: another instance changes a document between two saves of
// receipts of the article, and the second save's walk prices the issue by the change.
TEST_F(KarticaDokumenti, ASaveSeesWhatAnotherInstanceChangedSinceTheSaveBefore) {
    Promenljive::Decimale = 2;
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Dobavljač')"));
    const Karta k = karta();
    auto snimi = [&] {
        Snimanje::Zaglavlje z;
        z.mod = QStringLiteral("new");
        z.registar = rUlaz;
        z.datum = QDate(2024, 3, 10);
        z.magacin = 1;
        z.partner = 1;
        z.tipPdv = 1;
        z.kurs = QStringLiteral("1");
        z.broj = QStringLiteral("N");
        z.vreme = QStringLiteral("09:30:00");
        Snimanje::Linija l;
        l.artikal = k.a;
        l.kolicina = 1;
        l.nabavna = 30;
        l.prodajna = 40;
        return Snimanje::snimi(z, QList<Snimanje::Linija>{l}).id;
    };
    for (int n = 0; n < 2; ++n) ASSERT_NE(snimi(), 0);
    EXPECT_EQ(cenaIzlaza(k.i, k.a), 10.0);
    uDrugojInstanci(QStringLiteral("UPDATE dokumenti SET d_vre = '09:00:00' WHERE d_id = ?"), {k.u2});
    snimi();
    EXPECT_EQ(cenaIzlaza(k.i, k.a), 15.0);
    uDrugojInstanci(QStringLiteral("UPDATE dokumenti SET d_reg = ? WHERE d_id = ?"), {rNarudzbina, k.u1});
    snimi();
    EXPECT_EQ(cenaIzlaza(k.i, k.a), 20.0);
    EXPECT_EQ(zaliha(k.a, 1).toDouble(), 9.0);
}

}  // namespace
