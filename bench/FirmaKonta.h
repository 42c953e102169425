#pragma once

#include <QtGlobal>

// The large firm's chart of accounts: 5,000 accounts in the classes 0 to 9, codes of one to
// six digits (text, so "10" sorts before "2"), names with Serbian letters, a quote or a
// percent sign here and there. Seeded and reproducible; written in one transaction.
namespace Firma {

struct PodaciKonta {
    qint64 konta = 0;
    qint64 prvi = 0, poslednji = 0;  // the ids written
};

PodaciKonta napraviKonta(quint32 seme, int konta = 5000);

}  // namespace Firma
