// The document reports on one small firm: monthly ins and outs and the documents of a
// warehouse from the stock window, goods and service documents by register and the
// documents with their payment kinds from the registers window.
#include "UpisDrugeInstance.h"
#include "ZaliheOkruzenje.h"
#include "Cekanje.h"

#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Lista.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "documents/frmRegistratori.h"
#include "reports/Pregled.h"
#include "reports/Pregledac.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"
#include "stockreports/IzvestajiDokumenata.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <optional>

namespace P = Promenljive;
using namespace IzvestajiDokumenata;
using Izvestaji::Pregled;

namespace {

// Runs the document reports against a small firm built afresh for each test and compares what the
// viewer shows with figures worked out by hand. A test writes documents and their lines straight
// into the tables, picks a warehouse or a register in the real windows, then starts a report from
// its menu item or by calling its function. The result is read back from the open viewer as rows
// of text, total labels and the global title. The choice has to come before the report, because
// the reports take the warehouse and the register from what was chosen and not as arguments.
class IzvestajiDokumenataTest : public ZaliheTest {
protected:
    // Order matters here: the warehouses and articles are written before the windows are
    // registered and the main window is built on them. Both articles get a current rate of 99,
    // which none of the lines in these tests carries, so a report that took the rate from the
    // article and not from the line would give visibly wrong VAT.
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Kupac Šabac')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv, m_tip) VALUES (3, 'M 2', 'Prodavnica', 2)"));
        // The third warehouse gets its own column in zalihe, named after its id, to go with the
        // row just inserted in magacin.
        Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_3 REAL NOT NULL DEFAULT 0"));
        a = artikal();
        b = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'A1', a_naziv = 'Šraf', a_por = 99 WHERE a_id = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'B1', a_naziv = 'Vijak', a_por = 99 WHERE a_id = ?"), {b});
        registrujProzore();
        glavni = std::make_unique<frmMain>();
        glavni->show();
        glavni->mdi()->resize(1400, 900);
    }
    // Open document previews are deleted first, then the registered windows are unloaded while the
    // main window still exists, and the kinds of windows are forgotten after it has gone. The base
    // class comes last, since the windows work on what it set up.
    void TearDown() override {
        for (const char* d : {"DRFaktura", "DRKalkulacija", "DRPrenos", "DRNivelacija"})
            if (Pregled* p = Pregled::otvoren(QString::fromLatin1(d))) delete p;
        RegistarProzora::istovariSve();
        glavni.reset();
        RegistarProzora::zaboraviVrste();
        Izvestaji::Predaja::resetuj();
        ZaliheTest::TearDown();
    }

    // A goods line with every value it carries.
    static void ulazS(qint64 dok, qint64 art, qint64 mag, double kol, double nc, double rab, double tro, double pc,
                      double por, const char* dat = "2024-03-10") {
        // The line carries its own date and warehouse, apart from those of its document, so a test
        // can make the two differ. The values are quantity, purchase price, discount in percent,
        // cost per unit, selling price and VAT rate: 10, 100, 5, 3, 150, 20 is worth 10 * (95 + 3)
        // = 980 at purchase.
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_por) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {dok, art, mag, QString::fromLatin1(dat), kol, nc, rab, tro, pc, por});
    }
    // The arguments do not run as in ulazS: the selling price comes before the discount and there
    // is no cost. Thus 2, 80, 120, 10, 20 means 2 pieces bought at 80 and sold at 120, less 10 %,
    // at rate 20.
    static void izlazS(qint64 dok, qint64 art, qint64 mag, double kol, double nc, double pc, double rab, double por,
                       const char* dat = "2024-03-10") {
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_por) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {dok, art, mag, QString::fromLatin1(dat), kol, nc, pc, rab, por});
    }
    // Puts the warehouses before the date, unlike dokument, so that most calls can leave the date
    // and time at their defaults. The default date lies inside the period od..doDatuma.
    qint64 dok(qint64 reg, const char* broj, qint64 mag = 1, qint64 mag2 = 0, const char* dat = "2024-03-10",
               const char* vre = "10:00:00") {
        return dokument(reg, QString::fromLatin1(broj), QString::fromLatin1(dat), mag, mag2, QString::fromLatin1(vre));
    }
    // Builds a register and hangs it below nad, where 0 puts it at the top level. The tests use
    // kol and kart both false for a register of orders.
    qint64 reg(const char* tip, const char* pref, bool kol, bool kart, bool rob, qint64 nad) {
        const qint64 r = registar(tip, pref, kol, kart, rob);
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_nad = ? WHERE r_id = ?"), {nad, r});
        return r;
    }
    // Null when no viewer is open, which the tests use as proof that a report showed nothing.
    static frmKartica* pregledac() {
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }
    // Every row of the viewer, the named columns of each as text the way a test compares them.
    static QStringList redovi(std::initializer_list<int> kolone) {
        QStringList r;
        frmKartica* f = pregledac();
        if (!f) return r;
        // The model loads its rows in portions, so it is read to its end first; rowCount() would
        // otherwise cover just the part loaded so far.
        ListaModel* m = f->model();
        while (m->canFetchMore()) m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList red;
            for (int k : kolone) {
                const QVariant v = m->vrednost(i, k);
                // Numbers go through QString::number, so 980.0 reads "980" whether it was stored
                // as real or integer. That form keeps six significant digits: from a million up, a
                // value would come out rounded or with an exponent.
                red << (v.isNull() ? QStringLiteral("-") : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                                                             ? QString::number(v.toDouble())
                                                             : v.toString());
            }
            r << red.join(QLatin1Char('|'));
        }
        return r;
    }
    // The texts under the grid, by label index; label i carries the total of column i. It needs an
    // open viewer, which it does not check for.
    static QStringList natpisi(std::initializer_list<int> indeksi) {
        QStringList t;
        for (int i : indeksi) t << pregledac()->Label1[i]->text();
        return t;
    }
    static QStringList naslovi() {
        QStringList t;
        ListaModel* m = pregledac()->model();
        for (int i = 0; i < m->columnCount(); ++i) t << m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    }
    // Menu commands are found by name, and izaberi asserts that the name exists before using the
    // action.
    QAction* stavka(const char* ime) const { return glavni->stavka(QString::fromLatin1(ime)); }
    // The stock window on a warehouse (-1: none chosen).
    frmZalihe* zalihe(int indeks) {
        // The window is opened through its menu item as a user would do it, and the events are
        // processed before its instance is asked for. Index -1 clears the choice in the combo box.
        stavka("mnuPregledZaliha")->trigger();
        QApplication::processEvents();
        frmZalihe* z = frmZalihe::instanca();
        EXPECT_TRUE(z);
        if (z) z->Combo1->setCurrentIndex(indeks);
        return z;
    }
    // The registers window with a register (0: the root) chosen as a click chooses it.
    frmRegistratori* registri(qint64 registar) {
        stavka("mnuUlazIzlaz")->trigger();
        QApplication::processEvents();
        frmRegistratori* r = frmRegistratori::instanca();
        EXPECT_TRUE(r);
        if (!r) return nullptr;
        // Tree nodes are found by key: "r" and the id for a register, "n0" for the root.
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, registar ? QStringLiteral("r%1").arg(registar) : QStringLiteral("n0"));
        EXPECT_TRUE(c);
        // Making the item current from code is not a click, so the click handler is called as
        // well, with the same node.
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        return r;
    }
    // A menu item chosen by the user: its command runs once the choice has returned; the
    // period dialog, when one opens, is answered with OK on od..doDatuma.
    void izaberi(const char* ime) {
        // The dialog's period is set in the globals beforehand, and any earlier viewer is
        // unloaded, so that a viewer found afterwards can only come from this command.
        P::IntervalOd = od;
        P::IntervalDo = doDatuma;
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        // The timer has to run before the command does, because a waiting dialog holds up the code
        // below; its ticks still arrive and press OK. It is local to this call, so it does not
        // answer dialogs opened later.
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval"))))
                d->dugmeOK()->click();
        });
        ok.start(5);
        QAction* s = stavka(ime);
        // A failed ASSERT leaves this helper but not the test that called it, which is why callers
        // check pregledac() themselves.
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isEnabled()) << ime;
        s->trigger();
        // The command runs later, from the event loop, so up to 50 rounds are given for the viewer
        // to appear. When a report refuses to open, all the rounds pass and the caller finds no
        // viewer. The further five rounds let the work that follows the opening finish.
        for (int i = 0; i < 50 && !pregledac(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    // The ids of articles A1 and B1, given by SetUp.
    qint64 a = 0, b = 0;
    // Both ends belong to the period: documents of 1 and 31 March are reported, one of 1 April is
    // not.
    const QDate od{2024, 3, 1}, doDatuma{2024, 3, 31};
    std::unique_ptr<frmMain> glavni;
    // A period dialog nobody closes would hang the test: this closes it and says so.
    Cuvar cuvar{QStringLiteral("frmInterval"), "the period dialog was still waiting"};
};

// The columns in the order the expected rows write them: 2 is the document, 3 to 5 the purchase
// value in, out and balance, 6 the VAT in, 7 to 9 the selling value in, out and balance, 10 the
// VAT out and 12 the warehouse. Column 11 is not compared.
const std::initializer_list<int> kVrednosti{2, 3, 4, 5, 6, 7, 8, 9, 10, 12};

TEST_F(IzvestajiDokumenataTest, DocumentsOfAWarehouseAreValuedByTheirLinesStoredRate) {
    // 10 at 100 less 5 % plus a cost of 3, sold at 150, rate 20; a second rate on the receipt.
    const qint64 prijem = dok(rUlaz, "1", 1, 0, "2024-03-01", "09:00:00");
    // At purchase this line is 10 * (100 - 5 + 3) = 980, but its VAT leaves the cost out: 10 * 95
    // * 20 % = 190. The selling value is 10 * 150 = 1500. The second line, with another rate,
    // makes a second row of the same document.
    ulazS(prijem, a, 1, 10, 100, 5, 3, 150, 20);
    ulazS(prijem, b, 1, 1, 50, 0, 0, 60, 10);
    // 2 at 120 less 10 %: valued 240 before the discount; a document without VAT: 0.
    const qint64 racun = dok(rIzlaz, "2", 1, 0, "2024-03-05", "09:00:00");
    // The purchase side takes 2 * 80 = 160. The selling side takes 2 * 120 = 240 and a VAT of 48,
    // the discount of 10 % touching neither.
    izlazS(racun, a, 1, 2, 80, 120, 10, 20);
    const qint64 bezPdv = dok(rIzlaz, "3", 1, 0, "2024-03-05", "11:00:00");
    izlazS(bezPdv, b, 1, 1, 30, 100, 0, 0);
    // Transfers out to warehouse 2 and in from it; an order, a service and another warehouse stay out.
    const qint64 van = dok(rPrenos, "4", 1, 2, "2024-03-06");
    izlazS(van, a, 1, 1, 80, 150, 0, 20);
    ulazS(van, a, 2, 1, 80, 0, 0, 150, 20);
    // This transfer's first warehouse is 2, and that is the warehouse its row shows ("Magacin 2"),
    // although the row is there because the goods came into warehouse 1.
    const qint64 unutra = dok(rPrenos, "5", 2, 1, "2024-03-07");
    izlazS(unutra, b, 2, 3, 40, 60, 0, 10);
    ulazS(unutra, b, 1, 3, 40, 0, 0, 60, 10);
    izlazS(dok(rNarudzbina, "6", 1), a, 1, 7, 80, 120, 0, 20);
    izlazS(dok(rIzlaz, "7", 2), a, 2, 7, 80, 120, 0, 20);
    izlazS(dok(rIzlaz, "8", 1, 0, "2024-04-01"), a, 1, 7, 80, 120, 0, 20);
    // A levelling of 5 from 100 to 110.
    const qint64 niv = dok(rNivelacija, "9", 1, 0, "2024-03-31");
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) VALUES (?, ?, 1, 5, 100, 110)"),
                {niv, a});
    // Chooses the main warehouse; without a choice the command would stop at a message.
    zalihe(0);
    izaberi("mnuPregledDokMag");
    frmKartica* f = pregledac();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->vrsta(), QStringLiteral("dokmag"));
    EXPECT_EQ(f->Caption(), QStringLiteral("Ulaz/Izlaz"));
    EXPECT_EQ(P::Naslov, QStringLiteral("Pregled robnih dokumenata za magacin : Glavni magacin\r\n"
                                        "Za period : 01.03.2024 - 31.03.2024\r\nVrste artikala : Sve vrste"));
    // DOKUMENT | nab in, out, balance | in VAT | pro in, out, balance | out VAT | warehouse
    QStringList ocekivano = {
        "UL1|980|0|980|190|1500|0|1500|0|Glavni magacin", "UL1|50|0|50|5|60|0|60|0|Glavni magacin",
        "IZ2|0|160|-160|0|0|240|-240|48|Glavni magacin",  "IZ3|0|30|-30|0|0|100|-100|0|Glavni magacin",
        "PR4|0|80|-80|0|0|150|-150|30|Glavni magacin",    "PR5|120|0|120|12|180|0|180|0|Magacin 2",
        "NI9|0|0|0|-|50|0|50|-|Glavni magacin",
    };
    // The first and last rows are checked before sorting, since they depend on the report's own
    // order; the sort below then makes the comparison independent of how the two UL1 rows fall.
    QStringList dobijeno = redovi(kVrednosti);
    // Dates and times first; the two rates of one receipt come in no defined order.
    EXPECT_EQ(dobijeno.first().left(3), QStringLiteral("UL1"));
    EXPECT_EQ(dobijeno.last().left(3), QStringLiteral("NI9"));
    dobijeno.sort();
    ocekivano.sort();
    EXPECT_EQ(dobijeno, ocekivano);
    // The totals are the sums of the rows above: purchase in 980 + 50 + 120 = 1150, out 160 + 30 +
    // 80 = 270, balance 880; selling in 1500 + 60 + 180 + 50 = 1790, out 490. The empty VAT of the
    // levelling adds nothing.
    EXPECT_EQ(natpisi({3, 4, 5, 6, 7, 8, 9, 10}),
              (QStringList{"1.150,00", "270,00", "880,00", "207,00", "1.790,00", "490,00", "1.300,00", "78,00"}));
    // Labels 5 and 9 stand under the two balance columns and are set in bold.
    EXPECT_TRUE(f->Label1[5]->font().bold());
    EXPECT_TRUE(f->Label1[9]->font().bold());
    // A later change of the articles' rates changes no past row.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 10"));
    // Called directly, the report takes its period as arguments and no dialog is involved. The
    // warehouse is still the one chosen in the stock window.
    prikaziPoDokumentima(od, doDatuma);
    QStringList ponovo = redovi(kVrednosti);
    ponovo.sort();
    EXPECT_EQ(ponovo, dobijeno);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('\n')).toStdString();
}

// A number a line leaves empty (the SQL console, imported data) counts 0: a price left
// empty never takes the other price of a difference, or the cost, with it.
TEST_F(IzvestajiDokumenataTest, EmptyLineNumbersCountAsZeroInTheDocumentsOfAWarehouse) {
    // Each case empties one column with its own statement and gives the single row expected.
    // Without the old price the levelling is 5 * (110 - 0) = 550, without the new one 5 * (0 -
    // 100) = -500, and a receipt without its purchase price keeps the cost, 10 * 3 = 30.
    struct Slucaj {
        const char* sta;
        const char* naredba;
        QString red;  // DOKUMENT | nab in, out, balance | in VAT | pro in, out, balance | out VAT | warehouse
    } const slucajevi[] = {
        {"levelling without its old price", "UPDATE nivelacije SET n_scena = NULL",
         QStringLiteral("NI9|0|0|0|-|550|0|550|-|Glavni magacin")},
        {"levelling without its new price", "UPDATE nivelacije SET n_ncena = NULL",
         QStringLiteral("NI9|0|0|0|-|-500|0|-500|-|Glavni magacin")},
        {"receipt without its purchase price", "UPDATE ulaz SET u_ncena = NULL",
         QStringLiteral("UL1|30|0|30|0|1500|0|1500|0|Glavni magacin")},
    };
    zalihe(0);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sta);
        // The tables are emptied so that the case's document is alone, which also lets its UPDATE
        // do without a WHERE.
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM ulaz"));
        Sql::izvrsi(QStringLiteral("DELETE FROM nivelacije"));
        // 10 at 100 less 5 % plus a cost of 3; a levelling of 5 from 100 to 110.
        if (QByteArray(s.sta).startsWith("receipt")) ulazS(dok(rUlaz, "1", 1, 0, "2024-03-01"), a, 1, 10, 100, 5, 3, 150, 20);
        else
            Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) "
                                       "VALUES (?, ?, 1, 5, 100, 110)"),
                        {dok(rNivelacija, "9", 1, 0, "2024-03-31"), a});
        Sql::izvrsi(QString::fromLatin1(s.naredba));
        izaberi("mnuPregledDokMag");
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(redovi(kVrednosti), QStringList{s.red});
    }
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('\n')).toStdString();
}

// The same sale of 2 at 120 gives 240 in both warehouses. Out of the wholesale one the VAT is
// added on top, 240 * 20 / 100 = 48; out of the retail one it is already in the price, 240 * 20 /
// 120 = 40.
TEST_F(IzvestajiDokumenataTest, OutOfARetailWarehouseTheVatIsWhatThePriceContains) {
    struct Slucaj {
        qint64 magacin;
        int indeks;
        const char* pdv;
    } const slucajevi[] = {{1, 0, "48"}, {3, 2, "40"}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.magacin);
        Sql::izvrsi(QStringLiteral("DELETE FROM izlaz"));
        izlazS(dok(rIzlaz, "2", s.magacin), a, s.magacin, 2, 80, 120, 10, 20);
        frmZalihe* z = zalihe(-1);
        ASSERT_TRUE(z);
        // The warehouse is found by its name, so the test does not depend on the order of the
        // combo box.
        const int i = z->Combo1->findText(s.magacin == 1 ? QStringLiteral("Glavni magacin") : QStringLiteral("Prodavnica"));
        z->Combo1->setCurrentIndex(i);
        prikaziPoDokumentima(od, doDatuma);
        EXPECT_EQ(redovi({8, 10}), QStringList{QStringLiteral("240|") + QString::fromLatin1(s.pdv)});
    }
}

// Rows are named by the register's prefix and the document's number, so document 1 of R5 is "R51".
// The title lists the registers below the chosen one and not the chosen one itself; a register
// with nothing below it is named by its own node.
TEST_F(IzvestajiDokumenataTest, GoodsDocumentsByRegisterTakeTheTreeAndEachLinesRate) {
    // 5 with 7 and 8 below it and 9 below 7; S stands apart.
    const qint64 pet = reg("I", "R5", true, true, true, 0);
    const qint64 sedam = reg("I", "R7", true, true, true, pet);
    const qint64 osam = reg("U", "R8", true, true, true, pet);
    // Its quantity and card flags are off, which makes it a register of orders; it lies two levels
    // below R5, so the report has to follow the tree further down than the direct children.
    const qint64 devet = reg("I", "R9", false, false, true, sedam);
    const qint64 sam = reg("I", "S", true, true, true, 0);
    // 120 out of the retail shop at 20: 20 contained; the same out of the wholesale: 24.
    izlazS(dok(pet, "1", 3), a, 3, 1, 80, 120, 0, 20);
    izlazS(dok(sedam, "2", 1), a, 1, 1, 80, 120, 0, 20);
    // Two rates on one receipt: two rows; the discount lowers the purchase value, no cost added.
    const qint64 prijem = dok(osam, "3", 1);
    // In the register reports the purchase value is 10 * 95 = 950 without the cost of 3, where the
    // warehouse report would give 980 for the same line.
    ulazS(prijem, a, 1, 10, 100, 5, 3, 150, 20);
    ulazS(prijem, b, 1, 1, 50, 0, 0, 60, 10);
    izlazS(dok(devet, "4", 1), a, 1, 1, 80, 500, 0, 20);  // an order: only in the orders' report
    izlazS(dok(sam, "5", 1), a, 1, 1, 80, 120, 0, 20);    // outside the tree
    usluga(dok(rUsluge, "6", 1), 1, 1000, 200);            // a service: never here
    struct Slucaj {
        const char* naziv;
        qint64 registar;
        bool narudzbine;
        QStringList redovi;  // DOKUMENT | nab in, out | in VAT | pro in, out | out VAT
        const char* linija;
    } const slucajevi[] = {
        {"stock documents of the tree", pet, false,
         {"R51|0|80|0|0|120|20", "R72|0|80|0|0|120|24", "R83|50|0|5|60|0|0", "R83|950|0|190|1500|0|0"},
         "Registratori : R7, R8, R9, "},
        {"orders of the tree", pet, true, {"R94|0|80|0|0|500|100"}, "Registratori : R7, R8, R9, "},
        {"a register alone: its node's text", sam, false, {"S5|0|80|0|0|120|24"}, "Registratori : S"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // Has to come before the report, which reads the chosen register from P::RegID.
        registri(s.registar);
        prikaziRobne(s.narudzbine, od, doDatuma);
        ASSERT_TRUE(pregledac());
        QStringList r = redovi({2, 3, 4, 6, 7, 8, 10});
        r.sort();
        EXPECT_EQ(r, s.redovi);
        EXPECT_TRUE(P::Naslov.endsWith(QString::fromLatin1(s.linija))) << P::Naslov.toStdString();
        EXPECT_TRUE(P::Naslov.startsWith(QStringLiteral("Pregled robnih dokumenata po registratorima\r\nZa period : 01.03.2024")));
    }
    // The whole tree from its root: every register, the orders' too.
    registri(0);
    EXPECT_EQ(P::RegID, QStringLiteral("0"));
    prikaziRobne(false, od, doDatuma);
    // The five rows are R51, R72, two of R83 and S5; the order R94 is not among them because
    // narudzbine is false. In the totals the VAT out is 20 + 24 + 24 = 68, the retail sale giving
    // the 20.
    EXPECT_EQ(redovi({2}).size(), 5);
    EXPECT_EQ(natpisi({3, 4, 5, 6, 7, 8, 9, 10}),
              (QStringList{"1.000,00", "240,00", "760,00", "195,00", "1.560,00", "360,00", "1.200,00", "68,00"}));
}

TEST_F(IzvestajiDokumenataTest, WarehouseRowsOfOneMomentComeReceiptsIssuesTransfersThenLevelling) {
    // Written in the reverse order, all on one date and time: the rows still come receipts,
    // issues, transfers in, transfers out, levelling, and by document within each.
    const qint64 niv = dok(rNivelacija, "1", 1, 0, "2024-03-10", "10:00:00");
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) VALUES (?, ?, 1, 5, 100, 110)"),
                {niv, a});
    izlazS(dok(rPrenos, "2", 1, 2, "2024-03-10", "10:00:00"), a, 1, 1, 80, 150, 0, 20);
    ulazS(dok(rPrenos, "3", 2, 1, "2024-03-10", "10:00:00"), b, 1, 3, 40, 0, 0, 60, 10);
    // Number 5 is written before number 4 and the report shows IZ5 before IZ4, so within a group
    // the rows follow the document's id and not its number.
    izlazS(dok(rIzlaz, "5", 1, 0, "2024-03-10", "10:00:00"), a, 1, 2, 80, 120, 10, 20);
    izlazS(dok(rIzlaz, "4", 1, 0, "2024-03-10", "10:00:00"), b, 1, 1, 30, 100, 0, 0);
    ulazS(dok(rUlaz, "6", 1, 0, "2024-03-10", "10:00:00"), a, 1, 10, 100, 5, 3, 150, 20);
    zalihe(0);
    // The report is run twice, as the order must be the same in a repeated run.
    for (int i = 0; i < 2; ++i) {
        izaberi("mnuPregledDokMag");
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(redovi({2}), (QStringList{"UL6", "IZ5", "IZ4", "PR3", "PR2", "NI1"}));
    }
}

TEST_F(IzvestajiDokumenataTest, RegisterRowsComeByWarehouseDateAndDocumentText) {
    // The numbers are chosen so that the rules part: on one date "IZ10" comes before "IZ9" because
    // they are compared as text, and IZ11, though dated earlier than both, comes last because its
    // warehouse does.
    izlazS(dok(rIzlaz, "9", 1, 0, "2024-03-02"), a, 1, 1, 80, 120, 0, 20);
    izlazS(dok(rIzlaz, "10", 1, 0, "2024-03-02"), a, 1, 1, 80, 120, 0, 20);
    izlazS(dok(rIzlaz, "8", 1, 0, "2024-03-01"), a, 1, 1, 80, 120, 0, 20);
    izlazS(dok(rIzlaz, "11", 2, 0, "2024-03-01"), a, 2, 1, 80, 120, 0, 20);
    registri(0);
    for (int i = 0; i < 2; ++i) {
        prikaziRobne(false, od, doDatuma);
        EXPECT_EQ(redovi({2, 12}), (QStringList{"IZ8|Glavni magacin", "IZ10|Glavni magacin", "IZ9|Glavni magacin",
                                                "IZ11|Magacin 2"}));
    }
}

// Costs stand on the purchase side as incoming and services rendered on the selling side as
// outgoing; the other side of such a row is 0. Two services on one document give two rows.
TEST_F(IzvestajiDokumenataTest, ServiceDocumentsByRegisterStandOnTheirSide) {
    const qint64 trosak = dok(rTroskovi, "1", 1);
    // Quantity 2 at 100 gives 200, while the 40 is the VAT amount of the whole line, not a rate,
    // and is shown unchanged.
    usluga(trosak, 2, 100, 40);
    usluga(trosak, 1, 50, 10);
    usluga(dok(rUsluge, "2", 1), 1, 1000, 200);
    // Made with registar directly, so no parent is written for it. With the flags off its document
    // counts among the orders: it is missing from the first case and alone in the second.
    const qint64 narudzbina = registar("I", "UN", false, false, false);
    usluga(dok(narudzbina, "3", 1), 1, 300, 60);
    ulazS(dok(rUlaz, "4", 1), a, 1, 1, 100, 0, 0, 100, 20);  // goods: never here
    struct Slucaj {
        bool narudzbine;
        QStringList redovi;  // DOKUMENT | nab in, out | in VAT | pro in, out, balance | out VAT
        QStringList zbirovi;
    } const slucajevi[] = {
        {false,
         {"TR1|200|0|40|0|0|0|0", "TR1|50|0|10|0|0|0|0", "US2|0|0|0|0|1000|-1000|200"},
         {"250,00", "0,00", "250,00", "50,00", "0,00", "1.000,00", "-1.000,00", "200,00"}},
        {true, {"UN3|0|0|0|0|300|-300|60"}, {"0,00", "0,00", "0,00", "0,00", "0,00", "300,00", "-300,00", "60,00"}},
    };
    registri(0);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.narudzbine);
        prikaziFinansijske(s.narudzbine, od, doDatuma);
        QStringList r = redovi({2, 3, 4, 6, 7, 8, 9, 10});
        r.sort();
        EXPECT_EQ(r, s.redovi);
        EXPECT_EQ(natpisi({3, 4, 5, 6, 7, 8, 9, 10}), s.zbirovi);
    }
    // The title is that of the last case, the one with the orders.
    EXPECT_TRUE(P::Naslov.startsWith(QStringLiteral("Pregled finansijskih dokumenata po registratorima (narudžbine)\r\n")));
}

// After five fixed columns comes one for each payment kind found in the payments. The kind's cell
// holds what was kept, amount less change, while Plaćeno and Povraćaj hold the two sums
// separately, so the kinds together equal their difference.
TEST_F(IzvestajiDokumenataTest, EachPaymentKindShowsWhatItReceivedAndTheLabelsAddUp) {
    const qint64 kasa = reg("I", "MP", true, true, true, 0);
    // The name becomes a column heading, so it holds a quote and an SQL statement; it has to
    // appear unchanged as text. The count of articles at the end of the test shows that the
    // statement was not run.
    Sql::izvrsi(QStringLiteral("INSERT INTO placanje (p_id, p_naziv) VALUES (9, 'x\"; drop table artikli; --')"));
    auto plati = [](qint64 d, qint64 vrsta, double vred, double povracaj) {
        Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, ?, ?, ?)"),
                    {d, vrsta, vred, povracaj});
    };
    struct Slucaj {
        const char* naziv;
        std::function<void()> upisi;
        QStringList naslovi;
        QString red;           // Dokument | Plaćeno | Povraćaj | the kinds' columns
        QStringList zbirovi;   // label 3, 4 and one under each kind's column: the sums of the columns
    } const slucajevi[] = {
        {"cash 1000 with 200 back", [&] { plati(dok(kasa, "1"), 1, 1000, 200); },
         {"d_id", "Dokument", "Datum", "Plaćeno", "Povraćaj", "Gotovina"}, "MP1|1000|200|800",
         {"1.000,00", "200,00", "800,00"}},
        {"card and cash on one bill", [&] {
             const qint64 d = dok(kasa, "2");
             // The card is written before the cash, yet Gotovina is the first column. The cells
             // are 400 - 60 = 340 and 500 - 40 = 460, together the 900 received less the 100
             // returned.
             plati(d, 2, 500, 40);
             plati(d, 1, 400, 60);
         },
         {"d_id", "Dokument", "Datum", "Plaćeno", "Povraćaj", "Gotovina", "Kartica"}, "MP2|900|100|340|460",
         {"900,00", "100,00", "340,00", "460,00"}},
        {"two rows of a kind, a name that is SQL, a kind that is gone", [&] {
             const qint64 d = dok(kasa, "3");
             // Two payments of kind 9 share one cell, 100 + 50 = 150. Kind 77 has no row in
             // placanje, so its 30 appear under the heading "<>" and are still counted in the
             // total of 180.
             plati(d, 9, 100, 0);
             plati(d, 9, 50, 0);
             plati(d, 77, 30, 0);
             plati(dok(kasa, "4", 1, 0, "2024-04-01"), 1, 999, 0);  // after the period
             plati(dok(rUlaz, "5"), 1, 999, 0);                     // outside the register
         },
         {"d_id", "Dokument", "Datum", "Plaćeno", "Povraćaj", "<>", "x\"; drop table artikli; --"}, "MP3|180|0|30|150",
         {"180,00", "0,00", "30,00", "150,00"}},
    };
    registri(kasa);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // Just the payments are removed. The documents of the earlier cases stay, and the single
        // row expected below shows that a document without payments is not listed.
        Sql::izvrsi(QStringLiteral("DELETE FROM dokplac"));
        s.upisi();
        prikaziPlacanja(od, doDatuma);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(pregledac()->vrsta(), QStringLiteral("dp"));
        EXPECT_EQ(naslovi(), s.naslovi);
        // Six headings mean one payment kind and seven mean two, so the number of headings decides
        // how many kind columns and labels are read.
        const QStringList r = s.naslovi.size() == 6 ? redovi({1, 3, 4, 5}) : redovi({1, 3, 4, 5, 6});
        EXPECT_EQ(r, QStringList{s.red});
        const QStringList z = s.naslovi.size() == 6 ? natpisi({3, 4, 5}) : natpisi({3, 4, 5, 6});
        EXPECT_EQ(z, s.zbirovi);
    }
    EXPECT_EQ(pregledac()->Caption(), QStringLiteral("Ulaz/Izlaz po načinu plaćanja"));
    EXPECT_GT(broj(QStringLiteral("SELECT count(*) FROM artikli")), 0);
}

// A payment row whose change (or amount) is empty counts it 0: the kind's cell shows what the
// totals count.
TEST_F(IzvestajiDokumenataTest, AnEmptyAmountOrChangeOfAPaymentCountsZeroInItsKindsCell) {
    const qint64 kasa = reg("I", "MP", true, true, true, 0);
    const qint64 d = dok(kasa, "1");
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, 1, 1000, NULL), "
                               "(?, 2, NULL, 40)"),
                {d, d});
    registri(kasa);
    prikaziPlacanja(od, doDatuma);
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(naslovi(), (QStringList{"d_id", "Dokument", "Datum", "Plaćeno", "Povraćaj", "Gotovina", "Kartica"}));
    // The empty change leaves 1000 - 0 = 1000 in the cash cell and the empty amount gives 0 - 40 =
    // -40 in the card cell, which together make the 960 that the totals 1000 and 40 leave.
    EXPECT_EQ(redovi({1, 3, 4, 5, 6}), QStringList{QStringLiteral("MP1|1000|40|1000|-40")});
    EXPECT_EQ(natpisi({3, 4, 5, 6}), (QStringList{"1.000,00", "40,00", "1.000,00", "-40,00"}));
}

TEST_F(IzvestajiDokumenataTest, KindsBeyondTheTotalsRowGetTheirTotalsInTheTitle) {
    const qint64 kasa = reg("I", "MP", true, true, true, 0);
    const qint64 d = dok(kasa, "1");
    // Kinds A to P receive 10, 20 and so on up to 160, together 1360, all on one document.
    for (int i = 0; i < 16; ++i) {
        Sql::izvrsi(QStringLiteral("INSERT INTO placanje (p_id, p_naziv) VALUES (?, ?)"),
                    {100 + i, QStringLiteral("Vrsta %1").arg(QChar(QLatin1Char('A' + i)))});
        Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, ?, ?, 0)"),
                    {d, 100 + i, 10.0 * (i + 1)});
    }
    registri(0);
    prikaziPlacanja(od, doDatuma);
    ASSERT_TRUE(pregledac());
    // There are 5 fixed columns and 16 kinds. Labels 5 to 19 take the first fifteen, the last of
    // them O with 150, so the sixteenth, P with 160, is named in the title instead.
    EXPECT_EQ(pregledac()->model()->columnCount(), 21);
    EXPECT_EQ(natpisi({3, 5, 19}), (QStringList{"1.360,00", "10,00", "150,00"}));
    EXPECT_TRUE(P::Naslov.endsWith(QStringLiteral("\r\nPrimljeno ostalim načinima plaćanja : Vrsta P 160,00")))
        << P::Naslov.toStdString();
}

// A month becomes a column when the warehouse has a receipt or an issue in it, whichever of the
// two reports is run. February has just a transfer, an order and a document whose line is dated in
// March, so it gets no column, and article B no row.
TEST_F(IzvestajiDokumenataTest, MonthlyInsAndOutsCountReceiptsAndIssuesWithoutTransfers) {
    const qint64 c = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'C1', a_naziv = 'Zavrtanj' WHERE a_id = ?"), {c});
    const qint64 vrsta = Sql::ubaci(QStringLiteral("INSERT INTO vrste (v_txt, v_nad) VALUES ('Okovi', 0)"));
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_vrs = ?"), {vrsta});
    // A: in in January, out in March; B: only a transfer out and an order; C: in in March
    // (line dated in March, its document in February, from warehouse 2 of the document).
    ulazS(dok(rUlaz, "1", 1, 0, "2024-01-05"), a, 1, 10, 100, 0, 0, 150, 20, "2024-01-05");
    izlazS(dok(rIzlaz, "2", 1, 0, "2024-03-05"), a, 1, 4, 100, 150, 0, 20, "2024-03-05");
    izlazS(dok(rIzlaz, "3", 1, 0, "2024-03-25"), a, 1, 1, 100, 150, 0, 20, "2024-03-25");
    izlazS(dok(rPrenos, "4", 1, 2, "2024-02-05"), b, 1, 3, 40, 60, 0, 10, "2024-02-05");
    izlazS(dok(rNarudzbina, "5", 1, 0, "2024-02-05"), b, 1, 3, 40, 60, 0, 10, "2024-02-05");
    // The line decides both the month and the warehouse: it is dated in March and enters warehouse
    // 1, though its document is from February and names warehouse 2.
    ulazS(dok(rUlaz, "6", 2, 0, "2024-02-07"), c, 1, 6, 10, 0, 0, 15, 20, "2024-03-07");
    struct Slucaj {
        const char* stavka;
        QStringList naslovi;
        QStringList redovi;  // ŠIFRA | UKUPNO | the months
    } const slucajevi[] = {
        {"mnuIzlazMesec", {"art", "ŠIFRA", "NAZIV", "Vrsta", "UKUPNO", "2024-01", "2024-03"}, {"A1|5|0|5", "C1|0|-|0"}},
        {"mnuUlazMesec", {"art", "ŠIFRA", "NAZIV", "VRSTA", "UKUPNO", "2024-01", "2024-03"}, {"A1|10|10|0", "C1|6|-|6"}},
    };
    zalihe(0);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.stavka);
        izaberi(s.stavka);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(pregledac()->vrsta(), QStringLiteral("UI"));
        EXPECT_EQ(pregledac()->Caption(), QStringLiteral("Ulaz/Izlaz"));
        EXPECT_EQ(naslovi(), s.naslovi);
        EXPECT_EQ(redovi({1, 4, 5, 6}), s.redovi);
        EXPECT_EQ(redovi({3}).value(0), QStringLiteral("Okovi"));
        EXPECT_TRUE(P::Naslov.startsWith(QStringLiteral("Pregled ")));
        EXPECT_TRUE(P::Naslov.contains(QStringLiteral("\r\nMagacin : Glavni magacin\r\nNa dan : ")));
        EXPECT_TRUE(P::Naslov.endsWith(QStringLiteral("\r\nVrste artikala : Sve vrste")));
    }
    // Two runs in a row give the same rows; the printout heads the months by their text.
    const QStringList prvi = redovi({1, 2, 3, 4, 5, 6});
    izaberi("mnuUlazMesec");
    EXPECT_EQ(redovi({1, 2, 3, 4, 5, 6}), prvi);
    // The printout is built from what the viewer hands over, and its visible captions are
    // collected. The month has to appear as its text and not under the column's inner name "m_1".
    const Izvestaji::Izvestaj r = Izvestaji::pripremiStampu(pregledac()->stampa(), QString());
    QStringList natpisiStampe;
    for (const auto& sekcija : r.sekcije)
        for (const auto& k : sekcija.kontrole)
            if (k.vidljiv && k.vrsta == Izvestaji::Kontrola::Vrsta::Natpis) natpisiStampe << k.natpis;
    EXPECT_TRUE(natpisiStampe.contains(QStringLiteral("2024-03"))) << natpisiStampe.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(natpisiStampe.contains(QStringLiteral("m_1")));
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

// Another instance in the middle of a write for the report's whole run: every report runs at
// once beside it, reading the database and filling only its connection's own tables (the
// program's wait for a write is cut short here, so one that asked for the write lock would
// fail).
TEST_F(IzvestajiDokumenataTest, ReportsRunBesideAnotherInstancesWriteWithoutTheWriteLock) {
    ulazS(dok(rUlaz, "1", 1, 0, "2024-03-05"), a, 1, 10, 100, 0, 0, 150, 20, "2024-03-05");
    const qint64 gotovina = Sql::ubaci(QStringLiteral("INSERT INTO placanje (p_naziv) VALUES ('Gotovina')"));
    const qint64 racun = dok(rIzlaz, "2", 1, 0, "2024-03-06");
    izlazS(racun, a, 1, 1, 100, 150, 0, 20, "2024-03-06");
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, ?, 150, 0)"),
                {racun, gotovina});
    const char* const slucajevi[] = {"mnuIzlazMesec", "mnuUlazMesec", "mnuPregDokPlac", "mnuPregledDokMag",
                                     "mnuPregDokRob"};
    // Both windows are opened before the other instance begins its write, so what runs beside it
    // is the report alone.
    zalihe(0);
    registri(0);
    for (const char* stavka : slucajevi) {
        SCOPED_TRACE(stavka);
        dijalozi.prikazano.clear();
        {
            // The other instance's write and the shortened wait last until the end of this block,
            // which covers the whole command; the results are checked after both have ended. The
            // assertion on drzi() makes sure that the write really is in progress, as the test
            // would prove nothing without it.
            UpisDrugeInstance drugi(Baza::putanja());
            ASSERT_TRUE(drugi.drzi());
            KratkoCekanje kratko(100);
            izaberi(stavka);
        }
        // A report stopped by the lock would be expected to show a message, so there must be none,
        // and the viewer must have rows.
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        ASSERT_TRUE(pregledac());
        EXPECT_GT(pregledac()->model()->rowCount(), 0);
    }
}

TEST_F(IzvestajiDokumenataTest, WithoutAWarehouseTheStockReportsSaySoAndShowNothing) {
    ulazS(dok(rUlaz, "1"), a, 1, 10, 100, 0, 0, 150, 20);
    zalihe(-1);
    for (const char* s : {"mnuIzlazMesec", "mnuUlazMesec", "mnuPregledDokMag"}) {
        SCOPED_TRACE(s);
        dijalozi.prikazano.clear();
        izaberi(s);
        // The message comes before the period is asked for: the dialog is not loaded and no viewer
        // opens.
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Morate odabrati magacin.")});
        EXPECT_FALSE(pregledac());
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmInterval")));
    }
}

// F12 in the stock grid and an item of its "Izveštaji": the command runs once the key's
// handling has returned, and its real box is answered there.
TEST_F(IzvestajiDokumenataTest, AReportChosenFromThePopUpRunsAfterTheKeyHasBeenHandled) {
    frmZalihe* z = zalihe(-1);
    ASSERT_TRUE(z);
    // Real message boxes are collected here instead of the answers prepared in dijalozi, because
    // the test is about when the box appears.
    StvarnePoruke poruke;
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(z->DataGrid1, &f12);
    // The pop-up opened by F12 is hidden first, as it would be once an item has been chosen, and
    // then the item's action is triggered.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) w->hide();
    stavka("mnuPregledDokMag")->trigger();
    // Right after the trigger nothing has been shown yet; the box appears when the event loop runs
    // the postponed command.
    EXPECT_TRUE(poruke.tekstovi.isEmpty());
    for (int i = 0; i < 50 && poruke.tekstovi.isEmpty(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(poruke.tekstovi, QStringList{QStringLiteral("Morate odabrati magacin.")});
    EXPECT_FALSE(pregledac());
}

// With a kind chosen in the stock window a document shows only its lines of that kind.
TEST_F(IzvestajiDokumenataTest, AKindFilterKeepsOnlyTheLinesOfTheChosenKinds) {
    const qint64 okovi = Sql::ubaci(QStringLiteral("INSERT INTO vrste (v_txt, v_nad) VALUES ('Okovi', 0)"));
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_vrs = ? WHERE a_id = ?"), {okovi, a});
    const qint64 mesano = dok(rUlaz, "1");
    ulazS(mesano, a, 1, 1, 100, 0, 0, 150, 20);
    ulazS(mesano, b, 1, 1, 40, 0, 0, 60, 20);
    ulazS(dok(rUlaz, "2"), b, 1, 1, 40, 0, 0, 60, 20);
    zalihe(0);
    // The filter is set directly in the global that the reports read, after the warehouse has been
    // chosen.
    P::FilterVrste = Lista::uSpisku(QStringLiteral("a_vrs"), QList<qint64>{okovi});
    prikaziPoDokumentima(od, doDatuma);
    EXPECT_EQ(redovi({2, 3}), QStringList{QStringLiteral("UL1|100")});
    EXPECT_TRUE(P::Naslov.endsWith(QStringLiteral("\r\nVrste artikala : Okovi")));
    MesecniUlaz();
    EXPECT_EQ(redovi({1, 4}), QStringList{QStringLiteral("A1|1")});
    // The filter is global, so it is put back to the blank condition that restricts nothing.
    P::FilterVrste = DeoUpita(QStringLiteral(" "));
}

// An empty result is not an error: the viewer opens without rows and with totals of 0,00, and no
// message is shown. A reversed period is treated in the same way.
TEST_F(IzvestajiDokumenataTest, NoDocumentsGiveAnEmptyViewerWithZeroTotals) {
    const qint64 prazan = reg("U", "PRZ", true, true, true, 0);
    ulazS(dok(rUlaz, "1"), a, 1, 10, 100, 0, 0, 150, 20);
    struct Slucaj {
        const char* naziv;
        qint64 registar;
        QDate od, doDatuma;
    } const slucajevi[] = {
        {"a register without documents", prazan, {2024, 3, 1}, {2024, 3, 31}},
        {"a reversed period", 0, {2024, 3, 31}, {2024, 3, 1}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        registri(s.registar);
        for (int i = 0; i < 3; ++i) {
            if (i == 0) prikaziRobne(false, s.od, s.doDatuma);
            if (i == 1) prikaziFinansijske(false, s.od, s.doDatuma);
            if (i == 2) prikaziPlacanja(s.od, s.doDatuma);
            ASSERT_TRUE(pregledac());
            EXPECT_EQ(pregledac()->model()->rowCount(), 0);
            // Labels 3 and 4 are the ones all three reports share; from 5 on, the payments report
            // has totals of kinds, and here there are none.
            EXPECT_EQ(natpisi({3, 4}), (QStringList{"0,00", "0,00"}));
        }
    }
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

TEST_F(IzvestajiDokumenataTest, AFillThatFailsRollsBackAndOpensNoViewer) {
    ulazS(dok(rUlaz, "1"), a, 1, 10, 100, 0, 0, 150, 20);
    izlazS(dok(rIzlaz, "2"), a, 1, 1, 100, 150, 0, 20);
    const QString t = radnaTabela();
    // The row already in the work table shows whether the rollback reaches everything: after a
    // failed fill it must hold one row again, neither emptied nor joined by the receipt written
    // before the failure.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (t_opis) VALUES ('pre')"));
    // The second statement of the fill fails.
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER kvar BEFORE INSERT ON ") + t +
                QStringLiteral(" WHEN NEW.t_izlaz = 1 BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
    // The outcome must not depend on whether the error box is answered yes or no: the report
    // returns false, and the box is shown once.
    for (auto odgovor : {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Ne}) {
        dijalozi.odgovori = {odgovor};
        dijalozi.prikazano.clear();
        registri(0);
        EXPECT_FALSE(prikaziRobne(false, od, doDatuma));
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_FALSE(pregledac());
        // Without a viewer there is nothing to read, so the helper returns an empty list.
        EXPECT_EQ(redovi({}), QStringList());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + t), 1);
        zalihe(0);
        EXPECT_FALSE(prikaziPoDokumentima(od, doDatuma));
        EXPECT_FALSE(pregledac());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + t), 1);
    }
    Sql::izvrsi(QStringLiteral("DROP TRIGGER kvar"));
}

TEST_F(IzvestajiDokumenataTest, RegisterReportsRunFromTheDocumentListsPopUpAndADoubleClickOpensTheDocument) {
    const qint64 pet = reg("I", "R5", true, true, true, 0);
    const qint64 sedam = reg("I", "R7", true, true, true, pet);
    izlazS(dok(sedam, "2", 1), a, 1, 1, 80, 120, 0, 20);
    frmRegistratori* r = registri(0);
    ASSERT_TRUE(r);
    // The register chosen with the arrow keys.
    r->TreeView1->setFocus();
    QTreeWidgetItem* cvor = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(pet));
    ASSERT_TRUE(cvor);
    // Moves down one item at a time until the register is reached. The check at the end of the
    // loop stops it at the last item of the tree, where further key presses would change nothing
    // and the loop would not end.
    while (r->TreeView1->currentItem() != cvor) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(r->TreeView1, &k);
        QApplication::processEvents();
        if (!r->TreeView1->itemBelow(r->TreeView1->currentItem()) && r->TreeView1->currentItem() != cvor) break;
    }
    // The click handler is not called here, so this shows that moving with the keys also changes
    // the register the reports use.
    EXPECT_EQ(P::RegID, QString::number(pet));
    // All five register reports use the same choice, and their titles name R7, the register below
    // the chosen R5.
    for (const char* s : {"mnuPregDokRob", "mnuPregDokRobNar", "mnuPregDokFin", "mnuPregDokFinNar", "mnuPregDokPlac"}) {
        SCOPED_TRACE(s);
        izaberi(s);
        ASSERT_TRUE(pregledac());
        EXPECT_TRUE(P::Naslov.endsWith(QStringLiteral("Registratori : R7, "))) << P::Naslov.toStdString();
    }
    izaberi("mnuPregDokRob");
    frmKartica* f = pregledac();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->model()->rowCount(), 1);
    EXPECT_EQ(f->sirina(0), 14);
    EXPECT_EQ(f->sirina(13), 14);
    // The double click opens the document of the current row, so that row is set first. "R72" in
    // the title of the preview is prefix R7 and number 2.
    f->DataGrid1->setCurrentIndex(f->model()->index(0, 2));
    f->DataGrid1_DblClick();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->windowTitle().contains(QStringLiteral("R72"))) << p->windowTitle().toStdString();
}

// Pictures of the reports, for looking at (RAVO_SNIMCI names the folder).
TEST_F(IzvestajiDokumenataTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    // Skipped unless the folder is given, so an ordinary run writes no files.
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    const qint64 prijem = dok(rUlaz, "15", 1, 0, "2024-01-04");
    ulazS(prijem, a, 1, 120, 100, 5, 3, 150, 20, "2024-01-04");
    ulazS(prijem, b, 1, 300, 40, 0, 0, 60, 10, "2024-01-04");
    izlazS(dok(rIzlaz, "22", 1, 0, "2024-03-11"), a, 1, 40, 100, 150, 10, 20, "2024-03-11");
    izlazS(dok(rIzlaz, "23", 1, 0, "2024-02-11"), b, 1, 120, 40, 60, 0, 10, "2024-02-11");
    const qint64 kasa = reg("I", "MP", true, true, true, 0);
    const qint64 racun = dok(kasa, "7", 3, 0, "2024-03-12");
    izlazS(racun, a, 3, 2, 100, 180, 0, 20);
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, 1, 400, 40), (?, 2, 500, 0)"),
                {racun, racun});
    glavni->resize(1300, 800);
    // Enlarges the viewer within the main window and gives it several rounds of events to lay
    // itself out and paint before the whole main window is saved as a picture.
    auto snimi = [&](const char* ime) {
        ASSERT_TRUE(pregledac());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(pregledac()->parentWidget())) sub->showMaximized();
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_TRUE(glavni->grab().save(folder + QLatin1Char('/') + QLatin1String(ime) + QStringLiteral(".png")));
    };
    zalihe(0);
    izaberi("mnuIzlazMesec");
    snimi("mesecni_izlaz");
    P::IntervalOd = QDate(2024, 1, 1);
    prikaziPoDokumentima(QDate(2024, 1, 1), doDatuma);
    snimi("po_dokumentima");
    registri(0);
    prikaziRobne(false, QDate(2024, 1, 1), doDatuma);
    snimi("robni_po_registru");
    prikaziPlacanja(QDate(2024, 1, 1), doDatuma);
    snimi("nacini_placanja");
}

}  // namespace
