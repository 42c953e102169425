// The planner's statistics kept by the program itself: a file without them gets them when it
// is opened, one index per short write that never waits for another instance and lets its
// writes in between; a table grown much since gets them again; compaction leaves them.
#include "Okruzenje.h"
#include "UpisDrugeInstance.h"

#include "Firma.h"
#include "app/Pakovanje.h"
#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

class Statistika : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        baza = putanja(QStringLiteral("db/ravo.db"));
    }
    void TearDown() override {
        Baza::postaviProbuStatistike({});
        Baza::postaviProbuCekanja({});
        RavoTest::TearDown();
    }

    // The file closed, its statistics dropped on a connection of its own: a file as the
    // program left it before it kept any.
    void bezStatistike() {
        Baza::zatvori();
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(baza).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, "DROP TABLE IF EXISTS sqlite_stat1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }

    // The indexes of a table that have a row of statistics.
    QSet<QString> saStatistikom(const QString& tabela) {
        QSet<QString> s;
        if (!Baza::tabele().contains(QStringLiteral("sqlite_stat1"))) return s;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT idx FROM sqlite_stat1 WHERE tbl = ? AND idx IS NOT NULL"), {tabela});
        while (Sql::sledeci(q)) s.insert(q.value(0).toString());
        return s;
    }
    QSet<QString> indeksi(const QString& tabela) {
        QSet<QString> s;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"), {tabela});
        while (Sql::sledeci(q)) s.insert(q.value(0).toString());
        return s;
    }
    qint64 redovaPoStatistici(const QString& indeks) {
        return Sql::vrednost(QStringLiteral("SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE idx = ?"), {indeks}).toLongLong();
    }

    QString baza;
};

const QStringList kTabeleStavki{QStringLiteral("ulaz"), QStringLiteral("izlaz"), QStringLiteral("dokumenti")};

}  // namespace

TEST_F(Statistika, AFileWithoutStatisticsGetsThemWhenItIsOpened) {
    Firma::napravi({30, 300, 3000});
    bezStatistike();
    Baza::otvori(baza);
    for (const QString& t : kTabeleStavki) {
        EXPECT_FALSE(indeksi(t).isEmpty()) << t.toStdString();
        EXPECT_EQ(saStatistikom(t), indeksi(t)) << t.toStdString();
    }
    // A start and a close later they are still there, and an opening with nothing to make writes nothing.
    Baza::zatvori();
    int koraka = 0;
    Baza::postaviProbuStatistike([&] { ++koraka; });
    Baza::otvori(baza);
    EXPECT_EQ(koraka, 0);
    EXPECT_EQ(saStatistikom(QStringLiteral("ulaz")), indeksi(QStringLiteral("ulaz")));
}

TEST_F(Statistika, AnotherInstanceWritesBetweenTheIndexesTheOpeningAnalyses) {
    Firma::napravi({30, 300, 3000});
    bezStatistike();
    // At each index analysed, another instance begins a write without waiting at all.
    int koraka = 0, upisa = 0;
    Baza::postaviProbuStatistike([&] {
        ++koraka;
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(baza).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(h, 0);
            if (sqlite3_exec(h, "BEGIN IMMEDIATE; UPDATE partneri SET p_naziv = p_naziv WHERE p_id = 1; COMMIT", nullptr, nullptr,
                             nullptr) == SQLITE_OK)
                ++upisa;
        }
        sqlite3_close(h);
    });
    Baza::otvori(baza);
    Baza::postaviProbuStatistike({});
    int ocekivano = 0;
    for (const QString& t : kTabeleStavki) ocekivano += int(indeksi(t).size());
    EXPECT_GE(koraka, ocekivano);
    EXPECT_EQ(upisa, koraka);
    EXPECT_EQ(saStatistikom(QStringLiteral("izlaz")), indeksi(QStringLiteral("izlaz")));
}

TEST_F(Statistika, AnOpeningBesideAnotherInstancesWriteNeitherWaitsNorFailsAndTheNextMakesThem) {
    Firma::napravi({30, 300, 3000});
    bezStatistike();
    int cekanja = 0;
    Baza::postaviProbuCekanja([&] { ++cekanja; });
    {
        UpisDrugeInstance druga(baza);
        ASSERT_TRUE(druga.drzi());
        Baza::otvori(baza);
        EXPECT_EQ(cekanja, 0);
        EXPECT_TRUE(saStatistikom(QStringLiteral("ulaz")).isEmpty());
    }
    Baza::postaviProbuCekanja({});
    Baza::zatvori();
    Baza::otvori(baza);
    EXPECT_EQ(saStatistikom(QStringLiteral("ulaz")), indeksi(QStringLiteral("ulaz")));
}

TEST_F(Statistika, ATableGrownTenfoldSinceItsStatisticsGetsThemAgain) {
    Firma::napravi({30, 100, 1000});
    bezStatistike();
    Baza::otvori(baza);
    const qint64 bilo = redovaPoStatistici(QStringLiteral("izlaz_dok"));
    ASSERT_GT(bilo, 0);
    // The lines grow through inserts only, as saves make them: nothing the closing
    // connection's planner used, so only the opening can see it.
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                               "INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol) "
                               "SELECT i_dok, i_art, i_mag, i_dat, i_kol FROM izlaz, n"));
    const qint64 sada = Sql::vrednost(QStringLiteral("SELECT count(*) FROM izlaz")).toLongLong();
    ASSERT_GT(sada, 10 * bilo);
    Baza::zatvori();
    Baza::otvori(baza);
    EXPECT_EQ(redovaPoStatistici(QStringLiteral("izlaz_dok")), sada);
}

// A small table's statistics made while it held a row or two (the registers at a firm's
// first start) are made again once it has grown: a planner that takes sixteen registers for
// one reads a period's documents or a warehouse's lines again for every register.
TEST_F(Statistika, ASmallTableGrownSinceItsStatisticsGetsThemAgain) {
    Baza::otvori(baza);
    Sql::izvrsi(QStringLiteral("DELETE FROM registratori"));
    Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad) VALUES ('UL', 'Ulaz', 0)"));
    Baza::zatvori();
    bezStatistike();
    Baza::otvori(baza);
    ASSERT_EQ(redovaPoStatistici(QStringLiteral("registratori_nad")), 1);
    const struct {
        int dodato;
        qint64 poStatistici;
    } slucajevi[] = {
        {1, 1},    // twice as many: the statistics stand
        {14, 16},  // sixteen: made again
    };
    for (const auto& s : slucajevi) {
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO registratori (r_pref, r_naziv, r_nad) SELECT 'R' || i, 'Registar ' || i, 1 FROM n"),
                    {s.dodato});
        Baza::zatvori();
        Baza::otvori(baza);
        EXPECT_EQ(redovaPoStatistici(QStringLiteral("registratori_nad")), s.poStatistici) << s.dodato;
    }
}

TEST_F(Statistika, CompactionLeavesTheStatistics) {
    Firma::napravi({30, 300, 3000});
    bezStatistike();
    Baza::otvori(baza);
    Promenljive::Baza = baza;
    Promenljive::ProcesID = 77;
    ASSERT_TRUE(Procesi::zakljucaj(baza, Promenljive::ProcesID));
    ASSERT_TRUE(Pakovanje::izvrsi(QDateTime(QDate(2024, 2, 14), QTime(9, 5, 3))));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Pakovanje baze je završeno. Morate ponovo pokrenuti RAVO.")});
    ASSERT_TRUE(Baza::otvorena());
    for (const QString& t : kTabeleStavki) EXPECT_EQ(saStatistikom(t), indeksi(t)) << t.toStdString();
}
