// Grid printouts as a bookkeeper hands them in: what the result viewer prints of its rows,
// read back from the laid-out pages and from the PDF's text.
#include "PregledacOkruzenje.h"
#include "TekstPdfa.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/Dizajneri.h"
#include "reports/Pregled.h"
#include "reports/Strane.h"
#include "reports/frmKartica.h"
#include "app/Procesi.h"
#include "common/Twips.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "partnerreports/frmLogPartneri.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTableView>

#include <QApplication>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <cmath>

namespace P = Promenljive;
using namespace Izvestaji;

namespace {

const QString kDugaAdresa = QStringLiteral(
    "Bulevar kralja Aleksandra Karađorđevića 123, ulaz B, sprat 4, stan 17, poslovni prostor broj 2, "
    "iza zgrade Opštine, pored stare Železničke stanice u Šapcu");

// The size of the PDF's first page in points as pdfinfo gives it ("842 x 595"); empty when the
// tool is missing.
QString velicinaStranePdfa(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+(\\d+) x (\\d+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) + QStringLiteral(" x ") + m.captured(2) : QString();
}

// A line's printed width in twips, as narrowed.
double sirinaReda(const Stavka& s, const QString& red) { return sirinaJednogReda(red, s.font) * s.sabijanje; }

}  // namespace

class StampaMreze : public PregledacTest {
protected:
    // The viewer's print button; the preview's pages.
    const Raspored& stampaj(frmKartica* f, const QString& dizajner) {
        f->cmdStampa_Click();
        Pregled* p = Pregled::otvoren(dizajner);
        EXPECT_TRUE(p);
        static const Raspored prazan;
        return p ? p->raspored() : prazan;
    }

    // The viewer of five articles' ten columns, eight of them amounts, as a monthly report shows them.
    frmKartica* poMesecima() {
        Sql::izvrsi(QStringLiteral("CREATE TABLE t (t_id INTEGER, NAZIV TEXT, A REAL, B REAL, C REAL, D REAL, E REAL, "
                                   "F REAL, G REAL, UKUPNO REAL)"));
        for (int i = 1; i <= 5; ++i)
            Sql::izvrsi(QStringLiteral("INSERT INTO t VALUES (?, 'Artikal ' || ?, 1, 2, 3, 4, 5, 6, 7, 8)"), {i, i});
        return otvori(QStringLiteral("SELECT * FROM t"), QStringLiteral("UI"), QStringLiteral("Izlaz po mesecima"));
    }

    // Every text of every page fits its box in its font or ends elided; no two texts overlap;
    // no text prints smaller than a readable size; each heading once per page.
    static void proveriStrane(const Raspored& r, const QStringList& naslovi) {
        ASSERT_FALSE(r.strane.empty());
        for (std::size_t i = 0; i < r.strane.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("strana %1").arg(i + 1).toStdString());
            const Strana& s = r.strane[i];
            std::vector<const Stavka*> tekstovi;
            for (const Stavka& st : s.stavke)
                if (st.vrsta == Stavka::Vrsta::Tekst && !st.redovi.isEmpty()) tekstovi.push_back(&st);
            for (const Stavka* st : tekstovi) {
                SCOPED_TRACE(st->kontrola.toStdString());
                EXPECT_GE(st->font.pointSizeF(), 6.0) << st->tekst.toStdString();
                const double mesto = st->mesto.width() - (st->okvir ? 120 : 0);
                for (const QString& red : st->redovi)
                    if (!red.endsWith(QChar(0x2026)) && st->tabulatori.isEmpty())
                        EXPECT_LE(sirinaReda(*st, red), mesto + 1) << red.toStdString();
                EXPECT_LE(st->mesto.right(), r.sirinaPapira);
            }
            for (std::size_t a = 0; a < tekstovi.size(); ++a)
                for (std::size_t b = a + 1; b < tekstovi.size(); ++b) {
                    // The part of each box its lines fill.
                    auto pun = [](const Stavka* x) {
                        QRectF m = x->mesto;
                        m.setHeight(std::min(m.height(), x->redovi.size() * x->razmak));
                        return m.adjusted(1, 1, -1, -1);
                    };
                    EXPECT_FALSE(pun(tekstovi[a]).intersects(pun(tekstovi[b])))
                        << tekstovi[a]->kontrola.toStdString() << " " << tekstovi[a]->tekst.toStdString() << " / "
                        << tekstovi[b]->kontrola.toStdString() << " " << tekstovi[b]->tekst.toStdString();
                }
            // A page of rows is headed once; a page of the totals alone needs no heading.
            const bool redovi = std::any_of(tekstovi.begin(), tekstovi.end(),
                                            [](const Stavka* st) { return st->sekcija == QLatin1String("Section1"); });
            for (const QString& n : naslovi) {
                int puta = 0;
                for (const Stavka* st : tekstovi)
                    if (st->tekst == n) ++puta;
                EXPECT_EQ(puta, redovi ? 1 : 0) << n.toStdString();
            }
        }
    }

    // Every rule across the page reaches from the first printed column to the last; every
    // separator stands between columns, inside no text.
    static void proveriLinije(const Raspored& r) {
        for (const Strana& s : r.strane) {
            double levo = 1e9, desno = 0;
            for (const Stavka& st : s.stavke)
                if (st.vrsta == Stavka::Vrsta::Tekst && (st.sekcija == QLatin1String("Section1"))) {
                    levo = std::min(levo, st.mesto.left());
                    desno = std::max(desno, st.mesto.right());
                }
            for (const Stavka& l : s.stavke) {
                if (l.vrsta != Stavka::Vrsta::Linija) continue;
                if (l.mesto.height() == 0 && l.mesto.width() > 0) {
                    EXPECT_LE(l.mesto.left(), levo + 1) << l.kontrola.toStdString();
                    EXPECT_GE(l.mesto.right(), desno - 1) << l.kontrola.toStdString();
                }
                if (l.mesto.width() == 0 && l.mesto.height() > 0)
                    for (const Stavka& t : s.stavke) {
                        if (t.vrsta != Stavka::Vrsta::Tekst || t.mesto.bottom() <= l.mesto.top() ||
                            t.mesto.top() >= l.mesto.bottom())
                            continue;
                        EXPECT_FALSE(l.mesto.left() > t.mesto.left() + 1 && l.mesto.left() < t.mesto.right() - 1)
                            << l.kontrola.toStdString() << " kroz " << t.kontrola.toStdString();
                    }
            }
        }
    }
    // The PDF's text of the preview's report: each page's heading once, every word of the text.
    void proveriPdf(const QString& dizajner, const QString& naslov, int strana, const QString& ceo) {
        const QString pdf = putanja(dizajner + QStringLiteral(".pdf"));
        ASSERT_TRUE(upisiPdf(Pregled::otvoren(dizajner)->izvestaj(), pdf));
        const QString tekst = tekstPdfa(pdf);
        ASSERT_FALSE(tekst.isEmpty()) << "pdftotext (poppler-utils) is missing";
        const QStringList strane = tekst.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        EXPECT_GE(strane.size(), strana);
        for (int i = 0; i < strane.size(); ++i)
            EXPECT_EQ(strane[i].count(QRegularExpression(QStringLiteral("\\b") + naslov + QStringLiteral("\\b"))),
                      i == 0 ? 1 : std::min<qsizetype>(1, strane[i].count(QRegularExpression(QStringLiteral("\\d,\\d\\d")))))
                << strane[i].toStdString();
        const QString sve = tekst.simplified();
        for (const QString& rec : ceo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(sve.contains(rec)) << rec.toStdString();
        EXPECT_FALSE(tekst.contains(QChar(0x2026))) << "a text was cut";
    }
};

// A long text column (the partner's name, address and town of the VAT books, an address of
// the partner list, a partner of the documents report) wraps within a width of its own and
// the row grows: the report is not scaled down to an unreadable size, prints each heading
// once a page, and its rules and separators follow the columns.
TEST_F(StampaMreze, ALongTextWrapsInItsColumnInsteadOfScalingTheReport) {
    const QString dugo = QStringLiteral("Trgopromet d.o.o., ") + kDugaAdresa + QStringLiteral(", Šabac");
    struct Slucaj {
        const char* vrsta;
        const char* dizajner;
        const char* tabela;  // the text column to fill is named PARTNER or ADRESA
        const char* redovi;  // one row's values from d, the text, and n, the row's number
        const char* naslov;
        int tekst;  // the column of the long text
    } const slucajevi[] = {
        {"kif", "DRKIR",
         "t_id INTEGER, RB TEXT, DATUMPDV TEXT, DOKUMENT TEXT, DATUMDOK TEXT, PARTNER TEXT, PIB TEXT, VRED_SA_PDV REAL, "
         "OSL_BEZ_PDV REAL, OSL_SA_PDV REAL, OSN_Opsta REAL, PDV_Opsta REAL, OSN_Posebna REAL, PDV_Posebna REAL, "
         "OSNOVA REAL, PDV REAL, t_dok INTEGER",
         "n, n, '2026-01-05', 'IR-' || n, '2026-01-05', d, '101234567', 1234567.5, 0, 0, 1028806.25, 205761.25, 0, 0, "
         "1028806.25, 205761.25, 100 + n",
         "PARTNER", 5},
        {"kuf", "DRKPR",
         "t_id INTEGER, RB TEXT, DATUMPDV TEXT, DOKUMENT TEXT, DOKUMENT2 TEXT, DATUMDOK TEXT, PARTNER TEXT, PIB TEXT, "
         "VRED_SA_PDV REAL, OSL_NAB REAL, OSNOVA REAL, ODBITNI_PDV REAL, NEODBITNI_PDV REAL, NEODBITNI_OSN REAL, "
         "UVOZ_OSN REAL, UVOZ_PDV REAL, OSN_POLJ REAL, PDV_POLJ REAL, t_dok INTEGER",
         "n, n, '2026-01-05', 'UR-' || n, 'F-2026/' || n, '2026-01-05', d, '101234567', 1234567.5, 0, 1028806.25, "
         "205761.25, 0, 0, 0, 0, 0, 0, 100 + n",
         "PARTNER", 6},
        {"sal", "DRIzvestaj",
         "p_id INTEGER, TIP TEXT, NAZIV TEXT, ADRESA TEXT, GRAD TEXT, TELEFON TEXT, PIB TEXT, \"RAČUN\" TEXT, RABAT REAL, "
         "\"ODLOŽENO\" REAL",
         "n, 'Kupci', 'Partner ' || n, d, 'Šabac', '015/123-456', '101234567', '160-0000000123456-78', 5, 30",
         "ADRESA", 3},
        {"dokmag", "DRIzvestaj",
         "t_id INTEGER, DATUM TEXT, DOKUMENT TEXT, DUGUJE_NAB REAL, \"POTRAŽUJE_NAB\" REAL, SALDO_NAB REAL, U_PDV REAL, "
         "DUGUJE_PRO REAL, \"POTRAŽUJE_PRO\" REAL, SALDO_PRO REAL, I_PDV REAL, PARTNER TEXT, MAGACIN1 TEXT, t_dok INTEGER",
         "n, '2026-01-05', 'Ulaz ' || n, 1234567.5, 0, 1234567.5, 246913.5, 1481481, 0, 1481481, 2469135.25, d, "
         "'Veleprodaja Šabac', 100 + n",
         "MAGACIN1", 11},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        const QString tabela = QStringLiteral("t_") + QString::fromLatin1(c.vrsta);
        Sql::izvrsi(QStringLiteral("CREATE TABLE ") + tabela + QStringLiteral(" (") + QString::fromUtf8(c.tabela) +
                    QLatin1Char(')'));
        for (int i = 1; i <= 70; ++i)
            Sql::izvrsi(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" SELECT ") + QString::fromUtf8(c.redovi) +
                            QStringLiteral(" FROM (SELECT ? AS d, ? AS n)"),
                        {i == 3 ? dugo : QStringLiteral("Kupac %1, Glavna 1, Beograd").arg(i), i});
        frmKartica* f = otvori(QStringLiteral("SELECT * FROM ") + tabela, QString::fromLatin1(c.vrsta),
                               QStringLiteral("Izveštaj ") + QString::fromLatin1(c.vrsta));
        // The grid fits the column to its longest text, as the viewer does; the books' partner
        // only as far as the window leaves the amounts in sight.
        const bool knjiga = QString::fromLatin1(c.vrsta) == QLatin1String("kif") || QString::fromLatin1(c.vrsta) == QLatin1String("kuf");
        if (knjiga) ASSERT_GE(f->sirina(c.tekst), 1200);
        else ASSERT_GT(f->sirina(c.tekst), 6000);
        const Raspored& r = stampaj(f, QString::fromLatin1(c.dizajner));
        EXPECT_GE(r.mera, 0.7);
        proveriStrane(r, {QString::fromLatin1(c.naslov)});
        proveriLinije(r);
        // The long text's row holds every word of it, on several lines.
        bool nadjen = false;
        for (const Strana& s : r.strane)
            for (const Stavka& st : s.stavke)
                if (st.tekst == dugo) {
                    nadjen = true;
                    EXPECT_GT(st.redovi.size(), 1);
                }
        EXPECT_TRUE(nadjen);
        proveriPdf(QString::fromLatin1(c.dizajner), QString::fromLatin1(c.naslov), 2, dugo);
    }
}

// The partner card as printed: every text fits its place, the balance right-aligned under
// its column, and a title block that holds the whole header however long the partner's
// name and address.
TEST_F(StampaMreze, ThePartnerCardsHeadingsTotalsAndHeaderPrintWholeAndApart) {
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa, p_grad, p_pib) VALUES (1, ?, ?, 'Šabac', '101')"),
                {QStringLiteral("Trgopromet export-import d.o.o."), kDugaAdresa});
    for (int i = 1; i <= 4; ++i)
        Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_par, k_dat, k_val, k_vre, k_kurs, k_duguje, k_potrazuje, k_opis) "
                                   "VALUES (1, '2026-03-0' || ?, '2026-03-10', '10:00:00', 117.5, ?, ?, ?)"),
                    {i, i % 2 ? 2512.75 : 0.0, i % 2 ? 0.0 : 2512.75, QStringLiteral("Račun %1").arg(i)});
    IzvestajiPartnera::prikaziKarticu(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
    auto* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(f);
    const Raspored& r = stampaj(f, QStringLiteral("DRIzvestaj"));
    proveriStrane(r, {QStringLiteral("POTRAŽUJE"), QStringLiteral("IZVOD")});
    // The balance stands under the statement column, at its right edge.
    const Stavka* saldo = r.strane.back().nadji(QStringLiteral("Label38"));
    ASSERT_TRUE(saldo);
    EXPECT_EQ(saldo->tekst, QStringLiteral("0,00"));
    EXPECT_EQ(saldo->poravnanje, Desno);
    proveriPdf(QStringLiteral("DRIzvestaj"), QStringLiteral("IZVOD"), 1,
               kDugaAdresa + QStringLiteral(" Period : 01.03.2026 do 31.03.2026"));
}

// The result viewer's totals stand under their columns' headings as the grid shows them,
// scrolled sideways or narrowed, and the controls along the top never cover one another.
TEST_F(StampaMreze, TotalsFollowTheirColumnsAndNoControlCoversAnother) {
    frmKartica* f = poMesecima();
    f->postaviZbirove({{2, 5}, {3, 10}, {4, 15}, {5, 20}, {6, 25}, {7, 30}, {8, 35}, {9, 40}}, {});
    QHeaderView* h = f->DataGrid1->horizontalHeader();
    auto proveri = [&] {
        QApplication::processEvents();
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            const QRect natpis = f->Label1[k]->geometry();
            EXPECT_EQ(natpis.left(), h->mapTo(f, QPoint(h->sectionViewportPosition(k), 0)).x());
            EXPECT_EQ(natpis.width(), h->sectionSize(k));
        }
        // The font button, its caption whole, beside the grouping box.
        EXPECT_FALSE(f->cbGroup->geometry().intersects(f->cmdFont->geometry()));
        EXPECT_GE(f->cmdFont->width(), f->cmdFont->sizeHint().width());
    };
    {
        SCOPED_TRACE("otvoren");
        proveri();
    }
    QWidget* okvir = f->parentWidget() ? f->parentWidget() : f;
    okvir->resize(420, okvir->height());
    {
        SCOPED_TRACE("uzak");
        proveri();
    }
    f->DataGrid1->horizontalScrollBar()->setValue(f->DataGrid1->horizontalScrollBar()->maximum());
    {
        SCOPED_TRACE("pomeren");
        proveri();
    }
    h->resizeSection(2, h->sectionSize(2) + 40);
    {
        SCOPED_TRACE("sira kolona");
        proveri();
    }
    // A total's column narrower than its heading (as a layout file may leave it) is widened to
    // show the heading whole when the widths are fitted (a double click on the window).
    f->postaviSirinu(9, 300);
    f->Form_DblClick();
    QStyleOptionHeader o;
    o.initFrom(h);
    o.text = QStringLiteral("UKUPNO");
    o.fontMetrics = h->fontMetrics();
    EXPECT_GE(h->sectionSize(9), h->style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), h).width());
    {
        SCOPED_TRACE("suzena");
        proveri();
    }
}

// The total of a column cut by the grid's right edge is cut with it: nothing of it is drawn
// past the grid, and the totals in sight show whole.
TEST_F(StampaMreze, ATotalUnderAColumnCutByTheGridsEdgeIsCutWithIt) {
    frmKartica* f = poMesecima();
    f->postaviZbirove({{2, 1234567.5}, {3, 1234567.5}, {4, 1234567.5}, {5, 1234567.5}, {6, 1234567.5}, {7, 1234567.5},
                       {8, 1234567.5}, {9, 1234567.5}},
                      {});
    QWidget* okvir = f->parentWidget() ? f->parentWidget() : f;
    const QHeaderView* h = f->DataGrid1->horizontalHeader();
    for (int sirina : {420, 520, 620}) {
        SCOPED_TRACE(sirina);
        okvir->resize(sirina, okvir->height());
        QApplication::processEvents();
        const QWidget* v = f->DataGrid1->viewport();
        const int desno = v->mapTo(f, QPoint(v->width(), 0)).x();  // the first pixel past the grid's columns
        int presecena = -1;
        for (int k = 0; k < 10; ++k) {
            const int od = h->mapTo(f, QPoint(h->sectionViewportPosition(k), 0)).x();
            if (od < desno && od + h->sectionSize(k) > desno) presecena = k;
        }
        ASSERT_GE(presecena, 2) << "no total's column is cut by the grid's edge";
        const QLabel* l = f->Label1[presecena];
        const QImage slika = f->grab().toImage();
        int tamnih = 0;
        for (int x = desno; x < slika.width(); ++x)
            for (int y = l->y(); y < l->y() + l->height() && y < slika.height(); ++y)
                if (qGray(slika.pixel(x, y)) < 128) ++tamnih;
        EXPECT_EQ(tamnih, 0) << "the cut total is drawn past the grid";
        // The totals wholly in sight show their whole text.
        for (int k = 2; k < presecena; ++k)
            EXPECT_LE(QFontMetrics(f->Label1[k]->font()).horizontalAdvance(f->Label1[k]->text()),
                      f->Label1[k]->contentsRect().width())
                << k;
    }
}

// The diary's printout: a note wider than its column takes the width the page has left and
// wraps, instead of being cut on a page that stands half empty.
TEST_F(StampaMreze, TheDiarysNoteTakesTheFreeWidthAndWraps) {
    P::ProcesID = Procesi::registruj();
    const QString beleska = QStringLiteral(
        "Dogovoren rabat 5% na sve narudžbine preko 100.000 dinara, isporuka u roku od sedam dana od porudžbine, "
        "plaćanje u tri jednake rate; kontakt osoba Đorđe Živković, javiti se pre svake isporuke radi termina istovara "
        "i provere stanja zaliha u magacinu kupca");
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa, p_pib) VALUES (1, 'Kupac Šabac', 'Glavna 1', '101')"));
    for (int i = 1; i <= 3; ++i)
        Sql::izvrsi(QStringLiteral("INSERT INTO logPartneri (l_par, l_proc, l_dat, l_vre, l_nap) VALUES (1, 9, '2026-03-0' || ?, "
                                   "'10:00:00', ?)"),
                    {i, i == 2 ? beleska : QStringLiteral("Poziv %1").arg(i)});
    auto* f = qobject_cast<frmLogPartneri*>(IzvestajiPartnera::DnevnikPartnera(1));
    ASSERT_TRUE(f);
    f->DataGrid1->setColumnWidth(DnevnikModel::kOpis, Twips::uPiksele(2000, f->DataGrid1));
    f->cmdStampa_Click();
    Pregled* p = Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    ASSERT_TRUE(p);
    const Raspored& r = p->raspored();
    EXPECT_FALSE(p->izvestaj().polozeno);
    EXPECT_GE(r.mera, 0.99);
    proveriStrane(r, {});
    const Stavka* nadjena = nullptr;
    for (const Stavka& st : r.strane.front().stavke)
        if (st.tekst == beleska) nadjena = &st;
    ASSERT_TRUE(nadjena);

    // As wide as the page lets it (to the report's right edge), and on as many lines as that takes.
    EXPECT_GT(nadjena->mesto.width(), Twips::uTwips(Twips::uPiksele(2000, f->DataGrid1), f->DataGrid1) + 100);
    EXPECT_GE(nadjena->mesto.right(), p->izvestaj().levaMargina + kUskaSirina - 100);
    EXPECT_GT(nadjena->redovi.size(), 1);
    proveriPdf(QStringLiteral("DRIzvestaj"), QStringLiteral("Dnevnik"), 1, beleska);
}

// A result of many amount columns: wider than a portrait page it prints landscape, and wider
// than a landscape page at a readable size it goes on more pages across instead of being
// scaled down further; the preview says which. Each page across holds its own columns with
// their headings, rules and the rows of the same page of rows.
TEST_F(StampaMreze, AGridTooWideToReadPrintsLandscapeThenOnMorePagesAcross) {
    struct Slucaj {
        int kolona;
        const char* velicina;  // the PDF's page in points
        int uSirinu;
        const char* napomena;  // what the preview's title adds; %1: the scale in percent
    } const slucajevi[] = {
        {6, "595 x 842", 1, ""},
        {8, "595 x 842", 1, ""},  // columns past the report's width of 10275: the rules reach them
        {9, "842 x 595", 1, " (položeno da stane na papir)"},
        {40, "842 x 595", 3, " (položeno, umanjeno na %1%, 3 strane u širinu da stane na papir)"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.kolona);
        QStringList kolone{QStringLiteral("t_id INTEGER")}, vrednosti{QStringLiteral("n")}, naslovi;
        for (int i = 1; i <= c.kolona; ++i) {
            naslovi << QStringLiteral("IZNOS_%1").arg(i, 2, 10, QLatin1Char('0'));
            kolone << naslovi.back() + QStringLiteral(" REAL");
            // The row's number in every amount: each page across tells which rows it holds.
            vrednosti << QStringLiteral("1000000 + n * 1000 + %1").arg(i);
        }
        const QString tabela = QStringLiteral("t%1").arg(c.kolona);
        Sql::izvrsi(QStringLiteral("CREATE TABLE ") + tabela + QStringLiteral(" (") + kolone.join(QLatin1Char(',')) +
                    QLatin1Char(')'));
        for (int n = 1; n <= 60; ++n)
            Sql::izvrsi(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" SELECT ") + vrednosti.join(QLatin1Char(',')) +
                            QStringLiteral(" FROM (SELECT ? AS n)"),
                        {n});
        frmKartica* f = otvori(QStringLiteral("SELECT * FROM ") + tabela, QStringLiteral("sal"), QStringLiteral("Iznosi"));
        const Raspored& r = stampaj(f, QStringLiteral("DRIzvestaj"));
        Pregled* p = Pregled::otvoren(QStringLiteral("DRIzvestaj"));
        ASSERT_TRUE(p);
        EXPECT_EQ(r.uSirinu, c.uSirinu);
        QString napomena = QString::fromUtf8(c.napomena);
        if (napomena.contains(QLatin1String("%1"))) napomena = napomena.arg(int(std::floor(r.mera * 100)));
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Izveštaj") + napomena);
        // Each heading once on each page of rows, on the page across that holds its column.
        proveriStrane(r, {});
        proveriLinije(r);
        ASSERT_EQ(r.strane.size() % std::size_t(r.uSirinu), 0u);
        for (std::size_t prva = 0; prva < r.strane.size(); prva += std::size_t(r.uSirinu)) {
            SCOPED_TRACE(prva);
            QStringList naslovi1;
            QList<QSet<int>> redovi;
            for (int t = 0; t < r.uSirinu; ++t) {
                QSet<int> u;
                for (const Stavka& st : r.strane[prva + std::size_t(t)].stavke) {
                    if (st.sekcija == QLatin1String("Section6") && naslovi.contains(st.tekst)) naslovi1 << st.tekst;
                    if (st.sekcija == QLatin1String("Section1") && !st.tekst.isEmpty())
                        u.insert(QString(st.tekst).remove(QLatin1Char('.')).section(QLatin1Char(','), 0, 0).toInt() / 1000 %
                                 1000);
                }
                redovi << u;
            }
            naslovi1.sort();
            EXPECT_EQ(naslovi1, naslovi);
            for (int t = 1; t < r.uSirinu; ++t) EXPECT_EQ(redovi[t], redovi[0]) << t;
        }
        // The PDF: its pages' size, every heading whole and every amount of the last row.
        const QString pdf = putanja(tabela + QStringLiteral(".pdf"));
        ASSERT_TRUE(upisiPdf(p->izvestaj(), pdf));
        EXPECT_EQ(velicinaStranePdfa(pdf), QString::fromLatin1(c.velicina));
        const QString tekst = tekstPdfa(pdf);
        ASSERT_FALSE(tekst.isEmpty()) << "pdftotext (poppler-utils) is missing";
        EXPECT_EQ(tekst.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), qsizetype(r.strane.size()));
        for (int i = 1; i <= c.kolona; ++i) {
            EXPECT_EQ(tekst.count(QRegularExpression(QStringLiteral("\\b") + naslovi[i - 1] + QStringLiteral("\\b"))),
                      qsizetype(r.strane.size()) / r.uSirinu)
                << i;
            EXPECT_TRUE(tekst.contains(QStringLiteral("1.060.%1,00").arg(i, 3, 10, QLatin1Char('0')))) << i;
        }
        EXPECT_FALSE(tekst.contains(QChar(0x2026))) << "a text was cut";
    }
}

// Headings never run together: each prints within its column, clear of its neighbours' by
// more than the gap between columns, and the PDF's text shows them apart. The partner card
// heads its foreign amounts in words, on screen as on paper.
TEST_F(StampaMreze, HeadingsStandApartAndTheCardHeadsItsForeignAmountsInWords) {
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa, p_grad, p_pib) VALUES (1, 'Kupac', 'Glavna 1', 'Šabac', '101')"));
    for (int i = 1; i <= 4; ++i)
        Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_par, k_dat, k_val, k_vre, k_kurs, k_duguje, k_potrazuje, k_opis) "
                                   "VALUES (1, '2026-03-0' || ?, '2026-03-10', '10:00:00', 117.5, ?, ?, ?)"),
                    {i, i % 2 ? 2512.75 : 0.0, i % 2 ? 0.0 : 2512.75, QStringLiteral("Račun %1").arg(i)});
    Sql::izvrsi(QStringLiteral("CREATE TABLE t_dok (t_id INTEGER, DOKUMENT TEXT, I_PDV REAL, PARTNER TEXT, MAGACIN1 TEXT, "
                               "SALDO REAL, U_PDV REAL)"));
    for (int i = 1; i <= 5; ++i)
        Sql::izvrsi(QStringLiteral("INSERT INTO t_dok VALUES (?, 'Ulaz ' || ?, 2469135.25, 'Kupac ' || ? || ', Glavna 1', 'Veleprodaja', "
                                   "1234567.5, 246913.5)"),
                    {i, i, i});
    struct Slucaj {
        const char* opis;
        QStringList naslovi;  // the headings in print order
    } const slucajevi[] = {
        {"kartica",
         {"DATUM", "VALUTA", "DOKUMENT", "DUGUJE", "POTRAŽUJE", "IZVOD", "KURS", "DEV. DUGUJE", "DEV. POTRAŽUJE", "NAPOMENA"}},
        {"dokmag", {"DOKUMENT", "I_PDV", "PARTNER", "MAGACIN1", "SALDO", "U_PDV"}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        frmKartica* f = nullptr;
        if (QString::fromLatin1(c.opis) == QLatin1String("kartica")) {
            IzvestajiPartnera::prikaziKarticu(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
            f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
        } else {
            f = otvori(QStringLiteral("SELECT * FROM t_dok"), QStringLiteral("dokmag"), QStringLiteral("Dokumenti"));
        }
        ASSERT_TRUE(f);
        // The grid heads its columns as they print.
        QApplication::processEvents();
        QStringList ekran;
        for (int k = 0; k < f->model()->columnCount(); ++k) ekran << f->model()->headerData(k, Qt::Horizontal).toString();
        for (const QString& n : c.naslovi) EXPECT_TRUE(ekran.contains(n)) << n.toStdString();
        EXPECT_FALSE(ekran.join(QLatin1Char(' ')).contains(QLatin1String("DEV_")));
        const Raspored& r = stampaj(f, QStringLiteral("DRIzvestaj"));
        proveriStrane(r, c.naslovi);
        // The printed headings left to right: each one's text clear of the next one's.
        std::vector<std::pair<double, double>> mesta;
        QStringList redom;
        for (const Stavka& st : r.strane.front().stavke) {
            if (st.sekcija != QLatin1String("Section6") || !c.naslovi.contains(st.tekst) || st.redovi.size() != 1) continue;
            const double w = sirinaReda(st, st.redovi.first());
            const double levo = st.poravnanje == Desno ? st.mesto.right() - w : st.mesto.left();
            mesta.emplace_back(levo, levo + w);
            redom << st.tekst;
        }
        EXPECT_EQ(redom, c.naslovi);
        for (std::size_t i = 1; i < mesta.size(); ++i)
            EXPECT_GE(mesta[i].first - mesta[i - 1].second, 179) << redom[int(i) - 1].toStdString() << " / " << redom[int(i)].toStdString();
        // The PDF's heading line: the headings in order, two blanks or more between any two.
        const QString pdf = putanja(QString::fromLatin1(c.opis) + QStringLiteral(".pdf"));
        ASSERT_TRUE(upisiPdf(Pregled::otvoren(QStringLiteral("DRIzvestaj"))->izvestaj(), pdf));
        const QString tekst = tekstPdfa(pdf);
        ASSERT_FALSE(tekst.isEmpty()) << "pdftotext (poppler-utils) is missing";
        QString red;
        for (const QString& l : tekst.split(QLatin1Char('\n')))
            if (l.contains(c.naslovi.first() + QLatin1Char(' ')) && l.contains(c.naslovi.last())) red = l;
        EXPECT_EQ(red.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}"))), c.naslovi) << red.toStdString();
        EXPECT_FALSE(tekst.contains(QLatin1String("DEV_")));
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
    }
}
