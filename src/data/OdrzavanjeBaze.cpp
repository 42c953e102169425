#include "data/OdrzavanjeBaze.h"

#include "data/Baza.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>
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
// process that has not read the ones removed reads its cards again whole. The rows before are
// removed after the opening, on the program's thread once its events run (the main window
// shown), some at a time: each removal is a write of its own that never waits for another
// instance and holds the lock about kUpisMs, kPauzaMs apart, so that a log a walk has grown by
// millions costs neither the opening nor another instance's save a noticeable wait. A log
// that has grown by kPocetak rows more than it keeps is shortened; once it is, it is looked
// at again every kProveraMs.
constexpr qint64 kZadrzanihIzmena = 200000;
constexpr qint64 kPocetak = 20000;
constexpr qint64 kNajmanjePoUpisu = 100;
constexpr qint64 kNajvisePoUpisu = 2000;
constexpr int kUpisMs = 10;
constexpr int kPrekidMs = 30;  // a removal still running then is given up (rolled back)
constexpr int kPrviMs = 1000;
constexpr int kPauzaMs = 50;
constexpr int kNajduzaPauzaMs = 5000;  // the longest pause after removals given up one after another
constexpr int kZauzetoMs = 500;
constexpr int kProveraMs = 60000;

QPointer<QTimer> g_skracivanje;
qint64 g_poUpisu = 500;
bool g_skracuje = false;  // a shortening has begun and goes on until the log is short
int g_odustato = 0;       // removals given up since the last one that ended (removed rows or found none)
std::function<void(qint64)> g_probaSkracivanja;

// Whether the connection is inside a statement or a transaction of its own: a write now would
// join it, or be held open until that statement ends.
bool zauzeta(sqlite3* h) {
    if (!sqlite3_get_autocommit(h)) return true;
    for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st)) return true;
    return false;
}

bool izvrsi(sqlite3* h, const char* sql, const QList<qint64>& vrednosti = {}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    for (int i = 0; i < vrednosti.size(); ++i) sqlite3_bind_int64(st, i + 1, vrednosti[i]);
    int rc = sqlite3_step(st);
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Removes the log's rows od..doo (each article's last row that is not a price alone among them
// kept as its version first), each row found by its number alone: SQLite takes a row id's
// equality as it stands, whatever its statistics say of the log, while a range of numbers it
// plans by them: the statistics a file's first start leaves count the log as one row, and
// under them it reads the whole log for each write. False when a statement fails or the write
// has held the lock past its time (r.rokUpisa); obrisano: the rows removed.
bool skiniRedove(sqlite3* h, qint64 od, qint64 doo, const Runda& r, qint64& obrisano) {
    sqlite3_stmt* verzija = nullptr;
    sqlite3_stmt* brisanje = nullptr;
    const char* const kVerzija = "INSERT INTO main.izmene_artikala (ia_art, ia_id) SELECT il_art, il_id "
                                 "FROM main.izmene_linija WHERE il_id = ?1 AND il_cena = 0 AND il_art IS NOT NULL "
                                 "ON CONFLICT (ia_art) DO UPDATE SET ia_id = max(ia_id, excluded.ia_id)";
    bool uspeh = sqlite3_prepare_v2(h, kVerzija, -1, &verzija, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v2(h, "DELETE FROM main.izmene_linija WHERE il_id = ?1", -1, &brisanje, nullptr) == SQLITE_OK;
    for (qint64 id = od; uspeh && id <= doo; ++id) {
        for (sqlite3_stmt* st : {verzija, brisanje}) {
            sqlite3_bind_int64(st, 1, id);
            uspeh = uspeh && sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        if (uspeh) obrisano += sqlite3_changes64(h);
        // Short statements may end before the progress handler is ever called.
        uspeh = uspeh && Sat::now() < r.rokUpisa;
    }
    sqlite3_finalize(verzija);
    sqlite3_finalize(brisanje);
    return uspeh;
}

void sledeciKorak(int ms) {
    if (g_skracivanje) g_skracivanje->start(ms);
}

void korakSkracivanja() {
    sqlite3* h = Baza::rucka();
    if (!h) return;
    if (zauzeta(h)) {
        sledeciKorak(kPauzaMs);
        return;
    }
    const auto pocetak = Sat::now();
    const qint64 obrisano = OdrzavanjeBaze::skratiDeo(h, g_poUpisu, !g_skracuje);
    const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(Sat::now() - pocetak).count() / 1000.0;
    if (g_probaSkracivanja) g_probaSkracivanja(obrisano);
    if (obrisano >= 0) g_odustato = 0;
    if (obrisano > 0) {
        g_skracuje = true;
        // The next removal sized by what this one cost, toward kUpisMs.
        g_poUpisu = std::clamp(qint64(double(g_poUpisu) * kUpisMs / std::max(ms, 1.0)), kNajmanjePoUpisu,
                               std::min(kNajvisePoUpisu, 2 * g_poUpisu));
        sledeciKorak(kPauzaMs);
    } else if (obrisano == OdrzavanjeBaze::kPredugo) {
        // Fewer rows next time; and a removal that keeps being given up (a slow or busy disk,
        // a machine under load) is tried again ever later, so that its tries, each holding
        // the lock until it is given up, take it only now and then.
        g_poUpisu = std::max(kNajmanjePoUpisu, g_poUpisu / 4);
        g_odustato = std::min(g_odustato + 1, 16);
        sledeciKorak(int(std::min<qint64>(qint64(kPauzaMs) << g_odustato, kNajduzaPauzaMs)));
    } else if (obrisano == OdrzavanjeBaze::kZauzeto) {
        sledeciKorak(kZauzetoMs);
    } else {
        g_skracuje = false;
        sledeciKorak(kProveraMs);
    }
}
}  // namespace

qint64 OdrzavanjeBaze::skratiDeo(sqlite3* h, qint64 redova, bool samoDug) {
    if (!h || zauzeta(h) ||
        sqlite3_table_column_metadata(h, "main", "izmene_skracene", "is_osnova", nullptr, nullptr, nullptr, nullptr,
                                      nullptr) != SQLITE_OK)
        return 0;
    // The first and the last row: two steps of the row ids' tree, whatever the log holds.
    const QVariant prvi = prvaVrednost(h, "SELECT min(il_id) FROM main.izmene_linija");
    const QVariant poslednji = prvaVrednost(h, "SELECT max(il_id) FROM main.izmene_linija");
    if (!prvi.isValid() || !poslednji.isValid()) return 0;
    const qint64 granica = poslednji.toLongLong() - kZadrzanihIzmena;
    if (granica < prvi.toLongLong() + (samoDug ? kPocetak : 0)) return 0;
    sqlite3_busy_handler(h, nullptr, nullptr);
    const int pocetak = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Baza::postaviCekanje(h);
    if (pocetak != SQLITE_OK) return kZauzeto;
    Runda r;
    r.rokUpisa = Sat::now() + std::chrono::milliseconds(kPrekidMs);
    sqlite3_progress_handler(h, 1000, &predugoDrzi, &r);
    qint64 obrisano = 0;
    // Read again inside the write: another instance may have removed rows meanwhile.
    const QVariant od = prvaVrednost(h, "SELECT min(il_id) FROM main.izmene_linija");
    const QVariant kraj = prvaVrednost(h, "SELECT max(il_id) FROM main.izmene_linija");
    // The floor as the versions read it now (another tool's removal since the last one here
    // moves it on), kept as it is through this removal; each article's last row that is not
    // a price alone among those removed kept as its version.
    const QVariant osnova = prvaVrednost(h, "SELECT CASE WHEN pre > ifnull((SELECT is_do FROM main.izmene_skracene), 0) THEN pre "
                                            "ELSE ifnull((SELECT is_osnova FROM main.izmene_skracene), 0) END FROM "
                                            "(SELECT (SELECT min(il_id) - 1 FROM main.izmene_linija) AS pre)");
    const qint64 doo = std::min(od.toLongLong() + redova - 1, kraj.toLongLong() - kZadrzanihIzmena);
    if (!od.isValid() || !kraj.isValid() || !osnova.isValid() || doo < od.toLongLong()) {
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    bool uspeh = skiniRedove(h, od.toLongLong(), doo, r, obrisano);
    if (uspeh)
        uspeh = izvrsi(h, "DELETE FROM main.izmene_skracene") &&
                izvrsi(h,
                       "INSERT INTO main.izmene_skracene (is_do, is_osnova) "
                       "VALUES (ifnull((SELECT min(il_id) - 1 FROM main.izmene_linija), ?1), ?2)",
                       {doo, osnova.toLongLong()});
    if (uspeh) uspeh = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const bool predugo = Sat::now() >= r.rokUpisa;
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    if (!uspeh) {
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return predugo ? kPredugo : kZauzeto;
    }
    return obrisano;
}

void OdrzavanjeBaze::zakaziSkracivanje() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    if (!g_skracivanje) {
        g_skracivanje = new QTimer(app);
        g_skracivanje->setObjectName(QStringLiteral("ravo-skracivanje-izmena"));
        g_skracivanje->setSingleShot(true);
        QObject::connect(g_skracivanje, &QTimer::timeout, g_skracivanje, &korakSkracivanja);
    }
    g_skracuje = false;
    g_odustato = 0;
    g_skracivanje->start(kPrviMs);
}

void OdrzavanjeBaze::zaustaviSkracivanje() {
    if (g_skracivanje) g_skracivanje->stop();
}

void OdrzavanjeBaze::postaviProbuSkracivanja(std::function<void(qint64)> proba) { g_probaSkracivanja = std::move(proba); }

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
