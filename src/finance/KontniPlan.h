#pragma once

#include "common/Lista.h"
#include "documents/RasporedDokumenta.h"
#include "masterdata/Pozivaoci.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// The chart of accounts without its window: the list's columns, query and text filter, the
// window's layout, and the two reports over the posting-order lines (the card of one
// account and the overview of all accounts for a period) with their totals.
namespace KontniPlan {

// ---------------------------------------------------------------------------------------
// The chart's list

// k_id, KONTO, OPIS; sorting and the filter name the base columns (k_id, k_konto, k_opis).
QList<KolonaListe> kolone();
// The list as it opens: every account, by code (text order: "10" before "2"), ascending.
UpitListe pocetniUpit();
// " where (k_konto LIKE ? ESCAPE '\' OR k_opis LIKE ? ESCAPE '\')": the text matched
// literally anywhere in the code or the name, folded as the program's LIKE folds.
DeoUpita filterTeksta(const QString& tekst);

// The window's layout in twips for an inner size of w × h: the filter box and its check
// box on top, the grid filling the window down to the buttons, the search label under the
// grid's right edge. Sizes that would be negative are 0; the label never covers a button.
using Urednik::Mesto;
QHash<QString, Mesto> raspored(double w, double h);

// ---------------------------------------------------------------------------------------
// Account card and overview of all accounts

enum class Vrsta { Kartica, Pregled };

// What a report hands the result viewer: the statement with its bound values, the kinds of
// its columns, the viewer's kind ("kon" or "konpl") and the title.
struct Izvestaj {
    DeoUpita upit;
    QList<KolonaListe> kolone;
    QString vrsta;
    QString naslov;
};

// The card: every posting-order line of the account in orders dated within the period (both
// ends included), by date: s_id, DATUM, NALOG, PARTNER, OPIS, DUGUJE, POTRAZUJE, VALUTA,
// KURS, DEV_DUGUJE, DEV_POTRAZUJE, NAPOMENA, d_id. The overview: the lines of every account,
// with KONTO after DATUM, by date, account code, register prefix, order number and partner.
// A line without partner or currency is listed with those empty.
Izvestaj kartica(const PozivalacKontniPlan::Konto& konto, const QDate& od, const QDate& doDatuma,
                 const QDateTime& stampa);
Izvestaj pregled(const QDate& od, const QDate& doDatuma, const QDateTime& stampa);

// The four sums over the rows of a report (its DUGUJE, POTRAZUJE, DEV_DUGUJE, DEV_POTRAZUJE;
// foreign amounts of every currency together); 0 over no row.
struct Zbirovi {
    double duguje = 0, potrazuje = 0, devDuguje = 0, devPotrazuje = 0;
};

// The report's rows written once, in its order, into a temporary table of the program's
// connection (the one before dropped), and the statement that reads them from there in
// that order: the viewer's count, its first rows, its column fitting and the totals then
// read the rows, not the joins and the sort again. A write (run it in one).
Izvestaj uTabelu(const Izvestaj& r);

// Builds the report for the period already chosen and shows it in the result viewer (the
// viewer open before is closed first), with the six totals under their columns, the two
// balances in bold. Errors go to the box of the window's handler.
void prikaziKarticu(const PozivalacKontniPlan::Konto& konto, const QDate& od, const QDate& doDatuma);
void prikaziPregled(const QDate& od, const QDate& doDatuma);

}  // namespace KontniPlan
