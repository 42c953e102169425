/*
 * Shows the firma table in a single grid: loading builds the column list and the query and has
 * them read, and each resize fits the grid to the window again.
 */
#include "tools/frmFirma.h"

#include "common/Twips.h"
#include "data/Baza.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace {
const QString kIme = QStringLiteral("frmFirma");
constexpr double kSirina = 9000, kVisina = 4000;
// The grid's margin on every side, in twips.
constexpr double kRub = 120;
}  // namespace

frmFirma::frmFirma(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Firma"));
    resize(Twips::uPiksele(kSirina, this), Twips::uPiksele(kVisina, this));
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // ListaMreza keeps the grid read-only: the window writes nothing.
    new ListaMreza(DataGrid1, this);
}

void frmFirma::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmFirma; }, true);
}

bool frmFirma::Ucitavanje(Procedura& p) {
    return p.korak([&] {
        QList<KolonaListe> kolone;
        // The column names come from the database, so a column added to the table appears here
        // without a code change; each one is shown as text.
        for (const QString& k : Baza::kolone(QStringLiteral("firma"))) kolone.append({k, VrstaKolone::Tekst, {}, {}});
        lista()->postavi(kolone, {DeoUpita(QStringLiteral("SELECT * FROM firma")), {}, {}, {}});
        lista()->osvezi(OblikGreske::Dugi);
    });
}

void frmFirma::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
    const double sirina = Twips::uTwips(width(), this), visina = Twips::uTwips(height(), this);
    // A client area of 9000 by 4000 twips gives a grid of 8760 by 3760; under 240 twips the size
    // stops at 0 instead of turning negative.
    Twips::postaviGeometriju(DataGrid1, kRub, kRub, std::max(0.0, sirina - 2 * kRub), std::max(0.0, visina - 2 * kRub));
}
