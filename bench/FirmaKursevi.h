#pragma once

#include <QtGlobal>

// The large firm's exchange rates: currencies beside the delivered euro, up to 30 in all, and
// a list of every one of them for each day of the given number of years back from the end of
// 2024. Seeded and reproducible; written in one transaction.
namespace Firma {

struct PodaciKurseva {
    int valuta = 0;
    qint64 redova = 0;
};

PodaciKurseva napraviKurseve(quint32 seme, int valuta = 30, int godina = 10);

}  // namespace Firma
