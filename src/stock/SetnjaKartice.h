#pragma once

#include "stock/Kartica.h"
#include "stock/PisacKartice.h"

#include <QHash>
#include <QList>
#include <functional>

// The moving-average walk of an article's card, and of a set of articles in the open write.
namespace Zalihe::Kartica {

// The walk of one article over its card rows as read; with kartica the card is left in the
// work table (emptied before).
ProsekRezultat setnja(qint64 art, const Redovi& procitano, int najvisePonavljanja, Pisac& pisac, bool kartica);

// The articles of a set once each, in the order of their first place.
QList<qint64> razliciti(const QList<qint64>& artikli);

// How many articles the walk of a set reads at a time when it has the whole write to itself:
// enough to read few times, few enough to keep what is held in memory small.
inline qsizetype poCitanju(qsizetype) { return 256; }

// The article's stock in each of the warehouses, counted from its card rows as read, written
// where it differs.
void prebroj(Pisac& pisac, qint64 art, const Redovi& redovi, const QList<qint64>& magacini);

// Walks arts[od, ...) in the open write (those before setnji; the others are passed over),
// some articles read at a time: koliko(walked in this write) says how many to read next, 0
// ends the write; each article whole. Returns where it stopped. The cards unapred kept are
// taken from it (Citac::procitaj).
qsizetype prosetaj(Pisac& pisac, const QList<qint64>& arts, qsizetype od, qsizetype setnji, qint64 poslednji,
                   int najvisePonavljanja, QHash<qint64, ProsekRezultat>& rezultat,
                   const std::function<qsizetype(qsizetype)>& koliko, const QList<qint64>& magacini = {},
                   const Unapred* unapred = nullptr);

// The same in a write of its own.
qsizetype prosetaj(const QList<qint64>& arts, qsizetype od, qsizetype setnji, qint64 poslednji, int najvisePonavljanja,
                   QHash<qint64, ProsekRezultat>& rezultat, const std::function<qsizetype(qsizetype)>& koliko,
                   const QList<qint64>& magacini = {}, const Unapred* unapred = nullptr);

}  // namespace Zalihe::Kartica
