// The chart of accounts as the program opens it from its menu: the first order (codes as
// text), heading sorts, the type-ahead over the shown text with its fallback, the text
// filter with texts that are no SQL, the keys of grid and filter box, new and changed
// accounts through the record editor, and every button and key on an empty grid.
#include "Okruzenje.h"

#include "app/frmMain.h"
#include "common/Lista.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/TabStrip.h"
#include "data/Baza.h"
#include "finance/KontniPlan.h"
#include "finance/frmKontniPlan.h"
#include "masterdata/frmNovi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

namespace P = Promenljive;

namespace {

void taster(QWidget* w, int k, const QString& tekst = {}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, tekst);
    QApplication::sendEvent(w, &e);
}

void kucaj(QWidget* w, const QString& tekst) {
    for (const QChar c : tekst) taster(w, 0, QString(c));
}

class KontniPlanTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        frmKontniPlan::KonPretraga.clear();
        for (const auto& [konto, opis] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"2", "Kupci"}, {"10", "Nematerijalna ulaganja"}, {"200", "Kupci u zemlji"}, {"2010", "Kupci 'Sever'"},
                 {"202", "Šabac 50% popust"}, {"300", "Zalihe"}, {"4350", "Đurđevac_dobavljač"}, {"020", "Ostalo"}})
            Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) VALUES (?, ?)"),
                        {QString::fromUtf8(konto), QString::fromUtf8(opis)});
    }
    void TearDown() override {
        frmKontniPlan::KonPretraga.clear();
        ProgramTest::TearDown();
    }
    frmKontniPlan* otvori() {
        glavni->stavka(QStringLiteral("mnuKontniPlan"))->trigger();
        QApplication::processEvents();
        return frmKontniPlan::instanca();
    }
    static QStringList kolona(frmKontniPlan* f, int k = 1) {
        ListaModel* m = f->lista()->model();
        while (m->canFetchMore()) m->fetchMore();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) r << m->vrednost(i, k).toString();
        return r;
    }
    static QString tekuci(frmKontniPlan* f) {
        const QModelIndex i = f->DataGrid1->currentIndex();
        return i.isValid() ? f->lista()->model()->vrednost(i.row(), 1).toString() : QStringLiteral("<none>");
    }
    static bool izabran(frmKontniPlan* f) {
        return f->DataGrid1->selectionModel()->isRowSelected(f->DataGrid1->currentIndex().row(), {});
    }
    static void idiNa(frmKontniPlan* f, int red, int kol) {
        f->DataGrid1->selectionModel()->setCurrentIndex(f->lista()->model()->index(red, kol),
                                                        QItemSelectionModel::NoUpdate);
    }
    static frmNovi* urednik() { return qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi"))); }
    static QStringList logovi() {
        QStringList r;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id"));
        while (q.next()) r << q.value(0).toString();
        return r;
    }
};

const QStringList kPoKodu = {"020", "10", "2", "200", "2010", "202", "300", "4350"};

}  // namespace

TEST_F(KontniPlanTest, OpensByCodeAsTextWithoutATabAndIsOnlyBroughtForwardWhenOpenAgain) {
    // The item is enabled; its menu "Finansije" stays out of the menu bar.
    EXPECT_TRUE(glavni->stavka(QStringLiteral("mnuKontniPlan"))->isEnabled());
    const QMenu* finansije = glavni->findChild<QMenu*>(QStringLiteral("mnuFinansije"));
    ASSERT_TRUE(finansije);
    EXPECT_FALSE(finansije->menuAction()->isVisible());
    frmKontniPlan* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Kontni plan"));
    // Codes are text: "10" before "2", "020" first.
    EXPECT_EQ(kolona(f), kPoKodu);
    EXPECT_EQ(f->lista()->model()->polja(), (QStringList{"k_id", "KONTO", "OPIS"}));
    EXPECT_EQ(f->upit().naredba().sql,
              QStringLiteral("SELECT k_id, k_konto AS KONTO, k_opis AS OPIS FROM kontniplan order by k_konto asc"));
    EXPECT_EQ(f->txtFilter->text(), QStringLiteral("filter..."));
    EXPECT_FALSE(f->chkFilter->isChecked());
    EXPECT_EQ(f->labSearch->text(), QString());
    EXPECT_EQ(tekuci(f), QStringLiteral("020"));
    if (TabStrip* t = TabStrip::glavna()) EXPECT_EQ(t->pozicijaKljuca(QStringLiteral("frmKontniPlan")), 0);
    // Sorted by name descending, filtered, on the third row: the menu again changes nothing.
    f->DataGrid1_HeadClick(2);
    f->DataGrid1_HeadClick(2);
    f->txtFilter->setText(QStringLiteral("kupci"));
    f->chkFilter->click();
    idiNa(f, 2, 1);
    EXPECT_EQ(otvori(), f);
    // By name descending: "Kupci u zemlji", "Kupci 'Sever'" (a quote before letters), "Kupci".
    EXPECT_EQ(kolona(f), (QStringList{"200", "2010", "2"}));
    EXPECT_TRUE(f->konFilter());
    EXPECT_EQ(tekuci(f), QStringLiteral("2"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KontniPlanTest, HeadingClicksToggleTheDirectionAndKeepTheFilter) {
    frmKontniPlan* f = otvori();
    ASSERT_TRUE(f);
    struct Klik {
        int kolona;
        const char* order;
        const char* smer;
        const char* prvi;
    } const klikovi[] = {
        {1, " order by k_konto", " desc", "4350"},  // the sort column again: descending
        {1, " order by k_konto", " asc", "020"},    // and back
        {2, " order by k_opis", " asc", "4350"},    // another column starts ascending (Đ after D)
        {2, " order by k_opis", " desc", "202"},    // Š near the end of the alphabet: Z after it
        {0, " order by k_id", " asc", "2"},         // the id sorts by id
    };
    for (const Klik& k : klikovi) {
        SCOPED_TRACE(k.order + std::string(k.smer));
        f->DataGrid1->horizontalHeader()->sectionClicked(k.kolona);
        EXPECT_EQ(f->upit().order.sql, QString::fromLatin1(k.order));
        EXPECT_EQ(f->upit().smer.sql, QString::fromLatin1(k.smer));
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), 0);
        if (std::string(k.order) == " order by k_opis" && std::string(k.smer) == " desc")
            EXPECT_EQ(kolona(f, 2).first(), QStringLiteral("Zalihe"));
        else
            EXPECT_EQ(tekuci(f), QString::fromLatin1(k.prvi));
    }
    // A click under an active filter keeps it on.
    f->txtFilter->setText(QStringLiteral("20"));
    f->chkFilter->click();
    f->DataGrid1->horizontalHeader()->sectionClicked(1);
    EXPECT_TRUE(f->konFilter());
    EXPECT_EQ(kolona(f), (QStringList{"020", "200", "2010", "202"}));
    f->DataGrid1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(kolona(f), (QStringList{"202", "2010", "200", "020"}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KontniPlanTest, TypeAheadMatchesTheShownTextFromTheCurrentRowWithTheFallback) {
    frmKontniPlan* f = otvori();
    ASSERT_TRUE(f);
    f->DataGrid1->setFocus();
    struct Korak {
        const char* opis;
        int red, kolona;  // where the grid stands first (-1: where it is)
        const char* kucano;
        const char* tekuci;
        bool izabran;
        const char* tekst;
    } const koraci[] = {
        {"2 from the first row", 0, 1, "2", "2", true, "2"},
        {"then 0", -1, -1, "0", "200", true, "20"},
        {"then 1", -1, -1, "1", "2010", true, "201"},
        {"no match: the first row with the old text", -1, -1, "9", "2010", false, "201"},
        {"an apostrophe is only a character", -1, -1, "'", "2010", false, "201"},
        {"a new column empties the text", 0, 2, "š", "202", true, "š"},
        {"percent and underscore are literal", -1, -1, "abac 50%", "202", true, "šabac 50%"},
        {"an underscore matches no other character", -1, -1, "_", "202", false, "šabac 50%"},
        {"a move to another row keeps the text", 6, 2, "", "300", false, "šabac 50%"},
    };
    for (const Korak& k : koraci) {
        SCOPED_TRACE(k.opis);
        if (k.red >= 0) {
            if (k.kolona != f->DataGrid1->currentIndex().column()) frmKontniPlan::KonPretraga.clear();
            idiNa(f, k.red, k.kolona);
        }
        kucaj(f->DataGrid1, QString::fromUtf8(k.kucano));
        EXPECT_EQ(tekuci(f), QString::fromLatin1(k.tekuci));
        EXPECT_EQ(izabran(f), k.izabran);
        EXPECT_EQ(frmKontniPlan::KonPretraga, QString::fromUtf8(k.tekst));
        EXPECT_EQ(f->labSearch->text(), QString::fromUtf8(k.tekst));
    }
    // Arrows empty the text; below the only match nothing is found: back to the top, and
    // the same character again finds the row above. Backspace, Esc and Enter leave the
    // text and the row alone.
    taster(f->DataGrid1, Qt::Key_Down);
    EXPECT_EQ(frmKontniPlan::KonPretraga, QString());
    EXPECT_EQ(f->labSearch->text(), QString());
    idiNa(f, 6, 1);
    kucaj(f->DataGrid1, QStringLiteral("2"));
    EXPECT_EQ(tekuci(f), QStringLiteral("020"));  // nothing from 300 on: the first row
    EXPECT_EQ(frmKontniPlan::KonPretraga, QString());
    kucaj(f->DataGrid1, QStringLiteral("2"));
    EXPECT_EQ(tekuci(f), QStringLiteral("2"));
    EXPECT_EQ(frmKontniPlan::KonPretraga, QStringLiteral("2"));
    for (int t : {int(Qt::Key_Backspace), int(Qt::Key_Escape), int(Qt::Key_Return)}) taster(f->DataGrid1, t);
    EXPECT_EQ(frmKontniPlan::KonPretraga, QStringLiteral("2"));
    EXPECT_EQ(tekuci(f), QStringLiteral("2"));
    // The text lives on through a closing and a new opening; the label starts empty. The
    // grid opens in the id column: "20" matches no id, the row of id 2 ("10") has the
    // text kept.
    RegistarProzora::istovari(QStringLiteral("frmKontniPlan"));
    f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->labSearch->text(), QString());
    EXPECT_EQ(frmKontniPlan::KonPretraga, QStringLiteral("2"));
    kucaj(f->DataGrid1, QStringLiteral("0"));
    EXPECT_EQ(tekuci(f), QStringLiteral("10"));
    EXPECT_EQ(f->labSearch->text(), QStringLiteral("2"));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KontniPlanTest, FilterTakesTheTextLiterallyOverCodeAndNameAndTogglesWithEnter) {
    Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) VALUES (NULL, NULL)"));
    frmKontniPlan* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* tekst;
        QStringList konta;
    } const slucajevi[] = {
        {"01", {"2010"}},
        {"filter...", {}},
        {"'", {"2010"}},
        {"%", {"202"}},
        {"_", {"4350"}},
        {"šABAC", {"202"}},
        {"đurđ", {"4350"}},
        {"'; drop table kartice; --", {}},
        {"", kPoKodu},  // every account but the one without code and name
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        f->txtFilter->setText(QString::fromUtf8(s.tekst));
        f->chkFilter->click();
        EXPECT_TRUE(f->chkFilter->isChecked());
        EXPECT_EQ(kolona(f), s.konta);
        EXPECT_TRUE(f->upit().where.sql.contains(QStringLiteral("k_konto LIKE ?")));
        EXPECT_FALSE(f->upit().where.sql.contains(QStringLiteral("drop")));
        EXPECT_EQ(f->upit().where.vrednosti.size(), 2);
        f->chkFilter->click();
        EXPECT_FALSE(f->chkFilter->isChecked());
        EXPECT_EQ(kolona(f).size(), kPoKodu.size() + 1);
    }
    EXPECT_TRUE(Sql::vrednost(QStringLiteral("SELECT count(*) FROM kartice")).isValid());
    // Enter in the box turns the filter on and off; a second Enter applies a changed text.
    f->txtFilter->setText(QStringLiteral("kupci"));
    taster(f->txtFilter, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(f->konFilter());
    EXPECT_TRUE(f->chkFilter->isChecked());
    EXPECT_EQ(kolona(f), (QStringList{"2", "200", "2010"}));
    f->txtFilter->setText(QStringLiteral("zalihe"));
    taster(f->txtFilter, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(f->konFilter());
    EXPECT_EQ(kolona(f).size(), kPoKodu.size() + 1);
    taster(f->txtFilter, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(kolona(f), (QStringList{"300"}));
    // F3 moves between the grid and the box.
    taster(f->txtFilter, Qt::Key_F3);
    EXPECT_EQ(f->focusWidget(), f->DataGrid1);
    taster(f->DataGrid1, Qt::Key_F3);
    EXPECT_EQ(f->focusWidget(), f->txtFilter);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KontniPlanTest, NewAndChangedAccountsGoThroughTheWaitedEditorAndTheGridKeepsItsPlace) {
    frmKontniPlan* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* opis;
        QPushButton* frmKontniPlan::*dugme;
        int red;
        const char* konto;  // typed into the editor; nullptr: closed with Izlaz
        const char* tekuci;  // the grid's current account afterwards
        QStringList konta;
    } const slucajevi[] = {
        {"new, saved", &frmKontniPlan::cmdNovi, 3, "1500", "020", {"020", "10", "1500", "2", "200", "2010", "202", "300", "4350"}},
        {"new, closed", &frmKontniPlan::cmdNovi, 3, nullptr, "020", {"020", "10", "1500", "2", "200", "2010", "202", "300", "4350"}},
        // The changed account moves away: the fourth row shows the next one.
        {"change moves the account", &frmKontniPlan::cmdIzmena, 3, "9", "200", {"020", "10", "1500", "200", "2010", "202", "300", "4350", "9"}},
        {"change, closed", &frmKontniPlan::cmdIzmena, 4, nullptr, "2010", {"020", "10", "1500", "200", "2010", "202", "300", "4350", "9"}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        idiNa(f, s.red, 1);
        const QString stari = tekuci(f);
        bool onemogucen = false;
        QString procitano;
        QTimer::singleShot(0, [&] {
            onemogucen = !f->isEnabled();
            frmNovi* u = urednik();
            if (!u) return;
            procitano = u->Text1(0)->text();
            if (s.konto) {
                u->Text1(0)->setText(QString::fromLatin1(s.konto));
                u->dugmeSnimi()->click();
            } else {
                u->dugmeIzlaz()->click();
            }
        });
        (f->*s.dugme)->click();
        EXPECT_TRUE(onemogucen);
        EXPECT_TRUE(f->isEnabled());
        EXPECT_FALSE(urednik());
        EXPECT_EQ(procitano, s.dugme == &frmKontniPlan::cmdIzmena ? stari : QString());
        EXPECT_EQ(kolona(f), s.konta);
        EXPECT_EQ(tekuci(f), QString::fromLatin1(s.tekuci));
    }
    EXPECT_EQ(logovi(), (QStringList{"Otvaranje novog konta - novi konto: 1500, novi naziv: ",
                                     "Izmena konta - id: 1, stari konto: 2, stari naziv: Kupci",
                                     "Izmena konta - id: 1, novi konto: 9, novi naziv: Kupci"}));
    // A change on the last row that moves the account to the top leaves no row there.
    idiNa(f, 8, 1);
    QTimer::singleShot(0, [] {
        urednik()->Text1(0)->setText(QStringLiteral("0"));
        urednik()->dugmeSnimi()->click();
    });
    f->cmdIzmena->click();
    EXPECT_EQ(tekuci(f), QStringLiteral("4350"));
    // "&Briši" does nothing.
    const int konta = Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan")).toInt();
    f->cmdBrisi->click();
    QApplication::processEvents();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan")).toInt(), konta);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KontniPlanTest, EveryButtonAndKeyOnAnEmptyGridDoesNothing) {
    for (const char* opis : {"empty table", "filter matching nothing"}) {
        SCOPED_TRACE(opis);
        frmKontniPlan* f = otvori();
        ASSERT_TRUE(f);
        if (std::string(opis) == "empty table") {
            Sql::izvrsi(QStringLiteral("DELETE FROM kontniplan"));
            f->Requery();
        } else {
            f->txtFilter->setText(QStringLiteral("nema ga"));
            f->chkFilter->click();
        }
        ASSERT_EQ(f->lista()->model()->rowCount(), 0);
        for (QPushButton* b : {f->cmdIzmena, f->cmdBrisi, f->cmdKartica}) {
            SCOPED_TRACE(b->objectName().toStdString());
            b->click();
            QApplication::processEvents();
            EXPECT_FALSE(urednik());
            EXPECT_FALSE(RegistarProzora::nadji(QStringLiteral("frmInterval")));
            EXPECT_FALSE(RegistarProzora::nadji(QStringLiteral("frmKartica")));
        }
        for (int k : {int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_Return), int(Qt::Key_Backspace),
                      int(Qt::Key_Escape), int(Qt::Key_End)})
            taster(f->DataGrid1, k);
        kucaj(f->DataGrid1, QStringLiteral("2'%"));
        EXPECT_EQ(f->labSearch->text(), QString());
        EXPECT_FALSE(f->DataGrid1->currentIndex().isValid());
        RegistarProzora::istovari(QStringLiteral("frmKontniPlan"));
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(KontniPlanTest, LayoutFollowsTheWindowAndNeverGoesNegative) {
    struct Slucaj {
        double w, h;
        double mrezaW, mrezaH, dugmad, labela;
    } const slucajevi[] = {
        {14295, 6555, 14055, 5625, 6145, 10200},  // the designed size
        {20000, 9000, 19760, 8070, 8590, 15905},
        {200, 500, 0, 0, 520, 5595},              // smaller than the fixed parts: 0, the label beside the buttons
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.w);
        const auto m = KontniPlan::raspored(s.w, s.h);
        EXPECT_EQ(m.value(QStringLiteral("DataGrid1")).sirina, s.mrezaW);
        EXPECT_EQ(m.value(QStringLiteral("DataGrid1")).visina, s.mrezaH);
        for (const char* d : {"cmdNovi", "cmdBrisi", "cmdIzmena", "cmdKartica", "cmdStampa", "labSearch"})
            EXPECT_EQ(m.value(QString::fromLatin1(d)).vrh, s.dugmad) << d;
        EXPECT_EQ(m.value(QStringLiteral("labSearch")).levo, s.labela);
        EXPECT_EQ(m.value(QStringLiteral("cmdStampa")).levo, 4440);
    }
}

TEST_F(KontniPlanTest, EnterInTheFilterBoxShowsAFailureOnlyAfterTheKeyHandlerHasReturned) {
    frmKontniPlan* f = otvori();
    ASSERT_TRUE(f);
    // The list's table is gone, so the requery fails and says so in a real box.
    Sql::izvrsi(QStringLiteral("ALTER TABLE kontniplan RENAME TO kontniplan_stari"));
    StvarnePoruke poruke;
    f->txtFilter->setText(QStringLiteral("kupci"));
    taster(f->txtFilter, Qt::Key_Return);
    EXPECT_TRUE(poruke.tekstovi.isEmpty());  // nothing while the key is handled
    for (int i = 0; i < 50 && poruke.tekstovi.isEmpty(); ++i) QApplication::processEvents();
    EXPECT_EQ(poruke.tekstovi.size(), 1);
    EXPECT_TRUE(f->konFilter());
    Sql::izvrsi(QStringLiteral("ALTER TABLE kontniplan_stari RENAME TO kontniplan"));
    // Enter again switches the filter off and the list is back.
    taster(f->txtFilter, Qt::Key_Return);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(f->konFilter());
    EXPECT_EQ(kolona(f), kPoKodu);
}

TEST_F(KontniPlanTest, AnAccountDeletedByAnotherInstanceIsNotWrittenBackAndTheGridShowsItGone) {
    frmKontniPlan* f = otvori();
    ASSERT_TRUE(f);
    idiNa(f, 2, 1);
    ASSERT_EQ(tekuci(f), QStringLiteral("2"));
    const qint64 id = f->tekuciKonto().id;
    QTimer::singleShot(0, [id] {
        uDrugojInstanci(QStringLiteral("DELETE FROM kontniplan WHERE k_id = ?"), {id});
        urednik()->Text1(1)->setText(QStringLiteral("Novo ime"));
        urednik()->dugmeSnimi()->click();
        // The refusal leaves the editor open on its field; the user closes it.
        if (frmNovi* u = urednik()) u->dugmeIzlaz()->click();
    });
    f->cmdIzmena->click();
    // The refusal, then the question on leaving the editor with the typed name.
    ASSERT_EQ(dijalozi.tekstovi().size(), 2);
    EXPECT_EQ(dijalozi.tekstovi()[0], QStringLiteral("Podatak koji menjate više ne postoji."));
    EXPECT_TRUE(dijalozi.tekstovi()[1].endsWith(QStringLiteral("nisu snimljeni. Da li želite da ih odbacite?")));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan WHERE k_id = ? OR k_opis = 'Novo ime'"), {id}).toInt(), 0);
    EXPECT_TRUE(logovi().isEmpty());
    EXPECT_FALSE(kolona(f).contains(QStringLiteral("2")));
    EXPECT_TRUE(f->isEnabled());
}
