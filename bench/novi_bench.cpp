// The record editor on a large firm's database, measured in one run; prints the figures
// (no assertion on a time): opening the bill-of-materials header editor, whose product
// list holds every article, and saving a new article (its stock, price and working rows
// included). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "app/Podesavanja.h"
#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "masterdata/Pozivaoci.h"
#include "masterdata/frmNovi.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The windows that open the editor, as the editor sees them.
class Sastavnice : public PozivalacSastavnice {
public:
    // The widget is a member, so the pointer is good only as long as this object lives; the caller
    // has to outlive the editor's use of it.
    QWidget* prozor() override { return &w; }
    qint64 tekucaSastavnica() override { return 0; }
    void osveziIIzaberi(qint64) override {}
    QWidget w;
};

// Both refresh callbacks are empty, so the timed save includes no reloading of a stock window's
// list or types.
class Zalihe : public PozivalacZalihe {
public:
    QWidget* prozor() override { return &w; }
    QString izabranaVrsta() override { return QStringLiteral("n0"); }
    void osveziListu() override {}
    void osveziVrste() override {}
    QWidget w;
};

// Nanoseconds divided by 1e6 keep the fraction of a millisecond: 1,500,000 ns gives 1.5.
double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("RAVO_HOME", dir.path().toUtf8());
    Promenljive::resetuj();
    // Set after the reset, which works on the same group of globals, and before the steps below
    // that rely on the folder.
    Promenljive::ProgramFolder = dir.path();
    Podesavanja::postaviPodrazumevane(dir.path());
    // Installed before any step that could raise a message, as nobody can answer a dialog on the
    // offscreen platform.
    SkriptovaniDijalozi dijalozi;
    Dijalozi::postavi(&dijalozi);

    const Firma::Parametri p = Firma::izArgumenata(argc, argv);
    // The order matters: the installation comes before the database file is opened, the process is
    // registered in the open database, and its working tables are made under the id that
    // registration returned.
    Pokretanje::instaliraj(dir.path());
    Baza::otvori(dir.path() + QStringLiteral("/db/ravo.db"));
    Promenljive::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(Promenljive::ProcesID);
    const Firma::Podaci f = Firma::napravi(p);
    Firma::kaoProgram();  // tmpui holds every article, as after a start
    std::printf("firma: %d artikala, %lld dokumenata, %lld robnih stavki\n", p.artikala, f.dokumenata, f.stavki);
    frmNovi::registruj();

    constexpr int kPuta = 5;
    // Each starts above any real time, so the first round always replaces it: min(1e300, 42.0) is
    // 42.0. The three minima are independent and may come from different rounds.
    double otvaranje = 1e300, snimanje = 1e300, otvaranjeArtikla = 1e300;
    int proizvoda = 0;
    for (int i = 0; i < kPuta; ++i) {
        Sastavnice sas;
        frmNovi* n = nullptr;
        otvaranje = std::min(otvaranje, ms([&] {
                                 n = frmNovi::otvori({QStringLiteral("sas"), QStringLiteral("new"), &sas});
                                 QApplication::processEvents();
                             }));
        if (!n) return 1;
        // If the control is missing or is not a combo box the cast gives null, and the count keeps
        // its earlier value, 0 at first.
        if (auto* c = qobject_cast<QComboBox*>(n->kontrola(QStringLiteral("cbTip")))) proizvoda = c->count();
        // Left through the exit handler, untimed, before the next editor opens and while its
        // caller is still alive.
        n->cmdIzlaz_Click();
        QApplication::processEvents();

        Zalihe zal;
        frmNovi* a = nullptr;
        otvaranjeArtikla = std::min(otvaranjeArtikla, ms([&] {
                                        a = frmNovi::otvori({QStringLiteral("art"), QStringLiteral("new"), &zal});
                                        QApplication::processEvents();
                                    }));
        if (!a) return 1;
        // The rounds use codes NB0 to NB4, so no save repeats the code of an earlier one.
        a->Text1(0)->setText(QStringLiteral("NB%1").arg(i));
        a->Text1(1)->setText(QStringLiteral("Novi artikal %1 – šraf").arg(i));
        snimanje = std::min(snimanje, ms([&] {
                                a->cmdSnimi_Click();
                                QApplication::processEvents();
                            }));
    }
    std::printf("otvaranje zaglavlja sastavnice (%d artikala u listi proizvoda): %.1f ms\n", proizvoda, otvaranje);
    std::printf("otvaranje novog artikla: %.1f ms; snimanje novog artikla (zalihe, cene, tmpui): %.1f ms\n",
                otvaranjeArtikla, snimanje);
    // Messages raised on the way are printed too, since a save that ended in one would make its
    // time misleading.
    for (const QString& tekst : dijalozi.tekstovi()) std::printf("poruka: %s\n", tekst.toUtf8().constData());
    Baza::zatvori();
    // The global pointer is cleared before the local dialogs object is destroyed at the end of
    // main.
    Dijalozi::postavi(nullptr);
    return 0;
}
