// The settings file ravo.ini: reading its lines into the settings, writing the twelve
// lines back, and the start-up that creates it and reads it.
#include "Okruzenje.h"

#include "app/Podesavanja.h"
#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QDate>
#include <QFile>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace P = Promenljive;

namespace {

using Stanje = std::map<std::string, std::string>;
using Promene = std::vector<std::pair<std::string, std::string>>;

// Every setting as text; dates in ISO form so that the check does not lean on the file's form.
Stanje stanje() {
    return {
        {"FirmaID", std::to_string(P::FirmaID)},
        {"DefaultPorez", P::DefaultPorez.toStdString()},
        {"Decimale", std::to_string(P::Decimale)},
        {"Baza", P::Baza.toStdString()},
        {"ConnString", P::ConnString.toStdString()},
        {"DummySQL", P::DummySQL.toStdString()},
        {"InoValuta", P::InoValuta.toStdString()},
        {"DomValuta", P::DomValuta.toStdString()},
        {"DefaultMagacin", P::DefaultMagacin.toStdString()},
        {"DatumOd", P::DatumOd.toString(Qt::ISODate).toStdString()},
        {"DatumDo", P::DatumDo.toString(Qt::ISODate).toStdString()},
        {"PDVDatumPolje", P::PDVDatumPolje.toStdString()},
        {"KursnaListaURL", P::KursnaListaURL.toStdString()},
    };
}

std::string uStd(const QByteArray& b) { return b.toStdString(); }

}  // namespace

class PodesavanjaTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        Podesavanja::postaviPodrazumevane(folder->path());
    }

    QString bazaPodrazumevana() const { return putanja(QStringLiteral("db/ravo.db")); }

    // Reads ravo.ini the way the start-up does: a failing value is a notice and reading goes on.
    void citaj() {
        Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Inicijalizacija"), OblikGreske::Obavestenje);
        Podesavanja::citaj(putanja(QStringLiteral("ravo.ini")), p);
    }

    // The file as the writers must produce it for the defaults, with some values replaced.
    QByteArray ocekivaniFajl(const std::map<QString, QString>& izmene = {}) const {
        const QString godina = QString::number(QDate::currentDate().year());
        const QString baza = bazaPodrazumevana();
        const std::vector<std::pair<QString, QString>> redovi = {
            {QStringLiteral("FirmaID"), QStringLiteral("1")},
            {QStringLiteral("DefaultPorez"), QStringLiteral("20")},
            {QStringLiteral("Decimale"), QStringLiteral("2")},
            {QStringLiteral("baza"), baza},
            {QStringLiteral("ConnString"), QStringLiteral("Driver={SQLite};Dbq=") + baza + QStringLiteral(";")},
            {QStringLiteral("DummySQL"), QStringLiteral("update magtip set mt_naziv=mt_naziv")},
            {QStringLiteral("InoValuta"), QStringLiteral("EUR")},
            {QStringLiteral("DomValuta"), QStringLiteral("RSD")},
            {QStringLiteral("DefaultMagacin"), QStringLiteral("GM")},
            {QStringLiteral("datumod"), QStringLiteral("01.01.") + godina},
            {QStringLiteral("datumdo"), QStringLiteral("31.12.") + godina},
            {QStringLiteral("PDVDatumPolje"), QStringLiteral("d_datpdv")},
        };
        QByteArray b;
        for (const auto& [kljuc, podrazumevano] : redovi) {
            const auto it = izmene.find(kljuc);
            b += (kljuc + QLatin1Char('=') + (it == izmene.end() ? podrazumevano : it->second)).toUtf8() + "\r\n";
        }
        return b;
    }
};

TEST_F(PodesavanjaTest, CitanjeRedova) {
    struct Slucaj {
        const char* naziv;
        QByteArray fajl;
        Promene promene;                  // settings that differ from the defaults afterwards
        std::vector<const char*> kutije;  // each notice begins with its error number and a blank
    };
    const std::vector<Slucaj> slucajevi = {
        {"prazan fajl", "", {}, {}},
        {"kljuc velikim slovima", "FIRMAID=3\r\nInoVALUTA=USD\r\n", {{"FirmaID", "3"}, {"InoValuta", "USD"}}, {}},
        {"razmak pre znaka jednakosti", "FirmaID =3\r\n", {}, {}},
        {"nepoznat kljuc", "Firma=3\r\nNepoznato=x\r\n", {}, {}},
        {"vrednost se ne sece", "InoValuta= USD \r\nDefaultPorez=18,5\r\n",
         {{"InoValuta", " USD "}, {"DefaultPorez", "18,5"}}, {}},
        {"komentar", "//baza=x\r\n// FirmaID=9\r\n", {}, {}},
        {"// u vrednosti", "baza=x//y\r\nDummySQL=select 1 // proba\r\n",
         {{"Baza", "x//y"}, {"DummySQL", "select 1 // proba"}}, {}},
        {"ConnString sa vise znakova jednakosti", "ConnString=Driver={SQLite};Dbq=/a/b=c.db;Mode=ro;\r\n",
         {{"ConnString", "Driver={SQLite};Dbq=/a/b=c.db;Mode=ro;"}}, {}},
        {"adresa kursne liste", "kursnalistaURL=http://nbs.example/kl/~kursdatum~?a=b\r\n",
         {{"KursnaListaURL", "http://nbs.example/kl/~kursdatum~?a=b"}}, {}},
        {"kljuc dva puta", "Decimale=3\r\nInoValuta=USD\r\ndecimale=4\r\n", {{"Decimale", "4"}, {"InoValuta", "USD"}},
         {}},
        {"Decimale=abc", "Decimale=abc\r\nFirmaID=5\r\n", {{"FirmaID", "5"}}, {"13 "}},
        {"losa vrednost cuva prethodnu", "Decimale=3\r\nDecimale=abc\r\n", {{"Decimale", "3"}}, {"13 "}},
        {"FirmaID iznad 16 bita", "FirmaID=32768\r\n", {}, {"6 "}},
        {"FirmaID ispod 16 bita", "FirmaID=-32769\r\n", {}, {"6 "}},
        {"donja granica 16 bita", "FirmaID=-32768\r\n", {{"FirmaID", "-32768"}}, {}},
        {"gornja granica 16 bita", "FirmaID=32767\r\n", {{"FirmaID", "32767"}}, {}},
        {"polovina na paran broj", "FirmaID=3.5\r\n", {{"FirmaID", "4"}}, {}},
        // Decimale: a whole number from 0 to 15; anything else is refused as no number is.
        {"Decimale granice", "Decimale=0\r\nDefaultPorez=x\r\nDecimale=15\r\n", {{"Decimale", "15"}, {"DefaultPorez", "x"}},
         {}},
        {"Decimale nula", "Decimale=0\r\n", {{"Decimale", "0"}}, {}},
        {"Decimale izvan opsega", "Decimale=-1\r\nDecimale=16\r\nDecimale=99\r\nDecimale=32767\r\n", {},
         {"13 ", "13 ", "13 ", "13 "}},
        {"Decimale nije ceo broj", "Decimale=2.5\r\nDecimale=1,5\r\nDecimale=3.0\r\n", {{"Decimale", "3"}},
         {"13 ", "13 "}},
        {"negativna polovina na paran broj", "FirmaID=-2.5\r\n", {{"FirmaID", "-2"}}, {}},
        {"zaokruzivanje preko granice", "FirmaID=32767.5\r\n", {}, {"6 "}},
        {"datumi u obliku fajla", "datumod=15.03.2021\r\nDATUMDO=05.11.2022\r\n",
         {{"DatumOd", "2021-03-15"}, {"DatumDo", "2022-11-05"}}, {}},
        {"nepostojeci datum", "datumod=31.02.2021\r\ndatumdo=abc\r\nDomValuta=DIN\r\n", {{"DomValuta", "DIN"}},
         {"13 ", "13 "}},
        {"baza bez ConnString", "baza=/drugi/ravo.db\r\n", {{"Baza", "/drugi/ravo.db"}}, {}},
        {"ConnString bez baze", "ConnString=Driver={SQLite};Dbq=/drugi/ravo.db;\r\n",
         {{"ConnString", "Driver={SQLite};Dbq=/drugi/ravo.db;"}}, {}},
        {"samo LF", "FirmaID=7\nInoValuta=USD\nbaza=/x/y.db\n",
         {{"FirmaID", "7"}, {"InoValuta", "USD"}, {"Baza", "/x/y.db"}}, {}},
        {"prazni redovi izmedju", "\r\nDomValuta=DIN\r\n\r\nPDVDatumPolje=d_datum\r\n",
         {{"DomValuta", "DIN"}, {"PDVDatumPolje", "d_datum"}}, {}},
        {"UTF-8", "DefaultMagacin=ŠĐ-ČĆŽ\r\n", {{"DefaultMagacin", "ŠĐ-ČĆŽ"}}, {}},
        // Texts the C library would take for numbers are none here; numbers beyond a double overflow.
        {"Decimale=nan", "Decimale=nan\r\nFirmaID=NaN\r\n", {}, {"13 ", "13 "}},
        {"beskonacno", "Decimale=inf\r\nFirmaID=-inf\r\nDecimale=infinity\r\n", {}, {"13 ", "13 ", "13 "}},
        {"Decimale=1e400", "Decimale=1e400\r\nFirmaID=-1e400\r\n", {}, {"13 ", "6 "}},
        {"ogroman broj", "Decimale=99999999999999999999\r\nFirmaID=1e308\r\n", {}, {"13 ", "6 "}},
        {"eksponent", "Decimale=1e1\r\nFirmaID=-2.5E1\r\nDecimale=1e3\r\n", {{"Decimale", "10"}, {"FirmaID", "-25"}},
         {"13 "}},
        {"premali za double", "Decimale=1e-400\r\n", {{"Decimale", "0"}}, {}},
        {"heksadekadno i prazno", "Decimale=0x10\r\nFirmaID=\r\nDecimale=.\r\n", {}, {"13 ", "13 ", "13 "}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        P::resetuj();
        Podesavanja::postaviPodrazumevane(folder->path());
        dijalozi.prikazano.clear();
        Stanje ocekivano = stanje();
        for (const auto& [kljuc, vrednost] : s.promene) {
            ASSERT_EQ(ocekivano.count(kljuc), 1u) << kljuc;
            ocekivano[kljuc] = vrednost;
        }
        pisiFajl(QStringLiteral("ravo.ini"), s.fajl);
        citaj();
        EXPECT_EQ(stanje(), ocekivano);
        ASSERT_EQ(dijalozi.prikazano.size(), qsizetype(s.kutije.size())) << dijalozi.tekstovi().join('|').toStdString();
        for (size_t i = 0; i < s.kutije.size(); ++i) {
            EXPECT_EQ(dijalozi.prikazano[i].dugmad, Dijalozi::Dugmad::OK);
            EXPECT_TRUE(dijalozi.prikazano[i].tekst.startsWith(QString::fromUtf8(s.kutije[i])))
                << dijalozi.prikazano[i].tekst.toStdString();
        }
    }
}

// The default database path and connection string are built from the program's folder.
TEST_F(PodesavanjaTest, PodrazumevaniFajl) {
    EXPECT_EQ(P::Baza.toStdString(), bazaPodrazumevana().toStdString());
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    const QByteArray b = citajFajl(QStringLiteral("ravo.ini"));
    EXPECT_EQ(uStd(b), uStd(ocekivaniFajl()));
}

// Whatever the settings hold, the file has exactly the twelve lines in their order, and
// reading it back gives the same settings without a notice.
// The rate-list address follows the twelve lines only once it is set: a file written with
// the defaults keeps twelve lines; a set address reads back the same.
TEST_F(PodesavanjaTest, AdresaKursneListePosleDvanaestLinija) {
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    EXPECT_EQ(uStd(citajFajl(QStringLiteral("ravo.ini"))), uStd(ocekivaniFajl()));
    P::KursnaListaURL = QStringLiteral("https://nbs.example/kl?d=~kursdatum~");
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    EXPECT_EQ(uStd(citajFajl(QStringLiteral("ravo.ini"))),
              uStd(ocekivaniFajl() + "KursnaListaURL=https://nbs.example/kl?d=~kursdatum~\r\n"));
    P::KursnaListaURL.clear();
    citaj();
    EXPECT_EQ(P::KursnaListaURL.toStdString(), "https://nbs.example/kl?d=~kursdatum~");
}

TEST_F(PodesavanjaTest, PisanjePaCitanje) {
    struct Slucaj {
        const char* naziv;
        std::function<void()> postavi;
        std::map<QString, QString> linije;  // lines of the file that differ from the defaults
    };
    const std::vector<Slucaj> slucajevi = {
        {"podrazumevano", [] {}, {}},
        {"negativni brojevi i porez kao tekst",
         [] {
             P::FirmaID = -5;
             P::Decimale = 0;
             P::DefaultPorez = QStringLiteral("18,5");
         },
         {{QStringLiteral("FirmaID"), QStringLiteral("-5")},
          {QStringLiteral("Decimale"), QStringLiteral("0")},
          {QStringLiteral("DefaultPorez"), QStringLiteral("18,5")}}},
        {"znakovi = i // u vrednostima",
         [] {
             P::Baza = QStringLiteral("/srv/a=b//ravo.db");
             P::ConnString = QStringLiteral("Driver={SQLite};Dbq=/srv/a=b//ravo.db;Mode=rw;");
             P::DummySQL = QStringLiteral("update magtip set mt_naziv=mt_naziv // x");
         },
         {{QStringLiteral("baza"), QStringLiteral("/srv/a=b//ravo.db")},
          {QStringLiteral("ConnString"), QStringLiteral("Driver={SQLite};Dbq=/srv/a=b//ravo.db;Mode=rw;")},
          {QStringLiteral("DummySQL"), QStringLiteral("update magtip set mt_naziv=mt_naziv // x")}}},
        {"datumi i slova van ASCII",
         [] {
             P::DatumOd = QDate(2023, 3, 5);
             P::DatumDo = QDate(2024, 12, 31);
             P::DefaultMagacin = QStringLiteral("ŠABAC-Đ");
             P::InoValuta = QStringLiteral("€");
         },
         {{QStringLiteral("datumod"), QStringLiteral("05.03.2023")},
          {QStringLiteral("datumdo"), QStringLiteral("31.12.2024")},
          {QStringLiteral("DefaultMagacin"), QStringLiteral("ŠABAC-Đ")},
          {QStringLiteral("InoValuta"), QStringLiteral("€")}}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        P::resetuj();
        Podesavanja::postaviPodrazumevane(folder->path());
        dijalozi.prikazano.clear();
        s.postavi();
        const Stanje napisano = stanje();
        Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
        EXPECT_EQ(uStd(citajFajl(QStringLiteral("ravo.ini"))), uStd(ocekivaniFajl(s.linije)));

        P::resetuj();
        Podesavanja::postaviPodrazumevane(folder->path());
        citaj();
        EXPECT_EQ(stanje(), napisano);
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    }
}

// Writing replaces the file whole: comments, unknown keys, the old order and the old
// letter case of the keys are gone.
TEST_F(PodesavanjaTest, PisanjeBriseKomentareINepoznateKljuceve) {
    pisiFajl(QStringLiteral("ravo.ini"),
             "// podesavanja\r\nNepoznat=1\r\ndatumdo=31.12.2030\r\nFIRMAID=4\r\n//baza=x\r\nDecimale=abc\r\n");
    citaj();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    EXPECT_EQ(uStd(citajFajl(QStringLiteral("ravo.ini"))),
              uStd(ocekivaniFajl({{QStringLiteral("FirmaID"), QStringLiteral("4")},
                                  {QStringLiteral("datumdo"), QStringLiteral("31.12.2030")}})));
}

// The start-up writes the file when it is missing and reads it at the next start; a value
// that does not convert is a notice and the start goes on to open the database.
TEST_F(PodesavanjaTest, PokretanjePiseFajlPaGaCita) {
    Funkcije::Inicijalizacija();
    ASSERT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(uStd(citajFajl(QStringLiteral("ravo.ini"))), uStd(ocekivaniFajl()));

    Baza::zatvori();
    Procesi::otkljucaj();
    QByteArray fajl = citajFajl(QStringLiteral("ravo.ini"));
    fajl.replace("Decimale=2", "Decimale=abc").replace("InoValuta=EUR", "InoValuta=USD");
    pisiFajl(QStringLiteral("ravo.ini"), fajl);
    P::resetuj();
    P::ProgramFolder = folder->path();

    Funkcije::Inicijalizacija();
    ASSERT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(QStringLiteral("13 "))) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(P::Decimale, 2);
    EXPECT_EQ(P::InoValuta.toStdString(), "USD");
    EXPECT_TRUE(Baza::otvorena());
    EXPECT_GT(P::ProcesID, 0);
}

// At exit only what this instance changed since it read the file goes back, over the file
// as another instance left it: that instance's values, comments and other lines stay.
TEST_F(PodesavanjaTest, IzlazPiseSamoSvojePromene) {
    struct Slucaj {
        const char* naziv;
        std::function<void()> promena;  // what this instance changes during its run
        QByteArray meduvremenu;         // the file another instance saved meanwhile; empty: removed
        QByteArray ocekivano;           // the file after exit
    };
    const QByteArray drugi = "// drugi program\r\nFirmaID=1\r\nDecimale=5\r\nInoValuta=USD\r\nNepoznat=x\r\n";
    const std::vector<Slucaj> slucajevi = {
        {"nista nije promenjeno", [] {}, drugi, drugi},
        {"jedna promena", [] { P::DomValuta = QStringLiteral("DIN"); }, drugi, drugi + "DomValuta=DIN\r\n"},
        {"promena kljuca iz fajla", [] { P::InoValuta = QStringLiteral("CHF"); }, drugi,
         "// drugi program\r\nFirmaID=1\r\nDecimale=5\r\nInoValuta=CHF\r\nNepoznat=x\r\n"},
        {"promena pa vracanje", [] { P::Decimale = 4; P::Decimale = 2; }, drugi, drugi},
        {"kljuc dva puta i druga slova", [] { P::FirmaID = 9; }, "firmaid=3\r\n// FirmaID=1\r\nFIRMAID=4",
         "FirmaID=9\r\n// FirmaID=1\r\nFirmaID=9"},
        {"datum", [] { P::DatumDo = QDate(2031, 1, 31); }, "datumdo=31.12.2030\r\n", "datumdo=31.01.2031\r\n"},
        {"adresa kursne liste posle ostalih", [] { P::KursnaListaURL = QStringLiteral("https://x/~kursdatum~"); },
         drugi, drugi + "KursnaListaURL=https://x/~kursdatum~\r\n"},
        {"adresa kursne liste zamenjena",
         [] { P::KursnaListaURL = QStringLiteral("https://y/~kursdatum~"); },
         "KursnaListaURL=https://x/~kursdatum~\r\nDecimale=5\r\n",
         "KursnaListaURL=https://y/~kursdatum~\r\nDecimale=5\r\n"},
        {"fajl je obrisan", [] { P::Decimale = 3; }, QByteArray(), QByteArray()},
        {"sacuvano iz editora", [] {
             // The settings editor saves the file and reads it back: that is no change left for the exit.
             Procedura p(QStringLiteral("frmNovi"), QStringLiteral("cmdSnimi_Click"), OblikGreske::Kratki);
             Podesavanja::citajTekst(QStringLiteral("Decimale=6\r\n"), p);
         }, drugi, drugi},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        P::resetuj();
        Podesavanja::postaviPodrazumevane(folder->path());
        pisiFajl(QStringLiteral("ravo.ini"), ocekivaniFajl());
        citaj();
        s.promena();
        if (s.meduvremenu.isEmpty())
            QFile::remove(putanja(QStringLiteral("ravo.ini")));
        else
            pisiFajl(QStringLiteral("ravo.ini"), s.meduvremenu);
        Podesavanja::pisiPromene(putanja(QStringLiteral("ravo.ini")));
        const QByteArray ocekivano =
            s.meduvremenu.isEmpty() ? ocekivaniFajl({{QStringLiteral("Decimale"), QStringLiteral("3")}}) : s.ocekivano;
        EXPECT_EQ(uStd(citajFajl(QStringLiteral("ravo.ini"))), uStd(ocekivano));
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    }
}
