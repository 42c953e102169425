// Two running instances of the program on one database: each its own process row and
// tables; SIGTERM runs one's shut-down and leaves the other's tables alone.
#include "Okruzenje.h"
#include "Cekanje.h"

#include "app/Pakovanje.h"
#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <iostream>
#include <sqlite3.h>

namespace {

// The running instances of a database: the process rows, read through a connection of its
// own that only reads (the file may still be in its first open by the instances), whose
// process lock is held.
QList<qint64> ziveNa(const QString& baza) {
    QList<qint64> ids;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(baza).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT p_id FROM procesi", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) ids << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    QList<qint64> zive;
    for (qint64 id : ids)
        if (Procesi::jeZiv(baza, id)) zive << id;
    return zive;
}

class Instance : public RavoTest {
protected:
    // The program started on the test's folder, or on another program folder.
    std::unique_ptr<QProcess> pokreni(const QString& programFolder = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RAVO_HOME"), programFolder.isEmpty() ? folder->path() : programFolder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(RAVO_PROGRAM), {});
        return p;
    }

    // The ids of the instances that run now (their working tables are their connections'
    // own, so another process sees an instance by the lock it holds).
    QList<qint64> zive() { return ziveNa(putanja(QStringLiteral("db/ravo.db"))); }

    bool sacekaj(const std::function<bool()>& uslov) {
        QDeadlineTimer rok(kRokZastoja);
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
    ASSERT_TRUE(sacekaj([&] { return zive().size() == 1; }));
    auto druga = pokreni();
    ASSERT_TRUE(sacekaj([&] { return zive().size() == 2; }));
    const QList<qint64> ids = zive();
    EXPECT_NE(ids[0], ids[1]);

    QFile::remove(putanja(QStringLiteral("ravo.ini")));
    ::kill(pid_t(prva->processId()), SIGTERM);
    ASSERT_TRUE(prva->waitForFinished(20000));
    EXPECT_EQ(prva->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(prva->exitCode(), 0);
    EXPECT_EQ(zive(), QList<qint64>{ids[1]});
    EXPECT_TRUE(citajFajl(QStringLiteral("ravo.ini")).startsWith("FirmaID=1\r\n"));

    ::kill(pid_t(druga->processId()), SIGINT);
    ASSERT_TRUE(druga->waitForFinished(20000));
    EXPECT_TRUE(zive().isEmpty());
}

// Two firms, each with its program folder, keep their databases in one folder: instances
// that each database counts alike hold locks of their own, and both start with their
// working tables.
TEST_F(Instance, TwoDatabasesInOneFolderStartInstancesOfTheSameIdEachWithItsTables) {
    pripremi();
    Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_date) VALUES ('2024-01-01')"));  // not a first run
    Baza::zatvori();
    const QString prva = putanja(QStringLiteral("db/ravo.db"));
    const QString druga = putanja(QStringLiteral("db/druga.db"));
    ASSERT_TRUE(QFile::copy(prva, druga));
    QTemporaryDir drugiProgram;
    ASSERT_TRUE(drugiProgram.isValid());
    {
        QFile ini(QDir(drugiProgram.path()).filePath(QStringLiteral("ravo.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("baza=" + druga.toUtf8() + "\r\nConnString=Driver={SQLite};Dbq=" + druga.toUtf8() + ";\r\n");
    }
    // The other firm's instance runs as number 3 of its database.
    auto drugi = pokreni(drugiProgram.path());
    ASSERT_TRUE(sacekaj([&] { return ziveNa(druga) == QList<qint64>{3}; }));
    // This one is number 3 of its own.
    EXPECT_TRUE(Funkcije::Inicijalizacija());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    ASSERT_EQ(Promenljive::ProcesID, 3);
    const QStringList tabele = Baza::tabele();
    for (const QString& osnova : Procesi::osnovniNazivi())
        EXPECT_TRUE(tabele.contains(osnova + QStringLiteral("3"))) << osnova.toStdString();
    EXPECT_NE(Procesi::putanjaBrave(prva, 3), Procesi::putanjaBrave(druga, 3));
    EXPECT_EQ(ziveNa(prva), QList<qint64>{3});
    EXPECT_EQ(ziveNa(druga), QList<qint64>{3});
    // Each ends as it started, the other's lock untouched.
    ::kill(pid_t(drugi->processId()), SIGTERM);
    ASSERT_TRUE(drugi->waitForFinished(20000));
    EXPECT_EQ(drugi->exitCode(), 0);
    EXPECT_TRUE(ziveNa(druga).isEmpty());
    EXPECT_EQ(ziveNa(prva), QList<qint64>{3});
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

// Another instance is writing: compaction is refused, the other's rows stay and it runs on.
TEST_F(InstancaPakovanje, RefusedWhileAnotherInstanceRuns) {
    deca.push_back(pokreni());
    ASSERT_TRUE(sacekaj([&] { return zive().size() == 1; }));
    const qint64 drugi = zive()[0];
    otvoriKaoInstanca();
    const int procesa = brojProcesa();

    EXPECT_FALSE(Pakovanje::izvrsi(QDateTime(QDate(2024, 2, 14), QTime(9, 5, 3))));
    ASSERT_EQ(dijalozi.tekstovi().size(), 1);
    EXPECT_TRUE(dijalozi.tekstovi()[0].startsWith(QStringLiteral("Pakovanje baze nije moguće")));
    EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("db/backup_20240214090503_ravo.db"))));
    // The other instance goes on: its row is there and it still runs.
    EXPECT_EQ(brojProcesa(), procesa);
    EXPECT_TRUE(Procesi::jeZiv(baza, drugi));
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

    ASSERT_TRUE(sacekaj([&] { return zive().size() == 1; }));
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
        ASSERT_TRUE(sacekaj([&] { return zive().size() == 1; }));
        QThread::msleep(700);  // the question is up by now
        ASSERT_TRUE(p->waitForStarted(10000));
        ASSERT_FALSE(p->waitForFinished(0));  // still at its question
        ::kill(pid_t(p->processId()), s.signal);
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_TRUE(zive().isEmpty());
        EXPECT_TRUE(citajFajl(QStringLiteral("ravo.ini")).startsWith("FirmaID=1\r\n"));
        QFile::remove(putanja(QStringLiteral("ravo.ini")));
        // The question was not answered with Yes: nothing was applied.
        Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM nt")).toInt(), 0);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM procesi WHERE p_upgrade IS NOT NULL")).toInt(), 0);
        Baza::zatvori();
    }
}

namespace {

// The plain sqlite3 tool's check of a file (SQLite's own collations, none of the program's).
QString proveraAlatom(const QString& baza) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {baza, QStringLiteral("PRAGMA integrity_check")});
    if (!p.waitForFinished(30000)) return QStringLiteral("sqlite3 se nije završio");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

}  // namespace

// Two instances started at the same moment, on a program folder never used (both install the
// delivered database) and on a firm's file never opened before (both switch it to its log mode
// and add what the schema lacks): both come up with their own tables, every time, and the
// file checks clean. RAVO_PAROVA sets the number of pairs of each kind.
TEST_F(Instance, TwoInstancesStartedAtOnceBothComeUp) {
    const int parova = qEnvironmentVariableIsSet("RAVO_PAROVA") ? qEnvironmentVariableIntValue("RAVO_PAROVA") : 3;
    // A firm's file as another program version left it: the old journal mode, a view missing.
    const QString uzor = putanja(QStringLiteral("uzor.db"));
    Baza::napravi(uzor);
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(uzor).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'view' LIMIT 1", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        char* ime = sqlite3_mprintf("DROP VIEW \"%w\"; INSERT INTO procesi (p_date) VALUES ('2024-01-01');",
                                    reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_exec(h, ime, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_free(ime);
        sqlite3_close(h);
    }
    struct Vrsta {
        const char* naziv;
        bool firma;
    };
    for (const Vrsta& v : {Vrsta{"nov folder", false}, Vrsta{"fajl firme", true}}) {
        int neuspeha = 0;
        for (int par = 0; par < parova; ++par) {
            SCOPED_TRACE(std::string(v.naziv) + " " + std::to_string(par));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            QString baza = QDir(dir.path()).filePath(QStringLiteral("db/ravo.db"));
            if (v.firma) {
                baza = QDir(dir.path()).filePath(QStringLiteral("firma.db"));
                ASSERT_TRUE(QFile::copy(uzor, baza));
                QFile ini(QDir(dir.path()).filePath(QStringLiteral("ravo.ini")));
                ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
                ini.write("baza=" + baza.toUtf8() + "\r\nConnString=Driver={SQLite};Dbq=" + baza.toUtf8() + ";\r\n");
            }
            std::unique_ptr<QProcess> par2[2];
            for (auto& p : par2) {
                p = std::make_unique<QProcess>();
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("RAVO_HOME"), dir.path());
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                p->setProcessEnvironment(env);
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            }
            for (auto& p : par2) p->start(QStringLiteral(RAVO_PROGRAM), {});
            const bool oba = sacekaj([&] { return QFile::exists(baza) && ziveNa(baza).size() == 2; });
            if (!oba) ++neuspeha;
            for (auto& p : par2) {
                if (p->state() != QProcess::NotRunning) ::kill(pid_t(p->processId()), SIGTERM);
                if (!p->waitForFinished(20000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
            EXPECT_TRUE(oba);
            EXPECT_EQ(proveraAlatom(baza), QStringLiteral("ok"));
            // Only the database and its locks are in db/: nothing half made is left.
            if (!v.firma) {
                const QStringList ostalo = QDir(QDir(dir.path()).filePath(QStringLiteral("db")))
                                               .entryList(QDir::Files | QDir::Hidden, QDir::Name)
                                               .filter(QRegularExpression(QStringLiteral("^\\.ravo\\.db\\.[0-9a-f]{16}")));
                EXPECT_TRUE(ostalo.isEmpty()) << ostalo.join(' ').toStdString();
            }
        }
        std::cout << "[          ] " << v.naziv << ": " << neuspeha << " od " << parova << " parova nije uspelo\n";
    }
}

namespace {

// A working table an earlier version kept in the file for an instance that is gone. The next
// start drops it right after making its own working tables: its going says that start has
// made them.
void ostaviTabeluMrtve(const QString& baza, qint64 id) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(baza).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 20000);
        const QByteArray sql = QStringLiteral("CREATE TABLE tmpui%1 (t_id INTEGER PRIMARY KEY)").arg(id).toUtf8();
        EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    } else {
        ADD_FAILURE() << "no connection to plant the table";
    }
    sqlite3_close(h);
}

bool imaTabelu(const QString& baza, qint64 id) {
    bool ima = false;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(baza).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 2000);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tmpui%1'").arg(id).toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK) ima = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return ima;
}

}  // namespace

// The plain sqlite3 tool finds the file sound at any moment: while an instance runs with
// its working tables full of names that the program's collation and SQLite's own order
// differently, after it was killed while another ran, and at the next start. Each check
// follows the starts having made their tables: each start is begun with a dead instance's
// table in the file and is waited for until it has dropped that table.
TEST_F(Instance, TheFileChecksCleanWhileAnInstanceRunsAndAfterOneWasKilled) {
    pripremi();
    Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_date) VALUES ('2024-01-01')"));
    for (const char* naziv : {"ša", "Šb", "šc", "Šd", "Že", "žf"})
        Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES (?, ?)"),
                    {QString::fromUtf8(naziv), QString::fromUtf8(naziv)});
    Baza::zatvori();
    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    qint64 mrtva = 900;
    auto pokreniDoTabela = [&] {
        ostaviTabeluMrtve(baza, ++mrtva);
        auto p = pokreni();
        EXPECT_TRUE(sacekaj([&] { return !imaTabelu(baza, mrtva); })) << "the start made no tables";
        return p;
    };
    auto prva = pokreniDoTabela();
    auto druga = pokreniDoTabela();
    ASSERT_EQ(zive().size(), 2);
    EXPECT_EQ(proveraAlatom(baza), QStringLiteral("ok"));
    const QList<qint64> obe = zive();
    ::kill(pid_t(prva->processId()), SIGKILL);
    ASSERT_TRUE(prva->waitForFinished(20000));
    const QList<qint64> posle = zive();
    ASSERT_EQ(posle.size(), 1);
    const qint64 ubijen = obe[0] == posle[0] ? obe[1] : obe[0];
    EXPECT_EQ(proveraAlatom(baza), QStringLiteral("ok"));

    auto treca = pokreniDoTabela();
    const QList<qint64> ids = zive();
    EXPECT_TRUE(ids.size() == 2 && !ids.contains(ubijen));
    EXPECT_EQ(proveraAlatom(baza), QStringLiteral("ok"));
    for (auto* p : {druga.get(), treca.get()}) {
        ::kill(pid_t(p->processId()), SIGTERM);
        ASSERT_TRUE(p->waitForFinished(20000));
    }
    EXPECT_TRUE(zive().isEmpty());
    EXPECT_EQ(proveraAlatom(baza), QStringLiteral("ok"));
}

// One connection of the program with its working tables made, the file checked by the plain
// tool meanwhile: the tables and their indexes are not in the file.
TEST_F(Instance, TheFileChecksCleanBesideTheProgramsOwnWorkingTables) {
    pripremi();
    for (const char* naziv : {"ša", "Šb", "šc", "Šd", "Že", "žf", "Ab", "ac", "Zz", "čč"})
        Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES (?, ?)"),
                    {QString::fromUtf8(naziv), QString::fromUtf8(naziv)});
    Promenljive::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(Promenljive::ProcesID);
    Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 1").arg(Promenljive::ProcesID));
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_EQ(proveraAlatom(Baza::putanja()), QStringLiteral("ok"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM tmpui%1 WHERE t_kol = 1").arg(Promenljive::ProcesID)).toInt(), 10);
}
