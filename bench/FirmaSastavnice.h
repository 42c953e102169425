#pragma once

#include <QtGlobal>

// The large firm's bills of materials: bills whose products and materials are spread over
// the firm's articles, each with its material lines and a few cost lines. Seeded and
// reproducible; written in one transaction.
namespace Firma {

struct Sastavnice {
    int sastavnica = 500;
    int materijala = 30;  // material lines per bill
    int troskova = 2;     // cost lines per bill
    quint32 seme = 20240502;
};

// Writes the bills over the articles that exist (ids from 1 to the largest).
void napraviSastavnice(const Sastavnice& s = {});

}  // namespace Firma
