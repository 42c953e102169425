// The record editor: layout, Enter walk, each kind's load and save, refusals, failing
// writes and the hand-over with its callers.
#include "Okruzenje.h"

#include "app/Podesavanja.h"
#include "app/Procesi.h"
#include "app/Prozori.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/Twips.h"
#include "documents/Stampa.h"
#include "data/Baza.h"
#include "masterdata/Brojevi.h"
#include "masterdata/Pozivaoci.h"
#include "masterdata/Raspored.h"
#include "masterdata/frmCene.h"
#include "masterdata/frmNovi.h"
#include "production/frmSastavnice.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

// ------------------------------------------------------------------ stand-in callers

struct ProbniZalihe : QWidget, PozivalacZalihe {
    QWidget* prozor() override { return this; }
    QString izabranaVrsta() override { return vrsta; }
    void osveziListu() override { ++osvezenja; }
    void osveziVrste() override { ++osvezenjaVrsta; }
    QString vrsta = QStringLiteral("n0");
    int osvezenja = 0, osvezenjaVrsta = 0;
};

struct ProbniPartneri : QWidget, PozivalacPartneri {
    QWidget* prozor() override { return this; }
    qint64 tekuciPartner() override { return tekuci; }
    QString izabraniTip() override { return QStringLiteral("t0"); }
    bool prikazuje(qint64) override { return prikazujeSve; }
    void osveziListu() override { ++osvezenja; }
    void osveziTipove() override {}
    qint64 tekuci = 0;
    bool prikazujeSve = true;
    int osvezenja = 0;
};

struct ProbniDokument : QWidget, PozivalacDokument {
    QWidget* prozor() override { return this; }
    void partnerDodat(qint64 id) override { dodati << id; }
    QList<qint64> dodati;
};

// The program's windows registered for one test: the printing the registration installs
// (documents, price lists, bills) goes with the test, so that a later test in the same
// process finds none.
class ProzoriPrograma {
public:
    ProzoriPrograma() { registrujProzore(); }
    ~ProzoriPrograma() {
        Stampa::postavi({});
        frmCene::postaviStampu({});
        frmSastavnice::postaviStampu({});
    }
    ProzoriPrograma(const ProzoriPrograma&) = delete;
    ProzoriPrograma& operator=(const ProzoriPrograma&) = delete;
};

class Novi : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        Podesavanja::postaviPodrazumevane(folder->path());
        P::ProcesID = Procesi::registruj();
        Procesi::napraviTabele(P::ProcesID);
        prozori = std::make_unique<ProzoriPrograma>();
        Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (3, 'Alat', 0), (4, 'Šrafovi', 3)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO tippar (t_id, t_naziv, t_nad) VALUES (5, 'Kupci', 0), (6, 'Dobavljači', 0)"));
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        prozori.reset();
        RavoTest::TearDown();
    }
    std::unique_ptr<ProzoriPrograma> prozori;
    frmNovi* otvori(const char* vrsta, const char* mod, PozivalacEditora* poz = nullptr) {
        return frmNovi::otvori({QString::fromLatin1(vrsta), QString::fromLatin1(mod), poz});
    }
    static frmNovi* otvoren() { return qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi"))); }
    static QStringList polja(frmNovi* f) {
        QStringList l;
        for (int i = 0; i < 18 && !f->Text1(i)->isHidden(); ++i) l << f->Text1(i)->text();
        return l;
    }
    static QStringList labele(frmNovi* f) {
        QStringList l;
        for (int i = 0; i < 18 && !f->Label1(i)->isHidden(); ++i) l << f->Label1(i)->text();
        return l;
    }
    static void upisi(frmNovi* f, const QStringList& tekstovi) {
        for (int i = 0; i < tekstovi.size(); ++i)
            if (!tekstovi[i].isNull()) f->Text1(i)->setText(tekstovi[i]);
    }
    static void klikniCvor(frmNovi* f, const QString& kljuc) {
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1(), kljuc);
        ASSERT_TRUE(c) << kljuc.toStdString();
        f->TreeView1()->setCurrentItem(c);
        emit f->TreeView1()->itemClicked(c, 0);
    }
    static QStringList red(const QString& sql, const QVariantList& v = {}) {
        QSqlQuery q = Sql::izvrsi(sql, v);
        QStringList l;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString();
        return l;
    }
    static int broj(const QString& tabela) { return Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + tabela).toInt(); }
    static QStringList logovi() {
        QStringList l;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id"));
        while (q.next()) l << q.value(0).toString();
        return l;
    }
    // The dialog is open for a correction: normal pointer, both buttons enabled.
    static void otvorenZaIspravku(frmNovi* f) {
        ASSERT_EQ(otvoren(), f);
        EXPECT_TRUE(f->dugmeSnimi()->isEnabled());
        EXPECT_TRUE(f->dugmeIzlaz()->isEnabled());
        EXPECT_EQ(f->cursor().shape(), Qt::ArrowCursor);
    }
};

// ------------------------------------------------------------------ layout

TEST(NoviRaspored, ThePlacesOfEachKindInTwips) {
    struct Slucaj {
        const char* vrsta;
        int polja;
        const char* dodatno;  // another shown control
        double vrhStabla, visinaStabla, vrhDugmadi, visina;
    };
    const Slucaj slucajevi[] = {
        {"art", 7, nullptr, 2040, 5295, 7335, 8020},
        {"par", 8, nullptr, 2280, 5055, 7335, 8020},
        {"dok", 8, nullptr, 2280, 5055, 7335, 8020},
        {"vrs", 2, nullptr, 0, 0, 840, 1525},
        {"fir", 11, nullptr, 0, 0, 3000, 3685},
        // the bill's product combo stands on the row of label 3: 1005 + 315 + 75
        {"sas", 3, "cbTip", 0, 0, 1395, 2080},
        // a production register's third warehouse on the row of label 6: 1725 + 315 + 75
        {"reg", 2, "cbMagUSL", 0, 0, 2115, 2800},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.vrsta);
        Raspored::Mesta m = Raspored::pocetna();
        for (int i = 0; i < s.polja; ++i) m[Raspored::polje(i)].prikazana = m[Raspored::labela(i)].prikazana = true;
        if (s.dodatno) m[QString::fromLatin1(s.dodatno)].prikazana = true;
        const double visina = Raspored::rasporedi(m, QString::fromLatin1(s.vrsta));
        const Raspored::Mesto stablo = m[QStringLiteral("TreeView1")];
        EXPECT_EQ(stablo.prikazana, s.visinaStabla > 0);
        if (stablo.prikazana) {
            EXPECT_EQ(stablo.vrh, s.vrhStabla);
            EXPECT_EQ(stablo.visina, s.visinaStabla);
            EXPECT_EQ(stablo.levo, 1500);
            EXPECT_EQ(stablo.sirina, 4700);
        }
        EXPECT_EQ(m[QStringLiteral("cmdSnimi")].vrh, s.vrhDugmadi);
        EXPECT_EQ(m[QStringLiteral("cmdIzlaz")].vrh, s.vrhDugmadi);
        EXPECT_EQ(visina, s.visina);
        EXPECT_EQ(m[QStringLiteral("cbMagGP")].vrh, 1245);
        EXPECT_EQ(m[QStringLiteral("cbMagMAT")].vrh, 1485);
    }
}

TEST(NoviRaspored, ADialogBeyondTheMainWindowMovesToItsCorner) {
    struct Slucaj {
        double levo, vrh, levoPosle, vrhPosle;
    };
    // dialog 6300 x 8000 in a main window 15000 x 10000
    for (const Slucaj s : {Slucaj{1000, 1000, 1000, 1000}, Slucaj{8001, 1000, 10, 1000}, Slucaj{1000, 1301, 1000, 10},
                           Slucaj{8001, 1500, 10, 10}, Slucaj{8000, 1300, 8000, 1300}}) {
        SCOPED_TRACE(s.levo);
        const Raspored::Polozaj p = Raspored::uGlavnom({s.levo, s.vrh}, 6300, 8000, 15000, 10000);
        EXPECT_EQ(p.levo, s.levoPosle);
        EXPECT_EQ(p.vrh, s.vrhPosle);
    }
}

TEST_F(Novi, TheOpenDialogHasTheLayoutOfItsKind) {
    frmNovi* f = otvori("art", "new");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->visina(), 8020);
    EXPECT_FALSE(f->TreeView1()->isHidden());
    EXPECT_EQ(f->mesta()[QStringLiteral("cmdSnimi")].vrh, 7335);
    EXPECT_EQ(f->dugmeSnimi()->geometry().top(), Twips::uPiksele(7335, f));
}

// ------------------------------------------------------------------ Enter walk

TEST_F(Novi, EnterWalksFromFieldToFieldAndOnByKind) {
    struct Slucaj {
        const char* vrsta;
        const char* mod;
        const char* od;
        const char* do_;  // nullptr: the focus stays
    };
    const Slucaj slucajevi[] = {
        {"fir", "", "Text1(0)", "Text1(1)"},   {"fir", "", "Text1(10)", "cmdSnimi"},
        {"art", "new", "Text1(6)", "TreeView1"}, {"art", "new", "TreeView1", "cmdSnimi"},
        {"par", "chg", "Text1(7)", "TreeView1"}, {"dok", "new", "Text1(7)", "TreeView1"},
        {"reg", "new", "cbTip", "cbRobTro"},     {"reg", "new", "cbRobTro", "Check1(0)"},
        {"reg", "new", "Check1(0)", "Check1(1)"}, {"reg", "new", "Check1(1)", "cmdSnimi"},
        {"reg", "new", "ComboMag", "Check1(0)"}, {"reg", "chg", "ComboMag", "cmdSnimi"},
        {"kepu", "new", "ComboMag", "cbTipPDV"}, {"kepu", "new", "cbTipPDV", "cmdUplateKEPU"},
        {"kifkuf", "new", "cbTipPDV", "cmdRegKEPU"}, {"kepu", "chg", "cbTipPDV", "cmdSnimi"},
        {"sas", "new", "cbTip", nullptr},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.vrsta) + " " + s.mod + " " + s.od);
        frmNovi* f = otvori(s.vrsta, s.mod);
        ASSERT_TRUE(f);
        QWidget* od = f->kontrola(QString::fromLatin1(s.od));
        ASSERT_TRUE(od);
        QWidget* cilj = f->posleEntera(od);
        EXPECT_EQ(cilj, s.do_ ? f->kontrola(QString::fromLatin1(s.do_)) : nullptr);
        f->istovari();
    }
}

TEST_F(Novi, EnterInTheRegisterTypeSkipsADisabledGoodsChoice) {
    frmNovi* f = otvori("reg", "new");
    ASSERT_TRUE(f);
    f->kontrola(QStringLiteral("cbRobTro"))->setEnabled(false);
    EXPECT_EQ(f->posleEntera(f->kontrola(QStringLiteral("cbTip"))), f->kontrola(QStringLiteral("Check1(0)")));
}

TEST_F(Novi, EnterKeyMovesTheFocusAndEscLeaves) {
    frmNovi* f = otvori("fir", "");
    ASSERT_TRUE(f);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f->Text1(3), &enter);
    EXPECT_EQ(f->focusWidget(), f->Text1(4));
    P::Mod = QStringLiteral("chg");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f, &esc);
    EXPECT_FALSE(otvoren());
    EXPECT_EQ(P::Mod, QString());
    EXPECT_EQ(P::Vrsta, QStringLiteral("fir"));
    EXPECT_EQ(broj(QStringLiteral("log")), 0);
}

// The dialogs of their own open centred on the main window, wherever it stands, and the
// record editor's rule that keeps it within the main window leaves it there.
TEST_F(Novi, DialogsOpenCentredOnTheMainWindow) {
    QWidget glavni;
    glavni.setGeometry(220, 160, 1100, 800);
    glavni.show();
    RegistarProzora::postaviGlavni(&glavni);
    struct Slucaj {
        const char* ime;
        std::function<Prozor*()> otvori;
    };
    const Slucaj slucajevi[] = {
        {"record editor", [&] { return otvori("fir", ""); }},
        {"about", [] { return RegistarProzora::prikazi(QStringLiteral("frmAbout")); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        Prozor* d = s.otvori();
        ASSERT_TRUE(d);
        QApplication::processEvents();
        const QPoint razlika = d->frameGeometry().center() - glavni.frameGeometry().center();
        EXPECT_LE(razlika.manhattanLength(), 4) << razlika.x() << "," << razlika.y();
        d->istovari();
    }
    RegistarProzora::postaviGlavni(nullptr);
}

// ------------------------------------------------------------------ own firm

TEST_F(Novi, OwnFirmLoadsAndUpdatesTheRowOfTheSettingWhateverTheMode) {
    Sql::izvrsi(QStringLiteral("INSERT INTO firma (f_id, f_naziv, f_grad) VALUES (2, 'Druga', NULL)"));
    struct Slucaj {
        const char* mod;
        qint16 firma;
    };
    for (const Slucaj s : {Slucaj{"new", 1}, Slucaj{"chg", 1}, Slucaj{"", 2}}) {
        SCOPED_TRACE(s.mod);
        P::FirmaID = s.firma;
        Sql::izvrsi(QStringLiteral("UPDATE firma SET f_naziv = '' WHERE f_id = 1"));
        frmNovi* f = otvori("fir", s.mod);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Caption(), QStringLiteral("Izmena podataka o preduzeću"));
        EXPECT_EQ(labele(f), (QStringList{"Naziv", "Pun naziv", "Adresa", "Grad", "Telefon", "Tekući rn.", "Mat.br.",
                                         "Delatnost", "PIB", "E-mail", "WEB"}));
        EXPECT_EQ(f->Text1(0)->text(), s.firma == 2 ? QStringLiteral("Druga") : QString());
        EXPECT_TRUE(dijalozi.prikazano.isEmpty());  // a Null column is an empty field, no box
        const QString naziv = QStringLiteral("O'Brajan \"Đorđe\" '; drop table artikli; --");
        upisi(f, {naziv, "Pun", "Adresa 1", "Šabac", "011", "160-1", "123", "trgovina", "100", "a@b.rs", "www"});
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QStringLiteral("SELECT * FROM firma WHERE f_id = ?"), {s.firma}),
                  (QStringList{QString::number(s.firma), naziv, "Pun", "Adresa 1", "Šabac", "011", "160-1", "123",
                               "trgovina", "100", "a@b.rs", "www"}));
        EXPECT_EQ(broj(QStringLiteral("firma")), 2);
        EXPECT_EQ(logovi().last(), QStringLiteral("Izmena podataka o preduzeću"));
        EXPECT_EQ(P::Vrsta, QString());
        EXPECT_EQ(P::Mod, QString());
    }
    EXPECT_EQ(broj(QStringLiteral("artikli")), 0);
}

TEST_F(Novi, OwnFirmWithoutItsRowIsRefused) {
    P::FirmaID = 9;
    frmNovi* f = otvori("fir", "");
    ASSERT_TRUE(f);
    f->Text1(0)->setText(QStringLiteral("X"));
    f->cmdSnimi_Click();
    otvorenZaIspravku(f);
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Podatak koji menjate više ne postoji."));
    EXPECT_EQ(f->Text1(0)->text(), QStringLiteral("X"));
    EXPECT_TRUE(logovi().isEmpty());
}

// Enter on Save, with real boxes: a refused check leaves the dialog open with the focus on
// the field at fault; a save that closes the dialog from inside the key press leaves
// nothing behind.
TEST_F(Novi, EnterOnSaveWithRealBoxes) {
    StvarnePoruke poruke;
    P::FirmaID = 9;
    frmNovi* f = otvori("fir", "");
    ASSERT_TRUE(f);
    QPointer<frmNovi> ziv(f);
    auto enterNaSnimi = [&] {
        f->dugmeSnimi()->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(f->dugmeSnimi(), &enter);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    f->Text1(0)->setText(QStringLiteral("X"));
    enterNaSnimi();
    EXPECT_EQ(poruke.tekstovi, QStringList{QStringLiteral("Podatak koji menjate više ne postoji.")});
    ASSERT_TRUE(ziv);
    otvorenZaIspravku(f);
    EXPECT_EQ(f->focusWidget(), f->Text1(0));
    Sql::izvrsi(QStringLiteral("UPDATE firma SET f_id = 9"));
    poruke.tekstovi.clear();
    enterNaSnimi();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(poruke.tekstovi.isEmpty());
    EXPECT_FALSE(ziv);
    EXPECT_EQ(red(QStringLiteral("SELECT f_naziv FROM firma WHERE f_id = 9")), QStringList{"X"});
}

// ------------------------------------------------------------------ article

TEST_F(Novi, NewArticleGetsItsStockPriceAndWorkRowsAndNoLogLine) {
    ProbniZalihe zalihe;
    frmNovi* f = otvori("art", "new", &zalihe);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Otvaranje novog artikla"));
    EXPECT_EQ(labele(f), (QStringList{"Šifra", "Naziv", "Jed. mere", "Alt. jed. mere", "Količina u alt.JM", "Porez %",
                                     "Napomena"}));
    EXPECT_EQ(polja(f), (QStringList{"", "", "kom", "kom", "1", "20", ""}));
    klikniCvor(f, QStringLiteral("v3"));
    EXPECT_TRUE(Stablo::nadji(f->TreeView1(), QStringLiteral("v3"))->font(0).bold());
    upisi(f, {"A1", "Vijak"});
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    const QString id = Sql::vrednost(QStringLiteral("SELECT max(a_id) FROM artikli")).toString();
    EXPECT_EQ(red(QStringLiteral("SELECT a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por, a_memo, a_vrs FROM artikli")),
              (QStringList{"A1", "Vijak", "kom", "kom", "1", "20", "", "3"}));
    EXPECT_EQ(red(QStringLiteral("SELECT z_art, z_1 FROM zalihe")), (QStringList{id, "0"}));
    EXPECT_EQ(red(QStringLiteral("SELECT c_art, c_1, c_2 FROM cene")), (QStringList{id, "0", "0"}));
    EXPECT_EQ(red(QStringLiteral("SELECT t_art, t_sif, t_naz, t_jm, t_ajm, t_ajmkol, t_por FROM tmpui%1 WHERE t_art = ?")
                      .arg(P::ProcesID),
                  {id}),
              (QStringList{id, "A1", "Vijak", "kom", "kom", "1", "20"}));
    EXPECT_TRUE(logovi().isEmpty());
    EXPECT_EQ(zalihe.osvezenja, 1);
}

TEST_F(Novi, ArticleNumbersTakeACommaOrAPoint) {
    struct Slucaj {
        const char* mod;
        const char* faktor;
        const char* porez;
        const char* ajmk;  // stored; nullptr: refused
        const char* poruka;
    };
    const Slucaj slucajevi[] = {
        {"new", "1,5", "10.5", "1.5", nullptr},
        {"new", "2,5 kg", "20%", "2.5", nullptr},  // the leading number of a new article
        {"new", "", "", "0", nullptr},
        {"chg", "1,25", "8", "1.25", nullptr},
        {"chg", "abc", "8", nullptr, "Polje \"Količina u alt.JM\" mora biti broj."},
        {"chg", "2", "", nullptr, "Polje \"Porez %\" mora biti broj."},
        {"new", "1e308", "20", nullptr, "Polje \"Količina u alt.JM\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti."},
        {"new", "2", "-1e15", nullptr, "Polje \"Porez %\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti."},
        {"chg", "1e308", "8", nullptr, "Polje \"Količina u alt.JM\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti."},
        {"chg", "1.234,5", "8", "1234.5", nullptr},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.mod) + " " + s.faktor);
        Sql::izvrsi(QStringLiteral("DELETE FROM artikli"));
        P::IzmenaID = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_naziv, a_ajmk, a_por) VALUES ('Staro', 1, 20)"));
        frmNovi* f = otvori("art", s.mod);
        ASSERT_TRUE(f);
        upisi(f, {"S", "Novo", QString(), QString(), QString::fromUtf8(s.faktor), QString::fromUtf8(s.porez)});
        f->cmdSnimi_Click();
        if (s.ajmk) {
            EXPECT_FALSE(otvoren());
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_ajmk FROM artikli WHERE a_naziv = 'Novo'")).toString(),
                      QString::fromLatin1(s.ajmk));
        } else {
            otvorenZaIspravku(f);
            EXPECT_EQ(dijalozi.tekstovi().last(), QString::fromUtf8(s.poruka));
            EXPECT_EQ(f->focusWidget(), f->Text1(QString::fromUtf8(s.poruka).contains("Porez") ? 5 : 4));
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_naziv FROM artikli")).toString(), QStringLiteral("Staro"));
            f->istovari();
        }
    }
}

TEST_F(Novi, ArticleChangeWritesTheLoadedArticleWithItsLogLine) {
    ProbniZalihe zalihe;
    const qint64 id = Sql::ubaci(QStringLiteral(
        "INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por, a_memo, a_vrs) VALUES ('B2', 'Šraf', 'kom', 'pak', 100, 20, NULL, 4)"));
    const qint64 drugi = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_naziv) VALUES ('Drugi')"));
    P::IzmenaID = id;
    frmNovi* f = otvori("art", "chg", &zalihe);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Izmena artikla"));
    EXPECT_EQ(polja(f), (QStringList{"B2", "Šraf", "kom", "pak", "100", "20", ""}));
    EXPECT_EQ(Stablo::kljuc(f->TreeView1()->currentItem()), QStringLiteral("v4"));
    P::IzmenaID = drugi;  // the stock window's current row moved meanwhile
    upisi(f, {QString(), QStringLiteral("Šraf 'M5'")});
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    EXPECT_EQ(red(QStringLiteral("SELECT a_naziv, a_vrs FROM artikli WHERE a_id = ?"), {id}),
              (QStringList{"Šraf `M5`", "4"}));
    EXPECT_EQ(red(QStringLiteral("SELECT a_naziv FROM artikli WHERE a_id = ?"), {drugi}), QStringList{"Drugi"});
    EXPECT_EQ(logovi(), QStringList{QStringLiteral("Izmena podataka o artiklu, id=%1").arg(id)});
    EXPECT_EQ(zalihe.osvezenja, 1);
}

TEST_F(Novi, ArticleRefusals) {
    struct Slucaj {
        const char* mod;
        const char* naziv;
        bool obrisan;
        const char* poruka;
        int fokus;
    };
    for (const Slucaj s : {Slucaj{"new", "", false, "Artikal mora imati naziv!", 1},
                           Slucaj{"chg", "X", true, "Podatak koji menjate više ne postoji.", 0}}) {
        SCOPED_TRACE(s.mod);
        P::IzmenaID = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_naziv, a_ajmk, a_por) VALUES ('Y', 1, 20)"));
        frmNovi* f = otvori("art", s.mod);
        ASSERT_TRUE(f);
        if (s.obrisan) Sql::izvrsi(QStringLiteral("DELETE FROM artikli"));
        upisi(f, {"it's", QString::fromLatin1(s.naziv)});
        const int artikala = broj(QStringLiteral("artikli"));
        f->cmdSnimi_Click();
        otvorenZaIspravku(f);
        EXPECT_EQ(dijalozi.tekstovi().last(), QString::fromUtf8(s.poruka));
        EXPECT_EQ(f->focusWidget(), f->Text1(s.fokus));
        EXPECT_EQ(f->Text1(0)->text(), QStringLiteral("it`s"));
        EXPECT_EQ(broj(QStringLiteral("artikli")), artikala);
        EXPECT_EQ(broj(QStringLiteral("zalihe")), 0);
        f->istovari();
    }
    EXPECT_TRUE(logovi().isEmpty());
}

TEST_F(Novi, AFailingWriteLeavesNothingAndTheDialogOpen) {
    // A price list whose column is missing fails the new article's price row.
    Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv) VALUES (7, 'Bez kolone')"));
    ProbniZalihe zalihe;
    for (Dijalozi::Odgovor odgovor : {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Ne}) {
        SCOPED_TRACE(int(odgovor));
        frmNovi* f = otvori("art", "new", &zalihe);
        ASSERT_TRUE(f);
        upisi(f, {"A1", "Vijak"});
        dijalozi.odgovori = {odgovor};
        f->cmdSnimi_Click();
        otvorenZaIspravku(f);
        EXPECT_TRUE(dijalozi.tekstovi().last().startsWith(QStringLiteral("Greška : ")));
        EXPECT_EQ(polja(f).mid(0, 2), (QStringList{"A1", "Vijak"}));
        f->istovari();
    }
    for (const char* t : {"artikli", "zalihe", "cene", "log"}) EXPECT_EQ(broj(QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(broj(QStringLiteral("tmpui%1").arg(P::ProcesID)), 0);
    EXPECT_EQ(zalihe.osvezenja, 0);
}

// ------------------------------------------------------------------ partner

TEST_F(Novi, NewPartnerNeedsATypeAndStoresItsNumbers) {
    struct Slucaj {
        const char* cvor;
        const char* rabat;
        const char* odlozeno;
        const char* poruka;  // nullptr: written
        const char* fokus;
        const char* zapis;   // p_rab, p_odl
    };
    const Slucaj slucajevi[] = {
        {"t0", "", "", "Morate odabrati tip partnera.", "TreeView1", nullptr},
        {"t5", "", "", nullptr, nullptr, "0 0"},
        {"t5", "2,5", " 15 ", nullptr, nullptr, "2.5 15"},
        {"t6", "1.5", "", nullptr, nullptr, "1.5 0"},
        {"t5", "5%", "", "Polje \"Rabat (%)\" mora biti broj.", "Text1(6)", nullptr},
        {"t5", "", "x", "Polje \"Odl. plaćanje\" mora biti broj.", "Text1(7)", nullptr},
        {"t5", "1e308", "", "Polje \"Rabat (%)\" mora biti broj od -100 do 100.", "Text1(6)", nullptr},
        {"t5", "", "1e308", "Polje \"Odl. plaćanje\" mora biti ceo broj od 0 do 36500.", "Text1(7)", nullptr},
        {"t5", "", "7,5", "Polje \"Odl. plaćanje\" mora biti ceo broj od 0 do 36500.", "Text1(7)", nullptr},
        {"t5", "nan", "", "Polje \"Rabat (%)\" mora biti broj.", "Text1(6)", nullptr},
        {"t5", "-0", "-0", nullptr, nullptr, "0 0"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.cvor) + " " + s.rabat + "|" + s.odlozeno);
        Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
        ProbniPartneri partneri;
        frmNovi* f = otvori("par", "new", &partneri);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Caption(), QStringLiteral("Otvaranje novog partnera"));
        EXPECT_EQ(Stablo::kljuc(f->TreeView1()->currentItem()), QStringLiteral("t0"));
        klikniCvor(f, QString::fromLatin1(s.cvor));
        upisi(f, {"Đak d.o.o.", "", "", "", "", "", QString::fromUtf8(s.rabat), QString::fromUtf8(s.odlozeno)});
        f->cmdSnimi_Click();
        if (s.poruka) {
            otvorenZaIspravku(f);
            EXPECT_EQ(dijalozi.tekstovi().last(), QString::fromUtf8(s.poruka));
            EXPECT_EQ(f->focusWidget(), f->kontrola(QString::fromLatin1(s.fokus)));
            EXPECT_EQ(broj(QStringLiteral("partneri")), 0);
            EXPECT_EQ(partneri.osvezenja, 0);
            f->istovari();
            continue;
        }
        EXPECT_FALSE(otvoren());
        const QStringList r = red(QStringLiteral("SELECT p_naziv, p_rab, p_odl, p_tip FROM partneri"));
        EXPECT_EQ(r.mid(1, 2).join(' '), QString::fromLatin1(s.zapis));
        EXPECT_EQ(r.value(3), QString::fromLatin1(s.cvor).mid(1));
        EXPECT_EQ(partneri.osvezenja, 1);
    }
    EXPECT_TRUE(logovi().isEmpty());
}

TEST_F(Novi, NewPartnerStartsOnTheRootAfterAChange) {
    const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip, p_rab, p_odl) VALUES ('A', 6, NULL, NULL)"));
    ProbniPartneri partneri;
    partneri.tekuci = id;
    frmNovi* f = otvori("par", "chg", &partneri);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Izmena partnera"));
    EXPECT_EQ(polja(f), (QStringList{"A", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Stablo::kljuc(f->TreeView1()->currentItem()), QStringLiteral("t6"));
    f->cmdIzlaz_Click();
    f = otvori("par", "new", &partneri);
    ASSERT_TRUE(f);
    EXPECT_EQ(Stablo::kljuc(f->TreeView1()->currentItem()), QStringLiteral("t0"));
}

TEST_F(Novi, PartnerChangeWritesTheLoadedPartnerEvenWhenTheCallerMoved) {
    const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip, p_rab, p_odl) VALUES ('A', 5, NULL, NULL)"));
    const qint64 drugi = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip) VALUES ('B', 5)"));
    struct Slucaj {
        const char* opis;
        bool zatvoren;
    };
    for (const Slucaj s : {Slucaj{"row moved", false}, Slucaj{"caller closed", true}}) {
        SCOPED_TRACE(s.opis);
        auto partneri = std::make_unique<ProbniPartneri>();
        partneri->tekuci = id;
        frmNovi* f = otvori("par", "chg", partneri.get());
        ASSERT_TRUE(f);
        partneri->tekuci = drugi;
        if (s.zatvoren) partneri.reset();
        upisi(f, {"A 'novi'", "", "", "", "", "", "", ""});
        klikniCvor(f, QStringLiteral("t6"));
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QStringLiteral("SELECT p_naziv, p_rab, p_odl, p_tip FROM partneri WHERE p_id = ?"), {id}),
                  (QStringList{"A 'novi'", "0", "0", "6"}));
        EXPECT_EQ(red(QStringLiteral("SELECT p_naziv FROM partneri WHERE p_id = ?"), {drugi}), QStringList{"B"});
        if (partneri) EXPECT_EQ(partneri->osvezenja, 1);
        EXPECT_EQ(logovi().last(), QStringLiteral("Izmena podataka o partneru, id=%1").arg(id));
    }
}

TEST_F(Novi, NewPartnerMessageOnlyWhenTheFilteredGridHidesIt) {
    for (bool prikazuje : {true, false}) {
        SCOPED_TRACE(prikazuje);
        dijalozi.prikazano.clear();
        ProbniPartneri partneri;
        partneri.prikazujeSve = prikazuje;
        frmNovi* f = otvori("par", "new", &partneri);
        ASSERT_TRUE(f);
        klikniCvor(f, QStringLiteral("t5"));
        f->cmdSnimi_Click();
        EXPECT_EQ(dijalozi.tekstovi(),
                  prikazuje ? QStringList()
                            : QStringList{QStringLiteral("Podatak je zapisan, ali mrežu nije trenutno moguće osvežiti. "
                                                         "Osvežite podatke ručno.")});
        EXPECT_EQ(partneri.osvezenja, 1);
    }
}

TEST_F(Novi, PartnerFromADocumentIsHandedBackByItsId) {
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip) VALUES ('Isti', 5)"));
    ProbniDokument dokument;
    frmNovi* f = otvori("dok", "new", &dokument);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Otvaranje novog partnera"));
    f->Text1(0)->setText(QStringLiteral("Isti"));
    klikniCvor(f, QStringLiteral("t6"));
    f->cmdSnimi_Click();
    const qint64 id = Sql::vrednost(QStringLiteral("SELECT max(p_id) FROM partneri")).toLongLong();
    EXPECT_EQ(dokument.dodati, QList<qint64>{id});
}

// ------------------------------------------------------------------ hand-over

TEST_F(Novi, ASecondRequestBringsTheOpenEditorForwardUnchanged) {
    ProbniZalihe zalihe;
    P::FirmaID = 1;
    frmNovi* f = otvori("fir", "");
    ASSERT_TRUE(f);
    f->Text1(0)->setText(QStringLiteral("kucano"));
    EXPECT_FALSE(otvori("art", "new", &zalihe));
    EXPECT_FALSE(frmNovi::otvoriICekaj({QStringLiteral("art"), QStringLiteral("new"), &zalihe}));
    EXPECT_EQ(otvoren(), f);
    EXPECT_EQ(f->vrsta(), QStringLiteral("fir"));
    EXPECT_EQ(f->Text1(0)->text(), QStringLiteral("kucano"));
    // Vrsta and Mod changed by another window do not change what the save writes.
    P::Vrsta = QStringLiteral("art");
    P::Mod = QStringLiteral("new");
    f->cmdSnimi_Click();
    EXPECT_EQ(red(QStringLiteral("SELECT f_naziv FROM firma WHERE f_id = 1")), QStringList{"kucano"});
    EXPECT_EQ(broj(QStringLiteral("artikli")), 0);
    EXPECT_EQ(zalihe.osvezenja, 0);
}

TEST_F(Novi, SaveAndCancelReleaseTheirWaitingCaller) {
    struct Slucaj {
        const char* dugme;
        int artikala;
    };
    for (const Slucaj s : {Slucaj{"cmdSnimi", 1}, Slucaj{"cmdIzlaz", 0}}) {
        SCOPED_TRACE(s.dugme);
        Sql::izvrsi(QStringLiteral("DELETE FROM artikli"));
        ProbniZalihe zalihe;
        QTimer::singleShot(0, [&] {
            frmNovi* f = otvoren();
            ASSERT_TRUE(f);
            EXPECT_TRUE(P::DijalogOtvoren);
            f->Text1(1)->setText(QStringLiteral("Vijak"));
            qobject_cast<QPushButton*>(f->kontrola(QString::fromLatin1(s.dugme)))->click();
        });
        EXPECT_TRUE(frmNovi::otvoriICekaj({QStringLiteral("art"), QStringLiteral("new"), &zalihe}));
        EXPECT_FALSE(P::DijalogOtvoren);
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(broj(QStringLiteral("artikli")), s.artikala);
    }
}

TEST_F(Novi, AnUnknownKindShowsOnlySaveAndCancel) {
    frmNovi* f = otvori("", "new");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Novi"));
    EXPECT_TRUE(polja(f).isEmpty());
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    EXPECT_EQ(P::Mod, QString());
}

// ------------------------------------------------------------------ settings

class NoviPodesavanja : public Novi {
protected:
    frmNovi* otvoriPodesavanja() { return otvori("set", ""); }
    QString ini() const { return QString::fromUtf8(citajFajl(QStringLiteral("ravo.ini"))); }
};

TEST_F(NoviPodesavanja, TwelveLinesAndTheEmptyRateAddressRoundTrip) {
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    const QString pre = ini();
    frmNovi* f = otvoriPodesavanja();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Podešavanje"));
    EXPECT_EQ(labele(f), (QStringList{"FirmaID", "DefaultPorez", "Decimale", "baza", "ConnString", "DummySQL", "InoValuta",
                                     "DomValuta", "DefaultMagacin", "datumod", "datumdo", "PDVDatumPolje",
                                     "KursnaListaURL"}));
    EXPECT_EQ(f->Text1(12)->text(), QString());
    EXPECT_EQ(f->Text1(4)->text(), P::ConnString);  // "=" inside the value
    EXPECT_FALSE(f->dugmeBrowse()->isHidden());
    EXPECT_EQ(f->mesta()[QStringLiteral("cmdBrowse")].vrh, f->mesta()[QStringLiteral("Text1(3)")].vrh);
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    EXPECT_EQ(ini(), pre);
    EXPECT_EQ(logovi(), QStringList{"Izmena podešavanja programa"});
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// The rate-list address row: written after the twelve once it holds a value, read back into
// the setting; emptied again, the file loses the line.
TEST_F(NoviPodesavanja, TheRateAddressIsWrittenOnlyWhenSet) {
    const QString adresa = QStringLiteral("https://nbs.example/kl?datum=~kursdatum~");
    struct Slucaj {
        const char* naziv;
        QString vrednost;
        bool linija;
    };
    const Slucaj slucajevi[] = {{"upisana", adresa, true}, {"obrisana", QString(), false}};
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    const QString dvanaest = ini();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        frmNovi* f = otvoriPodesavanja();
        ASSERT_TRUE(f);
        ASSERT_EQ(labele(f).value(12), QStringLiteral("KursnaListaURL"));
        f->Text1(12)->setText(s.vrednost);
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(P::KursnaListaURL, s.vrednost);
        EXPECT_EQ(ini(), s.linija ? dvanaest + QStringLiteral("KursnaListaURL=") + adresa + QStringLiteral("\r\n")
                                  : dvanaest);
    }
}

TEST_F(NoviPodesavanja, CommentsAndBlankLinesTakeNoRowAndLateLinesStay) {
    QByteArray tekst = "// komentar\r\nFirmaID=1\r\n\r\nNepoznat=a=b\r\nDecimale=3\r\n";
    for (int i = 0; i < 16; ++i) tekst += "k" + QByteArray::number(i) + "=v\r\n";
    tekst += "// posle\r\nkraj=1\r\n";
    pisiFajl(QStringLiteral("ravo.ini"), tekst);
    frmNovi* f = otvoriPodesavanja();
    ASSERT_TRUE(f);
    EXPECT_EQ(labele(f).size(), 18);
    EXPECT_EQ(labele(f).mid(0, 3), (QStringList{"FirmaID", "Nepoznat", "Decimale"}));
    EXPECT_EQ(f->Text1(1)->text(), QStringLiteral("a=b"));
    EXPECT_TRUE(f->dugmeBrowse()->isHidden());
    f->Text1(2)->setText(QStringLiteral("4"));
    f->cmdSnimi_Click();
    QByteArray posle = "FirmaID=1\r\nNepoznat=a=b\r\nDecimale=4\r\n";
    for (int i = 0; i < 15; ++i) posle += "k" + QByteArray::number(i) + "=v\r\n";
    posle += "k15=v\r\n// posle\r\nkraj=1\r\n";
    EXPECT_EQ(citajFajl(QStringLiteral("ravo.ini")), posle);
    EXPECT_EQ(P::Decimale, 4);
}

TEST_F(NoviPodesavanja, NoFileShowsNoRowsAndWritesAnEmptyFile) {
    frmNovi* f = otvoriPodesavanja();
    ASSERT_TRUE(f);
    EXPECT_TRUE(labele(f).isEmpty());
    f->cmdSnimi_Click();
    EXPECT_EQ(citajFajl(QStringLiteral("ravo.ini")), QByteArray());
}

TEST_F(NoviPodesavanja, BadValuesAreRefusedBeforeTheFileIsWritten) {
    struct Slucaj {
        int red;
        const char* vrednost;
        const char* kljuc;
    };
    const Slucaj slucajevi[] = {{0, "x", "FirmaID"}, {2, "99999", "Decimale"}, {9, "32.13.2020", "datumod"},
                                {10, "", "datumdo"}, {2, "-1", "Decimale"}, {2, "16", "Decimale"},
                                {2, "2,5", "Decimale"}};
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    const QString pre = ini();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kljuc);
        frmNovi* f = otvoriPodesavanja();
        ASSERT_TRUE(f);
        f->Text1(s.red)->setText(QString::fromLatin1(s.vrednost));
        f->cmdSnimi_Click();
        otvorenZaIspravku(f);
        EXPECT_EQ(dijalozi.tekstovi().last(),
                  QStringLiteral("Neispravna vrednost podešavanja \"%1\".").arg(QString::fromLatin1(s.kljuc)));
        EXPECT_EQ(f->focusWidget(), f->Text1(s.red));
        EXPECT_EQ(ini(), pre);
        f->istovari();
    }
    EXPECT_TRUE(logovi().isEmpty());
}

TEST_F(NoviPodesavanja, AfterARefusalBoxTheFocusIsBackInTheEditorAndEscClosesIt) {
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    QWidget glavni;  // the main window behind the editor
    glavni.resize(800, 600);
    glavni.show();
    RegistarProzora::postaviGlavni(&glavni);
    glavni.activateWindow();
    QApplication::processEvents();
    frmNovi* f = otvoriPodesavanja();
    ASSERT_TRUE(f);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), f);
    f->Text1(2)->setText(QStringLiteral("99"));
    {
        StvarnePoruke poruke;
        f->cmdSnimi_Click();
        QApplication::processEvents();
        EXPECT_EQ(poruke.tekstovi, QStringList{"Neispravna vrednost podešavanja \"Decimale\"."});
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), f);
    EXPECT_EQ(QApplication::focusWidget(), f->Text1(2));
    ASSERT_TRUE(QApplication::focusWidget());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &esc);
    QApplication::processEvents();
    EXPECT_FALSE(otvoren());
    RegistarProzora::postaviGlavni(nullptr);
}

TEST_F(NoviPodesavanja, ANewDatabaseAsksForARestart) {
    struct Slucaj {
        const char* opis;
        const char* fajl;    // browse answer; nullptr: typed by hand
        bool izlazPrvo;      // leave, then save in a new opening
        bool restart;
    };
    const Slucaj slucajevi[] = {
        {"browsed", "/tmp/druga.db", false, true},
        {"browse cancelled", "", false, false},
        {"typed", nullptr, false, true},
        {"browsed then left", "/tmp/druga.db", true, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Podesavanja::postaviPodrazumevane(folder->path());
        Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
        dijalozi.prikazano.clear();
        frmNovi* f = otvoriPodesavanja();
        ASSERT_TRUE(f);
        if (s.fajl) {
            dijalozi.fajlovi = {QString::fromLatin1(s.fajl)};
            f->dugmeBrowse()->click();
        } else {
            f->Text1(3)->setText(QStringLiteral("/tmp/rucno.db"));
        }
        if (s.fajl && *s.fajl) {
            EXPECT_EQ(f->Text1(3)->text(), QStringLiteral("/tmp/druga.db"));
            EXPECT_EQ(f->Text1(4)->text(), QStringLiteral("Driver={SQLite};Dbq=/tmp/druga.db;"));
        }
        if (s.izlazPrvo) {
            f->cmdIzlaz_Click();
            f = otvoriPodesavanja();
            ASSERT_TRUE(f);
        }
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(dijalozi.tekstovi().contains(QStringLiteral("Promenili ste bazu podataka\nMorate ponovo pokrenuti program!")),
                  s.restart);
        // The program goes on with the database it opened at start.
        EXPECT_EQ(Baza::putanja(), putanja(QStringLiteral("db/ravo.db")));
    }
}

// A save whose file cannot be written asks for no restart, and leaves none pending for the
// next save, which writes the database the program has.
TEST_F(NoviPodesavanja, AFailedSaveLeavesNoRestartPending) {
    const QString restart = QStringLiteral("Promenili ste bazu podataka\nMorate ponovo pokrenuti program!");
    Podesavanja::postaviPodrazumevane(folder->path());
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    frmNovi* f = otvoriPodesavanja();
    ASSERT_TRUE(f);
    const QString baza = f->Text1(3)->text(), veza = f->Text1(4)->text();
    f->Text1(3)->setText(QStringLiteral("/tmp/druga.db"));
    f->Text1(4)->setText(QStringLiteral("Driver={SQLite};Dbq=/tmp/druga.db;"));
    // A folder stands where the file is to be written.
    const QString fajl = putanja(QStringLiteral("ravo.ini"));
    ASSERT_TRUE(QFile::rename(fajl, fajl + QStringLiteral(".stari")));
    ASSERT_TRUE(QDir().mkdir(fajl));
    f->cmdSnimi_Click();
    otvorenZaIspravku(f);
    EXPECT_TRUE(dijalozi.tekstovi().last().startsWith(QStringLiteral("Greška : ")));
    EXPECT_FALSE(dijalozi.tekstovi().contains(restart));
    ASSERT_TRUE(QDir().rmdir(fajl));
    ASSERT_TRUE(QFile::rename(fajl + QStringLiteral(".stari"), fajl));
    // The user puts the database back and saves.
    f->Text1(3)->setText(baza);
    f->Text1(4)->setText(veza);
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    EXPECT_FALSE(dijalozi.tekstovi().contains(restart));
    EXPECT_TRUE(ini().contains(QStringLiteral("Dbq=") + baza));
}

TEST(NoviBrojevi, CommaAndPoint) {
    struct Slucaj {
        const char* tekst;
        double vodeci;
        std::optional<double> ceo;
    };
    const Slucaj slucajevi[] = {{"1,5", 1.5, 1.5},  {"1.5", 1.5, 1.5},         {" 20 ", 20, 20},
                                {"20%", 20, std::nullopt}, {"", 0, std::nullopt}, {"abc", 0, std::nullopt},
                                {"-2,25e1", -22.5, -22.5}, {"&H10", 16, std::nullopt}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        EXPECT_EQ(Brojevi::vodeci(QString::fromLatin1(s.tekst)), s.vodeci);
        EXPECT_EQ(Brojevi::ceo(QString::fromLatin1(s.tekst)), s.ceo);
    }
}

}  // namespace

namespace {

struct ProbnaKursna : QWidget, PozivalacKursnaLista {
    QWidget* prozor() override { return this; }
    void osveziListu() override { pozivi << QStringLiteral("osvezi"); }
    void otvoriPonovo() override { pozivi << QStringLiteral("ponovo"); }
    QStringList pozivi;
};

struct ProbniKontni : QWidget, PozivalacKontniPlan {
    QWidget* prozor() override { return this; }
    Konto tekuciKonto() override { return tekuci; }
    Konto tekuci;
};

// Kinds of two to five fields: what each opening shows and what its save writes.
TEST_F(Novi, SmallKindsLoadAndWriteTheirRecord) {
    Sql::izvrsi(QStringLiteral("INSERT INTO valute (v_id, v_skr, v_naziv, v_zemlja, v_sif, v_kol) VALUES (3, 'din', 'Dinar', 'Srbija', 'RSD', 1)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_id, k_konto, k_opis) VALUES (8, '2410', 'Tekući račun')"));
    Sql::izvrsi(QStringLiteral("INSERT INTO tippar (t_id, t_sif, t_naziv, t_nad) VALUES (12, 'VP', 'Veleprodaja', 5)"));
    Sql::izvrsi(QStringLiteral("UPDATE vrste SET v_skr = 'A' WHERE v_id = 4"));
    P::ValutaID = 3;
    struct Slucaj {
        const char* vrsta;
        const char* mod;
        const char* cvor;  // the caller's selected node
        const char* naslov;
        const char* labele;
        const char* ucitano;
        const char* unos;
        const char* upit;  // the record as stored after the save
        const char* zapis;
        const char* log;   // lines, "|" between them
    };
    const Slucaj slucajevi[] = {
        {"vrs", "new", "v3", "Otvaranje nove vrste", "Šifra|Naziv", "|", "B|Burgije",
         "SELECT v_skr, v_txt, v_nad FROM vrste WHERE v_txt = 'Burgije'", "B|Burgije|3", ""},
        {"vrs", "new", "n0", "Otvaranje nove vrste", "Šifra|Naziv", "|", "C|Ostalo",
         "SELECT v_skr, v_txt, v_nad FROM vrste WHERE v_txt = 'Ostalo'", "C|Ostalo|0", ""},
        {"vrs", "chg", "v4", "Izmena vrste", "Šifra|Naziv", "A|Šrafovi", "Š|Zavrtnji 'M'",
         "SELECT v_skr, v_txt, v_nad FROM vrste WHERE v_id = 4", "Š|Zavrtnji 'M'|3",
         "Izmena podataka o vrsti artikala, id=4"},
        {"partip", "new", "t5", "Otvaranje novog tipa partnera", "Šifra|Naziv", "|", "M|Mali",
         "SELECT t_sif, t_naziv, t_nad FROM tippar WHERE t_naziv = 'Mali'", "M|Mali|5", ""},
        {"partip", "chg", "t12", "Izmena tipa partnera", "Šifra|Naziv", "VP|Veleprodaja", "VP2|Veleprodaja 2",
         "SELECT t_sif, t_naziv, t_nad FROM tippar WHERE t_id = 12", "VP2|Veleprodaja 2|5",
         "Izmena podataka o tipu partnera, id=12"},
        {"val", "new", nullptr, "Otvaranje nove valuta", "Skraćeni naziv|Naziv|Zemlja|Šifra|Količina", "||||1",
         "evro|Evro|Evropska unija|EUR|2,5",
         "SELECT v_skr, v_naziv, v_zemlja, v_sif, v_kol, kl_kup, kl_dat = date('now', 'localtime') FROM valute "
         "JOIN kursnalista ON kl_val = v_id WHERE v_sif = 'EUR'",
         "evro|Evro|Evropska unija|EUR|2.5|0|1", ""},
        {"val", "chg", nullptr, "Izmena valute", "Skraćeni naziv|Naziv|Zemlja|Šifra|Količina", "din|Dinar|Srbija|RSD|1",
         "din|Dinar '22'|Srbija|RSD|100,5", "SELECT v_skr, v_naziv, v_zemlja, v_sif, v_kol FROM valute WHERE v_id = 3",
         "din|Dinar '22'|Srbija|RSD|100.5", "Izmena podataka o valuti, id=3"},
        {"kon", "new", nullptr, "Otvaranje novog konta", "Konto|Naziv", "|", "2430|Devizni",
         "SELECT k_konto, k_opis FROM kontniplan WHERE k_konto = '2430'", "2430|Devizni",
         "Otvaranje novog konta - novi konto: 2430, novi naziv: Devizni"},
        {"kon", "chg", nullptr, "Izmena konta", "Konto|Naziv", "2410|Tekući račun", "2411|Račun",
         "SELECT k_konto, k_opis FROM kontniplan WHERE k_id = 8", "2411|Račun",
         "Izmena konta - id: 8, stari konto: 2410, stari naziv: Tekući račun|"
         "Izmena konta - id: 8, novi konto: 2411, novi naziv: Račun"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.vrsta) + " " + s.mod + " " + (s.cvor ? s.cvor : ""));
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
        ProbniZalihe zalihe;
        ProbniPartneri partneri;
        ProbnaKursna kursna;
        ProbniKontni kontni;
        kontni.tekuci = {8, QStringLiteral("2410"), QStringLiteral("Tekući račun")};
        PozivalacEditora* poz = &kontni;
        const QString vrsta = QString::fromLatin1(s.vrsta);
        if (vrsta == "vrs") poz = &zalihe, zalihe.vrsta = QString::fromLatin1(s.cvor);
        if (vrsta == "partip") poz = &partneri;
        if (vrsta == "val") poz = &kursna;
        struct Tip : ProbniPartneri {
            QString tip;
            QString izabraniTip() override { return tip; }
        } tip;
        if (vrsta == "partip") tip.tip = QString::fromLatin1(s.cvor), poz = &tip;
        frmNovi* f = otvori(s.vrsta, s.mod, poz);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Caption(), QString::fromUtf8(s.naslov));
        EXPECT_EQ(labele(f).join('|'), QString::fromUtf8(s.labele));
        EXPECT_EQ(polja(f).join('|'), QString::fromUtf8(s.ucitano));
        EXPECT_TRUE(f->TreeView1()->isHidden());
        // a caller moving its selection meanwhile changes nothing
        zalihe.vrsta = QStringLiteral("v4");
        tip.tip = QStringLiteral("t6");
        kontni.tekuci = {99, {}, {}};
        P::ValutaID = 77;
        upisi(f, QString::fromUtf8(s.unos).split('|'));
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QString::fromUtf8(s.upit)).join('|'), QString::fromUtf8(s.zapis));
        EXPECT_EQ(logovi().join('|'), QString::fromUtf8(s.log));
        if (vrsta == "vrs") EXPECT_EQ(zalihe.osvezenjaVrsta, 1);
        if (vrsta == "val") EXPECT_EQ(kursna.pozivi, QStringList{QString::fromLatin1(s.mod) == "new" ? "ponovo" : "osvezi"});
        P::ValutaID = 3;
    }
}

TEST_F(Novi, SmallKindRefusals) {
    Sql::izvrsi(QStringLiteral("INSERT INTO valute (v_id, v_naziv, v_kol) VALUES (3, 'Dinar', 1)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_id, k_konto) VALUES (8, '2410')"));
    struct Slucaj {
        const char* vrsta;
        const char* cvor;
        const char* brisanje;  // run after the load
        int polje;
        const char* tekst;
        const char* poruka;
    };
    const Slucaj slucajevi[] = {
        {"vrs", "n0", nullptr, 0, "X", "Podatak koji menjate više ne postoji."},
        {"vrs", "v4", "DELETE FROM vrste WHERE v_id = 4", 0, "X", "Podatak koji menjate više ne postoji."},
        {"val", nullptr, nullptr, 4, "dva", "Polje \"Količina\" mora biti broj."},
        {"val", nullptr, "DELETE FROM valute", 0, "X", "Podatak koji menjate više ne postoji."},
        {"kon", nullptr, "DELETE FROM kontniplan", 0, "X", "Podatak koji menjate više ne postoji."},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.vrsta) + " " + s.poruka);
        ProbniZalihe zalihe;
        zalihe.vrsta = QString::fromLatin1(s.cvor);
        ProbniKontni kontni;
        kontni.tekuci = {8, {}, {}};
        P::ValutaID = 3;
        frmNovi* f = otvori(s.vrsta, "chg", QString::fromLatin1(s.vrsta) == "vrs" ? static_cast<PozivalacEditora*>(&zalihe) : &kontni);
        ASSERT_TRUE(f);
        if (s.brisanje) Sql::izvrsi(QString::fromLatin1(s.brisanje));
        f->Text1(s.polje)->setText(QString::fromLatin1(s.tekst));
        f->cmdSnimi_Click();
        otvorenZaIspravku(f);
        EXPECT_EQ(dijalozi.tekstovi().last(), QString::fromUtf8(s.poruka));
        EXPECT_EQ(f->focusWidget(), f->Text1(s.polje));
        EXPECT_EQ(f->Text1(s.polje)->text(), QString::fromLatin1(s.tekst));
        f->istovari();
    }
    EXPECT_TRUE(logovi().isEmpty());
    EXPECT_EQ(broj(QStringLiteral("kursnalista")), 0);
}

TEST_F(Novi, AccountFieldsHaveTheirLimits) {
    frmNovi* f = otvori("kon", "new");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Text1(0)->maxLength(), 15);
    EXPECT_EQ(f->Text1(1)->maxLength(), 255);
    f->istovari();
    f = otvori("vrs", "new");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Text1(0)->maxLength(), 50);
    EXPECT_EQ(f->Text1(1)->maxLength(), 32767);
}

// A stored text longer than what its field lets the user type is shown and saved whole,
// when another field is changed and when nothing is.
TEST_F(Novi, AStoredTextLongerThanTheTypingLimitIsKeptWhole) {
    const QString naziv60 = QString(60, QLatin1Char('N'));
    const QString konto20 = QStringLiteral("24100000000000000009");
    const QString opis300 = QString(300, QLatin1Char('o'));
    const qint64 partner = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_adresa, p_tip) VALUES (?, 'Stara', 5)"), {naziv60});
    Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_id, k_konto, k_opis) VALUES (8, ?, ?)"), {konto20, opis300});
    ProbniPartneri partneri;
    partneri.tekuci = partner;
    ProbniKontni kontni;
    kontni.tekuci = {8, konto20, opis300};
    struct Slucaj {
        const char* opis;
        const char* vrsta;
        PozivalacEditora* pozivalac;
        int izmena;           // the field changed before Save; -1: none
        const char* upit;     // the stored texts afterwards
        QStringList zapis;
    };
    const Slucaj slucajevi[] = {
        {"partner, address changed", "par", &partneri, 1, "SELECT p_naziv, p_adresa FROM partneri WHERE p_id = ?",
         {naziv60, QStringLiteral("Nova")}},
        {"account, nothing changed", "kon", &kontni, -1, "SELECT k_konto, k_opis FROM kontniplan WHERE k_id = ?",
         {konto20, opis300}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmNovi* f = otvori(s.vrsta, "chg", s.pozivalac);
        ASSERT_TRUE(f);
        EXPECT_EQ(polja(f).mid(0, 2), (QStringList{s.zapis[0], s.izmena < 0 ? s.zapis[1] : QStringLiteral("Stara")}));
        if (s.izmena >= 0) f->Text1(s.izmena)->setText(QStringLiteral("Nova"));
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QString::fromLatin1(s.upit), {s.pozivalac == &partneri ? partner : 8}), s.zapis);
    }
}

// The typing limit of a field that holds a longer stored text: it may be shortened, but
// typing never lengthens it, and once within the limit the limit holds again.
TEST_F(Novi, TypingIntoALongStoredTextNeverLengthensIt) {
    ProbniKontni kontni;
    const QString konto20 = QStringLiteral("24100000000000000009");
    Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_id, k_konto, k_opis) VALUES (8, ?, 'x')"), {konto20});
    kontni.tekuci = {8, konto20, QStringLiteral("x")};
    frmNovi* f = otvori("kon", "chg", &kontni);
    ASSERT_TRUE(f);
    QLineEdit* e = f->Text1(0);
    auto kucaj = [e](int taster, const QString& tekst = {}) {
        QKeyEvent k(QEvent::KeyPress, taster, Qt::NoModifier, tekst);
        QApplication::sendEvent(e, &k);
    };
    struct Slucaj {
        const char* opis;
        std::function<void()> radnja;
        int duzina;  // the text's length afterwards
    };
    const Slucaj slucajevi[] = {
        {"a character at the end of the stored text", [&] { e->end(false); kucaj(Qt::Key_5, QStringLiteral("5")); }, 20},
        {"two characters erased", [&] { kucaj(Qt::Key_Backspace); kucaj(Qt::Key_Backspace); }, 18},
        {"no growth back", [&] { kucaj(Qt::Key_5, QStringLiteral("5")); }, 18},
        {"down to the limit", [&] { for (int i = 0; i < 3; ++i) kucaj(Qt::Key_Backspace); }, 15},
        {"the limit holds", [&] { kucaj(Qt::Key_5, QStringLiteral("5")); }, 15},
        {"within the limit typing goes on", [&] { kucaj(Qt::Key_Backspace); kucaj(Qt::Key_7, QStringLiteral("7")); }, 15},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        s.radnja();
        EXPECT_EQ(e->text().size(), s.duzina);
    }
    EXPECT_EQ(e->text(), konto20.left(14) + QLatin1Char('7'));
    // A new record has the plain limit.
    f->istovari();
    f = otvori("kon", "new");
    ASSERT_TRUE(f);
    f->Text1(0)->setText(konto20);
    EXPECT_EQ(f->Text1(0)->text(), konto20.left(15));
}

// Loaded numbers show the decimal comma, and a save without a change keeps them.
TEST_F(Novi, LoadedNumbersShowTheDecimalComma) {
    P::IzmenaID = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_ajmk, a_por) VALUES ('A', 'Art', 1.5, 2.5)"));
    const qint64 partner = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip, p_rab, p_odl) VALUES ('P', 5, 12.75, 30)"));
    ProbniPartneri partneri;
    partneri.tekuci = partner;
    struct Slucaj {
        const char* vrsta;
        PozivalacEditora* pozivalac;
        QList<int> polja;
        QStringList prikaz;
        const char* upit;
        QStringList zapis;
    };
    const Slucaj slucajevi[] = {
        {"art", nullptr, {4, 5}, {"1,5", "2,5"}, "SELECT a_ajmk, a_por FROM artikli WHERE a_id = ?", {"1.5", "2.5"}},
        {"par", &partneri, {6, 7}, {"12,75", "30"}, "SELECT p_rab, p_odl FROM partneri WHERE p_id = ?", {"12.75", "30"}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.vrsta);
        frmNovi* f = otvori(s.vrsta, "chg", s.pozivalac);
        ASSERT_TRUE(f);
        QStringList prikaz;
        for (int i : s.polja) prikaz << f->Text1(i)->text();
        EXPECT_EQ(prikaz, s.prikaz);
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QString::fromLatin1(s.upit), {s.pozivalac ? partner : P::IzmenaID}), s.zapis);
    }
}

// In the register's note Enter types a new line and Tab goes on to the next control.
TEST_F(Novi, TheRegisterNoteTakesEnterAndLeavesOnTab) {
    frmNovi* f = otvori("reg", "new");
    ASSERT_TRUE(f);
    auto* nap = qobject_cast<QPlainTextEdit*>(f->kontrola(QStringLiteral("txtMulti")));
    ASSERT_TRUE(nap);
    f->activateWindow();
    QApplication::processEvents();
    nap->setFocus();
    nap->setPlainText(QStringLiteral("prvi"));
    nap->moveCursor(QTextCursor::End);
    for (const auto& [taster, tekst] : {std::pair{Qt::Key_Return, "\r"}, std::pair{Qt::Key_D, "d"}}) {
        QKeyEvent k(QEvent::KeyPress, taster, Qt::NoModifier, QString::fromLatin1(tekst));
        QApplication::sendEvent(nap, &k);
    }
    EXPECT_EQ(nap->toPlainText(), QStringLiteral("prvi\nd"));
    EXPECT_EQ(f->focusWidget(), nap);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(nap, &tab);
    EXPECT_EQ(nap->toPlainText(), QStringLiteral("prvi\nd"));
    EXPECT_NE(f->focusWidget(), nap);
}

}  // namespace

#include "masterdata/Registar.h"

namespace {

struct ProbniRegistri : QWidget, PozivalacRegistri {
    QWidget* prozor() override { return this; }
    int porodica() override { return grupa; }
    QString izabraniRegistar() override { return izabrani; }
    void osveziStablo() override { ++osvezenja; }
    int grupa = 0;
    QString izabrani = QStringLiteral("0");
    int osvezenja = 0;
};

TEST(NoviRegistar, ColumnsByType) {
    struct Slucaj {
        Registar::Izbor izbor;
        const char* kolone;  // tip kol kart rob mag mag2 tippdv
    };
    const Slucaj slucajevi[] = {
        {{0, 0, true, true, 1, 7}, "U 1 1 1 1 0 7"},
        {{1, 1, false, true, 2, 0}, "I 0 1 0 2 0 0"},
        {{1, -1, true, false, 0, 0}, "I 1 0 1 0 0 0"},  // goods when nothing is chosen
        {{2, 1, true, true, 3, 9}, "B 1 1 0 3 0 9"},
        {{4, -1, true, true, 1, 2}, "P 1 1 1 1 2 0"},   // a transfer's second combo is its second warehouse
        {{5, -1, true, false, 0, 0}, "PRO 1 0 1 0 0 0"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kolone);
        const Registar::Kolone k = Registar::kolone(s.izbor);
        EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(k.tip).arg(k.kol).arg(k.kart).arg(k.rob).arg(k.mag).arg(k.mag2).arg(k.tippdv),
                  QString::fromLatin1(s.kolone));
    }
}

class NoviRegistri : public Novi {
protected:
    void SetUp() override {
        Novi::SetUp();
        Sql::izvrsi(QStringLiteral("DELETE FROM tippdv"));
        Sql::izvrsi(QStringLiteral("INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (7, 'A', 'Opšta stopa'), (9, 'B', 'Posebna')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_naziv) VALUES (2, 'Alfa'), (3, 'Sirovine')"));
    }
    QComboBox* kombo(frmNovi* f, const char* ime) { return qobject_cast<QComboBox*>(f->kontrola(QString::fromLatin1(ime))); }
    QStringList stavke(frmNovi* f, const char* ime) {
        QStringList l;
        for (int i = 0; i < kombo(f, ime)->count(); ++i) l << kombo(f, ime)->itemText(i);
        return l;
    }
};

TEST_F(NoviRegistri, ANewRegisterStartsWithTheTypeOfTheFamily) {
    struct Slucaj {
        int porodica;
        const char* tip;
        bool robTro;
        bool proizvodnja;
    };
    for (const Slucaj s : {Slucaj{0, "", true, false}, Slucaj{1, "Nivelacija", false, false}, Slucaj{2, "Banka", false, false},
                           Slucaj{3, "Proizvodnja", false, true}}) {
        SCOPED_TRACE(s.porodica);
        P::RegMagacin = 3;
        ProbniRegistri reg;
        reg.grupa = s.porodica;
        frmNovi* f = otvori("reg", "new", &reg);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Caption(), QStringLiteral("Otvaranje novog registratora"));
        EXPECT_EQ(kombo(f, "cbTip")->currentText(), QString::fromUtf8(s.tip));
        EXPECT_EQ(kombo(f, "cbRobTro")->isEnabled(), s.robTro);
        EXPECT_EQ(kombo(f, "cbMagGP")->isHidden(), !s.proizvodnja);
        EXPECT_EQ(kombo(f, "ComboMag")->isHidden(), s.proizvodnja);
        EXPECT_EQ(stavke(f, "cbMagMAT"), (QStringList{"Alfa", "Glavni magacin", "Sirovine"}));
        EXPECT_EQ(kombo(f, "ComboMag")->currentText(), QStringLiteral("Sirovine"));
        EXPECT_EQ(stavke(f, "cbTipPDV"), (s.proizvodnja ? QStringList() : QStringList{"A - Opšta stopa", "B - Posebna"}));
        EXPECT_EQ(kombo(f, "cbTipPDV")->currentIndex(), -1);
        EXPECT_EQ(kombo(f, "cbRobTro")->currentIndex(), -1);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(f->kontrola(QStringLiteral("Check1(0)")))->isChecked());
        EXPECT_EQ(f->Label1(5)->text(), s.proizvodnja ? QStringLiteral("Magacin sirovina") : QStringLiteral("Magacin"));
        // production combos on the rows of labels 4 to 6
        if (s.proizvodnja) EXPECT_EQ(f->mesta()[QStringLiteral("cbMagUSL")].vrh, f->mesta()[QStringLiteral("Label1(6)")].vrh);
        f->istovari();
    }
}

TEST_F(NoviRegistri, NewRegistersWriteTheirColumns) {
    struct Slucaj {
        const char* opis;
        int tip;
        int robTro;
        const char* magacin;
        const char* drugi;
        const char* red;  // r_nad r_tip r_kol r_kart r_rob r_mag r_mag2 r_tippdv
    };
    const Slucaj slucajevi[] = {
        {"Ulaz", 0, 0, "Alfa", "B - Posebna", "4 U 1 1 1 2 0 9"},
        {"Izlaz, costs, no VAT", 1, 1, "Glavni magacin", nullptr, "4 I 1 1 0 1 0 0"},
        {"Prenos", 4, -1, "Alfa", "Sirovine", "4 P 1 1 1 2 3 0"},
        {"Banka", 2, -1, nullptr, nullptr, "4 B 1 1 1 0 0 0"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM registratori WHERE r_naziv = 'Novi'"));
        ProbniRegistri reg;
        reg.izabrani = QStringLiteral("4");
        frmNovi* f = otvori("reg", "new", &reg);
        ASSERT_TRUE(f);
        reg.izabrani = QStringLiteral("1");  // the tree's selection moves meanwhile
        kombo(f, "cbTip")->setCurrentIndex(s.tip);
        if (s.robTro >= 0) kombo(f, "cbRobTro")->setCurrentIndex(s.robTro);
        kombo(f, "ComboMag")->setCurrentIndex(s.magacin ? kombo(f, "ComboMag")->findText(QString::fromUtf8(s.magacin)) : -1);
        if (s.drugi) kombo(f, "cbTipPDV")->setCurrentIndex(kombo(f, "cbTipPDV")->findText(QString::fromUtf8(s.drugi)));
        upisi(f, {"X'", "Novi"});
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QStringLiteral("SELECT r_nad, r_tip, r_kol, r_kart, r_rob, r_mag, r_mag2, r_tippdv FROM registratori "
                                     "WHERE r_naziv = 'Novi' AND r_pref = 'X'''")).join(' '),
                  QString::fromLatin1(s.red));
        EXPECT_EQ(reg.osvezenja, 1);
    }
    EXPECT_TRUE(logovi().isEmpty());
}

// "Prenos" puts the warehouses into the second combo; another type after it brings the VAT
// types back with the one the user had chosen, and that VAT type is what is stored.
TEST_F(NoviRegistri, AnotherTypeAfterPrenosKeepsTheChosenVatType) {
    struct Slucaj {
        int tip;
        const char* labela6;
        const char* red;  // r_tip r_mag2 r_tippdv
    };
    const Slucaj slucajevi[] = {
        {0, "Tip PDV", "U 0 9"},
        {1, "Tip PDV", "I 0 9"},
        {2, "Tip PDV", "B 0 9"},
        {3, "Tip PDV", "N 0 9"},
        {5, "Magacin usluga", "PRO 0 9"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tip);
        Sql::izvrsi(QStringLiteral("DELETE FROM registratori WHERE r_naziv = 'Novi'"));
        ProbniRegistri reg;
        frmNovi* f = otvori("reg", "new", &reg);
        ASSERT_TRUE(f);
        QComboBox* drugi = kombo(f, "cbTipPDV");
        drugi->setCurrentIndex(drugi->findText(QStringLiteral("B - Posebna")));
        kombo(f, "cbTip")->setCurrentIndex(Registar::kPrenos);
        EXPECT_EQ(stavke(f, "cbTipPDV"), (QStringList{"Alfa", "Glavni magacin", "Sirovine"}));
        drugi->setCurrentIndex(0);
        kombo(f, "cbTip")->setCurrentIndex(s.tip);
        EXPECT_EQ(stavke(f, "cbTipPDV"), (QStringList{"A - Opšta stopa", "B - Posebna"}));
        EXPECT_EQ(drugi->currentText(), QStringLiteral("B - Posebna"));
        EXPECT_EQ(f->Label1(6)->text(), QString::fromLatin1(s.labela6));
        for (const char* c : {"cbMagGP", "cbMagMAT", "cbMagUSL"}) kombo(f, c)->setCurrentIndex(0);
        if (s.tip <= 1) kombo(f, "cbRobTro")->setCurrentIndex(0);
        upisi(f, {"X", "Novi"});
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QStringLiteral("SELECT r_tip, r_mag2, r_tippdv FROM registratori WHERE r_naziv = 'Novi'")).join(' '),
                  QString::fromLatin1(s.red));
    }
}

// A sub-register's prefix longer than the field lets the user type keeps its suffix through
// a change of the sub-register, so the parent's rename still finds it.
TEST_F(NoviRegistri, ALongSubRegisterPrefixKeepsItsSuffix) {
    const QString dugi = QString(47, QLatin1Char('R'));
    const qint64 nalog = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, "
                                                   "r_nap, r_mag, r_mag2, r_tippdv) VALUES (?, 'Nalozi', 0, 'PRO', 1, 1, 1, '', 0, 0, 0)"),
                                    {dugi});
    const qint64 mat = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, "
                                                 "r_nap, r_mag, r_mag2, r_tippdv) VALUES (?, 'Materijal', ?, 'I', 1, 0, 1, '', 1, 0, 0)"),
                                  {dugi + QStringLiteral("mat-"), nalog});
    ProbniRegistri reg;
    reg.izabrani = QString::number(mat);
    frmNovi* f = otvori("reg", "chg", &reg);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Text1(0)->text(), dugi + QStringLiteral("mat-"));
    f->Text1(1)->setText(QStringLiteral("Utrošak materijala"));
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    EXPECT_EQ(red(QStringLiteral("SELECT r_pref FROM registratori WHERE r_id = ?"), {mat}), QStringList{dugi + "mat-"});
    reg.grupa = 3;
    reg.izabrani = QString::number(nalog);
    f = otvori("reg", "chg", &reg);
    ASSERT_TRUE(f);
    f->Text1(0)->setText(QStringLiteral("PN"));
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    EXPECT_EQ(red(QStringLiteral("SELECT r_pref FROM registratori WHERE r_id = ?"), {mat}), QStringList{"PNmat-"});
}

TEST_F(NoviRegistri, AWorkOrderRegisterWithItsSubRegistersRenamedLater) {
    ProbniRegistri reg;
    reg.grupa = 3;
    frmNovi* f = otvori("reg", "new", &reg);
    ASSERT_TRUE(f);
    kombo(f, "cbMagGP")->setCurrentIndex(1);   // Glavni magacin (1)
    kombo(f, "cbMagMAT")->setCurrentIndex(2);  // Sirovine (3)
    kombo(f, "cbMagUSL")->setCurrentIndex(0);  // Alfa (2)
    upisi(f, {"RN", "Radni nalozi"});
    qobject_cast<QPlainTextEdit*>(f->kontrola(QStringLiteral("txtMulti")))->setPlainText(QStringLiteral("beleška"));
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    const qint64 id = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'RN'")).toLongLong();
    auto podregistri = [&] {
        QStringList l;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nap, r_mag, r_cen, "
                                                 "r_mag2 FROM registratori WHERE r_nad = ? ORDER BY r_id"),
                                  {id});
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 10; ++i) r << q.value(i).toString();
            l << r.join('|');
        }
        return l;
    };
    EXPECT_EQ(red(QStringLiteral("SELECT r_tip, r_kol, r_kart, r_nap FROM registratori WHERE r_id = ?"), {id}).join('|'),
              QStringLiteral("PRO|1|1|beleška"));
    EXPECT_EQ(podregistri(), (QStringList{"RNmat-|Radni nalozi - utrošak materijala|I|1|0|1|beleška|3|0|0",
                                          "RNusl-|Radni nalozi - utrošak usluga|I|1|0|0|beleška|2|0|0",
                                          "RNpro-|Radni nalozi - prijem gotovih proizvoda|U|1|0|1|beleška|1|0|0"}));
    reg.izabrani = QString::number(id);
    f = otvori("reg", "chg", &reg);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Izmena registratora"));
    EXPECT_EQ(polja(f), (QStringList{"RN", "Radni nalozi"}));
    EXPECT_EQ(stavke(f, "cbMagGP"), (QStringList{"Sirovine", "Alfa", "Glavni magacin"}));
    EXPECT_EQ(kombo(f, "cbMagGP")->currentIndex(), 2);
    EXPECT_EQ(kombo(f, "cbMagMAT")->currentIndex(), 0);
    EXPECT_EQ(kombo(f, "cbMagUSL")->currentIndex(), 1);
    EXPECT_FALSE(kombo(f, "cbMagGP")->isEnabled());
    EXPECT_FALSE(kombo(f, "cbMagGP")->isHidden());
    EXPECT_TRUE(kombo(f, "ComboMag")->isHidden());
    EXPECT_EQ(f->Label1(4)->text(), QStringLiteral("Magacin proizvoda"));
    upisi(f, {"PN", "Proizvodnja"});
    reg.izabrani = QStringLiteral("1");
    f->cmdSnimi_Click();
    EXPECT_EQ(podregistri(), (QStringList{"PNmat-|Proizvodnja - utrošak materijala|I|1|0|1|beleška|3|0|0",
                                          "PNusl-|Proizvodnja - utrošak usluga|I|1|0|0|beleška|2|0|0",
                                          "PNpro-|Proizvodnja - prijem gotovih proizvoda|U|1|0|1|beleška|1|0|0"}));
    EXPECT_EQ(logovi(), QStringList{QStringLiteral("Izmena podataka o registratoru, id=%1").arg(id)});
}

TEST_F(NoviRegistri, ChangingARegisterShowsItLocked) {
    struct Slucaj {
        const char* tip;
        const char* izabrano;   // text of the second combo after the load
        const char* labela6;
        const char* izbor;      // chosen in the second combo before Save
        const char* zapis;      // r_mag r_mag2 r_tippdv
    };
    const Slucaj slucajevi[] = {
        {"U", "A - Opšta stopa", "Tip PDV", "B - Posebna", "2 3 9"},
        {"P", "Sirovine", "Magacin 2", "Glavni magacin", "2 1 7"},
        {"N", "A - Opšta stopa", "Tip PDV", "B - Posebna", "2 3 7"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tip);
        const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, "
                                                    "r_nap, r_mag, r_mag2, r_tippdv) VALUES ('P', 'R', ?, 0, 1, 0, NULL, 3, 3, 7)"),
                                     {QString::fromLatin1(s.tip)});
        ProbniRegistri reg;
        reg.grupa = QString::fromLatin1(s.tip) == "N" ? 1 : 0;
        reg.izabrani = QString::number(id);
        frmNovi* f = otvori("reg", "chg", &reg);
        ASSERT_TRUE(f);
        EXPECT_FALSE(kombo(f, "cbTip")->isEnabled());
        EXPECT_FALSE(kombo(f, "cbRobTro")->isEnabled());
        EXPECT_FALSE(f->kontrola(QStringLiteral("Check1(0)"))->isEnabled());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(f->kontrola(QStringLiteral("Check1(0)")))->isChecked());
        EXPECT_EQ(kombo(f, "ComboMag")->currentText(), QStringLiteral("Sirovine"));
        EXPECT_EQ(kombo(f, "cbTipPDV")->currentText(), QString::fromUtf8(s.izabrano));
        EXPECT_EQ(f->Label1(6)->text(), QString::fromUtf8(s.labela6));
        EXPECT_EQ(f->posleEntera(f->Text1(1)), f->kontrola(QStringLiteral("ComboMag")));
        kombo(f, "ComboMag")->setCurrentIndex(0);
        kombo(f, "cbTipPDV")->setCurrentIndex(kombo(f, "cbTipPDV")->findText(QString::fromUtf8(s.izbor)));
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QStringLiteral("SELECT r_mag, r_mag2, r_tippdv FROM registratori WHERE r_id = ?"), {id}).join(' '),
                  QString::fromLatin1(s.zapis));
        EXPECT_EQ(red(QStringLiteral("SELECT r_tip, r_kol, r_rob FROM registratori WHERE r_id = ?"), {id}).join(' '),
                  QString::fromLatin1(s.tip) + " 0 0");
    }
}

TEST_F(NoviRegistri, RegisterRefusals) {
    struct Slucaj {
        const char* opis;
        int porodica;
        const char* mod;
        int praznih;  // production combos left without a warehouse, from the last
        const char* poruka;
        const char* fokus;
    };
    const Slucaj slucajevi[] = {
        {"no type", 0, "new", 0, "Morate odabrati tip registratora.", "cbTip"},
        {"no product warehouse", 3, "new", 3, "Morate odabrati magacin proizvoda.", "cbMagGP"},
        {"no service warehouse", 3, "new", 1, "Morate odabrati magacin usluga.", "cbMagUSL"},
        {"gone", 0, "chg", 0, "Podatak koji menjate više ne postoji.", "Text1(0)"},
    };
    const int registara = broj(QStringLiteral("registratori"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        ProbniRegistri reg;
        reg.grupa = s.porodica;
        reg.izabrani = QStringLiteral("999");
        frmNovi* f = otvori("reg", s.mod, &reg);
        ASSERT_TRUE(f);
        const char* prod[] = {"cbMagGP", "cbMagMAT", "cbMagUSL"};
        for (int i = 0; i < 3; ++i) kombo(f, prod[i])->setCurrentIndex(i < 3 - s.praznih ? 0 : -1);
        upisi(f, {"P", "N"});
        f->cmdSnimi_Click();
        otvorenZaIspravku(f);
        EXPECT_EQ(dijalozi.tekstovi().last(), QString::fromUtf8(s.poruka));
        EXPECT_EQ(f->focusWidget(), f->kontrola(QString::fromLatin1(s.fokus)));
        EXPECT_EQ(broj(QStringLiteral("registratori")), registara);
        f->istovari();
    }
}

}  // namespace

#include "common/frmRegIzbor.h"

namespace {

struct ProbnaKnjiga : QWidget, PozivalacKnjige {
    QWidget* prozor() override { return this; }
    void otvoriPonovo() override { ++ponovo; }
    int ponovo = 0;
};

struct ProbneSastavnice : QWidget, PozivalacSastavnice {
    QWidget* prozor() override { return this; }
    qint64 tekucaSastavnica() override { return tekuca; }
    void osveziIIzaberi(qint64 id) override { izabrane << id; }
    qint64 tekuca = 0;
    QList<qint64> izabrane;
};

class NoviKnjige : public Novi {
protected:
    void SetUp() override {
        Novi::SetUp();
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_naziv, r_nad, r_tip) VALUES (50, 'Ulazi', 0, 'U'), (51, 'Izlazi', 0, 'I')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_naziv) VALUES (2, 'Alfa')"));
    }
    QComboBox* kombo(frmNovi* f, const char* ime) { return qobject_cast<QComboBox*>(f->kontrola(QString::fromLatin1(ime))); }
    // Presses a picker button; the picker then ticks these nodes and is confirmed, or left
    // with Izlaz when kljucevi is null. Returns what the picker showed ticked when it opened.
    QStringList izaberi(frmNovi* f, const char* dugme, const char* kljucevi) {
        QStringList oznaceni;
        bool dijalogOnemogucen = false;
        QTimer::singleShot(0, [&] {
            auto* izbor = qobject_cast<frmRegIzbor*>(RegistarProzora::nadji(QStringLiteral("frmRegIzbor")));
            ASSERT_TRUE(izbor);
            dijalogOnemogucen = !f->isEnabled();
            for (QTreeWidgetItem* c : Stablo::cvorovi(izbor->TreeView1()))
                if (Stablo::slika(c) == QLatin1String("img1")) oznaceni << Stablo::kljuc(c);
            if (!kljucevi) return izbor->cmdIzlaz_Click();
            for (const QString& k : QString::fromLatin1(kljucevi).split(' ', Qt::SkipEmptyParts))
                izbor->TreeView1_NodeClick(Stablo::nadji(izbor->TreeView1(), k));
            izbor->cmdOK_Click();
        });
        qobject_cast<QPushButton*>(f->kontrola(QString::fromLatin1(dugme)))->click();
        EXPECT_TRUE(dijalogOnemogucen);
        EXPECT_TRUE(f->isEnabled());
        return oznaceni;
    }
};

TEST_F(NoviKnjige, ANewKepuBookStartsEmptyAndTakesThePickedLists) {
    P::KEPURegistratori = QStringLiteral("51");  // left by an earlier book: not taken
    P::KEPUTipovi = QStringLiteral("5");
    ProbnaKnjiga knjiga;
    frmNovi* f = otvori("kepu", "new", &knjiga);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Otvaranje KEPU"));
    EXPECT_EQ((QStringList{f->Label1(0)->text(), f->Label1(1)->text(), f->Label1(2)->text()}),
              (QStringList{"Naziv", "Magacin", "Cene"}));
    EXPECT_EQ(kombo(f, "ComboMag")->currentIndex(), -1);
    EXPECT_EQ(kombo(f, "cbTipPDV")->currentText(), QStringLiteral("Prodajne cene sa porezom"));
    EXPECT_EQ(f->mesta()[QStringLiteral("ComboMag")].vrh, 525);
    EXPECT_EQ(f->mesta()[QStringLiteral("cmdUplateKEPU")].vrh, 1080);
    EXPECT_EQ(f->mesta()[QStringLiteral("cmdRegKEPU")].vrh, 1365);
    f->Text1(0)->setText(QStringLiteral("Radnja 'A'"));
    EXPECT_EQ(izaberi(f, "cmdUplateKEPU", "t6"), QStringList());
    EXPECT_EQ(f->focusWidget(), f->kontrola(QStringLiteral("cmdRegKEPU")));
    EXPECT_EQ(izaberi(f, "cmdRegKEPU", "r51 r50"), QStringList());
    EXPECT_EQ(f->focusWidget(), f->dugmeSnimi());
    // a second picking of the registers, left with Izlaz, keeps the list
    izaberi(f, "cmdRegKEPU", nullptr);
    kombo(f, "ComboMag")->setCurrentIndex(kombo(f, "ComboMag")->findText(QStringLiteral("Alfa")));
    kombo(f, "cbTipPDV")->setCurrentIndex(2);
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    EXPECT_EQ(red(QStringLiteral("SELECT k_naziv, k_magacin, k_cene, k_uplate, k_registratori FROM listkepu")).join('|'),
              QStringLiteral("Radnja 'A'|2|2|6|51,50"));  // in the order of the tree (by name)
    EXPECT_EQ(logovi(), QStringList{"Otvaranje nove KEPU knjige : Radnja ~~A~~"});
    EXPECT_EQ(knjiga.ponovo, 1);
}

// The ticks made in a book's editor are the book's until it is saved, a new book's too: the
// picker opened again shows them, Izlaz keeps them, and the save stores them.
TEST_F(NoviKnjige, ThePickerOpenedAgainShowsTheTicksMadeInTheBooksEditor) {
    struct Slucaj {
        const char* vrsta;
        const char* dugme;
        const char* prvi;   // ticked at the first opening
        const char* drugi;  // ticked at the second
        QStringList posle;  // shown at the third
        const char* upit;   // the stored list of the book named "Nova"
        const char* sacuvano;
    };
    const Slucaj slucajevi[] = {
        {"kifkuf", "cmdRegKEPU", "r50", "r51", {"r51", "r50"}, "SELECT l_registratori FROM listkifkuf WHERE l_naziv = 'Nova'",
         "51,50"},
        {"kepu", "cmdRegKEPU", "r51", "r50", {"r51", "r50"}, "SELECT k_registratori FROM listkepu WHERE k_naziv = 'Nova'",
         "51,50"},
        {"kepu", "cmdUplateKEPU", "t5", "t6", {"t6", "t5"}, "SELECT k_uplate FROM listkepu WHERE k_naziv = 'Nova'", "6,5"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.vrsta) + " " + s.dugme);
        Sql::izvrsi(QStringLiteral("DELETE FROM listkifkuf"));
        Sql::izvrsi(QStringLiteral("DELETE FROM listkepu"));
        ProbnaKnjiga knjiga;
        frmNovi* f = otvori(s.vrsta, "new", &knjiga);
        ASSERT_TRUE(f);
        EXPECT_EQ(izaberi(f, s.dugme, s.prvi), QStringList());
        EXPECT_EQ(izaberi(f, s.dugme, s.drugi), QStringList{QString::fromLatin1(s.prvi)});
        EXPECT_EQ(izaberi(f, s.dugme, nullptr), s.posle);
        EXPECT_EQ(izaberi(f, s.dugme, nullptr), s.posle);
        f->Text1(0)->setText(QStringLiteral("Nova"));
        if (QString::fromLatin1(s.vrsta) == QLatin1String("kepu"))
            kombo(f, "ComboMag")->setCurrentIndex(kombo(f, "ComboMag")->findText(QStringLiteral("Alfa")));
        kombo(f, "cbTipPDV")->setCurrentIndex(0);
        f->cmdSnimi_Click();
        EXPECT_FALSE(otvoren());
        EXPECT_EQ(red(QString::fromLatin1(s.upit)).join('|'), QString::fromLatin1(s.sacuvano));
    }
}

TEST_F(NoviKnjige, AKepuBookChangedKeepsItsListsUnlessPicked) {
    P::KEPUID = Sql::ubaci(QStringLiteral("INSERT INTO listkepu (k_naziv, k_magacin, k_cene, k_uplate, k_registratori) "
                                          "VALUES ('K', 1, 1, '5,6', '50')"));
    const qint64 id = P::KEPUID;
    frmNovi* f = otvori("kepu", "chg");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Izmena KEPU"));
    EXPECT_EQ(kombo(f, "ComboMag")->currentText(), QStringLiteral("Glavni magacin"));
    EXPECT_EQ(kombo(f, "cbTipPDV")->currentText(), QStringLiteral("Prodajne cene"));
    P::KEPUID = 0;  // the KEPU window's selection moved
    EXPECT_EQ(izaberi(f, "cmdRegKEPU", "r51"), QStringList{"r50"});
    f->cmdSnimi_Click();
    EXPECT_EQ(red(QStringLiteral("SELECT k_naziv, k_magacin, k_cene, k_uplate, k_registratori FROM listkepu WHERE k_id = ?"), {id})
                  .join('|'),
              QStringLiteral("K|1|1|5,6|51,50"));
    EXPECT_EQ(logovi(), QStringList{QStringLiteral("Izmena podataka o KEPU knjizi ID: %1").arg(id)});
}

TEST_F(NoviKnjige, KifKufBooks) {
    const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO listkifkuf (l_naziv, l_tip, l_registratori, l_datosn) "
                                                "VALUES ('Izdati', 'KIR', '51', 'd_dat')"));
    P::KIFKUFID = id;
    ProbnaKnjiga knjiga;
    frmNovi* f = otvori("kifkuf", "chg", &knjiga);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Izmena KIR/KPR"));
    EXPECT_EQ(f->Label1(1)->text(), QStringLiteral("Tip knjige"));
    EXPECT_EQ(f->kontrola(QStringLiteral("cmdRegKEPU"))->property("text").toString(),
              QStringLiteral("Izbor registratora koji ulaze u knjigu"));
    EXPECT_TRUE(f->kontrola(QStringLiteral("ComboMag"))->isHidden());
    EXPECT_TRUE(f->kontrola(QStringLiteral("cmdUplateKEPU"))->isHidden());
    EXPECT_EQ(kombo(f, "cbTipPDV")->currentText(), QStringLiteral("Knjiga izdatih računa"));
    f->cmdSnimi_Click();
    EXPECT_EQ(red(QStringLiteral("SELECT l_naziv, l_tip, l_registratori, l_datosn, l_datpdv FROM listkifkuf")).join('|'),
              QStringLiteral("Izdati|kir|51|d_dat|"));
    EXPECT_EQ(knjiga.ponovo, 1);

    f = otvori("kifkuf", "new", &knjiga);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Otvaranje KIR/KPR"));
    f->Text1(0)->setText(QStringLiteral("Primljeni"));
    f->cmdSnimi_Click();
    otvorenZaIspravku(f);
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Morate odabrati tip knjige!"));
    EXPECT_EQ(f->focusWidget(), f->kontrola(QStringLiteral("cbTipPDV")));
    kombo(f, "cbTipPDV")->setCurrentIndex(0);
    f->cmdSnimi_Click();
    EXPECT_EQ(red(QStringLiteral("SELECT l_tip, l_registratori, l_datosn FROM listkifkuf WHERE l_naziv = 'Primljeni'")).join('|'),
              QStringLiteral("kpr|0|"));
    EXPECT_EQ(logovi().last(), QStringLiteral("Otvaranje nove kifkuf knjige : Primljeni"));
}

// A book's picker opens above its dialog, as a window of its own that the window system keeps
// over the dialog, active, so its OK takes a click there; the dialog takes the focus back.
TEST_F(NoviKnjige, ABooksPickerOpensAboveItsDialogAndItsOKTakesAClick) {
    for (const char* vrsta : {"kepu", "kifkuf"}) {
        SCOPED_TRACE(vrsta);
        ProbnaKnjiga knjiga;
        frmNovi* f = otvori(vrsta, "new", &knjiga);
        ASSERT_TRUE(f);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        bool kliknut = false;
        QTimer::singleShot(0, [&] {
            auto* izbor = qobject_cast<frmRegIzbor*>(RegistarProzora::nadji(QStringLiteral("frmRegIzbor")));
            ASSERT_TRUE(izbor);
            const auto izlaz = qScopeGuard([&] {
                if (!kliknut && RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor"))) izbor->cmdIzlaz_Click();
            });
            ASSERT_TRUE(izbor->isWindow());
            ASSERT_TRUE(izbor->windowHandle());
            EXPECT_EQ(izbor->windowHandle()->transientParent(), f->windowHandle());
            ASSERT_TRUE(QTest::qWaitForWindowActive(izbor));
            izbor->TreeView1_NodeClick(Stablo::nadji(izbor->TreeView1(), QStringLiteral("r50")));
            QPushButton* ok = izbor->dugmeOK();
            QTest::mouseClick(izbor->windowHandle(), Qt::LeftButton, Qt::NoModifier, ok->mapTo(izbor, ok->rect().center()));
            kliknut = !RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor"));
        });
        qobject_cast<QPushButton*>(f->kontrola(QStringLiteral("cmdRegKEPU")))->click();
        EXPECT_TRUE(kliknut);
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegIzbor")));
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(f->focusWidget(), f->dugmeSnimi());
        RegistarProzora::istovariSve();
        QApplication::processEvents();
    }
}

TEST_F(NoviKnjige, AKepuBookWithoutAWarehouseIsRefused) {
    frmNovi* f = otvori("kepu", "new");
    ASSERT_TRUE(f);
    f->cmdSnimi_Click();
    otvorenZaIspravku(f);
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Morate odabrati magacin!"));
    EXPECT_EQ(f->focusWidget(), f->kontrola(QStringLiteral("ComboMag")));
    EXPECT_EQ(broj(QStringLiteral("listkepu")), 0);
}

TEST_F(NoviKnjige, ClosingTheEditorDuringAPickerLeavesNothingBehind) {
    frmNovi* f = otvori("kepu", "new");
    ASSERT_TRUE(f);
    QTimer::singleShot(0, [&] {
        RegistarProzora::istovari(QStringLiteral("frmNovi"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (auto* izbor = qobject_cast<frmRegIzbor*>(RegistarProzora::nadji(QStringLiteral("frmRegIzbor"))))
            izbor->cmdOK_Click();
    });
    qobject_cast<QPushButton*>(f->kontrola(QStringLiteral("cmdRegKEPU")))->click();
    EXPECT_FALSE(otvoren());
}

TEST_F(NoviKnjige, BillHeaders) {
    const qint64 stolica = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES ('P2', 'Stolica')"));
    Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES ('P1', 'Sto')"));
    ProbneSastavnice sas;
    frmNovi* f = otvori("sas", "new", &sas);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Otvaranje sastavnica"));
    EXPECT_EQ(labele(f).join('|'), QStringLiteral("Šifra|Opis|Količina|Artikal"));
    EXPECT_EQ(f->mesta()[QStringLiteral("cbTip")].vrh, f->mesta()[QStringLiteral("Label1(3)")].vrh);
    QComboBox* proizvod = kombo(f, "cbTip");
    EXPECT_EQ(proizvod->itemText(0), QStringLiteral("P1 - Sto"));
    EXPECT_EQ(proizvod->count(), 2);
    EXPECT_EQ(proizvod->currentIndex(), -1);
    struct Odbijanje {
        const char* kolicina;
        int proizvod;
        const char* poruka;
        const char* fokus;
    };
    for (const Odbijanje o : {Odbijanje{"", 1, "Polje \"Količina\" mora biti broj.", "Text1(2)"},
                              Odbijanje{"2 kom", 1, "Polje \"Količina\" mora biti broj.", "Text1(2)"},
                              Odbijanje{"2", -1, "Morate odabrati artikal!", "cbTip"}}) {
        SCOPED_TRACE(o.poruka);
        upisi(f, {"S1", "Stolica", QString::fromLatin1(o.kolicina)});
        proizvod->setCurrentIndex(o.proizvod);
        f->cmdSnimi_Click();
        otvorenZaIspravku(f);
        EXPECT_EQ(dijalozi.tekstovi().last(), QString::fromUtf8(o.poruka));
        EXPECT_EQ(f->focusWidget(), f->kontrola(QString::fromLatin1(o.fokus)));
    }
    EXPECT_EQ(broj(QStringLiteral("sastavnice")), 0);
    f->Text1(2)->setText(QStringLiteral("1,5"));
    proizvod->setCurrentIndex(1);
    f->cmdSnimi_Click();
    EXPECT_FALSE(otvoren());
    const qint64 id = Sql::vrednost(QStringLiteral("SELECT s_id FROM sastavnice")).toLongLong();
    EXPECT_EQ(red(QStringLiteral("SELECT s_sif, s_opis, s_kol, s_proiz FROM sastavnice")).join('|'),
              QStringLiteral("S1|Stolica|1.5|%1").arg(stolica));
    EXPECT_EQ(logovi(), QStringList{QStringLiteral("Otvorena nova sastavnica ID=%1").arg(id)});
    EXPECT_EQ(sas.izabrane, QList<qint64>{id});

    sas.tekuca = id;
    f = otvori("sas", "chg", &sas);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Izmena sastavnice"));
    EXPECT_EQ(polja(f).join('|'), QStringLiteral("S1|Stolica|1,5"));
    EXPECT_EQ(kombo(f, "cbTip")->currentText(), QStringLiteral("P2 - Stolica"));
    sas.tekuca = 0;
    f->Text1(1)->setText(QStringLiteral("Stolica \"Đ\""));
    f->cmdSnimi_Click();
    EXPECT_EQ(red(QStringLiteral("SELECT s_opis FROM sastavnice WHERE s_id = ?"), {id}).join('|'), QStringLiteral("Stolica \"Đ\""));
    EXPECT_EQ(logovi().last(), QStringLiteral("Izmenjeni podaci o sastavnici ID=%1").arg(id));
}

}  // namespace

namespace {

// A write of several rows fails at its last row: nothing of it stays, no log line, no
// refresh, and the dialog is open with its input.
TEST_F(NoviRegistri, AWriteOfSeveralRowsFailsWhole) {
    struct Slucaj {
        const char* opis;
        const char* vrsta;
        const char* mod;
        const char* okidac;  // makes the last row of the write fail
        const char* tabele;  // counted before and after
    };
    const Slucaj slucajevi[] = {
        {"work order", "reg", "new",
         "CREATE TRIGGER t BEFORE INSERT ON registratori WHEN NEW.r_tip = 'U' BEGIN SELECT RAISE(ABORT, 'ne'); END",
         "registratori"},
        {"currency", "val", "new",
         "CREATE TRIGGER t BEFORE INSERT ON kursnalista BEGIN SELECT RAISE(ABORT, 'ne'); END", "valute kursnalista"},
        {"currency change", "val", "chg",
         "CREATE TRIGGER t BEFORE INSERT ON log BEGIN SELECT RAISE(ABORT, 'ne'); END", "valute log"},
    };
    Sql::izvrsi(QStringLiteral("INSERT INTO valute (v_id, v_naziv, v_kol) VALUES (3, 'Dinar', 1)"));
    P::ValutaID = 3;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QString::fromLatin1(s.okidac));
        QList<int> pre;
        const QStringList tabele = QString::fromLatin1(s.tabele).split(' ');
        for (const QString& t : tabele) pre << broj(t);
        ProbniRegistri reg;
        reg.grupa = 3;
        ProbnaKursna kursna;
        PozivalacEditora* poz = QString::fromLatin1(s.vrsta) == "reg" ? static_cast<PozivalacEditora*>(&reg) : &kursna;
        frmNovi* f = otvori(s.vrsta, s.mod, poz);
        ASSERT_TRUE(f);
        for (const char* c : {"cbMagGP", "cbMagMAT", "cbMagUSL"}) kombo(f, c)->setCurrentIndex(0);
        upisi(f, {"RN", "Radni nalozi", "Z", "ZZ", "2"});
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        f->cmdSnimi_Click();
        otvorenZaIspravku(f);
        EXPECT_TRUE(dijalozi.tekstovi().last().startsWith(QStringLiteral("Greška : ")));
        EXPECT_EQ(f->Text1(1)->text(), QStringLiteral("Radni nalozi"));
        QList<int> posle;
        for (const QString& t : tabele) posle << broj(t);
        EXPECT_EQ(posle, pre);
        EXPECT_EQ(reg.osvezenja + kursna.pozivi.size(), 0);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT v_naziv FROM valute WHERE v_id = 3")).toString(), QStringLiteral("Dinar"));
        f->istovari();
        Sql::izvrsi(QStringLiteral("DROP TRIGGER t"));
    }
}

TEST_F(Novi, KeysOfTheDialog) {
    frmNovi* f = otvori("fir", "");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->dugmeSnimi()->shortcut(), QKeySequence(QStringLiteral("Alt+S")));
    EXPECT_EQ(f->dugmeIzlaz()->shortcut(), QKeySequence(QStringLiteral("Alt+I")));
    // a field that gets the focus has its whole text selected
    f->Text1(2)->setText(QStringLiteral("Knez Mihailova 1"));
    f->Text1(2)->deselect();
    QFocusEvent fokus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(f->Text1(2), &fokus);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->Text1(2)->selectedText(), QStringLiteral("Knez Mihailova 1"));
    // Enter in the last field goes to Save, and Enter there saves
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f->Text1(10), &enter);
    EXPECT_EQ(f->focusWidget(), f->dugmeSnimi());
    // Esc does nothing while Cancel is disabled (a save is running)
    f->dugmeIzlaz()->setEnabled(false);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f, &esc);
    EXPECT_EQ(otvoren(), f);
}

TEST_F(Novi, ACallerWaitingIsReleasedWhenAnotherCommandClosesTheEditor) {
    ProbniZalihe zalihe;
    QTimer::singleShot(0, [] { RegistarProzora::istovari(QStringLiteral("frmNovi")); });
    EXPECT_TRUE(frmNovi::otvoriICekaj({QStringLiteral("art"), QStringLiteral("new"), &zalihe}));
    EXPECT_FALSE(P::DijalogOtvoren);
    EXPECT_EQ(broj(QStringLiteral("artikli")), 0);
    EXPECT_EQ(zalihe.osvezenja, 0);
}

}  // namespace

namespace {

// Pictures of the dialog for a look at its layout: run with RAVO_SNIMCI=<folder> (under a
// real display server, e.g. xvfb-run); skipped otherwise.
TEST_F(NoviRegistri, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    const qint64 par = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_adresa, p_grad, p_rab, p_odl, p_tip) "
                                                 "VALUES ('Đokić i sinovi', 'Čika Ljubina 3', 'Niš', 2.5, 15, 5)"));
    Podesavanja::pisi(putanja(QStringLiteral("ravo.ini")));
    ProbniPartneri partneri;
    partneri.tekuci = par;
    ProbniRegistri reg;
    reg.grupa = 3;
    struct Slucaj {
        const char* ime;
        const char* vrsta;
        const char* mod;
        PozivalacEditora* poz;
    };
    for (const Slucaj s : {Slucaj{"artikal", "art", "new", nullptr}, Slucaj{"partner", "par", "chg", &partneri},
                           Slucaj{"radni-nalog", "reg", "new", &reg}, Slucaj{"podesavanje", "set", "", nullptr},
                           Slucaj{"kepu", "kepu", "new", nullptr}}) {
        frmNovi* f = otvori(s.vrsta, s.mod, s.poz);
        ASSERT_TRUE(f);
        f->show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(f->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(s.ime) + QStringLiteral(".png")));
        f->istovari();
    }
}

}  // namespace

TEST_F(Novi, TheKeyboardChoosesTheKindAsAClickDoes) {
    ProbniZalihe zalihe;
    frmNovi* f = otvori("art", "new", &zalihe);
    ASSERT_TRUE(f);
    f->TreeView1()->expandAll();
    f->TreeView1()->setCurrentItem(Stablo::nadji(f->TreeView1(), QStringLiteral("n0")));
    // Root, Alat (3), Šrafovi (4): each key moves the choice, shown in bold.
    struct Slucaj {
        int taster;
        const char* cvor;
    };
    for (const Slucaj& s : {Slucaj{Qt::Key_Down, "v3"}, Slucaj{Qt::Key_Down, "v4"}, Slucaj{Qt::Key_Up, "v3"},
                            Slucaj{Qt::Key_End, "v4"}}) {
        SCOPED_TRACE(s.cvor);
        QKeyEvent e(QEvent::KeyPress, s.taster, Qt::NoModifier);
        QCoreApplication::sendEvent(f->TreeView1(), &e);
        for (QTreeWidgetItem* c : Stablo::cvorovi(f->TreeView1()))
            EXPECT_EQ(c->font(0).bold(), Stablo::kljuc(c) == QLatin1String(s.cvor)) << Stablo::kljuc(c).toStdString();
    }
    upisi(f, {"A1", "Vijak"});
    f->cmdSnimi_Click();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT a_vrs FROM artikli")).toInt(), 4);
}
