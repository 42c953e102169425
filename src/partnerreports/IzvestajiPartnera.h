#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class QWidget;

// The partner reports and the partner diary: what the partners window's buttons, keys and
// pop-up items call. Each takes what it needs as typed arguments (a partner id, a type id
// and whether its subtypes count), asks for a period where it needs one and shows its
// result in the result viewer; none reads the partners window.
namespace IzvestajiPartnera {

// The partner types a report covers: the type chosen in the tree (0 the root "Svi
// partneri") and, with podtipovi, every type below it at any depth. The root with podtipovi
// clear stands for the partners of type 0 only.
struct IzborTipa {
    qint64 tip = 0;
    bool podtipovi = true;
};

// ---------------------------------------------------------------------------------------
// Ledger card ("&Kartica", F5 in the partner grid): asks for the period, then shows the
// card of this partner in the viewer. A partner id of 0 or less does nothing.
void KarticaPartnera(qint64 partnerId);
// The card for a period already chosen (no dialog).
void prikaziKarticu(qint64 partnerId, const QDate& od, const QDate& doDatuma);

// ---------------------------------------------------------------------------------------
// Printed partner list ("Štam&pa"): the partners of the chosen types with their type names,
// by name, under the list's title, in the viewer.
void StampaPartnera(const IzborTipa& izbor);

// ---------------------------------------------------------------------------------------
// The grid's pop-up reports; each asks for a period first. While another report waits for
// its period, a call brings that dialog to the front and does nothing else.
void SaldoKartica(const IzborTipa& izbor);          // "Saldo kartica"
void DospelaPotrazivanja(const IzborTipa& izbor);   // "Dospela potraživanja"
void ProdajaPoPartneru(qint64 partnerId);           // "Prodaja artikala po partneru"
void ProdajaPoTipu(const IzborTipa& izbor);         // "Prodaja artikala po tipu partnera"
void NabavkaPoPartneru(qint64 partnerId);           // "Nabavka artikala po partneru"
void NabavkaPoTipu(const IzborTipa& izbor);         // "Nabavka artikala po tipu partnera"
// The same for a period already chosen (no dialog): balances over the entry dates or, with
// poValuti, the due dates; goods bought (nabavka) or sold, by a partner (partnerId > 0)
// or by the types.
void prikaziSalda(const IzborTipa& izbor, bool poValuti, const QDate& od, const QDate& doDatuma);
void prikaziPromet(bool nabavka, qint64 partnerId, const IzborTipa& izbor, const QDate& od, const QDate& doDatuma);

// ---------------------------------------------------------------------------------------
// Partner diary ("&Dnevnik", F10 in the partner grid): closes an open diary window (a note
// being typed there is written first) and shows a new one for this partner. Returns the
// window; null when it could not be shown.
QWidget* DnevnikPartnera(qint64 partnerId);

// The diary's window kind for the window registry ("frmLogPartneri").
void registruj();

}  // namespace IzvestajiPartnera
