#include "common/UpisFajla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace UpisFajla {

namespace {

QString sistemski(int greska) { return QString::fromLocal8Bit(std::strerror(greska)); }

Rezultat greska(const QString& razlog) { return Rezultat{Ishod::Greska, razlog}; }

// The work file: open, named beside the target, removed when it is not put in place.
class Radni {
public:
    explicit Radni(const QFileInfo& cilj) {
        const QDir folder = cilj.absoluteDir();
        // A name nobody else uses: made only if no file has it, tried again on a clash.
        for (int i = 0; i < 100 && !f_.isOpen(); ++i) {
            f_.setFileName(folder.filePath(QLatin1Char('.') + cilj.fileName() + QLatin1Char('.') +
                                           QString::number(QRandomGenerator::system()->generate64(), 36) +
                                           QStringLiteral(".tmp")));
            if (f_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                napravljen_ = true;
                break;
            }
            if (f_.error() != QFileDevice::OpenError || !f_.exists()) {
                razlog_ = f_.errorString();
                break;
            }
        }
        if (!f_.isOpen() && razlog_.isEmpty()) razlog_ = f_.errorString();
    }
    ~Radni() {
        if (f_.isOpen()) f_.close();
        if (napravljen_ && !predat_) ::unlink(QFile::encodeName(f_.fileName()).constData());
    }
    Radni(const Radni&) = delete;
    Radni& operator=(const Radni&) = delete;

    // Writes, flushes to the disk and closes; false with the reason when any step failed.
    bool upisi(const Pisac& pisi) {
        if (!f_.isOpen()) return false;
        const bool napisano = pisi(f_);
        if (f_.error() != QFileDevice::NoError) return odustani(f_.errorString());
        if (!napisano) return odustani(QStringLiteral("sadržaj nije napisan"));
        if (!f_.flush()) return odustani(f_.errorString());
        if (::fsync(f_.handle()) != 0) return odustani(sistemski(errno));
        f_.close();
        if (f_.error() != QFileDevice::NoError) return odustani(f_.errorString());
        return true;
    }
    QByteArray ime() const { return QFile::encodeName(f_.fileName()); }
    QString imeTekst() const { return f_.fileName(); }
    const QString& razlog() const { return razlog_; }
    // The file now has the target's name (or was removed by the step that gave it).
    void predat() { predat_ = true; }

private:
    bool odustani(const QString& razlog) {
        razlog_ = razlog;
        f_.close();
        return false;
    }
    QFile f_;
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
        return greska(sistemski(errno));
    r.predat();
    sinhronizujFolder(cilj.absolutePath());
    return Rezultat{Ishod::Upisan, {}};
}

Rezultat zameni(const QString& putanja, const QByteArray& sadrzaj) {
    return zameni(putanja, [&](QIODevice& d) { return d.write(sadrzaj) == sadrzaj.size(); });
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
        if (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != EMLINK) return greska(sistemski(e));
        if (::renameat2(AT_FDCWD, r.ime().constData(), AT_FDCWD, ime.constData(), RENAME_NOREPLACE) != 0) {
            const int e2 = errno;
            return e2 == EEXIST ? Rezultat{Ishod::Postoji, {}} : greska(sistemski(e2));
        }
        r.predat();
    }
    sinhronizujFolder(cilj.absolutePath());
    return Rezultat{Ishod::Upisan, {}};
}

}  // namespace UpisFajla
