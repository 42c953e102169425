// The check-box picker: what it shows per purpose, its first ticks and what OK and Izlaz
// hand back.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/Twips.h"
#include "common/frmRegIzbor.h"
#include "data/Baza.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

namespace P = Promenljive;

namespace {

// Fixture for the picker. It stores five registers and two partner types and drives the window as
// a caller would: purpose and mode go in through globals, and the comma-separated ids come back in
// the global that belongs to the purpose.
class RegIzbor : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        frmRegIzbor::registruj();
        // The tests compare whole trees and node counts, so the table must hold just the five rows
        // below.
        Sql::izvrsi(QStringLiteral("DELETE FROM registratori"));
        // ids 1, 2, 3, 12, 13: register 12 under 13, register 3 under 1
        const QList<QVariantList> reg = {{1, QStringLiteral("Alfa"), 0, QStringLiteral("U")},
                                         {2, QStringLiteral("Beta"), 0, QStringLiteral("B")},
                                         {3, QStringLiteral("Delta"), 1, QStringLiteral("U")},
                                         {12, QStringLiteral("Gama"), 13, QStringLiteral("I")},
                                         {13, QStringLiteral("Epsilon"), 0, QStringLiteral("I")}};
        // Register 12 goes in before its parent 13 and has the smaller id, so a tree filled in id
        // order meets the child first. The expected order still has r12 right after r13.
        for (const QVariantList& r : reg)
            Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_naziv, r_nad, r_tip) VALUES (?, ?, ?, ?)"), r);
        Sql::izvrsi(QStringLiteral("INSERT INTO tippar (t_id, t_naziv, t_nad) VALUES (5, 'Kupci', 0), (6, 'Veliki', 5)"));
    }
    void TearDown() override {
        // Unloads what a failed ASSERT may have left open, and what a new-year OK keeps loaded,
        // while the kinds are still registered.
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }
    // Opens the picker as its callers do.
    frmRegIzbor* otvori(const QString& svrha, const QString& mod = QStringLiteral("new")) {
        // The globals have to be set before prikazi, because the picker takes its purpose and mode
        // while loading; a later change of Vrsta no longer affects it. DijalogOtvoren is set on
        // the caller's side and cleared by OK and Izlaz.
        P::Vrsta = svrha;
        P::Mod = mod;
        P::DijalogOtvoren = true;
        return qobject_cast<frmRegIzbor*>(RegistarProzora::prikazi(QStringLiteral("frmRegIzbor")));
    }
    // Reads the ticks from the node images, where img1 means ticked, and returns the keys in tree
    // order. A ticked root would appear as n0 or t0.
    static QStringList oznaceni(frmRegIzbor* f) {
        QStringList l;
        for (QTreeWidgetItem* c : Stablo::cvorovi(f->TreeView1()))
            if (Stablo::slika(c) == QLatin1String("img1")) l << Stablo::kljuc(c);
        return l;
    }
    // Emits the tree's signal directly, so neither the position nor the visibility of the node
    // matters. For an unknown key ASSERT_TRUE records the failure and leaves this function alone;
    // the calling test goes on.
    static void klikni(frmRegIzbor* f, const char* kljuc) {
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1(), QString::fromLatin1(kljuc));
        ASSERT_TRUE(c);
        emit f->TreeView1()->itemClicked(c, 0);
    }
};

struct Svrha {
    const char* vrsta;
    const char* naslov;
    QString* rezultat;
    const char* drvo;  // the nodes in order
};

// A key is a letter and an id. Children follow their parent: r3 comes right after r1, and r12
// after r13 although 12 is the smaller id.
const Svrha kSvrhe[] = {
    {"kepureg", "Izbor registratora za KEPU", &P::KEPURegistratori, "n0 r1 r3 r2 r13 r12"},
    {"kifkuf", "Izbor registratora za knjigu primljenih / izdatih računa", &P::KIFKUFRegistratori,
     "n0 r1 r3 r2 r13 r12"},
    {"keputip", "Izbor tipa partnera za KEPU", &P::KEPUTipovi, "t0 t5 t6"},
    {"regng", "Izbor registratora koji će se otvoriti u novoj godini", &P::IzborRegNG, "n0 r1 r3 r2 r13 r12"},
};

}  // namespace

TEST_F(RegIzbor, ResultPerPurpose) {
    for (const Svrha& s : kSvrhe) {
        SCOPED_TRACE(s.vrsta);
        *s.rezultat = QStringLiteral("staro");
        frmRegIzbor* f = otvori(QString::fromLatin1(s.vrsta));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Caption(), QString::fromUtf8(s.naslov));
        QStringList kljucevi;
        for (QTreeWidgetItem* c : Stablo::cvorovi(f->TreeView1())) {
            kljucevi << Stablo::kljuc(c);
            if (c->childCount()) EXPECT_TRUE(c->isExpanded());
        }
        EXPECT_EQ(kljucevi.join(QLatin1Char(' ')), QString::fromLatin1(s.drvo));

        // Nothing ticked gives "0"; then ticks come back in the order of the tree.
        f->mnuChkNijedan_Click();
        EXPECT_EQ(f->izabrani(), QStringLiteral("0"));
        f->mnuChkSvi_Click();
        // Strips the letters from the keys, so n0,r1,r3,r2,r13,r12 becomes 0,1,3,2,13,12. A ticked
        // root therefore counts as id 0.
        const QString svi = kljucevi.join(QLatin1Char(',')).remove(QRegularExpression(QStringLiteral("[a-z]")));
        EXPECT_EQ(f->izabrani(), svi);
        f->mnuChkNijedan_Click();
        const QStringList k = kljucevi;
        // The clicks run against the tree order, last node first, so a result in click order would
        // be noticed. For kepureg r12 and then r1 are clicked and 1,12 is expected; for keputip t6
        // and then t5 give 5,6.
        klikni(f, k.last().toLatin1().constData());
        klikni(f, k[1].toLatin1().constData());
        klikni(f, k[0].toLatin1().constData());
        klikni(f, k[0].toLatin1().constData());  // a second click takes the tick away
        const QString ocekivano = Stablo::id(Stablo::nadji(f->TreeView1(), k[1])) + QLatin1Char(',') +
                                  Stablo::id(Stablo::nadji(f->TreeView1(), k.last()));

        // OK unloads the window for three of the purposes, so from here on it is reached through a
        // guarded pointer that turns null if the object is deleted.
        QPointer<frmRegIzbor> pf = f;
        int kraj = 0;
        QObject::connect(f, &Prozor::cekanjeGotovo, [&kraj] { ++kraj; });
        f->cmdOK_Click();
        EXPECT_EQ(*s.rezultat, ocekivano);
        EXPECT_FALSE(P::DijalogOtvoren);
        EXPECT_EQ(kraj, 1);
        if (QLatin1String(s.vrsta) == QLatin1String("regng")) {
            // Hidden, still loaded, its ticks readable.
            ASSERT_TRUE(pf);
            EXPECT_TRUE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
            EXPECT_FALSE(pf->isVisible());
            EXPECT_EQ(oznaceni(pf).size(), 2);
            // OK left this one loaded, so it is unloaded here for the check below, which holds for
            // every purpose.
            pf->istovari();
        }
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
    }
}

TEST_F(RegIzbor, FirstTicks) {
    struct Slucaj {
        const char* vrsta;
        const char* mod;
        QString* lista;
        const char* vrednost;
        const char* oznaceni;
    };
    // The list 12,13 comes back as r13 r12, in tree order. The list 1 ticks r1 alone, so ids are
    // matched whole and not as part of 12 or 13. Mode new starts empty for kepureg in spite of its
    // stored list, while regng with an empty list starts with every register ticked but not the
    // root.
    const Slucaj slucajevi[] = {
        {"kepureg", "chg", &P::KEPURegistratori, "12,13", "r13 r12"},
        {"kepureg", "chg", &P::KEPURegistratori, "0", ""},  // the root always starts unticked
        {"kepureg", "chg", &P::KEPURegistratori, "1", "r1"},
        {"kepureg", "new", &P::KEPURegistratori, "12,13", ""},
        {"kifkuf", "chg", &P::KIFKUFRegistratori, "3,2", "r3 r2"},
        {"keputip", "chg", &P::KEPUTipovi, "6", "t6"},
        {"regng", "new", &P::IzborRegNG, "", "r1 r3 r2 r13 r12"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.vrsta) + " " + s.mod + " " + s.vrednost);
        *s.lista = QString::fromLatin1(s.vrednost);
        frmRegIzbor* f = otvori(QString::fromLatin1(s.vrsta), QString::fromLatin1(s.mod));
        ASSERT_TRUE(f);
        EXPECT_EQ(oznaceni(f).join(QLatin1Char(' ')), QString::fromLatin1(s.oznaceni));
        // Izlaz unloads the picker for regng too, so the next case loads it again and reads the
        // new globals.
        f->cmdIzlaz_Click();
    }
}

TEST_F(RegIzbor, LeavesTheFamilyAndKeepsItsPurpose) {
    // The goods family of the registers window stays; the picker shows every register.
    P::RegGrupa = QStringLiteral("rob");
    P::KEPURegistratori = QStringLiteral("3");
    P::IzborRegNG.clear();
    frmRegIzbor* f = otvori(QStringLiteral("kepureg"), QStringLiteral("chg"));
    ASSERT_TRUE(f);
    EXPECT_EQ(P::RegGrupa, QStringLiteral("rob"));
    // Beta has type B, which the rob family does not show; finding it proves that kepureg does not
    // filter by RegGrupa.
    EXPECT_TRUE(Stablo::nadji(f->TreeView1(), QStringLiteral("r2")));  // a bank register

    // Another window changes Vrsta meanwhile: the list still goes to the KEPU registers,
    // and the window unloads as its own purpose says.
    P::Vrsta = QStringLiteral("regng");
    klikni(f, "r12");
    f->cmdOK_Click();
    EXPECT_EQ(P::KEPURegistratori, QStringLiteral("3,12"));
    EXPECT_TRUE(P::IzborRegNG.isEmpty());
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
    EXPECT_EQ(P::RegGrupa, QStringLiteral("rob"));

    // For a new year the family in RegGrupa is shown.
    f = otvori(QStringLiteral("regng"));
    ASSERT_TRUE(f);
    EXPECT_EQ(Stablo::cvorovi(f->TreeView1()).size(), 5);  // root, 1, 3, 13, 12: not the bank register 2
    EXPECT_EQ(P::RegGrupa, QStringLiteral("rob"));
}

TEST_F(RegIzbor, IzlazLeavesTheGlobals) {
    for (const Svrha& s : kSvrhe) {
        SCOPED_TRACE(s.vrsta);
        // In mode chg the seed also decides the first ticks: 5 is an existing partner type, so t5
        // starts ticked, but no register has that id. Either way it must survive the tick-all and
        // Izlaz unchanged.
        const QString pre = QLatin1String(s.vrsta) == QLatin1String("regng") ? QString() : QStringLiteral("5");
        *s.rezultat = pre;
        frmRegIzbor* f = otvori(QString::fromLatin1(s.vrsta), QStringLiteral("chg"));
        ASSERT_TRUE(f);
        f->mnuChkSvi_Click();
        int kraj = 0;
        QObject::connect(f, &Prozor::cekanjeGotovo, [&kraj] { ++kraj; });
        // Esc presses Izlaz.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the tree and not to the form, so the picker has to catch Esc from its child.
        // sendEvent delivers at once and takes no ownership, which is why the event can live on
        // the stack.
        QCoreApplication::sendEvent(f->TreeView1(), &esc);
        EXPECT_EQ(*s.rezultat, pre);
        EXPECT_FALSE(P::DijalogOtvoren);
        EXPECT_GE(kraj, 1);
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
    }
}

TEST_F(RegIzbor, NewYearOkEndsTheWaitAndStaysLoaded) {
    // With an empty list the registers start ticked, so OK without a single click on the tree
    // returns 1,3,2,13,12; the root is missing because it starts unticked.
    P::IzborRegNG.clear();
    frmRegIzbor* f = otvori(QStringLiteral("regng"));
    ASSERT_TRUE(f);
    // Queued before the wait begins, so the click lands inside the event loop of cekajZatvaranje.
    // With f as context the timer is dropped if the window goes first.
    QTimer::singleShot(0, f, [f] { f->dugmeOK()->click(); });
    cekajZatvaranje(f);
    EXPECT_EQ(P::IzborRegNG, QStringLiteral("1,3,2,13,12"));
    EXPECT_TRUE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
}

TEST_F(RegIzbor, LayoutInsideTheMainWindow) {
    QMainWindow glavni;
    // The main window owns the area through setCentralWidget, so both are gone at the end of the
    // test, before TearDown. That is why the last two lines close the picker and detach the
    // registry from the area.
    auto* mdi = new QMdiArea;
    glavni.setCentralWidget(mdi);
    glavni.resize(800, 600);
    glavni.show();
    RegistarProzora::postaviMdi(mdi);
    frmRegIzbor* f = otvori(QStringLiteral("kepureg"));
    ASSERT_TRUE(f);
    auto* okvir = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(okvir);
    EXPECT_FALSE(okvir->windowFlags() & Qt::WindowCloseButtonHint);

    // Within reach of the right edge: back to the left; the buttons stand under the tree.
    okvir->move(600, 20);
    // 300 wide at x 600 would end at 900 in a main window of 800, so the frame returns to 10 twips
    // from the left while y stays 20.
    okvir->resize(300, 400);
    QCoreApplication::processEvents();
    // 360 twips are a quarter of an inch, 24 pixels at 96 dpi. The same strip is kept above the
    // tree, between tree and buttons, and below the buttons.
    const int t = Twips::uPiksele(360, f);
    EXPECT_EQ(okvir->x(), Twips::uPiksele(10, f));
    EXPECT_EQ(okvir->y(), 20);
    const QRect stablo = f->TreeView1()->geometry();
    EXPECT_EQ(stablo.topLeft(), QPoint(0, t));
    EXPECT_EQ(stablo.width(), f->width());
    EXPECT_NEAR(f->dugmeOK()->y(), stablo.bottom() + 1 + t, 1);
    EXPECT_NEAR(f->dugmeOK()->geometry().bottom() + 1 + t, f->height(), 1);
    EXPECT_EQ(f->dugmeIzlaz()->y(), f->dugmeOK()->y());
    EXPECT_NEAR(f->dugmeOK()->geometry().right() + 1, f->dugmeIzlaz()->x(), 1);
    EXPECT_NEAR(f->dugmeIzlaz()->geometry().right() + 1, f->width(), 1);

    // Too low for the tree: it keeps no height, without an error. (The window's minimum keeps
    // the user from this size; the rule must hold without it all the same.)
    okvir->setMinimumSize(0, 0);
    f->setMinimumSize(0, 0);
    okvir->resize(300, 40);
    EXPECT_EQ(f->TreeView1()->height(), 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    f->cmdIzlaz_Click();
    RegistarProzora::postaviMdi(nullptr);
}

TEST_F(RegIzbor, SecondOpenComesToTheFrontUnchanged) {
    struct Slucaj {
        const char* ime;
        bool ok;
        std::optional<QString> rezultat;
        const char* kepu;  // KEPURegistratori afterwards
    };
    const Slucaj slucajevi[] = {
        {"OK", true, QStringLiteral("12"), "12"},
        {"Izlaz", false, std::nullopt, "5"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        P::KEPURegistratori = QStringLiteral("5");
        P::KEPUTipovi = QStringLiteral("staro");
        // Seeded with a value, so that the later check for an empty result fails if the nested
        // call did not run.
        std::optional<QString> drugi = QStringLiteral("-");
        // Runs inside the event loop of the izaberi call below, which is still on the stack, so
        // the locals captured by reference are alive.
        QTimer::singleShot(0, [&] {
            auto* prvi = qobject_cast<frmRegIzbor*>(RegistarProzora::nadji(QStringLiteral("frmRegIzbor")));
            ASSERT_TRUE(prvi);
            klikni(prvi, "r12");
            // Another command asks for partner types while the registers are being picked.
            drugi = frmRegIzbor::izaberi(QStringLiteral("keputip"), QStringLiteral("chg"));
            EXPECT_EQ(RegistarProzora::nadji(QStringLiteral("frmRegIzbor")), prvi);
            EXPECT_EQ(prvi->Caption(), QStringLiteral("Izbor registratora za KEPU"));
            EXPECT_EQ(prvi->svrha(), QStringLiteral("kepureg"));
            // After the refused call the globals must read as the first window was opened with,
            // not as keputip and chg.
            EXPECT_EQ(P::Vrsta, QStringLiteral("kepureg"));
            EXPECT_EQ(P::Mod, QStringLiteral("new"));
            EXPECT_TRUE(Stablo::nadji(prvi->TreeView1(), QStringLiteral("r2")));  // still the registers
            EXPECT_EQ(oznaceni(prvi), QStringList{QStringLiteral("r12")});
            (s.ok ? prvi->dugmeOK() : prvi->dugmeIzlaz())->click();
        });
        const std::optional<QString> rezultat = frmRegIzbor::izaberi(QStringLiteral("kepureg"), QStringLiteral("new"));
        EXPECT_FALSE(drugi.has_value());
        EXPECT_EQ(rezultat, s.rezultat);
        EXPECT_EQ(P::KEPURegistratori, QString::fromLatin1(s.kepu));
        EXPECT_EQ(P::KEPUTipovi, QStringLiteral("staro"));
        EXPECT_FALSE(P::DijalogOtvoren);
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
    }
}

TEST_F(RegIzbor, PopupStoresTheWindow) {
    for (const bool f12 : {false, true}) {
        SCOPED_TRACE(f12 ? "F12" : "right button");
        // Cleared for each pass, or the name stored by the right button would satisfy the F12
        // check as well.
        P::AktivnaForma.clear();
        frmRegIzbor* f = otvori(QStringLiteral("kepureg"));
        ASSERT_TRUE(f);
        if (f12) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
            QCoreApplication::sendEvent(f->TreeView1(), &e);
        } else {
            // A scroll area receives mouse events on its viewport, so the press goes there and not
            // to the tree itself.
            QWidget* v = f->TreeView1()->viewport();
            QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), v->mapToGlobal(QPointF(3, 3)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
            QCoreApplication::sendEvent(v, &e);
        }
        EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmRegIzbor"));
        EXPECT_TRUE(f->mnuRegIzbor()->isVisible());
        f->mnuRegIzbor()->hide();
        f->cmdIzlaz_Click();
    }
}

TEST_F(RegIzbor, TheKeyboardMovesWithoutTickingAndSpaceTicks) {
    frmRegIzbor* f = otvori(QStringLiteral("kepureg"));
    ASSERT_TRUE(f);
    f->mnuChkNijedan_Click();
    f->TreeView1()->setCurrentItem(Stablo::nadji(f->TreeView1(), QStringLiteral("n0")));
    auto taster = [f](int k, const QString& tekst = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, tekst);
        QCoreApplication::sendEvent(f->TreeView1(), &e);
    };
    struct Slucaj {
        int taster;
        const char* tekst;
        const char* oznaceni;
    };
    // From n0 two steps down lead to r3, which Space ticks; up goes to r1, where Space ticks and a
    // second Space unticks. Moving leaves the ticks as they are.
    const Slucaj slucajevi[] = {
        {Qt::Key_Down, "", ""}, {Qt::Key_Down, "", ""}, {Qt::Key_Space, " ", "r3"},
        {Qt::Key_Up, "", "r3"}, {Qt::Key_Space, " ", "r1 r3"}, {Qt::Key_Space, " ", "r3"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.oznaceni);
        taster(s.taster, QString::fromLatin1(s.tekst));
        EXPECT_EQ(oznaceni(f).join(QLatin1Char(' ')), QString::fromLatin1(s.oznaceni));
    }
}
