// The text-width measurement window.
#include "Okruzenje.h"

#include "common/frmTextWidth.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <vector>

namespace {
class TextWidth : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        // A font whose advance is known from its file: every glyph of DejaVu Sans Mono is
        // 1233 units of a 2048-unit em wide.
        static const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kMono));
        ASSERT_GE(id, 0) << kMono;
        ASSERT_EQ(QFontDatabase::applicationFontFamilies(id).value(0), QStringLiteral("DejaVu Sans Mono"));
    }
    static constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
};

QFont font(const char* ime, double velicina) {
    QFont f(QString::fromUtf8(ime));
    f.setPointSizeF(velicina);
    return f;
}

// The width of n characters of DejaVu Sans Mono at a size in pixels, rounded half to even.
int sirinaMono(int n, double piksela) { return int(std::nearbyint(n * piksela * 1233.0 / 2048.0)); }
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
    EXPECT_GT(prva, 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// Widths known from the font file: pixels at the font's own size (not a thousand times
// that), exact to a fraction of a pixel over a long text (a glyph of 12.04 pixels is not
// counted as 12), for sizes in pixels and in points.
TEST_F(TextWidth, KnownWidthsOfAMonospacedFont) {
    frmTextWidth w;
    const double pikselaPoTacki = w.logicalDpiY() / 72.0;
    struct Slucaj {
        QString tekst;
        int piksela;     // the font's size in pixels, or 0 for a size in points
        double tacaka;
        int ocekivano;
    };
    const std::vector<Slucaj> slucajevi = {
        {QStringLiteral("M"), 20, 0, 12},  // 12.04
        {QString(100, QLatin1Char('M')), 20, 0, 1204},  // 1204.10
        {QString(100, QLatin1Char('i')), 20, 0, 1204},  // every glyph as wide
        {QStringLiteral("Šifra 12345"), 48, 0, 318},  // 317.88
        {QString(), 20, 0, 0},
        {QStringLiteral("Šifra artikla"), 0, 15, sirinaMono(13, 15 * pikselaPoTacki)},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.toStdString());
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        if (s.piksela)
            f.setPixelSize(s.piksela);
        else
            f.setPointSizeF(s.tacaka);
        const QFont pre = f;
        EXPECT_EQ(w.vbGetTextWidth(s.tekst, f), s.ocekivano);
        if (s.piksela) EXPECT_EQ(s.ocekivano, sirinaMono(int(s.tekst.size()), s.piksela));
        EXPECT_EQ(f, pre);
    }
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
    EXPECT_TRUE(w.Label1->text().startsWith(QStringLiteral("Text1 - ")));

    // The label shows the sample's width in the chosen font, here one of known width.
    dijalozi.fontovi << font("DejaVu Sans Mono", 15);
    w.Command1_Click();
    EXPECT_EQ(w.Command1->text(), QStringLiteral("Font: DejaVu Sans Mono 15"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Text1 - %1").arg(sirinaMono(5, 15 * w.logicalDpiY() / 72.0)));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}
