#include "documents/Stampa.h"

#include "data/Baza.h"

#include <QSqlQuery>

namespace Stampa {

namespace {
StampajDokument& funkcija() {
    static StampajDokument f;
    return f;
}
}  // namespace

void postavi(StampajDokument f) { funkcija() = std::move(f); }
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
    QSqlQuery q;
    if (!regId.isEmpty() && regId != QLatin1String("0")) {
        q = Sql::izvrsi(QStringLiteral("SELECT r_tip, r_rob FROM registratori WHERE r_id=?"), {regId.toLongLong()});
    } else {
        if (dokument == 0) return std::nullopt;
        if (izbor == 2) return QStringLiteral("izvod");
        if (izbor != 0 && izbor != 1 && izbor != 3) return std::nullopt;
        q = Sql::izvrsi(QStringLiteral("SELECT r_tip, r_rob FROM dokumenti JOIN registratori ON "
                                       "dokumenti.d_reg=registratori.r_id WHERE d_id=?"),
                        {dokument});
    }
    if (!q.next() || dokument == 0) return std::nullopt;
    return vrstaRegistra(q.value(0).toString(), q.value(1).toInt() != 0);
}

}  // namespace Stampa
