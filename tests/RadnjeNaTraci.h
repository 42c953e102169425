#pragma once

// What the user does with a list grid's scroll bar (TrakaListe), each action run under the
// program's running event loop as the window receives it, the events it leaves handled after.
#include "common/ProzorListe.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <functional>

namespace RadnjeNaTraci {

// An action under the running event loop, then the events it left.
inline void uPetlji(const std::function<void()>& radnja) {
    QEventLoop petlja;
    QTimer::singleShot(0, &petlja, [&] {
        radnja();
        petlja.quit();
    });
    petlja.exec();
    QApplication::processEvents();
}

inline void mis(TrakaListe* traka, QEvent::Type tip, QPoint p, Qt::MouseButtons dugmad) {
    QMouseEvent e(tip, p, traka->mapToGlobal(p), Qt::LeftButton, dugmad, Qt::NoModifier);
    QApplication::sendEvent(traka, &e);
}

// The groove and the thumb as the bar draws them.
inline void delovi(const TrakaListe* traka, QRect& zleb, QRect& klizac) {
    const QStyleOptionSlider o = traka->opcije();
    zleb = traka->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, traka);
    klizac = traka->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, traka);
}

// The thumb taken by its middle and let go at that share of the groove.
inline void prevuci(TrakaListe* traka, double deo) {
    uPetlji([&] {
        QRect zleb, klizac;
        delovi(traka, zleb, klizac);
        const QPoint od = klizac.center();
        const QPoint na(od.x(), zleb.top() + klizac.height() / 2 + int(deo * (zleb.height() - klizac.height())));
        mis(traka, QEvent::MouseButtonPress, od, Qt::LeftButton);
        mis(traka, QEvent::MouseMove, na, Qt::LeftButton);
        mis(traka, QEvent::MouseButtonRelease, na, Qt::NoButton);
    });
}

// A click on the groove between the thumb and the bar's lower end.
inline void klikIspod(TrakaListe* traka) {
    uPetlji([&] {
        QRect zleb, klizac;
        delovi(traka, zleb, klizac);
        const QPoint p(klizac.center().x(), (klizac.bottom() + zleb.bottom()) / 2);
        mis(traka, QEvent::MouseButtonPress, p, Qt::LeftButton);
        mis(traka, QEvent::MouseButtonRelease, p, Qt::NoButton);
    });
}

}  // namespace RadnjeNaTraci
