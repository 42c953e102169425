/*
 * Shows the stock of one warehouse in a grid beside a tree of article kinds, and starts edits,
 * deletions, recounts, the article card and the printed list from there. Choosing a warehouse
 * fills zalPolja_; the kind, stock and text controls each write their own query part into the
 * shared Promenljive variables, and RePop() rebuilds the grid from those parts. Handlers wrap
 * database work in Procedura steps or writes, which return false on failure. The card and the
 * printed list are opened by functions handed in before the window is built. The long price check
 * lets events run between its writes, so it tests that the window still exists before using it
 * again.
 */
#include "stock/frmZalihe.h"

#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "data/CekanjeRadnje.h"
#include "masterdata/frmNovi.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QPointer>
#include <QProgressDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace P = Promenljive;
namespace Z = PregledZaliha;

namespace {
// The one name under which the window is registered, found, unloaded and named in its procedures;
// the four have to agree.
const QString kIme = QStringLiteral("frmZalihe");

// Holds the builder of the printed list, shared by every instance of the window. As a
// function-local static it is made on first use, so it can be set before any window exists; until
// then it is empty and tests false.
frmZalihe::Pregled& pregled() {
    static frmZalihe::Pregled p;
    return p;
}

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <class T>
T* imenovan(T* w, const char* ime) {
    w->setObjectName(QString::fromLatin1(ime));
    return w;
}

// The hourglass over the window for the life of a command, whichever way it ends.
struct Pesak {
    // Qt keeps override cursors on a stack, so each object must be matched by one restore. The
    // destructor gives that on early returns and exceptions too, and nested hourglasses end in the
    // right order.
    Pesak() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Pesak() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

namespace {
// The opener of the article card, kept the same way as pregled(): empty until postaviKarticu() is
// called, and tested before it is used.
std::function<void(const frmZalihe::ZahtevKartice&)>& kartica() {
    static std::function<void(const frmZalihe::ZahtevKartice&)> f;
    return f;
}
}  // namespace

// Builds the controls, sets which commands are enabled, and connects the signals last, so nothing
// done while building reaches a handler. No data is read here; that is left to Ucitavanje().
frmZalihe::frmZalihe(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Zalihe"));
    setFont(fontProzora());

    Combo1 = imenovan(new QComboBox, "Combo1");
    Combo1->setFixedWidth(233);
    Command1 = dugme(QStringLiteral("Command1"), QStringLiteral("+"));
    Command1->setToolTip(QStringLiteral("Otvaranje novog magacina"));
    Check1 = imenovan(new QCheckBox(QStringLiteral("Artikli <> 0")), "Check1");
    Check1->setToolTip(QStringLiteral("Prikazivanje samo onih artikala koji imaju stanje"));
    cmdRefresh = dugme(QStringLiteral("cmdRefresh"), QStringLiteral("⟳"));
    cmdRefresh->setToolTip(QStringLiteral("Preračun zaliha"));

    Frame1 = imenovan(new QGroupBox(QStringLiteral("Vrste artikala")), "Frame1");
    // A kind chosen with the keyboard acts as the node click.
    auto* stablo = new StabloCvorova;
    // The cast makes imenovan() return the member's type, while stablo keeps the derived type that
    // the cvorIzabran connection below needs.
    TreeView1 = imenovan(static_cast<QTreeWidget*>(stablo), "TreeView1");
    TreeView1->setHeaderHidden(true);
    Check2 = imenovan(new QCheckBox(QStringLiteral("Uključi i podvrste")), "Check2");
    cmdNovVrs = dugme(QStringLiteral("cmdNovVrs"), QStringLiteral("Nova"));
    cmdIzmenaVrs = dugme(QStringLiteral("cmdIzmenaVrs"), QStringLiteral("Izmena"));
    cmdBrisiVrs = dugme(QStringLiteral("cmdBrisiVrs"), QStringLiteral("Briši"));
    auto* l1 = new QVBoxLayout(Frame1);
    l1->addWidget(TreeView1, 1);
    l1->addWidget(Check2);
    auto* d1 = new QHBoxLayout;
    for (QPushButton* b : {cmdNovVrs, cmdIzmenaVrs, cmdBrisiVrs}) d1->addWidget(b);
    l1->addLayout(d1);
    Frame1->setFixedWidth(265);

    Frame2 = imenovan(new QGroupBox(QStringLiteral("Zalihe")), "Frame2");
    DataGrid1 = imenovan(new QTableView, "DataGrid1");
    // The pointer is not kept here; the rest of the window reaches the list through lista().
    new ListaMreza(DataGrid1, this);
    postaviMeni(QStringLiteral("mnuZaliheRep"));
    Label1 = imenovan(new QLabel, "Label1");
    Label1->setMinimumWidth(120);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkFilter = imenovan(new QCheckBox(QStringLiteral("Filter")), "chkFilter");
    txtFilter = imenovan(new QLineEdit(QStringLiteral("filter...")), "txtFilter");
    cmdNovi = dugme(QStringLiteral("cmdNovi"), QStringLiteral("&Novi"));
    cmdIzmena = dugme(QStringLiteral("cmdIzmena"), QStringLiteral("Iz&mena"));
    cmdBrisi = dugme(QStringLiteral("cmdBrisi"), QStringLiteral("&Briši"));
    cmdPregled = dugme(QStringLiteral("cmdPregled"), QStringLiteral("&Kartica"));
    cmdStampa = dugme(QStringLiteral("cmdŠtampa"), QStringLiteral("Štam&pa"));
    auto* l2 = new QVBoxLayout(Frame2);
    auto* f = new QHBoxLayout;
    f->addWidget(txtFilter);
    f->addWidget(chkFilter);
    f->addStretch();
    f->addWidget(Label1);
    l2->addLayout(f);
    l2->addWidget(DataGrid1, 1);
    auto* d2 = new QHBoxLayout;
    for (QPushButton* b : {cmdNovi, cmdIzmena, cmdBrisi, cmdPregled, cmdStampa}) d2->addWidget(b);
    d2->addStretch();
    l2->addLayout(d2);

    auto* glavni = new QVBoxLayout(this);
    auto* gore = new QHBoxLayout;
    gore->addWidget(Combo1);
    gore->addWidget(Command1);
    gore->addWidget(Check1);
    gore->addWidget(cmdRefresh);
    gore->addStretch();
    glavni->addLayout(gore);
    auto* sredina = new QHBoxLayout;
    sredina->addWidget(Frame1);
    sredina->addWidget(Frame2, 1);
    glavni->addLayout(sredina, 1);
    resize(900, 560);

    // The article card and the printed list open in the result viewer, each through the
    // builder the program gives.
    cmdPregled->setEnabled(bool(kartica()));
    // Both buttons are set once, from what the program has given by now. A builder handed in later
    // does not enable them in a window already open, so postaviKarticu() and postaviPregled()
    // belong before the window is created.
    cmdStampa->setEnabled(bool(pregled()));
    // The kind commands work on the current node, so they stay disabled until the tree reports a
    // chosen one.
    for (QPushButton* b : {cmdNovVrs, cmdIzmenaVrs, cmdBrisiVrs}) b->setEnabled(false);

    // QComboBox emits activated only for a choice made by the user. Setting the index from code
    // does not arrive here, which is why Ucitavanje() calls Combo1_Click() itself.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(stablo, &StabloCvorova::cvorIzabran, this, [this](QTreeWidgetItem* c) {
        for (QPushButton* b : {cmdNovVrs, cmdIzmenaVrs, cmdBrisiVrs}) b->setEnabled(true);
        TreeView1_NodeClick(c);
    });
    // These boxes use clicked, which setChecked() does not emit. chkFilter_Click() can therefore
    // set its own box without calling itself again.
    connect(Check1, &QCheckBox::clicked, this, &frmZalihe::Check1_Click);
    connect(Check2, &QCheckBox::clicked, this, &frmZalihe::Check2_Click);
    connect(chkFilter, &QCheckBox::clicked, this, &frmZalihe::chkFilter_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmZalihe::cmdRefresh_Click);
    connect(Command1, &QPushButton::clicked, this, &frmZalihe::Command1_Click);
    connect(cmdNovi, &QPushButton::clicked, this, &frmZalihe::cmdNovi_Click);
    connect(cmdIzmena, &QPushButton::clicked, this, &frmZalihe::cmdIzmena_Click);
    connect(cmdBrisi, &QPushButton::clicked, this, &frmZalihe::cmdBrisi_Click);
    connect(cmdNovVrs, &QPushButton::clicked, this, &frmZalihe::cmdNovVrs_Click);
    connect(cmdIzmenaVrs, &QPushButton::clicked, this, &frmZalihe::cmdIzmenaVrs_Click);
    connect(cmdBrisiVrs, &QPushButton::clicked, this, &frmZalihe::cmdBrisiVrs_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmZalihe::cmdStampa_Click);
    connect(cmdPregled, &QPushButton::clicked, this, &frmZalihe::cmdPregled_Click);
    connect(lista(), &ListaMreza::pretragaPromenjena, Label1, &QLabel::setText);
    // A sort made in the grid is kept in the shared query parts, outside the window, so it is not
    // lost with the grid's current contents.
    connect(lista(), &ListaMreza::sortirano, this, [](const DeoUpita& order, const DeoUpita& smer) {
        P::ZalOrder = order;
        P::ZalSmer = smer;
    });
    // The tree's viewport is listed beside the tree because mouse events of a scroll area arrive
    // at the viewport, while key events go to the widget itself. The list type is spelled out
    // since the pointers have different classes.
    for (QWidget* w : std::initializer_list<QWidget*>{TreeView1, TreeView1->viewport(), txtFilter, Combo1, Label1})
        w->installEventFilter(this);
}

// Gives the registry a factory, so the window is created by name when it is asked for.
void frmZalihe::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmZalihe; }, true);
}

void frmZalihe::postaviPregled(Pregled p) { pregled() = std::move(p); }


// The grid's columns for the chosen warehouse followed by two numeric ones that the grid itself
// does not show. They describe the rows of spisak_, so the two have to change together.
QList<KolonaListe> frmZalihe::koloneSpiska() const {
    QList<KolonaListe> k = Z::kolone(zalPolja_);
    for (const char* polje : {"NabavnaVrednost", "ProdajnaVrednost"}) k.append({QString::fromLatin1(polje), VrstaKolone::Broj, {}, {}});
    return k;
}

// Null when the registry finds no window under the name, since qobject_cast passes null through.
frmZalihe* frmZalihe::instanca() { return qobject_cast<frmZalihe*>(RegistarProzora::nadji(kIme)); }

// With no current node the answer is the root's key, so callers treat "nothing chosen" and "all
// kinds" alike.
QString frmZalihe::izabranaVrsta() {
    QTreeWidgetItem* c = TreeView1->currentItem();
    return c ? Stablo::kljuc(c) : QStringLiteral("n0");
}

// Reads the kinds again and then restores which nodes were open; the order matters because only
// nodes already loaded can be expanded. The tree gets the focus even when the reading failed.
void frmZalihe::osveziVrste() {
    Procedura p(kIme, QStringLiteral("osveziVrste"));
    p.korak([&] {
        Funkcije::Ucitaj_vrste(this);
        Funkcije::UcitajExpand(QStringLiteral("vrste"), TreeView1);
    });
    TreeView1->setFocus();
}

// The combo's position is an index into magacini_, so both must be filled in the same order.
// Returns 0 when no item is chosen or the position falls outside the list; 0 stands for "no
// warehouse" and raises no error, unlike magacin().
qint64 frmZalihe::izabraniMagacin() const {
    const int i = Combo1->currentIndex();
    return i >= 0 && i < magacini_.size() ? magacini_.at(i).id : 0;
}

QString frmZalihe::nazivMagacina() const { return Combo1->currentText(); }

// The row of the current cell, or -1. The row is also compared with the model's count, so an index
// past the rows now held is not used to read values.
int frmZalihe::tekuciRed() const {
    const QModelIndex i = DataGrid1->currentIndex();
    return i.isValid() && i.row() < lista()->model()->rowCount() ? i.row() : -1;
}

// ---------------------------------------------------------------------------------------
// Load, warehouse, requery

bool frmZalihe::Ucitavanje(Procedura& p) {
    // The flag is shared and Shift+Enter in the grid clears it for an orders card. Loading sets it
    // again, so a choice made in an earlier window does not carry over.
    P::StvarniDokumenti = true;
    int pocetna = -1;
    if (!p.korak([&] {
            magacini_ = Z::magacini();
            Combo1->clear();
            // Filled in step with the combo, so position i means the same warehouse in
            // P::MagacinID, in magacini_ and on the screen.
            P::MagacinID.clear();
            for (const Z::Magacin& m : magacini_) {
                Combo1->addItem(m.naziv);
                P::MagacinID << m.id;
            }
            pocetna = Z::pocetnaPozicija(magacini_, P::DefaultMagacin);
        }))
        return false;
    // Adding the first item to an empty QComboBox makes it current. Going back to -1 keeps the
    // first warehouse from looking chosen when no starting one is found.
    Combo1->setCurrentIndex(-1);
    Z::podrazumevano();
    // The result is not tested: if the kinds cannot be read, the window still opens with its
    // warehouses.
    p.korak([&] {
        Funkcije::Ucitaj_vrste(this);
        Funkcije::UcitajExpand(QStringLiteral("vrste"), TreeView1);
    });
    // setChecked() does not emit clicked, so the handler is called by hand to bring
    // ukljuciPodvrste_ in line with the box.
    Check2->setChecked(true);
    Check2_Click();
    // A negative position means there is no warehouse to start with. zalPolja_ then stays empty
    // and so does the grid, until the user picks one.
    if (pocetna >= 0) {
        Combo1->setCurrentIndex(pocetna);
        Combo1_Click();
    }
    return true;
}

// Saves the open nodes under the same key "vrste" that UcitajExpand() reads at the next loading.
void frmZalihe::Istovarivanje(Procedura& p) {
    p.korak([&] { Funkcije::SnimiExpand(QStringLiteral("vrste"), TreeView1); });
}

// The strict form of izabraniMagacin(): a missing choice is thrown as error 9, so a step that
// calls it ends there and nothing runs for warehouse 0.
qint64 frmZalihe::magacin() const {
    const qint64 m = izabraniMagacin();
    if (m == 0) throw GreskaIzuzetak(9, QStringLiteral("Indeks izvan opsega"));
    return m;
}

// zalPolja_ is replaced only when the choice succeeds; after a failure the grid keeps the
// warehouse it showed.
void frmZalihe::Combo1_Click() {
    Procedura p(kIme, QStringLiteral("Combo1_Click"));
    if (!p.korak([&] { zalPolja_ = Z::izaberiMagacin(magacin()); })) return;
    RePop();
}

void frmZalihe::RePop() {
    // No warehouse chosen in this window yet: the grid stays empty (the query parts may
    // still hold another window's or an earlier opening's).
    if (zalPolja_.isEmpty()) return;
    // Columns and query are handed over together, both for the warehouse now chosen, and only then
    // are the rows read. Changing a filter without calling RePop() leaves the grid as it was.
    lista()->postavi(Z::kolone(zalPolja_), Z::upit());
    lista()->osvezi(OblikGreske::ObavestenjeGreska);
}

// The common body of the refresh button and the double click on the count; the name passed in is
// the one the procedure runs under. The grid is read again even when the recount failed.
void frmZalihe::prebroj(const QString& procedura) {
    Procedura p(kIme, procedura);
    qint64 mag = 0;
    // Provera_Kolicina() is a procedure with its own write: it shows its failure and rolls back by
    // itself, so its result is not needed here.
    if (p.korak([&] { mag = magacin(); })) Funkcije::Provera_Kolicina(mag);
    RePop();
}

void frmZalihe::cmdRefresh_Click() {
    Pesak pesak;
    prebroj(QStringLiteral("cmdRefresh_Click"));
}

void frmZalihe::Label1_DblClick() { prebroj(QStringLiteral("Label1_DblClick")); }

// ---------------------------------------------------------------------------------------
// Filters

void frmZalihe::TreeView1_NodeClick(QTreeWidgetItem* cvor) {
    if (!cvor) return;
    Procedura p(kIme, QStringLiteral("TreeView1_NodeClick"));
    // The root's key is "n0"; any other key is one letter followed by the kind's id. For "v12",
    // mid(1, 10) gives "12" and the id is 12.
    const QString kljuc = Stablo::kljuc(cvor);
    if (kljuc == QLatin1String("n0")) {
        // A filter that is switched off is stored as a single blank, here and in the two filter
        // boxes.
        P::FilterVrste = DeoUpita(QStringLiteral(" "));
        izabranaVrstaNaziv_ = QStringLiteral("Sve");
    } else {
        const qint64 id = kljuc.mid(1, 10).toLongLong();
        // Without subkinds the filter holds just this id; with them the list from podvrste()
        // replaces it. If that reading fails the handler leaves before changing anything, so
        // filter, caption and grid still agree.
        QList<qint64> ids{id};
        if (ukljuciPodvrste_ && !p.korak([&] { ids = Z::podvrste(id); })) return;
        P::FilterVrste = Z::filterVrsta(ids);
        izabranaVrstaNaziv_ = cvor->text(0);
    }
    TreeView1->setCurrentItem(cvor);
    setCaption(QStringLiteral("Zalihe : ") + izabranaVrstaNaziv_);
    RePop();
    Stablo::podebljajTekuci(TreeView1);
}

// Only remembers the setting. The grid keeps its rows, and the next click on a kind uses the new
// value.
void frmZalihe::Check2_Click() { ukljuciPodvrste_ = Check2->isChecked(); }

void frmZalihe::Check1_Click() {
    Procedura p(kIme, QStringLiteral("Check1_Click"));
    if (Check1->isChecked()) {
        // The condition depends on the warehouse, so one must be chosen. On an error the handler
        // leaves with the earlier filter and grid untouched.
        p.korak([&] { P::FilterStanje = Z::filterStanja(magacin()); });
        if (p.zavrsena()) return;
    } else {
        P::FilterStanje = DeoUpita(QStringLiteral(" "));
    }
    RePop();
}

// Toggles by filterUkljucen_ and not by the box, because the filter field's key handling calls
// this too, without a click on the box. The box is set from the flag at the end, so both ways
// leave them equal.
void frmZalihe::chkFilter_Click() {
    if (filterUkljucen_) {
        P::FilterTekst = DeoUpita(QStringLiteral(" "));
        tekstFiltera_.clear();
        RePop();
        filterUkljucen_ = false;
    } else {
        // An empty condition is not applied and the grid is not read again, but the filter still
        // counts as switched on, so the next call takes the other branch.
        const DeoUpita f = Z::filterTeksta(zalPolja_, txtFilter->text());
        if (!f.isEmpty()) {
            P::FilterTekst = f;
            tekstFiltera_ = txtFilter->text();
            RePop();
        }
        filterUkljucen_ = true;
    }
    chkFilter->setChecked(filterUkljucen_);
    txtFilter->setFocus();
    txtFilter->selectAll();
}

// Replaces the text filter outright instead of toggling it. tekstFiltera_ is shared with
// chkFilter_Click(), so text applied there is what the box proposes here.
void frmZalihe::mnuFilterArtikala_Click() {
    // The box proposes the text of the filter now applied; Cancel filters by the empty text.
    const std::optional<QString> t = Dijalozi::tekuci().unos(QStringLiteral("Unesite podatak za filter:"),
                                                             QStringLiteral("Filter artikala"), tekstFiltera_);
    tekstFiltera_ = t.value_or(QString());
    P::FilterTekst = Z::filterTeksta(zalPolja_, tekstFiltera_);
    RePop();
}

// ---------------------------------------------------------------------------------------
// Articles and kinds

void frmZalihe::cmdNovi_Click() {
    P::Vrsta = QStringLiteral("art");
    P::Mod = QStringLiteral("new");
    // The form is waited for while events run, and this window may be destroyed meanwhile. The
    // guarded pointer turns null then and the grid is left alone.
    QPointer<frmZalihe> ja = this;
    frmNovi::otvoriICekaj({QStringLiteral("art"), QStringLiteral("new"), this});
    // The grid again whether the article was saved or not.
    if (ja) RePop();
}

void frmZalihe::cmdIzmena_Click() {
    const int red = tekuciRed();
    if (red < 0) return;
    P::Vrsta = QStringLiteral("art");
    P::Mod = QStringLiteral("chg");
    // Column 0 of the grid is the article's id. The request carries just the kind of record, the
    // mode and the window, so the id travels in the shared P::IzmenaID and must be set before the
    // form opens.
    P::IzmenaID = lista()->model()->vrednost(red, 0).toLongLong();
    frmNovi::otvori({QStringLiteral("art"), QStringLiteral("chg"), this});
}

// Goes in three stages: ask whether the article may be deleted, confirm with the user, delete. Id,
// code and name are copied from the grid first, so the rest does not depend on the current row
// staying the same.
void frmZalihe::cmdBrisi_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisi_Click"));
    const int red = tekuciRed();
    if (red < 0) return;
    ListaModel* m = lista()->model();
    const qint64 art = m->vrednost(red, 0).toLongLong();
    const QString sif = m->vrednost(red, 1).toString(), naziv = m->vrednost(red, 2).toString();
    QString zabrana;
    {
        // The inner block ends the hourglass before any message box opens.
        Pesak pesak;
        if (!p.korak([&] { zabrana = Z::zabranaBrisanjaArtikla(art); })) return;
    }
    if (!zabrana.isEmpty()) {
        Dijalozi::tekuci().poruka(zabrana);
        return;
    }
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brišete artikal '") + sif + QLatin1Char(' ') + naziv +
                                      QStringLiteral("' ?"),
                                  Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    Pesak pesak;
    // The deletion returns its own refusal, since things can change while the question is on the
    // screen. A refusal is shown like the first one, and the grid is read again only after a real
    // deletion.
    if (!p.upis([&] { zabrana = Z::obrisiArtikal(art); })) return;
    if (!zabrana.isEmpty()) {
        Dijalozi::tekuci().poruka(zabrana);
        return;
    }
    RePop();
}

void frmZalihe::cmdNovVrs_Click() {
    P::Vrsta = QStringLiteral("vrs");
    P::Mod = QStringLiteral("new");
    frmNovi::otvori({QStringLiteral("vrs"), QStringLiteral("new"), this});
}

void frmZalihe::cmdIzmenaVrs_Click() {
    // The root is not a record that can be edited; izabranaVrsta() gives the same key when nothing
    // is chosen, so that case ends here too.
    if (izabranaVrsta() == QLatin1String("n0")) return;
    P::Vrsta = QStringLiteral("vrs");
    P::Mod = QStringLiteral("chg");
    frmNovi::otvori({QStringLiteral("vrs"), QStringLiteral("chg"), this});
}

void frmZalihe::cmdBrisiVrs_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisiVrs_Click"));
    QTreeWidgetItem* c = TreeView1->currentItem();
    if (!c) return;
    const qint64 v = Stablo::id(c).toLongLong();
    // Starts as Koren, a value that refuses, so deletion depends on an explicit Moze from the
    // check.
    auto b = Z::BrisanjeVrste::Koren;
    if (!p.korak([&] { b = Z::mozeBrisanjeVrste(v); })) return;
    // The root stands for every kind: it is never deleted.
    if (b == Z::BrisanjeVrste::Koren) return;
    if (b != Z::BrisanjeVrste::Moze) {
        Dijalozi::tekuci().poruka(Z::poruka(b));
        return;
    }
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brisete vrstu : ") + c->text(0),
                                  Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    // The condition is evaluated again inside the write, after the user has answered. Only Moze
    // leads on to removing the node.
    if (!p.upis([&] { b = Z::obrisiVrstu(v); })) return;
    if (b != Z::BrisanjeVrste::Moze) {
        Dijalozi::tekuci().poruka(Z::poruka(b));
        return;
    }
    // The node goes; the tree is not read again.
    if (QTreeWidgetItem* c2 = Stablo::nadji(TreeView1, QStringLiteral("v%1").arg(v))) delete c2;
    TreeView1->setFocus();
}

void frmZalihe::cmdStampa_Click() {
    Procedura p(kIme, QStringLiteral("cmdŠtampa_Click"));
    qint64 mag = 0;
    if (!p.korak([&] { mag = magacin(); })) return;
    // frmKartica is unloaded before the shared P fields below are overwritten. If the unloading
    // fails, the handler stops and those fields keep their values.
    if (!p.korak([&] { RegistarProzora::istovari(QStringLiteral("frmKartica")); })) return;
    if (!p.korak([&] { spisak_ = Z::spisak(mag, nazivMagacina(), Check1->isChecked(), QDate::currentDate()); })) return;
    P::Naslov = spisak_.naslov;
    P::Vrsta = QStringLiteral("sal");
    P::KarSelect = spisak_.select;
    P::KarWhere = spisak_.where;
    P::KarOrder = spisak_.order;
    // Cleared so that no sort direction from an earlier list is joined to this order.
    P::KarSmer.clear();
    if (pregled()) p.korak([&] { pregled()(spisak_, koloneSpiska()); });
}

void frmZalihe::postaviKarticu(std::function<void(const ZahtevKartice&)> f) { kartica() = std::move(f); }

void frmZalihe::cmdPregled_Click() {
    Procedura p(kIme, QStringLiteral("cmdPregled_Click"));
    // Needed although the button is disabled without an opener: F5 and Enter in the grid call this
    // method directly.
    if (!kartica()) return;
    const int red = tekuciRed();
    if (red < 0) {
        DataGrid1->setFocus();
        return;
    }
    ZahtevKartice z;
    // Uses the form that returns 0, so without a warehouse the command ends quietly instead of
    // showing error 9.
    z.magacin = izabraniMagacin();
    if (z.magacin == 0) return;
    ListaModel* m = lista()->model();
    z.artikal = m->vrednost(red, 0).toLongLong();
    z.sifra = m->vrednost(red, 1).toString();
    z.naziv = m->vrednost(red, 2).toString();
    z.nazivMagacina = nazivMagacina();
    P::Vrsta = QStringLiteral("art");
    // The dates are asked for before the opener runs, so a card it builds can use them.
    Funkcije::IzborDatuma();
    p.korak([&] { kartica()(z); });
}

void frmZalihe::Command1_Click() {
    // The window goes first; the warehouse register opens after it.
    QTimer::singleShot(0, [] {
        // Unloading can destroy this window, so the lambda captures nothing and touches no member
        // afterwards. Run straight from the click, it could delete the button while its signal is
        // still being handled.
        RegistarProzora::istovari(kIme);
        Procedura p(kIme, QStringLiteral("Command1_Click"));
        p.korak([] { RegistarProzora::prikazi(QStringLiteral("frmMagacin")); });
    });
}

// ---------------------------------------------------------------------------------------
// Keys

void frmZalihe::DataGrid1_KeyDown(int taster, bool shift) {
    // Reached from eventFilter(), which has already picked the keys; shift is true for Shift
    // alone.
    switch (taster) {
    case Qt::Key_F3: txtFilter->setFocus(); break;
    case Qt::Key_Escape: TreeView1->setFocus(); break;
    case Qt::Key_F8: F8(shift); break;
    case Qt::Key_F9: F9(shift); break;
    default: break;
    }
}

// F8 checks the current article's purchase price; Shift+F8 asks first and then goes through all
// shown articles and the warehouse's stock. Answering No writes nothing, but the grid is still
// read again.
void frmZalihe::F8(bool shift) {
    Procedura p(kIme, QStringLiteral("DataGrid1_KeyDown"));
    const qint64 mag = izabraniMagacin();
    const QString magNaziv = nazivMagacina();
    // Keeps another F8 from starting in the grid while the long check processes events. It is
    // enabled again at the end, except when the window is gone and must not be touched.
    DataGrid1->setEnabled(false);
    const bool sve =
        shift && Dijalozi::tekuci().poruka(
                     QStringLiteral("Da li želite proveru i upis količina i nabavnih cena za sve artikle za odabrani "
                                    "magacin?\n(Napomena: U zavisnosti od broja artikala, količine dokumenata i "
                                    "brzine računara ova operacija može potrajati duže vreme.)"),
                     Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da;
    {
        Pesak pesak;
        if (!shift) {
            const int red = tekuciRed();
            if (red >= 0) {
                ListaModel* m = lista()->model();
                const qint64 art = m->vrednost(red, 0).toLongLong();
                Zalihe::ProsekRezultat r;
                // The card is read first, without holding other instances; a card whose stored
                // prices are far from its walk's is corrected in short writes before the write.
                // Another's write lock is waited for once in all.
                const CekanjeRadnje cekanje;
                // Filled outside the write and passed into it, so the write itself is kept short.
                // The && chain skips the write when the reading failed, and the message appears
                // only when the write succeeded and the walk reached its bound.
                Zalihe::Kartica::Unapred unapred;
                if (p.korak([&] { unapred = Zalihe::procitajIIspravi({art}); }) && p.upis([&] {
                        r = Z::proveriNabavnuCenu(art, m->vrednost(red, 1).toString(), m->vrednost(red, 2).toString(),
                                                  mag, magNaziv, &unapred);
                    }) &&
                    r.granica)
                    Dijalozi::tekuci().poruka(Zalihe::porukaGranice(art, r.ponavljanja));
            }
        } else if (sve) {
            // The warehouse's stock and the shown articles' prices, in short writes: the
            // shown articles are recounted and walked, then the warehouse's other articles
            // recounted.
            QList<qint64> artikli, ostali;
            // The articles come from the query the grid is running, so the filters in force decide
            // which ones are walked. The log entry is a write of its own before the work, so it
            // remains even if the check is stopped.
            if (p.korak([&] {
                    artikli = Z::artikliUpita(lista()->model()->upitKojiRadi());
                    ostali = Z::ostaliArtikli(artikli);
                }) &&
                p.upis([&] { Funkcije::UpisiLog(Z::logSviArtikli(mag, magNaziv)); }) &&
                !proveriCene(magacin(), artikli, ostali)) {
                return;  // the window is gone
            }
        }
    }
    // Choosing the warehouse again also renews its columns before the grid is read. Without a
    // warehouse this is skipped, as it would only raise error 9.
    if (mag != 0) Combo1_Click();
    DataGrid1->setEnabled(true);
    DataGrid1->setFocus();
}

// Returns false only when the window is gone, and the caller must then leave without touching a
// member. An error or a stop by the user is reported here and still returns true.
bool frmZalihe::proveriCene(qint64 mag, const QList<qint64>& artikli, const QList<qint64>& ostali) {
    // Esc (or "Prekini") between the writes stops; what was written stays. Events are
    // processed between the writes: the window may be closed meanwhile (the program shut down).
    const QPointer<frmZalihe> prozor(this);
    // The progress moves with the walk's work (the articles' lines walked), in thousandths.
    constexpr int kNapredak = 1000;
    const QPointer<QProgressDialog> napredak =
        new QProgressDialog(QStringLiteral("Provera i upis količina i nabavnih cena..."), QStringLiteral("Prekini"), 0,
                            kNapredak, this);
    // Closing deletes the dialog, so napredak can become null at any point where events run; that
    // is why it is a QPointer and is tested before use.
    napredak->setAttribute(Qt::WA_DeleteOnClose);
    napredak->setObjectName(QStringLiteral("napredak"));
    napredak->setWindowTitle(QStringLiteral("Zalihe"));
    napredak->setWindowModality(Qt::WindowModal);
    // Without this Qt waits to see whether the work is long before it shows the dialog.
    napredak->setMinimumDuration(0);
    // Reaching the maximum must not reset the dialog: the walk can be complete while the remaining
    // articles are still to be recounted.
    napredak->setAutoReset(false);
    // Makes rejecting the dialog count as cancelling, which is what wasCanceled() reports below.
    connect(napredak, &QDialog::rejected, napredak, &QProgressDialog::cancel);
    napredak->setValue(0);
    bool prekinuto = false;
    // The window's events (Prekini, a close, a signal to end the program) are handled between
    // the blocks and between each block's writes, so that it never stands still for long.
    const auto dogadjaji = [&] {
        // Events may destroy the window and, with it, the dialog. The tests run in this order so
        // that neither is used once its pointer is null; a window unloaded but not yet deleted
        // also stops the work.
        QCoreApplication::processEvents();
        prekinuto = !prozor || prozor->jeIstovaren() || !napredak || napredak->wasCanceled();
        return prekinuto;
    };
    // The shown articles come first in the joined list and their number is passed along, marking
    // where the walked ones end. The first callback says whether to go on, hence the negation,
    // while dogadjaji says whether to stop. The count done can pass the shown articles: with 100
    // shown, 400 others and a stop after 250, the message takes min(250, 100) and says 100 of 100.
    const Zalihe::Blokovi b = Funkcije::KarticeArtikalaUBlokovima(
        artikli + ostali,
        [&](qsizetype, qsizetype) { return !dogadjaji(); },
        [mag](const QList<qint64>& blok) { Zalihe::prebrojArtikle(mag, blok); }, artikli.size(),
        mag != 0 ? QList<qint64>{mag} : QList<qint64>{}, dogadjaji, [&](qint64 uradjeno, qint64 od) {
            // Multiplied before dividing, since whole-number division first would give 0 until the
            // end: 250 of 2000 gives 250000 / 2000 = 125 thousandths.
            if (napredak && od > 0) napredak->setValue(int(uradjeno * kNapredak / od));
        });
    // Comes before anything that uses this window, since events also ran during the call above.
    if (!prozor || prozor->jeIstovaren()) return false;
    if (napredak) napredak->close();
    // How far it got: the articles written whole (Shift+F8 again walks every article).
    const QString upisano = QStringLiteral("Upisane su količine i nabavne cene za %1 od %2 artikala.")
                                .arg(std::min(b.uradjeno, artikli.size()))
                                .arg(artikli.size());
    // An error takes precedence over a stop. When neither happened, no message is shown.
    if (b.greska)
        Dijalozi::tekuci().poruka(QStringLiteral("Provera je zaustavljena zbog greške:\n%1\n%2 Ponovni Shift+F8 upisuje ostale.")
                                      .arg(b.greska->opis, upisano));
    else if (prekinuto)
        Dijalozi::tekuci().poruka(QStringLiteral("Provera je prekinuta. ") + upisano);
    return true;
}

void frmZalihe::F9(bool shift) {
    Procedura p(kIme, QStringLiteral("DataGrid1_KeyDown"));
    Pesak pesak;
    if (!shift) {
        const QString naziv = nazivMagacina();
        // The recount and its log entry share one write, so neither is kept without the other.
        p.upis([&] {
            const qint64 mag = magacin();
            Zalihe::prebroj(mag);
            Funkcije::UpisiLog(Z::logKolicine(mag, naziv));
        });
    } else {
        // One write for all warehouses read at loading, whichever is chosen: a failure in one,
        // such as a missing stock column, rolls back those already recounted too.
        p.upis([&] {
            for (const Z::Magacin& m : magacini_) Zalihe::prebroj(m.id);
            Funkcije::UpisiLog(Z::logSviMagacini());
        });
    }
}

void frmZalihe::meniVrsta(const QPoint& globalno) {
    // The menu belongs to the main window and may not be found; then nothing opens.
    if (QMenu* m = meniGlavnogProzora(QStringLiteral("mnuVrsteRep"))) m->popup(globalno);
}

bool frmZalihe::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // True for Shift alone. The keypad flag is masked out, so Shift with the keypad's Enter
        // counts the same, while Ctrl+Shift gives false.
        const bool shift = (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
        if (o == DataGrid1) {
            switch (k->key()) {
            // Only the arrow keys empty this grid's search: Backspace leaves it as it is, and
            // Esc goes to the kind tree with the search kept.
            case Qt::Key_Backspace: return true;
            case Qt::Key_Escape:
            case Qt::Key_F3:
            case Qt::Key_F8:
            // Returning true consumes the key, so the grid's own handling, including its search,
            // does not see it.
            case Qt::Key_F9: DataGrid1_KeyDown(k->key(), shift); return true;
            case Qt::Key_F5:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The article card: Shift alone asks for the orders card.
                P::StvarniDokumenti = !shift;
                cmdPregled_Click();
                return true;
            default: break;
            }
        } else if (o == TreeView1) {
            switch (k->key()) {
            // The menu opens at the grid's top left corner, since a key press has no mouse
            // position.
            case Qt::Key_F12: meniVrsta(DataGrid1->mapToGlobal(QPoint(0, 0))); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter: DataGrid1->setFocus(); return true;
            case Qt::Key_Escape: Combo1->setFocus(); return true;
            default: break;
            }
        } else if (o == Combo1) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                TreeView1->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                // Deferred so that the unloading does not happen while the combo's event is still
                // being processed. With this window as the timer's context, the call is dropped if
                // the window is destroyed first.
                QTimer::singleShot(0, this, [this] { istovari(); });
                return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonDblClick && o == Label1) {
        Label1_DblClick();
        return true;
    }
    // The shared helpers get the events not consumed above, and the base class gets what they
    // leave.
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] { chkFilter_Click(); })) return true;
    if (desniTasterStabla(o, e, TreeView1, [this](const QPoint& p) { meniVrsta(p); })) return true;
    return ProzorListe::eventFilter(o, e);
}

void frmZalihe::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
}
