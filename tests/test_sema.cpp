// The documents' number as a number and their register's place, kept by the schema's
// triggers whoever writes; the lists' order by them equals the order by prefix and val()
// of the number; and a database made by an earlier version gets what the schema has
// added since, at start.
#include "Okruzenje.h"

#include "app/Pokretanje.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/Sema.h"

#include <QSqlQuery>
#include <random>
#include <sqlite3.h>

namespace {

class SemaTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
    }
    static qint64 registar(const QVariant& prefiks) {
        return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip) VALUES (?, 'R', 'U')"), {prefiks});
    }
    static qint64 dokument(qint64 reg, const QVariant& broj) {
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj) VALUES (?, ?)"), {reg, broj});
    }
    // The documents as the lists showed them (by prefix and val() of the number), and in the indexed order.
    static QList<qint64> redosled(const QString& order) {
        QList<qint64> l;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_id FROM dokumenti LEFT JOIN registratori ON r_id = d_reg ORDER BY ") +
                                  order + QStringLiteral(", d_id"));
        while (q.next()) l << q.value(0).toLongLong();
        return l;
    }
    // The database as a version before the storno link left it: no link column, no index.
    static void bezVezeStorna() {
        Sql::izvrsi(QStringLiteral("DROP INDEX dokumenti_storno"));
        Sql::izvrsi(QStringLiteral("ALTER TABLE dokumenti DROP COLUMN d_storno"));
    }
    // The log's trigger of a changed receiving line as an earlier version made it: a receipt's
    // purchase price changed alone was logged as a price a walk wrote.
    static void stariOkidacPrijema() {
        Sql::izvrsi(QStringLiteral("DROP TRIGGER ulaz_izmena_linije_izmena"));
        Sql::izvrsi(QStringLiteral(
            "CREATE TRIGGER ulaz_izmena_linije_izmena AFTER UPDATE ON ulaz "
            "WHEN OLD.rowid IS NOT NEW.rowid OR OLD.u_dok IS NOT NEW.u_dok OR OLD.u_art IS NOT NEW.u_art "
            "OR OLD.u_mag IS NOT NEW.u_mag OR OLD.u_dat IS NOT NEW.u_dat OR OLD.u_kol IS NOT NEW.u_kol "
            "OR OLD.u_ncena IS NOT NEW.u_ncena OR OLD.u_rab IS NOT NEW.u_rab OR OLD.u_tro IS NOT NEW.u_tro "
            "OR OLD.u_pcena IS NOT NEW.u_pcena BEGIN "
            "INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena) "
            "SELECT 1, OLD.rowid, OLD.u_art, NEW.rowid IS OLD.rowid AND NEW.u_dok IS OLD.u_dok "
            "AND NEW.u_art IS OLD.u_art AND NEW.u_mag IS OLD.u_mag AND NEW.u_dat IS OLD.u_dat "
            "AND NEW.u_kol IS OLD.u_kol AND NEW.u_rab IS OLD.u_rab AND NEW.u_tro IS OLD.u_tro "
            "AND NEW.u_pcena IS OLD.u_pcena "
            "UNION ALL SELECT 1, NEW.rowid, NEW.u_art, 0 WHERE NEW.rowid IS NOT OLD.rowid OR NEW.u_art IS NOT OLD.u_art; END"));
    }
    // The start as the user runs it, on the database as it is in the folder.
    void pokreni() {
        Baza::zatvori();
        Promenljive::resetuj();
        Promenljive::ProgramFolder = folder->path();
        Funkcije::Inicijalizacija();
        ASSERT_TRUE(Baza::otvorena());
    }
    // Every document whose stored number is not val() of its number.
    static qint64 razlicitih() {
        return Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_brojn IS NOT val(d_broj)")).toLongLong();
    }
};

}  // namespace

TEST_F(SemaTest, EveryWriteOfANumberKeepsItsValue) {
    const qint64 reg = registar(QStringLiteral("A"));
    const qint64 drugi = registar(QStringLiteral("B"));
    struct Slucaj {
        QVariant broj;
        QVariant vrednost;  // null: none
    };
    const Slucaj slucajevi[] = {
        {QStringLiteral("12"), 12},    {QStringLiteral("12s"), 12},   {QStringLiteral("12/B"), 12},
        {QStringLiteral(" 1 2"), 12},  {QStringLiteral("1\t5"), 15},  {QStringLiteral("007"), 7},
        {QStringLiteral("-5"), -5},    {QStringLiteral("1.5.6"), 1.5}, {QStringLiteral(""), 0},
        {QStringLiteral("abc"), 0},    {QVariant(), QVariant()},     {QStringLiteral("99999999999"), 99999999999LL},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.broj.toString().toStdString());
        // Written with the document, by a change of the number, and by a move to another register.
        const qint64 d = dokument(reg, s.broj);
        const qint64 e = dokument(reg, QStringLiteral("777"));
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_broj = ? WHERE d_id = ?"), {s.broj, e});
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_reg = ? WHERE d_id = ?"), {drugi, d});
        for (qint64 id : {d, e}) {
            const QVariant v = Sql::vrednost(QStringLiteral("SELECT d_brojn FROM dokumenti WHERE d_id = ?"), {id});
            EXPECT_EQ(v.isNull(), s.vrednost.isNull());
            if (!s.vrednost.isNull()) EXPECT_DOUBLE_EQ(v.toDouble(), s.vrednost.toDouble());
        }
        // Registers "GK" (delivered), "A" and "B": "A" has none before it, "B" one.
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_red FROM dokumenti WHERE d_id = ?"), {d}).toInt(), 1);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_red FROM dokumenti WHERE d_id = ?"), {e}).toInt(), 0);
    }
    EXPECT_EQ(razlicitih(), 0);
}

// The version of a header counts every write of its own columns, by whatever writes them;
// the kept columns moving (another register added before it) leave it as it was.
TEST_F(SemaTest, AHeaderCountsItsOwnWritesOnly) {
    const qint64 reg = registar(QStringLiteral("B"));
    const qint64 d = dokument(reg, QStringLiteral("1"));
    auto verzija = [d] { return Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {d}).toLongLong(); };
    EXPECT_EQ(verzija(), 0);
    registar(QStringLiteral("A"));  // its place moves
    EXPECT_EQ(verzija(), 0);
    const char* izmene[] = {"UPDATE dokumenti SET d_nap = 'x' WHERE d_id = ?", "UPDATE dokumenti SET d_broj = '2' WHERE d_id = ?",
                            "UPDATE dokumenti SET d_real = 1, d_nad = 5 WHERE d_id = ?", "UPDATE dokumenti SET d_par = d_par WHERE d_id = ?"};
    qint64 ocekivano = 0;
    for (const char* sql : izmene) {
        SCOPED_TRACE(sql);
        Sql::izvrsi(QString::fromLatin1(sql), {d});
        EXPECT_EQ(verzija(), ++ocekivano);
    }
}

TEST_F(SemaTest, OrderByPlaceAndValueIsOrderByPrefixAndVal) {
    // Serbian order, no prefix, an empty one, case folded and equal prefixes on two registers.
    QList<qint64> reg;
    for (const QVariant& p : {QVariant(QStringLiteral("Č")), QVariant(QStringLiteral("c")), QVariant(),
                              QVariant(QStringLiteral("")), QVariant(QStringLiteral("ć")), QVariant(QStringLiteral("D")),
                              QVariant(QStringLiteral("d")), QVariant(QStringLiteral("Š")), QVariant(QStringLiteral("S"))})
        reg << registar(p);
    std::mt19937 slucajno(7);
    const QStringList brojevi = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("10s"),
                                 QStringLiteral("3/B"), QStringLiteral(""), QStringLiteral("x"), QStringLiteral("2.5")};
    {
        Transakcija t;
        for (int i = 0; i < 400; ++i) {
            const QVariant broj = i % 37 == 0 ? QVariant() : QVariant(brojevi.at(int(slucajno() % brojevi.size())));
            // A few documents of a register that does not exist.
            dokument(i % 53 == 0 ? 999999 : reg.at(int(slucajno() % reg.size())), broj);
        }
        t.potvrdi();
    }
    const QString prema = QStringLiteral("r_pref, val(d_broj)");
    const QString indeks = QStringLiteral("d_red, d_brojn");
    struct Korak {
        const char* ime;
        std::function<void()> izmena;
    };
    const Korak koraci[] = {
        {"as written", [] {}},
        {"a prefix renamed to sort first", [&] { Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_pref = 'A' WHERE r_id = ?"), {reg.at(5)}); }},
        {"a prefix renamed to none", [&] { Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_pref = NULL WHERE r_id = ?"), {reg.at(0)}); }},
        {"a register added before the others", [&] { registar(QStringLiteral("0")); }},
        {"a register removed", [&] { Sql::izvrsi(QStringLiteral("DELETE FROM registratori WHERE r_id = ?"), {reg.at(1)}); }},
        {"documents moved to another register", [&] {
             Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_reg = ? WHERE d_reg = ?"), {reg.at(7), reg.at(3)});
         }},
        {"numbers changed", [&] { Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_broj = d_id % 5 WHERE d_id % 3 = 0")); }},
    };
    for (const Korak& k : koraci) {
        SCOPED_TRACE(k.ime);
        k.izmena();
        EXPECT_EQ(redosled(indeks), redosled(prema));
        EXPECT_EQ(razlicitih(), 0);
    }
}

TEST_F(SemaTest, AnEarlierDatabaseGetsTheAdditionsAtStart) {
    struct Slucaj {
        const char* ime;
        QStringList staro;   // what makes the database an earlier one
        QStringList dodato;  // what the start adds back: "table.column" or an object's name
    };
    const QStringList okidaci = {QStringLiteral("dokumenti_redosled_novi"), QStringLiteral("dokumenti_redosled_izmena"),
                                 QStringLiteral("registratori_redosled_novi"), QStringLiteral("registratori_redosled_izmena"),
                                 QStringLiteral("registratori_redosled_brisanje")};
    QStringList bezKolona;
    for (const QString& o : okidaci) bezKolona << QStringLiteral("DROP TRIGGER ") + o;
    bezKolona << QStringLiteral("DROP VIEW registratori_mesto") << QStringLiteral("DROP INDEX dokumenti_reg_broj") << QStringLiteral("DROP INDEX dokumenti_red_broj")
              << QStringLiteral("ALTER TABLE dokumenti DROP COLUMN d_brojn") << QStringLiteral("ALTER TABLE dokumenti DROP COLUMN d_red");
    // The triggers that log a change of what every article's walk reads.
    QStringList svih, bezSvih;
    for (const char* t : {"dokumenti", "registratori"})
        for (const char* v : {"novi", "brisanje", "izmena"}) svih << QStringLiteral("%1_izmena_svih_%2").arg(QLatin1String(t), QLatin1String(v));
    for (const QString& o : svih) bezSvih << QStringLiteral("DROP TRIGGER ") + o;
    // A trigger as an earlier version made it: it also counted the replaced line's article.
    const QStringList stariOkidac = {
        QStringLiteral("DROP TRIGGER izlaz_zamena_novi"),
        QStringLiteral("CREATE TABLE promene_artikala (pa_art INTEGER PRIMARY KEY, pa_broj INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TRIGGER izlaz_zamena_novi BEFORE INSERT ON izlaz WHEN EXISTS (SELECT 1 FROM izlaz WHERE rowid = NEW.rowid) "
                       "BEGIN INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 0, rowid, i_art FROM izlaz WHERE rowid = NEW.rowid; "
                       "INSERT INTO promene_artikala (pa_art, pa_broj) SELECT i_art, 1 FROM izlaz WHERE rowid = NEW.rowid AND "
                       "typeof(i_art) = 'integer' ON CONFLICT (pa_art) DO UPDATE SET pa_broj = pa_broj + 1; END")};
    // The log of changed goods lines: its table, index and triggers (those of every article's
    // changes among them).
    QStringList izmene = svih, bezIzmena;
    for (const char* t : {"ulaz", "izlaz"})
        for (const char* v : {"novi", "brisanje", "izmena"})
            izmene << QStringLiteral("%1_izmena_linije_%2").arg(QLatin1String(t), QLatin1String(v));
    for (const QString& o : izmene) bezIzmena << QStringLiteral("DROP TRIGGER ") + o;
    bezIzmena << QStringLiteral("DROP TABLE izmene_linija");
    // The triggers that tell of a goods line another row's id replaces.
    QStringList zamene, bezZamena;
    for (const char* t : {"ulaz", "izlaz"})
        for (const char* v : {"novi", "izmena"}) zamene << QStringLiteral("%1_zamena_%2").arg(QLatin1String(t), QLatin1String(v));
    for (const QString& o : zamene) bezZamena << QStringLiteral("DROP TRIGGER ") + o;
    const Slucaj slucajevi[] = {
        {"an index", {QStringLiteral("DROP INDEX dokumenti_red_broj")}, {QStringLiteral("dokumenti_red_broj")}},
        {"the log of changed goods lines", bezIzmena,
         QStringList{QStringLiteral("izmene_linija"), QStringLiteral("izmene_linija_art_cena")} + izmene},
        {"the log's indexes by article of an earlier version, without what keeps the versions of the rows it removes",
         {QStringLiteral("DROP INDEX izmene_linija_art_cena"), QStringLiteral("DROP TABLE izmene_artikala"),
          QStringLiteral("DROP TABLE izmene_skracene"),
          QStringLiteral("CREATE INDEX izmene_linija_art ON izmene_linija(il_art, il_id)"),
          QStringLiteral("CREATE INDEX izmene_linija_verzija ON izmene_linija(il_art, il_id) WHERE il_cena = 0")},
         {QStringLiteral("izmene_linija_art_cena"), QStringLiteral("izmene_artikala"), QStringLiteral("izmene_skracene")}},
        {"the triggers telling of a replaced goods line", bezZamena, zamene},
        {"an index of an expression", {QStringLiteral("DROP INDEX dokumenti_reg_posebni")}, {QStringLiteral("dokumenti_reg_posebni")}},
        {"the indexes of a register's and a partner's documents by date",
         {QStringLiteral("DROP INDEX dokumenti_reg_dat"), QStringLiteral("DROP INDEX dokumenti_par_dat")},
         {QStringLiteral("dokumenti_reg_dat"), QStringLiteral("dokumenti_par_dat")}},
        {"a trigger of an earlier version", stariOkidac, {QStringLiteral("izlaz_zamena_novi")}},
        {"the triggers logging a change of every article's walk", bezSvih, svih},
        {"a trigger", {QStringLiteral("DROP TRIGGER dokumenti_redosled_izmena")}, {QStringLiteral("dokumenti_redosled_izmena")}},
        {"a table with its index", {QStringLiteral("DROP TABLE logPartneri")},
         {QStringLiteral("logPartneri"), QStringLiteral("logpartneri_par")}},
        {"the header's version with its trigger",
         {QStringLiteral("DROP TRIGGER dokumenti_verzija"), QStringLiteral("ALTER TABLE dokumenti DROP COLUMN d_verzija")},
         {QStringLiteral("dokumenti.d_verzija"), QStringLiteral("dokumenti_verzija")}},
        {"the storno link with its index",
         {QStringLiteral("DROP INDEX dokumenti_storno"), QStringLiteral("ALTER TABLE dokumenti DROP COLUMN d_storno")},
         {QStringLiteral("dokumenti.d_storno"), QStringLiteral("dokumenti_storno")}},
        {"columns with their view, triggers and indexes", bezKolona,
         QStringList{QStringLiteral("dokumenti.d_brojn"), QStringLiteral("dokumenti.d_red"), QStringLiteral("registratori_mesto"),
                     QStringLiteral("dokumenti_reg_broj"), QStringLiteral("dokumenti_red_broj")} + okidaci},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        TearDown();
        SetUp();
        const qint64 b = registar(QStringLiteral("B"));
        const qint64 a = registar(QStringLiteral("A"));
        for (const QString& sql : s.staro) Sql::izvrsi(sql);
        // Rows written by the earlier version: nothing kept their values.
        for (int i = 1; i <= 30; ++i) dokument(i % 2 ? a : b, QString::number(31 - i));
        const Sema::Dopuna nema = Sema::nedostaje();
        QStringList trazeno = nema.kolone + nema.objekti;
        trazeno.sort();
        QStringList ocekivano = s.dodato;
        ocekivano.sort();
        EXPECT_EQ(trazeno, ocekivano);

        // The start adds it, with the values of the rows already there.
        Baza::zatvori();
        Promenljive::resetuj();
        Promenljive::ProgramFolder = folder->path();
        Funkcije::Inicijalizacija();
        ASSERT_TRUE(Baza::otvorena());
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_TRUE(Sema::nedostaje().kolone.isEmpty());
        EXPECT_TRUE(Sema::nedostaje().objekti.isEmpty());
        EXPECT_TRUE(Sema::nedostaje().uklonjeni.isEmpty());
        EXPECT_EQ(razlicitih(), 0);
        EXPECT_EQ(redosled(QStringLiteral("d_red, d_brojn")), redosled(QStringLiteral("r_pref, val(d_broj)")));
        // Later writes keep them, and a second pass has nothing to add.
        dokument(a, QStringLiteral("5s"));
        EXPECT_EQ(razlicitih(), 0);
        // A write of a header counts its version up.
        const QString verzija = QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_broj = '5s'");
        const qint64 pre = Sql::vrednost(verzija).toLongLong();
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap = 'x' WHERE d_broj = '5s'"));
        EXPECT_EQ(Sql::vrednost(verzija).toLongLong(), pre + 1);
        // A goods line naming its article by a BLOB is changed like any other.
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_kol) VALUES (1, x'01', 1)"));
        EXPECT_EQ(Sql::promeni(QStringLiteral("UPDATE izlaz SET i_kol = 2 WHERE typeof(i_art) = 'blob'")), 1);
        const Sema::Dopuna opet = Sema::dopuni();
        EXPECT_TRUE(opet.kolone.isEmpty() && opet.objekti.isEmpty());
    }
}

// A file of an earlier version logged a receipt's purchase price changed alone as a price a
// walk wrote. After the start its log takes that as a change of what the receipt's walk reads,
// and a transfer's receiving price alone (the register's kind as the walks read it) still as a
// walk's.
TEST_F(SemaTest, AfterTheStartAnEarlierDatabaseLogsAReceiptsPriceAloneAsAChange) {
    stariOkidacPrijema();
    const qint64 prijem = dokument(registar(QStringLiteral("U")), QStringLiteral("1"));
    const qint64 prenos = dokument(
        Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip) VALUES ('P', 'R', ' p ')")), QStringLiteral("1"));
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_kol, u_ncena) VALUES (?, 1, 1, 1, 10), (?, 1, 2, 1, 10)"),
                {prijem, prenos});
    pokreni();
    struct Slucaj {
        const char* ime;
        qint64 dok;
        int cena;  // il_cena of the row logged
    };
    for (const Slucaj& s : {Slucaj{"a receipt", prijem, 0}, Slucaj{"a transfer's receiving line", prenos, 1}}) {
        SCOPED_TRACE(s.ime);
        Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = u_ncena + 1 WHERE u_dok = ?"), {s.dok});
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT il_cena FROM izmene_linija ORDER BY il_id DESC LIMIT 1")).toInt(), s.cena);
    }
}

// The start on an earlier database links each storno copy (its number the cancelled one's
// followed by "s", in the same register) to the document it cancels; a copy whose document
// is not there, and a number that only ends in s, stay unlinked.
TEST_F(SemaTest, AnEarlierDatabasesStornoCopiesAreLinkedAtStart) {
    struct Dok {
        const char* ime;
        int reg;          // 0: A, 1: B, 2: C
        QVariant broj;
        const char* storno;  // the document it cancels (null: none)
    };
    const QVariant nema;
    const Dok dokumenti[] = {
        {"12", 0, QStringLiteral("12"), nullptr},
        {"12s", 0, QStringLiteral("12s"), "12"},
        {"9", 0, QStringLiteral("9"), nullptr},
        {"9S", 0, QStringLiteral("9S"), "9"},
        {"7s without its original", 0, QStringLiteral("7s"), nullptr},
        {"8", 0, QStringLiteral("8"), nullptr},
        {"8s in another register", 1, QStringLiteral("8s"), nullptr},
        {"10", 0, QStringLiteral("10"), nullptr},
        {"10ss", 0, QStringLiteral("10ss"), nullptr},
        {"100s", 0, QStringLiteral("100s"), nullptr},
        {"12/B", 0, QStringLiteral("12/B"), nullptr},
        {"12/Bs", 0, QStringLiteral("12/Bs"), "12/B"},
        {" 1 2", 1, QStringLiteral(" 1 2"), nullptr},
        {" 1 2s", 1, QStringLiteral(" 1 2s"), " 1 2"},
        {"3", 1, QStringLiteral("3"), nullptr},
        {"3s", 1, QStringLiteral("3s"), "3"},
        {"3ss", 1, QStringLiteral("3ss"), "3s"},
        {"abc", 1, QStringLiteral("abc"), nullptr},
        {"abcs", 1, QStringLiteral("abcs"), "abc"},
        {"5 first", 1, QStringLiteral("5"), nullptr},
        {"5 second", 1, QStringLiteral("5"), nullptr},
        {"5s", 1, QStringLiteral("5s"), "5 first"},
        // Without a number: none, or an empty one; the copy is "s" (either case).
        {"none in A", 0, nema, nullptr},
        {"s in A", 0, QStringLiteral("s"), "none in A"},
        {"empty in B", 1, QStringLiteral(""), nullptr},
        {"S in B", 1, QStringLiteral("S"), "empty in B"},
        {"empty in C", 2, QStringLiteral(""), nullptr},
        {"none in C", 2, nema, nullptr},
        {"s in C", 2, QStringLiteral("s"), "empty in C"},
        {"another s in C", 2, QStringLiteral("s"), "empty in C"},
    };
    const qint64 reg[] = {registar(QStringLiteral("A")), registar(QStringLiteral("B")), registar(QStringLiteral("C"))};
    bezVezeStorna();
    QHash<QString, qint64> id;
    for (const Dok& d : dokumenti) id.insert(QString::fromUtf8(d.ime), dokument(reg[d.reg], d.broj));
    pokreni();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    for (const Dok& d : dokumenti) {
        SCOPED_TRACE(d.ime);
        const qint64 veza =
            Sql::vrednost(QStringLiteral("SELECT d_storno FROM dokumenti WHERE d_id = ?"), {id.value(QString::fromUtf8(d.ime))})
                .toLongLong();
        EXPECT_EQ(veza, d.storno ? id.value(QString::fromUtf8(d.storno)) : 0);
    }
}

namespace {
// The virtual machine's steps of every statement the connection runs.
int brojKoraka(unsigned tip, void* koraci, void* naredba, void*) {
    if (tip == SQLITE_TRACE_PROFILE)
        *static_cast<qint64*>(koraci) += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(naredba), SQLITE_STMTSTATUS_VM_STEP, 1);
    return 0;
}
}  // namespace

// The start's upgrade of an earlier firm reads each document a bounded number of times: its
// work grows as the firm does. Finding each copy's document by walking its whole register
// would grow as the copies times the register, and hold every other instance up on a large
// firm.
TEST_F(SemaTest, TheUpgradesWorkGrowsAsTheFirmDoes) {
    auto koraci = [this](int dokumenata) {
        TearDown();
        SetUp();
        const qint64 a = registar(QStringLiteral("A"));
        const qint64 b = registar(QStringLiteral("B"));
        qint64 kopija = 0;
        {
            Transakcija t;
            // Most documents in one register, one in twenty with its storno copy, and a few
            // documents without a number with theirs.
            for (int i = 1; i <= dokumenata; ++i) {
                const qint64 reg = i % 10 ? a : b;
                dokument(reg, i % 97 ? QVariant(QString::number(i)) : QVariant());
                if (i % 20 == 0 && i % 97) kopija += dokument(reg, QString::number(i) + QLatin1Char('s')) > 0;
                if (i % 97 == 0) kopija += dokument(reg, QStringLiteral("s")) > 0;
            }
            t.potvrdi();
        }
        bezVezeStorna();
        qint64 n = 0;
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &brojKoraka, &n);
        const Sema::Dopuna d = Sema::dopuni();
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        EXPECT_EQ(d.kolone, QStringList{QStringLiteral("dokumenti.d_storno")});
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_storno <> 0")).toLongLong(),
                  kopija);
        return n;
    };
    const qint64 manja = koraci(1000);
    const qint64 veca = koraci(4000);
    ASSERT_GT(manja, 0);
    // Four times the documents: about four times the work (sorting the new index adds a
    // little), far from the sixteen of a walk per copy.
    EXPECT_LT(double(veca) / double(manja), 6.0) << manja << " / " << veca;
}
