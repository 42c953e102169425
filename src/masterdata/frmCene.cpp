/*
 * Shows one grid row per article with a column for each price list that is not read-only, and
 * writes the prices typed into it. The load asks cenovnici() for the lists, and postaviUpit()
 * builds the query, the column descriptions and the model's list of ids in the same order, which
 * is how a column finds its price list again. A typed price passes the key guard in eventFilter(),
 * then the model's setData() and its upis callback, to upisiCeliju(), which checks the number and
 * has upisiCenu() write it. The sort order is shared with other windows through P::ZalOrder and
 * P::ZalSmer.
 */
#include "masterdata/frmCene.h"

#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/IzvozExcel.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "common/UnosBroja.h"
#include "common/VisinaReda.h"
#include "data/Baza.h"
#include "masterdata/ZavisniProzori.h"
#include "masterdata/KoloneZalihaCena.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>

namespace P = Promenljive;

namespace {
const QString kIme = QStringLiteral("frmCene");
const QString kSkriveni = QStringLiteral("a_id");  // the article's own id, the query's last field
// Position n here, in kIzraziSorta and in the grid's first four columns means the same field, so
// the three have to be changed together.
const QStringList kPoljaSorta = {QStringLiteral("c_art"), QStringLiteral("a_sif"), QStringLiteral("a_naziv"),
                                 QStringLiteral("v_txt")};
// The same fields named with their tables: a list whose alias is one of the bare names
// must not take over the order (ORDER BY looks at the select's aliases first).
const QStringList kIzraziSorta = {QStringLiteral("cene.c_art"), QStringLiteral("artikli.a_sif"),
                                  QStringLiteral("artikli.a_naziv"), QStringLiteral("vrste.v_txt")};

// The shared order names the bare field, as the stock window does.
DeoUpita bezTabele(const DeoUpita& order) {
    QString t = order.sql;
    // An order such as " order by artikli.a_sif" becomes " order by a_sif", the form that
    // pocetniRedosled() looks up when the grid is opened again.
    for (int i = 0; i < kIzraziSorta.size(); ++i) t.replace(kIzraziSorta.at(i), kPoljaSorta.at(i));
    return DeoUpita(t, order.vrednosti);
}
constexpr double kSirina = 11085, kVisina = 7740;
}  // namespace

// ---------------------------------------------------------------------------------------
// CeneModel

qint64 CeneModel::artikal(int red) const { return vrednost(red, int(polja().size()) - 1).toLongLong(); }

// Hides the article id from the view while artikal() can still read it as the last field. With two
// price lists the query has 4 + 2 + 1 = 7 fields and the grid shows 6 columns. The test of n comes
// first because constLast() must not be called on an empty list.
int CeneModel::columnCount(const QModelIndex& roditelj) const {
    const int n = ListaModel::columnCount(roditelj);
    return n > 0 && polja().constLast() == kSkriveni ? n - 1 : n;
}

Qt::ItemFlags CeneModel::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    // The upper limit keeps the hidden id, which lies just past the last price, from becoming
    // editable.
    if (i.isValid() && i.column() >= kPrvaCena && i.column() < columnCount()) f |= Qt::ItemIsEditable;
    return f;
}

QVariant CeneModel::data(const QModelIndex& i, int uloga) const {
    if (i.isValid() && i.column() == 0 && uloga == Qt::DisplayRole) {
        // The article number is written as a plain whole number, past the base model's formatting;
        // an article without a price row has Null here and shows an empty cell.
        const QVariant v = vrednost(i.row(), 0);
        return v.isNull() ? QString() : QString::number(v.toLongLong());
    }
    // The editor starts from the number in its input form, not from the display text; a Null price
    // opens it empty.
    if (i.isValid() && i.column() >= kPrvaCena && uloga == Qt::EditRole) {
        const QVariant v = vrednost(i.row(), i.column());
        return v.isNull() ? QString() : Funkcije::BrojZaUnos(v.toDouble());
    }
    return ListaModel::data(i, uloga);
}

// Stores nothing itself: the callback writes to the database and puts the new value into the
// model, so a refused or failed write leaves the cell without the typed text. Without a callback
// the edit is refused.
bool CeneModel::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable) || !upis) return false;
    return upis(i.row(), i.column(), v.toString());
}

// ---------------------------------------------------------------------------------------
// frmCene

namespace {
// One print function for all windows of this kind, kept in a function-local static so that it
// exists by the time of the first call, even one made during program start.
std::function<void(frmCene*)>& stampa() {
    static std::function<void(frmCene*)> f;
    return f;
}
}  // namespace

// To be called before a window is created: the constructor looks once whether a function is set
// and enables or disables the print button by that.
void frmCene::postaviStampu(std::function<void(frmCene*)> f) { stampa() = std::move(f); }

void frmCene::cmdStampa_Click() {
    Procedura p(QStringLiteral("frmCene"), QStringLiteral("cmdStampa_Click"));
    if (stampa()) p.korak([this] { stampa()(this); });
}

frmCene::frmCene(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Cene"));
    setFont(fontProzora());
    // The window is still hidden here, so Qt holds the resize event back until it is shown; by
    // then the controls that resizeEvent() moves exist.
    resize(Twips::uPiksele(kSirina, this), Twips::uPiksele(kVisina, this));

    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    Twips::postaviGeometriju(DataGrid1, 120, 360, 10815, 6855);
    // One line per article, as a price list is read.
    DataGrid1->setWordWrap(false);
    pratiVisinuReda(DataGrid1);
    model_ = new CeneModel(DataGrid1);
    lista_ = new ListaMreza(DataGrid1, this, model_);
    // A price cell is edited only by typing into it (the guard in eventFilter lets digits,
    // the comma and the point through); never by a click or F2.
    DataGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    model_->upis = [this](int red, int kolona, const QString& tekst) { return upisiCeliju(red, kolona, tekst); };
    // Only the first four headings sort.
    disconnect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, nullptr, nullptr);
    // The disconnect above removes every receiver of this signal, so it has to stay after the
    // creation of lista_ and before this connection.
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmCene::DataGrid1_HeadClick);
    // The order is kept outside the window in bare field names, so the next window that opens can
    // start with it.
    connect(lista_, &ListaMreza::sortirano, this, [](const DeoUpita& order, const DeoUpita& smer) {
        P::ZalOrder = bezTabele(order);
        P::ZalSmer = smer;
    });
    // Qt calls the filter installed last first, so this line has to stay below the creation of
    // lista_.
    DataGrid1->installEventFilter(this);  // before the list's own keys
    postaviMeni(QStringLiteral("mnuColumns"));

    auto dugme = [this](QPushButton*& b, const char* ime, const char* natpis, double levo, double sirina) {
        b = new QPushButton(QString::fromUtf8(natpis), this);
        b->setObjectName(QString::fromLatin1(ime));
        Twips::postaviGeometriju(b, levo, 7320, sirina, 300);
    };
    dugme(cmdCenovnici, "cmdCenovnici", "&Cenovnici", 120, 1095);
    dugme(cmdStampa, "cmdStampa", "Štam&pa", 1200, 1095);
    dugme(cmdIzlaz, "cmdIzlaz", "&Izlaz", 3480, 1095);
    dugme(cmdExportExcel, "cmdExportExcel", "Export u Excel", 2280, 1215);
    cmdStampa->setEnabled(bool(stampa()));
    connect(cmdStampa, &QPushButton::clicked, this, &frmCene::cmdStampa_Click);
    connect(cmdCenovnici, &QPushButton::clicked, this, &frmCene::cmdCenovnici_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmCene::cmdIzlaz_Click);
    connect(cmdExportExcel, &QPushButton::clicked, this, &frmCene::cmdExportExcel_Click);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Twips::postaviGeometriju(Label1, 6480, 7320, 4455, 255);
    connect(lista_, &ListaMreza::pretragaPromenjena, Label1, &QLabel::setText);

    chkFilter = new QCheckBox(QStringLiteral("Filter"), this);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    Twips::postaviGeometriju(chkFilter, 1920, 20, 735, 255);
    connect(chkFilter, &QCheckBox::clicked, this, &frmCene::chkFilter_Click);
    // The starting text is real content, not a placeholder; eventFilter() selects it on focus so
    // that the first typed character replaces it.
    txtFilter = new QLineEdit(QStringLiteral("filter..."), this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    Twips::postaviGeometriju(txtFilter, 120, 0, 1815, 285);
    txtFilter->installEventFilter(this);

    // Each call puts its second control right after its first, so the chain has to run in tab
    // order.
    setTabOrder(DataGrid1, cmdCenovnici);
    setTabOrder(cmdCenovnici, cmdStampa);
    setTabOrder(cmdStampa, cmdIzlaz);
    setTabOrder(cmdIzlaz, cmdExportExcel);
    setTabOrder(cmdExportExcel, chkFilter);
    setTabOrder(chkFilter, txtFilter);
}

void frmCene::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmCene; }, true);
    KoloneZalihaCena::postaviPripremuUklanjanja(ZavisniProzori::dovrsiCitanje);
}

QVector<frmCene::Cenovnik> frmCene::cenovnici() {
    // A list whose price column is missing (a database damaged outside the program) has no
    // prices to show: the grid opens without it.
    QSet<QString> kolone;
    // Names are compared in lower case, so the case in which the database reports its columns does
    // not matter.
    for (const QString& k : Baza::kolone(QStringLiteral("cene"))) kolone.insert(k.toLower());
    QVector<Cenovnik> l;
    // The order by id fixes the order of the price columns. A list with id 7 is taken when the
    // table cene has a column c_7.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT c_id, c_alias FROM cenovnici WHERE c_readonly = 0 ORDER BY c_id"));
    while (Sql::sledeci(q))
        if (kolone.contains(QStringLiteral("c_") + QString::number(q.value(0).toLongLong())))
            l.append({q.value(0).toLongLong(), q.value(1).toString()});
    return l;
}

// The field order is a contract with the column descriptions in postaviUpit() and with CeneModel:
// four article fields, the prices, then the article's id as the very last field, where artikal()
// reads it.
QString frmCene::gridSelect(const QVector<Cenovnik>& liste) {
    QString s = QStringLiteral("SELECT c_art, a_sif AS ") + Sql::ime(P::AliasSifra) + QStringLiteral(", a_naziv AS ") +
                Sql::ime(P::AliasNaziv) + QStringLiteral(", v_txt AS VRSTA");
    for (const Cenovnik& c : liste) s += QStringLiteral(", ") + Sql::kolonaCena(c.id) + QStringLiteral(" AS ") + Sql::ime(c.alias);
    // The joins start from artikli, so an article without a price row or a kind still gets its
    // line, with Null in the missing fields.
    s += QStringLiteral(", artikli.a_id AS ") + kSkriveni +
         QStringLiteral(" FROM (artikli LEFT JOIN cene ON artikli.a_id = cene.c_art) "
                        "LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id");
    return s;
}

// Takes over the shared order when it names one of the four sortable fields. For " order by
// a_naziv" the text after "by" is a_naziv, position 2 in kPoljaSorta, which gives artikli.a_naziv.
// An order with bound values, or on another expression, falls back to the article code, ascending.
void frmCene::pocetniRedosled(DeoUpita& order, DeoUpita& smer) {
    const QString o = P::ZalOrder.sql;
    const int by = o.indexOf(QLatin1String("by"), 0, Qt::CaseInsensitive);
    QString polje = by < 0 ? QString() : o.mid(by + 2).trimmed();
    polje.remove(QLatin1Char('"'));
    if (P::ZalOrder.vrednosti.isEmpty() && kPoljaSorta.contains(polje.toLower())) {
        order = DeoUpita(QStringLiteral(" order by ") + kIzraziSorta.at(kPoljaSorta.indexOf(polje.toLower())));
        // The direction is rebuilt instead of copied: "desc" in any case stays descending, an
        // empty one stays empty, which SQL takes as ascending, and anything else becomes " asc".
        smer = DeoUpita(P::ZalSmer.sql.trimmed().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral(" desc")
                        : P::ZalSmer.sql.trimmed().isEmpty() ? QString()
                                                             : QStringLiteral(" asc"));
    } else {
        // No order, or one on a field this grid does not have (the stock window's quantities).
        order = DeoUpita(QStringLiteral(" order by artikli.a_sif"));
        smer = DeoUpita(QStringLiteral(" asc"));
    }
}

// Reads the price lists anew on each call, so a list added, renamed or removed meanwhile changes
// the columns here.
void frmCene::postaviUpit(const DeoUpita& order, const DeoUpita& smer) {
    const QVector<Cenovnik> liste = cenovnici();
    QList<KolonaListe> kolone = {
        {QStringLiteral("c_art"), VrstaKolone::Broj, kIzraziSorta.at(0), {}},
        {P::AliasSifra, VrstaKolone::Tekst, kIzraziSorta.at(1), P::AliasSifra},
        {P::AliasNaziv, VrstaKolone::Tekst, kIzraziSorta.at(2), P::AliasNaziv},
        {QStringLiteral("VRSTA"), VrstaKolone::Tekst, kIzraziSorta.at(3), {}},
    };
    QVector<qint64> ids;
    for (const Cenovnik& c : liste) {
        // The heading is the stored alias as it is (the driver's field names lose '"').
        kolone.append({c.alias, VrstaKolone::Broj, {}, c.alias});
        ids << c.id;
    }
    kolone.append({kSkriveni, VrstaKolone::Broj, QStringLiteral("artikli.a_id"), {}});
    const QString select = gridSelect(liste);
    // The first id belongs to column kPrvaCena, the next to the column after it; upisiCeliju()
    // subtracts kPrvaCena to find the list of an edited cell, so the ids must follow the columns
    // in the query.
    model_->cenovnici = ids;
    lista_->postavi(kolone, {DeoUpita(select), {}, order, smer});
    // c_art is empty for an article without a price row: the article's own id tells rows apart.
    model_->postaviKljuc(QStringLiteral("artikli.a_id"));
}

bool frmCene::Ucitavanje(Procedura& p) {
    DeoUpita order, smer;
    pocetniRedosled(order, smer);
    // Only a failure to set up the query stops the load; the rows are then read by RePopCene(),
    // which has its own form of error message.
    if (!p.korak([&] { postaviUpit(order, smer); })) return false;
    RePopCene();
    return true;
}

void frmCene::ucitajRaspored() {
    ProzorListe::ucitajRaspored();
    // A price column is at least as wide as its heading: the list's alias is shown whole.
    // A column the layout hides (width 0) stays hidden.
    QHeaderView* h = DataGrid1->horizontalHeader();
    // Runs after the base class has set the stored widths, since these would otherwise undo the
    // widening. The four article columns keep the width they were given.
    for (int i = CeneModel::kPrvaCena; i < model_->columnCount(); ++i)
        if (h->sectionSize(i) > 0 && h->sectionSize(i) < h->sectionSizeHint(i)) h->resizeSection(i, h->sectionSizeHint(i));
}

void frmCene::RePopCene() { lista_->osvezi(OblikGreske::Kratki); }

// The counterpart of cmdCenovnici_Click(), which disables this window. It is enabled before the
// query is rebuilt, so a failure there does not leave it locked.
void frmCene::osveziPosleCenovnika() {
    Procedura p(kIme, QStringLiteral("Form_Unload"), OblikGreske::Kratki);
    setEnabled(true);
    // Copied before postaviUpit() replaces the model's query, from which they come.
    const DeoUpita order = model_->upit().order, smer = model_->upit().smer;
    // The filter and the order stay: the grid shows what its controls say.
    if (p.korak([&] { postaviUpit(order, smer); })) RePopCene();
    RegistarProzora::aktiviraj(this);
    DataGrid1->setFocus();
}

void frmCene::cmdCenovnici_Click() {
    Procedura p(kIme, QStringLiteral("cmdCenovnici_Click"));
    Prozor* r = nullptr;
    if (!p.korak([&] { r = RegistarProzora::prikazi(QStringLiteral("frmCenovnici")); })) return;
    // Disabled only once the price-list window is really there; after an error or a null result
    // nothing would enable this one again.
    if (r) setEnabled(false);
}

void frmCene::cmdExportExcel_Click() {
    Procedura p(kIme, QStringLiteral("cmdExportExcel_Click"));
    QStringList naslovi;
    QList<VrstaKolone> vrste;
    // columnCount() leaves out the hidden article id, so the headings and kinds have one entry
    // fewer than the query has fields.
    for (int i = 0; i < model_->columnCount(); ++i) {
        naslovi << model_->headerData(i, Qt::Horizontal).toString();
        vrste << model_->vrsta(i);
    }
    p.korak([&] { IzvozExcel::izveziIOtvori(model_->upitKojiRadi().naredba(), QStringLiteral("Cene"), naslovi, vrste); });
}

void frmCene::cmdIzlaz_Click() { istovari(); }

void frmCene::chkFilter_Click() {
    if (chkFilter->isChecked())
        lista_->filtriraj(txtFilter->text());
    else
        lista_->iskljuciFilter();
    txtFilter->setFocus();
    txtFilter->selectAll();
}

void frmCene::DataGrid1_HeadClick(int kolona) {
    // Price columns carry no sort expression in postaviUpit(), so a click on their headings does
    // nothing.
    if (kolona < 0 || kolona >= CeneModel::kPrvaCena) return;
    lista_->sortiraj(kolona);
}

// Writes one price if the list, the article and the old price are still as the grid knew them. The
// transaction is confirmed at the end alone; an earlier return leaves without confirming, so a
// price row inserted on the way is not confirmed either. On Promenjena, tekuca receives the price
// now stored.
frmCene::Upis frmCene::upisiCenu(qint64 artikal, qint64 cenovnik, const QVariant& staraCena, double nova,
                                const QString& sifra, const QString& naziv, QVariant* tekuca) {
    Transakcija t;
    const QVariant alias =
        Sql::vrednost(QStringLiteral("SELECT c_alias FROM cenovnici WHERE c_id = ? AND c_readonly = 0"), {cenovnik});
    // Both are looked up again inside the transaction because the grid may be old: the list may
    // have been deleted or made read-only, the article deleted.
    if (!alias.isValid() || !Sql::vrednost(QStringLiteral("SELECT 1 FROM artikli WHERE a_id = ?"), {artikal}).isValid())
        return Upis::Obrisano;
    QString kolona;
    try {
        kolona = Sql::kolonaCena(cenovnik);
    } catch (const GreskaIzuzetak&) {
        // A list whose column name cannot be formed is reported to the user like a deleted one.
        return Upis::Obrisano;
    }
    // An article without its price row gets it first, with 0 in every list.
    if (staraCena.isNull())
        Sql::promeni(QStringLiteral("INSERT INTO cene (c_art) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM cene WHERE c_art = ?)"),
                     {artikal, artikal});
    // A missing row counts as price 0, the value a fresh row holds. If another user has added the
    // row with price 10 meanwhile, the insert does nothing, the update looks for 0, finds no row,
    // and the result is Promenjena with 10.
    const double stara = staraCena.isNull() ? 0.0 : staraCena.toDouble();
    // Written only over the value the grid showed: another instance's price is not overwritten.
    if (Sql::promeni(QStringLiteral("UPDATE cene SET ") + kolona + QStringLiteral(" = ? WHERE c_art = ? AND ") + kolona +
                         QStringLiteral(" = ?"),
                     {nova, artikal, stara}) != 1) {
        if (tekuca) *tekuca = Sql::vrednost(QStringLiteral("SELECT ") + kolona + QStringLiteral(" FROM cene WHERE c_art = ?"), {artikal});
        return Upis::Promenjena;
    }
    // Logged before the confirmation, so that the price and its log line belong to the same
    // transaction.
    Funkcije::UpisiLog(QStringLiteral("Ručna promena cene ") + alias.toString() + QStringLiteral(" za artikal [") +
                       QString::number(artikal) + QStringLiteral("][") + sifra + QStringLiteral("][") + naziv +
                       QStringLiteral("]"));
    t.potvrdi();
    return Upis::Upisano;
}

// Returns true only when the price has been written. The checks run from the cheapest on: readable
// number, allowed range, then the database, and the model changes after the write has succeeded.
bool frmCene::upisiCeliju(int red, int kolona, const QString& tekst) {
    Procedura p(kIme, QStringLiteral("DataGrid1_AfterColEdit"));
    const std::optional<double> broj = UnosBroja::procitaj(tekst);
    if (!broj) {
        Dijalozi::tekuci().poruka(QStringLiteral("Neispravan unos!"));
        return false;
    }
    if (!UnosBroja::uOpsegu(*broj, UnosBroja::Vrsta::Iznos)) {
        Dijalozi::tekuci().poruka(
            UnosBroja::porukaOpsega(model_->headerData(kolona, Qt::Horizontal).toString(), UnosBroja::Vrsta::Iznos));
        return false;
    }
    const qint64 artikal = model_->artikal(red);
    const qint64 cenovnik = model_->cenovnici.value(kolona - CeneModel::kPrvaCena);
    // An empty c_art means the article has no price row. The old price then goes on as Null, which
    // tells upisiCenu() to insert the row first.
    const bool imaRed = !model_->vrednost(red, 0).isNull();
    const QVariant stara = imaRed ? model_->vrednost(red, kolona) : QVariant();
    Upis ishod = Upis::Upisano;
    QVariant tekuca;
    // False here means the write itself failed; the outcomes below are those of a write that ran
    // without an error.
    if (!p.upis([&] {
            ishod = upisiCenu(artikal, cenovnik, stara, *broj, model_->vrednost(red, 1).toString(),
                              model_->vrednost(red, 2).toString(), &tekuca);
        }))
        return false;
    switch (ishod) {
    case Upis::Upisano:
        model_->postavi(red, kolona, *broj);
        // Marks the row as having its price row now. Without this, a second edit of the same cell
        // would again compare with 0 instead of the price just written and be refused as changed
        // by another user.
        if (!imaRed) model_->postavi(red, 0, artikal);
        return true;
    case Upis::Promenjena:
        // The cell takes the stored price, so the next attempt compares with that one and can
        // succeed.
        model_->postavi(red, kolona, tekuca);
        Dijalozi::tekuci().poruka(
            QStringLiteral("Cenu je u međuvremenu promenio drugi korisnik. Prikazana je nova cena, vaša nije upisana."));
        return false;
    case Upis::Obrisano:
        Dijalozi::tekuci().poruka(QStringLiteral("Artikal ili cenovnik je u međuvremenu obrisan. Cena nije upisana."));
        return false;
    case Upis::Neispravno: break;
    }
    return false;
}

// Returning true swallows the key, false lets it go on to the grid or field. F3 jumps between the
// grid and the filter text, and Enter moves down a row in the grid but switches the filter in the
// text field.
bool frmCene::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == DataGrid1) {
            if (k->key() == Qt::Key_F3) {
                txtFilter->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // An Enter that ended a cell edit comes here from the editor: the grid commits
                // and closes that editor first (the commit is queued), and the row moves after.
                QWidget* fokus = QApplication::focusWidget();
                // The cell editor is a child of the grid's viewport, so focus inside the viewport
                // means an edit is still open.
                if (fokus && DataGrid1->viewport()->isAncestorOf(fokus))
                    QMetaObject::invokeMethod(this, &frmCene::sledeciRed, Qt::QueuedConnection);
                else
                    sledeciRed();
                return true;
            }
            // On a price cell only a digit, a comma or a point starts an edit.
            const QModelIndex tekuci = DataGrid1->currentIndex();
            const QString znak = k->text();
            // A "7" gives false and reaches the grid, which opens the editor with it; an "a" gives
            // true and is dropped. Control characters (below 32) and keys with Ctrl or Alt are
            // left to the tests below.
            if (tekuci.isValid() && tekuci.column() >= CeneModel::kPrvaCena && !znak.isEmpty() &&
                znak.at(0).unicode() >= 32 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return !QStringLiteral("1234567890,.").contains(znak.at(0));
            // Neither F2 nor erasing opens a price cell.
            if (k->key() == Qt::Key_F2 || (tekuci.column() >= CeneModel::kPrvaCena &&
                                           (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)))
                return true;
        } else if (o == txtFilter) {
            if (k->key() == Qt::Key_F3) {
                DataGrid1->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                chkFilter->setChecked(!chkFilter->isChecked());
                // setChecked() does not emit clicked, so the handler has to be called by hand
                // after the box is switched.
                chkFilter_Click();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusIn && o == txtFilter) {
        // Queued, because a mouse press that brings the focus goes on to place the cursor and
        // would clear a selection made at once.
        QMetaObject::invokeMethod(txtFilter, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return ProzorListe::eventFilter(o, e);
}

void frmCene::sledeciRed() {
    const int red = DataGrid1->currentIndex().row();
    // Without a current cell the row is -1 and there is nothing to move from.
    if (red < 0 || model_->rowCount() == 0) return;
    // On the last loaded row the next portion is read first. With 100 rows loaded and row 99
    // current, the move goes to row 100 if more arrive; otherwise the limit below keeps it on 99.
    if (red + 1 >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
    const int novi = std::min(red + 1, model_->rowCount() - 1);
    const QModelIndex i = model_->index(novi, std::max(0, DataGrid1->currentIndex().column()));
    DataGrid1->setCurrentIndex(i);
    DataGrid1->scrollTo(i);
}

void frmCene::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
    auto tw = [this](int px) { return Twips::uTwips(px, this); };
    // A window smaller than its margins would give negative sizes, which become 0 here.
    auto px = [this](double t) { return std::max(0, Twips::uPiksele(t, this)); };
    const double levo = tw(DataGrid1->x()), vrh = tw(DataGrid1->y());
    const double sirina = tw(width()) - 2 * levo;
    // With the starting height 7740, the grid's top at 360 and buttons 300 high, the grid gets
    // 7740 - 720 - 300 = 6720 twips. The buttons then start at 720 + 6720 = 7440 and end at the
    // lower edge, 7740, apart from rounding to pixels.
    const double visina = tw(height()) - 2 * vrh - tw(cmdCenovnici->height());
    DataGrid1->resize(px(sirina), px(visina));
    const int dugmad = px(2 * vrh + visina);
    for (QPushButton* b : {cmdCenovnici, cmdIzlaz, cmdStampa, cmdExportExcel}) b->move(b->x(), dugmad);
    // The search text keeps its right edge in line with the grid's.
    Label1->move(px(levo + sirina - tw(Label1->width())), px(vrh + visina + 40));
}
