// The date-interval dialog and the wait of a command for its own dialog.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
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
        // A dialog that is never closed would hang the test; this closes it and says so.
        cuvar = new QTimer;
        cuvar->setSingleShot(true);
        QObject::connect(cuvar, &QTimer::timeout, [] {
            ADD_FAILURE() << "the dialog was still waiting";
            RegistarProzora::istovariSve();
        });
        cuvar->start(10000);
    }
    void TearDown() override {
        delete cuvar;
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

    QTimer* cuvar = nullptr;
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
