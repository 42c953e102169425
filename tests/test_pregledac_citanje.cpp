// The result viewer reads a report's rows once: the rows counted and the columns fitted from
// that read, with what SQLite's own min(), max() and length() give.
#include "PregledacOkruzenje.h"

#include "common/FitColumns.h"
#include "common/Lista.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/Okvir.h"
#include "reports/frmKartica.h"
#include "common/Formati.h"
#include "common/Procedura.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlField>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTableView>
#include <sqlite3.h>

namespace P = Promenljive;

// Checks the result viewer's single read of a report against SQLite as the reference. Most tests
// fill a small table, open it through otvori or Okvir::predaj, and compare what the model and grid
// show with a second query over the same rows. Lista::Krajnosti, which keeps the smallest, largest
// and longest value of each column, is tested both on its own and through the viewer. Statement
// counts come from an sqlite3 trace hook on the shared connection, so the hook has to be set
// before the viewer opens and removed before the test's own reference queries run.
class PregledacCitanje : public PregledacTest {
protected:
    // The trace hook holds a pointer to a counter on the test's stack. A test left early by an
    // ASSERT or an exception would leave it set, and a statement run by the base TearDown would
    // then write to a counter that is gone, so the hook goes first.
    void TearDown() override {
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        PregledacTest::TearDown();
    }
};

// The counter is read after each step: 1 once the viewer is open, still 1 after the totals and the
// double click, 2 after the filter. A step that ran the report again to count rows or fit columns
// would raise it.
TEST_F(PregledacCitanje, TheLoadAndTheFilterEachRunTheReportsStatementOnce) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE izv (t_id INTEGER, DATUM TEXT, OPIS TEXT, IZNOS REAL, STANJE REAL)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izv VALUES (1, '2024-01-01', 'Šabac', -12345.5, 1), (2, '2024-01-02', "
                               "'dugačak opis', 3, NULL), (3, NULL, 'Niš', NULL, 2)"));
    Citanja c{QStringLiteral("izv")};
    // Set before otvori, so that the load's own statement is counted too. The hook is called as a
    // statement starts to run, with c as its context.
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_STMT, &Citanja::zabelezi, &c);
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM izv ORDER BY t_id"), QStringLiteral("sal"));
    EXPECT_EQ(c.broj, 1);
    EXPECT_EQ(f->model()->rowCount(), 3);
    EXPECT_EQ(f->model()->ukupnoRedova(), 3);
    // The total is given, not asked of the database: -12345.5 + 3 = -12342.5 for column 3, IZNOS,
    // the null adding nothing.
    f->postaviZbirove({{3, -12342.5}}, {});
    f->Form_DblClick();
    EXPECT_EQ(c.broj, 1);
    // The small š has to find both 'Šabac' and 'Niš', leaving two of the three rows. SQLite's
    // built-in LIKE and lower() fold ASCII letters alone, so a plain LIKE would miss the capital
    // Š.
    f->txtFilter->setText(QStringLiteral("š"));
    f->chkFilter->setChecked(true);
    EXPECT_EQ(f->model()->rowCount(), 2);
    EXPECT_EQ(f->model()->ukupnoRedova(), 2);
    EXPECT_EQ(c.broj, 2);
    sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    // The text columns as wide as the database's own measure of the rows makes them.
    const int datum = f->DataGrid1->columnWidth(1), opis = f->DataGrid1->columnWidth(2);
    QList<VrstaKolone> vrste;
    for (int k = 0; k < f->model()->columnCount(); ++k) vrste << f->model()->vrsta(k);
    // FitColumns writes new widths into the same grid, which is why the viewer's widths were
    // copied to datum and opis beforehand. Equal widths afterwards show that the measure taken
    // during the read agrees with the one made from the statement.
    Funkcije::FitColumns(f, f->DataGrid1, f->model()->upitKojiRadi().naredba(), vrste);
    EXPECT_EQ(f->DataGrid1->columnWidth(1), datum);
    EXPECT_EQ(f->DataGrid1->columnWidth(2), opis);
}

TEST_F(PregledacCitanje, AReportHandedOverWithTotalsShowsTheTotalsSQLiteGives) {
    struct Slucaj {
        const char* naziv;
        int redova;          // rows 1..n: IZNOS is n * 0.1, every third one an integer, every fifth null
        const char* izmena;  // then this change of the table
    } slucajevi[] = {
        {"brojevi", 40, ""},
        {"redovi posle zadrzanih", 9000, ""},
        {"samo null", 3, "UPDATE zb SET IZNOS = NULL, KOL = NULL"},
        // total() reads a number from a text.
        {"tekst u zbiru", 40, "UPDATE zb SET IZNOS = '12.5abc' WHERE t_id = 7"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.naziv);
        Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS zb"));
        // KOL has no declared type, so whole and real numbers stay as inserted and its total mixes
        // both. A REAL column such as IZNOS would turn the whole ones into reals.
        Sql::izvrsi(QStringLiteral("CREATE TABLE zb (t_id INTEGER, OPIS TEXT, IZNOS REAL, KOL)"));
        // Row 5 gets a null IZNOS and KOL 5/7, row 6 gets 0.6 and the whole number 6, row 15 a
        // null and 15. The bound count is the last x, since the recursion stops once x < ? fails.
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                                   "INSERT INTO zb SELECT x, 'r' || x, CASE WHEN x % 5 = 0 THEN NULL ELSE x * 0.1 END, "
                                   "CASE WHEN x % 3 = 0 THEN x ELSE x / 7.0 END FROM n"),
                    {c.redova});
        // An empty izmena means no change. In the text case '12.5abc' is no number as a whole, so
        // the REAL column keeps it as text, and the total counts 12.5 for row 7 in place of 0.7.
        if (*c.izmena) Sql::izvrsi(QString::fromLatin1(c.izmena));
        // total() gives 0.0 where sum() would give null, so the case with nulls alone still has a
        // number to expect.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT total(IZNOS), total(KOL) FROM zb"));
        ASSERT_TRUE(q.next());
        const double iznos = q.value(0).toDouble(), kol = q.value(1).toDouble();
        // Ends the read of zb before the report opens its own statement on the same connection.
        q.finish();

        Okvir::Rezultat r;
        r.upit = DeoUpita(QStringLiteral("SELECT t_id, OPIS, IZNOS, KOL FROM zb ORDER BY t_id"));
        r.kolone = {{QStringLiteral("t_id"), VrstaKolone::Broj, {}, {}}, {QStringLiteral("OPIS"), VrstaKolone::Tekst, {}, {}},
                    {QStringLiteral("IZNOS"), VrstaKolone::Broj, {}, {}}, {QStringLiteral("KOL"), VrstaKolone::Broj, {}, {}}};
        Procedura p(QStringLiteral("frmMain"), QStringLiteral("mnuIzvestaj_Click"));
        // The list {2, 3} names the columns to total by their place in r.kolone, IZNOS and KOL;
        // the same numbers index Label1 below.
        frmKartica* f = Okvir::predaj(p, QStringLiteral("sal"), r, {}, {2, 3}, {});
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->model()->ukupnoRedova(), c.redova);
        // Compared as formatted text, so the check is on what the user reads, not on the last bits
        // of a floating-point sum.
        EXPECT_EQ(f->Label1[2]->text(), Funkcije::FormatBroja(iznos));
        EXPECT_EQ(f->Label1[3]->text(), Funkcije::FormatBroja(kol));
        // Unloaded by name at the end of each turn, so the next case does not meet the viewer just
        // checked.
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
    }
}

TEST_F(PregledacCitanje, OpeningTheViewerRunsTheReportsStatementAloneAndMakesNoGroupingListYet) {
    // A column of every declared type the program's tables use, an expression and a memo field.
    Sql::izvrsi(QStringLiteral("CREATE TABLE tipovi (t_id INTEGER, a INT, b REAL, c DOUBLE, d FLOAT, e NUMERIC(12,2), "
                               "f TEXT, g BOOL, h CURRENCY, i DATE, j CHAR(10), k BLOB, l_txt TEXT, m)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO tipovi VALUES (1, 2, 3.5, 4.5, 5.5, 6.25, 'x', 1, 7, '2024-01-01', 'c', "
                               "x'01', 'dug', 8)"));
    const QString upit = QStringLiteral("SELECT *, a + 1 AS zbir FROM tipovi ORDER BY t_id");
    int naredbi = 0;
    // The list's look at the file's state (PRAGMA data_version) reads no table and is not counted.
    auto broji = [](unsigned, void* c, void*, void* x) {
        // For this kind of trace event x points to the statement's SQL text and c is the context
        // given at registration. The lambda captures nothing, which is what lets it be passed as a
        // plain C callback, so the counter has to travel through c.
        if (!QByteArray(static_cast<const char*>(x)).startsWith("PRAGMA")) ++*static_cast<int*>(c);
        return 0;
    };
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_STMT, broji, &naredbi);
    frmKartica* f = otvori(upit, QStringLiteral("sal"));
    // Taken off before the LIMIT 0 query below, which would otherwise be counted as the viewer's.
    sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    // The kinds of the columns come from the statement prepared: it runs once, to read its rows.
    EXPECT_EQ(naredbi, 1);
    // Each column of the kind the driver's own reading of the statement gives it.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT * FROM (") + upit + QStringLiteral(") LIMIT 0"));
    // With LIMIT 0 there are no values to judge by, so the field types rest on the declared types
    // alone.
    const QSqlRecord r = q.record();
    ASSERT_EQ(f->model()->columnCount(), r.count());
    for (int k = 0; k < r.count(); ++k) {
        const int t = r.field(k).metaType().id();
        // The number test comes first, so the memo test by name is reached by columns that are not
        // numeric; what is left is text.
        const VrstaKolone ocekivana = (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong)
                                          ? VrstaKolone::Broj
                                          : Lista::jeMemo(r.fieldName(k)) ? VrstaKolone::Memo : VrstaKolone::Tekst;
        EXPECT_EQ(int(f->model()->vrsta(k)), int(ocekivana)) << r.fieldName(k).toStdString();
    }
    EXPECT_EQ(f->model()->vrsta(2), VrstaKolone::Broj);
    EXPECT_EQ(f->model()->vrsta(12), VrstaKolone::Memo);
    // Column 14 is a + 1. Its value is the number 3, but an expression has no declared type, so it
    // counts as text; column 2 is declared REAL and column 12 is l_txt.
    EXPECT_EQ(f->model()->vrsta(14), VrstaKolone::Tekst);
    // The grouping box's list is made when the user first opens it, not with the viewer.
    EXPECT_TRUE(f->cbGroup->findChildren<QAbstractItemView*>().isEmpty());
    EXPECT_GT(f->cbGroup->count(), 1);
    // Has to stay after the check that no list exists, because view() itself creates the list. It
    // must then take the box's font.
    EXPECT_EQ(f->cbGroup->view()->font(), f->cbGroup->font());
}

TEST_F(PregledacCitanje, RowsPastTheKeptOnesAreCountedMeasuredAndReadAgainInOrder) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE dug (t_id INTEGER, OPIS TEXT, IZNOS REAL)"));
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50010) "
                               "INSERT INTO dug SELECT x, 'r' || x, x FROM n"));
    // Descending order puts t_id 50010 - r in row r, so the low ids come last and each row's id
    // can be foretold.
    const QString upit = QStringLiteral("SELECT * FROM dug ORDER BY t_id DESC");
    frmKartica* kratki = otvori(upit, QStringLiteral("sal"));
    // Widths of the unchanged rows, kept as the baseline before the update and the second opening.
    const double uzan = kratki->sirina(1), broj = kratki->sirina(2);
    // The longest text and the largest amount lie among the last rows, past those kept.
    Sql::izvrsi(QStringLiteral("UPDATE dug SET OPIS = 'najduži opis od svih u izveštaju', IZNOS = -123456789 WHERE t_id = 3"));
    frmKartica* f = otvori(upit, QStringLiteral("sal"));
    // Fewer rows in the model than in the report shows that some were not kept, while the total on
    // the next line is already the full one.
    EXPECT_LT(f->model()->rowCount(), 50010);
    EXPECT_EQ(f->model()->ukupnoRedova(), 50010);
    EXPECT_GT(f->sirina(1), uzan + 500);
    EXPECT_GT(f->sirina(2), broj);
    while (f->model()->canFetchMore()) f->model()->fetchMore();
    ASSERT_EQ(f->model()->rowCount(), 50010);
    // Both ends, the two sides of row 50000, and row 50007, which holds the changed t_id 3 (50010
    // - 50007). A row skipped or read twice while fetching would shift the ids after it.
    for (int r : {0, 49999, 50000, 50007, 50009})
        EXPECT_EQ(f->model()->vrednost(r, 0).toLongLong(), 50010 - r) << r;
}

TEST_F(PregledacCitanje, TheMeasureOfTheRowsIsSQLitesMinMaxAndFirstLongest) {
    struct Slucaj {
        const char* naziv;
        QVariantList vrednosti;
    } slucajevi[] = {
        {"brojevi", {3, -7.5, QVariant(), 12, 11.999}},
        {"ceo i realan jednaki", {5, 5.0, 4.5, 5}},
        {"tekst posle brojeva", {100, QStringLiteral("abc"), -3}},
        {"tekstovi", {QStringLiteral("Šabac"), QStringLiteral("Zec"), QStringLiteral("abc")}},
        {"prvi najduži", {QStringLiteral("ab"), QStringLiteral("Čačak"), QStringLiteral("Ćupri"), QStringLiteral("kraće")}},
        {"realni kako ih baza piše", {1234.5, 1e20, 0.30000000000000004}},
        {"cifre celog broja", {-12345, 1234.5, QStringLiteral("abcde")}},
        {"samo null", {QVariant(), QVariant()}},
    };
    // The type is compared as well because QVariant takes 5 and 5.0 as equal, while SQLite keeps
    // them as different kinds. Two nulls match whatever their types.
    auto isto = [](const QVariant& a, const QVariant& b) {
        return (a.isNull() && b.isNull()) || (!a.isNull() && !b.isNull() && a.typeId() == b.typeId() && a == b);
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.naziv);
        Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS temp.mera"));
        // Without a declared type x keeps each value as bound, so numbers and texts can stand in
        // one column. Text sorts above numbers: for 100, 'abc', -3 the minimum is -3 and the
        // maximum 'abc'.
        Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE mera (x)"));
        for (const QVariant& v : c.vrednosti) Sql::izvrsi(QStringLiteral("INSERT INTO temp.mera VALUES (?)"), {v});
        Lista::Krajnosti broj, tekst;
        // The flag sets how a column is measured: this object is asked for the smallest and
        // largest value, the one started with true for the longest.
        broj.pocni(1, {false});
        tekst.pocni(1, {true});
        // The values as the database gives them back.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT x FROM temp.mera ORDER BY rowid"));
        while (q.next()) {
            broj.dodaj({q.value(0)});
            tekst.dodaj({q.value(0)});
        }
        // Of several equally long values the lowest rowid wins, so 'Čačak' is expected before
        // 'Ćupri' and 'kraće', all of five characters. With nulls alone the length comparison is
        // never true and the inner SELECT gives null.
        QSqlQuery m = Sql::izvrsi(QStringLiteral("SELECT min(x), max(x), (SELECT x FROM temp.mera WHERE length(x) = "
                                                 "(SELECT max(length(x)) FROM temp.mera) ORDER BY rowid LIMIT 1) FROM temp.mera"));
        ASSERT_TRUE(m.next());
        EXPECT_TRUE(isto(broj.najmanja(0), m.value(0))) << broj.najmanja(0).toString().toStdString();
        EXPECT_TRUE(isto(broj.najveca(0), m.value(1))) << broj.najveca(0).toString().toStdString();
        EXPECT_TRUE(isto(tekst.najduza(0), m.value(2))) << tekst.najduza(0).toString().toStdString();
        // Nulls take no part in the extremes but still count as rows.
        EXPECT_EQ(broj.redova(), c.vrednosti.size());
    }
}

TEST_F(PregledacCitanje, KeptRowsHoldTheValuesTheDriverGives) {
    // Each column holds values of every class, as SQLite lets a column do.
    Sql::izvrsi(QStringLiteral("CREATE TABLE vr (t_id INTEGER, A, B)"));
    // The values are ones a careless copy would change: 9007199254740993 does not fit a double
    // exactly, '' must not become null, and the text with char(0) must not end at the zero.
    Sql::izvrsi(QStringLiteral("INSERT INTO vr VALUES (1, 12, 'Šabac'), (2, -7.25, NULL), (3, NULL, 9007199254740993), "
                               "(4, 'Đurđevdan', 0.1), (5, x'00ff10', ''), (6, 'a' || char(0) || 'b', 'Ž'), "
                               "(7, 1e300, -0.0)"));
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM vr ORDER BY t_id"), QStringLiteral("sal"));
    // Stops here on a short model, since the loop below asks it for each row of the query.
    ASSERT_EQ(f->model()->rowCount(), 7);
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT * FROM vr ORDER BY t_id"));
    for (int r = 0; q.next(); ++r)
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(QStringLiteral("red %1, kolona %2").arg(r).arg(k).toStdString());
            const QVariant v = f->model()->vrednost(r, k), d = q.value(k);
            // Checked apart from the values, because == on QVariant converts between number types
            // and would let a whole number pass as a real one.
            EXPECT_EQ(v.typeId(), d.typeId());
            EXPECT_EQ(v.isNull(), d.isNull());
            EXPECT_EQ(v, d);
            EXPECT_EQ(f->model()->tekst(r, k), Lista::tekstVrednosti(d, f->model()->vrsta(k)));
        }
}

TEST_F(PregledacCitanje, TheViewersMeasureIsSQLitesAmongAndPastTheKeptRows) {
    struct Slucaj {
        const char* naziv;
        QVariantList vrednosti;
    } slucajevi[] = {
        {"brojevi", {3, -7.5, QVariant(), 12, 11.999}},
        {"ceo i realan jednaki", {5, 5.0, 4.5, 5}},
        {"realan pa ceo jednaki", {2.0, 2, 1}},
        // Beyond a double's 53 bits a whole number is compared exactly with a real one.
        {"veliki celi", {9007199254740992.0, -9007199254740992.0, qint64(9007199254740993LL), qint64(-9007199254740993LL)}},
        {"tekst posle brojeva", {100, QStringLiteral("abc"), -3}},
        {"tekstovi", {QStringLiteral("Šabac"), QStringLiteral("Zec"), QStringLiteral("abc")}},
        {"prvi najduži", {QStringLiteral("ab"), QStringLiteral("Čačak"), QStringLiteral("Ćupri"), QStringLiteral("kraće")}},
        {"realni kako ih baza piše", {1234.5, 1e20, 0.30000000000000004}},
        {"cifre celog broja", {-12345, 1234.5, QStringLiteral("abcde")}},
        {"blob", {QByteArray("\x01\x02\x03", 3), QStringLiteral("ab"), 7}},
        {"samo null", {QVariant(), QVariant()}},
    };
    auto isto = [](const QVariant& a, const QVariant& b) {
        return (a.isNull() && b.isNull()) || (!a.isNull() && !b.isNull() && a.typeId() == b.typeId() && a == b);
    };
    for (const Slucaj& c : slucajevi)
        for (bool posleZadrzanih : {false, true}) {
            SCOPED_TRACE(std::string(c.naziv) + (posleZadrzanih ? ", posle zadržanih redova" : ", među zadržanim"));
            Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS mera"));
            Sql::izvrsi(QStringLiteral("CREATE TABLE mera (x)"));
            // Past the rows the viewer keeps, the values are measured where SQLite holds them.
            if (posleZadrzanih)
                Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4100) "
                                           "INSERT INTO mera SELECT NULL FROM n"));
            // Added after any leading nulls, so they have the highest rowids and are read last.
            // The 4100 nulls change neither the extremes nor the longest value, just the count:
            // five values give 4105 rows.
            for (const QVariant& v : c.vrednosti) Sql::izvrsi(QStringLiteral("INSERT INTO mera VALUES (?)"), {v});
            // One column fitted by its value, one by its length.
            frmKartica* f = otvori(QStringLiteral("SELECT x AS a, x AS b FROM mera ORDER BY rowid"), QStringLiteral("sal"), {},
                                   {{QStringLiteral("a"), VrstaKolone::Broj}, {QStringLiteral("b"), VrstaKolone::Tekst}});
            const Lista::Krajnosti* k = f->model()->krajnosti();
            // krajnosti() may give null, and the checks below read through the pointer, so the
            // test ends here unless the measure is there and cele() holds.
            ASSERT_TRUE(k && k->cele());
            QSqlQuery m = Sql::izvrsi(QStringLiteral("SELECT min(x), max(x), (SELECT x FROM mera WHERE length(x) = (SELECT "
                                                     "max(length(x)) FROM mera) ORDER BY rowid LIMIT 1), count(*) FROM mera"));
            ASSERT_TRUE(m.next());
            // Column 0 is a, measured by value, and column 1 is b, the same x measured by length.
            // In the case of large whole numbers the minimum has to be -9007199254740993; compared
            // as doubles it would equal the real -9007199254740992.0 and not replace it.
            EXPECT_TRUE(isto(k->najmanja(0), m.value(0))) << k->najmanja(0).toString().toStdString();
            EXPECT_TRUE(isto(k->najveca(0), m.value(1))) << k->najveca(0).toString().toStdString();
            // A blob's length is its bytes, so the three-byte blob is longer than 'ab' and 7, and
            // as a blob it is the maximum too.
            EXPECT_TRUE(isto(k->najduza(1), m.value(2))) << k->najduza(1).toString().toStdString();
            EXPECT_EQ(k->redova(), m.value(3).toLongLong());
            EXPECT_EQ(f->model()->ukupnoRedova(), m.value(3).toLongLong());
        }
}
