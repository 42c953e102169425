// The SQL console, the firm table window and the test window.
#include "Okruzenje.h"

#include "app/Pakovanje.h"
#include "app/frmMain.h"
#include "common/Module1.h"
#include "common/Prozor.h"
#include "common/ProzorListe.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "tools/Konzola.h"
#include "tools/Provera.h"
#include "tools/SQL_query.h"
#include "tools/frmFirma.h"
#include "tools/frmProvera.h"

#include <QAction>
#include <QSqlDatabase>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <sqlite3.h>

namespace {

using O = Dijalozi::Odgovor;

// Handling one event may post another, such as a deferred close or a repaint, so several rounds
// are run. Five is a fixed limit: a step that needs more has to be waited for in a loop, as the
// tests with real message boxes do.
void odradi() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Both events go directly to w, whether or not it has the focus, and are handled before the call
// returns. What the handlers post for later still needs odradi().
void taster(QWidget* w, int kljuc) {
    QKeyEvent p(QEvent::KeyPress, kljuc, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent o(QEvent::KeyRelease, kljuc, Qt::NoModifier);
    QApplication::sendEvent(w, &o);
}

// Reads through the program's own connection, not the console's. A console change therefore shows
// up here once it is committed, which is what the transaction tests depend on. NULL or text that
// is no number counts as 0.
int broj(const QString& sql, const QVariantList& v = {}) { return Sql::vrednost(sql, v).toInt(); }

class KonzolaTest : public ProgramTest {
protected:
    // Goes through the menu item, as the user does, so the wiring of the menu is tested along with
    // the window. The result is nullptr when no console is registered, hence the ASSERT after each
    // call.
    SQL_query* otvori() {
        glavni->stavka(QStringLiteral("mnuSql"))->trigger();
        odradi();
        return qobject_cast<SQL_query*>(RegistarProzora::nadji(QStringLiteral("SQL_query")));
    }
    static void izvrsi(SQL_query* f, const QString& tekst) {
        f->Text1->setPlainText(tekst);
        f->Command1->click();
        odradi();
    }
    // Every article gets the price 1.5. Later checks count on it: the filter must not find "1.5"
    // in a number column, and a refused edit must leave exactly this value behind.
    static void artikli(std::initializer_list<std::pair<const char*, const char*>> redovi) {
        for (const auto& [sif, naziv] : redovi)
            Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_ajmk) VALUES (?, ?, 1.5)"),
                        {QString::fromUtf8(sif), QString::fromUtf8(naziv)});
    }
    // Splitting at CR LF leaves an empty piece after the final line end, and just that one is
    // dropped. An empty statement keeps its own line: date, CR LF, CR LF splits into three pieces
    // and two remain, the date and the empty text.
    QStringList logRedovi() const {
        const QString s = QString::fromUtf8(citajFajl(QStringLiteral("SQLLog.txt")));
        QStringList r = s.split(QStringLiteral("\r\n"));
        if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
        return r;
    }
    // Types into a cell's editor as the user does and closes it with Enter.
    static void otkucaj(SQL_query* f, int red, int kolona, const QString& tekst) {
        const QModelIndex i = f->rezultat()->index(red, kolona);
        f->grdDataGrid->setCurrentIndex(i);
        f->grdDataGrid->edit(i);
        auto* e = qobject_cast<QLineEdit*>(f->grdDataGrid->indexWidget(i));
        // A fatal assertion leaves this helper but not the test that called it, and it needs a
        // function returning void. Without an editor nothing is typed and the caller's own checks
        // then fail.
        ASSERT_TRUE(e) << "no editor";
        e->setText(tekst);
        taster(e, Qt::Key_Return);
        odradi();
    }
};

}  // namespace

TEST_F(KonzolaTest, MenuItemOpensOneConsoleThatKeepsItsState) {
    QAction* a = glavni->stavka(QStringLiteral("mnuSql"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isEnabled());
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("SQL komande"));
    EXPECT_EQ(f->txtFilter->text(), QStringLiteral("filter..."));
    EXPECT_FALSE(f->chkFilter->isChecked());
    izvrsi(f, QStringLiteral("SELECT 1 AS jedan"));
    // The same pointer proves that a second trigger brings back the open window. The text and the
    // row of the earlier run are still there, so nothing was reloaded.
    EXPECT_EQ(otvori(), f);
    EXPECT_EQ(f->Text1->toPlainText(), QStringLiteral("SELECT 1 AS jedan"));
    EXPECT_EQ(f->rezultat()->rowCount(), 1);
}

TEST_F(KonzolaTest, EveryRunIsLoggedWithItsLinesAsTyped) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* opis;
        QString naredba;
        QList<O> odgovori;   // answers to the error box
        QStringList redovi;  // the entry's lines after its date line; empty: nothing logged
    };
    const QList<Slucaj> slucajevi = {
        {"one line", QStringLiteral("SELECT 1"), {}, {QStringLiteral("SELECT 1")}},
        {"three lines",
         QStringLiteral("SELECT a_id\nFROM artikli\nWHERE a_id > 0"),
         {},
         {QStringLiteral("SELECT a_id"), QStringLiteral("FROM artikli"), QStringLiteral("WHERE a_id > 0")}},
        {"CR LF inside", QStringLiteral("SELECT 1,\r\n2"), {}, {QStringLiteral("SELECT 1,"), QStringLiteral("2")}},
        {"an empty statement, Yes at the box", QString(), {O::Da}, {QString()}},
        {"a failed run, Yes at the box", QStringLiteral("SELEC 1"), {O::Da}, {QStringLiteral("SELEC 1")}},
        {"a failed run, No at the box", QStringLiteral("SELEC 2"), {O::Ne}, {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // With the old log gone, the file holds the entry of this case alone. It also lets the
        // refused run be checked by the file not existing at all.
        QFile::remove(putanja(QStringLiteral("SQLLog.txt")));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = s.odgovori;
        // The log keeps whole seconds. A run at 12:00:00.700 is written as 12:00:00, which would
        // seem earlier than its own start, so the lower bound is moved back one second.
        const QDateTime pre = QDateTime::currentDateTime().addSecs(-1);
        izvrsi(f, s.naredba);
        // One answer is queued for each box expected, so the sizes must agree: a successful run
        // shows none and a failing one shows a single box.
        EXPECT_EQ(dijalozi.prikazano.size(), s.odgovori.size());
        if (s.redovi.isEmpty()) {
            EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("SQLLog.txt"))));
            continue;
        }
        const QStringList r = logRedovi();
        ASSERT_EQ(r.size(), s.redovi.size() + 1);
        const QDateTime vreme = QDateTime::fromString(r[0], QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        EXPECT_TRUE(vreme.isValid() && vreme >= pre && vreme <= QDateTime::currentDateTime()) << r[0].toStdString();
        EXPECT_EQ(r.mid(1), s.redovi);
    }
    // Entries are appended, never replaced.
    izvrsi(f, QStringLiteral("SELECT 3"));
    izvrsi(f, QStringLiteral("SELECT 4"));
    // The last case of the table was refused and left no file, so the log starts empty here. Two
    // runs then give two entries, each a date line and one statement line.
    EXPECT_EQ(logRedovi().size(), 2 + 2);
}

TEST_F(KonzolaTest, AFailedRunShowsTheShortBoxAndAnEmptyGrid) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("SELECT 1 AS a"));
    ASSERT_EQ(f->rezultat()->rowCount(), 1);
    // No ends the failed run at the box. The row of the earlier SELECT must be gone afterwards, so
    // an old result cannot be taken for that of the failed statement.
    dijalozi.odgovori = {O::Ne};
    izvrsi(f, QStringLiteral("SELECT * FROM nema_tabele"));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    const QString t = dijalozi.prikazano[0].tekst;
    EXPECT_TRUE(t.startsWith(QStringLiteral("Greška : "))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("nema_tabele"))) << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral("\nDa li želite da nastavite?"))) << t.toStdString();
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::DaNe);
    EXPECT_EQ(f->rezultat()->rowCount(), 0);
    EXPECT_FALSE(f->rezultat()->otvoren());
    // A run that fails halfway keeps what its earlier statements did, as they ran on their own.
    dijalozi.odgovori = {O::Ne};
    izvrsi(f, QStringLiteral("INSERT INTO artikli (a_sif) VALUES ('prvi'); INSERT INTO nema_tabele VALUES (1)"));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_sif = 'prvi'")), 1);
}

// Goods lines written by another tool may name their article by a value of any type (a BLOB
// among them): the console changes them as any other, every goods column and every line at
// once, and a change of what an article's walk reads still moves the version of the article
// named by a number.
TEST_F(KonzolaTest, GoodsLinesWhoseArticleIsOfAnyTypeAreChangedLikeAnyOther) {
    const qint64 dok = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_vre) VALUES (1, '1', '10:00:00')"));
    // One line for each kind of value: a BLOB, a text, the number 7 and NULL. SQLite stores them
    // as given where the column allows it, and together with the two tables this gives four lines
    // in each.
    const QVariantList artikliLinija = {QByteArray("\x01\x02", 2), QStringLiteral("x"), 7, QVariant()};
    for (const char* tabela : {"ulaz", "izlaz"}) {
        // The first letter of the table name is the prefix of its columns, so one INSERT pattern
        // serves both: for ulaz it becomes u_dok, u_art, u_mag and u_kol, for izlaz the same with
        // i.
        const QString t = QString::fromLatin1(tabela), p = t.left(1);
        for (const QVariant& a : artikliLinija)
            Sql::izvrsi(QStringLiteral("INSERT INTO %1 (%2_dok, %2_art, %2_mag, %2_kol) VALUES (?, ?, 1, 1)").arg(t, p), {dok, a});
    }
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* naredba;
        const char* provera;  // how many lines hold the change (of 4)
        // The statements have no WHERE, so each must reach all four lines whatever their article
        // is. The last one assigns columns to themselves: the lines are written, but no value a
        // walk reads differs, so the version has to stay.
        bool broji;           // article 7's version moves
    } const slucajevi[] = {
        {"UPDATE izlaz SET i_kol = 3", "SELECT count(*) FROM izlaz WHERE i_kol = 3", true},
        {"UPDATE ulaz SET u_kol = 4, u_rab = 5, u_tro = 1", "SELECT count(*) FROM ulaz WHERE u_kol = 4 AND u_rab = 5", true},
        {"UPDATE izlaz SET i_mag = 2, i_dat = '2024-02-01', i_rab = 1, i_pcena = 9", "SELECT count(*) FROM izlaz WHERE i_mag = 2", true},
        {"UPDATE ulaz SET u_dok = u_dok + 0, u_pcena = 2, u_dat = '2024-02-01'", "SELECT count(*) FROM ulaz WHERE u_pcena = 2", true},
        {"UPDATE izlaz SET i_art = i_art, i_kol = i_kol", "SELECT count(*) FROM izlaz", false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naredba);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Ne};  // a failing statement stops at its box
        // The version is read just before the run and compared just after, because the earlier
        // cases have already moved it. The comparison asks whether it differs, not by how much.
        const qint64 pre = Zalihe::Kartica::verzijeArtikala({7}).value(7);
        izvrsi(f, QString::fromLatin1(s.naredba));
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(broj(QString::fromLatin1(s.provera)), 4);
        // A change of what a walk reads moves the version of the article named by a number.
        EXPECT_EQ(Zalihe::Kartica::verzijeArtikala({7}).value(7) != pre, s.broji);
    }
}

TEST_F(KonzolaTest, FilterSearchesTheTextColumnsWithTheTextTakenLiterally) {
    artikli({{"A1", "Dom 'Sunce'"}, {"B2", "popust 50%"}, {"C3", "ŠABAC"}, {"a_b", "x"}, {"D4", "abc"}});
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    // The statement has its own ORDER BY and ends in a semicolon. The filter has to add its
    // condition around such a text, and the rows have to stay readable by the same column numbers
    // afterwards.
    izvrsi(f, QStringLiteral("SELECT a_id, a_sif, a_naziv, a_ajmk FROM artikli ORDER BY a_id;"));
    ASSERT_EQ(f->rezultat()->rowCount(), 5);
    // The condition names the text columns only and binds the text.
    const std::optional<DeoUpita> u = Konzola::filtriraj(f->izvor().sql, f->rezultat()->polja(), QStringLiteral("5_%"));
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->sql.endsWith(QStringLiteral("(\"a_sif\" LIKE ? ESCAPE '\\' OR \"a_naziv\" LIKE ? ESCAPE '\\')")))
        << u->sql.toStdString();
    // Each wildcard in the typed text gets a backslash and the whole is put between percent signs:
    // 5_% becomes %5\_\%%. The value appears twice because two text columns are searched, one
    // placeholder for each.
    EXPECT_EQ(u->vrednosti, (QVariantList{QStringLiteral("%5\\_\\%%"), QStringLiteral("%5\\_\\%%")}));
    struct Slucaj {
        const char* tekst;
        QStringList sifre;
    } const slucajevi[] = {
        {"'Sunce'", {"A1"}},     {"50%", {"B2"}}, {"šab", {"C3"}}, {"a_b", {"a_b"}},
        {"1.5", {}},             {"abc", {"D4"}}, {"'; drop table artikli; --", {}},
        {"filter...", {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        f->txtFilter->setText(QString::fromUtf8(s.tekst));
        // Enter in the filter box works as a switch. The first press turns the filter on with the
        // text just set, and the second, below, turns it off and brings back all five rows. The
        // focus stays in the box, so the user can type on.
        taster(f->txtFilter, Qt::Key_Return);
        odradi();
        EXPECT_TRUE(f->chkFilter->isChecked());
        QStringList sifre;
        for (int r = 0; r < f->rezultat()->rowCount(); ++r) sifre << f->rezultat()->tekst(r, 1);
        EXPECT_EQ(sifre, s.sifre);
        EXPECT_EQ(QApplication::focusWidget(), f->txtFilter);
        taster(f->txtFilter, Qt::Key_Return);
        odradi();
        EXPECT_FALSE(f->chkFilter->isChecked());
        EXPECT_EQ(f->rezultat()->rowCount(), 5);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli")), 5);
    // A result without text columns has nothing to filter: said, and the box clears again.
    izvrsi(f, QStringLiteral("SELECT a_id, a_ajmk FROM artikli"));
    f->chkFilter->click();
    odradi();
    EXPECT_FALSE(f->chkFilter->isChecked());
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("tekstualnih kolona")));
    EXPECT_EQ(f->rezultat()->rowCount(), 5);
}

TEST_F(KonzolaTest, EachStatementRunsOnceAndColumnsFitTheRowsRead) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* opis;
        const char* naredba;
        int redova;  // rows in the grid
    } const slucajevi[] = {
        {"insert returning its row", "INSERT INTO artikli (a_sif, a_naziv) VALUES ('k1', 'jedan dugačak naziv artikla') "
                                     "RETURNING a_id, a_naziv",
         1},
        {"update without rows", "UPDATE artikli SET a_memo = ifnull(a_memo, '') || 'x'", 0},
        {"two statements", "UPDATE artikli SET a_memo = a_memo || 'y'; SELECT a_memo FROM artikli", 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        izvrsi(f, QString::fromUtf8(s.naredba));
        EXPECT_EQ(f->rezultat()->rowCount(), s.redova);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_sif = 'k1'")), 1);
    // The text shows how often each update ran: once each gives "xy", while a repeated first
    // update would give "xxy" and a repeated second one "xyy".
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_memo FROM artikli WHERE a_sif = 'k1'")).toString(), QStringLiteral("xy"));
    // The long value widened its column beyond its heading; the short one stays at its heading.
    izvrsi(f, QStringLiteral("SELECT a_naziv AS n, a_sif AS s FROM artikli"));
    const QFontMetrics fm(f->font());
    // Both headings are a single letter, so a width greater than this part of the name can come
    // just from the row's value. The second column holds the short code and has to stay below the
    // same measure.
    EXPECT_GT(f->grdDataGrid->columnWidth(0), fm.horizontalAdvance(QStringLiteral("jedan dugačak naziv")));
    EXPECT_LT(f->grdDataGrid->columnWidth(1), fm.horizontalAdvance(QStringLiteral("jedan dugačak naziv")));
}

TEST_F(KonzolaTest, ATransactionLeftOpenIsRolledBackAndNeverReachesTheProgram) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* opis;
        const char* naredba;
        bool ostaje;     // the article stays
        bool poruka;     // the rollback is told
        int redova;      // rows in the grid
    } const slucajevi[] = {
        {"begin and insert", "BEGIN; INSERT INTO artikli (a_sif) VALUES ('t')", false, true, 0},
        {"begin, insert, select", "BEGIN; INSERT INTO artikli (a_sif) VALUES ('t'); SELECT * FROM artikli", false, true, 0},
        {"begin alone", "BEGIN", false, true, 0},
        {"begin, insert, commit", "BEGIN; INSERT INTO artikli (a_sif) VALUES ('t'); COMMIT", true, false, 0},
        {"savepoint", "SAVEPOINT s; INSERT INTO artikli (a_sif) VALUES ('t')", false, true, 0},
        {"commit alone, refused", "COMMIT", false, false, 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // The rows written at the end of the previous case, and the article its COMMIT may have
        // kept, would disturb the counts, so the table is emptied first.
        Sql::izvrsi(QStringLiteral("DELETE FROM artikli"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Ne};  // a failing statement stops at the box
        izvrsi(f, QString::fromUtf8(s.naredba));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_sif = 't'")), s.ostaje ? 1 : 0);
        EXPECT_FALSE(f->veza()->uTransakciji());
        EXPECT_EQ(f->rezultat()->rowCount(), s.redova);
        // The message about the rollback need not be the first or the only box, so all the boxes
        // shown are searched for the word.
        const bool receno = std::any_of(dijalozi.prikazano.begin(), dijalozi.prikazano.end(), [](const auto& d) {
            return d.tekst.contains(QStringLiteral("poništena"));
        });
        EXPECT_EQ(receno, s.poruka);
        // The program's own connection is outside any transaction and writes at once.
        EXPECT_EQ(Transakcija::dubina(), 0);
        // SQLite returns nonzero here when the connection is outside any transaction. This asks
        // the database itself, while the depth above is the program's own count, and the two have
        // to agree.
        EXPECT_NE(sqlite3_get_autocommit(Baza::rucka()), 0);
        Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif) VALUES ('program')"));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_sif = 'program'")), 1);
        // SQLite admits one writer at a time. Had the console kept its transaction open, the
        // insert from another instance would be refused as locked.
        uDrugojInstanci(QStringLiteral("INSERT INTO artikli (a_sif) VALUES ('druga')"));
    }
}

TEST_F(KonzolaTest, RowsAreEditedOnlyForASingleTableSelectWithItsKey) {
    artikli({{"A1", "prvi"}, {"B2", "drugi"}});
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* naredba;
        bool izmenljiv;
    } const slucajevi[] = {
        {"SELECT a_id, a_sif, a_naziv FROM artikli", true},
        {"SELECT * FROM artikli WHERE a_sif LIKE 'A%'", true},
        {"select a_sif, a_id from artikli order by a_sif", true},
        {"SELECT a_sif, a_naziv FROM artikli", false},
        {"SELECT a.a_id, b.a_sif FROM artikli a JOIN artikli b ON a.a_id = b.a_id", false},
        {"SELECT a_id, count(*) FROM artikli GROUP BY a_id", false},
        {"SELECT a_id, a_sif || 'x' FROM artikli", false},
        {"SELECT a_id, a_sif FROM artikli UNION SELECT a_id, a_sif FROM artikli", false},
        {"SELECT m_id, a_sif FROM artikli, magacin", false},
        {"INSERT INTO artikli (a_sif) VALUES ('r') RETURNING a_id, a_sif", false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naredba);
        izvrsi(f, QString::fromUtf8(s.naredba));
        ASSERT_TRUE(f->rezultat()->otvoren());
        EXPECT_EQ(f->rezultat()->izmenljiv(), s.izmenljiv);
        if (s.izmenljiv) continue;
        // Every editing button says so and changes nothing.
        const int pre = broj(QStringLiteral("SELECT count(*) FROM artikli"));
        dijalozi.prikazano.clear();
        for (QPushButton* b : {f->cmdAdd, f->cmdUpdate, f->cmdDelete}) {
            // A current cell is set before each button, so the refusal comes from the nature of
            // the result and not from a missing row. Three buttons then give three equal messages.
            f->grdDataGrid->setCurrentIndex(f->rezultat()->index(0, 0));
            b->click();
            odradi();
        }
        EXPECT_EQ(dijalozi.tekstovi(), QStringList(3, SQL_query::porukaNijeIzmenljiv()));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli")), pre);
        EXPECT_FALSE(f->rezultat()->flags(f->rezultat()->index(0, 1)) & Qt::ItemIsEditable);
    }
}

TEST_F(KonzolaTest, GridEditsAddsAndDeletesThroughItsButtons) {
    artikli({{"A1", "prvi"}, {"B2", "drugi"}, {"C3", "treći"}});
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("SELECT a_id, a_sif, a_naziv, a_ajmk FROM artikli ORDER BY a_id"));
    ASSERT_TRUE(f->rezultat()->izmenljiv());
    EXPECT_FALSE(f->rezultat()->flags(f->rezultat()->index(0, 0)) & Qt::ItemIsEditable);  // the key

    // A change waits until Update.
    otkucaj(f, 0, 2, QStringLiteral("Dom 'Sunce'"));
    // A decimal comma is accepted in a number column: "2,5" has to be stored as 2.5. Together with
    // the quoted name it makes two changes in one row, written by a single Update.
    otkucaj(f, 0, 3, QStringLiteral("2,5"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_sif = 'A1'")).toString(), QStringLiteral("prvi"));
    f->cmdUpdate->click();
    odradi();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_sif = 'A1'")).toString(),
              QStringLiteral("Dom 'Sunce'"));
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT a_ajmk FROM artikli WHERE a_sif = 'A1'")).toDouble(), 2.5);

    // A new row: its key comes from the insert.
    f->cmdAdd->click();
    odradi();
    ASSERT_EQ(f->rezultat()->rowCount(), 4);
    EXPECT_EQ(f->grdDataGrid->currentIndex().row(), 3);
    otkucaj(f, 3, 1, QStringLiteral("N4"));
    f->cmdUpdate->click();
    odradi();
    const qint64 novi = Sql::vrednost(QStringLiteral("SELECT a_id FROM artikli WHERE a_sif = 'N4'")).toLongLong();
    ASSERT_GT(novi, 0);
    // The new row had no key while it was being typed. After Update the grid must hold the key the
    // database assigned, as later edits and deletes of the row need it to find the record.
    EXPECT_EQ(f->rezultat()->vrednost(3, 0).toLongLong(), novi);

    // Delete: the current row goes, the next one becomes current.
    f->grdDataGrid->setCurrentIndex(f->rezultat()->index(1, 1));
    f->cmdDelete->click();
    odradi();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_sif = 'B2'")), 0);
    EXPECT_EQ(f->rezultat()->rowCount(), 3);
    EXPECT_EQ(f->rezultat()->tekst(f->grdDataGrid->currentIndex().row(), 1), QStringLiteral("C3"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());

    // A row changed in another instance since it was read: neither saved nor deleted.
    uDrugojInstanci(QStringLiteral("UPDATE artikli SET a_naziv = 'tuđi' WHERE a_sif = 'C3'"));
    otkucaj(f, 1, 2, QStringLiteral("moj"));
    f->cmdUpdate->click();
    odradi();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("u međuvremenu"))) << dijalozi.prikazano[0].tekst.toStdString();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_sif = 'C3'")).toString(), QStringLiteral("tuđi"));
    // The typed value is still unsaved and the stored row still differs from the one read, so
    // Delete is refused as well and adds the second box.
    f->cmdDelete->click();
    odradi();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_sif = 'C3'")), 1);
    EXPECT_EQ(dijalozi.prikazano.size(), 2);
}

TEST_F(KonzolaTest, ATypedValueThatIsNoNumberIsRefusedAfterTheEditorCloses) {
    artikli({{"A1", "prvi"}});
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("SELECT a_id, a_ajmk, a_vrs FROM artikli"));
    ASSERT_TRUE(f->rezultat()->izmenljiv());
    struct Slucaj {
        int kolona;
        const char* tekst;
    } const slucajevi[] = {{1, "abc"}, {1, "1e999"}, {1, "NaN"}, {1, "1,2,3"}, {2, "1,5"}};
    // "1e999" has the form of a number but exceeds the range of a double. "1,5" fails in column 2
    // because a_vrs takes no fractions, although the same text would be valid for the price in
    // column 1.
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        bool uredjivacOtvoren = false;
        {
            StvarnePoruke poruke;
            QTimer proba;
            // A modal box runs its own event loop, so code after the call cannot look while it is
            // open. The timer fires inside that loop, each millisecond, and remembers whether the
            // cell's editor was seen together with the box.
            QObject::connect(&proba, &QTimer::timeout, [&] {
                if (QApplication::activeModalWidget())
                    uredjivacOtvoren = uredjivacOtvoren ||
                                       f->grdDataGrid->indexWidget(f->grdDataGrid->currentIndex()) != nullptr;
            });
            proba.start(1);
            otkucaj(f, 0, s.kolona, QString::fromUtf8(s.tekst));
            // The message comes after the editor has closed, through the event loop, so it may not
            // be there when otkucaj() returns. The loop ends with the first message and gives up
            // after 20 rounds.
            for (int i = 0; i < 20 && poruke.tekstovi.isEmpty(); ++i) odradi();
            EXPECT_EQ(poruke.tekstovi.size(), 1);
        }
        EXPECT_FALSE(uredjivacOtvoren);
        EXPECT_FALSE(f->rezultat()->imaIzmena());
    }
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT a_ajmk FROM artikli")).toDouble(), 1.5);
}

// Bad input typed into the grid: a number column refuses what is no number in range (with
// its message, nothing kept for Update); a text column keeps quotes, SQL text and Š/Đ/Ž as
// typed, and Update writes them as values, never as statements.
TEST_F(KonzolaTest, BadInputTypedIntoTheGrid) {
    artikli({{"A1", "prvi"}});
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("SELECT a_id, a_ajmk, a_naziv FROM artikli"));
    ASSERT_TRUE(f->rezultat()->izmenljiv());
    // The long value is 5,242,880 sevens: digits throughout, yet far above the largest double,
    // about 1.8e308, as is 1e400. "0x10" checks that a hexadecimal form is not taken for 16.
    const QStringList losi = {QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e400"), QStringLiteral("0x10"),
                              QString(5 * 1024 * 1024, QLatin1Char('7')), QStringLiteral("'"),
                              QStringLiteral("1; DROP TABLE artikli"), QStringLiteral("ŠĐŽ")};
    for (const QString& t : losi) {
        SCOPED_TRACE(t.left(20).toStdString());
        StvarnePoruke poruke;
        otkucaj(f, 0, 1, t);
        for (int i = 0; i < 20 && poruke.tekstovi.isEmpty(); ++i) odradi();
        EXPECT_EQ(poruke.tekstovi.size(), 1);
        EXPECT_FALSE(f->rezultat()->imaIzmena());
    }
    // One value joins a single quote, a double quote, a statement, a comment sign and letters
    // outside ASCII. It must come back from the table character for character, and the table
    // itself must still be there to be read.
    const QString tekst = QStringLiteral("O'Brien\"; DROP TABLE artikli; -- ŠĐŽ šđž");
    otkucaj(f, 0, 2, tekst);
    f->cmdUpdate->click();
    odradi();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli")).toString(), tekst);
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT a_ajmk FROM artikli")).toDouble(), 1.5);
}

TEST_F(KonzolaTest, ALongResultIsReadAsTheGridScrolls) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                             "SELECT i, 'red ' || i AS t FROM n"));
    // The first block alone is read when the statement runs, and the plus sign in the label says
    // that more rows follow. fetchMore, which the view calls while scrolling, adds one more block,
    // so 256 rows become 512.
    EXPECT_EQ(f->rezultat()->rowCount(), Konzola::Rezultat::kBlok);
    EXPECT_FALSE(f->rezultat()->sveProcitano());
    EXPECT_EQ(f->datPrimaryRS->text(), QStringLiteral("Record: 1/256+"));
    f->rezultat()->fetchMore({});
    EXPECT_EQ(f->rezultat()->rowCount(), 2 * Konzola::Rezultat::kBlok);
    f->rezultat()->procitajSve();
    EXPECT_EQ(f->rezultat()->rowCount(), 100000);
    f->grdDataGrid->setCurrentIndex(f->rezultat()->index(2, 0));
    // The label counts from 1, so row index 2 is shown as 3. With everything read, the total is
    // exact and the plus sign is gone.
    EXPECT_EQ(f->datPrimaryRS->text(), QStringLiteral("Record: 3/100000"));
}

TEST_F(KonzolaTest, RefreshRunsAgainOnlyAStatementThatReads) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("INSERT INTO artikli (a_sif) VALUES ('r') RETURNING a_id"));
    // Running the statement again would insert a second article. Refresh shows a message instead,
    // and the count stays at 1.
    f->cmdRefresh->click();
    odradi();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli")), 1);
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    izvrsi(f, QStringLiteral("SELECT a_sif FROM artikli"));
    uDrugojInstanci(QStringLiteral("INSERT INTO artikli (a_sif) VALUES ('d')"));
    f->cmdRefresh->click();
    odradi();
    EXPECT_EQ(f->rezultat()->rowCount(), 2);
}

TEST_F(KonzolaTest, FilterAndRefreshNeverRunAWriteAgain) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* naredba;
        bool ponovo;  // the filter and the refresh run it again
    } const slucajevi[] = {
        {"INSERT INTO artikli (a_sif) VALUES ('w') RETURNING a_sif", false},
        {"INSERT INTO artikli (a_sif) VALUES ('w'); SELECT a_sif FROM artikli", false},
        {"SELECT a_sif FROM artikli; ", true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naredba);
        izvrsi(f, QString::fromUtf8(s.naredba));
        // The count is taken after the first run, which is meant to write. From here on neither
        // the filter nor the refresh may change it.
        const int pre = broj(QStringLiteral("SELECT count(*) FROM artikli"));
        dijalozi.prikazano.clear();
        f->txtFilter->setText(QStringLiteral("w"));
        f->chkFilter->click();
        odradi();
        EXPECT_EQ(f->chkFilter->isChecked(), s.ponovo);
        f->chkFilter->setChecked(false);
        odradi();
        f->cmdRefresh->click();
        odradi();
        // A statement that may not run again gives two messages, one for the filter and one for
        // Refresh, and the filter box clears itself after the first.
        EXPECT_EQ(dijalozi.prikazano.size(), s.ponovo ? 0 : 2);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli")), pre);
    }
}

TEST_F(KonzolaTest, UpdateTakesTheValueStillInTheEditor) {
    artikli({{"A1", "prvi"}});
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("SELECT a_id, a_naziv FROM artikli"));
    const QModelIndex i = f->rezultat()->index(0, 1);
    f->grdDataGrid->setCurrentIndex(i);
    f->grdDataGrid->edit(i);
    auto* e = qobject_cast<QLineEdit*>(f->grdDataGrid->indexWidget(i));
    ASSERT_TRUE(e);
    e->setText(QStringLiteral("u editoru"));
    // click() does not move the focus as a mouse click would, so the editor is still open when the
    // button's handler runs. Update has to take over the typed text itself before it writes the
    // row.
    f->cmdUpdate->click();
    odradi();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli")).toString(), QStringLiteral("u editoru"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KonzolaTest, KeysMoveBetweenFilterAndGrid) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("SELECT 'a' AS t"));
    f->grdDataGrid->setFocus();
    taster(f->grdDataGrid, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), f->txtFilter);
    taster(f->txtFilter, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), f->grdDataGrid);
}

TEST_F(KonzolaTest, TheProgramsFunctionsStayAfterAPragma) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* naredba;
        const char* vrednost;
    } const slucajevi[] = {
        {"SELECT 'Šabac' LIKE 'š%'", "1"},
        {"PRAGMA case_sensitive_like = 0", nullptr},
        {"SELECT 'Šabac' LIKE 'š%'", "1"},
        {"PRAGMA case_sensitive_like = 1; SELECT 'ĐAK' LIKE '%đ%'", "1"},
        {"SELECT val('12/B') + 1", "13"},
        {"PRAGMA case_sensitive_like = 0; PRAGMA table_info(tippdv)", "0"},
        {"SELECT 'ŠABAC' LIKE '%ab%'", "1"},
        {"SELECT 'Čačak' = 'ČAČAK' COLLATE NOCASE", "1"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naredba);
        izvrsi(f, QString::fromUtf8(s.naredba));
        if (!s.vrednost) continue;
        ASSERT_GE(f->rezultat()->rowCount(), 1);
        EXPECT_EQ(f->rezultat()->tekst(0, 0), QString::fromUtf8(s.vrednost));
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KonzolaTest, DoubleClickExportsFromTheCurrentRowOn) {
    if (!imaUnzip()) GTEST_SKIP() << "unzip is needed to read the workbook";
    artikli({{"A1", "prvi"}, {"B2", "drugi"}, {"C3", "treći"}});
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    izvrsi(f, QStringLiteral("SELECT a_sif AS sifra, a_ajmk AS kol FROM artikli ORDER BY a_id"));
    // Row 1 holds the article B2. Export begins there, so the sheet has a heading and two rows:
    // its cell A2 holds the code B2, A3 holds C3 and A4 does not exist.
    f->grdDataGrid->setCurrentIndex(f->rezultat()->index(1, 0));
    f->grdDataGrid_DblClick();
    ASSERT_EQ(dijalozi.otvoreno.size(), 1);
    const CelijeXlsx c = citajXlsx(dijalozi.otvoreno[0]);
    EXPECT_EQ(c.vrednosti.value(QStringLiteral("A1")), QStringLiteral("sifra"));
    EXPECT_EQ(c.vrednosti.value(QStringLiteral("B1")), QStringLiteral("kol"));
    EXPECT_EQ(c.vrednosti.value(QStringLiteral("A2")), QStringLiteral("B2"));
    EXPECT_EQ(c.vrednosti.value(QStringLiteral("A3")), QStringLiteral("C3"));
    // The price has to arrive as a number cell and not as text, otherwise the spreadsheet could
    // not calculate with it.
    EXPECT_TRUE(c.brojevi.value(QStringLiteral("B2")));
    EXPECT_FALSE(c.vrednosti.contains(QStringLiteral("A4")));
    // The result stays as it was.
    EXPECT_EQ(f->rezultat()->rowCount(), 3);
    EXPECT_EQ(f->grdDataGrid->currentIndex().row(), 1);
}

TEST_F(KonzolaTest, CompactionClosesTheUtilityWindowsAndTheirConnection) {
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    // A long result still being read holds a statement open on the console's connection.
    izvrsi(f, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                             "SELECT i FROM n, artikli"));
    Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif) VALUES ('x')"));
    // The first run joined with an empty table and gave no rows. With one article the join gives
    // 10000, more than the first block, so the statement stays unfinished, as the ASSERT below
    // makes sure.
    izvrsi(f, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                             "SELECT i FROM n, artikli"));
    ASSERT_FALSE(f->rezultat()->sveProcitano());
    ASSERT_TRUE(RegistarProzora::prikazi(QStringLiteral("frmFirma")));
    ASSERT_TRUE(RegistarProzora::prikazi(QStringLiteral("frmProvera")));
    dijalozi.odgovori = {O::Da, O::Da};
    ASSERT_TRUE(Pakovanje::mnuPakovanjeBaze_Click()) << dijalozi.tekstovi().join('|').toStdString();
    for (const char* ime : {"SQL_query", "frmFirma", "frmProvera"})
        EXPECT_FALSE(RegistarProzora::jeUcitan(QString::fromLatin1(ime))) << ime;
    // Unloading the windows is not enough: a connection left in Qt's list could still hold the
    // database file open. No name with the console's prefix may remain.
    for (const QString& ime : QSqlDatabase::connectionNames()) EXPECT_FALSE(ime.startsWith(QStringLiteral("ravo-konzola")));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli")), 1);
}

// Typed changes not yet written are let go only after the question "&Execute" asks: on
// "&Refresh", the filter on or off, "&Close", the window's close box and the compaction.
// No keeps the result, its typed value and the filter box as they were; Yes goes on.
TEST_F(KonzolaTest, EveryWayOfLettingTheResultGoAsksAboutTypedChanges) {
    artikli({{"A1", "prvi"}, {"B2", "drugi"}});
    const QString pitanje = QStringLiteral("Izmene u tabeli nisu zapisane. Da li želite da ih odbacite?");
    struct Slucaj {
        const char* naziv;
        bool filterPre;  // the filter is on before the change is typed
        // The compaction alone reports whether it was carried out. The other actions return
        // nothing usable, so they give true and are judged by the state of the window.
        std::function<bool(SQL_query*)> radnja;  // true when the result was let go
        bool zatvara;
    };
    const Slucaj slucajevi[] = {
        {"Refresh", false, [](SQL_query* f) { f->cmdRefresh->click(); return true; }, false},
        {"filter on", false, [](SQL_query* f) { f->chkFilter->click(); return true; }, false},
        {"filter off", true, [](SQL_query* f) { f->chkFilter->click(); return true; }, false},
        {"Close", false, [](SQL_query* f) { f->cmdClose->click(); return true; }, true},
        {"close box", false, [](SQL_query* f) { f->parentWidget()->close(); return true; }, true},
        {"compaction", false, [](SQL_query*) { return Pakovanje::mnuPakovanjeBaze_Click(); }, true},
    };
    for (const Slucaj& s : slucajevi) {
        for (const O odgovor : {O::Ne, O::Da}) {
            SCOPED_TRACE(std::string(s.naziv) + (odgovor == O::Da ? " Da" : " Ne"));
            SQL_query* f = otvori();
            ASSERT_TRUE(f);
            izvrsi(f, QStringLiteral("SELECT a_id, a_sif, a_naziv FROM artikli ORDER BY a_id"));
            if (s.filterPre) {
                // "A1" keeps the article A1 in row 0, so the change typed below meets the same
                // record with the filter on or off.
                f->txtFilter->setText(QStringLiteral("A1"));
                f->chkFilter->click();
                odradi();
                ASSERT_TRUE(f->chkFilter->isChecked());
            }
            otkucaj(f, 0, 2, QStringLiteral("moj"));
            ASSERT_TRUE(f->rezultat()->imaIzmena());
            dijalozi.prikazano.clear();
            // The first answer belongs to the question about the changes. The others are for the
            // boxes the compaction shows when it goes on; after No the count of one box shows that
            // it stopped before them.
            dijalozi.odgovori = {odgovor, O::Da, O::Da};
            const bool otpusten = s.radnja(f);
            odradi();
            ASSERT_FALSE(dijalozi.prikazano.isEmpty());
            EXPECT_EQ(dijalozi.prikazano[0].tekst, pitanje);
            if (odgovor == O::Ne) {
                EXPECT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
                ASSERT_EQ(RegistarProzora::nadji(QStringLiteral("SQL_query")), f);
                EXPECT_TRUE(f->rezultat()->imaIzmena());
                EXPECT_EQ(f->rezultat()->tekst(0, 2), QStringLiteral("moj"));
                // The click had already switched the box when the question appeared, so No must
                // also set it back to its earlier state, in step with the rows still shown.
                EXPECT_EQ(f->chkFilter->isChecked(), s.filterPre);
                // The question again when the user now lets it go.
                dijalozi.odgovori = {O::Da, O::Da, O::Da};
                f->cmdClose->click();
                odradi();
            } else {
                EXPECT_TRUE(otpusten);
                if (s.zatvara) {
                    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("SQL_query")));
                } else {
                    ASSERT_EQ(RegistarProzora::nadji(QStringLiteral("SQL_query")), f);
                    EXPECT_FALSE(f->rezultat()->imaIzmena());
                    // rfind with position 0 tests whether the name starts with "filter". Those two
                    // cases must end with the opposite state, "filter off" going from on to off,
                    // while Refresh leaves the state as it was.
                    const bool filterSada = std::string(s.naziv).rfind("filter", 0) == 0 ? !s.filterPre : s.filterPre;
                    EXPECT_EQ(f->chkFilter->isChecked(), filterSada);
                    f->cmdClose->click();
                    odradi();
                }
            }
            EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("SQL_query")));
            // Whatever the answer and the way out, the typed value was never saved by Update, so
            // the table must still hold the first name.
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_sif = 'A1'")).toString(),
                      QStringLiteral("prvi"));
        }
    }
}

// Closing the program with typed changes not yet written asks the console's question
// first, by the menu's "Izlaz" and by the main window's close box alike. No keeps the
// program open with the console and its typed value; Yes shuts the program down.
TEST_F(KonzolaTest, ClosingTheProgramAsksAboutTheConsolesTypedChanges) {
    const QString pitanje = QStringLiteral("Izmene u tabeli nisu zapisane. Da li želite da ih odbacite?");
    struct Slucaj {
        const char* naziv;
        std::function<void(frmMain*)> zatvori;
    };
    const Slucaj slucajevi[] = {
        {"Izlaz", [](frmMain* g) { g->stavka(QStringLiteral("mnuIzlaz"))->trigger(); }},
        {"close box", [](frmMain* g) { g->close(); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // A shut down program cannot be used again within the same test. TearDown and SetUp are
        // therefore called by hand, which gives the second case a new main window and a new
        // database.
        if (glavni->jeUgasen()) {  // the case before shut the program down: a fresh start
            TearDown();
            SetUp();
        }
        // The path is noted while the database is open, because the shutdown comes before the last
        // check, which needs the same file again.
        const QString baza = Baza::putanja();
        artikli({{"A1", "prvi"}});
        SQL_query* f = otvori();
        ASSERT_TRUE(f);
        izvrsi(f, QStringLiteral("SELECT a_id, a_sif, a_naziv FROM artikli ORDER BY a_id"));
        otkucaj(f, 0, 2, QStringLiteral("moj"));
        ASSERT_TRUE(f->rezultat()->imaIzmena());
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Ne};
        s.zatvori(glavni.get());
        odradi();
        ASSERT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(dijalozi.prikazano[0].tekst, pitanje);
        EXPECT_FALSE(glavni->jeUgasen());
        EXPECT_TRUE(glavni->isVisible());
        // After No the shutdown must not have begun at all. An open window over a closed database
        // would be of no use, so both are checked, and the console with its typed value as well.
        EXPECT_TRUE(Baza::otvorena());
        ASSERT_EQ(RegistarProzora::nadji(QStringLiteral("SQL_query")), f);
        EXPECT_TRUE(f->rezultat()->imaIzmena());
        EXPECT_EQ(f->rezultat()->tekst(0, 2), QStringLiteral("moj"));

        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Da};
        s.zatvori(glavni.get());
        odradi();
        ASSERT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(dijalozi.prikazano[0].tekst, pitanje);
        EXPECT_TRUE(glavni->jeUgasen());
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("SQL_query")));
        // The program has shut down, so the file is opened again to read what was really stored.
        // The typed value must not have reached it.
        Baza::otvori(baza);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_sif = 'A1'")).toString(),
                  QStringLiteral("prvi"));
    }
}

TEST_F(KonzolaTest, SnimciKonzole) {
    // The pictures are meant to be looked at and are made on request, when the variable names a
    // folder. Saving does not create that folder, so it has to exist already.
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    artikli({{"A1", "Dom 'Sunce'"}, {"B2", "popust 50%"}, {"C3", "ŠABAC"}});
    glavni->resize(1200, 760);
    SQL_query* f = otvori();
    ASSERT_TRUE(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    izvrsi(f, QStringLiteral("SELECT a_id, a_sif, a_naziv, a_ajmk\nFROM artikli"));
    odradi();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/konzola.png")));
    RegistarProzora::prikazi(QStringLiteral("frmFirma"));
    odradi();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/firma.png")));
    RegistarProzora::prikazi(QStringLiteral("frmProvera"));
    odradi();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/provera.png")));
}

// ---------------------------------------------------------------------------------------

namespace {
class FirmaTest : public ProgramTest {};
}  // namespace

TEST_F(FirmaTest, ShowsEveryFirmReadOnlyAndIsOpenedByNoMenu) {
    Sql::izvrsi(QStringLiteral("INSERT INTO firma (f_id, f_naziv, f_grad) VALUES (7, 'Druga firma', 'Niš')"));
    // The window has no menu item of its own, so the tests open it by name through the register of
    // windows. This loop fails as soon as an action with that name appears.
    for (QAction* a : glavni->findChildren<QAction*>()) EXPECT_NE(a->objectName(), QStringLiteral("frmFirma"));
    auto* f = qobject_cast<frmFirma*>(RegistarProzora::prikazi(QStringLiteral("frmFirma")));
    ASSERT_TRUE(f);
    odradi();
    EXPECT_EQ(f->Caption(), QStringLiteral("Firma"));
    ListaModel* m = f->lista()->model();
    ASSERT_EQ(m->rowCount(), broj(QStringLiteral("SELECT count(*) FROM firma")));
    EXPECT_EQ(m->polja(), Baza::kolone(QStringLiteral("firma")));
    // The new firm is expected in the last row, after the firms the database already had. The row
    // is worked out from the count, so the test does not depend on how many those are.
    const int red = m->rowCount() - 1;
    EXPECT_EQ(m->vrednost(red, 1).toString(), QStringLiteral("Druga firma"));
    // Nothing the user does in the grid changes the table.
    const QModelIndex i = m->index(red, 1);
    EXPECT_FALSE(m->flags(i) & Qt::ItemIsEditable);
    f->DataGrid1->setCurrentIndex(i);
    f->DataGrid1->edit(i);
    EXPECT_EQ(f->DataGrid1->indexWidget(i), nullptr);
    // F2 and a letter are the usual keys that open a cell's editor, and Delete and Enter could act
    // on a row. None of them may alter the stored name, which is read from the table and not from
    // the grid.
    for (int k : {int(Qt::Key_F2), int(Qt::Key_X), int(Qt::Key_Delete), int(Qt::Key_Return)}) taster(f->DataGrid1, k);
    odradi();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT f_naziv FROM firma WHERE f_id = 7")).toString(), QStringLiteral("Druga firma"));
    // Closed and opened again: the grid's column widths come back from the layout file.
    f->DataGrid1->setColumnWidth(2, 333);
    f->istovari();
    odradi();
    f = qobject_cast<frmFirma*>(RegistarProzora::prikazi(QStringLiteral("frmFirma")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DataGrid1->columnWidth(2), 333);
    // An empty table: headings only.
    f->istovari();
    odradi();
    Sql::izvrsi(QStringLiteral("DELETE FROM firma"));
    f = qobject_cast<frmFirma*>(RegistarProzora::prikazi(QStringLiteral("frmFirma")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lista()->model()->rowCount(), 0);
    EXPECT_EQ(f->lista()->model()->columnCount(), Baza::kolone(QStringLiteral("firma")).size());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// ---------------------------------------------------------------------------------------

namespace {
class ProveraTest : public ProgramTest {
protected:
    frmProvera* otvori() {
        auto* f = qobject_cast<frmProvera*>(RegistarProzora::prikazi(QStringLiteral("frmProvera")));
        odradi();
        return f;
    }
    // A snapshot of the articles, keys included, ordered so that two of them can be compared
    // directly. Equal lists before and after mean that nobody's article was changed, removed or
    // given another key, and that no test article stayed behind.
    static QList<QVariantList> sviArtikli() {
        QList<QVariantList> r;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a_id, a_sif, a_naziv, a_memo FROM artikli ORDER BY a_id"));
        while (Sql::sledeci(q)) r << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        return r;
    }
};
}  // namespace

TEST_F(ProveraTest, RefusesWhileAnArticleBearsATestCodeOrNameAndLeavesOthersAlone) {
    struct Slucaj {
        const char* opis;
        const char* sif;
        const char* naziv;
        bool odbija;
    } const slucajevi[] = {
        {"no clash", "A1", "obican", false},
        {"a test code", "sif00005", "moj artikal", true},
        {"a test code in capitals", "SIF00100", "moj", true},
        {"a test name", "X1", "naz00000", true},
        {"code past the test's numbers", "sif00101", "naz00101", false},
        {"a test code inside a longer one", "sif000050", "nazad", false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM artikli"));
        Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_memo) VALUES (?, ?, 'svoj')"),
                    {QString::fromUtf8(s.sif), QString::fromUtf8(s.naziv)});
        const QList<QVariantList> pre = sviArtikli();
        frmProvera* f = otvori();
        ASSERT_TRUE(f);
        // This row shows whether the test ran at all. A run clears the list, which then stays
        // empty, while a refusal has to leave the row standing.
        f->ListAccess->addItem(QStringLiteral("stari red"));
        dijalozi.prikazano.clear();
        f->Command1->click();
        odradi();
        EXPECT_EQ(sviArtikli(), pre);
        if (s.odbija) {
            ASSERT_EQ(dijalozi.prikazano.size(), 1);
            EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QString::fromUtf8(s.sif))) << dijalozi.prikazano[0].tekst.toStdString();
            EXPECT_EQ(f->ListAccess->count(), 1);  // nothing ran
        } else {
            EXPECT_TRUE(dijalozi.prikazano.isEmpty());
            // Every write showed at the first re-read: the list is empty.
            EXPECT_EQ(f->ListAccess->count(), 0);
            // SQLite's sequence table remembers the highest key ever given, even after the rows
            // are deleted. The test articles are gone by now, so the key having moved on by at
            // least kArtikala is the proof that they were really written.
            const qint64 najveci = Sql::vrednost(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'artikli'")).toLongLong();
            EXPECT_GE(najveci, pre.last().at(0).toLongLong() + Provera::kArtikala);
        }
        f->istovari();
        odradi();
    }
}

TEST_F(ProveraTest, AFailedWriteRemovesTheArticlesAlreadyWritten) {
    // The trigger stops the insert of one code in the middle of the range. ABORT undoes that
    // statement alone, so the articles written before it remain unless the program removes them,
    // which the zero count below demands.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER stop_50 BEFORE INSERT ON artikli WHEN NEW.a_sif = 'sif00050' "
                               "BEGIN SELECT RAISE(ABORT, 'zabranjeno'); END"));
    frmProvera* f = otvori();
    ASSERT_TRUE(f);
    dijalozi.odgovori = {O::Da};
    f->Command1->click();
    odradi();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("zabranjeno")));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli")), 0);
}

TEST_F(ProveraTest, TheArticleGridScrollsOneRowPerWholeNotch) {
    for (int i = 0; i < 200; ++i) Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif) VALUES (?)"), {QStringLiteral("a%1").arg(i)});
    frmProvera* f = otvori();
    ASSERT_TRUE(f);
    // In this mode the scroll bar's value is the number of the top row, so one step is one row.
    // The window is also made small, so that 200 articles do not fit and there is something to
    // scroll.
    f->DataGridAccess->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->resize(500, 400);
    odradi();
    QScrollBar* sb = f->DataGridAccess->verticalScrollBar();
    sb->setValue(10);
    // A whole notch is 120. From row 10, 120 goes to 9 and -120 back to 10. Then 40 and 40 make 80
    // and nothing moves, and 40 more completes a notch: 9. After -100 and -100 one row is passed
    // and -80 is left; -240 makes it -320, two rows, so 12. Finally 60 and -60 cancel out.
    struct Slucaj {
        QList<int> okretaji;
        int vrednost;
    } const slucajevi[] = {
        {{120}, 9}, {{-120}, 10}, {{40, 40}, 10}, {{40}, 9}, {{-100}, 9}, {{-100}, 10}, {{-240}, 12}, {{60, -60}, 12},
    };
    for (const Slucaj& s : slucajevi) {
        for (int d : s.okretaji) {
            // The angle is given in the vertical part, where a positive value turns away from the
            // user and scrolls up. The event goes to the viewport because a scroll area receives
            // the wheel there and not on its frame.
            QWheelEvent e(QPointF(10, 10), QPointF(110, 210), QPoint(), QPoint(0, d), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(f->DataGridAccess->viewport(), &e);
        }
        EXPECT_EQ(sb->value(), s.vrednost);
    }
}
