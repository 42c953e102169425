#pragma once

#include "documents/Snimanje.h"

#include <QString>

// The typed numbers of a document as its save takes them, each in the range of its kind
// (UnosBroja): the header's payment term, rate and import values, and every line's
// quantities, prices, discount and VAT in the work tables (tmpui<ProcesID> rows with t_kol
// <> 0, every tmpdod<ProcesID> row). A cell or box refuses a number out of range when it is
// typed; this check keeps a value that came another way (a conversion, a bulk change from a
// header box, a stored value) from reaching the stored document, the stock or the card.
namespace Snimanje {

// The refusal naming the field (and the line), or empty.
QString proveriBrojeve(const Zaglavlje& z);
QString proveriBrojeveNaloga(const RadniNalog& n);

}  // namespace Snimanje
