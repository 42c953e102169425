// The cards of the articles an editor puts on a document, read while the user goes on, in a
// thread of their own: the goods editor, the transfer editor and the POS window, typed as a
// user types, and stored documents opened for a change. The keys typed read no card on the
// program's connection, and the save reads only what changed since.
#include "CitanjeKartica.h"
#include "KucanjeKase.h"
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/ModelStavki.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"
#include "transfers/UrednikPrenosa.h"
#include "transfers/frmDokumentPrenos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <sqlite3.h>

namespace P = Promenljive;

namespace {

enum class Uredjivac { Prijem, Faktura, Prenos, Kasa };

const char* ime(Uredjivac u) {
    switch (u) {
    case Uredjivac::Prijem: return "goods receipt";
    case Uredjivac::Faktura: return "invoice";
    case Uredjivac::Prenos: return "transfer";
    case Uredjivac::Kasa: return "POS receipt";
    }
    return "";
}

// A busy article a (a receipt and an issue every day in warehouse 1) and a quiet one b, each
// editor opened from the registers window as a user opens it.
class KarticeUrednika : public ZaliheTest {
protected:
    static constexpr int kDana = 200;

    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        P::DefaultMagacin = QStringLiteral("GM");
        P::RegGrupa = QStringLiteral("rob");
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1400, 900);
        RegistarProzora::postaviMdi(mdi.get());
        frmDokument::registruj();
        frmDokumentPrenos::registruj();
        frmPos::registruj();
        frmRegistratori::registruj();
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_naziv) VALUES ('Kupac'), ('Drugi')"));
        a = artikal();
        b = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 20, a_ajmk = 1, a_jm = 'kom', a_ajm = 'kom'"));
        // The transfer's target warehouse sells from a list that may be changed.
        Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv, c_readonly) VALUES (4, 'Maloprodaja', 0)"));
        Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_4 REAL NOT NULL DEFAULT 0"));
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 4 WHERE m_id = 2"));
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 150, c_2 = 90, c_4 = 170"));
        // The POS window sells from warehouse 1 on the output register.
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_mag = 1 WHERE r_id = ?"), {rIzlaz});
        for (int d = 0; d < kDana; ++d) {
            const QString dat = QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate);
            ulaz(dokument(rUlaz, QStringLiteral("S%1").arg(d), dat), a, 1, 10, 90 + d % 7, 0, 0, dat);
            izlaz(dokument(rIzlaz, QStringLiteral("I%1").arg(d), dat, 1, 0, QStringLiteral("11:00:00")), a, 1, 8, 0, 150, dat);
        }
        ulaz(dokument(rUlaz, QStringLiteral("B")), b, 1, 100, 7);
        Transakcija t;
        Zalihe::prebroj(1);
        Zalihe::prosecneCeneSkupa({a, b});
        t.potvrdi();
        // A workstation just started: no card kept.
        Zalihe::Kartica::Unapred::zaboravi();
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
    }
    void TearDown() override {
        Zalihe::Kartica::Unapred::postaviNajviseRedova(0);
        RegistarProzora::istovariSve();
        RegistarProzora::postaviMdi(nullptr);
        mdi.reset();
        ZaliheTest::TearDown();
    }

    qint64 registar(Uredjivac u) const {
        switch (u) {
        case Uredjivac::Prijem: return rUlaz;
        case Uredjivac::Prenos: return rPrenos;
        default: return rIzlaz;
        }
    }
    // The registers window on the editor's register, its list on document id when one is given.
    frmRegistratori* registri(Uredjivac u, qint64 id = 0) {
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        r->izaberiGrupu(0);
        QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(registar(u)));
        if (!c) return nullptr;
        r->TreeView1->setCurrentItem(c);
        r->TreeView1_NodeClick(c);
        ModelDokumenata* m = r->modelDokumenata();
        while (id && m->canFetchMore()) m->fetchMore();
        for (int i = 0; id && i < m->rowCount(); ++i)
            if (m->vrednost(i, 0).toLongLong() == id) r->DataGrid1->setCurrentIndex(m->index(i, 1));
        return r;
    }
    static QWidget* urednik(Uredjivac u) {
        switch (u) {
        case Uredjivac::Prenos: return frmDokumentPrenos::instanca();
        case Uredjivac::Kasa: return frmPos::instanca();
        default: return frmDokument::instanca();
        }
    }
    // The editor of a new document (id 0) or of stored document id for a change, by the
    // registers window's button, its partner and warehouses chosen; with cekaj, once the
    // program has gone on from the click.
    QWidget* otvori(Uredjivac u, qint64 id = 0, bool cekaj = true) {
        frmRegistratori* r = registri(u, id);
        if (!r) return nullptr;
        (u == Uredjivac::Kasa ? r->cmdPOS : id ? r->cmdIzmeniDok : r->cmdNoviDok)->click();
        if (cekaj) QApplication::processEvents();
        QWidget* w = urednik(u);
        if (!w || id) return w;
        if (auto* f = qobject_cast<frmDokument*>(w)) {
            f->ComboPar->setCurrentIndex(1);
            f->ComboPar_Click();
        } else if (auto* f = qobject_cast<frmDokumentPrenos*>(w)) {
            f->cbPar->setCurrentIndex(0);
            f->cbMag2->setCurrentIndex(f->cbMag2->findText(QStringLiteral("Magacin 2")));
        } else if (auto* f = qobject_cast<frmPos*>(w)) {
            f->comMag->setCurrentIndex(f->comMag->findText(QStringLiteral("Glavni magacin")));
            f->comCen->setCurrentIndex(f->comCen->findText(QStringLiteral("Osnovni cenovnik")));
            f->comPar->setCurrentIndex(f->comPar->findText(QStringLiteral("Kupac")));
        }
        QApplication::processEvents();
        return w;
    }
    // A quantity of the article typed as a user types it: into the editor's grid (then Enter;
    // Tab in the transfer's, where Enter saves), or with the POS window's keys, then paid.
    void unesi(QWidget* w, qint64 art, const QString& kol) {
        if (auto* f = qobject_cast<frmDokument*>(w)) {
            ModelStavki* m = f->modelStavki();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->artikal(i) == art) kucajUCeliju(f->DataGrid1, m->index(i, 5), kol, Qt::Key_Return);
        } else if (auto* f = qobject_cast<frmDokumentPrenos*>(w)) {
            ModelPrenosa* m = f->modelStavki();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->vrednost(i, Prenos::kArt).toLongLong() == art)
                    kucajUCeliju(f->DataGrid1, f->DataGrid1->model()->index(i, Prenos::kPrenos), kol, Qt::Key_Tab);
        } else if (auto* f = qobject_cast<frmPos*>(w)) {
            const QString sifra = Sql::vrednost(QStringLiteral("SELECT a_sif FROM artikli WHERE a_id = ?"), {art}).toString();
            ::unesi(f, sifra, kol);
            uplati(f, 0, QStringLiteral("10000"));
        }
    }
    // "&Snimi": the editor saved and closed.
    void snimi(Uredjivac u, QWidget* w) {
        QMetaObject::invokeMethod(w->findChild<QPushButton*>(QStringLiteral("cmdSnimi")), "click");
        QApplication::processEvents();
        EXPECT_FALSE(urednik(u)) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    }
    // "&Snimi" clicked under the running event loop, as the user's click comes: the editor
    // saved and closed.
    void snimiUPetlji(Uredjivac u, QWidget* w) {
        QPushButton* dugme = w->findChild<QPushButton*>(QStringLiteral("cmdSnimi"));
        ASSERT_TRUE(dugme);
        QEventLoop petlja;
        QTimer::singleShot(0, &petlja, [&] {
            dugme->click();
            petlja.quit();
        });
        petlja.exec();
        QApplication::processEvents();
        EXPECT_FALSE(urednik(u)) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    }
    // An article moved both ways between warehouses 1 and 2 at one moment, kol pieces each
    // way over a stock of one piece in each: each warehouse's average depends on the
    // other's, and the walk goes back for every correction of a receiving line. The more is
    // moved over the stock, the slower the averages meet: a thousand pieces cannot settle
    // within the walk's bound of restarts, one piece settles in a few. Walked once, as
    // stored by an earlier save.
    qint64 kruzniPrenosi(double kol) {
        const qint64 art = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 20, a_ajmk = 1, a_jm = 'kom', a_ajm = 'kom' WHERE a_id = ?"),
                    {art});
        const QString dan1 = QStringLiteral("2023-06-02"), dan2 = QStringLiteral("2023-06-03");
        ulaz(dokument(rUlaz, QStringLiteral("K%1").arg(art), dan1), art, 1, 1.0, 10, 0, 0, dan1);
        ulaz(dokument(rUlaz, QStringLiteral("L%1").arg(art), dan1, 2), art, 2, 1.0, 20, 0, 0, dan1);
        for (const auto& [iz, u] : {std::pair<qint64, qint64>{2, 1}, std::pair<qint64, qint64>{1, 2}}) {
            const qint64 t = dokument(rPrenos, QStringLiteral("P%1-%2").arg(art).arg(iz), dan2, iz, u);
            izlaz(t, art, iz, kol, 0, 0, dan2);
            ulaz(t, art, u, kol, 0, 0, 0, dan2);
        }
        Transakcija t;
        Zalihe::prebroj(1);
        Zalihe::prebroj(2);
        Zalihe::prosecneCeneSkupa({art});
        t.potvrdi();
        return art;
    }
    // Another instance's receipt of the article in warehouse 1.
    void ulazDrugeInstance(qint64 art) {
        const QString ime = QStringLiteral("druga-instanca");
        {
            const QSqlDatabase db = Baza::otvoriDodatnuVezu(ime);
            Sql::izvrsi(db, QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag, d_par, d_real) "
                                           "VALUES (?, 'D', '2024-02-10', '09:00:00', 1, 1, 1)"),
                        {rUlaz});
            Sql::izvrsi(db, QStringLiteral("INSERT INTO ulaz (u_art, u_dat, u_kol, u_ncena, u_dok, u_mag) "
                                           "VALUES (?, '2024-02-10', 3, 20, (SELECT max(d_id) FROM dokumenti), 1)"),
                        {art});
        }
        Baza::zatvoriDodatnuVezu(ime);
    }
    // The stock stored is a recount's; where the save walks prices, the prices it wrote are
    // those of a walk from scratch (rolled back).
    void kaoIzPocetka(Uredjivac u) {
        EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
        if (u != Uredjivac::Prijem && u != Uredjivac::Prenos) return;
        const auto cene = [] {
            QList<QVariantList> r = redovi(QStringLiteral("SELECT rowid, i_ncena FROM izlaz ORDER BY rowid"));
            r << redovi(QStringLiteral("SELECT rowid, u_ncena FROM ulaz ORDER BY rowid"));
            r << redovi(QStringLiteral("SELECT c_art, c_1, c_2, c_3, c_4 FROM cene ORDER BY c_art"));
            return r;
        };
        const QList<QVariantList> posle = cene();
        Transakcija t;
        Zalihe::prosecneCeneSkupa({a, b});
        EXPECT_EQ(posle, cene());
    }
    // A document of the editor's register with both articles, typed and saved: its id.
    qint64 sacuvan(Uredjivac u) {
        QWidget* w = otvori(u);
        if (!w) return 0;
        unesi(w, a, QStringLiteral("2"));
        unesi(w, b, QStringLiteral("3"));
        snimi(u, w);
        EXPECT_TRUE(CitanjeSvuda::sacekaj());
        return Sql::vrednost(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {registar(u)}).toLongLong();
    }

    std::unique_ptr<QMdiArea> mdi;
    qint64 a = 0, b = 0;
};

}  // namespace

// An article typed into each editor has its card read in a thread of its own while the user
// goes on: the keys read no card row on the program's connection, whatever another instance
// writes between the typing and the save; the save then reads only the line written since,
// none inside its write beyond its own, and the stock and prices are as from scratch.
TEST_F(KarticeUrednika, AnArticleTypedIntoAnEditorHasItsCardReadBesideTheKeysBeforeTheSave) {
    for (const Uredjivac u : {Uredjivac::Prijem, Uredjivac::Faktura, Uredjivac::Prenos, Uredjivac::Kasa})
        for (const bool drugaInstanca : {false, true}) {
            SCOPED_TRACE(std::string(ime(u)) + (drugaInstanca ? ", another instance's receipt meanwhile" : ""));
            Zalihe::Kartica::Unapred::zaboravi();
            QWidget* w = otvori(u);
            ASSERT_TRUE(w);
            {
                CitanjeSvuda kucanje;
                unesi(w, a, QStringLiteral("1"));
                EXPECT_TRUE(CitanjeSvuda::sacekaj());
                // No key held by the read: the program's connection read no card row.
                EXPECT_EQ(kucanje.program.van, 0);
                EXPECT_EQ(kucanje.program.uUpisu, 0);
                // The whole card read beside it.
                EXPECT_GE(kucanje.uNiti(), 2 * kDana);
            }
            if (drugaInstanca) ulazDrugeInstance(a);
            CitanjeSvuda snimanje;
            // A POS receipt's stock is counted from the card: no statement of its write goes
            // over the article's lines.
            if (u == Uredjivac::Kasa) snimanje.program.siroko = 2 * kDana;
            snimi(u, w);
            EXPECT_EQ(snimanje.uNiti(), 0);
            EXPECT_LE(snimanje.program.van, drugaInstanca ? 1 : 0);
            EXPECT_LE(snimanje.program.uUpisu, 2);
            EXPECT_TRUE(snimanje.program.siroki.isEmpty()) << snimanje.program.siroki.join(QLatin1Char('|')).toStdString();
            kaoIzPocetka(u);
        }
}

// A stored document opened for a change and changed without entering an article (a quantity
// changed, a line's quantity removed): its articles' cards are read and walked once the editor
// is open, beside it, and the save reads no card whole, only the document's own lines, and
// walks no card row outside its write, inside it only the rows from the date it changes.
TEST_F(KarticeUrednika, AStoredDocumentChangedWithoutEnteringAnArticleHasItsCardsReadAndWalkedBeforeTheSave) {
    struct Slucaj {
        Uredjivac u;
        const char* kol;  // typed on b's line
    };
    for (const Slucaj& s : {Slucaj{Uredjivac::Prijem, "5"}, Slucaj{Uredjivac::Prijem, "0"}, Slucaj{Uredjivac::Prenos, "5"},
                            Slucaj{Uredjivac::Prenos, "0"}}) {
        SCOPED_TRACE(std::string(ime(s.u)) + ", b's quantity " + s.kol);
        const qint64 id = sacuvan(s.u);
        ASSERT_GT(id, 0);
        // The workstation started again.
        Zalihe::Kartica::Unapred::zaboravi();
        QWidget* w = nullptr;
        {
            CitanjeSvuda otvaranje;
            w = otvori(s.u, id);
            ASSERT_TRUE(w);
            EXPECT_TRUE(CitanjeSvuda::sacekaj());
            EXPECT_EQ(otvaranje.program.van, 0);
            EXPECT_GE(otvaranje.uNiti(), 2 * kDana);
        }
        unesi(w, b, QString::fromLatin1(s.kol));
        EXPECT_TRUE(CitanjeSvuda::sacekaj());
        CitanjeSvuda snimanje;
        Zalihe::Kartica::koraciSetnje().isprazni();
        snimi(s.u, w);
        EXPECT_EQ(snimanje.uNiti(), 0);
        EXPECT_EQ(snimanje.program.van, 0);
        // The document's own lines, as stored and as written (both sides of a transfer).
        EXPECT_LE(snimanje.program.uUpisu, 8);
        // Dated after every other line: the walk steps only its own rows.
        EXPECT_EQ(Zalihe::Kartica::koraciSetnje().van.load(), 0);
        EXPECT_LT(Zalihe::Kartica::koraciSetnje().uUpisu.load(), kDana);
        kaoIzPocetka(s.u);
    }
}

// The save of a stored document changed steps through the editor's own lines, not through
// every article of the firm: the editor's table holds a row for each article, and the save's
// statements over the rows given a quantity ("t_kol <> 0") went over all of them, many times.
TEST_F(KarticeUrednika, ASaveStepsThroughTheDocumentsLinesNotThroughEveryArticleOfTheFirm) {
    struct Koraci {
        qint64 koraka = 0;
        static int profil(unsigned, void* ja, void* st, void*) {
            static_cast<Koraci*>(ja)->koraka += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(st), SQLITE_STMTSTATUS_VM_STEP, 0);
            return 0;
        }
    };
    for (const Uredjivac u : {Uredjivac::Prijem, Uredjivac::Prenos}) {
        SCOPED_TRACE(ime(u));
        QList<qint64> koraka;
        for (const int dodatnih : {0, 3000}) {
            SCOPED_TRACE(dodatnih);
            // More articles in the firm, each one a row of the editor's table once it opens.
            Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                       "INSERT INTO artikli (a_sif, a_naziv) SELECT 'X' || i, 'Dodatni ' || i FROM n"),
                        {dodatnih});
            Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli WHERE a_id NOT IN (SELECT c_art FROM cene)"));
            const qint64 id = sacuvan(u);
            ASSERT_GT(id, 0);
            QWidget* w = otvori(u, id);
            ASSERT_TRUE(w);
            EXPECT_TRUE(CitanjeSvuda::sacekaj());
            unesi(w, b, QStringLiteral("5"));
            EXPECT_TRUE(CitanjeSvuda::sacekaj());
            Koraci k;
            sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &Koraci::profil, &k);
            snimi(u, w);
            sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
            koraka << k.koraka;
            kaoIzPocetka(u);
        }
        // A handful of steps for each of 3,000 articles would be 15,000 and more.
        EXPECT_LT(koraka.value(1), koraka.value(0) + 3000) << koraka.value(0) << " / " << koraka.value(1);
    }
}

// A second document typing an article whose card the first one's save left kept (changed by
// that save, and by another instance's receipt meanwhile): the key reads on the program's
// connection only the lines changed since and walks the card beside the window, and the save
// walks no card row outside its write.
TEST_F(KarticeUrednika, AnArticleTypedAgainOnAKeptCardReadsOnlyWhatChangedAndIsSavedWithoutAWholeWalk) {
    for (const Uredjivac u : {Uredjivac::Prijem, Uredjivac::Prenos})
        for (const bool drugaInstanca : {false, true}) {
            SCOPED_TRACE(std::string(ime(u)) + (drugaInstanca ? ", another instance's receipt meanwhile" : ""));
            Zalihe::Kartica::Unapred::zaboravi();
            ASSERT_GT(sacuvan(u), 0);
            if (drugaInstanca) ulazDrugeInstance(a);
            QWidget* w = otvori(u);
            ASSERT_TRUE(w);
            {
                CitanjeSvuda kucanje;
                Zalihe::Kartica::koraciSetnje().isprazni();
                unesi(w, a, QStringLiteral("1"));
                EXPECT_TRUE(CitanjeSvuda::sacekaj());
                // Read on the program's connection: only a's lines written since its card was kept,
                // the first document's (both sides of a transfer) and the other instance's.
                EXPECT_EQ(kucanje.uNiti(), 0);
                EXPECT_LE(kucanje.program.van, drugaInstanca ? 3 : 2);
                // Its walk beside the window, none on the program's thread.
                const Zalihe::Kartica::Koraci& k = Zalihe::Kartica::koraciSetnje();
                EXPECT_EQ(k.van.load(), k.uNiti.load());
            }
            Zalihe::Kartica::koraciSetnje().isprazni();
            snimi(u, w);
            EXPECT_EQ(Zalihe::Kartica::koraciSetnje().van.load(), 0);
            kaoIzPocetka(u);
        }
}

// A stored document opened for a change and closed before the program went on: its articles'
// cards are not read.
TEST_F(KarticeUrednika, AStoredDocumentClosedAtOnceHasNoCardRead) {
    for (const Uredjivac u : {Uredjivac::Prijem, Uredjivac::Prenos}) {
        SCOPED_TRACE(ime(u));
        const qint64 id = sacuvan(u);
        ASSERT_GT(id, 0);
        Zalihe::Kartica::Unapred::zaboravi();
        CitanjeSvuda c;
        QWidget* w = otvori(u, id, false);
        ASSERT_TRUE(w);
        QMetaObject::invokeMethod(w->findChild<QPushButton*>(QStringLiteral("cmdOdustani")), "click");
        EXPECT_TRUE(CitanjeSvuda::sacekaj());
        EXPECT_FALSE(urednik(u));
        EXPECT_EQ(c.uNiti() + c.program.van, 0);
    }
}

// A card with more lines than the kept cards may hold is not read as its article is entered
// (the save reads it, once); a card that fits is read and kept beside it.
TEST_F(KarticeUrednika, ACardTooLongToBeKeptIsReadOnlyByTheSave) {
    Zalihe::Kartica::Unapred::postaviNajviseRedova(kDana);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "first document" : "second document");
        QWidget* w = otvori(Uredjivac::Prijem);
        ASSERT_TRUE(w);
        {
            CitanjeSvuda kucanje;
            unesi(w, a, QStringLiteral("1"));
            unesi(w, b, QStringLiteral("1"));
            EXPECT_TRUE(CitanjeSvuda::sacekaj());
            // b's card of a line or two, never a's.
            EXPECT_LE(kucanje.uNiti() + kucanje.program.van, 2);
        }
        CitanjeSvuda snimanje;
        snimi(Uredjivac::Prijem, w);
        // a's card read by the save alone; b's found kept.
        EXPECT_GE(snimanje.program.van, 2 * kDana);
        EXPECT_LE(snimanje.program.van, 2 * kDana + 4);
        kaoIzPocetka(Uredjivac::Prijem);
    }
}

// A receipt or a transfer saved with "&Snimi", dated before the transfers of an article that
// move its average both ways: where the save's walk of that card ends at its bound of
// restarts, the save says so as F8 does, once, after its write has committed (no box while
// the write holds other instances out); where the walk settles, it says nothing.
TEST_F(KarticeUrednika, ASaveWhoseWalkEndsAtItsBoundSaysSoOnceAfterItsCommit) {
    const qint64 neustaljen = kruzniPrenosi(1000), ustaljen = kruzniPrenosi(1);
    ASSERT_TRUE(Zalihe::prosecneCene(neustaljen).granica);
    ASSERT_FALSE(Zalihe::prosecneCene(ustaljen).granica);
    // The message as F8 words it, up to the restarts it names.
    const QString granica = Zalihe::porukaGranice(neustaljen, 0).section(QStringLiteral(" ni posle"), 0, 0);
    for (const Uredjivac u : {Uredjivac::Prijem, Uredjivac::Prenos})
        for (const bool ustaljuje : {false, true}) {
            SCOPED_TRACE(std::string(ime(u)) + (ustaljuje ? ", a walk that settles" : ", a walk that cannot settle"));
            const qint64 art = ustaljuje ? ustaljen : neustaljen;
            const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {registar(u)});
            QWidget* w = otvori(u);
            ASSERT_TRUE(w);
            w->findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(2023, 6, 1));
            unesi(w, art, QStringLiteral("1"));
            EXPECT_TRUE(CitanjeSvuda::sacekaj());
            dijalozi.prikazano.clear();
            QList<int> otvorenihUpisa;
            dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) { otvorenihUpisa << Transakcija::dubina(); };
            snimiUPetlji(u, w);
            dijalozi.priPrikazu = nullptr;
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {registar(u)}), dokumenata + 1);
            const QStringList t = dijalozi.tekstovi();
            if (ustaljuje) {
                EXPECT_EQ(t, QStringList());
                continue;
            }
            ASSERT_EQ(t.size(), 1) << t.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(t[0].startsWith(granica + QStringLiteral(" ni posle "))) << t[0].toStdString();
            EXPECT_EQ(otvorenihUpisa, QList<int>{0});
        }
}
