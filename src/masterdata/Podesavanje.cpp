/*
 * Holds one program-wide reader and forwards each call to it; where a service was never handed
 * over, the answer is true, nothing or an empty string.
 */
#include "masterdata/Podesavanje.h"

namespace Podesavanje {

namespace {
Citac& citac() {
    static Citac c;
    return c;
}
}  // namespace

void postavi(Citac c) { citac() = std::move(c); }

bool vazi(const QString& kljuc, const QString& vrednost) { return !citac().vazi || citac().vazi(kljuc, vrednost); }

void ucitaj(const QString& tekst) {
    if (citac().ucitaj) citac().ucitaj(tekst);
}

QString connString(const QString& baza) { return citac().connString ? citac().connString(baza) : QString(); }

}  // namespace Podesavanje
