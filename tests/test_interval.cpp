// The date-interval dialog and the wait of a command for its own dialog.
#include "Okruzenje.h"
#include "Cekanje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace P = Promenljive;

namespace {

// Another window of its own; like the record editor it clears the wait flag on unload.
class DrugiDijalog : public Prozor {
public:
    DrugiDijalog() : Prozor(QStringLiteral("frmDrugi")) {}

protected:
    void Form_Unload() override { P::DijalogOtvoren = false; }
};

class Interval : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        frmInterval::registruj();
        RegistarProzora::registrujVrstu(QStringLiteral("frmDrugi"), [] { return new DrugiDijalog; }, false);
        P::DatumOd = QDate(2024, 1, 1);
        P::DatumDo = QDate(2024, 12, 31);
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }

    static frmInterval* dijalog() {
        return qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")));
    }
    // Runs the user's part while the command waits.
    static void dok_ceka(std::function<void(frmInterval*)> korisnik) {
        QTimer::singleShot(0, [korisnik] {
            frmInterval* d = dijalog();
            ASSERT_NE(d, nullptr) << "the dialog is not open";
            korisnik(d);
        });
    }
    static void taster(QWidget* w, int kljuc) {
        QKeyEvent pritisak(QEvent::KeyPress, kljuc, Qt::NoModifier);
        QApplication::sendEvent(w, &pritisak);
        QKeyEvent pustanje(QEvent::KeyRelease, kljuc, Qt::NoModifier);
        QApplication::sendEvent(w, &pustanje);
    }

    // A dialog that is never closed would hang the test; this closes it and says so.
    Cuvar cuvar{QStringLiteral("frmInterval"), "the dialog was still waiting"};
};

}  // namespace

TEST_F(Interval, WindowAndFirstUseTakesTheSettingsPeriod) {
    QDate od, do_;
    QString tekstOd;
    dok_ceka([&](frmInterval* d) {
        EXPECT_EQ(d->Caption(), "Izbor datuma");
        EXPECT_TRUE(d->isWindow());
        EXPECT_EQ(d->Label1(0)->text(), "Od : ");
        EXPECT_EQ(d->Label1(1)->text(), "Do : ");
        EXPECT_EQ(d->dugmeOK()->text(), "OK");
        EXPECT_EQ(d->dugmeIzlaz()->text(), "Izlaz");
        EXPECT_TRUE(P::DijalogOtvoren);
        EXPECT_EQ(d->focusWidget(), d->DTPicker1(0));
        od = d->DTPicker1(0)->date();
        do_ = d->DTPicker1(1)->date();
        tekstOd = d->DTPicker1(0)->text();
        d->dugmeIzlaz()->click();
    });
    EXPECT_FALSE(Funkcije::IzborDatuma());
    EXPECT_EQ(od, QDate(2024, 1, 1));
    EXPECT_EQ(do_, QDate(2024, 12, 31));
    EXPECT_EQ(tekstOd, "01.01.2024");
    EXPECT_EQ(P::IntervalOd, QDate(2024, 1, 1));
    EXPECT_EQ(P::IntervalDo, QDate(2024, 12, 31));
    EXPECT_FALSE(P::DijalogOtvoren);
    EXPECT_EQ(dijalog(), nullptr);
}

// A later use opens with the period chosen last (not the settings' period, which has
// changed meanwhile); each way of closing stores the pickers or leaves the globals.
TEST_F(Interval, WaysOfClosing) {
    struct Slucaj {
        const char* naziv;
        std::function<void(frmInterval*)> zatvori;
        bool potvrdjeno;
        QDate od, do_;
    };
    const QDate novoOd(2023, 9, 30), novoDo(2023, 3, 1);  // from after to: kept as chosen
    const QDate staroOd(2023, 5, 1), staroDo(2023, 5, 31);
    const std::vector<Slucaj> slucajevi = {
        {"OK", [](frmInterval* d) { d->dugmeOK()->click(); }, true, novoOd, novoDo},
        {"Izlaz", [](frmInterval* d) { d->dugmeIzlaz()->click(); }, false, staroOd, staroDo},
        {"Esc in a picker", [](frmInterval* d) { taster(d->DTPicker1(1), Qt::Key_Escape); }, false, staroOd, staroDo},
        {"Esc on the OK button", [](frmInterval* d) { taster(d->dugmeOK(), Qt::Key_Escape); }, false, staroOd, staroDo},
        {"window closed", [](frmInterval* d) { d->close(); }, false, staroOd, staroDo},
        {"unloaded by another command",
         [](frmInterval*) { RegistarProzora::istovari(QStringLiteral("frmInterval")); }, false, staroOd, staroDo},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        P::IntervalOd = staroOd;
        P::IntervalDo = staroDo;
        P::DatumOd = QDate(2030, 1, 1);
        QDate prikazanoOd, prikazanoDo;
        dok_ceka([&](frmInterval* d) {
            prikazanoOd = d->DTPicker1(0)->date();
            prikazanoDo = d->DTPicker1(1)->date();
            d->DTPicker1(0)->setDate(novoOd);
            d->DTPicker1(1)->setDate(novoDo);
            s.zatvori(d);
        });
        EXPECT_EQ(Funkcije::IzborDatuma(), s.potvrdjeno);
        EXPECT_EQ(prikazanoOd, staroOd);
        EXPECT_EQ(prikazanoDo, staroDo);
        EXPECT_EQ(P::IntervalOd, s.od);
        EXPECT_EQ(P::IntervalDo, s.do_);
        EXPECT_FALSE(P::DijalogOtvoren);
        EXPECT_EQ(dijalog(), nullptr);
    }
}

TEST_F(Interval, EnterMovesOnWithoutPressingOK) {
    P::IntervalOd = QDate(2024, 2, 1);
    P::IntervalDo = QDate(2024, 2, 10);
    dok_ceka([&](frmInterval* d) {
        d->DTPicker1(0)->setDate(QDate(2024, 3, 1));
        d->DTPicker1(1)->setDate(QDate(2024, 3, 31));
        taster(d->DTPicker1(0), Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->DTPicker1(1));
        taster(d->DTPicker1(1), Qt::Key_Enter);
        EXPECT_EQ(d->focusWidget(), d->dugmeOK());
        ASSERT_EQ(dijalog(), d) << "Enter in the to-picker must not press OK";
        EXPECT_EQ(P::IntervalOd, QDate(2024, 2, 1));
        taster(d->dugmeOK(), Qt::Key_Return);
    });
    EXPECT_TRUE(Funkcije::IzborDatuma());
    EXPECT_EQ(P::IntervalOd, QDate(2024, 3, 1));
    EXPECT_EQ(P::IntervalDo, QDate(2024, 3, 31));
}

TEST_F(Interval, LeapDayRoundTrip) {
    dok_ceka([](frmInterval* d) {
        d->DTPicker1(0)->setDate(QDate(2024, 2, 29));
        d->DTPicker1(1)->setDate(QDate(2028, 2, 29));
        d->dugmeOK()->click();
    });
    Funkcije::IzborDatuma();
    QString od, do_;
    dok_ceka([&](frmInterval* d) {
        od = d->DTPicker1(0)->text();
        do_ = d->DTPicker1(1)->text();
        d->dugmeIzlaz()->click();
    });
    Funkcije::IzborDatuma();
    EXPECT_EQ(od, "29.02.2024");
    EXPECT_EQ(do_, "29.02.2028");
    EXPECT_EQ(P::IntervalOd, QDate(2024, 2, 29));
    EXPECT_EQ(P::IntervalDo, QDate(2028, 2, 29));
}

// The caller gets a date only from OK; any other way out gives none (the caller changes
// nothing). The picker opens on the date the caller hands over, else on the preset.
TEST_F(Interval, SingleDate) {
    struct Slucaj {
        const char* naziv;
        bool prviPut;  // the period not chosen yet
        QDate pocetni;  // handed over by the caller; none: the preset
        std::function<void(frmInterval*)> zatvori;
        std::optional<QDate> ocekivano;
    };
    const QDate izabran(2024, 6, 15), preset(2024, 5, 31), dat(2023, 2, 28);
    const std::vector<Slucaj> slucajevi = {
        {"OK", false, {}, [](frmInterval* d) { d->dugmeOK()->click(); }, izabran},
        {"OK from the caller's date", false, dat, [](frmInterval* d) { d->dugmeOK()->click(); }, izabran},
        {"Izlaz", false, {}, [](frmInterval* d) { d->dugmeIzlaz()->click(); }, std::nullopt},
        {"Esc", false, dat, [](frmInterval* d) { taster(d->DTPicker1(1), Qt::Key_Escape); }, std::nullopt},
        {"window closed", false, {}, [](frmInterval* d) { d->close(); }, std::nullopt},
        {"Izlaz on the first use", true, {}, [](frmInterval* d) { d->dugmeIzlaz()->click(); }, std::nullopt},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        P::IntervalOd = s.prviPut ? QDate() : QDate(2024, 5, 1);
        P::IntervalDo = s.prviPut ? QDate() : preset;
        dok_ceka([&](frmInterval* d) {
            EXPECT_TRUE(d->DTPicker1(0)->isHidden());
            EXPECT_TRUE(d->Label1(0)->isHidden());
            EXPECT_FALSE(d->DTPicker1(1)->isHidden());
            EXPECT_EQ(d->Label1(1)->text(), "PDV ");
            EXPECT_EQ(d->DTPicker1(1)->date(), s.pocetni.isValid() ? s.pocetni : s.prviPut ? QDate(2024, 12, 31) : preset);
            d->DTPicker1(1)->setDate(izabran);
            s.zatvori(d);
        });
        EXPECT_EQ(Funkcije::IzborJednogDatuma(s.pocetni), s.ocekivano);
        // The remembered period is undisturbed either way (on the first use: the settings' one).
        EXPECT_EQ(P::IntervalOd, s.prviPut ? QDate(2024, 1, 1) : QDate(2024, 5, 1));
        EXPECT_EQ(P::IntervalDo, s.prviPut ? QDate(2024, 12, 31) : preset);
        EXPECT_FALSE(P::DijalogOtvoren);
        EXPECT_EQ(dijalog(), nullptr);
    }
}

// The wait flag is one for all dialogs: another dialog closing clears it, yet the command
// must keep waiting for its own. A wait begun inside it ends on its own dialog first.
TEST_F(Interval, AWaitEndsOnlyOnItsOwnDialog) {
    QStringList dogadjaji;
    bool spoljnjeGotovo = false;
    P::IntervalOd = QDate(2024, 1, 1);
    P::IntervalDo = QDate(2024, 1, 31);
    dok_ceka([&](frmInterval* d) {
        // Another dialog opens and closes: the flag drops, the wait goes on.
        RegistarProzora::prikazi(QStringLiteral("frmDrugi"));
        RegistarProzora::istovari(QStringLiteral("frmDrugi"));
        EXPECT_FALSE(P::DijalogOtvoren);
        QApplication::processEvents();
        EXPECT_FALSE(spoljnjeGotovo);
        EXPECT_EQ(dijalog(), d);

        // A second command waits for another dialog; the date dialog closes meanwhile.
        QPointer<frmInterval> interval = d;
        QTimer::singleShot(0, [&, interval] {
            interval->DTPicker1(1)->setDate(QDate(2024, 1, 15));
            interval->dugmeOK()->click();
            dogadjaji << "interval zatvoren";
            QTimer::singleShot(0, [&] {
                EXPECT_FALSE(spoljnjeGotovo);
                dogadjaji << "drugi zatvoren";
                RegistarProzora::istovari(QStringLiteral("frmDrugi"));
            });
        });
        cekajZatvaranje(RegistarProzora::prikazi(QStringLiteral("frmDrugi")));
        dogadjaji << "unutrasnje cekanje gotovo";
    });
    const bool ok = Funkcije::IzborDatuma();
    spoljnjeGotovo = true;
    dogadjaji << "spoljnje cekanje gotovo";
    EXPECT_TRUE(ok);
    EXPECT_EQ(P::IntervalDo, QDate(2024, 1, 15));
    EXPECT_EQ(dogadjaji, (QStringList{"interval zatvoren", "drugi zatvoren", "unutrasnje cekanje gotovo",
                                      "spoljnje cekanje gotovo"}));
}

// A date typed in full into a date box lands as typed, wherever the box stood: each section
// moves on by itself when full, a separator ends a section, one right after a section that
// moved on by itself is not counted twice, and a day past the end of the month shown waits
// for the month typed after it.
TEST_F(Interval, ADateTypedInFullLandsAsTyped) {
    struct Slucaj {
        const char* naziv;
        QDate pre;
        QStringList tasteri;  // texts typed; "→" is the Right key
        QDate posle;
    };
    const Slucaj slucajevi[] = {
        {"cifre", QDate(2024, 1, 31), {QStringLiteral("01102026")}, QDate(2026, 10, 1)},
        {"jedna cifra i tačke", QDate(2024, 1, 31), {QStringLiteral("1.10.2026")}, QDate(2026, 10, 1)},
        {"dve cifre i tačke", QDate(2024, 1, 31), {QStringLiteral("01.10.2026")}, QDate(2026, 10, 1)},
        {"desno posle dana", QDate(2024, 1, 31), {QStringLiteral("01"), QStringLiteral("→"), QStringLiteral("102026")},
         QDate(2026, 10, 1)},
        {"kose crte", QDate(2024, 6, 15), {QStringLiteral("5/3/2026")}, QDate(2026, 3, 5)},
        {"dan posle kraja meseca", QDate(2024, 2, 15), {QStringLiteral("31102026")}, QDate(2026, 10, 31)},
        {"prestupni dan", QDate(2023, 3, 1), {QStringLiteral("29022024")}, QDate(2024, 2, 29)},
        {"dan 4 ide dalje sam", QDate(2024, 1, 1), {QStringLiteral("4122025")}, QDate(2025, 12, 4)},
    };
    dok_ceka([&](frmInterval* d) {
        QDateEdit* polje = d->DTPicker1(0);
        for (const Slucaj& s : slucajevi) {
            SCOPED_TRACE(s.naziv);
            polje->setDate(s.pre);
            polje->setFocus(Qt::TabFocusReason);
            polje->setCurrentSection(QDateTimeEdit::DaySection);
            for (const QString& t : s.tasteri) {
                if (t == QStringLiteral("→")) {
                    taster(polje, Qt::Key_Right);
                    continue;
                }
                for (const QChar c : t) {
                    const int kljuc = c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                      : c == QLatin1Char('/') ? Qt::Key_Slash
                                                              : Qt::Key_Period;
                    QKeyEvent pritisak(QEvent::KeyPress, kljuc, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(polje, &pritisak);
                    QKeyEvent pustanje(QEvent::KeyRelease, kljuc, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(polje, &pustanje);
                }
            }
            EXPECT_EQ(polje->date(), s.posle) << polje->text().toStdString();
            EXPECT_EQ(polje->text(), s.posle.toString(QStringLiteral("dd.MM.yyyy")));
        }
        d->dugmeOK()->click();
    });
    Funkcije::IzborDatuma();
}

// A whole date typed lands as typed however the box was entered: by Tab, by Shift+Tab (which
// chooses the year), by a click on any of its parts, or typed with Right between the parts.
// A part typed alone after a click still changes only that part; a date that does not exist
// is refused, the box keeps the date it held, also when the typing is left half done.
TEST_F(Interval, AWholeDateTypedLandsAsTypedWhereverTheBoxWasEntered) {
    enum class Ulaz { Tab, ShiftTab, KlikDan, KlikMesec, KlikGodina };
    struct Slucaj {
        const char* naziv;
        Ulaz ulaz;
        const char* tasteri;  // "→" Right, "←" Left, "⇥" Tab out of the box
        QDate posle;
    };
    const QDate pre(2024, 6, 15);
    const Slucaj slucajevi[] = {
        {"Tab, cifre", Ulaz::Tab, "31012026", QDate(2026, 1, 31)},
        {"Shift+Tab, cifre", Ulaz::ShiftTab, "31012026", QDate(2026, 1, 31)},
        {"Shift+Tab, tačke", Ulaz::ShiftTab, "1.10.2026", QDate(2026, 10, 1)},
        {"klik na dan, cifre", Ulaz::KlikDan, "31012026", QDate(2026, 1, 31)},
        {"klik na mesec, cifre", Ulaz::KlikMesec, "31012026", QDate(2026, 1, 31)},
        {"klik na mesec, tačke", Ulaz::KlikMesec, "1.10.2026", QDate(2026, 10, 1)},
        {"klik na godinu, tačke", Ulaz::KlikGodina, "31.01.2026", QDate(2026, 1, 31)},
        {"klik na godinu, cifre", Ulaz::KlikGodina, "01102026", QDate(2026, 10, 1)},
        {"desno između delova", Ulaz::Tab, "1→10→2026", QDate(2026, 10, 1)},
        {"desno između delova posle klika na godinu", Ulaz::KlikGodina, "1→10→2026", QDate(2026, 10, 1)},
        {"samo godina posle klika", Ulaz::KlikGodina, "2025", QDate(2025, 6, 15)},
        {"samo mesec posle klika", Ulaz::KlikMesec, "03", QDate(2024, 3, 15)},
        {"mesec i godina posle klika", Ulaz::KlikMesec, "12.2026", QDate(2026, 12, 15)},
        {"levo sa godine na mesec", Ulaz::KlikGodina, "←03", QDate(2024, 3, 15)},
        {"31. april", Ulaz::Tab, "31.4.2026", pre},
        {"31. april ciframa posle Shift+Tab", Ulaz::ShiftTab, "31042026", pre},
        {"29. februar neprestupne", Ulaz::Tab, "29022025", pre},
        {"31. u junu pa izlaz", Ulaz::Tab, "31⇥", pre},
        {"mesec jednom cifrom pa izlaz", Ulaz::KlikMesec, "2⇥", QDate(2024, 2, 15)},
        {"godina dvema ciframa", Ulaz::Tab, "1.1.26", QDate(2026, 1, 1)},
        {"godina dvema ciframa bez tačaka", Ulaz::Tab, "010126", QDate(2026, 1, 1)},
        {"godina dvema ciframa posle klika na mesec", Ulaz::KlikMesec, "1.1.26", QDate(2026, 1, 1)},
        {"godina dvema ciframa bez tačaka posle klika na godinu", Ulaz::KlikGodina, "010126", QDate(2026, 1, 1)},
        {"samo godina dvema ciframa posle klika", Ulaz::KlikGodina, "26⇥", QDate(2026, 6, 15)},
        {"godina dvema ciframa pa izlaz", Ulaz::Tab, "1.1.26⇥", QDate(2026, 1, 1)},
        {"godina jednom cifrom pa izlaz", Ulaz::Tab, "1.1.2⇥", pre},
        {"godina trima ciframa pa izlaz", Ulaz::Tab, "1.1.202⇥", pre},
    };
    dok_ceka([&](frmInterval* d) {
        QDateEdit* prethodno = d->DTPicker1(0);
        QDateEdit* polje = d->DTPicker1(1);
        QWidget* sledece = d->dugmeOK();
        auto* tekst = polje->findChild<QLineEdit*>();
        ASSERT_TRUE(tekst);
        QApplication::setActiveWindow(d);
        // The middle of the character at index i of the box's text.
        const auto sredinaZnaka = [tekst](int i) {
            const auto kursor = [tekst](int k) {
                tekst->setCursorPosition(k);
                return tekst->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            };
            const QPoint a = kursor(i);
            return QPointF((a.x() + kursor(i + 1).x()) / 2.0, a.y());
        };
        const auto posalji = [](int kljuc, Qt::KeyboardModifiers m, const QString& t) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_TRUE(w);
            QKeyEvent pritisak(QEvent::KeyPress, kljuc, m, t);
            QApplication::sendEvent(w, &pritisak);
            QKeyEvent pustanje(QEvent::KeyRelease, kljuc, m, t);
            QApplication::sendEvent(w, &pustanje);
        };
        for (const Slucaj& s : slucajevi) {
            SCOPED_TRACE(s.naziv);
            polje->setDate(pre);
            switch (s.ulaz) {
            case Ulaz::Tab:
                prethodno->setFocus(Qt::OtherFocusReason);
                polje->setFocus(Qt::TabFocusReason);
                break;
            case Ulaz::ShiftTab:
                sledece->setFocus(Qt::OtherFocusReason);
                posalji(Qt::Key_Backtab, Qt::ShiftModifier, {});
                break;
            default: {
                sledece->setFocus(Qt::OtherFocusReason);
                const int znak = s.ulaz == Ulaz::KlikDan ? 0 : s.ulaz == Ulaz::KlikMesec ? 4 : 8;
                const QPointF t = sredinaZnaka(znak);
                tekst->setCursorPosition(0);
                // The press gives the box the focus, then places the cursor where it fell.
                polje->setFocus(Qt::MouseFocusReason);
                for (const QEvent::Type v : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent e(v, t, tekst->mapToGlobal(t), Qt::LeftButton,
                                  v == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(tekst, &e);
                }
                break;
            }
            }
            ASSERT_EQ(QApplication::focusWidget(), polje);
            for (const QChar c : QString::fromUtf8(s.tasteri)) {
                if (c == u'→') posalji(Qt::Key_Right, Qt::NoModifier, {});
                else if (c == u'←') posalji(Qt::Key_Left, Qt::NoModifier, {});
                else if (c == u'⇥') posalji(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                else if (c.isDigit()) posalji(Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
                else posalji(Qt::Key_Period, Qt::NoModifier, QString(c));
            }
            EXPECT_EQ(polje->date(), s.posle) << polje->text().toStdString();
            EXPECT_EQ(polje->text(), s.posle.toString(QStringLiteral("dd.MM.yyyy")));
        }
        d->dugmeOK()->click();
    });
    Funkcije::IzborDatuma();
}
