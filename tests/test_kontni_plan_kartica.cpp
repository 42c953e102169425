// The account card ("&Kartica") and the overview of all accounts ("Štam&pa") of the chart
// of accounts, pressed in the window: the period dialog (OK and Izlaz), both ends of the
// period, lines without partner or currency, the order of the rows, the six totals with a
// negative balance in bold, the amount format by Decimale, the title and the printout's
// heading, a period with no line, and the viewer's filter over the same aliases.
#include "Okruzenje.h"
#include "Cekanje.h"
#include "UpisDrugeInstance.h"

#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "finance/KontniPlan.h"
#include "finance/frmKontniPlan.h"
#include "reports/Izvestaj.h"
#include "reports/Okvir.h"
#include "reports/Pregledac.h"
#include "reports/frmKartica.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace P = Promenljive;

namespace {

class KarticaKontaTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        P::Decimale = 2;
        nk = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip) VALUES ('NK-', 'Nalozi', 'G')"));
        ab = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip) VALUES ('AB-', 'Početni', 'G')"));
        kupci = konto("2020", "Kupci");
        ulaganja = konto("10", "Ulaganja");
        dva = konto("2", "Dva");
        prazan = konto("300", "Bez prometa");
        const qint64 marko = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Marko')"));
        const qint64 ana = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Ana')"));
        const qint64 eur = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif) VALUES ('EUR')"));
        const qint64 usd = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif) VALUES ('USD')"));
        const qint64 n12 = nalog(nk, "12", "2024-03-01");
        const qint64 n3 = nalog(nk, "3", "2024-03-31");
        const qint64 ps = nalog(ab, "1", "2024-03-15");
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nalgkps = 1 WHERE d_id = ?"), {ps});
        // The first and the last day of March, an opening-balance order between them, the
        // days before and after, and lines of two other accounts.
        stavka(n12, kupci, marko, "prvi", 100, 0, eur, 117.25, 0.85, 0);
        stavka(n3, kupci, 0, "bez partnera i valute", 0, 400, 0, 0, 0, 2);
        stavka(ps, kupci, ana, "početno 'stanje' 50%", 50, 0, usd, 100, 0.5, 0);
        stavka(nalog(nk, "7", "2024-02-29"), kupci, marko, "pre perioda", 1000, 0, 0, 0, 0, 0);
        stavka(nalog(nk, "8", "2024-04-01"), kupci, marko, "posle perioda", 1000, 0, 0, 0, 0, 0);
        stavka(n12, ulaganja, marko, "drugi konto", 20, 0, eur, 117.25, 0, 3);
        stavka(n3, dva, ana, "treći", 0, 5, 0, 0, 0, 0);
    }
    static qint64 konto(const char* k, const char* opis) {
        return Sql::ubaci(QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) VALUES (?, ?)"),
                          {QString::fromLatin1(k), QString::fromUtf8(opis)});
    }
    static qint64 nalog(qint64 reg, const char* broj, const char* datum) {
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat) VALUES (?, ?, ?)"),
                          {reg, QString::fromLatin1(broj), QString::fromLatin1(datum)});
    }
    static void stavka(qint64 n, qint64 k, qint64 par, const char* txt, double dug, double pot, qint64 val, double kurs,
                       double devDug, double devPot) {
        Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, s_potrazuje, "
                                   "s_valuta, s_kurs, s_devduguje, s_devpotrazuje, s_nap) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                    {n, k, par, QString::fromUtf8(txt), dug, pot, val, kurs, devDug, devPot, QStringLiteral("nap")});
    }
    frmKontniPlan* otvori() {
        glavni->stavka(QStringLiteral("mnuKontniPlan"))->trigger();
        QApplication::processEvents();
        return frmKontniPlan::instanca();
    }
    // The chart on the account with this code.
    frmKontniPlan* naKontu(const char* kod) {
        frmKontniPlan* f = otvori();
        if (!f) return nullptr;
        ListaModel* m = f->lista()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->vrednost(r, 1).toString() == QLatin1String(kod))
                f->DataGrid1->selectionModel()->setCurrentIndex(m->index(r, 1), QItemSelectionModel::NoUpdate);
        return f;
    }
    // Presses the button; the period dialog shows the period held and is closed with OK or Izlaz.
    static void pritisni(QPushButton* b, bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")));
            if (!d) return;
            d->DTPicker1(0)->setDate(QDate(2024, 3, 1));
            d->DTPicker1(1)->setDate(QDate(2024, 3, 31));
            (ok ? d->dugmeOK() : d->dugmeIzlaz())->click();
        });
        b->click();
        QApplication::processEvents();
    }
    static frmKartica* pregledac() {
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }
    static QStringList kolona(int k) {
        ListaModel* m = pregledac()->model();
        while (m->canFetchMore()) m->fetchMore();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) r << m->tekst(i, k);
        return r;
    }
    static QStringList natpisi(int prvi) {
        QStringList t;
        for (int i : {0, 1, 2, 4, 5, 6}) t << pregledac()->Label1[prvi + i]->text();
        return t;
    }

    qint64 nk = 0, ab = 0, kupci = 0, ulaganja = 0, dva = 0, prazan = 0;
    // A period dialog nobody closes would hang the test: this closes it and says so.
    Cuvar cuvar{QStringLiteral("frmInterval"), "the period dialog was still waiting"};
};

}  // namespace

TEST_F(KarticaKontaTest, CardAndOverviewShowThePeriodsLinesInOrderWithTheirTotals) {
    struct Slucaj {
        const char* opis;
        bool pregled;
        const char* konto;
        int decimale;
        bool ok;              // the period dialog closed with OK (else Izlaz, the February held)
        QStringList opisi;    // OPIS of the rows, in order
        QStringList nalozi;   // NALOG
        QStringList partneri;
        QStringList valute;
        QStringList zbirovi;  // debit, credit, balance, foreign debit, foreign credit, foreign balance
        const char* naslov;   // the title up to the print date
    } const slucajevi[] = {
        {"card, March", false, "2020", 2, true,
         {"prvi", "početno 'stanje' 50%", "bez partnera i valute"}, {"NK-12", "AB-1", "NK-3"}, {"Marko", "Ana", ""},
         {"EUR", "USD", ""}, {"150,00", "400,00", "-250,00", "1,35", "2,00", "-0,65"},
         "Konto kartica\r\nKonto : 2020 Kupci\r\nPeriod : 01.03.2024 do 31.03.2024\r\nDatum štampe : "},
        {"card, no decimals", false, "2020", 0, true,
         {"prvi", "početno 'stanje' 50%", "bez partnera i valute"}, {"NK-12", "AB-1", "NK-3"}, {"Marko", "Ana", ""},
         {"EUR", "USD", ""}, {"150", "400", "-250", "1", "2", "-1"}, "Konto kartica\r\nKonto : 2020 Kupci\r\n"},
        {"card, Izlaz keeps February", false, "2020", 2, false, {"pre perioda"}, {"NK-7"}, {"Marko"}, {""},
         {"1.000,00", "0,00", "1.000,00", "0,00", "0,00", "0,00"},
         "Konto kartica\r\nKonto : 2020 Kupci\r\nPeriod : 01.02.2024 do 29.02.2024\r\n"},
        {"card of an account without lines", false, "300", 2, true, {}, {}, {}, {},
         {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}, "Konto kartica\r\nKonto : 300 Bez prometa\r\n"},
        // By date, then account code as text ("10" before "2020", "2" before "2020").
        {"overview, March", true, "2", 2, true,
         {"drugi konto", "prvi", "početno 'stanje' 50%", "treći", "bez partnera i valute"},
         {"NK-12", "NK-12", "AB-1", "NK-3", "NK-3"}, {"Marko", "Marko", "Ana", "Ana", ""}, {"EUR", "EUR", "USD", "", ""},
         {"170,00", "405,00", "-235,00", "1,35", "5,00", "-3,65"},
         "Pregled svih konta\r\n\r\nPeriod : 01.03.2024 do 31.03.2024\r\nDatum štampe : "},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        P::Decimale = s.decimale;
        P::IntervalOd = QDate(2024, 2, 1);
        P::IntervalDo = QDate(2024, 2, 29);
        frmKontniPlan* f = naKontu(s.konto);
        ASSERT_TRUE(f);
        pritisni(s.pregled ? f->cmdStampa : f->cmdKartica, s.ok);
        frmKartica* k = pregledac();
        ASSERT_TRUE(k);
        EXPECT_EQ(k->vrsta(), QString::fromLatin1(s.pregled ? "konpl" : "kon"));
        const int d = s.pregled ? 1 : 0;
        EXPECT_EQ(kolona(4 + d), s.opisi);
        EXPECT_EQ(kolona(2 + d), s.nalozi);
        EXPECT_EQ(kolona(3 + d), s.partneri);
        EXPECT_EQ(kolona(7 + d), s.valute);
        EXPECT_EQ(natpisi(5 + d), s.zbirovi);
        EXPECT_TRUE(k->Label1[7 + d]->font().bold());
        EXPECT_TRUE(k->Label1[11 + d]->font().bold());
        EXPECT_FALSE(k->Label1[5 + d]->font().bold());
        EXPECT_TRUE(P::Naslov.startsWith(QString::fromUtf8(s.naslov))) << P::Naslov.toStdString();
        if (!s.opisi.isEmpty()) {
            // The ids hidden, the foreign balance right of the foreign credit.
            EXPECT_EQ(k->sirina(0), 14);
            EXPECT_EQ(k->sirina(12 + d), 14);
        }
        EXPECT_EQ(k->Label1[11 + d]->x(), k->Label1[10 + d]->x() + k->Label1[10 + d]->width());
        // The bold balances under the narrow text columns are not cut.
        for (int i : {7 + d, 11 + d}) {
            const QLabel* l = k->Label1[i];
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width()) << i;
            EXPECT_GE(l->width(), k->Label1[i - 1]->width() - 1) << i;
        }
        // The period chosen is the one kept for the next dialog.
        EXPECT_EQ(P::IntervalOd, s.ok ? QDate(2024, 3, 1) : QDate(2024, 2, 1));
    }
    EXPECT_EQ(kolona(2), (QStringList{"10", "2020", "2020", "2", "2020"}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// The card and the overview write only tables of their own connection: another instance in
// the middle of a write neither holds them up (they never wait for its lock) nor makes them fail.
TEST_F(KarticaKontaTest, CardAndOverviewRunWhileAnotherInstanceHoldsAWrite) {
    UpisDrugeInstance druga(Baza::putanja());
    ASSERT_TRUE(druga.drzi());
    for (const bool pregled : {false, true}) {
        SCOPED_TRACE(pregled ? "overview" : "card");
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        frmKontniPlan* f = naKontu("2020");
        ASSERT_TRUE(f);
        BrojacCekanja cekanja;
        pritisni(pregled ? f->cmdStampa : f->cmdKartica, true);
        EXPECT_EQ(cekanja.puta(), 0);
        ASSERT_TRUE(pregledac());
        EXPECT_EQ(kolona(pregled ? 5 : 4).size(), pregled ? 5 : 3);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KarticaKontaTest, PrintoutHeadingAndViewerFilterUseTheCardsTitleAndColumns) {
    frmKontniPlan* f = naKontu("2020");
    ASSERT_TRUE(f);
    pritisni(f->cmdKartica, true);
    frmKartica* k = pregledac();
    ASSERT_TRUE(k);
    Izvestaji::Izvestaj r = Izvestaji::pripremiStampu(k->stampa(), QStringLiteral("Firma"));
    const Izvestaji::Kontrola* naslov = r.kontrola(QStringLiteral("Section4"), QStringLiteral("Label0"));
    ASSERT_TRUE(naslov);
    EXPECT_TRUE(naslov->natpis.startsWith(QStringLiteral("Konto kartica\r\nKonto : 2020 Kupci\r\nPeriod : 01.03.2024 do "
                                                         "31.03.2024\r\nDatum štampe : ")))
        << naslov->natpis.toStdString();
    // The viewer's filter sums the same aliases: a quote and a percent sign are literal.
    k->txtFilter->setText(QStringLiteral("'stanje' 50%"));
    k->chkFilter->click();
    EXPECT_EQ(kolona(4), (QStringList{"početno 'stanje' 50%"}));
    EXPECT_EQ(natpisi(5), (QStringList{"50,00", "0,00", "50,00", "0,50", "0,00", "0,50"}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KarticaKontaTest, ReportStatementsBindThePeriodAndTheAccount) {
    const QDateTime sada(QDate(2024, 5, 6), QTime(7, 8, 9));
    const KontniPlan::Izvestaj c =
        KontniPlan::kartica({kupci, QStringLiteral("2020"), QStringLiteral("Kupci")}, QDate(2024, 3, 1), QDate(2024, 3, 31), sada);
    EXPECT_EQ(c.upit.vrednosti, (QVariantList{kupci, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")}));
    EXPECT_EQ(c.naslov, QStringLiteral("Konto kartica\r\nKonto : 2020 Kupci\r\nPeriod : 01.03.2024 do 31.03.2024\r\n"
                                       "Datum štampe : 06.05.2024 07:08:09"));
    const KontniPlan::Izvestaj p = KontniPlan::pregled(QDate(2024, 3, 1), QDate(2024, 3, 31), sada);
    EXPECT_EQ(Sql::imenaKolona(p.upit.sql),
              (QStringList{"s_id", "DATUM", "KONTO", "NALOG", "PARTNER", "OPIS", "DUGUJE", "POTRAZUJE", "VALUTA", "KURS",
                           "DEV_DUGUJE", "DEV_POTRAZUJE", "NAPOMENA", "d_id"}));
    struct Slucaj {
        qint64 konto;
        QDate od, doDatuma;
        double dug, pot;
    } const zbirovi[] = {
        {kupci, {2024, 3, 1}, {2024, 3, 31}, 150, 400},
        {kupci, {2024, 3, 2}, {2024, 3, 30}, 50, 0},  // both ends count
        {0, {2024, 3, 1}, {2024, 3, 31}, 170, 405},
        {prazan, {2024, 1, 1}, {2024, 12, 31}, 0, 0},
        {kupci, {2024, 4, 2}, {2024, 3, 1}, 0, 0},    // a period that ends before it starts
    };
    for (const Slucaj& s : zbirovi) {
        SCOPED_TRACE(s.od.toString().toStdString() + " " + std::to_string(s.konto));
        const KontniPlan::Izvestaj r =
            s.konto ? KontniPlan::kartica({s.konto, {}, {}}, s.od, s.doDatuma, sada) : KontniPlan::pregled(s.od, s.doDatuma, sada);
        // The same sums over the statement and over the table the viewer reads (the overview has
        // KONTO before its amounts).
        const int d = s.konto ? 0 : 1;
        for (const DeoUpita& u : {r.upit, KontniPlan::uTabelu(r).upit}) {
            const QList<QPair<int, double>> z = Okvir::zbirovi(u, {5 + d, 6 + d});
            EXPECT_DOUBLE_EQ(z.at(0).second, s.dug);
            EXPECT_DOUBLE_EQ(z.at(1).second, s.pot);
        }
    }
}

TEST_F(KarticaKontaTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    glavni->resize(1200, 760);
    frmKontniPlan* f = naKontu("2020");
    ASSERT_TRUE(f);
    f->txtFilter->setText(QStringLiteral("2"));
    f->chkFilter->click();
    f->DataGrid1->setFocus();
    f->DataGrid1->selectionModel()->setCurrentIndex(f->lista()->model()->index(1, 1), QItemSelectionModel::NoUpdate);
    for (QChar c : QStringLiteral("20")) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f->DataGrid1, &e);
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/kontni-plan.png")));
    f->chkFilter->click();
    ListaModel* m = f->lista()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->vrednost(r, 1).toString() == QLatin1String("2020"))
            f->DataGrid1->selectionModel()->setCurrentIndex(m->index(r, 1), QItemSelectionModel::NoUpdate);
    pritisni(f->cmdKartica, true);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(pregledac()->parentWidget())) sub->showMaximized();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/konto-kartica.png")));
    pritisni(f->cmdStampa, true);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/pregled-konta.png")));
}
