#include "common/Module1.h"

#include "common/Procedura.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {
const QString kModul = QStringLiteral("Module1");

[[noreturn]] void prekoracenje() { throw GreskaIzuzetak(6, QStringLiteral("Prekoračenje")); }

// A 32-bit value from two 16-bit halves, as a message parameter carries them.
qint32 spoji(qint32 visa, qint32 niza) {
    return qint32((quint32(quint16(visa)) << 16) | quint32(quint16(niza)));
}
}  // namespace

Module1::Module1(QAbstractItemView* grid) : QObject(grid), grid_(grid) {}

Module1* Module1::instaliraj(QAbstractItemView* grid) {
    if (!grid) return nullptr;
    auto* m = new Module1(grid);
    // Wheel events reach the grid through its viewport; the grid hands them on to its
    // scroll bar, which is watched too so that it does not scroll by them again.
    grid->viewport()->installEventFilter(m);
    grid->verticalScrollBar()->installEventFilter(m);
    return m;
}

qint16 Module1::HiWord(qint32 value) {
    qint16 r;
    std::memcpy(&r, reinterpret_cast<const char*>(&value) + (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 2 : 0), 2);
    return r;
}

qint16 Module1::LoWord(qint32 value) {
    qint16 r;
    std::memcpy(&r, reinterpret_cast<const char*>(&value) + (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 0 : 2), 2);
    return r;
}

qint16 Module1::Okreni(qint32 delta) {
    const qint64 zbir = qint64(WheelRemainder) + delta;
    if (zbir > std::numeric_limits<qint32>::max() || zbir < std::numeric_limits<qint32>::min()) prekoracenje();
    // Division and remainder truncate towards zero: the remainder keeps the rotation's sign.
    const qint64 koraci = zbir / kKorak;
    if (koraci > std::numeric_limits<qint16>::max() || koraci < std::numeric_limits<qint16>::min()) prekoracenje();
    WheelRemainder = qint32(zbir % kKorak);
    return qint16(koraci);
}

void Module1::MouseWheel(qint16 steps, qint32 x, qint32 y) {
    Q_UNUSED(x);
    Q_UNUSED(y);
    Procedura p(kModul, QStringLiteral("MouseWheel"));
    p.korak([&] {
        if (steps == std::numeric_limits<qint16>::min()) prekoracenje();
        const int redova = -steps;
        if (!grid_ || redova == 0) return;
        QScrollBar* sb = grid_->verticalScrollBar();
        int korak = 1;
        if (grid_->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
            if (auto* tabela = qobject_cast<QTableView*>(grid_.data()))
                korak = tabela->verticalHeader()->defaultSectionSize();
            else
                korak = grid_->sizeHintForRow(0);
            if (korak <= 0) korak = grid_->fontMetrics().height();
        }
        sb->setValue(sb->value() + redova * korak);
    });
}

bool Module1::WndProc(QWheelEvent* e) {
    Procedura p(kModul, QStringLiteral("WndProc"));
    // The rotation in the high half of the first parameter, the pointer's screen position
    // in the second (x low, y high).
    const qint32 wParam = spoji(std::clamp(e->angleDelta().y(), -32768, 32767), 0);
    const QPoint mesto = e->globalPosition().toPoint();
    const qint32 lParam = spoji(mesto.y(), mesto.x());
    qint16 koraci = 0;
    if (!p.korak([&] { koraci = Okreni(HiWord(wParam)); })) return false;
    MouseWheel(koraci, LoWord(lParam), HiWord(lParam));
    return true;
}

bool Module1::eventFilter(QObject* objekat, QEvent* dogadjaj) {
    if (dogadjaj->type() != QEvent::Wheel || !grid_) return false;
    auto* e = static_cast<QWheelEvent*>(dogadjaj);
    const QPoint ugao = e->angleDelta();
    if (qAbs(ugao.x()) > qAbs(ugao.y())) return false;  // a sideways wheel is not ours
    if (objekat == grid_->viewport()) {
        if (!WndProc(e)) return true;  // stopped at the error box: the event goes no further
        prosledjen_ = e;
        prosledjenVreme_ = e->timestamp();
        return false;  // the grid gets the event as it came
    }
    if (objekat == grid_->verticalScrollBar()) {
        if (e == prosledjen_ && e->timestamp() == prosledjenVreme_) {
            // The grid handing on the event it has just had: the rows have already moved.
            prosledjen_ = nullptr;
            return true;
        }
        // The wheel turned over the scroll bar itself: the same steps, and not the
        // scroll bar's own scrolling on top of them.
        WndProc(e);
        return true;
    }
    return false;
}
