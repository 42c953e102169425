#include "common/ProzorListe.h"

#include "common/DelegatCelije.h"
#include "common/FitColumns.h"
#include "common/Kolone.h"
#include "common/Module1.h"
#include "common/PrekidIzvestaja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "common/TabStrip.h"
#include "common/Twips.h"
#include "data/Baza.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

namespace P = Promenljive;

// ---------------------------------------------------------------------------------------
// TrakaListe

TrakaListe::TrakaListe(QAbstractItemView* grid, const ListaModel* model)
    : QScrollBar(Qt::Vertical), grid_(grid), model_(model) {}

qint64 TrakaListe::jedinica() const {
    if (grid_->verticalScrollMode() != QAbstractItemView::ScrollPerPixel) return 1;
    const auto* t = qobject_cast<const QTableView*>(grid_);
    return std::max(1, t ? t->verticalHeader()->defaultSectionSize() : grid_->sizeHintForRow(0));
}

void TrakaListe::initStyleOption(QStyleOptionSlider* o) const {
    QScrollBar::initStyleOption(o);
    const qint64 j = jedinica();
    const qint64 pre = model_->redovaPre() * j, posle = model_->redovaPosle() * j;
    if (pre == 0 && posle == 0 && vuceno_ < 0) return;
    // The style draws from whole numbers: a list too long for them is drawn as far as they go.
    constexpr qint64 kNajvise = std::numeric_limits<int>::max();
    o->maximum = int(std::min(kNajvise, qint64(maximum()) + pre + posle));
    o->sliderValue = int(std::min<qint64>(o->maximum, qint64(value()) + pre));
    o->sliderPosition = int(std::min<qint64>(o->maximum, vuceno_ >= 0 ? vuceno_ : qint64(sliderPosition()) + pre));
}

QStyleOptionSlider TrakaListe::opcije() const {
    QStyleOptionSlider o;
    initStyleOption(&o);
    return o;
}

void TrakaListe::mousePressEvent(QMouseEvent* e) {
    QScrollBar::mousePressEvent(e);
    hvat_ = -1;
    vuceno_ = -1;
    if (!isSliderDown()) return;
    const QStyleOptionSlider o = opcije();
    const QRect klizac = style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, this);
    hvat_ = e->position().toPoint().y() - klizac.y();
}

void TrakaListe::mouseMoveEvent(QMouseEvent* e) {
    if (hvat_ < 0 || !isSliderDown() || (vuceno_ < 0 && model_->redovaPre() == 0 && model_->redovaPosle() == 0)) {
        QScrollBar::mouseMoveEvent(e);
        return;
    }
    // The thumb follows the pointer over the whole list: among the rows read the view scrolls
    // with it; beyond them it is only drawn there until let go.
    QStyleOptionSlider o = opcije();
    o.sliderPosition = o.sliderValue;
    const QRect zleb = style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, this);
    const QRect klizac = style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, this);
    const int raspon = zleb.height() - klizac.height();
    const int polozaj = QStyle::sliderValueFromPosition(o.minimum, o.maximum, e->position().toPoint().y() - hvat_ - zleb.y(),
                                                        std::max(1, raspon), o.upsideDown);
    const qint64 uRedovima = qint64(polozaj) - model_->redovaPre() * jedinica();
    if (uRedovima >= minimum() && uRedovima <= maximum()) {
        vuceno_ = -1;
        setSliderPosition(int(uRedovima));
    } else {
        vuceno_ = polozaj;
    }
    update();
}

void TrakaListe::mouseReleaseEvent(QMouseEvent* e) {
    const qint64 vuceno = hvat_ >= 0 ? vuceno_ : -1;
    hvat_ = -1;
    vuceno_ = -1;
    QScrollBar::mouseReleaseEvent(e);
    if (vuceno >= 0 && naMestu) naMestu(vuceno / jedinica());
    update();
}

// ---------------------------------------------------------------------------------------
// ListaMreza

ListaMreza::ListaMreza(QTableView* grid, ProzorListe* prozor, ListaModel* model)
    : QObject(grid), grid_(grid), prozor_(prozor), model_(model ? model : new ListaModel(grid)) {
    model_->setParent(grid_);
    grid_->setModel(model_);
    // The bar stands for the whole list, not for the rows read alone.
    auto* traka = new TrakaListe(grid_, model_);
    traka->naMestu = [this](qint64 red) { naMesto(red); };
    grid_->setVerticalScrollBar(traka);
    // The view's own handling of its bar (the next block fetched at its end) follows the new one.
    connect(traka, SIGNAL(valueChanged(int)), grid_, SLOT(verticalScrollbarValueChanged(int)), Qt::UniqueConnection);
    connect(traka, SIGNAL(actionTriggered(int)), grid_, SLOT(verticalScrollbarAction(int)), Qt::UniqueConnection);
    grid_->setSortingEnabled(false);  // sorting is the query's, not the view's
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setItemDelegate(new DelegatCelije(grid_));
    grid_->horizontalHeader()->setSectionsClickable(true);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortiraj(c); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // The search follows the current column; the characters typed so far stay.
        if (i.isValid() && i.column() < model_->polja().size()) P::PoljePretrage = model_->polja().at(i.column());
    });
    // Once the view has handled the move (rows are not inserted while it reports one).
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { citajPrethodne(); },
            Qt::QueuedConnection);
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { citajPrethodne(); },
            Qt::QueuedConnection);
    // Rows scrolled into view show no place counted before the file changed.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!otvaranje_) model_->proveriMesta();
    });
    // What the list read is shown first; the places it does not know are counted after.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { zakaziMesta(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { zakaziMesta(); });
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Vertical) zakaziMesta();
    });
    grid_->installEventFilter(this);
    Module1::instaliraj(grid_);
    if (prozor_) {
        if (!prozor_->lista_) prozor_->lista_ = this;
        prozor_->prikljuciMeni(grid_);
    }
}

void ListaMreza::postavi(const QList<KolonaListe>& kolone, const UpitListe& upit) {
    model_->postaviKolone(kolone);
    model_->postaviUpit(upit);
}

void ListaMreza::postaviStrelicu() {
    QHeaderView* h = grid_->horizontalHeader();
    const QString po = Lista::izrazPoretka(model_->upit().order);
    for (int i = 0; !po.isEmpty(); ++i) {
        const KolonaListe k = model_->kolona(i);
        if (k.polje.isEmpty()) break;
        if ((k.izraz.isEmpty() ? Sql::ime(k.polje) : k.izraz).trimmed() != po) continue;
        h->setSortIndicatorShown(true);
        h->setSortIndicator(i, model_->upit().smer.sql.trimmed() == QLatin1String("desc") ? Qt::DescendingOrder
                                                                                         : Qt::AscendingOrder);
        return;
    }
    // An order by several expressions, or by none of the columns: no arrow tells a wrong one.
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setSortIndicatorShown(false);
}

void ListaMreza::idiNa(int red, int kolona) {
    if (red < 0 || red >= model_->rowCount() || model_->columnCount() == 0) return;
    const QModelIndex i = model_->index(red, std::clamp(kolona, 0, model_->columnCount() - 1));
    // The row gone to is the one shown chosen: the commands act on the current row, and a
    // highlight left on the row before (or none, after the list was read again) would name
    // another.
    grid_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(i);
}

bool ListaMreza::osvezi(OblikGreske oblik) { return osveziNa({}, {}, nullptr, nullptr, oblik); }

bool ListaMreza::osveziNa(const QVariant& kljuc, const QVariantList& inace, int* red, bool* poKljucu, OblikGreske oblik) {
    bool nadjenPoKljucu = false;
    const bool ok = otvori([&] { return model_->osveziNa(kljuc, inace, &nadjenPoKljucu); },
                           kljuc.isValid() || !inace.isEmpty(), red, oblik);
    if (poKljucu) *poKljucu = nadjenPoKljucu;
    return ok;
}

bool ListaMreza::otvori(const std::function<int()>& citanje, bool naRedu, int* red, OblikGreske oblik) {
    const QString modul = prozor_ ? prozor_->Name() : QStringLiteral("Funkcije");
    Procedura p(modul, QStringLiteral("osvezi"), oblik);
    const int kolona = std::max(0, grid_->currentIndex().column());
    int nadjen = -1;
    // Until the view stands on the row, its scrolling reads no rows before it; a view left
    // scrolled far down would be clamped to the new rows' end and read on past them.
    otvaranje_ = true;
    if (naRedu) grid_->scrollToTop();
    const bool ok = p.korak([&] { nadjen = citanje(); });
    postaviStrelicu();
    if (prozor_) prozor_->ucitajRaspored();
    // The view laid out for its new rows first, so that it can scroll to a row far down.
    if (nadjen > 0) grid_->doItemsLayout();
    idiNa(std::max(0, nadjen), kolona);
    otvaranje_ = false;
    // A view tall enough to show the first row read reads the rows before it at once.
    citajPrethodne();
    if (red) *red = model_->rowCount() > 0 ? grid_->currentIndex().row() : -1;
    return ok;
}

void ListaMreza::citajPrethodne() {
    if (otvaranje_ || !model_->imaPrethodnih()) return;
    const QScrollBar* s = grid_->verticalScrollBar();
    const QModelIndex tekuci = grid_->currentIndex();
    if (s->value() > s->minimum() && !(tekuci.isValid() && tekuci.row() == 0)) return;
    otvaranje_ = true;
    const int vrh = std::max(0, grid_->rowAt(0));
    const int n = model_->citajPrethodne();
    if (n > 0) {
        // The row that was at the top stays there; the current row keeps its document.
        grid_->doItemsLayout();
        grid_->scrollTo(model_->index(vrh + n, std::max(0, tekuci.column())), QAbstractItemView::PositionAtTop);
    }
    otvaranje_ = false;
}

void ListaMreza::zakaziMesta() {
    if (mestaZakazana_) return;
    mestaZakazana_ = true;
    QTimer::singleShot(0, this, [this] { upoznajMesta(); });
}

void ListaMreza::upoznajMesta() {
    mestaZakazana_ = false;
    if (!model_->mestaPoznata()) {
        if (otvaranje_ || model_->citaDaleko()) {
            // Counted once the list has settled: a read far down goes on meanwhile.
            mestaZakazana_ = true;
            QTimer::singleShot(50, this, [this] { upoznajMesta(); });
            return;
        }
        // A count the database refuses leaves the places unknown: the list's own reads say what
        // failed.
        try {
            model_->prebrojMesta();
        } catch (const std::exception&) {
        }
    }
    sirinaBrojeva();
    grid_->verticalScrollBar()->update();
}

void ListaMreza::sirinaBrojeva() {
    QHeaderView* h = grid_->verticalHeader();
    const qint64 redova = model_->poznatoRedova();
    const qint64 najveci = std::max(redova, model_->brojReda(model_->rowCount() - 1) + 1);
    const int cifara = int(QString::number(std::max<qint64>(1, najveci)).size());
    // Once the rows are counted no number has more digits; until then the column only widens.
    const int treba = redova >= 0 ? cifara : std::max(cifara, cifaraBrojeva_);
    if (treba == cifaraBrojeva_) return;
    cifaraBrojeva_ = treba;
    // Measured as the header measures a section, in its bold font (the current row's number) so
    // that no number is cut.
    QFont f = h->font();
    f.setBold(true);
    const QFontMetrics m(f);
    QChar cifra = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (m.horizontalAdvance(QLatin1Char(c)) > m.horizontalAdvance(cifra)) cifra = QLatin1Char(c);
    QStyleOptionHeader o;
    o.initFrom(h);
    o.orientation = Qt::Vertical;
    o.text = QString(treba, cifra);
    o.fontMetrics = m;
    const int sirina = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), h).width();
    h->setFixedWidth(sirina);
    // The view places its columns beside the header only when it lays itself out again (a run,
    // a resize); a header that widened on its own would lie over the first column's start.
    QMetaObject::invokeMethod(grid_, "updateGeometries", Qt::DirectConnection);
}

void ListaMreza::naMesto(qint64 red) {
    DelegatCelije::predajOdmah(grid_);
    int na = -1;
    otvori([&] { return na = model_->osveziNaMestu(red); }, true, nullptr);
    // The rows read in before it since (the view standing at their top) moved it down among them.
    if (const qint64 prvi = model_->brojReda(0); prvi >= 0 && red >= prvi && red - prvi < model_->rowCount()) na = int(red - prvi);
    if (na >= 0)
        grid_->scrollTo(model_->index(na, std::max(0, grid_->currentIndex().column())), QAbstractItemView::PositionAtTop);
}

void ListaMreza::sortiraj(int kolona) {
    const QString modul = prozor_ ? prozor_->Name() : QStringLiteral("Funkcije");
    Procedura p(modul, QStringLiteral("DataGrid1_HeadClick"));
    // A heading click leaves a cell editor open (the heading takes no focus): its value goes
    // to the model before the rows are read again, else the requery would drop it.
    DelegatCelije::predajOdmah(grid_);
    if (!p.korak([&] { model_->sortiraj(kolona); })) return;
    if (prozor_) prozor_->ucitajRaspored();
    idiNa(0, grid_->currentIndex().column());
    postaviStrelicu();
    emit sortirano(model_->upit().order, model_->upit().smer);
}

void ListaMreza::filtriraj(const QString& tekst) {
    const QString modul = prozor_ ? prozor_->Name() : QStringLiteral("Funkcije");
    Procedura p(modul, QStringLiteral("chkFilter_Click"));
    p.korak([&] { model_->postaviFilter(tekst); });
    if (prozor_) prozor_->ucitajRaspored();
    idiNa(0, grid_->currentIndex().column());
}

void ListaMreza::iskljuciFilter() {
    const QString modul = prozor_ ? prozor_->Name() : QStringLiteral("Funkcije");
    Procedura p(modul, QStringLiteral("chkFilter_Click"));
    p.korak([&] { model_->ukloniFilter(); });
    if (prozor_) prozor_->ucitajRaspored();
    idiNa(0, grid_->currentIndex().column());
}

void ListaMreza::prilagodiKolone() {
    if (!prozor_) return;
    QList<VrstaKolone> vrste;
    for (int i = 0; i < model_->columnCount(); ++i) vrste << model_->vrsta(i);
    // A list that measured every row of its query as it read it needs no statement.
    const Lista::Krajnosti* k = model_->krajnosti();
    if (k && k->cele()) Funkcije::FitColumns(prozor_, grid_, *k, vrste);
    else Funkcije::FitColumns(prozor_, grid_, model_->upitKojiRadi().naredba(), vrste);
}

void ListaMreza::pretraga(const QString& tekst) {
    P::TekstPretrage = tekst;
    emit pretragaPromenjena(tekst);
}

bool ListaMreza::taster(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!P::TekstPretrage.isEmpty()) pretraga(QString());
        [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // With Ctrl the view would move the current cell alone and leave the highlight where
        // it was; the move is the key's own, and the highlight goes with it.
        if ((e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::ShiftModifier))
            e->setModifiers(e->modifiers() & ~Qt::ControlModifier);
        return false;
    case Qt::Key_Home:
        // Ctrl+Home: the list's first row, in the current column (the view's own would move the
        // current cell alone, to the first column).
        if (!(e->modifiers() & Qt::ControlModifier) || (e->modifiers() & Qt::ShiftModifier)) return false;
        odPrvogReda();
        idiNa(0, grid_->currentIndex().column());
        return true;
    case Qt::Key_Backspace:
        if (P::TekstPretrage.isEmpty()) return false;
        pretraga(P::TekstPretrage.chopped(1));
        return true;
    case Qt::Key_Escape:
        if (P::TekstPretrage.isEmpty()) return false;  // the window's own Esc
        pretraga(QString());
        return true;
    case Qt::Key_End: {
        // The grid moves among the rows fetched so far. Ctrl+End, and End on the last of
        // them, fetch the rest and go to the list's last row.
        const int red = grid_->currentIndex().row();
        // The rest is read in one go; Esc stops a long read where it is.
        if (!(e->modifiers() & Qt::ControlModifier) && (red < 0 || red != model_->rowCount() - 1)) return false;
        if (!model_->procitanDoKraja() && model_->otvaraNaKraju()) {
            // The list opened at its end: its last rows read backwards, the rows between never
            // made (those before come as the view goes up to them). A value still in a cell's
            // editor goes to the model before the rows are read again.
            DelegatCelije::predajOdmah(grid_);
            otvori([&] { return model_->osveziNaKraju(); }, true, nullptr);
        } else if (model_->citajDo()) {
            idiNa(model_->rowCount() - 1, grid_->currentIndex().column());
        }
        return true;
    }
    default: break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString znak = e->text();
    if (znak.isEmpty() || znak.at(0).unicode() < 32 || znak.at(0) == QChar(0x7f)) return false;
    if (model_->columnCount() == 0) return true;
    if (model_->flags(grid_->currentIndex()) & Qt::ItemIsEditable) return false;

    const int kolona = std::max(0, grid_->currentIndex().column());
    const int red = std::max(0, grid_->currentIndex().row());
    P::PoljePretrage = model_->polja().value(kolona);
    // A search never shows the error box: a keystroke that cannot search does nothing.
    try {
        const QString novi = P::TekstPretrage + znak;
        bool prekinuto = false;
        const int nadjen = nadji(kolona, novi, red, &prekinuto);
        if (prekinuto) {
            // Esc stopped the search: the list stays where it was, without the character.
        } else if (nadjen >= 0) {
            P::TekstPretrage = novi;
            idiNa(nadjen, kolona);
        } else if (P::TekstPretrage.isEmpty()) {
            odPrvogReda();
            idiNa(0, kolona);
        } else {
            // The character is dropped; the list goes to the first row that begins with
            // what was typed before it.
            odPrvogReda();
            idiNa(std::max(0, nadji(kolona, P::TekstPretrage, 0, nullptr)), kolona);
            grid_->setFocus();
        }
    } catch (const std::exception&) {
    }
    emit pretragaPromenjena(P::TekstPretrage);
    return true;
}

int ListaMreza::nadji(int kolona, const QString& tekst, int odReda, bool* prekinuto) {
    QVariantList mesto;
    int nadjen = model_->nadji(kolona, tekst, odReda, prekinuto, &mesto);
    // A match far down: the list opened at it, the rows between never made.
    if (nadjen < 0 && !mesto.isEmpty()) {
        DelegatCelije::predajOdmah(grid_);
        if (!otvori([&] { return model_->osveziNa({}, mesto); }, true, &nadjen)) nadjen = -1;
    }
    return nadjen;
}

void ListaMreza::odPrvogReda() {
    // A list opened at a row has not read the rows before it: what is looked for from the
    // list's first row is looked for in the list read again from it.
    if (model_->imaPrethodnih()) osvezi();
}

bool ListaMreza::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_ && e->type() == QEvent::FocusIn && prozor_) prozor_->mrezaFokusa_ = grid_;
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        // Keys typed while this one reads on far down (the rest of a name, a scanner's code)
        // are kept and go on after it, in the order typed.
        PrekidIzvestaja::ZadrzaniTasteri zadrzani(grid_);
        const bool uzet = taster(static_cast<QKeyEvent*>(e));
        zadrzani.predaj();
        return uzet;
    }
    return QObject::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------
// ProzorListe

ProzorListe::ProzorListe(const QString& ime, QWidget* roditelj) : Prozor(ime, roditelj) {}

QWidget* ProzorListe::fokusPovratka() {
    for (QWidget* g : {mrezaFokusa_.data(), lista_ ? static_cast<QWidget*>(lista_->grid()) : nullptr})
        if (g && g->isVisible() && g->isEnabled()) return g;
    return nullptr;
}

QTableView* ProzorListe::mrezaRasporeda() const { return findChild<QTableView*>(QStringLiteral("DataGrid1")); }

void ProzorListe::ucitajRaspored() {
    if (QTableView* g = mrezaRasporeda()) Funkcije::UcitajKolone(this, g, regGrupa_);
}

void ProzorListe::snimiRaspored() {
    if (QTableView* g = mrezaRasporeda()) Funkcije::SnimiKolone(this, g, modRasporeda_, regGrupa_);
}

void ProzorListe::Form_Load() {
    Procedura p(Name(), QStringLiteral("Form_Load"));
    // What the window is opened with is read once, now.
    regGrupa_ = P::RegGrupa;
    if (lista_) P::TekstPretrage.clear();
    if (!p.korak([&] { ucitajRaspored(); })) return;
    if (!Ucitavanje(p) || p.zavrsena()) return;
    p.korak([&] { Funkcije::TabsMainAdd(this); });
}

void ProzorListe::Form_Activate() { Funkcije::TabsMainSelected(this); }

void ProzorListe::Form_Unload() {
    Procedura p(Name(), QStringLiteral("Form_Unload"));
    Istovarivanje(p);
    if (p.zavrsena()) return;
    if (!p.korak([&] { snimiRaspored(); })) return;
    if (lista_) {
        P::TekstPretrage.clear();
        lista_->model()->zatvori();  // the tables it reads are free again
    }
    p.korak([&] { Funkcije::TabsMainRemove(this); });
}

std::optional<QPointF> ProzorListe::vratiUGlavni(bool normalno, double levo, double vrh, double sirina, double visina,
                                                 double sirinaGlavnog, double visinaGlavnog) {
    constexpr double kRub = 700, kPomeren = 10;
    if (!normalno) return std::nullopt;
    QPointF p(levo, vrh);
    bool pomeren = false;
    if (levo + sirina + kRub > sirinaGlavnog) p.setX(kPomeren), pomeren = true;
    if (vrh + visina + kRub > visinaGlavnog) p.setY(kPomeren), pomeren = true;
    if (!pomeren) return std::nullopt;
    return p;
}

void ProzorListe::zadrziUGlavnom() {
    // An arrangement command places the window itself.
    if (RegistarProzora::slaganjeUToku() || zadrzavanjeZakazano_) return;
    // A resize is often one step of a change still being made: maximising resizes the MDI
    // frame before its state says so, and a scroll bar the area shows or hides resizes a
    // maximised frame, which reads as a normal one until the frame has handled it. The rule
    // looks at the window once the change is over, once however many resizes came: a window
    // it moved then stays where it is, so the area settles. An arrangement made meanwhile
    // has placed the window.
    zadrzavanjeZakazano_ = true;
    QTimer::singleShot(0, this, [this, slaganja = RegistarProzora::brojSlaganja()] {
        zadrzavanjeZakazano_ = false;
        if (!jeIstovaren() && slaganja == RegistarProzora::brojSlaganja()) vratiAkoJeVan();
    });
}

void ProzorListe::vratiAkoJeVan() {
    QWidget* okvir = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A window of its own above a dialog (a picker) is no child of the main window's area.
    if (!okvir && isWindow() && windowHandle() && windowHandle()->transientParent()) return;
    if (!okvir) okvir = this;
    if (RegistarProzora::slaganjeUToku()) return;
    QMdiArea* mdi = RegistarProzora::mdi();
    const QWidget* glavni = mdi ? mdi->window() : nullptr;
    if (!glavni || glavni == okvir || !okvir->isVisible()) return;
    auto tw = [this](int px) { return Twips::uTwips(px, this); };
    const QRect g = okvir->geometry();
    const bool normalno = !(okvir->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    const std::optional<QPointF> m =
        vratiUGlavni(normalno, tw(g.x()), tw(g.y()), tw(g.width()), tw(g.height()), tw(glavni->width()), tw(glavni->height()));
    if (!m) return;
    // Only the coordinate that goes back moves, in whole pixels of the old place otherwise.
    okvir->move(m->x() == tw(g.x()) ? g.x() : Twips::uPiksele(m->x(), this),
                m->y() == tw(g.y()) ? g.y() : Twips::uPiksele(m->y(), this));
}

QPushButton* ProzorListe::dugme(const QString& ime, const QString& natpis) {
    auto* b = new QPushButton(natpis);
    b->setObjectName(ime);
    return b;
}

bool ProzorListe::kutijaFiltera(QObject* o, QEvent* e, QLineEdit* kutija, QWidget* mreza,
                                const std::function<void()>& prekidac) {
    if (o != kutija) return false;
    if (e->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, kutija, [kutija] { kutija->selectAll(); });
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_F3) {
        mreza->setFocus();
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        prekidac();
        return true;
    }
    return false;
}

namespace {

// The cell of the item view o (or of the view whose viewport o is) under the screen position
// becomes current, before a right click's menu opens.
void tekuciPodPokazivacem(QObject* o, const QPoint& globalno) {
    auto* v = qobject_cast<QAbstractItemView*>(o);
    if (!v && o) v = qobject_cast<QAbstractItemView*>(o->parent());
    if (!v || (o != v && o != v->viewport()) || !v->selectionModel()) return;
    const QModelIndex i = v->indexAt(v->viewport()->mapFromGlobal(globalno));
    if (!i.isValid() || i == v->currentIndex()) return;
    // A cell already among the selected ones keeps the selection (the commands on the
    // selection act on all of it); any other is selected alone, as a left click does.
    if (v->selectionModel()->isSelected(i))
        v->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    else
        v->setCurrentIndex(i);
}

}  // namespace

bool ProzorListe::desniTasterStabla(QObject* o, QEvent* e, QTreeWidget* stablo,
                                    const std::function<void(const QPoint&)>& meni) {
    if (e->type() != QEvent::MouseButtonPress || (o != stablo && o != stablo->viewport())) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::RightButton) return false;
    const QPoint globalno = m->globalPosition().toPoint();
    // The node under the pointer is chosen first, as a left click chooses it: the menu's
    // commands act on the chosen node.
    if (QTreeWidgetItem* c = stablo->itemAt(stablo->viewport()->mapFromGlobal(globalno)); c && c != stablo->currentItem()) {
        if (auto* s = qobject_cast<StabloCvorova*>(stablo))
            s->izaberi(c);
        else
            stablo->setCurrentItem(c);
    }
    meni(globalno);
    return true;
}

bool ProzorListe::Ucitavanje(Procedura&) { return true; }

void ProzorListe::Istovarivanje(Procedura&) {}

QMenu* ProzorListe::popupMeni() const { return imeMenija_.isEmpty() ? nullptr : meniGlavnogProzora(imeMenija_); }

void ProzorListe::pripremiMeni(QMenu*) {}

QMenu* ProzorListe::meniGlavnogProzora(const QString& ime) {
    QMdiArea* mdi = RegistarProzora::mdi();
    if (!mdi || !mdi->window()) return nullptr;
    return mdi->window()->findChild<QMenu*>(ime);
}

void ProzorListe::stavkeZaMrezu(QMenu* meni, std::initializer_list<const char*> imena, bool ukljucene) {
    static const char* const kZapamceno = "stanjePreIskljucenja";
    if (!meni) return;
    for (QAction* a : meni->actions()) {
        if (std::none_of(imena.begin(), imena.end(), [a](const char* ime) { return a->objectName() == QLatin1String(ime); }))
            continue;
        if (!ukljucene) {
            if (!a->property(kZapamceno).isValid()) a->setProperty(kZapamceno, a->isEnabled());
            a->setEnabled(false);
        } else if (a->property(kZapamceno).isValid()) {
            a->setEnabled(a->property(kZapamceno).toBool());
            a->setProperty(kZapamceno, QVariant());
        }
    }
}

void ProzorListe::otvoriMeni(const QPoint& globalno) {
    P::AktivnaForma = Name();
    QMenu* m = popupMeni();
    if (!m) return;
    pripremiMeni(m);
    m->popup(globalno);
}

void ProzorListe::prikljuciMeni(QWidget* w) {
    if (!w) return;
    w->installEventFilter(this);
    meniNa_ << w;
    if (auto* s = qobject_cast<QAbstractScrollArea*>(w)) {
        s->viewport()->installEventFilter(this);
        meniNa_ << s->viewport();
    }
}

bool ProzorListe::eventFilter(QObject* o, QEvent* e) {
    // The window may watch other widgets too (a filter box with its own menu and keys):
    // only the widgets given to prikljuciMeni() open the window's pop-up.
    if (!meniNa_.contains(o)) return Prozor::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F12 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w) {
                otvoriMeni(w->mapToGlobal(QPoint(0, 0)));
                return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            // The row under the pointer becomes current first: the menu's commands act on it.
            tekuciPodPokazivacem(o, m->globalPosition().toPoint());
            otvoriMeni(m->globalPosition().toPoint());
            return true;
        }
    }
    return Prozor::eventFilter(o, e);
}
