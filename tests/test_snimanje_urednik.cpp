// "&Snimi" of the document editor for every family, from the registers window: the document
// written, the editor closed and the list standing on the document; a refusal keeps the
// editor as typed. The linked-documents and linking buttons of a stored receipt.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/ModelStavki.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

class SnimiIzUrednika : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        P::InoValuta = QStringLiteral("EUR");
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Alfa'), ('Beta')"));
        for (int i = 0; i < 3; ++i) art << artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 20"));
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 150, c_2 = 100"));
        // A work-order register with its children: materials and products in warehouse 1.
        rPro = registar("PRO", "RN", false, false, false);
        for (const auto& [tip, pref, rob] : std::initializer_list<std::tuple<const char*, const char*, int>>{
                 {"I", "RNmat-", 1}, {"I", "RNusl-", 0}, {"U", "RNpro-", 1}})
            Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad, r_mag) "
                                       "VALUES (?, ?, ?, 1, 0, ?, ?, 1)"),
                        {QString::fromLatin1(pref), QString::fromLatin1(pref), QString::fromLatin1(tip), rob, rPro});
        sastavnica = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 1, ?)"),
                                {art[2]});
        Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 2)"), {sastavnica, art[0]});
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::postaviMdi(nullptr);
        mdi.reset();
        ZaliheTest::TearDown();
    }
    // The registers window on the register's node, the editor opened from it.
    frmDokument* otvori(const char* grupa, int porodica, qint64 reg, bool nov) {
        if (!mdi) {
            // The editor and the registers window as child windows of an area of their own.
            mdi = std::make_unique<QMdiArea>();
            mdi->resize(1400, 900);
            RegistarProzora::postaviMdi(mdi.get());
            frmDokument::registruj();
            frmRegistratori::registruj();
        }
        RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
        P::RegGrupa = QString::fromLatin1(grupa);
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        r->izaberiGrupu(porodica);
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(reg));
        if (!c) return nullptr;
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        if (nov) {
            r->cmdNoviDok_Click();
        } else {
            r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 1));
            r->cmdIzmeniDok_Click();
        }
        QApplication::processEvents();
        return frmDokument::instanca();
    }
    static void partner(frmDokument* f, int i) {
        f->ComboPar->setCurrentIndex(i);
        f->ComboPar_Click();
    }
    // Quantity (and price) typed into the item grid's row of the article.
    static void kolicina(frmDokument* f, qint64 a, const char* kol) {
        ModelStavki* m = f->modelStavki();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->artikal(i) == a) ASSERT_TRUE(m->setData(m->index(i, 5), QString::fromLatin1(kol)));
    }
    std::unique_ptr<QMdiArea> mdi;
    QList<qint64> art;
    qint64 rPro = 0, sastavnica = 0;
};

}  // namespace

TEST_F(SnimiIzUrednika, EveryFamilySavesClosesAndTheListStandsOnIt) {
    struct Slucaj {
        const char* opis;
        const char* grupa;
        int porodica;
        qint64 reg;
        const char* provera;  // a count that the save makes 1 or more
    };
    const Slucaj slucajevi[] = {
        {"goods received", "rob", 0, rUlaz, "SELECT count(*) FROM ulaz u JOIN dokumenti d ON d_id = u_dok WHERE d_reg = ?"},
        {"goods issued", "rob", 0, rIzlaz, "SELECT count(*) FROM izlaz i JOIN dokumenti d ON d_id = i_dok WHERE d_reg = ?"},
        {"levelling", "niv", 1, rNivelacija, "SELECT count(*) FROM nivelacije n JOIN dokumenti d ON d_id = n_dok WHERE d_reg = ?"},
        {"costs", "rob", 0, rTroskovi, "SELECT count(*) FROM usluge u JOIN dokumenti d ON d_id = u_dok WHERE d_reg = ?"},
        {"work order", "pro", 3, rPro, "SELECT count(*) FROM dokumenti WHERE d_nad IN (SELECT d_id FROM dokumenti WHERE d_reg = ?)"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmDokument* f = otvori(s.grupa, s.porodica, s.reg, true);
        ASSERT_TRUE(f) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(f->cmdSnimi->isEnabled());
        // No partner yet: refused, the editor stays with its focus on the partner list.
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Morate izabrati partnera!"});
        ASSERT_EQ(frmDokument::instanca(), f);
        partner(f, 1);
        if (s.reg == rPro) {
            f->cbValuta->setCurrentIndex(0);
            f->cbValuta_Click();
            f->ComboMag_DropDown();
            f->ComboMag->setCurrentIndex(0);
            f->ComboMag_Click();
            f->Text1[3]->setText(QStringLiteral("3"));
            f->primeniSastavnicu();
        } else if (s.reg == rTroskovi) {
            f->Text2[0]->setText(QStringLiteral("Prevoz"));
            f->Text2[1]->setText(QStringLiteral("1"));
            f->Text2[2]->setText(QStringLiteral("40"));
            f->cmdUpisiTrosak_Click();
        } else {
            kolicina(f, art[0], "4");
        }
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(frmDokument::instanca(), nullptr);
        EXPECT_GE(broj(QString::fromLatin1(s.provera), {s.reg}), 1);
        auto* r = frmRegistratori::instanca();
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isEnabled());
        const QModelIndex i = r->DataGrid1->currentIndex();
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(r->modelDokumenata()->vrednost(i.row(), 0).toLongLong(),
                  broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {s.reg}));
    }
    // The work order priced its product: materials 2 per piece at purchase price 100.
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_ncena FROM ulaz WHERE u_art = ?"), {art[2]}).toDouble(), 200.0);
}

TEST_F(SnimiIzUrednika, AChangeAndTheReceiptsLinkedDocuments) {
    frmDokument* f = otvori("rob", 0, rUlaz, true);
    ASSERT_TRUE(f);
    partner(f, 0);
    kolicina(f, art[0], "2");
    // A stored receipt only: linking from a new one is refused, and its box shows nothing.
    ASSERT_TRUE(f->cmdVezivanje->isVisibleTo(f));
    dijalozi.prikazano.clear();
    f->cmdVezivanje->click();
    f->cmdPovezaniDok->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Morate prethodno snimiti ovaj dokument!"});
    EXPECT_FALSE(P::IzborAktivan);
    f->cmdSnimi->click();
    QApplication::processEvents();
    const qint64 prvi = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti"));
    const qint64 t = dokument(rTroskovi, QStringLiteral("7"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), prvi);
    usluga(t, 2, 25);

    // Opened again: the box lists the cost document; linking hides the editor for the pick.
    f = otvori("rob", 0, rUlaz, false);
    ASSERT_TRUE(f);
    dijalozi.prikazano.clear();
    f->cmdPovezaniDok->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Povezani dokumenti : \nTR7 = 50,00\n-----------------------------\n50,00"});
    f->cmdVezivanje->click();
    EXPECT_TRUE(P::IzborAktivan);
    EXPECT_EQ(P::IzborMod, QStringLiteral("vezivanje"));
    EXPECT_EQ(P::DokumentID, prvi);
    EXPECT_FALSE(f->parentWidget()->isVisibleTo(mdi.get()));
    frmRegistratori* r = frmRegistratori::instanca();
    EXPECT_TRUE(r->isEnabled());
    // Esc in the registers window gives the pick up: the editor as it was, the window waits.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(r->TreeView1, &esc);
    QApplication::processEvents();
    EXPECT_FALSE(P::IzborAktivan);
    EXPECT_TRUE(f->parentWidget()->isVisibleTo(mdi.get()));
    EXPECT_FALSE(r->isEnabled());
    EXPECT_EQ(frmRegistratori::instanca(), r);

    // The change: a new id, the cost document and its cost follow.
    kolicina(f, art[0], "4");
    f->cmdSnimi->click();
    QApplication::processEvents();
    const qint64 drugi = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {rUlaz});
    EXPECT_NE(drugi, prvi);
    EXPECT_EQ(broj(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id = ?"), {t}), drugi);
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_tro FROM ulaz WHERE u_dok = ?"), {drugi}).toDouble(), 12.5);
    EXPECT_EQ(zaliha(art[0], 1).toDouble(), 4.0);
}
