// The highlighted row of a list window is the current one, on which the commands act: a row
// clicked, then Ctrl+End, Ctrl+Home, Ctrl with an arrow and the type-ahead (a match, a character
// dropped) in the registers and the stock window, on a list read whole and on one that a jump
// opens far down (at its end, at a match) without the rows between.
#include "RadnjeNaTraci.h"
#include "ZaliheOkruzenje.h"

#include "common/Lista.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "documents/Stampa.h"
#include "documents/frmRegistratori.h"
#include "stock/frmZalihe.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <functional>
#include <memory>

namespace P = Promenljive;

namespace {

// Stands in for the document editor: the registers window's row it was opened on.
class UrednikReda : public Prozor {
public:
    UrednikReda() : Prozor(QStringLiteral("frmDokument")) {}
    static inline qint64 red = -1;

protected:
    void Form_Load() override { red = P::PozicijaReda; }
};

class IsticanjeRedaTest : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        P::DefaultMagacin = QStringLiteral("GM");
        mdi = napraviMdi();
        frmRegistratori::registruj();
        frmZalihe::registruj();
        RegistarProzora::registrujVrstu(QStringLiteral("frmDokument"), [] { return new UrednikReda; }, true);
        Registri::postaviIzgradjene({Registri::Komanda::IzmeniDok});
        Stampa::postavi({});
    }
    void TearDown() override {
        Registri::postaviIzgradjene({});
        zatvoriMdi(mdi);
        ZaliheTest::TearDown();
    }

    // n issues IZ1 to IZn, or n articles coded K00000 on; their texts in the list's order.
    QStringList napuni(bool registri, int n) const {
        Transakcija t;
        QStringList tekstovi;
        if (registri) {
            Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                       "INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par) "
                                       "SELECT ?, i, '2024-03-01', 1, 1 FROM n"),
                        {n, rIzlaz});
            for (int i = 1; i <= n; ++i) tekstovi << QStringLiteral("IZ%1").arg(i);
        } else {
            Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                       "INSERT INTO artikli (a_sif, a_naziv) SELECT printf('K%05d', i), 'Artikal ' || i FROM n"),
                        {n});
            Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) SELECT a_id FROM artikli"));
            Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli"));
            for (int i = 0; i < n; ++i) tekstovi << QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'));
        }
        t.potvrdi();
        return tekstovi;
    }
    // The window on the list's first rows; its grid (the code column searched is 1).
    static QTableView* otvori(bool registri) {
        P::TekstPretrage.clear();
        QTableView* g = nullptr;
        if (registri) {
            P::RegGrupa = QStringLiteral("rob");
            g = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")))->DataGrid1;
        } else {
            g = static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")))->DataGrid1;
        }
        QApplication::processEvents();
        g->setFocus();
        return g;
    }
    // A left click on the cell, as the window system delivers it to the main window.
    void klik(QTableView* g, int red, int kolona) const {
        const QRect r = g->visualRect(g->model()->index(red, kolona));
        ASSERT_TRUE(r.isValid());
        const QPoint p = g->viewport()->mapTo(mdi.get(), r.center());
        RadnjeNaTraci::uPetlji([&] { QTest::mouseClick(mdi->windowHandle(), Qt::LeftButton, Qt::NoModifier, p); });
    }
    static void taster(QTableView* g, Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        RadnjeNaTraci::uPetlji([&] { QTest::keyClick(g, k, mod); });
    }
    static void kucaj(QTableView* g, const QString& tekst) {
        RadnjeNaTraci::uPetlji([&] { QTest::keyClicks(g, tekst); });
    }
    // The rows that show a highlighted cell.
    static QSet<int> istaknuti(const QTableView* g) {
        QSet<int> r;
        for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) r.insert(i.row());
        return r;
    }

    std::unique_ptr<QMdiArea> mdi;
};

}  // namespace

// After every key the current row is the one expected and the only one highlighted. On the long
// list Ctrl+End opens the list at its end and the type-ahead opens it at its match, neither
// making the rows between; a character that finds nothing reads it again from its first row.
TEST_F(IsticanjeRedaTest, TheHighlightFollowsTheCurrentRowOnEveryKeyThatMovesIt) {
    struct Slucaj {
        const char* ime;
        bool registri;
        int redova;
        const char* trazeno;  // a text whose first row is far down on the long list
    };
    const Slucaj slucajevi[] = {
        {"registers, short", true, 20, "IZ15"},
        {"registers, long", true, 3000, "IZ2900"},
        {"stock, short", false, 20, "K00015"},
        {"stock, long", false, 3000, "K02900"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        RegistarProzora::istovariSve();
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        for (const char* t : {"zalihe", "cene", "artikli"}) Sql::izvrsi(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        const QStringList tekstovi = napuni(s.registri, s.redova);
        const bool dugacka = s.redova > ListaModel::kKorak;
        QTableView* g = otvori(s.registri);
        auto* m = static_cast<ListaModel*>(g->model());
        if (dugacka) ASSERT_LT(m->rowCount(), s.redova);
        const QString trazeno = QString::fromLatin1(s.trazeno);
        struct Korak {
            const char* ime;
            std::function<void()> radnja;
            QString tekuci;
            int odPrvog;  // on the long list: 1 every row from the first made, 0 the list opened far down, -1 either
        };
        const Korak koraci[] = {
            {"a click on the fourth row", [&] { klik(g, 3, 1); }, tekstovi.at(3), 1},
            {"Ctrl+End", [&] { taster(g, Qt::Key_End, Qt::ControlModifier); }, tekstovi.last(), 0},
            {"Ctrl+Home", [&] { taster(g, Qt::Key_Home, Qt::ControlModifier); }, tekstovi.first(), 1},
            {"the type-ahead", [&] { kucaj(g, trazeno); }, trazeno, 0},
            {"Ctrl+End with the text kept", [&] { taster(g, Qt::Key_End, Qt::ControlModifier); }, tekstovi.last(), 0},
            {"a character no row follows the text with",
             [&] { kucaj(g, QStringLiteral("#")); }, trazeno, 0},
            {"Ctrl+Up", [&] { taster(g, Qt::Key_Up, Qt::ControlModifier); },
             tekstovi.at(tekstovi.indexOf(trazeno) - 1), -1},
            {"Down empties the text, Ctrl+Page Down", [&] {
                 taster(g, Qt::Key_Down);
                 taster(g, Qt::Key_PageDown, Qt::ControlModifier);
             }, QString(), -1},
            {"a first character no row begins with", [&] { kucaj(g, QStringLiteral("q")); }, tekstovi.first(), 1},
        };
        for (const Korak& k : koraci) {
            SCOPED_TRACE(k.ime);
            k.radnja();
            const QModelIndex i = g->currentIndex();
            ASSERT_TRUE(i.isValid());
            if (!k.tekuci.isEmpty()) EXPECT_EQ(i.data().toString(), k.tekuci);
            EXPECT_EQ(i.column(), 1);
            EXPECT_EQ(istaknuti(g), QSet<int>{i.row()});
            if (dugacka && k.odPrvog >= 0) EXPECT_EQ(m->imaPrethodnih(), k.odPrvog == 0);
        }
    }
}

// The document list of a register: a row clicked, Ctrl+End, and Izmena opens the editor on the
// row then highlighted.
TEST_F(IsticanjeRedaTest, IzmenaAfterCtrlEndOpensTheHighlightedDocument) {
    napuni(true, 20);
    QTableView* g = otvori(true);
    auto* f = static_cast<frmRegistratori*>(RegistarProzora::nadji(QStringLiteral("frmRegistratori")));
    ASSERT_TRUE(f);
    QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, QStringLiteral("r%1").arg(rIzlaz));
    ASSERT_TRUE(c);
    f->TreeView1->setCurrentItem(c);
    f->TreeView1_NodeClick(c);
    QApplication::processEvents();
    g->setFocus();
    klik(g, 3, 1);
    taster(g, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(g->currentIndex().data().toString(), QStringLiteral("20"));
    UrednikReda::red = -1;
    ASSERT_TRUE(f->cmdIzmeniDok->isEnabled());
    RadnjeNaTraci::uPetlji([&] { QTest::mouseClick(f->cmdIzmeniDok, Qt::LeftButton); });
    EXPECT_EQ(istaknuti(g), QSet<int>{int(UrednikReda::red)});
    EXPECT_EQ(UrednikReda::red, 19);
}
