// The text-width measurement window.
#include "Okruzenje.h"

#include "common/frmTextWidth.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
class TextWidth : public RavoTest {};

QFont font(const char* ime, double velicina) {
    QFont f(QString::fromUtf8(ime));
    f.setPointSizeF(velicina);
    return f;
}
}  // namespace

TEST_F(TextWidth, Measuring) {
    frmTextWidth w;
    QFont f = font("DejaVu Sans", 10.5);
    EXPECT_EQ(w.vbGetTextWidth(QString(), f), 0);
    EXPECT_EQ(f.pointSizeF(), 10.5);

    const QString tekst = QStringLiteral("Šifra artikla 12345");
    const int prva = w.vbGetTextWidth(tekst, f);
    EXPECT_EQ(f.pointSizeF(), 10.5);
    EXPECT_EQ(w.vbGetTextWidth(tekst, f), prva);
    EXPECT_EQ(f.pointSizeF(), 10.5);
    // Pixels at the font's own size, not a thousand times that.
    EXPECT_NEAR(prva, QFontMetricsF(f).horizontalAdvance(tekst), 3);
    EXPECT_GT(prva, 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(TextWidth, FontDialog) {
    frmTextWidth w;
    EXPECT_EQ(w.Caption(), QStringLiteral("Form1"));
    EXPECT_EQ(w.Name(), QStringLiteral("frmTextWidth"));
    const QFont pre = w.Text1->font();

    dijalozi.fontovi << std::nullopt;  // cancelled
    w.Command1_Click();
    EXPECT_EQ(w.Command1->text(), QStringLiteral("Command1"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Label1"));
    EXPECT_EQ(w.Text1->font(), pre);

    QFont izbor = font("DejaVu Serif", 14);
    izbor.setBold(true);
    izbor.setStrikeOut(true);
    dijalozi.fontovi << izbor;
    w.Command1_Click();
    EXPECT_EQ(w.Command1->text(), QStringLiteral("Font: DejaVu Serif 14"));
    EXPECT_EQ(w.Text1->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(w.Text1->font().bold());
    EXPECT_TRUE(w.Command1->font().strikeOut());
    QFont mera = w.Text1->font();
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Text1 - ") + QString::number(w.vbGetTextWidth(QStringLiteral("Text1"), mera)));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}
