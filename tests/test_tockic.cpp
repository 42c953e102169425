// Mouse-wheel scrolling: whole steps of 120, the rest kept for the next turn.
#include "Okruzenje.h"

#include "common/Module1.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>
#include <vector>

namespace {

// Counts the wheel events that reach the object it is installed on. Returning false lets each one
// go on to its normal handling, so counting does not change the scrolling.
struct Brojac : QObject {
    int tockova = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Wheel) ++tockova;
        return false;
    }
};

// Delivers the event before returning, so a test can read the scroll bar right after the call.
// ugao is the angle delta, with y for a vertical turn and x for a sideways one; the pixel delta
// stays empty.
void okreni(QWidget* kome, QPoint ugao) {
    QWheelEvent e(QPointF(10, 10), QPointF(110, 210), QPoint(), ugao, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(kome, &e);
}

class Tockic : public RavoTest {};

}  // namespace

TEST_F(Tockic, StepsAndRemainder) {
    struct Slucaj {
        const char* ime;
        std::vector<qint32> okretaji;
        std::vector<int> koraci;
        std::vector<qint32> ostaci;
    };
    // The remainder is added to the next turn and the sum is cut towards zero: 100 then -150 gives
    // -50, which is no step, while -40 then -100 gives -140, one step of -1 with -20 left.
    const std::vector<Slucaj> slucajevi = {
        {"one notch away", {120}, {1}, {0}},
        {"one notch towards", {-120}, {-1}, {0}},
        {"three fine turns of 40", {40, 40, 40}, {0, 0, 1}, {40, 80, 0}},
        {"two notches at once, towards", {-240}, {-2}, {0}},
        {"the rest keeps its sign", {100, -150}, {0, 0}, {100, -50}},
        {"rest towards, then a notch towards", {-40, -100}, {0, -1}, {-40, -20}},
        {"a notch and a half, then the other half", {180, 60}, {1, 1}, {60, 0}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        QTableView v;
        // A new object for each row, so no remainder carries over from the row before.
        Module1 m(&v);
        for (size_t i = 0; i < s.okretaji.size(); ++i) {
            EXPECT_EQ(m.Okreni(s.okretaji[i]), s.koraci[i]);
            EXPECT_EQ(m.WheelRemainder, s.ostaci[i]);
        }
    }
}

TEST_F(Tockic, HalvesOfAMessageParameter) {
    EXPECT_EQ(Module1::HiWord(0x00780000), 120);
    // The half is read as a signed 16-bit number: 0xFF88 is 65416, and 65416 - 65536 = -120.
    EXPECT_EQ(Module1::HiWord(qint32(0xFF880000u)), -120);
    EXPECT_EQ(Module1::LoWord(qint32(0x1234FFFFu)), -1);
    EXPECT_EQ(Module1::LoWord(0x00780007), 7);
}

TEST_F(Tockic, GridScrollsOneRowPerNotchAndGetsTheEvent) {
    QTableView v;
    auto* model = new QStandardItemModel(100, 3, &v);
    v.setModel(model);
    v.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v.resize(300, 200);
    v.show();
    QApplication::processEvents();
    Brojac brojac;
    v.viewport()->installEventFilter(&brojac);  // installed first: sees what the wheel filter passes on
    // Qt calls the filter installed last first, so this one runs before the counter.
    Module1* m = Module1::instaliraj(&v);
    QScrollBar* sb = v.verticalScrollBar();
    sb->setValue(10);

    okreni(v.viewport(), {0, -120});  // towards the user: towards the last row
    EXPECT_EQ(sb->value(), 11);
    okreni(v.viewport(), {0, 120});
    EXPECT_EQ(sb->value(), 10);
    okreni(v.viewport(), {0, -240});
    EXPECT_EQ(sb->value(), 12);
    // The first two turns only add up to 80; the third reaches 120 and moves the bar once, from 12
    // to 11.
    for (int i = 0; i < 3; ++i) okreni(v.viewport(), {0, 40});
    EXPECT_EQ(sb->value(), 11);
    EXPECT_EQ(m->WheelRemainder, 0);
    // Three whole turns and three fine ones: turns too small to scroll are passed on as well.
    EXPECT_EQ(brojac.tockova, 6);

    // A sideways wheel is left to the grid.
    okreni(v.viewport(), {-120, 0});
    EXPECT_EQ(sb->value(), 11);
    EXPECT_EQ(brojac.tockova, 7);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}
