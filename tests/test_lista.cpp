// The list window base: a long list shows its first rows without reading the others,
// header clicks sort in SQL with the toggle, type-ahead finds rows not yet read, the
// filter takes the user's text as bound literal text, amounts follow Decimale, the
// layout file is kept under the family the window was opened with.
#include "KoraciNaVezama.h"
#include "Okruzenje.h"
#include "RadnjeNaTraci.h"

#include "common/Formati.h"
#include "common/Kolone.h"
#include "common/Lista.h"
#include "common/PrekidIzvestaja.h"
#include "common/ProzorListe.h"
#include "common/Promenljive.h"
#include "common/TabStrip.h"
#include "data/Baza.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace P = Promenljive;

namespace {

constexpr int kRedova = 100000;
// Rows with names the cases look for; every other row is "Artikal <n>".
struct Poseban {
    int id;
    const char* naziv;
};
const Poseban kPosebni[] = {
    {10, "Čačak"},      {20, "50% popust"}, {21, "50 kom"}, {30, "a_b"},   {31, "axb"},
    {40, "O'Brien"},    {50, "x\\y"},        {51, "xy"},     {60, "Obrok"}, {61, "Ćevap"},
    {70000, "Šabac"},   {70001, "žaba"},     {80000, "Žica"},
};

const QList<KolonaListe> kKolone = {
    {QStringLiteral("id"), VrstaKolone::Broj, QStringLiteral("id")},
    {QStringLiteral("naziv"), VrstaKolone::Tekst, QStringLiteral("naziv")},
    {QStringLiteral("iznos"), VrstaKolone::Broj, QStringLiteral("iznos")},
    {QStringLiteral("napomena"), VrstaKolone::Memo, QStringLiteral("napomena")},
};

UpitListe osnovniUpit() {
    return {DeoUpita(QStringLiteral("SELECT id, naziv, iznos, napomena FROM roba")), {},
            DeoUpita(QStringLiteral(" order by id")), DeoUpita(QStringLiteral(" asc"))};
}

// A list window as the later ones are built: a grid, the list on it, a pop-up menu.
class frmProba : public ProzorListe {
public:
    explicit frmProba(const QString& ime = QStringLiteral("frmProba")) : ProzorListe(ime) {
        DataGrid1 = new QTableView(this);
        DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
        DataGrid1->horizontalHeader()->setMinimumSectionSize(0);
        resize(600, 400);
        DataGrid1->resize(580, 380);
        lista = new ListaMreza(DataGrid1, this);
        postaviMeni(QStringLiteral("mnuProbaRep"));
    }
    QTableView* DataGrid1;
    ListaMreza* lista;

protected:
    bool Ucitavanje(Procedura& p) override {
        lista->postavi(kKolone, osnovniUpit());
        return p.korak([&] {
            if (!lista->osvezi()) throw GreskaIzuzetak(1, QStringLiteral("upit"));
        });
    }
};

class ListaTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        Transakcija t;
        Sql::izvrsi(QStringLiteral(
            "CREATE TABLE roba (id INTEGER PRIMARY KEY, naziv TEXT COLLATE NOCASE, iznos REAL, napomena TEXT COLLATE NOCASE)"));
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO roba SELECT i, printf('Artikal %06d', i), i * 1.5, 'napomena ' || i FROM n"),
                    {kRedova});
        for (const Poseban& p : kPosebni)
            Sql::izvrsi(QStringLiteral("UPDATE roba SET naziv = ? WHERE id = ?"), {QString::fromUtf8(p.naziv), p.id});
        t.potvrdi();
        RegistarProzora::registrujVrstu(QStringLiteral("frmProba"), [] { return new frmProba; }, false);
        RegistarProzora::registrujVrstu(QStringLiteral("frmRegistratori"),
                                        [] { return new frmProba(QStringLiteral("frmRegistratori")); }, false);
    }
    void TearDown() override {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RavoTest::TearDown();
    }
    frmProba* otvori(const QString& ime = QStringLiteral("frmProba")) {
        auto* f = static_cast<frmProba*>(RegistarProzora::prikazi(ime));
        if (f) QApplication::processEvents();
        return f;
    }
    static void kucaj(QWidget* w, int taster, const QString& tekst = {}) {
        QKeyEvent e(QEvent::KeyPress, taster, Qt::NoModifier, tekst);
        QApplication::sendEvent(w, &e);
    }
    static QString tekuciNaziv(frmProba* f) {
        return f->lista->model()->vrednost(f->DataGrid1->currentIndex().row(), 1).toString();
    }
};

}  // namespace

namespace {

// Every row of the list, read block by block with the statement let go between the blocks.
QList<qint64> sviRedovi(ListaModel& m, int kolona = 0) {
    while (m.canFetchMore()) {
        QApplication::processEvents();  // the statement goes; the next block opens it again
        m.fetchMore();
    }
    QList<qint64> ids;
    for (int r = 0; r < m.ucitanoRedova(); ++r) ids << m.vrednost(r, kolona).toLongLong();
    return ids;
}

}  // namespace

TEST_F(ListaTest, LongListShowsItsFirstRowsWithoutReadingAll) {
    frmProba* f = otvori();
    ASSERT_TRUE(f);
    ListaModel* m = f->lista->model();
    EXPECT_GT(m->rowCount(), 0);
    EXPECT_LT(m->ucitanoRedova(), kRedova / 10);
    EXPECT_TRUE(m->canFetchMore());
    EXPECT_EQ(m->ukupnoRedova(), kRedova);
    EXPECT_EQ(m->vrednost(0, 1).toString(), QStringLiteral("Artikal 000001"));
    // Scrolling reads the next block, not the rest.
    const int pre = m->ucitanoRedova();
    m->fetchMore();
    EXPECT_GT(m->ucitanoRedova(), pre);
    EXPECT_LT(m->ucitanoRedova(), kRedova / 10);
    for (int r = pre - 1; r <= pre + 1; ++r) EXPECT_EQ(m->vrednost(r, 0).toInt(), r + 1);
}

TEST_F(ListaTest, OpenListDoesNotHoldTheConnectionBack) {
    frmProba* f = otvori();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->lista->model()->canFetchMore());
    // Another instance writes meanwhile, on a connection of its own.
    uDrugojInstanci(QStringLiteral("INSERT INTO roba (id, naziv) VALUES (200001, 'drugi')"));
    QApplication::processEvents();
    // This instance sees it and can write after it.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT naziv FROM roba WHERE id = 200001")).toString(),
              QStringLiteral("drugi"));
    EXPECT_NO_THROW({
        Transakcija t;
        Sql::izvrsi(QStringLiteral("UPDATE roba SET iznos = 1 WHERE id = 200001"));
        t.potvrdi();
    });
    // The list goes on where it stopped.
    ListaModel* m = f->lista->model();
    const int pre = m->ucitanoRedova();
    m->fetchMore();
    ASSERT_GT(m->ucitanoRedova(), pre);
    EXPECT_EQ(m->vrednost(pre, 0).toInt(), pre + 1);
}

TEST_F(ListaTest, ListGoesOnReadingAfterARollbackOnTheConnection) {
    frmProba* f = otvori();
    ASSERT_TRUE(f);
    ListaModel* m = f->lista->model();
    m->fetchMore();  // the statement is open until control returns to the event loop
    const int pre = m->ucitanoRedova();
    {
        Transakcija t;
        Sql::izvrsi(QStringLiteral("UPDATE roba SET iznos = 0 WHERE id = 1"));
    }  // rolled back: SQLite cuts the list's open statement
    m->fetchMore();
    ASSERT_GT(m->ucitanoRedova(), pre);
    for (int r = pre - 1; r <= pre + 1; ++r) EXPECT_EQ(m->vrednost(r, 0).toInt(), r + 1);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(ListaTest, RowsChangedElsewhereBetweenFetchesAreNeitherRepeatedNorSkipped) {
    struct Slucaj {
        const char* ime;
        const char* sql;    // run by another instance after the first block, %1 = rows read
        int sledeci;        // the id of the first row of the next block
    };
    const Slucaj slucajevi[] = {
        {"a row read before is removed", "DELETE FROM roba WHERE id = 5", 0},
        {"rows read before are removed", "DELETE FROM roba WHERE id <= 100", 0},
        {"a row is added before the place", "INSERT INTO roba (id, naziv) VALUES (-1, 'novi')", 0},
        {"many rows are added before it", "INSERT INTO roba (id, naziv) SELECT -id, 'novi' FROM roba WHERE id <= 1000", 0},
        {"the next row is removed", "DELETE FROM roba WHERE id = %1 + 1", 2},
        {"a row goes from before the place to after it", "UPDATE roba SET id = 500000 WHERE id = 3", 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        ListaModel m;
        m.postaviKolone(kKolone);
        m.postaviUpit(osnovniUpit());
        m.osvezi();
        const int pre = m.ucitanoRedova();
        ASSERT_GT(pre, 0);
        ASSERT_TRUE(m.canFetchMore());
        QApplication::processEvents();
        uDrugojInstanci(QString::fromLatin1(s.sql).arg(pre));
        m.fetchMore();
        ASSERT_GT(m.ucitanoRedova(), pre);
        EXPECT_EQ(m.vrednost(pre, 0).toInt(), pre + (s.sledeci ? s.sledeci : 1));
        QSet<qint64> vidjeni;
        for (int r = 0; r < m.ucitanoRedova(); ++r) {
            const qint64 id = m.vrednost(r, 0).toLongLong();
            EXPECT_FALSE(vidjeni.contains(id)) << "row " << r << " repeats id " << id;
            vidjeni.insert(id);
            if (r > 0 && r != pre) EXPECT_EQ(id, m.vrednost(r - 1, 0).toLongLong() + 1) << "row " << r;
        }
        m.zatvori();
        // The next case starts from the same rows.
        Sql::izvrsi(QStringLiteral("DELETE FROM roba WHERE id < 1 OR id > ?"), {kRedova});
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT OR IGNORE INTO roba SELECT i, printf('Artikal %06d', i), i * 1.5, 'napomena ' || i FROM n"),
                    {kRedova});
    }
}

TEST_F(ListaTest, ReadInBlocksEveryOrderGivesTheOneStatementsRows) {
    // Ties, nulls, case and Serbian letters in the sort columns.
    Sql::izvrsi(QStringLiteral("CREATE TABLE mala (id INTEGER PRIMARY KEY, grupa INTEGER, ime TEXT COLLATE NOCASE, "
                               "iznos REAL)"));
    Sql::izvrsi(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO mala SELECT i, CASE WHEN i % 11 = 0 THEN NULL ELSE i % 7 END, "
        "CASE i % 6 WHEN 0 THEN 'a' WHEN 1 THEN 'A' WHEN 2 THEN 'š' WHEN 3 THEN 'Š' WHEN 4 THEN NULL ELSE 'c' END, "
        "CASE WHEN i % 13 = 0 THEN NULL ELSE (i % 5) * 0.5 END FROM n"));
    // Indexes that give some of the orders, so that the blocks after the first seek them.
    Sql::izvrsi(QStringLiteral("CREATE INDEX mala_grupa_iznos ON mala (grupa, iznos)"));
    Sql::izvrsi(QStringLiteral("CREATE INDEX mala_ime_grupa ON mala (ime, grupa)"));
    struct Slucaj {
        const char* select;
        const char* order;
        const char* smer;
        const char* uRedu;  // the same order in one statement, the id breaking ties
    };
    const Slucaj slucajevi[] = {
        {"SELECT id, grupa, ime, iznos FROM mala", " order by grupa", " asc", "grupa, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", " order by grupa, iznos", " asc", "grupa, iznos, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", " order by ime, grupa", " asc", "ime, grupa, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", " order by grupa", " desc", "grupa DESC, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", " order by ime, iznos", " desc", "ime, iznos DESC, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", " order by iznos desc, ime", " asc", "iznos DESC, ime, id"},
        {"SELECT id, grupa AS G, ime AS \"IME I\", iznos FROM mala", " order by \"IME I\", G", " desc", "ime, grupa DESC, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", " order by 3", " asc", "ime, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", " order by ifnull(ime,'') || grupa", " asc", "ifnull(ime,'') || grupa, id"},
        {"SELECT id, grupa, ime, iznos FROM mala", "", "", "id"},
        {"SELECT DISTINCT id, grupa, ime, iznos FROM mala", " order by grupa, id", " asc", "grupa, id"},
    };
    const QList<KolonaListe> kolone = {{QStringLiteral("id"), VrstaKolone::Broj, QStringLiteral("id")}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.order) + s.smer);
        ListaModel m;
        m.postaviKolone(kolone);
        m.postaviUpit({DeoUpita(QString::fromUtf8(s.select)), {}, DeoUpita(QString::fromUtf8(s.order)),
                       DeoUpita(QString::fromUtf8(s.smer))});
        m.osvezi();
        EXPECT_EQ(m.polja().size(), 4);
        QList<qint64> ocekivano;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT id FROM mala ORDER BY ") + QString::fromUtf8(s.uRedu));
        while (q.next()) ocekivano << q.value(0).toLongLong();
        EXPECT_EQ(sviRedovi(m), ocekivano);
    }
}

namespace {

// A list ordered as the registers window orders its documents: by a group with many rows in
// each, then by a number, through an index of both; its last row's name is the only one
// beginning with "Z".
constexpr int kSpisak = 30000;
const QList<KolonaListe> kKoloneSpiska = {
    {QStringLiteral("id"), VrstaKolone::Broj, QStringLiteral("id")},
    {QStringLiteral("naziv"), VrstaKolone::Tekst, QStringLiteral("naziv")},
};

class DugaListaTest : public ListaTest {
protected:
    void SetUp() override {
        ListaTest::SetUp();
        Transakcija t;
        Sql::izvrsi(QStringLiteral("CREATE TABLE spisak (id INTEGER PRIMARY KEY, naziv TEXT, grupa INTEGER, broj NUMERIC)"));
        Sql::izvrsi(QStringLiteral("CREATE INDEX spisak_grupa_broj ON spisak (grupa, broj)"));
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO spisak SELECT i, printf('Stavka %05d', i), i * 3 / ?, i FROM n"),
                    {kSpisak, kSpisak});
        Sql::izvrsi(QStringLiteral("UPDATE spisak SET naziv = 'Zadnji' WHERE id = ?"), {kSpisak});
        t.potvrdi();
        f = otvori();
        ASSERT_TRUE(f);
        f->lista->postavi(kKoloneSpiska, {DeoUpita(QStringLiteral("SELECT id, naziv FROM spisak")), {},
                                          DeoUpita(QStringLiteral(" order by grupa, broj")), DeoUpita(QStringLiteral(" asc"))});
        ASSERT_TRUE(f->lista->osvezi());
        ASSERT_LT(f->lista->model()->ucitanoRedova(), kSpisak / 20);
        f->DataGrid1->setCurrentIndex(f->lista->model()->index(0, 1));
    }
    void TearDown() override {
        PrekidIzvestaja::postaviPrag(1000);
        ListaTest::TearDown();
    }
    // A key typed into the list while the program's event loop runs.
    void pritisniUPetlji(int taster, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            QKeyEvent e(QEvent::KeyPress, taster, mod, tekst);
            QApplication::sendEvent(f->DataGrid1, &e);
            petlja.quit();
        });
        petlja.exec();
    }
    // The list in an order no index gives (SQLite sorts every row), run with its first block
    // read; null when it cannot run.
    ListaModel* sortirana() {
        f->lista->postavi(kKoloneSpiska, {DeoUpita(QStringLiteral("SELECT id, naziv FROM spisak")), {},
                                          DeoUpita(QStringLiteral(" order by grupa + 0, broj + 0")), DeoUpita(QStringLiteral(" asc"))});
        return f->lista->osvezi() ? f->lista->model() : nullptr;
    }
    // The table of the rows' groups (grupe: g_id 0-3, g_naziv "Grupa <id>"), for lists that join it.
    static void napraviGrupe() {
        Transakcija t;
        Sql::izvrsi(QStringLiteral("CREATE TABLE grupe (g_id INTEGER PRIMARY KEY, g_naziv TEXT)"));
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
                                   "INSERT INTO grupe SELECT i, printf('Grupa %d', i) FROM n"));
        t.potvrdi();
    }
    // The grid on the first row's name, nothing typed yet.
    void naPocetak(ListaModel* m) {
        f->DataGrid1->setCurrentIndex(m->index(0, 1));
        P::TekstPretrage.clear();
    }
    frmProba* f = nullptr;
};

// The steps of the bare statement reading every row of the list in the given order.
qint64 golaNaredbaSpiska(const QString& redosled) {
    return korakaNaSvimVezama([&] {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT id, naziv FROM spisak ORDER BY ") + redosled + QStringLiteral(", id"));
        while (q.next()) {
        }
    });
}

// The keys that take a list to its last row.
struct KljucDoKraja {
    const char* ime;
    int taster;
    Qt::KeyboardModifiers mod;
    const char* tekst;
};
const KljucDoKraja kDoKraja[] = {{"Ctrl+End", Qt::Key_End, Qt::ControlModifier, ""},
                                 {"type-ahead to the last row", Qt::Key_Z, Qt::NoModifier, "z"}};

}  // namespace

// What the user waits for at Ctrl+End, and at a type-ahead whose match is the list's last row,
// is bounded by what the bare statement reading every row in order reads: the steps on every
// connection the key uses at most a quarter above that statement's, and rows made only for
// what the view shows (the rows between never made). The list then stands on its last row,
// counts every row, and going up or Ctrl+Home reaches its first row. (Read block after block,
// each from the list's first row, it would cost the square of the rows.) A list read whole that
// goes on by count (the result viewer's) reaches its last rows by their numbers, the rows before
// stepped over in SQLite, none made: Ctrl+End at most a quarter above the bare statement's steps,
// the type-ahead (its walk to the match, then the step over the rows before it) at most twice
// them. (Read on to the end, it made every row, and the type-ahead walked the rows and then read
// them again.)
TEST_F(DugaListaTest, CtrlEndAndTypeAheadToTheLastRowReadNoMoreThanTheBareStatement) {
    const qint64 jedna = golaNaredbaSpiska(QStringLiteral("grupa, broj"));
    Lista::Krajnosti krajnosti;
    struct Slucaj {
        const char* lista;
        bool celaPoBroju;
        qint64 koraka, kucanja;  // the bounds of Ctrl+End and of the type-ahead: the bare statement's times n / 4
    };
    for (const Slucaj& l : {Slucaj{"by its sort keys", false, 5, 5}, Slucaj{"read whole, by count", true, 5, 8}}) {
        SCOPED_TRACE(l.lista);
        ListaModel* m = f->lista->model();
        if (l.celaPoBroju) {
            // As the result viewer reads its report: its first rows kept, every row counted.
            m->citajCelo(4096, &krajnosti);
            m->nastavljajPoBroju();
        }
        for (const KljucDoKraja& s : kDoKraja) {
            SCOPED_TRACE(s.ime);
            ASSERT_TRUE(f->lista->osvezi());
            f->DataGrid1->setCurrentIndex(m->index(0, 1));
            P::TekstPretrage.clear();
            const qint64 koraka = korakaNaSvimVezama([&] { pritisniUPetlji(s.taster, s.mod, QString::fromLatin1(s.tekst)); });
            EXPECT_LE(koraka, jedna * (s.taster == Qt::Key_End ? l.koraka : l.kucanja) / 4)
                << "the bare statement: " << jedna << ", the key: " << koraka;
            EXPECT_LE(m->ucitanoRedova(), 2 * ListaModel::kBlok);
            const int red = f->DataGrid1->currentIndex().row();
            EXPECT_EQ(m->vrednost(red, 0).toInt(), kSpisak);
            EXPECT_EQ(tekuciNaziv(f), QStringLiteral("Zadnji"));
            EXPECT_EQ(f->DataGrid1->currentIndex().column(), 1);
            EXPECT_EQ(m->ukupnoRedova(), kSpisak);
            // The rows read are the list's, in order, up to its last.
            auto uRedu = [&] {
                const int n = m->rowCount();
                for (int r = 0; r < n; ++r)
                    if (m->vrednost(r, 0).toInt() != kSpisak - (n - 1 - r)) {
                        ADD_FAILURE() << "row " << r << ": id " << m->vrednost(r, 0).toInt();
                        break;
                    }
            };
            uRedu();
            // Up from there, past the first row read: the rows before come in as the view reaches them.
            const int pre = m->rowCount();
            for (int i = 0; i < 1000 && m->rowCount() == pre; ++i) pritisniUPetlji(Qt::Key_PageUp);
            EXPECT_GT(m->rowCount(), pre);
            uRedu();
            pritisniUPetlji(Qt::Key_Home, Qt::ControlModifier);
            EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
            EXPECT_EQ(m->vrednost(0, 0).toInt(), 1);
            EXPECT_FALSE(m->imaPrethodnih());
        }
    }
}

// A list whose order no index gives (SQLite sorts every row before the first): Ctrl+End and a
// type-ahead to its last row sort the rows once, as the bare statement does, within a quarter
// above its steps. Ctrl+End's last rows read backwards are the list's end: a statement asking past
// them went over every row again. The type-ahead walks the list's statement whole past the rows
// read: a statement after them tested each row against the last one read. (Each was about 1.6
// times the bare statement; walked to the match and then opened there, the type-ahead sorted the
// rows three times.)
TEST_F(DugaListaTest, AListWhoseOrderIsSortedReachesItsLastRowSortingItOnce) {
    const qint64 jedna = golaNaredbaSpiska(QStringLiteral("grupa + 0, broj + 0"));
    for (const KljucDoKraja& s : kDoKraja) {
        SCOPED_TRACE(s.ime);
        ListaModel* m = sortirana();
        ASSERT_TRUE(m);
        naPocetak(m);
        const qint64 koraka = korakaNaSvimVezama([&] { pritisniUPetlji(s.taster, s.mod, QString::fromLatin1(s.tekst)); });
        EXPECT_LE(koraka, jedna * 5 / 4) << "the bare statement: " << jedna << ", the key: " << koraka;
        EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kSpisak);
        EXPECT_EQ(tekuciNaziv(f), QStringLiteral("Zadnji"));
        EXPECT_EQ(m->ukupnoRedova(), kSpisak);
    }
}

// A type-ahead in a date or yes/no column (the change log's date) finds a row far down as one in
// a text column does: the rows after those read walked in SQLite, each compared as the grid
// shows it (a date dd.MM.yyyy, "Da"/"Ne"), and only the rows around the match made, in the
// list read by its sort keys and in one read whole that goes on by count. (Read on to the
// match, every row of the list was made.)
TEST_F(DugaListaTest, TypeAheadInADateOrYesNoColumnWalksToAFarRowWithoutMakingTheRowsBetween) {
    const QList<KolonaListe> kolone = {
        {QStringLiteral("id"), VrstaKolone::Broj, QStringLiteral("id")},
        {QStringLiteral("naziv"), VrstaKolone::Tekst, QStringLiteral("naziv")},
        {QStringLiteral("dan"), VrstaKolone::Datum, {}},
        {QStringLiteral("zadnji"), VrstaKolone::DaNe, {}},
    };
    // Ten rows a year from the year 1000 on; the last row alone falls in the year 4000.
    const DeoUpita select(QStringLiteral("SELECT id, naziv, printf('%04d-01-01', 1000 + id / 10) AS dan, "
                                         "id = (SELECT max(id) FROM spisak) AS zadnji FROM spisak"));
    const qint64 jedna = korakaNaSvimVezama([&] {
        QSqlQuery q = Sql::izvrsi(select.sql + QStringLiteral(" ORDER BY grupa, broj, id"));
        while (q.next()) {
        }
    });
    struct Slucaj {
        const char* kolona;
        int k;
        const char* tekst;
    };
    Lista::Krajnosti krajnosti;
    for (bool celaPoBroju : {false, true}) {
        for (const Slucaj& s : {Slucaj{"date", 2, "01.01.4"}, Slucaj{"yes/no", 3, "da"}}) {
            SCOPED_TRACE(std::string(s.kolona) + (celaPoBroju ? ", read whole by count" : ", by its sort keys"));
            f->lista->postavi(kolone, {select, {}, DeoUpita(QStringLiteral(" order by grupa, broj")), DeoUpita(QStringLiteral(" asc"))});
            ListaModel* m = f->lista->model();
            if (celaPoBroju) {
                m->citajCelo(4096, &krajnosti);
                m->nastavljajPoBroju();
            }
            ASSERT_TRUE(f->lista->osvezi());
            f->DataGrid1->setCurrentIndex(m->index(0, s.k));
            P::TekstPretrage.clear();
            const qint64 koraka = korakaNaSvimVezama([&] {
                for (QChar c : QString::fromLatin1(s.tekst)) pritisniUPetlji(Qt::Key_unknown, Qt::NoModifier, QString(c));
            });
            const int red = f->DataGrid1->currentIndex().row();
            EXPECT_EQ(m->vrednost(red, 0).toInt(), kSpisak);
            EXPECT_EQ(f->DataGrid1->currentIndex().column(), s.k);
            EXPECT_LE(m->ucitanoRedova(), 2 * ListaModel::kBlok);
            // As a text column's type-ahead is bounded: a quarter above the bare statement's steps,
            // twice them where the match is opened at by its number.
            EXPECT_LE(koraka, jedna * (celaPoBroju ? 8 : 5) / 4) << "the bare statement: " << jedna << ", the keys: " << koraka;
        }
    }
}

// A report read whole that goes on by count (the result viewer's), its rows joined to another
// table and its amounts computed: a type-ahead to its last row walks the searched column alone,
// SQLite making no other column and joining nothing for the rows it steps over, so that the walk
// and the opening at the match by its number stay within the bare statement's steps. (Walked in
// its whole rows, the type-ahead took about one and a half times them.)
TEST_F(DugaListaTest, TypeAheadInAReportReadWholeWalksTheSearchedColumnAlone) {
    napraviGrupe();
    const QList<KolonaListe> kolone = {
        {QStringLiteral("id"), VrstaKolone::Broj, {}},     {QStringLiteral("naziv"), VrstaKolone::Tekst, {}},
        {QStringLiteral("grupa"), VrstaKolone::Tekst, {}}, {QStringLiteral("dvaput"), VrstaKolone::Broj, {}},
        {QStringLiteral("triput"), VrstaKolone::Broj, {}}, {QStringLiteral("opis"), VrstaKolone::Tekst, {}},
    };
    const DeoUpita select(QStringLiteral("SELECT id, naziv, g_naziv AS grupa, broj * 2 AS dvaput, broj * 3 AS triput, "
                                         "printf('%s / %d', g_naziv, broj) AS opis "
                                         "FROM spisak LEFT JOIN grupe ON grupe.g_id = spisak.grupa"));
    const DeoUpita order(QStringLiteral(" ORDER BY id"));
    const qint64 jedna = korakaNaSvimVezama([&] {
        QSqlQuery q = Sql::izvrsi(select.sql + order.sql);
        while (q.next()) {
        }
    });
    Lista::Krajnosti krajnosti;
    ListaModel* m = f->lista->model();
    m->citajCelo(4096, &krajnosti);
    m->nastavljajPoBroju();
    f->lista->postavi(kolone, {select, {}, order, {}});
    ASSERT_TRUE(f->lista->osvezi());
    f->DataGrid1->setCurrentIndex(m->index(0, 1));
    P::TekstPretrage.clear();
    const qint64 koraka = korakaNaSvimVezama([&] { pritisniUPetlji(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("z")); });
    EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kSpisak);
    EXPECT_EQ(tekuciNaziv(f), QStringLiteral("Zadnji"));
    EXPECT_LE(m->ucitanoRedova(), 2 * ListaModel::kBlok);
    EXPECT_LE(koraka, jedna) << "the bare statement: " << jedna << ", the key: " << koraka;
}

// A list whose order SQLite sorts, its rows joined to another table and its amounts computed (the
// price grid sorted by a heading): a type-ahead to its last row sorts the rows carrying the
// searched column and the sort terms alone, SQLite joining nothing and making no other column for
// the rows it sorts, and makes the rows it shows, whole, by their keys. (Walked in its whole rows,
// the sort joined and made every column of every row: the bare statement's steps and more.)
TEST_F(DugaListaTest, TypeAheadInASortedListWithAJoinSortsTheSearchedColumnAlone) {
    napraviGrupe();
    const QList<KolonaListe> kolone = {
        {QStringLiteral("id"), VrstaKolone::Broj, {}},     {QStringLiteral("naziv"), VrstaKolone::Tekst, {}},
        {QStringLiteral("grupa"), VrstaKolone::Tekst, {}}, {QStringLiteral("dvaput"), VrstaKolone::Broj, {}},
        {QStringLiteral("opis"), VrstaKolone::Tekst, {}},
    };
    const QString polja = QStringLiteral("SELECT id, naziv, g_naziv AS grupa, broj * 2 AS dvaput, "
                                         "printf('%s / %d', g_naziv, broj) AS opis ");
    const QString izvor = QStringLiteral("FROM spisak LEFT JOIN grupe ON grupe.g_id = spisak.grupa");
    const qint64 jedna = korakaNaSvimVezama([&] {
        QSqlQuery q = Sql::izvrsi(polja + izvor + QStringLiteral(" ORDER BY broj + 0, id"));
        while (q.next()) {
        }
    });
    f->lista->postavi(kolone, {DeoUpita(polja + izvor), {}, DeoUpita(QStringLiteral(" order by broj + 0")),
                               DeoUpita(QStringLiteral(" asc"))});
    ASSERT_TRUE(f->lista->osvezi());
    ListaModel* m = f->lista->model();
    naPocetak(m);
    // The window's first moments (its count of the list's rows) are not the key's.
    QApplication::processEvents();
    const qint64 koraka = korakaNaSvimVezama([&] { pritisniUPetlji(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("z")); });
    const int red = f->DataGrid1->currentIndex().row();
    EXPECT_EQ(m->vrednost(red, 0).toInt(), kSpisak);
    EXPECT_EQ(tekuciNaziv(f), QStringLiteral("Zadnji"));
    EXPECT_LE(m->ucitanoRedova(), 2 * ListaModel::kBlok);
    EXPECT_LE(koraka, jedna * 3 / 4) << "the bare statement: " << jedna << ", the key: " << koraka;
    // The rows shown made whole: the match and the row before it, every column.
    ASSERT_GE(red, 1);
    EXPECT_EQ(m->vrednost(red - 1, 0).toInt(), kSpisak - 1);
    for (int r : {red - 1, red}) {
        QSqlQuery q = Sql::izvrsi(polja + izvor + QStringLiteral(" WHERE id = ?"), {m->vrednost(r, 0)});
        ASSERT_TRUE(q.next());
        for (int k = 0; k < kolone.size(); ++k) EXPECT_EQ(m->vrednost(r, k).toString(), q.value(k).toString()) << r << ", " << k;
    }
}

// A type-ahead in a list whose order SQLite sorts, after another instance changed the rows before
// the last one read: its walk goes on after the rows read as they are now, so that the rows it
// adds to the list neither repeat a row read nor skip one. (Stepped past as many rows as were read,
// it would start a row early or late.)
TEST_F(DugaListaTest, ATypeAheadInASortedListAfterRowsChangedElsewhereGoesOnAfterTheRowsRead) {
    struct Slucaj {
        const char* ime;
        const char* sql;  // run by another instance after the first block
    };
    const Slucaj slucajevi[] = {
        {"a row added before the rows read", "INSERT INTO spisak (id, naziv, grupa, broj) VALUES (-1, 'Novi', -1, 0)"},
        {"a row read removed", "DELETE FROM spisak WHERE id = 5"},
        {"a row read moved to the end", "UPDATE spisak SET grupa = 99 WHERE id = 7"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        ListaModel* m = sortirana();
        ASSERT_TRUE(m);
        const int procitano = m->ucitanoRedova();
        ASSERT_LT(procitano, kSpisak / 20);
        const int posle = m->vrednost(procitano - 1, 0).toInt() + 3;
        uDrugojInstanci(QString::fromLatin1(c.sql));
        naPocetak(m);
        // The name of the third row after those read, typed key by key: its last keys walk past them.
        for (QChar z : QStringLiteral("Stavka %1").arg(posle, 5, 10, QLatin1Char('0'))) pritisniUPetlji(Qt::Key_unknown, Qt::NoModifier, QString(z));
        EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), posle);
        // From the first row read after the change on, the ids go up by one: none repeated, none left out.
        const int od = procitano - 1;
        for (int r = od + 1; r < m->ucitanoRedova(); ++r)
            if (m->vrednost(r, 0).toInt() != m->vrednost(r - 1, 0).toInt() + 1) {
                ADD_FAILURE() << "row " << r << ": id " << m->vrednost(r, 0).toInt() << " after " << m->vrednost(r - 1, 0).toInt();
                break;
            }
        // Back as it was for the next case.
        Sql::izvrsi(QStringLiteral("DELETE FROM spisak WHERE id = -1"));
        Sql::izvrsi(QStringLiteral("INSERT OR IGNORE INTO spisak VALUES (5, 'Stavka 00005', 0, 5)"));
        Sql::izvrsi(QStringLiteral("UPDATE spisak SET grupa = 0 WHERE id = 7"));
    }
}

// The keys of a type-ahead in a list SQLite sorts go on in what the first walk saw past its match,
// only while the file is as it was then: a row another instance renamed meanwhile, or one this
// program wrote, is found where it now stands.
TEST_F(DugaListaTest, TheNextKeysOfATypeAheadSeeARowChangedSinceTheWalkBefore) {
    struct Slucaj {
        const char* ime;
        bool drugaInstanca;
    };
    for (const Slucaj& c : {Slucaj{"another instance", true}, Slucaj{"this program", false}}) {
        SCOPED_TRACE(c.ime);
        ListaModel* m = sortirana();
        ASSERT_TRUE(m);
        naPocetak(m);
        // "Stavka 2": the first such row is far down, the walk there sees every row after it.
        for (QChar z : QStringLiteral("Stavka 2")) pritisniUPetlji(Qt::Key_unknown, Qt::NoModifier, QString(z));
        ASSERT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), 20000);
        const QString sql = QStringLiteral("UPDATE spisak SET naziv = 'Stavka 29 novi' WHERE id = 25000");
        if (c.drugaInstanca) uDrugojInstanci(sql);
        else Sql::izvrsi(sql);
        pritisniUPetlji(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("9"));
        EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), 25000);
        EXPECT_EQ(tekuciNaziv(f), QStringLiteral("Stavka 29 novi"));
        Sql::izvrsi(QStringLiteral("UPDATE spisak SET naziv = 'Stavka 25000' WHERE id = 25000"));
    }
}

TEST_F(DugaListaTest, TypeAheadToARowFarDownCostsOverEveryConnectionNoMoreThanCtrlEndAndOneQuestion) {
    // What the user waits for: the steps on every connection the key uses, the question beside
    // the read (whether any row further down begins so) on its own connection included.
    auto koraka = [&](int taster, Qt::KeyboardModifiers mod, const char* tekst) {
        EXPECT_TRUE(f->lista->osvezi());
        f->DataGrid1->setCurrentIndex(f->lista->model()->index(0, 1));
        P::TekstPretrage.clear();
        const qint64 n = korakaNaSvimVezama([&] { pritisniUPetlji(taster, mod, QString::fromLatin1(tekst)); });
        EXPECT_EQ(f->lista->model()->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kSpisak);
        return n;
    };
    const qint64 ctrlEnd = koraka(Qt::Key_End, Qt::ControlModifier, "");
    const qint64 kucanje = koraka(Qt::Key_Z, Qt::NoModifier, "z");
    // The question over the rows after those read.
    const qint64 pitanje = korakaNaSvimVezama([] {
        Sql::vrednost(QStringLiteral("SELECT 1 FROM (SELECT id, naziv FROM spisak ORDER BY grupa, broj, id LIMIT -1 OFFSET ?) "
                                     "WHERE naziv LIKE 'z%' LIMIT 1"),
                      {ListaModel::kBlok});
    });
    EXPECT_LT(kucanje, (ctrlEnd + pitanje) * 5 / 4)
        << "Ctrl+End: " << ctrlEnd << ", the question: " << pitanje << ", type-ahead: " << kucanje;
}

TEST_F(DugaListaTest, APrefixNoRowHasLeavesTheListAsItWasAndOneTheLastRowHasFindsIt) {
    // The list's own table, a working table of the program's connection (which another
    // connection cannot read), and the list typed into inside an open write.
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE radni_spisak AS SELECT * FROM spisak"));
    Sql::izvrsi(QStringLiteral("CREATE INDEX temp.radni_spisak_grupa_broj ON radni_spisak (grupa, broj)"));
    struct Slucaj {
        const char* ime;
        const char* tabela;
        bool uUpisu;
    };
    for (const Slucaj& s : {Slucaj{"the list's table", "spisak", false}, Slucaj{"a working table", "radni_spisak", false},
                            Slucaj{"inside a write", "spisak", true}}) {
        SCOPED_TRACE(s.ime);
        f->lista->postavi(kKoloneSpiska, {DeoUpita(QStringLiteral("SELECT id, naziv FROM ") + QString::fromLatin1(s.tabela)),
                                          {}, DeoUpita(QStringLiteral(" order by grupa, broj")), DeoUpita(QStringLiteral(" asc"))});
        ASSERT_TRUE(f->lista->osvezi());
        ListaModel* m = f->lista->model();
        f->DataGrid1->setCurrentIndex(m->index(0, 1));
        P::TekstPretrage.clear();
        std::optional<Transakcija> t;
        if (s.uUpisu) t.emplace();
        const int pre = m->ucitanoRedova();
        pritisniUPetlji(Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
        EXPECT_EQ(m->ucitanoRedova(), pre);
        EXPECT_TRUE(P::TekstPretrage.isEmpty());
        // Scrolling on still reads the rows after those read, in order.
        ASSERT_TRUE(m->canFetchMore());
        QApplication::processEvents();
        m->fetchMore();
        ASSERT_GT(m->ucitanoRedova(), pre);
        for (int r = pre - 1; r <= pre + 1; ++r) EXPECT_EQ(m->vrednost(r, 0).toInt(), r + 1);
        pritisniUPetlji(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kSpisak);
        EXPECT_EQ(tekuciNaziv(f), QStringLiteral("Zadnji"));
        EXPECT_EQ(P::TekstPretrage, QStringLiteral("z"));
    }
}

TEST_F(DugaListaTest, EscStopsALongReadAndTheListGoesOnFromWhereItStopped) {
    // The read shows its window at once.
    PrekidIzvestaja::postaviPrag(0);
    struct Slucaj {
        const char* ime;
        int taster;
        Qt::KeyboardModifiers mod;
        const char* tekst;
        bool uProzor;  // Esc typed into the window that says the list is being read, else into the list
        bool poBroju;  // a list that goes on by count (DISTINCT): Ctrl+End reads the rows between
    };
    for (const Slucaj& s : {Slucaj{"Ctrl+End, Esc in the waiting window", Qt::Key_End, Qt::ControlModifier, "", true, true},
                            Slucaj{"Ctrl+End, Esc in the list", Qt::Key_End, Qt::ControlModifier, "", false, true},
                            Slucaj{"type-ahead, Esc in the waiting window", Qt::Key_Z, Qt::NoModifier, "z", true, false},
                            Slucaj{"type-ahead, Esc in the list", Qt::Key_Z, Qt::NoModifier, "z", false, false},
                            Slucaj{"type-ahead by count, Esc in the list", Qt::Key_Z, Qt::NoModifier, "z", false, true}}) {
        SCOPED_TRACE(s.ime);
        f->lista->postavi(kKoloneSpiska,
                          {DeoUpita(s.poBroju ? QStringLiteral("SELECT DISTINCT id, naziv FROM spisak")
                                              : QStringLiteral("SELECT id, naziv FROM spisak")),
                           {}, DeoUpita(QStringLiteral(" order by grupa, broj")), DeoUpita(QStringLiteral(" asc"))});
        ASSERT_TRUE(f->lista->osvezi());
        ListaModel* m = f->lista->model();
        f->DataGrid1->setCurrentIndex(m->index(0, 1));
        P::TekstPretrage.clear();
        bool prikazan = false;
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            // Esc as soon as the window shows, while the list is being read.
            QTimer::singleShot(0, &petlja, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("CitanjeListe") && w->isVisible()) prikazan = true;
                QWidget* cilj = f->DataGrid1;
                if (s.uProzor)
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->objectName() == QLatin1String("CitanjeListe") && w->isVisible()) cilj = w;
                QTest::keyClick(cilj, Qt::Key_Escape);
            });
            QKeyEvent e(QEvent::KeyPress, s.taster, s.mod, QString::fromLatin1(s.tekst));
            QApplication::sendEvent(f->DataGrid1, &e);
            petlja.quit();
        });
        petlja.exec();
        EXPECT_TRUE(prikazan);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName() == QLatin1String("CitanjeListe") && w->isVisible());
        // Stopped: the list stays on its row with the rows read so far, the search unchanged.
        const int procitano = m->ucitanoRedova();
        EXPECT_LT(procitano, kSpisak);
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
        EXPECT_TRUE(P::TekstPretrage.isEmpty());
        EXPECT_TRUE(f->isVisible());  // the Esc was the read's, not the window's
        // Scrolling on reads the rows after the last one read.
        ASSERT_TRUE(m->canFetchMore());
        QApplication::processEvents();
        m->fetchMore();
        ASSERT_GT(m->ucitanoRedova(), procitano);
        for (int r = procitano - 1; r <= procitano + 1; ++r) EXPECT_EQ(m->vrednost(r, 0).toInt(), r + 1);
    }
}

TEST_F(DugaListaTest, AListRunAgainDuringTypeAheadsLongReadGoesOnAsTheNewRun) {
    // The read shows its window at once, so the list is run again while it reads.
    PrekidIzvestaja::postaviPrag(0);
    ListaModel* m = f->lista->model();
    bool uCitanju = false;
    QEventLoop petlja;
    QTimer::singleShot(0, &petlja, [&] {
        // A heading click's requery (by id) while the list reads on for the last row's "z".
        QTimer::singleShot(0, &petlja, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("CitanjeListe") && w->isVisible()) uCitanju = true;
            f->lista->sortiraj(0);
        });
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(f->DataGrid1, &e);
        petlja.quit();
    });
    petlja.exec();
    EXPECT_TRUE(uCitanju);
    EXPECT_EQ(m->upit().order.sql, QStringLiteral(" order by id"));
    // The search did not end: the new run stays on its first row, the search as it was.
    EXPECT_TRUE(P::TekstPretrage.isEmpty());
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
    // Read on to its end, the new run holds every row once, in its order.
    ASSERT_TRUE(m->citajDo());
    ASSERT_EQ(m->ucitanoRedova(), kSpisak);
    for (int r = 0; r < kSpisak; ++r)
        if (m->vrednost(r, 0).toInt() != r + 1) {
            ADD_FAILURE() << "row " << r << ": id " << m->vrednost(r, 0).toInt();
            break;
        }
}

TEST_F(DugaListaTest, AStepThatFailsInsideALongReadLeavesTheListFetchingAndItsStatementLetGo) {
    // The list on a table of its own, which cannot be dropped while a statement reads it.
    Sql::izvrsi(QStringLiteral("CREATE TABLE spisak2 AS SELECT * FROM spisak"));
    f->lista->postavi(kKoloneSpiska, {DeoUpita(QStringLiteral("SELECT id, naziv FROM spisak2")), {},
                                      DeoUpita(QStringLiteral(" order by id")), DeoUpita(QStringLiteral(" asc"))});
    ASSERT_TRUE(f->lista->osvezi());
    ListaModel* m = f->lista->model();
    EXPECT_THROW(m->citajDo([](int) -> bool { throw GreskaIzuzetak(1, QStringLiteral("korak")); }), GreskaIzuzetak);
    EXPECT_TRUE(m->canFetchMore());
    // The statement goes once the event loop runs, as after any read.
    QApplication::processEvents();
    EXPECT_NO_THROW(Sql::izvrsi(QStringLiteral("DROP TABLE spisak2")));
}

namespace {
// The grid's number of a row, as its vertical header shows it; 0 when it shows none.
qint64 brojURedu(QTableView* grid, int red) {
    const QString t = grid->model()->headerData(red, Qt::Vertical).toString();
    return t.isEmpty() ? 0 : t.toLongLong();
}
}  // namespace

// After Ctrl+End or a type-ahead to a row far down, each row the grid shows is numbered by its
// place in the list (its last rows read backwards take theirs once the window has counted the
// list's rows), and the scroll bar is drawn for the whole list: its range and page cover the list's
// rows, its thumb stands where the rows shown stand. Going up keeps every row's number its place.
// The list's places are its ids here. (The rows were numbered from the block read: the last row
// "256", the row 20,000 "65", and the thumb was sized for the block.)
TEST_F(DugaListaTest, RowNumbersAndTheScrollBarStandForTheWholeListAfterAFarJump) {
    constexpr int kSredina = 20000;  // the only name beginning with "M"
    Sql::izvrsi(QStringLiteral("UPDATE spisak SET naziv = 'Mesto' WHERE id = ?"), {kSredina});
    Lista::Krajnosti krajnosti;
    enum class Vrsta { PoKljucevima, Sortirana, CelaPoBroju };
    struct Slucaj {
        const char* ime;
        Vrsta vrsta;
        KljucDoKraja kljuc;
        qint64 broj;      // the current row's number afterwards
    };
    const KljucDoKraja ctrlEnd = kDoKraja[0];
    const KljucDoKraja slovoM{"type-ahead far down", Qt::Key_M, Qt::NoModifier, "m"};
    const Slucaj slucajevi[] = {
        {"a list by its sort keys, Ctrl+End", Vrsta::PoKljucevima, ctrlEnd, kSpisak},
        {"a list by its sort keys, type-ahead", Vrsta::PoKljucevima, slovoM, kSredina},
        {"a list SQLite sorts, Ctrl+End", Vrsta::Sortirana, ctrlEnd, kSpisak},
        {"a list SQLite sorts, type-ahead", Vrsta::Sortirana, slovoM, kSredina},
        {"a report read whole, Ctrl+End", Vrsta::CelaPoBroju, ctrlEnd, kSpisak},
        {"a report read whole, type-ahead", Vrsta::CelaPoBroju, slovoM, kSredina},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.ime);
        ListaModel* m = f->lista->model();
        if (c.vrsta == Vrsta::CelaPoBroju) {
            m->citajCelo(4096, &krajnosti);
            m->nastavljajPoBroju();
        }
        if (c.vrsta == Vrsta::Sortirana) ASSERT_TRUE(sortirana());
        else ASSERT_TRUE(f->lista->osvezi());
        naPocetak(m);
        pritisniUPetlji(c.kljuc.taster, c.kljuc.mod, QString::fromLatin1(c.kljuc.tekst));
        QApplication::processEvents();
        QTableView* g = f->DataGrid1;
        const int red = g->currentIndex().row();
        ASSERT_EQ(m->vrednost(red, 0).toInt(), c.broj);
        EXPECT_EQ(brojURedu(g, red), c.broj);
        // Every row read numbered by its place; the bar over the whole list.
        auto provera = [&](const char* gde) {
            SCOPED_TRACE(gde);
            for (int r = 0; r < m->rowCount(); ++r) {
                const qint64 b = brojURedu(g, r);
                if (b != m->vrednost(r, 0).toInt()) {
                    ADD_FAILURE() << "row " << r << ": id " << m->vrednost(r, 0).toInt() << ", numbered " << b;
                    break;
                }
            }
            const auto* traka = dynamic_cast<TrakaListe*>(g->verticalScrollBar());
            ASSERT_TRUE(traka);
            const QStyleOptionSlider o = traka->opcije();
            EXPECT_GT(o.pageStep, 0);
            EXPECT_EQ(o.maximum + o.pageStep, kSpisak);
            // The thumb stands at the first row shown.
            EXPECT_EQ(o.sliderPosition, brojURedu(g, g->rowAt(0)) - 1);
        };
        provera("after the key");
        // Up past the first row read: the rows before come in, every row keeping its number.
        const int pre = m->rowCount();
        for (int i = 0; i < 1000 && m->rowCount() == pre; ++i) pritisniUPetlji(Qt::Key_PageUp);
        QApplication::processEvents();
        EXPECT_GT(m->rowCount(), pre);
        provera("going up");
        EXPECT_EQ(brojURedu(g, g->currentIndex().row()), m->vrednost(g->currentIndex().row(), 0).toInt());
    }
}

// The scroll bar's thumb dragged over the whole list and let go beyond the rows read opens the
// list there: the row at the grid's top is the list's row at the thumb's place, numbered so.
TEST_F(DugaListaTest, TheScrollBarsThumbLetGoBeyondTheRowsReadOpensTheListThere) {
    Lista::Krajnosti krajnosti;
    for (bool celaPoBroju : {false, true}) {
        SCOPED_TRACE(celaPoBroju ? "a report read whole" : "a list by its sort keys");
        ListaModel* m = f->lista->model();
        if (celaPoBroju) {
            m->citajCelo(4096, &krajnosti);
            m->nastavljajPoBroju();
        }
        ASSERT_TRUE(f->lista->osvezi());
        naPocetak(m);
        QTableView* g = f->DataGrid1;
        // A list by its sort keys knows of its rows after those read once they were counted.
        if (!celaPoBroju) {
            ASSERT_EQ(m->ukupnoRedova(), kSpisak);
            g->viewport()->update();
            QApplication::processEvents();
        }
        auto* traka = dynamic_cast<TrakaListe*>(g->verticalScrollBar());
        ASSERT_TRUE(traka);
        QStyleOptionSlider o = traka->opcije();
        ASSERT_EQ(o.maximum + o.pageStep, kSpisak);
        const QRect zleb = traka->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, traka);
        const QRect klizac = traka->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, traka);
        auto mis = [&](QEvent::Type t, QPoint p, Qt::MouseButtons dugmad) {
            QMouseEvent e(t, p, traka->mapToGlobal(p), Qt::LeftButton, dugmad, Qt::NoModifier);
            QApplication::sendEvent(traka, &e);
        };
        const QPoint od = klizac.center();
        // Half the groove down: the middle of the list.
        const QPoint na(od.x(), od.y() + (zleb.height() - klizac.height()) / 2);
        mis(QEvent::MouseButtonPress, od, Qt::LeftButton);
        mis(QEvent::MouseMove, na, Qt::LeftButton);
        mis(QEvent::MouseButtonRelease, na, Qt::NoButton);
        QApplication::processEvents();
        const int vrh = g->rowAt(0);
        const qint64 broj = brojURedu(g, vrh);
        EXPECT_EQ(broj, m->vrednost(vrh, 0).toInt());
        EXPECT_NEAR(double(broj), kSpisak / 2.0, kSpisak / 20.0);
        EXPECT_LE(m->ucitanoRedova(), 2 * ListaModel::kBlok);
        o = traka->opcije();
        EXPECT_EQ(o.maximum + o.pageStep, kSpisak);
        EXPECT_EQ(o.sliderPosition, broj - 1);
    }
}

// The scroll bar of a list read by its sort keys stands for the whole list through what the user
// does with it: opened at its first row, its thumb dragged to the middle, Ctrl+Home, a type-ahead
// to a row far down, the thumb dragged again, Page Down, Page Up, a click on the track, Ctrl+End,
// and the list opened at a row by its key (as a window opens it at the document it wrote), each
// under the running event loop. After each, the bar's range and page cover every row of the list,
// its thumb stands at the place of the grid's top row in the list, that row is numbered so, and
// the row-number column keeps the width it took at the opening, so the columns do not move
// sideways. The list's places are its ids here. (The bar stood for the rows read: from the first
// rows, the middle of the track opened row 124; after a jump and a drag, its thumb stayed at the
// bottom of the track over rows in the middle; the numbers' column widened with them.)
TEST_F(DugaListaTest, TheScrollBarsThumbStandsWhereTheRowsShownStandInTheWholeList) {
    constexpr int kDaleko = 25000;  // the only name beginning with "M"
    constexpr int kKljuc = 12345;   // the row a window opens the list at by its key
    Sql::izvrsi(QStringLiteral("UPDATE spisak SET naziv = 'Mesto' WHERE id = ?"), {kDaleko});
    ListaModel* m = f->lista->model();
    QTableView* g = f->DataGrid1;
    auto* traka = dynamic_cast<TrakaListe*>(g->verticalScrollBar());
    ASSERT_TRUE(traka);
    // Opened as the window opens it, then the events of its first moments.
    ASSERT_TRUE(f->lista->osvezi());
    naPocetak(m);
    QApplication::processEvents();
    ASSERT_LT(m->ucitanoRedova(), kSpisak / 20);
    const int sirinaBrojeva = g->verticalHeader()->width();
    const int levoKolona = g->viewport()->geometry().left();
    using RadnjeNaTraci::uPetlji;
    auto taster = [&](int t, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
        uPetlji([&] {
            QKeyEvent e(QEvent::KeyPress, t, mod, tekst);
            QApplication::sendEvent(g, &e);
        });
    };
    struct Korak {
        const char* ime;
        std::function<void()> radnja;
        int oko;  // the top row's place it leads to, within a hundredth of the list (-1: not checked)
    };
    const Korak koraci[] = {
        {"opened at the first row", [] {}, 0},
        {"the thumb dragged to the middle", [&] { RadnjeNaTraci::prevuci(traka, 0.5); }, kSpisak / 2},
        {"Ctrl+Home", [&] { taster(Qt::Key_Home, Qt::ControlModifier); }, 0},
        {"a type-ahead far down", [&] { taster(Qt::Key_M, Qt::NoModifier, QStringLiteral("m")); }, kDaleko - 1},
        {"the thumb dragged to the middle after the jump", [&] { RadnjeNaTraci::prevuci(traka, 0.5); }, kSpisak / 2},
        {"Page Down", [&] { for (int i = 0; i < 3; ++i) taster(Qt::Key_PageDown); }, -1},
        {"Page Up", [&] { taster(Qt::Key_PageUp); }, -1},
        {"a click on the track", [&] { RadnjeNaTraci::klikIspod(traka); }, -1},
        {"the thumb dragged near the end", [&] { RadnjeNaTraci::prevuci(traka, 0.9); }, kSpisak * 9 / 10},
        {"Ctrl+End", [&] { taster(Qt::Key_End, Qt::ControlModifier); }, kSpisak - 1},
        {"opened at a row by its key, as after a save", [&] { uPetlji([&] { f->lista->osveziNa(qint64(kKljuc)); }); }, kKljuc - 1},
        {"the thumb dragged to the first quarter", [&] { RadnjeNaTraci::prevuci(traka, 0.25); }, kSpisak / 4},
    };
    int bilo = 0;
    for (const Korak& k : koraci) {
        SCOPED_TRACE(k.ime);
        k.radnja();
        const QStyleOptionSlider o = traka->opcije();
        EXPECT_EQ(o.maximum + o.pageStep, kSpisak);
        const int vrh = g->rowAt(0);
        ASSERT_GE(vrh, 0);
        const int mesto = m->vrednost(vrh, 0).toInt() - 1;
        EXPECT_EQ(o.sliderPosition, mesto) << "the thumb at " << o.sliderPosition << " of " << o.maximum;
        EXPECT_EQ(brojURedu(g, vrh), mesto + 1);
        if (k.oko >= 0) EXPECT_NEAR(mesto, k.oko, kSpisak / 100);
        else EXPECT_NE(mesto, bilo);
        bilo = mesto;
        EXPECT_EQ(g->verticalHeader()->width(), sirinaBrojeva);
        EXPECT_EQ(g->viewport()->geometry().left(), levoKolona);
    }
}

TEST_F(ListaTest, SortToggle) {
    struct Slucaj {
        const char* order;
        const char* smer;
        const char* izraz;
        const char* noviSmer;
    };
    const Slucaj slucajevi[] = {
        {" order by a_sif", " asc", "a_naziv", " asc"},               // another column starts ascending
        {" order by a_sif", " desc", "a_naziv", " asc"},
        {" order by a_naziv", " asc", "a_naziv", " desc"},            // the same again turns
        {" order by a_naziv", " desc", "a_naziv", " asc"},
        {" order by a_naziv", "", "a_naziv", " asc"},
        {" order by r_pref, val(d_broj)", " asc", "val(d_broj)", " asc"},
        {" order by A_NAZIV", " asc", "a_naziv", " asc"},             // compared exactly
        {"", "", "a_sif", " asc"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.order) + "|" + s.smer + "|" + s.izraz);
        DeoUpita order(QString::fromLatin1(s.order)), smer(QString::fromLatin1(s.smer));
        Lista::prebaciSmer(order, smer, QString::fromLatin1(s.izraz));
        EXPECT_EQ(order.sql, QStringLiteral(" order by ") + QString::fromLatin1(s.izraz));
        EXPECT_EQ(smer.sql, QString::fromLatin1(s.noviSmer));
    }
}

TEST_F(ListaTest, HeaderClicksSortInSql) {
    frmProba* f = otvori();
    ASSERT_TRUE(f);
    ListaModel* m = f->lista->model();
    struct Klik {
        int kolona;
        const char* prvi;  // naziv of the first row afterwards
        const char* smer;
    };
    // Serbian order: "50 ..." < "a_b" < ... < Č < Ć < ... < Š < ... < Ž
    const Klik klikovi[] = {
        {1, "50 kom", " asc"}, {1, "Žica", " desc"}, {1, "50 kom", " asc"}, {0, "Artikal 000001", " asc"},
        {0, "Artikal 100000", " desc"},
    };
    for (const Klik& k : klikovi) {
        SCOPED_TRACE(k.prvi);
        emit f->DataGrid1->horizontalHeader()->sectionClicked(k.kolona);
        EXPECT_EQ(m->vrednost(0, 1).toString(), QString::fromUtf8(k.prvi));
        EXPECT_EQ(m->upit().smer.sql, QString::fromLatin1(k.smer));
        EXPECT_LT(m->ucitanoRedova(), kRedova / 10);  // sorted by the database, not in memory
    }
    // A column that the query does not have is refused, the order stays.
    const DeoUpita order = m->upit().order;
    EXPECT_THROW(m->sortiraj(7), GreskaIzuzetak);
    EXPECT_EQ(m->upit().order, order);
}

TEST_F(ListaTest, TypeAhead) {
    struct Slucaj {
        const char* ime;
        std::vector<std::pair<int, const char*>> tasteri;  // key, text
        const char* naziv;                                  // the current row afterwards
        const char* pretraga;                               // TekstPretrage afterwards
    };
    const std::vector<Slucaj> slucajevi = {
        {"beyond the rows read, case folded", {{Qt::Key_S, "š"}}, "Šabac", "š"},
        {"capital typed, small stored", {{Qt::Key_Z, "Ž"}, {Qt::Key_A, "A"}}, "žaba", "ŽA"},
        {"č and ć apart", {{Qt::Key_C, "ć"}}, "Ćevap", "ć"},
        {"mixed case", {{Qt::Key_C, "č"}, {Qt::Key_A, "A"}, {Qt::Key_C, "Č"}}, "Čačak", "čAČ"},
        {"a character no row continues is dropped", {{Qt::Key_O, "o"}, {Qt::Key_Q, "q"}}, "O'Brien", "o"},
        {"backspace takes one back", {{Qt::Key_O, "o"}, {Qt::Key_B, "b"}, {Qt::Key_Backspace, ""}}, "Obrok", "o"},
        {"esc empties", {{Qt::Key_S, "š"}, {Qt::Key_Escape, ""}}, "Šabac", ""},
        {"an arrow empties", {{Qt::Key_S, "š"}, {Qt::Key_Up, ""}}, "Artikal 069999", ""},
        {"nothing found, empty search: first row", {{Qt::Key_Q, "q"}}, "Artikal 000001", ""},
        {"apostrophe", {{Qt::Key_O, "o"}, {Qt::Key_Apostrophe, "'"}}, "O'Brien", "o'"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        frmProba* f = otvori();
        ASSERT_TRUE(f);
        f->DataGrid1->setCurrentIndex(f->lista->model()->index(0, 1));
        QString prikazano = QStringLiteral("-");
        QObject::connect(f->lista, &ListaMreza::pretragaPromenjena, f, [&](const QString& t) { prikazano = t; });
        for (const auto& [taster, tekst] : s.tasteri) kucaj(f->DataGrid1, taster, QString::fromUtf8(tekst));
        EXPECT_EQ(tekuciNaziv(f), QString::fromUtf8(s.naziv));
        EXPECT_EQ(P::TekstPretrage, QString::fromUtf8(s.pretraga));
        EXPECT_EQ(prikazano, P::TekstPretrage);
        EXPECT_EQ(P::PoljePretrage, QStringLiteral("naziv"));
        EXPECT_LT(f->lista->model()->ucitanoRedova(), kRedova);
        f->istovari();
        EXPECT_TRUE(P::TekstPretrage.isEmpty());  // unloading empties the search
    }
}

TEST_F(ListaTest, CtrlEndAndEndOnTheLastFetchedRowGoToTheListsLastRow) {
    struct Slucaj {
        const char* ime;
        Qt::KeyboardModifiers mod;
        bool naPoslednjem;  // End pressed on the last row fetched so far
    };
    for (const Slucaj& s : {Slucaj{"Ctrl+End from the first row", Qt::ControlModifier, false},
                            Slucaj{"End on the last fetched row", Qt::NoModifier, true}}) {
        SCOPED_TRACE(s.ime);
        frmProba* f = otvori();
        ASSERT_TRUE(f);
        ListaModel* m = f->lista->model();
        ASSERT_LT(m->ucitanoRedova(), kRedova);
        // Standing on the last row fetched without the view fetching the next block.
        f->DataGrid1->setAutoScroll(false);
        f->DataGrid1->setCurrentIndex(m->index(s.naPoslednjem ? m->rowCount() - 1 : 0, 1));
        ASSERT_LT(m->ucitanoRedova(), kRedova);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_End, s.mod);
        QApplication::sendEvent(f->DataGrid1, &e);
        // The list's last row, with no row after it; the rows between are not read.
        EXPECT_LT(m->ucitanoRedova(), kRedova);
        EXPECT_FALSE(m->canFetchMore());
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), m->rowCount() - 1);
        EXPECT_EQ(m->vrednost(f->DataGrid1->currentIndex().row(), 0).toInt(), kRedova);
        EXPECT_EQ(m->ukupnoRedova(), kRedova);
        EXPECT_EQ(f->DataGrid1->currentIndex().column(), 1);
        f->istovari();
    }
    // End elsewhere moves as the grid does, within the rows fetched.
    frmProba* f = otvori();
    f->DataGrid1->setCurrentIndex(f->lista->model()->index(0, 0));
    kucaj(f->DataGrid1, Qt::Key_End);
    EXPECT_LT(f->lista->model()->ucitanoRedova(), kRedova);
}

TEST_F(ListaTest, TypeAheadWithoutAMatchDoesNotReadTheList) {
    frmProba* f = otvori();
    ASSERT_TRUE(f);
    f->DataGrid1->setCurrentIndex(f->lista->model()->index(0, 1));
    const int pre = f->lista->model()->ucitanoRedova();
    kucaj(f->DataGrid1, Qt::Key_Q, QStringLiteral("q"));
    EXPECT_EQ(f->lista->model()->ucitanoRedova(), pre);
    // The search goes on from the current row: the second "Ž..." row comes after the first.
    EXPECT_EQ(f->lista->model()->nadji(1, QStringLiteral("ž"), 70000), 70000);
    EXPECT_EQ(f->lista->model()->nadji(1, QStringLiteral("ž"), 70001), 79999);
}

TEST_F(ListaTest, ATextThatIsNoUtf8OnABlocksLastRowLosesNoRowAfterItAndShowsAsEveryOther) {
    // A list sorted by a text compared byte by byte. The first block's last row holds a byte
    // that is no UTF-8, and so does the first row after it; the rows after those sort between
    // that byte and the character that stands for it (U+FFFD).
    Sql::izvrsi(QStringLiteral("CREATE TABLE bajtovi (id INTEGER PRIMARY KEY, naziv TEXT)"));
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO bajtovi (naziv) SELECT printf('A%03d', i) FROM n"),
                {ListaModel::kBlok - 1});
    Sql::izvrsi(QStringLiteral("INSERT INTO bajtovi (naziv) VALUES (CAST(x'428A' AS TEXT)), (CAST(x'428B' AS TEXT))"));
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                               "INSERT INTO bajtovi (naziv) SELECT printf('Bé%02d', i) FROM n"));
    QStringList ocekivano;
    Sql::Naredba q(QStringLiteral("SELECT naziv FROM bajtovi ORDER BY naziv, id"));
    while (q.red()) ocekivano << QString::fromUtf8(q.tekst(0));
    ASSERT_EQ(ocekivano.size(), ListaModel::kBlok + 11);

    frmProba* f = otvori();
    ASSERT_TRUE(f);
    f->lista->postavi({{QStringLiteral("id"), VrstaKolone::Broj, QStringLiteral("id")},
                       {QStringLiteral("naziv"), VrstaKolone::Tekst, QStringLiteral("naziv")}},
                      {DeoUpita(QStringLiteral("SELECT id, naziv FROM bajtovi")), {}, DeoUpita(QStringLiteral(" order by naziv")),
                       DeoUpita(QStringLiteral(" asc"))});
    ASSERT_TRUE(f->lista->osvezi());
    ListaModel* m = f->lista->model();
    ASSERT_EQ(m->ucitanoRedova(), ListaModel::kBlok);
    // Scrolled on block by block.
    while (m->canFetchMore()) {
        QApplication::processEvents();
        m->fetchMore();
    }
    QStringList prikazano;
    for (int r = 0; r < m->rowCount(); ++r) prikazano << m->index(r, 1).data().toString();
    EXPECT_EQ(prikazano, ocekivano);
}

TEST_F(ListaTest, FilterTakesTheTextLiterally) {
    struct Slucaj {
        const char* tekst;
        std::vector<int> ids;  // the rows that stay
    };
    const Slucaj slucajevi[] = {
        {"50%", {20}},            // not "50 kom"
        {"a_b", {30}},            // not "axb"
        {"x\\y", {50}},           // the escape character itself, not "xy"
        {"O'Brien", {40}},
        {"ČAČ", {10}},            // case folded as LIKE folds it
        {"%", {20}},
        {"'; DROP TABLE roba; --", {}},
        {"napomena 70000", {70000}},  // memo columns are searched too
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        ListaModel m;
        m.postaviKolone(kKolone);
        UpitListe u = osnovniUpit();
        m.postaviUpit(u);
        m.osvezi();
        const QString tekst = QString::fromUtf8(s.tekst);
        m.postaviFilter(tekst);
        EXPECT_FALSE(m.upitKojiRadi().naredba().sql.contains(tekst));
        std::vector<int> ids;
        while (m.canFetchMore()) m.fetchMore();
        for (int r = 0; r < m.rowCount(); ++r) ids.push_back(m.vrednost(r, 0).toInt());
        EXPECT_EQ(ids, s.ids);
        m.ukloniFilter();
        EXPECT_EQ(m.ukupnoRedova(), kRedova);
    }
    EXPECT_TRUE(Baza::kolone(QStringLiteral("roba")).contains(QStringLiteral("naziv")));
}

TEST_F(ListaTest, FilterWithTheListsOwnWhere) {
    struct Slucaj {
        const char* select;
        const char* where;
        const char* tekst;
        qint64 redova;
    };
    const Slucaj slucajevi[] = {
        {"SELECT id, naziv, iznos, napomena FROM roba", " where id >= ? or id = 10", "ž", 2},  // (a or b) and filter
        {"SELECT id, naziv, iznos, napomena FROM roba", " WHERE id < ?", "ž", 0},
        {"SELECT min(id) AS id, naziv, sum(iznos) AS iznos, max(napomena) AS napomena FROM roba", " group by naziv",
         "šab", 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.where);
        ListaModel m;
        m.postaviKolone(kKolone);
        const QVariantList v = QString::fromLatin1(s.where).contains(QLatin1Char('?')) ? QVariantList{70000}
                                                                                        : QVariantList{};
        m.postaviUpit({DeoUpita(QString::fromLatin1(s.select)), DeoUpita(QString::fromLatin1(s.where), v),
                       DeoUpita(QStringLiteral(" order by id")), {}});
        m.osvezi();
        m.postaviFilter(QString::fromUtf8(s.tekst));
        EXPECT_EQ(m.ukupnoRedova(), s.redova);
    }
}

TEST_F(ListaTest, LikeEscape) {
    struct Slucaj {
        const char* sql;
        int rezultat;
    };
    const Slucaj slucajevi[] = {
        {"SELECT 'a%b' LIKE 'a\\%b' ESCAPE '\\'", 1},
        {"SELECT 'axb' LIKE 'a\\%b' ESCAPE '\\'", 0},
        {"SELECT 'ŠA_' LIKE 'ša\\_' ESCAPE '\\'", 1},
        {"SELECT 'a\\b' LIKE 'a\\\\b' ESCAPE '\\'", 1},
        {"SELECT 'Ab' LIKE 'A%' ESCAPE 'a'", 1},     // the escape letter does not catch its capital
        {"SELECT 'A%' LIKE 'Aa%' ESCAPE 'a'", 1},
        {"SELECT 'Ab' LIKE 'Aa%' ESCAPE 'a'", 0},
        {"SELECT 'a\\' LIKE 'a\\' ESCAPE '\\'", 0},  // a lone escape at the end matches nothing
        // A pattern that changes from row to row is read again for each row; ASCII and other
        // texts fold alike.
        {"SELECT group_concat(column1 LIKE column2, '') FROM (VALUES ('Abc', 'a%'), ('Abc', 'b%'), ('ŠABAC', 'ša%'), "
         "('šabac', 'ŠA%'), ('xyz', '%Y%'), ('Đak', 'd%'))",
         101110},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sql);
        EXPECT_EQ(Sql::vrednost(QString::fromUtf8(s.sql)).toInt(), s.rezultat);
    }
}

TEST_F(ListaTest, NumbersByDecimale) {
    struct Slucaj {
        double v;
        int decimale;
        const char* tekst;
    };
    const Slucaj slucajevi[] = {
        {1234.5, 2, "1.234,50"},  {1234567.891, 2, "1.234.567,89"}, {0.125, 2, "0,12"},
        {2.5, 0, "2"},            {-1234.5, 1, "-1.234,5"},         {1, 12, "1,0000000000"},
        {0, 3, "0,000"},          {-0.001, 2, "0,00"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        EXPECT_EQ(Funkcije::FormatBroja(s.v, s.decimale), QString::fromUtf8(s.tekst));
    }
    P::Decimale = 3;
    ListaModel m;
    m.postaviKolone(kKolone);
    m.postaviUpit(osnovniUpit());
    m.osvezi();
    while (m.rowCount() < 1000) m.fetchMore();
    const QModelIndex iznos = m.index(999, 2);
    EXPECT_EQ(m.data(iznos).toString(), QStringLiteral("1.500,000"));
    EXPECT_EQ(m.data(iznos, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m.data(m.index(999, 3)).toString(), QStringLiteral("napomena 1000"));
    EXPECT_FALSE(m.data(m.index(999, 3), Qt::TextAlignmentRole).isValid());
}

TEST_F(ListaTest, FittingLeavesMemoColumns) {
    frmProba* f = otvori();
    ASSERT_TRUE(f);
    for (int i = 0; i < 4; ++i) f->DataGrid1->setColumnWidth(i, 40);
    f->lista->prilagodiKolone();
    EXPECT_EQ(f->DataGrid1->columnWidth(3), 40);
    EXPECT_GT(f->DataGrid1->columnWidth(1), 40);
    // The largest amount as the list shows it: 150.000,00.
    const int iznos = int(std::lround(QFontMetricsF(f->font()).horizontalAdvance(QStringLiteral("150.000,00")) * 1.2));
    EXPECT_EQ(f->DataGrid1->columnWidth(2), iznos);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(ListaTest, PopupStoresTheWindow) {
    QMainWindow glavni;
    auto* mdi = new QMdiArea;
    glavni.setCentralWidget(mdi);
    auto* meni = new QMenu(&glavni);
    meni->setObjectName(QStringLiteral("mnuProbaRep"));
    meni->addAction(QStringLiteral("Automatsko podešavanje kolona"));
    glavni.show();
    RegistarProzora::postaviMdi(mdi);
    struct Slucaj {
        const char* ime;
        std::function<void(QTableView*)> radnja;
    };
    const Slucaj slucajevi[] = {
        {"F12", [](QTableView* g) { kucaj(g, Qt::Key_F12); }},
        {"right button", [](QTableView* g) {
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), g->viewport()->mapToGlobal(QPointF(5, 5)),
                           Qt::RightButton, Qt::RightButton, Qt::NoModifier);
             QApplication::sendEvent(g->viewport(), &e);
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        P::AktivnaForma.clear();
        frmProba* f = otvori();
        ASSERT_TRUE(f);
        s.radnja(f->DataGrid1);
        EXPECT_EQ(P::AktivnaForma, QStringLiteral("frmProba"));
        EXPECT_TRUE(meni->isVisible());
        meni->hide();
        f->istovari();
    }
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
}

TEST_F(ListaTest, LayoutKeptUnderTheFamilyTheWindowOpenedWith) {
    TabStrip traka;
    TabStrip::postaviGlavnu(&traka);
    P::RegGrupa = QStringLiteral("rob");
    frmProba* f = otvori(QStringLiteral("frmRegistratori"));
    ASSERT_TRUE(f);
    EXPECT_EQ(traka.pozicijaKljuca(QStringLiteral("frmRegistratori")), 1);
    const std::vector<int> sirine = {30, 120, 75, 200};
    for (int i = 0; i < 4; ++i) f->DataGrid1->setColumnWidth(i, sirine[i]);
    P::RegGrupa = QStringLiteral("niv");  // another window changes the family meanwhile
    f->istovari();
    EXPECT_EQ(traka.brojTabova(), 0);
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("settings/frmRegistratorirob.ini"))));
    EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("settings/frmRegistratoriniv.ini"))));
    // Written beside and renamed: no other file is left in the folder.
    EXPECT_EQ(QDir(putanja(QStringLiteral("settings"))).entryList(QDir::Files),
              QStringList{QStringLiteral("frmRegistratorirob.ini")});

    struct Slucaj {
        const char* grupa;
        bool vraceno;
    };
    for (const Slucaj& s : {Slucaj{"rob", true}, Slucaj{"niv", false}}) {
        SCOPED_TRACE(s.grupa);
        P::RegGrupa = QString::fromLatin1(s.grupa);
        f = otvori(QStringLiteral("frmRegistratori"));
        ASSERT_TRUE(f);
        std::vector<int> sada;
        for (int i = 0; i < 4; ++i) sada.push_back(f->DataGrid1->columnWidth(i));
        EXPECT_EQ(sada == sirine, s.vraceno);
        f->istovari();
    }
    TabStrip::postaviGlavnu(nullptr);
}

TEST_F(ListaTest, LayoutWriteThatFailsKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
    P::RegGrupa = QStringLiteral("rob");
    frmProba* f = otvori(QStringLiteral("frmRegistratori"));
    ASSERT_TRUE(f);
    f->istovari();
    const QString fajl = putanja(QStringLiteral("settings/frmRegistratorirob.ini"));
    const QByteArray staro = citajFajl(QStringLiteral("settings/frmRegistratorirob.ini"));
    ASSERT_FALSE(staro.isEmpty());
    QFile::setPermissions(putanja(QStringLiteral("settings")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    f = otvori(QStringLiteral("frmRegistratori"));
    ASSERT_TRUE(f);
    f->DataGrid1->setColumnWidth(1, 333);
    f->istovari();
    QFile::setPermissions(putanja(QStringLiteral("settings")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(citajFajl(QStringLiteral("settings/frmRegistratorirob.ini")), staro);
    EXPECT_FALSE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(QDir(putanja(QStringLiteral("settings"))).entryList(QDir::Files).size(), 1);
    Q_UNUSED(fajl);
}
