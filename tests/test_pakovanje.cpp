// Database compaction: the backup copy, the compacted database that replaces the file, and
// a database left as it was whenever something fails.
#include "Okruzenje.h"

#include "app/Pakovanje.h"
#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "masterdata/frmNovi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace P = Promenljive;

namespace {

const QString kUspeh = QStringLiteral("Pakovanje baze je završeno. Morate ponovo pokrenuti RAVO.");
const QString kBezKopije = QStringLiteral("Kreiranje backupa baze nije uspelo. Operacija se obustavlja.");
const QString kNeuspeh = QStringLiteral("Pakovanje baze nije uspelo. Baza podataka je ostala nepromenjena.");
const QDateTime kVreme(QDate(2024, 2, 14), QTime(9, 5, 3));
const QString kKopija = QStringLiteral("db/backup_20240214090503_ravo.db");
constexpr int kRedova = 1000;
const QStringList kGradovi = {"Zec", "Čačak", "abc", "Šabac", "Ćuprija", "Abd", "Žaba", "Đak", "Njiva", "Lula"};

class ProbniProzor : public Prozor {
public:
    ProbniProzor() : Prozor(QString()) {}
};

class PakovanjeTest : public RavoTest {
public:
    // For the cases of the failure table.
    void pisi(const QString& relativno, const QByteArray& sadrzaj) const { pisiFajl(relativno, sadrzaj); }
    QString fajl(const QString& relativno) const { return putanja(relativno); }

protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        baza = putanja(QStringLiteral("db/ravo.db"));
        P::Baza = baza;
        P::ProcesID = 77;
        ASSERT_TRUE(Procesi::zakljucaj(baza, P::ProcesID));
        for (const char* ime : {"frmZalihe", "frmKontniPlan"})
            RegistarProzora::registrujVrstu(QString::fromLatin1(ime), [] { return new ProbniProzor; }, false);
        RegistarProzora::ucitaj(QStringLiteral("frmZalihe"));
        RegistarProzora::ucitaj(QStringLiteral("frmKontniPlan"));

        // Rows still in the WAL, free pages left by a delete, and a working table that
        // indexes text in the program's Serbian order.
        Transakcija t;
        Sql::izvrsi(QStringLiteral("CREATE TABLE proba (id INTEGER PRIMARY KEY, tekst TEXT COLLATE NOCASE)"));
        for (int i = 0; i < 2 * kRedova; ++i)
            Sql::izvrsi(QStringLiteral("INSERT INTO proba (tekst) VALUES (?)"), {QString(200, QLatin1Char('x'))});
        Sql::izvrsi(QStringLiteral("DELETE FROM proba WHERE id > ?"), {kRedova});
        Sql::izvrsi(QStringLiteral("CREATE TABLE tmpGrad77 (g_id INTEGER PRIMARY KEY, g_naziv TEXT COLLATE NOCASE)"));
        Sql::izvrsi(QStringLiteral("CREATE INDEX tmpGrad77_naziv ON tmpGrad77 (g_naziv)"));
        for (const QString& g : kGradovi) Sql::izvrsi(QStringLiteral("INSERT INTO tmpGrad77 (g_naziv) VALUES (?)"), {g});
        t.potvrdi();
        ASSERT_GT(Sql::vrednost(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
        inode = inodeBaze();
    }
    void TearDown() override {
        Pakovanje::postaviProbu({});
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }

    ino_t inodeBaze() const {
        struct stat st {};
        return ::stat(QFile::encodeName(baza).constData(), &st) == 0 ? st.st_ino : 0;
    }
    QStringList fajlovi() const { return QDir(putanja(QStringLiteral("db"))).entryList(QDir::Files | QDir::Hidden); }
    // A value read from another database file with a connection of the test's own.
    static QVariant izFajla(const QString& fajl, const QString& sql) {
        QVariant v;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-citac"));
            db.setDatabaseName(fajl);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // With the program's collation: the working tables index text in its order.
            if (db.open() && JetCompat::registruj(db)) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next()) v = q.value(0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("test-citac"));
        return v;
    }
    static bool ucitan(const char* ime) { return RegistarProzora::jeUcitan(QString::fromLatin1(ime)); }
    static int logPakovanja() {
        return Sql::vrednost(QStringLiteral("SELECT count(*) FROM log WHERE l_txt = 'Pakovanje baze'")).toInt();
    }
    static QStringList gradoviPoRedu() {
        QStringList l;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT g_naziv FROM tmpGrad77 ORDER BY g_naziv"));
        while (q.next()) l << q.value(0).toString();
        return l;
    }

    QString baza;
    ino_t inode = 0;
};

}  // namespace

TEST(PakovanjeIme, BackupName) {
    struct Slucaj {
        const char* baza;
        QDateTime vreme;
        const char* ime;
    };
    const std::vector<Slucaj> slucajevi = {
        {"/home/ravo/db/ravo.db", kVreme, "backup_20240214090503_ravo.db"},
        {"ravo.db", kVreme, "backup_20240214090503_ravo.db"},
        {"/x/Firma 2023.db", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), "backup_20231231235959_Firma 2023.db"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.baza);
        EXPECT_EQ(Pakovanje::imeKopije(QString::fromUtf8(s.baza), s.vreme), QString::fromUtf8(s.ime));
    }
}

TEST_F(PakovanjeTest, CompactsAfterABackup) {
    const QStringList redGradova = gradoviPoRedu();
    // The record editor, open with typed input, is closed first, after the question (Yes).
    frmNovi::registruj();
    frmNovi* editor = frmNovi::otvori({QStringLiteral("fir"), QString(), nullptr});
    ASSERT_TRUE(editor);
    editor->Text1(0)->setText(QStringLiteral("nesnimljeno"));
    const QString pitanje =
        QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih odbacite?").arg(editor->Caption());
    const QDateTime pre = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(Pakovanje::mnuPakovanjeBaze_Click());
    const QDateTime posle = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{pitanje, kUspeh}));

    // The backup copy beside the database, named by the time, with every row.
    const QStringList kopije = fajlovi().filter(QRegularExpression(QStringLiteral("^backup_")));
    ASSERT_EQ(kopije.size(), 1);
    const auto m = QRegularExpression(QStringLiteral("^backup_(\\d{14})_ravo\\.db$")).match(kopije[0]);
    ASSERT_TRUE(m.hasMatch()) << kopije[0].toStdString();
    const QDateTime vreme = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_TRUE(vreme >= pre && vreme <= posle);
    const QString kopija = putanja(QStringLiteral("db/") + kopije[0]);
    EXPECT_EQ(izFajla(kopija, QStringLiteral("SELECT count(*) FROM proba")).toInt(), kRedova);
    EXPECT_EQ(izFajla(kopija, QStringLiteral("SELECT count(*) FROM tmpGrad77")).toInt(), kGradovi.size());
    EXPECT_EQ(izFajla(kopija, QStringLiteral("PRAGMA integrity_check")).toString(), "ok");

    // The compacted database under the old name, open again, with every row and no free page.
    ASSERT_TRUE(Baza::otvorena());
    EXPECT_EQ(Baza::putanja(), baza);
    EXPECT_NE(inodeBaze(), inode);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM proba")).toInt(), kRedova);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    EXPECT_EQ(gradoviPoRedu(), redGradova);
    QSqlQuery log = Sql::izvrsi(QStringLiteral("SELECT l_txt, l_proces FROM log ORDER BY l_id DESC LIMIT 1"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), "Pakovanje baze");
    EXPECT_EQ(log.value(1).toLongLong(), 77);

    // The listed windows are closed, the others stay; no temporary file is left.
    EXPECT_FALSE(ucitan("frmZalihe"));
    EXPECT_FALSE(ucitan("frmNovi"));
    EXPECT_TRUE(ucitan("frmKontniPlan"));
    EXPECT_TRUE(fajlovi().filter(QStringLiteral("pakovanje")).isEmpty()) << fajlovi().join(' ').toStdString();
}

namespace {

struct Neuspeh {
    const char* naziv;
    std::function<void(PakovanjeTest&)> priprema;
    std::optional<Dijalozi::Odgovor> odgovor;  // to the error box; none: the first button
    bool vraca;
    QString poruka;  // shown after the error box; empty for none
    bool kopijaOstaje;
};

// Corrupts the compacted file before it is checked.
void pokvari(const QString& fajl) {
    QFile f(fajl);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 velicina = f.size();
    for (qint64 poz = 4096; poz + 512 < velicina; poz += 4096) {
        f.seek(poz + 100);
        f.write(QByteArray(300, '\x5a'));
    }
}

void PrintTo(const Neuspeh& s, std::ostream* os) { *os << s.naziv; }

sqlite3* g_citac = nullptr;

const std::vector<Neuspeh> kNeuspesi = {
    {"backup name taken", [](PakovanjeTest& t) { t.pisi(kKopija, "tudji fajl"); }, std::nullopt, true, kBezKopije,
     true},
    {"backup name taken, No", [](PakovanjeTest& t) { t.pisi(kKopija, "tudji fajl"); }, Dijalozi::Odgovor::Ne,
     false, {}, true},
    {"new file fails the check", [](PakovanjeTest&) { Pakovanje::postaviProbu(pokvari); }, std::nullopt, true,
     kNeuspeh, true},
    {"new file fails the check, No", [](PakovanjeTest&) { Pakovanje::postaviProbu(pokvari); }, Dijalozi::Odgovor::Ne,
     false, {}, true},
    // A reader holding the old file keeps its WAL from being merged after the connection
    // closed: that WAL must not be lost nor put under the new file.
    {"WAL held by another connection",
     [](PakovanjeTest& t) {
         ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(t.fajl(QStringLiteral("db/ravo.db"))).constData(), &g_citac,
                                   SQLITE_OPEN_READONLY, nullptr),
                   SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(g_citac, "BEGIN; SELECT count(*) FROM proba;", nullptr, nullptr, nullptr), SQLITE_OK);
         // A write after the reader's snapshot, so the WAL cannot be emptied.
         Sql::izvrsi(QStringLiteral("INSERT INTO log (l_txt) VALUES ('posle citaoca')"));
     },
     std::nullopt, true, kNeuspeh, true},
};

class PakovanjeNeuspeh : public PakovanjeTest, public ::testing::WithParamInterface<Neuspeh> {
protected:
    void TearDown() override {
        if (g_citac) sqlite3_close(g_citac);
        g_citac = nullptr;
        PakovanjeTest::TearDown();
    }
};

}  // namespace

TEST_P(PakovanjeNeuspeh, DatabaseStaysAsItWas) {
    const Neuspeh& s = GetParam();
    s.priprema(*this);
    if (s.odgovor) dijalozi.odgovori << *s.odgovor;
    const int logPre = Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt();
    const int slobodnih = Sql::vrednost(QStringLiteral("PRAGMA freelist_count")).toInt();
    const QStringList redGradova = gradoviPoRedu();

    EXPECT_EQ(Pakovanje::izvrsi(kVreme), s.vraca);

    // The error box, then the message, never the success.
    const QStringList tekstovi = dijalozi.tekstovi();
    ASSERT_EQ(tekstovi.size(), s.poruka.isEmpty() ? 1 : 2) << tekstovi.join('|').toStdString();
    EXPECT_TRUE(tekstovi[0].contains(QStringLiteral("mnuPakovanjeBaze_Click"))) << tekstovi[0].toStdString();
    if (!s.poruka.isEmpty()) EXPECT_EQ(tekstovi[1], s.poruka);

    // The same file, open, with its rows, uncompacted, without the log line.
    ASSERT_TRUE(Baza::otvorena());
    EXPECT_EQ(inodeBaze(), inode);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM proba")).toInt(), kRedova);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), logPre);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA freelist_count")).toInt(), slobodnih);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    EXPECT_EQ(gradoviPoRedu(), redGradova);
    EXPECT_EQ(logPakovanja(), 0);

    // A file found under the backup's name is not the command's to remove or overwrite.
    EXPECT_EQ(QFile::exists(putanja(kKopija)), s.kopijaOstaje);
    if (s.naziv == std::string_view("backup name taken") || s.naziv == std::string_view("backup name taken, No"))
        EXPECT_EQ(citajFajl(kKopija), "tudji fajl");
    EXPECT_TRUE(fajlovi().filter(QStringLiteral("pakovanje")).isEmpty()) << fajlovi().join(' ').toStdString();
    EXPECT_TRUE(ucitan("frmKontniPlan"));
}

INSTANTIATE_TEST_SUITE_P(Slucajevi, PakovanjeNeuspeh, ::testing::ValuesIn(kNeuspesi),
                         [](const ::testing::TestParamInfo<Neuspeh>& i) {
                             std::string s = i.param.naziv;
                             for (char& c : s)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return s;
                         });

TEST_F(PakovanjeTest, RefusedWhileAnotherInstanceRuns) {
    // Another instance holds the database.
    drugaInstanca(baza);
    EXPECT_FALSE(Pakovanje::mnuPakovanjeBaze_Click());
    pustiDruguInstancu();

    ASSERT_EQ(dijalozi.tekstovi().size(), 1);
    EXPECT_TRUE(dijalozi.tekstovi()[0].startsWith(QStringLiteral("Pakovanje baze nije moguće")));
    EXPECT_NE(dijalozi.tekstovi()[0], kUspeh);
    // Nothing closed, no copy, the same open file.
    EXPECT_TRUE(ucitan("frmZalihe"));
    EXPECT_TRUE(fajlovi().filter(QStringLiteral("backup_")).isEmpty());
    ASSERT_TRUE(Baza::otvorena());
    EXPECT_EQ(inodeBaze(), inode);
    EXPECT_GT(Sql::vrednost(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    EXPECT_EQ(logPakovanja(), 0);
}

// A database opened through a symbolic link: the instance lock is the one of the file the
// link names, whichever path another instance took; compaction writes beside that file,
// leaves the link a link, and the compacted file and the backup copy keep its mode.
TEST_F(PakovanjeTest, GoesByTheFileALinkNames) {
    Baza::zatvori();
    Procesi::otkljucaj();
    ASSERT_TRUE(QDir(folder->path()).mkdir(QStringLiteral("stvarna")));
    const QString stvarna = putanja(QStringLiteral("stvarna/ravo.db"));
    ASSERT_TRUE(QFile::rename(baza, stvarna));
    ASSERT_EQ(::chmod(QFile::encodeName(stvarna).constData(), 0600), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(stvarna).constData(), QFile::encodeName(baza).constData()), 0);
    auto mod = [](const QString& f) {
        struct stat st {};
        return ::stat(QFile::encodeName(f).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };

    // Either path this instance takes, another instance on the other path holds the file.
    struct Slucaj {
        QString ovde, druga;
    };
    for (const Slucaj& s : {Slucaj{baza, stvarna}, Slucaj{stvarna, baza}}) {
        SCOPED_TRACE(s.ovde.toStdString());
        Baza::otvori(s.ovde);
        ASSERT_TRUE(Procesi::zakljucaj(s.ovde, P::ProcesID));
        EXPECT_EQ(Procesi::putanjaBraveBaze(s.ovde), Procesi::putanjaBraveBaze(s.druga));
        EXPECT_TRUE(Procesi::jeZiv(s.druga, P::ProcesID));
        drugaInstanca(s.druga);
        dijalozi.prikazano.clear();
        EXPECT_FALSE(Pakovanje::izvrsi(kVreme));
        pustiDruguInstancu();
        ASSERT_EQ(dijalozi.tekstovi().size(), 1);
        EXPECT_TRUE(dijalozi.tekstovi()[0].startsWith(QStringLiteral("Pakovanje baze nije moguće")));
        Procesi::otkljucaj();
        Baza::zatvori();
    }
    EXPECT_TRUE(QFileInfo(baza).isSymLink());

    Baza::otvori(baza);
    ASSERT_TRUE(Procesi::zakljucaj(baza, P::ProcesID));
    dijalozi.prikazano.clear();
    ASSERT_TRUE(Pakovanje::izvrsi(kVreme));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{kUspeh});
    EXPECT_TRUE(QFileInfo(baza).isSymLink());
    EXPECT_EQ(QFileInfo(baza).symLinkTarget(), stvarna);
    EXPECT_EQ(mod(stvarna), 0600u);
    const QString kopija = putanja(QStringLiteral("stvarna/backup_20240214090503_ravo.db"));
    ASSERT_TRUE(QFile::exists(kopija));
    EXPECT_EQ(mod(kopija), 0600u);
    EXPECT_EQ(izFajla(kopija, QStringLiteral("SELECT count(*) FROM proba")).toInt(), kRedova);
    // Nothing of the command beside the link.
    EXPECT_EQ(fajlovi().filter(QRegularExpression(QStringLiteral("backup_|pakovanje"))), QStringList());
    ASSERT_TRUE(Baza::otvorena());
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM proba")).toInt(), kRedova);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
}
