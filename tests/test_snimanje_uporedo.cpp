// Two instances of the program, each a process with its own connection to one file, save,
// change and delete goods receipts, issues and transfers of the same few busy articles beside
// each other, each save reading its cards before its write. Afterwards every article's stock
// equals a recount from the lines, and (without issues, which walk no prices) every price the
// walks write equals what a walk from scratch gives.
#include "ZaliheOkruzenje.h"

#include "app/Procesi.h"
#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"
#include "transfers/SnimanjePrenosa.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <cmath>
#include <random>

namespace P = Promenljive;
namespace S = Snimanje;

namespace {

const char* kBaza = "RAVO_UPOREDO_BAZA";
const char* kSeme = "RAVO_UPOREDO_SEME";
const char* kPrenosi = "RAVO_UPOREDO_PRENOSI";
const char* kIzlazi = "RAVO_UPOREDO_IZLAZI";
constexpr int kRadnji = 60;

// The registers and articles both instances work on.
struct Radnje {
    qint64 ulaz = 0, izlaz = 0, prenos = 0;
    QList<qint64> artikli;
    std::mt19937 slucaj;

    QString ko;     // the instance, in front of its documents' numbers
    bool prenosi;   // transfers too, else receipts only
    bool izlazi;    // issues beside the receipts

    Radnje(quint32 seme, const QString& instanca, bool saPrenosima, bool saIzlazima = false)
        : slucaj(seme), ko(instanca), prenosi(saPrenosima), izlazi(saIzlazima) {
        ulaz = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'UL'")).toLongLong();
        izlaz = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'IZ'")).toLongLong();
        prenos = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'PR'")).toLongLong();
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a_id FROM artikli ORDER BY a_id"));
        while (Sql::sledeci(q)) artikli << q.value(0).toLongLong();
    }

    int do_(int n) { return int(slucaj() % quint32(n)); }

    QList<S::Linija> linije() {
        QList<S::Linija> l;
        const int n = 1 + do_(2);
        for (int i = 0; i < n; ++i) {
            S::Linija x;
            x.artikal = artikli.at(do_(int(artikli.size())));
            x.kolicina = 1 + do_(5);
            x.nabavna = 10 + do_(30);
            x.prodajna = x.nabavna * 2;
            x.porez = 20;
            l << x;
        }
        return l;
    }

    // A stored document of the register to change or delete, with its version; none: 0.
    std::pair<qint64, qint64> neki(qint64 reg) {
        const qint64 n = Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {reg}).toLongLong();
        if (n == 0) return {0, 0};
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_id, d_verzija FROM dokumenti WHERE d_reg = ? ORDER BY d_id "
                                                 "LIMIT 1 OFFSET ?"),
                                  {reg, qint64(slucaj() % quint64(n))});
        if (!Sql::sledeci(q)) return {0, 0};
        return {q.value(0).toLongLong(), q.value(1).toLongLong()};
    }

    QDate datum() { return QDate(2024, 3, 1).addDays(do_(60)); }
    QString vreme() { return QStringLiteral("10:%1:00").arg(do_(60), 2, 10, QLatin1Char('0')); }

    // One save, change or delete as the windows make them: the cards read before the write,
    // then the write (a transfer's cards changed meanwhile read again inside it). A save refused because the other instance changed or deleted the
    // document meanwhile is a save a user would have made again.
    void jedna(int redni) {
        try {
            int vrsta = do_(5);
            if (!prenosi && (vrsta == 2 || vrsta == 3)) vrsta = 0;
            switch (vrsta) {
            case 0:
            case 1: {
                S::Zaglavlje z;
                // A receipt, or an issue (an invoice as the editor saves it).
                const qint64 reg = izlazi && do_(2) == 0 ? izlaz : ulaz;
                const auto [id, verzija] = do_(2) == 0 ? neki(reg) : std::pair<qint64, qint64>{0, 0};
                z.mod = id ? QStringLiteral("chg") : QStringLiteral("new");
                z.stariId = id;
                z.verzija = verzija;
                z.registar = reg;
                z.rob = true;
                z.datum = datum();
                z.magacin = 1 + do_(2);
                z.partner = 1;
                z.tipPdv = 4;
                z.kurs = QStringLiteral("1");
                z.broj = ko + QStringLiteral("U%1").arg(redni);
                z.vreme = vreme();
                // As the editor saves: a write that finds its cards changed reads them again.
                const QList<S::Linija> l = linije();
                Procedura p(QStringLiteral("frmDokument"), QStringLiteral("cmdSnimi_Click"));
                QString odbijeno;
                S::upisiIzUrednika(p, [&] { S::snimi(z, l); }, odbijeno, [&] { S::procitajUnapred(z, l); });
                break;
            }
            case 2:
            case 3: {
                Prenos::Zaglavlje z;
                const auto [id, verzija] = do_(2) == 0 ? neki(prenos) : std::pair<qint64, qint64>{0, 0};
                z.mod = id ? QStringLiteral("chg") : QStringLiteral("new");
                z.stariId = id;
                z.verzija = verzija;
                z.registar = prenos;
                z.datum = datum();
                z.partner = 1;
                z.magacin1 = 1 + do_(2);
                z.magacin2 = 3 - z.magacin1;
                z.cenovnik1 = 1;
                z.cenovnik2 = 1;
                z.broj = ko + QStringLiteral("P%1").arg(redni);
                z.vreme = vreme();
                const QList<S::Linija> l = linije();
                Prenos::procitajUnapred(z, l);
                Prenos::snimi(z, l);
                break;
            }
            default: {
                const auto [id, verzija] = neki(izlazi && do_(3) == 0 ? izlaz : do_(2) == 0 || !prenosi ? ulaz : prenos);
                if (!id) break;
                Registri::BrisanjeDokumenta b;
                {
                    Transakcija t;
                    b = Registri::obrisiDokument(QStringLiteral("rob"), id);
                    t.potvrdi();
                }
                // The registers window's recount after the delete, answered yes.
                EXPECT_TRUE(Funkcije::KarticeArtikala(b.artikli));
                break;
            }
            }
        } catch (const S::Odbijeno&) {
        }
    }
};

// The other instance: opens the file it is handed, says it is ready, and makes its saves.
TEST(SnimanjeUporedoDete, DISABLED_Radnje) {
    const QString baza = qEnvironmentVariable(kBaza);
    if (baza.isEmpty()) GTEST_SKIP() << "run by the test of two instances";
    SkriptovaniDijalozi dijalozi;
    Dijalozi::postavi(&dijalozi);
    Baza::otvori(baza);
    P::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(P::ProcesID);
    P::Decimale = 2;
    Radnje r(quint32(qEnvironmentVariableIntValue(kSeme)), QStringLiteral("B"), qEnvironmentVariableIntValue(kPrenosi) != 0,
             qEnvironmentVariableIntValue(kIzlazi) != 0);
    std::fputs("spreman\n", stdout);
    std::fflush(stdout);
    for (int i = 0; i < kRadnji; ++i) r.jedna(i);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.prikazano.constFirst().tekst.toStdString();
    Baza::zatvori();
    Dijalozi::postavi(nullptr);
}

class SnimanjeUporedo : public ZaliheTest {
protected:
    // Both instances' saves, then stock and prices compared with a recount and a walk from
    // scratch (with issues, which walk no prices, the stock only).
    void uporedo(bool prenosi, bool izlazi = false);

    // The firm both instances work on: its articles.
    QList<qint64> firma();
    // Prices stored that a walk from scratch would change (failures added, ten at the most).
    int razlikeOdSetnje(const QList<qint64>& artikli, bool prenosi);

    // Every price a walk writes and every purchase price as stored, a line of text each.
    static QStringList cene() {
        QStringList r;
        for (const char* sql : {"SELECT 'izlaz', rowid, i_art, i_ncena FROM izlaz ORDER BY rowid",
                                "SELECT 'ulaz', rowid, u_art, u_ncena FROM ulaz ORDER BY rowid",
                                "SELECT 'cene', c_art, 1, c_1 FROM cene ORDER BY c_art",
                                "SELECT 'cene', c_art, 2, c_2 FROM cene ORDER BY c_art",
                                "SELECT 'cene', c_art, 3, c_3 FROM cene ORDER BY c_art"})
            for (const QVariantList& red : redovi(QString::fromLatin1(sql))) {
                QStringList v;
                for (const QVariant& x : red) v << x.toString();
                r << v.join(QLatin1Char(' '));
            }
        return r;
    }
};

}  // namespace

QList<qint64> SnimanjeUporedo::firma() {
    P::Decimale = 2;
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Dobavljač')"));
    // A small busy firm: three articles on many lines in both warehouses, bought and sold
    // over two months.
    QList<qint64> artikli;
    for (int i = 0; i < 3; ++i) artikli << artikal();
    std::mt19937 slucaj(7);
    for (int d = 0; d < 60; ++d) {
        const QString dat = QDate(2024, 3, 1).addDays(d).toString(Qt::ISODate);
        for (qint64 mag : {1, 2}) {
            const qint64 u = dokument(rUlaz, QStringLiteral("S%1-%2").arg(d).arg(mag), dat, mag);
            const qint64 i = dokument(rIzlaz, QStringLiteral("I%1-%2").arg(d).arg(mag), dat, mag, 0, QStringLiteral("11:00:00"));
            for (qint64 a : artikli) {
                ulaz(u, a, mag, 5 + int(slucaj() % 5), 10 + double(slucaj() % 30), 0, 0, dat);
                izlaz(i, a, mag, 1 + int(slucaj() % 5), 0, 50, dat);
            }
        }
    }
    {
        Transakcija t;
        Zalihe::prosecneCeneSkupa(artikli, -1, {1, 2});
        t.potvrdi();
    }
    return artikli;
}

int SnimanjeUporedo::razlikeOdSetnje(const QList<qint64>& artikli, bool prenosi) {
    const QStringList posle = cene();
    QStringList izPocetka;
    {
        // The walk from scratch, rolled back.
        Transakcija t;
        Zalihe::prosecneCeneSkupa(artikli, -1, {1, 2});
        izPocetka = cene();
    }
    if (izPocetka.size() != posle.size()) {
        ADD_FAILURE() << "rows stored " << posle.size() << ", from scratch " << izPocetka.size();
        return 1;
    }
    // A walk that corrects a transfer's receiving price carries the source's average on as
    // it is, a walk that finds that price stored carries it rounded: beside transfers a
    // price may differ from a walk from scratch in its last decimal, whoever saved.
    const double tolerancija = prenosi ? 0.0101 : 0;
    int razlika = 0;
    for (qsizetype i = 0; i < posle.size() && razlika < 10; ++i)
        if (posle[i] != izPocetka[i] && !(posle[i].section(QLatin1Char(' '), 0, 2) == izPocetka[i].section(QLatin1Char(' '), 0, 2) &&
                                           std::abs(posle[i].section(QLatin1Char(' '), 3).toDouble() -
                                                    izPocetka[i].section(QLatin1Char(' '), 3).toDouble()) <= tolerancija)) {
            ADD_FAILURE() << "stored " << posle[i].toStdString() << ", from scratch " << izPocetka[i].toStdString();
            ++razlika;
        }
    return razlika;
}

void SnimanjeUporedo::uporedo(bool prenosi, bool izlazi) {
    const QList<qint64> artikli = firma();
    const QString baza = putanja(QStringLiteral("db/ravo.db"));
    Baza::checkpoint();

    QProcess dete;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBaza), baza);
    env.insert(QString::fromLatin1(kSeme), QStringLiteral("11"));
    env.insert(QString::fromLatin1(kPrenosi), prenosi ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QString::fromLatin1(kIzlazi), izlazi ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("RAVO_HOME"), folder->path());
    dete.setProcessEnvironment(env);
    dete.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dete.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SnimanjeUporedoDete.DISABLED_Radnje"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(dete.waitForStarted(10000));
    while (!dete.readAllStandardOutput().contains("spreman") && dete.state() == QProcess::Running) dete.waitForReadyRead(50);
    // This instance makes its saves while the other makes its own.
    Radnje r(5, QStringLiteral("A"), prenosi, izlazi);
    for (int i = 0; i < kRadnji; ++i) r.jedna(i);
    ASSERT_TRUE(dete.waitForFinished(300000));
    const QByteArray izlaz = dete.readAllStandardOutput();
    EXPECT_EQ(dete.exitCode(), 0) << izlaz.toStdString();
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_GT(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_broj LIKE 'B%'")), 0)
        << "the other instance saved";

    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    if (!izlazi) razlikeOdSetnje(artikli, prenosi);
}

TEST_F(SnimanjeUporedo, TwoInstancesSavingReceiptsOfTheSameBusyArticlesLeaveStockAndPricesAsARecountAndAWalkFromScratch) {
    uporedo(false);
}

TEST_F(SnimanjeUporedo, TwoInstancesSavingReceiptsAndTransfersOfTheSameBusyArticlesLeaveStockAsARecountAndPricesAsAWalk) {
    uporedo(true);
}

TEST_F(SnimanjeUporedo, TwoInstancesSavingReceiptsAndIssuesOfTheSameBusyArticlesLeaveStockAsARecount) {
    uporedo(false, true);
}

// One instance alone, its saves' cards kept from save to save and brought up to date from the
// log of changed lines: after every save, change and delete, the prices stored are what a walk
// from scratch gives. A change of a transfer gives its new lines the row ids its old ones had,
// for other articles, so cards kept up to different saves see one line on two cards.
TEST_F(SnimanjeUporedo, OneInstancesSavesLeavePricesAsAWalkFromScratchAfterEachSave) {
    const QList<qint64> artikli = firma();
    for (quint32 seme : {1u, 2u, 3u}) {
        SCOPED_TRACE(seme);
        Radnje r(seme, QStringLiteral("A%1-").arg(seme), true);
        for (int i = 0; i < kRadnji; ++i) {
            r.jedna(i);
            if (razlikeOdSetnje(artikli, true) > 0) {
                ADD_FAILURE() << "after step " << i;
                break;
            }
        }
    }
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
}
