// Start-up: the delivered files, the process row and its tables, the first run,
// the captions, and the clean-ups of working tables.
#include "Okruzenje.h"

#include "app/Ciscenje.h"
#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace P = Promenljive;
using O = Dijalozi::Odgovor;

class Pokretanje_ : public RavoTest {
protected:
    QStringList tabeleProcesa(qint64 id) {
        QStringList l;
        for (const QString& t : Baza::tabele())
            if (Procesi::pripada(t, id)) l << t;
        l.sort();
        return l;
    }
};

TEST_F(Pokretanje_, FirstStartInEmptyFolder) {
    Funkcije::Inicijalizacija();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("db/ravo.db"))));
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("help/help.html"))));
    const QList<QByteArray> linije = citajFajl(QStringLiteral("ravo.ini")).split('\n');
    ASSERT_EQ(linije.size(), 13);  // twelve lines, each ending in CR LF
    EXPECT_EQ(linije[0], "FirmaID=1\r");
    EXPECT_EQ(linije[3], "baza=" + putanja(QStringLiteral("db/ravo.db")).toUtf8() + "\r");
    EXPECT_EQ(linije[4], "ConnString=Driver={SQLite};Dbq=" + putanja(QStringLiteral("db/ravo.db")).toUtf8() + ";\r");
    // The delivered database holds one process row, so this is the first run.
    EXPECT_TRUE(P::PrvoPokretanje);
    EXPECT_EQ(P::ProcesID, 2);
    const QString id = QString::number(P::ProcesID);
    QStringList ocekivane;
    for (const QString& osnova : Procesi::osnovniNazivi()) ocekivane << osnova + id;
    ocekivane.sort();
    EXPECT_EQ(tabeleProcesa(P::ProcesID), ocekivane);
    EXPECT_EQ(ocekivane.size(), 11);
    EXPECT_EQ(P::AliasSifra, QStringLiteral("ŠIFRA"));
    EXPECT_EQ(P::AliasVrsta, QStringLiteral("VRSTA"));
    EXPECT_TRUE(Procesi::jeZiv(Baza::putanja(), P::ProcesID));
}

// After the start, memory a long read frees stays with the program for the next one: a block of
// a few megabytes freed and asked for again touches no page the system must give anew. (Left at
// glibc's start, the block was mapped apart and given back when freed, and the next one took
// fresh pages from the system, each costly on its first touch.)
TEST_F(Pokretanje_, MemoryALongReadFreesIsKeptForTheNext) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator holds freed blocks back from reuse";
#endif
    Funkcije::Inicijalizacija();
    constexpr std::size_t kVelicina = std::size_t(8) << 20;
    const auto dodirni = [] {
        auto* blok = static_cast<volatile char*>(std::malloc(kVelicina));
        ASSERT_NE(blok, nullptr);
        for (std::size_t i = 0; i < kVelicina; i += 4096) blok[i] = 1;
        std::free(const_cast<char*>(blok));
    };
    const auto stranica = [] {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        return r.ru_minflt;
    };
    dodirni();
    const long pre = stranica();
    dodirni();
    EXPECT_LT(stranica() - pre, 64) << "an 8 MB block touched again";
}

TEST_F(Pokretanje_, FirstRunRule) {
    struct Slucaj {
        int redova;
        bool prvo;
    };
    for (const Slucaj s : {Slucaj{0, false}, Slucaj{1, true}, Slucaj{2, false}, Slucaj{5, false}}) {
        SCOPED_TRACE(s.redova);
        TearDown();
        SetUp();
        pripremi();
        Sql::izvrsi(QStringLiteral("DELETE FROM procesi"));
        for (int i = 0; i < s.redova; ++i) Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_date) VALUES ('2024-01-01')"));
        Baza::zatvori();
        Funkcije::Inicijalizacija();
        EXPECT_EQ(P::PrvoPokretanje, s.prvo);
        // No program for the page on this machine: the start says nothing of it.
        dijalozi.otvaranjeUspeva = false;
        const qsizetype poruka = dijalozi.prikazano.size();
        Funkcije::ZavrsiPokretanje();
        EXPECT_EQ(dijalozi.prikazano.size(), poruka) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(dijalozi.otvoreno.size(), s.prvo ? 1 : 0);
        if (s.prvo) EXPECT_EQ(dijalozi.otvoreno[0], putanja(QStringLiteral("help/help.html")));
    }
}

TEST_F(Pokretanje_, EveryStartGetsItsOwnIdAndTables) {
    pripremi();
    const qint64 a = Procesi::registruj();
    const qint64 b = Procesi::registruj();
    EXPECT_NE(a, b);
    Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por) VALUES ('01', 'Šraf', 'kom', 'kut', 100, 20)"));
    Procesi::napraviTabele(a);
    Procesi::napraviTabele(b);  // index names must not collide between processes
    // A leftover table of the same name is replaced, not added to.
    Sql::izvrsi(QStringLiteral("INSERT INTO tmpkl%1 (k_val) VALUES (1)").arg(a));
    Procesi::napraviTabele(a);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM tmpkl%1").arg(a)).toInt(), 0);
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_art, t_sif, t_naz, t_jm, t_ajm, t_ajmkol, t_por, t_kol, t_nc FROM tmpui%1").arg(a));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Šraf"));
    EXPECT_EQ(q.value(5).toDouble(), 100.0);
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_TRUE(q.value(8).isNull());
    EXPECT_FALSE(q.next());
    // The tables and their indexes are the connection's own: none of them is in the file.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type='index' AND name IN ('ui_naz%1','ui_sif%1','ui_naz%2','ui_sif%2')").arg(a).arg(b)).toInt(), 4);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE substr(name,1,3)='tmp' OR name GLOB 'ui_*'")).toInt(), 0);
}

TEST_F(Pokretanje_, MissingDatabaseStillReachesTheMainWindow) {
    pisiFajl(QStringLiteral("ravo.ini"), "baza=/nema/baze.db\r\nConnString=Driver={SQLite};Dbq=/nema/baze.db;\r\n");
    Funkcije::Inicijalizacija();
    ASSERT_FALSE(dijalozi.prikazano.isEmpty());
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("/nema/baze.db")));
    // Start-up steps give notices; only the captions' loader asks whether to go on.
    for (const auto& p : dijalozi.prikazano)
        if (!p.tekst.contains(QStringLiteral("UcitajAliase"))) EXPECT_EQ(p.dugmad, Dijalozi::Dugmad::OK);
    EXPECT_EQ(P::ProcesID, 0);
    EXPECT_TRUE(P::PrvoPokretanje);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nema/baze.db")));
}

TEST_F(Pokretanje_, CaptionsLoadInUpperCase) {
    pripremi();
    Sql::izvrsi(QStringLiteral("DELETE FROM aliasi WHERE polje='a_memo'"));
    Sql::izvrsi(QStringLiteral("UPDATE aliasi SET alias='Šifra' WHERE polje='a_sif'"));
    Funkcije::UcitajAliase();
    EXPECT_EQ(P::AliasSifra, QStringLiteral("ŠIFRA"));
    EXPECT_EQ(P::AliasMemo, QString());
    EXPECT_EQ(P::AliasJM, QStringLiteral("JM"));
    EXPECT_EQ(P::AliasVrsta, QStringLiteral("VRSTA"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Pokretanje_, TableOwnership) {
    struct Slucaj {
        const char* tabela;
        qint64 proces;
        bool privremena;
        bool pripada;
    };
    const Slucaj slucajevi[] = {
        {"tmpui5", 5, true, true},      {"tmpKUF5", 5, true, true},    {"tmpui15", 5, true, false},
        {"tmpui50", 5, true, false},    {"tmpui105", 5, true, false},  {"tmpui057", 57, true, false},
        {"TMPui3", 3, false, false},    {"Tmpui3", 3, false, false},   {"tmpx", 0, true, false},
        {"artikli", 0, false, false},   {"tmpSasArt12", 12, true, true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tabela);
        EXPECT_EQ(Procesi::jePrivremena(QString::fromLatin1(s.tabela)), s.privremena);
        EXPECT_EQ(Procesi::pripada(QString::fromLatin1(s.tabela), s.proces), s.pripada);
    }
}

TEST_F(Pokretanje_, CleanUpsKeepLiveInstancesTables) {
    const QStringList tabele = {"tmpui5", "tmpKUF5", "tmpui15", "tmpui150", "tmpui7", "tmpx", "TMPui3", "artikli"};
    auto ziv7 = [](qint64 id) { return id == 7; };
    struct Slucaj {
        qint64 ja;
        QStringList svoje, tudje;
    };
    const QList<Slucaj> slucajevi = {
        {5, {"tmpui5", "tmpKUF5"}, {"tmpui15", "tmpui150", "tmpx"}},
        {15, {"tmpui15"}, {"tmpui5", "tmpKUF5", "tmpui150", "tmpx"}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ja);
        EXPECT_EQ(Ciscenje::svoje(tabele, s.ja), s.svoje);
        EXPECT_EQ(Ciscenje::tudje(tabele, s.ja, ziv7), s.tudje);
    }
    EXPECT_EQ(Ciscenje::brojPrivremenih(tabele), 6);
}

namespace {
void napraviTmp(const QString& ime) { Sql::izvrsi(QStringLiteral("CREATE TABLE ") + ime + QStringLiteral(" (t_id INTEGER)")); }
// Working tables in the file and in the connection's own schema.
int brojTmp() {
    return Sql::vrednost(QStringLiteral("SELECT count(*) FROM (SELECT name, type FROM sqlite_master UNION ALL "
                                        "SELECT name, type FROM sqlite_temp_master) WHERE type='table' AND substr(name,1,3)='tmp'"))
        .toInt();
}
}  // namespace

TEST_F(Pokretanje_, MenuCleanUpDropsDeadInstancesOnly) {
    pripremi();
    P::ProcesID = Procesi::registruj();
    ASSERT_TRUE(Procesi::zakljucaj(Baza::putanja(), P::ProcesID));
    Procesi::napraviTabele(P::ProcesID);
    // Process 900 is running (holds its lock); 901 ended without its shut-down.
    const QString brava = Procesi::putanjaBrave(Baza::putanja(), 900);
    const int fd = ::open(QFile::encodeName(brava).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (const char* t : {"tmpui900", "tmpkar900", "tmpui901", "tmpkar901", "tmpx"}) napraviTmp(QString::fromLatin1(t));

    Ciscenje::komanda();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(dijalozi.prikazano[0].tekst, QStringLiteral("Obrisano je 3 privremenih tabela."));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id DESC")).toString(),
              QStringLiteral("Brisanje privremenih tabela"));
    EXPECT_EQ(brojTmp(), 11 + 2);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('tmpui900','tmpkar900')")).toInt(), 2);

    // Nothing left to drop: the count 0 and the log line all the same.
    Ciscenje::komanda();
    EXPECT_EQ(dijalozi.prikazano.last().tekst, QStringLiteral("Obrisano je 0 privremenih tabela."));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), 2);

    // The exit clean-up drops this process's tables only.
    Procedura p(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Unload"));
    Ciscenje::izlazno(p);
    EXPECT_EQ(brojTmp(), 2);
    ::close(fd);
}

TEST_F(Pokretanje_, StartCleanUpAsksAboveTheLimit) {
    pripremi();
    P::ProcesID = 1;
    struct Slucaj {
        int tabela;
        O odgovor;
        int pitanja;
        int ostaje;
    };
    const Slucaj slucajevi[] = {{330, O::Da, 0, 330}, {331, O::Ne, 1, 331}, {331, O::Da, 2, 0}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tabela);
        for (int i = brojTmp(); i < s.tabela; ++i) napraviTmp(QStringLiteral("tmpui%1").arg(1000 + i));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        Procedura p(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
        Ciscenje::pocetno(p);
        EXPECT_EQ(dijalozi.prikazano.size(), s.pitanja);
        if (s.pitanja > 0)
            EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(QStringLiteral("U bazi postoji %1 privremenih tabela.").arg(s.tabela)));
        if (s.pitanja > 1)
            EXPECT_EQ(dijalozi.prikazano[1].tekst,
                      QStringLiteral("Obrisano je 331 privremenih tabela. Preporučljivo je da se uradi pakovanje baze."));
        EXPECT_EQ(brojTmp(), s.ostaje);
    }
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), 0);
}

// A clean-up that checks an instance between the instance's opening of its lock file and
// its locking finds the file free and removes it; the instance must still end up holding
// the lock on the file that bears the name, so no later check takes it for dead.
TEST_F(Pokretanje_, CheckerCannotMakeALiveInstanceLookDead) {
    pripremi();
    const QString baza = Baza::putanja();
    int pozvano = 0;
    Procesi::postaviProbuBrave([&] {
        if (pozvano++ == 0) EXPECT_FALSE(Procesi::jeZiv(baza, 5));  // free now: removed
    });
    ASSERT_TRUE(Procesi::zakljucaj(baza, 5));
    Procesi::postaviProbuBrave({});
    EXPECT_GE(pozvano, 2);
    // Another process's view: the file by that name is locked.
    const int fd = ::open(QFile::encodeName(Procesi::putanjaBrave(baza, 5)).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

// A start whose process lock cannot be taken creates no working tables, which another
// instance's clean-up would otherwise drop while this one uses them: it says so in a sentence
// alone and stops, the database closed and let go, no row of it left among the processes.
TEST_F(Pokretanje_, StartWithoutItsLockSaysSoAndStopsLeavingNoProcessRow) {
    pripremi(false);
    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    // The next process id is 2; a folder in the place of its lock file cannot be locked.
    ASSERT_TRUE(QDir(putanja(QStringLiteral("db"))).mkdir(QStringLiteral(".ravo.db.proc-2.lock")));
    EXPECT_FALSE(Funkcije::Inicijalizacija());
    ASSERT_EQ(P::ProcesID, 2);
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(dijalozi.prikazano[0].tekst, QStringLiteral("Brava procesa ne može da se postavi: ") +
                                               putanja(QStringLiteral("db/.ravo.db.proc-2.lock")) +
                                               QStringLiteral(". Program RAVO se ne pokreće."));
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
    EXPECT_FALSE(Baza::otvorena());
    EXPECT_FALSE(Procesi::drugiRade(baza));
    Baza::otvori(baza);
    EXPECT_TRUE(tabeleProcesa(2).isEmpty());
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM procesi WHERE p_id = 2")).toInt(), 0);
}

// The lock files that killed instances left beside the database go at the next start; the
// one another running instance holds stays, and so do files of other names.
TEST_F(Pokretanje_, TheStartRemovesTheLockFilesOfInstancesThatAreGone) {
    pripremi(false);
    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    // Instance 900 runs: its lock is held on an open file of its own.
    const QString ziva = Procesi::putanjaBrave(baza, 900);
    const int fd = ::open(QFile::encodeName(ziva).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // Killed ones, with a process row or without one, and files the clean-up does not own.
    // Those an earlier version named by the id alone go too, once free; another database's
    // in the same folder stay for its own start.
    const QStringList mrtve = {".proc-1.lock",          ".proc-901.lock",      ".proc-77.lock",
                               ".proc-123456.lock",     ".ravo.db.proc-1.lock", ".ravo.db.proc-902.lock"};
    const QStringList tudji = {".proc-x.lock", "proc-5.lock", ".proc-5.lock.bak", ".druga.db.proc-3.lock",
                               ".ravo.db.proc-x.lock", ".ravo.dbx.proc-4.lock"};
    for (const QString& f : mrtve + tudji) pisiFajl(QStringLiteral("db/") + f, {});
    Funkcije::Inicijalizacija();
    ASSERT_TRUE(Baza::otvorena());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    for (const QString& f : mrtve) EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("db/") + f))) << f.toStdString();
    for (const QString& f : tudji) EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("db/") + f))) << f.toStdString();
    EXPECT_TRUE(QFile::exists(ziva));
    EXPECT_TRUE(Procesi::jeZiv(baza, 900));
    EXPECT_TRUE(QFile::exists(Procesi::putanjaBrave(baza, P::ProcesID)));
    EXPECT_TRUE(Procesi::jeZiv(baza, P::ProcesID));
    EXPECT_TRUE(QFile::exists(Procesi::putanjaBraveBaze(baza)));
    ::close(fd);
}

// While another instance holds the database exclusively (compacting it or splitting the
// year), a start waits; when that lasts too long it is refused and changes nothing.
TEST_F(Pokretanje_, StartWhileTheDatabaseIsHeldExclusively) {
    pripremi(false);
    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    const int cekanje = Procesi::cekanjeNaBazu();
    Procesi::postaviCekanjeNaBazu(200);
    {
        const Procesi::IskljucivaBrava drugi(baza);
        ASSERT_TRUE(drugi.uzeta());
        Funkcije::Inicijalizacija();
    }
    Procesi::postaviCekanjeNaBazu(cekanje);
    EXPECT_FALSE(Baza::otvorena());
    EXPECT_EQ(P::ProcesID, 0);
    ASSERT_FALSE(dijalozi.prikazano.isEmpty());
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("je zauzeta"))) << dijalozi.prikazano[0].tekst.toStdString();
    Baza::otvori(baza);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM procesi")).toInt(), 1);
    // Once it is free, a start goes through, and an exclusive hold is then refused.
    Baza::zatvori();
    dijalozi.prikazano.clear();
    Funkcije::Inicijalizacija();
    EXPECT_TRUE(Baza::otvorena());
    EXPECT_EQ(P::ProcesID, 2);
    EXPECT_TRUE(Procesi::drugiRade(baza) == false);  // this instance's own lock is no other
    const int fd = ::open(QFile::encodeName(Procesi::putanjaBraveBaze(baza)).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    EXPECT_NE(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    ::close(fd);
}

// Every currency without a rate row gets its first row at start (today, no rates), as a new
// currency gets when it is made; one with rows keeps them as they are, and a second start
// adds nothing.
TEST_F(Pokretanje_, EveryCurrencyWithoutARateRowGetsItsFirstOneAtStart) {
    pripremi();
    Sql::izvrsi(QStringLiteral("INSERT INTO valute (v_id, v_skr, v_sif, v_kol) VALUES (2, 'USD', 'USD', 1), (3, 'CHF', 'CHF', 1)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_val, kl_dat, kl_sred) VALUES (3, '2024-01-01', 120)"));
    Baza::zatvori();
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    const QString ocekivano = QStringLiteral("1 %1 0.0|2 %1 0.0|3 2024-01-01 120.0").arg(danas);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Funkcije::Inicijalizacija();
        ASSERT_TRUE(Baza::otvorena());
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(kl_val || ' ' || kl_dat || ' ' || ifnull(kl_sred, '-'), '|') "
                                               "FROM (SELECT * FROM kursnalista ORDER BY kl_val)"))
                      .toString(),
                  ocekivano);
        Baza::zatvori();
        Procesi::otkljucaj();
        Procesi::oslobodiBazu();
    }
}

// A folder an interrupted start left with its settings and an empty db/ (or with the database
// removed by hand): the next start installs the delivered database and comes up.
TEST_F(Pokretanje_, AStartThatFindsNoDatabaseInstallsIt) {
    struct Slucaj {
        const char* naziv;
        bool ini, db;
    };
    for (const Slucaj& s : {Slucaj{"ravo.ini i prazan db/", true, true}, Slucaj{"samo prazan db/", false, true},
                            Slucaj{"samo ravo.ini", true, false}}) {
        SCOPED_TRACE(s.naziv);
        TearDown();
        SetUp();
        if (s.db) ASSERT_TRUE(QDir(folder->path()).mkpath(QStringLiteral("db")));
        if (s.ini) {
            const QString baza = putanja(QStringLiteral("db/ravo.db"));
            pisiFajl(QStringLiteral("ravo.ini"),
                     "baza=" + baza.toUtf8() + "\r\nConnString=Driver={SQLite};Dbq=" + baza.toUtf8() + ";\r\n");
        }
        Funkcije::Inicijalizacija();
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_TRUE(Baza::otvorena());
        EXPECT_GT(P::ProcesID, 0);
        EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("help/help.html"))));
    }
}
