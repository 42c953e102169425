// Type-ahead typed at a person's speed and at a scanner's into a long list while the list
// reads on far down: the keys typed during the read are kept and applied in order, so the list
// stands on the first row that begins with the whole text typed; Esc alone stops the read.
#include "Cekanje.h"
#include "KoraciNaVezama.h"
#include "RadnjeNaTraci.h"
#include "ZaliheOkruzenje.h"

#include "common/Lista.h"
#include "common/PrekidIzvestaja.h"
#include "common/Procedura.h"
#include "common/ProzorListe.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Stampa.h"
#include "documents/frmRegistratori.h"
#include "stock/frmZalihe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QTest>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <memory>

namespace P = Promenljive;

namespace {

// Goods documents in the order the goods family's list shows them: 2,000 issues (IZ), then
// 3,000 receipts (UL), then 20,000 of another receipts register (UV). Articles in the order of
// their codes: 2,000 coded K00000 to K01999, then 20,000 coded S00000 to S19999. The first
// letter of each text typed is found far beyond the first rows read.
constexpr int kIzdatih = 2000, kPrijema = 3000, kDrugih = 20000, kPrvihArtikala = 2000, kArtikala = 22000;

// The goods registers' list and the goods root, each with the only row beginning so far down.
struct DalekoUListi {
    const char* ime;
    bool registri;
    const char* daleko;
};
const DalekoUListi kDaleko[] = {{"the goods registers", true, "UV18700"}, {"the goods root", false, "S15000"}};

class KucanjeUDugojListiTest : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        P::DefaultMagacin = QStringLiteral("GM");
        const qint64 rDrugi = registar("U", "UV", true, true, true);
        Transakcija t;
        const QString dokumenti = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par) SELECT ?, i, '2024-03-01', 1, 1 FROM n");
        Sql::izvrsi(dokumenti, {kIzdatih, rIzlaz});
        Sql::izvrsi(dokumenti, {kPrijema, rUlaz});
        Sql::izvrsi(dokumenti, {kDrugih, rDrugi});
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO artikli (a_sif, a_naziv) "
                                   "SELECT iif(i < ?, printf('K%05d', i), printf('S%05d', i - ?)), 'Artikal ' || i FROM n"),
                    {kArtikala, kPrvihArtikala, kPrvihArtikala});
        Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) SELECT a_id FROM artikli"));
        Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli"));
        t.potvrdi();

        domacin = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(domacin.get());
        mdi = new QMdiArea;
        l->addWidget(mdi);
        for (const char* ime : {"mnuDokumentRep", "mnuRegistratoriRep", "mnuZaliheRep", "mnuVrsteRep", "mnuColumns"}) {
            auto* m = new QMenu(domacin.get());
            m->setObjectName(QString::fromLatin1(ime));
        }
        RegistarProzora::postaviMdi(mdi);
        frmRegistratori::registruj();
        frmZalihe::registruj();
        Stampa::postavi({});
        domacin->show();
    }
    void TearDown() override {
        PrekidIzvestaja::postaviPrag(1000);
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RegistarProzora::postaviMdi(nullptr);
        domacin.reset();
        ZaliheTest::TearDown();
    }

    // A list window on its first rows, the search empty, standing on the first row of the
    // column searched.
    struct Lista {
        ProzorListe* prozor = nullptr;
        QTableView* grid = nullptr;
        QLabel* oznaka = nullptr;
        int kolona = 1;
        QString redosled;  // the list's texts of that column in its order, as a plain statement gives them
    };
    Lista otvori(bool registri) {
        Lista l;
        P::TekstPretrage.clear();
        if (registri) {
            RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
            P::RegGrupa = QStringLiteral("rob");
            auto* f = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
            l.prozor = f;
            l.grid = f->DataGrid1;
            l.oznaka = f->Label1;
            l.redosled = QStringLiteral(
                "SELECT ifnull(r_pref, '') || ifnull(d_broj, '') FROM dokumenti LEFT JOIN registratori ON d_reg = r_id "
                "WHERE r_tip IN ('U', 'I', 'P') ORDER BY d_red, d_brojn, d_id");
        } else {
            RegistarProzora::istovari(QStringLiteral("frmZalihe"));
            auto* f = static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
            l.prozor = f;
            l.grid = f->DataGrid1;
            l.oznaka = f->Label1;
            l.redosled = QStringLiteral("SELECT a_sif FROM artikli ORDER BY a_sif, a_id");
        }
        QApplication::processEvents();
        l.grid->setCurrentIndex(l.grid->model()->index(0, l.kolona));
        l.grid->setFocus();
        return l;
    }
    // The first row of the list whose text begins with tekst, as one plain statement gives it.
    static int prviRed(const Lista& l, const QString& tekst) {
        QSqlQuery q = Sql::izvrsi(l.redosled);
        for (int r = 0; q.next(); ++r)
            if (q.value(0).toString().startsWith(tekst, Qt::CaseInsensitive)) return r;
        return -1;
    }
    // The text of the list's row at that place, as one plain statement gives it.
    static QString tekstReda(const Lista& l, int red) {
        QSqlQuery q = Sql::izvrsi(l.redosled);
        for (int r = 0; q.next(); ++r)
            if (r == red) return q.value(0).toString();
        return {};
    }
    static QWidget* prozorCitanja() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("CitanjeListe") && w->isVisible()) return w;
        return nullptr;
    }
    // Another instance's write: its own connection to the file, the statements in one transaction.
    static void drugaInstanca(const QStringList& naredbe) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Baza::putanja()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QStringList sve = QStringList{QStringLiteral("BEGIN IMMEDIATE")} + naredbe + QStringList{QStringLiteral("COMMIT")};
        for (const QString& n : sve) {
            char* greska = nullptr;
            const int rc = sqlite3_exec(h, n.toUtf8().constData(), nullptr, nullptr, &greska);
            EXPECT_EQ(rc, SQLITE_OK) << qPrintable(n) << ": " << (greska ? greska : "");
            sqlite3_free(greska);
        }
        sqlite3_close(h);
    }
    // Rows added before the list's far rows and rows removed there, by another instance: 1,000 issues
    // numbered on after the last one and the first 300 issues gone; 1,000 articles coded after the
    // first ones (K02000 to K02999) and the first 300 articles gone.
    void drugaInstancaPre(bool registri) const {
        if (registri) {
            drugaInstanca({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                          "INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par) "
                                          "SELECT %1, 2000 + i, '2024-03-02', 1, 1 FROM n").arg(rIzlaz),
                           QStringLiteral("DELETE FROM dokumenti WHERE d_reg = %1 AND d_brojn <= 300").arg(rIzlaz)});
        } else {
            drugaInstanca({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                                          "INSERT INTO artikli (a_sif, a_naziv) SELECT printf('K%05d', 2000 + i), 'Novi ' || i FROM n"),
                           QStringLiteral("INSERT INTO zalihe (z_art) SELECT a_id FROM artikli WHERE a_naziv LIKE 'Novi %'"),
                           QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli WHERE a_naziv LIKE 'Novi %'"),
                           QStringLiteral("DELETE FROM zalihe WHERE z_art IN (SELECT a_id FROM artikli WHERE a_sif < 'K00300')"),
                           QStringLiteral("DELETE FROM cene WHERE c_art IN (SELECT a_id FROM artikli WHERE a_sif < 'K00300')"),
                           QStringLiteral("DELETE FROM artikli WHERE a_sif < 'K00300'")});
        }
    }
    // The list's places by its texts, as one plain statement gives them now.
    static QHash<QString, int> mesta(const Lista& l) {
        QHash<QString, int> m;
        QSqlQuery q = Sql::izvrsi(l.redosled);
        for (int r = 0; q.next(); ++r) m.insert(q.value(0).toString(), r);
        return m;
    }
    // Every key under the running event loop, then the events it left.
    static void kucaj(const Lista& l, const QString& tekst) {
        RadnjeNaTraci::uPetlji([&] {
            for (QChar c : tekst) pritisni(l.grid, c);
        });
    }
    static void taster(const Lista& l, int t) {
        RadnjeNaTraci::uPetlji([&] {
            QKeyEvent e(QEvent::KeyPress, t, Qt::NoModifier);
            QApplication::sendEvent(l.grid, &e);
        });
    }
    // The list opened, then at its only row beginning with s.daleko by a type-ahead, the places known;
    // another instance then adds rows before it and removes others (drugaInstancaPre), and Page Down
    // goes on until the list reads rows again.
    void dalekoPaDrugaInstanca(const DalekoUListi& s, Lista& l) {
        const QString daleko = QString::fromLatin1(s.daleko);
        const bool registri = s.registri;
        l = otvori(registri);
        ASSERT_TRUE(l.prozor);
        auto* m = static_cast<ListaModel*>(l.grid->model());
        kucaj(l, daleko);
        ASSERT_EQ(l.grid->currentIndex().data().toString(), daleko);
        ASSERT_TRUE(cekajDok([&] { return m->mestaPoznata() && m->brojReda(0) >= 0; }));
        ASSERT_EQ(m->headerData(l.grid->currentIndex().row(), Qt::Vertical).toLongLong(), prviRed(l, daleko) + 1);
        drugaInstancaPre(registri);
        const int bilo = m->rowCount();
        for (int i = 0; i < 200 && m->rowCount() == bilo; ++i) taster(l, Qt::Key_PageDown);
        ASSERT_GT(m->rowCount(), bilo);
        QApplication::processEvents();
    }

    // A click on the heading of column k: the list sorted by it.
    static void klikniZaglavlje(const Lista& l, int k) {
        QHeaderView* h = l.grid->horizontalHeader();
        // The window opens inside the main window's view, which may show the column only once
        // scrolled to.
        l.grid->scrollTo(l.grid->model()->index(0, k));
        QApplication::processEvents();
        ASSERT_LT(h->sectionViewportPosition(k) + h->sectionSize(k) / 2, h->viewport()->width());
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(k) + h->sectionSize(k) / 2, h->height() / 2));
        QApplication::processEvents();
    }
    // The sorts SQLite makes on the program's connection while f runs, each statement's counted once
    // it ends.
    static int sortovaTokom(const std::function<void()>& f) {
        static int sortova = 0;
        sortova = 0;
        sqlite3_trace_v2(
            Baza::rucka(), SQLITE_TRACE_PROFILE,
            [](unsigned, void*, void* st, void*) {
                sortova += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(st), SQLITE_STMTSTATUS_SORT, 0);
                return 0;
            },
            nullptr);
        f();
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        return sortova;
    }

    // The goods registers' list grown by uv documents of the UV register numbered on after its
    // own, sorted by its partner (a header click; every document has the same partner, and no
    // index gives that order, so SQLite sorts every row), the first row of its number column
    // current, no search typed: the texts of that column in the list's order into tekstovi, and
    // the steps of the bare statement that reads them into jedna.
    void poPartneru(int uv, Lista& l, QStringList& tekstovi, qint64& jedna) {
        Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par) "
                                   "SELECT (SELECT r_id FROM registratori WHERE r_pref = 'UV'), i, '2024-03-01', 1, 1 FROM n"),
                    {kDrugih + 1, uv});
        l = otvori(true);
        ASSERT_TRUE(l.prozor);
        ASSERT_NO_FATAL_FAILURE(klikniZaglavlje(l, 5));
        auto* m = static_cast<ListaModel*>(l.grid->model());
        ASSERT_EQ(m->polja().value(5), QStringLiteral("PARTNER"));
        ASSERT_LT(m->ucitanoRedova(), 1000);
        const DeoUpita golo = m->upitKojiRadi().naredba();
        jedna = korakaNaSvimVezama([&] {
            QSqlQuery q = Sql::izvrsi(golo.sql, golo.vrednosti);
            while (q.next()) tekstovi << q.value(l.kolona).toString();
        });
        ASSERT_EQ(tekstovi.size(), kIzdatih + kPrijema + uv);
        ASSERT_EQ(tekstovi.constLast(), QStringLiteral("UV%1").arg(uv));
        l.grid->setCurrentIndex(m->index(0, l.kolona));
        P::TekstPretrage.clear();
    }
    // After each key of tekst, the row the list stood on (stoji) is the list's first row that
    // begins with the text typed so far.
    static void proveriRedove(const QStringList& tekstovi, const QString& tekst, const QStringList& stoji) {
        for (int i = 0; i < tekst.size(); ++i) {
            const QString deo = tekst.left(i + 1);
            int r = 0;
            while (r < tekstovi.size() && !tekstovi.at(r).startsWith(deo, Qt::CaseInsensitive)) ++r;
            EXPECT_EQ(stoji.value(i), tekstovi.value(r)) << qPrintable(deo);
        }
    }

    static void pritisni(QWidget* w, QChar c) {
        QKeyEvent e(QEvent::KeyPress, c == QLatin1Char('\x1b') ? int(Qt::Key_Escape) : int(c.toUpper().unicode()),
                    Qt::NoModifier, c == QLatin1Char('\x1b') ? QString() : QString(c));
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<QWidget> domacin;
    QMdiArea* mdi = nullptr;
};

}  // namespace

// The first key reads on far down; the second is typed as soon as that read is seen running
// (the waiting window shows at once), the others one every 40 ms or 2 ms (as a scanner types)
// from then on, into the list or into the window that says the list is being read. Each key
// typed during a read extends the search: the list stands on the first row that begins with
// the whole text, and the search is the whole text. Esc typed during the read stops it and
// drops what was typed with it.
TEST_F(KucanjeUDugojListiTest, KeysTypedWhileTheListReadsOnExtendTheSearchInTheOrderTyped) {
    PrekidIzvestaja::postaviPrag(0);
    struct Slucaj {
        const char* ime;
        bool registri;
        const char* tekst;  // "\x1b": Esc, typed right after the key before it
        int ms;
        bool uProzor;       // the keys after the first typed into the waiting window while it shows
        const char* ostaje; // the search afterwards, when not the whole text
    };
    const Slucaj slucajevi[] = {
        {"registers, far, 40 ms", true, "UV18700", 40, false, nullptr},
        {"registers, far, scanner", true, "UV18700", 2, false, nullptr},
        {"registers, near, scanner", true, "UL1500", 2, false, nullptr},
        {"registers, far, scanner, into the waiting window", true, "UV18700", 2, true, nullptr},
        {"registers, Esc after the second key", true, "UV\x1b", 2, false, ""},
        {"stock, far, 40 ms", false, "S19999", 40, false, nullptr},
        {"stock, far, scanner", false, "S19999", 2, false, nullptr},
        {"stock, near, 40 ms", false, "S01500", 40, false, nullptr},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        const Lista l = otvori(s.registri);
        ASSERT_TRUE(l.prozor);
        ASSERT_LT(l.grid->model()->rowCount(), 1000);
        const QString tekst = QString::fromLatin1(s.tekst);
        int poslato = 0, dubina = 0;
        bool drugiUCitanju = false;
        QEventLoop petlja;
        QTimer tajmer;
        auto posalji = [&] {
            QWidget* cilj = l.grid;
            if (s.uProzor && poslato > 0)
                if (QWidget* w = prozorCitanja()) cilj = w;
            const QChar c = tekst.at(poslato++);
            ++dubina;
            pritisni(cilj, c);
            --dubina;
        };
        QObject::connect(&tajmer, &QTimer::timeout, &petlja, [&] {
            if (poslato == 0) {
                // The second key as soon as the read the first one starts runs.
                QTimer::singleShot(0, &petlja, [&] {
                    drugiUCitanju = prozorCitanja() != nullptr;
                    posalji();
                    // An Esc after it, within the same read.
                    if (poslato < tekst.size() && tekst.at(poslato) == QLatin1Char('\x1b')) posalji();
                });
                posalji();
                return;
            }
            if (poslato == tekst.size()) {
                if (dubina == 0) petlja.quit();
                return;
            }
            if (poslato >= 2) posalji();
        });
        tajmer.start(s.ms);
        petlja.exec();
        tajmer.stop();
        EXPECT_TRUE(drugiUCitanju);
        EXPECT_FALSE(prozorCitanja());
        const QString trazeno = s.ostaje ? QString::fromLatin1(s.ostaje) : tekst;
        EXPECT_EQ(P::TekstPretrage, trazeno);
        EXPECT_EQ(l.oznaka->text(), trazeno);
        const int red = trazeno.isEmpty() ? 0 : prviRed(l, trazeno);
        ASSERT_GE(red, 0);
        // The list's row found (a list opened at a match far down numbers its rows from the
        // first one read, not from the list's first).
        EXPECT_EQ(l.grid->currentIndex().data().toString(), tekstReda(l, red));
        if (trazeno.isEmpty()) EXPECT_EQ(l.grid->currentIndex().row(), 0);
        EXPECT_EQ(l.grid->currentIndex().column(), l.kolona);
        if (!trazeno.isEmpty())
            EXPECT_TRUE(l.grid->currentIndex().data().toString().startsWith(trazeno, Qt::CaseInsensitive));
    }
}

// The stock list sorted by name (a header click; no index gives that order, so SQLite sorts every
// row), the last row's code typed into the code column key by key: the list stands on its last
// row, and what the user waits for is bounded by the bare statement that reads every row in that
// order. The keys' steps on every connection stay within a quarter above that statement's, the rows
// are sorted once for all the keys, as by that statement (each key past the rows read sorted the
// rest again), and the rows made for the grid are those around the match, not every row before it
// (read on to the match, the list made each of the 22,000 rows).
TEST_F(KucanjeUDugojListiTest, TypingTheLastRowsCodeIntoAListSortedByNameMakesOnlyTheRowsAroundIt) {
    const Lista l = otvori(false);
    ASSERT_TRUE(l.prozor);
    ASSERT_NO_FATAL_FAILURE(klikniZaglavlje(l, 2));
    auto* m = static_cast<ListaModel*>(l.grid->model());
    ASSERT_LT(m->ucitanoRedova(), 1000);
    const DeoUpita golo = m->upitKojiRadi().naredba();
    QString poslednji;
    const qint64 jedna = korakaNaSvimVezama([&] {
        QSqlQuery q = Sql::izvrsi(golo.sql, golo.vrednosti);
        while (q.next()) poslednji = q.value(1).toString();
    });
    ASSERT_EQ(poslednji, QStringLiteral("S07999"));
    l.grid->setCurrentIndex(m->index(0, l.kolona));
    P::TekstPretrage.clear();
    // Every row the grid is given: rows inserted, and a run's rows.
    qint64 napravljeno = 0;
    QObject brojac;
    QObject::connect(m, &QAbstractItemModel::rowsInserted, &brojac, [&](const QModelIndex&, int od, int doReda) {
        napravljeno += doReda - od + 1;
    });
    QObject::connect(m, &QAbstractItemModel::modelReset, &brojac, [&] { napravljeno += m->rowCount(); });
    qint64 koraka = 0;
    const int sortova = sortovaTokom([&] {
        koraka = korakaNaSvimVezama([&] {
            for (QChar c : poslednji) {
                QEventLoop petlja;
                QTimer::singleShot(0, &petlja, [&] {
                    pritisni(l.grid, c);
                    petlja.quit();
                });
                petlja.exec();
            }
        });
    });
    EXPECT_LE(koraka, jedna * 5 / 4) << "the bare statement: " << jedna << ", the keys: " << koraka;
    EXPECT_EQ(sortova, 1);
    EXPECT_LE(napravljeno, 2 * ListaModel::kKorak);
    EXPECT_EQ(P::TekstPretrage, poslednji);
    EXPECT_EQ(l.grid->currentIndex().data().toString(), poslednji);
    EXPECT_EQ(l.grid->currentIndex().column(), l.kolona);
    EXPECT_EQ(l.grid->currentIndex().row(), m->rowCount() - 1);
    EXPECT_TRUE(m->procitanDoKraja());
    // Up from there, the rows before come in order as the view reaches them.
    const int pre = m->rowCount();
    for (int i = 0; i < 200 && m->imaPrethodnih() && m->rowCount() == pre; ++i) {
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
            QApplication::sendEvent(l.grid, &e);
            petlja.quit();
        });
        petlja.exec();
    }
    EXPECT_TRUE(m->rowCount() > pre || !m->imaPrethodnih());
    QStringList redom;
    QSqlQuery q = Sql::izvrsi(golo.sql, golo.vrednosti);
    while (q.next()) redom << q.value(1).toString();
    const QStringList kraj = redom.mid(redom.size() - m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->vrednost(r, 1).toString() != kraj.at(r)) {
            ADD_FAILURE() << "row " << r << ": " << qPrintable(m->vrednost(r, 1).toString()) << ", in order "
                          << qPrintable(kraj.at(r));
            break;
        }
}

// The goods registers' list grown to 105,000 documents, 100,000 of them in the UV register, sorted by
// its partner (a header click; every document has the same partner, and no index gives that order,
// so SQLite sorts every row): the last row's number typed key by key into the number column, each key
// let finish. The first key's "U" begins most of the list's rows, and the later keys find their rows
// further and further down (the last one 90,000 rows past the one before it). Each key lands on the
// list's first row that begins with the text typed, the rows are sorted once for all the keys, and
// the keys' steps on every connection stay within 1.5 times the bare statement's that reads the list
// whole (the rows the first key's walk kept ran out 65,536 rows past its match, and a key past them
// sorted the list again).
TEST_F(KucanjeUDugojListiTest, TypingALastRowWhoseFirstLettersBeginMostOfTheListSortsItOnce) {
    constexpr int kUV = 100000;
    Lista l;
    QStringList tekstovi;
    qint64 jedna = 0;
    ASSERT_NO_FATAL_FAILURE(poPartneru(kUV, l, tekstovi, jedna));
    const QString poslednji = tekstovi.constLast();
    QStringList stoji;  // the text the current row shows after each key
    qint64 koraka = 0;
    const int sortova = sortovaTokom([&] {
        koraka = korakaNaSvimVezama([&] {
            for (QChar c : poslednji) {
                kucaj(l, QString(c));
                stoji << l.grid->currentIndex().data().toString();
            }
        });
    });
    EXPECT_LE(koraka, jedna * 3 / 2) << "the bare statement: " << jedna << ", the keys: " << koraka;
    EXPECT_EQ(sortova, 1);
    proveriRedove(tekstovi, poslednji, stoji);
    EXPECT_EQ(P::TekstPretrage, poslednji);
    EXPECT_EQ(l.grid->currentIndex().column(), l.kolona);
}

// The goods registers' list grown to 305,000 documents, 300,000 of them in the UV register, sorted by
// its partner (every row sorted by SQLite), and the last row's number typed key by key. The first key,
// "U", begins a row near the list's top: its walk reads and keeps a bounded part of the rows after that
// row (under half the list, at most 32 bytes a row besides the row's text), not every row to the list's
// end, and its steps stay within the bare statement's that reads the list whole. The keys typed on find
// their rows among the rows kept, and the last one, 270,000 rows past the one before it, goes on walking
// after the last row kept: every key lands on the list's first row that begins with the text typed, and
// the keys' steps together stay within 1.5 times the bare statement's. (The first key kept all 303,000
// rows after its match, about 94 bytes each.)
TEST_F(KucanjeUDugojListiTest, AFirstKeyKeepsABoundedPartOfALongSortedListAndTheKeysAfterItGoOnFromThere) {
    constexpr int kUV = 300000;
    Lista l;
    QStringList tekstovi;
    qint64 jedna = 0;
    ASSERT_NO_FATAL_FAILURE(poPartneru(kUV, l, tekstovi, jedna));
    auto* m = static_cast<ListaModel*>(l.grid->model());
    const QString poslednji = tekstovi.constLast();
    QStringList stoji;  // the text the current row shows after each key
    const qint64 prvi = korakaNaSvimVezama([&] { kucaj(l, poslednji.left(1)); });
    stoji << l.grid->currentIndex().data().toString();
    EXPECT_LE(prvi, jedna) << "the bare statement: " << jedna << ", the first key: " << prvi;
    EXPECT_GT(m->pamcenoRedova(), 0);
    EXPECT_LT(m->pamcenoRedova(), tekstovi.size() / 2);
    // Each row's text (at most 8 characters here) and what tells it apart.
    EXPECT_LE(m->pamcenoBajtova(), (32 + 8) * m->pamcenoRedova());
    const qint64 dalje = korakaNaSvimVezama([&] {
        for (QChar c : poslednji.mid(1)) {
            kucaj(l, QString(c));
            stoji << l.grid->currentIndex().data().toString();
        }
    });
    EXPECT_LE(prvi + dalje, jedna * 3 / 2) << "the bare statement: " << jedna << ", the first key: " << prvi
                                           << ", the keys after it: " << dalje;
    EXPECT_LT(m->pamcenoRedova(), tekstovi.size() / 2);
    proveriRedove(tekstovi, poslednji, stoji);
    EXPECT_EQ(P::TekstPretrage, poslednji);
    EXPECT_EQ(l.grid->currentIndex().data().toString(), poslednji);
    EXPECT_EQ(l.grid->currentIndex().column(), l.kolona);
}

// The goods registers' list sorted by its partner (SQLite sorts every row), at a far row by a
// type-ahead, which keeps the rows its walk saw past the row for the keys typed next. What the user
// does next that runs the list again, or another instance's write, lets them go: the list sorted the
// other way (a header click), filtered, read again from its first row (Ctrl+Home), or another
// instance's document added and the list scrolled (Page Down). (They stayed until the window closed.)
TEST_F(KucanjeUDugojListiTest, TheRowsATypeAheadKeptGoWhenTheListRunsAgainOrTheFileChanges) {
    struct Slucaj {
        const char* ime;
        std::function<void(const Lista&)> radnja;
    };
    const Slucaj slucajevi[] = {
        // The heading's click as the view hands it on (the grid stands scrolled to the row found).
        {"a header click",
         [](const Lista& l) { RadnjeNaTraci::uPetlji([&] { emit l.grid->horizontalHeader()->sectionClicked(5); }); }},
        {"the filter",
         [](const Lista& l) {
             auto* f = static_cast<frmRegistratori*>(l.prozor);
             f->txtFilter->setText(QStringLiteral("UV"));
             RadnjeNaTraci::uPetlji([&] { f->chkFilter->click(); });
             EXPECT_TRUE(f->chkFilter->isChecked());
         }},
        {"Ctrl+Home",
         [](const Lista& l) {
             RadnjeNaTraci::uPetlji([&] {
                 QKeyEvent e(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
                 QApplication::sendEvent(l.grid, &e);
             });
         }},
        {"another instance's document, then Page Down",
         [this](const Lista& l) {
             drugaInstanca({QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par) "
                                           "VALUES (%1, 99999, '2024-03-05', 1, 1)")
                                .arg(rIzlaz)});
             taster(l, Qt::Key_PageDown);
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        const Lista l = otvori(true);
        ASSERT_TRUE(l.prozor);
        ASSERT_NO_FATAL_FAILURE(klikniZaglavlje(l, 5));
        auto* m = static_cast<ListaModel*>(l.grid->model());
        ASSERT_EQ(m->polja().value(5), QStringLiteral("PARTNER"));
        l.grid->setCurrentIndex(m->index(0, l.kolona));
        P::TekstPretrage.clear();
        kucaj(l, QStringLiteral("UV1"));
        ASSERT_EQ(l.grid->currentIndex().data().toString(), QStringLiteral("UV1"));
        ASSERT_GT(m->pamcenoRedova(), 0);
        s.radnja(l);
        EXPECT_EQ(m->pamcenoRedova(), 0);
        EXPECT_EQ(m->pamcenoBajtova(), 0);
    }
}

// The goods root of the stock window and the goods registers' list, each read by its keys a block at
// a time: their scroll bar stands for the whole list through what the user does with it (opened,
// the thumb dragged to the middle, a type-ahead far down, the thumb dragged again, Page Down, Page Up
// and a click on the track, each under the running event loop). After each the bar's range and page
// cover every row of the list, the thumb stands at the place of the grid's top row in the list (the
// list's row at that place, as a plain statement gives it), and the row-number column keeps its
// width. (The bar stood for the rows read: the middle of the track opened a row among the first
// rows read; after a jump and a drag the thumb stayed at the bottom of the track over rows in the
// middle of the list; the numbers' column widened as the numbers grew.)
TEST_F(KucanjeUDugojListiTest, TheScrollBarOfTheGoodsRootAndTheRegistersStandsForTheWholeList) {
    struct Slucaj {
        const char* ime;
        bool registri;
        const char* daleko;  // a type-ahead whose match, the only row beginning so, lies far down
    };
    for (const Slucaj& s : {Slucaj{"the goods root", false, "S15000"}, Slucaj{"the goods registers", true, "UV18700"}}) {
        SCOPED_TRACE(s.ime);
        const Lista l = otvori(s.registri);
        ASSERT_TRUE(l.prozor);
        auto* m = static_cast<ListaModel*>(l.grid->model());
        ASSERT_LT(m->ucitanoRedova(), 1000);
        auto* traka = dynamic_cast<TrakaListe*>(l.grid->verticalScrollBar());
        ASSERT_TRUE(traka);
        int redova = 0;
        for (QSqlQuery q = Sql::izvrsi(l.redosled); q.next();) ++redova;
        const int sirinaBrojeva = l.grid->verticalHeader()->width();
        const int levoKolona = l.grid->viewport()->geometry().left();
        auto kucaj = [&](const QString& tekst) {
            RadnjeNaTraci::uPetlji([&] {
                for (QChar c : tekst) pritisni(l.grid, c);
            });
        };
        auto taster = [&](int t) {
            RadnjeNaTraci::uPetlji([&] {
                QKeyEvent e(QEvent::KeyPress, t, Qt::NoModifier);
                QApplication::sendEvent(l.grid, &e);
            });
        };
        const double dalekoDeo = double(prviRed(l, QString::fromLatin1(s.daleko))) / redova;
        struct Korak {
            const char* ime;
            std::function<void()> radnja;
            double deo;  // the share of the list at the top row, within a hundredth (-1: not checked)
        };
        const Korak koraci[] = {
            {"opened", [] {}, 0},
            {"the thumb dragged to the middle", [&] { RadnjeNaTraci::prevuci(traka, 0.5); }, 0.5},
            {"a type-ahead far down", [&] { kucaj(QString::fromLatin1(s.daleko)); }, dalekoDeo},
            {"the thumb dragged to the middle after the jump", [&] { RadnjeNaTraci::prevuci(traka, 0.5); }, 0.5},
            {"Page Down", [&] { taster(Qt::Key_PageDown); }, -1},
            {"Page Up", [&] { taster(Qt::Key_PageUp); }, -1},
            {"a click on the track", [&] { RadnjeNaTraci::klikIspod(traka); }, -1},
        };
        for (const Korak& k : koraci) {
            SCOPED_TRACE(k.ime);
            k.radnja();
            const QStyleOptionSlider o = traka->opcije();
            EXPECT_EQ(o.maximum + o.pageStep, redova);
            const int vrh = l.grid->rowAt(0);
            ASSERT_GE(vrh, 0);
            // The thumb stands at the top row's place: the list's row there is the one shown at the top.
            EXPECT_EQ(m->index(vrh, l.kolona).data().toString(), tekstReda(l, o.sliderPosition))
                << "the thumb at " << o.sliderPosition << " of " << o.maximum;
            EXPECT_EQ(m->headerData(vrh, Qt::Vertical).toLongLong(), o.sliderPosition + 1);
            if (k.deo >= 0) EXPECT_NEAR(double(o.sliderPosition) / redova, k.deo, 0.01);
            EXPECT_EQ(l.grid->verticalHeader()->width(), sirinaBrojeva);
            EXPECT_EQ(l.grid->viewport()->geometry().left(), levoKolona);
        }
    }
}

// The row-number column widens when a list with more rows takes the grid's place (the registers
// window: a register of 2,000 documents chosen in its tree, then its root of 25,000; the stock
// window: "Artikli <> 0" ticked with no article in stock, then unticked for 22,000): the columns
// move over by as much, so that none lies under the numbers. (The header widened over the first
// column's start, cutting the first digits off, until the grid was laid out again.)
TEST_F(KucanjeUDugojListiTest, TheColumnsMoveOverWhenTheRowNumbersColumnWidensForALongerList) {
    struct Slucaj {
        const char* ime;
        bool registri;
        int kratka, duga;  // the rows of the list before and after
    };
    for (const Slucaj& s : {Slucaj{"the registers window, a register then the root", true, kIzdatih, kIzdatih + kPrijema + kDrugih},
                            Slucaj{"the stock window, Artikli <> 0 unticked", false, 0, kArtikala}}) {
        SCOPED_TRACE(s.ime);
        const Lista l = otvori(s.registri);
        ASSERT_TRUE(l.prozor);
        auto* m = static_cast<ListaModel*>(l.grid->model());
        // The rows counted and the number column sized for them.
        auto sada = [&](int redova) {
            RadnjeNaTraci::uPetlji([] {});
            ASSERT_TRUE(cekajDok([&] { return m->poznatoRedova() == redova; }));
            QApplication::processEvents();
        };
        std::function<void()> kratka, duga;
        if (s.registri) {
            auto* f = static_cast<frmRegistratori*>(l.prozor);
            auto klik = [f](const QString& kljuc) {
                QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, kljuc);
                ASSERT_TRUE(c);
                f->TreeView1->scrollToItem(c);
                QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, f->TreeView1->visualItemRect(c).center());
            };
            kratka = [klik, registar = QStringLiteral("r%1").arg(rIzlaz)] { klik(registar); };
            duga = [klik] { klik(QStringLiteral("n0")); };
        } else {
            auto* f = static_cast<frmZalihe*>(l.prozor);
            kratka = [f] {
                if (!f->Check1->isChecked()) QTest::mouseClick(f->Check1, Qt::LeftButton);
            };
            duga = [f] { QTest::mouseClick(f->Check1, Qt::LeftButton); };
        }
        RadnjeNaTraci::uPetlji(kratka);
        sada(s.kratka);
        QHeaderView* h = l.grid->verticalHeader();
        const int uza = h->width();
        RadnjeNaTraci::uPetlji(duga);
        sada(s.duga);
        if (!s.registri) ASSERT_FALSE(static_cast<frmZalihe*>(l.prozor)->Check1->isChecked());
        ASSERT_GT(h->width(), uza);
        // The first column starts where the numbers end, for the rows shown and after a Page Down.
        for (const char* posle : {"shown", "Page Down"}) {
            SCOPED_TRACE(posle);
            EXPECT_GE(l.grid->viewport()->geometry().left(), h->geometry().right() + 1)
                << "numbers " << h->width() << " wide, the first column at " << l.grid->viewport()->geometry().left();
            EXPECT_EQ(l.grid->viewport()->geometry().left(), h->geometry().right() + 1);
            taster(l, Qt::Key_PageDown);
        }
    }
}

// A list opened far down by a type-ahead, then another instance adds 1,000 rows before it and
// removes 300: the rows Page Down reads, and those read before, are numbered by their places in
// the file as it is now, and the scroll bar stands for the list's rows now. (The rows read after
// the change were numbered on from the rows read before it, 700 short of their places, and the
// bar stood for the old count.)
TEST_F(KucanjeUDugojListiTest, RowsReadAfterAnotherInstanceChangedTheListAreNumberedByTheirPlaceNow) {
    for (const DalekoUListi& s : kDaleko) {
        SCOPED_TRACE(s.ime);
        Lista l;
        ASSERT_NO_FATAL_FAILURE(dalekoPaDrugaInstanca(s, l));
        auto* m = static_cast<ListaModel*>(l.grid->model());
        const QHash<QString, int> sada = mesta(l);
        ASSERT_EQ(sada.size(), (s.registri ? kIzdatih + kPrijema + kDrugih : kArtikala) + 700);
        // Numbered once counted in the file as it is now; none numbered otherwise meanwhile.
        EXPECT_TRUE(cekajDok([&] { return m->mestaPoznata() && m->brojReda(0) >= 0; }));
        int pogresnih = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString tekst = m->index(r, l.kolona).data().toString();
            const QVariant broj = m->headerData(r, Qt::Vertical);
            if (broj.toString().isEmpty() || broj.toLongLong() == sada.value(tekst, -2) + 1) continue;
            if (++pogresnih == 1)
                ADD_FAILURE() << "row " << r << " (" << qPrintable(tekst) << ") numbered " << broj.toLongLong()
                              << ", its place " << sada.value(tekst, -2) + 1;
        }
        EXPECT_EQ(pogresnih, 0);
        const auto* traka = dynamic_cast<TrakaListe*>(l.grid->verticalScrollBar());
        ASSERT_TRUE(traka);
        const QStyleOptionSlider o = traka->opcije();
        EXPECT_EQ(o.maximum + o.pageStep, sada.size());
        EXPECT_EQ(o.sliderPosition, sada.value(m->index(l.grid->rowAt(0), l.kolona).data().toString(), -2));
    }
}

// In the same list, after another instance's rows and Page Down, the search emptied (an arrow key)
// and the text typed again: the list opens at the match as the first jump did, making no more rows than that
// (it read every row from the list's top to the match), and stands on the first row beginning with
// the search (a key that no row after the current one takes is dropped, the list going to the first
// row beginning with the text before it).
TEST_F(KucanjeUDugojListiTest, TheTypeAheadAgainAfterAnotherInstancesRowsOpensAtTheMatchAsTheFirstJumpDid) {
    for (const DalekoUListi& s : kDaleko) {
        SCOPED_TRACE(s.ime);
        Lista l;
        ASSERT_NO_FATAL_FAILURE(dalekoPaDrugaInstanca(s, l));
        auto* m = static_cast<ListaModel*>(l.grid->model());
        const QString daleko = QString::fromLatin1(s.daleko);
        ASSERT_NE(l.grid->currentIndex().data().toString(), daleko);
        // An arrow key empties the search.
        taster(l, Qt::Key_Up);
        ASSERT_TRUE(P::TekstPretrage.isEmpty());
        ASSERT_NE(l.grid->currentIndex().data().toString(), daleko);
        qint64 napravljeno = 0;
        QObject brojac;
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &brojac, [&](const QModelIndex&, int od, int doReda) {
            napravljeno += doReda - od + 1;
        });
        QObject::connect(m, &QAbstractItemModel::modelReset, &brojac, [&] { napravljeno += m->rowCount(); });
        kucaj(l, daleko);
        QApplication::processEvents();
        EXPECT_LE(napravljeno, 2 * ListaModel::kKorak);
        ASSERT_FALSE(P::TekstPretrage.isEmpty());
        EXPECT_EQ(l.grid->currentIndex().data().toString(), tekstReda(l, prviRed(l, P::TekstPretrage)));
    }
}

// The registers' list at its far row by a type-ahead, Ctrl+Home, and the same text typed again key
// by key (no arrow key between, so the text is kept: each key that no row takes is dropped, and the
// list goes to the first row beginning with the text). The keys cost no more than half again the
// first jump's (each walked to the list's end, then from its top to the match again, six times the
// first jump in all), make few rows, and after each key the grid shows the current row, which is the
// first row beginning with the search.
TEST_F(KucanjeUDugojListiTest, TheSameTextTypedAgainAfterCtrlHomeOpensAtItsRowAsTheFirstJumpDid) {
    const Lista l = otvori(true);
    ASSERT_TRUE(l.prozor);
    auto* m = static_cast<ListaModel*>(l.grid->model());
    const QString daleko = QString::fromLatin1(kDaleko[0].daleko);
    const int red = prviRed(l, daleko);
    ASSERT_GT(red, 20 * ListaModel::kKorak);
    qint64 napravljeno = 0;
    QObject brojac;
    QObject::connect(m, &QAbstractItemModel::rowsInserted, &brojac, [&](const QModelIndex&, int od, int doReda) {
        napravljeno += doReda - od + 1;
    });
    QObject::connect(m, &QAbstractItemModel::modelReset, &brojac, [&] { napravljeno += m->rowCount(); });
    int nevidljivih = 0;
    auto kucajProveri = [&] {
        qint64 koraka = 0;
        for (QChar c : daleko) {
            koraka += korakaNaSvimVezama([&] { RadnjeNaTraci::uPetlji([&] { pritisni(l.grid, c); }); });
            const QModelIndex tekuci = l.grid->currentIndex();
                EXPECT_EQ(tekuci.data().toString(), tekstReda(l, prviRed(l, P::TekstPretrage))) << "key " << c.toLatin1();
            if (!l.grid->visualRect(tekuci).intersects(l.grid->viewport()->rect()) && ++nevidljivih == 1)
                ADD_FAILURE() << "key " << c.toLatin1() << ": row " << tekuci.row() << " not shown, the grid at row "
                                  << l.grid->rowAt(0);
        }
        return koraka;
    };
    const qint64 prvi = kucajProveri();
    ASSERT_EQ(P::TekstPretrage, daleko);
    const qint64 napravljenoPrvi = napravljeno;
    RadnjeNaTraci::uPetlji([&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
        QApplication::sendEvent(l.grid, &e);
    });
    ASSERT_EQ(l.grid->currentIndex().row(), 0);
    ASSERT_EQ(m->brojReda(0), 0);
    ASSERT_EQ(P::TekstPretrage, daleko);
    napravljeno = 0;
    const qint64 ponovo = kucajProveri();
    EXPECT_LE(ponovo, prvi * 3 / 2) << "the first jump: " << prvi << ", typed again: " << ponovo;
    EXPECT_LE(napravljeno, napravljenoPrvi * 3 / 2);
    EXPECT_EQ(nevidljivih, 0);
    EXPECT_EQ(P::TekstPretrage, daleko);
    EXPECT_EQ(l.grid->currentIndex().data().toString(), daleko);
    EXPECT_EQ(m->headerData(l.grid->currentIndex().row(), Qt::Vertical).toLongLong(), red + 1);
}

// The list at its far row by a type-ahead, its places counted; another instance then adds rows
// before it and removes others. From the first Page Down on, among the rows already read, no row
// shown carries a place counted before the change: a row's number is blank until counted, then its
// place now. (The rows read before the change kept their old numbers, 700 short, page after page.)
TEST_F(KucanjeUDugojListiTest, PageDownAfterAnotherInstancesChangeShowsNoPlaceCountedBefore) {
    for (const DalekoUListi& s : kDaleko) {
        SCOPED_TRACE(s.ime);
        Lista l = otvori(s.registri);
        ASSERT_TRUE(l.prozor);
        auto* m = static_cast<ListaModel*>(l.grid->model());
        const QString daleko = QString::fromLatin1(s.daleko);
        kucaj(l, daleko);
        ASSERT_EQ(l.grid->currentIndex().data().toString(), daleko);
        ASSERT_TRUE(cekajDok([&] { return m->mestaPoznata() && m->brojReda(0) >= 0; }));
        drugaInstancaPre(s.registri);
        const QHash<QString, int> sada = mesta(l);
        const int procitano = m->rowCount();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // The numbers the grid shows right after the key, and once the event loop has run.
            int pogresnih = 0;
            auto proveri = [&](bool prazni) {
                const int vrh = std::max(0, l.grid->rowAt(0)), dno = l.grid->rowAt(l.grid->viewport()->height() - 1);
                for (int r = vrh; r < m->rowCount() && (dno < 0 || r <= dno); ++r) {
                    const QString tekst = m->index(r, l.kolona).data().toString();
                    const QVariant broj = m->headerData(r, Qt::Vertical);
                    if ((prazni && broj.toString().isEmpty()) || broj.toLongLong() == sada.value(tekst, -2) + 1) continue;
                    if (++pogresnih == 1)
                        ADD_FAILURE() << "row " << qPrintable(tekst) << " numbered " << qPrintable(broj.toString())
                                      << ", its place " << sada.value(tekst, -2) + 1;
                }
            };
            QEventLoop petlja;
            QTimer::singleShot(0, &petlja, [&] {
                QKeyEvent e(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QApplication::sendEvent(l.grid, &e);
                proveri(true);
                petlja.quit();
            });
            petlja.exec();
            ASSERT_TRUE(cekajDok([&] { return m->mestaPoznata() && m->brojReda(0) >= 0; }));
            proveri(false);
            EXPECT_EQ(pogresnih, 0);
        }
        EXPECT_EQ(m->rowCount(), procitano);
    }
}

// The registers' list at its far row, its places counted. A write to the connection's own temporary
// tables (a report's work) leaves them: Page Down on to rows read anew counts nothing again. A write
// to the file, this instance's own or another's, has them counted again. (Every write to a temporary
// table had the list count its rows again.)
TEST_F(KucanjeUDugojListiTest, OnlyAChangeOfTheFileHasTheListCountItsRowsAgain) {
    Lista l = otvori(true);
    ASSERT_TRUE(l.prozor);
    auto* m = static_cast<ListaModel*>(l.grid->model());
    // A row with some thousands of rows after it.
    kucaj(l, QStringLiteral("UV5000"));
    ASSERT_EQ(l.grid->currentIndex().data().toString(), QStringLiteral("UV5000"));
    ASSERT_TRUE(cekajDok([&] { return m->mestaPoznata() && m->brojReda(0) >= 0; }));
    struct Slucaj {
        const char* ime;
        std::function<void()> upis;
        bool broji;
    };
    const Slucaj slucajevi[] = {
        {"a temporary table written", [] {
             Procedura p(QStringLiteral("Proba"), QStringLiteral("radne"));
             ASSERT_TRUE(p.radneTabele([] {
                 Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS radna_proba (x)"));
                 Sql::izvrsi(QStringLiteral("INSERT INTO temp.radna_proba (x) VALUES (1), (2)"));
             }));
         }, false},
        {"this instance's write to the file", [] {
             Procedura p(QStringLiteral("Proba"), QStringLiteral("upis"));
             ASSERT_TRUE(p.upis([] { Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap = 'x' WHERE d_id = 1")); }));
         }, true},
        {"another instance's write", [] { drugaInstanca({QStringLiteral("UPDATE dokumenti SET d_nap = 'y' WHERE d_id = 1")}); },
         true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        ASSERT_TRUE(cekajDok([&] { return m->mestaPoznata() && m->brojReda(0) >= 0; }));
        s.upis();
        static int brojanja = 0;
        brojanja = 0;
        sqlite3_trace_v2(
            Baza::rucka(), SQLITE_TRACE_STMT,
            [](unsigned, void*, void* st, void*) {
                if (std::strstr(sqlite3_sql(static_cast<sqlite3_stmt*>(st)), "count(*)")) ++brojanja;
                return 0;
            },
            nullptr);
        const int bilo = m->rowCount();
        for (int i = 0; i < 200 && m->rowCount() == bilo; ++i) taster(l, Qt::Key_PageDown);
        EXPECT_GT(m->rowCount(), bilo);
        EXPECT_TRUE(cekajDok([&] { return m->mestaPoznata() && m->brojReda(0) >= 0; }));
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        if (s.broji) EXPECT_GT(brojanja, 0);
        else EXPECT_EQ(brojanja, 0);
        EXPECT_EQ(m->headerData(l.grid->currentIndex().row(), Qt::Vertical).toLongLong(),
                  mesta(l).value(l.grid->currentIndex().data().toString(), -2) + 1);
    }
}
