// SQLite's virtual machine steps (in hundreds) that an action makes on every connection it
// uses: the program's, and each one opened meanwhile (a question asked beside a read). What
// the user waits for, counted without a clock.
#pragma once

#include "data/Baza.h"

#include <atomic>
#include <functional>
#include <sqlite3.h>

namespace KoraciNaVezama {

inline std::atomic<qint64> g_koraka{0};

inline int brojiKorak(void*) {
    ++g_koraka;
    return 0;
}

inline int brojiNaNovojVezi(sqlite3* h, const char**, const sqlite3_api_routines*) {
    sqlite3_progress_handler(h, 100, &brojiKorak, nullptr);
    return SQLITE_OK;
}

}  // namespace KoraciNaVezama

inline qint64 korakaNaSvimVezama(const std::function<void()>& fn) {
    using namespace KoraciNaVezama;
    g_koraka = 0;
    const auto nova = reinterpret_cast<void (*)()>(&brojiNaNovojVezi);
    sqlite3_auto_extension(nova);
    sqlite3_progress_handler(Baza::rucka(), 100, &brojiKorak, nullptr);
    fn();
    sqlite3_progress_handler(Baza::rucka(), 0, nullptr, nullptr);
    sqlite3_cancel_auto_extension(nova);
    return g_koraka.load();
}
