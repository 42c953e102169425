#include "common/PrekidIzvestaja.h"

#include "data/Baza.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <sqlite3.h>

namespace {

int g_pragMs = 1000;

// SQLite's virtual machine instructions between two looks at the clock: a few tens of
// microseconds of work.
constexpr int kKoraka = 10000;
// How often the window's events are handled while a statement runs.
constexpr qint64 kOsvezavanjeMs = 50;

struct Stanje {
    QElapsedTimer sat, osvezen;
    QPointer<QProgressDialog> prozor;
    bool prekinut = false;
    bool uObradi = false;
};
Stanje* g_stanje = nullptr;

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

// Called by SQLite while a statement runs. Nothing here may run a statement of its own: the
// window is modal, so the user reaches only it, and the signals' socket is left for later.
// Only the report's write is watched and stopped (its failure rolls it back whole); the
// viewer that reads its rows afterwards is left alone, and the window goes away then.
int naKorak(void* p) {
    Stanje& s = *static_cast<Stanje*>(p);
    if (Transakcija::dubina() == 0) {
        if (s.prozor && s.prozor->isVisible()) s.prozor->hide();
        return 0;
    }
    if (s.prekinut) return 1;
    if (s.uObradi || s.sat.elapsed() < g_pragMs) return 0;
    if (s.osvezen.isValid() && s.osvezen.elapsed() < kOsvezavanjeMs) return 0;
    s.uObradi = true;
    if (!s.prozor) prikazi(s);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    s.uObradi = false;
    s.osvezen.start();
    return s.prekinut ? 1 : 0;
}

}  // namespace

PrekidIzvestaja::PrekidIzvestaja() {
    if (g_stanje) return;
    h_ = Baza::rucka();
    if (!h_) return;
    g_stanje = new Stanje;
    g_stanje->sat.start();
    sqlite3_progress_handler(h_, kKoraka, naKorak, g_stanje);
}

PrekidIzvestaja::~PrekidIzvestaja() {
    if (!h_) return;
    sqlite3_progress_handler(h_, 0, nullptr, nullptr);
    delete g_stanje->prozor.data();
    delete g_stanje;
    g_stanje = nullptr;
}

void PrekidIzvestaja::postaviPrag(int ms) { g_pragMs = ms; }
int PrekidIzvestaja::prag() { return g_pragMs; }
