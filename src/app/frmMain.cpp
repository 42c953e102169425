#include "app/frmMain.h"

#include "app/Ciscenje.h"
#include "app/MeniGlavni.h"
#include "app/Nadogradnja.h"
#include "app/Podesavanja.h"
#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "app/ZatvaranjeIzSistema.h"
#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/PrekidIzvestaja.h"
#include "common/PosleKomande.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Slaganje.h"
#include "common/TabStrip.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "documents/frmRegistratori.h"
#include "reports/Pregledac.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>

namespace P = Promenljive;

namespace {

const QString kModul = QStringLiteral("frmMain");
// The tool bar and the strip on it, in twips.
constexpr double kVisinaTrake = 420;
constexpr double kLevoStripa = 120;
constexpr double kVisinaStripa = 375;
QPointer<frmMain> g_instanca;

QHash<QString, frmMain::Komanda>& komande() {
    static QHash<QString, frmMain::Komanda> k;
    return k;
}

// A menu command that opens a window.
struct KomandaProzora {
    const char* stavka;
    const char* prozor;
    bool zatvoriPrvo;
    const char* vrsta;     // Vrsta handed over, or nullptr
    const char* grupa;     // RegGrupa handed over, or nullptr
    int pozicijaGrupe;     // family position in the registers window, -1 for none
};

const KomandaProzora kKomandeProzora[] = {
    {"mnuPreduzece", "frmNovi", true, "fir", nullptr, -1},
    {"mnuPodesavanje", "frmNovi", true, "set", nullptr, -1},
    {"mnuPregledZaliha", "frmZalihe", true, nullptr, nullptr, -1},
    {"mnuPregledMagacina", "frmMagacin", true, nullptr, nullptr, -1},
    {"mnuPregledCena", "frmCene", true, nullptr, nullptr, -1},
    {"mnuUlazIzlaz", "frmRegistratori", true, nullptr, "rob", 0},
    {"mnuProizvodnjaSastavnice", "frmSastavnice", true, nullptr, nullptr, -1},
    {"mnuProizvodnjaRadniNalozi", "frmRegistratori", true, nullptr, "pro", 3},
    {"mnuNivelacije", "frmRegistratori", true, nullptr, "niv", 1},
    {"mnuIzvodi", "frmRegistratori", true, nullptr, "fin", 2},
    {"mnuEvidencijaKEPU", "frmKEPU", true, nullptr, nullptr, -1},
    {"mnuEvidencijaPDV", "frmKIFKUF", true, nullptr, nullptr, -1},
    {"mnuPregledPartnera", "frmPartneri", true, nullptr, nullptr, -1},
    {"mnuKontniPlan", "frmKontniPlan", false, nullptr, nullptr, -1},
    {"mnuNaloziGK", "frmRegistratori", true, nullptr, "gk", -1},
    {"mnuKursnaLista", "frmKursnalista", false, nullptr, nullptr, -1},
    {"mnuSql", "SQL_query", false, nullptr, nullptr, -1},
    {"mnuAbout", "frmAbout", false, nullptr, nullptr, -1},
};

void otvoriProzor(const KomandaProzora& k) {
    Procedura p(kModul, QString::fromLatin1(k.stavka) + QStringLiteral("_Click"));
    const QString ime = QString::fromLatin1(k.prozor);
    // The open one closes as its close box closes it: what was typed and not saved goes only
    // when the user says so; No keeps it, in front, and opens nothing.
    Prozor* otvoren = k.zatvoriPrvo ? RegistarProzora::nadji(ime) : nullptr;
    bool zatvoren = true;
    if (otvoren && !p.korak([&] { zatvoren = otvoren->zatvori(); })) return;
    if (!zatvoren) {
        RegistarProzora::aktiviraj(otvoren);
        return;
    }
    if (k.vrsta) P::Vrsta = QString::fromLatin1(k.vrsta);
    if (k.grupa) P::RegGrupa = QString::fromLatin1(k.grupa);
    Prozor* w = nullptr;
    if (!p.korak([&] { w = RegistarProzora::prikazi(ime); })) return;
    // The registers window then shows the family chosen here.
    if (auto* r = qobject_cast<frmRegistratori*>(w); r && k.pozicijaGrupe >= 0)
        p.korak([&] { r->izaberiGrupu(k.pozicijaGrupe); });
}

}  // namespace

frmMain::frmMain(QWidget* roditelj) : QMainWindow(roditelj) {
    g_instanca = this;
    // Under X11 the window manager's close of a window during a command's wait is held as
    // elsewhere, not dropped inside the command's next box.
    ZatvaranjeIzSistema::postavi();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("RAVO"));
    setWindowIcon(QIcon(QStringLiteral(":/ikone/ravo.png")));
    // The size the window takes when it is restored: never larger than the screen it opens on.
    QSize velicina(1200, 800);
    if (const QScreen* ekran = QGuiApplication::primaryScreen())
        velicina = velicina.boundedTo(ekran->availableGeometry().size());
    resize(velicina);

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    Toolbar1->toggleViewAction()->setVisible(false);
    Toolbar1->setFixedHeight(Twips::uPiksele(kVisinaTrake, this));
    // The strip lies on the tool bar by its own geometry, outside the bar's layout, so its
    // width (the window's, set on every resize) never becomes the window's minimum width.
    TabStrip1 = new TabStrip(Toolbar1);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setUsesScrollButtons(true);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    postaviTabStrip();
    connect(TabStrip1, &TabStrip::klik, this, &frmMain::TabStrip1_Click);

    TabStrip::postaviGlavnu(TabStrip1);
    RegistarProzora::postaviMdi(mdi_);
    RegistarProzora::postaviGlavni(this);

    const QList<QPair<const char*, Komanda>> vlastite = {
        {"mnuCas", [this] { mnuCas_Click(); }},
        {"mnuHor", [this] { mnuHor_Click(); }},
        {"mnuVer", [this] { mnuVer_Click(); }},
        {"mnuIzlaz", [this] { mnuIzlaz_Click(); }},
        {"mnuPomoc", [this] { mnuPomoc_Click(); }},
        {"mnuBrisanjeTMPTabela", [this] { mnuBrisanjeTMPTabela_Click(); }},
        {"mnuDnevnik", [this] { mnuDnevnik_Click(); }},
        {"mnuIzvestajiGK", [] {}},  // the item does nothing
    };
    for (const auto& [ime, k] : vlastite) {
        // The change log opens in the result viewer; without it the item stays disabled.
        if (qstrcmp(ime, "mnuDnevnik") == 0 && !RegistarProzora::postojiVrsta(QStringLiteral("frmKartica"))) continue;
        registrujKomandu(QString::fromLatin1(ime), k);
        vlastiteKomande_ << QString::fromLatin1(ime);
    }
    napraviKomandeProzora();
    napraviMeni();
}

frmMain::~frmMain() {
    if (TabStrip::glavna() == TabStrip1) TabStrip::postaviGlavnu(nullptr);
    if (RegistarProzora::mdi() == mdi_) RegistarProzora::postaviMdi(nullptr);
    RegistarProzora::postaviGlavni(nullptr);
    for (const QString& ime : vlastiteKomande_) komande().remove(ime);
}

frmMain* frmMain::instanca() { return g_instanca; }

void frmMain::registrujKomandu(const QString& stavka, Komanda k) {
    komande().insert(stavka, std::move(k));
    if (g_instanca) g_instanca->osveziStanja();
}

bool frmMain::imaKomandu(const QString& stavka) { return komande().contains(stavka); }

void frmMain::napraviKomandeProzora() {
    for (const KomandaProzora& k : kKomandeProzora) {
        // A window of a subsystem that is not part of the program yet leaves its item disabled.
        if (!RegistarProzora::postojiVrsta(QString::fromLatin1(k.prozor))) continue;
        registrujKomandu(QString::fromLatin1(k.stavka), [&k] { otvoriProzor(k); });
        // They go with this window, as its own commands do.
        vlastiteKomande_ << QString::fromLatin1(k.stavka);
    }
}

void frmMain::napraviMeni() {
    for (const StavkaMenija& st : meniGlavni()) {
        QMenu* roditelj = st.roditelj.isEmpty() ? nullptr : meniji_.value(st.roditelj);
        const bool imaDecu = std::any_of(meniGlavni().cbegin(), meniGlavni().cend(),
                                         [&](const StavkaMenija& d) { return d.roditelj == st.ime; });
        QAction* a = nullptr;
        // Menus of the bar, submenus and the pop-up roots (which never appear in the bar).
        const bool jeMeni = imaDecu || st.roditelj.isEmpty();
        if (jeMeni) {
            auto* m = new QMenu(st.naslov, this);
            m->setObjectName(st.ime);
            meniji_.insert(st.ime, m);
            a = m->menuAction();
            // The hidden roots stay hidden in the bar; the list windows pop them up.
            if (roditelj)
                roditelj->addAction(a);
            else
                menuBar()->addAction(a);
            if (st.listaProzora) connect(m, &QMenu::aboutToShow, this, &frmMain::popuniListuProzora);
        } else {
            a = new QAction(st.naslov, this);
            if (roditelj) roditelj->addAction(a);
            const QString ime = st.ime;
            connect(a, &QAction::triggered, this, [this, ime] { klikni(ime); });
        }
        a->setObjectName(st.ime);
        a->setVisible(!st.skrivena);
        if (!st.precica.isEmpty()) {
            a->setShortcut(QKeySequence(st.precica));
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        akcije_.insert(st.ime, a);
    }
    osveziStanja();
}

void frmMain::osveziStanja() {
    for (const StavkaMenija& st : meniGlavni()) {
        QAction* a = akcije_.value(st.ime);
        if (!a || meniji_.contains(st.ime)) continue;
        a->setEnabled(!st.onemogucena && komande().contains(st.ime));
    }
}

void frmMain::klikni(const QString& stavka) {
    const auto it = komande().constFind(stavka);
    if (it == komande().constEnd()) return;
    const Komanda k = *it;  // a command may replace the registry entry while it runs
    k();
}

void frmMain::popuniListuProzora() {
    QMenu* m = meniji_.value(QStringLiteral("mnuProzor"));
    if (!m) return;
    for (QAction* a : listaProzora_) {
        m->removeAction(a);
        a->deleteLater();
    }
    listaProzora_.clear();
    const QList<QMdiSubWindow*> prozori = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (prozori.isEmpty()) return;
    listaProzora_ << m->addSeparator();
    int i = 1;
    for (QMdiSubWindow* sub : prozori) {
        if (!sub->isVisible()) continue;
        QAction* a = m->addAction(QStringLiteral("&%1 %2").arg(i++).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> cilj = sub;
        connect(a, &QAction::triggered, this, [this, cilj] {
            if (cilj) mdi_->setActiveSubWindow(cilj);
        });
        listaProzora_ << a;
    }
}

void frmMain::MDIForm_Load() {
    // Every failure is a notice; an error in an SQL command shows nothing. Nothing stops the load.
    Procedura p(kModul, QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
    p.bezPoruke(BrojGreske::GreskaUKomandi);
    P::FontFaktor = 1;
    p.korak([] { Baza::proveriOtvorenu(); });
    Ciscenje::pocetno(p);
    Nadogradnja::izvrsi(Funkcije::uFolderu(QStringLiteral("ravoupgrade.ini")), p);
    TabStrip1->ukloniSve();
}

void frmMain::MDIForm_Unload() {
    if (ugasen_) return;
    ugasen_ = true;
    // On a signal nobody answers a box: a failing step is reported and the shut-down goes
    // on, so the settings are still written.
    Procedura p(kModul, QStringLiteral("MDIForm_Unload"),
                Dijalozi::prekinuto() ? OblikGreske::Obavestenje : OblikGreske::Dugi);
    // Only the database opened at start is cleaned, whatever the settings say now.
    if (Baza::otvorena()) {
        Ciscenje::izlazno(p);
        if (p.zavrsena()) return;
    }
    Baza::zatvori();
    Procesi::otkljucaj();
    Procesi::oslobodiBazu();
    // Only what this instance changed: another instance's saved settings stay.
    p.korak([] { Podesavanja::pisiPromene(Funkcije::uFolderu(QStringLiteral("ravo.ini"))); });
}

void frmMain::naSignal(QPointer<frmMain> glavni) {
    // The open boxes end with their safe answers and the reports stop; the command under them
    // goes on with those answers, and the program closes once it has returned.
    Dijalozi::prekini();
    PrekidIzvestaja::prekiniSve();
    PosleKomande::posle([glavni] {
        if (glavni) glavni->close();
    });
}

void frmMain::closeEvent(QCloseEvent* e) {
    // A close that arrives while a command waits (the window system's close during its box or
    // a save's wait) is made once the command has returned: nothing is asked or unloaded under
    // it.
    if (!ugasen_ && PosleKomande::zadrzava()) {
        e->ignore();
        PosleKomande::posle(this, zatvaranjeZadrzano_, [this] { close(); });
        return;
    }
    // A window that holds what the user typed asks first, as its own close box does; its
    // refusal keeps the program open. On a signal nobody answers: the shut-down goes on.
    if (!ugasen_ && !Dijalozi::prekinuto() && !RegistarProzora::smejuSviDaSeZatvore()) {
        e->ignore();
        return;
    }
    if (!ugasen_) {
        // Child windows unload first: each removes its tab and saves its layout.
        RegistarProzora::istovariSve();
        MDIForm_Unload();
        ugasen_ = true;
        emit ugasen();
    }
    e->accept();
    if (qApp) qApp->quit();
}

void frmMain::postaviTabStrip() {
    // 120 twips from the bar's left edge, 375 twips high, centred in the bar's height, as
    // wide as the window's inner width.
    const int visina = Twips::uPiksele(kVisinaStripa, this);
    TabStrip1->setGeometry(Twips::uPiksele(kLevoStripa, this), qMax(0, (Toolbar1->height() - visina) / 2),
                           width(), visina);
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Procedura p(kModul, QStringLiteral("MDIForm_Resize"));
    p.korak([this] { postaviTabStrip(); });
}

namespace {
// The child windows the arrangement commands move: shown and not minimised, in stacking
// order; a maximised one comes back to its normal state first.
QList<QMdiSubWindow*> zaSlaganje(QMdiArea* mdi) {
    QList<QMdiSubWindow*> prozori;
    for (QMdiSubWindow* s : mdi->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible() && !s->isMinimized()) prozori << s;
    for (QMdiSubWindow* s : prozori)
        if (s->isMaximized()) s->showNormal();
    return prozori;
}

QList<QSize> najmanje(const QList<QMdiSubWindow*>& prozori) {
    QList<QSize> l;
    for (QMdiSubWindow* s : prozori) l << s->minimumSize().expandedTo(s->minimumSizeHint());
    return l;
}

void postavi(const QList<QMdiSubWindow*>& prozori, const QList<QRect>& mesta) {
    RegistarProzora::slozi(QList<QWidget*>(prozori.cbegin(), prozori.cend()), mesta);
}

// Lays the open child windows out one below the other or side by side.
void poredjaj(QMdiArea* mdi, bool jedanIspodDrugog) {
    const QList<QMdiSubWindow*> prozori = zaSlaganje(mdi);
    postavi(prozori, Slaganje::poplocano(najmanje(prozori), mdi->viewport()->size(), jedanIspodDrugog));
}
}  // namespace

void frmMain::mnuCas_Click() {
    Procedura p(kModul, QStringLiteral("mnuCas_Click"));
    p.korak([this] {
        const QList<QMdiSubWindow*> prozori = zaSlaganje(mdi_);
        if (prozori.isEmpty()) return;
        QList<QSize> velicine;
        for (QMdiSubWindow* s : prozori) velicine << s->size();
        QStyleOptionTitleBar opcije;
        opcije.initFrom(prozori.first());
        const int korak = prozori.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opcije, prozori.first());
        postavi(prozori, Slaganje::stepenasto(velicine, najmanje(prozori), mdi_->viewport()->size(), korak));
    });
}

void frmMain::mnuHor_Click() {
    Procedura p(kModul, QStringLiteral("mnuHor_Click"));
    p.korak([this] { poredjaj(mdi_, true); });
}

void frmMain::mnuVer_Click() {
    Procedura p(kModul, QStringLiteral("mnuVer_Click"));
    p.korak([this] { poredjaj(mdi_, false); });
}

void frmMain::mnuIzlaz_Click() {
    Procedura p(kModul, QStringLiteral("mnuIzlaz_Click"));
    p.korak([this] { close(); });
}

void frmMain::mnuDnevnik_Click() {
    Procedura p(kModul, QStringLiteral("mnuDnevnik_Click"));
    P::KarSelect = QStringLiteral(" select l_dat as Datum, l_vre as Vreme,l_txt as Opis from log order by l_id desc");
    P::KarWhere.clear();
    P::KarOrder.clear();
    P::KarSmer.clear();
    P::Vrsta = QStringLiteral("log");
    Izvestaji::Predaja::Kolone = Izvestaji::koloneDnevnika();
    if (!p.korak([] { RegistarProzora::istovari(QStringLiteral("frmKartica")); })) return;
    P::Naslov = QStringLiteral("Pregled svih promena u programu");
    Prozor* w = nullptr;
    if (!p.korak([&] { w = RegistarProzora::ucitaj(QStringLiteral("frmKartica")); })) return;
    if (w) {
        w->setCaption(QStringLiteral("Dnevnik"));
        RegistarProzora::aktiviraj(w);
    }
    unsetCursor();
}

void frmMain::mnuPomoc_Click() { Funkcije::OtvoriPomoc(); }

void frmMain::mnuBrisanjeTMPTabela_Click() { Ciscenje::komanda(); }

void frmMain::TabStrip1_Click() {
    Procedura p(kModul, QStringLiteral("TabStrip1_Click"));
    TabStrip1->ocistiIsticanja();
    if (Funkcije::TabPromena) return;
    const int i = TabStrip1->izabrana();
    if (i < 1) return;
    const QString kljuc = TabStrip1->kljuc(i);
    for (QWidget* w : RegistarProzora::ucitani()) {
        if (w->objectName() != kljuc) continue;
        TabStrip1->istakni(i, true);
        QWidget* okvir = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        // The tab of an editor that stepped aside for a pick gives the pick up.
        if (!okvir->isVisible() && P::IzborAktivan) {
            if (frmRegistratori* r = frmRegistratori::instanca()) r->prekiniIzbor();
            return;
        }
        if (okvir->isVisible() && w->isVisible() && w->isEnabled()) RegistarProzora::aktiviraj(w);
        return;
    }
}
