// The bank statement editor: opened from "Izvodi banaka" through the registers window for a
// new and a stored statement, the entry line against the partners' card entries, the
// item grid (adding, deleting, typing into cells, copying a row back), the save with the
// register's running balance, refusals and failures, keys and layout.
#include "Okruzenje.h"
#include "Cekanje.h"

#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "documents/frmRegistratori.h"
#include "finance/Izvodi.h"
#include "finance/frmIzvodDok.h"
#include "finance/frmNalogDok.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <functional>

namespace P = Promenljive;
using namespace Izvodi;

namespace {

// The tests work the real editor inside the main window and compare its widgets, the temporary
// item table and the stored tables izvodi, kartice and log. The fixture seeds one register and
// four partners; small helpers write stored rows directly, open the editor through the registers
// window and fill the entry line. An item goes from the entry line into the temporary table, and
// the save carries it into kartice and works out the register's balances. Windows, registry and
// database are shared by the rounds of a loop, so a round that needs a fresh editor first unloads
// the windows and then empties the tables.
constexpr qint64 kReg = 40;
// kBeta1 and kBeta2 get the same name, "Beta", so a partner can be told apart by id but not by the
// text shown.
constexpr qint64 kAlfa = 101, kBeta1 = 102, kBeta2 = 103;
constexpr qint64 kVeliki = 5000000000LL;  // an id past 32 bits

// Base of the statement tests. It adds the register and the partners to what ProgramTest prepares,
// and its helpers are static where they need no main window.
class IzvodiTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        P::Decimale = 2;
        P::InoValuta = QStringLiteral("EUR");
        // The register must be stored before registri() runs, which looks for the tree node "r40"
        // made from this id.
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_nad) VALUES (?, 'IZ', 'Intesa', 'B', 0)"),
                    {kReg});
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (?, 'Alfa'), (?, 'Beta'), (?, 'Beta'), (?, 'Žika')"),
                    {kAlfa, kBeta1, kBeta2, kVeliki});
    }

    // Stores a statement without the editor and returns its id. i_nov is left at 0, so a right
    // closing balance found later in the chain was worked out by a save. pre is a QVariant so that
    // a test can store a null previous balance.
    static qint64 izvod(int broj, const QVariant& pre = 0.0, double dug = 0, double pot = 0,
                        const QString& dat = QStringLiteral("2024-03-01")) {
        return Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat, i_pre, i_duguje, i_potrazuje, i_nov) "
                                         "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                          {kReg, broj, dat, pre, dug, pot});
    }
    // Stores a card entry without the editor. izv 0 makes an entry that belongs to no statement,
    // as a document's entry does, and dat fills both the entry date and the due date.
    static qint64 stavka(qint64 izv, qint64 par, const QString& opis, double dug, double pot, double kurs = 1,
                         const QVariant& nap = QString(), const QString& dat = QStringLiteral("2024-03-01"),
                         const QString& vre = QStringLiteral("10:00:00")) {
        return Sql::ubaci(QStringLiteral("INSERT INTO kartice (k_izvod, k_par, k_opis, k_duguje, k_potrazuje, k_kurs, k_nap, "
                                         "k_dat, k_val, k_vre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {izv, par, opis, dug, pot, kurs, nap, dat, dat, vre});
    }
    static QVariant v(const QString& sql, const QVariantList& b = {}) { return Sql::vrednost(sql, b); }
    // For counts and small numbers. toInt gives 0 for a null and cannot hold kVeliki, so ids are
    // read with v() and toLongLong.
    static int broj(const QString& sql, const QVariantList& b = {}) { return v(sql, b).toInt(); }
    // The temporary table's name is joined into the SQL text, because a table name cannot be bound
    // as a parameter.
    static QString tmp() { return tmpkar(); }

    // Opens the registers window if it is not open yet and chooses the test's register in the
    // tree. It checks with EXPECT and returns null on failure, since ASSERT cannot be used in a
    // function that returns a value.
    frmRegistratori* registri() {
        if (!frmRegistratori::instanca()) glavni->stavka(QStringLiteral("mnuIzvodi"))->trigger();
        QApplication::processEvents();
        frmRegistratori* r = frmRegistratori::instanca();
        EXPECT_TRUE(r);
        if (!r) return nullptr;
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(kReg));
        EXPECT_TRUE(c);
        r->TreeView1->setCurrentItem(c);
        // The click handler is called by hand, because making an item current in code is not a
        // click on it.
        r->TreeView1_NodeClick(c);
        return r;
    }
    // Opens the editor for a new statement through the registers window. It returns null if no
    // editor opened, so the callers assert the result before using it.
    frmIzvodDok* nov() {
        frmRegistratori* r = registri();
        if (!r) return nullptr;
        r->cmdNoviDok->click();
        QApplication::processEvents();
        return frmIzvodDok::instanca();
    }
    // Opens the stored statement on the given row of the list. red is a row counted from 0, not a
    // statement number: with statements 1 and 3 stored, izmena(1) opens number 3. An opening that
    // is refused gives null.
    frmIzvodDok* izmena(int red) {
        frmRegistratori* r = registri();
        if (!r) return nullptr;
        r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(red, 1));
        r->cmdIzmeniDok->click();
        QApplication::processEvents();
        return frmIzvodDok::instanca();
    }
    static void partner(frmIzvodDok* f, qint64 id) { f->Combo1->setCurrentIndex(pozicija(f->partneri(), id)); }
    // Fills the entry line and presses the add button. "Dokument" is unticked first so that the
    // description is taken as typed, and the partner is chosen before the description because
    // choosing one reloads the description list. The rate stays whatever the statement's rate box
    // holds.
    static void unos(frmIzvodDok* f, qint64 par, const QString& opis, const QString& dug, const QString& pot,
                     const QString& nap = {}) {
        f->Check1->setChecked(false);
        partner(f, par);
        f->Combo2->setEditText(opis);
        f->Text3[0]->setText(dug);
        f->Text3[1]->setText(pot);
        f->txtNapomena->setText(nap);
        f->cmdSnimiStavku->click();
    }
    // Sends a press and a release straight to the widget, whether or not it has the focus. The
    // events carry no text, so they act as keys but type no character.
    static void taster(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(w, &e);
        QKeyEvent e2(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(w, &e2);
    }
    // Each statement of the register in chain order: number, previous, debit, credit, new.
    static QList<QList<double>> lanac() {
        QList<QList<double>> l;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT i_broj, i_pre, i_duguje, i_potrazuje, i_nov FROM izvodi "
                                                 "WHERE i_reg = ? ORDER BY i_broj, i_id"),
                                  {kReg});
        while (Sql::sledeci(q))
            l.append({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                      q.value(4).toDouble()});
        return l;
    }
    // Empties the statements, card entries and log but leaves partners, registers and exchange
    // rates, so a test that changes those must put them back itself. It is called once the windows
    // are unloaded, so that no open editor loses its rows.
    static void isprazni() {
        Sql::izvrsi(QStringLiteral("DELETE FROM izvodi"));
        Sql::izvrsi(QStringLiteral("DELETE FROM kartice"));
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
    }
};

// ---------------------------------------------------------------------------------------
// Loading

TEST_F(IzvodiTest, LoadingANewOrAStoredStatement) {
    struct Slucaj {
        const char* opis;
        // Seeds the database for the case; it runs after the tables are emptied and before the
        // editor opens.
        std::function<void()> priprema;
        int red;  // -1: a new statement
        const char* broj;
        int stavki;
        const char* kurs;
    };
    const Slucaj slucajevi[] = {
        {"highest 15", [] { izvod(3); izvod(15); }, -1, "16", 0, "1"},
        {"empty register", [] {}, -1, "1", 0, "1"},
        {"three entries and leftovers",
         [] {
             // A stored statement with three items: a plain one, one at its own rate for a partner
             // whose name is not unique, and one with a null note for the partner with the large
             // id.
             const qint64 i = izvod(7, 0.0, 0, 0, QStringLiteral("2024-02-10"));
             stavka(i, kAlfa, QStringLiteral("Uplata"), 0, 300, 1, QStringLiteral("n1"));
             stavka(i, kBeta2, QStringLiteral("Isplata"), 100, 0, 117.25);
             stavka(i, kVeliki, QStringLiteral("Provizija"), 40, 0, 1, QVariant());
             // A row left behind in the temporary table. The case expects three items, so the
             // opening has to clear this one away first.
             Sql::izvrsi(QStringLiteral("INSERT INTO ") + tmpkar() + QStringLiteral(" (t_opis, t_par) VALUES ('ostatak', 101)"));
         },
         0, "7", 3, "1"},
        {"a rate", [] {
             // The newest rate, of 1 April, is 0 and must be passed over. The box is expected to
             // show 117,25 from 1 March and not 116,5 from January.
             Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES ('2024-01-01', 1, 116.5), "
                                        "('2024-03-01', 1, 117.25), ('2024-04-01', 1, 0)"));
         }, -1, "1", 0, "117,25"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        RegistarProzora::istovariSve();
        isprazni();
        // isprazni() does not touch the exchange rates, so a rate from another case would
        // otherwise change the expected "1".
        Sql::izvrsi(QStringLiteral("DELETE FROM kursnalista"));
        s.priprema();
        frmIzvodDok* f = s.red < 0 ? nov() : izmena(s.red);
        ASSERT_TRUE(f);
        // The registers window is disabled while the editor is open and must be usable again after
        // it closes, which the end of the round checks.
        EXPECT_FALSE(frmRegistratori::instanca()->isEnabled());
        EXPECT_EQ(f->Text1[0]->text(), QString::fromLatin1(s.broj));
        EXPECT_EQ(f->Text1[2]->text(), QString::fromUtf8(s.kurs));
        EXPECT_EQ(f->modelStavki()->rowCount(), s.stavki);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Izvodi : Intesa"));
        EXPECT_EQ(f->Combo1->currentIndex(), -1);
        EXPECT_TRUE(f->Check1->isChecked());
        EXPECT_EQ(f->Combo2->currentText(), QStringLiteral("dokument"));
        EXPECT_EQ(f->Text3[0]->text(), QStringLiteral("0"));
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
        if (s.red < 0) EXPECT_EQ(f->DTPicker1->date(), QDate::currentDate());
        // One case has three items, so the count is enough to pick it out for the closer look at
        // the cells.
        if (s.stavki == 3) {
            EXPECT_EQ(f->DTPicker1->date(), QDate(2024, 2, 10));
            ModelIzvoda* m = f->modelStavki();
            // Dates are shown day first, amounts with the two decimals set in P::Decimale and
            // rates with as many decimals as they have. A null note is shown as empty text.
            const QStringList ocekivano[] = {
                {"01.03.2024", "01.03.2024", "Uplata", "0,00", "300,00", "1", "Alfa", "n1"},
                {"01.03.2024", "01.03.2024", "Isplata", "100,00", "0,00", "117,25", "Beta", ""},
                {"01.03.2024", "01.03.2024", "Provizija", "40,00", "0,00", "1", "Žika", ""},
            };
            for (int r = 0; r < 3; ++r) {
                QStringList red;
                for (int k : {kDatum, kValuta, kOpis, kDuguje, kPotrazuje, kKurs, kPartner, kNapomena})
                    red << m->data(m->index(r, k)).toString();
                EXPECT_EQ(red, ocekivano[r]);
            }
            // Both the raw value and the shown text must hold the whole id; cut to 32 bits,
            // 5000000000 would read 705032704.
            EXPECT_EQ(m->vrednost(2, kPar).toLongLong(), kVeliki);
            EXPECT_EQ(m->data(m->index(2, kPar)).toString(), QStringLiteral("5000000000"));
        }
        f->cmdOdustani->click();
        QApplication::processEvents();
        EXPECT_FALSE(frmIzvodDok::instanca());
        EXPECT_TRUE(frmRegistratori::instanca()->isEnabled());
    }
}

TEST_F(IzvodiTest, EscapeClosesWithoutWritingAndTheStoredItemsComeBack) {
    const qint64 i = izvod(7);
    stavka(i, kAlfa, QStringLiteral("Uplata"), 0, 300);
    frmIzvodDok* f = izmena(0);
    ASSERT_TRUE(f);
    // The new item is in the temporary table only. Closing without a save must leave kartice at
    // one entry, and the next opening must load that one again.
    unos(f, kBeta1, QStringLiteral("nova"), QStringLiteral("5"), QStringLiteral("0"));
    EXPECT_EQ(f->modelStavki()->rowCount(), 2);
    taster(f->DataGrid1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(frmIzvodDok::instanca());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 1);
    f = izmena(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->modelStavki()->rowCount(), 1);
}

// Esc and "&Izlaz" alike: an entry typed into the entry line and not added is not dropped
// without a question; No keeps the editor and the entry; once the entry is added the
// statement's unsaved line is asked about by the window's question instead.
TEST_F(IzvodiTest, LeavingWithAnEntryTypedButNotAddedAsksFirst) {
    // Types by key events that carry the character, as a user does. QLineEdit emits textEdited for
    // such input but not for setText, so text set in code would not count as typed.
    auto kucaj = [](QLineEdit* e, const QString& tekst) {
        for (const QChar c : tekst) {
            QKeyEvent d(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &d);
        }
    };
    const struct {
        const char* opis;
        std::function<void(frmIzvodDok*)> izlaz;
    } izlazi[] = {
        {"Esc", [&](frmIzvodDok* f) { taster(f->DataGrid1, Qt::Key_Escape); }},
        {"Izlaz", [](frmIzvodDok* f) { f->cmdOdustani->click(); }},
    };
    for (const auto& iz : izlazi) {
        SCOPED_TRACE(iz.opis);
        frmIzvodDok* f = nov();
        ASSERT_TRUE(f);
        // The partner has to be chosen for the add further down to work; with none chosen the
        // button adds nothing.
        partner(f, kAlfa);
        for (QLineEdit* e : {f->Text3[0], f->txtNapomena}) {
            SCOPED_TRACE(e->objectName().toStdString());
            kucaj(e, QStringLiteral("5"));
            dijalozi.prikazano.clear();
            // The answer is prepared before leaving, since the question is asked and answered
            // inside the call that leaves.
            dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
            iz.izlaz(f);
            QApplication::processEvents();
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{porukaNeupisaneStavke()});
            ASSERT_EQ(frmIzvodDok::instanca(), f);
            // The debit box starts at "0", so the typed digit may stand after it or replace it;
            // looking at the end of the text accepts both.
            EXPECT_TRUE(e->text().endsWith(QLatin1Char('5')));
        }
        // Added: the statement's unsaved line is asked about by the window's question, once.
        f->cmdSnimiStavku->click();
        // The row is now in the temporary table, so the entry line has nothing pending and the
        // question about the window's unsaved data takes over.
        ASSERT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp()), 1);
        const QString pitanje =
            QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih odbacite?").arg(f->Caption());
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        iz.izlaz(f);
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{pitanje});
        EXPECT_FALSE(frmIzvodDok::instanca());
        // Typed again and left with Yes: closed, nothing written.
        f = nov();
        ASSERT_TRUE(f);
        // A description typed with no partner chosen is enough to bring up the question about the
        // entry line.
        kucaj(f->Combo2->lineEdit(), QStringLiteral("Uplata"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        iz.izlaz(f);
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{porukaNeupisaneStavke()});
        EXPECT_FALSE(frmIzvodDok::instanca());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), 0);
    }
}

// ---------------------------------------------------------------------------------------
// The description list

TEST_F(IzvodiTest, DescriptionListLines) {
    // linija() lays one card entry out in columns. An amount takes nine places, set to the right:
    // 117,25 has three spaces before it and 0 has eight. A description longer than its column
    // pushes the amounts along and is not cut.
    struct Slucaj {
        const char* opis;
        Dokument d;
        const char* linija;
    };
    const Slucaj slucajevi[] = {
        {"statement entry", {QStringLiteral("Uplata"), 0, 117.25, QStringLiteral("01.03.2024"), QStringLiteral("05.03.2024"),
                             QStringLiteral("(IZ12)")},
         " 01.03.2024 05.03.2024              Uplata (IZ12)        0   117,25"},
        {"document entry", {QStringLiteral("UL15"), 1200.5, 0, QStringLiteral("02.03.2024"), QStringLiteral("02.03.2024"), {}},
         " 02.03.2024 02.03.2024                      UL15    1200,5        0"},
        {"long text shown whole",
         {QStringLiteral("Plaćanje po fakturi broj 2024-000123"), 0, 0, {}, {}, QStringLiteral("(IZ3)")},
         "                      Plaćanje po fakturi broj 2024-000123 (IZ3)        0        0"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        EXPECT_EQ(linija(s.d).toStdString(), s.linija);
    }
    // From the card: oldest first, the statement's label, amounts rounded ties to even,
    // empty texts and dates shown empty.
    const qint64 i = izvod(12);
    // 0.125 and 0.375 are exact in binary, so both are true ties at two decimals. Rounding to the
    // even digit gives 0.12 and 0.38, where rounding halves up would give 0.13 for the first.
    stavka(i, kAlfa, QStringLiteral("Uplata"), 0, 0.125, 1, {}, QStringLiteral("2024-03-05"));
    stavka(0, kAlfa, QStringLiteral("UL15"), 0.375, 0, 1, {}, QStringLiteral("2024-03-01"));
    // This entry has neither date, description nor statement. SQLite sorts nulls first, so it
    // heads the list, and its missing values must come out as empty strings.
    Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_par, k_duguje) VALUES (?, 2.5)"), {kAlfa});
    // Another partner's entry, which must stay out of the list: four rows are stored and three are
    // expected.
    stavka(0, kBeta1, QStringLiteral("tuđa"), 1, 0);
    const QList<Dokument> l = dokumenti(kAlfa);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].opis, QString());
    EXPECT_EQ(l[0].datum, QString());
    EXPECT_EQ(l[0].oznaka, QString());
    EXPECT_EQ(l[1].opis, QStringLiteral("UL15"));
    EXPECT_EQ(l[1].duguje, 0.38);
    EXPECT_EQ(l[2].oznaka, QStringLiteral("(IZ12)"));
    EXPECT_EQ(l[2].potrazuje, 0.12);
}

TEST_F(IzvodiTest, PickingACardEntryMirrorsItsAmountsAndAddsItsBareText) {
    const qint64 i = izvod(12);
    stavka(i, kAlfa, QStringLiteral("Uplata"), 0, 117.25);
    // This entry is dated a day after the other one, so it takes the second place in the list,
    // index 1.
    stavka(0, kAlfa, QStringLiteral("IZ-F7"), 100, 0, 1, {}, QStringLiteral("2024-03-02"));
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    partner(f, kAlfa);
    ASSERT_EQ(f->Combo2->count(), 2);
    EXPECT_TRUE(f->Combo2->itemText(0).contains(QStringLiteral("Uplata (IZ12)")));
    f->Combo2->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand to set off the copying of the amounts.
    emit f->Combo2->activated(1);
    // The sides are swapped: a debit of 100 on the partner's card is settled by a credit of 100 on
    // the statement.
    EXPECT_EQ(f->Text3[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(f->Text3[1]->text(), QStringLiteral("100"));
    f->DTPicker1->setDate(QDate(2024, 3, 9));
    f->cmdSnimiStavku->click();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    // The description is stored as IZ-F7 alone, without the dates and amounts of the list line,
    // and the item takes the statement's date of 9 March, not the date of the entry it was picked
    // from.
    EXPECT_EQ(v(QStringLiteral("SELECT t_opis || '|' || t_duguje || '|' || t_potrazuje || '|' || t_par || '|' || t_dat FROM ") + tmp())
                  .toString(),
              QStringLiteral("IZ-F7|0.0|100.0|101|2024-03-09"));
    // The entry line is emptied, "Dokument" keeps its state.
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    // The list goes with the partner: with nobody chosen there are no card entries to offer.
    EXPECT_EQ(f->Combo2->count(), 0);
    EXPECT_EQ(f->Text3[1]->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->Check1->isChecked());
    // Unticked after the list was loaded: the whole line is the description, too long to add.
    partner(f, kAlfa);
    f->Combo2->setCurrentIndex(0);
    emit f->Combo2->activated(0);
    // Ticked, the box has the entry's bare text taken from the picked line; unticked, the text is
    // taken as it stands. The two dates alone fill 22 characters, so the whole line passes the
    // limit of 30.
    f->Check1->setChecked(false);
    f->cmdSnimiStavku->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Polje \"Opis\" može imati najviše 30 znakova.")});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp()), 1);
}

// ---------------------------------------------------------------------------------------
// Adding, deleting, typing into the grid, copying a row

TEST_F(IzvodiTest, UpisiStavkuChecksWhatItAdds) {
    // Each case is one try at adding an item. Where sacuvano is null the stored row is not
    // compared, only whether it exists.
    struct Slucaj {
        const char* opis;
        QString tekst, dug, pot, kurs, nap;
        const char* poruka;  // empty: added
        const char* sacuvano;
    };
    // Each text is one character over its limit, 30 for the description and 255 for the note. The
    // case that must pass uses exactly 30 and 255.
    const QString s31 = QString(31, QLatin1Char('x'));
    const QString s256 = QString(256, QLatin1Char('n'));
    const Slucaj slucajevi[] = {
        {"decimal comma", "Uplata", "0", "1234,50", "1", "", "", "Uplata|0.0|1234.5|1.0|"},
        {"quotes and wildcards", "'; drop table kartice; --", "1", "0", "117,25", "50% _x", "",
         "'; drop table kartice; --|1.0|0.0|117.25|50% _x"},
        {"Serbian letters", "ŠĐŽ čć", "2", "0", "1", "Šabac", "", "ŠĐŽ čć|2.0|0.0|1.0|Šabac"},
        {"thirty exactly", QString(30, QLatin1Char('y')), "0", "0", "1", s256.left(255), "", nullptr},
        {"description too long", s31, "0", "0", "1", "", "Polje \"Opis\" može imati najviše 30 znakova.", nullptr},
        {"note too long", "x", "0", "0", "1", s256, "Polje \"Napomena\" može imati najviše 255 znakova.", nullptr},
        {"debit no number", "x", "abc", "0", "1", "", "Polje \"Duguje\" mora biti broj.", nullptr},
        {"credit empty", "x", "0", "", "1", "", "Polje \"Potražuje\" mora biti broj.", nullptr},
        {"rate zero", "x", "0", "0", "0", "",
         "Polje \"Kurs\" mora biti broj veći od nule i manji od 1.000.000.000.000.", nullptr},
        {"rate negative", "x", "0", "0", "-1", "",
         "Polje \"Kurs\" mora biti broj veći od nule i manji od 1.000.000.000.000.", nullptr},
    };
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // The temporary table is emptied behind the editor's back, so the count after each try is
        // 1 if it was added and 0 if it was refused.
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + tmp());
        dijalozi.prikazano.clear();
        // The rate belongs to the statement's own box and not to the entry line, so unos() does
        // not set it.
        f->Text1[2]->setText(s.kurs);
        unos(f, kAlfa, s.tekst, s.dug, s.pot, s.nap);
        const QString poruka = QString::fromUtf8(s.poruka);
        EXPECT_EQ(dijalozi.tekstovi(), poruka.isEmpty() ? QStringList() : QStringList{poruka});
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp()), poruka.isEmpty() ? 1 : 0);
        if (!poruka.isEmpty()) {
            // The entry line is kept as typed.
            EXPECT_EQ(f->Combo2->currentText(), s.tekst);
            EXPECT_EQ(f->Text3[0]->text(), s.dug);
            EXPECT_EQ(f->Combo1->currentIndex(), pozicija(f->partneri(), kAlfa));
        }
        // The columns are joined into one text for comparing. In SQLite, joining with a null gives
        // null, so the note goes through ifnull.
        if (s.sacuvano)
            EXPECT_EQ(v(QStringLiteral("SELECT t_opis || '|' || t_duguje || '|' || t_potrazuje || '|' || t_kurs || '|' || "
                                       "ifnull(t_nap, '') FROM ") + tmp())
                          .toString(),
                      QString::fromUtf8(s.sacuvano));
    }
    // No partner chosen: nothing, silently.
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + tmp());
    dijalozi.prikazano.clear();
    f->Combo1->setCurrentIndex(-1);
    f->cmdSnimiStavku->click();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp()), 0);
    // The description that holds a DROP TABLE command was stored as plain text, and the table it
    // names still exists.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'kartice'")), 1);
}

TEST_F(IzvodiTest, DeletingAnItemAsksFirst) {
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    // An empty grid: the button does nothing and asks nothing.
    f->cmdBrisiStavku->click();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    unos(f, kAlfa, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("0"));
    unos(f, kBeta1, QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("0"));
    struct Slucaj {
        Dijalozi::Odgovor odgovor;
        int ostaje;
    };
    // The order matters: No must leave both items so that Yes, in the second round, still finds
    // row 1 to delete.
    for (const Slucaj& s : {Slucaj{Dijalozi::Odgovor::Ne, 2}, Slucaj{Dijalozi::Odgovor::Da, 1}}) {
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        f->DataGrid1->setCurrentIndex(f->modelStavki()->index(1, kOpis));
        f->cmdBrisiStavku->click();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Da li ste sigurni da brišete stavku ")});
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tmp()), s.ostaje);
    }
    // Row 1 was the item "b", so the one left must be "a"; the count alone would not show which
    // was deleted.
    EXPECT_EQ(v(QStringLiteral("SELECT t_opis FROM ") + tmp()).toString(), QStringLiteral("a"));
}

TEST_F(IzvodiTest, GridEditsOnlyDescriptionAndAmountsAndKeepsLongTextsWhole) {
    const qint64 i = izvod(3);
    // The text has 42 characters and the note below has 300, both over the entry line's limits of
    // 30 and 255. Those limits must not cut texts that are already stored.
    const QString dugo = QStringLiteral("Opis duži od trideset znakova, sačuvan ceo");
    stavka(i, kAlfa, dugo, 10, 0, 1, QString(300, QLatin1Char('n')));
    frmIzvodDok* f = izmena(0);
    ASSERT_TRUE(f);
    QAbstractItemModel* m = f->DataGrid1->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, kOpis).data().toString(), dugo);
    // The description, the debit and the credit can be typed into; all other columns must refuse
    // it, the rate and the partner among them.
    for (int k = 0; k < kBrojKolona; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(bool(m->flags(m->index(0, k)) & Qt::ItemIsEditable), k == kOpis || k == kDuguje || k == kPotrazuje);
    }
    struct Slucaj {
        int kolona;
        // A null text stands for the long description jos, which is built at run time.
        const char* tekst;
        bool prima;
        const char* polje;
        QVariant ocekivano;
    };
    const QString jos = dugo + QStringLiteral(" i još");
    const Slucaj slucajevi[] = {
        {kDuguje, "117,25", true, "t_duguje", 117.25},
        {kPotrazuje, "abc", false, "t_potrazuje", 0.0},
        {kOpis, nullptr, true, "t_opis", jos},
        {kKurs, "5", false, "t_kurs", 1.0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.polje);
        dijalozi.prikazano.clear();
        // setData is called as a closing cell editor would call it, and its result tells whether
        // the value was taken.
        EXPECT_EQ(m->setData(m->index(0, s.kolona), s.tekst ? QString::fromUtf8(s.tekst) : jos), s.prima);
        QApplication::processEvents();
        // The stored value is read for refused input too: after "abc" the credit is still 0, and
        // after "5" the rate is still 1.
        EXPECT_EQ(v(QStringLiteral("SELECT %1 FROM ").arg(QString::fromLatin1(s.polje)) + tmp()), s.ocekivano);
        if (!s.prima && s.kolona == kPotrazuje)
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Polje \"POTRAŽUJE\" mora biti broj.")});
    }
    // Copying the row into the entry line cuts nothing; the save keeps both texts whole.
    f->DataGrid1->setCurrentIndex(m->index(0, kOpis));
    // Making the row current copied it into the entry line. The full description and the
    // 300-character note must arrive there, though the add button would refuse them.
    EXPECT_EQ(f->Combo2->currentText(), jos);
    EXPECT_EQ(f->txtNapomena->text().size(), 300);
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmIzvodDok::instanca());
    EXPECT_EQ(v(QStringLiteral("SELECT k_opis FROM kartice")).toString(), jos);
    EXPECT_EQ(broj(QStringLiteral("SELECT length(k_nap) FROM kartice")), 300);
    // The statement's debit comes from the edited cell, 117,25, and not from the 10 that was
    // stored before.
    EXPECT_EQ(v(QStringLiteral("SELECT i_duguje FROM izvodi")).toDouble(), 117.25);
}

TEST_F(IzvodiTest, CopyingARowChoosesItsOwnPartnerAndRate) {
    const qint64 i = izvod(3);
    // The partner is the second of the two named "Beta". Finding him by name could give kBeta1, so
    // the copied row must bring its partner's id along.
    stavka(i, kBeta2, QStringLiteral("druga Beta"), 0, 50, 8.5288, QStringLiteral("nap"));
    stavka(i, kVeliki, QStringLiteral("Žika"), 7, 0, 1);
    frmIzvodDok* f = izmena(0);
    ASSERT_TRUE(f);
    ASSERT_NE(pozicija(f->partneri(), kBeta1), pozicija(f->partneri(), kBeta2));
    struct Slucaj {
        int red;
        qint64 partner;
        const char* opis;
        const char* dug;
        const char* pot;
        const char* kurs;
        const char* nap;
        double tkurs;
    };
    const Slucaj slucajevi[] = {
        {0, kBeta2, "druga Beta", "0", "50", "8,5288", "nap", 8.5288},
        {1, kVeliki, "Žika", "7", "0", "1", "", 1.0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.red);
        // The loaded items have t_id 1 and 2, so this removes the copy added in the round before
        // and keeps s.red pointing at the same row.
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + tmp() + QStringLiteral(" WHERE t_id > 2"));
        // The box is ticked on purpose: copying a row must untick it, so that the copied
        // description is taken as it stands.
        f->Check1->setChecked(true);
        f->DataGrid1->setCurrentIndex(f->modelStavki()->index(s.red, kDatum));
        EXPECT_FALSE(f->Check1->isChecked());
        EXPECT_EQ(f->Combo1->currentIndex(), pozicija(f->partneri(), s.partner));
        EXPECT_EQ(f->Combo2->currentText(), QString::fromUtf8(s.opis));
        EXPECT_EQ(f->Text3[0]->text(), QString::fromLatin1(s.dug));
        EXPECT_EQ(f->Text3[1]->text(), QString::fromLatin1(s.pot));
        EXPECT_EQ(f->Text1[2]->text(), QString::fromLatin1(s.kurs));
        EXPECT_EQ(f->txtNapomena->text(), QString::fromLatin1(s.nap));
        // The copy added is the same partner's, at the copied rate.
        f->cmdSnimiStavku->click();
        // Only the first row of the result is read, so the descending order gives the item added
        // last.
        EXPECT_EQ(v(QStringLiteral("SELECT t_par FROM ") + tmp() + QStringLiteral(" ORDER BY t_id DESC")).toLongLong(), s.partner);
        EXPECT_EQ(v(QStringLiteral("SELECT t_kurs FROM ") + tmp() + QStringLiteral(" ORDER BY t_id DESC")).toDouble(), s.tkurs);
    }
}

// ---------------------------------------------------------------------------------------
// Saving

TEST_F(IzvodiTest, SaveChainsTheRegistersRunningBalance) {
    // priprema stores the register's earlier state, otvori opens the editor, radi changes it
    // before the save, and lanac is the whole register expected afterwards.
    struct Slucaj {
        const char* opis;
        std::function<void()> priprema;
        std::function<frmIzvodDok*()> otvori;
        std::function<void(frmIzvodDok*)> radi;
        QList<QList<double>> lanac;
    };
    // Three items with a debit of 100 + 40 = 140 and a credit of 300. A closing balance is the
    // previous one less the debit plus the credit, so 1000 becomes 1160.
    auto triStavke = [this](frmIzvodDok* f) {
        unos(f, kAlfa, QStringLiteral("a"), QStringLiteral("100"), QStringLiteral("0"));
        unos(f, kBeta1, QStringLiteral("b"), QStringLiteral("40"), QStringLiteral("0"));
        unos(f, kBeta2, QStringLiteral("c"), QStringLiteral("0"), QStringLiteral("300"));
    };
    const Slucaj slucajevi[] = {
        {"after a balance of 1000", [] { izvod(1, 1000.0); }, [this] { return nov(); }, triStavke,
         {{1, 1000, 0, 0, 1000}, {2, 1000, 140, 300, 1160}}},
        {"a lower number takes over the opening balance",
         [] { stavka(izvod(5, 500.0, 100, 0), kAlfa, QStringLiteral("x"), 100, 0); },
         [this] { return nov(); }, [](frmIzvodDok* f) { f->Text1[0]->setText(QStringLiteral("3")); },
         {{3, 500, 0, 0, 500}, {5, 500, 100, 0, 400}}},
        {"an empty first previous balance",
         [] {
             // A null previous balance on the first statement counts as 0, so the closing balance
             // is 0 - 20 + 50 = 30.
             const qint64 i = izvod(1, QVariant());
             stavka(i, kAlfa, QStringLiteral("x"), 20, 50);
         },
         [this] { return izmena(0); }, [](frmIzvodDok*) {}, {{1, 0, 20, 50, 30}}},
        {"no items", [] { izvod(1, 250.0); }, [this] { return izmena(0); }, [](frmIzvodDok*) {}, {{1, 250, 0, 0, 250}}},
        {"a number change moves it in the chain",
         [] {
             // Statement 1 becomes number 4, so number 2 now comes first and takes over the
             // opening 100. The chain runs 120, then 150. The moved statement has no items, so its
             // credit of 10 is worked out again as 0 and it ends at 150.
             izvod(1, 100.0, 0, 10);
             izvod(2, 0.0, 0, 20);
             izvod(3, 0.0, 0, 30);
         },
         [this] { return izmena(0); }, [](frmIzvodDok* f) { f->Text1[0]->setText(QStringLiteral("4")); },
         {{2, 100, 0, 20, 120}, {3, 120, 0, 30, 150}, {4, 150, 0, 0, 150}}},
        {"equal numbers chain by id",
         [] {
             // Two statements share number 2, so the lower id comes first: 10 + 1 = 11, then 11 +
             // 2 = 13. The new statement is proposed as 3 and opens at 13.
             izvod(2, 10.0, 0, 1);
             izvod(2, 0.0, 0, 2);
         },
         [this] { return nov(); }, [](frmIzvodDok*) {}, {{2, 10, 0, 1, 11}, {2, 11, 0, 2, 13}, {3, 13, 0, 0, 13}}},
        {"after a statement was deleted",
         [this] {
             // With number 2 deleted, number 3 must follow number 1 directly and open at 110. It
             // has no items, so its stored credit of 30 becomes 0 at the save.
             izvod(1, 100.0, 0, 10);
             const qint64 d = izvod(2, 0.0, 0, 20);
             stavka(d, kAlfa, QStringLiteral("x"), 0, 20);
             izvod(3, 0.0, 0, 30);
             // The deletion runs in a transaction of its own, which potvrdi() commits before the
             // editor is opened.
             Transakcija t;
             Registri::obrisiDokument(QStringLiteral("fin"), d);
             t.potvrdi();
         },
         [this] { return izmena(1); }, [](frmIzvodDok*) {}, {{1, 100, 0, 10, 110}, {3, 110, 0, 0, 110}}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        RegistarProzora::istovariSve();
        isprazni();
        s.priprema();
        frmIzvodDok* f = s.otvori();
        ASSERT_TRUE(f);
        s.radi(f);
        // Whatever was shown while opening and filling the editor is dropped, so the check below
        // sees only what the save itself says.
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(frmIzvodDok::instanca());
        // The amounts are whole numbers, which doubles hold exactly, so the chains can be compared
        // without a tolerance.
        EXPECT_EQ(lanac(), s.lanac);
        // The card entries are the statement's: its id and date, a time of day, its sums.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice k JOIN izvodi i ON k.k_izvod = i.i_id "
                                      "WHERE k.k_dat = i.i_dat AND k.k_vre <> ''")),
                  broj(QStringLiteral("SELECT count(*) FROM kartice")));
        // No statement's debit may differ from the sum of its card entries; ifnull turns the sum
        // of a statement without entries into 0.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi i WHERE abs(i_duguje - (SELECT ifnull(sum(k_duguje), 0) "
                                      "FROM kartice WHERE k_izvod = i_id)) > 1e-9")),
                  0);
        frmRegistratori* r = frmRegistratori::instanca();
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isEnabled());
    }
}

// Number texts tried on new and on stored statements. Surrounding spaces, leading zeros and the
// local form "1.000,0" are accepted, while fractions, exponents, hexadecimal forms and empty text
// are refused with one message.
TEST_F(IzvodiTest, StatementNumbersAreWholeNumbers) {
    struct Slucaj {
        const char* opis;
        bool nov;
        const char* tekst;
        const char* poruka;  // empty: saved
        int broj;
    };
    const Slucaj slucajevi[] = {
        {"new 12", true, " 12 ", "", 12},     {"new 1.000,0", true, "1.000,0", "", 1000},
        {"changed 1.000,0", false, "1.000,0", "", 1000},
        {"new 12a", true, "12a", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new empty", true, "", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new drop", true, "1; DROP TABLE izvodi", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new letters", true, "7ŠĐŽ", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new 0x10", true, "0x10", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new &H10", true, "&H10", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new 12,5", true, "12,5", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"changed 12,5", false, "12,5", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"changed 12a", false, "12a", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"changed 0012", false, "0012", "", 12},
        {"new 1e400", true, "1e400", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new inf", true, "inf", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new nan", true, "nan", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"new 1e12", true, "1e12", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"changed empty", false, "", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
        {"changed inf", false, "inf", "Broj izvoda mora biti ceo broj. Izvod nije snimljen.", 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        RegistarProzora::istovariSve();
        isprazni();
        // The one statement already stored. A refused save must leave its number at 7 and the
        // number of statements at 1.
        const qint64 stari = izvod(7, 0.0, 0, 0, QStringLiteral("2024-01-05"));
        frmIzvodDok* f = s.nov ? nov() : izmena(0);
        ASSERT_TRUE(f);
        f->Text1[0]->setText(QString::fromUtf8(s.tekst));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        const QString poruka = QString::fromUtf8(s.poruka);
        EXPECT_EQ(dijalozi.tekstovi(), poruka.isEmpty() ? QStringList() : QStringList{poruka});
        if (poruka.isEmpty()) {
            // SQLite keeps a type with each value, so typeof shows that the number was stored as
            // an integer and not as text or a fraction.
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi WHERE i_broj = ? AND typeof(i_broj) = 'integer'"), {s.broj}),
                      1);
        } else {
            // Nothing written, the editor stays open.
            EXPECT_TRUE(frmIzvodDok::instanca());
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), 1);
            EXPECT_EQ(v(QStringLiteral("SELECT i_broj FROM izvodi WHERE i_id = ?"), {stari}).toInt(), 7);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 0);
        }
    }
}

TEST_F(IzvodiTest, ANumberLeftAsProposedTakesTheNextOneAtTheSave) {
    izvod(15);
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Text1[0]->text(), QStringLiteral("16"));
    // Another instance takes number 16 while this editor still shows it as its proposal.
    uDrugojInstanci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat) VALUES (?, 16, '2024-03-01')"), {kReg});
    f->cmdSnimi->click();
    QApplication::processEvents();
    // The user did not type the number, so the save may move on to 17, but it has to say that it
    // did.
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{Snimanje::porukaDrugiBroj(QStringLiteral("16"), QStringLiteral("17"))});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi WHERE i_broj = 17")), 1);
    // Typed repeats still save.
    f = nov();
    ASSERT_TRUE(f);
    // A number typed by the user is respected even when it is taken: 15 is stored a second time,
    // without a message.
    f->Text1[0]->setText(QStringLiteral("15"));
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi WHERE i_broj = 15")), 2);
}

TEST_F(IzvodiTest, ASaveWritesOneLogLineNamingTheStatement) {
    // The log line is put together from pocetak, the statement's id and kraj.
    struct Slucaj {
        bool nov;
        const char* pocetak;
        const char* kraj;
    };
    // The new statement is number 8, one above the stored 7. The log of a change names the number
    // the statement had before, IZ7, although the save gives it number 9.
    for (const Slucaj& s : {Slucaj{true, "Otvoren novi izvod(IZ8) id=", ""},
                            Slucaj{false, "Izmena izvoda(IZ7) id=", ", obrisan stari dokument"}}) {
        SCOPED_TRACE(s.nov);
        RegistarProzora::istovariSve();
        isprazni();
        const qint64 stari = izvod(7);
        stavka(stari, kAlfa, QStringLiteral("x"), 1, 0);
        frmIzvodDok* f = s.nov ? nov() : izmena(0);
        ASSERT_TRUE(f);
        if (!s.nov) f->Text1[0]->setText(QStringLiteral("9"));
        f->DTPicker1->setDate(QDate(2024, 4, 2));
        f->cmdSnimi->click();
        QApplication::processEvents();
        ASSERT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 1);
        // A change keeps the statement's id, so the old one is expected in the log; a new
        // statement has the highest id.
        const qint64 id = s.nov ? v(QStringLiteral("SELECT max(i_id) FROM izvodi")).toLongLong() : stari;
        EXPECT_EQ(v(QStringLiteral("SELECT l_txt FROM log")).toString(),
                  QString::fromUtf8(s.pocetak) + QString::number(id) + QString::fromUtf8(s.kraj));
        // The registers list stands on the new statement (its last row), or on the same
        // ordinal row after a change.
        frmRegistratori* r = frmRegistratori::instanca();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->DataGrid1->currentIndex().row(), s.nov ? r->modelDokumenata()->rowCount() - 1 : 0);
        // The position kept for returning to the row must be back at 0 once the list has been set
        // on it.
        EXPECT_EQ(P::PozicijaReda, 0);
        if (!s.nov) {
            // The entries follow the new date; their due dates stay.
            EXPECT_EQ(v(QStringLiteral("SELECT k_dat || ' ' || k_val FROM kartice")).toString(),
                      QStringLiteral("2024-04-02 2024-03-01"));
            EXPECT_EQ(broj(QStringLiteral("SELECT i_broj FROM izvodi")), 9);
        }
    }
}

TEST_F(IzvodiTest, AFailedSaveRollsBackAndARetryAddsOneStatement) {
    for (bool novi : {true, false}) {
        SCOPED_TRACE(novi);
        RegistarProzora::istovariSve();
        isprazni();
        const qint64 stari = izvod(1, 1000.0);
        stavka(stari, kAlfa, QStringLiteral("staro"), 5, 0);
        frmIzvodDok* f = novi ? nov() : izmena(0);
        ASSERT_TRUE(f);
        unos(f, kBeta1, QStringLiteral("nova"), QStringLiteral("0"), QStringLiteral("300"));
        // The trigger makes each insert into kartice fail in the middle of the save, so whatever
        // the save wrote before that point has to be rolled back.
        Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE INSERT ON kartice BEGIN SELECT RAISE(ABORT, 'disk pun'); END"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        f->cmdSnimi->click();
        QApplication::processEvents();
        // One box is expected, and it must carry the database's own error text.
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano.first().tekst.contains(QStringLiteral("disk pun")));
        // A depth of 0 shows that the failed save left no transaction open, which would otherwise
        // swallow the retry.
        EXPECT_EQ(Transakcija::dubina(), 0);
        // Nothing of the save is left; the editor stays open with its items.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), 1);
        EXPECT_EQ(v(QStringLiteral("SELECT group_concat(k_opis) FROM kartice")).toString(), QStringLiteral("staro"));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 0);
        // The closing balance is still the 0 it was stored with; a chain worked out again would
        // show 1000.
        EXPECT_EQ(lanac(), (QList<QList<double>>{{1, 1000, 0, 0, 0}}));
        ASSERT_EQ(frmIzvodDok::instanca(), f);
        // The new statement has only the typed item; the stored one has its old item and the typed
        // one.
        EXPECT_EQ(f->modelStavki()->rowCount(), novi ? 1 : 2);
        Sql::izvrsi(QStringLiteral("DROP TRIGGER kvar"));
        dijalozi.prikazano.clear();
        // The retry uses the same editor with the same items. A first try that had left a
        // statement behind would make the count 3 for a new one, not 2.
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
        EXPECT_FALSE(frmIzvodDok::instanca());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), novi ? 2 : 1);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 1);
    }
}

// A save compares the stored statement and its entries with what was loaded, and refuses to write
// if another instance has changed them. Entries with the same contents but new ids count as
// changed too.
TEST_F(IzvodiTest, AStatementChangedOrDeletedElsewhereIsNotWritten) {
    struct Slucaj {
        const char* opis;
        const char* drugi;  // what the other instance does to statement ?1
        int izvoda;
    };
    const Slucaj slucajevi[] = {
        {"deleted", "DELETE FROM izvodi WHERE i_id = ?1; DELETE FROM kartice WHERE k_izvod = ?1", 0},
        {"date changed", "UPDATE izvodi SET i_dat = '2024-05-05' WHERE i_id = ?1", 1},
        {"entries replaced",
         "UPDATE kartice SET k_id = k_id + 1000 WHERE k_izvod = ?1", 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        RegistarProzora::istovariSve();
        isprazni();
        const qint64 i = izvod(4);
        stavka(i, kAlfa, QStringLiteral("x"), 3, 0);
        frmIzvodDok* f = izmena(0);
        ASSERT_TRUE(f);
        unos(f, kBeta1, QStringLiteral("nova"), QStringLiteral("1"), QStringLiteral("0"));
        // Commands are split so that each is run separately, and the numbered ?1 becomes a plain
        // ?. The id is bound as many times as ?1 occurs in the command, which is once in each of
        // these.
        for (const QString& naredba : QString::fromLatin1(s.drugi).split(QStringLiteral("; ")))
            uDrugojInstanci(QString(naredba).replace(QStringLiteral("?1"), QStringLiteral("?")),
                            QVariantList(naredba.count(QStringLiteral("?1")), i));
        // Counted after the other instance's change, so it is the state that the refused save must
        // leave untouched.
        const int kartica = broj(QStringLiteral("SELECT count(*) FROM kartice"));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{Snimanje::porukaIzmenjenMeduvremenu()});
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), s.izvoda);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), kartica);
        // No entry may be left pointing at a statement that no longer exists, which matters most
        // in the case where the statement was deleted.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice WHERE k_izvod NOT IN (SELECT i_id FROM izvodi)")), 0);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 0);
        EXPECT_TRUE(frmIzvodDok::instanca());
    }
    // A partner deleted meanwhile.
    RegistarProzora::istovariSve();
    isprazni();
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    unos(f, kBeta1, QStringLiteral("nova"), QStringLiteral("1"), QStringLiteral("0"));
    // The partner goes while his item waits in the temporary table, so the save has to look for
    // him again.
    uDrugojInstanci(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {kBeta1});
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Partner stavke je u međuvremenu obrisan. Izvod nije snimljen.")});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), 0);
}

// A statement naming a partner deleted before it was opened stays savable: the opening
// says so once, the grid names the partner as missing, and the save keeps the item as
// stored. Only a partner deleted after the opening refuses the save.
TEST_F(IzvodiTest, APartnerAlreadyMissingAtTheOpeningKeepsItsItemAndTheSaveGoesOn) {
    struct Slucaj {
        const char* opis;
        bool posleOtvaranja;  // deleted after the editor opened
    };
    // The same partner is deleted before the opening in one round and after it in the other; only
    // the second may stop the save.
    for (const Slucaj& s : {Slucaj{"before", false}, Slucaj{"after", true}}) {
        SCOPED_TRACE(s.opis);
        RegistarProzora::istovariSve();
        isprazni();
        // isprazni() leaves the partners alone and the round before deleted this one, so he is put
        // back. OR IGNORE covers the first round, in which he still exists.
        Sql::izvrsi(QStringLiteral("INSERT OR IGNORE INTO partneri (p_id, p_naziv) VALUES (?, 'Beta')"), {kBeta2});
        const qint64 i = izvod(4);
        stavka(i, kBeta2, QStringLiteral("uplata"), 0, 50);
        stavka(i, kAlfa, QStringLiteral("isplata"), 20, 0);
        if (!s.posleOtvaranja) uDrugojInstanci(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {kBeta2});
        dijalozi.prikazano.clear();
        frmIzvodDok* f = izmena(0);
        ASSERT_TRUE(f);
        if (s.posleOtvaranja) {
            EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
            uDrugojInstanci(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {kBeta2});
        } else {
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{porukaNedostajuPartneri()});
            // The item keeps its partner's id and shows "(obrisan)" in place of the name; the item
            // of the existing partner is not affected.
            EXPECT_EQ(f->modelStavki()->vrednost(0, kPartner).toString(), QStringLiteral("(obrisan)"));
            EXPECT_EQ(f->modelStavki()->vrednost(1, kPartner).toString(), QStringLiteral("Alfa"));
        }
        f->DTPicker1->setDate(QDate(2024, 3, 9));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        if (s.posleOtvaranja) {
            EXPECT_EQ(dijalozi.tekstovi(),
                      QStringList{QStringLiteral("Partner stavke je u međuvremenu obrisan. Izvod nije snimljen.")});
            // The date had been set to 9 March in the editor, so finding 1 March shows that the
            // refusal came with nothing written.
            EXPECT_EQ(v(QStringLiteral("SELECT i_dat FROM izvodi WHERE i_id = ?"), {i}).toString(), QStringLiteral("2024-03-01"));
        } else {
            EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
            EXPECT_FALSE(frmIzvodDok::instanca());
            EXPECT_EQ(v(QStringLiteral("SELECT i_dat || '|' || i_duguje || '|' || i_potrazuje FROM izvodi WHERE i_id = ?"), {i})
                          .toString(),
                      QStringLiteral("2024-03-09|20.0|50.0"));
            // The saved entry still carries the id of the missing partner, so the item was neither
            // dropped nor given to someone else.
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice WHERE k_izvod = ? AND k_par = ?"), {i, kBeta2}), 1);
        }
    }
}

// A statement deleted by another instance after the list was read does not open as an
// empty statement: the opening says so and the registers window is usable again.
TEST_F(IzvodiTest, AStatementDeletedBeforeItsOpeningDoesNotOpen) {
    const qint64 i = izvod(4);
    stavka(i, kAlfa, QStringLiteral("x"), 3, 0);
    // The list must be read before the deletion, so that its row 0 still shows a statement that is
    // gone.
    frmRegistratori* r = registri();
    ASSERT_TRUE(r);
    uDrugojInstanci(QStringLiteral("DELETE FROM kartice WHERE k_izvod = ?"), {i});
    uDrugojInstanci(QStringLiteral("DELETE FROM izvodi WHERE i_id = ?"), {i});
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 1));
    // The button is pressed directly. izmena() would go through registri(), which clicks the
    // register again and would not keep to the list as it was read.
    r->cmdIzmeniDok->click();
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Izvod je u međuvremenu obrisan. Ne može biti otvoren.")});
    EXPECT_FALSE(frmIzvodDok::instanca());
    EXPECT_TRUE(r->isEnabled());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 0);
}

// ---------------------------------------------------------------------------------------
// Keys, boxes, layout, the way in

// A description typed into an item's cell and "Upiši stavku" clicked at once, with no pause:
// the click takes the focus and closes the cell editor, whose text still waits for the event
// loop when the button works. The item keeps the typed text and the new item is added.
TEST_F(IzvodiTest, ACellTypedJustBeforeUpisiStavkuKeepsItsValue) {
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    unos(f, kAlfa, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("0"));
    glavni->show();
    glavni->activateWindow();
    // Focus moves between widgets only in an active window, and the order of focus changes is what
    // this test is about.
    ASSERT_TRUE(QTest::qWaitForWindowActive(glavni.get()));
    auto* ed = urediCeliju(f->DataGrid1, 0, kOpis);
    ASSERT_TRUE(ed);
    ASSERT_EQ(QApplication::focusWidget(), ed);
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("promenjen"));
    // These values are set in code, which takes no focus, so the cell editor stays open with its
    // text until the click below.
    partner(f, kBeta1);
    f->Combo2->setEditText(QStringLiteral("b"));
    f->Text3[0]->setText(QStringLiteral("0"));
    f->Text3[1]->setText(QStringLiteral("2"));
    // A mouse click takes the focus from the cell editor, as the user's click does; calling
    // click() on the button would not.
    QTest::mouseClick(f->cmdSnimiStavku, Qt::LeftButton);
    QApplication::processEvents();
    // The inner query sorts the descriptions first, so the joined text does not depend on the
    // order in which the rows were stored.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(t_opis, '|') FROM (SELECT t_opis FROM ") + tmp() +
                            QStringLiteral(" ORDER BY t_opis)"))
                  .toString(),
              QStringLiteral("b|promenjen"));
}

TEST_F(IzvodiTest, NoBoxStandsOverAnOpenCellEditor) {
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    unos(f, kAlfa, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("0"));
    QAbstractItemModel* m = f->DataGrid1->model();
    StvarnePoruke stvarne;
    // Typing into a description and pressing "Briši stavku": the typed text is the item's
    // before the question.
    stvarne.odgovori = {Dijalozi::Odgovor::Ne};
    auto* ed = urediCeliju(f->DataGrid1, 0, kOpis);
    ASSERT_TRUE(ed);
    ed->setText(QStringLiteral("promenjen"));
    // click() moves no focus, so the cell editor is still open when the button starts its work and
    // has to be closed before the question.
    f->cmdBrisiStavku->click();
    // The box may come in a later event round, so the test waits for its text instead of reading
    // it at once.
    cekajDok([&] { return !stvarne.tekstovi.isEmpty(); });
    EXPECT_EQ(stvarne.tekstovi, QStringList{QStringLiteral("Da li ste sigurni da brišete stavku ")});
    // The typed text is kept although the answer was No: that answer is about deleting the item
    // and not about the edit.
    EXPECT_EQ(v(QStringLiteral("SELECT t_opis FROM ") + tmp()).toString(), QStringLiteral("promenjen"));
    // A text that is no number and Enter: the box comes once the editor has closed.
    f->DataGrid1->setCurrentIndex(m->index(0, kDuguje));
    f->DataGrid1->edit(m->index(0, kDuguje));
    QApplication::processEvents();
    // The cell editor is a child of the grid's viewport and exists only while the cell is being
    // edited.
    ed = f->DataGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(ed);
    ed->setText(QStringLiteral("pet"));
    taster(ed, Qt::Key_Return);
    cekajDok([&] { return stvarne.tekstovi.size() >= 2; });
    ASSERT_EQ(stvarne.tekstovi.size(), 2);
    // The message names the column by its heading, DUGUJE, while the entry line's message uses the
    // label "Duguje".
    EXPECT_EQ(stvarne.tekstovi[1], QStringLiteral("Polje \"DUGUJE\" mora biti broj."));
    // The refused text changes nothing; the debit is still the 1 it was added with.
    EXPECT_EQ(v(QStringLiteral("SELECT t_duguje FROM ") + tmp()).toDouble(), 1.0);
    EXPECT_TRUE(frmIzvodDok::instanca());
}

TEST_F(IzvodiTest, EnterMovesAlongTheEntryOrder) {
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    glavni->activateWindow();
    // hasFocus() is true only in the active window, so the main window is made active before any
    // focus is checked.
    QApplication::setActiveWindow(glavni.get());
    struct Slucaj {
        QWidget* od;
        QWidget* ka;
    };
    // Each pair is a field and the one Enter leads to. The partner and description boxes are tried
    // apart below, because Enter can also choose a partner there and a list may be open.
    const Slucaj slucajevi[] = {
        {f->Text1[0], f->DTPicker1}, {f->DTPicker1, f->Text1[2]}, {f->Text1[2], f->Combo1},
        {f->Text3[0], f->Text3[1]},  {f->Text3[1], f->txtNapomena}, {f->txtNapomena, f->cmdSnimiStavku},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.od->objectName().toStdString());
        s.od->setFocus();
        taster(s.od, Qt::Key_Return);
        EXPECT_TRUE(s.ka->hasFocus());
    }
    // The partner list: Enter with none chosen takes the first, with one chosen goes on.
    f->Combo1->setFocus();
    taster(f->Combo1, Qt::Key_Return);
    // The first Enter chooses the partner and stays in the box; only the second moves on.
    EXPECT_EQ(f->Combo1->currentIndex(), 0);
    taster(f->Combo1, Qt::Key_Return);
    EXPECT_TRUE(f->Combo2->hasFocus() || f->Combo2->lineEdit()->hasFocus());
    // Entering the description box may have opened its list, which would take the next Enter for
    // itself.
    f->Combo2->hidePopup();
    taster(f->Combo2->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(f->Text3[0]->hasFocus());
    // The grid: Enter goes down and stays on the last row; on an empty grid nothing.
    taster(f->DataGrid1, Qt::Key_Return);
    unos(f, kAlfa, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("0"));
    unos(f, kAlfa, QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("0"));
    f->DataGrid1->setCurrentIndex(f->modelStavki()->index(0, kOpis));
    // The grid has two rows: the first Enter goes from row 0 to row 1, and the second finds no row
    // below and stays.
    for (int red : {1, 1}) {
        taster(f->DataGrid1, Qt::Key_Return);
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), red);
    }
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

// The description list opens once as the box is entered and again only on F4 or Alt+Down:
// closing it (a pick, Esc) gives the focus back to the box without opening it again, so the
// user goes on to "Duguje" and the rest of the program stays within reach.
TEST_F(IzvodiTest, TheDescriptionListOpensOnceAsTheBoxIsEntered) {
    // The two entries have the same date and lie on opposite sides, so the amounts copied later
    // show which one was picked.
    stavka(0, kAlfa, QStringLiteral("F-1"), 100, 0);
    stavka(0, kAlfa, QStringLiteral("F-2"), 0, 40);
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    glavni->activateWindow();
    QApplication::setActiveWindow(glavni.get());
    partner(f, kAlfa);
    ASSERT_EQ(f->Combo2->count(), 2);
    QAbstractItemView* lista = f->Combo2->view();
    auto otvorena = [&] { return lista->isVisible(); };
    // The events run; a window that lost its activation to the closed list gets it back,
    // as the window system gives it, and with it the focus to the box it was in.
    auto smiri = [&] {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            // No focus and no open pop-up means that the closed list took the activation with it.
            if (!QApplication::activePopupWidget() && !QApplication::focusWidget()) {
                // The active window is cleared first, because activating a window that Qt already
                // counts as active changes nothing.
                QApplication::setActiveWindow(nullptr);
                QApplication::setActiveWindow(glavni.get());
            }
        }
    };
    // Entering the box by Tab opens the list.
    f->Check1->setFocus();
    smiri();
    ASSERT_TRUE(f->Check1->hasFocus());
    taster(f->Check1, Qt::Key_Tab);
    cekajDok(otvorena);
    ASSERT_TRUE(otvorena());
    // A pick closes it for good and mirrors the entry.
    taster(lista, Qt::Key_Down);
    // Down and Enter pick the second entry, F-2, whose credit of 40 becomes a debit of 40 on the
    // statement.
    taster(lista, Qt::Key_Return);
    smiri();
    EXPECT_FALSE(otvorena());
    EXPECT_EQ(f->Text3[0]->text(), QStringLiteral("40"));
    EXPECT_EQ(f->Text3[1]->text(), QStringLiteral("0"));
    // The keys open it again; Esc closes it, the editor stays.
    struct Kljuc {
        int taster;
        Qt::KeyboardModifiers m;
    };
    QWidget* kutija = f->Combo2;
    // The combo box is editable, so the focus may be on the box itself or on the line edit inside
    // it.
    auto uKutiji = [&] {
        QWidget* w = QApplication::focusWidget();
        return w && (w == f->Combo2 || w == f->Combo2->lineEdit());
    };
    for (const Kljuc& k : {Kljuc{Qt::Key_F4, Qt::NoModifier}, Kljuc{Qt::Key_Down, Qt::AltModifier}}) {
        SCOPED_TRACE(k.taster);
        // Each round starts with the focus in the box, which shows that the list closed before it
        // gave the focus back.
        EXPECT_TRUE(uKutiji());
        taster(kutija, k.taster, k.m);
        cekajDok(otvorena);
        ASSERT_TRUE(otvorena());
        taster(lista, Qt::Key_Escape);
        smiri();
        EXPECT_FALSE(otvorena());
        // Esc also closes the editor when it reaches it, so here it must have been used up by the
        // list.
        ASSERT_TRUE(frmIzvodDok::instanca());
    }
    // Tab goes on to the debit box.
    EXPECT_TRUE(uKutiji());
    taster(kutija, Qt::Key_Tab);
    smiri();
    EXPECT_FALSE(otvorena());
    EXPECT_TRUE(f->Text3[0]->hasFocus());
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

// raspored() works in twips. The partner box is as wide as the window less 1640, so 9015 gives
// 7375 and 10015 gives 8375. The grid's height is the window's less 4015. For a window of 100 by
// 100 these would be negative and are held at 0.
TEST_F(IzvodiTest, LayoutFollowsTheWindowSize) {
    struct Slucaj {
        double w, h;
        Mesto combo, nap, upisi, grid, snimi;
    };
    const Slucaj slucajevi[] = {
        {9015, 8430, {1560, 1800, 7375, 315}, {1560, 2880, 5185, 285}, {6745, 2880, 1095, 300}, {120, 3240, 8775, 4415},
         {7465, 7735, 735, 615}},
        {10015, 9430, {1560, 1800, 8375, 315}, {1560, 2880, 6185, 285}, {7745, 2880, 1095, 300}, {120, 3240, 9775, 5415},
         {8465, 8735, 735, 615}},
        {100, 100, {1560, 1800, 0, 315}, {1560, 2880, 0, 285}, {1560, 2880, 1095, 300}, {120, 3240, 0, 0}, {0, 3320, 735, 615}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.w);
        const auto m = raspored(s.w, s.h);
        EXPECT_EQ(m[QStringLiteral("Combo1")], s.combo);
        EXPECT_EQ(m[QStringLiteral("Combo2")].sirina, s.combo.sirina);
        EXPECT_EQ(m[QStringLiteral("txtNapomena")], s.nap);
        EXPECT_EQ(m[QStringLiteral("cmdSnimiStavku")], s.upisi);
        // The delete button stands directly to the right of the add button, whose width is 1095;
        // in the same way cancel follows save, which is 735 wide.
        EXPECT_EQ(m[QStringLiteral("cmdBrisiStavku")].levo, s.upisi.levo + 1095);
        EXPECT_EQ(m[QStringLiteral("DataGrid1")], s.grid);
        EXPECT_EQ(m[QStringLiteral("cmdSnimi")], s.snimi);
        EXPECT_EQ(m[QStringLiteral("cmdOdustani")].levo, s.snimi.levo + 735);
    }
    // The window applies it at the widget edge.
    frmIzvodDok* f = nov();
    ASSERT_TRUE(f);
    const auto px = [f](double t) { return Twips::uPiksele(t, f); };
    f->resize(px(10015), px(9430));
    QApplication::processEvents();
    // The expected places are worked out from the size the window really has. Whole pixels cannot
    // hold each twip value: at 96 dpi a pixel is 15 twips, and 10015 / 15 is not a whole number.
    const auto m = raspored(Twips::uTwips(f->width(), f), Twips::uTwips(f->height(), f));
    for (const char* ime : {"Combo1", "txtNapomena", "cmdSnimiStavku", "DataGrid1", "cmdSnimi"}) {
        SCOPED_TRACE(ime);
        const Mesto& g = m[QString::fromLatin1(ime)];
        EXPECT_EQ(f->findChild<QWidget*>(QString::fromLatin1(ime))->geometry(),
                  QRect(px(g.levo), px(g.vrh), px(g.sirina), px(g.visina)));
    }
    // The window is made far smaller than its fixed parts, to show that the resize copes with
    // sizes held at 0.
    f->resize(10, 10);
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

TEST_F(IzvodiTest, FromTheMenuThroughTheRegistersWindowWithItsPopUp) {
    stavka(izvod(2), kAlfa, QStringLiteral("Uplata"), 0, 117.25);
    frmRegistratori* r = registri();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->cmdNoviDok->isEnabled());
    EXPECT_TRUE(r->cmdIzmeniDok->isEnabled());
    frmIzvodDok* f = izmena(0);
    ASSERT_TRUE(f);
    // The grid's right button: the window becomes the active one and its pop-up has the export.
    QAction* izvoz = glavni->stavka(QStringLiteral("mnuIzvodStavRepIzvozExcel"));
    ASSERT_TRUE(izvoz);
    EXPECT_TRUE(izvoz->isEnabled());
    // Cleared first, so that the name found after the press was set by that press and not by the
    // opening of the editor.
    P::AktivnaForma.clear();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), f->DataGrid1->viewport()->mapToGlobal(QPointF(5, 5)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->DataGrid1->viewport(), &e);
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmIzvodDok"));
    // Its export writes the item grid as it shows it.
    izvoz->trigger();
    ASSERT_EQ(dijalozi.otvoreno.size(), 1);
    // Reading the workbook back needs the unzip program. Without it the test still proves that a
    // file was handed over for opening, but not what is in it.
    if (imaUnzip()) {
        const CelijeXlsx c = citajXlsx(dijalozi.otvoreno.first());
        EXPECT_TRUE(c.vrednosti.values().contains(QStringLiteral("Uplata")));
        EXPECT_TRUE(c.vrednosti.values().contains(QStringLiteral("POTRAŽUJE")));
    }
    // Every button and key on an empty grid with no partners: nothing breaks, no box.
    Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
    // The open editor has its partner list already loaded, so it is closed and a new one opened
    // after the partners are deleted.
    f->cmdOdustani->click();
    QApplication::processEvents();
    f = nov();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Combo1->count(), 0);
    // Answers of No are kept ready, so a question that should not appear cannot hold up the test;
    // the check below still finds it.
    dijalozi.odgovori = QList<Dijalozi::Odgovor>(10, Dijalozi::Odgovor::Ne);
    for (QPushButton* b : {f->cmdSnimiStavku, f->cmdBrisiStavku}) b->click();
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Down), int(Qt::Key_Delete), int(Qt::Key_A)}) taster(f->DataGrid1, k);
    taster(f->Combo1, Qt::Key_Return);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    EXPECT_EQ(f->modelStavki()->rowCount(), 0);
}

TEST_F(IzvodiTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    glavni->resize(1200, 760);
    const qint64 i = izvod(12, 1000.0);
    stavka(i, kAlfa, QStringLiteral("Uplata po fakturi 15"), 0, 1200.5, 1, QStringLiteral("avans"));
    stavka(i, kBeta2, QStringLiteral("Isplata"), 340, 0, 117.25);
    // An entry of no statement, so that the description list in the picture also shows a
    // document's line beside the statement's own.
    stavka(0, kAlfa, QStringLiteral("UL15"), 1200.5, 0, 1, {}, QStringLiteral("2024-02-20"));
    frmIzvodDok* f = izmena(0);
    ASSERT_TRUE(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    f->Check1->setChecked(true);
    // Choosing the partner after ticking the box loads his card entries, which the second and
    // third pictures show.
    partner(f, kAlfa);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/izvod.png")));
    f->Combo2->showPopup();
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/izvod-spisak.png")));
    // The opened list is a window of its own and is not part of what the main window's grab()
    // paints, so it gets its own picture.
    if (QWidget* p = f->Combo2->view()->window()) EXPECT_TRUE(p->grab().save(folder + QStringLiteral("/izvod-spisak-lista.png")));
    f->Combo2->hidePopup();
}

}  // namespace

// A rate typed into the statement's rate box is refused at the save as every editor's rate
// is, nothing written; a rate of many decimals shows from its first digit.
TEST_F(IzvodiTest, ARateThatIsNoRateIsRefusedAtTheSaveAndALongOneShowsFromItsFirstDigit) {
    // There are two refusals. 1e400 is too large for a double and inf is not finite, so both count
    // as no number. 1e12 is a number, but the range ends just below it.
    const QString nijeBroj = QStringLiteral("Polje \"Kurs\" mora biti broj.");
    const QString opseg = QStringLiteral("Polje \"Kurs\" mora biti broj veći od nule i manji od 1.000.000.000.000.");
    const struct {
        const char* kurs;
        QString poruka;
    } slucajevi[] = {{"1e400", nijeBroj}, {"inf", nijeBroj}, {"-1e400", nijeBroj}, {"0", opseg},
                     {"-2", opseg},       {"1e12", opseg},   {"117,2", QString()}};
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.kurs);
        RegistarProzora::istovariSve();
        isprazni();
        frmIzvodDok* f = nov();
        ASSERT_TRUE(f);
        // The item is added while the rate box still holds its first value, so the typed rate is
        // judged by the save and not by the add button.
        unos(f, kAlfa, QStringLiteral("uplata"), QStringLiteral("100"), QStringLiteral("0"));
        f->Text1[2]->setFocus();
        // The old rate is selected so that the keys replace it; otherwise the digits would be
        // added to it.
        f->Text1[2]->selectAll();
        QTest::keyClicks(f->Text1[2], QString::fromLatin1(s.kurs));
        dijalozi.prikazano.clear();
        QTest::mouseClick(f->cmdSnimi, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka.isEmpty() ? QStringList() : QStringList{s.poruka});
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), s.poruka.isEmpty() ? 1 : 0);
        if (!s.poruka.isEmpty()) {
            ASSERT_EQ(frmIzvodDok::instanca(), f);
            // After a refusal the focus must be back in the rate box, though the click had moved
            // it to the save button.
            EXPECT_EQ(QApplication::focusWidget(), f->Text1[2]);
        }
    }
    RegistarProzora::istovariSve();
    isprazni();
    const qint64 i = izvod(3);
    // The rate has twelve decimals, all of which must come back in the box.
    stavka(i, kAlfa, QStringLiteral("uplata"), 0, 50, 117.253356534524);
    frmIzvodDok* f = izmena(0);
    ASSERT_TRUE(f);
    // Making the row current copies the item's rate into the statement's rate box.
    f->DataGrid1->setCurrentIndex(f->modelStavki()->index(0, kDatum));
    EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("117,253356534524"));
    // With the cursor at 0 the box shows the start of the text; at the end, a long rate would show
    // its last digits.
    EXPECT_EQ(f->Text1[2]->cursorPosition(), 0);
}

// A long rate typed into the statement's rate box shows from its first digit once Tab leaves
// the box, as a rate the editor sets does; the posting order's rate box alike. The box stayed
// on the rate's last digits.
TEST_F(IzvodiTest, ALongRateTypedShowsFromItsFirstDigitOnceTabLeavesTheBox) {
    glavni->show();
    glavni->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(glavni.get()));
    // Each case opens one editor and returns its rate box, or null if the editor did not open, so
    // both go through the same steps.
    const struct {
        const char* urednik;
        std::function<QLineEdit*()> otvori;
    } slucajevi[] = {
        {"statement",
         [this]() -> QLineEdit* {
             frmIzvodDok* f = nov();
             return f ? f->Text1[2] : nullptr;
         }},
        {"posting order",
         [this]() -> QLineEdit* {
             novDokument("mnuNaloziGK", 1);
             frmNalogDok* f = frmNalogDok::instanca();
             return f ? f->txtKurs : nullptr;
         }},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.urednik);
        QLineEdit* kurs = s.otvori();
        ASSERT_TRUE(kurs);
        // Entered, its text selected for typing over, then typed over.
        kurs->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(kurs->hasFocus());
        // Entering the box selects the whole text, so the keys below replace the old rate and are
        // not added to it.
        ASSERT_EQ(kurs->selectedText(), kurs->text());
        QTest::keyClicks(kurs, QStringLiteral("117,253356534524"));
        // If the text fitted, it would be seen from its start wherever the cursor stood, and the
        // test would prove nothing.
        ASSERT_GT(kurs->fontMetrics().horizontalAdvance(kurs->text()), kurs->width());  // wider than its box
        QTest::keyClick(kurs, Qt::Key_Tab);
        ASSERT_FALSE(kurs->hasFocus());
        // The cursor may be moved only after the focus change has been handled, so the test waits
        // for it.
        cekajDok([&] { return kurs->cursorPosition() == 0; });
        // QLineEdit works out its horizontal scroll while painting, so it is painted before the
        // cursor's place is read.
        kurs->repaint();
        EXPECT_EQ(kurs->text(), QStringLiteral("117,253356534524"));
        // Painted from its start: the text's beginning, where the cursor now is, at the left edge.
        EXPECT_EQ(kurs->cursorPosition(), 0);
        // Position 0 alone does not show where the text is drawn. A cursor rectangle in the left
        // quarter of the box shows that the text is scrolled to its start.
        EXPECT_LT(kurs->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), kurs->width() / 4);
        // The editor is closed before the other one is opened, so the next round finds the main
        // window free.
        RegistarProzora::istovariSve();
        QApplication::processEvents();
    }
}

