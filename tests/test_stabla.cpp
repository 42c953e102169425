// The register, kind and partner-type trees and their remembered expansion.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"

#include <QSqlQuery>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace P = Promenljive;

namespace {

// The tree as text: each node's key, its children in brackets ("n0(r7(r2,r3),r1)").
QString opis(const QTreeWidgetItem* c) {
    // Works depth first and in the widget's own child order, so comparing the text checks
    // parentage and sorting at once. A node without children returns its bare key, with no
    // brackets. The pointer is used unchecked, so callers must pass an existing node.
    QString s = Stablo::kljuc(c);
    if (c->childCount() == 0) return s;
    QStringList deca;
    for (int i = 0; i < c->childCount(); ++i) deca << opis(c->child(i));
    return s + QLatin1Char('(') + deca.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Gives each test empty register, kind and partner-type tables and a fresh window with an empty
// tree. Tests insert rows, run a loader on the window, then compare drvo() with the expected text.
class Stabla : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        // The trees show whatever the tables hold, so rows left by the preparation above would
        // appear in the expected texts and change the counts.
        for (const char* t : {"registratori", "vrste", "tippar"})
            Sql::izvrsi(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        prozor = std::make_unique<Prozor>(QStringLiteral("frmProba"));
        // The window is the tree's Qt parent and deletes it, so stablo stays a plain pointer. The
        // loaders receive only the window, which is why the tree is its child and carries an
        // object name.
        stablo = new QTreeWidget(prozor.get());
        stablo->setObjectName(QStringLiteral("TreeView1"));
    }
    void TearDown() override {
        // The window, and the tree with it, goes before the base class tears down the environment
        // it was built in. After this stablo must not be used.
        prozor.reset();
        RavoTest::TearDown();
    }

    // A nad of 0 puts the register directly under the root. The prefix is derived from the id, so
    // register 11 gets "P11-", which RegisterFamilies looks up later.
    void registar(qint64 id, const QString& naziv, qint64 nad, const QString& tip, bool otvoren = false) {
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_naziv, r_nad, r_tip, r_pref, r_expand) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, naziv, nad, tip, QStringLiteral("P%1-").arg(id), otvoren ? 1 : 0});
    }
    // Registers of every family, some of them under parents with larger ids.
    void registri() {
        // Parents 7, 8 and 9 come after or before their children on purpose: 2, 3 and 4 are
        // inserted ahead of their parent 7, so a single pass in id order could not attach them.
        // All 14 rows are stored closed.
        registar(1, QStringLiteral("Zec"), 0, QStringLiteral("U"));
        registar(2, QStringLiteral("Ćuprija"), 7, QStringLiteral("U"));
        registar(3, QStringLiteral("abc"), 7, QStringLiteral("I"));
        registar(4, QStringLiteral("Čačak"), 7, QStringLiteral("U"));
        registar(7, QStringLiteral("Ulaz"), 0, QStringLiteral("U"));
        registar(8, QStringLiteral("RN 1"), 0, QStringLiteral("PRO"));
        registar(9, QStringLiteral("Rad U"), 8, QStringLiteral("U"));
        registar(10, QStringLiteral("Rad I"), 8, QStringLiteral("I"));
        registar(11, QStringLiteral("Pod radom"), 9, QStringLiteral("I"));  // below a work order's register
        registar(12, QStringLiteral("Izvod"), 0, QStringLiteral("B"));
        registar(13, QStringLiteral("Niv"), 0, QStringLiteral("N"));
        registar(14, QStringLiteral("Nalog"), 0, QStringLiteral("G"));
        registar(15, QStringLiteral("RN 2"), 8, QStringLiteral("PRO"));  // a work order under a work order
        registar(16, QStringLiteral("Maloprodaja"), 0, QStringLiteral("P"));
    }
    // Only the first top-level item is read, and a tree without one gives an empty string.
    // tekstKorena() has no such check and needs a loaded root.
    QString drvo() const { return stablo->topLevelItemCount() ? opis(stablo->topLevelItem(0)) : QString(); }
    QString tekstKorena() const { return stablo->topLevelItem(0)->text(0); }

    std::unique_ptr<Prozor> prozor;
    QTreeWidget* stablo = nullptr;
};

}  // namespace

TEST_F(Stabla, RegisterFamilies) {
    registri();
    P::OcekivaniBroj = 1000;  // never reached: the wait gives up and the rows load
    struct Slucaj {
        const char* grupa;
        const char* koren;
        const char* drvo;
    };
    // In the goods case r7's children are abc, Čačak, Ćuprija: Č sorts before Ć, though its code
    // point is higher. In the work order case r15 stands only under its parent r8, and r11 is left
    // out because it hangs from r9, not from a work order. "ROB " matches no group and behaves
    // like the empty one: every register, under a root without text.
    const Slucaj slucajevi[] = {
        // Goods: no register under a work order, none below one; children in alphabet order.
        {"rob", "Ulaz/Izlaz", "n0(r16,r7(r3,r4,r2),r1)"},
        // Work orders: each once, with their own U and I registers.
        {"pro", "Radni nalozi", "n0(r8(r10,r9,r15))"},
        {"fin", "Izvodi", "n0(r12)"},
        {"niv", "Nivelacije", "n0(r13)"},
        {"gk", "Nalozi za knjiženje", "n0(r14)"},
        {"", "", "n0(r12,r16,r14,r13,r8(r10,r9(r11),r15),r7(r3,r4,r2),r1)"},
        {"ROB ", "", "n0(r12,r16,r14,r13,r8(r10,r9(r11),r15),r7(r3,r4,r2),r1)"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.grupa);
        P::RegGrupa = QString::fromUtf8(s.grupa);
        Funkcije::Ucitaj_registratore(prozor.get());
        EXPECT_EQ(drvo(), QString::fromUtf8(s.drvo));
        EXPECT_EQ(tekstKorena(), QString::fromUtf8(s.koren));
        // The loader must leave the global group as it found it, even when the value matches no
        // group.
        EXPECT_EQ(P::RegGrupa, QString::fromUtf8(s.grupa));
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    // These checks see the result of the last case, which loads all registers, so both 11 and 4
    // are present whatever the earlier groups filtered out.
    EXPECT_EQ(P::RegPrefiks.value(11), QStringLiteral("P11-"));
    EXPECT_EQ(Stablo::nadji(stablo, QStringLiteral("r4"))->text(0), QStringLiteral("Čačak"));
}

TEST_F(Stabla, EmptyTablesGiveTheRootAlone) {
    struct Slucaj {
        const char* ime;
        std::function<void(Prozor*)> ucitaj;
        const char* drvo;
        const char* koren;
    };
    const Slucaj slucajevi[] = {
        {"registratori", [](Prozor* w) { Funkcije::Ucitaj_registratore(w); }, "n0", ""},
        {"registratori rob", [](Prozor* w) { Funkcije::Ucitaj_registratore(w, QStringLiteral("rob")); }, "n0",
         "Ulaz/Izlaz"},
        {"vrste", Funkcije::Ucitaj_vrste, "n0", "Vrste artikala"},
        {"tippar", Funkcije::Ucitaj_tippar, "t0", "Svi partneri"},
    };
    P::OcekivaniBroj = 5;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        // A leftover item shows whether the loader clears the tree. If it only appended, item 0
        // would still be "staro" in the first case, or the previous case's root later on, and the
        // key or text would differ.
        stablo->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("staro")}));
        s.ucitaj(prozor.get());
        EXPECT_EQ(drvo(), QString::fromUtf8(s.drvo));
        EXPECT_EQ(tekstKorena(), QString::fromUtf8(s.koren));
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Stabla, KindsAndPartnerTypesInAnyIdOrder) {
    // A kind under a kind with a larger id, one with an empty parent.
    const QList<QVariantList> vrste = {
        {2, QStringLiteral("Voće"), 5}, {5, QStringLiteral("Hrana"), 0}, {3, QStringLiteral("Piće"), 0},
        {4, QStringLiteral("Sokovi"), 3}, {6, QStringLiteral("Jabuke"), 2}, {7, QStringLiteral("Bez"), QVariant()},
        {8, QStringLiteral("Čaj"), 3}, {9, QStringLiteral("Cedevita"), 3}};
    // Kind 2 is inserted before its parent 5, and 7 has a NULL parent, which counts as top level
    // just like 0. Under 3 the expected order is Cedevita, Čaj, Sokovi, so C and Č are separate
    // letters.
    for (const QVariantList& v : vrste) Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (?, ?, ?)"), v);
    const QList<QVariantList> tipovi = {
        {1, QStringLiteral("Kupci"), 4}, {4, QStringLiteral("Domaći"), 0}, {2, QStringLiteral("Dobavljači"), 0},
        {3, QStringLiteral("Veliki"), 1}};
    for (const QVariantList& t : tipovi)
        Sql::izvrsi(QStringLiteral("INSERT INTO tippar (t_id, t_naziv, t_nad) VALUES (?, ?, ?)"), t);

    // Style and images are set before loading because the partner-type loader picks image keys
    // while it builds nodes. The kind loader sets none even in this style.
    Stablo::postaviStil(stablo, Stablo::StilSaSlikama);
    Stablo::postaviSlike(stablo, {{QStringLiteral("img0"), QIcon(QPixmap(16, 16))}});
    Funkcije::Ucitaj_vrste(prozor.get());
    EXPECT_EQ(drvo(), QStringLiteral("n0(v7,v5(v2(v6)),v3(v9,v8,v4))"));
    for (QTreeWidgetItem* c : Stablo::cvorovi(stablo)) EXPECT_TRUE(Stablo::slika(c).isEmpty()) << Stablo::kljuc(c).toStdString();

    Funkcije::Ucitaj_tippar(prozor.get());
    EXPECT_EQ(drvo(), QStringLiteral("t0(t2,t4(t1(t3)))"));
    const QList<QTreeWidgetItem*> cv = Stablo::cvorovi(stablo);
    // The list starts with the root, which has no picture, so the loop below begins at 1.
    EXPECT_TRUE(Stablo::slika(cv[0]).isEmpty());
    for (qsizetype i = 1; i < cv.size(); ++i) {
        EXPECT_EQ(Stablo::slika(cv[i]), QStringLiteral("img0"));
        EXPECT_FALSE(cv[i]->icon(0).isNull());
    }

    // Without pictures the nodes carry no image key.
    Stablo::postaviStil(stablo, 6);
    // The nodes in cv belong to the previous load, so t3 is looked up again after this one.
    Funkcije::Ucitaj_tippar(prozor.get());
    EXPECT_TRUE(Stablo::slika(Stablo::nadji(stablo, QStringLiteral("t3"))).isEmpty());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Stabla, LoopsOfParentsDoNotHangAndStayVisible) {
    // 20 and 21 are each other's parent, 23 hangs from that loop and 22 is its own parent. None
    // can be reached from the root by following parents, yet all must appear.
    registar(20, QStringLiteral("A"), 21, QStringLiteral("U"));
    registar(21, QStringLiteral("B"), 20, QStringLiteral("U"));
    registar(23, QStringLiteral("C"), 21, QStringLiteral("U"));
    registar(22, QStringLiteral("Sam"), 22, QStringLiteral("U"));
    registar(24, QStringLiteral("Gore"), 0, QStringLiteral("U"));
    Funkcije::Ucitaj_registratore(prozor.get(), QString());
    // The loop is cut at r20, which moves under the root and keeps r21 and r23 below it. Nodes
    // freed this way follow the normally placed ones: r24 "Gore" stands before r20 "A" despite the
    // alphabet.
    EXPECT_EQ(drvo(), QStringLiteral("n0(r24,r20(r21(r23)),r22)"));

    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (5, 'X', 6), (6, 'Y', 5), (7, 'Z', 7)"));
    Funkcije::Ucitaj_vrste(prozor.get());
    EXPECT_EQ(drvo(), QStringLiteral("n0(v5(v6),v7)"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Stabla, MissingParentIsReported) {
    registar(1, QStringLiteral("Ima"), 0, QStringLiteral("U"));
    registar(2, QStringLiteral("Siroče"), 99, QStringLiteral("U"));
    registar(3, QStringLiteral("Ispod siročeta"), 2, QStringLiteral("U"));
    // The answer is queued first because the dialog comes up during the load.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    Funkcije::Ucitaj_registratore(prozor.get(), QString());
    // Register 3 has an existing parent, but that parent was never placed, so both are absent. One
    // dialog covers the two, and the part already built stays.
    EXPECT_EQ(drvo(), QStringLiteral("n0(r1)"));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("Ucitaj_registratore")));
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("Element nije pronađen")));

    // The kind tree reports with a notice.
    dijalozi.prikazano.clear();
    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (1, 'Ima', 0), (2, 'Siroče', 50)"));
    Funkcije::Ucitaj_vrste(prozor.get());
    EXPECT_EQ(drvo(), QStringLiteral("n0(v1)"));
    // Exactly one, since the list was cleared after the register load.
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
    EXPECT_EQ(dijalozi.prikazano[0].tekst, QStringLiteral("35601 Element nije pronađen"));
}

TEST_F(Stabla, ExpansionIsSavedAndRestored) {
    registri();
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_expand = 1 WHERE r_id IN (7, 8)"));
    Funkcije::Ucitaj_registratore(prozor.get(), QString());
    // Register 11 lies at r8, r9, r11. Restoring opens its ancestors on top of the stored states,
    // but neither expands the register itself nor makes it current.
    P::RegID = QStringLiteral("11");
    Funkcije::UcitajExpand(QStringLiteral("registratori"), stablo);
    // Looks the node up by key on each call, so it stays valid after the reload further down,
    // which replaces the nodes.
    auto otvoren = [&](const char* k) { return Stablo::nadji(stablo, QString::fromLatin1(k))->isExpanded(); };
    EXPECT_TRUE(otvoren("n0"));
    EXPECT_TRUE(otvoren("r7"));
    EXPECT_TRUE(otvoren("r8"));
    EXPECT_TRUE(otvoren("r9"));  // closed in its row, opened so that register 11 shows
    EXPECT_FALSE(otvoren("r11"));
    EXPECT_EQ(stablo->currentItem(), stablo->topLevelItem(0));

    // The window closes with other branches open: the rows take the new states.
    Stablo::nadji(stablo, QStringLiteral("r7"))->setExpanded(false);
    // The root has no row in the table, so closing it cannot be stored, and it is open again after
    // the next restore.
    stablo->topLevelItem(0)->setExpanded(false);
    Funkcije::SnimiExpand(QStringLiteral("registratori"), stablo);
    // The inner query sorts the ids before they are joined, which gives the fixed text "8,9". Row
    // 7 was closed by hand, and 9 is stored as open although it was opened only to reveal register
    // 11.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT group_concat(r_id) FROM (SELECT r_id FROM registratori "
                                             "WHERE r_expand = 1 ORDER BY r_id)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("8,9"));

    // The next load shows them so, the root open.
    P::RegID = QStringLiteral("0");
    // With RegID at "0" there is no register to reveal, so r9 can be open only because its row
    // says so.
    Funkcije::Ucitaj_registratore(prozor.get(), QString());
    Funkcije::UcitajExpand(QStringLiteral("registratori"), stablo);
    EXPECT_TRUE(otvoren("n0"));
    EXPECT_FALSE(otvoren("r7"));
    EXPECT_TRUE(otvoren("r9"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Stabla, EmptyTableNameOpensAllAndStoresNothing) {
    registri();
    Funkcije::Ucitaj_registratore(prozor.get(), QString());
    Funkcije::UcitajExpand(QString(), stablo);
    for (QTreeWidgetItem* c : Stablo::cvorovi(stablo))
        if (c->childCount()) EXPECT_TRUE(c->isExpanded()) << Stablo::kljuc(c).toStdString();
    EXPECT_EQ(stablo->currentItem(), stablo->topLevelItem(0));
    Funkcije::SnimiExpand(QString(), stablo);
    // Every branch is open in the widget while the rows still hold 0, so a save that wrote
    // anything would raise this count.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori WHERE r_expand = 1")).toInt(), 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Stabla, OnlyTheThreeTablesAreAccepted) {
    registri();
    Funkcije::Ucitaj_registratore(prozor.get(), QString());
    // Opening everything makes the widget differ from the rows, all stored as 0, so a wrongly
    // accepted save would be visible in the counts below.
    for (QTreeWidgetItem* c : Stablo::cvorovi(stablo)) c->setExpanded(true);
    // An existing name must match exactly: the last entry differs from a valid one only in its
    // capital and trailing space.
    const QString losa[] = {QStringLiteral("artikli"), QStringLiteral("registratori; DELETE FROM registratori"),
                            QStringLiteral("Registratori ")};
    for (const QString& t : losa) {
        SCOPED_TRACE(t.toStdString());
        dijalozi.prikazano.clear();
        Funkcije::SnimiExpand(t, stablo);
        Funkcije::UcitajExpand(t, stablo);
        // One message from the save and one from the restore.
        EXPECT_EQ(dijalozi.prikazano.size(), 2);
    }
    // All 14 rows still exist and are still closed, which rules out both an update and a deletion.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori WHERE r_expand = 0")).toInt(), 14);
    // A tree of another table writes nothing into this one.
    Funkcije::SnimiExpand(QStringLiteral("vrste"), stablo);
    // "vrste" is an accepted name, but the tree holds register nodes, so saving under it must
    // leave the register rows alone.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori WHERE r_expand = 0")).toInt(), 14);
}
