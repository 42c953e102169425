#pragma once

#include <QtGlobal>

// The large firm's partners: a three-level tree of partner types, 20,000 partners spread
// over its leaves (the generator's first partners among them, now given a type), and their
// ledger-card entries over the firm's two years: opening balances, payments and bank items
// beside the entries the firm's documents made, some in a foreign currency and some with
// no rate at all. Seeded and reproducible; written in one transaction.
namespace Firma {

struct PodaciPartnera {
    int tipova = 0;
    qint64 partnera = 0, stavkiKartica = 0;
    qint64 tipSaPodtipovima = 0;  // a top-level type: its subtypes hold a fifth of the partners
    qint64 partner = 0;           // a partner with an ordinary number of card entries
};

// Writes the types, partners and card entries into the open database; partners with ids up
// to vecPostoji are there already (they keep their ids and names and get a type).
PodaciPartnera napraviPartnere(qint64 vecPostoji, quint32 seme, int partnera = 20000);

}  // namespace Firma
