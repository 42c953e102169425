#include "Okruzenje.h"

#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"

#include <QApplication>
#include <QDir>
#include <QFile>

void RavoTest::SetUp() {
    folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
    qputenv("RAVO_HOME", folder->path().toUtf8());
    Promenljive::resetuj();
    Promenljive::ProgramFolder = folder->path();
    dijalozi = SkriptovaniDijalozi();
    Dijalozi::postavi(&dijalozi);
}

void RavoTest::TearDown() {
    RegistarProzora::istovariSve();
    Baza::zatvori();
    Procesi::otkljucaj();
    Dijalozi::postavi(nullptr);
    Promenljive::resetuj();
    folder.reset();
}

void RavoTest::pripremi(bool otvori) {
    Pokretanje::instaliraj(folder->path());
    if (otvori) Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
}

QString RavoTest::putanja(const QString& relativno) const { return QDir(folder->path()).filePath(relativno); }

void RavoTest::pisiFajl(const QString& relativno, const QByteArray& sadrzaj) const {
    QFile f(putanja(relativno));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sadrzaj);
}

QByteArray RavoTest::citajFajl(const QString& relativno) const {
    QFile f(putanja(relativno));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
