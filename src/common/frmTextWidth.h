#pragma once

#include "common/Prozor.h"

#include <QFont>

class QLabel;
class QLineEdit;
class QPushButton;

// A small window of its own for trying out text measurement: pick a font for the sample
// text and see how wide the text is in it. vbGetTextWidth can be used on its own.
class frmTextWidth : public Prozor {
    Q_OBJECT
public:
    explicit frmTextWidth(QWidget* roditelj = nullptr);

    // The width of text in pixels when drawn in font: measured at a thousand times the
    // font's size and rounded half to even, so the result is exact to a thousandth of a
    // pixel before rounding. The font is enlarged during the call and set back before it returns.
    int vbGetTextWidth(const QString& text, QFont& font);

    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label1 = nullptr;

public slots:
    // Asks for a font (starting from the sample's), gives it to the sample and the button
    // and shows the sample's width. A cancelled dialog changes nothing.
    void Command1_Click();
};
