// The business-year split: the year's folders, the moves, the new registers and the
// command with its questions and the picker.
#include "Okruzenje.h"

#include "app/PoslovnaGodina.h"
#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/frmRegIzbor.h"
#include "data/Baza.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace P = Promenljive;
using O = Dijalozi::Odgovor;

namespace {

// Holds the five columns that red() reads for one register. An id with no row gives a default Red
// with empty texts and parent 0, so nad == 0 by itself does not prove that a register stands at
// the top; the tests that rely on it check the name or the id as well.
struct Red {
    QString naziv;
    QString pref;
    QString tip;
    qint64 nad = 0;
    QString nap;
};

// The fixture lays out a small register tree with a case for each rule of the split: movable types
// at the top, a child of a movable register, a type that is not moved with a child of its own, and
// folders of an earlier year. Tests then call razdvoji() directly or run the menu command with
// scripted answers, and compare the registratori table before and after.
class Godina : public RavoTest {
protected:
    // The base set-up has to come first because the inserts below need its open database. The ids
    // are fixed by hand, so the tests can name registers by number: 4 hangs under 2, 8 under 7,
    // and the rest are at the top.
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        // The command and the tests find the picker by its window name, so its kind must be
        // registered before any test runs. TearDown forgets the registered kinds, which is why
        // this is repeated for each test.
        frmRegIzbor::registruj();
        // Register 1 is the delivered posting-order register (G).
        registar(2, QStringLiteral("Ulaz robe"), 0, QStringLiteral("U"));
        registar(3, QStringLiteral("Izlaz"), 0, QStringLiteral("I"));
        registar(4, QStringLiteral("Pod ulazom"), 2, QStringLiteral("U"));
        registar(5, QStringLiteral("Tekući račun"), 0, QStringLiteral("B"));
        registar(6, QStringLiteral("Nivelacija"), 0, QStringLiteral("N"));
        // A PRO register stays at the top, and its U child 8 stays under it although U is a
        // movable type: the parent decides, not the child's own type.
        registar(7, QStringLiteral("Radni nalog"), 0, QStringLiteral("PRO"));
        registar(8, QStringLiteral("Rad U"), 7, QStringLiteral("U"));
        // These three have movable types, no parent and ordinary prefixes such as p9-, so nothing
        // but the name marks them as folders of an earlier year. A split must neither move them
        // nor copy them.
        registar(9, QStringLiteral("Dokumenti roba 2021"), 0, QStringLiteral("I"));
        registar(10, QStringLiteral("Dokumenti izvodi 2021"), 0, QStringLiteral("B"));
        registar(11, QStringLiteral("Dokumenti nivelacije 2021"), 0, QStringLiteral("N"));
        registar(12, QStringLiteral("Maloprodaja"), 0, QStringLiteral("P"));
        // Register 4 gets a value other than the usual one in many columns, and different numbers
        // in r_mag, r_mag2, r_tippdv and r_cen, so that a column forgotten or swapped in the copy
        // changes the joined text that NewRegistersForTheTickedOnes compares.
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_kol = 1, r_kart = 1, r_rob = 1, r_mag = 3, r_mag2 = 4, "
                                   "r_tippdv = 2, r_cen = 5, r_nap = 'napomena', r_expand = 1 WHERE r_id = 4"));
    }
    // Windows are unloaded while their registered kinds and the database still exist; the base
    // class takes its part down last.
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }
    // The prefix is built from the id, so register 4 gets p4-. That makes the origin of a copied
    // prefix recognisable.
    void registar(qint64 id, const QString& naziv, qint64 nad, const QString& tip) {
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_naziv, r_nad, r_tip, r_pref) VALUES (?, ?, ?, ?, ?)"),
                    {id, naziv, nad, tip, QStringLiteral("p%1-").arg(id)});
    }
    // Every register: id -> parent.
    QMap<qint64, qint64> roditelji() {
        // The map holds the whole table, so comparing it with an expected map also catches a
        // register that was added, lost or moved without being looked for.
        QMap<qint64, qint64> m;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id, r_nad FROM registratori"));
        while (q.next()) m.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        return m;
    }
    Red red(qint64 id) {
        QSqlQuery q = Sql::izvrsi(
            QStringLiteral("SELECT r_naziv, r_pref, r_tip, r_nad, r_nap FROM registratori WHERE r_id = ?"), {id});
        // With no row the caller gets the default Red instead of a failed test, so a wrong id
        // shows up as an empty name in the caller's comparison.
        if (!q.next()) return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
                q.value(4).toString()};
    }
    int brojRegistara() { return Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori")).toInt(); }
    // Another instance of the program holds its lock on this database.
    void drugiProgram() { drugaInstanca(Baza::putanja()); }
    // Answers the picker from inside the command's wait.
    void uIzboru(std::function<void(frmRegIzbor*)> f) {
        // With an interval of 0 the timer fires as soon as an event loop runs, and that is how the
        // callback gets in while the command waits for the picker. Being single-shot, it acts
        // once; if no picker is open at that moment the shot is spent and f is not called.
        tajmer.setInterval(0);
        tajmer.setSingleShot(true);
        // Drops the connection of an earlier call. Without this, a test that arms the timer in a
        // loop would run the older callbacks too, with references to locals of turns that are
        // over.
        QObject::disconnect(&tajmer, nullptr, nullptr, nullptr);
        QObject::connect(&tajmer, &QTimer::timeout, [f] {
            if (auto* izbor = qobject_cast<frmRegIzbor*>(RegistarProzora::nadji(QStringLiteral("frmRegIzbor")))) f(izbor);
        });
        tajmer.start();
    }

    // Kept in the fixture so that it outlives uIzboru() and is still there while the command
    // waits. Tests whose command may end before the picker opens stop it themselves.
    QTimer tajmer;
};

}  // namespace

// Runs the split with no registers to reopen, so the result is just three folders and the moves.
// The three folder ids come back in Rezultat, which lets the expected tree be written without
// guessing what ids the inserts got.
TEST_F(Godina, FoldersAndMoves) {
    const PoslovnaGodina::Rezultat r = PoslovnaGodina::razdvoji(QStringLiteral("2023"), {});
    struct Fascikla {
        qint64 id;
        const char* naziv;
        const char* pref;
        const char* tip;
    };
    // Each folder takes the type I, N or B, and its prefix is a short stem, the year and a dash,
    // for example dokrob2023-. The loop also expects the note to repeat the name and the folder to
    // stand at the top.
    const Fascikla fascikle[] = {{r.roba, "Dokumenti roba 2023", "dokrob2023-", "I"},
                                 {r.nivelacije, "Dokumenti nivelacije 2023", "dokniv2023-", "N"},
                                 {r.izvodi, "Dokumenti izvodi 2023", "dokizv2023-", "B"}};
    for (const Fascikla& f : fascikle) {
        SCOPED_TRACE(f.naziv);
        const Red x = red(f.id);
        EXPECT_EQ(x.naziv, QString::fromLatin1(f.naziv));
        EXPECT_EQ(x.pref, QString::fromLatin1(f.pref));
        EXPECT_EQ(x.tip, QString::fromLatin1(f.tip));
        EXPECT_EQ(x.nad, 0);
        EXPECT_EQ(x.nap, x.naziv);
    }
    // Top-level goods, levelling and bank registers moved; sub-registers, G, PRO and the
    // earlier year's folders stay where they were.
    const QMap<qint64, qint64> m = roditelji();
    // Registers 2, 3 and 12 go under the goods folder, 6 under levelling and 5 under bank
    // statements. That makes the five moves that premesteno reports below; 4 keeps parent 2 and so
    // travels with it without being counted.
    const QMap<qint64, qint64> ocekivano = {{1, 0},  {2, r.roba},   {3, r.roba},   {4, 2},      {5, r.izvodi},
                                            {6, r.nivelacije},      {7, 0},        {8, 7},      {9, 0},
                                            {10, 0}, {11, 0},       {12, r.roba},  {r.roba, 0}, {r.nivelacije, 0},
                                            {r.izvodi, 0}};
    EXPECT_EQ(m, ocekivano);
    EXPECT_EQ(r.premesteno, 5);
    EXPECT_TRUE(r.novi.isEmpty());

    // A second split moves only what stands at the top now.
    const PoslovnaGodina::Rezultat r2 = PoslovnaGodina::razdvoji(QStringLiteral("2024"), {});
    // After the first split the top holds register 1, the PRO register and folders of 2021 and
    // 2023. None of them may move, so the count is 0 and the goods folder of 2023 is not nested
    // into the one of 2024.
    EXPECT_EQ(r2.premesteno, 0);
    EXPECT_EQ(roditelji().value(r.roba), 0);
}

// Gives razdvoji() a list that is out of order and holds ids that must be passed over, and checks
// which copies come out, where they hang and what they carry over.
TEST_F(Godina, NewRegistersForTheTickedOnes) {
    // 2 and its sub-register 4, 3; not PRO 7, not the old folder 9, not the unknown 99.
    const PoslovnaGodina::Rezultat r = PoslovnaGodina::razdvoji(QStringLiteral("2023"), {4, 3, 7, 9, 2, 99, 0});
    // An ASSERT, because the next lines index three elements. Of the seven ids given, 7, 9, 99 and
    // 0 yield nothing.
    ASSERT_EQ(r.novi.size(), 3);
    const QMap<qint64, qint64> m = roditelji();
    // In parent-first order: 3 and 2 at the top, the copy of 4 under the copy of 2.
    const qint64 novi3 = r.novi[0], novi2 = r.novi[1], novi4 = r.novi[2];
    // The list named 4 before 2, yet the copy of 4 comes last: it needs the id of the copy of 2 as
    // its parent. Registers 3 and 2 keep the order in which they were given.
    EXPECT_EQ(red(novi3).naziv, QStringLiteral("Izlaz"));
    EXPECT_EQ(red(novi2).naziv, QStringLiteral("Ulaz robe"));
    EXPECT_EQ(m.value(novi3), 0);
    EXPECT_EQ(m.value(novi2), 0);
    EXPECT_EQ(m.value(novi4), novi2);
    // The copy keeps the settings, the name and the prefix; it starts closed.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_naziv, r_pref, r_tip, r_kol, r_kart, r_rob, r_mag, r_mag2, "
                                             "r_tippdv, r_cen, r_nap, r_rez, r_expand FROM registratori WHERE r_id = ?"),
                              {novi4});
    ASSERT_TRUE(q.next());
    QStringList polja;
    // The thirteen selected columns are joined into one text, so a single comparison covers them
    // all and a failure shows the whole row.
    for (int i = 0; i < 13; ++i) polja << q.value(i).toString();
    // Read in the order of the SELECT: the source's settings come through unchanged, while
    // r_expand, which is 1 on register 4, is 0 on the copy.
    EXPECT_EQ(polja.join(QLatin1Char('|')), QStringLiteral("Pod ulazom|p4-|U|1|1|1|3|4|2|5|napomena|0|0"));
    // The old register stays in the year's folder with its documents.
    EXPECT_EQ(m.value(4), 2);
    EXPECT_EQ(m.value(2), r.roba);
}

// Checks the year twice for each bad value, once in razdvoji() itself and once through the
// command, since both are entry points. The row count is compared after each, and the parent of
// register 2 at the end.
TEST_F(Godina, BadYearsChangeNothing) {
    const int pre = brojRegistara();
    // The values are a letter among digits, a text with SQL in it, three digits, five digits, four
    // digits that are not ASCII, and a null string. The fifth one has the right length and
    // consists of Unicode digits, so a check by length and digit class alone would let it through.
    const QString losi[] = {QStringLiteral("20x6"), QStringLiteral("1'; DROP TABLE registratori; --"),
                            QStringLiteral("202"), QStringLiteral("20234"), QStringLiteral("٢٠٢٣"), QString()};
    for (const QString& g : losi) {
        SCOPED_TRACE(g.toStdString());
        EXPECT_THROW(PoslovnaGodina::razdvoji(g, {2}), GreskaIzuzetak);
        EXPECT_EQ(brojRegistara(), pre);

        if (g.isEmpty()) continue;  // an empty answer ends the command before any check
        // Typed into the command: a message, nothing changes, the picker does not open.
        dijalozi.prikazano.clear();
        // One Yes for the opening question and the bad year for the input box; the third thing
        // shown is then the message. ASSERT on the size protects the index 2 that follows.
        dijalozi.odgovori = {O::Da};
        dijalozi.unosi = {g};
        PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
        ASSERT_EQ(dijalozi.prikazano.size(), 3);
        EXPECT_EQ(dijalozi.prikazano[2].tekst, QStringLiteral("Godina mora biti broj od četiri cifre."));
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
        EXPECT_EQ(brojRegistara(), pre);
    }
    EXPECT_EQ(roditelji().value(2), 0);
}

// The full path through the command: question, year, picker, split. It also checks that the
// command leaves the shared state as it found it, with the picker unloaded, DijalogOtvoren false
// and RegGrupa still the value set here.
TEST_F(Godina, CommandWithThePicker) {
    P::RegGrupa = QStringLiteral("rob");
    dijalozi.odgovori = {O::Da};
    dijalozi.unosi = {QStringLiteral("2023")};
    uIzboru([](frmRegIzbor* f) {
        // The goods family, every register ticked; the user unticks the retail register.
        EXPECT_EQ(f->Caption(), QStringLiteral("Izbor registratora koji će se otvoriti u novoj godini"));
        // The signal is emitted by hand with the node of register 12, which stands for the user's
        // click on it and takes its tick away. The picker's nodes are keyed by the letter r and
        // the register id.
        emit f->TreeView1()->itemClicked(Stablo::nadji(f->TreeView1(), QStringLiteral("r12")), 0);
        f->dugmeOK()->click();
    });
    const int pre = brojRegistara();
    PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();

    // Just the question and the year box are shown; a split that succeeds ends without a message.
    ASSERT_EQ(dijalozi.prikazano.size(), 2);
    EXPECT_EQ(dijalozi.prikazano[0].tekst,
              QStringLiteral("Ova opcija vam omogućava da sve zatečene dokumente prebacite u poseban registrator i da "
                             "otvorite nove prazne registratore iste strukture.\r\nDa li želite da nastavite?"));
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::DaNeOtkazi);
    EXPECT_EQ(dijalozi.prikazano[1].tekst, QStringLiteral("Unesite staru godinu:"));
    EXPECT_EQ(dijalozi.prikazano[1].naslov, QStringLiteral("Izbor godine"));
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
    EXPECT_FALSE(P::DijalogOtvoren);
    EXPECT_EQ(P::RegGrupa, QStringLiteral("rob"));
    // Three folders and new registers for 2, 3 and 4 (the old folder 9 was ticked too).
    EXPECT_EQ(brojRegistara(), pre + 3 + 3);
    const qint64 roba = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'dokrob2023-'")).toLongLong();
    EXPECT_EQ(roditelji().value(2), roba);
    // Register 12 was unticked, so it was moved but not copied and its name occurs once. Register
    // 4 was left ticked, so its name occurs twice, once in the old branch and once in the new.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori WHERE r_naziv = 'Maloprodaja'")).toInt(), 1);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori WHERE r_naziv = 'Pod ulazom'")).toInt(), 2);
}

// An empty choice is still a choice: the folders are made and the old registers moved, but no new
// ones are opened. It differs from leaving the picker by its exit button, which
// LeavingWritesNothing covers.
TEST_F(Godina, NothingTickedOpensNoRegister) {
    dijalozi.odgovori = {O::Da};
    // The spaces around the year are on purpose. The folder is looked up below as 'Dokumenti roba
    // 2022', so the command has to trim the answer before it checks and uses it.
    dijalozi.unosi = {QStringLiteral(" 2022 ")};
    uIzboru([](frmRegIzbor* f) {
        f->mnuChkNijedan_Click();
        f->cmdOK_Click();
    });
    const int pre = brojRegistara();
    PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
    // The picker hands its choice over as text, and with nothing ticked that text is 0. Register
    // ids here start at 1, so 0 matches no register and three folders are all that is added.
    EXPECT_EQ(P::IzborRegNG, QStringLiteral("0"));
    EXPECT_EQ(brojRegistara(), pre + 3);
    EXPECT_EQ(red(2).nad, Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_naziv = 'Dokumenti roba 2022'")).toLongLong());
}

// Goes through each way of leaving the command before the split: No and Cancel on the question, an
// empty year, Cancel in the year box, and the picker's exit button. Each must leave the register
// count unchanged and no picker loaded.
TEST_F(Godina, LeavingWritesNothing) {
    struct Slucaj {
        const char* ime;
        QList<O> odgovori;
        // An empty QString is a confirmed but empty answer, and nullopt is Cancel in the input
        // box. Both end the command without a message.
        QList<std::optional<QString>> unosi;
        bool izbor;  // the picker opens and is left with Izlaz
        int prikazano;  // the question, then the year's input box
    };
    const Slucaj slucajevi[] = {
        {"Ne", {O::Ne}, {}, false, 1},
        {"Otkazi", {O::Otkazi}, {}, false, 1},
        {"prazna godina", {O::Da}, {QString()}, false, 2},
        {"Cancel na godini", {O::Da}, {std::nullopt}, false, 2},
        {"Izlaz", {O::Da}, {QStringLiteral("2023")}, true, 2},
    };
    const int pre = brojRegistara();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = s.odgovori;
        dijalozi.unosi = s.unosi;
        bool otvoren = false;
        uIzboru([&otvoren](frmRegIzbor* f) {
            otvoren = true;
            f->dugmeIzlaz()->click();
        });
        PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
        // In the first four cases the picker does not open, so the shot may still be pending. Its
        // callback holds a reference to the local otvoren, and it must not fire after this turn
        // has ended.
        tajmer.stop();
        EXPECT_EQ(otvoren, s.izbor);
        EXPECT_EQ(dijalozi.prikazano.size(), s.prikazano);
        EXPECT_EQ(brojRegistara(), pre);
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
    }
}

// The lock is already held by another instance when the command starts. The one message shown is
// the refusal, so the check comes before the question, and the scripted year is left unused.
TEST_F(Godina, RefusedWhileAnotherInstanceRuns) {
    drugiProgram();
    dijalozi.odgovori = {O::Da};
    dijalozi.unosi = {QStringLiteral("2023")};
    const int pre = brojRegistara();
    PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(
        QStringLiteral("Razdvajanje poslovne godine nije moguće dok je baza otvorena u drugom pokrenutom programu RAVO.")));
    EXPECT_EQ(dijalozi.unosi.size(), 1);  // no year was asked for
    EXPECT_EQ(brojRegistara(), pre);
}

// Here the lock appears after the command's first check, while the user is still in the picker.
// The refusal is expected as the third message, after the question and the year, which shows that
// the check is made again before anything is written.
TEST_F(Godina, AnotherInstanceStartedWhileThePickerIsOpen) {
    dijalozi.odgovori = {O::Da};
    dijalozi.unosi = {QStringLiteral("2023")};
    uIzboru([this](frmRegIzbor* f) {
        drugiProgram();
        f->cmdOK_Click();
    });
    const int pre = brojRegistara();
    PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
    ASSERT_EQ(dijalozi.prikazano.size(), 3);
    EXPECT_TRUE(dijalozi.prikazano[2].tekst.startsWith(QStringLiteral("Razdvajanje poslovne godine nije moguće")));
    EXPECT_EQ(brojRegistara(), pre);
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
}

// Uses a trigger that aborts when the parent of a type B register is changed, so register 5 is the
// one that fails. The split must then undo the inserted folders and any moves already made.
TEST_F(Godina, AFailingWriteLeavesNoFolder) {
    // A statement fails after the folders were inserted: nothing of the split stays.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE UPDATE OF r_nad ON registratori "
                               "WHEN NEW.r_tip = 'B' BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
    const int pre = brojRegistara();
    EXPECT_THROW(PoslovnaGodina::razdvoji(QStringLiteral("2023"), {}), GreskaIzuzetak);
    EXPECT_EQ(brojRegistara(), pre);
    EXPECT_EQ(roditelji().value(2), 0);

    // The Yes is for the opening question and the No for the error box, which the command shows
    // instead of letting the exception out. The third text must contain the name of the command's
    // procedure.
    dijalozi.odgovori = {O::Da, O::Ne};
    dijalozi.unosi = {QStringLiteral("2023")};
    uIzboru([](frmRegIzbor* f) { f->cmdOK_Click(); });
    PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
    ASSERT_EQ(dijalozi.prikazano.size(), 3);
    EXPECT_TRUE(dijalozi.prikazano[2].tekst.contains(QStringLiteral("mnuOstaloBazaPoslovnaGodina_Click")));
    EXPECT_EQ(brojRegistara(), pre);
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
}

// The picker window is shared between commands and its purpose is taken from shared variables.
// When it is already open for another command, the split must neither take it over nor unload it,
// and must write nothing.
TEST_F(Godina, PickerOfAnotherCommandIsLeftAlone) {
    // The registers of a KEPU book are being picked when the split is asked for.
    P::Vrsta = QStringLiteral("kepureg");
    P::Mod = QStringLiteral("new");
    // A QPointer turns null if the window is destroyed, so the second ASSERT_TRUE(tudji) can tell
    // a picker left alone from one that was closed and deleted.
    QPointer<Prozor> tudji = RegistarProzora::prikazi(QStringLiteral("frmRegIzbor"));
    ASSERT_TRUE(tudji);
    const int pre = brojRegistara();
    dijalozi.odgovori = {O::Da};
    dijalozi.unosi = {QStringLiteral("2023")};
    PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
    EXPECT_EQ(brojRegistara(), pre);
    ASSERT_TRUE(tudji);
    EXPECT_FALSE(tudji->jeIstovaren());
    EXPECT_EQ(qobject_cast<frmRegIzbor*>(tudji.data())->svrha(), QStringLiteral("kepureg"));
    EXPECT_EQ(P::Vrsta, QStringLiteral("kepureg"));
}

// SQLite's planner reads row counts from sqlite_stat1. The split adds registers, so the test
// expects the command to bring those counts up to date, both when old statistics exist and when
// there are none.
TEST_F(Godina, TheSplitLeavesStatisticsOfTheRegistersAsTheyAreAfterIt) {
    // The registers' statistics as the program's opening made them from the delivered file's
    // one register (the registers above were added since), or none at all (an opening that
    // another instance's write kept from making them).
    ASSERT_TRUE(Baza::tabele().contains(QStringLiteral("sqlite_stat1")));
    struct Slucaj {
        const char* ime;
        bool bez;
    };
    for (const Slucaj& s : {Slucaj{"statistics of the first start", false}, Slucaj{"no statistics", true}}) {
        SCOPED_TRACE(s.ime);
        if (s.bez) {
            // Deleting the rows does not change what the open connection has already loaded.
            // ANALYZE on sqlite_schema makes it load the statistics table again, so the second
            // case really starts without them.
            Sql::izvrsi(QStringLiteral("DELETE FROM sqlite_stat1"));
            Sql::izvrsi(QStringLiteral("ANALYZE sqlite_schema"));
        }
        // Makes sure that the figures are out of date before the command runs; otherwise the check
        // after it could pass without the command doing anything. The stat text starts with the
        // row count, and CAST to INTEGER takes that leading number, so '12 3' gives 12.
        ASSERT_LT(Sql::vrednost(QStringLiteral("SELECT ifnull(max(CAST(stat AS INTEGER)), 0) FROM sqlite_stat1 WHERE tbl = 'registratori'"))
                      .toLongLong(),
                  brojRegistara());
        dijalozi.odgovori = {O::Da};
        // The second turn works on the database the first one has already split, so it takes
        // another year.
        dijalozi.unosi = {s.bez ? QStringLiteral("2022") : QStringLiteral("2023")};
        uIzboru([](frmRegIzbor* f) { f->cmdOK_Click(); });
        PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click();
        tajmer.stop();
        ASSERT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
        // Every index of the registers counts the registers there are now.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name, (SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 s WHERE s.idx = i.name) "
                                                 "FROM sqlite_schema i WHERE type = 'index' AND tbl_name = 'registratori'"));
        int indeksa = 0;
        while (q.next()) {
            ++indeksa;
            // An index without a statistics row gives NULL from the subquery, which reads as 0 and
            // fails here, so missing statistics are caught as well as old ones.
            EXPECT_EQ(q.value(1).toLongLong(), brojRegistara()) << q.value(0).toString().toStdString();
        }
        // Guards the loop above: with no index found it would have compared nothing and passed.
        EXPECT_GT(indeksa, 0);
    }
}
