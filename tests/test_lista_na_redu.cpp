// A list opened at a given row (the document an action has just written): the rows around
// it are read, not every row before it; scrolling up from it reads the rows before it in,
// block by block, and the list shows every row of its query once, in its order.
#include "Okruzenje.h"
#include "RedoviNaredbi.h"

#include "common/Lista.h"
#include "common/ProzorListe.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace {

namespace P = Promenljive;
constexpr int kRedova = 3000;

class ListaNaReduTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        // Groups with many rows each, some rows without a group, ties in the number.
        Sql::izvrsi(QStringLiteral("CREATE TABLE spisak (id INTEGER PRIMARY KEY, grupa INTEGER, broj INTEGER, ime TEXT)"));
        Sql::izvrsi(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                        "INSERT INTO spisak SELECT i, CASE WHEN i % 17 = 0 THEN NULL ELSE i % 5 END, i / 3, "
                        "printf('Red %04d', i) FROM n"),
                    {kRedova});
        Sql::izvrsi(QStringLiteral("CREATE INDEX spisak_grupa_broj ON spisak (grupa, broj)"));
        Sql::izvrsi(QStringLiteral("CREATE INDEX spisak_broj ON spisak (broj)"));
        prozor = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(prozor.get());
        grid = new QTableView;
        l->addWidget(grid);
        lista = new ListaMreza(grid, nullptr);
        prozor->resize(500, 400);
        prozor->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        prozor.reset();
        RavoTest::TearDown();
    }
    void upit(const char* order, const char* smer) {
        lista->postavi({{QStringLiteral("id"), VrstaKolone::Broj, QStringLiteral("id")},
                        {QStringLiteral("grupa"), VrstaKolone::Broj, QStringLiteral("grupa")},
                        {QStringLiteral("broj"), VrstaKolone::Broj, QStringLiteral("broj")},
                        {QStringLiteral("ime"), VrstaKolone::Tekst, QStringLiteral("ime")}},
                       {DeoUpita(QStringLiteral("SELECT id, grupa, broj, ime FROM spisak")), {},
                        DeoUpita(QString::fromLatin1(order)), DeoUpita(QString::fromLatin1(smer))});
    }
    ListaModel* model() const { return lista->model(); }
    qint64 id(int red) const { return model()->vrednost(red, 0).toLongLong(); }
    qint64 tekuci() const { return id(grid->currentIndex().row()); }
    // The rows read into the list, by their ids, in the list's order.
    QList<qint64> ucitani() const {
        QList<qint64> r;
        for (int i = 0; i < model()->rowCount(); ++i) r << id(i);
        return r;
    }
    void kucaj(int taster, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, taster, mod);
        QApplication::sendEvent(grid, &e);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> prozor;
    QTableView* grid = nullptr;
    ListaMreza* lista = nullptr;
};

// The rows SQLite gives the list's statement, one by one, while an instance lives.
class BrojacRedova : public RedoviNaredbi {
public:
    BrojacRedova() : RedoviNaredbi("FROM spisak") {}
};

}  // namespace

// Opened at a row anywhere (the first, the middle, the last, one without a group, in orders
// up and down): the row is current, the list read only around it; scrolling to the top reads
// the rows before it in, the rows shown staying where they were; then read to its end the
// list is the query's rows in one statement's order, each once.
TEST_F(ListaNaReduTest, AListOpenedAtARowScrollsUpAndDownThroughEveryRowInOrder) {
    const struct {
        const char* order;
        const char* smer;
        const char* uRedu;  // the same order in one statement, the id breaking ties
    } redosledi[] = {
        {" order by grupa, broj", " asc", "grupa, broj, id"},
        {" order by grupa, broj", " desc", "grupa, broj DESC, id"},
        {" order by grupa desc, broj", " asc", "grupa DESC, broj, id"},
        {" order by broj", " desc", "broj DESC, id"},
        {" order by ime", " asc", "ime, id"},
    };
    const qint64 ciljevi[] = {1, 17, 1500, 1502, 2999, kRedova};
    for (const auto& r : redosledi) {
        QList<qint64> ocekivano;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT id FROM spisak ORDER BY ") + QString::fromLatin1(r.uRedu));
        while (q.next()) ocekivano << q.value(0).toLongLong();
        for (qint64 cilj : ciljevi) {
            SCOPED_TRACE(std::string(r.order) + r.smer + ", id " + std::to_string(cilj));
            upit(r.order, r.smer);
            int red = -1;
            bool poKljucu = false;
            {
                BrojacRedova b;
                ASSERT_TRUE(lista->osveziNa(cilj, {}, &red, &poKljucu));
                EXPECT_LE(b.redova, 2 * ListaModel::kOkolina + 1);
            }
            EXPECT_TRUE(poKljucu);
            EXPECT_EQ(red, grid->currentIndex().row());
            EXPECT_EQ(tekuci(), cilj);
            const int mesto = int(ocekivano.indexOf(cilj));
            // The rows read are the query's rows around it, in order.
            EXPECT_EQ(ucitani(), ocekivano.mid(mesto - red, model()->rowCount()));
            if (red < mesto) EXPECT_TRUE(model()->imaPrethodnih());
            else EXPECT_FALSE(model()->imaPrethodnih());
            // Up to the list's first row, as the scroll bar is dragged to the top: each time
            // the rows before are read in, the first row read stays at the top, the current
            // row on its row.
            int puta = 0;
            while (model()->imaPrethodnih() && ++puta < 100) {
                const qint64 tekuciPre = tekuci();
                const qint64 prviPre = id(0);
                const int redovaPre = model()->rowCount();
                grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->minimum());
                QApplication::processEvents();
                EXPECT_EQ(tekuci(), tekuciPre);
                if (model()->rowCount() > redovaPre) EXPECT_EQ(id(grid->rowAt(0)), prviPre);
            }
            EXPECT_FALSE(model()->imaPrethodnih());
            while (model()->canFetchMore()) {
                QApplication::processEvents();
                model()->fetchMore();
            }
            EXPECT_EQ(ucitani(), ocekivano);
            EXPECT_EQ(model()->ukupnoRedova(), kRedova);
        }
    }
}

// The keys that move up go on into the rows before the first one read: Page Up to the list's
// first row passes every row once, in order; Ctrl+Home goes to the list's first row at once.
TEST_F(ListaNaReduTest, KeysUpFromTheRowOpenedAtReachTheListsFirstRow) {
    upit(" order by grupa, broj", " asc");
    QList<qint64> ocekivano;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT id FROM spisak ORDER BY grupa, broj, id"));
    while (q.next()) ocekivano << q.value(0).toLongLong();
    const qint64 cilj = ocekivano.at(2000);
    ASSERT_TRUE(lista->osveziNa(cilj));
    ASSERT_TRUE(model()->imaPrethodnih());
    // Up, one row at a time, for a while: each row once, in order.
    QList<qint64> gore = {tekuci()};
    for (int i = 0; i < 3 * ListaModel::kOkolina; ++i) {
        kucaj(Qt::Key_Up);
        gore.prepend(tekuci());
    }
    EXPECT_EQ(gore, ocekivano.mid(2000 - 3 * ListaModel::kOkolina, 3 * ListaModel::kOkolina + 1));
    // Page Up to the top.
    for (int i = 0; i < 1000 && !(grid->currentIndex().row() == 0 && !model()->imaPrethodnih()); ++i) kucaj(Qt::Key_PageUp);
    EXPECT_EQ(tekuci(), ocekivano.first());
    EXPECT_EQ(ucitani(), ocekivano.mid(0, model()->rowCount()));

    ASSERT_TRUE(lista->osveziNa(cilj));
    ASSERT_TRUE(model()->imaPrethodnih());
    kucaj(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(tekuci(), ocekivano.first());
    EXPECT_FALSE(model()->imaPrethodnih());
}

// A row the query does not have: the list opens at the place given instead (the first row not
// before it), or at its first row without one.
TEST_F(ListaNaReduTest, ARowTheListLeavesOutOpensItAtThePlaceGivenOrAtItsFirstRow) {
    upit(" order by broj", " asc");
    const QVariantList mesto = [&] {
        lista->osvezi();
        return model()->mestoReda(1500);
    }();
    ASSERT_EQ(mesto.size(), 2);  // the number and the row's key
    Sql::izvrsi(QStringLiteral("DELETE FROM spisak WHERE id = 1500"));
    int red = -1;
    bool poKljucu = true;
    ASSERT_TRUE(lista->osveziNa(1500, mesto, &red, &poKljucu));
    EXPECT_FALSE(poKljucu);
    EXPECT_EQ(tekuci(), 1501);
    EXPECT_EQ(id(red - 1), 1499);
    ASSERT_TRUE(lista->osveziNa(1500, {}, &red, &poKljucu));
    EXPECT_FALSE(poKljucu);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(tekuci(), 1);
    EXPECT_FALSE(model()->imaPrethodnih());
}

// Type-ahead in a list opened at a row: where what is typed sends the list to its first row or
// to the first row that begins with the text typed before (no row from the current one on has
// the longer text), that row is the query's, not the first of the rows read around the place.
TEST_F(ListaNaReduTest, TypeAheadThatFallsBackToTheFirstRowFindsTheQuerysFirstRow) {
    upit(" order by broj", " asc");
    QList<qint64> ocekivano;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT id FROM spisak ORDER BY broj, id"));
    while (q.next()) ocekivano << q.value(0).toLongLong();
    struct Slucaj {
        const char* kucano;
        const char* pretraga;  // the search text left
    };
    const Slucaj slucajevi[] = {
        {"X", ""},           // no row begins so: the list's first row
        {"Red 1", "Red "},   // "Red 1" only before the place: the first row with "Red "
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kucano);
        ASSERT_TRUE(lista->osveziNa(2000));
        ASSERT_TRUE(model()->imaPrethodnih());
        ASSERT_EQ(tekuci(), 2000);
        grid->setCurrentIndex(model()->index(grid->currentIndex().row(), 3));  // the name
        P::TekstPretrage.clear();
        for (const char c : std::string(s.kucano)) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
            QApplication::sendEvent(grid, &e);
            QApplication::processEvents();
        }
        EXPECT_EQ(P::TekstPretrage, QString::fromLatin1(s.pretraga));
        EXPECT_EQ(tekuci(), ocekivano.first());
        EXPECT_EQ(ucitani(), ocekivano.mid(0, model()->rowCount()));
    }
}
