#pragma once

#include "reports/Okvir.h"

#include <QDate>
#include <QString>

// The statements of the stock window's reports, built without a window. Each takes the
// warehouse, the article kinds and the period as the report's command chose them, fills
// the process's working tables where the report needs them (the connection's own: run it
// inside a transaction over them)
// and returns what the result viewer is handed: the statement with its bound values, the
// kinds and headings of its columns, and the title.
namespace IzvestajiZaliha {

using Rezultat = Okvir::Rezultat;

struct Izbor {
    Okvir::Magacin magacin;
    Okvir::Vrste vrste;
    QDate od, doDatuma;
};

// The process's working tables ("tmpart" + ProcesID, "tmpsnd" + ProcesID).
QString tabelaRadna();
QString tabelaStanja();

// Stock on the period's end date: every input, output and levelling line of the warehouse
// up to that date in registers that move stock, one working row each, folded into one row
// per article of the goods families (in, out, transfer): t_art, ŠIFRA, NAZIV, VRSTA, ULAZ,
// IZLAZ, STANJE, NAB_CENA (the stock's purchase value / stock, 0 without stock), PRO_CENA
// (the newest line's selling price, levellings included; of two lines of one date and time
// the one written last; empty when that line has none), NAB_VRED, PRO_VRED, PDV (a retail
// warehouse's prices hold VAT: the VAT they contain), by code and name.
Rezultat zaliheNaDan(const Izbor& izbor);
// The VAT of a selling value per the warehouse's kind, as SQL over the value and a_por.
QString pdvVrednosti(const QString& vrednost, bool maloprodaja);

// Stock age: what is left on the end date of each input of the period (first in, first out
// against the period's outputs), and its age in days. Rows of the working table, shown when
// something is left: t_id, Šifra, Naziv, Vrsta, Datum, Dokument, Ulaz, Preostalo, Starost.
Rezultat starostZaliha(const Izbor& izbor);

// Ins and outs by article over the documents of the period: receipts and transfers into the
// warehouse, issues and transfers out of it, with their purchase and selling values and the
// period's balances: t_art, ŠIFRA, NAZIV, VRSTA, ULAZ, ULAZ_NV, ULAZ_PV, IZLAZ, IZLAZ_NV,
// IZLAZ_PV, STANJE, NAB_VRED, PROD_VRED, a_por.
Rezultat ulazIzlazPoArtiklima(const Izbor& izbor);

// Every article's stock in every warehouse side by side (a column per warehouse, by id,
// headed by its code) and their sum, for the kinds: a_id, the article headings, the
// warehouses, Ukupno.
Rezultat uporedniPregled(const Okvir::Vrste& vrste, const QDate& danas);

// The articles on open orders (goods in) and reservations (goods out) of registers that
// neither move stock nor post to cards: their stock per warehouse, NARUČENO, REZERVISANO and
// SLOBODNO (stock + ordered − reserved). The open lines' sums fill the stock table (a write).
Rezultat narudzbineRezervacije(const Okvir::Vrste& vrste, const QDate& danas);

}  // namespace IzvestajiZaliha
