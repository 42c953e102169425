#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QWheelEvent;

// Mouse-wheel scrolling of a list grid: the wheel's rotation is turned into whole steps
// of 120 (one notch), the grid scrolls one row per step (away from the user: towards the
// first row), and the part of the rotation that did not make a whole step is kept for the
// next wheel event. Every event is passed on to the grid.
//
//   Module1::instaliraj(DataGrid1);
class Module1 : public QObject {
    Q_OBJECT
public:
    // The rotation of one wheel notch, in eighths of a degree.
    static constexpr qint32 kKorak = 120;

    explicit Module1(QAbstractItemView* grid);

    // Installs wheel scrolling on the grid; the object lives as long as the grid.
    static Module1* instaliraj(QAbstractItemView* grid);

    // The high and the low 16 bits of a 32-bit value, as signed 16-bit numbers.
    static qint16 HiWord(qint32 value);
    static qint16 LoWord(qint32 value);

    // Takes one wheel rotation (signed, 120 per notch away from the user): adds it to
    // WheelRemainder and returns the whole steps it makes (truncated towards zero);
    // WheelRemainder keeps the rest with its sign.
    qint16 Okreni(qint32 delta);

    // Scrolls the grid by -steps rows (x and y, the pointer's screen position, are not used).
    void MouseWheel(qint16 steps, qint32 x, qint32 y);

    // The rotation received but not yet turned into whole steps; strictly between -120 and 120.
    qint32 WheelRemainder = 0;

protected:
    bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

private:
    // One wheel event from the grid; false when the user chose to stop at an error box.
    bool WndProc(QWheelEvent* e);

    QPointer<QAbstractItemView> grid_;
    // The wheel event that the grid has just had: the grid hands it on to its scroll bar,
    // which must not scroll by it a second time.
    const QWheelEvent* prosledjen_ = nullptr;
    quint64 prosledjenVreme_ = 0;
};
