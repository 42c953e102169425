// The cards the program keeps for its saves: after any change another instance makes (or a
// tool writing to the file), a save's cards, brought up to date from the log of changed
// lines before its write or inside it, are exactly what reading them whole gives.
#include "CitanjeKartica.h"
#include "PlanUpita.h"
#include "ZaliheOkruzenje.h"

#include "app/Pokretanje.h"
#include "common/Promenljive.h"
#include "Cekanje.h"
#include "data/Baza.h"
#include "data/OdrzavanjeBaze.h"
#include "data/Sema.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Zalihe::Kartica::Red;
using Zalihe::Kartica::Unapred;

// Every value a card row holds, in the order of its line.
QList<QVariantList> vrednosti(QList<Red> redovi) {
    std::sort(redovi.begin(), redovi.end(),
              [](const Red& a, const Red& b) { return std::pair(a.izUlaza, a.linija) < std::pair(b.izUlaza, b.linija); });
    QList<QVariantList> r;
    for (const Red& x : redovi)
        r << QVariantList{x.izUlaza, x.linija, x.datum, x.vre, x.ulaz, x.izlaz, x.nc, x.pc, x.nv, x.pv, x.stanje,
                          x.izvorna, x.izvornaNull, x.dok, x.mag, x.reg, x.prenos};
    return r;
}

class PamceneKartice : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        a = artikal();
        b = artikal();
        for (int d = 0; d < 12; ++d) {
            const QString dat = QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate);
            const qint64 u = dokument(rUlaz, QStringLiteral("U%1").arg(d), dat);
            ulaz(u, a, 1, 10, 10 + d, 0, 0, dat);
            ulaz(u, b, 1, 5, 20 + d, 0, 0, dat);
            const qint64 i = dokument(rIzlaz, QStringLiteral("I%1").arg(d), dat, 1, 0, QStringLiteral("11:00:00"));
            izlaz(i, a, 1, 4, 11, 150, dat);
            izlaz(i, b, 1, 2, 21, 160, dat);
        }
        Unapred::zaboravi();
    }
    void TearDown() override {
        Unapred::zaboravi();
        OdrzavanjeBaze::postaviProbuSkracivanja({});
        ZaliheTest::TearDown();
    }

    // What the walk reads: the cards whole, or those the save keeps and the rest.
    QHash<qint64, QList<QVariantList>> procitano(const Unapred* u = nullptr) {
        Transakcija t(Transakcija::Pocetak::RadneTabele);
        Zalihe::Kartica::Citac c;
        const QHash<qint64, Zalihe::Kartica::Redovi> k = c.procitaj({a, b}, u);
        t.potvrdi();
        return {{a, vrednosti(k.value(a).kopija())}, {b, vrednosti(k.value(b).kopija())}};
    }
    // The card of a the walk leaves in the work table (as the stock view shows it), its rows
    // named by their register's prefix and number; the walk rolled back.
    QList<QVariantList> karticaUTabeli(const Unapred* u = nullptr) {
        Transakcija t;
        Zalihe::prosecneCeneSkupa({a}, -1, {}, u);
        const QList<QVariantList> r = redovi(QStringLiteral("SELECT t_datum, t_opis, t_ulaz, t_izlaz, T_nc, t_dok, t_vre FROM ") +
                                             Zalihe::tabelaKartice() + QStringLiteral(" ORDER BY rowid"));
        t.ponisti();
        return r;
    }
    qint64 a = 0, b = 0;
};

// Another instance's connection on the file.
struct Druga {
    Druga() { db = Baza::otvoriDodatnuVezu(QStringLiteral("druga-pamcene")); }
    ~Druga() {
        db = QSqlDatabase();
        Baza::zatvoriDodatnuVezu(QStringLiteral("druga-pamcene"));
    }
    void izvrsi(const QString& sql, const QVariantList& v = {}) { Sql::izvrsi(db, sql, v); }
    QSqlDatabase db;
};

}  // namespace

TEST_F(PamceneKartice, ASavesCardsAreWhatAWholeReadGivesAfterAnyChangeOfAnotherInstance) {
    struct Slucaj {
        const char* opis;
        std::function<void(Druga&, qint64 a, qint64 b)> izmena;
        bool celo = false;  // the log cannot tell it: the cards are read whole again
    };
    const QString prvaA = QStringLiteral("(SELECT min(rowid) FROM %1 WHERE %2 = %3)");
    auto linija = [&](const char* tab, const char* kol, qint64 art) {
        return prvaA.arg(QLatin1String(tab), QLatin1String(kol)).arg(art);
    };
    const Slucaj slucajevi[] = {
        {"a line added", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena) "
                                     "SELECT max(d_id), ?, 1, '2024-01-05', 3, 7, 9 FROM dokumenti"),
                      {a});
         }},
        {"a line removed", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("DELETE FROM ulaz WHERE rowid = ") + linija("ulaz", "u_art", a));
         }},
        {"a quantity changed", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE izlaz SET i_kol = 6 WHERE rowid = ") + linija("izlaz", "i_art", a));
         }},
        {"a purchase price written on its own", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 12.5 WHERE i_art = ?"), {a});
         }},
        {"a receipt line's purchase price written on its own, and to Null", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = u_ncena + 0.1 WHERE u_art = ?"), {a});
             d.izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = NULL WHERE rowid = ") + linija("ulaz", "u_art", a));
         }},
        {"a price written on its own, then the line's quantity", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 3 WHERE rowid = ") + linija("izlaz", "i_art", a));
             d.izvrsi(QStringLiteral("UPDATE izlaz SET i_kol = i_kol + 1 WHERE rowid = ") + linija("izlaz", "i_art", a));
         }},
        {"a price written on its own of a line on no card", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol) VALUES (NULL, ?, 1, '2024-01-04', 1)"),
                      {a});
             d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 8 WHERE i_dok IS NULL"));
         }},
        {"a receipt's price, discount, cost and selling price", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = 3, u_rab = 10, u_tro = 1, u_pcena = 99 WHERE rowid = ") +
                      linija("ulaz", "u_art", a));
         }},
        {"a line's date and warehouse", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE ulaz SET u_dat = '2024-02-01', u_mag = 2 WHERE rowid = ") +
                      linija("ulaz", "u_art", a));
         }},
        {"a line moved to the other article", [&](Druga& d, qint64 a, qint64 b) {
             d.izvrsi(QStringLiteral("UPDATE izlaz SET i_art = ? WHERE rowid = ") + linija("izlaz", "i_art", a), {b});
         }},
        {"a line moved to another document", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE ulaz SET u_dok = (SELECT max(i_dok) FROM izlaz) WHERE rowid = ") +
                      linija("ulaz", "u_art", a));
         }},
        {"a line given another row id", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("UPDATE ulaz SET rowid = (SELECT max(rowid) + 1000 FROM ulaz) WHERE rowid = ") + linija("ulaz", "u_art", a));
         }},
        {"the last line removed and its row id given to the other article's new line", [&](Druga& d, qint64 a, qint64 b) {
             d.izvrsi(QStringLiteral("DELETE FROM izlaz WHERE rowid = (SELECT max(rowid) FROM izlaz)"));
             d.izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol) "
                                     "SELECT max(i_dok), ?, 1, '2024-01-03', 1 FROM izlaz"),
                      {a});
             d.izvrsi(QStringLiteral("UPDATE izlaz SET i_art = ? WHERE rowid = (SELECT max(rowid) FROM izlaz)"), {b});
         }},
        {"a document removed with its lines, as the program removes one", [&](Druga& d, qint64 a, qint64) {
             const QString dok = QStringLiteral("(SELECT u_dok FROM ulaz WHERE rowid = %1)").arg(linija("ulaz", "u_art", a));
             d.izvrsi(QStringLiteral("CREATE TEMP TABLE x AS SELECT ") + dok + QStringLiteral(" AS id"));
             d.izvrsi(QStringLiteral("DELETE FROM ulaz WHERE u_dok = (SELECT id FROM temp.x)"));
             d.izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id = (SELECT id FROM temp.x)"));
             d.izvrsi(QStringLiteral("DROP TABLE temp.x"));
         }},
        {"a document's time", [&](Druga& d, qint64, qint64) {
             d.izvrsi(QStringLiteral("UPDATE dokumenti SET d_vre = CASE d_vre WHEN '23:00:00' THEN '22:00:00' ELSE '23:00:00' END WHERE d_id = (SELECT min(i_dok) FROM izlaz)"));
         }, true},
        {"a register no longer counted", [&](Druga& d, qint64, qint64) {
             d.izvrsi(QStringLiteral("UPDATE registratori SET r_kol = CASE WHEN r_kol <> 0 THEN 0 ELSE 1 END WHERE r_id = (SELECT d_reg FROM dokumenti "
                                     "WHERE d_id = (SELECT min(i_dok) FROM izlaz))"));
         }, true},
        {"a register's prefix", [&](Druga& d, qint64, qint64) {
             d.izvrsi(QStringLiteral("UPDATE registratori SET r_pref = ifnull(r_pref, '') || 'N' WHERE r_id = (SELECT d_reg FROM dokumenti "
                                     "WHERE d_id = (SELECT min(i_dok) FROM izlaz))"));
         }},
        {"the file compacted", [&](Druga& d, qint64, qint64) { d.izvrsi(QStringLiteral("VACUUM")); }, true},
        {"a line added and the log shortened past it", [&](Druga& d, qint64 a, qint64) {
             d.izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena) "
                                     "SELECT max(d_id), ?, 1, '2024-01-02', 2, 5 FROM dokumenti"),
                      {a});
             d.izvrsi(QStringLiteral("DELETE FROM izmene_linija"));
         }, true},
    };
    for (const bool uUpisu : {false, true}) {
        for (const Slucaj& s : slucajevi) {
            SCOPED_TRACE(std::string(s.opis) + (uUpisu ? ", inside the write" : ", before the write"));
            // The cards kept from an earlier save.
            Unapred ranije({a, b});
            {
                Druga d;
                s.izmena(d, a, b);
            }
            if (uUpisu) {
                Transakcija t;
                EXPECT_EQ(ranije.proveri(), !s.celo);
                if (!s.celo) {
                    EXPECT_EQ(ranije.karata(), 2);
                    EXPECT_EQ(procitano(&ranije), procitano());
                    EXPECT_EQ(karticaUTabeli(&ranije), karticaUTabeli());
                }
                t.potvrdi();
            } else {
                const Unapred sada({a, b});
                EXPECT_EQ(sada.karata(), 2);
                EXPECT_EQ(procitano(&sada), procitano());
                EXPECT_EQ(karticaUTabeli(&sada), karticaUTabeli());
            }
            Unapred::zaboravi();
        }
    }
}

// A save's cards checked twice before its walk (a write that checks them again) take the
// changes of both checks, and the cards the program keeps for the next save are left as the
// first read them, to be brought up to date from the log as any other.
TEST_F(PamceneKartice, TwoChecksBeforeOneWalkTakeBothChangesAndLeaveTheKeptCardsAsTheyWere) {
    Unapred u({a, b});
    {
        Druga d;
        // Prices alone, as another workstation's walk writes them.
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = i_ncena + 0.5 WHERE i_art = ?"), {a});
    }
    EXPECT_TRUE(u.proveri());
    {
        Druga d;
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_kol = 7 WHERE rowid = (SELECT min(rowid) FROM izlaz WHERE i_art = ?)"), {a});
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 30 WHERE rowid = (SELECT max(rowid) FROM izlaz WHERE i_art = ?)"), {a});
        d.izvrsi(QStringLiteral("DELETE FROM ulaz WHERE rowid = (SELECT min(rowid) FROM ulaz WHERE u_art = ?)"), {b});
    }
    EXPECT_TRUE(u.proveri());
    const QHash<qint64, QList<QVariantList>> celo = procitano();
    EXPECT_EQ(procitano(&u), celo);
    // The next save's cards, from the kept ones.
    const Unapred sledeci({a, b});
    EXPECT_EQ(procitano(&sledeci), celo);
}

// A long log of changed lines (a walk of a large firm writes a row for every price): the
// opening leaves it whole, never waiting for another instance's write, and once the program's
// events run it is shortened to its last rows in many writes of a bounded number of rows
// each; the numbers go on after the last one. Another connection polls the lock meanwhile
// (its longest stretch held is shown, not bounded: the machine's load would decide it).
TEST_F(PamceneKartice, TheOpeningLeavesALongLogWholeAndItIsShortenedAfterwardsInShortWrites) {
    // A long log, as a walk of a large firm leaves it.
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250000) "
                               "INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena) SELECT 0, i, i % 97, 1 FROM n"));
    const qint64 poslednji = broj(QStringLiteral("SELECT max(il_id) FROM izmene_linija"));
    const qint64 bilo = broj(QStringLiteral("SELECT count(*) FROM izmene_linija"));
    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    QList<qint64> upisi;  // what each write of the shortening removed
    int zauzetih = 0;
    {
        Druga d;
        d.izvrsi(QStringLiteral("BEGIN IMMEDIATE"));
        OdrzavanjeBaze::postaviProbuSkracivanja([&](qint64 n) { zauzetih += n == OdrzavanjeBaze::kZauzeto; });
        Baza::otvori(baza);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izmene_linija")), bilo);
        // Its events run: the shortening finds the lock held and tries later, without waiting.
        EXPECT_TRUE(cekajDok([&] { return zauzetih > 0; }));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izmene_linija")), bilo);
        d.izvrsi(QStringLiteral("ROLLBACK"));
    }
    Baza::zatvori();
    Baza::otvori(baza);
    // The opening removed nothing.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izmene_linija")), bilo);
    OdrzavanjeBaze::postaviProbuSkracivanja([&](qint64 n) {
        if (n > 0) upisi << n;
    });
    // Another connection polls the lock meanwhile, as another instance's save would wait.
    std::atomic<bool> stani{false};
    std::atomic<double> najduze{0};
    std::thread poll([&, put = QFile::encodeName(baza)] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(put.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 0);
        std::chrono::steady_clock::time_point od{};
        while (!stani) {
            const auto sada = std::chrono::steady_clock::now();
            // A stretch held: from the first try refused after one that got the lock.
            if (sqlite3_exec(h, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
                od = {};
            } else {
                if (od == decltype(od){}) od = sada;
                sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                najduze = std::max(najduze.load(), std::chrono::duration<double, std::milli>(sada - od).count());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3_close(h);
    });
    const QString kratak = QStringLiteral("SELECT min(il_id) FROM izmene_linija");
    const bool skracen = cekajDok([&] { return broj(kratak) == poslednji - 199999; });
    stani = true;
    poll.join();
    OdrzavanjeBaze::postaviProbuSkracivanja({});
    ASSERT_TRUE(skracen) << broj(kratak);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izmene_linija")), 200000);
    ASSERT_GT(upisi.size(), 1);
    EXPECT_LE(*std::max_element(upisi.cbegin(), upisi.cend()), 2000) << "longest hold seen " << najduze.load() << " ms";
    // A line added now takes the number after the last one ever written.
    ulaz(dokument(rUlaz, QStringLiteral("N")), a, 1, 1, 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT max(il_id) FROM izmene_linija")), poslednji + 1);
}

namespace {
// Rows added to the log in one statement, as a walk of a large firm adds them.
QString dugLog(int redova) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena) SELECT 0, i, i % 97, i % 2 FROM n")
        .arg(redova);
}
const QString kPrviRed = QStringLiteral("SELECT min(il_id) FROM izmene_linija");
}  // namespace

// A removal from the log finds its rows by their numbers whatever the planner's statistics
// say of the log: those a file's first start leaves (the log counted when it held one row,
// under which SQLite would read the whole log for a range of numbers), none, and those of the
// log counted long.
TEST_F(PamceneKartice, ARemovalFromTheLogFindsItsRowsByTheirNumbersWhateverTheStatistics) {
    Sql::izvrsi(dugLog(201000));
    Sql::izvrsi(QStringLiteral("ANALYZE main.izmene_linija_art_cena"));
    struct Slucaj {
        const char* opis;
        const char* statistika;  // the log's row of sqlite_stat1; none, or as ANALYZE counts it
        bool brojana = false;
    } const slucajevi[] = {
        {"the first start's", "1 1 1 1"},
        {"none", nullptr},
        {"the log counted", nullptr, true},
    };
    static const QRegularExpression citaCeo(QStringLiteral("^SCAN (main\\.)?izmene_linija\\b"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        if (s.brojana) {
            Sql::izvrsi(QStringLiteral("ANALYZE main.izmene_linija_art_cena"));
        } else {
            Sql::izvrsi(QStringLiteral("DELETE FROM sqlite_stat1 WHERE tbl = 'izmene_linija'"));
            if (s.statistika)
                Sql::izvrsi(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) "
                                           "VALUES ('izmene_linija', 'izmene_linija_art_cena', ?)"),
                            {QString::fromLatin1(s.statistika)});
        }
        // The planner reads the statistics again, as a connection opened now does.
        Sql::izvrsi(QStringLiteral("ANALYZE sqlite_schema"));
        const qint64 prvi = broj(kPrviRed);
        Naredbe n(Baza::rucka());
        // A write that the machine's load keeps past its time is given up whole and tried again.
        qint64 obrisano = OdrzavanjeBaze::skratiDeo(Baza::rucka(), 100);
        for (int i = 0; i < 50 && obrisano < 0; ++i) obrisano = OdrzavanjeBaze::skratiDeo(Baza::rucka(), 100);
        EXPECT_EQ(obrisano, 100);
        EXPECT_EQ(broj(kPrviRed), prvi + 100);
        const QStringList naredbe = n.uzmi();
        EXPECT_TRUE(std::any_of(naredbe.cbegin(), naredbe.cend(), [](const QString& sql) {
            return sql.startsWith(QLatin1String("DELETE FROM main.izmene_linija"));
        }));
        for (const QString& sql : naredbe) {
            const std::optional<QList<Cvor>> p = plan(sql);
            if (!p) continue;
            for (const Cvor& c : *p)
                EXPECT_FALSE(citaCeo.match(c.opis).hasMatch())
                    << "in: " << sql.toStdString() << "\n  plan:" << ispis(*p).toStdString();
        }
    }
}

// A file's first start counts the log as one row in its statistics; after the program opened,
// another instance grows the log far past what it keeps (a large firm's first recount). The
// program's events run: its shortening removes rows in short writes, and another connection
// polling the lock meanwhile finds it free most of the time.
TEST_F(PamceneKartice, ALogGrownAfterTheFirstStartIsShortenedWithTheLockFreeMostOfTheTime) {
    // The log as the first start found it, one row, and the statistics that start made of it.
    Sql::izvrsi(QStringLiteral("DELETE FROM izmene_linija WHERE il_id < (SELECT max(il_id) FROM izmene_linija)"));
    Sql::izvrsi(QStringLiteral("ANALYZE main.izmene_linija_art_cena"));
    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    Baza::otvori(baza);
    ASSERT_EQ(Sql::vrednost(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'izmene_linija_art_cena'")).toString(),
              QStringLiteral("1 1 1 1"));
    {
        Druga d;
        d.izvrsi(dugLog(1000000));
    }
    const qint64 prvi = broj(kPrviRed);
    std::atomic<bool> meri{false}, stani{false};
    std::atomic<int> drzano{0}, slobodno{0};
    OdrzavanjeBaze::postaviProbuSkracivanja([&](qint64) { meri = true; });
    // From the shortening's first try on, another connection tries to take the lock every
    // millisecond, as another instance's save would.
    std::thread poll([&, put = QFile::encodeName(baza)] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(put.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 0);
        while (!stani) {
            if (meri) {
                if (sqlite3_exec(h, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
                    ++slobodno;
                } else {
                    ++drzano;
                    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3_close(h);
    });
    const bool skracuje = cekajDok([&] { return broj(kPrviRed) >= prvi + 20000; }, 30000);
    stani = true;
    poll.join();
    OdrzavanjeBaze::postaviProbuSkracivanja({});
    EXPECT_TRUE(skracuje) << broj(kPrviRed) - prvi << " rows removed";
    EXPECT_LT(2 * drzano.load(), drzano.load() + slobodno.load()) << drzano.load() << " polls found the lock held, "
                                                                   << slobodno.load() << " free";
}

// A removal that keeps being given up (each write held past its time: here a trigger of the
// program's connection makes every row's removal slow) is tried ever further apart rather
// than every few tens of milliseconds; once the writes can end, the log is shortened again.
TEST_F(PamceneKartice, AShorteningThatKeepsBeingGivenUpIsTriedEverFurtherApart) {
    Sql::izvrsi(dugLog(250000));
    Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER spora_izmena AFTER DELETE ON main.izmene_linija BEGIN "
                               "SELECT count(*) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                               "SELECT i FROM n); END"));
    const qint64 prvi = broj(kPrviRed);
    QList<qint64> ishodi;
    QElapsedTimer sat;
    qint64 petaProba = 0;  // ms after the first
    OdrzavanjeBaze::postaviProbuSkracivanja([&](qint64 n) {
        ishodi << n;
        if (ishodi.size() == 1) sat.start();
        if (ishodi.size() == 5) petaProba = sat.elapsed();
    });
    ASSERT_TRUE(cekajDok([&] { return ishodi.size() >= 5; }));
    EXPECT_EQ(ishodi, QList<qint64>(5, OdrzavanjeBaze::kPredugo));
    EXPECT_EQ(broj(kPrviRed), prvi);
    // Tried again 50 ms after each give-up, the five tries would take about a third of a
    // second; paced ever further apart (0.1, 0.2, 0.4, 0.8 s), a second and a half.
    EXPECT_GE(petaProba, 1200);
    Sql::izvrsi(QStringLiteral("DROP TRIGGER temp.spora_izmena"));
    EXPECT_TRUE(cekajDok([&] { return broj(kPrviRed) > prvi; }));
    OdrzavanjeBaze::postaviProbuSkracivanja({});
}

// The log shortened while the program runs: no article's version moves by it (the walks
// would take every article without a row left for changed), a change whose rows it removed
// still reads as one, and cards kept from before the rows it removed are read whole.
TEST_F(PamceneKartice, ShorteningTheLogMovesNoVersionAndCardsKeptFromBeforeItAreReadWhole) {
    const qint64 c = artikal();  // no line ever
    Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
    auto verzije = [&] { return Zalihe::Kartica::verzijeArtikala({a, b, c}); };
    const QHash<qint64, qint64> pre = verzije();
    const Unapred u({a, b});
    {
        Druga d;
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_kol = i_kol + 1 WHERE i_art = ?"), {b});
        // Another instance's walk of other articles since.
        d.izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250000) "
                                "INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena) SELECT 0, i, -i, 1 FROM n"));
    }
    const QHash<qint64, qint64> posle = verzije();
    EXPECT_EQ(posle.value(a), pre.value(a));
    EXPECT_EQ(posle.value(c), pre.value(c));
    EXPECT_EQ(posle.value(-1), pre.value(-1));
    EXPECT_NE(posle.value(b), pre.value(b));
    const qint64 poslednji = broj(QStringLiteral("SELECT max(il_id) FROM izmene_linija"));
    // The program's events run: its shortening removes every row of a and b.
    ASSERT_TRUE(cekajDok([&] { return broj(QStringLiteral("SELECT min(il_id) FROM izmene_linija")) == poslednji - 199999; }));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izmene_linija WHERE il_art IN (?, ?)"), {a, b}), 0);
    EXPECT_EQ(verzije(), posle);
    // The kept cards missed b's change, whose rows are gone: read whole.
    Unapred v = u;
    EXPECT_FALSE(v.proveri());
    EXPECT_EQ(procitano(&v), procitano());
    // A change now moves the version on as before.
    uDrugojInstanci(QStringLiteral("DELETE FROM ulaz WHERE rowid = (SELECT min(rowid) FROM ulaz WHERE u_art = ?)"), {a});
    EXPECT_NE(verzije().value(a), posle.value(a));
}

// Many lines changed since the cards were read (another workstation's walk from a date long
// past): a write that may give up does, its cards kept to be brought up to date outside it;
// one that may not reads those lines itself.
TEST_F(PamceneKartice, AWriteThatMayGiveUpLeavesManyChangedLinesToBeReadOutsideIt) {
    for (const bool odustaje : {true, false}) {
        SCOPED_TRACE(odustaje);
        Unapred u({a, b});
        {
            Druga d;
            for (int i = 0; i < 50; ++i)
                d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = i_ncena + 1 WHERE i_art = ?"), {a});
        }
        Transakcija t;
        EXPECT_EQ(u.proveri(odustaje), !odustaje);
        EXPECT_EQ(u.karata(), 2);
        t.potvrdi();
        if (odustaje) u.dopuni({a, b});
        EXPECT_EQ(procitano(&u), procitano());
    }
}

// A save brings up to date only the cards of its own articles: another article's lines changed
// meanwhile are read by the save that asks for that article, and only they.
TEST_F(PamceneKartice, ASaveReadsOnlyTheChangedLinesOfItsOwnArticles) {
    const Unapred sve({a, b});
    {
        Druga d;
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_kol = i_kol + 1 WHERE i_art = ?"), {b});
    }
    struct Slucaj {
        QList<qint64> artikli;
        int procitano;  // card rows read
    } const slucajevi[] = {{{a}, 0}, {{a, b}, 12}, {{a, b}, 0}};
    for (const Slucaj& s : slucajevi) {
        CitanjeKartica c;
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &CitanjeKartica::red, &c);
        const Unapred u(s.artikli);
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        EXPECT_EQ(c.van, s.procitano);
        EXPECT_EQ(procitano(&u), procitano());
    }
}

// Prices a walk of another workstation wrote (a receipt back-dated) are taken as stored without
// reading their lines and documents again; the cards stay what a whole read gives.
TEST_F(PamceneKartice, PricesAnotherWalkWroteAreTakenWithoutReadingTheirLinesAgain) {
    const Unapred ranije({a, b});
    {
        Druga d;
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = i_ncena * 1.5 WHERE i_art = ?"), {a});
    }
    CitanjeKartica c;
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &CitanjeKartica::red, &c);
    const Unapred u({a, b});
    sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    EXPECT_EQ(c.van, 0);
    EXPECT_EQ(procitano(&u), procitano());
}

// Cards kept up to different rows of the log, brought up to date in one save: a line that
// left one card for the other, where a walk then wrote its price, is on the other card once.
TEST_F(PamceneKartice, ALineMovedBetweenCardsKeptUpToDifferentChangesIsOnTheNewCardOnce) {
    const qint64 linija = broj(QStringLiteral("SELECT min(rowid) FROM izlaz WHERE i_art = ?"), {a});
    const Unapred obe({a, b});
    {
        Druga d;
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_art = ? WHERE rowid = ?"), {b, linija});
    }
    // A save of the other article alone brings only its card up to date.
    const Unapred druga({b});
    {
        Druga d;
        d.izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 42 WHERE rowid = ?"), {linija});
    }
    const Unapred sada({a, b});
    const QHash<qint64, QList<QVariantList>> celo = procitano(), kartice = procitano(&sada);
    EXPECT_EQ(kartice.value(b).size(), celo.value(b).size());
    EXPECT_EQ(kartice, celo);
}

namespace {

// The objects an earlier version kept beside the log of changed lines, as it made them: each
// article's change count and the triggers that kept it (those of a line a REPLACE removes
// logging it too).
const char* const kBrojeviPromena = R"sql(
CREATE TABLE promene_artikala (
  pa_art   INTEGER PRIMARY KEY,
  pa_broj  INTEGER NOT NULL DEFAULT 0
);

CREATE TRIGGER ulaz_promena_novi AFTER INSERT ON ulaz BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT NEW.u_art, 1 WHERE typeof(NEW.u_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER ulaz_promena_brisanje AFTER DELETE ON ulaz BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT OLD.u_art, 1 WHERE typeof(OLD.u_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER ulaz_promena_izmena AFTER UPDATE OF u_dok, u_art, u_mag, u_dat, u_kol, u_rab, u_tro, u_pcena ON ulaz
WHEN OLD.u_dok IS NOT NEW.u_dok OR OLD.u_art IS NOT NEW.u_art OR OLD.u_mag IS NOT NEW.u_mag OR OLD.u_dat IS NOT NEW.u_dat
  OR OLD.u_kol IS NOT NEW.u_kol OR OLD.u_rab IS NOT NEW.u_rab OR OLD.u_tro IS NOT NEW.u_tro OR OLD.u_pcena IS NOT NEW.u_pcena
BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj)
    SELECT OLD.u_art, 1 WHERE typeof(OLD.u_art) = 'integer'
    UNION ALL SELECT NEW.u_art, 1 WHERE typeof(NEW.u_art) = 'integer' AND NEW.u_art IS NOT OLD.u_art
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER izlaz_promena_novi AFTER INSERT ON izlaz BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT NEW.i_art, 1 WHERE typeof(NEW.i_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER izlaz_promena_brisanje AFTER DELETE ON izlaz BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT OLD.i_art, 1 WHERE typeof(OLD.i_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER izlaz_promena_izmena AFTER UPDATE OF i_dok, i_art, i_mag, i_dat, i_kol, i_pcena, i_rab ON izlaz
WHEN OLD.i_dok IS NOT NEW.i_dok OR OLD.i_art IS NOT NEW.i_art OR OLD.i_mag IS NOT NEW.i_mag OR OLD.i_dat IS NOT NEW.i_dat
  OR OLD.i_kol IS NOT NEW.i_kol OR OLD.i_pcena IS NOT NEW.i_pcena OR OLD.i_rab IS NOT NEW.i_rab
BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj)
    SELECT OLD.i_art, 1 WHERE typeof(OLD.i_art) = 'integer'
    UNION ALL SELECT NEW.i_art, 1 WHERE typeof(NEW.i_art) = 'integer' AND NEW.i_art IS NOT OLD.i_art
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER ulaz_zamena_novi BEFORE INSERT ON ulaz
WHEN EXISTS (SELECT 1 FROM ulaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 1, rowid, u_art FROM ulaz WHERE rowid = NEW.rowid;
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT u_art, 1 FROM ulaz WHERE rowid = NEW.rowid AND typeof(u_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER ulaz_zamena_izmena BEFORE UPDATE ON ulaz
WHEN NEW.rowid IS NOT OLD.rowid AND EXISTS (SELECT 1 FROM ulaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 1, rowid, u_art FROM ulaz WHERE rowid = NEW.rowid;
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT u_art, 1 FROM ulaz WHERE rowid = NEW.rowid AND typeof(u_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER izlaz_zamena_novi BEFORE INSERT ON izlaz
WHEN EXISTS (SELECT 1 FROM izlaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 0, rowid, i_art FROM izlaz WHERE rowid = NEW.rowid;
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT i_art, 1 FROM izlaz WHERE rowid = NEW.rowid AND typeof(i_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER izlaz_zamena_izmena BEFORE UPDATE ON izlaz
WHEN NEW.rowid IS NOT OLD.rowid AND EXISTS (SELECT 1 FROM izlaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 0, rowid, i_art FROM izlaz WHERE rowid = NEW.rowid;
  INSERT INTO promene_artikala (pa_art, pa_broj) SELECT i_art, 1 FROM izlaz WHERE rowid = NEW.rowid AND typeof(i_art) = 'integer'
    ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER dokumenti_promena_novi AFTER INSERT ON dokumenti
WHEN EXISTS (SELECT 1 FROM ulaz WHERE u_dok = NEW.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = NEW.d_id) BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) VALUES (-1, 1) ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER dokumenti_promena_brisanje AFTER DELETE ON dokumenti
WHEN EXISTS (SELECT 1 FROM ulaz WHERE u_dok = OLD.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = OLD.d_id) BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) VALUES (-1, 1) ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER dokumenti_promena_izmena AFTER UPDATE OF d_id, d_reg, d_vre ON dokumenti
WHEN (OLD.d_id IS NOT NEW.d_id OR OLD.d_reg IS NOT NEW.d_reg OR OLD.d_vre IS NOT NEW.d_vre)
  AND (EXISTS (SELECT 1 FROM ulaz WHERE u_dok = OLD.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = OLD.d_id)
       OR OLD.d_id IS NOT NEW.d_id AND (EXISTS (SELECT 1 FROM ulaz WHERE u_dok = NEW.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = NEW.d_id)))
BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) VALUES (-1, 1) ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER registratori_promena_novi AFTER INSERT ON registratori BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) VALUES (-1, 1) ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER registratori_promena_brisanje AFTER DELETE ON registratori BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) VALUES (-1, 1) ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
CREATE TRIGGER registratori_promena_izmena AFTER UPDATE OF r_id, r_tip, r_kol ON registratori
WHEN OLD.r_id IS NOT NEW.r_id OR OLD.r_tip IS NOT NEW.r_tip OR OLD.r_kol IS NOT NEW.r_kol BEGIN
  INSERT INTO promene_artikala (pa_art, pa_broj) VALUES (-1, 1) ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1;
END;
)sql";

}  // namespace

// A file of an earlier version that counted each article's changes beside the log gets the log
// alone at the start: the counts' table and triggers dropped, the triggers that log a change
// of every article's walk made and those of a replaced line made anew. A card kept after it is
// checked by the log alone as on a file made now: another instance's change of a line, and
// another tool's REPLACE that gives a line's id to the other article, bring it up to date; a
// document's time or a register, which every article's walk reads, has it read whole.
TEST_F(PamceneKartice, AFileThatCountedChangesGetsTheLogAloneAtStartAndItsKeptCardsAreCheckedByIt) {
    // The file as the earlier version left it, its counts kept by its saves.
    static const QRegularExpression okidac(QStringLiteral("CREATE TRIGGER (\\w+)"));
    for (const char* t : {"dokumenti", "registratori"})
        for (const char* v : {"novi", "brisanje", "izmena"})
            Sql::izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS %1_izmena_svih_%2").arg(QLatin1String(t), QLatin1String(v)));
    for (auto it = okidac.globalMatch(QLatin1String(kBrojeviPromena)); it.hasNext();)
        Sql::izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS ") + it.next().captured(1));
    Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS promene_artikala"));
    ASSERT_EQ(sqlite3_exec(Baza::rucka(), kBrojeviPromena, nullptr, nullptr, nullptr), SQLITE_OK);
    ulaz(dokument(rUlaz, QStringLiteral("S")), a, 1, 3, 9);
    ASSERT_GT(broj(QStringLiteral("SELECT count(*) FROM promene_artikala")), 0);

    // The start, as the user runs it.
    Baza::zatvori();
    Promenljive::resetuj();
    Promenljive::ProgramFolder = folder->path();
    Funkcije::Inicijalizacija();
    ASSERT_TRUE(Baza::otvorena());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%promen%' OR sql LIKE '%promene_artikala%'")), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%izmena_svih%'")), 6);
    EXPECT_TRUE(Sema::nedostaje().prazna());

    struct Slucaj {
        const char* opis;
        QString sql;
        bool drugiAlat;  // on a connection without the program's settings (no recursive triggers)
        bool celo;       // read whole
    };
    const QString prvi = QStringLiteral("(SELECT min(rowid) FROM ulaz WHERE u_art = %1)").arg(a);
    const Slucaj slucajevi[] = {
        {"a line's quantity", QStringLiteral("UPDATE izlaz SET i_kol = 5 WHERE rowid = (SELECT min(rowid) FROM izlaz WHERE i_art = %1)").arg(a),
         false, false},
        {"a receipt line's id given by REPLACE to the other article",
         QStringLiteral("INSERT OR REPLACE INTO ulaz (rowid, u_dok, u_art, u_mag, u_dat, u_kol, u_ncena) "
                        "SELECT rowid, u_dok, %1, u_mag, u_dat, 7, 4 FROM ulaz WHERE rowid = %2").arg(b).arg(prvi),
         true, false},
        {"a document's time", QStringLiteral("UPDATE dokumenti SET d_vre = '23:00:00' WHERE d_id = (SELECT min(i_dok) FROM izlaz)"),
         false, true},
        {"a register no longer counted", QStringLiteral("UPDATE registratori SET r_kol = 0 WHERE r_id = %1").arg(rIzlaz), false, true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Unapred ranije({a, b});
        if (s.drugiAlat) {
            const QString ime = QStringLiteral("drugi-alat");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ime);
                db.setDatabaseName(Baza::putanja());
                ASSERT_TRUE(db.open());
                Sql::izvrsi(db, s.sql);
                db.close();
            }
            QSqlDatabase::removeDatabase(ime);
        } else {
            Druga d;
            d.izvrsi(s.sql);
        }
        Transakcija t;
        EXPECT_EQ(ranije.proveri(), !s.celo);
        if (!s.celo) EXPECT_EQ(procitano(&ranije), procitano());
        t.potvrdi();
        Unapred::zaboravi();
    }
}

// A priced save's walk inside its write takes only the card's rows from the first date a
// change reaches (before it, every date of a document it touches), from the running state a
// walk of the card as read left there: after any change another instance made since the cards
// were read, the prices and stock it stores are those of a walk from scratch, and a card
// nobody changed is not walked inside the write at all.
TEST_F(PamceneKartice, AWriteWalkingFromTheFirstChangedDateStoresWhatAWalkFromScratchStores) {
    // A transfer of a to the second warehouse, and an issue of a with lines on two dates.
    const qint64 p = dokument(rPrenos, QStringLiteral("P0"), QStringLiteral("2024-01-06"), 1, 2);
    izlaz(p, a, 1, 3, 0, 0, QStringLiteral("2024-01-06"));
    ulaz(p, a, 2, 3, 0, 0, 0, QStringLiteral("2024-01-06"));
    const qint64 x = dokument(rIzlaz, QStringLiteral("X"), QStringLiteral("2024-01-03"));
    izlaz(x, a, 1, 1, 0, 0, QStringLiteral("2024-01-03"));
    izlaz(x, a, 1, 2, 0, 0, QStringLiteral("2024-01-09"));
    auto sacuvano = [] {
        QList<QVariantList> r = redovi(QStringLiteral("SELECT rowid, i_ncena FROM izlaz ORDER BY rowid"));
        r << redovi(QStringLiteral("SELECT rowid, u_ncena FROM ulaz ORDER BY rowid"));
        r << redovi(QStringLiteral("SELECT * FROM cene ORDER BY c_art"));
        r << redovi(QStringLiteral("SELECT * FROM zalihe ORDER BY z_art"));
        return r;
    };
    auto izPocetka = [&] {
        Transakcija t;
        Zalihe::prosecneCeneSkupa({a, b}, -1, {1, 2});
        t.potvrdi();
    };
    izPocetka();
    struct Slucaj {
        const char* opis;
        QStringList naredbe;  // {A}: the article a, {P}: the transfer, {X}: the issue on two dates
        const char* od;       // the first date the walk inside the write takes; none: it takes no row
    };
    const Slucaj slucajevi[] = {
        {"nothing changed", {}, nullptr},
        {"an issue added back-dated",
         {QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena) SELECT i_dok, {A}, 1, "
                         "'2024-01-05', 3, 7, 9 FROM izlaz WHERE i_art = {A} AND i_dat = '2024-01-05'")},
         "2024-01-03"},  // the issue on two dates has a line after it
        {"a receipt removed", {QStringLiteral("DELETE FROM ulaz WHERE u_art = {A} AND u_dat = '2024-01-08'")}, "2024-01-03"},
        {"an issue's quantity", {QStringLiteral("UPDATE izlaz SET i_kol = 6 WHERE i_art = {A} AND i_dat = '2024-01-10'")},
         "2024-01-10"},
        {"a receipt's price written on its own",
         {QStringLiteral("UPDATE ulaz SET u_ncena = 30 WHERE u_art = {A} AND u_dat = '2024-01-11'")}, "2024-01-11"},
        {"an issue's price written on its own, early", {QStringLiteral("UPDATE izlaz SET i_ncena = 99 WHERE i_art = {A} AND i_dat = '2024-01-02'")},
         "2024-01-02"},
        {"the later line of a document on two dates removed",
         {QStringLiteral("DELETE FROM izlaz WHERE i_dok = {X} AND i_dat = '2024-01-09'")}, "2024-01-03"},
        {"a transfer's receiving quantity", {QStringLiteral("UPDATE ulaz SET u_kol = 2 WHERE u_dok = {P}")}, "2024-01-06"},
        {"a transfer back-dated",
         {QStringLiteral("UPDATE izlaz SET i_dat = '2024-01-02' WHERE i_dok = {P}"),
          QStringLiteral("UPDATE ulaz SET u_dat = '2024-01-02' WHERE u_dok = {P}")},
         "2024-01-02"},
        {"a line moved to the other warehouse", {QStringLiteral("UPDATE izlaz SET i_mag = 2 WHERE i_art = {A} AND i_dat = '2024-01-12'")},
         "2024-01-12"},
        {"a line's date moved before the card's first",
         {QStringLiteral("UPDATE ulaz SET u_dat = '2023-12-20' WHERE u_art = {A} AND u_dat = '2024-01-07'")}, "2023-12-20"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Unapred::zaboravi();
        Unapred u({a, b});
        {
            Druga d;
            for (QString n : s.naredbe)
                d.izvrsi(n.replace(QStringLiteral("{A}"), QString::number(a))
                             .replace(QStringLiteral("{P}"), QString::number(p))
                             .replace(QStringLiteral("{X}"), QString::number(x)));
        }
        QList<QVariantList> posle;
        {
            Transakcija t;
            ASSERT_TRUE(u.proveri());
            Zalihe::Kartica::koraciSetnje().isprazni();
            Zalihe::prosecneCeneSkupa({a, b}, -1, {1, 2}, &u, false);
            const qint64 koraka = Zalihe::Kartica::koraciSetnje().uUpisu.load();
            const qint64 odDatuma =
                s.od ? broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat >= ?) + "
                                           "(SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat >= ?)"),
                            {a, QString::fromLatin1(s.od), a, QString::fromLatin1(s.od)})
                     : 0;
            EXPECT_LE(koraka, odDatuma);
            posle = sacuvano();
            t.ponisti();
        }
        // The walk from scratch, kept: the next case starts from what it stores.
        izPocetka();
        EXPECT_EQ(posle, sacuvano());
    }
}

// A save's check of its kept cards inside its write looks up the log of changed lines through
// its articles' rows: what it steps through stays the same however many rows other articles
// have in the log after them (a walk of every article writes one for each line it prices).
// Left to itself, SQLite went back through the whole log from its last row.
TEST_F(PamceneKartice, ASavesCheckInsideItsWriteStepsThroughItsOwnArticlesRowsOfTheLogOnly) {
    struct Koraci {
        qint64 koraka = 0;
        static int profil(unsigned, void* ja, void* st, void*) {
            auto* k = static_cast<Koraci*>(ja);
            auto* s = static_cast<sqlite3_stmt*>(st);
            if (QByteArray(sqlite3_sql(s)).contains("izmene_linija"))
                k->koraka += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0);
            return 0;
        }
    };
    QList<qint64> koraka;
    for (const int cena : {2000, 20000}) {
        SCOPED_TRACE(cena);
        const Unapred u({a});
        // Another article's prices written since, each line's row in the log.
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena) SELECT 0, i, ?, 1 FROM n"),
                    {cena, b});
        Koraci k;
        Transakcija t;
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &Koraci::profil, &k);
        Unapred v = u;
        const bool vazi = v.proveri();
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        t.ponisti();
        EXPECT_TRUE(vazi);
        koraka << k.koraka;
    }
    EXPECT_LT(koraka.value(1), koraka.value(0) + 1000) << koraka.value(0) << " / " << koraka.value(1);
}

// Another tool's statement over every issue line of many articles, beside a log as a walk of
// a large firm leaves it, against the same statement without the log's triggers: the pages the
// log makes it miss in the cache (each one read, most written back: what makes such a
// statement slow) stay about two a line, the log's one index entry a row with the lines' own
// index it crowds out of the cache. A second index of the log by article made them over three.
TEST_F(PamceneKartice, AMassChangeOfEveryLineMissesAboutTwoPagesALineForTheLog) {
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                               "INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena) SELECT 0, i, (i * 7919) % 5000, i % 5 > 0 FROM n"));
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                               "INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_rab) "
                               "SELECT NULL, (i * 104729) % 5000, 1, '2024-01-05', 1, 0 FROM n"));
    const QByteArray baza = QFile::encodeName(putanja(QStringLiteral("db/ravo.db")));
    // The statement on a fresh connection of another tool, in a write rolled back; bez: the
    // log's triggers of a changed issue line dropped inside that write first.
    auto promasaja = [&](bool bez) {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open_v2(baza.constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(h, 10000);
        EXPECT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        if (bez)
            EXPECT_EQ(sqlite3_exec(h, "DROP TRIGGER izlaz_izmena_linije_izmena; DROP TRIGGER izlaz_zamena_izmena", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK);
        int tekuce = 0, n = 0;
        sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_MISS, &tekuce, &n, 1);
        EXPECT_EQ(sqlite3_exec(h, "UPDATE izlaz SET i_rab = i_rab + 1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_MISS, &n, &tekuce, 0);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return n;
    };
    const qint64 linija = broj(QStringLiteral("SELECT count(*) FROM izlaz"));
    const int golo = promasaja(true);
    const int saLogom = promasaja(false);
    EXPECT_LE(double(saLogom - golo) / double(linija), 2.5)
        << saLogom << " pages missed with the log, " << golo << " without, " << linija << " lines";
}
