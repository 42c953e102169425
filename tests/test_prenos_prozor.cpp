// The transfer editor window: opened from the registers window for a new and a stored
// transfer, the header lists and their defaults, quantities typed in either unit, the
// save through "&Snimi" and what it leaves in the registers window, "&Izlaz", refusals.
#include "CitanjeKartica.h"
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/frmRegistratori.h"
#include "reports/frmKartica.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "common/Twips.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"
#include "transfers/RasporedPrenosa.h"
#include "transfers/frmDokumentPrenos.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTest>
#include <sqlite3.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace P = Promenljive;
using namespace Prenos;

namespace {

class PrenosProzor : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1400, 900);
        RegistarProzora::postaviMdi(mdi.get());
        frmDokumentPrenos::registruj();
        frmRegistratori::registruj();
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        P::RegGrupa = QStringLiteral("rob");
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Beta'), ('Alfa')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv, c_readonly) VALUES (4, 'Maloprodaja', 0)"));
        Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_4 REAL NOT NULL DEFAULT 0"));
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 4 WHERE m_id = 2"));
        a = artikal();
        b = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_ajmk = 4, a_jm = 'kom', a_ajm = 'pak', a_por = 20 WHERE a_id = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 150, c_4 = 170 WHERE c_art = ?"), {a});
        const qint64 prijem = dokument(rUlaz, QStringLiteral("1"));
        ulaz(prijem, a, 1, 10, 100);
        ulaz(prijem, b, 1, 5, 40);
        Zalihe::prebroj(1);
        Zalihe::prosecneCeneSkupa({a, b});
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::postaviMdi(nullptr);
        mdi.reset();
        ZaliheTest::TearDown();
    }
    // The registers window on the transfer register.
    frmRegistratori* registri() {
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        r->izaberiGrupu(0);
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rPrenos));
        EXPECT_TRUE(c);
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        return r;
    }
    static int red(frmDokumentPrenos* f, qint64 art) {
        ModelPrenosa* m = f->modelStavki();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, kArt).toLongLong() == art) return i;
        return -1;
    }
    // Types a value into a cell as the grid's editor hands it over.
    static bool kucaj(frmDokumentPrenos* f, qint64 art, int kolona, const QString& tekst) {
        QAbstractItemModel* m = f->DataGrid1->model();
        return m->setData(m->index(red(f, art), kolona), tekst);
    }
    static QString celija(frmDokumentPrenos* f, qint64 art, int kolona) {
        return f->DataGrid1->model()->index(red(f, art), kolona).data().toString();
    }

    std::unique_ptr<QMdiArea> mdi;
    qint64 a = 0, b = 0;
};

TEST_F(PrenosProzor, ANewTransferFromTheRegistersWindowIsSavedAndChangedThroughItsButtons) {
    frmRegistratori* r = registri();
    ASSERT_TRUE(r->cmdNoviDok->isEnabled());
    r->cmdNoviDok->click();
    QApplication::processEvents();
    frmDokumentPrenos* f = frmDokumentPrenos::instanca();
    ASSERT_TRUE(f);
    EXPECT_FALSE(r->isEnabled());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Interni prenos"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    EXPECT_EQ(f->Text1[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("1"));
    // No partner proposed; both sides on the default warehouse with its selling list.
    EXPECT_EQ(f->cbPar->currentIndex(), -1);
    EXPECT_EQ(f->cbPar->itemText(0), QStringLiteral("Alfa"));
    EXPECT_EQ(f->cbMag1->currentText(), QStringLiteral("Glavni magacin"));
    EXPECT_EQ(f->cbMag2->currentText(), QStringLiteral("Glavni magacin"));
    EXPECT_EQ(f->cbCen1->currentText(), QStringLiteral("Osnovni cenovnik"));
    // Only editable lists are offered.
    EXPECT_EQ(f->cbCen1->count(), 2);
    // The target warehouse brings its own selling list, and its stock column.
    f->cbMag2->setCurrentIndex(f->cbMag2->findText(QStringLiteral("Magacin 2")));
    EXPECT_EQ(f->cbCen2->currentText(), QStringLiteral("Maloprodaja"));
    EXPECT_EQ(f->DataGrid1->model()->rowCount(), 2);
    EXPECT_EQ(celija(f, a, kMag1), QStringLiteral("10,00 kom"));
    EXPECT_EQ(celija(f, a, kAltMag1), QStringLiteral("2,50 pak"));
    EXPECT_EQ(celija(f, a, kMag2), QStringLiteral("0,00 kom"));
    EXPECT_EQ(celija(f, b, kAltMag1), QString());  // no units per alternative unit
    EXPECT_EQ(f->modelStavki()->vrednost(red(f, a), kPc2).toDouble(), 170);

    // A quantity in either unit, the other from the stored units per alternative unit.
    EXPECT_TRUE(kucaj(f, a, kAltPrenos, QStringLiteral("0,75")));
    EXPECT_EQ(f->DataGrid1->model()->index(red(f, a), kPrenos).data(Qt::EditRole).toString(), QStringLiteral("3"));
    EXPECT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("2,5")));
    EXPECT_EQ(f->DataGrid1->model()->index(red(f, a), kAltPrenos).data(Qt::EditRole).toString(), QStringLiteral("0,625"));
    // Stock, names and prices take no typing.
    EXPECT_FALSE(f->DataGrid1->model()->flags(f->DataGrid1->model()->index(0, kNaziv)) & Qt::ItemIsEditable);

    // Without a partner the save refuses and points at the list.
    f->cmdSnimi->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Morate odabrati partnera!")});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rPrenos)), 0);
    ASSERT_TRUE(frmDokumentPrenos::instanca());
    f->cbPar->setCurrentIndex(0);
    f->txtNap->setText(QStringLiteral("za 'radnju'"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmDokumentPrenos::instanca());
    EXPECT_TRUE(r->isEnabled());
    const qint64 d = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = %1").arg(rPrenos));
    EXPECT_EQ(redovi(QStringLiteral("SELECT d_broj, d_mag, d_mag2, d_par, d_nap FROM dokumenti WHERE d_id = %1").arg(d)),
              (QList<QVariantList>{{"1", 1, 2, broj(QStringLiteral("SELECT p_id FROM partneri WHERE p_naziv = 'Alfa'")),
                                    "za ~radnju~"}}));
    EXPECT_EQ(redovi(QStringLiteral("SELECT i_art, i_kol, i_pcena FROM izlaz WHERE i_dok = %1").arg(d)),
              (QList<QVariantList>{{a, 2.5, 150.0}}));
    EXPECT_DOUBLE_EQ(zaliha(a, 2).toDouble(), 2.5);
    // The registers window stands on the saved transfer.
    EXPECT_EQ(r->modelDokumenata()->vrednost(r->DataGrid1->currentIndex().row(), 0).toLongLong(), d);

    // Its change shows the stored header and only the articles moved.
    r->cmdIzmeniDok->click();
    QApplication::processEvents();
    f = frmDokumentPrenos::instanca();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Check1->isChecked());
    EXPECT_EQ(f->cbPar->currentText(), QStringLiteral("Alfa"));
    EXPECT_EQ(f->cbMag2->currentText(), QStringLiteral("Magacin 2"));
    EXPECT_EQ(f->txtNap->text(), QStringLiteral("za ~radnju~"));
    ASSERT_EQ(f->DataGrid1->model()->rowCount(), 1);
    EXPECT_EQ(f->DataGrid1->model()->index(0, kPrenos).data(Qt::EditRole).toString(), QStringLiteral("2,5"));
    // "&Izlaz" writes nothing.
    EXPECT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("4")));
    f->cmdOdustani->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmDokumentPrenos::instanca());
    EXPECT_TRUE(r->isEnabled());
    EXPECT_EQ(redovi(QStringLiteral("SELECT i_kol FROM izlaz WHERE i_dok = %1").arg(d)), (QList<QVariantList>{{2.5}}));

    // Saved again with another quantity: a new id, the old stock undone.
    r->cmdIzmeniDok->click();
    QApplication::processEvents();
    f = frmDokumentPrenos::instanca();
    ASSERT_TRUE(f);
    EXPECT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("1")));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmDokumentPrenos::instanca());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = %1").arg(d)), 0);
    EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 9);
    EXPECT_DOUBLE_EQ(zaliha(a, 2).toDouble(), 1);
}

// A new transfer's second number starts as the proposed number. When another instance stores
// that number meanwhile and the save takes the next one, a second number the user left as
// proposed follows the number taken; one the user typed is kept.
TEST_F(PrenosProzor, ASecondNumberLeftAsProposedFollowsTheNumberARenumberedSaveTook) {
    // Typed into the second number; none: left as proposed.
    for (const char* kucano : {static_cast<const char*>(nullptr), "P-9"}) {
        SCOPED_TRACE(kucano ? kucano : "left as proposed");
        registri()->cmdNoviDok->click();
        QApplication::processEvents();
        frmDokumentPrenos* f = frmDokumentPrenos::instanca();
        ASSERT_TRUE(f);
        const QString predlog = predlogBrojeva(f->Text1[0], f->Text1[1], kucano);
        const QString sledeci = QString::number(predlog.toInt() + 1);
        f->cbPar->setCurrentIndex(0);
        f->cbMag2->setCurrentIndex(f->cbMag2->findText(QStringLiteral("Magacin 2")));
        ASSERT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("1")));
        zauzmiBroj(rPrenos, predlog);
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_FALSE(frmDokumentPrenos::instanca()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(brojeviPoslednjeg(), (QStringList{sledeci, kucano ? QString::fromLatin1(kucano) : sledeci}));
    }
}

// A registers window unloaded while its editor is open, and not yet deleted, takes no part
// in the save's notice: the shared row position the editor was opened on stays for the
// window that comes next, and the gone window reads nothing.
TEST_F(PrenosProzor, AnUnloadedRegistersWindowIgnoresTheSavedNotice) {
    for (const char* broj : {"1", "2", "3"}) dokument(rPrenos, QString::fromLatin1(broj), QStringLiteral("2024-03-01"), 1, 2);
    frmRegistratori* r = registri();
    ASSERT_GE(r->modelDokumenata()->rowCount(), 3);
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(2, 0));
    r->cmdIzmeniDok->click();
    QApplication::processEvents();
    frmDokumentPrenos* f = frmDokumentPrenos::instanca();
    ASSERT_TRUE(f);
    ASSERT_EQ(P::PozicijaReda, 2);
    QPointer<frmRegistratori> stari = r;
    r->istovari();
    ASSERT_TRUE(stari);  // deleted only by the event loop
    int citanja = 0;
    QObject::connect(stari->modelDokumenata(), &QAbstractItemModel::modelReset, [&] { ++citanja; });
    f->cbPar->setCurrentIndex(0);
    if (red(f, a) < 0) f->Check1->click();  // a changed transfer lists its own articles first
    ASSERT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("1")));
    f->cmdSnimi->click();
    EXPECT_EQ(P::PozicijaReda, 2);
    EXPECT_EQ(citanja, 0);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(stari);
    EXPECT_FALSE(frmDokumentPrenos::instanca());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

// Closing the editor, by "&Izlaz" or after "&Snimi", leaves the registers window maximised
// when it was; after a save it lists the register saved into, on the saved document, also
// when it listed another register.
TEST_F(PrenosProzor, TheRegistersWindowComesBackMaximisedOnTheRegisterSavedInto) {
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    frmRegistratori* r = registri();
    auto* okvir = qobject_cast<QMdiSubWindow*>(r->parentWidget());
    ASSERT_TRUE(okvir);
    okvir->showMaximized();
    QApplication::processEvents();
    struct Slucaj {
        const char* naziv;
        bool snimi;
        bool drugiRegistar;  // the list shows the receipts when the transfer editor opens
    };
    for (const Slucaj& s : {Slucaj{"leaving", false, false}, Slucaj{"saving", true, false},
                            Slucaj{"saving while another register is listed", true, true}}) {
        SCOPED_TRACE(s.naziv);
        if (s.drugiRegistar) {
            QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rUlaz));
            ASSERT_TRUE(c);
            r->TreeView1->setCurrentItem(c);
            r->TreeView1_NodeClick(c);
            P::RegID = QString::number(rPrenos);
            P::Mod = QStringLiteral("new");
            P::SledeciBroj = 7;
            RegistarProzora::prikazi(QStringLiteral("frmDokumentPrenos"));
        } else {
            r->cmdNoviDok->click();
        }
        QApplication::processEvents();
        frmDokumentPrenos* f = frmDokumentPrenos::instanca();
        ASSERT_TRUE(f);
        if (s.snimi) {
            f->cbPar->setCurrentIndex(0);
            ASSERT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("1")));
            f->cmdSnimi->click();
        } else {
            f->cmdOdustani->click();
        }
        QApplication::processEvents();
        EXPECT_FALSE(frmDokumentPrenos::instanca());
        EXPECT_TRUE(okvir->isMaximized());
        if (s.snimi) {
            const qint64 d = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = %1").arg(rPrenos));
            ASSERT_TRUE(r->TreeView1->currentItem());
            EXPECT_EQ(Stablo::kljuc(r->TreeView1->currentItem()), QStringLiteral("r%1").arg(rPrenos));
            EXPECT_EQ(r->modelDokumenata()->vrednost(r->DataGrid1->currentIndex().row(), 0).toLongLong(), d);
        }
    }
}

// A stored transfer whose partner and source warehouse were deleted before it is opened
// keeps them: the editor says so once, shows them as missing and saves them as stored. A
// partner that was there when the editor opened and is gone at the save is refused.
TEST_F(PrenosProzor, AStoredTransferKeepsWhatWasDeletedBeforeItOpenedAndRefusesWhatWentSince) {
    const QString obrisani =
        QStringLiteral("Partner i magacin ovog dokumenta su obrisani. Dokument se snima sa njima kakvi su zapisani.");
    struct Slucaj {
        const char* opis;
        bool preOtvaranja;  // deleted before the editor opened the transfer, else while it was open
        QStringList poruke;  // from the opening to the save
        bool snimljen;
    } const slucajevi[] = {
        {"deleted long ago", true, {obrisani}, true},
        {"the partner deleted while the editor was open", false,
         {QStringLiteral("Izabrani partner je u međuvremenu obrisan. Dokument nije snimljen.")}, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM izlaz WHERE i_dok IN (SELECT d_id FROM dokumenti WHERE d_reg = ?)"), {rPrenos});
        Sql::izvrsi(QStringLiteral("DELETE FROM ulaz WHERE u_dok IN (SELECT d_id FROM dokumenti WHERE d_reg = ?)"), {rPrenos});
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_reg = ?"), {rPrenos});
        const qint64 partner = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Gama')"));
        Sql::izvrsi(QStringLiteral("INSERT OR REPLACE INTO magacin (m_id, m_sif, m_naziv, m_nab) VALUES (7, 'M7', 'Stari', 2)"));
        const qint64 d = dokument(rPrenos, QStringLiteral("3"), QStringLiteral("2024-03-05"), s.preOtvaranja ? 7 : 1, 2);
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_par = ? WHERE d_id = ?"), {partner, d});
        izlaz(d, a, s.preOtvaranja ? 7 : 1, 2, 100, 150);
        auto obrisi = [&] {
            Sql::izvrsi(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {partner});
            if (s.preOtvaranja) Sql::izvrsi(QStringLiteral("DELETE FROM magacin WHERE m_id = 7"));
        };
        if (s.preOtvaranja) obrisi();
        dijalozi.prikazano.clear();
        frmRegistratori* r = registri();
        r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 1));
        r->cmdIzmeniDok->click();
        QApplication::processEvents();
        frmDokumentPrenos* f = frmDokumentPrenos::instanca();
        ASSERT_TRUE(f);
        if (s.preOtvaranja) {
            EXPECT_EQ(f->cbMag1->currentText(), QStringLiteral("(obrisan)"));
            EXPECT_EQ(f->cbPar->currentText(), QStringLiteral("(obrisan)"));
        } else {
            EXPECT_EQ(f->cbPar->currentText(), QStringLiteral("Gama"));
            obrisi();
        }
        EXPECT_EQ(f->cbMag2->currentText(), QStringLiteral("Magacin 2"));
        f->DTPicker1->setDate(QDate(2024, 3, 6));
        const QList<QVariantList> pre = redovi(QStringLiteral("SELECT d_id, d_dat, d_par, d_mag FROM dokumenti ORDER BY d_id"));
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        EXPECT_EQ(frmDokumentPrenos::instanca() == nullptr, s.snimljen);
        if (s.snimljen) {
            // Stored again as it was, under its new date: partner, warehouses and the line.
            EXPECT_EQ(redovi(QStringLiteral("SELECT d_dat, d_par, d_mag, d_mag2 FROM dokumenti WHERE d_reg = %1").arg(rPrenos)),
                      (QList<QVariantList>{{QStringLiteral("2024-03-06"), partner, 7, 2}}));
            EXPECT_EQ(redovi(QStringLiteral("SELECT i_art, i_mag, i_kol FROM izlaz WHERE i_dok IN "
                                            "(SELECT d_id FROM dokumenti WHERE d_reg = %1)")
                                 .arg(rPrenos)),
                      (QList<QVariantList>{{a, 7, 2.0}}));
            EXPECT_EQ(redovi(QStringLiteral("SELECT u_art, u_mag, u_kol FROM ulaz WHERE u_dok IN "
                                            "(SELECT d_id FROM dokumenti WHERE d_reg = %1)")
                                 .arg(rPrenos)),
                      (QList<QVariantList>{{a, 2, 2.0}}));
        } else {
            EXPECT_EQ(redovi(QStringLiteral("SELECT d_id, d_dat, d_par, d_mag FROM dokumenti ORDER BY d_id")), pre);
            f->cmdOdustani->click();
            QApplication::processEvents();
        }
    }
}

TEST_F(PrenosProzor, OpeningTakesInArticlesCreatedSinceTheWorkTableWasFilled) {
    frmRegistratori* r = registri();
    r->cmdNoviDok->click();
    QApplication::processEvents();
    ASSERT_TRUE(frmDokumentPrenos::instanca());
    EXPECT_EQ(frmDokumentPrenos::instanca()->DataGrid1->model()->rowCount(), 2);
    frmDokumentPrenos::instanca()->cmdOdustani->click();
    QApplication::processEvents();
    const qint64 c = artikal();
    Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {b});
    r->cmdNoviDok->click();
    QApplication::processEvents();
    frmDokumentPrenos* f = frmDokumentPrenos::instanca();
    ASSERT_TRUE(f);
    EXPECT_GE(red(f, c), 0);
    EXPECT_EQ(red(f, b), -1);
}

}  // namespace

namespace {

class PrenosMreza : public PrenosProzor {
protected:
    void SetUp() override {
        PrenosProzor::SetUp();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'B1', a_naziv = 'Šraf ''x''' WHERE a_id = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'A9', a_naziv = 'Vijak 50%' WHERE a_id = ?"), {b});
        frmRegistratori* r = registri();
        r->cmdNoviDok->click();
        QApplication::processEvents();
        f = frmDokumentPrenos::instanca();
        ASSERT_TRUE(f);
    }
    QList<qint64> artikli() const {
        QList<qint64> l;
        for (int i = 0; i < f->modelStavki()->rowCount(); ++i) l << f->modelStavki()->vrednost(i, kArt).toLongLong();
        return l;
    }
    // F5 in the grid on the article's row; the card's viewer it opens.
    frmKartica* karticaF5(qint64 art) {
        frmKartica::registruj();
        f->DataGrid1->setCurrentIndex(f->modelStavki()->index(red(f, art), kNaziv));
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(f->DataGrid1, &e);
        QApplication::processEvents();
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }
    // Closes the editor and opens a new one, which reads the stock and prices anew, with the
    // target warehouse "Magacin 2" when asked.
    void otvoriPonovo(bool magacin2 = true) {
        f->cmdOdustani->click();
        QApplication::processEvents();
        frmRegistratori::instanca()->cmdNoviDok->click();
        QApplication::processEvents();
        f = frmDokumentPrenos::instanca();
        ASSERT_TRUE(f);
        if (!magacin2) return;
        f->cbMag2->setCurrentIndex(f->cbMag2->findText(QStringLiteral("Magacin 2")));
        QApplication::processEvents();
    }
    frmDokumentPrenos* f = nullptr;
};

TEST_F(PrenosMreza, HeaderClicksSortAndTurnTheDirection) {
    EXPECT_EQ(artikli(), (QList<qint64>{b, a}));  // by code
    struct Klik {
        int kolona;
        QList<qint64> red;
    } const klikovi[] = {
        {kSifra, {b, a}}, {kSifra, {a, b}}, {kNaziv, {a, b}}, {kNaziv, {b, a}}, {kMag1, {a, b}}, {kMag1, {b, a}},
    };
    for (const Klik& k : klikovi) {
        emit f->DataGrid1->horizontalHeader()->sectionClicked(k.kolona);
        EXPECT_EQ(artikli(), k.red) << k.kolona;
    }
    // A quantity typed and the used articles shown keep the order chosen.
    EXPECT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("1")));
    f->Check1->click();
    EXPECT_EQ(artikli(), (QList<qint64>{a}));
    f->Check1->click();
    EXPECT_EQ(artikli(), (QList<qint64>{b, a}));
}

TEST_F(PrenosMreza, TheFilterSearchesCodesNamesAndStockTextsLiterally) {
    struct Slucaj {
        const char* tekst;
        QList<qint64> red;
    } const slucajevi[] = {
        {"š", {a}}, {"ŠRAF", {a}}, {"'x'", {a}}, {"50%", {b}}, {"%", {b}}, {"_", {}}, {"a9", {b}},
        {"kom", {a}},  // the stock with its unit
        {"2,50 pak", {a}},  // in the alternative unit
        {"zzz", {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        f->txtFilter->setText(QString::fromUtf8(s.tekst));
        if (!f->chkFilter->isChecked()) f->chkFilter->click();
        else f->chkFilter_Click();
        EXPECT_EQ(artikli(), s.red);
    }
    f->chkFilter->click();
    EXPECT_EQ(artikli(), (QList<qint64>{b, a}));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(PrenosMreza, AnAlternativeQuantityWithoutUnitsIsRefusedAfterTheEdit) {
    EXPECT_FALSE(kucaj(f, b, kAltPrenos, QStringLiteral("2")));
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());  // not while the edit is on
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Artikal nema zadat odnos alternativne jedinice mere.")});
    EXPECT_EQ(celija(f, b, kAltPrenos), QString());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tmpui%1 WHERE t_kol <> 0").arg(P::ProcesID)), 0);
    // Not a number, or out of range: the cell keeps its value.
    EXPECT_FALSE(kucaj(f, a, kPrenos, QStringLiteral("1e13")));
    EXPECT_FALSE(kucaj(f, a, kPrenos, QStringLiteral("abc")));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tmpui%1 WHERE t_kol <> 0").arg(P::ProcesID)), 0);
}

TEST_F(PrenosMreza, AWarehouseWhoseSellingListIsReadOnlyLeavesTheSideWithoutAList) {
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 2 WHERE m_id = 2"));  // the read-only purchase list
    ASSERT_NO_FATAL_FAILURE(otvoriPonovo());
    EXPECT_EQ(f->cbCen2->currentIndex(), -1);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{Prenos::porukaBezCenovnika()});
    EXPECT_EQ(celija(f, a, kPc2), QString());
}

// Enter in the header's numbers and dates moves on (the pickers still get the key); F3 in
// the grid reaches the filter box, where Enter turns the filter on and off; a character
// typed in a price or VAT column searches nothing and leaves the row where it is.
TEST_F(PrenosMreza, KeysOfTheHeaderFieldsTheFilterBoxAndTheNumberColumns) {
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    QApplication::processEvents();
    auto taster = [](QWidget* w, int kljuc, const QString& tekst = {}) {
        QKeyEvent e(QEvent::KeyPress, kljuc, Qt::NoModifier, tekst);
        QApplication::sendEvent(w, &e);
    };
    const QList<QWidget*> redom = {static_cast<QWidget*>(f->Text1[0]), f->DTPicker1, f->Text1[1], f->DTPicker2, f->cbPar};
    redom.first()->setFocus();
    for (int i = 0; i + 1 < redom.size(); ++i) {
        taster(redom[i], Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(redom[i + 1]->hasFocus()) << i;
    }
    f->DataGrid1->setFocus();
    taster(f->DataGrid1, Qt::Key_F3);
    EXPECT_TRUE(f->txtFilter->hasFocus());
    f->txtFilter->setText(QStringLiteral("A9"));
    taster(f->txtFilter, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(f->chkFilter->isChecked());
    EXPECT_EQ(artikli(), QList<qint64>{b});
    taster(f->txtFilter, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(f->chkFilter->isChecked());
    EXPECT_EQ(artikli(), (QList<qint64>{b, a}));
    for (const int kolona : {int(kPc1), int(kPc2), int(kNabavna), int(kPorez)}) {
        SCOPED_TRACE(kolona);
        f->DataGrid1->setCurrentIndex(f->modelStavki()->index(1, kolona));
        taster(f->DataGrid1, 0, QStringLiteral("9"));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), 1);
        EXPECT_EQ(f->DataGrid1->currentIndex().column(), kolona);
    }
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

// An article without a stock row shows a blank and its unit as its stock, not a stock of
// 0; without a price row it shows no selling and no purchase price.
TEST_F(PrenosMreza, AnArticleWithoutStockOrPriceRowsShowsBlanks) {
    const qint64 c = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'C1', a_ajmk = 4, a_jm = 'kom', a_ajm = 'pak' WHERE a_id = ?"), {c});
    Sql::izvrsi(QStringLiteral("DELETE FROM zalihe WHERE z_art = ?"), {c});
    Sql::izvrsi(QStringLiteral("DELETE FROM cene WHERE c_art = ?"), {c});
    ASSERT_NO_FATAL_FAILURE(otvoriPonovo(false));
    ASSERT_GE(red(f, c), 0);
    struct Slucaj {
        int kolona;
        qint64 art;
        const char* tekst;
    } const slucajevi[] = {
        {kMag1, c, " kom"}, {kAltMag1, c, " pak"}, {kMag2, c, " kom"}, {kPc1, c, ""}, {kNabavna, c, ""},
        // With its rows, an article shows its numbers.
        {kMag1, a, "10,00 kom"}, {kAltMag1, a, "2,50 pak"}, {kPc1, a, "150,00"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kolona);
        EXPECT_EQ(celija(f, s.art, s.kolona), QString::fromUtf8(s.tekst));
    }
}

TEST_F(PrenosMreza, EnterInTheHeaderListsChoosesThenMovesOn) {
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    QApplication::processEvents();
    auto enter = [](QWidget* w) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &e);
    };
    f->cbPar->setFocus();
    enter(f->cbPar);
    EXPECT_EQ(f->cbPar->currentIndex(), 0);  // nothing chosen: one entry down, the focus stays
    EXPECT_TRUE(f->cbPar->hasFocus());
    const QList<QWidget*> redom = {f->cbPar, f->cbMag1, f->cbCen1, f->cbMag2, f->cbCen2, f->DataGrid1};
    for (int i = 0; i + 1 < redom.size(); ++i) {
        enter(redom[i]);
        EXPECT_TRUE(redom[i + 1]->hasFocus()) << i;
    }
}

}  // namespace

namespace {

// A transfer dated today of an article with a long card in both warehouses, saved from the
// editor: the walk inside its write takes only the transfer's own two lines, dated after the
// whole card, and stores the prices a walk from scratch stores and the stock a recount counts.
TEST_F(PrenosMreza, ATransferDatedTodayWalksOnlyItsOwnLinesInsideItsWrite) {
    for (int d = 0; d < 30; ++d) {
        const QString dat = QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate);
        const qint64 m = 1 + d % 2;
        ulaz(dokument(rUlaz, QStringLiteral("S%1").arg(d), dat, m), a, m, 10, 90 + d % 7, 0, 0, dat);
        izlaz(dokument(rIzlaz, QStringLiteral("I%1").arg(d), dat, m, 0, QStringLiteral("11:00:00")), a, m, 4, 0, 150, dat);
    }
    Zalihe::prebroj(1);
    Zalihe::prebroj(2);
    Zalihe::prosecneCeneSkupa({a, b});
    otvoriPonovo();
    f->cbPar->setCurrentIndex(0);
    ASSERT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("2")));
    Zalihe::Kartica::koraciSetnje().isprazni();
    f->cmdSnimi->click();
    QApplication::processEvents();
    ASSERT_FALSE(frmDokumentPrenos::instanca()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat = ?"),
                   {a, QDate::currentDate().toString(Qt::ISODate)}),
              1);
    EXPECT_LE(Zalihe::Kartica::koraciSetnje().uUpisu.load(), 2);
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    const QString cene = QStringLiteral("SELECT 'i', rowid, i_ncena FROM izlaz UNION ALL SELECT 'u', rowid, u_ncena FROM ulaz "
                                        "UNION ALL SELECT 'c', c_art, c_1 || ' ' || c_3 FROM cene ORDER BY 1, 2");
    const QList<QVariantList> posle = redovi(cene);
    Transakcija t;
    Zalihe::prosecneCeneSkupa({a, b});
    EXPECT_EQ(posle, redovi(cene));
}

// The first save naming an article whose stored purchase prices all differ from the walk's
// (a file never walked; transfers either way, so that the walk of the card as read goes back):
// a transfer saved from the editor, dated today and back-dated. The corrections of the card's
// lines before the transfer's date go in writes of their own before the save's: its write
// walks only the card's rows from its date on and its own two, and writes the price of no
// line dated before it. After it every stored price is a walk from scratch's and the stock a
// recount's.
TEST_F(PrenosMreza, AFirstTransferOnACardNeverWalkedWalksAndWritesOnlyFromItsDateInsideItsWrite) {
    struct Slucaj {
        const char* opis;
        QDate datum;
    };
    const Slucaj slucajevi[] = {{"dated today", QDate::currentDate()}, {"back-dated", QDate(2024, 1, 25)}};
    nehodanaKartica(a, 30);
    nehodanaKartica(b, 30);
    Zalihe::prebroj(1);
    Zalihe::prebroj(2);
    const QString cene = QStringLiteral("SELECT 'i', rowid, i_ncena FROM izlaz UNION ALL SELECT 'u', rowid, u_ncena FROM ulaz "
                                        "UNION ALL SELECT 'c', c_art, c_1 || ' ' || c_3 FROM cene ORDER BY 1, 2");
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const qint64 art = s.datum == QDate::currentDate() ? a : b;
        const QString dat = s.datum.toString(Qt::ISODate);
        const qint64 odDatuma = broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ? AND u_dat >= ?) + "
                                                    "(SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat >= ?)"),
                                     {art, dat, art, dat});
        Zalihe::Kartica::Unapred::zaboravi();
        otvoriPonovo();
        f->cbPar->setCurrentIndex(0);
        f->DTPicker1->setDate(s.datum);
        ASSERT_TRUE(kucaj(f, art, kPrenos, QStringLiteral("2")));
        Zalihe::Kartica::koraciSetnje().isprazni();
        {
            const CeneUpisaDokumenta upis;
            f->cmdSnimi->click();
            QApplication::processEvents();
            ASSERT_FALSE(frmDokumentPrenos::instanca()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(upis.pre(dat), 0);
        }
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_art = ? AND i_dat = ? AND i_kol = 2 AND i_mag = 1 "
                                      "AND i_dok = (SELECT max(d_id) FROM dokumenti)"),
                       {art, dat}),
                  1);
        EXPECT_LE(Zalihe::Kartica::koraciSetnje().uUpisu.load(), odDatuma + 2);
        EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
        const QList<QVariantList> posle = redovi(cene);
        Transakcija t;
        Zalihe::prosecneCeneSkupa({art});
        EXPECT_EQ(posle, redovi(cene));
    }
}

TEST_F(PrenosMreza, TheQuantityBeingTypedIsSavedWithTheTransfer) {
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    f->cbPar->setCurrentIndex(0);
    f->cbMag2->setCurrentIndex(f->cbMag2->findText(QStringLiteral("Magacin 2")));
    const QModelIndex i = f->DataGrid1->model()->index(red(f, a), kPrenos);
    f->DataGrid1->setCurrentIndex(i);
    f->DataGrid1->edit(i);
    QApplication::processEvents();
    auto* editor = f->DataGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("3,5"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmDokumentPrenos::instanca());
    EXPECT_EQ(redovi(QStringLiteral("SELECT i_art, i_kol FROM izlaz WHERE i_dok = (SELECT max(d_id) FROM dokumenti)")),
              (QList<QVariantList>{{a, 3.5}}));
    EXPECT_DOUBLE_EQ(zaliha(a, 2).toDouble(), 3.5);
}

}  // namespace

namespace {

TEST_F(PrenosMreza, F5ShowsTheArticlesCardInTheSourceWarehouse) {
    const qint64 d = dokument(rIzlaz, QStringLiteral("2"), QStringLiteral("2024-03-02"));
    izlaz(d, a, 1, 4, 100, 150);
    izlaz(d, a, 2, 1, 100, 150);  // another warehouse: not on the card
    frmKartica* k = karticaF5(a);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Caption(), QStringLiteral("Kartica artikla B1 ŠRAF 'X'"));
    EXPECT_EQ(k->model()->rowCount(), 2);
    EXPECT_EQ(k->Label1[5]->text(), QStringLiteral("6,00"));
}

TEST_F(PrenosMreza, AResizeLaysOutTheControlsAndPullsTheWindowBackIntoTheMainWindow) {
    mdi->show();
    auto* okvir = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(okvir);
    const auto px = [this](double twips) { return Twips::uPiksele(twips, f); };
    okvir->move(mdi->width() - 50, 20);
    f->resize(px(13000), px(9000));
    QApplication::processEvents();
    const auto r = Prenos::rasporedPrenosa(Twips::uTwips(f->width(), f), Twips::uTwips(f->height(), f));
    for (const char* ime : {"Frame1", "Frame3", "DataGrid1", "Label11", "txtNap", "cmdSnimi", "cmdOdustani", "txtFilter"}) {
        SCOPED_TRACE(ime);
        QWidget* c = f->findChild<QWidget*>(QString::fromLatin1(ime));
        ASSERT_TRUE(c);
        const Prenos::Mesto& m = r[QString::fromLatin1(ime)];
        EXPECT_EQ(c->geometry(), QRect(px(m.levo), px(m.vrh), px(m.sirina), px(m.visina)));
    }
    // Its right edge went past the main window's: back to 10 twips from the left, the top kept.
    EXPECT_EQ(okvir->x(), px(10));
    EXPECT_EQ(okvir->y(), 20);
    // The switch's caption is not cut where the font is wider than designed: the switch ends
    // before the filter box.
    EXPECT_GE(f->Check1->width(), std::min(f->Check1->sizeHint().width(), f->txtFilter->x() - f->Check1->x() - 4));
    EXPECT_LT(f->Check1->geometry().right(), f->txtFilter->x());
}

TEST_F(PrenosMreza, F5CountsEveryDocumentOfAStockMovingRegisterWhateverItsDateOrRealisation) {
    // An unrealised issue far in the future, sold with a discount: on the card at its net price.
    const qint64 d = dokument(rIzlaz, QStringLiteral("2"), QStringLiteral("2031-01-01"));
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 0 WHERE d_id = ?"), {d});
    izlaz(d, a, 1, 2, 100, 200, QStringLiteral("2031-01-01"));
    Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_rab = 10 WHERE i_dok = ?"), {d});
    // An order does not move stock: never on the card.
    izlaz(dokument(rNarudzbina, QStringLiteral("3")), a, 1, 3, 100, 200);
    frmKartica* k = karticaF5(a);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->model()->rowCount(), 2);
    EXPECT_EQ(redovi(QStringLiteral("SELECT t_izlaz, t_pc, t_stanje FROM ") + Zalihe::tabelaKartice() +
                     QStringLiteral(" WHERE t_izlaz IS NOT NULL")),
              (QList<QVariantList>{{2.0, 180.0, 8.0}}));
    EXPECT_EQ(k->Label1[3]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(k->Label1[4]->text(), QStringLiteral("2,00"));
    EXPECT_EQ(k->Label1[5]->text(), QStringLiteral("8,00"));
}

}  // namespace

namespace {

TEST_F(PrenosMreza, TypeAheadFindsTheRowByTheTextTheGridShows) {
    auto kuca = [&](const QString& t) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(f->DataGrid1, &e);
    };
    struct Slucaj {
        int kolona;
        const char* tekst;
        qint64 art;
    } const slucajevi[] = {
        {kNaziv, "š", a}, {kNaziv, "v", b}, {kSifra, "b1", a}, {kSifra, "a", b},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        f->DataGrid1->setCurrentIndex(f->modelStavki()->index(0, s.kolona));
        // Esc empties the search begun before.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f->DataGrid1, &esc);
        for (const QChar c : QString::fromUtf8(s.tekst)) kuca(QString(c));
        EXPECT_EQ(f->modelStavki()->vrednost(f->DataGrid1->currentIndex().row(), kArt).toLongLong(), s.art);
        // The label under the grid's right end echoes the search.
        EXPECT_EQ(f->Label11->text(), QString::fromUtf8(s.tekst));
    }
}

// Only the code and the name search: a character typed in a stock column (in either unit,
// of either warehouse) or a price column, one that would begin another row's text there,
// leaves the grid on its row and the search as it was.
TEST_F(PrenosMreza, ACharacterTypedInAStockOrPriceColumnSearchesNothing) {
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_2 = 3 WHERE z_art = ?"), {a});
    ASSERT_NO_FATAL_FAILURE(otvoriPonovo());
    ASSERT_EQ(artikli(), (QList<qint64>{b, a}));
    struct Slucaj {
        int kolona;
        const char* tekst;  // begins row a's text in that column
    } const slucajevi[] = {
        {kMag1, "10"}, {kAltMag1, "2"}, {kMag2, "3"}, {kAltMag2, "0,7"}, {kPc1, "1"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kolona);
        const QString uRedu = celija(f, a, s.kolona);
        ASSERT_TRUE(uRedu.startsWith(QString::fromUtf8(s.tekst))) << uRedu.toStdString();
        ASSERT_FALSE(celija(f, b, s.kolona).startsWith(QString::fromUtf8(s.tekst)));
        f->DataGrid1->setCurrentIndex(f->modelStavki()->index(0, kSifra));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f->DataGrid1, &esc);
        f->DataGrid1->setCurrentIndex(f->modelStavki()->index(0, s.kolona));
        for (const QChar c : QString::fromUtf8(s.tekst)) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f->DataGrid1, &e);
        }
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
        EXPECT_EQ(f->DataGrid1->currentIndex().column(), s.kolona);
        EXPECT_EQ(f->Label11->text(), QString());
    }
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

}  // namespace

namespace {

// Pictures of the transfer editor with quantities typed, for looking at (RAVO_SNIMCI names
// the folder).
TEST_F(PrenosMreza, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    mdi->show();
    f->cbPar->setCurrentIndex(0);
    f->cbMag2->setCurrentIndex(f->cbMag2->findText(QStringLiteral("Magacin 2")));
    ASSERT_TRUE(kucaj(f, a, kPrenos, QStringLiteral("3,5")));
    ASSERT_TRUE(kucaj(f, b, kPrenos, QStringLiteral("2")));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/prenos.png")));
}

}  // namespace
