#pragma once

#include <QDate>
#include <QString>

// Realising an order (a goods document of a register that moves no stock) into a register
// that does: a new document dated today with the order's goods lines, its partner card
// entry when the register posts one, the order marked realised and the stock of the new
// lines recounted, all in one write.
namespace Realizacija {

enum class Ishod {
    Realizovano,
    BezRegistra,   // no register was double-clicked (the family's root): nothing happens
    NeUtice,       // the target moves no stock
    RazlicitTip,   // the order's register type differs from the target's, or is no "U"/"I"
};

struct Provera {
    Ishod ishod = Ishod::BezRegistra;
    QString tip;       // the target's type ("U" or "I")
    QString prefiks;   // the target's prefix
    double broj = 0;   // the new document's number: the target's largest + 1, 1 when empty
};
// The checks before anything is written.
Provera proveri(qint64 izvor, qint64 cilj);

// The message of a refusal; empty for the others.
QString poruka(Ishod i);

struct Rezultat {
    qint64 dokument = 0;
    QString broj;      // the shown number: the target's prefix and the number
    double kurs = 1;
    double duguje = 0, potrazuje = 0;
};
// Writes the realisation of a checked order, inside the caller's transaction. The rate is
// the foreign currency's newest middle rate (1 without one); the card takes each line's VAT
// at the line's own rate (none under the VAT types without VAT), from the order's
// warehouse kind: retail prices (kind 2) already include it.
Rezultat upisi(qint64 izvor, qint64 cilj, const Provera& p, const QDate& danas, const QString& vreme);

}  // namespace Realizacija
