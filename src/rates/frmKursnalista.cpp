/*
 * Shows and edits the rates of one day in a grid over the process's working list. Typed cells, a
 * chosen date and an import all write to that list first, and only cmdSnimi_Click() stores it
 * under datum_. Unsaved work is found by comparing fingerprints: otvoreno_ holds the one from
 * loading, saving or an undisturbed change of date, and uneto() takes the present one. Actions
 * that could lose a typed value first make the grid hand over the open cell. After each question
 * the code checks that the window still exists, since it may have been unloaded meanwhile.
 */
#include "rates/frmKursnalista.h"

#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Kolone.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "common/UnosBroja.h"
#include "masterdata/frmNovi.h"
#include "rates/Kursevi.h"
#include "rates/Preuzimanje.h"
#include "rates/UvozKursa.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace P = Promenljive;

namespace {
const QString kIme = QStringLiteral("frmKursnalista");
constexpr double kSirina = 13200, kVisina = 6300;

QString datumTekst(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Only the three rate columns are editable, so the default branch stands for the middle rate.
Kursevi::Kolona kolonaKursa(int kolona) {
    switch (kolona) {
    case KurseviModel::kKupovni: return Kursevi::Kolona::Kupovni;
    case KurseviModel::kProdajni: return Kursevi::Kolona::Prodajni;
    default: return Kursevi::Kolona::Srednji;
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------
// KurseviModel

Qt::ItemFlags KurseviModel::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    if (i.isValid() && i.column() >= kKupovni && i.column() <= kProdajni) f |= Qt::ItemIsEditable;
    return f;
}

QVariant KurseviModel::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return ListaModel::data(i, uloga);
    const QVariant v = vrednost(i.row(), i.column());
    // The two id columns are shown as plain whole numbers.
    if (i.column() <= 1 && uloga == Qt::DisplayRole) return v.isNull() ? QString() : QString::number(v.toLongLong());
    if (i.column() >= kKolicina && i.column() <= kProdajni) {
        // Four decimals whatever Decimale says; typed over without grouping.
        if (uloga == Qt::DisplayRole) return v.isNull() ? QString() : Funkcije::FormatBroja(v.toDouble(), 4);
        if (uloga == Qt::EditRole) return v.isNull() ? QString() : Funkcije::BrojZaUnos(v.toDouble());
    }
    return ListaModel::data(i, uloga);
}

// Changes nothing in the model itself: the upis callback stores the value and then puts the
// resulting rates into the row. Without a callback every edit is refused.
bool KurseviModel::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable) || !upis) return false;
    return upis(i.row(), i.column(), v.toString());
}

// ---------------------------------------------------------------------------------------
// frmKursnalista

frmKursnalista::frmKursnalista(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Kursna lista"));
    setFont(fontProzora());
    // The controls do not exist yet. Qt holds back the resize event of a hidden widget until it is
    // shown, and resizeEvent() uses nearly all of them.
    resize(Twips::uPiksele(kSirina, this), Twips::uPiksele(kVisina, this));

    Label1 = new QLabel(QStringLiteral("Kursna lista na dan :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Twips::postaviGeometriju(Label1, 120, 150, 1800, 255);
    DTPicker1 = Funkcije::PoljeDatuma(this, QStringLiteral("DTPicker1"));
    Twips::postaviGeometriju(DTPicker1, 1920, 105, 1500, 315);
    cmdNBS = dugme(QStringLiteral("cmdNBS"), QStringLiteral("Podaci sa sajta NBS"));
    cmdNBS->setParent(this);
    Twips::postaviGeometriju(cmdNBS, 3600, 105, 2000, 315);
    Label2 = new QLabel(QStringLiteral("Uneti kursevi : "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Twips::postaviGeometriju(Label2, 6000, 150, 1800, 255);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Twips::postaviGeometriju(Combo1, 7900, 105, 1500, 315);

    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setFont(QFont(QStringLiteral("Tahoma")));
    DataGrid1->setWordWrap(false);
    Twips::postaviGeometriju(DataGrid1, 120, 540, 9900, 5000);
    model_ = new KurseviModel(DataGrid1);
    new ListaMreza(DataGrid1, this, model_);
    // Routes each edited cell to upisiCeliju(), whose result tells the view whether the edit was
    // taken.
    model_->upis = [this](int red, int kolona, const QString& tekst) { return upisiCeliju(red, kolona, tekst); };
    DataGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    // A view gets a new selection model whenever its model is set, so this connection has to
    // follow the lines that attach the model.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { pratiTekuciRed(); });

    // Places a button in the bottom row. The position holds only until the first resizeEvent(),
    // which moves the row under the grid and the last two buttons to its right edge.
    auto dole = [this](QPushButton*& b, const char* ime, const char* natpis, double levo, double sirina) {
        b = dugme(QString::fromLatin1(ime), QString::fromUtf8(natpis));
        b->setParent(this);
        Twips::postaviGeometriju(b, levo, 5700, sirina, 315);
    };
    dole(cmdNova, "cmdNova", "Nova valuta", 120, 1300);
    dole(cmdBrisi, "cmdBrisi", "Briši valutu", 1500, 1300);
    dole(cmdIzmeni, "cmdIzmeni", "Izmeni valutu", 2880, 1300);
    dole(cmdSnimi, "cmdSnimi", "&Snimi", 7500, 1200);
    dole(cmdIzlaz, "cmdIzlaz", "&Izlaz", 8760, 1200);

    // dateChanged also fires when code sets the date, so such places block the signal; activated
    // fires only for a choice made by the user.
    connect(DTPicker1, &QDateEdit::dateChanged, this, &frmKursnalista::DTPicker1_Change);
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &frmKursnalista::Combo1_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &frmKursnalista::cmdSnimi_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmKursnalista::cmdIzlaz_Click);
    connect(cmdNova, &QPushButton::clicked, this, &frmKursnalista::cmdNova_Click);
    connect(cmdIzmeni, &QPushButton::clicked, this, &frmKursnalista::cmdIzmeni_Click);
    connect(cmdBrisi, &QPushButton::clicked, this, &frmKursnalista::cmdBrisi_Click);
    connect(cmdNBS, &QPushButton::clicked, this, &frmKursnalista::cmdNBS_Click);
}

frmKursnalista::~frmKursnalista() = default;

void frmKursnalista::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmKursnalista; }, true);
}

// The fetcher is made at the first import, so until then there is none to ask.
bool frmKursnalista::uvozUToku() const { return preuzimac_ && preuzimac_->uToku(); }

bool frmKursnalista::Ucitavanje(Procedura& p) {
    datum_ = QDate::currentDate();
    {
        // Without the blocker the date change would run DTPicker1_Change() before the working list
        // has been filled.
        const QSignalBlocker b(DTPicker1);
        DTPicker1->setDate(datum_);
    }
    // The working list is the connection's own temporary table: opening reads the database and
    // writes nothing in it, so it never waits for another instance's write.
    if (!p.radneTabele([] { Kursevi::napuniRadnuListu(); })) return false;
    const QString t = Kursevi::radnaTabela();
    // The order must match the SELECT below, because cells are read by number elsewhere: 0 is the
    // working row's id, 1 the currency's id, 2 its code, 3 its abbreviation and 4 its name.
    const QList<KolonaListe> kolone = {
        {QStringLiteral("k_id"), VrstaKolone::Broj, {}, {}},
        {QStringLiteral("k_val"), VrstaKolone::Broj, {}, {}},
        {QStringLiteral("ŠIFRA"), VrstaKolone::Tekst, QStringLiteral("v_sif"), {}},
        {QStringLiteral("SKRAĆENICA"), VrstaKolone::Tekst, QStringLiteral("v_skr"), {}},
        {QStringLiteral("NAZIV"), VrstaKolone::Tekst, QStringLiteral("v_naziv"), {}},
        {QStringLiteral("ZEMLJA"), VrstaKolone::Tekst, QStringLiteral("v_zemlja"), {}},
        {QStringLiteral("KOLIČINA"), VrstaKolone::Broj, QStringLiteral("v_kol"), {}},
        {QStringLiteral("KUPOVNI"), VrstaKolone::Broj, QStringLiteral("k_kup"), {}},
        {QStringLiteral("SREDNJI"), VrstaKolone::Broj, QStringLiteral("k_sred"), {}},
        {QStringLiteral("PRODAJNI"), VrstaKolone::Broj, QStringLiteral("k_prod"), {}},
    };
    UpitListe u;
    // The left join keeps a working row in the grid even when its currency is missing from valute;
    // the currency's columns are then empty.
    u.select = DeoUpita(QStringLiteral("SELECT k_id, k_val, v_sif AS ŠIFRA, v_skr AS SKRAĆENICA, v_naziv AS NAZIV, "
                                       "v_zemlja AS ZEMLJA, v_kol AS KOLIČINA, k_kup AS KUPOVNI, k_sred AS SREDNJI, "
                                       "k_prod AS PRODAJNI FROM ") +
                       t + QStringLiteral(" LEFT JOIN valute ON ") + t + QStringLiteral(".k_val = valute.v_id"));
    lista()->postavi(kolone, u);
    requery(p);
    // Without a stored layout the columns start fitted to what they show.
    if (!QFileInfo::exists(Funkcije::FajlKolona(kIme)))
        DataGrid1->resizeColumnsToContents();
    PostojeciKurs();
    // Taken last, once the working list is filled, so that a window with nothing typed compares
    // equal and closes without a question.
    otvoreno_ = uneto();
    return !p.zavrsena();
}

// Covers only the row ids and the three rates. The fixed order makes equal contents give an equal
// fingerprint.
QByteArray frmKursnalista::uneto() const {
    return otisakUnetog({}, QStringLiteral("SELECT k_id, k_kup, k_sred, k_prod FROM ") + Kursevi::radnaTabela() +
                                QStringLiteral(" ORDER BY k_id"));
}

bool frmKursnalista::smeDaSeZatvori() {
    // A value still in the cell editor is not yet in the working list and would escape the
    // comparison. If it is refused, the window stays open.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return false;
    return uneto() == otvoreno_ || odbaciUneto();
}

bool frmKursnalista::smeIspocetka() {
    if (!DelegatCelije::predajOdmah(DataGrid1)) return false;
    const QByteArray sada = uneto();
    // Rates the user has already agreed to drop do not raise the question again. cmdNova_Click()
    // and cmdBrisi_Click() ask before they start, and otvoriPonovo() then asks only if the rates
    // have changed since.
    if (sada == otvoreno_ || sada == odbaceno_) return true;
    const QPointer<frmKursnalista> ja(this);
    if (!odbaciUneto() || !ja || jeIstovaren()) return false;
    odbaceno_ = sada;
    return true;
}

void frmKursnalista::Istovarivanje(Procedura&) {
    // A fetch under way is aborted: nothing comes back to a window that is gone.
    if (preuzimac_) preuzimac_->prekini();
}

// Reads the rows again, then brings the two things that depend on them up to date: the current
// currency and the column widths.
void frmKursnalista::requery(Procedura& p) {
    p.korak([&] { lista()->osvezi(); });
    pratiTekuciRed();
    prosiriKurseve();
}

void frmKursnalista::prosiriKurseve() {
    // Columns only grow here, so a wider layout set by the user stays. The cast is needed because
    // QTableView makes sizeHintForColumn() protected while its base class has it public.
    for (int k = KurseviModel::kKolicina; k <= KurseviModel::kProdajni; ++k)
        DataGrid1->setColumnWidth(
            k, std::max(DataGrid1->columnWidth(k), static_cast<const QAbstractItemView*>(DataGrid1)->sizeHintForColumn(k)));
}

void frmKursnalista::pratiTekuciRed() {
    const QModelIndex i = DataGrid1->currentIndex();
    if (model_->rowCount() == 0 || !i.isValid()) return;
    // Other windows learn the current currency from this global. With no current row it keeps its
    // last value.
    P::ValutaID = model_->vrednost(i.row(), 1).toLongLong();
}

void frmKursnalista::osveziListu() {
    Procedura p(kIme, QStringLiteral("osveziListu"));
    requery(p);
}

void frmKursnalista::otvoriPonovo() {
    // Rates typed and not saved stay, with the window, unless the user lets them go.
    if (!smeIspocetka()) return;
    // The window unloads (deleted later) and a new one loads: nothing of this one is used after.
    istovari();
    Procedura p(kIme, QStringLiteral("otvoriPonovo"));
    p.korak([] { RegistarProzora::prikazi(kIme); });
}

bool frmKursnalista::upisiCeliju(int red, int kolona, const QString& tekst) {
    // Runs once the cell editor has closed (the grid's delegate hands the value over then).
    QString poruka;
    const QString naslov = model_->headerData(kolona, Qt::Horizontal).toString();
    // The column's heading is passed along so that the message can name the field.
    const std::optional<double> broj = UnosBroja::broj(tekst, UnosBroja::Vrsta::Kurs, naslov, &poruka, std::nullopt);
    if (!broj) {
        Dijalozi::tekuci().poruka(poruka);
        return false;
    }
    const qint64 id = model_->vrednost(red, 0).toLongLong();
    std::optional<Kursevi::Stopa> s;
    Procedura p(kIme, QStringLiteral("DataGrid1_AfterColUpdate"));
    // Nothing comes back when the working row is gone; the edit then fails and the grid keeps its
    // old values.
    if (!p.radneTabele([&] { s = Kursevi::upisiKurs(id, kolonaKursa(kolona), *broj); }) || !s) return false;
    // All three are set because a typed buying or selling rate also moves the middle one: with 116
    // and 118 in the row, typing 117 as the buying rate makes the middle 117.5. otvoreno_ is left
    // alone, so the change counts as unsaved.
    model_->postavi(red, KurseviModel::kKupovni, s->kupovni);
    model_->postavi(red, KurseviModel::kSrednji, s->srednji);
    model_->postavi(red, KurseviModel::kProdajni, s->prodajni);
    prosiriKurseve();
    return true;
}

void frmKursnalista::DTPicker1_Change() {
    // Override cursors are stacked, so every path out of this method has to reach the restore at
    // its end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    datum_ = DTPicker1->date();
    Procedura p(kIme, QStringLiteral("DTPicker1_Change"));
    // A list with nothing typed is the date's saved list once it is read; typed rates stay typed.
    const bool uKoraku = uneto() == otvoreno_;
    // The comparison above has to be made before this call, which overwrites working rates with
    // those of the date.
    if (p.radneTabele([&] { Kursevi::preuzmiDatum(datum_); })) requery(p);
    // If something had been typed, the old fingerprint stays and the question about unsaved rates
    // still comes on closing.
    if (uKoraku) otvoreno_ = uneto();
    QApplication::restoreOverrideCursor();
}

void frmKursnalista::Combo1_Click(int indeks) {
    if (indeks < 0) return;
    // Reads back the text that PostojeciKurs() wrote with datumTekst(), so both must keep the same
    // format.
    const QDate d = QDate::fromString(Combo1->itemText(indeks), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) return;
    {
        // setDate() signals only when the date really changes. Blocking it and calling the handler
        // directly runs it exactly once, also when the chosen date is the one already shown.
        const QSignalBlocker b(DTPicker1);
        DTPicker1->setDate(d);
    }
    DTPicker1_Change();
}

void frmKursnalista::PostojeciKurs() {
    Procedura p(kIme, QStringLiteral("PostojeciKurs"));
    QList<QDate> datumi;
    // When the read fails or there are no dates, the box keeps what it had.
    if (!p.korak([&] { datumi = Kursevi::sacuvaniDatumi(); }) || datumi.isEmpty()) return;
    const QSignalBlocker b(Combo1);
    Combo1->clear();
    for (const QDate& d : datumi) Combo1->addItem(datumTekst(d));
    // Filling an empty box selects its first entry, so the selection is taken off: no saved list
    // has been chosen yet.
    Combo1->setCurrentIndex(-1);
}

void frmKursnalista::cmdSnimi_Click() {
    // A rate still being typed is written first; one refused stops the save.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    const QPointer<frmKursnalista> ja(this);
    const auto odgovor =
        Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da upisujete podatke za dan:") + datumTekst(datum_) +
                                      QStringLiteral(" ?"),
                                  Dijalozi::Dugmad::DaNeOtkazi);
    if (!ja || jeIstovaren()) return;
    if (odgovor == Dijalozi::Odgovor::Da) {
        const QModelIndex i = DataGrid1->currentIndex();
        // The current row's code goes only into the log line; the save covers the whole working
        // list.
        const QString sifra = i.isValid() ? model_->vrednost(i.row(), 2).toString() : QString();
        if (p.upis([&] { Kursevi::snimiListu(datum_, sifra); })) {
            // Only after a successful write are the rows read again and the new state taken as
            // saved. After a failed one the rates still count as unsaved.
            requery(p);
            otvoreno_ = uneto();
        }
    }
    PostojeciKurs();
}

void frmKursnalista::cmdIzlaz_Click() { zatvori(); }

void frmKursnalista::cmdNova_Click() {
    // The new currency's save builds the window anew.
    if (!smeIspocetka()) return;
    // The kind and the mode are set in the globals and also passed as arguments, so the two must
    // stay the same.
    P::Vrsta = QStringLiteral("val");
    P::Mod = QStringLiteral("new");
    frmNovi::otvori({QStringLiteral("val"), QStringLiteral("new"), this});
}

void frmKursnalista::cmdIzmeni_Click() {
    // No currency is passed to the other window; P::ValutaID already holds the current row's, set
    // by pratiTekuciRed().
    P::Vrsta = QStringLiteral("val");
    P::Mod = QStringLiteral("chg");
    frmNovi::otvori({QStringLiteral("val"), QStringLiteral("chg"), this});
}

void frmKursnalista::cmdBrisi_Click() {
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    const QModelIndex i = DataGrid1->currentIndex();
    if (!i.isValid() || model_->rowCount() == 0) {
        Dijalozi::tekuci().poruka(QStringLiteral("Nije izabrana valuta."));
        return;
    }
    // The row's values are copied before any question is asked, so the currency deleted is the one
    // named in the question even if the current row changes meanwhile.
    const qint64 id = model_->vrednost(i.row(), 1).toLongLong();
    const QString skr = model_->vrednost(i.row(), 3).toString(), naziv = model_->vrednost(i.row(), 4).toString();
    // The delete builds the window anew.
    if (!smeIspocetka()) return;
    const QPointer<frmKursnalista> ja(this);
    const auto odgovor = Dijalozi::tekuci().poruka(
        QStringLiteral("Da li ste sigurni da brišete valutu:") + skr + QLatin1Char(' ') + naziv + QStringLiteral(" ?"),
        Dijalozi::Dugmad::DaNeOtkazi);
    if (!ja || jeIstovaren() || odgovor != Dijalozi::Odgovor::Da) return;
    Procedura p(kIme, QStringLiteral("cmdBrisi_Click"));
    QString odbijeno;
    if (!p.upis([&] { odbijeno = Kursevi::brisiValutu(id); })) return;
    // The write itself succeeded here, but a text that is not empty means the currency is in use
    // and nothing was deleted.
    if (!odbijeno.isEmpty()) {
        Dijalozi::tekuci().poruka(odbijeno);
        return;
    }
    otvoriPonovo();
}

void frmKursnalista::cmdNBS_Click() {
    if (uvozUToku() || !DelegatCelije::predajOdmah(DataGrid1)) return;
    QString poruka;
    const std::optional<QString> adresa = UvozKursa::adresa(P::KursnaListaURL, datum_, &poruka);
    if (!adresa) {
        Dijalozi::tekuci().poruka(poruka);
        return;
    }
    // One fetcher serves every import of this window and is its child; Istovarivanje() aborts what
    // it still has under way.
    if (!preuzimac_) preuzimac_ = new MreznoPreuzimanje(this);
    // Not re-entrant: the window waits, disabled, for the list.
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    const QString a = *adresa;
    // The result can be ignored, since uvozUToku() above has ruled out a fetch under way, the one
    // case in which false is returned. The window is enabled again on success and on failure
    // alike.
    preuzimac_->preuzmi(a, [this, a](const Preuzimac::Odgovor& o) {
        unsetCursor();
        setEnabled(true);
        // Handled from the event loop, outside the fetcher's own signal.
        QTimer::singleShot(0, this, [this, a, o] { uvozStigao(a, o.telo, o.greska); });
    });
}

// Each step runs only if the one before it gave a result, and the first to fail leaves its reason
// in greska. Whatever the cause, kursevi is then empty and a single message reports it.
void frmKursnalista::uvozStigao(const QString& adresa, const QByteArray& telo, const QString& greskaPreuzimanja) {
    Procedura p(kIme, QStringLiteral("cmdNBS_Click"));
    QString greska = greskaPreuzimanja;
    std::optional<UvozKursa::Lista> lista;
    std::optional<QHash<QString, Kursevi::Stopa>> kursevi;
    if (greska.isEmpty())
        if (const auto tekst = UvozKursa::dekodiraj(telo, &greska)) lista = UvozKursa::raseci(*tekst, &greska);
    if (lista) {
        QStringList sifre;
        // A failed read of the codes ends the import at once, without the message about the bank's
        // list.
        if (!p.korak([&] { sifre = Kursevi::sifreRadneListe(); })) return;
        kursevi = UvozKursa::kursevi(lista->telo, sifre, &greska);
    }
    if (!kursevi) {
        Dijalozi::tekuci().poruka(UvozKursa::porukaGreske(adresa, greska));
        return;
    }
    const QPointer<frmKursnalista> ja(this);
    const auto odgovor = Dijalozi::tekuci().poruka(
        lista->napomena + QLatin1Char('\n') +
            QStringLiteral("Da li želite da upišete podatke o kursnoj listi NBS sa datumom formiranja : ") +
            lista->datum + QStringLiteral(" ?"),
        Dijalozi::Dugmad::DaNeOtkazi);
    if (!ja || jeIstovaren() || odgovor != Dijalozi::Odgovor::Da) return;
    // All currencies are written in one call, and only to the working list. otvoreno_ is not
    // renewed, so imported rates count as unsaved until cmdSnimi_Click() stores them.
    if (!p.radneTabele([&] {
            for (auto it = kursevi->cbegin(); it != kursevi->cend(); ++it) Kursevi::upisiKurseveValute(it.key(), it.value());
        }))
        return;
    requery(p);
}

void frmKursnalista::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
    auto tw = [this](int px) { return Twips::uTwips(px, this); };
    // A very small window would give negative sizes and positions; they are held at zero.
    auto px = [this](double t) { return std::max(0, Twips::uPiksele(t, this)); };
    const double sirina = tw(width()), visina = tw(height());
    Label2->move(Label2->x(), Label1->y());
    Combo1->move(px(sirina - tw(Combo1->width()) - 40), DTPicker1->y());
    // Label2 is set left of the box by the width of Label1, which works because both labels are
    // made 1800 twips wide.
    Label2->move(px(tw(Combo1->x()) - tw(Label1->width())), Label1->y());
    const double levo = tw(DataGrid1->x()), vrh = tw(DataGrid1->y());
    const double sirinaMreze = sirina - 2 * levo;
    // The 160 twips are two gaps of 80, above and below the buttons. At the starting height of
    // 6300, pixel rounding aside, the grid gets 6300 - 540 - 315 - 160 = 5285 and the buttons
    // stand at 540 + 5285 + 80 = 5905.
    const double visinaMreze = visina - vrh - tw(cmdSnimi->height()) - 160;
    DataGrid1->resize(px(sirinaMreze), px(visinaMreze));
    const int dugmad = px(vrh + visinaMreze + 80);
    for (QPushButton* b : {cmdNova, cmdBrisi, cmdIzmeni, cmdSnimi, cmdIzlaz}) b->move(b->x(), dugmad);
    // The last two buttons end flush with the grid's right edge and touch each other: at the
    // starting width of 13200 cmdIzlaz stands at 11880 and cmdSnimi at 10680.
    cmdIzlaz->move(px(levo + sirinaMreze - tw(cmdIzlaz->width())), dugmad);
    cmdSnimi->move(px(levo + sirinaMreze - tw(cmdSnimi->width()) - tw(cmdIzlaz->width())), dugmad);
}
