/*
 * Shows a tree whose nodes carry a check-box picture and turns the ticked ones into a
 * comma-separated list of ids. izaberi puts the purpose and the mode in Vrsta and Mod, shows the
 * window and waits; Ucitavanje copies the purpose into svrha_, fills the tree and sets the first
 * ticks. The picture key of a node is its only tick state: clicks and the menu change it, izabrani
 * reads it. cmdOK_Click stores the list in the global that belongs to svrha_ and emits potvrdjen,
 * which carries the list to izaberi before the window unloads or hides.
 */
#include "common/frmRegIzbor.h"

#include "common/Kolone.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "common/TabStrip.h"
#include "common/Twips.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

const QString kModul = QStringLiteral("frmRegIzbor");
const QString kIme = QStringLiteral("frmRegIzbor");
const QString kNeoznacen = QStringLiteral("img0");
const QString kOznacen = QStringLiteral("img1");

// The designed inner area and the controls' sizes and offsets, in twips.
constexpr double kSirina = 4485;
constexpr double kVisina = 6105;
constexpr double kLevo = 0;     // the tree's left offset
constexpr double kVrh = 360;    // the tree's top offset
constexpr double kDugmeSirina = 975;
constexpr double kDugmeVisina = 375;

// A 16 by 16 check box: empty, or with a tick.
QIcon kvadratic(bool oznacen) {
    QPixmap slika(16, 16);
    slika.fill(Qt::transparent);
    QPainter s(&slika);
    s.setRenderHint(QPainter::Antialiasing, true);
    s.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    s.setBrush(Qt::white);
    // The half-pixel offset puts the 1-pixel pen exactly on pixels 1 and 13, so antialiasing does
    // not blur the frame.
    s.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (oznacen) {
        s.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF kvaka[] = {{4.0, 7.5}, {6.5, 10.5}, {11.5, 4.5}};
        s.drawPolyline(kvaka, 3);
    }
    // Painting has to end before the pixmap is copied into the icon.
    s.end();
    return QIcon(slika);
}

int px(double twips, const QWidget* w) { return Twips::uPiksele(twips, w); }
double tw(int piksela, const QWidget* w) { return Twips::uTwips(piksela, w); }

// The list of the purpose, the global it is handed back in.
QString* globalSvrhe(const QString& svrha) {
    // The address is returned, so Ucitavanje can read the earlier list through it and cmdOK_Click
    // can write the new one. An unknown purpose gives nullptr, which both of them test.
    if (svrha == QLatin1String("kepureg")) return &P::KEPURegistratori;
    if (svrha == QLatin1String("keputip")) return &P::KEPUTipovi;
    if (svrha == QLatin1String("kifkuf")) return &P::KIFKUFRegistratori;
    if (svrha == QLatin1String("regng")) return &P::IzborRegNG;
    return nullptr;
}

}  // namespace

frmRegIzbor::frmRegIzbor(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Izbor"));

    auto* stablo = new StabloCvorova(this);
    stablo->postaviIzborKretanjem(false);
    TreeView1_ = stablo;
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    TreeView1_->setColumnCount(1);
    TreeView1_->setRootIsDecorated(true);
    TreeView1_->setIconSize(QSize(16, 16));
    connect(stablo, &StabloCvorova::cvorIzabran, this, [this](QTreeWidgetItem* c) { TreeView1_NodeClick(c); });
    // The right button anywhere on the tree, on a node or not, opens the pop-up menu.
    prikljuciMeni(TreeView1_);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdIzlaz = new QPushButton(QStringLiteral("&Izlaz"), this);
    cmdIzlaz->setObjectName(QStringLiteral("cmdIzlaz"));
    for (QPushButton* b : {cmdOK, cmdIzlaz}) {
        b->resize(px(kDugmeSirina, b), px(kDugmeVisina, b));
        b->setAutoDefault(true);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmRegIzbor::cmdOK_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmRegIzbor::cmdIzlaz_Click);

    // A grid without data: it only carries the window's layout file.
    DataGrid1_ = new QTableView(this);
    DataGrid1_->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1_->hide();

    mnuRegIzbor_ = new QMenu(this);
    mnuRegIzbor_->setObjectName(QStringLiteral("mnuRegIzbor"));
    mnuChkSvi = mnuRegIzbor_->addAction(QStringLiteral("Uključi sve"));
    mnuChkSvi->setObjectName(QStringLiteral("mnuChkSvi"));
    mnuChkNijedan = mnuRegIzbor_->addAction(QStringLiteral("Isključi sve"));
    mnuChkNijedan->setObjectName(QStringLiteral("mnuChkNijedan"));
    connect(mnuChkSvi, &QAction::triggered, this, &frmRegIzbor::mnuChkSvi_Click);
    connect(mnuChkNijedan, &QAction::triggered, this, &frmRegIzbor::mnuChkNijedan_Click);

    resize(px(kSirina, this), px(kVisina, this));
}

void frmRegIzbor::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmRegIzbor; }, true);
}

// A step that fails ends the load with false and skips the rest. The ticks come last because they
// are set on the nodes loaded before them.
bool frmRegIzbor::Ucitavanje(Procedura& p) {
    // A sizable border and no control box: the window is left through OK or Izlaz.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    else if (isWindow())
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The two check-box pictures, the tree's image list.
    if (!p.korak([&] {
            Stablo::postaviStil(TreeView1_, Stablo::StilSaSlikama);
            Stablo::postaviSlike(TreeView1_, {{kNeoznacen, kvadratic(false)}, {kOznacen, kvadratic(true)}});
        }))
        return false;

    // What the window is for is read once, now.
    svrha_ = P::Vrsta;
    // Copied together with the purpose, so the ticks below follow the Mod of the opening even if
    // the global changes while the tree loads.
    const QString mod = P::Mod;
    if (!p.korak([&] {
            // A purpose outside these four keeps the caption from the constructor and loads no
            // nodes here.
            if (svrha_ == QLatin1String("kepureg")) {
                setCaption(QStringLiteral("Izbor registratora za KEPU"));
                Funkcije::Ucitaj_registratore(this, QString());
            } else if (svrha_ == QLatin1String("kifkuf")) {
                setCaption(QStringLiteral("Izbor registratora za knjigu primljenih / izdatih računa"));
                Funkcije::Ucitaj_registratore(this, QString());
            } else if (svrha_ == QLatin1String("keputip")) {
                setCaption(QStringLiteral("Izbor tipa partnera za KEPU"));
                Funkcije::Ucitaj_tippar(this);
            } else if (svrha_ == QLatin1String("regng")) {
                setCaption(QStringLiteral("Izbor registratora koji će se otvoriti u novoj godini"));
                Funkcije::Ucitaj_registratore(this, regGrupa());
            }
        }))
        return false;
    if (!p.korak([&] { Funkcije::UcitajExpand(QString(), TreeView1_); })) return false;

    // The first ticks: the book's list in Mod "chg", matched by whole ids; every node for a
    // new year.
    if (!p.korak([&] {
            QStringList lista;
            const bool promena = mod == QLatin1String("chg");
            // A stored "3,12" is split into "3" and "12", so a node with id "1" is not ticked for
            // being part of "12". Outside "chg" lista stays empty and ticks nothing.
            if (promena && svrha_ != QLatin1String("regng"))
                if (const QString* g = globalSvrhe(svrha_)) lista = g->split(QLatin1Char(','));
            const bool sve = svrha_ == QLatin1String("regng");
            for (QTreeWidgetItem* c : Stablo::cvorovi(TreeView1_))
                if (sve || lista.contains(Stablo::id(c))) Stablo::postaviSliku(c, kOznacen);
        }))
        return false;
    return p.korak([&] {
        // The first top-level node ends up unticked whatever the loop above did: "regng" ticks it
        // with the rest, and a stored list may contain its id.
        if (QTreeWidgetItem* koren = TreeView1_->topLevelItem(0)) Stablo::postaviSliku(koren, kNeoznacen);
    });
}

std::optional<QString> frmRegIzbor::izaberi(const QString& svrha, const QString& mod, QWidget* iznad) {
    if (!RegistarProzora::postojiVrsta(kIme)) registruj();
    if (Prozor* otvoren = RegistarProzora::nadji(kIme)) {
        // Another caller's picker: to the front as it is; its answer is that caller's.
        RegistarProzora::aktiviraj(otvoren);
        return std::nullopt;
    }
    // Both globals must be set before prikazi, because the window takes its purpose and mode from
    // them once, while it loads.
    P::Vrsta = svrha;
    P::Mod = mod;
    P::DijalogOtvoren = true;
    // A QPointer, since the window may be deleted during the wait below; it then reads as null and
    // the disconnect is skipped.
    QPointer<frmRegIzbor> d = qobject_cast<frmRegIzbor*>(RegistarProzora::prikazi(kIme, iznad));
    if (!d) {
        P::DijalogOtvoren = false;
        return std::nullopt;
    }
    // Filled from the signal and not from the purpose's global, which may still hold an older
    // list. Without an OK it stays empty.
    std::optional<QString> rezultat;
    const QMetaObject::Connection veza =
        connect(d, &frmRegIzbor::potvrdjen, d, [&rezultat](const QString& lista) { rezultat = lista; });
    cekajZatvaranje(d);
    // After "regng" the window is only hidden and outlives this call, while the lambda refers to
    // the local rezultat. The connection therefore has to go before the return.
    if (d) disconnect(veza);
    return rezultat;
}

QString frmRegIzbor::izabrani() const {
    QStringList ids;
    for (QTreeWidgetItem* c : Stablo::cvorovi(TreeView1_))
        if (Stablo::slika(c) == kOznacen) ids << Stablo::id(c);
    // Ticked nodes 4 and 9 give "4,9"; the "0" keeps the list from being an empty string.
    return ids.isEmpty() ? QStringLiteral("0") : ids.join(QLatin1Char(','));
}

void frmRegIzbor::TreeView1_NodeClick(QTreeWidgetItem* node) {
    Procedura p(kModul, QStringLiteral("TreeView1_NodeClick"));
    p.korak([&] {
        // Only the clicked node changes; its parent and children keep their ticks. Any picture
        // other than kNeoznacen turns into kNeoznacen.
        if (node) Stablo::postaviSliku(node, Stablo::slika(node) == kNeoznacen ? kOznacen : kNeoznacen);
    });
}

void frmRegIzbor::sviCvorovi(const QString& slika) {
    // The root is set along with the others, so after mnuChkSvi_Click its id is in the list too,
    // unlike after the first ticks of Ucitavanje.
    for (QTreeWidgetItem* c : Stablo::cvorovi(TreeView1_)) Stablo::postaviSliku(c, slika);
}

void frmRegIzbor::mnuChkSvi_Click() {
    Procedura p(kModul, QStringLiteral("mnuChkSvi_Click"));
    p.korak([&] { sviCvorovi(kOznacen); });
}

void frmRegIzbor::mnuChkNijedan_Click() {
    Procedura p(kModul, QStringLiteral("mnuChkNijedan_Click"));
    p.korak([&] { sviCvorovi(kNeoznacen); });
}

// The order matters: the global is written before potvrdjen goes out, and both happen before the
// window unloads or hides, so a caller that resumes finds the result in place. A failure while the
// list is read or stored returns early, with no signal sent and the window still open.
void frmRegIzbor::cmdOK_Click() {
    Procedura p(kModul, QStringLiteral("cmdOK_Click"));
    QString lista;
    if (!p.korak([&] { lista = izabrani(); })) return;
    // The result goes where the window's own purpose says.
    if (!p.korak([&] {
            if (QString* g = globalSvrhe(svrha_)) *g = lista;
        }))
        return;
    emit potvrdjen(lista);
    if (svrha_ == QLatin1String("regng")) {
        // The caller still reads the ticks, then unloads the window itself.
        if (!p.korak([&] {
                // Inside the MDI area the surrounding subwindow has to be hidden; hiding only this
                // widget would leave an empty frame.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                    sub->hide();
                else
                    hide();
            }))
            return;
        P::DijalogOtvoren = false;
        // Hiding does not unload the window, so the caller's wait is ended explicitly here.
        // DijalogOtvoren is cleared first, so the caller resumes with it already false.
        zavrsiCekanje();
        return;
    }
    if (!p.korak([&] { istovari(); })) return;
    P::DijalogOtvoren = false;
}

void frmRegIzbor::cmdIzlaz_Click() {
    Procedura p(kModul, QStringLiteral("cmdIzlaz_Click"));
    if (!p.korak([&] { istovari(); })) return;
    P::DijalogOtvoren = false;
}

void frmRegIzbor::resizeEvent(QResizeEvent* e) {
    Prozor::resizeEvent(e);
    Form_Resize();
}

void frmRegIzbor::Form_Resize() {
    Procedura p(kModul, QStringLiteral("Form_Resize"));
    // The layout is worked out in twips, the unit of the designed offsets, and turned back into
    // pixels only when the controls are placed.
    const double sirina = tw(width(), this);
    const double visina = tw(height(), this);
    const double okSirina = tw(cmdOK->width(), this);
    const double okVisina = tw(cmdOK->height(), this);
    const double izlazSirina = tw(cmdIzlaz->width(), this);
    // A window lower than the buttons and the margins leaves the tree without height.
    const double stabloVisina = std::max(0.0, visina - okVisina - 3 * kVrh);
    const double stabloSirina = std::max(0.0, sirina - 2 * kLevo);
    if (!p.korak([&] {
            TreeView1_->setGeometry(px(kLevo, this), px(kVrh, this), px(stabloSirina, this), px(stabloVisina, this));
        }))
        return;
    // At the designed 4485 by 6105 with buttons of 975 by 375, the tree is 6105 - 375 - 1080 =
    // 4650 high and the buttons start at 5370, which leaves 360 below them. Izlaz stands at 3510
    // and OK at 2535. In a window too low for a tree the buttons stay at 720.
    const double dugmadVrh = kVrh + kVrh + stabloVisina;
    const double izlazLevo = sirina - izlazSirina - kLevo;
    if (!p.korak([&] {
            cmdIzlaz->move(px(izlazLevo, this), px(dugmadVrh, this));
            cmdOK->move(px(izlazLevo - okSirina, this), px(dugmadVrh, this));
        }))
        return;

    p.korak([&] { zadrziUGlavnom(); });
}

void frmRegIzbor::keyPressEvent(QKeyEvent* e) {
    // Izlaz is the window's cancel button: Esc anywhere in the window presses it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Going through the button keeps a single way out: cmdIzlaz_Click unloads the window and
        // clears DijalogOtvoren.
        cmdIzlaz->click();
        return;
    }
    Prozor::keyPressEvent(e);
}

void frmRegIzbor::closeEvent(QCloseEvent* e) {
    // The window has no close button; closed by other means it leaves as Izlaz does.
    const bool ucitan = !jeIstovaren();
    // The base handler may unload the window, so ucitan is read before it. A close that reaches an
    // already unloaded window must not clear the flag, which may by then belong to another dialog.
    Prozor::closeEvent(e);
    if (ucitan) P::DijalogOtvoren = false;
}
