// Writes and their change-log line, and writes whose transaction SQLite ends by itself:
// a failing log line fails its write, which rolls back before any box is shown (the write
// lock is free while the box waits); after SQLite has rolled a write back on its own, no
// later statement of that write runs outside it and its commit fails.
#include "Okruzenje.h"

#include "app/Nadogradnja.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "masterdata/KoloneZalihaCena.h"
#include "masterdata/frmCene.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>
#include <sqlite3.h>

using O = Dijalozi::Odgovor;
using K = KoloneZalihaCena;

namespace {

// Every row of the tables a write may touch, and the run-time columns, one line each.
std::string snimak() {
    QStringList r;
    for (const char* t : {"magacin", "cenovnici", "zalihe", "cene", "registratori", "izvodi", "kartice", "procesi",
                          "log"}) {
        r << QString::fromLatin1(t) + QLatin1Char(':') + Baza::kolone(QString::fromLatin1(t)).join(QLatin1Char(','));
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
        while (q.next()) {
            QStringList polja;
            for (int i = 0; i < q.record().count(); ++i) polja << q.value(i).toString();
            r << polja.join(QLatin1Char('|'));
        }
    }
    return r.join(QLatin1Char('\n')).toStdString();
}

class Transakcije : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        Promenljive::ProcesID = 1;
        Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv) VALUES (1, '001', 'Brašno')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) VALUES (1)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_1, c_2) VALUES (1, 5, 7)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv, c_txt, c_readonly, c_alias) "
                                   "VALUES (3, 'Akcija', 'Akcija', 0, 'Akcija')"));
        Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD COLUMN c_3 REAL NOT NULL DEFAULT 0"));
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip) VALUES (50, NULL, 'Banka', 'F')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip) VALUES (51, NULL, 'Prazan', 'U')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_id, i_reg, i_broj, i_dat) VALUES (7, 50, 12, '2024-03-01')"));
    }

    // Whether another instance could begin a write now (no waiting for a lock).
    bool drugaMozeDaPise() const {
        sqlite3* h = nullptr;
        const QByteArray p = QFile::encodeName(putanja(QStringLiteral("db/ravo.db")));
        if (sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            return false;
        }
        sqlite3_busy_timeout(h, 0);
        const bool moze = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return moze;
    }
};

}  // namespace

TEST_F(Transakcije, AFailingLogLineFailsItsWriteAndTheBoxWaitsWithoutTheLock) {
    struct Slucaj {
        const char* naziv;
        std::function<void()> upis;  // the write as its window runs it
    };
    const K::Magacin m{QStringLiteral("M2"), QStringLiteral("Drugi"), {}, {}, 1, 1};
    const QList<Slucaj> slucajevi = {
        {"novi magacin", [&] { K::otvoriMagacin(m); }},
        {"izmena magacina", [&] { K::izmeniMagacin(1, m); }},
        {"brisanje magacina", [] { K::obrisiMagacin(1, QStringLiteral("Glavni magacin")); }},
        {"nov cenovnik", [] { K::otvoriCenovnik(QStringLiteral("Novi"), QStringLiteral("Novi")); }},
        {"izmena cenovnika", [] { K::izmeniCenovnik(3, QStringLiteral("Leto"), QStringLiteral("Leto")); }},
        {"brisanje cenovnika", [] { K::obrisiCenovnik(3, QStringLiteral("Akcija")); }},
        {"cena u tabeli cena",
         [] { frmCene::upisiCenu(1, 1, 5.0, 9.5, QStringLiteral("001"), QStringLiteral("Brašno")); }},
        // A register without documents (one that holds some is refused before anything is written).
        {"brisanje registra", [] { Registri::obrisiRegistar(51); }},
        {"brisanje izvoda", [] { Registri::obrisiDokument(QStringLiteral("fin"), 7); }},
    };
    for (const O odgovor : {O::Da, O::Ne}) {
        for (const Slucaj& s : slucajevi) {
            SCOPED_TRACE(std::string(s.naziv) + (odgovor == O::Da ? " / Da" : " / Ne"));
            const std::string pre = snimak();
            Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER kvar BEFORE INSERT ON main.log "
                                       "BEGIN SELECT RAISE(ABORT, 'dnevnik je pun'); END"));
            dijalozi = SkriptovaniDijalozi();
            dijalozi.odgovori = {odgovor};
            bool bezTransakcije = false, slobodno = false;
            dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) {
                bezTransakcije = Transakcija::dubina() == 0;
                slobodno = drugaMozeDaPise();
            };
            Procedura p(QStringLiteral("frmTest"), QStringLiteral("cmdSnimi_Click"));
            EXPECT_FALSE(p.upis(s.upis));
            EXPECT_TRUE(p.zavrsena());
            Sql::izvrsi(QStringLiteral("DROP TRIGGER temp.kvar"));
            ASSERT_EQ(dijalozi.prikazano.size(), 1);
            EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("dnevnik je pun")));
            EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("cmdSnimi_Click")));
            EXPECT_TRUE(bezTransakcije);
            EXPECT_TRUE(slobodno);
            EXPECT_EQ(snimak(), pre);
            EXPECT_EQ(Transakcija::dubina(), 0);
        }
    }
}

TEST_F(Transakcije, AFailingLogLineFailsAnUpgradeBlock) {
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER kvar BEFORE INSERT ON main.log "
                               "BEGIN SELECT RAISE(ABORT, 'dnevnik je pun'); END"));
    const std::string pre = snimak();
    bool slobodno = false;
    dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) { slobodno = drugaMozeDaPise(); };
    Nadogradnja::Blok b{QStringLiteral("0000000001"), {}, {QStringLiteral("UPDATE magacin SET m_naziv = 'Novo'")}};
    Procedura p(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
    EXPECT_EQ(Nadogradnja::primeni({b}, p), 0);
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("dnevnik je pun")));
    EXPECT_TRUE(slobodno);
    EXPECT_EQ(snimak(), pre);
}

TEST_F(Transakcije, ALogLineOutsideAnyWriteKeepsItsOwnBox) {
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER kvar BEFORE INSERT ON main.log "
                               "BEGIN SELECT RAISE(ABORT, 'dnevnik je pun'); END"));
    dijalozi.odgovori = {O::Ne};
    EXPECT_NO_THROW(Funkcije::InLog(QStringLiteral("Pakovanje baze")));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("InLog\r\nu modulu: Funkcije")));
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("dnevnik je pun")));
}

namespace {
// Lets the database grow by no page at all: the next insert that needs one finds the disk full.
void punDisk() {
    Sql::izvrsi(QStringLiteral("CREATE TABLE IF NOT EXISTS punjenje (x BLOB)"));
    const qint64 strane = Sql::vrednost(QStringLiteral("PRAGMA page_count")).toLongLong();
    Sql::izvrsi(QStringLiteral("PRAGMA max_page_count = %1").arg(strane));
    // Fill what room the last pages have left.
    for (int i = 0; i < 200; ++i) {
        try {
            Sql::izvrsi(QStringLiteral("INSERT INTO punjenje VALUES (zeroblob(64))"));
        } catch (const GreskaIzuzetak&) {
            break;
        }
    }
}
void slobodanDisk() { Sql::izvrsi(QStringLiteral("PRAGMA max_page_count = 1073741823")); }
}  // namespace

TEST_F(Transakcije, AfterSQLiteEndsTheWriteNoLaterStatementRunsAndTheCommitFails) {
    // A part that fails on a full disk is caught and the write goes on, as a nested part
    // may: SQLite has already rolled the whole write back.
    struct Slucaj {
        const char* naziv;
        std::function<void()> posle;  // what the write does after the failed part
    };
    const QList<Slucaj> slucajevi = {
        {"upit", [] { Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('posle')")); }},
        {"broj izmena", [] { Sql::promeni(QStringLiteral("UPDATE magacin SET m_naziv = 'posle'")); }},
        {"novi red", [] { Sql::ubaci(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('posle')")); }},
        {"pripremljen", [] { Sql::Pripremljen(QStringLiteral("INSERT INTO vrste (v_txt) VALUES (?)")).izvrsi({1}); }},
        {"serija", [] { Sql::uSerijama(QStringLiteral("INSERT INTO vrste (v_txt) VALUES %1"), 1, {{1}, {2}}); }},
        {"čitanje", [] { Sql::vrednost(QStringLiteral("SELECT count(*) FROM vrste")); }},
        {"ugnežđeni deo", [] {
             Transakcija t;
             Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('posle')"));
             t.potvrdi();
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const std::string pre = snimak();
        const int vrsta = Sql::vrednost(QStringLiteral("SELECT count(*) FROM vrste")).toInt();
        punDisk();
        {
            Transakcija t;
            Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('pre')"));
            try {
                Transakcija deo;
                Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES (zeroblob(100000))"));
                deo.potvrdi();
                ADD_FAILURE() << "the disk was not full";
            } catch (const GreskaIzuzetak&) {
            }
            EXPECT_THROW(s.posle(), GreskaIzuzetak);
            EXPECT_THROW(t.potvrdi(), GreskaIzuzetak);
        }
        EXPECT_EQ(Transakcija::dubina(), 0);
        slobodanDisk();
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM vrste")).toInt(), vrsta);
        EXPECT_EQ(snimak(), pre);
        Sql::izvrsi(QStringLiteral("DROP TABLE punjenje"));
    }
}

TEST_F(Transakcije, ANewWarehouseOnAFullDiskLeavesNothingAndTheNextOneWorks) {
    const K::Magacin m{QStringLiteral("M2"), QStringLiteral("Drugi"), {}, {}, 1, 1};
    const std::string pre = snimak();
    punDisk();
    // After each step in turn, a statement meets the full disk and its failure is passed
    // over, as a step that handles its own error would: SQLite has rolled the write back,
    // so the steps after it must not run on their own.
    for (int korak = 1; korak <= 6; ++korak) {
        SCOPED_TRACE(korak);
        K::postaviProbuKoraka([&](int k) {
            if (k != korak) return;
            try {
                Sql::izvrsi(QStringLiteral("INSERT INTO punjenje VALUES (zeroblob(100000))"));
                ADD_FAILURE() << "the disk was not full";
            } catch (const GreskaIzuzetak&) {
            }
        });
        dijalozi = SkriptovaniDijalozi();
        dijalozi.odgovori = {O::Da};
        Procedura p(QStringLiteral("frmMagacin"), QStringLiteral("cmdSnimi_Click"));
        EXPECT_FALSE(p.upis([&] { K::otvoriMagacin(m); }));
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_EQ(Transakcija::dubina(), 0);
    }
    K::postaviProbuKoraka({});
    slobodanDisk();
    Sql::izvrsi(QStringLiteral("DROP TABLE punjenje"));
    EXPECT_EQ(snimak(), pre);

    Procedura p(QStringLiteral("frmMagacin"), QStringLiteral("cmdSnimi_Click"));
    K::NoviMagacin n;
    ASSERT_TRUE(p.upis([&] { n = K::otvoriMagacin(m); }));
    EXPECT_TRUE(Baza::kolone(QStringLiteral("zalihe")).contains(QStringLiteral("z_%1").arg(n.id)));
    EXPECT_TRUE(Baza::kolone(QStringLiteral("cene")).contains(QStringLiteral("c_%1").arg(n.nabavni)));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {n.id}).toLongLong(), n.nabavni);
}

// Any procedure that fails while someone's write is open shows no box there: its error
// fails that write, which rolls back and then shows it. Outside a write the same step keeps
// its own box and "Yes" goes on.
TEST_F(Transakcije, AProcedureFailingInsideAWriteFailsTheWrite) {
    struct Slucaj {
        const char* naziv;
        std::function<void()> deo;  // a part of the write with a procedure of its own
    };
    const QList<Slucaj> slucajevi = {
        {"korak", [] {
             Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Deo"));
             p.korak([] { Sql::izvrsi(QStringLiteral("INSERT INTO nema_tabele VALUES (1)")); });
             Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('posle')"));
         }},
        {"greska", [] {
             Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Deo"));
             p.greska({BrojGreske::GreskaUKomandi, QStringLiteral("nema tabele")});
             Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('posle')"));
         }},
        {"ugnežđen upis", [] {
             Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Deo"));
             p.upis([] { Sql::izvrsi(QStringLiteral("INSERT INTO nema_tabele VALUES (1)")); });
             Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('posle')"));
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        dijalozi = SkriptovaniDijalozi();
        dijalozi.odgovori = {O::Da};
        bool slobodno = false;
        dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) { slobodno = drugaMozeDaPise(); };
        Procedura p(QStringLiteral("frmTest"), QStringLiteral("cmdSnimi_Click"));
        EXPECT_FALSE(p.upis([&] {
            Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('pre')"));
            s.deo();
        }));
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("cmdSnimi_Click")));
        EXPECT_TRUE(slobodno);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM vrste")).toInt(), 0);

        // Outside a write the part's own box is shown and Yes goes on.
        dijalozi = SkriptovaniDijalozi();
        dijalozi.odgovori = {O::Da};
        s.deo();
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("Deo")));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM vrste")).toInt(), 1);
        Sql::izvrsi(QStringLiteral("DELETE FROM vrste"));
    }
}

// Another instance writes in blocks with a short pause between them, as the walk over every
// article does (15 ms). A write of this instance that finds the other's block open waits,
// trying again every few milliseconds. In order: the other holds its block; this write is
// seen waiting, trying again; the other ends its block; this write gets in at its next try,
// in the pause, so the other's next block waits for it and reads what it wrote.
TEST_F(Transakcije, AWriteWaitingForAnotherInstanceGetsInAtItsFirstShortPause) {
    using Sat = std::chrono::steady_clock;
    constexpr auto kPauzaDruge = std::chrono::milliseconds(15);
    constexpr int kPokusaja = 5;       // the tries seen before the other ends its block
    const auto rok = std::chrono::seconds(20);
    auto sacekaj = [&](const std::function<bool()>& uslov) {
        const auto kraj = Sat::now() + rok;
        while (!uslov()) {
            if (Sat::now() > kraj) return false;
            std::this_thread::yield();
        }
        return true;
    };
    const QByteArray p = QFile::encodeName(putanja(QStringLiteral("db/ravo.db")));
    std::atomic<bool> drzi{false}, usao{false};
    std::atomic<int> pokusaja{0}, posleOslobadjanja{-1};
    std::vector<Sat::time_point> trenuci;  // this write's tries that found the lock taken
    Baza::postaviProbuCekanja([&] {
        trenuci.push_back(Sat::now());
        ++pokusaja;
    });
    QString uDrugomBloku;
    std::thread druga([&] {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "second connection";
            sqlite3_close(h);
            drzi = true;
            return;
        }
        sqlite3_busy_timeout(h, 0);
        EXPECT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        drzi = true;
        // The block ends once the write of this instance is seen waiting, trying again.
        EXPECT_TRUE(sacekaj([&] { return pokusaja >= kPokusaja; })) << "the write was not seen waiting";
        EXPECT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        posleOslobadjanja = pokusaja.load();
        // The pause: the next block begins once the write got in, and waits for it to end.
        EXPECT_TRUE(sacekaj([&] { return usao.load(); })) << "the write did not get in";
        sqlite3_busy_timeout(h, 20000);
        if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, "SELECT a_naziv FROM artikli WHERE a_id = 1", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                uDrugomBloku = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        } else {
            ADD_FAILURE() << "the next block did not begin";
        }
        sqlite3_close(h);
    });
    EXPECT_TRUE(sacekaj([&] { return drzi.load(); }));
    try {
        Transakcija t;
        usao = true;
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Hleb' WHERE a_id = 1"));
        t.potvrdi();
    } catch (const GreskaIzuzetak& e) {
        ADD_FAILURE() << e.greska().opis.toStdString();
        usao = true;
    }
    druga.join();
    Baza::postaviProbuCekanja({});
    // It waited while the block was open and got in at its first try after it ended (a try
    // that found the lock taken may have begun just before).
    EXPECT_GE(posleOslobadjanja.load(), kPokusaja);
    EXPECT_LE(pokusaja.load(), posleOslobadjanja.load() + 1);
    // Its tries come closer together than the other's pause, so that try falls in it.
    auto najkraci = Sat::duration::max();
    for (size_t i = 1; i < trenuci.size(); ++i) najkraci = std::min(najkraci, trenuci[i] - trenuci[i - 1]);
    EXPECT_LT(najkraci, kPauzaDruge);
    EXPECT_EQ(uDrugomBloku, QStringLiteral("Hleb"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_id = 1")).toString(), QStringLiteral("Hleb"));
}
