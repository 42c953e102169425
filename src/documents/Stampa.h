#pragma once

#include <QString>
#include <functional>
#include <optional>

// Printing the selected document of the registers window: the print kind follows the
// register's type and goods flag, from the chosen register or, at the family's root, from
// the document's own register. The printing itself (StampajDokument: id, kind, extra
// number) belongs to the report engine, which registers it; until then the window's print
// button stays disabled.
namespace Stampa {

using StampajDokument = std::function<void(qint64 id, QString& vrsta, int dodatak)>;
void postavi(StampajDokument f);
bool postoji();
const StampajDokument& stampaj();

// The kind of a register ("dostavnica", "kalkulacija", "faktura", "izvod", "nivelacija",
// "naloggk", "prenos", "radni nalog"; empty for any other type).
QString vrstaRegistra(const QString& rTip, bool rRob);
// The kind for the selected document (dokument, 0 for none): by the register RegID, or at
// the root by the family selector's entry (2: bank statements) and the document's own
// register. No value: nothing is printed.
std::optional<QString> vrsta(const QString& regId, int izbor, qint64 dokument);

}  // namespace Stampa
