#include "common/PrekidIzvestaja.h"

#include "common/Dijalozi.h"
#include "common/PosleKomande.h"

#include "common/RoditeljDijaloga.h"
#include "data/Baza.h"
#include "data/SopstveneVeze.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// The report runner. A short report's fill runs in place within a bounded time (izvrsiUMestu);
// any other's runs in the worker (Radnik: a thread kept with its connection on the program's
// file, VezaRadnika, whose temporary schema is brought to the program's before each fill,
// uskladiSemu), while the windows open before it wait behind the input blocker (BlokadaUnosa)
// and, past the threshold, the waiting window (ProzorCekanja) says the report is being made.
// The tables the fill wrote come over into the program's connection through a database in
// memory both attach (prenesiTabele). The report's wait and the work in steps are waits of
// their command (PosleKomande): a close or the shut-down asked meanwhile is made once the
// command has returned to the event loop.
namespace PrekidIzvestaja {

namespace {

int g_pragMs = 1000;
// SQLite's virtual machine instructions between two looks at the stop: a few microseconds.
constexpr int kKoraka = 1000;
// How often work in steps lets the windows go on: often enough that Esc is seen at once.
constexpr qint64 kPogledMs = 25;

// One definition of the program's temporary schema (a table or an index), as SQLite keeps it.
struct Definicija {
    bool tabela = true;
    QString ime, tabelaIndeksa, sql;
};

enum class Faza { Radi, Napunjeno, Zatvori, Gotovo };

// One report's run, shared by the GUI thread and the worker.
struct Posao {
    const std::function<void()>* f = nullptr;
    QString putanja;  // the program's file
    QList<Definicija> sema;
    std::atomic<bool> prekinut{false};

    std::mutex m;
    std::condition_variable cv;
    Faza faza = Faza::Radi;  // under m
    sqlite3* h = nullptr;    // the worker's connection while it may be stopped, under m

    // Written by the worker before Napunjeno, read by the GUI thread after it.
    bool uspeh = false;
    bool neuspeh = false;
    qint64 punjenjeMs = 0;  // how long the fill itself took
    Greska greska;
    QStringList upisane;  // the temporary tables the fill wrote, made or dropped, in that order

    void prekini() {
        prekinut = true;
        std::lock_guard<std::mutex> l(m);
        if (h) sqlite3_interrupt(h);
    }
    void postavi(Faza f) {
        std::lock_guard<std::mutex> l(m);
        faza = f;
        cv.notify_all();
    }
    void cekaj(Faza f) {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return faza >= f; });
    }
};

QList<Posao*> g_poslovi;  // the reports being made, the innermost last

// A definition of the temporary schema as a statement that makes it there again: SQLite keeps
// "CREATE TABLE name ..." and "CREATE [UNIQUE] INDEX name ON ...", without the schema.
// In another schema (semaBaze, an attached database's name), the same definition made there.
QString uTemp(const QString& sql, const QString& semaBaze = {}) {
    for (const char* pocetak : {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
        const QLatin1String p(pocetak);
        if (!sql.startsWith(p, Qt::CaseInsensitive)) continue;
        const QString ostatak = sql.mid(p.size());
        if (p == QLatin1String("CREATE TABLE ") && semaBaze.isEmpty()) return QStringLiteral("CREATE TEMP TABLE ") + ostatak;
        return sql.left(p.size()) + (semaBaze.isEmpty() ? QStringLiteral("temp") : semaBaze) + QLatin1Char('.') + ostatak;
    }
    return {};
}

// The temporary schema of a connection, tables first.
QList<Definicija> sema(sqlite3* h) {
    const QString sql = QStringLiteral(
        "SELECT type = 'table', name, tbl_name, sql FROM temp.sqlite_master WHERE sql IS NOT NULL AND "
        "type IN ('table', 'index') ORDER BY type = 'index', rowid");
    QList<Definicija> d;
    Sql::Naredba q(h, sql);
    while (q.red())
        d.append({q.broj(0) != 0, QString::fromUtf8(q.tekst(1)), QString::fromUtf8(q.tekst(2)), QString::fromUtf8(q.tekst(3))});
    return d;
}

// Remembers each temporary table a statement of the fill is about to write, make or drop.
int ovlasti(void* p, int akcija, const char* a1, const char* a2, const char* baza, const char*) {
    const char* tabela = nullptr;
    // "CREATE TABLE temp.x" comes as a table made in the schema temp, "CREATE TEMP TABLE x" as
    // a temporary table.
    const bool uTemp = baza && std::strcmp(baza, "temp") == 0;
    switch (akcija) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
        if (uTemp) tabela = a1;
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
        if (uTemp) tabela = a2;
        break;
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TABLE: tabela = a1; break;
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_TEMP_INDEX: tabela = a2; break;
    case SQLITE_ALTER_TABLE:
        if (a1 && std::strcmp(a1, "temp") == 0) tabela = a2;
        break;
    default: break;
    }
    if (tabela && std::strncmp(tabela, "sqlite_", 7) != 0) {
        auto& s = *static_cast<Posao*>(p);
        const QString ime = QString::fromUtf8(tabela);
        if (!s.upisane.contains(ime)) s.upisane << ime;
    }
    return SQLITE_OK;
}

int stani(void* p) { return static_cast<Posao*>(p)->prekinut.load() ? 1 : 0; }

// The worker's connection on the program's file, as a report left it: kept from one report
// to the next, so its page cache stays warm and its working tables are made only once.
struct VezaRadnika {
    std::optional<Baza::VezaNiti> veza;
    QString putanja;
    QStringList upisane;  // the tables the last report wrote: rows to be dropped
};

// Brings the worker's temporary schema to the program's definitions, without rows: what the
// last report wrote, what the program has defined otherwise since and what it no longer has
// are dropped, what is missing is made; the rest is already as defined and empty.
void uskladiSemu(VezaRadnika& v, const QList<Definicija>& program) {
    sqlite3* h = v.veza->rucka();
    QHash<QString, QString> trazene;
    for (const Definicija& d : program) trazene.insert(d.ime, d.sql);
    const QStringList& upisane = v.upisane;
    // Tables come before indexes: an index of a dropped table is gone with it.
    for (const Definicija& d : sema(h)) {
        const auto t = trazene.constFind(d.ime);
        if (t != trazene.cend() && *t == d.sql && !(d.tabela && upisane.contains(d.ime))) continue;
        Sql::izvrsi((d.tabela ? QStringLiteral("DROP TABLE IF EXISTS temp.") : QStringLiteral("DROP INDEX IF EXISTS temp.")) +
                    Sql::ime(d.ime));
    }
    QSet<QString> postoje;
    for (const Definicija& d : sema(h)) postoje.insert(d.ime);
    for (const Definicija& d : program)
        if (!postoje.contains(d.ime))
            if (const QString sql = uTemp(d.sql); !sql.isEmpty()) Sql::izvrsi(sql);
    v.upisane.clear();
}

// The worker's part of a report: its connection (opened again when the program's file is
// another), its working tables as the program's are defined, the fill in one transaction;
// then it waits, the connection open, until the GUI thread has taken the rows over.
void napuni(Posao& s, VezaRadnika& v, QObject* javi, const std::function<void()>& probudi) {
    try {
        if (!v.veza || v.putanja != s.putanja) {
            v.veza.reset();
            v.upisane.clear();
            v.veza.emplace();
            v.putanja = s.putanja;
        }
        sqlite3* h = v.veza->rucka();
        SopstveneVeze::postaviPrekid(&s.prekinut);
        {
            std::lock_guard<std::mutex> l(s.m);
            s.h = h;
        }
        sqlite3_progress_handler(h, kKoraka, &stani, &s);
        if (s.prekinut) throw GreskaIzuzetak(BrojGreske::Prekid, QStringLiteral("Izveštaj je prekinut."));
        uskladiSemu(v, s.sema);
        sqlite3_set_authorizer(h, &ovlasti, &s);
        Transakcija t(Transakcija::Pocetak::RadneTabele);
        QElapsedTimer sat;
        sat.start();
        (*s.f)();
        s.punjenjeMs = sat.elapsed();
        t.potvrdi();
        s.uspeh = true;
    } catch (const GreskaIzuzetak& e) {
        s.greska = e.greska();
        s.neuspeh = true;
    } catch (const std::exception& e) {
        s.greska = Greska{BrojGreske::NevazeciArgument, QString::fromUtf8(e.what())};
        s.neuspeh = true;
    }
    if (v.veza) {
        sqlite3_set_authorizer(v.veza->rucka(), nullptr, nullptr);
        // What the fill may have written, whether it ended or not, is made anew next time.
        for (const QString& t : s.upisane)
            if (!v.upisane.contains(t)) v.upisane << t;
    }
    s.postavi(Faza::Napunjeno);
    QMetaObject::invokeMethod(javi, probudi, Qt::QueuedConnection);
    s.cekaj(Faza::Zatvori);
    if (v.veza) {
        sqlite3_progress_handler(v.veza->rucka(), 0, nullptr, nullptr);
        SopstveneVeze::postaviPrekid(nullptr);
    }
    std::lock_guard<std::mutex> l(s.m);
    s.h = nullptr;
    s.faza = Faza::Gotovo;
    s.cv.notify_all();
}

// The thread that makes the reports' rows, kept while the program runs with its connection
// on the program's file. A report begun while it is busy (one begun beside another) runs in a
// thread and on a connection of its own, for that report only.
class Radnik {
public:
    using Zadatak = std::function<void(VezaRadnika&)>;

    static Radnik& jedini() {
        // Never destroyed: its thread ends with the application (qAddPostRoutine).
        static Radnik* r = new Radnik;
        return *r;
    }

    // Hands the task to the kept thread; false when it is busy with another.
    bool pokreni(Zadatak z) {
        std::lock_guard<std::mutex> l(m_);
        if (zauzet_ || kraj_) return false;
        if (!nit_) {
            nit_.reset(QThread::create([this] { petlja(); }));
            nit_->setObjectName(QStringLiteral("ravo-izvestaj"));
            nit_->start();
            SopstveneVeze::priZatvaranju([] { jedini().pustiVezu(); });
            qAddPostRoutine([] { jedini().zaustavi(); });
        }
        zadatak_ = std::move(z);
        zauzet_ = true;
        cv_.notify_all();
        return true;
    }

    // Waits until the task handed over has ended.
    void cekajKraj() {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return !zauzet_; });
    }

private:
    // Lets the connection go when the program's connection closes: at once when idle (waited
    // for), else once the task at hand has ended.
    void pustiVezu() {
        std::unique_lock<std::mutex> l(m_);
        if (!nit_) return;
        pusti_ = true;
        cv_.notify_all();
        if (!zauzet_) cv_.wait(l, [&] { return !pusti_; });
    }

    void zaustavi() {
        {
            std::lock_guard<std::mutex> l(m_);
            if (!nit_) return;
            kraj_ = true;
            cv_.notify_all();
        }
        nit_->wait();
        nit_.reset();
    }

    void petlja() {
        VezaRadnika v;
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            cv_.wait(l, [&] { return pusti_ || kraj_ || (zauzet_ && zadatak_); });
            if (pusti_ || kraj_) {
                l.unlock();
                v.veza.reset();
                v.upisane.clear();
                v.putanja.clear();
                l.lock();
                pusti_ = false;
                cv_.notify_all();
                if (kraj_) return;
                continue;
            }
            const Zadatak z = std::exchange(zadatak_, nullptr);
            l.unlock();
            z(v);
            l.lock();
            zauzet_ = false;
            cv_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    Zadatak zadatak_;
    bool zauzet_ = false, pusti_ = false, kraj_ = false;
    std::unique_ptr<QThread> nit_;
};

// The tables the fill wrote, as the worker left them, into the program's temporary schema in
// one transaction over its own tables: a table made anew where its definition differs, one the
// fill dropped dropped here too; rows with their row ids, in order. The rows go over inside
// SQLite, a statement per table on each side, through a database in memory that both
// connections attach (memdb, shared by its name within the process): the worker writes each
// table there, the program's connection reads it into its own; a table made there as it is
// defined here is copied whole on both sides (SQLite's copy of a table into one of the same
// definition), unless that would number its rows anew.
void prenesiTabele(sqlite3* iz, const QStringList& tabele) {
    auto definicije = [](sqlite3* h, const QString& tabela, bool indeksi) {
        Sql::Naredba q(h, indeksi ? QStringLiteral("SELECT sql FROM temp.sqlite_master WHERE type = 'index' AND "
                                                   "tbl_name = ? AND sql IS NOT NULL ORDER BY rowid")
                                  : QStringLiteral("SELECT sql FROM temp.sqlite_master WHERE type = 'table' AND name = ?"));
        q.vezi(1, tabela.toUtf8());
        QStringList d;
        while (q.red()) d << QString::fromUtf8(q.tekst(0));
        return d;
    };
    auto izvrsiNa = [](sqlite3* h, const QString& sql) { Sql::Naredba(h, sql).izvrsi(); };
    static std::atomic<int> prenosa{0};
    const QString prenos = QStringLiteral("ravo_prenos");
    const QString uri = QStringLiteral("file:/ravo-prenos-%1?vfs=memdb").arg(++prenosa);
    sqlite3* ovde = Baza::rucka();
    // Each connection lets the database in memory go, whatever happened; the last one frees it.
    struct Odvezi {
        QList<sqlite3*> veze;
        ~Odvezi() {
            for (sqlite3* h : veze) sqlite3_exec(h, "DETACH DATABASE ravo_prenos", nullptr, nullptr, nullptr);
        }
    } odvezi;
    auto prikaci = [&](sqlite3* h) {
        Sql::Naredba q(h, QStringLiteral("ATTACH DATABASE ? AS ") + prenos);
        q.vezi(1, uri.toUtf8());
        q.izvrsi();
        odvezi.veze << h;
    };
    struct Tabela {
        QString naziv, ime;  // as named, and quoted
        QStringList tamo;    // its definition on the worker's side; empty when the fill dropped it
        QStringList kolone;
        bool cela = false;   // copied whole, as SQLite copies a table into one of its own definition
    };
    // The row ids a copy gave the rows are those of its source: the same first and last (a
    // table with neither its own key nor an index has its rows numbered anew from one).
    auto istiRedovi = [](sqlite3* h, const QString& iz, const QString& u) {
        Sql::Naredba q(h, QStringLiteral("SELECT (SELECT min(rowid) FROM %1) IS (SELECT min(rowid) FROM %2) AND "
                                         "(SELECT max(rowid) FROM %1) IS (SELECT max(rowid) FROM %2)")
                              .arg(iz, u));
        return q.red() && q.broj(0) != 0;
    };
    QList<Tabela> spisak;
    prikaci(iz);
    for (const QString& tabela : tabele) {
        Tabela t{tabela, Sql::ime(tabela), definicije(iz, tabela, false), {}, false};
        if (!t.tamo.isEmpty()) {
            Sql::Naredba kolone(iz, QStringLiteral("SELECT * FROM temp.") + t.ime + QStringLiteral(" LIMIT 0"));
            for (int i = 0; i < kolone.brojKolona(); ++i) t.kolone << Sql::ime(kolone.imeKolone(i));
            // Made there as it is defined here, with its indexes, the table is copied whole,
            // its pages' rows as they are, when that keeps the rows' ids.
            const QString tamo = prenos + QLatin1Char('.') + t.ime;
            izvrsiNa(iz, uTemp(t.tamo.first(), prenos));
            for (const QString& indeks : definicije(iz, tabela, true)) izvrsiNa(iz, uTemp(indeks, prenos));
            izvrsiNa(iz, QStringLiteral("INSERT INTO ") + tamo + QStringLiteral(" SELECT * FROM temp.") + t.ime);
            t.cela = istiRedovi(iz, QStringLiteral("temp.") + t.ime, tamo);
            if (!t.cela) {
                // Else each row with its id named.
                const QString kolone = QStringLiteral("rowid, ") + t.kolone.join(QStringLiteral(", "));
                izvrsiNa(iz, QStringLiteral("DELETE FROM ") + tamo);
                izvrsiNa(iz, QStringLiteral("INSERT INTO ") + tamo + QStringLiteral(" (") + kolone + QStringLiteral(") SELECT ") +
                                 kolone + QStringLiteral(" FROM temp.") + t.ime + QStringLiteral(" ORDER BY rowid"));
            }
        }
        spisak << t;
    }
    prikaci(ovde);
    Transakcija t(Transakcija::Pocetak::RadneTabele);
    for (const Tabela& tabela : spisak) {
        const QString& ime = tabela.ime;
        const QStringList sada = definicije(ovde, tabela.naziv, false);
        if (tabela.tamo.isEmpty()) {
            if (!sada.isEmpty()) Sql::izvrsi(QStringLiteral("DROP TABLE temp.") + ime);
            continue;
        }
        if (tabela.tamo != sada) {
            if (!sada.isEmpty()) Sql::izvrsi(QStringLiteral("DROP TABLE temp.") + ime);
            Sql::izvrsi(uTemp(tabela.tamo.first()));
            for (const QString& indeks : definicije(iz, tabela.naziv, true)) Sql::izvrsi(uTemp(indeks));
        } else {
            Sql::izvrsi(QStringLiteral("DELETE FROM temp.") + ime);
        }
        const QString tamo = prenos + QLatin1Char('.') + ime;
        if (tabela.cela) {
            Sql::izvrsi(QStringLiteral("INSERT INTO temp.") + ime + QStringLiteral(" SELECT * FROM ") + tamo);
        } else {
            const QString kolone = QStringLiteral("rowid, ") + tabela.kolone.join(QStringLiteral(", "));
            Sql::izvrsi(QStringLiteral("INSERT INTO temp.") + ime + QStringLiteral(" (") + kolone + QStringLiteral(") SELECT ") +
                        kolone + QStringLiteral(" FROM ") + tamo + QStringLiteral(" ORDER BY rowid"));
        }
    }
    t.potvrdi();
}

}  // namespace

// The keys kept while work in steps runs, for the outermost ZadrzaniTasteri alive.
struct Zadrzano {
    QPointer<QWidget> cilj;  // where a key typed into the waiting window goes
    struct Taster {
        QPointer<QObject> kome;
        std::unique_ptr<QKeyEvent> dogadjaj;
    };
    std::deque<Taster> tasteri;

    void zadrzi(QObject* kome, const QKeyEvent& e) {
        tasteri.push_back({kome, std::unique_ptr<QKeyEvent>(e.clone())});
    }
};

namespace {

Zadrzano* g_zadrzano = nullptr;

// While a report is made (or a long piece of work in steps): the windows open when it began
// take no keys and clicks; Esc meant for them stops it (prekini), and the window system's close
// of one of them (its close box) stops it and closes that window once the work's command has
// returned to the event loop. Windows opened since (the report's own, a box
// shown beside it) are left alone. Work in steps (zadrzava) keeps the other keys typed into
// those windows and into its waiting window where a ZadrzaniTasteri keeps them.
class BlokadaUnosa : public QObject {
public:
    explicit BlokadaUnosa(std::function<void()> prekini, bool zadrzava = false)
        : prekini_(std::move(prekini)), zadrzava_(zadrzava) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            stari_.insert(w);
            if (w->windowHandle()) stariProzori_.insert(w->windowHandle(), w);
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BlokadaUnosa() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The window was open when the report began.
    bool jeStari(QWidget* w) const { return stari_.contains(w); }

    // The window that says the work is under way, once it shows.
    void postaviCekanje(std::function<QWidget*()> cekanje) { cekanje_ = std::move(cekanje); }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && zadrzava_ && g_zadrzano && jeCekanje(o)) {
            // Typed into the waiting window: Esc is the window's own (it stops the work).
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape || !g_zadrzano->cilj) return false;
            g_zadrzano->zadrzi(g_zadrzano->cilj, *k);
            return true;
        }
        QWidget* stari = stariProzor(o);
        if (!stari) return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) prekini_();
            else if (zadrzava_ && g_zadrzano) g_zadrzano->zadrzi(o, *k);
            return true;
        }
        case QEvent::ShortcutOverride:
            // Taken here, so no shortcut of those windows fires either.
            e->accept();
            return true;
        case QEvent::Close:
            if (!e->spontaneous()) return false;
            e->ignore();
            zatvoriPosle(stari);
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod: return true;
        default: return false;
        }
    }

private:
    bool jeCekanje(QObject* o) const {
        QWidget* w = cekanje_ ? cekanje_() : nullptr;
        if (!w) return false;
        if (o->isWidgetType()) return static_cast<QWidget*>(o)->window() == w;
        return o->isWindowType() && w->windowHandle() == o;
    }

    // The window open before the report that an object is or belongs to; null for others.
    QWidget* stariProzor(QObject* o) const {
        if (o->isWidgetType()) {
            QWidget* w = static_cast<QWidget*>(o)->window();
            return stari_.contains(w) ? w : nullptr;
        }
        if (o->isWindowType()) return stariProzori_.value(static_cast<QWindow*>(o));
        return nullptr;
    }

    // Stops the work; the window closes, through its own close (and its questions), once
    // the work's command has returned to the event loop.
    void zatvoriPosle(QWidget* w) {
        if (zatvoreni_.contains(w)) return;
        zatvoreni_.insert(w);
        prekini_();
        PosleKomande::posle([w = QPointer<QWidget>(w)] {
            if (w) w->close();
        });
    }

    std::function<void()> prekini_;
    bool zadrzava_ = false;
    std::function<QWidget*()> cekanje_;
    QSet<QWidget*> stari_;
    QHash<QWindow*, QWidget*> stariProzori_;
    QSet<QWidget*> zatvoreni_;
};

// The window that says the report is being made (or what poruka says). It blocks no window
// (the windows open before the work take no input anyway) and never covers one opened since:
// while such a window is in front (a box a queued call shows), it waits for it to go. It goes
// as soon as the work is done; Esc in it or its button stops it.
class ProzorCekanja : public QObject {
public:
    ProzorCekanja(std::function<void()> prekini, const BlokadaUnosa& blokada, QString ime, QString poruka)
        : prekini_(std::move(prekini)), blokada_(blokada), ime_(std::move(ime)), poruka_(std::move(poruka)) {
        ponovo_.setSingleShot(true);
        connect(&ponovo_, &QTimer::timeout, this, [this] { prikazi(); });
    }
    ~ProzorCekanja() override { delete prozor_.data(); }

    void prikazi() {
        if (prozor_ || gotovo_) return;
        if (noviUPrvomPlanu()) {
            ponovo_.start(kPonovoMs);
            return;
        }
        // Over a window open before the report, shown and not being unloaded (a dialog just
        // closed, such as the period's, would take the waiting window with it).
        QWidget* roditelj = roditeljDijaloga();
        if (!blokada_.jeStari(roditelj)) roditelj = QApplication::activeModalWidget();
        if (!blokada_.jeStari(roditelj) || !mozeBitiRoditeljDijaloga(roditelj)) roditelj = nullptr;
        auto* d = new QProgressDialog(poruka_, QStringLiteral("Prekini"), 0, 0, roditelj);
        d->setObjectName(ime_);
        d->setWindowTitle(QStringLiteral("RAVO"));
        d->setWindowModality(Qt::NonModal);
        d->setAutoClose(false);
        d->setAutoReset(false);
        d->setMinimumDuration(0);
        // Esc rejects the window, its button cancels it: either stops the report.
        connect(d, &QDialog::rejected, this, [this] { prekini_(); });
        connect(d, &QProgressDialog::canceled, this, [this] { prekini_(); });
        prozor_ = d;
        d->show();
    }

    QWidget* prozor() const { return prozor_.data(); }

    // The rows are made: the window goes at once (under a box's loop too) and shows no more.
    void zavrsi() {
        gotovo_ = true;
        ponovo_.stop();
        delete prozor_.data();
    }

private:
    static constexpr int kPonovoMs = 100;

    // A window opened since the report began is in front (a box beside the report).
    bool noviUPrvomPlanu() const {
        for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
            if (w && w->isVisible() && !blokada_.jeStari(w)) return true;
        return false;
    }

    std::function<void()> prekini_;
    const BlokadaUnosa& blokada_;
    QString ime_, poruka_;
    QPointer<QProgressDialog> prozor_;
    QTimer ponovo_;
    bool gotovo_ = false;
};

void izvrsiOvde(const std::function<void()>& f) {
    Transakcija t(Transakcija::Pocetak::RadneTabele);
    f();
    t.potvrdi();
}

// A short report runs here, on the program's connection, without the worker's hand-off and
// the copy of its tables; the windows wait for it as for any short command. Its time is
// bounded well below the waiting window's threshold and below the half second in which Esc
// stops a report: once it is out, the statement at hand is stopped (and a statement not yet
// begun does not begin), the fill's write is dropped, and the report is made again in the
// worker. What each report's place (its call in the program) took last time decides where
// it begins: a report found long begins in the worker.
int rokUMestuMs() { return std::min(g_pragMs / 4, 250); }

QHash<const void*, bool> g_dugi;  // by the report's place: it took longer than its time here

struct Rok {
    QElapsedTimer sat;
    qint64 ns = 0;
    std::atomic<bool> isteklo{false};
};

int rokIstekao(void* p) {
    auto& r = *static_cast<Rok*>(p);
    if (!r.isteklo.load(std::memory_order_relaxed) && r.sat.nsecsElapsed() <= r.ns) return 0;
    r.isteklo = true;
    return 1;
}

// True when f ran here to its end and its rows were written; false when its time (rokMs) ran
// out while it ran (nothing of it is left then). Its own failure is thrown.
bool izvrsiUMestu(const std::function<void()>& f, int rokMs) {
    Rok r;
    r.ns = qint64(rokMs) * 1000000;
    r.sat.start();
    // The watch marks the time out even while no statement runs (a fill of many short ones,
    // each too short for SQLite to look at the stop): the next one does not begin.
    std::mutex m;
    std::condition_variable cv;
    bool kraj = false;
    std::thread straza([&] {
        std::unique_lock<std::mutex> l(m);
        if (!cv.wait_for(l, std::chrono::milliseconds(rokMs), [&] { return kraj; })) r.isteklo = true;
    });
    sqlite3* h = Baza::rucka();
    struct Pusti {
        std::mutex& m;
        std::condition_variable& cv;
        bool& kraj;
        std::thread& straza;
        sqlite3* h;
        ~Pusti() {
            {
                std::lock_guard<std::mutex> l(m);
                kraj = true;
                cv.notify_all();
            }
            straza.join();
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
            SopstveneVeze::postaviPrekid(nullptr);
        }
    };
    try {
        Transakcija t(Transakcija::Pocetak::RadneTabele);
        {
            // Let go before the transaction ends, so its rollback is never stopped.
            Pusti pusti{m, cv, kraj, straza, h};
            SopstveneVeze::postaviPrekid(&r.isteklo);
            sqlite3_progress_handler(h, kKoraka, &rokIstekao, &r);
            f();
        }
        // A fill that ran to its end keeps what it made, even when the time ran out just
        // after: what it handed back to its caller is already written over what it was given,
        // so making it again in the worker would start from the wrong input.
        t.potvrdi();
        return true;
    } catch (const GreskaIzuzetak&) {
        if (r.isteklo) return false;
        throw;
    }
}

}  // namespace

void izvrsi(const std::function<void()>& f, const void* mesto) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || Transakcija::dubina() > 0 || !Baza::otvorena())
        return izvrsiOvde(f);
    const int rok = rokUMestuMs();
    if (mesto && rok > 0 && !g_dugi.value(mesto)) {
        if (izvrsiUMestu(f, rok)) return;
        g_dugi.insert(mesto, true);
    }

    Posao s;
    s.f = &f;
    s.putanja = Baza::putanja();
    s.sema = sema(Baza::rucka());
    // What the events ask meanwhile (a close, the shut-down) waits for the report's command.
    const PosleKomande::Cekanje cekanjeKomande;
    QEventLoop petlja;
    QObject javi;
    const auto prekini = [&s] { s.prekini(); };
    BlokadaUnosa blokada(prekini);
    ProzorCekanja cekanje(prekini, blokada, QStringLiteral("PrekidIzvestaja"),
                          QStringLiteral("Izveštaj se priprema...\nEsc prekida izveštaj."));
    QTimer prag;
    prag.setSingleShot(true);
    QObject::connect(&prag, &QTimer::timeout, &cekanje, [&] { cekanje.prikazi(); });
    bool napunjeno = false;
    g_poslovi.append(&s);
    // Asked once the program shuts down on a signal (the command going on after its dialog was
    // ended), the report stops at once, as the reports under way stopped.
    if (Dijalozi::prekinuto()) s.prekini();
    struct Skini {
        Posao* s;
        ~Skini() { g_poslovi.removeOne(s); }
    } skini{&s};
    // The rows are made: the waiting window goes at once; the loop ends as soon as it runs
    // again (after the loop of a box shown beside the report, once that box is answered).
    const std::function<void()> probudi = [&] {
        napunjeno = true;
        prag.stop();
        cekanje.zavrsi();
        petlja.quit();
    };
    const Radnik::Zadatak zadatak = [&](VezaRadnika& v) { napuni(s, v, &javi, probudi); };
    std::unique_ptr<QThread> svoja;
    if (!Radnik::jedini().pokreni(zadatak)) {
        svoja.reset(QThread::create([&] {
            VezaRadnika v;
            zadatak(v);
        }));
        svoja->setObjectName(QStringLiteral("ravo-izvestaj"));
        svoja->start();
    }
    if (g_pragMs <= 0) cekanje.prikazi();
    else prag.start(g_pragMs);
    // Ends when the worker has made the rows, or early when every event loop is told to end
    // (the program quits): the report then stops and is waited for below.
    petlja.exec();
    if (!napunjeno) s.prekini();
    prag.stop();
    s.cekaj(Faza::Napunjeno);
    bool neuspeh = s.neuspeh;
    Greska greska = s.greska;
    if (!neuspeh && s.prekinut) {
        greska = Greska{BrojGreske::Prekid, QStringLiteral("Izveštaj je prekinut.")};
        neuspeh = true;
    }
    if (!neuspeh) {
        try {
            prenesiTabele(s.h, s.upisane);
        } catch (const GreskaIzuzetak& e) {
            greska = e.greska();
            neuspeh = true;
        }
    }
    s.postavi(Faza::Zatvori);
    s.cekaj(Faza::Gotovo);
    if (svoja) svoja->wait();
    else Radnik::jedini().cekajKraj();
    g_poslovi.removeOne(&s);
    // Tried in place again only with room to spare: a fill near the time there would be
    // stopped now and then and made twice.
    if (mesto && !neuspeh) g_dugi.insert(mesto, s.punjenjeMs * 2 > rok);
    if (neuspeh) throw GreskaIzuzetak(greska);
}

bool uKoracima(const QString& ime, const QString& poruka, const std::function<bool()>& korak) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        while (korak()) {
        }
        return true;
    }
    bool prekinut = false;
    const auto prekini = [&prekinut] { prekinut = true; };
    bool kraj = false;
    {
        // What the events ask meanwhile (a close, the shut-down) waits for the caller's command.
        const PosleKomande::Cekanje cekanjeKomande;
        BlokadaUnosa blokada(prekini, true);
        ProzorCekanja cekanje(prekini, blokada, ime, poruka);
        blokada.postaviCekanje([&cekanje] { return cekanje.prozor(); });
        QElapsedTimer sat;
        sat.start();
        bool prikazan = false;
        qint64 pogledano = 0;
        while (!prekinut) {
            if (!prikazan && sat.elapsed() >= g_pragMs) {
                cekanje.prikazi();
                prikazan = true;
            }
            // The windows go on between the steps once the work is more than a moment (a short
            // one ends as any key's work does): they repaint, and Esc typed meanwhile is seen.
            if (prikazan || sat.elapsed() - pogledano >= kPogledMs) {
                QCoreApplication::processEvents();
                pogledano = sat.elapsed();
                if (prekinut) break;
            }
            if (!korak()) {
                kraj = true;
                break;
            }
        }
        cekanje.zavrsi();
    }
    // Stopped: what was typed with the Esc goes with the work.
    if (!kraj && g_zadrzano) g_zadrzano->tasteri.clear();
    return kraj;
}

ZadrzaniTasteri::ZadrzaniTasteri(QWidget* cilj) {
    if (g_zadrzano) return;
    z_ = std::make_unique<Zadrzano>();
    z_->cilj = cilj;
    g_zadrzano = z_.get();
}

ZadrzaniTasteri::~ZadrzaniTasteri() {
    if (z_) g_zadrzano = nullptr;
}

void ZadrzaniTasteri::predaj() {
    if (!z_) return;
    // One at a time from the front: a key handed on may start work that keeps more behind them.
    while (!z_->tasteri.empty()) {
        Zadrzano::Taster t = std::move(z_->tasteri.front());
        z_->tasteri.pop_front();
        if (t.kome) QCoreApplication::sendEvent(t.kome, t.dogadjaj.get());
    }
}

void postaviPrag(int ms) { g_pragMs = ms; }
int prag() { return g_pragMs; }

bool uToku() { return !g_poslovi.isEmpty(); }

void prekiniSve() {
    for (Posao* s : g_poslovi) s->prekini();
}

}  // namespace PrekidIzvestaja
