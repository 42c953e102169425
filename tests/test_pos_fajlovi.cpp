// The point of sale's settings file and the files handed to the fiscal driver program:
// reading and writing pos.ini, the drivers' code columns, file names, the bytes of each
// file per driver, and a file the driver has not taken yet.
#include "Okruzenje.h"

#include "data/Baza.h"
#include "pos/FiskalniFajl.h"
#include "pos/PosPodesavanja.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

namespace {

// One row of the reading test: the text of a pos.ini and the settings it has to give. Values left
// at their defaults are still spelled out in the rows, except the file pattern, whose default is a
// path in the test's own folder and so cannot stand in the table as a constant.
struct SlucajCitanja {
    const char* opis;
    QByteArray tekst;
    // The three ids stay without a value when nothing is preselected, which differs from an id of
    // 0.
    std::optional<qint64> magacin;
    std::optional<qint64> cene;
    std::optional<qint64> partner;
    bool genFajl;
    QString fajl;  // empty: the default pattern
    QString drajver;
    QString operater;
    QString lozinka;
    int poruka;  // how many messages reading gives
};

}  // namespace

// Shared ground for the tests below; the helper gives them settings without a pos.ini on disk.
class PosFajloviTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
    }
    // Starts from the defaults that reading an empty text gives and changes just the driver and,
    // when one is passed, the file pattern. An empty pattern keeps the default, so table rows can
    // pass {} for it.
    Pos::PosPodesavanja podesavanja(const QString& drajver = Pos::kWingsFiskal, const QString& fajl = {}) {
        Pos::PosPodesavanja p = Pos::citajTekst(QString());
        p.drajver = drajver;
        if (!fajl.isEmpty()) p.fajl = fajl;
        return p;
    }
};

TEST_F(PosFajloviTest, SettingsLinesAreReadByTheirRules) {
    // The default pattern is the bare placeholder in the test's folder, so the number alone
    // becomes the file name.
    const QString folder = putanja(QStringLiteral("#broj#"));
    // Each row isolates one reading rule. A line is split at its first =, so "fajl=/a=b/#broj#=x"
    // gives the value "/a=b/#broj#=x", and blanks around either part stay: "magacin =6" has the
    // key "magacin " and matches nothing. The partner id 5000000000 does not fit in 32 bits, which
    // shows up any narrowing on the way. An id that is empty passes silently, while "abc" costs
    // one message.
    const QList<SlucajCitanja> slucajevi = {
        {"empty file: defaults", "", {}, {}, {}, false, {}, "wingsfiskal", "0002", "5926", 0},
        {"all eight keys, CRLF", "magacin=3\r\ncene=4\r\npartner=5\r\ngenfajl=1\r\nfajl=/f/#broj#\r\ndrajver=metadata\r\n"
                                 "POSFiskOperater=7\r\nPOSFiskLozinka=8\r\n",
         3, 4, 5, true, "/f/#broj#", "metadata", "7", "8", 0},
        {"LF line ends", "magacin=3\ncene=4\n", 3, 4, {}, false, {}, "wingsfiskal", "0002", "5926", 0},
        {"key in capitals matches", "MAGACIN=6\r\nposfiskoperater=9\r\n", 6, {}, {}, false, {}, "wingsfiskal", "9", "5926", 0},
        {"blank before = matches nothing", "magacin =6\r\n", {}, {}, {}, false, {}, "wingsfiskal", "0002", "5926", 0},
        {"value keeps everything after the first =", "fajl=/a=b/#broj#=x\r\n", {}, {}, {}, false, "/a=b/#broj#=x",
         "wingsfiskal", "0002", "5926", 0},
        {"nothing trimmed", "fajl= /f/#broj#\r\nPOSFiskLozinka= 1\r\n", {}, {}, {}, false, " /f/#broj#", "wingsfiskal",
         "0002", " 1", 0},
        {"later line wins", "cene=1\r\ncene=2\r\ndrajver=metadata\r\ndrajver=wingsfiskal\r\n", {}, 2, {}, false, {},
         "wingsfiskal", "0002", "5926", 0},
        {"ids are 64-bit", "partner=5000000000\r\n", {}, {}, 5000000000LL, false, {}, "wingsfiskal", "0002", "5926", 0},
        {"id not a number: reported, nothing preselected", "magacin=abc\r\n", {}, {}, {}, false, {}, "wingsfiskal",
         "0002", "5926", 1},
        {"empty id: nothing preselected, no message", "magacin=\r\n", {}, {}, {}, false, {}, "wingsfiskal", "0002",
         "5926", 0},
        {"genfajl any other number is on", "genfajl=-1\r\n", {}, {}, {}, true, {}, "wingsfiskal", "0002", "5926", 0},
        {"genfajl truth word", "genfajl=True\r\n", {}, {}, {}, true, {}, "wingsfiskal", "0002", "5926", 0},
        {"genfajl 0 is off", "genfajl=0\r\n", {}, {}, {}, false, {}, "wingsfiskal", "0002", "5926", 0},
        {"genfajl neither: reported, off", "genfajl=da\r\n", {}, {}, {}, false, {}, "wingsfiskal", "0002", "5926", 1},
        {"line without =: reported, sets nothing", "magacin\r\ncene=2\r\n", {}, 2, {}, false, {}, "wingsfiskal", "0002",
         "5926", 1},
        {"other keys ignored", "boja=plava\r\n", {}, {}, {}, false, {}, "wingsfiskal", "0002", "5926", 0},
        {"driver name kept as written", "drajver=WingsFiskal\r\n", {}, {}, {}, false, {}, "WingsFiskal", "0002", "5926", 0},
    };
    for (const SlucajCitanja& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const Pos::PosPodesavanja p = Pos::citajTekst(QString::fromUtf8(s.tekst));
        EXPECT_EQ(p.magacin, s.magacin);
        EXPECT_EQ(p.cene, s.cene);
        EXPECT_EQ(p.partner, s.partner);
        EXPECT_EQ(p.genFajl, s.genFajl);
        // An empty pattern in the row stands for the default one, not for an expected empty value.
        EXPECT_EQ(p.fajl, s.fajl.isEmpty() ? folder : s.fajl);
        EXPECT_EQ(p.drajver, s.drajver);
        EXPECT_EQ(p.operater, s.operater);
        EXPECT_EQ(p.lozinka, s.lozinka);
        // Just the number of messages is compared; their texts are printed on failure to show what
        // was reported.
        EXPECT_EQ(p.poruke.size(), s.poruka) << p.poruke.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(PosFajloviTest, FirstRunWithoutFileWritesEightLinesAndTheNextReadTakesTheDefaults) {
    // With the whole folder gone, the read has to manage without a file and the save has to make
    // the folder again.
    QDir(putanja(QStringLiteral("settings"))).removeRecursively();
    Pos::PosPodesavanja p = Pos::citaj();
    // A missing file is told apart from an empty one by this flag; the other values are still
    // usable defaults.
    EXPECT_FALSE(p.postoji);
    EXPECT_FALSE(p.genFajl);
    EXPECT_EQ(p.drajver, QStringLiteral("wingsfiskal"));
    EXPECT_EQ(p.fajl, putanja(QStringLiteral("#broj#")));
    EXPECT_EQ(Pos::ekstenzija(p.drajver), QStringLiteral(".wng"));

    // Closing with nothing chosen: the missing settings/ folder is created.
    ASSERT_EQ(Pos::snimi(p), QString());
    // The operator and password lines are written empty on the first save, although the keys are
    // there. The defaults 0002 and 5926 appear when such a file is read back.
    EXPECT_EQ(citajFajl(QStringLiteral("settings/pos.ini")),
              "magacin=\r\ncene=\r\npartner=\r\ngenfajl=0\r\nfajl=" + putanja(QStringLiteral("#broj#")).toUtf8() +
                  "\r\ndrajver=wingsfiskal\r\nPOSFiskOperater=\r\nPOSFiskLozinka=\r\n");

    // The file now exists with empty values. Empty operator and password become the defaults,
    // empty ids stay without a value, and none of it counts as a message.
    p = Pos::citaj();
    EXPECT_TRUE(p.postoji);
    EXPECT_TRUE(p.poruke.isEmpty());
    EXPECT_EQ(p.operater, QStringLiteral("0002"));
    EXPECT_EQ(p.lozinka, QStringLiteral("5926"));
    EXPECT_FALSE(p.magacin.has_value());

    // Chosen ids and the read values go back as they are.
    p.magacin = 12;
    p.cene = 7;
    p.partner = 5000000000LL;
    p.genFajl = true;
    p.drajver = QStringLiteral("metadata");
    ASSERT_EQ(Pos::snimi(p), QString());
    // This save starts from settings read out of a file, so 0002 and 5926 are now written out,
    // unlike in the first save.
    EXPECT_EQ(citajFajl(QStringLiteral("settings/pos.ini")),
              "magacin=12\r\ncene=7\r\npartner=5000000000\r\ngenfajl=1\r\nfajl=" +
                  putanja(QStringLiteral("#broj#")).toUtf8() +
                  "\r\ndrajver=metadata\r\nPOSFiskOperater=0002\r\nPOSFiskLozinka=5926\r\n");
    // Reading once more closes the round trip: the id above the 32-bit range and the changed
    // driver must survive it.
    const Pos::PosPodesavanja opet = Pos::citaj();
    EXPECT_EQ(opet.partner, 5000000000LL);
    EXPECT_EQ(opet.drajver, QStringLiteral("metadata"));
}

TEST_F(PosFajloviTest, SettingsThatCannotBeWrittenGiveAMessageNamingTheFile) {
    // settings is a file, so no folder can be made there.
    QDir(putanja(QStringLiteral("settings"))).removeRecursively();
    pisiFajl(QStringLiteral("settings"), "x");
    // Reading must also cope with settings being a plain file. The save then reports failure
    // through its returned text, which is empty on success.
    const QString poruka = Pos::snimi(Pos::citaj());
    EXPECT_TRUE(poruka.contains(Pos::putanjaPodesavanja())) << poruka.toStdString();
}

TEST_F(PosFajloviTest, DriverCodeColumnIsARealColumnAndNeverAFixedOne) {
    struct Slucaj {
        const char* tabela;
        const char* drajver;
        const char* kolona;  // quoted; empty when refused
    };
    // The column is "p_" plus the driver name, in quotes, and it must exist in that table.
    // Existence alone is not enough: "id" would lead to p_id and "iznos" to p_iznos, which hold
    // the table's own data and not driver codes. "ID" shows that capitals do not get round this. A
    // name with a quote in it would end the quoted column name early in an SQL text, so it gives
    // no column either.
    const QList<Slucaj> slucajevi = {
        {"placanje", "wingsfiskal", "\"p_wingsfiskal\""},
        {"porezi", "wingsfiskal", "\"p_wingsfiskal\""},
        {"placanje", "metadata", "\"p_metadata\""},
        {"placanje", "id", ""},
        {"placanje", "ID", ""},
        {"placanje", "naziv", ""},
        {"porezi", "iznos", ""},
        {"porezi", "sifra", ""},
        {"placanje", "nepoznat", ""},
        {"placanje", "", ""},
        {"placanje", "wingsfiskal\" from placanje; --", ""},
        {"nema_tabele", "wingsfiskal", ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.tabela) + " / " + s.drajver);
        QString poruka;
        const QString kolona = Pos::kolonaDrajvera(QString::fromUtf8(s.tabela), QString::fromUtf8(s.drajver), &poruka);
        EXPECT_EQ(kolona, QString::fromUtf8(s.kolona));
        // Exactly one of the two is filled: a column without a message, or a message without a
        // column.
        EXPECT_EQ(poruka.isEmpty(), !kolona.isEmpty());
    }
}

TEST_F(PosFajloviTest, FileNamesComeFromThePatternAndTheDriver) {
    // The folder in the pattern has to exist before a name is given, so fisk is made here, while
    // the row with nema relies on that folder being absent.
    QDir().mkpath(putanja(QStringLiteral("fisk")));
    const QString f = putanja(QStringLiteral("fisk/"));
    struct Slucaj {
        const char* opis;
        QString fajl;
        QString drajver;
        QString broj;
        QString ime;         // expected; empty when refused
        QString uPoruci;     // what the message names
    };
    // The name is the pattern up to the first placeholder, then the number, then the driver's
    // extension. For "r_#Broj#_x/y" and cmd3 that gives "r_cmd3.wng"; the tail with its slash is
    // dropped and never looked for as a folder. Two placeholders with number 1 give "1.wng", not
    // "11.wng". The extension depends on the exact driver name, so "WingsFiskal" gets none.
    const QList<Slucaj> slucajevi = {
        {"default pattern", {}, "wingsfiskal", "0000", putanja("0000.wng"), {}},
        {"metadata", {}, "metadata", "0000", putanja("0000.mtd"), {}},
        {"other driver: no extension", {}, "nepoznat", "0000", putanja("0000"), {}},
        {"driver compared exactly", {}, "WingsFiskal", "0000", putanja("0000"), {}},
        {"placeholder in any case", f + "#BROJ#", "wingsfiskal", "MP12", f + "MP12.wng", {}},
        {"text after the placeholder unused", f + "r_#Broj#_x/y", "wingsfiskal", "cmd3", f + "r_cmd3.wng", {}},
        {"first placeholder", f + "#broj##broj#", "wingsfiskal", "1", f + "1.wng", {}},
        {"no placeholder", f + "racun", "wingsfiskal", "0000", {}, f + "racun"},
        {"missing folder", putanja("nema/#broj#"), "wingsfiskal", "0000", {}, putanja("nema")},
        {"number leading out of the folder", {}, "wingsfiskal", "../x", {}, "../x"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        QString poruka;
        const QString ime = Pos::imeFajla(podesavanja(s.drajver, s.fajl), s.broj, &poruka);
        EXPECT_EQ(ime, s.ime);
        // A refused name comes back empty, and the message must then name the cause and say that
        // nothing was written.
        if (s.ime.isEmpty()) {
            EXPECT_TRUE(poruka.contains(s.uPoruci)) << poruka.toStdString();
            EXPECT_TRUE(poruka.contains(QStringLiteral("nije upisan"))) << poruka.toStdString();
        }
    }
}

TEST_F(PosFajloviTest, EachFileHasItsBytesPerDriver) {
    // The values are picked for their formatting. The tab inside the first name has to become a
    // space, because tabs separate the fields of a line. The discount of -0.001 rounds to zero and
    // must come out as 0.00 without a minus sign. The last number is the tax rate, written as its
    // label: 10 gives E and 20 gives Đ.
    const QList<Pos::StavkaRacuna> stavke = {
        {"Hleb\tbeli", 2, 45.5, 0, 10},
        {"Mleko 1l", 1.25, 120, 5, 20},
        {"Povrat", -1, 10, -0.001, 20},
    };
    // The first number is the payment kind and is replaced by the driver's code, so kind 1 is
    // written as 0 and kind 2 as 1. The amount 30.456 is rounded to 30.46.
    const QList<Pos::Uplata> uplate = {{1, 200}, {2, 30.456}};
    struct Slucaj {
        const char* opis;
        QString drajver;
        // The settings are passed in by the loop, so a row chooses its driver without building
        // settings itself.
        std::function<Pos::FiskalniRezultat(const Pos::PosPodesavanja&)> pisi;
        QString ime;
        QByteArray bajtovi;
        QString poruka;
    };
    // The metadata rows show that success and a message can go together: the file is made empty,
    // the result is ok, and for a receipt the message says the driver is not supported. Command
    // text may use either line end; each line is written with CRLF, the last one included, so
    // "#A\n#B\r\nc" becomes three full lines.
    const QList<Slucaj> slucajevi = {
        {"greeting", "wingsfiskal", [](const auto& p) { return Pos::pisiPozdrav(p); }, "0000.wng",
         "#CLEAR_DISPLAY\r\n#OPERATER\r\n0002\t5926\tRAVO\r\n", {}},
        {"greeting, metadata: empty", "metadata", [](const auto& p) { return Pos::pisiPozdrav(p); }, "0000.mtd", "", {}},
        {"receipt", "wingsfiskal", [&](const auto& p) { return Pos::pisiRacun(p, "MP17", stavke, uplate); }, "MP17.wng",
         "Hleb beli\t2.000\t45.50\t0.00\tE\r\n"
         "Mleko 1l\t1.250\t120.00\t5.00\tĐ\r\n"
         "Povrat\t-1.000\t10.00\t0.00\tĐ\r\n"
         "0\t200.00\r\n"
         "1\t30.46\r\n",
         {}},
        {"receipt, metadata: empty, with the message", "metadata",
         [&](const auto& p) { return Pos::pisiRacun(p, "MP17", stavke, uplate); }, "MP17.mtd", "",
         Pos::kNepodrzanDrajverRacuna},
        {"command", "wingsfiskal", [](const auto& p) { return Pos::pisiKomandu(p, "0000", Pos::kDnevniIzvestaj); },
         "0000.wng", "#Z_REPORT\r\n", {}},
        {"command over several lines", "wingsfiskal",
         [](const auto& p) { return Pos::pisiKomandu(p, "cmd4", "#A\n#B\r\nc"); }, "cmd4.wng", "#A\r\n#B\r\nc\r\n", {}},
        {"periodic report", "wingsfiskal",
         [](const auto& p) {
             // The dates are written as day, month and two-digit year: 5 January 2026 becomes
             // 050126.
             return Pos::pisiKomandu(p, "0000", Pos::periodicniIzvestaj(QDate(2026, 1, 5), QDate(2026, 12, 31)));
         },
         "0000.wng", "#PERIODIC_REPORT\t050126\t311226\r\n", {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const Pos::FiskalniRezultat r = s.pisi(podesavanja(s.drajver));
        EXPECT_TRUE(r.ok) << r.poruka.toStdString();
        EXPECT_EQ(r.poruka, s.poruka);
        EXPECT_EQ(r.putanja, putanja(s.ime));
        EXPECT_EQ(citajFajl(s.ime), s.bajtovi);
        EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("fiskal.txt"))));
        // Several rows write the same 0000.wng, and a file still lying there would make the next
        // write fail.
        QFile::remove(putanja(s.ime));
    }
}

TEST_F(PosFajloviTest, AReceiptWithoutALabelOrCodeOrWithABadPatternWritesNothing) {
    // Payment kind 4 loses its code and a rate of 8 gets an empty label, so both a NULL and an
    // empty text are tried as a missing code.
    Sql::promeni(QStringLiteral("UPDATE placanje SET p_wingsfiskal = NULL WHERE p_id = 4"));
    Sql::promeni(QStringLiteral("INSERT INTO porezi (p_sifra, p_iznos, p_wingsfiskal) VALUES ('B', 8, '')"));
    struct Slucaj {
        const char* opis;
        QString fajl;
        double stopa;
        qint64 placanje;
        QString uPoruci;
    };
    // Each row has one thing wrong. Rate 20 and payment kind 1 both have codes, as the receipt
    // test above shows, and fill the places that are not being tried.
    const QList<Slucaj> slucajevi = {
        {"rate without a row in porezi", {}, 18, 1, "18%"},
        {"rate whose label is empty", {}, 8, 1, "8%"},
        {"payment kind without a code", {}, 20, 4, "plaćanja 4"},
        {"payment kind that does not exist", {}, 20, 99, "plaćanja 99"},
        {"pattern without the placeholder", putanja("racun"), 20, 1, putanja("racun")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const Pos::FiskalniRezultat r =
            Pos::pisiRacun(podesavanja(Pos::kWingsFiskal, s.fajl), "MP1", {{"A", 1, 1, 0, s.stopa}}, {{s.placanje, 1}});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.poruka.contains(s.uPoruci)) << r.poruka.toStdString();
        // Refusal has to come before anything reaches the disk, so neither the receipt nor
        // fiskal.txt may be there.
        EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("MP1.wng"))));
        EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("fiskal.txt"))));
    }
}

TEST_F(PosFajloviTest, AFileTheDriverHasNotTakenIsNeverOverwritten) {
    const Pos::PosPodesavanja p = podesavanja();
    // Stands for an earlier command still waiting for the driver. Its content differs from what
    // the rows would write, so an overwrite would show.
    pisiFajl(QStringLiteral("0000.wng"), "#X_REPORT\r\n");
    struct Slucaj {
        const char* opis;
        std::function<Pos::FiskalniRezultat()> pisi;
    };
    // All three writers must end at the same name. The greeting uses 0000 by itself; the command
    // and the receipt are given that number here.
    const QList<Slucaj> slucajevi = {
        {"greeting", [&] { return Pos::pisiPozdrav(p); }},
        {"command", [&] { return Pos::pisiKomandu(p, "0000", Pos::kDnevniIzvestaj); }},
        {"receipt", [&] { return Pos::pisiRacun(p, "0000", {{"A", 1, 1, 0, 20}}, {{1, 1}}); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const Pos::FiskalniRezultat r = s.pisi();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.poruka, Pos::porukaNijePreuzet(putanja(QStringLiteral("0000.wng"))));
        EXPECT_EQ(citajFajl(QStringLiteral("0000.wng")), "#X_REPORT\r\n");
    }
    // Once the driver has taken it, the next one goes through.
    QFile::remove(putanja(QStringLiteral("0000.wng")));
    // The same command was refused in the loop, so the waiting file was the one thing holding it
    // back.
    EXPECT_TRUE(Pos::pisiKomandu(p, "0000", Pos::kDnevniIzvestaj).ok);
    EXPECT_EQ(citajFajl(QStringLiteral("0000.wng")), "#Z_REPORT\r\n");
}
