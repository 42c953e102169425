// The stock window: the stock query and its parts, the kind, stock and text filters (texts
// that are no SQL), sub-kind collection with a loop of parents, the heading sort and the
// type-ahead, F8/F9 with their log lines, article and kind deletes with their refusals, and
// the printed list's title and totals.
#include "Cekanje.h"
#include "CitanjeKartica.h"
#include "ZaliheOkruzenje.h"

#include "app/Pokretanje.h"
#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/TabStrip.h"
#include "documents/ModelDokumenata.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "masterdata/frmNovi.h"

#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/PregledZaliha.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"
#include "stock/frmZalihe.h"
#include "common/frmInterval.h"
#include "reports/frmKartica.h"
#include "app/Procesi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QFile>
#include <sqlite3.h>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace P = Promenljive;
namespace Z = PregledZaliha;

namespace {

// Sends one key press straight to the widget, whichever widget has the focus, and returns when the
// handler is done. If the handler opens a modal box, the call returns after that box is closed, so
// anything that answers it must be armed beforehand. No key release is sent.
void taster(QWidget* w, int k, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
    QKeyEvent e(QEvent::KeyPress, k, mod, tekst);
    QApplication::sendEvent(w, &e);
}

// The fixture for the stock window without the main window around it: a host widget with an MDI
// area, two empty pop-up menus and a three-level tree of kinds. Tests build their articles with
// art(), open the window with otvori(), and drive it through its handlers and taster().
class PregledZalihaTest : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        // The window selects its warehouse by this code when it opens; with GM that is 'Glavni
        // magacin', warehouse 1.
        P::DefaultMagacin = QStringLiteral("GM");
        // Kinds: 5 with the children 7 and 8, 12 under 7, 20 under 12; 9 on its own.
        for (const auto& [id, naziv, nad] : std::initializer_list<std::tuple<int, const char*, int>>{
                 {5, "Alati", 0}, {7, "Ručni", 5}, {8, "Električni", 5}, {12, "Šrafcigeri", 7}, {20, "Mali", 12},
                 {9, "Boje", 0}})
            Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_skr, v_txt, v_nad) VALUES (?, ?, ?, ?)"),
                        {id, QString::fromUtf8(naziv).left(3), QString::fromUtf8(naziv), nad});
    }
    void TearDown() override {
        // The block time is one setting for the whole process. It is put back when
        // sestArtikalaPoBloku() has changed it, and -1 marks a test that has not, so later tests
        // do not inherit blocks of one article.
        if (blokMs_ >= 0) Zalihe::trajanjeBloka() = blokMs_;
        // The order matters: windows go first, while their MDI area is alive, then the registry
        // lets go of the area, and after that the host that owns the area is destroyed.
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RegistarProzora::postaviMdi(nullptr);
        domacin.reset();
        ZaliheTest::TearDown();
    }
    // An article with stock in warehouses 1 and 2 and prices in lists 1 (selling) and 2, 3 (purchase).
    static qint64 art(const QString& sif, const QString& naziv, qint64 vrsta, double z1, double nc = 10, double pc = 15,
                      double z2 = 0, QVariant ajmk = 2.0) {
        // Returns the new id, which the stock and price rows are keyed by. A null ajmk is allowed
        // and gives an article without a factor for its alternative unit.
        const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_vrs) "
                                                    "VALUES (?, ?, 'kom', 'pak', ?, ?)"),
                                     {sif, naziv, ajmk, vrsta});
        Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art, z_1, z_2) VALUES (?, ?, ?)"), {id, z1, z2});
        // List 3 gets the purchase price plus one, for example 11 when list 2 holds 10, so a query
        // that reads the wrong purchase list shows a different number.
        Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_1, c_2, c_3) VALUES (?, ?, ?, ?)"), {id, pc, nc, nc + 1});
        return id;
    }
    frmZalihe* otvori() {
        // The host, the menus and the registration are made on the first call in a test. Later
        // calls just unload the window and show a new one, so it starts again from its defaults.
        if (!domacin) {
            domacin = std::make_unique<QWidget>();
            auto* l = new QVBoxLayout(domacin.get());
            mdi = new QMdiArea;
            l->addWidget(mdi);
            // The two menus are empty, but they carry the object names under which the main window
            // keeps its own pop-ups for the grid and the tree.
            for (const char* ime : {"mnuZaliheRep", "mnuVrsteRep"}) {
                auto* m = new QMenu(domacin.get());
                m->setObjectName(QString::fromLatin1(ime));
            }
            RegistarProzora::postaviMdi(mdi);
            frmZalihe::registruj();
        }
        RegistarProzora::istovari(QStringLiteral("frmZalihe"));
        return static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
    }
    // Returns one column of the whole list in the order shown. The model loads rows in portions
    // and rowCount() covers those loaded so far, so the rest is fetched first; without that a long
    // list would be compared by its beginning.
    static QStringList kolona(frmZalihe* f, int k) {
        ListaModel* m = f->lista()->model();
        while (m->canFetchMore()) m->fetchMore();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) r << m->vrednost(i, k).toString();
        return r;
    }
    // Does what a click on a kind does: makes the node current, then calls the click handler,
    // which applies the filter. The ASSERT leaves this helper, not the calling test, when the key
    // is not in the tree.
    static void cvor(frmZalihe* f, const QString& kljuc) {
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, kljuc);
        ASSERT_NE(c, nullptr) << kljuc.toStdString();
        f->TreeView1->setCurrentItem(c);
        f->TreeView1_NodeClick(c);
    }
    // Returns the log texts in the order they were written, so a test can compare the whole log
    // with an exact list and notice an extra line too.
    static QStringList logovi() {
        QStringList r;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id"));
        while (q.next()) r << q.value(0).toString();
        return r;
    }
    // Six articles (B0..B5), each received at 10 plus its place and issued twice (i1, i2)
    // without a price: a walk writes both issues' prices. Shift+F8 walks an article a block
    // until the test ends.
    struct SestArtikala {
        QList<qint64> artikli;
        // The two issue documents, dated 2 and 3 March 2024. Each holds a line of quantity 1 for
        // each of the six articles.
        qint64 i1 = 0, i2 = 0;
    };
    SestArtikala sestArtikalaPoBloku() {
        blokMs_ = Zalihe::trajanjeBloka();
        // With a time of 0 a block is used up by its first article, so the walk commits and lets
        // events in after each one. The tests that count blocks or interrupt the walk depend on
        // this. The old value is saved just above for TearDown.
        Zalihe::trajanjeBloka() = 0;
        SestArtikala s;
        const qint64 u = dokument(rUlaz, QStringLiteral("1"));
        s.i1 = dokument(rIzlaz, QStringLiteral("1"), QStringLiteral("2024-03-02"));
        s.i2 = dokument(rIzlaz, QStringLiteral("2"), QStringLiteral("2024-03-03"));
        for (int k = 0; k < 6; ++k) {
            const qint64 a = art(QStringLiteral("B%1").arg(k), QStringLiteral("Artikal %1").arg(k), 9, 0);
            // Article k is received once, 10 pieces at 10 + k, and issued twice by one piece. A
            // finished walk therefore gives both issues the price 10 + k, and a recount gives a
            // stock of 8.
            ulaz(u, a, 1, 10.0, 10 + k);
            izlaz(s.i1, a, 1, 1.0, 0);
            izlaz(s.i2, a, 1, 1.0, 0);
            s.artikli << a;
        }
        return s;
    }
    // Owns the MDI area and the menus through Qt's parent links, so resetting it deletes them too;
    // mdi is a plain pointer that must not be used after that.
    std::unique_ptr<QWidget> domacin;
    QMdiArea* mdi = nullptr;
    int blokMs_ = -1;  // the block time before sestArtikalaPoBloku
};

}  // namespace

// Compares the SQL text of the stock query piece by piece for three warehouse choices, then the
// whole statement with filters off and on. The texts are compared exactly, spaces included,
// because other parts join these pieces as they are.
TEST_F(PregledZalihaTest, QueryPartsOfAWarehouseChoice) {
    // The quote inside the alias is there to be doubled: the select must show it as "Šif""ra".
    // Undoubled, it would end the column name early and break the statement.
    P::AliasSifra = QStringLiteral("Šif\"ra");
    P::AliasNaziv = QStringLiteral("Naziv artikla");
    Z::podrazumevano();
    const QString from = QStringLiteral(
        " from ((artikli left join zalihe on artikli.a_id=zalihe.z_art) left join vrste on artikli.a_vrs=vrste.v_id) "
        "left join cene on artikli.a_id=cene.c_art ");
    struct Slucaj {
        const char* opis;
        qint64 mag;
        bool stanjeUkljuceno;
        QString cene, vrednosti, filterStanja;
        QStringList polja;
    };
    const Slucaj slucajevi[] = {
        {"the default warehouse with its lists", 1, false, " ,\"c_2\" as Nabavna,\"c_1\" as Prodajna ",
         " ,\"c_2\"*\"z_1\" as NabavnaVrednost,\"c_1\"*\"z_1\" as ProdajnaVrednost ", " ",
         {"a_id", "a_sif", "a_naziv", "\"z_1\"", "a_jm", "\"z_1\"/a_ajmk", "a_ajm", "v_txt", "\"c_2\"", "\"c_1\""}},
        {"a warehouse without a selling list shows no selling price; the stock filter follows", 2, true,
         " ,\"c_3\" as Nabavna,NULL as Prodajna ", " ,\"c_3\"*\"z_2\" as NabavnaVrednost,NULL*\"z_2\" as ProdajnaVrednost ",
         " \"z_2\" <> 0",
         {"a_id", "a_sif", "a_naziv", "\"z_2\"", "a_jm", "\"z_2\"/a_ajmk", "a_ajm", "v_txt", "\"c_3\"", "NULL"}},
        {"a warehouse that is gone: no prices, and no values of the one before", 77, false, "", "", " ",
         {"a_id", "a_sif", "a_naziv", "\"z_77\"", "a_jm", "\"z_77\"/a_ajmk", "a_ajm", "v_txt", "", ""}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Z::izaberiMagacin(1);  // values of another warehouse first
        // A filter of more than a blank counts as switched on. For warehouse 2 the placeholder '
        // x' must be replaced by a condition on z_2, while a blank one stays blank.
        P::FilterStanje = DeoUpita(s.stanjeUkljuceno ? QStringLiteral(" x") : QStringLiteral(" "));
        // Choosing a warehouse must also drop the text filter, so a leftover is put in first to
        // see it go.
        P::ZalFilter = DeoUpita(QStringLiteral(" left over"));
        const QStringList polja = Z::izaberiMagacin(s.mag);
        EXPECT_EQ(polja, s.polja);
        EXPECT_EQ(P::ZalCene.sql, s.cene);
        EXPECT_EQ(P::ZalVrednosti.sql, s.vrednosti);
        EXPECT_EQ(P::FilterStanje.sql, s.filterStanja);
        EXPECT_TRUE(P::ZalFilter.isEmpty());
        // The stock column is named after the warehouse id, for example "z_2" for warehouse 2, and
        // occurs twice in the select: once as the stock and once divided by a_ajmk.
        const QString z = QStringLiteral("\"z_%1\"").arg(s.mag);
        EXPECT_EQ(P::ZalSelect.sql, QStringLiteral("Select a_id,a_sif as \"Šif\"\"ra\",a_naziv as \"Naziv artikla\",") + z +
                                        QStringLiteral(" as KOL,a_jm as \"a_jm\",") + z +
                                        QStringLiteral("/a_ajmk as ALTKOL,a_ajm as \"a_ajm\",v_txt as \"v_txt\"") + s.cene +
                                        from);
    }
    // With every filter off the statement is the select, " where a_id<>0" and the default order.
    Z::podrazumevano();
    Z::izaberiMagacin(1);
    EXPECT_EQ(Z::upit().naredba().sql, P::ZalSelect.sql + QStringLiteral(" where a_id<>0 order by a_sif asc"));
    P::FilterStanje = Z::filterStanja(1);
    // The ids go in as bound values in the order given, 7 and then 5, and the text holds one
    // question mark for each.
    P::FilterVrste = Z::filterVrsta({7, 5});
    EXPECT_EQ(Z::upit().naredba().sql, P::ZalSelect.sql +
                                           QStringLiteral(" where a_id<>0 and  \"z_1\"<>0 and  a_vrs in (?,?) order by a_sif asc"));
    EXPECT_EQ(Z::upit().naredba().vrednosti, (QVariantList{7, 5}));
    // A stock filter on a warehouse without a stock column is refused before it reaches a query.
    EXPECT_THROW(Z::filterStanja(77), GreskaIzuzetak);
}

// Checks the rows the query returns for articles with gaps in their data, then that a change of
// warehouse keeps the chosen sort and kind.
TEST_F(PregledZalihaTest, RowsValuesAndLeftJoins) {
    const qint64 a = art(QStringLiteral("A1"), QStringLiteral("Čekić"), 7, 6, 10, 15);
    // This article has no factor for its alternative unit and a kind id of 0 that no kind has.
    // Dividing by NULL gives NULL, so that stock shows as an empty text, and so does the kind.
    const qint64 bezAjmk = art(QStringLiteral("A2"), QStringLiteral("Klešta"), 0, 3, 10, 15, 0, QVariant());
    // No stock row, no price row and a kind id that does not exist. The left joins must still list
    // it, with empty cells; an inner join would lose the article from the window.
    const qint64 bezRedova = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_vrs) VALUES ('A3', 'Gola', 99)"));
    frmZalihe* f = otvori();
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("Glavni magacin"));
    // The warehouse ids stand in the order of the combo box, so its position is the index into
    // this list.
    EXPECT_EQ(P::MagacinID, (QVector<qint64>{1, 2}));
    ListaModel* m = f->lista()->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->polja(), (QStringList{"a_id", "a_sif", "a_naziv", "KOL", "a_jm", "ALTKOL", "a_ajm", "v_txt", "Nabavna", "Prodajna"}));
    struct Red {
        qint64 id;
        QStringList prikaz;  // code, stock, unit, stock in the alternative unit, kind, prices as shown
    };
    // For A1 a stock of 6 with 2 to the alternative unit shows as 3,00. Numbers are compared as
    // displayed, with two decimals and a comma.
    const Red redovi[] = {
        {a, {"A1", "6,00", "kom", "3,00", "Ručni", "10,00", "15,00"}},
        {bezAjmk, {"A2", "3,00", "kom", "", "", "10,00", "15,00"}},
        {bezRedova, {"A3", "", "", "", "", "", ""}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m->vrednost(i, 0).toLongLong(), redovi[i].id);
        // Columns 2 and 6, the name and the alternative unit, are left out of the comparison.
        const QStringList prikaz = {m->tekst(i, 1), m->tekst(i, 3), m->tekst(i, 4), m->tekst(i, 5),
                                    m->tekst(i, 7), m->tekst(i, 8), m->tekst(i, 9)};
        EXPECT_EQ(prikaz, redovi[i].prikaz);
    }
    EXPECT_EQ(m->data(m->index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    // Another warehouse keeps the sort and the kind filter; its stock column shows.
    cvor(f, QStringLiteral("v7"));
    f->lista()->sortiraj(2);
    // The combo box gets its new position first and the handler is then called to read it, as the
    // user's choice would do. Position 1 is warehouse 2.
    f->Combo1->setCurrentIndex(1);
    f->Combo1_Click();
    EXPECT_EQ(P::ZalOrder.sql, QStringLiteral(" order by a_naziv"));
    // The kind filter set before the change still holds: of the three articles, A1 alone is of
    // kind 7.
    EXPECT_EQ(kolona(f, 1), QStringList{"A1"});
    EXPECT_EQ(m->tekst(0, 9), QString());  // no selling list in warehouse 2
}

// podvrste() collects a kind with everything below it, and the deepest level comes first, the kind
// itself last. The parents are plain data, so a loop in them has to end the collection instead of
// repeating it for ever.
TEST_F(PregledZalihaTest, SubKindsDeepestLevelFirstAndALoopEnds) {
    // A loop of parents that the program never writes: 30 -> 31 -> 30, and 40 its own parent.
    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (30, 'a', 31), (31, 'b', 30), (40, 'c', 40), "
                               "(41, 'd', 40)"));
    // For kind 5 the levels are 7 and 8, then 12, then 20, which reads backwards as 20, 12, then 7
    // and 8 in their own order, then 5. For 30 the child is 31, whose child is 30 again, already
    // collected, so the list stops at two. The list text ends with a blank.
    const struct {
        qint64 vrsta;
        const char* lista;
    } slucajevi[] = {
        {5, "20,12,7,8,5 "}, {7, "20,12,7 "}, {20, "20 "}, {9, "9 "}, {30, "31,30 "}, {40, "41,40 "},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.vrsta);
        EXPECT_EQ(Z::tekstListe(Z::podvrste(s.vrsta)), QString::fromLatin1(s.lista));
    }
    // The filter binds the ids.
    const DeoUpita f = Z::filterVrsta(Z::podvrste(5));
    EXPECT_EQ(f.sql, QStringLiteral(" a_vrs in (?,?,?,?,?)"));
    EXPECT_EQ(f.vrednosti, (QVariantList{20, 12, 7, 8, 5}));
}

// Runs one open window through a chain of filters and checks the codes shown and the title after
// each. The cases depend on their order: those without a node keep the root that the fourth case
// selected.
TEST_F(PregledZalihaTest, KindTreeStockAndTextFilters) {
    art(QStringLiteral("A1"), QStringLiteral("Šraf 'M6'"), 20, 5);
    art(QStringLiteral("A2"), QStringLiteral("šrafciger"), 7, 0);
    art(QStringLiteral("A3"), QStringLiteral("Bušilica 50%"), 8, 2);
    art(QStringLiteral("A4"), QStringLiteral("Bela boja"), 9, 1);
    art(QStringLiteral("A5"), QStringLiteral("Sabac_x"), 9, 0);
    frmZalihe* f = otvori();
    EXPECT_EQ(f->Caption(), QStringLiteral("Zalihe"));
    EXPECT_FALSE(f->cmdNovVrs->isEnabled());
    // The null texts are switches: no node leaves the tree alone, no text leaves the text filter
    // off, and no title skips the title check.
    struct Slucaj {
        const char* opis;
        const char* cvor;     // null: the tree as it is
        bool podvrste;
        bool stanje;
        const char* tekst;    // null: the text filter off
        QStringList sifre;
        const char* naslov;
    };
    // The data are chosen so that a wrong match shows. If the underscore in 'c_' stood for any
    // character, 'šrafciger' would match as well; and 'boj' finds A4 and A5, of which A4 alone has
    // stock.
    const Slucaj slucajevi[] = {
        {"a kind with its sub-kinds", "v5", true, false, nullptr, {"A1", "A2", "A3"}, "Zalihe : Alati"},
        {"the kind alone", "v5", false, false, nullptr, {}, "Zalihe : Alati"},
        {"a deeper kind with sub-kinds, stock not zero", "v7", true, true, nullptr, {"A1"}, "Zalihe : Ručni"},
        {"the root shows every kind", "n0", true, false, nullptr, {"A1", "A2", "A3", "A4", "A5"}, "Zalihe : Sve"},
        {"Serbian letters fold in the text filter", nullptr, true, false, "ŠRAF", {"A1", "A2"}, nullptr},
        {"an apostrophe is text", nullptr, true, false, "'m6'", {"A1"}, nullptr},
        {"percent and underscore are literal", nullptr, true, false, "0%", {"A3"}, nullptr},
        {"underscore", nullptr, true, false, "c_", {"A5"}, nullptr},
        {"the kind name is searched", nullptr, true, false, "boje", {"A4", "A5"}, nullptr},
        {"S is not Š", nullptr, true, false, "sab", {"A5"}, nullptr},
        {"stock filter with the text filter", nullptr, true, true, "boj", {"A4"}, nullptr},
        {"SQL text finds nothing and breaks nothing", nullptr, true, false, "1;drop table artikli", {}, nullptr},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // chkFilter_Click() toggles, so it is called just when the filter is on. This clears the
        // text filter of the case before, and the kind and stock settings below then act by
        // themselves.
        if (f->filterUkljucen()) f->chkFilter_Click();
        f->Check1->setChecked(s.stanje);
        f->Check1_Click();
        // The boxes are set and their handlers called separately, because setting the state in
        // code is not the user's click that the handlers answer.
        f->Check2->setChecked(s.podvrste);
        f->Check2_Click();
        if (s.cvor) cvor(f, QString::fromLatin1(s.cvor));
        if (s.tekst) {
            // The text must be in the box before the filter is switched on, since switching it on
            // is what reads it.
            f->txtFilter->setText(QString::fromUtf8(s.tekst));
            f->chkFilter_Click();
            EXPECT_TRUE(f->chkFilter->isChecked());
        }
        EXPECT_EQ(kolona(f, 1), s.sifre);
        if (s.naslov) EXPECT_EQ(f->Caption(), QString::fromUtf8(s.naslov));
    }
    // After the case with 'drop table' in its text the five articles must still be in the table,
    // which shows that the text was searched for and not run.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM artikli")).toInt(), 5);
    // The bold node is the one the filter came from.
    int podebljani = 0;
    // Counts the bold nodes in the whole tree: one is expected, so each new choice has to take the
    // bold off the node before it.
    for (QTreeWidgetItem* c : Stablo::cvorovi(f->TreeView1)) podebljani += c->font(0).bold();
    EXPECT_EQ(podebljani, 1);
    EXPECT_TRUE(f->TreeView1->currentItem()->font(0).bold());
    // Enter in the filter box switches the filter off, a second Enter on with the edited text.
    f->txtFilter->setText(QStringLiteral("bušil"));
    // The last case left the filter on, the root selected and the stock filter off. So this Enter
    // brings all five articles back, and the new text applies with the second Enter.
    taster(f->txtFilter, Qt::Key_Return);
    EXPECT_FALSE(f->filterUkljucen());
    EXPECT_EQ(kolona(f, 1).size(), 5);
    taster(f->txtFilter, Qt::Key_Return);
    EXPECT_TRUE(f->filterUkljucen());
    EXPECT_EQ(kolona(f, 1), QStringList{"A3"});
}

// Checks the sort by heading and the search by typing in one window. Both depend on the order of
// rows, and the search moves the current row without a new query.
TEST_F(PregledZalihaTest, HeadingSortToggleAndTypeAhead) {
    art(QStringLiteral("B2"), QStringLiteral("Čaša"), 9, 1);
    art(QStringLiteral("A1"), QStringLiteral("Ćup"), 9, 3);
    art(QStringLiteral("AB3"), QStringLiteral("Zdela"), 9, 2);
    art(QStringLiteral("ab4"), QStringLiteral("šolja"), 9, 4);
    frmZalihe* f = otvori();
    // The window must be visible for the focus checks at the end of the test.
    domacin->show();
    EXPECT_EQ(kolona(f, 1), (QStringList{"A1", "AB3", "ab4", "B2"}));
    struct Klik {
        int kolona;
        const char* order;
        const char* smer;
        QStringList sifre;
    };
    // The window opens sorted by code, so the first click on the code turns it to descending. A
    // click on another column starts ascending, and a second click on that column turns it round.
    // The stock column is named by its warehouse, here "z_1".
    const Klik klikovi[] = {
        {1, " order by a_sif", " desc", {"B2", "ab4", "AB3", "A1"}},
        {1, " order by a_sif", " asc", {"A1", "AB3", "ab4", "B2"}},
        {2, " order by a_naziv", " asc", {"B2", "A1", "ab4", "AB3"}},  // Č, Ć, š, Z in Serbian order
        {2, " order by a_naziv", " desc", {"AB3", "ab4", "A1", "B2"}},
        {3, " order by \"z_1\"", " asc", {"B2", "AB3", "A1", "ab4"}},
    };
    for (const Klik& k : klikovi) {
        SCOPED_TRACE(k.kolona);
        f->lista()->sortiraj(k.kolona);
        EXPECT_EQ(P::ZalOrder.sql, QString::fromUtf8(k.order));
        EXPECT_EQ(P::ZalSmer.sql, QString::fromLatin1(k.smer));
        EXPECT_EQ(kolona(f, 1), k.sifre);
    }
    // The sort survives a filter's requery.
    f->Check1->setChecked(true);
    f->Check1_Click();
    // The stocks are 1, 2, 3 and 4 in this order, so no article is hidden by the stock filter and
    // the sort by stock can be seen to hold.
    EXPECT_EQ(kolona(f, 1), (QStringList{"B2", "AB3", "A1", "ab4"}));
    f->Check1->setChecked(false);
    f->Check1_Click();

    // Type-ahead on the code column, case-insensitive, in memory.
    f->lista()->sortiraj(1);
    ASSERT_EQ(kolona(f, 1), (QStringList{"A1", "AB3", "ab4", "B2"}));
    // Typing searches the column of the current cell, so the code column is made current first.
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(0, 1));
    struct Znak {
        const char* znak;
        int red;
        const char* label;
    };
    // The letters add up: 'a' stays on A1, 'aB' moves to AB3 and 'aB4' to ab4. No code starts with
    // 'aB4x', so the 'x' is not added and the row stays.
    const Znak znakovi[] = {{"a", 0, "a"}, {"B", 1, "aB"}, {"4", 2, "aB4"}, {"x", 2, "aB4"}};
    for (const Znak& z : znakovi) {
        SCOPED_TRACE(z.znak);
        // The key code is 0 and the character travels as the event's text, so the search has to
        // work from the text and not from the key.
        taster(f->DataGrid1, 0, Qt::NoModifier, QString::fromLatin1(z.znak));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), z.red);
        EXPECT_EQ(f->Label1->text(), QString::fromLatin1(z.label));
    }
    // Backspace and Esc leave the search as it is; Esc goes on to the kind tree.
    f->DataGrid1->setFocus();
    taster(f->DataGrid1, Qt::Key_Backspace);
    EXPECT_EQ(f->Label1->text(), QStringLiteral("aB4"));
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("aB4"));
    taster(f->DataGrid1, Qt::Key_Escape);
    EXPECT_EQ(f->Label1->text(), QStringLiteral("aB4"));
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("aB4"));
    EXPECT_EQ(f->focusWidget(), f->TreeView1);
    f->DataGrid1->setFocus();
    // A key that moves the row ends the search: the label is emptied, and the next letter begins a
    // new one.
    taster(f->DataGrid1, Qt::Key_Down);
    EXPECT_EQ(f->Label1->text(), QString());
}

// Checks which keys ask for the article card and whether goods or orders are meant. The card
// itself is not opened: a handler put in its place writes down the request it gets.
TEST_F(PregledZalihaTest, CardOfTheCurrentRowByButtonAndKeys) {
    art(QStringLiteral("A1"), QStringLiteral("Čekić"), 7, 2);
    QStringList karte;
    // The handler records the ids and texts of the request together with the flag StvarniDokumenti
    // as it stands at that moment. The flag is shared state and not a field of the request, so it
    // must be set before the handler is called.
    frmZalihe::postaviKarticu([&](const frmZalihe::ZahtevKartice& z) {
        karte << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(z.artikal)
                     .arg(z.magacin)
                     .arg(z.sifra, z.naziv, P::StvarniDokumenti ? "roba" : "narudžbine");
    });
    // The period asked before each card is confirmed as it is.
    QTimer period;
    // The timer keeps firing every 20 ms for the whole test, because each key opens its own period
    // dialog and waits in it. A tick with no dialog open does nothing.
    QObject::connect(&period, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")))) d->cmdOK_Click();
    });
    period.start(20);
    frmZalihe* f = otvori();
    domacin->show();
    EXPECT_TRUE(f->cmdPregled->isEnabled());
    const QString a1 = QString::number(f->lista()->model()->vrednost(0, 0).toLongLong());
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(0, 1));
    struct Slucaj {
        int taster;
        Qt::KeyboardModifiers mod;
        const char* dokumenti;
    };
    // Shift alone means orders, for F5 and for Enter. With Ctrl held as well, Shift+F5 is taken as
    // the plain key and asks for goods.
    for (const Slucaj& s : {Slucaj{Qt::Key_F5, Qt::NoModifier, "roba"}, Slucaj{Qt::Key_F5, Qt::ShiftModifier, "narudžbine"},
                            Slucaj{Qt::Key_Return, Qt::ShiftModifier, "narudžbine"},
                            Slucaj{Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier, "roba"},
                            Slucaj{Qt::Key_Return, Qt::NoModifier, "roba"}}) {
        SCOPED_TRACE(s.taster);
        karte.clear();
        taster(f->DataGrid1, s.taster, s.mod);
        // The expected text is the article's id, warehouse 1, the code, the name and the kind of
        // documents, in the order of the handler's format.
        EXPECT_EQ(karte, QStringList{a1 + QStringLiteral(" 1 A1 Čekić ") + QString::fromUtf8(s.dokumenti)});
    }
    // With no row there is no card: the grid takes the focus.
    f->Check1->setChecked(true);
    cvor(f, QStringLiteral("v9"));
    // The one article is of kind 7, so kind 9 leaves the list empty; the ASSERT makes sure the
    // button below really has no row to work on.
    ASSERT_EQ(f->lista()->model()->rowCount(), 0);
    karte.clear();
    f->cmdPregled->click();
    EXPECT_TRUE(karte.isEmpty());
    // The handler is kept outside the window and refers to the local list karte, so it has to be
    // taken away before the test returns.
    frmZalihe::postaviKarticu({});
}

// Runs the recount keys over the same damaged figures and tells from stock, prices and log which
// of them each key repaired. Article a is received as 4 at 10 and 4 at 20, so its right values are
// a stock of 8 and an average price of 15; article b has 2 at 20.
TEST_F(PregledZalihaTest, F8AndF9RecountAndLogTheirLines) {
    const qint64 a = art(QStringLiteral("A1"), QStringLiteral("Šraf's"), 7, 99);
    const qint64 b = art(QStringLiteral("A2"), QStringLiteral("Ključ"), 9, 0);
    const qint64 u = dokument(rUlaz, QStringLiteral("1"));
    ulaz(u, a, 1, 4.0, 10);
    ulaz(u, b, 1, 2.0, 20);
    const qint64 u2 = dokument(rUlaz, QStringLiteral("2"), QStringLiteral("2024-03-02"));
    ulaz(u2, a, 1, 4.0, 20);
    frmZalihe* f = otvori();
    domacin->show();
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(0, 1));
    struct Slucaj {
        const char* opis;
        int taster;
        Qt::KeyboardModifiers mod;
        QList<Dijalozi::Odgovor> odgovori;
        QStringList log;
    };
    const QString bezArtikla = QStringLiteral("Provera i upis NC za artikal ID=%1 ,[A1][Šraf~~s],  MagacinID=1 ,[Glavni magacin]").arg(a);  // the log keeps an apostrophe as ~~
    const Slucaj slucajevi[] = {
        {"F8 recomputes the current row's article", Qt::Key_F8, Qt::NoModifier, {}, {bezArtikla}},
        {"Shift+F8 answered No does nothing", Qt::Key_F8, Qt::ShiftModifier, {Dijalozi::Odgovor::Ne}, {}},
        {"Shift+F8 answered Yes: stock and every shown article", Qt::Key_F8, Qt::ShiftModifier, {Dijalozi::Odgovor::Da},
         {"Provera i upis kolicina i NC svim artiklima, magacinID=1 ,[Glavni magacin]"}},
        {"Ctrl+Shift+F8 acts as F8", Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier, {}, {bezArtikla}},
        {"F9 recounts the warehouse", Qt::Key_F9, Qt::NoModifier, {}, {"Provera i upis količina, magacinID=1 ,[Glavni magacin]"}},
        {"Shift+F9 recounts every warehouse", Qt::Key_F9, Qt::ShiftModifier, {}, {"Provera i upis količina za sve magacine"}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
        // Each case starts from wrong figures: 99 in warehouse 1, 5 in warehouse 2 and a purchase
        // price of 0. A value that is still wrong afterwards was not touched by the key.
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 99, z_2 = 5"));
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_2 = 0"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = s.odgovori;
        f->DataGrid1->setFocus();
        // The recount may have loaded the list again, so the focus and the current row are set
        // anew before each key.
        f->DataGrid1->setCurrentIndex(f->lista()->model()->index(0, 1));
        taster(f->DataGrid1, s.taster, s.mod);
        EXPECT_EQ(logovi(), s.log);
        EXPECT_TRUE(f->DataGrid1->isEnabled());
        // What to expect is read from the expected log line. The texts spell the word for
        // quantities both with č and with c, so both spellings are looked for.
        const bool kolicine = s.log.value(0).contains(QStringLiteral("količin")) || s.log.value(0).contains(QStringLiteral("kolicin"));
        const bool cene = s.log.value(0).contains(QStringLiteral("NC"));
        EXPECT_EQ(zaliha(a, 1).toDouble(), kolicine ? 8.0 : 99.0);
        // Article a has no lines in warehouse 2, so a recount of all warehouses turns its 5 into
        // 0. In the other cases the 5 stays, since warehouse 1 is the one selected.
        EXPECT_EQ(zaliha(a, 2).toDouble(), s.log.value(0).endsWith(QStringLiteral("sve magacine")) ? 0.0 : 5.0);
        EXPECT_EQ(cena(a, 2), cene ? 15.0 : 0.0);
        // Article b is not in the current row, so its price is computed by Shift+F8 alone, which
        // walks the whole list. Ctrl+Shift+F8 behaves as F8 and leaves it at 0.
        EXPECT_EQ(cena(b, 2), s.mod == Qt::ShiftModifier && cene ? 20.0 : 0.0);
    }
    // F8 requeries (the grid shows the recounted stock); F9 does not.
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 99"));
    f->RePop();
    taster(f->DataGrid1, Qt::Key_F9);
    // F9 has written a stock of 8, but the grid still shows the 99,00 it loaded before the key;
    // Shift+F8 below loads the list again.
    EXPECT_EQ(f->lista()->model()->tekst(0, 3), QStringLiteral("99,00"));
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(f->lista()->model()->tekst(0, 3), QStringLiteral("8,00"));
}

// F8 on a busy article: its card is read before the walk's write, while another instance
// writes without waiting; the write reads none of the card's lines again, but the line the
// other instance wrote meanwhile when it is of the same article. Either way the prices are a
// walk's from scratch.
TEST_F(PregledZalihaTest, F8ReadsABusyArticlesCardOutsideItsWrite) {
    // Article a gets 400 lines, a receipt and an issue for each of 200 days, enough to tell a card
    // read once from one read twice. Article b is there so that the other instance can write a
    // line that does not concern a.
    const qint64 a = art(QStringLiteral("A1"), QStringLiteral("Šraf"), 7, 0);
    const qint64 b = art(QStringLiteral("A2"), QStringLiteral("Ključ"), 9, 0);
    constexpr int kDana = 200;
    for (int d = 0; d < kDana; ++d) {
        const QString dat = QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate);
        // Ten pieces come in and eight go out each day, at prices that run from 10 to 16 in a
        // cycle of seven days. The stock stays positive and the average keeps changing.
        ulaz(dokument(rUlaz, QStringLiteral("S%1").arg(d), dat), a, 1, 10, 10 + d % 7, 0, 0, dat);
        izlaz(dokument(rIzlaz, QStringLiteral("I%1").arg(d), dat, 1, 0, QStringLiteral("11:00:00")), a, 1, 8, 0, 150, dat);
    }
    // Reads the prices that a walk writes, on the issue lines and in the price lists, in a fixed
    // order so that two readings can be compared directly.
    auto cene = [] {
        return redovi(QStringLiteral("SELECT rowid, i_ncena FROM izlaz ORDER BY rowid")) +
               redovi(QStringLiteral("SELECT c_art, c_2, c_3 FROM cene ORDER BY c_art"));
    };
    frmZalihe* f = otvori();
    domacin->show();
    const struct {
        const char* opis;
        qint64 drugi;  // the article of the other instance's line
    } slucajevi[] = {{"another article's line written meanwhile", b}, {"a line of the same article written meanwhile", a}};
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // A card the program kept from an earlier walk is not read whole.
        Zalihe::Kartica::Unapred::zaboravi();
        f->DataGrid1->setFocus();
        f->DataGrid1->setCurrentIndex(f->lista()->model()->index(0, 1));
        ASSERT_EQ(f->lista()->model()->vrednost(0, 0).toLongLong(), a);
        CitanjeKartica c;
        // Proves that the other instance's write took place; without this flag the counts below
        // could pass with nothing written in between.
        bool upisala = false;
        c.prviVan = [&] {
            uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag, d_par, d_real) "
                                           "VALUES (?, 'D', '2024-03-01', '09:00:00', 1, 1, 1)"),
                            {rUlaz});
            // The subquery attaches the line to the document inserted just above, which has the
            // highest id at that moment. The line is dated 1 March, in the middle of the card, so
            // for article a it changes the averages after that date.
            uDrugojInstanci(QStringLiteral("INSERT INTO ulaz (u_art, u_dat, u_kol, u_ncena, u_dok, u_mag) "
                                           "VALUES (?, '2024-03-01', 3, 20, (SELECT max(d_id) FROM dokumenti), 1)"),
                            {s.drugi});
            upisala = true;
        };
        // SQLite reports each row and each finished statement of this connection to c. The trace
        // is taken off right after the key, because c lives for one turn of the loop.
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &CitanjeKartica::red, &c);
        taster(f->DataGrid1, Qt::Key_F8);
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(upisala);
        // One reading of the card is 400 rows, and a few more are allowed for the lines added
        // meanwhile. A count of 600 would mean that a good part of the card had been read again.
        EXPECT_GE(c.van, 2 * kDana);
        EXPECT_LT(c.van, 3 * kDana);
        // Inside the write just the newly added line is read, and that only when it belongs to
        // article a; a line of article b does not make the walk read anything again.
        EXPECT_EQ(c.uUpisu, s.drugi == a ? 1 : 0);
        const QList<QVariantList> posle = cene();
        Transakcija t;
        // The same prices are computed anew inside a transaction and must equal those that F8
        // stored. The transaction is then undone, so the check leaves the data as F8 left them for
        // the next turn.
        Zalihe::prosecneCeneSkupa({a});
        EXPECT_EQ(cene(), posle);
        t.ponisti();
    }
}

// A walk from scratch leaves prices a second walk keeps. An average of 10.5714... goes from
// one warehouse to the other, where goods at 8.874 join it: the receiving line holds 10.57,
// so the issue after it is (2 * 10.57 + 8.874) / 3 = 10.0047, 10.00; walked with the
// unrounded 10.5714... it would be 10.0056, 10.01, and the next walk, reading the stored
// 10.57, would change it. A transfer of negative quantity moves the goods the other way: its
// issue line, walked as the input, takes 10.57 from the warehouse the goods leave, and so
// within one warehouse too, where the 7 at 10.5714... and the 2 back at 10.57 stand at
// 10.5711..., and with 1 at 8.874 at (7 * 10.5711 + 8.874) / 8 = 10.3590, 10.36; taken in at
// what the walk before wrote on it, it would move the prices at every walk.
TEST_F(PregledZalihaTest, AWalkFromScratchLeavesPricesASecondWalkKeeps) {
    // The cases move the goods to a warehouse with a higher id, to one with a lower id, and within
    // one, each but the last both as a plain transfer and as one of negative quantity. Warehouses
    // are walked in turn, so the direction decides whether the receiving side comes before or
    // after the issuing side.
    const struct {
        const char* opis;
        qint64 iz, u;      // the warehouses the goods leave and enter
        bool nazad;        // a transfer of negative quantity: its receiving line in iz, its issue line in u
        double prijem;     // the transfer's receiving line after the walk
        double izdavanje;  // the issue after it, and the warehouse's purchase price
    } slucajevi[] = {{"into the warehouse walked after", 1, 2, false, 10.57, 10},
                     {"into the warehouse walked before", 2, 1, false, 10.57, 10},
                     {"back into the warehouse walked after", 1, 2, true, 10.57, 10},
                     {"back into the warehouse walked before", 2, 1, true, 10.57, 10},
                     {"back within one warehouse", 1, 1, true, 0, 10.36}};
    // Keeps the ids of one case's article, transfer and last issue, because the data of all cases
    // are built first and the window is opened after that.
    struct Firma {
        qint64 art, prenos, izdavanje;
    };
    QList<Firma> firme;
    for (const auto& s : slucajevi) {
        const QString sif = QStringLiteral("P%1").arg(firme.size() + 1);
        const qint64 a = art(sif, QStringLiteral("Prenos ") + sif, 9, 0);
        // Turns a day number into a date of March 2024, for example 3 into 2024-03-03. The five
        // documents of a case are a day apart, which fixes the order of the walk.
        auto d = [](int dan) { return QStringLiteral("2024-03-%1").arg(dan, 2, 10, QLatin1Char('0')); };
        // Three pieces at 10 and four at 11 make 74 / 7 = 10.5714..., an average that cannot be
        // stored exactly in two decimals. The whole test turns on that difference.
        ulaz(dokument(rUlaz, sif + QStringLiteral("-1"), d(1), s.iz), a, s.iz, 3.0, 10, 0, 0, d(1));
        ulaz(dokument(rUlaz, sif + QStringLiteral("-2"), d(2), s.iz), a, s.iz, 4.0, 11, 0, 0, d(2));
        // For a transfer of negative quantity the warehouses on the document are swapped. With -2
        // on both lines the goods still leave s.iz and arrive in s.u, as in the plain cases.
        const qint64 p = s.nazad ? dokument(rPrenos, sif, d(3), s.u, s.iz) : dokument(rPrenos, sif, d(3), s.iz, s.u);
        izlaz(p, a, s.nazad ? s.u : s.iz, s.nazad ? -2.0 : 2.0, 0, 0, d(3));
        ulaz(p, a, s.nazad ? s.iz : s.u, s.nazad ? -2.0 : 2.0, 0, 0, 0, d(3));
        ulaz(dokument(rUlaz, sif + QStringLiteral("-3"), d(4), s.u), a, s.u, 1.0, 8.874, 0, 0, d(4));
        const qint64 i = dokument(rIzlaz, sif, d(5), s.u);
        izlaz(i, a, s.u, 1.0, 0, 0, d(5));
        firme << Firma{a, p, i};
    }
    // Every price the walk writes, as text.
    auto cene = [] {
        // quote() keeps NULL apart from 0 and gives the number as stored, so two lists are equal
        // when the stored values are, not just when they look alike after rounding.
        QStringList r;
        for (const char* upit : {"SELECT 'izlaz ' || rowid || ': ' || quote(i_ncena) FROM izlaz ORDER BY rowid",
                                 "SELECT 'ulaz ' || rowid || ': ' || quote(u_ncena) FROM ulaz ORDER BY rowid",
                                 "SELECT 'cene ' || c_art || ': ' || c_2 || ', ' || c_3 FROM cene ORDER BY c_art"})
            for (const QVariantList& v : redovi(QString::fromLatin1(upit))) r << v.value(0).toString();
        return r;
    };
    frmZalihe* f = otvori();
    domacin->show();
    ListaModel* m = f->lista()->model();
    for (int k = 0; k < int(std::size(slucajevi)); ++k) {
        const auto& s = slucajevi[k];
        const Firma& firma = firme[k];
        // Each case runs with the cards kept from the walk before and with the cards forgotten,
        // since the second walk must agree with the first either way.
        for (const bool zapamcene : {true, false}) {
            SCOPED_TRACE(std::string(s.opis) + (zapamcene ? ", the cards kept" : ", the cards read anew"));
            // Puts the prices back to an unwalked state, with NULL on the article's issues and 0
            // on the transfer's receipt, so the first F8 has to produce them and cannot pass on
            // what the turn before stored.
            Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = NULL WHERE i_art = ?"), {firma.art});
            Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = 0 WHERE u_dok = ?"), {firma.prenos});
            // Finds the article's row by id, since its place in the list is not fixed, and presses
            // F8 on it. The ASSERT inside ends just this lambda, so the calls are wrapped in
            // ASSERT_NO_FATAL_FAILURE to stop the test as well.
            auto f8 = [&] {
                if (!zapamcene) Zalihe::Kartica::Unapred::zaboravi();
                f->DataGrid1->setFocus();
                int red = 0;
                while (red < m->rowCount() && m->vrednost(red, 0).toLongLong() != firma.art) ++red;
                ASSERT_LT(red, m->rowCount());
                f->DataGrid1->setCurrentIndex(m->index(red, 1));
                taster(f->DataGrid1, Qt::Key_F8);
            };
            ASSERT_NO_FATAL_FAILURE(f8());
            EXPECT_DOUBLE_EQ(cenaIzlaza(firma.prenos, firma.art), 10.57);
            EXPECT_DOUBLE_EQ(cenaUlaza(firma.prenos, firma.art), s.prijem);
            EXPECT_DOUBLE_EQ(cenaIzlaza(firma.izdavanje, firma.art), s.izdavanje);
            // The purchase price lies in the list that belongs to the warehouse: list 2 for
            // warehouse 1 and list 3 for warehouse 2.
            EXPECT_DOUBLE_EQ(cena(firma.art, s.u == 2 ? 3 : 2), s.izdavanje);
            // The prices after the first walk are the reference. The second walk starts from them,
            // and any rounding fed back into the averages would show as a difference.
            const QStringList prvi = cene();
            ASSERT_NO_FATAL_FAILURE(f8());
            EXPECT_EQ(cene(), prvi);
            EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        }
    }
}

// Uses real message boxes instead of the scripted ones, to check that the question of Shift+F8
// works as a modal box and that both answers lead where they should: No writes no log line, Yes
// writes one.
TEST_F(PregledZalihaTest, ShiftF8WithARealQuestionBox) {
    const qint64 a = art(QStringLiteral("A1"), QStringLiteral("Šraf"), 7, 3);
    frmZalihe* f = otvori();
    domacin->show();
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(f->lista()->model()->index(0, 1));
    QtDijalozi pravi;
    // Replaces the scripted dialogs for the whole program. They are put back before the last
    // checks, because pravi is local to this test and must not stay installed after it ends.
    Dijalozi::postavi(&pravi);
    QStringList videno;
    struct Slucaj {
        QMessageBox::StandardButton dugme;
        int logova;
    };
    for (const Slucaj& s : {Slucaj{QMessageBox::No, 0}, Slucaj{QMessageBox::Yes, 1}}) {
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
        // Armed before the key because the key press does not return while the box is open. The
        // shot fires inside the box's own event loop, notes the text and presses the wanted
        // button.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If no box is open the shot does nothing, and the count of texts seen then fails
            // below.
            if (!box) return;
            videno << box->text();
            box->button(s.dugme)->click();
        });
        taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
        EXPECT_EQ(logovi().size(), s.logova);
        EXPECT_TRUE(f->DataGrid1->isEnabled());
    }
    Dijalozi::postavi(&dijalozi);
    ASSERT_EQ(videno.size(), 2);
    EXPECT_TRUE(videno.at(0).startsWith(QStringLiteral("Da li želite proveru i upis količina i nabavnih cena")));
    // The article was given a stock of 3 but has no document lines, so the recount brings it to 0,
    // in the table and in the grid.
    EXPECT_EQ(zaliha(a, 1).toDouble(), 0.0);
    EXPECT_EQ(f->lista()->model()->tekst(0, 3), QStringLiteral("0,00"));
}

// Checks that the long walk gives the database free between blocks and stops between articles. A
// timer acts as the other instance and as the user: at each chance it writes from a second
// connection, and it presses Esc once two articles are done.
TEST_F(PregledZalihaTest, ShiftF8WalksInBlocksAnotherInstanceWritesBetweenAndEscStopsWithWholeArticles) {
    const auto [artikli, i1, i2] = sestArtikalaPoBloku();
    // An article counts as done when an issue of it has a price, since sestArtikalaPoBloku()
    // leaves the issues at 0.
    auto gotovih = [] { return broj(QStringLiteral("SELECT count(DISTINCT i_art) FROM izlaz WHERE i_ncena <> 0")); };
    // Another instance's write, with no waiting for the lock.
    const QByteArray fajl = QFile::encodeName(putanja(QStringLiteral("db/ravo.db")));
    // Writes one row through a connection of its own and tells whether that succeeded. With a busy
    // timeout of 0 a held write lock refuses it at once, so a success means that the walk held no
    // write lock at that moment.
    auto drugaUpisuje = [&fajl] {
        sqlite3* h = nullptr;
        bool ok = sqlite3_open_v2(fajl.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_busy_timeout(h, 0);
            ok = sqlite3_exec(h, "INSERT INTO vrste (v_skr, v_txt, v_nad) VALUES ('D', 'Druga', 0)", nullptr, nullptr,
                              nullptr) == SQLITE_OK;
        }
        // Closed after a failed open as well: sqlite3_open_v2 can hand back a handle even then,
        // and closing a null one does nothing.
        sqlite3_close(h);
        return ok;
    };
    frmZalihe* f = otvori();
    domacin->show();
    f->DataGrid1->setFocus();
    int upisa = 0, odbijenih = 0;
    QList<qint64> videno;  // articles walked each time the other instance came in
    QTimer tajmer;
    tajmer.setInterval(0);
    QObject::connect(&tajmer, &QTimer::timeout, [&] {
        auto* napredak = f->findChild<QProgressDialog*>(QStringLiteral("napredak"));
        // The progress box marks that the walk is under way; ticks before it appears or after it
        // is gone are not counted.
        if (!napredak || !napredak->isVisible()) return;
        (drugaUpisuje() ? upisa : odbijenih)++;
        videno << gotovih();
        // Esc goes to the progress box and asks the walk to stop. The count is taken just after an
        // article was committed, so exactly two should be finished.
        if (gotovih() == 2) taster(napredak, Qt::Key_Escape);
    });
    tajmer.start();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
    tajmer.stop();
    // It came in after the first article's write, and after the second.
    EXPECT_GE(upisa, 2);
    EXPECT_EQ(odbijenih, 0);
    EXPECT_TRUE(videno.contains(1));
    EXPECT_TRUE(videno.contains(2));
    // Two articles walked whole, the other four not at all.
    for (qsizetype k = 0; k < artikli.size(); ++k) {
        // The two walked articles carry the prices 10 and 11, the other four still 0. The purchase
        // price of an article not walked is the 10 that art() gave it.
        const double c = k < 2 ? 10.0 + double(k) : 0.0;
        EXPECT_EQ(cenaIzlaza(i1, artikli[k]), c) << k;
        EXPECT_EQ(cenaIzlaza(i2, artikli[k]), c) << k;
        EXPECT_EQ(cena(artikli[k], 2), k < 2 ? c : 10.0) << k;
    }
    EXPECT_TRUE(dijalozi.prikazano.constLast().tekst.contains(QStringLiteral("prekinuta. Upisane su količine i nabavne cene za 2 od 6 artikala.")));
    // No transaction may stay open after the interruption, otherwise later writes would join it
    // and other instances would stay locked out.
    EXPECT_EQ(Transakcija::dubina(), 0);
    EXPECT_TRUE(f->DataGrid1->isEnabled());
    // Again without Esc: every article, the two walked before as they were.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
    for (qsizetype k = 0; k < artikli.size(); ++k) {
        // The second walk goes over all six articles, the two finished ones included, and must
        // come to the same prices for them.
        EXPECT_EQ(cenaIzlaza(i1, artikli[k]), 10.0 + double(k)) << k;
        EXPECT_EQ(cena(artikli[k], 2), 10.0 + double(k)) << k;
    }
}

namespace {
// The statements that read the document lines, run while the connection holds the write lock
// (the lines' own price writes aside).
struct CitanjaUUpisu {
    // The number of statements that matched; the test reads it after the trace has been taken off.
    int broj = 0;
    // The callback for sqlite3_trace_v2 with SQLITE_TRACE_STMT: c is the object passed at
    // registration and x is the statement's SQL text. It runs as a statement starts, so the lock
    // state it sees is the one the statement runs under.
    static int zabelezi(unsigned, void* c, void*, void* x) {
        // The word boundaries keep names that merely contain 'ulaz' or 'izlaz' from matching.
        static const QRegularExpression linije(QStringLiteral("\\b(izlaz|ulaz)\\b"));
        static const QRegularExpression upisCene(QStringLiteral("^\\s*UPDATE\\s+(izlaz|ulaz)\\s+SET"));
        const QString sql = QString::fromUtf8(static_cast<const char*>(x));
        // A statement counts when the connection's transaction is a write, the text names a lines
        // table, and it does not begin with the update of that table's prices.
        if (sqlite3_txn_state(Baza::rucka(), "main") == SQLITE_TXN_WRITE && sql.contains(linije) &&
            !sql.contains(upisCene))
            ++static_cast<CitanjaUUpisu*>(c)->broj;
        return 0;
    }
};
}  // namespace

// Shift+F8's progress ends at its whole once the walk has gone through: with every article
// of the warehouse shown, and with articles the list does not show, which are only recounted
// after the shown ones are walked.
TEST_F(PregledZalihaTest, ShiftF8sProgressEndsAtItsWhole) {
    // All six articles are of kind 9. The two added now are of kind 5 and have no lines, so
    // choosing kind 9 in the second turn hides exactly those two.
    const auto [artikli, i1, i2] = sestArtikalaPoBloku();
    art(QStringLiteral("C1"), QStringLiteral("Drugi 1"), 5, 2);
    art(QStringLiteral("C2"), QStringLiteral("Drugi 2"), 5, 3);
    frmZalihe* f = otvori();
    domacin->show();
    for (const char* cvorVrste : {static_cast<const char*>(nullptr), "v9"}) {
        SCOPED_TRACE(cvorVrste ? "some articles not shown" : "every article shown");
        if (cvorVrste) cvor(f, QString::fromLatin1(cvorVrste));
        // What the progress bar of the window's progress box was set to, in order, and its whole.
        QList<int> vrednosti;
        int celo = -1;
        QPointer<QProgressDialog> pracen;
        QTimer tajmer;
        tajmer.setInterval(0);
        QObject::connect(&tajmer, &QTimer::timeout, [&] {
            auto* napredak = f->findChild<QProgressDialog*>(QStringLiteral("napredak"));
            // A box that is already being followed is skipped; without this each tick would
            // connect the signals again and record each value several times.
            if (!napredak || napredak == pracen) return;
            pracen = napredak;
            celo = napredak->maximum();
            // Values set before the connection was made send no signal here, so the value found on
            // first sight is recorded by hand.
            vrednosti << napredak->value();
            // The values are taken from the bar inside the box, since QProgressDialog has no
            // signal of its own for a changed value. The box is the context object, so the
            // connection ends with it.
            for (QProgressBar* b : napredak->findChildren<QProgressBar*>())
                QObject::connect(b, &QProgressBar::valueChanged, napredak, [&vrednosti](int v) { vrednosti << v; });
        });
        tajmer.start();
        f->DataGrid1->setFocus();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
        tajmer.stop();
        // One text, the question, is expected: a walk that goes through ends without a message.
        // The list is cleared for the second turn after this check.
        EXPECT_TRUE(dijalozi.tekstovi().size() == 1) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        dijalozi.prikazano.clear();
        ASSERT_GT(celo, 0);
        ASSERT_FALSE(vrednosti.isEmpty());
        // The last value must equal the maximum. Ending below it would leave the bar unfinished,
        // and the articles that are just recounted have to be part of the whole too.
        EXPECT_EQ(vrednosti.constLast(), celo) << vrednosti.size() << " values";
        // The last article was received at 10 + 5, so its price of 15 confirms that the walk
        // reached the end of the list.
        EXPECT_EQ(cenaIzlaza(i2, artikli.constLast()), 15.0);
    }
}

// Checks two things at once: that Shift+F8 gets stock from the lines it read before taking the
// write lock, and that the result agrees with a full recount even for an article that changed in
// between.
TEST_F(PregledZalihaTest, ShiftF8CountsStockFromTheLinesItReadOutsideTheWriteAndMatchesARecount) {
    const auto [artikli, i1, i2] = sestArtikalaPoBloku();
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 99"));
    // Another instance changes the third article's issues before its block's first write and
    // again before the next one: it is walked again, then inside a write of its own.
    int pisanja = 0, promena = 0;
    // The hook is called before each write of the walk. With one article to a block, the third
    // call comes before article 2, counting from 0, and the fourth before the second try at it.
    Zalihe::predUpisom() = [&] {
        ++pisanja;
        if (pisanja == 3 || pisanja == 4) {
            uDrugojInstanci(QStringLiteral("UPDATE izlaz SET i_kol = i_kol + 1 WHERE i_art = ?"), {artikli[2]});
            ++promena;
        }
    };
    CitanjaUUpisu c;
    // The trace is set before the window is opened and removed straight after the key, so the
    // recount at the end of the test is not counted.
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_STMT, &CitanjaUUpisu::zabelezi, &c);
    frmZalihe* f = otvori();
    domacin->show();
    f->DataGrid1->setFocus();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
    sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    // The hook belongs to the whole program and refers to locals of this test, so it is emptied as
    // soon as the walk is over.
    Zalihe::predUpisom() = {};
    EXPECT_EQ(promena, 2);
    EXPECT_EQ(Transakcija::dubina(), 0);
    // Only the article walked inside a write of its own reads its lines under the lock.
    EXPECT_LE(c.broj, 1) << c.broj;
    QList<double> posle;
    for (qint64 a : artikli) posle << zaliha(a, 1).toDouble();
    // The article's two issues grew by 1 twice, so each is 3 pieces, and of the 10 received 4 are
    // left. The price stays at 12, because a changed issue quantity does not alter the average of
    // a single receipt.
    EXPECT_EQ(posle.at(2), 4.0);
    EXPECT_EQ(cenaIzlaza(i2, artikli[2]), 12.0);
    // Every article's stock as a full recount makes it.
    Zalihe::prebrojArtikle(1, artikli);
    for (qsizetype k = 0; k < artikli.size(); ++k) EXPECT_EQ(posle.at(k), zaliha(artikli[k], 1).toDouble()) << k;
}

// Another instance adds a line dated today to a busy article after each read of its card by
// Shift+F8 and before the write that follows: found changed twice, the article is walked
// inside a write, and that write walks only the rows from the change on (today's), not the
// whole card; every stored price is what a walk from scratch stores.
TEST_F(PregledZalihaTest, ShiftF8WalksAnArticleChangedMeanwhileInsideAWriteOnlyFromTheChange) {
    // Article 2, counting from 0, becomes the busy one, so articles with short cards stand before
    // and after it.
    const auto [artikli, i1, i2] = sestArtikalaPoBloku();
    const qint64 zauzet = artikli[2];
    // The busy article's card: forty receipts and forty issues in January and February.
    for (int k = 0; k < 40; ++k) {
        // k / 20 picks the month and k % 20 the day: k = 25 gives 2024-02-06. Each date has one
        // receipt and one issue of this article, and all of them come before the March lines of
        // sestArtikalaPoBloku().
        const QString dat = QStringLiteral("2024-%1-%2").arg(1 + k / 20, 2, 10, QLatin1Char('0')).arg(1 + k % 20, 2, 10, QLatin1Char('0'));
        ulaz(dokument(rUlaz, QStringLiteral("Z%1").arg(k), dat), zauzet, 1, 2.0, 10 + k, 0, 0, dat);
        izlaz(dokument(rIzlaz, QStringLiteral("Z%1").arg(k), dat), zauzet, 1, 1.0, 0, 0, dat);
    }
    // Comes to 83 rows: forty and forty from the loop, and one receipt and two issues from before.
    const qint64 redovaKartice = broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ?) + "
                                                     "(SELECT count(*) FROM izlaz WHERE i_art = ?)"),
                                      {zauzet, zauzet});
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    // One document dated today takes the lines that the other instance adds, so each change falls
    // at the end of the card.
    const qint64 danasnji = dokument(rIzlaz, QStringLiteral("D"), danas);
    // Each time the busy card was walked outside a write since the last write began.
    qint64 vanPre = 0;
    int promena = 0;
    // Called before each write. If at least as many rows were walked outside a write since the
    // last call as the busy card has, that card was among them, and the other instance changes it
    // now. The other articles have three rows each, too few to reach the limit.
    Zalihe::predUpisom() = [&] {
        const qint64 van = Zalihe::Kartica::koraciSetnje().van;
        if (promena < 3 && van - vanPre >= redovaKartice) {
            uDrugojInstanci(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena) "
                                           "VALUES (?, ?, 1, ?, 1, 0, 0)"),
                            {danasnji, zauzet, danas});
            // At most three changes are made, so the other instance cannot keep the walk from
            // finishing.
            ++promena;
        }
        vanPre = van;
    };
    frmZalihe* f = otvori();
    domacin->show();
    f->DataGrid1->setFocus();
    // Clears the counters of steps, so that the figures read below belong to this Shift+F8 and not
    // to anything done while the window was opened.
    Zalihe::Kartica::koraciSetnje().isprazni();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
    Zalihe::predUpisom() = {};
    EXPECT_GE(promena, 2);
    EXPECT_EQ(Transakcija::dubina(), 0);
    // Walked inside a write: today's rows only.
    const qint64 uUpisu = Zalihe::Kartica::koraciSetnje().uUpisu;
    EXPECT_GT(uUpisu, 0);
    // The steps inside the write may be at most as many as the article's issues dated today.
    // Walking the whole card there would add more than eighty.
    EXPECT_LE(uUpisu, broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat >= ?"), {zauzet, danas}));
    // What a walk from scratch stores (rolled back).
    auto upisano = [] {
        // Each row is tagged with a letter for its table, so the issue lines, the receipt lines
        // and the prices stay apart in one list.
        QList<QVariantList> r = redovi(QStringLiteral("SELECT 'i', rowid, i_ncena FROM izlaz ORDER BY rowid"));
        r << redovi(QStringLiteral("SELECT 'u', rowid, u_ncena FROM ulaz ORDER BY rowid"));
        r << redovi(QStringLiteral("SELECT 'c', * FROM cene ORDER BY c_art"));
        return r;
    };
    const QList<QVariantList> sada = upisano();
    QList<QVariantList> ocekivano;
    {
        // The transaction is not confirmed, so leaving the block undoes the walk from scratch, and
        // the stock check below reads what Shift+F8 stored.
        Transakcija t;
        QList<qint64> svi;
        for (const QVariantList& r : redovi(QStringLiteral("SELECT a_id FROM artikli ORDER BY a_id"))) svi << r.at(0).toLongLong();
        Zalihe::prosecneCeneSkupa(svi);
        ocekivano = upisano();
    }
    EXPECT_TRUE(sada == ocekivano);
    // Received are 40 times 2 and the first 10; issued are 40 times 1, the first two pieces and
    // one for each line the other instance added. With two such lines that leaves 46.
    EXPECT_EQ(zaliha(zauzet, 1).toDouble(), 80.0 + 10.0 - 40.0 - 2.0 - promena);
}

// A trigger refuses one article's write at a different step in each case. The walk must keep the
// articles before it, undo that one whole, tell the user how many were written, and be able to
// finish on a new try.
TEST_F(PregledZalihaTest, ShiftF8StoppedByAFailedWriteSaysHowFarItGotAndANewOneFinishes) {
    const auto [artikli, i1, i2] = sestArtikalaPoBloku();
    struct Slucaj {
        const char* opis;
        // The place marked %1 takes the article's id. Each trigger watches another table, so the
        // failure comes at the issue prices, at the stock or at the purchase price.
        const char* kvar;  // a trigger refusing the write of the article given by its place
        // The place of the refused article counting from 0, which is also the number of articles
        // finished before it; the message check uses it in that second sense.
        int kod;
    };
    const Slucaj slucajevi[] = {
        {"the first article's prices", "BEFORE UPDATE OF i_ncena ON izlaz WHEN NEW.i_art = %1", 0},
        {"the third article's prices", "BEFORE UPDATE OF i_ncena ON izlaz WHEN NEW.i_art = %1", 2},
        {"the fourth article's stock", "BEFORE UPDATE ON zalihe WHEN NEW.z_art = %1", 3},
        {"the last article's purchase price", "BEFORE UPDATE ON cene WHEN NEW.c_art = %1", 5},
    };
    frmZalihe* f = otvori();
    domacin->show();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Undoes the results of the turn before, since each turn ends with all six articles
        // written. The purchase price goes back to 10, the value art() gives.
        Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 0"));
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 0"));
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_2 = 10"));
        // The inner arg() puts the article's id into the trigger's condition, and the outer one
        // puts that condition into the statement.
        Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar %1 BEGIN SELECT RAISE(ABORT, 'kvar na disku'); END")
                        .arg(QString::fromLatin1(s.kvar).arg(artikli[s.kod])));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        f->DataGrid1->setFocus();
        taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
        // The question, then one notice: the walk stopped, how far it got, how to finish it.
        ASSERT_EQ(dijalozi.prikazano.size(), 2);
        const SkriptovaniDijalozi::Prikaz& p = dijalozi.prikazano.at(1);
        EXPECT_EQ(p.dugmad, Dijalozi::Dugmad::OK);
        // The notice has nothing to choose, so it comes with an OK button alone and must not ask
        // whether to go on.
        EXPECT_FALSE(p.tekst.contains(QStringLiteral("nastavite"))) << p.tekst.toStdString();
        EXPECT_TRUE(p.tekst.contains(QStringLiteral("kvar na disku"))) << p.tekst.toStdString();
        EXPECT_TRUE(p.tekst.contains(QStringLiteral("Provera je zaustavljena"))) << p.tekst.toStdString();
        EXPECT_TRUE(p.tekst.contains(QStringLiteral("Upisane su količine i nabavne cene za %1 od 6 artikala.").arg(s.kod)))
            << p.tekst.toStdString();
        EXPECT_TRUE(p.tekst.contains(QStringLiteral("Ponovni Shift+F8 upisuje ostale."))) << p.tekst.toStdString();
        EXPECT_EQ(Transakcija::dubina(), 0);
        EXPECT_TRUE(f->DataGrid1->isEnabled());
        // The articles before the failed one are written whole, the rest not at all.
        for (qsizetype k = 0; k < artikli.size(); ++k) {
            // Articles before the refused one have price 10 + k and stock 8; the refused one and
            // those after it keep the reset values. With the fourth article's stock refused, its
            // prices must be undone as well, although they were not what failed.
            const bool upisan = k < s.kod;
            EXPECT_EQ(cenaIzlaza(i2, artikli[k]), upisan ? 10.0 + double(k) : 0.0) << k;
            EXPECT_EQ(cena(artikli[k], 2), upisan ? 10.0 + double(k) : 10.0) << k;
            EXPECT_EQ(zaliha(artikli[k], 1).toDouble(), upisan ? 8.0 : 0.0) << k;
        }
        // Once the write goes through, a new Shift+F8 finishes every article.
        Sql::izvrsi(QStringLiteral("DROP TRIGGER kvar"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        taster(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
        // The question is the only thing shown this time, so the walk ended without a notice.
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
        for (qsizetype k = 0; k < artikli.size(); ++k) {
            EXPECT_EQ(cenaIzlaza(i2, artikli[k]), 10.0 + double(k)) << k;
            EXPECT_EQ(cena(artikli[k], 2), 10.0 + double(k)) << k;
            EXPECT_EQ(zaliha(artikli[k], 1).toDouble(), 8.0) << k;
        }
    }
}

// First asks the check itself about each use of an article that forbids deleting it, then goes
// through the window with a used and an unused one. The refusal texts name the kind of use, so
// they are compared word for word.
TEST_F(PregledZalihaTest, ArticleDeleteRefusalsAndTheDelete) {
    struct Slucaj {
        const char* opis;
        // Creates the use of the article that the case is about, given the article's id.
        std::function<void(qint64)> koristi;
        const char* poruka;
    };
    // The first case writes the goods out before the goods in and still expects the message about
    // goods in, which fixes the order of the checks. The last two share one text, for an article
    // that is a material and one that is a product of a bill.
    const Slucaj slucajevi[] = {
        {"goods in first, whatever else uses it",
         [this](qint64 a) {
             izlaz(dokument(rIzlaz, QStringLiteral("1")), a, 1, 1.0);
             ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, 1.0, 1);
         },
         "Postoje dokumenta (ulaz)! Brisanje nije dozvoljeno."},
        {"goods out", [this](qint64 a) { izlaz(dokument(rIzlaz, QStringLiteral("1")), a, 1, 1.0); },
         "Postoje dokumenta (izlaz)! Brisanje nije dozvoljeno."},
        {"the product of a work order",
         [](qint64 a) { Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_broj, d_proizvod) VALUES ('1', ?)"), {a}); },
         "Postoje dokumenta (radni nalozi)! Brisanje nije dozvoljeno."},
        {"levelling",
         [](qint64 a) { Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag) VALUES (1, ?, 1)"), {a}); },
         "Postoje dokumenta (nivelacije)! Brisanje nije dozvoljeno."},
        {"a material of a bill",
         [](qint64 a) { Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (1, ?, 2)"), {a}); },
         "Postoje sastavnice! Brisanje nije dozvoljeno."},
        {"the product of a bill",
         [](qint64 a) { Sql::izvrsi(QStringLiteral("INSERT INTO sastavnice (s_sif, s_proiz, s_kol) VALUES ('S', ?, 1)"), {a}); },
         "Postoje sastavnice! Brisanje nije dozvoljeno."},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Each case gets a fresh article, so a use created for one case cannot cause the refusal
        // in the next.
        const qint64 a = art(QStringLiteral("X"), QStringLiteral("x"), 9, 0);
        s.koristi(a);
        EXPECT_EQ(Z::zabranaBrisanjaArtikla(a), QString::fromUtf8(s.poruka));
    }
    const qint64 slobodan = art(QStringLiteral("F"), QStringLiteral("Slobodan 'F'"), 9, 0);
    EXPECT_EQ(Z::zabranaBrisanjaArtikla(slobodan), QString());

    // Through the window: a refusal deletes nothing; No deletes nothing; Yes removes the
    // article, its stock, prices and this process's work row, with its log line.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID)) +
                    QStringLiteral(" (t_art) VALUES (?)"),
                {slobodan});
    frmZalihe* f = otvori();
    // Makes the article's row current by its id; with no such row the selection stays where it
    // was. The delete button works on the current row.
    auto naRed = [&](qint64 id) {
        ListaModel* m = f->lista()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == id) f->DataGrid1->setCurrentIndex(m->index(i, 1));
    };
    // The lowest id is the article of the first case, the one with goods in, hence the text
    // expected below.
    const qint64 koriscen = Sql::vrednost(QStringLiteral("SELECT min(a_id) FROM artikli")).toLongLong();
    naRed(koriscen);
    dijalozi.prikazano.clear();
    f->cmdBrisi_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Postoje dokumenta (ulaz)! Brisanje nije dozvoljeno."});
    naRed(slobodan);
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
    f->cmdBrisi_Click();
    // The apostrophes in the article's name appear in the question as they are.
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Da li ste sigurni da brišete artikal 'F Slobodan 'F'' ?"});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_id = ?"), {slobodan}), 1);
    EXPECT_TRUE(logovi().isEmpty());
    const int pre = f->lista()->model()->rowCount();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->cmdBrisi_Click();
    // Goes through the article's row and the stock and price rows that are keyed by it, all of
    // which must be gone after Yes.
    for (const char* t : {"artikli WHERE a_id", "zalihe WHERE z_art", "cene WHERE c_art"})
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(t) + QStringLiteral(" = ?"), {slobodan}), 0) << t;
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID)) +
                       QStringLiteral(" WHERE t_art = ?"),
                   {slobodan}),
              0);
    EXPECT_EQ(logovi(), QStringList{QStringLiteral("Brisanje artikla, id=%1").arg(slobodan)});
    // The window's list lost exactly one row, so it was loaded again after the delete.
    EXPECT_EQ(f->lista()->model()->rowCount(), pre - 1);
}

// Goes through the refusals for a kind in one window, then deletes an empty one. The last two
// cases use the same kind, first with No and then with Yes, so their order matters.
TEST_F(PregledZalihaTest, KindDeleteRefusalsRootAndTheNode) {
    // This article has no stock, but it is of kind 8, and that is enough to forbid deleting the
    // kind.
    art(QStringLiteral("A"), QStringLiteral("a"), 8, 0);
    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (50, 'Prazna', 9)"));
    frmZalihe* f = otvori();
    struct Slucaj {
        const char* cvor;
        QList<Dijalozi::Odgovor> odgovori;
        QStringList poruke;
        bool obrisana;
    };
    const Slucaj slucajevi[] = {
        // The root has the top-level kinds as its sub-kinds: the same refusal, nothing deleted.
        {"n0", {}, {"Nije moguće brisanje. Postoje podvrste u toj vrsti!"}, false},
        {"v5", {}, {"Nije moguće brisanje. Postoje podvrste u toj vrsti!"}, false},
        {"v8", {}, {"Nije moguće brisanje. Postoje artikli u toj vrsti!"}, false},
        {"v50", {Dijalozi::Odgovor::Ne}, {"Da li ste sigurni da brisete vrstu : Prazna"}, false},
        {"v50", {Dijalozi::Odgovor::Da}, {"Da li ste sigurni da brisete vrstu : Prazna"}, true},
    };
    // The count before any delete. It is compared after each case, and since the one real delete
    // is the last case, it need not be taken again.
    const int vrsta = broj(QStringLiteral("SELECT count(*) FROM vrste"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.cvor);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = s.odgovori;
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, QString::fromLatin1(s.cvor));
        ASSERT_TRUE(c);
        f->TreeView1->setCurrentItem(c);
        f->cmdBrisiVrs_Click();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM vrste")), vrsta - (s.obrisana ? 1 : 0));
    }
    // The node of the deleted kind has left the tree, while the root, whose delete was refused, is
    // still there. The log holds one line, so the refusals and the No wrote none.
    EXPECT_EQ(Stablo::nadji(f->TreeView1, QStringLiteral("v50")), nullptr);
    EXPECT_NE(Stablo::nadji(f->TreeView1, QStringLiteral("n0")), nullptr);
    EXPECT_EQ(logovi(), QStringList{"Brisanje vrste artikala, id=50"});
}

// Makes the stock query fail by removing the column it reads, and expects the window to show the
// error once, empty its list and stay usable.
TEST_F(PregledZalihaTest, ARequeryTheDatabaseRefusesShowsTheErrorNumberAndGoesOn) {
    art(QStringLiteral("A"), QStringLiteral("a"), 9, 1);
    frmZalihe* f = otvori();
    ASSERT_EQ(f->lista()->model()->rowCount(), 1);
    QApplication::processEvents();  // the list lets its statement go
    // Another instance took the stock column away under the window.
    uDrugojInstanci(QStringLiteral("ALTER TABLE zalihe DROP COLUMN z_1"));
    dijalozi.prikazano.clear();
    f->RePop();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    // The message must start with the fixed word, then a number that may be negative, then some
    // text. The number itself depends on the database and is not compared.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Greška : -?\\d+ \\S")).match(dijalozi.prikazano[0].tekst).hasMatch())
        << dijalozi.prikazano[0].tekst.toStdString();
    EXPECT_FALSE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("nastavite")));
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
    // No rows are left over from the query before, so the window does not show old figures under
    // an error.
    EXPECT_EQ(f->lista()->model()->rowCount(), 0);
}

// The check made before the question is not enough on its own, because the question can stay open
// for a long time. The test makes the use appear during the question and expects the check to be
// made again after Yes.
TEST_F(PregledZalihaTest, DeletesRefuseWhatAnotherInstanceSavedWhileTheQuestionWasOpen) {
    // Another instance writes a goods line of the article, or an article of the kind, while
    // the question waits for Yes: the delete is refused with the check's own text.
    const qint64 a = art(QStringLiteral("F"), QStringLiteral("Slobodan"), 9, 0);
    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (50, 'Prazna', 9)"));
    frmZalihe* f = otvori();
    ListaModel* m = f->lista()->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->vrednost(i, 0).toLongLong() == a) f->DataGrid1->setCurrentIndex(m->index(i, 1));
    // This callback runs while a text is being shown, so the write falls between the first check
    // and the answer. The question's opening words decide which of the two writes is made.
    dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
        if (p.tekst.startsWith(QStringLiteral("Da li ste sigurni da brišete artikal")))
            uDrugojInstanci(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_kol) VALUES (1, ?, 1, 1)"), {a});
        if (p.tekst.startsWith(QStringLiteral("Da li ste sigurni da brisete vrstu")))
            uDrugojInstanci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_vrs) VALUES ('N', 'Novi', 50)"));
    };
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->cmdBrisi_Click();
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{"Da li ste sigurni da brišete artikal 'F Slobodan' ?",
                                                "Postoje dokumenta (ulaz)! Brisanje nije dozvoljeno."}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM artikli WHERE a_id = ?"), {a}), 1);
    // The stock row is looked at as well as the article, since a delete refused halfway would
    // leave the article without it.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM zalihe WHERE z_art = ?"), {a}), 1);

    dijalozi.prikazano.clear();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("v50")));
    f->cmdBrisiVrs_Click();
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{"Da li ste sigurni da brisete vrstu : Prazna",
                                                "Nije moguće brisanje. Postoje artikli u toj vrsti!"}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM vrste WHERE v_id = 50")), 1);
    EXPECT_NE(Stablo::nadji(f->TreeView1, QStringLiteral("v50")), nullptr);
    EXPECT_TRUE(logovi().isEmpty());
    // The callback refers to the local a, so it is removed before the test ends.
    dijalozi.priPrikazu = {};
}

// Checks the title, the totals and the query of the printed list, which are built from the
// window's kind and stock filters but not from its text filter or sort direction.
TEST_F(PregledZalihaTest, PrintedListTitleAndTotalsUnderTheKindFilter) {
    art(QStringLiteral("A1"), QStringLiteral("Šraf"), 20, 5, 10, 15);     // in kind 5's branch
    art(QStringLiteral("A2"), QStringLiteral("Ključ"), 7, 2, 100, 150);   // in kind 5's branch
    art(QStringLiteral("A3"), QStringLiteral("Boja"), 9, 4, 1000, 1500);  // outside
    art(QStringLiteral("A4"), QStringLiteral("Nula"), 8, 0, 7, 9);        // in the branch, no stock
    frmZalihe* f = otvori();
    const QDate danas(2024, 5, 7);
    struct Slucaj {
        const char* opis;
        const char* cvor;
        bool stanje;
        const char* filter;
        const char* vrste;
        const char* artikli;
        double nv, pv;
        int redova;
    };
    // With every kind the purchase total is 5 * 10 + 2 * 100 + 4 * 1000 = 4250 and the selling
    // total 75 + 300 + 6000 = 6375. Under kind 5 the 4000 and 6000 of A3 drop out, which leaves
    // 250 and 375. A4 has no stock, so it changes the number of rows but not the totals.
    const Slucaj slucajevi[] = {
        {"every kind, every article", "n0", false, nullptr, "Sve vrste", "Svi artikli", 4250, 6375, 4},
        {"a kind with sub-kinds: names by parent then name; totals of its rows only", "v5", false, nullptr,
         "Alati, Električni, Ručni, Šrafcigeri, Mali", "Svi artikli", 250, 375, 3},
        {"with stock only; the grid's text filter is not carried over", "v5", true, "Ključ",
         "Alati, Električni, Ručni, Šrafcigeri, Mali", "Koji imaju stanje", 250, 375, 2},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        cvor(f, QString::fromLatin1(s.cvor));
        f->Check1->setChecked(s.stanje);
        f->Check1_Click();
        // Switches off a text filter left by the case before; the click toggles, so it is made
        // just when the filter is on.
        if (f->filterUkljucen()) f->chkFilter_Click();
        if (s.filter) {
            f->txtFilter->setText(QString::fromUtf8(s.filter));
            f->chkFilter_Click();
        }
        // Sets the grid's direction to descending on purpose. The printed list's order below must
        // be by code with no direction, so this setting is not carried over.
        P::ZalSmer = DeoUpita(QStringLiteral(" desc"));
        const Z::Spisak sp = Z::spisak(1, f->Combo1->currentText(), f->Check1->isChecked(), danas);
        EXPECT_EQ(sp.naslov, QStringLiteral("Zalihe za magacin : Glavni magacin\r\nDatum : 07.05.2024\r\nVrste : ") +
                                 QString::fromUtf8(s.vrste) + QStringLiteral("\r\nArtikli : ") + QString::fromUtf8(s.artikli));
        EXPECT_DOUBLE_EQ(sp.nv, s.nv);
        EXPECT_DOUBLE_EQ(sp.pv, s.pv);
        const DeoUpita n = sp.select + sp.where + sp.order;
        EXPECT_TRUE(n.sql.contains(QStringLiteral("as NabavnaVrednost")));
        // Wraps the joined query in a count, which also proves that its parts form a statement
        // that runs with the bound values. In the third case the text 'Ključ' fits one article,
        // yet two rows are expected.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM (") + n.sql + QLatin1Char(')'), n.vrednosti), s.redova);
        EXPECT_EQ(sp.order.sql, QStringLiteral(" order by a_sif"));
    }
    // With no filter at all the list has no where part.
    cvor(f, QStringLiteral("n0"));
    f->Check1->setChecked(false);
    f->Check1_Click();
    EXPECT_TRUE(Z::spisak(1, QString(), false, danas).where.isEmpty());
    // A warehouse that is gone leaves no values of the one before: no totals.
    Z::izaberiMagacin(77);
    // Warehouse 77 does not exist, so the select has no value columns that could be summed, and
    // the total stays 0.
    const Z::Spisak bez = Z::spisak(77, QStringLiteral("X"), false, danas);
    EXPECT_EQ(bez.nv, 0.0);
    EXPECT_FALSE(bez.select.sql.contains(QStringLiteral("Vrednost")));
}

// Checks how the starting warehouse is found from its code when two share it, when one differs
// just by case, and when none has it.
TEST_F(PregledZalihaTest, DefaultWarehouseChoiceAndNone) {
    // With these, GM belongs to 'Glavni magacin' and to 'Zadnji', and the expected position 2
    // shows that the last one by name is taken. The code 'gm' leads to 'Zzz' at position 3, so
    // case counts.
    Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv) VALUES (3, 'GM', 'Zadnji'), (4, 'gm', 'Zzz')"));
    // Warehouse 3 gets its stock column by hand because it was inserted directly. Warehouse 4 is
    // left without one, for the case in which the choice cannot be queried.
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_3 REAL NOT NULL DEFAULT 0"));
    art(QStringLiteral("A1"), QStringLiteral("a"), 9, 1);
    struct Slucaj {
        const char* sif;
        int pozicija;
        int redova;
    };
    // Warehouses by name: Glavni magacin (GM), Magacin 2 (M2), Zadnji (GM), Zzz (gm).
    for (const Slucaj& s : {Slucaj{"GM", 2, 1}, Slucaj{"gm", 3, 1}, Slucaj{"XX", -1, 0}}) {
        SCOPED_TRACE(s.sif);
        P::DefaultMagacin = QString::fromLatin1(s.sif);
        dijalozi.prikazano.clear();
        frmZalihe* f = otvori();
        // An unknown code gives -1: no warehouse is selected, rather than the first in the list.
        EXPECT_EQ(f->Combo1->currentIndex(), s.pozicija);
        // Warehouse 4 has no stock column: the choice reports it and the list stays empty.
        EXPECT_EQ(f->lista()->model()->rowCount(), s.pozicija == 3 ? 0 : s.redova);
        if (s.pozicija == 3) EXPECT_EQ(dijalozi.prikazano.size(), 1);
        // With no warehouse chosen a filter shows nothing of the query an earlier opening left.
        f->Check1->setChecked(true);
        f->Check1_Click();
        if (s.pozicija < 0) EXPECT_EQ(f->lista()->model()->rowCount(), 0);
    }
}

// ---------------------------------------------------------------------------------------
// From the program's main window: the menu item, the grid's and the tree's pop-ups.

namespace {

// The fixture for the stock window inside the whole program, opened by its menu item. It is used
// where the main window's menus, tabs, focus or other windows take part, which the plain host of
// PregledZalihaTest does not have.
class ZaliheIzPrograma : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (5, 'Alati', 0), (7, 'Ručni', 5), (9, 'Boje', 0)"));
        // Four articles, three of them with stock: A1 with 4, B1 with 12.5 and A3 with 2. A2 has
        // none, so the stock filter leaves three rows.
        for (const auto& [sif, naziv, vrsta, kol] : std::initializer_list<std::tuple<const char*, const char*, int, double>>{
                 {"A1", "Čekić", 7, 4}, {"A2", "Klešta", 5, 0}, {"B1", "Bela boja", 9, 12.5}, {"A3", "Šrafciger", 7, 2}}) {
            const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_vrs, a_ajmk, a_por) "
                                                        "VALUES (?, ?, 'kom', ?, 1, 20)"),
                                         {QString::fromUtf8(sif), QString::fromUtf8(naziv), vrsta});
            Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art, z_1) VALUES (?, ?)"), {id, kol});
            // All four have the same prices, selling 150 and purchase 100, which keeps the totals
            // of the printed list easy to follow.
            Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_1, c_2) VALUES (?, ?, ?)"), {id, 150.0, 100.0});
        }
    }
    frmZalihe* otvori() {
        // Opens the window as the user does and lets waiting events run before the instance is
        // returned. Called again, it gives a new window, so pointers to the one before must not be
        // used.
        glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
        QApplication::processEvents();
        return frmZalihe::instanca();
    }
};

}  // namespace

// Goes from the menu item through the pop-ups to the keys that move the focus. It ends by closing
// the window with Esc, so nothing that needs the window can be added after that.
TEST_F(ZaliheIzPrograma, MenuItemPopUpsAndKeys) {
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lista()->model()->rowCount(), 4);
    // The item closes an open window and opens a new one from the defaults.
    f->Check1->setChecked(true);
    f->Check1_Click();
    EXPECT_EQ(f->lista()->model()->rowCount(), 3);
    // The old window may already be deleted when it is checked, so it is held by a QPointer, and
    // both outcomes, deleted or unloaded, are accepted.
    QPointer<frmZalihe> stari = f;
    f = otvori();
    EXPECT_NE(f, stari.data());
    EXPECT_TRUE(stari.isNull() || stari->jeIstovaren());
    EXPECT_FALSE(f->Check1->isChecked());
    EXPECT_EQ(f->lista()->model()->rowCount(), 4);
    EXPECT_EQ(P::FilterStanje.sql, QStringLiteral(" "));

    // The pop-up items reach the window's handlers.
    for (const char* st : {"mnuNoviArt", "mnuBrisiArt", "mnuIzmeniArt", "mnuProvKolNC", "mnuNovaVrs", "mnuBrisiVrs",
                           "mnuIzmeniVrs", "mnuZaliheRepFitColumns"})
        EXPECT_TRUE(glavni->stavka(QString::fromLatin1(st))->isEnabled()) << st;
    // The card items open the article card in the result viewer.
    EXPECT_TRUE(glavni->stavka(QStringLiteral("mnuKarArt"))->isEnabled());
    EXPECT_TRUE(glavni->stavka(QStringLiteral("mnuKarArtNar"))->isEnabled());
    EXPECT_TRUE(f->cmdPregled->isEnabled());

    // "Provera i upis količina i nab.cena" is Shift+F8: the question first.
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
    // The answer No keeps the recount from running; it is enough to see that the item leads to the
    // same question.
    glavni->klikni(QStringLiteral("mnuProvKolNC"));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano.at(0).tekst.startsWith(QStringLiteral("Da li želite proveru i upis količina")));
    // "Briši vrstu" on a kind with articles refuses; on a new empty kind deletes its node.
    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (11, 'Prazna', 5)"));
    // The kind was inserted behind the window's back, so the tree has to be loaded again before
    // its node can be found.
    f->osveziVrste();
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("v9")));
    dijalozi.prikazano.clear();
    glavni->klikni(QStringLiteral("mnuBrisiVrs"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Nije moguće brisanje. Postoje artikli u toj vrsti!"});
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("v11")));
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    glavni->klikni(QStringLiteral("mnuBrisiVrs"));
    EXPECT_EQ(Stablo::nadji(f->TreeView1, QStringLiteral("v11")), nullptr);

    // The right button in the grid stores the window for the pop-up; the tree's menu does not.
    QMenu* zalMeni = glavni->meni(QStringLiteral("mnuZaliheRep"));
    QMenu* vrsMeni = glavni->meni(QStringLiteral("mnuVrsteRep"));
    ASSERT_TRUE(zalMeni && vrsMeni);
    // Emptied first, so that the name found afterwards can only come from opening the grid's menu.
    P::AktivnaForma.clear();
    f->otvoriMeni(f->DataGrid1->viewport()->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(zalMeni->isVisible());
    zalMeni->hide();
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmZalihe"));
    // Set to another window's name, to see that the tree's menu, opened here with F12, leaves it
    // alone.
    P::AktivnaForma = QStringLiteral("frmMagacin");
    f->TreeView1->setFocus();
    taster(f->TreeView1, Qt::Key_F12);
    EXPECT_TRUE(vrsMeni->isVisible());
    vrsMeni->hide();
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmMagacin"));

    // Keys that move the focus.
    struct Slucaj {
        QWidget* od;
        int taster;
        QWidget* fokus;
    };
    const Slucaj slucajevi[] = {
        {f->DataGrid1, Qt::Key_F3, f->txtFilter},   {f->txtFilter, Qt::Key_F3, f->DataGrid1},
        {f->DataGrid1, Qt::Key_Escape, f->TreeView1}, {f->TreeView1, Qt::Key_Return, f->DataGrid1},
        {f->TreeView1, Qt::Key_Escape, f->Combo1},  {f->Combo1, Qt::Key_Return, f->TreeView1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.taster);
        s.od->setFocus();
        // Focus changes are settled by events, so they are processed before the key and once more
        // before the result is read.
        QApplication::processEvents();
        taster(s.od, s.taster);
        QApplication::processEvents();
        EXPECT_EQ(f->focusWidget(), s.fokus);
    }
    // Esc in the warehouse list closes the window.
    taster(f->Combo1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmZalihe")));
}

// Follows the print button from the filtered stock window to the result viewer and checks the
// title, the kind of list, the totals and the rows that arrive there.
TEST_F(ZaliheIzPrograma, PrintedListOpensInTheResultViewer) {
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cmdStampa->isEnabled());
    QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, QStringLiteral("v5"));
    f->TreeView1->setCurrentItem(c);
    f->TreeView1_NodeClick(c);
    f->Check1->setChecked(true);
    f->Check1_Click();
    f->cmdStampa->click();
    QApplication::processEvents();
    Prozor* k = RegistarProzora::nadji(QStringLiteral("frmKartica"));
    ASSERT_TRUE(k);
    // The title is checked by its beginning and its end, because the date between them is that of
    // the day the test runs.
    EXPECT_TRUE(P::Naslov.startsWith(QStringLiteral("Zalihe za magacin : Glavni magacin\r\nDatum : ")));
    EXPECT_TRUE(P::Naslov.endsWith(QStringLiteral("\r\nVrste : Alati, Ručni\r\nArtikli : Koji imaju stanje")));
    EXPECT_EQ(P::Vrsta, QStringLiteral("sal"));
    // Čekić 4 and Šrafciger 2 at purchase price 100 and selling price 150; Klešta has no stock.
    auto* ukupno = k->findChild<QLabel*>(QStringLiteral("Label1_10"));
    ASSERT_TRUE(ukupno);
    // The six pieces in kind 5's branch make 6 * 100 = 600 at purchase prices and, on the next
    // line, 6 * 150 = 900 at selling prices.
    EXPECT_EQ(ukupno->text(), QStringLiteral("600,00"));
    EXPECT_EQ(k->findChild<QLabel*>(QStringLiteral("Label1_11"))->text(), QStringLiteral("900,00"));
    EXPECT_TRUE(ukupno->font().bold());
    auto* grid = k->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // The first row is A1: 4 pieces at 100 make the purchase value of 400,00 in column 10.
    EXPECT_EQ(grid->model()->index(0, 10).data().toString(), QStringLiteral("400,00"));
}

// Pictures of the stock window: run with RAVO_SNIMCI=<folder> (under a real display
// server, e.g. xvfb-run); skipped otherwise.
TEST_F(ZaliheIzPrograma, Snimci) {
    // The folder comes from the environment, so a normal run takes no pictures and needs no place
    // to write them.
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    glavni->resize(1200, 760);
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    // The window sits in an MDI frame, which is its parent widget, so it is the frame that has to
    // be maximised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, QStringLiteral("v5"));
    ASSERT_TRUE(c);
    f->TreeView1->expandAll();
    f->TreeView1->setCurrentItem(c);
    f->TreeView1_NodeClick(c);
    f->Check1->setChecked(true);
    f->Check1_Click();
    // Sorted twice by the same column: the first call takes the names ascending, the second turns
    // them to descending.
    f->lista()->sortiraj(2);
    f->lista()->sortiraj(2);
    // Several rounds of events let the layout and the painting settle before the picture is taken.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/zalihe.png")));
}

// The article card from the stock window: "&Kartica", F5 and Enter (goods), Shift+F5 and
// Shift+Enter (orders), the two pop-up items; the period asked first; the card's header
// handed with it.
TEST_F(ZaliheIzPrograma, ArticleCardFromTheWindowItsKeysAndPopUps) {
    // The work tables are made for this process number, so the number has to be registered first.
    P::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(P::ProcesID);
    const qint64 rUl = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob) "
                                                 "VALUES ('UL', 'Ulaz', 'U', 1, 1, 1)"));
    // Orders are put in a register whose r_kol and r_kart are 0, while the goods register has both
    // at 1. The documents differ in d_real in the same way, 1 for goods and 0 for orders.
    const qint64 rNa = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob) "
                                                 "VALUES ('NA', 'Narudžbine', 'I', 0, 0, 1)"));
    const qint64 art = Sql::vrednost(QStringLiteral("SELECT a_id FROM artikli WHERE a_sif = 'A1'")).toLongLong();
    // Article A1 gets one goods receipt and one order, so each kind of card has exactly one row
    // and its description tells which kind was opened.
    for (const auto& [reg, real, kol] : {std::tuple<qint64, int, double>{rUl, 1, 6}, {rNa, 0, 2}}) {
        const qint64 d = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_real) "
                                                   "VALUES (?, '1', '2024-03-05', '10:00:00', ?)"),
                                    {reg, real});
        if (reg == rUl)
            Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena) VALUES (?, ?, 1, '2024-03-05', ?, 10)"),
                        {d, art, kol});
        else
            Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol) VALUES (?, ?, 1, '2024-03-05', ?)"),
                        {d, art, kol});
    }
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    // Finds the row of A1 once; the list is not sorted or filtered later, so the number holds for
    // all the cases.
    int red = -1;
    for (int r = 0; r < f->lista()->model()->rowCount(); ++r)
        if (f->lista()->model()->vrednost(r, 0).toLongLong() == art) red = r;
    ASSERT_GE(red, 0);
    // The period dialog answered with March 2024.
    auto period = [] {
        // Armed before each action, because the action waits in the period dialog. The shot fires
        // inside that wait, fills both dates in and confirms; if the dialog is missing, the ASSERT
        // reports it.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")));
            ASSERT_TRUE(d) << "the period is not asked for";
            d->DTPicker1(0)->setDate(QDate(2024, 3, 1));
            d->DTPicker1(1)->setDate(QDate(2024, 3, 31));
            d->cmdOK_Click();
        });
    };
    // Each case is one way of asking for the card. They run in the order written, and the
    // 'Kartica' button depends on it: it takes the flag that Shift+Enter set just before, hence
    // the order's row.
    struct Slucaj {
        const char* kako;
        std::function<void()> radi;
        QString opis;  // the card's one row
    } slucajevi[] = {
        {"F5", [&] { taster(f->DataGrid1, Qt::Key_F5); }, QStringLiteral("UL1")},
        {"Shift+Enter", [&] { taster(f->DataGrid1, Qt::Key_Return, Qt::ShiftModifier); }, QStringLiteral("NA1")},
        {"Kartica", [&] { f->cmdPregled->click(); }, QStringLiteral("NA1")},  // the flag as the last caller left it
        {"Enter", [&] { taster(f->DataGrid1, Qt::Key_Return); }, QStringLiteral("UL1")},
        {"mnuKarArtNar", [&] { glavni->klikni(QStringLiteral("mnuKarArtNar")); }, QStringLiteral("NA1")},
        {"mnuKarArt", [&] { glavni->klikni(QStringLiteral("mnuKarArt")); }, QStringLiteral("UL1")},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.kako);
        // The window is looked up anew in each turn, since the card opened by the turn before has
        // come between.
        f = frmZalihe::instanca();
        ASSERT_TRUE(f);
        f->DataGrid1->setCurrentIndex(f->lista()->model()->index(red, 1));
        // Two of the cases click pop-up items without opening the pop-up, so the name that opening
        // it would store is set by hand.
        P::AktivnaForma = QStringLiteral("frmZalihe");
        period();
        c.radi();
        QApplication::processEvents();
        auto* k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
        ASSERT_TRUE(k);
        // The caption holds the name in capitals, with Č and Ć turned correctly as well.
        EXPECT_EQ(k->Caption(), QStringLiteral("Kartica artikla A1 ČEKIĆ"));
        ASSERT_EQ(k->model()->rowCount(), 1);
        // The description joins the register's prefix and the document's number: UL and 1 for the
        // receipt, NA and 1 for the order.
        EXPECT_EQ(k->model()->vrednost(0, 2).toString(), c.opis);
        EXPECT_EQ(k->stampa().zaglavlje.magacin, f->Combo1->currentText());
        EXPECT_EQ(k->stampa().zaglavlje.od, QDate(2024, 3, 1));
    }
}

// While a document editor waits for a document to be picked for linking, its window is hidden and
// a pick is active. Clicking the editor's tab must end the pick and bring the editor back.
TEST_F(ZaliheIzPrograma, TheWaitingEditorsTabGivesALinkPickUp) {
    const qint64 reg = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_mag) "
                                                 "VALUES ('UL', 'Ulaz', 'U', 1, 1, 1, 1)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par, d_kurs) VALUES (?, '1', '2024-03-01', 1, 0, 1)"),
                {reg});
    glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
    QApplication::processEvents();
    auto* r = frmRegistratori::instanca();
    ASSERT_TRUE(r);
    QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(reg));
    ASSERT_TRUE(c);
    r->TreeView1->setCurrentItem(c);
    r->TreeView1_NodeClick(c);
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 1));
    r->cmdIzmeniDok_Click();
    QApplication::processEvents();
    frmDokument* d = frmDokument::instanca();
    ASSERT_TRUE(d);
    // Starts the linking. The two checks after it make sure that the waiting state was reached, as
    // the rest of the test would mean nothing otherwise.
    d->cmdVezivanje_Click();
    ASSERT_TRUE(P::IzborAktivan);
    EXPECT_FALSE(d->parentWidget()->isVisible());
    TabStrip* t = glavni->tabStrip();
    // The tab is found by the window's name as its key and selected; the click handler is called
    // after that, because it acts on the selected tab.
    t->izaberi(t->pozicijaKljuca(QStringLiteral("frmDokument")));
    glavni->TabStrip1_Click();
    QApplication::processEvents();
    EXPECT_FALSE(P::IzborAktivan);
    EXPECT_TRUE(d->parentWidget()->isVisible());
    // With the editor back in front, the list of registers it was opened from must be disabled
    // again, so the user cannot open or change another document beside it.
    EXPECT_FALSE(r->isEnabled());
}

// Checks the way between the stock window and the record editor for an article and for a kind:
// which id or parent is handed over, and what is loaded again after a save.
TEST_F(ZaliheIzPrograma, TheRecordEditorsCallerForArticlesAndKinds) {
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    ListaModel* m = f->lista()->model();
    // Edit article: the current row's id handed over; the save requeries the grid.
    int red = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->vrednost(i, 1).toString() == QLatin1String("A3")) red = i;
    ASSERT_GE(red, 0);
    f->DataGrid1->setCurrentIndex(m->index(red, 1));
    f->cmdIzmena_Click();
    auto* n = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    ASSERT_TRUE(n);
    // The editor learns what to change from the shared IzmenaID, so it must hold the id of the
    // current row by the time the editor is open.
    EXPECT_EQ(P::IzmenaID, m->vrednost(red, 0).toLongLong());
    // The apostrophes test how the editor stores them: the grid is expected to show backticks in
    // their place.
    n->Text1(1)->setText(QStringLiteral("Šrafciger 'mali'"));
    n->cmdSnimi_Click();
    QApplication::processEvents();
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmNovi"))) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    bool nadjen = false;
    // The save may have changed the order of the rows, so the new name is looked for in all of
    // them.
    for (int i = 0; i < m->rowCount(); ++i) nadjen |= m->vrednost(i, 2).toString().startsWith(QStringLiteral("Šrafciger `mali`"));
    EXPECT_TRUE(nadjen);
    // A new kind goes under the selected node; the tree is loaded again with its expansion.
    f->TreeView1->expandAll();
    QTreeWidgetItem* alati = Stablo::nadji(f->TreeView1, QStringLiteral("v5"));
    f->TreeView1->setCurrentItem(alati);
    f->cmdNovVrs_Click();
    n = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    ASSERT_TRUE(n);
    n->Text1(0)->setText(QStringLiteral("EL"));
    n->Text1(1)->setText(QStringLiteral("Električni"));
    n->cmdSnimi_Click();
    QApplication::processEvents();
    // The new kind has an id given by the database, so it is read back by name and then used to
    // find its parent and its node.
    const qint64 nova = Sql::vrednost(QStringLiteral("SELECT v_id FROM vrste WHERE v_txt = 'Električni'")).toLongLong();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT v_nad FROM vrste WHERE v_id = ?"), {nova}).toLongLong(), 5);
    // Looked up again after the save, because the tree was loaded anew and the node pointers from
    // before, such as alati, no longer count.
    QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, QStringLiteral("v%1").arg(nova));
    ASSERT_TRUE(c);
    EXPECT_EQ(Stablo::kljuc(c->parent()), QStringLiteral("v5"));
    // Changing the root opens nothing.
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("n0")));
    f->cmdIzmenaVrs_Click();
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmNovi")));
}

// An editor opened from a list, by its button or its key, and closed as the user closes it
// (its exit button or key) gives the keyboard back to the list's grid, on the row it was
// opened from: the grid's keys move its current row at once, without a click.
TEST_F(ZaliheIzPrograma, AListThatOpenedAnEditorTakesTheKeysBackOnItsRowWhenTheEditorCloses) {
    const qint64 reg = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_mag) "
                                                 "VALUES ('IF', 'Izlazne fakture', 'I', 1, 1, 1, 1)"));
    for (const char* broj : {"1", "2", "3", "4"})
        Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par, d_kurs) "
                                   "VALUES (?, ?, '2024-03-01', 1, 0, 1)"),
                    {reg, QString::fromLatin1(broj)});
    // The focus widget is defined just for the active window, so the test waits until the main
    // window is active. All key presses below go to whatever has the focus at that moment.
    glavni->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(glavni.get(), kRokZastoja));
    // The keys go where the keyboard goes: to the widget that has the focus.
    auto kuca = [](int taster, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        // Unlike taster(), which names its target, this sends the key to the widget that holds the
        // focus, so a key lost to the wrong widget is noticed.
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key(taster), mod);
    };
    auto klikni = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    // Opens the registers' window on the register with four documents and returns its grid, or
    // null when a step fails, which the caller's ASSERT then reports.
    auto registri = [&]() -> QTableView* {
        glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
        QApplication::processEvents();
        frmRegistratori* r = frmRegistratori::instanca();
        if (!r) return nullptr;
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(reg));
        if (!c) return nullptr;
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        return r->DataGrid1;
    };
    auto zalihe = [&]() -> QTableView* {
        frmZalihe* z = otvori();
        return z ? z->DataGrid1 : nullptr;
    };
    auto novi = [] { return qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi"))); };
    // One round trip: how to open the list, how to open the editor from it, how to know that it is
    // open, and how to close it. Lists and editors are fetched by functions, because each turn
    // makes new windows.
    struct Slucaj {
        const char* naziv;
        std::function<QTableView*()> lista;
        std::function<void()> otvaranje;
        std::function<bool()> otvoren;
        std::function<void()> zatvaranje;
    };
    // Mouse and keyboard are both used for opening and for closing in each of the two lists, since
    // each may leave the focus in another place. For the record editor it must also be the active
    // window, or the closing key would go elsewhere.
    const Slucaj slucajevi[] = {
        {"registers: Izmena clicked, Izlaz clicked", registri,
         [&] { klikni(frmRegistratori::instanca()->cmdIzmeniDok); }, [] { return frmDokument::instanca() != nullptr; },
         [&] { klikni(frmDokument::instanca()->cmdOdustani); }},
        {"registers: Alt+M, Alt+I", registri, [&] { kuca(Qt::Key_M, Qt::AltModifier); },
         [] { return frmDokument::instanca() != nullptr; }, [&] { kuca(Qt::Key_I, Qt::AltModifier); }},
        {"stock: Izmena clicked, Esc", zalihe, [&] { klikni(frmZalihe::instanca()->cmdIzmena); },
         [&] { return novi() && QApplication::activeWindow() == novi(); }, [&] { kuca(Qt::Key_Escape); }},
        {"stock: Alt+M, Izlaz clicked", zalihe, [&] { kuca(Qt::Key_M, Qt::AltModifier); },
         [&] { return novi() && QApplication::activeWindow() == novi(); }, [&] { klikni(novi()->dugmeIzlaz()); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        QTableView* grid = s.lista();
        ASSERT_TRUE(grid);
        const int redova = grid->model()->rowCount();
        // At least four rows are needed, so that the second row, where the grid starts, differs
        // from the first and from the last.
        ASSERT_GE(redova, 4);
        // The row is clicked: the grid has the focus and stands on its second row.
        const QModelIndex drugi = grid->model()->index(1, 1);
        // A real click on the cell gives the grid the focus and sets its current row together, as
        // a user would before opening the editor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(drugi).center());
        ASSERT_EQ(QApplication::focusWidget(), grid);
        ASSERT_EQ(grid->currentIndex().row(), 1);
        s.otvaranje();
        ASSERT_TRUE(cekajDok(s.otvoren));
        s.zatvaranje();
        // Closing goes through events, so the test waits until neither editor is left before it
        // looks at the focus.
        ASSERT_TRUE(cekajDok([&] { return !frmDokument::instanca() && !novi(); }));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), glavni.get());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        struct Taster {
            int taster;
            Qt::KeyboardModifiers mod;
            int red;
        };
        // The keys run one after another and each starts from where the last one stopped: up to
        // row 0, down to row 1, then a page down to the last row. Any of them going to another
        // widget would leave the row unchanged.
        for (const Taster& t : {Taster{Qt::Key_Home, Qt::ControlModifier, 0}, Taster{Qt::Key_Down, Qt::ControlModifier, 1},
                                Taster{Qt::Key_PageDown, Qt::NoModifier, redova - 1}}) {
            SCOPED_TRACE(t.taster);
            kuca(t.taster, t.mod);
            EXPECT_EQ(grid->currentIndex().row(), t.red);
        }
    }
}

// The command for a new article waits for the editor and loads the list again when it closes,
// saved or not. An article added in the meantime makes the reload visible.
TEST_F(ZaliheIzPrograma, NewArticleRequeriesAfterTheEditorClosesEvenWithoutASave) {
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lista()->model()->rowCount(), 4);
    // Another instance adds an article while the editor is open; the editor is closed unsaved.
    const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES ('Z9', 'Drugi')"));
    // cmdNovi_Click() does not return until the editor is closed, so the closing is arranged
    // beforehand and happens inside its wait.
    QTimer::singleShot(50, [] {
        if (auto* n = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")))) n->cmdIzlaz_Click();
    });
    f->cmdNovi_Click();
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmNovi")));
    // Four articles from the set-up and the one inserted above; the editor itself saved nothing.
    EXPECT_EQ(f->lista()->model()->rowCount(), 5);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_id = ?"), {id}).toString(),
              QStringLiteral("Drugi"));
}

// The article filter's box proposes the text of the filter applied now (its own last one,
// or the window's text filter); Cancel filters by the empty text instead of keeping the old one.
TEST_F(ZaliheIzPrograma, ArticleFilterProposesTheAppliedTextAndCancelTakesTheEmptyText) {
    // Runs the filter item several times in one window. Each step depends on the text the step
    // before left applied, so the order of the steps is part of the test.
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    const int svi = f->lista()->model()->rowCount();
    struct Korak {
        const char* opis;
        std::optional<QString> unos;  // nullopt: Cancel
        // The text expected in the box when it opens. It is the text as last typed, so 'bOJA' is
        // proposed in its own spelling although the search ignores case.
        const char* predlog;
        int redova;  // -1: every row
    } const koraci[] = {
        {"first", QStringLiteral("bOJA"), "", 1},
        {"again: the text applied", QStringLiteral("boja"), "bOJA", 1},
        {"cancelled", std::nullopt, "boja", -1},
        {"after the cancel", QStringLiteral("bOJA"), "", 1},
    };
    for (const Korak& k : koraci) {
        SCOPED_TRACE(k.opis);
        dijalozi.unosi = {k.unos};
        // The scripted dialogs collect the proposed texts; the list is emptied so that each step
        // sees its own proposal alone.
        dijalozi.predlozi.clear();
        glavni->klikni(QStringLiteral("mnuFilterArtikala"));
        EXPECT_EQ(dijalozi.predlozi, QStringList{QString::fromUtf8(k.predlog)});
        // 'Bela boja' is the one match for either spelling. After Cancel the empty text applies
        // and all the rows return, which is why the next step is offered an empty box.
        EXPECT_EQ(f->lista()->model()->rowCount(), k.redova < 0 ? svi : k.redova);
    }
    // The window's own text filter now applies: its text is proposed.
    f->txtFilter->setText(QStringLiteral("boja"));
    f->chkFilter_Click();
    dijalozi.unosi = {std::nullopt};
    dijalozi.predlozi.clear();
    glavni->klikni(QStringLiteral("mnuFilterArtikala"));
    EXPECT_EQ(dijalozi.predlozi, QStringList{QStringLiteral("boja")});
}

// Covers two pop-up items in the window: the filter that asks for its text, and the fitting of
// column widths.
TEST_F(ZaliheIzPrograma, HiddenFilterItemAndColumnFitting) {
    frmZalihe* f = otvori();
    ASSERT_TRUE(f);
    // "Filter" asks for a text and narrows the grid by it, bound; Cancel filters by the
    // empty text, which every article with a code passes.
    const int svi = f->lista()->model()->rowCount();
    // The two answers are used up in order, one for each click below: first the text, then Cancel.
    dijalozi.unosi = {QStringLiteral("bOJA"), std::nullopt};
    glavni->klikni(QStringLiteral("mnuFilterArtikala"));
    EXPECT_EQ(f->lista()->model()->rowCount(), 1);
    glavni->klikni(QStringLiteral("mnuFilterArtikala"));
    EXPECT_EQ(f->lista()->model()->rowCount(), svi);
    // Fitting acts on the grid of the window that opened the pop-up.
    f->DataGrid1->setColumnWidth(2, 5);
    // Opening the menu stores which window it belongs to, and the fitting item needs that to find
    // its grid. The menu is then hidden and the item clicked directly.
    f->otvoriMeni(f->DataGrid1->viewport()->mapToGlobal(QPoint(5, 5)));
    glavni->meni(QStringLiteral("mnuZaliheRep"))->hide();
    glavni->klikni(QStringLiteral("mnuZaliheRepFitColumns"));
    // The column was squeezed to 5 pixels, too narrow for any name, so fitting has to widen it;
    // the exact width depends on the font and is not compared.
    EXPECT_GT(f->DataGrid1->columnWidth(2), 5);
}
