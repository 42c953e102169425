/*
 * Builds the report layout of the VAT return and puts its texts in. DRObracunPDV lays out the
 * labels, measuring the return's font to place the tab stops, and postaviTekstove later looks
 * those labels up by section and name. The layout therefore has to exist first, and a renamed
 * label has to change in both.
 */
#include "books/ObracunPDV.h"

#include "reports/Strane.h"

#include <QFontDatabase>

namespace KnjigePdv {

using namespace Izvestaji;

QString fontObracuna() {
    // Looked up once and kept for the process; the first call needs the application object, as the
    // font database does.
    static const QString ime = QFontDatabase::hasFamily(QStringLiteral("Lucida Console")) ? QStringLiteral("Lucida Console")
                                                                                           : QStringLiteral("DejaVu Sans Mono");
    return ime;
}

Izvestaj DRObracunPDV() {
    Izvestaj r(QStringLiteral("DRObracunPDV"));
    r.naslov = QStringLiteral("Obračun PDV");
    r.sirina = 11505;
    Sekcija& zaglavlje = r.dodaj(QStringLiteral("Section4"), 1725);
    zaglavlje.dodaj(slika(QStringLiteral("Image1"), 0, 0, 2835, 1440));
    const struct {
        const char* ime;
        double levo, vrh, sirina, visina;
    } firma[3] = {{"lblFirma1", 3402, 0, 6240, 435}, {"lblFirma2", 3402, 567, 2834, 1134}, {"lblFirma3", 6803, 567, 2835, 1125}};
    for (const auto& f : firma) {
        Kontrola k = natpis(QString::fromLatin1(f.ime), f.levo, f.vrh, f.sirina, f.visina, QString());
        k.font = font(9.75);
        k.mozeRasti = true;
        zaglavlje.dodaj(k);
    }
    r.dodaj(QStringLiteral("Section2"), 0);
    Sekcija& detalj = r.dodaj(QStringLiteral("Section1"), 420);
    Kontrola tekst = natpis(QStringLiteral("Label1"), 75, 30, 11280, 300, QStringLiteral("Label1"));
    tekst.font = QFont(fontObracuna());
    // Set before znak is measured below, since the tab stops follow from the width at this size.
    tekst.font.setPointSizeF(8.25);
    tekst.mozeRasti = true;
    // The label is padded to 84 characters, each amount to 10: the stops stand one character
    // past each, so both columns line up and a longer amount only pushes its row on.
    const double znak = sirinaJednogReda(QStringLiteral("0000000000"), tekst.font) / 10;
    // The first stop is 84 characters of label plus one; the base then takes 10, so the second is
    // 85 + 10 + 1 = 96.
    tekst.tabulatori = {85 * znak, 96 * znak};
    detalj.dodaj(tekst);
    r.dodaj(QStringLiteral("Section3"), 465).dodaj(slika(QStringLiteral("Image2"), 0, 0, 9360, 435));
    r.dodaj(QStringLiteral("Section5"), 345);
    r.podaci.polja = {QStringLiteral("red")};
    r.podaci.redovi = {{QVariant(1)}};
    return r;
}

void postaviTekstove(Izvestaj& r, const TekstoviFirme& firma, const QString& tekst) {
    const QString tekstovi[3] = {firma.naziv, firma.levo, firma.desno};
    const char* const imena[3] = {"lblFirma1", "lblFirma2", "lblFirma3"};
    // Names and texts pair by index; a label that is not found is skipped silently.
    for (int i = 0; i < 3; ++i)
        if (Kontrola* k = r.kontrola(QStringLiteral("Section4"), QString::fromLatin1(imena[i]))) k->natpis = tekstovi[i];
    if (Kontrola* k = r.kontrola(QStringLiteral("Section1"), QStringLiteral("Label1"))) k->natpis = tekst;
}

}  // namespace KnjigePdv
