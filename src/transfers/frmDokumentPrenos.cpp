/*
 * Runs the window in which a transfer between two warehouses is entered, changed and handed to the
 * save. Ucitavanje resets the working table, fills the header and its lists and ends in
 * PromenjeniUslovi, which sets the purchase prices, rebuilds the grid's query and rereads the
 * lines; a later choice of warehouse or price list goes the same way. A typed quantity passes
 * through ModelPrenosa::setData into the working table and into linije_, and cmdSnimi_Click gives
 * those lines with the header to the check and the save. While ucitavanje_ is set,
 * PromenjeniUslovi does nothing, so code can set the controls without rebuilding the grid. Saving,
 * closing and the two switches over the grid first commit the cell being edited.
 */
#include "transfers/frmDokumentPrenos.h"

#include "common/Formati.h"
#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "documents/SnimljenDokument.h"
#include "documents/UrednikDokumenta.h"
#include "documents/frmRegistratori.h"
#include "stock/CitacKartice.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"
#include "reports/KarticaArtikla.h"
#include "transfers/RasporedPrenosa.h"
#include "transfers/SnimanjePrenosa.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTime>
#include <QTimer>

namespace P = Promenljive;

namespace {

const QString kIme = QStringLiteral("frmDokumentPrenos");
// The document id handed to the next opening. Ucitavanje takes it and sets it back to 0, which
// means none was handed over.
qint64 g_predat = 0;

}  // namespace

// ---------------------------------------------------------------------------------------
// The grid

Qt::ItemFlags ModelPrenosa::flags(const QModelIndex& i) const {
    // Just the two quantity columns take typing; eventFilter relies on this flag to tell where a
    // typed character may open an editor.
    Qt::ItemFlags f = ListaModel::flags(i);
    if (i.column() == Prenos::kPrenos || i.column() == Prenos::kAltPrenos) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelPrenosa::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    // The cell editor starts from the stored value put into typing form, not from the text the
    // grid displays.
    if ((i.column() == Prenos::kPrenos || i.column() == Prenos::kAltPrenos) && uloga == Qt::EditRole)
        return tekstZaUnos(vrednost(i.row(), i.column()));
    return ListaModel::data(i, uloga);
}

// The order is: read the number, write it to the working table, then set the grid's cells and the
// line. The cells and linije_ change after the write has succeeded, so an error from the database
// leaves both as they were.
bool ModelPrenosa::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const int k = i.column();
    // Text that gives no number ends here, before the working table is touched.
    const std::optional<double> b = procitajKolonu(k, v.toString(), UnosBroja::Vrsta::Iznos);
    if (!b) return false;
    std::optional<Prenos::Kolicine> r;
    try {
        // The row is found by its t_id and not by its place in the grid, which sorting and
        // filtering change. The column decides the unit the value is in.
        r = Prenos::upisiKolicinu(vrednost(i.row(), Prenos::kId).toLongLong(), *b, k == Prenos::kAltPrenos);
    } catch (const std::exception&) {
        // The view calls setData from Qt's event handling, through which an exception must not
        // pass, so the error is reported here and the edit refused.
        prijavi(k);
        return false;
    }
    if (!r || !UnosBroja::uOpsegu(r->kol, UnosBroja::Vrsta::Iznos)) {
        prijavi(k, QStringLiteral("Artikal nema zadat odnos alternativne jedinice mere."));
        return false;
    }
    // Both cells are set whichever one was typed in, since the other was computed from it.
    postaviVrednost(i.row(), Prenos::kPrenos, r->kol);
    postaviVrednost(i.row(), Prenos::kAltPrenos, r->alt);
    // The row's line as the grid now shows it; a quantity of 0 is no line.
    const qint64 red = vrednost(i.row(), Prenos::kId).toLongLong();
    if (r->kol == 0) {
        linije_.remove(red);
    } else {
        // operator[] creates the line when the row had none, so typing a second quantity changes
        // the same line and adds no new one. The key t_id keeps the lines in the working table's
        // order, as procitajLinije reads them.
        Snimanje::Linija& l = linije_[red];
        l.artikal = vrednost(i.row(), Prenos::kArt).toLongLong();
        l.sifra = vrednost(i.row(), Prenos::kSifra).toString();
        l.naziv = vrednost(i.row(), Prenos::kNaziv).toString();
        l.kolicina = r->kol;
        l.porez = vrednost(i.row(), Prenos::kPorez).toDouble();
        // Sent for a quantity other than 0; the window answers by having the article's card read
        // ahead.
        emit unetArtikal(l.artikal);
    }
    return true;
}

// Replaces all lines with those of the working table. The filter and the switch for used articles
// do not narrow them, so a row the grid hides keeps its line.
void ModelPrenosa::procitajLinije() { linije_ = Prenos::linije(); }

// The content of the lines in bytes, for comparing two states. Article and quantity are enough,
// since nothing else in a line can be typed here; a quantity changed from 5 to 7 and back to 5
// gives the same bytes again.
QByteArray ModelPrenosa::otisakLinija() const {
    QByteArray sve;
    QDataStream d(&sve, QIODevice::WriteOnly);
    for (const Snimanje::Linija& l : linije_) d << l.artikal << l.kolicina;
    return sve;
}

// ---------------------------------------------------------------------------------------
// The window

void frmDokumentPrenos::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmDokumentPrenos; }, true);
}

frmDokumentPrenos* frmDokumentPrenos::instanca() {
    return qobject_cast<frmDokumentPrenos*>(RegistarProzora::nadji(kIme));
}

// Has to be called before the window opens, because Ucitavanje reads the id once, at its start.
void frmDokumentPrenos::predajDokument(qint64 dokumentId) { g_predat = dokumentId; }

// Builds the controls, lays them out and connects the handlers last. The object names are more
// than labels: primeniRaspored finds each control by its name, so a control renamed here must be
// renamed in the layout as well.
frmDokumentPrenos::frmDokumentPrenos(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Interni prenos"));
    Frame1 = new QGroupBox(QStringLiteral("Dokument"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* z = new QGridLayout(Frame1);
    auto labela = [](const QString& t, QWidget* r) { return new QLabel(t, r); };
    // The event filter set on each list is what makes Enter choose an entry or move on.
    auto kombo = [this](const char* ime, QWidget* r) {
        auto* c = new QComboBox(r);
        c->setObjectName(QString::fromLatin1(ime));
        c->installEventFilter(this);
        return c;
    };
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    }
    DTPicker1 = Funkcije::PoljeDatuma(Frame1, QStringLiteral("DTPicker1"));
    DTPicker2 = Funkcije::PoljeDatuma(Frame1, QStringLiteral("DTPicker2"));
    // Enter in the numbers and the dates moves on (eventFilter).
    for (QWidget* w : {static_cast<QWidget*>(Text1[0]), static_cast<QWidget*>(Text1[1]), static_cast<QWidget*>(DTPicker1),
                       static_cast<QWidget*>(DTPicker2)})
        w->installEventFilter(this);
    cbPar = kombo("cbPar", Frame1);
    cbMag1 = kombo("cbMag1", Frame1);
    cbCen1 = kombo("cbCen1", Frame1);
    cbMag2 = kombo("cbMag2", Frame1);
    cbCen2 = kombo("cbCen2", Frame1);
    z->addWidget(labela(QStringLiteral("Broj"), Frame1), 0, 0);
    z->addWidget(Text1[0], 0, 1);
    z->addWidget(Text1[1], 0, 2);
    z->addWidget(labela(QStringLiteral("Datum"), Frame1), 0, 3);
    z->addWidget(DTPicker1, 0, 4);
    z->addWidget(DTPicker2, 0, 5);
    z->addWidget(labela(QStringLiteral("Partner"), Frame1), 1, 0);
    z->addWidget(cbPar, 1, 1, 1, 5);
    z->addWidget(labela(QStringLiteral("Iz magacina:"), Frame1), 2, 0);
    z->addWidget(cbMag1, 2, 1, 1, 2);
    z->addWidget(labela(QStringLiteral("Prodajne cene"), Frame1), 2, 3);
    z->addWidget(cbCen1, 2, 4, 1, 2);
    z->addWidget(labela(QStringLiteral("U magacin:"), Frame1), 3, 0);
    z->addWidget(cbMag2, 3, 1, 1, 2);
    z->addWidget(labela(QStringLiteral("Prodajne cene"), Frame1), 3, 3);
    z->addWidget(cbCen2, 3, 4, 1, 2);

    Frame3 = new QGroupBox(QStringLiteral("Artikli"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Check1 = new QCheckBox(QStringLiteral("Prikaži samo &upotrebljene artikle"), Frame3);
    Check1->setObjectName(QStringLiteral("Check1"));
    txtFilter = new QLineEdit(Frame3);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("filter..."));
    txtFilter->installEventFilter(this);
    chkFilter = new QCheckBox(QStringLiteral("Filter"), Frame3);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    // What the article grid shows is no work of the transfer's.
    for (QWidget* w : std::initializer_list<QWidget*>{Check1, txtFilter, chkFilter}) nijeUnos(w);
    DataGrid1 = new QTableView(Frame3);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setWordWrap(false);
    // The grid gets this window's own model, which must exist before ListaMreza takes it over.
    model_ = new ModelPrenosa(DataGrid1);
    lista_ = new ListaMreza(DataGrid1, this, model_);
    // Typing a character opens the editor in a cell whose flags allow it, so a quantity can be
    // typed straight over the old one.
    DataGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    DataGrid1->installEventFilter(this);
    Label11 = new QLabel(Frame3);
    Label11->setObjectName(QStringLiteral("Label11"));
    connect(lista_, &ListaMreza::pretragaPromenjena, Label11, &QLabel::setText);
    postaviMeni(QStringLiteral("mnuDokStavRep"));

    txtNap = new QLineEdit(this);
    txtNap->setObjectName(QStringLiteral("txtNap"));
    cmdSnimi = dugme(QStringLiteral("cmdSnimi"), QStringLiteral("&Snimi"));
    cmdOdustani = dugme(QStringLiteral("cmdOdustani"), QStringLiteral("&Izlaz"));
    // The buttons become direct children of the window, so their positions count from its corner.
    for (QPushButton* b : {cmdSnimi, cmdOdustani}) b->setParent(this);
    // The designed client area; the controls follow it on every size change.
    resize(Twips::uPiksele(11970, this), Twips::uPiksele(8430, this));
    primeniRaspored();

    // A list's choice runs its handler, by the user or by code; the load guards it.
    connect(cbMag1, &QComboBox::currentIndexChanged, this, &frmDokumentPrenos::cbMag1_Click);
    connect(cbMag2, &QComboBox::currentIndexChanged, this, &frmDokumentPrenos::cbMag2_Click);
    connect(cbCen1, &QComboBox::currentIndexChanged, this, &frmDokumentPrenos::cbCen1_Click);
    connect(cbCen2, &QComboBox::currentIndexChanged, this, &frmDokumentPrenos::cbCen2_Click);
    // clicked comes from the user's action and not from setChecked. Code that switches either box
    // itself therefore has to call the handler or PromenjeniUslovi afterwards, as eventFilter and
    // prikaziUcitano do.
    connect(Check1, &QCheckBox::clicked, this, &frmDokumentPrenos::Check1_Click);
    connect(chkFilter, &QCheckBox::clicked, this, &frmDokumentPrenos::chkFilter_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &frmDokumentPrenos::cmdSnimi_Click);
    connect(cmdOdustani, &QPushButton::clicked, this, &frmDokumentPrenos::cmdOdustani_Click);
    connect(model_, &ModelUnosa::neispravno, this, [this](int, const QString& t) { poruka(t); });
    // An article typed onto the transfer: its card, which the save will need, read meanwhile.
    connect(model_, &ModelUnosa::unetArtikal, this, [this](qint64 a) {
        // A register whose saves count no stock needs no cards, so none is read for it.
        if (Prenos::citaKartice(registar_)) Zalihe::Kartica::Unapred::najavi(a, this);
    });
    // Closed: the cards of its articles not yet read are not read for it.
    connect(this, &Prozor::istovaren, this, [this] { Zalihe::Kartica::Unapred::zaboraviUnete(this); });
}

void frmDokumentPrenos::primeniRaspored() {
    // The layout is computed in twips from the window's present size and then applied control by
    // control. A name without a control is passed over.
    const auto m = Prenos::rasporedPrenosa(Twips::uTwips(width(), this), Twips::uTwips(height(), this));
    for (auto it = m.constBegin(); it != m.constEnd(); ++it)
        if (QWidget* c = findChild<QWidget*>(it.key()))
            Twips::postaviGeometriju(c, it->levo, it->vrh, it->sirina, it->visina);
    // The switch's caption is shown whole where the program's font is wider than the
    // designed one, as far as the filter box beside it leaves room.
    const int mesta = txtFilter->x() - Check1->x() - 4;
    // With 186 pixels free, a caption needing 150 gets 150 and one needing 220 gets 186. A switch
    // already as wide as the free room is left alone.
    if (Check1->width() < mesta) Check1->resize(std::min(Check1->sizeHint().width(), mesta), Check1->height());
}

void frmDokumentPrenos::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    primeniRaspored();
    zadrziUGlavnom();
}

void frmDokumentPrenos::poruka(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }

// The lists are filled entry by entry in the order of liste_, so the index in the control is also
// the position in the list. Nothing chosen, index -1, gives 0. Sorting a control by itself would
// break this.
qint64 frmDokumentPrenos::id(const QList<Prenos::Stavka>& l, const QComboBox* c) const {
    const int i = c->currentIndex();
    return i >= 0 && i < l.size() ? l[i].id : 0;
}

// Each step that can fail runs through p, and a failed one ends the opening with false. The order
// matters: the reset before the stored quantities, the header before the lists are checked against
// it, the grid and the starting state at the end.
bool frmDokumentPrenos::Ucitavanje(Procedura& p) {
    // Filling and choosing in the lists fires their handlers. With the flag set PromenjeniUslovi
    // returns at once, so the grid is built a single time, at the end.
    ucitavanje_ = true;
    mod_ = P::Mod;
    // Read and cleared in one step, so a later opening does not take this document again.
    const qint64 predat = std::exchange(g_predat, 0);
    // Every opening starts from tmpui up to date with the articles, no quantities left.
    if (!p.radneTabele([] { Urednik::RadneTabele::resetuj(); })) return false;
    Dokumenti::Registar reg;
    if (!p.korak([&] { reg = Dokumenti::registar(P::RegID.toLongLong()); })) return false;
    registar_ = reg.id;
    qint64 mag1 = reg.mag, mag2 = 0, partner = 0;
    if (!p.korak([&] {
            // The register gives the target warehouse as reg gives the source; a change replaces
            // both with those stored in its header.
            mag2 = Sql::vrednost(QStringLiteral("SELECT r_mag2 FROM registratori WHERE r_id = ?"), {registar_}).toLongLong();
        }))
        return false;
    const bool izmena = mod_ == QLatin1String("chg");
    if (!izmena) {
        // The proposal is kept besides being shown, so the save can tell whether the user typed
        // another number. Without one both number fields start empty.
        predlozeniBroj_ = Registri::brojPosle(P::SledeciBroj);
        for (QLineEdit* t : Text1) t->setText(predlozeniBroj_.value_or(QString()));
        DTPicker1->setDate(QDate::currentDate());
        DTPicker2->setDate(QDate::currentDate());
        txtNap->setText(Sql::vrednost(QStringLiteral("SELECT ifnull(r_nap, '') FROM registratori WHERE r_id = ?"),
                                      {registar_})
                            .toString());
    } else {
        // The id handed over comes first; without it the document is the one in the current row of
        // the register window, if that is open.
        dokument_ = predat;
        if (dokument_ == 0)
            if (frmRegistratori* r = frmRegistratori::instanca())
                dokument_ = r->modelDokumenata()->vrednost(int(P::PozicijaReda), 0).toLongLong();
        if (!p.korak([&] {
                QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_mag, d_mag2, d_par, d_broj, d_broj2, d_dat, d_dat2, d_nap, "
                                                         "d_verzija FROM dokumenti WHERE d_id = ?"),
                                          {dokument_});
                if (!q.next()) return;
                mag1 = q.value(0).toLongLong();
                mag2 = q.value(1).toLongLong();
                partner = q.value(2).toLongLong();
                Text1[0]->setText(q.value(3).toString());
                Text1[1]->setText(q.value(4).toString());
                DTPicker1->setDate(QDate::fromString(q.value(5).toString(), Qt::ISODate));
                DTPicker2->setDate(QDate::fromString(q.value(6).toString(), Qt::ISODate));
                txtNap->setText(q.value(7).toString());
                // Read in the same query as the fields shown, so the version the save compares
                // belongs to exactly what the user saw.
                verzija_ = q.value(8).toLongLong();
            }))
            return false;
    }
    // Read after the header, so the stored partner and warehouses can be looked up in the lists as
    // they are now.
    if (!p.korak([&] { liste_ = Prenos::liste(); })) return false;
    // A stored transfer's partner or warehouse deleted since stays its own: at the end of
    // its list as missing, said once, and kept by the save as stored.
    nedostajalo_ = {};
    if (izmena) {
        // The placeholder keeps the real id, so id() returns the stored partner and the save gets
        // it unchanged.
        if (partner > 0 && Prenos::pozicija(liste_.partneri, partner) < 0) {
            nedostajalo_.partner = partner;
            liste_.partneri << Prenos::Stavka{partner, Snimanje::nazivObrisanog(), 0, 0, {}};
        }
        for (qint64 m : {mag1, mag2})
            if (m > 0 && Prenos::pozicija(liste_.magacini, m) < 0) {
                // A missing warehouse that is both source and target is added once: the first pass
                // appends it, and the second then finds it in the list.
                nedostajalo_.magacini.insert(m);
                liste_.magacini << Prenos::Stavka{m, Snimanje::nazivObrisanog(), 0, 0, {}};
            }
    }
    for (const Prenos::Stavka& s : liste_.magacini) {
        cbMag1->addItem(s.naziv);
        cbMag2->addItem(s.naziv);
    }
    for (const Prenos::Stavka& s : liste_.cenovnici) {
        cbCen1->addItem(s.naziv);
        cbCen2->addItem(s.naziv);
    }
    // Qt chooses the first entry added to an empty list by itself, which is why the choice is
    // cleared once the lists are full.
    for (const Prenos::Stavka& s : liste_.partneri) cbPar->addItem(s.naziv);
    // A list starts with no entry chosen; the choices below are the load's.
    for (QComboBox* c : {cbPar, cbMag1, cbCen1, cbMag2, cbCen2}) c->setCurrentIndex(-1);
    // A new transfer's warehouse the register does not give is the default warehouse, else
    // the first.
    int podrazumevani = liste_.magacini.isEmpty() ? -1 : 0;
    // With several warehouses of that code the last one in the list is taken. Without any
    // warehouse the value stays -1 and nothing is chosen.
    for (int i = 0; i < liste_.magacini.size(); ++i)
        if (liste_.magacini[i].sifra == P::DefaultMagacin) podrazumevani = i;
    int p1 = Prenos::pozicija(liste_.magacini, mag1), p2 = Prenos::pozicija(liste_.magacini, mag2);
    if (!izmena) {
        if (p1 < 0) p1 = podrazumevani;
        if (p2 < 0) p2 = podrazumevani;
    }
    cbPar->setCurrentIndex(izmena ? Prenos::pozicija(liste_.partneri, partner) : -1);
    // Choosing the warehouse here also chooses its selling list: izaberiCenovnik runs during the
    // load as well, and just the rebuilding of the grid is held back. The header read above names
    // no price list, so a stored transfer opens with its warehouses' present ones.
    cbMag1->setCurrentIndex(p1);
    cbMag2->setCurrentIndex(p2);
    if (izmena) {
        // Comes after the reset and before PromenjeniUslovi, which reads both the grid and the
        // lines from these quantities.
        if (!p.radneTabele([&] { Prenos::ucitajKolicine(dokument_); })) return false;
        if (Prenos::citaKartice(registar_)) Snimanje::najaviKartice(dokument_, this);
        // A stored transfer opens showing its own articles; setChecked runs no handler, and the
        // query built below takes the switch into account.
        Check1->setChecked(true);
    }
    // Cleared before the call that follows, which would otherwise return without building the
    // grid.
    ucitavanje_ = false;
    PromenjeniUslovi();
    poljaUKoraku();
    // Taken after the lines have been read and the controls filled. Taken earlier, it would differ
    // from an untouched document and closing would ask about changes nobody made.
    otvoreno_ = uneto();
    if (const QString n = Snimanje::porukaNedostajalo(nedostajalo_); !n.isEmpty()) poruka(n);
    return true;
}

// What counts as entered: the typed controls, without those excluded by nijeUnos, and the lines.
// Filtering or switching the view therefore makes no change.
QByteArray frmDokumentPrenos::uneto() const {
    return otisakUnetog(kucanaPolja()) + model_->otisakLinija();
}

bool frmDokumentPrenos::smeDaSeZatvori() {
    // The quantity still in the cell editor is committed first, so that it counts in the
    // comparison; if it cannot be committed, the window stays open.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return false;
    // The question about dropping the entries is reached just when something differs from the
    // state at opening.
    return uneto() == otvoreno_ || odbaciUneto();
}

// The warehouse for the grid's query. A deleted one becomes 0, which mreza shows as empty cells,
// since a stock column that no longer exists would make the query fail. The save still gets the
// real id, through id().
qint64 frmDokumentPrenos::magacinMreze(const QComboBox* c) const {
    const qint64 m = id(liste_.magacini, c);
    return nedostajalo_.magacini.contains(m) ? 0 : m;
}

void frmDokumentPrenos::Istovarivanje(Procedura&) {
    // Nothing is written: the quantities stay in the working table only.
    lista_->model()->zatvori();
    if (frmRegistratori* r = frmRegistratori::instanca()) r->setEnabled(true);
}

// Brings the grid in line with the chosen warehouses, price lists and switch. Purchase prices are
// written first because the query reads them from the working table; then the query is set, the
// filter put back, the rows read and the lines taken over.
void frmDokumentPrenos::PromenjeniUslovi() {
    if (ucitavanje_) return;
    Procedura p(kIme, QStringLiteral("PromenjeniUslovi"));
    const int i1 = cbMag1->currentIndex();
    // The purchase price comes from the source warehouse alone. No choice, or a deleted warehouse,
    // gives list 0 and with it prices of 0.
    const qint64 nab = i1 >= 0 && i1 < liste_.magacini.size() ? liste_.magacini[i1].nabavni : 0;
    Prenos::Mreza m;
    if (!p.radneTabele([&] { Prenos::postaviNabavne(nab); })) return;
    if (!p.korak([&] {
            m = Prenos::mreza(magacinMreze(cbMag1), id(liste_.cenovnici, cbCen1), magacinMreze(cbMag2),
                              id(liste_.cenovnici, cbCen2), Check1->isChecked());
        }))
        return;
    UpitListe u = m.upit;
    // A sort chosen by a header click stays.
    if (!model_->upit().order.isEmpty() && model_->columnCount() == Prenos::kBrojKolona) {
        // Carried over when the grid already has this window's columns; at the first call there is
        // no earlier sort to keep.
        u.order = model_->upit().order;
        u.smer = model_->upit().smer;
    }
    // The new query carries no filter, so an active one is set again before the rows are read.
    lista_->postavi(m.kolone, u);
    if (chkFilter->isChecked() && !txtFilter->text().isEmpty()) model_->postaviFilter(txtFilter->text());
    osveziMrezu(p);
    // The row id and the article id are needed by setData and kartica but are not for the user.
    // The columns have just been set anew, so they are hidden again.
    for (int k : {Prenos::kId, Prenos::kArt}) DataGrid1->setColumnHidden(k, true);
}

// Reads the grid and the lines from the same state of the working table. Refreshing one without
// the other would let the save take quantities the grid does not show.
void frmDokumentPrenos::osveziMrezu(Procedura& p) {
    lista_->osvezi();
    p.korak([&] { model_->procitajLinije(); });
}

// For quantities changed in the working table by something other than setData, which keeps the
// grid and linije_ in step by itself.
void frmDokumentPrenos::kolicinePromenjene() {
    Procedura p(kIme, QStringLiteral("kolicinePromenjene"));
    osveziMrezu(p);
}

// Sets the selling list that belongs to the chosen warehouse. It leaves the rebuilding of the grid
// to its caller.
void frmDokumentPrenos::izaberiCenovnik(QComboBox* mag, QComboBox* cen) {
    const int i = mag->currentIndex();
    // A deleted warehouse has no known selling list, so the present choice of list stays and no
    // notice is given.
    if (i < 0 || i >= liste_.magacini.size() || nedostajalo_.magacini.contains(liste_.magacini[i].id)) return;
    // A warehouse whose selling list is not offered (read-only) leaves the side without a
    // list, and says so: its prices would not be the warehouse's.
    const int c = Prenos::pozicija(liste_.cenovnici, liste_.magacini[i].prodajni);
    // Queued, so the message appears after the running handler or load has returned and not in the
    // middle of it. Position -1 then clears the list's choice below.
    if (c < 0) QMetaObject::invokeMethod(this, [this] { poruka(Prenos::porukaBezCenovnika()); }, Qt::QueuedConnection);
    if (c != cen->currentIndex()) {
        // The earlier value is put back instead of false, because during the load the flag is
        // already set and must stay so.
        const bool bio = ucitavanje_;
        ucitavanje_ = true;
        cen->setCurrentIndex(c);
        ucitavanje_ = bio;
    }
}

// First the list, then the grid: the price list's own handler is held back inside izaberiCenovnik,
// so one change of warehouse rebuilds the grid once.
void frmDokumentPrenos::cbMag1_Click() {
    izaberiCenovnik(cbMag1, cbCen1);
    PromenjeniUslovi();
}

void frmDokumentPrenos::cbMag2_Click() {
    izaberiCenovnik(cbMag2, cbCen2);
    PromenjeniUslovi();
}

void frmDokumentPrenos::cbCen1_Click() { PromenjeniUslovi(); }
void frmDokumentPrenos::cbCen2_Click() { PromenjeniUslovi(); }

void frmDokumentPrenos::Check1_Click() {
    if (ucitavanje_) return;
    // The rebuild replaces the rows under the cell editor, so the typed quantity has to reach the
    // working table first.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    PromenjeniUslovi();
}

void frmDokumentPrenos::chkFilter_Click() {
    // Filtering changes the rows too, so the cell being edited is committed before it.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    if (chkFilter->isChecked())
        lista_->filtriraj(txtFilter->text());
    else
        lista_->iskljuciFilter();
    for (int k : {Prenos::kId, Prenos::kArt}) DataGrid1->setColumnHidden(k, true);
}

void frmDokumentPrenos::kartica() {
    // The card needs a current row and a source warehouse; without either F5 does nothing.
    const QModelIndex i = DataGrid1->currentIndex();
    const int m = cbMag1->currentIndex();
    if (!i.isValid() || m < 0 || m >= liste_.magacini.size()) return;
    // The card of the article in the source warehouse, from every stored document of a
    // register that moves stock, whatever its date and whether realised or not.
    Izvestaji::UlazKartice u;
    u.sviDokumenti = true;
    u.artikal = model_->vrednost(i.row(), Prenos::kArt).toLongLong();
    u.magacin = liste_.magacini[m].id;
    u.sifra = model_->vrednost(i.row(), Prenos::kSifra).toString();
    u.naziv = model_->vrednost(i.row(), Prenos::kNaziv).toString();
    u.nazivMagacina = liste_.magacini[m].naziv;
    u.linijaPerioda = false;
    Izvestaji::KarticaArtikla(u);
}

// Handles keys before the controls do, in this order: the filter box, the grid's keys, Enter in
// the header. True means the key is used up; whatever is not handled here goes on to the base
// class.
bool frmDokumentPrenos::eventFilter(QObject* o, QEvent* e) {
    // The filter box: Enter turns the filter on or off, F3 goes back to the grid.
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] {
            chkFilter->setChecked(!chkFilter->isChecked());
            chkFilter_Click();
        }))
        return true;
    // Any mouse button on the grid makes this the window the item commands act on.
    if (e->type() == QEvent::MouseButtonPress && o == DataGrid1->viewport()) P::AktivnaForma = Name();
    if (o == DataGrid1 && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F5) {
            // Run once the key event is finished, so the card does not open from inside the event
            // filter.
            QTimer::singleShot(0, this, &frmDokumentPrenos::kartica);
            return true;
        }
        if (k->key() == Qt::Key_F3) {
            txtFilter->setFocus();
            return true;
        }
        // Only the code and the name search: a character typed in any other column that
        // takes no typing (stocks, prices, VAT) searches nothing and leaves the row where it is.
        const QModelIndex i = DataGrid1->currentIndex();
        // A printable character without Ctrl, Alt or Meta. Shortcuts and arrow keys do not match
        // and reach the grid as usual.
        const bool znak = !k->text().isEmpty() && k->text().at(0).isPrint() &&
                          !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // The quantity columns are let through as well, since a character typed there opens the
        // cell editor.
        if (znak && i.isValid() && i.column() != Prenos::kSifra && i.column() != Prenos::kNaziv &&
            !(model_->flags(i) & Qt::ItemIsEditable))
            return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The number and date fields: the numbers take the key, the pickers still get it.
            const QList<QPair<QWidget*, QWidget*>> zaglavlje = {
                {Text1[0], DTPicker1}, {DTPicker1, Text1[1]}, {Text1[1], DTPicker2}, {DTPicker2, cbPar}};
            // Enter leads from the first number to the first date, the second number, the second
            // date and then the partner.
            for (const auto& [polje, sledeci] : zaglavlje) {
                if (o != polje) continue;
                sledeci->setFocus();
                return qobject_cast<QLineEdit*>(o) != nullptr;
            }
        }
        // Enter in a header list moves on when an entry is chosen; with none it chooses one.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QList<QPair<QComboBox*, QWidget*>> red = {
                {cbPar, cbMag1}, {cbMag1, cbCen1}, {cbCen1, cbMag2}, {cbMag2, cbCen2}, {cbCen2, DataGrid1}};
            for (const auto& [c, sledeci] : red) {
                if (o != c) continue;
                // On a list without a choice the first Enter takes its first entry and the second
                // moves on. Choosing this way fires the list's handler, so a warehouse also brings
                // its selling list. An empty list keeps the focus.
                if (c->currentIndex() < 0) {
                    if (c->count() > 0) c->setCurrentIndex(0);
                } else {
                    sledeci->setFocus();
                }
                return true;
            }
        }
    }
    return ProzorListe::eventFilter(o, e);
}

void frmDokumentPrenos::pripremiMeni(QMenu* meni) {
    // The card and the sign change act on this grid's articles.
    stavkeZaMrezu(meni, {"mnuDokStavKarArt", "mnuDokStavPromPredznak"}, true);
}

bool frmDokumentPrenos::sacuvajTekuciRed() { return DelegatCelije::predajOdmah(DataGrid1); }

QDate frmDokumentPrenos::datumDokumenta() const { return DTPicker1->date(); }

// Shows quantities just put into the working table. setChecked fires no handler, so the rebuild is
// called for here.
void frmDokumentPrenos::prikaziUcitano() {
    Check1->setChecked(true);
    PromenjeniUslovi();
}

void frmDokumentPrenos::cmdOdustani_Click() { zatvori(); }

// Collects the header and the lines, has them checked, saves, and closes the window when the save
// has succeeded. Until then each way out leaves the window open with everything typed still in it.
void frmDokumentPrenos::cmdSnimi_Click() {
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    // The quantity being typed is the transfer's too.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    Prenos::Zaglavlje z;
    z.mod = mod_;
    z.stariId = dokument_;
    z.verzija = verzija_;
    z.registar = registar_;
    z.datum = DTPicker1->date();
    z.datum2 = DTPicker2->date();
    z.partner = id(liste_.partneri, cbPar);
    z.magacin1 = id(liste_.magacini, cbMag1);
    z.magacin2 = id(liste_.magacini, cbMag2);
    z.cenovnik1 = id(liste_.cenovnici, cbCen1);
    z.cenovnik2 = id(liste_.cenovnici, cbCen2);
    z.broj = Text1[0]->text();
    z.broj2 = Text1[1]->text();
    // A change hands over no proposal, so the next-number rule for new transfers does not apply to
    // it.
    if (mod_ != QLatin1String("chg")) z.predlozeniBroj = predlozeniBroj_;
    z.napomena = txtNap->text();
    z.vreme = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    z.nedostajalo = nedostajalo_;
    z.stavkiUMrezi = model_->redovaSaBrojem(Prenos::kPrenos);
    // The lines the grid shows, handed over: the save reads none from the working table.
    const QList<Snimanje::Linija> linije = model_->linije();
    Prenos::Provera pr;
    // The check, the reading ahead and the save all get the same copy of the lines, so what was
    // checked is what is stored.
    if (!p.korak([&] { pr = Prenos::proveri(z, linije); })) return;
    if (!pr.poruka.isEmpty()) {
        poruka(pr.poruka);
        // The focus goes to the control the check named. A refusal about the lines, or one naming
        // no control, leads to the grid.
        QWidget* polje = pr.polje == Prenos::Polje::Partner    ? static_cast<QWidget*>(cbPar)
                         : pr.polje == Prenos::Polje::Magacin1 ? static_cast<QWidget*>(cbMag1)
                         : pr.polje == Prenos::Polje::Magacin2 ? static_cast<QWidget*>(cbMag2)
                                                               : static_cast<QWidget*>(DataGrid1);
        polje->setFocus();
        return;
    }
    // A refusal found inside the write is said in its own words, the write rolled back.
    QString odbijeno;
    // Filled by the save's callback and meaningful just when upisiIzUrednika has returned true.
    Prenos::Rezultat r;
    // The cards the save's walk goes over are read first, without holding other instances.
    if (!Snimanje::upisiIzUrednika(p, [&] { r = Prenos::snimi(z, linije); }, odbijeno,
                                   [&] { Prenos::procitajUnapred(z, linije); })) {
        if (!odbijeno.isEmpty()) poruka(odbijeno);
        return;
    }
    // The stored number can differ from the typed one: if 15 was proposed and left, and the
    // register's next number is 16 at the write, 16 is stored and the user is told.
    if (const QString b = Snimanje::porukaDrugiBroj(z.broj, r.broj); !b.isEmpty()) poruka(b);
    Zalihe::javiGranice(r.bezRavnoteze);
    // What the announcement needs is copied before istovari unloads the window, so no member is
    // read after that.
    const bool nov = mod_ != QLatin1String("chg");
    const qint64 registar = registar_;
    istovari();
    // Announced last, with the save committed and the editor unloaded; r.id is the new header's
    // id, which after a change is not the one that was opened.
    SnimljenDokument::objavi(registar, nov, r.id);
}
