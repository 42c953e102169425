#pragma once

#include "common/Lista.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// What a report builder hands the result viewer besides the query parts: the kinds of its
// columns and what its printout's header says, so printing never reads another window.
namespace Izvestaji {

struct ZaglavljeStampe {
    QString artikal;   // "art": the article's code and name
    QString magacin;   // "art": the warehouse's name
    QString partner;   // "par": name, address, city
    QString pib;       // "par": the partner's tax number
    QString tip;       // "sal": the partner type
    bool period = true;  // "art", "par", "sal": a period line (the document editor's card has none)
    bool maloprodaja = false;  // "snd": a retail warehouse, whose selling prices hold VAT
    QDate od, doDatuma;
};

namespace Predaja {
// The kinds of the next result's columns, by position. Empty: the declared types of the
// query's source columns decide (numbers, else text).
extern QList<KolonaListe> Kolone;
extern ZaglavljeStampe Zaglavlje;
// Both back to empty: the viewer takes them when it loads.
void resetuj();
}  // namespace Predaja

// The result viewer as a builder in a lower folder writes the totals under its columns.
class PrikazZbirova {
public:
    virtual ~PrikazZbirova() = default;
    // Writes totals under their columns (by position) in the Decimale format; those named
    // in podebljani in bold.
    virtual void postaviZbirove(const QList<QPair<int, double>>& zbirovi, const QList<int>& podebljani) = 0;
};

// The kinds of the article card's twelve columns (t_id, DATUM, OPIS, ULAZ, IZLAZ, STANJE,
// NAB_CENA, PRO_CENA, NAB_VRED, PRO_VRED, PARTNER, t_dok).
QList<KolonaListe> koloneKartice();
// The card's select over the process's card table, with each line's partner.
QString upitKartice(const QString& tabela);

}  // namespace Izvestaji
