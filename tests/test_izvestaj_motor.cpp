// The banded report engine: pages, positions, groups, page numbers, growing controls,
// page breaks, changes from text, PDF and the preview of a designer.
#include "Okruzenje.h"

#include "reports/Izvestaj.h"
#include "reports/Pregled.h"
#include "reports/Strane.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <optional>

using namespace Izvestaji;

namespace {

// A small report: title in the report header, the group's value and a heading in the group
// header, two bound fields in the detail, a rule in the group footer, the page number in the
// page footer and a closing line in the report footer.
Izvestaj probni(int redova, const QString& grupa = {}) {
    Izvestaj r(QStringLiteral("DRProba"));
    r.naslov = QStringLiteral("Proba");
    r.levaMargina = r.desnaMargina = 150;
    r.gornjaMargina = r.donjaMargina = 1440;
    r.sirina = 10000;
    r.dodaj(QStringLiteral("Section4"), 600).dodaj(natpis(QStringLiteral("Label0"), 100, 50, 5000, 300,
                                                          QStringLiteral("Čačak Đurđevdan Šž")));
    r.dodaj(QStringLiteral("Section2"), 200);
    Sekcija& gh = r.dodaj(QStringLiteral("Section6"), 500);
    gh.dodaj(polje(QStringLiteral("txtGroup"), 900, 40, 4000, 270, grupa));
    gh.dodaj(natpis(QStringLiteral("Label11"), 0, 300, 2000, 200, QStringLiteral("NAZIV")));
    Sekcija& d = r.dodaj(QStringLiteral("Section1"), 240);
    d.dodaj(polje(QStringLiteral("Text1"), 0, 0, 2000, 240, QStringLiteral("naziv")));
    Kontrola iznos = polje(QStringLiteral("Text2"), 2040, 0, 1500, 240, QStringLiteral("IZNOS"));
    iznos.poravnanje = Desno;
    d.dodaj(iznos);
    r.dodaj(QStringLiteral("Section7"), 100).dodaj(linija(QStringLiteral("Line2"), 45, 10, 9000));
    r.dodaj(QStringLiteral("Section3"), 600).dodaj(natpis(QStringLiteral("lblfakpftr1"), 8000, 90, 1290, 285,
                                                          QStringLiteral("Strana %p / %P")));
    r.dodaj(QStringLiteral("Section5"), 300).dodaj(natpis(QStringLiteral("Label32"), 0, 45, 2000, 240,
                                                          QStringLiteral("Ukupno")));
    r.podaci.polja = {QStringLiteral("NAZIV"), QStringLiteral("iznos"), QStringLiteral("PARTNER")};
    for (int i = 0; i < redova; ++i)
        r.podaci.redovi.append({QStringLiteral("Red %1").arg(i + 1), double(i),
                                QStringList{QStringLiteral("Šabac"), QStringLiteral("Niš"), QStringLiteral("šabac")}[i % 3]});
    r.podaci.grupa = grupa;
    return r;
}

int brojStavki(const Strana& s, const QString& kontrola) {
    int n = 0;
    for (const Stavka& x : s.stavke)
        if (x.kontrola.compare(kontrola, Qt::CaseInsensitive) == 0) ++n;
    return n;
}

std::vector<double> vrhovi(const Strana& s, const QString& kontrola) {
    std::vector<double> v;
    for (const Stavka& x : s.stavke)
        if (x.kontrola == kontrola) v.push_back(x.mesto.top());
    return v;
}

}  // namespace

class Motor : public RavoTest {};

TEST_F(Motor, BandsStackFromTheTopMarginWithControlsAtTheirPlaces) {
    const Raspored r = rasporedi(probni(2));
    ASSERT_EQ(r.strane.size(), 1u);
    EXPECT_EQ(r.sirinaPapira, kA4Sirina);
    const Strana& s = r.strane[0];
    // Report header 600, page header 200, group header 500, then two detail rows of 240.
    struct Slucaj {
        const char* kontrola;
        double levo, vrh;
        const char* tekst;
    } slucajevi[] = {
        {"Label0", 150 + 100, 1440 + 50, "Čačak Đurđevdan Šž"},
        {"Label11", 150, 1440 + 600 + 200 + 300, "NAZIV"},
        {"Text1", 150, 1440 + 1300, "Red 1"},
        {"Text2", 150 + 2040, 1440 + 1300, "0"},
        {"Label32", 150, 1440 + 1300 + 480 + 100 + 45, "Ukupno"},
        {"lblfakpftr1", 150 + 8000, kA4Visina - 1440 - 600 + 90, "Strana 1 / 1"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.kontrola);
        const Stavka* st = s.nadji(QString::fromUtf8(c.kontrola));
        ASSERT_TRUE(st);
        EXPECT_DOUBLE_EQ(st->mesto.left(), c.levo);
        EXPECT_DOUBLE_EQ(st->mesto.top(), c.vrh);
        EXPECT_EQ(st->tekst, QString::fromUtf8(c.tekst));
    }
    EXPECT_EQ(vrhovi(s, QStringLiteral("Text1")), (std::vector<double>{1440 + 1300, 1440 + 1540}));
    // The unbound group value prints nothing; fields are found ignoring case.
    EXPECT_FALSE(s.nadji(QStringLiteral("txtGroup")));
    EXPECT_EQ(s.tekstovi().count(QStringLiteral("Red 2")), 1);
}

TEST_F(Motor, GroupsByValueIgnoringCaseInSerbianOrder) {
    struct Slucaj {
        QString grupa;
        QStringList zaglavlja;  // the group values printed, in order
        int rule;               // group footers printed
    } slucajevi[] = {
        {QStringLiteral("PARTNER"), {QStringLiteral("Niš"), QStringLiteral("Šabac")}, 2},
        {QStringLiteral("partner"), {QStringLiteral("Niš"), QStringLiteral("Šabac")}, 2},
        {QString(), {}, 1},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.grupa.toStdString());
        Izvestaj iz = probni(7, c.grupa);
        iz.podaci.grupePoVrednosti = true;
        const Raspored r = rasporedi(iz);
        ASSERT_EQ(r.strane.size(), 1u);
        const Strana& s = r.strane[0];
        QStringList zaglavlja;
        for (const Stavka& x : s.stavke)
            if (x.kontrola == QLatin1String("txtGroup")) zaglavlja << x.tekst;
        EXPECT_EQ(zaglavlja, c.zaglavlja);
        EXPECT_EQ(brojStavki(s, QStringLiteral("Line2")), c.rule);
        EXPECT_EQ(brojStavki(s, QStringLiteral("Text1")), 7);
        if (!c.grupa.isEmpty()) {
            // Rows 2 and 5 (Niš) come before rows 1, 3, 4, 6, 7 (Šabac and šabac), each
            // group keeping the rows' order.
            QStringList redovi;
            for (const Stavka& x : s.stavke)
                if (x.kontrola == QLatin1String("Text1")) redovi << x.tekst;
            EXPECT_EQ(redovi.join(QLatin1Char(',')), QStringLiteral("Red 2,Red 5,Red 1,Red 3,Red 4,Red 6,Red 7"));
        }
    }
}

// Groups come in the order the database sorts their values: nulls first, numbers by size,
// text in the Serbian alphabet (C, Č, Ć, D, Đ; S, Š, Z, Ž); a header bound to the grouped
// field shows it as the detail formats it.
TEST_F(Motor, GroupsComeSortedByValueAndHeadersShowTheirFieldsFormat) {
    struct Slucaj {
        QVariantList vrednosti;  // row by row
        QStringList zaglavlja;
    } slucajevi[] = {
        {{"Žabalj", "Zemun", "Šid", "Sombor", "Đakovica", "Dubrovnik", "Ćuprija", "Čačak", "Cer"},
         {"Cer", "Čačak", "Ćuprija", "Dubrovnik", "Đakovica", "Sombor", "Šid", "Zemun", "Žabalj"}},
        {{10, 2, QVariant(), 2.5}, {"", "2", "2.5", "10"}},
        {{"2024-03-01", "2023-12-31", "2024-01-15"}, {"31.12.2023", "15.01.2024", "01.03.2024"}},
    };
    for (const Slucaj& c : slucajevi) {
        Izvestaj iz = probni(0, QStringLiteral("PARTNER"));
        iz.podaci.grupePoVrednosti = true;
        for (const QVariant& v : c.vrednosti) iz.podaci.redovi.append({QStringLiteral("x"), 1.0, v});
        iz.sekcija(QStringLiteral("Section1"))
            ->dodaj(polje(QStringLiteral("Text3"), 4000, 0, 1500, 240, QStringLiteral("PARTNER")))
            .format = [](const QVariant& v) {
            const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
        };
        iz.sekcija(QStringLiteral("Section6"))->kontrola(QStringLiteral("txtGroup"))->okvir = 1;  // prints when empty
        const Raspored r = rasporedi(iz);
        QStringList zaglavlja;
        for (const Stavka& x : r.strane[0].stavke)
            if (x.kontrola == QLatin1String("txtGroup")) zaglavlja << x.tekst;
        EXPECT_EQ(zaglavlja, c.zaglavlja);
    }
}

TEST_F(Motor, PageNumbersCarryTheTrueCountAndEveryPageItsHeaderAndFooter) {
    // Usable height: 16838 - 1440 - 1440 - 600 = 13358. Page 1 holds the report header,
    // the page header and the group header (1300), then 50 rows of 240 (12000); each later
    // page the page header (200) and 54 rows.
    struct Slucaj {
        int redova;
        std::size_t strana;
    } slucajevi[] = {{1, 1}, {50, 1}, {51, 2}, {104, 2}, {105, 3}, {300, 6}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.redova);
        Izvestaj iz = probni(c.redova);
        iz.sekcija(QStringLiteral("Section5"))->visina = 0;
        iz.sekcija(QStringLiteral("Section7"))->visina = 0;
        const Raspored r = rasporedi(iz);
        ASSERT_EQ(r.strane.size(), c.strana);
        int redovi = 0;
        for (std::size_t i = 0; i < r.strane.size(); ++i) {
            const Stavka* f = r.strane[i].nadji(QStringLiteral("lblfakpftr1"));
            ASSERT_TRUE(f);
            EXPECT_EQ(f->tekst, QStringLiteral("Strana %1 / %2").arg(i + 1).arg(c.strana));
            redovi += brojStavki(r.strane[i], QStringLiteral("Text1"));
            // No row runs into the page footer.
            for (const Stavka& x : r.strane[i].stavke)
                if (x.kontrola == QLatin1String("Text1")) EXPECT_LE(x.mesto.bottom(), kA4Visina - 1440 - 600);
        }
        EXPECT_EQ(redovi, c.redova);
        EXPECT_EQ(brojStavki(r.strane[0], QStringLiteral("Label0")), 1);
        if (r.strane.size() > 1) EXPECT_EQ(brojStavki(r.strane[1], QStringLiteral("Label0")), 0);
    }
}

TEST_F(Motor, AGrowingControlWrapsAndPushesTheNextBandDown) {
    const QString dugacak = QStringLiteral("Veoma dugačak opis stavke koji ne staje u jedan red kolone ") .repeated(4);
    for (bool raste : {false, true}) {
        SCOPED_TRACE(raste);
        Izvestaj iz = probni(2);
        iz.podaci.redovi[0][0] = dugacak;
        iz.sekcija(QStringLiteral("Section1"))->kontrola(QStringLiteral("Text1"))->mozeRasti = raste;
        const Raspored r = rasporedi(iz);
        const auto v = vrhovi(r.strane[0], QStringLiteral("Text1"));
        ASSERT_EQ(v.size(), 2u);
        const Stavka* prvi = r.strane[0].nadji(QStringLiteral("Text1"));
        const double potrebno = velicinaTeksta(dugacak, prvi->font, 2000).height();
        ASSERT_GT(potrebno, 3 * 240.0);
        if (raste) {
            EXPECT_DOUBLE_EQ(v[1] - v[0], potrebno);
            EXPECT_DOUBLE_EQ(prvi->mesto.height(), potrebno);
        } else {
            EXPECT_DOUBLE_EQ(v[1] - v[0], 240);
            EXPECT_DOUBLE_EQ(prvi->mesto.height(), 240);
        }
    }
}

TEST_F(Motor, ForcedPageBreaksBeforeAndAfterASectionLeaveNoEmptyPage) {
    struct Slucaj {
        const char* sekcija;
        int prelom;
        std::size_t strana;
    } slucajevi[] = {
        {"Section7", PosleSekcije, 2},  // after each of the two groups' footers; no page after the last
        {"Section6", PreSekcije, 3},    // before each group header: the headers fill page 1 alone
        {"Section6", PreIPosle, 5},
        {"Section1", BezPreloma, 1},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(std::string(c.sekcija) + " " + std::to_string(c.prelom));
        Izvestaj iz = probni(4, QStringLiteral("PARTNER"));
        iz.sekcija(QString::fromUtf8(c.sekcija))->prelom = c.prelom;
        iz.sekcija(QStringLiteral("Section5"))->vidljiva = false;
        const Raspored r = rasporedi(iz);
        EXPECT_EQ(r.strane.size(), c.strana);
        for (const Strana& s : r.strane)
            EXPECT_TRUE(std::any_of(s.stavke.begin(), s.stavke.end(),
                                    [](const Stavka& x) { return x.sekcija != QLatin1String("Section3"); }));
        EXPECT_EQ(r.strane.back().nadji(QStringLiteral("lblfakpftr1"))->tekst,
                  QStringLiteral("Strana %1 / %1").arg(c.strana));
    }
}

TEST_F(Motor, HiddenSectionsAndControlsPrintNothingAndLandscapeTurnsThePaper) {
    Izvestaj iz = probni(3);
    iz.sekcija(QStringLiteral("Section4"))->vidljiva = false;
    iz.sekcija(QStringLiteral("Section1"))->kontrola(QStringLiteral("text2"))->vidljiv = false;
    iz.polozeno = true;
    const Raspored r = rasporedi(iz);
    EXPECT_EQ(r.sirinaPapira, kA4Visina);
    EXPECT_EQ(r.visinaPapira, kA4Sirina);
    EXPECT_FALSE(r.strane[0].nadji(QStringLiteral("Label0")));
    EXPECT_FALSE(r.strane[0].nadji(QStringLiteral("Text2")));
    // The page header now stands at the top margin, the page footer at the landscape foot.
    EXPECT_DOUBLE_EQ(r.strane[0].nadji(QStringLiteral("Label11"))->mesto.top(), 1440 + 200 + 300);
    EXPECT_DOUBLE_EQ(r.strane[0].nadji(QStringLiteral("lblfakpftr1"))->mesto.top(), kA4Sirina - 1440 - 600 + 90);
}

TEST_F(Motor, EmptyDataPrintsTheHeadersOnce) {
    const Raspored r = rasporedi(probni(0, QStringLiteral("PARTNER")));
    ASSERT_EQ(r.strane.size(), 1u);
    EXPECT_EQ(brojStavki(r.strane[0], QStringLiteral("Label11")), 1);
    EXPECT_EQ(brojStavki(r.strane[0], QStringLiteral("Text1")), 0);
    EXPECT_EQ(brojStavki(r.strane[0], QStringLiteral("Label32")), 1);
}

TEST_F(Motor, PropertiesSetFromText) {
    struct Slucaj {
        const char* svojstvo;
        const char* vrednost;
        bool greska;
        std::function<bool(const Kontrola&)> provera;
    } slucajevi[] = {
        {"left", " 720 ", false, [](const Kontrola& k) { return k.levo == 720; }},
        {" TOP ", "12,5", false, [](const Kontrola& k) { return k.vrh == 12; }},  // half to even
        {"Width", "3001", false, [](const Kontrola& k) { return k.sirina == 3001; }},
        {"height", "abc", true, [](const Kontrola& k) { return k.visina == 300; }},
        {"visible", "False", false, [](const Kontrola& k) { return !k.vidljiv; }},
        {"visible", "da", true, [](const Kontrola& k) { return k.vidljiv; }},
        {"cangrow", "-1", false, [](const Kontrola& k) { return k.mozeRasti; }},
        {"caption", "  Firma = d.o.o.  ", false,
         [](const Kontrola& k) { return k.natpis == QStringLiteral("  Firma = d.o.o.  "); }},
        {"fontname", " DejaVu Serif ", false, [](const Kontrola& k) { return k.font.family() == "DejaVu Serif"; }},
        {"FontBold", "True", false, [](const Kontrola& k) { return k.font.bold(); }},
        {"fontsize", "14", false, [](const Kontrola& k) { return k.font.pointSizeF() == 14; }},
        {"fontsize", "0", true, [](const Kontrola& k) { return k.font.pointSizeF() == 8.25; }},
        {"alignment", "2", false, [](const Kontrola& k) { return k.poravnanje == Centar; }},
        {"datafield", " PARTNER ", false, [](const Kontrola& k) { return k.polje == "PARTNER"; }},
        {"borderstyle", "1", false, [](const Kontrola& k) { return k.okvir == 1; }},
        {"picturealignment", "x", true, [](const Kontrola& k) { return k.poravnanjeSlike == 0; }},
        {"font", "Arial", false, [](const Kontrola& k) { return k.font.family() == Izvestaji::osnovniFont(); }},
        {"picture", "/nema/takve/slike.bmp", true, [](const Kontrola& k) { return k.slika.isNull(); }},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(std::string(c.svojstvo) + "=" + c.vrednost);
        Izvestaj r;
        Kontrola k = natpis(QStringLiteral("Label1"), 0, 0, 3000, 300, QStringLiteral("x"));
        const auto g = r.postavi(k, QString::fromUtf8(c.svojstvo), QString::fromUtf8(c.vrednost));
        EXPECT_EQ(g.has_value(), c.greska);
        if (g) EXPECT_NE(g->broj, 0);
        EXPECT_TRUE(c.provera(k));
    }
}

TEST_F(Motor, PicturesLoadFromAPathWithBackslashesAndAnEmptyValueClearsThem) {
    pripremi(false);
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(putanja(QStringLiteral("logo.png"))));
    Izvestaj r;
    Kontrola k = slika(QStringLiteral("Image1"), 0, 0, 600, 600);
    QString put = putanja(QStringLiteral("logo.png"));
    put.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_FALSE(r.postavi(k, QStringLiteral("picture"), put));
    EXPECT_EQ(k.slika.size(), QSize(20, 10));
    EXPECT_FALSE(r.postavi(k, QStringLiteral("picture"), QStringLiteral("  ")));
    EXPECT_TRUE(k.slika.isNull());
}

TEST_F(Motor, SectionsAndMarginsSetFromText) {
    struct Slucaj {
        const char* svojstvo;
        const char* vrednost;
        bool greska;
        std::function<bool(const Sekcija&)> provera;
    } slucajevi[] = {
        {"height", " 600 ", false, [](const Sekcija& s) { return s.visina == 600; }},
        {"height", "6x", true, [](const Sekcija& s) { return s.visina == 200; }},
        {"visible", "0", false, [](const Sekcija& s) { return !s.vidljiva; }},
        {"Visible", "TRUE", false, [](const Sekcija& s) { return s.vidljiva; }},
        {"forcepagebreak", "2", false, [](const Sekcija& s) { return s.prelom == PosleSekcije; }},
        {"forcepagebreak", "7", true, [](const Sekcija& s) { return s.prelom == BezPreloma; }},
        {"left", "100", false, [](const Sekcija& s) { return s.visina == 200; }},  // not a section property
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(std::string(c.svojstvo) + "=" + c.vrednost);
        Izvestaj r;
        Sekcija& s = r.dodaj(QStringLiteral("Section2"), 200);
        EXPECT_EQ(r.postavi(s, QString::fromUtf8(c.svojstvo), QString::fromUtf8(c.vrednost)).has_value(), c.greska);
        EXPECT_TRUE(c.provera(s));
    }
    Izvestaj r;
    EXPECT_FALSE(r.postaviMarginu(QStringLiteral("LeftMargin"), QStringLiteral(" 720")));
    EXPECT_FALSE(r.postaviMarginu(QStringLiteral("bottommargin"), QStringLiteral("300")));
    EXPECT_TRUE(r.postaviMarginu(QStringLiteral("topmargin"), QStringLiteral("pola")));
    EXPECT_EQ(r.levaMargina, 720);
    EXPECT_EQ(r.donjaMargina, 300);
    EXPECT_EQ(r.gornjaMargina, 1440);
    // Lookups ignore case; a missing one names what is missing.
    r.dodaj(QStringLiteral("Section4"), 100).dodaj(natpis(QStringLiteral("Label1"), 0, 0, 1, 1, {}));
    Greska g;
    EXPECT_TRUE(r.kontrola(QStringLiteral("section4"), QStringLiteral("LABEL1"), &g));
    EXPECT_FALSE(r.kontrola(QStringLiteral("Section9"), QStringLiteral("Label1"), &g));
    EXPECT_TRUE(g.opis.contains(QStringLiteral("Section9")));
    EXPECT_FALSE(r.kontrola(QStringLiteral("Section4"), QStringLiteral("Label2"), &g));
    EXPECT_TRUE(g.opis.contains(QStringLiteral("Label2")));
}

TEST_F(Motor, WritesAPdfWithEveryPage) {
    pripremi(false);
    Izvestaj iz = probni(120, QStringLiteral("PARTNER"));
    iz.polozeno = true;
    const QString put = putanja(QStringLiteral("izvestaj.pdf"));
    ASSERT_TRUE(upisiPdf(iz, put));
    QFile f(put);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("%PDF"));
    const auto broj = QString::fromLatin1(b).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
    EXPECT_EQ(broj, int(rasporedi(iz).strane.size()));
    EXPECT_GT(broj, 1);
    // A file that cannot be written is reported.
    EXPECT_FALSE(upisiPdf(iz, putanja(QStringLiteral("nema/folder/x.pdf"))));
}

TEST_F(Motor, OnePreviewPerDesignerRefilledByTheNextPrint) {
    Izvestaj a = probni(3);
    Pregled* p1 = Pregled::prikazi(a);
    ASSERT_TRUE(p1);
    EXPECT_TRUE(p1->isVisible());
    EXPECT_EQ(p1->prikaz()->pageCount(), 1);
    Izvestaj b = probni(200);
    b.naslov = QStringLiteral("Druga");
    b.polozeno = true;
    Pregled* p2 = Pregled::prikazi(b);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(p2->windowTitle(), QStringLiteral("Druga"));
    EXPECT_EQ(p2->prikaz()->pageCount(), int(rasporedi(b).strane.size()));
    EXPECT_TRUE(p2->izvestaj().polozeno);
    Izvestaj c = probni(1);
    c.ime = QStringLiteral("DRDrugi");
    Pregled* p3 = Pregled::prikazi(c);
    EXPECT_NE(p3, p1);
    EXPECT_EQ(Pregled::otvoren(QStringLiteral("DRProba")), p1);
    p1->close();
    p3->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Pregled::otvoren(QStringLiteral("DRProba")));
}

// The preview's PDF button writes the file the user names; a file that cannot be written
// is named in a message.
TEST_F(Motor, ThePreviewWritesAPdfWhereTheUserSays) {
    pripremi(false);
    Pregled* p = Pregled::prikazi(probni(60));
    const QString put = putanja(QStringLiteral("kartica.pdf"));
    dijalozi.fajlovi = {put, putanja(QStringLiteral("nema/x.pdf"))};
    p->pdf();
    EXPECT_TRUE(QFile(put).size() > 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    p->pdf();
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("nema/x.pdf")));
    delete p;
}

// "PDF" over an earlier file: the new file takes its place only when every byte is on the
// disk; when it cannot (a full disk, a file marked read-only, a folder of that name) a
// message names the file and the earlier one stays exactly as it was, with no work file
// left beside it.
TEST_F(Motor, APdfThatCannotBeWrittenWholeLeavesTheEarlierFileAndSaysSo) {
    pripremi(false);
    struct Slucaj {
        const char* opis;
        long long mesta;       // the disk's room for one file, 0: enough
        bool samoCitanje;      // the earlier file is marked read-only
        bool folder;           // a folder stands under the name
        bool upisan;
    };
    const Slucaj slucajevi[] = {
        {"an earlier file is replaced", 0, false, false, true},
        {"a full disk", 4096, false, false, false},
        {"a file marked read-only", 0, true, false, false},
        {"a folder of that name", 0, false, true, false},
    };
    const QByteArray stari = "%PDF-1.4 prosli mesec";
    Pregled* p = Pregled::prikazi(probni(60));
    auto* dugme = p->findChild<QPushButton*>(QStringLiteral("cmdPdf"));
    ASSERT_TRUE(dugme);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const QString folder = putanja(QString::fromLatin1(s.opis).replace(QLatin1Char(' '), QLatin1Char('_')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString put = folder + QStringLiteral("/kartica.pdf");
        if (s.folder) {
            ASSERT_TRUE(QDir().mkpath(put));
        } else {
            QFile f(put);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(stari);
        }
        if (s.samoCitanje) QFile::setPermissions(put, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        dijalozi.prikazano.clear();
        dijalozi.fajlovi = {put};
        {
            std::optional<PunDisk> pun;
            if (s.mesta) pun.emplace(s.mesta);
            dugme->click();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("kartica.pdf")});
        if (s.upisan) {
            EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
            QProcess t;
            t.start(QStringLiteral("pdftotext"), {put, QStringLiteral("-")});
            ASSERT_TRUE(t.waitForFinished(30000));
            const QString tekst = QString::fromUtf8(t.readAllStandardOutput());
            EXPECT_TRUE(tekst.contains(QStringLiteral("Čačak Đurđevdan Šž"))) << tekst.toStdString();
            EXPECT_TRUE(tekst.contains(QStringLiteral("Red 60"))) << tekst.toStdString();
            continue;
        }
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano.value(0).tekst.startsWith(QStringLiteral("Fajl %1 nije zapisan: ").arg(put)))
            << dijalozi.prikazano.value(0).tekst.toStdString();
        if (s.folder) {
            EXPECT_TRUE(QFileInfo(put).isDir());
            EXPECT_TRUE(QDir(put).isEmpty());
        } else {
            QFile f(put);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), stari);
        }
    }
    delete p;
}

namespace {

// The width a laid-out text line takes on the page.
double sirinaReda(const Stavka& s, const QString& red) { return sirinaJednogReda(red, s.font) * s.sabijanje; }

// Every line of a text lies within its place: none wider, none below its foot.
void staje(const Stavka& s) {
    for (const QString& red : s.redovi) EXPECT_LE(sirinaReda(s, red), s.mesto.width() + 1) << red.toStdString();
    EXPECT_LE(s.redovi.size() * s.razmak, std::max(s.mesto.height(), s.razmak) + 1);
}

}  // namespace

// A number, or a caption ending in an amount, is never wrapped or cut: wider than its control
// it takes the free room beside it, else it prints narrowed, whole. A text that cannot grow prints the whole lines its height
// holds, the last elided with "…"; a little too wide it prints narrowed; a growing text with
// a line limit keeps that many lines.
TEST_F(Motor, NumbersPrintWholeAndTextsWholeLinesOrElided) {
    const QString naziv = QStringLiteral("Ulje suncokretovo rafinisano Dijamant ćilibar 1l");
    struct Slucaj {
        const char* ime;
        double levo, sirina, visina;
        int poravnanje;
        bool raste;
        int najvise;
        QString tekst;
        QStringList redovi;  // empty: checked below
        bool suzen;          // printed narrowed
        bool skracen;        // ends with "…"
    } slucajevi[] = {
        // A total with free room on its left widens into it, at full size.
        {"Ulaz", 6000, 500, 240, Desno, false, 0, QStringLiteral("1.308,00"), {"1.308,00"}, false, false},
        // A balance hemmed in by its neighbour prints whole, sign and all, narrowed.
        {"Stanje", 2000 + 40, 500, 240, Desno, false, 0, QStringLiteral("-7.403,00"), {"-7.403,00"}, true, false},
        // A caption ending in an amount is never elided: it takes the free room beside it ...
        {"Saldo", 6000, 1000, 240, Desno, false, 0, QStringLiteral("Saldo: 39.347.661,32"), {"Saldo: 39.347.661,32"}, false,
         false},
        // ... and hemmed in by its neighbour prints whole, narrowed.
        {"SaldoUz", 2000 + 40, 1000, 240, Desno, false, 0, QStringLiteral("Saldo: -39.347.661,32"),
         {"Saldo: -39.347.661,32"}, true, false},
        // A caption a little too wide prints narrowed, not cut.
        {"Rabat", 9000, 580, 240, Desno, false, 0, QStringLiteral("Rabat %"), {"Rabat %"}, true, false},
        // A name that cannot grow prints one line elided.
        {"Naziv1", 6000, 1500, 240, Levo, false, 0, naziv, {}, false, true},
        // Two lines of height take two lines, the second elided.
        {"Naziv2", 6000, 1500, 420, Levo, false, 0, naziv + QStringLiteral(" ") + naziv, {}, false, true},
        // A growing name of at most two lines keeps its end when two lines hold it ...
        {"Naziv3", 6000, 2800, 240, Levo, true, 2, naziv, {}, false, false},
        // ... and is elided on its second line when they do not.
        {"Naziv4", 6000, 2800, 240, Levo, true, 2, naziv + QStringLiteral(" ") + naziv + QStringLiteral(" ") + naziv, {},
         false, true},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        Izvestaj iz = probni(1);
        Sekcija& d = *iz.sekcija(QStringLiteral("Section1"));
        d.kontrola(QStringLiteral("Text2"))->vidljiv = false;
        Kontrola k = natpis(QString::fromLatin1(c.ime), c.levo, 0, c.sirina, c.visina, c.tekst);
        k.poravnanje = c.poravnanje;
        k.mozeRasti = c.raste;
        k.najviseRedova = c.najvise;
        d.dodaj(k);
        const Raspored r = rasporedi(iz);
        const Stavka* s = r.strane[0].nadji(QString::fromLatin1(c.ime));
        ASSERT_TRUE(s);
        staje(*s);
        if (!c.redovi.isEmpty()) EXPECT_EQ(s->redovi, c.redovi);
        EXPECT_EQ(s->sabijanje < 1, c.suzen);
        EXPECT_EQ(s->redovi.last().endsWith(QChar(0x2026)), c.skracen);
        EXPECT_EQ(s->tekst.endsWith(QChar(0x2026)), c.skracen);
        if (QString::fromLatin1(c.ime) == QLatin1String("Ulaz")) {
            EXPECT_DOUBLE_EQ(s->sabijanje, 1);
            EXPECT_GE(s->mesto.width() + 1, sirinaJednogReda(c.tekst, s->font));
            EXPECT_DOUBLE_EQ(s->mesto.right(), 150 + 6000 + 500);
        }
        if (QString::fromLatin1(c.ime) == QLatin1String("Naziv3")) {
            EXPECT_EQ(s->redovi.size(), 2);
            EXPECT_TRUE(s->redovi.last().endsWith(QStringLiteral("1l")));
            EXPECT_EQ(s->tekst, naziv);
        }
        if (c.najvise) EXPECT_LE(s->redovi.size(), c.najvise);
        if (QString::fromLatin1(c.ime) == QLatin1String("Naziv2")) EXPECT_EQ(s->redovi.size(), 2);
        if (QString::fromLatin1(c.ime) == QLatin1String("Naziv1")) EXPECT_EQ(s->redovi.size(), 1);
    }
}

// Controls reaching past the printable width scale the whole report to it: every control
// lands on the paper, columns keep their order, and the preview's title says so.
TEST_F(Motor, AReportWiderThanThePaperIsScaledToItAndThePreviewSaysSo) {
    Izvestaj iz = probni(3);
    Sekcija& d = *iz.sekcija(QStringLiteral("Section1"));
    for (int i = 0; i < 10; ++i) {
        Kontrola k = polje(QStringLiteral("Kol%1").arg(i), 3600 + i * 1500, 0, 1460, 240, QStringLiteral("IZNOS"));
        k.poravnanje = Desno;
        d.dodaj(k);
    }
    iz.sekcija(QStringLiteral("Section6"))->dodaj(natpis(QStringLiteral("Zadnja"), 3600 + 9 * 1500, 300, 1460, 200,
                                                        QStringLiteral("ZADNJA")));
    const double stampa = kA4Sirina - 150 - 150, desno = 3600 + 10 * 1500 - 40;
    const Raspored r = rasporedi(iz);
    EXPECT_NEAR(r.mera, stampa / desno, 1e-9);
    for (const Stavka& s : r.strane[0].stavke) {
        EXPECT_GE(s.mesto.left(), 150 - 1);
        EXPECT_LE(s.mesto.right(), kA4Sirina - 150 + 1) << s.kontrola.toStdString();
        if (s.vrsta == Stavka::Vrsta::Tekst) staje(s);
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(vrhovi(r.strane[0], QStringLiteral("Kol%1").arg(i)).size(), 3u);
    // Heading and column still line up.
    EXPECT_DOUBLE_EQ(r.strane[0].nadji(QStringLiteral("Zadnja"))->mesto.left(),
                     r.strane[0].nadji(QStringLiteral("Kol9"))->mesto.left());
    EXPECT_LT(r.strane[0].nadji(QStringLiteral("Kol9"))->font.pointSizeF(), 8.25);
    Pregled* p = Pregled::prikazi(iz);
    EXPECT_TRUE(p->windowTitle().startsWith(QStringLiteral("Proba (umanjeno na ")));
    // A report that fits keeps its size and its title.
    const Raspored u = rasporedi(probni(3));
    EXPECT_EQ(u.mera, 1);
    EXPECT_EQ(Pregled::prikazi(probni(3))->windowTitle(), QStringLiteral("Proba"));
    delete p;
}

// A growing band higher than a page continues on the next pages: every line prints once, in
// order, none below the page footer's top.
TEST_F(Motor, ABandHigherThanAPageContinuesOnTheNextPages) {
    QStringList linije;
    for (int i = 1; i <= 120; ++i) linije << QStringLiteral("Stavka opisa broj %1").arg(i);
    Izvestaj iz = probni(3);
    iz.podaci.redovi[1][0] = linije.join(QStringLiteral("\r\n"));
    iz.sekcija(QStringLiteral("Section1"))->kontrola(QStringLiteral("Text1"))->mozeRasti = true;
    const Raspored r = rasporedi(iz);
    const double dno = kA4Visina - 1440 - 600;
    ASSERT_GE(r.strane.size(), 2u);
    QStringList stampano;
    for (std::size_t i = 0; i < r.strane.size(); ++i) {
        for (const Stavka& s : r.strane[i].stavke) {
            if (s.sekcija == QLatin1String("Section3")) continue;
            EXPECT_LE(s.mesto.top() + s.redovi.size() * s.razmak, dno + 1) << s.kontrola.toStdString();
            if (s.kontrola == QLatin1String("Text1")) stampano << s.redovi;
        }
        EXPECT_EQ(r.strane[i].nadji(QStringLiteral("lblfakpftr1"))->tekst,
                  QStringLiteral("Strana %1 / %2").arg(i + 1).arg(r.strane.size()));
    }
    EXPECT_EQ(stampano, QStringList{QStringLiteral("Red 1")} + linije + QStringList{QStringLiteral("Red 3")});
}

// "%p" and "%P" become page numbers in a label's caption only; data prints them as they are.
TEST_F(Motor, PageNumbersGoIntoCaptionsNotIntoData) {
    Izvestaj iz = probni(2);
    iz.podaci.redovi[0][0] = QStringLiteral("Popust 10%P");
    iz.podaci.redovi[1][0] = QStringLiteral("%p od %P");
    iz.sekcija(QStringLiteral("Section5"))->dodaj(natpis(QStringLiteral("Kraj"), 3000, 45, 3000, 240,
                                                        QStringLiteral("Ukupno strana: %P")));
    const Raspored r = rasporedi(iz);
    const QStringList t = r.strane[0].tekstovi();
    EXPECT_TRUE(t.contains(QStringLiteral("Popust 10%P")));
    EXPECT_TRUE(t.contains(QStringLiteral("%p od %P")));
    EXPECT_TRUE(t.contains(QStringLiteral("Ukupno strana: 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Strana 1 / 1")));
    EXPECT_EQ(r.strane[0].nadji(QStringLiteral("Kraj"))->redovi, QStringList{QStringLiteral("Ukupno strana: 1")});
}
