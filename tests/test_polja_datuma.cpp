// The date boxes of the windows, typed into as a user types: a whole date lands as typed
// whatever part of the box the typing began in, with and without separators.
#include "Okruzenje.h"

#include "app/frmMain.h"
#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "documents/frmDokument.h"
#include "finance/frmIzvodDok.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace P = Promenljive;

namespace {

constexpr qint64 kIzvodi = 40, kUlaz = 41;

enum class Ulaz { KlikDan, KlikMesec, KlikGodina, Tab, ShiftTab };

const char* naziv(Ulaz u) {
    switch (u) {
    case Ulaz::KlikDan: return "klik na dan";
    case Ulaz::KlikMesec: return "klik na mesec";
    case Ulaz::KlikGodina: return "klik na godinu";
    case Ulaz::Tab: return "Tab";
    case Ulaz::ShiftTab: return "Shift+Tab";
    }
    return "";
}

// The widget next to the box in the window's Tab order, before or after it.
QWidget* sused(QDateEdit* polje, bool napred) {
    QWidget* w = polje;
    for (int i = 0; i < 500; ++i) {
        w = napred ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == polje) return nullptr;
        if (polje->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && !w->focusProxy()) return w;
    }
    return nullptr;
}

// Enters the box as the user does: a click on a part of its text, Tab from the widget
// before it, Shift+Tab from the one after it.
void udji(QDateEdit* polje, Ulaz u) {
    auto* tekst = polje->findChild<QLineEdit*>();
    ASSERT_TRUE(tekst);
    QApplication::setActiveWindow(polje->window());
    if (u == Ulaz::Tab || u == Ulaz::ShiftTab) {
        QWidget* od = sused(polje, u == Ulaz::ShiftTab);
        ASSERT_TRUE(od);
        od->setFocus(Qt::OtherFocusReason);
        // A date box passes Tab on from its year, Shift+Tab from its day.
        if (auto* d = qobject_cast<QDateTimeEdit*>(od))
            d->setCurrentSection(u == Ulaz::Tab ? QDateTimeEdit::YearSection : QDateTimeEdit::DaySection);
        QTest::keyClick(od, u == Ulaz::Tab ? Qt::Key_Tab : Qt::Key_Backtab,
                        u == Ulaz::Tab ? Qt::NoModifier : Qt::ShiftModifier);
    } else {
        // The middle of the first character of the part clicked on ("dd.MM.yyyy").
        const int znak = u == Ulaz::KlikDan ? 0 : u == Ulaz::KlikMesec ? 3 : 6;
        const auto kursor = [tekst](int k) {
            tekst->setCursorPosition(k);
            return tekst->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        };
        const QPoint a = kursor(znak), b = kursor(znak + 1);
        const QPoint mesto((a.x() + b.x()) / 2, a.y());
        if (QWidget* drugi = sused(polje, true)) drugi->setFocus(Qt::OtherFocusReason);
        tekst->setCursorPosition(0);
        polje->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(tekst, Qt::LeftButton, Qt::NoModifier, mesto);
    }
    ASSERT_EQ(QApplication::focusWidget(), polje) << naziv(u);
}

// Every whole date of the table typed from every starting date and every way into the box.
void proveriPolje(QDateEdit* polje) {
    const QDate pocetni[] = {QDate(2026, 12, 14), QDate(2026, 12, 31), QDate(2024, 1, 31)};
    const struct {
        const char* tasteri;
        QDate datum;
    } uneseni[] = {
        {"10122026", QDate(2026, 12, 10)},  {"11122026", QDate(2026, 12, 11)}, {"11112026", QDate(2026, 11, 11)},
        {"01102026", QDate(2026, 10, 1)},   {"01102024", QDate(2024, 10, 1)},  {"31012024", QDate(2024, 1, 31)},
        {"28022027", QDate(2027, 2, 28)},   {"10.12.2026", QDate(2026, 12, 10)}, {"11.11.2026", QDate(2026, 11, 11)},
        {"1.10.2026", QDate(2026, 10, 1)},  {"01.10.2024", QDate(2024, 10, 1)}, {"1,2,2025", QDate(2025, 2, 1)},
        {"15/06/2025", QDate(2025, 6, 15)}, {"1.1.26", QDate(2026, 1, 1)},       {"010126", QDate(2026, 1, 1)},
        {"15.6.25", QDate(2025, 6, 15)},
        // 2099 only once it is 20 years ahead or less.
        {"31.12.99", QDate(QDate::currentDate().year() < 2079 ? 1999 : 2099, 12, 31)},
    };
    for (const QDate& pre : pocetni)
        for (const Ulaz u : {Ulaz::KlikDan, Ulaz::KlikMesec, Ulaz::KlikGodina, Ulaz::Tab, Ulaz::ShiftTab})
            for (const auto& s : uneseni) {
                SCOPED_TRACE(pre.toString(QStringLiteral("dd.MM.yyyy")).toStdString() + ", " + naziv(u) + ", " +
                             s.tasteri);
                polje->setDate(pre);
                ASSERT_NO_FATAL_FAILURE(udji(polje, u));
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(s.tasteri));
                EXPECT_EQ(polje->date(), s.datum) << polje->text().toStdString();
                EXPECT_EQ(polje->text(), s.datum.toString(QStringLiteral("dd.MM.yyyy")));
                // The typing ends where the user would end it: the focus leaves the box.
                if (QWidget* dalje = sused(polje, true)) dalje->setFocus(Qt::TabFocusReason);
                EXPECT_EQ(polje->date(), s.datum) << "po izlasku: " << polje->text().toStdString();
            }
}

// A whole typing read over the date a box held: a two-digit year is the one within 20 years
// ahead of today or 79 back, never the typed day and month with the old year; a year of one
// or three digits is no date.
TEST(OtkucaniDatum, ATwoDigitYearIsAtMostTwentyYearsAheadAndAYearOfOneOrThreeDigitsIsNoDate) {
    const QDate pre(2024, 6, 15), danas(2026, 3, 10);
    const struct {
        const char* tasteri;
        QDate datum;
    } slucajevi[] = {
        {"1.1.26", QDate(2026, 1, 1)},     {"010126", QDate(2026, 1, 1)},    {"01.01.26", QDate(2026, 1, 1)},
        {"1/1/26", QDate(2026, 1, 1)},     {"1,1,26", QDate(2026, 1, 1)},    {"1.1.26.", QDate(2026, 1, 1)},
        {"31.12.99", QDate(1999, 12, 31)}, {"29.2.28", QDate(2028, 2, 29)},  {"1.1.2026", QDate(2026, 1, 1)},
        {"1.1.99", QDate(1999, 1, 1)},     {"1.1.25", QDate(2025, 1, 1)},    {"1.1.46", QDate(2046, 1, 1)},
        {"1.1.47", QDate(1947, 1, 1)},     {"010147", QDate(1947, 1, 1)},    {"29.2.96", QDate(1996, 2, 29)},
        {"01012026", QDate(2026, 1, 1)},   {"1.1.00", QDate(2000, 1, 1)},    {"1.1", QDate(2024, 1, 1)},
        {"1.1.", QDate(2024, 1, 1)},       {"1.1.2", QDate()},               {"1.1.202", QDate()},
        {"01012", QDate()},                {"0101202", QDate()},             {"29.2.27", QDate()},
        {"31.4.26", QDate()},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(Funkcije::OtkucaniDatum(QString::fromLatin1(s.tasteri), pre, danas), s.datum) << s.tasteri;
    // The hundred years slide with today: late in the century 05 is the next one's.
    EXPECT_EQ(Funkcije::OtkucaniDatum(QStringLiteral("1.1.05"), pre, QDate(2090, 1, 1)), QDate(2105, 1, 1));
    EXPECT_EQ(Funkcije::OtkucaniDatum(QStringLiteral("1.1.11"), pre, QDate(2090, 1, 1)), QDate(2011, 1, 1));
}

class PoljaDatuma : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        P::Decimale = 2;
        P::InoValuta = QStringLiteral("EUR");
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_nad) "
                                   "VALUES (?, 'IZ', 'Intesa', 'B', 0)"),
                    {kIzvodi});
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                   "VALUES (?, 'UL', 'Ulaz', 'U', 1, 1, 1, 0)"),
                    {kUlaz});
    }
};

}  // namespace

TEST_F(PoljaDatuma, AWholeDateLandsAsTypedInTheGoodsEditorFromEveryPartOfTheBox) {
    ASSERT_NO_FATAL_FAILURE(novDokument("mnuUlazIzlaz", kUlaz));
    frmDokument* f = frmDokument::instanca();
    ASSERT_TRUE(f);
    proveriPolje(f->DTPicker1);
}

TEST_F(PoljaDatuma, AWholeDateLandsAsTypedInTheStatementEditorFromEveryPartOfTheBox) {
    ASSERT_NO_FATAL_FAILURE(novDokument("mnuIzvodi", kIzvodi));
    frmIzvodDok* f = frmIzvodDok::instanca();
    ASSERT_TRUE(f);
    proveriPolje(f->DTPicker1);
}

TEST_F(PoljaDatuma, AWholeDateLandsAsTypedInThePeriodDialogFromEveryPartOfTheBox) {
    bool provereno = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")));
        ASSERT_TRUE(d);
        for (int i : {0, 1}) {
            SCOPED_TRACE(i == 0 ? "Od" : "Do");
            proveriPolje(d->DTPicker1(i));
        }
        provereno = true;
        d->dugmeIzlaz()->click();
    });
    Funkcije::IzborDatuma();
    EXPECT_TRUE(provereno);
}

// A two-digit year typed into a date box lands at most 20 years ahead of today: "1.1.99"
// is 1999, never a date 73 years ahead; a year 21 ahead is the last century's.
TEST_F(PoljaDatuma, ATwoDigitYearTypedIntoADateBoxLandsAtMostTwentyYearsAhead) {
    ASSERT_NO_FATAL_FAILURE(novDokument("mnuUlazIzlaz", kUlaz));
    frmDokument* f = frmDokument::instanca();
    ASSERT_TRUE(f);
    QDateEdit* polje = f->DTPicker1;
    const int godina = QDate::currentDate().year();
    // The years meant: this one, the next and the last, 20 ahead, 21 ahead (the last
    // century's), 79 back, and 99's.
    const int godine[] = {godina, godina + 1, godina - 1, godina + 20, godina + 21 - 100, godina - 79,
                          godina < 2079 ? 1999 : 2099};
    for (const int g : godine)
        for (const char* oblik : {"1.2.%1", "0102%1"})
            for (const Ulaz u : {Ulaz::KlikDan, Ulaz::Tab}) {
                const QString tasteri = QString::fromLatin1(oblik).arg(g % 100, 2, 10, QLatin1Char('0'));
                SCOPED_TRACE(tasteri.toStdString() + ", " + naziv(u));
                polje->setDate(QDate(2024, 6, 15));
                ASSERT_NO_FATAL_FAILURE(udji(polje, u));
                QTest::keyClicks(QApplication::focusWidget(), tasteri);
                if (QWidget* dalje = sused(polje, true)) dalje->setFocus(Qt::TabFocusReason);
                EXPECT_EQ(polje->date(), QDate(g, 2, 1)) << polje->text().toStdString();
            }
}
