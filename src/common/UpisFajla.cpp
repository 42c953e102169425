#include "common/UpisFajla.h"

#include "data/Greska.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace UpisFajla {

namespace {

Rezultat greska(const QString& razlog) { return Rezultat{Ishod::Greska, razlog}; }

// The work file as a writer sees it: each write goes to the file whole or fails with the
// system's reason (a write cut short by a full disk is carried on until the system says why
// it stops, so the reason is never lost).
class Uredjaj : public QIODevice {
public:
    explicit Uredjaj(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int greska() const { return greska_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* podaci, qint64 duzina) override {
        qint64 napisano = 0;
        while (napisano < duzina) {
            const ssize_t n = ::write(fd_, podaci + napisano, size_t(duzina - napisano));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                greska_ = n < 0 ? errno : EIO;
                setErrorString(razlogSistema(greska_));
                return -1;
            }
            napisano += n;
        }
        return napisano;
    }

private:
    int fd_;
    int greska_ = 0;
};

// The longest name a folder entry takes, in bytes.
constexpr qsizetype kNajduzeIme = NAME_MAX;

// The work file: open, named beside the target, removed when it is not put in place.
class Radni {
public:
    explicit Radni(const QFileInfo& cilj) {
        const QDir folder = cilj.absoluteDir();
        // A name nobody else uses: made only if no file has it, tried again on a clash.
        for (int i = 0; i < 100; ++i) {
            ime_ = folder.filePath(imeRadnog(cilj.fileName()));
            fd_ = ::open(QFile::encodeName(ime_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                napravljen_ = true;
                return;
            }
            if (errno != EEXIST) break;
        }
        razlog_ = razlogSistema(errno);
    }
    ~Radni() {
        if (fd_ >= 0) ::close(fd_);
        if (napravljen_ && !predat_) ::unlink(ime().constData());
    }
    Radni(const Radni&) = delete;
    Radni& operator=(const Radni&) = delete;

    // Writes, flushes to the disk and closes; false with the reason when any step failed.
    bool upisi(const Pisac& pisi) {
        if (fd_ < 0) return false;
        Uredjaj u(fd_);
        const bool napisano = pisi(u);
        if (u.greska() != 0) return odustani(u.errorString());
        if (!napisano) return odustani(QStringLiteral("sadržaj nije napisan"));
        if (::fsync(fd_) != 0) return odustani(razlogSistema(errno));
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) return odustani(razlogSistema(errno));
        return true;
    }
    QByteArray ime() const { return QFile::encodeName(ime_); }
    QString imeTekst() const { return ime_; }
    const QString& razlog() const { return razlog_; }
    // The file now has the target's name (or was removed by the step that gave it).
    void predat() { predat_ = true; }

private:
    // A hidden name beside the target's, as long as the folder takes: the target's name is
    // cut when it is near the longest, so the work file never fails a name that is valid.
    static QString imeRadnog(QString ime) {
        const QString kraj = QLatin1Char('.') + QString::number(QRandomGenerator::system()->generate64(), 36) +
                             QStringLiteral(".tmp");
        const qsizetype mesto = kNajduzeIme - QFile::encodeName(QLatin1Char('.') + kraj).size();
        while (QFile::encodeName(ime).size() > mesto) {
            ime.chop(1);
            if (!ime.isEmpty() && ime.back().isHighSurrogate()) ime.chop(1);
        }
        return QLatin1Char('.') + ime + kraj;
    }
    bool odustani(const QString& razlog) {
        razlog_ = razlog;
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
        return false;
    }
    QString ime_;
    int fd_ = -1;
    QString razlog_;
    bool napravljen_ = false;  // the name is this writer's own, to remove
    bool predat_ = false;
};

// The folder's entries on the disk too, so a name given survives a power cut.
void sinhronizujFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::optional<Rezultat> proveriFolder(const QFileInfo& cilj) {
    if (!cilj.absoluteDir().exists())
        return greska(QStringLiteral("folder \"%1\" ne postoji").arg(QDir::toNativeSeparators(cilj.absolutePath())));
    return std::nullopt;
}

}  // namespace

Rezultat zameni(const QString& putanja, const Pisac& pisi) {
    QFileInfo cilj(putanja);
    if (cilj.isSymLink()) cilj = QFileInfo(cilj.symLinkTarget());
    if (const auto g = proveriFolder(cilj)) return *g;
    if (cilj.isDir()) return greska(QStringLiteral("na tom mestu je folder"));
    // A file marked read-only is kept whoever writes: only its owner's write bit counts, as
    // a rename beside it would otherwise replace it regardless.
    if (cilj.exists() && !(cilj.permissions() & QFileDevice::WriteOwner))
        return greska(QStringLiteral("fajl je samo za čitanje"));
    Radni r(cilj);
    if (!r.upisi(pisi)) return greska(r.razlog());
    // The new file keeps the permissions of the one it replaces.
    if (cilj.exists()) QFile::setPermissions(r.imeTekst(), cilj.permissions());
    if (std::rename(r.ime().constData(), QFile::encodeName(cilj.absoluteFilePath()).constData()) != 0)
        return greska(razlogSistema(errno));
    r.predat();
    sinhronizujFolder(cilj.absolutePath());
    return Rezultat{Ishod::Upisan, {}};
}

Rezultat zameni(const QString& putanja, const QByteArray& sadrzaj) {
    return zameni(putanja, [&](QIODevice& d) { return d.write(sadrzaj) == sadrzaj.size(); });
}

QString razlogSistema(int greska) {
    switch (greska) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("disk je pun");
    case ENOTDIR: return QStringLiteral("deo putanje nije folder nego fajl");
    case ENOENT: return QStringLiteral("folder ne postoji");
    case EACCES:
    case EPERM: return QStringLiteral("nema dozvole za upis");
    case EROFS: return QStringLiteral("disk je samo za čitanje");
    case EFBIG: return QStringLiteral("fajl je veći nego što sistem dozvoljava");
    case EISDIR: return QStringLiteral("na tom mestu je folder");
    case EEXIST: return QStringLiteral("na tom mestu već postoji fajl");
    case ENAMETOOLONG: return QStringLiteral("ime je predugačko");
    case EIO: return QStringLiteral("greška diska pri upisu");
    case EMFILE:
    case ENFILE: return QStringLiteral("otvoreno je previše fajlova");
    case ELOOP: return QStringLiteral("putanja ima previše simboličkih veza");
    default:
        // A case no user meets: its number and the system's own words.
        return QStringLiteral("sistemska greška %1 (%2)").arg(greska).arg(QString::fromLocal8Bit(std::strerror(greska)));
    }
}

QString porukaNijeUpisan(const QString& cilj, const QString& razlog) {
    return QStringLiteral("Fajl ne može da se upiše: %1 (%2)").arg(QDir::toNativeSeparators(cilj), razlog);
}

void zameniIliGreska(const QString& cilj, const QByteArray& sadrzaj) {
    const Rezultat u = zameni(cilj, sadrzaj);
    if (!u.ok()) throw GreskaIzuzetak(75, porukaNijeUpisan(cilj, u.razlog));
}

Rezultat napravi(const QString& putanja, const QByteArray& sadrzaj) {
    const QFileInfo cilj(putanja);
    if (const auto g = proveriFolder(cilj)) return *g;
    Radni r(cilj);
    if (!r.upisi([&](QIODevice& d) { return d.write(sadrzaj) == sadrzaj.size(); })) return greska(r.razlog());
    const QByteArray ime = QFile::encodeName(cilj.absoluteFilePath());
    // A second name for the work file: refused when the name is taken, whoever took it.
    if (::link(r.ime().constData(), ime.constData()) != 0) {
        const int e = errno;
        if (e == EEXIST) return Rezultat{Ishod::Postoji, {}};
        // A file system without such names: the rename that refuses a taken name.
        if (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != EMLINK) return greska(razlogSistema(e));
        if (::renameat2(AT_FDCWD, r.ime().constData(), AT_FDCWD, ime.constData(), RENAME_NOREPLACE) != 0) {
            const int e2 = errno;
            return e2 == EEXIST ? Rezultat{Ishod::Postoji, {}} : greska(razlogSistema(e2));
        }
        r.predat();
    }
    sinhronizujFolder(cilj.absolutePath());
    return Rezultat{Ishod::Upisan, {}};
}

}  // namespace UpisFajla
