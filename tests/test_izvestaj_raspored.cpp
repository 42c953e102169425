// The viewer's printout on paper: every column of a wide result lands on the page, numbers
// print whole, groups come sorted with headers formatted as their column.
#include "PregledacOkruzenje.h"
#include "ZaliheOkruzenje.h"

#include "common/PredajaIzvestaja.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/Dizajneri.h"
#include "reports/Pregled.h"
#include "reports/Pregledac.h"
#include "reports/StampaDokumenta.h"
#include "reports/Strane.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QMdiArea>
#include <QSet>

namespace P = Promenljive;
using namespace Izvestaji;

class RasporedStampe : public PregledacTest {
protected:
    // The viewer as a report builder opens it, then its print button.
    const Pregled* stampaj(const QString& select, const QString& vrsta, const QList<KolonaListe>& kolone = {}) {
        otvori(select, vrsta, QStringLiteral("Rezultat"), kolone)->cmdStampa_Click();
        return Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    }
};

// A result of 25 columns, amounts among them wider than the grid shows them: every column
// prints within the paper, each amount whole, the report scaled down no further than a
// readable size and on a second page across, and the preview says so.
TEST_F(RasporedStampe, EveryColumnOfAWideResultLandsOnThePaperWithItsNumbersWhole) {
    QStringList kolone, vrednosti;
    for (int i = 0; i < 25; ++i) {
        kolone << QStringLiteral("kolona_broj_%1 %2").arg(i).arg(i == 0 ? "INTEGER" : i % 2 ? "TEXT" : "REAL");
        vrednosti << (i == 0 ? QStringLiteral("1") : i % 2 ? QStringLiteral("'Naziv kolone %1 sa dužim tekstom'").arg(i)
                                                        : QStringLiteral("-7403000.5"));
    }
    Sql::izvrsi(QStringLiteral("CREATE TABLE sir (") + kolone.join(QLatin1Char(',')) + QLatin1Char(')'));
    Sql::izvrsi(QStringLiteral("INSERT INTO sir VALUES (") + vrednosti.join(QLatin1Char(',')) + QLatin1Char(')'));
    const Pregled* p = stampaj(QStringLiteral("SELECT * FROM sir"), QStringLiteral("sal"));
    ASSERT_TRUE(p);
    const Raspored& r = p->raspored();
    ASSERT_EQ(r.uSirinu, 2);
    ASSERT_EQ(r.strane.size(), 2u);
    EXPECT_LT(r.mera, 1);
    EXPECT_GE(r.mera * 8.25, kCitljivo - 1e-9);
    EXPECT_TRUE(p->windowTitle().contains(QStringLiteral("umanjeno na"))) << p->windowTitle().toStdString();
    EXPECT_TRUE(p->windowTitle().contains(QStringLiteral("2 strane u širinu"))) << p->windowTitle().toStdString();
    const double levo = p->izvestaj().levaMargina, desno = r.sirinaPapira - p->izvestaj().desnaMargina;
    QSet<QString> stampane;
    for (const Strana& strana : r.strane)
        for (const Stavka& s : strana.stavke) {
            EXPECT_GE(s.mesto.left(), levo - 1) << s.kontrola.toStdString();
            EXPECT_LE(s.mesto.right(), desno + 1) << s.kontrola.toStdString();
            if (s.sekcija != QLatin1String("Section1")) continue;
            stampane << s.kontrola;
            for (const QString& red : s.redovi)
                EXPECT_LE(sirinaJednogReda(red, s.font) * s.sabijanje, s.mesto.width() + 1) << red.toStdString();
            if (s.tekst.startsWith(QLatin1Char('-'))) {
                // The column was measured for the amount: it prints at full size.
                EXPECT_EQ(s.redovi, QStringList{QStringLiteral("-7.403.000,50")});
                EXPECT_DOUBLE_EQ(s.sabijanje, 1);
            }
        }
    // Every column but the hidden id.
    EXPECT_EQ(stampane.size(), 24);
    for (int i = 2; i <= 25; ++i) EXPECT_TRUE(stampane.contains(QStringLiteral("Text%1").arg(i))) << i;
}

// Grouped by a date column, the groups come in date order and each header shows its date as
// the column does.
TEST_F(RasporedStampe, DateGroupsComeInOrderWithTheirHeadersAsTheColumnShowsThem) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE kar (t_id INTEGER, DATUM TEXT, OPIS TEXT, ULAZ REAL)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kar VALUES (1, '2024-03-01', 'a', 1), (2, '2023-12-31', 'b', 2), "
                               "(3, '2024-03-01', 'c', 3), (4, '2024-01-15', 'd', 4)"));
    Mreza m;
    for (const char* p : {"t_id", "DATUM", "OPIS", "ULAZ"}) {
        KolonaMreze k;
        k.polje = QString::fromLatin1(p);
        k.sirina = 1200;
        m.kolone << k;
        m.polja << k.polje;
    }
    m.kolone[1].format = [](const QVariant& v) { return Lista::tekstVrednosti(v, VrstaKolone::Datum); };
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT * FROM kar ORDER BY t_id"));
    while (q.next()) m.redovi.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    Izvestaj r = DRIzvestaj();
    StampajGrid(r, m, QStringLiteral("DATUM"), font(8.25));
    const Raspored ras = rasporedi(r);
    QStringList zaglavlja, opisi;
    for (const Stavka& s : ras.strane[0].stavke) {
        if (s.kontrola == QLatin1String("txtGroup")) zaglavlja << s.tekst;
        if (s.kontrola == QLatin1String("Text3")) opisi << s.tekst;
    }
    EXPECT_EQ(zaglavlja, (QStringList{"31.12.2023", "15.01.2024", "01.03.2024"}));
    EXPECT_EQ(opisi, (QStringList{"b", "d", "a", "c"}));
}

// A grid column narrower in print than its widest number (the printout's font is wider than
// the screen's) is widened to it, so the number prints whole at full size; its neighbour
// moves right with it.
TEST_F(RasporedStampe, AGridColumnIsWidenedToItsWidestNumber) {
    Mreza m;
    for (const char* p : {"OPIS", "STANJE", "PARTNER"}) {
        KolonaMreze k;
        k.polje = QString::fromLatin1(p);
        k.sirina = 600;
        m.kolone << k;
        m.polja << k.polje;
    }
    m.kolone[1].poravnanje = Desno;
    m.kolone[1].format = [](const QVariant& v) { return Lista::tekstVrednosti(v, VrstaKolone::Broj); };
    m.redovi = {{QStringLiteral("a"), 5.0, QStringLiteral("Niš")}, {QStringLiteral("b"), -7403.0, QStringLiteral("Šabac")}};
    Izvestaj r = DRIzvestaj();
    StampajGrid(r, m, {}, font(8.25));
    const Raspored ras = rasporedi(r);
    const Strana& s = ras.strane[0];
    QStringList stanja;
    double desnoStanja = 0, levoPartnera = 1e9;
    for (const Stavka& x : s.stavke) {
        if (x.kontrola == QLatin1String("Text2")) {
            stanja << x.redovi;
            EXPECT_DOUBLE_EQ(x.sabijanje, 1);
            for (const QString& red : x.redovi) EXPECT_LE(sirinaJednogReda(red, x.font), x.mesto.width());
            desnoStanja = std::max(desnoStanja, x.mesto.right());
        }
        if (x.kontrola == QLatin1String("Text3")) levoPartnera = std::min(levoPartnera, x.mesto.left());
    }
    EXPECT_EQ(stanja, (QStringList{"5,00", "-7.403,00"}));
    EXPECT_LT(desnoStanja, levoPartnera);
}

class DokumentNaPapiru : public ZaliheTest {
protected:
    void TearDown() override {
        if (Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"))) delete p;
        ZaliheTest::TearDown();
    }
};

// An invoice line's long article name takes a second line rather than losing its end; the
// column captions print whole.
TEST_F(DokumentNaPapiru, ALongNameTakesTwoLinesAndCaptionsPrintWhole) {
    P::Decimale = 2;
    const QString naziv = QStringLiteral("Ulje suncokretovo rafinisano Dijamant ćilibar 1l");
    const qint64 art = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = ? WHERE a_id = ?"), {naziv, art});
    const qint64 faktura = dokument(rIzlaz, QStringLiteral("15"));
    izlaz(faktura, art, 1, 10.0, 80, 120);
    QString vrsta = QStringLiteral("faktura");
    StampajDokument(faktura, vrsta);
    const Pregled* p = Pregled::otvoren(QStringLiteral("DRFaktura"));
    ASSERT_TRUE(p);
    const Strana& s = p->raspored().strane.at(0);
    const Stavka* ime = s.nadji(QStringLiteral("Text2"));
    ASSERT_TRUE(ime);
    EXPECT_EQ(ime->redovi.size(), 2);
    EXPECT_EQ(ime->redovi.join(QLatin1Char(' ')), naziv);
    EXPECT_GE(ime->mesto.height() + 1, 2 * ime->razmak);
    for (const Stavka& x : s.stavke) {
        if (x.vrsta != Stavka::Vrsta::Tekst) continue;
        for (const QString& red : x.redovi)
            EXPECT_LE(sirinaJednogReda(red, x.font) * x.sabijanje, x.mesto.width() + 1) << red.toStdString();
        if (x.sekcija == QLatin1String("Section2")) EXPECT_FALSE(x.redovi.join(QString()).contains(QChar(0x2026)));
    }
    const Stavka* rabat = nullptr;
    for (const Stavka& x : s.stavke)
        if (x.tekst == QLatin1String("Rabat %")) rabat = &x;
    ASSERT_TRUE(rabat);
    EXPECT_EQ(rabat->redovi, QStringList{QStringLiteral("Rabat %")});
}

// A total wider than its column's values (the card's ULAZ of many small entries) widens the
// column: the total prints whole, at full size, under its own column.
TEST_F(RasporedStampe, AColumnIsWidenedToItsTotal) {
    StampaPregleda s;
    s.vrsta = QStringLiteral("sal");
    s.font = font(8.25);
    for (const char* p : {"OPIS", "ULAZ", "IZLAZ"}) {
        KolonaMreze k;
        k.polje = QString::fromLatin1(p);
        k.sirina = 500;
        k.poravnanje = Desno;
        k.format = [](const QVariant& v) { return Lista::tekstVrednosti(v, VrstaKolone::Broj); };
        s.mreza.kolone << k;
        s.mreza.polja << k.polje;
    }
    for (int i = 0; i < 5; ++i) s.mreza.redovi.append({QStringLiteral("x"), 1.0, 2.0});
    s.zbirovi = QStringList{QString(), QStringLiteral("1.308,00"), QStringLiteral("12.345.678,00")};
    const Izvestaj r = pripremiStampu(s);
    const Raspored ras = rasporedi(r);
    const Strana& st = ras.strane[0];
    for (const auto& [kolona, zbir] : {std::pair{"Text2", "Label33"}, std::pair{"Text3", "Label34"}}) {
        SCOPED_TRACE(kolona);
        const Stavka* t = st.nadji(QString::fromLatin1(kolona));
        const Stavka* z = st.nadji(QString::fromLatin1(zbir));
        ASSERT_TRUE(t && z);
        EXPECT_DOUBLE_EQ(z->sabijanje, 1);
        EXPECT_GE(z->mesto.left(), t->mesto.left());
        EXPECT_LE(z->mesto.right(), t->mesto.right());
        EXPECT_LE(sirinaJednogReda(z->redovi.value(0), z->font), z->mesto.width());
    }
}

// The book of issued invoices, its columns wider together than landscape paper: every column
// and its heading land on the page.
TEST_F(RasporedStampe, EveryBookColumnLandsOnThePaper) {
    StampaPregleda s;
    s.vrsta = QStringLiteral("kif");
    s.font = font(8.25);
    for (int i = 0; i < 18; ++i) {
        KolonaMreze k;
        k.polje = i == 9 ? QStringLiteral("OSNOVA") : i == 10 ? QStringLiteral("PDV") : QStringLiteral("K%1").arg(i);
        k.sirina = i == 0 || i == 17 ? 14 : 1200;
        k.poravnanje = i >= 7 ? Desno : Levo;
        s.mreza.kolone << k;
        s.mreza.polja << k.polje;
    }
    QVector<QVariant> red;
    for (int i = 0; i < 18; ++i) red << (i >= 7 ? QVariant(1234.5 * i) : QVariant(QStringLiteral("t%1").arg(i)));
    s.mreza.redovi << red;
    const Izvestaj r = pripremiStampu(s);
    const Raspored ras = rasporedi(r);
    ASSERT_EQ(ras.strane.size(), 1u);
    EXPECT_LT(ras.mera, 1);
    const double desno = ras.sirinaPapira - r.desnaMargina;
    QSet<QString> stampane;
    for (const Stavka& x : ras.strane[0].stavke) {
        EXPECT_LE(x.mesto.right(), desno + 1) << x.kontrola.toStdString();
        if (x.vrsta == Stavka::Vrsta::Tekst) stampane << x.tekst;
    }
    for (int i = 1; i < 17; ++i) EXPECT_TRUE(stampane.contains(s.mreza.polja[i])) << i;
}
