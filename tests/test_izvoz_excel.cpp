// The workbook of an export: numbers that are not finite are empty cells, dates are date
// cells in the Serbian form, and the temporary folders go when the program ends.
#include "Okruzenje.h"

#include "common/IzvozExcel.h"
#include "common/Procedura.h"
#include "data/Baza.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

class IzvozExcelTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        if (!imaUnzip()) GTEST_SKIP() << "unzip is needed to read the workbook";
    }
    // One column of values under the heading "x", written with the column's kind.
    CelijeXlsx kolona(const QList<QVariant>& vrednosti, VrstaKolone vrsta) {
        const QString fajl = putanja(QStringLiteral("x.xlsx"));
        int i = 0;
        IzvozExcel::upisi(
            fajl, {QStringLiteral("x")},
            [&](QVector<QVariant>& red) {
                if (i >= vrednosti.size()) return false;
                red = {vrednosti.at(i++)};
                return true;
            },
            {vrsta});
        return citajXlsx(fajl);
    }
};

}  // namespace

TEST_F(IzvozExcelTest, ANumberThatIsNotFiniteIsAnEmptyCell) {
    const double inf = std::numeric_limits<double>::infinity();
    const CelijeXlsx c = kolona({inf, -inf, std::nan(""), 1.5, 0.0}, VrstaKolone::Broj);
    for (const char* ref : {"A2", "A3", "A4"}) {
        SCOPED_TRACE(ref);
        EXPECT_FALSE(c.vrednosti.contains(QString::fromLatin1(ref))) << c.vrednosti.value(QString::fromLatin1(ref)).toStdString();
    }
    EXPECT_EQ(c.vrednosti.value("A5"), QStringLiteral("1.5"));
    EXPECT_TRUE(c.brojevi.value("A5"));
    EXPECT_EQ(c.vrednosti.value("A6"), QStringLiteral("0"));
    EXPECT_FALSE(c.list.contains(QStringLiteral("INF"), Qt::CaseInsensitive));
    EXPECT_FALSE(c.list.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
}

TEST_F(IzvozExcelTest, DatesAreDateCellsInTheSerbianForm) {
    struct Slucaj {
        const char* ime;
        QVariant vrednost;
        VrstaKolone vrsta;
        const char* format;  // empty: not a date cell
        double serijski;     // Excel's day number, for a date cell
        const char* tekst;   // the text, for a text cell
    };
    const Slucaj slucajevi[] = {
        {"an ISO date of a date column", QStringLiteral("2024-01-31"), VrstaKolone::Datum, "d.m.yyyy", 45322, nullptr},
        {"with its time of day", QStringLiteral("2024-01-31 08:30:00"), VrstaKolone::Datum, "d.m.yyyy h:mm:ss",
         45322 + 8.5 / 24, nullptr},
        {"a date value in any column", QDate(2000, 3, 1), VrstaKolone::Tekst, "d.m.yyyy", 36586, nullptr},
        {"a date-time value", QDateTime(QDate(2000, 3, 1), QTime(12, 0)), VrstaKolone::Tekst, "d.m.yyyy h:mm:ss",
         36586.5, nullptr},
        {"ISO text in a text column stays text", QStringLiteral("2024-01-31"), VrstaKolone::Tekst, "", 0, "2024-01-31"},
        {"no ISO date in a date column stays text", QStringLiteral("31.01.2024"), VrstaKolone::Datum, "", 0, "31.01.2024"},
        {"before Excel's first year stays text", QStringLiteral("1899-12-31"), VrstaKolone::Datum, "", 0, "1899-12-31"},
        {"a bad time stays text", QStringLiteral("2024-01-31 25:00:00"), VrstaKolone::Datum, "", 0, "2024-01-31 25:00:00"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        const CelijeXlsx c = kolona({s.vrednost}, s.vrsta);
        EXPECT_EQ(c.vrednosti.value("A1"), QStringLiteral("x"));
        EXPECT_EQ(c.formati.value("A2"), QString::fromLatin1(s.format));
        if (*s.format) {
            EXPECT_TRUE(c.brojevi.value("A2"));
            EXPECT_NEAR(c.vrednosti.value("A2").toDouble(), s.serijski, 1e-6);
        } else {
            EXPECT_FALSE(c.brojevi.value("A2"));
            EXPECT_EQ(c.vrednosti.value("A2"), QString::fromLatin1(s.tekst));
        }
    }
}

// A list's export passes its columns' kinds by the query's positions: its date column
// becomes date cells, the rest as before.
TEST_F(IzvozExcelTest, AQueryExportTakesTheKindsOfItsFields) {
    pripremi();
    const QString fajl = IzvozExcel::izUpita(DeoUpita(QStringLiteral("SELECT 'A-1' AS broj, '2024-02-29' AS datum, 2.5 AS iznos")),
                                             QStringLiteral("Dokumenti"), {}, {0, 1, 2},
                                             {VrstaKolone::Tekst, VrstaKolone::Datum, VrstaKolone::Broj});
    const CelijeXlsx c = citajXlsx(fajl);
    EXPECT_EQ(c.vrednosti.value("A2"), QStringLiteral("A-1"));
    EXPECT_EQ(c.formati.value("B2"), QStringLiteral("d.m.yyyy"));
    EXPECT_NEAR(c.vrednosti.value("B2").toDouble(), 45351, 1e-9);
    EXPECT_EQ(c.vrednosti.value("C2"), QStringLiteral("2.5"));
    IzvozExcel::ukloniPrivremene();
}

// Every temporary folder of this run's workbooks goes when the program ends, with what
// is in it; what is not the program's stays.
TEST_F(IzvozExcelTest, TheTemporaryFoldersGoWhenTheProgramEnds) {
    pripremi();
    QStringList folderi;
    for (const char* ime : {"Prva", "Druga"})
        folderi << QFileInfo(IzvozExcel::izUpita(DeoUpita(QStringLiteral("SELECT 1 AS a")), QString::fromLatin1(ime))).absolutePath();
    ASSERT_NE(folderi[0], folderi[1]);
    for (const QString& f : folderi) {
        EXPECT_TRUE(QFileInfo::exists(f));
        // Another program left a lock file beside the workbook it opened.
        QFile zakljucan(QDir(f).filePath(QStringLiteral(".~lock.x#")));
        ASSERT_TRUE(zakljucan.open(QIODevice::WriteOnly));
    }
    const QString tudji = putanja(QStringLiteral("tudji"));
    ASSERT_TRUE(QDir().mkpath(tudji));
    IzvozExcel::ukloniPrivremene();
    for (const QString& f : folderi) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tudji));
    // A second end removes nothing more and fails on nothing.
    IzvozExcel::ukloniPrivremene();
}

// A statement that fails after some rows (here the fifth row's value overflows) is an
// error, not the end of the rows: the export's procedure shows the error box, opens
// nothing, and no workbook of the first rows is left.
TEST_F(IzvozExcelTest, AStatementThatFailsMidwayShowsTheErrorAndLeavesNoWorkbook) {
    pripremi();
    const DeoUpita upit(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10) "
                                       "SELECT x, CASE WHEN x < 5 THEN x ELSE abs(-9223372036854775803 - x) END AS y FROM n"));
    Procedura p(QStringLiteral("frmCene"), QStringLiteral("cmdExportExcel_Click"));
    QString fajl;
    EXPECT_FALSE(p.korak([&] { fajl = IzvozExcel::izveziIOtvori(upit, QStringLiteral("Prekid")); }) && !fajl.isEmpty());
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("integer overflow"))) << dijalozi.prikazano[0].tekst.toStdString();
    EXPECT_TRUE(dijalozi.otvoreno.isEmpty());
    QStringList sveske;
    for (QDirIterator it(QDir::tempPath(), {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        sveske << it.next();
    EXPECT_TRUE(sveske.isEmpty()) << sveske.join(QLatin1Char(' ')).toStdString();
}

// The folders a test's exports make lie inside the test's own folder, which goes with the
// test: a run of the suite leaves nothing in the temporary folder.
TEST_F(IzvozExcelTest, ATestsWorkbooksLieInsideItsOwnFolder) {
    pripremi();
    const QString fajl = IzvozExcel::izUpita(DeoUpita(QStringLiteral("SELECT 1 AS a")), QStringLiteral("Moja"));
    EXPECT_TRUE(QFileInfo(fajl).absoluteFilePath().startsWith(QFileInfo(folder->path()).absoluteFilePath() + QLatin1Char('/')))
        << fajl.toStdString();
}
