// The bill-of-materials window: opening and closing with its working tables, view and edit
// mode, the save of a bill's lines, cost lines, the material quantity, the bill delete and
// printing, the filters and the type-ahead search, all through the window's buttons and keys.
#include "Okruzenje.h"
#include "Cekanje.h"
#include "UpisDrugeInstance.h"

#include "app/Procesi.h"
#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "masterdata/frmNovi.h"
#include "production/RasporedSastavnica.h"
#include "production/Sastavnice.h"
#include "production/frmSastavnice.h"
#include "reports/StampaDokumenta.h"

#include <QAction>
#include <QApplication>
#include <QSqlQuery>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

namespace P = Promenljive;
namespace S = Sastavnice;

namespace {

// One call of the print hook: the bill's id, the kind of document and the warehouse id.
struct Stampano {
    qint64 id = 0;
    QString vrsta;
    qint64 magacin = 0;
};

// Fixture for the bill-of-materials window. It stores five articles and two bills, hosts the
// window in an MDI area and records print requests in place of printing. The working tables carry
// ProcesID in their names, so the id is taken before a window opens. Articles are reached by their
// index in art: 0 Daska, 1 Šraf, 2 Lepak, 3 Sto, 4 Stolica.
class SastavniceProzor : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        P::ProcesID = Procesi::registruj();
        Procesi::napraviTabele(P::ProcesID);
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        mdi = napraviMdi();
        mdi->resize(1400, 900);
        frmSastavnice::registruj();
        // The bill window opens its record editor by name through the same registry, so that kind
        // must be known too.
        frmNovi::registruj();
        // The hook captures this fixture and is not tied to a window's life, so TearDown has to
        // clear it.
        frmSastavnice::postaviStampu([this](qint64 id, const QString& v, qint64 m) { stampano << Stampano{id, v, m}; });
        Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv) VALUES (2, 'M2', 'Alfa magacin')"));
        // Code, name and unit, parted by a bar. The order matters, because the tests name the
        // articles by their index in art.
        for (const char* s : {"D1|Daska|m", "D2|Šraf|kom", "L1|Lepak|kg", "P1|Sto|kom", "P2|Stolica|kom"}) {
            const QStringList d = QString::fromUtf8(s).split('|');
            art << Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm) VALUES (?, ?, ?)"), {d[0], d[1], d[2]});
        }
        // The table bill: one piece takes 4 Daska, 16 Šraf and labour of 2 at 500. The chair bill
        // below makes 4 pieces from 2 Daska and has no cost line; the apostrophes in its
        // description bring a quote into the filters and the search.
        sto = bill("S-STO", "Sto hrastov", 1, art[3]);
        Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 4), (?, ?, 16)"),
                    {sto, art[0], sto, art[1]});
        Sql::izvrsi(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) VALUES (?, 'Rad', 2, 500)"), {sto});
        stolica = bill("S-STOL", "Stolica 'Dom'", 4, art[4]);
        Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 2)"), {stolica, art[0]});
    }
    void TearDown() override {
        // The windows close first, so that their unloading still finds the environment that
        // RavoTest::TearDown then takes down.
        zatvoriMdi(mdi);
        frmSastavnice::postaviStampu({});
        RavoTest::TearDown();
    }
    static qint64 bill(const char* sif, const char* opis, double kol, qint64 proizvod) {
        return Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES (?, ?, ?, ?)"),
                          {QString::fromUtf8(sif), QString::fromUtf8(opis), kol, proizvod});
    }
    // Unloads a window that is already open, so that loading runs anew and the working tables are
    // made again. Pointers to an earlier window must not be used after this call.
    frmSastavnice* otvori() {
        RegistarProzora::istovari(QStringLiteral("frmSastavnice"));
        RegistarProzora::prikazi(QStringLiteral("frmSastavnice"));
        return frmSastavnice::instanca();
    }
    // Reads the display role, so the values come formatted as the user sees them, for example 4,00
    // or 1.000,00.
    static QStringList kolona(QTableView* g, int k) {
        QAbstractItemModel* m = g->model();
        QStringList l;
        for (int r = 0; r < m->rowCount(); ++r) l << m->index(r, k).data().toString();
        return l;
    }
    // The stored lines of a bill: "article:quantity" and "cost:quantity:price".
    static QStringList linije(qint64 sas) {
        QStringList l;
        // Materials are sorted by article id and costs by insertion, which gives the expected
        // lists a fixed order; an orphan article 999 comes after the real ones.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT s_art, s_kol FROM sastavniceart WHERE s_sas = ? ORDER BY s_art"), {sas});
        while (Sql::sledeci(q)) l << q.value(0).toString() + ':' + q.value(1).toString();
        q = Sql::izvrsi(QStringLiteral("SELECT s_tro, s_kol, s_cen FROM sastavnicetro WHERE s_sas = ? ORDER BY rowid"), {sas});
        while (Sql::sledeci(q)) l << q.value(0).toString() + ':' + q.value(1).toString() + ':' + q.value(2).toString();
        return l;
    }
    // A missing or null value becomes 0, as QVariant converts it.
    static qint64 broj(const QString& sql) { return Sql::vrednost(sql).toLongLong(); }
    // A table of the name in the file or in the connection's temporary schema.
    static bool postojiTabela(const QString& ime) {
        // SQLite lists temporary tables in a catalogue of their own, so both catalogues have to be
        // counted.
        return broj(QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1') + "
                                   "(SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = '%1')")
                        .arg(ime)) >= 1;
    }
    // Gives a working table's name, the base followed by the process id. Used without a schema,
    // the name finds the temporary table before one in the file, as SQLite searches temp first.
    static QString tmp(const char* osnova) { return QString::fromLatin1(osnova) + QString::number(P::ProcesID); }
    // Delivers a key press straight to the widget, without a release and without regard to the
    // focus. A command key needs just the code; a typed character also needs its text.
    static void kuca(QWidget* w, int taster, const QString& tekst = {}, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, taster, mod, tekst);
        QApplication::sendEvent(w, &e);
    }
    // The key code is that of the capital letter, so a gives Qt::Key_A, while the text keeps the
    // letter as typed.
    static void kucajZnak(QWidget* w, const QString& z) { kuca(w, z.at(0).toUpper().unicode(), z); }
    // Stands the bill list on a bill.
    static void izaberi(frmSastavnice* f, qint64 id) {
        // The id is compared both as the view's model gives it and as the list model holds it.
        // With no match the current row stays where it was, so a test that goes on works with the
        // previous bill.
        QAbstractItemModel* m = f->DataGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, S::kId).data(Qt::EditRole).toLongLong() == id ||
                f->listaSastavnica()->model()->vrednost(r, S::kId).toLongLong() == id)
                f->DataGrid1->setCurrentIndex(m->index(r, S::kSifra));
    }
    // The material grid's row of an article (edit mode).
    static int redArtikla(frmSastavnice* f, qint64 a) {
        // A grid row carries the working row's own id and not the article's, so the article is
        // looked up in the working table. The row depends on the present filter and has to be
        // fetched again after a change. -1 means that the article is not shown.
        ListaModel* m = f->listaMaterijala()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (Sql::vrednost(QStringLiteral("SELECT s_art FROM %1 WHERE s_id = ?").arg(S::tmpSasArt()),
                              {m->vrednost(r, S::rId)})
                    .toLongLong() == a)
                return r;
        return -1;
    }
    // Writes through the view's model, as closing the cell editor does, and returns whether the
    // model took the text. For an article that is not shown the row is -1 and the index invalid.
    static bool kucajKolicinu(frmSastavnice* f, qint64 a, const QString& tekst) {
        QAbstractItemModel* m = f->DataGrid2->model();
        return m->setData(m->index(redArtikla(f, a), S::rKol), tekst);
    }
    // Adds a cost line the way a user does. The texts are not checked here, so wrong numbers reach
    // the window's own check.
    static void trosak(frmSastavnice* f, const QString& opis, const QString& kol, const QString& cena) {
        f->txtTroOpis->setText(opis);
        f->txtTroKol->setText(kol);
        f->txtTroCen->setText(cena);
        f->cmdUpisiTrosak->click();
    }

    std::unique_ptr<QMdiArea> mdi;
    QList<qint64> art;
    qint64 sto = 0, stolica = 0;
    QList<Stampano> stampano;
};

TEST_F(SastavniceProzor, OpeningMakesTheWorkingTablesAnewAndClosingDropsThem) {
    struct Slucaj {
        const char* naziv;
        bool ostaci;  // tables of this process left from an opening that was not closed
    };
    for (const Slucaj s : {Slucaj{"fresh", false}, Slucaj{"leftovers of this process", true}}) {
        SCOPED_TRACE(s.naziv);
        if (s.ostaci) {
            // The leftovers have the right names and look plausible: every article at 7, and one
            // cost line in the second table. If the window kept them, the checks for quantity 0
            // and for an empty cost table would fail.
            Sql::izvrsi(QStringLiteral("CREATE TABLE %1 (s_id INTEGER PRIMARY KEY, s_sas, s_art, s_kol)").arg(tmp("tmpSasArt")));
            Sql::izvrsi(QStringLiteral("INSERT INTO %1 (s_art, s_kol) SELECT a_id, 7 FROM artikli").arg(tmp("tmpSasArt")));
            Sql::izvrsi(QStringLiteral("CREATE TABLE %1 (s_id INTEGER PRIMARY KEY, s_sas, s_tro, s_kol, s_cen)").arg(tmp("tmpSasTro")));
            Sql::izvrsi(QStringLiteral("INSERT INTO %1 (s_tro, s_kol) VALUES ('staro', 1)").arg(tmp("tmpSasTro")));
        }
        frmSastavnice* f = otvori();
        ASSERT_TRUE(f);
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Sastavnice"));
        // One row per article, each at 0; no cost line.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasArt"))), art.size());
        // Together with the total above this shows that each article occurs exactly once and has
        // quantity 0.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(DISTINCT s_art) FROM %1 WHERE s_kol = 0").arg(tmp("tmpSasArt"))), art.size());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro"))), 0);
        // View mode on the first bill in code order, its stored lines shown.
        EXPECT_FALSE(f->uredjivanje());
        EXPECT_EQ(kolona(f->DataGrid1, S::kSifra), (QStringList{"S-STO", "S-STOL"}));
        EXPECT_TRUE(f->DataGrid1->isColumnHidden(S::kId));
        EXPECT_EQ(kolona(f->DataGrid2, 0), (QStringList{"D1", "D2"}));
        EXPECT_EQ(kolona(f->DataGrid2, 2), (QStringList{"4,00", "16,00"}));
        EXPECT_EQ(kolona(f->DataGrid3, 0), QStringList{"Rad"});
        // The value column is computed: a quantity of 2 at 500 gives 1.000,00.
        EXPECT_EQ(kolona(f->DataGrid3, 3), QStringList{"1.000,00"});
        EXPECT_TRUE(f->Frame1->isEnabled());
        EXPECT_FALSE(f->Frame2->isEnabled());
        // isVisibleTo asks whether the widget would show if the form did. The MDI area is not
        // shown in this test, so isVisible would be false for the visible controls as well.
        EXPECT_FALSE(f->cmdSnimi->isVisibleTo(f));
        EXPECT_FALSE(f->txtTroOpis->isVisibleTo(f));
        // The default warehouse is chosen; the list is by name.
        EXPECT_EQ(f->cbMag->currentText(), QStringLiteral("Glavni magacin"));
        // Warehouse 2 comes first by name, yet the choice falls on the one that DefaultMagacin
        // names and not on the first entry.
        EXPECT_EQ(f->cbMag->itemText(0), QStringLiteral("Alfa magacin"));
        f->istovari();
        EXPECT_FALSE(postojiTabela(tmp("tmpSasArt")));
        EXPECT_FALSE(postojiTabela(tmp("tmpSasTro")));
        EXPECT_TRUE(P::TekstPretrage.isEmpty());
    }
}

// Tables of the working tables' names an earlier version left in the file itself: beside
// another instance's open write the window opens at once, without a box or a wait for the
// lock, and works in its own tables; the next opening with the file free drops them.
TEST_F(SastavniceProzor, LeftoverTablesInTheFileNeverHoldUpTheOpeningAndGoOnceTheFileIsFree) {
    // The tables stay empty and share one column list, because it is their presence in the file
    // under these names that counts.
    for (const char* osnova : {"tmpSasArt", "tmpSasTro"})
        Sql::izvrsi(QStringLiteral("CREATE TABLE main.%1 (s_id INTEGER PRIMARY KEY, s_sas, s_art, s_kol, s_tro, s_cen)")
                        .arg(tmp(osnova)));
    // Counts in the file's catalogue alone, so the window's temporary tables of the same names do
    // not mix in.
    const auto uFajlu = [] {
        return broj(QStringLiteral("SELECT count(*) FROM main.sqlite_schema WHERE type = 'table' AND name IN ('%1', '%2')")
                        .arg(tmp("tmpSasArt"), tmp("tmpSasTro")));
    };
    // Counts how often the database layer waits for a lock. The probe captures this object, so the
    // destructor removes it, even when an ASSERT leaves the test early.
    struct BrojCekanja {
        int puta = 0;
        BrojCekanja() { Baza::postaviProbuCekanja([this] { ++puta; }); }
        ~BrojCekanja() { Baza::postaviProbuCekanja({}); }
    } cekanja;
    {
        // Holds the write lock on the file until the end of the block. Opening, editing and
        // closing the window therefore have to manage without a write to the file.
        UpisDrugeInstance druga(Baza::putanja());
        ASSERT_TRUE(druga.drzi());
        frmSastavnice* f = otvori();
        ASSERT_TRUE(f);
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(cekanja.puta, 0);
        f->cmdUredi->click();
        ASSERT_TRUE(f->uredjivanje());
        EXPECT_EQ(f->DataGrid2->model()->rowCount(), art.size());
        ASSERT_TRUE(kucajKolicinu(f, art[2], QStringLiteral("3")));
        // The temp prefix pins down where the typed quantity went; the table of that name in the
        // file is empty.
        EXPECT_EQ(broj(QStringLiteral("SELECT s_kol FROM temp.%1 WHERE s_art = %2").arg(tmp("tmpSasArt")).arg(art[2])), 3);
        f->istovari();
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(cekanja.puta, 0);
        // Both are still there, as dropping them would have needed the lock. The opening after the
        // block finds the file free.
        EXPECT_EQ(uFajlu(), 2);
    }
    ASSERT_TRUE(otvori());
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(uFajlu(), 0);
    // After the drop the name still resolves, now to the temporary table with one row per article.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasArt"))), art.size());
}

TEST_F(SastavniceProzor, EditModeShowsTheWorkingTablesAndIzlazDiscardsTheEdits) {
    frmSastavnice* f = otvori();
    // No bill was picked, so this edits the first one by code, sto.
    f->cmdUredi->click();
    ASSERT_TRUE(f->uredjivanje());
    EXPECT_FALSE(f->Frame1->isEnabled());
    EXPECT_TRUE(f->Frame2->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{f->cmdSnimi, f->cmdOdustani, f->chkArtKol, f->txtArtFilter,
                                                      f->txtTroOpis, f->cmdUpisiTrosak, f->cmdBrisiTros})
        EXPECT_TRUE(w->isVisibleTo(f)) << w->objectName().toStdString();
    // Every article with the bill's quantity or 0, the id hidden; the first cost line in the boxes.
    EXPECT_EQ(f->DataGrid2->model()->rowCount(), art.size());
    EXPECT_TRUE(f->DataGrid2->isColumnHidden(S::rId));
    EXPECT_EQ(f->DataGrid2->model()->index(redArtikla(f, art[1]), S::rKol).data().toString(), QStringLiteral("16,00"));
    // Lepak is not part of the bill, so it appears with 0 and can be given a quantity.
    EXPECT_EQ(f->DataGrid2->model()->index(redArtikla(f, art[2]), S::rKol).data().toString(), QStringLiteral("0,00"));
    EXPECT_EQ(f->txtTroOpis->text(), QStringLiteral("Rad"));
    EXPECT_EQ(f->txtTroKol->text(), QStringLiteral("2"));
    ASSERT_TRUE(kucajKolicinu(f, art[2], QStringLiteral("3")));
    trosak(f, QStringLiteral("Farbanje"), QStringLiteral("1"), QStringLiteral("100"));
    f->chkArtKol->click();
    // The used-only box goes by the working quantities, so the unsaved 3 of Lepak counts next to
    // Daska and Šraf.
    EXPECT_EQ(f->DataGrid2->model()->rowCount(), 3);
    // The edits are dropped after the question (answered Yes).
    dijalozi.prikazano.clear();
    f->cmdOdustani->click();
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih odbacite?")
                              .arg(f->Caption())});
    dijalozi.prikazano.clear();
    EXPECT_FALSE(f->uredjivanje());
    EXPECT_TRUE(f->Frame1->isEnabled());
    EXPECT_FALSE(f->cmdSnimi->isVisibleTo(f));
    EXPECT_FALSE(f->chkArtKol->isChecked());
    EXPECT_TRUE(f->txtTroOpis->text().isEmpty());
    EXPECT_EQ(linije(sto), (QStringList{QString::number(art[0]) + ":4", QString::number(art[1]) + ":16", "Rad:2:500"}));
    EXPECT_EQ(f->tekucaSastavnica(), sto);
    EXPECT_EQ(kolona(f->DataGrid2, 0), (QStringList{"D1", "D2"}));
    // A new edit starts from the stored lines.
    f->cmdUredi->click();
    EXPECT_EQ(f->DataGrid2->model()->rowCount(), art.size());
    EXPECT_EQ(f->DataGrid2->model()->index(redArtikla(f, art[2]), S::rKol).data().toString(), QStringLiteral("0,00"));
    EXPECT_EQ(kolona(f->DataGrid3, S::tUsluga), QStringList{"Rad"});
    // Closing in edit mode stores nothing and asks nothing.
    ASSERT_TRUE(kucajKolicinu(f, art[0], QStringLiteral("7")));
    // Unloading by code takes another path than Izlaz: no question is asked, and the typed 7 is
    // lost with the working tables.
    f->istovari();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_EQ(linije(sto), (QStringList{QString::number(art[0]) + ":4", QString::number(art[1]) + ":16", "Rad:2:500"}));
    EXPECT_FALSE(postojiTabela(tmp("tmpSasArt")));
}

TEST_F(SastavniceProzor, TheSaveStoresTheNonZeroLinesAndAFailureKeepsEverything) {
    // A stored material whose article is gone has no working row; it stays with the bill.
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, 999, 5)"), {sto});
    struct Slucaj {
        const char* naziv;
        QList<QPair<int, const char*>> kolicine;  // article index, typed quantity
        QList<QStringList> troskovi;               // description, quantity, price
        bool kvar;                                 // the write fails midway
        QStringList posle;                         // stored lines after (empty: unchanged)
    };
    const QString a0 = QString::number(art[0]), a1 = QString::number(art[1]), a2 = QString::number(art[2]);
    const QStringList pre = {a0 + ":4", a1 + ":16", "999:5", "Rad:2:500"};
    const QList<Slucaj> slucajevi = {
        {"nothing changed", {}, {}, false, pre},
        {"zero drops, negative stays, new is added", {{0, "0"}, {1, "-2,5"}, {2, "1.5"}}, {}, false,
         {a1 + ":-2.5", a2 + ":1.5", "999:5", "Rad:2:500"}},
        {"a cost of quantity 0 is not stored, of price 0 is", {}, {{"Nula", "0", "10"}, {"Besplatno", "3", "0"}}, false,
         {a1 + ":-2.5", a2 + ":1.5", "999:5", "Rad:2:500", "Besplatno:3:0"}},
        {"a failure midway", {{2, "9"}}, {{"kvar", "1", "1"}}, true, {}},
    };
    // Stops the save when it reaches the cost line named kvar. The trigger sits on the stored
    // table, so adding that line to the working table still succeeds and the failure falls into
    // Snimi, where the quantity 9 typed for Lepak must not remain stored either.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE INSERT ON sastavnicetro WHEN NEW.s_tro = 'kvar' "
                               "BEGIN SELECT RAISE(ABORT, 'disk je pun'); END"));
    frmSastavnice* f = otvori();
    // What the bill holds at this point; the failing case is compared with the state that the case
    // before it left.
    QStringList ocekivano = pre;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        dijalozi.prikazano.clear();
        f->cmdUredi->click();
        ASSERT_TRUE(f->uredjivanje());
        for (const auto& [a, t] : s.kolicine) ASSERT_TRUE(kucajKolicinu(f, art[a], QString::fromLatin1(t)));
        for (const QStringList& t : s.troskovi) trosak(f, t[0], t[1], t[2]);
        // A snapshot of the working quantities as one text, to prove after a failed save that the
        // typed entries are still there for another try.
        const QString radneArt = Sql::vrednost(QStringLiteral("SELECT group_concat(s_art || '=' || s_kol) FROM %1 WHERE s_kol <> 0")
                                                   .arg(tmp("tmpSasArt"))).toString();
        const qint64 radnihTroskova = broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro")));
        f->cmdSnimi->click();
        if (s.kvar) {
            EXPECT_TRUE(f->uredjivanje());
            // One box for the whole failed save.
            EXPECT_EQ(dijalozi.prikazano.size(), 1);
            EXPECT_EQ(linije(sto), ocekivano);
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(s_art || '=' || s_kol) FROM %1 WHERE s_kol <> 0")
                                        .arg(tmp("tmpSasArt"))).toString(), radneArt);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro"))), radnihTroskova);
            // Ends the edit mode that the failure kept. It asks about the unsaved data, so it has
            // to come after the check on the number of boxes.
            f->cmdOdustani->click();
        } else {
            EXPECT_FALSE(f->uredjivanje());
            EXPECT_TRUE(dijalozi.prikazano.isEmpty());
            ocekivano = s.posle;
            EXPECT_EQ(linije(sto), ocekivano);
        }
        // No change-log line for the lines.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 0);
    }
}

TEST_F(SastavniceProzor, SnimiTakesTheQuantityStillBeingTyped) {
    frmSastavnice* f = otvori();
    // The view has to be shown for the cell editor to open and be found as visible.
    mdi->show();
    f->cmdUredi->click();
    QAbstractItemModel* m = f->DataGrid2->model();
    const QModelIndex i = m->index(redArtikla(f, art[2]), S::rKol);
    f->DataGrid2->setFocus();
    f->DataGrid2->setCurrentIndex(i);
    f->DataGrid2->edit(i);
    QApplication::processEvents();
    QLineEdit* ed = nullptr;
    // The viewport may hold line edits that are not in use, so the visible one is taken.
    for (QLineEdit* e : f->DataGrid2->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) ed = e;
    ASSERT_TRUE(ed);
    ed->setText(QStringLiteral("2,25"));
    // click() does not move the focus, so nothing has closed the editor yet. Snimi itself has to
    // commit the open cell before it writes, or the 2,25 would be lost.
    f->cmdSnimi->click();
    EXPECT_FALSE(f->uredjivanje());
    EXPECT_TRUE(linije(sto).contains(QString::number(art[2]) + ":2.25"));
}

TEST_F(SastavniceProzor, ABillDeletedInAnotherInstanceIsNotGivenLinesBySnimi) {
    frmSastavnice* f = otvori();
    f->cmdUredi->click();
    ASSERT_TRUE(kucajKolicinu(f, art[2], QStringLiteral("3")));
    // Deleted through another instance, the lines first and then the bill, so this window learns
    // of it when it saves.
    uDrugojInstanci(QStringLiteral("DELETE FROM sastavniceart WHERE s_sas = ?"), {sto});
    uDrugojInstanci(QStringLiteral("DELETE FROM sastavnicetro WHERE s_sas = ?"), {sto});
    uDrugojInstanci(QStringLiteral("DELETE FROM sastavnice WHERE s_id = ?"), {sto});
    f->cmdSnimi->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Sastavnica je u međuvremenu obrisana. Izmene nisu snimljene.")});
    // Writing the lines without looking for the bill would leave them without an owner.
    EXPECT_TRUE(linije(sto).isEmpty());
    EXPECT_TRUE(f->uredjivanje());
    // Even with the bill gone the user can get out of edit mode.
    f->cmdOdustani->click();
    EXPECT_FALSE(f->uredjivanje());
}

// Another instance saves the same bill's lines between this window's "&Uredi" and
// "&Snimi": the later save is refused and writes nothing, and what was typed stays.
TEST_F(SastavniceProzor, ASaveOverLinesSavedByAnotherInstanceSinceUrediIsRefused) {
    frmSastavnice* f = otvori();
    izaberi(f, sto);
    f->cmdUredi->click();
    ASSERT_TRUE(f->uredjivanje());
    ASSERT_TRUE(kucajKolicinu(f, art[2], QStringLiteral("5")));
    // The other instance's save of the same bill, as its window writes it.
    uDrugojInstanci(QStringLiteral("UPDATE sastavnice SET s_verzija = s_verzija + 1 WHERE s_id = ?"), {sto});
    // Each line of the other save differs from the first state: 3 for 4, 1 for 16 and Lak for Rad.
    // A mixture of the two saves would therefore be noticed.
    uDrugojInstanci(QStringLiteral("DELETE FROM sastavniceart WHERE s_sas = ?"), {sto});
    uDrugojInstanci(QStringLiteral("DELETE FROM sastavnicetro WHERE s_sas = ?"), {sto});
    uDrugojInstanci(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 3), (?, ?, 1)"),
                    {sto, art[0], sto, art[1]});
    uDrugojInstanci(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) VALUES (?, 'Lak', 1, 90)"), {sto});
    const QStringList njegove = linije(sto);
    f->cmdSnimi->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Sastavnica je u međuvremenu izmenjena. Izmene nisu snimljene.")});
    EXPECT_EQ(linije(sto), njegove);
    EXPECT_TRUE(f->uredjivanje());
    // The edit role gives the number behind the shown text. The 5 is in the working data and not
    // in the stored bill.
    EXPECT_EQ(f->DataGrid2->model()->index(redArtikla(f, art[2]), S::rKol).data(Qt::EditRole).toDouble(), 5.0);
    // Edited again from what is stored now, the bill saves.
    f->cmdOdustani->click();
    dijalozi = SkriptovaniDijalozi();
    izaberi(f, sto);
    // Uredi copies the lines as they are stored now, so the next save builds on the other
    // instance's state. That is why Daska ends at 3 and not at 4.
    f->cmdUredi->click();
    ASSERT_TRUE(kucajKolicinu(f, art[2], QStringLiteral("5")));
    f->cmdSnimi->click();
    EXPECT_FALSE(f->uredjivanje());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_TRUE(linije(sto).contains(QString::number(art[2]) + ":5"));
    EXPECT_TRUE(linije(sto).contains(QString::number(art[0]) + ":3"));
}

// A window's own saves follow one another, each over the version the one before left.
TEST_F(SastavniceProzor, SavesOfTheSameWindowFollowOneAnother) {
    frmSastavnice* f = otvori();
    // Each round edits and saves again without closing the window. If the window kept the version
    // from its first Uredi, the second save would be taken for a foreign change and refused.
    for (const char* kol : {"1", "2", "3"}) {
        SCOPED_TRACE(kol);
        izaberi(f, sto);
        f->cmdUredi->click();
        ASSERT_TRUE(kucajKolicinu(f, art[2], QString::fromLatin1(kol)));
        f->cmdSnimi->click();
        EXPECT_FALSE(f->uredjivanje());
        EXPECT_TRUE(linije(sto).contains(QString::number(art[2]) + ':' + QString::fromLatin1(kol)));
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(SastavniceProzor, BackspaceEndsTheMaterialSearchAndTheBillListIgnoresIt) {
    frmSastavnice* f = otvori();
    mdi->show();
    // setFocus takes effect in an active window, so the area is made active first.
    QApplication::setActiveWindow(mdi.get());
    // The bill list: the search text, its label and the row stay.
    f->DataGrid1->setFocus();
    f->DataGrid1->setCurrentIndex(f->DataGrid1->model()->index(0, S::kOpis));
    P::TekstPretrage.clear();
    for (const QChar c : QStringLiteral("stol")) kucajZnak(f->DataGrid1, QString(c));
    const int red = f->DataGrid1->currentIndex().row();
    // A real Backspace carries the control character as its text. A search that appended whatever
    // text arrives would turn stol into something that matches no row.
    kuca(f->DataGrid1, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(P::TekstPretrage, QStringLiteral("stol"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("stol"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), red);
    // The material grid: the search text and its label are emptied, the row stays.
    f->cmdUredi->click();
    f->DataGrid2->setFocus();
    f->DataGrid2->setCurrentIndex(f->DataGrid2->model()->index(0, S::rNaziv));
    for (const QChar c : QStringLiteral("šr")) kucajZnak(f->DataGrid2, QString(c));
    // Shows that a search was under way; otherwise the empty label after Backspace would prove
    // nothing.
    ASSERT_EQ(f->labSearchArtTro->text(), QStringLiteral("NAZIV : šr"));
    const int redMat = f->DataGrid2->currentIndex().row();
    kuca(f->DataGrid2, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_TRUE(P::TekstPretrage.isEmpty());
    EXPECT_TRUE(f->labSearchArtTro->text().isEmpty());
    EXPECT_EQ(f->DataGrid2->currentIndex().row(), redMat);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(SastavniceProzor, UrediAddsTheArticlesCreatedSinceTheWindowOpened) {
    frmSastavnice* f = otvori();
    // The working table was filled when the window opened, so it lacks this article until Uredi
    // adds it.
    const qint64 nov = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES ('N1', 'Novi')"));
    f->cmdUredi->click();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasArt"))), art.size() + 1);
    ASSERT_GE(redArtikla(f, nov), 0);
    ASSERT_TRUE(kucajKolicinu(f, nov, QStringLiteral("1")));
    f->cmdSnimi->click();
    EXPECT_TRUE(linije(sto).contains(QString::number(nov) + ":1"));
}

TEST_F(SastavniceProzor, AFailedUrediStaysInViewModeWithNothingCopied) {
    frmSastavnice* f = otvori();
    // The trigger sits on the working cost table, so copying the bill's cost line Rad fails.
    // Materials copied in the same step have to be taken back, which the count of non-zero rows
    // below checks.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'kvar'); END").arg(tmp("tmpSasTro")));
    f->cmdUredi->click();
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_FALSE(f->uredjivanje());
    EXPECT_TRUE(f->Frame1->isEnabled());
    EXPECT_FALSE(f->cmdSnimi->isVisibleTo(f));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE s_kol <> 0").arg(tmp("tmpSasArt"))), 0);
    // The material grid still shows the two stored lines and not the five working rows.
    EXPECT_EQ(kolona(f->DataGrid2, 0), (QStringList{"D1", "D2"}));
}

TEST_F(SastavniceProzor, ButtonsWithNoCurrentBillDoNothing) {
    // With no bill in the list there is no current row for the buttons to act on.
    Sql::izvrsi(QStringLiteral("DELETE FROM sastavnice"));
    frmSastavnice* f = otvori();
    EXPECT_EQ(f->DataGrid1->model()->rowCount(), 0);
    for (QPushButton* b : {f->cmdUredi, f->cmdStampa, f->cmdBrisi, f->cmdIzmena}) {
        SCOPED_TRACE(b->objectName().toStdString());
        b->click();
        EXPECT_FALSE(f->uredjivanje());
        EXPECT_TRUE(dijalozi.prikazano.isEmpty());
        EXPECT_TRUE(stampano.isEmpty());
        EXPECT_FALSE(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    }
    for (QWidget* g : {static_cast<QWidget*>(f->DataGrid1), static_cast<QWidget*>(f->txtFilter)}) {
        // F3 moves between grid and filter box, Enter in the box toggles the filter, and a letter
        // searches or types. None of them may raise a box on an empty list.
        for (int t : {int(Qt::Key_F3), int(Qt::Key_Return), int(Qt::Key_A)}) kuca(g, t, t == Qt::Key_A ? QStringLiteral("a") : QString());
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    // A bill without lines: an empty cost grid and an empty used-only material grid.
    const qint64 prazna = bill("S-PRAZNA", "Bez stavki", 1, 0);
    // Enter in the filter box above switched the filter on over an empty list.
    EXPECT_TRUE(f->chkFilter->isChecked());
    f->chkFilter->click();
    // Reads the list again and stands on the bill given; the bill was inserted directly into the
    // database, so the open list does not show it yet.
    f->osveziIIzaberi(prazna);
    EXPECT_EQ(f->tekucaSastavnica(), prazna);
    EXPECT_EQ(f->DataGrid1->model()->rowCount(), 1);
    f->cmdUredi->click();
    ASSERT_TRUE(f->uredjivanje());
    EXPECT_EQ(f->DataGrid3->model()->rowCount(), 0);
    // Nothing is current in the empty cost grid, so the delete asks no question.
    f->cmdBrisiTros->click();
    f->chkArtKol->click();
    EXPECT_EQ(f->DataGrid2->model()->rowCount(), 0);
    for (QWidget* g : {static_cast<QWidget*>(f->DataGrid2), static_cast<QWidget*>(f->DataGrid3)})
        for (int t : {int(Qt::Key_F3), int(Qt::Key_Return), int(Qt::Key_A)}) kuca(g, t, t == Qt::Key_A ? QStringLiteral("a") : QString());
    // Saving a bill without lines is allowed and stores none.
    f->cmdSnimi->click();
    EXPECT_FALSE(f->uredjivanje());
    EXPECT_TRUE(linije(prazna).isEmpty());
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    // "&Nova" needs no bill.
    f->cmdNov->click();
    auto* n = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->vrsta(), QStringLiteral("sas"));
    EXPECT_EQ(n->mod(), QStringLiteral("new"));
}

TEST_F(SastavniceProzor, CostLinesAreAddedFromTheBoxesAndDeletedAfterAQuestion) {
    frmSastavnice* f = otvori();
    // This bill has no cost line, so the working cost table starts empty and rows 0 and 1 are the
    // first two lines added below.
    izaberi(f, stolica);
    f->cmdUredi->click();
    const QString dugo = QString(300, QLatin1Char('x'));
    struct Slucaj {
        QString opis, kol, cena;
        QString poruka;   // empty: added
        QString dodato;   // "description:quantity:price" of the new line
    };
    // The expected lines are joined by SQLite, which writes a real number with its decimal part,
    // so 100 becomes 100.0. Comma and point are both accepted, and so is an empty description.
    // 1e400 is beyond the range of a double and is refused like text that is no number.
    const QList<Slucaj> slucajevi = {
        {"Lakiranje", "2,5", "100", {}, "Lakiranje:2.5:100.0"},
        {"Rad", "2.5", "0,5", {}, "Rad:2.5:0.5"},
        {"", "1", "3", {}, ":1.0:3.0"},
        {"Dom 'Sunce'", "1", "1", {}, "Dom 'Sunce':1.0:1.0"},
        {"Loše", "abc", "1", QStringLiteral("Polje \"Količina\" mora biti broj."), {}},
        {"Loše", "", "1", QStringLiteral("Polje \"Količina\" mora biti broj."), {}},
        {"Loše", "1", "", QStringLiteral("Polje \"Cena BP\" mora biti broj."), {}},
        {"Loše", "1", "1e400", QStringLiteral("Polje \"Cena BP\" mora biti broj."), {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kol.toStdString() + "/" + s.cena.toStdString());
        dijalozi.prikazano.clear();
        const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro")));
        trosak(f, s.opis, s.kol, s.cena);
        if (s.poruka.isEmpty()) {
            EXPECT_TRUE(dijalozi.prikazano.isEmpty());
            // The newest line has the highest s_id, and just the first of the sorted rows is read.
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT s_tro || ':' || s_kol || ':' || s_cen FROM %1 ORDER BY s_id DESC")
                                        .arg(tmp("tmpSasTro"))).toString(), s.dodato);
            EXPECT_TRUE(f->txtTroOpis->text().isEmpty() && f->txtTroKol->text().isEmpty() && f->txtTroCen->text().isEmpty());
        } else {
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{s.poruka});
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro"))), pre);
            // What was typed stays in the boxes, so the user can correct it and try again.
            EXPECT_EQ(f->txtTroKol->text(), s.kol);
            EXPECT_EQ(f->txtTroCen->text(), s.cena);
        }
    }
    // A line chosen fills the boxes, numbers with the decimal comma.
    f->DataGrid3->setCurrentIndex(f->DataGrid3->model()->index(0, S::tUsluga));
    // The step through row 0 makes sure that this is a change of row, which is what fills the
    // boxes.
    f->DataGrid3->setCurrentIndex(f->DataGrid3->model()->index(1, S::tUsluga));
    EXPECT_EQ(f->txtTroOpis->text(), QStringLiteral("Rad"));
    EXPECT_EQ(f->txtTroKol->text(), QStringLiteral("2,5"));
    EXPECT_EQ(f->txtTroCen->text(), QStringLiteral("0,5"));
    EXPECT_EQ(f->DataGrid3->model()->index(1, S::tVrednost).data().toString(), QStringLiteral("1,25"));
    // The description takes 255 typed characters; a longer stored one is shown and added whole.
    f->txtTroOpis->clear();
    // insert() obeys the box's length limit as typing does, so 300 characters shrink to 255.
    f->txtTroOpis->insert(dugo);
    EXPECT_EQ(f->txtTroOpis->text().size(), S::kDuzinaOpisa);
    // Puts the long text into the working table past the box; the list has to be read again to
    // show it.
    S::dodajTrosak(dugo, 1, 1);
    f->listaTroskova()->osvezi();
    f->DataGrid3->setCurrentIndex(f->DataGrid3->model()->index(f->DataGrid3->model()->rowCount() - 1, 1));
    EXPECT_EQ(f->txtTroOpis->text(), dugo);
    EXPECT_EQ(f->txtTroKol->text(), QStringLiteral("1"));
    f->cmdUpisiTrosak->click();
    // One line from the direct call and one from the button: choosing the long line and adding it
    // again did not cut the text.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE s_tro = '%2'").arg(tmp("tmpSasTro"), dugo)), 2);
    // The delete: No and Cancel keep the line, Yes deletes it.
    f->DataGrid3->setCurrentIndex(f->DataGrid3->model()->index(0, 1));
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro")));
    dijalozi.prikazano.clear();
    // The answers are used up in order, one per click, so the third click is the one that deletes.
    dijalozi.odgovori = {Dijalozi::Odgovor::Ne, Dijalozi::Odgovor::Otkazi, Dijalozi::Odgovor::Da};
    for (int i = 0; i < 3; ++i) f->cmdBrisiTros->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList(3, QStringLiteral("Da li ste sigurni da želite brisanje troška?")));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro"))), pre - 1);
    EXPECT_EQ(f->DataGrid3->model()->rowCount(), pre - 1);
    // The edits reach the bill with the save only.
    EXPECT_EQ(linije(stolica), QStringList{QString::number(art[0]) + ":2"});
}

TEST_F(SastavniceProzor, EnterMovesThroughTheCostBoxesToTheAddButton) {
    frmSastavnice* f = otvori();
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    f->cmdUredi->click();
    f->txtTroOpis->setFocus();
    f->txtTroOpis->setText(QStringLiteral("Rad"));
    f->txtTroKol->setText(QStringLiteral("1"));
    f->txtTroCen->setText(QStringLiteral("2"));
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro")));
    // Enter in the last box moves to the button without pressing it, which the unchanged count at
    // the end confirms. The boxes hold valid values, so a press would have added a line.
    QWidget* ocekivano[] = {f->txtTroKol, f->txtTroCen, f->cmdUpisiTrosak};
    QWidget* od[] = {f->txtTroOpis, f->txtTroKol, f->txtTroCen};
    for (int i = 0; i < 3; ++i) {
        kuca(od[i], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), ocekivano[i]) << i;
    }
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(tmp("tmpSasTro"))), pre);
}

TEST_F(SastavniceProzor, OnlyTheQuantityTakesTypingAndAWrongOneIsRefusedAfterTheEditorCloses) {
    frmSastavnice* f = otvori();
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    // The pointer is taken in view mode and used on after Uredi, which relies on the grid keeping
    // one model for both modes.
    QAbstractItemModel* m = f->DataGrid2->model();
    for (int k = 0; k < m->columnCount(); ++k) EXPECT_FALSE(m->flags(m->index(0, k)) & Qt::ItemIsEditable) << k;
    f->cmdUredi->click();
    for (int k = 0; k < m->columnCount(); ++k)
        EXPECT_EQ(bool(m->flags(m->index(0, k)) & Qt::ItemIsEditable), k == S::rKol) << k;
    EXPECT_FALSE(f->DataGrid3->model()->flags(f->DataGrid3->model()->index(0, S::tKol)) & Qt::ItemIsEditable);
    // Real boxes: "x" typed into a quantity and Enter; the box opens once the editor is closed.
    StvarnePoruke stvarne;
    const QModelIndex i = m->index(redArtikla(f, art[0]), S::rKol);
    f->DataGrid2->setFocus();
    f->DataGrid2->setCurrentIndex(i);
    f->DataGrid2->edit(i);
    auto* ed = f->DataGrid2->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(ed);
    // The editor offers the plain number 4 and not the formatted 4,00 of the cell.
    EXPECT_EQ(ed->text(), QStringLiteral("4"));
    ed->setText(QStringLiteral("x"));
    kuca(ed, Qt::Key_Return);
    // The refusal must not open a box while the editor is closing, because its nested event loop
    // would run before the view has finished the edit. So right after Enter there is none yet, and
    // cekajDok lets the event loop bring it.
    EXPECT_TRUE(stvarne.tekstovi.isEmpty());
    cekajDok([&] { return !stvarne.tekstovi.isEmpty(); });
    EXPECT_EQ(stvarne.tekstovi, QStringList{QStringLiteral("Polje \"KOL\" mora biti broj.")});
    // Both the shown and the working value are still 4; the x was not stored.
    EXPECT_EQ(m->index(redArtikla(f, art[0]), S::rKol).data().toString(), QStringLiteral("4,00"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT s_kol FROM %1 WHERE s_art = ?").arg(tmp("tmpSasArt")), {art[0]}).toDouble(), 4.0);
}

TEST_F(SastavniceProzor, TheDeleteAsksAndRemovesTheBillWithItsLinesInOneWrite) {
    struct Slucaj {
        const char* naziv;
        Dijalozi::Odgovor odgovor;
        bool kvar;
        bool obrisana;
    };
    frmSastavnice* f = otvori();
    // The success comes last, because it removes the bill that the other cases need. In the
    // failing case the trigger stops the delete of the bill itself, and its lines must still be
    // there afterwards.
    for (const Slucaj s : {Slucaj{"No", Dijalozi::Odgovor::Ne, false, false}, Slucaj{"Cancel", Dijalozi::Odgovor::Otkazi, false, false},
                           Slucaj{"Yes, the write fails", Dijalozi::Odgovor::Da, true, false},
                           Slucaj{"Yes", Dijalozi::Odgovor::Da, false, true}}) {
        SCOPED_TRACE(s.naziv);
        if (s.kvar)
            Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE DELETE ON sastavnice BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
        else
            Sql::izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS kvar"));
        izaberi(f, sto);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        f->cmdBrisi->click();
        // A failed write can add a box after the question, so the number is left open and the
        // first box is examined.
        ASSERT_GE(dijalozi.prikazano.size(), 1);
        EXPECT_EQ(dijalozi.prikazano[0].tekst, QStringLiteral("Da li ste sigurni da brisete sastavnicu : S-STO"));
        EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::DaNeOtkazi);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM sastavnice WHERE s_id = %1").arg(sto)), s.obrisana ? 0 : 1);
        // The bill has three stored lines, two materials and one cost, and they go or stay
        // together with it.
        EXPECT_EQ(linije(sto).size(), s.obrisana ? 0 : 3);
        EXPECT_EQ(kolona(f->DataGrid1, S::kSifra).size(), s.obrisana ? 1 : 2);
    }
    // The list stands on the remaining bill, its lines shown.
    EXPECT_EQ(f->tekucaSastavnica(), stolica);
    EXPECT_EQ(kolona(f->DataGrid2, 2), QStringList{"2,00"});
}

TEST_F(SastavniceProzor, PrintingHandsTheBillTheKindAndTheChosenWarehouse) {
    frmSastavnice* f = otvori();
    izaberi(f, stolica);
    // By name, index 0 is Alfa magacin with id 2 and index 1 is Glavni magacin with id 1. An index
    // handed on in place of the id would therefore be caught.
    f->cbMag->setCurrentIndex(0);
    f->cmdStampa->click();
    f->cbMag->setCurrentIndex(1);
    izaberi(f, sto);
    f->cmdStampa->click();
    ASSERT_EQ(stampano.size(), 2);
    EXPECT_EQ(stampano[0].id, stolica);
    EXPECT_EQ(stampano[0].vrsta, QStringLiteral("sastavnica"));
    EXPECT_EQ(stampano[0].magacin, 2);
    EXPECT_EQ(stampano[1].id, sto);
    EXPECT_EQ(stampano[1].magacin, 1);
    // With no warehouse chosen it says so and prints nothing.
    f->cbMag->setCurrentIndex(-1);
    f->cmdStampa->click();
    EXPECT_EQ(stampano.size(), 2);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Morate odabrati skladište za predkalkulaciju!")});
}

TEST_F(SastavniceProzor, ThePrintedUnitCostUsesThePurchasePricesOfTheChosenWarehouse) {
    // Through the program's printing: the bill laid out as the preview would show it.
    QList<double> jedinicne;
    // Replaces the recording hook with one that prepares the real document and keeps the unit
    // cost, read from position 4 of the first row.
    frmSastavnice::postaviStampu([&](qint64 id, const QString& v, qint64 m) {
        QString vrsta = v;
        const auto r = Izvestaji::pripremiDokument(id, vrsta, m);
        ASSERT_TRUE(r);
        jedinicne << r->podaci.redovi.at(0).at(4).toDouble();
    });
    // These prices show up with Glavni magacin chosen; in Alfa magacin the same materials cost 0.
    Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_2) VALUES (?, 12.5), (?, 2)"), {art[0], art[1]});
    frmSastavnice* f = otvori();
    izaberi(f, stolica);  // 2 × 12,5 for 4 pieces
    for (const char* mag : {"Glavni magacin", "Alfa magacin"}) {
        f->cbMag->setCurrentIndex(f->cbMag->findText(QString::fromUtf8(mag)));
        f->cmdStampa->click();
    }
    izaberi(f, sto);  // 2 × 500 + 4 × 12,5 + 16 × 2 for one piece; the costs alone in Alfa
    // Alfa is still chosen from the loop, so this first print of sto holds the costs alone.
    f->cmdStampa->click();
    f->cbMag->setCurrentIndex(f->cbMag->findText(QStringLiteral("Glavni magacin")));
    f->cmdStampa->click();
    // 2 × 12,5 is 25, which over 4 pieces makes 6,25, and 0 in Alfa. For sto the labour is 1000;
    // with 4 × 12,5 = 50 and 16 × 2 = 32 it comes to 1082.
    EXPECT_EQ(jedinicne, (QList<double>{6.25, 0, 1000, 1082}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(SastavniceProzor, FiltersMatchTheTextColumnsAsTyped) {
    // The two new bills bring in letters outside ASCII, a percent sign and an underscore, on which
    // an unescaped LIKE pattern or a comparison limited to ASCII letters would go wrong.
    bill("Đ-1", "Žica 100%", 1, art[0]);
    bill("X_1", "Ormar", 1, 0);
    frmSastavnice* f = otvori();
    struct Slucaj {
        QString tekst;
        QStringList sifre;
    };
    // % and _ stand for themselves and match one bill each, though in LIKE they are wildcards. đ
    // and ŽICA are found in the other letter case, beyond ASCII. P1 finds S-STO through its
    // product, which is also why 1 finds it.
    const QList<Slucaj> slucajevi = {
        {"sto", {"S-STO", "S-STOL"}},                  // code and description
        {"Stolica", {"S-STOL"}},                       // product name too
        {"P1", {"S-STO"}},                             // product code
        {"Dom 'Sunce'", {}},
        {"'Dom'", {"S-STOL"}},
        {"%", {"Đ-1"}},
        {"_", {"X_1"}},
        {"'; drop table partneri; --", {}},
        {"đ", {"Đ-1"}},
        {"ŽICA", {"Đ-1"}},
        {"1", {"S-STO", "X_1", "Đ-1"}},                // KOL is no text column: 1 matches codes only
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst.toStdString());
        // Setting the text does not filter yet; the box in the next step switches the filter on.
        f->txtFilter->setText(s.tekst);
        f->chkFilter->click();
        ASSERT_TRUE(f->chkFilter->isChecked());
        QStringList d = kolona(f->DataGrid1, S::kSifra);
        // QStringList sorts by code unit, which puts Đ after the ASCII letters; the expected lists
        // are written in that order.
        d.sort();
        EXPECT_EQ(d, s.sifre);
        // Enter in the box switches it off again.
        kuca(f->txtFilter, Qt::Key_Return);
        EXPECT_FALSE(f->chkFilter->isChecked());
        EXPECT_EQ(f->DataGrid1->model()->rowCount(), 4);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    // The text with drop table was taken as data, so the table still exists.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'partneri'")), 1);
    // The material filter acts in edit mode over code, name and unit, with the used-only box.
    f->chkArtFilter->click();
    izaberi(f, sto);
    f->cmdUredi->click();
    // kom is the unit of Šraf, Sto and Stolica, hence 3 rows; of these the bill uses Šraf alone,
    // hence 1.
    for (const auto& [tekst, samo, redova] : {std::tuple{"kom", false, 3}, std::tuple{"kom", true, 1},
                                              std::tuple{"Š", false, 1}, std::tuple{"'", false, 0}}) {
        SCOPED_TRACE(tekst);
        // setChecked does not emit clicked, so the handler is called by hand in the next line.
        f->chkArtKol->setChecked(samo);
        f->chkArtKol_Click();
        f->txtArtFilter->setText(QString::fromUtf8(tekst));
        kuca(f->txtArtFilter, Qt::Key_Return);
        EXPECT_EQ(f->DataGrid2->model()->rowCount(), redova);
        // The second Enter takes the filter off again for the next case.
        kuca(f->txtArtFilter, Qt::Key_Return);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(SastavniceProzor, TypeAheadFindsByTheBeginningOfTheShownText) {
    bill("S-AB", "Abeceda", 1, 0);
    bill("S-AC", "Acetat", 1, 0);
    frmSastavnice* f = otvori();
    mdi->show();
    QApplication::setActiveWindow(mdi.get());
    // OPIS in code order: Abeceda, Acetat, Sto hrastov, Stolica 'Dom'.
    struct Slucaj {
        const char* kucano;
        const char* pretraga;  // TekstPretrage after
        int red;               // current row after
    };
    // The rows are 0 S-AB, 1 S-AC, 2 S-STO and 3 S-STOL. Sto hrastov satisfies s, st and sto; the
    // l moves on to Stolica. In stolx the x fits no row, so the text falls back to stol and the
    // row stays 3.
    const QList<Slucaj> slucajevi = {
        {"s", "s", 2}, {"st", "st", 2}, {"sto", "sto", 2}, {"stol", "stol", 3},
        {"stolx", "stol", 3},      // no row: back to the first row that begins with "stol"
        {"x", "", 0},              // nothing typed before: the first row
        {"a", "a", 0}, {"ac", "ac", 1},
        {"'", "", 0},              // an apostrophe searches, finds nothing, raises nothing
        {"stolica 'd", "stolica 'd", 3},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.kucano);
        f->DataGrid1->setFocus();
        f->DataGrid1->setCurrentIndex(f->DataGrid1->model()->index(0, S::kOpis));
        // The search text is a global, so without this the letters of one case would become the
        // prefix of the next.
        P::TekstPretrage.clear();
        for (const QChar c : QString::fromUtf8(s.kucano)) kucajZnak(f->DataGrid1, QString(c));
        EXPECT_EQ(P::TekstPretrage, QString::fromUtf8(s.pretraga));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), s.red);
        EXPECT_EQ(f->Label1->text(), QString::fromUtf8(s.pretraga));
    }
    // The current bill's lines follow the search.
    EXPECT_EQ(f->tekucaSastavnica(), stolica);
    EXPECT_EQ(kolona(f->DataGrid2, 2), QStringList{"2,00"});
    // A stale text from another window is the prefix until the column changes; KOL is not searched.
    P::TekstPretrage = QStringLiteral("zzz");
    kucajZnak(f->DataGrid1, QStringLiteral("a"));
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
    // Changing the column empties the search text. In KOL typing has no effect: the text stays
    // empty and the row stays 1.
    f->DataGrid1->setCurrentIndex(f->DataGrid1->model()->index(1, S::kKol));
    EXPECT_TRUE(P::TekstPretrage.isEmpty());
    kucajZnak(f->DataGrid1, QStringLiteral("1"));
    EXPECT_TRUE(P::TekstPretrage.isEmpty());
    EXPECT_EQ(f->DataGrid1->currentIndex().row(), 1);
    // The material grid in edit mode shows the field with the text.
    f->cmdUredi->click();
    f->DataGrid2->setCurrentIndex(f->DataGrid2->model()->index(0, S::rNaziv));
    // The search works on the current column: š finds Šraf by name, and the label puts the
    // column's title before the text.
    kucajZnak(f->DataGrid2, QStringLiteral("š"));
    EXPECT_EQ(f->labSearchArtTro->text(), QStringLiteral("NAZIV : š"));
    EXPECT_EQ(f->DataGrid2->currentIndex().row(), redArtikla(f, art[1]));
    // F3 goes to the filter box and back.
    kuca(f->DataGrid2, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), f->txtArtFilter);
    kuca(f->txtArtFilter, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), f->DataGrid2);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(SastavniceProzor, TheLayoutKeepsEverySizeNonNegativeAndTheCostGridTallerInView) {
    // The sizes run from nothing at all through one too small for the controls to a very large
    // one.
    for (const auto& [w, h] : {std::pair{12030.0, 7020.0}, std::pair{3000.0, 2000.0}, std::pair{0.0, 0.0},
                               std::pair{30000.0, 20000.0}}) {
        for (bool uredi : {false, true}) {
            const auto m = S::raspored(w, h, uredi);
            for (auto it = m.cbegin(); it != m.cend(); ++it) {
                EXPECT_GE(it->sirina, 0) << it.key().toStdString();
                EXPECT_GE(it->visina, 0) << it.key().toStdString();
            }
        }
        // The difference of 615 is checked from a width of 12030 up, because in a smaller window
        // heights held at 0 or above need not keep it.
        if (w >= 12030)
            EXPECT_EQ(S::raspored(w, h, false)[QStringLiteral("DataGrid3")].visina,
                      S::raspored(w, h, true)[QStringLiteral("DataGrid3")].visina + 615);
    }
    // The window minimised and restored, in both modes, shows no box.
    frmSastavnice* f = otvori();
    mdi->show();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub);
    // The first pass runs in view mode and ends by pressing Uredi, so the second goes through
    // minimising, restoring and the small size in edit mode.
    for (int i = 0; i < 2; ++i) {
        sub->showMinimized();
        QApplication::processEvents();
        sub->showNormal();
        sub->resize(200, 150);
        QApplication::processEvents();
        f->cmdUredi->click();
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(SastavniceProzor, TheRecordEditorSavesOntoItsBillAndTheListFollows) {
    frmSastavnice* f = otvori();
    izaberi(f, stolica);
    f->cmdIzmena->click();
    auto* n = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    ASSERT_TRUE(n);
    // The list moves on while the editor is open; the editor keeps the bill it loaded.
    izaberi(f, sto);
    n->Text1(0)->setText(QStringLiteral("A-STOL"));
    n->cmdSnimi_Click();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT s_sif FROM sastavnice WHERE s_id = ?"), {stolica}).toString(),
              QStringLiteral("A-STOL"));
    // Saving stands the list on the edited bill, away from sto, to which it had moved. The new
    // code sorts before S-STO, so the bill is now first.
    EXPECT_EQ(f->tekucaSastavnica(), stolica);
    EXPECT_EQ(kolona(f->DataGrid1, S::kSifra).first(), QStringLiteral("A-STOL"));
}

// Makes pictures of both modes for viewing, and runs when RAVO_SNIMCI names a folder. The folder
// must exist already, because save() does not create it and returns false.
TEST_F(SastavniceProzor, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    frmSastavnice* f = otvori();
    mdi->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) sub->showMaximized();
    // Several rounds, since handling one layout event may post further ones before the window is
    // painted.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/sastavnice-pregled.png")));
    f->cmdUredi->click();
    f->chkArtKol->click();
    f->DataGrid3->setCurrentIndex(f->DataGrid3->model()->index(0, S::tUsluga));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/sastavnice-uredjivanje.png")));
}

// Uses the program's main window in place of a bare MDI area, to check the way from the menu to
// the bill window.
class SastavniceMeni : public ProgramTest {};

TEST_F(SastavniceMeni, TheMenuActionOpensTheWindowAnewEachTime) {
    QAction* a = glavni->stavka(QStringLiteral("mnuProizvodnjaSastavnice"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isEnabled());
    a->trigger();
    auto* f = frmSastavnice::instanca();
    ASSERT_TRUE(f);
    const QString art = QStringLiteral("tmpSasArt") + QString::number(P::ProcesID);
    // Marks the working table of the first opening. If the second trigger merely brought the
    // window to the front, the quantity 3 would still be there.
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET s_kol = 3").arg(art));
    a->trigger();
    // Fetched anew, because the first instance may be gone after the second opening.
    auto* g = frmSastavnice::instanca();
    ASSERT_TRUE(g);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM %1 WHERE s_kol <> 0").arg(art)).toLongLong(), 0);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

}  // namespace
