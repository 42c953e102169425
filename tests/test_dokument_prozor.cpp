// The document editor window: opening each kind new and stored, the item grid's editing,
// locks, formats, filter and type-ahead, the header handlers, cost lines, the work order.
#include "Cekanje.h"
#include "RadnjeNaTraci.h"
#include "ZaliheOkruzenje.h"

#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/ModelStavki.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "reports/Pregledac.h"
#include "reports/frmKartica.h"
#include "masterdata/frmNovi.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <sqlite3.h>

#include <cmath>

namespace P = Promenljive;
using Urednik::Vrsta;

namespace {

class DokumentProzor : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1400, 900);
        RegistarProzora::postaviMdi(mdi.get());
        frmDokument::registruj();
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        P::InoValuta = QStringLiteral("EUR");
        P::DefaultPorez = QStringLiteral("20");
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_tippdv = 1 WHERE r_id = ?"), {rUlaz});
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv, p_grad, p_rab, p_odl) VALUES ('Alfa', 'Niš', 5, 30), "
                                   "('Beta', 'Novi Sad', NULL, NULL)"));
        for (const char* s : {"AB1", "AC1", "ABZ", "Š1"}) {
            const qint64 id = artikal();
            Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = ?, a_naziv = ?, a_por = 20, a_ajmk = 12, a_jm = 'kom' WHERE a_id = ?"),
                        {QString::fromUtf8(s), QStringLiteral("Naziv ") + QString::fromUtf8(s), id});
            art << id;
        }
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Šraf ''x'' 50%' WHERE a_id = ?"), {art[3]});
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 150, c_2 = 100"));
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 10"));
        Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES ('2024-01-01', 1, 117.5)"));
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::postaviMdi(nullptr);
        mdi.reset();
        ZaliheTest::TearDown();
    }

    frmDokument* otvori(qint64 reg, const char* mod, qint64 dok = 0, const char* grupa = "rob") {
        P::RegID = QString::number(reg);
        P::Mod = QString::fromLatin1(mod);
        P::RegGrupa = QString::fromLatin1(grupa);
        P::SledeciBroj = 41;
        if (dok) frmDokument::predajDokument(dok);
        RegistarProzora::prikazi(QStringLiteral("frmDokument"));
        QApplication::processEvents();
        return frmDokument::instanca();
    }
    // A currency chosen in the editor's box on a date: the rate the box shows then, and the
    // message said ("" none).
    struct KursNaDan {
        const char* valuta;
        QDate datum;
        const char* kurs;
        QString poruka;
    };
    // The document dated s.datum, the currency chosen as the user chooses it.
    void proveriKurs(frmDokument* f, const KursNaDan& s) {
        SCOPED_TRACE(s.valuta);
        dijalozi.prikazano.clear();
        f->DTPicker1->setDate(s.datum);
        const int k = f->cbValuta->findText(QString::fromLatin1(s.valuta));
        f->cbValuta->setCurrentIndex(k);
        emit f->cbValuta->activated(k);
        EXPECT_EQ(f->Text1[2]->text(), QString::fromLatin1(s.kurs));
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka.isEmpty() ? QStringList() : QStringList{s.poruka});
    }
    static QStringList kolona(QAbstractItemModel* m, int k) {
        QStringList l;
        for (int r = 0; r < m->rowCount(); ++r) l << m->index(r, k).data().toString();
        return l;
    }
    static void kuca(QWidget* w, int taster, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
        QKeyEvent e(QEvent::KeyPress, taster, mod, tekst);
        QApplication::sendEvent(w, &e);
    }
    qint64 ulazSaStavkama() {
        const qint64 d = dokument(rUlaz, QStringLiteral("7"));
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_kurs = 117.25, d_tippdv = 2, d_par = (SELECT p_id FROM partneri WHERE p_naziv='Beta'), "
                                   "d_val = '2024-03-31', d_nap = 'stara' WHERE d_id = ?"),
                    {d});
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok,u_art,u_mag,u_kol,u_ncena,u_pcena,u_rab,u_por) VALUES (?,?,1,10,100,150,5,10)"),
                    {d, art[1]});
        return d;
    }
    // Runs the event loop until uslov holds (each case's uslov comes true; only a hang waits
    // the whole limit).
    static void cekaj(const std::function<bool()>& uslov) { cekajDok(uslov); }
    static double t(qint64 a, const char* k) {
        return Sql::vrednost(QStringLiteral("SELECT %1 FROM %2 WHERE t_art = ?").arg(QLatin1String(k), Urednik::RadneTabele::tmpui()), {a})
            .toDouble();
    }

    std::unique_ptr<QMdiArea> mdi;
    QList<qint64> art;
};

}  // namespace

TEST_F(DokumentProzor, OpensEachKindNew) {
    struct Slucaj {
        const char* naziv;
        qint64 Vrsta_;
        const char* grupa;
        Vrsta vrsta;
        bool artikli, troskovi, tipPdv;
        const char* okvir4;
        const char* dugme;
    };
    const Slucaj slucajevi[] = {
        {"ulaz robe", rUlaz, "rob", Vrsta::RobaUlaz, true, false, true, "Troškovi", "Upiši trošak"},
        {"izlaz robe", rIzlaz, "rob", Vrsta::RobaIzlaz, true, false, true, "Troškovi", "Upiši trošak"},
        {"nivelacija", rNivelacija, "niv", Vrsta::Nivelacija, true, false, false, "Troškovi", "Upiši trošak"},
        {"troškovi", rTroskovi, "rob", Vrsta::UslugeUlaz, false, true, true, "Troškovi", "Upiši trošak"},
        {"usluge", rUsluge, "rob", Vrsta::UslugeIzlaz, false, true, true, "Usluge", "Upiši uslugu"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        frmDokument* f = otvori(s.Vrsta_, "new", 0, s.grupa);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->stanje().profil.vrsta, s.vrsta);
        EXPECT_EQ(f->Text1[0]->text(), QStringLiteral("42"));
        EXPECT_EQ(f->Text1[4]->text(), QStringLiteral("42"));
        EXPECT_EQ(f->DTPicker1->date(), QDate::currentDate());
        EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("117,5"));  // the newest rate of EUR
        EXPECT_EQ(f->Frame3->isVisibleTo(f), s.artikli);
        EXPECT_EQ(f->Frame4->isVisibleTo(f), s.troskovi);
        EXPECT_EQ(f->cbTipPDV->isVisibleTo(f), s.tipPdv);
        EXPECT_EQ(f->Frame4->title(), QString::fromUtf8(s.okvir4));
        EXPECT_EQ(f->cmdUpisiTrosak->text(), QString::fromUtf8(s.dugme));
        EXPECT_EQ(f->ComboMag->currentText(), QStringLiteral("Glavni magacin"));  // the default warehouse
        EXPECT_EQ(f->stanje().magacinId, 1);
        EXPECT_TRUE(f->cmdSnimi->isEnabled());  // the save is part of the program
        if (s.artikli) {
            EXPECT_EQ(f->ComboCen->currentText(), QStringLiteral("Osnovni cenovnik"));
            EXPECT_EQ(f->modelStavki()->rowCount(), 4);
            EXPECT_EQ(t(art[0], "t_pc"), 150.0);
            EXPECT_EQ(t(art[0], "t_nc"), s.vrsta == Vrsta::Nivelacija ? 150.0 : 100.0);
            EXPECT_EQ(f->modelStavki()->index(0, 3).data().toString(), QStringLiteral("10 kom"));
        }
        // Goods receipts propose the register's VAT type 1: article rates.
        if (s.vrsta == Vrsta::RobaUlaz) EXPECT_EQ(t(art[0], "t_por"), 20.0);
        // "&Izlaz" writes nothing.
        const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        f->cmdOdustani->click();
        QApplication::processEvents();
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
        EXPECT_FALSE(frmDokument::instanca());
    }
}

// The item grid's STANJE shows the warehouse's stock rounded to the program's decimals, as the
// stock window shows it: a stock summed from many entries showed its binary tail
// ("-742,350000000023 kom") beside ALT_STANJE's -742,35.
TEST_F(DokumentProzor, TheStockColumnShowsTheStockRoundedAsTheStockWindowShowsIt) {
    const struct {
        double zaliha;
        int decimale;
        const char* stanje;
    } slucajevi[] = {
        {-742.350000000023, 2, "-742,35 kom"},
        {-968.699999999977, 2, "-968,7 kom"},
        {10, 2, "10 kom"},
        {2.3456, 3, "2,346 kom"},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.stanje);
        P::Decimale = qint16(s.decimale);
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = ? WHERE z_art = ?"), {s.zaliha, art[0]});
        frmDokument* f = otvori(rUlaz, "new");
        ASSERT_TRUE(f);
        QAbstractItemModel* m = f->modelStavki();
        int red = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (f->modelStavki()->artikal(r) == art[0]) red = r;
        ASSERT_GE(red, 0);
        EXPECT_EQ(m->index(red, 3).data().toString(), QString::fromLatin1(s.stanje));
        f->cmdOdustani->click();
        QApplication::processEvents();
        ASSERT_FALSE(frmDokument::instanca());
    }
}

TEST_F(DokumentProzor, OpensStoredDocumentsAndKeepsNothingOfThePrevious) {
    const qint64 d = ulazSaStavkama();
    const qint64 izl = dokument(rIzlaz, QStringLiteral("8"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok,i_art,i_mag,i_kol,i_ncena,i_pcena,i_rab,i_por) VALUES (?,?,1,2,90,200,10,20)"),
                {izl, art[2]});
    const qint64 niv = dokument(rNivelacija, QStringLiteral("9"));
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok,n_art,n_mag,n_kol,n_scena,n_ncena,n_por) VALUES (?,?,1,3,100,120,20)"),
                {niv, art[0]});
    const qint64 usl = dokument(rUsluge, QStringLiteral("10"));
    usluga(usl, 3, 12.5, 7.5);

    struct Slucaj {
        const char* naziv;
        qint64 dok;
        qint64 registarStabla;  // a pick left the tree elsewhere: the document's own register counts
        Vrsta vrsta;
        QStringList sifre;
        QString neto;
        QString kurs;
    };
    const Slucaj slucajevi[] = {
        {"ulaz", d, rIzlaz, Vrsta::RobaUlaz, {QStringLiteral("AC1")}, QStringLiteral("950,00"), QStringLiteral("117,25")},
        {"izlaz", izl, rUlaz, Vrsta::RobaIzlaz, {QStringLiteral("ABZ")}, QStringLiteral("360,00"), QStringLiteral("1")},
        {"nivelacija", niv, rUlaz, Vrsta::Nivelacija, {QStringLiteral("AB1")}, QStringLiteral("360,00"), QStringLiteral("1")},
        {"usluge", usl, rUlaz, Vrsta::UslugeIzlaz, {}, {}, QStringLiteral("1")},
        {"ulaz ponovo", d, rUlaz, Vrsta::RobaUlaz, {QStringLiteral("AC1")}, QStringLiteral("950,00"), QStringLiteral("117,25")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        frmDokument* f = otvori(s.registarStabla, "chg", s.dok);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->stanje().profil.vrsta, s.vrsta);
        EXPECT_EQ(f->stanje().dokumentId, s.dok);
        EXPECT_EQ(P::DokumentID, s.dok);
        EXPECT_EQ(f->Text1[2]->text(), s.kurs);
        if (s.vrsta == Vrsta::UslugeIzlaz) {
            ASSERT_EQ(f->modelTroskova()->rowCount(), 1);
            EXPECT_EQ(f->modelTroskova()->index(0, 10).data().toString(), QStringLiteral("45,00"));
        } else {
            EXPECT_TRUE(f->Check1->isChecked());
            EXPECT_EQ(kolona(f->modelStavki(), 1), s.sifre);
            EXPECT_EQ(f->modelStavki()->index(0, 12).data().toString(), s.neto);
            EXPECT_EQ(f->modelTroskova()->rowCount(), 0);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE t_kol <> 0").arg(Urednik::RadneTabele::tmpui())), 1);
        }
        if (s.dok == d) {
            EXPECT_EQ(f->ComboPar->currentText(), QStringLiteral("Beta"));
            EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("30"));  // due date less date
            EXPECT_EQ(f->Text1[3]->text(), QStringLiteral("0"));
            EXPECT_EQ(f->txtNap->toPlainText(), QStringLiteral("stara"));
            EXPECT_EQ(f->cbTipPDV->currentText(), QStringLiteral("Nabavka bez prava na odbitak PDV"));
            EXPECT_EQ(t(art[1], "t_por"), 10.0);  // the line keeps its stored rate
            EXPECT_EQ(t(art[0], "t_por"), 20.0);  // the other rows take the type's
        }
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
}

TEST_F(DokumentProzor, DeletedDocumentOrMissingSubRegisterDoesNotOpen) {
    const qint64 d = ulazSaStavkama();
    Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {d});
    otvori(rUlaz, "chg", d);
    QApplication::processEvents();
    EXPECT_FALSE(frmDokument::instanca());
    const qint64 rn = registar("PRO", "RN", false, false, true);
    otvori(rn, "new", 0, "pro");
    QApplication::processEvents();
    EXPECT_FALSE(frmDokument::instanca());
    EXPECT_EQ(dijalozi.tekstovi(),
              (QStringList{QStringLiteral("Dokument je u međuvremenu obrisan. Ne može biti otvoren."),
                           QStringLiteral("Registrator radnih naloga nema podregistrator za izdavanje materijala. Radni nalog ne "
                                          "može biti otvoren.")}));
}

TEST_F(DokumentProzor, EditingLocksConversionsAndNetValue) {
    struct Slucaj {
        const char* naziv;
        qint64 reg;
        QList<int> menja;
    };
    const Slucaj slucajevi[] = {
        {"ulaz", rUlaz, {5, 6, 7, 8, 9}},
        {"izlaz", rIzlaz, {5, 6, 8, 9}},
        {"nivelacija", rNivelacija, {5, 6, 7, 8}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        frmDokument* f = otvori(s.reg, "new");
        ModelStavki* m = f->modelStavki();
        for (int k = 0; k <= 12; ++k)
            EXPECT_EQ(bool(m->flags(m->index(0, k)) & Qt::ItemIsEditable), s.menja.contains(k)) << k;
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
    frmDokument* f = otvori(rIzlaz, "new");
    ModelStavki* m = f->modelStavki();
    // Quantity 30 with 12 per alternative unit: 2,50; 3 alternative units: 36,00.
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("30")));
    EXPECT_EQ(m->index(0, 6).data().toString(), QStringLiteral("2,50"));
    ASSERT_TRUE(m->setData(m->index(0, 6), QStringLiteral("3")));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("36,00"));
    // 10 × 100 less 5 % is 950; a cleared discount with quantity 2 and price 10 gives 20.
    struct Neto {
        const char* kol;
        const char* cena;
        const char* rab;
        const char* neto;
    } const neto[] = {{"10", "100", "5", "950,00"}, {"2", "10", "", "20,00"}, {"1,5", "2.5", "0", "3,75"}};
    for (const Neto& n : neto) {
        SCOPED_TRACE(n.neto);
        ASSERT_TRUE(m->setData(m->index(0, 5), QString::fromLatin1(n.kol)));
        ASSERT_TRUE(m->setData(m->index(0, 8), QString::fromLatin1(n.cena)));
        ASSERT_TRUE(m->setData(m->index(0, 9), QString::fromLatin1(n.rab)));
        EXPECT_EQ(m->index(0, 12).data().toString(), QString::fromLatin1(n.neto));
    }
    // The row reaches tmpui when it is stored: on Enter.
    EXPECT_EQ(t(art[0], "t_kol"), 0.0);
    f->DataGrid1->setCurrentIndex(m->index(0, 5));
    kuca(f->DataGrid1, Qt::Key_Return);
    EXPECT_EQ(t(art[0], "t_kol"), 1.5);
    EXPECT_EQ(t(art[0], "t_netovrednost"), 3.75);
    // ... and when the row changes.
    ASSERT_TRUE(m->setData(m->index(1, 5), QStringLiteral("4")));
    f->DataGrid1->setCurrentIndex(m->index(1, 5));
    f->DataGrid1->setCurrentIndex(m->index(2, 5));
    EXPECT_EQ(t(m->artikal(1), "t_kol"), 4.0);
    // ... and before a bulk change (a discount typed into the header).
    ASSERT_TRUE(m->setData(m->index(2, 5), QStringLiteral("6")));
    f->Text1[3]->setText(QStringLiteral("5"));
    f->Text1_Change(3);
    EXPECT_EQ(t(m->artikal(2), "t_kol"), 6.0);
    EXPECT_EQ(t(art[3], "t_rab"), 5.0);
    EXPECT_EQ(t(m->artikal(2), "t_rab"), 0.0);
    // A cell still being edited when a bulk change comes is stored first.
    mdi->show();
    f->DataGrid1->setCurrentIndex(m->index(3, 5));
    f->DataGrid1->edit(m->index(3, 5));
    auto* ed = f->DataGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(ed);
    ed->setText(QStringLiteral("7"));
    f->Text1[3]->setText(QStringLiteral("4"));
    f->Text1_Change(3);
    EXPECT_EQ(t(m->artikal(3), "t_kol"), 7.0);
    EXPECT_EQ(t(m->artikal(3), "t_rab"), 5.0);  // a line keeps its own discount
    // A text that is no number is refused, said after the edit.
    EXPECT_FALSE(m->setData(m->index(0, 5), QStringLiteral("dva")));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Polje \"KOLIČINA\" mora biti broj.")});
}

TEST_F(DokumentProzor, NumberFormatsFollowDecimale) {
    struct Slucaj {
        int decimale;
        const char* grupa;
        qint64 reg;
        const char* prikaz;
    };
    const qint64 rn = registar("PRO", "RN", false, false, true);
    const qint64 mat = registar("I", "MAT", true, false, true);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ?, r_mag = 1 WHERE r_id = ?"), {rn, mat});
    const Slucaj slucajevi[] = {
        {0, "rob", rIzlaz, "1.234"}  /* half to even */,
        {2, "rob", rIzlaz, "1.234,50"},
        {12, "rob", rIzlaz, "1.234,5000000000"},
        {2, "pro", rn, "1.234,5000"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.prikaz);
        P::Decimale = qint16(s.decimale);
        frmDokument* f = otvori(s.reg, "new", 0, s.grupa);
        ASSERT_TRUE(f);
        ModelStavki* m = f->modelStavki();
        ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("1234,5")));
        EXPECT_EQ(m->index(0, 5).data().toString(), QString::fromLatin1(s.prikaz));
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
}

// Texts typed into the item grid's cells through the cell editor and Enter: a number in the
// grid's shown form or the plain one is taken; no number, or one out of the column's range,
// is refused with the column's message after the editor has closed, the cell keeping its
// value and nothing reaching tmpui.
TEST_F(DokumentProzor, TypedCellNumbersAreReadInBothFormsAndKeptInTheirRange) {
    frmDokument* f = otvori(rIzlaz, "new");
    ModelStavki* m = f->modelStavki();
    mdi->show();
    const QString nijeBroj = QStringLiteral("Polje \"KOLIČINA\" mora biti broj.");
    const QString iznos = QStringLiteral("Polje \"KOLIČINA\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.");
    struct Slucaj {
        QString tekst;
        int kolona;
        QString prikaz;   // what the cell shows afterwards
        QString poruka;   // the one message, empty for none
    };
    const Slucaj slucajevi[] = {
        {QStringLiteral("1.234,5"), 8, QStringLiteral("1.234,50"), {}},
        {QStringLiteral("20.5"), 8, QStringLiteral("20,50"), {}},
        {QStringLiteral("1.234,5"), 5, QStringLiteral("1.234,50"), {}},
        {QStringLiteral("-0"), 5, QStringLiteral("0,00"), {}},
        {QString(), 5, QStringLiteral("0,00"), {}},
        {QStringLiteral("nan"), 5, QStringLiteral("7,00"), nijeBroj},
        {QStringLiteral("inf"), 5, QStringLiteral("7,00"), nijeBroj},
        {QStringLiteral("1e400"), 5, QStringLiteral("7,00"), nijeBroj},
        {QStringLiteral("0x10"), 5, QStringLiteral("7,00"), nijeBroj},
        {QString(5 * 1024 * 1024, QLatin1Char('7')), 5, QStringLiteral("7,00"), nijeBroj},
        {QStringLiteral("1e308"), 5, QStringLiteral("7,00"), iznos},
        {QStringLiteral("-1e308"), 5, QStringLiteral("7,00"), iznos},
        {QStringLiteral("1e308"), 8, QStringLiteral("150,00"),
         QStringLiteral("Polje \"PRODAJNA\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.")},
        {QStringLiteral("150"), 9, QStringLiteral("0,00"), QStringLiteral("Polje \"RABAT\" mora biti broj od -100 do 100.")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.left(20).toStdString() + " in " + std::to_string(s.kolona));
        // The row as stored before: 7 at the list's price, no discount.
        ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("7")));
        ASSERT_TRUE(m->setData(m->index(0, 8), QStringLiteral("150")));
        ASSERT_TRUE(m->setData(m->index(0, 9), QStringLiteral("0")));
        f->DataGrid1->setCurrentIndex(m->index(0, s.kolona));
        kuca(f->DataGrid1, Qt::Key_Return);
        dijalozi.prikazano.clear();
        f->DataGrid1->setFocus();
        f->DataGrid1->edit(m->index(0, s.kolona));
        auto* ed = f->DataGrid1->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(ed);
        ed->setText(s.tekst);
        kuca(ed, Qt::Key_Return);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka.isEmpty() ? QStringList() : QStringList{s.poruka});
        EXPECT_EQ(m->index(0, s.kolona).data().toString(), s.prikaz);
        f->DataGrid1->setCurrentIndex(m->index(0, s.kolona));
        kuca(f->DataGrid1, Qt::Key_Return);
        for (const char* k : {"t_kol", "t_pc", "t_rab", "t_netovrednost"})
            EXPECT_TRUE(std::isfinite(t(art[0], k)) && std::fabs(t(art[0], k)) < 1e12) << k;
        if (!s.poruka.isEmpty()) EXPECT_EQ(t(art[0], "t_kol"), 7.0);
    }
    // The other quantity is converted half to even, as every amount is shown: 1 of 8 per
    // alternative unit is 0,125, shown and stored as 0,12.
    f->cmdOdustani->click();
    QApplication::processEvents();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_ajmk = 8 WHERE a_id = ?"), {art[0]});
    f = otvori(rIzlaz, "new");
    m = f->modelStavki();
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("1")));
    EXPECT_EQ(m->index(0, 6).data().toString(), QStringLiteral("0,12"));
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("3")));
    EXPECT_EQ(m->index(0, 6).data().toString(), QStringLiteral("0,38"));  // 0,375
    f->DataGrid1->setCurrentIndex(m->index(0, 5));
    kuca(f->DataGrid1, Qt::Key_Return);
    EXPECT_EQ(t(art[0], "t_altkol"), 0.38);
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("1")));
    kuca(f->DataGrid1, Qt::Key_Return);
    EXPECT_EQ(t(art[0], "t_altkol"), 0.12);
}

// The header's number boxes: a discount, a cost line's price and a rate out of range or no
// number are refused when the box is left or the document saved, with the box's message;
// the box keeps the text as typed and nothing is written.
TEST_F(DokumentProzor, HeaderNumbersOutOfRangeAreRefusedWhereTypedAndBySave) {
    frmDokument* f = otvori(rIzlaz, "new");
    ModelStavki* m = f->modelStavki();
    f->ComboPar->setCurrentIndex(f->ComboPar->findText(QStringLiteral("Alfa")));
    f->ComboPar_Click();
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("2")));
    f->DataGrid1->setCurrentIndex(m->index(0, 5));
    kuca(f->DataGrid1, Qt::Key_Return);
    const QString rabatNijeBroj = QStringLiteral("Polje \"Rabat (%)\" mora biti broj.");
    const QString rabat = QStringLiteral("Polje \"Rabat (%)\" mora biti broj od -100 do 100.");
    struct Slucaj {
        QString tekst;
        QString poruka;
    };
    const Slucaj slucajevi[] = {
        {QStringLiteral("nan"), rabatNijeBroj}, {QStringLiteral("inf"), rabatNijeBroj}, {QStringLiteral("1e400"), rabatNijeBroj},
        {QStringLiteral("0x10"), rabatNijeBroj}, {QString(5 * 1024 * 1024, QLatin1Char('1')), rabatNijeBroj},
        {QStringLiteral("1e308"), rabat}, {QStringLiteral("-101"), rabat},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.left(20).toStdString());
        dijalozi.prikazano.clear();
        f->Text1[3]->setFocus();
        f->Text1[3]->setText(s.tekst);
        f->Text1_Change(3);
        f->Text1[1]->setFocus();
        cekaj([&] { return !dijalozi.prikazano.isEmpty(); });
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{s.poruka});
        EXPECT_EQ(f->Text1[3]->text(), s.tekst.left(f->Text1[3]->maxLength()));  // a box holds 32767 characters
        EXPECT_EQ(t(art[0], "t_rab"), 5.0);  // the partner's discount stays
    }
    f->Text1[3]->setText(QStringLiteral("5"));

    // A cost line's price left with a number out of range.
    dijalozi.prikazano.clear();
    f->Text2[2]->setFocus();
    f->Text2[2]->setText(QStringLiteral("1e308"));
    f->Text2[3]->setFocus();
    cekaj([&] { return !dijalozi.prikazano.isEmpty(); });
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{QStringLiteral("Polje \"Cena BP\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.")});
    EXPECT_EQ(f->Text2[2]->text(), QStringLiteral("1e308"));

    // Foreign prices ticked with a rate past the range, and Shift+Enter with a percentage
    // past it: refused, the prices as they were.
    const double pc = t(art[0], "t_pc");
    const QString kursPre = f->Text1[2]->text();
    f->Text1[2]->setText(QStringLiteral("1e308"));
    dijalozi.prikazano.clear();
    f->chkDevCene->setChecked(true);
    f->chkDevCene_Click();
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{QStringLiteral("Kurs mora biti broj veći od nule i manji od 1.000.000.000.000. Cene nisu preračunate.")});
    EXPECT_FALSE(f->chkDevCene->isChecked());
    EXPECT_EQ(t(art[0], "t_pc"), pc);
    f->Text1[2]->setText(kursPre);
    f->DataGrid1->setCurrentIndex(m->index(0, 8));
    dijalozi.prikazano.clear();
    dijalozi.unosi = {QStringLiteral("1e308")};
    kuca(f->DataGrid1, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi().last(),  // after the question
              QStringLiteral("Polje \"PROCENAT\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti."));
    EXPECT_EQ(t(art[0], "t_pc"), pc);

    // "&Snimi": the rate, the term and a line's quantity out of range; nothing is stored and
    // the editor stays with what was typed.
    const int dokumenata = Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti")).toInt();
    const QString kurs = QStringLiteral("Polje \"Kurs\" mora biti broj veći od nule i manji od 1.000.000.000.000.");
    const QString rok = QStringLiteral("Polje \"Rok plaćanja\" mora biti ceo broj od 0 do 36500.");
    struct Snimak {
        int polje;  // the header box: 1 the term, 2 the rate; 0 the alternative quantity cell
        QString tekst;
        QString poruka;
    };
    const Snimak snimci[] = {
        {2, QStringLiteral("1e308"), kurs},
        {2, QStringLiteral("1e12"), kurs},
        {2, QStringLiteral("nan"), QStringLiteral("Polje \"Kurs\" mora biti broj.")},
        {1, QStringLiteral("1e308"), rok},
        {1, QStringLiteral("36501"), rok},
        {1, QStringLiteral("-0,5"), rok},
        {1, QStringLiteral("trideset"), QStringLiteral("Polje \"Rok plaćanja\" mora biti broj.")},
        // 900.000.000.000 alternative units of 12 each: a quantity past the range.
        {0, QStringLiteral("900.000.000.000,00"),
         QStringLiteral("Stavka \"Naziv AB1\": Polje \"KOLIČINA\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj "
                        "vrednosti.")},
    };
    for (const Snimak& s : snimci) {
        SCOPED_TRACE(s.tekst.toStdString());
        const QString stariRok = f->Text1[1]->text(), stariKurs = f->Text1[2]->text();
        if (s.polje)
            f->Text1[s.polje]->setText(s.tekst);
        else
            ASSERT_TRUE(m->setData(m->index(0, 6), s.tekst));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{s.poruka});
        ASSERT_EQ(frmDokument::instanca(), f);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti")).toInt(), dokumenata);
        if (s.polje) EXPECT_EQ(f->Text1[s.polje]->text(), s.tekst);
        f->Text1[1]->setText(stariRok);
        f->Text1[2]->setText(stariKurs);
        ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("2")));
    }
    // With everything in range the document is stored, its figures finite.
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti")).toInt(), dokumenata + 1);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT i_kol FROM izlaz ORDER BY rowid DESC LIMIT 1")).toDouble(), 2.0);
}

// The cost grid's number cells and the boxes of a new cost line take the forms and the ranges
// of the item grid: the shown form is read, a number past the range is refused with the
// field's message and nothing is written.
TEST_F(DokumentProzor, CostNumbersTakeTheShownFormAndRefuseNumbersOutOfRange) {
    frmDokument* f = otvori(rUsluge, "new");
    f->Text2[0]->setText(QStringLiteral("Prevoz"));
    f->Text2[1]->setText(QStringLiteral("2"));
    f->Text2[2]->setText(QStringLiteral("1.250,5"));
    f->cmdUpisiTrosak->click();
    ModelTroskova* m = f->modelTroskova();
    ASSERT_EQ(m->rowCount(), 1);
    const auto cena = [] { return Sql::vrednost(QStringLiteral("SELECT d_cen FROM %1").arg(Urednik::RadneTabele::tmpdod())).toDouble(); };
    EXPECT_EQ(cena(), 1250.5);
    // A box past the range: no line.
    dijalozi.prikazano.clear();
    f->Text2[1]->setText(QStringLiteral("1e308"));
    f->cmdUpisiTrosak->click();
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{QStringLiteral("Polje \"Količina\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.")});
    EXPECT_EQ(m->rowCount(), 1);
    struct Slucaj {
        QString tekst;
        QString poruka;
    };
    const Slucaj slucajevi[] = {
        {QStringLiteral("1e308"), QStringLiteral("Polje \"CENA_BP\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.")},
        {QStringLiteral("-1e12"), QStringLiteral("Polje \"CENA_BP\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.")},
        {QStringLiteral("inf"), QStringLiteral("Polje \"CENA_BP\" mora biti broj.")},
        {QStringLiteral("0x10"), QStringLiteral("Polje \"CENA_BP\" mora biti broj.")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.toStdString());
        dijalozi.prikazano.clear();
        EXPECT_FALSE(m->setData(m->index(0, 4), s.tekst));
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{s.poruka});
        EXPECT_EQ(cena(), 1250.5);
    }
    ASSERT_TRUE(m->setData(m->index(0, 4), QStringLiteral("2.000,25")));
    EXPECT_EQ(cena(), 2000.25);
}

TEST_F(DokumentProzor, FilterTypeAheadAndSort) {
    frmDokument* f = otvori(rIzlaz, "new");
    struct Slucaj {
        const char* naziv;
        QString tekst;
        QStringList sifre;
    };
    const Slucaj slucajevi[] = {
        {"x", QStringLiteral("x"), {QStringLiteral("Š1")}},
        {"apostrof", QStringLiteral("'x'"), {QStringLiteral("Š1")}},
        {"procenat doslovno", QStringLiteral("50%"), {QStringLiteral("Š1")}},
        {"podvlaka doslovno", QStringLiteral("A_1"), {}},
        {"š malo", QStringLiteral("šraf"), {QStringLiteral("Š1")}},
        {"prazan", QString(), {QStringLiteral("AB1"), QStringLiteral("ABZ"), QStringLiteral("AC1"), QStringLiteral("Š1")}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        f->txtFilter->setText(s.tekst);
        f->chkFilter->setChecked(true);
        f->chkFilter_Click();
        EXPECT_EQ(kolona(f->modelStavki(), 1), s.sifre);
    }
    // Enter in the filter box turns it off; the used rows replace the text filter.
    kuca(f->txtFilter, Qt::Key_Return);
    EXPECT_FALSE(f->chkFilter->isChecked());
    EXPECT_EQ(f->modelStavki()->rowCount(), 4);
    f->Check1->setChecked(true);
    f->Check1_Click();
    EXPECT_EQ(f->modelStavki()->rowCount(), 0);  // a new document has no lines

    // Type-ahead in the code column from ABZ: AB stays there; X is dropped and the cursor
    // goes to the first row beginning with AB.
    f->Check1->setChecked(false);
    f->Check1_Click();
    f->DataGrid1->setCurrentIndex(f->modelStavki()->index(1, 1));
    f->DataGrid1->setFocus();
    kuca(f->DataGrid1, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    kuca(f->DataGrid1, Qt::Key_B, Qt::NoModifier, QStringLiteral("B"));
    EXPECT_EQ(f->Label11->text(), QStringLiteral("AB"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 1);
    kuca(f->DataGrid1, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    EXPECT_EQ(f->Label11->text(), QStringLiteral("AB"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);

    // A row being edited is stored before a header click reads the rows again.
    ASSERT_TRUE(f->modelStavki()->setData(f->modelStavki()->index(3, 5), QStringLiteral("9")));
    const qint64 sa = f->modelStavki()->artikal(3);
    // Header clicks: ŠIFRA descending after ascending; POREZ by t_por.
    f->listaStavki()->sortiraj(1);
    f->listaStavki()->sortiraj(1);
    EXPECT_EQ(kolona(f->modelStavki(), 1).first(), QStringLiteral("Š1"));
    EXPECT_EQ(t(sa, "t_kol"), 9.0);
    EXPECT_FALSE(f->modelStavki()->imaIzmena());
    f->listaStavki()->sortiraj(10);
    EXPECT_EQ(f->modelStavki()->upit().order.sql, QStringLiteral(" order by t_por"));
}

TEST_F(DokumentProzor, HeaderHandlers) {
    frmDokument* f = otvori(rIzlaz, "new");
    // Partner: terms of a new document; Null terms give 0.
    struct Partner {
        const char* naziv;
        const char* rok;
        const char* rabat;
    } const partneri[] = {{"Alfa", "30", "5"}, {"Beta", "0", "0"}};
    for (const Partner& p : partneri) {
        SCOPED_TRACE(p.naziv);
        f->ComboPar->setCurrentIndex(f->ComboPar->findText(QString::fromUtf8(p.naziv)));
        f->ComboPar_Click();
        EXPECT_EQ(f->Text1[1]->text(), QString::fromLatin1(p.rok));
        EXPECT_EQ(f->Text1[3]->text(), QString::fromLatin1(p.rabat));
    }
    EXPECT_EQ(f->Label2[1]->text(), QStringLiteral("Novi Sad"));
    // "+": a new partner with a duplicate name is selected by the id of its insert.
    const qint64 nov = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_rab, p_odl) VALUES ('Alfa', 7, 15)"));
    f->partnerDodat(nov);
    EXPECT_EQ(f->stanje().partnerId, nov);
    EXPECT_EQ(f->Text1[3]->text(), QStringLiteral("7"));

    // Discount that is no number: rows unchanged, a message when the box is left.
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_rab = 0").arg(Urednik::RadneTabele::tmpui()));
    f->Text1[3]->setText(QStringLiteral("x"));
    f->Text1_Change(3);
    EXPECT_EQ(t(art[0], "t_rab"), 0.0);
    f->Text1_LostFocus(3);
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Polje \"Rabat (%)\" mora biti broj."));
    f->Text1[3]->setText(QString());
    f->Text1_Change(3);
    EXPECT_EQ(t(art[0], "t_rab"), 0.0);

    // Foreign prices: on, a currency whose rate is 1 on the date, off.
    EXPECT_EQ(t(art[0], "t_pc"), 150.0);
    f->chkDevCene->setChecked(true);
    f->chkDevCene_Click();
    EXPECT_TRUE(f->stanje().devizneCene);
    EXPECT_NEAR(t(art[0], "t_pc"), 150 / 117.5, 1e-9);
    // A list chosen while the prices are foreign writes its prices divided by the rate.
    f->ComboCen_Click();
    EXPECT_NEAR(t(art[0], "t_pc"), 150 / 117.5, 1e-9);
    f->DTPicker1->setDate(QDate(2023, 12, 31));  // no rate before that date: 1
    EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("1"));
    EXPECT_NEAR(t(art[0], "t_pc"), 150, 1e-9);
    f->chkDevCene->setChecked(false);
    f->chkDevCene_Click();
    EXPECT_FALSE(f->stanje().devizneCene);
    // A rate that is no number: nothing converted, the flag and the box unchanged.
    f->Text1[2]->setText(QStringLiteral("abc"));
    f->chkDevCene->setChecked(true);
    f->chkDevCene_Click();
    EXPECT_FALSE(f->chkDevCene->isChecked());
    EXPECT_FALSE(f->stanje().devizneCene);
    EXPECT_NEAR(t(art[0], "t_pc"), 150, 1e-9);
    // With foreign prices on, a currency chosen over a rate of 0 converts nothing.
    f->Text1[2]->setText(QStringLiteral("2"));
    f->chkDevCene->setChecked(true);
    f->chkDevCene_Click();
    EXPECT_NEAR(t(art[0], "t_pc"), 75, 1e-9);
    f->Text1[2]->setText(QStringLiteral("0"));
    f->cbValuta_Click();
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Kurs mora biti broj veći od nule. Cene nisu preračunate."));
    EXPECT_NEAR(t(art[0], "t_pc"), 75, 1e-9);
    EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("0"));
    f->Text1[2]->setText(QStringLiteral("2"));
    f->chkDevCene->setChecked(false);
    f->chkDevCene_Click();
    EXPECT_NEAR(t(art[0], "t_pc"), 150, 1e-9);

    // VAT type: the rates; the cost lines' list follows.
    f->cbTipPDV->setCurrentIndex(f->cbTipPDV->findData(QVariant::fromValue(qint64(6))));
    f->cbTipPDV_Click();
    EXPECT_EQ(t(art[0], "t_por"), 20.0);
    EXPECT_EQ(f->ComboParTro->currentIndex(), f->cbTipPDV->currentIndex());
    f->cbTipPDV->setCurrentIndex(0);
    f->cbTipPDV_Click();
    EXPECT_EQ(t(art[0], "t_por"), 0.0);

    // A warehouse whose selling list is not editable: no list, a notice, stock follows.
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 3 WHERE m_id = 2"));
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_2 = 4"));
    f->close();
    QApplication::processEvents();
    f = otvori(rIzlaz, "new");
    f->ComboMag->setCurrentIndex(f->ComboMag->findText(QStringLiteral("Magacin 2")));
    f->ComboMag_Click();
    EXPECT_EQ(f->ComboCen->currentIndex(), -1);
    EXPECT_EQ(f->stanje().magacinId, 2);
    EXPECT_EQ(t(art[0], "t_tkol"), 4.0);
    EXPECT_EQ(f->modelStavki()->index(0, 3).data().toString(), QStringLiteral("4 kom"));
    EXPECT_EQ(dijalozi.tekstovi().last(),
              QStringLiteral("Prodajni cenovnik magacina nije među cenovnicima koji se mogu menjati. Cene artikala nisu predložene."));
}

TEST_F(DokumentProzor, CostLinesAndImportValues) {
    frmDokument* f = otvori(rUsluge, "new");
    f->Text2[0]->setText(QStringLiteral("Prevoz 'brzi'"));
    f->Text2[1]->setText(QStringLiteral("3"));
    f->Text2[2]->setText(QStringLiteral("12,5"));
    f->Text2[3]->setText(QStringLiteral("20"));
    f->Text2_LostFocus(3);
    EXPECT_EQ(f->Text2[4]->text(), QStringLiteral("7,5"));
    EXPECT_EQ(f->Text2[5]->text(), QStringLiteral("37,5"));
    f->cmdUpisiTrosak->click();
    ASSERT_EQ(f->modelTroskova()->rowCount(), 1);
    EXPECT_EQ(f->Text2[0]->text(), QStringLiteral("Prevoz `brzi`"));
    EXPECT_EQ(f->modelTroskova()->index(0, 10).data().toString(), QStringLiteral("45,00"));
    // VREDNOST typed: the price follows.
    ASSERT_TRUE(f->modelTroskova()->setData(f->modelTroskova()->index(0, 10), QStringLiteral("127,5")));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_cen FROM %1").arg(Urednik::RadneTabele::tmpdod())).toDouble(), 40.0);
    // A box without a number: message naming it, no line.
    f->Text2[1]->setText(QStringLiteral("tri"));
    f->cmdUpisiTrosak->click();
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Polje \"Količina\" mora biti broj."));
    EXPECT_EQ(f->modelTroskova()->rowCount(), 1);
    // Delete: No keeps, Yes deletes.
    f->DataGrid2->setCurrentIndex(f->modelTroskova()->index(0, 2));
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne, Dijalozi::Odgovor::Da};
    f->cmdBridiTros->click();
    EXPECT_EQ(f->modelTroskova()->rowCount(), 1);
    f->cmdBridiTros->click();
    EXPECT_EQ(f->modelTroskova()->rowCount(), 0);
    f->cmdOdustani->click();
    QApplication::processEvents();

    // Import values of a goods receipt: a value that is no number keeps the old one.
    f = otvori(rUlaz, "new");
    EXPECT_TRUE(f->cmdUVOZ->isVisibleTo(f));
    dijalozi.unosi = {QStringLiteral("1000,5"), QStringLiteral("dvesta")};
    f->cmdUVOZ->click();
    EXPECT_EQ(f->cmdUVOZ->text(), QStringLiteral("O:1000,5;P:0"));
    EXPECT_EQ(f->stanje().uvozOsnovica, 1000.5);
}

TEST_F(DokumentProzor, WorkOrder) {
    const qint64 rn = registar("PRO", "RN", false, false, true);
    const qint64 mat = registar("I", "MAT", true, false, true);
    const qint64 tro = registar("I", "TRO", true, false, false);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ?, r_mag = 2 WHERE r_id IN (?, ?)"), {rn, mat, tro});
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_2 = 7"));
    const qint64 sas = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 10, ?)"),
                                  {art[3]});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 4), (?, ?, 6)"), {sas, art[0], sas, art[1]});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) VALUES (?, 'Rad', 2, 50)"), {sas});

    frmDokument* f = otvori(rn, "new", 0, "pro");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stanje().magacinMaterijala, 2);
    EXPECT_TRUE(f->Frame3->isVisibleTo(f));
    EXPECT_TRUE(f->Frame4->isVisibleTo(f));
    EXPECT_EQ(f->Frame1->title(), QStringLiteral("Radni nalog"));
    EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("Š1 - Šraf 'x' 50%"));
    EXPECT_EQ(f->ComboMag->count(), 0);
    EXPECT_FALSE(f->ComboCen->isVisibleTo(f));
    // Only KOLIČINA and ALT_KOLIČINA edit; 1 in 3 per alternative unit is 0,3333.
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_ajmkol = 3").arg(Urednik::RadneTabele::tmpui()));
    f->OsveziArtikliGrid();
    ModelStavki* m = f->modelStavki();
    for (int k = 0; k <= 7; ++k) EXPECT_EQ(bool(m->flags(m->index(0, k)) & Qt::ItemIsEditable), k == 5 || k == 6) << k;
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("1")));
    EXPECT_EQ(m->index(0, 6).data().toString(), QStringLiteral("0,3333"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("7 kom"));

    // The bill: listed when the list drops down; chosen with lines present asks first.
    f->ComboMag_DropDown();
    ASSERT_EQ(f->ComboMag->count(), 1);
    f->Text1[3]->setText(QStringLiteral("5"));
    f->ComboMag->setCurrentIndex(0);
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
    f->ComboMag_Click();  // the row of 1 is stored first, so there is a line: the question
    EXPECT_EQ(f->ComboMag->currentIndex(), -1);
    EXPECT_EQ(t(art[0], "t_kol"), 1.0);
    struct Slucaj {
        const char* q;
        double a, b, rad;
    } const slucajevi[] = {{"5", 2, 3, 1}, {"20", 8, 12, 4}, {"0", 0, 0, 0}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.q);
        f->Text1[3]->setText(QString::fromLatin1(s.q));
        f->ComboMag->setCurrentIndex(0);
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        f->ComboMag_Click();
        EXPECT_EQ(t(art[0], "t_kol"), s.a);
        EXPECT_EQ(t(art[1], "t_kol"), s.b);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_kol FROM %1").arg(Urednik::RadneTabele::tmpdod())).toDouble(), s.rad);
    }
    // Enter in the quantity box: the question, then the bill again.
    f->Text1[3]->setText(QStringLiteral("10"));
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    kuca(f->Text1[3], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t(art[0], "t_kol"), 4.0);
    // Refusals before any change.
    f->Text1[3]->setText(QStringLiteral("-2"));
    f->primeniSastavnicu();
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Količina mora biti broj veći ili jednak nuli."));
    EXPECT_EQ(t(art[0], "t_kol"), 4.0);
    // A date change keeps the product and the bill.
    f->DTPicker1->setDate(QDate(2024, 1, 5));
    EXPECT_EQ(f->ComboMag->currentIndex(), 0);
    // A cost line can be added; its VAT fields are 0.
    f->Text2[0]->setText(QStringLiteral("Struja"));
    f->Text2[1]->setText(QStringLiteral("2"));
    f->Text2[2]->setText(QStringLiteral("10"));
    f->Text2[3]->setText(QStringLiteral("20"));
    f->cmdUpisiTrosak->click();
    EXPECT_EQ(f->modelTroskova()->rowCount(), 2);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_por + d_porizn + d_osnpdv FROM %1 WHERE d_txt = 'Struja'")
                                .arg(Urednik::RadneTabele::tmpdod()))
                  .toDouble(),
              0.0);
    // F5: the card of the material warehouse.
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok,i_art,i_mag,i_kol) VALUES (?,?,2,1)"), {dokument(rIzlaz, QStringLiteral("1"), QStringLiteral("2024-01-01"), 2), art[0]});
    f->Check1->setChecked(false);
    f->Check1_Click();
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    f->kartica();
    EXPECT_TRUE(P::Naslov.startsWith(QStringLiteral("Kartica artikla AB1")));
    f->cmdOdustani->click();
    QApplication::processEvents();

    // A stored order: product and bill fixed, its material and costs from its children.
    const qint64 d = dokument(rn, QStringLiteral("3"));
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_proizvod = ?, d_sastavnica = ?, d_izrkol = 5, d_val = '2024-03-09' WHERE d_id = ?"),
                {art[3], sas, d});
    const qint64 dm = dokument(mat, QStringLiteral("3"), QStringLiteral("2024-03-01"), 2, 0, QStringLiteral("10:00:00"), d);
    izlaz(dm, art[2], 2, 6);
    const qint64 dt = dokument(tro, QStringLiteral("3"), QStringLiteral("2024-03-01"), 2, 0, QStringLiteral("10:00:00"), d);
    usluga(dt, 2, 30);
    f = otvori(rn, "chg", d, "pro");
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->ComboMag->isEnabled());
    EXPECT_EQ(f->ComboMag->currentText(), QStringLiteral("S1 - Sto"));
    EXPECT_EQ(f->stanje().sastavnicaId, sas);
    EXPECT_EQ(f->Text1[3]->text(), QStringLiteral("5"));
    EXPECT_EQ(f->DTPicker2->date(), QDate(2024, 3, 9));
    EXPECT_EQ(kolona(f->modelStavki(), 1), QStringList{QStringLiteral("ABZ")});
    EXPECT_EQ(t(art[2], "t_altkol"), 0.5);
    EXPECT_EQ(kolona(f->modelTroskova(), 1), QStringList{QStringLiteral("Prevoz")});
    f->DTPicker1->setDate(QDate(2024, 3, 2));
    EXPECT_EQ(f->stanje().sastavnicaId, sas);
    EXPECT_EQ(f->ComboMag->count(), 1);
    f->cmdOdustani->click();
    QApplication::processEvents();

    // A new order proposes the product of the order last opened for a change.
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S0', 'Drugi', 1, ?)"), {art[0]});
    f = otvori(rn, "new", 0, "pro");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stanje().proizvodId, art[3]);
    EXPECT_EQ(f->cbValuta->count(), 2);
    f->cmdOdustani->click();
    QApplication::processEvents();

    // The same order while the registers window shows another family: still a work order,
    // captioned by its own register.
    f = otvori(rUlaz, "chg", d, "rob");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stanje().profil.vrsta, Vrsta::RadniNalog);
    EXPECT_EQ(f->Frame1->title(), QStringLiteral("Radni nalog"));
    EXPECT_EQ(f->Caption(), QStringLiteral("RN"));
    EXPECT_EQ(kolona(f->modelStavki(), 1), QStringList{QStringLiteral("ABZ")});
}

TEST_F(DokumentProzor, ShiftEnterAndRealBoxesAfterTheEditorCloses) {
    frmDokument* f = otvori(rIzlaz, "new");
    ModelStavki* m = f->modelStavki();
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("2")));
    f->DataGrid1->setCurrentIndex(m->index(0, 8));
    // Shift+Enter in the selling-price column with "20,5": 100 × 1,205, net value too.
    dijalozi.unosi = {QStringLiteral("20,5")};
    kuca(f->DataGrid1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());  // nothing asked inside the key event
    QApplication::processEvents();
    EXPECT_NEAR(t(art[0], "t_pc"), 120.5, 1e-9);
    EXPECT_NEAR(t(art[0], "t_netovrednost"), 241, 1e-9);
    // Elsewhere it does nothing.
    f->DataGrid1->setCurrentIndex(m->index(0, 5));
    dijalozi.unosi = {QStringLiteral("50")};
    kuca(f->DataGrid1, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_NEAR(t(art[0], "t_pc"), 120.5, 1e-9);

    // Real boxes: a text that is no number typed into a cell and Enter; the box opens after
    // the editor has closed and a timer closes it.
    {
        StvarnePoruke stvarne;
        stvarne.unosi = {QStringLiteral("10")};
        f->DataGrid1->setFocus();
        f->DataGrid1->setCurrentIndex(m->index(1, 5));
        f->DataGrid1->edit(m->index(1, 5));
        QApplication::processEvents();
        auto* ed = f->DataGrid1->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(ed);
        ed->setText(QStringLiteral("pet"));
        kuca(ed, Qt::Key_Return);
        cekaj([&] { return !stvarne.tekstovi.isEmpty(); });
        EXPECT_EQ(stvarne.tekstovi, QStringList{QStringLiteral("Polje \"KOLIČINA\" mora biti broj.")});
        EXPECT_EQ(m->index(1, 5).data().toString(), QStringLiteral("0,00"));
        // Shift+Enter with a real input box.
        f->DataGrid1->setCurrentIndex(m->index(0, 7));
        kuca(f->DataGrid1, Qt::Key_Return, Qt::ShiftModifier);
        cekaj([&] { return stvarne.tekstovi.size() >= 2; });
        EXPECT_EQ(stvarne.tekstovi.size(), 2);
        EXPECT_NEAR(t(art[0], "t_nc"), 120.5 / 1.1, 1e-9);
    }
}

TEST_F(DokumentProzor, RegistersWindowOpensTheEditorOfEachFamily) {
    frmRegistratori::registruj();
    const qint64 rn = registar("PRO", "RN", false, false, true);
    const qint64 mat = registar("I", "MAT", true, false, true);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ?, r_mag = 1 WHERE r_id = ?"), {rn, mat});
    const qint64 d = ulazSaStavkama();
    const qint64 n = dokument(rNivelacija, QStringLiteral("5"));
    const qint64 w = dokument(rn, QStringLiteral("6"));
    struct Slucaj {
        const char* naziv;
        const char* grupa;
        int porodica;
        qint64 registar;
        qint64 dok;
        Vrsta vrsta;
    } const slucajevi[] = {
        {"Ulaz/Izlaz", "rob", 0, rUlaz, d, Vrsta::RobaUlaz},
        {"Nivelacije", "niv", 1, rNivelacija, n, Vrsta::Nivelacija},
        {"Proizvodnja", "pro", 3, rn, w, Vrsta::RadniNalog},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
        P::RegGrupa = QString::fromLatin1(s.grupa);
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        r->izaberiGrupu(s.porodica);
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(s.registar));
        ASSERT_TRUE(c);
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        for (bool nov : {true, false}) {
            SCOPED_TRACE(nov ? "Nov" : "Izmena");
            if (nov) {
                r->cmdNoviDok->click();
            } else {
                r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 1));
                r->cmdIzmeniDok->click();
            }
            QApplication::processEvents();
            frmDokument* f = frmDokument::instanca();
            ASSERT_TRUE(f);
            EXPECT_FALSE(r->isEnabled());
            EXPECT_EQ(f->stanje().profil.vrsta, s.vrsta);
            EXPECT_EQ(f->stanje().dokumentId, nov ? 0 : s.dok);
            f->cmdOdustani->click();
            QApplication::processEvents();
            EXPECT_TRUE(r->isEnabled());
        }
    }
}

TEST_F(DokumentProzor, PopUpMenuStoresTheActiveWindow) {
    auto* meni = new QMenu(mdi.get());
    meni->setObjectName(QStringLiteral("mnuDokStavRep"));
    QAction* kartica = meni->addAction(QStringLiteral("Kartica artikla"));
    kartica->setObjectName(QStringLiteral("mnuDokStavKarArt"));
    QAction* ucitaj = meni->addAction(QStringLiteral("Dodaj stavke sa drugog dokumenta"));
    frmDokument* f = otvori(rIzlaz, "new");
    P::AktivnaForma.clear();
    kuca(f->DataGrid1, Qt::Key_F12);
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmDokument"));
    EXPECT_TRUE(meni->isVisible());
    EXPECT_TRUE(kartica->isEnabled());
    meni->close();
    // The cost grid disables the card; the item grid gives it back; others stay as they are.
    P::AktivnaForma.clear();
    kuca(f->DataGrid2, Qt::Key_F12);
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmDokument"));
    EXPECT_FALSE(kartica->isEnabled());
    EXPECT_TRUE(ucitaj->isEnabled());
    meni->close();
    kuca(f->DataGrid1, Qt::Key_F12);
    EXPECT_TRUE(kartica->isEnabled());
    meni->close();
    // A command not yet part of the program (disabled by the main window) stays disabled.
    kartica->setEnabled(false);
    kuca(f->DataGrid2, Qt::Key_F12);
    meni->close();
    kuca(f->DataGrid1, Qt::Key_F12);
    EXPECT_FALSE(kartica->isEnabled());
    meni->close();
}


TEST_F(DokumentProzor, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    const qint64 rn = registar("PRO", "RN", false, false, true);
    const qint64 mat = registar("I", "MAT", true, false, true);
    const qint64 tro = registar("I", "TRO", true, false, false);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ?, r_mag = 1 WHERE r_id IN (?, ?)"), {rn, mat, tro});
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_naziv = 'Ulaz robe - Glavni magacin' WHERE r_id = ?"), {rUlaz});
    const qint64 d = ulazSaStavkama();
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok,u_art,u_mag,u_kol,u_ncena,u_pcena,u_rab,u_por) VALUES (?,?,1,24,80,120,0,20),(?,?,1,3,1500,1990,2,20)"),
                {d, art[0], d, art[3]});
    const qint64 usl = dokument(rUsluge, QStringLiteral("11"));
    usluga(usl, 3, 12.5, 7.5);
    usluga(usl, 1, 2400, 480);
    const qint64 sas = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto hrastov', 10, ?)"),
                                  {art[3]});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 4), (?, ?, 6)"), {sas, art[0], sas, art[1]});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) VALUES (?, 'Rad na stolu', 2, 50)"), {sas});
    const qint64 w = dokument(rn, QStringLiteral("3"));
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_proizvod = ?, d_sastavnica = ?, d_izrkol = 5, d_par = 1 WHERE d_id = ?"), {art[3], sas, w});
    const qint64 dm = dokument(mat, QStringLiteral("3"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), w);
    izlaz(dm, art[0], 1, 2);
    izlaz(dm, art[1], 1, 3);
    const qint64 dt = dokument(tro, QStringLiteral("3"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), w);
    usluga(dt, 1, 50);
    mdi->resize(1280, 800);
    mdi->show();
    struct Snimak {
        const char* ime;
        qint64 reg, dok;
        const char* grupa;
    } const snimci[] = {{"dokument-ulaz", rUlaz, d, "rob"}, {"dokument-usluge", rUsluge, usl, "rob"}, {"dokument-radni-nalog", rn, w, "pro"}};
    for (const Snimak& s : snimci) {
        frmDokument* f = otvori(s.reg, "chg", s.dok, s.grupa);
        ASSERT_TRUE(f);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(mdi->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(s.ime) + QStringLiteral(".png")));
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
}

TEST_F(DokumentProzor, EnterMovesThroughTheHeader) {
    frmDokument* f = otvori(rIzlaz, "new");
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    f->ComboPar->setCurrentIndex(0);
    f->cbTipPDV->setCurrentIndex(0);  // the register proposes no VAT type
    struct Korak {
        const char* naziv;
        QWidget* od;
        QWidget* na;
    } const koraci[] = {
        {"partner -> broj", f->ComboPar->lineEdit(), f->Text1[0]},
        {"broj -> datum", f->Text1[0], f->DTPicker1},
        {"datum -> rok", f->DTPicker1, f->Text1[1]},
        {"rok -> kurs", f->Text1[1], f->Text1[2]},
        {"kurs -> rabat", f->Text1[2], f->Text1[3]},
        {"rabat -> drugi broj", f->Text1[3], f->Text1[4]},
        {"drugi broj -> drugi datum", f->Text1[4], f->DTPicker2},
        {"drugi datum -> magacin", f->DTPicker2, f->ComboMag},
        {"magacin -> tip PDV", f->ComboMag, f->cbTipPDV},
        {"tip PDV -> cenovnik", f->cbTipPDV, f->ComboCen},
        {"cenovnik -> artikli", f->ComboCen, f->DataGrid1},
    };
    for (const Korak& k : koraci) {
        SCOPED_TRACE(k.naziv);
        k.od->setFocus();
        kuca(k.od, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_TRUE(k.na->hasFocus());
    }
}

TEST_F(DokumentProzor, EmptyListsOpenWithoutAnError) {
    for (const char* t : {"magacin", "cenovnici", "valute", "tippdv", "partneri", "sastavnice"})
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    const qint64 rn = registar("PRO", "RN", false, false, true);
    const qint64 mat = registar("I", "MAT", true, false, true);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ?, r_mag = 1 WHERE r_id = ?"), {rn, mat});
    struct Slucaj {
        qint64 reg;
        const char* grupa;
    } const slucajevi[] = {{rUlaz, "rob"}, {rUsluge, "rob"}, {rNivelacija, "niv"}, {rn, "pro"}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.reg);
        frmDokument* f = otvori(s.reg, "new", 0, s.grupa);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ComboMag->count(), 0);
        EXPECT_EQ(f->ComboPar->count(), 0);
        EXPECT_EQ(f->ComboCen->count(), 0);
        f->DataGrid1->setCurrentIndex(QModelIndex());
        f->kartica();
        f->cmdOdustani->click();
        QApplication::processEvents();
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
}

TEST_F(DokumentProzor, AnArticleAddedAfterStartKeepsItsStoredLine) {
    // Another instance adds an article and a receipt with it after this one started.
    const qint64 novi = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'NOV', a_ajmk = 1 WHERE a_id = ?"), {novi});
    const qint64 d = dokument(rUlaz, QStringLiteral("12"));
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok,u_art,u_mag,u_kol,u_ncena,u_pcena) VALUES (?,?,1,5,10,12),(?,?,1,1,100,150)"),
                {d, novi, d, art[0]});
    // ... and deletes one that this one still lists.
    Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {art[2]});
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_inoval = 99 WHERE d_id = ?"), {d});
    frmDokument* f = otvori(rUlaz, "chg", d);
    ASSERT_TRUE(f);
    EXPECT_EQ(kolona(f->modelStavki(), 1), (QStringList{QStringLiteral("AB1"), QStringLiteral("NOV")}));
    EXPECT_EQ(t(novi, "t_kol"), 5.0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE t_art = ?").arg(Urednik::RadneTabele::tmpui()), {art[2]}), 0);
    // A currency that is not in the list keeps the foreign currency's.
    EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
    // Typing on a grid without rows finds nothing and changes nothing.
    f->txtFilter->setText(QStringLiteral("nema takvog"));
    f->chkFilter->setChecked(true);
    f->chkFilter_Click();
    ASSERT_EQ(f->modelStavki()->rowCount(), 0);
    kuca(f->DataGrid1, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    EXPECT_EQ(f->Label11->text(), QString());
    EXPECT_EQ(t(novi, "t_kol"), 5.0);
}

TEST_F(DokumentProzor, WhatTheSaveReads) {
    frmDokument* f = otvori(rIzlaz, "new");
    ModelStavki* m = f->modelStavki();
    f->ComboPar->setCurrentIndex(f->ComboPar->findText(QStringLiteral("Alfa")));
    f->ComboPar_Click();
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("3")));  // pending in the grid
    f->Text1[0]->setText(QStringLiteral("A-12"));
    f->DTPicker1->setDate(QDate(2024, 5, 10));
    f->txtNap->setPlainText(QStringLiteral("napomena"));
    std::optional<Urednik::StanjeDokumenta> s = f->zaSnimanje();
    ASSERT_TRUE(s);
    EXPECT_EQ(t(m->artikal(0), "t_kol"), 3.0);  // the row was stored first
    EXPECT_EQ(s->broj, QStringLiteral("A-12"));
    EXPECT_EQ(s->datum, QDate(2024, 5, 10));
    EXPECT_EQ(s->rokPlacanja, 30);
    EXPECT_EQ(s->rokDatum, QDate(2024, 6, 9));
    EXPECT_EQ(s->rabat, 5.0);
    EXPECT_EQ(s->kurs, 117.5);  // the rate valid on the new date
    EXPECT_EQ(s->napomena, QStringLiteral("napomena"));
    EXPECT_EQ(s->partnerId, Sql::vrednost(QStringLiteral("SELECT p_id FROM partneri WHERE p_naziv = 'Alfa'")).toLongLong());
    EXPECT_EQ(s->magacinId, 1);
    EXPECT_EQ(s->cenovnikId, 1);
    EXPECT_EQ(s->valutaId, 1);
    EXPECT_EQ(s->mod, QStringLiteral("new"));
    EXPECT_EQ(s->profil.registratorId, rIzlaz);
    // A typed name: Enter chooses the partner of that name; a name of none chooses none.
    f->ComboPar->setEditText(QStringLiteral("beta"));
    kuca(f->ComboPar->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f->stanje().partnerId, Sql::vrednost(QStringLiteral("SELECT p_id FROM partneri WHERE p_naziv = 'Beta'")).toLongLong());
    f->ComboPar->setEditText(QStringLiteral("Gama"));
    EXPECT_EQ(f->zaSnimanje()->partnerId, 0);
    kuca(f->ComboPar->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f->stanje().partnerId, 0);
    f->Text1[2]->setText(QStringLiteral("1,2,3"));
    EXPECT_FALSE(f->zaSnimanje());
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Polje \"Kurs\" mora biti broj."));
    // "&Snimi" stores exactly what the hand-over gives.
    f->Text1[2]->setText(QStringLiteral("117,5"));
    f->ComboPar->setEditText(QStringLiteral("beta"));
    kuca(f->ComboPar->lineEdit(), Qt::Key_Return);
    f->Text1[1]->setText(QStringLiteral("30"));
    s = f->zaSnimanje();
    ASSERT_TRUE(s);
    const qint64 a = m->artikal(0);
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_broj, d_dat, d_val, d_nap, d_par, d_mag, d_kurs, d_id FROM dokumenti "
                                             "WHERE d_reg = ? ORDER BY d_id DESC LIMIT 1"),
                              {rIzlaz});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), s->broj);
    EXPECT_EQ(q.value(1).toString(), s->datum.toString(Qt::ISODate));
    EXPECT_EQ(q.value(2).toString(), s->rokDatum.toString(Qt::ISODate));
    EXPECT_EQ(q.value(3).toString(), s->napomena);
    EXPECT_EQ(q.value(4).toLongLong(), s->partnerId);
    EXPECT_EQ(q.value(5).toLongLong(), s->magacinId);
    EXPECT_EQ(q.value(6).toDouble(), s->kurs);
    EXPECT_EQ(broj(QStringLiteral("SELECT i_kol FROM izlaz WHERE i_dok = ? AND i_art = ?"), {q.value(7), a}), 3);
}

// F5 in the item grid: the card of the current article in the document's warehouse opens in
// the result viewer anew, with its column kinds and a printout header of the article and the
// warehouse without a period line.
TEST_F(DokumentProzor, F5CardOpensInTheResultViewer) {
    frmKartica::registruj();
    const qint64 d = ulazSaStavkama();
    frmDokument* f = otvori(rUlaz, "chg", d);
    ASSERT_TRUE(f);
    ASSERT_GT(f->DataGrid1->model()->rowCount(), 0);
    f->DataGrid1->setCurrentIndex(f->DataGrid1->model()->index(0, 1));
    f->kartica();
    auto* k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->vrsta(), QStringLiteral("art"));
    EXPECT_TRUE(P::Naslov.startsWith(QStringLiteral("Kartica artikla ")));
    EXPECT_EQ(k->model()->kolona(1).vrsta, VrstaKolone::Datum);
    if (k->model()->rowCount() > 0) EXPECT_EQ(k->sirina(0), 14);
    const Izvestaji::StampaPregleda s = k->stampa();
    EXPECT_FALSE(s.zaglavlje.period);
    EXPECT_FALSE(s.zaglavlje.magacin.isEmpty());
    EXPECT_TRUE(s.zaglavlje.artikal.startsWith(f->DataGrid1->model()->index(0, 1).data().toString()));
    const Izvestaji::Izvestaj r = Izvestaji::pripremiStampu(s);
    Izvestaji::Izvestaj kopija = r;
    EXPECT_FALSE(kopija.kontrola(QStringLiteral("Section4"), QStringLiteral("Label3"))->vidljiv);  // no period line
    EXPECT_TRUE(kopija.kontrola(QStringLiteral("Section4"), QStringLiteral("Label2"))->vidljiv);
}

TEST_F(DokumentProzor, BothGridsKeepTheirWidthsPerFamily) {
    frmDokument* f = otvori(rUsluge, "new");
    f->DataGrid2->setColumnWidth(2, 321);
    f->DataGrid1->setColumnWidth(2, 123);
    f->cmdOdustani->click();
    QApplication::processEvents();
    f = otvori(rUsluge, "new");
    EXPECT_EQ(f->DataGrid2->columnWidth(2), 321);
    EXPECT_EQ(f->DataGrid1->columnWidth(2), 123);
    f->cmdOdustani->click();
    QApplication::processEvents();
    // Another family keeps a layout of its own.
    f = otvori(rNivelacija, "new", 0, "niv");
    EXPECT_NE(f->DataGrid1->columnWidth(2), 123);
}

TEST_F(DokumentProzor, LeavingABoxWithNoNumberSaysSoAfterTheFocusMoved) {
    frmDokument* f = otvori(rUsluge, "new");
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    StvarnePoruke stvarne;
    f->Text2[1]->setText(QStringLiteral("3"));
    f->Text2[2]->setText(QStringLiteral("12x"));
    f->Text2[2]->setFocus();
    ASSERT_TRUE(f->Text2[2]->hasFocus());
    f->Text2[3]->setFocus();
    EXPECT_TRUE(stvarne.tekstovi.isEmpty());  // nothing inside the focus change
    cekaj([&] { return !stvarne.tekstovi.isEmpty(); });
    EXPECT_EQ(stvarne.tekstovi, QStringList{QStringLiteral("Polje \"Cena BP\" mora biti broj.")});
    EXPECT_TRUE(frmDokument::instanca());
}

TEST_F(DokumentProzor, LayoutIsAppliedAtTheWidgetEdge) {
    mdi->show();
    frmDokument* f = otvori(rUlaz, "new");
    const auto px = [f](double twips) { return Twips::uPiksele(twips, f); };
    f->resize(px(12000), px(8000));
    QApplication::processEvents();
    const double w = Twips::uTwips(f->width(), f), h = Twips::uTwips(f->height(), f);
    const auto r = Urednik::rasporedDokumenta(w, h, true, false);
    for (const char* ime : {"Frame1", "Frame2", "Frame3", "DataGrid1", "cmdSnimi", "txtNap", "ComboCen"}) {
        SCOPED_TRACE(ime);
        QWidget* c = f->findChild<QWidget*>(QString::fromLatin1(ime));
        ASSERT_TRUE(c);
        const Urednik::Mesto& m = r[QString::fromLatin1(ime)];
        EXPECT_EQ(c->geometry(), QRect(px(m.levo), px(m.vrh), px(m.sirina), px(m.visina)));
    }
    // A client area too small for the fixed parts: sizes stay at zero, and no box.
    f->resize(20, 20);
    QApplication::processEvents();
    EXPECT_GE(f->DataGrid1->width(), 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(DokumentProzor, PlusCreatesAPartnerAndSelectsItById) {
    frmNovi::registruj();
    frmDokument* f = otvori(rIzlaz, "chg", ulazSaStavkama());
    ASSERT_TRUE(f);
    f->cmdNoviPartner->click();
    auto* novi = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    ASSERT_TRUE(novi);
    novi->Text1(0)->setText(QStringLiteral("Alfa"));  // the name of a partner that exists
    novi->cmdSnimi_Click();
    QApplication::processEvents();
    const qint64 id = Sql::vrednost(QStringLiteral("SELECT max(p_id) FROM partneri")).toLongLong();
    EXPECT_EQ(f->stanje().partnerId, id);
    EXPECT_EQ(f->ComboPar->currentIndex(), f->ComboPar->findData(QVariant::fromValue(id)));
    EXPECT_EQ(f->stanje().mod, QStringLiteral("chg"));  // the document's own mode is kept
}

TEST_F(DokumentProzor, F5ShowsTheCardInTheResultViewer) {
    frmKartica::registruj();
    const qint64 d = dokument(rUlaz, QStringLiteral("1"));
    ulaz(d, art[0], 1, 10, 100);
    const qint64 i = dokument(rIzlaz, QStringLiteral("2"), QStringLiteral("2024-03-02"));
    izlaz(i, art[0], 1, 4, 100, 150);
    frmDokument* f = otvori(rIzlaz, "new");
    f->DataGrid1->setCurrentIndex(f->modelStavki()->index(0, 1));
    kuca(f->DataGrid1, Qt::Key_F5);
    QApplication::processEvents();
    auto* k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Caption(), QStringLiteral("Kartica artikla AB1 NAZIV AB1"));
    EXPECT_EQ(k->model()->rowCount(), 2);
    EXPECT_EQ(k->Label1[3]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(k->Label1[4]->text(), QStringLiteral("4,00"));
    EXPECT_EQ(k->Label1[5]->text(), QStringLiteral("6,00"));
    EXPECT_TRUE(k->Label1[5]->font().bold());
    // An article without movements: an empty card, no totals.
    f->DataGrid1->setCurrentIndex(f->modelStavki()->index(1, 1));
    kuca(f->DataGrid1, Qt::Key_F5);
    QApplication::processEvents();
    k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->model()->rowCount(), 0);
    EXPECT_EQ(k->Label1[5]->text(), QString());
}

// A header sort of the item grid holds through every later rebinding: a discount typed, a
// VAT type, warehouse or price list chosen, the foreign-price tick, the used-rows and the
// text filter.
TEST_F(DokumentProzor, ItemGridSortHoldsThroughEveryRebinding) {
    frmDokument* f = otvori(rIzlaz, "new");
    ASSERT_TRUE(f);
    f->listaStavki()->sortiraj(1);
    f->listaStavki()->sortiraj(1);  // ŠIFRA descending
    const QStringList opadajuce{QStringLiteral("Š1"), QStringLiteral("AC1"), QStringLiteral("ABZ"), QStringLiteral("AB1")};
    ASSERT_EQ(kolona(f->modelStavki(), 1), opadajuce);
    struct Slucaj {
        const char* naziv;
        std::function<void()> radnja;
    } const slucajevi[] = {
        {"rabat", [&] {
             f->Text1[3]->setText(QStringLiteral("3"));
             f->Text1_Change(3);
         }},
        {"tip PDV", [&] {
             f->cbTipPDV->setCurrentIndex(1);
             f->cbTipPDV_Click();
         }},
        {"magacin", [&] { f->ComboMag_Click(); }},
        {"cenovnik", [&] { f->ComboCen_Click(); }},
        {"devizne cene", [&] {
             f->chkDevCene->setChecked(true);
             f->chkDevCene_Click();
         }},
        {"upotrebljeni pa svi", [&] {
             f->Check1->setChecked(true);
             f->Check1_Click();
             f->Check1->setChecked(false);
             f->Check1_Click();
         }},
        {"filter", [&] {
             f->txtFilter->setText(QString());
             f->chkFilter->setChecked(true);
             f->chkFilter_Click();
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        s.radnja();
        EXPECT_EQ(kolona(f->modelStavki(), 1), opadajuce);
    }
}

// With foreign prices ticked, a rate typed into the box is the one a warehouse or price list
// chosen next divides the proposals by (the save multiplies by it again); a rate that is no
// number above 0 refuses and leaves the prices.
TEST_F(DokumentProzor, ForeignPricesDivideByTheRateInTheBox) {
    frmDokument* f = otvori(rIzlaz, "new");
    ASSERT_TRUE(f);
    ASSERT_EQ(t(art[0], "t_pc"), 150.0);
    f->chkDevCene->setChecked(true);
    f->chkDevCene_Click();
    ASSERT_DOUBLE_EQ(t(art[0], "t_pc"), 150.0 / 117.5);
    struct Slucaj {
        const char* naziv;
        std::function<void()> izbor;
    } const slucajevi[] = {
        {"magacin", [&] { f->ComboMag_Click(); }},
        {"cenovnik", [&] { f->ComboCen_Click(); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        f->Text1[2]->setText(QStringLiteral("117,5"));
        f->ComboCen_Click();
        f->Text1[2]->setText(QStringLiteral("100"));
        s.izbor();
        EXPECT_DOUBLE_EQ(t(art[0], "t_pc"), 1.5);
        EXPECT_EQ(f->stanje().kurs, 100.0);
    }
    f->Text1[2]->setText(QStringLiteral("0"));
    dijalozi.prikazano.clear();
    f->ComboCen_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Kurs mora biti broj veći od nule. Cene nisu preračunate.")});
    EXPECT_DOUBLE_EQ(t(art[0], "t_pc"), 1.5);
}

// "Upis prodajnih cena" in foreign prices: the price list gets back the list's own price when
// the rate was typed before the warehouse was chosen.
TEST_F(DokumentProzor, ForeignPricesKeepTheSellingListThroughASave) {
    mdi->show();
    frmDokument* f = otvori(rUlaz, "new");
    ASSERT_TRUE(f);
    const QString kolonaCene = QStringLiteral("c_%1").arg(f->stanje().cenovnikId);
    const double cena = Sql::vrednost(QStringLiteral("SELECT %1 FROM cene WHERE c_art = ?").arg(kolonaCene), {art[0]}).toDouble();
    ASSERT_EQ(cena, 150.0);
    f->ComboPar->setCurrentIndex(f->ComboPar->findText(QStringLiteral("Alfa")));
    f->ComboPar_Click();
    f->chkDevCene->setChecked(true);
    f->chkDevCene_Click();
    f->Text1[2]->setText(QStringLiteral("100"));
    f->ComboMag_Click();
    ModelStavki* m = f->modelStavki();
    const int red = kolona(m, 1).indexOf(QStringLiteral("AB1"));
    ASSERT_GE(red, 0);
    ASSERT_TRUE(m->setData(m->index(red, 5), QStringLiteral("1")));
    f->Check2->setChecked(true);
    ASSERT_TRUE(f->Check2->isVisible());
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmDokument::instanca());
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT %1 FROM cene WHERE c_art = ?").arg(kolonaCene), {art[0]}).toDouble(), 150.0);
}

// A register without a default VAT type: a new document chooses none and leaves each
// article's rate as it is.
TEST_F(DokumentProzor, RegisterWithoutDefaultVatTypeChoosesNone) {
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_tippdv = 0 WHERE r_id = ?"), {rIzlaz});
    frmDokument* f = otvori(rIzlaz, "new");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbTipPDV->currentIndex(), -1);
    EXPECT_EQ(f->stanje().tipPdvId, 0);
    EXPECT_EQ(t(art[0], "t_por"), 20.0);
}

// Type-ahead finds rows in the id, code and name columns only; in a column after them that
// takes no typing a character does nothing.
TEST_F(DokumentProzor, TypeAheadOnlyInTheIdCodeAndNameColumns) {
    frmDokument* f = otvori(rIzlaz, "new");
    ASSERT_TRUE(f);
    ModelStavki* m = f->modelStavki();
    struct Slucaj {
        int kolona;
        const char* znak;
        bool trazi;
    } const slucajevi[] = {{1, "A", true}, {2, "N", true}, {3, "1", false}, {4, "0", false}, {10, "2", false}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kolona);
        ASSERT_FALSE(m->flags(m->index(0, s.kolona)) & Qt::ItemIsEditable);
        f->listaStavki()->ponistiPretragu();
        f->DataGrid1->setCurrentIndex(m->index(0, s.kolona));
        const QString znak = QString::fromLatin1(s.znak);
        kuca(f->DataGrid1, znak.at(0).toUpper().unicode(), Qt::NoModifier, znak);
        EXPECT_EQ(f->Label11->text(), s.trazi ? znak : QString());
        EXPECT_EQ(f->DataGrid1->currentIndex().column(), s.kolona);
    }
}

// A stored receipt's used lines, A0001–A1500 and A4000–A4099, and an article A4Z1 not on it. In
// ŠIFRA: "A4" typed, Ctrl+Home, "Z": no line begins with A4Z, the character is dropped. A quantity
// is typed for A4Z1 among all the articles, the used lines shown again, "A4", Ctrl+Home and "Z"
// typed: the list goes to A4Z1, now a line, and the search keeps the Z. Nothing of the file
// changes between (the line is in the editor's work table alone). (The rows the first Z's walk
// kept still answered that no line begins with A4Z.)
TEST_F(DokumentProzor, TheTypeAheadFindsALineAddedAfterAWalkFoundNone) {
    Sql::izvrsi(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1600) "
        "INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajmk, a_por) "
        "SELECT CASE WHEN i <= 1500 THEN printf('A%04d', i) ELSE printf('A%d', 4000 + i - 1501) END, 'Roba', 'kom', 1, 20 FROM n"));
    const qint64 novi = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'A4Z1', a_ajmk = 1 WHERE a_id = ?"), {novi});
    Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) SELECT a_id FROM artikli WHERE a_id NOT IN (SELECT z_art FROM zalihe)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli WHERE a_id NOT IN (SELECT c_art FROM cene)"));
    const qint64 d = dokument(rUlaz, QStringLiteral("70"));
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_kol, u_ncena, u_pcena, u_por) "
                               "SELECT ?, a_id, 1, 1, 10, 15, 20 FROM artikli WHERE a_naziv = 'Roba'"),
                {d});
    mdi->show();
    frmDokument* f = otvori(rUlaz, "chg", d);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Check1->isChecked());
    ModelStavki* m = f->modelStavki();
    QTableView* g = f->DataGrid1;
    ASSERT_EQ(m->index(0, 1).data().toString(), QStringLiteral("A0001"));
    auto taster = [&](int kljuc, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
        RadnjeNaTraci::uPetlji([&] {
            QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : g;
            QKeyEvent e(QEvent::KeyPress, kljuc, mod, tekst);
            QApplication::sendEvent(w, &e);
        });
    };
    auto znak = [&](char c) { taster(QChar::fromLatin1(c).toUpper().unicode(), Qt::NoModifier, QString(QLatin1Char(c))); };
    const auto tekuci = [&] { return g->currentIndex().data().toString(); };
    // The file's version as the program's connection sees it: every commit to the file moves it.
    const auto verzijaFajla = [] {
        unsigned int v = 0;
        sqlite3_file_control(Baza::rucka(), "main", SQLITE_FCNTL_DATA_VERSION, &v);
        return v;
    };
    // From the first row in ŠIFRA, no search under way: "A4" (to A4000), Ctrl+Home, "Z".
    auto a4CtrlHomeZ = [&] {
        g->setFocus();
        g->setCurrentIndex(m->index(0, 1));
        ASSERT_EQ(tekuci(), QStringLiteral("A0001"));
        ASSERT_EQ(f->Label11->text(), QString());
        znak('A');
        znak('4');
        ASSERT_EQ(tekuci(), QStringLiteral("A4000"));
        taster(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(tekuci(), QStringLiteral("A0001"));
        znak('Z');
    };
    const unsigned int verzija = verzijaFajla();
    a4CtrlHomeZ();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(f->Label11->text(), QStringLiteral("A4"));
    ASSERT_EQ(tekuci(), QStringLiteral("A4000"));

    // Every article shown; the search, A4 still, goes on to A4Z1; its quantity typed in KOLIČINA
    // (the arrow keys end the search).
    f->Check1->click();
    ASSERT_FALSE(f->Check1->isChecked());
    g->setFocus();
    g->setCurrentIndex(m->index(0, 1));
    znak('Z');
    ASSERT_EQ(tekuci(), QStringLiteral("A4Z1"));
    for (int i = 1; i < 5; ++i) taster(Qt::Key_Right);
    ASSERT_EQ(g->currentIndex().column(), 5);
    taster(Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    taster(Qt::Key_Return);
    ASSERT_EQ(t(novi, "t_kol"), 5.0);

    f->Check1->click();
    ASSERT_TRUE(f->Check1->isChecked());
    a4CtrlHomeZ();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(verzijaFajla(), verzija);
    EXPECT_EQ(f->Label11->text(), QStringLiteral("A4Z"));
    EXPECT_EQ(tekuci(), QStringLiteral("A4Z1"));
}

// Messages: VREDNOST typed on a cost line of quantity 0 names the quantity; the import VAT
// box's refusal names that box.
TEST_F(DokumentProzor, CostValueOnZeroQuantityAndImportVatNameTheirField) {
    frmDokument* f = otvori(rUsluge, "new");
    ASSERT_TRUE(f);
    f->Text2[0]->setText(QStringLiteral("Prevoz"));
    f->Text2[1]->setText(QStringLiteral("0"));
    f->Text2[2]->setText(QStringLiteral("10"));
    f->cmdUpisiTrosak->click();
    ASSERT_EQ(f->modelTroskova()->rowCount(), 1);
    dijalozi.prikazano.clear();
    EXPECT_FALSE(f->modelTroskova()->setData(f->modelTroskova()->index(0, 10), QStringLiteral("120")));
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Količina troška je 0: cena se ne može izračunati iz vrednosti.")});
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_cen FROM %1").arg(Urednik::RadneTabele::tmpdod())).toDouble(), 10.0);
    f->cmdOdustani->click();
    QApplication::processEvents();

    struct Slucaj {
        QList<std::optional<QString>> unosi;
        const char* poruka;
    } const slucajevi[] = {
        {{QStringLiteral("osnova")}, "Polje \"OSNOVICA\" mora biti broj."},
        {{QStringLiteral("100"), QStringLiteral("dvadeset")}, "Polje \"PDV\" mora biti broj."},
    };
    f = otvori(rUlaz, "new");
    ASSERT_TRUE(f);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.poruka);
        dijalozi.prikazano.clear();
        dijalozi.unosi = s.unosi;
        f->cmdUVOZ->click();
        EXPECT_TRUE(dijalozi.tekstovi().contains(QString::fromUtf8(s.poruka))) << dijalozi.tekstovi().join(u'|').toStdString();
    }
}

// A stored work order whose product no longer heads a bill opens with its own product and
// bill, neither to be chosen anew; one whose product is gone does not open.
TEST_F(DokumentProzor, StoredWorkOrderKeepsAProductThatHeadsNoBill) {
    const qint64 rn = registar("PRO", "RN", false, false, true);
    const qint64 mat = registar("I", "MAT", true, false, true);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ?, r_mag = 2 WHERE r_id = ?"), {rn, mat});
    const qint64 sas = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 10, ?)"),
                                  {art[3]});
    Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S2', 'Drugi', 1, ?)"), {art[0]});
    const qint64 d = dokument(rn, QStringLiteral("3"));
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_proizvod = ?, d_sastavnica = ?, d_izrkol = 5 WHERE d_id = ?"),
                {art[3], sas, d});
    // The bill now heads another product.
    Sql::izvrsi(QStringLiteral("UPDATE sastavnice SET s_proiz = ? WHERE s_id = ?"), {art[1], sas});
    frmDokument* f = otvori(rn, "chg", d, "pro");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->proizvodCombo()->currentText(), QStringLiteral("Š1 - Šraf 'x' 50%"));
    EXPECT_FALSE(f->proizvodCombo()->isEnabled());
    EXPECT_EQ(f->sastavnicaCombo()->currentText(), QStringLiteral("S1 - Sto"));
    EXPECT_FALSE(f->sastavnicaCombo()->isEnabled());
    EXPECT_EQ(f->stanje().proizvodId, art[3]);
    EXPECT_EQ(f->stanje().sastavnicaId, sas);
    f->cmdOdustani->click();
    QApplication::processEvents();

    Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {art[3]});
    dijalozi.prikazano.clear();
    f = otvori(rn, "chg", d, "pro");
    QApplication::processEvents();
    EXPECT_FALSE(frmDokument::instanca());
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{QStringLiteral("Proizvod radnog naloga je u međuvremenu obrisan. Radni nalog ne može biti otvoren.")});
}

// A pick of another document's lines from the registers window: the editor's pending row is
// stored first, the picked lines are added, and the editor lists the articles with a
// quantity, read afresh.
TEST_F(DokumentProzor, APickAddsAnotherDocumentsLinesToTheEditor) {
    frmRegistratori::registruj();
    ulazSaStavkama();  // AC1: 10
    P::RegGrupa = QStringLiteral("rob");
    auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
    ASSERT_TRUE(r);
    r->izaberiGrupu(0);
    frmDokument* f = otvori(rIzlaz, "new");
    ASSERT_TRUE(f);
    ModelStavki* m = f->modelStavki();
    ASSERT_EQ(m->index(0, 1).data().toString(), QStringLiteral("AB1"));
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("3")));  // pending in the grid
    P::AktivnaForma = QStringLiteral("frmDokument");
    r->zapocniUcitavanje();
    EXPECT_EQ(t(art[0], "t_kol"), 3.0);
    QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rUlaz));
    ASSERT_TRUE(c);
    r->TreeView1->setCurrentItem(c);
    r->TreeView1_NodeClick(c);
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 1));
    r->DataGrid1_DblClick();
    EXPECT_FALSE(P::IzborAktivan);
    EXPECT_EQ(t(art[1], "t_kol"), 10.0);
    EXPECT_TRUE(f->Check1->isChecked());
    EXPECT_EQ(kolona(f->modelStavki(), 1), (QStringList{QStringLiteral("AB1"), QStringLiteral("AC1")}));
}

// The lines a pick adds carry their net value at once (quantity × price less the discount),
// and the pick takes the kind of the picked document's own register, also when the list
// stands on the family's root, where it opens; a document gone meanwhile adds nothing and
// says so.
TEST_F(DokumentProzor, APickedDocumentsLinesHaveTheirNetValueFromAnyNode) {
    frmRegistratori::registruj();
    struct Slucaj {
        const char* naziv;
        bool naRegistru;  // the list stands on the document's register, else on the root
        bool obrisan;     // another instance deleted the document after it was listed
        double kolicina, neto;
        QStringList poruke;
    };
    const QString obrisan = QStringLiteral("Odabrani dokument je u međuvremenu obrisan. Stavke nisu dodate.");
    // The editor's pending AC1: 3 × 150; the receipt adds 10 at 150 less 5 %.
    for (const Slucaj& s : {Slucaj{"on its register", true, false, 13, 13 * 150 * 0.95, {}},
                            Slucaj{"on the root", false, false, 13, 13 * 150 * 0.95, {}},
                            Slucaj{"deleted meanwhile", false, true, 3, 450, {obrisan}}}) {
        SCOPED_TRACE(s.naziv);
        const qint64 d = ulazSaStavkama();  // AC1: 10
        P::RegGrupa = QStringLiteral("rob");
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        ASSERT_TRUE(r);
        r->izaberiGrupu(0);
        frmDokument* f = otvori(rIzlaz, "new");
        ASSERT_TRUE(f);
        ModelStavki* m = f->modelStavki();
        const int red = int(kolona(m, 1).indexOf(QStringLiteral("AC1")));
        ASSERT_GE(red, 0);
        ASSERT_TRUE(m->setData(m->index(red, 5), QStringLiteral("3")));
        P::AktivnaForma = QStringLiteral("frmDokument");
        r->zapocniUcitavanje();
        if (s.naRegistru) {
            QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(rUlaz));
            ASSERT_TRUE(c);
            r->TreeView1->setCurrentItem(c);
            r->TreeView1_NodeClick(c);
        }
        const int dokRed = int(kolona(r->modelDokumenata(), 0).indexOf(QString::number(d)));
        ASSERT_GE(dokRed, 0);
        if (s.obrisan) Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {d});
        dijalozi.prikazano.clear();
        r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(dokRed, 1));
        r->DataGrid1_DblClick();
        EXPECT_FALSE(P::IzborAktivan);
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        EXPECT_EQ(t(art[1], "t_kol"), s.kolicina);
        EXPECT_DOUBLE_EQ(t(art[1], "t_netovrednost"), s.neto);
        // The grid shows it as well.
        ModelStavki* posle = f->modelStavki();
        const int prikazan = int(kolona(posle, 1).indexOf(QStringLiteral("AC1")));
        ASSERT_GE(prikazan, 0);
        EXPECT_DOUBLE_EQ(posle->vrednost(prikazan, 12).toDouble(), s.neto);
        RegistarProzora::istovariSve();
        QApplication::processEvents();
        Sql::izvrsi(QStringLiteral("DELETE FROM ulaz"));
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
    }
}

// A rate row without a middle rate (the first row a currency gets at start, dated today, or
// one saved with 0) is no rate: a new document takes the newest rate before it, a currency
// without any rate takes 1 and says so when the user picks it, and the save stores the rate
// shown, never 0.
TEST_F(DokumentProzor, ARateRowWithoutARateIsPassedOverAndACurrencyWithoutOneSaysSo) {
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    const qint64 usd = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif, v_skr) VALUES ('USD', 'USD')"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES (?, 1, 0), ('2024-06-01', 1, NULL), "
                               "(?, ?, 0), ('2024-06-01', ?, NULL)"),
                {danas, danas, usd, usd});
    frmDokument* f = otvori(rIzlaz, "new");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("117,5"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    const QString bezKursa = Funkcije::PorukaBezKursa(QStringLiteral("USD"), QDate::currentDate()) +
                             QStringLiteral(" Uzima se kurs 1.");
    const KursNaDan slucajevi[] = {
        {"USD", QDate::currentDate(), "1", bezKursa},
        {"EUR", QDate::currentDate(), "117,5", {}},
        {"EUR", QDate(2024, 6, 1), "117,5", {}},
        {"EUR", QDate(2023, 12, 31), "1",
         Funkcije::PorukaBezKursa(QStringLiteral("EUR"), QDate(2023, 12, 31)) + QStringLiteral(" Uzima se kurs 1.")},
    };
    for (const KursNaDan& s : slucajevi) proveriKurs(f, s);
    // The date moved on to today: the euro's rate again, without a word.
    dijalozi.prikazano.clear();
    f->DTPicker1->setDate(QDate::currentDate());
    EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("117,5"));
    ModelStavki* m = f->modelStavki();
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("1")));
    f->ComboPar->setCurrentIndex(f->ComboPar->findText(QStringLiteral("Alfa")));
    f->ComboPar_Click();
    f->Text1[0]->setText(QStringLiteral("A-12"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(frmDokument::instanca());
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_kurs FROM dokumenti WHERE d_reg = ? ORDER BY d_id DESC LIMIT 1"), {rIzlaz})
                  .toDouble(),
              117.5);
}

// A rate written as text (an empty one, a number with a decimal comma, as the console or an
// import leaves it) is no rate: the editor takes the newest number before it, and a currency
// with none but text says it has no rate.
TEST_F(DokumentProzor, ARateStoredAsTextIsPassedOver) {
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    const qint64 usd = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif, v_skr) VALUES ('USD', 'USD')"));
    const QString bezKursa = Funkcije::PorukaBezKursa(QStringLiteral("USD"), QDate::currentDate()) +
                             QStringLiteral(" Uzima se kurs 1.");
    for (const char* tekst : {"", "0,00", "118,25", " ", "x"}) {
        SCOPED_TRACE(tekst);
        Sql::izvrsi(QStringLiteral("DELETE FROM kursnalista WHERE kl_dat <> '2024-01-01'"));
        Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES (?, 1, ?), ('2024-06-01', 1, ?), "
                                   "(?, ?, ?)"),
                    {danas, QString::fromLatin1(tekst), QString::fromLatin1(tekst), danas, usd, QString::fromLatin1(tekst)});
        ASSERT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM kursnalista WHERE typeof(kl_sred) = 'text'")).toInt(), 3);
        dijalozi.prikazano.clear();
        frmDokument* f = otvori(rIzlaz, "new");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
        EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("117,5"));
        EXPECT_EQ(dijalozi.tekstovi(), QStringList());
        const KursNaDan slucajevi[] = {
            {"USD", QDate::currentDate(), "1", bezKursa},
            {"EUR", QDate(2024, 6, 1), "117,5", {}},
            {"EUR", QDate::currentDate(), "117,5", {}},
        };
        for (const KursNaDan& s : slucajevi) proveriKurs(f, s);
        RegistarProzora::istovariSve();
    }
}

namespace {
// The width a line edit has for its text: its contents without the frame, the text margins
// and the edit's own margin of 2 pixels on each side.
int sirinaZaTekst(const QLineEdit* e) {
    QStyleOptionFrame o;
    o.initFrom(e);
    o.rect = e->rect();
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    o.midLineWidth = 0;
    o.state |= QStyle::State_Sunken;
    o.features = QStyleOptionFrame::None;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
    return r.width() - 2 * 2;
}
}  // namespace

// A rate with every digit a double holds shows whole in the editor's rate box, from its
// first digit: the newest rate a new document takes, a stored document's rate, and the rate
// of a currency the user picks.
TEST_F(DokumentProzor, ARateOfManyDecimalsShowsWholeFromItsFirstDigit) {
    Sql::izvrsi(QStringLiteral("UPDATE kursnalista SET kl_sred = 1.18213356534524"));
    const qint64 d = ulazSaStavkama();
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_kurs = 117.253356534524 WHERE d_id = ?"), {d});
    struct Slucaj {
        const char* opis;
        std::function<frmDokument*()> otvori;
        const char* kurs;
    };
    const Slucaj slucajevi[] = {
        {"new document", [this] { return otvori(rUlaz, "new"); }, "1,18213356534524"},
        {"stored document", [this, d] { return otvori(rUlaz, "chg", d); }, "117,253356534524"},
        {"currency picked",
         [this] {
             frmDokument* f = otvori(rIzlaz, "new");
             const int k = f->cbValuta->findText(QStringLiteral("EUR"));
             f->Text1[2]->setText(QStringLiteral("1"));
             f->cbValuta->setCurrentIndex(k);
             emit f->cbValuta->activated(k);
             return f;
         },
         "1,18213356534524"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmDokument* f = s.otvori();
        ASSERT_TRUE(f);
        f->show();
        QApplication::processEvents();
        const QLineEdit* kurs = f->Text1[2];
        EXPECT_EQ(kurs->text(), QString::fromLatin1(s.kurs));
        EXPECT_EQ(kurs->cursorPosition(), 0);
        EXPECT_LE(QFontMetrics(kurs->font()).horizontalAdvance(kurs->text()), sirinaZaTekst(kurs))
            << kurs->width() << " px wide";
        // Nothing else of the header lies under the wider box.
        EXPECT_LE(kurs->geometry().right(), f->cbValuta->geometry().left());
        // Entered for typing over, the box keeps its first digit in sight.
        QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(f->Text1[2], &tab);
        cekaj([&] { return kurs->hasSelectedText() && kurs->cursorPosition() == 0; });
        EXPECT_EQ(kurs->selectedText().toStdString(), kurs->text().toStdString());
        EXPECT_EQ(kurs->cursorPosition(), 0);
        RegistarProzora::istovariSve();
        QApplication::processEvents();
    }
}
