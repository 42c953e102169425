// Layout files: the window's size and its grid columns written on close and applied on load.
#include "Okruzenje.h"

#include "common/Kolone.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/ProzorListe.h"
#include "common/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <sys/stat.h>
#include <vector>

namespace P = Promenljive;

namespace {

// A list window with one or two grids over plain models.
class ListaProzor : public Prozor {
public:
    // A negative kolone2 means no second grid, and DataGrid2 then stays null. The 400 by 300 size
    // is the baseline of these tests: at 15 twips to the pixel it is written as 6000 and 4500.
    ListaProzor(const QString& ime, int kolone1, int kolone2 = -1) : Prozor(ime) {
        DataGrid1 = mreza(QStringLiteral("DataGrid1"), kolone1);
        if (kolone2 >= 0) DataGrid2 = mreza(QStringLiteral("DataGrid2"), kolone2);
        resize(400, 300);
    }
    QTableView* DataGrid1 = nullptr;
    QTableView* DataGrid2 = nullptr;

private:
    // The object name has to be the grid's name, because the sections of the layout file carry it
    // in lower case. The model goes in before the widths, since a table without columns has
    // nothing to set a width on. Each column starts at 50 pixels, so a 50 found later means the
    // reader left that column alone. The window owns the table and the table owns its model.
    QTableView* mreza(const QString& ime, int kolone) {
        auto* t = new QTableView(this);
        t->setObjectName(ime);
        t->setModel(new QStandardItemModel(2, kolone, t));
        for (int i = 0; i < kolone; ++i) t->setColumnWidth(i, 50);
        return t;
    }
};

// Gives the widths in pixels, in the order of the model's columns, which is also the index written
// before '=' in the file.
std::vector<int> sirine(const QTableView* t) {
    std::vector<int> v;
    for (int i = 0; i < t->model()->columnCount(); ++i) v.push_back(t->columnWidth(i));
    return v;
}

// A list shorter than the grid leaves the remaining columns as they were.
void postaviSirine(QTableView* t, const std::vector<int>& v) {
    for (size_t i = 0; i < v.size(); ++i) t->setColumnWidth(int(i), v[i]);
}

class Kolone : public RavoTest {
protected:
    // A failed ASSERT here keeps the test body from running, so on a screen with another density a
    // test stops at this line instead of failing on twip figures. A twip is 1/1440 of an inch, so
    // 15 to the pixel means 96 pixels to the inch.
    void SetUp() override {
        RavoTest::SetUp();
        QWidget w;
        // The expected files below are written for 15 twips to the pixel.
        ASSERT_DOUBLE_EQ(Twips::poPikselu(&w), 15.0);
    }
    QByteArray fajl(const QString& ime) const { return citajFajl(QStringLiteral("settings/") + ime); }
    // The settings folder does not exist when a test starts, so it is made first. Making it again
    // does no harm, which lets a test write several layouts in turn.
    void pisiLayout(const QString& ime, const QByteArray& sadrzaj) const {
        QDir().mkpath(putanja(QStringLiteral("settings")));
        pisiFajl(QStringLiteral("settings/") + ime, sadrzaj);
    }
    // Pixels that a width in twips becomes.
    static int px(double twips) { return int(std::lround(twips / 15.0)); }
};

}  // namespace

// Follows one layout out and back. The window gives 400 * 15 = 6000 and 300 * 15 = 4500, the
// columns 100, 150 and 80 give 1500, 2250 and 1200. Section names are in lower case, lines end in
// CR LF, and the two sizes stand between spaces; the bytes are compared whole, so a change in any
// of these fails.
TEST_F(Kolone, WrittenAndReadBack) {
    ListaProzor w(QStringLiteral("frmZalihe"), 3);
    postaviSirine(w.DataGrid1, {100, 150, 80});
    Funkcije::SnimiKolone(&w, w.DataGrid1, QStringLiteral("output"));
    EXPECT_EQ(fajl(QStringLiteral("frmZalihe.ini")),
              QByteArray("(frmzalihe)\r\n 6000 \r\n 4500 \r\n(datagrid1)\r\n0=1500\r\n1=2250\r\n2=1200\r\n"));

    // Size and widths are moved away from the saved ones, so a reader that did nothing could not
    // pass.
    w.resize(200, 100);
    postaviSirine(w.DataGrid1, {10, 20, 30});
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{100, 150, 80}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// A window whose layout was never saved must open as it was built, without a notice.
TEST_F(Kolone, MissingFileChangesNothingAndSaysNothing) {
    ListaProzor w(QStringLiteral("frmPartneri"), 3);
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{50, 50, 50}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(Kolone, ReaderCases) {
    struct Slucaj {
        const char* ime;
        const char* sadrzaj;
        QSize velicina;          // the window afterwards
        std::vector<int> kolone; // the columns afterwards, in pixels
        // Texts of the notices in the order they appear, each beginning with its error number.
        QStringList poruke;
    };
    // The size the constructor gives, expected where the file has no usable size for this window.
    const QSize staro(400, 300);
    // Figures are twips divided by 15 and rounded: 600 gives 40, 900 gives 60, 1500.4 gives 100. A
    // width of 100001 is replaced by 2000, hence 133 pixels, while 100000 is kept and gives 6667.
    // An empty line counts as a line without '=', so "nesto" and the blank after it make two
    // notices. A bad size leaves the window as it was but the grid section after it is still read;
    // a negative width leaves its column at 50 and the next line is still applied.
    const std::vector<Slucaj> slucajevi = {
        {"size and columns", "(frmkartica)\r\n 3000 \r\n 1500 \r\n(datagrid1)\r\n0=600\r\n1=900\r\n2=1200\r\n",
         {200, 100}, {40, 60, 80}, {}},
        {"names in any case, LF line ends", "(FrmKartica)\n 3000 \n 1500 \n(DataGrid1)\n0=600\n", {200, 100}, {40, 50, 50}, {}},
        {"size items separated by a comma", "(frmkartica)\r\n 3000 , 1500 \r\n(datagrid1)\r\n1=900\r\n", {200, 100}, {50, 60, 50}, {}},
        {"above 100000 becomes 2000, 100000 stays", "(datagrid1)\r\n0=100001\r\n1=100000\r\n", staro,
         {px(2000), px(100000), 50}, {}},
        {"fractional width", "(datagrid1)\r\n0=1500.4\r\n", staro, {100, 50, 50}, {}},
        {"width not a number: notice, then 2000", "(datagrid1)\r\n0=abc\r\n1=900\r\n", staro, {px(2000), 60, 50},
         {"13 Neodgovarajući tip podatka"}},
        {"line without '=': notice, reading goes on", "(datagrid1)\r\nnesto\r\n\r\n1=900\r\n", staro, {50, 60, 50},
         {"5 Nevažeći poziv procedure ili argument", "5 Nevažeći poziv procedure ili argument"}},
        {"bad index: notice, reading goes on", "(datagrid1)\r\n-1=600\r\nx=600\r\n2=1200\r\n", staro, {50, 50, 80},
         {"9 Indeks izvan opsega", "13 Neodgovarajući tip podatka"}},
        {"more lines than columns", "(datagrid1)\r\n0=600\r\n1=600\r\n2=600\r\n3=600\r\n9=600\r\n", staro, {40, 40, 40}, {}},
        {"window section only", "(frmkartica)\r\n 3000 \r\n 1500 \r\n", {200, 100}, {50, 50, 50}, {}},
        {"another grid's section is passed over", "(datagrid3)\r\n0=600\r\n", staro, {50, 50, 50}, {}},
        {"another window's section is passed over", "(frmzalihe)\r\n 3000 \r\n 1500 \r\n", staro, {50, 50, 50}, {}},
        {"size not a number", "(frmkartica)\r\nabc\r\n 1500 \r\n(datagrid1)\r\n0=600\r\n", staro, {40, 50, 50},
         {"13 Neodgovarajući tip podatka"}},
        {"file ends inside the size", "(frmkartica)\r\n 3000 \r\n", staro, {50, 50, 50}, {"62 Čitanje posle kraja fajla"}},
        {"negative width", "(datagrid1)\r\n0=-600\r\n1=600\r\n", staro, {50, 40, 50}, {"380 Nevažeća vrednost svojstva"}},
    };
    // Each row gets a new window and an empty list of notices, so widths and messages of one row
    // cannot pass for those of the next. The file name stays the same and its content is replaced.
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        dijalozi.prikazano.clear();
        ListaProzor w(QStringLiteral("frmKartica"), 3);
        pisiLayout(QStringLiteral("frmKartica.ini"), QByteArray(s.sadrzaj));
        Funkcije::UcitajKolone(&w, w.DataGrid1);
        EXPECT_EQ(w.size(), s.velicina);
        EXPECT_EQ(sirine(w.DataGrid1), s.kolone);
        // The whole list is compared, so an extra notice, a missing one or a changed order fails.
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        for (const auto& pr : dijalozi.prikazano) EXPECT_EQ(pr.dugmad, Dijalozi::Dugmad::OK);
    }
}

// In both states the columns are applied; only the size is treated differently. A maximised window
// skips it silently, a minimised one gives a single notice numbered 384.
TEST_F(Kolone, MaximisedWindowKeepsItsSizeMinimisedOneReports) {
    pisiLayout(QStringLiteral("frmCene.ini"), "(frmcene)\r\n 3000 \r\n 1500 \r\n(datagrid1)\r\n0=600\r\n1=900\r\n2=1200\r\n");
    {
        ListaProzor w(QStringLiteral("frmCene"), 3);
        w.setWindowState(Qt::WindowMaximized);
        // Taken after the state is set, so the comparison covers only what the reading itself
        // does.
        const QSize pre = w.size();
        Funkcije::UcitajKolone(&w, w.DataGrid1);
        EXPECT_TRUE(w.isMaximized());
        EXPECT_EQ(w.size(), pre);
        EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{40, 60, 80}));
        EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    }
    {
        ListaProzor w(QStringLiteral("frmCene"), 3);
        w.setWindowState(Qt::WindowMinimized);
        Funkcije::UcitajKolone(&w, w.DataGrid1);
        // ASSERT rather than EXPECT, because the next line indexes the list.
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano[0].tekst.startsWith(QStringLiteral("384 ")));
        EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{40, 60, 80}));
    }
}

// For a window inside an MDI area, the size saved and restored is that of the surrounding
// QMdiSubWindow, not of the window itself: 500 * 15 = 7500 and 400 * 15 = 6000.
TEST_F(Kolone, ChildWindowStoresItsFrame) {
    QMdiArea mdi;
    mdi.resize(1000, 800);
    auto* w = new ListaProzor(QStringLiteral("frmMagacin"), 3);
    // The frame takes ownership of the window and the area owns the frame, so nothing is deleted
    // by hand here.
    QMdiSubWindow* sub = mdi.addSubWindow(w);
    sub->resize(500, 400);
    Funkcije::SnimiKolone(w, w->DataGrid1, QString());
    EXPECT_TRUE(fajl(QStringLiteral("frmMagacin.ini")).startsWith("(frmmagacin)\r\n 7500 \r\n 6000 \r\n"));

    sub->resize(300, 250);
    Funkcije::UcitajKolone(w, w->DataGrid1);
    EXPECT_EQ(sub->size(), QSize(500, 400));

    sub->resize(300, 250);
    sub->setWindowState(Qt::WindowMaximized);
    // The maximised frame must keep this size although the file holds 500 by 400, the same rule as
    // for a top-level window.
    const QSize maks = sub->size();
    Funkcije::UcitajKolone(w, w->DataGrid1);
    EXPECT_EQ(sub->size(), maks);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// With two columns the file ends after the window section. Reading it back therefore restores the
// size, while the widths stay at whatever the grid has at that moment, here 30 and 40.
TEST_F(Kolone, GridOfTwoColumnsIsNotSaved) {
    ListaProzor w(QStringLiteral("frmKursnalista"), 2);
    postaviSirine(w.DataGrid1, {100, 100});
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    EXPECT_EQ(fajl(QStringLiteral("frmKursnalista.ini")), QByteArray("(frmkursnalista)\r\n 6000 \r\n 4500 \r\n"));

    w.resize(100, 100);
    postaviSirine(w.DataGrid1, {30, 40});
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{30, 40}));
}

TEST_F(Kolone, FamilyCodeInTheFileName) {
    struct Slucaj {
        const char* prozor;
        const char* grupa;
        const char* fajl;
    };
    // The family code is added only for certain windows: frmZalihe gets none even with a family
    // set. The window's name is matched with its case, so "frmregistratori" gets none either. An
    // empty family adds nothing.
    const std::vector<Slucaj> slucajevi = {
        {"frmRegistratori", "rob", "settings/frmRegistratorirob.ini"},
        {"frmRegistratori", "", "settings/frmRegistratori.ini"},
        {"frmDokument", "fin", "settings/frmDokumentfin.ini"},
        {"frmDokumentPrenos", "niv", "settings/frmDokumentPrenosniv.ini"},
        {"frmZalihe", "rob", "settings/frmZalihe.ini"},
        {"frmregistratori", "rob", "settings/frmregistratori.ini"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.prozor);
        // RegGrupa is a global that FajlKolona() reads at the time of the call, so it has to be
        // set before each call.
        P::RegGrupa = QString::fromUtf8(s.grupa);
        EXPECT_EQ(Funkcije::FajlKolona(QString::fromUtf8(s.prozor)), putanja(QString::fromUtf8(s.fajl)));
    }

    // The registers window keeps one layout per family.
    ListaProzor w(QStringLiteral("frmRegistratori"), 3);
    P::RegGrupa = QStringLiteral("rob");
    postaviSirine(w.DataGrid1, {100, 100, 100});
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("settings/frmRegistratorirob.ini"))));
    // No file exists for "niv", so this reading must leave the 30s in place. If the family were
    // ignored, the widths saved under "rob" would come back here; they may return only once the
    // family is "rob" again.
    P::RegGrupa = QStringLiteral("niv");
    postaviSirine(w.DataGrid1, {30, 30, 30});
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{30, 30, 30}));
    P::RegGrupa = QStringLiteral("rob");
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{100, 100, 100}));
}

// The caller passes one grid, yet the mode and the section names decide what happens to the other.
// Saving adds DataGrid2 only in "append" mode, loading through DataGrid1 goes on into the
// "(datagrid2)" section, and loading through DataGrid2 applies that section alone.
TEST_F(Kolone, SecondGridOfTheDocumentEditor) {
    P::RegGrupa = QStringLiteral("rob");
    ListaProzor w(QStringLiteral("frmDokument"), 4, 3);
    postaviSirine(w.DataGrid1, {100, 110, 120, 130});
    postaviSirine(w.DataGrid2, {60, 70, 80});

    // Only "append", exactly so, writes the second grid.
    for (const char* mod : {"", "output", "Append"}) {
        SCOPED_TRACE(mod);
        Funkcije::SnimiKolone(&w, w.DataGrid1, QString::fromUtf8(mod));
        EXPECT_FALSE(fajl(QStringLiteral("frmDokumentrob.ini")).contains("(datagrid2)"));
    }
    // The second section follows the first in the same file, with its index starting again from 0:
    // 60 * 15 = 900, 70 * 15 = 1050, 80 * 15 = 1200.
    Funkcije::SnimiKolone(&w, w.DataGrid1, QStringLiteral("append"));
    EXPECT_EQ(fajl(QStringLiteral("frmDokumentrob.ini")),
              QByteArray("(frmdokument)\r\n 6000 \r\n 4500 \r\n(datagrid1)\r\n0=1500\r\n1=1650\r\n2=1800\r\n3=1950\r\n"
                         "(datagrid2)\r\n0=900\r\n1=1050\r\n2=1200\r\n"));

    // Reading with the first grid restores both.
    postaviSirine(w.DataGrid1, {31, 32, 33, 34});
    postaviSirine(w.DataGrid2, {35, 36, 37});
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{100, 110, 120, 130}));
    EXPECT_EQ(sirine(w.DataGrid2), (std::vector<int>{60, 70, 80}));

    // Reading with the second grid finds its own section and leaves the first grid alone.
    postaviSirine(w.DataGrid1, {31, 32, 33, 34});
    postaviSirine(w.DataGrid2, {35, 36, 37});
    Funkcije::UcitajKolone(&w, w.DataGrid2);
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{31, 32, 33, 34}));
    EXPECT_EQ(sirine(w.DataGrid2), (std::vector<int>{60, 70, 80}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());

    // A "(datagrid2)" that ends the file stops the reading quietly.
    pisiLayout(QStringLiteral("frmDokumentrob.ini"), "(datagrid1)\r\n0=600\r\n(datagrid2)\r\n");
    // Unlike a window section cut short, which gives notice 62, a grid header with no lines after
    // it is a normal end. The first grid still gets its 600 / 15 = 40.
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(w.DataGrid1->columnWidth(0), 40);
    EXPECT_EQ(sirine(w.DataGrid2), (std::vector<int>{60, 70, 80}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// The window has no DataGrid2, so asking for it in "append" mode gives notice 730 and no second
// section is written.
TEST_F(Kolone, SecondGridMissingFromTheWindow) {
    ListaProzor w(QStringLiteral("frmZalihe"), 3);
    postaviSirine(w.DataGrid1, {100, 100, 100});
    Funkcije::SnimiKolone(&w, w.DataGrid1, QStringLiteral("append"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("730 Kontrola 'datagrid2' nije pronađena")});
    EXPECT_FALSE(fajl(QStringLiteral("frmZalihe.ini")).contains("(datagrid2)"));

    // Lines of a second grid the window does not have are not put on the first grid.
    dijalozi.prikazano.clear();
    pisiLayout(QStringLiteral("frmZalihe.ini"), "(datagrid1)\r\n0=600\r\n(datagrid2)\r\n1=900\r\n");
    Funkcije::UcitajKolone(&w, w.DataGrid1);
    EXPECT_EQ(sirine(w.DataGrid1), (std::vector<int>{40, 100, 100}));
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
}

TEST_F(Kolone, MissingSettingsFolderIsCreated) {
    // Guards the premise: if the folder were already there, the save would prove nothing about
    // creating it.
    ASSERT_FALSE(QDir(putanja(QStringLiteral("settings"))).exists());
    ListaProzor w(QStringLiteral("frmFirma"), 3);
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    EXPECT_TRUE(fajl(QStringLiteral("frmFirma.ini")).startsWith("(frmfirma)\r\n"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// A failed creation does not end the saving. The lines are still attempted, and each one reports
// for itself.
TEST_F(Kolone, FileThatCannotBeCreated) {
    // A folder in the file's place: the creation fails, and so does every line after it.
    QDir().mkpath(putanja(QStringLiteral("settings/frmFirma.ini")));
    ListaProzor w(QStringLiteral("frmFirma"), 3);
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    const QStringList t = dijalozi.tekstovi();
    // One notice for the creation, three for the window section (its header and two sizes), one
    // for the grid header and three for its columns, 8 together. The exact count also makes t[0]
    // below valid.
    ASSERT_EQ(t.size(), 1 + 3 + 1 + 3);  // the creation, the window section, the grid section
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("75 ")));
    for (int i = 1; i < t.size(); ++i) EXPECT_EQ(t[i], QStringLiteral("52 Pogrešno ime ili broj fajla"));
    for (const auto& pr : dijalozi.prikazano) EXPECT_EQ(pr.dugmad, Dijalozi::Dugmad::OK);
}

namespace {
// A list window with a grid whose layout is written when it closes.
class ProzorRasporeda : public ProzorListe {
public:
    // The grid has no model, which is enough here because the test looks only at the window
    // section of the file.
    ProzorRasporeda() : ProzorListe(QStringLiteral("frmDokument")) {
        auto* t = new QTableView(this);
        t->setObjectName(QStringLiteral("DataGrid1"));
        resize(400, 300);
    }
};
}  // namespace

// Saving runs through the registry here: unloading the window writes its layout. A maximised frame
// must store the size it had before, so the next opening does not get the size of the whole area.
// The plain file name frmDokument.ini also requires RegGrupa to be empty, as this window otherwise
// takes the family code.
TEST_F(Kolone, AMaximisedWindowStoresTheSizeItComesBackTo) {
    auto mdi = napraviMdi();
    RegistarProzora::registrujVrstu(QStringLiteral("frmDokument"), [] { return new ProzorRasporeda; }, true);
    // Opens the window through the registry and returns the frame around it. The result is null
    // when no window came back or its parent is not an MDI frame, so callers check it before use.
    auto okvir = [] {
        Prozor* w = RegistarProzora::prikazi(QStringLiteral("frmDokument"));
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    };
    QMdiSubWindow* sub = okvir();
    ASSERT_TRUE(sub);
    sub->resize(500, 400);
    sub->showMaximized();
    // Lets the pending events of the maximising run before the state and size are checked.
    QApplication::processEvents();
    ASSERT_TRUE(sub->isMaximized());
    // If the maximised size happened to equal 500 by 400, the check on the file could not tell
    // which of the two was stored.
    ASSERT_NE(sub->size(), QSize(500, 400));
    RegistarProzora::istovari(QStringLiteral("frmDokument"));
    EXPECT_TRUE(fajl(QStringLiteral("frmDokument.ini")).startsWith("(frmdokument)\r\n 7500 \r\n 6000 \r\n"))
        << fajl(QStringLiteral("frmDokument.ini")).toStdString();
    // Events left from the unloading are handled before a window of the same name is opened again.
    QApplication::processEvents();
    // The next one opens at that size, inside the area.
    sub = okvir();
    ASSERT_TRUE(sub);
    // Only the size is carried over; the maximised state is not.
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(sub->size(), QSize(500, 400));
    zatvoriMdi(mdi);
}

TEST_F(Kolone, ALayoutTheFileHoldsAlreadyIsNotWrittenAgain) {
    // The file written anew is another file in the folder (written beside and put in place).
    auto inode = [this] {
        // Gives the file's inode number, or 0 when stat fails, so the ASSERT_NE below also proves
        // that the first save made a file.
        struct stat s {};
        return ::stat(QFile::encodeName(putanja(QStringLiteral("settings/frmFirma.ini"))).constData(), &s) == 0 ? s.st_ino
                                                                                                              : ino_t(0);
    };
    ListaProzor w(QStringLiteral("frmFirma"), 3);
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    const QByteArray prvi = fajl(QStringLiteral("frmFirma.ini"));
    const ino_t pre = inode();
    ASSERT_NE(pre, ino_t(0));
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    // Equal content alone would not show whether the file was rewritten, but a rewritten one would
    // have another inode. The new file is made while the old one still exists, so the two numbers
    // cannot be the same.
    EXPECT_EQ(inode(), pre);
    EXPECT_EQ(fajl(QStringLiteral("frmFirma.ini")), prvi);
    // A changed column is written.
    w.DataGrid1->setColumnWidth(1, 80);
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    EXPECT_NE(inode(), pre);
    EXPECT_NE(fajl(QStringLiteral("frmFirma.ini")), prvi);
    EXPECT_TRUE(fajl(QStringLiteral("frmFirma.ini")).contains("1=" + QByteArray::number(80 * 15) + "\r\n"));
    // A file marked read-only is still told of, even one that holds the layout already.
    QFile::setPermissions(putanja(QStringLiteral("settings/frmFirma.ini")), QFileDevice::ReadOwner);
    // Nothing has changed since the last save, so this would be a skipped write if the read-only
    // mark were not looked at first.
    Funkcije::SnimiKolone(&w, w.DataGrid1, QString());
    // Write permission returns before the ASSERT below, which could leave the test early.
    QFile::setPermissions(putanja(QStringLiteral("settings/frmFirma.ini")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The list was not cleared during this test, so a count of one also shows that the three
    // earlier saves gave no notice.
    ASSERT_EQ(dijalozi.tekstovi().size(), 1);
    EXPECT_TRUE(dijalozi.tekstovi().at(0).startsWith(QStringLiteral("75 ")));
}
