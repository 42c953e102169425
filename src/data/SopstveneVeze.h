#pragma once

#include <atomic>
#include <functional>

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

}  // namespace SopstveneVeze
