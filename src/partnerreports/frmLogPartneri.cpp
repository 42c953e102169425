/*
 * Keeps the diary of one partner: rows of logPartneri are listed in a grid, edited in place and
 * printed. otvori leaves the partner's id in sledeciPartner, from which Ucitavanje takes it before
 * loading the list. The model holds the typed values of one row at a time; setData announces each
 * with uneto, and zapisi writes the row once the user leaves it or presses Enter in the note.
 * Unloading, switching the filter and printing first close the open editor and then call zapisi,
 * because a value still in the editor has not reached the model.
 */
#include "partnerreports/frmLogPartneri.h"

#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "reports/Pregled.h"
#include "reports/Pregledac.h"
#include "reports/PrintIni.h"

#include <QAbstractItemDelegate>
#include <QRegularExpression>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTime>
#include <QTimer>

namespace P = Promenljive;

namespace {
const QString kIme = QStringLiteral("frmLogPartneri");
constexpr double kMrezaLevo = 0, kMrezaVrh = 480;
qint64 sledeciPartner = 0;  // the partner the next load shows

// Indexed by the model's column minus kDatum, so the order has to follow kDatum, kVreme, kOpis:
// column 5 gives index 2, l_nap.
const char* const kKolone[] = {"l_dat", "l_vre", "l_nap"};

// A typed date (dd.MM.yyyy, d.M.yyyy, ISO, or a two-digit year read as the date boxes read
// it: 5.3.26 is 2026) or time (H:mm[:ss]) as stored; none when it is not one.
std::optional<QString> kaoDatum(const QString& t) {
    const QString s = t.trimmed();
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yyyy.", "d.M.yyyy.", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return d.toString(Qt::ISODate);
    }
    static const QRegularExpression kratak(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{2}\\.?$"));
    if (kratak.match(s).hasMatch())
        if (const QDate d = Funkcije::OtkucaniDatum(s, QDate::currentDate()); d.isValid()) return d.toString(Qt::ISODate);
    return std::nullopt;
}
// Each accepted form is brought to HH:mm:ss, so 9:05 is kept as 09:05:00. Compared as text the
// padded form follows the clock, while a bare 9:05 would come after 10:00.
std::optional<QString> kaoVreme(const QString& t) {
    const QString s = t.trimmed();
    for (const char* f : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime v = QTime::fromString(s, QString::fromLatin1(f));
        if (v.isValid()) return v.toString(QStringLiteral("HH:mm:ss"));
    }
    return std::nullopt;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// DnevnikModel

int DnevnikModel::rowCount(const QModelIndex& roditelj) const {
    return roditelj.isValid() ? 0 : ListaModel::rowCount() + 1;
}

Qt::ItemFlags DnevnikModel::flags(const QModelIndex& i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.column() >= kDatum && i.column() <= kOpis) f |= Qt::ItemIsEditable;
    return f;
}

// Looks first for a value waiting in this row, then at the new-row line, then at the stored row.
// The base class has no row behind the new-row line, so other roles are answered for it here too.
QVariant DnevnikModel::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid() || (uloga != Qt::DisplayRole && uloga != Qt::EditRole)) {
        if (i.isValid() && jeNoviRed(i.row())) return {};
        return ListaModel::data(i, uloga);
    }
    const bool cekaRed = menja_ && red_ == i.row();
    if (cekaRed && izmene_.contains(i.column())) {
        const QVariant v = izmene_.value(i.column());
        return i.column() == kDatum ? Lista::tekstVrednosti(v, VrstaKolone::Datum) : v.toString();
    }
    if (jeNoviRed(i.row())) {
        if (cekaRed && i.column() == 1) return QString::number(partner);
        if (cekaRed && i.column() == 2) return QString::number(P::ProcesID);
        return {};
    }
    return ListaModel::data(i, uloga);
}

// One row can wait at a time, because menja_, red_ and the two value lists describe a single row:
// the first accepted value claims it and zaboravi frees it. A refused value returns false before
// anything is changed.
bool DnevnikModel::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    std::optional<QString> nova = v.toString();
    if (i.column() == kDatum) nova = kaoDatum(v.toString());
    else if (i.column() == kVreme) nova = kaoVreme(v.toString());
    if (!nova) return false;  // not a date or a time: the cell keeps what it had
    const qint64 id = jeNoviRed(i.row()) ? 0 : vrednost_(i.row());
    if (menja_ && (*menja_ != id || red_ != i.row())) return false;  // another row's values still wait
    if (!menja_) {
        menja_ = id;
        red_ = i.row();
        izmene_.clear();
        pocetne_.clear();
        if (id == 0) {
            // The row begins now: its date and time.
            izmene_[kDatum] = QDate::currentDate().toString(Qt::ISODate);
            izmene_[kVreme] = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        } else {
            // Taken before the first change and in the order date, time, note, which is the order
            // zapisi binds them in its WHERE.
            for (int k = kDatum; k <= kOpis; ++k) pocetne_ << vrednost(i.row(), k);
        }
    }
    // Stored after the defaults, so a date typed into the new-row line replaces today's: 5.3.26
    // leaves 2026-03-05 there with the current time.
    izmene_[i.column()] = *nova;
    emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
    emit uneto(i.row());
    return true;
}

qint64 DnevnikModel::vrednost_(int red) const { return vrednost(red, 0).toLongLong(); }

// A stored row takes the values straight into the loaded list, which needs red_ and izmene_ before
// they are cleared. A new row has no place in that list yet, so the caller has to reload it.
void DnevnikModel::zaboravi(bool upisano) {
    if (upisano && menja_ && *menja_ != 0)
        for (auto it = izmene_.begin(); it != izmene_.end(); ++it) postaviVrednost(red_, it.key(), it.value());
    const int red = red_;
    menja_.reset();
    red_ = -1;
    izmene_.clear();
    pocetne_.clear();
    if (red >= 0 && red < rowCount()) emit dataChanged(index(red, 0), index(red, columnCount() - 1));
}

// ---------------------------------------------------------------------------------------
// frmLogPartneri

frmLogPartneri::frmLogPartneri(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Dnevnik partnera"));
    setFont(fontProzora());
    resize(Twips::uPiksele(7605, this), Twips::uPiksele(4500, this));
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    Twips::postaviGeometriju(DataGrid1, kMrezaLevo, kMrezaVrh, 7455, 3500);
    txtFilter = new QLineEdit(QStringLiteral("filter..."), this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    Twips::postaviGeometriju(txtFilter, 120, 120, 1815, 285);
    chkFilter = new QCheckBox(QStringLiteral("Filter"), this);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    Twips::postaviGeometriju(chkFilter, 1920, 135, 735, 255);
    cmdIzlaz = dugme(QStringLiteral("cmdIzlaz"), QStringLiteral("&Izlaz"));
    cmdIzlaz->setParent(this);
    Twips::postaviGeometriju(cmdIzlaz, 6240, 120, 1215, 300);
    cmdStampa = dugme(QStringLiteral("cmdStampa"), QStringLiteral("Štam&pa"));
    cmdStampa->setParent(this);
    Twips::postaviGeometriju(cmdStampa, 5040, 120, 1215, 300);
    setTabOrder(DataGrid1, txtFilter);
    setTabOrder(txtFilter, chkFilter);
    setTabOrder(chkFilter, cmdIzlaz);
    setTabOrder(cmdIzlaz, cmdStampa);

    model_ = new DnevnikModel(DataGrid1);
    lista_ = new ListaMreza(DataGrid1, this, model_);
    DataGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // A heading click sorts nothing here.
    DataGrid1->horizontalHeader()->setSectionsClickable(false);

    connect(cmdIzlaz, &QPushButton::clicked, this, &frmLogPartneri::cmdIzlaz_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmLogPartneri::cmdStampa_Click);
    connect(chkFilter, &QCheckBox::clicked, this, &frmLogPartneri::chkFilter_Click);
    // Leaving a row writes what was typed into it.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& sada) {
                if (model_->menjaSe() && sada.row() != model_->redKojiCeka()) zapisiKasnije();
            });
    // Enter that closes the note's editor writes the row at once. The typed value reaches
    // the model from the event loop after the editor has closed: the write follows it.
    connect(DataGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint h) {
                // Enter closes an editor with SubmitModelCache, Tab with EditNextItem, so Tab
                // leaves the flag down; it is read and lowered when the value arrives through
                // uneto.
                enterUOpisu_ =
                    h == QAbstractItemDelegate::SubmitModelCache && DataGrid1->currentIndex().column() == DnevnikModel::kOpis;
            });
    connect(model_, &DnevnikModel::uneto, this, [this](int red) {
        // The second test covers a value that arrives after the current row has moved on: the
        // row-change handler may have run while nothing was waiting yet.
        if (enterUOpisu_ || DataGrid1->currentIndex().row() != red) zapisiKasnije();
        enterUOpisu_ = false;
    });
    for (QWidget* w : std::initializer_list<QWidget*>{txtFilter, DataGrid1}) w->installEventFilter(this);
}

void frmLogPartneri::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmLogPartneri; }, true);
}

frmLogPartneri* frmLogPartneri::otvori(qint64 partnerId) {
    if (!RegistarProzora::postojiVrsta(kIme)) registruj();
    RegistarProzora::istovari(kIme);  // its unload writes what is typed there
    // Set after the old diary is unloaded, which writes under its own DnevnikParID, and before
    // prikazi, so that the new window's load finds it.
    sledeciPartner = partnerId;
    return qobject_cast<frmLogPartneri*>(RegistarProzora::prikazi(kIme));
}

bool frmLogPartneri::Ucitavanje(Procedura& p) {
    DnevnikParID = sledeciPartner;
    model_->partner = DnevnikParID;
    p.korak([&] {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_naziv, p_adresa, p_pib FROM partneri WHERE p_id = ?"), {DnevnikParID});
        if (!q.next()) return;
        setCaption(QStringLiteral("Dnevnik partnera: ") + q.value(0).toString().toUpper());
        ParZaglavlje = q.value(0).toString() + QStringLiteral("\r\n") + q.value(1).toString() + QStringLiteral("\r\nPIB: ") +
                       q.value(2).toString();
    });
    if (p.zavrsena()) return false;
    DnevnikSQL = DeoUpita(QStringLiteral(" WHERE l_par = ?"), {DnevnikParID});
    osvezi();
    return true;
}

void frmLogPartneri::osvezi() {
    DeoUpita where = DnevnikSQL;
    if (FilterAktivan)
        where += DeoUpita(QStringLiteral(" AND ")) + Lista::uslovFiltera(QStringList{QStringLiteral("l_nap")}, filterTekst_);
    // The order must match the SELECT below and the model's numbers: l_id at 0, where vrednost_
    // reads it, and the editable columns at 3, 4 and 5.
    const QList<KolonaListe> kolone = {
        // Ids as whole numbers; the filter searches the note alone all the same.
        {QStringLiteral("l_id"), VrstaKolone::Tekst, {}, {}},
        {QStringLiteral("l_par"), VrstaKolone::Tekst, {}, {}},
        {QStringLiteral("l_proc"), VrstaKolone::Tekst, {}, {}},
        {QStringLiteral("DATUM"), VrstaKolone::Datum, QStringLiteral("l_dat"), {}},
        {QStringLiteral("VREME"), VrstaKolone::Tekst, QStringLiteral("l_vre"), {}},
        {QStringLiteral("OPIS"), VrstaKolone::Memo, QStringLiteral("l_nap"), {}},
    };
    lista_->postavi(kolone, {DeoUpita(QStringLiteral("SELECT l_id, l_par, l_proc, l_dat AS DATUM, l_vre AS VREME, l_nap AS OPIS "
                                                     "FROM logPartneri")),
                             where, DeoUpita(QStringLiteral(" ORDER BY l_dat DESC, l_vre DESC")), DeoUpita()});
    lista_->osvezi(OblikGreske::Dugi);
}

void frmLogPartneri::Istovarivanje(Procedura&) {
    zatvoriUredjivac();
    zapisi();
}

bool frmLogPartneri::uredjuje() const { return DataGrid1->indexWidget(DataGrid1->currentIndex()) != nullptr; }

void frmLogPartneri::zatvoriUredjivac() { DelegatCelije::predajOdmah(DataGrid1); }

// Several causes can ask for the same write, for example Enter in the note and then a move to
// another row; zakazano_ folds them into one timer.
void frmLogPartneri::zapisiKasnije() {
    if (zakazano_) return;
    zakazano_ = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before writing, so a request made during the write can still schedule the next
        // one.
        zakazano_ = false;
        // Still typing in a cell: the row is written when the user leaves it.
        if (uredjuje()) return;
        zapisi();
    });
}

// Inserts or updates the waiting row, then settles the model by the outcome: written values stay
// in the list, a conflict drops them and reloads, and after another failure they go on waiting for
// the next call. Nothing waiting counts as success, so callers can continue.
bool frmLogPartneri::zapisi() {
    const std::optional<qint64> id = model_->menjaSe();
    if (!id) return true;
    const QMap<int, QVariant> iz = model_->izmene();
    Procedura p(kIme, QStringLiteral("DataGrid1_AfterUpdate"));
    bool promenjena = false;
    const bool ok = p.upis([&] {
        if (*id == 0) {
            // Date and time are present even if only the note was typed, since setData filled them
            // in when the row began; an untyped note goes in as NULL.
            Sql::ubaci(QStringLiteral("INSERT INTO logPartneri (l_par, l_proc, l_dat, l_vre, l_nap) VALUES (?, ?, ?, ?, ?)"),
                       {DnevnikParID, P::ProcesID, iz.value(DnevnikModel::kDatum), iz.value(DnevnikModel::kVreme),
                        iz.contains(DnevnikModel::kOpis) ? iz.value(DnevnikModel::kOpis) : QVariant()});
            return;
        }
        // The note is written over the version that was read, or not at all.
        QStringList postavi;
        QVariantList v;
        // Only changed columns are set. For a changed note alone this gives SET l_nap = ?, and the
        // values are bound as new note, id, old date, old time, old note.
        for (auto it = iz.begin(); it != iz.end(); ++it) {
            postavi << QStringLiteral("%1 = ?").arg(QLatin1String(kKolone[it.key() - DnevnikModel::kDatum]));
            v << it.value();
        }
        v << *id;
        const QVariantList pre = model_->pocetneVrednosti();
        for (const QVariant& x : pre) v << x;
        // IS lets an old NULL match a stored NULL, which = would never do. Zero changed rows means
        // that the row is gone or differs from the snapshot.
        if (Sql::promeni(QStringLiteral("UPDATE logPartneri SET ") + postavi.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE l_id = ? AND l_dat IS ? AND l_vre IS ? AND l_nap IS ?"),
                         v) == 0) {
            promenjena = true;
            throw GreskaIzuzetak(BrojGreske::GreskaUKomandi,
                                 QStringLiteral("Beleška je u međuvremenu promenjena ili obrisana. Vaša izmena nije upisana."));
        }
    });
    if (ok || promenjena) {
        model_->zaboravi(ok);
        // Comes after zaboravi, since red_ is a row number of the old list. An inserted row needs
        // the reload to get its l_id; an updated one was changed in place and keeps its position
        // until the next load.
        if (*id == 0 || promenjena) osvezi();
    }
    return ok;
}

void frmLogPartneri::cmdIzlaz_Click() { istovari(); }

void frmLogPartneri::chkFilter_Click() {
    zatvoriUredjivac();
    zapisi();
    // Turned over here and not read from the check box, so code that calls this has to switch the
    // box itself, as eventFilter does.
    FilterAktivan = !FilterAktivan;
    // Text typed while the filter is on waits for the next switch.
    filterTekst_ = FilterAktivan ? txtFilter->text() : QString();
    txtFilter->setFocus();
    txtFilter->selectAll();
    osvezi();
}

Izvestaji::Izvestaj frmLogPartneri::stampa() {
    P::FirmaZaglavlje = Izvestaji::nazivFirme();
    P::Naslov = QStringLiteral("Dnevnik partnera\r\n") + ParZaglavlje + QStringLiteral("\r\n\r\nDatum štampe: ") +
                QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const Izvestaji::Mreza m =
        Izvestaji::mrezaListe(model_, [this](int k) { return Twips::uTwips(DataGrid1->columnWidth(k), DataGrid1); });
    return IzvestajiPartnera::stampaDnevnika(m, DataGrid1->font(), P::Naslov,
                                             FilterAktivan ? QStringLiteral("Filter : ") + filterTekst_ : QString());
}

void frmLogPartneri::cmdStampa_Click() {
    Procedura p(kIme, QStringLiteral("cmdStampa_Click"));
    zatvoriUredjivac();
    // A failed write ends here, since the printout could otherwise show values that are not in the
    // table.
    if (!zapisi()) return;
    Izvestaji::Izvestaj r;
    if (!p.korak([&] { r = stampa(); })) return;
    p.korak([&] { Izvestaji::Pregled::prikazi(r); });
}

bool frmLogPartneri::eventFilter(QObject* o, QEvent* e) {
    if (o == DataGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F3) {
            txtFilter->setFocus();
            txtFilter->selectAll();
            return true;
        }
        // With no editor open, Enter still asks for the waiting row to be written; the key is not
        // consumed here and goes on to the handling below.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !uredjuje() &&
            DataGrid1->currentIndex().column() == DnevnikModel::kOpis)
            zapisiKasnije();
    }
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] {
            // setChecked does not emit clicked, so the handler has to be called directly.
            chkFilter->setChecked(!chkFilter->isChecked());
            chkFilter_Click();
        }))
        return true;
    return ProzorListe::eventFilter(o, e);
}

void frmLogPartneri::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
    const double sirina = Twips::uTwips(width(), this), visina = Twips::uTwips(height(), this);
    // At 7605 by 4500 twips the grid becomes 7605 wide and 4500 - 480 - 60 = 3960 high, cmdIzlaz
    // starts at 7605 - 1215 = 6390 and cmdStampa at 5175. The max calls keep a very small window
    // from giving the grid a negative size.
    const double mreza = std::max(0.0, sirina - 2 * kMrezaLevo);
    Twips::postaviGeometriju(DataGrid1, kMrezaLevo, kMrezaVrh, mreza, std::max(0.0, visina - kMrezaVrh - 60));
    const double izlaz = kMrezaLevo + mreza - 1215;
    Twips::postaviGeometriju(cmdIzlaz, izlaz, 120, 1215, 300);
    Twips::postaviGeometriju(cmdStampa, izlaz - 1215, 120, 1215, 300);
}

namespace IzvestajiPartnera {

Izvestaji::Izvestaj stampaDnevnika(const Izvestaji::Mreza& m, const QFont& font, const QString& naslov, const QString& filter) {
    Izvestaji::Izvestaj r = Izvestaji::DRIzvestaj();
    Izvestaji::StampajGrid(r, m, {}, font);
    Izvestaji::poSirini(r, true);
    // A layout without this control is printed without the title and the filter line.
    if (Izvestaji::Kontrola* k = r.kontrola(QStringLiteral("Section4"), QStringLiteral("Label0"))) {
        k->natpis = naslov + QStringLiteral("\r\n") + filter;
        k->vidljiv = true;
    }
    Izvestaji::PrimeniPrintIni(QStringLiteral("izvestaj"), r);
    return r;
}

}  // namespace IzvestajiPartnera
