#include "common/PosleKomande.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <utility>

// The held requests wait in one queue. When the last wait of a command ends, a call of no
// interval is queued: it runs only where an event loop runs next. Inside another wait of the
// same command (its next box) it finds a wait alive and leaves the queue alone, that wait's end
// queuing the call again; back in the event loop outside every wait (the command has returned)
// it runs the queue.
namespace PosleKomande {

namespace {

int g_cekanja = 0;                       // the commands' waits alive
QList<std::function<void()>> g_posle;    // what waits for them, in the order it came
bool g_zakazano = false;                 // the call that runs the queue is queued

void pusti();

void zakazi() {
    if (g_zakazano || g_posle.isEmpty() || !QCoreApplication::instance()) return;
    g_zakazano = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        g_zakazano = false;
        pusti();
    });
}

void pusti() {
    if (g_cekanja > 0) return;
    // Taken whole: what is held while one of them runs (inside its question) waits for the end
    // of that question's command, queued again by its wait's end.
    for (auto& f : std::exchange(g_posle, {})) f();
}

}  // namespace

Cekanje::Cekanje() { ++g_cekanja; }

Cekanje::~Cekanje() {
    if (--g_cekanja == 0) zakazi();
}

bool zadrzava() { return g_cekanja > 0; }

void posle(std::function<void()> f) {
    g_posle.append(std::move(f));
    // Outside every wait it runs now, after what was held before it and has not run yet.
    if (g_cekanja == 0) pusti();
}

void posle(QObject* o, bool& cekano, std::function<void()> f) {
    if (cekano) return;
    cekano = true;
    posle([p = QPointer<QObject>(o), &cekano, f = std::move(f)] {
        if (!p) return;
        cekano = false;
        f();
    });
}

}  // namespace PosleKomande
