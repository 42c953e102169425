// The document editor's layout in twips.
#include "common/ProzorListe.h"
#include "documents/RasporedDokumenta.h"

#include <gtest/gtest.h>

using Urednik::Mesto;

// The expected numbers cut one 12000 × 8000 area in three ways. With goods, Frame1 at 6120 with
// width 5760 ends at 11880, 120 short of the edge; Frame3 at 2895 with height 4330 ends at 7225,
// where the empty Frame4 starts, and the bottom row follows 80 lower at 7305. A work order puts
// Frame3 and Frame4 side by side, each 5760 wide.
TEST(RasporedDokumenta, WorkedExamples) {
    struct Ocekivano {
        const char* kontrola;
        // A pointer to member, so one row can name both the control and which of its numbers is
        // checked.
        double Mesto::*polje;
        double vrednost;
    };
    struct Slucaj {
        const char* naziv;
        bool roba, nalog;
        std::vector<Ocekivano> ocekivano;
    };
    const Slucaj slucajevi[] = {
        {"roba", true, false,
         {{"Frame2", &Mesto::sirina, 5760}, {"Frame1", &Mesto::sirina, 5760}, {"Frame1", &Mesto::levo, 6120},
          {"Frame3", &Mesto::vrh, 2895}, {"Frame3", &Mesto::sirina, 11760}, {"Frame3", &Mesto::visina, 4330},
          {"Frame4", &Mesto::vrh, 7225}, {"Frame4", &Mesto::visina, 0}, {"DataGrid1", &Mesto::sirina, 11520},
          {"DataGrid1", &Mesto::visina, 3350}, {"ComboCen", &Mesto::levo, 7545}, {"Label4", &Mesto::levo, 6330},
          {"Label11", &Mesto::levo, 7305}, {"Label11", &Mesto::vrh, 3950}, {"cmdVezivanje", &Mesto::vrh, 3950},
          {"Check2", &Mesto::vrh, 3990}, {"cmdUVOZ", &Mesto::levo, 5070}, {"cmdSnimi", &Mesto::levo, 10410},
          {"cmdSnimi", &Mesto::vrh, 7305}, {"cmdOdustani", &Mesto::levo, 11145}, {"txtNap", &Mesto::sirina, 9555},
          {"txtNap", &Mesto::vrh, 7305}}},
        {"usluge", false, false,
         {{"Frame3", &Mesto::visina, 0}, {"Frame4", &Mesto::vrh, 2895}, {"Frame4", &Mesto::visina, 4330},
          {"DataGrid2", &Mesto::sirina, 11520}, {"DataGrid2", &Mesto::visina, 3410}}},
        {"radni nalog", true, true,
         {{"Frame3", &Mesto::sirina, 5760}, {"Frame4", &Mesto::sirina, 5760}, {"Frame3", &Mesto::visina, 4330},
          {"Frame4", &Mesto::visina, 4330}, {"Frame4", &Mesto::vrh, 2895}, {"Frame4", &Mesto::levo, 6120},
          {"DataGrid1", &Mesto::sirina, 5520}, {"DataGrid2", &Mesto::sirina, 5520}, {"DataGrid2", &Mesto::visina, 3370},
          {"cmdUpisiTrosak", &Mesto::levo, 4095}, {"cmdBridiTros", &Mesto::levo, 4095}, {"Label11", &Mesto::levo, 120},
          {"Label11", &Mesto::sirina, 5520}}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const auto r = Urednik::rasporedDokumenta(12000, 8000, s.roba, s.nalog);
        for (const Ocekivano& o : s.ocekivano) {
            SCOPED_TRACE(o.kontrola);
            // Checked before the subscript, which would give a default place for an unknown name.
            ASSERT_TRUE(r.contains(QString::fromLatin1(o.kontrola)));
            EXPECT_DOUBLE_EQ(r[QString::fromLatin1(o.kontrola)].*o.polje, o.vrednost);
        }
    }
}

// At 300 × 200 the fixed margins and rows take more than the area has, so plain subtraction would
// go below zero. The sizes have to stop at 0 in all four combinations of the flags; positions are
// not checked.
TEST(RasporedDokumenta, TooSmallAreaGivesNoNegativeSize) {
    for (bool roba : {true, false})
        for (bool nalog : {true, false}) {
            const auto r = Urednik::rasporedDokumenta(300, 200, roba, nalog);
            for (auto it = r.begin(); it != r.end(); ++it) {
                SCOPED_TRACE(it.key().toStdString());
                EXPECT_GE(it.value().sirina, 0);
                EXPECT_GE(it.value().visina, 0);
            }
        }
}

// vratiUGlavni gives a new corner or nothing. 8300 + 3000 = 11300 stays and 8400 + 3000 = 11400
// moves, so the limit lies short of 12000; downwards 7300 stays and 7400 moves. An axis that
// overruns goes to 10 and the other keeps its value.
TEST(RasporedDokumenta, PullBackIntoTheMainWindow) {
    struct Slucaj {
        const char* naziv;
        bool normalno;
        double levo, vrh;
        std::optional<QPointF> ocekivano;
    } const slucajevi[] = {
        {"unutra", true, 1000, 1000, std::nullopt},
        {"desno preko", true, 8400, 1000, QPointF(10, 1000)},
        {"dole preko", true, 1000, 6400, QPointF(1000, 10)},
        {"oba", true, 9000, 9000, QPointF(10, 10)},
        {"tačno na granici ostaje", true, 8300, 6300, std::nullopt},
        {"maksimizovan se ne pomera", false, 9000, 9000, std::nullopt},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // A 12000 × 8000 main window, a 3000 × 1000 editor.
        EXPECT_EQ(ProzorListe::vratiUGlavni(s.normalno, s.levo, s.vrh, 3000, 1000, 12000, 8000), s.ocekivano);
    }
}
