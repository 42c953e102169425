#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QtGlobal>

// Storno: a document is cancelled by a copy in its own register, dated today, numbered as
// the document followed by "s", linked to it by id (d_storno), whose lines are the document's with the quantity negated
// (service lines also their VAT amount and base) and whose card entry carries the
// document's amount negated on the same side. The document itself stays as it was.
namespace Zalihe {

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
StornoRezultat storniraj(qint64 dokId);

}  // namespace Zalihe

namespace Funkcije {

// Storno as a procedure: a failure shows its number and description in an OK box and
// leaves nothing written; a refusal is said; after a storno that cancelled linked documents a box lists them.
// Returns the id of the copy, 0 when nothing was written.
qint64 StornirajDokument(qint64 dokId);

}  // namespace Funkcije
