#pragma once

#include <QDate>
#include <QString>

// Realising an order (a goods document of a register that moves no stock) into a register
// that does: a new document dated today with the order's goods lines, its partner card
// entry when the register posts one, the order marked realised and the stock of the new
// lines recounted, all in one write.
namespace Zalihe::Kartica {
class Unapred;
}

namespace Realizacija {

enum class Ishod {
    Realizovano,
    BezRegistra,   // no register was double-clicked (the family's root): nothing happens
    NeUtice,       // the target moves no stock
    RazlicitTip,   // the order's register type differs from the target's, or is no "U"/"I"
    VecRealizovano,  // found by the write itself: the order was realised meanwhile
};

struct Provera {
    Ishod ishod = Ishod::BezRegistra;
    QString tip;       // the target's type ("U" or "I")
    QString prefiks;   // the target's prefix
};
// The checks before anything is written.
Provera proveri(qint64 izvor, qint64 cilj);

// The message of a refusal; empty for the others.
QString poruka(Ishod i);

struct Rezultat {
    Ishod ishod = Ishod::Realizovano;  // VecRealizovano: nothing was written
    qint64 dokument = 0;
    QString broj;      // the shown number: the target's prefix and the number
    double kurs = 1;
    double duguje = 0, potrazuje = 0;
};
// Writes the realisation of a checked order, inside the caller's transaction, which also
// decides what the checks before it could not: an order realised meanwhile (by another
// instance, or through a stale window) is refused with nothing written, and the new
// document's number (the target's largest + 1, 1 when empty) is read inside the write, so
// two instances never store the same number. The rate is
// the foreign currency's newest middle rate (1 without one); the card takes each line's VAT
// at the line's own rate (none under the VAT types without VAT), from the order's
// warehouse kind: retail prices (kind 2) already include it.
// With unapred (the cards of the order's articles read before the write and found unchanged
// in it: Snimanje::upisiSaKarticama), their stock is counted from those cards and the new
// document's lines (Registri::prebroj).
Rezultat upisi(qint64 izvor, qint64 cilj, const Provera& p, const QDate& danas, const QString& vreme,
               Zalihe::Kartica::Unapred* unapred = nullptr);

}  // namespace Realizacija
