/*
 * Keeps the shared state that describes the next result's columns and printout header, and builds
 * the article card's select and the matching column kinds, whose order must stay the same in both.
 */
#include "common/PredajaIzvestaja.h"

namespace Izvestaji {

namespace Predaja {
QList<KolonaListe> Kolone;
ZaglavljeStampe Zaglavlje;
void resetuj() {
    Kolone.clear();
    // A fresh value puts period back to true, not false.
    Zaglavlje = ZaglavljeStampe{};
}
}  // namespace Predaja

QString upitKartice(const QString& tabela) {
    // The left join keeps card lines without a matching partner, with PARTNER null; arg fills both
    // %1 places with the name unquoted.
    return QStringLiteral("SELECT t_id, t_datum AS DATUM, t_opis AS OPIS, t_ulaz AS ULAZ, t_izlaz AS IZLAZ, "
                          "t_stanje AS STANJE, t_nc AS NAB_CENA, t_pc AS PRO_CENA, t_nv AS NAB_VRED, "
                          "t_pv AS PRO_VRED, p_naziv AS PARTNER, t_dok FROM %1 LEFT JOIN partneri ON "
                          "%1.t_par = partneri.p_id")
        .arg(tabela);
}

QList<KolonaListe> koloneKartice() {
    // Amounts and ids are numbers, the date a date, the description and partner text.
    const char* const polja[] = {"t_id", "DATUM", "OPIS", "ULAZ", "IZLAZ", "STANJE", "NAB_CENA", "PRO_CENA",
                                 "NAB_VRED", "PRO_VRED", "PARTNER", "t_dok"};
    QList<KolonaListe> kolone;
    for (int i = 0; i < 12; ++i) {
        KolonaListe k;
        k.polje = QString::fromLatin1(polja[i]);
        // Positions count from 0: 1 is DATUM, 2 OPIS, 10 PARTNER.
        k.vrsta = i == 1 ? VrstaKolone::Datum : (i == 2 || i == 10) ? VrstaKolone::Tekst : VrstaKolone::Broj;
        kolone << k;
    }
    return kolone;
}

}  // namespace Izvestaji
