// The rate window: the working list, the date change, the save, typed rates, the currency
// buttons, and the import of the national bank's list from a local HTTP server.
#include "Okruzenje.h"
#include "Cekanje.h"
#include "UpisDrugeInstance.h"

#include "app/frmMain.h"
#include "common/Kolone.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "masterdata/frmNovi.h"
#include "rates/Kursevi.h"
#include "rates/Preuzimanje.h"
#include "rates/UvozKursa.h"
#include "rates/frmKursnalista.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace P = Promenljive;

namespace {

// A small HTTP server in the test: every request is answered by odgovor(path) with the
// raw reply; an empty reply is never sent (the client waits).
class LokalniServer : public QObject {
public:
    std::function<QByteArray(const QString& putanja)> odgovor;
    QStringList putanje;

    LokalniServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    zahtev_[s] += s->readAll();
                    const QByteArray& z = zahtev_[s];
                    if (!z.contains("\r\n\r\n")) return;
                    const QString putanja = QString::fromLatin1(z.split(' ').value(1));
                    putanje << putanja;
                    const QByteArray r = odgovor ? odgovor(putanja) : QByteArray();
                    if (r.isEmpty()) return;
                    s->write(r);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString adresa(const QString& putanja) const {
        return QStringLiteral("http://127.0.0.1:") + QString::number(server_.serverPort()) + putanja;
    }
    static QByteArray http(const QByteArray& telo, int status = 200, const QByteArray& zaglavlja = {}) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/xml\r\nContent-Length: " +
               QByteArray::number(telo.size()) + "\r\nConnection: close\r\n" + zaglavlja + "\r\n" + telo;
    }

private:
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> zahtev_;
};

struct Stavka {
    const char* sifra;
    const char* alfa3;
    const char* zemlja;
    int vaziZa;
    const char* kupovni;
    const char* srednji;
    const char* prodajni;
};

const Stavka kStavke[] = {
    {"978", "EUR", "EMU", 1, "116.8000", "117.1000", "117.4000"},
    {"840", "USD", "SAD", 1, "107.5000", "107.8000", "108.1000"},
    {"392", "JPY", "Japan", 100, "71.2000", "71.4000", "71.6000"},
    {"826", "GBP", "Velika Britanija", 1, "136.0000", "136.5000", "137.0000"},
};

// A whole list as published: XML declaration, a notice with © and Š, list number, formation
// date, one item per currency, CRLF and indentation.
QByteArray lista(const QList<Stavka>& stavke = {std::begin(kStavke), std::end(kStavke)},
                 const QByteArray& glava = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
    QByteArray b = glava + "\r\n<kursna_lista>\r\n"
                           "  <copyright>© Narodna banka Srbije, Šifarnik valuta</copyright>\r\n"
                           "  <broj_kursne_liste>46</broj_kursne_liste>\r\n"
                           "  <datum_formiranja>05.03.2024</datum_formiranja>\r\n";
    for (const Stavka& s : stavke)
        b += QByteArray("  <item>\r\n    <sifra>") + s.sifra + "</sifra>\r\n    <naziv_zemlje>" + s.zemlja +
             "</naziv_zemlje>\r\n    <sifra_alfa3>" + s.alfa3 + "</sifra_alfa3>\r\n    <vazi_za>" +
             QByteArray::number(s.vaziZa) + "</vazi_za>\r\n    <kupovni>" + s.kupovni +
             "</kupovni>\r\n    <srednji>" + s.srednji + "</srednji>\r\n    <prodajni>" + s.prodajni +
             "</prodajni>\r\n  </item>\r\n";
    return b + "</kursna_lista>\r\n";
}

QString radniRedovi() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT k_val, k_kup, k_sred, k_prod FROM ") + Kursevi::radnaTabela() +
                              QStringLiteral(" ORDER BY k_val"));
    QStringList l;
    while (Sql::sledeci(q))
        l << QStringLiteral("%1:%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                               q.value(3).toString());
    return l.join(QLatin1Char(' '));
}

QString sacuvano() {
    QSqlQuery q = Sql::izvrsi(
        QStringLiteral("SELECT kl_dat, kl_val, kl_kup, kl_sred, kl_prod FROM kursnalista ORDER BY kl_dat, kl_val"));
    QStringList l;
    while (Sql::sledeci(q))
        l << QStringLiteral("%1 %2:%3/%4/%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString(), q.value(4).toString());
    return l.join(QLatin1Char('|'));
}

QStringList logovi() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id"));
    QStringList l;
    while (Sql::sledeci(q)) l << q.value(0).toString();
    return l;
}

bool urednikOtvoren(frmKursnalista* f) {
    for (QWidget* w : f->DataGrid1->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) return true;
    return false;
}

}  // namespace

class KursnaListaTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // EUR (1, delivered), USD 2, JPY 3 per 100, a second euro row under the code "eur" 4,
        // CHF 5 which the bank's test list does not hold. The delivered EUR's first row (today,
        // no rates) gives way to the lists below.
        Sql::izvrsi(QStringLiteral("DELETE FROM kursnalista"));
        Sql::izvrsi(QStringLiteral(
            "INSERT INTO valute (v_id, v_skr, v_naziv, v_zemlja, v_sif, v_kol) VALUES "
            "(2, 'USD', 'Dolar', 'SAD', 'USD', 1), (3, 'JPY', 'Jen', 'Japan', 'JPY', 100), "
            "(4, 'EVR', 'Evro gotovina', 'EU', 'eur', 1), (5, 'CHF', 'Franak', 'Švajcarska', 'CHF', 1)"));
        Sql::izvrsi(QStringLiteral(
            "INSERT INTO kursnalista (kl_dat, kl_val, kl_kup, kl_sred, kl_prod) VALUES "
            "('2024-03-01', 1, 117.0, 117.2, 117.4), ('2024-03-05', 1, 118.0, 118.2, 118.4), "
            "('2024-03-01', 2, 100, 101, 102), ('2024-03-01', 3, 70, 71, 72), ('2024-03-01', 4, 1, 2, 3), "
            "('2024-03-01', 5, 120, 121, 122)"));
    }
    void TearDown() override {
        MreznoPreuzimanje::postaviVremeMs(30000);
        ProgramTest::TearDown();
    }
    frmKursnalista* otvori() {
        glavni->stavka(QStringLiteral("mnuKursnaLista"))->trigger();
        QApplication::processEvents();
        return qobject_cast<frmKursnalista*>(RegistarProzora::nadji(QStringLiteral("frmKursnalista")));
    }
    static int red(frmKursnalista* f, qint64 valuta) {
        for (int i = 0; i < f->model()->rowCount(); ++i)
            if (f->model()->vrednost(i, 1).toLongLong() == valuta) return i;
        return -1;
    }
    static QString prikaz(frmKursnalista* f, qint64 valuta, int kolona) {
        const int r = red(f, valuta);
        return r < 0 ? QStringLiteral("-") : f->model()->data(f->model()->index(r, kolona)).toString();
    }
    static QStringList datumi(frmKursnalista* f) {
        QStringList l;
        for (int i = 0; i < f->Combo1->count(); ++i) l << f->Combo1->itemText(i);
        return l;
    }
    // Types a text into a rate cell as the user does: the editor opens on the cell, Enter ends it.
    static void kucaj(frmKursnalista* f, qint64 valuta, int kolona, const QString& tekst) {
        const QModelIndex i = f->model()->index(red(f, valuta), kolona);
        f->DataGrid1->setCurrentIndex(i);
        f->DataGrid1->edit(i);
        auto* urednik = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!urednik) urednik = f->DataGrid1->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(urednik);
        // Typed over the text the editor opened with, as keys replace it (an edit, as a key's).
        urednik->selectAll();
        urednik->insert(tekst);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(urednik, &e);
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    }
};

// From a fresh program folder the delivered currency is listed at once, so its first rate can
// be typed.
class KursnaListaSvezaFascikla : public ProgramTest {};

TEST_F(KursnaListaSvezaFascikla, IsporucenaValutaJeUListi) {
    glavni->stavka(QStringLiteral("mnuKursnaLista"))->trigger();
    QApplication::processEvents();
    auto* f = qobject_cast<frmKursnalista*>(RegistarProzora::nadji(QStringLiteral("frmKursnalista")));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->model()->rowCount(), 1);
    EXPECT_EQ(f->model()->vrednost(0, 1).toLongLong(), 1);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT v_sif FROM valute WHERE v_id = 1")).toString(), QStringLiteral("EUR"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT kl_dat FROM kursnalista WHERE kl_val = 1")).toString(),
              QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

// Load, date change and saved dates: the newest list at load; a date without a list keeps
// what is shown; a date with one shows it; a saved date chosen sets the picker too.
TEST_F(KursnaListaTest, DatumIzboraDonosiKurseveTogDana) {
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Kursna lista"));
    EXPECT_EQ(f->izabraniDatum(), QDate::currentDate());
    EXPECT_EQ(datumi(f), (QStringList{"05.03.2024", "01.03.2024"}));
    struct Slucaj {
        const char* naziv;
        std::function<void()> radnja;
        const char* srednji;
    };
    const Slucaj slucajevi[] = {
        {"ucitavanje: 5. mart", [] {}, "118,2000"},
        {"3. mart nema listu", [&] { f->DTPicker1->setDate(QDate(2024, 3, 3)); }, "118,2000"},
        {"1. mart", [&] { f->DTPicker1->setDate(QDate(2024, 3, 1)); }, "117,2000"},
        {"sacuvan datum 5. mart", [&] { f->Combo1_Click(0); }, "118,2000"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        s.radnja();
        EXPECT_EQ(prikaz(f, 1, KurseviModel::kSrednji), QString::fromUtf8(s.srednji));
        EXPECT_EQ(prikaz(f, 2, KurseviModel::kSrednji), QStringLiteral("101,0000"));
    }
    EXPECT_EQ(f->DTPicker1->date(), QDate(2024, 3, 5));
    EXPECT_EQ(f->izabraniDatum(), QDate(2024, 3, 5));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
}

// Opening the list from the menu reads the database and fills only the connection's own
// table: another instance in the middle of a write neither holds it up nor makes it fail.
TEST_F(KursnaListaTest, TheListOpensWithoutWaitingForAnotherInstancesWrite) {
    UpisDrugeInstance druga(Baza::putanja());
    ASSERT_TRUE(druga.drzi());
    frmKursnalista* f = nullptr;
    {
        BrojacCekanja cekanja;
        f = otvori();
        EXPECT_EQ(cekanja.puta(), 0);
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->model()->rowCount(), 5);
    EXPECT_EQ(prikaz(f, 1, KurseviModel::kSrednji), QStringLiteral("118,2000"));
    EXPECT_EQ(prikaz(f, 3, KurseviModel::kSrednji), QStringLiteral("71,0000"));
}

// A row without a middle rate (a currency's first row, dated today, or one saved with 0) is no
// rate: the load shows the newest rate before it, and a date whose row has none keeps what is
// shown; a currency with no rate at all is still listed, at 0.
TEST_F(KursnaListaTest, RedBezKursaNijeKurs) {
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_kup, kl_sred, kl_prod) VALUES "
                               "(?, 1, 0, 0, 0), ('2024-03-03', 1, NULL, NULL, NULL), ('2024-03-06', 2, 0, 0, 0)"),
                {danas});
    Sql::izvrsi(QStringLiteral("INSERT INTO valute (v_id, v_skr, v_naziv, v_zemlja, v_sif, v_kol) VALUES "
                               "(6, 'GBP', 'Funta', 'UK', 'GBP', 1)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val) VALUES (?, 6)"), {danas});
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    const struct {
        const char* naziv;
        std::function<void()> radnja;
        const char *evro, *dolar;
    } slucajevi[] = {
        {"ucitavanje", [] {}, "118,2000", "101,0000"},
        {"3. mart: red bez kursa", [&] { f->DTPicker1->setDate(QDate(2024, 3, 3)); }, "118,2000", "101,0000"},
        {"6. mart: dolar bez kursa", [&] { f->DTPicker1->setDate(QDate(2024, 3, 6)); }, "118,2000", "101,0000"},
        {"1. mart", [&] { f->DTPicker1->setDate(QDate(2024, 3, 1)); }, "117,2000", "101,0000"},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        s.radnja();
        EXPECT_EQ(prikaz(f, 1, KurseviModel::kSrednji), QString::fromUtf8(s.evro));
        EXPECT_EQ(prikaz(f, 2, KurseviModel::kSrednji), QString::fromUtf8(s.dolar));
        EXPECT_EQ(prikaz(f, 6, KurseviModel::kSrednji), QStringLiteral("0,0000"));
    }
}

// A rate written as text (empty, or a number with a decimal comma as the console or an
// import leaves it) is no rate either: the list shows the newest number before it.
TEST_F(KursnaListaTest, KursUpisanKaoTekstNijeKurs) {
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_kup, kl_sred, kl_prod) VALUES "
                               "(?, 1, '0,00', '0,00', '0,00'), ('2024-03-03', 1, '', '', ''), "
                               "('2024-03-06', 2, '1,5', '1,5', '1,5')"),
                {danas});
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    const struct {
        const char* naziv;
        std::function<void()> radnja;
    } slucajevi[] = {
        {"ucitavanje", [] {}},
        {"3. mart: prazan tekst", [&] { f->DTPicker1->setDate(QDate(2024, 3, 3)); }},
        {"6. mart: dolar kao tekst", [&] { f->DTPicker1->setDate(QDate(2024, 3, 6)); }},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        s.radnja();
        EXPECT_EQ(prikaz(f, 1, KurseviModel::kSrednji), QStringLiteral("118,2000"));
        EXPECT_EQ(prikaz(f, 2, KurseviModel::kSrednji), QStringLiteral("101,0000"));
    }
}

// The save replaces the date's list with the working list; No and Cancel write nothing.
TEST_F(KursnaListaTest, SnimanjeZamenjujeListuDana) {
    struct Slucaj {
        const char* naziv;
        Dijalozi::Odgovor odgovor;
        bool upisano;
    };
    const Slucaj slucajevi[] = {{"Da", Dijalozi::Odgovor::Da, true},
                                {"Ne", Dijalozi::Odgovor::Ne, false},
                                {"Otkaži", Dijalozi::Odgovor::Otkazi, false}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
        frmKursnalista* f = otvori();
        ASSERT_TRUE(f);
        f->DTPicker1->setDate(QDate(2024, 3, 1));
        f->DataGrid1->setCurrentIndex(f->model()->index(red(f, 2), 2));
        const QString pre = sacuvano();
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        f->cmdSnimi_Click();
        ASSERT_EQ(dijalozi.tekstovi(), QStringList{"Da li ste sigurni da upisujete podatke za dan:01.03.2024 ?"});
        if (s.upisano) {
            // 1 March now holds every currency's working rates; 5 March is untouched.
            EXPECT_EQ(sacuvano().toStdString(),
                      "2024-03-01 1:117/117.2/117.4|2024-03-01 2:100/101/102|2024-03-01 3:70/71/72|"
                      "2024-03-01 4:1/2/3|2024-03-01 5:120/121/122|2024-03-05 1:118/118.2/118.4");
            EXPECT_EQ(logovi(), QStringList{"Upis kursne liste za dan: 01.03.2024 za valutu: USD"});
            EXPECT_EQ(datumi(f), (QStringList{"05.03.2024", "01.03.2024"}));
        } else {
            EXPECT_EQ(sacuvano(), pre);
            EXPECT_TRUE(logovi().isEmpty());
        }
        f->istovari();
        QApplication::processEvents();
    }
}

// A date saved anew takes the rates shown (from the date before it) and is listed once.
TEST_F(KursnaListaTest, NoviDatumSeSnimaIzRadneListe) {
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    f->DTPicker1->setDate(QDate(2024, 3, 7));
    f->cmdSnimi_Click();
    EXPECT_EQ(datumi(f), (QStringList{"07.03.2024", "05.03.2024", "01.03.2024"}));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(kl_val || ':' || kl_sred, ' ') FROM kursnalista "
                                           "WHERE kl_dat = '2024-03-07'"))
                  .toString(),
              QStringLiteral("1:118.2 2:101.0 3:71.0 4:2.0 5:121.0"));
}

// A currency another instance made after the window was opened has only its first row; a
// save under that row's date (today) rewrites the window's own currencies and leaves it alone.
TEST_F(KursnaListaTest, SnimanjeNeBriseValutuNapravljenuUDrugojInstanci) {
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->izabraniDatum(), QDate::currentDate());
    const QString danas = QDate::currentDate().toString(Qt::ISODate);
    uDrugojInstanci(QStringLiteral("INSERT INTO valute (v_id, v_skr, v_naziv, v_sif, v_kol) VALUES (6, 'NOK', 'Kruna', 'NOK', 1)"));
    uDrugojInstanci(QStringLiteral("INSERT INTO kursnalista (kl_val, kl_dat) VALUES (6, ?)"), {danas});
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    f->cmdSnimi_Click();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT group_concat(kl_val || ':' || ifnull(kl_sred, 'x'), ' ') FROM "
                                           "(SELECT * FROM kursnalista WHERE kl_dat = ? ORDER BY kl_val)"),
                            {danas})
                  .toString(),
              QStringLiteral("1:118.2 2:101.0 3:71.0 4:2.0 5:121.0 6:0.0"));
    // The window, loaded again, lists the new currency.
    f->istovari();
    QApplication::processEvents();
    f = otvori();
    ASSERT_TRUE(f);
    EXPECT_NE(red(f, 6), -1);
}

// Typed rates: a buying or selling rate sets the middle one to the mean; a middle rate stays
// as typed; a comma or a point; no number leaves the row unchanged, and its box comes after
// the editor has closed (real boxes).
TEST_F(KursnaListaTest, KucaniKursevi) {
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    struct Slucaj {
        const char* naziv;
        int kolona;
        const char* tekst;
        const char* ocekivano;  // buying/middle/selling as the working row holds them
        bool poruka;
    };
    const Slucaj slucajevi[] = {
        {"kupovni sa tackom", KurseviModel::kKupovni, "117.5", "117.5/117.95/118.4", false},
        {"prodajni sa zarezom", KurseviModel::kProdajni, "118,1", "117.5/117.8/118.1", false},
        {"srednji ostaje kako je upisan", KurseviModel::kSrednji, "120", "117.5/120.0/118.1", false},
        {"kupovni posle srednjeg", KurseviModel::kKupovni, "117,5", "117.5/117.8/118.1", false},
        {"slova", KurseviModel::kKupovni, "abc", "117.5/117.8/118.1", true},
        {"dva decimalna znaka", KurseviModel::kProdajni, "1,2,3", "117.5/117.8/118.1", true},
        {"beskonacno", KurseviModel::kSrednji, "1e999", "117.5/117.8/118.1", true},
        {"nula", KurseviModel::kKupovni, "0", "117.5/117.8/118.1", true},
    };
    StvarnePoruke poruke;
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        poruke.tekstovi.clear();
        kucaj(f, 1, s.kolona, QString::fromLatin1(s.tekst));
        cekajDok([&] { return !s.poruka || !poruke.tekstovi.isEmpty(); });
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT k_kup || '/' || k_sred || '/' || k_prod FROM ") +
                                Kursevi::radnaTabela() + QStringLiteral(" WHERE k_val = 1"))
                      .toString()
                      .toStdString(),
                  s.ocekivano);
        EXPECT_EQ(poruke.tekstovi.size(), s.poruka ? 1 : 0) << poruke.tekstovi.join('|').toStdString();
        EXPECT_FALSE(urednikOtvoren(f));
    }
    EXPECT_EQ(prikaz(f, 1, KurseviModel::kSrednji), QStringLiteral("117,8000"));
    EXPECT_EQ(prikaz(f, 1, KurseviModel::kKolicina), QStringLiteral("1,0000"));
    // Columns before the rates take no edit; the unit count is never written.
    for (int k = 0; k <= KurseviModel::kKolicina; ++k)
        EXPECT_FALSE(f->model()->flags(f->model()->index(0, k)) & Qt::ItemIsEditable) << k;
}

// A rate is never cut in the grid: at every opening (a stored layout narrower than the rates
// included), after a date that brings wider rates, and after a wider rate typed, each rate
// column is as wide as its widest cell needs.
TEST_F(KursnaListaTest, ARateIsNeverCutInTheGrid) {
    Sql::izvrsi(QStringLiteral("UPDATE kursnalista SET kl_kup = 1.18213356534524, kl_sred = 117.253356534524 "
                               "WHERE kl_dat = '2024-03-05'"));
    Sql::izvrsi(QStringLiteral("UPDATE kursnalista SET kl_sred = 12345.6789 WHERE kl_dat = '2024-03-01' AND kl_val = 1"));
    auto celo = [](frmKursnalista* f) {
        QStringList odsecene;
        for (int k = KurseviModel::kKolicina; k <= KurseviModel::kProdajni; ++k)
            for (int r = 0; r < f->model()->rowCount(); ++r) {
                const QModelIndex i = f->model()->index(r, k);
                if (f->DataGrid1->sizeHintForIndex(i).width() > f->DataGrid1->columnWidth(k))
                    odsecene << i.data().toString();
            }
        return odsecene;
    };
    struct Slucaj {
        const char* naziv;
        std::function<frmKursnalista*()> radnja;
    };
    const Slucaj slucajevi[] = {
        {"opened", [this] { return otvori(); }},
        {"opened with a narrower stored layout",
         [this] {
             frmKursnalista* f = otvori();
             for (int k = KurseviModel::kKolicina; k <= KurseviModel::kProdajni; ++k) f->DataGrid1->setColumnWidth(k, 30);
             f->cmdIzlaz_Click();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             return otvori();
         }},
        {"a date with wider rates",
         [this] {
             frmKursnalista* f = otvori();
             f->DTPicker1->setDate(QDate(2024, 3, 1));
             return f;
         }},
        {"a wider rate typed",
         [this] {
             frmKursnalista* f = otvori();
             kucaj(f, 2, KurseviModel::kProdajni, QStringLiteral("1234567,891"));
             return f;
         }},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        QFile::remove(Funkcije::FajlKolona(QStringLiteral("frmKursnalista")));
        frmKursnalista* f = s.radnja();
        ASSERT_TRUE(f);
        QApplication::processEvents();
        EXPECT_EQ(celo(f).join(QLatin1Char(' ')).toStdString(), "");
        f->cmdIzlaz_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Bad input in a rate cell: a message, the working row and the saved lists unchanged, the
// editor closed; the save afterwards writes the rates as they were.
TEST_F(KursnaListaTest, LosUnosKursaNistaNeUpisuje) {
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    const QStringList losi = {QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e400"), QStringLiteral("-0"),
                              QStringLiteral("-5"), QStringLiteral("0x10"), QString(), QString(5 * 1024 * 1024, QLatin1Char('7')),
                              QStringLiteral("'"), QStringLiteral("1; DROP TABLE valute"), QStringLiteral("ŠĐŽ")};
    const QString pre = radniRedovi();
    const QString sacuvanoPre = sacuvano();
    StvarnePoruke poruke;
    for (const QString& t : losi) {
        SCOPED_TRACE(t.left(20).toStdString());
        poruke.tekstovi.clear();
        kucaj(f, 1, KurseviModel::kKupovni, t);
        cekajDok([&] { return !poruke.tekstovi.isEmpty(); });
        EXPECT_EQ(poruke.tekstovi.size(), 1);
        EXPECT_EQ(radniRedovi(), pre);
        EXPECT_FALSE(urednikOtvoren(f));
    }
    EXPECT_EQ(sacuvano(), sacuvanoPre);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM valute")).toInt(), 5);
}

// A save pressed while a rate is still being typed commits it first, then asks.
TEST_F(KursnaListaTest, SnimanjeSaOtvorenimUnosomPrvoUpisujeKurs) {
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    const QModelIndex i = f->model()->index(red(f, 1), KurseviModel::kSrednji);
    f->DataGrid1->setCurrentIndex(i);
    f->DataGrid1->edit(i);
    auto* urednik = f->DataGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(urednik);
    urednik->setText(QStringLiteral("119,5"));
    dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz&) {
        EXPECT_FALSE(urednikOtvoren(f));
    };
    f->cmdSnimi_Click();
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT kl_sred FROM kursnalista WHERE kl_val = 1 AND kl_dat = ?"),
                            {QDate::currentDate().toString(Qt::ISODate)})
                  .toDouble(),
              119.5);
}

// The currency buttons: a new currency shows after its save, on today's date; a delete
// asks with the short name and name, removes every rate of the currency and reopens.
TEST_F(KursnaListaTest, NovaIBrisanjeValute) {
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    f->DTPicker1->setDate(QDate(2024, 3, 1));
    f->cmdNova_Click();
    auto* novi = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    ASSERT_TRUE(novi);
    EXPECT_EQ(novi->Caption(), QStringLiteral("Otvaranje nove valuta"));
    const QStringList polja = {"GBP", "Funta", "Velika Britanija", "GBP", "1"};
    for (int i = 0; i < polja.size(); ++i) novi->Text1(i)->setText(polja[i]);
    novi->cmdSnimi_Click();
    QApplication::processEvents();
    f = qobject_cast<frmKursnalista*>(RegistarProzora::nadji(QStringLiteral("frmKursnalista")));
    ASSERT_TRUE(f);
    const qint64 gbp = Sql::vrednost(QStringLiteral("SELECT v_id FROM valute WHERE v_sif = 'GBP'")).toLongLong();
    EXPECT_GE(red(f, gbp), 0);
    EXPECT_EQ(prikaz(f, gbp, KurseviModel::kSrednji), QStringLiteral("0,0000"));
    EXPECT_EQ(f->izabraniDatum(), QDate::currentDate());
    EXPECT_EQ(datumi(f).value(0), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

    struct Slucaj {
        const char* naziv;
        Dijalozi::Odgovor odgovor;
        bool obrisana;
    };
    for (const Slucaj& s : {Slucaj{"Ne", Dijalozi::Odgovor::Ne, false}, Slucaj{"Da", Dijalozi::Odgovor::Da, true}}) {
        SCOPED_TRACE(s.naziv);
        f = qobject_cast<frmKursnalista*>(RegistarProzora::nadji(QStringLiteral("frmKursnalista")));
        ASSERT_TRUE(f);
        f->DataGrid1->setCurrentIndex(f->model()->index(red(f, 1), 3));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        f->cmdBrisi_Click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{"Da li ste sigurni da brišete valutu:EUR Evro ?"});
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM kursnalista WHERE kl_val = 1")).toInt(),
                  s.obrisana ? 0 : 2);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM valute WHERE v_id = 1")).toInt(),
                  s.obrisana ? 0 : 1);
    }
    f = qobject_cast<frmKursnalista*>(RegistarProzora::nadji(QStringLiteral("frmKursnalista")));
    ASSERT_TRUE(f);
    EXPECT_EQ(red(f, 1), -1);
    // The grid's current row is the currency the change button hands the editor.
    f->DataGrid1->setCurrentIndex(f->model()->index(red(f, 2), 3));
    EXPECT_EQ(P::ValutaID, 2);
    f->cmdIzmeni_Click();
    novi = qobject_cast<frmNovi*>(RegistarProzora::nadji(QStringLiteral("frmNovi")));
    ASSERT_TRUE(novi);
    EXPECT_EQ(novi->Text1(3)->text(), QStringLiteral("USD"));
}

// A currency that a document or a posting line names stays: the delete says what names
// it, checked inside the write (the row comes from another instance while the question is
// open), and neither the currency nor its rates go.
TEST_F(KursnaListaTest, ACurrencyNamedByStoredRowsIsNotDeleted) {
    struct Slucaj {
        const char* sta;
        const char* red;
        const char* poruka;
    } const slucajevi[] = {
        {"a document", "INSERT INTO dokumenti (d_reg, d_inoval) VALUES (1, 1)",
         "Nije moguće brisanje valute. Postoje dokumenta."},
        {"a posting line", "INSERT INTO stavkenaloga (s_nalog, s_konto, s_valuta, s_devduguje) VALUES (1, 1, 1, 10)",
         "Nije moguće brisanje valute. Postoje stavke naloga za knjiženje."},
    };
    const int kurseva = Sql::vrednost(QStringLiteral("SELECT count(*) FROM kursnalista WHERE kl_val = 1")).toInt();
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.sta);
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        Sql::izvrsi(QStringLiteral("DELETE FROM stavkenaloga"));
        frmKursnalista* f = otvori();
        ASSERT_TRUE(f);
        f->DataGrid1->setCurrentIndex(f->model()->index(red(f, 1), 3));
        dijalozi = SkriptovaniDijalozi();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        dijalozi.priPrikazu = [&](const SkriptovaniDijalozi::Prikaz& p) {
            if (p.tekst.startsWith(QStringLiteral("Da li ste sigurni"))) uDrugojInstanci(QString::fromUtf8(c.red));
        };
        f->cmdBrisi_Click();
        QApplication::processEvents();
        EXPECT_EQ(dijalozi.tekstovi(),
                  (QStringList{"Da li ste sigurni da brišete valutu:EUR Evro ?", QString::fromUtf8(c.poruka)}));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM valute WHERE v_id = 1")).toInt(), 1);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM kursnalista WHERE kl_val = 1")).toInt(), kurseva);
        dijalozi.priPrikazu = {};
    }
}

// ------------------------------------------------------------------ import

class UvozKursaTest : public KursnaListaTest {
protected:
    LokalniServer server;

    // Sets the template, the window's date 5 March 2024, presses the button and waits for the
    // fetch and its question.
    frmKursnalista* uvezi(const QString& sablon, QList<Dijalozi::Odgovor> odgovori = {Dijalozi::Odgovor::Da}) {
        P::KursnaListaURL = sablon;
        frmKursnalista* f = otvori();
        if (!f) return nullptr;
        f->DTPicker1->setDate(QDate(2024, 3, 5));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = odgovori;
        pre_ = radniRedovi();
        sacuvanoPre_ = sacuvano();
        f->cmdNBS_Click();
        cekajDok([&] { return !f->uvozUToku(); });
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return f;
    }
    QString pre_, sacuvanoPre_;
};

// The list served whole: the address carries 05.03.2024 in place of the placeholder (in
// capitals too), the question shows the notice and the formation date, and Yes writes the
// rates of every grid currency the list holds: "eur" takes EUR's, two currencies with one
// code both take it, a currency missing from the list keeps its rates, nothing is saved.
TEST_F(UvozKursaTest, UvozSaLokalnogServera) {
    server.odgovor = [](const QString&) { return LokalniServer::http(lista()); };
    struct Slucaj {
        const char* naziv;
        QString sablon;
        const char* putanja;
    };
    const Slucaj slucajevi[] = {
        {"mala slova", server.adresa(QStringLiteral("/kl?datum=~kursdatum~")), "/kl?datum=05.03.2024"},
        {"velika slova", server.adresa(QStringLiteral("/KL/~KURSDATUM~/x")), "/KL/05.03.2024/x"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        server.putanje.clear();
        frmKursnalista* f = uvezi(s.sablon);
        ASSERT_TRUE(f);
        EXPECT_EQ(server.putanje, QStringList{QString::fromLatin1(s.putanja)});
        ASSERT_EQ(dijalozi.tekstovi(),
                  QStringList{QStringLiteral("© Narodna banka Srbije, Šifarnik valuta\nDa li želite da upišete "
                                             "podatke o kursnoj listi NBS sa datumom formiranja : 05.03.2024 ?")});
        EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::DaNeOtkazi);
        EXPECT_EQ(radniRedovi().toStdString(),
                  "1:116.8/117.1/117.4 2:107.5/107.8/108.1 3:71.2/71.4/71.6 4:116.8/117.1/117.4 5:120/121/122");
        EXPECT_EQ(prikaz(f, 1, KurseviModel::kSrednji), QStringLiteral("117,1000"));
        EXPECT_EQ(sacuvano(), sacuvanoPre_);
        f->istovari();
        QApplication::processEvents();
    }
}

// A character whose lower case is longer than itself ("İ" becomes "i" and a dot) before the
// entries: each tag is still found and cut in the same text, and the rates come in whole.
TEST_F(UvozKursaTest, ZnakKojiSeUMalimSlovimaProduzavaNeMenjaPolozaje) {
    struct Slucaj {
        const char* naziv;
        QByteArray iz, u;
    };
    const Slucaj slucajevi[] = {
        {"u napomeni", "Šifarnik valuta", "Şifarnik İİİİ valuta"},
        {"u stavci", "<naziv_zemlje>EMU</naziv_zemlje>", "<naziv_zemlje>İİİİİİİİİİİİ</naziv_zemlje>"},
        {"velika slova oznaka", "<kursna_lista>", "<KURSNA_LISTA>"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        QByteArray telo = lista();
        ASSERT_TRUE(telo.contains(s.iz));
        telo.replace(s.iz, s.u);
        server.odgovor = [telo](const QString&) { return LokalniServer::http(telo); };
        frmKursnalista* f = uvezi(server.adresa(QStringLiteral("/~kursdatum~")));
        ASSERT_TRUE(f);
        ASSERT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_TRUE(dijalozi.prikazano[0].tekst.endsWith(QStringLiteral("datumom formiranja : 05.03.2024 ?")))
            << dijalozi.prikazano[0].tekst.toStdString();
        EXPECT_EQ(radniRedovi().toStdString(),
                  "1:116.8/117.1/117.4 2:107.5/107.8/108.1 3:71.2/71.4/71.6 4:116.8/117.1/117.4 5:120/121/122");
        f->istovari();
        QApplication::processEvents();
    }
}

TEST_F(UvozKursaTest, NeIOtkaziNeMenjajuNista) {
    server.odgovor = [](const QString&) { return LokalniServer::http(lista()); };
    for (const auto odgovor : {Dijalozi::Odgovor::Ne, Dijalozi::Odgovor::Otkazi}) {
        frmKursnalista* f = uvezi(server.adresa(QStringLiteral("/~kursdatum~")), {odgovor});
        ASSERT_TRUE(f);
        EXPECT_EQ(dijalozi.prikazano.size(), 1);
        EXPECT_EQ(radniRedovi(), pre_);
        f->istovari();
        QApplication::processEvents();
    }
}

// Every bad list, reply or address: one message naming the address and the fault (or the
// key), no question, the working list, the grid and the saved lists unchanged.
TEST_F(UvozKursaTest, LosiOdgoroviIAdrese) {
    MreznoPreuzimanje::postaviVremeMs(700);
    auto zameni = [](const char* iz, const char* u) {
        QByteArray b = lista();
        b.replace(iz, u);
        return b;
    };
    QByteArray veliki = lista();
    veliki.insert(veliki.indexOf("</kursna_lista>"), QByteArray(1100 * 1024, ' '));
    struct Slucaj {
        const char* naziv;
        QByteArray odgovor;      // the raw reply; empty: never answered
        QString sablon;          // empty: the server's address
        const char* greska;      // what the message holds besides the address
        bool adresaUPoruci = true;
    };
    const QString zatvoren = QStringLiteral("http://127.0.0.1:1/~kursdatum~");
    const std::vector<Slucaj> slucajevi = {
        {"nema veze", {}, zatvoren, "veza sa serverom nije uspela"},
        {"HTTP greska", LokalniServer::http("nema", 404), {}, "server je vratio grešku HTTP 404"},
        {"isteklo vreme", {}, {}, "server nije odgovorio za"},
        {"vise od 1 MB", LokalniServer::http(veliki), {}, "odgovor je veći od 1 MB"},
        {"HTML strana", LokalniServer::http("<html><body>Greška</body></html>"), {}, "<kursna_lista>"},
        {"lista sa atributom", LokalniServer::http(zameni("<kursna_lista>", "<kursna_lista verzija=\"2\">")), {},
         "<kursna_lista>"},
        {"bez copyright", LokalniServer::http(zameni("copyright>", "autor>")), {}, "<copyright>"},
        {"bez datuma", LokalniServer::http(zameni("datum_formiranja>", "datum>")), {}, "<datum_formiranja>"},
        {"slova", LokalniServer::http(zameni("116.8000", "abc")), {}, "kurs valute EUR nije ispravan broj"},
        {"1e999", LokalniServer::http(zameni("117.4000", "1e999")), {}, "kurs valute EUR nije ispravan broj"},
        {"NaN", LokalniServer::http(zameni("107.5000", "NaN")), {}, "kurs valute USD nije ispravan broj"},
        {"dva decimalna znaka", LokalniServer::http(zameni("71.2000", "71.2.000")), {}, "kurs valute JPY"},
        {"grupisanje", LokalniServer::http(zameni("116.8000", "1.116,8")), {}, "kurs valute EUR"},
        {"negativan", LokalniServer::http(zameni("116.8000", "-116.8")), {}, "kurs valute EUR"},
        {"milion", LokalniServer::http(zameni("116.8000", "1000000")), {}, "kurs valute EUR"},
        {"16 cifara", LokalniServer::http(zameni("116.8000", "116.8000000000001")), {}, "kurs valute EUR"},
        {"bez prodajnog", LokalniServer::http(zameni("<prodajni>117.4000</prodajni>", "")), {},
         "za valutu EUR lista ne daje kupovni i prodajni kurs"},
        {"nepoznato kodiranje",
         LokalniServer::http(lista({std::begin(kStavke), std::end(kStavke)},
                                   "<?xml version=\"1.0\" encoding=\"x-nepoznato\"?>")),
         {}, "kodiranje teksta \"x-nepoznato\" nije podržano"},
        {"neispravan UTF-8", LokalniServer::http(zameni("Š", "\xC5")), {}, "tekst nije ispravno kodiran"},
        {"preusmerenje na ftp", LokalniServer::http("", 302, "Location: ftp://127.0.0.1/lista.xml\r\n"), {},
         "http ili https"},
        {"prazna adresa", {}, QStringLiteral(" "), "KursnaListaURL", false},
        {"bez ~kursdatum~", {}, QStringLiteral("http://nbs.example/kl"), "KursnaListaURL", false},
        {"nije http", {}, QStringLiteral("ftp://nbs.example/~kursdatum~"), "KursnaListaURL", false},
        {"fajl", {}, QStringLiteral("file:///tmp/~kursdatum~"), "KursnaListaURL", false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        server.odgovor = [&](const QString&) { return s.odgovor; };
        const QString sablon = s.sablon.isEmpty() ? server.adresa(QStringLiteral("/kl/~kursdatum~")) : s.sablon;
        frmKursnalista* f = uvezi(sablon);
        ASSERT_TRUE(f);
        cekajDok([&] { return !dijalozi.prikazano.isEmpty(); });
        ASSERT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
        const QString poruka = dijalozi.prikazano[0].tekst;
        EXPECT_TRUE(poruka.contains(QString::fromUtf8(s.greska))) << poruka.toStdString();
        if (s.adresaUPoruci) {
            QString adresa = sablon;
            adresa.replace(QStringLiteral("~kursdatum~"), QStringLiteral("05.03.2024"));
            EXPECT_TRUE(poruka.contains(adresa)) << poruka.toStdString();
        }
        EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
        EXPECT_EQ(radniRedovi(), pre_);
        EXPECT_EQ(sacuvano(), sacuvanoPre_);
        EXPECT_EQ(prikaz(f, 1, KurseviModel::kSrednji), QStringLiteral("118,2000"));
        EXPECT_TRUE(f->isEnabled());
        f->istovari();
        QApplication::processEvents();
    }
}

// A bad entry of a currency the grid does not hold blocks nothing; a redirect to another
// http address is followed.
TEST_F(UvozKursaTest, NepovezanaLosaStavkaIPreusmerenje) {
    server.odgovor = [&](const QString& putanja) {
        if (putanja.startsWith(QStringLiteral("/staro")))
            return LokalniServer::http("", 301, "Location: " + server.adresa(QStringLiteral("/novo")).toLatin1() + "\r\n");
        QByteArray b = lista();
        b.replace("136.0000", "nije broj");
        return LokalniServer::http(b);
    };
    frmKursnalista* f = uvezi(server.adresa(QStringLiteral("/staro/~kursdatum~")));
    ASSERT_TRUE(f);
    EXPECT_EQ(server.putanje, (QStringList{"/staro/05.03.2024", "/novo"}));
    ASSERT_EQ(dijalozi.prikazano.size(), 1) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(radniRedovi().toStdString(),
              "1:116.8/117.1/117.4 2:107.5/107.8/108.1 3:71.2/71.4/71.6 4:116.8/117.1/117.4 5:120/121/122");
}

// While the list is fetched the window is disabled; closing it aborts the fetch and nothing
// comes back (no box, no write).
TEST_F(UvozKursaTest, ZatvaranjeProzoraPrekidaPreuzimanje) {
    server.odgovor = [](const QString&) { return QByteArray(); };
    P::KursnaListaURL = server.adresa(QStringLiteral("/~kursdatum~"));
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    const QString pre = radniRedovi();
    f->cmdNBS_Click();
    EXPECT_TRUE(f->uvozUToku());
    EXPECT_FALSE(f->isEnabled());
    f->cmdNBS_Click();  // not started twice
    cekajDok([&] { return server.putanje.size() >= 1; });
    f->istovari();
    cekajDok([] { return false; }, 300);
    EXPECT_EQ(server.putanje.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join('|').toStdString();
    EXPECT_EQ(radniRedovi(), pre);
}

// The rate as the list writes it, the list cut into its parts.
TEST(UvozKursaDelovi, KursJeObicanPozitivanBroj) {
    struct Slucaj {
        const char* tekst;
        std::optional<double> broj;
    };
    const Slucaj slucajevi[] = {
        {"117.8000", 117.8}, {"117,8", 117.8}, {" 0.5 ", 0.5}, {"999999.9999", 999999.9999},
        {"123456789012345", std::nullopt}, {"12345.6789012345", 12345.6789012345}, {"1.0000000000000000", 1.0},
        {"0", std::nullopt}, {"0.0000", std::nullopt}, {"1000000", std::nullopt}, {"-1", std::nullopt},
        {"+1", std::nullopt}, {"1e3", std::nullopt}, {"1.2.3", std::nullopt}, {"1.234,5", std::nullopt},
        {"NaN", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt}, {"12 3", std::nullopt},
        {".5", std::nullopt}, {"0x10", std::nullopt}, {"1234567.890123456", std::nullopt},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tekst);
        EXPECT_EQ(UvozKursa::kurs(QString::fromLatin1(s.tekst)), s.broj);
    }
}

TEST(UvozKursaDelovi, StavkaSeCitaSamoDoSledeceSifre) {
    // USD's entry lacks its rates: they are not taken from GBP's entry after it.
    const QString telo = QStringLiteral(
        "<item><sifra_alfa3>USD</sifra_alfa3><srednji>1</srednji></item>"
        "<item><sifra_alfa3>GBP</sifra_alfa3><kupovni>2</kupovni><prodajni>4</prodajni></item>");
    QString greska;
    EXPECT_FALSE(UvozKursa::kursevi(telo, {QStringLiteral("USD")}, &greska));
    EXPECT_TRUE(greska.contains(QStringLiteral("USD"))) << greska.toStdString();
    const auto gbp = UvozKursa::kursevi(telo, {QStringLiteral("gbp"), QStringLiteral("CHF")}, &greska);
    ASSERT_TRUE(gbp);
    EXPECT_EQ(gbp->size(), 1);
    EXPECT_EQ(gbp->value(QStringLiteral("gbp")).srednji, 3.0);
}

TEST(UvozKursaDelovi, NapomenaJeCistTekst) {
    QString greska;
    const auto l = UvozKursa::raseci(
        QStringLiteral("<kursna_lista><copyright>\x01<b>NBS</b>\x1b[2J\r\n drugi red") + QString(900, QLatin1Char('x')) +
            QStringLiteral("</copyright><datum_formiranja>\t05.03.2024\x07</datum_formiranja></kursna_lista>"),
        &greska);
    ASSERT_TRUE(l) << greska.toStdString();
    EXPECT_TRUE(l->napomena.startsWith(QStringLiteral("<b>NBS</b>[2J\n drugi red")));
    EXPECT_EQ(l->napomena.size(), UvozKursa::kNajduziTekst);
    EXPECT_EQ(l->datum, QStringLiteral("05.03.2024"));
}

TEST_F(KursnaListaTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    LokalniServer server;
    server.odgovor = [](const QString&) { return LokalniServer::http(lista()); };
    P::KursnaListaURL = server.adresa(QStringLiteral("/~kursdatum~"));
    glavni->resize(1200, 760);
    frmKursnalista* f = otvori();
    ASSERT_TRUE(f);
    f->DTPicker1->setDate(QDate(2024, 3, 5));
    f->cmdNBS_Click();
    cekajDok([&] { return !f->uvozUToku(); });
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(glavni->grab().save(folder + QStringLiteral("/kursna_lista.png")));
}
