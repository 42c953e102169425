// The error box, the change log, transactions and the SQL functions of the connection.
#include "Okruzenje.h"

#include "app/Procesi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QSqlQuery>

#include <cmath>
#include <functional>
#include <limits>

using O = Dijalozi::Odgovor;
using D = Dijalozi::Dugmad;

// Adds nothing to the base fixture: pripremi() is left to each test, because some of them need the
// state in which no database is open.
class Osnova : public RavoTest {};

TEST_F(Osnova, ErrorBoxForms) {
    const Greska g{53, QStringLiteral("Fajl nije pronađen")};
    // An empty tekst means that the text of the box is not compared. nastavlja tells whether the
    // procedure still runs its next step after the box.
    struct Slucaj {
        OblikGreske oblik;
        O odgovor;
        QString naslov;
        QString tekst;
        D dugmad;
        bool nastavlja;
    };
    const QString nr = QStringLiteral("\r\n");
    // In the forms with Da and Ne the answer decides whether the procedure goes on. In the forms
    // with only OK the form itself decides: Opis and OpisPaKraj show the same box, but only the
    // second ends the procedure.
    const QList<Slucaj> slucajevi = {
        {OblikGreske::Dugi, O::Da, QStringLiteral("Greška 53"),
         QStringLiteral("Greška u proceduri: Pauza") + nr + QStringLiteral("u modulu: Funkcije") + nr +
             QStringLiteral("53: Fajl nije pronađen") + nr + QStringLiteral(" Da li želite da nastavite?"),
         D::DaNe, true},
        {OblikGreske::Dugi, O::Ne, QStringLiteral("Greška 53"), {}, D::DaNe, false},
        {OblikGreske::Kratki, O::Da, QStringLiteral("Ravo"),
         QStringLiteral("Greška : 53 Fajl nije pronađen") + nr + QStringLiteral("Da li želite da nastavite?"), D::DaNe,
         true},
        {OblikGreske::Kratki, O::Ne, QStringLiteral("Ravo"), {}, D::DaNe, false},
        {OblikGreske::KratkiBezBroja, O::Ne, QStringLiteral("Ravo"),
         QStringLiteral("Fajl nije pronađen") + nr + QStringLiteral("Da li želite da nastavite?"), D::DaNe, false},
        {OblikGreske::Obavestenje, O::OK, QStringLiteral("Ravo"), QStringLiteral("53 Fajl nije pronađen"), D::OK, true},
        {OblikGreske::ObavestenjeCrta, O::OK, QStringLiteral("Ravo"), QStringLiteral("53 - Fajl nije pronađen"), D::OK,
         true},
        {OblikGreske::ObavestenjeSpojeno, O::OK, QStringLiteral("Ravo"), QStringLiteral("53Fajl nije pronađen"), D::OK,
         true},
        {OblikGreske::Opis, O::OK, QStringLiteral("Ravo"), QStringLiteral("Fajl nije pronađen"), D::OK, true},
        {OblikGreske::OpisPaKraj, O::OK, QStringLiteral("Ravo"), QStringLiteral("Fajl nije pronađen"), D::OK, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(int(s.oblik));
        // The dialog double is shared by all cases, so the boxes of the last case are cleared and
        // the answer is set before the step that fails.
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Pauza"), s.oblik);
        int koraci = 0;
        // korak() catches the exception and shows the box, so the error does not leave the step.
        // Once the procedure has ended, the next korak() does not call its function, and koraci
        // stays 0.
        p.korak([&] { throw GreskaIzuzetak(g); });
        p.korak([&] { ++koraci; });
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_EQ(dijalozi.prikazano[0].naslov, s.naslov);
        if (!s.tekst.isEmpty()) EXPECT_EQ(dijalozi.prikazano[0].tekst, s.tekst);
        EXPECT_EQ(dijalozi.prikazano[0].dugmad, s.dugmad);
        EXPECT_EQ(koraci, s.nastavlja ? 1 : 0);
        EXPECT_EQ(p.zavrsena(), !s.nastavlja);
    }
}

TEST_F(Osnova, ErrorBoxNamesTheFailingProcedureAndSilentNumbers) {
    // A procedure that renamed itself shows its current name; a silenced number shows nothing.
    Procedura p(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
    // Silences this one number only. The first failure below has another number and shows its box;
    // after pripremi() the same statement fails as a command error and adds none, so the count
    // stays at 1.
    p.bezPoruke(BrojGreske::GreskaUKomandi);
    p.korak([] { Sql::izvrsi(QStringLiteral("SELEC 1")); });  // no database open: not a command error
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    pripremi();
    p.korak([] { Sql::izvrsi(QStringLiteral("SELEC 1")); });
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(p.imaGresaka());

    Procedura q(QStringLiteral("Funkcije"), QStringLiteral("UcitajKolone"));
    // The box takes the name at the time of the error, so the new name has to be set before the
    // step that fails.
    q.imenuj(QStringLiteral("SnimiKolone"));
    q.korak([] { throw GreskaIzuzetak(5, QStringLiteral("x")); });
    EXPECT_TRUE(dijalozi.prikazano.last().tekst.startsWith(QStringLiteral("Greška u proceduri: SnimiKolone\r\n")));
}

TEST_F(Osnova, InLogQuotingDateTimeAndProcess) {
    pripremi();
    Promenljive::ProcesID = 42;
    struct Slucaj {
        QString tekst, sacuvano;
    };
    // Each apostrophe is stored as two tildes, so 'A' becomes ~~A~~; the rest of the text stays as
    // it is.
    const QList<Slucaj> slucajevi = {
        {QStringLiteral("Brisanje artikla, id=5"), QStringLiteral("Brisanje artikla, id=5")},
        {QStringLiteral("Izmena 'A' i 'B'"), QStringLiteral("Izmena ~~A~~ i ~~B~~")},
        {QStringLiteral("'); DROP TABLE log; --"), QStringLiteral("~~); DROP TABLE log; --")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.toStdString());
        Funkcije::InLog(s.tekst);
        // The highest l_id is the entry just written, so each case reads its own row and not one
        // left by an earlier case.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_dat, l_vre, l_proces, l_txt FROM log ORDER BY l_id DESC LIMIT 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QDate::currentDate().toString(Qt::ISODate));
        // Only the length of the time is checked, eight characters as in 12:34:56, since the clock
        // moves on between the write and the check.
        EXPECT_EQ(q.value(1).toString().size(), 8);
        EXPECT_EQ(q.value(2).toLongLong(), 42);
        EXPECT_EQ(q.value(3).toString(), s.sacuvano);
    }
    // InLog reports a failure in a box instead of throwing, so an empty list means that no entry
    // failed.
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Osnova, InLogInsideARolledBackWriteLeavesNoRow) {
    pripremi();
    {
        // The scope ends without potvrdi(), so the destructor rolls back. InLog writes inside the
        // same transaction, and its row goes together with the insert it describes.
        Transakcija t;
        Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('x')"));
        Funkcije::InLog(QStringLiteral("Nova vrsta"));
    }
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), 0);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM vrste")).toInt(), 0);
    // The depth must be back at 0, or later writes would count as nested in a transaction that is
    // over.
    EXPECT_EQ(Transakcija::dubina(), 0);
}

TEST_F(Osnova, InLogWithoutDatabaseShowsItsBox) {
    // The box asks whether to continue, so the answer has to be waiting before the call.
    dijalozi.odgovori = {O::Ne};
    Funkcije::InLog(QStringLiteral("x"));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("InLog\r\nu modulu: Funkcije")));
}

TEST_F(Osnova, NestedTransactionRollsBackOnlyItsPart) {
    pripremi();
    {
        Transakcija spoljna;
        Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('a')"));
        // The exception must be caught inside the outer scope; if it went further,
        // spoljna.potvrdi() would be skipped and row a would be lost too.
        try {
            Transakcija unutrasnja;
            Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_txt) VALUES ('b')"));
            // The missing table makes this throw before unutrasnja.potvrdi(), so leaving the inner
            // scope takes back row b, although its own insert succeeded.
            Sql::izvrsi(QStringLiteral("INSERT INTO nema_tabele VALUES (1)"));
            unutrasnja.potvrdi();
        } catch (const GreskaIzuzetak&) {
        }
        spoljna.potvrdi();
    }
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(v_txt) FROM vrste")).toString(), QStringLiteral("a"));
}

TEST_F(Osnova, AWriteLeavesTheLogToBeCopiedIntoTheFileOnceTheProgramIsIdle) {
    pripremi();
    const QString fajl = Baza::putanja();
    // QFileInfo keeps the size it has once read, so a new object is made for each call.
    auto velicina = [&] { return QFileInfo(fajl).size(); };
    // Runs the event loop until the condition holds; the limit only keeps a broken program
    // from hanging the run.
    auto dok = [](const std::function<bool()>& uslov) {
        QElapsedTimer t;
        t.start();
        while (!uslov() && t.elapsed() < 60000) {
            // The checkpoint timer can fire only while this thread handles events; the short sleep
            // keeps the loop from using a whole processor core.
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return uslov();
    };
    // Moves everything already in the write-ahead log into the file and empties the log, so that
    // any later growth comes from the writes of this test.
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 pre = velicina();
    // Some 1,500 pages in one write: SQLite's own checkpoint would copy them at the commit.
    {
        Transakcija t;
        Sql::izvrsi(QStringLiteral("CREATE TABLE velika (x BLOB)"));
        // 1500 rows of 3000 random bytes make 4,500,000 bytes, the amount by which the file must
        // have grown at the end.
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                   "INSERT INTO velika SELECT randomblob(3000) FROM n"));
        t.potvrdi();
    }
    // The commit has left the new pages in the log only; the file itself has not changed.
    EXPECT_EQ(velicina(), pre);
    // The copy waits for the program to be idle: its wait is on.
    auto* mirovanje = QCoreApplication::instance()->findChild<QTimer*>(QStringLiteral("ravo-checkpoint-kad-miruje"));
    ASSERT_TRUE(mirovanje);
    EXPECT_TRUE(mirovanje->isActive());
    int isteklo = 0;
    const QObject straza;  // the count ends with the test
    // The timer belongs to the application and outlives this test. With straza as the context the
    // connection goes when straza is destroyed, before isteklo, so a later timeout cannot write to
    // a variable that is gone.
    QObject::connect(mirovanje, &QTimer::timeout, &straza, [&] { ++isteklo; });
    // Not while a write is open: the wait runs out, the copy waits again.
    {
        Transakcija t;
        Sql::izvrsi(QStringLiteral("INSERT INTO velika VALUES (1)"));
        // Waits for a timeout while t is still open. The size must not change then, and the timer
        // must be running again, or the copy would never be made.
        ASSERT_TRUE(dok([&] { return isteklo >= 1; }));
        EXPECT_EQ(velicina(), pre);
        EXPECT_TRUE(mirovanje->isActive());
        t.potvrdi();
    }
    EXPECT_EQ(velicina(), pre);
    // ... but once the program has been idle for the wait after its last write.
    const int posleUpisa = isteklo;
    EXPECT_TRUE(dok([&] { return velicina() > pre + 1500 * 3000; }));
    EXPECT_GT(isteklo, posleUpisa);
}

TEST_F(Osnova, IfNullAndTransposeDim) {
    // Only an invalid QVariant is replaced. The number 0 is kept, and so is a variant that holds a
    // null QString: its type stays QString and the 7 is not used.
    EXPECT_EQ(Funkcije::IfNull(QVariant(), QStringLiteral("")).toString(), QString());
    EXPECT_EQ(Funkcije::IfNull(QVariant(0), QStringLiteral("")).toInt(), 0);
    EXPECT_EQ(Funkcije::IfNull(QVariant(QString()), 7).typeId(), QMetaType::QString);
    // The outer index is the field and the inner one the record; TransposeDim swaps them, so the
    // one record comes back as a single row 1, 2, 3.
    const Funkcije::Tabela t = {{1}, {2}, {3}};  // three fields, one record
    const Funkcije::Tabela r = Funkcije::TransposeDim(t);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0], (QVector<QVariant>{1, 2, 3}));
    EXPECT_EQ(Funkcije::TransposeDim({{9}}), (Funkcije::Tabela{{9}}));
}

TEST_F(Osnova, SqlFunctionsOfTheConnection) {
    pripremi();
    struct Slucaj {
        const char* sql;
        QVariant ocekivano;
    };
    // val skips spaces, so 1 2 3 gives 123, and stops at the first character that does not fit, so
    // 1.5.6 gives 1.5. LIKE and NOCASE ignore case beyond ASCII too, yet S and Š remain different
    // letters.
    const QList<Slucaj> slucajevi = {
        {"SELECT val('12/B')", 12},
        {"SELECT val('1 2 3')", 123},
        {"SELECT val('&HFF')", 255},
        {"SELECT val('abc')", 0},
        {"SELECT val('1.5.6')", 1.5},
        {"SELECT 'Šabac' LIKE 'š%'", 1},
        {"SELECT 'ĐAK' LIKE '%đ%'", 1},
        {"SELECT 'Sabac' LIKE 'š%'", 0},
        {"SELECT 'ŠABAC' = 'šabac' COLLATE NOCASE", 1},
        {"SELECT 'Sabac' = 'Šabac' COLLATE NOCASE", 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sql);
        // Compared as text, so that a whole number matches whether it comes back as an integer or
        // a double: 12 and 12.0 both read 12.
        EXPECT_EQ(Sql::vrednost(QString::fromUtf8(s.sql)).toString(), s.ocekivano.toString());
    }
    // Names sort in Serbian alphabet order.
    Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
    for (const char* ime : {"Žaba", "Zec", "Čačak", "Ćuprija", "Cvet", "Đak", "Dunav", "Šabac", "Sava"})
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES (?)"), {QString::fromUtf8(ime)});
    // Letters with a mark follow all words of the plain letter: Cvet comes before Čačak although v
    // is after a. The query names no collation, so the order must come from the column or the
    // connection.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(p_naziv, ' ') FROM "
                                           "(SELECT p_naziv FROM partneri ORDER BY p_naziv)"))
                  .toString(),
              QStringLiteral("Cvet Čačak Ćuprija Dunav Đak Sava Šabac Zec Žaba"));
    // Double-quoted text is a name, never a string.
    EXPECT_THROW(Sql::izvrsi(QStringLiteral("SELECT \"Gotovina\" FROM placanje")), GreskaIzuzetak);
    // A half goes to the even neighbour: 2.5 to 2, and 0.125, halfway between 0.12 and 0.13, to
    // 0.12. Both inputs are exact in binary, so they are true halves.
    EXPECT_DOUBLE_EQ(JetCompat::roundHalfEven(2.5, 0), 2);
    EXPECT_DOUBLE_EQ(JetCompat::roundHalfEven(0.125, 2), 0.12);
}

// A price's round trip through a 15-digit text: what has 15 significant digits or fewer
// comes back as it was, a longer one rounded to 15 (an exact half away from zero), and a
// negative zero as 0.
TEST(ValStr, RoundsToFifteenSignificantDigits) {
    struct Slucaj {
        double x, ocekivano;
    };
    const double beskonacno = std::numeric_limits<double>::infinity();
    // 763287067388048.5 has 16 digits and ends in an exact half, so it goes up to ...049, where
    // rounding to even would give ...048. 9007199254740993 does not fit a double and is already
    // ...992 when passed in; its 15 digits then give ...990.
    const Slucaj slucajevi[] = {
        {123.45, 123.45},
        {99.9 * 0.9, 89.91},
        {0.1 + 0.2, 0.3},
        {100.0 / 3, 33.3333333333333},
        {763287067388048.5, 763287067388049},
        {-763287067388048.5, -763287067388049},
        {999999999999999.0, 999999999999999.0},
        {9007199254740993.0, 9007199254740990.0},
        {5e-324, 5e-324},
        {1e300, 1e300},
        {-0.0, 0.0},
        {beskonacno, beskonacno},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.x);
        const double v = JetCompat::valStr(s.x);
        EXPECT_EQ(v, s.ocekivano);
        // -0.0 and 0.0 compare equal, so only the sign bit shows that a negative zero has become a
        // plain one.
        EXPECT_EQ(std::signbit(v), std::signbit(s.ocekivano));
    }
}

// Val of any text is a defined number: hexadecimal and octal numbers are VB's 16-bit
// Integer up to &HFFFF and its 32-bit Long above, a longer one keeps its low 32 bits;
// decimals beyond a double are infinite. The SQL function gives the same.
TEST_F(Osnova, ValOfAnyText) {
    pripremi();
    const double beskonacno = std::numeric_limits<double>::infinity();
    struct Slucaj {
        const char* tekst;
        double ocekivano;
    };
    // &H8000 is 32768 in 16 bits, so it reads as 32768 - 65536 = -32768, while &H10000 needs more
    // bits and stays positive. &H123456789 loses its leading 1. &HFFG1 ends at the G, and &O8 has
    // no octal digit at all, so it is 0. A comma is no decimal sign: -12,5 gives -12. The words
    // nan and inf are not numbers and give 0.
    const Slucaj slucajevi[] = {
        {"&HFF", 255},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&H7FFFFFFF", 2147483647},
        {"&H80000000", -2147483648.0},
        {"&HFFFFFFFF", -1},
        {"&H100000000", 0},
        {"&H123456789", 0x23456789},
        {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", -1},
        {"&H1 00", 256},
        {"&HFFG1", 255},
        {"&h", 0},
        {"&O177777", -1},
        {"&O377", 255},
        {"&O77777777777777777777777777777777777", -1},
        {"&O8", 0},
        {"1e400", beskonacno},
        {"-1e400", -beskonacno},
        {"1e-400", 0},
        {"1.5.6", 1.5},
        {"  -12,5", -12},
        {"12345678901234567890123456789012345678901234567890", 1.2345678901234567890123456789012345678901234567890e49},
        {"1e", 1},
        {"nan", 0},
        {"inf", 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        EXPECT_EQ(JetCompat::vbVal(s.tekst), s.ocekivano);
        // The text is bound as a value, so the SQL function receives the same characters as the
        // direct call.
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT val(?)"), {QString::fromLatin1(s.tekst)}).toDouble(),
                  s.ocekivano);
    }
    EXPECT_EQ(JetCompat::vbVal(nullptr), 0);
}

TEST_F(Osnova, DatabaseOpensOnlyAnExistingFile) {
    const QString nema = putanja(QStringLiteral("db/nema.db"));
    try {
        Baza::otvori(nema);
        // Reached only if otvori() returns without throwing.
        FAIL() << "opened a missing file";
    } catch (const GreskaIzuzetak& e) {
        EXPECT_TRUE(e.greska().opis.contains(nema));
    }
    // SQLite by default creates a file that is not there; a failed opening must leave none behind.
    EXPECT_FALSE(QFile::exists(nema));
    // SQLite does not look at the content when it opens a file, so the error depends on otvori()
    // reading from it before it returns.
    pisiFajl(QStringLiteral("smece.db"), "ovo nije baza");
    EXPECT_THROW(Baza::otvori(putanja(QStringLiteral("smece.db"))), GreskaIzuzetak);
    EXPECT_FALSE(Baza::otvorena());
}

TEST_F(Osnova, DeliveredDatabase) {
    pripremi();
    // These counts describe the delivered database itself, so they have to change together with
    // its tables and starting rows.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'")).toInt(), 39);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM procesi")).toInt(), 1);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM aliasi WHERE tabela='artikli'")).toInt(), 7);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT m_sif FROM magacin WHERE m_id=1")).toString(), QStringLiteral("GM"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumentvrednost")).toInt(), 0);
    // A new article's stock and price rows get 0 in every warehouse and list column.
    const qint64 a = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_naziv) VALUES ('x')"));
    Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) VALUES (?)"), {a});
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT z_1 FROM zalihe WHERE z_art=?"), {a}).toDouble(), 0.0);
}

// LIKE keeps a constant pattern for the whole statement, while a pattern that changes from
// row to row (a column) is read for each row; ASCII and other text fold alike.
TEST_F(Osnova, LikePatternPerStatementAndPerRow) {
    pripremi();
    Sql::izvrsi(QStringLiteral("CREATE TABLE lk (t TEXT, p TEXT)"));
    // Read row by row, a_b matches because the escaped underscore is a plain character, and axb
    // fails for the same reason. In _a_ the underscore stands for one character, which Đ is,
    // although it takes two bytes in UTF-8. xyz has no b.
    Sql::izvrsi(QStringLiteral("INSERT INTO lk VALUES ('ABC', 'a%'), ('Šabac', '%Š%'), ('xyz', '%b%'), ('a_b', 'A\\_%'), "
                               "('axb', 'a\\_%'), ('ĐAK', '_a_')"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(t, ',') FROM lk WHERE t LIKE p ESCAPE '\\'")).toString(),
              QStringLiteral("ABC,Šabac,a_b,ĐAK"));
    // The same bound pattern holds for all rows: every text with an a in either case is found, and
    // only xyz drops out.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(t, ',') FROM lk WHERE t LIKE ? ESCAPE '\\'"),
                            {QStringLiteral("%A%")})
                  .toString(),
              QStringLiteral("ABC,Šabac,a_b,axb,ĐAK"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM lk WHERE t LIKE 'š%'")).toInt(), 1);
}
