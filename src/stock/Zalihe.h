#pragma once

#include "common/Promenljive.h"

#include <QList>
#include <QString>
#include <QVariant>

// Stock of a warehouse recounted from its goods lines, and single stock and price lookups.
//
// The stock of an article in warehouse w is the sum of u_kol of its ulaz lines with
// u_mag = w minus the sum of i_kol of its izlaz lines with i_mag = w, over the lines of
// documents whose register moves stock (r_kol). A line's own warehouse counts, never the
// header's; orders, levelling and service lines never count; a quantity stored as NULL
// counts as 0; lines whose document or register is gone are not counted.
namespace Zalihe {

// The process's work table of article totals and cards ("tmpart<ProcesID>").
QString tabelaKartice();

// Ids as a JSON array, bound as one value for "IN (SELECT value FROM json_each(?))".
QString listaJson(const QList<qint64>& ids);

// Recounts warehouse mag into its zalihe column (z_<mag>) for every article and leaves
// the totals in the work table. Warehouse 0 only refills the work table. Throws the
// program's error, changing nothing, when the warehouse has no column. Runs in one
// transaction (a savepoint inside the caller's).
void prebroj(qint64 mag);

// Recounts only the given articles of warehouse mag: the same figures as prebroj() for
// them, every other cell and the work table untouched. Warehouse 0 does nothing.
void prebrojArtikle(qint64 mag, const QList<qint64>& artikli);

// The statement both recounts rest on, with its values bound: net quantity (stanje) per
// article (art) of the counted lines of warehouse mag; with artikli, of those articles only.
DeoUpita kretanja(qint64 mag);
DeoUpita kretanja(qint64 mag, const QList<qint64>& artikli);

}  // namespace Zalihe

namespace Funkcije {

// The recount of one warehouse as a procedure: a failure is shown in the error box and
// rolls the whole recount back. True when it was written.
bool Provera_Kolicina(qint64 mag);

// The stock of an article in a warehouse as stored (z_<mag> of its zalihe row): 0 when the
// article has no row, a null value when the cell is null. A failure (no such warehouse
// column) shows its description and gives 0.
QVariant StanjeArtikla(qint64 art, qint64 mag);
// The same for a price list: c_<cen> of the article's cene row.
QVariant CenaArtikla(qint64 art, qint64 cen);

}  // namespace Funkcije
