#include "data/OdrzavanjeBaze.h"

#include "data/Baza.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <thread>

namespace {
// The planner's statistics (sqlite_stat1), kept by the program itself as SQLite advises for a
// program that runs for years on one file: at the opening, every index of a table with rows
// that has none yet is analysed; at the closing, those the opening left, and again the tables
// this connection used whose size has changed much since (as PRAGMA optimize finds them).
// ANALYZE holds the write lock while it reads, so each index is analysed in a write of its own
// that holds it at most drzanjeMs: one that takes longer is stopped and made again from fewer
// of the index's entries (kAnalizaRedova at first). Between the writes another instance's
// writes go in; each write waits for another instance's as a save does, but a round (an
// opening, a closing) waits cekanjeMs in all: what it cannot analyse then, a later opening or
// closing does, so a file that others write all the time gets its statistics too.
constexpr int kAnalizaRedova = 50000;
constexpr int kNajmanjeRedova = 500;
OdrzavanjeBaze::Granice g_granice;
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

namespace {
using Sat = std::chrono::steady_clock;

// One round of statistics on the program's connection: its waits for other instances' writes
// counted together.
struct Runda {
    Sat::duration cekano{};
    Sat::time_point poslednji;
    Sat::time_point rokUpisa;  // when the index's write open now is stopped
};

int cekajURundi(void* p, int puta) {
    auto* r = static_cast<Runda*>(p);
    const Sat::time_point sada = Sat::now();
    if (puta > 0) r->cekano += sada - r->poslednji;
    r->poslednji = sada;
    if (r->cekano >= std::chrono::milliseconds(g_granice.cekanjeMs)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

int predugoDrzi(void* p) { return Sat::now() >= static_cast<Runda*>(p)->rokUpisa ? 1 : 0; }

enum class Ishod { Napravljena, Zauzeto, Predugo, Greska };

// One index's (or an index-less table's) statistics from at most redova of its entries, in a
// write of its own, stopped and rolled back once it has held the write lock drzanjeMs.
Ishod analiziraj(sqlite3* h, Runda& r, const QByteArray& ime, int redova) {
    sqlite3_exec(h, QByteArray("PRAGMA analysis_limit=" + QByteArray::number(redova)).constData(), nullptr, nullptr, nullptr);
    const int pocetak = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (pocetak != SQLITE_OK)
        return (pocetak & 0xff) == SQLITE_BUSY || (pocetak & 0xff) == SQLITE_LOCKED ? Ishod::Zauzeto : Ishod::Greska;
    r.rokUpisa = Sat::now() + std::chrono::milliseconds(g_granice.drzanjeMs);
    sqlite3_progress_handler(h, 1000, &predugoDrzi, &r);
    int rc = sqlite3_exec(h, ("ANALYZE main." + imeSql(ime)).constData(), nullptr, nullptr, nullptr);
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return Ishod::Napravljena;
    if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    return (rc & 0xff) == SQLITE_INTERRUPT ? Ishod::Predugo : Ishod::Greska;
}

// Analyses the given indexes (or tables without one) one per write, as far as the round's
// wait allows.
void analiziraj(sqlite3* h, const QList<QByteArray>& imena) {
    if (!h || !sqlite3_get_autocommit(h) || imena.isEmpty()) return;
    Runda r;
    sqlite3_busy_handler(h, &cekajURundi, &r);
    for (const QByteArray& ime : imena) {
        Ishod ishod = Ishod::Predugo;
        for (int redova = kAnalizaRedova; ishod == Ishod::Predugo && redova >= kNajmanjeRedova; redova /= 4)
            ishod = analiziraj(h, r, ime, redova);
        if (g_probaStatistike) g_probaStatistike();
        if (ishod == Ishod::Zauzeto) break;
    }
    sqlite3_exec(h, QByteArray("PRAGMA analysis_limit=" + QByteArray::number(kAnalizaRedova)).constData(), nullptr, nullptr,
                 nullptr);
    Baza::postaviCekanje(h);
}

// The tables PRAGMA optimize would analyse again (those this connection used whose size has
// changed much since their statistics), each as its indexes, or itself when it has none.
QList<QByteArray> zaOptimizaciju(sqlite3* h) {
    QList<QByteArray> imena;
    sqlite3_stmt* st = nullptr;
    // 0x01: the statements it would run, not run; 0x02: the tables' ANALYZE.
    if (sqlite3_prepare_v2(h, "PRAGMA main.optimize(0x03)", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray pocetak = "ANALYZE \"main\".\"";
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray naredba(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (!naredba.startsWith(pocetak) || !naredba.endsWith('"')) continue;
            const QByteArray tabela = naredba.mid(pocetak.size(), naredba.size() - pocetak.size() - 1).replace("\"\"", "\"");
            const int pre = int(imena.size());
            sqlite3_stmt* ind = nullptr;
            if (sqlite3_prepare_v2(h, "SELECT name FROM main.sqlite_schema WHERE type = 'index' AND tbl_name = ? ORDER BY name", -1,
                                   &ind, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(ind, 1, tabela.constData(), int(tabela.size()), SQLITE_TRANSIENT) == SQLITE_OK)
                while (sqlite3_step(ind) == SQLITE_ROW) imena << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(ind, 0)));
            sqlite3_finalize(ind);
            if (imena.size() == pre) imena << tabela;
        }
    }
    sqlite3_finalize(st);
    return imena;
}
}  // namespace

void OdrzavanjeBaze::napraviStatistiku(sqlite3* h) {
    if (!h || !sqlite3_get_autocommit(h)) return;
    // Every ANALYZE of the connection reads each index in part.
    sqlite3_exec(h, QByteArray("PRAGMA analysis_limit=" + QByteArray::number(kAnalizaRedova)).constData(), nullptr, nullptr,
                 nullptr);
    analiziraj(h, indeksiBezStatistike(h));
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
    // Those an opening beside other instances' writes left, then the tables grown or shrunk.
    QList<QByteArray> imena = indeksiBezStatistike(h);
    for (const QByteArray& ime : zaOptimizaciju(h))
        if (!imena.contains(ime)) imena << ime;
    analiziraj(h, imena);
}

void Baza::osveziStatistiku() { OdrzavanjeBaze::osveziStatistiku(rucka()); }

void Baza::postaviProbuStatistike(std::function<void()> proba) { g_probaStatistike = std::move(proba); }

void OdrzavanjeBaze::postaviGranice(const Granice& g) { g_granice = g; }
