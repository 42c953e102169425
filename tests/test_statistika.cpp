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
#include "data/OdrzavanjeBaze.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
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

// Another instance that writes all the time, on a connection and a thread of its own: each
// write holds the lock drziMs, then pauses pauzaMs; it counts its writes and the longest time
// one of them waited for the lock.
class StalniUpis {
public:
    StalniUpis(const QString& baza, int drziMs, int pauzaMs) {
        nit_ = std::thread([this, put = QFile::encodeName(baza), drziMs, pauzaMs] {
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(put.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                sqlite3_busy_timeout(h, 60000);
                while (!stani_) {
                    const auto pocetak = std::chrono::steady_clock::now();
                    if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) break;
                    najduzeCekanje_ = std::max(najduzeCekanje_.load(), std::chrono::duration<double, std::milli>(
                                                                           std::chrono::steady_clock::now() - pocetak)
                                                                           .count());
                    sqlite3_exec(h, "UPDATE partneri SET p_naziv = p_naziv WHERE p_id = 1", nullptr, nullptr, nullptr);
                    std::this_thread::sleep_for(std::chrono::milliseconds(drziMs));
                    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) break;
                    ++upisa_;
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauzaMs));
                }
            }
            sqlite3_close(h);
            kraj_ = true;
        });
        // It writes before the program opens the file.
        while (upisa_ == 0 && !kraj_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StalniUpis() { stani(); }
    void stani() {
        stani_ = true;
        if (nit_.joinable()) nit_.join();
    }
    int upisa() const { return upisa_; }
    double najduzeCekanjeMs() const { return najduzeCekanje_; }

private:
    std::thread nit_;
    std::atomic<bool> stani_{false}, kraj_{false};
    std::atomic<int> upisa_{0};
    std::atomic<double> najduzeCekanje_{0};
};

// A first start on a file without statistics beside other instances' writes: the opening
// makes what it can, each index in a write that holds the others briefly, waiting for them no
// longer than its bound, and the closing makes what the opening left. The bounds are the
// test's own: a write of statistics stopped past 50 ms, at most 200 ms of waiting in all for
// the held write, and a long wait for the one that always writes, which pauses between writes.
TEST_F(Statistika, AnOpeningBesideOtherInstancesWritesMakesWhatItCanAndTheClosingMakesTheRest) {
    constexpr int kDrzanjeMs = 50;
    constexpr double kNajduzeCekanjeDrugogMs = 2000;  // far above the bound, for a busy machine
    struct Slucaj {
        const char* opis;
        bool drziCeloOtvaranje;  // holds the lock through the opening, let go before the closing
        int cekanjeMs;           // the opening's and the closing's wait in all
    } const slucajevi[] = {
        {"a write held through the opening", true, 200},
        {"writes all the time with short pauses", false, 60000},
    };
    Firma::napravi({30, 300, 3000});
    // Read on a connection of the test's own, so that no opening of the program makes any.
    auto brojStatistika = [&](const char* sta) {
        sqlite3* h = nullptr;
        sqlite3_int64 n = -1;
        if (sqlite3_open_v2(QFile::encodeName(baza).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            const QByteArray sql = QByteArray("SELECT count(*) FROM sqlite_schema i WHERE i.type = 'index' AND "
                                              "i.tbl_name IN ('ulaz', 'izlaz', 'dokumenti')") +
                                   sta;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            else if (sqlite3_table_column_metadata(h, "main", "sqlite_stat1", "idx", nullptr, nullptr, nullptr, nullptr, nullptr) !=
                     SQLITE_OK)
                n = 0;  // no statistics at all
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return n;
    };
    const char* const kSaStatistikom = " AND EXISTS (SELECT 1 FROM sqlite_stat1 s WHERE s.idx = i.name)";
    const sqlite3_int64 ocekivano = brojStatistika("");
    ASSERT_GT(ocekivano, 5);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        bezStatistike();
        OdrzavanjeBaze::postaviGranice({kDrzanjeMs, s.cekanjeMs});
        sqlite3_int64 posleOtvaranja = -1;
        double cekanjeDrugog = 0;
        if (s.drziCeloOtvaranje) {
            auto druga = std::make_unique<UpisDrugeInstance>(baza);
            ASSERT_TRUE(druga->drzi());
            Baza::otvori(baza);
            druga.reset();
            posleOtvaranja = brojStatistika(kSaStatistikom);
            Baza::zatvori();
        } else {
            StalniUpis drugi(baza, 10, 5);
            Baza::otvori(baza);
            posleOtvaranja = brojStatistika(kSaStatistikom);
            Baza::zatvori();
            drugi.stani();
            EXPECT_GT(drugi.upisa(), 1);
            cekanjeDrugog = drugi.najduzeCekanjeMs();
        }
        OdrzavanjeBaze::postaviGranice({});
        if (s.drziCeloOtvaranje) EXPECT_EQ(posleOtvaranja, 0);
        else EXPECT_GT(posleOtvaranja, 0);
        EXPECT_EQ(brojStatistika(kSaStatistikom), ocekivano);
        EXPECT_LT(cekanjeDrugog, kNajduzeCekanjeDrugogMs);
    }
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
