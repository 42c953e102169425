// The point-of-sale window: receipt lines as data, the payment split, article entry and its
// keys, the receipt save through "&Snimi", opening from the registers window and closing.
#include "CitanjeKartica.h"
#include "KucanjeKase.h"
#include "UpisDrugeInstance.h"
#include "ZaliheOkruzenje.h"

#include "common/Formati.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/frmRegistratori.h"
#include "pos/FiskalniFajl.h"
#include "pos/PosPodesavanja.h"
#include "pos/Racun.h"
#include "pos/SnimanjeRacuna.h"
#include "pos/frmPos.h"
#include "documents/ModelDokumenata.h"
#include "reports/Okvir.h"
#include "stockreports/IzvestajiDokumenata.h"
#include "stock/Zalihe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <optional>

namespace P = Promenljive;

namespace {

// The refusal text for a zero quantity, shared by the tests that get it from the entry row and the
// one that gets it from the save's own check. The save puts the line's code in front of it, as in
// Stavka "A": followed by this text, so a change of the wording has to reach both places.
const QString kNulaKolicina = QStringLiteral("Količina mora biti broj različit od nule.");

// ------------------------------------------------------------------ lines and payments

TEST(PosRacun, ALinesValueIsQuantityTimesPriceLessTheDiscount) {
    // The inputs come first, then the value expected from quantity × price × (1 − discount / 100).
    struct Slucaj {
        double kol, cena, rabat, vrednost;
    };
    // The edges of the discount are the point here. 100 percent brings 1 × 99.99 down to 0, and a
    // negative discount works as a surcharge: 3 × 10 with −10 percent gives 30 × 1.1 = 33.
    const Slucaj slucajevi[] = {{2, 100, 0, 200}, {2, 100, 10, 180}, {12.5, 4, 0, 50}, {1, 99.99, 100, 0}, {3, 10, -10, 33}};
    for (const Slucaj& s : slucajevi) {
        Pos::Stavka x;
        x.kolicina = s.kol;
        x.cena = s.cena;
        x.rabat = s.rabat;
        // Compared with a small tolerance because the discount factor is a binary fraction: 0.9 or
        // 1.1 has no exact double, so the product may differ from the decimal result in its last
        // bits.
        EXPECT_NEAR(x.vrednost(), s.vrednost, 1e-9) << s.kol << " " << s.cena << " " << s.rabat;
    }
}

TEST(PosRacun, TheEntryRowReadsADecimalCommaOrPointAndRefusesOutOfRange) {
    // The three texts as typed, whether a line comes out of them, and the numbers it then holds. A
    // refused row leaves k, c and r out of its initializer; they become 0 and are not looked at.
    struct Slucaj {
        const char *kol, *cena, *rabat;
        bool ima;
        double k, c, r;
    };
    // The comma and the point are both decimal signs, also mixed within one row. Refused are a
    // word as price, a discount of 101, a quantity of 1e13, an empty quantity and zero in each of
    // its spellings, "0", "-0" and "0,000". A quantity of −1 is accepted, so the rule is
    // "different from zero" and not "greater than zero".
    const Slucaj slucajevi[] = {
        {"12,5", "10", "0", true, 12.5, 10, 0},   {"12.5", "1,25", "5,5", true, 12.5, 1.25, 5.5},
        {"1", "abc", "0", false},                   {"1", "10", "101", false},
        {"1e13", "10", "0", false},                 {"", "10", "0", false},
        {"0", "10", "0", false},                    {"-0", "10", "0", false},
        {"0,000", "10", "0", false},                {"-1", "10", "0", true, -1, 10, 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.kol) + "|" + s.cena + "|" + s.rabat);
        QString poruka;
        // The result is an empty optional when a box is refused, and the reason then comes back
        // through the last argument. Article id, code and name are the same in each case, so the
        // outcome depends on the three typed texts alone.
        const std::optional<Pos::Stavka> x =
            Pos::procitajStavku(1, QStringLiteral("A1"), QStringLiteral("Šraf"), QString::fromUtf8(s.kol),
                                QString::fromUtf8(s.cena), QString::fromUtf8(s.rabat), &poruka);
        // Fatal on purpose: the lines below read the optional, which must not happen when a line
        // was expected and none came.
        ASSERT_EQ(x.has_value(), s.ima);
        if (!s.ima) {
            // A refusal has to bring a text to show. The case ends here because there is no line
            // whose numbers could be compared.
            EXPECT_FALSE(poruka.isEmpty());
            continue;
        }
        EXPECT_DOUBLE_EQ(x->kolicina, s.k);
        EXPECT_DOUBLE_EQ(x->cena, s.c);
        EXPECT_DOUBLE_EQ(x->rabat, s.r);
    }
}

TEST(PosRacun, TheListShowsEveryLineInFixedColumnsWithTheDecimalComma) {
    // The first line has a short code and a value above a thousand, so padding and digit grouping
    // both show. The second has a code and a name longer than their columns, so cutting shows.
    Pos::Stavka a{1, QStringLiteral("A1"), QStringLiteral("Šraf"), 12.5, 1234.5, 10};
    Pos::Stavka b{2, QStringLiteral("SIFRA-DUGACKA-123"), QStringLiteral("Naziv koji je duži od kolone za naziv"), 1, 5, 0};
    const QString ta = Pos::tekstStavke(a, 2), tb = Pos::tekstStavke(b, 2);
    // Equal lengths for a short and an overlong line show that the columns are padded as well as
    // cut; with either one missing the numbers of the two rows would not stand under each other.
    EXPECT_EQ(ta.size(), tb.size());
    EXPECT_TRUE(ta.contains(QStringLiteral("12,5"))) << ta.toStdString();
    EXPECT_TRUE(ta.contains(QStringLiteral("1.234,50"))) << ta.toStdString();
    // The exact product is 13888.125, halfway between two cents, and the expected text ends in 12.
    // A formatter that rounds halves up would give 13.888,13 and fail here.
    EXPECT_TRUE(ta.contains(QStringLiteral("13.888,12"))) << ta.toStdString();  // 12,5 × 1234,5 × 0,9
    EXPECT_TRUE(ta.startsWith(QStringLiteral("A1 ")));
    // The code column keeps eight characters and a space: SIFRA-DUGACKA-123 becomes "SIFRA-DU ".
    // The short code above is filled up with spaces instead.
    EXPECT_TRUE(tb.startsWith(QStringLiteral("SIFRA-DU ")));
}

TEST(PosRacun, EnterInThePaymentRowsAddsTheRestToTheNextRowSoTheRowsAddUpToTheReceived) {
    // The rows before Enter, the row Enter was pressed in, the amount to pay, and then what is
    // expected: the rows after it, their sum, the row to go to, and whether the focus should leave
    // the grid.
    struct Slucaj {
        const char* opis;
        QList<double> pre;
        int red;
        double zaUplatu;
        QList<double> posle;
        double primljeno;
        int sledeci;
        bool dalje;
    };
    // What is added is the amount to pay less the sum of all rows, and only when something is
    // left. With 500 and 100 against 850 the rest is 250, so the next row becomes 100 + 250 = 350.
    // With 1000 against 850 nothing is left and the rows stay as they are. The last row has no
    // successor: 300 of 850 stays short, the row index stays 3 and the flag tells the caller to
    // move on.
    const Slucaj slucajevi[] = {
        {"500 of 850: the rest in the next row", {500, 0, 0, 0}, 0, 850, {500, 350, 0, 0}, 850, 1, false},
        {"1000 of 850: change, nothing proposed", {1000, 0, 0, 0}, 0, 850, {1000, 0, 0, 0}, 1000, 1, false},
        {"the total unchanged", {850, 0, 0, 0}, 0, 850, {850, 0, 0, 0}, 850, 1, false},
        {"the next row's amount stays and takes the rest", {500, 100, 0, 0}, 0, 850, {500, 350, 0, 0}, 850, 1, false},
        {"decimals add up exactly", {12.5, 7.25, 0, 0}, 1, 19.75, {12.5, 7.25, 0, 0}, 19.75, 2, false},
        {"the last row proposes nothing", {100, 0, 0, 200}, 3, 850, {100, 0, 0, 200}, 300, 3, true},
        {"nothing to pay yet", {0, 40, 0, 0}, 0, 0, {0, 40, 0, 0}, 40, 1, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        QList<Pos::Placanje> l;
        // The kinds are numbered 1 to 4 from the length of the list so far; the name and the empty
        // code play no part in the expected results.
        for (double x : s.pre) l << Pos::Placanje{l.size() + 1, QStringLiteral("K"), x, QString()};
        // Pos::enter changes the list it is given, so the rows are read back from l after the
        // call, while the sum and the next position come in the returned value.
        const Pos::PosleEntera r = Pos::enter(l, s.red, s.zaUplatu);
        QList<double> posle;
        for (const Pos::Placanje& p : l) posle << p.iznos;
        EXPECT_EQ(posle, s.posle);
        EXPECT_DOUBLE_EQ(r.primljeno, s.primljeno);
        // The sum returned by Enter must be the one computed afresh from the changed rows;
        // otherwise the received amount shown could differ from what the rows hold.
        EXPECT_DOUBLE_EQ(Pos::primljeno(l), r.primljeno);
        EXPECT_EQ(r.red, s.sledeci);
        EXPECT_EQ(r.dalje, s.dalje);
    }
}

TEST(PosRacun, AnEnterTextChoosesTheFirstEntryBeginningWithItElseTheFirst) {
    // Mixed case and a non-ASCII letter in one list: the comparison ignores case, for Š as well as
    // for B. "b20" stands before "B3", so the text "B" has two candidates and the order of the
    // list decides.
    const QStringList l = {QStringLiteral("A10"), QStringLiteral("b20"), QStringLiteral("B3"), QStringLiteral("Šraf")};
    struct Slucaj {
        const char* tekst;
        int pozicija;
    };
    // "B" gives 1, the earlier of two matches, and "b3" gives 2, since one more character rules
    // out "b20". A text that nothing begins with and an empty text both fall back to position 0,
    // so Enter chooses an entry as long as there is one.
    for (const Slucaj& s : {Slucaj{"B", 1}, Slucaj{"b3", 2}, Slucaj{"š", 3}, Slucaj{"x", 0}, Slucaj{"", 0}})
        EXPECT_EQ(Pos::prvaPocinje(l, QString::fromUtf8(s.tekst)), s.pozicija) << s.tekst;
    // With an empty list there is no first entry to fall back to. The result −1 is also what a
    // combo box takes as "nothing chosen", so it can be passed on without a check.
    EXPECT_EQ(Pos::prvaPocinje({}, QStringLiteral("a")), -1);
}

// ------------------------------------------------------------------ the window

class PosProzor : public ZaliheTest {
protected:
    // The base environment comes first because the inserts below need its database. The two window
    // classes are registered before a test asks for them by name, and the articles, prices and
    // receipts of goods are in place before the window is opened.
    void SetUp() override {
        ZaliheTest::SetUp();
        mdi = napraviMdi();
        frmRegistratori::registruj();
        frmPos::registruj();
        P::Decimale = 2;
        P::RegGrupa = QStringLiteral("rob");
        // The id of Kupac is kept because receipts and pos.ini are compared with it. Drugi is
        // added after it but comes first by name, which shows that the partner list is sorted and
        // not in insertion order.
        partner = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Kupac')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Drugi')"));
        a = artikal();
        b = artikal();
        // The two articles get different VAT rates, 20 and 10, so a rate taken from the wrong
        // article shows up in the saved lines, the card entry and the receipt file.
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Zavrtanj', a_por = 20 WHERE a_id = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Ekser', a_por = 10 WHERE a_id = ?"), {b});
        // Selling list 1, purchase list 2 of warehouse 1.
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 150, c_2 = 90 WHERE c_art = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 12.5, c_2 = 7 WHERE c_art = ?"), {b});
        // One goods receipt puts 10 pieces of the first article and 100 of the second into
        // warehouse 1. The stock checks of the tests start from these numbers, for example 10 − 2
        // − 1 = 7 after a sale.
        const qint64 prijem = dokument(rUlaz, QStringLiteral("1"));
        ulaz(prijem, a, 1, 10, 90);
        ulaz(prijem, b, 1, 100, 7);
        // Called after both lines of the goods receipt are written, so the stock is counted with
        // them included.
        Zalihe::prebroj(1);
        // The register's warehouse is the one preselected when pos.ini names none, and its note is
        // expected again in the d_nap column of a saved receipt.
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_mag = 1, r_nap = 'Hvala' WHERE r_id = ?"), {rIzlaz});
    }
    // The windows go first, while the environment they were opened in still exists; the base takes
    // that down afterwards.
    void TearDown() override {
        zatvoriMdi(mdi);
        ZaliheTest::TearDown();
    }
    // Brings up the registers window with one register chosen in the tree. The click handler is
    // called by name because setCurrentItem moves the current item without producing a click, and
    // the click is what fills the window for the register and sets its buttons.
    frmRegistratori* registri(qint64 reg) {
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        r->izaberiGrupu(0);
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(reg));
        EXPECT_TRUE(c);
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        return r;
    }
    // The POS window opened by the registers window's button on the output register.
    frmPos* otvori() {
        // The POS is opened through the registers window and not created directly, so the tests
        // also cover its being disabled meanwhile and the register id being handed over. The
        // checks in here do not stop the calling test, which is why callers assert the returned
        // pointer before they use it.
        frmRegistratori* r = registri(rIzlaz);
        EXPECT_TRUE(r->cmdPOS->isEnabled());
        r->cmdPOS->click();
        QApplication::processEvents();
        frmPos* f = frmPos::instanca();
        EXPECT_TRUE(f);
        return f;
    }
    // Warehouse 1, list 1 and the partner chosen as the cashier would choose them.
    static void podesi(frmPos* f) {
        // The entries are found by their shown text, so the order of the lists does not matter. A
        // text that is missing gives −1 and leaves the box without a choice. After this call the
        // window has what it needs to look up stock and price and to accept a line.
        f->comMag->setCurrentIndex(f->comMag->findText(QStringLiteral("Glavni magacin")));
        f->comCen->setCurrentIndex(f->comCen->findText(QStringLiteral("Osnovni cenovnik")));
        f->comPar->setCurrentIndex(f->comPar->findText(QStringLiteral("Kupac")));
    }
    // The amounts in the order of the payment rows. Read from the model and not from the cells, so
    // the result does not depend on number formatting or on an editor being open.
    static QList<double> iznosi(frmPos* f) {
        QList<double> l;
        for (const Pos::Placanje& p : f->modelPlacanja()->redovi()) l << p.iznos;
        return l;
    }
    // The position of an article in the code combo, found through its code in the database, or −1
    // when the list lacks it. The tests use the same number for the name combo, which works
    // because both lists hold the articles in the same order.
    qint64 sifraPozicija(frmPos* f, qint64 art) {
        return f->Combo1->findText(Sql::vrednost(QStringLiteral("SELECT a_sif FROM artikli WHERE a_id=?"), {art}).toString());
    }

    // settings/pos.ini as the cashier's administrator edited it.
    void podesavanja(const QByteArray& tekst) {
        // The folder is made first because some tests remove it; mkpath is content when it is
        // already there. The file has to be written before the window opens, since the choices are
        // taken from it at opening.
        QDir(folder->path()).mkpath(QStringLiteral("settings"));
        pisiFajl(QStringLiteral("settings/pos.ini"), tekst);
    }

    std::unique_ptr<QMdiArea> mdi;
    // Ids filled in by SetUp. a is Zavrtanj: price 150, purchase price 90, VAT 20, 10 in stock. b
    // is Ekser: price 12.5, purchase price 7, VAT 10, 100 in stock. The expected totals in the
    // tests below are worked out from these numbers.
    qint64 partner = 0, a = 0, b = 0;
};

TEST_F(PosProzor, ThePosButtonOpensTheWindowOnItsRegisterAndIzlazGivesTheRegistersWindowBack) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    frmRegistratori* r = frmRegistratori::instanca();
    // The registers window stays open but disabled underneath, so the register cannot be changed
    // while a receipt for it is being typed.
    EXPECT_FALSE(r->isEnabled());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("POS"));
    EXPECT_EQ(f->registar(), rIzlaz);
    EXPECT_FALSE(f->comboPromena());
    // Every payment kind with amount 0; the lists by name, only editable price lists.
    EXPECT_EQ(f->modelPlacanja()->rowCount(), 4);
    // The initial amounts are zeros in four rows, one for each payment kind in the database.
    EXPECT_EQ(iznosi(f), QList<double>({0, 0, 0, 0}));
    EXPECT_EQ(f->comCen->count(), 1);
    EXPECT_EQ(f->comPar->itemText(0), QStringLiteral("Drugi"));
    EXPECT_EQ(f->Combo1->count(), 2);
    // No article is preselected, so opening looks nothing up and shows no message.
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    // Closing is followed by a turn of the event loop before the instance is asked for; after it
    // the window must be gone and its opener usable again.
    f->cmdOdustani->click();
    QApplication::processEvents();
    EXPECT_FALSE(frmPos::instanca());
    EXPECT_TRUE(r->isEnabled());
}

TEST_F(PosProzor, ThePosButtonOpensNothingWhileALinePickWaits) {
    frmRegistratori* r = registri(rIzlaz);
    // With this flag set the registers window is serving another window that waits for a line to
    // be picked. The node is clicked again afterwards because the button's state is worked out in
    // that handler.
    P::IzborAktivan = true;
    r->TreeView1_NodeClick(r->TreeView1->currentItem());
    EXPECT_FALSE(r->cmdPOS->isEnabled());
    // Calling the handler directly goes past the disabled button, so the handler has to check the
    // state itself and open nothing.
    r->cmdPOS_Click();
    QApplication::processEvents();
    EXPECT_FALSE(frmPos::instanca());
    EXPECT_TRUE(r->isEnabled());
    // The flag is a global of the program and outlives the windows of this test, so it is put back
    // by hand.
    P::IzborAktivan = false;
}

TEST_F(PosProzor, ArticleEntryAndTheKeysOfTheEntryRow) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    // Without settings chosen a pick says so, the other combo does not follow.
    f->Combo2->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{Pos::porukaPodesavanja()});
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    EXPECT_EQ(f->txtCen->text(), QStringLiteral("0"));
    EXPECT_FALSE(f->comboPromena());
    // The recorded messages are emptied before and after the choices are made, so the loop below
    // can demand that none of its steps shows one.
    dijalozi.prikazano.clear();
    podesi(f);
    dijalozi.prikazano.clear();

    // One step at the keyboard and the state expected after it: the focused widget, the common
    // position of both combos, the stock label and the price box. A null text means that the value
    // is not checked in that step.
    struct Slucaj {
        const char* opis;
        std::function<void()> radnja;
        QWidget* fokus;
        int pozicija1;
        const char* zaliha;
        const char* cena;
    };
    // Read before the steps begin; the first step types its first two characters in lower case,
    // which also shows that the search for the code ignores case.
    const QString sifraA = f->Combo1->itemText(sifraPozicija(f, a));
    // The steps form one session and not separate cases: each starts from the focus and the
    // article the one before it left. The second Enter, for instance, moves to the quantity only
    // because the first has already chosen the article. Adding or moving a step therefore changes
    // what the later ones must expect.
    const Slucaj slucajevi[] = {
        {"a code's beginning and Enter choose it and show stock and price",
         [&] { kucaj(f->Combo1, sifraA.left(2).toLower()); taster(f->Combo1, Qt::Key_Return); }, f->Combo1,
         int(sifraPozicija(f, a)), "10,00", "150"},
        {"a second Enter moves to the quantity", [&] { taster(f->Combo1, Qt::Key_Return); }, f->txtKol,
         int(sifraPozicija(f, a)), "10,00", "150"},
        {"Enter walks quantity, price, discount to the button", [&] {
             taster(f->txtKol, Qt::Key_Return);
             taster(f->txtCen, Qt::Key_Return);
             taster(f->txtRab, Qt::Key_Return);
         }, f->cmdUpis, int(sifraPozicija(f, a)), "10,00", "150"},
        {"F5 to the warehouse", [&] { taster(f->txtKol, Qt::Key_F5); }, f->comMag, int(sifraPozicija(f, a)), "10,00", "150"},
        {"F2 on the partner does nothing", [&] { f->comPar->setFocus(); taster(f->comPar, Qt::Key_F2); }, f->comPar,
         int(sifraPozicija(f, a)), "10,00", "150"},
        {"F3 on a button does nothing", [&] { f->cmdSnimi->setFocus(); taster(f->cmdSnimi, Qt::Key_F3); }, f->cmdSnimi,
         int(sifraPozicija(f, a)), "10,00", "150"},
        {"F5 on the window itself", [&] { f->setFocus(); taster(f, Qt::Key_F5); }, f->comMag, int(sifraPozicija(f, a)),
         "10,00", "150"},
        {"Shift+F2 to the payments", [&] { taster(f->List1, Qt::Key_F2, Qt::ShiftModifier); }, f->DataGrid1,
         int(sifraPozicija(f, a)), "10,00", "150"},
        {"F3 to the code", [&] { taster(f->DataGrid1, Qt::Key_F3); }, f->Combo1, int(sifraPozicija(f, a)), "10,00", "150"},
        {"a name picked brings the code, stock and price", [&] {
             f->Combo2->setCurrentIndex(int(sifraPozicija(f, b)));
         }, f->Combo1, int(sifraPozicija(f, b)), "100,00", "12,5"},
        {"the name's Enter looks the price up again", [&] {
             // A price of 1 stands in for one the cashier has overwritten. Enter on the name
             // fetches the list price again, so the box must return to 12,5 before the focus goes
             // to the quantity.
             f->txtCen->setText(QStringLiteral("1"));
             taster(f->Combo2, Qt::Key_Return);
         }, f->txtKol, int(sifraPozicija(f, b)), "100,00", "12,5"},
        {"an unknown text chooses the first article", [&] { kucaj(f->Combo1, QStringLiteral("zz")); taster(f->Combo1, Qt::Key_Return); },
         f->Combo1, 0, nullptr, nullptr},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        s.radnja();
        QApplication::processEvents();
        // An editable combo box may report either itself or its inner line edit as the focused
        // widget, and both count as the code box here. The other widgets have to match exactly.
        EXPECT_EQ(QApplication::focusWidget() == s.fokus ||
                      (s.fokus == f->Combo1 && QApplication::focusWidget() == f->Combo1->lineEdit()),
                  true)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(f->Combo1->currentIndex(), s.pozicija1);
        // Both combos are checked at each step: they show one article by code and by name, and a
        // choice in either must move the other.
        EXPECT_EQ(f->Combo2->currentIndex(), s.pozicija1);
        // The last step falls back to the first article of the list, whichever that is, so it
        // carries no stock or price to compare.
        if (s.zaliha) EXPECT_EQ(f->labZaliha->text(), QString::fromUtf8(s.zaliha));
        if (s.cena) EXPECT_EQ(f->txtCen->text(), QString::fromUtf8(s.cena));
        // The guard is set while one combo moves the other, to keep the two from answering each
        // other. Left set after a step, it would keep the next choice from reaching the other
        // combo.
        EXPECT_FALSE(f->comboPromena());
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    }
    // A box that gets the focus has its whole text selected: typing replaces it.
    for (QLineEdit* t : {f->txtKol, f->txtCen, f->txtRab}) {
        // The focus goes to the code box first so that the number box really gains it; setting the
        // focus where it already is sends no focus event and would select nothing.
        t->setText(QStringLiteral("12,5"));
        f->Combo1->setFocus();
        t->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(t->selectedText(), QStringLiteral("12,5")) << t->objectName().toStdString();
    }
}

TEST_F(PosProzor, EnterInTheNameComboWithoutAPartnerSaysSoAndLooksNothingUp) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    podesi(f);
    f->Combo2->setCurrentIndex(int(sifraPozicija(f, a)));
    // The partner is taken away after the article was chosen, so both combos still show one and
    // the missing setting is the only thing that can stop the lookup.
    f->comPar->setCurrentIndex(-1);
    // A price unlike the list's 150: if Enter looked it up in spite of the missing partner, the
    // box would change.
    f->txtCen->setText(QStringLiteral("5"));
    taster(f->Combo2, Qt::Key_Return);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{Pos::porukaPodesavanja()});
    EXPECT_EQ(f->txtCen->text(), QStringLiteral("5"));
    // The focus goes to the warehouse, the first of the settings, where the missing choice can be
    // made.
    EXPECT_EQ(QApplication::focusWidget(), f->comMag);
    EXPECT_FALSE(f->comboPromena());
}

TEST_F(PosProzor, AFailingLookupLeavesTheGuardClearSoTheNextChoiceStillWorks) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    // The price list's column is gone: the lookup says so and gives 0.
    uDrugojInstanci(QStringLiteral("ALTER TABLE cene DROP COLUMN c_1"));
    // This choice runs into the dropped column. One message is expected, the price falls back to
    // 0, and the guard has to be cleared on this failing path too.
    f->Combo1->setCurrentIndex(int(sifraPozicija(f, a)));
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(f->txtCen->text(), QStringLiteral("0"));
    EXPECT_FALSE(f->comboPromena());
    // The name combo follows the next choice: the guard did not stay set.
    f->Combo1->setCurrentIndex(int(sifraPozicija(f, b)));
    EXPECT_EQ(f->Combo2->currentIndex(), int(sifraPozicija(f, b)));
    // The stock comes from another table than the price, so it is still found although the price
    // list's column is missing.
    EXPECT_EQ(f->labZaliha->text(), QStringLiteral("100,00"));
}

TEST_F(PosProzor, ADatabaseWithoutWarehousesListsOrPartnersOpensWithEmptyListsAndNoBox) {
    // The price list is not deleted but made read-only. The window offers editable lists only, so
    // its list is empty all the same. The tables stay in place; the queries just return no rows.
    for (const char* s : {"DELETE FROM magacin", "UPDATE cenovnici SET c_readonly = 1", "DELETE FROM partneri"})
        Sql::izvrsi(QString::fromLatin1(s));
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    for (QComboBox* c : {f->comMag, f->comCen, f->comPar}) EXPECT_EQ(c->count(), 0) << c->objectName().toStdString();
    // A line cannot be added without them.
    f->Combo1->setCurrentIndex(0);
    QApplication::processEvents();
    f->cmdUpis_Click();
    // Two messages, one from choosing the article and one from trying to add it: both ways check
    // the settings on their own.
    EXPECT_EQ(dijalozi.tekstovi(), QStringList({Pos::porukaPodesavanja(), Pos::porukaPodesavanja()}));
    EXPECT_TRUE(f->stavke().isEmpty());
}

TEST_F(PosProzor, AddingLinesSetsTheTotalAndTheFirstPaymentAndRefusesWhatIsMissing) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    // Without the settings, without an article: a message each, no line.
    f->cmdUpis_Click();
    podesi(f);
    f->cmdUpis_Click();
    // The order of the two messages shows the order of the checks: the settings come before the
    // article, so an empty window speaks of the settings first.
    EXPECT_EQ(dijalozi.tekstovi(), QStringList({Pos::porukaPodesavanja(), Pos::porukaBezArtikla()}));
    dijalozi.prikazano.clear();
    const QString sa = f->Combo1->itemText(sifraPozicija(f, a)), sb = f->Combo1->itemText(sifraPozicija(f, b));
    // The three lines take different ways through the entry row: a discount with the price
    // proposed from the list, a fractional quantity with a decimal comma, and a typed price with a
    // decimal point that replaces the proposed 150.
    unesi(f, sa, QStringLiteral("2"), {}, QStringLiteral("10"));
    unesi(f, sb, QStringLiteral("12,5"));
    unesi(f, sa, QStringLiteral("1"), QStringLiteral("100.5"));
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(f->stavke().size(), 3);
    EXPECT_EQ(f->List1->count(), 3);
    // The second line has kept its fraction and the third its typed price, although the third is
    // the same article as the first. Lines of one article are not joined together.
    EXPECT_DOUBLE_EQ(f->stavke()[1].kolicina, 12.5);
    EXPECT_DOUBLE_EQ(f->stavke()[2].cena, 100.5);
    // 2 × 150 × 0,9 + 12,5 × 12,5 + 100,5
    const double ukupno = 270 + 156.25 + 100.5;
    EXPECT_DOUBLE_EQ(f->zaUplatu(), ukupno);
    EXPECT_EQ(f->labVrednost->text(), QStringLiteral("526,75"));
    // With nothing yet typed into the payments the whole total stands in the first row. Received
    // then equals the amount to pay, and the change label shows zero.
    EXPECT_EQ(iznosi(f), QList<double>({ukupno, 0, 0, 0}));
    EXPECT_EQ(f->Label1[3]->text(), Pos::iznosValute(ukupno));
    EXPECT_EQ(f->Label1[5]->text(), Pos::iznosValute(0));
    // The entry row is empty again.
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    // The quantity goes back to 1 and not to 0, so the next article can be added without typing a
    // quantity.
    EXPECT_EQ(f->txtKol->text(), QStringLiteral("1"));
    EXPECT_EQ(f->labZaliha->text(), QString());
    EXPECT_FALSE(f->comboPromena());
    // A removed line takes its value out of the total.
    f->List1->setCurrentRow(0);
    f->cmdBrisiStavku_Click();
    EXPECT_DOUBLE_EQ(f->zaUplatu(), 156.25 + 100.5);
    // The first payment follows the total down as well, from 526.75 to 256.75. Had it stayed, the
    // window would show change that nobody is owed.
    EXPECT_EQ(iznosi(f).first(), 156.25 + 100.5);
    // Clear all: No changes nothing, Yes empties the receipt.
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
    f->Command1_Click();
    EXPECT_EQ(f->stavke().size(), 2);
    f->Command1_Click();
    EXPECT_TRUE(f->stavke().isEmpty());
    EXPECT_EQ(f->List1->count(), 0);
    EXPECT_EQ(iznosi(f), QList<double>({0, 0, 0, 0}));
    // After clearing, the labels hold a bare 0 as in a newly opened window, not a formatted
    // amount.
    for (QLabel* l : {f->labVrednost, f->Label1[1], f->Label1[3], f->Label1[5]}) EXPECT_EQ(l->text(), QStringLiteral("0"));
}

TEST_F(PosProzor, APaymentTypedInTheGridCountsAndTheRestGoesOnTopOfTheNextRow) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("68"));  // 68 × 12,5 = 850
    ASSERT_DOUBLE_EQ(f->zaUplatu(), 850);
    // One amount typed over a row, followed by all four rows, their sum and the row the grid moves
    // to.
    struct Slucaj {
        const char* opis;
        int red;
        const char* tekst;
        QList<double> iznosi;
        double primljeno;
        int sledeci;
    };
    // The amounts carry over from case to case, starting from 850 in the first row. After 500 and
    // 350, lowering the second row to 100.5 leaves 850 − 600.5 = 249.5 for the third. Typing 1000
    // over the first then makes 1000 + 100.5 + 249.5 = 1350: no row is lowered again, the surplus
    // becomes change.
    const Slucaj slucajevi[] = {
        {"500 typed over the first row", 0, "500", {500, 350, 0, 0}, 850, 1},
        {"the second row lowered to 100,5", 1, "100,5", {500, 100.5, 249.5, 0}, 850, 2},
        {"1000 over the first: change", 0, "1000", {1000, 100.5, 249.5, 0}, 1350, 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        uplati(f, s.red, QString::fromUtf8(s.tekst));
        EXPECT_EQ(iznosi(f), s.iznosi);
        EXPECT_DOUBLE_EQ(f->primljenoIznos(), s.primljeno);
        EXPECT_EQ(f->Label1[3]->text(), Pos::iznosValute(s.primljeno));
        // The change label is received less the amount to pay: 0 for the first two cases, 1350 −
        // 850 = 500 for the third.
        EXPECT_EQ(f->Label1[5]->text(), Pos::iznosValute(s.primljeno - 850));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), s.sledeci);
    }
    // On the last row nothing is proposed and the focus moves on to the save.
    f->activateWindow();
    uplati(f, 3, QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_EQ(iznosi(f), QList<double>({1000, 100.5, 249.5, 0}));
    EXPECT_EQ(QApplication::focusWidget(), f->cmdSnimi);
    // The kind's name is not typed over.
    EXPECT_FALSE(f->modelPlacanja()->flags(f->modelPlacanja()->index(0, ModelPlacanja::kNaziv)) & Qt::ItemIsEditable);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

TEST_F(PosProzor, AWarehouseOrListChangeWithoutAnArticleDoesNothingAndAWarehouseChangeMovesTheStockOnly) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    const QString cene = f->comCen->currentText();
    // Neither the 0 the box starts with nor a price from the list, so a lookup that touches the
    // box would be noticed.
    f->txtCen->setText(QStringLiteral("7"));
    // No article: neither choice touches the boxes.
    f->comMag->setCurrentIndex(f->comMag->findText(QStringLiteral("Magacin 2")));
    QApplication::processEvents();
    EXPECT_EQ(f->txtCen->text(), QStringLiteral("7"));
    // The text "0" is the label's starting state, whereas a stock that was looked up and found
    // empty reads "0,00". That tells "not looked up" from "none in stock".
    EXPECT_EQ(f->labZaliha->text(), QStringLiteral("0"));
    EXPECT_EQ(f->comCen->currentText(), cene);
    f->comMag->setCurrentIndex(f->comMag->findText(QStringLiteral("Glavni magacin")));
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    EXPECT_FALSE(f->comboPromena());
    // With an article chosen the stock follows the warehouse; the price list and the price
    // box stay as they were.
    f->Combo1->setCurrentIndex(int(sifraPozicija(f, a)));
    EXPECT_EQ(f->labZaliha->text(), QStringLiteral("10,00"));
    // Choosing the article has put 150 into the box. The 7 typed over it must outlive the change
    // of warehouse, since the price belongs to the price list and not to the warehouse.
    f->txtCen->setText(QStringLiteral("7"));
    f->comMag->setCurrentIndex(f->comMag->findText(QStringLiteral("Magacin 2")));
    QApplication::processEvents();
    // With decimals this time: the stock of Magacin 2 was looked up and is zero.
    EXPECT_EQ(f->labZaliha->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->txtCen->text(), QStringLiteral("7"));
    EXPECT_EQ(f->comCen->currentText(), cene);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

// The stock label shows the chosen article's stock as the lists show quantities (grouped
// thousands, the settings' decimals), whatever digits the stored value carries, and the entry
// row's boxes keep their widths whatever the label shows: the label never widens the layout. Each
// article chosen as the cashier chooses it, by the beginning of its code and Enter. (The label
// showed "-7836,65000000002" and widened until the name box showed a few letters.)
TEST_F(PosProzor, TheStockLabelShowsTheQuantityFormatAndTheBoxesKeepTheirWidths) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    f->show();
    QApplication::processEvents();
    QWidget* const polja[] = {f->Combo1, f->Combo2, f->txtKol, f->txtCen, f->txtRab, f->labZaliha};
    // The widths are taken after the window is shown and its events have run, when the layout has
    // settled; earlier values would not be those the boxes later keep.
    QList<int> sirine;
    for (QWidget* w : polja) sirine << w->width();
    struct Slucaj {
        const char* ime;
        double stanje;
        const char* tekst;
        bool skraceno;  // wider than the label: shown ending in "…", whole in the label's tip
    };
    // The cases cover grouping, sign and rounding: −654321.987 shows as -654.321,99, and 0.004
    // rounds to 0,00. The billions do not fit the label, so that case is checked by its shortened
    // text and its tip.
    const Slucaj slucajevi[] = {
        {"a stock with a long fraction", -7836.65000000002, "-7.836,65", false},
        {"a whole stock", 10, "10,00", false},
        {"hundreds of thousands", -654321.987, "-654.321,99", false},
        {"none", 0, "0,00", false},
        {"a fraction below the decimals shown", 0.004, "0,00", false},
        {"billions", 1234567890.5, "1.234.567.890,50", true},
    };
    const QString sifra = f->Combo1->itemText(sifraPozicija(f, a));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        // The stock is written straight into the table, without a document, so it can have values
        // that no goods receipt here would give. Typing the code again makes the window read it
        // anew.
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = ? WHERE z_art = ?"), {s.stanje, a});
        kucaj(f->Combo1, sifra);
        taster(f->Combo1, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(f->Combo2->currentIndex(), int(sifraPozicija(f, a)));
        if (s.skraceno) {
            EXPECT_EQ(f->labZaliha->toolTip().toStdString(), s.tekst);
            const QString t = f->labZaliha->text();
            // The text less its last character must be a beginning of the full number. The digits
            // shown are thus the real leading ones, and the ellipsis marks that something is
            // missing.
            EXPECT_TRUE(t.endsWith(QChar(0x2026)) && QString::fromUtf8(s.tekst).startsWith(t.chopped(1))) << t.toStdString();
            EXPECT_LE(f->labZaliha->fontMetrics().horizontalAdvance(t), f->labZaliha->contentsRect().width());
        } else {
            EXPECT_EQ(f->labZaliha->text().toStdString(), s.tekst);
            // A tip would suggest a shortened value, so there is none when the whole number fits.
            EXPECT_TRUE(f->labZaliha->toolTip().isEmpty());
        }
        // Compared with the widths measured before the first case, so a gradual growth over
        // several choices would be caught too.
        for (int i = 0; i < sirine.size(); ++i) EXPECT_EQ(polja[i]->width(), sirine.at(i)) << polja[i]->objectName().toStdString();
    }
}

// A chosen article's name is read from its start, however it was chosen: the name box shows
// the name's beginning (not its end, as a line edit given a text longer than itself does), is
// wide enough for the name's first words, and a name wider than the box shows whole in its tip.
TEST_F(PosProzor, AChosenArticlesNameShowsFromItsStart) {
    const QString dug = QStringLiteral("Artikal 104512 – šraf, čep, đon, pocinkovani M8 x 40, pakovanje 100 kom A12B");
    // Done before the window opens, so the name list is filled with the long name from the start.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = ? WHERE a_id = ?"), {dug, a});
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    f->show();
    QApplication::processEvents();
    const int poz = int(sifraPozicija(f, a));
    const QString sifra = f->Combo1->itemText(poz);
    struct Slucaj {
        const char* opis;
        std::function<void()> radnja;
    };
    // Three ways to the same article: typing in the code box, typing in the name box, and Enter on
    // an entry of the opened list. They reach the name's line edit differently, and each could
    // leave the cursor at the end of the text.
    const QList<Slucaj> slucajevi = {
        {"the code's beginning and Enter", [&] { kucaj(f->Combo1, sifra); taster(f->Combo1, Qt::Key_Return); }},
        {"the name's beginning and Enter", [&] {
             kucaj(f->Combo2, dug.left(10));
             taster(f->Combo2, Qt::Key_Return);
         }},
        {"the name picked from its list", [&] {
             f->Combo2->setFocus();
             f->Combo2->showPopup();
             QApplication::processEvents();
             QAbstractItemView* v = f->Combo2->view();
             v->setCurrentIndex(v->model()->index(poz, 0));
             taster(v, Qt::Key_Return);
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Each way starts with no article chosen and the focus outside both combos; otherwise the
        // state left by the previous one could make a case pass.
        f->Combo1->setCurrentIndex(-1);
        f->Combo2->setCurrentIndex(-1);
        f->txtKol->setFocus();
        QApplication::processEvents();
        s.radnja();
        QApplication::processEvents();
        ASSERT_EQ(f->Combo2->currentIndex(), poz);
        QLineEdit* naziv = f->Combo2->lineEdit();
        EXPECT_EQ(naziv->text(), dug);
        EXPECT_EQ(naziv->cursorPosition(), 0);
        // The text's first letter at the box's left edge: nothing of the start scrolled away.
        const QRect kursor = naziv->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_LE(kursor.left(), naziv->fontMetrics().averageCharWidth()) << kursor.left();
        // The article's kind and number fit: "Artikal 104512 – šraf".
        EXPECT_GE(naziv->width(), naziv->fontMetrics().horizontalAdvance(dug.left(21))) << naziv->width();
        // The tip holds the whole name, as most of it is hidden behind the box's right edge.
        EXPECT_EQ(f->Combo2->toolTip(), dug);
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    }
    // A short name needs no tip.
    f->Combo2->setCurrentIndex(int(sifraPozicija(f, b)));
    QApplication::processEvents();
    EXPECT_EQ(f->Combo2->lineEdit()->cursorPosition(), 0);
    EXPECT_TRUE(f->Combo2->toolTip().isEmpty());
}

// ------------------------------------------------------------------ the save

TEST_F(PosProzor, SnimiWritesTheReceiptItsLinesStockPaymentsChangeAndCard) {
    // The register already has number 41 when the window opens, so a number fixed at opening would
    // be 42.
    dokument(rIzlaz, QStringLiteral("41"));
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    podesi(f);
    const QString sa = f->Combo1->itemText(sifraPozicija(f, a)), sb = f->Combo1->itemText(sifraPozicija(f, b));
    unesi(f, sa, QStringLiteral("2"), {}, QStringLiteral("10"));  // 270
    unesi(f, sb, QStringLiteral("4"));                              // 50
    unesi(f, sa, QStringLiteral("1"));                              // 150
    // Another instance stores number 42 meanwhile: the receipt takes 43.
    uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat) VALUES (?, '42', '2024-01-01')"), {rIzlaz});
    // 470 to pay: 300 cash, 200 card, the 30 of change out of the cash.
    uplati(f, 0, QStringLiteral("300"));
    uplati(f, 1, QStringLiteral("200"));
    // Counted before the save, which must leave the table as it found it: the same number of rows
    // and no quantity left in them.
    const qint64 uiPre = broj(QStringLiteral("SELECT count(*) FROM tmpui%1").arg(P::ProcesID));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(frmPos::instanca());
    EXPECT_TRUE(frmRegistratori::instanca()->isEnabled());

    const QList<QVariantList> d = redovi(QStringLiteral("SELECT d_id, d_broj, d_dat, d_mag, d_par, d_real, d_nap, d_kurs "
                                                        "FROM dokumenti WHERE d_reg = %1 AND d_broj = '43'")
                                             .arg(rIzlaz));
    // Fatal, because the checks below take the first row apart by column.
    ASSERT_EQ(d.size(), 1);
    const qint64 id = d[0][0].toLongLong();
    EXPECT_EQ(d[0][2].toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(d[0][3].toLongLong(), 1);
    EXPECT_EQ(d[0][4].toLongLong(), partner);
    EXPECT_EQ(d[0][5].toInt(), 1);
    EXPECT_EQ(d[0][6].toString(), QStringLiteral("Hvala"));
    EXPECT_EQ(d[0][7].toDouble(), 1.0);
    // Lines in receipt order: purchase price from the purchase list, VAT from the article.
    EXPECT_EQ(redovi(QStringLiteral("SELECT i_art, i_kol, i_ncena, i_pcena, i_rab, i_por, i_mag FROM izlaz WHERE i_dok = %1 "
                                    "ORDER BY rowid")
                         .arg(id)),
              QList<QVariantList>({{a, 2.0, 90.0, 150.0, 10.0, 20.0, 1},
                                   {b, 4.0, 7.0, 12.5, 0.0, 10.0, 1},
                                   {a, 1.0, 90.0, 150.0, 0.0, 20.0, 1}}));
    // 10 − 2 − 1 = 7 for the article that stands on two lines, and 100 − 4 = 96 for the other.
    EXPECT_EQ(zaliha(a, 1).toDouble(), 7.0);
    EXPECT_EQ(zaliha(b, 1).toDouble(), 96.0);
    // Payments: 500 received for 470, the 30 of change given from the cash.
    const QList<QVariantList> pl =
        redovi(QStringLiteral("SELECT d_idplac, d_vred, d_povracaj FROM dokplac WHERE d_iddok = %1 ORDER BY d_idplac").arg(id));
    // Two rows for four payment kinds: a kind with amount 0 is not written.
    ASSERT_EQ(pl.size(), 2);
    EXPECT_EQ(pl[0][0].toLongLong(), 1);
    EXPECT_DOUBLE_EQ(pl[0][1].toDouble(), 300);
    EXPECT_DOUBLE_EQ(pl[0][2].toDouble(), 30);
    EXPECT_EQ(pl[1][0].toLongLong(), 2);
    EXPECT_DOUBLE_EQ(pl[1][1].toDouble(), 200);
    EXPECT_DOUBLE_EQ(pl[1][2].toDouble(), 0);
    // The card debit: the wholesale warehouse's prices carry VAT on top.
    const double kartica = 270 * 1.2 + 50 * 1.1 + 150 * 1.2;
    EXPECT_NEAR(Sql::vrednost(QStringLiteral("SELECT k_duguje FROM kartice WHERE k_dok = ?"), {id}).toDouble(), kartica, 1e-9);
    // The process's item table is as it was.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tmpui%1").arg(P::ProcesID)), uiPre);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tmpui%1 WHERE t_kol <> 0").arg(P::ProcesID)), 0);
}

TEST_F(PosProzor, AnAmountWhoseEditorLostTheFocusToSnimiIsTheReceipts) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    f->activateWindow();
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("8"));  // 100
    // The amount is typed into a real cell editor and not set on the model, since the point is
    // what happens while that editor is closing.
    QTableView* g = f->DataGrid1;
    g->setFocus();
    g->setCurrentIndex(f->modelPlacanja()->index(0, ModelPlacanja::kIznos));
    g->edit(g->currentIndex());
    QApplication::processEvents();
    QLineEdit* ed = otvoreniUredjivac(g);
    ASSERT_TRUE(ed);
    // The editor has to hold the focus at this point; if it did not, moving the focus below would
    // not close it.
    ASSERT_EQ(QApplication::focusWidget(), ed);
    ed->setText(QStringLiteral("60"));
    // The click's press takes the focus: the editor closes and hands its amount on later.
    f->cmdSnimi->setFocus();
    ASSERT_FALSE(otvoreniUredjivac(g));
    // The handler is called with no turn of the event loop in between, so the amount may still be
    // on its way to the model. The save has to take it in first, otherwise it would store the 100
    // proposed for the row.
    f->cmdSnimi_Click();
    // 60 of 100 is stored as received: a payment below the total does not stop the save, and the
    // missing 40 is not added to another row.
    EXPECT_EQ(redovi(QStringLiteral("SELECT d_idplac, d_vred FROM dokplac")), QList<QVariantList>({{1, 60.0}}));
}

TEST_F(PosProzor, ASaveThatFailsKeepsNothingAndTheWindowOpen) {
    // A statement that spoils the save, the text expected for it, and a statement that undoes the
    // damage so the next case finds the database as before.
    struct Slucaj {
        const char* opis;
        const char* pripremi;
        const char* odbijanje;  // the refusal said; null: the error box
        const char* vrati;
    };
    // The first two cases are found by the save's own checks and refused in plain words. The last
    // two are triggers that abort an insert halfway, after other rows of the receipt have been
    // written, so those rows have to be rolled back.
    const Slucaj slucajevi[] = {
        {"the partner deleted meanwhile", "DELETE FROM partneri WHERE p_naziv = 'Kupac'",
         "Izabrani partner je u međuvremenu obrisan. Dokument nije snimljen.",
         "INSERT INTO partneri (p_naziv) VALUES ('Kupac')"},
        {"the payment kind deleted meanwhile", "DELETE FROM placanje WHERE p_id = 1",
         "Način plaćanja \"Gotovina\" je u međuvremenu obrisan. Dokument nije snimljen.",
         "INSERT INTO placanje (p_id, p_naziv, p_wingsfiskal) VALUES (1, 'Gotovina', '0')"},
        {"a payment row refused after the document", "CREATE TRIGGER pos_kvar BEFORE INSERT ON dokplac BEGIN "
                                                     "SELECT RAISE(ABORT, 'kvar'); END", nullptr,
         "DROP TRIGGER pos_kvar"},
        {"the card entry refused", "CREATE TRIGGER pos_kvar2 BEFORE INSERT ON kartice BEGIN "
                                   "SELECT RAISE(ABORT, 'kvar'); END", nullptr, "DROP TRIGGER pos_kvar2"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        frmPos* f = otvori();
        ASSERT_TRUE(f);
        podesi(f);
        unesi(f, f->Combo1->itemText(sifraPozicija(f, a)), QStringLiteral("3"));
        // Counted before the damage is done. The goods receipt from SetUp is among the documents,
        // so the check is "unchanged" and not "none".
        const auto dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        const auto stavki = broj(QStringLiteral("SELECT count(*) FROM tmpui%1").arg(P::ProcesID));
        uDrugojInstanci(QString::fromUtf8(s.pripremi));
        dijalozi.prikazano.clear();
        // The answer for a box that asks whether to go on after an error; with No the save ends
        // there.
        dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
        f->cmdSnimi_Click();
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
        if (s.odbijanje) EXPECT_EQ(dijalozi.tekstovi().value(0), QString::fromUtf8(s.odbijanje));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
        // Nothing in SetUp writes to these three tables, so a single row would come from the
        // failed save.
        for (const char* t : {"izlaz", "dokplac", "kartice"})
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))), 0) << t;
        EXPECT_EQ(zaliha(a, 1).toDouble(), 10.0);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM tmpui%1").arg(P::ProcesID)), stavki);
        EXPECT_EQ(frmPos::instanca(), f);
        // The POS stays open with the typed receipt, so its opener has to remain disabled.
        EXPECT_FALSE(frmRegistratori::instanca()->isEnabled());
        f->cmdOdustani_Click();
        QApplication::processEvents();
        // The partner comes back with a new id but the same name, which is enough because the next
        // case chooses it by name. The payment kind comes back under its old id 1.
        Sql::izvrsi(QString::fromUtf8(s.vrati));
    }
}

// The receipt's number follows the largest number as the program reads numbers, also one
// whose kept numeric value is lower (Jet's hexadecimal 32767, kept as 0).
TEST_F(PosProzor, SnimiTakesTheNumberAfterTheLargestValueStoredMeanwhile) {
    dokument(rIzlaz, QStringLiteral("41"));
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, a)), QStringLiteral("1"));
    // &H7FFF is hexadecimal for 32767, so the next number is 32768. A save that went by the kept
    // numeric value would see 41 as the largest and give 42.
    uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat) VALUES (?, '&H7FFF', '2024-01-01')"), {rIzlaz});
    uplati(f, 0, QStringLiteral("150"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1 AND d_broj = '32768'").arg(rIzlaz)), 1);
}

TEST_F(PosProzor, SnimiRefusesAReceiptWithoutSettingsOrLines) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    // Called first with nothing chosen and then with the settings but no lines. Each time one
    // message comes, so the checks stop at the first thing missing.
    f->cmdSnimi_Click();
    podesi(f);
    f->cmdSnimi_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList({Pos::porukaPodesavanja(), Pos::porukaBezStavki()}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rIzlaz)), 0);
    EXPECT_EQ(frmPos::instanca(), f);
}

TEST_F(PosProzor, TheChangeComesOutOfTheCashAndANonCashPaymentBeyondTheTotalIsRefused) {
    // 100 to pay (8 × 12,50); the rows: Gotovina (code 0), Kartica, Ček, Virman.
    struct Slucaj {
        const char* opis;
        QList<double> iznosi;
        // Just the name of the kind the refusal speaks about; the sentence around it is put
        // together in the check below.
        const char* odbijanje;         // null: saved
        QList<QVariantList> placanja;  // d_idplac, d_vred, d_povracaj
    };
    // The second half of the refusal, starting with the quote that closes the kind's name.
    const QString preko = QStringLiteral("\" prelazi iznos za uplatu. Kusur se vraća samo iz gotovine. Dokument nije snimljen.");
    // Change is what was received less the total, and it is booked on the cash row: 70 + 40 − 100
    // = 10 comes off the cash. The other kinds together may reach the total but not pass it. In
    // the last case 60 by card still fits, and the cheque brings the sum to 110, so the refusal
    // names the cheque.
    const Slucaj slucajevi[] = {
        {"cash alone, 50 back", {150, 0, 0, 0}, nullptr, {{1, 150.0, 50.0}}},
        {"cash and card, the change from the cash", {70, 40, 0, 0}, nullptr, {{1, 70.0, 10.0}, {2, 40.0, 0.0}}},
        {"card and cheque keep their amounts", {20, 60, 40, 0}, nullptr, {{1, 20.0, 20.0}, {2, 60.0, 0.0}, {3, 40.0, 0.0}}},
        {"the card pays the whole total, the cash goes back", {50, 100, 0, 0}, nullptr, {{1, 50.0, 50.0}, {2, 100.0, 0.0}}},
        {"exactly the total", {60, 40, 0, 0}, nullptr, {{1, 60.0, 0.0}, {2, 40.0, 0.0}}},
        {"the card beyond the total", {0, 101, 0, 0}, "Kartica", {}},
        {"card and cheque together beyond the total", {10, 60, 50, 0}, "Ček", {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Payments stored by an earlier case are removed, so the table then holds just those of
        // this one.
        Sql::izvrsi(QStringLiteral("DELETE FROM dokplac"));
        frmPos* f = otvori();
        ASSERT_TRUE(f);
        podesi(f);
        unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("8"));
        ASSERT_DOUBLE_EQ(f->zaUplatu(), 100);
        // Each amount as a typed cell hands it to its row.
        for (int i = 0; i < s.iznosi.size(); ++i)
            ASSERT_TRUE(f->modelPlacanja()->setData(f->modelPlacanja()->index(i, ModelPlacanja::kIznos),
                                                    Funkcije::BrojZaUnos(s.iznosi[i])));
        const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        QApplication::processEvents();
        if (s.odbijanje) {
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Iznos plaćen načinom plaćanja \"") +
                                                       QString::fromUtf8(s.odbijanje) + preko});
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokplac")), 0);
            EXPECT_EQ(frmPos::instanca(), f);
            // The refused receipt keeps its typed amounts and its line, so the cashier can correct
            // one number and save again.
            EXPECT_EQ(iznosi(f), s.iznosi);
            EXPECT_EQ(f->stavke().size(), 1);
            f->cmdOdustani_Click();
            QApplication::processEvents();
            continue;
        }
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre + 1);
        // Compares kind, amount received and change given; rows with amount 0 are missing from the
        // expected lists because none are stored for them.
        EXPECT_EQ(redovi(QStringLiteral("SELECT d_idplac, d_vred, d_povracaj FROM dokplac ORDER BY d_idplac")), s.placanja);
    }
}

// The POS opened while another instance holds the file's write lock, its warehouse, list and
// partner chosen, a line typed and paid: nothing waits for the lock (the program's connection
// counts each wait and gives up at once) and no box is shown. Snimi needs the file: it says
// plainly that another workstation is writing and keeps the receipt as typed; once the
// other's write ends, Snimi stores it. The save showed the failed procedure's box with
// "database is locked" and asked whether to go on.
TEST_F(PosProzor, ThePosBesideAnotherInstancesWriteWaitsForNoLockAndSnimiStoresTheReceiptWhenItEnds) {
    // Kept in an optional so the other instance's write can be ended in the middle of the test by
    // a reset, and not just at its end.
    std::optional<UpisDrugeInstance> druga(std::in_place, Baza::putanja());
    // Without the lock really being held the test would pass without showing anything.
    ASSERT_TRUE(druga->drzi());
    std::optional<BrojacCekanja> cekanja(std::in_place);
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("8"));
    uplati(f, 0, QStringLiteral("100"));
    // Opening, choosing, typing a line and paying have read from the database without once waiting
    // for the lock, so none of them tries to write.
    EXPECT_EQ(cekanja->puta(), 0);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(f->stavke().size(), 1);
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Druga radna stanica upravo upisuje u bazu podataka, pa "
                                                              "ništa nije upisano. Pokušajte ponovo kada ona završi.")});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre);
    ASSERT_EQ(frmPos::instanca(), f);
    EXPECT_EQ(f->stavke().size(), 1);
    EXPECT_EQ(iznosi(f), QList<double>({100, 0, 0, 0}));

    // The counter goes before the lock, so the second save runs on a connection that waits as
    // usual and in a database nobody else is writing to.
    cekanja.reset();
    druga.reset();
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(frmPos::instanca());
    // One document more than before: the refused attempt left nothing behind that the second one
    // could double.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre + 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_art = ? AND i_kol = 8"), {b}), 1);
}

TEST_F(PosProzor, ALineOfNoQuantityOrABadNumberIsRefusedAndTheBoxesStayAsTyped) {
    // Five mebibytes of digits: far more than a line edit holds by default, and as a number far
    // beyond the accepted range.
    const QString dugacak(5 * 1024 * 1024, QLatin1Char('7'));
    struct Slucaj {
        const char* opis;
        // A null price or discount means "use a good value", so a case names just the box that is
        // wrong. The quantity has no such default: there an empty string is itself the case.
        QString kol, cena, rabat;
    };
    // Texts that a lenient number parser might take, such as nan, inf, 1e400 and hexadecimal,
    // stand beside quotes and SQL text. Each gets one message and adds no line.
    const Slucaj slucajevi[] = {
        {"quantity 0", QStringLiteral("0"), {}, {}},
        {"quantity -0", QStringLiteral("-0"), {}, {}},
        {"quantity empty", QString(), {}, {}},
        {"quantity nan", QStringLiteral("nan"), {}, {}},
        {"price inf", QStringLiteral("1"), QStringLiteral("inf"), {}},
        {"price 1e400", QStringLiteral("1"), QStringLiteral("1e400"), {}},
        {"quantity 0x10", QStringLiteral("0x10"), {}, {}},
        {"quantity 5 MB of digits", dugacak, {}, {}},
        {"price with quotes", QStringLiteral("1"), QStringLiteral("1'\""), {}},
        {"discount SQL text", QStringLiteral("1"), {}, QStringLiteral("0; DROP TABLE izlaz; --")},
        {"quantity Š/Đ/Ž", QStringLiteral("ŠĐŽ"), {}, {}},
    };
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    podesi(f);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        dijalozi.prikazano.clear();
        // The article is chosen anew before the boxes are filled, because choosing it writes the
        // list price into the price box and would overwrite the bad text.
        f->Combo1->setCurrentIndex(int(sifraPozicija(f, b)));
        f->txtKol->setText(s.kol);
        f->txtCen->setText(s.cena.isNull() ? QStringLiteral("12,5") : s.cena);
        f->txtRab->setText(s.rabat.isNull() ? QStringLiteral("0") : s.rabat);
        // The boxes as they hold the typed text (a line box keeps at most its own length).
        const QString kol = f->txtKol->text(), cena = f->txtCen->text(), rabat = f->txtRab->text();
        f->cmdUpis->click();
        QApplication::processEvents();
        // One message even where a text is wrong in more than one way, so the check ends at the
        // first box it refuses.
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_FALSE(dijalozi.tekstovi().value(0).isEmpty());
        EXPECT_EQ(f->List1->count(), 0);
        EXPECT_TRUE(f->stavke().isEmpty());
        EXPECT_EQ(f->txtKol->text(), kol);
        EXPECT_EQ(f->txtCen->text(), cena);
        EXPECT_EQ(f->txtRab->text(), rabat);
        // The article stays chosen as well, so the cashier corrects one box and need not enter the
        // line again.
        EXPECT_EQ(f->Combo1->currentIndex(), sifraPozicija(f, b));
    }
    // The payment cells refuse the same texts: the row keeps its amount, the refusal is said.
    for (const QString& t : {QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e400"), QStringLiteral("0x10"),
                             dugacak, QStringLiteral("1'\""), QStringLiteral("0; DROP TABLE dokplac; --"),
                             QStringLiteral("ŠĐŽ")}) {
        SCOPED_TRACE(t.left(20).toStdString());
        dijalozi.prikazano.clear();
        // A known amount is put in first; it must still be 7 after the refusal, which shows that
        // the cell was not emptied or set to 0.
        f->modelPlacanja()->postaviIznos(1, 7);
        EXPECT_FALSE(f->modelPlacanja()->setData(f->modelPlacanja()->index(1, ModelPlacanja::kIznos), t));
        // The message comes from the event loop and not from within setData, so it can be counted
        // only after this.
        QApplication::processEvents();
        EXPECT_EQ(f->modelPlacanja()->redovi().value(1).iznos, 7.0);
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
    }
    f->modelPlacanja()->postaviIznos(1, 0);
    // A quantity 0 says so in those words; the receipt without lines is not saved.
    dijalozi.prikazano.clear();
    f->txtKol->setText(QStringLiteral("-0"));
    f->txtCen->setText(QStringLiteral("12,5"));
    f->txtRab->setText(QStringLiteral("0"));
    f->cmdUpis->click();
    // A payment without a line: the amount alone does not make a receipt, and the save still asks
    // for lines.
    f->modelPlacanja()->postaviIznos(0, 500);
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList({kNulaKolicina, Pos::porukaBezStavki()}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rIzlaz)), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokplac")), 0);
    EXPECT_EQ(frmPos::instanca(), f);
}

TEST_F(PosProzor, AReceiptWithALineOfNoQuantityIsNeverSaved) {
    // A line that reached the receipt some other way is still refused by the save.
    Pos::Racun r;
    r.registar = rIzlaz;
    r.magacin = 1;
    r.cenovnik = 1;
    r.partner = partner;
    r.datum = QDate::currentDate();
    // The first line is in order, so the check has to go through all lines. The second has −0.0,
    // which compares equal to 0 although its sign differs.
    r.stavke = {Pos::Stavka{b, QStringLiteral("B"), QStringLiteral("Ekser"), 2, 12.5, 0},
                Pos::Stavka{a, QStringLiteral("A"), QStringLiteral("Zavrtanj"), -0.0, 150, 0}};
    // 25 is exactly 2 × 12.5, so the payments give no other reason for a refusal.
    r.placanja = {Pos::Placanje{1, QStringLiteral("Gotovina"), 25, QStringLiteral("0")}};
    EXPECT_EQ(Pos::proveri(r), QStringLiteral("Stavka \"A\": ") + kNulaKolicina);
    // The save repeats the check and throws before anything is written; it does not rely on its
    // caller having asked first.
    EXPECT_THROW(Pos::snimi(r), GreskaIzuzetak);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rIzlaz)), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokplac")), 0);
}

TEST_F(PosProzor, AReceiptIsCancelledOnceItsCopyNeverAndItsPaymentsLeaveThePaymentReport) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("3"));  // 37,50
    // 20 in cash and 20 by card against 37.50 leave 2.50 of change, which is booked on the cash.
    // The copy's payments below are worked out from this.
    f->modelPlacanja()->postaviIznos(0, 20);
    f->modelPlacanja()->postaviIznos(1, 20);
    f->cmdSnimi->click();
    QApplication::processEvents();
    const qint64 racun = Sql::vrednost(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ?"), {rIzlaz}).toLongLong();
    ASSERT_GT(racun, 0);
    ASSERT_EQ(zaliha(b, 1).toDouble(), 97.0);

    frmRegistratori* r = registri(rIzlaz);
    // Cancels one document as a user would: reloads the register's list, makes that document's row
    // the current one and calls the menu's handler. The id is in column 0. The list loads in
    // portions, so the rest is fetched first; otherwise a document further down would not be
    // found.
    auto storniraj = [&](qint64 id) {
        r->TreeView1_NodeClick(r->TreeView1->currentItem());
        ModelDokumenata* m = r->modelDokumenata();
        while (m->canFetchMore()) m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == id) r->DataGrid1->setCurrentIndex(m->index(i, 1));
        // Cleared for each cancelling, so the checks after it see the messages of that one alone.
        dijalozi.prikazano.clear();
        r->mnuStornoDok_Click();
        QApplication::processEvents();
    };
    storniraj(racun);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    // The copy is the other document of the same register. If none was made the query gives 0 and
    // the check below fails.
    const qint64 kopija =
        Sql::vrednost(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ? AND d_id <> ?"), {rIzlaz, racun}).toLongLong();
    ASSERT_GT(kopija, racun);
    // 97 + 3: the copy has put the three pieces back.
    EXPECT_EQ(zaliha(b, 1).toDouble(), 100.0);
    // The copy carries the payments negated: every kind nets to nothing.
    EXPECT_EQ(redovi(QStringLiteral("SELECT d_idplac, d_vred, d_povracaj FROM dokplac WHERE d_iddok = %1 ORDER BY rowid")
                         .arg(kopija)),
              QList<QVariantList>({{1, -20.0, -2.5}, {2, -20.0, 0.0}}));
    // The report covers today alone, the date of the receipt and its copy, so both are in it and
    // their amounts cancel out.
    const IzvestajiDokumenata::Placanja p = IzvestajiDokumenata::saPlacanjima(Okvir::spisakRegistara(rIzlaz, QStringLiteral("IZ")),
                                                           QDate::currentDate(), QDate::currentDate());
    for (const auto& z : p.zbirovi) EXPECT_DOUBLE_EQ(z.second, 0.0) << "label " << z.first;

    // Again on the receipt, and on its copy: refused, nothing written, the stock as it was.
    const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    const qint64 placanja = broj(QStringLiteral("SELECT count(*) FROM dokplac"));
    // The receipt has been cancelled once already. The refusal names the copy, whose number is the
    // receipt's with an s behind it.
    storniraj(racun);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Dokument je već storniran dokumentom IZ1s. Storno nije zapisan.")});
    storniraj(kopija);
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{QStringLiteral("Dokument je storno dokumenta IZ1 i ne može se stornirati. Storno nije zapisan.")});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokplac")), placanja);
    EXPECT_EQ(zaliha(b, 1).toDouble(), 100.0);
    // The refusals must also leave no transaction open; one left behind would take in whatever the
    // program writes next.
    EXPECT_EQ(Transakcija::dubina(), 0);
}

TEST_F(PosProzor, ClosingFromOutsideNeverRefusesAndGivesTheRegistersWindowBack) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, a)), QStringLiteral("1"));
    // As compaction and the end of the program unload every window.
    frmRegistratori* r = frmRegistratori::instanca();
    // Unloads the window without a button being pressed. The typed line is dropped without a
    // question, because a window that refused here would hold up the caller.
    RegistarProzora::istovari(QStringLiteral("frmPos"));
    QApplication::processEvents();
    EXPECT_FALSE(frmPos::instanca());
    // The registers window is freed on this path as well, not just by the window's own buttons;
    // otherwise it would stay disabled with nothing left to enable it.
    EXPECT_TRUE(r->isEnabled());
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rIzlaz)), 0);
}

// ------------------------------------------------------------------ real boxes

TEST_F(PosProzor, RealBoxesComeOnlyAfterThePaymentCellEditorHasClosed) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("8"));  // 100
    StvarnePoruke prave;
    // A text that is no number: refused after the editor has closed, the amount stays.
    uplati(f, 0, QStringLiteral("abc"));
    QApplication::processEvents();
    EXPECT_EQ(prave.tekstovi, QStringList{QStringLiteral("Polje \"Iznos\" mora biti broj.")});
    // The 100 proposed for the row is still there, and nothing was added to the next one.
    EXPECT_EQ(iznosi(f), QList<double>({100, 0, 0, 0}));
    // Clear all with an amount still in its editor: the amount is taken, then the question.
    QTableView* g = f->DataGrid1;
    g->setCurrentIndex(f->modelPlacanja()->index(1, ModelPlacanja::kIznos));
    g->edit(g->currentIndex());
    QApplication::processEvents();
    QLineEdit* ed = otvoreniUredjivac(g);
    ASSERT_TRUE(ed);
    ed->setText(QStringLiteral("30"));
    // Clearing is declined, so the amounts can be read afterwards; with Yes they would be zero
    // either way.
    prave.odgovori = {Dijalozi::Odgovor::Ne};
    // click() presses the button without moving the focus to it, so the editor is still open when
    // the handler starts and the handler has to close it itself.
    f->Command1->click();
    QApplication::processEvents();
    ASSERT_EQ(prave.tekstovi.size(), 2);
    EXPECT_EQ(prave.tekstovi[1], QStringLiteral("Da li ste sigurni da želite da obrišete sve stavke sa računa?"));
    // The 30 was taken although the question was answered No: closing the editor does not depend
    // on the answer.
    EXPECT_EQ(iznosi(f), QList<double>({100, 30, 0, 0}));
    // The editor is closed (a closed one stays hidden until it is deleted).
    for (QWidget* w : g->viewport()->findChildren<QLineEdit*>()) EXPECT_TRUE(w->isHidden());
}

// ------------------------------------------------------------------ the settings file

TEST_F(PosProzor, TheSettingsFileChoosesAtOpeningAndTakesTheChoicesAtClosing) {
    const QString par = QString::number(partner);
    struct Slucaj {
        const char* opis;
        // An empty array means that the file is not written for this case; the folder is removed
        // before each one.
        QByteArray fajl;            // empty: no file (and no settings folder)
        const char* magacin;        // preselected, empty: none
        const char* cene;
        bool partnerIzabran;
        const char* kolonaSifre;    // the payment grid's code column; empty: no grid
        int poruka;                 // messages at opening
        // Compared byte for byte, so the order of the keys and the line ends count as well. Left
        // empty where the file after closing is not the point of the case.
        QByteArray posle;           // the file after closing at once
    };
    // An id that no longer exists chooses nothing and is written back empty, while a missing
    // warehouse falls back to the register's. The keys are read without regard to case, and
    // MAGACIN=2 followed by magacin=1 gives 1. The driver's name decides the code column, p_ and
    // the name, and a driver that has none leaves the payment grid without rows.
    const Slucaj slucajevi[] = {
        {"no file: the register's warehouse and its selling list, the file comes at closing", {}, "Glavni magacin",
         "Osnovni cenovnik", false, "p_wingsfiskal", 0,
         "magacin=1\r\ncene=1\r\npartner=\r\ngenfajl=0\r\nfajl=" + QDir(folder->path()).absolutePath().toUtf8() +
             "/#broj#\r\ndrajver=wingsfiskal\r\nPOSFiskOperater=\r\nPOSFiskLozinka=\r\n"},
        {"ids, a key in capitals, a later line wins", "MAGACIN=2\r\nmagacin=1\r\ncene=1\r\npartner=" + par.toUtf8() +
                                                          "\r\nfajl=/x/#broj#\r\nPOSFiskOperater=7\r\n",
         "Glavni magacin", "Osnovni cenovnik", true, "p_wingsfiskal", 0,
         "magacin=1\r\ncene=1\r\npartner=" + par.toUtf8() +
             "\r\ngenfajl=0\r\nfajl=/x/#broj#\r\ndrajver=wingsfiskal\r\nPOSFiskOperater=7\r\nPOSFiskLozinka=5926\r\n"},
        {"a deleted warehouse chooses nothing; the driver metadata", "magacin=99\r\ndrajver=metadata\r\n", "", "", false,
         "p_metadata", 0,
         "magacin=\r\ncene=\r\npartner=\r\ngenfajl=0\r\nfajl=" + QDir(folder->path()).absolutePath().toUtf8() +
             "/#broj#\r\ndrajver=metadata\r\nPOSFiskOperater=0002\r\nPOSFiskLozinka=5926\r\n"},
        {"a driver without a code column: said, no payment rows", "drajver=p_id\r\n", "Glavni magacin", "Osnovni cenovnik",
         false, "", 1, {}},
        {"a warehouse without a list: that warehouse, no list", "magacin=2\r\n", "Magacin 2", "", false, "p_wingsfiskal", 0,
         {}},
        {"a list without a warehouse: the register's warehouse, that list", "cene=1\r\nmagacin=\r\n", "Glavni magacin",
         "Osnovni cenovnik", false, "p_wingsfiskal", 0, {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Closing writes the file, so without this each case would start from the choices of the
        // one before.
        QDir(putanja(QStringLiteral("settings"))).removeRecursively();
        if (!s.fajl.isEmpty()) podesavanja(s.fajl);
        dijalozi.prikazano.clear();
        frmPos* f = otvori();
        ASSERT_TRUE(f);
        EXPECT_EQ(dijalozi.prikazano.size(), s.poruka) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f->comMag->currentText(), QString::fromUtf8(s.magacin));
        EXPECT_EQ(f->comCen->currentText(), QString::fromUtf8(s.cene));
        EXPECT_EQ(f->comPar->currentIndex() >= 0, s.partnerIzabran);
        // Four rows, one for each payment kind, or none at all when the driver has no code column
        // to read.
        EXPECT_EQ(f->modelPlacanja()->rowCount(), *s.kolonaSifre ? 4 : 0);
        if (*s.kolonaSifre)
            EXPECT_EQ(f->modelPlacanja()->headerData(ModelPlacanja::kSifra, Qt::Horizontal).toString(),
                      QString::fromUtf8(s.kolonaSifre));
        EXPECT_FALSE(f->comboPromena());
        f->cmdOdustani_Click();
        QApplication::processEvents();
        if (!s.posle.isEmpty()) EXPECT_EQ(citajFajl(QStringLiteral("settings/pos.ini")), s.posle);
        EXPECT_TRUE(frmRegistratori::instanca()->isEnabled());
    }
    // The choices made in the window reach the file, also when the window is closed from outside.
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    // Closed from outside, without a button; the choices must be written on this way too.
    RegistarProzora::istovari(QStringLiteral("frmPos"));
    const Pos::PosPodesavanja z = Pos::citaj();
    // The ids are optional values, so a choice of nothing stays different from an id of 0.
    EXPECT_EQ(z.magacin, std::optional<qint64>(1));
    EXPECT_EQ(z.cene, std::optional<qint64>(1));
    EXPECT_EQ(z.partner, std::optional<qint64>(partner));
}

// What is still to be chosen (warehouse, price list, partner) is said in the settings frame as
// the window opens, before any article is typed, and no longer once it is chosen.
TEST_F(PosProzor, AMissingPartnerIsSaidWhenTheWindowOpensNotAfterTheFirstArticle) {
    const QByteArray par = QByteArray::number(partner);
    struct Slucaj {
        const char* opis;
        QByteArray fajl;  // empty: no settings file
        bool kazano;
    };
    const Slucaj slucajevi[] = {
        {"no settings file: no partner", {}, true},
        {"a partner since deleted", "magacin=1\r\ncene=1\r\npartner=99\r\n", true},
        {"everything chosen", "magacin=1\r\ncene=1\r\npartner=" + par + "\r\n", false},
    };
    // Looks for a visible label with the same text as the message box. The window has to be shown
    // before this is called, because a label in a hidden window does not count as visible.
    const auto kazano = [](frmPos* f) {
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == Pos::porukaPodesavanja()) return true;
        return false;
    };
    // Each case then goes on to choose the partner and take it away again, so the label is seen
    // both appearing and disappearing whatever the file chose at the start.
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        QDir(putanja(QStringLiteral("settings"))).removeRecursively();
        if (!s.fajl.isEmpty()) podesavanja(s.fajl);
        dijalozi.prikazano.clear();
        frmPos* f = otvori();
        ASSERT_TRUE(f);
        f->show();
        QApplication::processEvents();
        EXPECT_EQ(kazano(f), s.kazano);
        // The label is enough at opening; a box on top of it would have to be dismissed each time.
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        // The partner chosen as the cashier chooses it; taken away again, it is said again.
        f->comPar->setCurrentIndex(f->comPar->findText(QStringLiteral("Kupac")));
        // No turn of the event loop is needed here: the label follows the choice at once.
        EXPECT_FALSE(kazano(f));
        f->comPar->setCurrentIndex(-1);
        EXPECT_TRUE(kazano(f));
        f->cmdOdustani_Click();
        QApplication::processEvents();
    }
}

TEST_F(PosProzor, WithGenerationOnTheGreetingAndTheReceiptFileAppear) {
    // Written before the window opens, since the greeting file is made at opening from these
    // values.
    podesavanja("genfajl=1\r\nPOSFiskOperater=0007\r\nPOSFiskLozinka=11\r\n");
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    // The file is there before anything is typed and carries the operator's two values from the
    // settings, separated by tabs.
    EXPECT_EQ(citajFajl(QStringLiteral("0000.wng")), QByteArray("#CLEAR_DISPLAY\r\n#OPERATER\r\n0007\t11\tRAVO\r\n"));
    podesi(f);
    unesi(f, f->Combo1->itemText(sifraPozicija(f, a)), QStringLiteral("2"), {}, QStringLiteral("10"));  // 270, 20 %
    unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("1,5"));                          // 18,75, 10 %
    unesi(f, f->Combo1->itemText(sifraPozicija(f, a)), QStringLiteral("1"));                            // 150, 20 %
    // The lines come to 270 + 18.75 + 150 = 438.75, so Enter after 200 in cash puts 238.75 into
    // the card row.
    uplati(f, 0, QStringLiteral("200"));                                                                 // 238,75 by card
    // The receipt as the file should get it: name, quantity, price, discount and VAT rate, in the
    // order of entry, with the repeated article as a line of its own.
    const QList<Pos::StavkaRacuna> stavke = {{QStringLiteral("Zavrtanj"), 2, 150, 10, 20},
                                             {QStringLiteral("Ekser"), 1.5, 12.5, 0, 10},
                                             {QStringLiteral("Zavrtanj"), 1, 150, 0, 20}};
    const QList<Pos::Uplata> uplate = {{1, 200}, {2, 238.75}};
    QString poruka;
    // The expected bytes come from the same function that makes the file's text. The test
    // therefore shows that the window hands over the right lines and payments, not that the format
    // itself is right.
    const QByteArray ocekivano = Pos::tekstRacuna(Pos::kWingsFiskal, stavke, uplate, &poruka);
    ASSERT_TRUE(poruka.isEmpty());
    f->cmdSnimi_Click();
    QApplication::processEvents();
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    // The placeholder in the target's name has become the register's prefix and the receipt's
    // number, IZ and 1, and the driver gives the extension.
    EXPECT_EQ(citajFajl(QStringLiteral("IZ1.wng")), ocekivano);
    EXPECT_FALSE(QFileInfo::exists(putanja(QStringLiteral("fiskal.txt"))));
}

TEST_F(PosProzor, AReceiptFileThatCannotBeWrittenIsSaidAndTheSaleStays) {
    struct Slucaj {
        const char* opis;
        QByteArray fajl;
        const char* deoPoruke;
    };
    // Both cases fail after the receipt is in the database: one has a target without the
    // placeholder for the number, the other a folder that is not there. The message has to name
    // the path, so the user can see what to correct.
    const Slucaj slucajevi[] = {
        {"a pattern without the placeholder", "genfajl=1\r\nfajl=/tmp/bez\r\n", "/tmp/bez"},
        {"a folder that does not exist", "genfajl=1\r\nfajl=/nema/ovog/foldera/#broj#\r\n", "/nema/ovog/foldera"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        podesavanja(s.fajl);
        frmPos* f = otvori();
        ASSERT_TRUE(f);
        podesi(f);
        // Messages shown while opening do not count here; what follows is about the one that the
        // save gives.
        dijalozi.prikazano.clear();
        unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("1"));
        // Counted anew for each case, because the receipt of the first one stays in the database.
        const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rIzlaz));
        f->cmdSnimi_Click();
        QApplication::processEvents();
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.tekstovi().first().contains(QString::fromUtf8(s.deoPoruke)))
            << dijalozi.tekstovi().first().toStdString();
        // The sale stays although its file could not be written, and the window closes as after
        // any saved receipt. If it stayed open, the same receipt could be saved a second time.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rIzlaz)), pre + 1);
        EXPECT_FALSE(frmPos::instanca());
    }
}

// ------------------------------------------------------------------ the file controls

TEST_F(PosProzor, TheFileControlsOfTheSettingsFrameSetGenerationDriverAndTarget) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    f->show();
    f->activateWindow();
    QApplication::processEvents();
    // Shown in the settings frame, the target box not typed into.
    for (QWidget* w : std::initializer_list<QWidget*>{f->Check1, f->comDrajver, f->txtFajl, f->cmdBrowse}) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(w->parentWidget(), f->Frame1) << w->objectName().toStdString();
        // A widget's geometry is given in its parent's coordinates, so it is compared with the
        // frame's own rectangle, which begins at 0, 0.
        EXPECT_TRUE(f->Frame1->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_TRUE(f->txtFajl->isReadOnly());
    EXPECT_FALSE(f->Check1->isChecked());
    EXPECT_FALSE(f->cmdBrowse->isEnabled());
    // Switched on, off and on again: the controls follow the check box in both directions, and the
    // test goes on with generation turned on.
    f->Check1->click();
    EXPECT_TRUE(f->cmdBrowse->isEnabled());
    EXPECT_TRUE(f->comDrajver->isEnabled());
    f->Check1->click();
    EXPECT_FALSE(f->cmdBrowse->isEnabled());
    EXPECT_FALSE(f->comDrajver->isEnabled());
    f->Check1->click();
    QDir(folder->path()).mkpath(QStringLiteral("fisk"));
    // "..." asks for a folder, not for a file name in it.
    dijalozi.folderi = {putanja(QStringLiteral("fisk"))};
    f->cmdBrowse->click();
    // The chosen folder with /#broj# added to it. The window adds the placeholder itself, so a
    // folder chosen here always gives a target with a place for the number.
    const QString fajl = QDir(putanja(QStringLiteral("fisk"))).absolutePath() + QStringLiteral("/#broj#");
    EXPECT_EQ(f->txtFajl->text(), fajl);
    // The driver chosen as the user chooses it: the payment rows take its codes, amounts kept.
    f->modelPlacanja()->postaviIznos(1, 25);
    Sql::izvrsi(QStringLiteral("UPDATE placanje SET p_metadata = 'K' WHERE p_id = 2"));
    const int m = f->comDrajver->findText(QStringLiteral("metadata"));
    f->comDrajver->setCurrentIndex(m);
    // setCurrentIndex does not send activated, which a combo box keeps for choices made by the
    // user, so the signal is sent by hand.
    emit f->comDrajver->activated(m);
    EXPECT_EQ(Pos::ekstenzija(f->podesavanja().drajver), QStringLiteral(".mtd"));
    EXPECT_EQ(f->modelPlacanja()->headerData(ModelPlacanja::kSifra, Qt::Horizontal).toString(), QStringLiteral("p_metadata"));
    // The code was stored after the window opened, so it can only have come from reading the
    // payment kinds again for the new driver.
    EXPECT_EQ(f->modelPlacanja()->redovi().value(1).sifra, QStringLiteral("K"));
    EXPECT_EQ(iznosi(f), QList<double>({0, 25, 0, 0}));
    // F2 from the new controls reaches the payment grid, as from the other settings.
    f->comDrajver->setFocus();
    taster(f->comDrajver, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), f->DataGrid1);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    f->cmdOdustani->click();
    QApplication::processEvents();
    // Read back from the file after the window has closed without a receipt: leaving through the
    // cancel button stores the settings too.
    const Pos::PosPodesavanja z = Pos::citaj();
    EXPECT_EQ(z.fajl, fajl);
    EXPECT_EQ(z.drajver, QStringLiteral("metadata"));
    EXPECT_TRUE(z.genFajl);
    // The next opening shows them as they were left.
    f = otvori();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Check1->isChecked());
    EXPECT_EQ(f->comDrajver->currentText(), QStringLiteral("metadata"));
    EXPECT_EQ(f->txtFajl->text(), fajl);
}

// ------------------------------------------------------------------ layout

TEST_F(PosProzor, TheWindowWithAReceiptShowsEveryControlInsideItsFrame) {
    frmPos* f = otvori();
    ASSERT_TRUE(f);
    podesi(f);
    f->show();
    // Two lines and a part payment, so that the list, the labels and the payment rows are filled
    // when the positions are checked.
    unesi(f, f->Combo1->itemText(sifraPozicija(f, a)), QStringLiteral("2"), {}, QStringLiteral("10"));
    unesi(f, f->Combo1->itemText(sifraPozicija(f, b)), QStringLiteral("12,5"));
    uplati(f, 0, QStringLiteral("300"));
    QApplication::processEvents();
    // Every shown control lies inside the window, the three frames side by side.
    const QRect prozor = f->rect();
    for (QWidget* w : f->findChildren<QWidget*>()) {
        // Just the window's direct children: the geometry of a deeper widget is relative to its
        // own parent and could not be compared with the window's rectangle.
        if (!w->isVisible() || w->isWindow() || w->parentWidget() != f) continue;
        EXPECT_TRUE(prozor.contains(w->geometry())) << w->objectName().toStdString();
    }
    const QRect r3 = f->Frame3->geometry(), r4 = f->Frame4->geometry(), r1 = f->Frame1->geometry();
    // Each pair of the three frames is checked, since two of them could overlap while both keep
    // clear of the third.
    EXPECT_FALSE(r3.intersects(r4));
    EXPECT_FALSE(r3.intersects(r1));
    EXPECT_FALSE(r4.intersects(r1));
    for (QWidget* w : std::initializer_list<QWidget*>{f->Combo1, f->Combo2, f->txtKol, f->txtCen, f->txtRab, f->cmdUpis, f->List1})
        EXPECT_TRUE(f->Frame3->rect().contains(w->geometry())) << w->objectName().toStdString();
    // A picture of the window is saved only when this environment variable names a folder; an
    // ordinary run writes none.
    if (const QByteArray snimci = qgetenv("RAVO_SNIMCI"); !snimci.isEmpty())
        f->grab().save(QString::fromLocal8Bit(snimci) + QStringLiteral("/pos.png"));
}

}  // namespace
