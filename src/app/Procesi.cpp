#include "app/Procesi.h"

#include "common/BravaFajla.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Procesi {

namespace {

struct Tabela {
    const char* osnova;
    const char* kolone;
};

// Column lists of the working tables (SQLite types; widths are the program's own checks).
const Tabela kTabele[] = {
    {"tmpkar",
     "t_id INTEGER PRIMARY KEY, t_dat TEXT, t_val TEXT, t_opis TEXT COLLATE NOCASE, t_duguje REAL, "
     "t_potrazuje REAL, t_kurs REAL, t_par INTEGER, t_nap TEXT COLLATE NOCASE"},
    {"tmpSND",
     "t_id INTEGER PRIMARY KEY, t_art INTEGER, t_ulaz REAL, t_izlaz REAL, t_stanje REAL, t_nc REAL, t_pc REAL"},
    {"tmpui",
     "t_art INTEGER, t_sif TEXT COLLATE NOCASE, t_naz TEXT COLLATE NOCASE, t_tkol REAL, t_taltkol REAL, "
     "t_jm TEXT COLLATE NOCASE, t_ajm TEXT COLLATE NOCASE, t_kol REAL, t_altkol REAL, t_ajmkol REAL, t_nc REAL, "
     "t_pc REAL, t_rab REAL, t_ord REAL, t_raz REAL, t_tro REAL, t_por REAL, t_porizn REAL, "
     "t_netovrednost REAL, t_id INTEGER PRIMARY KEY"},
    {"tmpdod",
     "d_id INTEGER PRIMARY KEY, d_dat TEXT, d_txt TEXT COLLATE NOCASE, d_kol REAL, d_cen REAL, d_por REAL, "
     "d_porizn REAL, d_osnpdv REAL, d_par INTEGER, d_vred REAL, d_tippdv INTEGER"},
    {"tmpkl", "k_id INTEGER PRIMARY KEY, k_val INTEGER, k_kup REAL, k_prod REAL, k_sred REAL"},
    {"tmpart",
     "t_id INTEGER PRIMARY KEY, t_datum TEXT, t_opis TEXT COLLATE NOCASE, t_ulaz REAL, t_izlaz REAL, "
     "t_stanje REAL, T_nc REAL, t_pc REAL, t_nv REAL, t_pv REAL, t_vred REAL, t_par INTEGER, t_dok INTEGER, "
     "t_vre TEXT, t_art INTEGER, t_por REAL"},
    {"tmpgknal",
     "t_id INTEGER PRIMARY KEY, t_konto INTEGER, t_partner INTEGER, t_opis TEXT COLLATE NOCASE, t_duguje REAL, "
     "t_potrazuje REAL, t_valuta INTEGER, t_kurs REAL, t_devduguje REAL, t_devpotrazuje REAL, "
     "t_nap TEXT COLLATE NOCASE"},
    {"tmpKEPU",
     "t_id INTEGER PRIMARY KEY, t_rb INTEGER, t_datum TEXT, t_brojdok TEXT COLLATE NOCASE, "
     "t_parnaziv TEXT COLLATE NOCASE, t_paradresa TEXT COLLATE NOCASE, t_pargrad TEXT COLLATE NOCASE, "
     "t_parpib TEXT COLLATE NOCASE, t_duguje REAL, t_potrazuje REAL, t_uplata REAL, t_dok INTEGER, "
     "t_nacplac INTEGER, t_vreme TEXT"},
    {"tmpKEPUplac",
     "t_id INTEGER PRIMARY KEY, t_rb INTEGER, t_datum TEXT, t_brojdok TEXT COLLATE NOCASE, "
     "t_parnaziv TEXT COLLATE NOCASE, t_paradresa TEXT COLLATE NOCASE, t_pargrad TEXT COLLATE NOCASE, "
     "t_parpib TEXT COLLATE NOCASE, t_duguje REAL, t_potrazuje REAL, t_uplata REAL, t_dok INTEGER, "
     "t_nacplac INTEGER, t_vreme TEXT"},
    {"tmpKIF",
     "t_id INTEGER PRIMARY KEY, t_rb INTEGER, t_datum TEXT, t_datum2 TEXT, t_brojdok TEXT COLLATE NOCASE, "
     "t_brojdok2 TEXT COLLATE NOCASE, t_par INTEGER, t_7 REAL, t_8 REAL, t_9 REAL, t_10 REAL, t_11 REAL, "
     "t_12 REAL, t_13 REAL, t_14 REAL, t_15 REAL, t_dok INTEGER"},
    {"tmpKUF",
     "t_id INTEGER PRIMARY KEY, t_rb INTEGER, t_datum TEXT, t_datum2 TEXT, t_brojdok TEXT COLLATE NOCASE, "
     "t_brojdok2 TEXT COLLATE NOCASE, t_par INTEGER, t_7 REAL, t_8 REAL, t_9 REAL, t_10 REAL, t_11 REAL, "
     "t_11b REAL, t_12 REAL, t_13 REAL, t_14 REAL, t_15 REAL, t_dok INTEGER"},
};

std::unique_ptr<BravaFajla> g_brava;

int g_bazaFd = -1;
QString g_bazaBrava;
int g_cekanjeNaBazu = 60000;
std::function<void()> g_probaBrave;

// Open-file-description locks: they belong to one open file, not to the process, so two
// descriptors conflict even inside one process, and a shared lock turns into an exclusive
// one (or back) in one step that either succeeds or leaves the old lock in place.
bool ofd(int fd, short tip) {
    struct flock fl = {};
    fl.l_type = tip;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

int otvoriBravuBaze(const QString& putanja) {
    return ::open(QFile::encodeName(putanja).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

}  // namespace

qint64 registruj() {
    const QDateTime sada = QDateTime::currentDateTime();
    return Sql::ubaci(QStringLiteral("INSERT INTO procesi (p_date, p_time) VALUES (?, ?)"),
                      {sada.date().toString(Qt::ISODate), sada.time().toString(QStringLiteral("HH:mm:ss"))});
}

void odjavi(qint64 id) { Sql::promeni(QStringLiteral("DELETE FROM procesi WHERE p_id = ?"), {id}); }

QStringList osnovniNazivi() {
    QStringList l;
    for (const Tabela& t : kTabele) l << QString::fromLatin1(t.osnova);
    return l;
}

void napraviTabele(qint64 id) {
    const QString p = QString::number(id);
    // The tables live in the connection's own temporary schema: filling them takes no lock
    // on the file, so a report never holds up another instance's save; they go with the
    // connection, so a killed instance leaves nothing behind; and their indexes, which use
    // the program's own collation, are never in the file for another tool to check.
    Transakcija t(Transakcija::Pocetak::RadneTabele);
    for (const Tabela& tab : kTabele) {
        const QString ime = QString::fromLatin1(tab.osnova) + p;
        Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS temp.") + ime);
        Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE ") + ime + QStringLiteral(" (") + QLatin1String(tab.kolone) +
                    QLatin1Char(')'));
        if (qstrcmp(tab.osnova, "tmpui") == 0) {
            Sql::izvrsi(QStringLiteral("CREATE INDEX temp.ui_naz%1 ON tmpui%1 (t_naz)").arg(p));
            Sql::izvrsi(QStringLiteral("CREATE INDEX temp.ui_sif%1 ON tmpui%1 (t_sif)").arg(p));
            // The document editor joins the rows to stock, prices and lines by article.
            Sql::izvrsi(QStringLiteral("CREATE INDEX temp.ui_art%1 ON tmpui%1 (t_art)").arg(p));
            // The table holds a row for every article, the document only those given a
            // quantity: the editor's and the save's reads of its lines go through these.
            Sql::izvrsi(QStringLiteral("CREATE INDEX temp.ui_kol%1 ON tmpui%1 (t_id) WHERE t_kol <> 0").arg(p));
            Sql::izvrsi(QStringLiteral("CREATE INDEX temp.ui_kolart%1 ON tmpui%1 (t_art) WHERE t_kol <> 0").arg(p));
            Sql::izvrsi(QStringLiteral("INSERT INTO temp.tmpui%1 (t_art,t_sif,t_naz,t_jm,t_ajm,t_ajmkol,t_por) "
                                       "SELECT a_id,a_sif,a_naziv,a_jm,a_ajm,a_ajmk,a_por FROM main.artikli")
                            .arg(p));
        } else if (qstrcmp(tab.osnova, "tmpart") == 0) {
            Sql::izvrsi(QStringLiteral("CREATE INDEX temp.tart_art%1 ON tmpart%1 (t_art)").arg(p));
        }
    }
    t.potvrdi();
}

bool jePrivremena(const QString& tabela) { return tabela.startsWith(QLatin1String("tmp")); }

std::optional<qint64> vlasnik(const QString& tabela) {
    static const QRegularExpression cifre(QStringLiteral("([0-9]+)$"));
    const QRegularExpressionMatch m = cifre.match(tabela);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 id = m.captured(1).toLongLong(&ok);
    if (!ok) return std::nullopt;
    // "Exactly N written in decimal": no leading zeros.
    if (m.captured(1) != QString::number(id)) return std::nullopt;
    return id;
}

bool pripada(const QString& tabela, qint64 id) {
    if (!jePrivremena(tabela)) return false;
    const auto v = vlasnik(tabela);
    return v && *v == id;
}

namespace {
// The name an earlier version gave the lock, by the id alone: two databases in one folder
// shared it.
QString staraPutanjaBrave(const QString& bazaPutanja, qint64 id) {
    return QFileInfo(Baza::stvarnaPutanja(bazaPutanja)).absoluteDir().filePath(QStringLiteral(".proc-%1.lock").arg(id));
}
}  // namespace

QString putanjaBrave(const QString& bazaPutanja, qint64 id) {
    // Beside the file and named after it, as the database's own lock: ids are counted per
    // database, so two databases in one folder each have their instance 3.
    const QFileInfo fi(Baza::stvarnaPutanja(bazaPutanja));
    return fi.absoluteDir().filePath(QLatin1Char('.') + fi.fileName() + QStringLiteral(".proc-%1.lock").arg(id));
}

bool zakljucaj(const QString& bazaPutanja, qint64 id) {
    otkljucaj();
    const QString putanja = putanjaBrave(bazaPutanja, id);
    // A clean-up that checks this id briefly holds the file and may remove it: try again.
    for (int pokusaj = 0; pokusaj < 50; ++pokusaj) {
        auto b = std::make_unique<BravaFajla>(putanja, g_probaBrave);
        if (b->uzeta()) {
            g_brava = std::move(b);
            return true;
        }
        if (b->stanje() == BravaFajla::Stanje::Greska) return false;
        b.reset();
        QThread::msleep(10);
    }
    return false;
}

int ukloniNapusteneBrave(const QString& bazaPutanja) {
    const QFileInfo fi(Baza::stvarnaPutanja(bazaPutanja));
    const QDir folder = fi.absoluteDir();
    // This database's own, and those an earlier version named by the id alone (another
    // database's instance may hold one: only a free one goes).
    const QString svoje = QLatin1Char('.') + fi.fileName() + QStringLiteral(".proc-");
    const QRegularExpression ime(QStringLiteral("^(%1)?\\.proc-[0-9]+\\.lock$")
                                     .arg(QRegularExpression::escape(QLatin1Char('.') + fi.fileName())));
    int n = 0;
    for (const QString& f : folder.entryList({QStringLiteral(".proc-*.lock"), svoje + QStringLiteral("*.lock")},
                                             QDir::Files | QDir::Hidden | QDir::System)) {
        const QString putanja = folder.filePath(f);
        if (!ime.match(f).hasMatch() || (g_brava && putanja == g_brava->putanja())) continue;
        // Taken, the lock is let go with its file removed; held by a running instance, the
        // attempt leaves both as they are.
        const BravaFajla b(putanja);
        if (b.uzeta()) ++n;
    }
    return n;
}

void postaviProbuBrave(std::function<void()> proba) { g_probaBrave = std::move(proba); }

QString putanjaBraveBaze(const QString& bazaPutanja) {
    // Beside the file itself: instances that open it through different links share one lock.
    const QFileInfo fi(Baza::stvarnaPutanja(bazaPutanja));
    return fi.absoluteDir().filePath(QLatin1Char('.') + fi.fileName() + QStringLiteral(".lock"));
}

bool zauzmiBazu(const QString& bazaPutanja, int cekanjeMs) {
    oslobodiBazu();
    const QString putanja = putanjaBraveBaze(bazaPutanja);
    const int fd = otvoriBravuBaze(putanja);
    if (fd < 0) return false;
    QDeadlineTimer rok(qMax(0, cekanjeMs));
    while (!ofd(fd, F_RDLCK)) {
        if ((errno != EAGAIN && errno != EACCES) || rok.hasExpired()) {
            ::close(fd);
            return false;
        }
        QThread::msleep(50);
    }
    g_bazaFd = fd;
    g_bazaBrava = QFileInfo(putanja).absoluteFilePath();
    return true;
}

void oslobodiBazu() {
    if (g_bazaFd < 0) return;
    ::close(g_bazaFd);  // closing the descriptor releases its lock
    g_bazaFd = -1;
    g_bazaBrava.clear();
}

int cekanjeNaBazu() { return g_cekanjeNaBazu; }
void postaviCekanjeNaBazu(int ms) { g_cekanjeNaBazu = ms; }

bool drugiRade(const QString& bazaPutanja) {
    const IskljucivaBrava b(bazaPutanja);
    return !b.uzeta();
}

IskljucivaBrava::IskljucivaBrava(const QString& bazaPutanja) {
    const QString putanja = QFileInfo(putanjaBraveBaze(bazaPutanja)).absoluteFilePath();
    if (g_bazaFd >= 0 && g_bazaBrava == putanja) {
        uzeta_ = ofd(g_bazaFd, F_WRLCK);
        return;
    }
    fd_ = otvoriBravuBaze(putanja);
    if (fd_ >= 0) uzeta_ = ofd(fd_, F_WRLCK);
}

IskljucivaBrava::~IskljucivaBrava() {
    if (fd_ >= 0) {
        ::close(fd_);
    } else if (uzeta_ && g_bazaFd >= 0) {
        ofd(g_bazaFd, F_RDLCK);
    }
}

void otkljucaj() { g_brava.reset(); }

namespace {
bool drziBravu(const QString& putanja) {
    const int fd = ::open(QFile::encodeName(putanja).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;  // no lock file: nobody runs under this id
    const bool slobodna = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (slobodna) {
        QFile::remove(putanja);  // a lock left by an instance that ended without its shut-down
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return !slobodna;
}
}  // namespace

bool jeZiv(const QString& bazaPutanja, qint64 id) {
    const QString putanja = putanjaBrave(bazaPutanja, id);
    if (g_brava && putanja == g_brava->putanja()) return true;
    // An instance of an earlier version holds the lock named by its id alone.
    return drziBravu(putanja) || drziBravu(staraPutanjaBrave(bazaPutanja, id));
}

}  // namespace Procesi
