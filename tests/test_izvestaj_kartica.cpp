// The article card: rows of goods in, goods out and levelling, the running balance in the
// order shown, the goods and orders cards, totals and the hand-over to the viewer.
#include "UpisDrugeInstance.h"
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/KarticaArtikla.h"
#include "reports/frmKartica.h"
#include "stock/Zalihe.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QFontMetricsF>

namespace P = Promenljive;
using namespace Izvestaji;

class KarticaArtiklaTest : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Kupac Šabac')"));
        art = artikal();
        mdi = napraviMdi();
        frmKartica::registruj();
    }
    void TearDown() override {
        zatvoriMdi(mdi);
        Predaja::resetuj();
        ZaliheTest::TearDown();
    }
    UlazKartice ulazKartice(bool stvarni = true) const {
        UlazKartice u;
        u.artikal = art;
        u.magacin = 1;
        u.sifra = QStringLiteral("a1");
        u.naziv = QStringLiteral("Šraf");
        u.nazivMagacina = QStringLiteral("Centralni");
        u.stvarni = stvarni;
        u.od = QDate(2024, 3, 1);
        u.doDatuma = QDate(2024, 3, 31);
        return u;
    }
    struct RedKartice {
        QString opis;
        QVariant ulaz, izlaz;
        double stanje, nc, pc, nv;
        QVariant pv;
        QString partner;
    };
    static QList<RedKartice> redovi(frmKartica* f) {
        QList<RedKartice> r;
        ListaModel* m = f->model();
        while (m->canFetchMore()) m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i)
            r.append({m->vrednost(i, 2).toString(), m->vrednost(i, 3), m->vrednost(i, 4), m->vrednost(i, 5).toDouble(),
                      m->vrednost(i, 6).toDouble(), m->vrednost(i, 7).toDouble(), m->vrednost(i, 8).toDouble(),
                      m->vrednost(i, 9), m->vrednost(i, 10).toString()});
        return r;
    }
    qint64 art = 0;
    std::unique_ptr<QMdiArea> mdi;
};

TEST_F(KarticaArtiklaTest, GoodsCardRowsBalanceAndTotals) {
    const qint64 d1 = dokument(rUlaz, "1", "2024-03-02", 1, 0, "09:00:00");
    ulaz(d1, art, 1, 10.0, 100, 10, 5, "2024-03-02");  // net 100 - 10 + 5 = 95, selling 150
    // Two issues at the same date and time: the row id decides, in the balance and on screen.
    const qint64 d2 = dokument(rIzlaz, "2", "2024-03-05", 1, 0, "10:00:00");
    izlaz(d2, art, 1, 3.0, 95, 200, "2024-03-05");
    const qint64 d3 = dokument(rIzlaz, "3", "2024-03-05", 1, 0, "10:00:00");
    izlaz(d3, art, 1, 4.0, 95, 210, "2024-03-05");
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_par = 0 WHERE d_id = ?"), {d3});
    const qint64 d4 = dokument(rNivelacija, "4", "2024-03-06", 1, 0, "08:00:00");
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) VALUES (?, ?, 1, 3, 150, 160.5)"),
                {d4, art});
    // Left out: another warehouse, a document dated outside the period (its line inside), the
    // orders register, another article.
    ulaz(dokument(rUlaz, "5", "2024-03-07"), art, 2, 50.0, 1);
    ulaz(dokument(rUlaz, "6", "2024-04-01"), art, 1, 50.0, 1, 0, 0, "2024-03-10");
    izlaz(dokument(rNarudzbina, "7", "2024-03-08"), art, 1, 9.0, 1, 1);
    ulaz(dokument(rUlaz, "8", "2024-03-09"), artikal(), 1, 9.0, 1);

    KarticaArtikla(ulazKartice());
    frmKartica* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Kartica artikla A1 ŠRAF"));
    EXPECT_EQ(f->vrsta(), QStringLiteral("art"));
    const QList<RedKartice> r = redovi(f);
    ASSERT_EQ(r.size(), 4);
    struct Ocekivano {
        const char* opis;
        QVariant ulaz, izlaz;
        double stanje, nc, pc, nv;
        QVariant pv;
        const char* partner;
    } const ocekivano[] = {
        {"UL1", 10.0, {}, 10, 95, 150, 950, 1500.0, "Kupac Šabac"},
        {"IZ2", {}, 3.0, 7, 95, 200, -285, -600.0, "Kupac Šabac"},
        {"IZ3", {}, 4.0, 3, 95, 210, -380, -840.0, ""},
        {"NI4(150->160,5)", 3.0, 3.0, 3, 0, 160.5, 0, 31.5, "Kupac Šabac"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Ocekivano& o = ocekivano[i];
        EXPECT_EQ(r[i].opis, QString::fromUtf8(o.opis));
        EXPECT_EQ(r[i].ulaz.isNull(), o.ulaz.isNull());
        EXPECT_EQ(r[i].izlaz.isNull(), o.izlaz.isNull());
        EXPECT_DOUBLE_EQ(r[i].ulaz.toDouble(), o.ulaz.toDouble());
        EXPECT_DOUBLE_EQ(r[i].izlaz.toDouble(), o.izlaz.toDouble());
        EXPECT_DOUBLE_EQ(r[i].stanje, o.stanje);
        EXPECT_DOUBLE_EQ(r[i].nc, o.nc);
        EXPECT_DOUBLE_EQ(r[i].pc, o.pc);
        EXPECT_DOUBLE_EQ(r[i].nv, o.nv);
        EXPECT_DOUBLE_EQ(r[i].pv.toDouble(), o.pv.toDouble());
        EXPECT_EQ(r[i].partner, QString::fromUtf8(o.partner));
    }
    // Totals: levelling quantities left out of in and out, its value in PRO_VRED.
    const std::pair<int, const char*> zbirovi[] = {{3, "10,00"}, {4, "7,00"}, {5, "3,00"}, {8, "285,00"}, {9, "91,50"}};
    for (const auto& [i, tekst] : zbirovi) EXPECT_EQ(f->Label1[i]->text(), QString::fromLatin1(tekst)) << i;
    EXPECT_TRUE(f->Label1[5]->font().bold());
    EXPECT_TRUE(f->Label1[6]->text().isEmpty());
    // The id columns are out of sight; the print header came with the query.
    EXPECT_EQ(f->sirina(0), 14);
    EXPECT_EQ(f->sirina(11), 14);
    const StampaPregleda s = f->stampa();
    EXPECT_EQ(s.zaglavlje.artikal, QStringLiteral("a1 Šraf"));
    EXPECT_EQ(s.zaglavlje.magacin, QStringLiteral("Centralni"));
    EXPECT_EQ(s.mreza.redovi.size(), 4);
    EXPECT_EQ(f->model()->tekst(0, 1), QStringLiteral("02.03.2024"));
}

TEST_F(KarticaArtiklaTest, ALevellingWithAnEmptyPriceCountsThatPriceZero) {
    // A levelling of 3 from 150 to 160.5, one of its prices left empty (by the console or an
    // import): the empty price counts 0, so the other price still makes the row's value.
    struct Slucaj {
        const char* sta;
        QVariant stara, nova;
        double pv;
        const char* zbir;
    } const slucajevi[] = {
        {"old price empty", QVariant(), 160.5, 481.5, "481,50"},
        {"new price empty", 150.0, QVariant(), -450.0, "-450,00"},
        {"both given", 150.0, 160.5, 31.5, "31,50"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.sta);
        Sql::izvrsi(QStringLiteral("DELETE FROM nivelacije"));
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        const qint64 d = dokument(rNivelacija, "4", "2024-03-06", 1, 0, "08:00:00");
        Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) VALUES (?, ?, 1, 3, ?, ?)"),
                    {d, art, c.stara, c.nova});
        KarticaArtikla(ulazKartice());
        frmKartica* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
        ASSERT_TRUE(f);
        const QList<RedKartice> r = redovi(f);
        ASSERT_EQ(r.size(), 1);
        EXPECT_FALSE(r[0].pv.isNull());
        EXPECT_DOUBLE_EQ(r[0].pv.toDouble(), c.pv);
        EXPECT_EQ(f->Label1[9]->text(), QString::fromLatin1(c.zbir));
    }
}

TEST_F(KarticaArtiklaTest, GoodsAndOrdersCardsTakeTheirOwnDocuments) {
    // realised in a stock register, unrealised in an orders register, and the two that
    // belong to neither card.
    ulaz(dokument(rUlaz, "1", "2024-03-02"), art, 1, 5.0, 10);
    const qint64 narudzbina = dokument(rNarudzbina, "2", "2024-03-03");
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 0 WHERE d_id = ?"), {narudzbina});
    izlaz(narudzbina, art, 1, 2.0, 10, 20);
    izlaz(dokument(rNarudzbina, "3", "2024-03-04"), art, 1, 7.0, 10, 20);
    const qint64 nerealizovan = dokument(rUlaz, "4", "2024-03-05");
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 0 WHERE d_id = ?"), {nerealizovan});
    ulaz(nerealizovan, art, 1, 11.0, 10);
    struct Slucaj {
        bool stvarni;
        QStringList opisi;
        double stanje;
    } slucajevi[] = {{true, {"UL1"}, 5}, {false, {"NA2"}, -2}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.stvarni);
        const Kartica k = napuniKarticu(ulazKartice(c.stvarni));
        EXPECT_EQ(k.redova, c.opisi.size());
        EXPECT_DOUBLE_EQ(k.stanje, c.stanje);
        QStringList opisi;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_opis FROM ") + Zalihe::tabelaKartice() +
                                  QStringLiteral(" ORDER BY t_id"));
        while (q.next()) opisi << q.value(0).toString();
        EXPECT_EQ(opisi, c.opisi);
    }
}

// Another instance in the middle of a write for the card's whole run: the goods card and
// the orders card open at once beside it, filling only the connection's own table (the
// program's wait for a write is cut short here, so one that asked for the write lock would
// fail with its box).
TEST_F(KarticaArtiklaTest, TheCardRunsBesideAnotherInstancesWriteWithoutTheWriteLock) {
    ulaz(dokument(rUlaz, "1", "2024-03-02"), art, 1, 5.0, 10);
    const qint64 narudzbina = dokument(rNarudzbina, "2", "2024-03-03");
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real = 0 WHERE d_id = ?"), {narudzbina});
    izlaz(narudzbina, art, 1, 2.0, 10, 20);
    for (const bool stvarni : {true, false}) {
        SCOPED_TRACE(stvarni);
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        dijalozi.prikazano.clear();
        {
            UpisDrugeInstance drugi(Baza::putanja());
            ASSERT_TRUE(drugi.drzi());
            KratkoCekanje kratko(100);
            KarticaArtikla(ulazKartice(stvarni));
        }
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        frmKartica* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
        ASSERT_TRUE(f);
        EXPECT_EQ(redovi(f).size(), 1);
    }
}

TEST_F(KarticaArtiklaTest, EmptyCardNoWarehouseAndDecimals) {
    // No warehouse chosen: no card, the table and the viewer untouched.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + Zalihe::tabelaKartice() + QStringLiteral(" (t_opis) VALUES ('staro')"));
    UlazKartice bez = ulazKartice();
    bez.magacin = 0;
    KarticaArtikla(bez);
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmKartica")));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + Zalihe::tabelaKartice()).toInt(), 1);
    // No line in the period: the card opens empty with its title and no totals.
    KarticaArtikla(ulazKartice());
    frmKartica* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->model()->rowCount(), 0);
    EXPECT_EQ(f->Caption(), QStringLiteral("Kartica artikla A1 ŠRAF"));
    for (QLabel* l : f->Label1) EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    // The amount format follows Decimale: 0 ends without a decimal sign, 12 gives ten.
    ulaz(dokument(rUlaz, "1", "2024-03-02"), art, 1, 1234.5, 1);
    struct Slucaj {
        int decimale;
        const char* tekst;
    } slucajevi[] = {{0, "1.234"}, {12, "1.234,5000000000"}};
    for (const Slucaj& c : slucajevi) {
        P::Decimale = c.decimale;
        KarticaArtikla(ulazKartice());
        f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
        EXPECT_EQ(f->Label1[3]->text(), QString::fromLatin1(c.tekst));
    }
}

TEST_F(KarticaArtiklaTest, NumberColumnsAndTotalsShowWhollyInTheFontInUse) {
    // Forty receipts of 25.000 make a total wider than any line; an issue of a million
    // before them sends the balance far below its largest value.
    izlaz(dokument(rIzlaz, "1", "2024-03-01", 1, 0, "08:00:00"), art, 1, 1000000.0, 95, 210, "2024-03-01");
    for (int i = 0; i < 40; ++i)
        ulaz(dokument(rUlaz, QString::number(10 + i), "2024-03-02", 1, 0, "09:00:00"), art, 1, 25000.0, 1.5, 0, 0,
             "2024-03-02");
    auto staje = [](frmKartica* f) {
        QTableView* g = f->DataGrid1;
        const int margina = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        ListaModel* m = f->model();
        while (m->canFetchMore()) m->fetchMore();
        for (int k : {3, 4, 5, 6, 7, 8, 9}) {
            SCOPED_TRACE(k);
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString t = m->tekst(r, k);
                EXPECT_LE(QFontMetricsF(g->font()).horizontalAdvance(t) + margina, g->columnWidth(k)) << t.toStdString();
            }
            const QLabel* l = f->Label1[k];
            EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(l->text()) + 2 * l->frameWidth(), l->width())
                << l->text().toStdString();
            EXPECT_NEAR(l->width(), g->columnWidth(k), 1);
        }
    };
    KarticaArtikla(ulazKartice());
    frmKartica* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Label1[3]->text(), QStringLiteral("1.000.000,00"));
    {
        SCOPED_TRACE("Tahoma as it resolves");
        staje(f);
    }
    // A wider font chosen in the viewer.
    dijalozi.fontovi = {QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold)};
    f->cmdFont_Click();
    {
        SCOPED_TRACE("DejaVu Sans 11 bold");
        staje(f);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}
