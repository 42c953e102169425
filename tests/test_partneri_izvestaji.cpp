// The partner reports: the ledger card, the printed partner list, balances and due items,
// purchases and sales by partner and by type, and the period dialog they share.
#include "UpisDrugeInstance.h"
#include "ZaliheOkruzenje.h"
#include "Cekanje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "partnerreports/UpitiPartnera.h"
#include "reports/Pregledac.h"
#include "reports/frmKartica.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QFile>
#include <functional>
#include <sqlite3.h>

namespace P = Promenljive;
using namespace IzvestajiPartnera;

namespace {

// Shared ground for the report tests: a small type tree, partner 1 in Maloprodaja, and helpers
// that fill kartice and read the result back. The reports return nothing to the tests; what they
// built is read from the viewer registered as frmKartica, so most tests run a report and then ask
// pregledac() for rows, labels and the print title.
class IzvestajiPartneraTest : public ZaliheTest {
protected:
    // The base fixture is set up before the inserts here, and both forms are registered before a
    // test can look them up by name. Expected texts such as 500,00 rest on Decimale being 2. The
    // types are created parents first because each insert needs the id its parent's insert
    // returned.
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        mdi = napraviMdi();
        frmKartica::registruj();
        frmInterval::registruj();
        // Types: Kupci (Veleprodaja (Lanci), Maloprodaja), Dobavljači.
        kupci = tip("Kupci", 0);
        veleprodaja = tip("Veleprodaja", kupci);
        maloprodaja = tip("Maloprodaja", kupci);
        lanci = tip("Lanci", veleprodaja);
        dobavljaci = tip("Dobavljači", 0);
        // The id 1 is written out because the tests name this partner by number. Address, town and
        // p_pib are filled so that the printed heading has something to show.
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa, p_grad, p_pib, p_tip) "
                                   "VALUES (1, 'Kupac Šabac', 'Glavna 1', 'Šabac', '101', ?)"),
                    {maloprodaja});
    }
    // Undoes SetUp in reverse: the windows are closed first and the base fixture is taken down
    // last.
    void TearDown() override {
        zatvoriMdi(mdi);
        Izvestaji::Predaja::resetuj();
        ZaliheTest::TearDown();
    }
    // Returns the new row's id, which callers pass on as the parent of the next type. A parent of
    // 0 puts the type at the top of the tree. The text goes through fromUtf8 because names such as
    // Dobavljači are not plain ASCII.
    static qint64 tip(const char* naziv, qint64 nad) {
        return Sql::ubaci(QStringLiteral("INSERT INTO tippar (t_naziv, t_nad) VALUES (?, ?)"), {QString::fromUtf8(naziv), nad});
    }
    static qint64 partner(const char* naziv, qint64 tip) {
        return Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip) VALUES (?, ?)"), {QString::fromUtf8(naziv), tip});
    }
    // Writes one ledger line. Without val the due date equals the entry date, so only tests that
    // care about due dates pass it. The rate is a QVariant so that a test can store NULL or an
    // empty text as well as a number, and izvod 0 stands for a line without a statement.
    static void stavka(qint64 par, const char* dat, const char* vre, double dug, double pot, QVariant kurs = 1.0,
                       const char* val = nullptr, qint64 izvod = 0, const char* opis = "") {
        Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_par, k_dat, k_val, k_vre, k_kurs, k_duguje, k_potrazuje, k_izvod, k_opis) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {par, QString::fromLatin1(dat), QString::fromLatin1(val ? val : dat), QString::fromLatin1(vre), kurs, dug, pot,
                     izvod, QString::fromUtf8(opis)});
    }
    // The user chooses the month with OK once the period dialog shows.
    void potvrdiPeriod() const {
        P::IntervalOd = od;
        P::IntervalDo = doDatuma;
        // Has to be called before the report, because the report does not return until its period
        // dialog is done. The zero timer fires only once events are processed, which by then
        // happens inside the dialog's wait, when the form can be found by name.
        QTimer::singleShot(0, [] {
            qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")))->dugmeOK()->click();
        });
    }
    // Gives null when no viewer is loaded, and the tests use that to prove that a report showed
    // nothing. The pointer is looked up afresh on each call because a report may replace the
    // viewer.
    static frmKartica* pregledac() {
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }
    // Reads one or two columns of every row as raw values, not as displayed text. The model hands
    // out rows in portions and rowCount() counts just those already fetched, so everything is
    // fetched before counting. With kolona2 left at -1 each row holds a single value.
    static QList<QVariantList> redoviPregleda(int kolona1, int kolona2 = -1) {
        QList<QVariantList> r;
        ListaModel* m = pregledac()->model();
        while (m->canFetchMore()) m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i) {
            QVariantList red{m->vrednost(i, kolona1)};
            if (kolona2 >= 0) red << m->vrednost(i, kolona2);
            r << red;
        }
        return r;
    }
    // Returns the label texts in the order the indexes are given, so a whole set of totals is
    // compared in one expectation and a failure prints all of them together.
    static QStringList natpisi(std::initializer_list<int> indeksi) {
        QStringList t;
        for (int i : indeksi) t << pregledac()->Label1[i]->text();
        return t;
    }

    // Both ends belong to the period: tests place lines on 1 March and on 31 March and expect them
    // in, while 29 February and 1 April stay out.
    const QDate od{2024, 3, 1}, doDatuma{2024, 3, 31};
    qint64 kupci = 0, veleprodaja = 0, maloprodaja = 0, lanci = 0, dobavljaci = 0;
    std::unique_ptr<QMdiArea> mdi;
    // A period dialog nobody closes would hang the test: this closes it and says so.
    Cuvar cuvar{QStringLiteral("frmInterval"), "the period dialog was still waiting"};
};

// Six lines go in out of order and three must come out. The two of 1 March are told apart by time
// alone, 09:00 before 12:00, although they were inserted the other way round. The other three fall
// to the period's two ends and to another partner.
TEST_F(IzvestajiPartneraTest, LedgerCardTakesThePeriodsEndsInTimeOrderWithStatementAndTotals) {
    const qint64 reg = registar("Z", "IZV", false, false, false);
    const qint64 izvod = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, 7)"), {reg});
    stavka(1, "2024-02-29", "10:00:00", 1000, 0, 1.0, nullptr, 0, "pre perioda");
    stavka(1, "2024-03-31", "08:00:00", 0, 500, 100.0, nullptr, izvod, "uplata");
    stavka(1, "2024-03-01", "12:00:00", 300, 0, 1.0, nullptr, 0, "racun 2");
    stavka(1, "2024-03-01", "09:00:00", 200, 0, 2.0, nullptr, 0, "racun 1");
    stavka(1, "2024-04-01", "10:00:00", 1000, 0, 1.0, nullptr, 0, "posle perioda");
    stavka(2, "2024-03-10", "10:00:00", 1000, 0, 1.0, nullptr, 0, "drugi partner");
    prikaziKarticu(1, od, doDatuma);
    frmKartica* f = pregledac();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->vrsta(), QStringLiteral("par"));
    EXPECT_EQ(f->Caption(), QStringLiteral("Kartica"));
    struct Red {
        const char* opis;
        const char* izvod;
        // Foreign amounts are the line's amount divided by its rate: 200 at 2 gives 100, 300 at 1
        // gives 300, and the credit of 500 at 100 gives 5.
        QVariant devDug, devPot;
    } const ocekivano[] = {
        {"racun 1", "", 100.0, 0.0},
        {"racun 2", "", 300.0, 0.0},
        {"uplata", "IZV7", 0.0, 5.0},
    };
    ListaModel* m = f->model();
    ASSERT_EQ(m->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m->vrednost(i, 3).toString(), QString::fromLatin1(ocekivano[i].opis));
        // The statement column joins the register's IZV with the statement's number 7. Lines whose
        // k_izvod is 0 must show an empty text there, not a lone prefix or a zero.
        EXPECT_EQ(m->vrednost(i, 6).toString(), QString::fromLatin1(ocekivano[i].izvod));
        EXPECT_DOUBLE_EQ(m->vrednost(i, 8).toDouble(), ocekivano[i].devDug.toDouble());
        EXPECT_DOUBLE_EQ(m->vrednost(i, 9).toDouble(), ocekivano[i].devPot.toDouble());
    }
    // More credit than debit in foreign currency: a negative, bold balance.
    EXPECT_EQ(natpisi({4, 5, 6, 8, 9, 10}),
              (QStringList{"500,00", "500,00", "0,00", "400,00", "5,00", "395,00"}));
    EXPECT_TRUE(f->Label1[6]->font().bold());
    EXPECT_TRUE(f->Label1[10]->font().bold());
    // A child widget reports itself invisible while its form is hidden, so the label's visibility
    // counts only when the form itself is on screen.
    EXPECT_TRUE(f->Label1[10]->isVisible() || !f->isVisible());
    EXPECT_EQ(f->sirina(0), 14);
    EXPECT_EQ(f->sirina(11), 14);
}

// The card's statement number and rate stand right-aligned beside the amounts, and the
// rate is shown with its own digits, not rounded to the amounts' decimals.
// The card's totals are the sums of the partner's lines of the period, its foreign amounts
// counted at each line's own rate.
TEST_F(IzvestajiPartneraTest, LedgerCardTotalsAreTheSumsOfThePartnersLinesOfThePeriod) {
    struct Slucaj {
        const char* ime;
        QVariant kurs;
        QStringList natpisi;
    } const slucajevi[] = {
        {"kurs", 4.0, {"350,00", "40,00", "310,00", "75,00", "10,00", "65,00"}},
        {"kurs prazan", QStringLiteral(""), {"350,00", "40,00", "310,00", "50,00", "10,00", "40,00"}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        // All cases share one database within the test, so lines left from the previous case would
        // be added to this one's totals.
        Sql::izvrsi(QStringLiteral("DELETE FROM kartice"));
        stavka(1, "2024-03-05", "10:00:00", 100, 0, c.kurs);
        stavka(1, "2024-03-06", "10:00:00", 250, 0, 5.0);
        stavka(1, "2024-03-07", "10:00:00", 0, 40, 4.0);
        stavka(1, "2024-04-07", "10:00:00", 0, 1000, 4.0);
        prikaziKarticu(1, od, doDatuma);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(natpisi({4, 5, 6, 8, 9, 10}), c.natpisi);
    }
}

// Amounts follow Decimale, rates do not: at two decimals 117,2532 would be cut to 117,25. A whole
// rate shows as 1 with no decimals, and 1234,5 has no thousands separator.
TEST_F(IzvestajiPartneraTest, LedgerCardShowsStatementAndRateRightAlignedTheRateWithItsOwnDigits) {
    const qint64 reg = registar("Z", "IZV", false, false, false);
    const qint64 izvod = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, 7)"), {reg});
    stavka(1, "2024-03-01", "09:00:00", 200, 0, 117.2532, nullptr, 0, "racun u evrima");
    stavka(1, "2024-03-02", "09:00:00", 0, 500, 1.0, nullptr, izvod, "uplata");
    stavka(1, "2024-03-03", "09:00:00", 50, 0, 1234.5, nullptr, 0, "veliki kurs");
    prikaziKarticu(1, od, doDatuma);
    frmKartica* f = pregledac();
    ASSERT_TRUE(f);
    // Goes through the grid's own model because this test is about displayed text and alignment;
    // vrednost() gives the raw values, where the formatting cannot be seen.
    QAbstractItemModel* m = f->DataGrid1->model();
    const QStringList kursevi = {"117,2532", "1", "1234,5"};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(m->index(r, 7).data().toString(), kursevi[r]);
        for (int k : {6, 7})
            EXPECT_EQ(m->index(r, k).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight)) << k;
    }
    EXPECT_EQ(m->index(1, 6).data().toString(), QStringLiteral("IZV7"));
    // The amounts keep their pattern.
    EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("200,00"));
    for (int k : {6, 7})
        EXPECT_EQ(m->headerData(k, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                  int(Qt::AlignRight)) << k;
}

// A rate that cannot divide leaves the foreign amount null instead of zero or an error, and the
// sums skip it. The other line still counts: 40 at rate 2 gives a credit of 20, so the foreign
// balance is -20 while the domestic one is 100 - 40 = 60.
TEST_F(IzvestajiPartneraTest, RateOfZeroOrNoneGivesNoForeignAmountAndNoFailure) {
    struct Slucaj {
        const char* ime;
        QVariant kurs;
    } const slucajevi[] = {{"0", 0.0}, {"null", QVariant()}, {"empty text", QStringLiteral("")}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        Sql::izvrsi(QStringLiteral("DELETE FROM kartice"));
        stavka(1, "2024-03-05", "10:00:00", 100, 0, c.kurs);
        stavka(1, "2024-03-06", "10:00:00", 0, 40, 2.0);
        prikaziKarticu(1, od, doDatuma);
        ASSERT_TRUE(pregledac());
        EXPECT_TRUE(pregledac()->model()->vrednost(0, 8).isNull());
        EXPECT_EQ(natpisi({4, 5, 6, 8, 9, 10}), (QStringList{"100,00", "40,00", "60,00", "0,00", "20,00", "-20,00"}));
        // The balances query is built separately from the card, so the same rule is checked there
        // too, through the sums of its columns 5 to 7. Partner 1 belongs to Maloprodaja, so
        // choosing that type without subtypes is enough to reach it.
        const Rezultat r = salda({maloprodaja, false}, false, od, doDatuma);
        const auto z = zbirovi(r.upit, {5, 6, 7});
        EXPECT_DOUBLE_EQ(z[0].second, 0);
        EXPECT_DOUBLE_EQ(z[1].second, 20);
        EXPECT_DOUBLE_EQ(z[2].second, -20);
    }
    // The fixture collects messages shown to the user; an empty list proves that the odd rates
    // were handled silently.
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// A second partner exists so that a heading taken from anywhere but the card itself could name the
// wrong one. The heading is checked twice: as the data the viewer hands over, and as the finished
// text of the control on the printout.
TEST_F(IzvestajiPartneraTest, LedgerCardPrintoutNamesThePartnerItWasBuiltFor) {
    partner("Drugi", maloprodaja);
    stavka(1, "2024-03-05", "10:00:00", 100, 0);
    prikaziKarticu(1, od, doDatuma);
    // Whatever the partners window stands on later, the printout names partner 1.
    const Izvestaji::StampaPregleda s = pregledac()->stampa();
    EXPECT_EQ(s.zaglavlje.partner, QStringLiteral("Kupac Šabac, Glavna 1, Šabac"));
    EXPECT_EQ(s.zaglavlje.pib, QStringLiteral("101"));
    Izvestaji::Izvestaj r = Izvestaji::pripremiStampu(s, QString());
    // The control is looked up by section and name, so renaming either in the report's layout
    // breaks this test. Its text is four lines parted by carriage return and line feed: title,
    // partner with address and town, PIB, period.
    const Izvestaji::Kontrola* k = r.kontrola(QStringLiteral("Section4"), QStringLiteral("Label0"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->natpis, QStringLiteral("Kartica partnera\r\nPartner : Kupac Šabac, Glavna 1, Šabac\r\nPIB : 101\r\n"
                                        "Period : 01.03.2024 do 31.03.2024"));
}

// A sum over no rows is NULL in SQL, yet the labels must read 0,00 and not stay blank.
TEST_F(IzvestajiPartneraTest, EmptyCardAndEmptyReportsShowZeroTotals) {
    prikaziKarticu(1, od, doDatuma);
    EXPECT_EQ(pregledac()->model()->rowCount(), 0);
    EXPECT_EQ(natpisi({4, 5, 6}), (QStringList{"0,00", "0,00", "0,00"}));
    P::IntervalOd = od;
    P::IntervalDo = doDatuma;
    // Here the dialog is closed rather than confirmed with OK. As in potvrdiPeriod, the timer is
    // set before the report starts, since the call below does not come back while the dialog is
    // open.
    QTimer::singleShot(0, [] { RegistarProzora::nadji(QStringLiteral("frmInterval"))->close(); });
    ProdajaPoTipu({dobavljaci, true});
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(natpisi({5, 6}), (QStringList{"0,00", "0,00"}));
}

// The names come out level by level, and by name within a level: Kupci, then Maloprodaja before
// Veleprodaja, then Lanci, even though Lanci lies under Veleprodaja. For type 0 the names are
// replaced by the single text Svi partneri, while the ids are still collected.
TEST_F(IzvestajiPartneraTest, TypeListsWalkLevelsByNameAndStopOnALoop) {
    // A loop far from the root: X under Y and Y under X.
    const qint64 x = tip("X", 0);
    const qint64 y = tip("Y", x);
    // X was created at the top and is now moved under its own child. Neither can be reached from
    // the root any more, which is why the case of the root with subtypes expects no X or Y.
    Sql::izvrsi(QStringLiteral("UPDATE tippar SET t_nad = ? WHERE t_id = ?"), {y, x});
    struct Slucaj {
        const char* ime;
        IzborTipa izbor;
        QString nazivi;
        QSet<qint64> idovi;
    } const slucajevi[] = {
        {"root alone", {0, false}, "Svi partneri", {0}},
        {"root with subtypes", {0, true}, "Svi partneri", {0, kupci, veleprodaja, maloprodaja, lanci, dobavljaci}},
        {"two levels", {kupci, true}, "Kupci,Maloprodaja,Veleprodaja,Lanci", {kupci, veleprodaja, maloprodaja, lanci}},
        {"leaf", {lanci, true}, "Lanci", {lanci}},
        {"type alone", {kupci, false}, "Kupci", {kupci}},
        {"loop", {x, true}, "X,Y", {x, y}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        const ListaTipova l = listaTipova(c.izbor, QStringLiteral(","));
        EXPECT_EQ(l.nazivi, c.nazivi);
        EXPECT_EQ(QSet<qint64>(l.idovi.begin(), l.idovi.end()), c.idovi);
        // A set hides repeats, so the sizes are compared as well: a walk that returned X a second
        // time by way of Y would pass the set comparison and fail here.
        EXPECT_EQ(l.idovi.size(), c.idovi.size());
    }
}

// Type 0 without subtypes means partners that have no type, not all of them. With subtypes it adds
// every type found in the tree, so a partner whose type 999 does not exist is left out even there.
// Kupci alone is empty because the partners sit in its subtypes.
TEST_F(IzvestajiPartneraTest, PrintedListTitlesAndPartnersByChosenTypes) {
    partner("Bez tipa", 0);
    partner("Lanac Ćuprija", lanci);
    partner("Dobavljač", dobavljaci);
    partner("Nepostojeći tip", 999);
    struct Slucaj {
        const char* ime;
        IzborTipa izbor;
        const char* tipovi;
        QStringList nazivi;
    } const slucajevi[] = {
        {"root alone: type 0 only", {0, false}, "Svi partneri", {"Bez tipa"}},
        {"root with subtypes", {0, true}, "Svi partneri", {"Bez tipa", "Dobavljač", "Kupac Šabac", "Lanac Ćuprija"}},
        {"type with two levels", {kupci, true}, "Kupci,Maloprodaja,Veleprodaja,Lanci", {"Kupac Šabac", "Lanac Ćuprija"}},
        {"type alone", {kupci, false}, "Kupci", {}},
    };
    const QString danas = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        // This list asks for no period, so no click on the dialog is prepared. It shares the
        // viewer's kind, sal, with the balances and is told apart by its title.
        StampaPartnera(c.izbor);
        frmKartica* f = pregledac();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->vrsta(), QStringLiteral("sal"));
        QStringList nazivi;
        for (const QVariantList& r : redoviPregleda(2)) nazivi << r[0].toString();
        EXPECT_EQ(nazivi, c.nazivi);
        EXPECT_EQ(f->stampa().naslov, QStringLiteral("Pregled partnera\r\nTipovi partnera : ") + QString::fromUtf8(c.tipovi) +
                                          QStringLiteral("\r\nDatum : ") + danas);
    }
    // The type's name beside each partner; none for a type that is not in the tree.
    StampaPartnera({0, true});
    // Rows are ordered by partner name, so index 3 is the last of the four expected, Lanac
    // Ćuprija, whose own type Lanci is shown and not the chosen top type.
    EXPECT_EQ(redoviPregleda(1, 2).at(3), (QVariantList{"Lanci", "Lanac Ćuprija"}));
}

// The same lines are read twice, once by k_dat and once by k_val. For partner 1 the balance by
// entry date is 100 - 30 = 70, and by due date it is 50 - 30 = 20; the line of 30 counts in both
// because both its dates fall on the last day.
TEST_F(IzvestajiPartneraTest, BalancesCountEntriesByDateAndDueItemsByDueDate) {
    const qint64 drugi = partner("Ana Lanac", lanci);
    // Grouping by name would melt the two partners called Kupac Šabac into one row of 77; the
    // expected rows keep 70 and 7 apart.
    const qint64 isto = partner("Kupac Šabac", maloprodaja);  // the same name: a row of its own
    stavka(1, "2024-03-01", "10:00:00", 100, 0, 2.0, "2024-04-15");  // dated in, due after
    stavka(1, "2024-02-20", "10:00:00", 50, 0, 1.0, "2024-03-31");   // dated before, due in
    stavka(1, "2024-03-31", "10:00:00", 0, 30, 1.0, "2024-03-31");   // both in, on the last day
    stavka(1, "2024-04-01", "10:00:00", 999, 0, 1.0, "2024-04-01");  // after
    stavka(drugi, "2024-03-10", "10:00:00", 10, 20, 1.0, "2024-03-10");
    stavka(isto, "2024-03-10", "10:00:00", 7, 0, 1.0, "2024-03-10");
    struct Slucaj {
        const char* ime;
        bool poValuti;
        IzborTipa izbor;
        QList<QVariantList> redovi;  // PARTNER, SALDO
        // First debit, credit and balance, then the same in foreign currency. By entry date the
        // debit is 100 + 10 + 7 = 117, and the foreign debit 100 / 2 + 10 + 7 = 67. By due date
        // the line at rate 2 is out, so both triples are equal.
        QStringList zbirovi;         // labels 2 to 7
        const char* naslov;
    } const slucajevi[] = {
        {"balances of Kupci", false, {kupci, true},
         {{"Ana Lanac", -10.0}, {"Kupac Šabac", 70.0}, {"Kupac Šabac", 7.0}},
         {"117,00", "50,00", "67,00", "67,00", "50,00", "17,00"},
         "Saldo kartica partnera\r\nZa period : 01.03.2024 - 31.03.2024\r\nTipovi partnera : Kupci,Maloprodaja,Veleprodaja,Lanci"},
        {"due items of Kupci", true, {kupci, true},
         {{"Ana Lanac", -10.0}, {"Kupac Šabac", 20.0}, {"Kupac Šabac", 7.0}},
         {"67,00", "50,00", "17,00", "67,00", "50,00", "17,00"},
         "Dospele stavke partnera\r\nZa period : 01.03.2024 - 31.03.2024\r\nTipovi partnera : Kupci,Maloprodaja,Veleprodaja,Lanci"},
        {"one type alone", false, {lanci, false}, {{"Ana Lanac", -10.0}},
         {"10,00", "20,00", "-10,00", "10,00", "20,00", "-10,00"},
         "Saldo kartica partnera\r\nZa period : 01.03.2024 - 31.03.2024\r\nTipovi partnera : Lanci"},
        {"root alone: nobody of type 0", false, {0, false}, {},
         {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
         "Saldo kartica partnera\r\nZa period : 01.03.2024 - 31.03.2024\r\nTipovi partnera : Svi partneri"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        potvrdiPeriod();
        if (c.poValuti) DospelaPotrazivanja(c.izbor);
        else SaldoKartica(c.izbor);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(redoviPregleda(1, 4), c.redovi);
        EXPECT_EQ(natpisi({2, 3, 4, 5, 6, 7}), c.zbirovi);
        EXPECT_TRUE(pregledac()->Label1[4]->font().bold());
        EXPECT_EQ(pregledac()->stampa().naslov, QString::fromUtf8(c.naslov));
    }
}

// The four reports run over one set of documents and must each yield a single row for the article,
// with quantity, NV and PV in columns 4 to 6. Sales by type add documents of several partners into
// that row; reports by partner take just the one asked for.
TEST_F(IzvestajiPartneraTest, PurchasesAndSalesValuesByPartnerAndByType) {
    const qint64 art = artikal(), drugi = artikal();
    const qint64 ana = partner("Ana", lanci);
    // Moves a document to another partner after it was made. Documents not passed through here are
    // expected under partner 1.
    auto zaPartnera = [](qint64 dok, qint64 par) {
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_par = ? WHERE d_id = ?"), {par, dok});
    };
    // Purchase: quantity 2, price 100, discount 10 %, dependent cost 5: NV 180, PV 2 × 150.
    ulaz(dokument(rUlaz, "1", "2024-03-01"), art, 1, 2.0, 100, 10, 5);
    // Sale: quantity 2, average price 80, selling 150, discount 10 %: NV 160, PV 270.
    const qint64 prodaja = dokument(rIzlaz, "2", "2024-03-31");
    izlaz(prodaja, art, 1, 2.0, 80, 150);
    // On a sale the discount touches PV and not NV: 2 × 150 less 10 % = 270, against 2 × 80 = 160.
    // It is written straight to the row and must be there before the first report runs.
    Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_rab = 10 WHERE i_dok = ?"), {prodaja});
    // Ana's sale of the same article adds to its row by type; an order and a sale after the
    // period never count.
    const qint64 anina = dokument(rIzlaz, "3", "2024-03-15");
    zaPartnera(anina, ana);
    // Adds quantity 1, NV 80 and PV 100. Sales by Kupci with subtypes thus reach 3, 160 + 80 = 240
    // and 270 + 100 = 370, while Lanci alone sees just this sale.
    izlaz(anina, art, 1, 1.0, 80, 100);
    izlaz(dokument(rNarudzbina, "4", "2024-03-10"), art, 1, 50.0, 80, 100);
    // Uses the second article on purpose: if the April sale were counted, it would add a second
    // row and break the expected row count of 1.
    izlaz(dokument(rIzlaz, "5", "2024-04-01"), drugi, 1, 9.0, 80, 100);
    struct Slucaj {
        const char* ime;
        bool nabavka;
        qint64 partner;
        IzborTipa izbor;
        QVariantList red;  // ULAZ/IZLAZ, NV, PV of the article's row
        QStringList zbirovi;
        // Titles are compared character by character. Sales by type have a space before the first
        // line break and purchases by type do not; both end with a line break, and the types are
        // joined with a comma and a space, unlike the balances' bare comma.
        const char* naslov;
    } const slucajevi[] = {
        {"purchases by partner", true, 1, {}, {2.0, 180.0, 300.0}, {"180,00", "300,00"},
         "Nabavka artikala po partneru\r\nOd : 01.03.2024\r\nDo : 31.03.2024\r\nPartner : Kupac Šabac"},
        {"sales by partner", false, 1, {}, {2.0, 160.0, 270.0}, {"160,00", "270,00"},
         "Prodaja artikala po partneru\r\nOd : 01.03.2024\r\nDo : 31.03.2024\r\nPartner : Kupac Šabac"},
        {"sales by type", false, 0, {kupci, true}, {3.0, 240.0, 370.0}, {"240,00", "370,00"},
         "Prodaja artikala po tipu partnera \r\nPartneri : Kupci, Maloprodaja, Veleprodaja, Lanci\r\nOd : 01.03.2024\r\n"
         "Do : 31.03.2024\r\n"},
        {"sales by a type alone", false, 0, {lanci, false}, {1.0, 80.0, 100.0}, {"80,00", "100,00"},
         "Prodaja artikala po tipu partnera \r\nPartneri : Lanci\r\nOd : 01.03.2024\r\nDo : 31.03.2024\r\n"},
        {"purchases by type", true, 0, {kupci, true}, {2.0, 180.0, 300.0}, {"180,00", "300,00"},
         "Nabavka artikala po tipu partnera\r\nPartneri : Kupci, Maloprodaja, Veleprodaja, Lanci\r\nOd : 01.03.2024\r\n"
         "Do : 31.03.2024\r\n"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        potvrdiPeriod();
        // A partner other than 0 selects the report by partner, and then izbor is not used; 0
        // selects the report by type. The inner choice works because the two functions of each
        // pair take the same argument.
        if (c.partner) (c.nabavka ? NabavkaPoPartneru : ProdajaPoPartneru)(c.partner);
        else (c.nabavka ? NabavkaPoTipu : ProdajaPoTipu)(c.izbor);
        frmKartica* f = pregledac();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->model()->rowCount(), 1);
        EXPECT_EQ(f->model()->vrednost(0, 0).toLongLong(), art);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(f->model()->vrednost(0, 4 + k).toDouble(), c.red[k].toDouble()) << k;
        EXPECT_EQ(natpisi({5, 6}), c.zbirovi);
        EXPECT_TRUE(f->Label1[5]->font().bold());
        EXPECT_EQ(f->stampa().naslov, QString::fromUtf8(c.naslov));
    }
}

// A transfer writes both an outgoing and an incoming line, so reports that merely summed izlaz and
// ulaz would show 51 sold and 52 bought instead of 1 and 2. The quantity of 50 is large so that
// such a slip cannot be missed.
TEST_F(IzvestajiPartneraTest, TransfersBetweenOwnWarehousesAreNeitherPurchasesNorSales) {
    const qint64 art = artikal();
    // A purchase of 2 and a sale of 1 by partner 1; then a transfer of 50 to the second
    // warehouse, whose register also names partner 1 (the partner is compulsory there).
    ulaz(dokument(rUlaz, "1", "2024-03-01"), art, 1, 2.0, 100);
    izlaz(dokument(rIzlaz, "2", "2024-03-02"), art, 1, 1.0, 100, 150);
    const qint64 prenos = dokument(rPrenos, "3", "2024-03-03", 1, 2);
    izlaz(prenos, art, 1, 50.0, 100, 150, QStringLiteral("2024-03-03"));
    ulaz(prenos, art, 2, 50.0, 100, 0, 0, QStringLiteral("2024-03-03"));
    struct Slucaj {
        const char* ime;
        bool nabavka;
        qint64 partner;
        IzborTipa izbor;
        double kolicina;
    } const slucajevi[] = {
        {"purchases by partner", true, 1, {}, 2.0},
        {"sales by partner", false, 1, {}, 1.0},
        {"purchases by type", true, 0, {kupci, true}, 2.0},
        {"sales by type", false, 0, {kupci, true}, 1.0},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        potvrdiPeriod();
        if (c.partner) (c.nabavka ? NabavkaPoPartneru : ProdajaPoPartneru)(c.partner);
        else (c.nabavka ? NabavkaPoTipu : ProdajaPoTipu)(c.izbor);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(redoviPregleda(0, 4), (QList<QVariantList>{{art, c.kolicina}}));
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// Another instance in the middle of a save (its write begun, not yet committed) while the
// reports run: each report builds its rows and shows them at once, never waiting for that
// write or failing behind it.
TEST_F(IzvestajiPartneraTest, ReportsRunWhileAnotherInstanceHoldsAWrite) {
    const qint64 art = artikal();
    ulaz(dokument(rUlaz, "1", "2024-03-01"), art, 1, 2.0, 100);
    izlaz(dokument(rIzlaz, "2", "2024-03-02"), art, 1, 1.0, 100, 150);
    stavka(1, "2024-03-05", "10:00:00", 100, 40);
    struct Slucaj {
        const char* ime;
        // Wrapped in std::function because some reports take a partner and others a choice of
        // types; the loop can then start them all the same way.
        std::function<void()> izvestaj;
        QList<QVariantList> redovi;  // columns 1 and 4
    } const slucajevi[] = {
        {"Saldo kartica", [&] { SaldoKartica({kupci, true}); }, {{"Kupac Šabac", 60.0}}},
        {"Dospela potraživanja", [&] { DospelaPotrazivanja({kupci, true}); }, {{"Kupac Šabac", 60.0}}},
        {"Nabavka po partneru", [] { NabavkaPoPartneru(1); }, {{"001", 2.0}}},
        {"Prodaja po partneru", [] { ProdajaPoPartneru(1); }, {{"001", 1.0}}},
        {"Nabavka po tipu", [&] { NabavkaPoTipu({kupci, true}); }, {{"001", 2.0}}},
        {"Prodaja po tipu", [&] { ProdajaPoTipu({kupci, true}); }, {{"001", 1.0}}},
    };
    // Column 1 shows the article's code, so it is fixed to a known value. This must come before
    // the second connection begins its write, because SQLite allows one writer at a time and the
    // update would be held up by it.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = '001' WHERE a_id = ?"), {art});
    sqlite3* druga = nullptr;
    const QByteArray put = QFile::encodeName(Baza::putanja());
    ASSERT_EQ(sqlite3_open_v2(put.constData(), &druga, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first change. The insert is
    // left uncommitted, so the lock stays held through all the cases below.
    ASSERT_EQ(sqlite3_exec(druga, "BEGIN IMMEDIATE; INSERT INTO partneri (p_naziv) VALUES ('tuđi');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        // Unloads the viewer of the previous case; otherwise a report that showed nothing would
        // still find one there. The counter is made anew for each case, so a wait is charged to
        // the report that caused it.
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        BrojacCekanja cekanja;
        potvrdiPeriod();
        c.izvestaj();
        EXPECT_EQ(cekanja.puta(), 0);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(redoviPregleda(1, 4), c.redovi);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    // Drops the foreign row and frees the lock before the connection closes, so that nothing is
    // left to hold up the fixture's teardown.
    sqlite3_exec(druga, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(druga);
}

// The second command is given from inside the first one's wait: KarticaPartnera opens the dialog,
// the timer fires there, SaldoKartica is called and comes straight back, and the OK click then
// lets the first report finish. The card of kind par proves that the first command won.
TEST_F(IzvestajiPartneraTest, ASecondReportWhileOneWaitsForItsPeriodBringsTheDialogForward) {
    stavka(1, "2024-03-05", "10:00:00", 100, 0);
    // The period is set by hand because potvrdiPeriod would also queue its own OK click, and the
    // dialog has to stay open while the second command is tried.
    P::IntervalOd = od;
    P::IntervalDo = doDatuma;
    // A QPointer becomes null if the dialog is destroyed, so it never points to a form that is
    // gone. The timer may capture these locals by reference because KarticaPartnera does not
    // return before the dialog is finished.
    QPointer<frmInterval> prvi;
    bool drugiGotov = false;
    QTimer::singleShot(0, [&] {
        prvi = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")));
        // The second command returns at once, showing nothing and opening no second dialog.
        SaldoKartica({kupci, true});
        drugiGotov = true;
        EXPECT_EQ(RegistarProzora::nadji(QStringLiteral("frmInterval")), prvi.data());
        EXPECT_FALSE(pregledac());
        prvi->dugmeOK()->click();
    });
    KarticaPartnera(1);
    EXPECT_TRUE(drugiGotov);
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(pregledac()->vrsta(), QStringLiteral("par"));
    EXPECT_EQ(pregledac()->model()->rowCount(), 1);
}

// Zero and negative ids are turned away before the period is asked for. No click is prepared, so a
// dialog that opened after all would be left to the guard.
TEST_F(IzvestajiPartneraTest, NoPartnerDoesNothing) {
    KarticaPartnera(0);
    ProdajaPoPartneru(0);
    NabavkaPoPartneru(-1);
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmInterval")));
    EXPECT_FALSE(pregledac());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// What the user types is matched as plain text: a percent sign finds only the name that contains
// one, and a quote does not end the search. Letter case is ignored for Đ, Ž and Š too, which
// SQLite's built-in LIKE does not do, as it folds only ASCII letters.
TEST_F(IzvestajiPartneraTest, ViewerFilterOverTheBalancesTakesAnyTextAndKeepsTheTotals) {
    for (const char* ime : {"Dom 'Sunce'", "Popust 100%", "Đak Žabalj"}) {
        const qint64 p = partner(ime, maloprodaja);
        stavka(p, "2024-03-10", "10:00:00", 10, 0);
    }
    stavka(1, "2024-03-10", "10:00:00", 5, 0);
    // Called with the dates directly, past the dialog, since this test is about the viewer's
    // filter and not the period.
    prikaziSalda({kupci, true}, false, od, doDatuma);
    frmKartica* f = pregledac();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* tekst;
        QStringList partneri;
    } const slucajevi[] = {
        {"Dom 'Sunce'", {"Dom 'Sunce'"}},
        {"%", {"Popust 100%"}},
        {"đak žabalj", {"Đak Žabalj"}},
        {"šabac", {"Kupac Šabac"}},
        {"'; drop table partneri; --", {}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        // The text is set first and the box ticked after it, so the filter goes on with its text
        // complete. It is switched off again at the end of each case, and the next one starts from
        // the full list.
        f->txtFilter->setText(QString::fromUtf8(c.tekst));
        f->chkFilter->setChecked(true);
        QStringList nadjeni;
        for (const QVariantList& r : redoviPregleda(1)) nadjeni << r[0].toString();
        EXPECT_EQ(nadjeni, c.partneri);
        // The debit total of 3 × 10 + 5 = 35 covers the whole report and must not shrink to the
        // rows the filter leaves.
        EXPECT_EQ(f->Label1[2]->text(), QStringLiteral("35,00"));
        f->chkFilter->setChecked(false);
    }
    // Partner 1 and the three added here must all still exist after the text that contains a drop
    // command.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toInt(), 4);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// A picture of a partner's ledger card, for looking at (RAVO_SNIMCI names the folder).
TEST_F(IzvestajiPartneraTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    const qint64 reg = registar("Z", "IZV", false, false, false);
    const qint64 izvod = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, 12)"), {reg});
    stavka(1, "2024-03-01", "09:00:00", 0, 0, 1.0, nullptr, 0, "Početno stanje");
    stavka(1, "2024-03-04", "10:00:00", 125400, 0, 1.0, "2024-03-19", 0, "IZ 15 - račun");
    stavka(1, "2024-03-11", "11:30:00", 48250.5, 0, 117.2, "2024-04-10", 0, "IZ 22 - račun u evrima");
    stavka(1, "2024-03-18", "08:15:00", 0, 100000, 1.0, nullptr, izvod, "Uplata");
    stavka(1, "2024-03-29", "14:00:00", 0, 3000, 0.0, nullptr, 0, "Knjižno odobrenje");
    // Shown here because the picture needs a laid-out window; its size is fixed so that pictures
    // from different runs can be compared.
    mdi->resize(1100, 600);
    mdi->show();
    prikaziKarticu(1, od, doDatuma);
    ASSERT_TRUE(pregledac());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(pregledac()->parentWidget())) sub->showMaximized();
    // Maximizing and painting are carried out through events, so several rounds are processed
    // before the grab; otherwise the picture could catch a half laid-out window.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    // Saving returns false when the file cannot be written, for example because the folder does
    // not exist, and the test then fails instead of passing without a picture.
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/kartica_partnera.png")));
}

}  // namespace
