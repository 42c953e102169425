// The registers window: each family's list at load, from the selector and at a node; header
// sorts; type-ahead; the filter with texts that are no SQL; the next number; the editor of
// each register; register delete refusals; the document pop-up's states; a refused query.
#include "Okruzenje.h"

#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/Generator.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"
#include "documents/Stampa.h"
#include "documents/frmRegistratori.h"
#include "common/TabStrip.h"
#include "masterdata/frmNovi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>
#include <random>

namespace P = Promenljive;

namespace {

// Stands in for an editor window: remembers what it was handed when it loaded.
class Urednik : public Prozor {
public:
    explicit Urednik(const QString& ime) : Prozor(ime) {}
    static inline QStringList otvoreni;
protected:
    // Reads the globals at the moment of loading, so the window under test must have set the mode
    // and the number before it shows the editor.
    void Form_Load() override { otvoreni << Name() + QLatin1Char(' ') + P::Mod + QLatin1Char(' ') + QString::number(P::SledeciBroj); }
};

class RegistriProzor : public RavoTest {
protected:
    // Registers and documents already in the database are removed first, so the fixed ids are free
    // and the lists hold just what a test adds. The order matters further down: the window kinds
    // have to be registered before a test shows one, and rRadni has to exist before rPodRadni
    // names it as parent.
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        Sql::izvrsi(QStringLiteral("DELETE FROM registratori"));
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        // domacin owns the rest: the MDI area comes to it through the layout, the menus through
        // their parent. mdi and meni are plain pointers into it and die with it in TearDown.
        domacin = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(domacin.get());
        mdi = new QMdiArea;
        l->addWidget(mdi);
        meni = new QMenu(domacin.get());
        // Nothing here hands the menus to the window under test; the object names are the link, so
        // a name changed here breaks the pop-up tests.
        meni->setObjectName(QStringLiteral("mnuDokumentRep"));
        for (const char* ime : {"mnuNoviDok", "mnuBrisiDok", "mnuIzmeniDok", "mnuPrintDok", "mnuStornoDok", "mnuRazvezDok",
                                "mnuRealizuj", "mnuPregPovDok", "mnuDokumentRepDatPDV", "mnuDokumentRepIzvozExcel", "mnuFisk",
                                "mnuRadSaFajl", "mnuIzvestajDok", "mnuDokumentRepFitColumns"}) {
            QAction* a = meni->addAction(QString::fromLatin1(ime));
            a->setObjectName(QString::fromLatin1(ime));
        }
        auto* kolone = new QMenu(domacin.get());
        kolone->setObjectName(QStringLiteral("mnuColumns"));
        RegistarProzora::postaviMdi(mdi);
        frmRegistratori::registruj();
        // No printing of documents until a test gives one (a window registration of another
        // test may have left the program's).
        Stampa::postavi({});
        Urednik::otvoreni.clear();
        for (const char* ime : {"frmDokument", "frmDokumentPrenos", "frmIzvodDok", "frmNalogDok", "frmPos"}) {
            const QString n = QString::fromLatin1(ime);
            // The factory keeps its own copy of the name, since it is called long after this
            // loop's n is gone.
            RegistarProzora::registrujVrstu(n, [n] { return new Urednik(n); }, true);
        }
        // The stand-in editors make their commands built.
        Registri::postaviIzgradjene({Registri::Komanda::NoviDok, Registri::Komanda::IzmeniDok, Registri::Komanda::POS});
        rUlaz = registar(10, "UL", "U", 1, 0);
        rIzlaz = registar(11, "IZ", "I", 1, 0);
        rNar = registar(12, "NA", "I", 0, 0);
        rPrenos = registar(13, "PR", "P", 1, 0);
        rNiv = registar(14, "NI", "N", 1, 0);
        rBanka = registar(15, "BA", "B", 0, 0);
        rGk = registar(16, "GK", "G", 0, 0);
        rRadni = registar(17, "RN", "PRO", 0, 0);
        rPodRadni = registar(18, "RM", "I", 1, rRadni);
        Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_naziv) VALUES (7, 'Centralni')"));
        // BOB and BORA share two letters for the type-ahead. The fourth name holds a Serbian
        // letter, both LIKE wildcards, backslashes and a quote, written double as SQL wants it, so
        // a search text put unescaped into a query would show up as a wrong list or an error.
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'ANA'), (2, 'BOB'), (3, 'BORA'), (4, 'Šabac 50%_\\\\''')"));
    }
    // Takes things down in reverse: the windows first, while their kinds, the MDI area and the
    // database are still there, since closing the register window can write the tree's expansion.
    // The MDI pointer is withdrawn before domacin deletes the area it points to.
    void TearDown() override {
        Registri::postaviIzgradjene({});
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RegistarProzora::postaviMdi(nullptr);
        domacin.reset();
        RavoTest::TearDown();
    }
    // The id is given, not generated, so that tests can name it in keys. The name is the prefix
    // with " reg" after it, which is where captions such as "dokumenti : UL reg" come from; nad 0
    // puts the register directly under the root.
    static qint64 registar(qint64 id, const char* pref, const char* tip, int kol, qint64 nad) {
        return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_kol, r_nad) VALUES (?,?,?,?,?,?)"),
                          {id, QString::fromLatin1(pref), QString::fromLatin1(pref) + QStringLiteral(" reg"),
                           QString::fromLatin1(tip), kol, nad});
    }
    // Warehouse 7 and the date are the same for each document. An empty note is stored as NULL,
    // not as empty text. Returns the new d_id, which is not the number: broj is text and may hold
    // anything, as the number tests need.
    static qint64 dok(qint64 reg, const QString& broj, qint64 par = 1, int real = 0, const QString& nap = {}) {
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_par, d_mag, d_dat, d_real, d_nap) "
                                         "VALUES (?,?,?,7,'2024-03-01',?,?)"),
                          {reg, broj, par, real, nap.isEmpty() ? QVariant() : QVariant(nap)});
    }
    // Unloads the window first, so that the load runs anew with the family now in RegGrupa, which
    // has to be set before the window is shown. With a negative pozicija the list made at load
    // stays. A pointer from an earlier call must not be used afterwards.
    frmRegistratori* otvori(const char* grupa, int pozicija) {
        RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
        P::RegGrupa = QString::fromLatin1(grupa);
        auto* f = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        if (pozicija >= 0) f->izaberiGrupu(pozicija);
        return f;
    }
    // Making a node current from code chooses nothing, so the click handler is called as well. The
    // ASSERT leaves just this helper, not the test that called it: with a missing key the test
    // goes on with the earlier choice.
    static void cvor(frmRegistratori* f, const QString& kljuc) {
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, kljuc);
        ASSERT_NE(c, nullptr) << kljuc.toStdString();
        f->TreeView1->setCurrentItem(c);
        f->TreeView1_NodeClick(c);
    }
    // The tree key of a register: 10 gives "r10". The root's key is "n0".
    static QString r(qint64 id) { return QStringLiteral("r%1").arg(id); }
    static QStringList zaglavlja(frmRegistratori* f) {
        QStringList z;
        for (int i = 0; i < f->modelDokumenata()->columnCount(); ++i)
            z << f->modelDokumenata()->headerData(i, Qt::Horizontal).toString();
        return z;
    }
    // Reads the model's display text, so the values come as the user sees them: with the register
    // prefix where the list shows one, numbers formatted, in the present sort order.
    static QStringList kolona(frmRegistratori* f, int k) {
        QStringList z;
        for (int i = 0; i < f->modelDokumenata()->rowCount(); ++i)
            z << f->modelDokumenata()->data(f->modelDokumenata()->index(i, k)).toString();
        return z;
    }
    // Sends one key press per character with the key code 0, so a handler gets nothing but the
    // text to go by. sendEvent delivers at once, and the result can be checked right after the
    // call.
    static void kucaj(QWidget* w, const QString& tekst) {
        for (QChar c : tekst) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &e);
        }
    }
    QAction* stavka(const char* ime) { return meni->findChild<QAction*>(QString::fromLatin1(ime)) ? meni->findChild<QAction*>(QString::fromLatin1(ime)) : nullptr; }

    std::unique_ptr<QWidget> domacin;
    QMdiArea* mdi = nullptr;
    QMenu* meni = nullptr;
    qint64 rUlaz = 0, rIzlaz = 0, rNar = 0, rPrenos = 0, rNiv = 0, rBanka = 0, rGk = 0, rRadni = 0, rPodRadni = 0;
};

}  // namespace

// The same family can give different columns at three moments: at load, after the selector and at
// a node. Numbers 9 and 10 must come in that order, which sorting as text would turn round, and
// carry the prefix in the goods family's list (UL9) but not under one register (9).
TEST_F(RegistriProzor, EachFamilysListByMoment) {
    dok(rUlaz, QStringLiteral("9"));
    dok(rUlaz, QStringLiteral("10"));
    dok(rNiv, QStringLiteral("3"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat, i_pre) VALUES (?, '2', '2024-01-02', 1500.5)"), {rBanka});
    struct Slucaj {
        const char* grupa;
        int pozicija;        // -1: the load's list stays
        const char* cvor;    // null: no node chosen
        int kolona;
        const char* prva;    // the first three headings and the last
        const char* broj;    // the number column, rows in order
    };
    // Goods have 13 columns at load and 16 from the selector or a node. The positions 0 to 3 are
    // the selector's entries for rob, niv, fin and pro; gk is opened by its group alone. An empty
    // last text means that the test added no document of that family.
    const Slucaj slucajevi[] = {
        {"rob", -1, nullptr, 13, "d_id BROJ DATUM DATUM_PDV", "UL9 UL10"},
        {"rob", 0, nullptr, 16, "d_id BROJ DATUM PDV", "UL9 UL10"},
        {"rob", 0, "r10", 16, "d_id BROJ DATUM PDV", "9 10"},
        {"niv", 1, nullptr, 12, "d_id BROJ DATUM FAJL", "NI3"},
        {"fin", 2, nullptr, 8, "i_id BROJ DATUM NAPOMENA", "BA2"},
        {"fin", 2, "r15", 8, "i_id BROJ DATUM NAPOMENA", "2"},
        {"pro", 3, nullptr, 11, "d_id BROJ NARUČILAC FAJL", ""},
        {"gk", -1, "r16", 6, "d_id BROJ DATUM FAJL", ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.grupa) + " " + std::to_string(s.pozicija) + " " + (s.cvor ? s.cvor : "-"));
        frmRegistratori* f = otvori(s.grupa, s.pozicija);
        if (s.cvor) cvor(f, QString::fromLatin1(s.cvor));
        const QStringList z = zaglavlja(f);
        ASSERT_EQ(z.size(), s.kolona);
        EXPECT_EQ(QStringList({z.at(0), z.at(1), z.at(2), z.last()}).join(QLatin1Char(' ')), QString::fromUtf8(s.prva));
        EXPECT_EQ(kolona(f, 1).join(QLatin1Char(' ')), QString::fromLatin1(s.broj));
    }
}

// A gk window opens without columns, yet the sort fields by column are already known, as the check
// on column 4 shows. Choosing the root is enough to fill the list, and its number stands without
// the prefix: "1", not "GK1".
TEST_F(RegistriProzor, PostingOrdersShowNothingAndNoTabUntilANodeIsChosen) {
    dok(rGk, QStringLiteral("1"));
    frmRegistratori* f = otvori("gk", -1);
    EXPECT_EQ(f->modelDokumenata()->columnCount(), 0);
    EXPECT_EQ(f->stanje().PoljaKolona.at(4), QStringLiteral("d_nalgkps"));
    cvor(f, QStringLiteral("n0"));
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("1")});
    f->lista()->sortiraj(4);  // POC_STANJE sorts by its own column
    EXPECT_EQ(P::DokOrder.sql, QStringLiteral(" order by d_nalgkps"));
}

// The list's rows are as high as the grid's font needs (its line and a few pixels, or a
// cell editor in that font), whatever font it is given, as in the other lists.
TEST_F(RegistriProzor, ListRowsAreAsHighAsTheirFontNeeds) {
    dok(rUlaz, QStringLiteral("1"));
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    ASSERT_GT(f->modelDokumenata()->rowCount(), 0);
    for (const double tacaka : {8.25, 14.0, 24.0}) {
        SCOPED_TRACE(tacaka);
        QFont font = f->DataGrid1->font();
        font.setPointSizeF(tacaka);
        // No reload comes after this, so the row height has to follow the change of the grid's
        // font by itself.
        f->DataGrid1->setFont(font);
        QLineEdit urednik;
        urednik.setFont(font);
        const int potrebno = std::max(QFontMetrics(font).height() + 6, urednik.sizeHint().height());
        EXPECT_EQ(f->DataGrid1->rowHeight(0), potrebno);
    }
}

// The document's line is 2 pieces at 1000.5, so the value is 2001, shown with a point for
// thousands and a comma for decimals. Asking for 12 decimals gives 10, so the count is cut there.
// Column 10 turns d_real 1 into "Da".
TEST_F(RegistriProzor, ValuesDecimalsAndYesNo) {
    const qint64 d = dok(rIzlaz, QStringLiteral("1"), 1, 1);
    Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv, a_por) VALUES (900, 'X', 'X', 20)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_kol, i_ncena, i_pcena, i_por) VALUES (?, 900, 7, 2, 1000.5, 1500, 20)"), {d});
    struct Slucaj {
        int decimale;
        const char* nv;
    };
    for (const Slucaj& s : {Slucaj{0, "2.001"}, Slucaj{2, "2.001,00"}, Slucaj{12, "2.001,0000000000"}}) {
        SCOPED_TRACE(s.decimale);
        P::Decimale = qint16(s.decimale);
        frmRegistratori* f = otvori("rob", 0);
        cvor(f, r(rIzlaz));
        EXPECT_EQ(kolona(f, 13), QStringList{QString::fromLatin1(s.nv)});
        EXPECT_EQ(kolona(f, 10), QStringList{QStringLiteral("Da")});
        f->lista()->sortiraj(13);  // by the value, still shown
        EXPECT_EQ(kolona(f, 13), QStringList{QString::fromLatin1(s.nv)});
    }
}

// The cases run on one window, and each starts from the order the one before left: column 5
// ascending, the same column again descending, then a new column ascending again. Document 1
// belongs to BOB and 2 to ANA, so the order by partner differs from the order by number.
TEST_F(RegistriProzor, HeaderSortToggles) {
    dok(rUlaz, QStringLiteral("1"), 2);
    dok(rUlaz, QStringLiteral("2"), 1);
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    struct Slucaj {
        int kolona;
        const char* order;
        const char* smer;
        const char* partneri;
    };
    const Slucaj slucajevi[] = {
        {5, " order by p_naziv", " asc", "ANA BOB"},
        {5, " order by p_naziv", " desc", "BOB ANA"},
        {2, " order by d_dat", " asc", nullptr},
        {1, " order by d_broj", " asc", nullptr},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.order);
        f->lista()->sortiraj(s.kolona);
        EXPECT_EQ(P::DokOrder.sql, QString::fromLatin1(s.order));
        EXPECT_EQ(P::DokSmer.sql, QString::fromLatin1(s.smer));
        if (s.partneri) EXPECT_EQ(kolona(f, 5).join(QLatin1Char(' ')), QString::fromLatin1(s.partneri));
    }
    // The load's list sorts the number numerically; a node orders by it already, so the
    // first click on BROJ turns the direction.
    f = otvori("rob", -1);
    cvor(f, r(rUlaz));
    f->lista()->sortiraj(1);
    EXPECT_EQ(P::DokOrder.sql, QStringLiteral(" order by d_brojn"));
    EXPECT_EQ(P::DokSmer.sql, QStringLiteral(" desc"));
}

// The rows hold ANA, BOB, BORA and the fourth partner. Each key lengthens the text and moves to
// the row that begins with it: "b" and "bo" give BOB, "boR" gives BORA. "boRx" fits no row, so the
// key is dropped and both row and text stay.
TEST_F(RegistriProzor, TypeAheadInTheModel) {
    dok(rUlaz, QStringLiteral("1"), 1);
    dok(rUlaz, QStringLiteral("2"), 2);
    dok(rUlaz, QStringLiteral("3"), 3);
    dok(rUlaz, QStringLiteral("4"), 4);
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    // The search works in the current column, so the cursor is put into the partner column, 5,
    // first.
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 5));
    struct Slucaj {
        const char* znak;
        int red;
        const char* oznaka;
    };
    const Slucaj slucajevi[] = {{"b", 1, "b"}, {"o", 1, "bo"}, {"R", 2, "boR"}, {"x", 2, "boR"}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.znak);
        kucaj(f->DataGrid1, QString::fromLatin1(s.znak));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), s.red);
        EXPECT_EQ(P::TekstPretrage, QString::fromLatin1(s.oznaka));
    }
    // Quote, wildcard and Serbian letters match literally and fold case, with no SQL.
    QKeyEvent gore(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // The text typed so far has to end before the next search. If "boR" were kept, "boRš" would
    // fit no row and the cursor would stay on row 0.
    QApplication::sendEvent(f->DataGrid1, &gore);
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 5));
    kucaj(f->DataGrid1, QStringLiteral("šABAC 50%_"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 3);
}

// The chosen register holds 12 for ANA, 5 for the partner with the odd characters and 7 for BOB;
// the second 12 is in another register and must stay out. The filter looks in the number, the
// partner, the warehouse and the note.
TEST_F(RegistriProzor, FilterTexts) {
    dok(rUlaz, QStringLiteral("12"), 1);
    dok(rUlaz, QStringLiteral("5"), 4, 0, QStringLiteral("it's"));
    dok(rUlaz, QStringLiteral("7"), 2, 0, QStringLiteral("a\\b"));
    dok(rIzlaz, QStringLiteral("12"), 2);
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    struct Slucaj {
        const char* tekst;
        const char* brojevi;
    };
    // "%" and "_" find just document 5, whose partner's name contains them; as wildcards they
    // would return all three. The backslash finds 5 by its partner and 7 by its note, "centr"
    // finds all three by the warehouse Centralni, and "x%" finds none.
    const Slucaj slucajevi[] = {
        {"", "5 7 12"},     {"12", "12"},   {"'", "5"},  {"%", "5"},  {"_", "5"},
        {"\\", "5 7"},     {"Š", "5"},      {"ša", "5"}, {"centr", "5 7 12"}, {"x%", ""},
    };
    f->chkFilter->setChecked(true);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        f->txtFilter->setText(QString::fromUtf8(s.tekst));
        f->chkFilter_Click();
        EXPECT_EQ(kolona(f, 1).join(QLatin1Char(' ')), QString::fromLatin1(s.brojevi));
    }
    // The filter stays on across registers; Enter turns it off and on again.
    f->txtFilter->setText(QStringLiteral("12"));
    cvor(f, r(rIzlaz));
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("12")});
    cvor(f, r(rUlaz));
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("12")});
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f->txtFilter, &enter);
    EXPECT_FALSE(f->chkFilter->isChecked());
    // With the filter off, the condition is back to the register's own, with nothing of the filter
    // left in it.
    EXPECT_EQ(P::DokWhere, f->stanje().OsnovniWhere);
    EXPECT_EQ(kolona(f, 1).size(), 3);
    QApplication::sendEvent(f->txtFilter, &enter);
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("12")});
}

// sledeciBroj returns the highest number in the register as it stands, without adding one: 9 and
// 10 give 10. A number counts by its leading digits, so "12/B" is 12, while text that begins with
// no number is 0, as is an empty register.
TEST_F(RegistriProzor, NextNumber) {
    struct Slucaj {
        QStringList brojevi;
        double sledeci;
    };
    const Slucaj slucajevi[] = {
        {{}, 0}, {{"9", "10"}, 10}, {{"12/B", "3"}, 12}, {{"abc"}, 0}, {{""}, 0}, {{" 12", "11"}, 12},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.brojevi.join(QLatin1Char(',')).toStdString());
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        for (const QString& b : s.brojevi) dok(rUlaz, b);
        // A higher number in another register, which would show if the query left the register
        // out.
        dok(rIzlaz, QStringLiteral("99"));
        EXPECT_EQ(Registri::sledeciBroj(QStringLiteral("rob"), rUlaz), s.sledeci);
    }
    // The filter narrowing the list changes nothing: the editor gets the register's highest.
    frmRegistratori* f = otvori("rob", 0);
    // The last case left " 12" and "11". Filtering by 11 hides the 12 from the list, yet the
    // editor must be given 12, so the number cannot be taken from the rows on show.
    cvor(f, r(rUlaz));
    f->chkFilter->setChecked(true);
    f->txtFilter->setText(QStringLiteral("11"));
    f->chkFilter_Click();
    f->cmdNoviDok_Click();
    EXPECT_EQ(Urednik::otvoreni, QStringList{QStringLiteral("frmDokument new 12")});
    EXPECT_FALSE(f->isEnabled());
}

// The next number follows the largest number as the program reads numbers (val), whatever
// the numbers hold: Jet's hexadecimal and octal numbers, "d" exponents and the blanks that
// the kept numeric value (d_brojn) reads otherwise stand above or below it.
TEST_F(RegistriProzor, NextNumberFollowsTheLargestValueOfEveryKindOfNumber) {
    struct Slucaj {
        QStringList brojevi;
        double najveci;
    };
    // Some rows by value: "&HFFFF" is read as a signed 16-bit number, −1, which is still above −3;
    // "1 2 3" is 123, since blanks between digits are skipped; 9007199254740993 is beyond the
    // whole numbers a double holds exactly and becomes 9007199254740992; "1e400" overflows to
    // infinity, which compares equal to itself.
    const Slucaj slucajevi[] = {
        {{"&H7FFF", "5"}, 32767},           // d_brojn of "&H7FFF" is 0
        {{"&o17", "3"}, 15},
        {{"&HFFFF", "-3"}, -1},
        {{"1d3", "900"}, 1000},             // d_brojn 1
        {{" 2 D 3", "100"}, 2000},
        {{"5e-\t3", "4"}, 5},               // val leaves the exponent after the tab: d_brojn 0.005
        {{"\f-5", "-7"}, 0},                // val reads nothing after a form feed: d_brojn -5
        {{"12", "\v13"}, 12},               // d_brojn 13
        {{"1e3", "999"}, 1000},
        {{"1 2 3", "99"}, 123},
        {{"12/B", "12s", "11"}, 12},
        {{"-3", "-1.5"}, -1.5},
        {{"+7", "- 8"}, 7},
        {{"0.30000000000000004", "0.3"}, 0.30000000000000004},
        {{"9007199254740993", "9007199254740991"}, 9007199254740992.0},
        {{"1e400", "5"}, std::numeric_limits<double>::infinity()},
        {{"abc", ""}, 0},
    };
    // The yardstick: val over each row of the register, with no shortcut through d_brojn. SQLite
    // has no val of its own, so the connection must supply it.
    const QString stari = QStringLiteral("SELECT max(val(d_broj)) FROM dokumenti WHERE d_reg=?");
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.brojevi.join(QLatin1Char(',')).toStdString());
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        for (const QString& b : s.brojevi) dok(rUlaz, b);
        dok(rIzlaz, QStringLiteral("&H7FFF"));
        EXPECT_EQ(Registri::sledeciBroj(QStringLiteral("rob"), rUlaz), s.najveci);
        EXPECT_EQ(Sql::vrednost(stari, {rUlaz}).toDouble(), s.najveci);
    }
    // Numbers of digits, signs, points, exponents, blanks and now and then a letter, at random:
    // the same as the largest val of all of them.
    std::mt19937 slucaj(47);
    // Digits fill 40 of these 47 characters, so the texts are mostly numbers of some kind. The
    // generator has a fixed seed and its values are cut by the remainder alone, so each run makes
    // the same texts and a failure can be repeated.
    const QString cesti = QStringLiteral("0123456789012345678901234567890123456789 .+-eE\t");
    const QString retki = QStringLiteral("&HhOodD\v\f\r\n/sA");
    // Each round stores 1 to 8 numbers of 1 to 7 characters. On average one character in eight
    // comes from the rare set, with the letters and control characters on which val and the stored
    // d_brojn may differ. The trace prints the round's texts, joined by a bar.
    for (int krug = 0; krug < 400; ++krug) {
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        QStringList brojevi;
        for (int i = 0, n = 1 + int(slucaj() % 8); i < n; ++i) {
            QString b;
            for (int k = 0, d = 1 + int(slucaj() % 7); k < d; ++k)
                b += slucaj() % 8 ? cesti.at(slucaj() % cesti.size()) : retki.at(slucaj() % retki.size());
            brojevi << b;
            dok(rUlaz, b);
        }
        SCOPED_TRACE(brojevi.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(Registri::sledeciBroj(QStringLiteral("rob"), rUlaz), Sql::vrednost(stari, {rUlaz}).toDouble());
    }
}

TEST_F(RegistriProzor, EditorOfEachRegister) {
    for (qint64 reg : {rUlaz, rIzlaz, rPrenos, rNiv, rGk}) dok(reg, QStringLiteral("1"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, '1')"), {rBanka});
    const qint64 rNestaje = registar(30, "XX", "U", 1, 0);
    dok(rNestaje, QStringLiteral("1"));
    struct Slucaj {
        const char* grupa;
        int pozicija;
        qint64 reg;
        const char* editor;  // empty: none opens and the window stays enabled
        bool obrisan;        // the register is removed by another instance after the choice
    };
    const Slucaj slucajevi[] = {
        {"rob", 0, rUlaz, "frmDokument", false},   {"rob", 0, rIzlaz, "frmDokument", false},
        {"rob", 0, rPrenos, "frmDokumentPrenos", false}, {"niv", 1, rNiv, "frmDokument", false},
        {"fin", 2, rBanka, "frmIzvodDok", false},  {"gk", -1, rGk, "frmNalogDok", false},
        {"rob", 0, rNestaje, "", true},
    };
    for (const Slucaj& s : slucajevi) {
        for (bool nov : {true, false}) {
            SCOPED_TRACE(std::string(s.grupa) + " " + std::to_string(s.reg) + (nov ? " new" : " chg"));
            // An editor still loaded from the pass before would be shown again without loading,
            // and would leave no entry in otvoreni.
            RegistarProzora::istovari(QString::fromLatin1(s.editor));
            Urednik::otvoreni.clear();
            frmRegistratori* f = otvori(s.grupa, s.pozicija);
            cvor(f, r(s.reg));
            f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 1));
            // Removed after the node was chosen, so the handler cannot rely on what the window
            // remembers and has to look the register up again.
            if (s.obrisan) Sql::izvrsi(QStringLiteral("DELETE FROM registratori WHERE r_id=?"), {s.reg});
            nov ? f->cmdNoviDok_Click() : f->cmdIzmeniDok_Click();
            const QString ocekivan = QString::fromLatin1(s.editor);
            EXPECT_EQ(Urednik::otvoreni.size(), ocekivan.isEmpty() ? 0 : 1);
            if (!ocekivan.isEmpty() && !Urednik::otvoreni.isEmpty())
                EXPECT_TRUE(Urednik::otvoreni.first().startsWith(ocekivan + QLatin1Char(' ')));
            EXPECT_EQ(f->isEnabled(), ocekivan.isEmpty());
            EXPECT_EQ(P::PozicijaReda, 0);
            if (s.obrisan) registar(s.reg, "XX", "U", 1, 0);
        }
    }
    // By type, for types the goods tree never shows.
    struct Tip {
        const char* grupa;
        const char* tip;
        const char* editor;
    };
    // The type is compared without regard to case, as "i" shows. An unknown or empty type and an
    // unknown family give an empty name, which means that there is nothing to open.
    const Tip tipovi[] = {{"rob", "N", "frmDokument"}, {"rob", "i", "frmDokument"}, {"rob", "Z", ""},
                          {"rob", "", ""}, {"pro", "PRO", "frmDokument"}, {"xyz", "U", ""}};
    for (const Tip& t : tipovi) {
        SCOPED_TRACE(std::string(t.grupa) + " " + t.tip);
        EXPECT_EQ(Registri::editor(QString::fromLatin1(t.grupa), QString::fromLatin1(t.tip)), QString::fromLatin1(t.editor));
    }
    // The root: nothing opens.
    Urednik::otvoreni.clear();
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, QStringLiteral("n0"));
    f->cmdNoviDok_Click();
    EXPECT_TRUE(Urednik::otvoreni.isEmpty());
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(RegistriProzor, PosOnlyOnStockMovingOutputRegisters) {
    struct Slucaj {
        qint64 reg;
        bool otvara;
    };
    for (const Slucaj& s : {Slucaj{rUlaz, false}, Slucaj{rNar, false}, Slucaj{rIzlaz, true}}) {
        SCOPED_TRACE(s.reg);
        RegistarProzora::istovari(QStringLiteral("frmPos"));
        Urednik::otvoreni.clear();
        dijalozi.prikazano.clear();
        frmRegistratori* f = otvori("rob", 0);
        cvor(f, r(s.reg));
        EXPECT_EQ(f->cmdPOS->isEnabled(), s.otvara);
        // Called even when the button is disabled: the handler checks again by itself and answers
        // with the message instead of opening the window.
        f->cmdPOS_Click();
        EXPECT_EQ(Urednik::otvoreni.size(), s.otvara ? 1 : 0);
        EXPECT_EQ(dijalozi.prikazano.size(), s.otvara ? 0 : 1);
        if (!s.otvara)
            EXPECT_EQ(dijalozi.prikazano.first().tekst,
                      QStringLiteral("POS modul ne možete koristiti na odabranom registratoru.\n"
                                     "POS modul možete koristiti na registratorima izlaza koji utiču na zalihe."));
    }
}

TEST_F(RegistriProzor, ButtonsOfAWorkOrdersSubRegister) {
    frmRegistratori* f = otvori("pro", 3);
    cvor(f, r(rPodRadni));
    for (QPushButton* b : {f->cmdNov, f->cmdIzmena, f->cmdBrisi, f->cmdNoviDok, f->cmdBrisiDok, f->cmdIzmeniDok})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A new register inside a work-order register is refused and the root becomes the choice.
    f->cmdNov_Click();
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), QStringLiteral("n0"));
    EXPECT_EQ(P::RegID, QStringLiteral("0"));
}

// An ordinary register with a register under it is refused, while a PRO register may take its
// sub-register along as long as no document lies in it. For a bank register the rows of izvodi
// count as documents.
TEST_F(RegistriProzor, RegisterDeleteRefusals) {
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, '1')"), {rBanka});
    const qint64 prazan = registar(40, "PZ", "U", 1, 0);
    const qint64 roditelj = registar(41, "RO", "U", 1, 0);
    registar(42, "DE", "U", 1, roditelj);
    const qint64 radni = registar(43, "RA", "PRO", 0, 0);
    const qint64 podRadni = registar(44, "RB", "I", 1, radni);
    struct Slucaj {
        qint64 reg;
        Registri::Brisanje ishod;
    };
    dok(rUlaz, QStringLiteral("1"));
    const Slucaj slucajevi[] = {
        {prazan, Registri::Brisanje::Moze},         {roditelj, Registri::Brisanje::ImaRegistre},
        {rUlaz, Registri::Brisanje::ImaDokumente},  {rBanka, Registri::Brisanje::ImaDokumente},
        {radni, Registri::Brisanje::Moze},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.reg);
        EXPECT_EQ(Registri::mozeBrisanjeRegistra(s.reg), s.ishod);
    }
    dok(podRadni, QStringLiteral("1"));
    // The document lies in the sub-register, yet the question is about the parent, so the check
    // has to look one level down.
    EXPECT_EQ(Registri::mozeBrisanjeRegistra(radni), Registri::Brisanje::ImaDokumente);
    Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_reg=?"), {podRadni});

    // Through the window: the work-order register goes with its sub-register, logged once.
    frmRegistratori* f = otvori("pro", 3);
    cvor(f, r(radni));
    dijalozi.odgovori << Dijalozi::Odgovor::Da;
    f->cmdBrisi_Click();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori WHERE r_id IN (?, ?)"), {radni, podRadni}).toInt(), 0);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id DESC LIMIT 1")).toString(),
              QStringLiteral("Brisanje registratora, id=%1").arg(radni));
    EXPECT_EQ(P::RegID, QStringLiteral("0"));  // the family's root is chosen after a delete
    EXPECT_FALSE(Stablo::nadji(f->TreeView1, r(radni)));
}

// The check before the question finds the register empty. The hook then stores a document while
// the question is up, and the answer is Yes; a second check after the answer has to find it.
// Without that the document would be left pointing to a register that is gone.
TEST_F(RegistriProzor, RegisterDeleteRefusesADocumentAnotherInstanceSavedWhileTheQuestionWasOpen) {
    const qint64 prazan = registar(40, "PZ", "U", 1, 0);
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(prazan));
    // Called for each dialog as it is shown, so the text is compared, to act on the question alone
    // and not on the refusal that follows it.
    dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
        if (p.tekst.startsWith(QStringLiteral("Da li ste sigurni da brisete registrator")))
            uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj) VALUES (?, '1')"), {prazan});
    };
    dijalozi.odgovori << Dijalozi::Odgovor::Da;
    f->cmdBrisi_Click();
    // The hook holds locals of this test by reference and is emptied before they go.
    dijalozi.priPrikazu = {};
    ASSERT_EQ(dijalozi.prikazano.size(), 2);
    EXPECT_EQ(dijalozi.prikazano[1].tekst,
              QStringLiteral("Nije moguće brisanje. Postoje dokumenti unutar odabranog registratora!"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM registratori WHERE r_id = ?"), {prazan}).toInt(), 1);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), 0);
    EXPECT_TRUE(Stablo::nadji(f->TreeView1, r(prazan)));
}

// The first order is realised already (d_real 1), the second is not, so "mnuRealizuj" is on for
// row 1 alone. At the root the commands that need one register are off, while printing stays on in
// each case.
TEST_F(RegistriProzor, DocumentPopUpStates) {
    dok(rNar, QStringLiteral("1"), 1, 1);
    dok(rNar, QStringLiteral("2"), 1, 0);
    frmRegistratori* f = otvori("pro", 3);
    f->otvoriMeni(QPoint(0, 0));
    EXPECT_FALSE(meni->findChild<QAction*>(QStringLiteral("mnuNoviDok")) &&
                 meni->findChild<QAction*>(QStringLiteral("mnuNoviDok"))->isVisible());
    struct Slucaj {
        const char* cvor;
        int red;
        bool realizuj;
        bool registarske;
    };
    const Slucaj slucajevi[] = {{"n0", 0, false, false}, {"r12", 0, false, true}, {"r12", 1, true, true}};
    f = otvori("rob", 0);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.cvor) + " " + std::to_string(s.red));
        cvor(f, QString::fromLatin1(s.cvor));
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(s.red, 0));
        f->otvoriMeni(QPoint(0, 0));
        meni->hide();
        EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmRegistratori"));
        auto a = [&](const char* ime) {
            for (QAction* x : meni->actions())
                if (x->objectName() == QLatin1String(ime)) return x;
            return static_cast<QAction*>(nullptr);
        };
        EXPECT_TRUE(a("mnuNoviDok")->isVisible());
        EXPECT_FALSE(a("mnuFisk")->isVisible());
        EXPECT_EQ(a("mnuRealizuj")->isEnabled(), s.realizuj);
        for (const char* ime : {"mnuNoviDok", "mnuBrisiDok", "mnuIzmeniDok", "mnuStornoDok", "mnuRazvezDok", "mnuRadSaFajl",
                                "mnuPregPovDok"})
            EXPECT_EQ(a(ime)->isEnabled(), s.registarske) << ime;
        // The fiscal device's items are never offered.
        EXPECT_FALSE(a("mnuFisk")->isEnabled());
        EXPECT_TRUE(a("mnuPrintDok")->isEnabled());
    }
}

// DokWhere is the condition the refresh works with, so the test writes it directly. Empty, it lets
// both families through, two documents in a window opened for goods. With an unknown column the
// query fails: the refresh returns false, one message is shown and the two rows stay.
TEST_F(RegistriProzor, RefreshWithAnEmptyWhereAndARefusedQuery) {
    dok(rUlaz, QStringLiteral("1"));
    dok(rNiv, QStringLiteral("2"));
    frmRegistratori* f = otvori("rob", 0);
    P::DokWhere = DeoUpita();
    EXPECT_TRUE(f->OsveziDokumente());
    EXPECT_EQ(kolona(f, 1).size(), 2);  // every document the select part returns
    P::DokWhere = DeoUpita(QStringLiteral(" where nema_kolone=1"));
    EXPECT_FALSE(f->OsveziDokumente());
    ASSERT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(kolona(f, 1).size(), 2);  // the list stays as it was
}

// After a delete the cursor goes to the row above, 2 to 1, and stays at 0 when the first row went.
// The second case works on what the first left: "1 2 4" without its first row is "2 4".
TEST_F(RegistriProzor, DeleteFromTheListStandsOnTheRowAbove) {
    for (const char* b : {"1", "2", "3", "4"}) dok(rUlaz, QString::fromLatin1(b));
    frmRegistratori* f = otvori("rob", 0);
    // The root, or No: nothing happens.
    cvor(f, QStringLiteral("n0"));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 1));
    f->cmdBrisiDok_Click();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    cvor(f, r(rUlaz));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(2, 1));
    dijalozi.odgovori << Dijalozi::Odgovor::Ne;
    f->cmdBrisiDok_Click();
    EXPECT_EQ(kolona(f, 1).size(), 4);
    EXPECT_EQ(P::PozicijaReda, 2);
    struct Slucaj {
        int red;
        int posle;
        const char* ostali;
    };
    for (const Slucaj& s : {Slucaj{2, 1, "1 2 4"}, Slucaj{0, 0, "2 4"}}) {
        SCOPED_TRACE(s.red);
        dijalozi.prikazano.clear();
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(s.red, 1));
        dijalozi.odgovori << Dijalozi::Odgovor::Da << Dijalozi::Odgovor::Ne;
        f->cmdBrisiDok_Click();
        EXPECT_EQ(kolona(f, 1).join(QLatin1Char(' ')), QString::fromLatin1(s.ostali));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), s.posle);
        EXPECT_EQ(P::PozicijaReda, 0);
        ASSERT_EQ(dijalozi.prikazano.size(), 2);
        EXPECT_TRUE(dijalozi.prikazano.first().tekst.startsWith(QStringLiteral("Da li ste sigurni da brišete dokument 'UL reg - ")));
        EXPECT_EQ(P::RegID, QString::number(rUlaz));
    }
}

// A delete takes the document the list showed, or nothing: one another instance changed
// (a transfer's change stores it anew under a new id), or deleted, since the list was read
// is refused with a message, nothing removed and nothing logged; one still as shown goes
// with one log line.
TEST_F(RegistriProzor, ADeleteTakesOnlyTheVersionTheListShowed) {
    struct Slucaj {
        const char* opis;
        const char* grupa;
        int porodica;      // the family selector's entry, -1 none
        qint64 reg;
        const char* drugi;  // what the other instance does to document ?1 ("" nothing)
        bool obrisan;
    };
    // Each family gets a document changed, one removed and one left alone. A change counts even if
    // the visible values stay the same: a transfer under a new id, a statement whose entries got
    // new ids.
    const Slucaj slucajevi[] = {
        {"transfer saved anew", "rob", 0, rPrenos,
         "UPDATE dokumenti SET d_id = d_id + 1000 WHERE d_id = ?1", false},
        {"transfer deleted", "rob", 0, rPrenos, "DELETE FROM dokumenti WHERE d_id = ?1", false},
        {"transfer as shown", "rob", 0, rPrenos, "", true},
        {"order changed", "gk", -1, rGk, "UPDATE dokumenti SET d_nap = 'druga' WHERE d_id = ?1", false},
        {"order deleted", "gk", -1, rGk, "DELETE FROM dokumenti WHERE d_id = ?1", false},
        {"order as shown", "gk", -1, rGk, "", true},
        {"statement date changed", "fin", 2, rBanka, "UPDATE izvodi SET i_dat = '2024-05-05' WHERE i_id = ?1", false},
        {"statement entries replaced", "fin", 2, rBanka, "UPDATE kartice SET k_id = k_id + 1000 WHERE k_izvod = ?1", false},
        {"statement deleted", "fin", 2, rBanka, "DELETE FROM izvodi WHERE i_id = ?1", false},
        {"statement as shown", "fin", 2, rBanka, "", true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM izvodi"));
        Sql::izvrsi(QStringLiteral("DELETE FROM kartice"));
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
        const bool izvod = QLatin1String(s.grupa) == QLatin1String("fin");
        const qint64 id =
            izvod ? Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat) VALUES (?, 5, '2024-03-01')"), {s.reg})
                  : dok(s.reg, QStringLiteral("5"));
        if (izvod) Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_izvod, k_par, k_duguje) VALUES (?, 1, 10)"), {id});
        frmRegistratori* f = otvori(s.grupa, s.porodica);
        cvor(f, r(s.reg));
        ASSERT_EQ(f->modelDokumenata()->rowCount(), 1);
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 1));
        const QString drugi = QString::fromLatin1(s.drugi);
        // Runs after the list was read, so the window still shows the old version. ?1 is turned
        // into a plain placeholder, to which the id is bound.
        if (!drugi.isEmpty()) uDrugojInstanci(QString(drugi).replace(QStringLiteral("?1"), QStringLiteral("?")), {id});
        const QString tabela = izvod ? QStringLiteral("izvodi") : QStringLiteral("dokumenti");
        // Counted after the other instance's change, so a row it deleted is already missing here.
        // A refusal then means that the count does not move, and a delete that it falls by exactly
        // one.
        const qint64 pre = Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + tabela).toLongLong();
        dijalozi.prikazano.clear();
        // Assigned, not appended: a refused case may leave an answer unused, and it must not reach
        // the next case.
        dijalozi.odgovori = {Dijalozi::Odgovor::Da, Dijalozi::Odgovor::Ne};
        f->cmdBrisiDok_Click();
        const qint64 log = Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toLongLong();
        const qint64 posle = Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + tabela).toLongLong();
        if (s.obrisan) {
            EXPECT_EQ(posle, pre - 1);
            EXPECT_EQ(log, 1);
        } else {
            EXPECT_EQ(posle, pre);
            EXPECT_EQ(log, 0);
            ASSERT_FALSE(dijalozi.prikazano.isEmpty());
            EXPECT_EQ(dijalozi.prikazano.last().tekst, QStringLiteral("Dokument je u međuvremenu izmenjen ili obrisan."));
            // A refused delete must not have taken the statement's entry either: the two go
            // together or not at all.
            if (izvod) EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM kartice")).toLongLong(), 1);
        }
        RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
    }
}

// Deleting a bank statement chains the register's running balance again in the same write:
// the later statements open with the balance of the one now before them, and a first one
// removed hands the register's opening balance on.
TEST_F(RegistriProzor, DeletingAStatementChainsTheLaterOnes) {
    struct Slucaj {
        int red;             // the row deleted, in number order
        const char* lanac;   // number:previous:new of each statement left
    };
    // With the first statement gone, its opening 100 passes on, so statement 2 closes at 100 − 30
    // = 70 and statement 3 at 70 + 5 = 75. Without the second, the third opens with 110 and closes
    // at 115. Removing the last changes nothing before it.
    const Slucaj slucajevi[] = {
        {0, "2:100:70 3:70:75"},
        {1, "1:100:110 3:110:115"},
        {2, "1:100:110 2:110:80"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.red);
        Sql::izvrsi(QStringLiteral("DELETE FROM izvodi"));
        // Opening balance 100; credits raise the balance, debits lower it.
        Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat, i_pre, i_duguje, i_potrazuje, i_nov) VALUES "
                                   "(?, 1, '2024-03-01', 100, 0, 10, 110), (?, 2, '2024-03-02', 110, 30, 0, 80), "
                                   "(?, 3, '2024-03-03', 80, 0, 5, 85)"),
                    {rBanka, rBanka, rBanka});
        frmRegistratori* f = otvori("fin", 2);
        cvor(f, r(rBanka));
        ASSERT_EQ(f->modelDokumenata()->rowCount(), 3);
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(s.red, 1));
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        f->cmdBrisiDok_Click();
        // Each statement is written as number, previous and new balance, so 2:100:70 means that
        // number 2 opens with 100 and closes with 70.
        QStringList lanac;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT i_broj, i_pre, i_nov FROM izvodi ORDER BY i_broj"));
        while (Sql::sledeci(q))
            lanac << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                                                    QString::number(q.value(2).toDouble()));
        EXPECT_EQ(lanac.join(QLatin1Char(' ')), QString::fromLatin1(s.lanac));
        RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
    }
}

// The link is stored on the document picked: its d_nad gets the id of the one open in the editor.
// The first try, from a goods-out register, is refused; No and Cancel leave the pick running; Yes
// links, ends the pick and falls back to the root.
TEST_F(RegistriProzor, LinkPickAndTheRegisterAfterIt) {
    const qint64 trosak = dok(rUlaz, QStringLiteral("7"));
    const qint64 prijem = dok(rIzlaz, QStringLiteral("1"));
    // The receipt open in the editor, as the editor read it.
    P::DokumentID = prijem;
    P::DokumentVerzija = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id=?"), {prijem}).toLongLong();
    frmRegistratori* f = otvori("rob", 0);
    P::IzborAktivan = true;
    P::IzborMod = QStringLiteral("vezivanje");
    cvor(f, r(rIzlaz));
    EXPECT_TRUE(P::RegID.isEmpty());  // the family switch left none; a pick lists the register without choosing it
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 1));
    f->DataGrid1_DblClick();
    EXPECT_EQ(f->DataGrid1->currentIndex().column(), 2);  // off the number column
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(dijalozi.prikazano.first().tekst, QStringLiteral("Dokument možete vezati samo za dokument tipa 'Ulaz' vrste 'Troškovi'!"));
    EXPECT_TRUE(P::IzborAktivan);
    cvor(f, r(rUlaz));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    for (Dijalozi::Odgovor o : {Dijalozi::Odgovor::Ne, Dijalozi::Odgovor::Otkazi}) {
        dijalozi.odgovori << o;
        f->DataGrid1_DblClick();
        EXPECT_TRUE(P::IzborAktivan);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id=?"), {trosak}).toInt(), 0);
    }
    dijalozi.prikazano.clear();
    dijalozi.odgovori << Dijalozi::Odgovor::Da;
    f->DataGrid1_DblClick();
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{QStringLiteral("Da li ste sigurni da želite da vežete dokument ulaza robe za dokument : UL reg UL7?"),
                                                QStringLiteral("Dokument uspešno vezan")}));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id=?"), {trosak}).toLongLong(), prijem);
    EXPECT_FALSE(P::IzborAktivan);
    EXPECT_EQ(P::RegID, QStringLiteral("0"));  // the root remembered at load
    EXPECT_FALSE(f->isEnabled());
}

// The mode goes in two steps: the order is taken from the list, then a double-click in the tree
// names the target register. Grid and selector are disabled meanwhile. A target of the order's own
// type, I, is accepted; one of type U ends the mode without a document.
TEST_F(RegistriProzor, RealiseModeFromThePopUpToTheDoubleClick) {
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rNar));
    f->mnuRealizuj_Click();  // an empty list: nothing
    EXPECT_FALSE(f->realizacijaMod());
    const qint64 d = dok(rNar, QStringLiteral("3"));
    cvor(f, r(rNar));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    f->mnuRealizuj_Click();
    EXPECT_TRUE(f->realizacijaMod());
    EXPECT_FALSE(f->DataGrid1->isEnabled());
    EXPECT_FALSE(f->Combo1->isEnabled());
    cvor(f, QStringLiteral("n0"));
    f->TreeView1_DblClick();  // the root names no register: the mode waits on
    EXPECT_TRUE(f->realizacijaMod());
    cvor(f, r(rUlaz));
    f->TreeView1_DblClick();  // refused: another type
    EXPECT_FALSE(f->realizacijaMod());
    EXPECT_TRUE(f->DataGrid1->isEnabled());
    f->mnuRealizuj_Click();  // the list shows the goods-in register now: its first row is no order
    f->TreeView1_DblClick();
    cvor(f, r(rNar));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    f->mnuRealizuj_Click();
    // IZ has the same type as NA and holds no document yet, so the new one is IZ1 and not IZ3: the
    // number comes from the target register, not from the order.
    cvor(f, r(rIzlaz));
    dijalozi.prikazano.clear();
    f->TreeView1_DblClick();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Dokument realizovan u dokument IZ1")});
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_real FROM dokumenti WHERE d_id=?"), {d}).toInt(), 1);
    EXPECT_FALSE(f->cmdStampa->isEnabled());  // printing waits for the report engine
    EXPECT_TRUE(f->Combo1->isEnabled());
}

// The realised document names its order whatever the order's note and register prefix
// hold: a missing one counts as empty text.
TEST_F(RegistriProzor, RealisationKeepsItsReferenceWithoutANoteOrAPrefix) {
    struct Slucaj {
        const char* opis;
        const char* nap;   // nullptr: none
        const char* pref;  // nullptr: none
        const char* ocekivano;
    };
    // The note, a carriage return and the reference are joined into one text. In SQL, NULL joined
    // to text gives NULL, so a missing note or prefix would wipe out the reference unless it is
    // turned into empty text first.
    const Slucaj slucajevi[] = {
        {"a note and a prefix", "Hitno", "NA", "Hitno\r(po dokumentu: NA3)"},
        {"no note", nullptr, "NA", "\r(po dokumentu: NA3)"},
        {"no prefix", "Hitno", nullptr, "Hitno\r(po dokumentu: 3)"},
        {"neither", nullptr, nullptr, "\r(po dokumentu: 3)"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        // Removes the order and the document realised from it in the case before, so the query at
        // the end finds the one document in rIzlaz and not an older one.
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_pref = ? WHERE r_id = ?"),
                    {c.pref ? QVariant(QString::fromLatin1(c.pref)) : QVariant(), rNar});
        const qint64 d = dok(rNar, QStringLiteral("3"));
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap = ? WHERE d_id = ?"),
                    {c.nap ? QVariant(QString::fromLatin1(c.nap)) : QVariant(), d});
        frmRegistratori* f = otvori("rob", 0);
        cvor(f, r(rNar));
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
        f->mnuRealizuj_Click();
        cvor(f, r(rIzlaz));
        f->TreeView1_DblClick();
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_nap FROM dokumenti WHERE d_reg = ?"), {rIzlaz}).toString(),
                  QString::fromLatin1(c.ocekivano));
    }
}

// The generator asks for two values, here "abc" and 5. The first is no number, so it refuses and
// the document count stays as it was. The handler is called directly, as the button is not
// visible.
TEST_F(RegistriProzor, GeneratorButtonIsHiddenAndRefusesAnswersThatAreNoNumbers) {
    frmRegistratori* f = otvori("rob", 0);
    EXPECT_FALSE(f->cmdAuto->isVisible());
    cvor(f, r(rIzlaz));
    const QVariant pre = Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti"));
    dijalozi.unosi << QStringLiteral("abc") << QStringLiteral("5");
    f->cmdAuto_Click();
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Neispravan unos!"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti")), pre);
}

// The kind comes from the chosen register, or at the root from the document or the family.
// Goods-in splits by r_rob: "kalkulacija" with it, "dostavnica" without. A document id of 0 means
// no row, and then there is no kind even under a register.
TEST_F(RegistriProzor, PrintKindsRootIncluded) {
    const qint64 rRobaUlaz = registar(50, "RU", "U", 1, 0);
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_rob=1 WHERE r_id=?"), {rRobaUlaz});
    const qint64 dUlaz = dok(rRobaUlaz, QStringLiteral("1"));
    const qint64 dNiv = dok(rNiv, QStringLiteral("1"));
    struct Slucaj {
        const char* regId;
        int izbor;
        qint64 dokument;
        const char* vrsta;  // null: nothing printed
    };
    // Named variables, because the table keeps bare pointers from constData: the byte arrays have
    // to live as long as the table.
    const QByteArray ulaz = QByteArray::number(rUlaz), robaUlaz = QByteArray::number(rRobaUlaz), izlaz = QByteArray::number(rIzlaz),
                     prenos = QByteArray::number(rPrenos), radni = QByteArray::number(rRadni), gk = QByteArray::number(rGk);
    // The root may be given as "0" or as empty text. For dUlaz the document leads to its register,
    // a goods-in one with r_rob 1. At the selector's entry 2 the kind is "izvod" even for 77,
    // although the test stores no statement.
    const Slucaj slucajevi[] = {
        {ulaz.constData(), 0, 5, "dostavnica"},  {robaUlaz.constData(), 0, 5, "kalkulacija"},
        {izlaz.constData(), 0, 5, "faktura"},    {prenos.constData(), 0, 5, "prenos"},
        {radni.constData(), 3, 5, "radni nalog"}, {gk.constData(), -1, 5, "naloggk"},
        {"0", 0, dUlaz, "kalkulacija"},          {"", 1, dNiv, "nivelacija"},
        {"0", 2, 77, "izvod"},                   {"0", 0, 0, nullptr},
        {ulaz.constData(), 0, 0, nullptr},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.regId) + " " + std::to_string(s.izbor));
        const std::optional<QString> v = Stampa::vrsta(QString::fromLatin1(s.regId), s.izbor, s.dokument);
        EXPECT_EQ(v.has_value(), s.vrsta != nullptr);
        if (v && s.vrsta) EXPECT_EQ(*v, QString::fromLatin1(s.vrsta));
    }
    // Without the report engine the button is disabled; with a stand-in it prints the row.
    frmRegistratori* f = otvori("rob", 0);
    EXPECT_FALSE(f->cmdStampa->isEnabled());
    QStringList stampano;
    // The lambda keeps a reference to the local list, so printing is withdrawn below before the
    // list goes out of scope. The window is opened again after this, and the button is checked on
    // the newly loaded one.
    Stampa::postavi([&](qint64 id, QString& vrsta, int dodatak) { stampano << QStringLiteral("%1 %2 %3").arg(id).arg(vrsta).arg(dodatak); });
    f = otvori("rob", 0);
    EXPECT_TRUE(f->cmdStampa->isEnabled());
    cvor(f, QStringLiteral("n0"));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    f->cmdStampa_Click();
    Stampa::postavi({});
    EXPECT_EQ(stampano, QStringList{QStringLiteral("%1 kalkulacija 0").arg(dUlaz)});
}

TEST_F(RegistriProzor, KeysOfTheGridTheTreeAndTheFilterBox) {
    dok(rUlaz, QStringLiteral("1"));
    frmRegistratori* f = otvori("rob", 0);
    domacin->show();
    cvor(f, r(rUlaz));
    auto taster = [](QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // F12 stores the window for the pop-up's commands but leaves the items as they were.
    QAction* novi = nullptr;
    for (QAction* a : meni->actions())
        if (a->objectName() == QLatin1String("mnuNoviDok")) novi = a;
    ASSERT_TRUE(novi);
    // Set to the opposite of what opening the pop-up from the list gives for a chosen register; it
    // must still be off after F12.
    novi->setEnabled(false);
    P::AktivnaForma.clear();
    taster(f->DataGrid1, Qt::Key_F12);
    meni->hide();
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmRegistratori"));
    EXPECT_FALSE(novi->isEnabled());
    struct Slucaj {
        QWidget* od;
        int taster;
        QWidget* fokus;
    };
    const Slucaj slucajevi[] = {
        {f->DataGrid1, Qt::Key_F3, f->txtFilter},
        {f->txtFilter, Qt::Key_F3, f->DataGrid1},
        {f->DataGrid1, Qt::Key_Escape, f->TreeView1},
        {f->TreeView1, Qt::Key_Return, f->DataGrid1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.taster);
        s.od->setFocus();
        QApplication::processEvents();
        taster(s.od, s.taster);
        QApplication::processEvents();
        // Asks the window for its own focus child, which works even if the window is not the
        // active one and the application as a whole reports no focus.
        EXPECT_EQ(f->focusWidget(), s.fokus);
    }
    // Esc in the tree closes the window.
    taster(f->TreeView1, Qt::Key_Escape);
    // The close may still wait in the event queue after the key, hence the two turns of it before
    // the check.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegistratori")));
}

// Two things a window remembers can go stale: the document in the list and the register last
// chosen. The first must end in a refusal without a log line and a list read again, now empty; the
// second in the root's key "n0" once the tree of another family is shown.
TEST_F(RegistriProzor, RemovedMeanwhileAndARememberedNodeOfAnotherTree) {
    const qint64 d = dok(rUlaz, QStringLiteral("4"));
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 1));
    // Another instance removes the document first: the delete says so and logs nothing.
    Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id=?"), {d});
    dijalozi.odgovori << Dijalozi::Odgovor::Da << Dijalozi::Odgovor::Ne;
    f->cmdBrisiDok_Click();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), 0);
    EXPECT_EQ(dijalozi.tekstovi().last(), QStringLiteral("Dokument je u međuvremenu izmenjen ili obrisan."));
    EXPECT_TRUE(kolona(f, 1).isEmpty());
    // The remembered register is a key: after a family switch it is not in the tree, and a
    // pick ends on the family's root.
    EXPECT_EQ(f->zapamceniCvor(), r(rUlaz));
    f->izaberiGrupu(2);
    EXPECT_EQ(f->zapamceniCvor(), QStringLiteral("n0"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, '1')"), {rBanka});
    P::IzborAktivan = true;
    P::IzborMod = QStringLiteral("vezivanje");
    cvor(f, r(rBanka));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    f->DataGrid1_DblClick();  // refused: no cost register
    P::IzborMod = QStringLiteral("ucitavanje");
    f->DataGrid1_DblClick();  // statements have no lines to load; the pick ends
    EXPECT_FALSE(P::IzborAktivan);
    EXPECT_EQ(P::RegID, QStringLiteral("0"));
}

// ------------------------------------------------------------------ the window's own state

namespace {
// Unlike kucaj, this sends a key code, with text where the key types a character, because arrows,
// F12 and the like have no text to go by.
void pritisni(QWidget* w, int k, const QString& tekst = {}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, tekst);
    QApplication::sendEvent(w, &e);
}
// Bold marks the chosen node. A missing node counts as not bold, so the result of a lookup can be
// passed straight in.
bool podebljan(const QTreeWidgetItem* c) { return c && c->font(0).bold(); }
}  // namespace

// Walks one window through the keys, each case starting on the node the last one reached: down to
// IZ and NA, back to IZ, "u" to UL, Home to the root and End to the last register. Each stop must
// change RegID, caption, list and bold mark as a click would.
TEST_F(RegistriProzor, KeyboardChoiceInTheTreeActsAsTheClick) {
    dok(rUlaz, QStringLiteral("9"));
    dok(rIzlaz, QStringLiteral("5"));
    dok(rNar, QStringLiteral("1"));
    frmRegistratori* f = otvori("rob", 0);
    domacin->show();
    f->TreeView1->setFocus();
    ASSERT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), QStringLiteral("n0"));
    // The goods registers under the root by name: IZ, NA, PR, UL.
    struct Slucaj {
        int taster;
        const char* tekst;
        const char* cvor;
        const char* regId;
        const char* naslov;
        const char* brojevi;
    };
    const Slucaj slucajevi[] = {
        {Qt::Key_Down, "", "r11", "11", "dokumenti : IZ reg", "5"},
        {Qt::Key_Down, "", "r12", "12", "dokumenti : NA reg", "1"},
        {Qt::Key_Up, "", "r11", "11", "dokumenti : IZ reg", "5"},
        {Qt::Key_U, "u", "r10", "10", "dokumenti : UL reg", "9"},
        {Qt::Key_Home, "", "n0", "0", "dokumenti : Ulaz/Izlaz", "IZ5 NA1 UL9"},
        {Qt::Key_End, "", "r10", "10", "dokumenti : UL reg", "9"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.cvor);
        pritisni(f->TreeView1, s.taster, QString::fromLatin1(s.tekst));
        QTreeWidgetItem* c = f->TreeView1->currentItem();
        ASSERT_EQ(Stablo::kljuc(c), QString::fromLatin1(s.cvor));
        EXPECT_EQ(P::RegID, QString::fromLatin1(s.regId));
        EXPECT_EQ(f->Caption(), QString::fromLatin1(s.naslov));
        EXPECT_EQ(kolona(f, 1).join(QLatin1Char(' ')), QString::fromLatin1(s.brojevi));
        EXPECT_TRUE(podebljan(c));
    }
    // The commands act on the register the keyboard chose: its next number, its name.
    f->cmdNoviDok_Click();
    EXPECT_EQ(Urednik::otvoreni, QStringList{QStringLiteral("frmDokument new 9")});
    f->setEnabled(true);
    pritisni(f->TreeView1, Qt::Key_Up);
    ASSERT_EQ(P::RegID, QString::number(rPrenos));
    dijalozi.odgovori << Dijalozi::Odgovor::Ne;
    f->cmdBrisi_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Da li ste sigurni da brisete registrator : PR reg")});
    // Space chooses the current node again; a node made current by the program chooses nothing.
    Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_reg=?"), {rUlaz});
    // Current node and choice differ after this: the node is UL, RegID still PR. Space then has to
    // choose UL and read its list anew, which is empty because its document was deleted just
    // before.
    f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, r(rUlaz)));
    EXPECT_EQ(P::RegID, QString::number(rPrenos));
    pritisni(f->TreeView1, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(P::RegID, QString::number(rUlaz));
    EXPECT_TRUE(kolona(f, 1).isEmpty());
}

// After a save the current item is asked for again and compared by key, since an item pointer from
// before may belong to a tree that was rebuilt. The choice, its bold mark, the caption with the
// new name and the list all have to survive.
TEST_F(RegistriProzor, RenamedRegisterStaysChosen) {
    dok(rIzlaz, QStringLiteral("3"));
    frmNovi::registruj();
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rIzlaz));
    frmNovi* e = frmNovi::otvori({QStringLiteral("reg"), QStringLiteral("chg"), f});
    ASSERT_TRUE(e);
    e->Text1(1)->setText(QStringLiteral("Izlaz veleprodaja"));
    e->cmdSnimi_Click();
    ASSERT_EQ(Sql::vrednost(QStringLiteral("SELECT r_naziv FROM registratori WHERE r_id=?"), {rIzlaz}).toString(),
              QStringLiteral("Izlaz veleprodaja"));
    QTreeWidgetItem* c = f->TreeView1->currentItem();
    ASSERT_EQ(Stablo::kljuc(c), r(rIzlaz));
    EXPECT_TRUE(podebljan(c));
    // The mark belongs to the chosen node alone; the root must not have taken it while the tree
    // was filled.
    EXPECT_FALSE(podebljan(Stablo::nadji(f->TreeView1, QStringLiteral("n0"))));
    EXPECT_EQ(f->Caption(), QStringLiteral("dokumenti : Izlaz veleprodaja"));
    EXPECT_EQ(P::RegID, QString::number(rIzlaz));
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("3")});
    // A new register leaves the tree on the register chosen, which the new one hangs under.
    e = frmNovi::otvori({QStringLiteral("reg"), QStringLiteral("new"), f});
    ASSERT_TRUE(e);
    e->Text1(0)->setText(QStringLiteral("IV"));
    e->Text1(1)->setText(QStringLiteral("Izlaz vp 2"));
    e->cmdSnimi_Click();
    EXPECT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), r(rIzlaz));
    EXPECT_EQ(P::RegID, QString::number(rIzlaz));
}

// A new window replaces the old one under the same kind, so the tab bar must hold one tab
// throughout, renamed for each family. The second half loads the goods list with a sort, a search
// text and a choice, then switches, and none of them may remain.
TEST_F(RegistriProzor, EachFamilyOpensUnderItsOwnNameAndASwitchLeavesNothingOfTheLast) {
    TabStrip trake;
    // A local object behind a global pointer: the test unloads the windows and withdraws the
    // pointer at its end, before trake is destroyed.
    TabStrip::postaviGlavnu(&trake);
    dok(rUlaz, QStringLiteral("1"), 1);
    dok(rUlaz, QStringLiteral("2"), 2);
    struct Slucaj {
        const char* grupa;
        int pozicija;
        const char* naslov;
    };
    const Slucaj slucajevi[] = {{"rob", 0, "Ulaz/Izlaz"}, {"niv", 1, "Nivelacije"}, {"fin", 2, "Izvodi"},
                                {"pro", 3, "Radni nalozi"}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.grupa);
        frmRegistratori* f = otvori(s.grupa, s.pozicija);
        EXPECT_EQ(f->Caption(), QString::fromUtf8(s.naslov));
        ASSERT_EQ(trake.brojTabova(), 1);
        EXPECT_EQ(trake.naslov(1), QString::fromUtf8(s.naslov));
    }
    // Goods sorted by partner, descending, with a search typed and a register chosen; then
    // the selector's bank statements.
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    f->lista()->sortiraj(5);
    f->lista()->sortiraj(5);
    QHeaderView* h = f->DataGrid1->horizontalHeader();
    ASSERT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), 5);
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 5));
    kucaj(f->DataGrid1, QStringLiteral("a"));
    ASSERT_EQ(f->Label1->text(), QStringLiteral("a"));
    f->Combo1->setCurrentIndex(2);
    f->Combo1_Click();
    EXPECT_EQ(f->Caption(), QStringLiteral("Izvodi"));
    EXPECT_EQ(trake.naslov(1), QStringLiteral("Izvodi"));
    EXPECT_TRUE(f->Label1->text().isEmpty());
    EXPECT_TRUE(P::TekstPretrage.isEmpty());
    // Either form of no arrow will do: the indicator hidden, or shown for no section, which is −1.
    EXPECT_FALSE(h->isSortIndicatorShown() && h->sortIndicatorSection() >= 0);
    // The arrow follows the order the list is in: a register orders by its number.
    cvor(f, r(rBanka));
    f->lista()->sortiraj(1);
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    RegistarProzora::istovariSve();
    TabStrip::postaviGlavnu(nullptr);
}

// Document 4 has one line, 2 pieces at 100 and 150, hence 200,00 and 300,00; document 10 has none.
// The list made at load or by the selector has 12 columns without values; once a node is chosen,
// the root included, it has 16.
TEST_F(RegistriProzor, LevellingNodesListGoodsWithValues) {
    const qint64 d = dok(rNiv, QStringLiteral("4"));
    dok(rNiv, QStringLiteral("10"));
    Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv, a_por) VALUES (900, 'X', 'X', 20)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_kol, u_ncena, u_pcena, u_por) VALUES (?, 900, 7, 2, 100, 150, 20)"), {d});
    P::Decimale = 2;
    struct Slucaj {
        int pozicija;        // -1: the load's list
        const char* cvor;    // null: no node chosen
        int kolona;
        const char* broj;
    };
    const Slucaj slucajevi[] = {
        {-1, nullptr, 12, "NI4 NI10"}, {1, nullptr, 12, "NI4 NI10"},
        {1, "n0", 16, "NI4 NI10"},     {1, "r14", 16, "4 10"},     {-1, "r14", 16, "4 10"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::to_string(s.pozicija) + " " + (s.cvor ? s.cvor : "-"));
        frmRegistratori* f = otvori("niv", s.pozicija);
        if (s.cvor) cvor(f, QString::fromLatin1(s.cvor));
        const QStringList z = zaglavlja(f);
        ASSERT_EQ(z.size(), s.kolona);
        EXPECT_EQ(kolona(f, 1).join(QLatin1Char(' ')), QString::fromLatin1(s.broj));
        EXPECT_EQ(kolona(f, 10).first(), QStringLiteral("Ne"));
        if (s.kolona < 16) continue;
        EXPECT_EQ(z.mid(12).join(QLatin1Char(' ')), QStringLiteral("DATUMPDV NV PV PDV"));
        EXPECT_EQ(kolona(f, 13).first(), QStringLiteral("200,00"));
        EXPECT_EQ(kolona(f, 14).first(), QStringLiteral("300,00"));
        // Each of the value columns sorts by its value.
        f->lista()->sortiraj(14);
        // Document 10 has no lines, so ascending it comes first and the 300,00 last; the second
        // sort turns them round.
        EXPECT_EQ(kolona(f, 14).last(), QStringLiteral("300,00"));
        f->lista()->sortiraj(14);
        EXPECT_EQ(kolona(f, 14).first(), QStringLiteral("300,00"));
        EXPECT_EQ(P::DokSmer.sql, QStringLiteral(" desc"));
    }
}

TEST_F(RegistriProzor, F12OpensTheDocumentPopUpInEveryListAndTheFilterBoxKeepsItsOwnKeys) {
    dok(rNiv, QStringLiteral("1"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, '1')"), {rBanka});
    QMenu* kolone = domacin->findChild<QMenu*>(QStringLiteral("mnuColumns"));
    ASSERT_TRUE(kolone);
    domacin->show();
    struct Slucaj {
        const char* grupa;
        int pozicija;
    };
    for (const Slucaj& s : {Slucaj{"rob", 0}, Slucaj{"niv", 1}, Slucaj{"fin", 2}, Slucaj{"pro", 3}}) {
        SCOPED_TRACE(s.grupa);
        frmRegistratori* f = otvori(s.grupa, s.pozicija);
        pritisni(f->DataGrid1, Qt::Key_F12);
        EXPECT_TRUE(meni->isVisible());
        EXPECT_FALSE(kolone->isVisible());
        meni->hide();
        // The right button in the levelling and statement lists offers the columns only.
        f->otvoriMeni(QPoint(0, 0));
        EXPECT_EQ(kolone->isVisible(), s.pozicija == 1 || s.pozicija == 2);
        meni->hide();
        kolone->hide();
        // In the filter box both are the box's: no pop-up of the window's.
        pritisni(f->txtFilter, Qt::Key_F12);
        QMouseEvent desni(QEvent::MouseButtonPress, QPointF(2, 2), f->txtFilter->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        // A marker value: if the window took the click in the filter box as its own, it would
        // write its name over this.
        P::AktivnaForma = QStringLiteral("drugi");
        QApplication::sendEvent(f->txtFilter, &desni);
        EXPECT_FALSE(meni->isVisible());
        EXPECT_FALSE(kolone->isVisible());
        EXPECT_EQ(P::AktivnaForma, QStringLiteral("drugi"));
        QApplication::processEvents();
        // The line edit may have opened its own context menu, which would otherwise stay open and
        // take the events of the next case.
        if (QWidget* m = QApplication::activePopupWidget()) m->close();
    }
}

// The whole round of a loading pick: an editor asks for it and is hidden, the user looks through
// registers, and a double-click copies the chosen document's lines into the process's temporary
// table. Then the editor is back, and the register window stands on the root, whatever was clicked
// on the way.
TEST_F(RegistriProzor, ALoadingPickKeepsItsEditorAndEndsOnTheRoot) {
    // The temporary tables carry the process id in their names, so the id has to be registered and
    // the tables made before a pick can fill them; the check below reads from tmpdod with this id.
    P::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(P::ProcesID);
    dok(rUlaz, QStringLiteral("1"));
    const qint64 d = dok(rIzlaz, QStringLiteral("2"));
    Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dok, u_opis, u_kol, u_cena) VALUES (?, 'Prevoz', 1, 50)"), {d});
    frmRegistratori* f = otvori("rob", 0);
    domacin->show();
    cvor(f, r(rUlaz));  // the register chosen before the pick
    Prozor* urednik = RegistarProzora::prikazi(QStringLiteral("frmDokument"));
    ASSERT_TRUE(urednik);
    P::AktivnaForma = QStringLiteral("frmDokument");  // its grid's pop-up asked for the pick
    f->zapocniUcitavanje();
    ASSERT_TRUE(P::IzborAktivan);
    EXPECT_FALSE(urednik->isVisible());
    // During the pick the user looks around: another register, F12 and the right button
    // in the list.
    cvor(f, r(rIzlaz));
    EXPECT_EQ(P::RegID, QString());  // the family switch left none, and a pick chooses none
    // The keyboard as well: the list follows, the choice and the caption stay.
    f->TreeView1->setFocus();
    // End reaches UL and its document 1, Home and Down reach IZ and its document 2: the list
    // follows the keys while RegID stays empty.
    pritisni(f->TreeView1, Qt::Key_End);
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("1")});
    pritisni(f->TreeView1, Qt::Key_Home);
    pritisni(f->TreeView1, Qt::Key_Down);
    ASSERT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), r(rIzlaz));
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("2")});
    EXPECT_EQ(P::RegID, QString());
    EXPECT_EQ(f->Caption(), QStringLiteral("Ulaz/Izlaz"));
    f->DataGrid1->setFocus();
    pritisni(f->DataGrid1, Qt::Key_F12);
    meni->hide();
    f->otvoriMeni(QPoint(0, 0));
    meni->hide();
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    f->DataGrid1_DblClick();
    EXPECT_FALSE(P::IzborAktivan);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_txt FROM tmpdod%1").arg(P::ProcesID)).toString(), QStringLiteral("Prevoz"));
    // The editor that asked is back, and is the active form again.
    EXPECT_TRUE(urednik->isVisible());
    EXPECT_TRUE(urednik->isEnabled());
    EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmDokument"));
    // The pick ends on the family's root, not on a register clicked before or during it.
    EXPECT_EQ(P::RegID, QStringLiteral("0"));
    EXPECT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), QStringLiteral("n0"));
    EXPECT_EQ(f->Caption(), QStringLiteral("dokumenti : Ulaz/Izlaz"));
    EXPECT_EQ(kolona(f, 1).join(QLatin1Char(' ')), QStringLiteral("IZ2 UL1"));
}

// While a pick serves an editor, the list it picks from deletes no document: "&Briši" and the
// pop-up's item are disabled and the command does nothing; after the pick they are back.
TEST_F(RegistriProzor, APickOffersNoDelete) {
    P::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(P::ProcesID);
    dok(rIzlaz, QStringLiteral("2"));
    frmRegistratori* f = otvori("rob", 0);
    domacin->show();
    cvor(f, r(rIzlaz));
    // isEnabledTo looks at the button's state as if the window itself were enabled. That matters
    // after the pick, where the window may be disabled for the returning editor and isEnabled
    // would then be false for any of its buttons.
    ASSERT_TRUE(f->cmdBrisiDok->isEnabledTo(f));
    Prozor* urednik = RegistarProzora::prikazi(QStringLiteral("frmDokument"));
    ASSERT_TRUE(urednik);
    P::AktivnaForma = QStringLiteral("frmDokument");
    f->zapocniUcitavanje();
    ASSERT_TRUE(P::IzborAktivan);
    // Choosing a node sets the buttons again, so this checks that it does not bring the delete
    // back in the middle of the pick.
    cvor(f, r(rIzlaz));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    EXPECT_FALSE(f->cmdBrisiDok->isEnabledTo(f));
    f->otvoriMeni(QPoint(0, 0));
    QAction* brisi = meni->findChild<QAction*>(QStringLiteral("mnuBrisiDok"));
    ASSERT_TRUE(brisi);
    EXPECT_FALSE(brisi->isEnabled());
    meni->hide();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->cmdBrisiDok_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti")).toInt(), 1);
    f->DataGrid1_DblClick();
    ASSERT_FALSE(P::IzborAktivan);
    cvor(f, r(rIzlaz));
    EXPECT_TRUE(f->cmdBrisiDok->isEnabledTo(f));
}

// An empty set leaves what the program itself has built, and the table expects each of its
// commands to be on. The printing button is the exception, as the fixture registers no printing.
TEST_F(RegistriProzor, CommandsNotBuiltYetAreDisabled) {
    dok(rIzlaz, QStringLiteral("1"));
    Registri::postaviIzgradjene({});  // no stand-in editors: what the program has built
    auto stavkaMenija = [this](const char* ime) {
        for (QAction* x : meni->actions())
            if (x->objectName() == QLatin1String(ime)) return x;
        return static_cast<QAction*>(nullptr);
    };
    frmRegistratori* f = otvori("rob", 0);
    domacin->show();
    cvor(f, r(rIzlaz));  // a stock-moving goods-out register: POS would be offered
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    f->otvoriMeni(QPoint(0, 0));
    meni->hide();
    struct Slucaj {
        const char* ime;
        bool ukljuceno;
    };
    const Slucaj slucajevi[] = {
        {"cmdNoviDok", true},    {"cmdIzmeniDok", true},   {"cmdPOS", true},          {"cmdBrisiDok", true},
        {"mnuNoviDok", true},    {"mnuIzmeniDok", true},   {"mnuStornoDok", true},    {"mnuRazvezDok", true},
        {"mnuPregPovDok", true}, {"mnuRadSaFajl", true},   {"mnuBrisiDok", true},     {"mnuRealizuj", true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        if (QLatin1String(s.ime).startsWith(QLatin1String("cmd"))) {
            auto* b = f->findChild<QPushButton*>(QString::fromLatin1(s.ime));
            ASSERT_TRUE(b);
            EXPECT_EQ(b->isEnabled(), s.ukljuceno);
        } else {
            ASSERT_TRUE(stavkaMenija(s.ime));
            EXPECT_EQ(stavkaMenija(s.ime)->isEnabled(), s.ukljuceno);
        }
    }
    EXPECT_TRUE(f->cmdPOS->isVisible());
    // The POS window is built: its button opens it.
    f->cmdPOS_Click();
    EXPECT_EQ(Urednik::otvoreni.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    RegistarProzora::istovari(QStringLiteral("frmPos"));
    f->setEnabled(true);
    // The end of the realise mode enables what it disabled, the unbuilt buttons excepted.
    const qint64 nar = dok(rNar, QStringLiteral("1"));
    cvor(f, r(rNar));
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 0));
    f->mnuRealizuj_Click();
    cvor(f, r(rUlaz));
    // UL has another type than the order, so the realisation is refused: that ends the mode, and
    // d_real stays 0.
    f->TreeView1_DblClick();
    EXPECT_FALSE(f->realizacijaMod());
    EXPECT_TRUE(f->cmdBrisiDok->isEnabled());
    EXPECT_FALSE(f->cmdStampa->isEnabled());
    for (QPushButton* b : {f->cmdNoviDok, f->cmdIzmeniDok, f->cmdPOS}) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_real FROM dokumenti WHERE d_id=?"), {nar}).toInt(), 0);
    // Once the document editor is built, its two buttons follow the register chosen.
    Registri::postaviIzgradjene({Registri::Komanda::NoviDok, Registri::Komanda::IzmeniDok});
    cvor(f, r(rIzlaz));
    EXPECT_TRUE(f->cmdNoviDok->isEnabled());
    EXPECT_TRUE(f->cmdIzmeniDok->isEnabled());
    EXPECT_TRUE(f->cmdPOS->isEnabled());
    cvor(f, QStringLiteral("n0"));
    EXPECT_FALSE(f->cmdNoviDok->isEnabled());
}

// ------------------------------------------------------------------ real boxes from the keys

TEST_F(RegistriProzor, RealBoxesFromTheTreesAndTheGridsKeys) {
    // Here the answers go through StvarnePoruke and not through the scripted dialogs, so a box
    // comes up inside the key or menu handler that caused it. Each block makes its own
    // StvarnePoruke and with it starts from an empty list of texts.
    const qint64 d = dok(rUlaz, QStringLiteral("1"));
    dok(rIzlaz, QStringLiteral("2"));
    const qint64 prazan = registar(60, "ZZ", "U", 1, 0);
    frmRegistratori* f = otvori("rob", 0);
    domacin->show();
    // The pop-ups' commands as the main window runs them.
    auto* registri = new QMenu(domacin.get());
    registri->setObjectName(QStringLiteral("mnuRegistratoriRep"));
    QAction* brisiReg = registri->addAction(QStringLiteral("Briši registrator"));
    QObject::connect(brisiReg, &QAction::triggered, f, &frmRegistratori::cmdBrisi_Click);
    QObject::connect(stavka("mnuBrisiDok"), &QAction::triggered, f, &frmRegistratori::cmdBrisiDok_Click);
    f->TreeView1->setFocus();

    {
        // An arrow in the tree whose list the database refuses: the box, then the window
        // goes on with the register chosen and the list as it was.
        StvarnePoruke o;
        // The list's query names magacin, so renaming the table makes the database refuse it. The
        // choice is still made: RegID is that of IZ while the list stays old.
        Sql::izvrsi(QStringLiteral("ALTER TABLE magacin RENAME TO magacin_stari"));
        pritisni(f->TreeView1, Qt::Key_Down);
        ASSERT_EQ(o.tekstovi.size(), 1);
        EXPECT_TRUE(o.tekstovi.first().contains(QStringLiteral("magacin"))) << o.tekstovi.first().toStdString();
        EXPECT_EQ(P::RegID, QString::number(rIzlaz));
        Sql::izvrsi(QStringLiteral("ALTER TABLE magacin_stari RENAME TO magacin"));
        pritisni(f->TreeView1, Qt::Key_U, QStringLiteral("u"));
        EXPECT_EQ(o.tekstovi.size(), 1);
        EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("1")});
    }
    {
        // Enter in the filter box turns the filter on; the database refuses the list.
        StvarnePoruke o;
        Sql::izvrsi(QStringLiteral("ALTER TABLE magacin RENAME TO magacin_stari"));
        f->txtFilter->setFocus();
        f->txtFilter->setText(QStringLiteral("1"));
        pritisni(f->txtFilter, Qt::Key_Return);
        Sql::izvrsi(QStringLiteral("ALTER TABLE magacin_stari RENAME TO magacin"));
        EXPECT_EQ(o.tekstovi.size(), 1);
        EXPECT_TRUE(f->chkFilter->isChecked());
        pritisni(f->txtFilter, Qt::Key_Return);
        EXPECT_FALSE(f->chkFilter->isChecked());
        EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("1")});
        EXPECT_EQ(o.tekstovi.size(), 1);
    }
    {
        // F12 in the grid, "Briši dokument": Yes, then No to the recount.
        StvarnePoruke o;
        o.odgovori << Dijalozi::Odgovor::Da << Dijalozi::Odgovor::Ne;
        f->DataGrid1->setFocus();
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 1));
        pritisni(f->DataGrid1, Qt::Key_F12);
        ASSERT_TRUE(meni->isVisible());
        stavka("mnuBrisiDok")->trigger();
        meni->hide();
        QApplication::processEvents();
        EXPECT_EQ(o.tekstovi.size(), 2);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id=?"), {d}).toInt(), 0);
        EXPECT_TRUE(kolona(f, 1).isEmpty());
    }
    {
        // F12 in the tree, "Briši registrator" on the keyboard's choice: the tree is reloaded.
        StvarnePoruke o;
        f->TreeView1->setFocus();
        f->TreeView1->setCurrentItem(Stablo::nadji(f->TreeView1, QStringLiteral("n0")));
        // Moving to the root from code chooses nothing; End then chooses ZZ, the last by name, and
        // the delete acts on it.
        pritisni(f->TreeView1, Qt::Key_End);
        ASSERT_EQ(P::RegID, QString::number(prazan));
        pritisni(f->TreeView1, Qt::Key_F12);
        ASSERT_TRUE(registri->isVisible());
        brisiReg->trigger();
        registri->hide();
        QApplication::processEvents();
        EXPECT_EQ(o.tekstovi, QStringList{QStringLiteral("Da li ste sigurni da brisete registrator : ZZ reg")});
        EXPECT_FALSE(Stablo::nadji(f->TreeView1, r(prazan)));
        // A key after the reload has to find a working tree: the current node and the choice must
        // not refer to items deleted with the old one.
        pritisni(f->TreeView1, Qt::Key_Down);
        EXPECT_FALSE(P::RegID.isEmpty());
    }
    {
        // A double-click in a link pick on a register that cannot be linked: the refusal.
        StvarnePoruke o;
        P::IzborAktivan = true;
        P::IzborMod = QStringLiteral("vezivanje");
        cvor(f, r(rIzlaz));
        const QRect celija = f->DataGrid1->visualRect(f->modelDokumenata()->index(0, 2));
        QWidget* v = f->DataGrid1->viewport();
        const QPointF tacka = celija.center();
        // A double-click reaches a widget as four events: press, release, double-click and
        // release. They go to the viewport, which is where an item view takes its mouse events,
        // and on a release the button is no longer held.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            const bool pusten = t == QEvent::MouseButtonRelease;
            QMouseEvent e(t, tacka, v->mapToGlobal(tacka), Qt::LeftButton, pusten ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(v, &e);
        }
        QApplication::processEvents();
        EXPECT_EQ(o.tekstovi, QStringList{QStringLiteral("Dokument možete vezati samo za dokument tipa 'Ulaz' vrste 'Troškovi'!")});
        EXPECT_TRUE(P::IzborAktivan);
        // The refused pick is still running and is ended by hand, so that closing the window below
        // is not also the end of a pick.
        P::IzborAktivan = false;
    }
    {
        // Esc in the tree closes the window; its expansion write (the rows stored otherwise
        // meanwhile) fails: the box, then the window is gone.
        StvarnePoruke o;
        // Flips the stored expansion of each register, so the tree differs from the table and
        // closing has something to write. It must come before the trigger, which would abort this
        // update too.
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_expand = 1 - r_expand"));
        Sql::izvrsi(QStringLiteral("CREATE TRIGGER zakljucano BEFORE UPDATE ON registratori "
                                   "BEGIN SELECT RAISE(ABORT, 'zaključano'); END"));
        f->TreeView1->setFocus();
        pritisni(f->TreeView1, Qt::Key_Escape);
        // Turns the event queue at most 20 times, so a window that does not close fails the check
        // below instead of hanging the test.
        for (int i = 0; i < 20 && RegistarProzora::jeUcitan(QStringLiteral("frmRegistratori")); ++i)
            QApplication::processEvents();
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegistratori")));
        ASSERT_EQ(o.tekstovi.size(), 1);
        EXPECT_TRUE(o.tekstovi.first().contains(QStringLiteral("zaključano"))) << o.tekstovi.first().toStdString();
    }
}

// Two ways into a pick and one way out. Loading starts through the window, linking by the globals
// and an editor hidden and disabled by hand. Closing the register window has to end the pick in
// both cases, and show, enable and make active the editor that waits.
TEST_F(RegistriProzor, ClosingTheWindowDuringAPickGivesTheEditorBack) {
    domacin->show();
    struct Slucaj {
        const char* mod;
        const char* urednik;
    };
    for (const Slucaj& s : {Slucaj{"ucitavanje", "frmDokumentPrenos"}, Slucaj{"vezivanje", "frmDokument"}}) {
        SCOPED_TRACE(s.mod);
        frmRegistratori* f = otvori("rob", 0);
        const QString ime = QString::fromLatin1(s.urednik);
        Prozor* urednik = RegistarProzora::prikazi(ime);
        ASSERT_TRUE(urednik);
        if (QLatin1String(s.mod) == QLatin1String("ucitavanje")) {
            P::AktivnaForma = ime;
            f->zapocniUcitavanje();
            f->otvoriMeni(QPoint(0, 0));  // the list's pop-up names this window meanwhile
            meni->hide();
        } else {
            // The document editor's "Poveži dokument": it hides itself and waits.
            P::IzborAktivan = true;
            P::IzborMod = QStringLiteral("vezivanje");
            urednik->hide();
            urednik->setEnabled(false);
        }
        ASSERT_FALSE(urednik->isVisible());
        f->cmdIzlaz_Click();
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmRegistratori")));
        EXPECT_FALSE(P::IzborAktivan);
        EXPECT_TRUE(urednik->isVisible());
        EXPECT_TRUE(urednik->isEnabled());
        // In the linking case the test itself does not set this global, so the name has to come
        // from the program.
        EXPECT_EQ(P::AktivnaForma, ime);
        RegistarProzora::istovari(ime);
    }
}

// The register PZ is empty and belongs to the levelling family, so it can be deleted there. Number
// 7 is the one the filter has to keep out: after the family switch and again after the delete the
// list must show NI12 alone.
TEST_F(RegistriProzor, TheTickedFilterHoldsAcrossAFamilySwitchAndARegisterDelete) {
    dok(rUlaz, QStringLiteral("12"));
    dok(rNiv, QStringLiteral("12"));
    dok(rNiv, QStringLiteral("7"));
    const qint64 prazan = registar(61, "PZ", "N", 1, 0);
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    f->chkFilter->setChecked(true);
    f->txtFilter->setText(QStringLiteral("12"));
    f->chkFilter_Click();
    ASSERT_EQ(kolona(f, 1), QStringList{QStringLiteral("12")});
    // The box stays ticked, and the new family's list is filtered by it.
    f->izaberiGrupu(1);
    EXPECT_TRUE(f->chkFilter->isChecked());
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("NI12")});
    // A register deleted: the tree, the list, the caption and the buttons are the root's.
    cvor(f, r(prazan));
    dijalozi.odgovori << Dijalozi::Odgovor::Da;
    f->cmdBrisi_Click();
    ASSERT_FALSE(Stablo::nadji(f->TreeView1, r(prazan)));
    EXPECT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), QStringLiteral("n0"));
    EXPECT_EQ(f->Caption(), QStringLiteral("dokumenti : Nivelacije"));
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("NI12")});
    EXPECT_EQ(P::RegID, QStringLiteral("0"));
    // At the root the delete button is off, which shows that the buttons were set again and not
    // left as the deleted register had them.
    EXPECT_FALSE(f->cmdBrisiDok->isEnabled());
}

TEST_F(RegistriProzor, NewAndChangeFollowTheChosenRegistersEditor) {
    // Only the document editor is in the program: no transfer, statement or posting editor.
    RegistarProzora::zaboraviVrste();
    // Forgetting the kinds dropped the register window's own as well, and otvori needs it.
    frmRegistratori::registruj();
    RegistarProzora::registrujVrstu(QStringLiteral("frmDokument"), [] { return new Urednik(QStringLiteral("frmDokument")); },
                                    true);
    for (qint64 reg : {rIzlaz, rPrenos, rNiv, rRadni, rGk}) dok(reg, QStringLiteral("1"));
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, '1')"), {rBanka});
    struct Slucaj {
        const char* grupa;
        int pozicija;
        qint64 reg;
        bool ukljuceno;
    };
    // Goods-out, levelling and work orders use frmDokument and stay on. Transfers, statements and
    // posting orders need editors that are not registered here, so New and Change are off,
    // although the fixture counts both commands as built.
    const Slucaj slucajevi[] = {
        {"rob", 0, rIzlaz, true}, {"rob", 0, rPrenos, false}, {"niv", 1, rNiv, true},
        {"fin", 2, rBanka, false}, {"pro", 3, rRadni, true},  {"gk", -1, rGk, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.grupa) + " " + std::to_string(s.reg));
        Urednik::otvoreni.clear();
        frmRegistratori* f = otvori(s.grupa, s.pozicija);
        cvor(f, r(s.reg));
        EXPECT_EQ(f->cmdNoviDok->isEnabled(), s.ukljuceno);
        EXPECT_EQ(f->cmdIzmeniDok->isEnabled(), s.ukljuceno);
        EXPECT_TRUE(f->cmdBrisiDok->isEnabled());
        if (s.pozicija == 0) {
            f->otvoriMeni(QPoint(0, 0));
            meni->hide();
            EXPECT_EQ(stavka("mnuNoviDok")->isEnabled(), s.ukljuceno);
            EXPECT_EQ(stavka("mnuIzmeniDok")->isEnabled(), s.ukljuceno);
        }
        // Reached another way, the handler opens what is built and nothing else.
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(0, 1));
        // Called past the disabled button: with no editor to open, nothing loads and the window
        // must not be left disabled.
        f->cmdNoviDok_Click();
        EXPECT_EQ(Urednik::otvoreni.size(), s.ukljuceno ? 1 : 0);
        EXPECT_EQ(f->isEnabled(), !s.ukljuceno);
        RegistarProzora::istovari(QStringLiteral("frmDokument"));
    }
}

// The generator waits between documents with the event loop running, so the window can be unloaded
// under it. After the pause the handler must notice this before it touches the window or writes:
// no document, no further message, and the wait cursor taken back.
TEST_F(RegistriProzor, TheGeneratorStopsWhenTheProgramClosesTheWindowDuringAPause) {
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('A')"));
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_mag=1 WHERE r_id=?"), {rIzlaz});
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rIzlaz));
    // Makes sure the generator would run for this register, so the unchanged count at the end
    // comes from the stop and not from a refusal.
    ASSERT_TRUE(Generator::proveri(rIzlaz).radi);
    dijalozi.prikazano.clear();
    const QVariant pre = Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti"));
    // Three documents per partner with a pause of 1 second; the timer fires after 100 ms, well
    // inside the first pause.
    dijalozi.unosi << QStringLiteral("3") << QStringLiteral("1");
    // The shut-down unloads the window while the first pause waits; it is gone at once.
    QTimer::singleShot(100, [] {
        RegistarProzora::istovariSve();
        // A deferred delete normally waits until control is back in the event loop it was posted
        // from; sending these events here destroys the window at once, inside the generator's
        // pause.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // Becomes null when the window is destroyed; f itself must not be used after the call.
    QPointer<frmRegistratori> ja = f;
    f->cmdAuto_Click();
    EXPECT_TRUE(ja.isNull());
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{QStringLiteral("Broj dokumenata po partneru:"),
                                                QStringLiteral("Interval između kreiranja dokumenata u sekundama:")}));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti")), pre);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// One document per partner without a pause. Even if nothing is written, the run must end on the
// register it began with: node, RegID and list are those of UL, not the root's.
TEST_F(RegistriProzor, TheGeneratorLeavesTheTreeOnItsRegister) {
    dok(rUlaz, QStringLiteral("1"));
    frmRegistratori* f = otvori("rob", 0);
    cvor(f, r(rUlaz));
    dijalozi.unosi << QStringLiteral("1") << QStringLiteral("0");
    f->cmdAuto_Click();  // a goods-in register: the passes write nothing
    EXPECT_EQ(dijalozi.tekstovi(), (QStringList{QStringLiteral("Broj dokumenata po partneru:"),
                                                QStringLiteral("Interval između kreiranja dokumenata u sekundama:")}));
    EXPECT_EQ(Stablo::kljuc(f->TreeView1->currentItem()), r(rUlaz));
    EXPECT_EQ(P::RegID, QString::number(rUlaz));
    EXPECT_EQ(kolona(f, 1), QStringList{QStringLiteral("1")});
}
