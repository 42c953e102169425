#pragma once

#include <QStringList>

// The indexes the stock computations read by: line tables by document (whole delete,
// storno, dependent costs), by article and warehouse (article card, recount of given
// articles), by warehouse (full recount), and documents by parent (linked documents).
// The delivered schema has them; a database made before they were added gets them at start.
namespace Zalihe {

// The statements, each "CREATE INDEX IF NOT EXISTS ...", with the names the schema uses.
QStringList indeksi();

// Creates the ones the open database lacks and drops the two they replace (by article and
// warehouse without the document and quantity): one transaction, nothing when all is in place.
void napraviIndekse();

}  // namespace Zalihe
