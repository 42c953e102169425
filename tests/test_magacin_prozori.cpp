// The warehouse and price-list registers: their modes, what a click in the list does while
// typing, which entry is selected after a save or a delete, the warehouse arrays in step
// with the list in Serbian name order, refused saves and deletes, and the question before
// an open document editor is closed.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "masterdata/KoloneZalihaCena.h"
#include "masterdata/frmCene.h"
#include "masterdata/frmCenovnici.h"
#include "masterdata/frmMagacin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace P = Promenljive;

namespace {

// Stands in for a document editor: with work typed into it, closing asks its question.
class frmDokumentProba : public Prozor {
public:
    frmDokumentProba() : Prozor(QStringLiteral("frmDokument")) { setCaption(QStringLiteral("Dokument")); }
    bool smeDaSeZatvori() override { return !uneto || odbaciUneto(); }
    bool uneto = false;
};

class RegistriTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        mdi = std::make_unique<QMdiArea>();
        RegistarProzora::postaviMdi(mdi.get());
        frmMagacin::registruj();
        frmCene::registruj();
        frmCenovnici::registruj();
        RegistarProzora::registrujVrstu(QStringLiteral("frmDokument"), [] { return new frmDokumentProba; }, true);
        frmMagacin::IzabraniMagacinID = 0;
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RegistarProzora::postaviMdi(nullptr);
        mdi.reset();
        RavoTest::TearDown();
    }
    frmMagacin* magacini() {
        RegistarProzora::istovari(QStringLiteral("frmMagacin"));
        return static_cast<frmMagacin*>(RegistarProzora::prikazi(QStringLiteral("frmMagacin")));
    }
    // A new warehouse through the window.
    static void novi(frmMagacin* f, const QString& naziv, int tip = 0, int prodajni = 0) {
        f->cmdNov_Click();
        f->Text1[0]->setText(QStringLiteral("S"));
        f->Text1[1]->setText(naziv);
        f->Combo1[0]->setCurrentIndex(tip);
        f->Combo1[1]->setCurrentIndex(prodajni);
        f->cmdSnimi_Click();
    }
    static QStringList stavke(QListWidget* l) {
        QStringList s;
        for (int i = 0; i < l->count(); ++i) s << l->item(i)->text();
        return s;
    }
    std::unique_ptr<QMdiArea> mdi;
};

}  // namespace

TEST_F(RegistriTest, WarehouseModes) {
    P::Mod = QStringLiteral("chg");  // another window's
    frmMagacin* f = magacini();
    ASSERT_TRUE(f);
    EXPECT_EQ(P::Mod, QStringLiteral("chg"));  // opening leaves it
    EXPECT_EQ(f->mod(), QString());
    struct Slucaj {
        const char* korak;
        std::function<void()> radnja;
        bool poljaOmogucena, novOmogucen, snimiVidljiv;
        const char* mod;
    };
    const Slucaj slucajevi[] = {
        {"Nov", [&] { f->cmdNov_Click(); }, true, false, true, "new"},
        {"Odustani", [&] { f->cmdOdustani_Click(); }, false, true, false, ""},
        {"Izmena without a selection", [&] { f->cmdIzmena_Click(); }, false, true, false, ""},
        {"select", [&] { f->List1->setCurrentRow(0); }, false, true, false, ""},
        {"Izmena", [&] { f->cmdIzmena_Click(); }, true, false, true, "chg"},
        {"Odustani again", [&] { f->cmdOdustani_Click(); }, false, true, false, ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.korak);
        s.radnja();
        EXPECT_EQ(f->Text1[1]->isEnabled(), s.poljaOmogucena);
        EXPECT_EQ(f->Combo1[1]->isEnabled(), s.poljaOmogucena);
        EXPECT_EQ(f->cmdNov->isEnabled(), s.novOmogucen);
        EXPECT_EQ(f->cmdSnimi->isVisibleTo(f), s.snimiVidljiv);
        EXPECT_EQ(P::Mod, QString::fromLatin1(s.mod));
        EXPECT_EQ(f->mod(), QString::fromLatin1(s.mod));
    }
    EXPECT_EQ(f->Text1[1]->text(), QString());  // Odustani empties the fields
}

TEST_F(RegistriTest, WarehouseListInNameOrderWithTheArraysInStep) {
    frmMagacin* f = magacini();
    for (const char* n : {"Čačak", "Zemun", "Ćuprija", "Šabac", "beograd"}) novi(f, QString::fromUtf8(n));
    ASSERT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
    const QStringList red = {QStringLiteral("beograd"), QStringLiteral("Čačak"), QStringLiteral("Ćuprija"),
                             QStringLiteral("Glavni magacin"), QStringLiteral("Šabac"), QStringLiteral("Zemun")};
    EXPECT_EQ(stavke(f->List1), red);
    // The first save selected the first entry then (Čačak); new warehouses after it keep it.
    EXPECT_EQ(f->List1->currentItem()->text(), QStringLiteral("Čačak"));

    // Delete the third: the second is selected, and every entry still names its own row.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->List1->setCurrentRow(2);
    f->cmdBrisi_Click();
    EXPECT_EQ(f->List1->count(), 5);
    EXPECT_EQ(f->List1->currentRow(), 1);
    ASSERT_EQ(P::MagacinID.size(), 5);
    for (int k = 0; k < f->List1->count(); ++k) {
        SCOPED_TRACE(k);
        f->List1->setCurrentRow(k);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT m_naziv FROM magacin WHERE m_id = ?"), {P::MagacinID.at(k)}).toString(),
                  f->List1->item(k)->text());
        EXPECT_EQ(f->Text1[1]->text(), f->List1->item(k)->text());
        EXPECT_EQ(frmMagacin::IzabraniMagacinID, P::MagacinID.at(k));
    }
    // Deleting the first leaves nothing selected; Izmena and Briši then do nothing.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->List1->setCurrentRow(0);
    f->cmdBrisi_Click();
    EXPECT_TRUE(f->List1->selectedItems().isEmpty());
    const int pre = f->List1->count();
    dijalozi.prikazano.clear();
    f->cmdBrisi_Click();
    f->cmdIzmena_Click();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(f->List1->count(), pre);
    EXPECT_EQ(f->mod(), QString());
}

TEST_F(RegistriTest, ClickWhileTypingAndTheSelectionAfterASave) {
    frmMagacin* f = magacini();
    novi(f, QStringLiteral("Beta"));
    novi(f, QStringLiteral("Alfa"));
    // Izmena on Alfa, a click on Beta, a new name: Beta's row receives it, and Beta stays
    // selected at its new place.
    f->List1->setCurrentRow(0);
    f->cmdIzmena_Click();
    f->List1->setCurrentRow(1);
    EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("Beta"));
    f->Text1[1]->setText(QStringLiteral("Zeta"));
    const qint64 beta = frmMagacin::IzabraniMagacinID;
    f->cmdSnimi_Click();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT m_naziv FROM magacin WHERE m_id = ?"), {beta}).toString(), QStringLiteral("Zeta"));
    EXPECT_EQ(f->List1->currentItem()->text(), QStringLiteral("Zeta"));
    // Its purchase list keeps the old name.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT c_naziv FROM cenovnici c JOIN magacin m ON c.c_id = m.m_nab WHERE m_id = ?"),
                            {beta}).toString(),
              QStringLiteral("nabavne cene Beta(%1)").arg(beta));

    // No kind: "Neispravan unos!", focus on the kind, nothing written, the mode kept.
    const qint64 magacina = Sql::vrednost(QStringLiteral("SELECT count(*) FROM magacin")).toLongLong();
    f->cmdNov_Click();
    f->Combo1[1]->setCurrentIndex(0);
    f->cmdSnimi_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Neispravan unos!")});
    EXPECT_EQ(f->mod(), QStringLiteral("new"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM magacin")).toLongLong(), magacina);
}

// A warehouse saved or deleted closes an open document editor as the user closes it: the
// editor asks its own question, only when it holds typed work; No keeps it and stops the
// save or the delete, Yes closes it and the warehouse is written.
TEST_F(RegistriTest, AnOpenDocumentEditorClosesOnlyWhenTheUserAgrees) {
    frmMagacin* f = magacini();
    mdi->show();
    const QString pitanje = QStringLiteral("Uneti podaci u prozoru \"Dokument\" nisu snimljeni. Da li želite da ih odbacite?");
    const QString brisanje = QStringLiteral("Da li ste sigurni da brišete magacin 'Zadnji'?");
    struct Slucaj {
        const char* ime;
        bool brisanje;
        bool uneto;
        Dijalozi::Odgovor odgovor;  // to the editor's question
        bool urađeno;
    };
    const Slucaj slucajevi[] = {
        {"save, nothing typed", false, false, Dijalozi::Odgovor::Ne, true},
        {"delete, nothing typed", true, false, Dijalozi::Odgovor::Ne, true},
        {"save, typed, No", false, true, Dijalozi::Odgovor::Ne, false},
        {"save, typed, Yes", false, true, Dijalozi::Odgovor::Da, true},
        {"delete, typed, No", true, true, Dijalozi::Odgovor::Ne, false},
        {"delete, typed, Yes", true, true, Dijalozi::Odgovor::Da, true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        auto* urednik = static_cast<frmDokumentProba*>(RegistarProzora::prikazi(QStringLiteral("frmDokument")));
        ASSERT_TRUE(urednik);
        urednik->uneto = s.uneto;
        const qint64 pre = Sql::vrednost(QStringLiteral("SELECT count(*) FROM magacin")).toLongLong();
        dijalozi.prikazano.clear();
        if (s.brisanje) {
            f->List1->setCurrentRow(int(P::MagacinID.indexOf(
                Sql::vrednost(QStringLiteral("SELECT m_id FROM magacin WHERE m_naziv = 'Zadnji'")).toLongLong())));
            ASSERT_TRUE(f->List1->currentItem());
            ASSERT_EQ(f->List1->currentItem()->text(), QStringLiteral("Zadnji"));
            dijalozi.odgovori = {Dijalozi::Odgovor::Da, s.odgovor};
            QTest::mouseClick(f->cmdBrisi, Qt::LeftButton);
        } else {
            QTest::mouseClick(f->cmdNov, Qt::LeftButton);
            f->Combo1[0]->setCurrentIndex(0);
            f->Combo1[1]->setCurrentIndex(0);
            f->Text1[1]->setText(QStringLiteral("Zadnji"));
            dijalozi.odgovori = {s.odgovor};
            QTest::mouseClick(f->cmdSnimi, Qt::LeftButton);
        }
        QStringList pitano = s.brisanje ? QStringList{brisanje} : QStringList();
        if (s.uneto) pitano << pitanje;
        EXPECT_EQ(dijalozi.tekstovi(), pitano);
        EXPECT_EQ(RegistarProzora::nadji(QStringLiteral("frmDokument")), s.urađeno ? nullptr : urednik);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM magacin")).toLongLong(),
                  s.urađeno ? pre + (s.brisanje ? -1 : 1) : pre);
        RegistarProzora::istovari(QStringLiteral("frmDokument"));
        f->cmdOdustani_Click();
    }
}

TEST_F(RegistriTest, PriceListRegisterOverThePriceGrid) {
    auto* cene = static_cast<frmCene*>(RegistarProzora::prikazi(QStringLiteral("frmCene")));
    ASSERT_TRUE(cene);
    cene->cmdCenovnici_Click();
    auto* r = static_cast<frmCenovnici*>(RegistarProzora::nadji(QStringLiteral("frmCenovnici")));
    ASSERT_TRUE(r);
    EXPECT_FALSE(cene->isEnabled());

    // New lists: after each the list chosen before stays chosen (the first when none was).
    for (const char* n : {"Veleprodaja", "Akcija leto", "Maloprodaja"}) {
        r->cmdNov_Click();
        r->Text1[0]->setText(QString::fromUtf8(n));
        r->Text1[1]->setText(QStringLiteral(" "));
        r->cmdSnimi_Click();
    }
    EXPECT_EQ(stavke(r->List1), (QStringList{QStringLiteral("Akcija leto"), QStringLiteral("Maloprodaja"),
                                             QStringLiteral("Osnovni cenovnik"), QStringLiteral("Veleprodaja")}));
    EXPECT_EQ(r->List1->currentItem()->text(), QStringLiteral("Osnovni cenovnik"));
    // A click during Nov fills the fields and keeps the mode.
    r->cmdNov_Click();
    r->List1->setCurrentRow(1);
    EXPECT_EQ(r->Text1[0]->text(), QStringLiteral("Maloprodaja"));
    EXPECT_EQ(r->mod(), QStringLiteral("new"));
    r->cmdOdustani_Click();
    // Empty description: refused with the focus there.
    r->cmdIzmena_Click();
    r->Text1[1]->clear();
    r->cmdSnimi_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Neispravan unos!")});
    r->cmdOdustani_Click();
    // The warehouse's selling list is not deleted.
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    r->List1->setCurrentRow(2);
    r->cmdBrisi_Click();
    EXPECT_EQ(dijalozi.tekstovi().value(1), QStringLiteral("Nije moguće brisanje - cenovnik koriste magacini: Glavni magacin"));
    EXPECT_EQ(r->List1->count(), 4);
    // Deleting the third of four chooses the second.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    r->List1->setCurrentRow(3);
    r->cmdBrisi_Click();
    EXPECT_EQ(r->List1->count(), 3);
    EXPECT_EQ(r->List1->currentRow(), 2);

    // Closing brings the grid up to date and enables it.
    r->istovari();
    EXPECT_TRUE(cene->isEnabled());
    QStringList naslovi;
    for (int i = 0; i < cene->model()->columnCount(); ++i)
        naslovi << cene->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(naslovi, (QStringList{QStringLiteral("c_art"), P::AliasSifra, P::AliasNaziv, QStringLiteral("VRSTA"),
                                    QStringLiteral("Osnovni_cenovnik"), QStringLiteral("Akcija_leto"),
                                    QStringLiteral("Maloprodaja")}));
}

TEST_F(RegistriTest, EnterWalksThroughTheFieldsToSnimi) {
    frmMagacin* f = magacini();
    f->cmdNov_Click();
    const QList<QWidget*> red = {f->Text1[0], f->Text1[1], f->Text1[2], f->Text1[3], f->Combo1[0], f->Combo1[1], f->cmdSnimi};
    EXPECT_EQ(f->focusWidget(), red.first());
    for (int i = 0; i + 1 < red.size(); ++i) {
        SCOPED_TRACE(i);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(red.at(i), &e);
        EXPECT_EQ(f->focusWidget(), red.at(i + 1));
    }
    // Snimi is not pressed: nothing was saved and the mode stays.
    EXPECT_EQ(f->mod(), QStringLiteral("new"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// A stored name longer than the fields let the user type is shown and saved whole when
// another field of the warehouse or the price list is changed.
TEST_F(RegistriTest, AStoredNameLongerThanTheFieldIsKeptWhole) {
    const QString dugo = QStringLiteral("Magacin ") + QString(52, QLatin1Char('M'));
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_naziv = ? WHERE m_id = 1"), {dugo});
    Sql::izvrsi(QStringLiteral("UPDATE cenovnici SET c_naziv = ? WHERE c_id = 1"), {dugo});
    struct Slucaj {
        const char* prozor;
        int polje;  // changed before Snimi
        const char* upit;
    };
    const Slucaj slucajevi[] = {
        {"frmMagacin", 2, "SELECT m_naziv FROM magacin WHERE m_id = 1"},
        {"frmCenovnici", 1, "SELECT c_naziv FROM cenovnici WHERE c_id = 1"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.prozor);
        auto* r = static_cast<RegistarProzor*>(RegistarProzora::prikazi(QString::fromLatin1(s.prozor)));
        ASSERT_TRUE(r);
        auto* lista = r->findChild<QListWidget*>();
        const QList<QLineEdit*> polja = r->findChildren<QLineEdit*>();
        ASSERT_TRUE(lista);
        const int red = int(stavke(lista).indexOf(dugo));
        ASSERT_GE(red, 0);
        lista->setCurrentRow(red);
        r->cmdIzmena_Click();
        QLineEdit* naziv = nullptr;
        for (QLineEdit* e : polja)
            if (e->text() == dugo) naziv = e;
        ASSERT_TRUE(naziv);
        for (QLineEdit* e : polja)
            if (e->objectName() == QStringLiteral("Text1_%1").arg(s.polje)) e->setText(QStringLiteral("Nova"));
        r->cmdSnimi_Click();
        EXPECT_EQ(Sql::vrednost(QString::fromLatin1(s.upit)).toString(), dugo);
        r->istovari();
    }
}

// A database damaged outside the program: a warehouse without its stock column and a list
// without its price column are still deleted through their windows, and the price grid
// behind the price-list register comes back without the list.
TEST_F(RegistriTest, AWarehouseOrListWithoutItsColumnIsDeletedThroughItsWindow) {
    const qint64 magacin = KoloneZalihaCena::otvoriMagacin({QStringLiteral("S"), QStringLiteral("Oštećen"), {}, {}, 1, 1}).id;
    const qint64 cenovnik = KoloneZalihaCena::otvoriCenovnik(QStringLiteral("Oštećen"), QStringLiteral("x"));
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe DROP COLUMN z_%1").arg(magacin));
    Sql::izvrsi(QStringLiteral("ALTER TABLE cene DROP COLUMN c_%1").arg(cenovnik));

    // Chosen in the window's list and deleted, the question answered Da: that question is
    // the only box.
    auto obrisi = [&](RegistarProzor* w, const QString& pitanje) {
        w->List1->setCurrentRow(int(stavke(w->List1).indexOf(QStringLiteral("Oštećen"))));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        w->cmdBrisi_Click();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{pitanje});
        EXPECT_FALSE(stavke(w->List1).contains(QStringLiteral("Oštećen")));
    };
    frmMagacin* m = magacini();
    ASSERT_TRUE(m);
    obrisi(m, QStringLiteral("Da li ste sigurni da brišete magacin 'Oštećen'?"));
    EXPECT_FALSE(Sql::vrednost(QStringLiteral("SELECT 1 FROM magacin WHERE m_id = ?"), {magacin}).isValid());
    m->istovari();

    dijalozi.prikazano.clear();
    auto* cene = static_cast<frmCene*>(RegistarProzora::prikazi(QStringLiteral("frmCene")));
    ASSERT_TRUE(cene);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    cene->cmdCenovnici_Click();
    auto* r = static_cast<frmCenovnici*>(RegistarProzora::nadji(QStringLiteral("frmCenovnici")));
    ASSERT_TRUE(r);
    obrisi(r, QStringLiteral("Da li ste sigurni da brišete cenovnik Oštećen?"));
    EXPECT_FALSE(Sql::vrednost(QStringLiteral("SELECT 1 FROM cenovnici WHERE c_id = ?"), {cenovnik}).isValid());
    r->istovari();
    EXPECT_TRUE(cene->isEnabled());
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
}
