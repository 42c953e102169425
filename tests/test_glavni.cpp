// The main window: its menu tree, the strip of open windows, arranging child windows,
// the load and the shut-down.
#include "Okruzenje.h"

#include "app/MeniGlavni.h"
#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Kolone.h"
#include "common/Prozor.h"
#include "common/ProzorListe.h"
#include "common/TabStrip.h"
#include "common/Twips.h"
#include "data/Baza.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QWheelEvent>

#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <functional>

namespace P = Promenljive;

namespace {

QStringList g_dogadjaji;

// A window as every window with a tab behaves: registers on load, selects on activation,
// removes on unload.
class ProbniProzor : public Prozor {
public:
    explicit ProbniProzor(const QString& naslov) : Prozor(QString()) { setCaption(naslov); resize(300, 200); }

protected:
    void Form_Load() override { Funkcije::TabsMainAdd(this); }
    void Form_Activate() override { Funkcije::TabsMainSelected(this); }
    void Form_Unload() override {
        g_dogadjaji << QStringLiteral("unload ") + Name();
        Funkcije::TabsMainRemove(this);
    }
};

// A list window as the program's are: designed larger than the least it may be made, with
// the grid whose layout file keeps its size.
class VelikiProzor : public ProzorListe {
public:
    explicit VelikiProzor(const QString& naslov) : ProzorListe(QString()) {
        setCaption(naslov);
        resize(700, 500);
        auto* g = new QTableView(this);
        g->setObjectName(QStringLiteral("DataGrid1"));
    }

protected:
    // The list windows' resize rule: near the main window's right or bottom edge, back to
    // the left or top.
    void resizeEvent(QResizeEvent* e) override {
        ProzorListe::resizeEvent(e);
        zadrziUGlavnom();
    }
};

class Glavni : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        g_dogadjaji.clear();
        for (const char* ime : {"frmA", "frmB", "frmC"})
            RegistarProzora::registrujVrstu(QString::fromLatin1(ime),
                                            [ime] { return new ProbniProzor(QStringLiteral("Prozor ") + QLatin1String(ime)); },
                                            true);
        RegistarProzora::registrujVrstu(QStringLiteral("frmNovi"), [] { return new ProbniProzor(QStringLiteral("Novi")); }, false);
        for (const char* ime : {"frmD", "frmE", "frmF"})
            RegistarProzora::registrujVrstu(QString::fromLatin1(ime),
                                            [ime] { return new VelikiProzor(QStringLiteral("Prozor ") + QLatin1String(ime)); },
                                            true);
        glavni = std::make_unique<frmMain>();
        glavni->show();
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        glavni.reset();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }
    TabStrip* traka() { return glavni->tabStrip(); }
    QStringList kljucevi() {
        QStringList l;
        for (int i = 1; i <= traka()->brojTabova(); ++i) l << traka()->kljuc(i);
        return l;
    }
    std::unique_ptr<frmMain> glavni;
};

}  // namespace

TEST_F(Glavni, MenuBarAndHiddenRoots) {
    QStringList bar;
    for (QAction* a : glavni->menuBar()->actions())
        if (a->isVisible()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Glavni meni", "Zalihe", "Dokumenti", "Partneri", "Prozor", "Ostalo"}));
    struct Slucaj {
        const char* ime;
        bool vidljiva;
        bool omogucena;
    };
    const Slucaj slucajevi[] = {
        {"mnuProizvodnja", false, true}, {"mnuFinansije", false, true},  {"mnuOstaloBazaPoslovnaGodina", false, false},
        {"mnuIzlaz", true, true},        {"mnuCas", true, true},         {"mnuBrisanjeTMPTabela", true, true},
        {"mnuPomoc", true, true},        {"mnuPregledZaliha", true, false},  // its window is not part of the program yet
        {"mnuRealizuj", true, false},    {"mnuFilterArtikala", false, false}, {"mnuFisk", false, true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        QAction* a = glavni->stavka(QString::fromLatin1(s.ime));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->isVisible(), s.vidljiva);
        if (s.vidljiva) EXPECT_EQ(a->isEnabled(), s.omogucena);
    }
    EXPECT_EQ(glavni->stavka(QStringLiteral("mnuPomoc"))->shortcut(), QKeySequence(Qt::Key_F1));
    QMenu* rep = glavni->meni(QStringLiteral("mnuDokStavRep"));
    ASSERT_TRUE(rep);
    QStringList stavke;
    for (QAction* a : rep->actions()) stavke << a->text();
    EXPECT_EQ(stavke, (QStringList{"Kartica artikla", "Dodaj stavke sa drugog dokumenta", "Promeni predznak za količine",
                                   "Automatsko podešavanje kolona", "Izvoz u MS Excel"}));
    int korena = 0;
    for (const StavkaMenija& st : meniGlavni())
        if (st.roditelj.isEmpty() && st.skrivena) ++korena;
    EXPECT_EQ(korena, 10 + 1);  // the ten pop-up roots and the hidden "Finansije"
}

// F1 and the first run open the help page. When no program takes it, F1's message names it;
// the first run says nothing, whatever became of the request (the first start showed the
// message before the main window could be used).
TEST_F(Glavni, HelpCommandOpensThePage) {
    struct Slucaj {
        const char* naziv;
        std::function<void()> otvori;
        bool otvaranjeUspeva;
        bool kaze = true;  // a refusal is said
    };
    const auto prvoPokretanje = [] {
        P::PrvoPokretanje = true;
        Funkcije::ZavrsiPokretanje();
    };
    const QList<Slucaj> slucajevi = {
        {"F1", [this] { glavni->stavka(QStringLiteral("mnuPomoc"))->trigger(); }, true},
        {"F1 without a program", [this] { glavni->stavka(QStringLiteral("mnuPomoc"))->trigger(); }, false},
        {"first run", prvoPokretanje, true},
        {"first run without a program", prvoPokretanje, false, false},
    };
    const QString stranica = putanja(QStringLiteral("help/help.html"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        dijalozi.otvoreno.clear();
        dijalozi.prikazano.clear();
        dijalozi.otvaranjeUspeva = s.otvaranjeUspeva;
        s.otvori();
        ASSERT_EQ(dijalozi.otvoreno.size(), 1);
        EXPECT_EQ(dijalozi.otvoreno[0], stranica);
        if (s.otvaranjeUspeva || !s.kaze) {
            EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        } else {
            ASSERT_EQ(dijalozi.prikazano.size(), 1);
            EXPECT_EQ(dijalozi.prikazano[0].tekst, QStringLiteral("Nije pronađen program za otvaranje fajla: ") + stranica);
            EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
        }
    }
}

// Turning the wheel over the strip or pressing an arrow key in it selects another tab as
// a click does: that tab's window becomes the active one, so tab and window agree.
TEST_F(Glavni, WheelAndArrowKeysInTheStripActAsAClick) {
    Prozor* a = RegistarProzora::prikazi(QStringLiteral("frmA"));
    Prozor* b = RegistarProzora::prikazi(QStringLiteral("frmB"));
    Prozor* c = RegistarProzora::prikazi(QStringLiteral("frmC"));
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(traka()->izabrana(), 3);
    auto tockic = [this](int ugao) {
        const QPointF tacka = traka()->tabRect(0).center();
        QWheelEvent e(tacka, traka()->mapToGlobal(tacka), QPoint(), QPoint(0, ugao), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(traka(), &e);
    };
    auto taster = [this](int kljuc) {
        QKeyEvent e(QEvent::KeyPress, kljuc, Qt::NoModifier);
        QApplication::sendEvent(traka(), &e);
    };
    struct Slucaj {
        const char* naziv;
        std::function<void()> dogadjaj;
        int tab;
        Prozor* prozor;
    };
    const QList<Slucaj> slucajevi = {
        {"wheel away from the user", [&] { tockic(120); }, 2, b},
        {"wheel again", [&] { tockic(120); }, 1, a},
        {"wheel towards the user", [&] { tockic(-120); }, 2, b},
        {"right arrow", [&] { taster(Qt::Key_Right); }, 3, c},
        {"left arrow", [&] { taster(Qt::Key_Left); }, 2, b},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        s.dogadjaj();
        QApplication::processEvents();
        EXPECT_EQ(traka()->izabrana(), s.tab);
        ASSERT_TRUE(glavni->mdi()->activeSubWindow());
        EXPECT_EQ(glavni->mdi()->activeSubWindow()->widget(), s.prozor);
    }
    // The strip's own changes by code still activate nothing.
    RegistarProzora::aktiviraj(a);
    EXPECT_EQ(traka()->izabrana(), 1);
    EXPECT_EQ(glavni->mdi()->activeSubWindow()->widget(), a);
}

// The tool bar and the strip have the designed sizes; the strip follows the window's
// width and never holds the window wider than asked, however many tabs are open.
TEST_F(Glavni, StripLayoutFollowsTheWindow) {
    glavni->showNormal();
    for (int i = 1; i <= 60; ++i)
        traka()->dodaj(QStringLiteral("frmT%1").arg(i), QStringLiteral("Prozor sa dugim naslovom broj %1").arg(i));
    QApplication::processEvents();
    auto* bar = glavni->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_TRUE(bar);
    const double twipsPoPikselu = 1440.0 / glavni->logicalDpiX();
    auto piksela = [&](double twips) { return int(std::lround(twips / twipsPoPikselu)); };
    EXPECT_EQ(bar->height(), piksela(420));
    for (const QSize velicina : {QSize(1000, 700), QSize(1000, 700), QSize(1000, 700), QSize(640, 480), QSize(1000, 700)}) {
        SCOPED_TRACE(velicina.width());
        glavni->resize(velicina);
        QApplication::processEvents();
        EXPECT_EQ(glavni->size(), velicina);
        EXPECT_LE(glavni->minimumSizeHint().width(), 640);
        EXPECT_EQ(traka()->parentWidget(), bar);
        EXPECT_EQ(traka()->x(), piksela(120));
        EXPECT_EQ(traka()->height(), piksela(375));
        EXPECT_EQ(traka()->width(), glavni->width());
    }
    // The program's icon is the window's.
    EXPECT_FALSE(glavni->windowIcon().isNull());
    EXPECT_EQ(glavni->windowIcon().pixmap(QSize(64, 64)).toImage().pixelColor(32, 2), QColor(28, 78, 140));
}

TEST_F(Glavni, TabStripProtocol) {
    Prozor* a = RegistarProzora::prikazi(QStringLiteral("frmA"));
    Prozor* b = RegistarProzora::prikazi(QStringLiteral("frmB"));
    Prozor* c = RegistarProzora::prikazi(QStringLiteral("frmC"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(kljucevi(), (QStringList{"frmA", "frmB", "frmC"}));
    EXPECT_EQ(traka()->naslov(1), QStringLiteral("Prozor frmA"));
    EXPECT_EQ(traka()->izabrana(), 3);

    // Activating a window selects its tab and clears every highlight.
    traka()->istakni(2, true);
    RegistarProzora::aktiviraj(a);
    EXPECT_EQ(traka()->izabrana(), 1);
    EXPECT_FALSE(traka()->istaknuta(2));

    // A click on a tab highlights it and activates its window.
    emit traka()->tabBarClicked(1);
    EXPECT_EQ(traka()->izabrana(), 2);
    EXPECT_EQ(glavni->mdi()->activeSubWindow()->widget(), b);

    // A hidden window: its tab is highlighted, no window is activated.
    c->parentWidget()->hide();
    emit traka()->tabBarClicked(2);
    EXPECT_TRUE(traka()->istaknuta(3));
    EXPECT_EQ(glavni->mdi()->activeSubWindow()->widget(), b);

    // While tabs change by code, a click activates nothing.
    Funkcije::TabPromena = true;
    emit traka()->tabBarClicked(0);
    EXPECT_EQ(glavni->mdi()->activeSubWindow()->widget(), b);
    EXPECT_FALSE(traka()->istaknuta(1));
    Funkcije::TabPromena = false;

    // Closing the middle window removes only its tab; reopening puts it at the end.
    b->istovari();
    EXPECT_EQ(kljucevi(), (QStringList{"frmA", "frmC"}));
    RegistarProzora::prikazi(QStringLiteral("frmB"));
    EXPECT_EQ(kljucevi(), (QStringList{"frmA", "frmC", "frmB"}));

    // A duplicate key is refused with the error box, the strip unchanged.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    Funkcije::TabsMainAdd(a);
    EXPECT_EQ(kljucevi(), (QStringList{"frmA", "frmC", "frmB"}));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("TabsMainAdd")));
    EXPECT_FALSE(Funkcije::TabPromena);

    // A tab whose window is gone: a click only clears the highlights.
    traka()->dodaj(QStringLiteral("frmNema"), QStringLiteral("x"));
    emit traka()->tabBarClicked(3);
    EXPECT_FALSE(traka()->istaknuta(4));
}

TEST_F(Glavni, TabOfAWindowOfItsOwn) {
    Prozor* n = RegistarProzora::prikazi(QStringLiteral("frmNovi"));
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->isWindow());
    RegistarProzora::prikazi(QStringLiteral("frmA"));
    emit traka()->tabBarClicked(0);
    EXPECT_TRUE(traka()->istaknuta(1));
    EXPECT_EQ(kljucevi(), (QStringList{"frmNovi", "frmA"}));
}

TEST_F(Glavni, ArrangeCommands) {
    // Room for three windows at their minimum in a row and in a column.
    glavni->resize(1100, 900);
    QApplication::processEvents();
    glavni->stavka(QStringLiteral("mnuHor"))->trigger();  // no window: nothing happens
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    for (const char* ime : {"frmA", "frmB", "frmC"}) RegistarProzora::prikazi(QString::fromLatin1(ime));
    const QRect r = glavni->mdi()->viewport()->rect();
    struct Slucaj {
        const char* stavka;
        bool punaSirina;
        bool punaVisina;
    };
    for (const Slucaj s : {Slucaj{"mnuHor", true, false}, Slucaj{"mnuVer", false, true}}) {
        SCOPED_TRACE(s.stavka);
        glavni->stavka(QString::fromLatin1(s.stavka))->trigger();
        QRect unija;
        for (QMdiSubWindow* sub : glavni->mdi()->subWindowList()) {
            EXPECT_EQ(sub->width() == r.width(), s.punaSirina);
            EXPECT_EQ(sub->height() == r.height(), s.punaVisina);
            EXPECT_FALSE(unija.intersects(sub->geometry()));
            unija |= sub->geometry();
        }
        EXPECT_EQ(unija, r);
    }
    glavni->stavka(QStringLiteral("mnuCas"))->trigger();
    const QList<QMdiSubWindow*> l = glavni->mdi()->subWindowList(QMdiArea::CreationOrder);
    EXPECT_LT(l[0]->pos().x(), l[2]->pos().x());
    EXPECT_LT(l[0]->pos().y(), l[2]->pos().y());
}

// Cascade and tiling never make a window smaller than its minimum (the least that still
// shows its controls) and keep it inside the area; tiling covers the whole area. The
// windows start as stubs, as an earlier cascade left them.
TEST_F(Glavni, ArrangingKeepsEveryWindowAtItsMinimumInsideTheArea) {
    glavni->resize(1000, 760);
    QApplication::processEvents();
    for (const char* ime : {"frmD", "frmE", "frmF"}) RegistarProzora::prikazi(QString::fromLatin1(ime));
    const QRect r = glavni->mdi()->viewport()->rect();
    struct Slucaj {
        const char* stavka;
        bool pokriva;  // the windows cover the area without overlapping
    };
    for (const Slucaj s : {Slucaj{"mnuCas", false}, Slucaj{"mnuHor", true}, Slucaj{"mnuVer", true}, Slucaj{"mnuCas", false}}) {
        SCOPED_TRACE(s.stavka);
        for (QMdiSubWindow* sub : glavni->mdi()->subWindowList()) sub->resize(120, 22);
        glavni->stavka(QString::fromLatin1(s.stavka))->trigger();
        QApplication::processEvents();
        QRect unija;
        qint64 povrsina = 0;
        for (QMdiSubWindow* sub : glavni->mdi()->subWindowList()) {
            const QSize najmanja = Prozor::najmanjaVelicina(QSize(700, 500), sub->widget());
            EXPECT_GE(sub->widget()->width(), najmanja.width());
            EXPECT_GE(sub->widget()->height(), najmanja.height());
            EXPECT_TRUE(r.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
            unija |= sub->geometry();
            povrsina += qint64(sub->width()) * sub->height();
        }
        if (s.pokriva) {
            EXPECT_EQ(unija, r);
            EXPECT_EQ(povrsina, qint64(r.width()) * r.height());
        }
    }
}

// A layout file keeps the window's size, never one below the window's minimum (a minimised
// window or a stub of one).
TEST_F(Glavni, ALayoutFileNeverStoresASizeBelowTheMinimum) {
    glavni->resize(1000, 760);
    auto* p = RegistarProzora::prikazi(QStringLiteral("frmD"));
    ASSERT_TRUE(p);
    auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget());
    ASSERT_TRUE(sub);
    auto* grid = p->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    struct Slucaj {
        const char* ime;
        std::function<void()> radnja;
    };
    const Slucaj slucajevi[] = {
        {"made a stub", [&] { sub->resize(120, 22); }},
        {"minimised", [&] { sub->showMinimized(); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        sub->showNormal();
        s.radnja();
        QApplication::processEvents();
        Funkcije::SnimiKolone(p, grid, QStringLiteral("output"));
        QFile f(Funkcije::FajlKolona(QStringLiteral("frmD")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList linije = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        ASSERT_GE(linije.size(), 3);
        const QSize najmanja = Prozor::najmanjaVelicina(QSize(700, 500), p);
        EXPECT_GE(linije[1].trimmed().toDouble(), Twips::uTwips(najmanja.width(), p) - 1);
        EXPECT_GE(linije[2].trimmed().toDouble(), Twips::uTwips(najmanja.height(), p) - 1);
    }
}

// A window of its own (a dialog) opens centred on the main window.
TEST_F(Glavni, AWindowOfItsOwnOpensCentredOnTheMainWindow) {
    glavni->setGeometry(150, 120, 1000, 700);
    QApplication::processEvents();
    Prozor* n = RegistarProzora::prikazi(QStringLiteral("frmNovi"));
    ASSERT_TRUE(n);
    QApplication::processEvents();
    const QPoint razlika = n->frameGeometry().center() - glavni->frameGeometry().center();
    EXPECT_LE(razlika.manhattanLength(), 4) << razlika.x() << "," << razlika.y();
}

TEST_F(Glavni, LoadRunsCleanUpAndUpgradesAndEmptiesTheStrip) {
    Funkcije::Inicijalizacija();
    pisiFajl(QStringLiteral("ravoupgrade.ini"),
             "[upgrade:001]\r\n[desc]\r\nNova vrsta\r\n[begin]\r\ninsert into vrste (v_txt) values ('Nova')\r\n[end]\r\n");
    traka()->dodaj(QStringLiteral("frmX"), QStringLiteral("x"));
    glavni->MDIForm_Load();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(QStringLiteral("Od poslednje nadogradnje potrebno je nadograditi: ")));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM vrste")).toInt(), 1);
    EXPECT_EQ(traka()->brojTabova(), 0);
    EXPECT_DOUBLE_EQ(P::FontFaktor, 1.0);
}

TEST_F(Glavni, ShutDownOrder) {
    Funkcije::Inicijalizacija();
    glavni->MDIForm_Load();
    const qint64 id = P::ProcesID;
    const QString baza = Baza::putanja();
    RegistarProzora::prikazi(QStringLiteral("frmA"));
    RegistarProzora::prikazi(QStringLiteral("frmNovi"));
    // The settings changed during the run are what the file gets.
    P::Decimale = 4;
    // A settings change of the database path must not redirect the clean-up.
    P::ConnString = QStringLiteral("Driver={SQLite};Dbq=/drugi/fajl.db;");
    QObject::connect(glavni.get(), &frmMain::ugasen, [&] {
        g_dogadjaji << QStringLiteral("ravo.ini %1").arg(QString::fromUtf8(citajFajl(QStringLiteral("ravo.ini"))).contains(QStringLiteral("Decimale=4")));
    });
    glavni->stavka(QStringLiteral("mnuIzlaz"))->trigger();
    EXPECT_EQ(g_dogadjaji, (QStringList{"unload frmNovi", "unload frmA", "ravo.ini 1"}));
    EXPECT_TRUE(glavni->jeUgasen());
    EXPECT_FALSE(Baza::otvorena());
    EXPECT_FALSE(Procesi::jeZiv(baza, id));
    Baza::otvori(baza);
    int svoje = 0;
    for (const QString& t : Baza::tabele())
        if (Procesi::pripada(t, id)) ++svoje;
    EXPECT_EQ(svoje, 0);
}

// A setting another instance saved while this one ran is not undone at this one's exit;
// what this one changed is written.
TEST_F(Glavni, ShutDownKeepsAnotherInstancesSettings) {
    Funkcije::Inicijalizacija();
    glavni->MDIForm_Load();
    QByteArray fajl = citajFajl(QStringLiteral("ravo.ini"));
    ASSERT_TRUE(fajl.contains("InoValuta=EUR\r\n"));
    pisiFajl(QStringLiteral("ravo.ini"), fajl.replace("InoValuta=EUR\r\n", "InoValuta=USD\r\n"));
    P::Decimale = 4;
    glavni->close();
    const QByteArray posle = citajFajl(QStringLiteral("ravo.ini"));
    EXPECT_TRUE(posle.contains("InoValuta=USD\r\n")) << posle.toStdString();
    EXPECT_TRUE(posle.contains("Decimale=4\r\n")) << posle.toStdString();
}

TEST_F(Glavni, ShutDownLeavesOtherInstancesTables) {
    pripremi();
    const qint64 drugi = Procesi::registruj();
    // The other instance's working tables as an earlier version kept them, in the file.
    for (const QString& osnova : Procesi::osnovniNazivi())
        Sql::izvrsi(QStringLiteral("CREATE TABLE main.%1%2 (t_id INTEGER PRIMARY KEY)").arg(osnova).arg(drugi));
    // The other instance runs: it holds its process lock (a start drops a dead one's tables).
    const int brava = ::open(QFile::encodeName(Procesi::putanjaBrave(Baza::putanja(), drugi)).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(brava, 0);
    ASSERT_EQ(::flock(brava, LOCK_EX | LOCK_NB), 0);
    Baza::zatvori();
    Funkcije::Inicijalizacija();
    glavni->MDIForm_Load();
    glavni->close();
    ::close(brava);
    Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
    int njegove = 0;
    for (const QString& t : Baza::tabele())
        if (Procesi::pripada(t, drugi)) ++njegove;
    EXPECT_EQ(njegove, 11);
}

TEST_F(Glavni, ShutDownAnsweredNoKeepsTheSettingsFile) {
    Funkcije::Inicijalizacija();
    glavni->MDIForm_Load();
    const QByteArray prije = citajFajl(QStringLiteral("ravo.ini"));
    P::Decimale = 5;
    // A table of its own in the file (the bill-of-materials window keeps its tables there)
    // cannot be dropped while another connection holds the database: the box, and No ends
    // the shut-down before the settings file is written.
    Sql::izvrsi(QStringLiteral("CREATE TABLE main.tmpSasArt%1 (s_id INTEGER PRIMARY KEY)").arg(P::ProcesID));
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
    {
        QSqlDatabase druga = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("druga"));
        druga.setDatabaseName(Baza::putanja());
        ASSERT_TRUE(druga.open());
        QSqlQuery q(druga);
        q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        Sql::izvrsi(QStringLiteral("PRAGMA busy_timeout=10"));
        glavni->close();
        q.exec(QStringLiteral("ROLLBACK"));
        druga.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("druga"));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(QStringLiteral("Greška u proceduri: MDIForm_Unload\r\nu modulu: frmMain")));
    EXPECT_EQ(citajFajl(QStringLiteral("ravo.ini")), prije);
}
