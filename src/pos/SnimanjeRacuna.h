#pragma once

#include "pos/Racun.h"

#include <QDate>
#include <QList>
#include <QString>

// Saving a point-of-sale receipt: a new goods issue of the POS window's register, written
// by the document save with the defaults of a new document in the editor (the register's
// next number as it stands inside the write, the given date, no due days, rate 1, the
// register's VAT type and note), its lines at the warehouse's purchase price (c_<m_nab>)
// and the article's VAT rate, the card debit when the register posts to cards, the stock
// recount, the realisation mark; then one dokplac row per payment with an amount, with its
// share of the change in d_povracaj as povracaji() gives it (the change out of cash only).
// All of it is one write: a failure anywhere keeps nothing.
namespace Pos {

struct Racun {
    qint64 registar = 0;
    qint64 magacin = 0;   // 0: none chosen
    qint64 cenovnik = 0;  // 0: none chosen
    qint64 partner = 0;   // 0: none chosen
    QList<Stavka> stavke;
    QList<Placanje> placanja;
    QDate datum;
    QString vreme;        // HH:mm:ss
};

// What keeps the receipt from being saved: the message, or empty. Refused: no warehouse,
// price list or partner; no lines; a line of quantity 0 or out of range; a payment out of
// range; non-cash payments beyond the total (the change comes out of cash only).
QString proveri(const Racun& r);

struct RezultatRacuna {
    qint64 id = 0;      // the new document
    QString broj;       // its number as stored
    QString prefiks;    // its register's prefix
    double zaUplatu = 0, primljeno = 0;
    QList<double> porezi;  // each line's VAT rate as written, in the receipt's order
};

// Before the receipt's write: the cards of its articles, read now without the write lock, for
// that write to count their stock from (Snimanje::procitajUnapred, as for an issue).
void procitajUnapred(const Racun& r);

// Saves the receipt in one write. Throws the program's error, with nothing written, on any
// failure: proveri()'s refusal, a refusal of the document save (Snimanje::Odbijeno: the
// partner, warehouse or an article deleted meanwhile), a missing price column.
RezultatRacuna snimi(const Racun& r);

}  // namespace Pos
