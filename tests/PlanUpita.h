// The statements the program's connection runs, and the plans SQLite makes of them.
#pragma once

#include "data/Baza.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <sqlite3.h>
#include <utility>

// The statements a connection runs while an instance lives, each once (by its text with the
// values expanded as it first ran). Statements of triggers are left out: their plans show in
// the statement that fired them.
class Naredbe {
public:
    explicit Naredbe(sqlite3* h) : h_(h) { sqlite3_trace_v2(h_, SQLITE_TRACE_STMT, &trag, this); }
    ~Naredbe() { sqlite3_trace_v2(h_, 0, nullptr, nullptr); }
    Naredbe(const Naredbe&) = delete;
    Naredbe& operator=(const Naredbe&) = delete;

    QStringList uzmi() { return std::exchange(redom_, {}); }

private:
    static int trag(unsigned, void* ctx, void* p, void* x) {
        auto& n = *static_cast<Naredbe*>(ctx);
        const char* tekst = static_cast<const char*>(x);
        if (tekst && tekst[0] == '-' && tekst[1] == '-') return 0;
        auto* st = static_cast<sqlite3_stmt*>(p);
        const QString sql = QString::fromUtf8(sqlite3_sql(st));
        if (n.vidjene_.contains(sql)) return 0;
        n.vidjene_.insert(sql);
        char* prosireno = sqlite3_expanded_sql(st);
        n.redom_ << QString::fromUtf8(prosireno ? prosireno : sqlite3_sql(st));
        sqlite3_free(prosireno);
        return 0;
    }
    sqlite3* h_;
    QSet<QString> vidjene_;
    QStringList redom_;
};

// One row of a plan: its id, its parent's, and what it does ("SCAN x", "SEARCH x USING ...").
struct Cvor {
    int id = 0, roditelj = 0;
    QString opis;
};

// The plan of a statement on the program's connection; none when it cannot be planned any
// more (a working table it named is gone, or it plans nothing: a table made, a pragma).
inline std::optional<QList<Cvor>> plan(const QString& sql) {
    sqlite3* h = Baza::rucka();
    sqlite3_stmt* st = nullptr;
    // A table made from a query is there by now: the plan of its query.
    static const QRegularExpression napravljena(QStringLiteral("^\\s*CREATE\\s+(?:TEMP\\s+)?TABLE\\s+\\S+\\s+AS\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString upit = sql;
    upit.remove(napravljena);
    const QByteArray tekst = (QStringLiteral("EXPLAIN QUERY PLAN ") + upit).toUtf8();
    if (sqlite3_prepare_v2(h, tekst.constData(), int(tekst.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    QList<Cvor> p;
    while (sqlite3_step(st) == SQLITE_ROW)
        p.append({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)))});
    sqlite3_finalize(st);
    return p;
}

inline QString ispis(const QList<Cvor>& p) {
    QString s;
    for (const Cvor& c : p) s += QStringLiteral("\n    %1 %2 %3").arg(c.id).arg(c.roditelj).arg(c.opis);
    return s;
}
