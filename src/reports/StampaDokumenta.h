#pragma once

#include "reports/Izvestaj.h"

#include <QString>
#include <optional>

// Printing one stored document in print preview: the firm's lines, the title, number and
// date, the partner, the lines and the sums, through the report designer of its kind:
//   "izvod"        DRIzvod       a bank statement (id: izvodi.i_id)
//   "naloggk"      DRNalogGK     a posting order
//   "prenos"       DRPrenos      a warehouse transfer
//   "radni nalog"  DRRN          a work order with its child documents' lines
//   "sastavnica"   DRRN          a bill of materials (id: sastavnice.s_id) priced in a warehouse
//   any other      by the register: goods received (U with goods) DRKalkulacija with its cost
//                  documents; every other document DRFaktura with its goods-out, service or
//                  levelling lines
// The sums are those of dokumentvrednost. The layout file is print/<register prefix>.ini when
// that exists (the kind then becomes the prefix), else print/<kind>.ini; applied last.
namespace Izvestaji {

// The own firm's lines of a document printout (FirmaID); postoji false when it has no row.
struct PodaciFirme {
    bool postoji = false;
    QString naziv, adresa, grad, pib, mb, racun;
};
PodaciFirme podaciFirme();

// The laid-out printout of a document; no value for an id that names no document.
// Sets FirmaZaglavlje and applies the layout file.
std::optional<Izvestaj> pripremiDokument(qint64 id, QString& vrsta, qint64 magacin = 0);
// The same with the firm already read (empty lines for a firm that could not be read).
std::optional<Izvestaj> pripremiDokument(qint64 id, QString& vrsta, qint64 magacin, const PodaciFirme& firma);

// pripremiDokument, then the preview. An id of 0 or one that names nothing prints nothing;
// a failure shows the long error box; after one in reading the firm (Yes) the document
// prints with empty firm lines.
void StampajDokument(qint64 id, QString& vrsta, int magacin = 0);

// The print kind of a document by its register, as the result viewer's double click
// chooses it (the main path, or the KEPU book's); empty: nothing to open.
QString vrstaPoRegistru(const QString& rTip, const QVariant& rRob, bool kepu);

}  // namespace Izvestaji
