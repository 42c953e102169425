// The real message boxes: a Yes/No question is answered only by Yes or No.
#include "Okruzenje.h"

#include "app/Prevod.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>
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
        // A box that a failing case leaves open would hang the test; this answers it.
        cuvar.setSingleShot(true);
        QObject::connect(&cuvar, &QTimer::timeout, [] {
            ADD_FAILURE() << "the box was still open";
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) b->buttons().first()->click();
        });
        cuvar.start(10000);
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
    QTimer cuvar;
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

#include "app/frmMain.h"
#include "common/Prozor.h"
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
            izborUnapred = izbor->isWindow() && QTest::qWaitForWindowActive(izbor);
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
