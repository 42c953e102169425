#include "common/Slaganje.h"

#include <algorithm>

namespace Slaganje {

namespace {

QSize obrnuto(const QSize& s) { return {s.height(), s.width()}; }
QRect obrnuto(const QRect& r) { return {r.y(), r.x(), r.height(), r.width()}; }

// A cell of the tiling, at least the window's minimum, moved back inside the area as far
// as the area allows.
int g_uToku = 0;

QRect uOblasti(QRect r, const QSize& najmanja, const QSize& oblast) {
    r.setSize(r.size().expandedTo(najmanja));
    r.moveLeft(std::max(0, std::min(r.x(), oblast.width() - r.width())));
    r.moveTop(std::max(0, std::min(r.y(), oblast.height() - r.height())));
    return r;
}

}  // namespace

UToku::UToku() { ++g_uToku; }
UToku::~UToku() { --g_uToku; }
bool uToku() { return g_uToku > 0; }

QList<QRect> stepenasto(const QList<QSize>& velicine, const QList<QSize>& najmanje, const QSize& oblast, int korak) {
    QList<QRect> l;
    korak = std::max(1, korak);
    int k = 0;
    for (int i = 0; i < velicine.size(); ++i) {
        const QSize min = najmanje.value(i);
        int pomak = k * korak;
        if (k > 0 && (min.width() > oblast.width() - pomak || min.height() > oblast.height() - pomak)) {
            k = 0;
            pomak = 0;
        }
        const QSize slobodno(oblast.width() - pomak, oblast.height() - pomak);
        const QSize v = velicine.at(i).boundedTo(slobodno).expandedTo(min);
        l << QRect(QPoint(pomak, pomak), v);
        ++k;
    }
    return l;
}

QList<QRect> poplocano(const QList<QSize>& najmanje, const QSize& oblast, bool jedanIspodDrugog) {
    const int n = int(najmanje.size());
    if (n == 0) return {};
    // Worked out for windows one below the other; side by side is the same turned over.
    const QSize o = jedanIspodDrugog ? oblast : obrnuto(oblast);
    int najvisa = 1;
    for (const QSize& s : najmanje) najvisa = std::max(najvisa, jedanIspodDrugog ? s.height() : s.width());
    // As many rows as the tallest minimum lets fit, then as few columns as hold them all.
    const int redova = std::clamp(o.height() / najvisa, 1, n);
    const int kolona = (n + redova - 1) / redova;
    QList<QRect> l;
    int i = 0;
    for (int c = 0; c < kolona; ++c) {
        // The first columns take one window more when they do not share evenly.
        const int uKoloni = n / kolona + (c < n % kolona ? 1 : 0);
        const int x = o.width() * c / kolona, sirina = o.width() * (c + 1) / kolona - x;
        for (int r = 0; r < uKoloni; ++r, ++i) {
            const int y = o.height() * r / uKoloni, visina = o.height() * (r + 1) / uKoloni - y;
            const QSize min = jedanIspodDrugog ? najmanje.at(i) : obrnuto(najmanje.at(i));
            const QRect celija = uOblasti(QRect(x, y, sirina, visina), min, o);
            l << (jedanIspodDrugog ? celija : obrnuto(celija));
        }
    }
    return l;
}

}  // namespace Slaganje
