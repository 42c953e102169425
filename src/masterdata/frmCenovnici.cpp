/*
 * Keeps the register of editable price lists: the rows come from the database into the list box
 * and four parallel lists, and a chosen row fills the fields below. A position in the list box is
 * the index into those lists, so the code changes them together with signals blocked. New and
 * change mode share one save, which tells them apart by mod_. Writes go through KoloneZalihaCena;
 * a save then reloads the rows, while a delete removes its one row in place. An open price grid is
 * brought up to date when the window unloads.
 */
#include "masterdata/frmCenovnici.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "masterdata/ZavisniProzori.h"
#include "masterdata/KoloneZalihaCena.h"
#include "masterdata/frmCene.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace P = Promenljive;

namespace {
const QString kIme = QStringLiteral("frmCenovnici");
constexpr double kSirina = 5490, kVisina = 4110;
}  // namespace

frmCenovnici::frmCenovnici(QWidget* roditelj)
    : RegistarProzor(kIme, QStringLiteral("Cenovnici"), kSirina, kVisina, 0, roditelj) {
    const char* const natpisi[2] = {"Naziv", "Opis"};
    const double vrhNatpisa[2] = {2680, 2925}, vrhPolja[2] = {2640, 2880};
    for (int i = 0; i < 2; ++i) Label1[i] = dodajNatpis(QString::fromUtf8(natpisi[i]), vrhNatpisa[i], 285);
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit;
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        dodajPolje(Text1[i], vrhPolja[i], 285);
    }
    Check1 = new QCheckBox(QStringLiteral("Nepromenljiv"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Twips::postaviGeometriju(Check1, 1320, 3240, 3975, 375);
    Check1->setEnabled(false);  // every list of this register is editable
    postaviDugmad(3720);
    setTabOrder(Text1[1], Check1);
    setTabOrder(Check1, cmdNov);
    pregled(false);
    // Nothing is chosen yet, so delete and change start disabled; List1_Click enables them with
    // the first chosen row.
    cmdBrisi->setEnabled(false);
    cmdIzmena->setEnabled(false);
}

void frmCenovnici::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmCenovnici; }, true);
    // frmMagacin registers the same function, so the order in which the two windows are registered
    // makes no difference.
    KoloneZalihaCena::postaviPripremuUklanjanja(ZavisniProzori::dovrsiCitanje);
}

bool frmCenovnici::Ucitavanje(Procedura& p) { return p.korak([&] { ucitajListu(); }); }

void frmCenovnici::ucitajListu() {
    // Until the loop ends the list box and the lists may differ in length, so no selection signal
    // may reach a handler that indexes them.
    QSignalBlocker b(List1);
    List1->clear();
    ListaID.clear();
    ListaNaziv.clear();
    ListaOpis.clear();
    ListaNepromenljiv.clear();
    // The id breaks ties between equal names, which keeps the row order stable from one load to
    // the next. The filter on c_readonly makes every ListaNepromenljiv entry false.
    QSqlQuery q = Sql::izvrsi(QStringLiteral(
        "SELECT c_id, c_naziv, c_txt, c_readonly FROM cenovnici WHERE c_readonly = 0 ORDER BY c_naziv, c_id"));
    while (Sql::sledeci(q)) {
        List1->addItem(q.value(1).toString());
        ListaID << q.value(0).toLongLong();
        ListaNaziv << q.value(1).toString();
        ListaOpis << q.value(2).toString();
        ListaNepromenljiv << (q.value(3).toInt() != 0);
    }
}

void frmCenovnici::List1_Click() {
    const int p = izabrana();
    if (p < 0) return;
    // The id is kept besides the position, because a reload after a save can move the row.
    IzabraniCenovnik = ListaID.at(p);
    cmdBrisi->setEnabled(true);
    cmdIzmena->setEnabled(true);
    prikaziVrednost(Text1[0], ListaNaziv.at(p));
    prikaziVrednost(Text1[1], ListaOpis.at(p));
    Check1->setChecked(ListaNepromenljiv.at(p));
}

void frmCenovnici::cmdNov_Click() {
    unos(QStringLiteral("new"), true);
    Check1->setChecked(false);
}

void frmCenovnici::cmdIzmena_Click() {
    if (izabrana() < 0) return;  // no list to change
    unos(QStringLiteral("chg"), false);
    Check1->setChecked(false);
}

void frmCenovnici::cmdOdustani_Click() {
    pregled();
    List1_Click();  // the chosen list's stored texts again (nothing when none is chosen)
}

void frmCenovnici::cmdSnimi_Click() {
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    // The first empty field, name before description, gets the message and the focus, and nothing
    // is written.
    for (QLineEdit* t : Text1) {
        if (t->text().isEmpty()) {
            Dijalozi::tekuci().poruka(QStringLiteral("Neispravan unos!"));
            t->setFocus();
            return;
        }
    }
    const QString naziv = Text1[0]->text(), opis = Text1[1]->text();
    if (mod_ == QLatin1String("new")) {
        if (!p.upis([&] { KoloneZalihaCena::otvoriCenovnik(naziv, opis); })) return;
    } else {
        const int k = izabrana();
        // With no row selected the last chosen id is used; its starting value 0 means that no list
        // was chosen, and the save ends.
        const qint64 id = k >= 0 ? ListaID.at(k) : IzabraniCenovnik;
        if (id <= 0) return;
        if (!p.upis([&] { KoloneZalihaCena::izmeniCenovnik(id, naziv, opis); })) return;
    }
    p.korak([&] { ucitajListu(); });
    pregled();
    // Rows are sorted by name, so a rename can move the list. Its id finds the new position, and
    // an id that is not there gives -1 and falls back to row 0.
    const int pozicija = int(ListaID.indexOf(IzabraniCenovnik));
    izaberi(pozicija >= 0 ? pozicija : 0);
}

void frmCenovnici::cmdBrisi_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisi_Click"));
    const int k = izabrana();
    if (k < 0) return;  // nothing to delete
    // Id and name are read before the question, so the write deletes the list that the question
    // named.
    const qint64 id = ListaID.at(k);
    const QString naziv = ListaNaziv.at(k);
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brišete cenovnik ") + naziv + QStringLiteral("?"),
                                  Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    auto ishod = KoloneZalihaCena::Brisanje::Obrisan;
    QStringList magacini;
    if (!p.upis([&] { ishod = KoloneZalihaCena::obrisiCenovnik(id, naziv, &magacini); })) return;
    // A refusal is not a failed write: upis succeeds, ishod carries the reason, and magacini
    // brings the warehouses for the message. The row then stays.
    if (ishod == KoloneZalihaCena::Brisanje::KoristeMagacini) {
        Dijalozi::tekuci().poruka(QStringLiteral("Nije moguće brisanje - cenovnik koriste magacini: ") +
                                  magacini.join(QStringLiteral(", ")));
        return;
    }
    {
        QSignalBlocker b(List1);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete List1->takeItem(k);
    }
    ListaID.remove(k);
    ListaNaziv.removeAt(k);
    ListaOpis.removeAt(k);
    ListaNepromenljiv.remove(k);
    // Selects the row above: after deleting row 3 it asks for row 2, after deleting row 0 for -1.
    izaberi(k - 1);
}

void frmCenovnici::Istovarivanje(Procedura&) {
    // Only a price grid that is still open is brought up to date (compaction closes it first).
    if (auto* cene = qobject_cast<frmCene*>(RegistarProzora::nadji(QStringLiteral("frmCene"))))
        cene->osveziPosleCenovnika();
}

void frmCenovnici::resizeEvent(QResizeEvent* e) {
    RegistarProzor::resizeEvent(e);
    const double sirina = Twips::uTwips(width(), this) - Twips::uTwips(Check1->x(), this);
    // The check box reaches from its left edge to the window's right edge: 5490 twips of width
    // with the box at 1320 leave 4170. The lower bound of 0 covers a window narrower than that
    // left edge.
    Check1->resize(std::max(0, Twips::uPiksele(sirina, this)), Check1->height());
}
