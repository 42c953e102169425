#include "common/PosleKomande.h"

#include "common/Prozor.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

// The held requests wait in one queue. When the last wait of a command ends, a call of no
// interval is queued: it runs only where an event loop runs next. Inside another wait of the
// same command (its next box) it finds a wait alive and leaves the queue alone, that wait's end
// queuing the call again; back in the event loop outside every wait (the command has returned)
// it runs the queue. A request held by a wait for a dialog window alone stays in the queue while
// that wait lasts; the others run.
namespace PosleKomande {

namespace {

// A command's wait for a dialog window: the dialog and the window it was called from.
struct Dijalog {
    const CekanjeDijaloga* cekanje;
    const QObject* dijalog;
    const QObject* pozivalac;
};

// A held request: for the whole program (no object), or for the object's window.
struct Zahtev {
    bool zaObjekat = false;
    QPointer<QObject> objekat;
    std::function<void()> f;
};

int g_cekanja = 0;                  // the commands' waits in their own loops alive
QList<Dijalog> g_dijalozi;          // the commands' waits for dialog windows alive
QList<Zahtev> g_posle;              // what waits for them, in the order it came
bool g_zakazano = false;            // the call that runs the queue is queued

bool drzi(const Zahtev& z) { return z.zaObjekat ? zadrzava(z.objekat.data()) : zadrzava(); }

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
    // Taken whole and looked at one by one, each when its turn comes: what one of them asks
    // inside its question (a box, a wait) is held again and waits for that question's command;
    // one still held by a dialog window's wait stays, in its place before what came after it.
    QList<Zahtev> ostaju;
    for (Zahtev& z : std::exchange(g_posle, {})) {
        if (z.zaObjekat && !z.objekat) continue;  // its window is gone
        if (drzi(z)) {
            ostaju.append(std::move(z));
            continue;
        }
        z.f();
    }
    g_posle = ostaju + g_posle;
}

// The end of a wait: what it held is looked at once the command has returned to the event loop.
void krajCekanja() {
    if (g_cekanja == 0) zakazi();
}

}  // namespace

Cekanje::Cekanje() { ++g_cekanja; }

Cekanje::~Cekanje() {
    --g_cekanja;
    krajCekanja();
}

CekanjeDijaloga::CekanjeDijaloga(const QObject* dijalog, const QObject* pozivalac) {
    g_dijalozi.append({this, dijalog, pozivalac});
}

CekanjeDijaloga::~CekanjeDijaloga() {
    g_dijalozi.removeIf([this](const Dijalog& d) { return d.cekanje == this; });
    krajCekanja();
}

bool zadrzava() { return g_cekanja > 0 || !g_dijalozi.isEmpty(); }

bool zadrzava(const QObject* o) {
    // The main window's close is the whole program's.
    if (o && o == RegistarProzora::glavni()) return zadrzava();
    if (g_cekanja > 0) return true;
    return std::any_of(g_dijalozi.cbegin(), g_dijalozi.cend(),
                       [o](const Dijalog& d) { return o && o != d.dijalog && o == d.pozivalac; });
}

void posle(std::function<void()> f) {
    g_posle.append({false, nullptr, std::move(f)});
    // Outside every wait it runs now, after what was held before it and has not run yet.
    if (!zadrzava()) pusti();
}

void posle(QObject* o, bool& cekano, std::function<void()> f) {
    if (cekano) return;
    cekano = true;
    g_posle.append({true, o, [&cekano, f = std::move(f)] {
                        cekano = false;
                        f();
                    }});
    if (!zadrzava(o)) pusti();
}

}  // namespace PosleKomande
