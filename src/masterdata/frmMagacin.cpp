/*
 * Keeps the register of warehouses: the database rows fill the list box and the program-wide
 * arrays in Promenljive, and a chosen row fills the text fields and two combo boxes. List
 * positions index those arrays, while combo positions index tipID_ and cenID_, which turn a choice
 * into an id and back. Save and delete first close the windows that depend on the warehouses, then
 * write through KoloneZalihaCena and reload the price lists and the rows. The id in
 * IzabraniMagacinID finds the row again after a save.
 */
#include "masterdata/frmMagacin.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "masterdata/KoloneZalihaCena.h"
#include "masterdata/ZavisniProzori.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace P = Promenljive;

namespace {
const QString kIme = QStringLiteral("frmMagacin");
constexpr double kSirina = 5490, kVisina = 4950;
// The labels use all six tops; the first four also serve the text fields and the last two the
// combo boxes, which take kVrhovi[4 + i].
constexpr double kVrhovi[6] = {2760, 3000, 3240, 3480, 3720, 3960};
const char* const kNatpisi[6] = {"Šifra", "Naziv", "Adresa", "Grad", "Tip", "Prodajne cene"};
}  // namespace

qint64 frmMagacin::IzabraniMagacinID = 0;

frmMagacin::frmMagacin(QWidget* roditelj)
    : RegistarProzor(kIme, QStringLiteral("Magacini"), kSirina, kVisina, 120, roditelj) {
    for (int i = 0; i < 6; ++i) Label1[i] = dodajNatpis(QString::fromUtf8(kNatpisi[i]), kVrhovi[i], 255);
    for (int i = 0; i < 4; ++i) {
        Text1[i] = new QLineEdit;
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        dodajPolje(Text1[i], kVrhovi[i], 255);
    }
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox;
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        dodajPolje(Combo1[i], kVrhovi[4 + i], 255);
    }
    postaviDugmad(4560);
    pregled(false);
    cmdIzmena->setEnabled(false);
    cmdBrisi->setEnabled(false);
}

void frmMagacin::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmMagacin; }, true);
    KoloneZalihaCena::postaviPripremuUklanjanja(ZavisniProzori::dovrsiCitanje);
}

bool frmMagacin::Ucitavanje(Procedura& p) {
    // The chain stops at the first step that fails, and the steps after it are not run.
    return p.korak([&] { ucitajListu(); }) && p.korak([&] { ucitajTipove(); }) && p.korak([&] { ucitajProdajne(); });
}

void frmMagacin::ucitajListu() {
    // The list box and the arrays are out of step until the loop ends, so selection signals are
    // held back.
    QSignalBlocker b(List1);
    List1->clear();
    P::MagacinID.clear();
    P::MagacinSifra.clear();
    P::MagacinAdresa.clear();
    P::MagacinGrad.clear();
    P::MagacinTip.clear();
    P::MagacinProdajni.clear();
    P::MagacinNabavni.clear();
    QSqlQuery q = Sql::izvrsi(QStringLiteral(
        "SELECT m_id, m_naziv, m_sif, m_adresa, m_grad, m_tip, m_pro, m_nab FROM magacin ORDER BY m_naziv, m_id"));
    while (Sql::sledeci(q)) {
        // The name goes only into the list box, which is why other methods read it back from the
        // item's text and not from an array.
        List1->addItem(q.value(1).toString());
        P::MagacinID << q.value(0).toLongLong();
        P::MagacinSifra << q.value(2).toString();
        P::MagacinAdresa << q.value(3).toString();
        P::MagacinGrad << q.value(4).toString();
        P::MagacinTip << q.value(5).toLongLong();
        P::MagacinProdajni << q.value(6).toLongLong();
        P::MagacinNabavni << q.value(7).toLongLong();
    }
}

void frmMagacin::ucitajTipove() {
    Combo1[0]->clear();
    tipID_.clear();
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT mt_id, mt_naziv FROM magtip ORDER BY mt_naziv, mt_id"));
    while (Sql::sledeci(q)) {
        Combo1[0]->addItem(q.value(1).toString());
        tipID_ << q.value(0).toLongLong();
    }
    // Adding to an empty combo box selects its first item. Setting -1 removes that choice, so a
    // type has to be picked before a save is accepted.
    Combo1[0]->setCurrentIndex(-1);
}

void frmMagacin::ucitajProdajne() {
    Combo1[1]->clear();
    cenID_.clear();
    // Only editable lists are offered; a read-only purchase list cannot be chosen as the sales
    // list.
    QSqlQuery q = Sql::izvrsi(
        QStringLiteral("SELECT c_id, c_naziv FROM cenovnici WHERE c_readonly = 0 ORDER BY c_naziv, c_id"));
    while (Sql::sledeci(q)) {
        Combo1[1]->addItem(q.value(1).toString());
        cenID_ << q.value(0).toLongLong();
    }
    Combo1[1]->setCurrentIndex(-1);
}

void frmMagacin::List1_Click() {
    const int k = izabrana();
    // The arrays are shared with the rest of the program, so the position is checked against their
    // size as well.
    if (k < 0 || k >= P::MagacinID.size()) return;
    IzabraniMagacinID = P::MagacinID.at(k);
    cmdBrisi->setEnabled(true);
    cmdIzmena->setEnabled(true);
    prikaziVrednost(Text1[0], P::MagacinSifra.at(k));
    prikaziVrednost(Text1[1], List1->item(k)->text());
    prikaziVrednost(Text1[2], P::MagacinAdresa.at(k));
    prikaziVrednost(Text1[3], P::MagacinGrad.at(k));
    // Turns the stored id into a position: with tipID_ holding 7, 3, 9 a stored 3 selects position
    // 1. An id that is not offered gives -1 and leaves the combo box empty, which a save then
    // refuses. The sales list below works the same way.
    Combo1[0]->setCurrentIndex(int(tipID_.indexOf(P::MagacinTip.at(k))));
    Combo1[1]->setCurrentIndex(int(cenID_.indexOf(P::MagacinProdajni.at(k))));
}

void frmMagacin::cmdNov_Click() { unos(QStringLiteral("new"), true); }

void frmMagacin::cmdIzmena_Click() {
    const int k = izabrana();
    if (k < 0 || k >= P::MagacinID.size()) return;  // no warehouse to change
    IzabraniMagacinID = P::MagacinID.at(k);
    unos(QStringLiteral("chg"), false);
}

void frmMagacin::cmdOdustani_Click() { pregled(); }

void frmMagacin::cmdSnimi_Click() {
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    // The dependent windows have to be gone before the columns change. If zatvoriDokumente returns
    // false or the closing step fails, the save ends with nothing written.
    if (!ZavisniProzori::zatvoriDokumente()) return;
    if (!p.korak([&] { ZavisniProzori::zatvoriZaMagacin(); })) return;
    // Both choices are compulsory, because their positions are turned into ids just below.
    for (QComboBox* c : {Combo1[0], Combo1[1]}) {
        if (c->currentIndex() < 0) {
            Dijalozi::tekuci().poruka(QStringLiteral("Neispravan unos!"));
            c->setFocus();
            return;
        }
    }
    KoloneZalihaCena::Magacin m{Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text(),
                                tipID_.value(Combo1[0]->currentIndex()), cenID_.value(Combo1[1]->currentIndex())};
    if (mod_ == QLatin1String("new")) {
        if (!p.upis([&] { KoloneZalihaCena::otvoriMagacin(m); })) return;
    } else {
        const int k = izabrana();
        // The selected row decides; without one the last remembered id is used, and 0 means there
        // is no warehouse to change.
        const qint64 id = k >= 0 && k < P::MagacinID.size() ? P::MagacinID.at(k) : IzabraniMagacinID;
        if (id <= 0) return;
        if (!p.upis([&] { KoloneZalihaCena::izmeniMagacin(id, m); })) return;
        // Remembered so that the reloaded list can be searched for the changed warehouse.
        IzabraniMagacinID = id;
    }
    // Reloading the combo box clears its choice, so this comes before izaberi selects a row again.
    p.korak([&] { ucitajProdajne(); });
    p.korak([&] { ucitajListu(); });
    pregled();
    const int pozicija = int(P::MagacinID.indexOf(IzabraniMagacinID));
    izaberi(pozicija >= 0 ? pozicija : 0);
}

void frmMagacin::cmdBrisi_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisi_Click"));
    const int k = izabrana();
    if (k < 0 || k >= P::MagacinID.size()) return;  // nothing to delete
    const qint64 id = P::MagacinID.at(k);
    const QString naziv = List1->item(k)->text();
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brišete magacin '") + naziv + QStringLiteral("'?"),
                                  Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    // Asked only after the user has confirmed the delete, so a "no" leaves the other windows open.
    if (!ZavisniProzori::zatvoriDokumente()) return;
    if (!p.korak([&] { ZavisniProzori::zatvoriZaMagacin(); })) return;
    auto ishod = KoloneZalihaCena::Brisanje::Obrisan;
    if (!p.upis([&] { ishod = KoloneZalihaCena::obrisiMagacin(id, naziv); })) return;
    // This refusal comes back as a result and not as a failed write, so upis has already returned
    // true; the list is left as it is.
    if (ishod == KoloneZalihaCena::Brisanje::PostojeDokumenti) {
        Dijalozi::tekuci().poruka(QStringLiteral("Nije moguće brisanje - postoje dokumenta!"));
        return;
    }
    p.korak([&] { ucitajProdajne(); });
    p.korak([&] { ucitajListu(); });
    // The row above the deleted one is asked for: 2 after deleting 3, and -1 after deleting 0.
    izaberi(k - 1);
}
