// Shift+F8 on a shop's file whose catalogue lists many articles and whose lines belong to a
// few: the program started on the file as a user starts it (the planner's statistics it
// makes at its opening count thousands of lines for every article), the stock window's
// Shift+F8 answered "Da". An article without lines costs the walk next to nothing, every
// statement that reads lines for a list of articles reads them by the article's index, the
// window handles its events between every two writes, and Prekini or SIGTERM stop the walk
// before its next write.
#include "Firma.h"
#include "Okruzenje.h"
#include "PlanUpita.h"

#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "app/Prozori.h"
#include "app/Signali.h"
#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/PregledZaliha.h"
#include "stock/Zalihe.h"
#include "stock/frmZalihe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QSet>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <thread>

namespace P = Promenljive;

namespace {

// The firm: 20 busy articles with the few thousand lines of a small firm, and the catalogue's
// other articles (their article, stock and price rows) without a single line. Beside them the
// traffic of three articles long gone from the catalogue (ids below every article's) gives the
// tables of lines the size and the few articles of a busy shop's: tens of thousands of lines
// an article from the index's first entries on, so that the statistics the program makes at
// its opening (from those first entries) count such a shop's lines an article. The walk never
// reads those lines.
constexpr int kBezLinija = 1000;
constexpr qint64 kNestali = -3;

void dodajBezLinija(int koliko) {
    Transakcija t;
    const qint64 pre = Sql::vrednost(QStringLiteral("SELECT max(a_id) FROM artikli")).toLongLong();
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                               "INSERT INTO artikli (a_sif, a_naziv, a_jm) SELECT printf('K%06d', ? + x), "
                               "printf('Artikal bez prometa %d', ? + x), 'kom' FROM n"),
                {koliko, pre, pre});
    Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) SELECT a_id FROM artikli WHERE a_id > ?"), {pre});
    Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli WHERE a_id > ?"), {pre});
    t.potvrdi();
}

void dodajPrometNestalih(const Firma::Podaci& f) {
    Transakcija t;
    struct Deo {
        qint64 registar;
        int dokumenata;
        const char* linije;
    } delovi[] = {
        {f.registarUlaza, 30000,
         "INSERT INTO ulaz (u_dok, u_art, u_mag, u_kol, u_ncena, u_pcena, u_dat) "
         "SELECT d_id, ? + k, 1, 1, 10, 12, d_dat FROM dokumenti, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) "
         "WHERE d_id > ?"},
        {f.registarIzlaza, 50000,
         "INSERT INTO izlaz (i_dok, i_art, i_mag, i_kol, i_ncena, i_pcena, i_dat) "
         "SELECT d_id, ? + k, 1, 1, 10, 12, d_dat FROM dokumenti, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) "
         "WHERE d_id > ?"},
    };
    for (const Deo& d : delovi) {
        const qint64 pre = Sql::vrednost(QStringLiteral("SELECT max(d_id) FROM dokumenti")).toLongLong();
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                                   "INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag) SELECT ?, printf('N%d', x), "
                                   "date('2022-01-01', printf('+%d days', x % 365)), '10:00:00', 1 FROM n"),
                    {d.dokumenata, d.registar});
        Sql::izvrsi(QString::fromLatin1(d.linije), {kNestali, pre});
    }
    Sql::izvrsi(QStringLiteral("DELETE FROM izmene_linija"));
    t.potvrdi();
}

Firma::Podaci& podaci() {
    static Firma::Podaci f;
    return f;
}

// The program's folder holds the shop's file: made once for the process (in that folder, as
// the firm's program leaves it), copied for each test after.
void fajlKataloga(const QString& folder) {
    // Kept in memory: each test's temporary folder goes with the test.
    static QByteArray sacuvan;
    const QString baza = QDir(folder).filePath(QStringLiteral("db/ravo.db"));
    if (!sacuvan.isEmpty()) {
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("db")));
        QFile f(baza);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(sacuvan), sacuvan.size());
        return;
    }
    Pokretanje::instaliraj(folder);
    Baza::otvori(baza);
    P::Decimale = 2;
    Firma::Parametri p;
    p.oblik = Firma::Oblik::MaloPrometnih;
    p.artikala = 20;
    p.dokumenata = 1500;
    p.stavki = 4000;
    p.prijemnicaStavki = 20;
    podaci() = Firma::napravi(p);
    dodajBezLinija(kBezLinija);
    dodajPrometNestalih(podaci());
    Baza::zatvori();
    QFile f(baza);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    sacuvan = f.readAll();
    P::resetuj();
    P::ProgramFolder = folder;
}

struct CitanjaPrometnih;

class VelikiKatalogTest : public ProgramTest {
protected:
    void preStarta() override { fajlKataloga(folder->path()); }
    void TearDown() override {
        Zalihe::predUpisom() = {};
        Zalihe::trajanjeUpisa() = upisMs_;
        Zalihe::cenaZaPredcitanje() = predcitanje_;
        ProgramTest::TearDown();
    }

    frmZalihe* zalihe() {
        glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
        QApplication::processEvents();
        return frmZalihe::instanca();
    }

    // Shift+F8 in the stock window, answered "Da", typed while the program's event loop runs.
    void shiftF8(frmZalihe* z) {
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            pritisniShiftF8(z);
            petlja.quit();
        });
        petlja.exec();
    }
    static void pritisniShiftF8(frmZalihe* z) {
        z->DataGrid1->setFocus();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F8, Qt::ShiftModifier);
        QApplication::sendEvent(z->DataGrid1, &e);
    }

    // Shift+F8 with every card read on the program's connection, each busy article's read made
    // slow and counted in c.
    void citajPrometne(frmZalihe* z, CitanjaPrometnih& c);
    // The same, checked: every busy article read, at most a few of them without an event between,
    // and the walk ended with its word and the window usable.
    void dogadjajiMedjuPrometnima(frmZalihe* z);

    const int upisMs_ = Zalihe::trajanjeUpisa(), predcitanje_ = Zalihe::cenaZaPredcitanje();
};

// The steps SQLite's engine takes for the statements the program's connection runs.
class KoraciNaredbi {
public:
    KoraciNaredbi() { sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &KoraciNaredbi::kraj, this); }
    ~KoraciNaredbi() { sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr); }
    KoraciNaredbi(const KoraciNaredbi&) = delete;
    KoraciNaredbi& operator=(const KoraciNaredbi&) = delete;
    qint64 koraka = 0;

private:
    static int kraj(unsigned, void* ja, void* st, void*) {
        static_cast<KoraciNaredbi*>(ja)->koraka += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(st), SQLITE_STMTSTATUS_VM_STEP, 1);
        return 0;
    }
};

}  // namespace

// The walk's cost of an article without lines, in the engine's steps (whatever the machine's
// speed): Shift+F8 of a catalogue with a thousand more such articles takes at most a few
// hundred steps more for each; reading both tables of lines for them would take thousands.
TEST_F(VelikiKatalogTest, ShiftF8SpendsNextToNothingOnAnArticleWithoutLines) {
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    // The first walk writes the busy articles' prices; the next ones find them written.
    shiftF8(z);
    qint64 pre = 0;
    {
        KoraciNaredbi k;
        shiftF8(z);
        pre = k.koraka;
    }
    dodajBezLinija(kBezLinija);
    qint64 posle = 0;
    {
        KoraciNaredbi k;
        shiftF8(z);
        posle = k.koraka;
    }
    const double poArtiklu = double(posle - pre) / kBezLinija;
    std::printf("koraka po artiklu bez linija: %.0f (%lld pre, %lld posle)\n", poArtiklu, pre, posle);
    EXPECT_LT(poArtiklu, 1500) << pre << " " << posle;
    EXPECT_EQ(Transakcija::dubina(), 0);
}

// Shift+F8 writes a price for every line it prices, each logged as a price alone; the version
// of an article, which every one of the walk's writes and every save's write reads, is then
// still found in a few steps, not by going back over those prices one by one.
TEST_F(VelikiKatalogTest, AfterShiftF8WroteItsPricesAnArticlesVersionIsFoundInAFewSteps) {
    const qint64 prometan = podaci().najprometniji;
    const auto koraka = [prometan] {
        KoraciNaredbi k;
        Zalihe::Kartica::verzijeArtikala({prometan});
        return k.koraka;
    };
    const qint64 pre = koraka();
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    shiftF8(z);
    const qint64 cena = Sql::vrednost(QStringLiteral("SELECT count(*) FROM izmene_linija WHERE il_art = ? AND il_cena = 1"),
                                      {prometan})
                            .toLongLong();
    ASSERT_GT(cena, 100);
    const qint64 posle = koraka();
    EXPECT_LE(posle, pre + 20) << cena << " cena";
}

namespace {

// Shift+F8's reads of the busy articles' cards on the program's connection, each made to take
// a user's noticeable moment (a pause added to it for each busy article it reads): how many
// busy articles were read at the most between two of the window's events, how many in all,
// and the progress the window showed as each was read (of its whole, in the order read).
struct CitanjaPrometnih {
    QSet<qint64> prometni;
    QPointer<QWidget> prozor;
    QPointer<QProgressDialog> napredak;
    QList<double> prikazano;
    int odTika = 0, najvise = 0, ukupno = 0;
    static int profil(unsigned, void* ja, void* st, void*) {
        auto* c = static_cast<CitanjaPrometnih*>(ja);
        auto* n = static_cast<sqlite3_stmt*>(st);
        // The card's read of the lines by the articles.
        static const char* const kKartice = "ulaz.rowid, u_dok FROM (SELECT DISTINCT value AS a FROM json_each(?1)) CROSS JOIN ulaz";
        if (!std::strstr(sqlite3_sql(n), kKartice))
            return 0;
        char* e = sqlite3_expanded_sql(n);
        const QByteArray t(e);
        sqlite3_free(e);
        const qsizetype od = t.indexOf('['), doo = t.indexOf(']', od);
        int prometnih = 0;
        for (const QByteArray& id : t.mid(od + 1, doo - od - 1).split(','))
            if (c->prometni.contains(id.toLongLong())) ++prometnih;
        c->odTika += prometnih;
        c->ukupno += prometnih;
        c->najvise = std::max(c->najvise, c->odTika);
        if (!c->napredak && c->prozor) c->napredak = c->prozor->findChild<QProgressDialog*>(QStringLiteral("napredak"));
        if (c->napredak && c->napredak->maximum() > c->napredak->minimum())
            for (int i = 0; i < prometnih; ++i)
                c->prikazano << double(c->napredak->value() - c->napredak->minimum()) /
                                    double(c->napredak->maximum() - c->napredak->minimum());
        std::this_thread::sleep_for(std::chrono::milliseconds(25 * prometnih));
        return 0;
    }
};

}  // namespace

void VelikiKatalogTest::citajPrometne(frmZalihe* z, CitanjaPrometnih& c) {
    // Every block read here, none in the thread that reads ahead.
    Zalihe::cenaZaPredcitanje() = std::numeric_limits<int>::max();
    for (qint64 a = podaci().prvi; a <= podaci().poslednjiPrometni; ++a) c.prometni.insert(a);
    QTimer tik;
    tik.setInterval(0);
    QObject::connect(&tik, &QTimer::timeout, [&c] { c.odTika = 0; });
    c.prozor = z;
    tik.start();
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &CitanjaPrometnih::profil, &c);
    shiftF8(z);
    sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    tik.stop();
}

void VelikiKatalogTest::dogadjajiMedjuPrometnima(frmZalihe* z) {
    CitanjaPrometnih c;
    citajPrometne(z, c);
    EXPECT_GE(c.ukupno, c.prometni.size());
    EXPECT_LE(c.najvise, 4);
    ASSERT_FALSE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(Transakcija::dubina(), 0);
    EXPECT_TRUE(z->DataGrid1->isEnabled());
}

// While Shift+F8 reads a block of busy articles, the window's events are handled between
// them: each busy article's card read here takes a user's noticeable moment (a pause added
// to its read), and at most a few of them are read without an event between.
TEST_F(VelikiKatalogTest, ShiftF8HandlesTheWindowsEventsBetweenTheBusyArticlesOfABlock) {
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    dogadjajiMedjuPrometnima(z);
}

// The same where the stock list shows the busy articles after every article without lines (their
// codes sort after those): the reads after a run of articles without lines take the busy ones
// a few at a time, as at the list's start, with the window's events between them.
TEST_F(VelikiKatalogTest, ShiftF8HandlesTheWindowsEventsBetweenTheBusyArticlesAfterARunOfArticlesWithoutLines) {
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'Z' || a_sif WHERE a_id BETWEEN ? AND ?"),
                {podaci().prvi, podaci().poslednjiPrometni});
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    // The list as the walk takes it: the articles without lines first.
    const QList<qint64> redom = PregledZaliha::artikliUpita(z->lista()->model()->upitKojiRadi());
    ASSERT_GT(redom.size(), kBezLinija);
    EXPECT_GT(redom.constFirst(), podaci().poslednjiPrometni);
    EXPECT_EQ(redom.constLast(), podaci().poslednjiPrometni);
    dogadjajiMedjuPrometnima(z);
}

// Shift+F8's progress moves with the lines it walks: the busy articles, which come first in the
// list and hold every line, take it past half before the last of them is read, however many
// articles without lines follow them.
TEST_F(VelikiKatalogTest, ShiftF8sProgressMovesWithTheLinesWalked) {
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    CitanjaPrometnih c;
    citajPrometne(z, c);
    ASSERT_GE(c.prikazano.size(), c.prometni.size());
    QStringList redom;
    for (double d : std::as_const(c.prikazano)) redom << QString::number(d, 'f', 3);
    EXPECT_GE(c.prikazano.at(c.prometni.size() - 1), 0.5) << redom.join(QLatin1Char(' ')).toStdString();
    for (qsizetype i = 1; i < c.prikazano.size(); ++i) EXPECT_GE(c.prikazano.at(i), c.prikazano.at(i - 1)) << i;
    EXPECT_EQ(Transakcija::dubina(), 0);
}

namespace {
// A loop of a plan over a table of lines that does not find its rows by the article, the
// document or the row: it reads the table, or a warehouse's part of it, whole.
QStringList citaMimoIndeksa(const QList<Cvor>& p) {
    static const QRegularExpression linije(QStringLiteral("^(SCAN|SEARCH) (ulaz|izlaz)\\b"));
    static const QRegularExpression kljuc(QStringLiteral("\\((u_art|i_art|u_dok|i_dok|rowid)="));
    QStringList greske;
    for (const Cvor& c : p)
        if (c.opis.contains(linije) && (c.opis.startsWith(QLatin1String("SCAN")) || !c.opis.contains(kljuc)))
            greske << c.opis;
    return greske;
}
}  // namespace

// Every statement that reads lines for a list of articles (bound as one JSON list) finds them
// by the article's index, or by the document or the row where it names those, under the
// statistics the program made of the shop's file: those of Shift+F8 (its count of the articles'
// lines before its reads among them), of a save's read of its cards before its write and of its
// own documents' lines inside it, and of a recount.
TEST_F(VelikiKatalogTest, EveryReadOfLinesForAListOfArticlesGoesByTheArticlesIndexUnderTheProgramsStatistics) {
    // The statistics count thousands of lines for each article of the tables of lines.
    for (const char* indeks : {"ulaz_kartica", "izlaz_kartica"})
        EXPECT_GT(Sql::vrednost(QStringLiteral("SELECT CAST(substr(stat, instr(stat, ' ') + 1) AS INTEGER) FROM sqlite_stat1 "
                                               "WHERE idx = ?"),
                                {QString::fromLatin1(indeks)})
                      .toLongLong(),
                  1000)
            << indeks;
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    const qint64 prometan = podaci().najprometniji;
    const qint64 bezLinija = Sql::vrednost(QStringLiteral("SELECT max(a_id) FROM artikli")).toLongLong();
    const qint64 ulaz = Sql::vrednost(QStringLiteral("SELECT max(rowid) FROM ulaz WHERE u_art = ?"), {prometan}).toLongLong();
    const qint64 izlaz = Sql::vrednost(QStringLiteral("SELECT max(rowid) FROM izlaz WHERE i_art = ?"), {prometan}).toLongLong();
    const qint64 dokument = Sql::vrednost(QStringLiteral("SELECT i_dok FROM izlaz WHERE rowid = ?"), {izlaz}).toLongLong();
    Naredbe n(Baza::rucka());
    shiftF8(z);
    {
        namespace K = Zalihe::Kartica;
        K::Unapred unapred({prometan, bezLinija});
        unapred.postaviDokumente({dokument});
        K::Citac().procitaj({prometan, bezLinija}, &unapred);
        K::Citac().procitajLinije({prometan, bezLinija}, {ulaz}, {izlaz});
    }
    Zalihe::prebrojArtikle(1, {prometan, bezLinija});
    int lista = 0, brojanja = 0;
    for (const QString& sql : n.uzmi()) {
        if (!sql.contains(QLatin1String("json_each")) || !sql.contains(QRegularExpression(QStringLiteral("\\b(ulaz|izlaz)\\b"))))
            continue;
        const std::optional<QList<Cvor>> p = plan(sql);
        if (!p) continue;
        ++lista;
        if (sql.contains(QLatin1String("count(*) FROM (SELECT DISTINCT value AS a FROM json_each"))) ++brojanja;
        const QStringList g = citaMimoIndeksa(*p);
        EXPECT_TRUE(g.isEmpty()) << g.join(QLatin1Char('\n')).toStdString() << "\n  in: " << sql.toStdString()
                                 << "\n  plan:" << ispis(*p).toStdString();
    }
    // The cards by the articles, by the documents and by the rows, the recount, and the count of
    // the articles' lines.
    EXPECT_GE(lista, 5);
    EXPECT_GE(brojanja, 1);
}

// Between any two of Shift+F8's writes, a block's own included, the window handles its
// events; Prekini clicked then stops the walk before its next write, with the usual word.
TEST_F(VelikiKatalogTest, ShiftF8HandlesTheWindowsEventsBetweenItsWritesAndPrekiniStopsItBeforeTheNextWrite) {
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    // A line's price a write: the first block alone takes hundreds of writes.
    Zalihe::trajanjeUpisa() = 0;
    int tikova = 0;
    QTimer tik;
    tik.setInterval(0);
    QObject::connect(&tik, &QTimer::timeout, [&] { ++tikova; });
    tik.start();
    constexpr int kPrekini = 40;
    int pisanja = 0, bezDogadjaja = 0, tikovaPre = 0;
    Zalihe::predUpisom() = [&] {
        if (pisanja > 0 && tikova == tikovaPre) ++bezDogadjaja;
        tikovaPre = tikova;
        if (++pisanja != kPrekini) return;
        // The user's click, handled with the window's next events.
        QTimer::singleShot(0, z, [z] {
            auto* napredak = z->findChild<QProgressDialog*>(QStringLiteral("napredak"));
            ASSERT_TRUE(napredak && napredak->isVisible());
            const QList<QPushButton*> dugmad = napredak->findChildren<QPushButton*>();
            ASSERT_EQ(dugmad.size(), 1);
            EXPECT_EQ(dugmad.constFirst()->text(), QStringLiteral("Prekini"));
            dugmad.constFirst()->click();
        });
    };
    shiftF8(z);
    tik.stop();
    EXPECT_EQ(bezDogadjaja, 0) << pisanja;
    EXPECT_GE(pisanja, kPrekini);
    EXPECT_LE(pisanja, kPrekini + 1);
    ASSERT_FALSE(dijalozi.prikazano.isEmpty());
    EXPECT_TRUE(dijalozi.prikazano.constLast().tekst.startsWith(QStringLiteral("Provera je prekinuta. Upisane su")))
        << dijalozi.prikazano.constLast().tekst.toStdString();
    EXPECT_EQ(Transakcija::dubina(), 0);
    EXPECT_TRUE(z->DataGrid1->isEnabled());
}

namespace {
// The program in a process of its own, started as main starts it on the shop's file, with
// Shift+F8 set going at once; at its fortieth write the process gets SIGTERM. It prints each
// write, and whether its main window was shut down. Run by the test below only.
TEST(ShiftF8UProcesu, DISABLED_ShiftF8DokStigneSignal) {
    if (qEnvironmentVariableIsEmpty("RAVO_DETE_SHIFTF8")) GTEST_SKIP();
    SkriptovaniDijalozi dijalozi;
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    const std::unique_ptr<frmMain> program = pokreniKaoMain(dijalozi);
    ASSERT_TRUE(program);
    frmMain& glavni = *program;
    Zalihe::trajanjeUpisa() = 0;
    int pisanja = 0;
    Zalihe::predUpisom() = [&] {
        std::printf("PISANJE %d\n", ++pisanja);
        std::fflush(stdout);
        if (pisanja == 40) ::raise(SIGTERM);
    };
    QTimer::singleShot(0, qApp, [&glavni] {
        glavni.stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
        QApplication::processEvents();
        frmZalihe* z = frmZalihe::instanca();
        if (!z) return;
        z->DataGrid1->setFocus();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F8, Qt::ShiftModifier);
        QApplication::sendEvent(z->DataGrid1, &e);
    });
    QApplication::exec();
    std::printf("UGASEN %d\n", glavni.jeUgasen() ? 1 : 0);
    std::fflush(stdout);
    Zalihe::predUpisom() = {};
    Dijalozi::postavi(nullptr);
}

class KatalogUProcesuTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        fajlKataloga(folder->path());
    }
};
}  // namespace

// SIGTERM while Shift+F8 walks ends the program as at any other moment: the walk stops before
// its next write and the usual shut-down runs, with a clean exit.
TEST_F(KatalogUProcesuTest, SigtermDuringShiftF8StopsTheWalkBeforeItsNextWriteAndShutsTheProgramDown) {
    QProcess dete;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVO_HOME"), folder->path());
    env.insert(QStringLiteral("RAVO_DETE_SHIFTF8"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    dete.setProcessEnvironment(env);
    dete.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ShiftF8UProcesu.DISABLED_ShiftF8DokStigneSignal"),
                                                         QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(dete.waitForStarted(10000));
    // A bound for a hang only.
    if (!dete.waitForFinished(300000)) {
        dete.kill();
        dete.waitForFinished();
        FAIL() << "still running";
    }
    const QByteArray izlaz = dete.readAllStandardOutput();
    EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(dete.exitCode(), 0) << izlaz.toStdString() << dete.readAllStandardError().toStdString();
    int poslednje = 0;
    static const QRegularExpression pisanje(QStringLiteral("^PISANJE (\\d+)$"), QRegularExpression::MultilineOption);
    for (auto m = pisanje.globalMatch(QString::fromUtf8(izlaz)); m.hasNext();) poslednje = m.next().captured(1).toInt();
    EXPECT_GE(poslednje, 40) << izlaz.toStdString();
    EXPECT_LE(poslednje, 41) << izlaz.toStdString();
    EXPECT_TRUE(izlaz.contains("UGASEN 1")) << izlaz.toStdString();
}
