// The report frame's stages as the list reports take them: the register list of a
// register tree, the stock window's article kinds, and a report without a warehouse.
#include "Okruzenje.h"

#include "common/Lista.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "reports/Okvir.h"

namespace P = Promenljive;

namespace {

// Each test starts on the database that pripremi() sets up after the base SetUp().
class OkvirTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
    }
    // The prefix also serves as the name. The returned id goes into r_nad of the registers below,
    // so a parent must be inserted before its children; 0 puts a register at the top.
    qint64 registar(const char* pref, qint64 nad) {
        return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                         "VALUES (?, ?, 'U', 1, 0, 1, ?)"),
                          {QString::fromUtf8(pref), QString::fromUtf8(pref), nad});
    }
};

TEST_F(OkvirTest, TheRegisterListPutsDeeperLevelsFirstAndTheChosenRegisterLast) {
    Sql::izvrsi(QStringLiteral("DELETE FROM registratori"));
    const qint64 pet = registar("R5", 0);
    const qint64 sedam = registar("R7", pet);
    const qint64 osam = registar("R8", pet);
    const qint64 devet = registar("R9", sedam);
    const qint64 sam = registar("S", 0);
    // The ids run from the deepest level up: for R5 that is R9, then R7 and R8, then R5 itself.
    // The text runs from the top level down, leaves the chosen register out and puts a comma and a
    // space after each name. With nothing below, it is the second argument instead.
    struct Slucaj {
        const char* naziv;
        qint64 registar;
        QList<qint64> idovi;
        QString red;
    } const slucajevi[] = {
        {"two levels below", pet, {devet, sedam, osam, pet}, QStringLiteral("R7, R8, R9, ")},
        {"nothing below: the node's text", sam, {sam}, QStringLiteral("Čvor")},
        {"root: every register, 0 last", 0, {devet, sedam, osam, pet, sam, 0}, QStringLiteral("R5, S, R7, R8, R9, ")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const Okvir::SpisakRegistara r = Okvir::spisakRegistara(s.registar, QStringLiteral("Čvor"));
        EXPECT_EQ(r.idovi, s.idovi);
        EXPECT_EQ(r.red, s.red);
    }
    // A parent link that loops ends the walk.
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ? WHERE r_id = ?"), {devet, pet});
    // R5 now lies under R9, so the links run R5, R7, R9 and back to R5; the list still holds R5
    // once, at the end.
    EXPECT_EQ(Okvir::spisakRegistara(pet, {}).idovi, (QList<qint64>{devet, sedam, osam, pet}));
}

TEST_F(OkvirTest, AnEmptyRegIdCountsAsTheRootAndKeepsZero) {
    P::RegID.clear();
    const Okvir::SpisakRegistara r = Okvir::registriProzora();
    EXPECT_EQ(P::RegID, QStringLiteral("0"));
    ASSERT_FALSE(r.idovi.isEmpty());
    EXPECT_EQ(r.idovi.last(), 0);
}

TEST_F(OkvirTest, KindsNameTheChosenKindsOrAllKinds) {
    const qint64 a = Sql::ubaci(QStringLiteral("INSERT INTO vrste (v_txt, v_nad) VALUES ('Pića', 0)"));
    const qint64 b = Sql::ubaci(QStringLiteral("INSERT INTO vrste (v_txt, v_nad) VALUES ('x'' or 1=1', ?)"), {a});
    // A lone space counts as no filter: the title says all kinds and sa() adds no condition.
    P::FilterVrste = DeoUpita(QStringLiteral(" "));
    Okvir::Vrste sve = Okvir::vrsteZaliha();
    EXPECT_EQ(sve.red(), QStringLiteral("Vrste artikala : Sve vrste"));
    EXPECT_TRUE(sve.sa(QStringLiteral(" and ")).isEmpty());
    P::FilterVrste = Lista::uSpisku(QStringLiteral("a_vrs"), QList<qint64>{a, b});
    const Okvir::Vrste dve = Okvir::vrsteZaliha();
    EXPECT_EQ(dve.naslov, QStringLiteral("Pića, x' or 1=1"));
    const DeoUpita u = dve.sa(QStringLiteral(" where "));
    // The condition is tried on three rows, a, b and 99, and must keep two. Binding follows the
    // order of the question marks, so a and b come before the condition's own values.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM (SELECT ? AS a_vrs UNION ALL SELECT ? UNION ALL SELECT 99)") +
                                u.sql,
                            QVariantList{a, b} + u.vrednosti)
                  .toInt(),
              2);
}

TEST_F(OkvirTest, AReportThatNeedsAWarehouseWithoutTheStockWindowSaysSoAndGetsNone) {
    EXPECT_FALSE(Okvir::trazeniMagacin());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Morate odabrati magacin.")});
}

}  // namespace
