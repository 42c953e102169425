#pragma once

#include <QtGlobal>

// The large firm's bank statements: a bank register with 2,500 statements of a few items
// each against the firm's partners, chained into a running balance, and one partner with
// 10,000 card entries (documents and statement items over the two years). Seeded and
// reproducible; written in one transaction.
namespace Firma {

struct PodaciIzvoda {
    qint64 registar = 0;
    qint64 izvoda = 0, stavki = 0;
    qint64 partner = 0;  // the partner with 10,000 card entries
};

PodaciIzvoda napraviIzvode(quint32 seme, int izvoda = 2500, int karticaPartnera = 10000);

}  // namespace Firma
