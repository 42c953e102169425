/*
 * Carries a signal from its handler to ordinary code along two paths: a flag that stays set, and a
 * byte in a socket pair that wakes the notifier. postavi creates the pair before it installs the
 * handlers, because naSignalu writes to g_par[0] unchecked.
 */
#include "app/Signali.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Signali {

namespace {
int g_par[2] = {-1, -1};
volatile sig_atomic_t g_stigao = 0;

void naSignalu(int) {
    // The handler can interrupt code that is about to look at errno, so write must not change it.
    const int sacuvan = errno;
    g_stigao = 1;
    const char c = 1;
    // The pipe is non-blocking: a full pipe already holds a wake-up.
    [[maybe_unused]] const auto n = ::write(g_par[0], &c, 1);
    errno = sacuvan;
}

// Empties the pipe; true when anything was in it.
bool isprazni() {
    if (g_par[1] < 0) return false;
    bool bilo = false;
    char buf[64];
    for (;;) {
        const auto n = ::read(g_par[1], buf, sizeof buf);
        if (n > 0) {
            bilo = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return bilo;
}
}  // namespace

bool postavi(QObject* roditelj, std::function<void()> naSignal) {
    if (g_par[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_par) != 0) return false;
    auto* notifier = new QSocketNotifier(g_par[1], QSocketNotifier::Read, roditelj);
    QObject::connect(notifier, &QSocketNotifier::activated, roditelj, [naSignal = std::move(naSignal)] {
        isprazni();
        if (naSignal) naSignal();
    });
    struct sigaction sa = {};
    sa.sa_handler = naSignalu;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &sa, nullptr) == 0 && sigaction(SIGINT, &sa, nullptr) == 0;
}

bool stigao() {
    isprazni();
    // The flag outlives the drained bytes. Those no longer wake the notifier, so a caller that
    // gets true must act itself.
    return g_stigao != 0;
}

}  // namespace Signali
