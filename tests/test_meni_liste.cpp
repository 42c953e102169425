// The pop-up commands of the list windows as the user reaches them: the right button or F12
// over a grid stores the window and opens its menu, an item runs on that window. Item
// states per window and family, column fitting, Excel export, the item grid's card, sign
// change and line pick, the stock list's article filter.
#include "ZaliheOkruzenje.h"

#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/ProzorListe.h"
#include "common/Stabla.h"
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

class MeniListe : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        P::InoValuta = QStringLiteral("EUR");
        P::DefaultPorez = QStringLiteral("20");
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Alfa')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES ('2024-01-01', 1, 117.5)"));
        a = artikal();
        b = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'A1', a_naziv = 'Šraf', a_ajmk = 4, a_jm = 'kom', a_ajm = 'pak', "
                                   "a_por = 20 WHERE a_id = ?"),
                    {a});
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'B1', a_naziv = 'Vijak', a_por = 20 WHERE a_id = ?"), {b});
        const qint64 prijem = dokument(rUlaz, QStringLiteral("1"));
        ulaz(prijem, a, 1, 10, 100);
        ulaz(prijem, b, 1, 5, 40);
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 10 WHERE z_art = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 5 WHERE z_art = ?"), {b});
        registrujProzore();
        glavni = std::make_unique<frmMain>();
        glavni->show();
        glavni->mdi()->resize(1400, 900);
    }
    void TearDown() override {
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
        const QPointF t = i.isValid() ? QPointF(grid->visualRect(i).center()) : QPointF(5, 5);
        QMouseEvent e(QEvent::MouseButtonPress, t, grid->viewport()->mapToGlobal(t), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
        zatvoriMenije();
    }
    static void kuca(QWidget* w, int taster) {
        QKeyEvent e(QEvent::KeyPress, taster, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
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
        Prozor* w = registar == rPrenos ? static_cast<Prozor*>(frmDokumentPrenos::instanca())
                                        : static_cast<Prozor*>(frmDokument::instanca());
        EXPECT_TRUE(w);
        return w;
    }
    static QTableView* mreza(Prozor* w, const char* ime = "DataGrid1") {
        return w->findChild<QTableView*>(QString::fromLatin1(ime));
    }
    static int red(QTableView* g, qint64 art) {
        auto* m = static_cast<ListaModel*>(g->model());
        const int k = int(m->polja().indexOf(QStringLiteral("t_art")));
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, k).toLongLong() == art) return i;
        return -1;
    }
    static QVariantList tmpui(qint64 art, const char* kolone = "t_kol, t_altkol, t_netovrednost") {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT %1 FROM tmpui%2 WHERE t_art = ?").arg(QString::fromLatin1(kolone)).arg(P::ProcesID),
                                  {art});
        QVariantList l;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) l << q.value(i);
        return l;
    }

    std::unique_ptr<frmMain> glavni;
    qint64 a = 0, b = 0;
};

TEST_F(MeniListe, ItemStatesFollowTheWindowAndGridThatOpenedTheMenu) {
    struct Slucaj {
        const char* opis;
        std::function<void()> otvori;
        QString aktivna;
        QList<QPair<const char*, bool>> omogucene;
    };
    const QList<Slucaj> slucajevi = {
        {"document editor, cost grid",
         [this] {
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
             r->prekiniIzbor();
             frmDokumentPrenos::instanca()->cmdOdustani->click();
             QApplication::processEvents();
             r->izaberiGrupu(1);
             desniKlik(r->DataGrid1);
         },
         QStringLiteral("frmRegistratori"),
         {{"mnuFitColumns", true}}},
        // The partners window is not part of the program yet.
        {"partner items", [] {}, QStringLiteral("frmRegistratori"),
         {{"mnuPartneriRepFitColumns", false}, {"mnuNoviTip", false}, {"mnuBrisiTip", false}, {"mnuIzmeniTip", false}}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        s.otvori();
        EXPECT_EQ(P::AktivnaForma, s.aktivna);
        for (const auto& [ime, da] : s.omogucene) {
            SCOPED_TRACE(ime);
            ASSERT_TRUE(stavka(ime));
            EXPECT_EQ(stavka(ime)->isEnabled(), da);
        }
    }
    // The pick left, the registers window's buttons open editors again.
    frmRegistratori* r = frmRegistratori::instanca();
    r->izaberiGrupu(0);
    QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rIzlaz));
    r->TreeView1->setCurrentItem(c);
    r->TreeView1_NodeClick(c);
    EXPECT_TRUE(r->cmdNoviDok->isEnabled());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

}  // namespace
