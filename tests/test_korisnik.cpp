// The program as a user meets it: the main window with every window of the program
// registered, driven by its menu items, buttons and keys, with real message boxes where a
// grid's editor or a key handler is on the stack.
#include "Okruzenje.h"
#include "Cekanje.h"

#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/ProzorListe.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/ModelStavki.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "masterdata/frmCene.h"
#include "masterdata/frmNovi.h"
#include "partners/frmPartneri.h"
#include "reports/Pregled.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include "common/Lista.h"
#include "common/frmInterval.h"
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QTreeWidget>

#include <functional>

namespace P = Promenljive;

namespace {

class Korisnik : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        glavni->resize(1500, 950);
        glavni->activateWindow();
        QApplication::setActiveWindow(glavni.get());
        // A small firm: goods registers, partners, articles with stock and prices.
        rUlaz = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, r_mag, "
                                          "r_tippdv, r_cen) VALUES ('UL', 'Ulaz robe', 0, 'U', 1, 1, 1, 1, 1, 1)"));
        rIzlaz = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, r_mag, "
                                           "r_tippdv, r_cen) VALUES ('IZ', 'Izlaz robe', 0, 'I', 1, 1, 1, 1, 6, 1)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv, p_grad) VALUES ('Alfa', 'Niš'), ('Beta', 'Novi Sad')"));
        for (const char* s : {"A1", "A2", "B1"}) {
            const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_por, a_ajmk) VALUES (?, ?, 'kom', 20, 1)"),
                                         {QString::fromLatin1(s), QStringLiteral("Artikal ") + QString::fromLatin1(s)});
            Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art, z_1) VALUES (?, 0)"), {id});
            Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_1, c_2) VALUES (?, 150, 100)"), {id});
            art << id;
        }
    }
    frmRegistratori* registri(const char* stavka = "mnuUlazIzlaz") {
        glavni->stavka(QString::fromLatin1(stavka))->trigger();
        QApplication::processEvents();
        return frmRegistratori::instanca();
    }
    static void izaberiRegistar(frmRegistratori* r, qint64 reg) {
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(reg));
        ASSERT_TRUE(c);
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
    }
    // "&Nov" in the registers window on a register: the editor of a new document.
    frmDokument* novDokument(frmRegistratori* r, qint64 reg) {
        izaberiRegistar(r, reg);
        r->cmdNoviDok->click();
        QApplication::processEvents();
        return frmDokument::instanca();
    }
    static void kuca(QWidget* w, int taster, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& tekst = {}) {
        QKeyEvent e(QEvent::KeyPress, taster, mod, tekst);
        QApplication::sendEvent(w, &e);
        QKeyEvent o(QEvent::KeyRelease, taster, mod, tekst);
        QApplication::sendEvent(w, &o);
    }
    // Keys go where the focus is, as typing does: the first key of a cell opens its editor,
    // the rest go into it.
    // After a box closes the window system gives the main window back its activation (the
    // offscreen platform does not): the focus returns to the widget that had it.
    static void aktiviraj(QWidget* w) {
        if (QApplication::activeWindow()) return;
        QApplication::setActiveWindow(w->window());
        QApplication::processEvents();
    }
    static QWidget* fokus(QWidget* inace) {
        aktiviraj(inace);
        QWidget* w = QApplication::focusWidget();
        return w ? w : inace;
    }
    static void fokusiraj(QWidget* w) {
        aktiviraj(w);
        w->setFocus();
        QApplication::processEvents();
    }
    static void pisi(QWidget* w, const QString& tekst) {
        for (QChar c : tekst) {
            const int taster = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == QLatin1Char(',') ? Qt::Key_Comma : Qt::Key_A;
            kuca(fokus(w), taster, Qt::NoModifier, QString(c));
            QApplication::processEvents();
        }
    }
    static QLineEdit* editor(QTableView* g) {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }

    // A value typed into an article's cell of the document's item grid and ended by Enter.
    static void upisi(frmDokument* f, qint64 artikal, int kolona, const QString& tekst) {
        ModelStavki* m = f->modelStavki();
        int red = -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->artikal(i) == artikal) red = i;
        ASSERT_GE(red, 0);
        fokusiraj(f->DataGrid1);
        f->DataGrid1->setCurrentIndex(m->index(red, kolona));
        pisi(f->DataGrid1, tekst);
        kuca(fokus(f->DataGrid1), Qt::Key_Return);
        QApplication::processEvents();
    }
    // A list's entry chosen as a user does it: the entry, then its activation.
    static void izaberi(QComboBox* c, int indeks) {
        c->setCurrentIndex(indeks);
        emit c->activated(indeks);
        QApplication::processEvents();
    }
    static double broj(const char* sql, const QVariantList& v = {}) {
        return Sql::vrednost(QString::fromUtf8(sql), v).toDouble();
    }

    // A cost line entered in the cost boxes and written with its button: "Prevoz", 1 at 40.
    static void trosak(frmDokument* f) {
        f->Text2[0]->setText(QStringLiteral("Prevoz"));
        f->Text2[1]->setText(QStringLiteral("1"));
        f->Text2[2]->setText(QStringLiteral("40"));
        f->cmdUpisiTrosak->click();
        QApplication::processEvents();
    }
    // The print previews standing open.
    static QList<Izvestaji::Pregled*> pregledi() {
        QList<Izvestaji::Pregled*> l;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Izvestaji::Pregled*>(w); p && p->isVisible()) l << p;
        return l;
    }

    qint64 rUlaz = 0, rIzlaz = 0;
    QList<qint64> art;
};

}  // namespace

// "Dnevnik" as a user works with it: newest change first, the filter, a heading click,
// printing and the Excel export, none of which may end in an error box.
TEST_F(Korisnik, ChangeLogFiltersSortsPrintsAndExports) {
    Sql::izvrsi(QStringLiteral("INSERT INTO log (l_dat, l_vre, l_txt) VALUES ('2024-03-01', '10:00:00', 'Prvi zapis'), "
                               "('2024-03-02', '11:00:00', 'Drugi 50%'), ('2024-03-03', '09:00:00', 'Treći 5x')"));
    glavni->stavka(QStringLiteral("mnuDnevnik"))->trigger();
    QApplication::processEvents();
    auto* k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    ASSERT_TRUE(k);
    auto opisi = [k] {
        QStringList l;
        for (int r = 0; r < k->model()->rowCount(); ++r) l << k->model()->vrednost(r, 2).toString();
        return l;
    };
    EXPECT_EQ(opisi(), (QStringList{"Treći 5x", "Drugi 50%", "Prvi zapis"}));
    struct Slucaj {
        const char* tekst;
        QStringList redovi;
    } const slucajevi[] = {
        {"drugi", {"Drugi 50%"}},
        {"50%", {"Drugi 50%"}},
        {"TREĆI", {"Treći 5x"}},
        {"'; drop table log; --", {}},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        k->txtFilter->setText(QString::fromUtf8(c.tekst));
        k->chkFilter->click();
        QApplication::processEvents();
        EXPECT_EQ(opisi(), c.redovi);
        k->chkFilter->click();
        QApplication::processEvents();
        EXPECT_EQ(opisi().size(), 3);
    }
    // A heading click sorts by the column, again the other way.
    k->DataGrid1->horizontalHeader()->sectionClicked(1);
    QApplication::processEvents();
    EXPECT_EQ(opisi(), (QStringList{"Treći 5x", "Prvi zapis", "Drugi 50%"}));
    k->DataGrid1->horizontalHeader()->sectionClicked(1);
    QApplication::processEvents();
    EXPECT_EQ(opisi(), (QStringList{"Drugi 50%", "Prvi zapis", "Treći 5x"}));
    // The filter over a sorted list, then printing and the export.
    k->txtFilter->setText(QStringLiteral("i"));
    k->chkFilter->click();
    QApplication::processEvents();
    EXPECT_EQ(opisi(), (QStringList{"Drugi 50%", "Prvi zapis", "Treći 5x"}));
    k->cmdStampa_Click();
    QApplication::processEvents();
    k->cmdExportExcel_Click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    ASSERT_EQ(dijalozi.otvoreno.size(), 1);
    if (imaUnzip()) {
        const CelijeXlsx x = citajXlsx(dijalozi.otvoreno.at(0));
        EXPECT_EQ(x.vrednosti.value("C2"), QStringLiteral("Drugi 50%"));
        EXPECT_EQ(x.vrednosti.value("C4"), QStringLiteral("Treći 5x"));
    }
}

// The window menu with the program's own list windows open: tiled windows share the area
// without one over another, a cascade steps each window lower and further right.
TEST_F(Korisnik, WindowMenuArrangesTheProgramsWindows) {
    for (const char* st : {"mnuDnevnik", "mnuPregledZaliha", "mnuPregledMagacina", "mnuPregledCena", "mnuUlazIzlaz"})
        glavni->stavka(QString::fromLatin1(st))->trigger();
    // The windows opened near the edge go back inside, then the area drops its scroll bars.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QRect oblast = glavni->mdi()->viewport()->rect();
    QList<QMdiSubWindow*> prozori;
    for (QMdiSubWindow* w : glavni->mdi()->subWindowList())
        if (w->isVisible()) prozori << w;
    ASSERT_EQ(prozori.size(), 5);
    for (const char* st : {"mnuHor", "mnuVer"}) {
        SCOPED_TRACE(st);
        glavni->stavka(QString::fromLatin1(st))->trigger();
        QApplication::processEvents();
        int povrsina = 0;
        for (int i = 0; i < prozori.size(); ++i) {
            const QRect g = prozori[i]->geometry();
            SCOPED_TRACE(prozori[i]->windowTitle().toStdString());
            EXPECT_TRUE(oblast.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            povrsina += g.width() * g.height();
            for (int j = 0; j < i; ++j) EXPECT_FALSE(g.intersects(prozori[j]->geometry())) << prozori[j]->windowTitle().toStdString();
        }
        EXPECT_EQ(povrsina, oblast.width() * oblast.height());
    }
    glavni->stavka(QStringLiteral("mnuCas"))->trigger();
    QApplication::processEvents();
    QList<QPoint> mesta;
    for (QMdiSubWindow* w : glavni->mdi()->subWindowList(QMdiArea::StackingOrder)) mesta << w->pos();
    for (int i = 1; i < mesta.size(); ++i) {
        EXPECT_GT(mesta[i].x(), mesta[i - 1].x());
        EXPECT_GT(mesta[i].y(), mesta[i - 1].y());
    }
}

// A value typed into a cell of the document's item grid and not yet ended by Enter, Tab or
// an arrow is kept when a heading click sorts the rows (the click leaves the editor open);
// a text that is no number is refused in a real box after the sort, nothing stored.
TEST_F(Korisnik, AHeadingClickKeepsTheValueBeingTypedInTheItemGrid) {
    frmDokument* f = novDokument(registri(), rIzlaz);
    ASSERT_TRUE(f);
    ModelStavki* m = f->modelStavki();
    const QString tmpui = QStringLiteral("tmpui") + QString::number(P::ProcesID);
    auto kolicina = [&](qint64 a) {
        return Sql::vrednost(QStringLiteral("SELECT t_kol FROM %1 WHERE t_art = ?").arg(tmpui), {a}).toDouble();
    };
    struct Slucaj {
        const char* tekst;
        int naslov;       // the heading clicked
        double upisano;   // what the row's article then holds
        bool poruka;
    } const slucajevi[] = {
        {"4", 2, 4, false},
        {"2,5", 1, 2.5, false},
        {"4x", 2, 0, true},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 0").arg(tmpui));
        f->OsveziArtikliGrid();
        StvarnePoruke stvarne;
        fokusiraj(f->DataGrid1);
        f->DataGrid1->setCurrentIndex(m->index(1, 5));
        const qint64 a = m->artikal(1);
        pisi(f->DataGrid1, QString::fromUtf8(c.tekst));
        QLineEdit* e = editor(f->DataGrid1);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.tekst));
        f->DataGrid1->horizontalHeader()->sectionClicked(c.naslov);
        cekajDok([&] { return !c.poruka || !stvarne.tekstovi.isEmpty(); });
        EXPECT_EQ(stvarne.tekstovi, c.poruka ? QStringList{QStringLiteral("Polje \"KOLIČINA\" mora biti broj.")} : QStringList{});
        EXPECT_DOUBLE_EQ(kolicina(a), c.upisano);
        for (int red = 0; red < m->rowCount(); ++red)
            if (m->artikal(red) == a) EXPECT_DOUBLE_EQ(m->vrednost(red, 5).toDouble(), c.upisano);
    }
    f->cmdOdustani->click();
    QApplication::processEvents();
}

// The same in the price grid, whose write asks and tells at once: the heading click hands the
// typed price over after the editor has closed, a refused one in a real box, a good one
// written to its list.
TEST_F(Korisnik, AHeadingClickHandsOverTheTypedPrice) {
    glavni->stavka(QStringLiteral("mnuPregledCena"))->trigger();
    QApplication::processEvents();
    auto* f = qobject_cast<frmCene*>(RegistarProzora::nadji(QStringLiteral("frmCene")));
    ASSERT_TRUE(f);
    auto* m = qobject_cast<CeneModel*>(f->model());
    ASSERT_TRUE(m);
    int kolona = -1;
    for (int k = CeneModel::kPrvaCena; k < m->columnCount() && kolona < 0; ++k)
        if (m->flags(m->index(0, k)) & Qt::ItemIsEditable) kolona = k;
    ASSERT_GE(kolona, 0);
    struct Slucaj {
        const char* tekst;
        QStringList poruke;
        double cena;
    } const slucajevi[] = {
        {"1abc", {QStringLiteral("Neispravan unos!")}, 150},
        {"12,5", {}, 12.5},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        StvarnePoruke stvarne;
        fokusiraj(f->DataGrid1);
        f->DataGrid1->setCurrentIndex(m->index(0, kolona));
        const qint64 a = m->artikal(0);
        pisi(f->DataGrid1, QString::fromUtf8(c.tekst));
        ASSERT_TRUE(editor(f->DataGrid1));
        f->DataGrid1->horizontalHeader()->sectionClicked(1);
        cekajDok([&] { return stvarne.tekstovi.size() >= c.poruke.size(); });
        QApplication::processEvents();
        EXPECT_EQ(stvarne.tekstovi, c.poruke);
        EXPECT_FALSE(editor(f->DataGrid1));
        EXPECT_TRUE(f->isEnabled());
        EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT c_1 FROM cene WHERE c_art = ?"), {a}).toDouble(), c.cena);
    }
}

// A quantity typed in the document's item grid and not yet stored (the row is still the
// current one, or its cell editor still open) when "Dodaj stavke sa drugog dokumenta"
// starts: the picked document's quantities are added to it, not overwritten by it.
TEST_F(Korisnik, APickAddsToTheQuantityBeingTyped) {
    const qint64 d = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, d_par, "
                                               "d_kurs, d_real) VALUES (?, '1', '2024-03-01', '2024-03-01', '2024-03-01', "
                                               "'10:00:00', 1, 1, 1, 1)"),
                                {rUlaz});
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_pcena) "
                               "VALUES (?, ?, 1, '2024-03-01', 5, 100, 150)"),
                {d, art[0]});
    struct Slucaj {
        const char* naziv;
        bool zavrsiUnos;  // Tab ended the cell's edit (the row still pending), else its editor is open
    } const slucajevi[] = {{"row pending", true}, {"editor open", false}};
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.naziv);
        frmRegistratori* r = registri();
        frmDokument* f = novDokument(r, rIzlaz);
        ASSERT_TRUE(f);
        ModelStavki* m = f->modelStavki();
        fokusiraj(f->DataGrid1);
        int red = -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->artikal(i) == art[0]) red = i;
        ASSERT_GE(red, 0);
        f->DataGrid1->setCurrentIndex(m->index(red, 5));
        pisi(f->DataGrid1, QStringLiteral("4"));
        if (c.zavrsiUnos) {
            kuca(fokus(f->DataGrid1), Qt::Key_Tab);
            QApplication::processEvents();
        }
        kuca(fokus(f->DataGrid1), Qt::Key_F12);
        if (QWidget* meni = QApplication::activePopupWidget()) meni->close();
        glavni->klikni(QStringLiteral("mnuDokStavUcitKol"));
        QApplication::processEvents();
        izaberiRegistar(r, rUlaz);
        r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 2));
        r->DataGrid1_DblClick();
        QApplication::processEvents();
        ASSERT_EQ(frmDokument::instanca(), f);
        EXPECT_TRUE(f->isVisible());
        const double u = Sql::vrednost(QStringLiteral("SELECT t_kol FROM tmpui%1 WHERE t_art = ?").arg(P::ProcesID), {art[0]}).toDouble();
        EXPECT_DOUBLE_EQ(u, 9);
        // Leaving with the typed quantity asks the window's question only.
        const QString pitanje =
            QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih odbacite?").arg(f->Caption());
        dijalozi.prikazano.clear();
        f->cmdOdustani->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{pitanje}) << dijalozi.tekstovi().join('|').toStdString();
    }
}

// "Pregled zaliha": a kind chosen with the arrow keys in the kind tree acts as its click: the
// list, the caption and the highlighted node follow it.
TEST_F(Korisnik, AKindChosenWithTheKeyboardFiltersTheStock) {
    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (5, 'Alati', 0), (7, 'Ručni', 5)"));
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_vrs = 7 WHERE a_id = ?"), {art[0]});
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_vrs = 5 WHERE a_id IN (?, ?)"), {art[1], art[2]});
    glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
    QApplication::processEvents();
    frmZalihe* z = frmZalihe::instanca();
    ASSERT_TRUE(z);
    EXPECT_EQ(z->lista()->model()->rowCount(), 3);
    fokusiraj(z->TreeView1);
    struct Slucaj {
        QList<int> tasteri;
        const char* vrsta;
        int redova;
    } const slucajevi[] = {
        {{Qt::Key_Down}, "Alati", 2},
        {{Qt::Key_Right, Qt::Key_Down}, "Ručni", 1},
        {{Qt::Key_Up}, "Alati", 2},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        for (int t : c.tasteri) kuca(fokus(z->TreeView1), t);
        QApplication::processEvents();
        ASSERT_TRUE(z->TreeView1->currentItem());
        EXPECT_EQ(z->TreeView1->currentItem()->text(0), QString::fromUtf8(c.vrsta));
        EXPECT_EQ(z->Caption(), QStringLiteral("Zalihe : ") + QString::fromUtf8(c.vrsta));
        // A kind with its sub-kinds when "podvrste" is ticked (Ručni's article under Alati).
        const bool saPodvrstom = z->ukljuciPodvrste() && QString::fromUtf8(c.vrsta) == QStringLiteral("Alati");
        EXPECT_EQ(z->lista()->model()->rowCount(), c.redova + (saPodvrstom ? 1 : 0));
    }
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
}

// "Automatsko podešavanje kolona" of each pop-up that offers it fits the grid of the window
// that opened the pop-up: a column made too narrow for its text is widened.
TEST_F(Korisnik, ColumnFittingOfEveryPopUp) {
    Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, d_par, d_kurs, d_real) "
                              "VALUES (?, '1', '2024-03-01', '2024-03-01', '2024-03-01', '10:00:00', 1, 1, 1, 1)"),
               {rUlaz});
    struct Slucaj {
        const char* stavka;
        std::function<ProzorListe*()> otvori;
        int kolona;
    } const slucajevi[] = {
        {"mnuDokumentRepFitColumns",
         [this]() -> ProzorListe* {
             frmRegistratori* r = registri();
             izaberiRegistar(r, rUlaz);
             return r;
         },
         5},
        {"mnuDokStavFitColumn", [this]() -> ProzorListe* { return novDokument(registri(), rIzlaz); }, 2},
        {"mnuZaliheRepFitColumns",
         [this]() -> ProzorListe* {
             glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
             return frmZalihe::instanca();
         },
         2},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.stavka);
        ProzorListe* w = c.otvori();
        QApplication::processEvents();
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->lista());
        QTableView* g = w->lista()->grid();
        EXPECT_TRUE(glavni->stavka(QString::fromLatin1(c.stavka))->isEnabled());
        g->setColumnWidth(c.kolona, 3);
        P::AktivnaForma = w->Name();
        glavni->stavka(QString::fromLatin1(c.stavka))->trigger();
        QApplication::processEvents();
        EXPECT_GT(g->columnWidth(c.kolona), 3);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{}) << dijalozi.tekstovi().join(QStringLiteral(" / ")).toStdString();
        dijalozi.prikazano.clear();
        if (auto* f = qobject_cast<frmDokument*>(w)) f->cmdOdustani->click();
        QApplication::processEvents();
    }
}

// A goods receipt as a user enters it: partner, warehouse, quantities and prices typed in
// the item grid, "&Snimi"; the registers list stands on it, the stock window and the
// article card show it; "Iz&mena" of a quantity saved again replaces the document; an
// issue of the goods; "&Briši" of the receipt. No box on any of it.
TEST_F(Korisnik, AReceiptIsSavedChangedIssuedAndDeleted) {
    frmRegistratori* r = registri();
    frmDokument* f = novDokument(r, rUlaz);
    ASSERT_TRUE(f);
    ASSERT_GT(f->ComboPar->count(), 0);
    izaberi(f->ComboPar, 0);
    const qint64 partner = f->ComboPar->itemData(0).toLongLong();
    EXPECT_EQ(f->stanje().partnerId, partner);
    if (f->stanje().magacinId <= 0) izaberi(f->ComboMag, 0);
    const qint64 magacin = f->stanje().magacinId;
    ASSERT_GT(magacin, 0);
    const int nabavna = 7;
    ASSERT_EQ(f->modelStavki()->headerData(nabavna, Qt::Horizontal).toString(), QStringLiteral("NABAVNA"));
    upisi(f, art[0], 5, QStringLiteral("4"));
    upisi(f, art[0], nabavna, QStringLiteral("90"));
    upisi(f, art[1], 5, QStringLiteral("2,5"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    const qint64 d = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rUlaz}));
    ASSERT_GT(d, 0);
    EXPECT_EQ(qint64(broj("SELECT d_par FROM dokumenti WHERE d_id = ?", {d})), partner);
    EXPECT_EQ(qint64(broj("SELECT d_mag FROM dokumenti WHERE d_id = ?", {d})), magacin);
    struct Stavka {
        int artikal;
        double kolicina, nabavna;
    } const stavke[] = {{0, 4, 90}, {1, 2.5, 100}};
    for (const Stavka& s : stavke) {
        SCOPED_TRACE(s.artikal);
        EXPECT_DOUBLE_EQ(broj("SELECT u_kol FROM ulaz WHERE u_dok = ? AND u_art = ?", {d, art[s.artikal]}), s.kolicina);
        EXPECT_DOUBLE_EQ(broj("SELECT u_ncena FROM ulaz WHERE u_dok = ? AND u_art = ?", {d, art[s.artikal]}), s.nabavna);
    }
    EXPECT_EQ(broj("SELECT count(*) FROM ulaz WHERE u_dok = ?", {d}), 2);
    ASSERT_TRUE(r->isEnabled());
    ASSERT_TRUE(r->DataGrid1->currentIndex().isValid());
    EXPECT_EQ(r->modelDokumenata()->vrednost(r->DataGrid1->currentIndex().row(), 0).toLongLong(), d);

    // The stock window lists the received quantities; F5 on a row opens its card.
    auto zaliha = [&](qint64 a) {
        glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
        QApplication::processEvents();
        frmZalihe* z = frmZalihe::instanca();
        z->osveziListu();
        ListaModel* m = z->lista()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == a) return m->vrednost(i, 3).toDouble();
        return -1000.0;
    };
    EXPECT_DOUBLE_EQ(zaliha(art[0]), 4);
    EXPECT_DOUBLE_EQ(zaliha(art[1]), 2.5);
    {
        frmZalihe* z = frmZalihe::instanca();
        ListaModel* m = z->lista()->model();
        int red = -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == art[0]) red = i;
        ASSERT_GE(red, 0);
        fokusiraj(z->DataGrid1);
        z->DataGrid1->setCurrentIndex(m->index(red, 1));
        // The card asks for its period first: its proposal is taken.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval"))))
                d->dugmeOK()->click();
        });
        kuca(fokus(z->DataGrid1), Qt::Key_F5);
        QApplication::processEvents();
        auto* k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
        ASSERT_TRUE(k);
        bool ima = false;
        for (int i = 0; i < k->model()->rowCount(); ++i)
            for (int c = 0; c < k->model()->columnCount(); ++c)
                if (k->model()->vrednost(i, c).toDouble() == 4) ima = true;
        EXPECT_TRUE(ima);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    }

    // "Iz&mena": the quantity changed, saved again; the old id is gone, the stock follows.
    r = registri();
    izaberiRegistar(r, rUlaz);
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(r->modelDokumenata()->rowCount() - 1, 2));
    r->cmdIzmeniDok->click();
    QApplication::processEvents();
    f = frmDokument::instanca();
    ASSERT_TRUE(f);
    upisi(f, art[0], 5, QStringLiteral("6"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    EXPECT_EQ(broj("SELECT count(*) FROM dokumenti WHERE d_id = ?", {d}), 0);
    const qint64 d2 = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rUlaz}));
    EXPECT_GT(d2, d);
    EXPECT_DOUBLE_EQ(broj("SELECT u_kol FROM ulaz WHERE u_dok = ? AND u_art = ?", {d2, art[0]}), 6);
    EXPECT_DOUBLE_EQ(broj("SELECT u_ncena FROM ulaz WHERE u_dok = ? AND u_art = ?", {d2, art[0]}), 90);
    EXPECT_EQ(broj("SELECT count(*) FROM ulaz WHERE u_dok = ?", {d}), 0);
    EXPECT_DOUBLE_EQ(zaliha(art[0]), 6);

    // A goods issue of part of it.
    r = registri();
    f = novDokument(r, rIzlaz);
    ASSERT_TRUE(f);
    izaberi(f->ComboPar, 0);
    if (f->stanje().magacinId <= 0) izaberi(f->ComboMag, 0);
    upisi(f, art[0], 5, QStringLiteral("1"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    EXPECT_DOUBLE_EQ(zaliha(art[0]), 5);

    // "&Briši" of the receipt: its lines and its stock go.
    r = registri();
    izaberiRegistar(r, rUlaz);
    ASSERT_EQ(r->modelDokumenata()->rowCount(), 1);
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 2));
    dijalozi.odgovori << Dijalozi::Odgovor::Da;
    r->cmdBrisiDok->click();
    QApplication::processEvents();
    EXPECT_EQ(broj("SELECT count(*) FROM dokumenti WHERE d_id = ?", {d2}), 0);
    EXPECT_EQ(broj("SELECT count(*) FROM ulaz WHERE u_dok = ?", {d2}), 0);
    EXPECT_DOUBLE_EQ(zaliha(art[0]), -1);
    EXPECT_TRUE(r->isEnabled());
}

// Each kind of document entered and saved as a user does it, then printed from the
// registers window with "Štam&pa" and with "Štampaj dokument": a preview each time, no box.
TEST_F(Korisnik, EachKindIsSavedAndPrintedFromTheRegistersWindow) {
    const qint64 rUsluge = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, "
                                                     "r_rob, r_mag, r_tippdv, r_cen) VALUES ('US', 'Usluge', 0, 'I', 1, 1, 0, 1, 6, 1)"));
    const qint64 rNiv = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, "
                                                  "r_mag, r_tippdv, r_cen) VALUES ('NI', 'Nivelacija', 0, 'N', 1, 0, 1, 1, 1, 1)"));
    struct Slucaj {
        const char* opis;
        const char* meni;
        qint64 reg;
        std::function<void(frmDokument*)> unos;
        const char* stavke;  // the lines the save writes
    } const slucajevi[] = {
        {"goods received", "mnuUlazIzlaz", rUlaz, [this](frmDokument* f) { upisi(f, art[0], 5, QStringLiteral("3")); },
         "SELECT count(*) FROM ulaz WHERE u_dok = ?"},
        {"goods issued", "mnuUlazIzlaz", rIzlaz, [this](frmDokument* f) { upisi(f, art[1], 5, QStringLiteral("2")); },
         "SELECT count(*) FROM izlaz WHERE i_dok = ?"},
        {"service", "mnuUlazIzlaz", rUsluge,
         [](frmDokument* f) { trosak(f); },
         "SELECT count(*) FROM usluge WHERE u_dok = ?"},
        {"levelling", "mnuNivelacije", rNiv,
         [this](frmDokument* f) {
             upisi(f, art[2], 5, QStringLiteral("5"));
             upisi(f, art[2], 8, QStringLiteral("180"));
         },
         "SELECT count(*) FROM nivelacije WHERE n_dok = ?"},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        frmRegistratori* r = registri(c.meni);
        frmDokument* f = novDokument(r, c.reg);
        ASSERT_TRUE(f);
        izaberi(f->ComboPar, 0);
        if (f->stanje().magacinId <= 0 && f->ComboMag->count() > 0) izaberi(f->ComboMag, 0);
        c.unos(f);
        f->cmdSnimi->click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
        ASSERT_EQ(frmDokument::instanca(), nullptr);
        const qint64 d = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {c.reg}));
        EXPECT_GE(broj(c.stavke, {d}), 1);
        ASSERT_TRUE(r->DataGrid1->currentIndex().isValid());
        ASSERT_EQ(r->modelDokumenata()->vrednost(r->DataGrid1->currentIndex().row(), 0).toLongLong(), d);
        for (int nacin = 0; nacin < 2; ++nacin) {
            SCOPED_TRACE(nacin == 0 ? "button" : "pop-up item");
            qDeleteAll(pregledi());
            if (nacin == 0) {
                r->cmdStampa->click();
            } else {
                P::AktivnaForma = r->Name();
                glavni->stavka(QStringLiteral("mnuPrintDok"))->trigger();
            }
            QApplication::processEvents();
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
            EXPECT_EQ(pregledi().size(), 1);
            EXPECT_TRUE(r->isEnabled());
        }
        qDeleteAll(pregledi());
    }
}

// Printing from the other windows as a user reaches them: the stock window's and the price
// grid's "Štam&pa", the article card's print and its Excel export. A preview each time (a
// workbook for the export), no box, no window left disabled.
TEST_F(Korisnik, TheStockPriceAndCardWindowsPrintAndExport) {
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 7 WHERE z_art = ?"), {art[0]});
    const qint64 d = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, d_par, "
                                               "d_kurs, d_real) VALUES (?, '1', ?, ?, ?, '10:00:00', 1, 1, 1, 1)"),
                                {rUlaz, QDate::currentDate(), QDate::currentDate(), QDate::currentDate()});
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_pcena) VALUES (?, ?, 1, ?, 7, 100, 150)"),
                {d, art[0], QDate::currentDate()});
    auto zalihe = [this] {
        glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
        QApplication::processEvents();
        return frmZalihe::instanca();
    };
    auto kartica = [&]() -> frmKartica* {
        frmZalihe* z = zalihe();
        ListaModel* m = z->lista()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == art[0]) z->DataGrid1->setCurrentIndex(m->index(i, 1));
        fokusiraj(z->DataGrid1);
        QTimer::singleShot(0, [] {
            if (auto* i = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")))) i->dugmeOK()->click();
        });
        kuca(fokus(z->DataGrid1), Qt::Key_F5);
        QApplication::processEvents();
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    };
    struct Slucaj {
        const char* opis;
        std::function<QWidget*()> stampaj;  // the window printed from
    } const slucajevi[] = {
        {"stock",
         [&]() -> QWidget* {
             // The stock list goes to the result viewer first; its print gives the preview.
             zalihe()->cmdStampa->click();
             QApplication::processEvents();
             auto* k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
             if (!k) return nullptr;
             EXPECT_GT(k->model()->rowCount(), 0);
             k->cmdStampa->click();
             return k;
         }},
        {"prices",
         [&]() -> QWidget* {
             glavni->stavka(QStringLiteral("mnuPregledCena"))->trigger();
             QApplication::processEvents();
             auto* c = qobject_cast<frmCene*>(RegistarProzora::nadji(QStringLiteral("frmCene")));
             if (c) c->cmdStampa->click();
             return c;
         }},
        {"article card",
         [&]() -> QWidget* {
             frmKartica* k = kartica();
             if (k) k->cmdStampa->click();
             return k;
         }},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        qDeleteAll(pregledi());
        QWidget* w = c.stampaj();
        QApplication::processEvents();
        ASSERT_TRUE(w);
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
        EXPECT_EQ(pregledi().size(), 1);
        EXPECT_TRUE(w->isEnabled());
    }
    qDeleteAll(pregledi());
    // The card's export: one workbook with the received quantity.
    frmKartica* k = kartica();
    ASSERT_TRUE(k);
    ASSERT_GT(k->model()->rowCount(), 0);
    k->cmdExportExcel->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    ASSERT_EQ(dijalozi.otvoreno.size(), 1);
    if (imaUnzip()) {
        const CelijeXlsx x = citajXlsx(dijalozi.otvoreno.at(0));
        bool ima = false;
        for (auto it = x.vrednosti.constBegin(); it != x.vrednosti.constEnd(); ++it)
            if (x.brojevi.value(it.key()) && it.value().toDouble() == 7) ima = true;
        EXPECT_TRUE(ima);
    }
}

// The period dialog and the record editor, windows of their own, open above the main window:
// the window system keeps them there, so a click on the main window does not send them behind
// it (where a click meant for their OK landed on the main window).
TEST_F(Korisnik, ThePeriodDialogAndTheRecordEditorStayAboveTheMainWindow) {
    glavni->show();
    glavni->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(glavni.get()));
    const struct {
        const char* prozor;
        std::function<void()> otvori;
    } slucajevi[] = {
        {"frmInterval",  // the stock card asks for its period
         [this] {
             glavni->stavka(QStringLiteral("mnuPregledZaliha"))->trigger();
             QApplication::processEvents();
             frmZalihe* z = frmZalihe::instanca();
             ASSERT_TRUE(z);
             fokusiraj(z->DataGrid1);
             z->DataGrid1->setCurrentIndex(z->lista()->model()->index(0, 1));
             kuca(fokus(z->DataGrid1), Qt::Key_F5);
         }},
        {"frmNovi",  // "Nov" of the partners window: a new partner type
         [this] {
             glavni->stavka(QStringLiteral("mnuPregledPartnera"))->trigger();
             QApplication::processEvents();
             frmPartneri* p = frmPartneri::instanca();
             ASSERT_TRUE(p);
             p->cmdNov->click();
         }},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.prozor);
        // Checked once the window is open (the period dialog while its command waits).
        bool provereno = false;
        QTimer cekanje;
        QObject::connect(&cekanje, &QTimer::timeout, [&] {
            Prozor* d = RegistarProzora::nadji(QString::fromLatin1(s.prozor));
            if (!d || provereno) return;
            cekanje.stop();
            const auto zatvori = qScopeGuard([d] { d->istovari(); });
            ASSERT_TRUE(d->isWindow());
            ASSERT_TRUE(d->windowHandle());
            EXPECT_EQ(d->windowHandle()->transientParent(), glavni->windowHandle());
            provereno = true;
        });
        cekanje.start(10);
        s.otvori();
        EXPECT_TRUE(cekajDok([&] { return provereno; }));
        EXPECT_FALSE(RegistarProzora::jeUcitan(QString::fromLatin1(s.prozor)));
        RegistarProzora::istovariSve();
        QApplication::processEvents();
    }
}

// "&Snimi" refused: no partner, no warehouse (a firm without one), a rate that is no number.
// The quantity is still being typed in its cell when the button is pressed; a real box
// says why, nothing is written, the editor stays open with the typed quantity kept.
TEST_F(Korisnik, ARefusedSaveWritesNothingAndKeepsTheEditor) {
    struct Slucaj {
        const char* opis;
        bool partner;
        bool bezMagacina;
        const char* kurs;
        const char* poruka;
        const char* kolicina = "4";  // typed in the cell
        double upisano = 4;          // what the working row then holds
    } const slucajevi[] = {
        {"no partner", false, false, "1", "Morate izabrati partnera!"},
        {"rate no number", true, false, "1x", "Polje \"Kurs\" mora biti broj."},
        {"rate 0", true, false, "0", "Polje \"Kurs\" mora biti broj veći od nule i manji od 1.000.000.000.000."},
        {"quantity no number", true, false, "1", "Polje \"KOLIČINA\" mora biti broj.", "4x", 0},
        // Last: the firm's warehouses are removed for it.
        {"no warehouse", true, true, "1", "Morate izabrati magacin!"},
    };
    const QString tmpui = QStringLiteral("tmpui") + QString::number(P::ProcesID);
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        if (c.bezMagacina) Sql::izvrsi(QStringLiteral("DELETE FROM magacin"));
        const double dokumenata = broj("SELECT count(*) FROM dokumenti");
        frmDokument* f = novDokument(registri(), rUlaz);
        ASSERT_TRUE(f);
        if (c.partner) izaberi(f->ComboPar, 0);
        f->Text1[2]->setText(QString::fromUtf8(c.kurs));
        StvarnePoruke stvarne;
        ModelStavki* m = f->modelStavki();
        int red = -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->artikal(i) == art[0]) red = i;
        if (!c.bezMagacina) {
            ASSERT_GE(red, 0);
            fokusiraj(f->DataGrid1);
            f->DataGrid1->setCurrentIndex(m->index(red, 5));
            pisi(f->DataGrid1, QString::fromUtf8(c.kolicina));
            ASSERT_TRUE(editor(f->DataGrid1));
        }
        f->cmdSnimi->click();
        cekajDok([&] { return !stvarne.tekstovi.isEmpty(); });
        QApplication::processEvents();
        EXPECT_EQ(stvarne.tekstovi, QStringList{QString::fromUtf8(c.poruka)});
        EXPECT_EQ(broj("SELECT count(*) FROM dokumenti"), dokumenata);
        ASSERT_EQ(frmDokument::instanca(), f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(f->Text1[2]->text(), QString::fromUtf8(c.kurs));
        EXPECT_EQ(f->ComboPar->currentIndex() >= 0, c.partner);
        if (!c.bezMagacina) {
            EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT t_kol FROM %1 WHERE t_art = ?").arg(tmpui), {art[0]}).toDouble(),
                             c.upisano);
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->artikal(i) == art[0]) EXPECT_DOUBLE_EQ(m->vrednost(i, 5).toDouble(), c.upisano);
        }
        f->cmdOdustani->click();
        QApplication::processEvents();
        EXPECT_EQ(broj("SELECT count(*) FROM dokumenti"), dokumenata);
        EXPECT_TRUE(frmRegistratori::instanca()->isEnabled());
    }
}

// A work order from "Proizvodnja" as a user enters it: partner, product, quantity, bill,
// "&Snimi": the order and its three child documents (materials, services, the product's
// receipt); printed; then its quantity changed with Enter (the real question answered Yes)
// and saved again: the same order, its children following the new quantity.
TEST_F(Korisnik, AWorkOrderIsSavedPrintedAndItsQuantityChanged) {
    const qint64 rPro = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, "
                                                  "r_mag) VALUES ('RN', 'Radni nalozi', 0, 'PRO', 0, 0, 0, 1)"));
    for (const auto& [tip, pref, rob] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"I", "RNmat-", 1}, {"I", "RNusl-", 0}, {"U", "RNpro-", 1}})
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad, r_mag) "
                                   "VALUES (?, ?, ?, 1, 0, ?, ?, 1)"),
                    {QString::fromLatin1(pref), QString::fromLatin1(pref), QString::fromLatin1(tip), rob, rPro});
    const qint64 sas = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 1, ?)"),
                                  {art[2]});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 2)"), {sas, art[0]});
    auto deca = [&](qint64 nalog) { return broj("SELECT count(*) FROM dokumenti WHERE d_nad = ?", {nalog}); };
    auto utrosak = [&](qint64 nalog) {
        return broj("SELECT sum(i_kol) FROM izlaz WHERE i_art = ? AND i_dok IN (SELECT d_id FROM dokumenti WHERE d_nad = ?)",
                    {art[0], nalog});
    };
    auto proizvedeno = [&](qint64 nalog) {
        return broj("SELECT sum(u_kol) FROM ulaz WHERE u_art = ? AND u_dok IN (SELECT d_id FROM dokumenti WHERE d_nad = ?)",
                    {art[2], nalog});
    };

    frmRegistratori* r = registri("mnuProizvodnjaRadniNalozi");
    frmDokument* f = novDokument(r, rPro);
    ASSERT_TRUE(f);
    izaberi(f->ComboPar, 0);
    const int proizvod = f->cbValuta->findData(QVariant::fromValue(art[2]));
    ASSERT_GE(proizvod, 0);
    izaberi(f->cbValuta, proizvod);
    fokusiraj(f->Text1[3]);
    f->Text1[3]->selectAll();
    pisi(f->Text1[3], QStringLiteral("3"));
    emit f->ComboMag->otvara();
    QApplication::processEvents();
    const int sastavnica = f->ComboMag->findData(QVariant::fromValue(sas));
    ASSERT_GE(sastavnica, 0);
    izaberi(f->ComboMag, sastavnica);
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    ASSERT_EQ(frmDokument::instanca(), nullptr);
    const qint64 nalog = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rPro}));
    ASSERT_GT(nalog, 0);
    EXPECT_EQ(deca(nalog), 3);
    EXPECT_DOUBLE_EQ(utrosak(nalog), 6);
    EXPECT_DOUBLE_EQ(proizvedeno(nalog), 3);
    ASSERT_TRUE(r->DataGrid1->currentIndex().isValid());
    EXPECT_EQ(r->modelDokumenata()->vrednost(r->DataGrid1->currentIndex().row(), 0).toLongLong(), nalog);

    // Its print.
    qDeleteAll(pregledi());
    r->cmdStampa->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    EXPECT_EQ(pregledi().size(), 1);
    // The preview closed, the main window is the active one again.
    qDeleteAll(pregledi());
    QApplication::setActiveWindow(glavni.get());

    // "Iz&mena": the quantity typed anew, Enter, Yes to the question; saved again.
    r->cmdIzmeniDok->click();
    QApplication::processEvents();
    f = frmDokument::instanca();
    ASSERT_TRUE(f);
    {
        StvarnePoruke stvarne;
        fokusiraj(f->Text1[3]);
        f->Text1[3]->selectAll();
        pisi(f->Text1[3], QStringLiteral("5"));
        kuca(fokus(f->Text1[3]), Qt::Key_Return);
        cekajDok([&] { return !stvarne.tekstovi.isEmpty(); });
        QApplication::processEvents();
        EXPECT_EQ(stvarne.tekstovi.size(), 1);
        ASSERT_EQ(frmDokument::instanca(), f);
        EXPECT_TRUE(f->isEnabled());
    }
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    EXPECT_EQ(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rPro}), nalog);
    EXPECT_DOUBLE_EQ(broj("SELECT d_plankol FROM dokumenti WHERE d_id = ?", {nalog}), 5);
    EXPECT_EQ(deca(nalog), 3);
    EXPECT_DOUBLE_EQ(utrosak(nalog), 10);
    EXPECT_DOUBLE_EQ(proizvedeno(nalog), 5);
    EXPECT_TRUE(r->isEnabled());
}

// A receipt with a linked cost document: the cost document saved in its register, the
// receipt opened with "Iz&mena", "Poveži dokument", the cost document double-clicked in the
// registers window (its real questions answered Yes), "Pregled vezanih" lists it, and the
// receipt saved again carries the link and its cost.
TEST_F(Korisnik, AReceiptIsLinkedToACostDocument) {
    const qint64 rTroskovi = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, "
                                                       "r_rob, r_mag, r_tippdv, r_cen) VALUES ('TR', 'Troškovi', 0, 'U', 1, 1, 0, 1, 1, 1)"));
    frmRegistratori* r = registri();
    frmDokument* f = novDokument(r, rUlaz);
    ASSERT_TRUE(f);
    izaberi(f->ComboPar, 0);
    upisi(f, art[0], 5, QStringLiteral("4"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    f = novDokument(r, rTroskovi);
    ASSERT_TRUE(f);
    izaberi(f->ComboPar, 0);
    trosak(f);
    f->cmdSnimi->click();
    QApplication::processEvents();
    ASSERT_EQ(dijalozi.tekstovi(), QStringList{});
    const qint64 prijem = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rUlaz}));
    const qint64 trosak = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rTroskovi}));
    ASSERT_GT(trosak, 0);

    izaberiRegistar(r, rUlaz);
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 2));
    r->cmdIzmeniDok->click();
    QApplication::processEvents();
    f = frmDokument::instanca();
    ASSERT_TRUE(f);
    f->cmdVezivanje->click();
    QApplication::processEvents();
    EXPECT_TRUE(r->isEnabled());
    izaberiRegistar(r, rTroskovi);
    ASSERT_EQ(r->modelDokumenata()->rowCount(), 1);
    r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(0, 2));
    {
        StvarnePoruke stvarne;
        r->DataGrid1_DblClick();
        QApplication::processEvents();
        ASSERT_EQ(stvarne.tekstovi.size(), 2);
        EXPECT_EQ(stvarne.tekstovi.at(1), QStringLiteral("Dokument uspešno vezan"));
    }
    ASSERT_EQ(frmDokument::instanca(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(qint64(broj("SELECT d_nad FROM dokumenti WHERE d_id = ?", {trosak})), prijem);
    dijalozi.prikazano.clear();
    f->cmdPovezaniDok->click();
    ASSERT_EQ(dijalozi.tekstovi().size(), 1);
    EXPECT_TRUE(dijalozi.tekstovi().at(0).startsWith(QStringLiteral("Povezani dokumenti : \nTR")));
    EXPECT_TRUE(dijalozi.tekstovi().at(0).endsWith(QStringLiteral("40,00")));
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    const qint64 novi = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rUlaz}));
    EXPECT_NE(novi, prijem);
    EXPECT_EQ(qint64(broj("SELECT d_nad FROM dokumenti WHERE d_id = ?", {trosak})), novi);
    EXPECT_DOUBLE_EQ(broj("SELECT u_tro FROM ulaz WHERE u_dok = ?", {novi}), 10);
    EXPECT_TRUE(r->isEnabled());
}

// A cost line's price typed in the cost grid and not yet ended when "&Snimi" is pressed is
// saved as typed; one that is no number is refused in a real box and nothing is written.
TEST_F(Korisnik, TheCostBeingTypedIsSaved) {
    const qint64 rUsluge = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, "
                                                     "r_rob, r_mag, r_tippdv, r_cen) VALUES ('US', 'Usluge', 0, 'I', 1, 1, 0, 1, 6, 1)"));
    struct Slucaj {
        const char* tekst;
        QStringList poruke;
        bool snimljeno;
    } const slucajevi[] = {
        {"5x", {QStringLiteral("Polje \"CENA_BP\" mora biti broj.")}, false},
        {"55", {}, true},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.tekst);
        frmDokument* f = novDokument(registri(), rUsluge);
        ASSERT_TRUE(f);
        izaberi(f->ComboPar, 0);
        trosak(f);
        ModelTroskova* m = f->modelTroskova();
        ASSERT_EQ(m->rowCount(), 1);
        ASSERT_EQ(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("CENA_BP"));
        StvarnePoruke stvarne;
        fokusiraj(f->DataGrid2);
        f->DataGrid2->setCurrentIndex(m->index(0, 4));
        pisi(f->DataGrid2, QString::fromUtf8(c.tekst));
        ASSERT_TRUE(editor(f->DataGrid2));
        f->cmdSnimi->click();
        cekajDok([&] { return stvarne.tekstovi.size() >= c.poruke.size(); });
        QApplication::processEvents();
        EXPECT_EQ(stvarne.tekstovi, c.poruke);
        EXPECT_EQ(broj("SELECT count(*) FROM dokumenti WHERE d_reg = ?", {rUsluge}), c.snimljeno ? 1 : 0);
        if (c.snimljeno) {
            EXPECT_EQ(frmDokument::instanca(), nullptr);
            const qint64 d = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rUsluge}));
            EXPECT_DOUBLE_EQ(broj("SELECT u_cena FROM usluge WHERE u_dok = ?", {d}), 55);
        } else {
            ASSERT_EQ(frmDokument::instanca(), f);
            EXPECT_TRUE(f->isEnabled());
            EXPECT_DOUBLE_EQ(m->vrednost(0, 4).toDouble(), 40);
            f->cmdOdustani->click();
            QApplication::processEvents();
        }
    }
}

// A new firm: the delivered database has no partner type and no partner, and the record
// editor keeps a partner off the root. A type made in the partners window, a partner of that
// type, then the firm's first goods receipt with that partner (its register and article set
// up as the registers and stock windows make them).
TEST_F(Korisnik, ANewFirmMakesAPartnerTypeAPartnerAndItsFirstReceipt) {
    Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
    ASSERT_EQ(broj("SELECT count(*) FROM tippar"), 0);
    glavni->stavka(QStringLiteral("mnuPregledPartnera"))->trigger();
    QApplication::processEvents();
    frmPartneri* p = frmPartneri::instanca();
    ASSERT_TRUE(p);
    EXPECT_EQ(Stablo::cvorovi(p->TreeView1).size(), 1);
    EXPECT_EQ(p->lista()->model()->rowCount(), 0);
    auto urednik = [] { return qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi"))); };
    // "Nov" on the root: a top-level type.
    p->cmdNov->click();
    ASSERT_TRUE(urednik());
    urednik()->Text1(0)->setText(QStringLiteral("K"));
    urednik()->Text1(1)->setText(QStringLiteral("Kupci"));
    urednik()->cmdSnimi_Click();
    QApplication::processEvents();
    ASSERT_FALSE(urednik());
    const qint64 tip = qint64(broj("SELECT t_id FROM tippar WHERE t_naziv = 'Kupci' AND t_nad = 0"));
    ASSERT_GT(tip, 0);
    EXPECT_TRUE(Stablo::nadji(p->TreeView1, QStringLiteral("t%1").arg(tip)));
    // "&Nov" waits for the editor: without a type the partner is refused, with it saved.
    bool popunjen = false;
    QTimer::singleShot(0, [&] {
        frmNovi* n = urednik();
        if (!n) return;
        n->Text1(0)->setText(QStringLiteral("Prvi kupac"));
        n->cmdSnimi_Click();
        QTreeWidgetItem* c = Stablo::nadji(n->TreeView1(), QStringLiteral("t%1").arg(tip));
        if (!c) return n->cmdIzlaz_Click();
        n->TreeView1()->setCurrentItem(c);
        emit n->TreeView1()->itemClicked(c, 0);
        n->cmdSnimi_Click();
        popunjen = true;
    });
    p->cmdNoviPar->click();
    ASSERT_TRUE(popunjen);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Morate odabrati tip partnera."});
    const qint64 partner = qint64(broj("SELECT p_id FROM partneri WHERE p_naziv = 'Prvi kupac' AND p_tip = ?", {tip}));
    ASSERT_GT(partner, 0);
    ASSERT_EQ(p->lista()->model()->rowCount(), 1);
    EXPECT_EQ(p->lista()->model()->vrednost(0, 1).toString(), QStringLiteral("Prvi kupac"));

    // The first goods receipt, with that partner.
    dijalozi.prikazano.clear();
    frmDokument* f = novDokument(registri(), rUlaz);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->ComboPar->count(), 1);
    izaberi(f->ComboPar, 0);
    if (f->stanje().magacinId <= 0) izaberi(f->ComboMag, 0);
    upisi(f, art[0], 5, QStringLiteral("3"));
    f->cmdSnimi->click();
    QApplication::processEvents();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{});
    EXPECT_EQ(frmDokument::instanca(), nullptr);
    const qint64 d = qint64(broj("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?", {rUlaz}));
    ASSERT_GT(d, 0);
    EXPECT_EQ(qint64(broj("SELECT d_par FROM dokumenti WHERE d_id = ?", {d})), partner);
    EXPECT_DOUBLE_EQ(broj("SELECT u_kol FROM ulaz WHERE u_dok = ? AND u_art = ?", {d, art[0]}), 3);
}
