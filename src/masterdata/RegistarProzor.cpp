/*
 * Builds a small window with a list, five buttons and a hidden grid, and leaves the handling of
 * the records to a derived class through pure virtual slots. The derived class adds labels and
 * fields with dodajNatpis and dodajPolje and then calls postaviDugmad, which chains the tab order
 * over the fields added so far and so has to follow the last of them. pregled and unos then switch
 * the same widgets between showing and typing. The lists natpisi_ and polja_ carry all this: they
 * also drive the resizing and the Enter key.
 */
#include "masterdata/RegistarProzor.h"

#include "common/GranicaKucanja.h"
#include "common/Promenljive.h"
#include "common/Twips.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace P = Promenljive;

namespace {
// What a text field lets the user type.
constexpr int kDuzinaPolja = 50;
constexpr double kLevoNatpisa = 120, kSirinaNatpisa = 1215, kLevoPolja = 1320, kSirinaPolja = 4000;
}  // namespace

RegistarProzor::RegistarProzor(const QString& ime, const QString& naslov, double sirina, double visina, double listaVrh,
                               QWidget* roditelj)
    : ProzorListe(ime, roditelj) {
    setCaption(naslov);
    setFont(fontProzora());
    resize(Twips::uPiksele(sirina, this), Twips::uPiksele(visina, this));

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Twips::postaviGeometriju(List1, 120, listaVrh, 5175, 2400);
    // The signal also comes when the selection is cleared, so List1_Click has to cope with
    // izabrana() returning -1.
    connect(List1, &QListWidget::itemSelectionChanged, this, &RegistarProzor::List1_Click);

    const char* const dugmad[5][2] = {
        {"cmdNov", "&Nov"}, {"cmdBrisi", "&Briši "}, {"cmdIzmena", "Iz&mena"}, {"cmdSnimi", "&Snimi"}, {"cmdOdustani", "&Odustani"}};
    // Addresses of the members, in the order of dugmad, so that the loop can create each button
    // straight into its own member.
    QPushButton** mesta[5] = {&cmdNov, &cmdBrisi, &cmdIzmena, &cmdSnimi, &cmdOdustani};
    for (int i = 0; i < 5; ++i) {
        *mesta[i] = new QPushButton(QString::fromUtf8(dugmad[i][1]), this);
        (*mesta[i])->setObjectName(QString::fromLatin1(dugmad[i][0]));
    }

    // These slots are pure virtual here. A pointer to a virtual member is resolved at the call, so
    // a click runs the derived class's version.
    connect(cmdNov, &QPushButton::clicked, this, &RegistarProzor::cmdNov_Click);
    connect(cmdBrisi, &QPushButton::clicked, this, &RegistarProzor::cmdBrisi_Click);
    connect(cmdIzmena, &QPushButton::clicked, this, &RegistarProzor::cmdIzmena_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &RegistarProzor::cmdSnimi_Click);
    connect(cmdOdustani, &QPushButton::clicked, this, &RegistarProzor::cmdOdustani_Click);

    // Never shown: the layout file keeps the window's size through it.
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->hide();
}

QLabel* RegistarProzor::dodajNatpis(const QString& tekst, double vrh, double visina) {
    auto* l = new QLabel(tekst, this);
    l->setObjectName(QStringLiteral("Label1_%1").arg(natpisi_.size()));
    Twips::postaviGeometriju(l, kLevoNatpisa, vrh, kSirinaNatpisa, visina);
    natpisi_ << l;
    return l;
}

void RegistarProzor::dodajPolje(QWidget* polje, double vrh, double visina) {
    // From here the window owns the field, so it may be created without a parent.
    polje->setParent(this);
    if (auto* t = qobject_cast<QLineEdit*>(polje)) t->setMaxLength(kDuzinaPolja);
    Twips::postaviGeometriju(polje, kLevoPolja, vrh, kSirinaPolja, visina);
    polje->installEventFilter(this);
    polja_ << polje;
}

void RegistarProzor::prikaziVrednost(QLineEdit* polje, const QString& tekst) {
    GranicaKucanja::postavi(polje, tekst, kDuzinaPolja);
}

void RegistarProzor::postaviDugmad(double vrh) {
    const double levo[5] = {0, 1080, 2160, 3240, 4320};
    QPushButton* d[5] = {cmdNov, cmdBrisi, cmdIzmena, cmdSnimi, cmdOdustani};
    for (int i = 0; i < 5; ++i) Twips::postaviGeometriju(d[i], levo[i], vrh, 1100, 300);
    // Tab order: the list, the fields, then the buttons.
    QWidget* prethodni = List1;
    // The comma keeps both steps inside the loop body: each widget is linked after the previous
    // one and then becomes the previous one itself.
    for (QWidget* w : polja_) setTabOrder(prethodni, w), prethodni = w;
    for (QPushButton* b : d) setTabOrder(prethodni, b), prethodni = b;
}

void RegistarProzor::pregled(bool deljeniMod) {
    for (QLabel* l : natpisi_) l->setEnabled(false);
    for (QWidget* w : polja_) {
        w->setEnabled(false);
        if (auto* t = qobject_cast<QLineEdit*>(w)) t->clear();
        if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
    }
    cmdNov->setEnabled(true);
    cmdIzmena->setEnabled(true);
    cmdBrisi->setEnabled(true);
    cmdSnimi->hide();
    cmdOdustani->hide();
    mod_.clear();
    if (deljeniMod) P::Mod.clear();
}

void RegistarProzor::unos(const QString& mod, bool isprazni) {
    for (QLabel* l : natpisi_) l->setEnabled(true);
    for (QWidget* w : polja_) {
        w->setEnabled(true);
        // Without emptying, the fields keep what List1_Click last put there, and that is what the
        // user goes on to change.
        if (!isprazni) continue;
        if (auto* t = qobject_cast<QLineEdit*>(w)) t->clear();
        if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
    }
    cmdNov->setEnabled(false);
    cmdIzmena->setEnabled(false);
    cmdBrisi->setEnabled(false);
    cmdSnimi->show();
    cmdOdustani->show();
    mod_ = P::Mod = mod;
    // A disabled widget cannot take the focus, so this has to follow the loop that enables the
    // fields.
    if (!polja_.isEmpty()) polja_.first()->setFocus();
}

int RegistarProzor::izabrana() const {
    const int p = List1->currentRow();
    // A list can keep a current row after its selection is cleared, so the row number alone does
    // not prove a choice.
    if (p < 0 || p >= List1->count() || List1->selectedItems().isEmpty()) return -1;
    return p;
}

void RegistarProzor::izaberi(int pozicija) {
    if (pozicija < 0 || pozicija >= List1->count()) {
        List1->setCurrentRow(-1);
        List1->clearSelection();
        return;
    }
    // A change of row can already run List1_Click through the selection signal, so List1_Click
    // must bear being run twice for one choice.
    List1->setCurrentRow(pozicija);
    List1_Click();  // also when the row was already the current one
}

void RegistarProzor::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
    // A resize can arrive before any label is added, and first() below needs one.
    if (natpisi_.isEmpty()) return;
    auto tw = [this](int px) { return Twips::uTwips(px, this); };
    auto px = [this](double t) { return std::max(0, Twips::uPiksele(t, this)); };
    const double sirina = tw(width());
    List1->resize(px(sirina - 2 * tw(List1->x())), List1->height());
    // The margin left of the label is kept twice. At a width of 5415 twips, with the label at 120
    // and 1215 wide, the list gets 5415 - 240 = 5175 and a field 5415 - 1215 - 240 = 3960, give or
    // take pixel rounding.
    const double polje = sirina - tw(natpisi_.first()->width()) - 2 * tw(natpisi_.first()->x());
    for (QWidget* w : polja_) w->resize(px(polje), w->height());
}

bool RegistarProzor::eventFilter(QObject* o, QEvent* e) {
    // The cast serves only to compare addresses; the field itself is then taken from polja_.
    const int i = int(polja_.indexOf(static_cast<QWidget*>(o)));
    if (i >= 0 && e->type() == QEvent::FocusIn) {
        // Queued, because a mouse click sets the cursor after the focus arrives and would undo a
        // selection made at once.
        if (auto* t = qobject_cast<QLineEdit*>(polja_.at(i))) QMetaObject::invokeMethod(t, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (i >= 0 && e->type() == QEvent::KeyPress) {
        const int taster = static_cast<QKeyEvent*>(e)->key();
        if (taster == Qt::Key_Return || taster == Qt::Key_Enter) {
            // The focus moves on; Snimi is not pressed.
            if (i + 1 < polja_.size())
                polja_.at(i + 1)->setFocus();
            else
                cmdSnimi->setFocus();
            // The key stops here, so neither the field nor its parent acts on Enter as well.
            return true;
        }
    }
    return ProzorListe::eventFilter(o, e);
}
