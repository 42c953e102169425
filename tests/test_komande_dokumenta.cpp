// The document pop-up's commands on the current row of the registers window, run as the
// user runs them: the right button opens the pop-up over the list, an item is triggered.
// Storno, unlinking, the VAT date, the linked documents, the linked file, and which
// families and windows they act in.
#include "Okruzenje.h"

#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Snimanje.h"
#include "documents/frmRegistratori.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace P = Promenljive;

namespace {

const QString kUspesno =
    QStringLiteral("Podatak je uspešno zapisan, ali nije moguće osvežiti podatke. Osvežite podatke ručno.");
const QString kRazvezan = QStringLiteral("Dokument je razvezan.\nUpozorenje : Nabavne cene su ponovo izračunate!");
const QString kPitanjePdv = QStringLiteral("Da li ste sigurni da želite da promenite datum PDV na dokumentu?");

class DokumentKomande : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        rUlaz = registar("U", "UL", 1, 1);
        rIzlaz = registar("I", "IZ", 1, 1);
        rTroskovi = registar("U", "TR", 1, 0);
        rBezZaliha = registar("U", "UB", 0, 1);
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Kupac')"));
    }

    static qint64 registar(const char* tip, const char* pref, int kol, int rob) {
        return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad) "
                                         "VALUES (?, ?, ?, ?, 0, ?, 0)"),
                          {QString::fromLatin1(pref), QString::fromLatin1(pref) + QStringLiteral(" reg"),
                           QString::fromLatin1(tip), kol, rob});
    }
    static qint64 dok(qint64 reg, const char* broj, qint64 nad = 0) {
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_par, d_mag, d_dat, d_datpdv, d_vre, d_nad, "
                                         "d_kurs) VALUES (?, ?, 1, 1, '2024-03-01', '2024-03-01', '10:00:00', ?, 1)"),
                          {reg, QString::fromLatin1(broj), nad});
    }
    static qint64 artikal() {
        const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES ('A1', 'Šraf')"));
        Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) VALUES (?)"), {id});
        Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) VALUES (?)"), {id});
        return id;
    }
    static QVariant polje(const char* kolona, qint64 id) {
        return Sql::vrednost(QStringLiteral("SELECT %1 FROM dokumenti WHERE d_id = ?").arg(QLatin1String(kolona)), {id});
    }
    static qint64 broj(const QString& upit, const QVariantList& v = {}) { return Sql::vrednost(upit, v).toLongLong(); }

    // The registers window of the goods family, as its menu item opens it.
    frmRegistratori* otvori() {
        glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
        QApplication::processEvents();
        return frmRegistratori::instanca();
    }
    static void izaberi(frmRegistratori* f, const QString& kljuc, int red = 0) {
        QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, kljuc);
        ASSERT_NE(c, nullptr) << kljuc.toStdString();
        f->TreeView1->setCurrentItem(c);
        f->TreeView1_NodeClick(c);
        if (f->modelDokumenata()->rowCount() > red) f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(red, 1));
    }
    static QString r(qint64 id) { return QStringLiteral("r%1").arg(id); }
    // The right button on the list, then the item; a disabled item does nothing.
    void klikni(frmRegistratori* f, const char* stavka) {
        f->otvoriMeni(QPoint(0, 0));
        glavni->meni(QStringLiteral("mnuDokumentRep"))->hide();
        glavni->stavka(QString::fromLatin1(stavka))->trigger();
        QApplication::processEvents();
    }
    // F12 in the list: the pop-up with its items as the last right button left them.
    void klikniF12(frmRegistratori* f, const char* stavka) {
        f->DataGrid1->setFocus();
        QKeyEvent k(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QApplication::sendEvent(f->DataGrid1, &k);
        glavni->meni(QStringLiteral("mnuDokumentRep"))->hide();
        glavni->stavka(QString::fromLatin1(stavka))->trigger();
        QApplication::processEvents();
    }

    // The pop-up that otvaranje opens is a real menu: its item is chosen as the user chooses
    // it, by the keyboard on the open menu, once the event loop shows it. The item chosen
    // ("" none).
    static QString izMenija(const char* stavka, const std::function<void()>& otvaranje) {
        QString izabrano;
        QTimer::singleShot(50, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m) return;
            for (QAction* a : m->actions())
                if (a->text() == QString::fromUtf8(stavka) && a->isEnabled()) m->setActiveAction(a);
            if (!m->activeAction()) return;
            izabrano = m->activeAction()->text();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(m, &enter);
        });
        otvaranje();
        QEventLoop petlja;
        QTimer::singleShot(300, &petlja, &QEventLoop::quit);
        petlja.exec();
        if (QWidget* m = QApplication::activePopupWidget()) m->close();
        return izabrano;
    }
    // The right button pressed and released on a place of a list or tree.
    static void desniKlik(QAbstractItemView* v, const QRect& mesto) {
        const QPoint tacka = mesto.center();
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, tacka, v->viewport()->mapToGlobal(tacka), Qt::RightButton,
                          t == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &e);
        }
    }

    // A date dialog that a command should not have opened is closed with Izlaz and counted.
    void zatvarajDijaloge() {
        auto* t = new QTimer(glavni.get());
        QObject::connect(t, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")))) {
                ++neocekivanihDijaloga;
                d->dugmeIzlaz()->click();
            }
        });
        t->start(5);
    }

    qint64 rUlaz = 0, rIzlaz = 0, rTroskovi = 0, rBezZaliha = 0;
    int neocekivanihDijaloga = 0;
};

// A file dialog answered with a path after another instance has changed the document.
class DijaloziSaIzmenom : public SkriptovaniDijalozi {
public:
    std::function<void()> preOdgovora;
    QString otvoriFajl(const QString& naslov, const QString& filter, const QString& folder) override {
        if (preOdgovora) preOdgovora();
        return SkriptovaniDijalozi::otvoriFajl(naslov, filter, folder);
    }
};

}  // namespace

// ------------------------------------------------------------------ storno

// "uspešno zapisan" is said only of a copy that was written and that the list does not
// show; a refused or impossible storno says what went wrong and writes nothing. The list
// comes back on the copy; without it, on the document, or where it stood.
TEST_F(DokumentKomande, StornoSaysSuccessOnlyOfACopyItWrote) {
    struct Slucaj {
        const char* naziv;
        const char* priprema;   // a statement on the program's connection before the click
        bool obrisiPre;         // another instance deletes the document first
        bool kopija;            // a copy is written
        int redova;             // rows the list shows afterwards
        int tekuci;             // the row current afterwards
        QString poruka;         // the last message ("" none)
    };
    const Slucaj slucajevi[] = {
        {"written and listed", nullptr, false, true, 3, 2, QString()},
        {"written, the list leaves it out",
         "CREATE TEMP TRIGGER drugde AFTER INSERT ON main.dokumenti WHEN NEW.d_broj LIKE '%s' "
         "BEGIN UPDATE dokumenti SET d_reg = d_reg + 1000 WHERE d_id = NEW.d_id; END",
         false, true, 2, 1, kUspesno},
        {"refused by the database",
         "CREATE TEMP TRIGGER odbij BEFORE INSERT ON main.dokumenti BEGIN SELECT RAISE(ABORT, 'odbijeno'); END", false,
         false, 2, 1, QStringLiteral("odbijeno")},
        {"deleted meanwhile", nullptr, true, false, 1, 0,
         QStringLiteral("Dokument je u međuvremenu obrisan. Storno nije zapisan.")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        dok(rIzlaz, "1");
        const qint64 d = dok(rIzlaz, "2");
        frmRegistratori* f = otvori();
        ASSERT_TRUE(f);
        izaberi(f, r(rIzlaz), 1);
        if (s.priprema) Sql::izvrsi(QString::fromUtf8(s.priprema));
        if (s.obrisiPre) uDrugojInstanci(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {d});
        dijalozi.prikazano.clear();
        klikni(f, "mnuStornoDok");
        Sql::izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS temp.drugde"));
        Sql::izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS temp.odbij"));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_broj = '2s'")), s.kopija ? 1 : 0);
        const QStringList t = dijalozi.tekstovi();
        if (s.poruka.isEmpty())
            EXPECT_TRUE(t.isEmpty()) << t.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(!t.isEmpty() && t.last().contains(s.poruka)) << t.join(QLatin1Char('|')).toStdString();
        if (!s.kopija) EXPECT_FALSE(t.join(QLatin1Char('|')).contains(QStringLiteral("uspešno")));
        EXPECT_EQ(f->modelDokumenata()->rowCount(), s.redova);
        EXPECT_EQ(f->DataGrid1->currentIndex().row(), s.tekuci);
        if (s.kopija && s.redova == 3)
            EXPECT_EQ(f->modelDokumenata()->vrednost(s.tekuci, 1).toString(), QStringLiteral("2s"));
        EXPECT_EQ(P::PozicijaReda, 0);
        EXPECT_EQ(P::RegID, QString::number(rIzlaz));
    }
}

// A right click on a row of the list makes that row current before the pop-up shows, so the
// command chosen from the pop-up acts on the row clicked, not on the one current before.
TEST_F(DokumentKomande, TheRightClickedRowIsTheOneThePopUpsCommandActsOn) {
    const struct {
        const char* naziv;
        int tekuci;   // the row current before the click
        int kliknut;  // the row right-clicked (-1: none, F12 instead)
        int storniran;
    } slucajevi[] = {
        {"FA13 clicked while FA14 is current", 1, 0, 0},
        {"FA14 clicked while FA13 is current", 0, 1, 1},
        {"the current row clicked", 1, 1, 1},
        {"F12 on the current row", 0, -1, 0},
    };
    const qint64 rFa = registar("I", "FA", 1, 1);
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        const qint64 dokumenti[] = {dok(rFa, "13"), dok(rFa, "14")};
        frmRegistratori* f = otvori();
        ASSERT_TRUE(f);
        izaberi(f, r(rFa), s.tekuci);
        ASSERT_EQ(f->modelDokumenata()->rowCount(), 2);
        const QString izabrano = izMenija("Storniraj dokument", [&] {
            if (s.kliknut >= 0) {
                desniKlik(f->DataGrid1, f->DataGrid1->visualRect(f->modelDokumenata()->index(s.kliknut, 1)));
            } else {
                f->DataGrid1->setFocus();
                QKeyEvent k(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
                QApplication::sendEvent(f->DataGrid1, &k);
            }
        });
        EXPECT_EQ(izabrano, QStringLiteral("Storniraj dokument"));
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_storno = ?"), {dokumenti[i]}), i == s.storniran ? 1 : 0)
                << i;
        RegistarProzora::istovariSve();
    }
}

// A right click on a register in the tree chooses it before the register pop-up shows: its
// delete asks about the register clicked.
TEST_F(DokumentKomande, TheRightClickedRegisterIsTheOneThePopUpsCommandActsOn) {
    const qint64 rFa = registar("I", "FA", 1, 1);
    frmRegistratori* f = otvori();
    ASSERT_TRUE(f);
    izaberi(f, r(rIzlaz));
    QTreeWidgetItem* c = Stablo::nadji(f->TreeView1, r(rFa));
    ASSERT_TRUE(c);
    f->TreeView1->scrollToItem(c);
    dijalozi.odgovori << Dijalozi::Odgovor::Ne;
    const QString izabrano = izMenija("Briši registrator", [&] { desniKlik(f->TreeView1, f->TreeView1->visualItemRect(c)); });
    EXPECT_EQ(izabrano, QStringLiteral("Briši registrator"));
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Da li ste sigurni da brisete registrator : ") + c->text(0)});
    EXPECT_EQ(P::RegID, QString::number(rFa));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM registratori WHERE r_id = ?"), {rFa}), 1);
}

// ------------------------------------------------------------------ unlink

// The links of the documents hung on the selected one go, with the receipt's dependent
// costs and the purchase prices they made, in one write that checks the document is the
// one the question named.
TEST_F(DokumentKomande, UnlinkIsOneWriteOfTheDocumentAsAsked) {
    struct Slucaj {
        const char* naziv;
        bool naZalihe;            // the receipt's register moves stock
        Dijalozi::Odgovor odgovor;
        const char* izmena;       // another instance's change while the question is open
        const char* priprema;     // a statement on the program's connection before the click
        bool razvezano;
        double tro;               // the receipt line's u_tro afterwards
        double nabavna;           // the issue line's purchase price afterwards
        QString poruka;           // the last message
    };
    const QString pitanje = QStringLiteral("Da li ste sigurni da želite da razvežete dokument : %1 reg 1 ?");
    const Slucaj slucajevi[] = {
        {"yes", true, Dijalozi::Odgovor::Da, nullptr, nullptr, true, 0, 100, kRazvezan},
        {"no", true, Dijalozi::Odgovor::Ne, nullptr, nullptr, false, 5, 105, pitanje.arg(QStringLiteral("UL"))},
        {"cancel", true, Dijalozi::Odgovor::Otkazi, nullptr, nullptr, false, 5, 105, pitanje.arg(QStringLiteral("UL"))},
        {"register without stock", false, Dijalozi::Odgovor::Da, nullptr, nullptr, true, 5, 105, kRazvezan},
        {"changed while asked", true, Dijalozi::Odgovor::Da, "UPDATE dokumenti SET d_nap = 'drugi' WHERE d_id = ?", nullptr,
         false, 5, 105, Snimanje::porukaIzmenjenMeduvremenu()},
        {"deleted while asked", true, Dijalozi::Odgovor::Da, "UPDATE dokumenti SET d_id = d_id + 100 WHERE d_id = ?",
         nullptr, false, 5, 105, Snimanje::porukaIzmenjenMeduvremenu()},
        {"a line refused midway", true, Dijalozi::Odgovor::Da, nullptr,
         "CREATE TEMP TRIGGER odbij BEFORE UPDATE OF u_tro ON main.ulaz BEGIN SELECT RAISE(ABORT, 'odbijeno'); END", false,
         5, 105, QStringLiteral("odbijeno")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        for (const char* t : {"dokumenti", "ulaz", "izlaz", "usluge", "artikli", "zalihe", "cene"})
            Sql::izvrsi(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        const qint64 reg = s.naZalihe ? rUlaz : rBezZaliha;
        const qint64 a = artikal();
        const qint64 gore = dok(rUlaz, "9");  // the receipt is itself linked to this one
        const qint64 prijem = dok(reg, "1", gore);
        const qint64 trosak = dok(rTroskovi, "1", prijem);
        const qint64 izdato = dok(rIzlaz, "1");
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_dat = '2024-03-02' WHERE d_id = ?"), {izdato});
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_tro) "
                                   "VALUES (?, ?, 1, '2024-03-01', 10, 100, 5)"),
                    {prijem, a});
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena) "
                                   "VALUES (?, ?, 1, '2024-03-02', 2, 105)"),
                    {izdato, a});
        frmRegistratori* f = otvori();
        ASSERT_TRUE(f);
        izaberi(f, r(reg), 0);
        ASSERT_EQ(f->modelDokumenata()->vrednost(f->DataGrid1->currentIndex().row(), 0).toLongLong(), prijem);
        if (s.priprema) Sql::izvrsi(QString::fromUtf8(s.priprema));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
            if (s.izmena && p.tekst.startsWith(QStringLiteral("Da li ste sigurni"))) uDrugojInstanci(QString::fromUtf8(s.izmena), {prijem});
        };
        klikni(f, "mnuRazvezDok");
        dijalozi.priPrikazu = nullptr;
        Sql::izvrsi(QStringLiteral("DROP TRIGGER IF EXISTS temp.odbij"));
        const QStringList t = dijalozi.tekstovi();
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(t.first(), pitanje.arg(s.naZalihe ? QStringLiteral("UL") : QStringLiteral("UB")));
        EXPECT_TRUE(t.last().contains(s.poruka)) << t.last().toStdString();
        EXPECT_EQ(polje("d_nad", trosak).toLongLong(), s.razvezano ? 0 : prijem);
        // The selected document's own link stays in every case.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_nad = ? AND d_id <> ?"), {gore, trosak}), 1);
        EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_tro FROM ulaz")).toDouble(), s.tro);
        EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT i_ncena FROM izlaz")).toDouble(), s.nabavna);
    }
}

// "Razveži dokument" on a document nothing is linked to asks nothing and writes nothing:
// a short message says why (its own link to another document is no link to undo).
TEST_F(DokumentKomande, UnlinkWithNothingLinkedSaysSoAndAsksNothing) {
    const qint64 gore = dok(rUlaz, "9");
    const qint64 prijem = dok(rUlaz, "1", gore);
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_tro) "
                               "VALUES (?, ?, 1, '2024-03-01', 10, 100, 5)"),
                {prijem, artikal()});
    frmRegistratori* f = otvori();
    ASSERT_TRUE(f);
    izaberi(f, r(rUlaz), 0);
    int red = 0;
    while (red < f->modelDokumenata()->rowCount() && f->modelDokumenata()->vrednost(red, 0).toLongLong() != prijem) ++red;
    ASSERT_LT(red, f->modelDokumenata()->rowCount());
    f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(red, 1));
    const qint64 verzija = polje("d_verzija", prijem).toLongLong();
    dijalozi.prikazano.clear();
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    klikni(f, "mnuRazvezDok");
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Dokument nema povezanih dokumenata.")});
    EXPECT_EQ(polje("d_nad", prijem).toLongLong(), gore);
    EXPECT_EQ(polje("d_verzija", prijem).toLongLong(), verzija);
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_tro FROM ulaz")).toDouble(), 5);
}

// ------------------------------------------------------------------ VAT date

namespace {
frmInterval* dijalogDatuma() { return qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval"))); }
}  // namespace

// The VAT date is written only when the date dialog's OK chose a date in range, with its
// change-log line, and only while the document is the version the command read.
TEST_F(DokumentKomande, VatDateIsWrittenOnlyAfterOk) {
    struct Slucaj {
        const char* naziv;
        Dijalozi::Odgovor odgovor;
        QDate izabran;            // set in the dialog
        bool ok;                  // closed with OK, else Izlaz
        bool izmenaUDijalogu;     // another instance changes the document while the dialog is open
        QString novi;             // d_datpdv afterwards
        QString poruka;           // the last message
    };
    const Slucaj slucajevi[] = {
        {"OK", Dijalozi::Odgovor::Da, QDate(2024, 6, 15), true, false, QStringLiteral("2024-06-15"), kPitanjePdv},
        {"Izlaz", Dijalozi::Odgovor::Da, QDate(2024, 6, 15), false, false, QStringLiteral("2024-03-01"), kPitanjePdv},
        {"No", Dijalozi::Odgovor::Ne, QDate(), false, false, QStringLiteral("2024-03-01"), kPitanjePdv},
        {"Cancel", Dijalozi::Odgovor::Otkazi, QDate(), false, false, QStringLiteral("2024-03-01"), kPitanjePdv},
        {"OK before 1900", Dijalozi::Odgovor::Da, QDate(1899, 12, 31), true, false, QStringLiteral("2024-03-01"),
         QStringLiteral("Datum PDV mora biti između 01.01.1900 i 31.12.9999. Datum nije promenjen.")},
        {"OK, changed meanwhile", Dijalozi::Odgovor::Da, QDate(2024, 6, 15), true, true, QStringLiteral("2024-03-01"),
         Snimanje::porukaIzmenjenMeduvremenu()},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
        const qint64 d = dok(rIzlaz, "1");
        frmRegistratori* f = otvori();
        ASSERT_TRUE(f);
        izaberi(f, r(rIzlaz), 0);
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        bool otvoren = false;
        QDate prikazan;
        if (s.izabran.isValid())
            QTimer::singleShot(0, [&] {
                frmInterval* dlg = dijalogDatuma();
                ASSERT_NE(dlg, nullptr);
                otvoren = true;
                prikazan = dlg->DTPicker1(1)->date();
                EXPECT_TRUE(dlg->DTPicker1(0)->isHidden());
                EXPECT_EQ(dlg->Label1(1)->text(), QStringLiteral("PDV "));
                dlg->DTPicker1(1)->setDate(s.izabran);
                if (s.izmenaUDijalogu) uDrugojInstanci(QStringLiteral("UPDATE dokumenti SET d_nap = 'drugi' WHERE d_id = ?"), {d});
                (s.ok ? dlg->dugmeOK() : dlg->dugmeIzlaz())->click();
            });
        klikni(f, "mnuDokumentRepDatPDV");
        EXPECT_EQ(otvoren, s.izabran.isValid());
        if (otvoren) EXPECT_EQ(prikazan, QDate(2024, 3, 1));  // the document's own VAT date
        EXPECT_EQ(polje("d_datpdv", d).toString(), s.novi);
        const QStringList t = dijalozi.tekstovi();
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(t.first(), kPitanjePdv);
        EXPECT_EQ(t.last(), s.poruka);
        const QString log = Sql::vrednost(QStringLiteral("SELECT group_concat(l_txt, '|') FROM log WHERE l_txt LIKE 'Promena%'")).toString();
        EXPECT_EQ(log, s.novi == QLatin1String("2024-06-15")
                           ? QStringLiteral("Promena datuma PDV na dokumentu ID:%1, 01.03.2024 -> 15.06.2024").arg(d)
                           : QString());
        EXPECT_FALSE(RegistarProzora::nadji(QStringLiteral("frmInterval")));
    }
}

// ------------------------------------------------------------------ linked documents

TEST_F(DokumentKomande, LinkedDocumentsOverview) {
    struct Slucaj {
        const char* naziv;
        std::function<qint64()> priprema;  // the selected document
        QString poruka;  // "" none shown
    };
    const Slucaj slucajevi[] = {
        {"two linked cost documents",
         [this] {
             const qint64 d = dok(rUlaz, "1", dok(rUlaz, "7"));
             const qint64 a = dok(rTroskovi, "2", d), b = dok(rTroskovi, "10", d);
             Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dok, u_kol, u_cena, u_porizn) VALUES (?, 2, 50.5, 20), "
                                        "(?, 1, 1000, 200), (?, 3, 10, 6)"),
                         {a, a, b});
             dok(rTroskovi, "3", d);  // no service lines: not listed
             return d;
         },
         QStringLiteral("Povezani dokumenti : \nTR10 = 30,00\nTR2 = 1.101,00\n-----------------------------\n1.131,00")},
        {"linked to another",
         [this] { return dok(rUlaz, "1", dok(rIzlaz, "5")); },
         QStringLiteral("Ovaj dokument je vezan za : \nIZ5")},
        {"linked to a document deleted since",
         [this] { return dok(rUlaz, "1", 999999); }, QStringLiteral("Dokument nema povezanih dokumenata.")},
        {"neither", [this] { return dok(rUlaz, "1"); }, QStringLiteral("Dokument nema povezanih dokumenata.")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM usluge"));
        const qint64 d = s.priprema();
        frmRegistratori* f = otvori();
        ASSERT_TRUE(f);
        izaberi(f, r(rUlaz), 0);
        int red = 0;
        while (red < f->modelDokumenata()->rowCount() && f->modelDokumenata()->vrednost(red, 0).toLongLong() != d) ++red;
        ASSERT_LT(red, f->modelDokumenata()->rowCount());
        f->DataGrid1->setCurrentIndex(f->modelDokumenata()->index(red, 1));
        dijalozi.prikazano.clear();
        klikni(f, "mnuPregPovDok");
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka.isEmpty() ? QStringList() : QStringList{s.poruka});
    }
}

// ------------------------------------------------------------------ linked files

// Only an existing regular file that no one may execute is handed to its associated
// program; anything else is told, and nothing is started.
TEST_F(DokumentKomande, OpeningALinkedFileNeverRunsOne) {
    QDir(putanja(QString())).mkpath(QStringLiteral("fajlovi/folder"));
    pisiFajl(QStringLiteral("fajlovi/racun.pdf"), "%PDF");
    pisiFajl(QStringLiteral("fajlovi/skripta.sh"), "#!/bin/sh\n");
    QFile::setPermissions(putanja(QStringLiteral("fajlovi/skripta.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    pisiFajl(QStringLiteral("fajlovi/pokreni.desktop"), "[Desktop Entry]\nExec=false\n");
    QFile::link(putanja(QStringLiteral("fajlovi/skripta.sh")), putanja(QStringLiteral("fajlovi/veza")));
    // Kinds the desktop would run though no execute bit is set.
    pisiFajl(QStringLiteral("fajlovi/bez_prava.sh"), "#!/bin/sh\necho\n");
    pisiFajl(QStringLiteral("fajlovi/alat.jar"), QByteArray("PK\x03\x04", 4));
    pisiFajl(QStringLiteral("fajlovi/setup.exe"), "MZ\x90\x00");
    struct Slucaj {
        const char* naziv;
        QString fajl;
        bool otvaranjeUspeva;
        bool otvoreno;
        QString poruka;
    };
    const QString pdf = putanja(QStringLiteral("fajlovi/racun.pdf")), nema = putanja(QStringLiteral("fajlovi/nema.pdf")),
                  folder = putanja(QStringLiteral("fajlovi/folder")), sh = putanja(QStringLiteral("fajlovi/skripta.sh")),
                  desktop = putanja(QStringLiteral("fajlovi/pokreni.desktop")), veza = putanja(QStringLiteral("fajlovi/veza"));
    const Slucaj slucajevi[] = {
        {"none", QString(), true, false, QString()},
        {"a document", pdf, true, true, QString()},
        {"a document without a program", pdf, false, true, Dijalozi::porukaNemaPrograma(pdf)},
        {"missing", nema, true, false, QStringLiteral("Povezani fajl ne postoji: ") + nema},
        {"a folder", folder, true, false, QStringLiteral("Povezana putanja nije fajl: ") + folder},
        {"an executable", sh, true, false, QStringLiteral("Povezani fajl je program i neće biti pokrenut: ") + sh},
        {"a desktop launcher", desktop, true, false,
         QStringLiteral("Povezani fajl je program i neće biti pokrenut: ") + desktop},
        {"a link to an executable", veza, true, false, QStringLiteral("Povezani fajl je program i neće biti pokrenut: ") + veza},
    };
    std::vector<Slucaj> svi(std::begin(slucajevi), std::end(slucajevi));
    for (const char* ime : {"bez_prava.sh", "alat.jar", "setup.exe"}) {
        const QString p = putanja(QStringLiteral("fajlovi/") + QLatin1String(ime));
        svi.push_back({ime, p, true, false, QStringLiteral("Povezani fajl je program i neće biti pokrenut: ") + p});
    }
    const qint64 d = dok(rIzlaz, "1");
    for (const Slucaj& s : svi) {
        SCOPED_TRACE(s.naziv);
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_file = ? WHERE d_id = ?"),
                    {s.fajl.isEmpty() ? QVariant() : QVariant(s.fajl), d});
        frmRegistratori* f = otvori();
        ASSERT_TRUE(f);
        izaberi(f, r(rIzlaz), 0);
        dijalozi.prikazano.clear();
        dijalozi.otvoreno.clear();
        dijalozi.otvaranjeUspeva = s.otvaranjeUspeva;
        klikni(f, "mnuPogledajFajl");
        EXPECT_EQ(dijalozi.otvoreno, s.otvoreno ? QStringList{s.fajl} : QStringList());
        EXPECT_EQ(dijalozi.tekstovi(), s.poruka.isEmpty() ? QStringList() : QStringList{s.poruka});
        EXPECT_TRUE(dijalozi.pokrenuto.isEmpty());
    }
}

// Linking makes doc/<prefix> (doc itself without a prefix), parents included, only for a
// prefix that is a plain name; the path is stored only on the document as it was read.
TEST_F(DokumentKomande, LinkingAFileMakesOnlyThePlainPrefixesFolder) {
    const QString fajl = putanja(QStringLiteral("negde/ugovor.pdf"));
    QDir(putanja(QString())).mkpath(QStringLiteral("negde"));
    pisiFajl(QStringLiteral("negde/ugovor.pdf"), "%PDF");
    struct Slucaj {
        const char* naziv;
        QVariant prefiks;
        QString izabran;          // the dialog's answer ("" cancelled)
        bool izmenaPre;           // another instance changes the document while the dialog is open
        QString folder;           // the folder made under the program's folder ("" none)
        QString sacuvano;         // d_file afterwards
        QString poruka;
    };
    const QString losPrefiks = QStringLiteral("' nije ispravno ime foldera, pa folder za fajlove registratora nije napravljen.");
    const Slucaj slucajevi[] = {
        {"a plain prefix", QStringLiteral("UL"), fajl, false, QStringLiteral("doc/UL"), fajl, QString()},
        {"no prefix", QVariant(), fajl, false, QStringLiteral("doc"), fajl, QString()},
        {"cancelled", QStringLiteral("UL"), QString(), false, QString(), QString(), QString()},
        {"a prefix going up", QStringLiteral("../gore"), fajl, false, QString(), fajl,
         QStringLiteral("Prefiks registratora '../gore") + losPrefiks},
        {"a prefix with a folder", QStringLiteral("a/b"), fajl, false, QString(), fajl,
         QStringLiteral("Prefiks registratora 'a/b") + losPrefiks},
        {"a prefix with a backslash", QStringLiteral("a\\b"), fajl, false, QString(), fajl,
         QStringLiteral("Prefiks registratora 'a\\b") + losPrefiks},
        {"the parent folder", QStringLiteral(".."), fajl, false, QString(), fajl,
         QStringLiteral("Prefiks registratora '..") + losPrefiks},
        {"changed meanwhile", QStringLiteral("UL"), fajl, true, QStringLiteral("doc/UL"), QString(),
         Snimanje::porukaIzmenjenMeduvremenu()},
    };
    DijaloziSaIzmenom dlg;
    Dijalozi::postavi(&dlg);
    const std::unique_ptr<void, std::function<void(void*)>> vrati(&dlg, [this](void*) { Dijalozi::postavi(&dijalozi); });
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        QDir(putanja(QStringLiteral("doc"))).removeRecursively();
        QDir(putanja(QStringLiteral("gore"))).removeRecursively();
        QDir(putanja(QStringLiteral("a"))).removeRecursively();
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_pref = ? WHERE r_id = ?"), {s.prefiks, rIzlaz});
        const qint64 d = dok(rIzlaz, "1");
        frmRegistratori* f = otvori();
        ASSERT_TRUE(f);
        izaberi(f, r(rIzlaz), 0);
        dlg.prikazano.clear();
        dlg.fajlovi = {s.izabran};
        bool ugasen = false;
        dlg.preOdgovora = [&] {
            ugasen = !f->isEnabled();
            if (s.izmenaPre) uDrugojInstanci(QStringLiteral("UPDATE dokumenti SET d_nap = 'drugi' WHERE d_id = ?"), {d});
        };
        klikni(f, "mnuUveziSaFajl");
        EXPECT_TRUE(ugasen);  // the window waits disabled for the dialog
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(polje("ifnull(d_file, '')", d).toString(), s.sacuvano);
        EXPECT_EQ(dlg.tekstovi(), s.poruka.isEmpty() ? QStringList() : QStringList{s.poruka});
        EXPECT_EQ(QFileInfo::exists(putanja(QStringLiteral("doc"))), !s.folder.isEmpty());
        if (!s.folder.isEmpty()) EXPECT_TRUE(QFileInfo(putanja(s.folder)).isDir());
        // Nothing is made outside doc, and doc holds the one folder at most.
        EXPECT_FALSE(QFileInfo::exists(putanja(QStringLiteral("gore"))));
        EXPECT_FALSE(QFileInfo::exists(putanja(QStringLiteral("a"))));
        EXPECT_FALSE(QFileInfo::exists(putanja(QStringLiteral("doc/a"))));
    }
}

// ------------------------------------------------------------------ where the commands act

// The right button offers the commands in the goods family only (disabled at the family's
// root, hidden for work orders); a pop-up that F12 opens over another family's list shows
// the states the goods list left, and its items then do nothing to that list's rows.
TEST_F(DokumentKomande, CommandsActOnlyInTheGoodsFamily) {
    const char* stavke[] = {"mnuStornoDok", "mnuRazvezDok", "mnuPregPovDok", "mnuRadSaFajl", "mnuDokumentRepDatPDV",
                            "mnuRealizuj"};
    zatvarajDijaloge();
    frmRegistratori* f = otvori();
    ASSERT_TRUE(f);
    const qint64 d = dok(rIzlaz, "1");
    auto stanje = [&](const char* ime) {
        QAction* a = glavni->stavka(QString::fromLatin1(ime));
        return QStringLiteral("%1%2").arg(a->isVisible() ? 'v' : '-').arg(a->isEnabled() ? 'e' : '-');
    };
    struct Slucaj {
        const char* cvor;
        QStringList stanja;  // per item above, after the right button
    };
    const Slucaj slucajevi[] = {
        {"n0", {"v-", "v-", "v-", "v-", "ve", "ve"}},
        {"reg", {"ve", "ve", "ve", "ve", "ve", "ve"}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.cvor);
        izaberi(f, QLatin1String(s.cvor) == QLatin1String("reg") ? r(rIzlaz) : QStringLiteral("n0"), 0);
        f->otvoriMeni(QPoint(0, 0));
        glavni->meni(QStringLiteral("mnuDokumentRep"))->hide();
        QStringList st;
        for (const char* ime : stavke) st << stanje(ime);
        EXPECT_EQ(st, s.stanja);
    }
    // Work orders: hidden.
    const qint64 rRadni = registar("PRO", "RN", 0, 0);
    const qint64 nalog = dok(rRadni, "1");
    glavni->stavka(QStringLiteral("mnuProizvodnjaRadniNalozi"))->trigger();
    QApplication::processEvents();
    f = frmRegistratori::instanca();
    ASSERT_TRUE(f);
    izaberi(f, r(rRadni), 0);
    f->otvoriMeni(QPoint(0, 0));
    glavni->meni(QStringLiteral("mnuDokumentRep"))->hide();
    for (const char* ime : stavke) EXPECT_FALSE(glavni->stavka(QString::fromLatin1(ime))->isVisible()) << ime;

    // A bank statement whose id is also a goods document's, and a work order: F12 after the
    // goods list's right button.
    const qint64 rBanka = registar("B", "BA", 0, 0);
    Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_id, i_reg, i_broj, i_dat) VALUES (?, ?, 1, '2024-03-01')"),
                {d, rBanka});
    struct Porodica {
        const char* stavka;  // the main menu's item of the family
        qint64 registar;
        qint64 dokument;
    };
    for (const Porodica& p : {Porodica{"mnuIzvodi", rBanka, d}, Porodica{"mnuProizvodnjaRadniNalozi", rRadni, nalog}}) {
        SCOPED_TRACE(p.stavka);
        f = otvori();
        izaberi(f, r(rIzlaz), 0);
        f->otvoriMeni(QPoint(0, 0));  // the goods list leaves every item enabled
        glavni->meni(QStringLiteral("mnuDokumentRep"))->hide();
        glavni->stavka(QString::fromLatin1(p.stavka))->trigger();
        QApplication::processEvents();
        f = frmRegistratori::instanca();
        ASSERT_TRUE(f);
        izaberi(f, r(p.registar), 0);
        ASSERT_EQ(f->modelDokumenata()->vrednost(0, 0).toLongLong(), p.dokument);
        dijalozi.prikazano.clear();
        dijalozi.fajlovi = {putanja(QStringLiteral("x.pdf"))};
        for (const char* ime : {"mnuStornoDok", "mnuRazvezDok", "mnuPregPovDok", "mnuDokumentRepDatPDV", "mnuRealizuj",
                                "mnuUveziSaFajl", "mnuPogledajFajl"})
            klikniF12(f, ime);
        EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 2);
        EXPECT_EQ(polje("ifnull(d_file, '')", d).toString(), QString());
        EXPECT_FALSE(f->realizacijaMod());
        EXPECT_TRUE(f->DataGrid1->isEnabled());
    }
    EXPECT_EQ(neocekivanihDijaloga, 0);
}

// A command whose list window has closed since it opened the pop-up, or whose pop-up another
// window has opened since, does nothing (and opens no window).
TEST_F(DokumentKomande, ACommandOfAClosedWindowDoesNothing) {
    zatvarajDijaloge();
    const qint64 d = dok(rIzlaz, "1");
    for (const char* ime : {"mnuStornoDok", "mnuRazvezDok", "mnuPregPovDok", "mnuDokumentRepDatPDV", "mnuRealizuj",
                            "mnuUveziSaFajl", "mnuPogledajFajl"}) {
        SCOPED_TRACE(ime);
        for (bool zatvoren : {true, false}) {
            frmRegistratori* f = otvori();
            ASSERT_TRUE(f);
            izaberi(f, r(rIzlaz), 0);
            f->otvoriMeni(QPoint(0, 0));
            glavni->meni(QStringLiteral("mnuDokumentRep"))->hide();
            if (zatvoren) {
                RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
                QApplication::processEvents();
            } else
                P::AktivnaForma = QStringLiteral("frmZalihe");
            dijalozi.prikazano.clear();
            dijalozi.fajlovi = {putanja(QStringLiteral("x.pdf"))};
            glavni->stavka(QString::fromLatin1(ime))->trigger();
            QApplication::processEvents();
            EXPECT_TRUE(dijalozi.prikazano.isEmpty());
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 1);
            EXPECT_EQ(polje("ifnull(d_file, '')", d).toString(), QString());
            EXPECT_EQ(frmRegistratori::instanca() != nullptr, !zatvoren);
            if (!zatvoren) EXPECT_FALSE(f->realizacijaMod());
            RegistarProzora::istovari(QStringLiteral("frmRegistratori"));
        }
    }
    EXPECT_EQ(neocekivanihDijaloga, 0);
}
