// Where the window menu's arrangement commands put the child windows: never below a
// window's minimum, inside the area, the whole area used when tiling.
#include "common/Slaganje.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Formats rectangles for failure messages as position, then size: QRect(20, 20, 500, 250) becomes
// "20,20 500x250; ". An empty list gives an empty string.
std::string opis(const QList<QRect>& l) {
    std::string s;
    for (const QRect& r : l)
        s += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
             std::to_string(r.height()) + "; ";
    return s;
}

}  // namespace

TEST(Slaganje, Cascade) {
    struct Slucaj {
        const char* ime;
        // Parallel lists with one entry per window: the size it has now and the minimum it may not
        // go below.
        QList<QSize> velicine, najmanje;
        QSize oblast;
        QList<QRect> ocekivano;
    };
    const QSize min(300, 200);
    const Slucaj slucajevi[] = {
        {"each keeps its size, one step further",
         {{400, 300}, {500, 250}, {400, 300}}, {min, min, min}, {1000, 700},
         {{0, 0, 400, 300}, {20, 20, 500, 250}, {40, 40, 400, 300}}},
        {"title-bar stubs grow to their minimum",
         {{120, 22}, {120, 22}}, {min, min}, {1000, 700}, {{0, 0, 300, 200}, {20, 20, 300, 200}}},
        {"a window larger than the room below its place is cut to it",
         {{1200, 900}, {1200, 900}}, {min, min}, {1000, 700}, {{0, 0, 1000, 700}, {20, 20, 980, 680}}},
        {"the steps start again when the minimum no longer fits",
         {{300, 300}, {300, 300}, {300, 300}}, {{300, 300}, {300, 300}, {300, 300}}, {500, 400},
         {{0, 0, 300, 300}, {60, 60, 300, 300}, {0, 0, 300, 300}}},
        {"a minimum larger than the area stands at the corner",
         {{100, 100}}, {{800, 600}}, {500, 400}, {{0, 0, 800, 600}}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        // The step is chosen by the start of the case's name, so renaming that case changes its
        // result. With 60 the third window would start at 120 and end at 420, past the height of
        // 400, so it returns to the corner; with 20 it would end at 340 and still fit.
        const int korak = QString::fromLatin1(s.ime).startsWith(QLatin1String("the steps")) ? 60 : 20;
        const QList<QRect> l = Slaganje::stepenasto(s.velicine, s.najmanje, s.oblast, korak);
        EXPECT_EQ(l, s.ocekivano) << opis(l);
    }
}

TEST(Slaganje, TilingUsesTheWholeAreaWithoutOverlap) {
    struct Slucaj {
        const char* ime;
        int prozora;
        QSize najmanja;
        QSize oblast;
        // Only the preferred direction: three rows of at least 300 need 900 of the 800 available,
        // so that case expects two columns even though this is true.
        bool jedanIspodDrugog;
        int vrhova, levih;  // distinct tops and lefts of the cells
    };
    const Slucaj slucajevi[] = {
        {"three in rows", 3, {300, 200}, {1200, 800}, true, 3, 1},
        {"three side by side", 3, {300, 200}, {1200, 800}, false, 1, 3},
        {"three rows do not fit: two columns", 3, {300, 300}, {1200, 800}, true, 2, 2},
        {"four columns do not fit: two rows", 4, {400, 200}, {1200, 800}, false, 2, 2},
        {"one window takes the area", 1, {300, 200}, {1200, 800}, true, 1, 1},
        {"seven in a small area: columns of four and three", 7, {200, 150}, {800, 600}, true, 6, 2},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        const QList<QRect> l = Slaganje::poplocano(QList<QSize>(s.prozora, s.najmanja), s.oblast, s.jedanIspodDrugog);
        // The checks below index the list by window, so a wrong count ends the test here, skipping
        // the remaining cases.
        ASSERT_EQ(l.size(), s.prozora);
        qint64 povrsina = 0;
        QList<int> vrhovi, levi;
        for (int i = 0; i < l.size(); ++i) {
            const QRect& r = l[i];
            EXPECT_GE(r.width(), s.najmanja.width()) << opis(l);
            EXPECT_GE(r.height(), s.najmanja.height()) << opis(l);
            EXPECT_TRUE(QRect(QPoint(0, 0), s.oblast).contains(r)) << opis(l);
            for (int j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(l[j])) << opis(l);
            povrsina += qint64(r.width()) * r.height();
            // Columns of unequal count have different tops: in 600 of height, four cells start at
            // 0, 150, 300 and 450, three at 0, 200 and 400, which makes six distinct tops.
            if (!vrhovi.contains(r.y())) vrhovi << r.y();
            if (!levi.contains(r.x())) levi << r.x();
        }
        // With every cell inside the area and no two intersecting, an equal sum of surfaces proves
        // that no gap is left.
        EXPECT_EQ(povrsina, qint64(s.oblast.width()) * s.oblast.height()) << opis(l);
        EXPECT_EQ(vrhovi.size(), s.vrhova) << opis(l);
        EXPECT_EQ(levi.size(), s.levih) << opis(l);
    }
}

TEST(Slaganje, TilingMinimaThatCannotFitStayInsideAsFarAsTheyCan) {
    // Two windows that fit neither side by side nor one below the other: each keeps its
    // minimum and stays inside the area, the second moved back as far as it must.
    const QList<QRect> l = Slaganje::poplocano({{400, 200}, {400, 200}}, {700, 300}, false);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], QRect(0, 0, 700, 200)) << opis(l);
    // Side by side they need 800 of 700, stacked 400 of 300. The second would start at 200 and
    // moves up to 300 - 200 = 100, so here the two overlap.
    EXPECT_EQ(l[1], QRect(0, 100, 700, 200)) << opis(l);
}
