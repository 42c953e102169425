#pragma once

#include <QtGlobal>

// The large firm's tax books: its issues and POS receipts carry a VAT type and their lines
// the general rate, its receipts deductible VAT, its warehouses the kinds 1 and 2, each POS
// receipt a cash payment row, and one KIF, one KUF and one KEPU book are defined over its
// registers. Written in one transaction.
namespace Firma {

struct PodaciKnjiga {
    qint64 kif = 0, kuf = 0, kepu = 0;
};

PodaciKnjiga napraviKnjige();

}  // namespace Firma
