#include "app/Pokretanje.h"
#include "app/Prevod.h"
#include "app/Prozori.h"
#include "app/Signali.h"
#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/IzvozExcel.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

namespace {
// Whichever way main ends: the temporary folders of the exported workbooks go.
struct PrivremeniFolderi {
    ~PrivremeniFolderi() { IzvozExcel::ukloniPrivremene(); }
};
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    PrivremeniFolderi privremeni;
    QApplication::setApplicationName(QStringLiteral("Ravo"));
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    Prevod::ucitaj(&app);

    // SIGTERM and SIGINT from the very start: a box open during the start-up is ended and
    // the start goes straight to the usual shut-down; later they close the main window,
    // which runs it (after a report being made has stopped).
    QPointer<frmMain> prikazan;
    Signali::postavi(&app, [&prikazan] { frmMain::naSignal(prikazan); });

    // A start that cannot go on has said why.
    if (!Funkcije::Inicijalizacija()) return 1;
    registrujProzore();

    frmMain glavni;
    if (!Signali::stigao()) glavni.MDIForm_Load();  // its questions come before the window is visible
    if (Signali::stigao()) {
        Dijalozi::prekini();
        glavni.MDIForm_Unload();
        return 0;
    }

    glavni.showMaximized();
    prikazan = &glavni;
    Funkcije::ZavrsiPokretanje();
    if (Signali::stigao()) glavni.close();
    if (glavni.jeUgasen()) return 0;
    return app.exec();
}
