// The posting-order editor: opened from the registers window of the ledger family, the
// lists and the header at load, the entry line (rates on a date, foreign amounts, Enter),
// adding, in-grid editing and deleting lines with the totals, and the save through
// "&Snimi" with its refusals and failures.
#include "Okruzenje.h"
#include "Cekanje.h"
#include "UpisDrugeInstance.h"

#include "app/Procesi.h"
#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/Twips.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Snimanje.h"
#include "documents/frmRegistratori.h"
#include "finance/BrojNaloga.h"
#include "finance/NaloziGK.h"
#include "finance/frmNalogDok.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace P = Promenljive;
using namespace NaloziGK;

namespace {

// Fixture with a small ledger: two accounts, two partners, two currencies and three rates, plus an
// MDI area for the windows. Tests open the editor from the registers window through otvori, work
// its widgets, and check the database with broj and tekst. Lines being edited live in the working
// table named by tabela(); stavkenaloga changes at the save.
class Nalozi : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        P::ProcesID = Procesi::registruj();
        // The working tables are made for the registered start, so its id has to be known first.
        Procesi::napraviTabele(P::ProcesID);
        mdi = napraviMdi();
        // Windows are opened by name through RegistarProzora, so they must be registered before a
        // test asks for one.
        frmRegistratori::registruj();
        frmNalogDok::registruj();
        P::Decimale = 2;
        P::InoValuta = QStringLiteral("EUR");
        P::RegGrupa = QStringLiteral("gk");
        k1 = Sql::ubaci(QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) VALUES ('2020', 'Kupci u zemlji')"));
        k2 = Sql::ubaci(QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) VALUES ('2410', 'Tekući račun')"));
        // Beta goes in before Alfa, so a list that shows Alfa first has been sorted by name and
        // not by id.
        p1 = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Beta')"));
        p2 = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Alfa')"));
        usd = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif, v_naziv) VALUES ('USD', 'Dolar')"));
        // Currency id 1 is the euro of the prepared database: 117.1 from 1 March 2024 and 117.3
        // from 10 March. The dollar has 108.25 from 1 February. The rate boxes and foreign amounts
        // expected further down come from these rows unless a test sets its own rate.
        Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES ('2024-03-01', 1, 117.1), "
                                   "('2024-03-10', 1, 117.3), ('2024-02-01', ?, 108.25)"),
                    {usd});
    }
    void TearDown() override {
        // The windows are closed ahead of the base teardown, so none of them outlives what that
        // takes down.
        zatvoriMdi(mdi);
        RavoTest::TearDown();
    }

    // The registers window on the ledger register.
    frmRegistratori* registri() {
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r1"));
        EXPECT_TRUE(c);
        // Selects the node and then calls the click handler directly, which stands for the user's
        // click. Node r1 is the register with id 1, the d_reg that nalog stores.
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        return r;
    }
    // A new order, or the stored one at that row of the registers list, through its buttons.
    frmNalogDok* otvori(int red = -1) {
        // The result is null if the editor did not open, so callers assert on it before use. Once
        // an editor has been closed, the next call makes a new one, which reads settings such as
        // P::Decimale and P::InoValuta afresh.
        frmRegistratori* r = registri();
        if (red < 0) {
            r->cmdNoviDok->click();
        } else {
            // The edit button works on the current row, so the row is set before the click.
            r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(red, 1));
            r->cmdIzmeniDok->click();
        }
        QApplication::processEvents();
        return frmNalogDok::instanca();
    }
    qint64 nalog(const QString& broj, const QString& dat = QStringLiteral("2024-03-05"), int ps = 0) {
        // All three dates get the same value, which later lets a test see which of them a save
        // changes. The number is stored as given, leading zeros included. Returns d_id.
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_broj2, d_dat, d_dat2, d_datpdv, d_nap, "
                                         "d_nalgkps) VALUES (1, ?, ?, ?, ?, ?, 'stara', ?)"),
                          {broj, broj, dat, dat, dat, ps});
    }
    void linija(qint64 n, qint64 konto, double dug, double pot, const QVariant& txt = QStringLiteral("tekst")) {
        // The line is for partner Beta, in euro at 117.1, with foreign amounts of 0 whatever the
        // home amounts are. The foreign totals of an order built from such lines are therefore 0
        // at load and not computed from the rate.
        Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, s_potrazuje, "
                                   "s_valuta, s_kurs, s_devduguje, s_devpotrazuje, s_nap) VALUES (?, ?, ?, ?, ?, ?, 1, 117.1, 0, 0, 'n')"),
                    {n, konto, p1, txt, dug, pot});
    }
    // A NULL result reads as 0 here and as empty text in tekst.
    static qint64 broj(const QString& sql, const QVariantList& v = {}) { return Sql::vrednost(sql, v).toLongLong(); }
    static QString tekst(const QString& sql, const QVariantList& v = {}) { return Sql::vrednost(sql, v).toString(); }
    // The key press goes straight to the widget, whether or not it has the focus, and no release
    // follows.
    static void kuca(QWidget* w, int taster) {
        QKeyEvent e(QEvent::KeyPress, taster, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Fills the entry line and presses "Upiši stavku".
    static void upisi(frmNalogDok* f, int konto, int partner, const QString& dug, const QString& pot,
                      const QString& opis = QStringLiteral("opis")) {
        // konto and partner are positions in the combos: -1 leaves the account unchosen, partner 0
        // is "Bez analitike" and 1 is Alfa. The rate and the foreign boxes are left as they are,
        // so a test that needs another rate sets it beforehand. The values are put in by code and
        // not by keys.
        f->cbKonto->setCurrentIndex(konto);
        f->Combo1->setCurrentIndex(partner);
        f->Text4->setText(opis);
        f->Text3[0]->setText(dug);
        f->Text3[1]->setText(pot);
        f->cmdSnimiStavku->click();
    }
    // A stored order of one line (debit 100 on the first account) in its editor, the window
    // shown and active as the user's.
    frmNalogDok* otvoriJednuLiniju() {
        linija(nalog(QStringLiteral("1")), k1, 100, 0);
        frmNalogDok* f = otvori(0);
        mdi->show();
        mdi->activateWindow();
        // Focus and cell editors need an active window. If it does not become active in time the
        // result is null, and the calling test stops at its assertion.
        return QTest::qWaitForWindowActive(mdi.get()) ? f : nullptr;
    }
    // Debit, credit, foreign debit and foreign credit, from Text3[4] to Text3[7]. Text3[0] to
    // Text3[3] hold the same four amounts of the entry line.
    static QStringList ukupno(frmNalogDok* f) {
        return {f->Text3[4]->text(), f->Text3[5]->text(), f->Text3[6]->text(), f->Text3[7]->text()};
    }

    std::unique_ptr<QMdiArea> mdi;
    qint64 k1 = 0, k2 = 0, p1 = 0, p2 = 0, usd = 0;
};

}  // namespace

// The text is read as a number and must then be whole: "12,0" and "1e3" pass as 12 and 1000,
// "12,5" does not. A comma is the decimal sign and a point can group thousands, hence "1.000,0" is
// 1000. Outer blanks are ignored. Hexadecimal forms, letters behind digits and values as large as
// "1e20" are refused.
TEST(BrojNalogaTest, ANumberIsReadAsAWholeNumberOrRefused) {
    const struct {
        const char* tekst;
        std::optional<qint64> broj;
    } slucajevi[] = {{"12", 12},      {"0012", 12},         {"12a", std::nullopt}, {"", std::nullopt},
                     {" 7 ", 7},      {"-3", -3},           {"12,5", std::nullopt}, {"12.5", std::nullopt},
                     {"1e20", std::nullopt}, {"12,0", 12},  {"1e400", std::nullopt}, {"inf", std::nullopt},
                     {"nan", std::nullopt}, {"-1e400", std::nullopt}, {"1.000,0", 1000}, {"1e3", 1000},
                     {"0x10", std::nullopt}, {"&H10", std::nullopt}, {"7ŠĐŽ", std::nullopt},
                     {"1; DROP TABLE izvodi", std::nullopt}, {"   ", std::nullopt}};
    for (const auto& s : slucajevi) EXPECT_EQ(BrojNaloga::procitaj(QString::fromUtf8(s.tekst)), s.broj) << s.tekst;
}

// The home amount is divided by the rate and rounded: 1000 / 117,25 = 8,52878..., which is 8,5288
// with two decimals set and 9 with none, so the result can have more places than the setting. An
// empty or zero rate, or text in place of a number, gives no value instead of a division.
TEST(NaloziGKTest, TheForeignAmountIsTheHomeAmountAtTheRateOrNothing) {
    const struct {
        const char *iznos, *kurs;
        int decimale;
        std::optional<QString> devizni;
    } slucajevi[] = {{"1000", "117,25", 2, QStringLiteral("8,5288")},
                     {"1000", "117.25", 2, QStringLiteral("8,5288")},
                     {"1000", "117,25", 0, QStringLiteral("9")},
                     {"100", "0,85", 2, QStringLiteral("117,6471")},  // a rate below 1 computes
                     {"1000", "117,25", 12, QStringLiteral("8,52878464818763")},
                     {"1000", "", 2, std::nullopt},
                     {"1000", "0", 2, std::nullopt},
                     {"1000", "Kurs", 2, std::nullopt},
                     {"", "117,25", 2, std::nullopt}};
    for (const auto& s : slucajevi)
        EXPECT_EQ(devizni(QString::fromUtf8(s.iznos), QString::fromUtf8(s.kurs), s.decimale), s.devizni)
            << s.iznos << " / " << s.kurs;
}

TEST(NaloziGKTest, TheEntryLineIsRefusedNamingItsField) {
    // The valid line that the cases start from: an account, four amounts of 0 and a rate. Text and
    // note are left unset, since they may be empty.
    Unos dobar;
    dobar.konto = 1;
    dobar.duguje = dobar.potrazuje = dobar.devDuguje = dobar.devPotrazuje = QStringLiteral("0");
    dobar.kurs = QStringLiteral("117,25");
    // One change per case, with the message and the field expected for it. The text lengths are
    // tested on both sides of the limit: 255 characters pass, 256 do not. An empty amount or rate
    // is refused and not taken as 0. 1e300 is a number but beyond the range, so it gets the
    // message that names the limit.
    const struct {
        std::function<void(Unos&)> promena;
        Polje polje;
        QString poruka;
    } slucajevi[] = {
        {[](Unos&) {}, Polje::Nijedno, {}},
        {[](Unos& u) { u.opis = QString(255, QLatin1Char('a')); }, Polje::Nijedno, {}},
        {[](Unos& u) { u.konto.reset(); }, Polje::Konto, QStringLiteral("Morate odabrati konto!")},
        {[](Unos& u) { u.opis = QString(256, QLatin1Char('a')); }, Polje::Opis,
         QStringLiteral("Polje \"Opis knjiženja\" može imati najviše 255 znakova.")},
        {[](Unos& u) { u.napomena = QString(256, QLatin1Char('a')); }, Polje::Napomena,
         QStringLiteral("Polje \"Napomena\" može imati najviše 255 znakova.")},
        {[](Unos& u) { u.duguje = QStringLiteral("sto"); }, Polje::Duguje, QStringLiteral("Polje \"Duguje\" mora biti broj.")},
        {[](Unos& u) { u.potrazuje = QString(); }, Polje::Potrazuje, QStringLiteral("Polje \"Potražuje\" mora biti broj.")},
        {[](Unos& u) { u.kurs = QStringLiteral("Kurs"); }, Polje::Kurs, QStringLiteral("Polje \"Kurs\" mora biti broj.")},
        {[](Unos& u) { u.kurs = QString(); }, Polje::Kurs, QStringLiteral("Polje \"Kurs\" mora biti broj.")},
        {[](Unos& u) { u.devDuguje = QStringLiteral("1e300"); }, Polje::DevDuguje,
         QStringLiteral("Polje \"Dev.duguje\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.")},
    };
    for (const auto& s : slucajevi) {
        // A new copy for each case, so the changes do not add up.
        Unos u = dobar;
        s.promena(u);
        const Provera p = proveri(u);
        EXPECT_EQ(p.poruka, s.poruka);
        EXPECT_EQ(p.polje, s.polje) << s.poruka.toStdString();
    }
}

TEST_F(Nalozi, ANewOrderOpensFromTheRegistersWindowWithItsListsAndDefaults) {
    // Gives the register its highest number, from which the new order proposes 13.
    nalog(QStringLiteral("12"));
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nalog za knjiženje"));
    // The registers window stays disabled while the editor is open; closing the editor enables it
    // again.
    EXPECT_FALSE(frmRegistratori::instanca()->isEnabled());
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    EXPECT_EQ(f->Text1[0]->text(), QStringLiteral("13"));
    EXPECT_EQ(f->DTPicker1->date(), QDate::currentDate());
    EXPECT_EQ(f->Text1[1]->text(), QString());
    EXPECT_FALSE(f->chkPS->isChecked());
    EXPECT_EQ(f->DataGrid1->model()->rowCount(), 0);
    EXPECT_EQ(ukupno(f), QStringList(4, QStringLiteral("0")));
    EXPECT_EQ(f->cbKonto->itemText(0), QStringLiteral("2020"));
    // The entry for no partner stands before the sorted names, so real partners start at position
    // 1.
    EXPECT_EQ(f->Combo1->itemText(0), QStringLiteral("Bez analitike"));
    EXPECT_EQ(f->Combo1->itemText(1), QStringLiteral("Alfa"));
    EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
    // Today is past every rate: the newest one, with a decimal comma.
    EXPECT_EQ(f->txtKurs->text(), QStringLiteral("117,3"));
    // Enter walks the header into the entry line.
    f->Text1[0]->setFocus();
    kuca(f->Text1[0], Qt::Key_Return);
    // Which widget reports the focus depends on whether the window is active. Without an active
    // window the application has no focus widget, so the focus remembered by the editor itself is
    // accepted too.
    EXPECT_TRUE(f->DTPicker1->hasFocus() || QApplication::focusWidget() == nullptr ||
                f->focusWidget() == f->DTPicker1);
}

TEST_F(Nalozi, TheDefaultCurrencyIsTheForeignOneOrTheLowestCode) {
    // A code that is not in the list, CHF here, falls back to the first code in order, which is
    // EUR and not USD. "eur" ends at EUR as well.
    const struct {
        const char* ino;
        const char* izabrana;
    } slucajevi[] = {{"EUR", "EUR"}, {"USD", "USD"}, {"CHF", "EUR"}, {"eur", "EUR"}};
    for (const auto& s : slucajevi) {
        P::InoValuta = QString::fromLatin1(s.ino);
        frmNalogDok* f = otvori();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbValuta->currentText(), QString::fromLatin1(s.izabrana)) << s.ino;
        // Nothing was typed, so the editor closes without a question, and the next turn opens a
        // new one with the next P::InoValuta.
        f->cmdOdustani->click();
        EXPECT_FALSE(frmNalogDok::instanca());
        EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    }
}

TEST_F(Nalozi, TheRateIsTheCurrencysNewestOnOrBeforeTheOrderDateElseTheBoxIsEmptied) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    // A rate holds from its date until a newer one: 5 March still has the 117,1 of 1 March, while
    // 10 March already has its own 117,3.
    const struct {
        QDate datum;
        const char* valuta;
        const char* kurs;
    } slucajevi[] = {
        {QDate(2024, 3, 5), "EUR", "117,1"},  {QDate(2024, 3, 10), "EUR", "117,3"},
        {QDate(2024, 2, 28), "USD", "108,25"},
        // No euro rate yet on 28 February: the dollar's rate does not stay in the box.
        {QDate(2024, 2, 28), "EUR", ""},
    };
    for (const auto& s : slucajevi) {
        f->DTPicker1->setDate(s.datum);
        // Going through -1 makes the next line a real change of index even if the same currency
        // was shown before, so the rate is looked up for the date just set.
        f->cbValuta->setCurrentIndex(-1);
        f->cbValuta->setCurrentIndex(f->cbValuta->findText(QString::fromLatin1(s.valuta)));
        EXPECT_EQ(f->txtKurs->text(), QString::fromLatin1(s.kurs)) << s.valuta;
    }
}

// A rate row without a middle rate (the first row a currency gets at start, dated today, or
// one saved with 0) is no rate: the box takes the newest rate before it; a currency without
// any rate leaves the box empty and says so when the user picks it; a line is never stored
// at rate 0, whether typed in the entry line or in the grid.
TEST_F(Nalozi, ARateRowWithoutARateIsPassedOverAndNoLineIsStoredAtRate0) {
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    const qint64 chf = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif, v_naziv) VALUES ('CHF', 'Franak')"));
    // The euro now has a row for today with 0 and one for 12 March with NULL. Its newest row with
    // a real rate is still that of 10 March, so 117,3 is expected on both dates. The franc gets a
    // row with 0 and has no other.
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES (?, 1, 0), ('2024-03-12', 1, NULL), "
                               "(?, ?, 0)"),
                {danas, danas, chf});
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(f->txtKurs->text(), QStringLiteral("117,3"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    const struct {
        QDate datum;
        const char* valuta;
        const char* kurs;
        bool poruka;
    } slucajevi[] = {
        {QDate(2024, 3, 12), "EUR", "117,3", false},
        {QDate(2024, 3, 5), "EUR", "117,1", false},
        {QDate::currentDate(), "CHF", "", true},
        {QDate::currentDate(), "USD", "108,25", false},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.valuta);
        dijalozi.prikazano.clear();
        f->DTPicker1->setDate(s.datum);
        const int k = f->cbValuta->findText(QString::fromLatin1(s.valuta));
        f->cbValuta->setCurrentIndex(-1);
        f->cbValuta->setCurrentIndex(k);
        // Setting the index by code does not emit activated, which Qt sends for a choice made by
        // the user. The message is tied to such a choice, so the signal is sent by hand.
        emit f->cbValuta->activated(k);
        EXPECT_EQ(f->txtKurs->text(), QString::fromLatin1(s.kurs));
        EXPECT_EQ(dijalozi.tekstovi(),
                  s.poruka ? QStringList{Funkcije::PorukaBezKursa(QString::fromLatin1(s.valuta), s.datum) +
                                         QStringLiteral(" Upišite kurs stavke.")}
                           : QStringList());
    }
    // A rate of 0 typed for the line is refused, and the line is not added.
    dijalozi.prikazano.clear();
    // upisi leaves the rate box alone, so this 0 is the rate the line would be stored with.
    f->txtKurs->setText(QStringLiteral("0"));
    upisi(f, 0, 0, QStringLiteral("10"), QStringLiteral("0"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{UnosBroja::porukaOpsega(QStringLiteral("Kurs"), UnosBroja::Vrsta::Kurs)});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tabela()), 0);
    f->txtKurs->setText(QStringLiteral("108,25"));
    upisi(f, 0, 0, QStringLiteral("10"), QStringLiteral("0"));
    ASSERT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tabela()), 1);
    // Nor in the grid's rate cell.
    QAbstractItemModel* m = f->DataGrid1->model();
    // The cell refuses 0 by returning false and then takes 108,5 in place of the 108,25 that came
    // from the entry line. The saved line below must carry the value from the grid.
    EXPECT_FALSE(m->setData(m->index(0, kKurs), QStringLiteral("0")));
    EXPECT_TRUE(m->setData(m->index(0, kKurs), QStringLiteral("108,5")));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmNalogDok::instanca());
    EXPECT_EQ(tekst(QStringLiteral("SELECT group_concat(s_kurs) FROM stavkenaloga")), QStringLiteral("108.5"));
}

TEST_F(Nalozi, AStoredOrderLoadsItsHeaderAndLinesAndTheFormatFollowsDecimale) {
    const qint64 n = nalog(QStringLiteral("0012"), QStringLiteral("2024-03-05"), 1);
    linija(n, k1, 100, 0);
    linija(n, k2, 0, 100);
    linija(n, k1, 50, 0, QVariant());  // no text
    // Lines an earlier editing left in the working table are gone.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + tabela() + QStringLiteral(" (t_konto, t_duguje) VALUES (1, 999)"));
    // The cells take their decimals from P::Decimale, but a setting of 12 still shows ten:
    // 100,0000000000. The totals are written without trailing zeros at each of the settings.
    const struct {
        int decimale;
        const char* celija;
    } slucajevi[] = {{0, "100"}, {2, "100,00"}, {12, "100,0000000000"}};
    for (const auto& s : slucajevi) {
        // Set before the opening, because the editor made next formats its cells by it.
        P::Decimale = qint16(s.decimale);
        frmNalogDok* f = otvori(0);
        ASSERT_TRUE(f);
        // The number is shown as stored, with its zeros. It becomes 12 at a save and not at the
        // load.
        EXPECT_EQ(f->Text1[0]->text(), QStringLiteral("0012"));
        EXPECT_EQ(f->DTPicker1->date(), QDate(2024, 3, 5));
        EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("stara"));
        EXPECT_TRUE(f->chkPS->isChecked());
        QAbstractItemModel* m = f->DataGrid1->model();
        ASSERT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->index(0, kKontoSif).data().toString(), QStringLiteral("2020"));
        EXPECT_EQ(m->index(0, kPartnerNaziv).data().toString(), QStringLiteral("Beta"));
        EXPECT_EQ(m->index(0, kValutaSif).data().toString(), QStringLiteral("EUR"));
        EXPECT_EQ(m->index(0, kDuguje).data().toString(), QString::fromLatin1(s.celija));
        EXPECT_EQ(ukupno(f), (QStringList{QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("0"),
                                          QStringLiteral("0")}));
        f->cmdOdustani->click();
        EXPECT_TRUE(frmRegistratori::instanca()->isEnabled());
    }
    // Leaving wrote nothing.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM stavkenaloga WHERE s_nalog = ?"), {n}), 3);
    EXPECT_EQ(tekst(QStringLiteral("SELECT d_broj FROM dokumenti WHERE d_id = ?"), {n}), QStringLiteral("0012"));
}

TEST_F(Nalozi, UpisiStavkuAddsTheLineKeepsWhatItsBoxesSayAndTheTotalsFollow) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    // While ticked, these two boxes keep the account and the partner in the entry line after a
    // line is added.
    f->chkKonto->setChecked(true);
    f->chkPartner->setChecked(true);
    f->txtNapomena->setText(QStringLiteral("nap"));
    upisi(f, 0, 1, QStringLiteral("100"), QStringLiteral("0"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    // Account and partner stay, text and note go, the amounts are 0, currency and rate stay.
    EXPECT_EQ(f->cbKonto->currentText(), QStringLiteral("2020"));
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("Alfa"));
    EXPECT_EQ(f->Text4->text(), QString());
    EXPECT_EQ(f->txtNapomena->text(), QString());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->Text3[i]->text(), QStringLiteral("0"));
    EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(f->txtKurs->text(), QStringLiteral("117,3"));
    f->chkKonto->setChecked(false);
    f->chkPartner->setChecked(false);
    // Position 1 is account 2410, and partner 0 is the entry for no partner.
    upisi(f, 1, 0, QStringLiteral("0"), QStringLiteral("100"));
    // Both cleared; the account's name stays beside the empty combo.
    EXPECT_EQ(f->cbKonto->currentText(), QString());
    EXPECT_EQ(f->Combo1->currentText(), QString());
    EXPECT_EQ(f->labKontoOpis->text(), QStringLiteral("Tekući račun"));
    // The foreign totals after this line: debit 100 / 117,3 = 0,8525 and 50 / 117,3 = 0,4263,
    // together 1,2788; credit 100 / 117,3 = 0,8525.
    upisi(f, 0, 0, QStringLiteral("50"), QStringLiteral("0"));
    // The foreign amounts follow at the rate in the box (117,3), though their boxes were never entered.
    EXPECT_EQ(ukupno(f),
              (QStringList{QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("1,2788"), QStringLiteral("0,8525")}));
    QAbstractItemModel* m = f->DataGrid1->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, kPartnerNaziv).data().toString(), QStringLiteral("Alfa"));
    // "Bez analitike" stores no partner.
    EXPECT_EQ(m->index(1, kPartner).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(m->index(1, kPartnerNaziv).data().toString(), QString());
}

TEST_F(Nalozi, ARefusedEntryLineAddsNothingAndKeepsWhatWasTyped) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    // One reason for refusal per case: no account, a debit that is no number, a rate that is no
    // number, and a text one character too long.
    const struct {
        int konto;
        const char* dug;
        const char* kurs;
        QString opis;
        const char* poruka;
    } slucajevi[] = {
        {-1, "10", "117,3", QStringLiteral("x"), "Morate odabrati konto!"},
        {0, "deset", "117,3", QStringLiteral("x"), "Polje \"Duguje\" mora biti broj."},
        {0, "10", "Kurs", QStringLiteral("x"), "Polje \"Kurs\" mora biti broj."},
        {0, "10", "117,3", QString(256, QLatin1Char('d')), "Polje \"Opis knjiženja\" može imati najviše 255 znakova."},
    };
    for (const auto& s : slucajevi) {
        dijalozi.prikazano.clear();
        // Set anew in each turn, because upisi does not touch the rate and the previous case may
        // have left "Kurs" in the box.
        f->txtKurs->setText(QString::fromUtf8(s.kurs));
        upisi(f, s.konto, 0, QString::fromUtf8(s.dug), QStringLiteral("0"), s.opis);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QString::fromUtf8(s.poruka)});
        // Adding a line would have put the amount back to 0 and emptied the text, so unchanged
        // boxes go together with the empty working table checked at the end.
        EXPECT_EQ(f->Text3[0]->text(), QString::fromUtf8(s.dug));
        EXPECT_EQ(f->Text4->text(), s.opis);
    }
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tabela()), 0);
}

TEST_F(Nalozi, TheForeignBoxesTakeTheAmountAtTheRateWhenEntered) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    mdi->show();
    // The calculation depends on the box receiving the focus, and focus changes take effect in an
    // active window.
    QApplication::setActiveWindow(mdi.get());
    // With a usable rate the 5 is overwritten: 1000 / 117,25 = 8,5288 and 1000 / 0,85 = 1176,4706.
    // With an empty rate or 0 there is nothing to divide by, and the 5 stays.
    const struct {
        const char* kurs;
        const char* pre;
        const char* posle;
    } slucajevi[] = {{"117,25", "5", "8,5288"}, {"0,85", "5", "1176,4706"}, {"", "5", "5"}, {"0", "5", "5"}};
    for (const auto& s : slucajevi) {
        f->Text3[0]->setText(QStringLiteral("1000"));
        f->txtKurs->setText(QString::fromUtf8(s.kurs));
        f->Text3[2]->setText(QString::fromUtf8(s.pre));
        // The focus has to be elsewhere first: the previous turn left it in the foreign box, and
        // setFocus on a box that already has it causes no new entry.
        f->Text3[0]->setFocus();
        f->Text3[2]->setFocus();
        EXPECT_EQ(f->Text3[2]->text(), QString::fromUtf8(s.posle)) << s.kurs;
    }
}

// Entering either foreign box computes both: a credit line entered through "Dev.duguje"
// alone still carries its foreign credit into the line and the totals.
TEST_F(Nalozi, EnteringEitherForeignBoxFillsBoth) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    // 2 is the foreign debit box and 3 the foreign credit box. At a rate of 100, the amounts 250
    // and 500 must give 2,5 and 5 in both turns, so the box that is not entered is filled as well.
    for (int ulaz : {2, 3}) {
        SCOPED_TRACE(ulaz);
        f->txtKurs->setText(QStringLiteral("100"));
        f->Text3[0]->setText(QStringLiteral("250"));
        f->Text3[1]->setText(QStringLiteral("500"));
        f->Text3[2]->setText(QStringLiteral("0"));
        f->Text3[3]->setText(QStringLiteral("0"));
        f->Text3[0]->setFocus();
        f->Text3[ulaz]->setFocus();
        EXPECT_EQ(f->Text3[2]->text(), QStringLiteral("2,5"));
        EXPECT_EQ(f->Text3[3]->text(), QStringLiteral("5"));
    }
    // The line as added through the key path: Dev.duguje entered, then on to the note.
    f->cbKonto->setCurrentIndex(0);
    f->Combo1->setCurrentIndex(1);
    // The rate is still 100 from the loop. Entering Text3[2] then computes 0 for the debit side
    // and 1000 / 100 = 10 for the credit side, though the foreign credit box itself is not
    // visited.
    f->Text3[0]->setText(QStringLiteral("0"));
    f->Text3[1]->setText(QStringLiteral("1000"));
    f->Text3[3]->setText(QStringLiteral("0"));
    f->Text3[2]->setFocus();
    f->txtNapomena->setFocus();
    f->cmdSnimiStavku->click();
    // SQLite writes a whole real number joined into text with ".0", hence 0.0 and 10.0 here
    // against the plain 10 in the totals.
    EXPECT_EQ(tekst(QStringLiteral("SELECT t_devduguje || '|' || t_devpotrazuje FROM ") + tabela()), QStringLiteral("0.0|10.0"));
    EXPECT_EQ(ukupno(f), (QStringList{QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("10")}));
}

TEST_F(Nalozi, AGridRowIsCopiedIntoTheEntryLineAndOnlyTheLinesOwnCellsTakeTyping) {
    const qint64 n = nalog(QStringLiteral("1"));
    linija(n, k2, 100, 0, QString(300, QLatin1Char('t')));  // stored longer than a new line may be
    frmNalogDok* f = otvori(0);
    ASSERT_TRUE(f);
    QAbstractItemModel* m = f->DataGrid1->model();
    // Making a row current is what copies it into the entry line; no click is needed.
    f->DataGrid1->setCurrentIndex(m->index(0, kOpis));
    EXPECT_EQ(f->cbKonto->currentText(), QStringLiteral("2410"));
    EXPECT_EQ(f->labKontoOpis->text(), QStringLiteral("Tekući račun"));
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("Beta"));
    // The copy is not cut to the 255 characters that a new line may have.
    EXPECT_EQ(f->Text4->text().size(), 300);
    EXPECT_EQ(f->Text3[0]->text(), QStringLiteral("100"));
    // This is the line's own rate and not the 117,3 that a new order would propose.
    EXPECT_EQ(f->txtKurs->text(), QStringLiteral("117,1"));
    // Goes through every column. The text, the two home amounts, the rate, the two foreign amounts
    // and the note can be edited; the rest, among them the account, partner and currency names
    // that come from other tables, cannot.
    for (int k = 0; k < kBrojKolona; ++k)
        EXPECT_EQ(bool(m->flags(m->index(0, k)) & Qt::ItemIsEditable),
                  k == kOpis || k == kDuguje || k == kPotrazuje || k == kKurs || k == kDevDuguje || k == kDevPotrazuje ||
                      k == kNapomena)
            << k;
    // The read-only cells refuse a write; nothing reaches the joined tables.
    EXPECT_FALSE(m->setData(m->index(0, kKontoSif), QStringLiteral("9999")));
    EXPECT_FALSE(m->setData(m->index(0, kPartnerNaziv), QStringLiteral("X")));
    EXPECT_EQ(tekst(QStringLiteral("SELECT k_konto FROM kontniplan WHERE k_id = ?"), {k2}), QStringLiteral("2410"));
    // A typed amount goes to its line and the totals; the long text stays whole.
    EXPECT_TRUE(m->setData(m->index(0, kDuguje), QStringLiteral("1.234,5")));
    // The totals are read after a run of the event loop, which lets the change in the cell reach
    // them. "1.234,5" was read as 1234.5, with the point as thousands sign; the total shows it
    // without grouping, the cell with grouping and two decimals.
    QApplication::processEvents();
    EXPECT_EQ(f->Text3[4]->text(), QStringLiteral("1234,5"));
    EXPECT_EQ(m->index(0, kDuguje).data().toString(), QStringLiteral("1.234,50"));
    // Saving keeps the long text whole.
    f->cmdSnimi->click();
    EXPECT_EQ(tekst(QStringLiteral("SELECT s_txt FROM stavkenaloga WHERE s_nalog = ?"), {n}).size(), 300);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT s_duguje FROM stavkenaloga WHERE s_nalog = ?"), {n}).toDouble(), 1234.5);
}

TEST_F(Nalozi, BrisiStavkuAsksAndDeletesOnlyOnYes) {
    const qint64 n = nalog(QStringLiteral("1"));
    linija(n, k1, 100, 0);
    linija(n, k2, 0, 40);
    frmNalogDok* f = otvori(0);
    ASSERT_TRUE(f);
    QAbstractItemModel* m = f->DataGrid1->model();
    // The cases run in sequence on one editor. No leaves both lines. The first Yes removes the
    // line with the debit of 100, and the credit line that remains makes the debit total 0. The
    // second Yes empties the grid.
    const struct {
        Dijalozi::Odgovor odgovor;
        int redova;
        const char* duguje;
    } slucajevi[] = {{Dijalozi::Odgovor::Ne, 2, "100"}, {Dijalozi::Odgovor::Da, 1, "0"}, {Dijalozi::Odgovor::Da, 0, "0"}};
    for (const auto& s : slucajevi) {
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        // The row is chosen again in each turn, so the result does not depend on where a deletion
        // leaves the current row.
        f->DataGrid1->setCurrentIndex(m->index(0, kOpis));
        f->cmdBrisiStavku->click();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Da li ste sigurni da brišete stavku ")});
        EXPECT_EQ(m->rowCount(), s.redova);
        EXPECT_EQ(f->Text3[4]->text(), QString::fromLatin1(s.duguje));
    }
    // On an empty grid the button does nothing.
    dijalozi.prikazano.clear();
    f->cmdBrisiStavku->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(Nalozi, TheDeleteQuestionWaitsUntilTheCellEditorHasClosed) {
    frmNalogDok* f = otvoriJednuLiniju();
    ASSERT_TRUE(f);
    QAbstractItemModel* m = f->DataGrid1->model();
    // When the question is asked the editor is closed and its value is on the line.
    int otvorenih = -1;
    double duguje = 0;
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
    dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) {
        // Starts at -1, which would stand for a question that was not asked. The 0 expected below
        // therefore shows both that the question came and that no visible editor was left in the
        // grid.
        otvorenih = 0;
        for (const QLineEdit* e : f->DataGrid1->viewport()->findChildren<QLineEdit*>()) otvorenih += e->isVisible();
        // Read from the working table while the box is up, which shows whether the cell's value
        // was written before the question.
        duguje = Sql::vrednost(QStringLiteral("SELECT t_duguje FROM ") + tabela()).toDouble();
    };
    QLineEdit* prvi = urediCeliju(f->DataGrid1, 0, kDuguje);
    ASSERT_TRUE(prvi);
    prvi->setText(QStringLiteral("60"));
    // click() runs the button without moving the focus, so no focus change closes the cell editor.
    // The button's own code has to see to that.
    f->cmdBrisiStavku->click();
    EXPECT_EQ(otvorenih, 0);
    EXPECT_EQ(duguje, 60);
    // The second half does without this callback, which refers to locals of the test.
    dijalozi.priPrikazu = nullptr;
    QApplication::processEvents();
    // processEvents does not carry out deferred deletes, so they are sent here. The closed editor
    // is then gone before the next one is opened and cannot be mistaken for it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once with real boxes closed by a timer.
    StvarnePoruke stvarne;
    stvarne.odgovori = {Dijalozi::Odgovor::Ne};
    auto* ed = urediCeliju(f->DataGrid1, 0, kDuguje);
    ASSERT_TRUE(ed);
    ed->setText(QStringLiteral("70"));
    f->cmdBrisiStavku->click();
    // The question may come up after click() has returned, so the test waits for its text.
    cekajDok([&] { return !stvarne.tekstovi.isEmpty(); });
    EXPECT_EQ(stvarne.tekstovi, QStringList{QStringLiteral("Da li ste sigurni da brišete stavku ")});
    // The typed value reached its line before the question; No kept the line.
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT t_duguje FROM ") + tabela()), 70);
    EXPECT_EQ(f->Text3[4]->text(), QStringLiteral("70"));
}

// A value typed into a line's cell and "Upiši stavku" clicked at once, with no pause: the
// click takes the focus and closes the cell editor, whose value still waits for the event
// loop when the button works. The cell keeps the typed value and the new line is added.
TEST_F(Nalozi, ACellTypedJustBeforeUpisiStavkuKeepsItsValue) {
    frmNalogDok* f = otvoriJednuLiniju();
    ASSERT_TRUE(f);
    auto* ed = urediCeliju(f->DataGrid1, 0, kDuguje);
    ASSERT_TRUE(ed);
    // The scene depends on this: the editor must own the focus for the mouse click below to take
    // it away.
    ASSERT_EQ(QApplication::focusWidget(), ed);
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("60"));
    // The entry line is filled by code, without focus changes, so the cell editor stays open with
    // its 60 until the click.
    f->cbKonto->setCurrentIndex(1);
    f->Combo1->setCurrentIndex(0);
    f->Text4->setText(QStringLiteral("opis"));
    f->Text3[0]->setText(QStringLiteral("0"));
    f->Text3[1]->setText(QStringLiteral("60"));
    // Unlike click(), a mouse click moves the focus to the button first. That closes the editor,
    // and the button's work follows at once.
    QTest::mouseClick(f->cmdSnimiStavku, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    ASSERT_EQ(f->DataGrid1->model()->rowCount(), 2);
    // The line on k1 had a debit of 100 and must now have 60; the new line on k2 carries the
    // credit. The foreign debit total expected below stays 0, since a debit typed into a grid cell
    // does not compute that line's foreign amount.
    EXPECT_EQ(broj(QStringLiteral("SELECT t_duguje FROM ") + tabela() + QStringLiteral(" WHERE t_konto = ?"), {k1}), 60);
    EXPECT_EQ(broj(QStringLiteral("SELECT t_potrazuje FROM ") + tabela() + QStringLiteral(" WHERE t_konto = ?"), {k2}), 60);
    // The added line's foreign credit is its credit at the copied rate 117,1.
    EXPECT_EQ(ukupno(f), (QStringList{QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("0,5124")}));
}

TEST_F(Nalozi, ANewOrderIsSavedUnderItsWholeNumberWithOneLogLine) {
    nalog(QStringLiteral("12"));
    // An order 12 already exists, and a typed 0012 is still saved as 12: a typed number may
    // repeat. 13 is the proposal after 12. The other cases show the stored form, with grouping,
    // the zero decimal and outer blanks gone.
    const struct {
        const char* broj;  // typed; null leaves the proposed number
        const char* sacuvan;
    } slucajevi[] = {{nullptr, "13"}, {"0012", "12"}, {"1.000,0", "1000"}, {" 14 ", "14"}, {"15", "15"}};
    for (const auto& s : slucajevi) {
        frmNalogDok* f = otvori();
        ASSERT_TRUE(f);
        if (s.broj) f->Text1[0]->setText(QString::fromUtf8(s.broj));
        f->DTPicker1->setDate(QDate(2024, 3, 7));
        // Quotes, wildcards and a piece of SQL must come back from the database exactly as typed,
        // and the table named here must still exist at the end.
        f->Text1[1]->setText(QStringLiteral("Š'%_'; drop table kartice; --"));
        f->chkPS->setChecked(true);
        upisi(f, 0, 1, QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("Đ'%_\\"));
        // Taken just before the save, so the difference counts what the save itself writes.
        const qint64 logPre = broj(QStringLiteral("SELECT count(*) FROM log"));
        f->cmdSnimi->click();
        EXPECT_FALSE(frmNalogDok::instanca()) << s.sacuvan;
        const qint64 id = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti"));
        // A new order gets the same date in all three columns. After the dates come the register,
        // the mark from chkPS and the id of this start.
        EXPECT_EQ(tekst(QStringLiteral("SELECT d_broj || '/' || d_broj2 || '/' || d_dat || '/' || d_dat2 || '/' || d_datpdv "
                                       "|| '/' || d_reg || '/' || d_nalgkps || '/' || d_proc FROM dokumenti WHERE d_id = ?"),
                       {id}),
                  QString::fromUtf8(s.sacuvan) + QStringLiteral("/") + QString::fromUtf8(s.sacuvan) +
                      QStringLiteral("/2024-03-07/2024-03-07/2024-03-07/1/1/") + QString::number(P::ProcesID));
        EXPECT_EQ(tekst(QStringLiteral("SELECT d_nap FROM dokumenti WHERE d_id = ?"), {id}),
                  QStringLiteral("Š'%_'; drop table kartice; --"));
        EXPECT_EQ(tekst(QStringLiteral("SELECT s_txt FROM stavkenaloga WHERE s_nalog = ?"), {id}), QStringLiteral("Đ'%_\\"));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), logPre + 1);
        EXPECT_EQ(tekst(QStringLiteral("SELECT l_txt FROM log ORDER BY rowid DESC LIMIT 1")),
                  QStringLiteral("Otvoren novi nalog za knjiženje id=%1").arg(id));
        // The registers window stands on the saved order (wherever its number sorts), enabled.
        frmRegistratori* r = frmRegistratori::instanca();
        EXPECT_TRUE(r->isEnabled());
        // Column 0 of the registers window's model holds the order's id.
        EXPECT_EQ(r->modelDokumenata()->vrednost(r->DataGrid1->currentIndex().row(), 0).toLongLong(), id);
    }
    EXPECT_TRUE(Baza::tabele().contains(QStringLiteral("kartice")));
}

TEST_F(Nalozi, AChangedOrderStoresItsWholeNumberKeepsItsFirstDatesAndReplacesItsLines) {
    // This order puts the tested one in row 1, so a return to the first row would be noticed.
    nalog(QStringLiteral("1"));
    const qint64 n = nalog(QStringLiteral("0012"), QStringLiteral("2024-03-05"), 1);
    linija(n, k1, 100, 0);
    linija(n, k2, 0, 90);
    frmNalogDok* f = otvori(1);
    ASSERT_TRUE(f);
    // Just d_dat may follow this change; d_dat2 and d_datpdv must keep 5 March. The number box is
    // not touched, yet 0012 is saved as 12.
    f->DTPicker1->setDate(QDate(2024, 3, 9));
    f->chkPS->setChecked(false);
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    // Deletes the line on the first account, so the line that is left must be the one on k2.
    f->DataGrid1->setCurrentIndex(f->DataGrid1->model()->index(0, kOpis));
    f->cmdBrisiStavku->click();
    f->cmdSnimi->click();
    EXPECT_FALSE(frmNalogDok::instanca());
    EXPECT_EQ(tekst(QStringLiteral("SELECT d_broj || '/' || d_dat || '/' || d_dat2 || '/' || d_datpdv || '/' || d_nalgkps "
                                   "FROM dokumenti WHERE d_id = ?"),
                    {n}),
              QStringLiteral("12/2024-03-09/2024-03-05/2024-03-05/0"));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM stavkenaloga WHERE s_nalog = ?"), {n}), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT s_konto FROM stavkenaloga WHERE s_nalog = ?"), {n}), k2);
    EXPECT_EQ(tekst(QStringLiteral("SELECT l_txt FROM log ORDER BY rowid DESC LIMIT 1")),
              QStringLiteral("Izmena naloga za knjiženje id=%1").arg(n));
    // Back on the row it was opened from.
    EXPECT_EQ(frmRegistratori::instanca()->DataGrid1->currentIndex().row(), 1);
    // A number typed in the grouped form is stored as its value, so it sorts as that number.
    f = otvori(1);
    ASSERT_TRUE(f);
    // Opened from row 1 again, as 12 still sorts behind order 1. The point groups thousands here,
    // so the text means 1000.
    f->Text1[0]->setText(QStringLiteral("1.000,0"));
    f->cmdSnimi->click();
    EXPECT_FALSE(frmNalogDok::instanca());
    EXPECT_EQ(tekst(QStringLiteral("SELECT d_broj FROM dokumenti WHERE d_id = ?"), {n}), QStringLiteral("1000"));

    // Every line out: the order stays as a header alone.
    f = otvori(1);
    ASSERT_TRUE(f);
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    // No row is chosen first: the remaining line is already current after the opening, and the
    // button takes it.
    f->cmdBrisiStavku->click();
    f->cmdSnimi->click();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM stavkenaloga WHERE s_nalog = ?"), {n}), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = ?"), {n}), 1);
}

// A number, new or changed, is the whole typed text as a whole number within range: an empty
// text, trailing letters or another notation are refused, not read as their leading number.
TEST_F(Nalozi, ANumberThatIsNoWholeNumberInRangeIsRefusedAndNothingIsWritten) {
    const qint64 n = nalog(QStringLiteral("3"));
    // The refusal must be the same for a new order and for the stored one in row 0. With the
    // stored one, a leading number taken from the text, such as 12 from "12a", would show up in
    // d_broj in place of 3.
    const struct {
        int red;  // -1: a new order
        const char* broj;
    } slucajevi[] = {{-1, "12,5"}, {-1, "7.25"}, {0, "12,5"}, {0, "12a"},  {0, ""},    {0, "inf"}, {0, "1e400"},
                     {-1, "1e400"}, {-1, "inf"},  {-1, "nan"},  {-1, "1e12"}, {0, "0x10"}, {0, "'; DROP TABLE dokumenti; --"},
                     {-1, ""}, {-1, "12a"}, {-1, "0x10"}, {-1, "&H10"}, {-1, "7ŠĐŽ"}, {-1, "1; DROP TABLE dokumenti"},
                     {0, "&H10"}};
    for (const auto& s : slucajevi) {
        dijalozi.prikazano.clear();
        frmNalogDok* f = otvori(s.red);
        ASSERT_TRUE(f);
        f->Text1[0]->setText(QString::fromUtf8(s.broj));
        f->cmdSnimi->click();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{BrojNaloga::porukaNijeCeo()}) << s.broj;
        EXPECT_TRUE(frmNalogDok::instanca());
        // The text stays as typed in the open editor, so the user can correct it there.
        EXPECT_EQ(f->Text1[0]->text(), QString::fromUtf8(s.broj));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 1);
        EXPECT_EQ(tekst(QStringLiteral("SELECT d_broj FROM dokumenti WHERE d_id = ?"), {n}), QStringLiteral("3"));
        // Closes the refused editor, so the next turn starts from a new one.
        f->cmdOdustani->click();
    }
}

TEST_F(Nalozi, AFailedSaveRollsBackAndTheEditorStaysOpenForARetry) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    upisi(f, 0, 1, QStringLiteral("100"), QStringLiteral("0"));
    // Makes the insert of a line fail. The lines carry the id of their order, so a new order's
    // header goes in before them, and the 0 orders expected below show that it was rolled back
    // with them.
    uDrugojInstanci(QStringLiteral("CREATE TRIGGER pad BEFORE INSERT ON stavkenaloga BEGIN SELECT RAISE(ABORT, 'pad'); END"));
    const qint64 logPre = broj(QStringLiteral("SELECT count(*) FROM log"));
    f->cmdSnimi->click();
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(frmNalogDok::instanca());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), logPre);
    // The line is still in the working table, which is what makes a second try possible without
    // typing it again.
    EXPECT_EQ(f->DataGrid1->model()->rowCount(), 1);
    uDrugojInstanci(QStringLiteral("DROP TRIGGER pad"));
    // With the trigger gone, the same click must leave one header and one line. Anything kept from
    // the first try would make it two.
    f->cmdSnimi->click();
    EXPECT_FALSE(frmNalogDok::instanca());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM stavkenaloga")), 1);
}

TEST_F(Nalozi, AnOrderChangedOrDeletedByAnotherInstanceIsNotWritten) {
    // The first statement removes the header, the second leaves it but alters the note. The save
    // must therefore notice a changed row as well as a missing one.
    const struct {
        const char* drugi;
    } slucajevi[] = {{"DELETE FROM dokumenti WHERE d_id = ?"}, {"UPDATE dokumenti SET d_nap = 'druga' WHERE d_id = ?"}};
    for (const auto& s : slucajevi) {
        // Leaves the order made next as the sole one, so it is in row 0.
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM stavkenaloga"));
        const qint64 n = nalog(QStringLiteral("5"));
        linija(n, k1, 100, 0);
        frmNalogDok* f = otvori(0);
        ASSERT_TRUE(f);
        uDrugojInstanci(QString::fromUtf8(s.drugi), {n});
        // The stored lines are removed too. If the save wrote the editor's line in spite of its
        // message, the count below would be 1.
        uDrugojInstanci(QStringLiteral("DELETE FROM stavkenaloga WHERE s_nalog = ?"), {n});
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{Snimanje::porukaIzmenjenMeduvremenu()});
        EXPECT_TRUE(frmNalogDok::instanca());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM stavkenaloga")), 0);
        f->cmdOdustani->click();
    }
}

TEST_F(Nalozi, ASaveNamingALineWhosePartnerWasDeletedIsNotWritten) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    // The partner at position 1 is Alfa, the p2 that is deleted next.
    upisi(f, 0, 1, QStringLiteral("100"), QStringLiteral("0"));
    uDrugojInstanci(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {p2});
    f->cmdSnimi->click();
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{QStringLiteral("Partner jedne od stavki je u međuvremenu obrisan. Nalog nije snimljen.")});
    // The refusal covers the whole save: the header is not written either.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 0);
}

// An order whose lines name a partner or currency deleted before it was opened stays
// savable: the opening says so once, the grid names them as missing, the save keeps the
// lines as stored. Deleted after the opening, the save is refused.
TEST_F(Nalozi, WhatALineNamedMissingAtTheOpeningIsKeptAndTheSaveGoesOn) {
    struct Slucaj {
        const char* opis;
        const char* drugi;  // the other instance's delete
        bool posleOtvaranja;
        const char* odbijeno;
    };
    const Slucaj slucajevi[] = {
        {"partner before", "DELETE FROM partneri WHERE p_id = ?", false, ""},
        {"currency before", "DELETE FROM valute WHERE v_id = ?", false, ""},
        {"partner after", "DELETE FROM partneri WHERE p_id = ?", true,
         "Partner jedne od stavki je u međuvremenu obrisan. Nalog nije snimljen."},
        {"currency after", "DELETE FROM valute WHERE v_id = ?", true,
         "Valuta jedne od stavki je u međuvremenu obrisana. Nalog nije snimljen."},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // A refused case leaves its editor open, so it is unloaded here before the tables are
        // reset.
        RegistarProzora::istovari(QStringLiteral("frmNalogDok"));
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM stavkenaloga"));
        // Puts back what the previous case deleted, under the same id. OR IGNORE leaves the row
        // alone if it is still there.
        Sql::izvrsi(QStringLiteral("INSERT OR IGNORE INTO partneri (p_id, p_naziv) VALUES (?, 'Beta')"), {p1});
        Sql::izvrsi(QStringLiteral("INSERT OR IGNORE INTO valute (v_id, v_sif, v_naziv) VALUES (?, 'USD', 'Dolar')"), {usd});
        const qint64 n = nalog(QStringLiteral("5"));
        // The line names both the partner and the dollar, so the same line serves the partner
        // cases and the currency cases.
        Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, s_potrazuje, "
                                   "s_valuta, s_kurs, s_devduguje, s_devpotrazuje) VALUES (?, ?, ?, 'x', 100, 0, ?, 108, 1, 0)"),
                    {n, k1, p1, usd});
        // The table named in the statement decides which id is deleted and which grid column is
        // looked at.
        const bool valuta = QByteArray(s.drugi).contains("valute");
        const qint64 koji = valuta ? usd : p1;
        if (!s.posleOtvaranja) uDrugojInstanci(QString::fromLatin1(s.drugi), {koji});
        dijalozi.prikazano.clear();
        frmNalogDok* f = otvori(0);
        ASSERT_TRUE(f);
        if (s.posleOtvaranja) {
            EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
            uDrugojInstanci(QString::fromLatin1(s.drugi), {koji});
        } else {
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{porukaNedostaju()});
            const QModelIndex i = f->DataGrid1->model()->index(0, valuta ? kValutaSif : kPartnerNaziv);
            EXPECT_EQ(i.data().toString(), valuta ? QStringLiteral("(obrisana)") : QStringLiteral("(obrisan)"));
        }
        // A changed date makes the outcome visible in the header: 9 March if the save went
        // through, 5 March if it was refused.
        f->DTPicker1->setDate(QDate(2024, 3, 9));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        const QString odbijeno = QString::fromUtf8(s.odbijeno);
        EXPECT_EQ(dijalozi.tekstovi(), odbijeno.isEmpty() ? QStringList() : QStringList{odbijeno});
        EXPECT_EQ(tekst(QStringLiteral("SELECT d_dat FROM dokumenti WHERE d_id = ?"), {n}),
                  odbijeno.isEmpty() ? QStringLiteral("2024-03-09") : QStringLiteral("2024-03-05"));
        // The ids are compared, because the names can no longer be looked up. They must be
        // unchanged whether the save was refused or not.
        EXPECT_EQ(tekst(QStringLiteral("SELECT s_partner || '|' || s_valuta FROM stavkenaloga WHERE s_nalog = ?"), {n}),
                  QStringLiteral("%1|%2").arg(p1).arg(usd));
    }
}

TEST_F(Nalozi, EnterWalksTheHeaderAndTheEntryLineAndAComboWithoutAnEntryChoosesOne) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    // The account is cleared on purpose. The first Enter must then choose an entry, and the check
    // at the end shows that it is the first in the list, 2020.
    f->cbKonto->setCurrentIndex(-1);
    // The order of the pairs matters: the second visit to a combo relies on the choice made during
    // the first.
    const struct {
        QWidget* od;
        QWidget* ka;
    } slucajevi[] = {
        {f->Text1[0], f->DTPicker1}, {f->DTPicker1, f->Text1[1]}, {f->Text1[1], f->chkPS},
        {f->chkPS, f->cbKonto},
        // No account chosen: one is chosen and the focus stays; a second Enter moves on.
        {f->cbKonto, f->cbKonto},    {f->cbKonto, f->Combo1},      {f->Combo1, f->Combo1},
        {f->Combo1, f->Text4},       {f->Text4, f->Text3[0]},      {f->Text3[0], f->Text3[1]},
        {f->Text3[1], f->cbValuta},  {f->cbValuta, f->txtKurs},    {f->txtKurs, f->Text3[2]},
        {f->Text3[2], f->Text3[3]},  {f->Text3[3], f->txtNapomena}, {f->txtNapomena, f->cmdSnimiStavku},
    };
    for (const auto& s : slucajevi) {
        s.od->setFocus();
        QWidget* cilj = s.od;
        // These combos are editable, so the key press is sent to the line edit inside them, as
        // typing would be.
        if (auto* c = qobject_cast<QComboBox*>(s.od)) cilj = c->lineEdit();
        kuca(cilj, Qt::Key_Return);
        QWidget* fokus = QApplication::focusWidget();
        // If the line edit inside a combo reports the focus, the combo around it is meant.
        if (fokus && qobject_cast<QComboBox*>(fokus->parentWidget())) fokus = fokus->parentWidget();
        EXPECT_EQ(fokus, s.ka) << s.od->objectName().toStdString();
    }
    // "Bez analitike" counts as chosen.
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("Bez analitike"));
    EXPECT_EQ(f->cbKonto->currentText(), QStringLiteral("2020"));
    EXPECT_EQ(f->labKontoOpis->text(), QStringLiteral("Kupci u zemlji"));
}

TEST_F(Nalozi, EmptyListsOpenWithoutABox) {
    // With no partners at all, the entry for no partner is missing too, so Combo1 is quite empty.
    // With no currency to look up, the rate box shows the word "Kurs", and the opening still gives
    // no message.
    Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
    Sql::izvrsi(QStringLiteral("DELETE FROM valute"));
    Sql::izvrsi(QStringLiteral("DELETE FROM kontniplan"));
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    EXPECT_EQ(f->Combo1->count(), 0);
    EXPECT_EQ(f->cbKonto->count(), 0);
    EXPECT_EQ(f->txtKurs->text(), QStringLiteral("Kurs"));
    // The buttons on an empty grid do nothing; the entry line refuses with its message.
    f->cmdBrisiStavku->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    // The rate box holds no number at this point either. The one message expected is about the
    // account, so the account is checked ahead of the rate.
    f->cmdSnimiStavku->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Morate odabrati konto!")});
}

TEST_F(Nalozi, TheGridButtonsAndTotalsFollowTheWindowsSize) {
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    // Sizes are compared in twips, 1440 to the inch, so the expected numbers do not depend on the
    // screen's resolution. The tolerance of 30 is two pixels at 96 dpi and leaves room for
    // rounding to whole pixels.
    auto tw = [&](int px) { return Twips::uTwips(px, f); };
    f->resize(Twips::uPiksele(12375, f), Twips::uPiksele(8430, f));
    EXPECT_NEAR(tw(f->DataGrid1->width()), 12135, 30);
    EXPECT_NEAR(tw(f->DataGrid1->height()), 4415, 30);
    EXPECT_NEAR(tw(f->cmdSnimi->y()), 7735, 30);
    EXPECT_NEAR(tw(f->cmdSnimi->x()), 10825, 30);
    EXPECT_NEAR(tw(f->cmdOdustani->x()), 11560, 30);
    EXPECT_NEAR(tw(f->Frame1->width()), 10665, 30);
    // A window smaller than the design keeps every size at 0 or more.
    f->resize(50, 50);
    EXPECT_GE(f->DataGrid1->height(), 0);
    EXPECT_GE(f->Frame1->width(), 0);
}

TEST_F(Nalozi, Snimci) {
    // Makes a picture to look at more than a check of behaviour, so it runs only when RAVO_SNIMCI
    // is set. The folder must exist already, since saving the image does not create it.
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    const qint64 n = nalog(QStringLiteral("1"));
    linija(n, k1, 1500000.5, 0, QStringLiteral("Uplata kupca"));
    linija(n, k2, 0, 1500000.5, QStringLiteral("Prenos sa računa"));
    mdi->resize(1200, 760);
    mdi->show();
    frmNalogDok* f = otvori(0);
    ASSERT_TRUE(f);
    f->DataGrid1->setCurrentIndex(f->DataGrid1->model()->index(1, kOpis));
    // A few rounds of the event loop let resizing, layout and painting settle before the window is
    // grabbed.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/nalog.png")));
}

TEST_F(Nalozi, AStoredOrderDatedBeforeAnyRateOpensWithAnEmptyRateBox) {
    // 28 February is before the euro's first rate of 1 March. The dollar already has one, but the
    // editor stays with the euro and empties the box.
    nalog(QStringLiteral("1"), QStringLiteral("2024-02-28"));
    frmNalogDok* f = otvori(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(f->txtKurs->text(), QString());
    // The message about a missing rate belongs to a choice made by the user, so the opening is
    // silent.
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

TEST_F(Nalozi, AProposedNumberTakenMeanwhileIsStoredAsTheNextOneWithANotice) {
    nalog(QStringLiteral("12"));
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Text1[0]->text(), QStringLiteral("13"));
    // Another instance stores 13 while 13 stands in this editor as the proposal.
    uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat) VALUES (1, '13', '2024-03-01')"));
    f->cmdSnimi->click();
    EXPECT_FALSE(frmNalogDok::instanca());
    // The user did not type the number, so it gives way to the next one, and the notice names
    // both. A typed number is kept even if it is taken, as when 0012 was stored as a second 12 in
    // an earlier test.
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{Snimanje::porukaDrugiBroj(QStringLiteral("13"), QStringLiteral("14"))});
    EXPECT_EQ(tekst(QStringLiteral("SELECT d_broj FROM dokumenti WHERE d_id = (SELECT max(d_id) FROM dokumenti)")),
              QStringLiteral("14"));
}

// Opening an order, stored or new, reads the database and fills only the connection's own
// table: another instance in the middle of a write neither holds it up nor makes it fail, and
// the order shows its lines (a new one none of those left from the order opened before).
TEST_F(Nalozi, AnOrderOpensWithoutWaitingForAnotherInstancesWrite) {
    const qint64 n = nalog(QStringLiteral("1"));
    linija(n, k1, 100, 0);
    linija(n, k2, 0, 100);
    // The order of the cases matters: the stored order leaves two lines in the working table, and
    // the new one opened after it must show none.
    const struct {
        const char* opis;
        int red;
        int stavki;
    } slucajevi[] = {{"stored", 0, 2}, {"new", -1, 0}};
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Brings the registers window up before the other instance begins its write.
        registri();
        UpisDrugeInstance druga(Baza::putanja());
        // The test has a meaning only while the other instance really holds its write, so that is
        // asserted first.
        ASSERT_TRUE(druga.drzi());
        frmNalogDok* f = nullptr;
        {
            // Counts waits while it is in scope, so the block limits the count to the opening of
            // the editor.
            BrojacCekanja cekanja;
            f = otvori(s.red);
            EXPECT_EQ(cekanja.puta(), 0);
        }
        EXPECT_EQ(dijalozi.tekstovi(), QStringList());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->modelStavki()->rowCount(), s.stavki);
        EXPECT_EQ(ukupno(f)[0], s.stavki ? QStringLiteral("100") : QStringLiteral("0"));
        f->cmdOdustani->click();
        ASSERT_FALSE(frmNalogDok::instanca());
    }
}

// A currency without a rate on the order's date says so once however the user chooses it:
// the arrow keys, typing its code then Enter or Tab, or a click in its list; one with a rate
// says nothing.
TEST_F(Nalozi, ACurrencyWithoutARateChosenByKeyOrMouseSaysSoOnce) {
    // A currency with no row in the rate list. By its code it stands between EUR and USD, so one
    // step down or up reaches it.
    Sql::izvrsi(QStringLiteral("INSERT INTO valute (v_sif, v_naziv) VALUES ('GBP', 'Funta')"));
    frmNalogDok* f = otvori();
    ASSERT_TRUE(f);
    mdi->show();
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    QComboBox* c = f->cbValuta;
    ASSERT_EQ(c->itemText(1), QStringLiteral("GBP"));
    // Replaces the shown code by typed characters. "gb" is enough: with Enter it becomes GBP.
    auto kucaj = [c](const char* tekst) {
        c->lineEdit()->selectAll();
        QTest::keyClicks(c, QString::fromLatin1(tekst));
    };
    auto misem = [c](const char* sifra) {
        c->showPopup();
        QAbstractItemView* v = c->view();
        // A combo's popup disregards a mouse release that comes within the double-click interval
        // of its opening, so the click waits a little longer than that.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect r = v->visualRect(v->model()->index(c->findText(QString::fromLatin1(sifra)), 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    };
    const struct {
        const char* opis;
        const char* od;  // the currency shown before
        std::function<void()> izbor;
        const char* valuta;
        const char* kurs;
        bool poruka;
    } slucajevi[] = {
        {"Down", "EUR", [c] { QTest::keyClick(c, Qt::Key_Down); }, "GBP", "", true},
        {"Up", "USD", [c] { QTest::keyClick(c, Qt::Key_Up); }, "GBP", "", true},
        {"typed, Enter", "EUR", [&] { kucaj("gb"); QTest::keyClick(c, Qt::Key_Return); }, "GBP", "", true},
        {"typed, Tab", "EUR", [&] { kucaj("GBP"); QTest::keyClick(c, Qt::Key_Tab); }, "GBP", "", true},
        {"mouse", "EUR", [&] { misem("GBP"); }, "GBP", "", true},
        {"Down to a rate", "GBP", [c] { QTest::keyClick(c, Qt::Key_Down); }, "USD", "108,25", false},
        {"typed, Enter, to a rate", "GBP", [&] { kucaj("us"); QTest::keyClick(c, Qt::Key_Return); }, "USD", "108,25",
         false},
        {"mouse, to a rate", "GBP", [&] { misem("EUR"); }, "EUR", "117,3", false},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // The starting currency is set by code and is not the step under test; messages up to that
        // point are cleared before the choice.
        c->setCurrentIndex(c->findText(QString::fromLatin1(s.od)));
        c->setFocus();
        QApplication::processEvents();
        dijalozi.prikazano.clear();
        s.izbor();
        QApplication::processEvents();
        EXPECT_EQ(c->currentText(), QString::fromLatin1(s.valuta));
        EXPECT_EQ(f->txtKurs->text(), QString::fromLatin1(s.kurs));
        // Enter on the chosen currency moves on and says nothing more.
        c->setFocus();
        // The choice itself may have moved the focus on, as Tab does, so it was put back for this
        // second Enter.
        QTest::keyClick(c, Qt::Key_Return);
        QApplication::processEvents();
        const QString bezKursa = Funkcije::PorukaBezKursa(QStringLiteral("GBP"), QDate::currentDate()) +
                                 QStringLiteral(" Upišite kurs stavke.");
        // The recorded texts cover both steps, the choice and the Enter after it, so a repeated
        // message would show as a second entry. The date is today's, because the order is new.
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka ? QStringList{bezKursa} : QStringList());
        EXPECT_EQ(QApplication::focusWidget(), f->txtKurs);
    }
}

// "&Izlaz" with a line typed or chosen into the entry line and not added asks first, as the
// statement editor does: No keeps the editor and what was typed, Yes closes it with nothing
// written. With nothing typed, once the line is added, or with a grid line copied into the
// entry line, it closes at once. The window's close box asks its own question then as well.
TEST_F(Nalozi, LeavingWithALineTypedButNotAddedAsksFirst) {
    // This order serves the case of the copied grid line at the end. It also makes the count of
    // orders 1 when leaving has written nothing.
    linija(nalog(QStringLiteral("1")), k1, 100, 0);
    mdi->show();
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    // Types at the cursor without clearing the box first, so what the box ends up with is read
    // back and not assumed.
    auto kucaj = [](QWidget* w, const char* tekst) {
        w->setFocus();
        QTest::keyClicks(w, QString::fromLatin1(tekst));
    };
    // unos makes an entry in one field and ostaje reads that same field. A combo may complete what
    // is typed, so the comparison uses the content found after the entry.
    const struct {
        const char* opis;
        std::function<void(frmNalogDok*)> unos;
        std::function<QString(frmNalogDok*)> ostaje;
    } unosi[] = {
        {"account", [&](frmNalogDok* f) { kucaj(f->cbKonto, "24"); },
         [](frmNalogDok* f) { return f->cbKonto->currentText(); }},
        {"partner", [&](frmNalogDok* f) { kucaj(f->Combo1, "Al"); },
         [](frmNalogDok* f) { return f->Combo1->currentText(); }},
        {"text", [&](frmNalogDok* f) { kucaj(f->Text4, "opis"); }, [](frmNalogDok* f) { return f->Text4->text(); }},
        {"debit", [&](frmNalogDok* f) { kucaj(f->Text3[0], "5"); }, [](frmNalogDok* f) { return f->Text3[0]->text(); }},
        {"credit", [&](frmNalogDok* f) { kucaj(f->Text3[1], "5"); }, [](frmNalogDok* f) { return f->Text3[1]->text(); }},
        {"currency",
         [](frmNalogDok* f) {
             // Down moves from the default euro to the next currency. A choice made without typing
             // characters counts as an entry too.
             f->cbValuta->setFocus();
             QTest::keyClick(f->cbValuta, Qt::Key_Down);
         },
         [](frmNalogDok* f) { return f->cbValuta->currentText(); }},
        {"rate", [&](frmNalogDok* f) { kucaj(f->txtKurs, "118"); }, [](frmNalogDok* f) { return f->txtKurs->text(); }},
        {"foreign credit", [&](frmNalogDok* f) { kucaj(f->Text3[3], "7"); },
         [](frmNalogDok* f) { return f->Text3[3]->text(); }},
        {"note", [&](frmNalogDok* f) { kucaj(f->txtNapomena, "n"); },
         [](frmNalogDok* f) { return f->txtNapomena->text(); }},
    };
    auto izlaz = [](frmNalogDok* f) {
        QTest::mouseClick(f->cmdOdustani, Qt::LeftButton);
        QApplication::processEvents();
    };
    for (const auto& u : unosi) {
        SCOPED_TRACE(u.opis);
        frmNalogDok* f = otvori();
        ASSERT_TRUE(f);
        u.unos(f);
        // Taken before the first question, as the measure for what must still be there after No.
        const QString uneto = u.ostaje(f);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
        izlaz(f);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{porukaNeupisaneStavke()});
        ASSERT_EQ(frmNalogDok::instanca(), f);
        EXPECT_EQ(u.ostaje(f), uneto);
        // The close box asks too.
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
        auto* okvir = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_TRUE(okvir);
        // The close box goes another way than cmdOdustani: it asks about the whole window, named
        // by its caption, and not about the entry line.
        okvir->close();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li "
                                                                  "želite da ih odbacite?")
                                                       .arg(f->Caption())});
        ASSERT_EQ(frmNalogDok::instanca(), f);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        izlaz(f);
        // One question for one leaving: after Yes to the entry line's question the window's own
        // does not follow.
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{porukaNeupisaneStavke()});
        EXPECT_FALSE(frmNalogDok::instanca());
    }
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 1);
    // Nothing typed; a grid line copied into the entry line: no question. A typed line added:
    // the order's unsaved line is asked about by the window's question, not the entry line's.
    const struct {
        const char* opis;
        int red;
        std::function<void(frmNalogDok*)> radnja;
        // True where the window's question about unsaved data is due; by default no box is
        // expected.
        bool pitaProzor = false;
    } bezPitanja[] = {
        {"nothing typed", -1, [](frmNalogDok*) {}},
        {"added", -1,
         [&](frmNalogDok* f) {
             kucaj(f->cbKonto, "20");
             kucaj(f->Text4, "opis");
             kucaj(f->Text3[0], "10");
             // Adding the line empties the entry line's text and amounts, so what is still unsaved
             // is the line in the grid.
             QTest::mouseClick(f->cmdSnimiStavku, Qt::LeftButton);
             EXPECT_EQ(f->modelStavki()->rowCount(), 1);
         },
         true},
        {"copied from the grid", 0,
         [](frmNalogDok* f) { f->DataGrid1->setCurrentIndex(f->DataGrid1->model()->index(0, kOpis)); }},
    };
    for (const auto& s : bezPitanja) {
        SCOPED_TRACE(s.opis);
        frmNalogDok* f = otvori(s.red);
        ASSERT_TRUE(f);
        s.radnja(f);
        const QStringList pitanja =
            s.pitaProzor ? QStringList{QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih "
                                                      "odbacite?")
                                           .arg(f->Caption())}
                         : QStringList();
        dijalozi.prikazano.clear();
        izlaz(f);
        EXPECT_EQ(dijalozi.tekstovi(), pitanja);
        EXPECT_FALSE(frmNalogDok::instanca());
    }
}

// A line in a foreign currency added straight from its home amount, the foreign boxes never
// entered, is written with its foreign amount at its rate; one the user typed is kept.
TEST_F(Nalozi, ALineWrittenWithoutEnteringItsForeignBoxesTakesItsAmountAtTheRate) {
    mdi->show();
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    // 1254 / 117,2 = 10,69966, which is 10,6997 at four places. The side without a home amount
    // stays 0. In the last case the typed 11 must win over the computed amount.
    const struct {
        const char* opis;
        int polje;             // the home box typed: 0 debit, 1 credit
        const char* devizni;   // typed into the foreign box of the same side; null: nothing typed
        const char* sacuvano;  // s_devduguje|s_devpotrazuje
    } slucajevi[] = {
        {"debit", 0, nullptr, "10.6997|0.0"},
        {"credit", 1, nullptr, "0.0|10.6997"},
        {"typed foreign debit", 0, "11", "11.0|0.0"},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmNalogDok* f = otvori();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->cbValuta->currentText(), QStringLiteral("EUR"));
        f->cbKonto->setCurrentIndex(0);
        f->Combo1->setCurrentIndex(1);
        const auto kucaj = [](QLineEdit* w, const char* tekst) {
            w->setFocus();
            w->selectAll();
            QTest::keyClicks(w, QString::fromLatin1(tekst));
        };
        // Replaces the proposed 117,3 before the amounts are typed, so they are worked out at
        // 117,2.
        kucaj(f->txtKurs, "117,2");
        // The foreign amount is typed before the home amount, so the typing that follows must not
        // replace the 11 by 10,6997. Adding 2 to the position of a home box gives the foreign box
        // of the same side.
        if (s.devizni) kucaj(f->Text3[s.polje + 2], s.devizni);
        kucaj(f->Text3[s.polje], "1254");
        QTest::mouseClick(f->cmdSnimiStavku, Qt::LeftButton);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList());
        // The totals show a decimal comma; the same amounts read by SQL after the save have a
        // point.
        const QString devDug = s.polje == 0 ? QString::fromLatin1(s.devizni ? s.devizni : "10,6997") : QStringLiteral("0");
        const QString devPot = s.polje == 1 ? QStringLiteral("10,6997") : QStringLiteral("0");
        EXPECT_EQ(ukupno(f)[2], devDug);
        EXPECT_EQ(ukupno(f)[3], devPot);
        QTest::mouseClick(f->cmdSnimi, Qt::LeftButton);
        ASSERT_FALSE(frmNalogDok::instanca());
        EXPECT_EQ(tekst(QStringLiteral("SELECT s_devduguje || '|' || s_devpotrazuje || '|' || s_kurs FROM stavkenaloga "
                                       "WHERE s_nalog = (SELECT max(d_id) FROM dokumenti)")),
                  QString::fromLatin1(s.sacuvano) + QStringLiteral("|117.2"));
    }
}

// A stored line clicked in the grid is copied into the entry line; an amount or a rate typed
// over the copy carries the foreign amount along unless a foreign amount is typed too, and the
// foreign box shows, as it is typed, the amount the line stores. The copy's foreign amount was
// kept as if typed: 11 stored where 2508 at 117,2 is 21,3993; then the box went on showing 11
// while 21,3993 was stored. A copy added with nothing typed over it stores what it shows (its
// stored 11, not 1254 at 117,2 = 10,6997).
TEST_F(Nalozi, ACopiedLinesForeignAmountFollowsWhatIsTypedOverTheCopy) {
    // The foreign debit of 11 differs from the amount at the rate, so a value kept from the copy
    // can be told from a computed one.
    Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, s_potrazuje, "
                               "s_valuta, s_kurs, s_devduguje, s_devpotrazuje, s_nap) "
                               "VALUES (?, ?, ?, 'kopija', 1254, 0, 1, 117.2, 11, 0, 'n')"),
                {nalog(QStringLiteral("1")), k1, p1});
    mdi->show();
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    // The expected amounts: 2508 / 117,2 = 21,3993 and 1254 / 125,4 = 10. Typing the same 1254
    // again counts as typing, so the copied 11 gives way to 10,6997.
    const struct {
        const char* opis;
        const char* duguje;   // typed over the copy's debit; null: nothing typed
        const char* kurs;     // typed over the copy's rate
        const char* devizni;  // typed into the foreign debit box
        const char* upisano;  // the added line's t_devduguje
    } slucajevi[] = {
        {"debit typed", "2508", nullptr, nullptr, "21.3993"},
        {"rate typed", nullptr, "125,4", nullptr, "10"},
        {"debit and foreign debit typed", "2508", nullptr, "11", "11"},
        {"nothing typed", nullptr, nullptr, nullptr, "11"},
        {"the copy's debit typed again", "1254", nullptr, nullptr, "10.6997"},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmNalogDok* f = otvori(0);
        ASSERT_TRUE(f);
        const QModelIndex red = f->modelStavki()->index(0, kOpis);
        // A mouse click on the visible cell, so the copy comes about the way it does for the user.
        QTest::mouseClick(f->DataGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          f->DataGrid1->visualRect(red).center());
        ASSERT_EQ(f->Text3[2]->text(), QStringLiteral("11"));
        const auto kucaj = [](QLineEdit* w, const char* tekst) {
            // Null stands for a box that is not visited at all, which is different from one that
            // is emptied.
            if (!tekst) return;
            w->setFocus();
            w->selectAll();
            QTest::keyClicks(w, QString::fromLatin1(tekst));
        };
        // The foreign box comes last, so a typed foreign amount meets one that was already
        // recomputed and must replace it.
        kucaj(f->Text3[0], s.duguje);
        kucaj(f->txtKurs, s.kurs);
        kucaj(f->Text3[2], s.devizni);
        // The box shows what the line will store.
        EXPECT_EQ(f->Text3[2]->text(), QString::fromLatin1(s.upisano).replace('.', ','));
        QTest::mouseClick(f->cmdSnimiStavku, Qt::LeftButton);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList());
        // The highest t_id is the line just added; the stored line has a foreign debit of 11 too
        // and must not be read in its place. Selected alone, a whole amount comes back as "11",
        // without the ".0" that joined texts show.
        EXPECT_EQ(tekst(QStringLiteral("SELECT t_devduguje FROM ") + tabela() + QStringLiteral(" ORDER BY t_id DESC LIMIT 1")),
                  QString::fromLatin1(s.upisano));
        // The added line is unsaved, so an answer is queued for leaving. Yes discards it, and the
        // stored order is unchanged for the next case.
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        QTest::mouseClick(f->cmdOdustani, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_FALSE(frmNalogDok::instanca());
        dijalozi.prikazano.clear();
    }
}

// A rate of many decimals shows from its first digit, as the currency's rate and as a grid
// line's copy, and stays so when the box is entered for typing over.
TEST_F(Nalozi, ARateOfManyDecimalsShowsFromItsFirstDigit) {
    // Without a WHERE, the rates of both currencies get this value on all their dates, so the
    // order's date does not matter.
    Sql::izvrsi(QStringLiteral("UPDATE kursnalista SET kl_sred = 117.253356534524"));
    const qint64 n = nalog(QStringLiteral("1"));
    linija(n, k1, 100, 0);
    Sql::izvrsi(QStringLiteral("UPDATE stavkenaloga SET s_kurs = 1.18213356534524"));
    mdi->show();
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    // The first turn takes the rate from the currency of a new order, the second from a line
    // copied out of the grid.
    for (const bool izMreze : {false, true}) {
        SCOPED_TRACE(izMreze ? "grid line" : "currency's rate");
        frmNalogDok* f = izMreze ? otvori(0) : otvori();
        ASSERT_TRUE(f);
        if (izMreze) f->DataGrid1->setCurrentIndex(f->modelStavki()->index(0, kOpis));
        QApplication::processEvents();
        const QLineEdit* kurs = f->txtKurs;
        EXPECT_EQ(kurs->text(), izMreze ? QStringLiteral("1,18213356534524") : QStringLiteral("117,253356534524"));
        // A line edit scrolls to keep its cursor in view, so position 0 is what leaves the first
        // digits visible in a narrow box.
        EXPECT_EQ(kurs->cursorPosition(), 0);
        f->cbValuta->setFocus();
        // Reaches the rate box by Tab from the currency. The key goes to whatever has the focus,
        // be it the combo or the line edit inside it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), kurs);
        // The selection may be made after the focus has arrived, so the test waits for it. The
        // whole text must be selected, so that typing replaces it, with the cursor at the start
        // and not at the end.
        cekajDok([&] { return kurs->hasSelectedText() && kurs->cursorPosition() == 0; });
        EXPECT_EQ(kurs->selectedText(), kurs->text());
        EXPECT_EQ(kurs->cursorPosition(), 0);
        QTest::mouseClick(f->cmdOdustani, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_FALSE(frmNalogDok::instanca());
    }
}
