#include "common/Prozor.h"

#include "common/Dijalozi.h"
#include "common/PosleKomande.h"
#include "common/Twips.h"
#include "data/Baza.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDataStream>
#include <QEventLoop>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>

namespace {
struct Vrsta {
    RegistarProzora::Fabrika fabrika;
    bool dete = false;
};
QHash<QString, Vrsta>& vrste() {
    static QHash<QString, Vrsta> v;
    return v;
}
QList<QPointer<Prozor>>& ucitaniProzori() {
    static QList<QPointer<Prozor>> l;
    return l;
}
QPointer<QMdiArea> g_mdi;
QPointer<QWidget> g_glavni;

// The child window that was maximised when a child window was loaded, by the window loaded:
// the MDI area shows the new one maximised in its place (or restores it for one that cannot
// be maximised), and it comes back maximised when the new one is unloaded.
QHash<const Prozor*, QPointer<QMdiSubWindow>>& maksimizovanPre() {
    static QHash<const Prozor*, QPointer<QMdiSubWindow>> h;
    return h;
}
QMdiSubWindow* maksimizovan(const QMdiArea* mdi) {
    if (mdi)
        for (QMdiSubWindow* s : mdi->subWindowList())
            if (s->isVisible() && s->isMaximized()) return s;
    return nullptr;
}

// The size of an MDI frame in its normal state, kept on the frame as it changes (the frame
// itself tells only the size it has now). A resize to the whole area that comes just before
// the state turns to maximised is the maximising one: the size before it is the normal one.
const char* const kNormalna = "ravoNormalnaVelicina";
class PamtiNormalnu : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = static_cast<QWidget*>(o);
        const bool normalno = !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        if (e->type() == QEvent::Resize && normalno) {
            pre_ = static_cast<QResizeEvent*>(e)->oldSize();
            w->setProperty(kNormalna, static_cast<QResizeEvent*>(e)->size());
        } else if (e->type() == QEvent::WindowStateChange && !normalno && pre_.isValid() && w->parentWidget() &&
                   w->property(kNormalna).toSize() == w->parentWidget()->size()) {
            w->setProperty(kNormalna, pre_);
        }
        return false;
    }

private:
    QSize pre_;
};
}  // namespace

QFont Prozor::fontProzora() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

Prozor::Prozor(const QString& ime, QWidget* roditelj) : QWidget(roditelj) { setObjectName(ime); }

QSize Prozor::najmanjaVelicina(const QSize& dizajnirana, const QWidget* w) {
    return dizajnirana.boundedTo(QSize(Twips::uPiksele(4800, w), Twips::uPiksele(3600, w)));
}

namespace {
// A window of its own opens centred on the main window (a dialog, the About box), not at a
// corner of the screen.
void centriraj(QWidget* w) {
    const QWidget* g = RegistarProzora::glavni();
    if (!g || !g->isVisible() || w == g) return;
    const QRect m = g->frameGeometry();
    w->move(m.x() + (m.width() - w->width()) / 2, m.y() + (m.height() - w->height()) / 2);
}

// A child window opens inside the MDI area's view, where the area's own placing may leave it
// partly past an edge beside the windows already open: one that reaches past an edge moves
// back in, one larger than the view is cut to it, never below its minimum size. A child
// window of an area not shown yet is placed by the area when it shows.
void uVidljivo(Prozor* p) {
    auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget());
    if (!sub || !g_mdi || !g_mdi->isVisible() || sub->mdiArea() != g_mdi) return;
    if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const QRect vidljivo = g_mdi->viewport()->rect();
    const QRect okvir = sub->geometry();
    if (vidljivo.isEmpty() || vidljivo.contains(okvir)) return;
    const QSize velicina = okvir.size().boundedTo(vidljivo.size()).expandedTo(sub->minimumSize());
    sub->setGeometry(std::max(vidljivo.left(), std::min(okvir.left(), vidljivo.right() + 1 - velicina.width())),
                     std::max(vidljivo.top(), std::min(okvir.top(), vidljivo.bottom() + 1 - velicina.height())),
                     velicina.width(), velicina.height());
}
}  // namespace

void Prozor::ucitaj() {
    if (ucitan_) return;
    ucitan_ = true;
    Form_Load();
}

void Prozor::aktiviran() {
    if (!istovaren_) Form_Activate();
}

void Prozor::istovari() {
    if (istovaren_) return;
    // Asked while a command waits (in its box, a save's wait for another's write), the command
    // may go on using this window after the wait: the unload is made once it has returned.
    if (PosleKomande::zadrzava(this)) {
        PosleKomande::posle(this, istovaranjeZadrzano_, [this] { istovari(); });
        return;
    }
    istovaren_ = true;
    Form_Unload();
    emit istovaren();
    emit cekanjeGotovo();
    RegistarProzora::ukloni(this);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    const bool aktivan = sub ? (g_mdi && g_mdi->activeSubWindow() == sub) : isActiveWindow();
    const QPointer<QWidget> nazad = odakle_;
    const QPointer<QMdiSubWindow> maks = maksimizovanPre().take(this);
    if (sub) {
        sub->hide();
        sub->deleteLater();
    } else {
        hide();
        deleteLater();
    }
    // The other child windows keep their state: the one that was maximised before this one
    // opened is maximised again, unless another one is now.
    if (maks && maks != sub && maks->isVisible() && !maks->isMaximized() && !maksimizovan(g_mdi)) maks->showMaximized();
    // Else the focus goes on to whichever window holds the next widget in the focus chain.
    if (aktivan && nazad && nazad != this && nazad->isVisible()) {
        if (auto* okvir = qobject_cast<QMdiSubWindow*>(nazad->parentWidget());
            okvir && odakleMaksimizovan_ && !okvir->isMaximized())
            okvir->showMaximized();
        RegistarProzora::aktiviraj(nazad);
        // The keyboard comes back with it. A window of its own that closes may leave no window
        // active (the window system need not give the activation back to the main window), so
        // a child window's main window is activated; the window's own widget takes the focus.
        if (!nazad->isActiveWindow()) nazad->window()->activateWindow();
        if (auto* p = qobject_cast<Prozor*>(nazad.data()))
            if (QWidget* f = p->fokusPovratka()) f->setFocus(Qt::OtherFocusReason);
    }
}

bool Prozor::odbaciUneto() {
    return Dijalozi::tekuci().poruka(QStringLiteral("Uneti podaci u prozoru \"%1\" nisu snimljeni. Da li želite da ih "
                                                    "odbacite?")
                                         .arg(Caption()),
                                     Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da;
}

QByteArray Prozor::otisakUnetog(const QList<const QWidget*>& polja, const QString& sqlRedova) {
    QByteArray sve;
    QDataStream d(&sve, QIODevice::WriteOnly);
    for (const QWidget* w : polja) {
        if (const auto* t = qobject_cast<const QLineEdit*>(w)) d << t->text();
        else if (const auto* c = qobject_cast<const QComboBox*>(w)) d << c->currentText();
        else if (const auto* b = qobject_cast<const QAbstractSpinBox*>(w)) d << b->text();
        else if (const auto* k = qobject_cast<const QAbstractButton*>(w)) d << k->isChecked();
        else if (const auto* n = qobject_cast<const QPlainTextEdit*>(w)) d << n->toPlainText();
    }
    if (!sqlRedova.isEmpty()) {
        try {
            QSqlQuery q = Sql::izvrsi(sqlRedova);
            while (Sql::sledeci(q))
                for (int i = 0; i < q.record().count(); ++i) d << q.value(i);
        } catch (const GreskaIzuzetak&) {
            return {};  // no value: unlike any taken
        }
    }
    return QCryptographicHash::hash(sve, QCryptographicHash::Sha256);
}

namespace {

constexpr char kNijeUnos[] = "ravoNijeUnos";

// A box the user types into or picks in; the boxes inside it are its own.
bool jePolje(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

void skupiPolja(const QWidget* roditelj, QList<const QWidget*>& polja) {
    for (const QObject* o : roditelj->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // Another window, a grid (its cell editors hand their values to its rows) and a
        // box's own parts are no boxes of this window's.
        if (!w || w->isWindow() || qobject_cast<const QAbstractItemView*>(w)) continue;
        if (!jePolje(w)) {
            skupiPolja(w, polja);
            continue;
        }
        if (!w->property(kNijeUnos).toBool()) polja << w;
    }
}

// A box the user can type into now (the window itself may be held disabled meanwhile).
bool prima(const QWidget* w, const QWidget* prozor) {
    if (!w->isEnabledTo(prozor)) return false;
    if (const auto* t = qobject_cast<const QLineEdit*>(w)) return !t->isReadOnly();
    if (const auto* n = qobject_cast<const QPlainTextEdit*>(w)) return !n->isReadOnly();
    return true;
}

}  // namespace

QList<const QWidget*> Prozor::poljaUnosa() const {
    QList<const QWidget*> polja;
    skupiPolja(this, polja);
    polja.removeIf([this](const QWidget* w) { return !prima(w, this); });
    return polja;
}

void Prozor::nijeUnos(QWidget* w) { w->setProperty(kNijeUnos, true); }

void Prozor::poljaUKoraku(const QList<const QWidget*>& polja) {
    QList<const QWidget*> sva = polja;
    if (sva.isEmpty()) {
        // A box that takes no typing now is taken too: it may take it later.
        uKoraku_.clear();
        skupiPolja(this, sva);
    }
    for (const QWidget* w : sva) uKoraku_.insert(w, otisakUnetog({w}));
}

QList<const QWidget*> Prozor::kucanaPolja(const QList<const QWidget*>& osim) const {
    QList<const QWidget*> kucana;
    for (const QWidget* w : poljaUnosa()) {
        if (osim.contains(w)) continue;
        const auto i = uKoraku_.constFind(w);
        if (i == uKoraku_.cend() || *i != otisakUnetog({w})) kucana << w;
    }
    return kucana;
}

bool Prozor::kucanoU(const QList<const QWidget*>& polja) const {
    const QList<const QWidget*> kucana = kucanaPolja();
    return std::any_of(polja.cbegin(), polja.cend(), [&](const QWidget* w) { return kucana.contains(w); });
}

bool Prozor::zatvori(const QString& pitanje) {
    if (istovaren_) return true;
    // A close that arrives while a command waits (the window system's close during its box or
    // a save's wait) is made once the command has returned, its question asked then about what
    // is unsaved then.
    if (PosleKomande::zadrzava(this)) {
        PosleKomande::posle(this, zatvaranjeZadrzano_, [this, pitanje] { zatvori(pitanje); });
        return false;
    }
    const bool sme = pitanje.isEmpty()
                         ? smeDaSeZatvori()
                         : Dijalozi::tekuci().poruka(pitanje, Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da;
    if (!sme) return false;
    istovari();
    return true;
}

void Prozor::closeEvent(QCloseEvent* e) {
    e->setAccepted(zatvori());
}

void Prozor::changeEvent(QEvent* e) {
    // Windows of their own learn of their activation here; child windows through the MDI area.
    if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) aktiviran();
    QWidget::changeEvent(e);
}

void RegistarProzora::postaviMdi(QMdiArea* mdi) {
    g_mdi = mdi;
    if (!mdi) return;
    QObject::connect(mdi, &QMdiArea::subWindowActivated, mdi, [](QMdiSubWindow* sub) {
        if (!sub) return;
        if (auto* p = qobject_cast<Prozor*>(sub->widget())) p->aktiviran();
    });
}

QMdiArea* RegistarProzora::mdi() { return g_mdi; }

void RegistarProzora::postaviGlavni(QWidget* glavni) { g_glavni = glavni; }

QWidget* RegistarProzora::glavni() { return g_glavni; }

void RegistarProzora::registrujVrstu(const QString& ime, Fabrika fabrika, bool dete) {
    vrste().insert(ime, Vrsta{std::move(fabrika), dete});
}

bool RegistarProzora::postojiVrsta(const QString& ime) { return vrste().contains(ime); }

void RegistarProzora::zaboraviVrste() { vrste().clear(); }

Prozor* RegistarProzora::nadji(const QString& ime) {
    for (const QPointer<Prozor>& p : ucitaniProzori())
        if (p && !p->jeIstovaren() && p->objectName() == ime) return p;
    return nullptr;
}

Prozor* RegistarProzora::ucitaj(const QString& ime, QWidget* iznad) {
    if (Prozor* p = nadji(ime)) return p;
    const auto it = vrste().constFind(ime);
    if (it == vrste().constEnd()) return nullptr;
    Prozor* p = it->fabrika();
    if (!p) return nullptr;
    p->setObjectName(ime);
    p->setAttribute(Qt::WA_DeleteOnClose, false);  // Prozor::istovari deletes it
    if (iznad) iznad = iznad->window();
    if (it->dete && g_mdi && !iznad) {
        if (QMdiSubWindow* m = maksimizovan(g_mdi)) {
            maksimizovanPre().insert(p, m);
            QObject::connect(p, &QObject::destroyed, [p] { maksimizovanPre().remove(p); });
        }
        const QSize zeljena = p->size();  // the window's designed inner size
        QMdiSubWindow* sub = g_mdi->addSubWindow(p);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        // The MDI frame takes the designed size plus its border and title bar.
        const QSize okvir = okvirDeteta(sub);
        // Neither the arrangement commands nor a layout file make it smaller than this.
        const QSize najmanja = Prozor::najmanjaVelicina(zeljena, p);
        p->setMinimumSize(najmanja);
        sub->setMinimumSize(najmanja + okvir);
        sub->resize(zeljena + okvir);
        sub->setProperty(kNormalna, sub->size());
        sub->installEventFilter(new PamtiNormalnu(sub));
    }
    // The window it is opened from: an active window of its own (a dialog opening another
    // one, which may be a child window of the main window), else the active child window
    // (whose maximised state is given back when this one closes), else the active window.
    QWidget* aktivanProzor = QApplication::activeWindow();
    if (aktivanProzor && aktivanProzor != p && g_glavni && aktivanProzor != g_glavni) {
        p->odakle_ = aktivanProzor;
    } else if (QMdiSubWindow* aktivan = g_mdi ? g_mdi->activeSubWindow() : nullptr; aktivan && aktivan->widget()) {
        p->odakle_ = aktivan->widget();
        p->odakleMaksimizovan_ = aktivan->isMaximized();
    } else if (aktivanProzor && aktivanProzor != p) {
        p->odakle_ = aktivanProzor;
    }
    ucitaniProzori().append(p);
    p->ucitaj();
    if (p->jeIstovaren()) return nullptr;  // the window unloaded itself while loading
    if (iznad && p->isWindow()) {
        // Above its dialog, not owned by it: the window unloads itself as every window does.
        p->winId();
        if (QWindow* w = p->windowHandle()) w->setTransientParent(iznad->windowHandle());
    }
    if ((!it->dete || iznad) && !p->isVisible()) centriraj(p);
    uVidljivo(p);
    return p;
}

namespace {
bool g_slaganje = false;
quint64 g_brojSlaganja = 0;
}  // namespace

void RegistarProzora::slozi(const QList<QWidget*>& podprozori, const QList<QRect>& mesta) {
    const bool pre = g_slaganje;
    g_slaganje = true;
    ++g_brojSlaganja;
    for (int i = 0; i < podprozori.size() && i < mesta.size(); ++i) podprozori[i]->setGeometry(mesta[i]);
    g_slaganje = pre;
}

bool RegistarProzora::slaganjeUToku() { return g_slaganje; }

quint64 RegistarProzora::brojSlaganja() { return g_brojSlaganja; }

QSize RegistarProzora::okvirDeteta(const QWidget* podprozor) {
    QStyleOptionTitleBar opcije;
    opcije.initFrom(podprozor);
    const int naslov = podprozor->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opcije, podprozor);
    const int ram = podprozor->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, podprozor);
    return {2 * ram, naslov + ram};
}

QSize RegistarProzora::normalnaVelicina(const QWidget* okvir) {
    if (!(okvir->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return okvir->isWindow() ? okvir->frameGeometry().size() : okvir->size();
    if (okvir->isWindow()) {
        const QSize ram = okvir->frameGeometry().size() - okvir->size();
        return okvir->normalGeometry().isValid() ? okvir->normalGeometry().size() + ram : okvir->frameGeometry().size();
    }
    const QSize s = okvir->property(kNormalna).toSize();
    return s.isValid() ? s : okvir->size();
}

Prozor* RegistarProzora::prikazi(const QString& ime, QWidget* iznad) {
    Prozor* p = ucitaj(ime, iznad);
    if (!p) return nullptr;
    aktiviraj(p);
    return p;
}

void RegistarProzora::aktiviraj(QWidget* w) {
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->show();
        w->show();
        if (g_mdi) g_mdi->setActiveSubWindow(sub);
        w->setFocus();
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void RegistarProzora::istovari(const QString& ime) {
    if (Prozor* p = nadji(ime)) p->istovari();
}

void RegistarProzora::istovariSve() {
    const QList<QPointer<Prozor>> svi = ucitaniProzori();
    for (auto it = svi.crbegin(); it != svi.crend(); ++it)
        if (*it) (*it)->istovari();
}

bool RegistarProzora::smejuSviDaSeZatvore() {
    // A command using the windows waits: what it saves is no work to be asked about dropping.
    if (PosleKomande::zadrzava()) return false;
    const QList<QPointer<Prozor>> svi = ucitaniProzori();
    for (auto it = svi.crbegin(); it != svi.crend(); ++it)
        if (*it && !(*it)->jeIstovaren() && !(*it)->smeDaSeZatvori()) return false;
    return true;
}

QList<QWidget*> RegistarProzora::ucitani() {
    QList<QWidget*> l;
    if (g_glavni) l << g_glavni;
    for (const QPointer<Prozor>& p : ucitaniProzori())
        if (p && !p->jeIstovaren()) l << p;
    return l;
}

void RegistarProzora::ukloni(Prozor* p) { ucitaniProzori().removeAll(QPointer<Prozor>(p)); }

void cekajZatvaranje(Prozor* dijalog) {
    if (!dijalog || dijalog->jeIstovaren()) return;
    // Once the program shuts down on a signal a dialog window asked for is closed at once, as
    // its Izlaz closes it: nobody is there to answer it.
    if (Dijalozi::prekinuto()) {
        dijalog->istovari();
        return;
    }
    // The command waits for its dialog window: the window it was called from and the program
    // stay while it does (PosleKomande), and a signal's shut-down closes the dialog window.
    const PosleKomande::CekanjeDijaloga cekanje(dijalog, dijalog->odakle_.data());
    const Dijalozi::NaPrekid prekid([d = QPointer<Prozor>(dijalog)] {
        if (d) d->istovari();
    });
    QEventLoop petlja;
    QObject::connect(dijalog, &Prozor::cekanjeGotovo, &petlja, &QEventLoop::quit);
    QObject::connect(dijalog, &QObject::destroyed, &petlja, &QEventLoop::quit);
    petlja.exec();
}
