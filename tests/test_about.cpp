// The About dialog: its texts, closing keys, the link and the system information button.
#include "Okruzenje.h"

#include "app/frmAbout.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace P = Promenljive;

namespace {

// Compared with the whole text of the box in two tests, so a change of the dialog's wording has to
// be made here as well.
const char* const kNedostupno = "System Information Is Unavailable At This Time";

class About : public RavoTest {
protected:
    // The base SetUp comes first because the temporary folder it provides is used below. ProcesID
    // and Baza are set before a test opens the window, as the dialog takes its texts when it
    // loads.
    void SetUp() override {
        RavoTest::SetUp();
        frmAbout::registruj();
        P::ProcesID = 4711;
        P::Baza = QStringLiteral("/srv/ravo/db/ravo.db");
        staraPutanja = qgetenv("PATH");
        ASSERT_TRUE(QDir(folder->path()).mkpath(QStringLiteral("bin")));
        // Only the tools a test puts into this folder can be found.
        qputenv("PATH", putanja(QStringLiteral("bin")).toUtf8());
    }
    // PATH belongs to the whole process, so the saved value goes back before anything else.
    // Windows are unloaded before their kinds are forgotten, and both before the base tears down
    // what they were opened on; the next SetUp registers the kind anew.
    void TearDown() override {
        qputenv("PATH", staraPutanja);
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }

    frmAbout* otvori() { return qobject_cast<frmAbout*>(RegistarProzora::prikazi(QStringLiteral("frmAbout"))); }
    static bool otvoren() { return RegistarProzora::nadji(QStringLiteral("frmAbout")) != nullptr; }
    // Finds a control by its object name and type. A wrong name or type gives nullptr, and the
    // callers use the result unchecked, so the names here must follow those in the dialog.
    template <class T>
    static T* deo(QWidget* w, const char* ime) {
        return w->findChild<T*>(QString::fromLatin1(ime));
    }
    // Puts a shell script with no commands into the bin folder, the sole folder in PATH during a
    // test. The execute bits are added to the permissions the file already has, because a program
    // search looks for executable files.
    void alat(const char* ime) {
        const QString p = putanja(QStringLiteral("bin/") + QLatin1String(ime));
        pisiFajl(QStringLiteral("bin/") + QLatin1String(ime), "#!/bin/sh\n");
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    static void taster(QWidget* w, int kljuc, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, kljuc, m);
        QApplication::sendEvent(w, &e);
    }
    // sendEvent hands the event straight to w without looking for the child under the point. The
    // Link test relies on this: the dialog itself gets a move whose point lies over its OK button.
    static void pomeri(QWidget* w, QPoint tacka) {
        QMouseEvent e(QEvent::MouseMove, tacka, w->mapToGlobal(tacka), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void klik(QWidget* w) {
        const QPoint t(2, 2);
        QMouseEvent pritisak(QEvent::MouseButtonPress, t, w->mapToGlobal(t), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(w, &pritisak);
        QMouseEvent pustanje(QEvent::MouseButtonRelease, t, w->mapToGlobal(t), Qt::LeftButton, Qt::NoButton,
                             Qt::NoModifier);
        QApplication::sendEvent(w, &pustanje);
    }

    QByteArray staraPutanja;
};

}  // namespace

TEST_F(About, Texts) {
    frmAbout* d = otvori();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isWindow());
    EXPECT_EQ(d->Caption(), "O programu RAVO");
    EXPECT_EQ(deo<QLabel>(d, "lblTitle")->text(), "Ravo");
    EXPECT_EQ(deo<QLabel>(d, "lblVersion")->text(), "Verzija 1.0.7");
    EXPECT_EQ(deo<QLabel>(d, "lblDescription")->text(),
              "Tvorac : \nOrvik software\nhttps://www.orvik.rs\npodrska@orvik.rs");
    EXPECT_EQ(deo<QLabel>(d, "lblDisclaimer")->text(), "ID procesa : 4711\nBaza : /srv/ravo/db/ravo.db");
    EXPECT_EQ(deo<QPushButton>(d, "cmdOK")->text(), "OK");
    EXPECT_EQ(deo<QPushButton>(d, "cmdSysInfo")->text(), "&System Info...");
    EXPECT_FALSE(deo<QLabel>(d, "picIcon")->pixmap().isNull());
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel and the expected size is 382 by
    // 237. Converting for d keeps the check valid at another resolution.
    EXPECT_EQ(d->size(), QSize(Twips::uPiksele(5730, d), Twips::uPiksele(3555, d)));

    // Shown again while open: the same window, with the texts of its load.
    P::ProcesID = 1;
    EXPECT_EQ(otvori(), d);
    EXPECT_EQ(deo<QLabel>(d, "lblDisclaimer")->text(), "ID procesa : 4711\nBaza : /srv/ravo/db/ravo.db");
}

TEST_F(About, EnterAndEscClose) {
    struct Slucaj {
        const char* naziv;
        const char* fokus;  // the control that gets the key, nullptr for the window
        int kljuc;
        Qt::KeyboardModifiers modifikatori;
        bool zatvara;
    };
    // The focused control matters for Enter: on OK or on the bare window it closes the dialog,
    // while on System Info it presses that button and the dialog stays. Esc closes from a button
    // too.
    const std::vector<Slucaj> slucajevi = {
        {"Enter on the window", nullptr, Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", nullptr, Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Esc on the window", nullptr, Qt::Key_Escape, Qt::NoModifier, true},
        {"Enter on OK", "cmdOK", Qt::Key_Return, Qt::NoModifier, true},
        {"Esc on System Info", "cmdSysInfo", Qt::Key_Escape, Qt::NoModifier, true},
        {"Enter on System Info presses that button", "cmdSysInfo", Qt::Key_Return, Qt::NoModifier, false},
        {"another key", nullptr, Qt::Key_A, Qt::NoModifier, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        frmAbout* d = otvori();
        ASSERT_NE(d, nullptr);
        QWidget* cilj = s.fokus ? deo<QWidget>(d, s.fokus) : d;
        taster(cilj, s.kljuc, s.modifikatori);
        EXPECT_EQ(otvoren(), !s.zatvara);
        // Two of the cases leave the dialog open. Unloading it here makes the next otvori() load a
        // new window instead of returning the one already shown.
        RegistarProzora::istovari(QStringLiteral("frmAbout"));
    }
    // Enter on System Info started it: without a tool that is the message.
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{kNedostupno});
}

TEST_F(About, SystemInformation) {
    struct Slucaj {
        const char* naziv;
        std::vector<const char*> alati;
        bool pokretanjeUspeva;
        const char* pokrenut;  // tool started, nullptr for none
        bool poruka;
    };
    // In the third case both tools exist and hardinfo must win, so the order of preference is
    // tested and not just the presence of a tool. In the last one the start is attempted and
    // recorded, yet the message still appears.
    const std::vector<Slucaj> slucajevi = {
        {"no tool", {}, true, nullptr, true},
        {"a tool starts", {"gnome-system-monitor"}, true, "gnome-system-monitor", false},
        {"the machine's information before a monitor", {"xfce4-taskmanager", "hardinfo"}, true, "hardinfo", false},
        {"the tool does not start", {"hardinfo"}, false, "hardinfo", true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // The tools of the previous case would still be found in PATH, so the folder is emptied
        // and made again before this case's own tools go in.
        QDir(putanja(QStringLiteral("bin"))).removeRecursively();
        QDir(folder->path()).mkpath(QStringLiteral("bin"));
        for (const char* a : s.alati) alat(a);
        dijalozi.prikazano.clear();
        dijalozi.pokrenuto.clear();
        dijalozi.pokretanjeUspeva = s.pokretanjeUspeva;
        frmAbout* d = otvori();
        ASSERT_NE(d, nullptr);
        deo<QPushButton>(d, "cmdSysInfo")->click();
        const QStringList pokrenuto =
            s.pokrenut ? QStringList{putanja(QStringLiteral("bin/") + QLatin1String(s.pokrenut))} : QStringList{};
        EXPECT_EQ(dijalozi.pokrenuto, pokrenuto);
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka ? QStringList{kNedostupno} : QStringList{});
        if (s.poruka) {
            ASSERT_EQ(dijalozi.prikazano.size(), 1);
            EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
        }
        EXPECT_TRUE(otvoren());
        RegistarProzora::istovari(QStringLiteral("frmAbout"));
    }
}

TEST_F(About, Link) {
    frmAbout* d = otvori();
    ASSERT_NE(d, nullptr);
    auto* link = deo<QLabel>(d, "lblDescription");
    auto boja = [link] { return link->palette().color(QPalette::WindowText); };
    const QColor isticanje = d->palette().color(QPalette::Active, QPalette::Highlight);
    // If the theme's highlight were black too, the colour checks below could not tell a
    // highlighted link from a plain one, so the test stops here.
    ASSERT_NE(isticanje, QColor(Qt::black));
    EXPECT_EQ(boja(), QColor(Qt::black));

    pomeri(link, QPoint(3, 3));
    EXPECT_EQ(boja(), isticanje);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // Over a button the link keeps its colour; over the background it is black again.
    auto* ok = deo<QPushButton>(d, "cmdOK");
    pomeri(d, ok->geometry().center());
    EXPECT_EQ(boja(), isticanje);
    pomeri(d, QPoint(2, 2));
    EXPECT_EQ(boja(), QColor(Qt::black));

    // A click opens the maker's page; a page that does not open leaves no message.
    dijalozi.otvaranjeUspeva = false;
    klik(link);
    EXPECT_EQ(dijalozi.otvoreno, QStringList{"https://www.orvik.rs"});
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_TRUE(otvoren());
}
