/*
 * Polls a condition while events are handled, and runs a watchdog that looks every 100 ms for a
 * window left open. Two constructors only supply how to find and close that window; the third
 * starts the timer. The ticks need a running event loop, which a modal box's own loop provides.
 */
#include "Cekanje.h"

#include "common/Prozor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

bool cekajDok(const std::function<bool()>& uslov, int ms) {
    QElapsedTimer t;
    t.start();
    while (!uslov() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked again, so a condition met by the last events before the limit still counts.
    return uslov();
}

Cuvar::Cuvar()
    : Cuvar([] { return QApplication::activeModalWidget(); },
            [](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && !box->buttons().isEmpty())
                    box->buttons().first()->click();
                else if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            },
            "the box was still open") {}

Cuvar::Cuvar(const QString& prozor, const char* sta)
    : Cuvar([prozor]() -> QWidget* { return RegistarProzora::nadji(prozor); },
            [prozor](QWidget*) { RegistarProzora::istovari(prozor); }, sta) {}

Cuvar::Cuvar(std::function<QWidget*()> ceka, std::function<void(QWidget*)> zatvori, const char* sta)
    : ceka_(std::move(ceka)), zatvori_(std::move(zatvori)), sta_(sta) {
    QObject::connect(&tajmer_, &QTimer::timeout, [this] { pogledaj(); });
    tajmer_.start(100);
}

void Cuvar::pogledaj() {
    QWidget* w = ceka_();
    if (!w || w != vidjen_) {
        // Another box, or none: its time starts now.
        vidjen_ = w;
        od_.start();
        return;
    }
    if (od_.elapsed() < kRokZastoja) return;
    ADD_FAILURE() << sta_;
    // Forgotten before closing, so a window that stays open gets another full limit before it
    // fails the test again.
    vidjen_ = nullptr;
    zatvori_(w);
}
