#include "app/Pakovanje.h"

#include "app/Procesi.h"
#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "data/JetCompat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace Pakovanje {

namespace {

const QString kModul = QStringLiteral("frmMain");
const QString kIme = QStringLiteral("mnuPakovanjeBaze_Click");

std::function<void(const QString&)> g_proba;

[[noreturn]] void greska(const QString& opis) { throw GreskaIzuzetak(BrojGreske::Neodredjena, opis); }

QString sistemskaGreska() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Writes a file's (or a folder's) contents through to the disk: SQLite does not do it for
// the files VACUUM INTO and the backup write.
void sinhronizuj(const QString& putanja) {
    const int fd = ::open(QFile::encodeName(putanja).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A database file with its journal, WAL and shared-memory files.
void ukloniSaPratiocima(const QString& putanja) {
    QFile::remove(putanja);
    for (const char* s : {"-journal", "-wal", "-shm"}) QFile::remove(putanja + QLatin1String(s));
}

// Creates an empty file that did not exist before, so that what the command removes after
// a failure is always its own file and never one it found there. It gets the mode of the
// file it will hold a copy of before anything is written into it: a copy of a database
// that others may not read is not readable by them either.
void napraviPrazan(const QString& putanja, const QString& uzor) {
    const int fd = ::open(QFile::encodeName(putanja).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) greska(QStringLiteral("Fajl %1 ne može da se napravi: %2").arg(putanja, sistemskaGreska()));
    ::close(fd);
    if (!QFile::setPermissions(putanja, QFile::permissions(uzor))) {
        QFile::remove(putanja);
        greska(QStringLiteral("Fajlu %1 ne mogu da se postave prava pristupa.").arg(putanja));
    }
}

// A connection of its own to a file the command works on, with the program's collation
// (the per-process tables may index text) and functions.
class PomocnaVeza {
public:
    PomocnaVeza(const QString& putanja, bool samoCitanje) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ime_);
        db.setDatabaseName(putanja);
        db.setConnectOptions(samoCitanje ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000")
                                         : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) greska(QStringLiteral("Fajl %1 ne može da se otvori: %2").arg(putanja, db.lastError().text()));
        if (!JetCompat::registruj(db))
            greska(QStringLiteral("SQL funkcije programa nisu mogle da se registruju"));
    }
    ~PomocnaVeza() {
        {
            QSqlDatabase db = QSqlDatabase::database(ime_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(ime_);
    }
    PomocnaVeza(const PomocnaVeza&) = delete;
    PomocnaVeza& operator=(const PomocnaVeza&) = delete;

    QSqlQuery izvrsi(const QString& sql, const QVariantList& vrednosti = {}) {
        return Sql::izvrsi(QSqlDatabase::database(ime_, false), sql, vrednosti);
    }

private:
    const QString ime_ = QStringLiteral("ravo-pakovanje");
};

// The backup copy, page by page through the program's own connection, so it holds every
// committed row, those still in the WAL too. The copy is left in rollback-journal mode so
// that it opens without side files. A half-written copy is removed.
void napraviKopiju(const QString& kopija) {
    if (Transakcija::dubina() > 0) greska(QStringLiteral("Upis u bazu je u toku."));
    Baza::proveriOtvorenu();
    sqlite3* izvor = Baza::rucka();
    napraviPrazan(kopija, Baza::stvarnaPutanja(Baza::putanja()));
    QString razlog;
    sqlite3* cilj = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(kopija).constData(), &cilj, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        razlog = cilj ? QString::fromUtf8(sqlite3_errmsg(cilj)) : QStringLiteral("nema memorije");
    } else if (sqlite3_backup* b = sqlite3_backup_init(cilj, "main", izvor, "main")) {
        int rc = SQLITE_OK;
        for (int pokusaj = 0; pokusaj < 100; ++pokusaj) {
            rc = sqlite3_backup_step(b, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
            sqlite3_sleep(100);
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            razlog = QString::fromUtf8(sqlite3_errstr(rc));
        else if (sqlite3_exec(cilj, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            razlog = QString::fromUtf8(sqlite3_errmsg(cilj));
    } else {
        razlog = QString::fromUtf8(sqlite3_errmsg(cilj));
    }
    if (sqlite3_close(cilj) != SQLITE_OK && razlog.isEmpty()) razlog = QStringLiteral("fajl ne može da se zatvori");
    if (razlog.isEmpty() && QFileInfo(kopija).size() <= 0) razlog = QStringLiteral("kopija je prazna");
    if (!razlog.isEmpty()) {
        ukloniSaPratiocima(kopija);
        greska(QStringLiteral("Kopija baze %1 nije napravljena: %2").arg(kopija, razlog));
    }
    sinhronizuj(kopija);
    sinhronizuj(QFileInfo(kopija).absolutePath());
}

// PRAGMA integrity_check of a database file must answer exactly "ok".
void proveri(const QString& putanja) {
    QStringList nalaz;
    try {
        PomocnaVeza v(putanja, true);
        QSqlQuery q = v.izvrsi(QStringLiteral("PRAGMA integrity_check"));
        while (Sql::sledeci(q)) nalaz << q.value(0).toString();
    } catch (const GreskaIzuzetak& e) {
        greska(QStringLiteral("Provera spakovane baze nije uspela: ") + e.greska().opis);
    }
    if (nalaz != QStringList{QStringLiteral("ok")})
        greska(QStringLiteral("Provera spakovane baze nije uspela: ") + nalaz.mid(0, 5).join(QStringLiteral("; ")));
}

// The compaction itself, from the backup copy into a new file that replaces the database.
// The database is closed only after the new file is complete and checked; whatever fails,
// vrati() leaves the old database (or, after the swap, the same rows from the backup copy)
// open again and removes the command's temporary file.
class Sazimanje {
public:
    // Works on the file the database's path resolves to: a symbolic link stays a link to
    // the compacted file, and the new file is written beside the old one.
    Sazimanje(QString baza, QString kopija) : baza_(std::move(baza)), kopija_(std::move(kopija)) {
        apsolutna_ = Baza::stvarnaPutanja(baza_);
        folder_ = QFileInfo(apsolutna_).absolutePath();
    }
    ~Sazimanje() {
        if (!privremena_.isEmpty()) ukloniSaPratiocima(privremena_);
    }

    void izvrsi() {
        privremena_ = novaPrivremena();
        {
            PomocnaVeza v(kopija_, true);
            v.izvrsi(QStringLiteral("VACUUM INTO ?"), {privremena_});
        }
        QFile::setPermissions(privremena_, QFile::permissions(apsolutna_));
        sinhronizuj(privremena_);
        if (g_proba) g_proba(privremena_);
        proveri(privremena_);

        zatvorena_ = true;
        Baza::zatvori();
        ocistiWal(apsolutna_);
        if (::rename(QFile::encodeName(privremena_).constData(), QFile::encodeName(apsolutna_).constData()) != 0)
            greska(QStringLiteral("Baza podataka ne može da se zameni spakovanom: ") + sistemskaGreska());
        privremena_.clear();
        zamenjena_ = true;
        sinhronizuj(folder_);
        Baza::otvori(baza_);
    }

    // After a failure: the database open again with its rows. False when it cannot be opened.
    bool vrati() {
        if (!privremena_.isEmpty()) {
            ukloniSaPratiocima(privremena_);
            privremena_.clear();
        }
        if (!zatvorena_ && Baza::otvorena()) return true;
        try {
            if (zamenjena_) {
                // The compacted file is in place but does not open: the backup copy holds
                // the same rows; it stays where it is and a copy of it takes the place.
                privremena_ = novaPrivremena();
                QFile::remove(privremena_);
                if (!QFile::copy(kopija_, privremena_)) return false;
                ocistiWal(apsolutna_);
                if (::rename(QFile::encodeName(privremena_).constData(), QFile::encodeName(apsolutna_).constData()) != 0)
                    return false;
                privremena_.clear();
                sinhronizuj(folder_);
            }
            Baza::otvori(baza_);
            return true;
        } catch (const GreskaIzuzetak&) {
            return false;
        }
    }

private:
    QString novaPrivremena() const {
        QTemporaryFile f(QDir(folder_).filePath(QFileInfo(apsolutna_).fileName() + QStringLiteral(".pakovanje-XXXXXX")));
        f.setAutoRemove(false);
        if (!f.open()) greska(QStringLiteral("Privremeni fajl ne može da se napravi u folderu ") + folder_);
        return f.fileName();
    }

    // A WAL left beside a database must never be applied to the file that replaces it.
    // The program's connection is closed by now, which normally merges and removes it.
    static void ocistiWal(const QString& baza) {
        const QString wal = baza + QStringLiteral("-wal");
        if (QFileInfo(wal).size() > 0) {
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(baza).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
                sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        }
        if (QFileInfo(wal).size() > 0)
            greska(QStringLiteral("Izmene iz WAL fajla ne mogu da se upišu u bazu podataka."));
        for (const QString& f : {wal, baza + QStringLiteral("-shm")})
            if (QFileInfo::exists(f) && !QFile::remove(f)) greska(QStringLiteral("Fajl %1 ne može da se obriše.").arg(f));
    }

public:
    // True once the program's connection was closed: what lived in it alone is gone.
    bool zatvorena() const { return zatvorena_; }

private:
    QString baza_, apsolutna_, folder_, kopija_;
    QString privremena_;
    bool zatvorena_ = false;
    bool zamenjena_ = false;
};

// The hourglass while the command works; put back before the closing message.
class PescaniSat {
public:
    PescaniSat() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            aktivan_ = true;
        }
    }
    ~PescaniSat() { vrati(); }
    void vrati() {
        if (aktivan_) QGuiApplication::restoreOverrideCursor();
        aktivan_ = false;
    }

private:
    bool aktivan_ = false;
};

void obavesti(const QString& tekst) { Dijalozi::tekuci().poruka(tekst, Dijalozi::Dugmad::OK); }

}  // namespace

QStringList prozoriZaZatvaranje() {
    // The editors whose lines live in the connection's working tables are among them: the
    // connection opened again has those tables empty, so none of them stays open over it.
    return {QStringLiteral("frmAbout"),       QStringLiteral("frmCene"),         QStringLiteral("frmCenovnici"),
            QStringLiteral("frmDokument"),    QStringLiteral("frmFirma"),        QStringLiteral("frmFiskCom"),
            QStringLiteral("frmInterval"),    QStringLiteral("frmIzvodDok"),     QStringLiteral("frmKartica"),
            QStringLiteral("frmKursnalista"), QStringLiteral("frmMagacin"),      QStringLiteral("frmNovi"),
            QStringLiteral("frmPartneri"),    QStringLiteral("frmPos"),          QStringLiteral("frmProvera"),
            QStringLiteral("frmRegistratori"), QStringLiteral("frmRegIzbor"),    QStringLiteral("frmZalihe"),
            QStringLiteral("SQL_query"),      QStringLiteral("frmDokumentPrenos"), QStringLiteral("frmNalogDok"),
            QStringLiteral("frmSastavnice")};
}

QString imeKopije(const QString& bazaPutanja, const QDateTime& vreme) {
    // Date and time from one reading of the clock, so a copy made at midnight is not
    // named by one day's date and the next day's time.
    return QStringLiteral("backup_") + vreme.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') +
           QFileInfo(bazaPutanja).fileName();
}

bool mnuPakovanjeBaze_Click() { return izvrsi(QDateTime::currentDateTime()); }

bool izvrsi(const QDateTime& vreme) {
    Procedura p(kModul, kIme);
    const QString baza = Baza::putanja();

    // What was typed into a window the command closes and not saved goes only when the user
    // says so, as the window's close box asks; No stops the command with nothing done. Asked
    // before the database is held, so no other instance waits on the question.
    for (const QString& ime : prozoriZaZatvaranje())
        if (Prozor* w = RegistarProzora::nadji(ime); w && !w->jeIstovaren() && !w->smeDaSeZatvori()) return false;

    // The database is held exclusively from here to the end: while another instance runs
    // nothing is closed or changed, and no instance can start or write until the new file
    // is in place.
    std::optional<Procesi::IskljucivaBrava> brava;
    if (!p.korak([&] {
            Baza::proveriOtvorenu();
            brava.emplace(baza);
        }) ||
        !brava)
        return false;
    if (!brava->uzeta()) {
        obavesti(QStringLiteral("Pakovanje baze nije moguće dok je baza otvorena u drugom pokrenutom programu "
                                "RAVO. Zatvorite ostale programe RAVO pa pokušajte ponovo."));
        return false;
    }

    for (const QString& ime : prozoriZaZatvaranje())
        if (!p.korak([&] { RegistarProzora::istovari(ime); })) return false;

    PescaniSat sat;
    // Beside the database's own file, wherever the path it was opened by lies.
    const QString stvarna = Baza::stvarnaPutanja(baza);
    const QString kopija = QFileInfo(stvarna).absoluteDir().filePath(imeKopije(stvarna, vreme));
    bool kopijaNapravljena = false;
    if (!p.korak([&] {
            napraviKopiju(kopija);
            kopijaNapravljena = true;
        }))
        return false;
    if (!kopijaNapravljena) {
        sat.vrati();
        obavesti(QStringLiteral("Kreiranje backupa baze nije uspelo. Operacija se obustavlja."));
        return true;
    }

    Sazimanje s(baza, kopija);
    bool spakovana = false;
    const bool dalje = p.korak([&] {
        s.izvrsi();
        spakovana = true;
    });
    // The instance's working tables went with the connection it closed: the connection
    // opened again gets them back, so the program goes on until it is started again.
    const auto radneTabele = [&] {
        if (s.zatvorena() && Baza::otvorena() && Promenljive::ProcesID > 0)
            p.korak([] { Procesi::napraviTabele(Promenljive::ProcesID); });
    };
    if (spakovana) radneTabele();
    if (!spakovana) {
        const bool otvorena = s.vrati();
        if (otvorena) radneTabele();
        sat.vrati();
        if (!otvorena) {
            obavesti(QStringLiteral("Pakovanje baze nije uspelo, a baza podataka ne može ponovo da se otvori. "
                                    "Kopija baze je sačuvana u fajlu ") +
                     QDir::toNativeSeparators(kopija) + QLatin1Char('.'));
            return true;
        }
        if (!dalje) return false;
        obavesti(QStringLiteral("Pakovanje baze nije uspelo. Baza podataka je ostala nepromenjena."));
        return true;
    }

    Funkcije::InLog(QStringLiteral("Pakovanje baze"));
    sat.vrati();
    obavesti(QStringLiteral("Pakovanje baze je završeno. Morate ponovo pokrenuti RAVO."));
    return true;
}

void postaviProbu(std::function<void(const QString&)> proba) { g_proba = std::move(proba); }

}  // namespace Pakovanje
