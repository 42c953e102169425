#pragma once

#include <QDate>
#include <QString>

// The article card: every goods-in, goods-out and levelling line of one article in one
// warehouse over a period, by date, time and row, with the running balance, prices,
// values and totals, shown in the result viewer under the kind "art".
namespace Izvestaji {

struct UlazKartice {
    qint64 artikal = 0;
    qint64 magacin = 0;       // 0 or less: no warehouse chosen, no card
    QString sifra, naziv;     // the article's code and name (the title)
    QString nazivMagacina;    // the printout's warehouse line
    bool stvarni = true;      // the goods card (true) or the orders card (false)
    QDate od, doDatuma;       // the period on the document date
    bool linijaPerioda = true;  // the printout's period line (the document editor's card has none)
    // Every document of a register that moves stock, realised or not, of every date (the
    // period and stvarni are not looked at), with goods-out selling prices net of the line
    // discount: the card of the transfer editor.
    bool sviDokumenti = false;
};

struct Kartica {
    int redova = 0;
    double ulaz = 0, izlaz = 0;      // without the levelling quantities
    double stanje = 0, nv = 0, pv = 0;
};

// Fills the process's card table (tmpart<ProcesID>, the connection's own) in one go, without
// the database's write lock: the lines of documents
// that took effect in registers that move stock (goods card) or of unrealised documents in
// registers that do not (orders card), their values, and the running balance from 0 by
// date, time and row id. Returns the totals. Throws the program's error, nothing written.
Kartica napuniKarticu(const UlazKartice& u);

// The card as a report builder: fills the table, hands the query, its column kinds and the
// print header to the viewer, writes the totals and the caption, and shows it. Nothing
// happens without a warehouse. A failure shows the long error box.
void KarticaArtikla(const UlazKartice& u);

}  // namespace Izvestaji
