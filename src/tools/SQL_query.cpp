/*
 * Runs SQL typed into a text box on a connection owned by the window and shows the rows in an
 * editable grid. The handlers that replace the result first hand over the open cell editor and ask
 * about unsaved changes, then go through pokreni, which fills the model and records the statement
 * in izvor_. While the filter is on, izvor_ is the wrapped statement and sacuvana_ the one to
 * return to. The model must let go of its statement before the connection is closed, both on
 * unloading and in the destructor.
 */
#include "tools/SQL_query.h"

#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/IzvozExcel.h"
#include "common/Module1.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kIme = QStringLiteral("SQL_query");
// Both are in twips and become pixels in the constructor.
constexpr double kSirina = 9600, kVisina = 6600;
// Margin around a fitted column's widest text.
constexpr double kMargina = 1.2;
// The rows measured when the columns are fitted: those read with the statement.
constexpr int kMereniRedovi = Konzola::Rezultat::kBlok;

const QString kSamoCitanje =
    QStringLiteral("Ponovo se izvršava samo jedan upit koji čita redove; ostale naredbe se ne izvršavaju ponovo.");

void obavesti(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }
}  // namespace

SQL_query::SQL_query(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("SQL komande"));
    resize(Twips::uPiksele(kSirina, this), Twips::uPiksele(kVisina, this));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFixedHeight(Twips::uPiksele(1200, this));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFilter = new QLineEdit(QStringLiteral("filter..."), this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    chkFilter = new QCheckBox(QStringLiteral("Filter"), this);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    Command1 = dugme(QStringLiteral("Command1"), QStringLiteral("&Execute"));
    grdDataGrid = new QTableView(this);
    grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
    grdDataGrid->setAccessibleName(QStringLiteral("Rezultat"));
    // The grid is the parent, so Qt deletes the model together with the grid.
    model_ = new Konzola::Rezultat(grdDataGrid);
    grdDataGrid->setModel(model_);
    grdDataGrid->setItemDelegate(new DelegatCelije(grdDataGrid));
    grdDataGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    grdDataGrid->verticalHeader()->setDefaultSectionSize(grdDataGrid->fontMetrics().height() + 4);
    Module1::instaliraj(grdDataGrid);
    datPrimaryRS = new QLabel(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setFrameShape(QFrame::Panel);
    picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    cmdAdd = dugme(QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdUpdate = dugme(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    cmdDelete = dugme(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdRefresh = dugme(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"));
    cmdClose = dugme(QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    auto* dugmad = new QHBoxLayout(picButtons);
    dugmad->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmdAdd, cmdUpdate, cmdDelete, cmdRefresh, cmdClose}) dugmad->addWidget(b);

    auto* filterRed = new QHBoxLayout;
    filterRed->addWidget(txtFilter);
    filterRed->addWidget(chkFilter);
    filterRed->addWidget(Command1);
    filterRed->addStretch(1);
    auto* raspored = new QVBoxLayout(this);
    raspored->setContentsMargins(2, 2, 2, 2);
    raspored->setSpacing(2);
    raspored->addWidget(Text1);
    raspored->addLayout(filterRed);
    raspored->addWidget(grdDataGrid, 1);
    raspored->addWidget(picButtons);
    raspored->addWidget(datPrimaryRS);

    connect(Command1, &QPushButton::clicked, this, &SQL_query::Command1_Click);
    // toggled also fires when code changes the box, not just on a click. Enter in the filter box
    // relies on that, and chkFilter_Click has to block the signal when it puts the box back.
    connect(chkFilter, &QCheckBox::toggled, this, &SQL_query::chkFilter_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &SQL_query::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &SQL_query::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &SQL_query::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &SQL_query::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &SQL_query::cmdClose_Click);
    connect(grdDataGrid, &QTableView::doubleClicked, this, [this] {
        // A double click on a cell the user may change opens its editor instead.
        if (!model_->izmenljiv()) grdDataGrid_DblClick();
    });
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the wrong object.
    connect(grdDataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { osveziPoziciju(); });
    // Scrolling reads further blocks, so the row count in the caption can grow without the current
    // cell moving.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { osveziPoziciju(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { osveziPoziciju(); });
    // A refusal of a typed value, or a read that failed while the grid scrolled, is told
    // from the event loop, never inside the grid's own handling.
    connect(model_, &Konzola::Rezultat::odbijeno, this, [](const QString& t) { obavesti(t); }, Qt::QueuedConnection);
    for (QWidget* w : std::initializer_list<QWidget*>{txtFilter, grdDataGrid}) w->installEventFilter(this);
}

// This body runs before QWidget deletes the child widgets, so the model still exists here. Left to
// that later deletion, it would still hold its statement when veza_ was destroyed.
SQL_query::~SQL_query() {
    // The rows and the statement go before the connection they were read on.
    if (model_) model_->zatvori();
    veza_.reset();
}

void SQL_query::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new SQL_query; }, true);
}

QString SQL_query::porukaNijeIzmenljiv() {
    return QStringLiteral("Redovi se menjaju kroz tabelu samo kada upit čita jednu tabelu i vraća njen ključ.");
}

// The constructor of Veza throws when the database cannot be opened; running it inside korak turns
// that into the returned bool. veza_ then stays null, which pokreni and Istovarivanje test for.
bool SQL_query::Ucitavanje(Procedura& p) {
    return p.korak([&] { veza_ = std::make_unique<Konzola::Veza>(); });
}

// Rolling back here, before the connection is destroyed, is what lets the user be told; the
// destructor of Veza also rolls back, but without a message. The model goes first because SQLite
// does not fully close a connection that still has an unfinalised statement.
void SQL_query::Istovarivanje(Procedura& p) {
    if (!veza_) return;
    model_->zatvori();
    if (veza_->ponisti())
        obavesti(QStringLiteral("Transakcija koja je ostala otvorena je poništena: njene izmene nisu zapisane."));
    p.korak([&] { veza_.reset(); });
}

void SQL_query::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
}

// Runs a statement with its bound values and puts its rows into the model. True means the caller
// may go on: the run succeeded, or p.greska answered true for its error.
bool SQL_query::pokreni(Procedura& p, const DeoUpita& naredba) {
    if (!veza_) return p.greska(Greska{BrojGreske::Neodredjena, QStringLiteral("Veza sa bazom nije otvorena.")});
    // Recorded before the run, so izvor_ names this statement even when it fails. A caller that
    // needs the previous one must copy it first, as chkFilter_Click does.
    izvor_ = naredba;
    const Konzola::Ishod ishod = Konzola::izvrsi(*veza_, naredba.sql, *model_, naredba.vrednosti);
    const bool dalje = ishod.uspeh || p.greska(ishod.greska);
    if (ishod.ponistena)
        obavesti(QStringLiteral("Transakcija koja je ostala otvorena je poništena: njene izmene nisu zapisane."));
    // An empty result has no cell to select, and index(0, 0) would be invalid.
    if (model_->rowCount() > 0) grdDataGrid->setCurrentIndex(model_->index(0, 0));
    osveziPoziciju();
    return dalje;
}

// Drops the result of predajOdmah, since these callers go on either way. cmdUpdate_Click calls it
// directly because it must stop on false.
void SQL_query::zatvoriUredjivac() { DelegatCelije::predajOdmah(grdDataGrid); }

// The question about unsaved changes comes first, as the run replaces the model's rows. The log
// entry is written after the run, and not at all when pokreni returns false; a log that cannot be
// written also leaves the columns unfitted.
void SQL_query::Command1_Click() {
    Procedura p(kIme, QStringLiteral("Command1_Click"), OblikGreske::Kratki);
    if (!odbaciIzmene()) return;
    const QString tekst = Text1->toPlainText();
    const bool dalje = pokreni(p, DeoUpita(tekst));
    Text1->setFocus();
    if (!dalje) return;
    if (!p.korak([&] { Konzola::upisiLog(QDateTime::currentDateTime(), tekst); })) return;
    p.korak([&] { prilagodiKolone(); });
}

void SQL_query::chkFilter_Click() {
    Procedura p(kIme, QStringLiteral("chkFilter_Click"));
    zatvoriUredjivac();
    // Either way the result is read again: the box goes back when the user keeps the changes.
    if ((chkFilter->isChecked() || filterUkljucen_) && !odbaciIzmene()) {
        // Without the blocker, putting the box back would emit toggled and enter this handler
        // again. The same holds for the other places below that clear the box.
        QSignalBlocker b(chkFilter);
        chkFilter->setChecked(!chkFilter->isChecked());
        return;
    }
    if (chkFilter->isChecked()) {
        if (!model_->otvoren()) {
            p.greska(Greska{BrojGreske::Neodredjena, QStringLiteral("Nema rezultata koji bi se filtrirao.")});
            QSignalBlocker b(chkFilter);
            chkFilter->setChecked(false);
            return;
        }
        // The filter off runs the saved statement again: only one that reads.
        if (!izvor_.vrednosti.isEmpty() || !Konzola::jednoCitanje(*veza_, izvor_.sql)) {
            obavesti(kSamoCitanje);
            QSignalBlocker b(chkFilter);
            chkFilter->setChecked(false);
            return;
        }
        // The field list describes the rows now in the model, so it has to be used before pokreni
        // replaces them.
        const std::optional<DeoUpita> f = Konzola::filtriraj(izvor_.sql, model_->polja(), txtFilter->text());
        if (!f) {
            obavesti(QStringLiteral("Rezultat nema tekstualnih kolona, pa filter nema po čemu da traži."));
            QSignalBlocker b(chkFilter);
            chkFilter->setChecked(false);
            return;
        }
        // The copy must precede pokreni, which overwrites izvor_ with the filtered statement. The
        // flag is set before the run too, so after a failed filter run, clearing the box still
        // goes back to the saved statement.
        sacuvana_ = izvor_;
        filterUkljucen_ = true;
        if (!pokreni(p, *f)) return;
    } else {
        // The box was cleared with no filter in force, so there is nothing to restore.
        if (!filterUkljucen_) return;
        filterUkljucen_ = false;
        if (!pokreni(p, sacuvana_)) return;
    }
    txtFilter->setFocus();
    // With the old text selected, typing a new filter replaces it.
    txtFilter->selectAll();
    p.korak([&] { prilagodiKolone(); });
}

bool SQL_query::proveriIzmenljiv() {
    if (model_->izmenljiv()) return true;
    obavesti(porukaNijeIzmenljiv());
    return false;
}

// The editor is handed over before the row is added, so a value still being typed goes to the row
// it belongs to. dodajRed reads the remaining rows first, so on a large result this step can take
// a while.
void SQL_query::cmdAdd_Click() {
    Procedura p(kIme, QStringLiteral("cmdAdd_Click"), OblikGreske::OpisPaKraj);
    zatvoriUredjivac();
    if (!proveriIzmenljiv()) return;
    int red = -1;
    if (!p.korak([&] { red = model_->dodajRed(); })) return;
    // Starts past the key when the key is the first column: key at 0 of three columns gives 1. A
    // key at position 2, or a result with just the key column, gives 0.
    int kolona = model_->kljuc() == 0 && model_->columnCount() > 1 ? 1 : 0;
    grdDataGrid->setFocus();
    grdDataGrid->setCurrentIndex(model_->index(red, kolona));
    grdDataGrid->scrollTo(model_->index(red, kolona));
}

void SQL_query::cmdUpdate_Click() {
    Procedura p(kIme, QStringLiteral("cmdUpdate_Click"), OblikGreske::OpisPaKraj);
    // When the open editor cannot be handed over, nothing is written; otherwise the other changes
    // would be stored without the value still on screen.
    if (!DelegatCelije::predajOdmah(grdDataGrid)) return;
    if (!proveriIzmenljiv()) return;
    p.korak([&] { model_->zapisi(); });
}

// Unlike typed changes, which wait for cmdUpdate_Click, the deletion of a stored row goes to its
// table at once.
void SQL_query::cmdDelete_Click() {
    Procedura p(kIme, QStringLiteral("cmdDelete_Click"), OblikGreske::OpisPaKraj);
    zatvoriUredjivac();
    if (!proveriIzmenljiv()) return;
    const int red = grdDataGrid->currentIndex().row();
    if (red < 0) return;
    // Noted before the deletion, so that the selection can return to the same column afterwards.
    const int kolona = std::max(0, grdDataGrid->currentIndex().column());
    if (!p.korak([&] { model_->obrisi(red); })) return;
    // The next row, or the last one when the deleted row was the last.
    if (model_->rowCount() > 0) {
        // Deleting the last row read does not mean the result ends there. With 256 rows read and
        // row 255 deleted, the count falls to 255; fetching the next block lets row 255 be the
        // following record instead of stepping back to 254.
        if (red >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore({});
        grdDataGrid->setCurrentIndex(model_->index(std::min(red, model_->rowCount() - 1), kolona));
    }
}

// With the filter on, izvor_ carries bound values and the model already knows whether the running
// statement only reads, so samoCita() decides. Without it, the text itself is examined.
void SQL_query::cmdRefresh_Click() {
    Procedura p(kIme, QStringLiteral("cmdRefresh_Click"), OblikGreske::OpisPaKraj);
    zatvoriUredjivac();
    // Only a statement that reads runs again: anything else would change the data once more.
    if (!model_->otvoren() || !(filterUkljucen_ ? model_->samoCita() : Konzola::jednoCitanje(*veza_, izvor_.sql))) {
        obavesti(kSamoCitanje);
        return;
    }
    // Asked after the check above, so the user is not made to give up changes for a refresh that
    // would be refused.
    if (!odbaciIzmene()) return;
    // While filtered, this repeats the wrapped statement with the values bound when the filter was
    // switched on; text typed into the filter box since then has no effect here.
    pokreni(p, izvor_);
}

void SQL_query::cmdClose_Click() {
    if (odbaciIzmene()) istovari();
}

// True when the caller may replace or close the result. The open editor is handed over first so
// that its value counts as a change, and the question is skipped when nothing waits. Nothing is
// cleared here: after a yes, the changes go when the caller replaces or closes the model.
bool SQL_query::odbaciIzmene() {
    zatvoriUredjivac();
    return !model_->imaIzmena() ||
           Dijalozi::tekuci().poruka(QStringLiteral("Izmene u tabeli nisu zapisane. Da li želite da ih odbacite?"),
                                     Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da;
}

// The window's close box and the main window's close: the same question as "&Close".
bool SQL_query::smeDaSeZatvori() { return odbaciIzmene(); }

// Exports the result to a temporary Excel file and opens it. The rows are handed over one at a
// time by a callback, so the writer pulls them from the model.
void SQL_query::grdDataGrid_DblClick() {
    Procedura p(kIme, QStringLiteral("grdDataGrid_DblClick"));
    zatvoriUredjivac();
    if (!model_->otvoren()) {
        p.greska(Greska{BrojGreske::Neodredjena, QStringLiteral("Nema rezultata za izvoz.")});
        return;
    }
    QStringList polja;
    QList<VrstaKolone> vrste;
    for (const Konzola::Polje& f : model_->polja()) {
        polja << f.ime;
        // A column without a declared type counts as text here, because tekst() is true for it.
        vrste << (f.tekst() ? VrstaKolone::Tekst : VrstaKolone::Broj);
    }
    // From the current row to the end, reading the rows not yet read as the export needs them.
    int red = std::max(0, grdDataGrid->currentIndex().row());
    QString putanja;
    if (!p.korak([&] {
            putanja = IzvozExcel::privremenaPutanja(QStringLiteral("SQL"));
            IzvozExcel::upisi(
                putanja, polja,
                [&](QVector<QVariant>& r) {
                    // When red reaches the number of rows read, for example 256 after the first
                    // block, the next block is fetched. If the count still does not exceed red,
                    // the result is finished and false ends the export.
                    if (red >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore({});
                    if (red >= model_->rowCount()) return false;
                    r.resize(model_->columnCount());
                    for (int k = 0; k < r.size(); ++k) r[k] = model_->vrednost(red, k);
                    ++red;
                    return true;
                },
                vrste);
        }))
        return;
    // A separate step, reached after the file was written without error.
    p.korak([&] { IzvozExcel::otvori(putanja); });
}

void SQL_query::prilagodiKolone() {
    const QFontMetricsF fm(font());
    // The text width is measured in pixels, scaled as twips and turned back into pixels at
    // setColumnWidth. With FontFaktor at 1, the net effect is the 1.2 margin: a 100 pixel text
    // gets about 120.
    const double faktor = Twips::poPikselu(this) * Promenljive::FontFaktor * kMargina;
    // Rows read by scrolling or by an export are not measured: with 1000 rows in the model, the
    // first 256 decide the widths.
    const int redova = std::min(model_->rowCount(), kMereniRedovi);
    QFont podebljan = grdDataGrid->horizontalHeader()->font();
    podebljan.setBold(true);
    const QFontMetrics naslovFm(podebljan);
    // Space for one side of the heading, added twice below: a style margin of 4 gives 6 here and
    // 12 in all.
    const int margina = grdDataGrid->horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin) + 2;
    for (int k = 0; k < model_->columnCount(); ++k) {
        // A hidden column reports width 0 and is skipped, as is one shrunk to under 15 twips, so
        // fitting does not widen it again.
        if (Twips::uTwips(grdDataGrid->columnWidth(k), grdDataGrid) < 15) continue;
        double najsira = fm.horizontalAdvance(model_->headerData(k, Qt::Horizontal).toString());
        for (int r = 0; r < redova; ++r) najsira = std::max(najsira, fm.horizontalAdvance(model_->tekst(r, k)));
        // Never narrower than the heading as the header draws it (bold on the current column).
        const int naslov = naslovFm.horizontalAdvance(model_->headerData(k, Qt::Horizontal).toString()) + 2 * margina;
        grdDataGrid->setColumnWidth(k, std::max(naslov, Twips::uPiksele(najsira * faktor, grdDataGrid)));
    }
}

// Called for a change of current cell, inserted rows and a model reset, and directly by pokreni.
// With no current cell the row is -1, which is raised to 0; without rows the caption is blank.
void SQL_query::osveziPoziciju() {
    const QModelIndex i = grdDataGrid->currentIndex();
    datPrimaryRS->setText(model_->otvoren() && model_->rowCount() > 0
                              ? Konzola::natpisPozicije(std::max(0, i.row()), *model_)
                              : QString());
}

// Sees the events of the filter box and the grid, where the constructor installed it. True
// swallows the event.
bool SQL_query::eventFilter(QObject* o, QEvent* e) {
    // Enter in the filter box turns the filter on or off once the key is handled.
    if (kutijaFiltera(o, e, txtFilter, grdDataGrid,
                      [this] { QTimer::singleShot(0, this, [this] { chkFilter->toggle(); }); }))
        return true;
    // F3 in the grid moves to the filter box. Returning false lets the key reach the grid as well,
    // while the base class filter is passed over.
    if (o == grdDataGrid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
        txtFilter->setFocus();
        return false;
    }
    return ProzorListe::eventFilter(o, e);
}
