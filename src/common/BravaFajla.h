#pragma once

#include <QString>
#include <functional>

// A lock file that one holder at a time owns, whichever process or window holds it: the
// exclusive lock belongs to one open file, so two holders conflict even inside one process,
// and it ends with its holder, so a holder that was killed leaves nothing taken. The file
// is made when it is not there; the holder removes it when it lets go.
class BravaFajla {
public:
    enum class Stanje { Uzeta, Zauzeta, Greska };

    // Tries once, without waiting. proba, when given, runs between the file's opening and
    // the lock (a test's way to step in there).
    explicit BravaFajla(QString putanja, const std::function<void()>& proba = {});
    ~BravaFajla();
    BravaFajla(const BravaFajla&) = delete;
    BravaFajla& operator=(const BravaFajla&) = delete;

    Stanje stanje() const { return stanje_; }
    bool uzeta() const { return stanje_ == Stanje::Uzeta; }
    const QString& putanja() const { return putanja_; }
    // The system's reason when the file could not be made or opened.
    const QString& razlog() const { return razlog_; }

private:
    QString putanja_;
    QString razlog_;
    Stanje stanje_ = Stanje::Greska;
    int fd_ = -1;
};
