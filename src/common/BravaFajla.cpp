#include "common/BravaFajla.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor and the name still mean the same file.
bool istiFajl(int fd, const QByteArray& ime) {
    struct stat a = {}, b = {};
    if (::fstat(fd, &a) != 0 || ::stat(ime.constData(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

BravaFajla::BravaFajla(QString putanja, const std::function<void()>& proba) : putanja_(std::move(putanja)) {
    const QByteArray ime = QFile::encodeName(putanja_);
    // A holder letting go removes the file: a lock on the file it removed guards nothing, so
    // only a lock on the file that still bears the name counts, taken again when it was not.
    for (int pokusaj = 0; pokusaj < 50; ++pokusaj) {
        const int fd = ::open(ime.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            razlog_ = QString::fromLocal8Bit(std::strerror(errno));
            stanje_ = Stanje::Greska;
            return;
        }
        if (proba) proba();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            stanje_ = e == EWOULDBLOCK ? Stanje::Zauzeta : Stanje::Greska;
            if (stanje_ == Stanje::Greska) razlog_ = QString::fromLocal8Bit(std::strerror(e));
            return;
        }
        if (istiFajl(fd, ime)) {
            fd_ = fd;
            stanje_ = Stanje::Uzeta;
            return;
        }
        ::flock(fd, LOCK_UN);
        ::close(fd);
        stanje_ = Stanje::Zauzeta;
    }
}

BravaFajla::~BravaFajla() {
    if (fd_ < 0) return;
    // Removed while still locked: whoever opens the name next makes a new file.
    ::unlink(QFile::encodeName(putanja_).constData());
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}
