// Printing stored documents: each kind's designer, lines and sums (those of
// dokumentvrednost), the layout file by register prefix or kind, and the document behind a
// row of the result viewer.
#include "ZaliheOkruzenje.h"
#include "Cekanje.h"

#include "common/Formati.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/Pregled.h"
#include "reports/Pregledac.h"
#include "reports/StampaDokumenta.h"
#include "reports/Strane.h"
#include "reports/KarticaArtikla.h"
#include "reports/frmKartica.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QSqlQuery>
#include <QTableView>

namespace P = Promenljive;
using namespace Izvestaji;

namespace {

// Gathers the captions of the visible labels Label42 to Label47 of Section5, in number order.
// Absent or hidden labels are skipped, so the list's length counts too: a transfer must give
// exactly two sums and a bank statement four, and a leftover visible label fails the comparison.
QStringList zbirovi(Izvestaj& r) {
    QStringList z;
    for (int i = 42; i <= 47; ++i) {
        const Kontrola* k = r.kontrola(QStringLiteral("Section5"), QStringLiteral("Label%1").arg(i));
        if (k && k->vidljiv) z << k->natpis;
    }
    return z;
}

// Expected sums pass through the program's own number formatter, so the tests compare printed text
// and not doubles.
QString f(double d) { return Funkcije::FormatBroja(d); }

}  // namespace

// Adds to the stock fixture what printing needs: a firm for the heading, a partner with an
// address, registers for statements, posting orders and work orders, and two articles. Tests
// either prepare a report with pripremiDokument and inspect it, or print with StampajDokument and
// look the preview up by its designer's name.
class StampaDokumentaTest : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        // These are globals that outlive a test, so each test starts by setting them again.
        P::Decimale = 2;
        P::FirmaID = 1;
        // The table is emptied first so that the row with f_id 1 cannot meet one already there.
        Sql::izvrsi(QStringLiteral("DELETE FROM firma"));
        Sql::izvrsi(QStringLiteral("INSERT INTO firma (f_id, f_naziv, f_adresa, f_grad, f_pib) VALUES "
                                   "(1, 'Žitopromet d.o.o.', 'Glavna 1', 'Čačak', '100200300')"));
        // The invoice test expects this name and address at the start of Label7, so a change here
        // has to be made there as well.
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa, p_grad, p_pib) VALUES "
                                   "(1, 'Kupac Šabac', 'Ulica 2', 'Šabac', '555')"));
        rBanka = registar("B", "IZV", false, true, false);
        rNalog = registar("G", "NG", false, false, false);
        rRadni = registar("PRO", "RN", false, false, true);
        a1 = artikal();
        a2 = artikal();
    }
    void TearDown() override {
        // Pregled::otvoren finds a preview by its designer's name, so one left open could answer
        // the next test's lookup with an old document. They are deleted before the base fixture is
        // torn down.
        for (const char* d : {"DRFaktura", "DRKalkulacija", "DRPrenos", "DRIzvod", "DRNalogGK", "DRRN"})
            if (Pregled* p = Pregled::otvoren(QString::fromLatin1(d))) delete p;
        ZaliheTest::TearDown();
    }
    // Reads one column of dokumentvrednost for a document. The column name is placed in the SQL
    // text because only values can be bound, so pass a literal column name; the document id is
    // bound.
    static double vrednost(qint64 dok, const char* polje) {
        return Sql::vrednost(QStringLiteral("SELECT %1 FROM dokumentvrednost WHERE dok = ?").arg(QLatin1String(polje)), {dok})
            .toDouble();
    }
    // The viewer over a card of one line of a new invoice, that line current.
    frmKartica* karticaSaFakturom(const char* broj, double kol) {
        frmKartica::registruj();
        const qint64 faktura = dokument(rIzlaz, QString::fromLatin1(broj));
        izlaz(faktura, a1, 1, kol, 10, 20);
        // The column order matters: t_dok is the twelfth column, field 11, and that is where
        // dokumentReda looks for the document id in a row of kind "art".
        Sql::izvrsi(QStringLiteral("CREATE TABLE kar (t_id INTEGER, DATUM TEXT, OPIS TEXT, ULAZ REAL, IZLAZ REAL, STANJE REAL, "
                                   "NAB_CENA REAL, PRO_CENA REAL, NAB_VRED REAL, PRO_VRED REAL, PARTNER TEXT, t_dok INTEGER)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO kar (t_id, OPIS, t_dok) VALUES (1, ?, ?)"),
                    {QStringLiteral("IZ") + QString::fromLatin1(broj), faktura});
        // ucitaj() takes no arguments; the query and the kind reach the viewer through these
        // globals, so they are set before it is called.
        P::KarSelect = QStringLiteral("SELECT * FROM kar");
        P::Vrsta = QStringLiteral("art");
        frmKartica* f = frmKartica::ucitaj();
        f->show();
        // DataGrid1_DblClick gets no index, so the row has to be made current beforehand. Column 2
        // is OPIS.
        f->DataGrid1->setCurrentIndex(f->model()->index(0, 2));
        return f;
    }
    qint64 rBanka = 0, rNalog = 0, rRadni = 0, a1 = 0, a2 = 0;
};

TEST_F(StampaDokumentaTest, EachKindPrintsItsLinesAndTheDocumentValue) {
    // An invoice with a discount and VAT.
    const qint64 faktura = dokument(rIzlaz, "15");
    // One line has a discount and the two lines have different VAT rates, so an error in either
    // shows: without the discount the base would be 390 and not 360.
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_por) VALUES "
                               "(?, ?, 1, '2024-03-01', 3, 80, 100, 10, 20), (?, ?, 1, '2024-03-01', 1.5, 50, 60, 0, 10)"),
                {faktura, a1, faktura, a2});
    // A goods receipt with a cost document.
    const qint64 kalk = dokument(rUlaz, "7");
    ulaz(kalk, a1, 1, 10.0, 100, 5, 2);
    const qint64 trosak = dokument(rTroskovi, "8");
    // d_nad ties the cost document to the receipt; through it TR8 appears in the receipt's Label50
    // at the end of this test.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nad = ? WHERE d_id = ?"), {kalk, trosak});
    usluga(trosak, 1, 250, 50);
    // A levelling, a transfer.
    const qint64 niv = dokument(rNivelacija, "3");
    // Four pieces go from 150 to 165, a difference of 4 × 15 = 60 in value.
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena, n_por) VALUES (?, ?, 1, 4, 150, 165, 20)"),
                {niv, a1});
    const qint64 prenos = dokument(rPrenos, "4", "2024-03-01", 1, 2);
    izlaz(prenos, a2, 1, 2.0, 40, 55);

    // The expected sums are read from dokumentvrednost while the array is being built, so every
    // insert has to come before it; a line added later would leave them out of date. The kinds
    // differ in what they total: a receipt shows purchase value, sale value and VAT without a
    // grand total, a transfer only the two values.
    struct Slucaj {
        qint64 id;
        const char* vrsta;
        const char* dizajner;
        const char* naslov;
        int redova;
        QStringList sume;
    } slucajevi[] = {
        {faktura, "faktura", "DRFaktura", "Faktura IZ15", 2,
         {f(vrednost(faktura, "pv")), f(vrednost(faktura, "pdv")), f(vrednost(faktura, "pv") + vrednost(faktura, "pdv"))}},
        {kalk, "kalkulacija", "DRKalkulacija", "Kalkulacija UL7", 1,
         {f(vrednost(kalk, "nv")), f(vrednost(kalk, "pv")), f(vrednost(kalk, "pdv"))}},
        {trosak, "dostavnica", "DRFaktura", "Dostavnica TR8", 1,
         {f(vrednost(trosak, "nv")), f(vrednost(trosak, "pdv")), f(vrednost(trosak, "nv") + vrednost(trosak, "pdv"))}},
        {niv, "nivelacija", "DRFaktura", "Nivelacija NI3", 1,
         {f(vrednost(niv, "pv")), f(vrednost(niv, "pdv")), f(vrednost(niv, "pv") + vrednost(niv, "pdv"))}},
        {prenos, "prenos", "DRPrenos", "Prenosnica PR4", 1, {f(vrednost(prenos, "nv")), f(vrednost(prenos, "pv"))}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        // pripremiDokument takes the kind as a variable it may change, as the layout file test
        // shows, so each case gets a fresh string.
        QString vrsta = QString::fromLatin1(c.vrsta);
        auto r = pripremiDokument(c.id, vrsta);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ime, QString::fromLatin1(c.dizajner));
        EXPECT_EQ(r->kontrola("Section4", "Label0")->natpis, QString::fromUtf8(c.naslov));
        EXPECT_EQ(r->kontrola("Section4", "Label1")->natpis, QStringLiteral("Žitopromet d.o.o."));
        EXPECT_EQ(r->podaci.redovi.size(), c.redova);
        EXPECT_EQ(zbirovi(*r), c.sume);
        // A right caption in the report is not enough: the first sum must also reach the text of
        // the first laid-out page.
        const Raspored ras = rasporedi(*r);
        EXPECT_TRUE(ras.strane[0].tekstovi().contains(c.sume.first()));
    }
    // Preparing a document also fills this global with the firm's name.
    EXPECT_EQ(P::FirmaZaglavlje, QStringLiteral("Žitopromet d.o.o."));
    // Invoice values as printed: 3 × (100 − 10%) = 270 and 1.5 × 60 = 90; VAT 54 + 9.
    QString v = QStringLiteral("faktura");
    auto r = pripremiDokument(faktura, v);
    EXPECT_EQ(zbirovi(*r), (QStringList{"360,00", "63,00", "423,00"}));
    EXPECT_TRUE(r->kontrola("Section4", "Label7")->natpis.startsWith(QStringLiteral("Kupac Šabac\r\nUlica 2")));
    // The receipt lists its cost document.
    v = QStringLiteral("kalkulacija");
    r = pripremiDokument(kalk, v);
    EXPECT_EQ(r->kontrola("Section5", "Label50")->natpis, QStringLiteral("Zavisni troškovi:\r\nTR8  250,00"));
}

// The line's difference, k6, is quantity × (new price − old price) with an empty price taken as 0:
// 4 × (165 − 0) = 660 and 4 × (0 − 150) = −600. Plain SQL arithmetic on a NULL would make the
// whole difference NULL.
TEST_F(StampaDokumentaTest, ALevellingLineWithAnEmptyPricePrintsItsDifferenceFromZero) {
    // 4 pieces levelled, one price left empty (by the console or an import): it counts 0.
    struct Slucaj {
        const char* sta;
        QVariant stara, nova;
        double razlika;
    } const slucajevi[] = {
        {"old price empty", QVariant(), 165.0, 660.0},
        {"new price empty", 150.0, QVariant(), -600.0},
        {"both given", 150.0, 165.0, 60.0},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.sta);
        // Each case creates a levelling numbered 3 again, so the previous one is removed with its
        // lines.
        Sql::izvrsi(QStringLiteral("DELETE FROM nivelacije"));
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        const qint64 niv = dokument(rNivelacija, "3");
        Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena, n_por) VALUES (?, ?, 1, 4, ?, ?, 20)"),
                    {niv, a1, c.stara, c.nova});
        QString vrsta = QStringLiteral("nivelacija");
        auto r = pripremiDokument(niv, vrsta);
        ASSERT_TRUE(r);
        // The field is found by name, and the assertion stops the test on −1 before it is used as
        // an index.
        const int k6 = r->podaci.polja.indexOf(QStringLiteral("k6"));
        ASSERT_GE(k6, 0);
        ASSERT_EQ(r->podaci.redovi.size(), 1);
        // Checked apart from the value, because a null QVariant converts to 0 and the number alone
        // would not say that the field was empty.
        EXPECT_FALSE(r->podaci.redovi[0][k6].isNull());
        EXPECT_DOUBLE_EQ(r->podaci.redovi[0][k6].toDouble(), c.razlika);
        if (Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"))) delete p;
    }
}

// Statements and bills of materials live in tables of their own, izvodi and sastavnice, while
// posting orders and work orders are rows of dokumenti. An id therefore means something only
// together with its kind.
TEST_F(StampaDokumentaTest, StatementsOrdersWorkOrdersAndBills) {
    // A bank statement with two entries.
    const qint64 izvod = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat, i_pre, i_nov) VALUES (?, 12, '2024-03-04', 1000, 1300)"),
                                    {rBanka});
    // The second entry's k_potrazuje is NULL and must count as 0, giving 200 and 500. They agree
    // with the balances on the statement: 1000 − 200 + 500 = 1300.
    Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_izvod, k_par, k_opis, k_duguje, k_potrazuje) VALUES "
                               "(?, 1, 'Uplata', 0, 500), (?, 1, 'Isplata', 200, NULL)"),
                {izvod, izvod});
    // A posting order.
    const qint64 nalog = dokument(rNalog, "2");
    Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_id, k_konto, k_opis) VALUES (5, '2020', 'Kupci')"));
    // The second line has partner 0, which matches no partner, and still has to be printed: two
    // rows are expected. The sums are 120 and 20, and their difference is 100.
    Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, s_potrazuje) VALUES "
                               "(?, 5, 1, 'Faktura', 120, 0), (?, 5, 0, 'Naplata', 0, 20)"),
                {nalog, nalog});
    // A work order with a material issue and a cost issue.
    const qint64 radni = dokument(rRadni, "9");
    const qint64 materijal = dokument(rIzlaz, "10");
    izlaz(materijal, a1, 1, 2.0, 30, 0);
    const qint64 usluge = dokument(rUsluge, "11");
    usluga(usluge, 3, 40);
    // Both issues become part of the work order through d_nad. The materials and costs it prints
    // are the lines of these documents, not lines of its own.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nad = ? WHERE d_id IN (?, ?)"), {radni, materijal, usluge});
    // A bill of materials priced in warehouse 2 (purchase list 3).
    const qint64 sas = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 4, ?)"), {a2});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 8)"), {sas, a1});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) VALUES (?, 'Rad', 2, 50)"), {sas});
    // The price in c_3 is used because the bill's case below passes warehouse 2.
    Sql::izvrsi(QStringLiteral("UPDATE cene SET c_3 = 12.5 WHERE c_art = ?"), {a1});

    // magacin matters only to the bill of materials, the other kinds pass 0. grupe holds the group
    // headings in the order they are printed and is empty for kinds without groups.
    struct Slucaj {
        qint64 id;
        const char* vrsta;
        qint64 magacin;
        const char* dizajner;
        int redova;
        QStringList sume;
        QStringList grupe;
    } slucajevi[] = {
        {izvod, "izvod", 0, "DRIzvod", 2, {"1.000,00", "200,00", "500,00", "1.300,00"}, {}},
        {nalog, "naloggk", 0, "DRNalogGK", 2, {"120,00", "20,00", "100,00"}, {}},
        // Materials 2 × 30 and costs 3 × 40: the production cost 180.
        {radni, "radni nalog", 0, "DRRN", 2, {"60,00", "120,00", "180,00"},
         {"Utrošak materijala IZ10", "Utrošak usluga US11"}},
        // (2 × 50 + 8 × 12.5) / 4 = 50 per unit, 200 in all.
        {sas, "sastavnica", 2, "DRRN", 3, {"200,00"}, {"Gotov proizvod", "Utrošak usluga", "Utrošak materijala"}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        QString vrsta = QString::fromLatin1(c.vrsta);
        auto r = pripremiDokument(c.id, vrsta, c.magacin);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ime, QString::fromLatin1(c.dizajner));
        EXPECT_EQ(r->podaci.redovi.size(), c.redova);
        EXPECT_EQ(zbirovi(*r), c.sume);
        QStringList grupe;
        const Raspored ras = rasporedi(*r);
        // The headings are read from the laid-out page, so their order is checked as well: the
        // bill prints its product first, then services, then materials.
        for (const Stavka& s : ras.strane[0].stavke)
            if (s.kontrola == QLatin1String("txtGroup")) grupe << s.tekst;
        EXPECT_EQ(grupe, c.grupe);
    }
    QString vrsta = QStringLiteral("sastavnica");
    auto r = pripremiDokument(sas, vrsta, 2);
    // Asserted before the rows are indexed; the product is row 0 and the material row 2.
    ASSERT_EQ(r->podaci.redovi.size(), 3);
    EXPECT_EQ(r->podaci.redovi[0][4].toDouble(), 50);  // the unit cost
    EXPECT_EQ(r->podaci.redovi[2][4].toDouble(), 12.5);
}

// The sums of a laid-out printout's rows in one column, by group, as printed.
static QMap<QString, double> poGrupama(const Raspored& ras, const QString& kolona) {
    // Walks the items in page order and remembers the last heading seen, so a row belongs to the
    // heading above it, also across a page break. Rows with no heading before them are summed
    // under the empty key, which is how an ungrouped printout is read.
    QMap<QString, double> z;
    QString grupa;
    for (const Strana& s : ras.strane)
        for (const Stavka& st : s.stavke) {
            if (st.kontrola == QLatin1String("txtGroup")) grupa = st.tekst;
            if (st.sekcija == QLatin1String("Section1") && st.kontrola == kolona) {
                // Works on a copy, since remove and replace change the string in place. Thousands
                // dots go before the comma becomes a point, otherwise the decimal point would be
                // removed too: "1.200,00" becomes "1200,00", then "1200.00".
                QString t = st.tekst;
                // A new group starts from 0, as QMap creates a missing double as zero.
                z[grupa] += t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            }
        }
    return z;
}

// Prints a work order that has a receipt of its product. The product's group must show the same
// 260 that materials and costs make together, while the sums at the foot must not add the product
// on top of them, which would give 520.
TEST_F(StampaDokumentaTest, WorkOrderPrintsItsProductAndTotalsTheProductionCost) {
    // Materials 2 × 30 and 5 × 12, costs 3 × 40 and 1 × 20: a production cost of 260 for
    // 4 products, received at 65 each and priced 100 for sale.
    const qint64 radni = dokument(rRadni, "9");
    // The last argument names the work order as the parent, so no later UPDATE of d_nad is needed
    // here.
    const qint64 materijal = dokument(rIzlaz, "10", "2024-03-01", 1, 0, "10:00:00", radni);
    izlaz(materijal, a1, 1, 2.0, 30, 45);
    izlaz(materijal, a2, 1, 5.0, 12, 20);
    const qint64 usluge = dokument(rUsluge, "11", "2024-03-01", 1, 0, "10:00:00", radni);
    usluga(usluge, 3, 40);
    usluga(usluge, 1, 20);
    const qint64 prijem = dokument(rUlaz, "12", "2024-03-01", 1, 0, "10:00:00", radni);
    // A third article, so that the product is not also one of the materials.
    const qint64 proizvod = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Sto hrastov' WHERE a_id = ?"), {proizvod});
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
                               "VALUES (?, ?, 1, '2024-03-01', 4, 65, 0, 0, 100)"),
                {prijem, proizvod});
    // A precondition for the rest: 4 × 65 = 260 has to equal materials 60 + 60 = 120 plus costs
    // 120 + 20 = 140. If the receipt were worth something else, comparing the groups below would
    // prove nothing.
    ASSERT_DOUBLE_EQ(vrednost(prijem, "nv"), 260);

    // As the registers window's print button prints it, into the preview.
    QString vrsta = QStringLiteral("radni nalog");
    StampajDokument(radni, vrsta, 0);
    Pregled* p = Pregled::otvoren(QStringLiteral("DRRN"));
    ASSERT_TRUE(p);
    // A local copy is needed because zbirovi takes a reference that is not const.
    Izvestaj izv = p->izvestaj();
    Izvestaj* r = &izv;
    EXPECT_EQ(zbirovi(*r), (QStringList{"120,00", "140,00", "260,00"}));
    const Raspored& ras = p->raspored();
    ASSERT_EQ(ras.strane.size(), 1u);
    const QStringList t = ras.strane[0].tekstovi();
    for (const char* s : {"Šifra", "Naziv", "Količina", "Cena", "Vrednost", "Sto hrastov", "65,00", "Ukupno:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The product, the materials and the costs, each its own group; each group's values as
    // printed add up to the production cost, the receipt's purchase value.
    const QMap<QString, double> grupe = poGrupama(ras, QStringLiteral("Text5"));
    const QMap<QString, double> ocekivano = {{QStringLiteral("Gotov proizvod UL12"), 260},
                                             {QStringLiteral("Utrošak materijala IZ10"), 120},
                                             {QStringLiteral("Utrošak usluga US11"), 140}};
    // The maps are compared whole, so an extra group, or a row that falls outside its heading,
    // fails as well as a wrong total.
    EXPECT_EQ(grupe, ocekivano);
    EXPECT_EQ(r->podaci.redovi.size(), 5);
    // The product comes first among the five rows, with its received quantity of 4.
    EXPECT_EQ(r->podaci.redovi[0][r->podaci.indeks(QStringLiteral("k3"))].toDouble(), 4);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// Five documents show how the same line values split by warehouse type. At retail the base is
// taken out of the price, 1200 / 1.2 = 1000 with 200 VAT; at wholesale VAT is added, 1200 + 240 =
// 1440.
TEST_F(StampaDokumentaTest, RetailPricesHoldTheirVatSoTheBaseIsWhatRemains) {
    // Warehouse 2 sells at retail prices, VAT included; warehouse 1 at prices without it.
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip = 2 WHERE m_id = 2"));
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip = 1 WHERE m_id = 1"));
    // Ten pieces at 120 make 1200 in either warehouse, so only the warehouse type changes the
    // sums. With the service of 100 the retail base is 1000 + 100, VAT 200 + 20 and the total
    // 1320.
    auto faktura = [&](const char* broj, qint64 mag, bool saUslugom) {
        const qint64 d = dokument(rIzlaz, QString::fromLatin1(broj), "2024-03-01", mag);
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_por) "
                                   "VALUES (?, ?, ?, '2024-03-01', 10, 80, 120, 0, 20)"),
                    {d, a1, mag});
        if (saUslugom) usluga(d, 1, 100, 20);  // a service's VAT comes on top of its price
        return d;
    };
    // Four pieces raised by 30 give 120. At retail that holds its VAT, 100 + 20; at wholesale 24
    // comes on top.
    auto nivelacija = [&](const char* broj, qint64 mag) {
        const qint64 d = dokument(rNivelacija, QString::fromLatin1(broj), "2024-03-01", mag);
        Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena, n_por) "
                                   "VALUES (?, ?, ?, 4, 150, 180, 20)"),
                    {d, a1, mag});
        return d;
    };
    // redovi is kept apart from sume because the lines need not add up to the total: they match
    // the total for plain retail documents, the base for wholesale ones, and neither for the
    // retail invoice with a service, whose lines give 1200 + 100 = 1300.
    struct Slucaj {
        const char* ime;
        qint64 id;
        const char* vrsta;
        QStringList sume;  // Osnovica, PDV, Ukupno
        const char* redovi;  // what the lines add up to
    } slucajevi[] = {
        {"retail invoice", faktura("21", 2, false), "faktura", {"1.000,00", "200,00", "1.200,00"}, "1.200,00"},
        {"retail invoice with a service", faktura("22", 2, true), "faktura", {"1.100,00", "220,00", "1.320,00"}, "1.300,00"},
        {"wholesale invoice", faktura("23", 1, false), "faktura", {"1.200,00", "240,00", "1.440,00"}, "1.200,00"},
        {"retail levelling", nivelacija("24", 2), "nivelacija", {"100,00", "20,00", "120,00"}, "120,00"},
        {"wholesale levelling", nivelacija("25", 1), "nivelacija", {"120,00", "24,00", "144,00"}, "120,00"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        QString vrsta = QString::fromLatin1(c.vrsta);
        // The previous round's preview is not closed, and every case uses the designer DRFaktura,
        // so the lookup below must give the document just printed.
        StampajDokument(c.id, vrsta, 0);
        Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"));
        ASSERT_TRUE(p);
        Izvestaj r = p->izvestaj();
        EXPECT_EQ(zbirovi(r), c.sume);
        const Raspored& ras = p->raspored();
        const QStringList t = ras.strane.at(0).tekstovi();
        for (const QString& s : c.sume) EXPECT_TRUE(t.contains(s)) << s.toStdString();
        // The value of a line stands in a different column by kind: Text6 for a levelling, Text7
        // for an invoice.
        const QString kolona = vrsta == QLatin1String("nivelacija") ? QStringLiteral("Text6") : QStringLiteral("Text7");
        // These printouts have no groups, so the whole sum is under the empty key. If no row were
        // found, value() would give 0 and the comparison would fail.
        EXPECT_EQ(f(poGrupama(ras, kolona).value(QString())), QString::fromLatin1(c.redovi));
    }
}

// A firm that cannot be read costs the printout only its firm lines: one message is raised, then
// the document is printed with its title and rows.
TEST_F(StampaDokumentaTest, ADocumentWhoseFirmCannotBeReadPrintsWithoutItsFirmLines) {
    const qint64 faktura = dokument(rIzlaz, "15");
    izlaz(faktura, a1, 1, 3.0, 80, 100);
    // Renaming the table makes just the firm query fail; the document and its lines stay readable.
    Sql::izvrsi(QStringLiteral("ALTER TABLE firma RENAME TO firma_stara"));
    // An old value is put in first, so that the last check can tell a cleared heading from one
    // that was never touched.
    P::FirmaZaglavlje = QStringLiteral("staro");
    QString vrsta = QStringLiteral("faktura");
    StampajDokument(faktura, vrsta, 0);
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(QStringLiteral("Greška u proceduri: StampajDokument")));
    // The message offers Yes and No, and the preview found below shows that printing went on after
    // the answer.
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::DaNe);
    Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"));
    ASSERT_TRUE(p);
    Izvestaj r = p->izvestaj();
    EXPECT_TRUE(r.kontrola("Section4", "Label1")->natpis.isEmpty());
    EXPECT_EQ(r.kontrola("Section4", "Label0")->natpis, QStringLiteral("Faktura IZ15"));
    EXPECT_EQ(r.podaci.redovi.size(), 1);
    EXPECT_TRUE(P::FirmaZaglavlje.isEmpty());
}

// A layout file named after the register's prefix is chosen before the one named after the kind,
// and a prefix that leads out of the print folder is passed over in favour of the kind.
TEST_F(StampaDokumentaTest, LayoutFileByPrefixElseByKindOnlyInsidePrint) {
    QDir().mkpath(putanja(QStringLiteral("print")));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(putanja(QStringLiteral("print/logo.png"))));
    // The file of the kind uses both placeholders, the program folder in a picture path and the
    // firm's name in a caption; the cases check that each was replaced.
    pisiFajl(QStringLiteral("print/faktura.ini"), "{Section4}\r\nImage1.picture=$app.path$\\print\\logo.png\r\n"
                                                  "Label2.caption=Firma: $firma$\r\n");
    pisiFajl(QStringLiteral("print/IZ.ini"), "{Section4}\r\nLabel2.caption=po prefiksu\r\n");
    // Lies beside the print folder, exactly where the prefix "../x" would lead from inside it. Its
    // caption must not appear in any case.
    pisiFajl(QStringLiteral("x.ini"), "{Section4}\r\nLabel2.caption=van foldera\r\n");
    const qint64 rVan = registar("I", "../x", true, true, true);
    // vrsta is the name expected back from pripremiDokument, and logo tells whether Image1 should
    // have received a picture.
    struct Slucaj {
        qint64 registar;
        const char* natpis;
        const char* vrsta;
        bool logo;
    } slucajevi[] = {
        {rIzlaz, "po prefiksu", "IZ", false},
        {rNarudzbina, "Firma: Žitopromet d.o.o.", "faktura", true},
        {rVan, "Firma: Žitopromet d.o.o.", "faktura", true},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        const qint64 d = dokument(c.registar, "1");
        QString vrsta = QStringLiteral("faktura");
        auto r = pripremiDokument(d, vrsta);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kontrola("Section4", "Label2")->natpis, QString::fromUtf8(c.natpis));
        // The kind goes in as "faktura" and comes back as the name of the layout that was used:
        // "IZ" when the prefix has its own file, unchanged otherwise.
        EXPECT_EQ(vrsta, QString::fromLatin1(c.vrsta));
        // The IZ case expects no picture, although faktura.ini sets one: the prefix file replaces
        // the kind's file and is not combined with it.
        EXPECT_EQ(!r->kontrola("Section4", "Image1")->slika.isNull(), c.logo);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// Zero, a negative id and an id that no row has are all treated alike: no report, no preview and
// no message.
TEST_F(StampaDokumentaTest, AnEmptyOrUnknownIdPrintsNothing) {
    for (qint64 id : {qint64(0), qint64(-3), qint64(987654)}) {
        SCOPED_TRACE(id);
        // The kinds read from different tables, so the missing row is tried in dokumenti, izvodi
        // and sastavnice.
        for (const char* v : {"faktura", "izvod", "sastavnica", "naloggk"}) {
            QString vrsta = QString::fromLatin1(v);
            // The result is an empty pointer here, so a caller has to test it before use.
            EXPECT_FALSE(pripremiDokument(id, vrsta));
            StampajDokument(id, vrsta, 0);
        }
    }
    for (const char* d : {"DRFaktura", "DRIzvod", "DRRN", "DRNalogGK"}) EXPECT_FALSE(Pregled::otvoren(QString::fromLatin1(d)));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// dokumentReda turns a viewer row into a document id and the kind to print. The field holding the
// id depends on the viewer's kind, and the print kind on the document's register or, for "kepu",
// on the payment in field 7.
TEST_F(StampaDokumentaTest, TheDocumentBehindARowByKind) {
    const qint64 faktura = dokument(rIzlaz, "1");
    const qint64 kalk = dokument(rUlaz, "2");
    const qint64 dost = dokument(rTroskovi, "3");
    const qint64 niv = dokument(rNivelacija, "4");
    // With r_rob at 0 an "art" row of this levelling opens nothing, while a "kepu" row of the same
    // document still opens as a levelling.
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_rob = 0 WHERE r_id = ?"), {rNivelacija});
    const qint64 nalog = dokument(rNalog, "5");
    // Builds a row of n empty fields with the id in field polje and the payment in field 7. Rows
    // of seven fields or fewer have no field 7, hence the check. The payment is written last, so
    // polje must not be 7.
    auto red = [](int n, int polje, QVariant id, QVariant uplata = {}) {
        QVector<QVariant> r(n);
        r[polje] = id;
        if (n > 7) r[7] = uplata;
        return r;
    };
    // The "kepu" row with payment 5 expects id 77 as a statement although none is stored here: a
    // payment other than 0 makes the id a statement's, and it is passed on without a check that it
    // exists.
    struct Slucaj {
        const char* vrsta;
        QVector<QVariant> red;
        qint64 id;
        const char* stampa;  // empty: nothing opens
    } slucajevi[] = {
        {"art", red(12, 11, faktura), faktura, "faktura"},
        {"art", red(12, 11, kalk), kalk, "kalkulacija"},
        {"par", red(12, 11, dost), dost, "dostavnica"},
        {"art", red(12, 11, niv), 0, ""},  // a levelling of a register without goods
        {"kepu", red(9, 8, niv, 0.0), niv, "nivelacija"},
        {"kepu", red(9, 8, niv, QVariant()), niv, "nivelacija"},  // no payment counts as 0
        {"kepu", red(9, 8, 77, 5.0), 77, "izvod"},
        {"kon", red(13, 12, nalog), nalog, "naloggk"},
        {"kif", red(17, 16, faktura), faktura, "faktura"},
        {"kuf", red(19, 18, kalk), kalk, "kalkulacija"},
        {"kif", red(17, 11, faktura), 0, ""},  // the book's id is field 16
        {"dokmag", red(14, 13, 999999), 0, ""},  // a missing document
        {"art", red(12, 11, QVariant()), 0, ""},
        {"sal", red(12, 11, faktura), 0, ""},
        {"snd", red(12, 11, faktura), 0, ""},
        {"uiart", red(14, 11, faktura), 0, ""},
        {"UI", red(14, 11, faktura), 0, ""},
        {"dp", red(14, 11, faktura), 0, ""},
        {"log", red(3, 0, faktura), 0, ""},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        const auto d = dokumentReda(QString::fromLatin1(c.vrsta), c.red);
        // Compares the first character with the terminator, so an empty stampa means that no
        // document is expected.
        EXPECT_EQ(d.has_value(), *c.stampa != 0);
        if (d) {
            EXPECT_EQ(d->id, c.id);
            EXPECT_EQ(d->vrsta, QString::fromLatin1(c.stampa));
        }
    }
}

// Follows the whole path from the current card row through its t_dok to the open preview, whose
// title carries the register prefix and number.
TEST_F(StampaDokumentaTest, DoubleClickOnACardLineOpensItsDocument) {
    auto mdi = napraviMdi();
    frmKartica* f = karticaSaFakturom("21", 2.0);
    // The handler is called directly and relies on the row that karticaSaFakturom made current.
    f->DataGrid1_DblClick();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Faktura IZ21"));
    EXPECT_EQ(p->izvestaj().podaci.redovi.size(), 1);
    zatvoriMdi(mdi);
}

// A double click in the viewer's grid whose document's layout file has a broken line: the
// real message box opens from the grid's handler, is answered, and the preview follows.
TEST_F(StampaDokumentaTest, ARealBoxFromTheGridsDoubleClick) {
    // Real message boxes replace the recording ones for this test. The object is local, so the
    // fixture's own must be put back before the test ends, or the program would keep a pointer to
    // a destroyed object.
    QtDijalozi qt;
    Dijalozi::postavi(&qt);
    Cuvar cuvar;
    QDir().mkpath(putanja(QStringLiteral("print")));
    // The second line names a control that does not exist, which raises the message; the third is
    // correct and must still be applied after it.
    pisiFajl(QStringLiteral("print/faktura.ini"), "{Section4}\r\nNema.caption=x\r\nLabel2.caption=posle greske\r\n");
    auto mdi = napraviMdi();
    frmKartica* f = karticaSaFakturom("31", 1.0);
    QString tekst;
    int kutija = 0;
    // Answers the box from inside its own event loop. If no box is active yet it tries again in 10
    // ms, otherwise it counts the box, keeps its text and clicks the first button. It is a
    // std::function because it has to hand itself to the timer by name.
    std::function<void()> zatvori = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, zatvori);
            return;
        }
        ++kutija;
        tekst = box->text();
        box->buttons().first()->click();
    };
    // Set before the signal is sent: the emit returns only once the box has been closed, so a
    // timer started after it would never get to answer.
    QTimer::singleShot(0, zatvori);
    emit f->DataGrid1->doubleClicked(f->model()->index(0, 2));
    // Zero would mean that the handler finished without any box having been closed.
    EXPECT_EQ(kutija, 1);
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("9 "))) << tekst.toStdString();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"));
    ASSERT_TRUE(p);
    Izvestaj r = p->izvestaj();
    EXPECT_EQ(r.kontrola("Section4", "Label2")->natpis, QStringLiteral("posle greske"));
    zatvoriMdi(mdi);
    // Restores the fixture's recording dialogs while qt still exists.
    Dijalozi::postavi(&dijalozi);
}

// Pictures: run with RAVO_SNIMCI=<folder> under a display server (xvfb-run); skipped otherwise.
TEST_F(StampaDokumentaTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    auto mdi = napraviMdi();
    frmKartica::registruj();
    // Several rounds of event processing let layout and painting settle, since handling one event
    // can post another; only then is the widget grabbed.
    auto slika = [&](QWidget* w, const char* ime) {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(ime) + QStringLiteral(".png")));
    };
    // A page as it prints, at 110 dpi.
    auto strana = [&](const Raspored& r, const char* ime) {
        // The layout measures in 1/1440 of an inch, so this factor turns its units into pixels at
        // 110 dpi: a width of 11906 units becomes 909 pixels. The painter is scaled by the same
        // factor, and crtajStranu can draw in layout units.
        const double s = 110.0 / 1440;
        QImage img(int(r.sirinaPapira * s), int(r.visinaPapira * s), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(s, s);
        crtajStranu(r.strane.at(0), p);
        // Painting has to be finished before the image is saved.
        p.end();
        EXPECT_TRUE(img.save(folder + QLatin1Char('/') + QString::fromLatin1(ime) + QStringLiteral(".png")));
    };
    const char* partneri[] = {"Kupac Šabac", "Đurđevac Čačak", "Žitopromet Niš"};
    // Partner 1 is already there from SetUp, hence OR REPLACE. Its whole row is replaced, so the
    // address given there is gone.
    for (int i = 0; i < 3; ++i)
        Sql::izvrsi(QStringLiteral("INSERT OR REPLACE INTO partneri (p_id, p_naziv) VALUES (?, ?)"), {i + 1, QString::fromUtf8(partneri[i])});
    // Fourteen documents on 2 to 15 March, every third one a receipt: i = 0, 3, 6, 9 and 12, the
    // other nine issues. The day is padded to two digits so that the dates stay in ISO form.
    for (int i = 0; i < 14; ++i) {
        const QString dat = QStringLiteral("2024-03-%1").arg(2 + i, 2, 10, QLatin1Char('0'));
        const qint64 d = dokument(i % 3 ? rIzlaz : rUlaz, QString::number(100 + i), dat, 1, 0, QStringLiteral("10:00:00"));
        // The partner follows the same remainder, so partner 1 gets all the receipts and partners
        // 2 and 3 share the issues.
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_par = ? WHERE d_id = ?"), {1 + i % 3, d});
        if (i % 3) izlaz(d, a1, 1, 2.0 + i, 95, 150 + i, dat);
        else ulaz(d, a1, 1, 20.0 + i, 100, 5, 2, dat);
    }
    // The inputs of an article card for the whole of March, which covers all fourteen documents.
    // KarticaArtikla opens the viewer itself, so the window is then fetched from the registry by
    // name.
    UlazKartice u;
    u.artikal = a1;
    u.magacin = 1;
    u.sifra = QStringLiteral("A") + QString::number(a1);
    u.naziv = QStringLiteral("Šraf M8 pocinkovani");
    u.nazivMagacina = QStringLiteral("Centralni magacin");
    u.od = QDate(2024, 3, 1);
    u.doDatuma = QDate(2024, 3, 31);
    KarticaArtikla(u);
    auto* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    slika(mdi.get(), "kartica-artikla");
    // The grouping is chosen before printing, so the preview and the page picture come out grouped
    // by partner.
    f->cbGroup->setCurrentIndex(f->cbGroup->findText(QStringLiteral("PARTNER")));
    f->cmdStampa_Click();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    ASSERT_TRUE(p);
    p->resize(900, 1100);
    slika(p, "kartica-pregled-po-partneru");
    strana(p->raspored(), "kartica-strana-po-partneru");
    // The book of issued invoices from a stand-in builder: 17 columns, landscape.
    QStringList k;
    const char* polja[] = {"t_id", "RB", "DATUMPDV", "DOKUMENT", "DATUMDOK", "PARTNER", "PIB", "VRED_SA_PDV", "OSL_BEZ_PDV",
                           "OSL_SA_PDV", "OSN_Opsta", "PDV_Opsta", "OSN_Posebna", "PDV_Posebna", "OSNOVA", "PDV", "t_dok"};
    // Column types go by position: 7 to 15 are amounts, 0, 1 and 16 whole numbers, the rest text.
    for (int i = 0; i < 17; ++i) k << QString::fromLatin1(polja[i]) + (i >= 7 && i <= 15 ? " REAL" : i == 0 || i == 16 || i == 1 ? " INTEGER" : " TEXT");
    Sql::izvrsi(QStringLiteral("CREATE TABLE kif (") + k.join(QLatin1Char(',')) + QLatin1Char(')'));
    // The amounts of each row agree with one another: row 3 has a base of 300, VAT of 60 and a
    // total of 360.
    for (int i = 1; i <= 25; ++i)
        Sql::izvrsi(QStringLiteral("INSERT INTO kif VALUES (?, ?, '2024-03-05', ?, '2024-03-04', ?, '100200300', ?, 0, 0, ?, ?, 0, 0, ?, ?, ?)"),
                    {i, i, QStringLiteral("IZ%1").arg(i), QString::fromUtf8(partneri[i % 3]), 120.0 * i, 100.0 * i, 20.0 * i,
                     100.0 * i, 20.0 * i, 1000 + i});
    P::KarSelect = QStringLiteral("SELECT * FROM kif");
    P::KarOrder = QStringLiteral(" ORDER BY RB");
    P::Vrsta = QStringLiteral("kif");
    QList<KolonaListe> kolone;
    // The descriptions must stand in the same order as the table's columns, since both are built
    // from polja by index. Dates are at 2 and 4; RB, column 1, is described as text although the
    // table holds it as a number.
    for (int i = 0; i < 17; ++i) {
        KolonaListe c;
        c.polje = QString::fromLatin1(polja[i]);
        c.vrsta = (i >= 7 && i <= 15) || i == 0 || i == 16 ? VrstaKolone::Broj
                  : (i == 2 || i == 4)                     ? VrstaKolone::Datum
                                                           : VrstaKolone::Tekst;
        kolone << c;
    }
    Predaja::Kolone = kolone;
    // The card's viewer is unloaded first, so that ucitaj() starts a new one from the query, kind,
    // columns and title set here. From this point the old f must not be used until it is assigned
    // again.
    RegistarProzora::istovari(QStringLiteral("frmKartica"));
    P::Naslov = QStringLiteral("Knjiga izdatih računa\r\nza period 01.03.2024 do 31.03.2024");
    f = frmKartica::ucitaj();
    f->show();
    // Columns 0 and 16, the row and document ids, are left alone; the partner's name gets the most
    // room and the ordinal number the least.
    for (int c = 1; c < 16; ++c) f->postaviSirinu(c, c == 5 ? 1900 : c == 1 ? 400 : 1000);
    f->cmdStampa_Click();
    Pregled* kif = Pregled::otvoren(QStringLiteral("DRKIR"));
    ASSERT_TRUE(kif);
    // Seventeen columns need the page in landscape, and this flag of the report says so.
    EXPECT_TRUE(kif->izvestaj().polozeno);
    kif->resize(1200, 900);
    slika(kif, "kif-pregled-polozeno");
    strana(kif->raspored(), "kif-strana");
    // An invoice with the layout file's logo and firm line.
    QDir().mkpath(putanja(QStringLiteral("print")));
    QImage logo(240, 90, QImage::Format_RGB32);
    logo.fill(QColor(20, 90, 160));
    {
        // The painter lives in its own block so that it is finished with the image before the logo
        // is saved.
        QPainter lp(&logo);
        lp.setPen(Qt::white);
        lp.setFont(QFont(osnovniFont(), 28, QFont::Bold));
        lp.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("ŽITO"));
    }
    ASSERT_TRUE(logo.save(putanja(QStringLiteral("print/logo.png"))));
    // The file opens with a comment line, which must not disturb the section that follows it.
    pisiFajl(QStringLiteral("print/faktura.ini"), "// računi\r\n{Section4}\r\nImage1.picture=$app.path$\\print\\logo.png\r\n"
                                                  "Label1.caption=$firma$ — veleprodaja\r\n");
    const qint64 faktura = dokument(rIzlaz, "77");
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_por) VALUES "
                               "(?, ?, 1, '2024-03-01', 3, 80, 100, 10, 20), (?, ?, 1, '2024-03-01', 1.5, 50, 60, 0, 10)"),
                {faktura, a1, faktura, a2});
    QString vrsta = QStringLiteral("faktura");
    // Printed after faktura.ini and the logo are in place, since the layout file is applied while
    // the document is being prepared.
    StampajDokument(faktura, vrsta, 0);
    Pregled* fak = Pregled::otvoren(QStringLiteral("DRFaktura"));
    ASSERT_TRUE(fak);
    fak->resize(900, 1100);
    slika(fak, "faktura-pregled");
    strana(fak->raspored(), "faktura-strana");
    zatvoriMdi(mdi);
}
