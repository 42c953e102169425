#pragma once

#include "stock/Kartica.h"
#include "stock/PisacKartice.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The moving-average walk of an article's card, and of a set of articles in the open write.
namespace Zalihe::Kartica {

// Where a walk of some of a card's rows starts: each warehouse's running stock and average
// before its first row walked (none: 0 and 0), and the transfer rows not walked that the
// bound of restarts counts.
struct Pocetak {
    QHash<qint64, std::pair<double, double>> stanja;
    int prenosa = 0;
};

// A card walked as read before a write, nothing written (pripremi): the running stock and
// average after each row in walk order, and what the walk would write. The card's rows
// dated before the first date a write changes walk as they did; the write walks only the
// others, from the state kept before them (setnjaOd).
struct Prolaz {
    QList<Red> kartica;                  // the card walked, shared with the kept one
    std::vector<qint32> redom;           // walk order: places on the card
    std::vector<double> stanje, prosek;  // after each row in walk order
    struct Magacin {
        qint64 mag;
        qint32 od, kraj;  // its rows in walk order
    };
    QList<Magacin> magacini;
    QHash<qint64, QByteArray> najranije;       // each document's earliest date on the card
    QHash<qint64, QList<qint32>> poDokumentu;  // each document's rows, by place
    QHash<IzmeneKartice::Linija, qint32> poLiniji;
    QList<Pisac::Cena> izlazi, ulazi;          // the lines' prices the walk gives that differ from those stored
    int prenosa = 0;                           // transfer rows the bound counts
    ProsekRezultat rez;
};

// The walk of one article over its card rows as read; with kartica the card is left in the
// work table (emptied before). With pocetak, the rows are some of the card's (those from a
// date on, each document's whole) and each warehouse starts from its state; with zapis, the
// walk's running state is kept there.
ProsekRezultat setnja(qint64 art, const Redovi& procitano, int najvisePonavljanja, Pisac& pisac, bool kartica,
                      const Pocetak* pocetak = nullptr, Prolaz* zapis = nullptr);

// The walk of a card as read, nothing written. Touches nothing but the card: a thread of its
// own may walk a card it read.
std::shared_ptr<Prolaz> pripremi(qint64 art, const QList<Red>& kartica);

// The walk inside a write of a card whose kept rows prolaz walked (the card as unapred gives
// it, changed since by the save's documents and what proveri() found): only the rows dated
// on or after the first date a change touches (earlier when a document touched has rows
// before it), from the running state before them; the rows before it keep what prolaz gave,
// and where their prices differ from those stored, prolaz's are written. Every stored value
// is what the walk of the whole card stores. False, nothing walked, when prolaz is not of
// this card or had to restart (the whole card is walked then).
bool setnjaOd(qint64 art, const Redovi& redovi, const Prolaz& prolaz, const Unapred& unapred, int najvisePonavljanja,
              Pisac& pisac, ProsekRezultat& rez);

// The rows the walks have taken, inside a write (on the program's connection) and outside;
// of those outside, the rows walked in a thread other than the program's (beside the window).
struct Koraci {
    std::atomic<qint64> uUpisu{0}, van{0}, uNiti{0};
    void isprazni() {
        uUpisu = 0;
        van = 0;
        uNiti = 0;
    }
};
Koraci& koraciSetnje();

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
