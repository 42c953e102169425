/*
 * Measures the width of a text in whole pixels by enlarging the font a thousand times and dividing
 * the measured width back. vbGetTextWidth does this on the caller's own font object and restores
 * it on return. The window is a small front end for it: Command1_Click asks for a font, applies it
 * to the text box and the button, and shows the measured width in Label1.
 */
#include "common/frmTextWidth.h"

#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Procedura.h"
#include "data/JetCompat.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
const QString kModul = QStringLiteral("frmTextWidth");
constexpr double kUvecanje = 1000;
constexpr double kNajviseInt = std::numeric_limits<int>::max();
}  // namespace

frmTextWidth::frmTextWidth(QWidget* roditelj) : Prozor(QStringLiteral("frmTextWidth"), roditelj) {
    setCaption(QStringLiteral("Form1"));
    auto* raspored = new QVBoxLayout(this);
    Text1 = new QLineEdit(QStringLiteral("Text1"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    raspored->addWidget(Text1);
    raspored->addWidget(Command1);
    raspored->addWidget(Label1);
    connect(Command1, &QPushButton::clicked, this, &frmTextWidth::Command1_Click);
}

int frmTextWidth::vbGetTextWidth(const QString& text, QFont& font) {
    Procedura p(kModul, QStringLiteral("vbGetTextWidth"));
    // The font is put back however the measuring ends, so a failure never leaves the
    // caller's font a thousand times too large.
    struct Vrati {
        // f is the caller's font itself, izvorni a copy taken before the scaling.
        QFont& f;
        QFont izvorni;
        ~Vrati() { f = izvorni; }
    } vrati{font, font};

    int rezultat = 0;
    double sirina = 0;
    if (!p.korak([&] {
            // A font sized in pixels reports a point size of -1, so its pixel size is scaled
            // instead, capped at the largest int.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * kUvecanje);
            else
                font.setPixelSize(int(std::min(font.pixelSize() * kUvecanje, kNajviseInt)));
        }))
        return rezultat;
    // A measured 42500 becomes 42.5 below and rounds half to even, to 42; 43500 gives 44. If
    // measuring fails, the result is 0.
    if (!p.korak([&] { sirina = QFontMetricsF(font).horizontalAdvance(text); })) return rezultat;
    // A width beyond a 32-bit number (an absurdly large font) is given as the largest one.
    p.korak([&] { rezultat = int(std::min(JetCompat::roundHalfEven(sirina / kUvecanje, 0), kNajviseInt)); });
    return rezultat;
}

void frmTextWidth::Command1_Click() {
    Procedura p(kModul, QStringLiteral("Command1_Click"));
    QFont pocetni;
    if (!p.korak([&] { pocetni = Text1->font(); })) return;

    // From here on a step that fails is skipped without a word.
    const std::optional<QFont> izbor = Dijalozi::tekuci().font(pocetni);
    if (!izbor) return;  // cancelled: nothing changes

    QFont f = Text1->font();
    f.setFamily(izbor->family());
    // A choice sized in pixels has no point size; the box then keeps its own.
    if (izbor->pointSizeF() > 0) f.setPointSizeF(izbor->pointSizeF());
    f.setBold(izbor->bold());
    f.setItalic(izbor->italic());
    f.setUnderline(izbor->underline());
    f.setStrikeOut(izbor->strikeOut());

    Command1->setText(QStringLiteral("Font: ") + izbor->family() + QLatin1Char(' ') +
                      Funkcije::SrpskiLokal().toString(f.pointSizeF()));
    Text1->setFont(f);
    Command1->setFont(f);
    // A copy taken after setFont: it has the new font, and vbGetTextWidth may change it while
    // measuring.
    QFont mera = Text1->font();
    Label1->setText(Text1->text() + QStringLiteral(" - ") + QString::number(vbGetTextWidth(Text1->text(), mera)));
}
