/*
 * Shows partner types in a tree on the left and the partners in a grid on the right, and runs the
 * buttons, keys and menus that act on the current node or row. Handlers that narrow or sort the
 * list write the shared query parts in Promenljive, and RePopPar then builds the grid's query from
 * them. The node click and the text filter both replace ParWhere, so the last one used decides
 * what is listed; the two conditions do not combine. tipParId_ keeps the type of the last node
 * click for the reports, and the text filter leaves it as it is.
 */
#include "partners/frmPartneri.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "common/Twips.h"
#include "masterdata/frmNovi.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "partners/Partneri.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {
// One name registers the window, finds its instance and labels its Procedura calls, so these uses
// stay in step through this constant.
const QString kIme = QStringLiteral("frmPartneri");

// The object name matters: primeniRaspored finds each control by it, so a name that differs from
// the layout's key leaves that control where it was.
template <class T>
T* imenovan(T* w, const char* ime, QWidget* roditelj) {
    w->setObjectName(QString::fromLatin1(ime));
    w->setParent(roditelj);
    return w;
}
}  // namespace

frmPartneri::frmPartneri(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Partneri"));
    setFont(fontProzora());

    Frame1 = imenovan(new QGroupBox(QStringLiteral("Tipovi partnera")), "Frame1", this);
    Check2 = imenovan(new QCheckBox(QStringLiteral("Uključi i podtipove")), "Check2", Frame1);
    // A type chosen with the keyboard acts as the node click; a reload chooses nothing.
    auto* stablo = new StabloCvorova;
    // The member is a plain QTreeWidget, while the local pointer keeps the derived type, which the
    // connect to cvorIzabran below needs.
    TreeView1 = imenovan(static_cast<QTreeWidget*>(stablo), "TreeView1", Frame1);
    TreeView1->setHeaderHidden(true);
    cmdNov = dugme(QStringLiteral("cmdNov"), QStringLiteral("Nov"));
    cmdBrisi = dugme(QStringLiteral("cmdBrisi"), QStringLiteral("Briši"));
    cmdIzmena = dugme(QStringLiteral("cmdIzmena"), QStringLiteral("Izmena"));
    // Moved into the frame because the layout gives a button's place relative to its frame, not to
    // the window.
    for (QPushButton* b : {cmdNov, cmdBrisi, cmdIzmena}) b->setParent(Frame1);

    Frame2 = imenovan(new QGroupBox(QStringLiteral("Partneri")), "Frame2", this);
    txtFilter = imenovan(new QLineEdit(QStringLiteral("filter...")), "txtFilter", Frame2);
    chkFilter = imenovan(new QCheckBox(QStringLiteral("Filter")), "chkFilter", Frame2);
    DataGrid1 = imenovan(new QTableView, "DataGrid1", Frame2);
    DataGrid1->setWordWrap(false);
    new ListaMreza(DataGrid1, this);
    postaviMeni(QStringLiteral("mnuPartneriRep"));
    Label1 = imenovan(new QLabel, "Label1", Frame2);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdNoviPar = dugme(QStringLiteral("cmdNoviPar"), QStringLiteral("&Nov"));
    cmdBrisiPar = dugme(QStringLiteral("cmdBrisiPar"), QStringLiteral("&Briši"));
    cmdIzmeniPar = dugme(QStringLiteral("cmdIzmeniPar"), QStringLiteral("Iz&mena"));
    cmdPregled = dugme(QStringLiteral("cmdPregled"), QStringLiteral("&Kartica"));
    cmdStampa = dugme(QStringLiteral("cmdStampa"), QStringLiteral("Štam&pa"));
    cmdDnevnik = dugme(QStringLiteral("cmdDnevnik"), QStringLiteral("&Dnevnik"));
    for (QPushButton* b : {cmdNoviPar, cmdBrisiPar, cmdIzmeniPar, cmdPregled, cmdStampa, cmdDnevnik}) b->setParent(Frame2);
    // The designed inner size; the controls follow every change of size.
    resize(Twips::uPiksele(13125, this), Twips::uPiksele(6300, this));
    // Called by hand because Qt holds back the resize event of a hidden widget until it is about
    // to be shown.
    primeniRaspored();
    setTabOrder(DataGrid1, cmdNoviPar);

    connect(stablo, &StabloCvorova::cvorIzabran, this, &frmPartneri::TreeView1_NodeClick);
    // clicked is sent for the user's click and not for setChecked, so code that sets one of these
    // boxes has to call its handler itself.
    connect(Check2, &QCheckBox::clicked, this, &frmPartneri::Check2_Click);
    connect(chkFilter, &QCheckBox::clicked, this, &frmPartneri::chkFilter_Click);
    connect(cmdNov, &QPushButton::clicked, this, &frmPartneri::cmdNov_Click);
    connect(cmdBrisi, &QPushButton::clicked, this, &frmPartneri::cmdBrisi_Click);
    connect(cmdIzmena, &QPushButton::clicked, this, &frmPartneri::cmdIzmena_Click);
    connect(cmdNoviPar, &QPushButton::clicked, this, &frmPartneri::cmdNoviPar_Click);
    connect(cmdBrisiPar, &QPushButton::clicked, this, &frmPartneri::cmdBrisiPar_Click);
    connect(cmdIzmeniPar, &QPushButton::clicked, this, &frmPartneri::cmdIzmeniPar_Click);
    connect(cmdPregled, &QPushButton::clicked, this, &frmPartneri::cmdPregled_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmPartneri::cmdStampa_Click);
    connect(cmdDnevnik, &QPushButton::clicked, this, &frmPartneri::cmdDnevnik_Click);
    connect(lista(), &ListaMreza::pretragaPromenjena, Label1, &QLabel::setText);
    // The sort chosen in the heading is stored in the shared parts, so the next RePopPar, after a
    // node click for example, keeps that order.
    connect(lista(), &ListaMreza::sortirano, this, [](const DeoUpita& order, const DeoUpita& smer) {
        P::ParOrder = order;
        P::ParSmer = smer;
    });
    // A move to another column empties the search; a move to another row keeps it.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& sad, const QModelIndex& pre) {
                // Both cells must be valid, so gaining the first current cell or losing the last
                // one does not count as a move. Going from column 1 to column 2 empties the
                // search; going from row 3 to row 4 within column 1 keeps it.
                if (sad.isValid() && pre.isValid() && sad.column() != pre.column() && !P::TekstPretrage.isEmpty())
                    lista()->ponistiPretragu();
            });
    // An item view receives its key presses itself but its mouse events through the viewport, so
    // the tree is watched on both.
    for (QWidget* w : std::initializer_list<QWidget*>{TreeView1, TreeView1->viewport(), txtFilter, DataGrid1})
        w->installEventFilter(this);
}

void frmPartneri::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmPartneri; }, true);
}

frmPartneri* frmPartneri::instanca() { return qobject_cast<frmPartneri*>(RegistarProzora::nadji(kIme)); }

// Gives -1 when there is no current cell, or when its row lies past the rows the model has now.
// Callers test for this before they read a value.
int frmPartneri::tekuciRed() const {
    const QModelIndex i = DataGrid1->currentIndex();
    return i.isValid() && i.row() < lista()->model()->rowCount() ? i.row() : -1;
}

// Column 0 holds p_id, which osnovniSelect puts first. 0 means no current partner, and the
// commands that need one then do nothing.
qint64 frmPartneri::tekuciPartner() {
    const int red = tekuciRed();
    return red < 0 ? 0 : lista()->model()->vrednost(red, 0).toLongLong();
}

// Reads the node that is current in the tree, while the reports use tipParId_. With no current
// node it answers with the root's key.
QString frmPartneri::izabraniTip() {
    QTreeWidgetItem* c = TreeView1->currentItem();
    return c ? Stablo::kljuc(c) : QStringLiteral("t0");
}

// The query is taken from the grid's model and not from the shared parts, which a handler may have
// changed since. If the step fails, the answer stays false.
bool frmPartneri::prikazuje(qint64 partnerId) {
    bool da = false;
    Procedura p(kIme, QStringLiteral("prikazuje"));
    p.korak([&] { da = Partneri::prikazuje(lista()->model()->upitKojiRadi(), partnerId); });
    return da;
}

// ---------------------------------------------------------------------------------------
// Load, layout, unload

bool frmPartneri::Ucitavanje(Procedura& p) {
    // The search text is shared and outlives a window, so it is emptied together with the label
    // that shows it.
    P::TekstPretrage.clear();
    Label1->clear();
    Partneri::podrazumevano();
    // The root ends selected without a node click: every partner, no type chosen.
    p.korak([&] {
        Funkcije::Ucitaj_tippar(this);
        Funkcije::UcitajExpand(QStringLiteral("tippar"), TreeView1);
    });
    // Set to the root to match the default query parts, which list every partner. Those parts must
    // be in place before RePopPar reads them.
    tipParId_ = 0;
    RePopPar();
    Check2->setChecked(true);
    // setChecked does not send clicked, so this call copies the box into ukljuciPodtipove_, which
    // starts as false. The query above did not need the flag, as it has no type condition.
    Check2_Click();
    return true;
}

void frmPartneri::Istovarivanje(Procedura& p) {
    // The key "tippar" is also the one given to UcitajExpand in Ucitavanje and osveziTipove; all
    // three have to change together.
    p.korak([&] { Funkcije::SnimiExpand(QStringLiteral("tippar"), TreeView1); });
}

void frmPartneri::primeniRaspored() {
    // Nothing is laid out while the main window is minimised.
    if (QWidget* g = window(); g != this && g->isMinimized()) return;
    // The layout is worked out in twips, 1440 to the inch. At 96 dots per inch a pixel is 15
    // twips, so the designed 13125 by 6300 is 875 by 420 pixels.
    const auto m = Partneri::raspored(Twips::uTwips(width(), this), Twips::uTwips(height(), this));
    // A layout entry with no control of that name is skipped.
    for (auto it = m.constBegin(); it != m.constEnd(); ++it)
        if (QWidget* c = findChild<QWidget*>(it.key()))
            Twips::postaviGeometriju(c, it->levo, it->vrh, it->sirina, it->visina);
}

void frmPartneri::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    primeniRaspored();
    zadrziUGlavnom();
}

// ---------------------------------------------------------------------------------------
// Requery and filters

void frmPartneri::RePopPar() {
    // Takes no arguments: whatever the shared parts hold at this moment becomes the query, so a
    // caller must write its parts first.
    lista()->postavi(Partneri::kolone(), Partneri::upit());
    lista()->osvezi(OblikGreske::ObavestenjeGreska);
}

void frmPartneri::TreeView1_NodeClick(QTreeWidgetItem* cvor) {
    if (!cvor) return;
    Procedura p(kIme, QStringLiteral("TreeView1_NodeClick"));
    const qint64 id = Stablo::id(cvor).toLongLong();
    P::ParSelect = Partneri::osnovniSelect();
    // The subtype flag is read at the moment of the click. Id 0, the root, gives a where part that
    // lists every partner.
    P::ParWhere = Partneri::filterTipa(id, ukljuciPodtipove_);
    tipParId_ = id;
    setCaption(QStringLiteral("Partneri : ") + cvor->text(0));
    RePopPar();
    // The bold mark is set from the tree's current node, so the node has to be made current first.
    TreeView1->setCurrentItem(cvor);
    Stablo::podebljajTekuci(TreeView1);
}

// Stores the flag without a requery; the grid follows at the next node click.
void frmPartneri::Check2_Click() { ukljuciPodtipove_ = Check2->isChecked(); }

void frmPartneri::chkFilter_Click() {
    if (chkFilter->isChecked()) {
        // Replaces the type condition, so the text is looked for among partners of every type.
        P::ParWhere = Partneri::filterTeksta(txtFilter->text());
    } else {
        // A where part of one space adds no condition: clearing the box lists every partner and
        // does not bring back the type clicked before.
        P::ParWhere = DeoUpita(QStringLiteral(" "));
        P::ParSelect = Partneri::osnovniSelect();
    }
    RePopPar();
    // With the text selected, the next typing replaces it.
    txtFilter->setFocus();
    txtFilter->selectAll();
}

// Reading the tree again makes new nodes, so the chosen type is found by its key: tipParId_ 12
// looks for "t12" and 0 for "t0". If that type is gone, the current node stays as the reload left
// it.
void frmPartneri::osveziTipove() {
    Procedura p(kIme, QStringLiteral("osveziTipove"));
    p.korak([&] {
        Funkcije::Ucitaj_tippar(this);
        Funkcije::UcitajExpand(QStringLiteral("tippar"), TreeView1);
    });
    // The type the grid shows stays the chosen one, so the list and the reports name it.
    if (QTreeWidgetItem* c = Stablo::nadji(TreeView1, QStringLiteral("t%1").arg(tipParId_))) {
        TreeView1->setCurrentItem(c);
        TreeView1->scrollToItem(c);
    }
    Stablo::podebljajTekuci(TreeView1);
    TreeView1->setFocus();
}

// ---------------------------------------------------------------------------------------
// Partners and types through the record editor

void frmPartneri::cmdNov_Click() {
    // Kind and mode go out twice, in the shared variables and in the call, and must agree. Passing
    // this lets the editor ask for the chosen type and have the tree read again.
    P::Vrsta = QStringLiteral("partip");
    P::Mod = QStringLiteral("new");
    frmNovi::otvori({QStringLiteral("partip"), QStringLiteral("new"), this});
}

void frmPartneri::cmdIzmena_Click() {
    // The root stands for every type: there is nothing to change.
    if (izabraniTip() == QLatin1String("t0")) return;
    P::Vrsta = QStringLiteral("partip");
    P::Mod = QStringLiteral("chg");
    frmNovi::otvori({QStringLiteral("partip"), QStringLiteral("chg"), this});
}

void frmPartneri::cmdNoviPar_Click() {
    P::Vrsta = QStringLiteral("par");
    P::Mod = QStringLiteral("new");
    // The window can be destroyed while the editor is open; QPointer then turns null and the
    // requery is skipped.
    QPointer<frmPartneri> ja = this;
    frmNovi::otvoriICekaj({QStringLiteral("par"), QStringLiteral("new"), this});
    // The grid again whether the partner was saved or not.
    if (ja) RePopPar();
}

void frmPartneri::cmdIzmeniPar_Click() {
    // Without a current row there is nothing to edit. No requery follows here; osveziListu is what
    // the caller interface offers for that.
    if (tekuciPartner() == 0) return;
    P::Vrsta = QStringLiteral("par");
    P::Mod = QStringLiteral("chg");
    frmNovi::otvori({QStringLiteral("par"), QStringLiteral("chg"), this});
}

// ---------------------------------------------------------------------------------------
// Deletes

void frmPartneri::cmdBrisi_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisi_Click"));
    QTreeWidgetItem* c = TreeView1->currentItem();
    if (!c) return;
    // The id is kept because the tree may be rebuilt while the question is open, which would leave
    // c dangling. After the write the node is looked up again by this id.
    const qint64 tip = Stablo::id(c).toLongLong();
    auto b = Partneri::BrisanjeTipa::Koren;
    // This first check spares the user a question about a type that cannot go. obrisiTip checks
    // again inside the write, since a subtype or partner may be added in the meantime.
    if (!p.korak([&] { b = Partneri::mozeBrisanjeTipa(tip); })) return;
    // The root is passed over without a message; the other refusals are shown.
    if (b == Partneri::BrisanjeTipa::Koren) return;
    if (b != Partneri::BrisanjeTipa::Moze) {
        Dijalozi::tekuci().poruka(Partneri::poruka(b));
        return;
    }
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brisete tip partnera : ") + c->text(0),
                                  Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    if (!p.upis([&] { b = Partneri::obrisiTip(tip); })) return;
    if (b != Partneri::BrisanjeTipa::Moze) {
        Dijalozi::tekuci().poruka(Partneri::poruka(b));
        return;
    }
    // The node goes; the grid and the chosen type stay until another node is chosen.
    if (QTreeWidgetItem* c2 = Stablo::nadji(TreeView1, QStringLiteral("t%1").arg(tip))) delete c2;
    TreeView1->setFocus();
}

void frmPartneri::cmdBrisiPar_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisiPar_Click"));
    const int red = tekuciRed();
    if (red < 0) return;
    // Id and name are read before the question, so the partner deleted is the one the question
    // named even if the grid changes meanwhile.
    const qint64 id = lista()->model()->vrednost(red, 0).toLongLong();
    const QString naziv = lista()->model()->vrednost(red, 1).toString();
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brisete partnera : ") + naziv,
                                  Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    QString odbijeno;
    // A failed write ends here, while a refusal comes back as text from a write that ran.
    if (!p.upis([&] { odbijeno = Partneri::obrisiPartnera(id); })) return;
    if (!odbijeno.isEmpty()) {
        Dijalozi::tekuci().poruka(odbijeno);
        return;
    }
    // An empty refusal also covers a partner another instance had already deleted; the requery
    // drops the row in both cases.
    RePopPar();
}

// ---------------------------------------------------------------------------------------
// Card, list, diary and reports

namespace IP = IzvestajiPartnera;

// Combines the type last clicked with the box as it stands now, so ticking the box after the click
// widens a report without a new click.
IP::IzborTipa frmPartneri::izborTipa() const { return {tipParId_, Check2->isChecked()}; }

// Runs the report as a step under the handler's own name. The step's result is dropped because
// nothing follows it.
void frmPartneri::izvestaj(const QString& procedura, const std::function<void()>& f) {
    Procedura p(kIme, procedura);
    p.korak(f);
}

void frmPartneri::cmdPregled_Click() {
    const qint64 id = tekuciPartner();
    if (id == 0) return;
    izvestaj(QStringLiteral("cmdPregled_Click"), [id] { IP::KarticaPartnera(id); });
}

void frmPartneri::cmdStampa_Click() {
    // The choice is taken into the lambda by value before the report starts, so later clicks
    // cannot change what it covers.
    izvestaj(QStringLiteral("cmdStampa_Click"), [i = izborTipa()] { IP::StampaPartnera(i); });
}

void frmPartneri::cmdDnevnik_Click() {
    const qint64 id = tekuciPartner();
    if (id == 0) return;
    izvestaj(QStringLiteral("cmdDnevnik_Click"), [id] { IP::DnevnikPartnera(id); });
}

// The type reports need no current row: with tipParId_ at 0 they cover every partner.
void frmPartneri::mnuSaldoKarPar_Click() {
    izvestaj(QStringLiteral("mnuSaldoKarPar_Click"), [i = izborTipa()] { IP::SaldoKartica(i); });
}
void frmPartneri::mnuSalDospele_Click() {
    izvestaj(QStringLiteral("mnuSalDospele_Click"), [i = izborTipa()] { IP::DospelaPotrazivanja(i); });
}
void frmPartneri::mnuProdajaTipPar_Click() {
    izvestaj(QStringLiteral("mnuProdajaTipPar_Click"), [i = izborTipa()] { IP::ProdajaPoTipu(i); });
}
void frmPartneri::mnuNabavkaTipPar_Click() {
    izvestaj(QStringLiteral("mnuNabavkaTipPar_Click"), [i = izborTipa()] { IP::NabavkaPoTipu(i); });
}
void frmPartneri::mnuProdajaPar_Click() {
    // The reports on one partner depend on the current row and do nothing without it, whatever
    // type is chosen.
    const qint64 id = tekuciPartner();
    if (id != 0) izvestaj(QStringLiteral("mnuProdajaPar_Click"), [id] { IP::ProdajaPoPartneru(id); });
}
void frmPartneri::mnuNabavkaPar_Click() {
    const qint64 id = tekuciPartner();
    if (id != 0) izvestaj(QStringLiteral("mnuNabavkaPar_Click"), [id] { IP::NabavkaPoPartneru(id); });
}

// ---------------------------------------------------------------------------------------
// Keys and the mouse

void frmPartneri::meniTipova(const QPoint& globalno) {
    // popup returns at once, unlike exec, so the event handler that asked for the menu is not held
    // up.
    if (QMenu* m = meniGlavnogProzora(QStringLiteral("mnuTipparRep"))) m->popup(globalno);
}

// Returning true swallows the event. Keys not handled in the switches go on to the filter box
// helper, the tree's right-button helper and at last the base class, so a new key taken here never
// reaches those.
bool frmPartneri::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == DataGrid1) {
            switch (k->key()) {
            // Only the arrow keys and a change of column empty the search: Backspace leaves
            // it as it is, and Esc goes to the type tree with the search kept.
            case Qt::Key_Backspace: return true;
            case Qt::Key_Escape: TreeView1->setFocus(); return true;
            case Qt::Key_F3: txtFilter->setFocus(); return true;
            // The card and the diary run after the key handler has returned, so no box or
            // dialog of theirs stands over it.
            case Qt::Key_F5: QTimer::singleShot(0, this, &frmPartneri::cmdPregled_Click); return true;
            // Having this as the timer's context drops the call if the window is destroyed before
            // it runs.
            case Qt::Key_F10: QTimer::singleShot(0, this, &frmPartneri::cmdDnevnik_Click); return true;
            default: break;
            }
        } else if (o == TreeView1) {
            switch (k->key()) {
            case Qt::Key_F12: meniTipova(DataGrid1->mapToGlobal(QPoint(0, 0))); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter: DataGrid1->setFocus(); return true;
            default: break;
            }
        }
    }
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] {
            // Each call flips the filter. setChecked sends no clicked signal, so the handler is
            // called here and runs once.
            chkFilter->setChecked(!chkFilter->isChecked());
            chkFilter_Click();
        }))
        return true;
    if (desniTasterStabla(o, e, TreeView1, [this](const QPoint& p) { meniTipova(p); })) return true;
    return ProzorListe::eventFilter(o, e);
}
