// A report's rows made on a connection of the report's own in a worker thread: what the
// worker's tables start from, what comes over into the program's temporary tables when it is
// done, and what a failing fill leaves.
#include "Okruzenje.h"

#include "common/PrekidIzvestaja.h"
#include "common/Procedura.h"
#include "data/Baza.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <ctime>

namespace {

// The processor time of this process, all its threads, in ms: the work it did, whatever share
// of a loaded machine it was given.
qint64 procesorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class PrekidIzvestajaTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
    }
    // A table's rows in the program's connection, row id first, in row-id order.
    static QStringList redovi(const QString& tabela) {
        QStringList r;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT rowid, * FROM temp.") + tabela + QStringLiteral(" ORDER BY rowid"));
        while (Sql::sledeci(q)) {
            QStringList red;
            for (int i = 0; i < q.record().count(); ++i) red << (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
            r << red.join(QLatin1Char('|'));
        }
        return r;
    }
    static bool postoji(const char* tip, const char* ime) {
        return Sql::vrednost(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = ? AND name = ?"),
                             {QString::fromLatin1(tip), QString::fromLatin1(ime)})
                   .toInt() == 1;
    }
};

}  // namespace

// The worker starts from the program's temporary tables as they are defined, without their
// rows; each table it writes, makes or drops comes over as it left it (rows with their ids and
// in their order, a table made with other columns made anew, a dropped one dropped, an index
// kept), and a table it did not touch keeps its rows.
TEST_F(PrekidIzvestajaTest, TheTablesAReportWritesComeOverAsTheWorkerLeftThem) {
    for (const char* sql : {"CREATE TEMP TABLE stara (a, b)", "CREATE INDEX temp.stara_a ON stara (a)",
                            "INSERT INTO temp.stara VALUES (1, 'x'), (2, 'y')", "CREATE TEMP TABLE netaknuta (a)",
                            "INSERT INTO temp.netaknuta VALUES (7)", "CREATE TEMP TABLE brisana (a)",
                            "INSERT INTO temp.brisana VALUES (8)", "CREATE TEMP TABLE promenjena (a)",
                            "INSERT INTO temp.promenjena VALUES (9)"})
        Sql::izvrsi(QString::fromLatin1(sql));
    qint64 redovaUStaroj = -1;
    bool naSvojojVezi = false;
    PrekidIzvestaja::izvrsi([&] {
        redovaUStaroj = Sql::vrednost(QStringLiteral("SELECT count(*) FROM temp.stara")).toLongLong();
        naSvojojVezi = Baza::veza().connectionName() != QLatin1String("ravo");
        Sql::izvrsi(QStringLiteral("INSERT INTO stara (rowid, a, b) VALUES (4, 10, 'p'), (2, 11, 'q')"));
        Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS nova (c TEXT, d REAL)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO nova (rowid, c, d) VALUES (5, 'e', 1.5), (3, 'f', NULL)"));
        Sql::izvrsi(QStringLiteral("DROP TABLE temp.brisana"));
        Sql::izvrsi(QStringLiteral("DROP TABLE temp.promenjena"));
        Sql::izvrsi(QStringLiteral("CREATE TABLE temp.promenjena AS SELECT 1 AS x, 'y' AS z"));
    });
    EXPECT_EQ(redovaUStaroj, 0);
    EXPECT_TRUE(naSvojojVezi);
    EXPECT_EQ(redovi(QStringLiteral("stara")), (QStringList{QStringLiteral("2|11|q"), QStringLiteral("4|10|p")}));
    EXPECT_TRUE(postoji("index", "stara_a"));
    EXPECT_EQ(redovi(QStringLiteral("nova")), (QStringList{QStringLiteral("3|f|null"), QStringLiteral("5|e|1.5")}));
    EXPECT_FALSE(postoji("table", "brisana"));
    EXPECT_EQ(Baza::kolone(QStringLiteral("promenjena")), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
    EXPECT_EQ(redovi(QStringLiteral("promenjena")), QStringList{QStringLiteral("1|1|y")});
    EXPECT_EQ(redovi(QStringLiteral("netaknuta")), QStringList{QStringLiteral("1|7")});
    EXPECT_EQ(Transakcija::dubina(), 0);
}

// Each report starts from the program's temporary tables as they are defined then, without
// rows, whatever the report before it wrote: a table it wrote is empty again, one the program
// has made since is there, one the program has dropped since is gone, one it has made anew
// has its new columns.
TEST_F(PrekidIzvestajaTest, EachReportStartsFromTheProgramsTablesAsTheyAreDefinedThen) {
    for (const char* sql : {"CREATE TEMP TABLE stara (a)", "CREATE TEMP TABLE ukinuta (a)", "CREATE TEMP TABLE izmenjena (a)"})
        Sql::izvrsi(QString::fromLatin1(sql));
    PrekidIzvestaja::izvrsi([] {
        Sql::izvrsi(QStringLiteral("INSERT INTO stara VALUES (1), (2)"));
        Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE nova (b)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO nova VALUES (3)"));
    });
    ASSERT_EQ(redovi(QStringLiteral("nova")), QStringList{QStringLiteral("1|3")});
    for (const char* sql : {"DROP TABLE temp.ukinuta", "CREATE TEMP TABLE dodata (c)", "INSERT INTO temp.dodata VALUES (4)",
                            "DROP TABLE temp.izmenjena", "CREATE TEMP TABLE izmenjena (d, e)"})
        Sql::izvrsi(QString::fromLatin1(sql));
    QStringList vidi;
    PrekidIzvestaja::izvrsi([&] {
        for (const char* t : {"stara", "nova", "dodata"})
            vidi << QString::fromLatin1(t) + QLatin1Char(' ') +
                        Sql::vrednost(QStringLiteral("SELECT count(*) FROM temp.") + QString::fromLatin1(t)).toString();
        vidi << QStringLiteral("ukinuta ") + QString::number(postoji("table", "ukinuta"));
        vidi << QStringLiteral("izmenjena ") + Baza::kolone(QStringLiteral("izmenjena")).join(QLatin1Char(','));
    });
    EXPECT_EQ(vidi, (QStringList{"stara 0", "nova 0", "dodata 0", "ukinuta 0", "izmenjena d,e"}));
    EXPECT_EQ(redovi(QStringLiteral("stara")), (QStringList{QStringLiteral("1|1"), QStringLiteral("2|2")}));
}

// A fill that fails brings nothing over and throws its error; one inside a write of the
// program's connection runs on that connection and sees what the write has not yet committed.
TEST_F(PrekidIzvestajaTest, AFailingFillBringsNothingOverAndOneInsideAWriteSeesIt) {
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE stara (a)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO temp.stara VALUES (1)"));
    try {
        PrekidIzvestaja::izvrsi([] {
            Sql::izvrsi(QStringLiteral("DELETE FROM stara"));
            Sql::izvrsi(QStringLiteral("SELECT nema_je FROM stara"));
        });
        ADD_FAILURE() << "no error";
    } catch (const GreskaIzuzetak& e) {
        EXPECT_TRUE(e.greska().opis.contains(QStringLiteral("nema_je"))) << e.greska().opis.toStdString();
        EXPECT_NE(e.greska().broj, BrojGreske::Prekid);
    }
    EXPECT_EQ(redovi(QStringLiteral("stara")), QStringList{QStringLiteral("1|1")});

    Transakcija t;
    Sql::izvrsi(QStringLiteral("INSERT INTO log (l_txt) VALUES ('neupisano')"));
    qint64 vidi = 0;
    PrekidIzvestaja::izvrsi([&] {
        vidi = Sql::vrednost(QStringLiteral("SELECT count(*) FROM log WHERE l_txt = 'neupisano'")).toLongLong();
        Sql::izvrsi(QStringLiteral("DELETE FROM stara"));
    });
    EXPECT_EQ(vidi, 1);
    EXPECT_TRUE(redovi(QStringLiteral("stara")).isEmpty());
    t.ponisti();
}

// Esc stops a fill of many short statements, each too short for SQLite to look at a stop
// while it runs, within half a second of the key: the report ends without a box and its
// table keeps what it held. The fill would go on for a minute. The half second is the
// program's processor time after the key, which on an idle machine is the time that passes:
// on a loaded one the program waits for its turn as well, and no stop can help that.
TEST_F(PrekidIzvestajaTest, EscStopsAFillOfManyShortStatementsWithinHalfASecond) {
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE kratke (a)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO temp.kratke VALUES (-1)"));
    // The window in front when the report begins takes the key.
    QWidget prozor;
    prozor.show();
    const int prag = PrekidIzvestaja::prag();
    PrekidIzvestaja::postaviPrag(600000);
    QElapsedTimer sat;
    qint64 esc = -1, escProcesor = 0;
    int naredbi = 0;
    std::atomic<int> uRadu{0};
    // Esc once the fill has run a hundred statements.
    QTimer pazi;
    pazi.setInterval(10);
    QObject::connect(&pazi, &QTimer::timeout, [&] {
        if (uRadu.load() < 100) return;
        pazi.stop();
        naredbi = uRadu.load();
        esc = sat.elapsed();
        escProcesor = procesorMs();
        QKeyEvent pritisak(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&prozor, &pritisak);
    });
    pazi.start();
    sat.start();
    Procedura p(QStringLiteral("test"), QStringLiteral("kratke"));
    const bool uspeh = p.izvestaj([&] {
        QElapsedTimer rok;
        rok.start();
        for (int i = 0; rok.elapsed() < 60000; ++i) {
            Sql::izvrsi(QStringLiteral("INSERT INTO temp.kratke VALUES (?)"), {i});
            uRadu.store(i + 1);
        }
    });
    const qint64 kraj = sat.elapsed();
    const qint64 krajProcesor = procesorMs();
    PrekidIzvestaja::postaviPrag(prag);
    ASSERT_GE(esc, 0);
    // The key came while the short statements were running.
    EXPECT_GE(naredbi, 100);
    EXPECT_FALSE(uspeh);
    EXPECT_LE(krajProcesor - escProcesor, 500) << "the time that passed: " << kraj - esc << " ms";
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(redovi(QStringLiteral("kratke")), QStringList{QStringLiteral("1|-1")});
}

// A short report runs in place for a bounded time first; a fill that ran to its end there is
// kept even when that time ran out just after its last statement. It is not made again in
// the worker from an input it has already rewritten (a fill that hands back its rows' query
// in place of the one it was given), so it runs once and its table holds one fill's rows.
TEST_F(PrekidIzvestajaTest, AFillThatRanToItsEndInPlaceIsNotMadeAgain) {
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE jednom (a)"));
    const int prag = PrekidIzvestaja::prag();
    PrekidIzvestaja::postaviPrag(200);  // 50 ms in place
    int puta = 0;
    QString upit = QStringLiteral("polazni");
    Procedura p(QStringLiteral("test"), QStringLiteral("jednom"));
    const bool uspeh = p.izvestaj([&] {
        ++puta;
        Sql::izvrsi(QStringLiteral("INSERT INTO temp.jednom VALUES (?)"), {upit});
        // The work after its last statement outlasts the time in place.
        QElapsedTimer sat;
        sat.start();
        while (sat.elapsed() < 200) QThread::msleep(10);
        upit = QStringLiteral("SELECT * FROM temp.jednom");
    });
    PrekidIzvestaja::postaviPrag(prag);
    EXPECT_TRUE(uspeh);
    EXPECT_EQ(puta, 1);
    EXPECT_EQ(upit, QStringLiteral("SELECT * FROM temp.jednom"));
    EXPECT_EQ(redovi(QStringLiteral("jednom")), QStringList{QStringLiteral("1|polazni")});
}
