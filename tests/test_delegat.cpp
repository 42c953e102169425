#include "common/DelegatCelije.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// An open cell editor's text reaches the model only once the editor is handed over: from
// the event loop after an ordinary commit, at once when a command asks for it first.
TEST(DelegatCelije, ACommandTakesTheOpenEditorsTextBeforeItsOwnWork) {
    QStandardItemModel m(2, 2);
    m.setData(m.index(0, 1), QStringLiteral("1"));
    QTableView v;
    v.setModel(&m);
    v.setItemDelegate(new DelegatCelije(&v));
    v.show();
    struct Slucaj {
        const char* naziv;
        bool odmah;
        const char* pre;  // the model's value right after the hand-over
    } const slucajevi[] = {
        {"ordinary commit: after the event loop", false, "1"},
        {"a command first hands it over", true, "7"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        m.setData(m.index(0, 1), QStringLiteral("1"));
        v.setCurrentIndex(m.index(0, 1));
        v.edit(m.index(0, 1));
        QApplication::processEvents();
        QLineEdit* ed = nullptr;  // the open editor (a closed one waits hidden for its deletion)
        for (QLineEdit* e : v.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) ed = e;
        ASSERT_TRUE(ed);
        ed->setFocus();
        ed->setText(QStringLiteral("7"));
        if (s.odmah) {
            DelegatCelije::predajOdmah(&v);
        } else {
            QMetaObject::invokeMethod(&v, "commitData", Q_ARG(QWidget*, ed));
            QMetaObject::invokeMethod(&v, "closeEditor", Q_ARG(QWidget*, ed),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
        EXPECT_EQ(m.data(m.index(0, 1)).toString(), QString::fromLatin1(s.pre));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("7"));
    }
    // No editor open: nothing happens.
    DelegatCelije::predajOdmah(&v);
    DelegatCelije::predajOdmah(nullptr);
}

QStringList g_poruke;
void hvataj(QtMsgType, const QMessageLogContext&, const QString& m) { g_poruke << m; }

// A value typed into a cell and ended with Enter, with a command at once (before the event
// loop has committed the cell): the command hands the value over and the view says nothing.
// The Enter's own commit, run later from the event loop, named an editor already closed, and
// the view warned "commitData/closeEditor called with an editor that does not belong to this view".
TEST(DelegatCelije, EnterAndACommandAtOnceHandTheValueOverWithoutAWarning) {
    QStandardItemModel m(2, 2);
    QWidget prozor;
    auto* v = new QTableView(&prozor);
    auto* komanda = new QPushButton(QStringLiteral("Snimi"), &prozor);
    auto* raspored = new QVBoxLayout(&prozor);
    raspored->addWidget(v);
    raspored->addWidget(komanda);
    v->setModel(&m);
    v->setItemDelegate(new DelegatCelije(v));
    QString uModelu;  // what the command found in the model
    QObject::connect(komanda, &QPushButton::clicked, [&] {
        DelegatCelije::predajOdmah(v);
        uModelu = m.data(m.index(0, 1)).toString();
    });
    prozor.show();
    prozor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prozor));
    const struct {
        const char* naziv;
        std::function<void()> komanda;
    } slucajevi[] = {
        {"the button clicked", [&] { QTest::mouseClick(komanda, Qt::LeftButton); }},
        {"the command by its key (no focus change)", [&] { komanda->click(); }},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        m.setData(m.index(0, 1), QStringLiteral("1"));
        uModelu.clear();
        v->setFocus();
        v->setCurrentIndex(m.index(0, 1));
        v->edit(m.index(0, 1));
        QApplication::processEvents();
        QLineEdit* ed = nullptr;
        for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) ed = e;
        ASSERT_TRUE(ed);
        ed->setText(QStringLiteral("7"));
        g_poruke.clear();
        const QtMessageHandler pre = qInstallMessageHandler(hvataj);
        QTest::keyClick(ed, Qt::Key_Return);
        s.komanda();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        qInstallMessageHandler(pre);
        EXPECT_EQ(g_poruke.filter(QStringLiteral("does not belong")), QStringList());
        EXPECT_EQ(uModelu, QStringLiteral("7"));
        EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("7"));
    }
}

}  // namespace
