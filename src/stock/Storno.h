#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class Procedura;

// Storno: a document is cancelled by a copy in its own register, dated today, numbered as
// the document followed by "s", linked to it by id (d_storno), whose lines are the document's with the quantity negated
// (service lines also their VAT amount and base) and whose card entry carries the
// document's amount negated on the same side. The document itself stays as it was.
namespace Zalihe {

namespace Kartica {
class Unapred;
}

struct StornoRezultat {
    qint64 kopija = 0;             // the copy of the document itself; 0 when it does not exist
    QList<qint64> kopije;          // every copy written, linked documents' first
    QStringList poruke;            // what the user is told of cancelled linked documents
    QList<QPair<qint64, int>> bezRavnoteze;  // articles whose average walk reached its restart bound, with the restarts
    QString odbijeno;              // why nothing was written: the document is cancelled already or is a copy
};

// Cancels document dokId and, before it, every document linked to it (d_nad), each of
// those with its own linked documents first. A copy is known by its link, never by its
// number: a document that has its copy, or is one, is refused whatever either is numbered
// now (odbijeno, nothing written); a linked document that has its copy or is one is
// left as it is. The copy carries the document's payments (dokplac) negated. The linked documents are collected before any
// copy is written (a copy keeps d_nad); a document is cancelled once per call even when
// links run in a circle. Receipt lines keep their dependent cost (u_tro), so a receipt and
// its copy net to zero in value. A copy gets a card entry only when its register posts to
// cards and the cancelled document has one. Then the stock of the copies' warehouses is
// recounted for their articles and the articles' average purchase prices are walked again;
// a receipt a cancelled cost document is linked to, not cancelled itself in this call, has
// its costs spread again and its articles walked (troskoviPrijema).
// All of it is one transaction (a savepoint inside the caller's); throws, with nothing
// written, on failure. A document that does not exist writes nothing.
//
// With unapred (the cards of artikliStorna read before the write, with their prices, and
// found unchanged in it by Kartica::Unapred::proveri), the recount and the walks take those
// cards with the copies' lines and do not read the articles' other lines again.
StornoRezultat storniraj(qint64 dokId, Kartica::Unapred* unapred = nullptr);

// Outside a write, the articles the storno of the document recounts and walks: those of the
// goods lines of the document and of the documents linked to it, theirs too, and of the
// receipts they are linked to.
QList<qint64> artikliStorna(qint64 dokId);

// How a caller runs a write with the cards of some articles read before it: given the
// procedure, what names the articles (asked outside the write, before each try) and the
// write, which gets their cards still as read; true when the write committed.
using UpisSaKarticama = std::function<bool(Procedura&, const std::function<QList<qint64>()>&,
                                           const std::function<void(Kartica::Unapred&)>&)>;

}  // namespace Zalihe

namespace Funkcije {

// Storno as a procedure: a failure shows its number and description in an OK box and
// leaves nothing written; a refusal is said; after a storno that cancelled linked documents a box lists them.
// Returns the id of the copy, 0 when nothing was written. With upis, the write runs through
// it with the cards of artikliStorna read before it; without, the write reads them itself.
qint64 StornirajDokument(qint64 dokId, const Zalihe::UpisSaKarticama& upis = {});

}  // namespace Funkcije
