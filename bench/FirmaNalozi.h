#pragma once

#include <QtGlobal>

// The large firm's ledger: a chart of 5,000 accounts (when the chart is smaller) and a
// year of posting orders in the ledger register, their lines spread over the accounts and
// partners, some in a foreign currency; one order holds 500 lines. Reproducible; written in
// one transaction.
namespace Firma {

struct PodaciNaloga {
    qint64 registar = 0;   // the ledger register
    qint64 naloga = 0, stavki = 0;
    qint64 veliki = 0;     // the order with 500 lines
};

PodaciNaloga napraviNaloge(int stavki = 200000);

}  // namespace Firma
