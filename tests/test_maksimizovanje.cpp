// Maximising and restoring child windows of the main window as the user does it (a double
// click on the title, the restore button beside the menu bar) while another child window
// sticks out past the area's edge: the area settles and the program waits idle again. Child
// windows opened beside others open inside the area's view.
#include "Okruzenje.h"

#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "pos/frmPos.h"
#include "production/frmSastavnice.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <sys/resource.h>

namespace P = Promenljive;

namespace {

// The processor time this thread has used.
double procesorskoVreme() {
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for ms milliseconds of wall time, one round of it at a time, so that
// the wait ends on time even while posted events keep the loop busy.
void cekaj(int ms) {
    QElapsedTimer t;
    t.start();
    QTimer budilnik;
    budilnik.setTimerType(Qt::PreciseTimer);
    budilnik.start(ms);
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QMdiSubWindow* okvir(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

class Maksimizovanje : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        glavni->resize(1100, 760);
        glavni->activateWindow();
        QApplication::setActiveWindow(glavni.get());
        P::DefaultMagacin = QStringLiteral("GM");
        rUlaz = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, r_mag, "
                                          "r_tippdv, r_cen) VALUES ('UL', 'Ulaz robe', 0, 'U', 1, 1, 1, 1, 1, 1)"));
        QApplication::processEvents();
    }

    // The registers window and, from its "Nov" on the goods register, a new receipt.
    frmDokument* noviUlaz() {
        novDokument("mnuUlazIzlaz", rUlaz);
        return frmDokument::instanca();
    }
    // The stock window from its menu item; the viewer from its grid's report item that asks
    // for no period.
    frmZalihe* zalihe() {
        glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
        QApplication::processEvents();
        return frmZalihe::instanca();
    }
    frmKartica* uporedniPregled() {
        glavni->stavka(QStringLiteral("mnuUporedni"))->trigger();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }

    // A window dragged so that its right part lies past the area's right edge.
    void preIvice(QMdiSubWindow* s) {
        const QRect v = glavni->mdi()->viewport()->rect();
        s->move(v.width() - s->width() / 3, 40);
        QApplication::processEvents();
    }

    // The user's clicks come through the window system into the main window, at a point of
    // a widget inside it.
    QPoint vGlavnom(QWidget* w, QPoint t) const { return w->mapTo(glavni.get(), t); }
    // A double click on a child window's title bar, in the part of it the area shows.
    void dvoklikNaNaslov(QMdiSubWindow* s) {
        const int visina = s->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, s);
        const QRect vidljivo =
            s->rect().intersected(QRect(s->mapFrom(glavni->mdi()->viewport(), QPoint(0, 0)), glavni->mdi()->viewport()->size()));
        const QPoint t = vGlavnom(s, QPoint(vidljivo.center().x(), visina / 2));
        QTest::mouseMove(glavni->windowHandle(), t);
        QTest::mouseDClick(glavni->windowHandle(), Qt::LeftButton, Qt::NoModifier, t);
    }
    // The restore button a maximised child window shows beside the main window's menu bar;
    // the title's double click where the window keeps its own title bar.
    void vratiNormalnu(QMdiSubWindow* s) {
        QWidget* dugmad = glavni->menuBar()->cornerWidget(Qt::TopRightCorner);
        if (!dugmad || !dugmad->isVisible()) {
            dvoklikNaNaslov(s);
            return;
        }
        QStyleOptionComplex o;
        o.initFrom(dugmad);
        o.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect r = dugmad->style()->subControlRect(QStyle::CC_MdiControls, &o, QStyle::SC_MdiNormalButton, dugmad);
        const QPoint t = vGlavnom(dugmad, r.center());
        QTest::mouseMove(glavni->windowHandle(), t);
        QTest::mouseClick(glavni->windowHandle(), Qt::LeftButton, Qt::NoModifier, t);
    }

    // After the user's action the area settles within a second: in the second after it the
    // program waits idle, using far less processor time than the wall time passing.
    static void smiruje(const char* sta) {
        SCOPED_TRACE(sta);
        cekaj(1000);
        const double pre = procesorskoVreme();
        cekaj(1000);
        EXPECT_LT(procesorskoVreme() - pre, 0.25) << "the event loop keeps working after: " << sta;
    }

    qint64 rUlaz = 0;
};

}  // namespace

// A window left past the area's right edge, and another one maximised by a double click on
// its title and restored by its restore button: each step settles at once, the maximised
// window fills the area, and the restored one comes back normal.
TEST_F(Maksimizovanje, MaximisingBesideAWindowPastTheEdgeSettlesAtOnce) {
    struct Slucaj {
        const char* ime;
        // The window that sticks out and the window maximised; both open.
        std::function<std::pair<QWidget*, QWidget*>()> otvori;
    };
    const Slucaj slucajevi[] = {
        {"the registers window past the edge, the receipt maximised",
         [this] {
             frmDokument* d = noviUlaz();
             return std::pair<QWidget*, QWidget*>{frmRegistratori::instanca(), d};
         }},
        {"the receipt past the edge and maximised itself",
         [this] {
             frmDokument* d = noviUlaz();
             return std::pair<QWidget*, QWidget*>{d, d};
         }},
        {"the stock window past the edge, the report viewer maximised",
         [this] {
             frmZalihe* z = zalihe();
             return std::pair<QWidget*, QWidget*>{z, z ? uporedniPregled() : nullptr};
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        const auto [ivica, maks] = s.otvori();
        QMdiSubWindow* si = okvir(ivica);
        QMdiSubWindow* sm = okvir(maks);
        ASSERT_TRUE(si && sm);
        preIvice(si);
        glavni->mdi()->setActiveSubWindow(sm);
        QApplication::processEvents();

        dvoklikNaNaslov(sm);
        smiruje("maximise");
        EXPECT_TRUE(sm->isMaximized());
        EXPECT_EQ(sm->geometry(), glavni->mdi()->viewport()->rect());

        vratiNormalnu(sm);
        smiruje("restore");
        EXPECT_FALSE(sm->isMaximized());

        RegistarProzora::istovariSve();
        QApplication::processEvents();
    }
}

// On a main window as large as a 1280×800 screen lets it be, the point of sale opened from
// the registers window and the bills of materials opened from the menu beside the windows
// already open come up whole inside the area's view: no part of them (the payment amounts,
// Izlaz) past its edge.
TEST_F(Maksimizovanje, WindowsOpenedBesideOthersOpenInsideTheAreasView) {
    const qint64 rIzlaz = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, "
                                                    "r_rob, r_mag, r_tippdv, r_cen) VALUES ('IZ', 'Maloprodaja', 0, 'I', 1, "
                                                    "1, 1, 1, 1, 1)"));
    const qint64 a = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm) VALUES ('A1', 'Šraf', 'kom')"));
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 1, ?)"), {a});
    glavni->resize(1280, 800 - 40);
    QApplication::processEvents();
    const QRect vidljivo = glavni->mdi()->viewport()->rect();
    ASSERT_GT(vidljivo.width(), 900);
    struct Slucaj {
        const char* ime;
        std::function<QWidget*()> otvori;
    };
    const Slucaj slucajevi[] = {
        {"the point of sale from the registers window",
         [&] {
             glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
             QApplication::processEvents();
             frmRegistratori* r = frmRegistratori::instanca();
             QTreeWidgetItem* c = r ? Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rIzlaz)) : nullptr;
             if (!c) return static_cast<QWidget*>(nullptr);
             r->TreeView1->setCurrentItem(c);
             r->TreeView1_NodeClick(c);
             r->cmdPOS->click();
             QApplication::processEvents();
             return static_cast<QWidget*>(frmPos::instanca());
         }},
        {"the bills of materials beside the stock window and the registers window",
         [&] {
             zalihe();
             glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
             glavni->stavka(QStringLiteral("mnuProizvodnjaSastavnice"))->trigger();
             QApplication::processEvents();
             return static_cast<QWidget*>(frmSastavnice::instanca());
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        QMdiSubWindow* o = okvir(s.otvori());
        ASSERT_TRUE(o);
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_TRUE(o->isVisible());
        EXPECT_FALSE(o->isMaximized());
        EXPECT_TRUE(glavni->mdi()->viewport()->rect().contains(o->geometry()))
            << o->geometry().x() << "," << o->geometry().y() << " " << o->width() << "x" << o->height() << " in "
            << glavni->mdi()->viewport()->width() << "x" << glavni->mdi()->viewport()->height();
        RegistarProzora::istovariSve();
        QApplication::processEvents();
    }
}
