#include "data/OdrzavanjeBaze.h"

#include "data/Baza.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

namespace {
// The planner's statistics (sqlite_stat1), kept by the program itself as SQLite advises for a
// program that runs for years on one file: at the opening, every index of a table with rows
// that has none yet is analysed; at the closing, PRAGMA optimize analyses again the tables
// this connection used whose size has changed much since. ANALYZE holds the write lock while
// it reads, so the opening analyses one index per statement (its own short write), reads at
// most kAnalizaRedova entries of each index, and never waits for another instance's write:
// what it cannot analyse now, a later start does.
constexpr int kAnalizaRedova = 50000;
std::function<void()> g_probaStatistike;

// The first column of the first row of a statement on the handle; null when it has none or fails.
QVariant prvaVrednost(sqlite3* h, const QByteArray& sql) {
    sqlite3_stmt* q = nullptr;
    QVariant v;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW &&
        sqlite3_column_type(q, 0) != SQLITE_NULL)
        v = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return v;
}

QByteArray imeSql(QByteArray ime) { return '"' + ime.replace('"', "\"\"") + '"'; }

// The indexes to analyse at the opening: those of a table with rows that have no statistics
// yet, and every index of a table that has grown more than tenfold since its statistics were
// made, or more than twice when they counted it small (its largest row id tells cheaply when
// to count its rows).
constexpr qint64 kMalaTabela = 100;
QList<QByteArray> indeksiBezStatistike(sqlite3* h) {
    struct Indeks {
        QByteArray ime, tabela;
        bool ima;
    };
    const bool imaStatistiku =
        sqlite3_table_column_metadata(h, "main", "sqlite_stat1", "idx", nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
    const QByteArray upit =
        QByteArray("SELECT i.name, i.tbl_name, ") +
        (imaStatistiku ? "(SELECT max(CAST(s.stat AS INTEGER)) FROM main.sqlite_stat1 s WHERE s.idx = i.name)" : "NULL") +
        " FROM main.sqlite_schema i WHERE i.type = 'index' AND i.tbl_name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY i.tbl_name, i.name";
    QList<Indeks> svi;
    QHash<QByteArray, qint64> redovaPoStatistici;  // per table: the rows its statistics counted
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, upit.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray ime(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QByteArray tabela(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const bool ima = sqlite3_column_type(st, 2) != SQLITE_NULL;
            if (ima) redovaPoStatistici[tabela] = std::max(redovaPoStatistici.value(tabela), sqlite3_column_int64(st, 2));
            svi.append({ime, tabela, ima});
        }
    }
    sqlite3_finalize(st);
    QHash<QByteArray, bool> ponovo;  // per table: whether its indexes are analysed again
    auto izraslaTabela = [&](const QByteArray& tabela) {
        if (!redovaPoStatistici.contains(tabela)) return false;
        const qint64 bilo = redovaPoStatistici.value(tabela);
        // A table its statistics counted small (the registers at a firm's first start) is
        // analysed again at more than twice its rows: its ANALYZE costs nothing, and a planner
        // that takes a few rows for one makes that table a loop outside the large ones.
        const qint64 prag = bilo < kMalaTabela ? 2 * bilo : 10 * bilo;
        auto velika = [&](qint64 n) { return n > prag; };
        const QVariant najveciId = prvaVrednost(h, "SELECT max(rowid) FROM main." + imeSql(tabela));
        if (najveciId.isValid() && !velika(najveciId.toLongLong())) return false;
        return velika(prvaVrednost(h, "SELECT count(*) FROM main." + imeSql(tabela)).toLongLong());
    };
    QList<QByteArray> indeksi;
    for (const Indeks& i : svi) {
        if (!ponovo.contains(i.tabela))
            ponovo.insert(i.tabela, izraslaTabela(i.tabela));
        // An empty table gets no statistics (ANALYZE writes none for it): it is left for a
        // start at which it has rows, without taking the write lock for nothing now.
        if ((!i.ima || ponovo.value(i.tabela)) && prvaVrednost(h, "SELECT 1 FROM main." + imeSql(i.tabela) + " LIMIT 1").isValid())
            indeksi << i.ime;
    }
    return indeksi;
}

}  // namespace

void OdrzavanjeBaze::napraviStatistiku(sqlite3* h) {
    if (!h || !sqlite3_get_autocommit(h)) return;
    sqlite3_exec(h, QByteArray("PRAGMA analysis_limit=" + QByteArray::number(kAnalizaRedova)).constData(), nullptr, nullptr,
                 nullptr);
    const QList<QByteArray> indeksi = indeksiBezStatistike(h);
    if (indeksi.isEmpty()) return;
    sqlite3_busy_handler(h, nullptr, nullptr);  // never waits for another instance
    for (const QByteArray& indeks : indeksi) {
        const int rc = sqlite3_exec(h, ("ANALYZE main." + imeSql(indeks)).constData(), nullptr, nullptr, nullptr);
        if (g_probaStatistike) g_probaStatistike();
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) break;
    }
    Baza::postaviCekanje(h);
}

namespace {
// The log of changed goods lines (izmene_linija) keeps its last kZadrzanihIzmena rows: a
// process that has not read the ones removed reads its cards again whole. The opening removes
// the older ones, some at a time, each in a short write that never waits for another instance.
constexpr qint64 kZadrzanihIzmena = 200000;
constexpr qint64 kIzmenaPoUpisu = 20000;
}  // namespace

void OdrzavanjeBaze::skratiIzmene(sqlite3* h) {
    if (!h || !sqlite3_get_autocommit(h) ||
        sqlite3_table_column_metadata(h, "main", "izmene_linija", "il_id", nullptr, nullptr, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        return;
    const qint64 prvi = prvaVrednost(h, "SELECT min(il_id) FROM main.izmene_linija").toLongLong();
    const qint64 granica = prvaVrednost(h, "SELECT max(il_id) FROM main.izmene_linija").toLongLong() - kZadrzanihIzmena;
    if (granica - prvi < kIzmenaPoUpisu) return;
    sqlite3_busy_handler(h, nullptr, nullptr);
    for (qint64 do_ = prvi + kIzmenaPoUpisu;; do_ += kIzmenaPoUpisu) {
        const QByteArray sql = "DELETE FROM main.izmene_linija WHERE il_id < " + QByteArray::number(std::min(do_, granica));
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK || do_ >= granica) break;
    }
    Baza::postaviCekanje(h);
}

void OdrzavanjeBaze::osveziStatistiku(sqlite3* h) {
    if (!h || !sqlite3_get_autocommit(h)) return;
    sqlite3_busy_handler(h, nullptr, nullptr);
    sqlite3_exec(h, QByteArray("PRAGMA analysis_limit=" + QByteArray::number(kAnalizaRedova)).constData(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(h, "PRAGMA optimize", nullptr, nullptr, nullptr);
    Baza::postaviCekanje(h);
}

void Baza::osveziStatistiku() { OdrzavanjeBaze::osveziStatistiku(rucka()); }

void Baza::postaviProbuStatistike(std::function<void()> proba) { g_probaStatistike = std::move(proba); }
