/*
 * Edits one general-ledger order: a header, an entry line for adding lines, and a grid of the
 * lines already added. Opening fills the connection's temporary table, and adding, deleting and
 * cell edits work on that table until snimi() stores the order. Moving to a grid row copies it
 * into the entry line, from where it can be added as a further line. The flag upisUToku_ blocks
 * that copying while the window itself reloads the grid, and the fingerprint otvoreno_, taken at
 * the end of loading, is what closing compares against. The window takes its mode and row from
 * global variables and the register window, and reports a stored order through SnimljenDokument.
 */
#include "finance/frmNalogDok.h"

#include "common/Dijalozi.h"
#include "common/DelegatCelije.h"
#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "documents/SnimljenDokument.h"
#include "documents/frmRegistratori.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace P = Promenljive;
using namespace NaloziGK;

namespace {

// This one string registers the window kind, finds its open instance, names the base window and
// labels the procedures, so the uses have to stay equal.
const QString kIme = QStringLiteral("frmNalogDok");
const QString kZadrzi = QStringLiteral("Ako je uključen, vrednost se ne prazni po upisu stavke");

// The designed client area and the controls' places in it (twips: left, top, width, height;
// a frame's controls relative to the frame).
constexpr int kSirina = 12375, kVisina = 8430;
// The design's widths were drawn for a narrower font than the program's: the places and
// widths across are widened by this much, so captions and amounts show whole.
constexpr double kSire = 1.25;
// One control's place. The name must equal the control's objectName, because primeniRaspored()
// finds the control by it; an entry without a matching control is skipped silently.
struct Mesto {
    const char* ime;
    int levo, vrh, sirina, visina;
};
// The entries for DataGrid1, Frame1, cmdSnimi and cmdOdustani serve only as a starting place:
// primeniRaspored() sets these four again from the current window size. The controls inside Frame1
// keep the places given here.
const Mesto kMesta[] = {
    {"Label3(0)", 0, 285, 975, 255},       {"Text1(0)", 960, 240, 1215, 285},   {"Label3(1)", 0, 525, 975, 255},
    {"DTPicker1", 960, 480, 1215, 285},    {"Label2(4)", 0, 760, 855, 255},     {"Text1(1)", 960, 720, 5055, 285},
    {"chkPS", 960, 880, 1575, 495},        {"chkKonto", 120, 1440, 1455, 315},  {"cbKonto", 1560, 1440, 1560, 315},
    {"labKontoOpis", 3120, 1440, 5775, 315}, {"chkPartner", 120, 1800, 1455, 315}, {"Combo1", 1560, 1800, 9120, 315},
    {"chkOpis", 120, 2160, 1455, 315},     {"Text4", 1560, 2160, 9135, 285},    {"Label2(2)", 120, 2560, 1575, 255},
    {"Text3(0)", 1560, 2520, 960, 315},    {"Label2(3)", 2580, 2520, 75, 255},  {"Text3(1)", 2760, 2520, 960, 315},
    {"Label4", 3800, 2560, 615, 255},      {"cbValuta", 4440, 2520, 975, 315},  {"txtKurs", 5400, 2520, 975, 315},
    {"Label2(8)", 6480, 2560, 2055, 255},  {"Text3(2)", 8520, 2520, 960, 315},  {"Label2(7)", 9540, 2520, 75, 255},
    {"Text3(3)", 9720, 2520, 960, 315},    {"chkNap", 120, 2880, 1455, 315},    {"txtNapomena", 1560, 2880, 6855, 285},
    {"cmdSnimiStavku", 8520, 2880, 1095, 315}, {"cmdBrisiStavku", 9600, 2880, 1095, 315},
    {"DataGrid1", 120, 3240, 10575, 4575}, {"Frame1", 120, 7920, 9015, 615},    {"Label2(1)", 240, 285, 1575, 255},
    {"Text3(4)", 1680, 240, 960, 315},     {"Label2(6)", 2760, 240, 75, 255},   {"Text3(5)", 2880, 240, 960, 315},
    {"Label2(0)", 4200, 285, 2055, 255},   {"Text3(6)", 6240, 240, 960, 315},  {"Label2(5)", 7320, 240, 75, 255},
    {"Text3(7)", 7440, 240, 960, 315},     {"cmdSnimi", 9240, 7920, 735, 615},  {"cmdOdustani", 9960, 7920, 735, 615},
};

// A null value gives an empty text and not "0", so a box copied from a grid row still shows the
// difference between no amount and a zero amount.
QString tekstBroja(const QVariant& v) { return v.isNull() ? QString() : Funkcije::BrojZaUnos(v.toDouble()); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The grid

Qt::ItemFlags ModelNaloga::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    if (izmenljiva(i.column())) f |= Qt::ItemIsEditable;
    return f;
}

// The cell editor starts from the text given for EditRole. Numbers in editable columns go through
// tekstZaUnos(), so the editor gets an entry form of the number; other roles and fixed columns
// keep the base model's answer.
QVariant ModelNaloga::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    if (uloga == Qt::EditRole && izmenljiva(i.column()))
        return vrsta(i.column()) == VrstaKolone::Broj ? tekstZaUnos(vrednost(i.row(), i.column()))
                                                      : vrednost(i.row(), i.column()).toString();
    return ListaModel::data(i, uloga);
}

// Stores one edited cell: the text is read by the column's kind, written to the working table, and
// only then put into the model. An unreadable number or a failed write returns false with the
// model unchanged, so the grid doesn't show a value the table lacks. On success upisano makes the
// window recompute its totals.
bool ModelNaloga::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const int k = i.column();
    QVariant nova = v.toString();
    if (vrsta(k) == VrstaKolone::Broj) {
        // The rate column is read as a rate and the other number columns as amounts.
        // procitajKolonu() gives no value for a text it can't accept, and the edit ends there.
        const std::optional<double> b =
            procitajKolonu(k, v.toString(), k == kKurs ? UnosBroja::Vrsta::Kurs : UnosBroja::Vrsta::Iznos);
        if (!b) return false;
        nova = *b;
    }
    try {
        // The row is addressed by the id in its kId column, not by its position in the grid.
        // Exceptions are caught here because setData() is called from inside Qt's item views,
        // which don't expect one to pass through.
        upisiCeliju(vrednost(i.row(), kId).toLongLong(), k, nova);
    } catch (const std::exception&) {
        prijavi(k);
        return false;
    }
    postaviVrednost(i.row(), k, nova);
    emit upisano();
    return true;
}

// ---------------------------------------------------------------------------------------
// The window

void frmNalogDok::registruj() { RegistarProzora::registrujVrstu(kIme, [] { return new frmNalogDok; }, true); }

frmNalogDok* frmNalogDok::instanca() { return qobject_cast<frmNalogDok*>(RegistarProzora::nadji(kIme)); }

frmNalogDok::frmNalogDok(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Nalog za knjiženje"));
    auto labela = [](const char* ime, const QString& t, QWidget* r) {
        auto* l = new QLabel(t, r);
        l->setObjectName(QString::fromLatin1(ime));
        return l;
    };
    // The event filter gives a box its handling of Enter and its selecting of the whole text on
    // focus; a box made without it would have neither.
    auto polje = [this](const QString& ime, QWidget* r) {
        auto* t = new QLineEdit(r);
        t->setObjectName(ime);
        t->installEventFilter(this);
        return t;
    };
    // An editable combo can show typed text that matches no entry; NoInsert keeps such text out of
    // the list, so positions keep matching liste_. The filter sits on both the combo and its line
    // edit, and enter() treats the two as one.
    auto kombo = [this](const char* ime) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(ime));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(20);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    auto kvacica = [this](const char* ime, const QString& t, bool zadrzi) {
        auto* c = new QCheckBox(t, this);
        c->setObjectName(QString::fromLatin1(ime));
        c->installEventFilter(this);
        if (zadrzi) {
            // The caption on the left, the box on the right, beside the field it keeps.
            c->setLayoutDirection(Qt::RightToLeft);
            c->setToolTip(kZadrzi);
            nijeUnos(c);  // an option for the next line, no work of its own
        }
        return c;
    };
    labela("Label3(0)", QStringLiteral("Broj"), this);
    Text1[0] = polje(QStringLiteral("Text1(0)"), this);
    labela("Label3(1)", QStringLiteral("Datum"), this);
    DTPicker1 = Funkcije::PoljeDatuma(this, QStringLiteral("DTPicker1"));
    DTPicker1->installEventFilter(this);
    labela("Label2(4)", QStringLiteral("Napomena"), this);
    Text1[1] = polje(QStringLiteral("Text1(1)"), this);
    chkPS = kvacica("chkPS", QStringLiteral("Početno stanje"), false);
    chkKonto = kvacica("chkKonto", QStringLiteral("Konto"), true);
    cbKonto = kombo("cbKonto");
    labKontoOpis = labela("labKontoOpis", QString(), this);
    chkPartner = kvacica("chkPartner", QStringLiteral("Partner"), true);
    Combo1 = kombo("Combo1");
    chkOpis = kvacica("chkOpis", QStringLiteral("Opis knjiženja"), true);
    Text4 = polje(QStringLiteral("Text4"), this);
    labela("Label2(2)", QStringLiteral("Duguje / Potražuje"), this);
    labela("Label2(3)", QStringLiteral("/"), this);
    labela("Label4", QStringLiteral("Valuta"), this)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbValuta = kombo("cbValuta");
    txtKurs = polje(QStringLiteral("txtKurs"), this);
    txtKurs->setText(QStringLiteral("Kurs"));
    Funkcije::OdPocetkaPoIzlasku(txtKurs);  // a rate of many decimals
    labela("Label2(8)", QStringLiteral("Dev.duguje / dev.potražuje"), this);
    labela("Label2(7)", QStringLiteral("/"), this);
    chkNap = kvacica("chkNap", QStringLiteral("Napomena"), true);
    txtNapomena = polje(QStringLiteral("txtNapomena"), this);
    cmdSnimiStavku = dugme(QStringLiteral("cmdSnimiStavku"), QStringLiteral("Upiši stavku"));
    cmdBrisiStavku = dugme(QStringLiteral("cmdBrisiStavku"), QStringLiteral("Briši stavku"));

    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setWordWrap(false);
    model_ = new ModelNaloga(DataGrid1);
    model_->postaviKljuc(QStringLiteral("tmp.t_id"));
    lista_ = new ListaMreza(DataGrid1, this, model_);
    DataGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);

    Frame1 = new QGroupBox(QStringLiteral("Saldo  naloga"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    labela("Label2(1)", QStringLiteral("Duguje / Potražuje"), Frame1);
    labela("Label2(6)", QStringLiteral("/"), Frame1);
    labela("Label2(0)", QStringLiteral("Dev.duguje / dev.potražuje"), Frame1);
    labela("Label2(5)", QStringLiteral("/"), Frame1);
    // Indexes 0 and 1 are debit and credit, 2 and 3 the same in foreign currency, and 4 to 7 the
    // order's totals in that same order. Other methods rely on this: the foreign box i + 2 belongs
    // to the amount box i.
    for (int i = 0; i < 8; ++i) {
        Text3[i] = polje(QStringLiteral("Text3(%1)").arg(i), i < 4 ? static_cast<QWidget*>(this) : Frame1);
        Text3[i]->setText(QStringLiteral("0"));
        if (i >= 4) Text3[i]->setEnabled(false);  // the totals take no typing and no focus
    }
    cmdSnimi = dugme(QStringLiteral("cmdSnimi"), QStringLiteral("&Snimi"));
    cmdOdustani = dugme(QStringLiteral("cmdOdustani"), QStringLiteral("&Izlaz"));
    for (QPushButton* b : {cmdSnimiStavku, cmdBrisiStavku, cmdSnimi, cmdOdustani}) b->setParent(this);

    const QList<QWidget*> red = {Text1[0], DTPicker1, Text1[1], chkPS, cbKonto, Combo1, Text4, Text3[0], Text3[1],
                                 cbValuta, txtKurs, Text3[2], Text3[3], txtNapomena, cmdSnimiStavku, cmdBrisiStavku,
                                 DataGrid1, cmdOdustani, cmdSnimi, chkKonto, chkPartner, chkOpis, chkNap};
    // Each call places one control right after the previous one, so the pairs must be set from
    // first to last for the whole chain to hold. The keep boxes come last, out of the way of
    // typing a line.
    for (int i = 1; i < red.size(); ++i) setTabOrder(red[i - 1], red[i]);

    resize(Twips::uPiksele(kSirina * kSire, this), Twips::uPiksele(kVisina, this));
    primeniRaspored();

    // currentIndexChanged also fires when code changes the index, so copying a grid row refreshes
    // the account's description and the rate too. The activated signal below comes from the user's
    // own choice, which is why the message about a missing rate hangs on that one.
    connect(cbKonto, &QComboBox::currentIndexChanged, this, &frmNalogDok::cbKonto_Click);
    connect(cbValuta, &QComboBox::currentIndexChanged, this, &frmNalogDok::cbValuta_Click);
    // The list's own ways of choosing: a click in its list, the arrow keys, a typed code left by Tab.
    connect(cbValuta, &QComboBox::activated, this, &frmNalogDok::valutaIzabrana);
    // textEdited fires for the user's typing and not for setText(), so filling the boxes from a
    // grid row or resetting them to "0" doesn't count as typed work.
    for (QLineEdit* e : {Text4, Text3[0], Text3[1], Text3[2], Text3[3], txtKurs, txtNapomena})
        connect(e, &QLineEdit::textEdited, this, [this] { unosKucan_ = true; });
    // Typing in Text3[2] sets flag 0 and typing in Text3[3] sets flag 1. From then on
    // recalculation with samoNekucane leaves that box alone, until a line is added or another row
    // is copied.
    for (int i : {0, 1}) connect(Text3[i + 2], &QLineEdit::textEdited, this, [this, i] { deviznoKucano_[i] = true; });
    for (QLineEdit* e : {Text3[0], Text3[1], txtKurs}) connect(e, &QLineEdit::textEdited, this, &frmNalogDok::devizniPrate);
    for (QComboBox* c : {cbKonto, Combo1, cbValuta}) {
        connect(c, &QComboBox::activated, this, [this] { unosKucan_ = true; });
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { unosKucan_ = true; });
    }
    connect(cmdSnimiStavku, &QPushButton::clicked, this, &frmNalogDok::cmdSnimiStavku_Click);
    connect(cmdBrisiStavku, &QPushButton::clicked, this, &frmNalogDok::cmdBrisiStavku_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &frmNalogDok::cmdSnimi_Click);
    connect(cmdOdustani, &QPushButton::clicked, this, &frmNalogDok::cmdOdustani_Click);
    connect(model_, &ModelNaloga::upisano, this, &frmNalogDok::DataGrid1_AfterUpdate);
    connect(model_, &ModelUnosa::neispravno, this, [this](int, const QString& t) { poruka(t); });
    // A view gets a new selection model whenever a model is set on it, so this connection must
    // stay after the grid has its model; made earlier, it would listen to a discarded object.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmNalogDok::DataGrid1_RowColChange);
}

// Places the controls from the table, then fits the bottom part to the window. At the design
// height of 8430 the grid gets 8430 - 3240 - 615 - 160 = 4415, the buttons start at 3240 + 4415 +
// 80 = 7735 and end at 8350, which leaves 80 below them.
void frmNalogDok::primeniRaspored() {
    for (const Mesto& m : kMesta)
        if (QWidget* c = findChild<QWidget*>(QString::fromLatin1(m.ime)))
            Twips::postaviGeometriju(c, m.levo * kSire, m.vrh, m.sirina * kSire, m.visina);
    // The grid, the buttons and the totals follow the client area; a window smaller than
    // the design keeps every control at a size of at least nothing.
    const double sirina = Twips::uTwips(width(), this), visina = Twips::uTwips(height(), this);
    const double vrhMreze = 3240, levoMreze = 120, dugme = 735, visinaDugmeta = 615;
    const double visinaMreze = std::max(0.0, visina - vrhMreze - visinaDugmeta - 160);
    const double sirinaMreze = std::max(0.0, sirina - 2 * levoMreze);
    Twips::postaviGeometriju(DataGrid1, levoMreze, vrhMreze, sirinaMreze, visinaMreze);
    const double levoSnimi = std::max(0.0, sirina - 2 * dugme - 80);
    const double vrhDugmadi = vrhMreze + visinaMreze + 80;
    Twips::postaviGeometriju(cmdSnimi, levoSnimi, vrhDugmadi, dugme, visinaDugmeta);
    Twips::postaviGeometriju(cmdOdustani, levoSnimi + dugme, vrhDugmadi, dugme, visinaDugmeta);
    Twips::postaviGeometriju(Frame1, 120, vrhDugmadi, std::max(0.0, sirina - 2 * 120 - 2 * dugme), visinaDugmeta);
}

void frmNalogDok::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    primeniRaspored();
    zadrziUGlavnom();
}

void frmNalogDok::poruka(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }

// Gives the chosen position only while the text shown is still that entry's text, else -1. After
// choosing an entry the user can type over it, and currentIndex() alone could still report the old
// choice, so a line would be stored with an entry the user no longer sees.
int frmNalogDok::izabrano(const QComboBox* c) {
    const int i = c->currentIndex();
    return i >= 0 && c->itemText(i) == c->currentText() ? i : -1;
}

void frmNalogDok::Form_Load() {
    // The editor takes no tab in the main window's tab strip.
    Procedura p(Name(), QStringLiteral("Form_Load"));
    postaviRegGrupu(P::RegGrupa);
    P::TekstPretrage.clear();
    if (!p.korak([&] { ucitajRaspored(); })) return;
    Ucitavanje(p);
}

// Loads in a fixed order: working table, choice lists, header, lines, default currency, grid,
// totals. The later steps need the earlier ones, as the rate depends on the date and the totals on
// the lines. With upisUToku_ raised, the grid's first current row isn't copied into the entry
// line. A failed step returns false.
bool frmNalogDok::Ucitavanje(Procedura& p) {
    upisUToku_ = true;
    mod_ = P::Mod;
    registar_ = P::RegID.toLongLong();
    // The lines live in the connection's own temporary table: opening reads the database and
    // writes nothing in it, so it never waits for another instance's write.
    if (!p.radneTabele([] { isprazni(); })) return false;
    if (!p.korak([&] { liste_ = NaloziGK::liste(); })) return false;
    // The lists: the ids by position, and the positions by id for the grid's row copy.
    for (int i = 0; i < liste_.konta.size(); ++i) {
        // The entries are added in the order of liste_.konta, so a combo position is also an index
        // into that list; sorting the combo or skipping an account would make
        // cmdSnimiStavku_Click() store the wrong id.
        cbKonto->addItem(liste_.konta[i].konto);
        pozKonta_.insert(liste_.konta[i].id, i);
    }
    if (!liste_.partneri.isEmpty()) {
        Combo1->addItem(QStringLiteral("Bez analitike"));
        for (int i = 0; i < liste_.partneri.size(); ++i) {
            Combo1->addItem(liste_.partneri[i].naziv);
            // The entry "Bez analitike" takes position 0, so partners are shifted by one: the
            // partner at index 2 of the list sits at position 3, and adding a line takes one off
            // again. With no partners the combo stays empty, without that entry too.
            pozPartnera_.insert(liste_.partneri[i].id, i + 1);
        }
    }
    // Falls back to the first currency when none is named as P::InoValuta, and to -1 when there
    // are no currencies at all.
    int ino = liste_.valute.isEmpty() ? -1 : 0;
    for (int i = 0; i < liste_.valute.size(); ++i) {
        cbValuta->addItem(liste_.valute[i].naziv);
        pozValuta_.insert(liste_.valute[i].id, i);
        if (liste_.valute[i].naziv == P::InoValuta) ino = i;
    }
    // Qt makes the first entry added to an empty combo current, so the account and partner are
    // unset here; otherwise a new line would start with the first account already chosen.
    for (QComboBox* c : {cbKonto, Combo1}) c->setCurrentIndex(-1);

    if (mod_ == QLatin1String("new")) {
        // The proposed number is kept beside the field, so that saving can tell whether the user
        // left it as proposed. Without a proposal the field starts empty.
        predlozeniBroj_ = Registri::brojPosle(P::SledeciBroj);
        Text1[0]->setText(predlozeniBroj_.value_or(QString()));
        DTPicker1->setDate(QDate::currentDate());
    } else {
        frmRegistratori* r = frmRegistratori::instanca();
        const int red = int(P::PozicijaReda);
        // The register window's row supplies the order: column 0 is its id, and columns 1 to 3 are
        // the number, date and note, which the branch below falls back on.
        if (r) nalog_ = r->modelDokumenata()->vrednost(red, 0).toLongLong();
        Zaglavlje z;
        if (!p.korak([&] { z = citaj(nalog_); })) return false;
        if (z.postoji) {
            Text1[0]->setText(z.broj);
            DTPicker1->setDate(z.datum.isValid() ? z.datum : QDate::currentDate());
            Text1[1]->setText(z.napomena);
            chkPS->setChecked(z.pocetno);
            verzija_ = z.verzija;
        } else if (r) {
            // An order deleted meanwhile shows what its list row shows; its save is refused.
            Text1[0]->setText(r->modelDokumenata()->vrednost(red, 1).toString());
            const QDate d = QDate::fromString(r->modelDokumenata()->vrednost(red, 2).toString(), Qt::ISODate);
            DTPicker1->setDate(d.isValid() ? d : QDate::currentDate());
            Text1[1]->setText(r->modelDokumenata()->vrednost(red, 3).toString());
            verzija_ = -1;
        }
        if (!p.radneTabele([&] { prepisiStavke(nalog_); })) return false;
    }
    nedostajuci_ = {};
    if (!p.korak([&] { nedostajuci_ = nedostajuci(); })) return false;
    // The default currency, and its rate on the order's date.
    {
        // The signal is held back and cbValuta_Click() is called once by hand. An index that is
        // already current would send no signal, so the direct call makes sure the rate is looked
        // up, now that the order's date is in place.
        const QSignalBlocker b(cbValuta);
        cbValuta->setCurrentIndex(ino);
    }
    cbValuta_Click();
    osveziMrezu();
    ukupno();
    upisUToku_ = false;
    unosKucan_ = false;
    poljaUKoraku();
    // Taken last, after the fields are filled and the lines are in the working table. Taken
    // earlier, it would differ from a later uneto() and an untouched order would look changed on
    // closing.
    otvoreno_ = uneto();
    if (!nedostajuci_.prazno()) poruka(porukaNedostaju());
    return true;
}

QList<const QWidget*> frmNalogDok::poljaStavke() const {
    return {cbKonto, Combo1, Text4, Text3[0], Text3[1], cbValuta, txtKurs, Text3[2], Text3[3], txtNapomena};
}

// Combines the typed fields with every row of the working table, so an added, deleted or edited
// line changes the result. The fixed order by t_id makes two readings of the same lines
// comparable.
QByteArray frmNalogDok::uneto() const {
    return otisakUnetog(kucanaPolja(poljaStavke()),
                        QStringLiteral("SELECT * FROM ") + tabela() + QStringLiteral(" ORDER BY t_id"));
}

bool frmNalogDok::stavkaKucana() const { return unosKucan_ || kucanoU(poljaStavke()); }

// The open cell editor must hand over its value first, since that value lands in the working table
// and so counts in uneto(). If the value isn't accepted, the window stays open. With nothing typed
// and nothing changed it closes without calling odbaciUneto().
bool frmNalogDok::smeDaSeZatvori() {
    if (!DelegatCelije::predajOdmah(DataGrid1)) return false;
    return (!stavkaKucana() && uneto() == otvoreno_) || odbaciUneto();
}

void frmNalogDok::Istovarivanje(Procedura&) {
    // Nothing is written: the lines stay in the working table until the next opening.
    lista_->model()->zatvori();
    if (frmRegistratori* r = frmRegistratori::instanca()) r->setEnabled(true);
}

// Reloading can move the grid's current row and so trigger DataGrid1_RowColChange(). Callers that
// must keep the entry line raise upisUToku_ around this call.
void frmNalogDok::osveziMrezu() {
    lista_->postavi(kolone(), upit());
    lista_->osvezi();
}

// The namespace is written out in the call below because this method has the same name and would
// otherwise be found first. If the reading fails, the old totals stay shown.
void frmNalogDok::ukupno() {
    Procedura p(kIme, QStringLiteral("ukupno"));
    Ukupno u;
    if (!p.korak([&] { u = NaloziGK::ukupno(); })) return;
    Text3[4]->setText(Funkcije::BrojZaUnos(u.duguje));
    Text3[5]->setText(Funkcije::BrojZaUnos(u.potrazuje));
    Text3[6]->setText(Funkcije::BrojZaUnos(u.devDuguje));
    Text3[7]->setText(Funkcije::BrojZaUnos(u.devPotrazuje));
}

void frmNalogDok::cbKonto_Click() {
    const int i = cbKonto->currentIndex();
    if (i < 0 || i >= liste_.konta.size()) return;  // the name shown stays
    labKontoOpis->setText(liste_.konta[i].opis);
}

// Looks up the rate of the chosen currency on the order's date, and leaves in bezKursa_ whether
// none was found, for valutaIzabrana() to report. A failed lookup leaves both the box and the flag
// as they were.
void frmNalogDok::cbValuta_Click() {
    const int i = cbValuta->currentIndex();
    if (i < 0 || i >= liste_.valute.size()) return;
    Procedura p(kIme, QStringLiteral("cbValuta_Click"));
    std::optional<double> k;
    if (!p.korak([&] { k = kurs(liste_.valute[i].id, DTPicker1->date()); })) return;
    // No rate on or before the date: the box is emptied, so no other currency's rate stays.
    Funkcije::PrikaziOdPocetka(txtKurs, k ? Funkcije::BrojZaUnos(*k) : QString());
    bezKursa_ = !k;
}

// Runs after the index change has already put the new currency's rate into txtKurs, so the foreign
// amounts are computed at the new rate.
void frmNalogDok::valutaIzabrana() {
    devizniPrate();
    if (bezKursa_)
        poruka(Funkcije::PorukaBezKursa(cbValuta->currentText(), DTPicker1->date()) +
               QStringLiteral(" Upišite kurs stavke."));
}

void frmNalogDok::devizniPrate() { izracunajDevizne(true); }

std::array<QString, 3> frmNalogDok::iznosiIKurs() const { return {Text3[0]->text(), Text3[1]->text(), txtKurs->text()}; }

// Fills foreign debit from debit and foreign credit from credit: box 3 is computed from Text3[1]
// and guarded by deviznoKucano_[1]. With samoNekucane a box typed by hand is kept. Where devizni()
// gives no result, the box keeps its text.
void frmNalogDok::izracunajDevizne(bool samoNekucane) {
    // Both foreign boxes at once, whichever of them is entered: a credit entered through
    // the foreign debit box still gets its foreign credit.
    for (int polje : {2, 3}) {
        if (samoNekucane && deviznoKucano_[polje - 2]) continue;
        if (const std::optional<QString> v = devizni(Text3[polje - 2]->text(), txtKurs->text(), P::Decimale))
            Text3[polje]->setText(*v);
    }
}

void frmNalogDok::DataGrid1_AfterUpdate() { ukupno(); }

// Copies the current grid row into the entry line. An account or currency id missing from the
// lists gives position -1 and leaves its combo as it was; a partner that is null or 0 selects "Bez
// analitike" if the combo has entries.
void frmNalogDok::DataGrid1_RowColChange() {
    if (upisUToku_) return;
    const QModelIndex i = DataGrid1->currentIndex();
    if (!i.isValid() || i.row() >= model_->rowCount()) return;
    const int r = i.row();
    auto pozicija = [&](const QHash<qint64, int>& m, int kolona) {
        const QVariant v = model_->vrednost(r, kolona);
        return v.isNull() ? -1 : m.value(v.toLongLong(), -1);
    };
    if (const int k = pozicija(pozKonta_, kKonto); k >= 0) cbKonto->setCurrentIndex(k);
    if (const int k = pozicija(pozPartnera_, kPartner); k >= 0) Combo1->setCurrentIndex(k);
    else if (model_->vrednost(r, kPartner).toLongLong() == 0 && Combo1->count() > 0) Combo1->setCurrentIndex(0);
    if (const int k = pozicija(pozValuta_, kValuta); k >= 0) {
        // Choosing the position that is already current sends no signal, so the handler is called
        // directly. Either way it writes the listed rate into txtKurs, which is why the row's own
        // rate is set further down, after the currency.
        if (k == cbValuta->currentIndex()) cbValuta_Click();
        else cbValuta->setCurrentIndex(k);
    }
    txtNapomena->setText(model_->vrednost(r, kNapomena).toString());
    Text3[0]->setText(tekstBroja(model_->vrednost(r, kDuguje)));
    Text3[1]->setText(tekstBroja(model_->vrednost(r, kPotrazuje)));
    Text3[2]->setText(tekstBroja(model_->vrednost(r, kDevDuguje)));
    Text3[3]->setText(tekstBroja(model_->vrednost(r, kDevPotrazuje)));
    Text4->setText(model_->vrednost(r, kOpis).toString());
    Funkcije::PrikaziOdPocetka(txtKurs, tekstBroja(model_->vrednost(r, kKurs)));
    unosKucan_ = false;  // a copy of a stored line, nothing typed
    poljaUKoraku(poljaStavke());
    // Remembers the two amounts and the rate as copied. Adding the line compares them again: if
    // all three still match, the foreign amounts are stored as shown and not recomputed.
    kopija_ = iznosiIKurs();
    // Nothing typed into the foreign boxes yet: an amount or a rate typed over the copy
    // carries its foreign amounts along, as in a new entry.
    deviznoKucano_[0] = deviznoKucano_[1] = false;
}

void frmNalogDok::cmdSnimiStavku_Click() {
    Procedura p(kIme, QStringLiteral("cmdSnimiStavku_Click"));
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    // A foreign amount not typed is the amount at the rate, whether or not its box was entered;
    // a copied line's, while its amounts and rate stand as copied, is added as it shows.
    if (!kopija_ || *kopija_ != iznosiIKurs()) izracunajDevizne(true);
    Unos u;
    // A combo whose text matches no chosen entry gives -1, and the field in u keeps its initial
    // value for proveri() to judge. For the partner, position 0 is left out the same way, as it
    // stands for no partner.
    if (const int k = izabrano(cbKonto); k >= 0 && k < liste_.konta.size()) u.konto = liste_.konta[k].id;
    if (const int k = izabrano(Combo1); k > 0 && k <= liste_.partneri.size()) u.partner = liste_.partneri[k - 1].id;
    if (const int k = izabrano(cbValuta); k >= 0 && k < liste_.valute.size()) u.valuta = liste_.valute[k].id;
    u.opis = Text4->text();
    u.duguje = Text3[0]->text();
    u.potrazuje = Text3[1]->text();
    u.kurs = txtKurs->text();
    u.devDuguje = Text3[2]->text();
    u.devPotrazuje = Text3[3]->text();
    u.napomena = txtNapomena->text();
    const Provera pr = proveri(u);
    if (!pr.poruka.isEmpty()) {
        // Nothing added; the entry line stays as typed, its field named and focused.
        poruka(pr.poruka);
        // Indexed by the value of pr.polje, so the order here must follow that enumeration; a
        // field added there needs its control at the same position here.
        QWidget* polja[] = {cbKonto, cbKonto, Text4, Text3[0], Text3[1], txtKurs, Text3[2], Text3[3], txtNapomena};
        polja[int(pr.polje)]->setFocus();
        return;
    }
    // Stays raised until the grid is reloaded below. Otherwise the new current row would be copied
    // over the entry line that was just cleared for the next entry. If adding fails, the flag
    // drops and the typed line stays.
    upisUToku_ = true;
    if (!p.radneTabele([&] { dodaj(pr.linija); })) {
        upisUToku_ = false;
        return;
    }
    // Amounts always return to "0", while note, description, partner and account are emptied
    // unless their box is checked. The currency and rate have no such box and carry over to the
    // next line.
    for (int i = 0; i < 4; ++i) Text3[i]->setText(QStringLiteral("0"));
    deviznoKucano_[0] = deviznoKucano_[1] = false;
    kopija_.reset();
    if (!chkNap->isChecked()) txtNapomena->clear();
    if (!chkOpis->isChecked()) Text4->clear();
    for (const auto& [c, zadrzi] : {std::pair{Combo1, chkPartner}, std::pair{cbKonto, chkKonto}})
        if (!zadrzi->isChecked()) {
            c->setCurrentIndex(-1);
            c->clearEditText();
        }
    cbKonto->setFocus();
    unosKucan_ = false;
    poljaUKoraku(poljaStavke());
    ukupno();
    osveziMrezu();
    upisUToku_ = false;
}

void frmNalogDok::cmdBrisiStavku_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisiStavku_Click"));
    // An open cell editor hands its value over and closes before the question is asked.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    const QModelIndex i = DataGrid1->currentIndex();
    if (model_->rowCount() == 0) return;
    // With no current row the first one is taken. The id is read before the question and the
    // reload, so the deletion goes by line and not by a position that might change.
    const qint64 red = model_->vrednost(i.isValid() ? i.row() : 0, kId).toLongLong();
    upisUToku_ = true;
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brišete stavku "), Dijalozi::Dugmad::DaNe) ==
        Dijalozi::Odgovor::Da)
        p.radneTabele([&] { obrisi(red); });
    ukupno();
    osveziMrezu();
    upisUToku_ = false;
}

void frmNalogDok::cmdSnimi_Click() {
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    Nalog n;
    n.mod = mod_;
    n.id = nalog_;
    n.verzija = verzija_;
    n.registar = registar_;
    n.broj = Text1[0]->text();
    // Only a new order carries the proposal. The number field itself always goes along in n.broj,
    // changed or not.
    if (mod_ == QLatin1String("new")) n.predlozeniBroj = predlozeniBroj_;
    n.datum = DTPicker1->date();
    n.pocetno = chkPS->isChecked();
    n.napomena = Text1[1]->text();
    n.priOtvaranju = nedostajuci_;
    n.stavkiUMrezi = model_->ucitanoRedova();
    if (const QString pr = proveri(n); !pr.isEmpty()) {
        poruka(pr);
        Text1[0]->setFocus();
        return;
    }
    QString odbijeno;
    Rezultat r;
    // On failure the window stays open with everything typed. A refusal leaves its reason in
    // odbijeno, which is shown here; when that is empty there is nothing to add.
    if (!Snimanje::upisiIzUrednika(p, [&] { r = snimi(n); }, odbijeno)) {
        if (!odbijeno.isEmpty()) poruka(odbijeno);
        return;
    }
    const bool nov = mod_ == QLatin1String("new");
    // Tells the user of another number only if the proposed one was left as it was: with 12
    // proposed, kept, and 13 stored, the message is considered; with 15 typed over the 12, it
    // isn't.
    if (nov && n.predlozeniBroj && n.broj == *n.predlozeniBroj)
        if (const QString b = Snimanje::porukaDrugiBroj(n.broj, r.broj); !b.isEmpty()) poruka(b);
    // After unloading, only the local n and r are used, not the window's members, so the
    // announcement doesn't depend on the window's state.
    istovari();
    SnimljenDokument::objavi(n.registar, nov, r.id);
}

void frmNalogDok::cmdOdustani_Click() {
    // Unsaved work is dropped only when the user says so, asked once: a line typed into the
    // entry line of an order otherwise as it was read, in the line's own words.
    if (!DelegatCelije::predajOdmah(DataGrid1)) return;
    // The entry line's own wording is passed only when that line is the sole change; if the header
    // or the stored lines differ as well, an empty text is passed.
    if (!zatvori(stavkaKucana() && uneto() == otvoreno_ ? porukaNeupisaneStavke() : QString())) return;
    if (frmRegistratori* r = frmRegistratori::instanca()) {
        r->setEnabled(true);
        RegistarProzora::aktiviraj(r);
    }
}

// Moves the focus from field to field on Enter and returns true when the key is used up. The chain
// ends at cmdSnimiStavku; controls that don't start a pair, such as the keep boxes, return false
// and handle the key themselves.
bool frmNalogDok::enter(QObject* o) {
    // A combo's line edit speaks for its combo.
    for (QComboBox* c : {cbKonto, Combo1, cbValuta})
        if (o == c->lineEdit()) o = c;
    const QList<QPair<QObject*, QWidget*>> red = {
        {Text1[0], DTPicker1}, {DTPicker1, Text1[1]}, {Text1[1], chkPS},       {chkPS, cbKonto},
        {cbKonto, Combo1},     {Combo1, Text4},       {Text4, Text3[0]},       {Text3[0], Text3[1]},
        {Text3[1], cbValuta},  {cbValuta, txtKurs},   {txtKurs, Text3[2]},     {Text3[2], Text3[3]},
        {Text3[3], txtNapomena}, {txtNapomena, cmdSnimiStavku}};
    for (const auto& [od, sledeci] : red) {
        if (o != od) continue;
        // A combo without an entry chosen chooses one (the first that begins with what it
        // shows, else the first) and keeps the focus.
        if (auto* c = qobject_cast<QComboBox*>(od); c && izabrano(c) < 0) {
            if (c->count() > 0) {
                // With entries 1000, 2010 and 2020, a typed "20" selects 2010, and an empty box
                // selects 1000. The focus stays so the user can see the choice; a second Enter
                // then moves on.
                const int n = c->currentText().isEmpty() ? -1 : c->findText(c->currentText(), Qt::MatchStartsWith);
                c->setCurrentIndex(n >= 0 ? n : 0);
                unosKucan_ = true;
                // A currency chosen by Enter is chosen by the user as by its list.
                if (c == cbValuta) valutaIzabrana();
            }
            return true;
        }
        sledeci->setFocus();
        return true;
    }
    return false;
}

// Enter is swallowed only when enter() has used it. Focus events are passed on after the
// selection, because the box still needs them for its cursor and its own state.
bool frmNalogDok::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && enter(o)) return true;
    }
    if (e->type() == QEvent::FocusIn) {
        if (auto* t = qobject_cast<QLineEdit*>(o)) {
            // Entering a box selects its whole text, its beginning in sight; the foreign boxes
            // first take the amount at the rate.
            if (t == Text3[2] || t == Text3[3]) izracunajDevizne();
            Funkcije::IzaberiOdPocetka(t);
        }
    }
    return ProzorListe::eventFilter(o, e);
}
