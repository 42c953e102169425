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
#include "masterdata/frmCene.h"
#include "masterdata/frmCenovnici.h"
#include "masterdata/frmMagacin.h"
#include "masterdata/Podesavanje.h"
#include "masterdata/frmNovi.h"

void registrujProzore() {
    frmInterval::registruj();
    frmRegIzbor::registruj();
    frmAbout::registruj();
    frmMagacin::registruj();
    frmCene::registruj();
    frmCenovnici::registruj();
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
