// The price grid: its select over the editable lists (quoted aliases, ascending ids), the
// price format, the edit guard, price writes by ids with the log line, refused and
// conflicting writes, the shared sort order, the filter and the type-ahead, a column
// dropped under the open grid, and the workbook of its rows.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "masterdata/KoloneZalihaCena.h"
#include "masterdata/frmCene.h"
#include "masterdata/frmCenovnici.h"
#include "reports/Pregled.h"
#include "reports/Pregledac.h"

#include <QApplication>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableView>

namespace P = Promenljive;
using K = KoloneZalihaCena;

namespace {

struct Artikal {
    int id;
    const char* sifra;
    const char* naziv;
    double vp;  // price in the list VP; negative: the article has no price row
};
const Artikal kArtikli[] = {
    {1, "010", "Limun", 10},       {2, "020", "Kakao", 20},     {3, "030", "Karfiol", 30},
    {7, "001", "Kafa", 70},        {8, "080", "Banana", -1},    {9, "090", "50% popust", 90},
    {10, "100", "a_b", 100},       {11, "110", "axb", 110},     {12, "120", "x\\y", 120},
    {13, "130", "O'Brien", 130},
};

const QString druga = QStringLiteral("Cenu je u međuvremenu promenio drugi korisnik. Prikazana je nova cena, vaša nije upisana.");
const QString obrisan = QStringLiteral("Artikal ili cenovnik je u međuvremenu obrisan. Cena nije upisana.");

class CeneTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        P::AliasSifra = QStringLiteral("ŠIFRA");
        P::AliasNaziv = QStringLiteral("NAZIV");
        P::Decimale = 2;
        vp = K::otvoriCenovnik(QStringLiteral("VP"), QStringLiteral("veleprodaja"));
        Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt) VALUES (1, 'Voće')"));
        for (const Artikal& a : kArtikli) {
            Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv, a_vrs) VALUES (?, ?, ?, 1)"),
                        {a.id, QString::fromUtf8(a.sifra), QString::fromUtf8(a.naziv)});
            if (a.vp >= 0)
                Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, ") + Sql::kolonaCena(vp) + ") VALUES (?, ?)", {a.id, a.vp});
        }
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1200, 800);
        mdi->show();
        RegistarProzora::postaviMdi(mdi.get());
        frmCene::registruj();
        frmCenovnici::registruj();
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RegistarProzora::postaviMdi(nullptr);
        mdi.reset();
        RavoTest::TearDown();
    }
    frmCene* otvori() {
        RegistarProzora::istovari(QStringLiteral("frmCene"));
        auto* f = static_cast<frmCene*>(RegistarProzora::prikazi(QStringLiteral("frmCene")));
        QApplication::processEvents();
        return f;
    }
    static int red(frmCene* f, int id) {
        for (int r = 0; r < f->model()->rowCount(); ++r)
            if (f->model()->artikal(r) == id) return r;
        return -1;
    }
    static QString naziv(frmCene* f, int r) { return f->model()->vrednost(r, 2).toString(); }
    static void kucaj(QWidget* w, int taster, const QString& tekst = {}) {
        QKeyEvent e(QEvent::KeyPress, taster, Qt::NoModifier, tekst);
        QApplication::sendEvent(w, &e);
    }
    static double cena(qint64 artikal, qint64 lista) {
        return Sql::vrednost(QStringLiteral("SELECT ") + Sql::kolonaCena(lista) + " FROM cene WHERE c_art = ?", {artikal}).toDouble();
    }
    // Types a price into row r's VP cell as a user does: the first character opens the
    // editor, Enter ends the edit; then the event loop runs. False when no editor opened.
    bool unesiCenu(frmCene* f, int r, const QString& tekst) {
        // The window takes the activation back (after a box, as after a click).
        mdi->activateWindow();
        QApplication::processEvents();
        f->DataGrid1->setFocus();
        f->DataGrid1->setCurrentIndex(f->model()->index(r, 5));
        kucaj(f->DataGrid1, Qt::Key_1, tekst.left(1));
        QApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!e) return false;
        e->setText(tekst);
        kucaj(e, Qt::Key_Return, QStringLiteral("\r"));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return true;
    }
    qint64 vp = 0;
    std::unique_ptr<QMdiArea> mdi;
};

}  // namespace

TEST_F(CeneTest, SelectOverTheEditableListsOnly) {
    struct Slucaj {
        const char* ime;
        QStringList novi;  // lists created before the select is built
        bool bezListe;     // every editable list deleted first
    };
    const Slucaj slucajevi[] = {
        {"no editable list", {}, true},
        {"one list", {}, false},
        {"three lists with odd names", {QStringLiteral("x, a_naziv"), QStringLiteral("a\"b 'c'")}, false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        if (s.bezListe) {
            Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 0"));
            for (qint64 id : {qint64(1), vp}) K::obrisiCenovnik(id, QString());
        } else if (Sql::vrednost(QStringLiteral("SELECT count(*) FROM cenovnici WHERE c_readonly = 0")).toInt() == 0) {
            vp = K::otvoriCenovnik(QStringLiteral("VP"), QStringLiteral("VP"));
            Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + Sql::kolonaCena(vp) + " = c_art");
        }
        for (const QString& n : s.novi) K::otvoriCenovnik(n, n);
        const QVector<frmCene::Cenovnik> liste = frmCene::cenovnici();
        QStringList ocekivana = {QStringLiteral("c_art"), QStringLiteral("ŠIFRA"), QStringLiteral("NAZIV"), QStringLiteral("VRSTA")};
        qint64 prethodni = 0;
        for (const frmCene::Cenovnik& c : liste) {
            EXPECT_GT(c.id, prethodni);  // ascending ids, the read-only purchase list left out
            EXPECT_NE(c.id, 2);
            prethodni = c.id;
            ocekivana << c.alias;
        }
        ocekivana << QStringLiteral("a_id");
        QSqlQuery q = Sql::izvrsi(frmCene::gridSelect(liste) + " ORDER BY a_sif");
        QStringList polja;
        for (int i = 0; i < q.record().count(); ++i) polja << q.record().fieldName(i);
        // The driver drops '"' from field names; the grid's headings keep the stored text.
        EXPECT_EQ(polja, QStringList(ocekivana).replaceInStrings(QStringLiteral("\""), QString()));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("Kafa"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("Voće"));
        // The window shows the same columns, the article's id not among them.
        frmCene* f = otvori();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->model()->columnCount(), ocekivana.size() - 1);
        for (int i = 0; i < f->model()->columnCount(); ++i)
            EXPECT_EQ(f->model()->headerData(i, Qt::Horizontal).toString(), ocekivana.at(i));
        EXPECT_EQ(f->model()->rowCount(), int(std::size(kArtikli)));
    }
    EXPECT_EQ(frmCene::cenovnici().size(), 3);
}

TEST_F(CeneTest, PriceFormatFollowsDecimale) {
    Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + Sql::kolonaCena(vp) + " = 1234.5678 WHERE c_art = 7");
    struct Slucaj {
        int decimale;
        const char* tekst;
    };
    const Slucaj slucajevi[] = {{0, "1.235"}, {2, "1.234,57"}, {12, "1.234,5678000000"}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.decimale);
        P::Decimale = qint16(s.decimale);
        frmCene* f = otvori();
        const QModelIndex i = f->model()->index(red(f, 7), 5);
        EXPECT_EQ(f->model()->data(i).toString(), QString::fromUtf8(s.tekst));
        EXPECT_EQ(f->model()->data(i, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // The article columns keep their text.
        EXPECT_EQ(f->model()->data(f->model()->index(red(f, 7), 0)).toString(), QStringLiteral("7"));
    }
}

TEST_F(CeneTest, OnlyADigitCommaOrPointStartsAPriceEdit) {
    frmCene* f = otvori();
    auto editor = [&] {
        for (QLineEdit* e : f->DataGrid1->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return static_cast<QLineEdit*>(nullptr);
    };
    struct Slucaj {
        int kolona;
        int taster;
        const char* tekst;
        bool uredjuje;
    };
    const Slucaj slucajevi[] = {
        {5, Qt::Key_5, "5", true},   {5, Qt::Key_Comma, ",", true}, {5, Qt::Key_Period, ".", true},
        {5, Qt::Key_A, "a", false},  {5, Qt::Key_Minus, "-", false}, {5, Qt::Key_F2, "", false},
        {5, Qt::Key_Backspace, "\b", false},
        {1, Qt::Key_5, "5", false},  {2, Qt::Key_K, "k", false},     {0, Qt::Key_1, "1", false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::to_string(s.kolona) + " " + s.tekst);
        f->DataGrid1->setCurrentIndex(f->model()->index(0, s.kolona));
        kucaj(f->DataGrid1, s.taster, QString::fromUtf8(s.tekst));
        QApplication::processEvents();
        QLineEdit* e = editor();
        EXPECT_EQ(e != nullptr, s.uredjuje);
        if (e) {
            EXPECT_EQ(e->text(), QString::fromUtf8(s.tekst));
            kucaj(e, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(f->model()->flags(f->model()->index(0, k)) & Qt::ItemIsEditable);
    // Nothing was written.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log WHERE l_txt LIKE 'Ručna%'")).toInt(), 0);
}

TEST_F(CeneTest, PriceWrites) {
    frmCene* f = otvori();
    struct Slucaj {
        const char* ime;
        int artikal;
        const char* tekst;
        std::function<void()> pre;  // what another instance does meanwhile
        double uBazi;               // the stored price afterwards
        QString poruka;             // the one message shown, empty for none
        bool loguje;
    };
    const Slucaj slucajevi[] = {
        {"the log example", 7, "12,5", {}, 12.5, {}, true},
        {"a point as decimal sign", 1, "0.75", {}, 0.75, {}, true},
        {"grouped thousands", 2, "1.234,5", {}, 1234.5, {}, true},
        {"no number", 3, "1,2,3", {}, 30, QStringLiteral("Neispravan unos!"), false},
        {"changed meanwhile", 9, "3",
         [&] { Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + Sql::kolonaCena(vp) + " = 99 WHERE c_art = 9"); }, 99, druga,
         false},
        {"no price row yet", 8, "4", {}, 4, {}, true},
        {"article deleted", 10, "5", [] { Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = 10")); }, 100, obrisan,
         false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        dijalozi.prikazano.clear();
        const int logova = Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt();
        if (s.pre) s.pre();
        const int r = red(f, s.artikal);
        ASSERT_GE(r, 0);
        const bool upisano = f->model()->setData(f->model()->index(r, 5), QString::fromUtf8(s.tekst));
        EXPECT_EQ(upisano, s.poruka.isEmpty());
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka.isEmpty() ? QStringList() : QStringList{s.poruka});
        EXPECT_DOUBLE_EQ(cena(s.artikal, vp), s.uBazi);
        // The grid shows what is stored.
        EXPECT_DOUBLE_EQ(f->model()->vrednost(r, 5).toDouble(), s.uBazi);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), logova + (s.loguje ? 1 : 0));
        EXPECT_EQ(Transakcija::dubina(), 0);
    }
    EXPECT_TRUE(Sql::vrednost(QStringLiteral("SELECT 1 FROM log WHERE l_txt = 'Ručna promena cene VP za artikal [7][001][Kafa]'")).isValid());
    // The new price row holds 0 in the other lists, and the grid now shows its id.
    EXPECT_DOUBLE_EQ(cena(8, 1), 0.0);
    EXPECT_EQ(f->model()->vrednost(red(f, 8), 0).toLongLong(), 8);

    // A list another instance deleted: a message, nothing written, the window usable.
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 0"));
    K::obrisiCenovnik(1, QStringLiteral("Osnovni"));
    dijalozi.prikazano.clear();
    EXPECT_FALSE(f->model()->setData(f->model()->index(red(f, 1), 4), QStringLiteral("6")));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{obrisan});
    EXPECT_TRUE(f->isEnabled());
}

// Bad input in a price cell: no number or a number out of the range of a price is refused
// with a message, nothing is written and the grid keeps the stored price; "-0" is 0.
TEST_F(CeneTest, PricesThatAreNoNumberOrOutOfRangeAreRefused) {
    frmCene* f = otvori();
    const QString opseg = QStringLiteral("Polje \"") + f->model()->headerData(5, Qt::Horizontal).toString() +
                          QStringLiteral("\" mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.");
    const QString neispravan = QStringLiteral("Neispravan unos!");
    struct Slucaj {
        QString tekst;
        QString poruka;
    };
    const Slucaj slucajevi[] = {
        {QStringLiteral("nan"), neispravan},         {QStringLiteral("inf"), neispravan},
        {QStringLiteral("1e400"), neispravan},       {QStringLiteral("0x10"), neispravan},
        {QString(), neispravan},                     {QString(5 * 1024 * 1024, QLatin1Char('5')), neispravan},
        {QStringLiteral("1e308"), opseg},            {QStringLiteral("1000000000000"), opseg},
        {QStringLiteral("-1.000.000.000.000,00"), opseg},
    };
    const int r = red(f, 1);
    ASSERT_GE(r, 0);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.left(20).toStdString());
        dijalozi.prikazano.clear();
        EXPECT_FALSE(f->model()->setData(f->model()->index(r, 5), s.tekst));
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{s.poruka});
        EXPECT_DOUBLE_EQ(cena(1, vp), 10);
        EXPECT_DOUBLE_EQ(f->model()->vrednost(r, 5).toDouble(), 10);
    }
    dijalozi.prikazano.clear();
    EXPECT_TRUE(f->model()->setData(f->model()->index(r, 5), QStringLiteral("-0")));
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    EXPECT_FALSE(std::signbit(cena(1, vp)));
    EXPECT_EQ(cena(1, vp), 0.0);
}

// A price typed into the cell and ended with Enter, with a check that shows a box: the box is
// real (its own event loop runs while it is open), the program goes on, the grid has moved
// on by one row, no editor is left open and nothing is written.
TEST_F(CeneTest, ABoxAfterEnterInAPriceCellLeavesTheGridUsable) {
    struct Slucaj {
        const char* ime;
        int artikal;
        const char* tekst;
        std::function<void()> pre;  // what another instance does meanwhile
        double uBazi;
        QString poruka;
    };
    const Slucaj slucajevi[] = {
        {"letters after a digit", 1, "1abc", {}, 10, QStringLiteral("Neispravan unos!")},
        {"two decimal signs", 2, "1,2,3", {}, 20, QStringLiteral("Neispravan unos!")},
        {"changed meanwhile", 3, "4",
         [&] { Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + Sql::kolonaCena(vp) + " = 33 WHERE c_art = 3"); }, 33, druga},
        {"article deleted", 7, "5", [] { Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = 7")); }, 70, obrisan},
    };
    P::ZalOrder = DeoUpita(QStringLiteral(" order by a_sif"));
    P::ZalSmer = DeoUpita(QStringLiteral(" asc"));
    StvarnePoruke poruke;
    frmCene* f = otvori();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        poruke.tekstovi.clear();
        if (s.pre) s.pre();
        const int r = red(f, s.artikal);
        ASSERT_GE(r, 0);
        ASSERT_TRUE(unesiCenu(f, r, QString::fromUtf8(s.tekst)));
        EXPECT_EQ(poruke.tekstovi, QStringList{s.poruka});
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), r + 1);
        EXPECT_TRUE(f->DataGrid1->viewport()->findChildren<QLineEdit*>().isEmpty());
        EXPECT_DOUBLE_EQ(cena(s.artikal, vp), s.uBazi);
        EXPECT_EQ(Transakcija::dubina(), 0);
    }
    // A good price after all that is written as usual, through the same keys.
    poruke.tekstovi.clear();
    const int r = red(f, 9);
    ASSERT_TRUE(unesiCenu(f, r, QStringLiteral("7,25")));
    EXPECT_TRUE(poruke.tekstovi.isEmpty()) << poruke.tekstovi.join(" / ").toStdString();
    EXPECT_DOUBLE_EQ(cena(9, vp), 7.25);
    EXPECT_DOUBLE_EQ(f->model()->vrednost(r, 5).toDouble(), 7.25);
    // A list another instance deleted meanwhile: its box, and the grid goes on.
    ASSERT_EQ(K::obrisiCenovnik(vp, QStringLiteral("VP")), K::Brisanje::Obrisan);
    poruke.tekstovi.clear();
    const int r2 = red(f, 10);
    ASSERT_GE(r2, 0);
    ASSERT_TRUE(unesiCenu(f, r2, QStringLiteral("8")));
    EXPECT_EQ(poruke.tekstovi, QStringList{obrisan});
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), r2 + 1);
    EXPECT_TRUE(f->DataGrid1->viewport()->findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(Transakcija::dubina(), 0);
}

// A list whose price column is missing (a database damaged outside the program): the grid
// opens without it and the other lists' prices are shown and written as usual.
TEST_F(CeneTest, OpensWithoutAListWhoseColumnIsMissing) {
    const qint64 mp = K::otvoriCenovnik(QStringLiteral("MP"), QStringLiteral("MP"));
    Sql::izvrsi(QStringLiteral("ALTER TABLE cene DROP COLUMN ") + Sql::kolonaCena(vp));
    frmCene* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
    QStringList naslovi;
    for (int i = 0; i < f->model()->columnCount(); ++i) naslovi << f->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(naslovi, (QStringList{QStringLiteral("c_art"), P::AliasSifra, P::AliasNaziv, QStringLiteral("VRSTA"),
                                    QStringLiteral("Osnovni_cenovnik"), QStringLiteral("MP")}));
    EXPECT_EQ(f->model()->rowCount(), int(std::size(kArtikli)));
    EXPECT_TRUE(f->model()->setData(f->model()->index(red(f, 7), 5), QStringLiteral("3,5")));
    EXPECT_DOUBLE_EQ(cena(7, mp), 3.5);
}

// A grid load the database refuses shows the short error box with the error's text.
TEST_F(CeneTest, AFailedLoadShowsTheShortBox) {
    Sql::izvrsi(QStringLiteral("DROP TABLE vrste"));
    frmCene* f = otvori();
    ASSERT_TRUE(f);
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    const QString t = dijalozi.prikazano.first().tekst;
    EXPECT_TRUE(t.startsWith(QStringLiteral("Greška : "))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("no such table: vrste"))) << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral("\nDa li želite da nastavite?"))) << t.toStdString();
    EXPECT_EQ(dijalozi.prikazano.first().dugmad, Dijalozi::Dugmad::DaNe);
    EXPECT_EQ(f->model()->rowCount(), 0);
}

// A price column's heading shows the list's whole alias, also over a stored layout that
// keeps the column narrower and after a sort; a column the layout hides stays hidden.
TEST_F(CeneTest, PriceHeadingsShowTheWholeAlias) {
    const qint64 dugi = K::otvoriCenovnik(QStringLiteral("Veleprodajne cene sa porezom i rabatom"), QStringLiteral("x"));
    const qint64 skriven = K::otvoriCenovnik(QStringLiteral("Skriveni cenovnik"), QStringLiteral("x"));
    ASSERT_LT(dugi, skriven);
    // Columns: c_art, code, name, kind, Osnovni_cenovnik, VP, the long one, the hidden one.
    QByteArray raspored = "(frmcene)\r\n 11085 \r\n 7740 \r\n(datagrid1)\r\n";
    for (int i = 0; i < 8; ++i) raspored += QByteArray::number(i) + "=" + (i == 7 ? "0" : "300") + "\r\n";
    ASSERT_TRUE(QDir().mkpath(putanja(QStringLiteral("settings"))));
    pisiFajl(QStringLiteral("settings/frmCene.ini"), raspored);
    frmCene* f = otvori();
    ASSERT_EQ(f->model()->columnCount(), 8);
    QHeaderView* h = f->DataGrid1->horizontalHeader();
    auto proveri = [&] {
        for (int i = CeneModel::kPrvaCena; i < 7; ++i) {
            SCOPED_TRACE(f->model()->headerData(i, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(h->sectionSize(i), h->sectionSizeHint(i));
            EXPECT_GT(h->sectionSizeHint(i), Twips::uPiksele(300, f));  // the layout alone would cut it
        }
        EXPECT_EQ(h->sectionSize(7), 0);
        // The other columns keep the layout's narrow width.
        EXPECT_LT(h->sectionSize(2), h->sectionSizeHint(2));
    };
    proveri();
    f->DataGrid1_HeadClick(2);
    proveri();
}

// The rows are as high as the grid's font needs, for its text and for a cell editor,
// whatever font the grid is given.
TEST_F(CeneTest, RowsAreAsHighAsTheirFontNeeds) {
    frmCene* f = otvori();
    for (const double tacaka : {8.25, 14.0, 24.0}) {
        SCOPED_TRACE(tacaka);
        QFont font = f->DataGrid1->font();
        font.setPointSizeF(tacaka);
        f->DataGrid1->setFont(font);
        QLineEdit urednik;
        urednik.setFont(font);
        const int visina = f->DataGrid1->rowHeight(0);
        EXPECT_GE(visina, QFontMetrics(font).height() + 6);
        EXPECT_GE(visina, urednik.sizeHint().height());
    }
}

TEST_F(CeneTest, SortTogglesAndTheSharedOrder) {
    struct Slucaj {
        const char* ime;
        const char* zalOrder;
        const char* zalSmer;
        QList<int> klikovi;
        const char* order;
        const char* smer;
        const char* prvi;
    };
    const Slucaj slucajevi[] = {
        {"name, then code twice", " order by a_naziv", " asc", {1, 1}, " order by a_sif", " desc", "O'Brien"},
        {"then name", " order by a_naziv", " asc", {1, 1, 2}, " order by a_naziv", " asc", "50% popust"},
        {"the stock window's default", " order by a_sif", " asc", {1}, " order by a_sif", " desc", "O'Brien"},
        {"name descending from the stock window", " order by a_naziv", " desc", {}, " order by a_naziv", " desc", "x\\y"},
        {"a price heading sorts nothing", " order by a_naziv", " asc", {4, 5}, " order by a_naziv", " asc", "50% popust"},
        {"the stock window's quantity", " order by z_1 / a_ajmk", " desc", {}, " order by a_sif", " asc", "Kafa"},
        {"then code", " order by z_1", " desc", {1}, " order by a_sif", " desc", "O'Brien"},
        {"kind column", "", "", {3}, " order by v_txt", " asc", nullptr},  // every kind is the same
    };
    // A list whose alias is a bare field name takes nothing over.
    K::otvoriCenovnik(QStringLiteral("a_naziv"), QStringLiteral("x"));
    K::otvoriCenovnik(QStringLiteral("a_sif"), QStringLiteral("x"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        P::ZalOrder = DeoUpita(QString::fromUtf8(s.zalOrder));
        P::ZalSmer = DeoUpita(QString::fromUtf8(s.zalSmer));
        frmCene* f = otvori();
        for (int k : s.klikovi) f->DataGrid1_HeadClick(k);
        // The grid names the fields with their tables; the shared order the bare field.
        EXPECT_EQ(QString(f->model()->upit().order.sql).remove(QRegularExpression(QStringLiteral("\\w+\\."))),
                  QString::fromUtf8(s.order));
        EXPECT_EQ(f->model()->upit().smer.sql, QString::fromUtf8(s.smer));
        if (s.prvi) EXPECT_EQ(naziv(f, 0), QString::fromUtf8(s.prvi));
        if (!s.klikovi.isEmpty() && s.klikovi.first() < 4) {
            EXPECT_EQ(P::ZalOrder.sql, QString::fromUtf8(s.order));
            EXPECT_EQ(P::ZalSmer.sql, QString::fromUtf8(s.smer));
        }
    }
}

TEST_F(CeneTest, FilterTakesTheTextLiterally) {
    frmCene* f = otvori();
    struct Slucaj {
        const char* tekst;
        QStringList nazivi;
    };
    const Slucaj slucajevi[] = {
        {"50%", {QStringLiteral("50% popust")}},
        {"a_b", {QStringLiteral("a_b")}},
        {"x\\y", {QStringLiteral("x\\y")}},
        {"'Bri", {QStringLiteral("O'Brien")}},
        {"VOĆE", {}},  // the kind matches every row: counted below
        {"nema", {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        f->txtFilter->setText(QString::fromUtf8(s.tekst));
        f->chkFilter->setChecked(true);
        f->chkFilter_Click();
        QStringList nadjeni;
        for (int r = 0; r < f->model()->rowCount(); ++r) nadjeni << naziv(f, r);
        if (QString::fromUtf8(s.tekst) == QStringLiteral("VOĆE"))
            EXPECT_EQ(nadjeni.size(), int(std::size(kArtikli)));
        else
            EXPECT_EQ(nadjeni, s.nazivi);
        // Enter in the filter box switches it off and every row is back.
        kucaj(f->txtFilter, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(f->chkFilter->isChecked());
        EXPECT_EQ(f->model()->rowCount(), int(std::size(kArtikli)));
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(CeneTest, TypeAheadAndEnter) {
    P::ZalOrder = DeoUpita(QStringLiteral(" order by a_naziv"));
    P::ZalSmer = DeoUpita(QStringLiteral(" asc"));
    frmCene* f = otvori();
    f->DataGrid1->setCurrentIndex(f->model()->index(0, 2));
    kucaj(f->DataGrid1, Qt::Key_K, QStringLiteral("k"));
    kucaj(f->DataGrid1, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("ka"));
    EXPECT_EQ(naziv(f, f->DataGrid1->currentIndex().row()), QStringLiteral("Kafa"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("ka"));
    // From a row further down: x continues no name, the text stays "ka" and the grid goes
    // to the first row from the top that begins with it.
    const int karfiol = red(f, 3);
    f->DataGrid1->setCurrentIndex(f->model()->index(karfiol, 2));
    kucaj(f->DataGrid1, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("ka"));
    EXPECT_EQ(naziv(f, f->DataGrid1->currentIndex().row()), QStringLiteral("Kafa"));
    // F3 goes to the filter box and back.
    kucaj(f->DataGrid1, Qt::Key_F3);
    EXPECT_EQ(f->focusWidget(), f->txtFilter);
    kucaj(f->txtFilter, Qt::Key_F3);
    EXPECT_EQ(f->focusWidget(), f->DataGrid1);
    // Enter moves down and stays on the last row.
    const int poslednji = f->model()->rowCount() - 1;
    f->DataGrid1->setCurrentIndex(f->model()->index(poslednji - 1, 2));
    kucaj(f->DataGrid1, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), poslednji);
    kucaj(f->DataGrid1, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), poslednji);
    // An empty grid: keys do nothing and the window stays usable.
    f->txtFilter->setText(QStringLiteral("nema takvog"));
    f->chkFilter->setChecked(true);
    f->chkFilter_Click();
    ASSERT_EQ(f->model()->rowCount(), 0);
    for (int t : {Qt::Key_K, Qt::Key_Return, Qt::Key_Down}) kucaj(f->DataGrid1, t, t == Qt::Key_K ? QStringLiteral("k") : QString());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    f->chkFilter->setChecked(false);
    f->chkFilter_Click();
    EXPECT_EQ(f->model()->rowCount(), int(std::size(kArtikli)));
}

TEST_F(CeneTest, TypeAheadOnTheIdColumnMatchesTheShownNumber) {
    // The id column shows 1234, not the amount format's 1.234,00.
    for (int id : {1234, 12345, 4321}) {
        Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv) VALUES (?, ?, 'Dinja')"),
                    {id, QStringLiteral("5%1").arg(id)});
        Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) VALUES (?)"), {id});
    }
    struct Slucaj {
        const char* kucano;
        int artikal;           // the current row's article afterwards
        const char* pretraga;  // what the search keeps
    };
    const Slucaj slucajevi[] = {
        {"1234", 1234, "1234"},
        {"12345", 12345, "12345"},
        {"432", 4321, "432"},
        {"1.", 1, "1"},  // the shown number has no grouping dot: the dot is dropped
        {"7", 7, "7"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kucano);
        frmCene* f = otvori();
        f->DataGrid1->setCurrentIndex(f->model()->index(0, 0));
        for (const QChar c : QString::fromLatin1(s.kucano)) kucaj(f->DataGrid1, Qt::Key_0, QString(c));
        EXPECT_EQ(f->model()->artikal(f->DataGrid1->currentIndex().row()), s.artikal);
        EXPECT_EQ(P::TekstPretrage, QString::fromLatin1(s.pretraga));
    }
}

TEST_F(CeneTest, AColumnDroppedUnderTheOpenGrid) {
    // More rows than one fetch block, with different prices in two lists.
    const qint64 mp = K::otvoriCenovnik(QStringLiteral("MP"), QStringLiteral("MP"));
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                               "INSERT INTO artikli (a_id, a_sif, a_naziv) SELECT i, 'S' || i, 'N' || i FROM n"));
    Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli WHERE a_id >= 1000"));
    Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + Sql::kolonaCena(vp) + " = c_art + 0.5, " + Sql::kolonaCena(mp) +
                " = c_art * 2");
    frmCene* f = otvori();
    ASSERT_LT(f->model()->ucitanoRedova(), 1000);
    f->cmdCenovnici_Click();
    // The register drops the VP column while the grid has read only its first block.
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    EXPECT_EQ(K::obrisiCenovnik(vp, QStringLiteral("VP")), K::Brisanje::Obrisan);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
    // The grid read its rows first: every row still shows its own prices.
    const int n = f->model()->ucitanoRedova();
    EXPECT_EQ(n, 1000 + int(std::size(kArtikli)));
    for (int r = 0; r < n; ++r) {
        const qint64 a = f->model()->artikal(r);
        if (a < 1000) continue;
        ASSERT_DOUBLE_EQ(f->model()->vrednost(r, 6).toDouble(), a * 2.0) << r;
    }
    // Closing the register brings the grid to the lists as they are.
    RegistarProzora::istovari(QStringLiteral("frmCenovnici"));
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("MP"));
    EXPECT_EQ(f->model()->columnCount(), 6);
}

TEST_F(CeneTest, WorkbookOfTheRowsAsShown) {
    if (!imaUnzip()) GTEST_SKIP() << "unzip is needed to read the workbook";
    frmCene* f = otvori();
    f->txtFilter->setText(QStringLiteral("a"));
    f->chkFilter->setChecked(true);
    f->chkFilter_Click();
    const int redova = f->model()->rowCount();
    const int sredina = redova / 2;
    f->DataGrid1->setCurrentIndex(f->model()->index(sredina, 2));
    f->cmdExportExcel_Click();
    ASSERT_EQ(dijalozi.otvoreno.size(), 1);
    const QString fajl = dijalozi.otvoreno.first();
    EXPECT_TRUE(fajl.endsWith(QStringLiteral("/Cene.xlsx")));
    EXPECT_EQ(QFile(QFileInfo(fajl).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // The grid keeps its rows and its current row.
    EXPECT_EQ(f->model()->rowCount(), redova);
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), sredina);

    EXPECT_TRUE(izXlsx(fajl, "xl/workbook.xml").contains(QStringLiteral("name=\"Sheet1\"")));
    // Cells by reference: numbers as <v>, text inline.
    const CelijeXlsx x = citajXlsx(fajl);
    const QString& list = x.list;
    const QHash<QString, QString>& celije = x.vrednosti;
    const QHash<QString, bool>& brojevi = x.brojevi;
    EXPECT_EQ(celije.value("A1"), QStringLiteral("c_art"));
    EXPECT_EQ(celije.value("B1"), QStringLiteral("ŠIFRA"));
    EXPECT_EQ(celije.value("E1"), QStringLiteral("Osnovni_cenovnik"));
    EXPECT_EQ(celije.value("F1"), QStringLiteral("VP"));
    EXPECT_FALSE(celije.contains("G1"));  // the article's own id is not exported
    for (int r = 0; r < redova; ++r) {
        SCOPED_TRACE(r);
        const QString n = QString::number(r + 2);
        EXPECT_EQ(celije.value("C" + n), naziv(f, r));
        EXPECT_EQ(celije.value("B" + n), f->model()->vrednost(r, 1).toString());  // "001" stays text
        EXPECT_FALSE(brojevi.value("B" + n));
        const QVariant v = f->model()->vrednost(r, 5);
        if (v.isNull()) {
            EXPECT_FALSE(celije.contains("F" + n));  // no price row: an empty cell
        } else {
            EXPECT_TRUE(brojevi.value("F" + n));
            EXPECT_DOUBLE_EQ(celije.value("F" + n).toDouble(), v.toDouble());
        }
    }
    EXPECT_FALSE(celije.contains(QStringLiteral("A%1").arg(redova + 2)));
    EXPECT_TRUE(list.contains(QStringLiteral("<cols>")));  // widths computed

    // No program for .xlsx: the box names the written file, says that its folder goes at the
    // end and offers to save it; Yes saves it where the file dialog says, No saves nothing.
    dijalozi.otvaranjeUspeva = false;
    const QString sacuvan = putanja(QStringLiteral("sacuvano/Cene"));
    ASSERT_TRUE(QDir().mkpath(putanja(QStringLiteral("sacuvano"))));
    for (const Dijalozi::Odgovor o : {Dijalozi::Odgovor::Ne, Dijalozi::Odgovor::Da}) {
        SCOPED_TRACE(o == Dijalozi::Odgovor::Da ? "Da" : "Ne");
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {o};
        dijalozi.fajlovi = {sacuvan};
        f->cmdExportExcel_Click();
        const QString privremen = dijalozi.otvoreno.last();
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::DaNe);
        EXPECT_EQ(dijalozi.prikazano[0].tekst,
                  Dijalozi::porukaNemaPrograma(privremen) +
                      QStringLiteral("\r\nFajl je u privremenom folderu koji se briše po izlasku iz programa. "
                                     "Da li želite da ga sačuvate?"));
        EXPECT_EQ(QFileInfo::exists(sacuvan + QStringLiteral(".xlsx")), o == Dijalozi::Odgovor::Da);
    }
    EXPECT_EQ(citajXlsx(sacuvan + QStringLiteral(".xlsx")).vrednosti.value("B1"), QStringLiteral("ŠIFRA"));
}

// "Sačuvaj" of a workbook over an earlier one: the earlier file goes only when the new one is
// whole on the disk; when it cannot be (a full disk, a file marked read-only, a folder of
// that name) a message names the file and why, and the earlier one stays as it was. A name
// as long as the folder takes is saved like any other.
TEST_F(CeneTest, SavingAWorkbookThatCannotBeWrittenWholeKeepsTheEarlierFile) {
    if (!imaUnzip()) GTEST_SKIP() << "unzip is needed to read the workbook";
    struct Slucaj {
        const char* opis;
        long long mesta;   // the disk's room for one file, 0: enough
        bool samoCitanje;  // the earlier file is marked read-only
        bool folder;       // a folder stands under the name
        bool sacuvan;
        QString razlog;     // what the message says is wrong
        int duzinaImena = 9;  // bytes of the file's name, "Cene.xlsx" or a longer one
    };
    const Slucaj slucajevi[] = {
        {"an earlier file is replaced", 0, false, false, true, {}},
        // The file-size limit stands in for the full disk: the system's reason, in Serbian.
        {"a full disk", 1024, false, false, false, QStringLiteral("fajl je veći nego što sistem dozvoljava")},
        {"a file marked read-only", 0, true, false, false, QStringLiteral("fajl je samo za čitanje")},
        {"a folder of that name", 0, false, true, false, QStringLiteral("na tom mestu je folder")},
        {"a name of 250 bytes", 0, false, false, true, {}, 250},
        {"a name of 255 bytes", 0, false, false, true, {}, 255},
    };
    const QByteArray stari = "radna sveska od prosle nedelje";
    frmCene* f = otvori();
    dijalozi.otvaranjeUspeva = false;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        const QString folder = putanja(QString::fromLatin1(s.opis).replace(QLatin1Char(' '), QLatin1Char('_')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString ime = QString(s.duzinaImena - 9, QLatin1Char('c')) + QStringLiteral("Cene.xlsx");
        const QString cilj = folder + QLatin1Char('/') + ime;
        if (s.folder) {
            ASSERT_TRUE(QDir().mkpath(cilj));
        } else {
            QFile st(cilj);
            ASSERT_TRUE(st.open(QIODevice::WriteOnly));
            st.write(stari);
        }
        if (s.samoCitanje) QFile::setPermissions(cilj, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        dijalozi.fajlovi = {cilj};
        // The disk fills once the workbook is in its temporary folder, while the box asks.
        std::optional<PunDisk> pun;
        dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) {
            if (s.mesta && !pun) pun.emplace(s.mesta);
        };
        f->cmdExportExcel_Click();
        pun.reset();
        dijalozi.priPrikazu = nullptr;
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{ime});
        if (s.sacuvan) {
            EXPECT_EQ(dijalozi.prikazano.size(), 1);  // the question only
            EXPECT_EQ(citajXlsx(cilj).vrednosti.value("B1"), QStringLiteral("ŠIFRA"));
            EXPECT_EQ(citajXlsx(cilj).vrednosti.value("C2"), naziv(f, 0));
            continue;
        }
        EXPECT_EQ(dijalozi.prikazano.size(), 2);
        EXPECT_EQ(dijalozi.prikazano.value(1).tekst,
                  QStringLiteral("Fajl nije sačuvan: ") + cilj + QStringLiteral(" (") + s.razlog + QLatin1Char(')'));
        if (s.folder) {
            EXPECT_TRUE(QFileInfo(cilj).isDir());
        } else {
            QFile st(cilj);
            EXPECT_TRUE(st.open(QIODevice::ReadOnly));
            EXPECT_EQ(st.readAll(), stari);
        }
    }
}

TEST_F(CeneTest, ClosingTheRegisterEnablesTheGridEvenAfterAFailedStep) {
    frmCene* f = otvori();
    f->cmdCenovnici_Click();
    ASSERT_FALSE(f->isEnabled());
    // Damage done outside the program: the grid's query cannot run (a list whose column is
    // gone is only left out now).
    Sql::izvrsi(QStringLiteral("DROP TABLE vrste"));
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne};
    RegistarProzora::istovari(QStringLiteral("frmCenovnici"));
    EXPECT_TRUE(f->isEnabled());
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano.first().tekst.startsWith(QStringLiteral("Greška : ")));
    // Without the price grid the register closes quietly.
    RegistarProzora::istovari(QStringLiteral("frmCene"));
    RegistarProzora::prikazi(QStringLiteral("frmCenovnici"));
    dijalozi.prikazano.clear();
    RegistarProzora::istovari(QStringLiteral("frmCenovnici"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(CeneTest, TheFilterBoxKeepsItsOwnF12AndRightButton) {
    frmCene* f = otvori();
    auto desni = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    struct Slucaj {
        QWidget* w;
        bool tastatura;
        const char* aktivna;  // what AktivnaForma names afterwards
    };
    const Slucaj slucajevi[] = {
        {f->txtFilter, true, "drugi"},
        {f->txtFilter, false, "drugi"},
        {f->DataGrid1, true, "frmCene"},
        {f->DataGrid1->viewport(), false, "frmCene"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.w->objectName().toStdString() + (s.tastatura ? " F12" : " right button"));
        P::AktivnaForma = QStringLiteral("drugi");
        if (s.tastatura)
            kucaj(s.w, Qt::Key_F12);
        else
            desni(s.w);
        EXPECT_EQ(P::AktivnaForma, QString::fromLatin1(s.aktivna));
        QApplication::processEvents();
        if (QWidget* m = QApplication::activePopupWidget()) m->close();
    }
}

// "Štam&pa": the comparative price list of every row the grid's query gives, no grouping.
TEST_F(CeneTest, PrintsTheComparativePriceList) {
    frmCene::postaviStampu(&Izvestaji::StampajCene);
    frmCene* f = otvori();
    EXPECT_TRUE(f->cmdStampa->isEnabled());
    f->txtFilter->setText(QStringLiteral("a"));
    f->chkFilter->setChecked(true);
    f->chkFilter_Click();
    const qint64 redova = f->model()->ukupnoRedova();
    f->cmdStampa->click();
    Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRIzvestaj"));
    ASSERT_TRUE(p);
    Izvestaji::Izvestaj r = p->izvestaj();
    EXPECT_EQ(r.podaci.redovi.size(), redova);
    EXPECT_TRUE(r.podaci.grupa.isEmpty());
    EXPECT_EQ(r.kontrola("Section4", "Label1")->natpis, QStringLiteral("Uporedni cenovnik "));
    EXPECT_EQ(r.kontrola("Section4", "Label2")->natpis,
              QStringLiteral("Datum : ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_TRUE(r.kontrola("Section4", "Label2")->vidljiv);
    EXPECT_EQ(r.kontrola("Section6", "Line1")->sirina, r.sirina);
    EXPECT_EQ(r.kontrola("Section3", "lblfakpftr1")->levo, r.sirina - 1290);
    EXPECT_EQ(r.kontrola("Section6", "Label13")->natpis, f->model()->polja().at(2));
    EXPECT_EQ(r.polozeno, r.sirina > 11000);
    delete p;
    frmCene::postaviStampu({});
}
