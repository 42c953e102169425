#include "finance/frmKontniPlan.h"

#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "common/frmInterval.h"
#include "finance/KontniPlan.h"
#include "masterdata/frmNovi.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace P = Promenljive;

namespace {
const QString kIme = QStringLiteral("frmKontniPlan");

template <class T>
T* imenovan(T* w, const char* ime, QWidget* roditelj) {
    w->setObjectName(QString::fromLatin1(ime));
    w->setParent(roditelj);
    return w;
}

// The period dialog, waited for; the period it leaves (after Izlaz the one held before).
// While another command waits for it, it comes to the front and this one does nothing.
bool izaberiPeriod() {
    if (Prozor* d = RegistarProzora::nadji(QStringLiteral("frmInterval"))) {
        RegistarProzora::aktiviraj(d);
        return false;
    }
    Funkcije::IzborDatuma();
    return true;
}
}  // namespace

QString frmKontniPlan::KonPretraga;

frmKontniPlan::frmKontniPlan(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Kontni plan"));
    setFont(fontProzora());
    txtFilter = imenovan(new QLineEdit(QStringLiteral("filter...")), "txtFilter", this);
    chkFilter = imenovan(new QCheckBox(QStringLiteral("Filter")), "chkFilter", this);
    DataGrid1 = imenovan(new QTableView, "DataGrid1", this);
    DataGrid1->setWordWrap(false);
    new ListaMreza(DataGrid1, this);
    cmdNovi = dugme(QStringLiteral("cmdNovi"), QStringLiteral("&Novi"));
    cmdBrisi = dugme(QStringLiteral("cmdBrisi"), QStringLiteral("&Briši"));
    cmdIzmena = dugme(QStringLiteral("cmdIzmena"), QStringLiteral("Iz&mena"));
    cmdKartica = dugme(QStringLiteral("cmdKartica"), QStringLiteral("&Kartica"));
    cmdStampa = dugme(QStringLiteral("cmdStampa"), QStringLiteral("Štam&pa"));
    for (QPushButton* b : {cmdNovi, cmdBrisi, cmdIzmena, cmdKartica, cmdStampa}) b->setParent(this);
    labSearch = imenovan(new QLabel, "labSearch", this);
    labSearch->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(Twips::uPiksele(14295, this), Twips::uPiksele(6555, this));
    primeniRaspored();
    setTabOrder(DataGrid1, cmdNovi);

    // Accounts are never deleted: "&Briši" has no action.
    connect(chkFilter, &QCheckBox::clicked, this, &frmKontniPlan::chkFilter_Click);
    connect(cmdNovi, &QPushButton::clicked, this, &frmKontniPlan::cmdNovi_Click);
    connect(cmdIzmena, &QPushButton::clicked, this, &frmKontniPlan::cmdIzmena_Click);
    connect(cmdKartica, &QPushButton::clicked, this, &frmKontniPlan::cmdKartica_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmKontniPlan::cmdStampa_Click);
    // The list sorts a heading click itself; the window keeps the order it chose.
    connect(lista(), &ListaMreza::sortirano, this, [this](const DeoUpita& order, const DeoUpita& smer) {
        upit_.order = order;
        upit_.smer = smer;
    });
    // A move to another column empties the search; a move to another row keeps it.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& sad, const QModelIndex& pre) {
                if (sad.isValid() && pre.isValid() && sad.column() != pre.column()) {
                    KonPretraga.clear();
                    prikaziPretragu();
                }
            });
    for (QWidget* w : std::initializer_list<QWidget*>{txtFilter, DataGrid1}) w->installEventFilter(this);
}

void frmKontniPlan::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmKontniPlan; }, true);
}

frmKontniPlan* frmKontniPlan::instanca() { return qobject_cast<frmKontniPlan*>(RegistarProzora::nadji(kIme)); }

int frmKontniPlan::tekuciRed() const {
    const QModelIndex i = DataGrid1->currentIndex();
    return i.isValid() && i.row() < lista()->model()->rowCount() ? i.row() : -1;
}

PozivalacKontniPlan::Konto frmKontniPlan::tekuciKonto() {
    const int red = tekuciRed();
    if (red < 0) return {};
    const ListaModel* m = lista()->model();
    return {m->vrednost(red, 0).toLongLong(), m->vrednost(red, 1).toString(), m->vrednost(red, 2).toString()};
}

// ---------------------------------------------------------------------------------------
// Load, layout, requery

void frmKontniPlan::Form_Load() {
    // As every list window loads, but without a tab in the main window's tab strip.
    Procedura p(Name(), QStringLiteral("Form_Load"));
    if (!p.korak([&] { ucitajRaspored(); })) return;
    Ucitavanje(p);
}

bool frmKontniPlan::Ucitavanje(Procedura&) {
    upit_ = KontniPlan::pocetniUpit();
    konFilter_ = false;
    // The search text outlives the window; its label starts empty.
    labSearch->clear();
    Requery();
    DataGrid1->setFocus();
    return true;
}

void frmKontniPlan::Requery() {
    lista()->postavi(KontniPlan::kolone(), upit_);
    lista()->osvezi();
}

void frmKontniPlan::primeniRaspored() {
    if (QWidget* g = window(); g != this && g->isMinimized()) return;
    const auto m = KontniPlan::raspored(Twips::uTwips(width(), this), Twips::uTwips(height(), this));
    for (auto it = m.constBegin(); it != m.constEnd(); ++it)
        if (QWidget* c = findChild<QWidget*>(it.key()))
            Twips::postaviGeometriju(c, it->levo, it->vrh, it->sirina, it->visina);
}

void frmKontniPlan::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    primeniRaspored();
    zadrziUGlavnom();
}

void frmKontniPlan::prikaziPretragu() { labSearch->setText(KonPretraga); }

// ---------------------------------------------------------------------------------------
// Sorting, type-ahead, filter

void frmKontniPlan::DataGrid1_HeadClick(int kolona) { lista()->sortiraj(kolona); }

void frmKontniPlan::DataGrid1_KeyPress(const QString& znak) {
    if (znak.isEmpty() || znak.at(0).unicode() < 32) return;
    ListaModel* m = lista()->model();
    if (m->rowCount() == 0 || m->columnCount() == 0) return;
    QItemSelectionModel* s = DataGrid1->selectionModel();
    const int kolona = std::max(0, DataGrid1->currentIndex().column());
    const int red = std::max(0, tekuciRed());
    auto idi = [&](int r, bool izaberi) {
        const QModelIndex i = m->index(r, kolona);
        s->setCurrentIndex(i, izaberi ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                      : QItemSelectionModel::NoUpdate);
        DataGrid1->scrollTo(i);
    };
    // A search never shows a box: what cannot be searched changes nothing.
    try {
        s->clearSelection();
        // The shown text of the column, from the current row on.
        const int nadjen = m->nadji(kolona, KonPretraga + znak, red);
        if (nadjen >= 0) {
            KonPretraga += znak;
            idi(nadjen, true);
        } else {
            // The character is dropped: back to the top, to the first row with the text typed
            // so far, so that typing the character again finds a row above the old one.
            idi(0, false);
            if (!KonPretraga.isEmpty())
                if (const int r = m->nadji(kolona, KonPretraga, 0); r >= 0) idi(r, false);
        }
    } catch (const std::exception&) {
    }
    prikaziPretragu();
}

void frmKontniPlan::chkFilter_Click() {
    if (konFilter_) {
        upit_.where = DeoUpita(QStringLiteral(" "));
        konFilter_ = false;
    } else {
        upit_.where = KontniPlan::filterTeksta(txtFilter->text());
        konFilter_ = true;
    }
    chkFilter->setChecked(konFilter_);
    Requery();
    txtFilter->setFocus();
    txtFilter->selectAll();
}

// ---------------------------------------------------------------------------------------
// New and changed accounts

void frmKontniPlan::urednik(const QString& mod) {
    P::Vrsta = QStringLiteral("kon");
    P::Mod = mod;
    QPointer<frmKontniPlan> ja = this;
    setEnabled(false);
    frmNovi::otvoriICekaj({QStringLiteral("kon"), mod, this});
    if (!ja) return;
    setEnabled(true);
    // The grid again whether the account was saved or not.
    Requery();
}

void frmKontniPlan::cmdNovi_Click() { urednik(QStringLiteral("new")); }

void frmKontniPlan::cmdIzmena_Click() {
    const int red = tekuciRed();
    if (red < 0) return;  // no account to change
    const int pozicija = red + 1;
    const int kolona = std::max(0, DataGrid1->currentIndex().column());
    QPointer<frmKontniPlan> ja = this;
    urednik(QStringLiteral("chg"));
    if (!ja) return;
    // The same ordinal row as before; none when the list is shorter now.
    ListaModel* m = lista()->model();
    while (m->rowCount() < pozicija && m->canFetchMore()) m->fetchMore();
    if (pozicija - 1 < m->rowCount()) {
        const QModelIndex i = m->index(pozicija - 1, kolona);
        DataGrid1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        DataGrid1->scrollTo(i);
    } else {
        DataGrid1->selectionModel()->clearCurrentIndex();
    }
}

// ---------------------------------------------------------------------------------------
// Card and overview

void frmKontniPlan::cmdKartica_Click() {
    // The account of the row the button was pressed on, whatever row the grid stands on
    // once the period is chosen.
    const Konto k = tekuciKonto();
    if (k.id <= 0) return;
    if (!izaberiPeriod()) return;
    KontniPlan::prikaziKarticu(k, P::IntervalOd, P::IntervalDo);
}

void frmKontniPlan::cmdStampa_Click() {
    if (!izaberiPeriod()) return;
    KontniPlan::prikaziPregled(P::IntervalOd, P::IntervalDo);
}

// ---------------------------------------------------------------------------------------
// Keys

bool frmKontniPlan::eventFilter(QObject* o, QEvent* e) {
    if (o == DataGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            KonPretraga.clear();
            prikaziPretragu();
            return false;  // the grid moves as usual
        case Qt::Key_F3: txtFilter->setFocus(); return true;
        // Backspace does not shorten the search; Enter and Esc have nothing of the window's.
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: return true;
        default: break;
        }
        const QString znak = k->text();
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !znak.isEmpty() &&
            znak.at(0).unicode() >= 32 && znak.at(0) != QChar(0x7f)) {
            DataGrid1_KeyPress(znak);
            return true;
        }
    }
    // Enter in the filter box turns the filter over once the key handler has returned, so a
    // box the requery may show never stands over it.
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] {
            QTimer::singleShot(0, this, [this] { chkFilter_Click(); });
        }))
        return true;
    return ProzorListe::eventFilter(o, e);
}
