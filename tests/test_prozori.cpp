// Child windows of the main window: which one comes forward when one closes.
#include "Okruzenje.h"

#include "common/Prozor.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

// A child window with a field that takes the focus.
class ProbniProzor : public Prozor {
public:
    explicit ProbniProzor(const QString& ime) : Prozor(ime) {
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLineEdit(this));
        l->addWidget(new QLineEdit(this));
        resize(300, 200);
    }
};

// Builds an MDI area and registers four window kinds under their names; tests open and close them
// through RegistarProzora.
class Prozori : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        mdi = napraviMdi();
        // Without an active top-level window QApplication::focusWidget() would be null and the
        // focus checks would fail.
        mdi->activateWindow();
        // The factory keeps only the pointer, which is valid after the loop because string
        // literals live as long as the program.
        for (const char* ime : {"frmMagacin", "frmRegistratori", "frmDokument", "frmKartica"})
            RegistarProzora::registrujVrstu(QString::fromLatin1(ime), [ime] { return new ProbniProzor(QString::fromLatin1(ime)); },
                                            true);
    }
    void TearDown() override {
        zatvoriMdi(mdi);
        RavoTest::TearDown();
    }
    // Gives the object name of the active child, or an empty string when none is active.
    QString aktivan() const {
        QMdiSubWindow* s = mdi->activeSubWindow();
        return s && s->widget() ? s->widget()->objectName() : QString();
    }
    std::unique_ptr<QMdiArea> mdi;
};

}  // namespace

TEST_F(Prozori, AWindowClosedWhileActiveHandsTheActivationBackToTheWindowItCameFrom) {
    // The warehouses are open; the registers window opens the editor, the editor the card.
    RegistarProzora::prikazi(QStringLiteral("frmMagacin"));
    RegistarProzora::prikazi(QStringLiteral("frmRegistratori"));
    RegistarProzora::prikazi(QStringLiteral("frmDokument"));
    RegistarProzora::prikazi(QStringLiteral("frmKartica"));
    QApplication::processEvents();
    ASSERT_EQ(aktivan(), QStringLiteral("frmKartica"));
    struct Korak {
        const char* zatvara;
        const char* aktivan;
    };
    // The order matters: closing the card activates the editor, so the second step again closes an
    // active window.
    for (const Korak& k : {Korak{"frmKartica", "frmDokument"}, Korak{"frmDokument", "frmRegistratori"}}) {
        SCOPED_TRACE(k.zatvara);
        RegistarProzora::istovari(QString::fromLatin1(k.zatvara));
        QApplication::processEvents();
        EXPECT_EQ(aktivan(), QString::fromLatin1(k.aktivan));
        // Guards the dereferences that follow; the focus must lie inside the active child, not
        // merely somewhere in the main window.
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->window(), mdi.get());
        EXPECT_TRUE(mdi->activeSubWindow() && mdi->activeSubWindow()->isAncestorOf(QApplication::focusWidget()));
    }
    // A window closed in the background changes nothing.
    RegistarProzora::prikazi(QStringLiteral("frmDokument"));
    RegistarProzora::istovari(QStringLiteral("frmMagacin"));
    QApplication::processEvents();
    EXPECT_EQ(aktivan(), QStringLiteral("frmDokument"));
}
