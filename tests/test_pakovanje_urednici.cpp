// Compaction with an editor open that holds typed work: the menu command asks first, No
// stops it with nothing done and the work kept, Yes closes the editor unsaved; and a save
// never stores a document without the lines its grid shows. Leaving an editor with typed
// work: its exit button (clicked through the window system) and its close box ask the one
// question, No keeps the window and the work, Yes closes it; with nothing typed nothing is
// asked.
#include "Okruzenje.h"
#include "UpisDrugeInstance.h"

#include "app/Procesi.h"
#include "app/Signali.h"
#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "data/Baza.h"
#include "data/CekanjeRadnje.h"
#include "documents/ModelDokumenata.h"
#include "documents/Snimanje.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "finance/Izvodi.h"
#include "finance/NaloziGK.h"
#include "finance/frmIzvodDok.h"
#include "finance/frmNalogDok.h"
#include "masterdata/KoloneZalihaCena.h"
#include "masterdata/frmMagacin.h"
#include "masterdata/frmNovi.h"
#include "pos/frmPos.h"
#include "production/Sastavnice.h"
#include "production/frmSastavnice.h"
#include "rates/frmKursnalista.h"
#include "transfers/UrednikPrenosa.h"
#include "transfers/frmDokumentPrenos.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

// Test failures show texts as text.
static void PrintTo(const QString& s, std::ostream* o) { *o << '"' << s.toStdString() << '"'; }

namespace P = Promenljive;
using O = Dijalozi::Odgovor;

namespace {

constexpr qint64 kNalozi = 1, kPrenosi = 60, kIzvodi = 61;

// The user's next moments: 50 ms of the event loop, and at least ten rounds of it however
// slow the machine, so that what the command posted, and what that posted, has been handled.
void odradi() {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10 || t.elapsed() < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

qint64 broj(const QString& sql, const QVariantList& v = {}) { return Sql::vrednost(sql, v).toLongLong(); }

class PakovanjeUrednika : public ProgramTest {
public:
    void SetUp() override {
        ProgramTest::SetUp();
        P::Decimale = 2;
        P::InoValuta = QStringLiteral("EUR");
        P::DefaultMagacin = QStringLiteral("GM");
        Sql::izvrsi(QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) VALUES ('2020', 'Kupci'), ('2410', 'Račun')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Alfa')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                   "VALUES (?, 'PR', 'Prenosi', 'P', 1, 0, 1, 0)"),
                    {kPrenosi});
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_nad) "
                                   "VALUES (?, 'IZ', 'Intesa', 'B', 0)"),
                    {kIzvodi});
        artikal = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm) VALUES ('A1', 'Šraf', 'kom')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art, z_1) VALUES (?, 10)"), {artikal});
        Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_1) VALUES (?, 150)"), {artikal});
    }

    // A posting order with two lines typed through its entry line.
    frmNalogDok* nalogSaDveStavke() {
        novDokument("mnuNaloziGK", kNalozi);
        frmNalogDok* f = frmNalogDok::instanca();
        if (!f) return nullptr;
        for (int i : {0, 1}) {
            f->cbKonto->setCurrentIndex(i);
            f->Text4->setText(QStringLiteral("stavka %1").arg(i + 1));
            f->Text3[0]->setText(i == 0 ? QStringLiteral("100") : QStringLiteral("0"));
            f->Text3[1]->setText(i == 0 ? QStringLiteral("0") : QStringLiteral("100"));
            f->txtKurs->setText(QStringLiteral("117,5"));
            f->cmdSnimiStavku->click();
        }
        EXPECT_EQ(f->DataGrid1->model()->rowCount(), 2) << dijalozi.tekstovi().join('|').toStdString();
        return f;
    }
    // A transfer of 4 pieces from the main warehouse to itself, typed into its grid.
    frmDokumentPrenos* prenosSaKolicinom() {
        novDokument("mnuUlazIzlaz", kPrenosi);
        frmDokumentPrenos* f = frmDokumentPrenos::instanca();
        if (!f) return nullptr;
        f->cbPar->setCurrentIndex(0);
        QAbstractItemModel* m = f->DataGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (f->modelStavki()->vrednost(r, Prenos::kArt).toLongLong() == artikal)
                EXPECT_TRUE(m->setData(m->index(r, Prenos::kPrenos), QStringLiteral("4")));
        EXPECT_EQ(f->modelStavki()->redovaSaBrojem(Prenos::kPrenos), 1);
        return f;
    }
    // A bank statement with one item typed through its entry line.
    frmIzvodDok* izvodSaStavkom() {
        novDokument("mnuIzvodi", kIzvodi);
        frmIzvodDok* f = frmIzvodDok::instanca();
        if (!f) return nullptr;
        f->Check1->setChecked(false);
        f->Combo1->setCurrentIndex(0);
        f->Combo2->setEditText(QStringLiteral("uplata"));
        f->Text3[0]->setText(QStringLiteral("100"));
        f->Text3[1]->setText(QStringLiteral("0"));
        f->cmdSnimiStavku->click();
        EXPECT_EQ(f->DataGrid1->model()->rowCount(), 1) << dijalozi.tekstovi().join('|').toStdString();
        return f;
    }
    QStringList kopije() const {
        return QDir(putanja(QStringLiteral("db"))).entryList({QStringLiteral("backup_*")}, QDir::Files);
    }

    qint64 artikal = 0;
};

struct OtvoreniUrednik {
    const char* naziv;
    const char* prozor;
    qint64 registar;
    std::function<Prozor*(PakovanjeUrednika*)> otvori;
    int stavki;  // the lines its save stores
};

}  // namespace

// "Pakovanje baze" with an editor open that holds typed lines: the editor asks first. No
// stops the compaction before anything is done (no copy, the program runs on) and the editor
// keeps its lines, which its save then stores; Yes closes the editor unsaved and the
// compaction runs. No document is ever stored without its lines.
class PakovanjeSaUrednikom : public PakovanjeUrednika {
public:
    void proveri(const OtvoreniUrednik& u) {
        for (const O odgovor : {O::Ne, O::Da}) {
            SCOPED_TRACE(std::string(u.naziv) + (odgovor == O::Da ? " Da" : " Ne"));
            if (glavni->jeUgasen()) {  // the Yes before shut the program down: a fresh start
                TearDown();
                SetUp();
            }
            const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {u.registar});
            Prozor* f = u.otvori(this);
            ASSERT_TRUE(f);
            const QString pitanje = QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih "
                                                   "odbacite?")
                                        .arg(f->Caption());
            dijalozi.prikazano.clear();
            dijalozi.odgovori = {odgovor, O::OK, O::OK};
            glavni->stavka(QStringLiteral("mnuPakovanjeBaze"))->trigger();
            odradi();
            ASSERT_FALSE(dijalozi.prikazano.isEmpty());
            EXPECT_EQ(dijalozi.prikazano[0].tekst, pitanje);
            if (odgovor == O::Ne) {
                EXPECT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
                EXPECT_TRUE(kopije().isEmpty());
                EXPECT_FALSE(glavni->jeUgasen());
                ASSERT_EQ(RegistarProzora::nadji(QString::fromLatin1(u.prozor)), f);
                dijalozi.prikazano.clear();
                f->findChild<QPushButton*>(QStringLiteral("cmdSnimi"))->click();
                odradi();
                EXPECT_FALSE(RegistarProzora::jeUcitan(QString::fromLatin1(u.prozor)))
                    << dijalozi.tekstovi().join('|').toStdString();
                EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {u.registar}), pre + 1);
                const qint64 id = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {u.registar});
                EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM stavkenaloga WHERE s_nalog = ?"), {id}) +
                              broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_dok = ? AND i_kol = 4"), {id}),
                          u.stavki);
            } else {
                EXPECT_FALSE(RegistarProzora::jeUcitan(QString::fromLatin1(u.prozor)));
                EXPECT_EQ(kopije().size(), 1) << dijalozi.tekstovi().join('|').toStdString();
                EXPECT_TRUE(dijalozi.tekstovi().contains(
                    QStringLiteral("Pakovanje baze je završeno. Morate ponovo pokrenuti RAVO.")));
                if (!Baza::otvorena()) Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
                EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {u.registar}), pre);
            }
        }
    }
};

TEST_F(PakovanjeSaUrednikom, CompactionAsksAboutAPostingOrderWithTypedLinesAndNoKeepsThem) {
    proveri({"nalog", "frmNalogDok", kNalozi, [](PakovanjeUrednika* t) -> Prozor* { return t->nalogSaDveStavke(); }, 2});
}

TEST_F(PakovanjeSaUrednikom, CompactionAsksAboutATransferWithTypedQuantitiesAndNoKeepsThem) {
    proveri({"prenos", "frmDokumentPrenos", kPrenosi,
             [](PakovanjeUrednika* t) -> Prozor* { return t->prenosSaKolicinom(); }, 1});
}

// The connection opened again under an open editor (as a compaction that failed after
// closing it leaves it) has the working tables empty: the save refuses with a message and
// stores nothing, where it stored the posting order and the statement with no lines. (The
// transfer editor hands its save the lines its grid shows: below.)
TEST_F(PakovanjeUrednika, ASaveNeverStoresADocumentWithoutTheLinesItsGridShows) {
    const struct {
        const char* naziv;
        qint64 registar;
        std::function<Prozor*(PakovanjeUrednika*)> otvori;
        int uMrezi;
    } slucajevi[] = {
        {"nalog", kNalozi, [](PakovanjeUrednika* t) -> Prozor* { return t->nalogSaDveStavke(); }, 2},
        {"izvod", kIzvodi, [](PakovanjeUrednika* t) -> Prozor* { return t->izvodSaStavkom(); }, 1},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        Prozor* f = s.otvori(this);
        ASSERT_TRUE(f);
        const QString baza = Baza::putanja();
        Baza::zatvori();
        Baza::otvori(baza);
        Procesi::napraviTabele(P::ProcesID);
        dijalozi.prikazano.clear();
        f->findChild<QPushButton*>(QStringLiteral("cmdSnimi"))->click();
        odradi();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{Snimanje::porukaManjeStavki(s.uMrezi, 0)});
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {s.registar}) +
                      broj(QStringLiteral("SELECT count(*) FROM izvodi WHERE i_reg = ?"), {s.registar}),
                  0);
        f->istovari();
        odradi();
    }
}

// The transfer editor's Snimi stores the lines its grid shows, whatever became of the working
// table under it since: the connection opened again (its tables come back with no quantity),
// the table emptied, or its quantities changed. It read them from the table, and refused the
// transfer (or stored the table's quantities) where the grid showed 4 pieces.
TEST_F(PakovanjeUrednika, ATransferStoresTheLinesItsGridShowsWhateverBecameOfItsWorkTable) {
    const struct {
        const char* naziv;
        std::function<void()> tabela;
    } slucajevi[] = {
        {"veza otvorena ponovo",
         [] {
             const QString baza = Baza::putanja();
             Baza::zatvori();
             Baza::otvori(baza);
             Procesi::napraviTabele(P::ProcesID);
         }},
        {"tabela ispražnjena", [] { Sql::izvrsi(QStringLiteral("DELETE FROM tmpui%1").arg(P::ProcesID)); }},
        {"druge količine u tabeli", [] { Sql::izvrsi(QStringLiteral("UPDATE tmpui%1 SET t_kol = 9").arg(P::ProcesID)); }},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {kPrenosi});
        frmDokumentPrenos* f = prenosSaKolicinom();
        ASSERT_TRUE(f);
        s.tabela();
        dijalozi.prikazano.clear();
        f->cmdSnimi->click();
        odradi();
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_FALSE(RegistarProzora::jeUcitan(QStringLiteral("frmDokumentPrenos")));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {kPrenosi}), pre + 1);
        const qint64 id = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {kPrenosi});
        for (const char* sql : {"SELECT group_concat(i_art || ':' || i_kol) FROM izlaz WHERE i_dok = ?",
                                "SELECT group_concat(u_art || ':' || u_kol) FROM ulaz WHERE u_dok = ?"})
            EXPECT_EQ(Sql::vrednost(QString::fromLatin1(sql), {id}).toString(), QStringLiteral("%1:4.0").arg(artikal));
        if (RegistarProzora::jeUcitan(QStringLiteral("frmDokumentPrenos"))) f->istovari();
        odradi();
    }
}

// The transfer editor's close question reads the lines its grid shows, whatever became of its
// working table: with the table emptied under it (the connection opened again) the typed 4
// pieces are not dropped without the question. It read the table and closed at once.
TEST_F(PakovanjeUrednika, TheTransfersCloseQuestionReadsTheLinesItsGridShows) {
    novDokument("mnuUlazIzlaz", kPrenosi);
    frmDokumentPrenos* f = frmDokumentPrenos::instanca();
    ASSERT_TRUE(f);
    QAbstractItemModel* m = f->DataGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (f->modelStavki()->vrednost(r, Prenos::kArt).toLongLong() == artikal)
            ASSERT_TRUE(m->setData(m->index(r, Prenos::kPrenos), QStringLiteral("4")));
    const QString baza = Baza::putanja();
    Baza::zatvori();
    Baza::otvori(baza);
    Procesi::napraviTabele(P::ProcesID);
    const QString pitanje =
        QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih odbacite?").arg(f->Caption());
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {O::Ne};
    auto* okvir = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(okvir);
    okvir->close();
    odradi();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{pitanje});
    ASSERT_EQ(frmDokumentPrenos::instanca(), f);
    EXPECT_EQ(f->modelStavki()->linije().size(), 1);
    f->istovari();
    odradi();
}

// The sign change from the grid's pop-up turns the lines the transfer editor hands its save
// too: Snimi stores the quantities the grid then shows.
TEST_F(PakovanjeUrednika, TheSignChangeTurnsTheTransfersSavedLines) {
    frmDokumentPrenos* f = prenosSaKolicinom();
    ASSERT_TRUE(f);
    P::AktivnaForma = f->Name();
    glavni->klikni(QStringLiteral("mnuDokStavPromPredznak"));
    dijalozi.prikazano.clear();
    f->cmdSnimi->click();
    odradi();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    const qint64 id = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {kPrenosi});
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(i_art || ':' || i_kol) FROM izlaz WHERE i_dok = ?"), {id})
                  .toString(),
              QStringLiteral("%1:-4.0").arg(artikal));
}

namespace {

constexpr qint64 kUlaz = 62, kIzlaz = 63;

void taster(QWidget* w, int kljuc) {
    QKeyEvent e(QEvent::KeyPress, kljuc, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
}

// A click as the window system delivers it: at the button's place in its window (a child
// window maximised first, so that the button lies inside the main window).
void klikniKrozProzor(QPushButton* b) {
    for (QWidget* p = b; p; p = p->parentWidget())
        if (auto* okvir = qobject_cast<QMdiSubWindow*>(p)) {
            okvir->showMaximized();
            odradi();
            break;
        }
    QWidget* w = b->window();
    ASSERT_TRUE(w->windowHandle());
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, b->mapTo(w, b->rect().center()));
    odradi();
}

// The window's close box: the MDI frame's of a child window, else the window's own.
void zatvoriOkvir(Prozor* f) {
    if (auto* okvir = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        okvir->close();
    else
        f->close();
    odradi();
}

// The editors of every kind, each opened through the program's own commands.
class IzlazUrednika : public PakovanjeUrednika {
public:
    void SetUp() override {
        PakovanjeUrednika::SetUp();
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                   "VALUES (?, 'UL', 'Ulaz', 'U', 1, 1, 1, 0), (?, 'IZ', 'Izlaz', 'I', 1, 1, 1, 0)"),
                    {kUlaz, kIzlaz});
        Sql::izvrsi(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 1, ?)"),
                    {artikal});
    }

    Prozor* dokument(qint64 registar, const char* ime) {
        novDokument(registar == kNalozi ? "mnuNaloziGK" : registar == kIzvodi ? "mnuIzvodi" : "mnuUlazIzlaz", registar);
        return RegistarProzora::nadji(QString::fromLatin1(ime));
    }
    // The registers window with the goods register chosen in its tree, or none.
    frmRegistratori* registri(qint64 registar) {
        glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
        QApplication::processEvents();
        frmRegistratori* r = frmRegistratori::instanca();
        if (!r) return nullptr;
        r->izaberiGrupu(0);
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(registar));
        if (!c) return nullptr;
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        return r;
    }
    Prozor* pos() {
        frmRegistratori* r = registri(kIzlaz);
        if (!r) return nullptr;
        r->cmdPOS->click();
        odradi();
        return frmPos::instanca();
    }
    Prozor* sastavnice() {
        glavni->stavka(QStringLiteral("mnuProizvodnjaSastavnice"))->trigger();
        odradi();
        frmSastavnice* f = frmSastavnice::instanca();
        if (!f) return nullptr;
        f->cmdUredi->click();
        odradi();
        return f->uredjivanje() ? f : nullptr;
    }
    Prozor* kursevi() {
        glavni->stavka(QStringLiteral("mnuKursnaLista"))->trigger();
        odradi();
        return RegistarProzora::nadji(QStringLiteral("frmKursnalista"));
    }
    static Prozor* novi() {
        frmNovi* f = frmNovi::otvori({QStringLiteral("art"), QStringLiteral("new"), nullptr});
        odradi();
        return f;
    }

    qint64 artikal = 0;
};

struct OpisUrednika {
    const char* naziv;
    std::function<Prozor*(IzlazUrednika*)> otvori;
    // Types work into the editor; returns what shows it, taken again to see it kept.
    std::function<void(Prozor*)> kucaj;
    std::function<QString(Prozor*)> uneto;
    const char* izlaz = "cmdOdustani";
};

// A rate typed into the rate grid's cell as the user types it, ended by Enter.
// A value typed into a grid's cell of the first row, ended by Enter or, with zatvori false, left
// in its open editor.
void kucajUMrezu(QTableView* g, int kolona, const QString& tekst, bool zatvori = true) {
    const QModelIndex i = g->model()->index(0, kolona);
    g->setFocus();
    g->setCurrentIndex(i);
    g->edit(i);
    QApplication::processEvents();
    QLineEdit* e = nullptr;
    for (QLineEdit* l : g->viewport()->findChildren<QLineEdit*>())
        if (!l->isHidden()) e = l;
    ASSERT_TRUE(e);
    e->setText(tekst);
    if (zatvori) taster(e, Qt::Key_Return);
}

void kucajKurs(frmKursnalista* f, const QString& tekst, int kolona = KurseviModel::kSrednji) {
    kucajUMrezu(f->DataGrid1, kolona, tekst);
}

QList<OpisUrednika> urednici() {
    auto zapisnik = [](QWidget* w) { return QString::number(w->findChild<QTableView*>(QStringLiteral("DataGrid1"))->model()->rowCount()); };
    return {
        {"goods", [](IzlazUrednika* t) { return t->dokument(kUlaz, "frmDokument"); },
         [](Prozor* f) { QTest::keyClicks(static_cast<frmDokument*>(f)->txtNap, QStringLiteral("napomena")); },
         [](Prozor* f) { return static_cast<frmDokument*>(f)->txtNap->toPlainText(); }},
        {"transfer", [](IzlazUrednika* t) { return t->dokument(kPrenosi, "frmDokumentPrenos"); },
         [](Prozor* p) {
             auto* f = static_cast<frmDokumentPrenos*>(p);
             QAbstractItemModel* m = f->DataGrid1->model();
             for (int r = 0; r < m->rowCount(); ++r) m->setData(m->index(r, Prenos::kPrenos), QStringLiteral("4"));
         },
         [](Prozor* p) {
             return QString::number(static_cast<frmDokumentPrenos*>(p)->modelStavki()->redovaSaBrojem(Prenos::kPrenos));
         }},
        {"posting order", [](IzlazUrednika* t) { return t->dokument(kNalozi, "frmNalogDok"); },
         [](Prozor* p) {
             auto* f = static_cast<frmNalogDok*>(p);
             f->cbKonto->setCurrentIndex(0);
             f->Text4->setText(QStringLiteral("stavka"));
             f->Text3[0]->setText(QStringLiteral("100"));
             f->Text3[1]->setText(QStringLiteral("0"));
             f->txtKurs->setText(QStringLiteral("117,5"));
             f->cmdSnimiStavku->click();
         },
         zapisnik},
        {"statement", [](IzlazUrednika* t) { return t->dokument(kIzvodi, "frmIzvodDok"); },
         [](Prozor* p) {
             auto* f = static_cast<frmIzvodDok*>(p);
             f->Check1->setChecked(false);
             f->Combo1->setCurrentIndex(0);
             f->Combo2->setEditText(QStringLiteral("uplata"));
             f->Text3[0]->setText(QStringLiteral("100"));
             f->cmdSnimiStavku->click();
         },
         zapisnik},
        {"POS", [](IzlazUrednika* t) { return t->pos(); },
         [](Prozor* p) {
             auto* f = static_cast<frmPos*>(p);
             for (QComboBox* c : {f->comMag, f->comCen, f->comPar}) c->setCurrentIndex(0);
             f->Combo1->setFocus();
             f->Combo1->lineEdit()->insert(QStringLiteral("A1"));
             emit f->Combo1->lineEdit()->textEdited(QStringLiteral("A1"));
             taster(f->Combo1, Qt::Key_Return);
             taster(f->Combo1, Qt::Key_Return);
             f->txtKol->setText(QStringLiteral("1"));
             for (QWidget* w : std::initializer_list<QWidget*>{f->txtKol, f->txtCen, f->txtRab, f->cmdUpis})
                 taster(w, Qt::Key_Return);
         },
         [](Prozor* p) { return QString::number(static_cast<frmPos*>(p)->stavke().size()); }},
        {"bill of materials", [](IzlazUrednika* t) { return t->sastavnice(); },
         [](Prozor* p) {
             auto* f = static_cast<frmSastavnice*>(p);
             f->txtTroOpis->setText(QStringLiteral("Rad"));
             f->txtTroKol->setText(QStringLiteral("2"));
             f->txtTroCen->setText(QStringLiteral("500"));
             f->cmdUpisiTrosak->click();
         },
         [](Prozor* p) { return QString::number(static_cast<frmSastavnice*>(p)->listaTroskova()->model()->rowCount()); }},
        {"record", [](IzlazUrednika*) { return IzlazUrednika::novi(); },
         [](Prozor* p) { QTest::keyClicks(static_cast<frmNovi*>(p)->Text1(0), QStringLiteral("Novi artikal")); },
         [](Prozor* p) { return static_cast<frmNovi*>(p)->Text1(0)->text(); }, "cmdIzlaz"},
        {"rates", [](IzlazUrednika* t) { return t->kursevi(); },
         [](Prozor* p) { kucajKurs(static_cast<frmKursnalista*>(p), QStringLiteral("123,45")); },
         [](Prozor* p) {
             auto* f = static_cast<frmKursnalista*>(p);
             return f->model()->vrednost(0, KurseviModel::kSrednji).toString();
         },
         "cmdIzlaz"},
    };
}

QString pitanje(const Prozor* f) {
    return QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih odbacite?").arg(f->Caption());
}

// Whether the editor still holds its work: the window is there (the bills' window leaves its
// edit mode by its exit button, the window staying).
bool otvoren(const QPointer<Prozor>& f) {
    if (!f || f->jeIstovaren()) return false;
    if (auto* s = qobject_cast<frmSastavnice*>(f.data())) return s->uredjivanje();
    return true;
}

}  // namespace

TEST_F(IzlazUrednika, LeavingAnEditorWithTypedWorkAsksOnceAndNoKeepsIt) {
    const struct {
        const char* opis;
        std::function<void(Prozor*, const char*)> izlaz;
    } izlazi[] = {
        {"Izlaz", [](Prozor* f, const char* dugme) {
             klikniKrozProzor(f->findChild<QPushButton*>(QString::fromLatin1(dugme)));
         }},
        {"close box", [](Prozor* f, const char*) { zatvoriOkvir(f); }},
    };
    for (const OpisUrednika& u : urednici()) {
        for (const auto& iz : izlazi) {
            SCOPED_TRACE(std::string(u.naziv) + " / " + iz.opis);
            QPointer<Prozor> f = u.otvori(this);
            ASSERT_TRUE(f);
            const QString prazno = u.uneto(f);
            u.kucaj(f);
            odradi();
            const QString uneto = u.uneto(f);
            ASSERT_NE(uneto, prazno) << dijalozi.tekstovi().join('|').toStdString();
            const QString p = pitanje(f);
            dijalozi.prikazano.clear();
            dijalozi.odgovori = {O::Ne};
            iz.izlaz(f, u.izlaz);
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{p});
            ASSERT_TRUE(otvoren(f));
            EXPECT_EQ(u.uneto(f), uneto);
            dijalozi.prikazano.clear();
            dijalozi.odgovori = {O::Da};
            iz.izlaz(f, u.izlaz);
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{p});
            EXPECT_FALSE(otvoren(f));
            if (f && !f->jeIstovaren()) f->istovari();
            odradi();
            // Opened again and left untouched: nothing is asked.
            f = u.otvori(this);
            ASSERT_TRUE(f);
            dijalozi.prikazano.clear();
            iz.izlaz(f, u.izlaz);
            EXPECT_EQ(dijalozi.tekstovi(), QStringList());
            EXPECT_FALSE(otvoren(f));
            if (f && !f->jeIstovaren()) f->istovari();
            RegistarProzora::istovariSve();
            odradi();
        }
    }
}

// A warehouse saved or deleted in its window closes the open goods and transfer editors as the
// user closes them: an editor holding typed work asks its own question, No keeps it with its
// work and writes no warehouse, Yes closes it and the warehouse is written. They were closed
// after a question of the warehouse window's own, asked whatever they held, and its Yes
// dropped the typed work without the editor's question.
TEST_F(IzlazUrednika, AWarehouseWrittenClosesAnEditorWithTypedWorkOnlyByItsOwnQuestion) {
    const auto magacina = [] { return broj(QStringLiteral("SELECT count(*) FROM magacin")); };
    const struct {
        const char* opis;
        bool brisanje;
        O odgovor;
    } slucajevi[] = {
        {"save, No", false, O::Ne},
        {"save, Yes", false, O::Da},
        {"delete, No", true, O::Ne},
        {"delete, Yes", true, O::Da},
    };
    for (const OpisUrednika& u : urednici()) {
        if (qstrcmp(u.naziv, "goods") != 0 && qstrcmp(u.naziv, "transfer") != 0) continue;
        for (const auto& s : slucajevi) {
            SCOPED_TRACE(std::string(u.naziv) + " / " + s.opis);
            if (s.brisanje && broj(QStringLiteral("SELECT count(*) FROM magacin WHERE m_naziv = 'Zadnji'")) == 0)
                KoloneZalihaCena::otvoriMagacin({QStringLiteral("Z"), QStringLiteral("Zadnji"), {}, {},
                                                 broj(QStringLiteral("SELECT min(mt_id) FROM magtip")),
                                                 broj(QStringLiteral("SELECT m_pro FROM magacin WHERE m_id = 1"))});
            QPointer<Prozor> f = u.otvori(this);
            ASSERT_TRUE(f);
            u.kucaj(f);
            odradi();
            const QString uneto = u.uneto(f);
            const QString p = pitanje(f);
            glavni->stavka(QStringLiteral("mnuPregledMagacina"))->trigger();
            odradi();
            auto* m = qobject_cast<frmMagacin*>(RegistarProzora::nadji(QStringLiteral("frmMagacin")));
            ASSERT_TRUE(m);
            const qint64 pre = magacina();
            dijalozi.prikazano.clear();
            QStringList pitano;
            if (s.brisanje) {
                const auto stavke = m->List1->findItems(QStringLiteral("Zadnji"), Qt::MatchExactly);
                ASSERT_EQ(stavke.size(), 1);
                m->List1->setCurrentItem(stavke[0]);
                pitano << QStringLiteral("Da li ste sigurni da brišete magacin 'Zadnji'?");
                dijalozi.odgovori = {O::Da, s.odgovor};
                QTest::mouseClick(m->cmdBrisi, Qt::LeftButton);
                odradi();
            } else {
                QTest::mouseClick(m->cmdNov, Qt::LeftButton);
                m->Text1[1]->setText(QStringLiteral("Novi"));
                m->Combo1[0]->setCurrentIndex(0);
                m->Combo1[1]->setCurrentIndex(0);
                dijalozi.odgovori = {s.odgovor};
                QTest::mouseClick(m->cmdSnimi, Qt::LeftButton);
                odradi();
            }
            pitano << p;
            EXPECT_EQ(dijalozi.tekstovi(), pitano);
            if (s.odgovor == O::Ne) {
                ASSERT_TRUE(otvoren(f));
                EXPECT_EQ(u.uneto(f), uneto);
                EXPECT_EQ(magacina(), pre);
            } else {
                EXPECT_FALSE(otvoren(f));
                EXPECT_EQ(magacina(), pre + (s.brisanje ? -1 : 1));
            }
            if (f && !f->jeIstovaren()) f->istovari();
            RegistarProzora::istovariSve();
            odradi();
        }
    }
}

// "Pakovanje baze" with the record editor or the rate window holding typed work: the window
// asks first, No stops the compaction with nothing done and the work kept.
TEST_F(IzlazUrednika, CompactionAsksAboutATypedRecordAndTypedRatesAndNoStopsIt) {
    for (const OpisUrednika& u : urednici()) {
        if (qstrcmp(u.naziv, "record") != 0 && qstrcmp(u.naziv, "rates") != 0) continue;
        SCOPED_TRACE(u.naziv);
        QPointer<Prozor> f = u.otvori(this);
        ASSERT_TRUE(f);
        u.kucaj(f);
        odradi();
        const QString uneto = u.uneto(f);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Ne};
        glavni->stavka(QStringLiteral("mnuPakovanjeBaze"))->trigger();
        odradi();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{pitanje(f)});
        EXPECT_TRUE(QDir(putanja(QStringLiteral("db"))).entryList({QStringLiteral("backup_*")}, QDir::Files).isEmpty());
        EXPECT_FALSE(glavni->jeUgasen());
        ASSERT_TRUE(otvoren(f));
        EXPECT_EQ(u.uneto(f), uneto);
        f->istovari();
        odradi();
    }
}

// The rate window's currency buttons build the window anew (a new currency once saved, a
// delete at once), which drops rates typed and not saved: they ask the one question first, No
// doing nothing and keeping the rates, Yes going on without a second question. Rates typed
// while the new currency's editor is open are asked about when its save would rebuild the
// window. With nothing typed nothing is asked. They were dropped without a word.
TEST_F(IzlazUrednika, TheRateWindowsCurrencyButtonsAskBeforeDroppingTypedRates) {
    auto rate = [this] { return qobject_cast<frmKursnalista*>(kursevi()); };
    auto valuta = [] { return broj(QStringLiteral("SELECT count(*) FROM valute WHERE v_sif = 'GBP'")); };
    auto snimiValutu = [] {
        auto* n = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
        if (!n) return false;
        const QStringList polja = {"GBP", "Funta", "Velika Britanija", "GBP", "1"};
        for (int i = 0; i < polja.size(); ++i) n->Text1(i)->setText(polja[i]);
        klikniKrozProzor(n->dugmeSnimi());
        return true;
    };
    const struct {
        const char* opis;
        bool kucaj;             // a rate typed before the button
        const char* dugme;
        bool kucajPosle;        // a rate typed while the new currency's editor is open
        QList<O> odgovori;
        bool pita;
        bool ostaje;            // the window and its typed rate stay
    } slucajevi[] = {
        {"Nova valuta, No", true, "cmdNova", false, {O::Ne}, true, true},
        {"Nova valuta, Yes", true, "cmdNova", false, {O::Da}, true, false},
        {"Nova valuta, typed while its editor is open, No", false, "cmdNova", true, {O::Ne}, true, true},
        {"Nova valuta, typed while its editor is open, Yes", false, "cmdNova", true, {O::Da}, true, false},
        {"Nova valuta, nothing typed", false, "cmdNova", false, {}, false, false},
        {"Briši valutu, No", true, "cmdBrisi", false, {O::Ne}, true, true},
        {"Briši valutu, Yes", true, "cmdBrisi", false, {O::Da, O::Da}, true, false},
        {"Briši valutu, nothing typed", false, "cmdBrisi", false, {O::Da}, false, false},
    };
    for (const auto& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        Sql::izvrsi(QStringLiteral("DELETE FROM kursnalista WHERE kl_val IN (SELECT v_id FROM valute WHERE v_sif = 'GBP')"));
        Sql::izvrsi(QStringLiteral("DELETE FROM valute WHERE v_sif = 'GBP'"));
        Sql::izvrsi(QStringLiteral("INSERT OR IGNORE INTO valute (v_id, v_skr, v_naziv, v_sif, v_kol) "
                                   "VALUES (1, 'EUR', 'Evro', 'EUR', 1)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_val, kl_dat) SELECT 1, ? WHERE NOT EXISTS "
                                   "(SELECT 1 FROM kursnalista WHERE kl_val = 1)"),
                    {QDate::currentDate()});
        QPointer<frmKursnalista> f = rate();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->model()->vrednost(0, 1).toLongLong(), 1);
        const QString prazno = f->model()->vrednost(0, KurseviModel::kSrednji).toString();
        if (c.kucaj) kucajKurs(f, QStringLiteral("123,45"));
        odradi();
        const QString p = pitanje(f);
        const QString brisanje = QStringLiteral("Da li ste sigurni da brišete valutu:EUR Evro ?");
        dijalozi.prikazano.clear();
        dijalozi.odgovori = c.odgovori;
        klikniKrozProzor(f->findChild<QPushButton*>(QString::fromLatin1(c.dugme)));
        const bool nova = qstrcmp(c.dugme, "cmdNova") == 0;
        if (nova && (!c.kucaj || !c.ostaje)) {
            ASSERT_TRUE(f);
            if (c.kucajPosle) {
                EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
                kucajKurs(f, QStringLiteral("123,45"));
                odradi();
            }
            ASSERT_TRUE(snimiValutu());
            odradi();
            EXPECT_EQ(valuta(), 1);
        }
        QStringList pitano;
        if (c.pita) pitano << p;
        if (!nova && (!c.pita || !c.ostaje)) pitano << brisanje;
        EXPECT_EQ(dijalozi.tekstovi(), pitano);
        if (c.ostaje) {
            ASSERT_TRUE(f && !f->jeIstovaren());
            EXPECT_EQ(f->model()->vrednost(0, KurseviModel::kSrednji).toString(), QStringLiteral("123.45"));
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM valute WHERE v_id = 1")), 1);
            if (!c.kucajPosle) EXPECT_FALSE(RegistarProzora::nadji(QStringLiteral("frmNovi")));
        } else {
            EXPECT_FALSE(f && !f->jeIstovaren());
            auto* nov = qobject_cast<frmKursnalista*>(RegistarProzora::nadji(QStringLiteral("frmKursnalista")));
            ASSERT_TRUE(nov);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM valute WHERE v_id = 1")), nova ? 1 : 0);
            if (nova) EXPECT_EQ(nov->model()->vrednost(0, KurseviModel::kSrednji).toString(), prazno);
        }
        RegistarProzora::istovariSve();
        odradi();
    }
}

// "Podaci o preduzeću" and "Podešavanje" open the record editor afresh: one holding a typed
// record closes first only after the question; No keeps it with the record and opens nothing.
// It was unloaded without a word.
TEST_F(IzlazUrednika, TheMenuThatOpensTheRecordEditorAfreshAsksAboutItsTypedRecord) {
    for (const char* meni : {"mnuPreduzece", "mnuPodesavanje"}) {
        SCOPED_TRACE(meni);
        QPointer<Prozor> f = novi();
        ASSERT_TRUE(f);
        auto* n = static_cast<frmNovi*>(f.data());
        QTest::keyClicks(n->Text1(0), QStringLiteral("Novi artikal"));
        const QString p = pitanje(f);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Ne};
        glavni->stavka(QString::fromLatin1(meni))->trigger();
        odradi();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{p});
        ASSERT_TRUE(otvoren(f));
        EXPECT_EQ(n->vrsta(), QStringLiteral("art"));
        EXPECT_EQ(n->Text1(0)->text(), QStringLiteral("Novi artikal"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Da};
        glavni->stavka(QString::fromLatin1(meni))->trigger();
        odradi();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{p});
        EXPECT_FALSE(otvoren(f));
        auto* nov = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
        ASSERT_TRUE(nov);
        EXPECT_NE(nov->vrsta(), QStringLiteral("art"));
        nov->istovari();
        odradi();
    }
}

namespace {

// The boxes of a window the user sees and can type into, by name: line, combo, date and text
// boxes and check boxes, without a combo's or a date box's own parts and a grid's cell editors.
QStringList vidljivaPolja(const QWidget* f) {
    QStringList imena;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(f) || !w->isEnabled()) continue;
        bool deo = false;
        for (QWidget* r = w->parentWidget(); r && r != f; r = r->parentWidget())
            deo = deo || qobject_cast<QComboBox*>(r) || qobject_cast<QAbstractSpinBox*>(r) ||
                  qobject_cast<QAbstractItemView*>(r);
        if (deo) continue;
        if (auto* t = qobject_cast<QLineEdit*>(w); t && t->isReadOnly()) continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QCheckBox*>(w))
            imena << w->objectName();
    }
    imena.sort();
    return imena;
}

QString tekstPolja(const QWidget* w) {
    if (auto* t = qobject_cast<const QLineEdit*>(w)) return t->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* b = qobject_cast<const QAbstractSpinBox*>(w)) return b->text();
    if (auto* n = qobject_cast<const QPlainTextEdit*>(w)) return n->toPlainText();
    if (auto* k = qobject_cast<const QCheckBox*>(w)) return k->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

// Typed with keys as the user types: a digit into a line or text box (a list that takes typing
// included), a step up in a date box, the next entry of a list, a space on a check box.
void kucajU(QWidget* w) {
    w->setFocus();
    odradi();
    if (qobject_cast<QCheckBox*>(w)) QTest::keyClick(w, Qt::Key_Space);
    else if (qobject_cast<QAbstractSpinBox*>(w)) QTest::keyClick(w, Qt::Key_Up);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
        QTest::keyClick(w, c->currentIndex() + 1 < c->count() ? Qt::Key_Down : Qt::Key_Up);
    else QTest::keyClicks(w, QStringLiteral("7"));
    odradi();
}

// Whether keys bring back what the box holds: a list with no entry chosen has none that does.
bool vracaSe(const QWidget* w) {
    const auto* c = qobject_cast<const QComboBox*>(w);
    return !c || c->isEditable() || c->currentIndex() >= 0;
}

// What the box held typed back: its text typed over all it holds, the step down, the space again.
void vratiU(QWidget* w, const QString& bilo) {
    if (qobject_cast<QCheckBox*>(w)) QTest::keyClick(w, Qt::Key_Space);
    else if (qobject_cast<QAbstractSpinBox*>(w)) QTest::keyClick(w, Qt::Key_Down);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
        QTest::keyClick(w, c->findText(bilo) < c->currentIndex() ? Qt::Key_Up : Qt::Key_Down);
    else {
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (bilo.isEmpty()) QTest::keyClick(w, Qt::Key_Backspace);
        else QTest::keyClicks(w, bilo);
    }
    odradi();
}

// A box of an editor's table: what typing into it alone asks when the editor is left.
struct PoljeUrednika {
    const char* ime;
    enum Pitanje { Nista, Urednika, Stavke } pitanje = Urednika;
};

struct TablicaUrednika {
    const char* naziv;  // as urednici() names the editor
    QList<PoljeUrednika> polja;
    QList<int> kolone;  // a grid's columns that take typing, each typed alone
};

QList<TablicaUrednika> tablice() {
    using P = PoljeUrednika;
    const auto N = P::Nista, U = P::Urednika, S = P::Stavke;
    return {
        {"goods",
         {{"Text1(0)", U}, {"Text1(1)", U}, {"Text1(2)", U}, {"Text1(3)", U}, {"Text1(4)", U}, {"DTPicker1", U},
          {"DTPicker2", U}, {"cbValuta", U}, {"cbTipPDV", U}, {"ComboPar", U}, {"ComboMag", U}, {"ComboCen", U},
          {"chkDevCene", U}, {"txtNap", U}, {"Check2", U}, {"Check1", N}, {"txtFilter", N}, {"chkFilter", N}},
         {}},
        {"transfer",
         {{"Text1(0)", U}, {"Text1(1)", U}, {"DTPicker1", U}, {"DTPicker2", U}, {"cbPar", U}, {"cbMag1", U},
          {"cbCen1", U}, {"cbMag2", U}, {"cbCen2", U}, {"txtNap", U}, {"Check1", N}, {"txtFilter", N}, {"chkFilter", N}},
         {}},
        {"posting order",
         {{"Text1(0)", U}, {"DTPicker1", U}, {"Text1(1)", U}, {"chkPS", U}, {"cbKonto", S}, {"Combo1", S}, {"Text4", S},
          {"Text3(0)", S}, {"Text3(1)", S}, {"cbValuta", S}, {"txtKurs", S}, {"Text3(2)", S}, {"Text3(3)", S},
          {"txtNapomena", S}, {"chkKonto", N}, {"chkPartner", N}, {"chkOpis", N}, {"chkNap", N}},
         {}},
        {"statement",
         {{"Text1(0)", U}, {"DTPicker1", U}, {"Text1(2)", U}, {"Combo1", S}, {"Check1", N}, {"Combo2", S},
          {"Text3(0)", S}, {"Text3(1)", S}, {"txtNapomena", S}},
         {}},
        {"POS",
         {{"Combo1", U}, {"Combo2", U}, {"txtKol", U}, {"txtCen", U}, {"txtRab", U}, {"comMag", N}, {"comCen", N},
          {"comPar", N}, {"Check1", N}},
         {ModelPlacanja::kIznos}},
        {"bill of materials",
         {{"txtTroOpis", U}, {"txtTroKol", U}, {"txtTroCen", U}, {"chkArtKol", N}, {"txtArtFilter", N},
          {"chkArtFilter", N}},
         {}},
        {"record",
         {{"Text1(0)", U}, {"Text1(1)", U}, {"Text1(2)", U}, {"Text1(3)", U}, {"Text1(4)", U}, {"Text1(5)", U},
          {"Text1(6)", U}},
         {}},
        {"rates", {{"DTPicker1", N}, {"Combo1", N}}, {KurseviModel::kKupovni, KurseviModel::kSrednji, KurseviModel::kProdajni}},
    };
}

void PrintTo(const TablicaUrednika& t, std::ostream* o) { *o << t.naziv; }

class KucanjeUrednika : public IzlazUrednika, public ::testing::WithParamInterface<TablicaUrednika> {
public:
    // A second warehouse and currency: their lists have an entry to choose besides the first.
    void SetUp() override {
        IzlazUrednika::SetUp();
        KoloneZalihaCena::otvoriMagacin({QStringLiteral("D"), QStringLiteral("Drugi"), {}, {},
                                         broj(QStringLiteral("SELECT min(mt_id) FROM magtip")),
                                         broj(QStringLiteral("SELECT m_pro FROM magacin WHERE m_id = 1"))});
        Sql::izvrsi(QStringLiteral("INSERT INTO valute (v_skr, v_naziv, v_sif, v_kol) VALUES ('USD', 'Dolar', 'USD', 1)"));
    }
    OpisUrednika urednik() const {
        for (const OpisUrednika& u : urednici())
            if (qstrcmp(u.naziv, GetParam().naziv) == 0) return u;
        return {};
    }
    QString pitanjeZa(const Prozor* f, PoljeUrednika::Pitanje p) const {
        if (p == PoljeUrednika::Nista) return {};
        if (p == PoljeUrednika::Urednika) return pitanje(f);
        return qobject_cast<const frmNalogDok*>(f) ? NaloziGK::porukaNeupisaneStavke() : Izvodi::porukaNeupisaneStavke();
    }
    // Leaves the editor by its exit button, answering Yes: what was asked.
    QStringList izadji(QPointer<Prozor> f, const char* dugme) {
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {O::Da, O::Da};
        klikniKrozProzor(f->findChild<QPushButton*>(QString::fromLatin1(dugme)));
        const QStringList pitano = dijalozi.tekstovi();
        EXPECT_FALSE(otvoren(f));
        if (f && !f->jeIstovaren()) f->istovari();
        RegistarProzora::istovariSve();
        odradi();
        return pitano;
    }
};

}  // namespace

// Whatever the user typed into any box of an editor is typed work: each entry box of every
// editor typed alone, then Izlaz, asks the one question (a line's own question for the boxes
// of an entry line); a box holding the user's view or settings kept on their own asks nothing,
// nor does an editor left untouched. A box typed back to what it held asks as the editor
// counts it: nothing for a header's box, the line's question for an entry line, which counts
// every keystroke. The statement's rate typed alone was dropped without a word, and so were
// the goods editor's cost line, the bill's copied cost line left as copied asked, and a POS
// article, quantity, price, discount or payment typed and not added.
TEST_P(KucanjeUrednika, EveryEntryBoxTypedAloneAsksOnceWhenTheEditorIsLeft) {
    const TablicaUrednika& t = GetParam();
    const OpisUrednika u = urednik();
    ASSERT_TRUE(u.naziv);
    {
        SCOPED_TRACE("untouched");
        QPointer<Prozor> f = u.otvori(this);
        ASSERT_TRUE(f);
        QStringList imena;
        for (const PoljeUrednika& p : t.polja) imena << QString::fromLatin1(p.ime);
        imena.sort();
        // The table names every box the editor shows.
        EXPECT_EQ(vidljivaPolja(f), imena);
        EXPECT_EQ(izadji(f, u.izlaz), QStringList());
    }
    for (const PoljeUrednika& p : t.polja) {
        for (const bool vraceno : {false, true}) {
            SCOPED_TRACE(std::string(p.ime) + (vraceno ? " typed back" : ""));
            QPointer<Prozor> f = u.otvori(this);
            ASSERT_TRUE(f);
            QWidget* w = f->findChild<QWidget*>(QString::fromLatin1(p.ime));
            ASSERT_TRUE(w);
            const QString bilo = tekstPolja(w);
            const QString q = pitanjeZa(f, p.pitanje);
            // A list of one entry, chosen, takes no other.
            const auto* c = qobject_cast<const QComboBox*>(w);
            const bool jedna = c && !c->isEditable() && c->count() == 1 && c->currentIndex() == 0;
            if (jedna || (vraceno && !vracaSe(w))) {
                izadji(f, u.izlaz);
                continue;
            }
            kucajU(w);
            if (p.pitanje != PoljeUrednika::Nista) EXPECT_NE(tekstPolja(w), bilo);
            if (vraceno) {
                vratiU(w, bilo);
                EXPECT_EQ(tekstPolja(w), bilo);
            }
            const bool pita = p.pitanje != PoljeUrednika::Nista && (!vraceno || p.pitanje == PoljeUrednika::Stavke);
            EXPECT_EQ(izadji(f, u.izlaz), pita ? QStringList{q} : QStringList());
        }
    }
    for (const int k : t.kolone)
        for (const bool zatvoreno : {true, false}) {
            SCOPED_TRACE("column " + std::to_string(k) + (zatvoreno ? "" : ", its editor open"));
            QPointer<Prozor> f = u.otvori(this);
            ASSERT_TRUE(f);
            const QString q = pitanje(f);
            kucajUMrezu(f->findChild<QTableView*>(QStringLiteral("DataGrid1")), k, QStringLiteral("123,45"), zatvoreno);
            odradi();
            EXPECT_EQ(izadji(f, u.izlaz), QStringList{q});
        }
}

INSTANTIATE_TEST_SUITE_P(Urednici, KucanjeUrednika, ::testing::ValuesIn(tablice()),
                         [](const ::testing::TestParamInfo<TablicaUrednika>& i) {
                             std::string ime;
                             for (const char* c = i.param.naziv; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) ime += *c;
                             return ime;
                         });

namespace {

constexpr qint64 kUsluge = 64;

// What each key left for the event loop done, as it is before a user's next key: each pass
// handles what the pass before it posted.
void dovrsi() {
    for (int i = 0; i < 8; ++i) QApplication::processEvents();
}

// Keys typed as a user types them, each to the widget that has the focus then, delivered by
// the running event loop, the next one after what the one before posted has been handled.
void kucajTastere(QWidget* u, const QList<Qt::Key>& tasteri) {
    QEventLoop petlja;
    qsizetype i = 0;
    std::function<void()> sledeci = [&] {
        dovrsi();
        if (i == tasteri.size()) {
            petlja.quit();
            return;
        }
        QWidget* w = u->window()->focusWidget();
        QTest::keyClick(w ? w : u, tasteri[i++]);
        QTimer::singleShot(0, &petlja, sledeci);
    };
    QTimer::singleShot(0, &petlja, sledeci);
    petlja.exec();
}

// A grid's cell made current, the grid holding the focus, as a click on it leaves it.
void naCeliju(QTableView* g, int red, int kolona) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(red, kolona));
    dovrsi();
}

QString celija(QTableView* g, int red, int kolona) { return g->model()->index(red, kolona).data(Qt::EditRole).toString(); }

// The editors whose grids take typing, new and stored, each opened through the registers window.
class MrezaUrednika : public IzlazUrednika {
public:
    void SetUp() override {
        IzlazUrednika::SetUp();
        // Two pieces to the alternative unit: a quantity typed shows its other unit changed.
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_ajm = 'pak', a_ajmk = 2 WHERE a_id = ?"), {PakovanjeUrednika::artikal});
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                   "VALUES (?, 'US', 'Usluge', 'U', 0, 0, 0, 0)"),
                    {kUsluge});
    }
    // A stored receipt of 4 pieces at 100, and a stored service document of one line.
    qint64 sacuvanUlaz() {
        const qint64 d = dokumentU(kUlaz);
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
                                   "VALUES (?, ?, 1, date('now'), 4, 100, 0, 0, 150)"),
                    {d, PakovanjeUrednika::artikal});
        return d;
    }
    qint64 sacuvaneUsluge() {
        const qint64 d = dokumentU(kUsluge);
        Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dok, u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_osnpdv, u_par) "
                                   "VALUES (?, date('now'), 'Prevoz', 3, 50, 0, 0, 150, 1)"),
                    {d});
        return d;
    }
    // The stored document opened for a change by the registers window's button.
    Prozor* izmena(qint64 registar, qint64 dokument) {
        frmRegistratori* r = registri(registar);
        if (!r) return nullptr;
        ModelDokumenata* m = r->modelDokumenata();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == dokument) r->DataGrid1->setCurrentIndex(m->index(i, 1));
        r->cmdIzmeniDok->click();
        odradi();
        return RegistarProzora::nadji(QStringLiteral("frmDokument"));
    }

private:
    static qint64 dokumentU(qint64 registar) {
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, d_par, "
                                         "d_kurs, d_real) VALUES (?, '7', date('now'), date('now'), date('now'), '10:00:00', "
                                         "1, 1, 1, 1)"),
                          {registar});
    }
};

// An editor whose grid takes typing, and the grid.
struct MrezaZaKucanje {
    const char* naziv;
    std::function<Prozor*(MrezaUrednika*)> otvori;
    const char* mreza = "DataGrid1";
    const char* izlaz = "cmdOdustani";
};

MrezaZaKucanje robe() { return {"goods", [](MrezaUrednika* t) { return t->dokument(kUlaz, "frmDokument"); }}; }
MrezaZaKucanje sacuvaneRobe() {
    return {"stored goods", [](MrezaUrednika* t) { return t->izmena(kUlaz, t->sacuvanUlaz()); }};
}
MrezaZaKucanje sacuvanihUsluga() {
    return {"stored services", [](MrezaUrednika* t) { return t->izmena(kUsluge, t->sacuvaneUsluge()); }, "DataGrid2"};
}
MrezaZaKucanje prenosa() {
    return {"transfer", [](MrezaUrednika* t) { return t->dokument(kPrenosi, "frmDokumentPrenos"); }};
}
MrezaZaKucanje kase() { return {"POS", [](MrezaUrednika* t) { return t->pos(); }}; }
MrezaZaKucanje kurseva() { return {"rates", [](MrezaUrednika* t) { return t->kursevi(); }, "DataGrid1", "cmdIzlaz"}; }
MrezaZaKucanje sastavnica() { return {"bill of materials", [](MrezaUrednika* t) { return t->sastavnice(); }, "DataGrid2"}; }

// The editor opened and the cell of its grid made current: the grid, or none when the editor,
// the grid or the grid's row is missing.
QTableView* otvoriNaCeliji(MrezaUrednika* t, const MrezaZaKucanje& m, QPointer<Prozor>& f, int red, int kolona) {
    f = m.otvori(t);
    auto* g = f ? f->findChild<QTableView*>(QString::fromLatin1(m.mreza)) : nullptr;
    if (!g || g->model()->rowCount() <= red) return nullptr;
    naCeliju(g, 0, kolona);
    return g;
}

// How a cell typed into is left, and how the editor is left then.
enum class Ostavljena { Tab, TabTab, TabEsc };
enum class Izlazak { Dugme, Okvir, Glavni };

// The editor left that way: its exit button clicked through the window system, its close box,
// or the main window's close.
void napusti(Izlazak i, Prozor* f, const char* dugme, frmMain* glavni) {
    switch (i) {
    case Izlazak::Dugme: klikniKrozProzor(f->findChild<QPushButton*>(QString::fromLatin1(dugme))); break;
    case Izlazak::Okvir: zatvoriOkvir(f); break;
    case Izlazak::Glavni:
        glavni->close();
        odradi();
        break;
    }
}

struct OstavljenaCelija {
    MrezaZaKucanje mreza;
    int kolona;
    Ostavljena tasteri;
    Izlazak izlazak;
};

void PrintTo(const OstavljenaCelija& c, std::ostream* o) {
    *o << c.mreza.naziv << " column " << c.kolona << " " << int(c.tasteri) << " " << int(c.izlazak);
}

// Each column that takes typing in each grid, each way of leaving the cell and each way of
// leaving the editor at least once, new and stored documents.
QList<OstavljenaCelija> ostavljeneCelije() {
    using O = Ostavljena;
    using I = Izlazak;
    return {
        {robe(), 5, O::Tab, I::Dugme},
        {robe(), 5, O::TabTab, I::Okvir},
        {robe(), 5, O::TabEsc, I::Glavni},
        {robe(), 6, O::Tab, I::Okvir},
        {sacuvaneRobe(), 5, O::TabEsc, I::Dugme},
        {sacuvaneRobe(), 6, O::TabTab, I::Glavni},
        {sacuvaneRobe(), 7, O::Tab, I::Okvir},
        {sacuvaneRobe(), 8, O::TabEsc, I::Okvir},
        {sacuvaneRobe(), 9, O::Tab, I::Glavni},
        {sacuvanihUsluga(), 3, O::Tab, I::Dugme},
        {sacuvanihUsluga(), 4, O::TabTab, I::Glavni},
        {prenosa(), Prenos::kPrenos, O::TabTab, I::Dugme},
        {prenosa(), Prenos::kAltPrenos, O::TabEsc, I::Okvir},
        {kase(), ModelPlacanja::kIznos, O::Tab, I::Glavni},
        {kurseva(), KurseviModel::kKupovni, O::TabEsc, I::Glavni},
        {kurseva(), KurseviModel::kSrednji, O::Tab, I::Dugme},
        {kurseva(), KurseviModel::kSrednji, O::TabTab, I::Okvir},
        {sastavnica(), Sastavnice::rKol, O::TabTab, I::Dugme},
    };
}

class OstavljeneCelije : public MrezaUrednika, public ::testing::WithParamInterface<OstavljenaCelija> {};

}  // namespace

// A cell typed into and left by Tab (Tab Tab, Tab Esc) is typed work wherever the cursor
// stands: Izlaz, the close box and the main window's close each ask the one question, No keeps
// the editor with what was typed, Yes closes it. The goods editor's line reached its work
// table only when the cursor left the row, and the editor closed without a word; the rate
// window handed the next rate's editor, only entered, over and refused it before asking.
TEST_P(OstavljeneCelije, AGridCellTypedAndLeftByTabAsksOnceWhenTheEditorIsLeft) {
    const OstavljenaCelija& c = GetParam();
    QPointer<Prozor> f;
    QTableView* g = otvoriNaCeliji(this, c.mreza, f, 0, c.kolona);
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->model()->flags(g->currentIndex()) & Qt::ItemIsEditable);
    QList<Qt::Key> tasteri = {Qt::Key_7, Qt::Key_Tab};
    if (c.tasteri == Ostavljena::TabTab) tasteri << Qt::Key_Tab;
    if (c.tasteri == Ostavljena::TabEsc) tasteri << Qt::Key_Escape;
    kucajTastere(g, tasteri);
    EXPECT_EQ(celija(g, 0, c.kolona), QStringLiteral("7"));
    const QString p = pitanje(f);
    const auto izadji = [&] { napusti(c.izlazak, f, c.mreza.izlaz, glavni.get()); };
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {O::Ne};
    izadji();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{p});
    ASSERT_TRUE(otvoren(f));
    EXPECT_FALSE(glavni->jeUgasen());
    EXPECT_EQ(celija(g, 0, c.kolona), QStringLiteral("7"));
    // Yes closes it (the main window's Yes would end the program: the editor's own exit then).
    if (c.izlazak == Izlazak::Glavni) return;
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {O::Da};
    izadji();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{p});
    EXPECT_FALSE(otvoren(f));
}

INSTANTIATE_TEST_SUITE_P(Mreze, OstavljeneCelije, ::testing::ValuesIn(ostavljeneCelije()));

namespace {

// What an editor holds when it is left: nothing typed, a line typed and left by Tab, or a line
// still in its open cell editor.
enum class Kucano { Nista, Tab, UCeliji };

struct NapustanjeUrednika {
    MrezaZaKucanje mreza;
    int kolona;  // the quantity typed into
    Kucano kucano;
    Izlazak izlazak;
};

void PrintTo(const NapustanjeUrednika& z, std::ostream* o) {
    const char* kucano[] = {"nothing typed", "a line left by Tab", "a line in its cell editor"};
    const char* izlazak[] = {"Izlaz", "the close box", "the main window's close"};
    *o << z.mreza.naziv << ", " << kucano[int(z.kucano)] << ", " << izlazak[int(z.izlazak)];
}

// The goods editor, new and stored, each way of leaving it with and without a typed line; the
// transfer editor, whose grid is over the same work table, beside them.
QList<NapustanjeUrednika> napustanjaUrednika() {
    QList<NapustanjeUrednika> l;
    for (const MrezaZaKucanje& m : {robe(), sacuvaneRobe()})
        for (const Kucano k : {Kucano::Nista, Kucano::Tab, Kucano::UCeliji})
            for (const Izlazak i : {Izlazak::Dugme, Izlazak::Okvir, Izlazak::Glavni}) l.append({m, 5, k, i});
    l.append({{prenosa(), Prenos::kPrenos, Kucano::Nista, Izlazak::Dugme},
              {prenosa(), Prenos::kPrenos, Kucano::Tab, Izlazak::Okvir}});
    return l;
}

class ZatvaranjeUzTudjiUpis : public MrezaUrednika, public ::testing::WithParamInterface<NapustanjeUrednika> {};

}  // namespace

// An editor left while another instance holds the file's write lock: with nothing typed it
// closes without a box, with a typed line it asks the one question, and neither waits for the
// lock (the program's connection counts each wait and gives up at once, so a wait shows as a
// count, whatever the machine's speed). The goods editor stored its current row in a write that
// took the lock even when no row was being edited: Izlaz waited out the other's write, showed
// the failed procedure's box and stayed open, and the program could not be closed.
TEST_P(ZatvaranjeUzTudjiUpis, AnEditorLeftBesideAnotherInstancesWriteWaitsForNoLock) {
    const NapustanjeUrednika& z = GetParam();
    QPointer<Prozor> f;
    QTableView* g = otvoriNaCeliji(this, z.mreza, f, 0, z.kolona);
    ASSERT_TRUE(g);
    if (z.kucano == Kucano::Tab) kucajTastere(g, {Qt::Key_7, Qt::Key_Tab});
    if (z.kucano == Kucano::UCeliji) kucajTastere(g, {Qt::Key_7});
    const QString p = pitanje(f);
    UpisDrugeInstance druga(Baza::putanja());
    ASSERT_TRUE(druga.drzi());
    BrojacCekanja cekanja;
    const auto izadji = [&] { napusti(z.izlazak, f, z.mreza.izlaz, glavni.get()); };
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {O::Ne};
    izadji();
    EXPECT_EQ(cekanja.puta(), 0);
    if (z.kucano == Kucano::Nista) {
        EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), "");
        EXPECT_FALSE(otvoren(f));
        if (z.izlazak == Izlazak::Glavni) EXPECT_TRUE(glavni->jeUgasen());
        return;
    }
    EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), p.toStdString());
    ASSERT_TRUE(otvoren(f));
    EXPECT_EQ(celija(g, 0, z.kolona), QStringLiteral("7"));
    // Yes closes it, the other's write still open (the main window's Yes would end the program).
    if (z.izlazak == Izlazak::Glavni) return;
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {O::Da};
    izadji();
    EXPECT_EQ(cekanja.puta(), 0);
    EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), p.toStdString());
    EXPECT_FALSE(otvoren(f));
}

INSTANTIATE_TEST_SUITE_P(Mreze, ZatvaranjeUzTudjiUpis, ::testing::ValuesIn(napustanjaUrednika()));

// The windows with a stored tree (registers, stock, partners), closed by their close box as they
// were loaded while another instance holds the file's write lock: each closes without a box and
// without waiting for the lock. Each stored every node's expansion on closing, unchanged or
// not, in a write that waited out the other's write and then showed that the file was locked;
// the program's close, which closes the registers window, waited the same.
TEST_F(IzlazUrednika, ATreeWindowClosedAsLoadedWaitsForNoLock) {
    Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_txt, v_nad) VALUES (1, 'Roba', 0)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO tippar (t_id, t_nad, t_naziv) VALUES (1, 0, 'Kupci')"));
    const std::pair<const char*, const char*> prozori[] = {
        {"mnuUlazIzlaz", "frmRegistratori"}, {"mnuPregledZaliha", "frmZalihe"}, {"mnuPregledPartnera", "frmPartneri"}};
    for (const auto& [meni, ime] : prozori) {
        SCOPED_TRACE(ime);
        glavni->stavka(QString::fromLatin1(meni))->trigger();
        odradi();
        QPointer<Prozor> f = RegistarProzora::nadji(QString::fromLatin1(ime));
        ASSERT_TRUE(f);
        UpisDrugeInstance druga(Baza::putanja());
        ASSERT_TRUE(druga.drzi());
        BrojacCekanja cekanja;
        dijalozi.prikazano.clear();
        zatvoriOkvir(f);
        EXPECT_EQ(cekanja.puta(), 0);
        EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), "");
        EXPECT_FALSE(RegistarProzora::jeUcitan(QString::fromLatin1(ime)));
    }
}

namespace {

// A cell typed into, left by Tab or Enter, and the key typed next: where it goes and what the
// cells hold then.
struct SledeciTaster {
    MrezaZaKucanje mreza;
    int kolona;
    Qt::Key taster;  // Tab or Enter
    QString prvo;    // typed into the cell first
    int sledeciRed, sledecaKolona;
    Qt::Key kraj;    // what ends the next cell's editor
    QString ocekivano, prvoPosle;  // the next cell's value and the first cell's (empty: not looked at)
};

void PrintTo(const SledeciTaster& s, std::ostream* o) {
    *o << s.mreza.naziv << " column " << s.kolona << (s.taster == Qt::Key_Tab ? " Tab" : " Enter");
}

// The grids that open a cell's editor when a cell is entered, each by Tab and by Enter where
// the key stays in the grid (Enter saves the transfer; the material and payment grids have no
// typed cell after theirs).
QList<SledeciTaster> sledeciTasteri() {
    const int kol = 5, alt = 6;
    return {
        {robe(), kol, Qt::Key_Tab, QStringLiteral("5"), 0, alt, Qt::Key_Return, QStringLiteral("7"), QStringLiteral("14")},
        {robe(), kol, Qt::Key_Return, QStringLiteral("5"), 0, kol, Qt::Key_Return, QStringLiteral("7"), {}},
        {sacuvaneRobe(), 7, Qt::Key_Tab, QStringLiteral("90"), 0, 8, Qt::Key_Return, QStringLiteral("7"), QStringLiteral("90")},
        {prenosa(), Prenos::kPrenos, Qt::Key_Tab, QStringLiteral("5"), 0, Prenos::kAltPrenos, Qt::Key_Tab,
         QStringLiteral("7"), QStringLiteral("14")},
        {kase(), ModelPlacanja::kIznos, Qt::Key_Return, QStringLiteral("5"), 1, ModelPlacanja::kIznos, Qt::Key_Return,
         QStringLiteral("7"), {}},
        {kurseva(), KurseviModel::kKupovni, Qt::Key_Tab, QStringLiteral("117,2"), 0, KurseviModel::kSrednji,
         Qt::Key_Return, QStringLiteral("7"), QStringLiteral("117,2")},
        {kurseva(), KurseviModel::kSrednji, Qt::Key_Return, QStringLiteral("117,2"), 0, KurseviModel::kSrednji,
         Qt::Key_Return, QStringLiteral("7"), {}},
        {sastavnica(), Sastavnice::rKol, Qt::Key_Return, QStringLiteral("5"), 0, Sastavnice::rKol, Qt::Key_Return,
         QStringLiteral("7"), {}},
    };
}

class SledeciTasteri : public MrezaUrednika, public ::testing::WithParamInterface<SledeciTaster> {};

QList<Qt::Key> tasteriTeksta(const QString& t) {
    QList<Qt::Key> k;
    for (const QChar c : t) k << (c == QLatin1Char(',') ? Qt::Key_Comma : Qt::Key(Qt::Key_0 + c.digitValue()));
    return k;
}

}  // namespace

// A value typed into a cell and left by Tab or Enter, then a key typed where the cursor went:
// the key replaces that cell's value. Tab opened the next cell's editor, and the value handed
// over from the cell before put its text in again, unselected, the cursor after it: 7, Tab, 7
// made the quantity 77.
TEST_P(SledeciTasteri, TheKeyTypedIntoTheCellEnteredReplacesItsValue) {
    const SledeciTaster& s = GetParam();
    QPointer<Prozor> f;
    QTableView* g = otvoriNaCeliji(this, s.mreza, f, s.sledeciRed, s.kolona);
    ASSERT_TRUE(g);
    kucajTastere(g, tasteriTeksta(s.prvo) << s.taster);
    dijalozi.prikazano.clear();
    kucajTastere(g, QList<Qt::Key>{Qt::Key_7, s.kraj});
    EXPECT_EQ(celija(g, s.sledeciRed, s.sledecaKolona), s.ocekivano);
    if (!s.prvoPosle.isEmpty()) EXPECT_EQ(celija(g, 0, s.kolona), s.prvoPosle);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Mreze, SledeciTasteri, ::testing::ValuesIn(sledeciTasteri()));

namespace {

// What a save says when another workstation holds the file's write lock past the program's wait.
QString porukaZauzete() {
    return QStringLiteral("Druga radna stanica upravo upisuje u bazu podataka, pa ništa nije upisano. "
                          "Pokušajte ponovo kada ona završi.");
}

// An entry of a list chosen as the user chooses it: the list given the focus and the arrow keys
// typed, each delivered by the running event loop, until the entry shows.
void izaberiStrelicama(QComboBox* c, int indeks) {
    c->setFocus();
    dovrsi();
    for (int i = 0; i <= c->count() && c->currentIndex() != indeks; ++i)
        kucajTastere(c, {c->currentIndex() < indeks ? Qt::Key_Down : Qt::Key_Up});
}

// The editors beside a second warehouse whose stock differs from the first's: 10 pieces (5
// packs) in the main warehouse, 7 (3.5 packs) in the second, so a column of the warehouse not
// shown is told from one of the warehouse shown.
class RadUzTudjiUpis : public MrezaUrednika {
public:
    void SetUp() override {
        MrezaUrednika::SetUp();
        KoloneZalihaCena::Magacin m;
        m.sifra = QStringLiteral("M2");
        m.naziv = QStringLiteral("Magacin 2");
        m.tip = 1;
        m.prodajni = 1;
        drugi = KoloneZalihaCena::otvoriMagacin(m).id;
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET %1 = 7 WHERE z_art = ?").arg(Sql::kolonaZaliha(drugi)),
                    {PakovanjeUrednika::artikal});
    }
    // Another instance takes the file's write lock; the program's connection counts each wait
    // and gives up at once.
    void zauzmi() {
        druga.emplace(Baza::putanja());
        EXPECT_TRUE(druga->drzi());
        cekanja.emplace();
    }
    // Snimi while the other's write is open: it says plainly that another workstation is
    // writing, the editor stays with what was typed (zadrzano looks); once the other's write
    // ends, Snimi stores it and the editor closes.
    void snimiPosleTudjegUpisa(const QPointer<Prozor>& p, QPushButton* snimi, const std::function<void()>& zadrzano) {
        dijalozi.prikazano.clear();
        snimi->click();
        odradi();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{porukaZauzete()});
        ASSERT_TRUE(otvoren(p));
        zadrzano();
        cekanja.reset();
        druga.reset();
        dijalozi.prikazano.clear();
        snimi->click();
        odradi();
        EXPECT_FALSE(otvoren(p)) << dijalozi.tekstovi().join('|').toStdString();
    }

    qint64 drugi = 0;
    std::optional<UpisDrugeInstance> druga;
    std::optional<BrojacCekanja> cekanja;
};

struct DokumentUzUpis {
    const char* naziv;
    bool sacuvan;
};

void PrintTo(const DokumentUzUpis& d, std::ostream* o) { *o << d.naziv; }

class RobaUzTudjiUpis : public RadUzTudjiUpis, public ::testing::WithParamInterface<DokumentUzUpis> {};

}  // namespace

// The goods editor, new and stored, opened while another instance holds the file's write lock;
// its partner, discount, warehouse and VAT type chosen and a line typed: nothing waits for the
// lock (the program's connection counts each wait and gives up at once) and no box is shown,
// the stock columns being those of the warehouse shown. Snimi then says plainly that another
// workstation is writing and keeps what was typed; once the other's write ends, Snimi stores it.
// Each of these steps wrote the connection's own work tables in a write that took the file's
// lock: the opening waited out the other's write and failed with "database is locked".
TEST_P(RobaUzTudjiUpis, TheGoodsEditorsOwnWorkBesideAnotherInstancesWriteWaitsForNoLock) {
    const DokumentUzUpis& d = GetParam();
    const qint64 sacuvan = d.sacuvan ? sacuvanUlaz() : 0;
    zauzmi();
    dijalozi.prikazano.clear();
    QPointer<Prozor> p = d.sacuvan ? izmena(kUlaz, sacuvan) : dokument(kUlaz, "frmDokument");
    auto* f = qobject_cast<frmDokument*>(p.data());
    ASSERT_TRUE(f) << dijalozi.tekstovi().join('|').toStdString();
    if (!d.sacuvan) izaberiStrelicama(f->ComboPar, f->ComboPar->findText(QStringLiteral("Alfa")));
    f->Text1[3]->setFocus();
    f->Text1[3]->selectAll();
    kucajTastere(f->Text1[3], {Qt::Key_5});
    izaberiStrelicama(f->ComboMag, f->ComboMag->findText(QStringLiteral("Magacin 2")));
    izaberiStrelicama(f->cbTipPDV, (f->cbTipPDV->currentIndex() + 1) % f->cbTipPDV->count());
    QTableView* g = f->DataGrid1;
    ASSERT_GT(g->model()->rowCount(), 0);
    naCeliju(g, 0, 5);
    kucajTastere(g, {Qt::Key_7, Qt::Key_Tab});
    EXPECT_EQ(cekanja->puta(), 0);
    EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), "");
    EXPECT_EQ(celija(g, 0, 3), QStringLiteral("7 kom"));
    EXPECT_EQ(celija(g, 0, 4), QStringLiteral("3,5 pak"));
    EXPECT_EQ(celija(g, 0, 5), QStringLiteral("7"));

    snimiPosleTudjegUpisa(p, f->cmdSnimi, [&] {
        EXPECT_EQ(celija(g, 0, 5), QStringLiteral("7"));
        EXPECT_EQ(f->Text1[3]->text(), QStringLiteral("5"));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_mag = ?"), {drugi}), 0);
    });
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_mag = ? AND u_kol = 7"), {drugi}), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_mag <> ?"), {drugi}), 0);
}

INSTANTIATE_TEST_SUITE_P(Mreze, RobaUzTudjiUpis,
                         ::testing::Values(DokumentUzUpis{"new", false}, DokumentUzUpis{"stored", true}));

// The transfer editor opened while another instance holds the file's write lock, its partner
// and second warehouse chosen and a quantity typed: no wait, no box, the second warehouse's
// columns its own; Snimi says plainly that another workstation is writing and keeps the
// quantity, and stores it once the other's write ends. Its opening and each change of its
// header filled its work table in a write that waited out the other's and failed.
TEST_F(RadUzTudjiUpis, TheTransferEditorsOwnWorkBesideAnotherInstancesWriteWaitsForNoLock) {
    zauzmi();
    dijalozi.prikazano.clear();
    QPointer<Prozor> p = dokument(kPrenosi, "frmDokumentPrenos");
    auto* f = qobject_cast<frmDokumentPrenos*>(p.data());
    ASSERT_TRUE(f) << dijalozi.tekstovi().join('|').toStdString();
    izaberiStrelicama(f->cbPar, f->cbPar->findText(QStringLiteral("Alfa")));
    izaberiStrelicama(f->cbMag2, f->cbMag2->findText(QStringLiteral("Magacin 2")));
    QTableView* g = f->DataGrid1;
    ASSERT_GT(g->model()->rowCount(), 0);
    naCeliju(g, 0, Prenos::kPrenos);
    kucajTastere(g, {Qt::Key_4, Qt::Key_Tab});
    EXPECT_EQ(cekanja->puta(), 0);
    EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), "");
    EXPECT_EQ(celija(g, 0, Prenos::kMag1), QStringLiteral("10,00 kom"));
    EXPECT_EQ(celija(g, 0, Prenos::kMag2), QStringLiteral("7,00 kom"));
    EXPECT_EQ(celija(g, 0, Prenos::kAltMag2), QStringLiteral("3,50 pak"));
    EXPECT_EQ(celija(g, 0, Prenos::kPrenos), QStringLiteral("4"));

    snimiPosleTudjegUpisa(p, f->cmdSnimi, [&] { EXPECT_EQ(celija(g, 0, Prenos::kPrenos), QStringLiteral("4")); });
    const qint64 id = broj(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {kPrenosi});
    EXPECT_EQ(broj(QStringLiteral("SELECT d_mag2 FROM dokumenti WHERE d_id = ?"), {id}), drugi);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_dok = ? AND i_kol = 4"), {id}), 1);
}

// A warehouse chosen in the goods editor while the step that fills its lines fails: the box
// tells the failure and the stock columns are both the chosen warehouse's, never one of them
// from the warehouse before. The stock in the alternative unit came from a column that step
// filled, so a failed step left the earlier warehouse's 5 packs beside the new one's 7 pieces.
TEST_F(RadUzTudjiUpis, AWarehouseChangeWhoseStepFailsShowsNoColumnOfTheWarehouseBefore) {
    QPointer<Prozor> p = dokument(kUlaz, "frmDokument");
    auto* f = qobject_cast<frmDokument*>(p.data());
    ASSERT_TRUE(f) << dijalozi.tekstovi().join('|').toStdString();
    QTableView* g = f->DataGrid1;
    ASSERT_GT(g->model()->rowCount(), 0);
    ASSERT_EQ(celija(g, 0, 3), QStringLiteral("10 kom"));
    ASSERT_EQ(celija(g, 0, 4), QStringLiteral("5 pak"));
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER kvar BEFORE UPDATE ON tmpui%1 BEGIN SELECT RAISE(ABORT, 'kvar'); END")
                    .arg(P::ProcesID));
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {O::Da};
    izaberiStrelicama(f->ComboMag, f->ComboMag->findText(QStringLiteral("Magacin 2")));
    EXPECT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(celija(g, 0, 3), QStringLiteral("7 kom"));
    EXPECT_EQ(celija(g, 0, 4), QStringLiteral("3,5 pak"));
}

// Every editor opened and typed into while another instance holds the file's write lock: the
// goods and transfer editors, the posting order and the bank statement with a line added, the
// point of sale with a line, the bill of materials in its edit mode with a cost added, the
// record and a rate typed. None waits for the lock (the program's connection counts each wait
// and gives up at once), none shows a box, each shows what was typed. Their openings and
// lines went to their own work tables in writes that took the file's lock, and the bill's work
// tables were in the file itself.
TEST_F(IzlazUrednika, EveryEditorOpenedAndTypedIntoBesideAnotherInstancesWriteWaitsForNoLock) {
    for (const OpisUrednika& u : urednici()) {
        SCOPED_TRACE(u.naziv);
        QString prazno, uneto;
        {
            UpisDrugeInstance druga(Baza::putanja());
            ASSERT_TRUE(druga.drzi());
            BrojacCekanja cekanja;
            dijalozi.prikazano.clear();
            QPointer<Prozor> f = u.otvori(this);
            ASSERT_TRUE(f) << dijalozi.tekstovi().join('|').toStdString();
            prazno = u.uneto(f);
            u.kucaj(f);
            odradi();
            uneto = u.uneto(f);
            EXPECT_EQ(cekanja.puta(), 0);
            EXPECT_EQ(dijalozi.tekstovi().join('|').toStdString(), "");
        }
        EXPECT_NE(uneto, prazno);
        dijalozi.odgovori = {O::Da};
        RegistarProzora::istovariSve();
        odradi();
    }
}

namespace {

// A command of a window run as the user's click runs it: from the running event loop.
void izPetlje(const std::function<void()>& komanda) {
    QEventLoop petlja;
    QTimer::singleShot(0, &petlja, [&] {
        komanda();
        petlja.quit();
    });
    petlja.exec();
}

// A write of a window that waits for another instance's write lock: the window, made ready for
// it (a document typed, a row chosen, the boxes' answers given), and the command, run then.
struct UpisProzora {
    const char* naziv;
    std::function<Prozor*(MrezaUrednika*)> pripremi;
    std::function<void(Prozor*)> pokreni;
    int dokumenata;  // how the count of stored documents changes by it
    QList<Dijalozi::Odgovor> odgovori = {};  // the answers to its boxes
};

// The registers window on the goods register, standing on the stored receipt.
Prozor* naSacuvanomUlazu(MrezaUrednika* t) {
    const qint64 d = t->sacuvanUlaz();
    frmRegistratori* r = t->registri(kUlaz);
    if (!r) return nullptr;
    ModelDokumenata* m = r->modelDokumenata();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->vrednost(i, 0).toLongLong() == d) naCeliju(r->DataGrid1, i, 1);
    return r;
}

QList<UpisProzora> upisiProzora() {
    return {
        {"the goods editor's Snimi",
         [](MrezaUrednika* t) -> Prozor* {
             auto* f = qobject_cast<frmDokument*>(t->dokument(kUlaz, "frmDokument"));
             if (!f) return nullptr;
             izaberiStrelicama(f->ComboPar, f->ComboPar->findText(QStringLiteral("Alfa")));
             naCeliju(f->DataGrid1, 0, 5);
             kucajTastere(f->DataGrid1, {Qt::Key_4, Qt::Key_Tab});
             return f;
         },
         [](Prozor* p) { static_cast<frmDokument*>(p)->cmdSnimi->click(); }, 1},
        // Yes to the delete, No to the recount of prices after it.
        {"the registers' Obriši dokument", naSacuvanomUlazu,
         [](Prozor* p) { static_cast<frmRegistratori*>(p)->cmdBrisiDok->click(); }, -1, {O::Da, O::Ne}},
        {"the registers' Storniraj dokument", naSacuvanomUlazu,
         [](Prozor* p) { static_cast<frmRegistratori*>(p)->mnuStornoDok_Click(); }, 1, {O::Da, O::Da}},
        {"the transfer editor's Snimi", [](MrezaUrednika* t) -> Prozor* { return t->prenosSaKolicinom(); },
         [](Prozor* p) { static_cast<frmDokumentPrenos*>(p)->cmdSnimi->click(); }, 1},
    };
}

// How a close arrives while the write waits: the window system's close of the window's child
// frame (of the window itself, for a window of its own), posted, or of the main window, called from the window system's dispatch as the
// Wayland platform calls it (not through the input the write's wait holds back); or an unload
// the registers window queues for itself, as its Esc in the tree does.
enum class ZatvaranjeTokom { Okvir, Glavni, Esc };

const char* opis(ZatvaranjeTokom z) {
    switch (z) {
    case ZatvaranjeTokom::Okvir: return ", its frame closed";
    case ZatvaranjeTokom::Glavni: return ", the main window closed";
    case ZatvaranjeTokom::Esc: return ", its Esc's unload queued";
    }
    return "";
}

// The close held through the command, made once it has returned to the event loop: the program
// shut down (its database opened again for the test), or the window gone with the program on.
void zatvaranjePosleKomande(ZatvaranjeTokom z, const QPointer<Prozor>& w, frmMain* glavni) {
    const QString baza = Baza::putanja();
    odradi();
    if (z == ZatvaranjeTokom::Glavni) {
        EXPECT_TRUE(glavni->jeUgasen());
        Baza::otvori(baza);
    } else {
        EXPECT_FALSE(otvoren(w));
        EXPECT_FALSE(glavni->jeUgasen());
    }
}

void zatvoriTokom(ZatvaranjeTokom z, Prozor* w, frmMain* glavni) {
    switch (z) {
    case ZatvaranjeTokom::Okvir:
        QCoreApplication::postEvent(w->parentWidget() ? w->parentWidget() : w, new QCloseEvent);
        break;
    case ZatvaranjeTokom::Glavni: glavni->windowHandle()->close(); break;
    case ZatvaranjeTokom::Esc: {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(static_cast<frmRegistratori*>(w)->TreeView1, &esc);
        break;
    }
    }
}

struct ZatvaranjePriUpisu {
    UpisProzora upis;
    ZatvaranjeTokom zatvaranje;
};

void PrintTo(const ZatvaranjePriUpisu& z, std::ostream* o) {
    *o << z.upis.naziv << opis(z.zatvaranje);
}

QList<ZatvaranjePriUpisu> zatvaranjaPriUpisu() {
    QList<ZatvaranjePriUpisu> l;
    for (const UpisProzora& u : upisiProzora())
        for (const ZatvaranjeTokom z : {ZatvaranjeTokom::Okvir, ZatvaranjeTokom::Glavni}) l.append({u, z});
    return l;
}

class ZatvaranjeTokomUpisa : public MrezaUrednika, public ::testing::WithParamInterface<ZatvaranjePriUpisu> {};

// What the windows' events run while a write waits for another instance's lock: a timer of no
// interval, its ticks counted only while they run inside the write's wait.
class DogadjajiCekanja {
public:
    explicit DogadjajiCekanja(std::function<void(int)> naTiku) : naTiku_(std::move(naTiku)) {
        tajmer_.setInterval(0);
        QObject::connect(&tajmer_, &QTimer::timeout, [this] {
            if (!CekanjeRadnje::uDogadjajima()) return;
            naTiku_(++tikova_);
        });
        tajmer_.start();
    }
    void stani() { tajmer_.stop(); }
    int tikova() const { return tikova_; }

private:
    std::function<void(int)> naTiku_;
    QTimer tajmer_;
    int tikova_ = 0;
};

}  // namespace

// Another instance holds the file's write lock while a window's write waits for it (the goods
// and transfer editors' Snimi, the registers' delete and storno), and a close arrives meanwhile:
// the window's frame closed by the window system, or the main window's close called straight
// from the window system's dispatch. The close is held: the window stays through the wait, the
// write is stored once when the other's lock is let go, and the close is made after, asking
// nothing of work that was being saved. The close unloaded the window in the wait's events, so
// the write went on over a deleted window and the program crashed.
TEST_P(ZatvaranjeTokomUpisa, ACloseArrivingWhileAWriteWaitsIsMadeAfterTheWrite) {
    const ZatvaranjePriUpisu& z = GetParam();
    QPointer<Prozor> w = z.upis.pripremi(this);
    ASSERT_TRUE(w) << dijalozi.tekstovi().join('|').toStdString();
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    dijalozi.prikazano.clear();
    std::optional<UpisDrugeInstance> druga(std::in_place, Baza::putanja());
    ASSERT_TRUE(druga->drzi());
    bool zivPosleZatvaranja = false;
    DogadjajiCekanja dogadjaji([&](int tik) {
        if (tik == 1) zatvoriTokom(z.zatvaranje, w, glavni.get());
        // A few rounds of the events after the close: a window it unloaded would be gone.
        if (tik == 4) {
            zivPosleZatvaranja = otvoren(w) && !glavni->jeUgasen();
            druga->pusti();
        }
    });
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    qint64 posle = -1;
    dijalozi.odgovori = z.upis.odgovori;
    izPetlje([&] {
        z.upis.pokreni(w);
        posle = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    });
    dogadjaji.stani();
    druga.reset();
    EXPECT_GE(dogadjaji.tikova(), 4);
    EXPECT_TRUE(zivPosleZatvaranja);
    EXPECT_EQ(posle, pre + z.upis.dokumenata) << dijalozi.tekstovi().join('|').toStdString();
    for (const QString& t : dijalozi.tekstovi()) EXPECT_FALSE(t.contains(QStringLiteral("odbacite"))) << t.toStdString();
    zatvaranjePosleKomande(z.zatvaranje, w, glavni.get());
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre + z.upis.dokumenata);
}

INSTANTIATE_TEST_SUITE_P(Upisi, ZatvaranjeTokomUpisa, ::testing::ValuesIn(zatvaranjaPriUpisu()));

// What the windows' events run while the goods editor's Snimi waits for another instance's lock
// never holds it up: a log line written by a window's timer (the fiscal console's) waits for no
// lock inside the wait and is written after the save; a write of the file a window's timer makes
// finds the lock taken and gives up at once, its refusal said; a read a list leaves open for a
// while does not have the save's next try refused at once. Either way the save waits once, is stored once
// the other's lock is let go, and no box is shown. The log line waited out the whole wait inside
// the save's events and then showed the locked file's box; the open read had SQLite refuse the
// next try's begin without waiting, and the save said another workstation was writing.
TEST_F(MrezaUrednika, WhatTheEventsRunWhileASaveWaitsNeverHoldsTheSaveUp) {
    struct Slucaj {
        const char* naziv;
        std::function<void(int, std::optional<QSqlQuery>&)> naTiku;
        int logova;      // the log lines written by the events
        int poruka = 0;  // the boxes the events show
    };
    const Slucaj slucajevi[] = {
        {"a log line", [](int tik, std::optional<QSqlQuery>&) { if (tik == 1) Funkcije::InLog(QStringLiteral("kasa")); }, 1},
        {"a timer's write",
         [](int tik, std::optional<QSqlQuery>&) {
             if (tik != 1) return;
             Procedura p(QStringLiteral("Tajmer"), QStringLiteral("Tajmer1_Timer"), OblikGreske::Obavestenje);
             EXPECT_FALSE(p.upis([] { Funkcije::UpisiLog(QStringLiteral("kasa")); }));
         },
         0, 1},
        {"a read left open",
         [](int tik, std::optional<QSqlQuery>& citanje) {
             if (tik == 1) {
                 citanje.emplace(Sql::izvrsi(QStringLiteral("SELECT a_id FROM artikli")));
                 ASSERT_TRUE(citanje->isActive());
             }
             if (tik == 3) citanje.reset();
         },
         0},
    };
    const QString logovi = QStringLiteral("SELECT count(*) FROM log WHERE l_txt = 'kasa'");
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.naziv);
        auto* f = qobject_cast<frmDokument*>(upisiProzora()[0].pripremi(this));
        ASSERT_TRUE(f) << dijalozi.tekstovi().join('|').toStdString();
        const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        const qint64 logaPre = broj(logovi);
        dijalozi.prikazano.clear();
        std::optional<UpisDrugeInstance> druga(std::in_place, Baza::putanja());
        ASSERT_TRUE(druga->drzi());
        std::optional<QSqlQuery> citanje;
        DogadjajiCekanja dogadjaji([&](int tik) {
            c.naTiku(tik, citanje);
            if (tik == 5) druga->pusti();
        });
        const qint64 cekanja = CekanjeRadnje::zapocetih();
        qint64 logaTokom = -1;
        izPetlje([&] {
            f->cmdSnimi->click();
            logaTokom = broj(logovi);
        });
        dogadjaji.stani();
        druga.reset();
        EXPECT_GE(dogadjaji.tikova(), 5);
        EXPECT_EQ(CekanjeRadnje::zapocetih() - cekanja, 1);
        EXPECT_EQ(dijalozi.tekstovi().size(), c.poruka) << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre + 1);
        EXPECT_EQ(logaTokom, logaPre);
        odradi();
        EXPECT_EQ(broj(logovi), logaPre + c.logova);
    }
}

namespace {

// A command of the registers window or an editor whose write waits for another instance's lock
// and that shows a box after the write, before it goes on with its window.
struct KomandaSaPorukom {
    const char* naziv;
    std::function<Prozor*(MrezaUrednika*)> pripremi;
    std::function<void(Prozor*)> pokreni;
    const char* poruka;     // how the box shown after the write begins
    int dokumenata;         // how the count of stored documents changes, the other instance's included
    bool istovara = false;  // the command unloads its window itself (an editor's Snimi)
    // What the other instance writes before it lets its lock go (the number the editor shows).
    std::function<QByteArray(Prozor*)> drugaUpisuje = {};
};

constexpr qint64 kNarudzbe = 65;

// The number an editor shows, taken by another instance in the register: the editor's save
// takes the next one and says so.
QByteArray zauzmiBroj(qint64 registar, const QString& broj) {
    return QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par) VALUES (%1, '%2', date('now'), 1, 1)")
        .arg(registar)
        .arg(broj.toInt())
        .toUtf8();
}

QList<KomandaSaPorukom> komandeSaPorukom() {
    return {
        {"the registers' Obriši dokument, asking for the recount", naSacuvanomUlazu,
         [](Prozor* p) { static_cast<frmRegistratori*>(p)->cmdBrisiDok->click(); },
         "Da li želite da uradite preračun nabavnih cena", -1},
        {"the registers' realisation of an order",
         [](MrezaUrednika* t) -> Prozor* {
             Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_id, r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                        "VALUES (?, 'NA', 'Narudžbe', 'I', 0, 0, 1, 0)"),
                         {kNarudzbe});
             const qint64 d = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par) "
                                                        "VALUES (?, '3', date('now'), 1, 1)"),
                                         {kNarudzbe});
             Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena) "
                                        "VALUES (?, ?, 1, date('now'), 2, 100, 150)"),
                         {d, t->PakovanjeUrednika::artikal});
             frmRegistratori* r = t->registri(kNarudzbe);
             if (!r || r->modelDokumenata()->rowCount() != 1) return nullptr;
             naCeliju(r->DataGrid1, 0, 1);
             r->mnuRealizuj_Click();
             QTreeWidgetItem* cilj = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(kIzlaz));
             if (!cilj || !r->realizacijaMod()) return nullptr;
             r->TreeView1->setCurrentItem(cilj);
             return r;
         },
         [](Prozor* p) { static_cast<frmRegistratori*>(p)->TreeView1_DblClick(); }, "Dokument realizovan u dokument", 1},
        {"the goods editor's Snimi, its number taken meanwhile", upisiProzora()[0].pripremi,
         upisiProzora()[0].pokreni, "Broj ", 2, true,
         [](Prozor* p) { return zauzmiBroj(kUlaz, static_cast<frmDokument*>(p)->Text1[0]->text()); }},
        {"the transfer editor's Snimi, its number taken meanwhile", upisiProzora()[3].pripremi,
         upisiProzora()[3].pokreni, "Broj ", 2, true,
         [](Prozor* p) { return zauzmiBroj(kPrenosi, static_cast<frmDokumentPrenos*>(p)->Text1[0]->text()); }},
    };
}

struct ZatvaranjeUKomandi {
    KomandaSaPorukom komanda;
    ZatvaranjeTokom zatvaranje;
};

void PrintTo(const ZatvaranjeUKomandi& z, std::ostream* o) { *o << z.komanda.naziv << opis(z.zatvaranje); }

QList<ZatvaranjeUKomandi> zatvaranjaUKomandi() {
    QList<ZatvaranjeUKomandi> l;
    for (const KomandaSaPorukom& k : komandeSaPorukom()) {
        l.append({k, ZatvaranjeTokom::Okvir});
        l.append({k, ZatvaranjeTokom::Glavni});
        // The registers window's own unload, queued by its Esc.
        if (!k.istovara) l.append({k, ZatvaranjeTokom::Esc});
    }
    return l;
}

class ZatvaranjeTokomKomande : public MrezaUrednika, public ::testing::WithParamInterface<ZatvaranjeUKomandi> {};

}  // namespace

// A close or an unload arrives while a command's write waits for another instance's lock, and
// the command shows a real box after its write (the recount question after a delete, the
// realisation's notice, an editor's "number taken"): the close is held until the command has
// returned to the event loop, not only until its write has ended. The command's box and what it
// does after (the list read again, the tree's buttons, the editor's own unload) run with its
// window and the database still there; the close is made after, asking nothing about a document
// just stored. The close was made inside the command's next box: the database closed and the
// windows unloaded under the command, a crash on its next step.
TEST_P(ZatvaranjeTokomKomande, ACloseArrivingWhileACommandRunsIsMadeAfterItReturnsNotInsideItsNextBox) {
    const ZatvaranjeUKomandi& z = GetParam();
    QPointer<Prozor> w = z.komanda.pripremi(this);
    ASSERT_TRUE(w) << dijalozi.tekstovi().join('|').toStdString();
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    const QByteArray drugaUpisuje = z.komanda.drugaUpisuje ? z.komanda.drugaUpisuje(w) : QByteArray();
    StvarnePoruke poruke;
    std::optional<UpisDrugeInstance> druga(std::in_place, Baza::putanja());
    ASSERT_TRUE(druga->drzi());
    DogadjajiCekanja dogadjaji([&](int tik) {
        if (tik == 1) zatvoriTokom(z.zatvaranje, w, glavni.get());
        if (tik == 4) druga->pusti(drugaUpisuje);
    });
    bool zivNaKraju = false;
    izPetlje([&] {
        z.komanda.pokreni(w);
        // The command has returned: nothing it went on with was taken from under it.
        zivNaKraju = Baza::otvorena() && !glavni->jeUgasen() && (z.komanda.istovara || otvoren(w));
    });
    dogadjaji.stani();
    druga.reset();
    EXPECT_GE(dogadjaji.tikova(), 4);
    EXPECT_TRUE(zivNaKraju);
    const QString tekstovi = poruke.tekstovi.join('|');
    EXPECT_TRUE(std::any_of(poruke.tekstovi.cbegin(), poruke.tekstovi.cend(),
                            [&](const QString& t) { return t.startsWith(QString::fromUtf8(z.komanda.poruka)); }))
        << tekstovi.toStdString();
    zatvaranjePosleKomande(z.zatvaranje, w, glavni.get());
    // Nor asked once the close was made: the document was stored.
    EXPECT_FALSE(poruke.tekstovi.join('|').contains(QStringLiteral("odbacite"))) << tekstovi.toStdString();
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre + z.komanda.dokumenata);
}

INSTANTIATE_TEST_SUITE_P(Komande, ZatvaranjeTokomKomande, ::testing::ValuesIn(zatvaranjaUKomandi()));

// The program in a process of its own, for the test below: the registers' delete of a stored
// receipt with the real boxes, its recount question left open, SIGTERM handled as main handles
// it. It says when the question is open and, once the command has returned, whether its window
// and the database were still there and the document deleted; then waits for the shut-down.
TEST_F(MrezaUrednika, DISABLED_BrisanjeDokStigneSignal) {
    if (qEnvironmentVariableIsEmpty("RAVO_DETE_BRISANJA")) GTEST_SKIP();
    QPointer<Prozor> w = naSacuvanomUlazu(this);
    ASSERT_TRUE(w);
    ASSERT_TRUE(Signali::postavi(qApp, [p = QPointer<frmMain>(glavni.get())] { frmMain::naSignal(p); }));
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    StvarnePoruke poruke;
    poruke.ostavi = [](const QString& t) {
        if (!t.startsWith(QStringLiteral("Da li želite da uradite preračun"))) return false;
        std::printf("PITANJE\n");
        std::fflush(stdout);
        return true;
    };
    izPetlje([&] {
        static_cast<frmRegistratori*>(w.data())->cmdBrisiDok->click();
        const bool ziv = otvoren(w) && Baza::otvorena() && !glavni->jeUgasen();
        std::printf("KOMANDA %d %d\n", int(ziv), int(ziv && broj(QStringLiteral("SELECT count(*) FROM dokumenti")) == pre - 1));
        std::fflush(stdout);
    });
    QDeadlineTimer rok(30000);
    while (!glavni->jeUgasen() && !rok.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("UGASEN %d %s\n", int(glavni->jeUgasen()), qPrintable(poruke.tekstovi.join('|')));
    std::fflush(stdout);
    if (!Baza::otvorena()) Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
}

namespace {

// The end of a test's child process (killed when it has not ended within half a minute), what
// it wrote before being izlaz: it ended cleanly, having written each of the lines oznake begin.
void proveriKrajDeteta(QProcess& dete, QByteArray izlaz, const QList<QByteArray>& oznake) {
    if (dete.state() != QProcess::NotRunning && !dete.waitForFinished(30000)) {
        dete.kill();
        dete.waitForFinished();
        FAIL() << "still running: " << izlaz.toStdString();
    }
    izlaz += dete.readAllStandardOutput();
    const std::string sve = izlaz.toStdString() + dete.readAllStandardError().toStdString();
    EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit) << sve;
    EXPECT_EQ(dete.exitCode(), 0) << sve;
    for (const QByteArray& o : oznake) EXPECT_TRUE(izlaz.contains(o)) << o.toStdString() << "\n" << sve;
}

}  // namespace

// SIGTERM (a logout, a system shut-down) while the delete's recount question is open: the box
// ends with its safe answer, the delete's command goes on with its window and the database and
// returns, and only then does the program shut down, cleanly. The shut-down ran inside the
// box: every window unloaded and the database closed under the command, which then read its
// list on a closed database or crashed.
TEST(ZatvaranjeNaSignal, SigtermWhileACommandsBoxIsOpenEndsTheBoxAndShutsDownOnceTheCommandHasReturned) {
    QProcess dete;
    pokreniTestUProcesu(dete, QStringLiteral("MrezaUrednika.DISABLED_BrisanjeDokStigneSignal"),
                        {{QStringLiteral("RAVO_DETE_BRISANJA"), QStringLiteral("1")}});
    ASSERT_TRUE(dete.waitForStarted(10000));
    QByteArray izlaz = citajDoOznake(dete, "PITANJE");
    ASSERT_TRUE(izlaz.contains("PITANJE")) << izlaz.toStdString() << dete.readAllStandardError().toStdString();
    ::kill(pid_t(dete.processId()), SIGTERM);
    proveriKrajDeteta(dete, izlaz, {"KOMANDA 1 1", "UGASEN 1"});
}

namespace {

// The window system's close of a window under X11 as a window manager sends it (its title
// bar's close box, wmctrl -c): a WM_DELETE_WINDOW client message to the window's X window,
// through the X server, on a connection of its own; back once the server has handled it.
bool zatvoriKaoUpravljacProzora(WId prozor) {
    xcb_connection_t* veza = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(veza)) {
        xcb_disconnect(veza);
        return false;
    }
    const auto atom = [veza](const char* ime) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(veza, xcb_intern_atom(veza, 0, uint16_t(std::strlen(ime)), ime), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(prozor);
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(veza, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    std::free(xcb_get_input_focus_reply(veza, xcb_get_input_focus(veza), nullptr));
    const bool poslato = !xcb_connection_has_error(veza);
    xcb_disconnect(veza);
    return poslato;
}

// Sees, before the program and Qt handle it, the moment a WM_DELETE_WINDOW for the X window
// prozor is taken from the X server's events and handled; never takes it.
class ZatvaranjeVideno : public QAbstractNativeEventFilter {
public:
    explicit ZatvaranjeVideno(WId prozor) : prozor_(xcb_window_t(prozor)) {
        QApplication::instance()->installNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& tip, void* poruka, qintptr*) override {
        if (tip != "xcb_generic_event_t") return false;
        const auto* d = static_cast<const xcb_generic_event_t*>(poruka);
        if ((d->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        if (reinterpret_cast<const xcb_client_message_event_t*>(d)->window != prozor_) return false;
        ++videno;
        if (CekanjeRadnje::uDogadjajima()) ++uCekanju;
        return false;
    }
    int videno = 0;
    int uCekanju = 0;  // of them, while the save's wait ran the events

private:
    xcb_window_t prozor_;
};

}  // namespace

// The program in a process of its own under an X server, for the test below: the registers'
// delete of a stored receipt with the real boxes, another instance holding the write lock, and
// the window manager's close of the main window sent while the delete waits for the lock. The
// recount question after the wait is answered once the close has been handled inside it. It
// says, once the command has returned, whether its window and the database were still there
// and the document deleted, then whether the program shut down.
TEST_F(MrezaUrednika, DISABLED_BrisanjeDokZatvoriUpravljacProzora) {
    if (qEnvironmentVariableIsEmpty("RAVO_DETE_ZATVARANJA")) GTEST_SKIP();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QPointer<Prozor> w = naSacuvanomUlazu(this);
    ASSERT_TRUE(w);
    const WId x = glavni->winId();
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    ZatvaranjeVideno vidjeno(x);
    StvarnePoruke poruke;
    const QString pitanje = QStringLiteral("Da li želite da uradite preračun");
    poruke.ostavi = [&](const QString& t) { return t.startsWith(pitanje); };
    // The question answered Yes a few rounds of its loop after the close has been handled.
    int posleZatvaranja = 0;
    QTimer odgovor;
    odgovor.setInterval(0);
    QObject::connect(&odgovor, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->text().startsWith(pitanje) || !vidjeno.videno) return;
        if (++posleZatvaranja == 5) box->button(QMessageBox::Yes)->click();
    });
    odgovor.start();
    std::optional<UpisDrugeInstance> druga(std::in_place, Baza::putanja());
    ASSERT_TRUE(druga->drzi());
    bool poslato = false;
    DogadjajiCekanja dogadjaji([&](int tik) {
        if (tik == 1) poslato = zatvoriKaoUpravljacProzora(x);
        if (tik == 4) druga->pusti();
    });
    izPetlje([&] {
        static_cast<frmRegistratori*>(w.data())->cmdBrisiDok->click();
        const bool ziv = otvoren(w) && Baza::otvorena() && !glavni->jeUgasen();
        std::printf("KOMANDA %d %d\n", int(ziv), int(ziv && broj(QStringLiteral("SELECT count(*) FROM dokumenti")) == pre - 1));
        std::fflush(stdout);
    });
    dogadjaji.stani();
    druga.reset();
    EXPECT_TRUE(poslato);
    EXPECT_GE(dogadjaji.tikova(), 4);
    QDeadlineTimer rok(10000);
    while (!glavni->jeUgasen() && !rok.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    odgovor.stop();
    std::printf("ZATVARANJE %d %d\nUGASEN %d %s\n", vidjeno.videno, vidjeno.uCekanju, int(glavni->jeUgasen()),
                qPrintable(poruke.tekstovi.join('|')));
    std::fflush(stdout);
    if (!Baza::otvorena()) Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre - 1);
}

// Under X11 the main window closed from its title bar or by the window manager while the
// registers' delete waits for another instance's write lock, its recount question following
// the wait: the close is held through the command and made once it has returned. The delete
// goes on with its window and the database, the document is deleted once, and then the
// program shuts down, cleanly. The window system's close was held back as the user's input
// by the wait, handed over inside the question and dropped there for a window the question
// blocks: the program stayed open.
TEST(ZatvaranjeIzSistema, TheWindowManagersCloseWhileADeleteWaitsForTheLockIsMadeOnceTheCommandHasReturned) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    // An X server of the test's own on a free display, which it names once it is ready.
    QProcess server;
    struct Gasi {
        QProcess& p;
        ~Gasi() {
            p.terminate();
            if (!p.waitForFinished(10000)) {
                p.kill();
                p.waitForFinished();
            }
        }
    } gasi{server};
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    ASSERT_TRUE(server.waitForStarted(10000));
    const QByteArray ekran = citajDoOznake(server, "\n").trimmed();
    ASSERT_FALSE(ekran.isEmpty()) << server.readAllStandardError().toStdString();
    QProcess dete;
    pokreniTestUProcesu(dete, QStringLiteral("MrezaUrednika.DISABLED_BrisanjeDokZatvoriUpravljacProzora"),
                        {{QStringLiteral("RAVO_DETE_ZATVARANJA"), QStringLiteral("1")},
                         {QStringLiteral("RAVO_TEST_PLATFORMA"), QStringLiteral("xcb")},
                         {QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(ekran)}});
    ASSERT_TRUE(dete.waitForStarted(10000));
    proveriKrajDeteta(dete, citajDoOznake(dete, "UGASEN"), {"KOMANDA 1 1", "ZATVARANJE 1 ", "UGASEN 1"});
}

#include "Cekanje.h"
#include "common/frmInterval.h"
#include "partners/frmPartneri.h"
#include "reports/KarticaArtikla.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"
#include "stockreports/IzvestajiDokumenata.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>

namespace {

// A command that waits for a dialog: an input, file, folder or font dialog, or a window of the
// program's own it waits for (the period dialog, the new-record editor).
struct KomandaSaDijalogom {
    const char* naziv;
    // The window the command is given from, made ready for it.
    std::function<Prozor*(MrezaUrednika*)> pripremi;
    std::function<void(Prozor*, frmMain*)> pokreni;
    // The dialog, once it is open and shown.
    std::function<QWidget*()> dijalog;
    // The dialog's cancel, as the user gives it.
    std::function<void(QWidget*)> otkazi;
};

// What arrives while the command waits for its dialog.
enum class DogadjajTokom { Signal, Glavni, Pozivalac };

const char* opis(DogadjajTokom d) {
    switch (d) {
    case DogadjajTokom::Signal: return "SIGTERM";
    case DogadjajTokom::Glavni: return "the main window closed";
    case DogadjajTokom::Pozivalac: return "its window closed";
    }
    return "";
}

// A dialog of Qt's the command shows (not a message box).
QWidget* qtDijalog() {
    QWidget* w = QApplication::activeModalWidget();
    return qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w) && w->isVisible() ? w : nullptr;
}
void odbij(QWidget* w) { static_cast<QDialog*>(w)->reject(); }

// A window of the program's that the command waits for, by its name.
std::function<QWidget*()> prozorDijaloga(const char* ime) {
    return [ime]() -> QWidget* {
        Prozor* p = RegistarProzora::nadji(QString::fromLatin1(ime));
        return p && p->isVisible() ? p : nullptr;
    };
}

QAction* stavkaMenija(const char* ime) {
    return static_cast<frmMain*>(RegistarProzora::glavni())->stavka(QString::fromLatin1(ime));
}

// The stock window on the main warehouse, standing on its article.
Prozor* zaliheNaArtiklu(MrezaUrednika*) {
    stavkaMenija("mnuPregledZaliha")->trigger();
    odradi();
    frmZalihe* z = frmZalihe::instanca();
    if (!z) return nullptr;
    z->Combo1->setCurrentIndex(0);
    odradi();
    if (z->DataGrid1->model()->rowCount() < 1) return nullptr;
    naCeliju(z->DataGrid1, 0, 1);
    return z;
}

// The article's card in the viewer.
Prozor* karticaArtikla(MrezaUrednika* t) {
    Izvestaji::UlazKartice u;
    u.artikal = t->PakovanjeUrednika::artikal;
    u.magacin = 1;
    u.sifra = QStringLiteral("A1");
    u.naziv = QStringLiteral("Šraf");
    u.od = QDate(2000, 1, 1);
    u.doDatuma = QDate(2100, 1, 1);
    Izvestaji::KarticaArtikla(u);
    odradi();
    return RegistarProzora::nadji(QStringLiteral("frmKartica"));
}

QList<KomandaSaDijalogom> komandeSaDijalogom() {
    return {
        {"the stock window's Filter artikala (an input box)", zaliheNaArtiklu,
         [](Prozor*, frmMain* g) { g->klikni(QStringLiteral("mnuFilterArtikala")); }, qtDijalog, odbij},
        {"the registers' link of a document to a file (a file dialog)", naSacuvanomUlazu,
         [](Prozor* p, frmMain*) { static_cast<frmRegistratori*>(p)->mnuUveziSaFajl_Click(); }, qtDijalog, odbij},
        {"the viewer's font (a font dialog)", karticaArtikla,
         [](Prozor* p, frmMain*) { static_cast<frmKartica*>(p)->cmdFont->click(); }, qtDijalog, odbij},
        {"the print preview's Štampa over the viewer's card (the print dialog)", karticaArtikla,
         [](Prozor* p, frmMain*) {
             static_cast<frmKartica*>(p)->cmdStampa_Click();
             QWidget* pregled = nullptr;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->isVisible() && w->objectName().startsWith(QStringLiteral("Pregled"))) pregled = w;
             ASSERT_TRUE(pregled);
             pregled->findChild<QPushButton*>(QStringLiteral("cmdStampa"))->click();
         },
         qtDijalog, odbij},
        {"the POS window's folder (a folder dialog)", [](MrezaUrednika* t) { return t->pos(); },
         [](Prozor* p, frmMain*) { static_cast<frmPos*>(p)->cmdBrowse_Click(); }, qtDijalog, odbij},
        {"the stock window's Pregled (the period dialog)", zaliheNaArtiklu,
         [](Prozor* p, frmMain*) { static_cast<frmZalihe*>(p)->cmdPregled->click(); }, prozorDijaloga("frmInterval"),
         [](QWidget* d) { static_cast<frmInterval*>(d)->dugmeIzlaz()->click(); }},
        // What the menu item runs once the menu has closed.
        {"the registers' report Štampa robnih dokumenata po registratoru from the menu (the period dialog)",
         naSacuvanomUlazu, [](Prozor*, frmMain*) { IzvestajiDokumenata::PregDokRob(false); },
         prozorDijaloga("frmInterval"), [](QWidget* d) { static_cast<frmInterval*>(d)->dugmeIzlaz()->click(); }},
        {"the partners window's Nov (the new-record editor)",
         [](MrezaUrednika*) -> Prozor* {
             stavkaMenija("mnuPregledPartnera")->trigger();
             odradi();
             return frmPartneri::instanca();
         },
         [](Prozor* p, frmMain*) { static_cast<frmPartneri*>(p)->cmdNoviPar->click(); }, prozorDijaloga("frmNovi"),
         [](QWidget* d) { static_cast<frmNovi*>(d)->dugmeIzlaz()->click(); }},
        // Its question first, answered Yes (ended by a signal with its safe answer), then the date.
        {"the registers' PDV date change (its question, then the date dialog)", naSacuvanomUlazu,
         [](Prozor* p, frmMain*) { static_cast<frmRegistratori*>(p)->mnuDokumentRepDatPDV_Click(); },
         prozorDijaloga("frmInterval"), [](QWidget* d) { static_cast<frmInterval*>(d)->dugmeIzlaz()->click(); }},
    };
}

}  // namespace

// The program in a process of its own, for the test below: the command RAVO_DETE_KOMANDA names
// (its index) run from the application's own event loop with the real dialogs, and, once it
// waits (its first box or dialog), what RAVO_DETE_DOGADJAJ names arrives: SIGTERM, the main
// window's close by the window system, or its own window's close. A box is answered Yes; the
// dialog is kept open for a few rounds of events and then cancelled as the user cancels it,
// unless it ended meanwhile. It says what it saw on its standard output.
TEST_F(MrezaUrednika, DISABLED_KomandaSaDijalogom) {
    if (qEnvironmentVariableIsEmpty("RAVO_DETE_KOMANDA")) GTEST_SKIP();
    const KomandaSaDijalogom k = komandeSaDijalogom().value(qEnvironmentVariableIntValue("RAVO_DETE_KOMANDA"));
    const auto dogadjaj = DogadjajTokom(qEnvironmentVariableIntValue("RAVO_DETE_DOGADJAJ"));
    const QPointer<Prozor> w = k.pripremi(this);
    ASSERT_TRUE(w) << dijalozi.tekstovi().join('|').toStdString();
    ASSERT_TRUE(Signali::postavi(qApp, [p = QPointer<frmMain>(glavni.get())] { frmMain::naSignal(p); }));
    QtDijalozi qt;
    Dijalozi::postavi(&qt);
    const auto pisi = [](const QString& s) {
        std::printf("%s\n", qPrintable(s));
        std::fflush(stdout);
    };
    const auto ziv = [&] { return w && !w->jeIstovaren() && Baza::otvorena() && !glavni->jeUgasen(); };
    bool stigao = false, vracena = false, gotovo = false;
    int rundi = 0;
    QElapsedTimer odSignala;
    // Once, at the command's first box or dialog: what arrives while it waits.
    const auto stigni = [&] {
        if (stigao) return;
        stigao = true;
        pisi(QStringLiteral("STIGAO"));
        if (dogadjaj == DogadjajTokom::Signal) {
            odSignala.start();
            ::raise(SIGTERM);
            return;
        }
        zatvoriTokom(dogadjaj == DogadjajTokom::Glavni ? ZatvaranjeTokom::Glavni : ZatvaranjeTokom::Okvir, w, glavni.get());
    };
    QTimer tajmer;
    QObject::connect(&tajmer, &QTimer::timeout, [&] {
        if (gotovo) return;
        if (vracena) {
            // Its own window's close held through the command is made now; then the program ends.
            if (dogadjaj == DogadjajTokom::Pozivalac && (!w || w->jeIstovaren())) {
                pisi(QStringLiteral("ZATVOREN 1"));
                gotovo = true;
                glavni->close();
            }
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            stigni();
            if (dogadjaj == DogadjajTokom::Signal) return;
            QAbstractButton* b = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
            if (b) b->click();
            return;
        }
        QWidget* d = k.dijalog();
        if (!d) return;
        stigni();
        if (dogadjaj == DogadjajTokom::Signal) {
            // The signal ends the dialog by itself; one still open after a hang's time never will.
            if (odSignala.elapsed() > kRokZastoja) {
                pisi(QStringLiteral("VISI"));
                k.otkazi(d);
            }
            return;
        }
        // A few rounds of the events after the close: a window it unloaded would be gone.
        if (++rundi < 10) return;
        pisi(QStringLiteral("ZIV %1").arg(int(ziv())));
        k.otkazi(d);
    });
    tajmer.start(10);
    QTimer::singleShot(0, qApp, [&] {
        k.pokreni(w, glavni.get());
        // The command has returned: nothing it went on with was taken from under it.
        pisi(QStringLiteral("KOMANDA %1").arg(int(ziv())));
        vracena = true;
    });
    QApplication::exec();
    tajmer.stop();
    pisi(QStringLiteral("UGASEN %1").arg(int(glavni->jeUgasen())));
    Dijalozi::postavi(&dijalozi);
    if (!Baza::otvorena()) Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
}

namespace {

struct DijalogIDogadjaj {
    int komanda;
    DogadjajTokom dogadjaj;
};

void PrintTo(const DijalogIDogadjaj& d, std::ostream* o) {
    *o << komandeSaDijalogom().value(d.komanda).naziv << ", " << opis(d.dogadjaj);
}

QList<DijalogIDogadjaj> dijaloziIDogadjaji() {
    QList<DijalogIDogadjaj> l;
    for (int i = 0; i < komandeSaDijalogom().size(); ++i)
        for (const DogadjajTokom d : {DogadjajTokom::Signal, DogadjajTokom::Glavni, DogadjajTokom::Pozivalac})
            l.append({i, d});
    return l;
}

class DogadjajUDijalogu : public ::testing::TestWithParam<DijalogIDogadjaj> {};

}  // namespace

// A command waits for its dialog: an input, file, folder or font dialog, or a window of the
// program's own (the period dialog of the stock card, of a report from the menu and of the PDV
// date change, the new-record editor), and SIGTERM, the main window's close or the close of the
// window the command was given from arrives meanwhile. The command goes on with its windows and
// the database and returns, and only then is the close made or the program shut down, cleanly.
// SIGTERM ends the dialog by itself with its cancel, as the boxes end. SIGTERM left the program
// waiting in an input, file or font dialog for a person; the program was shut down, or the
// command's window unloaded, under a command waiting for its dialog window.
TEST_P(DogadjajUDijalogu, WhatArrivesWhileACommandWaitsForItsDialogIsMadeOnceTheCommandHasReturned) {
    const DijalogIDogadjaj& p = GetParam();
    QProcess dete;
    pokreniTestUProcesu(dete, QStringLiteral("MrezaUrednika.DISABLED_KomandaSaDijalogom"),
                        {{QStringLiteral("RAVO_DETE_KOMANDA"), QString::number(p.komanda)},
                         {QStringLiteral("RAVO_DETE_DOGADJAJ"), QString::number(int(p.dogadjaj))}});
    ASSERT_TRUE(dete.waitForStarted(10000));
    QByteArray izlaz = citajDoOznake(dete, "UGASEN");
    if (!dete.waitForFinished(kRokZastoja)) {
        dete.kill();
        dete.waitForFinished();
    }
    izlaz += dete.readAllStandardOutput();
    const std::string sve = izlaz.toStdString() + dete.readAllStandardError().toStdString();
    EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit) << sve;
    EXPECT_EQ(dete.exitCode(), 0) << sve;
    EXPECT_TRUE(izlaz.contains("STIGAO")) << sve;
    EXPECT_FALSE(izlaz.contains("VISI")) << sve;
    if (p.dogadjaj != DogadjajTokom::Signal) EXPECT_TRUE(izlaz.contains("ZIV 1")) << sve;
    EXPECT_TRUE(izlaz.contains("KOMANDA 1")) << sve;
    if (p.dogadjaj == DogadjajTokom::Pozivalac) EXPECT_TRUE(izlaz.contains("ZATVOREN 1")) << sve;
    EXPECT_TRUE(izlaz.contains("UGASEN 1")) << sve;
    // In that order: the close made, or the program shut down, after the command.
    EXPECT_LT(izlaz.indexOf("KOMANDA"), izlaz.indexOf("UGASEN")) << sve;
}

INSTANTIATE_TEST_SUITE_P(Komande, DogadjajUDijalogu, ::testing::ValuesIn(dijaloziIDogadjaji()));
