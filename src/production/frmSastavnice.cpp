/*
 * Runs the window that lists the bills of materials and shows or edits the lines of the current
 * one. uredjivanje_ splits it into two modes: in view mode each move in the list binds the two
 * right-hand grids to the stored lines, and in edit mode they are bound to the working tables.
 * Editing starts by copying the bill and keeping its id, its version and a fingerprint of the
 * content; typed quantities and cost lines then go into the working tables at once. Saving writes
 * them back under that version, and both saving and leaving end in the same return to view mode.
 * Database writes started by the buttons go through a Procedura, whose false result stops the
 * handler with the state unchanged.
 */
#include "production/frmSastavnice.h"

#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/GranicaKucanja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "masterdata/frmNovi.h"
#include "production/RasporedSastavnica.h"
#include "production/Sastavnice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <algorithm>

namespace P = Promenljive;
namespace S = Sastavnice;

namespace {

// One name serves the window registry, the base class and the error reports; instanca() finds the
// window only under the name registruj() used.
const QString kIme = QStringLiteral("frmSastavnice");

// One print handler for the whole program, kept outside the window so that it can be set before a
// window exists. It is empty until postaviStampu is called.
frmSastavnice::Stampa& stampa() {
    static frmSastavnice::Stampa s;
    return s;
}

// The searchable columns of the bill list and of the material grid: the text columns.
bool pretraziva(QTableView* g, int kolona, bool listaSastavnica) {
    Q_UNUSED(g);
    if (listaSastavnica)
        return kolona == S::kSifra || kolona == S::kOpis || kolona == S::kSifraPro || kolona == S::kProizvod;
    // These are the positions of the working grid, with the id at 0; the stored lines, shown
    // without an id, are one column to the left.
    return kolona == S::rSifra || kolona == S::rNaziv || kolona == S::rJm;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The material grid

Qt::ItemFlags ModelMaterijala::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    // eventFilter reads this flag too, to decide whether a typed character may go on to the cell
    // editor, so it must be right for the mode.
    if (uredjivanje_ && i.column() == S::rKol) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelMaterijala::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    // The editor starts from the number in its typing form; display and the other roles stay with
    // the base class.
    if (uredjivanje_ && i.column() == S::rKol && uloga == Qt::EditRole) return tekstZaUnos(vrednost(i.row(), i.column()));
    return ListaModel::data(i, uloga);
}

// The working table is written first and the cell after it, so the grid does not show a quantity
// the table refused. On each refusal the result is false and the cell keeps its old value.
bool ModelMaterijala::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const std::optional<double> b = procitajKolonu(i.column(), v.toString(), UnosBroja::Vrsta::Iznos);
    if (!b) return false;
    // The view calls this from its event handling, and an exception must not travel through Qt's
    // event loop, so a failed write becomes a message and a refusal.
    try {
        S::upisiKolicinu(vrednost(i.row(), S::rId).toLongLong(), *b);
    } catch (const std::exception&) {
        prijavi(i.column());
        return false;
    }
    postaviVrednost(i.row(), i.column(), *b);
    return true;
}

// ---------------------------------------------------------------------------------------
// The window

void frmSastavnice::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmSastavnice; }, true);
}

frmSastavnice* frmSastavnice::instanca() { return qobject_cast<frmSastavnice*>(RegistarProzora::nadji(kIme)); }

// Replaces the handler set before; with an empty one cmdStampa_Click does nothing after its
// checks.
void frmSastavnice::postaviStampu(Stampa s) { stampa() = std::move(s); }

frmSastavnice::frmSastavnice(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Sastavnice"));
    // The helpers give each control its object name, which must be the key used in dizajn():
    // primeniRaspored finds the controls by it, and one whose name does not match is not placed.
    auto okvir = [](const char* ime, const QString& naslov, QWidget* r) {
        auto* g = new QGroupBox(naslov, r);
        g->setObjectName(QString::fromLatin1(ime));
        return g;
    };
    // The event filter is what brings Enter in the cost boxes and the keys of the filter boxes to
    // eventFilter; the grids get it for the same reason.
    auto kutija = [this](const char* ime, QWidget* r) {
        auto* t = new QLineEdit(r);
        t->setObjectName(QString::fromLatin1(ime));
        t->installEventFilter(this);
        return t;
    };
    auto prekidac = [](const char* ime, const QString& naslov, QWidget* r) {
        auto* c = new QCheckBox(naslov, r);
        c->setObjectName(QString::fromLatin1(ime));
        return c;
    };
    auto labela = [](const char* ime, const QString& naslov, QWidget* r) {
        auto* l = new QLabel(naslov, r);
        l->setObjectName(QString::fromLatin1(ime));
        return l;
    };
    auto mreza = [this](const char* ime, QWidget* r) {
        auto* g = new QTableView(r);
        g->setObjectName(QString::fromLatin1(ime));
        g->setWordWrap(false);
        g->installEventFilter(this);
        return g;
    };
    auto dugmeU = [](const char* ime, const QString& naslov, QWidget* r) {
        QPushButton* b = dugme(QString::fromLatin1(ime), naslov);
        b->setParent(r);
        return b;
    };

    Frame1 = okvir("Frame1", QStringLiteral("Sastavnice"), this);
    txtFilter = kutija("txtFilter", Frame1);
    txtFilter->setText(QStringLiteral("filter..."));
    chkFilter = prekidac("chkFilter", QStringLiteral("Filter"), Frame1);
    Label1 = labela("Label1", QString(), Frame1);
    cbMag = new QComboBox(Frame1);
    cbMag->setObjectName(QStringLiteral("cbMag"));
    cbMag->setToolTip(QStringLiteral("Skladište za predkalkulaciju"));
    DataGrid1 = mreza("DataGrid1", Frame1);
    cmdNov = dugmeU("cmdNov", QStringLiteral("&Nova"), Frame1);
    cmdBrisi = dugmeU("cmdBrisi", QStringLiteral("&Briši"), Frame1);
    cmdIzmena = dugmeU("cmdIzmena", QStringLiteral("Iz&meni"), Frame1);
    cmdUredi = dugmeU("cmdUredi", QStringLiteral("&Uredi"), Frame1);
    cmdStampa = dugmeU("cmdStampa", QStringLiteral("Štam&pa"), Frame1);

    Frame4 = okvir("Frame4", QStringLiteral("Utrošci"), this);
    Frame2 = okvir("Frame2", QStringLiteral("Artikli"), Frame4);
    chkArtKol = prekidac("chkArtKol", QStringLiteral("Prikaži samo &upotrebljene artikle"), Frame2);
    txtArtFilter = kutija("txtArtFilter", Frame2);
    txtArtFilter->setText(QStringLiteral("filter..."));
    chkArtFilter = prekidac("chkArtFilter", QStringLiteral("Filter"), Frame2);
    DataGrid2 = mreza("DataGrid2", Frame2);
    // The lists' filters and options and the print's warehouse are no work of a bill's.
    for (QWidget* w : std::initializer_list<QWidget*>{txtFilter, chkFilter, cbMag, chkArtKol, txtArtFilter, chkArtFilter})
        nijeUnos(w);
    Frame3 = okvir("Frame3", QStringLiteral("Usluge"), Frame4);
    labTroOpis = labela("labTroOpis", QStringLiteral("Opis troška"), Frame3);
    labTroKol = labela("labTroKol", QStringLiteral("Količina"), Frame3);
    labTroCena = labela("labTroCena", QStringLiteral("Cena BP"), Frame3);
    txtTroOpis = kutija("txtTroOpis", Frame3);
    // Sets the text and the limit on typing together; the same call later empties the box or puts
    // a stored description into it.
    GranicaKucanja::postavi(txtTroOpis, QString(), S::kDuzinaOpisa);
    txtTroKol = kutija("txtTroKol", Frame3);
    txtTroCen = kutija("txtTroCen", Frame3);
    cmdUpisiTrosak = dugmeU("cmdUpisiTrosak", QStringLiteral("Upiši trošak"), Frame3);
    cmdBrisiTros = dugmeU("cmdBrisiTros", QStringLiteral("Briši trošak"), Frame3);
    DataGrid3 = mreza("DataGrid3", Frame3);
    labSearchArtTro = labela("labSearchArtTro", QString(), Frame4);
    cmdSnimi = dugmeU("cmdSnimi", QStringLiteral("&Snimi"), Frame4);
    cmdOdustani = dugmeU("cmdOdustani", QStringLiteral("&Izlaz"), Frame4);

    // The three lists come before the connections below, which use the grids' selection models: a
    // Qt view has no selection model until a model is set, and setting another one later would
    // leave these connections on the old one.
    lista1_ = new ListaMreza(DataGrid1, this);
    model2_ = new ModelMaterijala(DataGrid2);
    lista2_ = new ListaMreza(DataGrid2, this, model2_);
    // A key, a double click or the platform's edit key opens the editor, but only in a cell whose
    // flags allow it, so in view mode none opens.
    DataGrid2->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    lista3_ = new ListaMreza(DataGrid3, this);
    connect(lista1_, &ListaMreza::pretragaPromenjena, Label1, &QLabel::setText);
    // The label names the searched column: "vi" typed in NAZIV shows "NAZIV : vi". max() covers a
    // grid without a current cell, whose column is -1.
    connect(lista2_, &ListaMreza::pretragaPromenjena, this, [this](const QString& t) {
        const int k = std::max(0, DataGrid2->currentIndex().column());
        labSearchArtTro->setText(t.isEmpty() ? QString() : model2_->polja().value(k) + QStringLiteral(" : ") + t);
    });
    // The list's current bill shows its lines; the cost grid's current line fills the boxes.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid()) prikaziTekucu();
            });
    // Also fires in view mode, where kopirajTrosak returns at once.
    connect(DataGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { kopirajTrosak(); });
    // A column change ends the search of its grid.
    // (A requery that puts the grid on its first row again is no column change.)
    for (QTableView* g : {DataGrid1, DataGrid2})
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, g](const QModelIndex& i, const QModelIndex& pre) {
                    if (i.isValid() && pre.isValid() && i.column() != pre.column())
                        (g == DataGrid1 ? lista1_ : lista2_)->ponistiPretragu();
                });
    connect(model2_, &ModelUnosa::neispravno, this, [this](int, const QString& t) { poruka(t); });

    connect(cmdNov, &QPushButton::clicked, this, &frmSastavnice::cmdNov_Click);
    connect(cmdIzmena, &QPushButton::clicked, this, &frmSastavnice::cmdIzmena_Click);
    connect(cmdBrisi, &QPushButton::clicked, this, &frmSastavnice::cmdBrisi_Click);
    connect(cmdUredi, &QPushButton::clicked, this, &frmSastavnice::cmdUredi_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmSastavnice::cmdStampa_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &frmSastavnice::cmdSnimi_Click);
    connect(cmdOdustani, &QPushButton::clicked, this, &frmSastavnice::cmdOdustani_Click);
    connect(cmdUpisiTrosak, &QPushButton::clicked, this, &frmSastavnice::cmdUpisiTrosak_Click);
    connect(cmdBrisiTros, &QPushButton::clicked, this, &frmSastavnice::cmdBrisiTros_Click);
    // clicked, not toggled: setChecked from code does not start the handlers. zavrsiUredjivanje
    // relies on this to clear the boxes without a requery, and eventFilter has to call the handler
    // itself after changing a box.
    connect(chkFilter, &QCheckBox::clicked, this, &frmSastavnice::chkFilter_Click);
    connect(chkArtFilter, &QCheckBox::clicked, this, &frmSastavnice::chkArtFilter_Click);
    connect(chkArtKol, &QCheckBox::clicked, this, &frmSastavnice::chkArtKol_Click);

    // Qt holds back the resize event of a window not yet shown, so prikaziMod lays the controls
    // out here already.
    resize(Twips::uPiksele(12030, this), Twips::uPiksele(7020, this));
    prikaziMod();
}

void frmSastavnice::poruka(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }

// A minimized window has no useful size, so the layout waits until it is restored. The search by
// name goes through the nested frames as well, and each place is relative to the control's own
// container, so the order of the map does not matter.
void frmSastavnice::primeniRaspored() {
    if (isMinimized()) return;
    const auto m = S::raspored(Twips::uTwips(width(), this), Twips::uTwips(height(), this), uredjivanje_);
    for (auto it = m.constBegin(); it != m.constEnd(); ++it)
        if (QWidget* c = findChild<QWidget*>(it.key()))
            Twips::postaviGeometriju(c, it->levo, it->vrh, it->sirina, it->visina);
}

void frmSastavnice::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    primeniRaspored();
}

// Catches the return from minimized, when the layout skipped meanwhile has to be applied even if
// the size is the same as before.
void frmSastavnice::changeEvent(QEvent* e) {
    ProzorListe::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) primeniRaspored();
}

// Disabling a frame disables all that is in it: while a bill is edited the list on the left is
// locked, and in view mode the line frames are. The layout runs again at the end because the cost
// grid's height depends on the mode.
void frmSastavnice::prikaziMod() {
    const bool u = uredjivanje_;
    Frame1->setEnabled(!u);
    Frame2->setEnabled(u);
    Frame3->setEnabled(u);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSnimi, cmdOdustani, chkArtFilter, chkArtKol, txtArtFilter,
                                                      labTroOpis, labTroKol, labTroCena, txtTroOpis, txtTroKol,
                                                      txtTroCen, cmdUpisiTrosak, cmdBrisiTros})
        w->setVisible(u);
    primeniRaspored();
}

// magacini_ runs parallel to the combo's entries. 0 means that no warehouse is chosen, as when the
// table is empty.
qint64 frmSastavnice::tekuciMagacin() const {
    const int i = cbMag->currentIndex();
    return i >= 0 && i < magacini_.size() ? magacini_[i] : 0;
}

bool frmSastavnice::Ucitavanje(Procedura& p) {
    // Tables of this process's number an earlier version left in the file are dropped when the
    // file's write lock is free now; while another instance writes, a later opening drops them:
    // the window never waits for another's write to open.
    QStringList stare;
    if (p.korak([&] { stare = S::stareTabele(); }) && !stare.isEmpty())
        p.upisAkoJeSlobodno([&] { S::obrisiStareTabele(stare); });
    // Tables this process left from an opening that was not closed are made anew.
    if (!p.radneTabele([] { S::napraviRadneTabele(); })) return false;
    // The default is matched by its code, m_sif. When none matches, the index stays 0 and the
    // first warehouse by name is chosen; with no warehouses at all the combo gets -1.
    int izabran = 0;
    if (!p.korak([&] {
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_id, m_naziv, m_sif FROM magacin ORDER BY m_naziv, m_id"));
            while (Sql::sledeci(q)) {
                // Taken before the append, size() is the index this row is about to get: for the
                // third warehouse it is 2.
                if (q.value(2).toString() == P::DefaultMagacin) izabran = int(magacini_.size());
                cbMag->addItem(q.value(1).toString());
                magacini_ << q.value(0).toLongLong();
            }
        }))
        return false;
    cbMag->setCurrentIndex(magacini_.isEmpty() ? -1 : izabran);
    const S::Mreza m = S::listaSastavnica();
    vezi(lista1_, m.kolone, m.upit, m.kljuc);
    return true;
}

// The order matters because SQLite refuses to drop a table while a query on the same connection is
// still being read, and a grid that loads its rows in parts can hold such a query.
void frmSastavnice::Istovarivanje(Procedura& p) {
    // The lists let the working tables go before they are dropped; the lines being edited
    // go with them.
    for (ListaMreza* l : {lista1_, lista2_, lista3_}) l->model()->zatvori();
    // The search texts belong to the whole program, not to this window, so they must not stay
    // behind for the next list.
    P::PoljePretrage.clear();
    P::TekstPretrage.clear();
    p.radneTabele([] { S::obrisiRadneTabele(); });
}

// Key, columns and query are all set before osvezi() reads the rows, and the widths are fitted
// last, to the rows then present. uredjivanje_ must already have its new value, since prilagodi
// goes by it.
void frmSastavnice::vezi(ListaMreza* l, const QList<KolonaListe>& kolone, const UpitListe& upit, const QString& kljuc) {
    l->model()->postaviKljuc(kljuc);
    l->postavi(kolone, upit);
    l->osvezi();
    prilagodi(l);
}

void frmSastavnice::prilagodi(ListaMreza* l) {
    l->prilagodiKolone();
    // The fitting measures the texts alone; a column is never narrower than the rows on
    // screen need with the cells' margins, nor than its heading.
    QTableView* g = l->grid();
    // Takes the largest of three widths: with 80 fitted, 92 wanted by the rows and 60 by the
    // heading, the column gets 92. The cast is needed because sizeHintForColumn is public in
    // QAbstractItemView but protected in QTableView.
    for (int k = 0; k < g->model()->columnCount(); ++k)
        g->setColumnWidth(k, std::max({g->columnWidth(k), static_cast<QAbstractItemView*>(g)->sizeHintForColumn(k),
                                       g->horizontalHeader()->sectionSizeHint(k)}));
    // The row's id is the first column of the bill list and of the working grids; never shown.
    const bool saId = l == lista1_ || uredjivanje_;
    // Set both ways on purpose: the same grids later show stored lines, whose column 0 is the code
    // or the description and must be visible again.
    l->grid()->setColumnHidden(0, saId);
}

// 0 stands for no current bill; the handlers take it as nothing to do.
qint64 frmSastavnice::tekucaSastavnica() {
    const QModelIndex i = DataGrid1->currentIndex();
    return i.isValid() ? lista1_->model()->vrednost(i.row(), S::kId).toLongLong() : 0;
}

// Reads the list again and puts the cursor on the given bill. If the bill is not among the rows,
// for instance because the filter hides it, the cursor stays where the requery left it.
void frmSastavnice::osveziIIzaberi(qint64 sastavnicaId) {
    lista1_->osvezi();
    prilagodi(lista1_);
    ListaModel* m = lista1_->model();
    // The model loads its rows in parts, so more are fetched each time r reaches the end of those
    // present. The second check ends the loop when a fetch brings no row; without it vrednost
    // would be asked for a row that is not there.
    for (int r = 0;; ++r) {
        if (r >= m->rowCount()) {
            if (!m->canFetchMore()) break;
            m->fetchMore();
            if (r >= m->rowCount()) break;
        }
        if (m->vrednost(r, S::kId).toLongLong() != sastavnicaId) continue;
        // The column is kept, but is at least kSifra: column 0 is the hidden id, and without a
        // current cell the column would be -1.
        DataGrid1->setCurrentIndex(m->index(r, std::max(int(S::kSifra), DataGrid1->currentIndex().column())));
        DataGrid1->scrollTo(DataGrid1->currentIndex());
        break;
    }
}

void frmSastavnice::prikaziTekucu() {
    // In edit mode the lines are the working tables', whatever the list shows.
    if (uredjivanje_) return;
    const qint64 id = tekucaSastavnica();
    if (id == 0) return;
    // Must come before the stored lines are bound: they have no id column, so position rKol holds
    // the unit there, and it would otherwise be open to typing.
    model2_->postaviUredjivanje(false);
    S::Mreza m = S::materijal(id);
    vezi(lista2_, m.kolone, m.upit, m.kljuc);
    m = S::troskovi(id);
    vezi(lista3_, m.kolone, m.upit, m.kljuc);
}

void frmSastavnice::cmdNov_Click() { frmNovi::otvori({QStringLiteral("sas"), QStringLiteral("new"), this}); }

void frmSastavnice::cmdIzmena_Click() {
    if (tekucaSastavnica() == 0) return;
    frmNovi::otvori({QStringLiteral("sas"), QStringLiteral("chg"), this});
}

// The id is read before the question, so the bill deleted is the one named in it. Any answer but
// Da leaves everything as it was, and after a failed write the list is not read again.
void frmSastavnice::cmdBrisi_Click() {
    const qint64 id = tekucaSastavnica();
    if (id == 0 || uredjivanje_) return;
    const QString sifra = lista1_->model()->vrednost(DataGrid1->currentIndex().row(), S::kSifra).toString();
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brisete sastavnicu : ") + sifra,
                                  Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
        return;
    Procedura p(kIme, QStringLiteral("cmdBrisi_Click"));
    if (!p.upis([&] { S::obrisi(id); })) return;
    lista1_->osvezi();
    prilagodi(lista1_);
}

// The warehouse goes to the print with the bill, so with none chosen the combo gets the focus and
// nothing is printed.
void frmSastavnice::cmdStampa_Click() {
    const qint64 id = tekucaSastavnica();
    if (id == 0 || uredjivanje_) return;
    const qint64 mag = tekuciMagacin();
    if (mag == 0) {
        poruka(QStringLiteral("Morate odabrati skladište za predkalkulaciju!"));
        cbMag->setFocus();
        return;
    }
    if (stampa()) stampa()(id, QStringLiteral("sastavnica"), mag);
}

void frmSastavnice::cmdUredi_Click() {
    const qint64 id = tekucaSastavnica();
    if (id == 0 || uredjivanje_) return;
    Procedura p(kIme, QStringLiteral("cmdUredi_Click"));
    // The copy is one write: when it fails, nothing of it stays and the window stays in view.
    qint64 verzija = 0;
    if (!p.radneTabele([&] { verzija = S::ucitajURadne(id); })) return;
    // The state changes only after the copy has succeeded. The flag has to be set before the grids
    // are bound, since prilagodi hides the id column by it and prikaziTekucu stays out of the way
    // by it.
    urediId_ = id;
    urediVerzija_ = verzija;
    uredjivanje_ = true;
    P::TekstPretrage.clear();
    labSearchArtTro->clear();
    model2_->postaviUredjivanje(true);
    prikaziMod();
    S::Mreza m = S::radniMaterijal(false);
    vezi(lista2_, m.kolone, m.upit, m.kljuc);
    m = S::radniTroskovi();
    vezi(lista3_, m.kolone, m.upit, m.kljuc);
    poljaUKoraku();
    // Taken last: binding the cost grid can make a line current and so fill the boxes through
    // kopirajTrosak, and that must not count as the user's work. smeDaSeZatvori compares against
    // this value.
    otvoreno_ = uneto();
    DataGrid2->setFocus();
}

// Hands over the open cell, writes the working tables back under the version noted at the start,
// and returns to view mode only when the bill was really saved.
void frmSastavnice::cmdSnimi_Click() {
    if (!uredjivanje_) return;
    // The quantity being typed is part of the bill.
    if (!DelegatCelije::predajOdmah(DataGrid2)) return;
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    S::Snimanje ishod = S::Snimanje::Snimljena;
    // A failed or refused write leaves the stored lines and the working tables as they
    // were, and the window in edit mode with what was typed.
    if (!p.upis([&] { ishod = S::snimi(urediId_, urediVerzija_); })) return;
    // In both cases snimi wrote nothing. urediVerzija_ is not renewed, so pressing the button
    // again gives the same answer; the bill has to be left and opened for editing anew to get the
    // current lines.
    if (ishod != S::Snimanje::Snimljena) {
        poruka(ishod == S::Snimanje::Obrisana ? S::kObrisana : S::kIzmenjena);
        return;
    }
    zavrsiUredjivanje();
}

// Ends the editing, not the window; in view mode it does nothing.
void frmSastavnice::cmdOdustani_Click() {
    if (uredjivanje_ && smeDaSeZatvori()) zavrsiUredjivanje();
}

// A fingerprint of what a save would write and of what still stands in the boxes. The fixed order
// makes equal content give equal bytes, and materials with quantity 0 are left out, so typing 5
// for an unused article and then 0 again is no change.
QByteArray frmSastavnice::uneto() const {
    return otisakUnetog(kucanaPolja(), QStringLiteral("SELECT s_art, s_kol FROM ") + S::tmpSasArt() +
                                                                QStringLiteral(" WHERE s_kol <> 0 ORDER BY s_art")) +
           otisakUnetog({}, QStringLiteral("SELECT s_tro, s_kol, s_cen FROM ") + S::tmpSasTro() +
                                QStringLiteral(" ORDER BY s_id"));
}

// A quantity still in the editor is handed over first, or the comparison would miss it; if it is
// refused, the window stays open. The question is asked only when the fingerprint differs from the
// one taken at the start.
bool frmSastavnice::smeDaSeZatvori() {
    if (!uredjivanje_) return true;
    if (!DelegatCelije::predajOdmah(DataGrid2)) return false;
    return uneto() == otvoreno_ || odbaciUneto();
}

// Common end of saving and giving up. The flag is cleared first because prikaziMod and
// prikaziTekucu both read it. The working tables keep their content; the next ucitajURadne clears
// it.
void frmSastavnice::zavrsiUredjivanje() {
    uredjivanje_ = false;
    model2_->postaviUredjivanje(false);
    for (QCheckBox* c : {chkArtKol, chkArtFilter}) c->setChecked(false);
    for (QLineEdit* t : {txtTroKol, txtTroCen, txtArtFilter}) t->clear();
    GranicaKucanja::postavi(txtTroOpis, QString(), S::kDuzinaOpisa);
    prikaziMod();
    P::TekstPretrage.clear();
    labSearchArtTro->clear();
    // The edited bill is the list's current one again, with its stored lines.
    if (tekucaSastavnica() != urediId_) osveziIIzaberi(urediId_);
    // Called directly, since the list's current row may not have changed and then no signal would
    // bring the stored lines back.
    prikaziTekucu();
    DataGrid1->setFocus();
}

// Moving to a cost line replaces what stands in the three boxes. The line itself is not tied to
// them: cmdUpisiTrosak_Click adds a new line and leaves the copied one in place.
void frmSastavnice::kopirajTrosak() {
    if (!uredjivanje_) return;
    const QModelIndex i = DataGrid3->currentIndex();
    if (!i.isValid()) return;
    ListaModel* m = lista3_->model();
    // A stored description longer than what may be typed is shown, and added, whole.
    GranicaKucanja::postavi(txtTroOpis, m->vrednost(i.row(), S::tUsluga).toString(), S::kDuzinaOpisa);
    txtTroKol->setText(ModelUnosa::tekstZaUnos(m->vrednost(i.row(), S::tKol)));
    txtTroCen->setText(ModelUnosa::tekstZaUnos(m->vrednost(i.row(), S::tCena)));
    poljaUKoraku({txtTroOpis, txtTroKol, txtTroCen});  // a copy of a stored line, nothing typed
}

// The quantity is checked before the price, and the first box that holds no number gets the
// message and the focus, with nothing written. The description is not checked and may be empty.
// Quantity 2 and price 150 add a line whose VREDNOST is 300.
void frmSastavnice::cmdUpisiTrosak_Click() {
    if (!uredjivanje_) return;
    // A box that holds no number is said so; what was typed stays.
    auto broj = [this](QLineEdit* t, const QLabel* l) {
        QString greska;
        const std::optional<double> b = UnosBroja::broj(t->text(), UnosBroja::Vrsta::Iznos, l->text(), &greska, std::nullopt);
        if (!b) {
            poruka(greska);
            t->setFocus();
        }
        return b;
    };
    const std::optional<double> kol = broj(txtTroKol, labTroKol);
    if (!kol) return;
    const std::optional<double> cena = broj(txtTroCen, labTroCena);
    if (!cena) return;
    Procedura p(kIme, QStringLiteral("cmdUpisiTrosak_Click"));
    if (!p.radneTabele([&] { S::dodajTrosak(txtTroOpis->text(), *kol, *cena); })) return;
    lista3_->osvezi();
    prilagodi(lista3_);
    // Emptied after the requery, because that can change the current line and so fill the boxes
    // again through kopirajTrosak. When the write fails, the return above keeps what was typed.
    for (QLineEdit* t : {txtTroKol, txtTroCen}) t->clear();
    GranicaKucanja::postavi(txtTroOpis, QString(), S::kDuzinaOpisa);
    txtTroOpis->setFocus();
}

// Deletes from the working table only; the stored bill keeps the line until cmdSnimi_Click. The id
// is read before the question, so the answer applies to the line that was current when it was
// asked.
void frmSastavnice::cmdBrisiTros_Click() {
    if (!uredjivanje_) return;
    const QModelIndex i = DataGrid3->currentIndex();
    if (!i.isValid()) return;
    const qint64 id = lista3_->model()->vrednost(i.row(), S::tId).toLongLong();
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da želite brisanje troška?"),
                                  Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
        return;
    Procedura p(kIme, QStringLiteral("cmdBrisiTros_Click"));
    if (!p.radneTabele([&] { S::obrisiTrosak(id); })) return;
    lista3_->osvezi();
    prilagodi(lista3_);
}

// The box's state decides whether the filter is set or removed, so whoever calls this must change
// the box first. The text is selected afterwards, so the next typing replaces it.
void frmSastavnice::chkFilter_Click() {
    if (chkFilter->isChecked())
        lista1_->filtriraj(txtFilter->text());
    else
        lista1_->iskljuciFilter();
    prilagodi(lista1_);
    txtFilter->setFocus();
    txtFilter->selectAll();
}

void frmSastavnice::chkArtFilter_Click() {
    if (!uredjivanje_) return;
    // The quantity being typed is written before the requery replaces the rows under the editor;
    // when it is refused, the list is left alone.
    if (!DelegatCelije::predajOdmah(DataGrid2)) return;
    if (chkArtFilter->isChecked())
        lista2_->filtriraj(txtArtFilter->text());
    else
        lista2_->iskljuciFilter();
    prilagodi(lista2_);
    txtArtFilter->setFocus();
    txtArtFilter->selectAll();
}

void frmSastavnice::chkArtKol_Click() {
    if (!uredjivanje_) return;
    if (!DelegatCelije::predajOdmah(DataGrid2)) return;
    // The text filter, when on, narrows the used articles too.
    const S::Mreza m = S::radniMaterijal(chkArtKol->isChecked());
    // The steps of vezi done one by one, because the text filter has to go in after the new query
    // is set and before the rows are read.
    lista2_->model()->postaviKljuc(m.kljuc);
    lista2_->postavi(m.kolone, m.upit);
    if (chkArtFilter->isChecked()) lista2_->model()->postaviFilter(txtArtFilter->text());
    lista2_->osvezi();
    prilagodi(lista2_);
}

// Handles the keys of the filter boxes, the two searched grids and the cost boxes. Returning true
// swallows the key; what is not swallowed goes on to the base class at the end, so a branch that
// only prepares something must not return.
bool frmSastavnice::eventFilter(QObject* o, QEvent* e) {
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] {
            // setChecked does not emit clicked, so the handler is called by hand once the box has
            // its new state.
            chkFilter->setChecked(!chkFilter->isChecked());
            chkFilter_Click();
        }))
        return true;
    if (kutijaFiltera(o, e, txtArtFilter, DataGrid2, [this] {
            chkArtFilter->setChecked(!chkArtFilter->isChecked());
            chkArtFilter_Click();
        }))
        return true;
    // Entering either line grid starts with no search text, so what was typed in another grid is
    // not carried on. The event itself still goes on to the base class.
    if ((o == DataGrid2 || o == DataGrid3) && e->type() == QEvent::FocusIn) {
        P::TekstPretrage.clear();
        labSearchArtTro->clear();
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == DataGrid1 || o == DataGrid2) {
            auto* g = static_cast<QTableView*>(o);
            // F3 leads from a grid to its own filter box.
            if (k->key() == Qt::Key_F3) {
                (o == DataGrid1 ? txtFilter : txtArtFilter)->setFocus();
                return true;
            }
            // -1 when the grid has no current cell; the checks below leave that case out before
            // they use the column.
            const int kolona = g->currentIndex().column();
            // Backspace never shortens the search: the bill list ignores it, and in a
            // searched column of the material grid it ends the search (text and label).
            if (k->key() == Qt::Key_Backspace && !(g->model()->flags(g->currentIndex()) & Qt::ItemIsEditable)) {
                if (o == DataGrid2 && kolona >= 0 && pretraziva(g, kolona, false)) {
                    P::TekstPretrage.clear();
                    labSearchArtTro->clear();
                }
                return true;
            }
            // Only the text columns are searched; a character elsewhere does nothing, but
            // in the quantity column of the material grid it starts the cell editor.
            const QString t = k->text();
            // A character is a printable one typed without Ctrl, Alt or Meta: "a" and Shift+A
            // count, while Ctrl+C and Alt+N do not, so shortcuts and the buttons' access keys
            // still pass.
            const bool znak = !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0) != QChar(0x7f) &&
                              !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (znak && kolona >= 0 && !pretraziva(g, kolona, o == DataGrid1) &&
                !(g->model()->flags(g->currentIndex()) & Qt::ItemIsEditable))
                return true;
        }
        // Enter walks from description to quantity to price and then to the button. It only moves
        // the focus there; the line is added when the button is pressed.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (o == txtTroOpis || o == txtTroKol || o == txtTroCen)) {
            (o == txtTroOpis ? static_cast<QWidget*>(txtTroKol)
                             : o == txtTroKol ? static_cast<QWidget*>(txtTroCen) : static_cast<QWidget*>(cmdUpisiTrosak))
                ->setFocus();
            return true;
        }
    }
    return ProzorListe::eventFilter(o, e);
}
