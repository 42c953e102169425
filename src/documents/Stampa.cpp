/*
 * Holds one settable print function in a function-local static and works out a document's print
 * kind. vrsta finds the register, by its id or through the document, and passes its type and goods
 * flag to vrstaRegistra.
 */
#include "documents/Stampa.h"

#include "data/Baza.h"
#include "stock/Dokumenti.h"

#include <QSqlQuery>

namespace Stampa {

namespace {
StampajDokument& funkcija() {
    static StampajDokument f;
    return f;
}
}  // namespace

void postavi(StampajDokument f) { funkcija() = std::move(f); }
// False until postavi has been given a non-empty function.
bool postoji() { return bool(funkcija()); }
const StampajDokument& stampaj() { return funkcija(); }

QString vrstaRegistra(const QString& rTip, bool rRob) {
    if (rTip == QLatin1String("U")) return rRob ? QStringLiteral("kalkulacija") : QStringLiteral("dostavnica");
    if (rTip == QLatin1String("I")) return QStringLiteral("faktura");
    if (rTip == QLatin1String("B")) return QStringLiteral("izvod");
    if (rTip == QLatin1String("N")) return QStringLiteral("nivelacija");
    if (rTip == QLatin1String("G")) return QStringLiteral("naloggk");
    if (rTip == QLatin1String("P")) return QStringLiteral("prenos");
    if (rTip == QLatin1String("PRO")) return QStringLiteral("radni nalog");
    return {};
}

std::optional<QString> vrsta(const QString& regId, int izbor, qint64 dokument) {
    Dokumenti::Registar r;
    if (!regId.isEmpty() && regId != QLatin1String("0")) {
        r = Dokumenti::registar(regId.toLongLong());
    } else {
        // The root answers entry 2 without looking up a register; entries 0, 1 and 3 go through
        // the document's own, and other entries give no value.
        if (dokument == 0) return std::nullopt;
        if (izbor == 2) return QStringLiteral("izvod");
        if (izbor != 0 && izbor != 1 && izbor != 3) return std::nullopt;
        r = Dokumenti::registarDokumenta(dokument);
    }
    // A document whose register is gone has nothing to print by.
    if (!r.postoji || r.id == 0 || dokument == 0) return std::nullopt;
    return vrstaRegistra(r.tip, r.rob);
}

}  // namespace Stampa
