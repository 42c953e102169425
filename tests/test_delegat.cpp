#include "common/DelegatCelije.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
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

}  // namespace
