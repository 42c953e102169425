// The transfer editor's layout in twips.
#include "transfers/RasporedPrenosa.h"

#include <gtest/gtest.h>

using Prenos::Mesto;

// With the designed height 8430, Frame3 gets 8430 − 2535 − 775 = 5120 and the grid 5120 − 935 =
// 4185. The width 11970 gives the grid 11970 − 240 = 11730 and the note 11970 − 2205 = 9765.
// Label11 ends where the grid ends: 120 + 11730 − 5175 = 6675.
TEST(RasporedPrenosa, WorkedExamples) {
    struct Slucaj {
        const char* naziv;
        double w, h;
        Mesto frame1, frame3, grid, label11, snimi, odustani, nap;
    };
    // Frame1 keeps its left, top and height; the grid its left and top; the label and the
    // buttons their sizes.
    const Slucaj slucajevi[] = {
        {"the designed client area", 11970, 8430, {0, 0, 11970, 2535}, {0, 2535, 11970, 5120}, {120, 600, 11730, 4185},
         {6675, 4785, 5175, 255}, {10500, 7735, 735, 615}, {11235, 7735, 735, 615}, {0, 7735, 9765, 615}},
        {"1000 twips wider: the frames, the grid and the note widen, the buttons move right", 12970, 8430,
         {0, 0, 12970, 2535}, {0, 2535, 12970, 5120}, {120, 600, 12730, 4185}, {7675, 4785, 5175, 255},
         {11500, 7735, 735, 615}, {12235, 7735, 735, 615}, {0, 7735, 10765, 615}},
        {"1000 twips taller: the items frame and grid lengthen, the bottom row moves down", 11970, 9430,
         {0, 0, 11970, 2535}, {0, 2535, 11970, 6120}, {120, 600, 11730, 5185}, {6675, 5785, 5175, 255},
         {10500, 8735, 735, 615}, {11235, 8735, 735, 615}, {0, 8735, 9765, 615}},
        {"the smallest area with no negative size", 2205, 4245, {0, 0, 2205, 2535}, {0, 2535, 2205, 935},
         {120, 600, 1965, 0}, {-3090, 600, 5175, 255}, {735, 3550, 735, 615}, {1470, 3550, 735, 615},
         {0, 3550, 0, 615}},
        {"smaller still: negative sizes are 0", 1000, 3000, {0, 0, 1000, 2535}, {0, 2535, 1000, 0},
         {120, 600, 760, 0}, {-4295, 600, 5175, 255}, {-470, 2305, 735, 615}, {265, 2305, 735, 615},
         {0, 2305, 0, 615}},
    };
    const auto& dizajn = Prenos::dizajnPrenosa();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // Sizes stop at 0, positions do not: at 1000 wide cmdSnimi lands at 1000 − 1470 = −470.
        // The bottom row is measured from the area's bottom, 3000 − 695 = 2305, and so overlaps
        // Frame1 instead of following Frame3.
        const auto r = Prenos::rasporedPrenosa(s.w, s.h);
        const std::pair<const char*, const Mesto*> ocekivano[] = {
            {"Frame1", &s.frame1}, {"Frame3", &s.frame3},     {"DataGrid1", &s.grid}, {"Label11", &s.label11},
            {"cmdSnimi", &s.snimi}, {"cmdOdustani", &s.odustani}, {"txtNap", &s.nap}};
        // value() gives a default place for an absent name, so a control left out of the layout
        // shows up here as a mismatch.
        for (const auto& [ime, m] : ocekivano) {
            SCOPED_TRACE(ime);
            EXPECT_EQ(r.value(QString::fromLatin1(ime)), *m);
        }
        // The filter strip stays where it was designed.
        for (const char* ime : {"Check1", "txtFilter", "chkFilter"})
            EXPECT_EQ(r.value(QString::fromLatin1(ime)), dizajn.value(QString::fromLatin1(ime))) << ime;
    }
}
