#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "reports/Okvir.h"

#include <QDate>
#include <QList>
#include <QString>

// The statements of the partner reports, built without a window: each returns what the
// result viewer is handed (the statement with its bound values, the kinds of its columns,
// the title) and the totals it writes under the columns.
namespace IzvestajiPartnera {

// The partner types a report covers and their names for its title: the chosen type's
// name (the root's "Svi partneri"), then the names of its subtypes level by level, each
// level by name, joined by separator; the root names itself alone. Each level is one query;
// a type met again (a parent link that loops) ends the walk instead of going round.
struct ListaTipova {
    QList<qint64> idovi;  // the chosen type and every subtype (with podtipovi)
    QString nazivi;
};
ListaTipova listaTipova(const IzborTipa& izbor, const QString& separator);
// "p_tip IN (?, ?, ...)" over the ids, bound.
DeoUpita uslovTipova(const QList<qint64>& idovi);

// What a report hands the viewer (the report frame's).
using Rezultat = Okvir::Rezultat;

// The ledger card of a partner over a period (both ends included), by date, time and row:
// k_id, DATUM, VALUTA, DOKUMENT, DUGUJE, POTRAŽUJE, IZVOD (the statement's register prefix
// and number), KURS, DEV_DUGUJE, DEV_POTRAŽUJE, NAPOMENA, k_dok. An entry whose rate is 0 or
// empty has no foreign amount.
Rezultat kartica(qint64 partner, const QDate& od, const QDate& doDatuma);
// Its sums of DUGUJE, POTRAŽUJE, DEV_DUGUJE and DEV_POTRAŽUJE.
struct ZbiroviKartice {
    double duguje = 0, potrazuje = 0, devDuguje = 0, devPotrazuje = 0;
};

// The printed partner list: the partners of the types with their type's name, by name.
Rezultat listaPartnera(const IzborTipa& izbor, const QDate& danas);

// Card balances per partner of the types over the entries dated (poValuti: due) in the
// period: p_id, PARTNER, DUGUJE, POTRAZUJE, SALDO, DEV_DUGUJE, DEV_POTRAZUJE, DEV_SALDO, by
// name. Totals by column index 2 to 7.
Rezultat salda(const IzborTipa& izbor, bool poValuti, const QDate& od, const QDate& doDatuma);

// Goods bought (nabavka) or sold per article in documents of registers that move stock
// dated in the period: by one partner (partner > 0) or by the partners of the types. Columns
// a_id, ŠIFRA, NAZIV, VRSTA, ULAZ/IZLAZ, NV, PV.
Rezultat promet(bool nabavka, qint64 partner, const IzborTipa& izbor, const QDate& od, const QDate& doDatuma);

using Okvir::uTabelu;
using Okvir::zbirovi;

}  // namespace IzvestajiPartnera
