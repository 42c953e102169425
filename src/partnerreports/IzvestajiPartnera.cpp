/*
 * Carries a partner report from the request to the result viewer. The entry functions that need a
 * period get it from period() and stop if none comes back; the prikazi functions take dates
 * already chosen. Each report then runs the same path: a Procedura step builds the Rezultat with
 * the query functions, a print header is filled, and predaj() receives both. A step that fails
 * ends the report before anything is handed over. The diary functions only pass the call on to
 * frmLogPartneri.
 */
#include "partnerreports/IzvestajiPartnera.h"

#include "common/PredajaIzvestaja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "partnerreports/UpitiPartnera.h"
#include "partnerreports/frmLogPartneri.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QSqlQuery>

namespace P = Promenljive;

namespace IzvestajiPartnera {

namespace {

const QString kGlavni = QStringLiteral("frmMain");

using Okvir::Pescani;
using Okvir::Period;
using Okvir::period;
using Okvir::predaj;

Izvestaji::ZaglavljeStampe zaglavljePerioda(const Period& t) {
    Izvestaji::ZaglavljeStampe z;
    z.od = t.od;
    z.doDatuma = t.doDatuma;
    return z;
}

// The chosen name becomes the procedure name that prikaziSalda() gives its Procedura.
const char* imeSalda(bool poValuti) { return poValuti ? "mnuSalDospele_Click" : "mnuSaldoKarPar_Click"; }

// The test partner > 0 is the one the query builder uses to choose between one partner and the
// types, so the procedure name matches the query that runs. Sales with partner 0 give
// mnuProdajaTipPar_Click.
const char* imePrometa(bool nabavka, qint64 partner) {
    if (nabavka) return partner > 0 ? "mnuNabavkaPar_Click" : "mnuNabavkaTipPar_Click";
    return partner > 0 ? "mnuProdajaPar_Click" : "mnuProdajaTipPar_Click";
}

void saldo(const IzborTipa& izbor, bool poValuti) {
    if (const auto t = period()) prikaziSalda(izbor, poValuti, t->od, t->doDatuma);
}

// Shares its name with the five-argument promet() that builds the query; the number of arguments
// tells the two apart.
void promet(bool nabavka, qint64 partner, const IzborTipa& izbor) {
    if (const auto t = period()) prikaziPromet(nabavka, partner, izbor, t->od, t->doDatuma);
}

}  // namespace

// The id is tested before the period is asked for, so a missing partner brings up no dialog.
void KarticaPartnera(qint64 partnerId) {
    if (partnerId <= 0) return;
    const auto t = period();
    if (!t) return;
    prikaziKarticu(partnerId, t->od, t->doDatuma);
}

void prikaziKarticu(qint64 partnerId, const QDate& od, const QDate& doDatuma) {
    Procedura p(QStringLiteral("frmPartneri"), QStringLiteral("cmdPregled_Click"));
    if (partnerId <= 0) return;
    Pescani c;
    Rezultat r;
    Izvestaji::ZaglavljeStampe z = zaglavljePerioda({od, doDatuma});
    if (!p.korak([&] {
            r = kartica(partnerId, od, doDatuma);
            // The printout names the partner the card was built for, whatever row the
            // partners window stands on by then.
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_naziv, p_adresa, p_grad, p_pib FROM partneri WHERE p_id = ?"),
                                      {partnerId});
            if (q.next()) {
                // Blank parts are skipped so that no stray comma appears: a partner without an
                // address reads "name, town".
                QStringList delovi;
                for (int i = 0; i < 3; ++i)
                    if (!q.value(i).toString().trimmed().isEmpty()) delovi << q.value(i).toString();
                z.partner = delovi.join(QStringLiteral(", "));
                z.pib = q.value(3).toString();
            }
        }))
        return;
    frmKartica* f = predaj(p, QStringLiteral("par"), r, z, {}, {});
    if (!f) return;
    // The sums of the amounts as the viewer read the lines.
    const auto zbir = Okvir::zbiroviPrikazanih(p, *f, r.upit, {4, 5, 8, 9});
    if (!zbir) return;
    // The sums come back in the order of the column list above: debit, credit, foreign debit,
    // foreign credit. Change the list and these positions together.
    const ZbiroviKartice s{zbir->at(0).second, zbir->at(1).second, zbir->at(2).second, zbir->at(3).second};
    // The balance under the statement column and the foreign balance right of the foreign
    // credit are as wide as the amounts beside them.
    f->postaviSirinu(6, std::max(f->sirina(6), f->sirina(5)));
    f->postaviSirinu(10, f->sirina(9));
    f->DataGrid1_ColResize();
    // Column numbers count from 0 in the list kartica() sets. Columns 6 (IZVOD) and 10 (NAPOMENA)
    // have no sum of their own, so they carry the balances: debit 1500 and credit 900 put 600
    // under column 6.
    f->postaviZbirove({{4, s.duguje},
                       {5, s.potrazuje},
                       {6, s.duguje - s.potrazuje},
                       {8, s.devDuguje},
                       {9, s.devPotrazuje},
                       {10, s.devDuguje - s.devPotrazuje}},
                      {6, 10});
    f->Label1[10]->show();
}

void StampaPartnera(const IzborTipa& izbor) {
    Procedura p(QStringLiteral("frmPartneri"), QStringLiteral("cmdStampa_Click"), OblikGreske::Opis);
    Rezultat r;
    if (!p.korak([&] { r = listaPartnera(izbor, QDate::currentDate()); })) return;
    Izvestaji::ZaglavljeStampe z;
    // The list shows partners as they stand today, so its header has no period.
    z.period = false;
    predaj(p, QStringLiteral("sal"), r, z, {}, {});
}

void prikaziSalda(const IzborTipa& izbor, bool poValuti, const QDate& od, const QDate& doDatuma) {
    Procedura p(kGlavni, QString::fromLatin1(imeSalda(poValuti)));
    Pescani c;
    Rezultat r;
    if (!p.korak([&] { r = salda(izbor, poValuti, od, doDatuma); })) return;
    if (!p.izvestaj([&] { r = uTabelu(r, QStringLiteral("salda_partnera")); })) return;
    Izvestaji::ZaglavljeStampe z = zaglavljePerioda({od, doDatuma});
    // With podtipovi false the call returns after the chosen type's own name, so the header stays
    // short while r.naslov still lists the subtypes.
    z.tip = listaTipova({izbor.tip, false}, {}).nazivi;
    // In the order salda() sets, 2 to 7 are the six amounts and 4 is SALDO.
    predaj(p, QStringLiteral("sal"), r, z, {2, 3, 4, 5, 6, 7}, {4});
}

void prikaziPromet(bool nabavka, qint64 partnerId, const IzborTipa& izbor, const QDate& od, const QDate& doDatuma) {
    Procedura p(kGlavni, QString::fromLatin1(imePrometa(nabavka, partnerId)));
    Pescani c;
    Rezultat r;
    if (!p.korak([&] { r = promet(nabavka, partnerId, izbor, od, doDatuma); })) return;
    if (!p.izvestaj([&] { r = uTabelu(r, nabavka ? QStringLiteral("nabavka_partnera") : QStringLiteral("prodaja_partnera")); }))
        return;
    // Columns 5 and 6 are NV and PV; the quantity in column 4 is in neither list.
    predaj(p, QStringLiteral("sal"), r, zaglavljePerioda({od, doDatuma}), {5, 6}, {5, 6});
}

void SaldoKartica(const IzborTipa& izbor) { saldo(izbor, false); }
void DospelaPotrazivanja(const IzborTipa& izbor) { saldo(izbor, true); }
void ProdajaPoPartneru(qint64 partnerId) {
    // Without this test an id of 0 would fall into the report by type, and the empty choice there
    // means the root with all subtypes: every partner's sales instead of none.
    if (partnerId > 0) promet(false, partnerId, {});
}
void ProdajaPoTipu(const IzborTipa& izbor) { promet(false, 0, izbor); }
void NabavkaPoPartneru(qint64 partnerId) {
    if (partnerId > 0) promet(true, partnerId, {});
}
void NabavkaPoTipu(const IzborTipa& izbor) { promet(true, 0, izbor); }

QWidget* DnevnikPartnera(qint64 partnerId) { return frmLogPartneri::otvori(partnerId); }

void registruj() { frmLogPartneri::registruj(); }

}  // namespace IzvestajiPartnera
