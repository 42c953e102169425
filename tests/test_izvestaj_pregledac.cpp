// The result viewer: load and layout per kind, the text filter and its totals, printing,
// the Excel export, the grid font and the keys.
#include "KoraciNaVezama.h"
#include "PregledacOkruzenje.h"

#include "common/IzvozExcel.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "reports/Pregled.h"
#include "reports/Strane.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QFontMetricsF>
#include <QStyle>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QEventLoop>

#include <optional>

#include <sys/mount.h>

namespace P = Promenljive;
using namespace Izvestaji;

namespace {

const char* const kKartica =
    "CREATE TABLE kar (t_id INTEGER, DATUM TEXT, OPIS TEXT, ULAZ REAL, IZLAZ REAL, STANJE REAL, NAB_CENA REAL, "
    "PRO_CENA REAL, NAB_VRED REAL, PRO_VRED REAL, PARTNER TEXT, t_dok INTEGER)";
struct Red {
    const char* opis;
    double ulaz;
    const char* partner;
};
const Red kRedovi[] = {
    {"UL-1 50% popust", 10, "Šabac"}, {"IZ-2 500 kom", 0, "Niš"},  {"UL-3 a_b", 5, "šabac"},
    {"IZ-4 axb", 0, "Niš"},           {"UL-5 O'Brien", 2, nullptr},
};

// A table of n columns: c0 INTEGER id, then REAL amounts and TEXT names by turns.
QString siroka(int n) {
    QStringList k;
    for (int i = 0; i < n; ++i) k << QStringLiteral("c%1 %2").arg(i).arg(i == 0 ? "INTEGER" : i % 2 ? "TEXT" : "REAL");
    return QStringLiteral("CREATE TABLE sir%1 (").arg(n) + k.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Where a column's heading starts in the viewer, in twips.
double levoKolone(frmKartica* f, int k) {
    const QHeaderView* h = f->DataGrid1->horizontalHeader();
    return Twips::uTwips(h->mapTo(f, QPoint(h->sectionViewportPosition(k), 0)).x(), f);
}

void taster(QWidget* w, int key) {
    QKeyEvent pritisak(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &pritisak);
}

}  // namespace

class Pregledac : public PregledacTest {
protected:
    void SetUp() override {
        PregledacTest::SetUp();
        Sql::izvrsi(QString::fromLatin1(kKartica));
        int id = 1;
        for (const Red& r : kRedovi) {
            Sql::izvrsi(QStringLiteral("INSERT INTO kar VALUES (?, '2024-01-0' || ?, ?, ?, ?, 0, 1.5, 2.5, ?, ?, ?, ?)"),
                        {id, id, QString::fromUtf8(r.opis), r.ulaz > 0 ? QVariant(r.ulaz) : QVariant(),
                         r.ulaz > 0 ? QVariant() : QVariant(3.0), r.ulaz * 1.5, r.ulaz * 2.5,
                         r.partner ? QVariant(QString::fromUtf8(r.partner)) : QVariant(), 100 + id});
            ++id;
        }
    }
    frmKartica* kartica(const QString& vrsta = QStringLiteral("art"), const QString& naslov = {}) {
        return otvori(QStringLiteral("SELECT * FROM kar"), vrsta, naslov, {}, QStringLiteral(" order by t_id"));
    }
    static QStringList grupe(const frmKartica* f) {
        QStringList g;
        for (int i = 0; i < f->cbGroup->count(); ++i) g << f->cbGroup->itemText(i);
        return g;
    }
    static void filtriraj(frmKartica* f, const QString& tekst) {
        f->txtFilter->setText(tekst);
        f->chkFilter->setChecked(true);
    }
    // A long report as a report shows its work table, each row with its document's partner: the
    // table dugi (t_id, DOKUMENT, IZNOS, t_dok) written by the statement upis, its values bound.
    frmKartica* dugiIzvestaj(const QString& upis, const QVariantList& vrednosti) {
        Sql::izvrsi(QStringLiteral("CREATE TABLE dugi (t_id INTEGER PRIMARY KEY, DOKUMENT TEXT, IZNOS REAL, t_dok INTEGER)"));
        Sql::izvrsi(upis, vrednosti);
        return otvori(QStringLiteral("SELECT t_id, DOKUMENT, IZNOS, p_naziv AS PARTNER, t_dok FROM dugi "
                                     "LEFT JOIN dokumenti ON dugi.t_dok = dokumenti.d_id "
                                     "LEFT JOIN partneri ON dokumenti.d_par = partneri.p_id"),
                      QStringLiteral("sal"), {},
                      {{"t_id", VrstaKolone::Broj}, {"DOKUMENT"}, {"IZNOS", VrstaKolone::Broj}, {"PARTNER"}, {"t_dok", VrstaKolone::Broj}},
                      QStringLiteral(" order by t_id"));
    }
    // A character typed into the report's grid under the running event loop, let finish.
    static void znak(frmKartica* f, QChar c) {
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f->DataGrid1, &e);
            petlja.quit();
        });
        petlja.exec();
    }
    // A character typed into the report's grid under the running event loop, let finish, checked
    // against the row the user finds reading the report's texts (tekstovi, in order) on from the
    // row the list stood on (red, the text typed so far tekst): the first row from there that
    // begins with the text and the character; when none does, the character is dropped and the
    // list goes to its first row that begins with the text before it. red and tekst follow.
    static void kucajKaoCitalac(frmKartica* f, const QStringList& tekstovi, QChar c, int& red, QString& tekst) {
        znak(f, c);
        const QString novi = tekst + c;
        int r = red;
        while (r < tekstovi.size() && !tekstovi.at(r).startsWith(novi, Qt::CaseInsensitive)) ++r;
        if (r < tekstovi.size()) {
            red = r;
            tekst = novi;
        } else {
            for (red = 0; red < tekstovi.size() && !tekstovi.at(red).startsWith(tekst, Qt::CaseInsensitive);) ++red;
        }
        EXPECT_EQ(Promenljive::TekstPretrage, tekst);
        EXPECT_EQ(f->DataGrid1->currentIndex().data().toString(), tekstovi.value(red)) << qPrintable(novi);
    }
    // The steps of the report's bare statement read whole, every column of every row; each row's
    // document into dokumenti, when given.
    static qint64 golIzvestaj(const ListaModel* m, QStringList* dokumenti = nullptr) {
        const DeoUpita golo = m->upitKojiRadi().naredba();
        return korakaNaSvimVezama([&] {
            QSqlQuery q = Sql::izvrsi(golo.sql, golo.vrednosti);
            while (q.next()) {
                for (int k = 0; k < m->columnCount(); ++k) q.value(k);
                if (dokumenti) *dokumenti << q.value(1).toString();
            }
        });
    }
};

TEST_F(Pregledac, LoadHidesTheIdColumnsOfItsKindAndListsTheOthersForGrouping) {
    Sql::izvrsi(siroka(14));
    Sql::izvrsi(QStringLiteral("INSERT INTO sir14 (c0, c1, c11) VALUES (1, 'a', 'Partner d.o.o.')"));
    Sql::izvrsi(siroka(9));
    struct Slucaj {
        const char* vrsta;
        QString select;
        QList<int> skrivene;
        QList<int> sirine1200;
    } slucajevi[] = {
        {"art", "SELECT * FROM kar", {0, 11}, {}},
        {"ART", "SELECT * FROM kar", {}, {}},  // kinds compare exactly
        {"sal", "SELECT * FROM kar", {0}, {}},
        {"par", "SELECT * FROM kar", {0, 11}, {}},
        {"dokmag", "SELECT * FROM sir14", {0, 13}, {}},
        {"kepu", "SELECT * FROM sir9", {}, {}},  // no rows: nothing hidden
        {"dp", "SELECT * FROM kar", {0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"kif", "SELECT * FROM sir14", {0}, {}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        frmKartica* f = otvori(c.select, QString::fromLatin1(c.vrsta));
        const int n = f->model()->columnCount();
        QStringList ocekivane{QString()};
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(f->sirina(k) == 14, c.skrivene.contains(k));
            if (c.sirine1200.contains(k)) EXPECT_EQ(f->sirina(k), 1200);
            // The layout hides the id labels of "dp" (0) and the books (0 and the last).
            const QString v = QString::fromLatin1(c.vrsta);
            const bool skrivenNatpis = (v == "dp" && k == 0) || (v == "kif" && (k == 0 || k == 16));
            EXPECT_EQ(f->Label1[k]->isVisibleTo(f), !skrivenNatpis);
            if (!(QString::fromLatin1(c.vrsta) == "dp" && k == 0)) EXPECT_DOUBLE_EQ(f->natpisSirina(k), f->sirina(k));
            if (f->natpisSirina(k) > 30) ocekivane << f->model()->polja().at(k);
        }
        EXPECT_EQ(grupe(f), ocekivane);
        for (int k = n; k < frmKartica::kNatpisa; ++k) EXPECT_FALSE(f->Label1[k]->isVisibleTo(f));
        // Each label starts where its column's heading does.
        const bool dp = QString::fromLatin1(c.vrsta) == "dp";
        for (int k : {dp ? 1 : 0, 2}) EXPECT_DOUBLE_EQ(f->natpisLevo(k), levoKolone(f, k)) << k;
        EXPECT_EQ(f->cbGroup->currentIndex(), -1);
        EXPECT_TRUE(f->cmdFont->text().startsWith(QStringLiteral("Font: ")));
    }
    // The change log: three columns, none hidden, grouping by each.
    Sql::izvrsi(QStringLiteral("INSERT INTO log (l_dat, l_vre, l_txt) VALUES ('2024-01-01', '10:00:00', 'Prvi')"));
    frmKartica* f = otvori(QStringLiteral(" select l_dat as Datum, l_vre as Vreme,l_txt as Opis from log order by l_id desc"),
                           QStringLiteral("log"));
    EXPECT_EQ(grupe(f), (QStringList{QString(), "Datum", "Vreme", "Opis"}));
}

// Ctrl+End in a report longer than the rows the viewer keeps goes to its last row by the rows'
// numbers (counted at the load), without running the report's statement again: only the last
// block is made, the column widths stay as the user set them, and going up brings the rows
// before it in order.
TEST_F(Pregledac, CtrlEndReachesALongReportsLastRowMakingItsLastBlockAlone) {
    constexpr int kRedova = 10000;
    Sql::izvrsi(QStringLiteral("CREATE TABLE dugi (t_id INTEGER PRIMARY KEY, DOKUMENT TEXT, IZNOS REAL)"));
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO dugi SELECT i, printf('D-%05d', i), i / 10.0 FROM n"),
                {kRedova});
    const QList<KolonaListe> kolone = {{"t_id", VrstaKolone::Broj}, {"DOKUMENT"}, {"IZNOS", VrstaKolone::Broj}};
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM dugi"), QStringLiteral("sal"), {}, kolone, QStringLiteral(" order by t_id"));
    ListaModel* m = f->model();
    ASSERT_LT(m->ucitanoRedova(), kRedova);
    const int sirina = f->DataGrid1->columnWidth(1) + 37;
    f->DataGrid1->setColumnWidth(1, sirina);
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    auto pritisni = [&](int taster, Qt::KeyboardModifiers mod) {
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            QKeyEvent e(QEvent::KeyPress, taster, mod);
            QApplication::sendEvent(f->DataGrid1, &e);
            petlja.quit();
        });
        petlja.exec();
    };
    pritisni(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kRedova);
    EXPECT_EQ(f->DataGrid1->currentIndex().column(), 1);
    EXPECT_LE(m->ucitanoRedova(), 2 * ListaModel::kBlok);
    EXPECT_EQ(m->ukupnoRedova(), kRedova);
    EXPECT_EQ(f->DataGrid1->columnWidth(1), sirina);
    // Up past the first row read: the rows before come in, in order.
    const int pre = m->rowCount();
    for (int i = 0; i < 100 && m->rowCount() == pre; ++i) pritisni(Qt::Key_PageUp, Qt::NoModifier);
    ASSERT_GT(m->rowCount(), pre);
    const int n = m->rowCount();
    for (int r = 0; r < n; ++r)
        if (m->vrednost(r, 0).toInt() != kRedova - (n - 1 - r)) {
            ADD_FAILURE() << "row " << r << ": id " << m->vrednost(r, 0).toInt();
            break;
        }
}

// The last row's text typed into a long report, key by key: the first key that finds a row far
// past the rows kept walks there and opens the report at it by its number; a key typed on whose
// row lies further down finds it among the rows that walk saw past its match, so that no row
// before it is stepped over again by a second walk. The keys' steps on every connection stay
// within 1.6 times the report's bare statement read whole (two openings by count stepped over
// the rows before each match; a second walk over every row before the rows read made it 1.74
// times), and the list stands on the last row.
TEST_F(Pregledac, TypingALongReportsLastRowGoesOnInTheRowsItsFirstJumpWalked) {
    constexpr int kRedova = 20000, kPrviK = 8000;
    frmKartica* f = dugiIzvestaj(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                                "INSERT INTO dugi SELECT i, printf('%s-%05d', iif(i < ?, 'A', 'K'), i), i / 10.0, 1 "
                                                "FROM n"),
                                 {kRedova, kPrviK});
    ListaModel* m = f->model();
    ASSERT_LT(m->ucitanoRedova(), kPrviK);
    const qint64 jedna = golIzvestaj(m);
    const QString poslednji = QStringLiteral("K-%1").arg(kRedova);
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    P::TekstPretrage.clear();
    const qint64 koraka = korakaNaSvimVezama([&] {
        for (QChar c : poslednji) znak(f, c);
    });
    EXPECT_LE(koraka, jedna * 8 / 5) << "the bare statement: " << jedna << ", the keys: " << koraka;
    EXPECT_EQ(P::TekstPretrage, poslednji);
    EXPECT_EQ(f->DataGrid1->currentIndex().data().toString(), poslednji);
    EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kRedova);
    EXPECT_EQ(f->DataGrid1->currentIndex().column(), 1);
    // Typed on past the last row: no row begins so, the character is dropped and the list stays.
    QEventLoop petlja;
    QTimer::singleShot(0, &petlja, [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("9"));
        QApplication::sendEvent(f->DataGrid1, &e);
        petlja.quit();
    });
    petlja.exec();
    EXPECT_EQ(P::TekstPretrage, poslednji);
    EXPECT_EQ(f->DataGrid1->currentIndex().data().toString(), poslednji);
}

// A long report whose text's every key jumps far: each further "K" of the typed text first begins
// a row 5,000 rows down, and so does the digit after them. Typed key by key into the grid, each key
// let finish, every key lands on the row the user would find reading the report from the row before
// (a key no row after it takes is dropped, and the list goes to the first row of the text before
// it, as after a Backspace and another character), and the keys' steps on every connection stay
// within 1.5 times the report's bare statement read whole: each opening reads the rows at its match
// by the work table's ids, and each walk goes on after the rows read (an opening by count stepped
// over every row before its match: 3.2 times the bare statement's steps).
TEST_F(Pregledac, EveryFarKeyOfALongReportsTextOpensAtItsRowWithoutSteppingOverTheRowsBefore) {
    constexpr int kGrupa = 5000, kGrupa2 = 6;
    // Row i of group g (0 to 5): g letters K, then "A-" and the row's number; the last group's rows
    // have no A.
    frmKartica* f = dugiIzvestaj(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                                "INSERT INTO dugi SELECT i + 1, substr('KKKKK', 1, i / ?) || "
                                                "iif(i / ? < 5, 'A', '') || printf('-%05d', i + 1), i / 10.0, 1 FROM n"),
                                 {kGrupa * kGrupa2, kGrupa, kGrupa});
    ListaModel* m = f->model();
    ASSERT_LT(m->ucitanoRedova(), kGrupa);
    QStringList tekstovi;
    const qint64 jedna = golIzvestaj(m, &tekstovi);
    ASSERT_EQ(tekstovi.size(), kGrupa * kGrupa2);
    ASSERT_EQ(tekstovi.constLast(), QStringLiteral("KKKKK-30000"));
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    P::TekstPretrage.clear();
    auto pritisni = [&](int taster, const QString& znak) {
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            QKeyEvent e(QEvent::KeyPress, taster, Qt::NoModifier, znak);
            QApplication::sendEvent(f->DataGrid1, &e);
            petlja.quit();
        });
        petlja.exec();
    };
    // A key typed lands on the first row from the current one on that begins with the text typed;
    // when none does, the key is dropped and the list goes to its first row that begins with the
    // text before it.
    int red = 0;
    QString tekst;
    auto kucaj = [&](QChar c) { kucajKaoCitalac(f, tekstovi, c, red, tekst); };
    const qint64 koraka = korakaNaSvimVezama([&] {
        for (QChar c : tekstovi.constLast()) kucaj(c);
    });
    EXPECT_LE(koraka, jedna * 3 / 2) << "the bare statement: " << jedna << ", the keys: " << koraka;
    EXPECT_EQ(P::TekstPretrage, tekstovi.constLast());
    EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kGrupa * kGrupa2);
    // Backspace back to "KKKKK-", then a digit no row after the current one takes (dropped: the list
    // goes to the first row of "KKKKK-"), and the text typed on from there.
    for (int i = 0; i < 5; ++i) {
        pritisni(Qt::Key_Backspace, {});
        tekst.chop(1);
    }
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("KKKKK-"));
    for (QChar c : QStringLiteral("2269")) kucaj(c);
    EXPECT_EQ(f->DataGrid1->currentIndex().data().toString(), QStringLiteral("KKKKK-26900"));
    EXPECT_EQ(f->DataGrid1->currentIndex().column(), 1);
}

// A long report ordered by its first column, which goes up by one every two rows (each value shared
// by two neighbouring rows; an index holds it), and whose last column holds one value: neither is a
// column whose values go up from row to row, so no walk goes on, and no opening reads, from a value
// of theirs (which would skip the second row of a pair after the rows read, or open at the first of
// the pair). The last row's text typed key by key into the grid, each key let finish, lands each key
// on the row the user would find reading the report from the row before (a key no row after it takes
// is dropped, the list going to the first row of the text before it), and the last key on the last
// row, KKKKK-30000, not on KKKKK-29999 that shares its value.
TEST_F(Pregledac, EveryKeyOfAReportWhoseFirstColumnGoesUpInPairsLandsOnItsOwnRow) {
    constexpr int kGrupa = 5000, kGrupa2 = 6;
    Sql::izvrsi(QStringLiteral("CREATE TABLE parovi (t_red INTEGER PRIMARY KEY, t_id INTEGER, DOKUMENT TEXT, IZNOS REAL, "
                               "t_dok INTEGER)"));
    // Row i (from 0) of group g (0 to 5): g letters K, then "A-" and the row's number; the last
    // group's rows have no A. Its t_id is i / 2 + 1.
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                               "INSERT INTO parovi SELECT i + 1, i / 2 + 1, substr('KKKKK', 1, i / ?) || "
                               "iif(i / ? < 5, 'A', '') || printf('-%05d', i + 1), i / 10.0, 1 FROM n"),
                {kGrupa * kGrupa2, kGrupa, kGrupa});
    // Read in its index's order: a value of it is a place SQLite seeks.
    Sql::izvrsi(QStringLiteral("CREATE INDEX parovi_id ON parovi (t_id)"));
    frmKartica* f = otvori(QStringLiteral("SELECT t_id, DOKUMENT, IZNOS, t_dok FROM parovi"), QStringLiteral("sal"), {},
                           {{"t_id", VrstaKolone::Broj}, {"DOKUMENT"}, {"IZNOS", VrstaKolone::Broj}, {"t_dok", VrstaKolone::Broj}},
                           QStringLiteral(" order by t_id"));
    ListaModel* m = f->model();
    ASSERT_LT(m->ucitanoRedova(), kGrupa);
    QStringList tekstovi;
    golIzvestaj(m, &tekstovi);
    ASSERT_EQ(tekstovi.size(), kGrupa * kGrupa2);
    ASSERT_EQ(tekstovi.constLast(), QStringLiteral("KKKKK-30000"));
    ASSERT_EQ(tekstovi.at(tekstovi.size() - 2), QStringLiteral("KKKKK-29999"));
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    P::TekstPretrage.clear();
    int red = 0;
    QString tekst;
    for (QChar c : tekstovi.constLast()) kucajKaoCitalac(f, tekstovi, c, red, tekst);
    EXPECT_EQ(P::TekstPretrage, tekstovi.constLast());
    EXPECT_EQ(f->DataGrid1->currentIndex().data().toString(), QStringLiteral("KKKKK-30000"));
    EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kGrupa * kGrupa2 / 2);
    EXPECT_EQ(f->DataGrid1->currentIndex().column(), 1);
}

TEST_F(Pregledac, AKindsFixedWidthGivesWayToAWiderNumberOrTotal) {
    // Documents by payment kind: every column 1200 twips, too narrow for a billion.
    Sql::izvrsi(QStringLiteral("CREATE TABLE dp (d_id INTEGER, VRSTA TEXT, GOTOVINA REAL, KARTICA REAL)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO dp VALUES (1, 'a', -1234567890.5, 1), (2, 'b', 1, 2)"));
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM dp"), QStringLiteral("dp"), {},
                           {{"d_id", VrstaKolone::Broj}, {"VRSTA"}, {"GOTOVINA", VrstaKolone::Broj}, {"KARTICA", VrstaKolone::Broj}});
    f->postaviZbirove({{3, 987654321012.0}}, {});
    QTableView* g = f->DataGrid1;
    const int margina = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    EXPECT_EQ(f->sirina(1), 1200);
    EXPECT_LE(QFontMetricsF(g->font()).horizontalAdvance(f->model()->tekst(0, 2)) + margina, g->columnWidth(2));
    EXPECT_LE(QFontMetricsF(f->Label1[3]->font()).horizontalAdvance(f->Label1[3]->text()), f->Label1[3]->width());
    EXPECT_GT(f->sirina(3), 1200);
    // Each label under its column.
    EXPECT_DOUBLE_EQ(f->natpisLevo(1), levoKolone(f, 1));
    EXPECT_DOUBLE_EQ(f->natpisSirina(2), f->sirina(2));
    EXPECT_DOUBLE_EQ(f->natpisLevo(3), levoKolone(f, 3));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Pregledac, DokmagGivesThePartnerColumnItsWidthBeforeFitting) {
    Sql::izvrsi(siroka(14));
    Sql::izvrsi(QStringLiteral("INSERT INTO sir14 (c0, c11) VALUES (1, 'P')"));
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM sir14"), QStringLiteral("dokmag"));
    EXPECT_GT(f->sirina(11), 14);
    EXPECT_EQ(f->sirina(13), 14);
}

TEST_F(Pregledac, MoreThanTwentyColumnsShowFilterPrintAndExport) {
    Sql::izvrsi(siroka(25));
    Sql::izvrsi(QStringLiteral("INSERT INTO sir25 (c0, c1, c2, c24) VALUES (1, 'Šabac', 5.0, 'kraj'), (2, 'Niš', 7.0, 'x')"));
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM sir25"), QStringLiteral("sal"));
    EXPECT_EQ(f->model()->columnCount(), 25);
    EXPECT_EQ(grupe(f).size(), 25);  // the empty entry and every column but the hidden id
    filtriraj(f, QStringLiteral("šab"));
    EXPECT_EQ(f->model()->rowCount(), 1);
    const Izvestaj r = pripremiStampu(f->stampa());
    EXPECT_EQ(r.podaci.polja.size(), 25);
    EXPECT_TRUE(r.sekcija(QStringLiteral("Section1"))->kontrola(QStringLiteral("Text21"))->vidljiv);
    EXPECT_EQ(rasporedi(r).strane.size(), 1u);
    if (imaUnzip()) {
        const CelijeXlsx x = citajXlsx(f->izveziExcel());
        EXPECT_EQ(x.vrednosti.value("X1"), QStringLiteral("c24"));
        EXPECT_EQ(x.vrednosti.value("X2"), QStringLiteral("kraj"));
        EXPECT_FALSE(x.vrednosti.contains("A3"));
    }
}

TEST_F(Pregledac, FilterMatchesTextLiterallyIgnoringCase) {
    Sql::izvrsi(QStringLiteral("INSERT INTO log (l_dat, l_vre, l_txt) VALUES ('2024-01-01', '10:00:00', 'x')"));
    struct Slucaj {
        const char* tekst;
        QStringList opisi;
    } slucajevi[] = {
        {"'; drop table log; --", {}},
        {"50%", {"UL-1 50% popust"}},
        {"a_b", {"UL-3 a_b"}},
        {"ŠAB", {"UL-1 50% popust", "UL-3 a_b"}},
        {"o'brien", {"UL-5 O'Brien"}},
        {"2024", {}},  // dates are not searched
    };
    Predaja::Kolone = {};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        frmKartica* f = otvori(QStringLiteral("SELECT * FROM kar"), QStringLiteral("art"), {},
                               {{"t_id", VrstaKolone::Broj}, {"DATUM", VrstaKolone::Datum}}, QStringLiteral(" order by t_id"));
        filtriraj(f, QString::fromUtf8(c.tekst));
        EXPECT_TRUE(f->filterAktivan());
        QStringList opisi;
        for (int r = 0; r < f->model()->rowCount(); ++r) opisi << f->model()->vrednost(r, 2).toString();
        EXPECT_EQ(opisi, c.opisi);
        f->chkFilter->setChecked(false);
        EXPECT_FALSE(f->filterAktivan());
        EXPECT_EQ(f->model()->rowCount(), 5);
        EXPECT_EQ(f->sirina(0), 14);  // the id columns hidden again
    }
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), 1);
}

TEST_F(Pregledac, FilterNarrowsAWholeStatementThatHoldsItsOwnOrder) {
    for (const char* t : {"Prva promena", "Druga promena u Šapcu", "Treća ŠABAC"})
        Sql::izvrsi(QStringLiteral("INSERT INTO log (l_dat, l_vre, l_txt) VALUES ('2024-01-01', '10:00:00', ?)"), {QString::fromUtf8(t)});
    frmKartica* f = otvori(QStringLiteral(" select l_dat as Datum, l_vre as Vreme,l_txt as Opis from log order by l_id desc"),
                           QStringLiteral("log"), {},
                           {{"Datum", VrstaKolone::Datum}, {"Vreme", VrstaKolone::Tekst}, {"Opis", VrstaKolone::Memo}});
    EXPECT_EQ(f->model()->rowCount(), 3);
    struct Slucaj {
        const char* tekst;
        QStringList opisi;
    } slucajevi[] = {
        {"šab", {"Treća ŠABAC"}},
        {"promena", {"Druga promena u Šapcu", "Prva promena"}},  // in the statement's own order
        {"2024", {}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        filtriraj(f, QString::fromUtf8(c.tekst));
        QStringList opisi;
        for (int r = 0; r < f->model()->rowCount(); ++r) opisi << f->model()->vrednost(r, 2).toString();
        EXPECT_EQ(opisi, c.opisi);
        f->chkFilter->setChecked(false);
        EXPECT_EQ(f->model()->rowCount(), 3);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(" | ").toStdString();
}

TEST_F(Pregledac, FilterRecomputesTheTotalsOfItsKindANullSumOrNoRowCountingAsZero) {
    // An account card: debit 5, credit 6, currency 7, currency debit 9 and credit 10.
    Sql::izvrsi(QStringLiteral("CREATE TABLE kon (s_id INTEGER, a TEXT, b TEXT, c TEXT, opis TEXT, duguje REAL, "
                               "potrazuje REAL, valuta TEXT, d TEXT, dev_duguje REAL, dev_potrazuje REAL, e TEXT, d_id INTEGER)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kon VALUES (1,'','','','Uplata A',100,NULL,'EUR','',10,NULL,'',1),"
                               "(2,'','','','Uplata B',NULL,40,'EUR','',NULL,4,'',2),(3,'','','','Povraćaj',NULL,NULL,'','',NULL,NULL,'',3)"));
    struct Slucaj {
        const char* vrsta;
        const char* tekst;
        QMap<int, QString> natpisi;
    } slucajevi[] = {
        {"kon", "uplata", {{5, "100,00"}, {6, "40,00"}, {7, "60,00"}, {9, "10,00"}, {10, "4,00"}, {11, "6,00"}}},
        {"kon", "povra", {{5, "0,00"}, {6, "0,00"}, {7, "0,00"}, {9, "0,00"}, {10, "0,00"}, {11, "0,00"}}},
        {"kepu", "uplata", {}},
        // A filter that leaves no row: these totals follow it to nothing.
        {"kon", "nema toga", {{5, "0,00"}, {6, "0,00"}, {7, "0,00"}, {9, "0,00"}, {10, "0,00"}, {11, "0,00"}}},
        {"kepu", "nema toga", {{5, "0,00"}, {6, "0,00"}, {7, "0,00"}, {4, "Saldo: 0,00"}}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(std::string(c.vrsta) + " " + c.tekst);
        const bool kepu = QString::fromLatin1(c.vrsta) == "kepu";
        frmKartica* f = otvori(kepu ? QStringLiteral("SELECT s_id, a, b, c, opis, duguje, potrazuje, dev_duguje, d_id FROM kon")
                                    : QStringLiteral("SELECT * FROM kon"),
                               QString::fromLatin1(c.vrsta));
        for (int i = 0; i < 13; ++i) f->Label1[i]->setText(QStringLiteral("staro"));
        filtriraj(f, QString::fromUtf8(c.tekst));
        QMap<int, QString> natpisi = c.natpisi;
        if (kepu && natpisi.isEmpty()) natpisi = {{5, "100,00"}, {6, "40,00"}, {7, "10,00"}, {4, "Saldo: 60,00"}};
        for (auto it = natpisi.begin(); it != natpisi.end(); ++it) EXPECT_EQ(f->Label1[it.key()]->text(), it.value()) << it.key();
        EXPECT_EQ(f->Label1[1]->text(), QStringLiteral("staro"));
        EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    }
    // Other kinds keep the builder's totals of all rows.
    frmKartica* f = kartica();
    f->Label1[3]->setText(QStringLiteral("17,00"));
    filtriraj(f, QStringLiteral("ul-1"));
    EXPECT_EQ(f->Label1[3]->text(), QStringLiteral("17,00"));
}

TEST_F(Pregledac, AQueryTheDatabaseRefusesIsToldOnceInTheLoadsShortBox) {
    struct Slucaj {
        Dijalozi::Odgovor odgovor;
        bool naTabu;
    } slucajevi[] = {{Dijalozi::Odgovor::Da, true}, {Dijalozi::Odgovor::Ne, false}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(int(c.odgovor));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {c.odgovor};
        frmKartica* f = otvori(QStringLiteral("SELECT nema FROM kar"), QStringLiteral("art"));
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        const auto& b = dijalozi.prikazano[0];
        EXPECT_TRUE(b.tekst.startsWith(QStringLiteral("Greška : "))) << b.tekst.toStdString();
        EXPECT_TRUE(b.tekst.contains(QStringLiteral("nema")));
        EXPECT_TRUE(b.tekst.endsWith(QStringLiteral("\r\nDa li želite da nastavite?"))) << b.tekst.toStdString();
        EXPECT_EQ(b.dugmad, Dijalozi::Dugmad::DaNe);
        EXPECT_EQ(f->model()->rowCount(), 0);
        // Yes goes on with the load: the font caption and the empty grouping entry.
        EXPECT_EQ(f->cmdFont->text().startsWith(QStringLiteral("Font: ")), c.naTabu);
    }
}

TEST_F(Pregledac, APrintWhoseFirmCannotBeReadGoesOnWithAnEmptyFirmLine) {
    frmKartica* f = kartica();
    P::FirmaZaglavlje = QStringLiteral("staro");
    Sql::izvrsi(QStringLiteral("ALTER TABLE firma RENAME TO firma_stara"));
    f->cmdStampa_Click();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    const auto& b = dijalozi.prikazano[0];
    // The number and then the description, with nothing between them, and OK alone.
    EXPECT_EQ(b.dugmad, Dijalozi::Dugmad::OK);
    EXPECT_TRUE(b.tekst.contains(QRegularExpression(QStringLiteral("^-?\\d+[^ \\d-]")))) << b.tekst.toStdString();
    EXPECT_TRUE(b.tekst.contains(QStringLiteral("firma"))) << b.tekst.toStdString();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(P::FirmaZaglavlje.isEmpty());
    EXPECT_EQ(p->izvestaj().podaci.redovi.size(), 5);
}

TEST_F(Pregledac, StockAgeOnlyHidesItsIdColumn) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE snd9 (t_id INTEGER, sif TEXT, naziv TEXT, vrsta TEXT, datum TEXT, dok TEXT, "
                               "ulaz REAL, ostalo REAL, starost INTEGER)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO snd9 VALUES (1, '01', 'Kafa', 'R', '2024-01-05', 'UL-1', 5, 3, 40)"));
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM snd9"), QStringLiteral("snd"), {},
                           {{"t_id", VrstaKolone::Broj}, {"sif"}, {"naziv"}, {"vrsta"}, {"datum", VrstaKolone::Datum}});
    EXPECT_EQ(f->model()->kolona(4).vrsta, VrstaKolone::Datum);
    EXPECT_EQ(f->model()->tekst(0, 4), QStringLiteral("05.01.2024"));
    filtriraj(f, QStringLiteral("kafa"));
    EXPECT_EQ(f->sirina(0), 14);
    EXPECT_EQ(f->model()->tekst(0, 4), QStringLiteral("05.01.2024"));
    EXPECT_TRUE(f->Label1[9]->text().isEmpty());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Pregledac, PrintHeaderTotalsTitleAndFilterLine) {
    P::FirmaID = 1;
    Sql::izvrsi(QStringLiteral("DELETE FROM firma"));
    Sql::izvrsi(QStringLiteral("INSERT INTO firma (f_id, f_naziv) VALUES (1, 'Žitopromet d.o.o.')"));
    struct Slucaj {
        const char* vrsta;
        const char* naslov;
        bool filter;
        QMap<QString, QString> natpisi;  // Section4 label -> caption
    } slucajevi[] = {
        {"art", "", false,
         {{"Label1", "Artikal : 001 KAFA"}, {"Label2", "Zalihe : Centralni"}, {"Label3", "Period : 01.01.2024 do 31.01.2024"}}},
        {"art", "Naslov", true, {{"Label0", "Naslov\r\nFilter : ul"}}},
        {"par", "", false,
         {{"Label0", "Kartica partnera\r\nPartner : Firma, Ulica 1, Niš\r\nPIB : 123\r\nPeriod : 01.01.2024 do 31.01.2024"}}},
        {"par", "Naslov", false, {{"Label0", "Naslov\r\n"}}},
        {"sal", "", false, {{"Label1", "Saldo kartica partnera"}, {"Label2", "Tip : Kupci"}}},
        {"sal", "Salda", false, {{"Label0", "Salda\r\n"}, {"Label1", "Label1"}}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(std::string(c.vrsta) + " " + c.naslov);
        ZaglavljeStampe z;
        z.artikal = QStringLiteral("001 KAFA");
        z.magacin = QStringLiteral("Centralni");
        z.partner = QStringLiteral("Firma, Ulica 1, Niš");
        z.pib = QStringLiteral("123");
        z.tip = QStringLiteral("Kupci");
        z.od = QDate(2024, 1, 1);
        z.doDatuma = QDate(2024, 1, 31);
        Predaja::Zaglavlje = z;
        frmKartica* f = kartica(QString::fromLatin1(c.vrsta), QString::fromUtf8(c.naslov));
        f->Label1[3]->setText(QStringLiteral("17,00"));
        f->Label1[9]->setText(QStringLiteral("42,50"));
        if (c.filter) filtriraj(f, QStringLiteral("ul"));
        f->cmdStampa_Click();
        Pregled* p = Pregled::otvoren(QStringLiteral("DRIzvestaj"));
        ASSERT_TRUE(p);
        const Izvestaj& r = p->izvestaj();
        EXPECT_EQ(P::FirmaZaglavlje, QStringLiteral("Žitopromet d.o.o."));
        Izvestaj kopija = r;
        for (auto it = c.natpisi.begin(); it != c.natpisi.end(); ++it) {
            const Kontrola* k = kopija.kontrola(QStringLiteral("Section4"), it.key());
            EXPECT_EQ(k->natpis, it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(kopija.kontrola("Section5", "Label35")->natpis, QStringLiteral("17,00"));
        EXPECT_TRUE(kopija.kontrola("Section5", "Label35")->vidljiv);
        EXPECT_EQ(kopija.kontrola("Section5", "Label41")->natpis, QStringLiteral("42,50"));
        EXPECT_FALSE(kopija.kontrola("Section5", "Label43")->vidljiv);
        // The rules and the page footer at the report's width.
        EXPECT_EQ(kopija.kontrola("Section6", "Line1")->sirina, r.sirina);
        EXPECT_EQ(kopija.kontrola("Section3", "lblfakpftr1")->levo, r.sirina - 1290);
        EXPECT_EQ(r.podaci.redovi.size(), c.filter ? 3 : 5);
        // The hidden id columns are not printed.
        EXPECT_FALSE(kopija.kontrola("Section1", "Text1")->vidljiv);
        EXPECT_EQ(kopija.kontrola("Section1", "Text12")->vidljiv, QString::fromLatin1(c.vrsta) == "sal");
        EXPECT_TRUE(kopija.kontrola("Section1", "Text3")->vidljiv);
    }
}

TEST_F(Pregledac, EachPrintStartsFromTheDesignerSoOrientationFollowsTheWidth) {
    frmKartica* f = kartica(QStringLiteral("sal"));
    struct Slucaj {
        double sirina;
        bool polozeno;
        double sirinaIzvestaja;
    } slucajevi[] = {{600, false, 10275}, {1500, true, 14670}, {600, false, 10275}, {1500, true, 14670}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.sirina);
        for (int k = 1; k < 12; ++k) f->postaviSirinu(k, c.sirina);
        f->cmdStampa_Click();
        const Izvestaj& r = Pregled::otvoren(QStringLiteral("DRIzvestaj"))->izvestaj();
        EXPECT_EQ(r.polozeno, c.polozeno);
        EXPECT_GE(r.sirina, c.sirinaIzvestaja);  // wider where its columns reach further
        EXPECT_EQ(rasporedi(r).sirinaPapira, c.polozeno ? kA4Visina : kA4Sirina);
    }
}

TEST_F(Pregledac, GroupedPreviewByPartnerAndTheEmptyResult) {
    frmKartica* f = kartica();
    f->cbGroup->setCurrentIndex(f->cbGroup->findText(QStringLiteral("PARTNER")));
    f->cmdStampa_Click();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    QStringList grupe;
    for (const Stavka& s : p->raspored().strane[0].stavke)
        if (s.kontrola == QLatin1String("txtGroup")) grupe << s.tekst;
    EXPECT_EQ(grupe, (QStringList{"Niš", "Šabac"}));  // after the group of rows without a partner
    int pravila = 0;
    for (const Stavka& s : p->raspored().strane[0].stavke) pravila += s.kontrola == QLatin1String("Line2");
    EXPECT_EQ(pravila, 3);
    EXPECT_GE(p->prikaz()->pageCount(), 1);
    // A query that returns no rows prints its header and column captions.
    f = otvori(QStringLiteral("SELECT * FROM kar WHERE t_id < 0"), QStringLiteral("art"), QStringLiteral("Prazno"));
    f->cmdStampa_Click();
    const Strana& s = Pregled::otvoren(QStringLiteral("DRIzvestaj"))->raspored().strane.at(0);
    EXPECT_TRUE(s.tekstovi().contains(QStringLiteral("OPIS")));
    EXPECT_TRUE(s.tekstovi().contains(QStringLiteral("Prazno\r\n")));
}

TEST_F(Pregledac, BooksPrintThroughTheirOwnDesigners) {
    Sql::izvrsi(siroka(17));
    for (int i = 1; i <= 3; ++i) Sql::izvrsi(QStringLiteral("INSERT INTO sir17 (c0, c1, c16) VALUES (?, 'x', ?)"), {i, 100 + i});
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM sir17"), QStringLiteral("kif"), QStringLiteral("Knjiga izdatih računa"));
    EXPECT_EQ(f->sirina(0), 14);
    EXPECT_EQ(f->sirina(16), 14);
    for (int k = 1; k < 16; ++k) f->postaviSirinu(k, 1000);
    f->cmdStampa_Click();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRKIR"));
    ASSERT_TRUE(p);
    Izvestaj r = p->izvestaj();
    EXPECT_TRUE(r.polozeno);
    EXPECT_GE(r.sirina, 15537);  // as wide as its columns, at least the designer's width
    EXPECT_EQ(r.podaci.redovi.size(), 3);  // every row
    EXPECT_FALSE(r.kontrola("Section1", "Text17")->vidljiv);
    EXPECT_EQ(r.kontrola("Section2", "Label12")->natpis, QStringLiteral("c1"));
    EXPECT_FALSE(r.kontrola("Section2", "Label012")->vidljiv);  // each heading once
    EXPECT_EQ(r.kontrola("Section4", "Label0")->natpis, QStringLiteral("Knjiga izdatih računa\r\n"));
}

TEST_F(Pregledac, ExcelTakesTheVisibleColumnsAndEveryRowOfTheCurrentQuery) {
    if (!imaUnzip()) GTEST_SKIP() << "unzip is needed to read the workbook";
    QList<KolonaListe> kolone = {{"t_id", VrstaKolone::Broj}, {"DATUM", VrstaKolone::Datum}, {"OPIS", VrstaKolone::Memo}};
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM kar"), QStringLiteral("art"), {}, kolone, QStringLiteral(" order by t_id"));
    filtriraj(f, QStringLiteral("ul-"));
    f->postaviSirinu(5, 20);  // a column narrowed to 20 twips is left out too
    f->cmdExportExcel_Click();
    ASSERT_EQ(dijalozi.otvoreno.size(), 1);
    const CelijeXlsx x = citajXlsx(dijalozi.otvoreno.first());
    const QStringList naslovi = {"DATUM", "OPI", "ULAZ", "IZLAZ", "NAB_CENA", "PRO_CENA", "NAB_VRED", "PRO_VRED", "PARTNER"};
    for (int i = 0; i < naslovi.size(); ++i) EXPECT_EQ(x.vrednosti.value(QChar('A' + i) + QStringLiteral("1")), naslovi[i]);
    EXPECT_FALSE(x.vrednosti.contains("J1"));
    EXPECT_EQ(x.vrednosti.value("B2"), QStringLiteral("UL-1 50% popust"));
    // Dates are date cells: 1 January 2024 is day 45292 of Excel's calendar.
    EXPECT_TRUE(x.brojevi.value("A2"));
    EXPECT_EQ(x.vrednosti.value("A2").toDouble(), 45292);
    EXPECT_EQ(x.vrednosti.value("B4"), QStringLiteral("UL-5 O'Brien"));
    EXPECT_TRUE(x.brojevi.value("C2"));
    EXPECT_DOUBLE_EQ(x.vrednosti.value("C2").toDouble(), 10);
    EXPECT_FALSE(x.vrednosti.contains("A5"));
    // An empty result: the header row alone.
    f = otvori(QStringLiteral("SELECT * FROM kar WHERE t_id < 0"), QStringLiteral("art"));
    const CelijeXlsx prazno = citajXlsx(f->izveziExcel());
    EXPECT_EQ(prazno.vrednosti.value("A1"), QStringLiteral("t_id"));
    EXPECT_FALSE(prazno.vrednosti.contains("A2"));
}

// An amount goes into the workbook with every digit it has, shown as the grid shows it:
// grouped, with the program's decimals. A rate keeps its own digits, a text stays text.
TEST_F(Pregledac, ExcelAmountsKeepEveryDigitInTheGridsFormat) {
    if (!imaUnzip()) GTEST_SKIP() << "unzip is needed to read the workbook";
    Sql::izvrsi(QStringLiteral("CREATE TABLE pdv (t_id INTEGER, PARTNER TEXT, OSNOVA REAL, PDV REAL, KURS REAL)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO pdv VALUES (1, 'Kupac', 711.6666666666666, 142.33333333333334, 117.2532)"));
    struct Slucaj {
        int decimale;
        const char* format;
    } const slucajevi[] = {{2, "#,##0.00"}, {0, "#,##0"}, {4, "#,##0.0000"}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.decimale);
        P::Decimale = c.decimale;
        KolonaListe kurs{QStringLiteral("KURS"), VrstaKolone::Broj};
        kurs.desno = true;
        frmKartica* f = otvori(QStringLiteral("SELECT * FROM pdv"), QStringLiteral("art"), {},
                               {{"t_id", VrstaKolone::Broj}, {"PARTNER"}, {"OSNOVA", VrstaKolone::Broj},
                                {"PDV", VrstaKolone::Broj}, kurs});
        dijalozi.otvoreno.clear();
        f->cmdExportExcel_Click();
        ASSERT_EQ(dijalozi.otvoreno.size(), 1);
        const CelijeXlsx x = citajXlsx(dijalozi.otvoreno.first());
        ASSERT_EQ(x.vrednosti.value("C1"), QStringLiteral("PDV"));
        for (const auto& [celija, vrednost] : {std::pair{"B2", 711.6666666666666}, std::pair{"C2", 142.33333333333334}}) {
            EXPECT_TRUE(x.brojevi.value(celija)) << celija;
            EXPECT_DOUBLE_EQ(x.vrednosti.value(celija).toDouble(), vrednost) << celija;
            EXPECT_EQ(x.formati.value(celija), QString::fromLatin1(c.format)) << celija;
        }
        EXPECT_DOUBLE_EQ(x.vrednosti.value("D2").toDouble(), 117.2532);
        EXPECT_EQ(x.formati.value("D2"), QString());
        EXPECT_EQ(x.vrednosti.value("A2"), QStringLiteral("Kupac"));
        EXPECT_EQ(x.formati.value("C1"), QString());
    }
}

namespace {

// A file system of 64 KiB of its own at the folder, filled to the last byte: every write to
// it fails as on a full disk (no space left); or mounted read-only. Needs the right to mount;
// ok() says whether it is there.
class PunFajlSistem {
public:
    explicit PunFajlSistem(const QString& folder, bool samoCitanje = false) : folder_(folder) {
        QDir().mkpath(folder_);
        ok_ = ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", samoCitanje ? MS_RDONLY : 0,
                      "size=64k") == 0;
        if (!ok_ || samoCitanje) return;
        QFile puno(folder_ + QStringLiteral("/puno"));
        if (!puno.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray blok(512, 'x');
        while (puno.write(blok) == blok.size()) {
        }
    }
    ~PunFajlSistem() {
        if (ok_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool ok() const { return ok_; }

private:
    QString folder_;
    bool ok_ = false;
};

}  // namespace

// "Excel" when the temporary folder's disk is full, or the folder cannot be made: one box
// that says so in Serbian and names the folder, asking nothing (a "Yes" would only go on to
// open a workbook that is not there); nothing is opened and no workbook is left behind, nor
// the empty folder made for it.
TEST_F(Pregledac, ExcelIntoAFullTemporaryFolderSaysTheDiskIsFullOnceAndAsksNothing) {
    enum class Privremeni { NaPunomDisku, Fajl, IznadGraniceVelicine, SamoZaCitanje };
    struct Slucaj {
        const char* opis;
        Privremeni privremeni;
        QString pocetak;  // how the message starts
        QString kraj;     // how it ends: the reason
    };
    const QList<Slucaj> slucajevi = {
        {"the temporary folder's disk is full", Privremeni::NaPunomDisku, QStringLiteral("Disk je pun: u folderu \""),
         QStringLiteral("Oslobodite prostor na tom disku i pokušajte ponovo.")},
        {"the temporary folder is a file", Privremeni::Fajl,
         QStringLiteral("Privremeni folder za radnu svesku nije napravljen"),
         QStringLiteral("\"): deo putanje nije folder nego fajl.")},
        {"the workbook goes past the file-size limit", Privremeni::IznadGraniceVelicine,
         QStringLiteral("Radna sveska \"Kartica.xlsx\" nije zapisana (folder \""),
         QStringLiteral("\"): fajl je veći nego što sistem dozvoljava.")},
        {"the temporary folder's disk is read-only", Privremeni::SamoZaCitanje,
         QStringLiteral("Privremeni folder za radnu svesku nije napravljen"),
         QStringLiteral("\"): disk je samo za čitanje.")},
    };
    bool preskocen = false;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const bool punDisk = s.privremeni == Privremeni::NaPunomDisku || s.privremeni == Privremeni::SamoZaCitanje;
        const QString privremeni = putanja(QStringLiteral("privremeni%1").arg(int(s.privremeni)));
        std::unique_ptr<PunFajlSistem> disk;
        if (punDisk) {
            disk = std::make_unique<PunFajlSistem>(privremeni, s.privremeni == Privremeni::SamoZaCitanje);
            if (!disk->ok()) {
                preskocen = true;
                continue;
            }
        } else if (s.privremeni == Privremeni::Fajl) {
            pisiFajl(QFileInfo(privremeni).fileName(), "nije folder");
        } else {
            ASSERT_TRUE(QDir().mkpath(privremeni));
        }
        qputenv("TMPDIR", privremeni.toUtf8());
        frmKartica* f = otvori(QStringLiteral("SELECT * FROM kar"), QStringLiteral("art"));
        dijalozi.prikazano.clear();
        dijalozi.otvoreno.clear();
        // Were anything asked, the user would answer Yes.
        dijalozi.odgovori = {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Da};
        {
            std::optional<PunDisk> granica;
            if (s.privremeni == Privremeni::IznadGraniceVelicine) granica.emplace(2048);
            f->cmdExportExcel->click();
        }
        ASSERT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join(" / ").toStdString();
        const QString tekst = dijalozi.prikazano[0].tekst;
        EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK) << tekst.toStdString();
        EXPECT_TRUE(tekst.startsWith(s.pocetak)) << tekst.toStdString();
        EXPECT_TRUE(tekst.endsWith(s.kraj)) << tekst.toStdString();
        EXPECT_TRUE(tekst.contains(QDir::toNativeSeparators(privremeni))) << tekst.toStdString();
        EXPECT_FALSE(tekst.contains(QStringLiteral("nastavite"))) << tekst.toStdString();
        EXPECT_TRUE(dijalozi.otvoreno.isEmpty()) << dijalozi.otvoreno.join(" ").toStdString();
        if (s.privremeni != Privremeni::Fajl) {
            // Nothing of the workbook is left, its own temporary files neither.
            QStringList ostalo;
            for (QDirIterator it(privremeni, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
                if (QFileInfo(it.next()).fileName() != QStringLiteral("puno")) ostalo << it.filePath();
            EXPECT_TRUE(ostalo.isEmpty()) << ostalo.join(" ").toStdString();
            // Nor the folder made for it, before the program ends.
            EXPECT_EQ(QDir(privremeni).entryList({QStringLiteral("ravo-*")}, QDir::Dirs | QDir::Hidden), QStringList());
            IzvozExcel::ukloniPrivremene();
        }
    }
    if (preskocen) GTEST_SKIP() << "a full disk needs the right to mount a small file system";
}

namespace {
// What a spreadsheet shows of a number cell whose format has `decimale` decimals (no
// grouping): the cell's 15 significant digits, a half of the last decimal shown taken away
// from zero, with a decimal comma.
QString prikazUTabeli(const QString& celija, int decimale) {
    const QString e = QString::number(celija.toDouble(), 'e', 14);  // "-d.dddddddddddddde+xx"
    const bool minus = e.startsWith(QLatin1Char('-'));
    const qsizetype slovoE = e.indexOf(QLatin1Char('e'));
    qint64 m = e.mid(minus ? 1 : 0, slovoE - (minus ? 1 : 0)).remove(QLatin1Char('.')).toLongLong();
    // m * 10^pomak is the value in units of the last decimal shown.
    const int pomak = e.mid(slovoE + 1).toInt() - 14 + decimale;
    for (int i = 0; i < pomak; ++i) m *= 10;
    if (pomak < 0) {
        qint64 delilac = 1;
        for (int i = 0; i < -pomak && delilac < qint64(1e17); ++i) delilac *= 10;
        m = m / delilac + (m % delilac * 2 >= delilac ? 1 : 0);
    }
    qint64 jedinica = 1;
    for (int i = 0; i < decimale; ++i) jedinica *= 10;
    QString t = QString::number(m / jedinica);
    if (decimale > 0) t += QLatin1Char(',') + QString::number(m % jedinica).rightJustified(decimale, QLatin1Char('0'));
    return (minus && m != 0 ? QStringLiteral("-") : QString()) + t;
}
}  // namespace

// An amount on a half of its last decimal shows the same para in the grid, in the printout
// and in the workbook, whichever way the double that holds it leans.
TEST_F(Pregledac, AnAmountOnAHalfShowsTheSameInTheGridThePrintoutAndTheWorkbook) {
    if (!imaUnzip()) GTEST_SKIP() << "unzip is needed to read the workbook";
    struct Slucaj {
        int decimale;
        QList<double> iznosi;
    } const slucajevi[] = {
        {2, {10.125, 0.005, 2.675, -10.125, 1.005, 0.125, 8.345, -0.005, 0.015, 1234567.845, 10.135, 10.124999}},
        {0, {0.5, 2.5, -2.5, 10.5, 11.5, 1234567.5}},
        {3, {1.0005, 2.0015, -0.0005, 4.1235}},
    };
    Sql::izvrsi(QStringLiteral("CREATE TABLE pol (t_id INTEGER, IZNOS REAL)"));
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.decimale);
        P::Decimale = c.decimale;
        Sql::izvrsi(QStringLiteral("DELETE FROM pol"));
        for (int i = 0; i < c.iznosi.size(); ++i)
            Sql::izvrsi(QStringLiteral("INSERT INTO pol VALUES (?, ?)"), {i, c.iznosi.at(i)});
        frmKartica* f = otvori(QStringLiteral("SELECT * FROM pol"), QStringLiteral("art"), {},
                               {{"t_id", VrstaKolone::Broj}, {"IZNOS", VrstaKolone::Broj}}, QStringLiteral(" order by t_id"));
        const StampaPregleda stampa = f->stampa();
        dijalozi.otvoreno.clear();
        f->cmdExportExcel_Click();
        ASSERT_EQ(dijalozi.otvoreno.size(), 1);
        const CelijeXlsx x = citajXlsx(dijalozi.otvoreno.first());
        ASSERT_EQ(x.vrednosti.value("A1"), QStringLiteral("IZNOS"));
        ASSERT_EQ(stampa.mreza.redovi.size(), c.iznosi.size());
        for (int i = 0; i < c.iznosi.size(); ++i) {
            SCOPED_TRACE(QString::number(c.iznosi.at(i), 'g', 17).toStdString());
            const QString mreza = f->DataGrid1->model()->index(i, 1).data().toString().remove(QLatin1Char('.'));
            const QString celija = QStringLiteral("A%1").arg(i + 2);
            EXPECT_TRUE(x.brojevi.value(celija));
            EXPECT_EQ(prikazUTabeli(x.vrednosti.value(celija), c.decimale).toStdString(), mreza.toStdString());
            EXPECT_EQ(stampa.mreza.kolone.at(1).format(stampa.mreza.redovi.at(i).at(1)).remove(QLatin1Char('.')).toStdString(),
                      mreza.toStdString());
        }
    }
}

TEST_F(Pregledac, FontChoiceSetsTheFactorAndCancelChangesNothing) {
    frmKartica* f = kartica(QStringLiteral("sal"));
    const QFont pocetni = f->DataGrid1->font();
    const QString natpis = f->cmdFont->text();
    const double sirina = f->sirina(2);
    dijalozi.fontovi = {std::nullopt};
    f->cmdFont_Click();
    EXPECT_EQ(f->DataGrid1->font(), pocetni);
    EXPECT_EQ(f->cmdFont->text(), natpis);
    EXPECT_EQ(P::FontFaktor, 1);
    EXPECT_EQ(f->sirina(2), sirina);

    QFont veci(QStringLiteral("DejaVu Sans"));
    veci.setPointSizeF(16.5);
    dijalozi.fontovi = {veci, veci};
    f->cmdFont_Click();
    EXPECT_EQ(f->cmdFont->text(), QStringLiteral("Font: DejaVu Sans 16,5"));
    EXPECT_GT(P::FontFaktor, 1.5);
    EXPECT_GT(f->sirina(2), sirina);
    EXPECT_EQ(f->Label1[3]->font().pointSizeF(), 16.5);
    f->cmdFont_Click();  // the same font again: measured against the one in use
    EXPECT_DOUBLE_EQ(P::FontFaktor, 1);
    f->cmdStampa_Click();
    const Izvestaj& r = Pregled::otvoren(QStringLiteral("DRIzvestaj"))->izvestaj();
    Izvestaj k = r;
    EXPECT_EQ(k.kontrola("Section6", "Label13")->font.pointSizeF(), 16.5);
    EXPECT_EQ(k.kontrola("Section1", "Text3")->font.pointSizeF(), 8.25);
    RegistarProzora::istovari(QStringLiteral("frmKartica"));
    EXPECT_EQ(P::FontFaktor, 1);
    EXPECT_TRUE(P::Naslov.isEmpty());
}

TEST_F(Pregledac, KeysMoveTheFocusSwitchTheFilterAndClose) {
    frmKartica* f = kartica();
    mdi->activateWindow();
    f->DataGrid1->setFocus();
    taster(f->DataGrid1, Qt::Key_F3);
    EXPECT_TRUE(f->txtFilter->hasFocus() || QApplication::focusWidget() == f->txtFilter || !f->isActiveWindow());
    f->txtFilter->setText(QStringLiteral("ul-3"));
    taster(f->txtFilter, Qt::Key_Return);
    EXPECT_TRUE(f->filterAktivan());
    EXPECT_EQ(f->model()->rowCount(), 1);
    taster(f->txtFilter, Qt::Key_Return);
    EXPECT_FALSE(f->filterAktivan());
    EXPECT_EQ(f->model()->rowCount(), 5);
    taster(f->cmdStampa, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmKartica")));
}

// Stock on a date: its twelve-column view gets the stock table's sums under columns 9 to 11
// (purchase value, selling value, VAT), the same before and after filtering, 9 and 10 bold.
TEST_F(Pregledac, StockOnADateSumsTheWholeStockTable) {
    P::ProcesID = 77;
    Sql::izvrsi(QStringLiteral("CREATE TABLE tmpsnd77 (t_art INTEGER, t_stanje REAL, t_nc REAL, t_pc REAL)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv, a_por) VALUES (1, '01', 'Kafa', 20), (2, '02', 'Čaj', 10)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO tmpsnd77 VALUES (1, 2, 100, 150), (2, 4, 10, 20), (3, NULL, 5, 5)"));
    Sql::izvrsi(siroka(12));
    Sql::izvrsi(QStringLiteral("INSERT INTO sir12 (c0, c1, c3) VALUES (1, 'Kafa', 'a'), (2, 'Čaj', 'b')"));
    frmKartica* f = otvori(QStringLiteral("SELECT * FROM sir12"), QStringLiteral("snd"));
    for (const char* tekst : {"kafa", "čaj"}) {
        SCOPED_TRACE(tekst);
        filtriraj(f, QString::fromUtf8(tekst));
        EXPECT_EQ(f->model()->rowCount(), 1);
        // 2 × 100 + 4 × 10 = 240; 2 × 150 + 4 × 20 = 380; 300 × 20% + 80 × 10% = 68.
        EXPECT_EQ(f->Label1[9]->text(), QStringLiteral("240,00"));
        EXPECT_EQ(f->Label1[10]->text(), QStringLiteral("380,00"));
        EXPECT_EQ(f->Label1[11]->text(), QStringLiteral("68,00"));
        EXPECT_TRUE(f->Label1[9]->font().bold());
        EXPECT_TRUE(f->Label1[10]->font().bold());
        EXPECT_FALSE(f->Label1[11]->font().bold());
        EXPECT_EQ(f->model()->kolona(4).vrsta, VrstaKolone::Broj);  // amounts from column 4 on
        f->chkFilter->setChecked(false);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// The monthly crosstab ("UI", any case) takes its widths from the layout file alone, a
// hidden column staying hidden; the file is not read at load for other kinds.
TEST_F(Pregledac, TheCrosstabTakesItsWidthsFromTheLayoutFile) {
    Sql::izvrsi(siroka(5));
    Sql::izvrsi(QStringLiteral("INSERT INTO sir5 (c0, c1) VALUES (1, 'a')"));
    QDir().mkpath(putanja(QStringLiteral("settings")));
    struct Slucaj {
        const char* vrsta;
        bool izFajla;
    } slucajevi[] = {{"UI", true}, {"ui", true}, {"sal", false}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        // The viewer writes its layout when it unloads: the file is written after that.
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        pisiFajl(QStringLiteral("settings/frmKartica.ini"), "(frmkartica)\r\n 9000\r\n 6000\r\n(datagrid1)\r\n0=14\r\n"
                                                            "1=2000\r\n2=900\r\n3=3000\r\n4=1500\r\n");
        frmKartica* f = otvori(QStringLiteral("SELECT * FROM sir5"), QString::fromLatin1(c.vrsta));
        if (c.izFajla) {
            EXPECT_EQ(f->sirina(0), 14);
            EXPECT_NEAR(f->sirina(1), 2000, 15);
            EXPECT_NEAR(f->sirina(3), 3000, 15);
        } else {
            EXPECT_EQ(f->sirina(0), 14);  // the kind's hidden id
            EXPECT_GT(std::abs(f->sirina(3) - 3000), 15);  // fitted, not read from the file
        }
    }
}
