// Dependent costs spread over a receipt's lines.
#include "ZaliheOkruzenje.h"

#include "data/Baza.h"
#include "stock/Trosak.h"

#include <QSqlQuery>

namespace {
class TrosakTest : public ZaliheTest {
protected:
    // u_tro of the receipt's lines, in the order written.
    static QList<double> troskovi(qint64 dok) {
        QList<double> l;
        // The rowid order matches the order of insertion, so the results can be compared with the
        // expected list by index.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT u_tro FROM ulaz WHERE u_dok = ? ORDER BY rowid"), {dok});
        while (q.next()) l << q.value(0).toDouble();
        return l;
    }
    // Writes a cost document tied to the receipt prijem, with one service line per (quantity,
    // price) pair. A prijem of 0 ties it to no receipt.
    qint64 trosak(qint64 prijem, const QList<std::pair<double, double>>& stavke) {
        const qint64 d = dokument(rTroskovi, QStringLiteral("T"), QStringLiteral("2024-03-01"), 1, 0,
                                  QStringLiteral("10:00:00"), prijem);
        for (const auto& s : stavke) usluga(d, s.first, s.second, 999);
        return d;
    }
};
}  // namespace

TEST_F(TrosakTest, SpreadsByNetValue) {
    struct Linija {
        double kol, nc, rab;
        bool istiArtikal;  // the same article as the line before
    };
    struct Slucaj {
        const char* naziv;
        QList<Linija> linije;
        QList<QList<std::pair<double, double>>> dokumentiTroska;  // (quantity, price) per cost line
        QList<double> uTro;
    };
    // u_tro is a cost per unit. In the first case the lines are worth 300 and 100 and the cost is
    // 80, so they take 60 and 20, which over 10 and 5 units gives 6 and 4. With the rebates, only
    // the third line has a net value, 8 x 10 x 50% = 40, so it takes all 80, or 10 a unit. In the
    // last case 300 and -300 cancel out, leaving no total to divide by, and both costs become 0.
    std::vector<Slucaj> slucajevi = {
        {"primer: 300 i 100, trošak 2 x 40", {{10, 30, 0, false}, {5, 20, 0, false}}, {{{2, 40}}}, {6, 4}},
        {"dva dokumenta 50 i 30 kao jedan od 80", {{10, 30, 0, false}, {5, 20, 0, false}}, {{{1, 50}}, {{3, 10}}}, {6, 4}},
        {"rabat 100% i cena 0 ne nose trošak",
         {{10, 30, 100, false}, {4, 0, 0, false}, {8, 10, 50, false}},
         {{{1, 80}}},
         {0, 0, 10}},
        {"dve linije istog artikla zadržavaju svoj deo", {{10, 30, 0, false}, {5, 20, 0, true}}, {{{2, 40}}}, {6, 4}},
        {"troškovi ukupno 0 brišu stare", {{10, 30, 0, false}}, {{{1, 50}, {1, -50}}}, {0}},
        {"bez vezanih dokumenata brišu se stari", {{10, 30, 0, false}}, {}, {0}},
        {"vrednost prijema 0", {{10, 30, 0, false}, {-10, 30, 0, false}}, {{{1, 50}}}, {0, 0}},
    };
    // More lines than one write takes: worth 600 together, each takes its own value of a
    // cost of 600.
    Slucaj mnogo{"300 linija", {}, {{{1, 600}}}, {}};
    // Prices run 1, 2, 3 over and over, so 100 rounds of 6 make 600. The cost equals the total
    // value, and with a quantity of 1 each line's u_tro equals its price.
    for (int i = 0; i < 300; ++i) {
        mnogo.linije << Linija{1, double(1 + i % 3), 0, false};
        mnogo.uTro << double(1 + i % 3);
    }
    slucajevi.push_back(mnogo);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const qint64 p = dokument(rUlaz, QStringLiteral("1"));
        qint64 art = 0;
        for (const Linija& l : s.linije) {
            // Keeping art from the previous line puts two lines of one article on the receipt. The
            // first line of a case must therefore have istiArtikal false, or art would still be 0.
            if (!l.istiArtikal) art = artikal();
            // Starting from 123 shows that an expected 0 was really written and not just left
            // there.
            ulaz(p, art, 1, l.kol, l.nc, l.rab, 123.0);  // a stale cost on every line
        }
        for (const auto& d : s.dokumentiTroska) trosak(p, d);
        ASSERT_TRUE(Funkcije::ZavisniTrosak(p));
        const QList<double> t = troskovi(p);
        // Stops here on a different number of lines, since the loop below indexes both lists
        // together.
        ASSERT_EQ(t.size(), s.uTro.size());
        for (int i = 0; i < t.size(); ++i) EXPECT_DOUBLE_EQ(t[i], s.uTro[i]) << i;
    }
    // Looks at the lines of all the cases together: an infinite cost, as from dividing by a zero
    // total, would fall outside the range.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE NOT (u_tro BETWEEN -1e300 AND 1e300)")), 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(TrosakTest, ReceiptZeroOrMissingChangesNothing) {
    const qint64 p = dokument(rUlaz, QStringLiteral("1"));
    ulaz(p, artikal(), 1, 1.0, 1, 0, 5);
    // Its link is 0 too, so a call with receipt 0 that looked for matching documents would find
    // this one.
    trosak(0, {{1, 50}});  // a cost document linked to nothing
    EXPECT_TRUE(Funkcije::ZavisniTrosak(0));
    EXPECT_TRUE(Funkcije::ZavisniTrosak(987654));
    EXPECT_EQ(troskovi(p), QList<double>{5});
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(TrosakTest, AFailureLeavesTheCostsAsTheyWere) {
    const qint64 p = dokument(rUlaz, QStringLiteral("1"));
    ulaz(p, artikal(), 1, 10.0, 30, 0, 1);
    ulaz(p, artikal(), 1, 5.0, 20, 0, 2);
    trosak(p, {{2, 40}});
    // The second line's write fails.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE UPDATE ON ulaz WHEN old.u_tro = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
    // Even when the box is answered Yes, the call reports failure.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    EXPECT_FALSE(Funkcije::ZavisniTrosak(p));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("ZavisniTrosak")));
    // The first line must also keep its old cost: the spread is written whole or not at all.
    EXPECT_EQ(troskovi(p), (QList<double>{1, 2}));
    EXPECT_EQ(Transakcija::dubina(), 0);
}
