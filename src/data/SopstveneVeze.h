#pragma once

#include <atomic>
#include <functional>
#include <mutex>

struct sqlite3;

// What a thread that works on a connection of its own on the program's file (Baza::VezaNiti,
// a report's worker) needs beside it.
namespace SopstveneVeze {

// Every statement of the current thread looks at the flag before it begins: once it is set,
// the statement throws the program's error Prekid instead of running. SQLite forgets an
// interrupt that comes between two statements, and a short statement never reaches a
// progress handler, so this is what stops a run of short ones. The flag must outlive the
// thread's statements, or be unset (nullptr) first; the thread's connection unsets it too.
void postaviPrekid(const std::atomic<bool>* prekid);

// What keeps connections of its own on the file (a report's worker) lets them go when f is
// called: each close of the program's connection calls every f given, first.
void priZatvaranju(std::function<void()> f);

// Work of a thread of its own on a connection of its own on the program's file, which another
// thread may stop: prekini() sets the flag each of the work's statements looks at and
// interrupts the statement running.
class Rad {
public:
    Rad() = default;
    Rad(const Rad&) = delete;
    Rad& operator=(const Rad&) = delete;

    // In the working thread: f on the thread's connection (opened before it, closed after);
    // false when the connection did not open, f failed (threw; a statement stopped throws), or
    // the work was stopped before it began. What f made is then not to be taken.
    bool radi(const std::function<void(sqlite3*)>& f);
    // From any thread.
    void prekini();
    bool prekinut() const { return prekinut_; }

private:
    std::atomic<bool> prekinut_{false};
    std::mutex m_;
    sqlite3* h_ = nullptr;  // the working thread's connection while it may be interrupted, under m_
};

}  // namespace SopstveneVeze
