// The data layer's helpers and a procedure's write: bound values converted one way, ids
// and change counts of the statement itself, run-time column names, prepared statements
// in loops, and a write that never commits half.
#include "Okruzenje.h"

#include "common/Procedura.h"
#include "data/Baza.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

using O = Dijalozi::Odgovor;

namespace {

// Fixture with a small schema of its own, whose triggers write into a second table. That lets the
// tests tell a statement's own id and row count from what a trigger did during the same statement.
class Upis : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        // Column v has no declared type, so SQLite stores what was bound without converting it,
        // and typeof(v) shows the bound kind. UNIQUE on s gives the tests a key to break, yet
        // still lets many rows leave s null.
        Sql::izvrsi(QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY, s TEXT UNIQUE, v)"));
        Sql::izvrsi(QStringLiteral("CREATE TABLE dnevnik (d_id INTEGER PRIMARY KEY, d_s TEXT)"));
        // Every row of p writes a row of its own into dnevnik.
        Sql::izvrsi(QStringLiteral("CREATE TRIGGER p_upis AFTER INSERT ON p BEGIN "
                                   "INSERT INTO dnevnik (d_s) VALUES (new.s); INSERT INTO dnevnik (d_s) VALUES (new.s); END"));
        Sql::izvrsi(QStringLiteral("CREATE TRIGGER p_izmena AFTER UPDATE ON p BEGIN "
                                   "INSERT INTO dnevnik (d_s) VALUES (new.s); END"));
    }
    // The table name is joined into the SQL because a name can't be bound as a value, so pass only
    // literals here.
    static int broj(const char* tabela) {
        return Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabela)).toInt();
    }
};

}  // namespace

// Stores each value through a one-off statement, then searches for it through a prepared one, so
// both ways of binding have to agree.
TEST_F(Upis, BoundValuesConvertOneWay) {
    struct Slucaj {
        const char* naziv;
        QVariant vrednost;
        // Compared as text, so true expects "1". A null here picks the isNull check instead.
        QVariant upisano;       // what the column holds
        const char* tip;        // typeof() of the stored value
    };
    const std::vector<Slucaj> slucajevi = {
        {"datum", QDate(2024, 2, 29), QStringLiteral("2024-02-29"), "text"},
        {"vreme bez milisekundi", QTime(9, 5, 3, 456), QStringLiteral("09:05:03"), "text"},
        {"da", true, 1, "integer"},
        {"ne", false, 0, "integer"},
        {"prazan datum", QDate(), QVariant(), "null"},
        {"tekst", QStringLiteral("Šabac"), QStringLiteral("Šabac"), "text"},
        {"broj", 12.5, 12.5, "real"},
        {"ceo broj velik", qint64(1) << 40, qint64(1) << 40, "integer"},
        {"null", QVariant(), QVariant(), "null"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO p (v) VALUES (?)"), {s.vrednost});
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT v, typeof(v) FROM p WHERE id = ?"), {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString().toStdString(), s.tip);
        if (s.upisano.isNull())
            EXPECT_TRUE(q.value(0).isNull());
        else
            EXPECT_EQ(q.value(0).toString(), s.upisano.toString());
        // A prepared statement binds the same way.
        Sql::Pripremljen pr(QStringLiteral("SELECT count(*) FROM p WHERE v IS ?"));
        // IS matches null with null, where = would find nothing. Earlier rows stay in the table,
        // so the count can pass 1: the last case also finds the row of the empty date.
        EXPECT_GE(pr.vrednost({s.vrednost}).toInt(), 1);
    }
}

TEST_F(Upis, DateAndTimeTogetherIsRefused) {
    const QDateTime dt(QDate(2024, 1, 2), QTime(3, 4, 5));
    EXPECT_THROW(Sql::izvrsi(QStringLiteral("INSERT INTO p (v) VALUES (?)"), {dt}), GreskaIzuzetak);
    Sql::Pripremljen pr(QStringLiteral("INSERT INTO p (v) VALUES (?)"));
    EXPECT_THROW(pr.ubaci({dt}), GreskaIzuzetak);
    // Neither refused call may leave a row behind, not even one with a null in v.
    EXPECT_EQ(broj("p"), 0);
}

TEST_F(Upis, InsertThatInsertsNoRowFails) {
    // SQLite keeps its last insert id when a later insert stores nothing. This row sets that id,
    // which an unchecked ubaci would hand back for the cases below.
    const qint64 prvi = Sql::ubaci(QStringLiteral("INSERT INTO p (s) VALUES (?)"), {QStringLiteral("a")});
    EXPECT_GT(prvi, 0);
    struct Slucaj {
        const char* naziv;
        const char* sql;
    };
    // Both statements are valid SQL and end without an SQLite error: one skips the duplicate 'a',
    // the other selects no row. The exception has to come from ubaci noticing that nothing was
    // stored.
    const Slucaj slucajevi[] = {
        {"ignorisan duplikat", "INSERT OR IGNORE INTO p (s) VALUES ('a')"},
        {"prazan select", "INSERT INTO p (s) SELECT s FROM p WHERE 0"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // Earlier, the previous insert's id came back as if this row had been written.
        EXPECT_THROW(Sql::ubaci(QString::fromLatin1(s.sql)), GreskaIzuzetak);
        Sql::Pripremljen pr(QString::fromLatin1(s.sql));
        EXPECT_THROW(pr.ubaci(), GreskaIzuzetak);
    }
    // The id is the row's own, not one a trigger wrote meanwhile.
    const qint64 drugi = Sql::ubaci(QStringLiteral("INSERT INTO p (s) VALUES (?)"), {QStringLiteral("b")});
    // Two trigger rows per insert pull the ids apart: 'b' gets id 2 in p while its rows in dnevnik
    // get 3 and 4. An id taken from the trigger would find no row here.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT s FROM p WHERE id = ?"), {drugi}).toString(), QStringLiteral("b"));
}

TEST_F(Upis, ChangeCountIsTheStatementsOwnRows) {
    struct Slucaj {
        const char* naziv;
        const char* sql;
        int promenjeno;
    };
    // The cases share one table and their order counts: the updates work on the two rows inserted
    // first, and the delete needs 'x' to be there still.
    const Slucaj slucajevi[] = {
        {"insert sa okidacem", "INSERT INTO p (s) VALUES ('x'), ('y')", 2},  // the trigger writes four more
        {"update sa okidacem", "UPDATE p SET v = 1", 2},
        {"update bez reda", "UPDATE p SET v = 1 WHERE 0", 0},
        {"create posle izmene", "CREATE TABLE q (a)", 0},
        {"select", "SELECT * FROM p", 0},
        {"delete", "DELETE FROM p WHERE s = 'x'", 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        EXPECT_EQ(Sql::promeni(QString::fromLatin1(s.sql)), s.promenjeno);
    }
    // Two inserted rows write 2 each and two updated rows write 1 each, so 4 + 2 = 6. The update
    // without a row and the delete add none, which shows the triggers did run while the counts
    // above left them out.
    EXPECT_EQ(broj("dnevnik"), 6);
}

TEST_F(Upis, PreparedStatementInALoop) {
    Sql::Pripremljen upis(QStringLiteral("INSERT INTO p (s, v) VALUES (?, ?)"));
    QList<qint64> ids;
    for (int i = 0; i < 100; ++i) ids << upis.ubaci({QStringLiteral("s%1").arg(i), i});
    EXPECT_EQ(broj("p"), 100);
    EXPECT_EQ(ids.size(), 100);
    // Row i was written with v = i, so ids[57] must lead to 57. A stale id from another pass would
    // give a different number.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT v FROM p WHERE id = ?"), {ids[57]}).toInt(), 57);
    Sql::Pripremljen izmena(QStringLiteral("UPDATE p SET v = v + 1000 WHERE v < ?"));
    // The first run moves v 0 to 9 up to 1000 to 1009. The second then finds nothing below 5,
    // which also shows that the new value was bound and the old count not repeated.
    EXPECT_EQ(izmena.promeni({10}), 10);
    EXPECT_EQ(izmena.promeni({5}), 0);
    Sql::Pripremljen citanje(QStringLiteral("SELECT s FROM p WHERE v = ?"));
    // Values 10 to 12 were not touched by the update above, so they still pair with s10 to s12.
    for (int i = 10; i < 13; ++i) {
        // The query belongs to the prepared statement and is held by reference, so its row is read
        // before the next pass runs it again.
        QSqlQuery& q = citanje.izvrsi({i});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("s%1").arg(i));
    }
}

TEST_F(Upis, StatementOnSqliteItself) {
    // Values bound by position come back as they went in: a 64-bit id, a fraction, UTF-8
    // text, an empty text (not Null) and Null.
    struct Slucaj {
        const char* naziv;
        // Binds the case's value to parameter 2 of the statement it is given; the loop binds
        // parameter 1 itself.
        std::function<void(Sql::Naredba&)> vezi;
        const char* tip;
    };
    // This is 2^53 + 1, which a double can't hold: a detour through one would return
    // 9007199254740992.
    const qint64 veliki = Q_INT64_C(9007199254740993);
    const std::vector<Slucaj> slucajevi = {
        {"64-bitni broj", [&](Sql::Naredba& n) { n.vezi(2, veliki); }, "integer"},
        {"razlomak", [](Sql::Naredba& n) { n.vezi(2, 0.1); }, "real"},
        {"tekst", [](Sql::Naredba& n) { n.vezi(2, QStringLiteral("Šraf čep").toUtf8()); }, "text"},
        {"prazan tekst", [](Sql::Naredba& n) { n.vezi(2, QByteArray("")); }, "text"},
        {"Null niz", [](Sql::Naredba& n) { n.vezi(2, QByteArray()); }, "null"},
        {"Null", [](Sql::Naredba& n) { n.veziNull(2); }, "null"},
    };
    Sql::Naredba upis(QStringLiteral("INSERT INTO p (s, v) VALUES (?1, ?2)"));
    for (const Slucaj& s : slucajevi) {
        // The case name is the key by which the row is found again. Both parameters are bound on
        // every pass, so no value is left over from the one before.
        upis.vezi(1, QByteArray(s.naziv));
        s.vezi(upis);
        upis.izvrsi();
    }
    Sql::Naredba citanje(QStringLiteral("SELECT v, typeof(v) FROM p WHERE s = ?"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // Parameters count from 1, while the result columns read below count from 0.
        citanje.vezi(1, QByteArray(s.naziv));
        ASSERT_TRUE(citanje.red());
        EXPECT_EQ(citanje.tekst(1), QByteArray(s.tip));
        EXPECT_EQ(citanje.jeNull(0), qstrcmp(s.tip, "null") == 0);
        // s is unique, so a second step has to report the end and not repeat the row.
        EXPECT_FALSE(citanje.red());
    }
    citanje.vezi(1, QByteArray("64-bitni broj"));
    ASSERT_TRUE(citanje.red());
    EXPECT_EQ(citanje.broj(0), veliki);
    citanje.vezi(1, QByteArray("tekst"));
    ASSERT_TRUE(citanje.red());  // the statement begins again with its new value
    EXPECT_EQ(QString::fromUtf8(citanje.tekst(0)), QStringLiteral("Šraf čep"));
    citanje.vezi(1, QByteArray("prazan tekst"));
    ASSERT_TRUE(citanje.red());
    EXPECT_FALSE(citanje.tekst(0).isNull());
    EXPECT_TRUE(citanje.tekst(0).isEmpty());
    citanje.vezi(1, QByteArray("razlomak"));
    ASSERT_TRUE(citanje.red());
    EXPECT_DOUBLE_EQ(citanje.realan(0), 0.1);

    // A faulty statement is refused when made; a failing run throws and leaves the statement
    // usable with other values.
    EXPECT_THROW(Sql::Naredba(QStringLiteral("SELEC 1")), GreskaIzuzetak);
    // SQLite looks up table names while preparing, so an unknown table fails in the constructor,
    // before any run.
    EXPECT_THROW(Sql::Naredba(QStringLiteral("SELECT * FROM nema_je")), GreskaIzuzetak);
    // 'tekst' is already a key in s, so this run breaks the unique constraint.
    upis.vezi(1, QByteArray("tekst"));
    upis.vezi(2, 1.0);
    EXPECT_THROW(upis.izvrsi(), GreskaIzuzetak);
    upis.vezi(1, QByteArray("novi"));
    upis.izvrsi();
    // The six cases plus 'novi'; the failed run added nothing.
    EXPECT_EQ(broj("p"), int(slucajevi.size()) + 1);
}

TEST_F(Upis, RunTimeColumnsByIdMustExist) {
    // The delivered warehouse GM and its selling list give z_1 and c_1.
    const qint64 m = Sql::vrednost(QStringLiteral("SELECT min(m_id) FROM magacin")).toLongLong();
    const qint64 c = Sql::vrednost(QStringLiteral("SELECT m_pro FROM magacin WHERE m_id = ?"), {m}).toLongLong();
    // The name comes back already in double quotes, ready to be put into SQL.
    EXPECT_EQ(Sql::kolonaZaliha(m), QStringLiteral("\"z_%1\"").arg(m));
    EXPECT_EQ(Sql::kolonaCena(c), QStringLiteral("\"c_%1\"").arg(c));
    // SQLite may read a double-quoted name that fits no column as plain text, so a wrong id might
    // pass unnoticed in a query. The exception stops it before any SQL is built.
    for (const qint64 nepostojeci : {qint64(0), qint64(-1), qint64(987654321)}) {
        SCOPED_TRACE(nepostojeci);
        EXPECT_THROW(Sql::kolonaZaliha(nepostojeci), GreskaIzuzetak);
        EXPECT_THROW(Sql::kolonaCena(nepostojeci), GreskaIzuzetak);
    }
    EXPECT_THROW(Sql::kolonaPoId(QStringLiteral("nema_tabele"), QStringLiteral("z_"), 1), GreskaIzuzetak);
}

TEST_F(Upis, AFailingWriteCommitsNothingWhateverTheAnswer) {
    struct Slucaj {
        const char* naziv;
        O odgovor;
    };
    // The answer given to the error dialog must not change the outcome, so both passes check the
    // same things.
    for (const Slucaj& s : {Slucaj{"Da", O::Da}, Slucaj{"Ne", O::Ne}}) {
        SCOPED_TRACE(s.naziv);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        Procedura p(QStringLiteral("frmProba"), QStringLiteral("cmdSnimi_Click"));
        bool posle = false;
        const bool uspeh = p.upis([&] {
            // This insert and its two trigger rows succeed first, so there is something to roll
            // back when the next one fails.
            Sql::izvrsi(QStringLiteral("INSERT INTO p (s) VALUES ('prvi')"));
            Sql::izvrsi(QStringLiteral("INSERT INTO p (s) VALUES ('prvi')"));  // breaks the unique key
            posle = true;
        });
        EXPECT_FALSE(uspeh);
        // Still false because the exception left the block at the second insert.
        EXPECT_FALSE(posle);
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("cmdSnimi_Click")));
        // Nothing of the write stays, the trigger's rows neither, no transaction stays open.
        EXPECT_EQ(broj("p"), 0);
        EXPECT_EQ(broj("dnevnik"), 0);
        EXPECT_EQ(Transakcija::dubina(), 0);
        // The procedure has ended: neither a step nor another write runs.
        EXPECT_TRUE(p.zavrsena());
        bool korak = false;
        // An ended procedure returns false without calling the block, so korak keeps its value.
        EXPECT_FALSE(p.korak([&] { korak = true; }));
        EXPECT_FALSE(p.upis([&] { Sql::izvrsi(QStringLiteral("INSERT INTO p (s) VALUES ('drugi')")); }));
        EXPECT_FALSE(korak);
        EXPECT_EQ(broj("p"), 0);
    }
}

TEST_F(Upis, AWriteInsideAnotherWriteRollsBackWithIt) {
    Procedura p(QStringLiteral("frmProba"), QStringLiteral("cmdSnimi_Click"));
    EXPECT_TRUE(p.upis([&] { Sql::izvrsi(QStringLiteral("INSERT INTO p (s) VALUES ('a')")); }));
    EXPECT_EQ(broj("p"), 1);
    {
        // Opens a transaction around the procedure's own write. Leaving the scope without
        // confirming it rolls everything back.
        Transakcija spolja;
        Procedura q(QStringLiteral("frmProba"), QStringLiteral("cmdSnimi_Click"));
        // True means that the block ran without an error, not that the row is kept: 'b' is gone
        // once the outer transaction ends.
        EXPECT_TRUE(q.upis([&] { Sql::izvrsi(QStringLiteral("INSERT INTO p (s) VALUES ('b')")); }));
        // The outer write is not confirmed.
    }
    EXPECT_EQ(broj("p"), 1);
    // Rolling back by leaving the scope is not an error, so the user is shown nothing.
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}
