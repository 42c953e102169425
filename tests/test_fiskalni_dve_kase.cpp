// Two tills on one program folder writing fiscal files at the same moment: each file the
// driver finds is whole and holds what its own till wrote, and a name both want is taken
// by one of them only, the other told the file is not taken yet.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "pos/FiskalniFajl.h"
#include "pos/PosPodesavanja.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>

namespace {

constexpr int kFajlova = 300;  // per till: as many of its own and as many wanted by both

// What a till writes as file broj: its mark and the number, long enough that a file cut
// short or another till's file shows.
QByteArray sadrzaj(const QString& kasa, int broj) {
    return (QStringLiteral("#KASA %1 FAJL %2\t").arg(kasa).arg(broj).repeated(1 + broj % 7)).toUtf8();
}

Pos::PosPodesavanja podesavanja(const QString& folder) {
    Pos::PosPodesavanja p = Pos::citajTekst(QString());
    p.drajver = Pos::kWingsFiskal;
    p.fajl = folder + QStringLiteral("/#broj#");
    return p;
}

}  // namespace

// One till, run as a process of its own by the test below (RAVO_KASA names it); skipped in
// an ordinary run. It waits for the start signal, writes its own files and the shared ones,
// and prints the shared numbers it got.
TEST(FiskalniFajloviKasa, DISABLED_PomocnaKasa) {
    const QString kasa = qEnvironmentVariable("RAVO_KASA");
    if (kasa.isEmpty()) GTEST_SKIP() << "run only by FiskalniFajloviDveKase";
    const QString folder = qEnvironmentVariable("RAVO_KASA_FOLDER");
    Promenljive::ProgramFolder = qEnvironmentVariable("RAVO_KASA_PROGRAM");
    const Pos::PosPodesavanja p = podesavanja(folder);
    (void)QFile(QDir(folder).filePath(QStringLiteral("spremna-") + kasa)).open(QIODevice::WriteOnly);
    QElapsedTimer sat;
    sat.start();
    while (!QFile::exists(QDir(folder).filePath(QStringLiteral("kreni"))) && sat.elapsed() < 30000) QThread::usleep(200);
    QByteArray izlaz;
    for (int i = 0; i < kFajlova; ++i) {
        const Pos::FiskalniRezultat svoj = Pos::pisi(p, kasa + QString::number(i), sadrzaj(kasa, i));
        if (!svoj.ok) izlaz += "GRESKA " + svoj.poruka.toUtf8() + "\n";
        const Pos::FiskalniRezultat zajednicki = Pos::pisi(p, QStringLiteral("Z") + QString::number(i), sadrzaj(kasa, i));
        if (zajednicki.ok)
            izlaz += "Z " + QByteArray::number(i) + "\n";
        else if (!zajednicki.postoji)
            izlaz += "GRESKA " + zajednicki.poruka.toUtf8() + "\n";
    }
    std::fwrite(izlaz.constData(), 1, size_t(izlaz.size()), stdout);
    std::fflush(stdout);
}

class FiskalniFajloviDveKase : public RavoTest {};

TEST_F(FiskalniFajloviDveKase, TwoTillsNeverSwapEmptyOrReplaceEachOthersFiles) {
    const QString fiskal = putanja(QStringLiteral("fiskal"));
    ASSERT_TRUE(QDir().mkpath(fiskal));
    const QStringList kase = {QStringLiteral("A"), QStringLiteral("B")};
    std::vector<std::unique_ptr<QProcess>> procesi;
    for (const QString& kasa : kase) {
        auto pr = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RAVO_KASA"), kasa);
        env.insert(QStringLiteral("RAVO_KASA_FOLDER"), fiskal);
        // Both tills run from one program folder, as two windows on one installation.
        env.insert(QStringLiteral("RAVO_KASA_PROGRAM"), folder->path());
        pr->setProcessEnvironment(env);
        pr->setProcessChannelMode(QProcess::SeparateChannels);
        pr->start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=FiskalniFajloviKasa.DISABLED_PomocnaKasa"), QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(pr->waitForStarted(10000));
        procesi.push_back(std::move(pr));
    }
    QElapsedTimer sat;
    sat.start();
    while (!(QFile::exists(fiskal + QStringLiteral("/spremna-A")) && QFile::exists(fiskal + QStringLiteral("/spremna-B"))) &&
           sat.elapsed() < 30000)
        QThread::msleep(2);
    {
        QFile kreni(fiskal + QStringLiteral("/kreni"));
        ASSERT_TRUE(kreni.open(QIODevice::WriteOnly));
    }
    QHash<int, QString> zajednicki;  // the shared number and the till that got it
    for (int k = 0; k < kase.size(); ++k) {
        QProcess& pr = *procesi[size_t(k)];
        ASSERT_TRUE(pr.waitForFinished(120000));
        EXPECT_EQ(pr.exitCode(), 0) << pr.readAllStandardError().toStdString();
        for (const QByteArray& linija : pr.readAllStandardOutput().split('\n')) {
            EXPECT_FALSE(linija.startsWith("GRESKA")) << linija.toStdString();
            if (!linija.startsWith("Z ")) continue;
            const int broj = linija.mid(2).toInt();
            EXPECT_FALSE(zajednicki.contains(broj)) << "both tills got Z" << broj;
            zajednicki[broj] = kase[k];
        }
    }
    int losih = 0;
    const auto proveri = [&](const QString& ime, const QByteArray& ocekivano) {
        QFile f(fiskal + QLatin1Char('/') + ime + QStringLiteral(".wng"));
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != ocekivano) ++losih;
    };
    for (int i = 0; i < kFajlova; ++i) {
        for (const QString& kasa : kase) proveri(kasa + QString::number(i), sadrzaj(kasa, i));
        EXPECT_TRUE(zajednicki.contains(i)) << "nobody got Z" << i;
        proveri(QStringLiteral("Z") + QString::number(i), sadrzaj(zajednicki.value(i), i));
    }
    EXPECT_EQ(losih, 0);
    // Nothing else is left: no work file, shared or of its own.
    QStringList ostalo = QDir(fiskal).entryList(QDir::Files | QDir::Hidden);
    ostalo.removeIf([](const QString& ime) { return ime.endsWith(QStringLiteral(".wng")); });
    EXPECT_EQ(ostalo, (QStringList{QStringLiteral("kreni"), QStringLiteral("spremna-A"), QStringLiteral("spremna-B")}));
    EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("fiskal.txt"))));
}
