// The menu of the program as it starts: the housekeeping commands and the dialogs
// that are part of the program are reachable from the main window.
#include "Okruzenje.h"

#include "app/Pokretanje.h"
#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Prozor.h"
#include "common/TabStrip.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class Meni : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        Funkcije::Inicijalizacija();
        registrujProzore();
        glavni = std::make_unique<frmMain>();
        glavni->MDIForm_Load();
        glavni->show();
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        glavni.reset();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }
    std::unique_ptr<frmMain> glavni;
};

TEST_F(Meni, HousekeepingItemsHaveTheirCommands) {
    struct Slucaj {
        const char* stavka;
        bool vidljiva;
    };
    for (const Slucaj s : {Slucaj{"mnuAbout", true}, Slucaj{"mnuPakovanjeBaze", true}, Slucaj{"mnuBrisanjeTMPTabela", true},
                           Slucaj{"mnuOstaloBazaPoslovnaGodina", false}}) {
        SCOPED_TRACE(s.stavka);
        QAction* a = glavni->stavka(QString::fromLatin1(s.stavka));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->isVisible(), s.vidljiva);
        EXPECT_TRUE(frmMain::imaKomandu(QString::fromLatin1(s.stavka)));
        if (s.vidljiva) EXPECT_TRUE(a->isEnabled());
    }
}

TEST_F(Meni, AboutOpensOnceAsAWindowOfItsOwnWithoutATab) {
    glavni->stavka(QStringLiteral("mnuAbout"))->trigger();
    Prozor* o = RegistarProzora::nadji(QStringLiteral("frmAbout"));
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isWindow());
    EXPECT_EQ(o->Caption(), QStringLiteral("O programu RAVO"));
    glavni->stavka(QStringLiteral("mnuAbout"))->trigger();
    EXPECT_EQ(RegistarProzora::nadji(QStringLiteral("frmAbout")), o);
    EXPECT_EQ(glavni->tabStrip()->brojTabova(), 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Meni, StockMenuOpensTheWarehousesAndThePriceGridAfresh) {
    for (const char* par : {"mnuPregledMagacina:frmMagacin:Magacini", "mnuPregledCena:frmCene:Cene"}) {
        const QStringList d = QString::fromLatin1(par).split(QLatin1Char(':'));
        SCOPED_TRACE(par);
        QAction* a = glavni->stavka(d[0]);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        Prozor* prvi = RegistarProzora::nadji(d[1]);
        ASSERT_TRUE(prvi);
        EXPECT_EQ(prvi->Caption(), d[2]);
        EXPECT_FALSE(prvi->isWindow());  // a child of the main window
        QPointer<Prozor> stari = prvi;
        a->trigger();  // loads afresh
        QApplication::processEvents();
        EXPECT_TRUE(stari.isNull() || stari->jeIstovaren());
        EXPECT_TRUE(RegistarProzora::jeUcitan(d[1]));
    }
    EXPECT_EQ(glavni->tabStrip()->brojTabova(), 2);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
}

TEST_F(Meni, FirmAndSettingsOpenTheRecordEditorClosingAnOpenOne) {
    struct Slucaj {
        const char* stavka;
        const char* naslov;
    };
    for (const Slucaj s : {Slucaj{"mnuPreduzece", "Izmena podataka o preduzeću"}, Slucaj{"mnuPodesavanje", "Podešavanje"},
                           Slucaj{"mnuPreduzece", "Izmena podataka o preduzeću"}}) {
        SCOPED_TRACE(s.stavka);
        QPointer<Prozor> staro = RegistarProzora::nadji(QStringLiteral("frmNovi"));
        if (staro) qobject_cast<QLineEdit*>(staro->findChild<QLineEdit*>(QStringLiteral("Text1(0)")))->setText("x");
        QAction* a = glavni->stavka(QString::fromLatin1(s.stavka));
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(staro);
        Prozor* n = RegistarProzora::nadji(QStringLiteral("frmNovi"));
        ASSERT_TRUE(n);
        EXPECT_TRUE(n->isWindow());
        EXPECT_EQ(n->Caption(), QString::fromUtf8(s.naslov));
        EXPECT_NE(n->findChild<QLineEdit*>(QStringLiteral("Text1(0)"))->text(), QStringLiteral("x"));
        EXPECT_EQ(glavni->tabStrip()->pozicijaKljuca(QStringLiteral("frmNovi")), 1);
    }
}

TEST_F(Meni, SettingsSavedWithAnotherDatabaseEndTheProgram) {
    glavni->stavka(QStringLiteral("mnuPodesavanje"))->trigger();
    Prozor* n = RegistarProzora::nadji(QStringLiteral("frmNovi"));
    ASSERT_TRUE(n);
    dijalozi.fajlovi = {putanja(QStringLiteral("druga.db"))};
    n->findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
    n->findChild<QPushButton*>(QStringLiteral("cmdSnimi"))->click();
    EXPECT_TRUE(dijalozi.tekstovi().contains(QStringLiteral("Promenili ste bazu podataka\nMorate ponovo pokrenuti program!")));
    EXPECT_TRUE(glavni->jeUgasen());
    // The file written at exit names the chosen database for the next start.
    EXPECT_TRUE(QString::fromUtf8(citajFajl(QStringLiteral("ravo.ini"))).contains(QStringLiteral("baza=") + putanja(QStringLiteral("druga.db"))));
}
