#include "common/PredajaIzvestaja.h"

namespace Izvestaji {

namespace Predaja {
QList<KolonaListe> Kolone;
ZaglavljeStampe Zaglavlje;
void resetuj() {
    Kolone.clear();
    Zaglavlje = ZaglavljeStampe{};
}
}  // namespace Predaja

QList<KolonaListe> koloneKartice() {
    // Amounts and ids are numbers, the date a date, the description and partner text.
    const char* const polja[] = {"t_id", "DATUM", "OPIS", "ULAZ", "IZLAZ", "STANJE", "NAB_CENA", "PRO_CENA",
                                 "NAB_VRED", "PRO_VRED", "PARTNER", "t_dok"};
    QList<KolonaListe> kolone;
    for (int i = 0; i < 12; ++i) {
        KolonaListe k;
        k.polje = QString::fromLatin1(polja[i]);
        k.vrsta = i == 1 ? VrstaKolone::Datum : (i == 2 || i == 10) ? VrstaKolone::Tekst : VrstaKolone::Broj;
        kolone << k;
    }
    return kolone;
}

}  // namespace Izvestaji
