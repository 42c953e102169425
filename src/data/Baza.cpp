#include "data/Baza.h"
#include "data/CekanjeRadnje.h"
#include "data/Vezivanje.h"
#include "data/OdrzavanjeBaze.h"
#include "data/SopstveneVeze.h"

#include "data/JetCompat.h"
#include "data/Ugradjeno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QDate>
#include <QDeadlineTimer>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const char* const kImeVeze = "ravo";
QString g_putanja;
quint64 g_otvaranja = 0;  // the program's connection opened so many times
// The connection of a thread that works on one of its own (a report made in a worker thread);
// empty in every other thread, whose statements run on the program's connection.
thread_local QString t_vezaNiti;
QString imeVeze() { return t_vezaNiti.isEmpty() ? QString::fromLatin1(kImeVeze) : t_vezaNiti; }
// How long a statement waits for another instance's write, and how often it tries again.
constexpr int kCekanjeMs = 10000;
constexpr int kKorakCekanjaMs = 2;
// Per thread: a worker's transactions are on its own connection.
thread_local int g_dubina = 0;
// The open write's transaction was ended by SQLite itself (a full disk, an I/O error): it
// rolled everything back, and only the outermost Transakcija's end clears this.
thread_local bool g_prekinuta = false;
// The flag that stops this thread's statements (a report's worker's), or none.
thread_local const std::atomic<bool>* t_prekid = nullptr;
// What lets its own connections on the file go when the program's connection closes.
QList<std::function<void()>> g_priZatvaranju;

// The log's checkpoint is kept out of the user's writes: a commit that leaves the log at
// kWalStrana pages or more asks for a checkpoint once the program has been idle for
// kMirovanjeMs (no commit meanwhile, no write open); only a log that has grown to
// kWalNajvise pages without such a pause is checkpointed at the commit itself, as SQLite
// does by default at 1000 pages. The checkpoint never waits for another instance: what it
// cannot copy now, a later one copies.
constexpr int kWalStrana = 1000;
constexpr int kWalNajvise = 16000;
constexpr int kMirovanjeMs = 1000;
QTimer* g_checkpoint = nullptr;

void checkpointKadMiruje() {
    sqlite3* h = Baza::rucka();
    if (!h) return;
    if (!sqlite3_get_autocommit(h)) {
        // A write (or a read) is open: later.
        if (g_checkpoint) g_checkpoint->start();
        return;
    }
    Baza::checkpoint();
}

int posleUpisa(void*, sqlite3* h, const char* baza, int strana) {
    if (strana >= kWalNajvise) {
        sqlite3_wal_checkpoint_v2(h, baza, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (strana >= kWalStrana && QCoreApplication::instance() &&
               QThread::currentThread() == QCoreApplication::instance()->thread()) {
        if (!g_checkpoint) {
            g_checkpoint = new QTimer(QCoreApplication::instance());
            g_checkpoint->setObjectName(QStringLiteral("ravo-checkpoint-kad-miruje"));
            g_checkpoint->setSingleShot(true);
            g_checkpoint->setInterval(kMirovanjeMs);
            QObject::connect(g_checkpoint, &QTimer::timeout, g_checkpoint, &checkpointKadMiruje);
            QObject::connect(g_checkpoint, &QObject::destroyed, [] { g_checkpoint = nullptr; });
        }
        g_checkpoint->start();
    }
    return SQLITE_OK;
}

// Tries again every kKorakCekanjaMs until kCekanjeMs have passed since the first try failed.
// SQLite's own busy timeout sleeps in growing steps of up to 100 ms, so against a writer that
// works in short blocks with short pauses between them (the walk over every article) a
// waiting instance could sleep through pause after pause.
std::function<void()> g_probaCekanja;
// The whole of one wait (tests shorten it).
std::atomic<int> g_trajanjeCekanja{kCekanjeMs};

// The action running on this thread (CekanjeRadnje) and how its waits stand.
struct StanjeRadnje {
    int dubina = 0;            // nested actions; 0: none
    bool isteklo = false;      // one of its waits outlasted the whole time
    std::function<void()> dogadjaji;
    bool uDogadjajima = false; // its events are running (what they do is not the action's)
    // A write's begin waits outside SQLite: the handler waits not, it only says whether the wait
    // goes on (nastavi), timed from the begin's first refused try.
    bool van = false;
    bool nastavi = false;
    std::optional<std::chrono::steady_clock::time_point> pocetakVan;
    qint64 zapocetih = 0;      // waits begun on this thread
};
thread_local StanjeRadnje t_radnja;

// A write's begin waiting outside SQLite: true while its wait goes on, timed from the begin's
// first refused try; false once the whole time has gone (the action's waits are then over).
bool cekanjeVanTraje(StanjeRadnje& r) {
    const auto sada = std::chrono::steady_clock::now();
    if (!r.pocetakVan) {
        r.pocetakVan = sada;
        ++r.zapocetih;
    }
    if (sada - *r.pocetakVan < std::chrono::milliseconds(g_trajanjeCekanja.load())) return true;
    r.isteklo = true;
    return false;
}

int cekajNaUpis(void*, int puta) {
    StanjeRadnje& r = t_radnja;
    // What the action's events run (a window's timer writing a line) never waits for the lock
    // inside them: the action's own begin waits below them, and would wait the longer.
    if (r.dubina > 0 && r.uDogadjajima) return 0;
    const bool radnje = r.dubina > 0;
    if (radnje && r.isteklo) return 0;
    if (r.van) {
        if (!cekanjeVanTraje(r)) return 0;
        if (g_probaCekanja) g_probaCekanja();
        r.nastavi = true;
        return 0;
    }
    thread_local std::chrono::steady_clock::time_point pocetak;
    const auto sada = std::chrono::steady_clock::now();
    if (puta == 0) {
        pocetak = sada;
        ++r.zapocetih;
    }
    if (sada - pocetak >= std::chrono::milliseconds(g_trajanjeCekanja.load())) {
        if (radnje) r.isteklo = true;
        return 0;
    }
    if (g_probaCekanja) g_probaCekanja();
    std::this_thread::sleep_for(std::chrono::milliseconds(kKorakCekanjaMs));
    return 1;
}

// The outermost write's begin. Inside an action with events, its wait for another's lock runs
// here, the events between its tries: no transaction is open meanwhile.
void pocniUpis() {
    StanjeRadnje& r = t_radnja;
    const QString pocni = QStringLiteral("BEGIN IMMEDIATE");
    if (r.dubina == 0 || !r.dogadjaji || r.uDogadjajima) {
        Sql::izvrsi(pocni);
        return;
    }
    struct Van {
        StanjeRadnje& r;
        ~Van() { r.van = false; }
    } van{r};
    r.pocetakVan.reset();
    for (;;) {
        r.van = true;
        r.nastavi = false;
        try {
            Sql::izvrsi(pocni);
            return;
        } catch (const GreskaIzuzetak& g) {
            // Not a wait the handler goes on with: refused (the whole time gone, or another
            // failure). SQLite refuses the begin as busy without asking the handler while a
            // read of this connection is open (a list's statement the events have not yet let
            // go): that is waited out as the other's lock is, the events between the tries.
            if (!r.nastavi && !(g.greska().zauzeta && !r.isteklo && cekanjeVanTraje(r))) throw;
        }
        r.van = false;
        CekanjeRadnje::izmedju();
        std::this_thread::sleep_for(std::chrono::milliseconds(kKorakCekanjaMs));
    }
}

qint32 brojIzSqlite(int kod) {
    switch (kod & 0xff) {
    case SQLITE_ERROR: return BrojGreske::GreskaUKomandi;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH: return BrojGreske::Integritet;
    case SQLITE_INTERRUPT: return BrojGreske::Prekid;
    default: return BrojGreske::Neodredjena;
    }
}
}  // namespace

namespace {
// Opens a connection of the given name on an existing file as the program's is opened: the
// file only (never a new one), the program's functions and collation, the wait for another
// instance's write, the log mode and the settings chosen for the program. Throws the
// program's error naming the file; nothing of the connection is left then. mapira: the
// connection reads the file through memory (see below).
QSqlDatabase otvoriVezu(const QString& ime, const QString& putanja, bool mapira = true) {
    const QFileInfo fi(putanja);
    if (putanja.isEmpty() || !fi.exists())
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Baza podataka ne postoji: %1").arg(putanja));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ime);
        // mode=rw: an existing file only; a missing one is an error, never a new empty database.
        db.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kCekanjeMs));
        QString razlog;
        const bool otvoren = db.open();
        // In place of the busy timeout Qt set at the opening.
        if (otvoren) Baza::postaviCekanje(Baza::rucka(db));
        if (!otvoren) {
            razlog = db.lastError().text();
        } else if (!JetCompat::registruj(db)) {
            razlog = QStringLiteral("SQL funkcije programa nisu mogle da se registruju");
        } else {
            QSqlQuery q(db);
            // The first read also proves the file is a database.
            const auto postavi = [&] {
                return q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
                       q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
                       q.exec(QStringLiteral("PRAGMA foreign_keys=OFF")) &&
                       // A row that a REPLACE removes fires its DELETE triggers only so: the log
                       // of changed goods lines hears of it.
                       q.exec(QStringLiteral("PRAGMA recursive_triggers=ON")) &&
                       // Chosen by measurement on a large firm. Reads of scattered pages (an
                       // article's lines and their documents) go through memory, not a system call
                       // per page, once the mapping has been read: a repeated long read takes about
                       // a third of the time. But each time a connection finds that another
                       // instance has committed since its last read, SQLite drops its whole mapping
                       // of the file, and each page is mapped again as it is read, dearer than
                       // reading it: on a file several workstations save to, each save of the
                       // program's own connection cost half as much again. So only a report's
                       // worker, whose reads are long, maps the file. The page cache stays at
                       // SQLite's default: a cache of 64 MB made the stock recount's aggregate
                       // 1.5-2 times slower than on a connection with the defaults.
                       q.exec(mapira ? QStringLiteral("PRAGMA mmap_size=1073741824") : QStringLiteral("PRAGMA mmap_size=0")) &&
                       q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            };
            // A file opened for the first time is switched to its log mode, which needs the file
            // to itself: while another instance opens or writes it, this waits as a write does.
            QDeadlineTimer rok(kCekanjeMs);
            bool uspeh = postavi();
            while (!uspeh && !rok.hasExpired()) {
                const int kod = q.lastError().nativeErrorCode().toInt() & 0xff;
                if (kod != SQLITE_BUSY && kod != SQLITE_LOCKED) break;
                QThread::msleep(20);
                uspeh = postavi();
            }
            if (!uspeh) razlog = q.lastError().text();
        }
        if (razlog.isEmpty()) return db;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(ime);
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Baza podataka %1 ne može da se otvori: %2").arg(putanja, razlog));
    }
}

// Closes a connection of this thread's and forgets its name.
void zatvoriVezu(const QString& ime) {
    {
        QSqlDatabase db = QSqlDatabase::database(ime, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(ime);
}

std::atomic<quint64> g_brojVeza{0};

}  // namespace

void Baza::otvori(const QString& putanja) {
    zatvori();
    g_putanja = putanja;
    ++g_otvaranja;
    const QSqlDatabase db = otvoriVezu(QString::fromLatin1(kImeVeze), putanja, false);
    // In place of SQLite's checkpoint at the commit that passes 1000 pages.
    sqlite3_wal_hook(rucka(db), &posleUpisa, nullptr);
    OdrzavanjeBaze::napraviStatistiku(rucka(db));
    OdrzavanjeBaze::zakaziSkracivanje();
}

Baza::VezaNiti::VezaNiti() {
    if (!t_vezaNiti.isEmpty())
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Nit već radi na svojoj vezi sa bazom."));
    const QString ime = QStringLiteral("ravo-nit-%1").arg(++g_brojVeza);
    rucka_ = Baza::rucka(otvoriVezu(ime, g_putanja));
    t_vezaNiti = ime;
    g_dubina = 0;
    g_prekinuta = false;
}

void SopstveneVeze::postaviPrekid(const std::atomic<bool>* prekid) { t_prekid = prekid; }

void SopstveneVeze::priZatvaranju(std::function<void()> f) { g_priZatvaranju.append(std::move(f)); }

bool SopstveneVeze::Rad::radi(const std::function<void(sqlite3*)>& f) {
    bool uspeh = false;
    try {
        Baza::VezaNiti veza;
        struct Rucka {
            Rad& r;
            Rucka(Rad& r, sqlite3* h) : r(r) {
                std::lock_guard<std::mutex> l(r.m_);
                r.h_ = h;
            }
            ~Rucka() {
                std::lock_guard<std::mutex> l(r.m_);
                r.h_ = nullptr;
            }
        } rucka(*this, veza.rucka());
        postaviPrekid(&prekinut_);
        if (!prekinut_) {
            f(veza.rucka());
            uspeh = true;
        }
    } catch (const GreskaIzuzetak&) {
    } catch (const std::exception&) {
    }
    postaviPrekid(nullptr);
    return uspeh;
}

void SopstveneVeze::Rad::prekini() {
    prekinut_ = true;
    std::lock_guard<std::mutex> l(m_);
    if (h_) sqlite3_interrupt(h_);
}

Baza::VezaNiti::~VezaNiti() {
    const QString ime = t_vezaNiti;
    t_vezaNiti.clear();
    t_prekid = nullptr;
    g_dubina = 0;
    g_prekinuta = false;
    zatvoriVezu(ime);
}

QSqlDatabase Baza::otvoriDodatnuVezu(const QString& ime) { return otvoriVezu(ime, g_putanja); }

void Baza::zatvoriDodatnuVezu(const QString& ime) { zatvoriVezu(ime); }

void Baza::zatvori() {
    if (!t_vezaNiti.isEmpty() || !QSqlDatabase::contains(kImeVeze)) return;
    for (const auto& f : g_priZatvaranju) f();
    if (g_checkpoint) g_checkpoint->stop();
    OdrzavanjeBaze::zaustaviSkracivanje();
    {
        QSqlDatabase db = QSqlDatabase::database(kImeVeze, false);
        OdrzavanjeBaze::osveziStatistiku(rucka(db));
        // What the log holds goes into the file at exit, as far as no other instance reads it.
        if (sqlite3* h = rucka(db); h && sqlite3_get_autocommit(h))
            sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        db.close();
    }
    QSqlDatabase::removeDatabase(kImeVeze);
    g_dubina = 0;
    g_prekinuta = false;
}

void Baza::checkpoint() {
    sqlite3* h = rucka();
    if (h && sqlite3_get_autocommit(h)) sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool Baza::otvorena() {
    const QString ime = imeVeze();
    return QSqlDatabase::contains(ime) && QSqlDatabase::database(ime, false).isOpen();
}

void Baza::proveriOtvorenu() {
    if (!otvorena())
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Baza podataka nije otvorena: %1").arg(g_putanja));
}

QString Baza::putanja() { return g_putanja; }

quint64 Baza::otvaranje() { return g_otvaranja; }

QString Baza::stvarnaPutanja(const QString& putanja) {
    const QFileInfo fi(putanja);
    const QString stvarna = fi.canonicalFilePath();
    return stvarna.isEmpty() ? fi.absoluteFilePath() : stvarna;
}

sqlite3* Baza::rucka(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

void Baza::postaviCekanje(sqlite3* h) {
    if (h) sqlite3_busy_handler(h, &cekajNaUpis, nullptr);
}

void Baza::postaviProbuCekanja(std::function<void()> proba) { g_probaCekanja = std::move(proba); }

CekanjeRadnje::CekanjeRadnje(std::function<void()> dogadjaji) {
    StanjeRadnje& r = t_radnja;
    if (r.dubina++ > 0) return;
    r.isteklo = false;
    r.dogadjaji = std::move(dogadjaji);
}

CekanjeRadnje::~CekanjeRadnje() {
    StanjeRadnje& r = t_radnja;
    if (--r.dubina > 0) return;
    r.isteklo = false;
    r.dogadjaji = {};
}

void CekanjeRadnje::izmedju() {
    StanjeRadnje& r = t_radnja;
    if (r.dubina == 0 || !r.dogadjaji || r.uDogadjajima || g_dubina > 0) return;
    struct Tok {
        bool& u;
        ~Tok() { u = false; }
    } tok{r.uDogadjajima};
    r.uDogadjajima = true;
    r.dogadjaji();
}

bool CekanjeRadnje::uDogadjajima() { return t_radnja.dubina > 0 && t_radnja.uDogadjajima; }

qint64 CekanjeRadnje::zapocetih() { return t_radnja.zapocetih; }

void CekanjeRadnje::postaviTrajanje(int ms) { g_trajanjeCekanja = ms > 0 ? ms : kCekanjeMs; }

sqlite3* Baza::rucka() { return otvorena() ? rucka(veza()) : nullptr; }

QSqlDatabase Baza::veza() { return QSqlDatabase::database(imeVeze(), false); }

void Baza::napravi(const QString& putanja) {
    const QFileInfo cilj(putanja);
    if (cilj.exists())
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Fajl već postoji: %1").arg(putanja));
    auto greska = [&](const QString& razlog) {
        return GreskaIzuzetak(BrojGreske::Neodredjena,
                              QStringLiteral("Baza podataka %1 ne može da se napravi: %2").arg(putanja, razlog));
    };
    // Built whole under a name of its own beside the target, then linked to the target's name
    // in one step that fails when that name exists: another instance making the same file at
    // the same moment either finds it complete or makes its own, and neither removes a file
    // the other made.
    QString privremena;
    for (int pokusaj = 0; privremena.isEmpty(); ++pokusaj) {
        const QString ime = cilj.absoluteDir().filePath(
            QStringLiteral(".%1.%2").arg(cilj.fileName()).arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                              QLatin1Char('0')));
        // The permissions a file made by SQLite itself gets (the user's umask applies).
        const int fd = ::open(QFile::encodeName(ime).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            privremena = ime;
        } else if (errno != EEXIST || pokusaj >= 20) {
            throw greska(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    auto ukloniPrivremenu = [&] {
        QFile::remove(privremena);
        QFile::remove(privremena + QStringLiteral("-wal"));
        QFile::remove(privremena + QStringLiteral("-shm"));
        QFile::remove(privremena + QStringLiteral("-journal"));
    };
    sqlite3* h = nullptr;
    const QByteArray p = QFile::encodeName(privremena);
    QString razlog;
    if (sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        razlog = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("nema memorije");
    } else {
        char* poruka = nullptr;
        const int rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL; BEGIN;", nullptr, nullptr, &poruka) == SQLITE_OK
                           ? sqlite3_exec(h, Ugradjeno::semaBaze(), nullptr, nullptr, &poruka)
                           : SQLITE_ERROR;
        if (rc != SQLITE_OK) {
            razlog = QString::fromUtf8(poruka ? poruka : "");
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        } else if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, &poruka) != SQLITE_OK) {
            razlog = QString::fromUtf8(poruka ? poruka : "");
        }
        sqlite3_free(poruka);
    }
    // The last connection's close writes the log into the file and removes it.
    if (sqlite3_close(h) != SQLITE_OK && razlog.isEmpty()) razlog = QStringLiteral("fajl ne može da se zatvori");
    if (razlog.isEmpty() && (QFileInfo::exists(privremena + QStringLiteral("-wal"))))
        razlog = QStringLiteral("dnevnik izmena nije upisan u fajl");
    if (!razlog.isEmpty()) {
        ukloniPrivremenu();
        throw greska(razlog);
    }
    const QByteArray c = QFile::encodeName(cilj.absoluteFilePath());
    if (::link(p.constData(), c.constData()) != 0) {
        const int e = errno;
        ukloniPrivremenu();
        if (e == EEXIST)
            throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Fajl već postoji: %1").arg(putanja));
        throw greska(QString::fromLocal8Bit(std::strerror(e)));
    }
    ukloniPrivremenu();
}

QString Baza::putanjaIzVeze(const QString& connString) {
    // "key=value" parts ended by ";"; a value in braces may hold ";" and a doubled "}".
    const qsizetype n = connString.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype jednako = connString.indexOf(QLatin1Char('='), i);
        if (jednako < 0) return {};
        const QString kljuc = connString.mid(i, jednako - i).trimmed();
        qsizetype j = jednako + 1;
        QString vrednost;
        const bool uZagradama = j < n && connString.at(j) == QLatin1Char('{');
        if (uZagradama) {
            for (++j; j < n; ++j) {
                if (connString.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && connString.at(j + 1) == QLatin1Char('}')) {
                        vrednost += QLatin1Char('}');
                        ++j;
                        continue;
                    }
                    break;
                }
                vrednost += connString.at(j);
            }
        }
        const qsizetype kraj = connString.indexOf(QLatin1Char(';'), j);
        if (!uZagradama)
            vrednost = connString.mid(jednako + 1, (kraj < 0 ? n : kraj) - jednako - 1);
        if (kljuc.compare(QLatin1String("dbq"), Qt::CaseInsensitive) == 0) return vrednost;
        if (kraj < 0) return {};
        i = kraj + 1;
    }
    return {};
}

QStringList Baza::tabele() {
    QStringList imena;
    for (const char* sema : {"sqlite_master", "sqlite_temp_master"}) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name FROM %1 WHERE type='table' ORDER BY rowid").arg(QLatin1String(sema)));
        while (Sql::sledeci(q)) imena << q.value(0).toString();
    }
    return imena;
}

QStringList Baza::kolone(const QString& tabela) {
    QStringList imena;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabela});
    while (Sql::sledeci(q)) imena << q.value(0).toString();
    return imena;
}

namespace Sql {

bool sledeci(QSqlQuery& q) {
    if (q.next()) return true;
    if (q.lastError().isValid()) throw GreskaIzuzetak(greskaUpita(q));
    return false;
}

namespace {
// A failure of the given SQLite code as the user is told of it. The file's write lock held by
// another connection past the program's whole wait is said plainly: the write it stopped has
// rolled back, and a second try is the user's, once the other workstation is done.
Greska greskaSqlite(int kod, const QString& opis) {
    if ((kod & 0xff) != SQLITE_BUSY) return Greska{brojIzSqlite(kod), opis};
    Greska g{BrojGreske::Neodredjena,
             QStringLiteral("Druga radna stanica upravo upisuje u bazu podataka, pa ništa nije upisano. "
                            "Pokušajte ponovo kada ona završi.")};
    g.zauzeta = true;
    return g;
}
}  // namespace

Greska greskaUpita(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    bool ok = false;
    const int kod = e.nativeErrorCode().toInt(&ok);
    QString opis = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return ok ? greskaSqlite(kod, opis) : Greska{BrojGreske::Neodredjena, opis};
}

Greska greskaVeze(sqlite3* h) { return greskaSqlite(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h))); }

QVariant zaVezivanje(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    case QMetaType::Bool: return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QDateTime:
        throw GreskaIzuzetak(BrojGreske::Konverzija,
                             QStringLiteral("Datum sa vremenom ne može da se upiše u bazu; datum i vreme se upisuju "
                                            "posebno: ") +
                                 v.toDateTime().toString(Qt::ISODate));
    default: return v;
    }
}

void vezi(QSqlQuery& q, const QVariantList& vrednosti) {
    for (qsizetype i = 0; i < vrednosti.size(); ++i) q.bindValue(int(i), zaVezivanje(vrednosti[i]));
}

namespace {
// A statement of a thread whose run was stopped does not begin.
void proveriPrekid() {
    if (t_prekid && t_prekid->load(std::memory_order_relaxed))
        throw GreskaIzuzetak(BrojGreske::Prekid, QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)));
}

// Inside a write on the program's connection, a statement runs only while the write's
// transaction is still open. When SQLite has ended it by itself, every later statement
// would run (and commit) on its own, and a savepoint would start a new transaction, so
// each of them and the write's commit fail instead.
void proveriTransakciju(const QSqlDatabase& db) {
    proveriPrekid();
    if (g_dubina == 0 || db.connectionName() != imeVeze()) return;
    sqlite3* h = Baza::rucka(db);
    if (!g_prekinuta && h && sqlite3_get_autocommit(h) == 0) return;
    g_prekinuta = true;
    throw GreskaIzuzetak(BrojGreske::Neodredjena,
                         QStringLiteral("Baza podataka je prekinula upis posle greške; ništa od njega nije zapisano."));
}

// The program's connection, checked to be open (the error names the file), or the given one.
QSqlDatabase otvorenaVeza(const QSqlDatabase* db) {
    if (!db) {
        Baza::proveriOtvorenu();
        return Baza::veza();
    }
    if (!db->isOpen())
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Veza sa bazom podataka nije otvorena: ") + db->databaseName());
    return *db;
}

QSqlQuery izvrsiNa(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti) {
    proveriTransakciju(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw GreskaIzuzetak(greskaUpita(q));
    vezi(q, vrednosti);
    if (!q.exec()) throw GreskaIzuzetak(greskaUpita(q));
    return q;
}

// Counts what one run of a statement changed, from the connection's running totals: a
// statement that changed nothing leaves the total as it was; otherwise the connection's
// last count is this statement's own rows, without those of its triggers.
class Brojac {
public:
    explicit Brojac(const QSqlDatabase& db) : h_(Baza::rucka(db)), pre_(h_ ? sqlite3_total_changes64(h_) : 0) {}
    qint64 promenjeno() const {
        if (!h_) return -1;
        if (sqlite3_total_changes64(h_) == pre_) return 0;
        return sqlite3_changes64(h_);
    }

private:
    sqlite3* h_;
    sqlite3_int64 pre_;
};

const QString kNijeUbacen = QStringLiteral("Red nije upisan: ");

using SirovaNaredba = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// The statement prepared through SQLite itself on the given connection.
SirovaNaredba pripremiNa(sqlite3* h, const QString& sql) {
    if (!h) throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Veza sa bazom podataka nije otvorena."));
    const QByteArray tekst = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, tekst.constData(), int(tekst.size()), &st, nullptr) != SQLITE_OK)
        throw GreskaIzuzetak(greskaVeze(h));
    return SirovaNaredba(st, sqlite3_finalize);
}

// The statement prepared through SQLite itself on the program's connection.
SirovaNaredba pripremi(const QString& sql, sqlite3*& h) {
    const QSqlDatabase db = otvorenaVeza(nullptr);
    h = Baza::rucka(db);
    if (h) proveriTransakciju(db);
    return pripremiNa(h, sql);
}

qint64 ubaciNa(const QSqlDatabase& db, const QString& sql, const std::function<QSqlQuery&()>& izvrsenje) {
    const Brojac b(db);
    QSqlQuery& q = izvrsenje();
    const qint64 n = b.promenjeno();
    if (n == 0 || (n < 0 && q.numRowsAffected() <= 0)) throw GreskaIzuzetak(BrojGreske::Neodredjena, kNijeUbacen + sql);
    return q.lastInsertId().toLongLong();
}

int promeniNa(const QSqlDatabase& db, const std::function<QSqlQuery&()>& izvrsenje) {
    const Brojac b(db);
    QSqlQuery& q = izvrsenje();
    const qint64 n = b.promenjeno();
    return n < 0 ? q.numRowsAffected() : int(n);
}
}  // namespace

QSqlQuery izvrsi(const QString& sql, const QVariantList& vrednosti) {
    return izvrsiNa(otvorenaVeza(nullptr), sql, vrednosti);
}

QSqlQuery izvrsi(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti) {
    return izvrsiNa(otvorenaVeza(&db), sql, vrednosti);
}

QVariant vrednost(const QString& sql, const QVariantList& vrednosti) {
    QSqlQuery q = izvrsi(sql, vrednosti);
    return q.next() ? q.value(0) : QVariant();
}

QVariant vrednost(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti) {
    QSqlQuery q = izvrsi(db, sql, vrednosti);
    return q.next() ? q.value(0) : QVariant();
}

qint64 ubaci(const QString& sql, const QVariantList& vrednosti) { return ubaci(otvorenaVeza(nullptr), sql, vrednosti); }

qint64 ubaci(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti) {
    const QSqlDatabase v = otvorenaVeza(&db);
    QSqlQuery q;
    return ubaciNa(v, sql, [&]() -> QSqlQuery& {
        q = izvrsiNa(v, sql, vrednosti);
        return q;
    });
}

int promeni(const QString& sql, const QVariantList& vrednosti) { return promeni(otvorenaVeza(nullptr), sql, vrednosti); }

int promeni(const QSqlDatabase& db, const QString& sql, const QVariantList& vrednosti) {
    const QSqlDatabase v = otvorenaVeza(&db);
    QSqlQuery q;
    return promeniNa(v, [&]() -> QSqlQuery& {
        q = izvrsiNa(v, sql, vrednosti);
        return q;
    });
}

QString kolonaPoId(const QString& tabela, const QString& prefiks, qint64 id, const std::optional<QStringList>& postojece) {
    const QString kolona = prefiks + QString::number(id);
    for (const QString& k : postojece ? *postojece : Baza::kolone(tabela))
        if (k.compare(kolona, Qt::CaseInsensitive) == 0) return ime(kolona);
    throw GreskaIzuzetak(BrojGreske::GreskaUKomandi,
                         QStringLiteral("Tabela %1 nema kolonu %2.").arg(tabela, kolona));
}

QString kolonaZaliha(qint64 magacinId, const std::optional<QStringList>& postojece) {
    return kolonaPoId(QStringLiteral("zalihe"), QStringLiteral("z_"), magacinId, postojece);
}

QString kolonaCena(qint64 cenovnikId) { return kolonaPoId(QStringLiteral("cene"), QStringLiteral("c_"), cenovnikId); }

int veziVrednost(sqlite3_stmt* st, int mesto, const QVariant& vrednost) {
    const QVariant v = zaVezivanje(vrednost);
    auto tekst = [&](const QString& t) {
        if (t.isNull()) return sqlite3_bind_null(st, mesto);
        const QByteArray u = t.toUtf8();
        return sqlite3_bind_text(st, mesto, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, mesto);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        return b.isNull() ? sqlite3_bind_null(st, mesto)
                          : sqlite3_bind_blob(st, mesto, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return sqlite3_bind_int64(st, mesto, v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return sqlite3_bind_double(st, mesto, v.toDouble());
    case QMetaType::QString: return tekst(*static_cast<const QString*>(v.constData()));
    default: return tekst(v.toString());
    }
}

void poIndeksu(const QString& sql, const std::function<void(const QString&)>& izvrsi) {
    try {
        izvrsi(sql);
    } catch (const GreskaIzuzetak& g) {
        // SQLite's own words for a hint naming an index the file does not hold.
        if (!g.greska().opis.contains(QLatin1String("no such index"), Qt::CaseInsensitive)) throw;
        static const QRegularExpression hint(QStringLiteral("\\s+INDEXED\\s+BY\\s+\\w+"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString bez = sql;
        bez.replace(hint, QString());
        if (bez == sql) throw;
        izvrsi(bez);
    }
}

void uSerijama(const QString& sql, int kolona, const QList<QVariantList>& redovi, const QVariantList& posle) {
    if (kolona <= 0 || redovi.isEmpty()) return;
    sqlite3* h = nullptr;
    auto greska = [&h]() { return GreskaIzuzetak(greskaVeze(h)); };
    // One row per run of a statement prepared once, bound through SQLite itself: the
    // driver's own binding costs more per value than the run does.
    const SirovaNaredba cuvar = pripremi(
        sql.contains(QLatin1String("%1"))
            ? sql.arg(QLatin1Char('(') + QStringLiteral("?, ").repeated(kolona - 1) + QStringLiteral("?)"))
            : sql,
        h);
    sqlite3_stmt* st = cuvar.get();
    if (sqlite3_bind_parameter_count(st) != kolona + posle.size())
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("Broj vrednosti ne odgovara upitu: ") + sql);
    auto vezi = [&](int mesto, const QVariant& sirova) {
        const QVariant v = zaVezivanje(sirova);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(st, mesto);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort: rc = sqlite3_bind_int64(st, mesto, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(st, mesto, v.toDouble()); break;
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, mesto, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) throw greska();
    };
    for (const QVariantList& red : redovi) {
        if (red.size() != kolona)
            throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("Red nema %1 vrednosti.").arg(kolona));
        proveriPrekid();
        for (int i = 0; i < kolona; ++i) vezi(i + 1, red[i]);
        for (int i = 0; i < posle.size(); ++i) vezi(kolona + i + 1, posle[i]);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const GreskaIzuzetak g = greska();
            sqlite3_reset(st);
            throw g;
        }
        sqlite3_reset(st);
    }
}

QList<PoljeUpita> poljaUpita(const QString& sql) {
    sqlite3* h = nullptr;
    const SirovaNaredba st = pripremi(sql, h);
    QList<PoljeUpita> polja;
    // As the driver names a query's fields: without double quotes.
    for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
        polja.append({QString::fromUtf8(sqlite3_column_name(st.get(), i)).remove(QLatin1Char('"')),
                      QString::fromUtf8(sqlite3_column_decltype(st.get(), i))});
    return polja;
}

QStringList imenaKolona(const QString& sql) {
    QStringList imena;
    for (const PoljeUpita& p : poljaUpita(sql)) imena << p.ime;
    return imena;
}

Naredba::Naredba(const QString& sql) {
    st_ = pripremi(sql, h_).release();
    if (!st_) throw GreskaIzuzetak(greskaVeze(h_));
    tekstovi_.resize(sqlite3_bind_parameter_count(st_));
}

Naredba::Naredba(sqlite3* h, const QString& sql) : h_(h) {
    proveriPrekid();
    st_ = pripremiNa(h_, sql).release();
    if (!st_) throw GreskaIzuzetak(greskaVeze(h_));
    tekstovi_.resize(sqlite3_bind_parameter_count(st_));
}

Naredba::~Naredba() { sqlite3_finalize(st_); }

namespace {
void proveriVezivanje(sqlite3* h, int rc) {
    if (rc != SQLITE_OK)
        throw GreskaIzuzetak(greskaVeze(h));
}
}  // namespace

void Naredba::pripremiVezivanje() {
    // New values begin the statement again, whether its rows were read to the end or not.
    if (korak_) sqlite3_reset(st_);
    korak_ = false;
    gotova_ = false;
}

void Naredba::vezi(int mesto, qint64 v) {
    pripremiVezivanje();
    proveriVezivanje(h_, sqlite3_bind_int64(st_, mesto, v));
}
void Naredba::vezi(int mesto, double v) {
    pripremiVezivanje();
    proveriVezivanje(h_, sqlite3_bind_double(st_, mesto, v));
}
void Naredba::vezi(int mesto, const QByteArray& tekst) {
    pripremiVezivanje();
    if (tekst.isNull()) {
        proveriVezivanje(h_, sqlite3_bind_null(st_, mesto));
        return;
    }
    // The statement keeps a share of the text while it is bound, instead of a copy.
    if (mesto < 1 || mesto > tekstovi_.size()) proveriVezivanje(h_, SQLITE_RANGE);
    QByteArray deo = tekst;
    proveriVezivanje(h_, sqlite3_bind_text(st_, mesto, deo.constData(), int(deo.size()), SQLITE_STATIC));
    tekstovi_[mesto - 1] = std::move(deo);
}
void Naredba::veziNull(int mesto) {
    pripremiVezivanje();
    proveriVezivanje(h_, sqlite3_bind_null(st_, mesto));
}

void Naredba::vezi(int mesto, const Naredba& iz, int kolona) {
    pripremiVezivanje();
    proveriVezivanje(h_, sqlite3_bind_value(st_, mesto, sqlite3_column_value(iz.st_, kolona)));
}

bool Naredba::red() {
    if (gotova_) pripremiVezivanje();  // after its last row the statement runs again
    if (!korak_) proveriPrekid();
    korak_ = true;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        gotova_ = true;
        return false;
    }
    const GreskaIzuzetak g(greskaVeze(h_));
    pripremiVezivanje();
    throw g;
}

void Naredba::izvrsi() {
    while (red()) {
    }
    pripremiVezivanje();
}

bool Naredba::jeNull(int kolona) const { return sqlite3_column_type(st_, kolona) == SQLITE_NULL; }
qint64 Naredba::broj(int kolona) const { return sqlite3_column_int64(st_, kolona); }
double Naredba::realan(int kolona) const { return sqlite3_column_double(st_, kolona); }
QByteArray Naredba::tekst(int kolona) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, kolona));
    return t ? QByteArray(t, sqlite3_column_bytes(st_, kolona)) : QByteArray();
}

int Naredba::brojKolona() const { return sqlite3_column_count(st_); }
QString Naredba::imeKolone(int kolona) const { return QString::fromUtf8(sqlite3_column_name(st_, kolona)); }

Pripremljen::Pripremljen(const QString& sql) : Pripremljen(otvorenaVeza(nullptr), sql) {}

Pripremljen::Pripremljen(const QSqlDatabase& db, const QString& sql) : db_(otvorenaVeza(&db)), q_(db_) {
    q_.setForwardOnly(true);
    if (!q_.prepare(sql)) throw GreskaIzuzetak(greskaUpita(q_));
}

QSqlQuery& Pripremljen::izvrsi(const QVariantList& vrednosti) {
    if (!db_.isOpen())
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Veza sa bazom podataka nije otvorena."));
    proveriTransakciju(db_);
    q_.finish();
    vezi(q_, vrednosti);
    if (!q_.exec()) throw GreskaIzuzetak(greskaUpita(q_));
    return q_;
}

qint64 Pripremljen::ubaci(const QVariantList& vrednosti) {
    return ubaciNa(db_, q_.lastQuery(), [&]() -> QSqlQuery& { return izvrsi(vrednosti); });
}

int Pripremljen::promeni(const QVariantList& vrednosti) {
    return promeniNa(db_, [&]() -> QSqlQuery& { return izvrsi(vrednosti); });
}

QVariant Pripremljen::vrednost(const QVariantList& vrednosti) {
    QSqlQuery& q = izvrsi(vrednosti);
    QVariant v = q.next() ? q.value(0) : QVariant();
    q_.finish();
    return v;
}

QStringList delovi(const QString& tekst) {
    QStringList delovi;
    QString deo;
    int dubina = 0;
    QChar navodnik;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst.at(i);
        if (!navodnik.isNull()) {
            if (c == navodnik) navodnik = QChar();
        } else if (c == QLatin1Char('-') && tekst.mid(i, 2) == QLatin1String("--")) {
            while (i < tekst.size() && tekst.at(i) != QLatin1Char('\n')) ++i;
            deo += QLatin1Char(' ');
            continue;
        } else if (c == QLatin1Char('/') && tekst.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype kraj = tekst.indexOf(QLatin1String("*/"), i + 2);
            if (kraj < 0) return {};
            i = kraj + 1;
            deo += QLatin1Char(' ');
            continue;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            navodnik = c;
        } else if (c == QLatin1Char('[')) {
            navodnik = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++dubina;
        } else if (c == QLatin1Char(')')) {
            if (--dubina < 0) return {};
        } else if (c == QLatin1Char(',') && dubina == 0) {
            delovi << deo.trimmed();
            deo.clear();
            continue;
        }
        deo += c;
    }
    if (dubina != 0 || !navodnik.isNull()) return {};
    delovi << deo.trimmed();
    return delovi;
}

QString ime(const QString& identifikator) {
    QString s = identifikator;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace Sql

Transakcija::Transakcija(Pocetak pocetak) {
    nivo_ = g_dubina + 1;
    if (nivo_ == 1 && pocetak == Pocetak::UpisAkoJeSlobodno) {
        // The lock asked for once, without the connection's wait for another instance's write.
        sqlite3* h = Baza::rucka();
        if (h) sqlite3_busy_handler(h, nullptr, nullptr);
        try {
            Sql::izvrsi(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const GreskaIzuzetak& e) {
            Baza::postaviCekanje(h);
            if (!e.greska().zauzeta) throw;
            pocela_ = false;
            zavrsena_ = true;
            return;
        }
        Baza::postaviCekanje(h);
        g_dubina = nivo_;
        return;
    }
    if (nivo_ > 1) Sql::izvrsi(QStringLiteral("SAVEPOINT t%1").arg(nivo_));
    else if (pocetak == Pocetak::Upis) pocniUpis();
    else Sql::izvrsi(QStringLiteral("BEGIN DEFERRED"));
    g_dubina = nivo_;
}

Transakcija::~Transakcija() {
    if (!zavrsena_) {
        try {
            ponisti();
        } catch (...) {
        }
    }
}

void Transakcija::potvrdi() {
    if (zavrsena_) return;
    Sql::izvrsi(nivo_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE t%1").arg(nivo_));
    zavrsena_ = true;
    g_dubina = nivo_ - 1;
}

void Transakcija::ponisti() {
    if (zavrsena_) return;
    zavrsena_ = true;
    g_dubina = nivo_ - 1;
    if (!Baza::otvorena()) return;
    QSqlQuery q(Baza::veza());
    if (nivo_ == 1) {
        // Also ends a transaction that something began after SQLite ended the write's own.
        q.exec(QStringLiteral("ROLLBACK"));
        g_prekinuta = false;
    } else if (!g_prekinuta && !sqlite3_get_autocommit(Baza::rucka())) {
        q.exec(QStringLiteral("ROLLBACK TO t%1").arg(nivo_));
        q.exec(QStringLiteral("RELEASE t%1").arg(nivo_));
    }
}

int Transakcija::dubina() { return g_dubina; }
