// The partners window as the program opens it: the state after loading, the type tree's
// node click by mouse and keyboard with and without the subtypes (a loop of parents
// included), the text filter against the type filter with texts that are no SQL, the
// heading sort, the type-ahead, the grid's and the tree's keys, the record editor's
// caller (the id it keeps, the type chosen again after a type save), the deletes with
// their refusals and log lines, and the layout rules.
#include "Okruzenje.h"

#include "app/frmMain.h"
#include "common/Lista.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "masterdata/frmNovi.h"
#include "partners/Partneri.h"
#include "partners/frmPartneri.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

void taster(QWidget* w, int k, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
    QKeyEvent e(QEvent::KeyPress, k, mod, tekst);
    QApplication::sendEvent(w, &e);
}

class PartneriTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Types: Kupci (5) with Veleprodaja (7, itself with Veliki 11) and Maloprodaja (9);
        // Dobavljači (6); Prazan (20); a loop of parents 30 <-> 31 the program never writes.
        Sql::izvrsi(QStringLiteral(
            "INSERT INTO tippar (t_id, t_sif, t_naziv, t_nad) VALUES (5, 'K', 'Kupci', 0), (7, 'VP', 'Veleprodaja', 5), "
            "(9, 'MP', 'Maloprodaja', 5), (11, 'V', 'Veliki', 7), (6, 'D', 'Dobavljači', 0), (20, 'P', 'Prazan', 0), "
            "(30, 'Z', 'Zatvoreni krug', 31), (31, 'Z2', 'Unutra', 30)"));
        for (const auto& [naziv, grad, tip] : std::initializer_list<std::tuple<const char*, const char*, int>>{
                 {"Marina", "Niš", 7}, {"Marko", "Beograd", 11}, {"Milan", "Novi Sad", 9}, {"Dom 'Sunce'", "Šabac", 6},
                 {"Đurđevac 50%", "Žabalj", 6}, {"Nulti", "Čačak", 0}, {"Krug", "Kula", 31}})
            Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv, p_grad, p_tip, p_rab) VALUES (?, ?, ?, 2.5)"),
                        {QString::fromUtf8(naziv), QString::fromUtf8(grad), tip});
    }
    frmPartneri* otvori() {
        glavni->stavka(QStringLiteral("mnuPregledPartnera"))->trigger();
        QApplication::processEvents();
        return frmPartneri::instanca();
    }
    static QStringList kolona(frmPartneri* f, int k = 1) {
        ListaModel* m = f->lista()->model();
        while (m->canFetchMore()) m->fetchMore();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) r << m->vrednost(i, k).toString();
        return r;
    }
    static void klikni(frmPartneri* f, const QString& kljuc) {
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, kljuc);
        ASSERT_NE(c, nullptr) << kljuc.toStdString();
        f->TreeView1->setCurrentItem(c);
        f->TreeView1_NodeClick(c);
    }
    static int red(frmPartneri* f, const QString& naziv) {
        const QStringList n = kolona(f);
        return int(n.indexOf(naziv));
    }
    static QStringList logovi() {
        QStringList r;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id"));
        while (q.next()) r << q.value(0).toString();
        return r;
    }
    static int broj(const QString& sql, const QVariantList& v = {}) { return Sql::vrednost(sql, v).toInt(); }
    // Takes the proposed period whenever a report's period dialog stands open.
    void periodiPotvrdjuj() {
        auto* t = new QTimer(glavni.get());
        QObject::connect(t, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval"))))
                d->dugmeOK()->click();
        });
        t->start(20);
    }
    static frmNovi* urednik() { return qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi"))); }
};

const QStringList kSvi = {"Dom 'Sunce'", "Đurđevac 50%", "Krug", "Marina", "Marko", "Milan", "Nulti"};

}  // namespace

TEST_F(PartneriTest, OpensOnTheRootWithEveryPartnerByNameAndStartsAfreshEachTime) {
    P::TekstPretrage = QStringLiteral("zaostalo");
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Partneri"));
    EXPECT_TRUE(f->Check2->isChecked());
    EXPECT_TRUE(f->ukljuciPodtipove());
    EXPECT_EQ(f->tipParId(), 0);
    EXPECT_TRUE(P::ParWhere.isEmpty());
    EXPECT_EQ(P::ParOrder.sql, QStringLiteral(" order by p_naziv"));
    EXPECT_EQ(P::ParSmer.sql, QStringLiteral(" asc"));
    EXPECT_TRUE(P::TekstPretrage.isEmpty());
    EXPECT_EQ(f->txtFilter->text(), QStringLiteral("filter..."));
    EXPECT_FALSE(f->chkFilter->isChecked());
    // The root is selected without a node click: nothing is bold, the caption names no type.
    ASSERT_TRUE(f->TreeView1->currentItem());
    EXPECT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), QStringLiteral("t0"));
    EXPECT_EQ(f->TreeView1->currentItem()->text(0), QStringLiteral("Svi partneri"));
    EXPECT_EQ(f->izabraniTip(), QStringLiteral("t0"));
    EXPECT_EQ(kolona(f), kSvi);
    const QStringList naslovi = [&] {
        QStringList l;
        for (int i = 0; i < f->lista()->model()->columnCount(); ++i)
            l << f->lista()->model()->headerData(i, Qt::Horizontal).toString();
        return l;
    }();
    EXPECT_EQ(naslovi, (QStringList{"p_id", "NAZIV", "ADRESA", "GRAD", "TELEFON", "PIB", "RAČUN", "p_del", "p_tip",
                                    "RABAT", "ODLOŽENO", "p_nad"}));
    // Unticking "Uključi i podtipove" leaves the grid as it is.
    f->Check2->click();
    EXPECT_FALSE(f->ukljuciPodtipove());
    EXPECT_EQ(kolona(f), kSvi);
    // Sorted, filtered and narrowed, then opened again from the menu: the defaults return.
    emit f->DataGrid1->horizontalHeader()->sectionClicked(3);
    klikni(f, QStringLiteral("t6"));
    QPointer<frmPartneri> stari = f;
    f = otvori();
    EXPECT_NE(f, stari.data());
    EXPECT_EQ(P::ParOrder.sql, QStringLiteral(" order by p_naziv"));
    EXPECT_EQ(f->tipParId(), 0);
    EXPECT_EQ(kolona(f), kSvi);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, NodeClickByMouseAndKeysWithAndWithoutSubtypes) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    f->TreeView1->expandAll();
    struct Slucaj {
        const char* cvor;
        bool podtipovi;
        QStringList nazivi;
        const char* naslov;
    };
    const Slucaj slucajevi[] = {
        {"t5", true, {"Marina", "Marko", "Milan"}, "Partneri : Kupci"},
        {"t5", false, {}, "Partneri : Kupci"},
        {"t7", true, {"Marina", "Marko"}, "Partneri : Veleprodaja"},
        {"t7", false, {"Marina"}, "Partneri : Veleprodaja"},
        {"t11", true, {"Marko"}, "Partneri : Veliki"},
        {"t20", true, {}, "Partneri : Prazan"},
        // A loop of parents ends the walk.
        {"t30", true, {"Krug"}, "Partneri : Zatvoreni krug"},
        {"t31", true, {"Krug"}, "Partneri : Unutra"},
        // The root lists every partner with the box ticked or not.
        {"t0", true, kSvi, "Partneri : Svi partneri"},
        {"t0", false, kSvi, "Partneri : Svi partneri"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.cvor) + (s.podtipovi ? " +" : " -"));
        f->Check2->setChecked(s.podtipovi);
        f->Check2_Click();
        klikni(f, QString::fromLatin1(s.cvor));
        EXPECT_EQ(kolona(f), s.nazivi);
        EXPECT_EQ(f->Caption(), QString::fromUtf8(s.naslov));
        EXPECT_EQ(f->tipParId(), Stablo::id(f->TreeView1->currentItem()).toLongLong());
        int podebljani = 0;
        for (QTreeWidgetItem* c : Stablo::cvorovi(f->TreeView1)) podebljani += c->font(0).bold();
        EXPECT_EQ(podebljani, 1);
        EXPECT_TRUE(f->TreeView1->currentItem()->font(0).bold());
    }
    // The keyboard chooses as the mouse does: from the root, Down goes to the first type by
    // name, End to the last node.
    f->Check2->setChecked(true);
    f->Check2_Click();
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("t0")));
    f->TreeView1->setFocus();
    taster(f->TreeView1, Qt::Key_Down);
    EXPECT_EQ(f->izabraniTip(), QStringLiteral("t6"));
    EXPECT_EQ(f->Caption(), QStringLiteral("Partneri : Dobavljači"));
    EXPECT_EQ(f->tipParId(), 6);
    EXPECT_EQ(kolona(f), (QStringList{"Dom 'Sunce'", "Đurđevac 50%"}));
    taster(f->TreeView1, Qt::Key_Down);
    EXPECT_EQ(f->izabraniTip(), QStringLiteral("t5"));
    EXPECT_EQ(kolona(f), (QStringList{"Marina", "Marko", "Milan"}));
    // Enter in the tree gives the grid the focus.
    taster(f->TreeView1, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->DataGrid1);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, TextFilterReplacesTheTypeFilterAndTakesAnyText) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* tekst;
        QStringList nazivi;
    };
    const Slucaj slucajevi[] = {
        {"Dom 'Sunce'", {"Dom 'Sunce'"}},
        {"%", {"Đurđevac 50%"}},
        {"'; drop table partneri; --", {}},
        {"ša", {"Dom 'Sunce'"}},          // the town, Š folded
        {"ĐURĐ", {"Đurđevac 50%"}},
        {"žab", {"Đurđevac 50%"}},
        {"_", {}},
        {"ar", {"Marina", "Marko"}},
        {"", kSvi},                      // an empty text keeps every partner with a text
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        // The type filter first; the text filter then searches every partner of any type.
        klikni(f, QStringLiteral("t6"));
        f->txtFilter->setText(QString::fromUtf8(s.tekst));
        f->chkFilter->click();
        EXPECT_TRUE(f->chkFilter->isChecked());
        EXPECT_EQ(kolona(f), s.nazivi);
        EXPECT_EQ(f->Caption(), QStringLiteral("Partneri : Dobavljači"));
        // Enter in the box clears the filter: every partner, not the chosen type.
        taster(f->txtFilter, Qt::Key_Return);
        EXPECT_FALSE(f->chkFilter->isChecked());
        EXPECT_EQ(kolona(f), kSvi);
    }
    // A node click with the box ticked shows the type; the box stays ticked.
    f->txtFilter->setText(QStringLiteral("mar"));
    taster(f->txtFilter, Qt::Key_Return);
    EXPECT_EQ(kolona(f), (QStringList{"Marina", "Marko"}));
    klikni(f, QStringLiteral("t6"));
    EXPECT_EQ(kolona(f), (QStringList{"Dom 'Sunce'", "Đurđevac 50%"}));
    EXPECT_TRUE(f->chkFilter->isChecked());
    // F3 moves between the box and the grid.
    taster(f->txtFilter, Qt::Key_F3);
    EXPECT_EQ(f->focusWidget(), f->DataGrid1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM partneri")), 7);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, HeadingSortTogglesByTheRealColumnUnderEveryFilter) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    struct Klik {
        int kolona;
        const char* order;
        const char* smer;
        const char* prvi;
    };
    const Klik klikovi[] = {
        {1, " order by p_naziv", " desc", "Nulti"},
        {1, " order by p_naziv", " asc", "Dom 'Sunce'"},
        {3, " order by p_grad", " asc", "Marko"},       // Beograd
        {3, " order by p_grad", " desc", "Đurđevac 50%"},  // Žabalj
    };
    for (const Klik& k : klikovi) {
        SCOPED_TRACE(k.kolona);
        emit f->DataGrid1->horizontalHeader()->sectionClicked(k.kolona);
        EXPECT_EQ(P::ParOrder.sql, QString::fromLatin1(k.order));
        EXPECT_EQ(P::ParSmer.sql, QString::fromLatin1(k.smer));
        EXPECT_EQ(kolona(f).value(0), QString::fromUtf8(k.prvi));
    }
    // The sort stays through a node click and the text filter.
    klikni(f, QStringLiteral("t5"));
    EXPECT_EQ(kolona(f), (QStringList{"Milan", "Marina", "Marko"}));
    f->txtFilter->setText(QStringLiteral("ar"));
    f->chkFilter->click();
    EXPECT_EQ(kolona(f), (QStringList{"Marina", "Marko"}));
}

TEST_F(PartneriTest, TypeAheadFindsByTheShownNameAndRecoversFromTheTop) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    ListaModel* m = f->lista()->model();
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    struct Znak {
        const char* znak;
        const char* red;    // the name of the current row after it
        const char* labela;
    };
    const Znak znakovi[] = {
        {"M", "Marina", "M"}, {"a", "Marina", "Ma"}, {"r", "Marina", "Mar"},
        // No name begins with Marx: the text stays, the first Mar from the top is current.
        {"x", "Marina", "Mar"}, {"k", "Marko", "Mark"}, {"'", "Marko", "Mark"},
    };
    for (const Znak& z : znakovi) {
        SCOPED_TRACE(z.znak);
        taster(f->DataGrid1, 0, Qt::NoModifier, QString::fromLatin1(z.znak));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), red(f, QString::fromUtf8(z.red)));
        EXPECT_EQ(f->Label1->text(), QString::fromLatin1(z.labela));
    }
    // Backspace and Esc keep the text; Esc goes to the tree.
    taster(f->DataGrid1, Qt::Key_Backspace);
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("Mark"));
    taster(f->DataGrid1, Qt::Key_Escape);
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("Mark"));
    EXPECT_EQ(f->focusWidget(), f->TreeView1);
    // A change of column empties it; a change of row in the same column keeps it.
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("Mark"));
    f->DataGrid1->setCurrentIndex(m->index(0, 3));
    EXPECT_EQ(P::TekstPretrage, QString());
    EXPECT_EQ(f->Label1->text(), QString());
    // A text left by another window that matches nothing, then no match: the first row.
    f->DataGrid1->setCurrentIndex(m->index(4, 1));
    P::TekstPretrage = QStringLiteral("Zzz");
    taster(f->DataGrid1, 0, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
    // A fresh window: x finds nothing and the first row becomes current.
    f = otvori();
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(3, 1));
    taster(f->DataGrid1, 0, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(P::TekstPretrage, QString());
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
    // An empty grid takes typed characters and keys without an error.
    klikni(f, QStringLiteral("t20"));
    ASSERT_EQ(f->lista()->model()->rowCount(), 0);
    for (int k : {0, int(Qt::Key_Down), int(Qt::Key_F5), int(Qt::Key_F10), int(Qt::Key_F3)})
        taster(f->DataGrid1, k, Qt::NoModifier, k == 0 ? QStringLiteral("a") : QString());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, KeysAndThePopUpMenus) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    f->DataGrid1->setFocus();
    taster(f->DataGrid1, Qt::Key_F3);
    EXPECT_EQ(f->focusWidget(), f->txtFilter);
    // F12 in the grid stores the window as the active form and opens the partner menu.
    P::AktivnaForma.clear();
    QMenu* par = glavni->findChild<QMenu*>(QStringLiteral("mnuPartneriRep"));
    QMenu* tip = glavni->findChild<QMenu*>(QStringLiteral("mnuTipparRep"));
    ASSERT_TRUE(par && tip);
    taster(f->DataGrid1, Qt::Key_F12);
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmPartneri"));
    EXPECT_TRUE(par->isVisible());
    par->close();
    // F12 in the tree opens the type menu.
    taster(f->TreeView1, Qt::Key_F12);
    EXPECT_TRUE(tip->isVisible());
    tip->close();
    // The right mouse button: on the grid the partner menu (the window the active form), on
    // the tree the type menu.
    auto desni = [](QWidget* w) {
        const QPointF t(5, 5);
        QMouseEvent e(QEvent::MouseButtonPress, t, w->mapToGlobal(t), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    P::AktivnaForma.clear();
    desni(f->DataGrid1->viewport());
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmPartneri"));
    EXPECT_TRUE(par->isVisible());
    par->close();
    desni(f->TreeView1->viewport());
    EXPECT_TRUE(tip->isVisible());
    tip->close();
    // Every pop-up item is offered.
    for (QMenu* m : {par, tip})
        for (QAction* a : m->actions())
            if (!a->isSeparator()) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // "Automatsko podešavanje kolona" fits this grid.
    f->DataGrid1->setColumnWidth(1, 5);
    glavni->stavka(QStringLiteral("mnuPartneriRepFitColumns"))->trigger();
    EXPECT_GT(f->DataGrid1->columnWidth(1), 5);
    // "Novi tip partnera" of the type menu opens the editor as "Nov" does.
    glavni->stavka(QStringLiteral("mnuNoviTip"))->trigger();
    ASSERT_TRUE(urednik());
    urednik()->cmdIzlaz_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, TheEditorKeepsItsPartnerAndTheChosenTypeStaysAfterATypeSave) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    ListaModel* m = f->lista()->model();
    // A change of the current partner; the user moves to another row meanwhile.
    const int marina = red(f, QStringLiteral("Marina"));
    const qint64 id = m->vrednost(marina, 0).toLongLong();
    f->DataGrid1->setCurrentIndex(m->index(marina, 1));
    f->cmdIzmeniPar->click();
    frmNovi* n = urednik();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Text1(0)->text(), QStringLiteral("Marina"));
    f->DataGrid1->setCurrentIndex(m->index(red(f, QStringLiteral("Milan")), 1));
    n->Text1(1)->setText(QStringLiteral("Nova 1"));
    n->cmdSnimi_Click();
    QApplication::processEvents();
    EXPECT_FALSE(urednik());
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT p_adresa FROM partneri WHERE p_id = ?"), {id}).toString(),
              QStringLiteral("Nova 1"));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM partneri WHERE p_adresa = 'Nova 1'")), 1);
    EXPECT_TRUE(logovi().contains(QStringLiteral("Izmena podataka o partneru, id=%1").arg(id)));

    // A type chosen, then changed through the editor: the tree is read again and the type
    // that the grid shows stays chosen, so the list and the reports name it.
    f->TreeView1->expandAll();
    klikni(f, QStringLiteral("t7"));
    f->cmdIzmena->click();
    n = urednik();
    ASSERT_TRUE(n);
    n->Text1(1)->setText(QStringLiteral("Veleprodaja 2"));
    n->cmdSnimi_Click();
    QApplication::processEvents();
    ASSERT_TRUE(f->TreeView1->currentItem());
    EXPECT_EQ(f->izabraniTip(), QStringLiteral("t7"));
    EXPECT_EQ(f->TreeView1->currentItem()->text(0), QStringLiteral("Veleprodaja 2"));
    EXPECT_TRUE(f->TreeView1->currentItem()->font(0).bold());
    EXPECT_EQ(f->tipParId(), 7);
    EXPECT_EQ(kolona(f), (QStringList{"Marina", "Marko"}));
    // A new type under the chosen one; the chosen one stays chosen.
    f->cmdNov->click();
    n = urednik();
    ASSERT_TRUE(n);
    n->Text1(0)->setText(QStringLiteral("N"));
    n->Text1(1)->setText(QStringLiteral("Novi podtip"));
    n->cmdSnimi_Click();
    QApplication::processEvents();
    EXPECT_EQ(broj(QStringLiteral("SELECT t_nad FROM tippar WHERE t_naziv = 'Novi podtip'")), 7);
    EXPECT_EQ(f->izabraniTip(), QStringLiteral("t7"));
    // The root: "Izmena" opens nothing, "Nov" makes a top-level type.
    klikni(f, QStringLiteral("t0"));
    f->cmdIzmena->click();
    EXPECT_FALSE(urednik());
    f->cmdNov->click();
    n = urednik();
    ASSERT_TRUE(n);
    n->Text1(1)->setText(QStringLiteral("Gornji"));
    n->cmdSnimi_Click();
    QApplication::processEvents();
    EXPECT_EQ(broj(QStringLiteral("SELECT t_nad FROM tippar WHERE t_naziv = 'Gornji'")), 0);
    EXPECT_EQ(f->izabraniTip(), QStringLiteral("t0"));
    // An empty grid: "Iz&mena" opens nothing.
    klikni(f, QStringLiteral("t20"));
    f->cmdIzmeniPar->click();
    EXPECT_FALSE(urednik());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, DeletesWithTheirRefusalsAndLogLines) {
    Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_par, d_reg) SELECT p_id, 1 FROM partneri WHERE p_naziv = 'Milan'"));
    const qint64 nulti = broj(QStringLiteral("SELECT p_id FROM partneri WHERE p_naziv = 'Nulti'"));
    Sql::izvrsi(QStringLiteral("INSERT INTO logPartneri (l_par, l_nap) VALUES (?, 'beleška')"), {nulti});
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    f->TreeView1->expandAll();
    using O = Dijalozi::Odgovor;
    struct Tip {
        const char* cvor;
        QList<O> odgovori;
        QStringList poruke;
        bool obrisan;
    };
    const Tip tipovi[] = {
        // The root stands for every type: refused while top-level types are there, never deleted.
        {"t0", {}, {"Nije moguće brisanje. Postoje tipovi unutar odabranog tipa partnera!"}, false},
        {"t5", {}, {"Nije moguće brisanje. Postoje tipovi unutar odabranog tipa partnera!"}, false},
        {"t6", {}, {"Nije moguće brisanje. Postoje partneri unutar odabranog tipa partnera!"}, false},
        {"t20", {O::Ne}, {"Da li ste sigurni da brisete tip partnera : Prazan"}, false},
        {"t20", {O::Da}, {"Da li ste sigurni da brisete tip partnera : Prazan"}, true},
    };
    const int tipova = broj(QStringLiteral("SELECT count(*) FROM tippar"));
    for (const Tip& s : tipovi) {
        SCOPED_TRACE(s.cvor);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = s.odgovori;
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, QString::fromLatin1(s.cvor));
        ASSERT_TRUE(c);
        f->TreeView1->setCurrentItem(c);
        f->cmdBrisi->click();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tippar")), tipova - (s.obrisan ? 1 : 0));
    }
    EXPECT_EQ(Stablo::nadji(f->TreeView1, QStringLiteral("t20")), nullptr);
    // The root with no types and no partners of type 0 left is still not deleted.
    Sql::izvrsi(QStringLiteral("DELETE FROM tippar WHERE t_nad = 0"));
    Sql::izvrsi(QStringLiteral("UPDATE partneri SET p_tip = 5 WHERE p_tip = 0"));
    dijalozi.prikazano.clear();
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("t0")));
    f->cmdBrisi->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    EXPECT_NE(Stablo::nadji(f->TreeView1, QStringLiteral("t0")), nullptr);

    struct Partner {
        const char* naziv;
        QList<O> odgovori;
        QStringList poruke;
        bool obrisan;
    };
    const Partner partneri[] = {
        {"Milan", {O::Da}, {"Da li ste sigurni da brisete partnera : Milan", "Nije moguće brisanje partnera. Postoje dokumenta."}, false},
        {"Nulti", {O::Ne}, {"Da li ste sigurni da brisete partnera : Nulti"}, false},
        // The diary's note stays.
        {"Nulti", {O::Da}, {"Da li ste sigurni da brisete partnera : Nulti"}, true},
    };
    for (const Partner& s : partneri) {
        SCOPED_TRACE(s.naziv);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = s.odgovori;
        const int r = red(f, QString::fromUtf8(s.naziv));
        ASSERT_GE(r, 0);
        f->DataGrid1->setCurrentIndex(f->lista()->model()->index(r, 1));
        f->cmdBrisiPar->click();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        EXPECT_EQ(red(f, QString::fromUtf8(s.naziv)) < 0, s.obrisan);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM partneri WHERE p_naziv = ?"), {QString::fromUtf8(s.naziv)}),
                  s.obrisan ? 0 : 1);
    }
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM logPartneri WHERE l_par = ?"), {nulti}), 1);
    EXPECT_EQ(logovi(), (QStringList{"Brisanje tipa partnera, id=20", QStringLiteral("Brisanje partnera, id=%1").arg(nulti)}));
    // An empty grid: the partner delete asks nothing.
    klikni(f, QStringLiteral("t6"));
    Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
    f->RePopPar();
    dijalozi.prikazano.clear();
    f->cmdBrisiPar->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, DeletesRefuseWhatAnotherInstanceSavedWhileTheQuestionWasOpen) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    const qint64 nulti = broj(QStringLiteral("SELECT p_id FROM partneri WHERE p_naziv = 'Nulti'"));
    dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
        if (p.tekst.startsWith(QStringLiteral("Da li ste sigurni da brisete partnera")))
            uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_par, d_reg) VALUES (?, 1)"), {nulti});
        if (p.tekst.startsWith(QStringLiteral("Da li ste sigurni da brisete tip partnera")))
            uDrugojInstanci(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip) VALUES ('Novi', 20)"));
    };
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(red(f, QStringLiteral("Nulti")), 1));
    f->cmdBrisiPar->click();
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{"Da li ste sigurni da brisete partnera : Nulti",
                                                "Nije moguće brisanje partnera. Postoje dokumenta."}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM partneri WHERE p_id = ?"), {nulti}), 1);
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("t20")));
    f->cmdBrisi->click();
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{"Da li ste sigurni da brisete tip partnera : Prazan",
                                                "Nije moguće brisanje. Postoje partneri unutar odabranog tipa partnera!"}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tippar WHERE t_id = 20")), 1);
    EXPECT_NE(Stablo::nadji(f->TreeView1, QStringLiteral("t20")), nullptr);
    EXPECT_TRUE(logovi().isEmpty());
    dijalozi.priPrikazu = {};
}

// A partner whom any stored row names stays, whatever names him: his payments and
// entries never drop out of the balances. The row is added by another instance while the
// question is open, so the refusal comes from the check inside the delete's write.
TEST_F(PartneriTest, APartnerNamedByAnyStoredRowIsNotDeletedAndTheRefusalSaysWhatNamesHim) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    const qint64 nulti = broj(QStringLiteral("SELECT p_id FROM partneri WHERE p_naziv = 'Nulti'"));
    struct Slucaj {
        const char* sta;
        const char* red;  // the row another instance stores, naming partner ?
        const char* poruka;
    } const slucajevi[] = {
        {"a document", "INSERT INTO dokumenti (d_reg, d_par) VALUES (1, ?)",
         "Nije moguće brisanje partnera. Postoje dokumenta."},
        {"a card entry", "INSERT INTO kartice (k_par, k_dat, k_kurs, k_potrazuje) VALUES (?, '2024-03-01', 1, 1000)",
         "Nije moguće brisanje partnera. Postoje stavke kartice."},
        {"a statement item",
         "INSERT INTO kartice (k_par, k_izvod, k_dat, k_kurs, k_potrazuje) VALUES (?, 7, '2024-03-01', 1, 1000)",
         "Nije moguće brisanje partnera. Postoje stavke izvoda."},
        {"a posting line", "INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_duguje) VALUES (1, 1, ?, 1000)",
         "Nije moguće brisanje partnera. Postoje stavke naloga za knjiženje."},
        {"a service line", "INSERT INTO usluge (u_dok, u_par, u_kol, u_cena) VALUES (1, ?, 1, 1000)",
         "Nije moguće brisanje partnera. Postoje stavke usluga."},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.sta);
        for (const char* t : {"dokumenti", "kartice", "stavkenaloga", "usluge"})
            Sql::izvrsi(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        dijalozi = SkriptovaniDijalozi();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
            if (p.tekst.startsWith(QStringLiteral("Da li ste sigurni"))) uDrugojInstanci(QString::fromUtf8(c.red), {nulti});
        };
        f->DataGrid1->setCurrentIndex(f->lista()->model()->index(red(f, QStringLiteral("Nulti")), 1));
        f->cmdBrisiPar->click();
        EXPECT_EQ(dijalozi.tekstovi(),
                  (QStringList{"Da li ste sigurni da brisete partnera : Nulti", QString::fromUtf8(c.poruka)}));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM partneri WHERE p_id = ?"), {nulti}), 1);
        EXPECT_GE(red(f, QStringLiteral("Nulti")), 0);
    }
    EXPECT_TRUE(logovi().isEmpty());
    dijalozi.priPrikazu = {};
}

// Another instance deleted the partner while the question was open: nothing is left to
// delete, so nothing is logged and no refusal is shown; the list no longer shows him.
TEST_F(PartneriTest, APartnerDeletedMeanwhileByAnotherInstanceIsNotLoggedAgain) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    const qint64 nulti = broj(QStringLiteral("SELECT p_id FROM partneri WHERE p_naziv = 'Nulti'"));
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) {
        uDrugojInstanci(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {nulti});
    };
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(red(f, QStringLiteral("Nulti")), 1));
    f->cmdBrisiPar->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Da li ste sigurni da brisete partnera : Nulti"});
    EXPECT_TRUE(logovi().isEmpty());
    EXPECT_LT(red(f, QStringLiteral("Nulti")), 0);
    dijalozi.priPrikazu = {};
}

TEST_F(PartneriTest, LayoutRulesAndAnySize) {
    struct Slucaj {
        double w, h;
        double visinaStabla, sirinaMreze, vrhDugmadi, levoLabele;
    };
    const Slucaj slucajevi[] = {
        {12000, 7000, 5860, 8145, 6390, 4290},
        {13125, 6300, 5160, 9270, 5690, 5415},
        // Too small for the fixed parts: sizes stop at 0.
        {1000, 500, 0, 0, 530, -3855},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.w);
        const auto m = Partneri::raspored(s.w, s.h);
        EXPECT_EQ(m.value(QStringLiteral("TreeView1")).visina, s.visinaStabla);
        EXPECT_EQ(m.value(QStringLiteral("DataGrid1")).visina, s.visinaStabla);
        EXPECT_EQ(m.value(QStringLiteral("DataGrid1")).sirina, s.sirinaMreze);
        for (const char* d : {"cmdNov", "cmdBrisi", "cmdIzmena", "cmdNoviPar", "cmdBrisiPar", "cmdIzmeniPar", "cmdPregled",
                              "cmdStampa", "cmdDnevnik"})
            EXPECT_EQ(m.value(QString::fromLatin1(d)).vrh, s.vrhDugmadi) << d;
        EXPECT_EQ(m.value(QStringLiteral("Label1")).levo, s.levoLabele);
        EXPECT_EQ(m.value(QStringLiteral("Frame2")).levo, 3615);
    }
    // The window at any size, minimised and maximised, shows no box.
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub);
    for (const QSize& v : {QSize(1, 1), QSize(60, 40), QSize(2000, 1500)}) sub->resize(v);
    sub->showMinimized();
    QApplication::processEvents();
    sub->showMaximized();
    QApplication::processEvents();
    sub->showNormal();
    sub->resize(900, 500);
    QApplication::processEvents();
    // While the main window is minimised nothing is laid out.
    const QRect mreza = f->DataGrid1->geometry();
    glavni->showMinimized();
    sub->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(f->DataGrid1->geometry(), mreza);
    glavni->showNormal();
    sub->resize(701, 401);
    QApplication::processEvents();
    EXPECT_NE(f->DataGrid1->geometry(), mreza);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PartneriTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    glavni->resize(1200, 760);
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    f->TreeView1->expandAll();
    klikni(f, QStringLiteral("t5"));
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(1, 1));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/partneri.png")));
}

TEST_F(PartneriTest, EveryButtonAndKeyWithAnEmptyGridOrNoTypeNode) {
    Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
    periodiPotvrdjuj();
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->lista()->model()->rowCount(), 0);
    struct Slucaj {
        const char* opis;
        bool bezCvora;
    };
    for (const Slucaj& s : {Slucaj{"empty grid", false}, Slucaj{"no node", true}}) {
        SCOPED_TRACE(s.opis);
        if (s.bezCvora) f->TreeView1->setCurrentItem(nullptr);
        // Every question is answered No; refusals may be shown, an error box never.
        dijalozi.prikazano.clear();
        dijalozi.odgovori = QList<Dijalozi::Odgovor>(40, Dijalozi::Odgovor::Ne);
        const int tipova = broj(QStringLiteral("SELECT count(*) FROM tippar"));
        for (QPushButton* b : {f->cmdBrisi, f->cmdIzmena, f->cmdBrisiPar, f->cmdIzmeniPar, f->cmdPregled, f->cmdStampa,
                               f->cmdDnevnik}) {
            SCOPED_TRACE(b->objectName().toStdString());
            b->click();
            QApplication::processEvents();
            EXPECT_FALSE(urednik());
        }
        for (int k : {int(Qt::Key_F5), int(Qt::Key_F10), int(Qt::Key_Escape), int(Qt::Key_Down)}) taster(f->DataGrid1, k);
        for (int k : {int(Qt::Key_Return), int(Qt::Key_Down), int(Qt::Key_Space)}) taster(f->TreeView1, k);
        for (const char* st : {"mnuSaldoKarPar", "mnuSalDospele", "mnuProdajaPar", "mnuProdajaTipPar", "mnuNabavkaPar",
                               "mnuNabavkaTipPar", "mnuPartneriRepFitColumns", "mnuBrisiTip", "mnuIzmeniTip"}) {
            P::AktivnaForma = QStringLiteral("frmPartneri");
            glavni->stavka(QString::fromLatin1(st))->trigger();
            QApplication::processEvents();
            if (frmNovi* n = urednik()) n->cmdIzlaz_Click();
        }
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tippar")), tipova);
        for (const QString& t : dijalozi.tekstovi()) EXPECT_FALSE(t.contains(QStringLiteral("Greška"))) << t.toStdString();
        if (s.bezCvora) EXPECT_EQ(f->lista()->model()->rowCount(), 0);
    }
}

TEST_F(PartneriTest, ReopeningKeepsTheExpandedTypes) {
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    QTreeWidgetItem* kupci = Stablo::nadji(f->TreeView1, QStringLiteral("t5"));
    ASSERT_TRUE(kupci);
    f->TreeView1->collapseAll();
    f->TreeView1->expand(f->TreeView1->indexFromItem(Stablo::nadji(f->TreeView1, QStringLiteral("t0"))));
    f->TreeView1->expand(f->TreeView1->indexFromItem(kupci));
    f = otvori();
    ASSERT_TRUE(f);
    EXPECT_TRUE(Stablo::nadji(f->TreeView1, QStringLiteral("t5"))->isExpanded());
    EXPECT_FALSE(Stablo::nadji(f->TreeView1, QStringLiteral("t7"))->isExpanded());
    EXPECT_EQ(f->izabraniTip(), QStringLiteral("t0"));
}

TEST_F(PartneriTest, CardDiaryListAndReportsOpenForTheCurrentPartnerAndType) {
    periodiPotvrdjuj();
    frmPartneri* f = otvori();
    ASSERT_TRUE(f);
    f->TreeView1->expandAll();
    klikni(f, QStringLiteral("t5"));
    ListaModel* m = f->lista()->model();
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(m->index(red(f, QStringLiteral("Marko")), 1));
    // F10 and "&Dnevnik": the diary of the current partner, opened anew for another one.
    taster(f->DataGrid1, Qt::Key_F10);
    QApplication::processEvents();
    Prozor* d = RegistarProzora::nadji(QStringLiteral("frmLogPartneri"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Caption(), QStringLiteral("Dnevnik partnera: MARKO"));
    f->DataGrid1->setCurrentIndex(m->index(red(f, QStringLiteral("Milan")), 1));
    f->cmdDnevnik->click();
    QApplication::processEvents();
    d = RegistarProzora::nadji(QStringLiteral("frmLogPartneri"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Caption(), QStringLiteral("Dnevnik partnera: MILAN"));
    // F5, "&Kartica", "Štam&pa" and each report item show their result in the viewer.
    struct Komanda {
        const char* opis;
        std::function<void()> pokreni;
    };
    const Komanda komande[] = {
        {"F5", [&] { taster(f->DataGrid1, Qt::Key_F5); }},
        {"&Kartica", [&] { f->cmdPregled->click(); }},
        {"Štam&pa", [&] { f->cmdStampa->click(); }},
        {"mnuSaldoKarPar", [&] { glavni->stavka(QStringLiteral("mnuSaldoKarPar"))->trigger(); }},
        {"mnuSalDospele", [&] { glavni->stavka(QStringLiteral("mnuSalDospele"))->trigger(); }},
        {"mnuProdajaPar", [&] { glavni->stavka(QStringLiteral("mnuProdajaPar"))->trigger(); }},
        {"mnuProdajaTipPar", [&] { glavni->stavka(QStringLiteral("mnuProdajaTipPar"))->trigger(); }},
        {"mnuNabavkaPar", [&] { glavni->stavka(QStringLiteral("mnuNabavkaPar"))->trigger(); }},
        {"mnuNabavkaTipPar", [&] { glavni->stavka(QStringLiteral("mnuNabavkaTipPar"))->trigger(); }},
    };
    for (const Komanda& k : komande) {
        SCOPED_TRACE(k.opis);
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        k.pokreni();
        QApplication::processEvents();
        EXPECT_TRUE(RegistarProzora::jeUcitan(QStringLiteral("frmKartica")));
    }
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}
