// A document save killed at random moments: a child process changes one receipt (or one
// invoice) over and over (new quantities, the warehouse switching), and is killed with
// SIGKILL while it works. After each kill the database is sound, holds the document whole in
// one of its versions (every line, its card entry and its payment pointing to it), and the
// stock equals a full recount.
#include "ZaliheOkruzenje.h"

#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "stock/Zalihe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

namespace P = Promenljive;
namespace S = Snimanje;

namespace {

constexpr int kArtikala = 12;
constexpr double kCena = 10;
const char* kBaza = "RAVO_PREKID_BAZA";
const char* kRegistar = "RAVO_PREKID_REGISTAR";  // the prefix of the document's register

// The document in its version: from a new one to every change.
S::Zaglavlje dokumentUVerziji(qint64 reg, qint64 stariId, qint64 mag, int verzija) {
    S::Zaglavlje z;
    z.mod = stariId ? QStringLiteral("chg") : QStringLiteral("new");
    z.stariId = stariId;
    // The version of the stored receipt, as an editor opening it would remember it.
    if (stariId)
        z.verzija = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {stariId}).toLongLong();
    z.registar = reg;
    z.datum = QDate(2024, 3, 1);
    z.magacin = mag;
    z.partner = 1;
    z.tipPdv = 4;
    z.kurs = QStringLiteral("1");
    z.broj = QStringLiteral("1");
    z.broj2 = QString::number(verzija);
    z.vreme = QStringLiteral("10:00:00");
    return z;
}

// The child: opens the database it is handed and changes the only document of the register
// it is told for as long as it lives. The document's second number holds its version; every
// line has that version as its quantity.
TEST(SnimanjeDete, DISABLED_Petlja) {
    const QString baza = qEnvironmentVariable(kBaza);
    if (baza.isEmpty()) GTEST_SKIP() << "run by the kill test";
    Baza::otvori(baza);
    P::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(P::ProcesID);
    const qint64 reg = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = ?"),
                                     {qEnvironmentVariable(kRegistar)})
                           .toLongLong();
    const QString ui = Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID));
    std::fputs("spreman\n", stdout);
    std::fflush(stdout);
    for (;;) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_id, d_broj2, d_mag FROM dokumenti WHERE d_reg = ?"), {reg});
        ASSERT_TRUE(q.next());
        const qint64 id = q.value(0).toLongLong();
        const int verzija = q.value(1).toInt() + 1;
        const qint64 mag = q.value(2).toLongLong() == 1 ? 2 : 1;
        q.finish();
        Sql::izvrsi(QStringLiteral("UPDATE ") + ui + QStringLiteral(" SET t_kol = ?, t_nc = ?, t_pc = ?, t_rab = 0, t_por = 20"),
                    {double(verzija), kCena, kCena * 2});
        // As the editor saves: the cards read first, then the write.
        const S::Zaglavlje z = dokumentUVerziji(reg, id, mag, verzija);
        S::procitajUnapred(z);
        S::snimi(z);
        std::fputs("snimio\n", stdout);
        std::fflush(stdout);
    }
}

class SnimanjePrekid : public ZaliheTest {
protected:
    // What must hold after every kill for the document of the register (a receipt: its lines
    // in ulaz, else in izlaz); its version.
    int proveri(qint64 reg, bool prijem) {
        EXPECT_EQ(Sql::vrednost(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_id, d_broj2, d_mag FROM dokumenti WHERE d_reg = ?"), {reg});
        EXPECT_TRUE(q.next());
        const qint64 id = q.value(0).toLongLong();
        const int verzija = q.value(1).toInt();
        const qint64 mag = q.value(2).toLongLong();
        EXPECT_FALSE(q.next()) << "one document";
        q.finish();
        const QString linije = prijem ? QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dok = ? AND u_kol = ? AND u_mag = ?")
                                      : QStringLiteral("SELECT count(*) FROM izlaz WHERE i_dok = ? AND i_kol = ? AND i_mag = ?");
        EXPECT_EQ(broj(linije, {id, double(verzija), mag}), kArtikala);
        EXPECT_EQ(broj(prijem ? QStringLiteral("SELECT count(*) FROM ulaz") : QStringLiteral("SELECT count(*) FROM izlaz")),
                  kArtikala);
        // A receipt's card takes the purchase value, an invoice's the selling value (with VAT
        // from a warehouse whose prices hold none).
        const double pdv = broj(QStringLiteral("SELECT m_tip FROM magacin WHERE m_id = ?"), {mag}) == 1 ? 1.2 : 1.0;
        EXPECT_DOUBLE_EQ(Sql::vrednost(prijem ? QStringLiteral("SELECT k_potrazuje FROM kartice WHERE k_dok = ?")
                                              : QStringLiteral("SELECT k_duguje FROM kartice WHERE k_dok = ?"),
                                       {id})
                             .toDouble(),
                         prijem ? kArtikala * verzija * kCena : kArtikala * verzija * kCena * 2 * pdv);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 1);
        EXPECT_EQ(broj(QStringLiteral("SELECT d_iddok FROM dokplac")), id);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_nad = ?"), {id}), 1);
        // The stock as stored and as a full recount makes it.
        EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
        return verzija;
    }

    // The child killed at random 50 times while it changes the document of the register (a
    // receipt, else an invoice).
    void prekidaj(bool prijem);
};

}  // namespace

void SnimanjePrekid::prekidaj(bool prijem) {
    const qint64 reg = prijem ? rUlaz : rIzlaz;
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Dobavljač')"));
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID)));
    for (int i = 0; i < kArtikala; ++i) {
        const qint64 a = artikal();
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID)) +
                        QStringLiteral(" (t_art, t_kol, t_nc, t_pc, t_rab, t_por) VALUES (?, 1, ?, ?, 0, 20)"),
                    {a, kCena, kCena * 2});
    }
    const qint64 id = S::snimi(dokumentUVerziji(reg, 0, 1, 1)).id;
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred) VALUES (?, 1, 10)"), {id});
    dokument(rTroskovi, QStringLiteral("T1"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), id);
    ASSERT_EQ(proveri(reg, prijem), 1);

    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    int prethodna = 1, napredovalo = 0;
    auto* slucaj = QRandomGenerator::global();
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        QProcess dete;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kBaza), baza);
        env.insert(QString::fromLatin1(kRegistar), prijem ? QStringLiteral("UL") : QStringLiteral("IZ"));
        env.insert(QStringLiteral("RAVO_HOME"), folder->path());
        dete.setProcessEnvironment(env);
        dete.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SnimanjeDete.DISABLED_Petlja"), QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(dete.waitForStarted(10000));
        // Killed once it works: after its first save has committed, at a random moment of the
        // saves that follow, however fast the machine is.
        QByteArray izlaz;
        while (!izlaz.contains("snimio") && dete.state() == QProcess::Running) {
            dete.waitForReadyRead(50);
            izlaz += dete.readAllStandardOutput();
        }
        ASSERT_EQ(dete.state(), QProcess::Running) << dete.readAllStandardError().toStdString();
        QThread::msleep(slucaj->bounded(0, 120));
        dete.kill();
        ASSERT_TRUE(dete.waitForFinished(10000));
        const int verzija = proveri(reg, prijem);
        EXPECT_GT(verzija, prethodna) << "a save committed before the kill";
        if (verzija > prethodna) ++napredovalo;
        prethodna = verzija;
        if (HasFailure()) break;
    }
    RecordProperty("verzija", prethodna);
    // The child did save between the kills.
    EXPECT_GT(napredovalo, 10);
}

TEST_F(SnimanjePrekid, KilledAtRandomTheReceiptStaysWholeAndTheStockRight) { prekidaj(true); }

TEST_F(SnimanjePrekid, KilledAtRandomTheInvoiceStaysWholeAndTheStockRight) { prekidaj(false); }
