#pragma once

#include <QString>
#include <QtGlobal>

// Which stored rows name a partner or a currency: the one list that every delete of such
// a record reads. A record that any of them names is not deleted, so no balance, card,
// statement or posting line loses what it names. The list is read again inside the
// delete's write, so a row another instance added since the question counts too.
namespace Upotreba {

enum class Zapis { Partner, Valuta };

// What names the record first, in the list's order ("dokumenta", "stavke izvoda", ...);
// empty when nothing does.
QString koristi(Zapis zapis, qint64 id);

// The refusal that names what uses the record, e.g. "Nije moguće brisanje partnera.
// Postoje dokumenta."
QString poruka(Zapis zapis, const QString& sta);

}  // namespace Upotreba
