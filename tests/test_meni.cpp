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
