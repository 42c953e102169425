// "&Snimi" of the document editor for every family, from the registers window: the document
// written, the editor closed and the list standing on the document; a refusal keeps the
// editor as typed. The linked-documents and linking buttons of a stored receipt.
#include "CitanjeKartica.h"
#include "RedoviNaredbi.h"
#include "UpisDrugeInstance.h"
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "data/CekanjeRadnje.h"
#include "data/OdrzavanjeBaze.h"
#include "data/Sema.h"
#include "documents/ModelDokumenata.h"
#include "documents/ModelStavki.h"
#include "documents/StavkeDokumenta.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "documents/Snimanje.h"
#include "documents/SnimljenDokument.h"
#include "documents/UrednikDokumenta.h"
#include "production/frmSastavnice.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/SetnjaKartice.h"
#include "stock/Trosak.h"
#include "stock/Zalihe.h"
#include "stock/frmZalihe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <vector>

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
    // The registers window on the register's node, the editor opened from it (a change: on
    // the document id, by default the list's first row).
    frmDokument* otvori(const char* grupa, int porodica, qint64 reg, bool nov, qint64 id = 0) {
        frmRegistratori* r = registri(grupa, porodica, reg);
        if (!r) return nullptr;
        if (nov) {
            r->cmdNoviDok_Click();
        } else {
            r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 1));
            if (id) naRed(r, id);
            r->cmdIzmeniDok_Click();
        }
        QApplication::processEvents();
        return frmDokument::instanca();
    }
    // The registers window, opened afresh on the register's node.
    frmRegistratori* registri(const char* grupa, int porodica, qint64 reg) {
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
        return r;
    }
    // The registers window's list on the row of document id.
    static void naRed(frmRegistratori* r, qint64 id) {
        ModelDokumenata* m = r->modelDokumenata();
        while (m->canFetchMore()) m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == id) r->DataGrid1->setCurrentIndex(m->index(i, 1));
    }
    // A command of the registers window on document id of a goods register, the boxes
    // shown before it cleared.
    void komanda(qint64 reg, qint64 id, void (frmRegistratori::*k)()) {
        frmRegistratori* r = registri("rob", 0, reg);
        ASSERT_TRUE(r);
        naRed(r, id);
        dijalozi.prikazano.clear();
        (r->*k)();
        QApplication::processEvents();
    }
    // "Poveži dokument" in the editor, then in the registers window the cost register's node
    // and the cost document's row, ready for the double click that links it.
    frmRegistratori* izborTroska(frmDokument* f, qint64 trosak) {
        f->cmdVezivanje->click();
        frmRegistratori* r = frmRegistratori::instanca();
        QTreeWidgetItem* cvor = r ? Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rTroskovi)) : nullptr;
        if (!cvor) return nullptr;
        r->TreeView1->setCurrentItem(cvor);
        r->TreeView1_NodeClick(cvor);
        naRed(r, trosak);
        return r;
    }
    // "Storniraj dokument" on document id.
    void storniraj(qint64 reg, qint64 id) { komanda(reg, id, &frmRegistratori::mnuStornoDok_Click); }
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
    // Fills a new document of the register as a user would: a work order's product, bill
    // and quantity; a cost line; else a quantity of the first article.
    void popuni(frmDokument* f, qint64 reg) {
        if (reg == rPro) {
            f->cbValuta->setCurrentIndex(0);
            f->cbValuta_Click();
            f->ComboMag_DropDown();
            f->ComboMag->setCurrentIndex(0);
            f->ComboMag_Click();
            f->Text1[3]->setText(QStringLiteral("3"));
            f->primeniSastavnicu();
        } else if (reg == rTroskovi) {
            f->Text2[0]->setText(QStringLiteral("Prevoz"));
            f->Text2[1]->setText(QStringLiteral("1"));
            f->Text2[2]->setText(QStringLiteral("40"));
            f->cmdUpisiTrosak_Click();
        } else {
            kolicina(f, art[0], "4");
        }
    }
    // A new work order of the bill, filled as a user fills it and saved.
    void noviNalog() {
        frmDokument* f = otvori("pro", 3, rPro, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        popuni(f, rPro);
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr);
    }
    // The busy article art[0]: a receipt and an issue every day in warehouse 1.
    void prometan(int dana) {
        for (int d = 0; d < dana; ++d) {
            const QString dat = QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate);
            ulaz(dokument(rUlaz, QStringLiteral("S%1").arg(d), dat), art[0], 1, 10, 10 + d % 7, 0, 0, dat);
            izlaz(dokument(rIzlaz, QStringLiteral("I%1").arg(d), dat, 1, 0, QStringLiteral("11:00:00")), art[0], 1, 8, 0,
                  150, dat);
        }
    }
    // An article of its own whose card was never walked (nehodanaKartica).
    qint64 nehodana(int dana, bool prenosi) {
        const qint64 a = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 20 WHERE a_id = ?"), {a});
        nehodanaKartica(a, dana, prenosi);
        return a;
    }
    // Another instance's receipt of the article in warehouse 1 dated dat, in a write of its own.
    void ulazDrugeInstance(qint64 a, const char* dat = "2024-03-01");
    // A new receipt of one piece of each article, saved from the editor.
    void prijem(const QList<qint64>& artikli) {
        frmDokument* f = otvori("rob", 0, rUlaz, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        for (qint64 a : artikli) kolicina(f, a, "1");
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    }
    // The stock stored is a recount's and the prices of the articles' issues and price lists
    // those of a walk from scratch (rolled back).
    void kaoIzPocetka(const QList<qint64>& artikli) {
        EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
        const QList<QVariantList> posle = cene();
        Transakcija t;
        Zalihe::prosecneCeneSkupa(artikli);
        EXPECT_EQ(posle, cene());
    }
    // kaoIzPocetka, and the prices of the transfers' receiving lines too.
    void kaoIzPocetkaSaPrenosima(const QList<qint64>& artikli) {
        kaoIzPocetka(artikli);
        const QString ulazi = QStringLiteral("SELECT rowid, u_ncena FROM ulaz ORDER BY rowid");
        const QList<QVariantList> posle = redovi(ulazi);
        Transakcija t;
        Zalihe::prosecneCeneSkupa(artikli);
        EXPECT_EQ(posle, redovi(ulazi));
    }
    // The prices the walks write: of the issue lines and the price lists.
    static QList<QVariantList> cene() {
        QList<QVariantList> r = redovi(QStringLiteral("SELECT rowid, i_ncena FROM izlaz ORDER BY rowid"));
        r << redovi(QStringLiteral("SELECT c_art, c_1, c_2 FROM cene ORDER BY c_art"));
        return r;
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
        popuni(f, s.reg);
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

// "Poveži dokument" in a stored receipt hands the pick to the registers window: its document
// commands (Nov, Briši, Izmena, POS) are greyed from the start of every pick, not only once a
// register is clicked in it, and are back after the pick. They showed enabled until then.
TEST_F(SnimiIzUrednika, APicksDocumentCommandsAreGreyedFromItsStart) {
    dokument(rUlaz, QStringLiteral("1"));
    frmDokument* f = otvori("rob", 0, rUlaz, false);
    ASSERT_TRUE(f);
    frmRegistratori* r = frmRegistratori::instanca();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->cmdBrisiDok->isEnabledTo(r));
    const auto omoguceno = [r] {
        QStringList l;
        for (QPushButton* b : {r->cmdNoviDok, r->cmdBrisiDok, r->cmdIzmeniDok, r->cmdPOS})
            if (b->isEnabledTo(r)) l << b->objectName();
        return l;
    };
    for (const char* izbor : {"first pick", "second pick"}) {
        SCOPED_TRACE(izbor);
        f->cmdVezivanje->click();
        QApplication::processEvents();
        ASSERT_TRUE(P::IzborAktivan);
        ASSERT_TRUE(r->isEnabled());
        EXPECT_EQ(omoguceno(), QStringList());
        // Esc gives the pick up; the receipt's register clicked again offers its commands.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(r->TreeView1, &esc);
        QApplication::processEvents();
        ASSERT_FALSE(P::IzborAktivan);
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rUlaz));
        ASSERT_TRUE(c);
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        EXPECT_TRUE(omoguceno().contains(QStringLiteral("cmdBrisiDok")));
    }
}

// A cost line typed and written at once, as a fast hand or a test tool gives it: the price
// and the rate typed, then "Upiši trošak" clicked, or reached by Enter and pressed with
// Space, with no pause between. Each stored line has the VAT amount and base of the price
// and rate typed for it, the first and a next one with another rate.
TEST_F(SnimiIzUrednika, ACostLineWrittenAtOnceHasTheVatOfWhatWasTyped) {
    struct Slucaj {
        const char* opis;
        bool tipke;  // Enter to the button and Space, else a click
    };
    const Slucaj slucajevi[] = {{"the button clicked", false}, {"Enter to the button, then Space", true}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        frmDokument* f = otvori("rob", 0, rTroskovi, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        // The real window, active, so the focus moves as the user's keys and clicks move it.
        mdi->show();
        mdi->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
        mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        QApplication::processEvents();
        struct Linija {
            const char *opis, *cena, *stopa;
        };
        for (const Linija& l : {Linija{"Prevoz", "100", "20"}, Linija{"Utovar", "50", "10"}}) {
            f->Text2[0]->setText(QString::fromLatin1(l.opis));
            f->Text2[1]->setText(QStringLiteral("1"));
            QTest::mouseClick(f->Text2[2], Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), f->Text2[2]);
            f->Text2[2]->clear();
            QTest::keyClicks(f->Text2[2], QString::fromLatin1(l.cena));
            QTest::keyClick(f->Text2[2], Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), f->Text2[3]);
            f->Text2[3]->clear();
            QTest::keyClicks(f->Text2[3], QString::fromLatin1(l.stopa));
            if (c.tipke) {
                for (int i = 0; i < 8 && QApplication::focusWidget() != f->cmdUpisiTrosak; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                ASSERT_EQ(QApplication::focusWidget(), f->cmdUpisiTrosak);
                QTest::keyClick(f->cmdUpisiTrosak, Qt::Key_Space);
            } else {
                QTest::mouseClick(f->cmdUpisiTrosak, Qt::LeftButton);
            }
        }
        QApplication::processEvents();
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        const qint64 dok = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {rTroskovi});
        EXPECT_EQ(redovi(QStringLiteral("SELECT u_opis, u_cena, u_por, u_porizn, u_osnpdv FROM usluge WHERE u_dok = %1 "
                                        "ORDER BY rowid")
                             .arg(dok)),
                  (QList<QVariantList>{{QStringLiteral("Prevoz"), 100.0, 20.0, 20.0, 100.0},
                                       {QStringLiteral("Utovar"), 50.0, 10.0, 5.0, 50.0}}));
    }
}

// A document and its storno copy know each other whichever of them is renumbered or saved
// again: the document is never cancelled twice and the copy never cancelled, the stock moved once.
TEST_F(SnimiIzUrednika, AStornoKnowsItsDocumentWhateverEitherIsNumberedOrSavedAgain) {
    struct Slucaj {
        const char* opis;
        bool kopija;          // the copy is changed in the editor, else the document
        const char* noviBroj; // typed over the number; null: saved again as it is
    };
    const Slucaj slucajevi[] = {
        {"the document renumbered", false, "13"},
        {"the document saved again", false, nullptr},
        {"the copy renumbered", true, "20"},
        {"the copy saved again", true, nullptr},
    };
    ulaz(dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-01-10")), art[0], 1, 10.0, 60, 0, 0,
         QStringLiteral("2024-01-10"));
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM izlaz"));
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_reg = ?"), {rIzlaz});
        const qint64 d = dokument(rIzlaz, QStringLiteral("12"));
        izlaz(d, art[0], 1, 5.0, 60, 100);
        ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
        ASSERT_DOUBLE_EQ(zaliha(art[0], 1).toDouble(), 5);

        storniraj(rIzlaz, d);
        ASSERT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        const qint64 s = broj(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ? AND d_broj = '12s'"), {rIzlaz});
        ASSERT_GT(s, d);
        ASSERT_DOUBLE_EQ(zaliha(art[0], 1).toDouble(), 10);

        frmDokument* f = otvori("rob", 0, rIzlaz, false, c.kopija ? s : d);
        ASSERT_TRUE(f);
        if (c.noviBroj) f->Text1[0]->setText(QString::fromLatin1(c.noviBroj));
        // The copy is dated today and keeps the document's due date: its term is typed again.
        f->Text1[1]->setText(QStringLiteral("0"));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        const QString broj1 = !c.kopija && c.noviBroj ? QString::fromLatin1(c.noviBroj) : QStringLiteral("12");
        const QString broj2 = c.kopija && c.noviBroj ? QString::fromLatin1(c.noviBroj) : QStringLiteral("12s");
        const qint64 d2 = broj(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ? AND d_broj = ?"), {rIzlaz, broj1});
        const qint64 s2 = broj(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ? AND d_broj = ?"), {rIzlaz, broj2});
        ASSERT_GT(d2, 0);
        ASSERT_GT(s2, 0);

        const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        storniraj(rIzlaz, d2);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Dokument je već storniran dokumentom IZ") + broj2 +
                                                   QStringLiteral(". Storno nije zapisan.")});
        storniraj(rIzlaz, s2);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Dokument je storno dokumenta IZ") + broj1 +
                                                   QStringLiteral(" i ne može se stornirati. Storno nije zapisan.")});
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
        EXPECT_DOUBLE_EQ(zaliha(art[0], 1).toDouble(), 10);
    }
}

// "Poveži dokument", "Razveži dokument" and a cancelled or deleted cost document price the
// receipt in the same write: after the user leaves the editor with Izlaz, every line's cost
// share, every purchase price that follows and every moving average is what a save of the
// receipts gives.
TEST_F(SnimiIzUrednika, LinkingOrUnlinkingCostsPricesTheReceiptsAsTheirSaveWould) {
    enum class Radnja { Vezi, Premesti, Razvezi, Storniraj, Obrisi };
    struct Slucaj {
        const char* opis;
        Radnja radnja;
        double trosakPrvog;  // the first receipt's cost share per unit afterwards
    };
    const Slucaj slucajevi[] = {
        {"a cost document linked", Radnja::Vezi, 4},
        {"a cost document moved from another receipt", Radnja::Premesti, 4},
        {"the cost documents unlinked", Radnja::Razvezi, 0},
        {"the cost document cancelled", Radnja::Storniraj, 0},
        {"the cost document deleted", Radnja::Obrisi, 0},
    };
    // What the receipts' costs decide: the lines' shares, the issues' purchase prices, the
    // price lists and the stock.
    auto cene = [&] {
        return redovi(QStringLiteral("SELECT u_art, u_kol, u_ncena, u_tro FROM ulaz ORDER BY u_art, u_kol")) +
               redovi(QStringLiteral("SELECT i_dok, i_art, i_ncena FROM izlaz ORDER BY i_dok, i_art")) +
               redovi(QStringLiteral("SELECT * FROM cene ORDER BY c_art")) + stanjeZaliha();
    };
    auto id = [&](qint64 reg, const char* b) {
        return broj(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ? AND d_broj = ?"), {reg, QString::fromLatin1(b)});
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        for (const char* t : {"ulaz", "izlaz", "usluge", "dokumenti"}) Sql::izvrsi(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const qint64 prvi = dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"));
        ulaz(prvi, art[0], 1, 10.0, 30, 0, 0, QStringLiteral("2024-03-01"));
        const qint64 drugi = dokument(rUlaz, QStringLiteral("2"), QStringLiteral("2024-03-01"));
        ulaz(drugi, art[1], 1, 5.0, 20, 0, 0, QStringLiteral("2024-03-01"));
        const qint64 izdato = dokument(rIzlaz, QStringLiteral("1"), QStringLiteral("2024-03-05"));
        izlaz(izdato, art[0], 1, 4.0, 0, 100, QStringLiteral("2024-03-05"));
        izlaz(izdato, art[1], 1, 2.0, 0, 100, QStringLiteral("2024-03-05"));
        const qint64 nad = c.radnja == Radnja::Premesti ? drugi : c.radnja == Radnja::Vezi ? 0 : prvi;
        const qint64 t = dokument(rTroskovi, QStringLiteral("7"), QStringLiteral("2024-03-02"), 1, 0, QStringLiteral("10:00:00"), nad);
        usluga(t, 1, 40);
        // Stored as saves leave them.
        ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
        for (qint64 p : {prvi, drugi}) Zalihe::troskoviPrijema(p);

        dijalozi.prikazano.clear();
        if (c.radnja == Radnja::Storniraj) {
            storniraj(rTroskovi, t);
            ASSERT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        } else if (c.radnja == Radnja::Obrisi) {
            komanda(rTroskovi, t, &frmRegistratori::cmdBrisiDok_Click);
            ASSERT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = ?"), {t}), 0)
                << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        } else if (c.radnja == Radnja::Razvezi) {
            komanda(rUlaz, prvi, &frmRegistratori::mnuRazvezDok_Click);
            ASSERT_EQ(dijalozi.tekstovi().value(1), QStringLiteral("Dokument je razvezan.\nUpozorenje : Nabavne cene su ponovo izračunate!"));
        } else {
            frmDokument* f = otvori("rob", 0, rUlaz, false, prvi);
            ASSERT_TRUE(f);
            frmRegistratori* r = izborTroska(f, t);
            ASSERT_TRUE(r);
            r->DataGrid1_DblClick();
            QApplication::processEvents();
            ASSERT_EQ(dijalozi.tekstovi().value(1), QStringLiteral("Dokument uspešno vezan"));
            ASSERT_EQ(frmDokument::instanca(), f);
            f->cmdOdustani->click();
            QApplication::processEvents();
            ASSERT_EQ(frmDokument::instanca(), nullptr);
        }
        const QList<QVariantList> posle = cene();
        EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_tro FROM ulaz WHERE u_art = ?"), {art[0]}).toDouble(),
                         c.trosakPrvog);

        // Each receipt saved again as it is: nothing changes.
        for (const char* b : {"1", "2"}) {
            frmDokument* f = otvori("rob", 0, rUlaz, false, id(rUlaz, b));
            ASSERT_TRUE(f);
            f->cmdSnimi->click();
            QApplication::processEvents();
            ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(posle, cene());
    }
}

namespace {

// Another instance of the program: its own connection to the same file.
class DrugaInstanca {
public:
    DrugaInstanca() {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("druga-instanca"));
        db_.setDatabaseName(Baza::putanja());
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db_.open();
    }
    ~DrugaInstanca() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("druga-instanca"));
    }
    DrugaInstanca(const DrugaInstanca&) = delete;
    DrugaInstanca& operator=(const DrugaInstanca&) = delete;
    void izvrsi(const QString& sql, const QVariantList& v = {}) {
        QSqlQuery q(db_);
        q.prepare(sql);
        for (const QVariant& x : v) q.addBindValue(x);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

private:
    QSqlDatabase db_;
};

void SnimiIzUrednika::ulazDrugeInstance(qint64 a, const char* dat) {
    DrugaInstanca druga;
    druga.izvrsi(QStringLiteral("BEGIN IMMEDIATE"));
    druga.izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag, d_par, d_real) "
                                "VALUES (?, 'D', ?, '09:00:00', 1, 1, 1)"),
                 {rUlaz, QString::fromLatin1(dat)});
    druga.izvrsi(QStringLiteral("INSERT INTO ulaz (u_art, u_dat, u_kol, u_ncena, u_dok, u_mag) "
                                "VALUES (?, ?, 3, 20, (SELECT max(d_id) FROM dokumenti), 1)"),
                 {a, QString::fromLatin1(dat)});
    druga.izvrsi(QStringLiteral("COMMIT"));
}

qint64 tKol(qint64 a) {
    return Sql::vrednost(QStringLiteral("SELECT t_kol FROM %1 WHERE t_art = ?").arg(Urednik::RadneTabele::tmpui()), {a})
        .toLongLong();
}

}  // namespace

// Two instances open one stored document; the other one changes it or deletes it; this
// one's "&Snimi" then refuses inside its write: nothing written, the editor kept as typed.
TEST_F(SnimiIzUrednika, AChangeOfADocumentChangedOrDeletedMeanwhileIsRefused) {
    struct Slucaj {
        const char* opis;
        const char* grupa;
        int porodica;
        qint64 reg;
        bool obrisan;  // deleted meanwhile, else changed
    };
    std::vector<Slucaj> slucajevi;
    for (bool obrisan : {false, true}) {
        slucajevi.push_back({"goods received", "rob", 0, rUlaz, obrisan});
        slucajevi.push_back({"services", "rob", 0, rTroskovi, obrisan});
        slucajevi.push_back({"levelling", "niv", 1, rNivelacija, obrisan});
        slucajevi.push_back({"work order", "pro", 3, rPro, obrisan});
    }
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.opis) + (s.obrisan ? ", deleted" : ", changed"));
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM ulaz"));
        Sql::izvrsi(QStringLiteral("DELETE FROM izlaz"));
        Sql::izvrsi(QStringLiteral("DELETE FROM usluge"));
        Sql::izvrsi(QStringLiteral("DELETE FROM nivelacije"));
        Sql::izvrsi(QStringLiteral("DELETE FROM kartice"));
        // The document, saved from the editor.
        frmDokument* f = otvori(s.grupa, s.porodica, s.reg, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        popuni(f, s.reg);
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr);
        const qint64 dok = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {s.reg});

        // Opened for a change here; the other instance changes or deletes it meanwhile.
        f = otvori(s.grupa, s.porodica, s.reg, false);
        ASSERT_TRUE(f);
        if (s.reg != rPro && s.reg != rTroskovi) kolicina(f, art[0], "7");
        {
            DrugaInstanca druga;
            if (s.obrisan) {
                for (const char* t : {"DELETE FROM ulaz WHERE u_dok IN (SELECT d_id FROM dokumenti WHERE d_id = ?1 OR d_nad = ?1)",
                                      "DELETE FROM izlaz WHERE i_dok IN (SELECT d_id FROM dokumenti WHERE d_id = ?1 OR d_nad = ?1)",
                                      "DELETE FROM usluge WHERE u_dok IN (SELECT d_id FROM dokumenti WHERE d_id = ?1 OR d_nad = ?1)",
                                      "DELETE FROM nivelacije WHERE n_dok = ?1", "DELETE FROM kartice WHERE k_dok = ?1",
                                      "DELETE FROM dokumenti WHERE d_id = ?1 OR d_nad = ?1"})
                    druga.izvrsi(QString::fromLatin1(t).replace(QStringLiteral("?1"), QString::number(dok)));
            } else {
                druga.izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap = 'druga instanca' WHERE d_id = ?"), {dok});
            }
        }
        const QList<QVariantList> pre = redovi(QStringLiteral("SELECT d_id, d_broj, d_nap FROM dokumenti ORDER BY d_id"));
        const QList<QVariantList> zalihePre = stanjeZaliha();
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Dokument je u međuvremenu izmenjen ili obrisan. Izmene nisu snimljene."});
        EXPECT_EQ(frmDokument::instanca(), f);
        EXPECT_EQ(redovi(QStringLiteral("SELECT d_id, d_broj, d_nap FROM dokumenti ORDER BY d_id")), pre);
        EXPECT_EQ(stanjeZaliha(), zalihePre);
        if (s.reg != rPro && s.reg != rTroskovi) EXPECT_EQ(tKol(art[0]), 7);
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
}

namespace {

// The other instance stores the document again as a save does: a new header under a new id
// with the old one's lines, card entry and links, the old header gone; or deletes it.
void snimiPonovo(DrugaInstanca& d, qint64 id) {
    const QString kolone = QStringLiteral("d_reg, d_broj, d_broj2, d_dat, d_dat2, d_val, d_datpdv, d_vre, d_mag, d_mag2, d_par, "
                                          "d_kurs, d_inoval, d_tippdv, d_uvozosn, d_uvozpdv, d_nap, d_nad, d_proc, d_real, "
                                          "d_file, d_storno");
    d.izvrsi(QStringLiteral("BEGIN IMMEDIATE"));
    d.izvrsi(QStringLiteral("INSERT INTO dokumenti (%1) SELECT %1 FROM dokumenti WHERE d_id = ?").arg(kolone), {id});
    for (const char* t : {"UPDATE ulaz SET u_dok = (SELECT max(d_id) FROM dokumenti) WHERE u_dok = ?",
                          "UPDATE usluge SET u_dok = (SELECT max(d_id) FROM dokumenti) WHERE u_dok = ?",
                          "UPDATE kartice SET k_dok = (SELECT max(d_id) FROM dokumenti) WHERE k_dok = ?",
                          "UPDATE dokumenti SET d_nad = (SELECT max(d_id) FROM dokumenti) WHERE d_nad = ?",
                          "DELETE FROM dokumenti WHERE d_id = ?"})
        d.izvrsi(QString::fromLatin1(t), {id});
    d.izvrsi(QStringLiteral("COMMIT"));
}
void obrisi(DrugaInstanca& d, qint64 id) {
    d.izvrsi(QStringLiteral("BEGIN IMMEDIATE"));
    for (const char* t : {"DELETE FROM ulaz WHERE u_dok = ?", "DELETE FROM usluge WHERE u_dok = ?",
                          "DELETE FROM kartice WHERE k_dok = ?", "UPDATE dokumenti SET d_nad = 0 WHERE d_nad = ?",
                          "DELETE FROM dokumenti WHERE d_id = ?"})
        d.izvrsi(QString::fromLatin1(t), {id});
    d.izvrsi(QStringLiteral("COMMIT"));
}

}  // namespace

// "Poveži dokument" from the receipt's editor, the cost document picked by a double click in
// the registers window: another instance saves again or deletes the receipt or the cost
// document while the question is open. The link is refused inside its write with the
// message a save of a document changed meanwhile gives, nothing written, and the editor
// comes back; an unchanged pair is linked and its cost spread.
TEST_F(SnimiIzUrednika, ALinkToAReceiptOrCostDocumentSavedAgainOrDeletedMeanwhileIsRefused) {
    enum class Koji { Nijedan, Prijem, Trosak };
    struct Slucaj {
        const char* opis;
        Koji koji;      // the document the other instance writes
        bool obrisan;   // deleted, else saved again
    };
    const Slucaj slucajevi[] = {
        {"neither changed", Koji::Nijedan, false},
        {"the receipt saved again", Koji::Prijem, false},
        {"the receipt deleted", Koji::Prijem, true},
        {"the cost document saved again", Koji::Trosak, false},
        {"the cost document deleted", Koji::Trosak, true},
    };
    auto stanje = [&] {
        return redovi(QStringLiteral("SELECT d_id, d_reg, d_nad, d_verzija FROM dokumenti ORDER BY d_id")) +
               redovi(QStringLiteral("SELECT u_dok, u_art, u_kol, u_ncena, u_tro FROM ulaz ORDER BY u_dok")) +
               redovi(QStringLiteral("SELECT u_dok, u_kol, u_cena FROM usluge ORDER BY u_dok")) + stanjeZaliha();
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        for (const char* t : {"ulaz", "izlaz", "usluge", "kartice", "dokumenti"})
            Sql::izvrsi(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const qint64 prijem = dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"));
        ulaz(prijem, art[0], 1, 10.0, 30, 0, 0, QStringLiteral("2024-03-01"));
        const qint64 t = dokument(rTroskovi, QStringLiteral("7"), QStringLiteral("2024-03-02"));
        usluga(t, 1, 40);
        ASSERT_TRUE(Funkcije::Provera_Kolicina(1));

        frmDokument* f = otvori("rob", 0, rUlaz, false, prijem);
        ASSERT_TRUE(f);
        frmRegistratori* r = izborTroska(f, t);
        ASSERT_TRUE(r);
        // The other instance writes while the question is open, after this one has read both.
        QList<QVariantList> pre;
        dijalozi.prikazano.clear();
        dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
            if (!p.tekst.startsWith(QStringLiteral("Da li ste sigurni"))) return;
            if (c.koji != Koji::Nijedan) {
                DrugaInstanca druga;
                const qint64 id = c.koji == Koji::Prijem ? prijem : t;
                if (c.obrisan) obrisi(druga, id);
                else snimiPonovo(druga, id);
            }
            pre = stanje();
        };
        r->DataGrid1_DblClick();
        dijalozi.priPrikazu = nullptr;
        QApplication::processEvents();
        const QStringList tekstovi = dijalozi.tekstovi();
        ASSERT_EQ(tekstovi.size(), 2) << tekstovi.join(QLatin1Char('|')).toStdString();
        if (c.koji == Koji::Nijedan) {
            EXPECT_EQ(tekstovi.value(1), QStringLiteral("Dokument uspešno vezan"));
            EXPECT_EQ(broj(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id = ?"), {t}), prijem);
            EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_tro FROM ulaz WHERE u_dok = ?"), {prijem}).toDouble(), 4);
        } else {
            EXPECT_EQ(tekstovi.value(1), Snimanje::porukaIzmenjenMeduvremenu());
            EXPECT_EQ(stanje(), pre);
        }
        // The pick is over and the editor back either way; Izlaz leaves it.
        EXPECT_FALSE(P::IzborAktivan);
        ASSERT_EQ(frmDokument::instanca(), f);
        EXPECT_TRUE(f->parentWidget()->isVisibleTo(mdi.get()));
        f->cmdOdustani->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr);
    }
}

// "Razveži dokument" on a receipt the list still shows, which another instance has since
// saved again (under a new id that took its links) or deleted: the message of a document
// changed meanwhile, nothing asked, nothing written.
TEST_F(SnimiIzUrednika, AnUnlinkOfAReceiptSavedAgainOrDeletedMeanwhileSaysItChanged) {
    for (bool obrisan : {false, true}) {
        SCOPED_TRACE(obrisan ? "deleted" : "saved again");
        for (const char* t : {"ulaz", "izlaz", "usluge", "kartice", "dokumenti"})
            Sql::izvrsi(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const qint64 prijem = dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"));
        ulaz(prijem, art[0], 1, 10.0, 30, 0, 0, QStringLiteral("2024-03-01"));
        usluga(dokument(rTroskovi, QStringLiteral("7"), QStringLiteral("2024-03-02"), 1, 0, QStringLiteral("10:00:00"), prijem),
               1, 40);
        ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
        Zalihe::troskoviPrijema(prijem);
        frmRegistratori* r = registri("rob", 0, rUlaz);
        ASSERT_TRUE(r);
        naRed(r, prijem);
        {
            DrugaInstanca druga;
            if (obrisan) obrisi(druga, prijem);
            else snimiPonovo(druga, prijem);
        }
        const QList<QVariantList> pre = redovi(QStringLiteral("SELECT d_id, d_nad, d_verzija FROM dokumenti ORDER BY d_id")) +
                                        redovi(QStringLiteral("SELECT u_dok, u_tro FROM ulaz ORDER BY u_dok"));
        dijalozi.prikazano.clear();
        r->mnuRazvezDok_Click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{Snimanje::porukaIzmenjenMeduvremenu()});
        EXPECT_EQ(redovi(QStringLiteral("SELECT d_id, d_nad, d_verzija FROM dokumenti ORDER BY d_id")) +
                      redovi(QStringLiteral("SELECT u_dok, u_tro FROM ulaz ORDER BY u_dok")),
                  pre);
    }
}

// What a save names, deleted by another instance while the editor was open: refused inside
// the write with a message naming it, nothing written, the editor kept.
TEST_F(SnimiIzUrednika, ASaveNamingWhatWasDeletedMeanwhileIsRefused) {
    struct Slucaj {
        const char* opis;
        const char* grupa;
        int porodica;
        qint64 reg;
        int partner;  // its place in the list
        std::function<void(DrugaInstanca&)> brisi;
        QString poruka;
    };
    const QString sifra = Sql::vrednost(QStringLiteral("SELECT a_sif || ' ' || a_naziv FROM artikli WHERE a_id = ?"), {art[0]}).toString();
    // In this order: each case leaves deleted what it deleted.
    const Slucaj slucajevi[] = {
        {"an article of a line", "rob", 0, rUlaz, 1,
         [this](DrugaInstanca& d) { d.izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {art[0]}); },
         QStringLiteral("Artikal \"") + sifra + QStringLiteral("\" je u međuvremenu obrisan. Dokument nije snimljen.")},
        {"a work order's product", "pro", 3, rPro, 1,
         [this](DrugaInstanca& d) { d.izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {art[2]}); },
         QStringLiteral("Izabrani proizvod je u međuvremenu obrisan. Dokument nije snimljen.")},
        {"the partner", "rob", 0, rIzlaz, 1,
         [](DrugaInstanca& d) { d.izvrsi(QStringLiteral("DELETE FROM partneri WHERE p_naziv = 'Beta'")); },
         QStringLiteral("Izabrani partner je u međuvremenu obrisan. Dokument nije snimljen.")},
        {"the warehouse", "rob", 0, rIzlaz, 0,
         [](DrugaInstanca& d) { d.izvrsi(QStringLiteral("DELETE FROM magacin WHERE m_id = 1")); },
         QStringLiteral("Izabrani magacin je u međuvremenu obrisan. Dokument nije snimljen.")},
    };
    const QString stanje = QStringLiteral("SELECT (SELECT count(*) FROM dokumenti), (SELECT count(*) FROM izlaz), "
                                          "(SELECT count(*) FROM ulaz), (SELECT count(*) FROM kartice), "
                                          "(SELECT count(*) FROM log)");
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmDokument* f = otvori(s.grupa, s.porodica, s.reg, true);
        ASSERT_TRUE(f);
        partner(f, s.partner);
        if (s.reg == rIzlaz)
            kolicina(f, art[1], "4");
        else
            popuni(f, s.reg);
        const QList<QVariantList> pre = redovi(stanje);
        {
            DrugaInstanca druga;
            s.brisi(druga);
        }
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{s.poruka});
        EXPECT_EQ(frmDokument::instanca(), f);
        EXPECT_EQ(redovi(stanje), pre);
        if (s.reg == rIzlaz) EXPECT_EQ(tKol(art[1]), 4);
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
}

// A new document shows the number it will be stored under; when another instance stores
// that number meanwhile, the save takes the next one inside its write (goods and work
// orders alike) and says which.
TEST_F(SnimiIzUrednika, ANumberTakenMeanwhileIsReplacedAndTheSaveSaysSo) {
    struct Slucaj {
        const char* opis;
        const char* grupa;
        int porodica;
        qint64 reg;
    };
    const Slucaj slucajevi[] = {{"goods received", "rob", 0, rUlaz}, {"work order", "pro", 3, rPro}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmDokument* f = otvori(s.grupa, s.porodica, s.reg, true);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Text1[0]->text(), QStringLiteral("1"));
        partner(f, 1);
        popuni(f, s.reg);
        {
            DrugaInstanca druga;
            druga.izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_par, d_dat) VALUES (?, '1', 1, '2024-03-01')"), {s.reg});
        }
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Broj 1 je u međuvremenu zauzet. Dokument je snimljen pod brojem 2."});
        EXPECT_EQ(frmDokument::instanca(), nullptr);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ? AND d_broj = '1'"), {s.reg}), 1);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ? AND d_broj = '2'"), {s.reg}), 1);
    }
}

// A new receipt's second number starts as the proposed number. When another instance stores
// that number meanwhile and the save takes the next one, a second number the user left as
// proposed follows the number taken; one the user typed is kept.
TEST_F(SnimiIzUrednika, ASecondNumberLeftAsProposedFollowsTheNumberARenumberedSaveTook) {
    // Typed into the second number; none: left as proposed.
    for (const char* kucano : {static_cast<const char*>(nullptr), "K-17"}) {
        SCOPED_TRACE(kucano ? kucano : "left as proposed");
        frmDokument* f = otvori("rob", 0, rUlaz, true);
        ASSERT_TRUE(f);
        const QString predlog = predlogBrojeva(f->Text1[0], f->Text1[4], kucano);
        const QString sledeci = QString::number(predlog.toInt() + 1);
        partner(f, 1);
        popuni(f, rUlaz);
        zauzmiBroj(rUlaz, predlog);
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(brojeviPoslednjeg(), (QStringList{sledeci, kucano ? QString::fromLatin1(kucano) : sledeci}));
    }
}

// The number the editor proposes is the number the save stores, whatever the register's
// largest number looks like; past what a number counts exactly the save refuses.
TEST_F(SnimiIzUrednika, TheProposedNumberIsTheStoredNumber) {
    struct Slucaj {
        const char* najveci;
        const char* predlog;  // shown and stored; empty: none, the save refuses
    };
    const Slucaj slucajevi[] = {
        {"12", "13"}, {"12.5", "13"}, {"15.2024", "16"}, {"12/B", "13"},
        {"9007199254740991", "9007199254740992"}, {"9007199254740993", ""}, {"99999999999999999999", ""}, {"1e300", ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.najveci);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        dokument(rIzlaz, QString::fromLatin1(s.najveci));
        frmDokument* f = otvori("rob", 0, rIzlaz, true);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Text1[0]->text(), QString::fromLatin1(s.predlog));
        partner(f, 1);
        kolicina(f, art[0], "1");
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        if (*s.predlog) {
            EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(frmDokument::instanca(), nullptr);
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_broj FROM dokumenti WHERE d_reg = ? ORDER BY d_id DESC LIMIT 1"), {rIzlaz})
                          .toString(),
                      QString::fromLatin1(s.predlog));
        } else {
            ASSERT_EQ(dijalozi.prikazano.size(), 1);
            EXPECT_TRUE(dijalozi.prikazano.first().tekst.contains(
                QStringLiteral("Najveći broj dokumenta u registratoru je prevelik, pa sledeći broj ne može biti određen.")))
                << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(frmDokument::instanca(), f);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 1);
            f->cmdOdustani->click();
            QApplication::processEvents();
        }
    }
}

// "&Snimi" saves what the editor hands over, with its checks: a partner's name typed over
// the chosen one, a payment term that is no whole number of days in range: refused,
// nothing written.
TEST_F(SnimiIzUrednika, TheSaveRefusesWhatTheHandOverRefuses) {
    struct Slucaj {
        const char* opis;
        bool nov;
        std::function<void(frmDokument*)> kucaj;
        const char* poruka;
    };
    const Slucaj slucajevi[] = {
        {"a name typed over the chosen partner", true,
         [](frmDokument* f) { f->ComboPar->setEditText(QStringLiteral("Gama")); }, "Morate izabrati partnera!"},
        {"a payment term in words", true, [](frmDokument* f) { f->Text1[1]->setText(QStringLiteral("trideset")); },
         "Polje \"Rok plaćanja\" mora biti broj."},
        {"a payment term past the range", true, [](frmDokument* f) { f->Text1[1]->setText(QStringLiteral("40000")); },
         "Polje \"Rok plaćanja\" mora biti ceo broj od 0 do 36500."},
        {"a negative payment term", true, [](frmDokument* f) { f->Text1[1]->setText(QStringLiteral("-1")); },
         "Polje \"Rok plaćanja\" mora biti ceo broj od 0 do 36500."},
        {"a payment term in parts of a day", true, [](frmDokument* f) { f->Text1[1]->setText(QStringLiteral("1,5")); },
         "Polje \"Rok plaćanja\" mora biti ceo broj od 0 do 36500."},
        {"a huge payment term", true, [](frmDokument* f) { f->Text1[1]->setText(QStringLiteral("1e300")); },
         "Polje \"Rok plaćanja\" mora biti ceo broj od 0 do 36500."},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmDokument* f = otvori("rob", 0, rIzlaz, s.nov);
        ASSERT_TRUE(f);
        if (s.nov) {
            partner(f, 0);
            kolicina(f, art[0], "3");
        }
        s.kucaj(f);
        const QList<QVariantList> pre = redovi(QStringLiteral("SELECT * FROM dokumenti ORDER BY d_id"));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QString::fromUtf8(s.poruka)});
        EXPECT_EQ(frmDokument::instanca(), f);
        EXPECT_EQ(redovi(QStringLiteral("SELECT * FROM dokumenti ORDER BY d_id")), pre);
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
}

// An unchanged re-save keeps the document as stored: two lines of one article keep their
// value in the one row they are summed into, an empty second date stays empty.
TEST_F(SnimiIzUrednika, AnUnchangedResaveKeepsValueAndAnEmptySecondDate) {
    struct Slucaj {
        const char* opis;
        const char* grupa;
        int porodica;
        qint64 reg;
        const char* tabela;
        const char* linije;  // kol, ncena, pcena, rab of each line
        const char* vrednost;  // the document's value as a query of its lines
        double ocekivano;
    };
    const Slucaj slucajevi[] = {
        {"a receipt", "rob", 0, rUlaz, "ulaz", "4 100 150 0;6 200 250 0", "sum(u_kol * u_ncena * (1 - u_rab / 100.0))", 1600},
        {"an issue with discounts", "rob", 0, rIzlaz, "izlaz", "4 80 100 10;6 150 200 0",
         "sum(i_kol * i_pcena * (1 - i_rab / 100.0))", 1560},
        {"an issue, its purchase prices", "rob", 0, rIzlaz, "izlaz", "4 80 100 10;6 150 200 0", "sum(i_kol * i_ncena)", 1220},
        {"a levelling", "niv", 1, rNivelacija, "nivelacije", "4 100 110 0;6 200 230 0", "sum(n_kol * (n_ncena - n_scena))",
         220},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        const qint64 d = dokument(s.reg, QStringLiteral("1"));
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_dat2 = NULL, d_tippdv = 1 WHERE d_id = ?"), {d});
        for (const QString& l : QString::fromLatin1(s.linije).split(QLatin1Char(';'))) {
            const QStringList v = l.split(QLatin1Char(' '));
            if (s.reg == rNivelacija)
                Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena, n_por) "
                                           "VALUES (?, ?, 1, ?, ?, ?, 20)"),
                            {d, art[0], v[0].toDouble(), v[1].toDouble(), v[2].toDouble()});
            else
                Sql::izvrsi(QStringLiteral("INSERT INTO %1 (%2_dok, %2_art, %2_mag, %2_kol, %2_ncena, %2_pcena, %2_rab, %2_por, "
                                           "%2_dat) VALUES (?, ?, 1, ?, ?, ?, ?, 20, '2024-03-01')")
                                .arg(QString::fromLatin1(s.tabela), QString::fromLatin1(s.tabela).left(1)),
                            {d, art[0], v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble()});
        }
        frmDokument* f = otvori(s.grupa, s.porodica, s.reg, false);
        ASSERT_TRUE(f);
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(frmDokument::instanca(), nullptr);
        const qint64 novi = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {s.reg});
        ASSERT_NE(novi, d);
        const QString dok = QString::fromLatin1(s.tabela).left(1) + QStringLiteral("_dok");
        EXPECT_NEAR(Sql::vrednost(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(QString::fromLatin1(s.vrednost), QString::fromLatin1(s.tabela), dok),
                                  {novi})
                        .toDouble(),
                    s.ocekivano, 1e-9);
        EXPECT_TRUE(Sql::vrednost(QStringLiteral("SELECT d_dat2 FROM dokumenti WHERE d_id = ?"), {novi}).isNull());
    }
    // Delete empties a second date that was set.
    frmDokument* f = otvori("rob", 0, rIzlaz, true);
    ASSERT_TRUE(f);
    partner(f, 0);
    kolicina(f, art[0], "1");
    f->DTPicker2->setDate(QDate(2024, 5, 1));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f->DTPicker2, &del);
    EXPECT_EQ(f->DTPicker2->text().trimmed(), QString());
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_TRUE(Sql::vrednost(QStringLiteral("SELECT d_dat2 FROM dokumenti WHERE d_reg = ? ORDER BY d_id DESC LIMIT 1"), {rIzlaz})
                    .isNull());
}

// A work order whose bill was deleted long before it is opened for a change keeps that bill
// as stored: the editor says so once when it opens and the change saves. A bill that was
// there when the editor opened and is gone at the save is refused, nothing written.
TEST_F(SnimiIzUrednika, AWorkOrderKeepsABillDeletedBeforeItOpenedAndRefusesOneDeletedSince) {
    const QString obrisana =
        QStringLiteral("Sastavnica ovog radnog naloga je obrisana. Nalog se snima sa sastavnicom kakva je zapisana.");
    struct Slucaj {
        const char* opis;
        bool preOtvaranja;  // deleted before the editor opened the order, else while it was open
        QStringList poruke;  // shown from the opening to the save
        bool snimljen;
    } const slucajevi[] = {
        {"deleted long ago", true, {obrisana}, true},
        {"deleted while the editor was open", false,
         {QStringLiteral("Izabrana sastavnica je u međuvremenu obrisana. Dokument nije snimljen.")}, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        if (Sql::vrednost(QStringLiteral("SELECT 1 FROM sastavnice WHERE s_id = ?"), {sastavnica}).isNull())
            sastavnica = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 1, ?)"),
                                    {art[2]});
        ASSERT_NO_FATAL_FAILURE(noviNalog());
        const qint64 nalog = broj(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ?"), {rPro});
        const qint64 bill = sastavnica;
        auto obrisi = [&] {
            DrugaInstanca druga;
            druga.izvrsi(QStringLiteral("DELETE FROM sastavniceart WHERE s_sas = ?"), {bill});
            druga.izvrsi(QStringLiteral("DELETE FROM sastavnice WHERE s_id = ?"), {bill});
        };
        if (s.preOtvaranja) obrisi();
        dijalozi.prikazano.clear();
        frmDokument* f = otvori("pro", 3, rPro, false);
        ASSERT_TRUE(f);
        if (s.preOtvaranja) EXPECT_EQ(f->ComboMag->currentText(), QStringLiteral("(obrisana sastavnica)"));
        else obrisi();
        f->DTPicker1->setDate(QDate(2024, 3, 4));
        const QList<QVariantList> pre = redovi(QStringLiteral("SELECT d_id, d_dat, d_sastavnica FROM dokumenti ORDER BY d_id"));
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        EXPECT_EQ(frmDokument::instanca() == nullptr, s.snimljen);
        if (s.snimljen) {
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_dat FROM dokumenti WHERE d_id = ?"), {nalog}).toString(),
                      QStringLiteral("2024-03-04"));
            EXPECT_EQ(broj(QStringLiteral("SELECT d_sastavnica FROM dokumenti WHERE d_id = ?"), {nalog}), bill);
        } else {
            EXPECT_EQ(redovi(QStringLiteral("SELECT d_id, d_dat, d_sastavnica FROM dokumenti ORDER BY d_id")), pre);
            f->cmdOdustani->click();
            QApplication::processEvents();
        }
    }
}

// A stored work order opened for a change and saved without entering an article: the cards its
// save counts stock from (its material's and its product's) are read beside the window once it
// is open, and the save reads no card row on the program's connection outside its write.
TEST_F(SnimiIzUrednika, AStoredWorkOrderOpenedForAChangeHasItsCardsReadBeforeTheSave) {
    prometan(30);
    ASSERT_NO_FATAL_FAILURE(noviNalog());
    ASSERT_TRUE(CitanjeSvuda::sacekaj());
    // The workstation started again.
    Zalihe::Kartica::Unapred::zaboravi();
    CitanjeSvuda citanje;
    frmDokument* f = otvori("pro", 3, rPro, false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(CitanjeSvuda::sacekaj());
    EXPECT_GT(citanje.uNiti(), 0);
    f->DTPicker1->setDate(QDate(2024, 3, 4));
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(citanje.program.van, 0);
}

// A stored document whose partner or warehouse was deleted before it is opened keeps it:
// the editor says so once when it opens, shows it as missing and saves it as stored. One
// that was there when the editor opened and is gone at the save is refused, nothing written.
TEST_F(SnimiIzUrednika, ADocumentKeepsAPartnerOrWarehouseDeletedBeforeItOpenedAndRefusesOneDeletedSince) {
    struct Slucaj {
        const char* opis;
        bool partner;       // the partner is deleted, else the warehouse
        bool preOtvaranja;  // before the editor opened the document, else while it was open
        QString poruka;     // shown from the opening to the save
        bool snimljen;
    } const slucajevi[] = {
        {"partner deleted long ago", true, true,
         QStringLiteral("Partner ovog dokumenta je obrisan. Dokument se snima sa partnerom kakav je zapisan."), true},
        {"warehouse deleted long ago", false, true,
         QStringLiteral("Magacin ovog dokumenta je obrisan. Dokument se snima sa magacinom kakav je zapisan."), true},
        {"partner deleted while the editor was open", true, false,
         QStringLiteral("Izabrani partner je u međuvremenu obrisan. Dokument nije snimljen."), false},
        {"warehouse deleted while the editor was open", false, false,
         QStringLiteral("Izabrani magacin je u međuvremenu obrisan. Dokument nije snimljen."), false},
    };
    // A warehouse of its own, with its stock column.
    const qint64 mag = 9;
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_9 REAL NOT NULL DEFAULT 0"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        for (const char* t : {"DELETE FROM izlaz", "DELETE FROM kartice", "DELETE FROM dokumenti"})
            Sql::izvrsi(QString::fromLatin1(t));
        const qint64 par = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Gama')"));
        Sql::izvrsi(QStringLiteral("INSERT OR REPLACE INTO magacin (m_id, m_sif, m_naziv, m_nab, m_pro) "
                                   "SELECT ?, 'M9', 'Stari', m_nab, m_pro FROM magacin WHERE m_id = 1"),
                    {mag});
        const qint64 d = dokument(rIzlaz, QStringLiteral("5"), QStringLiteral("2024-03-01"), mag);
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_par = ? WHERE d_id = ?"), {par, d});
        izlaz(d, art[0], mag, 2.0, 10, 20);
        auto obrisi = [&] {
            DrugaInstanca druga;
            if (s.partner)
                druga.izvrsi(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {par});
            else
                druga.izvrsi(QStringLiteral("DELETE FROM magacin WHERE m_id = ?"), {mag});
        };
        if (s.preOtvaranja) obrisi();
        dijalozi.prikazano.clear();
        frmDokument* f = otvori("rob", 0, rIzlaz, false);
        ASSERT_TRUE(f);
        if (s.preOtvaranja) {
            EXPECT_EQ((s.partner ? f->ComboPar : f->ComboMag)->currentText(), QStringLiteral("(obrisan)"));
        } else {
            EXPECT_EQ(f->ComboPar->currentText(), QStringLiteral("Gama"));
            EXPECT_EQ(f->ComboMag->currentText(), QStringLiteral("Stari"));
            obrisi();
        }
        f->DTPicker1->setDate(QDate(2024, 3, 4));
        const QList<QVariantList> pre = redovi(QStringLiteral("SELECT d_id, d_dat, d_par, d_mag FROM dokumenti ORDER BY d_id"));
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{s.poruka});
        EXPECT_EQ(frmDokument::instanca() == nullptr, s.snimljen);
        if (s.snimljen) {
            EXPECT_EQ(redovi(QStringLiteral("SELECT d_dat, d_par, d_mag FROM dokumenti")),
                      (QList<QVariantList>{{QStringLiteral("2024-03-04"), par, mag}}));
            EXPECT_EQ(redovi(QStringLiteral("SELECT i_art, i_mag, i_kol FROM izlaz")), (QList<QVariantList>{{art[0], mag, 2.0}}));
        } else {
            EXPECT_EQ(redovi(QStringLiteral("SELECT d_id, d_dat, d_par, d_mag FROM dokumenti ORDER BY d_id")), pre);
            f->cmdOdustani->click();
            QApplication::processEvents();
        }
    }
}

// A receipt or an invoice of a busy article saved from the editor: the card (the receipt's
// walk's, the invoice's stock count's) is read before the save's write, and another instance
// writes while it is read, without waiting; the save's write then reads only the document's
// own lines and the lines the other instance changed meanwhile of the save's articles, and no
// statement of the invoice's reads the article's other lines. The process keeps the cards:
// the next save reads before its write only the lines changed since. Either way the stock is
// a recount's, and the receipt's prices are those of a walk from scratch.
TEST_F(SnimiIzUrednika, AReceiptOfABusyArticleReadsItsCardOutsideItsWriteWhileAnotherInstanceWrites) {
    struct Slucaj {
        const char* opis;
        bool prijem;   // a receipt, else an invoice
        int drugi;     // the article of the other instance's line
        bool dva = false;  // the document holds a line of article 1 too
    };
    const Slucaj slucajevi[] = {{"receipt, another article's line written meanwhile", true, 1},
                                {"receipt, a line of the same article written meanwhile", true, 0},
                                {"receipt of two articles, a line of the small one written meanwhile", true, 1, true},
                                {"invoice, another article's line written meanwhile", false, 1},
                                {"invoice, a line of the same article written meanwhile", false, 0},
                                {"invoice of two articles, a line of the small one written meanwhile", false, 1, true}};
    constexpr int kDana = 200;
    prometan(kDana);
    // Priced as a file grown through the program is.
    {
        Transakcija t;
        Zalihe::prosecneCeneSkupa({art[0], art[1]});
        t.potvrdi();
    }
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // The first save of the case reads the cards whole, the second only what changed since.
        Zalihe::Kartica::Unapred::zaboravi();
        for (int snimanje = 0; snimanje < 2; ++snimanje) {
            SCOPED_TRACE(snimanje);
            frmDokument* f = otvori("rob", 0, s.prijem ? rUlaz : rIzlaz, true);
            ASSERT_TRUE(f);
            partner(f, 1);
            kolicina(f, art[0], "4");
            if (s.dva) kolicina(f, art[1], "1");
            CitanjeKartica c;
            // An invoice's write reads none of the article's other lines: no statement of it
            // takes as many steps as there are lines; nor does a receipt's, but for its walk.
            if (!s.prijem) c.siroko = 2 * kDana;
            bool upisala = false;
            if (snimanje == 0)
                c.prviVan = [&] {
                    ulazDrugeInstance(art[s.drugi]);
                    upisala = true;
                };
            sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &CitanjeKartica::red, &c);
            f->cmdSnimi->click();
            QApplication::processEvents();
            sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
            ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
            const int svojih = s.dva ? 2 : 1;
            if (snimanje == 0) {
                EXPECT_TRUE(upisala);
                EXPECT_GE(c.van, 2 * kDana);
                EXPECT_LT(c.van, 3 * kDana);
                // The other instance's line is read in the write when it is of a card the save keeps.
                EXPECT_LE(c.uUpisu, svojih + (s.drugi == 0 || s.dva ? 1 : 0));
            } else {
                // The lines of the first save, and of the other instance's receipt a line of the
                // busy article with the issues' prices the first save's walk wrote after it.
                EXPECT_LE(c.van, s.drugi == 0 ? kDana : svojih + 1);
                EXPECT_LE(c.uUpisu, svojih);
            }
            EXPECT_TRUE(c.siroki.isEmpty()) << c.siroki.join(QLatin1Char('|')).toStdString();
            // The busy article's prices as a walk from scratch gives them (an invoice walks none),
            // the stock of the document's articles as a recount.
            const QList<QVariantList> posle = cene();
            {
                Transakcija t;
                Zalihe::prosecneCeneSkupa({art[0]});
                t.potvrdi();
            }
            if (s.prijem) EXPECT_EQ(cene(), posle);
            for (int a = 0; a < svojih; ++a)
                EXPECT_DOUBLE_EQ(zaliha(art[a], 1).toDouble(),
                                 Sql::vrednost(QStringLiteral("SELECT (SELECT total(u_kol) FROM ulaz WHERE u_art = ? AND u_mag = 1) - "
                                                              "(SELECT total(i_kol) FROM izlaz WHERE i_art = ? AND i_mag = 1)"),
                                               {art[a], art[a]})
                                     .toDouble());
        }
    }
}

// A delete, a realisation, a storno and a work order of a busy article, and a cost document
// linked to or unlinked from its receipt, each from its window: the cards whose stock it
// counts (and which a storno and the receipt's costs walk) are read before its write, while
// another instance writes without waiting; the write then reads only the lines of its own
// documents, and no statement of it but the check of the price sums of a walk's cards reads
// the article's other lines; it reads the line the other instance wrote when that is of the
// same article. Either way the stock is a recount's, and the prices of a walk a walk's from
// scratch.
TEST_F(SnimiIzUrednika, ADeleteRealisationStornoOrWorkOrderOfABusyArticleReadsItsCardOutsideItsWrite) {
    enum class Radnja { Brisanje, Realizacija, Storno, RadniNalog, Vezivanje, Razvezivanje, BrisanjeTroska, StornoTroska, Prevezivanje };
    struct Slucaj {
        const char* opis;
        Radnja radnja;
        int drugi;  // the article of the other instance's line
    };
    const Slucaj slucajevi[] = {
        {"delete, another article's line written meanwhile", Radnja::Brisanje, 1},
        {"delete, a line of the same article written meanwhile", Radnja::Brisanje, 0},
        {"realisation, another article's line written meanwhile", Radnja::Realizacija, 1},
        {"realisation, a line of the same article written meanwhile", Radnja::Realizacija, 0},
        {"storno, another article's line written meanwhile", Radnja::Storno, 1},
        {"storno, a line of the same article written meanwhile", Radnja::Storno, 0},
        {"work order, another article's line written meanwhile", Radnja::RadniNalog, 1},
        {"work order, a line of the same article written meanwhile", Radnja::RadniNalog, 0},
        {"costs linked, another article's line written meanwhile", Radnja::Vezivanje, 1},
        {"costs linked, a line of the same article written meanwhile", Radnja::Vezivanje, 0},
        {"costs unlinked, another article's line written meanwhile", Radnja::Razvezivanje, 1},
        {"costs unlinked, a line of the same article written meanwhile", Radnja::Razvezivanje, 0},
        {"linked cost document deleted, another article's line written meanwhile", Radnja::BrisanjeTroska, 1},
        {"linked cost document deleted, a line of the same article written meanwhile", Radnja::BrisanjeTroska, 0},
        {"linked cost document cancelled, another article's line written meanwhile", Radnja::StornoTroska, 1},
        {"linked cost document cancelled, a line of the same article written meanwhile", Radnja::StornoTroska, 0},
        {"costs moved to another receipt, another article's line written meanwhile", Radnja::Prevezivanje, 1},
        {"costs moved to another receipt, a line of the same article written meanwhile", Radnja::Prevezivanje, 0},
    };
    constexpr int kDana = 200;
    prometan(kDana);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    int n = 0;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // A card the program kept from an earlier case is not read whole.
        Zalihe::Kartica::Unapred::zaboravi();
        const QString oznaka = QStringLiteral("B%1").arg(++n);
        qint64 dok = 0, trosak = 0, novi = 0;
        frmDokument* f = nullptr;
        const bool troskovi = s.radnja == Radnja::Vezivanje || s.radnja == Radnja::Razvezivanje ||
                              s.radnja == Radnja::BrisanjeTroska || s.radnja == Radnja::StornoTroska ||
                              s.radnja == Radnja::Prevezivanje;
        const bool setnja = s.radnja == Radnja::Storno || troskovi;
        if (s.radnja == Radnja::Brisanje) {
            dok = dokument(rUlaz, oznaka, QStringLiteral("2024-03-05"));
            ulaz(dok, art[0], 1, 4, 12, 0, 0, QStringLiteral("2024-03-05"));
        } else if (s.radnja == Radnja::Realizacija) {
            dok = dokument(rNarudzbina, oznaka, QStringLiteral("2024-03-05"));
            Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 0 WHERE d_id = ?"), {dok});
            izlaz(dok, art[0], 1, 3, 0, 150, QStringLiteral("2024-03-05"));
        } else if (s.radnja == Radnja::Storno) {
            dok = dokument(rIzlaz, oznaka, QStringLiteral("2024-03-05"));
            izlaz(dok, art[0], 1, 3, 0, 150, QStringLiteral("2024-03-05"));
        } else if (s.radnja == Radnja::RadniNalog) {
            f = otvori("pro", 3, rPro, true);
            ASSERT_TRUE(f);
            partner(f, 1);
            popuni(f, rPro);
        } else {
            // A receipt of the article and a cost document, linked to it as saves leave it
            // when it is to be unlinked.
            dok = dokument(rUlaz, oznaka, QStringLiteral("2024-03-05"));
            ulaz(dok, art[0], 1, 4, 12, 0, 0, QStringLiteral("2024-03-05"));
            trosak = dokument(rTroskovi, oznaka, QStringLiteral("2024-03-05"), 1, 0, QStringLiteral("10:00:00"),
                              s.radnja == Radnja::Vezivanje ? 0 : dok);
            usluga(trosak, 1, 40);
            Zalihe::troskoviPrijema(dok);
            // Moved: from the receipt it is linked to, to another receipt of the article.
            if (s.radnja == Radnja::Prevezivanje) {
                novi = dokument(rUlaz, oznaka + QStringLiteral("N"), QStringLiteral("2024-03-07"));
                ulaz(novi, art[0], 1, 2, 14, 0, 0, QStringLiteral("2024-03-07"));
            }
            if (s.radnja == Radnja::Vezivanje || s.radnja == Radnja::Prevezivanje) {
                f = otvori("rob", 0, rUlaz, false, novi ? novi : dok);
                ASSERT_TRUE(f);
                // The receipt opened for a change has its articles' cards read beside it; the
                // command's own read is what is looked at here.
                ASSERT_TRUE(CitanjeSvuda::sacekaj());
                Zalihe::Kartica::Unapred::zaboravi();
                ASSERT_TRUE(izborTroska(f, trosak));
            }
        }
        ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
        CitanjeKartica c;
        // A walk's write reads the cards' price sums; the others' writes read none of the
        // article's other lines: no statement of them takes as many steps as there are lines.
        if (!setnja) c.siroko = 2 * kDana;
        bool upisala = false;
        c.prviVan = [&] {
            ulazDrugeInstance(art[s.drugi]);
            upisala = true;
        };
        const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &CitanjeKartica::red, &c);
        switch (s.radnja) {
        case Radnja::Brisanje:
            // Yes to the delete, No to the walk of the prices after it.
            dijalozi.odgovori = {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Ne};
            komanda(rUlaz, dok, &frmRegistratori::cmdBrisiDok_Click);
            break;
        case Radnja::Realizacija: {
            komanda(rNarudzbina, dok, &frmRegistratori::mnuRealizuj_Click);
            frmRegistratori* r = frmRegistratori::instanca();
            ASSERT_TRUE(r);
            QTreeWidgetItem* cvor = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rIzlaz));
            ASSERT_TRUE(cvor);
            r->TreeView1->setCurrentItem(cvor);
            r->TreeView1_DblClick();
            QApplication::processEvents();
            break;
        }
        case Radnja::Storno: storniraj(rIzlaz, dok); break;
        case Radnja::RadniNalog:
            f->cmdSnimi->click();
            QApplication::processEvents();
            break;
        case Radnja::BrisanjeTroska:
            dijalozi.odgovori = {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Ne};
            komanda(rTroskovi, trosak, &frmRegistratori::cmdBrisiDok_Click);
            break;
        case Radnja::StornoTroska: storniraj(rTroskovi, trosak); break;
        case Radnja::Vezivanje:
        case Radnja::Prevezivanje:
            dijalozi.prikazano.clear();
            frmRegistratori::instanca()->DataGrid1_DblClick();
            QApplication::processEvents();
            break;
        case Radnja::Razvezivanje: komanda(rUlaz, dok, &frmRegistratori::mnuRazvezDok_Click); break;
        }
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        const qint64 posle = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        // The other instance's document, and what the command wrote or removed.
        EXPECT_EQ(posle - dokumenata, s.radnja == Radnja::Brisanje || s.radnja == Radnja::BrisanjeTroska ? 0
                                      : s.radnja == Radnja::RadniNalog                                 ? 5
                                      : setnja && s.radnja != Radnja::Storno && s.radnja != Radnja::StornoTroska ? 1
                                                                                                                : 2)
            << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        if (troskovi) {
            if (s.radnja != Radnja::BrisanjeTroska)
                EXPECT_EQ(broj(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id = ?"), {trosak}),
                          s.radnja == Radnja::Vezivanje        ? dok
                          : s.radnja == Radnja::Prevezivanje ? novi
                          : s.radnja == Radnja::StornoTroska ? dok
                                                             : 0);
            // The receipt's line carries its share of the costs linked to it now (a cancelled
            // cost document's copy takes it back); one moved goes with its costs.
            EXPECT_DOUBLE_EQ(broj(QStringLiteral("SELECT u_tro * 100 FROM ulaz WHERE u_dok = ?"), {dok}) / 100.0,
                             s.radnja == Radnja::Vezivanje ? 10.0 : 0.0);
            if (novi) EXPECT_DOUBLE_EQ(broj(QStringLiteral("SELECT u_tro * 100 FROM ulaz WHERE u_dok = ?"), {novi}) / 100.0, 20.0);
        }
        if (s.radnja == Radnja::Vezivanje || s.radnja == Radnja::Prevezivanje) {
            ASSERT_EQ(frmDokument::instanca(), f);
            f->cmdOdustani->click();
            QApplication::processEvents();
        }
        if (s.radnja == Radnja::RadniNalog || s.radnja == Radnja::Vezivanje || s.radnja == Radnja::Prevezivanje)
            EXPECT_EQ(frmDokument::instanca(), nullptr);
        EXPECT_TRUE(upisala);
        EXPECT_GE(c.van, 2 * kDana);
        EXPECT_LT(c.van, 3 * kDana);
        // Its own documents' lines, and the other instance's of the same article; costs moved
        // walk both receipts, the second walk reading again the lines the first one priced.
        EXPECT_LE(c.uUpisu, (s.radnja == Radnja::Prevezivanje ? 4 : 2) + (s.drugi == 0 ? 1 : 0));
        EXPECT_TRUE(c.siroki.isEmpty()) << c.siroki.join(QLatin1Char('|')).toStdString();
        // The stock of the articles the command moved (not of the other instance's other
        // article, which nothing recounted) as a recount makes it; linking costs moves none.
        auto svojih = [&](const QList<QVariantList>& sve) {
            QList<QVariantList> r;
            for (const QVariantList& red : sve)
                if (red.value(0).toLongLong() == art[0] || red.value(0).toLongLong() == art[2]) r << red;
            return r;
        };
        if (!troskovi) EXPECT_EQ(svojih(stanjeZaliha()), svojih(prebrojanoStanje()));
        if (setnja) {
            const QList<QVariantList> posleStorna = cene();
            Transakcija t;
            Zalihe::prosecneCeneSkupa({art[0]});
            EXPECT_EQ(cene(), posleStorna);
            t.ponisti();
        }
    }
}

// A receipt saved from the editor while the article card of its article, or of another one,
// is in the work table for the viewer: the save's walk neither builds a card there nor
// empties the one the viewer reads.
TEST_F(SnimiIzUrednika, AReceiptSavedLeavesTheCardTheViewerReadsAsItWas) {
    const int primljen[] = {0, 1};  // the received article; the card is of art[0]
    const QString dat = QDate(2024, 2, 1).toString(Qt::ISODate);
    ulaz(dokument(rUlaz, QStringLiteral("P"), dat), art[0], 1, 10, 10, 0, 0, dat);
    izlaz(dokument(rIzlaz, QStringLiteral("I"), dat, 1, 0, QStringLiteral("11:00:00")), art[0], 1, 4, 0, 150, dat);
    const QString karta = QStringLiteral("SELECT * FROM %1 ORDER BY t_id").arg(Zalihe::tabelaKartice());
    for (int a : primljen) {
        SCOPED_TRACE(a);
        Urednik::kartica(art[0], 1);
        const QList<QVariantList> pre = redovi(karta);
        ASSERT_GE(pre.size(), 2);
        frmDokument* f = otvori("rob", 0, rUlaz, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        kolicina(f, art[a], "4");
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_art = ? AND u_kol = 4"), {art[a]}).toInt(), 1);
        EXPECT_EQ(redovi(karta), pre);
    }
}

// The recount of purchase prices asked for an article named twice keeps the article's card
// whole: the next save from the editor counts its stock from every line.
TEST_F(SnimiIzUrednika, ARecountNamingAnArticleTwiceLeavesTheNextSaveAsARecount) {
    prometan(10);
    Zalihe::Kartica::Unapred::zaboravi();
    ASSERT_TRUE(Funkcije::KarticeArtikala({art[0], art[0]}));
    prijem({art[0]});
    kaoIzPocetka({art[0]});
}

// What a write of the busy article walks inside it: a receipt saved from the editor dated
// today (after every line of the card) or back-dated, and the recount of prices after a delete
// from the registers window, answered yes. The walk takes only the card's rows dated on or
// after the first date the write changes, not the whole card; the stock and prices stored are
// a recount's and a walk from scratch's.
TEST_F(SnimiIzUrednika, AWritesWalkTakesOnlyTheCardRowsFromTheFirstDateItChanges) {
    struct Slucaj {
        const char* opis;
        QDate datum;  // the receipt's, or the deleted receipt's
        bool brisanje;
    };
    const Slucaj slucajevi[] = {
        {"a receipt dated today", QDate::currentDate(), false},
        {"a receipt back-dated", QDate(2024, 1, 31), false},
        {"the recount after a delete", QDate(2024, 1, 26), true},
    };
    prometan(40);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    auto redova = [&](const QDate& od) {
        return broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat >= ?) + "
                                   "(SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat >= ?)"),
                    {art[0], od.toString(Qt::ISODate), art[0], od.toString(Qt::ISODate)});
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const QString dat = s.datum.toString(Qt::ISODate);
        qint64 dok = 0;
        if (s.brisanje) {
            dok = dokument(rUlaz, QStringLiteral("B"), dat);
            ulaz(dok, art[0], 1, 4, 12, 0, 0, dat);
        }
        Zalihe::Kartica::koraciSetnje().isprazni();
        if (s.brisanje) {
            dijalozi.odgovori = {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Da};
            komanda(rUlaz, dok, &frmRegistratori::cmdBrisiDok_Click);
            ASSERT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = ?"), {dok}), 0);
        } else {
            frmDokument* f = otvori("rob", 0, rUlaz, true);
            ASSERT_TRUE(f);
            partner(f, 1);
            f->DTPicker1->setDate(s.datum);
            kolicina(f, art[0], "1");
            f->cmdSnimi->click();
            QApplication::processEvents();
            ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_LT(redova(s.datum), redova(QDate(2000, 1, 1)));
        EXPECT_LE(Zalihe::Kartica::koraciSetnje().uUpisu.load(), redova(s.datum));
        kaoIzPocetka({art[0]});
    }
}

// Another instance saves a back-dated receipt of the busy article between this save's read of
// its card and its write, again and again (more times than a save tries before it waits for a
// quiet moment): a receipt saved from the editor, dated today and back-dated. No write of the
// save walks the card from the other instance's date: each try gives up, the changes are read
// and walked outside it, and the write that stores the receipt walks only the card's rows from
// its own date. Every other instance's receipt stays, and the stock and prices stored are a
// recount's and a walk from scratch's.
TEST_F(SnimiIzUrednika, ASaveWhoseArticleAnotherInstanceKeepsChangingBackInTimeWalksOnlyFromItsOwnDateInItsWrite) {
    struct Slucaj {
        const char* opis;
        QDate datum;
    };
    const Slucaj slucajevi[] = {{"dated today", QDate::currentDate()}, {"back-dated", QDate(2024, 12, 1)}};
    constexpr int kDana = 400;
    constexpr int kIzmena = 6;
    prometan(kDana);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    {
        Transakcija t;
        Zalihe::prosecneCeneSkupa({art[0]});
        t.potvrdi();
    }
    const auto redova = [&](const QDate& od) {
        return broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat >= ?) + "
                                   "(SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat >= ?)"),
                    {art[0], od.toString(Qt::ISODate), art[0], od.toString(Qt::ISODate)});
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const qint64 drugih = broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dat = '2024-01-02' AND u_kol = 3"));
        frmDokument* f = otvori("rob", 0, rUlaz, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        f->DTPicker1->setDate(s.datum);
        kolicina(f, art[0], "1");
        int izmena = 0;
        Snimanje::predUpisom() = [&] {
            if (izmena >= kIzmena) return;
            ulazDrugeInstance(art[0], "2024-01-02");
            ++izmena;
        };
        Zalihe::Kartica::koraciSetnje().isprazni();
        f->cmdSnimi->click();
        QApplication::processEvents();
        Snimanje::predUpisom() = {};
        ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(izmena, kIzmena);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dat = '2024-01-02' AND u_kol = 3")), drugih + kIzmena);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat = ? AND u_kol = 1"),
                       {art[0], s.datum.toString(Qt::ISODate)}),
                  1);
        // The rows walked inside the writes: those from the receipt's own date, not the card's.
        EXPECT_LE(Zalihe::Kartica::koraciSetnje().uUpisu.load(), redova(s.datum));
        EXPECT_LT(redova(s.datum) + 200, redova(QDate(2024, 1, 2)));
        kaoIzPocetka({art[0]});
    }
}

// Another workstation holds the file's write lock throughout (a database browser with unsaved
// changes) while the first save naming an article never walked is made: Storniraj dokument of a
// stored receipt in the registers window, and the goods editor's Snimi of a new receipt. The
// corrections of the article's card before the save's write and that write wait for the lock
// once in all (the waits begun counted, the wait shortened), then the box says another
// workstation is writing; nothing is stored and the editor keeps what was typed. The
// corrections waited the whole time, and then the write waited it again.
TEST_F(SnimiIzUrednika, ASaveWhoseCorrectionsAndWriteMeetAnotherWorkstationsLockWaitsOnceThenSaysSo) {
    const qint64 a = nehodana(60, true);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    ASSERT_TRUE(Funkcije::Provera_Kolicina(2));
    const qint64 prijem = broj(QStringLiteral("SELECT max(u_dok) FROM ulaz JOIN dokumenti ON d_id = u_dok "
                                              "WHERE u_art = ? AND d_reg = ?"),
                               {a, rUlaz});
    const QString zauzeta = QStringLiteral("Druga radna stanica upravo upisuje u bazu podataka, pa ništa nije upisano. "
                                           "Pokušajte ponovo kada ona završi.");
    struct Slucaj {
        const char* opis;
        bool storno;  // else the editor's Snimi
    };
    const Slucaj slucajevi[] = {{"Storniraj dokument", true}, {"the goods editor's Snimi", false}};
    CekanjeRadnje::postaviTrajanje(300);
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        Zalihe::Kartica::Unapred::zaboravi();
        frmDokument* f = nullptr;
        if (!c.storno) {
            f = otvori("rob", 0, rUlaz, true);
            ASSERT_TRUE(f);
            partner(f, 1);
            kolicina(f, a, "1");
        }
        const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        const QList<QVariantList> cenePre = cene();
        {
            UpisDrugeInstance druga(Baza::putanja());
            ASSERT_TRUE(druga.drzi());
            const qint64 cekanja = CekanjeRadnje::zapocetih();
            if (c.storno) {
                storniraj(rUlaz, prijem);
            } else {
                dijalozi.prikazano.clear();
                f->cmdSnimi->click();
                QApplication::processEvents();
            }
            EXPECT_EQ(CekanjeRadnje::zapocetih() - cekanja, 1);
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{zauzeta});
        }
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
        EXPECT_EQ(cene(), cenePre);
        if (!c.storno) {
            ASSERT_EQ(frmDokument::instanca(), f);
            EXPECT_EQ(tKol(a), 1);
        }
    }
    CekanjeRadnje::postaviTrajanje(0);
}

// Another instance saves a back-dated receipt of the busy article before every try of this save's
// write, so that each try gives up, the save waits for quiet moments between its tries and at last
// is refused (after a set number of tries, whatever the machine's speed). Meanwhile the window's
// event loop goes on: a timer of no interval ticks between every two tries, and the longest
// stretch without a tick takes well under a fifth of a second of the window thread's processor
// time (a loaded machine only stretches its wall time). The box says others keep changing the
// articles, the editor keeps what was typed, nothing of the save is stored and every receipt of
// the other instance stays. The whole save went by without one tick.
TEST_F(SnimiIzUrednika, ASaveOtherInstancesKeepInterruptingLetsTheWindowsEventsRunUntilItIsRefused) {
    prometan(400);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    {
        Transakcija t;
        Zalihe::prosecneCeneSkupa({art[0]});
        t.potvrdi();
    }
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    frmDokument* f = otvori("rob", 0, rUlaz, true);
    ASSERT_TRUE(f);
    partner(f, 1);
    kolicina(f, art[0], "1");
    const qint64 drugih = broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dat = '2024-01-02' AND u_kol = 3"));
    int izmena = 0;
    int tikova = 0;
    // The ticks seen at each try: the events run between every two of them.
    QList<int> tikoviPokusaja;
    Snimanje::predUpisom() = [&] {
        tikoviPokusaja << tikova;
        ulazDrugeInstance(art[0], "2024-01-02");
        ++izmena;
    };
    // Bounded by its tries, not by the clock: on a loaded machine one try may take longer than
    // any time set, and the save would be refused before a second.
    constexpr int kPokusaja = 6;
    Snimanje::postaviNajvisePokusaja(kPokusaja);
    QElapsedTimer sat;
    // The window thread's processor time in milliseconds.
    const auto procesor = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    qint64 poslednji = procesor(), najduze = 0;
    const auto tik = [&] {
        const qint64 sada = procesor();
        najduze = std::max(najduze, sada - poslednji);
        poslednji = sada;
    };
    QTimer tajmer;
    tajmer.setInterval(0);
    QObject::connect(&tajmer, &QTimer::timeout, [&] {
        ++tikova;
        tik();
    });
    tajmer.start();
    dijalozi.prikazano.clear();
    sat.start();
    f->cmdSnimi->click();
    tik();
    tajmer.stop();
    Snimanje::predUpisom() = {};
    Snimanje::postaviNajvisePokusaja(0);
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{Snimanje::porukaDrugiUpisuju()});
    EXPECT_EQ(izmena, kPokusaja);
    EXPECT_GE(tikova, kPokusaja - 1);
    for (int i = 1; i < tikoviPokusaja.size(); ++i)
        EXPECT_GT(tikoviPokusaja[i], tikoviPokusaja[i - 1]) << "no event between tries " << i << " and " << i + 1;
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 kNajduzeBezDogadjaja = 800;  // the sanitizers' checks slow every step
#else
    constexpr qint64 kNajduzeBezDogadjaja = 200;
#endif
    EXPECT_LE(najduze, kNajduzeBezDogadjaja) << "ms of processor time, of " << sat.elapsed() << " ms";
    ASSERT_EQ(frmDokument::instanca(), f);
    EXPECT_EQ(tKol(art[0]), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat = ? AND u_kol = 1"), {art[0], danas}), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dat = '2024-01-02' AND u_kol = 3")), drugih + izmena);
}

// The bills of materials window opened and closed: its work tables, made in the connection's
// own schema with numbers that never go back (AUTOINCREMENT), leave that schema a counter table
// of its own, empty once they are dropped. A new receipt saved then through the goods editor, on
// a log whose oldest rows the program removed, is stored at its first try without a box. The
// cards' reader took the log's last row from that empty table (none: 0), so at every try the
// cards could not be told from the log, and after half a minute of tries the save was refused
// as if other workstations kept changing its articles.
TEST_F(SnimiIzUrednika, TheBillsOfMaterialsWorkTablesNeverHideTheFilesCountersFromASave) {
    uDrugojInstanci(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200100) "
                                   "INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena) SELECT 0, i, -i, 1 FROM n"));
    // A removal the machine's load keeps past its time is given up whole and tried again.
    qint64 obrisano = OdrzavanjeBaze::skratiDeo(Baza::rucka(), 1000);
    for (int i = 0; i < 50 && obrisano < 0; ++i) obrisano = OdrzavanjeBaze::skratiDeo(Baza::rucka(), 1000);
    ASSERT_GT(obrisano, 0);
    ASSERT_TRUE(registri("rob", 0, rUlaz));
    frmSastavnice::registruj();
    RegistarProzora::prikazi(QStringLiteral("frmSastavnice"));
    ASSERT_TRUE(frmSastavnice::instanca());
    RegistarProzora::istovari(QStringLiteral("frmSastavnice"));
    QApplication::processEvents();
    ASSERT_EQ(broj(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name = 'sqlite_sequence'")), 1);

    frmDokument* f = otvori("rob", 0, rUlaz, true);
    ASSERT_TRUE(f);
    partner(f, 1);
    kolicina(f, art[1], "2");
    int pokusaja = 0;
    Snimanje::predUpisom() = [&] { ++pokusaja; };
    // A save refused shows it after three tries, not half a minute.
    Snimanje::postaviNajvisePokusaja(3);
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    QApplication::processEvents();
    Snimanje::predUpisom() = {};
    Snimanje::postaviNajvisePokusaja(0);
    EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), "");
    EXPECT_EQ(pokusaja, 1);
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_art = ? AND u_kol = 2"), {art[1]}), 1);
}

// The first save of a receipt naming an article whose card was never walked: its corrections
// go in the short writes of the walk in blocks before the save's write, and another instance
// changes more than a write reads of the article's lines (the purchase price of every receipt)
// before each of those writes, again and again, so that the article is found changed and its
// writes give up many times over. No write walks the card whole: the article is left to the
// save, whose write gives up too while the corrections are many, and once the other instance
// stops they go in short writes again. The rows walked inside writes are the receipt's own;
// every price stored is a walk from scratch's.
TEST_F(SnimiIzUrednika, ANeverWalkedCardsCorrectionsAnotherInstanceKeepsInterruptingWalkNoWholeCardInAWrite) {
    const qint64 a = nehodana(300, false);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    ASSERT_TRUE(Funkcije::Provera_Kolicina(2));
    const qint64 linija = broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ?) + "
                                              "(SELECT count(*) FROM izlaz WHERE i_art = ?)"),
                               {a, a});
    Zalihe::Kartica::Unapred::zaboravi();
    frmDokument* f = otvori("rob", 0, rUlaz, true);
    ASSERT_TRUE(f);
    partner(f, 1);
    kolicina(f, a, "1");
    constexpr int kIzmena = 8;
    int izmena = 0;
    Zalihe::predUpisom() = [&] {
        if (izmena >= kIzmena) return;
        DrugaInstanca druga;
        druga.izvrsi(QStringLiteral("BEGIN IMMEDIATE"));
        druga.izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = u_ncena + 1 WHERE u_art = ? AND u_dok IN "
                                    "(SELECT d_id FROM dokumenti WHERE d_reg = ?)"),
                     {a, rUlaz});
        druga.izvrsi(QStringLiteral("COMMIT"));
        ++izmena;
    };
    Zalihe::Kartica::koraciSetnje().isprazni();
    f->cmdSnimi->click();
    QApplication::processEvents();
    Zalihe::predUpisom() = {};
    ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(izmena, kIzmena);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_art = ? AND u_kol = 1"), {a}), 1);
    EXPECT_GT(linija, 1000);
    EXPECT_LE(Zalihe::Kartica::koraciSetnje().uUpisu.load(), 10);
    kaoIzPocetka({a});
}

// The first save naming an article whose stored purchase prices all differ from the walk's (a
// file never walked): with transfers either way, so that the walk of the card as read goes back,
// or with many lines and no transfer. A receipt saved from the editor, dated today and
// back-dated. The corrections of the card's
// lines before the receipt's date go in writes of their own before the save's: its write walks
// only the card's rows from its date on and its own, and writes the price of no line dated
// before it. After it the stock stored is a recount's and every price a walk from scratch's.
TEST_F(SnimiIzUrednika, AFirstReceiptOnACardNeverWalkedWalksAndWritesOnlyFromItsDateInsideItsWrite) {
    struct Slucaj {
        const char* opis;
        QDate datum;
        int dana;
        bool prenosi;
    };
    const Slucaj slucajevi[] = {{"dated today", QDate::currentDate(), 30, true},
                                {"back-dated", QDate(2024, 1, 25), 30, true},
                                {"many lines, no transfer, dated today", QDate::currentDate(), 300, false},
                                {"many lines, no transfer, back-dated", QDate(2024, 9, 1), 300, false}};
    QList<qint64> artikli;
    for (const Slucaj& s : slucajevi) artikli << nehodana(s.dana, s.prenosi);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    ASSERT_TRUE(Funkcije::Provera_Kolicina(2));
    for (qsizetype i = 0; i < qsizetype(std::size(slucajevi)); ++i) {
        const Slucaj& s = slucajevi[i];
        SCOPED_TRACE(s.opis);
        const qint64 a = artikli.at(i);
        const QString dat = s.datum.toString(Qt::ISODate);
        const qint64 odDatuma = broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat >= ?) + "
                                                    "(SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat >= ?)"),
                                     {a, dat, a, dat});
        Zalihe::Kartica::Unapred::zaboravi();
        frmDokument* f = otvori("rob", 0, rUlaz, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        f->DTPicker1->setDate(s.datum);
        kolicina(f, a, "1");
        Zalihe::Kartica::koraciSetnje().isprazni();
        {
            const CeneUpisaDokumenta upis;
            f->cmdSnimi->click();
            QApplication::processEvents();
            ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(upis.pre(dat), 0);
        }
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat = ? AND u_kol = 1"), {a, dat}), 1);
        EXPECT_LE(Zalihe::Kartica::koraciSetnje().uUpisu.load(), odDatuma + 1);
        kaoIzPocetkaSaPrenosima({a});
    }
}

// F8 in the stock window and the recount of purchase prices answered after a delete from the
// registers window, on a card whose stored prices all differ from the walk's (a file never
// walked): with transfers either way, so that the walk of the card as read goes back, or with
// many lines and no transfer. The corrections go in the short writes of the walk in blocks;
// their own write stores no line's price. After them every price is a walk from scratch's.
TEST_F(SnimiIzUrednika, F8OrTheRecountAfterADeleteOnACardNeverWalkedCorrectsItInShortWritesBeforeItsOwn) {
    enum class Radnja { F8, Brisanje };
    struct Slucaj {
        const char* opis;
        Radnja radnja;
        int dana;
        bool prenosi;
    };
    const Slucaj slucajevi[] = {{"F8, with transfers", Radnja::F8, 30, true},
                                {"F8, many lines, no transfer", Radnja::F8, 300, false},
                                {"the recount after a delete, with transfers", Radnja::Brisanje, 30, true},
                                {"the recount after a delete, many lines, no transfer", Radnja::Brisanje, 300, false}};
    QList<qint64> artikli;
    for (const Slucaj& s : slucajevi) artikli << nehodana(s.dana, s.prenosi);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    ASSERT_TRUE(Funkcije::Provera_Kolicina(2));
    ASSERT_TRUE(registri("rob", 0, rUlaz));
    frmZalihe::registruj();
    mdi->show();
    for (qsizetype i = 0; i < qsizetype(std::size(slucajevi)); ++i) {
        const Slucaj& s = slucajevi[i];
        SCOPED_TRACE(s.opis);
        const qint64 a = artikli.at(i);
        Zalihe::Kartica::Unapred::zaboravi();
        if (s.radnja == Radnja::Brisanje) {
            const QString dat = QStringLiteral("2024-01-10");
            const qint64 dok = dokument(rUlaz, QStringLiteral("X%1").arg(i), dat);
            ulaz(dok, a, 1, 4, 12, 0, 0, dat);
            const CeneUpisa upisi;
            dijalozi.odgovori = {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Da};
            komanda(rUlaz, dok, &frmRegistratori::cmdBrisiDok_Click);
            ASSERT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = ?"), {dok}), 0);
            EXPECT_GT(upisi.uBlokovima, 0);
            EXPECT_EQ(upisi.vanBlokova, 0);
        } else {
            RegistarProzora::istovari(QStringLiteral("frmZalihe"));
            auto* f = static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
            ASSERT_TRUE(f);
            ListaModel* m = f->lista()->model();
            while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
            int red = -1;
            for (int r = 0; r < m->rowCount() && red < 0; ++r)
                if (m->vrednost(r, 0).toLongLong() == a) red = r;
            ASSERT_GE(red, 0);
            f->DataGrid1->setFocus();
            f->DataGrid1->setCurrentIndex(m->index(red, 1));
            dijalozi.prikazano.clear();
            const CeneUpisa upisi;
            QTest::keyClick(f->DataGrid1, Qt::Key_F8);
            QApplication::processEvents();
            EXPECT_GT(upisi.uBlokovima, 0);
            EXPECT_EQ(upisi.vanBlokova, 0);
        }
        // The delete's two questions, and nothing else.
        EXPECT_EQ(dijalozi.prikazano.size(), s.radnja == Radnja::Brisanje ? 2 : 0)
            << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        kaoIzPocetkaSaPrenosima({a});
    }
}

// Another tool on the file (a connection without the program's settings), or the SQL console,
// moves a goods line of the busy article to the other article: by its article, by removing it
// and inserting it again under its id, or by a REPLACE that gives its id to another row, which
// removes the row holding it without its DELETE triggers unless the connection has recursive
// triggers on. The next save from the editor, with the cards the process kept from the save
// before, stores the stock a recount gives and the prices a walk from scratch gives.
TEST_F(SnimiIzUrednika, ALineAnotherToolMovesOrReplacesLeavesTheNextSaveAsARecountAndAWalkFromScratch) {
    struct Slucaj {
        const char* opis;
        QStringList naredbe;  // {A} the busy article, {B} the other
        bool programa = false;  // on a connection the program opens (the SQL console's)
    };
    // The busy article's first receipt line and issue line, the other article's last receipt line.
    const QString prijemA = QStringLiteral("(SELECT min(rowid) FROM ulaz WHERE u_art = {A})");
    const QString izdavanjeA = QStringLiteral("(SELECT min(rowid) FROM izlaz WHERE i_art = {A})");
    const QString prijemB = QStringLiteral("(SELECT max(rowid) FROM ulaz WHERE u_art = {B})");
    const QString zamenaPrijema =
        QStringLiteral("INSERT OR REPLACE INTO ulaz (rowid, u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
                       "SELECT rowid, u_dok, {B}, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena FROM ulaz WHERE rowid = ") +
        prijemA;
    const Slucaj slucajevi[] = {
        {"its article changed", {QStringLiteral("UPDATE ulaz SET u_art = {B} WHERE rowid = ") + prijemA}},
        {"removed and inserted again under its id for the other article",
         {QStringLiteral("CREATE TEMP TABLE x AS SELECT rowid AS id, * FROM ulaz WHERE rowid = ") + prijemA,
          QStringLiteral("DELETE FROM ulaz WHERE rowid = (SELECT id FROM temp.x)"),
          QStringLiteral("INSERT INTO ulaz (rowid, u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
                         "SELECT id, u_dok, {B}, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena FROM temp.x"),
          QStringLiteral("DROP TABLE temp.x")}},
        {"INSERT OR REPLACE gives a receipt line's id to the other article", {zamenaPrijema}},
        {"UPDATE OR REPLACE gives its id to the other article's line",
         {QStringLiteral("UPDATE OR REPLACE ulaz SET rowid = ") + prijemA + QStringLiteral(" WHERE rowid = ") + prijemB}},
        {"REPLACE gives an issue line's id to the other article",
         {QStringLiteral("REPLACE INTO izlaz (rowid, i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab) "
                         "SELECT rowid, i_dok, {B}, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab FROM izlaz WHERE rowid = ") +
          izdavanjeA}},
        {"INSERT OR REPLACE in the SQL console", {zamenaPrijema}, true},
    };
    const auto sql = [&](QString n) {
        return n.replace(QLatin1String("{A}"), QString::number(art[0])).replace(QLatin1String("{B}"), QString::number(art[1]));
    };
    prometan(30);
    for (int d = 0; d < 10; ++d) {
        const QString dat = QDate(2024, 1, 5).addDays(3 * d).toString(Qt::ISODate);
        ulaz(dokument(rUlaz, QStringLiteral("B%1").arg(d), dat), art[1], 1, 6, 30 + d, 0, 0, dat);
        izlaz(dokument(rIzlaz, QStringLiteral("J%1").arg(d), dat, 1, 0, QStringLiteral("12:00:00")), art[1], 1, 4, 0, 90, dat);
    }
    const QList<qint64> artikli = {art[0], art[1]};
    {
        Transakcija t;
        Zalihe::prosecneCeneSkupa(artikli);
        t.potvrdi();
    }
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // The cards kept from a save of both articles.
        Zalihe::Kartica::Unapred::zaboravi();
        prijem(artikli);
        if (s.programa) {
            const QString ime = QStringLiteral("konzola-zamena");
            {
                const QSqlDatabase db = Baza::otvoriDodatnuVezu(ime);
                for (const QString& n : s.naredbe) Sql::izvrsi(db, sql(n));
            }
            Baza::zatvoriDodatnuVezu(ime);
        } else {
            DrugaInstanca druga;
            for (const QString& n : s.naredbe) druga.izvrsi(sql(n));
        }
        prijem(artikli);
        kaoIzPocetka(artikli);
    }
}

namespace {

// The rows SQLite gives the registers window's list statements (those over the documents with
// their registers), one by one, while an instance lives.
class RedoviListe : public RedoviNaredbi {
public:
    RedoviListe() : RedoviNaredbi("left join registratori on dokumenti.d_reg") {}
};

// A register of many documents numbered 1 to n.
void mnogoDokumenata(qint64 reg, int n) {
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, d_mag2, d_par, "
                               "d_kurs, d_nad, d_real) SELECT ?, i, '2024-03-01', '2024-03-01', '2024-03-01', '10:00:00', "
                               "1, 0, 1, 1, 0, 1 FROM n"),
                {n, reg});
}

// Another instance's document of the register, numbered after this instance's.
void dokumentDrugeInstance(qint64 reg, const QString& broj) {
    uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, d_mag2, d_par, "
                                   "d_kurs, d_nad, d_real) VALUES (?, ?, '2024-03-01', '2024-03-01', '2024-03-01', "
                                   "'10:00:00', 1, 0, 1, 1, 0, 1)"),
                    {reg, broj});
}

constexpr int kDokumenata = 3000;
// The rows the list reads around the row it opens at: the row's place, the rows before it,
// the row and those after it; and the window's counts, once it has shown them, of the list's rows
// and of the rows before those read (a row each).
constexpr int kOkoReda = 1 + 2 * ListaModel::kOkolina + 2;

}  // namespace

// Snimi of a new document in a register of thousands while another instance stores one of the
// same register that sorts after it (typed just before Snimi, or stored between the save's
// commit and the list's next read): the list stands on this window's own document, so that
// Izmena right after opens it, and reads the rows around it, not every row before it.
TEST_F(SnimiIzUrednika, ASavedDocumentIsTheCurrentRowThoughAnotherInstanceSavesOneAfterIt) {
    mnogoDokumenata(rIzlaz, kDokumenata);
    const struct {
        const char* opis;
        bool posleUpisa;  // the other instance stores its document once this one's save is committed
    } slucajevi[] = {{"stored just before Snimi", false}, {"stored between the commit and the list's read", true}};
    int n = 0;
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const QString drugiBroj = QString::number(90000 + 1000 * n++);
        // Connected before the registers window opens: the notice reaches it after this.
        QMetaObject::Connection veza;
        if (s.posleUpisa)
            veza = QObject::connect(&SnimljenDokument::instanca(), &SnimljenDokument::snimljen,
                                    [&] { dokumentDrugeInstance(rIzlaz, drugiBroj); });
        frmDokument* f = otvori("rob", 0, rIzlaz, true);
        ASSERT_TRUE(f);
        partner(f, 1);
        kolicina(f, art[0], "1");
        // A number of its own, lower than the other instance's.
        f->Text1[0]->setText(QString::number(3500 + n));
        const qint64 pre = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti"));
        if (!s.posleUpisa) dokumentDrugeInstance(rIzlaz, drugiBroj);
        RedoviListe citanje;
        f->cmdSnimi->click();
        QApplication::processEvents();
        QObject::disconnect(veza);
        ASSERT_EQ(frmDokument::instanca(), nullptr) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        const qint64 snimljen =
            broj(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_id > ? AND d_broj <> ?"), {pre, drugiBroj});
        ASSERT_GT(snimljen, 0);
        ASSERT_GT(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_broj = ?"), {drugiBroj}), 0);
        frmRegistratori* r = frmRegistratori::instanca();
        ASSERT_TRUE(r);
        const QModelIndex i = r->DataGrid1->currentIndex();
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(r->modelDokumenata()->vrednost(i.row(), 0).toLongLong(), snimljen);
        EXPECT_LE(citanje.redova, kOkoReda);
        // Izmena right after the save opens this document.
        r->cmdIzmeniDok->click();
        QApplication::processEvents();
        frmDokument* izmena = frmDokument::instanca();
        ASSERT_TRUE(izmena);
        EXPECT_EQ(izmena->stanje().dokumentId, snimljen);
        izmena->cmdOdustani->click();
        QApplication::processEvents();
    }
}

// The registers window's commands that write a document (storno, realisation of an order,
// generated documents) stand on it, while another instance stores a document of the same
// register that sorts after it; each run of the list reads the rows around the document.
TEST_F(SnimiIzUrednika, StornoRealisationAndGenerationStandOnTheirDocumentAndReadOnlyTheRowsAroundIt) {
    mnogoDokumenata(rIzlaz, kDokumenata);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_mag = 1 WHERE r_id = ?"), {rIzlaz});
    enum class Radnja { Storno, Realizacija, Generisanje };
    // The generator shows the list before each partner's document and once at its end.
    const int partnera = int(broj(QStringLiteral("SELECT count(*) FROM partneri")));
    const struct {
        const char* opis;
        Radnja radnja;
        int citanja;  // the list's runs after the command
        int jos;      // other rows: the stornoed document's place read before the write; the
                      // generator's list before its first document, from its first row
    } slucajevi[] = {
        {"storno", Radnja::Storno, 1, 1},
        {"realisation", Radnja::Realizacija, 1, 0},
        {"generated documents", Radnja::Generisanje, partnera + 1, ListaModel::kBlok},
    };
    int n = 0;
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const QString drugiBroj = QString::number(90000 + 1000 * n++);
        const qint64 pre = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti"));
        std::unique_ptr<RedoviListe> brojac;
        frmRegistratori* r = nullptr;
        if (s.radnja == Radnja::Storno) {
            const qint64 d = broj(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ? AND d_broj = '1500'"), {rIzlaz});
            r = registri("rob", 0, rIzlaz);
            ASSERT_TRUE(r);
            naRed(r, d);
            dokumentDrugeInstance(rIzlaz, drugiBroj);
            brojac = std::make_unique<RedoviListe>();
            r->mnuStornoDok_Click();
        } else if (s.radnja == Radnja::Realizacija) {
            const qint64 d = dokument(rNarudzbina, QStringLiteral("N1"), QStringLiteral("2024-03-05"));
            Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 0 WHERE d_id = ?"), {d});
            r = registri("rob", 0, rNarudzbina);
            ASSERT_TRUE(r);
            naRed(r, d);
            r->mnuRealizuj_Click();
            // The target register chosen with a click, then double-clicked.
            QTreeWidgetItem* cvor = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rIzlaz));
            ASSERT_TRUE(cvor);
            r->TreeView1->setCurrentItem(cvor);
            r->TreeView1_NodeClick(cvor);
            // Stored once the realisation is committed, before the list is read again.
            dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
                if (p.tekst.startsWith(QStringLiteral("Dokument realizovan"))) dokumentDrugeInstance(rIzlaz, drugiBroj);
            };
            brojac = std::make_unique<RedoviListe>();
            r->TreeView1_DblClick();
            dijalozi.priPrikazu = nullptr;
        } else {
            r = registri("rob", 0, rIzlaz);
            ASSERT_TRUE(r);
            dokumentDrugeInstance(rIzlaz, drugiBroj);
            dijalozi.unosi << QStringLiteral("1") << QStringLiteral("0");
            brojac = std::make_unique<RedoviListe>();
            r->cmdAuto_Click();
        }
        QApplication::processEvents();
        const int redova = brojac->redova;
        brojac.reset();
        const qint64 napisan =
            broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_id > ? AND d_reg = ? AND d_broj <> ?"),
                 {pre, rIzlaz, drugiBroj});
        ASSERT_GT(napisan, 0) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        const QModelIndex i = r->DataGrid1->currentIndex();
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(r->modelDokumenata()->vrednost(i.row(), 0).toLongLong(), napisan);
        EXPECT_LE(redova, s.citanja * kOkoReda + s.jos);
        EXPECT_LT(redova, kDokumenata);
    }
}

// Another instance drops the indexes the program's statements name for speed (the log of
// changed lines' by article, the numbering's of a register) during the session, after a save
// kept its cards, and changes a line of a kept card: a receipt saved from the editor, a delete
// with its price walk and Shift+F8 in the stock window each store what they store with the
// indexes, and show only their own questions. The next start makes the indexes again.
TEST_F(SnimiIzUrednika, ASaveDeleteOrShiftF8GoesOnWhenAnotherInstanceDropsAnIndexItNames) {
    enum class Radnja { Prijem, Brisanje, ProveraCena };
    struct Slucaj {
        const char* opis;
        Radnja radnja;
        QList<Dijalozi::Odgovor> odgovori;  // its questions, answered
    };
    const Slucaj slucajevi[] = {
        {"a receipt saved from the editor", Radnja::Prijem, {}},
        {"a delete with its price walk", Radnja::Brisanje, {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Da}},
        {"Shift+F8 in the stock window", Radnja::ProveraCena, {Dijalozi::Odgovor::Da}},
    };
    const QStringList indeksi = {QStringLiteral("izmene_linija_art_cena"),
                                 QStringLiteral("dokumenti_reg_broj"), QStringLiteral("dokumenti_reg_posebni")};
    prometan(20);
    frmZalihe::registruj();
    int n = 0;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const QString dat = QStringLiteral("2024-01-05");
        const qint64 dok = dokument(rUlaz, QStringLiteral("X%1").arg(++n), dat);
        ulaz(dok, art[0], 1, 4, 12, 0, 0, dat);
        // A save keeps its articles' cards, with the indexes in place.
        prijem({art[0], art[1]});
        for (const QString& i : indeksi) uDrugojInstanci(QStringLiteral("DROP INDEX ") + i);
        uDrugojInstanci(QStringLiteral("UPDATE ulaz SET u_kol = u_kol + 1 WHERE rowid = "
                                       "(SELECT min(rowid) FROM ulaz WHERE u_art = ?)"),
                        {art[0]});
        const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        const qint64 logova = broj(QStringLiteral("SELECT count(*) FROM log"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = s.odgovori;
        switch (s.radnja) {
        case Radnja::Prijem:
            prijem({art[0]});
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata + 1);
            break;
        case Radnja::Brisanje:
            komanda(rUlaz, dok, &frmRegistratori::cmdBrisiDok_Click);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = ?"), {dok}), 0);
            break;
        case Radnja::ProveraCena: {
            mdi->show();
            auto* f = static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
            ASSERT_TRUE(f);
            f->DataGrid1->setFocus();
            f->DataGrid1->setCurrentIndex(f->lista()->model()->index(0, 1));
            QTest::keyClick(f->DataGrid1, Qt::Key_F8, Qt::ShiftModifier);
            QApplication::processEvents();
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), logova + 1);
            break;
        }
        }
        EXPECT_EQ(dijalozi.prikazano.size(), s.odgovori.size()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(dijalozi.odgovori.isEmpty());
        kaoIzPocetka(art);
        // The start after it makes them again.
        QStringList napravljeni = Sema::dopuni().objekti;
        napravljeni.sort();
        QStringList ocekivani = indeksi;
        ocekivani.sort();
        EXPECT_EQ(napravljeni, ocekivani);
    }
}
