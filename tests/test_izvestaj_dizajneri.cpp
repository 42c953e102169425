// The grid report designers, the two grid printers and print layout files.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "reports/Dizajneri.h"
#include "reports/PrintIni.h"
#include "reports/Strane.h"

#include <QDir>
#include <QImage>

using namespace Izvestaji;

namespace {

// Expected placement of one control, found by section and control name. Tables of these rows go to
// proveriMesta; the measures are in twips, in the order left, top, width, height.
struct Mesto {
    const char* sekcija;
    const char* kontrola;
    double levo, vrh, sirina, visina;
    bool vidljiv;
};

// The controls are compared row by row, with section and name in the trace so that a mismatch can
// be placed. The assertion on the lookup returns from this helper alone: after a missing control
// the remaining rows are skipped, but the calling test goes on.
void proveriMesta(Izvestaj& r, std::initializer_list<Mesto> mesta) {
    for (const Mesto& m : mesta) {
        SCOPED_TRACE(std::string(m.sekcija) + "." + m.kontrola);
        const Kontrola* k = r.kontrola(QString::fromLatin1(m.sekcija), QString::fromLatin1(m.kontrola));
        // Must stay an assertion and stay ahead of the comparisons, because they dereference the
        // pointer.
        ASSERT_TRUE(k);
        EXPECT_DOUBLE_EQ(k->levo, m.levo);
        EXPECT_DOUBLE_EQ(k->vrh, m.vrh);
        EXPECT_DOUBLE_EQ(k->sirina, m.sirina);
        EXPECT_DOUBLE_EQ(k->visina, m.visina);
        EXPECT_EQ(k->vidljiv, m.vidljiv);
    }
}

// Builds a grid with fields K0, K1 and so on, one per width, and optionally rows whose cells name
// their own position, such as r0c1. A width under 20 makes a column that StampajGrid hides.
Mreza mreza(std::initializer_list<double> sirine, int redova = 0) {
    Mreza m;
    int i = 0;
    for (double s : sirine) {
        KolonaMreze k;
        k.polje = QStringLiteral("K%1").arg(i++);
        k.sirina = s;
        // The index was already advanced when the name was made, so K0 sees i = 1 and gets Levo,
        // K1 sees 2 and gets Desno. Neighbouring columns thus differ, and an alignment copied from
        // the wrong column shows up.
        k.poravnanje = i % 2 ? Levo : Desno;
        m.kolone << k;
        // The polja and kolone lists run in parallel; the tests index both with slot - 1.
        m.polja << k.polje;
    }
    for (int r = 0; r < redova; ++r) {
        QVector<QVariant> red;
        for (int c = 0; c < m.polja.size(); ++c) red << QVariant(QStringLiteral("r%1c%2").arg(r).arg(c));
        m.redovi << red;
    }
    return m;
}

// Looks a control up and returns it by reference, so that the checks can read members directly. A
// missing control is recorded as a failure, and the caller gets a blank control instead of a null
// pointer. For a control that is expected to be absent, call kontrola itself, since this helper
// would fail the test.
Kontrola& k(Izvestaj& r, const char* sekcija, const QString& ime) {
    Kontrola* x = r.kontrola(QString::fromLatin1(sekcija), ime);
    EXPECT_TRUE(x) << ime.toStdString();
    // Static, so that the returned reference outlives the call. It is shared between calls: a
    // value written through it would still be there at the next miss.
    static Kontrola prazna;
    return x ? *x : prazna;
}

}  // namespace

// Gives the tests below an environment with a print folder, into which they write layout files
// before calling the printers.
class Dizajneri : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi(false);
        // The folder has to exist before ini or the logo in LayoutFilesApplyTheirStatements is
        // written into it.
        QDir().mkpath(putanja(QStringLiteral("print")));
    }
    // The content is a byte array, so a case can hold Windows-1250 or UTF-8 bytes and its own line
    // endings.
    void ini(const QString& ime, const QByteArray& sadrzaj) { pisiFajl(QStringLiteral("print/") + ime + ".ini", sadrzaj); }
};

TEST_F(Dizajneri, TheDesignersHaveTheirGeometry) {
    struct Slucaj {
        // A function pointer rather than a finished report, so that each case builds its own.
        Izvestaj (*dizajner)();
        double sirina;
        QStringList sekcije;
    } slucajevi[] = {
        {&DRIzvestaj, 14670, {"Section4", "Section2", "Section6", "Section1", "Section7", "Section3", "Section5"}},
        {&DRKIR, 15537, {"Section4", "Section2", "Section1", "Section3", "Section5"}},
        {&DRKPR, 14460, {"Section4", "Section2", "Section1", "Section3", "Section5"}},
    };
    for (const Slucaj& c : slucajevi) {
        Izvestaj r = c.dizajner();
        SCOPED_TRACE(r.ime.toStdString());
        EXPECT_EQ(r.sirina, c.sirina);
        EXPECT_EQ(r.levaMargina, 150);
        EXPECT_EQ(r.desnaMargina, 150);
        EXPECT_FALSE(r.polozeno);
        QStringList imena;
        for (const Sekcija& s : r.sekcije) imena << s.ime;
        EXPECT_EQ(imena, c.sekcije);
        // The lower-case name is deliberate: section lookup has to ignore case, or this would
        // dereference null.
        EXPECT_EQ(r.sekcija(QStringLiteral("section4"))->visina, 1620);
        // One text control per column slot, Text1 to Text21. This is the limit that the 25-column
        // case below runs into.
        EXPECT_EQ(r.sekcija(QStringLiteral("Section1"))->kontrole.size(), 21u);
        // Positions that the three designers have in common; what sets one apart is checked after
        // the loop.
        proveriMesta(r, {
                            {"Section4", "Image1", 6360, 120, 615, 525, true},
                            {"Section4", "Label3", 180, 645, 3000, 240, false},
                            {"Section4", "Label8", 3225, 675, 3000, 240, false},
                            {"Section4", "Label0", 195, 60, 8925, 1200, false},
                            {"Section3", "lblfakpftr1", 8850, 90, 1290, 285, true},
                            {"Section3", "lblfakpftr2", 4665, 315, 5460, 285, true},
                            {"Section5", "Line3", 0, 0, 10260, 0, true},
                            {"Section1", "Text21", 0, 0, 0, 240, false},
                        });
        EXPECT_EQ(r.kontrola(QStringLiteral("Section3"), QStringLiteral("lblfakpftr1"))->natpis,
                  QStringLiteral("Strana %p / %P"));
        EXPECT_EQ(r.kontrola(QStringLiteral("Section3"), QStringLiteral("lblfakpftr1"))->poravnanje, Desno);
        EXPECT_EQ(r.kontrola(QStringLiteral("Section4"), QStringLiteral("Label0"))->font.family(), osnovniFont());
    }
    // Of the three designers this one alone has Section6 and Section7, where the group caption,
    // the column captions and the closing line stand.
    Izvestaj d = DRIzvestaj();
    EXPECT_EQ(d.sekcija(QStringLiteral("Section6"))->visina, 675);
    EXPECT_EQ(d.sekcija(QStringLiteral("Section5"))->visina, 1035);
    proveriMesta(d, {
                        {"Section6", "txtGroup", 855, 45, 7680, 270, true},
                        {"Section6", "labGroup", 60, 45, 795, 270, false},
                        {"Section6", "Line1", 30, 675, 10260, 0, true},
                        {"Section7", "Line2", 45, 10, 10260, 0, true},
                        {"Section5", "Label54", 3060, 460, 2910, 570, false},
                        {"Section5", "Label42", 0, 45, 0, 240, true},
                        {"Section5", "Label43", 0, 30, 0, 270, false},
                    });
    Izvestaj kuf = DRKPR();
    proveriMesta(kuf, {
                          {"Section2", "Label011", 0, 675, 0, 270, false},
                          {"Section2", "Label31", 0, 1380, 0, 270, false},
                          {"Section2", "Line9", 11955, 300, 0, 1410, true},
                          {"Section2", "Line11", 10995, 240, 0, 1290, true},
                          {"Section3", "Line2", 45, 30, 10260, 0, false},
                          {"Section5", "Label53", 6045, 460, 2910, 570, false},
                          {"Section5", "Label50", 0, 30, 0, 270, false},
                      });
    // Line11 belongs to the DRKPR design. The pointer is tested within the same statement, while
    // the temporary report is still alive.
    EXPECT_FALSE(DRKIR().kontrola(QStringLiteral("Section2"), QStringLiteral("Line11")));
}

// A column starts where the previous one started, plus that one's width and a gap of 40. A hidden
// column still takes its own small width and the gap: with 1200, 14, 900 the lefts are 0, 1240 and
// 1240 + 14 + 40 = 1294. Its control keeps a width of 150, which plays no part in the sum.
TEST_F(Dizajneri, GridColumnsMapOntoTheSlots) {
    // What one slot should look like after printing. Slots count from 1, and a slot beyond the
    // grid's columns is expected hidden with left and width 0.
    struct Kol {
        int slot;
        double levo, sirina;
        bool vidljiv;
    };
    struct Slucaj {
        const char* opis;
        Mreza m;
        // Page width is chosen by the right edge of the columns: 5040 + 5960 = 11000 still gives
        // 10275, while 11001 keeps the designer's 14670. With 25 columns slot 21 ends at 10800 +
        // 500 = 11300, so that page is wide too.
        double sirinaIzvestaja;
        std::vector<Kol> kolone;
    } slucajevi[] = {
        {"hidden middle column", mreza({1200, 14, 900}), 10275,
         {{1, 0, 1200, true}, {2, 1240, 150, false}, {3, 1294, 900, true}, {4, 0, 0, false}, {21, 0, 0, false}}},
        {"hidden first column", mreza({14, 1000, 1000}), 10275,
         {{1, 0, 150, false}, {2, 54, 1000, true}, {3, 1094, 1000, true}}},
        {"20 twips is printed, 19.5 not", mreza({20, 19.5, 100}), 10275,
         {{1, 0, 20, true}, {2, 60, 150, false}, {3, 119.5, 100, true}}},
        {"right edge exactly 11000", mreza({5000, 5960}), 10275, {{2, 5040, 5960, true}}},
        {"right edge 11001", mreza({5000, 5961}), 14670, {{2, 5040, 5961, true}}},
        {"25 columns: the first 21", mreza({500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500,
                                            500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500}),
         14670, {{21, 20 * 540, 500, true}}},
        {"no columns", mreza({}), 10275, {{1, 0, 0, false}}},
    };
    for (Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        // The printer changes the report in place, so a report reused between cases would carry
        // over the previous columns.
        Izvestaj r = DRIzvestaj();
        StampajGrid(r, c.m, {}, font(8.25));
        EXPECT_EQ(r.sirina, c.sirinaIzvestaja);
        for (const Kol& x : c.kolone) {
            SCOPED_TRACE(x.slot);
            // A slot has three controls with shifted numbers: slot 3 is Text3 in the detail row,
            // Label13 in the captions and Label34 in the footer. They have to move together.
            Kontrola& t = k(r, "Section1", QStringLiteral("Text%1").arg(x.slot));
            Kontrola& n = k(r, "Section6", QStringLiteral("Label%1").arg(x.slot + 10));
            Kontrola& f = k(r, "Section5", QStringLiteral("Label%1").arg(x.slot + 31));
            EXPECT_DOUBLE_EQ(t.levo, x.levo);
            EXPECT_DOUBLE_EQ(t.sirina, x.sirina);
            EXPECT_EQ(t.vidljiv, x.vidljiv);
            EXPECT_EQ(n.vidljiv, x.vidljiv);
            EXPECT_DOUBLE_EQ(n.levo, x.levo);
            EXPECT_DOUBLE_EQ(f.levo, x.levo);
            // Slots past the last column have no field to compare, and indexing polja or kolone
            // with them would run out of bounds.
            if (x.slot <= c.m.kolone.size()) {
                EXPECT_EQ(n.natpis, c.m.polja[x.slot - 1]);
                EXPECT_EQ(t.polje, c.m.polja[x.slot - 1]);
                EXPECT_EQ(t.poravnanje, c.m.kolone[x.slot - 1].poravnanje);
                EXPECT_EQ(f.poravnanje, c.m.kolone[x.slot - 1].poravnanje);
            }
        }
    }
}

// Five rows with mixed order and spelling must come out as three groups: both spellings of Šabac
// fall together under the first one met, and the two separated rows of Niš are joined. The check
// goes through rasporedi, so it covers what lands on the page and not just the report's settings.
TEST_F(Dizajneri, GroupingPrintsOneGroupPerValueWithItsCaption) {
    Mreza m = mreza({1500, 1500, 1500});
    // Only the name in polja changes; kolone[1].polje stays K1. The group name therefore has to be
    // found through polja.
    m.polja[1] = QStringLiteral("PARTNER");
    const char* partneri[] = {"Šabac", "Niš", "ŠABAC", "Niš", "Beograd"};
    // The third cell runs from 0 to 40 in steps of ten, so the last row can be recognised by its
    // amount.
    for (int i = 0; i < 5; ++i) m.redovi.append({i, QString::fromUtf8(partneri[i]), double(i) * 10});
    // A column's format has to reach the printed text: the value 40 must appear as 40,00.
    m.kolone[2].format = [](const QVariant& v) { return QStringLiteral("%1,00").arg(v.toInt()); };
    struct Slucaj {
        // Field to group by. An empty name and a name that is not in the grid both give an
        // ungrouped report without a caption.
        QString grupa;
        bool natpis;
        QStringList grupe;
    } slucajevi[] = {
        {QStringLiteral("PARTNER"), true, {"Beograd", "Niš", "Šabac"}},  // in Serbian order
        {QString(), false, {}},
        {QStringLiteral("bez"), false, {}},
    };
    const QFont f = font(8.25);
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.grupa.toStdString());
        Izvestaj r = DRIzvestaj();
        StampajGrid(r, m, c.grupa, f);
        Kontrola& lab = k(r, "Section6", QStringLiteral("labGroup"));
        Kontrola& txt = k(r, "Section6", QStringLiteral("txtGroup"));
        EXPECT_EQ(lab.vidljiv, c.natpis);
        if (c.natpis) {
            EXPECT_EQ(lab.natpis, QStringLiteral("PARTNER : "));
            // The limit of 1e6 leaves the text room to stay on one line, and the width is rounded
            // up so that the caption is not cut. The group value then starts right after it, at
            // the caption's left of 60 plus this width.
            EXPECT_DOUBLE_EQ(lab.sirina, std::ceil(velicinaTeksta(lab.natpis, f, 1e6).width()));
            EXPECT_DOUBLE_EQ(txt.levo, 60 + lab.sirina);
        } else {
            // Without grouping the value stays where the designer put it, 60 + 795 = 855.
            EXPECT_DOUBLE_EQ(txt.levo, 855);
        }
        const Raspored ras = rasporedi(r);
        // An assertion, because the loop below reads the first page and takes it for the whole
        // report.
        ASSERT_EQ(ras.strane.size(), 1u);
        QStringList grupe, iznosi;
        int natpisa = 0;
        for (const Stavka& s : ras.strane[0].stavke) {
            if (s.kontrola == QLatin1String("txtGroup")) grupe << s.tekst;
            // Label13 is the caption of the third column, so counting it counts how often the
            // caption row was printed.
            if (s.kontrola == QLatin1String("Label13")) ++natpisa;
            if (s.kontrola == QLatin1String("Text3")) iznosi << s.tekst;
        }
        EXPECT_EQ(grupe, c.grupe);
        // PARTNER gives three caption rows. Without groups the list is empty, yet the captions
        // still print once, hence the lower bound of 1.
        EXPECT_EQ(natpisa, std::max<int>(1, c.grupe.size()));  // captions head every group
        // Sorting and grouping must not lose or repeat rows.
        EXPECT_EQ(iznosi.size(), 5);
        EXPECT_TRUE(iznosi.contains(QStringLiteral("40,00")));
    }
}

TEST_F(Dizajneri, BookRulesFollowTheirColumns) {
    // The book columns with the widths the viewer gives them: the first and last hidden.
    auto knjiga = [](int polja) {
        // Round brackets matter here: braces would make a list of two numbers instead of polja
        // widths. The 14 at both ends is below the 20 twips needed for printing; front and back
        // need at least one field.
        std::vector<double> s(polja, 700);
        s.front() = 14;
        s.back() = 14;
        Mreza m;
        for (int i = 0; i < polja; ++i) {
            m.kolone << KolonaMreze{QStringLiteral("F%1").arg(i), s[i], Desno, {}};
            m.polja << m.kolone.back().polje;
        }
        return m;
    };
    // Slot i (from 2) starts at 14 + 40 + (i - 2) * 740.
    auto slot = [](int i) { return 54.0 + (i - 2) * 740; };
    struct Slucaj {
        const char* vrsta;
        Izvestaj (*dizajner)();
        int polja;
        // Separator names with their expected left edges. For Line5, slot 3 ends at 794 + 700 =
        // 1494 and slot 4 starts at 1534, so the line stands at 1514. In the kuf book Line7 and
        // Line8 share one place.
        std::vector<std::pair<const char*, double>> leve;
        double sirina;
    } slucajevi[] = {
        // Each separator in the middle of the 40 twips between its column and the one before.
        {"kif", &DRKIR, 17,
         {{"Line5", slot(4) - 20}, {"Line6", slot(8) - 20}, {"Line7", slot(9) - 20}, {"Line8", slot(11) - 20},
          {"Line9", slot(15) - 20}},
         15537},
        {"kuf", &DRKPR, 19,
         {{"Line5", slot(4) - 20}, {"Line6", slot(9) - 20}, {"Line7", slot(11) - 20}, {"Line8", slot(11) - 20},
          {"Line9", slot(15) - 20}, {"Line11", slot(17) - 20}},
         14460},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        Izvestaj r = c.dizajner();
        // The kind name selects both the layout file and the rules for the separators, so it has
        // to match the designer.
        StampajGridOLD(r, knjiga(c.polja), QString::fromLatin1(c.vrsta));
        // In the kif book the last printed column is slot 16, which starts at 10414 and ends at
        // 11114. That is past the limit, so the designer's width stays.
        EXPECT_EQ(r.sirina, c.sirina);  // the last printed column ends past 11000
        for (const auto& [ime, levo] : c.leve) {
            SCOPED_TRACE(ime);
            Kontrola& l = k(r, "Section2", QString::fromLatin1(ime));
            EXPECT_DOUBLE_EQ(l.levo, levo);
            EXPECT_DOUBLE_EQ(l.vrh, 675);
            // The separators start at 675 and reach 30 past 1680, which gives a height of 1035.
            EXPECT_DOUBLE_EQ(l.visina, 1680 - 675 + 30);
        }
        EXPECT_DOUBLE_EQ(k(r, "Section2", QStringLiteral("Line10")).vrh, 675);
        // The column's name heads it once, in the lower row; the upper row holds only what a
        // layout file gives it.
        EXPECT_EQ(k(r, "Section2", QStringLiteral("Label14")).natpis, QStringLiteral("F3"));
        // Slot 4 holds F3, since fields count from 0 and slots from 1. Label14 is its lower
        // caption and Label014 the upper one, which stays hidden when no file fills it.
        EXPECT_TRUE(k(r, "Section2", QStringLiteral("Label14")).vidljiv);
        EXPECT_FALSE(k(r, "Section2", QStringLiteral("Label014")).vidljiv);
        EXPECT_FALSE(k(r, "Section2", QStringLiteral("Label011")).vidljiv);
        // The caption of the last field, Label27 for kif and Label29 for kuf, is hidden together
        // with its narrow column.
        EXPECT_FALSE(k(r, "Section2", QStringLiteral("Label%1").arg(c.polja + 10)).vidljiv);
        // Text21 lies beyond the 17 or 19 columns of these books, yet it is bound to the first
        // field.
        EXPECT_EQ(k(r, "Section1", QStringLiteral("Text21")).polje, QStringLiteral("F0"));
    }
    // Another kind lays out the columns only; a narrow book prints upright.
    Izvestaj r = DRKIR();
    // With five fields the last printed column ends at 1534 + 700 = 2234, well within the narrow
    // page. The kind has no separator rules, so Line5 keeps the designer's 2025 and 300.
    StampajGridOLD(r, knjiga(5), QStringLiteral("sal"));
    EXPECT_EQ(r.sirina, 10275);
    EXPECT_DOUBLE_EQ(k(r, "Section2", QStringLiteral("Line5")).levo, 2025);
    EXPECT_DOUBLE_EQ(k(r, "Section2", QStringLiteral("Line5")).vrh, 300);
    EXPECT_FALSE(k(r, "Section2", QStringLiteral("Label012")).vidljiv);
}

TEST_F(Dizajneri, TheBookLayoutFileGoesFirstSoTheColumnStepsWin) {
    // Two of these statements touch things that the column steps set again, the third does not.
    // That tells the order apart: if the file were applied last, Label12 would read Redni broj and
    // Line5 would stand at 1.
    ini(QStringLiteral("kif"), "{Section2}\r\nLabel12.caption=Redni broj\r\nLine5.left=1\r\n"
                               "{Section4}\r\nLabel1.caption=Knjiga izdatih\r\n");
    Izvestaj r = DRKIR();
    Mreza m;
    for (int i = 0; i < 17; ++i) {
        m.kolone << KolonaMreze{QStringLiteral("F%1").arg(i), 700, Levo, {}};
        m.polja << m.kolone.back().polje;
    }
    StampajGridOLD(r, m, QStringLiteral("kif"));
    EXPECT_EQ(k(r, "Section2", QStringLiteral("Label12")).natpis, QStringLiteral("F1"));
    EXPECT_NE(k(r, "Section2", QStringLiteral("Line5")).levo, 1);
    // The column steps leave Section4 alone, so the file's caption survives.
    EXPECT_EQ(k(r, "Section4", QStringLiteral("Label1")).natpis, QStringLiteral("Knjiga izdatih"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// Each case writes a layout file, applies it to a fresh report, counts the message boxes and then
// looks at the controls. A bad statement costs one box and does not stop the statements after it.
TEST_F(Dizajneri, LayoutFilesApplyTheirStatements) {
    // This global supplies the text for $firma$, so it has to be set before a layout is applied.
    Promenljive::FirmaZaglavlje = QStringLiteral("Žitopromet d.o.o.");
    // The unequal sides let the size check below prove that this very picture was loaded.
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(putanja(QStringLiteral("print/logo.png"))));
    struct Slucaj {
        const char* opis;
        // Raw bytes, since the encoding has to be recognised from the content. In the Windows-1250
        // case the plain letters after \x8a are escaped too: a, b and c are hex digits and would
        // otherwise be read as part of that escape.
        QByteArray sadrzaj;
        int kutija;  // boxes shown
        std::function<void(Izvestaj&)> provera;
    } slucajevi[] = {
        {"the example", "// printouts\r\n$leftmargin$=720\r\n$topmargin$=500\r\n{Section4}\r\nLabel1.caption=$firma$\r\n"
                        "Label1.FontSize=14\r\nImage1.picture=$app.path$\\print\\logo.png\r\n{Section2}\r\n"
                        ".height=600\r\n.visible=False\r\n",
         0,
         [](Izvestaj& r) {
             EXPECT_EQ(r.levaMargina, 720);
             EXPECT_EQ(r.gornjaMargina, 500);
             EXPECT_EQ(k(r, "Section4", "Label1").natpis, QStringLiteral("Žitopromet d.o.o."));
             EXPECT_EQ(k(r, "Section4", "Label1").font.pointSizeF(), 14);
             // The path in the file uses backslashes and a macro, and must still lead to the logo.
             EXPECT_EQ(k(r, "Section4", "Image1").slika.size(), QSize(30, 20));
             EXPECT_EQ(r.sekcija("Section2")->visina, 600);
             EXPECT_FALSE(r.sekcija("Section2")->vidljiva);
         }},
        {"LF endings, caption blanks and '=' kept", "{Section4}\nLabel2.caption=  a = b  \nLabel2.left=  300 \n", 0,
         [](Izvestaj& r) {
             // The value begins after the first equals sign, and a caption keeps its blanks. A
             // number does not: the blanks around 300 are ignored.
             EXPECT_EQ(k(r, "Section4", "Label2").natpis, QStringLiteral("  a = b  "));
             EXPECT_EQ(k(r, "Section4", "Label2").levo, 300);
         }},
        {"Windows-1250", "{Section4}\r\nLabel3.caption=\x8a\x61\x62\x61\x63 \xc8\xe8\xd0\r\n", 0,
         [](Izvestaj& r) { EXPECT_EQ(k(r, "Section4", "Label3").natpis, QStringLiteral("Šabac ČčĐ")); }},
        {"UTF-8", "{section4}\r\nlabel3.Caption=Šabac ČčĐ\r\n", 0,
         [](Izvestaj& r) { EXPECT_EQ(k(r, "Section4", "Label3").natpis, QStringLiteral("Šabac ČčĐ")); }},
        {"three-part key and section left ignored", "{Section4}\r\nLabel1.Font.Size=20\r\n.left=100\r\n", 0,
         [](Izvestaj& r) { EXPECT_EQ(k(r, "Section4", "Label1").font.pointSizeF(), 8.25); }},
        {"only the first macro replaced; unknown macro removed",
         "{Section4}\r\nLabel1.caption=$firma$ $app.path$\r\nLabel2.caption=x$nepoznat$y\r\n", 0,
         [](Izvestaj& r) {
             // One macro per value is replaced, so $app.path$ stays as text. An unknown name
             // leaves nothing behind, and x and y join.
             EXPECT_EQ(k(r, "Section4", "Label1").natpis, QStringLiteral("Žitopromet d.o.o. $app.path$"));
             EXPECT_EQ(k(r, "Section4", "Label2").natpis, QStringLiteral("xy"));
         }},
        {"margins without '=' or with a bad number", "$leftmargin$\r\n$rightmargin$=x\r\n", 1,
         [](Izvestaj& r) {
             // Two faulty margin lines raise one box between them, and both margins keep the
             // designer's 150.
             EXPECT_EQ(r.levaMargina, 150);
             EXPECT_EQ(r.desnaMargina, 150);
         }},
        {"empty picture clears", "{Section4}\r\nImage1.picture=$app.path$/print/logo.png\r\nImage1.picture=\r\n", 0,
         [](Izvestaj& r) { EXPECT_TRUE(k(r, "Section4", "Image1").slika.isNull()); }},
        {"a blank after the brace: every statement fails until the next selector",
         "{Section4} \r\nLabel1.caption=a\r\nLabel2.caption=b\r\n{Section4}\r\nLabel3.caption=c\r\n", 2,
         [](Izvestaj& r) {
             // The selector with a trailing blank selects nothing, so the two captions after it
             // fail with a box each. Label1 keeps the designer's caption, which is its own name.
             EXPECT_EQ(k(r, "Section4", "Label1").natpis, QStringLiteral("Label1"));
             EXPECT_EQ(k(r, "Section4", "Label3").natpis, QStringLiteral("c"));
         }},
        {"before any selector, no dot, single brace, missing control: boxes and the rest applies",
         "Label1.caption=a\r\n{\r\n{Section4}\r\nLabel1=x\r\nNema.caption=y\r\nLabel1.left=pola\r\n"
         "Label1.caption=z\r\n",
         5,
         [](Izvestaj& r) {
             // The five boxes come from the caption before any selector, the lone brace, Label1=x,
             // the missing Nema and the left edge that is not a number. The last caption still
             // applies.
             EXPECT_EQ(k(r, "Section4", "Label1").natpis, QStringLiteral("z"));
             EXPECT_EQ(k(r, "Section4", "Label1").levo, 180);
         }},
        {"a failed statement is dropped, not applied to the control found before",
         "{Section4}\r\nLabel4.caption=prvi\r\nNema.caption=drugi\r\n", 1,
         [](Izvestaj& r) { EXPECT_EQ(k(r, "Section4", "Label4").natpis, QStringLiteral("prvi")); }},
        {"indented comment with '=' is a statement", "{Section4}\r\n  //Label1.caption=x\r\n   // samo tekst\r\n", 1,
         [](Izvestaj& r) { EXPECT_EQ(k(r, "Section4", "Label1").natpis, QStringLiteral("Label1")); }},
        {"picture that does not load", "{Section4}\r\nImage2.picture=C:\\nema\\logo.bmp\r\n", 1,
         [](Izvestaj& r) { EXPECT_TRUE(k(r, "Section4", "Image2").slika.isNull()); }},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        // Boxes pile up in the shared list, so it is emptied before each count.
        dijalozi.prikazano.clear();
        // The same file is overwritten for each case, so PrimeniPrintIni has to read it again on
        // each call.
        ini(QStringLiteral("izvestaj"), c.sadrzaj);
        Izvestaj r = DRIzvestaj();
        PrimeniPrintIni(QStringLiteral("izvestaj"), r);
        EXPECT_EQ(dijalozi.prikazano.size(), c.kutija) << dijalozi.tekstovi().join(" | ").toStdString();
        for (const auto& p : dijalozi.prikazano) {
            EXPECT_TRUE(p.naslov.isEmpty() || p.naslov == Dijalozi::naslovPrograma());
            EXPECT_EQ(p.dugmad, Dijalozi::Dugmad::OK);
            // A message has to begin with a number followed by a blank.
            EXPECT_TRUE(p.tekst.contains(QRegularExpression(QStringLiteral("^\\d+ "))));
        }
        c.provera(r);
    }
}

TEST_F(Dizajneri, LayoutNamesReadOnlyPlainFilesInsidePrint) {
    // This file lies beside the print folder, not in it. If one of the path names below reached
    // it, the caption would turn to van.
    pisiFajl(QStringLiteral("x.ini"), "{Section4}\r\nLabel1.caption=van\r\n");
    ini(QStringLiteral("radni nalog"), "{Section4}\r\nLabel1.caption=nalog\r\n");
    struct Slucaj {
        // Relative paths with either slash and an absolute path must be ignored even though the
        // file exists. A blank inside a plain name is allowed.
        QString ime;
        QString natpis;
    } slucajevi[] = {
        {QStringLiteral("../x"), QStringLiteral("Label1")},
        {QStringLiteral("..\\x"), QStringLiteral("Label1")},
        {putanja(QStringLiteral("x")), QStringLiteral("Label1")},
        {QStringLiteral(""), QStringLiteral("Label1")},
        {QStringLiteral("nema"), QStringLiteral("Label1")},
        {QStringLiteral("radni nalog"), QStringLiteral("nalog")},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime.toStdString());
        Izvestaj r = DRIzvestaj();
        PrimeniPrintIni(c.ime, r);
        EXPECT_EQ(k(r, "Section4", QStringLiteral("Label1")).natpis, c.natpis);
    }
    // Checked once after the loop, as the list gathers boxes from all the cases: a refused or
    // missing name is passed over silently.
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}
