#include "app/Pokretanje.h"
#include "app/Prozori.h"
#include "app/frmMain.h"

#include <QApplication>
#include <QLocale>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalPar[2] = {-1, -1};

void naSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPar[0], &c, 1);
}
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ravo"));
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));

    Funkcije::Inicijalizacija();
    registrujProzore();

    frmMain glavni;
    glavni.MDIForm_Load();  // its questions come before the window is visible

    // SIGTERM and SIGINT close the main window, which runs the usual shut-down.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPar) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPar[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &glavni, [&glavni] {
            char c;
            [[maybe_unused]] const auto n = ::read(g_signalPar[1], &c, 1);
            glavni.close();
        });
        struct sigaction sa = {};
        sa.sa_handler = naSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }

    glavni.showMaximized();
    Funkcije::ZavrsiPokretanje();
    if (glavni.jeUgasen()) return 0;
    return app.exec();
}
