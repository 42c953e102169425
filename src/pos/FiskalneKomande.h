#pragma once

#include "pos/PosPodesavanja.h"

#include <QString>
#include <optional>

// The commands of the submenu "Rad sa fiskalnim uređajem" of the document pop-up: the
// console, and the commands that hand the fiscal driver one file each (printer
// diagnostics, daily report, running totals, periodic report, closing an open receipt,
// and printing the selected document's receipt again). Each reads the POS settings file
// itself; without it, or for a driver other than "wingsfiskal", it says so and writes
// nothing. A file the driver has not taken yet is never overwritten: the message says so.
namespace FiskalneKomande {

inline const QString kPonovnaStampa = QStringLiteral("Da li želite ponovo da štampate fiskalni račun?");
inline const QString kNemaStavki = QStringLiteral("Izabrani dokument nema stavki za fiskalni račun.");

void mnuFiskSlanjeKomandi_Click();
void mnuFiskDiagPrint_Click();
void mnuFiskPrint_Click();
void mnuFiskZRep_Click();
void mnuFiskXRep_Click();
void mnuFiskPeriodPrint_Click();
void mnuFiskZatv_Click();

// The settings for a command file, or none after the message (no settings file, a driver
// not supported).
std::optional<Pos::PosPodesavanja> podesavanja();
// Writes one command as file "0000"; a refusal is shown.
void posalji(const QString& komanda);
// The receipt of a saved document again, under the register prefix and its number; after
// the question, and only for a document with goods-out lines.
void ponoviRacun(qint64 dokumentId);

}  // namespace FiskalneKomande
