/*
 * Turns the fiscal menu items into files for the fiscal driver. A command that writes gets its
 * settings from podesavanja, which shows the reason and returns nothing when they cannot be used;
 * a Pos function then writes one file, and poruka shows the text it returns. mnuFiskPrint_Click
 * takes the document from the register window's current row and leaves the rest to ponoviRacun.
 */
#include "pos/FiskalneKomande.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "documents/ModelDokumenata.h"
#include "documents/frmRegistratori.h"
#include "pos/FiskalniFajl.h"
#include "pos/frmFiskCom.h"

#include <QFile>
#include <QTableView>

namespace FiskalneKomande {

namespace {

const QString kModul = QStringLiteral("frmMain");
// The commands share this file number, so one sent before the driver has taken the previous file
// is refused, not queued.
const QString kBroj = QStringLiteral("0000");

// Empty text means the file was written, and success shows nothing.
void poruka(const QString& tekst) {
    if (!tekst.isEmpty()) Dijalozi::tekuci().poruka(tekst);
}

}  // namespace

std::optional<Pos::PosPodesavanja> podesavanja() {
    if (!QFile::exists(Pos::putanjaPodesavanja())) {
        poruka(Konzola::kNemaPodesavanja);
        return std::nullopt;
    }
    Pos::PosPodesavanja p = Pos::citaj();
    if (p.drajver != Pos::kWingsFiskal) {
        poruka(Konzola::kNepodrzanDrajver);
        return std::nullopt;
    }
    return p;
}

void posalji(const QString& komanda) {
    const std::optional<Pos::PosPodesavanja> p = podesavanja();
    if (!p) return;
    poruka(Pos::pisiKomandu(*p, kBroj, komanda).poruka);
}

void ponoviRacun(qint64 dokumentId) {
    if (Dijalozi::tekuci().poruka(kPonovnaStampa, Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da) return;
    const std::optional<Pos::PosPodesavanja> p = podesavanja();
    if (!p) return;
    Procedura pr(kModul, QStringLiteral("mnuFiskPrint_Click"));
    Pos::RacunDokumenta r;
    // A failed read or a missing document ends here; a document without lines gets its own message
    // below.
    if (!pr.korak([&] { r = Pos::racunDokumenta(dokumentId); }) || !r.postoji) return;
    if (r.stavke.isEmpty()) return poruka(kNemaStavki);
    poruka(Pos::pisiRacun(*p, r.broj, r.stavke, r.uplate).poruka);
}

void mnuFiskSlanjeKomandi_Click() {
    Procedura p(kModul, QStringLiteral("mnuFiskSlanjeKomandi_Click"));
    p.korak([] { RegistarProzora::prikazi(QStringLiteral("frmFiskCom")); });
}

void mnuFiskDiagPrint_Click() { posalji(Pos::kDijagnostika); }
void mnuFiskZRep_Click() { posalji(Pos::kDnevniIzvestaj); }
void mnuFiskXRep_Click() { posalji(Pos::kPresekStanja); }
void mnuFiskZatv_Click() { posalji(Pos::kZatvaranjeRacuna); }

void mnuFiskPeriodPrint_Click() {
    const std::optional<Pos::PosPodesavanja> p = podesavanja();
    if (!p) return;
    // "Izlaz" in the date dialog sends nothing.
    if (!Funkcije::IzborDatuma()) return;
    // Dates are written as ddMMyy after tabs: 1 to 31 March 2024 gives 010324 and 310324.
    poruka(Pos::pisiKomandu(*p, kBroj, Pos::periodicniIzvestaj(Promenljive::IntervalOd, Promenljive::IntervalDo)).poruka);
}

void mnuFiskPrint_Click() {
    frmRegistratori* f = frmRegistratori::instanca();
    if (!f || !f->modelDokumenata()) return;
    const int red = f->DataGrid1->currentIndex().row();
    // An invalid current index has row -1, so no selection ends here.
    if (red < 0 || red >= f->modelDokumenata()->rowCount()) return;
    ponoviRacun(f->modelDokumenata()->vrednost(red, 0).toLongLong());
}

}  // namespace FiskalneKomande
