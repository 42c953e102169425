// Counts the rows SQLite gives, on the program's connection, the statements whose text holds a
// given part, while an instance lives.
#pragma once

#include "data/Baza.h"

#include <QByteArray>
#include <sqlite3.h>
#include <utility>

class RedoviNaredbi {
public:
    explicit RedoviNaredbi(QByteArray deo) : deo_(std::move(deo)) {
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_ROW, &RedoviNaredbi::red, this);
    }
    ~RedoviNaredbi() { sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr); }
    RedoviNaredbi(const RedoviNaredbi&) = delete;
    RedoviNaredbi& operator=(const RedoviNaredbi&) = delete;
    int redova = 0;

private:
    static int red(unsigned, void* ja, void* st, void*) {
        auto* r = static_cast<RedoviNaredbi*>(ja);
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(st))).contains(r->deo_)) ++r->redova;
        return 0;
    }
    QByteArray deo_;
};
