#pragma once

#include <QtGlobal>

// What the document reports need of the large firm beside its goods documents: its goods
// registers moved two levels down a register tree (a root, one register below it, the
// firm's registers below that), service documents of a year in two service registers of
// that tree, and the payment rows of every POS receipt (cash, a third also by card).
namespace Firma {

struct PodaciDokumenata {
    qint64 koren = 0;  // the top of the three-level tree
    qint64 usluga = 0, placanja = 0;
};

PodaciDokumenata napraviDokumente(int usluga = 20000);

}  // namespace Firma
