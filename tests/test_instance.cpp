// Two running instances of the program on one database: each its own process row and
// tables; SIGTERM runs one's shut-down and leaves the other's tables alone.
#include "Okruzenje.h"

#include "app/Pakovanje.h"
#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

class Instance : public RavoTest {
protected:
    std::unique_ptr<QProcess> pokreni() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RAVO_HOME"), folder->path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(RAVO_PROGRAM), {});
        return p;
    }

    // The ids of the processes whose working tables exist now.
    QList<qint64> saTabelama() {
        Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
        QList<qint64> ids;
        for (const QString& t : Baza::tabele())
            if (t.startsWith(QLatin1String("tmpui"))) ids << *Procesi::vlasnik(t);
        Baza::zatvori();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    bool sacekaj(const std::function<bool()>& uslov) {
        QDeadlineTimer rok(20000);
        while (!rok.hasExpired()) {
            if (uslov()) return true;
            QThread::msleep(50);
        }
        return false;
    }
};

}  // namespace

TEST_F(Instance, SigtermShutsDownOneInstanceOnly) {
    // Not a first run, so no instance opens the help page in a browser.
    pripremi();
    Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_date) VALUES ('2024-01-01')"));
    Baza::zatvori();
    auto prva = pokreni();
    ASSERT_TRUE(sacekaj([&] { return saTabelama().size() == 1; }));
    auto druga = pokreni();
    ASSERT_TRUE(sacekaj([&] { return saTabelama().size() == 2; }));
    const QList<qint64> ids = saTabelama();
    EXPECT_NE(ids[0], ids[1]);

    QFile::remove(putanja(QStringLiteral("ravo.ini")));
    ::kill(pid_t(prva->processId()), SIGTERM);
    ASSERT_TRUE(prva->waitForFinished(20000));
    EXPECT_EQ(prva->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(prva->exitCode(), 0);
    EXPECT_EQ(saTabelama(), QList<qint64>{ids[1]});
    EXPECT_TRUE(citajFajl(QStringLiteral("ravo.ini")).startsWith("FirmaID=1\r\n"));

    ::kill(pid_t(druga->processId()), SIGINT);
    ASSERT_TRUE(druga->waitForFinished(20000));
    EXPECT_TRUE(saTabelama().isEmpty());
}

namespace {

// This test process as an instance that is about to compact the database.
class InstancaPakovanje : public Instance {
protected:
    void SetUp() override {
        Instance::SetUp();
        pripremi();
        // Not a first run, so no instance opens the help page.
        Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_date) VALUES ('2024-01-01')"));
        Baza::zatvori();
        baza = putanja(QStringLiteral("db/ravo.db"));
        Promenljive::Baza = baza;
    }
    void TearDown() override {
        Pakovanje::postaviProbu({});
        for (auto& p : deca)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        Instance::TearDown();
    }
    // Opens the database as the program's start does: the shared lock first.
    void otvoriKaoInstanca() {
        ASSERT_TRUE(Procesi::zauzmiBazu(baza, 0));
        Baza::otvori(baza);
        Promenljive::ProcesID = Procesi::registruj();
        ASSERT_TRUE(Procesi::zakljucaj(baza, Promenljive::ProcesID));
    }
    int brojProcesa() { return Sql::vrednost(QStringLiteral("SELECT count(*) FROM procesi")).toInt(); }
    void ugasi(QProcess& p) {
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    QString baza;
    std::vector<std::unique_ptr<QProcess>> deca;
};

}  // namespace

// Another instance is writing: compaction is refused, the other's rows and tables stay.
TEST_F(InstancaPakovanje, RefusedWhileAnotherInstanceRuns) {
    deca.push_back(pokreni());
    ASSERT_TRUE(sacekaj([&] { return saTabelama().size() == 1; }));
    const qint64 drugi = saTabelama()[0];
    otvoriKaoInstanca();
    const int procesa = brojProcesa();

    EXPECT_FALSE(Pakovanje::izvrsi(QDateTime(QDate(2024, 2, 14), QTime(9, 5, 3))));
    ASSERT_EQ(dijalozi.tekstovi().size(), 1);
    EXPECT_TRUE(dijalozi.tekstovi()[0].startsWith(QStringLiteral("Pakovanje baze nije moguće")));
    EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("db/backup_20240214090503_ravo.db"))));
    // The other instance goes on: its row is there and its tables are usable.
    EXPECT_EQ(brojProcesa(), procesa);
    Sql::izvrsi(QStringLiteral("INSERT INTO tmpkar%1 (t_opis) VALUES ('posle')").arg(drugi));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM tmpkar%1").arg(drugi)).toInt(), 1);
    Baza::zatvori();
    ugasi(*deca[0]);
}

// An instance started while the compaction works waits for it, then runs on the new file
// and keeps all it writes.
TEST_F(InstancaPakovanje, StartDuringCompactionWaitsAndLosesNothing) {
    otvoriKaoInstanca();
    const int procesa = brojProcesa();
    int procesaDokPakuje = -1;
    bool cekao = false;
    Pakovanje::postaviProbu([&](const QString&) {
        deca.push_back(pokreni());
        ASSERT_TRUE(deca.back()->waitForStarted(10000));
        QThread::msleep(1500);
        // Still waiting for the lock: it has written nothing.
        cekao = deca.back()->state() == QProcess::Running;
        procesaDokPakuje = brojProcesa();
    });
    EXPECT_TRUE(Pakovanje::izvrsi(QDateTime(QDate(2024, 2, 14), QTime(9, 5, 3))));
    EXPECT_TRUE(dijalozi.tekstovi().contains(QStringLiteral("Pakovanje baze je završeno. Morate ponovo pokrenuti RAVO.")))
        << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_TRUE(cekao);
    EXPECT_EQ(procesaDokPakuje, procesa);
    ASSERT_EQ(deca.size(), 1u);
    // This instance ends, as the program does after a compaction.
    Baza::zatvori();
    Procesi::otkljucaj();
    Procesi::oslobodiBazu();

    ASSERT_TRUE(sacekaj([&] { return saTabelama().size() == 1; }));
    ugasi(*deca[0]);
    Baza::otvori(baza);
    EXPECT_EQ(brojProcesa(), procesa + 1);  // the waiting instance's row is in the compacted file
    EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    Baza::zatvori();
}

// A signal while a box of the start-up is open ends the box and runs the usual shut-down.
TEST_F(Instance, SignalWhileAStartUpBoxIsOpen) {
    pripremi();
    Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_date) VALUES ('2024-01-01')"));
    Sql::izvrsi(QStringLiteral("CREATE TABLE nt (a INTEGER)"));
    Baza::zatvori();
    // A pending upgrade block: the start asks whether to apply it.
    pisiFajl(QStringLiteral("ravoupgrade.ini"),
             "[upgrade:0001]\r\n[desc]\r\nproba\r\n[begin]\r\nINSERT INTO nt VALUES (1)\r\n[end]\r\n");
    QFile::remove(putanja(QStringLiteral("ravo.ini")));
    struct Slucaj {
        const char* naziv;
        int signal;
    };
    for (const Slucaj& s : {Slucaj{"SIGTERM", SIGTERM}, Slucaj{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(s.naziv);
        auto p = pokreni();
        ASSERT_TRUE(sacekaj([&] { return saTabelama().size() == 1; }));
        QThread::msleep(700);  // the question is up by now
        ASSERT_TRUE(p->waitForStarted(10000));
        ASSERT_FALSE(p->waitForFinished(0));  // still at its question
        ::kill(pid_t(p->processId()), s.signal);
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_TRUE(saTabelama().isEmpty());
        EXPECT_TRUE(citajFajl(QStringLiteral("ravo.ini")).startsWith("FirmaID=1\r\n"));
        QFile::remove(putanja(QStringLiteral("ravo.ini")));
        // The question was not answered with Yes: nothing was applied.
        Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM nt")).toInt(), 0);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM procesi WHERE p_upgrade IS NOT NULL")).toInt(), 0);
        Baza::zatvori();
    }
}
