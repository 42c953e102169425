#include "app/Prozori.h"

#include "app/Pakovanje.h"
#include "app/Podesavanja.h"
#include "app/PoslovnaGodina.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "common/Procedura.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "common/frmRegIzbor.h"
#include "common/frmTextWidth.h"
#include "documents/Stampa.h"
#include "documents/frmRegistratori.h"
#include "masterdata/frmCene.h"
#include "masterdata/frmCenovnici.h"
#include "masterdata/frmMagacin.h"
#include "masterdata/Podesavanje.h"
#include "masterdata/frmNovi.h"
#include "reports/Pregledac.h"
#include "reports/StampaDokumenta.h"
#include "reports/frmKartica.h"

void registrujProzore() {
    frmInterval::registruj();
    frmRegIzbor::registruj();
    frmAbout::registruj();
    frmMagacin::registruj();
    frmCene::registruj();
    frmCene::postaviStampu(&Izvestaji::StampajCene);
    frmCenovnici::registruj();
    frmKartica::registruj();
    frmRegistratori::registruj();
    // Document printing: the registers window's print button and pop-up item.
    Stampa::postavi([](qint64 id, QString& vrsta, int dodatak) { Izvestaji::StampajDokument(id, vrsta, dodatak); });
    // The document and register pop-ups call the registers window's handlers, loading the
    // window first when it is not loaded.
    QList<QPair<const char*, void (frmRegistratori::*)()>> registri = {
        {"mnuNoviDok", &frmRegistratori::cmdNoviDok_Click},
        {"mnuIzmeniDok", &frmRegistratori::cmdIzmeniDok_Click},
        {"mnuBrisiDok", &frmRegistratori::cmdBrisiDok_Click},
        {"mnuNoviReg", &frmRegistratori::cmdNov_Click},
        {"mnuIzmeniReg", &frmRegistratori::cmdIzmena_Click},
        {"mnuBrisiReg", &frmRegistratori::cmdBrisi_Click},
        {"mnuDokStavUcitKol", &frmRegistratori::zapocniUcitavanje},
        {"mnuRealizuj", &frmRegistratori::mnuRealizuj_Click},
    };
    // Printing is offered once the report engine has registered its document printing.
    if (Stampa::postoji()) registri.append({"mnuPrintDok", &frmRegistratori::cmdStampa_Click});
    for (const auto& [stavka, rukovalac] : registri) {
        auto r = rukovalac;
        frmMain::registrujKomandu(QString::fromLatin1(stavka), [r] {
            Procedura p(QStringLiteral("frmMain"), QStringLiteral("mnuDokumentRep"));
            Prozor* w = nullptr;
            if (!p.korak([&] { w = RegistarProzora::ucitaj(QStringLiteral("frmRegistratori")); })) return;
            if (auto* f = qobject_cast<frmRegistratori*>(w)) (f->*r)();
        });
    }
    // The record editor; its settings kind reads and checks through the settings reader.
    frmNovi::registruj();
    Podesavanje::postavi({&Podesavanja::vrednostVazi,
                          [](const QString& tekst) {
                              Procedura p(QStringLiteral("frmNovi"), QStringLiteral("cmdSnimi_Click"), OblikGreske::Kratki);
                              Podesavanja::citajTekst(tekst, p);
                          },
                          &Podesavanja::connStringZa});
    RegistarProzora::registrujVrstu(QStringLiteral("frmTextWidth"), [] { return new frmTextWidth; }, false);

    // Database housekeeping of the main menu.
    frmMain::registrujKomandu(QStringLiteral("mnuPakovanjeBaze"), [] {
        // A finished compaction ends the program; the user starts it again.
        if (Pakovanje::mnuPakovanjeBaze_Click())
            if (frmMain* m = frmMain::instanca()) m->close();
    });
    frmMain::registrujKomandu(QStringLiteral("mnuOstaloBazaPoslovnaGodina"),
                              [] { PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click(); });
}
