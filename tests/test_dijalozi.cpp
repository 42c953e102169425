// The real message boxes: a Yes/No question is answered only by Yes or No.
#include "Okruzenje.h"
#include "Cekanje.h"

#include "app/Prevod.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

class Poruke : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        Dijalozi::postavi(&qt);
    }

    static void esc(QWidget* box) {
        // To the focused button, as a key press arrives; the box gets it when the button ignores it.
        QWidget* cilj = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent pritisak(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(cilj, &pritisak);
        QKeyEvent pustanje(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(cilj, &pustanje);
        QApplication::processEvents();
    }

    QtDijalozi qt;
    // A box that a failing case leaves open would hang the test; this closes it.
    Cuvar cuvar;
};

}  // namespace

TEST_F(Poruke, EscAndTheCloseButtonAnswerOnlyBoxesWithAWayOut) {
    using D = Dijalozi::Dugmad;
    using O = Dijalozi::Odgovor;
    struct Slucaj {
        const char* naziv;
        D dugmad;
        bool ostajeOtvorena;                  // after Esc and after the close button
        QMessageBox::StandardButton klik;    // pressed when the box is still open
        O ocekivano;
    };
    const std::vector<Slucaj> slucajevi = {
        {"Da/Ne, then Da", D::DaNe, true, QMessageBox::Yes, O::Da},
        {"Da/Ne, then Ne", D::DaNe, true, QMessageBox::No, O::Ne},
        {"Da/Ne/Otkazi: Esc cancels", D::DaNeOtkazi, false, QMessageBox::NoButton, O::Otkazi},
        {"OK: Esc is OK", D::OK, false, QMessageBox::NoButton, O::OK},
        {"OK/Otkazi: Esc cancels", D::OKOtkazi, false, QMessageBox::NoButton, O::Otkazi},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        bool posleEsc = false, posleZatvaranja = false, dugmeZatvaranja = true, naslovnaTraka = false;
        QString naslov, tekst;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            naslov = box->windowTitle();
            tekst = box->text();
            dugmeZatvaranja = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            naslovnaTraka = !box->windowFlags().testFlag(Qt::CustomizeWindowHint) ||
                            box->windowFlags().testFlag(Qt::WindowTitleHint);
            esc(box);
            posleEsc = box->isVisible();
            if (!posleEsc) return;
            box->close();
            QApplication::processEvents();
            posleZatvaranja = box->isVisible();
            if (QAbstractButton* b = box->button(s.klik)) b->click();
        });
        const O odgovor = Dijalozi::tekuci().poruka(QStringLiteral("Nastaviti?"), s.dugmad);
        EXPECT_EQ(odgovor, s.ocekivano);
        EXPECT_EQ(posleEsc, s.ostajeOtvorena);
        EXPECT_EQ(posleZatvaranja, s.ostajeOtvorena);
        if (s.ostajeOtvorena) EXPECT_FALSE(dugmeZatvaranja);
        EXPECT_TRUE(naslovnaTraka);
        EXPECT_EQ(naslov, Dijalozi::naslovPrograma());
        EXPECT_EQ(tekst, QStringLiteral("Nastaviti?"));
    }
}

// Qt's own dialogs speak Serbian once the program's translations are loaded at start, and
// a file dialog starts in the user's home folder, never in the program's working folder.
TEST_F(Poruke, FileDialogsStartAtHomeAndQtsDialogsSpeakSerbian) {
    QObject vlasnik;
    Prevod::ucitaj(&vlasnik);
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), QStringLiteral("Pregled pre štampe"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Otkaži"));

    QTemporaryDir radni;
    ASSERT_TRUE(radni.isValid());
    const QString pre = QDir::currentPath();
    QDir::setCurrent(radni.path());
    struct Slucaj {
        const char* ime;
        std::function<void()> otvori;
        const char* dugme;  // the accepting button's text
    };
    const std::vector<Slucaj> slucajevi = {
        {"open", [this] { static_cast<Dijalozi&>(qt).otvoriFajl(QStringLiteral("Izbor"), QStringLiteral("Sve|*.*")); }, "&Otvori"},
        {"save a proposed name", [this] { static_cast<Dijalozi&>(qt).snimiFajl(QStringLiteral("Snimanje"), QStringLiteral("PDF|*.pdf"), QStringLiteral("a.pdf")); },
         "&Sačuvaj"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        QString folder, dugme;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            folder = d->directory().absolutePath();
            if (auto* b = d->findChild<QDialogButtonBox*>())
                if (!b->buttons().isEmpty()) dugme = b->buttons().first()->text();
            d->reject();
        });
        t.start(10);
        s.otvori();
        t.stop();
        EXPECT_EQ(folder, QDir(QDir::homePath()).absolutePath());
        EXPECT_EQ(dugme, QString::fromUtf8(s.dugme));
    }
    QDir::setCurrent(pre);
}

#include "common/Prozor.h"

#include <QFontDialog>
#include <QInputDialog>

namespace {

// A window of its own, as the program's dialogs are, opened over the main window.
class UnloadedDialog : public Poruke {
protected:
    void SetUp() override {
        Poruke::SetUp();
        RegistarProzora::registrujVrstu(QStringLiteral("frmProbni"), [] { return new Prozor(QStringLiteral("frmProbni")); },
                                        false);
        osnova.resize(300, 200);
        RegistarProzora::postaviGlavni(&osnova);
        osnova.show();
        osnova.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&osnova, kRokZastoja));
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RegistarProzora::postaviGlavni(nullptr);
        Poruke::TearDown();
    }
    // The dialog opened from the main window, and become the active window.
    Prozor* otvoriDijalog() {
        osnova.activateWindow();
        if (!QTest::qWaitForWindowActive(&osnova, kRokZastoja)) return nullptr;
        Prozor* d = RegistarProzora::prikazi(QStringLiteral("frmProbni"));
        if (!d || !QTest::qWaitForWindowActive(d, kRokZastoja)) return nullptr;
        return d;
    }

    QWidget osnova;
};

}  // namespace

// Every box and dialog shown straight after a dialog is unloaded (hidden, its deletion still
// pending, and still the window system's active window) is shown over a window still shown,
// here the main window, and waits for the user's answer. Made the unloaded dialog's child, it
// would be deleted with it as soon as it began to wait.
TEST_F(UnloadedDialog, ABoxRightAfterADialogIsUnloadedWaitsOverAWindowStillShown) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString fajl = QDir(tmp.path()).filePath(QStringLiteral("a.txt"));
    const QString nov = QDir(tmp.path()).filePath(QStringLiteral("b.txt"));
    {
        QFile f(fajl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Dijalozi& d = qt;
    struct Slucaj {
        const char* ime;
        std::function<bool()> prikazi;  // true when the user's answer came back
    };
    const std::vector<Slucaj> slucajevi = {
        {"message box", [&] { return d.poruka(QStringLiteral("Nastaviti?"), Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da; }},
        {"input box", [&] { return d.unos(QStringLiteral("Šifra:")) == QStringLiteral("A1"); }},
        {"open file", [&] { return d.otvoriFajl(QStringLiteral("Izbor"), QStringLiteral("Sve|*.*"), tmp.path()) == fajl; }},
        {"save file", [&] { return d.snimiFajl(QStringLiteral("Snimanje"), QStringLiteral("Sve|*.*"), nov) == nov; }},
        {"folder", [&] { return !d.izaberiFolder(QStringLiteral("Folder"), tmp.path()).isEmpty(); }},
        {"font", [&] { return d.font(QFont(), QStringLiteral("Font")).has_value(); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        osnova.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&osnova, kRokZastoja));
        // OK at once: the dialog is unloaded before the window system has made it the active
        // window, and that activation comes after it was hidden.
        const QPointer<Prozor> dijalog = RegistarProzora::prikazi(QStringLiteral("frmProbni"));
        ASSERT_TRUE(dijalog);
        dijalog->istovari();
        QApplication::processEvents();
        ASSERT_TRUE(dijalog);
        ASSERT_EQ(QApplication::activeWindow(), dijalog.data()) << "the unloaded dialog is not the active window";
        QPointer<QWidget> roditelj;
        bool prikazan = false;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || prikazan) return;
            prikazan = true;
            roditelj = w->parentWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                box->button(QMessageBox::Yes)->click();
            } else if (auto* unos = qobject_cast<QInputDialog*>(w)) {
                unos->setTextValue(QStringLiteral("A1"));
                unos->accept();
            } else if (auto* f = qobject_cast<QFileDialog*>(w)) {
                if (f->fileMode() == QFileDialog::ExistingFile) f->selectFile(fajl);
                static_cast<QDialog*>(f)->accept();
            } else if (auto* font = qobject_cast<QFontDialog*>(w)) {
                static_cast<QDialog*>(font)->accept();
            }
        });
        t.start(5);
        const bool odgovoreno = s.prikazi();
        t.stop();
        EXPECT_TRUE(prikazan);
        EXPECT_TRUE(odgovoreno);
        EXPECT_EQ(roditelj.data(), &osnova);
        QApplication::processEvents();
    }
}

// A box's window asked to unload while the box waits (a timer's unload, the program's close)
// stays until the box is answered and its caller has returned to the event loop: the caller
// goes on with its window and the answer the user gave, and the window unloads after.
TEST_F(UnloadedDialog, AWindowAskedToUnloadWhileItsBoxWaitsUnloadsOnceTheBoxsCallerHasReturned) {
    using D = Dijalozi::Dugmad;
    using O = Dijalozi::Odgovor;
    const struct {
        D dugmad;
        QMessageBox::StandardButton dugme;
        O odgovor;
    } slucajevi[] = {{D::DaNe, QMessageBox::Yes, O::Da}, {D::DaNeOtkazi, QMessageBox::No, O::Ne}, {D::OK, QMessageBox::Ok, O::OK}};
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(int(s.dugmad));
        const QPointer<Prozor> dijalog = otvoriDijalog();
        ASSERT_TRUE(dijalog);
        bool prikazana = false, nadDijalogom = false, zivPosleIstovara = false;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || prikazana) return;
            prikazana = true;
            nadDijalogom = box->parentWidget() == dijalog;
            dijalog->istovari();
            QApplication::processEvents();
            zivPosleIstovara = dijalog && !dijalog->jeIstovaren() && box->isVisible();
            box->button(s.dugme)->click();
        });
        t.start(5);
        bool zivPosleOdgovora = false;
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            EXPECT_EQ(qt.poruka(QStringLiteral("Nastaviti?"), s.dugmad, {}), s.odgovor);
            zivPosleOdgovora = dijalog && !dijalog->jeIstovaren();
            petlja.quit();
        });
        petlja.exec();
        t.stop();
        EXPECT_TRUE(prikazana);
        EXPECT_TRUE(nadDijalogom);
        EXPECT_TRUE(zivPosleIstovara);
        EXPECT_TRUE(zivPosleOdgovora);
        for (int i = 0; i < 10 && dijalog && !dijalog->jeIstovaren(); ++i) QApplication::processEvents();
        EXPECT_TRUE(!dijalog || dijalog->jeIstovaren());
        QApplication::processEvents();
    }
}

// Several windows asked to close or unload while one box waits (the window system's closes, a
// timer's unloads): every one of them is made once the box's caller has returned, in the order
// they came, and a window whose request was made closes again as usual later. Only the first was
// made: the others stayed, each marked as waiting, so that every later close of them did nothing.
TEST_F(UnloadedDialog, EveryWindowAskedToCloseWhileABoxWaitsIsClosedOnceTheBoxsCallerHasReturned) {
    for (const char* ime : {"frmPrvi", "frmDrugi", "frmTreci"})
        RegistarProzora::registrujVrstu(QString::fromLatin1(ime), [ime] { return new Prozor(QString::fromLatin1(ime)); }, false);
    const QPointer<Prozor> prvi = RegistarProzora::prikazi(QStringLiteral("frmPrvi"));
    const QPointer<Prozor> drugi = RegistarProzora::prikazi(QStringLiteral("frmDrugi"));
    const QPointer<Prozor> treci = RegistarProzora::prikazi(QStringLiteral("frmTreci"));
    ASSERT_TRUE(prvi && drugi && treci);
    QStringList redosled;
    for (const QPointer<Prozor>& p : {prvi, drugi, treci})
        QObject::connect(p, &Prozor::istovaren, [&redosled, ime = p->objectName()] { redosled << ime; });
    bool prikazana = false, sviZivi = false;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || prikazana) return;
        prikazana = true;
        QCoreApplication::postEvent(drugi, new QCloseEvent);
        QApplication::processEvents();
        prvi->istovari();
        treci->zatvori();
        sviZivi = prvi && drugi && treci && !prvi->jeIstovaren() && !drugi->jeIstovaren() && !treci->jeIstovaren();
        box->button(QMessageBox::Ok)->click();
    });
    t.start(5);
    QEventLoop petlja;
    QTimer::singleShot(0, &petlja, [&] {
        qt.poruka(QStringLiteral("Snimljeno."), Dijalozi::Dugmad::OK, {});
        petlja.quit();
    });
    petlja.exec();
    t.stop();
    EXPECT_TRUE(prikazana);
    EXPECT_TRUE(sviZivi);
    EXPECT_TRUE(cekajDok([&] { return redosled.size() == 3; })) << redosled.join(' ').toStdString();
    EXPECT_EQ(redosled, QStringList({QStringLiteral("frmDrugi"), QStringLiteral("frmPrvi"), QStringLiteral("frmTreci")}));
    // Opened again, each closes at once when asked: nothing of the held requests is left over.
    for (const char* ime : {"frmPrvi", "frmDrugi", "frmTreci"}) {
        SCOPED_TRACE(ime);
        const QPointer<Prozor> p = RegistarProzora::prikazi(QString::fromLatin1(ime));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->zatvori());
        EXPECT_TRUE(p->jeIstovaren());
    }
}

#include "app/frmMain.h"
#include "common/frmRegIzbor.h"
#include "masterdata/frmNovi.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace {

class DijalogIzDijaloga : public ProgramTest {
protected:
    // "Nov" in the books' list: the book dialog, made the active window.
    static frmNovi* novaKnjiga(Prozor* lista) {
        auto* nov = lista->findChild<QPushButton*>(QStringLiteral("cmdNov"));
        if (!nov) return nullptr;
        nov->click();
        QApplication::processEvents();
        auto* f = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
        if (!f) return nullptr;
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        return f;
    }
};

}  // namespace

// "Otvaranje KIR/KPR", a window of its own opened from the books' list, opens the register
// picker as a window of its own above it. After the picker's OK (or Izlaz) the book dialog is the active
// window again, in front of the main window, with the focus on its next control; the list it
// was opened from stays behind it.
TEST_F(DijalogIzDijaloga, AfterThePickerTheDialogThatOpenedItIsInFront) {
    glavni->stavka(QStringLiteral("mnuEvidencijaPDV"))->trigger();
    QApplication::processEvents();
    Prozor* lista = RegistarProzora::nadji(QStringLiteral("frmKIFKUF"));
    ASSERT_TRUE(lista);
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Izlaz");
        frmNovi* f = novaKnjiga(lista);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->Caption(), QStringLiteral("Otvaranje KIR/KPR"));
        bool izborUnapred = false;
        QTimer::singleShot(0, [&] {
            auto* izbor = qobject_cast<frmRegIzbor*>(RegistarProzora::nadji(QStringLiteral("frmRegIzbor")));
            ASSERT_TRUE(izbor);
            // The picker is a window of its own above the dialog, the active one: the user works in it.
            izborUnapred = izbor->isWindow() && QTest::qWaitForWindowActive(izbor, kRokZastoja);
            if (ok)
                izbor->cmdOK_Click();
            else
                izbor->cmdIzlaz_Click();
        });
        qobject_cast<QPushButton*>(f->kontrola(QStringLiteral("cmdRegKEPU")))->click();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_TRUE(izborUnapred);
        EXPECT_EQ(QApplication::activeWindow(), f);
        EXPECT_EQ(QApplication::focusWidget(), f->dugmeSnimi());
        f->istovari();
        QApplication::processEvents();
    }
}

// The register picker of "Otvaranje KIR/KPR" opens and closes inside the main window without
// touching the other child windows' state: the books' list maximised before stays maximised
// after the picker's OK or Izlaz, and a list in its normal size stays so.
TEST_F(DijalogIzDijaloga, ThePickerLeavesTheOtherWindowsAsTheyWere) {
    glavni->resize(1200, 800);
    glavni->stavka(QStringLiteral("mnuEvidencijaPDV"))->trigger();
    QApplication::processEvents();
    Prozor* lista = RegistarProzora::nadji(QStringLiteral("frmKIFKUF"));
    ASSERT_TRUE(lista);
    auto* okvir = qobject_cast<QMdiSubWindow*>(lista->parentWidget());
    ASSERT_TRUE(okvir);
    for (const bool maksimizovan : {true, false}) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(maksimizovan ? "maximised, " : "normal, ") + (ok ? "OK" : "Izlaz"));
            if (maksimizovan) okvir->showMaximized();
            else okvir->showNormal();
            RegistarProzora::aktiviraj(lista);
            QApplication::processEvents();
            ASSERT_EQ(okvir->isMaximized(), maksimizovan);
            frmNovi* f = novaKnjiga(lista);
            ASSERT_TRUE(f);
            bool izborOtvoren = false;
            QTimer::singleShot(0, [&] {
                auto* izbor = qobject_cast<frmRegIzbor*>(RegistarProzora::nadji(QStringLiteral("frmRegIzbor")));
                ASSERT_TRUE(izbor);
                izborOtvoren = true;
                QApplication::processEvents();
                (ok ? izbor->dugmeOK() : izbor->dugmeIzlaz())->click();
            });
            qobject_cast<QPushButton*>(f->kontrola(QStringLiteral("cmdRegKEPU")))->click();
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_TRUE(izborOtvoren);
            EXPECT_EQ(okvir->isMaximized(), maksimizovan);
            f->istovari();
            QApplication::processEvents();
            EXPECT_EQ(okvir->isMaximized(), maksimizovan);
        }
    }
}
