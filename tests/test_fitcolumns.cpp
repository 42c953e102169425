// Fitting grid columns to the widest text of their whole query.
#include "Okruzenje.h"

#include "common/FitColumns.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <cmath>
#include <vector>

namespace P = Promenljive;

namespace {

// A window with a single grid whose model has columns but no rows, so a fitted width can come only
// from the query or its field names, not from cells already in the grid.
class MrezaProzor : public Prozor {
public:
    explicit MrezaProzor(int kolone) : Prozor(QStringLiteral("frmKartica")) {
        DataGrid1 = new QTableView(this);
        DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
        DataGrid1->setModel(new QStandardItemModel(0, kolone, DataGrid1));
        // Without this the header would raise any non-zero width set by code to the style's
        // minimum, and a column could not start at one pixel.
        DataGrid1->horizontalHeader()->setMinimumSectionSize(0);
        // 50 marks a column as untouched: tests that expect no fitting compare against it. The
        // model must be set first, since the header has no sections to size before that.
        for (int i = 0; i < kolone; ++i) DataGrid1->setColumnWidth(i, 50);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(10);
        setFont(f);
    }
    QTableView* DataGrid1;
};

// Fills two tables for the tests. In probni the largest iznos (5.0) is not the one with the
// longest text (-123456.0), and the row 'abc' holds NULL in every other column, so maximum,
// longest text and missing values can be told apart.
class Fit : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        Sql::izvrsi(QStringLiteral("CREATE TABLE probni (naziv TEXT, iznos REAL, broj INTEGER, dugacko_ime_polja TEXT)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO probni VALUES ('ab', 5.0, 7, 'x'), ('abcdefghij', -123456.0, -123456, 'y'), "
                                   "('abc', NULL, NULL, NULL)"));
        // The last text is the longest and has a non-ASCII letter, so a width measured from
        // wrongly decoded bytes would not match.
        for (const char* v : {"Prva", "Druga", "Treća vrsta"})
            Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES (?)"), {QString::fromUtf8(v)});
    }
    // The width a column gets for its widest text, in pixels.
    static int ocekivano(const Prozor& w, const QString& tekst) {
        // Uses the window's font and reads FontFaktor at the time of the call, so a test that
        // changes the factor must do so before asking. A text 70 pixels wide gives 70 * 1 * 1.2 =
        // 84, and with factor 2 it gives 168.
        return int(std::lround(QFontMetricsF(w.font()).horizontalAdvance(tekst) * P::FontFaktor * 1.2));
    }
    static std::vector<int> sirine(const QTableView* t) {
        std::vector<int> v;
        for (int i = 0; i < t->model()->columnCount(); ++i) v.push_back(t->columnWidth(i));
        return v;
    }
};

}  // namespace

TEST_F(Fit, EachColumnByItsWidestText) {
    P::Decimale = 2;
    MrezaProzor w(4);
    // The one-letter aliases keep the field names from being the widest text in the number
    // columns; the last column keeps its long name so that the name wins over 'x' and 'y'.
    Funkcije::FitColumns(&w, w.DataGrid1,
                         QStringLiteral("SELECT naziv, iznos AS i, broj AS b, dugacko_ime_polja FROM probni ORDER BY naziv DESC"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    struct Slucaj {
        const char* sta;
        int kolona;
        QString tekst;
    };
    const std::vector<Slucaj> slucajevi = {
        {"text: its longest value, wider than the name", 0, QStringLiteral("abcdefghij")},
        {"REAL: its largest value, not the longest", 1, QStringLiteral("5,00")},
        {"INTEGER: the value with the longest text", 2, QStringLiteral("-123456")},
        {"text: the name, wider than every value", 3, QStringLiteral("dugacko_ime_polja")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sta);
        EXPECT_EQ(w.DataGrid1->columnWidth(s.kolona), ocekivano(w, s.tekst));
    }
    // Guards the REAL case above: if both texts had the same width, that case could not tell the
    // largest value from the longest one.
    EXPECT_LT(ocekivano(w, QStringLiteral("5,00")), ocekivano(w, QStringLiteral("-123.456,00")));
}

TEST_F(Fit, RealValuesInTheSerbianFormat) {
    P::Decimale = 3;
    // Changes one row to the new maximum. With three decimals it reads 1.234.567,500, and doubled
    // by the query's second field 2.469.135,000.
    Sql::izvrsi(QStringLiteral("UPDATE probni SET iznos = 1234567.5 WHERE naziv = 'ab'"));
    MrezaProzor w(2);
    // An expression has no declared type: its values make it a REAL column.
    Funkcije::FitColumns(&w, w.DataGrid1, QStringLiteral("SELECT iznos AS i, iznos * 2 AS d FROM probni"));
    EXPECT_EQ(w.DataGrid1->columnWidth(0), ocekivano(w, QStringLiteral("1.234.567,500")));
    EXPECT_EQ(w.DataGrid1->columnWidth(1), ocekivano(w, QStringLiteral("2.469.135,000")));
}

TEST_F(Fit, RealColumnWithOnlyNullsGetsItsName) {
    MrezaProzor w(1);
    // The filter leaves one row, the one with a NULL iznos. The result is therefore not empty, and
    // the column falls back to its name.
    Funkcije::FitColumns(&w, w.DataGrid1, QStringLiteral("SELECT iznos AS nista FROM probni WHERE iznos IS NULL"));
    EXPECT_EQ(w.DataGrid1->columnWidth(0), ocekivano(w, QStringLiteral("nista")));
}

TEST_F(Fit, EmptyResultChangesNothing) {
    MrezaProzor w(2);
    // WHERE 0 matches no row. Unlike a column of NULLs, an empty result does not fall back to the
    // field names, and no box is shown.
    Funkcije::FitColumns(&w, w.DataGrid1, QStringLiteral("SELECT naziv, iznos FROM probni WHERE 0"));
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{50, 50}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Fit, NarrowColumnKeepsItsWidth) {
    // One pixel is 15 twips: sized; nothing (under 15 twips) is left alone.
    MrezaProzor w(3);
    w.DataGrid1->setColumnWidth(0, 0);
    w.DataGrid1->setColumnWidth(1, 1);
    // Confirms that the header took the one-pixel width; otherwise the check after fitting would
    // be testing some other starting width.
    ASSERT_EQ(w.DataGrid1->columnWidth(1), 1);
    Funkcije::FitColumns(&w, w.DataGrid1, QStringLiteral("SELECT naziv, naziv AS n2, naziv AS n3 FROM probni"));
    EXPECT_EQ(w.DataGrid1->columnWidth(0), 0);
    EXPECT_EQ(w.DataGrid1->columnWidth(1), ocekivano(w, QStringLiteral("abcdefghij")));
    EXPECT_EQ(w.DataGrid1->columnWidth(2), ocekivano(w, QStringLiteral("abcdefghij")));
}

TEST_F(Fit, FontFactorScales) {
    MrezaProzor w(1);
    Funkcije::FitColumns(&w, w.DataGrid1, QStringLiteral("SELECT naziv FROM probni"));
    const int jednom = w.DataGrid1->columnWidth(0);
    P::FontFaktor = 2;
    Funkcije::FitColumns(&w, w.DataGrid1, QStringLiteral("SELECT naziv FROM probni"));
    EXPECT_EQ(w.DataGrid1->columnWidth(0), ocekivano(w, QStringLiteral("abcdefghij")));
    // Each width is rounded on its own, so the doubled one may be off by a pixel: 10.4 rounds to
    // 10, but 20.8 rounds to 21, not 20.
    EXPECT_NEAR(w.DataGrid1->columnWidth(0), 2 * jednom, 1);
}

TEST_F(Fit, OrderByAndTrailingTextInsideTheQuery) {
    MrezaProzor w(2);
    // The semicolon and the trailing comment are part of the text passed in. Placed unchanged
    // inside a larger statement they would cut it short, so this guards any change to how the
    // query is wrapped.
    Funkcije::FitColumns(&w, w.DataGrid1,
                         QStringLiteral("SELECT v_id, v_txt FROM vrste ORDER BY v_txt DESC LIMIT 10; -- poslednji red\n"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(w.DataGrid1->columnWidth(1), ocekivano(w, QStringLiteral("Treća vrsta")));
}

TEST_F(Fit, RepeatedFieldNamesMeasureTheirOwnColumns) {
    MrezaProzor w(2);
    // The join pairs each of the three names with 'ab'. The first column's widest text is
    // 'abcdefghij', while the second holds only 'ab' and takes its name, 'naziv'. Looking values
    // up by field name would give both the same width.
    Funkcije::FitColumns(&w, w.DataGrid1,
                         QStringLiteral("SELECT a.naziv, b.naziv FROM probni a JOIN probni b ON b.naziv = 'ab'"));
    EXPECT_EQ(w.DataGrid1->columnWidth(0), ocekivano(w, QStringLiteral("abcdefghij")));
    EXPECT_EQ(w.DataGrid1->columnWidth(1), ocekivano(w, QStringLiteral("naziv")));
}

TEST_F(Fit, StatementsThatChangeDataAreNotRun) {
    const std::vector<const char*> naredbe = {
        "DELETE FROM vrste",
        "UPDATE vrste SET v_txt = 'promenjeno'",
        "SELECT v_txt FROM vrste; DELETE FROM vrste",
        "INSERT INTO vrste (v_txt) VALUES ('nova') RETURNING v_id, v_txt",
        "DROP TABLE probni",
        "WITH x AS (SELECT 1) DELETE FROM vrste",
        "PRAGMA journal_mode = DELETE",
    };
    // Joins every id and text into one string, so a changed text or an added row shows as well as
    // a deleted one.
    const QString pre = Sql::vrednost(QStringLiteral("SELECT group_concat(v_id || v_txt) FROM vrste")).toString();
    const QString zurnal = Sql::vrednost(QStringLiteral("PRAGMA journal_mode")).toString();
    for (const char* n : naredbe) {
        SCOPED_TRACE(n);
        MrezaProzor w(3);
        Funkcije::FitColumns(&w, w.DataGrid1, QString::fromUtf8(n));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(v_id || v_txt) FROM vrste")).toString(), pre);
        EXPECT_TRUE(Baza::tabele().contains(QStringLiteral("probni")));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA journal_mode")).toString(), zurnal);
        // A refused statement is silent: the widths stay at 50 and no box appears, unlike a query
        // that fails.
        EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{50, 50, 50}));
        EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    }
}

TEST_F(Fit, QueryThatFailsShowsTheLongBox) {
    MrezaProzor w(2);
    Funkcije::FitColumns(&w, w.DataGrid1, QStringLiteral("SELECT nema_kolone FROM probni"));
    // Must stop the test on failure, because the next lines read the first box.
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(QStringLiteral("Greška u proceduri: FitColumns\r\nu modulu: Funkcije\r\n")));
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::DaNe);
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{50, 50}));
}

TEST_F(Fit, GridAndQueryOfDifferentWidths) {
    // Columns beyond the query's fields keep their widths.
    MrezaProzor siri(3);
    Funkcije::FitColumns(&siri, siri.DataGrid1, QStringLiteral("SELECT naziv FROM probni"));
    EXPECT_EQ(sirine(siri.DataGrid1), (std::vector<int>{ocekivano(siri, QStringLiteral("abcdefghij")), 50, 50}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());

    // Fields beyond the grid's columns are errors: Yes goes on, No leaves.
    MrezaProzor uzi(1);
    Funkcije::FitColumns(&uzi, uzi.DataGrid1, QStringLiteral("SELECT naziv, naziv, naziv FROM probni"));
    // The grid has one column for three fields, so the second and third each bring a box. No
    // answer is queued and the run goes on past the first box; the column that exists is still
    // fitted.
    EXPECT_EQ(dijalozi.prikazano.size(), 2);
    EXPECT_EQ(uzi.DataGrid1->columnWidth(0), ocekivano(uzi, QStringLiteral("abcdefghij")));

    // Boxes add up across calls: without clearing, the two from before would be counted with the
    // new one.
    dijalozi.prikazano.clear();
    // With No queued, the first surplus field ends the run, so one box appears instead of two.
    dijalozi.odgovori << Dijalozi::Odgovor::Ne;
    Funkcije::FitColumns(&uzi, uzi.DataGrid1, QStringLiteral("SELECT naziv, naziv, naziv FROM probni"));
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
}

// A text column that holds no value anywhere is as wide as its name; one pass over the
// query measures every column.
TEST_F(Fit, TextColumnWithOnlyNullsGetsItsName) {
    MrezaProzor w(3);
    // The filter drops nothing, as 'x' is a value of another column. All three rows are measured,
    // and the bare NULL field has neither a declared type nor a value to tell its type by.
    Funkcije::FitColumns(&w, w.DataGrid1,
                         QStringLiteral("SELECT naziv, NULL AS prazan_tekst, broj FROM probni WHERE naziv <> 'x'"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(w.DataGrid1->columnWidth(0), ocekivano(w, QStringLiteral("abcdefghij")));
    EXPECT_EQ(w.DataGrid1->columnWidth(1), ocekivano(w, QStringLiteral("prazan_tekst")));
    EXPECT_EQ(w.DataGrid1->columnWidth(2), ocekivano(w, QStringLiteral("-123456")));
}
