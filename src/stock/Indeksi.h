#pragma once

#include <QStringList>

// The indexes the stock computations read by: line tables by document (whole delete,
// storno, dependent costs), by article and warehouse carrying every column the card reads
// (article card, moving-average walk, recount of given articles: no visit of the table per
// line), by warehouse (full recount), and documents by parent (linked documents).
// The delivered schema has them; a database made before they were added gets them at start.
namespace Zalihe {

// The statements, each "CREATE INDEX IF NOT EXISTS ...", with the names the schema uses.
QStringList indeksi();

// Creates the ones the open database lacks and drops the narrower ones they replace (by article
// and warehouse, without the document and quantity or without the date and prices): one transaction, nothing when all is in place.
void napraviIndekse();

}  // namespace Zalihe
