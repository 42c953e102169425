// The menu of the program as it starts: the housekeeping commands and the dialogs
// that are part of the program are reachable from the main window.
#include "Okruzenje.h"

#include "app/Pokretanje.h"
#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Prozor.h"
#include "common/TabStrip.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "reports/frmKartica.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QPointer>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// Adds nothing to ProgramTest; the name groups the tests that work through its glavni and
// dijalozi. A test triggers a menu item by its key and then looks the resulting window up in
// RegistarProzora or through instanca(), since trigger() itself returns nothing.
class Meni : public ProgramTest {};

TEST_F(Meni, HousekeepingItemsHaveTheirCommands) {
    struct Slucaj {
        const char* stavka;
        bool vidljiva;
    };
    // The last case is a hidden item: it must still exist and have a command, so visibility and
    // command are checked apart, and the enabled state is asked only of the visible ones.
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

// Triggers the item twice and compares pointers: the second trigger must leave the same window
// registered rather than load another. A tab count of 0 shows that neither trigger added a tab.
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
    // Each string packs item key, window name and caption, split at the colons: the first gives
    // d[0] = mnuPregledMagacina, d[1] = frmMagacin, d[2] = Magacini.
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
        // The second trigger may delete the first window, so it is watched through a QPointer,
        // which turns null on deletion, where the raw pointer would dangle.
        QPointer<Prozor> stari = prvi;
        a->trigger();  // loads afresh
        QApplication::processEvents();
        // Either outcome counts: the old window is already deleted, or it still exists but is
        // marked unloaded while its deletion is pending. Comparing addresses would prove less, as
        // a new window can reuse a freed one.
        EXPECT_TRUE(stari.isNull() || stari->jeIstovaren());
        EXPECT_TRUE(RegistarProzora::jeUcitan(d[1]));
    }
    // Two windows were each opened twice, so 2 tabs and not 4 shows that a reload leaves no tab of
    // the unloaded window behind.
    EXPECT_EQ(glavni->tabStrip()->brojTabova(), 2);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
}

// Both items open a window registered as frmNovi, so the caption tells which record is being
// edited. Three rounds cover opening with no editor present, then settings replacing firm, then
// firm replacing settings.
TEST_F(Meni, FirmAndSettingsOpenTheRecordEditorClosingAnOpenOne) {
    struct Slucaj {
        const char* stavka;
        const char* naslov;
    };
    for (const Slucaj s : {Slucaj{"mnuPreduzece", "Izmena podataka o preduzeću"}, Slucaj{"mnuPodesavanje", "Podešavanje"},
                           Slucaj{"mnuPreduzece", "Izmena podataka o preduzeću"}}) {
        SCOPED_TRACE(s.stavka);
        QPointer<Prozor> staro = RegistarProzora::nadji(QStringLiteral("frmNovi"));
        // Marks the open editor with an unsaved "x", so the check at the end of the next round can
        // tell a freshly loaded field from one carried over. In the first round nothing is open
        // and staro is null.
        if (staro) qobject_cast<QLineEdit*>(staro->findChild<QLineEdit*>(QStringLiteral("Text1(0)")))->setText("x");
        QAction* a = glavni->stavka(QString::fromLatin1(s.stavka));
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        // Deferred deletions are delivered explicitly here, because a plain processEvents() need
        // not carry them out; without this staro could still point to the closed editor in the
        // next check.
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
    // The path has to be set before cmdBrowse is clicked, as the click uses it as the chosen file.
    // The same path is looked for in ravo.ini at the end.
    dijalozi.fajlovi = {putanja(QStringLiteral("druga.db"))};
    n->findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
    n->findChild<QPushButton*>(QStringLiteral("cmdSnimi"))->click();
    EXPECT_TRUE(dijalozi.tekstovi().contains(QStringLiteral("Promenili ste bazu podataka\nMorate ponovo pokrenuti program!")));
    EXPECT_TRUE(glavni->jeUgasen());
    // The file written at exit names the chosen database for the next start.
    EXPECT_TRUE(QString::fromUtf8(citajFajl(QStringLiteral("ravo.ini"))).contains(QStringLiteral("baza=") + putanja(QStringLiteral("druga.db"))));
}

#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/frmRegistratori.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTreeWidget>

#include "common/Stabla.h"

// The items are triggered one after another with no closing in between, so from the second case on
// each also checks the switch from the family before it. For gk the expected index is -1, meaning
// that nothing is selected in Combo1.
TEST_F(Meni, DocumentsMenuOpensEachFamilyOfTheRegistersWindow) {
    struct Slucaj {
        const char* stavka;
        const char* grupa;
        int izbor;
    };
    for (const Slucaj& s : {Slucaj{"mnuUlazIzlaz", "rob", 0}, Slucaj{"mnuNivelacije", "niv", 1}, Slucaj{"mnuIzvodi", "fin", 2},
                            Slucaj{"mnuProizvodnjaRadniNalozi", "pro", 3}, Slucaj{"mnuNaloziGK", "gk", -1}}) {
        SCOPED_TRACE(s.stavka);
        QAction* a = glavni->stavka(QString::fromLatin1(s.stavka));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        QApplication::processEvents();
        auto* f = frmRegistratori::instanca();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->regGrupa(), QString::fromLatin1(s.grupa));
        EXPECT_EQ(f->Combo1->currentIndex(), s.izbor);
        // value(0) gives a default instead of reading out of range when the tree has no nodes.
        EXPECT_EQ(Stablo::kljuc(Stablo::cvorovi(f->TreeView1).value(0)), QStringLiteral("n0"));
    }
    // The pop-up items that call the window's handlers have their commands.
    for (const char* st : {"mnuNoviDok", "mnuIzmeniDok", "mnuBrisiDok", "mnuRealizuj", "mnuNoviReg", "mnuIzmeniReg", "mnuBrisiReg"})
        EXPECT_TRUE(frmMain::imaKomandu(QString::fromLatin1(st))) << st;
    // Document printing is registered by the report engine: "Štampaj dokument" has its command.
    EXPECT_TRUE(frmMain::imaKomandu(QStringLiteral("mnuPrintDok")));
}

// Pictures of the registers window: run with RAVO_SNIMCI=<folder> (under a real display
// server, e.g. xvfb-run); skipped otherwise.
TEST_F(Meni, RegistriSnimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    const qint64 reg = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_mag) "
                                                 "VALUES ('UL', 'Ulaz robe', 'U', 1, 1, 1, 1)"));
    Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_mag) "
                              "VALUES ('IZ', 'Izlaz robe', 'I', 1, 1, 1, 1)"));
    const qint64 banka = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip) VALUES ('BA', 'Banka Intesa', 'B')"));
    // The day is one digit appended to '2024-03-0', so 1 + i % 9 keeps it within 1 to 9: i = 8
    // gives 09, i = 9 gives 01, i = 12 gives 04. i % 2 sets d_real to 1 for odd documents, so both
    // states appear in the pictures.
    for (int i = 1; i <= 12; ++i) {
        const qint64 p = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES (?)"), {QStringLiteral("Partner %1 Čačak").arg(i)});
        Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_mag, d_par, d_real, d_nap) "
                                  "VALUES (?, ?, '2024-03-0' || ?, '2024-04-01', 1, ?, ?, 'napomena')"),
                   {reg, QString::number(i), QString::number(1 + i % 9), p, i % 2});
        Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat, i_pre, i_duguje, i_potrazuje, i_nov) "
                                  "VALUES (?, ?, '2024-03-05', 1000, ?, 200, 1000)"),
                   {banka, QString::number(i), 100.5 * i});
    }
    glavni->resize(1200, 760);
    // Several rounds of the event loop run before the grab, since handling one batch of layout and
    // paint events can post more. The folder must already exist: save() doesn't create it, and the
    // expectation then fails.
    auto snimi = [&](const char* ime) {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(glavni->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(ime) + QStringLiteral(".png")));
    };
    glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
    auto* f = frmRegistratori::instanca();
    ASSERT_TRUE(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, QStringLiteral("r%1").arg(reg));
    ASSERT_TRUE(c);
    f->TreeView1->setCurrentItem(c);
    // Selecting the item in code sends no click signal, so the click handler is called directly,
    // after the selection is in place.
    f->TreeView1_NodeClick(c);
    snimi("registri-roba");
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(2, 5));
    f->otvoriMeni(f->DataGrid1->viewport()->mapToGlobal(QPoint(200, 80)));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // A pop-up menu is a window of its own and wouldn't appear in a grab of the main window, so it
    // is grabbed separately, then hidden before the next steps.
    if (QMenu* m = glavni->meni(QStringLiteral("mnuDokumentRep"))) {
        EXPECT_TRUE(m->grab().save(folder + QStringLiteral("/registri-meni.png")));
        m->hide();
    }
    f->txtFilter->setText(QStringLiteral("1"));
    f->chkFilter->setChecked(true);
    // setChecked() emits toggled but not clicked, so the handler is called by hand once both the
    // text and the check mark are set.
    f->chkFilter_Click();
    snimi("registri-filter");
    glavni->stavka(QStringLiteral("mnuIzvodi"))->trigger();
    // Fetched again instead of reusing the old pointer, which would dangle if the menu item had
    // loaded the window anew.
    f = frmRegistratori::instanca();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    snimi("registri-izvodi");
}

// Ostalo → "Dnevnik": the change log in the result viewer, newest first, its date no text
// to search.
TEST_F(Meni, ChangeLogOpensInTheResultViewer) {
    // Both rows carry the same date and time, so the order expected below, second entry first,
    // can't come from those two columns. Only the first text contains 2024.
    for (const char* t : {"Prva promena 2024", "Druga promena"})
        Sql::izvrsi(QStringLiteral("INSERT INTO log (l_dat, l_vre, l_txt) VALUES ('2024-05-01', '10:00:00', ?)"),
                    {QString::fromUtf8(t)});
    QAction* a = glavni->stavka(QStringLiteral("mnuDnevnik"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isEnabled());
    a->trigger();
    auto* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Dnevnik"));
    EXPECT_EQ(f->vrsta(), QStringLiteral("log"));
    EXPECT_EQ(Promenljive::Naslov, QStringLiteral("Pregled svih promena u programu"));
    // Asserted rather than expected, because the checks after it read row 0.
    ASSERT_EQ(f->model()->rowCount(), 2);
    EXPECT_EQ(f->model()->vrednost(0, 2).toString(), QStringLiteral("Druga promena"));
    EXPECT_EQ(f->model()->tekst(0, 0), QStringLiteral("01.05.2024"));
    // Both dates contain 2024 but only one text does, so 1 remaining row shows that the date
    // column isn't searched; 2 would mean it was.
    f->txtFilter->setText(QStringLiteral("2024"));
    f->chkFilter->setChecked(true);
    EXPECT_EQ(f->model()->rowCount(), 1);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}
