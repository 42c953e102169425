#include "masterdata/Upotreba.h"

#include "data/Baza.h"

namespace Upotreba {

namespace {

struct Veza {
    Zapis zapis;
    const char* upit;  // one bound id; a row when the record is named
    const char* sta;   // what the refusal names
};

// Every stored row that names a partner or a currency. The partner diary is not here: its
// notes are kept when their partner goes.
const Veza kVeze[] = {
    {Zapis::Partner, "SELECT 1 FROM dokumenti WHERE d_par = ? LIMIT 1", "dokumenta"},
    {Zapis::Partner, "SELECT 1 FROM kartice WHERE k_par = ? AND ifnull(k_izvod, 0) <> 0 LIMIT 1", "stavke izvoda"},
    {Zapis::Partner, "SELECT 1 FROM kartice WHERE k_par = ? LIMIT 1", "stavke kartice"},
    {Zapis::Partner, "SELECT 1 FROM stavkenaloga WHERE s_partner = ? LIMIT 1", "stavke naloga za knjiženje"},
    {Zapis::Partner, "SELECT 1 FROM usluge WHERE u_par = ? LIMIT 1", "stavke usluga"},
    {Zapis::Valuta, "SELECT 1 FROM dokumenti WHERE d_inoval = ? LIMIT 1", "dokumenta"},
    {Zapis::Valuta, "SELECT 1 FROM stavkenaloga WHERE s_valuta = ? LIMIT 1", "stavke naloga za knjiženje"},
};

}  // namespace

QString koristi(Zapis zapis, qint64 id) {
    for (const Veza& u : kVeze)
        if (u.zapis == zapis && !Sql::vrednost(QString::fromUtf8(u.upit), {id}).isNull()) return QString::fromUtf8(u.sta);
    return {};
}

QString poruka(Zapis zapis, const QString& sta) {
    return (zapis == Zapis::Partner ? QStringLiteral("Nije moguće brisanje partnera. Postoje ")
                                    : QStringLiteral("Nije moguće brisanje valute. Postoje ")) +
           sta + QLatin1Char('.');
}

}  // namespace Upotreba
