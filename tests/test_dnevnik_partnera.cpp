// The partner diary: its new-row line, when a typed note is written, the filter over the
// note and the printout's orientation.
#include "Okruzenje.h"

#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "partnerreports/frmLogPartneri.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTableView>
#include <QTime>

namespace P = Promenljive;

namespace {

// Drives the real diary window through its grid, buttons and filter box, then checks both what the
// model shows and what the logPartneri table holds. Each test starts with partner 1, who has an
// address and a PIB, and partner 2, who has only a name. Notes get in either straight through SQL
// with beleska() or as a user's typing with otkucaj(); beleske() reads them back from the table,
// so a note that is only on screen does not count as written.
class DnevnikTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        // The ID is kept in the shared variable because a note typed in the window is stored with
        // it; NewRowTakesItsDefaultsAndEnterInTheNoteWritesIt compares l_proc with this value.
        P::ProcesID = Procesi::registruj();
        mdi = napraviMdi();
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa, p_pib) VALUES (1, 'Kupac Šabac', 'Glavna 1', '101')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (2, 'Drugi')"));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the MDI area goes first, while what the base class
        // set up is still there.
        zatvoriMdi(mdi);
        RavoTest::TearDown();
    }
    // Stores a note behind the window's back, so it must run before the diary is opened to be in
    // the list. The process is a fixed 9. The note is read as UTF-8 because the tests pass Serbian
    // letters; a nullptr gives a null string.
    static void beleska(qint64 par, const char* dat, const char* vre, const char* nap) {
        Sql::izvrsi(QStringLiteral("INSERT INTO logPartneri (l_par, l_proc, l_dat, l_vre, l_nap) VALUES (?, 9, ?, ?, ?)"),
                    {par, QString::fromLatin1(dat), QString::fromLatin1(vre), QString::fromUtf8(nap)});
    }
    static void taster(QWidget* w, int kljuc) {
        // The events carry no text, so this suits keys such as Enter that act by their code.
        // sendEvent delivers straight to the widget and returns after it was handled, so neither
        // focus nor an active window is needed.
        QKeyEvent p(QEvent::KeyPress, kljuc, Qt::NoModifier);
        QApplication::sendEvent(w, &p);
        QKeyEvent o(QEvent::KeyRelease, kljuc, Qt::NoModifier);
        QApplication::sendEvent(w, &o);
    }
    // Types a text into a cell's editor as the user does; Enter closes it when enter is true.
    static void otkucaj(frmLogPartneri* f, int red, int kolona, const QString& tekst, bool enter = true) {
        const QModelIndex i = f->model()->index(red, kolona);
        f->DataGrid1->setCurrentIndex(i);
        f->DataGrid1->edit(i);
        // indexWidget() also returns the editor that edit() has just opened for the cell. The
        // ASSERT below leaves only this helper when there is none; the calling test runs on.
        auto* e = qobject_cast<QLineEdit*>(f->DataGrid1->indexWidget(i));
        ASSERT_TRUE(e) << "no editor";
        e->setText(tekst);
        // Without Enter the editor stays open with its text uncommitted, the state the Izlaz and
        // reopening cases start from.
        if (enter) taster(e, Qt::Key_Return);
        odradi();
    }
    // The event loop's pending work: the editor's commit, the value's hand-over, the write.
    static void odradi() {
        // One pass is not enough to rely on: work handled in one pass can post the next step, as
        // the commit leads to the hand-over and that to the write.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    static QList<QVariantList> beleske() {
        QList<QVariantList> r;
        // l_vre is left out because the time of a typed note is not known exactly beforehand. The
        // values in each list are partner, process, date and note, in that order.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_par, l_proc, l_dat, l_nap FROM logPartneri ORDER BY l_id"));
        while (q.next()) r << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        return r;
    }
    std::unique_ptr<QMdiArea> mdi;
};

TEST_F(DnevnikTest, OpensForThePartnerWithItsNotesNewestFirstAndANewRowLine) {
    // Stored out of order on purpose. Two notes share 1 March, so the date alone cannot order
    // them: 17:00 must come above 09:00, giving "treći", "drugi", "prvi". Partner 2's note is the
    // newest of all and must not appear.
    beleska(1, "2024-03-01", "09:00:00", "prvi");
    beleska(1, "2024-03-02", "08:00:00", "treći");
    beleska(1, "2024-03-01", "17:00:00", "drugi");
    beleska(2, "2024-03-05", "08:00:00", "tuđi");
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Dnevnik partnera: KUPAC ŠABAC"));
    EXPECT_EQ(f->zaglavlje(), QStringLiteral("Kupac Šabac\r\nGlavna 1\r\nPIB: 101"));
    // Three notes of partner 1 and the empty new-row line, which is last.
    ASSERT_EQ(f->model()->rowCount(), 4);
    QStringList opisi;
    for (int i = 0; i < 4; ++i) opisi << f->model()->index(i, DnevnikModel::kOpis).data().toString();
    EXPECT_EQ(opisi, (QStringList{"treći", "drugi", "prvi", ""}));
    EXPECT_EQ(f->model()->index(0, DnevnikModel::kDatum).data().toString(), QStringLiteral("02.03.2024"));
    // A partner no longer stored: the plain caption, no header, an empty diary.
    f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(77));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Dnevnik partnera"));
    EXPECT_TRUE(f->zaglavlje().isEmpty());
    // Only the new-row line is left.
    EXPECT_EQ(f->model()->rowCount(), 1);
}

TEST_F(DnevnikTest, NewRowTakesItsDefaultsAndEnterInTheNoteWritesIt) {
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    // The stored time has whole seconds. Started at 12:00:05.700, a note could be stored as
    // 12:00:05 and seem older than the start; one second less makes the bound 12:00:04.700.
    const QTime pre = QTime::currentTime().addSecs(-1);
    // Row 0 is the new-row line here, as the partner has no notes yet. Only the note is typed, so
    // the partner, process, date and time must come from the defaults. The apostrophes check that
    // the text is stored as typed.
    otkucaj(f, 0, DnevnikModel::kOpis, QStringLiteral("Pozvati Dom 'Sunce'"));
    const QList<QVariantList> b = beleske();
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0], (QVariantList{1, P::ProcesID, QDate::currentDate().toString(Qt::ISODate), "Pozvati Dom 'Sunce'"}));
    const QTime vreme = QTime::fromString(Sql::vrednost(QStringLiteral("SELECT l_vre FROM logPartneri")).toString(),
                                          QStringLiteral("HH:mm:ss"));
    EXPECT_TRUE(vreme.isValid() && vreme >= pre && vreme <= QTime::currentTime()) << vreme.toString().toStdString();
    // The stored note shows above a fresh new-row line.
    ASSERT_EQ(f->model()->rowCount(), 2);
    EXPECT_EQ(f->model()->index(0, DnevnikModel::kOpis).data().toString(), QStringLiteral("Pozvati Dom 'Sunce'"));
    EXPECT_TRUE(f->model()->index(1, DnevnikModel::kOpis).data().toString().isEmpty());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(DnevnikTest, WhenATypedNoteIsWritten) {
    struct Slucaj {
        const char* ime;
        std::function<void(frmLogPartneri*)> korisnik;
        // Each case begins with one stored note in row 0 and the new-row line in row 1, so 1 means
        // nothing was written and 2 means the typed row was.
        int beleski;  // stored notes afterwards
    } const slucajevi[] = {
        {"Enter in the date keeps the row open",
         [](frmLogPartneri* f) { otkucaj(f, 1, DnevnikModel::kDatum, QStringLiteral("05.03.2024")); }, 1},
        {"leaving the row writes it",
         [](frmLogPartneri* f) {
             otkucaj(f, 1, DnevnikModel::kDatum, QStringLiteral("05.03.2024"));
             // Moving the current cell to row 0 is what leaves the new row; until then the typed
             // date stays unwritten, as the case before shows.
             f->DataGrid1->setCurrentIndex(f->model()->index(0, 0));
             odradi();
         },
         2},
        {"Izlaz with the editor open writes it",
         [](frmLogPartneri* f) {
             otkucaj(f, 1, DnevnikModel::kOpis, QStringLiteral("u kucanju"), false);
             // No event loop pass follows, so the open editor's text has to be taken and stored
             // before click() returns.
             f->cmdIzlaz->click();
         },
         2},
        {"reopening the diary writes it",
         [](frmLogPartneri* f) {
             otkucaj(f, 1, DnevnikModel::kOpis, QStringLiteral("u kucanju"), false);
             // The diary is switched to partner 2 while a note for partner 1 is still in the
             // editor. The note must be stored under partner 1, which the l_par check after each
             // case confirms.
             IzvestajiPartnera::DnevnikPartnera(2);
         },
         2},
        {"a date that is no date is refused",
         [](frmLogPartneri* f) {
             otkucaj(f, 1, DnevnikModel::kDatum, QStringLiteral("abc"));
             f->DataGrid1->setCurrentIndex(f->model()->index(0, 0));
             odradi();
         },
         1},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        Sql::izvrsi(QStringLiteral("DELETE FROM logPartneri"));
        beleska(1, "2024-03-01", "09:00:00", "stara");
        auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
        ASSERT_TRUE(f);
        c.korisnik(f);
        // Counted from the table and not from f, since the user's action may have closed the
        // window or moved it to another partner.
        EXPECT_EQ(beleske().size(), c.beleski);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM logPartneri WHERE l_par <> 1")).toInt(), 0);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// A stored note's date typed with a two-digit year is this century's, as in the date boxes;
// one left at one or three digits of its year is refused and the date stays whole.
TEST_F(DnevnikTest, ADateTypedWithATwoDigitYearIsThisCenturys) {
    const struct {
        const char* tekst;
        const char* sacuvan;
    } slucajevi[] = {{"5.3.26", "2026-03-05"}, {"05.03.26.", "2026-03-05"}, {"5.3.2", "2024-03-01"},
                     {"5.3.202", "2024-03-01"}, {"31.4.26", "2024-03-01"}};
    for (const auto& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        Sql::izvrsi(QStringLiteral("DELETE FROM logPartneri"));
        beleska(1, "2024-03-01", "09:00:00", "stara");
        auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
        ASSERT_TRUE(f);
        otkucaj(f, 0, DnevnikModel::kDatum, QString::fromLatin1(c.tekst));
        // Row 1 is the new-row line. Going there leaves the edited row and so has its date
        // written, while the untouched new row must not become a note.
        f->DataGrid1->setCurrentIndex(f->model()->index(1, 0));
        odradi();
        // The query needs no WHERE because the table holds a single note.
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_dat FROM logPartneri")).toString(), QString::fromLatin1(c.sacuvan));
    }
}

TEST_F(DnevnikTest, AChangedNoteIsWrittenOverTheVersionItRead) {
    beleska(1, "2024-03-01", "09:00:00", "stara");
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    // The first change succeeds, so the row's remembered version must now be "nova"; the second
    // part then tests a real conflict and not a stale first reading.
    otkucaj(f, 0, DnevnikModel::kOpis, QStringLiteral("nova"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_nap FROM logPartneri")).toString(), QStringLiteral("nova"));
    // Another instance changed it meanwhile: refused with a message, the stored text shown.
    uDrugojInstanci(QStringLiteral("UPDATE logPartneri SET l_nap = 'tuđa'"));
    otkucaj(f, 0, DnevnikModel::kOpis, QStringLiteral("moja"));
    // The table holds "tuđa" while the window last read "nova". Writing "moja" regardless would
    // silently lose the other instance's text.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_nap FROM logPartneri")).toString(), QStringLiteral("tuđa"));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("u međuvremenu")));
    EXPECT_EQ(f->model()->index(0, DnevnikModel::kOpis).data().toString(), QStringLiteral("tuđa"));
}

TEST_F(DnevnikTest, AFailedWriteAsksOnlyAfterTheEditorClosesAndKeepsTheNote) {
    // Every insert now fails with the text 'zabranjeno', which the message shown to the user must
    // contain.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER bez_upisa BEFORE INSERT ON logPartneri BEGIN SELECT RAISE(ABORT, 'zabranjeno'); END"));
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    // Starts as true so that the test fails if the timer never sees a modal box: only a look taken
    // while the box is open can set it to false.
    bool uredjivacOtvoren = true;
    {
        StvarnePoruke poruke;
        QTimer proba;
        // otkucaj() does not return while the box waits, so the look is taken by a timer that
        // fires inside the box's own event loop.
        QObject::connect(&proba, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget())
                uredjivacOtvoren = f->DataGrid1->indexWidget(f->DataGrid1->currentIndex()) != nullptr;
        });
        proba.start(1);
        otkucaj(f, 0, DnevnikModel::kOpis, QStringLiteral("ne sme da se izgubi"));
        ASSERT_EQ(poruke.tekstovi.size(), 1);
        EXPECT_TRUE(poruke.tekstovi[0].contains(QStringLiteral("zabranjeno")));
    }
    EXPECT_FALSE(uredjivacOtvoren);
    EXPECT_EQ(f->model()->index(0, DnevnikModel::kOpis).data().toString(), QStringLiteral("ne sme da se izgubi"));
    // With the trigger gone the same insert can succeed. Izlaz then writes the note kept in the
    // grid, without it being typed again.
    Sql::izvrsi(QStringLiteral("DROP TRIGGER bez_upisa"));
    f->cmdIzlaz->click();
    EXPECT_EQ(beleske().size(), 1);
}

TEST_F(DnevnikTest, FilterSearchesTheNoteOnlyWithTheTextBound) {
    beleska(1, "2024-03-01", "10:00:00", "Dom 'Sunce'");
    beleska(1, "2024-03-02", "11:00:00", "popust 100%");
    beleska(1, "2024-03-03", "12:00:00", "ŠABAC isporuka");
    beleska(1, "2024-03-04", "13:00:00", nullptr);
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* tekst;
        int redova;  // notes shown (the new-row line not counted)
    } const slucajevi[] = {
        {"'Sunce'", 1}, {"%", 1}, {"šabac", 1}, {"10", 1}, {"11:00", 0}, {"2024", 0},
        {"'; drop table partneri; --", 0}, {"", 3},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        f->txtFilter->setText(QString::fromUtf8(c.tekst));
        taster(f->txtFilter, Qt::Key_Return);  // on
        EXPECT_TRUE(f->filterAktivan());
        EXPECT_TRUE(f->chkFilter->isChecked());
        EXPECT_EQ(f->model()->rowCount() - 1, c.redova);
        // Each case ends with the filter off, because the same key switches it both ways and the
        // next case counts on starting from off.
        taster(f->txtFilter, Qt::Key_Return);  // off
        EXPECT_FALSE(f->filterAktivan());
        EXPECT_EQ(f->model()->rowCount() - 1, 4);
    }
    // Both partners are still there, so the "drop table" text was searched for and not run.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toInt(), 2);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// Text typed into the filter box changes nothing while the filter is on: the list follows
// the text taken when the filter was switched on, also when a note written then rebuilds
// it; the filter off and on again takes the new text.
TEST_F(DnevnikTest, FilterTextTypedWhileTheFilterIsOnWaitsForTheNextSwitch) {
    beleska(1, "2024-03-01", "10:00:00", "isporuka robe");
    beleska(1, "2024-03-02", "11:00:00", "isplata");
    beleska(1, "2024-03-03", "12:00:00", "reklamacija");
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    f->txtFilter->setText(QStringLiteral("is"));
    taster(f->txtFilter, Qt::Key_Return);  // on
    ASSERT_TRUE(f->filterAktivan());
    // "isporuka robe" and "isplata" contain "is"; "reklamacija" does not.
    ASSERT_EQ(f->model()->rowCount() - 1, 2);
    struct Slucaj {
        int taster;
        const char* znak;
    } const slucajevi[] = {
        {Qt::Key_P, "p"},          // "isp"
        {Qt::Key_O, "o"},          // "ispo"
        {Qt::Key_Backspace, ""},   // "isp"
        {Qt::Key_X, "x"},          // "ispx"
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.znak);
        f->txtFilter->setFocus();
        // Puts the cursor at the end with nothing selected, so that the key adds to the text or
        // removes its last letter instead of replacing a selection.
        f->txtFilter->end(false);
        // Built by hand and not with taster(), because a line edit inserts the text the event
        // carries, not the key code.
        QKeyEvent e(QEvent::KeyPress, c.taster, Qt::NoModifier, QString::fromLatin1(c.znak));
        QApplication::sendEvent(f->txtFilter, &e);
        EXPECT_EQ(f->model()->rowCount() - 1, 2);
    }
    // Proves the keys reached the box; without this the unchanged counts above would prove
    // nothing.
    ASSERT_EQ(f->txtFilter->text(), QStringLiteral("ispx"));
    // A note written in the new-row line: the list is read again with the text switched on.
    otkucaj(f, f->model()->rowCount() - 1, DnevnikModel::kOpis, QStringLiteral("isporuka nova"));
    ASSERT_EQ(beleske().size(), 4);
    // The two notes from before and "isporuka nova", all matched by "is". Had the rebuild used the
    // box's "ispx", there would be none.
    EXPECT_EQ(f->model()->rowCount() - 1, 3);
    // Off shows every note; on again takes the text the box holds now.
    taster(f->txtFilter, Qt::Key_Return);
    ASSERT_FALSE(f->filterAktivan());
    EXPECT_EQ(f->model()->rowCount() - 1, 4);
    taster(f->txtFilter, Qt::Key_Return);
    ASSERT_TRUE(f->filterAktivan());
    EXPECT_EQ(f->model()->rowCount() - 1, 0);
    // Typed while off, the text waits for the filter to be on.
    taster(f->txtFilter, Qt::Key_Return);
    f->txtFilter->end(false);
    taster(f->txtFilter, Qt::Key_Backspace);  // "isp"
    EXPECT_EQ(f->model()->rowCount() - 1, 4);
    taster(f->txtFilter, Qt::Key_Return);
    // "isp" matches "isporuka robe", "isplata" and "isporuka nova".
    EXPECT_EQ(f->model()->rowCount() - 1, 3);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(DnevnikTest, PrintoutTitleAndLandscapeAbove11000Twips) {
    beleska(1, "2024-03-01", "10:00:00", "beleška");
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* ime;
        double sirinaOpisa;  // twips
        bool filter;
        bool polozeno;
        const char* posle;  // typed into the filter box after the switch; the rows keep "bel"
    } const slucajevi[] = {{"narrow", 1500, false, false, ""}, {"wide", 9000, true, true, ""},
                           {"text typed after the switch", 9000, true, true, "xyz"}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        // The case gives the width in twips but the grid wants pixels. At 96 dpi a pixel is 15
        // twips, so 9000 twips are 600 pixels.
        f->DataGrid1->setColumnWidth(DnevnikModel::kOpis, Twips::uPiksele(c.sirinaOpisa, f->DataGrid1));
        f->txtFilter->setText(QStringLiteral("bel"));
        // Clicked only when the state differs. The third case finds the filter still on from the
        // second, so its rows and the printed filter come from the "bel" taken then, not from
        // "xyz".
        if (f->chkFilter->isChecked() != c.filter) f->chkFilter->click();
        if (*c.posle) f->txtFilter->setText(QString::fromLatin1(c.posle));
        Izvestaji::Izvestaj r = f->stampa();
        EXPECT_EQ(r.polozeno, c.polozeno) << r.sirina;
        // Ties the orientation to the report's own width: exactly 11000 twips is still portrait.
        EXPECT_EQ(r.polozeno, r.sirina > 11000);
        const Izvestaji::Kontrola* k = r.kontrola(QStringLiteral("Section4"), QStringLiteral("Label0"));
        ASSERT_TRUE(k);
        // The filter line is printed only while the filter is on; otherwise the heading ends with
        // the line break after the date.
        EXPECT_EQ(k->natpis, QStringLiteral("Dnevnik partnera\r\nKupac Šabac\r\nGlavna 1\r\nPIB: 101\r\n\r\nDatum štampe: ") +
                                 QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("\r\n") +
                                 (c.filter ? QStringLiteral("Filter : bel") : QString()));
    }
}

// A picture of a partner's diary, for looking at (RAVO_SNIMCI names the folder).
TEST_F(DnevnikTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    // Skipped in an ordinary run, since it needs a folder to write to. The folder must already
    // exist: save() does not create it, and the test then fails.
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    beleska(1, "2024-03-01", "09:10:00", "Dogovoren rabat 5% za narudžbine preko 100.000");
    beleska(1, "2024-03-04", "13:45:00", "Pozvati Dom 'Sunce' zbog reklamacije");
    beleska(1, "2024-03-12", "08:30:00", "Isporuka u Šabac kasni dva dana");
    mdi->resize(900, 500);
    mdi->show();
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->resize(860, 420);
    // Row 3 is the new-row line below the three notes. The editor is left open so that the picture
    // shows a note being typed.
    otkucaj(f, 3, DnevnikModel::kOpis, QStringLiteral("Nova beleška u kucanju"), false);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/dnevnik_partnera.png")));
}

}  // namespace
