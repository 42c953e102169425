// Values that must come back as they went in: a database path through its connection
// string, a register's id through its tree node, a statement's number in its delete's
// log line when its register has no prefix.
#include "Okruzenje.h"

#include "app/Podesavanja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Registri.h"

#include <QFile>

namespace P = Promenljive;

// Every path must survive connStringZa followed by putanjaIzVeze unchanged. The paths carry the
// characters that have a meaning inside a connection string: the semicolon that ends a value, the
// equals sign after a key, and the braces that quote a value.
TEST(Vrednosti, ConnStringGivesItsPathBack) {
    for (const char* p : {"/home/ravo/db/ravo.db", "/a;b/ravo.db", "/a/b;", ";", "/x/{y}.db", "{/x}/a;b}.db",
                          "/x/a}}b;c.db", "/x/b=c;Mode=ro.db", "C:\\Ravo\\db\\ravo.db", "/x/Šabac ĐŽ.db"}) {
        SCOPED_TRACE(p);
        // The literals are UTF-8 and one holds letters outside ASCII, so a Latin-1 conversion
        // would spoil the path before the round trip starts.
        const QString putanja = QString::fromUtf8(p);
        EXPECT_EQ(Baza::putanjaIzVeze(Podesavanja::connStringZa(putanja)), putanja);
    }
    // A path without ";" is written as before.
    EXPECT_EQ(Podesavanja::connStringZa(QStringLiteral("/a/ravo.db")), QStringLiteral("Driver={SQLite};Dbq=/a/ravo.db;"));
    struct Slucaj {
        const char* veza;
        const char* putanja;
    };
    // These strings test the reader alone. A value runs to the first semicolon outside braces, so
    // "/a/b=c.db" keeps its equals sign and "Mode=ro" stays out. Inside braces "}}" stands for one
    // "}". The key matches in any case and with spaces around it, and a Dbq inside Driver's braces
    // is not a key. Without a Dbq the path is empty.
    const Slucaj slucajevi[] = {
        {"Driver={SQLite};Dbq=/a/b=c.db;Mode=ro;", "/a/b=c.db"},
        {"DBQ=/x.db", "/x.db"},
        {"Driver={SQLite}; dbq ={/a;b}}c.db};", "/a;b}c.db"},
        {"Driver={Dbq=/lazna.db};Dbq=/prava.db;", "/prava.db"},
        {"Driver={SQLite};", ""},
        {"", ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.veza);
        EXPECT_EQ(Baza::putanjaIzVeze(QString::fromUtf8(s.veza)), QString::fromUtf8(s.putanja));
    }
}

// GoogleTest makes a new fixture for each test, so the rows one test inserts with fixed ids do not
// meet those of another.
class VrednostiBaze : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
    }
};

// The settings file keeps a path with ";" through a write and a read.
TEST_F(VrednostiBaze, ConnStringWithASemicolonThroughTheSettingsFile) {
    Podesavanja::postaviPodrazumevane(folder->path());
    P::Baza = putanja(QStringLiteral("db;stara/ravo.db"));
    P::ConnString = Podesavanja::connStringZa(P::Baza);
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    // The defaults are set again between the write and the read, so that the last check sees what
    // citaj took from the file and not the value assigned above.
    Podesavanja::postaviPodrazumevane(folder->path());
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Inicijalizacija"), OblikGreske::Obavestenje);
    Podesavanja::citaj(putanja(QStringLiteral("ravo.ini")), p);
    EXPECT_EQ(Baza::putanjaIzVeze(P::ConnString), putanja(QStringLiteral("db;stara/ravo.db")));
}

TEST_F(VrednostiBaze, RegisterIdsOfAnyLengthThroughTheirNode) {
    // The ids run from one digit to the largest qint64, passing the 32-bit limit at 12345678901,
    // so neither a fixed width nor a narrower integer will do.
    for (const char* id : {"0", "7", "1234567890", "12345678901", "9223372036854775807"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Registri::idCvora(QStringLiteral("n") + QLatin1String(id)), QLatin1String(id));
    }
    // A register chosen in the tree lists its own documents.
    const qint64 velik = 12345678901LL;
    Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_kol, r_rob) VALUES (?, 'V', 'Velik', 'I', 1, 1)"),
                {velik});
    Registri::Stanje s;
    ASSERT_TRUE(Registri::ucitajPorodicu(s, QStringLiteral("rob")));
    Registri::izaberiCvor(s, QStringLiteral("rob"), 0, QStringLiteral("n%1").arg(velik));
    // The filter's bound value must be the whole id; cut to 32 bits, 12345678901 would become
    // 3755744309 and list another register's documents.
    EXPECT_EQ(P::DokWhere.vrednosti, QVariantList{velik});
}

// In SQL, joining a NULL prefix to a number gives NULL, which would lose the number from the log
// line; the missing prefix has to count as empty text.
TEST_F(VrednostiBaze, DeleteLogNamesTheNumberWhenTheRegisterHasNoPrefix) {
    Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip) VALUES (50, NULL, 'Banka', 'B'), "
                               "(51, 'BI', 'Banka 2', 'B'), (52, NULL, 'Roba', 'I')"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_id, i_reg, i_broj, i_dat) VALUES (7, 50, 12, '2024-03-01'), "
                               "(8, 51, 13, '2024-03-01')"));
    Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_id, d_reg, d_broj) VALUES (9, 52, '5')"));
    struct Slucaj {
        const char* grupa;
        qint64 id;
        const char* pocetak;
    };
    // Register 51 has the prefix BI, so statement 13 is logged as BI13, while statement 12 of
    // register 50 stands alone. Only the start of the line is compared, as the document's line
    // goes on after the comma.
    const Slucaj slucajevi[] = {
        {"fin", 7, "Brisanje izvoda(12), id=7"},
        {"fin", 8, "Brisanje izvoda(BI13), id=8"},
        {"rob", 9, "Brisanje dokumenta(5), id=9 ,"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.pocetak);
        Procedura p(QStringLiteral("frmRegistratori"), QStringLiteral("cmdBrisiDok_Click"));
        Registri::BrisanjeDokumenta b;
        ASSERT_TRUE(p.upis([&] { b = Registri::obrisiDokument(QString::fromLatin1(s.grupa), s.id); }));
        EXPECT_TRUE(b.log.startsWith(QString::fromLatin1(s.pocetak))) << b.log.toStdString();
        // The newest log row must hold the returned text in full, not just the start checked
        // above.
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id DESC LIMIT 1")).toString(), b.log);
    }
}
