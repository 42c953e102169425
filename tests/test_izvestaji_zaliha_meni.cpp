// The stock reports as the user reaches them: F12 or the right button in the stock grid,
// "Izveštaji", an item, the period chosen in its dialog, the report in the viewer.
#include "ZaliheOkruzenje.h"
#include "Cekanje.h"

#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace P = Promenljive;

namespace {

// The fixture puts one article through a receipt of 10 and an issue of 4, then builds the real
// main window over that stock. A test opens the stock window from its menu item, triggers a report
// action and runs the event loop until the viewer can be found in the window registry. The helpers
// share that main window and the registry, so a viewer left loaded by one case would be mistaken
// for the result of the next. One test follows the reports that open, one the refusal without a
// warehouse, and the last saves pictures when a folder is named.
class IzvestajiZalihaMeni : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        P::IntervalOd = QDate(2024, 3, 1);
        P::IntervalDo = QDate(2024, 3, 31);
        a = artikal();
        const qint64 d1 = dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"));
        ulaz(d1, a, 1, 10, 100, 0, 0, QStringLiteral("2024-03-01"));
        const qint64 d2 = dokument(rIzlaz, QStringLiteral("2"), QStringLiteral("2024-03-11"));
        izlaz(d2, a, 1, 4, 100, 150, QStringLiteral("2024-03-11"));
        // The stock is written directly as 6, the 10 received less the 4 issued, so the stock row
        // agrees with the two documents.
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 6 WHERE z_art = ?"), {a});
        registrujProzore();
        glavni = std::make_unique<frmMain>();
        glavni->show();
        glavni->mdi()->resize(1400, 900);
    }
    void TearDown() override {
        // The windows are unloaded while the main window still stands, and the main window goes
        // before the base fixture is torn down. Left to its member destructor, it would outlive
        // ZaliheTest::TearDown.
        RegistarProzora::istovariSve();
        glavni.reset();
        RegistarProzora::zaboraviVrste();
        ZaliheTest::TearDown();
    }
    frmZalihe* zalihe() {
        glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
        QApplication::processEvents();
        return frmZalihe::instanca();
    }
    // An open pop-up is a top-level widget of its own, so it is looked for there and not among the
    // main window's children. The result is null when no menu is visible.
    static QMenu* otvoreniMeni() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
        return nullptr;
    }
    static void zatvoriMenije() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) w->hide();
    }
    // The user's way to a report item: the pop-up of the stock grid (F12 or the right
    // button), "Izveštaji", the item; the item's click comes from the open menu.
    void izaberi(frmZalihe* z, const char* stavka, bool desnoDugme) {
        // The mouse press goes to the grid's viewport, where an item view gets its mouse events,
        // while F12 goes to the grid itself. sendEvent delivers at once, so the menu can be looked
        // up right after.
        if (desnoDugme) {
            const QPointF t(5, 5);
            QMouseEvent e(QEvent::MouseButtonPress, t, z->DataGrid1->viewport()->mapToGlobal(t), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(z->DataGrid1->viewport(), &e);
        } else {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
            QApplication::sendEvent(z->DataGrid1, &e);
        }
        QMenu* m = otvoreniMeni();
        // A failed ASSERT leaves this helper but not the test that called it, so the callers check
        // the viewer again themselves.
        ASSERT_TRUE(m);
        EXPECT_EQ(m->objectName(), QStringLiteral("mnuZaliheRep"));
        QMenu* izv = glavni->meni(QStringLiteral("mnuZalRepIzv"));
        ASSERT_TRUE(izv);
        EXPECT_TRUE(m->actions().contains(izv->menuAction()));
        QAction* a = glavni->stavka(QString::fromLatin1(stavka));
        ASSERT_TRUE(a);
        EXPECT_TRUE(izv->actions().contains(a));
        // trigger() does nothing on a disabled action, so without this check the failure would
        // show up later as a missing report.
        ASSERT_TRUE(a->isEnabled()) << stavka;
        zatvoriMenije();
        a->trigger();
    }
    static frmKartica* pregledac() {
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }

    std::unique_ptr<frmMain> glavni;
    qint64 a = 0;
    // A period dialog nobody closes would hang the test: this closes it and says so.
    Cuvar cuvar{QStringLiteral("frmInterval"), "the period dialog was still waiting"};
};

TEST_F(IzvestajiZalihaMeni, EachStockReportRunsFromTheStockGridsPopUp) {
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    // The titles expected below name the main warehouse, so the window must already stand on
    // warehouse 1.
    ASSERT_EQ(z->izabraniMagacin(), 1);
    struct Slucaj {
        const char* stavka;
        bool period, desnoDugme;
        const char* vrsta;
        const char* prviRed;  // the title's first line
        // The rows expected in the viewer. The last case expects 0, as the fixture enters neither
        // orders nor reservations.
        int redova;
    } const slucajevi[] = {
        {"mnuSND", true, false, "snd", "Stanje zaliha magacina : Glavni magacin", 1},
        {"mnuStarostZaliha", true, true, "snd", "Pregled starosti zaliha", 1},
        {"mnuUIArt", true, false, "uiart", "Pregled ulaza i izlaza po artiklima za magacin : Glavni magacin", 1},
        {"mnuUporedni", false, true, "sal", "Uporedni pregled zaliha", 1},
        {"mnuNarRez", false, false, "sal", "Pregled narudžbina/rezervacija", 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.stavka);
        // The viewer of the previous case must be gone, or the check that no report has opened yet
        // would find it.
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        // The user chooses the period with OK once its dialog shows.
        bool dijalog = false;
        // The timer looks for the dialog every 5 ms, so OK is pressed even while the dialog holds
        // up the code that opened it.
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")))) {
                dijalog = true;
                d->dugmeOK()->click();
            }
        });
        ok.start(5);
        izaberi(z, s.stavka, s.desnoDugme);
        // The report runs once the event that chose it has returned.
        EXPECT_FALSE(pregledac());
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ok.stop();
        // This works both ways: a missing period dialog fails, and so does one shown for an item
        // that needs no period.
        EXPECT_EQ(dijalog, s.period);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(pregledac()->vrsta(), QString::fromLatin1(s.vrsta));
        EXPECT_TRUE(P::Naslov.startsWith(QString::fromUtf8(s.prviRed))) << P::Naslov.toStdString();
        EXPECT_TRUE(P::Naslov.endsWith(QStringLiteral("Vrste artikala : Sve vrste")));
        EXPECT_EQ(pregledac()->model()->rowCount(), s.redova);
    }
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(IzvestajiZalihaMeni, WithoutAWarehouseTheRealBoxSaysSoAndNoReportOpens) {
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    // Index -1 leaves the warehouse box without a choice, which the window reports as an id of 0
    // or less.
    z->Combo1->setCurrentIndex(-1);
    ASSERT_LE(z->izabraniMagacin(), 0);
    StvarnePoruke poruke;
    // These are the three items that ask for a period in the test above; here the refusal must
    // come before that dialog.
    for (const char* stavka : {"mnuSND", "mnuStarostZaliha", "mnuUIArt"}) {
        SCOPED_TRACE(stavka);
        poruke.tekstovi.clear();
        izaberi(z, stavka, false);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(poruke.tekstovi, QStringList{QStringLiteral("Morate odabrati magacin.")});
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmInterval")));
        EXPECT_FALSE(pregledac());
    }
}

// Pictures of the stock grid's "Izveštaji" menu and of three reports, for looking at
// (RAVO_SNIMCI names the folder).
TEST_F(IzvestajiZalihaMeni, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    // Stock and documents agree for each article: with i = 2, 120 are received and 42 issued, and
    // z_1 becomes 60 + 18 = 78.
    for (int i = 0; i < 6; ++i) {
        const qint64 b = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = ?, a_por = 20 WHERE a_id = ?"),
                    {QStringLiteral("Šraf M%1 pocinkovani").arg(4 + i), b});
        // The day is made by joining a digit to "0", so i + 1 must stay below 10. The receipts
        // fall on 1 to 6 March and the issues on 20 to 25 March, inside the period set in SetUp.
        const qint64 d = dokument(rUlaz, QString::number(10 + i), QStringLiteral("2024-03-0%1").arg(i + 1));
        ulaz(d, b, 1, 100 + 10 * i, 12.5 + i, 0, 0, QStringLiteral("2024-03-0%1").arg(i + 1));
        izlaz(dokument(rIzlaz, QString::number(30 + i), QStringLiteral("2024-03-2%1").arg(i)), b, 1, 40 + i, 12.5 + i,
              25 + i, QStringLiteral("2024-03-2%1").arg(i));
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = ?, z_2 = ? WHERE z_art = ?"), {60 + 9 * i, 3 * i, b});
    }
    glavni->resize(1300, 800);
    frmZalihe* z = zalihe();
    ASSERT_TRUE(z);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(z->DataGrid1, &e);
    QMenu* izv = glavni->meni(QStringLiteral("mnuZalRepIzv"));
    // popup() returns at once, so the submenu can be painted by the event rounds below and then
    // grabbed.
    izv->popup(QPoint(300, 200));
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_TRUE(izv->grab().save(folder + QStringLiteral("/zalihe_izvestaji_meni.png")));
    zatvoriMenije();
    for (const char* stavka : {"mnuSND", "mnuStarostZaliha", "mnuUporedni"}) {
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")))) d->dugmeOK()->click();
        });
        ok.start(5);
        glavni->stavka(QString::fromLatin1(stavka))->trigger();
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        ok.stop();
        ASSERT_TRUE(pregledac());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(pregledac()->parentWidget())) sub->showMaximized();
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_TRUE(glavni->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(stavka) + QStringLiteral(".png")));
    }
}

}  // namespace
