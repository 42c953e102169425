/*
 * Edits one bank statement over a working table and writes it back only when the user saves.
 * Loading fills that table and takes a fingerprint of the header boxes and items, which closing
 * compares to decide whether to ask. The entry line is checked and added to the table, while a
 * cell typed into the grid goes straight to it. Handlers that add, delete, save or close first
 * commit the cell being typed into, since a value still in its editor is in neither the model nor
 * the table. Saving hands over the header with what was noted at opening, then unloads the window
 * and announces the result.
 */
#include "finance/frmIzvodDok.h"

#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "documents/SnimljenDokument.h"
#include "documents/frmRegistratori.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace P = Promenljive;
using namespace Izvodi;

namespace {
const QString kIme = QStringLiteral("frmIzvodDok");
}  // namespace

// ---------------------------------------------------------------------------------------
// The grid

Qt::ItemFlags ModelIzvoda::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    if (i.isValid() && kolonaMenja(i.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelIzvoda::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    const int k = i.column();
    if (uloga == Qt::EditRole && (k == kDuguje || k == kPotrazuje)) return tekstZaUnos(vrednost(i.row(), k));
    if (uloga == Qt::EditRole && k == kOpis) return vrednost(i.row(), k).toString();
    if (uloga == Qt::DisplayRole && (k == kKurs || k == kId || k == kPar)) {
        const QVariant v = vrednost(i.row(), k);
        if (v.isNull()) return QString();
        return k == kKurs ? Funkcije::BrojZaUnos(v.toDouble()) : QString::number(v.toLongLong());
    }
    // The ids keep the grid's default alignment.
    if (uloga == Qt::TextAlignmentRole && (k == kId || k == kPar)) return QVariant();
    return ListaModel::data(i, uloga);
}

// Writes a typed cell to the working table first and to the model only after that succeeds, so the
// grid does not show a value the table lacks. The item is found by its kId value, not by its row
// number.
bool ModelIzvoda::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const int k = i.column();
    QVariant vrednostPolja = v.toString();
    if (k != kOpis) {
        const std::optional<double> b = procitajKolonu(k, v.toString(), UnosBroja::Vrsta::Iznos);
        if (!b) return false;
        vrednostPolja = *b;
    }
    try {
        upisiCeliju(vrednost(i.row(), kId).toLongLong(), k, vrednostPolja);
    } catch (const std::exception&) {
        prijavi(k);
        return false;
    }
    postaviVrednost(i.row(), k, vrednostPolja);
    return true;
}

// ---------------------------------------------------------------------------------------
// The window

void frmIzvodDok::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmIzvodDok; }, true);
}

frmIzvodDok* frmIzvodDok::instanca() { return qobject_cast<frmIzvodDok*>(RegistarProzora::nadji(kIme)); }

// Controls get object names because primeniRaspored finds them by name. Signals are connected
// after the boxes have their starting texts, so setting those runs no handler.
frmIzvodDok::frmIzvodDok(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Izvod"));
    auto labela = [this](const char* ime, const QString& t) {
        auto* l = new QLabel(t, this);
        l->setObjectName(QString::fromLatin1(ime));
        return l;
    };
    auto polje = [this](const QString& ime, const QString& t) {
        auto* e = new QLineEdit(t, this);
        e->setObjectName(ime);
        e->installEventFilter(this);
        return e;
    };
    Label1 = labela("Label1", QStringLiteral("Banka"));
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    labela("Label3(0)", QStringLiteral("Broj"));
    Text1[0] = polje(QStringLiteral("Text1(0)"), QString());
    labela("Label3(1)", QStringLiteral("Datum"));
    DTPicker1 = Funkcije::PoljeDatuma(this, QStringLiteral("DTPicker1"));
    DTPicker1->installEventFilter(this);
    labela("Label3(3)", QStringLiteral("Kurs"));
    Text1[2] = polje(QStringLiteral("Text1(2)"), QStringLiteral("1"));
    Funkcije::OdPocetkaPoIzlasku(Text1[2]);  // a rate of many decimals
    labela("Label2(0)", QStringLiteral("Partner "))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->installEventFilter(this);
    Check1 = new QCheckBox(QStringLiteral("Dokument"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Učitava spisak dokumenata odabranog partnera"));
    Check1->setChecked(true);
    nijeUnos(Check1);  // which descriptions the list offers, no work of its own
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    // Typed descriptions must not become lines of the list: its lines stand in the same order as
    // dokumenti_, and an inserted one would shift the indexes after it.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setCompleter(nullptr);
    QFont stalni(QStringLiteral("Courier New"), 8);
    stalni.setStyleHint(QFont::TypeWriter);  // the list's columns line up in any fixed-pitch font
    Combo2->setFont(stalni);
    Combo2->installEventFilter(this);
    Combo2->lineEdit()->installEventFilter(this);
    labela("Label2(2)", QStringLiteral("Duguje / Potražuje"));
    Text3[0] = polje(QStringLiteral("Text3(0)"), QStringLiteral("0"));
    labela("Label2(3)", QStringLiteral("/"));
    Text3[1] = polje(QStringLiteral("Text3(1)"), QStringLiteral("0"));
    labela("Label2(1)", QStringLiteral("Napomena"))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNapomena = polje(QStringLiteral("txtNapomena"), QString());
    cmdSnimiStavku = dugme(QStringLiteral("cmdSnimiStavku"), QStringLiteral("Upiši stavku"));
    cmdBrisiStavku = dugme(QStringLiteral("cmdBrisiStavku"), QStringLiteral("Briši stavku"));
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setWordWrap(false);
    model_ = new ModelIzvoda(DataGrid1);
    lista_ = new ListaMreza(DataGrid1, this, model_);
    DataGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    DataGrid1->installEventFilter(this);
    // Mouse presses reach a table's viewport, not the table itself, so the viewport is filtered
    // too.
    DataGrid1->viewport()->installEventFilter(this);
    postaviMeni(QStringLiteral("mnuIzvodStavRep"));
    cmdSnimi = dugme(QStringLiteral("cmdSnimi"), QStringLiteral("&Snimi"));
    cmdOdustani = dugme(QStringLiteral("cmdOdustani"), QStringLiteral("&Izlaz"));
    for (QPushButton* b : {cmdSnimiStavku, cmdBrisiStavku, cmdSnimi, cmdOdustani}) b->setParent(this);
    // Enter on "Upiši stavku" presses it.
    cmdSnimiStavku->setAutoDefault(true);
    // The work's order: header, entry line, grid, the two bottom buttons.
    QWidget* red[] = {Text1[0], DTPicker1, Text1[2], Combo1, Check1, Combo2, Text3[0], Text3[1],
                      txtNapomena, cmdSnimiStavku, cmdBrisiStavku, DataGrid1, cmdSnimi, cmdOdustani};
    for (size_t i = 1; i < std::size(red); ++i) setTabOrder(red[i - 1], red[i]);

    resize(Twips::uPiksele(9015, this), Twips::uPiksele(8430, this));
    primeniRaspored();

    connect(cmdSnimiStavku, &QPushButton::clicked, this, &frmIzvodDok::cmdSnimiStavku_Click);
    connect(cmdBrisiStavku, &QPushButton::clicked, this, &frmIzvodDok::cmdBrisiStavku_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &frmIzvodDok::cmdSnimi_Click);
    connect(cmdOdustani, &QPushButton::clicked, this, &frmIzvodDok::cmdOdustani_Click);
    // currentIndexChanged also fires when code sets the partner, activated only when the user
    // picks one. The document list must follow both, but only a user's pick counts as typed work.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmIzvodDok::Combo1_Click);
    connect(Combo1, &QComboBox::activated, this, [this] { unosKucan_ = true; });
    // The picked index is stored before Combo2_Click runs. The textEdited handler below sets it
    // back to -1; that signal is not emitted for text set by code, so filling the box from a
    // handler does not mark the entry as typed.
    connect(Combo2, &QComboBox::activated, this, [this](int i) {
        izabranDokument_ = i;
        unosKucan_ = true;
        Combo2_Click();
    });
    // A description typed over the picked line is the typed text.
    connect(Combo2->lineEdit(), &QLineEdit::textEdited, this, [this] {
        izabranDokument_ = -1;
        unosKucan_ = true;
    });
    for (QLineEdit* e : {Text3[0], Text3[1], txtNapomena})
        connect(e, &QLineEdit::textEdited, this, [this] { unosKucan_ = true; });
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmIzvodDok::DataGrid1_RowColChange);
    connect(model_, &ModelUnosa::neispravno, this, [this](int, const QString& t) { poruka(t); });
}

// Positions come from a map in twips for the present window size. Combo1 must be placed by the
// first loop before its left edge is used as the limit for the captions.
void frmIzvodDok::primeniRaspored() {
    const auto m = raspored(Twips::uTwips(width(), this), Twips::uTwips(height(), this));
    for (auto it = m.constBegin(); it != m.constEnd(); ++it)
        if (QWidget* c = findChild<QWidget*>(it.key(), Qt::FindDirectChildrenOnly))
            Twips::postaviGeometriju(c, it->levo, it->vrh, it->sirina, it->visina);
    // Where the program's font is wider than the designed one, the captions of the entry
    // line reach further left (never over their boxes) and the date box shows its date.
    const int granica = Combo1->x() - 2;
    for (const char* ime : {"Label2(0)", "Check1", "Label2(2)", "Label2(1)"}) {
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(ime), Qt::FindDirectChildrenOnly);
        // A caption wider than all the room it has takes a smaller letter.
        for (QFont f = w->font(); w->sizeHint().width() > granica && f.pointSizeF() > 6.5;) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
            w->setFont(f);
        }
        // The right edge is put at granica and the caption grows to the left. With granica 100, a
        // text needing 70 starts at 30; a text needing 120 is held to 100 and starts at 0.
        const int treba = std::min(w->sizeHint().width(), granica);
        if (w->x() + w->width() > granica || w->width() < treba)
            w->setGeometry(std::max(0, granica - treba), w->y(), treba, w->height());
    }
    DTPicker1->resize(std::max(DTPicker1->width(), DTPicker1->sizeHint().width()), DTPicker1->height());
}

void frmIzvodDok::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    primeniRaspored();
    zadrziUGlavnom();
}

void frmIzvodDok::poruka(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }

// Rows of Combo1 match partneri_ by index, as Ucitavanje fills both together; 0 means no partner
// is chosen.
qint64 frmIzvodDok::izabraniPartner() const {
    const int i = Combo1->currentIndex();
    return i >= 0 && i < partneri_.size() ? partneri_[i].id : 0;
}

bool frmIzvodDok::Ucitavanje(Procedura& p) {
    mod_ = P::Mod;
    registar_ = P::RegID.toLongLong();
    const bool izmena = mod_ == QLatin1String("chg");
    if (izmena) {
        if (frmRegistratori* r = frmRegistratori::instanca())
            izvod_ = r->modelDokumenata()->vrednost(int(P::PozicijaReda), 0).toLongLong();
        Stari s;
        if (!p.korak([&] { s = citaj(izvod_); })) return false;
        if (!s.postoji) {
            // Deleted by another instance since the list was read: the editor does not open
            // (it goes once the load has ended), so no empty statement is offered for a save.
            poruka(QStringLiteral("Izvod je u međuvremenu obrisan. Ne može biti otvoren."));
            QTimer::singleShot(0, this, [this] { istovari(); });
            return false;
        }
        Text1[0]->setText(s.broj);
        DTPicker1->setDate(s.datum.isValid() ? s.datum : QDate::currentDate());
        verzija_ = s.verzija;
        // A stored statement's own register replaces the one taken from RegID.
        registar_ = s.registar;
    } else {
        DTPicker1->setDate(QDate::currentDate());
        // The proposal is kept beside the box, so the save can tell an untouched number from a
        // typed one; without a proposal the box starts empty.
        predlozeniBroj_ = Registri::brojPosle(P::SledeciBroj);
        Text1[0]->setText(predlozeniBroj_.value_or(QString()));
    }
    if (!p.radneTabele([&] { ucitajStavke(izmena ? izvod_ : 0); })) return false;
    if (!p.korak([&] { bezPartnera_ = nedostajuciPartneri(); })) return false;
    if (!p.korak([&] { partneri_ = Izvodi::partneri(); })) return false;
    {
        // Adding lines to an empty combo box selects the first one. Signals are blocked until the
        // index is back at -1, or Combo1_Click would read the documents of a partner nobody chose.
        const QSignalBlocker b(Combo1);
        Combo1->clear();
        QStringList imena;
        imena.reserve(partneri_.size());
        for (const Partner& x : partneri_) imena << x.naziv;
        Combo1->addItems(imena);
        Combo1->setCurrentIndex(-1);
    }
    double k = 1;
    if (!p.korak([&] { k = kurs(); })) return false;
    Funkcije::PrikaziOdPocetka(Text1[2], Funkcije::BrojZaUnos(k));
    Combo2->setEditText(QStringLiteral("dokument"));
    lista_->postavi(kolone(), upit());
    osveziStavke();
    if (!bezPartnera_.isEmpty()) poruka(porukaNedostajuPartneri());
    QString cvor;
    if (frmRegistratori* r = frmRegistratori::instanca())
        if (QTreeWidgetItem* c = r->TreeView1->currentItem()) cvor = c->text(0);
    setCaption(QStringLiteral("Izvodi : ") + cvor);
    poljaUKoraku();
    // Must come after the boxes and items are filled: what the load itself put there is then the
    // starting state, and not a change to ask about.
    otvoreno_ = uneto();
    return true;
}

QList<const QWidget*> frmIzvodDok::poljaStavke() const { return {Combo1, Combo2, Text3[0], Text3[1], txtNapomena}; }

// Boxes of the entry line are left out, as stavkaKucana answers for them. The query's fixed order
// matters: the same items read in another order could give another fingerprint and a needless
// question.
QByteArray frmIzvodDok::uneto() const {
    return otisakUnetog(kucanaPolja(poljaStavke()), QStringLiteral("SELECT * FROM ") + tmpkar() + QStringLiteral(" ORDER BY 1"));
}

bool frmIzvodDok::stavkaKucana() const { return unosKucan_ || kucanoU(poljaStavke()); }

// The open grid cell is committed first, so that uneto() finds its value in the working table; a
// cell that cannot be committed keeps the window open. With the entry line untouched and the
// fingerprint unchanged, no question is asked.
bool frmIzvodDok::smeDaSeZatvori() {
    if (!DelegatCelije::predajOdmah(DataGrid1)) return false;
    return (!stavkaKucana() && uneto() == otvoreno_) || odbaciUneto();
}

void frmIzvodDok::Istovarivanje(Procedura&) {
    // The working items stay where they are until the next load empties them.
    lista_->model()->zatvori();
    if (frmRegistratori* r = frmRegistratori::instanca()) {
        r->setEnabled(true);
        r->setFocus();
    }
}

// Rereading the grid can move its current row. The flag makes DataGrid1_RowColChange ignore that,
// which would otherwise overwrite the entry line with a row the user did not choose.
void frmIzvodDok::osveziStavke() {
    osvezavanje_ = true;
    lista_->osvezi();
    osvezavanje_ = false;
}

// Combo2 and dokumenti_ are cleared together, as an index into one is used in the other. Clearing
// Combo1 may run Combo1_Click, which returns at once for -1. The typed state is reset last, when
// the boxes hold their empty values.
void frmIzvodDok::ocistiUnos() {
    Text3[0]->setText(QStringLiteral("0"));
    Text3[1]->setText(QStringLiteral("0"));
    txtNapomena->clear();
    Combo2->clear();
    Combo2->setEditText(QString());
    dokumenti_.clear();
    izabranDokument_ = -1;
    Combo1->setCurrentIndex(-1);
    Combo1->setFocus();
    unosKucan_ = false;
    poljaUKoraku(poljaStavke());
}

// Without a chosen partner nothing happens. The boxes are emptied only after the item is written,
// so a refused or failed entry stays there to be corrected.
void frmIzvodDok::cmdSnimiStavku_Click() {
    if (Combo1->currentIndex() < 0) return;
    Procedura p(kIme, QStringLiteral("cmdSnimiStavku_Click"));
    // A value typed into the grid is the item's first.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    Unos u;
    u.partner = izabraniPartner();
    u.datum = DTPicker1->date();
    // With a picked line the description comes from dokumenti_, because the text in Combo2 is then
    // the formatted line of the list. Unticking Check1 or typing over the line makes the box's own
    // text count.
    const bool izListe = Check1->isChecked() && izabranDokument_ >= 0 && izabranDokument_ < dokumenti_.size();
    u.opis = izListe ? dokumenti_[izabranDokument_].opis : Combo2->currentText();
    u.duguje = Text3[0]->text();
    u.potrazuje = Text3[1]->text();
    u.kurs = Text1[2]->text();
    u.napomena = txtNapomena->text();
    const Provera pr = proveri(u);
    if (!pr.poruka.isEmpty()) {
        poruka(pr.poruka);
        QWidget* w = pr.polje == Polje::Opis        ? static_cast<QWidget*>(Combo2)
                     : pr.polje == Polje::Duguje    ? static_cast<QWidget*>(Text3[0])
                     : pr.polje == Polje::Potrazuje ? static_cast<QWidget*>(Text3[1])
                     : pr.polje == Polje::Kurs      ? static_cast<QWidget*>(Text1[2])
                                                    : static_cast<QWidget*>(txtNapomena);
        w->setFocus();
        return;
    }
    if (!p.radneTabele([&] { dodaj(u); })) return;
    osveziStavke();
    ocistiUnos();
}

void frmIzvodDok::cmdBrisiStavku_Click() {
    // The cell being typed into is closed first: no question stands over an open editor.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    const QModelIndex i = DataGrid1->currentIndex();
    if (!i.isValid() || i.row() >= model_->rowCount()) return;
    // The id is read before the question, so the item deleted is the one that was current when the
    // button was pressed.
    const qint64 id = model_->vrednost(i.row(), kId).toLongLong();
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brišete stavku "), Dijalozi::Dugmad::DaNe) !=
        Dijalozi::Odgovor::Da)
        return;
    Procedura p(kIme, QStringLiteral("cmdBrisiStavku_Click"));
    if (!p.radneTabele([&] { obrisi(id); })) return;
    osveziStavke();
}

// Fills the description list with the chosen partner's documents, also when code changes Combo1.
// With Check1 unticked it leaves the description as it is, and DataGrid1_RowColChange relies on
// that.
void frmIzvodDok::Combo1_Click() {
    if (Combo1->currentIndex() < 0 || !Check1->isChecked()) return;
    Procedura p(kIme, QStringLiteral("Combo1_Click"));
    // Emptied before the read: if the read fails, no lines of the previous partner remain to be
    // picked.
    Combo2->clear();
    dokumenti_.clear();
    izabranDokument_ = -1;
    if (!p.korak([&] { dokumenti_ = dokumenti(izabraniPartner()); })) return;
    QStringList linije;
    linije.reserve(dokumenti_.size());
    for (const Dokument& d : dokumenti_) linije << linija(d);
    Combo2->addItems(linije);
    // The first line added became current by itself; -1 leaves the choice to the user.
    Combo2->setCurrentIndex(-1);
}

// An entry with debit 1500 and credit 0 gives 0 in Text3[0] and 1500 in Text3[1]. An index outside
// dokumenti_ leaves the amounts alone.
void frmIzvodDok::Combo2_Click() {
    const int i = Combo2->currentIndex();
    if (i < 0 || i >= dokumenti_.size()) return;
    // The item answers the entry: its debit as credit, its credit as debit.
    Text3[1]->setText(Funkcije::BrojZaUnos(dokumenti_[i].duguje));
    Text3[0]->setText(Funkcije::BrojZaUnos(dokumenti_[i].potrazuje));
}

// Copies the row moved to into the entry line. The order matters: Check1 is unticked first, so
// that choosing the partner does not refill Combo2 and dokumenti_, and the typed state is reset
// only after the boxes are set.
void frmIzvodDok::DataGrid1_RowColChange() {
    if (osvezavanje_) return;
    const QModelIndex i = DataGrid1->currentIndex();
    if (!i.isValid() || i.row() >= model_->rowCount()) return;
    const int r = i.row();
    Check1->setChecked(false);
    // The item's own partner, by its id (two partners may share a name).
    const int pos = pozicija(partneri_, model_->vrednost(r, kPar).toLongLong());
    if (pos >= 0) Combo1->setCurrentIndex(pos);
    Combo2->setEditText(model_->vrednost(r, kOpis).toString());
    izabranDokument_ = -1;
    txtNapomena->setText(model_->vrednost(r, kNapomena).toString());
    // A NULL amount or rate gives an empty box instead of 0.
    auto broj = [&](int k) {
        const QVariant v = model_->vrednost(r, k);
        return v.isNull() ? QString() : Funkcije::BrojZaUnos(v.toDouble());
    };
    Text3[0]->setText(broj(kDuguje));
    Text3[1]->setText(broj(kPotrazuje));
    Funkcije::PrikaziOdPocetka(Text1[2], broj(kKurs));
    // A copy of a stored item, its rate in the rate box: nothing typed.
    unosKucan_ = false;
    // The rate box is not part of the entry line, so it is added here; otherwise the copied rate
    // would count in uneto() as a changed header.
    poljaUKoraku(poljaStavke() << Text1[2]);
}

void frmIzvodDok::cmdOdustani_Click() {
    // "&Izlaz" and Esc alike: unsaved work is dropped only when the user says so, asked once:
    // an entry typed into a statement otherwise as it was read, in the entry's own words.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    // The entry's own wording is used only if the unfinished entry is all that would be lost;
    // otherwise an empty string is passed.
    zatvori(stavkaKucana() && uneto() == otvoreno_ ? porukaNeupisaneStavke() : QString());
}

// Each refusal returns before istovari, so the window stays open with the work still in it. The
// items are not copied into the Snimak; only the count of rows the grid has loaded goes along.
void frmIzvodDok::cmdSnimi_Click() {
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    Snimak s;
    s.nov = mod_ != QLatin1String("chg");
    s.id = izvod_;
    s.verzija = verzija_;
    s.registar = registar_;
    s.broj = Text1[0]->text();
    if (s.nov) s.predlozeniBroj = predlozeniBroj_;
    s.datum = DTPicker1->date();
    s.vreme = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    s.bezPartneraPriOtvaranju = bezPartnera_;
    s.stavkiUMrezi = model_->ucitanoRedova();
    // An untouched proposal skips the number check. Spaces around it do not matter: with 15
    // proposed, a box holding 15 and a trailing space still counts as the proposal.
    const bool predlozen = s.nov && s.predlozeniBroj && s.broj.trimmed() == *s.predlozeniBroj;
    if (!predlozen && !broj(s.broj)) {
        poruka(porukaBroja());
        Text1[0]->setFocus();
        return;
    }
    // The rate box is checked as every editor's rate is: a number more than 0 and in range.
    if (QString greska; !UnosBroja::broj(Text1[2]->text(), UnosBroja::Vrsta::Kurs, QStringLiteral("Kurs"), &greska)) {
        poruka(greska);
        Text1[2]->setFocus();
        return;
    }
    QString odbijeno;
    Rezultat r;
    if (!Snimanje::upisiIzUrednika(p, [&] { r = snimi(s); }, odbijeno)) {
        if (!odbijeno.isEmpty()) poruka(odbijeno);
        return;
    }
    if (predlozen)
        if (const QString b = Snimanje::porukaDrugiBroj(s.broj.trimmed(), r.broj); !b.isEmpty()) poruka(b);
    // Only the locals s and r are used from here on, so the announcement does not read members of
    // a window that has just been unloaded.
    istovari();
    SnimljenDokument::objavi(s.registar, s.nov, r.id);
}

// Focus and mouse events are acted on and then passed to the base class, while an Enter handled
// here is consumed, so the control itself does not see it.
bool frmIzvodDok::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && o == DataGrid1->viewport()) P::AktivnaForma = Name();
    if (e->type() == QEvent::FocusIn) {
        if (auto* t = qobject_cast<QLineEdit*>(o); t && (t == Text1[0] || t == Text1[2] || t == Text3[0] || t == Text3[1]))
            Funkcije::IzaberiOdPocetka(t);
        // The description list opens as the user enters the box, never when the focus comes
        // back from the list itself (or from another window): closing the list would open it
        // again and hold the pointer and the keys for good. F4 and Alt+Down open it too.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        const bool vracen = r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason;
        if ((o == Combo2 || o == Combo2->lineEdit()) && !vracen && Combo2->count() > 0 && !listaOtvara_) {
            // One entry can bring focus events for both the combo box and its line edit; the flag
            // lets only one opening be queued. The opening waits for the event loop and then
            // checks the focus again, in case it has moved on.
            listaOtvara_ = true;
            QTimer::singleShot(0, Combo2, [this] {
                listaOtvara_ = false;
                if ((Combo2->hasFocus() || Combo2->lineEdit()->hasFocus()) && !Combo2->view()->isVisible())
                    Combo2->showPopup();
            });
        }
    }
    if (e->type() != QEvent::KeyPress) return ProzorListe::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return ProzorListe::eventFilter(o, e);
    if (o == DataGrid1) {
        const QModelIndex i = DataGrid1->currentIndex();
        if (i.isValid() && i.row() + 1 < model_->rowCount())
            DataGrid1->setCurrentIndex(model_->index(i.row() + 1, i.column()));
        return true;
    }
    // Without a partner the first Enter picks the first one in the list, which also loads its
    // documents if Check1 is ticked; the next Enter moves on to the description.
    if (o == Combo1) {
        if (Combo1->currentIndex() >= 0)
            Combo2->setFocus();
        else if (Combo1->count() > 0)
            Combo1->setCurrentIndex(0);
        return true;
    }
    if (o == Combo2 || o == Combo2->lineEdit()) {
        Text3[0]->setFocus();
        return true;
    }
    if (o == DTPicker1) {
        Text1[2]->setFocus();
        return true;
    }
    // Together with the branches above, Enter leads from the number through date, rate, partner,
    // description, debit, credit and note to cmdSnimiStavku. Check1 is passed over.
    const QList<QPair<QObject*, QWidget*>> redosled = {{Text1[0], DTPicker1}, {Text1[2], Combo1}, {Text3[0], Text3[1]},
                                                       {Text3[1], txtNapomena}, {txtNapomena, cmdSnimiStavku}};
    for (const auto& [od, ka] : redosled) {
        if (o != od) continue;
        ka->setFocus();
        return true;
    }
    return ProzorListe::eventFilter(o, e);
}

// Esc takes the same way out as the button, question included; with a modifier held it is left to
// the base class.
void frmIzvodDok::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdOdustani_Click();
        return;
    }
    ProzorListe::keyPressEvent(e);
}
