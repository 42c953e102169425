#pragma once

#include "Firma.h"

#include <QtGlobal>

// What the stock reports need of the large firm beside its goods documents, levellings and
// reservations: a retail warehouse (the third, whose prices hold VAT) and open orders in (a
// register of goods ordered from suppliers that neither moves stock nor posts to cards, its
// documents not realised). Seeded and reproducible; written in one transaction.
namespace Firma {

struct PodaciIzvestajaZaliha {
    qint64 maloprodaja = 0;
    qint64 narudzbina = 0, stavkiNarudzbina = 0;
};

PodaciIzvestajaZaliha napraviIzvestajeZaliha(const Podaci& f, quint32 seme, int narudzbina = 2000);

}  // namespace Firma
