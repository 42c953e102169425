// The article card walk and the moving-average purchase price.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"

#include <QSqlQuery>

namespace {
// Each test writes receipts, issues and transfers for a fresh article, runs the walk over its
// lines, then compares the prices written to the lines, the price lists and the card. The helper d
// pads the day to two digits, so d(4) gives 2024-03-04 and the stored texts sort in the order of
// the days.
class KarticaTest : public ZaliheTest {
protected:
    // Purchase lists: warehouse 1 keeps c_2, warehouse 2 keeps c_3.
    static QString d(int dan) { return QStringLiteral("2024-03-%1").arg(dan, 2, 10, QLatin1Char('0')); }
};
}  // namespace

TEST_F(KarticaTest, WorkedExampleOfTwoWarehouses) {
    // The decimals are global state and decide how written prices are rounded. The expected values
    // below, such as 10.57 for 74/7, hold only with two places.
    Promenljive::Decimale = 2;
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 3.0, 10.0, 0, 0, d(1));
    // The price of 12 less 10 percent plus 0.2 of costs is 11, so the average over both receipts
    // is (3*10 + 4*11) / 7 = 74/7, about 10.5714.
    ulaz(dokument(rUlaz, QStringLiteral("2"), d(2)), a, 1, 4.0, 12.0, 10, 0.2, d(2));
    const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(3), 1, 2);
    izlaz(p, a, 1, 2.0, 0, 0, d(3));
    // The receiving line starts at price 0. The walk has to fill in 10.57 from the sending line,
    // which is the single correction counted below.
    ulaz(p, a, 2, 2.0, 0.0, 0, 0, d(3));
    const qint64 i1 = dokument(rIzlaz, QStringLiteral("1"), d(4));
    izlaz(i1, a, 1, 1.0, 0, 0, d(4));
    // Four pieces are left after the transfer and the issue, so this receipt moves the average to
    // (4*74/7 + 6*12) / 10 = 11.4286. The earlier issues keep 10.57, because a later receipt does
    // not reach back.
    ulaz(dokument(rUlaz, QStringLiteral("3"), d(5)), a, 1, 6.0, 12.0, 0, 0, d(5));
    const qint64 i2 = dokument(rIzlaz, QStringLiteral("2"), d(7), 2);
    izlaz(i2, a, 2, 2.0, 0, 0, d(7));

    const Zalihe::ProsekRezultat r = Zalihe::prosecneCene(a);
    // Three receipts, two issues and the two lines of the transfer make seven rows. A transfer
    // counts once on each side.
    EXPECT_EQ(r.redova, 7);
    EXPECT_EQ(r.ispravki, 1);
    EXPECT_FALSE(r.granica);
    // Warehouse 2, walked last, took its goods at the price written to the receiving line.
    EXPECT_DOUBLE_EQ(r.prosek, 10.57);
    EXPECT_DOUBLE_EQ(cenaIzlaza(p, a), 10.57);
    EXPECT_DOUBLE_EQ(cenaUlaza(p, a), 10.57);
    EXPECT_DOUBLE_EQ(cenaIzlaza(i1, a), 10.57);
    EXPECT_DOUBLE_EQ(cenaIzlaza(i2, a), 10.57);
    // Price list 2 holds warehouse 1's final average, 11.4286 rounded to 11.43, and not the price
    // of its last issue.
    EXPECT_DOUBLE_EQ(cena(a, 2), 11.43);
    EXPECT_DOUBLE_EQ(cena(a, 3), 10.57);
    // The card stays for the viewer: warehouse in t_art, the walk's prices on the outputs
    // and on the corrected receiving row (the price written to its line).
    const QString tmp = Zalihe::tabelaKartice();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp), 7);
    // Both rows of the transfer share t_dok. The warehouse in t_art singles out the receiving one,
    // which carries the rounded 10.57.
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT T_nc FROM %1 WHERE t_dok = ? AND t_art = 2").arg(tmp), {p}).toDouble(),
                     10.57);
    // The card keeps the unrounded average 74/7 on an issue, while the issue line itself was
    // checked above at 10.57. Rounding happens when the price is written to the line.
    EXPECT_NEAR(Sql::vrednost(QStringLiteral("SELECT T_nc FROM %1 WHERE t_dok = ?").arg(tmp), {i1}).toDouble(), 74.0 / 7,
                1e-12);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT t_opis FROM %1 WHERE t_dok = ?").arg(tmp), {i1}).toString(),
              QStringLiteral("IZ1"));
    // Walked again, nothing changes and nothing is corrected.
    const Zalihe::ProsekRezultat opet = Zalihe::prosecneCene(a);
    // The receiving line already holds the source's rounded price, so the second walk finds no
    // difference. This would fail if the rounded 10.57 were compared with the unrounded average.
    EXPECT_EQ(opet.ispravki, 0);
    EXPECT_DOUBLE_EQ(cena(a, 2), 11.43);
}

TEST_F(KarticaTest, TransferIntoAWarehouseAlreadyWalkedRestarts) {
    const qint64 a = artikal();
    // Goods come into warehouse 2 and go on to warehouse 1, which the walk passes first.
    ulaz(dokument(rUlaz, QStringLiteral("1"), d(1), 2), a, 2, 4.0, 20.0, 0, 0, d(1));
    const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(2), 2, 1);
    izlaz(p, a, 2, 2.0, 0, 0, d(2));
    // The wrong price 3 is deliberate: warehouse 1 is first walked with it, and warehouse 2's
    // issue then corrects it to 20. That change to a warehouse already passed is what forces the
    // one repeat.
    ulaz(p, a, 1, 2.0, 3.0, 0, 0, d(2));
    const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(3));
    izlaz(i, a, 1, 1.0, 0, 0, d(3));
    const Zalihe::ProsekRezultat r = Zalihe::prosecneCene(a);
    EXPECT_EQ(r.ponavljanja, 1);
    EXPECT_DOUBLE_EQ(cenaUlaza(p, a), 20);
    // The issue from warehouse 1 would stay at 3 if the correction were written without walking
    // that warehouse again.
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 20);
    EXPECT_DOUBLE_EQ(cena(a, 2), 20);
}

TEST_F(KarticaTest, ACorrectionOfAWarehouseWalkedGoesBackAtOnce) {
    // Goods come into warehouse 1 from 2 and from 3, and go from 1 to 3. When warehouse 2's
    // issue corrects the price warehouse 1 received, the walk goes back to warehouse 1 at
    // once, rather than first taking warehouse 3 through with 1's old price (an average of
    // 39.988... in place of 39.993...). Warehouse 1 takes the goods from 3 at 39.99, the
    // price written to their receiving line.
    Promenljive::Decimale = 2;
    // A third warehouse needs three things that fit together: price list 4, a warehouse row whose
    // m_nab points to it, and the column c_4 in cene.
    Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv, c_readonly) VALUES (4, 'nabavne cene 3', 1)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv, m_nab) VALUES (3, 'M3', 'Magacin 3', 4)"));
    // SQLite adds a NOT NULL column only with a default that is not null, hence DEFAULT 0.
    Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_4 REAL NOT NULL DEFAULT 0"));
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 1.0, 10, 0, 0, d(1));
    ulaz(dokument(rUlaz, QStringLiteral("2"), d(1), 2), a, 2, 1.0, 30, 0, 0, d(1));
    // The large stock makes warehouse 3 nearly deaf to one incoming piece: its average moves only
    // from 40 to about 39.99, so a wrong incoming price shows in the third decimal.
    ulaz(dokument(rUlaz, QStringLiteral("3"), d(1), 3), a, 3, 3000.0, 40, 0, 0, d(1));
    // Writes both lines of a one-piece transfer under the same document and day with price 0, so
    // every price on them has to come from the walk. It returns the document's id for later
    // checks.
    auto prenos = [&](const char* broj, int dan, qint64 iz, qint64 u) {
        const qint64 p = dokument(rPrenos, QString::fromLatin1(broj), d(dan), iz, u);
        izlaz(p, a, iz, 1.0, 0, 0, d(dan));
        ulaz(p, a, u, 1.0, 0, 0, 0, d(dan));
        return p;
    };
    // The three transfers are 2 to 1, 1 to 3 and 3 to 1, in that order of days. Warehouse 1
    // therefore depends on both warehouses walked after it.
    prenos("1", 2, 2, 1);
    prenos("2", 3, 1, 3);
    const qint64 iz3 = prenos("3", 5, 3, 1);
    const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(6));
    izlaz(i, a, 1, 1.0, 0, 0, d(6));

    const Zalihe::ProsekRezultat r = Zalihe::prosecneCene(a);
    // The first repeat comes when warehouse 2 changes warehouse 1's receipt from 0 to 30, the
    // second when warehouse 3 changes the other one from 0 to 39.99.
    EXPECT_EQ(r.ponavljanja, 2);
    // The receipt in warehouse 3 is corrected twice, from 0 to 5 on the first pass and from 5 to
    // 20 once warehouse 1 averages (10 + 30) / 2. The two receipts in warehouse 1 add one
    // correction each.
    EXPECT_EQ(r.ispravki, 4);
    EXPECT_DOUBLE_EQ(cenaUlaza(iz3, a), 39.99);
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT T_nc FROM %1 WHERE t_dok = ? AND t_art = 1").arg(Zalihe::tabelaKartice()),
                                   {iz3})
                         .toDouble(),
                     39.99);
    // One piece at 20 is left when the piece at 39.99 arrives, so the average is 29.995, which
    // rounds to 30.
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 30);
    EXPECT_DOUBLE_EQ(cena(a, 2), 30);
    EXPECT_DOUBLE_EQ(cena(a, 4), 39.99);
}

// Each case gets an article of its own, so the cases share one database and may reuse document
// numbers without disturbing each other's averages.
TEST_F(KarticaTest, EdgeCasesOfTheWalk) {
    struct Slucaj {
        const char* naziv;
        // Writes the article's lines and returns the issue document whose price is checked.
        std::function<qint64(qint64 a)> upisi;
        // The expected i_ncena on the returned document's line, after rounding. It is not always
        // an issue document: a case may return a transfer or an order.
        double cenaIzlaza;
        // The expected price in list 2, which is warehouse 1's average after its last counted
        // line.
        double nabavnaMag1;
        // Cases that leave this out expect that no warehouse is walked a second time.
        int ponavljanja = 0;
    };
    const std::vector<Slucaj> slucajevi = {
        {"izlaz pre ijednog ulaza",
         [&](qint64 a) {
             const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(1));
             // The stored price 55 must be replaced by 0, since nothing has been received yet and
             // there is no average to take.
             izlaz(i, a, 1, 2.0, 55, 0, d(1));
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(2)), a, 1, 5.0, 10, 0, 0, d(2));
             return i;
         },
         // The input over a stock of -2 starts the average at its own price.
         0, 10},
        {"storno prijema ne menja prosek",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 10.0, 10, 0, 0, d(1));
             ulaz(dokument(rUlaz, QStringLiteral("2"), d(2)), a, 1, 10.0, 20, 0, 0, d(2));
             // The reversal takes 10 pieces out at 20 but leaves the average at 15. Weighing it in
             // like a receipt would give (20*15 - 10*20) / 10 = 10.
             ulaz(dokument(rUlaz, QStringLiteral("2s"), d(3)), a, 1, -10.0, 20, 0, 0, d(3));
             const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(4));
             izlaz(i, a, 1, 1.0, 0, 0, d(4));
             return i;
         },
         15, 15},
        {"storno izlaza uzima prosek, pre ulaza istog trenutka",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 4.0, 10, 0, 0, d(1));
             ulaz(dokument(rUlaz, QStringLiteral("2"), d(2)), a, 1, 4.0, 20, 0, 0, d(2));
             const qint64 i = dokument(rIzlaz, QStringLiteral("1s"), d(2));
             // The returned pieces take the average of 10 from before the receipt of the same day
             // and raise the stock to 6. The receipt then gives (6*10 + 4*20) / 10 = 14.
             izlaz(i, a, 1, -2.0, 0, 0, d(2));
             return i;
         },
         10, 14},
        {"ulaz pre izlaza istog trenutka, bez obzira na redosled upisa",
         [&](qint64 a) {
             const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(1));
             // The issue is written first but shares its date with the receipt. If the order of
             // writing decided, it would get 0 instead of 30.
             izlaz(i, a, 1, 1.0, 0, 0, d(1));
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 2.0, 30, 0, 0, d(1));
             return i;
         },
         30, 30},
        {"narudžbina i nivelacija se ne broje",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 2.0, 8, 0, 0, d(1));
             const qint64 n = dokument(rNarudzbina, QStringLiteral("1"), d(2));
             // An order's line must keep its own 777 and its 100 pieces must not enter the stock.
             // The same goes for the order's receipt at 1000 below, or the average would leave 8.
             izlaz(n, a, 1, 100.0, 777, 0, d(2));
             ulaz(dokument(rNarudzbina, QStringLiteral("2"), d(2)), a, 1, 100.0, 1000, 0, 0, d(2));
             Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) "
                                        "VALUES (?, ?, 1, 2, 8, 50)"),
                         {dokument(rNivelacija, QStringLiteral("1"), d(2)), a});
             return n;
         },
         777, 8},
        {"ulaz koji vraća zalihu na tačno 0 počinje prosek svojom cenom",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 1.0, 7, 0, 0, d(1));
             izlaz(dokument(rIzlaz, QStringLiteral("1"), d(2)), a, 1, 6.0, 0, 0, d(2));
             // Five pieces over a stock of -5 bring it to exactly 0, where the weighted formula
             // would divide by zero. The average therefore starts at the receipt's own price, 10.
             ulaz(dokument(rUlaz, QStringLiteral("2"), d(3)), a, 1, 5.0, 10, 0, 0, d(3));
             const qint64 i = dokument(rIzlaz, QStringLiteral("2"), d(4));
             izlaz(i, a, 1, 1.0, 0, 0, d(4));
             return i;
         },
         // The stock before the second input is -5.
         10, 10},
        {"ulazi preko negativne zalihe ne daju nemoguć prosek",
         [&](qint64 a) {
             izlaz(dokument(rIzlaz, QStringLiteral("1"), d(1)), a, 1, 4.0, 0, 0, d(1));
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(2)), a, 1, 2.0, 10, 0, 0, d(2));
             ulaz(dokument(rUlaz, QStringLiteral("2"), d(3)), a, 1, 4.0, 10, 0, 0, d(3));
             const qint64 i = dokument(rIzlaz, QStringLiteral("2"), d(4));
             izlaz(i, a, 1, 1.0, 0, 0, d(4));
             return i;
         },
         // Both inputs come over a negative stock (-4, then -2): every price is 10, where
         // the weighted formula would give -10 and then 30.
         10, 10},
        {"ulaz bez cene preko negativne zalihe počinje prosek od 0",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 2.0, 30, 0, 0, d(1));
             izlaz(dokument(rIzlaz, QStringLiteral("1"), d(2)), a, 1, 5.0, 0, 0, d(2));
             const qint64 u = dokument(rUlaz, QStringLiteral("2"), d(3));
             // The price is left NULL through direct SQL. It counts as 0, and since the stock is
             // -3 the average starts again at 0, with one piece in stock afterwards.
             Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena) VALUES (?, ?, 1, ?, 4, NULL)"),
                         {u, a, d(3)});
             ulaz(dokument(rUlaz, QStringLiteral("3"), d(4)), a, 1, 1.0, 9, 0, 0, d(4));
             const qint64 i = dokument(rIzlaz, QStringLiteral("2"), d(5));
             izlaz(i, a, 1, 1.0, 0, 0, d(5));
             return i;
         },
         // The average 30 is left behind at a stock of -3: (0 * 1 + 9) / 2.
         4.5, 4.5},
        {"NULL cene i količine su 0",
         [&](qint64 a) {
             const qint64 u = dokument(rUlaz, QStringLiteral("1"), d(1));
             Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro) "
                                        "VALUES (?, ?, 1, ?, 2, 9, NULL, NULL)"),
                         {u, a, d(1)});
             // A line with neither quantity nor price must add nothing: the average stays at the 9
             // of the line before it.
             Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena) VALUES (?, ?, 1, ?, NULL, NULL)"),
                         {u, a, d(1)});
             const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(2));
             izlaz(i, a, 1, 1.0, 0, 0, d(2));
             return i;
         },
         9, 9},
        {"prenos unutar jednog magacina bez ponavljanja",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 2.0, 10, 0, 0, d(1));
             const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(2), 1, 1);
             izlaz(p, a, 1, 1.0, 0, 0, d(2));
             // The receiving line keeps its own 99, because a transfer within one warehouse is not
             // corrected. Feeding the average back into it would change the average it came from.
             ulaz(p, a, 1, 1.0, 99, 0, 0, d(2));
             return p;
         },
         // The receiving line (at 99) is walked first: (2*10 + 99) / 3.
         39.67, 39.67},
        {"datumi se porede do poslednjeg znaka, kraći pre dužeg",
         [&](qint64 a) {
             // Stored dates alike in their first 16 characters: a receipt, an issue after it
             // and a second receipt after the issue, in the order of their whole texts.
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 2.0, 10, 0, 0, QStringLiteral("2024-01-05"));
             ulaz(dokument(rUlaz, QStringLiteral("2"), d(1)), a, 1, 2.0, 30, 0, 0, QStringLiteral("2024-01-05 00:00:00.000002"));
             const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(1));
             // The issue's text sorts between the two receipts only in its last digit. A
             // comparison cut to the minute would see three equal moments, put both receipts first
             // and give the issue 20 instead of 10.
             izlaz(i, a, 1, 1.0, 0, 0, QStringLiteral("2024-01-05 00:00:00.000001"));
             return i;
         },
         // The issue comes after the first receipt only; then 1 at 10 and 2 at 30.
         10, 23.33},
        {"negativan prenos ide u suprotnom smeru",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1), 2), a, 2, 4.0, 25, 0, 0, d(1));
             ulaz(dokument(rUlaz, QStringLiteral("2"), d(1)), a, 1, 4.0, 5, 0, 0, d(1));
             // Sent from 1 to 2 with -3: three pieces go from 2 back to 1.
             const qint64 p = dokument(rPrenos, QStringLiteral("1s"), d(2), 1, 2);
             izlaz(p, a, 1, -3.0, 5, 0, d(2));
             ulaz(p, a, 2, -3.0, 5, 0, 0, d(2));
             return p;
         },
         // Its izlaz line takes warehouse 2's average, 25; warehouse 1, walked before, is
         // walked again with it: (4*5 + 3*25) / 7.
         25, 13.57, 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // A new article for each case keeps the lines of earlier cases out of this walk.
        const qint64 a = artikal();
        const qint64 dok = s.upisi(a);
        const Zalihe::ProsekRezultat r = Zalihe::prosecneCene(a);
        EXPECT_EQ(r.ponavljanja, s.ponavljanja);
        EXPECT_FALSE(r.granica);
        EXPECT_DOUBLE_EQ(cenaIzlaza(dok, a), s.cenaIzlaza);
        EXPECT_DOUBLE_EQ(cena(a, 2), s.nabavnaMag1);
        // This check and the next find their case by the start of its name, so renaming a case
        // silently drops its check. Here the receiving line must still hold 99, not the average
        // 39.67.
        if (QString::fromUtf8(s.naziv).startsWith(QStringLiteral("prenos unutar"))) EXPECT_DOUBLE_EQ(cenaUlaza(dok, a), 99);
        if (QString::fromUtf8(s.naziv).startsWith(QStringLiteral("negativan"))) EXPECT_DOUBLE_EQ(cenaUlaza(dok, a), 25);
    }
    // Errors in the walk or in the SQL may appear as dialogs rather than as wrong prices, so any
    // text shown during the cases fails the test.
    for (const QString& t : dijalozi.tekstovi()) ADD_FAILURE() << t.toStdString();
}

TEST_F(KarticaTest, ALineStoredWithoutAPriceGetsTheWalksPrice) {
    Promenljive::Decimale = 2;
    struct Slucaj {
        const char* naziv;
        // Writes the article's lines and returns the document whose lines are checked.
        std::function<qint64(qint64 a)> upisi;
        // The lists follow the order in which the case writes its lines, and an empty list states
        // that the document has no line in that table.
        QVariantList izlazi, ulazi;  // i_ncena and u_ncena of its lines, by row id; Null for Null
    };
    // A QVariant without a value is bound as SQL NULL, which lets the same helper write lines with
    // and without a price.
    const QVariant null;
    // Inserts one piece dated d(2). The column prefix is the first letter of the table's name, so
    // izlaz gives i_dok and ulaz gives u_dok; a table that breaks this pattern cannot be used
    // here.
    auto linija = [&](const char* tabela, qint64 dok, qint64 a, qint64 mag, const QVariant& cena) {
        Sql::izvrsi(QStringLiteral("INSERT INTO %1 (%2_dok, %2_art, %2_mag, %2_dat, %2_kol, %2_ncena) VALUES (?, ?, ?, ?, 1, ?)")
                        .arg(QLatin1String(tabela), QLatin1String(tabela, 1)),
                    {dok, a, mag, d(2), cena});
    };
    const std::vector<Slucaj> slucajevi = {
        {"izlaz bez ulaza",
         [&](qint64 a) {
             const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(2));
             linija("izlaz", i, a, 1, null);
             return i;
         },
         {0.0}, {}},
        {"prenos iz praznog magacina",
         [&](qint64 a) {
             const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(2), 1, 2);
             linija("izlaz", p, a, 1, null);
             linija("ulaz", p, a, 2, null);
             return p;
         },
         {0.0}, {0.0}},
        {"prenos sa cenom",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 2.0, 5, 0, 0, d(1));
             const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(2), 1, 2);
             linija("izlaz", p, a, 1, null);
             linija("ulaz", p, a, 2, null);
             return p;
         },
         {5.0}, {5.0}},
        // The first receiving line rounds to the source's 0: only the line without a
        // price is written.
        {"samo linija bez cene dobija 0",
         [&](qint64 a) {
             const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(2), 1, 2);
             linija("izlaz", p, a, 1, 0.0);
             // The price 0.001 rounds to 0.00 at two places and so equals the source's price. It
             // has to stay as stored, while the NULL in the next line must become 0.
             linija("ulaz", p, a, 2, 0.001);
             linija("ulaz", p, a, 2, null);
             return p;
         },
         {0.0}, {0.001, 0.0}},
        {"prenos unutar magacina ostaje",
         [&](qint64 a) {
             const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(2), 1, 1);
             linija("izlaz", p, a, 1, null);
             // Within one warehouse the receiving line is left alone even when its price is NULL,
             // though the issue line of the same transfer still gets 0.
             linija("ulaz", p, a, 1, null);
             return p;
         },
         {0.0}, {null}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const qint64 a = artikal();
        const qint64 dok = s.upisi(a);
        Zalihe::prosecneCene(a);
        for (const char* tabela : {"izlaz", "ulaz"}) {
            const QVariantList& ocekivano = qstrcmp(tabela, "izlaz") == 0 ? s.izlazi : s.ulazi;
            // Ordering by rowid returns the lines as they were written, which is what lets them be
            // compared with the expected lists by position.
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT %1_ncena FROM %2 WHERE %1_dok = ? AND %1_art = ? ORDER BY rowid")
                                          .arg(QLatin1String(tabela, 1), QLatin1String(tabela)),
                                      {dok, a});
            QVariantList stvarno;
            while (q.next()) stvarno << q.value(0);
            // The sizes must agree before the loop indexes both lists, so a mismatch ends the
            // whole test here.
            ASSERT_EQ(stvarno.size(), ocekivano.size()) << tabela;
            for (int k = 0; k < stvarno.size(); ++k) {
                // NULL converts to 0.0, so the comparison of numbers alone could not tell a line
                // still without a price from one that was given 0.
                EXPECT_EQ(stvarno[k].isNull(), ocekivano[k].isNull()) << tabela << k;
                EXPECT_DOUBLE_EQ(stvarno[k].toDouble(), ocekivano[k].toDouble()) << tabela << k;
            }
        }
    }
    for (const QString& t : dijalozi.tekstovi()) ADD_FAILURE() << t.toStdString();
}

TEST_F(KarticaTest, WarehouseArgumentMakesNoDifference) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 3.0, 10, 0, 0, d(1));
    ulaz(dokument(rUlaz, QStringLiteral("2"), d(2), 2), a, 2, 3.0, 40, 0, 0, d(2));
    const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(3), 2);
    izlaz(i, a, 2, 1.0, 0, 0, d(3));
    // Both warehouses are walked whatever is passed, including 0 and the number 77, which has no
    // lines here.
    for (qint64 mag : {0, 1, 2, 77}) {
        SCOPED_TRACE(mag);
        // The results of the previous round are cleared, so each round has to write all prices
        // anew and cannot pass on old ones.
        Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 0"));
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_2 = 0, c_3 = 0"));
        // The result is the average of the last warehouse walked, 40 from warehouse 2, even when
        // warehouse 1 is asked for.
        EXPECT_DOUBLE_EQ(Funkcije::KarticaArtikla(a, mag), 40);
        EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 40);
        EXPECT_DOUBLE_EQ(cena(a, 2), 10);
        EXPECT_DOUBLE_EQ(cena(a, 3), 40);
    }
    // An article without counted lines empties the card and writes nothing.
    EXPECT_DOUBLE_EQ(Funkcije::KarticaArtikla(artikal()), 0);
    // The card still held the rows of the earlier article, so an empty card shows that a walk
    // without lines clears it too.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + Zalihe::tabelaKartice()), 0);
    // The walk of the empty article must not touch the prices of another one.
    EXPECT_DOUBLE_EQ(cena(a, 2), 10);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// With x and y as the averages of warehouses 1 and 2, x = (10 + y) / 2 and y = (20 + x) / 2, which
// meet near 13.33 and 16.67. Each repeat shrinks the remaining error to about a quarter, so
// rounding soon stops the changes and the walk ends by itself.
TEST_F(KarticaTest, TransfersInACircleStopAtTheBound) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 1.0, 10, 0, 0, d(1));
    ulaz(dokument(rUlaz, QStringLiteral("2"), d(1), 2), a, 2, 1.0, 20, 0, 0, d(1));
    // At one moment one piece goes from 2 to 1 and one from 1 to 2: each warehouse's
    // average depends on the other's.
    const qint64 t1 = dokument(rPrenos, QStringLiteral("1"), d(2), 2, 1);
    izlaz(t1, a, 2, 1.0, 0, 0, d(2));
    ulaz(t1, a, 1, 1.0, 0, 0, 0, d(2));
    const qint64 t2 = dokument(rPrenos, QStringLiteral("2"), d(2), 1, 2);
    izlaz(t2, a, 1, 1.0, 0, 0, d(2));
    ulaz(t2, a, 2, 1.0, 0, 0, 0, d(2));

    const Zalihe::ProsekRezultat r = Zalihe::prosecneCene(a);
    EXPECT_FALSE(r.granica);
    EXPECT_GT(r.ponavljanja, 1);
    // Settled: each receiving line holds its source's rounded average.
    EXPECT_DOUBLE_EQ(cenaUlaza(t1, a), cenaIzlaza(t1, a));
    EXPECT_DOUBLE_EQ(cenaUlaza(t2, a), cenaIzlaza(t2, a));

    // The settled prices are put back to 0, because a walk over settled lines makes no correction
    // and would not reach the bound.
    Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = 0 WHERE u_dok IN (?, ?)"), {t1, t2});
    // The second argument limits the repeats. With one allowed the circle cannot settle, so the
    // walk reports granica.
    const Zalihe::ProsekRezultat b = Zalihe::prosecneCene(a, 1);
    EXPECT_TRUE(b.granica);
    EXPECT_EQ(b.ponavljanja, 1);
    // Stopping early leaves prices that are not settled, but each of them must still be a finite
    // number.
    for (double v : {cenaIzlaza(t1, a), cenaIzlaza(t2, a), cena(a, 2), cena(a, 3)}) EXPECT_TRUE(std::isfinite(v));
    const QString poruka = Zalihe::porukaGranice(a, 1);
    EXPECT_TRUE(poruka.contains(QStringLiteral("A%1 Šraf").arg(a)));
}

TEST_F(KarticaTest, AFailureLeavesPricesAndCardAsTheyWere) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 3.0, 10, 0, 0, d(1));
    const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(2));
    izlaz(i, a, 1, 1.0, 4, 0, d(2));
    // This price has to be set before the trigger exists, since the trigger aborts every update of
    // cene.
    Sql::izvrsi(QStringLiteral("UPDATE cene SET c_2 = 3"));
    // The old row on the card stands for an earlier result. It must survive, which shows that
    // clearing the card is undone together with the price changes.
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_opis) VALUES ('staro')").arg(Zalihe::tabelaKartice()));
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE UPDATE ON cene BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
    // Both answers to the question in the dialog must lead to the same state, because the undoing
    // does not depend on whether the user goes on.
    for (Dijalozi::Odgovor o : {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Ne}) {
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {o};
        EXPECT_DOUBLE_EQ(Funkcije::KarticaArtikla(a), 0);
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano[0].tekst.endsWith(QStringLiteral("Da li želite da nastavite?")));
        EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 4);
        EXPECT_DOUBLE_EQ(cena(a, 2), 3);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE t_opis = 'staro'").arg(Zalihe::tabelaKartice())), 1);
        // A depth of 0 means that no transaction stays open after the failure. One left open would
        // take in the writes of the next round.
        EXPECT_EQ(Transakcija::dubina(), 0);
    }
}

TEST_F(KarticaTest, AFailureAtAnyWriteLeavesEverythingAsItWas) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), d(1)), a, 1, 3.0, 10, 0, 0, d(1));
    const qint64 p = dokument(rPrenos, QStringLiteral("1"), d(2), 1, 2);
    // The stored 4 differs from the average of 10, so the walk has to update both lines of the
    // transfer. Without a difference the triggers on izlaz and ulaz might not fire.
    izlaz(p, a, 1, 1.0, 4, 0, d(2));
    ulaz(p, a, 2, 1.0, 4, 0, 0, d(2));
    const QString tmp = Zalihe::tabelaKartice();
    // Besides marking the old state, this row is needed for the last trigger: SQLite fires a
    // delete trigger once for each row, so on an empty card it would not fire.
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_opis) VALUES ('staro')").arg(tmp));
    // Each entry breaks a different write of the walk: the issue price, the receiving price,
    // filling the card and clearing it. The placeholder takes the name of the card table.
    const char* const okidaci[] = {"BEFORE UPDATE ON izlaz", "BEFORE UPDATE ON ulaz", "BEFORE INSERT ON %1",
                                   "BEFORE DELETE ON %1"};
    for (const char* okidac : okidaci) {
        SCOPED_TRACE(okidac);
        Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar %1 BEGIN SELECT RAISE(ABORT, 'kvar'); END")
                        .arg(QString::fromLatin1(okidac).arg(tmp)));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        EXPECT_DOUBLE_EQ(Funkcije::KarticaArtikla(a), 0);
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("kvar")));
        EXPECT_DOUBLE_EQ(cenaIzlaza(p, a), 4);
        EXPECT_DOUBLE_EQ(cenaUlaza(p, a), 4);
        EXPECT_DOUBLE_EQ(cena(a, 2), 0);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE t_opis = 'staro'").arg(tmp)), 1);
        // The old row must also be alone: rows that the failed walk had already put on the card
        // have to be gone.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp), 1);
        EXPECT_EQ(Transakcija::dubina(), 0);
        // Every round creates a trigger of the same name, so the old one must go first. The walk
        // after the loop also needs the last one removed.
        Sql::izvrsi(QStringLiteral("DROP TRIGGER kvar"));
    }
    // Without a fault the same walk writes every one of them.
    EXPECT_DOUBLE_EQ(Funkcije::KarticaArtikla(a), 10);
    EXPECT_DOUBLE_EQ(cenaIzlaza(p, a), 10);
    EXPECT_DOUBLE_EQ(cenaUlaza(p, a), 10);
    EXPECT_DOUBLE_EQ(cena(a, 2), 10);
}

TEST_F(KarticaTest, NoInfiniteOrUndefinedValueIsStored) {
    const qint64 a = artikal();
    const qint64 u = dokument(rUlaz, QStringLiteral("1"), d(1));
    ulaz(u, a, 1, 1.0, 10, 0, 0, d(1));
    // A price too large for a number: SQLite keeps it as infinity.
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena) VALUES (?, ?, 1, ?, 1, 1e999)"),
                {u, a, d(2)});
    const qint64 i = dokument(rIzlaz, QStringLiteral("1"), d(3));
    izlaz(i, a, 1, 1.0, 0, 0, d(3));
    const Zalihe::ProsekRezultat r = Zalihe::prosecneCene(a);
    EXPECT_TRUE(std::isfinite(r.prosek));
    // The receipt with the infinite price leaves the average at 10. Counting it as 0 would give
    // (10 + 0) / 2 = 5.
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 10);
    EXPECT_DOUBLE_EQ(cena(a, 2), 10);
    const QString tmp = Zalihe::tabelaKartice();
    // Infinity shows as a value above 1e300, while SQLite stores a NaN as NULL, so both tests are
    // needed to catch either kind.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE abs(T_nc) > 1e300 OR abs(t_nv) > 1e300 OR "
                                  "abs(t_pv) > 1e300 OR abs(t_pc) > 1e300 OR T_nc IS NULL OR t_nv IS NULL")
                       .arg(tmp)),
              0);
    // The line with the infinite price still has its row on the card, beside the first receipt and
    // the issue.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp), 3);
}
