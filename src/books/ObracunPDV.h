#pragma once

#include "books/KnjigePdv.h"
#include "reports/Izvestaj.h"

#include <QString>

namespace KnjigePdv {

// The VAT return's designer "Obračun PDV": a report header with an empty picture box and the
// firm's three labels, a detail whose one label carries the whole return text in a
// fixed-pitch font with tab stops at both amount columns, an empty picture box as page
// footer and no page number. Printed once: its data is one row.
Izvestaji::Izvestaj DRObracunPDV();
// The fixed-pitch font of the return: Lucida Console where the system has it, else DejaVu
// Sans Mono.
QString fontObracuna();
// The firm's name and its two columns into the header, the return text into the detail.
void postaviTekstove(Izvestaji::Izvestaj& r, const TekstoviFirme& firma, const QString& tekst);

}  // namespace KnjigePdv
