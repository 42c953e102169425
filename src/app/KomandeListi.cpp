#include "app/KomandeListi.h"

#include "app/frmMain.h"
#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/IzvozExcel.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/ProzorListe.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/KomandeStavki.h"
#include "documents/PrijemIzbora.h"
#include "documents/Registri.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "masterdata/Pozivaoci.h"
#include "transfers/frmDokumentPrenos.h"

#include <QTableView>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

const QString kModul = QStringLiteral("frmMain");

// The window that opened the menu; none once it has closed (the menu stayed open while
// the window went, or the command came later): then the command does nothing.
Prozor* aktivna() { return P::AktivnaForma.isEmpty() ? nullptr : RegistarProzora::nadji(P::AktivnaForma); }

// The list of the window's grid with that name.
ListaMreza* listaMreze(Prozor* w, const QString& grid) {
    if (!w) return nullptr;
    for (ListaMreza* l : w->findChildren<ListaMreza*>())
        if (l->grid() && l->grid()->objectName() == grid) return l;
    return nullptr;
}

// A value typed into a grid cell (and an editor's unsaved row) is handed over before a
// command works on the rows: the cell editor closes first, so a box its refusal shows
// never stands over an open editor. False when it was refused.
bool predajUnos(Prozor* w) {
    if (auto* p = dynamic_cast<PrijemIzbora*>(w)) return p->sacuvajTekuciRed();
    for (ListaMreza* l : w->findChildren<ListaMreza*>())
        if (!DelegatCelije::predajOdmah(l->grid())) return false;
    return true;
}

void prilagodi(const QString& stavka) {
    Procedura p(kModul, stavka + QStringLiteral("_Click"));
    Prozor* w = aktivna();
    ListaMreza* l = listaMreze(w, QStringLiteral("DataGrid1"));
    if (!l || !predajUnos(w)) return;
    p.korak([&] { l->prilagodiKolone(); });
}

// The item menu's fitting: the article grid for a goods register, the cost grid for a
// register of services, by the register chosen in the registers window; nothing for a
// register whose kind is not set, or an editor without a cost grid.
void prilagodiStavke() {
    Procedura p(kModul, QStringLiteral("mnuDokStavFitColumn_Click"));
    Prozor* w = aktivna();
    frmRegistratori* r = frmRegistratori::instanca();
    if (!w || !r || !r->TreeView1->currentItem()) return;
    const QString id = Registri::idCvora(Stablo::kljuc(r->TreeView1->currentItem()));
    QVariant rob;
    if (!p.korak([&] {
            rob = Sql::vrednost(QStringLiteral("SELECT r_rob FROM registratori WHERE r_id = ?"), {id.toLongLong()});
        }))
        return;
    if (!rob.isValid() || rob.isNull()) return;
    ListaMreza* l = listaMreze(w, rob.toInt() != 0 ? QStringLiteral("DataGrid1") : QStringLiteral("DataGrid2"));
    if (!l || !predajUnos(w)) return;
    p.korak([&] { l->prilagodiKolone(); });
}

void izvozExcel(const QString& stavka, const QString& ime) {
    Procedura p(kModul, stavka + QStringLiteral("_Click"));
    Prozor* w = aktivna();
    ListaMreza* l = listaMreze(w, QStringLiteral("DataGrid1"));
    if (!l || !predajUnos(w)) return;
    std::optional<QString> put;
    if (!p.korak([&] { put = IzvozExcel::izMreze(l->grid(), l->model(), ime); })) return;
    if (!put) {
        Dijalozi::tekuci().poruka(QStringLiteral("Nema vidljivih kolona za izvoz u Excel."));
        return;
    }
    IzvozExcel::otvori(*put);
}

// The article card of the current row, as F5 in the editor's item grid gives it.
void karticaArtikla() {
    Prozor* w = aktivna();
    if (!w || !predajUnos(w)) return;
    if (auto* d = qobject_cast<frmDokument*>(w))
        d->DataGrid1_KeyDown(Qt::Key_F5, Qt::NoModifier);
    else if (auto* t = qobject_cast<frmDokumentPrenos*>(w))
        t->kartica();
}

void promeniPredznak() {
    Procedura p(kModul, QStringLiteral("mnuDokStavPromPredznak_Click"));
    Prozor* w = aktivna();
    if (!w || !predajUnos(w)) return;
    if (!p.radneTabele([] { KomandeStavki::promeniPredznak(); })) return;
    // The editor's grid again with its query as it stands (filter, used articles, order);
    // the transfer editor's lines with it.
    if (auto* t = qobject_cast<frmDokumentPrenos*>(w))
        t->kolicinePromenjene();
    else if (qobject_cast<frmDokument*>(w))
        if (ListaMreza* l = listaMreze(w, QStringLiteral("DataGrid1"))) l->osvezi();
}

// The partner-type tree's items call the partners window's type buttons.
void tipPartnera(const QString& stavka, void (KomandeTipovaPartnera::*komanda)()) {
    Procedura p(kModul, stavka + QStringLiteral("_Click"));
    auto* w = dynamic_cast<KomandeTipovaPartnera*>(RegistarProzora::nadji(QStringLiteral("frmPartneri")));
    if (w) p.korak([&] { (w->*komanda)(); });
}

}  // namespace

void registrujKomandeListi() {
    for (const char* stavka : {"mnuZaliheRepFitColumns", "mnuDokumentRepFitColumns", "mnuFitColumns"})
        frmMain::registrujKomandu(QString::fromLatin1(stavka), [s = QString::fromLatin1(stavka)] { prilagodi(s); });
    frmMain::registrujKomandu(QStringLiteral("mnuDokStavFitColumn"), [] { prilagodiStavke(); });
    // The statement items' export waits for the statement editor.
    QList<QPair<const char*, const char*>> izvozi = {{"mnuDokumentRepIzvozExcel", "Dokumenti"}, {"mnuDokStavIzvozExcel", "Stavke"}};
    if (RegistarProzora::postojiVrsta(QStringLiteral("frmIzvodDok"))) izvozi.append(qMakePair("mnuIzvodStavRepIzvozExcel", "Izvod"));
    for (const auto& [stavka, ime] : izvozi)
        frmMain::registrujKomandu(QString::fromLatin1(stavka),
                                  [s = QString::fromLatin1(stavka), i = QString::fromLatin1(ime)] { izvozExcel(s, i); });
    frmMain::registrujKomandu(QStringLiteral("mnuDokStavKarArt"), [] { karticaArtikla(); });
    frmMain::registrujKomandu(QStringLiteral("mnuDokStavPromPredznak"), [] { promeniPredznak(); });
    // The partners window's pop-ups: until the window is part of the program their items
    // stay disabled.
    if (!RegistarProzora::postojiVrsta(QStringLiteral("frmPartneri"))) return;
    frmMain::registrujKomandu(QStringLiteral("mnuPartneriRepFitColumns"), [] { prilagodi(QStringLiteral("mnuPartneriRepFitColumns")); });
    const QList<QPair<const char*, void (KomandeTipovaPartnera::*)()>> tipovi = {
        {"mnuNoviTip", &KomandeTipovaPartnera::cmdNov_Click},
        {"mnuBrisiTip", &KomandeTipovaPartnera::cmdBrisi_Click},
        {"mnuIzmeniTip", &KomandeTipovaPartnera::cmdIzmena_Click}};
    for (const auto& [stavka, komanda] : tipovi)
        frmMain::registrujKomandu(QString::fromLatin1(stavka),
                                  [s = QString::fromLatin1(stavka), k = komanda] { tipPartnera(s, k); });
}
