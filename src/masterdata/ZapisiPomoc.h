#pragma once

#include "masterdata/Zapisi.h"

#include <QVariant>
#include <QVariantList>

// What the kinds of the record editor share.
namespace Zapisi {

namespace Pomoc {
// A stored value as a field shows it: Null is empty, a number has the decimal comma and
// a whole number no decimals.
QString uTekst(const QVariant& v);
// The first row's columns as texts; no value when there is no row.
std::optional<QStringList> procitajRed(const QString& sql, const QVariantList& vrednosti, int kolona);
// Fills the fields from the record's row (its columns in field order, then the column of
// its tree node, when the kind has one) and chooses the node "<letter><id>". A record
// that is gone leaves the fields empty.
void ucitajZapis(Procedura& p, Sadrzaj& s, const QString& sql, qint64 id, int polja, const QString& slovoCvora = {});
bool postoji(const QString& sql, const QVariantList& vrednosti);
// The id after a node key's first letter; 0 for the root, an empty key or no number.
qint64 idCvora(const QString& kljuc);
// Fields od..od+n-1 as bound values.
QVariantList uVrednosti(const QStringList& l, int od, int n);
}  // namespace Pomoc

std::unique_ptr<Vrsta> napraviRegistar(const QString& mod, PozivalacEditora* pozivalac);
// A KEPU book definition, or with kifkuf a KIF/KUF one.
std::unique_ptr<Vrsta> napraviKnjigu(bool kifkuf, const QString& mod, PozivalacEditora* pozivalac);
std::unique_ptr<Vrsta> napraviSastavnicu(const QString& mod, PozivalacEditora* pozivalac);

}  // namespace Zapisi
