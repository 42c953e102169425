// Upgrade scripts ravoupgrade.ini: reading the pending blocks, the question, and applying
// each block once per database, whole or not at all.
#include "Okruzenje.h"

#include "app/Nadogradnja.h"
#include "app/Procesi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <optional>
#include <string>
#include <vector>

namespace P = Promenljive;
using D = Dijalozi::Dugmad;
using O = Dijalozi::Odgovor;

namespace {

// Copies to standard strings so the lists can be compared with the expected vectors and a mismatch
// prints as readable text.
std::vector<std::string> uStd(const QStringList& l) {
    std::vector<std::string> v;
    for (const QString& s : l) v.push_back(s.toStdString());
    return v;
}

// A complete block in the file's form.
QByteArray blok(const char* zaglavlje, const char* opis, const char* komande) {
    // The description and the commands must bring their own line ends, because the next tag is
    // appended directly behind them. An empty description therefore leaves no line between the
    // tags: blok("[upgrade:1]", "", "A\r\n") gives [upgrade:1], [desc], [begin], A and [end], one
    // to a line.
    return QByteArray(zaglavlje) + "\r\n[desc]\r\n" + opis + "[begin]\r\n" + komande + "[end]\r\n";
}

}  // namespace

// The cases tie the number to one place in the line: at most 14 characters from index 9, the
// length of "[upgrade:", with the closing bracket included when it falls among them. Text before
// the tag shifts the window, so "ab[upgrade:5]" yields "e:5]". vrednost then reads the leading
// number: "7]" is 7, " 3]" is 3, and text that does not start with a number is 0.
TEST(NadogradnjaCitanje, BrojIzZaglavlja) {
    struct Slucaj {
        const char* red;
        const char* broj;
        double vrednost;
    };
    const std::vector<Slucaj> slucajevi = {
        {"[upgrade:7]", "7]", 7},
        {"[upgrade:0000000012]", "0000000012]", 12},
        {"[upgrade: 3]", " 3]", 3},
        {"[upgrade:12345678901234]", "12345678901234", 12345678901234.0},
        {"[upgrade:123456789012345678]", "12345678901234", 12345678901234.0},
        {"[upgrade:]", "]", 0},
        {"ab[upgrade:5]", "e:5]", 0},
        {"123456789[upgrade:5]", "[upgrade:5]", 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.red);
        const QString broj = Nadogradnja::brojIzZaglavlja(QString::fromUtf8(s.red));
        EXPECT_EQ(broj.toStdString(), s.broj);
        // Exact comparison of doubles works here: the largest value, 12345678901234, is below 2^53
        // and has an exact representation.
        EXPECT_EQ(Nadogradnja::vrednost(broj), s.vrednost);
    }
}

TEST(NadogradnjaCitanje, Blokovi) {
    struct Ocekivan {
        std::string broj;
        std::string opis;
        std::vector<std::string> komande;
    };
    struct Slucaj {
        const char* naziv;
        QByteArray fajl;
        // Blocks up to and including this number are left out: with 5, blocks 3 and 5 go and 7
        // stays. With 0, "ab[upgrade:5]", whose number reads as 0, gives no block either.
        double poslednji;
        std::vector<Ocekivan> blokovi;
        // Numbers of the blocks in which the file ended before their [end]. They are reported here
        // and not returned among the blocks.
        std::vector<std::string> nedovrseni;
    };
    // A complete block put before the broken ones, to show that a cut-off block does not take the
    // finished one with it.
    const QByteArray jedan = blok("[upgrade:1]", "Prvi\r\n", "A\r\n");
    // What the cases settle about the text: lines between the header and [desc] and lines after
    // [end] are ignored, blank lines among the commands are dropped, and CR LF, LF or CR may end
    // the lines. The description comes back with CR LF whatever the file used, while a command
    // comes back without its line end.
    const std::vector<Slucaj> slucajevi = {
        {"bez zaglavlja", "[desc]\r\nx\r\n[begin]\r\nA\r\n[end]\r\n", 0, {}, {}},
        {"broj sa zagradom", blok("[upgrade:7]", "Opis\r\n", "UPDATE a SET b = 1\r\n"), 0,
         {{"7]", "Opis\r\n", {"UPDATE a SET b = 1"}}}, {}},
        {"znakovi pre oznake", blok("ab[upgrade:5]", "", "A\r\n") + blok("[upgrade:6]", "", "B\r\n"), 0,
         {{"6]", "", {"B"}}}, {}},
        {"broj duzi od 14 cifara", blok("[upgrade:123456789012345678]", "", "A\r\n"), 0,
         {{"12345678901234", "", {"A"}}}, {}},
        {"primenjeni se preskacu",
         blok("[upgrade:0003]", "", "A\r\n") + blok("[upgrade:0005]", "", "B\r\n") + blok("[upgrade:0007]", "", "C\r\n"),
         5, {{"0007]", "", {"C"}}}, {}},
        {"linije pre [desc] i opis u dva reda",
         "[upgrade:1]\r\nbeleska\r\n[desc]\r\nprvi red\r\ndrugi red\r\n[begin]\r\nA\r\nB\r\n[end]\r\nposle\r\n", 0,
         {{"1]", "prvi red\r\ndrugi red\r\n", {"A", "B"}}}, {}},
        {"prazan opis", "[upgrade:1]\r\n[desc]\r\n[begin]\r\nA\r\n[end]\r\n", 0, {{"1]", "", {"A"}}}, {}},
        {"prazne linije medju komandama", blok("[upgrade:1]", "", "\r\nA\r\n\r\nB\r\n   \r\n"), 0,
         {{"1]", "", {"A", "B"}}}, {}},
        {"kraj fajla pre [desc]", jedan + "[upgrade:2]\r\nnesto\r\n", 0, {{"1]", "Prvi\r\n", {"A"}}}, {"2]"}},
        {"kraj fajla pre [begin]", jedan + "[upgrade:2]\r\n[desc]\r\nopis\r\n", 0, {{"1]", "Prvi\r\n", {"A"}}},
         {"2]"}},
        {"kraj fajla pre [end]", jedan + "[upgrade:2]\r\n[desc]\r\n[begin]\r\nB\r\n", 0, {{"1]", "Prvi\r\n", {"A"}}},
         {"2]"}},
        {"samo LF", "[upgrade:1]\n[desc]\nPrvi\n[begin]\nA\n[end]\n", 0, {{"1]", "Prvi\r\n", {"A"}}}, {}},
        {"samo CR", "[upgrade:1]\r[desc]\rPrvi\r[begin]\rA\r[end]\r", 0, {{"1]", "Prvi\r\n", {"A"}}}, {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const Nadogradnja::Procitano r = Nadogradnja::procitaj(QString::fromUtf8(s.fajl), s.poslednji);
        // Must hold before the loop, which indexes the blocks read by the expected count.
        ASSERT_EQ(size_t(r.blokovi.size()), s.blokovi.size());
        for (size_t i = 0; i < s.blokovi.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.blokovi[i].broj.toStdString(), s.blokovi[i].broj);
            EXPECT_EQ(r.blokovi[i].opis.toStdString(), s.blokovi[i].opis);
            EXPECT_EQ(uStd(r.blokovi[i].komande), s.blokovi[i].komande);
        }
        EXPECT_EQ(uStd(r.nedovrseni), s.nedovrseni);
    }
}

// Fixture for the cases that need a database and a folder. Typically a test writes the script,
// queues the answers, calls pokreni and then reads the effect through tabele, upgradeLog and the
// boxes recorded in dijalozi.
class NadogradnjaTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
    }

    // One start of the program: its procesi row, then the upgrade step of the main window's
    // load, which hides errors in SQL commands.
    void pokreni() {
        // The row has to exist first: the applied number is stored in it, and the log lines carry
        // its id. A second pokreni in the same test gets a row and an id of its own.
        P::ProcesID = Procesi::registruj();
        Procedura p(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
        // A failure inside a block is still shown in spite of this: the Primena cases with a bad
        // statement expect an OK box that names it.
        p.bezPoruke(BrojGreske::GreskaUKomandi);
        Nadogradnja::izvrsi(putanja(QStringLiteral("ravoupgrade.ini")), p);
    }

    // The block numbers that the question offered; empty when no question was shown.
    QStringList ponudjeno() const {
        QStringList brojevi;
        const QString oznaka = QStringLiteral("Nadogradnja : \r\n");
        for (const auto& k : dijalozi.prikazano) {
            // The notice about a cut-off block has an OK button and is passed over; the question
            // is the box with Yes and No.
            if (k.dugmad != D::DaNe) continue;
            // One question can hold several labels. In "Nadogradnja : \r\n0001]\r\nOpis : " the
            // number starts right behind the label and ends before the next line break, which
            // gives "0001]".
            for (int i = k.tekst.indexOf(oznaka); i >= 0; i = k.tekst.indexOf(oznaka, i + 1)) {
                const int od = i + oznaka.size();
                brojevi << k.tekst.mid(od, k.tekst.indexOf(QStringLiteral("\r\n"), od) - od);
            }
        }
        return brojevi;
    }

    // What the blocks of the cases change: the values of nt in ascending order, and
    // whether table nt2 exists.
    static std::string tabele() {
        // The inner query sets the order in which the values are joined. group_concat over no rows
        // is NULL, so coalesce is needed to turn an empty table into "nt="; rows 12 and 11 give
        // "nt=11,12".
        std::string t = "nt=" + Sql::vrednost(QStringLiteral("SELECT coalesce(group_concat(a), '') FROM "
                                                               "(SELECT a FROM nt ORDER BY a)"))
                                    .toString()
                                    .toStdString();
        // nt2 is reported by its presence alone, which shows whether a CREATE TABLE in a block was
        // kept or rolled back.
        if (Baza::tabele().contains(QStringLiteral("nt2"))) t += " nt2";
        return t;
    }

    // Returns the upgrade lines in the order they were written and checks that they belong to the
    // current start. Call it before a further pokreni: that changes P::ProcesID, and the lines of
    // the earlier start would then fail the check.
    static std::vector<std::string> upgradeLog() {
        std::vector<std::string> l;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_txt, l_proces FROM log WHERE substr(l_txt, 1, 8) = 'Upgrade:' "
                                                 "ORDER BY l_id"));
        while (q.next()) {
            EXPECT_EQ(q.value(1).toLongLong(), P::ProcesID);
            l.push_back(q.value(0).toString().toStdString());
        }
        return l;
    }
};

// Numbers are compared by value: as text "9]" would beat "10]". The stored text is returned
// unchanged, leading zeros and bracket included.
TEST_F(NadogradnjaTest, PoslednjiPrimenjen) {
    struct Slucaj {
        const char* naziv;
        QVariantList ostali;  // p_upgrade of rows besides the delivered one (whose value is empty)
        // Removes the delivered row as well, to tell a table without rows (empty text) from rows
        // that hold no number ("0").
        bool bezRedova;
        const char* poslednji;
    };
    const std::vector<Slucaj> slucajevi = {
        {"samo prazne vrednosti", {QVariant(), QVariant()}, false, "0"},
        {"po vrednosti, ne po tekstu", {QStringLiteral("9]"), QStringLiteral("10]"), QVariant()}, false, "10]"},
        {"ista sirina", {QStringLiteral("0002]"), QStringLiteral("0011]")}, false, "0011]"},
        {"prazna tabela", {}, true, ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        Sql::izvrsi(QStringLiteral("DELETE FROM procesi WHERE p_id > 1"));
        // The case that uses this has to stay last, because nothing in the loop puts the delivered
        // row back.
        if (s.bezRedova) Sql::izvrsi(QStringLiteral("DELETE FROM procesi"));
        for (const QVariant& v : s.ostali) Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_upgrade) VALUES (?)"), {v});
        EXPECT_EQ(Nadogradnja::poslednjiPrimenjen().toStdString(), s.poslednji);
    }
}

// The question lists every pending block with its number, description and statements.
TEST_F(NadogradnjaTest, TekstPitanja) {
    // The first block has a two-line description and a blank line between its commands; the second
    // has no description. The expected text drops the blank line and leaves the bare "Opis : "
    // label for the second.
    pisiFajl(QStringLiteral("ravoupgrade.ini"),
             blok("[upgrade:0001]", "Nova tabela\r\nza proveru\r\n", "CREATE TABLE nt (a INTEGER)\r\n\r\nINSERT INTO nt VALUES (1)\r\n") +
                 blok("[upgrade:0002]", "", "UPDATE nt SET a = 2\r\n"));
    dijalozi.odgovori.append(O::Ne);
    pokreni();
    const QString ocekivano = QStringLiteral(
        "Od poslednje nadogradnje potrebno je nadograditi: \r\n"
        "Nadogradnja : \r\n0001]\r\nOpis : \r\nNova tabela\r\nza proveru\r\n"
        "Komanda : \r\nCREATE TABLE nt (a INTEGER)\r\nINSERT INTO nt VALUES (1)\r\n\r\n"
        "Nadogradnja : \r\n0002]\r\nOpis : \r\nKomanda : \r\nUPDATE nt SET a = 2\r\n\r\n"
        "\r\nDa li želite da izvršite navedene nadogradnje?");
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(dijalozi.prikazano[0].tekst.toStdString(), ocekivano.toStdString());
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, D::DaNe);
    EXPECT_EQ(dijalozi.prikazano[0].naslov.toStdString(), Dijalozi::naslovPrograma().toStdString());
}

// One start applies the pending blocks; a second start shows what is still pending.
TEST_F(NadogradnjaTest, Primena) {
    // An expected box: its buttons and a piece of text it must contain.
    struct Kutija {
        D dugmad;
        const char* sadrzi;
    };
    struct Slucaj {
        const char* naziv;
        std::optional<QByteArray> fajl;
        QVariantList ranije;  // p_upgrade of earlier starts
        std::vector<O> odgovori;
        std::vector<Kutija> kutije;
        std::string tabele;
        std::vector<std::string> log;
        // What this start's row must hold afterwards; nullopt means that the column is still NULL.
        std::optional<std::string> pUpgrade;
        std::optional<std::vector<std::string>> ponovo;  // offered at the next start
    };
    using Lista = std::vector<std::string>;
    const QByteArray prvi = blok("[upgrade:0001]", "Prvi red\r\n", "INSERT INTO nt VALUES (1)\r\n");
    // A log line is the command as written, followed by the number of rows it changed.
    const std::string logPrvog = "Upgrade: INSERT INTO nt VALUES (1), records affected 1";
    // Points the table settles: blocks run in file order, so 0003] goes first, the lower 0002] is
    // still applied, and the row ends with 0003]. A failing command undoes its own block, table
    // creation included, and stops the run, while blocks before it stay. With 9] and 10] recorded,
    // just 11 is pending; a text comparison would take 9] as the last and offer 10 again. A
    // cut-off block is announced ahead of the question, and the finished block before it can still
    // be applied.
    const std::vector<Slucaj> slucajevi = {
        {"bez fajla", std::nullopt, {}, {O::Da}, {}, "nt=", {}, std::nullopt, Lista{}},
        {"fajl bez zaglavlja", QByteArray("[desc]\r\nx\r\n[begin]\r\nINSERT INTO nt VALUES (1)\r\n[end]\r\n"), {}, {O::Da},
         {}, "nt=", {}, std::nullopt, Lista{}},
        {"dva bloka",
         blok("[upgrade:0001]", "",
              "CREATE TABLE nt2 (b INTEGER)\r\nINSERT INTO nt VALUES (1)\r\nINSERT INTO nt VALUES (2)\r\n") +
             blok("[upgrade:0002]", "", "UPDATE nt SET a = a + 10\r\n"),
         {}, {O::Da}, {{D::DaNe, "0002]"}}, "nt=11,12 nt2",
         {"Upgrade: CREATE TABLE nt2 (b INTEGER), records affected 0",
          "Upgrade: INSERT INTO nt VALUES (1), records affected 1",
          "Upgrade: INSERT INTO nt VALUES (2), records affected 1",
          "Upgrade: UPDATE nt SET a = a + 10, records affected 2"},
         "0002]", Lista{}},
        {"redosled fajla",
         blok("[upgrade:0003]", "", "INSERT INTO nt VALUES (3)\r\n") + blok("[upgrade:0002]", "", "INSERT INTO nt VALUES (2)\r\n"),
         {}, {O::Da}, {{D::DaNe, "0002]"}}, "nt=2,3",
         {"Upgrade: INSERT INTO nt VALUES (3), records affected 1", "Upgrade: INSERT INTO nt VALUES (2), records affected 1"},
         "0003]", Lista{}},
        {"greska vraca svoj blok i zaustavlja ostale",
         prvi + blok("[upgrade:0002]", "", "INSERT INTO nt VALUES (2)\r\nINSERT INTO nepostojeca VALUES (1)\r\n") +
             blok("[upgrade:0003]", "", "INSERT INTO nt VALUES (3)\r\n"),
         {}, {O::Da}, {{D::DaNe, "0003]"}, {D::OK, "nepostojeca"}}, "nt=1", {logPrvog}, "0001]", Lista{"0002]", "0003]"}},
        {"sintaksna greska vraca i novu tabelu",
         blok("[upgrade:0001]", "", "CREATE TABLE nt2 (b INTEGER)\r\nINSERT INTO nt VALUES (1)\r\nINSRT INTO nt VALUES (2)\r\n"),
         {}, {O::Da}, {{D::DaNe, "0001]"}, {D::OK, "INSRT"}}, "nt=", {}, std::nullopt, Lista{"0001]"}},
        {"odgovor Ne", prvi, {}, {O::Ne}, {{D::DaNe, "0001]"}}, "nt=", {}, std::nullopt, Lista{"0001]"}},
        {"sve vec primenjeno", prvi + blok("[upgrade:0002]", "", "INSERT INTO nt VALUES (2)\r\n"),
         {QStringLiteral("0002]"), QVariant()}, {O::Da}, {}, "nt=", {}, std::nullopt, Lista{}},
        {"brojevi razlicite sirine",
         blok("[upgrade:9]", "", "INSERT INTO nt VALUES (9)\r\n") + blok("[upgrade:10]", "", "INSERT INTO nt VALUES (10)\r\n") +
             blok("[upgrade:11]", "", "INSERT INTO nt VALUES (11)\r\n"),
         {QStringLiteral("9]"), QStringLiteral("10]")}, {O::Da}, {{D::DaNe, "11]"}}, "nt=11",
         {"Upgrade: INSERT INTO nt VALUES (11), records affected 1"}, "11]", Lista{}},
        {"fajl se zavrsava u bloku",
         prvi + "[upgrade:0002]\r\n[desc]\r\nbez kraja\r\n[begin]\r\nINSERT INTO nt VALUES (2)\r\n", {}, {O::OK, O::Da},
         {{D::OK, "0002]"}, {D::DaNe, "0001]"}}, "nt=1", {logPrvog}, "0001]", Lista{}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // A fresh folder and database for every case.
        TearDown();
        // The same two steps as in the fixture's SetUp, repeated by hand because the framework
        // runs that once per test and not per case.
        RavoTest::SetUp();
        pripremi();
        dijalozi.prikazano.clear();
        dijalozi.odgovori.clear();
        Sql::izvrsi(QStringLiteral("CREATE TABLE nt (a INTEGER)"));
        if (s.fajl) pisiFajl(QStringLiteral("ravoupgrade.ini"), *s.fajl);
        // Rows of earlier starts go in before pokreni, which then adds this start's own row.
        for (const QVariant& v : s.ranije) Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_upgrade) VALUES (?)"), {v});

        for (O o : s.odgovori) dijalozi.odgovori.append(o);
        pokreni();
        // Checked first because the loop below indexes prikazano by the expected boxes. On a
        // mismatch the texts that were shown are printed.
        ASSERT_EQ(dijalozi.prikazano.size(), qsizetype(s.kutije.size())) << dijalozi.tekstovi().join('|').toStdString();
        for (size_t i = 0; i < s.kutije.size(); ++i) {
            EXPECT_EQ(dijalozi.prikazano[i].dugmad, s.kutije[i].dugmad);
            EXPECT_TRUE(dijalozi.prikazano[i].tekst.contains(QString::fromUtf8(s.kutije[i].sadrzi)))
                << dijalozi.prikazano[i].tekst.toStdString();
        }
        EXPECT_EQ(tabele(), s.tabele);
        EXPECT_EQ(upgradeLog(), s.log);
        // Looks at this start's row alone, so numbers inserted from s.ranije cannot pass for a new
        // record.
        QSqlQuery red = Sql::izvrsi(QStringLiteral("SELECT p_upgrade, p_upgradetext FROM procesi WHERE p_id = ?"), {P::ProcesID});
        ASSERT_TRUE(red.next());
        if (s.pUpgrade) {
            EXPECT_EQ(red.value(0).toString().toStdString(), *s.pUpgrade);
            // The text column must hold an empty string and not NULL. The comparison of texts
            // below could not tell the two apart.
            EXPECT_FALSE(red.value(1).isNull());
            EXPECT_EQ(red.value(1).toString().toStdString(), "");
        } else {
            EXPECT_TRUE(red.value(0).isNull()) << red.value(0).toString().toStdString();
        }

        if (!s.ponovo) continue;
        dijalozi.prikazano.clear();
        dijalozi.odgovori.clear();
        // No to the question; a notice before it takes its answer as OK.
        for (int i = 0; i < 3; ++i) dijalozi.odgovori.append(O::Ne);
        pokreni();
        // The second start reads the file and the recorded numbers again, so a block that was
        // rolled back or declined is offered and an applied one is not.
        EXPECT_EQ(uStd(ponudjeno()), *s.ponovo);
    }
}

// A statement that would end the block's transaction (or step outside it) fails the block:
// nothing of the block stays, nothing is recorded, and no transaction is left open.
TEST_F(NadogradnjaTest, BlockCannotEndItsTransaction) {
    // The list varies case, leading blanks and comments. In the last entry the comment ends at the
    // line feed, so ROLLBACK is a statement and not part of the comment.
    const char* naredbe[] = {"COMMIT",
                             "commit transaction",
                             "END",
                             "  end transaction",
                             "ROLLBACK",
                             "BEGIN",
                             "begin immediate",
                             "SAVEPOINT s1",
                             "RELEASE s1",
                             "/* napomena */ COMMIT",
                             "ATTACH DATABASE 'druga.db' AS druga",
                             "DETACH DATABASE druga",
                             "VACUUM",
                             // Reached after an empty statement, another statement or a comment.
                             ";COMMIT",
                             " ; ;  commit",
                             "/* a */ ; /* b */ END",
                             "INSERT INTO nt VALUES (5); COMMIT; INSERT INTO nt VALUES (6)",
                             "SELECT 1;;ATTACH 'druga.db' AS druga",
                             ";vacuum",
                             "/**/Vacuum main",
                             "SELECT 1; VACUUM INTO 'kopija.db'",
                             "UPDATE nt SET a = 1;--\nROLLBACK"};
    Sql::izvrsi(QStringLiteral("CREATE TABLE nt (a INTEGER)"));
    for (const char* naredba : naredbe) {
        SCOPED_TRACE(naredba);
        // The check is tested first on the bare text; the rest of the turn then takes the same
        // text through a whole start.
        EXPECT_TRUE(Nadogradnja::upravljaTransakcijom(QString::fromLatin1(naredba)));
        TearDown();
        RavoTest::SetUp();
        pripremi();
        Sql::izvrsi(QStringLiteral("CREATE TABLE nt (a INTEGER)"));
        // The statement sits between two inserts, with another block behind. Had a COMMIT gone
        // through, the first insert would survive the failure; had the run gone on, block 0002
        // would add 3. Either one shows in tabele.
        pisiFajl(QStringLiteral("ravoupgrade.ini"),
                 blok("[upgrade:0001]", "", QByteArray("INSERT INTO nt VALUES (1)\r\n") + naredba +
                                                "\r\nINSERT INTO nt VALUES (2)\r\n") +
                     blok("[upgrade:0002]", "", "INSERT INTO nt VALUES (3)\r\n"));
        // Assigned and not appended, so exactly one answer is waiting: Yes to the question. The
        // second box is the refusal.
        dijalozi.odgovori = {O::Da};
        pokreni();
        ASSERT_EQ(dijalozi.prikazano.size(), 2) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_TRUE(dijalozi.prikazano[1].tekst.contains(QStringLiteral("ne sme da završi ni da započne transakciju")))
            << dijalozi.prikazano[1].tekst.toStdString();
        EXPECT_EQ(tabele(), "nt=");
        EXPECT_TRUE(upgradeLog().empty());
        EXPECT_EQ(Transakcija::dubina(), 0);
        EXPECT_TRUE(Sql::vrednost(QStringLiteral("SELECT p_upgrade FROM procesi WHERE p_id = ?"), {P::ProcesID}).isNull());
        EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("druga.db"))));
        EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("kopija.db"))));
        // The connection is still usable for a write of its own.
        Transakcija t;
        Sql::izvrsi(QStringLiteral("INSERT INTO nt VALUES (9)"));
        t.potvrdi();
    }
    // These must pass: the words stand in a comment, in a string or inside a longer name such as
    // ends or vacuum_, so a plain search of the text would refuse them wrongly.
    for (const char* obicna : {"INSERT INTO nt VALUES (1)", "UPDATE nt SET a = 1", "CREATE TABLE ends (a)",
                               "DELETE FROM nt WHERE a IN (SELECT a FROM nt)", "  /* COMMIT */ UPDATE nt SET a = 2",
                               "UPDATE nt SET a = 1; -- COMMIT", "SELECT 'COMMIT; VACUUM'", "SELECT 1 AS vacuum_"}) {
        SCOPED_TRACE(obicna);
        EXPECT_FALSE(Nadogradnja::upravljaTransakcijom(QString::fromLatin1(obicna)));
    }
}

// Every statement SQLite compiles from a line runs in turn, after its own check; the log line
// counts the rows they changed themselves (a trigger's rows are not counted).
TEST_F(NadogradnjaTest, EveryStatementOfALineRunsInTurn) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE nt (a INTEGER)"));
    Sql::izvrsi(QStringLiteral("CREATE TABLE nt3 (a INTEGER)"));
    // The UPDATE below changes two rows of nt, and through this trigger two rows are added to nt3.
    // The log must say 2 and not 4.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER nt_t AFTER UPDATE ON nt BEGIN INSERT INTO nt3 VALUES (new.a); END"));
    // The second line opens with an empty statement and has a semicolon inside a comment; neither
    // may upset the splitting. In the third, SQLite can compile the INSERT only once the CREATE
    // TABLE before it has run, so the statements cannot be prepared together in advance.
    pisiFajl(QStringLiteral("ravoupgrade.ini"),
             blok("[upgrade:0001]", "", "INSERT INTO nt VALUES (1); INSERT INTO nt VALUES (2)\r\n"
                                        ";UPDATE nt SET a = a + 10 /* ; */;\r\n"
                                        "CREATE TABLE nt2 (b); INSERT INTO nt2 VALUES (1)\r\n"));
    dijalozi.odgovori = {O::Da};
    pokreni();
    EXPECT_EQ(tabele(), "nt=11,12 nt2");
    // A line gets one log entry however many statements it holds, with their counts added: 1 + 1
    // for the first, 0 + 1 for the third.
    EXPECT_EQ(upgradeLog(), (std::vector<std::string>{
                                "Upgrade: INSERT INTO nt VALUES (1); INSERT INTO nt VALUES (2), records affected 2",
                                "Upgrade: ;UPDATE nt SET a = a + 10 /* ; */;, records affected 2",
                                "Upgrade: CREATE TABLE nt2 (b); INSERT INTO nt2 VALUES (1), records affected 1"}));
    EXPECT_EQ(Nadogradnja::poslednjiPrimenjen().toStdString(), "0001]");
}

// Another instance that started with this one applied a block after this one read the file:
// the block is not applied a second time; the blocks past it still are.
TEST_F(NadogradnjaTest, BlockAppliedMeanwhileByAnotherInstanceIsSkipped) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE nt (a INTEGER)"));
    const QByteArray fajl = blok("[upgrade:0001]", "", "INSERT INTO nt VALUES (1)\r\n") +
                            blok("[upgrade:0002]", "", "INSERT INTO nt VALUES (2)\r\n") +
                            blok("[upgrade:0003]", "", "INSERT INTO nt VALUES (3)\r\n");
    // The steps of a start are done by hand, because the test has to get between reading and
    // applying.
    P::ProcesID = Procesi::registruj();
    const Nadogradnja::Procitano procitano = Nadogradnja::procitaj(QString::fromLatin1(fajl), 0);
    ASSERT_EQ(procitano.blokovi.size(), 3);
    // The other instance, between this one's reading and applying.
    Sql::izvrsi(QStringLiteral("INSERT INTO nt VALUES (1), (2)"));
    // 0002] as the highest recorded number covers block 0001 too, so both must be passed over.
    Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_upgrade) VALUES ('0002]')"));

    Procedura p(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
    // primeni returns the number of blocks it applied. It has to consult the recorded numbers
    // again, since the list it is given still holds all three blocks.
    EXPECT_EQ(Nadogradnja::primeni(procitano.blokovi, p), 1);
    // Repeating the first two blocks would give 1,1,2,2,3.
    EXPECT_EQ(tabele(), "nt=1,2,3");
    EXPECT_EQ(upgradeLog(), std::vector<std::string>{"Upgrade: INSERT INTO nt VALUES (3), records affected 1"});
    EXPECT_EQ(Nadogradnja::poslednjiPrimenjen().toStdString(), "0003]");
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// One instance's start applying the file, run by the test below in two processes at once.
TEST(NadogradnjaDete, DISABLED_PrimeniKadaBudeSignal) {
    // The DISABLED_ prefix keeps this body out of ordinary runs. The parent starts the test
    // program again with a filter for this name and the switch that admits disabled tests, and
    // passes the folder in the environment. A run without the parent has no folder and is skipped.
    const QString folder = qEnvironmentVariable("RAVO_NADOGRADNJA_DETE");
    if (folder.isEmpty()) GTEST_SKIP() << "a child of TwoInstancesApplyABlockOnce";
    const QDir dir(folder);
    // There is no fixture here, so the scripted dialogs and the database are set up by hand; the
    // database is the parent's file.
    SkriptovaniDijalozi d;
    Dijalozi::postavi(&d);
    Baza::otvori(dir.filePath(QStringLiteral("db/ravo.db")));
    P::ProcesID = Procesi::registruj();
    QFile f(dir.filePath(QStringLiteral("ravoupgrade.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read before the signal, so both processes hold the same pending block when they begin to
    // apply it.
    const Nadogradnja::Procitano procitano =
        Nadogradnja::procitaj(QString::fromUtf8(f.readAll()), Nadogradnja::vrednost(Nadogradnja::poslednjiPrimenjen()));
    ASSERT_EQ(procitano.blokovi.size(), 1);
    // Both have read the file; now both apply it.
    QFile spreman(dir.filePath(QStringLiteral("spreman-%1").arg(QCoreApplication::applicationPid())));
    ASSERT_TRUE(spreman.open(QIODevice::WriteOnly));
    spreman.close();
    // After 20 seconds the child goes on without the signal instead of hanging.
    QDeadlineTimer rok(20000);
    while (!QFile::exists(dir.filePath(QStringLiteral("kreni"))) && !rok.hasExpired()) QThread::msleep(5);
    Procedura p(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
    Nadogradnja::primeni(procitano.blokovi, p);
    // The child that finds the block already applied must finish as quietly as the one that
    // applied it.
    EXPECT_TRUE(d.prikazano.isEmpty()) << d.tekstovi().join('|').toStdString();
    Baza::zatvori();
    // d is a local object, so it is withdrawn before it goes out of scope.
    Dijalozi::postavi(nullptr);
}

TEST_F(NadogradnjaTest, TwoInstancesApplyABlockOnce) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE nt (a INTEGER)"));
    // The parent lets go of the database before the children open it, and opens it again for the
    // checks once they have finished.
    Baza::zatvori();
    pisiFajl(QStringLiteral("ravoupgrade.ini"), blok("[upgrade:0001]", "", "INSERT INTO nt VALUES (1)\r\n"));
    std::vector<std::unique_ptr<QProcess>> deca;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RAVO_NADOGRADNJA_DETE"), folder->path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=NadogradnjaDete.DISABLED_PrimeniKadaBudeSignal"), QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(p->waitForStarted(10000));
        deca.push_back(std::move(p));
    }
    // Both children must have read the file before the signal. Otherwise the second could read a
    // list that no longer holds the block, and the two would not compete.
    QDeadlineTimer rok(30000);
    while (QDir(folder->path()).entryList({QStringLiteral("spreman-*")}).size() < 2 && !rok.hasExpired())
        QThread::msleep(5);
    pisiFajl(QStringLiteral("kreni"), "");
    for (auto& p : deca) {
        ASSERT_TRUE(p->waitForFinished(30000));
        // The test program exits with a nonzero code if an expectation fails in the child.
        EXPECT_EQ(p->exitCode(), 0);
    }
    Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
    // Applied twice, the table would read nt=1,1. The two counts below confirm that one start
    // alone recorded the block and logged its line.
    EXPECT_EQ(tabele(), "nt=1");
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM procesi WHERE p_upgrade = '0001]'")).toInt(), 1);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log WHERE l_txt LIKE 'Upgrade:%'")).toInt(), 1);
}
