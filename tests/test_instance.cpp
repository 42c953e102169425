// Two running instances of the program on one database: each its own process row and
// tables; SIGTERM runs one's shut-down and leaves the other's tables alone.
#include "Okruzenje.h"

#include "app/Procesi.h"
#include "data/Baza.h"

#include <QDeadlineTimer>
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
