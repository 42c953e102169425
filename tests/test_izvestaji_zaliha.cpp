// The stock window's reports on one small firm: stock on a date, stock age, ins and outs
// by article, stock across warehouses, orders and reservations; their rows, titles,
// captions and totals in the result viewer, and what they do with bad input.
#include "Okruzenje.h"
#include "UpisDrugeInstance.h"
#include "ZaliheOkruzenje.h"

#include "app/Pokretanje.h"
#include "app/Prozori.h"
#include "app/Signali.h"
#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/Lista.h"
#include "common/PrekidIzvestaja.h"
#include "common/Procedura.h"
#include "common/PredajaIzvestaja.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "reports/Pregled.h"
#include "reports/Strane.h"
#include "reports/frmKartica.h"
#include "stockreports/IzvestajiZaliha.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QFontMetrics>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <sqlite3.h>

// Texts as text in the failures.
static void PrintTo(const QString& s, std::ostream* o) { *o << '"' << s.toStdString() << '"'; }

namespace P = Promenljive;
using namespace IzvestajiZaliha;

namespace {

class IzvestajiZalihaTest : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        mdi = napraviMdi();
        frmKartica::registruj();
        frmInterval::registruj();
        rNarUlaz = registar("U", "NU", false, false, true);
        P::FilterVrste = DeoUpita(QStringLiteral(" "));
    }
    void TearDown() override {
        zatvoriMdi(mdi);
        Izvestaji::Predaja::resetuj();
        ZaliheTest::TearDown();
    }
    static qint64 art(const char* sif, double por = 20, qint64 vrs = 0) {
        const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_por, a_vrs) VALUES (?, ?, ?, ?)"),
                                     {QString::fromUtf8(sif), QStringLiteral("Artikal ") + QString::fromUtf8(sif), por, vrs});
        Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) VALUES (?)"), {id});
        return id;
    }
    // A document with one goods-in line (its own date may differ from the document's).
    static qint64 doc(qint64 reg, const char* dat, qint64 mag = 1, qint64 mag2 = 0, const char* vre = "10:00:00") {
        static int broj = 0;
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag, d_mag2, d_par, d_real) "
                                         "VALUES (?, ?, ?, ?, ?, ?, 1, 0)"),
                          {reg, QString::number(++broj), QString::fromLatin1(dat), QString::fromLatin1(vre), mag, mag2});
    }
    static void ul(qint64 dok, qint64 a, double kol, const char* dat, qint64 mag = 1, double nc = 100, double pc = 150,
                   double rab = 0, double tro = 0) {
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {dok, a, mag, QString::fromLatin1(dat), kol, nc, rab, tro, pc});
    }
    static void iz(qint64 dok, qint64 a, double kol, const char* dat, qint64 mag = 1, double nc = 100, double pc = 150,
                   double rab = 0) {
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {dok, a, mag, QString::fromLatin1(dat), kol, nc, pc, rab});
    }
    static void niv(qint64 dok, qint64 a, double kol, double nova, qint64 mag = 1) {
        Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) VALUES (?, ?, ?, ?, 0, ?)"),
                    {dok, a, mag, kol, nova});
    }
    Izbor izbor(qint64 mag = 1) const {
        Izbor i;
        i.magacin = *Okvir::magacin(mag);
        i.od = od;
        i.doDatuma = doDatuma;
        return i;
    }
    // Receipt lines of one article "A" (fifty thousand unless told): the stock report on them
    // runs long.
    void dugIzvestaj(int linija = 50000) {
        const qint64 a = art("A");
        const qint64 u = doc(rUlaz, "2024-03-01");
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_pcena) "
                                   "SELECT ?, ?, 1, '2024-03-01', 1, 100, 150 FROM n"),
                    {linija, u, a});
    }
    static frmKartica* pregledac() {
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }
    // The viewer's rows as its cells show them, the given columns of each.
    static QList<QStringList> redovi(std::initializer_list<int> kolone) {
        QList<QStringList> r;
        ListaModel* m = pregledac()->model();
        while (m->canFetchMore()) m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList red;
            for (int k : kolone) red << m->tekst(i, k);
            r << red;
        }
        return r;
    }
    static QStringList natpisi(std::initializer_list<int> indeksi) {
        QStringList t;
        for (int i : indeksi) t << pregledac()->Label1[i]->text();
        return t;
    }
    static QStringList zaglavlja() {
        QStringList t;
        ListaModel* m = pregledac()->model();
        for (int k = 0; k < m->columnCount(); ++k) t << m->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    }

    QDate od{2024, 3, 1}, doDatuma{2024, 3, 31};
    qint64 rNarUlaz = 0;
    std::unique_ptr<QMdiArea> mdi;
};

using Redovi = QList<QStringList>;

TEST_F(IzvestajiZalihaTest, StockOnADateFoldsTheLinesUpToTheEndDateWithTheNewestPrice) {
    const qint64 a = art("A"), b = art("B"), c = art("C"), d = art("D"), e = art("E"), f = art("F");
    // A: two inputs (one with a discount and a cost), an output, a later levelling, and
    // lines after the end date, of an order register and of the other warehouse.
    ul(doc(rUlaz, "2024-03-01"), a, 10, "2024-03-01", 1, 100, 150, 10, 5);  // 95 a unit
    ul(doc(rUlaz, "2024-03-05"), a, 10, "2024-03-05", 1, 105, 160);
    iz(doc(rIzlaz, "2024-03-10"), a, 5, "2024-03-10", 1, 100, 170);
    niv(doc(rNivelacija, "2024-03-20"), a, 15, 180);
    ul(doc(rUlaz, "2024-04-02"), a, 100, "2024-04-02", 1, 1, 999);
    ul(doc(rNarUlaz, "2024-03-02"), a, 100, "2024-03-02", 1, 1, 998);
    ul(doc(rUlaz, "2024-03-02", 2), a, 100, "2024-03-02", 2, 1, 997);
    // B: everything went out again: stock 0, purchase price 0.
    ul(doc(rUlaz, "2024-03-01"), b, 4, "2024-03-01");
    iz(doc(rIzlaz, "2024-03-02"), b, 4, "2024-03-02");
    // C: a levelling alone gives no row.
    niv(doc(rNivelacija, "2024-03-03"), c, 0, 50);
    // D: two lines of one date and time: the one written last gives the price.
    const qint64 dd = doc(rUlaz, "2024-03-04");
    ul(dd, d, 1, "2024-03-04", 1, 10, 11);
    ul(dd, d, 1, "2024-03-04", 1, 10, 12);
    // E: the newest line has no price: the article stays, its price empty.
    ul(doc(rUlaz, "2024-03-01"), e, 2, "2024-03-01", 1, 10, 30);
    Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_pcena = NULL WHERE u_art = ? AND u_dat = '2024-03-01'"), {e});
    // F: more out than in: a negative stock over the value left.
    ul(doc(rUlaz, "2024-03-01"), f, 1, "2024-03-01", 1, 10, 20);
    iz(doc(rIzlaz, "2024-03-02"), f, 3, "2024-03-02", 1, 10, 20);
    prikaziZaliheNaDan(izbor());
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(pregledac()->vrsta(), QStringLiteral("snd"));
    EXPECT_EQ(pregledac()->Caption(), QStringLiteral("Kartica"));
    EXPECT_EQ(P::Naslov, QStringLiteral("Stanje zaliha magacina : Glavni magacin\r\nZa period : 01.03.2024 - 31.03.2024\r\n"
                                        "Vrste artikala : Sve vrste"));
    // A: in 20, out 5, stock 15, value 950 + 1050 − 500 = 1500 → 100 a unit, price 180.
    EXPECT_EQ(redovi({1, 4, 5, 6, 7, 8, 9, 10, 11}),
              (Redovi{{"A", "20,00", "5,00", "15,00", "100,00", "180,00", "1.500,00", "2.700,00", "540,00"},
                      {"B", "4,00", "4,00", "0,00", "0,00", "150,00", "0,00", "0,00", "0,00"},
                      {"D", "2,00", "0,00", "2,00", "10,00", "12,00", "20,00", "24,00", "4,80"},
                      {"E", "2,00", "0,00", "2,00", "10,00", "", "20,00", "", ""},
                      {"F", "1,00", "3,00", "-2,00", "10,00", "20,00", "-20,00", "-40,00", "-8,00"}}));
    EXPECT_EQ(natpisi({9, 10, 11}), (QStringList{"1.520,00", "2.684,00", "536,80"}));
    EXPECT_TRUE(pregledac()->Label1[9]->font().bold());
    EXPECT_TRUE(pregledac()->Label1[10]->font().bold());
    EXPECT_FALSE(pregledac()->Label1[11]->font().bold());
    // Two runs in a row give the same rows.
    const Redovi prvi = redovi({0, 4, 5, 6, 7, 8});
    prikaziZaliheNaDan(izbor());
    EXPECT_EQ(redovi({0, 4, 5, 6, 7, 8}), prvi);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

TEST_F(IzvestajiZalihaTest, RetailStockShowsTheVatItsPricesContainInCellsTotalsAndFilterTotals) {
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip = 2 WHERE m_id = 2"));
    const qint64 a = art("A", 20), b = art("B", 10.5);
    ul(doc(rUlaz, "2024-03-01", 2), a, 1, "2024-03-01", 2, 50, 120);
    ul(doc(rUlaz, "2024-03-01", 1), a, 1, "2024-03-01", 1, 50, 120);
    ul(doc(rUlaz, "2024-03-01", 2), b, 1, "2024-03-01", 2, 50, 221);
    struct Slucaj {
        const char* opis;
        qint64 magacin;
        QString pdvA, ukupno;
    } const slucajevi[] = {
        {"retail: the VAT contained", 2, "20,00", "41,00"},  // 120 − 120/1,2; 221 − 221/1,105
        {"wholesale: the VAT on top", 1, "24,00", "24,00"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        prikaziZaliheNaDan(izbor(s.magacin));
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(redovi({1, 11}).value(0), (QStringList{"A", s.pdvA}));
        EXPECT_EQ(natpisi({11}), QStringList{s.ukupno});
        // The viewer's filter keeps the totals of the whole report, VAT included.
        pregledac()->txtFilter->setText(QStringLiteral("B"));
        pregledac()->chkFilter->setChecked(true);
        EXPECT_EQ(natpisi({11}), QStringList{s.ukupno});
        pregledac()->chkFilter->setChecked(false);
    }
}

// Receipts of 0,1 and 0,2 and an issue of 0,3 leave a stock that differs from 0 only by the
// rounding of the sums: it is 0, and so is its price. A stock smaller than half of the last
// decimal shown is 0 too; one that shows is kept with its price.
TEST_F(IzvestajiZalihaTest, StockOnADateWithinHalfOfTheLastShownDecimalOfZeroIsZeroWithoutAPrice) {
    struct Slucaj {
        const char* sta;
        int decimale;
        QList<double> ulazi, izlazi;  // at the purchase price 128
        QStringList red;              // STANJE, NAB_CENA, NAB_VRED as shown
        bool nula;                    // the stock stored is 0
    } const slucajevi[] = {
        {"0,1 + 0,2 - 0,3", 2, {0.1, 0.2}, {0.3}, {"0,00", "0,00", "0,00"}, true},
        {"0,004 left, two decimals", 2, {1.004}, {1}, {"0,00", "0,00", "0,00"}, true},
        {"0,006 left, two decimals", 2, {1.006}, {1}, {"0,01", "128,00", "0,77"}, false},
        {"0,004 left, three decimals", 3, {1.004}, {1}, {"0,004", "128,000", "0,512"}, false},
    };
    int n = 0;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sta);
        P::Decimale = qint16(s.decimale);
        const qint64 a = art(QByteArray("S").append(QByteArray::number(++n)).constData());
        for (double k : s.ulazi) ul(doc(rUlaz, "2024-03-01"), a, k, "2024-03-01", 1, 128);
        for (double k : s.izlazi) iz(doc(rIzlaz, "2024-03-02"), a, k, "2024-03-02", 1, 128);
        prikaziZaliheNaDan(izbor());
        ASSERT_TRUE(pregledac());
        const Redovi r = redovi({1, 6, 7, 9});
        ASSERT_EQ(r.size(), n);
        EXPECT_EQ(r.last().mid(1), s.red);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT t_stanje = 0 FROM ") + tabelaStanja() + QStringLiteral(" WHERE t_art = ?"),
                                {a})
                      .toBool(),
                  s.nula);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

// Another instance in the middle of a write for the report's whole run: every report runs at
// once beside it, its working tables being its connection's own (the program's wait for a
// write is cut short here, so a report that asked for the write lock would fail).
TEST_F(IzvestajiZalihaTest, ReportsRunBesideAnotherInstancesWriteWithoutTheWriteLock) {
    const qint64 a = art("A");
    ul(doc(rUlaz, "2024-03-01"), a, 10, "2024-03-01");
    iz(doc(rIzlaz, "2024-03-02"), a, 4, "2024-03-02");
    iz(doc(rNarudzbina, "2024-03-02"), a, 1, "2024-03-02");
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 6 WHERE z_art = ?"), {a});
    struct Slucaj {
        const char* sta;
        std::function<void()> izvestaj;
    } const slucajevi[] = {
        {"stock across warehouses", [] { UporedniPregledZaliha(); }},
        {"stock on a date", [this] { prikaziZaliheNaDan(izbor()); }},
        {"stock age", [this] { prikaziStarostZaliha(izbor()); }},
        {"ins and outs by article", [this] { prikaziUlazIzlazPoArtiklima(izbor()); }},
        {"orders and reservations", [] { NarudzbineRezervacije(); }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sta);
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        dijalozi.prikazano.clear();
        {
            UpisDrugeInstance drugi(Baza::putanja());
            ASSERT_TRUE(drugi.drzi());
            KratkoCekanje kratko(100);
            s.izvestaj();
        }
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        ASSERT_TRUE(pregledac());
        EXPECT_GT(pregledac()->model()->rowCount(), 0);
    }
}

TEST_F(IzvestajiZalihaTest, StockAgeMatchesThePeriodsOutputsAgainstItsOldestInputs) {
    const qint64 a = art("A"), b = art("B"), c = art("C"), d = art("D"), e = art("E"), g = art("G");
    // A, the worked example: 10, 5 and 8 in, 12 out; input 5 is dated before input 10 of the
    // same day by its document's time.
    const qint64 peti = doc(rUlaz, "2024-03-10", 1, 0, "12:00:00");
    ul(peti, a, 5, "2024-03-10");
    ul(doc(rUlaz, "2024-03-01"), a, 10, "2024-03-01");
    ul(doc(rUlaz, "2024-03-20"), a, 8, "2024-03-20");
    iz(doc(rIzlaz, "2024-03-25"), a, 12, "2024-03-25");
    // B: what came in went out. C: more out than in. D: in only.
    ul(doc(rUlaz, "2024-03-02"), b, 4, "2024-03-02");
    iz(doc(rIzlaz, "2024-03-03"), b, 4, "2024-03-03");
    ul(doc(rUlaz, "2024-03-02"), c, 1, "2024-03-02");
    iz(doc(rIzlaz, "2024-03-03"), c, 3, "2024-03-03");
    ul(doc(rUlaz, "2024-03-11"), d, 7, "2024-03-11");
    // E: stock taken in before the period and sold in it is not matched.
    ul(doc(rUlaz, "2024-02-01"), e, 9, "2024-02-01");
    ul(doc(rUlaz, "2024-03-21"), e, 3, "2024-03-21");
    iz(doc(rIzlaz, "2024-03-22"), e, 2, "2024-03-22");
    // G: an order's lines never count; two equal lines both count; one used up exactly.
    ul(doc(rNarUlaz, "2024-03-05"), g, 50, "2024-03-05");
    const qint64 gg = doc(rUlaz, "2024-03-06");
    ul(gg, g, 2, "2024-03-06");
    ul(gg, g, 2, "2024-03-06");
    iz(doc(rIzlaz, "2024-03-07"), g, 2, "2024-03-07");
    prikaziStarostZaliha(izbor());
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(pregledac()->Caption(), QStringLiteral("Starost zaliha"));
    EXPECT_EQ(P::Naslov, QStringLiteral("Pregled starosti zaliha\r\nMagacin : Glavni magacin\r\n"
                                        "U intervalu: 01.03.2024 do 31.03.2024\r\nVrste artikala : Sve vrste"));
    // The age in whole days, right-aligned as the amounts.
    EXPECT_EQ(redovi({1, 4, 6, 7, 8}), (Redovi{{"A", "10.03.2024", "5,00", "3,00", "21"},
                                              {"A", "20.03.2024", "8,00", "8,00", "11"},
                                              {"D", "11.03.2024", "7,00", "7,00", "20"},
                                              {"E", "21.03.2024", "3,00", "1,00", "10"},
                                              {"G", "06.03.2024", "2,00", "2,00", "25"}}));
    EXPECT_EQ(pregledac()->model()->data(pregledac()->model()->index(0, 8), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              int(Qt::AlignRight));
    // The printout likewise: whole days, right-aligned.
    pregledac()->cmdStampa_Click();
    Izvestaji::Pregled* pr = Izvestaji::Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    ASSERT_TRUE(pr);
    const Izvestaji::Strana& strana = pr->raspored().strane.at(0);
    EXPECT_FALSE(strana.tekstovi().contains(QStringLiteral("21,00")));
    const auto dani = std::find_if(strana.stavke.begin(), strana.stavke.end(),
                                   [](const Izvestaji::Stavka& st) { return st.tekst == QLatin1String("21"); });
    ASSERT_NE(dani, strana.stavke.end()) << strana.tekstovi().join('|').toStdString();
    EXPECT_EQ(dani->poravnanje, int(Izvestaji::Desno));
    delete pr;
    EXPECT_EQ(redovi({5}).value(0),
              QStringList{QStringLiteral("UL") +
                          Sql::vrednost(QStringLiteral("SELECT d_broj FROM dokumenti WHERE d_id = ?"), {peti}).toString()});
    // Ages count to the end date: a later end makes them older.
    doDatuma = QDate(2024, 4, 30);
    prikaziStarostZaliha(izbor());
    EXPECT_EQ(redovi({8}).value(0), QStringList{"51"});
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

TEST_F(IzvestajiZalihaTest, InsAndOutsByArticleFollowTheDocumentsWarehousesAndDates) {
    const qint64 a = art("A"), b = art("B"), c = art("C");
    // A: a receipt with discount and cost; a line dated outside the period in a document of
    // the period counts; a transfer from warehouse 1 into itself counts in and out.
    const qint64 u = doc(rUlaz, "2024-03-01");
    ul(u, a, 10, "2024-02-15", 2, 100, 150, 10, 5);  // the document's warehouse decides
    ul(u, a, 10, "2024-02-15", 2, 100, 150, 10, 5);  // two equal lines both count
    const qint64 p = doc(rPrenos, "2024-03-02", 1, 1);
    iz(p, a, 4, "2024-03-02", 1, 95, 150);
    ul(p, a, 4, "2024-03-02", 1, 95, 150);
    iz(doc(rIzlaz, "2024-03-03"), a, 6, "2024-03-03", 1, 95, 200, 10);
    // B: outputs only; a zero line; an order's and another warehouse's lines never count.
    iz(doc(rIzlaz, "2024-03-04"), b, 2, "2024-03-04", 1, 10, 20);
    ul(doc(rUlaz, "2024-03-04"), b, 0, "2024-03-04", 1, 10, 20);
    ul(doc(rNarUlaz, "2024-03-04"), b, 50, "2024-03-04");
    ul(doc(rUlaz, "2024-03-04", 2), b, 50, "2024-03-04", 2);
    // C: a transfer into warehouse 2 out of 1, and a document after the period.
    const qint64 p2 = doc(rPrenos, "2024-03-05", 1, 2);
    iz(p2, c, 3, "2024-03-05", 1, 10, 20);
    ul(p2, c, 3, "2024-03-05", 2, 10, 20);
    ul(doc(rUlaz, "2024-04-01"), c, 100, "2024-03-05");
    prikaziUlazIzlazPoArtiklima(izbor());
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(pregledac()->vrsta(), QStringLiteral("uiart"));
    EXPECT_EQ(pregledac()->Caption(), QStringLiteral("Ulaz/Izlaz po artiklima"));
    EXPECT_EQ(P::Naslov, QStringLiteral("Pregled ulaza i izlaza po artiklima za magacin : Glavni magacin\r\n"
                                        "Za period : 01.03.2024 - 31.03.2024\r\nVrste artikala : Sve vrste"));
    EXPECT_EQ(redovi({1, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
              (Redovi{{"A", "24,00", "2.280,00", "3.600,00", "10,00", "950,00", "1.680,00", "14,00", "1.330,00", "1.920,00"},
                      {"B", "0,00", "0,00", "0,00", "2,00", "20,00", "40,00", "-2,00", "-20,00", "-40,00"},
                      {"C", "0,00", "0,00", "0,00", "3,00", "30,00", "60,00", "-3,00", "-30,00", "-60,00"}}));
    EXPECT_EQ(natpisi({4, 5, 6, 7, 8, 9}), (QStringList{"24,00", "2.280,00", "3.600,00", "15,00", "1.000,00", "1.780,00"}));
    EXPECT_EQ(pregledac()->sirina(13), 14);
    // The period's balances have their totals too, on screen and on the printout.
    EXPECT_EQ(natpisi({10, 11, 12}), (QStringList{"9,00", "1.280,00", "1.820,00"}));
    pregledac()->cmdStampa_Click();
    Izvestaji::Pregled* pr = Izvestaji::Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    ASSERT_TRUE(pr);
    const QStringList t = pr->raspored().strane.at(0).tekstovi();
    for (const char* zbir : {"9,00", "1.280,00", "1.820,00"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(zbir))) << zbir << " in " << t.join('|').toStdString();
    delete pr;
}

// The lines of articles no longer in the article table make one row of their own, with or
// without a kind filter's look-up of the articles.
TEST_F(IzvestajiZalihaTest, InsAndOutsOfArticlesNoLongerThereMakeOneRow) {
    const qint64 a = art("A"), b = art("B"), c = art("C");
    const qint64 u = doc(rUlaz, "2024-03-01");
    ul(u, a, 10, "2024-03-01", 1, 100, 150);
    ul(u, b, 4, "2024-03-01", 1, 100, 150);
    ul(u, c, 5, "2024-03-01", 1, 100, 150);
    iz(doc(rIzlaz, "2024-03-02"), c, 2, "2024-03-02", 1, 100, 200);
    Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id IN (?, ?)"), {b, c});
    prikaziUlazIzlazPoArtiklima(izbor());
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(redovi({1, 4, 5, 7, 8, 10}), (Redovi{{"", "9,00", "900,00", "2,00", "200,00", "7,00"},
                                                  {"A", "10,00", "1.000,00", "0,00", "0,00", "10,00"}}));
}

namespace {
// Receipt lines of a report that runs several seconds.
constexpr int kLinijaDugog = 3000000;
const char* const kStanjeDugog = "3.000.000,00";
// A threshold of the report's window that no report of a test reaches.
constexpr int kPragNikad = 600000;

// Puts the threshold of the report's window back to its default at the end of a test.
struct VratiPrag {
    ~VratiPrag() { PrekidIzvestaja::postaviPrag(1000); }
};

// Calls back when a window of the kind shows (with the given object name, when one is given).
template <class T>
class KadSePrikaze : public QObject {
public:
    explicit KadSePrikaze(std::function<void(T*)> f, QString ime = {}) : f_(std::move(f)), ime_(std::move(ime)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KadSePrikaze() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && (ime_.isEmpty() || o->objectName() == ime_))
            if (auto* d = qobject_cast<T*>(o)) f_(d);
        return false;
    }

private:
    std::function<void(T*)> f_;
    QString ime_;
};
// Calls back when the window that says a report is being made shows.
struct KadSePrikazeCekanje : KadSePrikaze<QProgressDialog> {
    explicit KadSePrikazeCekanje(std::function<void(QProgressDialog*)> f)
        : KadSePrikaze(std::move(f), QStringLiteral("PrekidIzvestaja")) {}
};

// The window that says a report is being made, while it shows.
QWidget* prozorIzvestaja() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("PrekidIzvestaja") && w->isVisible()) return w;
    return nullptr;
}
}  // namespace

// A report whose rows take longer than a while says that it is being made, and Esc stops it:
// its write rolls back, no box and no viewer show, the hourglass is gone; the next report runs
// as usual and shows nothing of the kind.
TEST_F(IzvestajiZalihaTest, AReportRunningLongShowsItIsWorkingAndEscStopsIt) {
    dugIzvestaj();
    const QString snd = IzvestajiZaliha::tabelaStanja();
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + snd + QStringLiteral(" (t_art) VALUES (-1)"));
    VratiPrag vrati;
    QStringList prozori;
    {
        // Esc typed into the window once it shows: the window's own events are handled meanwhile.
        KadSePrikazeCekanje esc([&](QProgressDialog* d) {
            prozori << d->labelText();
            QCoreApplication::postEvent(d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        PrekidIzvestaja::postaviPrag(0);
        prikaziZaliheNaDan(izbor());
    }
    EXPECT_EQ(prozori, QStringList{QStringLiteral("Izveštaj se priprema...\nEsc prekida izveštaj.")});
    EXPECT_FALSE(pregledac());
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(t_art) FROM ") + snd).toString(), QStringLiteral("-1"));
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QProgressDialog*>(w));

    // The next report, with a threshold no machine reaches, runs whole and shows no window.
    prozori.clear();
    KadSePrikazeCekanje zapis([&](QProgressDialog* d) { prozori << d->labelText(); });
    PrekidIzvestaja::postaviPrag(kPragNikad);
    prikaziZaliheNaDan(izbor());
    ASSERT_TRUE(pregledac());
    EXPECT_TRUE(prozori.isEmpty());
    EXPECT_EQ(redovi({1, 6}), (Redovi{{"A", "50.000,00"}}));
}

// The events of the rest of the program that come while a report is being made run beside it,
// on the program's connection, in the order they came: a queued call and a due timer, each
// writing and showing a real box; the report's window repaints meanwhile, and the report ends
// as usual and is shown.
TEST_F(IzvestajiZalihaTest, TheProgramsEventsRunBesideAReportInTheOrderTheyCame) {
    dugIzvestaj(kLinijaDugog);
    VratiPrag vrati;
    PrekidIzvestaja::postaviPrag(100);
    StvarnePoruke poruke;
    QStringList redosled;
    auto upisiIPitaj = [&](const QString& ko) {
        Procedura p(QStringLiteral("test"), QStringLiteral("upis"));
        const bool upisano = p.upis([&] { Sql::izvrsi(QStringLiteral("INSERT INTO log (l_txt) VALUES (?)"), {ko}); });
        redosled << ko + (upisano ? QStringLiteral(" upisano") : QStringLiteral(" nije upisano")) +
                        (PrekidIzvestaja::uToku() ? QStringLiteral(" uz izvestaj") : QStringLiteral(" posle izvestaja"));
        Dijalozi::tekuci().poruka(ko);
    };
    int slikanja = 0;
    class Slikanja : public QObject {
    public:
        explicit Slikanja(int& n) : n_(n) { QCoreApplication::instance()->installEventFilter(this); }
        ~Slikanja() override { QCoreApplication::instance()->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->isWidgetType() &&
                static_cast<QWidget*>(o)->window()->objectName() == QLatin1String("PrekidIzvestaja"))
                ++n_;
            return false;
        }

    private:
        int& n_;
    } slike(slikanja);
    // Set going before the report, due while it runs: a call queued before it begins (the
    // report's own loop runs it first), a timer at 0.7 s. A queued call that a timer posted
    // would lose its place to a later timer due in the same pass on a slow machine.
    QMetaObject::invokeMethod(qApp, [&] { upisiIPitaj(QStringLiteral("poziv u redu")); }, Qt::QueuedConnection);
    QTimer::singleShot(700, qApp, [&] { upisiIPitaj(QStringLiteral("sat")); });
    prikaziZaliheNaDan(izbor());
    EXPECT_EQ(redosled, (QStringList{QStringLiteral("poziv u redu upisano uz izvestaj"), QStringLiteral("sat upisano uz izvestaj")}));
    EXPECT_EQ(poruke.tekstovi, (QStringList{QStringLiteral("poziv u redu"), QStringLiteral("sat")}));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(l_txt, '|') FROM log WHERE l_txt IN ('poziv u redu', 'sat')"))
                  .toString(),
              QStringLiteral("poziv u redu|sat"));
    EXPECT_GE(slikanja, 3);
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(redovi({1, 6}), (Redovi{{"A", kStanjeDugog}}));
}

// A box that a queued call shows in a report's first moments is answered by a click the
// window system delivers, after the moment the report's window would show; the
// report's window never covers it, and the report is shown once the box is answered.
TEST_F(IzvestajiZalihaTest, ABoxShownInAReportsFirstMomentsCanBeAnsweredAndTheReportIsShown) {
    dugIzvestaj(kLinijaDugog);
    VratiPrag vrati;
    PrekidIzvestaja::postaviPrag(300);
    QtDijalozi pravi;
    Dijalozi::postavi(&pravi);
    struct VratiDijaloge {
        Dijalozi* pre;
        ~VratiDijaloge() { Dijalozi::postavi(pre); }
    } vratiDijaloge{&dijalozi};
    std::optional<Dijalozi::Odgovor> odgovor;
    bool uzIzvestaj = false, prozorPreKlika = false;
    QPointer<QMessageBox> box;
    // The click 0.5 s after the box shows, when the report's window would have shown.
    KadSePrikaze<QMessageBox> klik([&](QMessageBox* b) {
        box = b;
        QTimer::singleShot(500, b, [&] {
            if (!box) return;
            prozorPreKlika = prozorIzvestaja();
            QAbstractButton* da = box->button(QMessageBox::Yes);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              da->mapTo(box.data(), da->rect().center()));
        });
    });
    // Queued before the report begins, so the report's own loop runs it first, before the
    // window's threshold can pass, however slow the machine.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            uzIzvestaj = PrekidIzvestaja::uToku();
            odgovor = Dijalozi::tekuci().poruka(QStringLiteral("Kursna lista je preuzeta. Da li je upisati?"),
                                                Dijalozi::Dugmad::DaNe);
        },
        Qt::QueuedConnection);
    // A fail-safe: a box nobody could answer is closed at last, and the report stopped.
    QTimer rok;
    rok.setSingleShot(true);
    QObject::connect(&rok, &QTimer::timeout, [&] {
        if (!box) return;
        box->reject();
        if (QWidget* w = prozorIzvestaja()) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &esc);
        }
    });
    rok.start(60000);
    prikaziZaliheNaDan(izbor());
    EXPECT_TRUE(uzIzvestaj);
    EXPECT_FALSE(prozorPreKlika);
    EXPECT_EQ(odgovor, Dijalozi::Odgovor::Da);
    EXPECT_FALSE(prozorIzvestaja());
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(redovi({1, 6}), (Redovi{{"A", kStanjeDugog}}));
}

// Esc stops a report at any moment of its run, before its window shows (typed into the window
// in front) and with it shown, within half a second: nothing of the report is shown, its
// table keeps what it held, no box; the same report run whole shows its rows.
TEST_F(IzvestajiZalihaTest, EscStopsAReportAtAnyMomentOfItsRunWithinHalfASecond) {
    dugIzvestaj(kLinijaDugog);
    const QString snd = tabelaStanja();
    VratiPrag vrati;
    // The report run whole, first: how long its run takes on this machine now.
    QElapsedTimer celo;
    celo.start();
    prikaziZaliheNaDan(izbor());
    const qint64 celoMs = celo.elapsed();
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(redovi({1, 6}), (Redovi{{"A", kStanjeDugog}}));
    RegistarProzora::istovari(QStringLiteral("frmKartica"));
    QApplication::processEvents();
    ASSERT_FALSE(pregledac());
    // A stopped report leaves its table as it found it.
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + snd);
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + snd + QStringLiteral(" (t_art) VALUES (-1)"));
    // Esc while the report is being made, a moment into its run: the window's threshold set
    // far after that moment, or before it (Esc once the window shows).
    const struct {
        const char* kad;
        int prag;
        bool prozor;
    } slucajevi[] = {{"before the window shows", kPragNikad, false}, {"with the window shown", 50, true}};
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.kad);
        dijalozi.prikazano.clear();
        PrekidIzvestaja::postaviPrag(s.prag);
        QElapsedTimer sat;
        qint64 esc = -1;
        bool prozor = false;
        QTimer gleda;
        QObject::connect(&gleda, &QTimer::timeout, qApp, [&] {
            QWidget* w = prozorIzvestaja();
            if (esc >= 0 || !PrekidIzvestaja::uToku() || sat.elapsed() < 50 || (s.prozor && !w)) return;
            prozor = w;
            if (!w) w = QApplication::focusWidget();
            if (!w) w = mdi.get();
            esc = sat.elapsed();
            QKeyEvent pritisak(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &pritisak);
        });
        gleda.start(5);
        sat.start();
        prikaziZaliheNaDan(izbor());
        const qint64 kraj = sat.elapsed();
        gleda.stop();
        // Typed while the report was still being made.
        ASSERT_GE(esc, 0);
        EXPECT_EQ(prozor, s.prozor);
        // Half a second, or a quarter of the whole run where the machine runs the report slower.
        EXPECT_LE(kraj - esc, std::max<qint64>(500, celoMs / 4)) << "the whole run: " << celoMs << " ms";
        EXPECT_FALSE(pregledac());
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(t_art) FROM ") + snd).toString(), QStringLiteral("-1"));
        for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QProgressDialog*>(w));
    }
}

// While a report is being made, the windows open before it take no clicks and keys but Esc:
// a click on a button of the window in front does nothing.
TEST_F(IzvestajiZalihaTest, TheWindowsBehindAReportTakeNoClicksWhileItIsMade) {
    dugIzvestaj();
    QPushButton dugme(QStringLiteral("Klik"));
    dugme.show();
    int klikova = 0;
    QObject::connect(&dugme, &QPushButton::clicked, [&] { ++klikova; });
    QTimer::singleShot(0, qApp, [&] {
        const QPoint sredina = dugme.rect().center();
        QMouseEvent pritisak(QEvent::MouseButtonPress, sredina, dugme.mapToGlobal(sredina), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
        QMouseEvent pusti(QEvent::MouseButtonRelease, sredina, dugme.mapToGlobal(sredina), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&dugme, &pritisak);
        QCoreApplication::sendEvent(&dugme, &pusti);
    });
    prikaziZaliheNaDan(izbor());
    EXPECT_EQ(klikova, 0);
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(redovi({1, 6}), (Redovi{{"A", "50.000,00"}}));
}

TEST_F(IzvestajiZalihaTest, StockAcrossWarehousesHeadsEachWarehouseByItsOwnCode) {
    // Codes that are no names in SQL, one twice, one equal to the sum's heading.
    const QStringList sifre = {QStringLiteral("M 2"), QStringLiteral("1A"), QStringLiteral("x\"; drop table artikli; --"),
                               QStringLiteral("ŠĐ"), QStringLiteral("1A"), QStringLiteral("Ukupno")};
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_sif = ? WHERE m_id = 2"), {sifre[0]});
    QList<qint64> mag{1, 2};
    for (int i = 1; i < sifre.size(); ++i) {
        const qint64 m = Sql::ubaci(QStringLiteral("INSERT INTO magacin (m_sif, m_naziv) VALUES (?, 'x')"), {sifre[i]});
        Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_%1 REAL NOT NULL DEFAULT 0").arg(m));
        mag << m;
    }
    const qint64 vrs = Sql::ubaci(QStringLiteral("INSERT INTO vrste (v_txt, v_nad) VALUES ('Alati', 0)"));
    const qint64 a = art("A", 20, vrs), b = art("B", 20, vrs);
    art("C");  // another kind
    Sql::izvrsi(QStringLiteral("DELETE FROM zalihe WHERE z_art = ?"), {b});  // no stock row at all
    for (int i = 0; i < mag.size(); ++i)
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_%1 = ? WHERE z_art = ?").arg(mag[i]), {double(i + 1), a});
    P::AliasSifra = QStringLiteral("ŠIFRA");
    P::AliasNaziv = QStringLiteral("NAZIV");
    P::AliasVrsta = QStringLiteral("VRSTA");
    P::FilterVrste = Lista::uSpisku(QStringLiteral("a_vrs"), QList<qint64>{vrs});
    UporedniPregledZaliha();
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(pregledac()->vrsta(), QStringLiteral("sal"));
    EXPECT_EQ(zaglavlja(), QStringList({"a_id", "ŠIFRA", "NAZIV", "VRSTA", "GM"}) + sifre + QStringList{"Ukupno"});
    EXPECT_EQ(redovi({1, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
              (Redovi{{"A", "Alati", "1,00", "2,00", "3,00", "4,00", "5,00", "6,00", "7,00", "28,00"},
                      {"B", "Alati", "", "", "", "", "", "", "", ""}}));
    EXPECT_EQ(P::Naslov, QStringLiteral("Uporedni pregled zaliha\r\nNa dan : ") + Okvir::datum(QDate::currentDate()) +
                             QStringLiteral("\r\nVrste artikala : Alati"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM artikli")).toInt(), 3);
    // A code wider than its values gets a column as wide as its heading.
    pregledac()->Form_DblClick();
    EXPECT_GE(pregledac()->DataGrid1->columnWidth(7),
              QFontMetrics(pregledac()->DataGrid1->font()).horizontalAdvance(sifre[2]));
    // The printout heads the columns with the same codes.
    pregledac()->cmdStampa_Click();
    Izvestaji::Pregled* pr = Izvestaji::Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    ASSERT_TRUE(pr);
    const QStringList t = pr->raspored().strane.at(0).tekstovi();
    // A heading wider than its column is cut with an ellipsis.
    auto stampan = [&](const QString& s) {
        return std::any_of(t.begin(), t.end(), [&](const QString& x) {
            return x == s || (x.endsWith(QChar(0x2026)) && s.startsWith(x.chopped(1)));
        });
    };
    for (const QString& s : sifre) EXPECT_TRUE(stampan(s)) << s.toStdString() << " in " << t.join('|').toStdString();
    EXPECT_FALSE(std::any_of(t.begin(), t.end(), [](const QString& x) { return x.startsWith(QStringLiteral("m_")); }));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

TEST_F(IzvestajiZalihaTest, StockAcrossWarehousesReadsTheStockTablesColumnsOnceForAllWarehouses) {
    for (int i = 0; i < 3; ++i) {
        const qint64 m = Sql::ubaci(QStringLiteral("INSERT INTO magacin (m_sif, m_naziv) VALUES (?, 'x')"), {QString::number(i)});
        Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_%1 REAL NOT NULL DEFAULT 0").arg(m));
    }
    art("A");
    struct Citanja {
        int broj = 0;
        static int zabelezi(unsigned, void* c, void*, void* x) {
            if (QString::fromUtf8(static_cast<const char*>(x)).contains(QLatin1String("FROM pragma_table_info")))
                ++static_cast<Citanja*>(c)->broj;
            return 0;
        }
    } c;
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_STMT, &Citanja::zabelezi, &c);
    UporedniPregledZaliha();
    sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(pregledac()->model()->columnCount(), 4 + 5 + 1);
    EXPECT_EQ(c.broj, 1);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

TEST_F(IzvestajiZalihaTest, OrdersAndReservationsShowWhatIsFreeOfTheOpenLines) {
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_sif = 'SLOBODNO' WHERE m_id = 2"));
    const qint64 a = art("A"), b = art("B"), c = art("C"), d = art("D");
    art("E");  // in stock, on no order
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 3, z_2 = 2 WHERE z_art = ?"), {a});
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 5 WHERE z_art IN (?, ?)"), {b, art("E2")});
    ul(doc(rNarUlaz, "2024-03-01"), a, 6, "2024-03-01");
    ul(doc(rNarUlaz, "2024-01-01", 2), a, 4, "2024-01-01", 2);  // any warehouse, any date
    iz(doc(rNarudzbina, "2024-03-01"), a, 4, "2024-03-01");
    iz(doc(rNarudzbina, "2024-03-01"), b, 1, "2024-03-01");      // reserved only
    ul(doc(rNarUlaz, "2024-03-01"), c, 2, "2024-03-01");         // ordered only
    // D: a realised order, and lines of registers that move stock, never count.
    const qint64 real = doc(rNarUlaz, "2024-03-01");
    ul(real, d, 9, "2024-03-01");
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 1 WHERE d_id = ?"), {real});
    ul(doc(rUlaz, "2024-03-01"), d, 9, "2024-03-01");
    P::StvarniDokumenti = true;
    NarudzbineRezervacije();
    ASSERT_TRUE(pregledac());
    EXPECT_FALSE(P::StvarniDokumenti);
    EXPECT_EQ(zaglavlja(), (QStringList{"a_id", "ŠIFRA", "NAZIV", "VRSTA", "GM", "SLOBODNO", "NARUČENO", "REZERVISANO", "SLOBODNO"}));
    EXPECT_EQ(redovi({1, 4, 5, 6, 7, 8}), (Redovi{{"A", "3,00", "2,00", "10,00", "4,00", "11,00"},
                                                 {"B", "5,00", "0,00", "0,00", "1,00", "4,00"},
                                                 {"C", "0,00", "0,00", "2,00", "0,00", "2,00"}}));
    EXPECT_EQ(P::Naslov, QStringLiteral("Pregled narudžbina/rezervacija\r\nNa dan : ") + Okvir::datum(QDate::currentDate()) +
                             QStringLiteral("\r\nVrste artikala : Sve vrste"));
}

TEST_F(IzvestajiZalihaTest, NothingToShowGivesAnEmptyViewerWithZeroTotals) {
    art("A");
    struct Slucaj {
        const char* opis;
        QDate od, doDatuma;
        std::function<void(const Izbor&)> izvestaj;
        QList<int> natpisi;
    } const slucajevi[] = {
        {"stock on a date, reversed period", {2024, 3, 31}, {2024, 3, 1}, &prikaziZaliheNaDan, {9, 10, 11}},
        {"stock age, reversed period", {2024, 3, 31}, {2024, 3, 1}, &prikaziStarostZaliha, {}},
        {"ins and outs, reversed period", {2024, 3, 31}, {2024, 3, 1}, &prikaziUlazIzlazPoArtiklima, {4, 5, 6, 7, 8, 9}},
        {"ins and outs, one empty day", {2024, 3, 1}, {2024, 3, 1}, &prikaziUlazIzlazPoArtiklima, {4, 5, 6, 7, 8, 9}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        od = s.od;
        doDatuma = s.doDatuma;
        s.izvestaj(izbor());
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(pregledac()->model()->rowCount(), 0);
        for (int i : s.natpisi) EXPECT_EQ(pregledac()->Label1[i]->text(), QStringLiteral("0,00")) << i;
    }
    NarudzbineRezervacije();
    ASSERT_TRUE(pregledac());
    EXPECT_EQ(pregledac()->model()->rowCount(), 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

TEST_F(IzvestajiZalihaTest, AFailingFillRollsBackShowsTheBoxAndOpensNoViewer) {
    const qint64 a = art("A");
    ul(doc(rUlaz, "2024-03-01"), a, 1, "2024-03-01");
    prikaziZaliheNaDan(izbor());
    RegistarProzora::istovari(QStringLiteral("frmKartica"));
    const QString snd = tabelaStanja();
    ASSERT_EQ(ZaliheTest::broj(QStringLiteral("SELECT count(*) FROM ") + snd), 1);
    // The working rows' table is gone: the fill's second statement fails after the first
    // has emptied the stock table.
    Sql::izvrsi(QStringLiteral("ALTER TABLE %1 RENAME TO %1_x").arg(tabelaRadna()));
    struct Slucaj {
        const char* opis;
        Dijalozi::Odgovor odgovor;
    } const slucajevi[] = {{"Yes", Dijalozi::Odgovor::Da}, {"No", Dijalozi::Odgovor::Ne}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        for (auto izvestaj : {&prikaziZaliheNaDan, &prikaziStarostZaliha, &prikaziUlazIzlazPoArtiklima}) {
            dijalozi.odgovori = {s.odgovor};
            izvestaj(izbor());
            EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmKartica")));
        }
        EXPECT_EQ(dijalozi.prikazano.size(), 3);
        EXPECT_EQ(ZaliheTest::broj(QStringLiteral("SELECT count(*) FROM ") + snd), 1);
    }
}

TEST_F(IzvestajiZalihaTest, AReportThatNeedsAWarehouseWithoutOneSaysSoAndRunsNothing) {
    for (auto izvestaj : {&StampaZalihaNaDan, &StarostZaliha, &UlazIzlazPoArtiklima}) {
        dijalozi.prikazano.clear();
        izvestaj();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Morate odabrati magacin.")});
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmInterval")));
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmKartica")));
    }
}

}  // namespace

namespace {
// The program in a process of its own, as main starts it, with a report of several seconds
// set going at once; it says on its standard output when the report is being made and how
// the report's command ended. With RAVO_DETE_ZATVARANJE set, the window system closes its
// main window then (its close box). Run by the test below only.
TEST(IzvestajUProcesu, DISABLED_IzvestajDokStigneSignal) {
    if (qEnvironmentVariableIsEmpty("RAVO_DETE_IZVESTAJA")) GTEST_SKIP();
    SkriptovaniDijalozi dijalozi;
    const std::unique_ptr<frmMain> program = pokreniKaoMain(dijalozi);
    ASSERT_TRUE(program);
    frmMain& glavni = *program;
    QTimer::singleShot(0, qApp, [&glavni] {
        QTimer::singleShot(100, qApp, [&glavni] {
            std::printf("IZVESTAJ %d\n", PrekidIzvestaja::uToku() ? 1 : 0);
            std::fflush(stdout);
            if (!qEnvironmentVariableIsEmpty("RAVO_DETE_ZATVARANJE")) glavni.windowHandle()->close();
        });
        IzvestajiZaliha::Izbor i;
        i.magacin = *Okvir::magacin(1);
        i.od = QDate(2024, 3, 1);
        i.doDatuma = QDate(2024, 3, 31);
        IzvestajiZaliha::prikaziZaliheNaDan(i);
        std::printf("%s\n", RegistarProzora::jeUcitan(QStringLiteral("frmKartica")) ? "PREGLEDAC" : "ZAUSTAVLJEN");
        std::fflush(stdout);
    });
    QApplication::exec();
    EXPECT_TRUE(glavni.jeUgasen());
    Dijalozi::postavi(nullptr);
}
}  // namespace

// SIGTERM, or the window system closing the main window (its close box, Alt+F4), while a
// report is being made ends the program as at any other moment: the report stops (no
// viewer), the usual shut-down runs (its settings written) and the exit is clean, soon after.
TEST_F(IzvestajiZalihaTest, SigtermOrTheCloseBoxDuringAReportStopsItAndShutsTheProgramDownAsUsual) {
    dugIzvestaj(kLinijaDugog);
    // Not a first run: no help page is opened.
    Sql::izvrsi(QStringLiteral("INSERT INTO procesi (p_date) VALUES ('2024-01-01')"));
    Baza::zatvori();
    const struct {
        const char* kako;
        bool signal;
    } slucajevi[] = {{"SIGTERM", true}, {"the close box", false}};
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.kako);
        QFile::remove(putanja(QStringLiteral("ravo.ini")));
        QProcess dete;
        QHash<QString, QString> env{{QStringLiteral("RAVO_HOME"), folder->path()},
                                    {QStringLiteral("RAVO_DETE_IZVESTAJA"), QStringLiteral("1")}};
        if (!s.signal) env.insert(QStringLiteral("RAVO_DETE_ZATVARANJE"), QStringLiteral("1"));
        pokreniTestUProcesu(dete, QStringLiteral("IzvestajUProcesu.DISABLED_IzvestajDokStigneSignal"), env);
        ASSERT_TRUE(dete.waitForStarted(10000));
        QByteArray izlaz = citajDoOznake(dete, "IZVESTAJ");
        ASSERT_TRUE(izlaz.contains("IZVESTAJ 1")) << izlaz.toStdString() << dete.readAllStandardError().toStdString();
        QElapsedTimer sat;
        sat.start();
        if (s.signal) {
            QThread::msleep(500);
            sat.start();
            ::kill(pid_t(dete.processId()), SIGTERM);
        }
        if (!dete.waitForFinished(30000)) {
            dete.kill();
            dete.waitForFinished();
            FAIL() << "still running";
        }
        const qint64 doKraja = sat.elapsed();
        izlaz += dete.readAllStandardOutput();
        EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(dete.exitCode(), 0) << izlaz.toStdString() << dete.readAllStandardError().toStdString();
        EXPECT_TRUE(izlaz.contains("ZAUSTAVLJEN")) << izlaz.toStdString();
        EXPECT_FALSE(izlaz.contains("PREGLEDAC"));
        EXPECT_LT(doKraja, 5000);
        EXPECT_TRUE(citajFajl(QStringLiteral("ravo.ini")).startsWith("FirmaID=")) << citajFajl(QStringLiteral("ravo.ini")).toStdString();
    }
}
