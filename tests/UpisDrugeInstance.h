#pragma once

#include "data/Baza.h"

#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sqlite3.h>
#include <thread>

// Another running instance in the middle of a write: a connection of its own to the program's
// database, on a thread of its own, that holds the database's write lock from its start until
// pusti() (or the destructor), or for the given milliseconds only when drziMs is not negative.
// It waits for the lock as another instance would (a write of the program's own still open,
// or a checkpoint's moment, holds it up), so the object is made only once the lock is held.
// pusti(upis) writes upis (SQL of the test's own) in that write before letting the lock go.
class UpisDrugeInstance {
public:
    explicit UpisDrugeInstance(const QString& baza, int drziMs = -1) {
        std::promise<bool> spreman;
        std::future<bool> f = spreman.get_future();
        nit_ = std::thread([this, put = QFile::encodeName(baza), drziMs, p = std::move(spreman)]() mutable {
            sqlite3* h = nullptr;
            const bool otvorena = sqlite3_open_v2(put.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
            if (otvorena) sqlite3_busy_timeout(h, kCekanjeNaBravuMs);
            const bool drzi = otvorena && sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            p.set_value(drzi);
            {
                std::unique_lock<std::mutex> l(m_);
                if (drziMs < 0) cv_.wait(l, [this] { return pusti_; });
                else cv_.wait_for(l, std::chrono::milliseconds(drziMs), [this] { return pusti_; });
            }
            if (drzi && !upis_.isEmpty()) sqlite3_exec(h, upis_.constData(), nullptr, nullptr, nullptr);
            if (drzi) sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        });
        drzi_ = f.get();
    }
    ~UpisDrugeInstance() {
        pusti();
        nit_.join();
    }
    UpisDrugeInstance(const UpisDrugeInstance&) = delete;
    UpisDrugeInstance& operator=(const UpisDrugeInstance&) = delete;

    // True once the other connection holds the write lock.
    bool drzi() const { return drzi_; }
    void pusti(const QByteArray& upis = {}) {
        {
            std::lock_guard<std::mutex> l(m_);
            if (!pusti_) upis_ = upis;
            pusti_ = true;
        }
        cv_.notify_all();
    }

private:
    // A bound for a hang only: the lock is free again within moments whatever the load.
    static constexpr int kCekanjeNaBravuMs = 60000;
    std::thread nit_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pusti_ = false;
    bool drzi_ = false;
    QByteArray upis_;  // under m_ until pusti_
};

// The program's connection waits at most this long for another connection's write while the
// object lives (the program's own wait comes back after), so a report that wrongly asks for
// the write lock fails at once instead of after the program's long wait.
class KratkoCekanje {
public:
    explicit KratkoCekanje(int ms) { sqlite3_busy_timeout(Baza::rucka(), ms); }
    ~KratkoCekanje() { sqlite3_busy_timeout(Baza::rucka(), 10000); }
    KratkoCekanje(const KratkoCekanje&) = delete;
    KratkoCekanje& operator=(const KratkoCekanje&) = delete;
};

// While the object lives, the program's connection does not wait for another connection's
// write: each time it would, this counts it and gives up at once (the program's own wait
// comes back after). A read-only report run beside another instance's open write shows
// that it never asked for the write lock by a count of 0, whatever the machine's speed.
class BrojacCekanja {
public:
    BrojacCekanja() { sqlite3_busy_handler(Baza::rucka(), &BrojacCekanja::kadCeka, this); }
    ~BrojacCekanja() { Baza::postaviCekanje(Baza::rucka()); }
    BrojacCekanja(const BrojacCekanja&) = delete;
    BrojacCekanja& operator=(const BrojacCekanja&) = delete;

    int puta() const { return puta_; }

private:
    static int kadCeka(void* ja, int) {
        ++static_cast<BrojacCekanja*>(ja)->puta_;
        return 0;
    }
    int puta_ = 0;
};
