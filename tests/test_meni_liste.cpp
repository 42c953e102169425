// The pop-up commands of the list windows as the user reaches them: the right button or F12
// over a grid stores the window and opens its menu, an item runs on that window. Item
// states per window and family, column fitting, Excel export, the item grid's card, sign
// change and line pick, the stock list's article filter.
#include "ZaliheOkruzenje.h"

#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Formati.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/ProzorListe.h"
#include "common/Stabla.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"
#include "transfers/frmDokumentPrenos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace P = Promenljive;

namespace {

// Drives the pop-up commands of the list windows through a real main window over a small seeded
// database. A test opens a window from the main menu, sends a mouse or key event to one of its
// grids, then triggers a menu item by its name. The link between the two steps is P::AktivnaForma,
// which opening the menu sets to the window's name, so the menu has to be opened before its item
// is triggered. Edited lines are read and written directly in the table tmpui followed by
// P::ProcesID, and results are checked there, in the widgets, in the recorded dialogs or in the
// exported workbook.
class MeniListe : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        // The expected texts and number formats count on two decimals, for example 0.625 shown as
        // 0,62.
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        P::InoValuta = QStringLiteral("EUR");
        P::DefaultPorez = QStringLiteral("20");
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Alfa')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES ('2024-01-01', 1, 117.5)"));
        a = artikal();
        b = artikal();
        // Article a has 4 units per alternative unit, so a quantity of 2 goes with an alternative
        // quantity of 0.5. Article b below gets no such ratio, and the refused quantity test
        // depends on that.
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'A1', a_naziv = 'Šraf', a_ajmk = 4, a_jm = 'kom', a_ajm = 'pak', "
                                   "a_por = 20 WHERE a_id = ?"),
                    {a});
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'B1', a_naziv = 'Vijak', a_por = 20 WHERE a_id = ?"), {b});
        // One receipt brings in both articles, so the input register already holds document 1
        // before a test adds its own. Row counts and row searches in that register have to allow
        // for it.
        const qint64 prijem = dokument(rUlaz, QStringLiteral("1"));
        ulaz(prijem, a, 1, 10, 100);
        ulaz(prijem, b, 1, 5, 40);
        // The stock figures are written by hand to match the receipt above: 10 of a and 5 of b.
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 10 WHERE z_art = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 5 WHERE z_art = ?"), {b});
        registrujProzore();
        glavni = std::make_unique<frmMain>();
        glavni->show();
        glavni->mdi()->resize(1400, 900);
    }
    void TearDown() override {
        // Windows are unloaded while the main window still exists. After that the order of SetUp
        // is undone: the main window goes first, then the registered window kinds.
        RegistarProzora::istovariSve();
        glavni.reset();
        RegistarProzora::zaboraviVrste();
        ZaliheTest::TearDown();
    }

    QMenu* meni(const char* ime) const { return glavni->meni(QString::fromLatin1(ime)); }
    QAction* stavka(const char* ime) const { return glavni->stavka(QString::fromLatin1(ime)); }
    // The right button on a grid's cell; the menu it opened is closed again, its items'
    // states stay.
    static void desniKlik(QTableView* grid, int red = 0, int kolona = 3) {
        const QModelIndex i = grid->model()->index(red, kolona);
        // An index outside the model, as in an empty list, has no cell rectangle. The press then
        // lands near the viewport's corner, so the menu can be opened over an empty grid too.
        const QPointF t = i.isValid() ? QPointF(grid->visualRect(i).center()) : QPointF(5, 5);
        QMouseEvent e(QEvent::MouseButtonPress, t, grid->viewport()->mapToGlobal(t), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
        // sendEvent delivers the press before it returns, so the menu and the active form are
        // already set when the next line hides the menu.
        QApplication::sendEvent(grid->viewport(), &e);
        zatvoriMenije();
    }
    // Delivers a bare key press straight to the widget, whether or not it has the focus. The event
    // carries no text, so it suits command keys and not the typing of characters.
    static void kuca(QWidget* w, int taster) {
        QKeyEvent e(QEvent::KeyPress, taster, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A pop-up menu is a top-level widget, so scanning those finds the open one without knowing
    // its name. It is hidden and not destroyed, because its items are triggered and inspected
    // afterwards. An open pop-up would also keep taking the mouse and keyboard input of the
    // following steps.
    static void zatvoriMenije() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) w->hide();
    }
    frmRegistratori* registri(qint64 registar) {
        stavka("mnuUlazIzlaz")->trigger();
        QApplication::processEvents();
        frmRegistratori* r = frmRegistratori::instanca();
        EXPECT_TRUE(r);
        if (!r) return nullptr;
        // Register nodes are keyed by r and the register's id, for example r3 for id 3, while 0
        // stands for the node n0. The node's click handler is called directly after the selection,
        // so the list is loaded without a mouse event on the tree.
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, registar ? QStringLiteral("r%1").arg(registar) : QStringLiteral("n0"));
        EXPECT_TRUE(c);
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        return r;
    }
    // An editor for a new document of the register, opened from the registers window.
    Prozor* urednik(qint64 registar) {
        frmRegistratori* r = registri(registar);
        if (!r) return nullptr;
        r->cmdNoviDok_Click();
        QApplication::processEvents();
        // The transfer register has an editor class of its own, and the other registers used here
        // share frmDokument. Callers that need members of the editor cast the result back
        // according to the register they passed.
        Prozor* w = registar == rPrenos ? static_cast<Prozor*>(frmDokumentPrenos::instanca())
                                        : static_cast<Prozor*>(frmDokument::instanca());
        EXPECT_TRUE(w);
        return w;
    }
    // Finds a grid by its object name, which lets one test treat both editor classes alike through
    // their common base. DataGrid1 is the article grid; the document editor has a second one,
    // DataGrid2.
    static QTableView* mreza(Prozor* w, const char* ime = "DataGrid1") {
        return w->findChild<QTableView*>(QString::fromLatin1(ime));
    }
    // Finds the row of an article by the value in the t_art field, whose position is looked up by
    // name because the two editors lay out their columns differently. The result is -1 when the
    // article is not among the rows, and it holds only until the grid is reloaded.
    static int red(QTableView* g, qint64 art) {
        auto* m = static_cast<ListaModel*>(g->model());
        const int k = int(m->polja().indexOf(QStringLiteral("t_art")));
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, k).toLongLong() == art) return i;
        return -1;
    }
    // Reads an article's line straight from the working table, so a check does not depend on what
    // the grid shows or rounds. Without a line the list stays empty, which differs from any
    // expected list of values and so fails the comparison.
    static QVariantList tmpui(qint64 art, const char* kolone = "t_kol, t_altkol, t_netovrednost") {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT %1 FROM tmpui%2 WHERE t_art = ?").arg(QString::fromLatin1(kolone)).arg(P::ProcesID),
                                  {art});
        QVariantList l;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) l << q.value(i);
        return l;
    }

    // Held by pointer so that TearDown can destroy it at a chosen moment, between unloading the
    // windows and forgetting their kinds.
    std::unique_ptr<frmMain> glavni;
    qint64 a = 0, b = 0;
};

// Opens a menu in one window after another and compares the enabled state of its items with a
// table. The same items are shared between windows, so a state set by one window must be set anew
// by the next.
TEST_F(MeniListe, ItemStatesFollowTheWindowAndGridThatOpenedTheMenu) {
    struct Slucaj {
        const char* opis;
        std::function<void()> otvori;
        QString aktivna;
        QList<QPair<const char*, bool>> omogucene;
    };
    // The cases run in this order and each starts from the windows the previous one left. The
    // second cancels the editor of the first, the third starts a pick from the transfer editor of
    // the second, and the fourth ends that pick. The last opens nothing and therefore still
    // expects the registers window as the active form.
    const QList<Slucaj> slucajevi = {
        {"document editor, cost grid",
         [this] {
             // The menu is opened over the second grid, whose lines are costs and not articles.
             // That is why the card and the sign change are expected to be disabled here.
             Prozor* d = urednik(rIzlaz);
             desniKlik(mreza(d, "DataGrid2"));
         },
         QStringLiteral("frmDokument"),
         {{"mnuDokStavKarArt", false}, {"mnuDokStavPromPredznak", false}, {"mnuDokStavUcitKol", true},
          {"mnuDokStavFitColumn", true}, {"mnuDokStavIzvozExcel", true}}},
        {"then the transfer editor's grid gives the card and the sign change back",
         [this] {
             frmDokument::instanca()->cmdOdustani->click();
             QApplication::processEvents();
             desniKlik(mreza(urednik(rPrenos)));
         },
         QStringLiteral("frmDokumentPrenos"),
         {{"mnuDokStavKarArt", true}, {"mnuDokStavPromPredznak", true}, {"mnuDokStavUcitKol", true},
          {"mnuDokStavFitColumn", true}, {"mnuDokStavIzvozExcel", true}}},
        {"goods list during a pick: no other editor",
         [this] {
             // Starts the pick from the transfer editor left open by the previous case. While it
             // runs, new and change are disabled in the registers window, but export and column
             // fitting stay available.
             glavni->klikni(QStringLiteral("mnuDokStavUcitKol"));
             frmRegistratori* r = frmRegistratori::instanca();
             QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rIzlaz));
             r->TreeView1->setCurrentItem(c);
             r->TreeView1_NodeClick(c);
             desniKlik(r->DataGrid1);
         },
         QStringLiteral("frmRegistratori"),
         {{"mnuNoviDok", false}, {"mnuIzmeniDok", false}, {"mnuDokumentRepIzvozExcel", true},
          {"mnuDokumentRepFitColumns", true}}},
        {"levelling list: the columns menu",
         [this] {
             frmRegistratori* r = frmRegistratori::instanca();
             // The pick is ended first, since it keeps the transfer editor hidden. Only then is
             // that editor cancelled, so that no editor is left behind the list.
             r->prekiniIzbor();
             frmDokumentPrenos::instanca()->cmdOdustani->click();
             QApplication::processEvents();
             // Group 1 shows the levelling documents in the same grid that serves the goods
             // documents in group 0. The group shown decides which menu the grid opens.
             r->izaberiGrupu(1);
             desniKlik(r->DataGrid1);
         },
         QStringLiteral("frmRegistratori"),
         {{"mnuFitColumns", true}}},
        // The partners window's items are offered, and the statement editor's export.
        {"partner and statement items", [] {}, QStringLiteral("frmRegistratori"),
         {{"mnuPartneriRepFitColumns", true}, {"mnuNoviTip", true}, {"mnuBrisiTip", true}, {"mnuIzmeniTip", true},
          {"mnuIzvodStavRepIzvozExcel", true}}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        s.otvori();
        EXPECT_EQ(P::AktivnaForma, s.aktivna);
        for (const auto& [ime, da] : s.omogucene) {
            SCOPED_TRACE(ime);
            // A name that matches no item ends the test here instead of dereferencing a null
            // pointer on the next line.
            ASSERT_TRUE(stavka(ime));
            EXPECT_EQ(stavka(ime)->isEnabled(), da);
        }
    }
    // The pick left, the registers window's buttons open editors again.
    frmRegistratori* r = frmRegistratori::instanca();
    // Returning to the goods group and choosing a register shows that the block set by the pick is
    // gone from the window's own button as well.
    r->izaberiGrupu(0);
    QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rIzlaz));
    r->TreeView1->setCurrentItem(c);
    r->TreeView1_NodeClick(c);
    EXPECT_TRUE(r->cmdNoviDok->isEnabled());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

// The command works on the whole working table, not just on the current row. Run twice it must
// give back the starting values, which shows that it negates quantity, alternative quantity and
// net value together and leaves other fields alone.
TEST_F(MeniListe, SignChangeTurnsEveryLineOfTheEditedDocumentWithItsNetValue) {
    struct Slucaj {
        const char* opis;
        qint64 registar;
        int kolonaKolicine;  // where the grid shows the quantity
    };
    // The quantity stands in column 5 of the document editor's grid and in column 7 of the
    // transfer editor's, so the column is part of the case.
    for (const Slucaj& s : {Slucaj{"document editor", rIzlaz, 5}, Slucaj{"transfer editor", rPrenos, 7}}) {
        SCOPED_TRACE(s.opis);
        Prozor* w = urednik(s.registar);
        ASSERT_TRUE(w);
        // A line of a, none of b; the grid shows the used articles only.
        Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 2, t_altkol = 0.5, t_netovrednost = 300 WHERE t_art = ?").arg(P::ProcesID),
                    {a});
        // Article b has no quantity but carries 5 in t_rab. The field has to stay 5 after each
        // turn, since it is not one of the three amounts the command changes.
        Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 0, t_altkol = 0, t_netovrednost = 0, t_rab = 5 WHERE t_art = ?")
                        .arg(P::ProcesID),
                    {b});
        // The lines were written behind the grid's back. Clicking Check1 makes it read them again
        // and keep just the articles with a quantity, so a is left as the single row.
        w->findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
        QTableView* g = mreza(w);
        ASSERT_EQ(g->model()->rowCount(), 1);
        // Any mouse button on the grid makes the editor the active form.
        P::AktivnaForma = QStringLiteral("frmZalihe");
        // The active form was set to a window that is not open here, so the check below can pass
        // only if the left press itself put the editor's name there.
        const QPointF t = g->visualRect(g->model()->index(0, 3)).center();
        QMouseEvent levi(QEvent::MouseButtonPress, t, g->viewport()->mapToGlobal(t), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &levi);
        EXPECT_EQ(P::AktivnaForma, w->Name());
        desniKlik(g);
        // Step 1 turns 2, 0.5 and 300 into -2, -0.5 and -300, and step 2 turns them back.
        const QList<QPair<int, QVariantList>> koraci = {{1, {-2.0, -0.5, -300.0}}, {2, {2.0, 0.5, 300.0}}};
        for (const auto& [put, ocekivano] : koraci) {
            SCOPED_TRACE(put);
            glavni->klikni(QStringLiteral("mnuDokStavPromPredznak"));
            EXPECT_EQ(tmpui(a), ocekivano);
            EXPECT_EQ(tmpui(b), (QVariantList{0.0, 0.0, 0.0}));
            EXPECT_EQ(tmpui(b, "t_rab"), QVariantList{5.0});
            // The grid shows it, with the used articles still the only rows.
            ASSERT_EQ(g->model()->rowCount(), 1);
            // The table alone is not enough: the grid must have been reloaded by the command. Its
            // stored value is compared, not the formatted text.
            EXPECT_DOUBLE_EQ(static_cast<ListaModel*>(g->model())->vrednost(0, s.kolonaKolicine).toDouble(), ocekivano[0].toDouble());
        }
        // The sign change counts as an edit, so cancelling may ask about unsaved lines. The final
        // check compares the recorded texts with those containing that phrase, which holds exactly
        // when no other text was recorded.
        w->findChild<QPushButton*>(QStringLiteral("cmdOdustani"))->click();
        QApplication::processEvents();
    }
    // Nothing is shown but the question on leaving each editor with its changed lines.
    EXPECT_EQ(dijalozi.tekstovi().filter(QStringLiteral("nisu snimljeni")), dijalozi.tekstovi());
}

// Covers the gap between opening a menu and choosing an item, during which the window can be
// closed. The item must then find no window to work on, and must neither load it again nor fall
// back on another one.
TEST_F(MeniListe, ACommandOfAWindowClosedSinceItsMenuOpenedDoesNothing) {
    frmKartica::registruj();
    const QStringList stavke = {"mnuDokStavPromPredznak", "mnuDokStavKarArt", "mnuDokStavIzvozExcel", "mnuDokStavFitColumn",
                                "mnuDokStavUcitKol"};
    for (const QString& st : stavke) {
        SCOPED_TRACE(st.toStdString());
        Prozor* w = urednik(rPrenos);
        ASSERT_TRUE(w);
        // A quantity of 2 gives the sign change something to turn: had it run, the table would
        // hold -2. Since the value is written by SQL and not typed, cancelling the editor asks
        // nothing, and the test expects no texts.
        Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 2 WHERE t_art = ?").arg(P::ProcesID), {a});
        QTableView* g = mreza(w);
        // The card needs a current article, so a cell is made current. Without it the command
        // could do nothing for the wrong reason.
        g->setCurrentIndex(g->model()->index(0, 3));
        desniKlik(g);
        ASSERT_EQ(P::AktivnaForma, QStringLiteral("frmDokumentPrenos"));
        w->findChild<QPushButton*>(QStringLiteral("cmdOdustani"))->click();
        QApplication::processEvents();
        // The item is triggered by name after the editor has gone. Closing it does not drop the
        // working table, so the line can still be read below.
        glavni->klikni(st);
        QApplication::processEvents();
        EXPECT_EQ(tmpui(a, "t_kol"), QVariantList{2.0});
        // One check for each possible effect: no pick started, no editor or card loaded, no
        // workbook opened and no message. The registers window must also stay usable, since a pick
        // would have taken it over.
        EXPECT_FALSE(P::IzborAktivan);
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmDokumentPrenos")));
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmKartica")));
        EXPECT_TRUE(dijalozi.otvoreno.isEmpty());
        EXPECT_EQ(dijalozi.tekstovi(), QStringList());
        frmRegistratori* r = frmRegistratori::instanca();
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isEnabled());
        EXPECT_TRUE(r->isVisible());
    }
    // The registers window's own items, the window closed after its menu opened.
    for (const char* st : {"mnuNoviDok", "mnuIzmeniDok", "mnuDokumentRepIzvozExcel", "mnuDokumentRepFitColumns"}) {
        SCOPED_TRACE(st);
        // The window is opened anew in each pass, because the previous pass closed it.
        frmRegistratori* r = registri(rIzlaz);
        ASSERT_TRUE(r);
        desniKlik(r->DataGrid1);
        ASSERT_EQ(P::AktivnaForma, QStringLiteral("frmRegistratori"));
        // The item follows the closing at once, with no events processed in between, so the
        // command has to cope with a window that has only just been closed.
        r->cmdIzlaz_Click();
        glavni->klikni(QString::fromLatin1(st));
        QApplication::processEvents();
        // Checks that the command did not bring the window back while looking for it.
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegistratori")));
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmDokument")));
        EXPECT_TRUE(dijalozi.otvoreno.isEmpty());
        EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    }
}

// Follows a pick from its start in the transfer editor to each of its three ends. Whichever way it
// ends, the same editor must come back visible, enabled and active, and only a chosen document may
// change its quantities.
TEST_F(MeniListe, TheLinePickServesTheEditorThatAskedUntilItIsDoneLeftOrItsWindowCloses) {
    const qint64 izdat = dokument(rIzlaz, QStringLiteral("7"));
    // The issued document holds 3 of a and the transfer starts with 1, so picking the document
    // gives 1 + 3 = 4. The two ways of leaving without a choice keep 1.
    izlaz(izdat, a, 1, 3, 100, 150);
    struct Slucaj {
        const char* opis;
        std::function<void(frmRegistratori*)> zavrsi;
        double kolicina;  // a's quantity in the transfer afterwards
        bool registri;    // the registers window is still open
    };
    const QList<Slucaj> slucajevi = {
        {"a document double-clicked",
         [](frmRegistratori* r) {
             // The document made above is the only one in the output register, so row 0 is that
             // document.
             r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 2));
             r->DataGrid1_DblClick();
         },
         4, true},
        {"Esc in the list", [](frmRegistratori* r) { kuca(r->DataGrid1, Qt::Key_Escape); }, 1, true},
        {"the registers window closed", [](frmRegistratori* r) { r->cmdIzlaz_Click(); }, 1, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        auto* t = static_cast<frmDokumentPrenos*>(urednik(rPrenos));
        ASSERT_TRUE(t);
        Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 1 WHERE t_art = ?").arg(P::ProcesID), {a});
        desniKlik(t->DataGrid1);
        glavni->klikni(QStringLiteral("mnuDokStavUcitKol"));
        // During the pick the transfer editor is hidden but stays loaded with its lines, while the
        // registers window is enabled for browsing.
        ASSERT_TRUE(P::IzborAktivan);
        EXPECT_FALSE(t->isVisible());
        frmRegistratori* r = frmRegistratori::instanca();
        EXPECT_TRUE(r->isEnabled());
        // The user looks around: the output register, the list's pop-up (which names the
        // registers window the active form), its new and change buttons open no editor.
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rIzlaz));
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        desniKlik(r->DataGrid1);
        EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmRegistratori"));
        EXPECT_FALSE(r->cmdNoviDok->isEnabled());
        // Calling the handler directly goes past the disabled button, so the handler itself must
        // refuse to open an editor during a pick. The menu item on the next line is tried in the
        // same way.
        r->cmdNoviDok_Click();
        glavni->klikni(QStringLiteral("mnuIzmeniDok"));
        QApplication::processEvents();
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmDokument")));
        // The pointer taken before the pick must still be the live instance. A second transfer
        // editor would lose the lines already entered.
        EXPECT_EQ(frmDokumentPrenos::instanca(), t);
        EXPECT_FALSE(t->isVisible());
        s.zavrsi(r);
        QApplication::processEvents();
        EXPECT_FALSE(P::IzborAktivan);
        EXPECT_TRUE(t->isVisible());
        EXPECT_TRUE(t->isEnabled());
        // Opening the list's pop-up made the registers window the active form. The end of the pick
        // has to give that back to the editor, otherwise its next menu command would look for the
        // wrong window.
        EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmDokumentPrenos"));
        EXPECT_EQ(tmpui(a, "t_kol"), QVariantList{s.kolicina});
        EXPECT_EQ(RegistarProzora::jeUcitan(QStringLiteral("frmRegistratori")), s.registri);
        if (s.kolicina == 4) {
            // Back with the used articles, a's new quantity in the grid.
            EXPECT_TRUE(t->Check1->isChecked());
            // Only a has a quantity, so the list of used articles has one row, and the sum 1 + 3
            // must show in the transfer column.
            ASSERT_EQ(t->modelStavki()->rowCount(), 1);
            EXPECT_DOUBLE_EQ(t->modelStavki()->vrednost(0, Prenos::kPrenos).toDouble(), 4);
        }
        // The editor is closed in each pass so that the next case starts with a new document.
        t->cmdOdustani->click();
        QApplication::processEvents();
    }
    // Nothing is shown but the question on leaving the transfer with its typed quantities.
    EXPECT_EQ(dijalozi.tekstovi().filter(QStringLiteral("nisu snimljeni")), dijalozi.tekstovi());
}

// Exports a grid and then walks its columns with the same rule the export should follow, comparing
// each cell with the grid's value. The first case covers the document list, the second an editor
// grid with amounts.
TEST_F(MeniListe, ExcelCellsAreTheRowsAndWideColumnsTheGridShows) {
    // Reading the workbook back needs the unzip program, so the test is skipped and not failed
    // where it is not installed.
    if (!imaUnzip()) GTEST_SKIP() << "unzip is not installed";
    dokument(rUlaz, QStringLiteral("12"));
    dokument(rUlaz, QStringLiteral("5"));
    // The note contains quotes and a percent sign, characters that could be damaged on the way
    // from the database to the workbook.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap = 'Napomena ''x'' 50%' WHERE d_broj = '12'"));
    struct Slucaj {
        const char* opis;
        const char* stavka;
        std::function<QTableView*()> pripremi;
        int redova;
    };
    const QList<Slucaj> slucajevi = {
        {"goods list with its text filter", "mnuDokumentRepIzvozExcel",
         [this] {
             frmRegistratori* r = registri(rUlaz);
             r->txtFilter->setText(QStringLiteral("1"));
             r->chkFilter->setChecked(true);
             // setChecked does not emit the clicked signal, so the handler that applies the filter
             // is called explicitly. The text 1 matches documents 1 and 12 but not 5, which gives
             // the two rows expected.
             r->chkFilter_Click();
             // A column 20 twips wide or less is left out, a wider one is exported.
             r->DataGrid1->horizontalHeader()->setMinimumSectionSize(1);
             // There are 1440 twips to the inch, so at 96 dpi 15 twips make one pixel and 45 twips
             // three. Column 2 falls under the limit of 20 and column 3 stays above it. The
             // minimum section size was lowered first, because the header would otherwise refuse
             // such widths.
             r->DataGrid1->setColumnWidth(2, Twips::uPiksele(15, r->DataGrid1));
             EXPECT_LE(Twips::uTwips(r->DataGrid1->columnWidth(2), r->DataGrid1), 20);
             r->DataGrid1->setColumnWidth(3, Twips::uPiksele(45, r->DataGrid1));
             desniKlik(r->DataGrid1);
             return r->DataGrid1;
         },
         2},
        {"transfer grid with the used articles", "mnuDokStavIzvozExcel",
         [this] {
             // The filter set by the previous case is taken off before the window is used again.
             frmRegistratori::instanca()->chkFilter->setChecked(false);
             frmRegistratori::instanca()->chkFilter_Click();
             auto* t = static_cast<frmDokumentPrenos*>(urednik(rPrenos));
             // 0.625 is 2.5 divided by a's 4 units per alternative unit. It lies exactly on a half
             // of the second decimal, the case where a spreadsheet's rounding could differ from
             // the grid's.
             Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 2.5, t_altkol = 0.625 WHERE t_art = ?").arg(P::ProcesID), {a});
             t->Check1->click();
             desniKlik(t->DataGrid1);
             return t->DataGrid1;
         },
         1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        QTableView* g = s.pripremi();
        // The model may hold only the rows loaded so far. The rest are fetched before counting, so
        // that the comparison covers the full list.
        auto* m = static_cast<ListaModel*>(g->model());
        while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        ASSERT_EQ(m->rowCount(), s.redova);
        // Cleared so that the count below belongs to this export alone.
        dijalozi.otvoreno.clear();
        glavni->klikni(QString::fromLatin1(s.stavka));
        ASSERT_EQ(dijalozi.otvoreno.size(), 1);
        const CelijeXlsx x = citajXlsx(dijalozi.otvoreno[0]);
        int izvezeno = 0;
        for (int k = 0; k < m->columnCount(); ++k) {
            // The letter advances only for exported columns. With column 2 left out, column 3
            // takes the letter right after column 1, so a gap in the sheet would show as a wrong
            // heading. One letter is enough for up to 26 columns.
            if (g->isColumnHidden(k) || Twips::uTwips(g->columnWidth(k), g) <= 20) continue;
            const QString slovo(QChar(QLatin1Char(char('A' + izvezeno++))));
            SCOPED_TRACE(m->polja().at(k).toStdString());
            EXPECT_EQ(x.vrednosti.value(slovo + QStringLiteral("1")), m->headerData(k, Qt::Horizontal).toString());
            for (int r = 0; r < m->rowCount(); ++r) {
                // Row 1 holds the headings, so model row 0 is sheet row 2.
                const QString celija = slovo + QString::number(r + 2);
                // The value the grid shows (also one the document list fills itself).
                auto* dokumenti = qobject_cast<ModelDokumenata*>(m);
                // The document list computes some of its columns itself, and the general accessor
                // would not show those. Other lists have only their stored values.
                const QVariant v = dokumenti ? dokumenti->vrednostKolone(r, k) : m->vrednost(r, k);
                // A null must leave no cell at all, not an empty text or a zero. Number cells and
                // text cells are compared separately below, and dates are left out of both
                // comparisons.
                if (v.isNull())
                    EXPECT_FALSE(x.vrednosti.contains(celija)) << celija.toStdString();
                else if (x.brojevi.value(celija) && m->vrsta(k) != VrstaKolone::Datum) {
                    // An amount shows grouped with the program's decimals, as in the grid.
                    const bool iznos = m->vrsta(k) == VrstaKolone::Broj && !m->kolona(k).desno;
                    const int d = Promenljive::Decimale;
                    const double broj = x.vrednosti.value(celija).toDouble();
                    if (iznos && broj != v.toDouble()) {
                        // One on a half of its last decimal holds it as the grid shows it (0,625: 0,62).
                        EXPECT_EQ(Funkcije::FormatBroja(broj), m->data(m->index(r, k)).toString()) << celija.toStdString();
                        // With two decimals the tolerance is 0.005 plus a little for floating
                        // point. 0.62 in place of 0.625 is off by exactly 0.005 and passes, while
                        // a value off by a whole cent does not.
                        EXPECT_NEAR(broj, v.toDouble(), 0.5 * std::pow(10.0, -d) + 1e-9) << celija.toStdString();
                    } else {
                        EXPECT_DOUBLE_EQ(broj, v.toDouble()) << celija.toStdString();
                    }
                    // With two decimals an amount has the format #,##0.00, and with none #,##0.
                    // Other numbers carry no format.
                    EXPECT_EQ(x.formati.value(celija),
                              iznos ? QStringLiteral("#,##0") + (d > 0 ? QStringLiteral(".") + QString(d, QLatin1Char('0')) : QString())
                                    : QString())
                        << celija.toStdString();
                }
                else if (m->vrsta(k) != VrstaKolone::Datum)
                    EXPECT_EQ(x.vrednosti.value(celija), m->data(m->index(r, k)).toString()) << celija.toStdString();
            }
            // The row after the last one must be empty, which shows that nothing beyond the grid's
            // rows was written.
            EXPECT_FALSE(x.vrednosti.contains(slovo + QString::number(m->rowCount() + 2)));
        }
        // Guards against an empty pass: if hardly any column were exported, the loop above would
        // have checked next to nothing.
        EXPECT_GT(izvezeno, 2);
        // The letter after the last exported column has no heading, so no skipped column was added
        // at the end.
        EXPECT_FALSE(x.vrednosti.contains(QString(QChar(QLatin1Char(char('A' + izvezeno)))) + QStringLiteral("1")));
    }
    // No column wider than 20 twips: a message, and no workbook.
    QTableView* g = frmDokumentPrenos::instanca()->DataGrid1;
    g->horizontalHeader()->setMinimumSectionSize(1);
    // Uses both ways a column is left out: odd columns are hidden and even ones narrowed to 15
    // twips. Together they leave nothing to export.
    for (int k = 0; k < g->model()->columnCount(); ++k)
        if (k % 2) g->setColumnHidden(k, true);
        else g->setColumnWidth(k, Twips::uPiksele(15, g));
    dijalozi.otvoreno.clear();
    glavni->klikni(QStringLiteral("mnuDokStavIzvozExcel"));
    EXPECT_TRUE(dijalozi.otvoreno.isEmpty());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Nema vidljivih kolona za izvoz u Excel.")});
}

// The document list's export: the document values the list fills for its rows are number
// cells, yes/no is as the grid shows it, and every column stands under the grid's heading.
TEST_F(MeniListe, DocumentListExportHasTheValuesAndHeadingsTheGridShows) {
    if (!imaUnzip()) GTEST_SKIP() << "unzip is not installed";
    const qint64 d = dokument(rUlaz, QStringLiteral("7"));
    // Sets the yes/no field, which the grid shows as Da, and a note with quotes that must come
    // through unchanged.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 1, d_nap = 'Rok ''x''' WHERE d_id = ?"), {d});
    // The line is 10 units at 100 and 150, with 5 percent off and 20 percent tax. This gives 10 x
    // 100 x 0.95 = 950 for NV, 10 x 150 = 1500 for PV and 950 x 0.20 = 190 for PDV.
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok,u_art,u_mag,u_kol,u_ncena,u_pcena,u_rab,u_por) "
                               "VALUES (?,?,1,10,100,150,5,20)"),
                {d, a});
    frmRegistratori* r = registri(rUlaz);
    ASSERT_TRUE(r);
    auto* m = r->modelDokumenata();
    // The list also holds the receipt from SetUp, so the row is found by its document number and
    // not assumed.
    const int broj = int(m->polja().indexOf(QStringLiteral("BROJ")));
    int red = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->vrednost(i, broj).toString() == QStringLiteral("7")) red = i;
    ASSERT_GE(red, 0);
    desniKlik(r->DataGrid1);
    dijalozi.otvoreno.clear();
    glavni->klikni(QStringLiteral("mnuDokumentRepIzvozExcel"));
    ASSERT_EQ(dijalozi.otvoreno.size(), 1);
    const CelijeXlsx x = citajXlsx(dijalozi.otvoreno[0]);
    // The column of each heading in row 1.
    QHash<QString, QString> slova;
    // Maps each heading to its column letter, so the checks below do not depend on the order of
    // columns or on which are hidden. Only A to Z are searched.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString slovo = QString(QLatin1Char(c));
        if (x.vrednosti.contains(slovo + QStringLiteral("1"))) slova.insert(x.vrednosti.value(slovo + QStringLiteral("1")), slovo);
    }
    // The note must stand under the grid's heading NAPOMENA, not under the short name NAP.
    EXPECT_FALSE(slova.contains(QStringLiteral("NAP")));
    struct Slucaj {
        const char* naslov;
        bool broj;
        QString vrednost;  // the number or the text
    };
    for (const Slucaj& s : {Slucaj{"NV", true, QStringLiteral("950")}, Slucaj{"PV", true, QStringLiteral("1500")},
                            Slucaj{"PDV", true, QStringLiteral("190")}, Slucaj{"REALIZOVAN", false, QStringLiteral("Da")},
                            Slucaj{"NAPOMENA", false, QStringLiteral("Rok 'x'")}}) {
        SCOPED_TRACE(s.naslov);
        ASSERT_TRUE(slova.contains(QString::fromLatin1(s.naslov)));
        // Row red of the model is sheet row red + 2, one for counting from 1 and one for the
        // headings.
        const QString celija = slova.value(QString::fromLatin1(s.naslov)) + QString::number(red + 2);
        // The kind of cell matters as well as its content: an amount written as text would look
        // the same but could not be summed.
        EXPECT_EQ(x.brojevi.value(celija), s.broj);
        if (s.broj)
            EXPECT_DOUBLE_EQ(x.vrednosti.value(celija).toDouble(), s.vrednost.toDouble());
        else
            EXPECT_EQ(x.vrednosti.value(celija), s.vrednost);
    }
}

// Narrows the visible columns to 5 pixels, runs the fitting item and checks that the right grid
// grew. Hidden columns must stay hidden, and a second grid in the same window must keep its
// widths.
TEST_F(MeniListe, FittingWidensTheGridOfTheWindowThatOpenedTheMenu) {
    struct Slucaj {
        const char* opis;
        const char* stavka;
        // Opens the window and its menu; the grid the item must fit and one it must leave.
        std::function<std::pair<QTableView*, QTableView*>()> otvori;
    };
    // The cases depend on their order: each one first closes or switches the window the previous
    // one used.
    const QList<Slucaj> slucajevi = {
        {"stock list by F12", "mnuZaliheRepFitColumns",
         [this] {
             stavka("mnuPregledZaliha")->trigger();
             QApplication::processEvents();
             frmZalihe* z = frmZalihe::instanca();
             // This case opens the menu with the key, the others with the right button, so both
             // ways are covered.
             kuca(z->DataGrid1, Qt::Key_F12);
             zatvoriMenije();
             return std::pair<QTableView*, QTableView*>{z->DataGrid1, nullptr};
         }},
        {"price grid", "mnuFitColumns",
         [this] {
             RegistarProzora::istovari(QStringLiteral("frmZalihe"));
             stavka("mnuPregledCena")->trigger();
             QApplication::processEvents();
             auto* g = RegistarProzora::nadji(QStringLiteral("frmCene"))->findChild<QTableView*>(QStringLiteral("DataGrid1"));
             desniKlik(g);
             return std::pair<QTableView*, QTableView*>{g, nullptr};
         }},
        {"levelling list", "mnuFitColumns",
         [this] {
             RegistarProzora::istovari(QStringLiteral("frmCene"));
             // A long document number gives the levelling list a row whose text is much wider than
             // 5 pixels.
             dokument(rNivelacija, QStringLiteral("Nivelacija dugog naziva 1"));
             frmRegistratori* r = registri(0);
             r->izaberiGrupu(1);
             QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rNivelacija));
             r->TreeView1->setCurrentItem(c);
             r->TreeView1_NodeClick(c);
             desniKlik(r->DataGrid1);
             return std::pair<QTableView*, QTableView*>{r->DataGrid1, nullptr};
         }},
        {"transfer editor on a goods register", "mnuDokStavFitColumn",
         [this] {
             frmRegistratori::instanca()->izaberiGrupu(0);
             auto* t = static_cast<frmDokumentPrenos*>(urednik(rPrenos));
             desniKlik(t->DataGrid1);
             return std::pair<QTableView*, QTableView*>{t->DataGrid1, nullptr};
         }},
        {"document editor on a services register, menu of the article grid", "mnuDokStavFitColumn",
         [this] {
             frmDokumentPrenos::instanca()->cmdOdustani->click();
             QApplication::processEvents();
             auto* d = static_cast<frmDokument*>(urednik(rUsluge));
             // The services text goes straight into the working table of the second grid, so that
             // grid has a wide row to fit. The refresh after it makes the editor show the row.
             Sql::izvrsi(QStringLiteral("INSERT INTO tmpdod%1 (d_dat, d_txt, d_kol, d_cen) VALUES ('2024-03-01', "
                                        "'Prevoz robe do kupca u drugom gradu', 1, 50)")
                             .arg(P::ProcesID));
             d->OsveziArtikliGrid();
             // The menu is opened over the article grid, yet on a services register the item has
             // to fit DataGrid2. DataGrid1 is returned as the grid that must stay as it is.
             desniKlik(d->DataGrid1);
             return std::pair<QTableView*, QTableView*>{d->DataGrid2, d->DataGrid1};
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const auto [cilj, drugi] = s.otvori();
        ASSERT_TRUE(cilj);
        ASSERT_GT(cilj->model()->rowCount(), 0);
        // Narrowed columns, a hidden one among them.
        int skrivena = -1, vidljive = 0;
        for (QTableView* g : {cilj, drugi}) {
            if (!g) continue;
            // Without this the header would hold its default minimum width and the 5 pixels set
            // below would not take effect.
            g->horizontalHeader()->setMinimumSectionSize(1);
            for (int k = 0; k < g->model()->columnCount(); ++k) {
                if (g->isColumnHidden(k)) continue;
                // The first visible column after column 0 is hidden in the target grid, so there
                // is one column the fitting could wrongly bring back.
                if (g == cilj && skrivena < 0 && k > 0) {
                    skrivena = k;
                    g->setColumnHidden(k, true);
                    continue;
                }
                g->setColumnWidth(k, 5);
            }
        }
        glavni->klikni(QString::fromLatin1(s.stavka));
        // Counts the visible columns that grew beyond 5 pixels. More than one is required, so
        // fitting a single column is not enough.
        for (int k = 0; k < cilj->model()->columnCount(); ++k)
            if (!cilj->isColumnHidden(k) && cilj->columnWidth(k) > 5) ++vidljive;
        EXPECT_GT(vidljive, 1);
        EXPECT_TRUE(cilj->isColumnHidden(skrivena));
        // Only the services case has a second grid, and each of its visible columns must still be
        // exactly 5 pixels wide.
        if (drugi)
            for (int k = 0; k < drugi->model()->columnCount(); ++k)
                if (!drugi->isColumnHidden(k)) EXPECT_EQ(drugi->columnWidth(k), 5) << k;
    }
    EXPECT_EQ(dijalozi.tekstovi(), QStringList()) << dijalozi.tekstovi().join("|").toStdString();
}

// Feeds texts to the filter's input box and compares the article codes left in the stock list.
// Characters with a meaning in SQL or in wildcards must be taken as plain text, and letters
// outside ASCII must match in both cases.
TEST_F(MeniListe, TheArticleFilterFindsTextsLiterallyInAnyLetterCase) {
    // The name holds an apostrophe, which would end an SQL string, and a percent sign, which
    // matches anything in a LIKE pattern.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'O''Brien 50%' WHERE a_id = ?"), {b});
    const qint64 c = artikal();
    // The underscore matches any single character in LIKE. The small š stands against the capital
    // Š of article a, so one search text must find both.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'C1', a_naziv = 'šina_2' WHERE a_id = ?"), {c});
    stavka("mnuPregledZaliha")->trigger();
    QApplication::processEvents();
    frmZalihe* z = frmZalihe::instanca();
    ASSERT_TRUE(z);
    kuca(z->DataGrid1, Qt::Key_F12);
    zatvoriMenije();
    // Taken as wildcards, % and _ would list every named article and not one. The star occurs in
    // none of the texts, so it must find nothing. Since % leaves B1 and the next filter _ finds
    // C1, each filter replaces the previous one and does not narrow it.
    struct Slucaj {
        const char* tekst;
        QStringList sifre;
    } const slucajevi[] = {
        {"'", {"B1"}}, {"%", {"B1"}}, {"_", {"C1"}}, {"Š", {"A1", "C1"}}, {"ŠRAF", {"A1"}}, {"šIn", {"C1"}},
        {"o'b", {"B1"}}, {"*", {}},  {"kom", {"A1"}},  // the unit
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        // Queues the answer for the input box, so it has to be set before the command that opens
        // the box.
        dijalozi.unosi = {QString::fromUtf8(s.tekst)};
        glavni->klikni(QStringLiteral("mnuFilterArtikala"));
        ListaModel* m = z->lista()->model();
        QStringList sifre;
        for (int r = 0; r < m->rowCount(); ++r) sifre << m->vrednost(r, 1).toString();
        // The codes are sorted because the test is about which articles are found, not about their
        // order in the list.
        sifre.sort();
        EXPECT_EQ(sifre, s.sifre);
    }
    // The input box alone; no error.
    for (const QString& t : dijalozi.tekstovi()) EXPECT_EQ(t, QStringLiteral("Unesite podatak za filter:"));
}

// Real boxes: a refused quantity says so only once its cell editor has closed, whether the
// edit ends with Enter or an F12 command hands it over first; the command then does not run.
TEST_F(MeniListe, ARefusedQuantitySpeaksAfterItsCellEditorClosedAndStopsTheCommand) {
    auto* t = static_cast<frmDokumentPrenos*>(urednik(rPrenos));
    ASSERT_TRUE(t);
    QTableView* g = t->DataGrid1;
    // With 2 on a's line, a sign change that ran in spite of the refusal would show up as -2.
    Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 2 WHERE t_art = ?").arg(P::ProcesID), {a});
    // Cell editors are line edits inside the grid's viewport. Visibility is tested because a
    // closed editor is hidden at once but may be deleted only later, so its mere existence proves
    // nothing.
    auto otvorenUrednik = [g] {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return static_cast<QLineEdit*>(nullptr);
    };
    struct Slucaj {
        const char* opis;
        std::function<void(QLineEdit*)> zavrsi;
    };
    const QList<Slucaj> slucajevi = {
        {"Enter in the cell", [](QLineEdit* e) { kuca(e, Qt::Key_Return); }},
        {"F12 in the cell, then the sign change",
         [this](QLineEdit* e) {
             kuca(e, Qt::Key_F12);
             zatvoriMenije();
             EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmDokumentPrenos"));
             glavni->klikni(QStringLiteral("mnuDokStavPromPredznak"));
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Lives for one pass, so the texts it collects belong to the current case.
        StvarnePoruke o;
        // Whether a cell editor was open while a box stood.
        bool urednikPodPorukom = false;
        // A message box runs its own event loop while the calling code waits, so the test cannot
        // look around by itself in that time. The timer keeps firing inside that loop and can see
        // whether an editor is still open. It is declared after the flag it writes and is
        // therefore destroyed first.
        QTimer straza;
        QObject::connect(&straza, &QTimer::timeout, [&] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && otvorenUrednik()) urednikPodPorukom = true;
        });
        straza.start(1);
        // b has no units per alternative unit: its alternative quantity is refused.
        const QModelIndex i = g->model()->index(red(g, b), Prenos::kAltPrenos);
        // Article b is at the row found above, and the edit is opened explicitly, so the case does
        // not depend on the grid's edit triggers.
        g->setFocus();
        g->setCurrentIndex(i);
        g->edit(i);
        QLineEdit* e = otvorenUrednik();
        ASSERT_TRUE(e);
        e->setText(QStringLiteral("2"));
        s.zavrsi(e);
        // The message may come only after control returns to the event loop, so events are
        // processed until a text arrives. 200 rounds of 2 ms bound the wait, so a missing message
        // fails the test and does not hang it.
        for (int n = 0; n < 200 && o.tekstovi.isEmpty(); ++n) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
        // Exactly one text is expected, so a refusal reported twice, once for the editor and once
        // for the command, would fail.
        EXPECT_EQ(o.tekstovi, QStringList{QStringLiteral("Artikal nema zadat odnos alternativne jedinice mere.")});
        EXPECT_FALSE(urednikPodPorukom);
        EXPECT_FALSE(otvorenUrednik());
        // Nothing changed: not b, and the sign change did not run over a's line.
        EXPECT_EQ(tmpui(b, "t_kol"), QVariantList{0.0});
        // The second case depends on this: the quantity handed over by F12 was refused, so the
        // sign change chosen after it must not have touched the table.
        EXPECT_EQ(tmpui(a, "t_kol"), QVariantList{2.0});
    }
    EXPECT_TRUE(t->isVisible());
}

// The other unit of a typed transfer quantity comes from the article's stored units per
// alternative unit, never from the rounded text a cell shows.
TEST_F(MeniListe, TransferQuantitiesConvertByTheStoredUnitsPerAlternativeUnit) {
    // With 3 units per alternative unit the conversion has no exact decimal form, so any use of a
    // rounded text shows up in the result.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_ajmk = 3 WHERE a_id = ?"), {a});
    auto* t = static_cast<frmDokumentPrenos*>(urednik(rPrenos));
    ASSERT_TRUE(t);
    // The rows build on each other. Typing 1 gives an alternative quantity of 1/3, shown as 0,33.
    // Typing 0,33 then gives 0.33 x 3 = 0.99 and not 1. Typing 2 gives 2/3, and an alternative
    // quantity of 1 gives exactly 3.
    struct Slucaj {
        int kolona;
        const char* tekst;
        double kol, alt;
    } const slucajevi[] = {
        {Prenos::kPrenos, "1", 1, 1.0 / 3},
        {Prenos::kAltPrenos, "0,33", 0.99, 0.33},
        {Prenos::kPrenos, "2", 2, 2.0 / 3},
        {Prenos::kAltPrenos, "1", 3, 1},
    };
    QAbstractItemModel* m = t->DataGrid1->model();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        // The text goes in through setData, as a cell editor would hand it over, with a decimal
        // comma. The row is looked up again each time, since an edit may reload the grid.
        EXPECT_TRUE(m->setData(m->index(red(t->DataGrid1, a), s.kolona), QString::fromLatin1(s.tekst)));
        const QVariantList v = tmpui(a, "t_kol, t_altkol");
        ASSERT_EQ(v.size(), 2);
        EXPECT_DOUBLE_EQ(v[0].toDouble(), s.kol);
        EXPECT_DOUBLE_EQ(v[1].toDouble(), s.alt);
    }
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

// Runs the card command in both editors on article b, so a card that always took a fixed article,
// such as a, would be noticed.
TEST_F(MeniListe, TheCardItemShowsTheCurrentArticlesCardAsF5Does) {
    for (qint64 registar : {rIzlaz, rPrenos}) {
        SCOPED_TRACE(registar);
        Prozor* w = urednik(registar);
        ASSERT_TRUE(w);
        QTableView* g = mreza(w);
        const int r = red(g, b);
        ASSERT_GE(r, 0);
        g->setCurrentIndex(g->model()->index(r, 3));
        // The right press goes to the same row that was made current, so it cannot move the
        // selection to another article before the command runs.
        desniKlik(g, r);
        glavni->klikni(QStringLiteral("mnuDokStavKarArt"));
        QApplication::processEvents();
        Prozor* k = RegistarProzora::nadji(QStringLiteral("frmKartica"));
        ASSERT_TRUE(k);
        EXPECT_TRUE(k->Caption().startsWith(QStringLiteral("Kartica artikla B1"), Qt::CaseInsensitive)) << k->Caption().toStdString();
        // The card is unloaded before the next register, otherwise the search by name could find
        // this one and pass without a new card having opened.
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        w->findChild<QPushButton*>(QStringLiteral("cmdOdustani"))->click();
        QApplication::processEvents();
    }
    // Nothing is shown but the question on leaving each editor with its changed lines.
    EXPECT_EQ(dijalozi.tekstovi().filter(QStringLiteral("nisu snimljeni")), dijalozi.tekstovi());
}

}  // namespace
