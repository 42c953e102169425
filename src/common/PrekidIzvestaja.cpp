#include "common/PrekidIzvestaja.h"

#include "data/Baza.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QWindow>
#include <sqlite3.h>
#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#define RAVO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAVO_ASAN 1
#endif
#endif
#ifdef RAVO_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

// While a statement of the report runs, the window's events are handled on a stack of their
// own (a second execution context of the same thread), so that whatever else is pending when
// they are handled can wait there, untouched, until the report has ended: a queued call (a
// download's answer, a deferred box) is held inside its delivery on that stack while the
// statement goes on, and is let through when the report is done. Timers are not handled at
// all meanwhile; a timer stays due and fires afterwards. So nothing of the program but the
// window runs inside the report's statement and write: no write that would fail there, no box
// holding the report's write lock.

namespace {

int g_pragMs = 1000;

// SQLite's virtual machine instructions between two looks at the clock: a few tens of
// microseconds of work.
constexpr int kKoraka = 10000;
// How often the window's events are handled while a statement runs.
constexpr qint64 kOsvezavanjeMs = 50;
// The events' own stack: as deep as a thread's, since what waits there runs on it at the end.
constexpr size_t kStek = 8u << 20;

struct Stanje;

// Holds back, while the window's events are handled, every event that would run the program's
// code elsewhere: timers are dropped (a dropped timer stays due), queued calls and the
// program's own events wait on the events' stack.
class Zadrzavanje : public QObject {
public:
    explicit Zadrzavanje(Stanje& s) : s_(s) {}
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Stanje& s_;
};

struct Stanje {
    QElapsedTimer sat, osvezen;
    QPointer<QProgressDialog> prozor;
    bool prekinut = false;

    // The events' stack and the two contexts.
    ucontext_t glavni{}, pumpa{};
    void* stek = nullptr;
    bool naPumpi = false;    // the events' stack is running
    bool zadrzano = false;   // an event waits there for the report's end
    bool pusti = false;      // the report has ended: what waits goes through
    bool gotovo = false;     // the events' stack has finished
    Zadrzavanje* filter = nullptr;
#ifdef RAVO_ASAN
    void* laznoGlavnog = nullptr;
    void* laznoPumpe = nullptr;
    const void* dnoGlavnog = nullptr;
    size_t velicinaGlavnog = 0;
#endif
};
Stanje* g_stanje = nullptr;
Stanje* g_pumpa = nullptr;  // whose events' stack is being entered

void prikazi(Stanje& s) {
    auto* d = new QProgressDialog(QStringLiteral("Izveštaj se priprema...\nEsc prekida izveštaj."), QStringLiteral("Prekini"), 0,
                                  0, QApplication::activeWindow());
    d->setObjectName(QStringLiteral("PrekidIzvestaja"));
    d->setWindowTitle(QStringLiteral("RAVO"));
    d->setWindowModality(Qt::ApplicationModal);
    d->setAutoClose(false);
    d->setAutoReset(false);
    d->setMinimumDuration(0);
    // Esc rejects the window, its button cancels it: either stops the report.
    QObject::connect(d, &QDialog::rejected, d, [&s] { s.prekinut = true; });
    QObject::connect(d, &QProgressDialog::canceled, d, [&s] { s.prekinut = true; });
    d->show();
    s.prozor = d;
}

// From the report's stack onto the events' stack, until they hand back.
void naPumpu(Stanje& s) {
    s.naPumpi = true;
#ifdef RAVO_ASAN
    __sanitizer_start_switch_fiber(&s.laznoGlavnog, s.stek, kStek);
#endif
    swapcontext(&s.glavni, &s.pumpa);
#ifdef RAVO_ASAN
    __sanitizer_finish_switch_fiber(s.laznoGlavnog, nullptr, nullptr);
#endif
    s.naPumpi = false;
}

// From the events' stack back to the report's; returns when the report's side comes again.
void nazad(Stanje& s, [[maybe_unused]] bool zaUvek = false) {
#ifdef RAVO_ASAN
    __sanitizer_start_switch_fiber(zaUvek ? nullptr : &s.laznoPumpe, s.dnoGlavnog, s.velicinaGlavnog);
#endif
    swapcontext(&s.pumpa, &s.glavni);
#ifdef RAVO_ASAN
    __sanitizer_finish_switch_fiber(s.laznoPumpe, &s.dnoGlavnog, &s.velicinaGlavnog);
#endif
}

// The events' stack: one round of the window's events each time it is entered, until the
// report has ended and what waited has gone through.
void pumpa() {
    Stanje& s = *g_pumpa;
#ifdef RAVO_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &s.dnoGlavnog, &s.velicinaGlavnog);
#endif
    while (!s.pusti) {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        if (s.pusti) break;
        nazad(s);
    }
    s.gotovo = true;
    nazad(s, true);
}

bool pripadaProzoru(const Stanje& s, QObject* o) {
    if (!s.prozor) return false;
    if (o == s.prozor->windowHandle()) return true;
    for (QObject* x = o; x; x = x->parent())
        if (x == s.prozor) return true;
    return false;
}

bool Zadrzavanje::eventFilter(QObject* o, QEvent* e) {
    if (!s_.naPumpi || s_.pusti || pripadaProzoru(s_, o)) return false;
    const QEvent::Type t = e->type();
    if (t == QEvent::Timer || t == QEvent::ZeroTimerEvent) return true;
    if (t == QEvent::MetaCall || t == QEvent::Quit || t >= QEvent::User) {
        // Waits here, alive, until the report has ended; then it is delivered as posted.
        s_.zadrzano = true;
        nazad(s_);
        return false;
    }
    return false;  // painting, layout and window housekeeping of the other windows
}

// Called by SQLite while a statement runs. Only the report's write is watched and stopped (its
// failure rolls it back whole); the viewer that reads its rows afterwards is left alone, and the
// window goes away then.
int naKorak(void* p) {
    Stanje& s = *static_cast<Stanje*>(p);
    if (s.naPumpi) return 0;  // a statement run while the window's events are handled
    if (Transakcija::dubina() == 0) {
        if (s.prozor && s.prozor->isVisible()) s.prozor->hide();
        return 0;
    }
    if (s.prekinut) return 1;
    if (s.sat.elapsed() < g_pragMs) return 0;
    if (s.osvezen.isValid() && s.osvezen.elapsed() < kOsvezavanjeMs) return 0;
    if (!s.prozor) prikazi(s);
    if (!s.stek) {
        void* m = mmap(nullptr, kStek, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (m == MAP_FAILED) return 0;
        s.stek = m;
        getcontext(&s.pumpa);
        s.pumpa.uc_stack.ss_sp = s.stek;
        s.pumpa.uc_stack.ss_size = kStek;
        s.pumpa.uc_link = nullptr;
        g_pumpa = &s;
        makecontext(&s.pumpa, pumpa, 0);
        s.filter = new Zadrzavanje(s);
        QCoreApplication::instance()->installEventFilter(s.filter);
    }
    // Once something waits on the events' stack, the window's events wait too, until the end.
    if (!s.zadrzano) naPumpu(s);
    s.osvezen.start();
    return s.prekinut ? 1 : 0;
}

}  // namespace

PrekidIzvestaja::PrekidIzvestaja() {
    if (g_stanje) return;
    h_ = Baza::rucka();
    if (!h_) return;
    // Calls queued before the report begins run before it, outside its write: held during it,
    // one would keep the window from taking Esc until the end.
    if (Transakcija::dubina() == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    g_stanje = new Stanje;
    g_stanje->sat.start();
    sqlite3_progress_handler(h_, kKoraka, naKorak, g_stanje);
}

PrekidIzvestaja::~PrekidIzvestaja() {
    if (!h_) return;
    sqlite3_progress_handler(h_, 0, nullptr, nullptr);
    Stanje* s = g_stanje;
    g_stanje = nullptr;  // a report run by what waited has its own window
    delete s->prozor.data();
    if (s->stek) {
        // The report has ended: what waited is delivered now, in the order it came.
        s->pusti = true;
        while (!s->gotovo) naPumpu(*s);
        QCoreApplication::instance()->removeEventFilter(s->filter);
        delete s->filter;
        munmap(s->stek, kStek);
    }
    delete s;
}

void PrekidIzvestaja::postaviPrag(int ms) { g_pragMs = ms; }
int PrekidIzvestaja::prag() { return g_pragMs; }
