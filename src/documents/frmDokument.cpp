#include "documents/frmDokument.h"

#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/Kolone.h"
#include "common/PredajaIzvestaja.h"
#include "common/Promenljive.h"
#include "common/TabStrip.h"
#include "common/Twips.h"
#include "common/UnosBroja.h"
#include "common/VisinaReda.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/ModelStavki.h"
#include "documents/RasporedDokumenta.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "documents/frmRegistratori.h"
#include "masterdata/Brojevi.h"
#include "masterdata/frmNovi.h"
#include "stock/CitacKartice.h"
#include "stock/Zalihe.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <optional>

namespace P = Promenljive;
using namespace Urednik;

namespace {
const QString kIme = QStringLiteral("frmDokument");
std::optional<qint64> g_predat;

QString tekstBroja(double v) { return Funkcije::BrojZaUnos(v); }

// The refusal of a rate the prices cannot be converted by: no number or not above 0, or past
// the range of a rate.
QString porukaKursa(std::optional<double> kurs) {
    return kurs && *kurs > 0 ? QStringLiteral("Kurs mora biti broj veći od nule i manji od 1.000.000.000.000. Cene nisu preračunate.")
                             : QStringLiteral("Kurs mora biti broj veći od nule. Cene nisu preračunate.");
}
}  // namespace

void PadajucaLista::showPopup() {
    emit otvara();
    QComboBox::showPopup();
}

frmDokument* frmDokument::instanca() { return qobject_cast<frmDokument*>(RegistarProzora::nadji(kIme)); }

void frmDokument::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmDokument; }, true);
}

void frmDokument::predajDokument(qint64 dokumentId) { g_predat = dokumentId; }

frmDokument::frmDokument(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Dokument"));
    setFont(fontProzora());
    napraviKontrole();
    postaviMeni(QStringLiteral("mnuDokStavRep"));
    postaviModRasporeda(QStringLiteral("append"));
    resize(Twips::uPiksele(12150, this), Twips::uPiksele(8430, this));
}

void frmDokument::napraviKontrole() {
    auto okvir = [this](const char* ime, const char* naslov, QWidget* roditelj) {
        auto* g = new QGroupBox(QString::fromUtf8(naslov), roditelj);
        g->setObjectName(QString::fromLatin1(ime));
        return g;
    };
    auto labela = [](const QString& ime, const QString& tekst, QWidget* r) {
        auto* l = new QLabel(tekst, r);
        l->setObjectName(ime);
        return l;
    };
    auto dugme = [](const char* ime, const QString& tekst, QWidget* r) {
        QPushButton* b = ProzorListe::dugme(QString::fromLatin1(ime), tekst);
        b->setParent(r);
        return b;
    };
    auto lista = [](const char* ime, QWidget* r) {
        auto* c = new QComboBox(r);
        c->setObjectName(QString::fromLatin1(ime));
        return c;
    };
    Frame2 = okvir("Frame2", "Partner", this);
    const char* naslovi1[] = {"Naziv", "Adresa", "Grad", "Račun", "PIB"};
    for (int i = 0; i < 5; ++i) Label1[i] = labela(QStringLiteral("Label1(%1)").arg(i), QString::fromUtf8(naslovi1[i]), Frame2);
    for (int i = 0; i < 4; ++i) Label2[i] = labela(QStringLiteral("Label2(%1)").arg(i), {}, Frame2);
    ComboPar = lista("ComboPar", Frame2);
    ComboPar->setEditable(true);
    ComboPar->setInsertPolicy(QComboBox::NoInsert);
    ComboPar->lineEdit()->setPlaceholderText(QStringLiteral("Partner"));
    cmdNoviPartner = dugme("cmdNoviPartner", QStringLiteral("+"), Frame2);

    Frame1 = okvir("Frame1", "Dokument", this);
    const std::pair<int, const char*> naslovi3[] = {{0, "Broj"},      {1, "Datum"},     {2, "Rok plaćanja"},
                                                    {3, "Kurs"},      {4, "Magacin"},   {5, "Rabat (%)"},
                                                    {6, "Tip PDV"},   {9, "dana"}};
    for (const auto& [i, t] : naslovi3) Label3[i] = labela(QStringLiteral("Label3(%1)").arg(i), QString::fromUtf8(t), Frame1);
    for (int i = 0; i < 5; ++i) {
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        Text1[i]->installEventFilter(this);
    }
    DTPicker1 = Funkcije::PoljeDatuma(Frame1, QStringLiteral("DTPicker1"));
    DTPicker2 = Funkcije::PoljeDatuma(Frame1, QStringLiteral("DTPicker2"));
    for (QDateEdit* d : {DTPicker1, DTPicker2}) d->installEventFilter(this);
    // The second date may be empty: its earliest date shows and means none.
    DTPicker2->setSpecialValueText(QStringLiteral(" "));
    chkZatvoren = new QCheckBox(Frame1);
    chkZatvoren->setObjectName(QStringLiteral("chkZatvoren"));
    chkZatvoren->hide();
    cbValuta = lista("cbValuta", Frame1);
    chkDevCene = new QCheckBox(QStringLiteral("Devizne cene"), Frame1);
    chkDevCene->setObjectName(QStringLiteral("chkDevCene"));
    chkDevCene->setToolTip(QStringLiteral("Važi samo za robu!"));
    ComboMag = new PadajucaLista(Frame1);
    ComboMag->setObjectName(QStringLiteral("ComboMag"));
    cbTipPDV = lista("cbTipPDV", Frame1);

    Frame3 = okvir("Frame3", "Artikli", this);
    Check1 = new QCheckBox(QStringLiteral("Prikaži samo &upotrebljene artikle"), Frame3);
    Check1->setObjectName(QStringLiteral("Check1"));
    txtFilter = new QLineEdit(QStringLiteral("filter..."), Frame3);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->installEventFilter(this);
    chkFilter = new QCheckBox(QStringLiteral("Filter"), Frame3);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    // What the article grid shows is no work of the document's.
    for (QWidget* w : std::initializer_list<QWidget*>{Check1, txtFilter, chkFilter}) nijeUnos(w);
    Label4 = labela(QStringLiteral("Label4"), QStringLiteral("Prodajne cene"), Frame3);
    ComboCen = lista("ComboCen", Frame3);
    DataGrid1 = new QTableView(Frame3);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setWordWrap(false);
    pratiVisinuReda(DataGrid1);
    model1_ = new ModelStavki(DataGrid1);
    lista1_ = new ListaMreza(DataGrid1, this, model1_);
    DataGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    DataGrid1->installEventFilter(this);
    Label11 = labela(QStringLiteral("Label11"), {}, Frame3);
    cmdVezivanje = dugme("cmdVezivanje", QStringLiteral("Poveži dokument"), Frame3);
    cmdPovezaniDok = dugme("cmdPovezaniDok", QStringLiteral("Pregled vezanih"), Frame3);
    Check2 = new QCheckBox(QStringLiteral("Upis prodajnih cena"), Frame3);
    Check2->setObjectName(QStringLiteral("Check2"));
    cmdUVOZ = dugme("cmdUVOZ", QStringLiteral("Unos osnove i PDV pri uvozu"), Frame3);

    Frame4 = okvir("Frame4", "Troškovi", this);
    Label6 = labela(QStringLiteral("Label6"), QStringLiteral("Opis troška"), Frame4);
    Label5 = labela(QStringLiteral("Label5"), QStringLiteral("Količina"), Frame4);
    Label7 = labela(QStringLiteral("Label7"), QStringLiteral("Cena BP"), Frame4);
    Label8 = labela(QStringLiteral("Label8"), QStringLiteral(" Porez(%)"), Frame4);
    Label9 = labela(QStringLiteral("Label9"), QStringLiteral(" Iznos poreza"), Frame4);
    Label10 = labela(QStringLiteral("Label10"), QStringLiteral("Tip PDV"), Frame4);
    Label12 = labela(QStringLiteral("Label12"), QStringLiteral("Osnovica PDV"), Frame4);
    for (int i = 0; i < 6; ++i) {
        Text2[i] = new QLineEdit(Frame4);
        Text2[i]->setObjectName(QStringLiteral("Text2(%1)").arg(i));
        Text2[i]->installEventFilter(this);
    }
    ComboParTro = lista("ComboParTro", Frame4);
    ComboParTro->installEventFilter(this);
    cmdUpisiTrosak = dugme("cmdUpisiTrosak", QStringLiteral("Upiši trošak"), Frame4);
    cmdBridiTros = dugme("cmdBridiTros", QStringLiteral("Briši trošak"), Frame4);
    DataGrid2 = new QTableView(Frame4);
    DataGrid2->setObjectName(QStringLiteral("DataGrid2"));
    DataGrid2->setWordWrap(false);
    model2_ = new ModelTroskova(DataGrid2);
    lista2_ = new ListaMreza(DataGrid2, this, model2_);
    DataGrid2->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    DataGrid2->horizontalHeader()->setSectionsClickable(false);

    txtNap = new QPlainTextEdit(this);
    txtNap->setObjectName(QStringLiteral("txtNap"));
    txtNap->installEventFilter(this);
    cmdSnimi = dugme("cmdSnimi", QStringLiteral("&Snimi"), this);
    cmdOdustani = dugme("cmdOdustani", QStringLiteral("&Izlaz"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdVezivanje, cmdPovezaniDok, cmdUVOZ, Check2}) w->hide();

    // A list's signal runs its handler only when the user chooses; opening calls them itself.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboPar, ComboPar->lineEdit(), ComboMag, cbTipPDV, ComboCen}) w->installEventFilter(this);
    connect(ComboMag, &QComboBox::activated, this, &frmDokument::ComboMag_Click);
    connect(ComboMag, &PadajucaLista::otvara, this, &frmDokument::ComboMag_DropDown);
    connect(ComboCen, &QComboBox::activated, this, &frmDokument::ComboCen_Click);
    connect(cbValuta, &QComboBox::activated, this, [this] { cbValuta_Click(true); });
    connect(cbTipPDV, &QComboBox::activated, this, &frmDokument::cbTipPDV_Click);
    connect(ComboPar, &QComboBox::activated, this, &frmDokument::ComboPar_Click);
    connect(chkDevCene, &QCheckBox::clicked, this, &frmDokument::chkDevCene_Click);
    connect(Check1, &QCheckBox::clicked, this, &frmDokument::Check1_Click);
    connect(chkFilter, &QCheckBox::clicked, this, &frmDokument::chkFilter_Click);
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] {
        if (!ucitavanje_) DTPicker1_Change();
    });
    connect(Text1[3], &QLineEdit::textEdited, this, [this] { Text1_Change(3); });
    connect(cmdUpisiTrosak, &QPushButton::clicked, this, &frmDokument::cmdUpisiTrosak_Click);
    connect(cmdBridiTros, &QPushButton::clicked, this, &frmDokument::cmdBridiTros_Click);
    connect(cmdUVOZ, &QPushButton::clicked, this, &frmDokument::cmdUVOZ_Click);
    connect(cmdNoviPartner, &QPushButton::clicked, this, &frmDokument::cmdNoviPartner_Click);
    connect(cmdOdustani, &QPushButton::clicked, this, &frmDokument::cmdOdustani_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &frmDokument::cmdSnimi_Click);
    connect(cmdPovezaniDok, &QPushButton::clicked, this, &frmDokument::cmdPovezaniDok_Click);
    connect(cmdVezivanje, &QPushButton::clicked, this, &frmDokument::cmdVezivanje_Click);
    connect(lista1_, &ListaMreza::pretragaPromenjena, Label11, &QLabel::setText);
    // A header sort holds through every later rebinding of the item grid.
    connect(lista1_, &ListaMreza::sortirano, this, [](const DeoUpita& order, const DeoUpita& smer) {
        P::StavOrder = order;
        P::StavSmer = smer;
    });
    connect(model1_, &ModelStavki::neispravno, this, [this](int, const QString& t) { poruka(t); });
    // An article typed onto the document: its card, which the save will need, read meanwhile.
    connect(model1_, &ModelStavki::unetArtikal, this, [this](qint64 a) {
        if (radniNalog() || Snimanje::citaKartice(stanje_.profil.registratorId, stanje_.profil.roba))
            Zalihe::Kartica::Unapred::najavi(a, this);
    });
    // Closed: the cards of its articles not yet read are not read for it.
    connect(this, &Prozor::istovaren, this, [this] { Zalihe::Kartica::Unapred::zaboraviUnete(this); });
    connect(model2_, &ModelTroskova::neispravno, this, [this](int, const QString& t) { poruka(t); });
    connect(model2_, &ModelTroskova::vrednostBezKolicine, this,
            [this] { poruka(QStringLiteral("Količina troška je 0: cena se ne može izračunati iz vrednosti.")); });
    // A row is stored when the cursor leaves it.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& tekuci, const QModelIndex& prethodni) {
                if (!model1_->imaIzmena() || tekuci.row() == prethodni.row()) return;
                Procedura p(kIme, QStringLiteral("DataGrid1_BeforeUpdate"));
                sacuvajRed(p);
            });
    connect(DataGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // The cost VAT type follows the current line.
        if (ucitavanje_ || radniNalog() || !i.isValid()) return;
        const int k = ComboParTro->findText(model2_->vrednost(i.row(), 7).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (k >= 0) ComboParTro->setCurrentIndex(k);
        poljaUKoraku({ComboParTro});
    });
}

// ---------------------------------------------------------------------------------------
// Helpers

void frmDokument::poruka(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }

qint64 frmDokument::izabraniId(QComboBox* c) const {
    return c->currentIndex() < 0 ? 0 : c->itemData(c->currentIndex()).toLongLong();
}

void frmDokument::izaberiId(QComboBox* c, qint64 id) { c->setCurrentIndex(c->findData(QVariant::fromValue(id))); }

qint64 frmDokument::magacinStavki() const {
    if (radniNalog()) return stanje_.magacinMaterijala;
    return stanje_.magacinId;
}

bool frmDokument::sacuvajRed(Procedura& p) {
    // An open cell editor hands its text over first, now (not after the bulk change), the
    // cost grid's as well (its lines are written as they are typed); a text refused stops the
    // caller's work as a failed store does.
    if (!DelegatCelije::predajOdmah(DataGrid1) || !DelegatCelije::predajOdmah(DataGrid2)) return false;
    // No row being edited: nothing to write. A row being edited goes to the connection's own
    // work table, which takes no lock on the file: neither leaving a row nor leaving the
    // editor waits for another instance's write, or fails behind it.
    if (!model1_->imaIzmena()) return !p.zavrsena();
    return p.radneTabele([&] { model1_->sacuvaj(); });
}

bool frmDokument::sacuvajTekuciRed() {
    Procedura p(kIme, QStringLiteral("DataGrid1_BeforeUpdate"));
    return sacuvajRed(p);
}

void frmDokument::postaviUpitStavki(qint64 magacin) {
    stavSelect_ = selectStavki(stanje_.profil.vrsta, magacin);
    P::StavSelect = stavSelect_;
}

void frmDokument::osveziStavke() {
    UpitListe u;
    u.select = stavSelect_;
    u.where = P::StavWhere;
    u.order = P::StavOrder;
    u.smer = P::StavSmer;
    lista1_->postavi(koloneStavki(stanje_.profil.vrsta), u);
    lista1_->osvezi();
}

void frmDokument::osveziTroskove() {
    lista2_->postavi(koloneTroskova(stanje_.profil.vrsta), {selectTroskova(stanje_.profil.vrsta), {}, {" ORDER BY d_id"}, {}});
    lista2_->osvezi();
}

void frmDokument::OsveziArtikliGrid() {
    Procedura p(kIme, QStringLiteral("OsveziArtikliGrid"));
    if (!sacuvajRed(p)) return;
    osveziTroskove();
    if (!stavSelect_.isEmpty()) osveziStavke();
}

QDate frmDokument::datumDokumenta() const { return DTPicker1->date(); }

QString frmDokument::vrstaCene() const { return stanje_.profil.vrstaCene(); }

void frmDokument::prikaziUcitano() {
    Check1->setChecked(true);
    P::StavWhere = DeoUpita(QStringLiteral(" where t_kol<>0"));
    OsveziArtikliGrid();
}

// ---------------------------------------------------------------------------------------
// Opening

bool frmDokument::Ucitavanje(Procedura& p) {
    const bool otvoren = otvori(p);
    ucitavanje_ = radniNalog() ? ucitavanje_ : false;
    if (!otvoren) {
        // The window does not open: it goes once the load has ended.
        QTimer::singleShot(0, this, [this] { istovari(); });
        return false;
    }
    primeniRaspored();
    poljaUKoraku();
    otvoreno_ = uneto();
    // A work order adds no tab.
    return !radniNalog();
}

QByteArray frmDokument::uneto() const {
    return otisakUnetog(kucanaPolja(), QStringLiteral("SELECT * FROM ") + RadneTabele::tmpui() +
                                   QStringLiteral(" WHERE ifnull(t_kol, 0) <> 0 ORDER BY t_id")) +
           otisakUnetog({}, QStringLiteral("SELECT * FROM ") + RadneTabele::tmpdod() + QStringLiteral(" ORDER BY 1"));
}

bool frmDokument::smeDaSeZatvori() {
    // What was typed into a line is the document's work wherever the cursor stands: the row
    // being edited (with its open cell editor's value) goes to the work table the question
    // reads, as leaving the row would take it there.
    if (!sacuvajTekuciRed()) return false;
    return uneto() == otvoreno_ || odbaciUneto();
}

bool frmDokument::otvori(Procedura& p) {
    ucitavanje_ = true;
    if (!procitajDokument(p)) return false;
    const Profil& pr = stanje_.profil;
    // A stored work order is one by its own register, whatever family the tree shows.
    const bool nalog = pr.radniNalog();
    prikaziVrstu();
    if (nalog && !procitajMagacinMaterijala(p)) return false;
    prikaziZaglavlje();

    // Lists, each item with its row's id; a new document takes the newest rate of the
    // foreign currency, whatever its date.
    double najnoviji = 1;
    if (!napuniListe(p, najnoviji)) return false;
    if (nalog) {
        if (!postaviProizvodISastavnicu(p)) return false;
    } else {
        postaviValutu();
    }
    stanje_.valutaId = nalog ? 0 : izabraniId(cbValuta);
    popuniPartnere(stanje_.novi() ? 0 : stanje_.partnerId);

    if (nalog) {
        if (!otvoriRadniNalog(p, najnoviji)) return false;
        reciNedostajalo();
        return true;
    }
    model1_->postaviVrstu(pr.vrsta, P::Decimale);
    model2_->postaviNalog(false);
    if (stanje_.novi()) {
        predloziZaglavljeNovog(najnoviji);
    } else {
        if (!procitajZaglavljeSacuvanog(p)) return false;
        if (!(pr.roba ? ucitajSacuvaneStavke(p) : ucitajSacuvaneUsluge(p))) return false;
        if (Snimanje::citaKartice(pr.registratorId, pr.roba)) Snimanje::najaviKartice(stanje_.dokumentId, this);
    }
    ucitavanje_ = false;
    if (!pr.roba) listajArtikleUsluga(p);
    osveziTroskove();
    izaberiMagacinBezIzbora(p);
    reciNedostajalo();
    return true;
}

void frmDokument::reciNedostajalo() {
    if (const QString n = Snimanje::porukaNedostajalo(stanje_.nedostajalo); !n.isEmpty()) poruka(n);
}

bool frmDokument::procitajDokument(Procedura& p) {
    stanje_ = StanjeDokumenta();
    stanje_.mod = P::Mod;
    P::PoljePretrage.clear();
    P::TekstPretrage.clear();
    P::StavSmer = DeoUpita();
    P::StavOrder = DeoUpita(QStringLiteral(" order by t_sif "));
    P::StavWhere = DeoUpita(QStringLiteral(" "));
    P::IzborAktivan = false;
    const bool porodicaNaloga = P::RegGrupa == QLatin1String("pro");
    Text2[3]->setText(P::DefaultPorez);

    // The document of a change: handed over, or the registers window's current row.
    qint64 dokId = 0;
    if (!stanje_.novi()) {
        if (g_predat) {
            dokId = *g_predat;
        } else if (frmRegistratori* r = frmRegistratori::instanca()) {
            dokId = r->modelDokumenata()->vrednost(int(P::PozicijaReda), 0).toLongLong();
        }
    }
    g_predat.reset();

    if (!p.radneTabele([&] { RadneTabele::resetuj(); })) return false;
    bool postoji = true;
    if (!p.korak([&] {
            if (stanje_.novi()) {
                stanje_.profil = profil(P::RegID.toLongLong());
                if (porodicaNaloga) stanje_.profil.vrsta = Vrsta::RadniNalog;
                postoji = stanje_.profil.postoji;
            } else {
                // The kind comes from the document's own register, whatever the tree shows.
                postoji = ucitajZaglavlje(dokId, stanje_);
            }
        }))
        return false;
    if (!postoji) {
        poruka(stanje_.novi() ? QStringLiteral("Registrator je u međuvremenu obrisan. Dokument ne može biti otvoren.")
                              : QStringLiteral("Dokument je u međuvremenu obrisan. Ne može biti otvoren."));
        return false;
    }
    const Profil& pr = stanje_.profil;
    // The caption names the document's own register.
    if (frmRegistratori* r = frmRegistratori::instanca();
        r && r->TreeView1->currentItem() && pr.registratorId == P::RegID.toLongLong())
        setCaption(r->TreeView1->currentItem()->text(0));
    else
        setCaption(pr.naziv);
    P::RegNapomena = pr.regNapomena;
    P::RegMagacin = pr.regMagacin;
    P::RegCenovnik = pr.regCenovnik;
    return true;
}

void frmDokument::prikaziVrstu() {
    const Profil& pr = stanje_.profil;
    const bool nalog = pr.radniNalog();
    // Frames by the goods flag; captions by the kind.
    Frame3->setVisible(pr.roba || nalog);
    Frame4->setVisible(!pr.roba || nalog);
    const bool ulazRobe = pr.vrsta == Vrsta::RobaUlaz;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdVezivanje, cmdPovezaniDok, cmdUVOZ}) w->setVisible(ulazRobe);
    if (pr.vrsta == Vrsta::UslugeIzlaz) {
        Frame4->setTitle(QStringLiteral("Usluge"));
        Label6->setText(QStringLiteral("Opis usluge"));
        cmdUpisiTrosak->setText(QStringLiteral("Upiši uslugu"));
        cmdBridiTros->setText(QStringLiteral("Briši uslugu"));
    }
    // The levelling has no VAT type; the selling-price check box for all but issues.
    Label3[6]->setVisible(pr.vrsta != Vrsta::Nivelacija && !nalog);
    cbTipPDV->setVisible(pr.vrsta != Vrsta::Nivelacija && !nalog);
    Check2->setVisible(pr.roba && !nalog && pr.regTip != QLatin1String("I"));
    if (!nalog) return;
    for (QWidget* w : std::initializer_list<QWidget*>{Text1[1], Text1[2], Text1[4], Label3[6], Label3[9], cbTipPDV, ComboCen,
                                                      Label4, chkDevCene})
        w->hide();
    Frame2->setTitle(QStringLiteral("Naručilac"));
    Frame1->setTitle(QStringLiteral("Radni nalog"));
    Frame3->setTitle(QStringLiteral("Materijal"));
    Label3[1]->setText(QStringLiteral("Otvoren"));
    Label3[2]->setText(QStringLiteral("Zatvoren"));
    Label3[3]->setText(QStringLiteral("Proizvod"));
    Label3[4]->setText(QStringLiteral("Sastavnica"));
    Label3[5]->setText(QStringLiteral("Količina"));
    chkZatvoren->show();
}

bool frmDokument::procitajMagacinMaterijala(Procedura& p) {
    // Every opening sets the material warehouse; without a material-issue sub-register the
    // order cannot show its material.
    std::optional<qint64> mm;
    if (!p.korak([&] { mm = magacinMaterijala(stanje_.profil.registratorId); })) return false;
    if (!mm) {
        poruka(QStringLiteral("Registrator radnih naloga nema podregistrator za izdavanje materijala. "
                              "Radni nalog ne može biti otvoren."));
        return false;
    }
    stanje_.magacinMaterijala = *mm;
    return true;
}

void frmDokument::prikaziZaglavlje() {
    const bool nalog = radniNalog();
    if (stanje_.novi()) {
        stanje_.predlozeniBroj = Registri::brojPosle(P::SledeciBroj).value_or(QString());
        Text1[0]->setText(stanje_.predlozeniBroj);
        Text1[4]->setText(Text1[0]->text());
        DTPicker1->setDate(QDate::currentDate());
        DTPicker2->setDate(QDate::currentDate());
        Text1[1]->setText(QStringLiteral("0"));
    } else {
        P::DokumentID = stanje_.dokumentId;
        P::DokumentVerzija = stanje_.verzija;
        Text1[0]->setText(stanje_.broj);
        Text1[4]->setText(stanje_.broj2);
        DTPicker1->setDate(stanje_.datum.isValid() ? stanje_.datum : QDate::currentDate());
        DTPicker2->setDate(nalog ? (stanje_.zatvoren ? stanje_.rokDatum : stanje_.datum)
                                 : (stanje_.datum2.isValid() ? stanje_.datum2 : DTPicker2->minimumDate()));
        Text1[1]->setText(QString::number(stanje_.rokPlacanja));
        txtNap->setPlainText(stanje_.napomena);
        cmdUVOZ->setText(QStringLiteral("O:") + tekstBroja(stanje_.uvozOsnovica) + QStringLiteral(";P:") +
                         tekstBroja(stanje_.uvozPdv));
    }
    Text1[3]->setText(nalog && !stanje_.novi() ? tekstBroja(stanje_.planKolicina) : QStringLiteral("0"));
}

bool frmDokument::napuniListe(Procedura& p, double& najnoviji) {
    const bool nalog = radniNalog();
    QList<Stavka> valute, cenovnici, tipovi, proizvodi;
    if (!p.korak([&] {
            magacini_ = magacini();
            valute = Urednik::valute();
            cenovnici = Urednik::cenovnici();
            tipovi = tipoviPdv(stanje_.profil.regTip);
            if (nalog) proizvodi = Urednik::proizvodi();
        }))
        return false;
    ComboMag->clear();
    P::MagacinID.clear();
    P::MagacinProdajni.clear();
    P::MagacinNabavni.clear();
    for (const MagacinStavka& m : magacini_) {
        ComboMag->addItem(m.naziv, QVariant::fromValue(m.id));
        P::MagacinID << m.id;
        P::MagacinProdajni << m.prodajni;
        P::MagacinNabavni << m.nabavni;
    }
    ComboMag->setCurrentIndex(-1);  // a list chooses nothing by itself
    napuni(ComboCen, cenovnici);
    napuni(cbTipPDV, tipovi);
    napuni(ComboParTro, tipovi);
    ComboCen->setCurrentIndex(-1);
    cbTipPDV->setCurrentIndex(-1);
    ComboParTro->setCurrentIndex(-1);
    napuni(cbValuta, nalog ? proizvodi : valute);
    return p.korak([&] { najnoviji = najnovijiKurs(P::InoValuta); });
}

void frmDokument::napuni(QComboBox* c, const QList<Stavka>& l) {
    c->clear();
    for (const Stavka& s : l) c->addItem(s.tekst, QVariant::fromValue(s.id));
}

bool frmDokument::postaviProizvodISastavnicu(Procedura& p) {
    QComboBox* proizvodi = proizvodCombo();
    PadajucaLista* sastavnice = sastavnicaCombo();
    const qint64 proizvod = stanje_.novi() ? TrajnoStanje::tekuce().nalogProizvod : stanje_.proizvodId;
    int k = proizvodi->findData(QVariant::fromValue(proizvod));
    if (k < 0 && !stanje_.novi() && proizvod != 0) {
        // A stored order keeps its product, though it heads no bill any more; one whose
        // product is gone does not open.
        std::optional<Stavka> s;
        if (!p.korak([&] { s = Urednik::proizvod(proizvod); })) return false;
        if (!s) {
            poruka(QStringLiteral("Proizvod radnog naloga je u međuvremenu obrisan. Radni nalog ne može biti otvoren."));
            return false;
        }
        proizvodi->addItem(s->tekst, QVariant::fromValue(s->id));
        k = proizvodi->count() - 1;
    }
    // A new order proposes the first product; a stored one shows its own or none.
    proizvodi->setCurrentIndex(stanje_.novi() ? std::max(0, k) : k);
    if (proizvodi->count() == 0) proizvodi->setCurrentIndex(-1);
    stanje_.proizvodId = izabraniId(proizvodi);
    sastavnice->clear();
    if (stanje_.novi()) {
        chkZatvoren->setChecked(true);
        return true;
    }
    TrajnoStanje::tekuce().nalogProizvod = stanje_.proizvodId;
    QVariant ime;
    const bool procitano = p.korak([&] {
        ime = Sql::vrednost(QStringLiteral("SELECT ifnull(s_sif,'') || ' - ' || ifnull(s_opis,'') FROM sastavnice WHERE s_id = ?"),
                            {stanje_.sastavnicaId});
    });
    // A bill deleted since the order was written stays the order's bill: shown as missing,
    // said once here, and kept as stored by the save.
    stanje_.sastavnicaNedostaje = procitano && stanje_.sastavnicaId != 0 && ime.isNull();
    sastavnice->addItem(stanje_.sastavnicaNedostaje ? QStringLiteral("(obrisana sastavnica)") : ime.toString(),
                        QVariant::fromValue(stanje_.sastavnicaId));
    sastavnice->setCurrentIndex(0);
    proizvodi->setEnabled(false);
    sastavnice->setEnabled(false);
    chkZatvoren->setChecked(stanje_.zatvoren);
    if (stanje_.sastavnicaNedostaje)
        poruka(QStringLiteral("Sastavnica ovog radnog naloga je obrisana. Nalog se snima sa sastavnicom kakva je zapisana."));
    return true;
}

void frmDokument::postaviValutu() {
    const qint64 valuta = stanje_.novi() ? 0 : stanje_.valutaId;
    int k = valuta ? cbValuta->findData(QVariant::fromValue(valuta)) : -1;
    if (k < 0) k = cbValuta->findText(P::InoValuta, Qt::MatchFixedString);
    cbValuta->setCurrentIndex(cbValuta->count() ? std::max(0, k) : -1);
    cbValuta_Click();
}

void frmDokument::postaviKurs(double kurs) {
    stanje_.kurs = kurs;
    Funkcije::PrikaziOdPocetka(Text1[2], tekstBroja(kurs));
}

bool frmDokument::otvoriRadniNalog(Procedura& p, double najnoviji) {
    if (stanje_.novi()) {
        ucitavanje_ = false;
        postaviKurs(najnoviji);
        if (!stanje_.profil.regNapomena.isEmpty()) txtNap->setPlainText(stanje_.profil.regNapomena);
    }
    // The material warehouse's articles and stock; a stored order's material and cost lines.
    if (!p.korak([&] { postaviUpitStavki(stanje_.magacinMaterijala); })) return false;
    if (!p.radneTabele([&] {
            zalihe(stanje_.magacinMaterijala);
            if (!stanje_.novi()) ucitajNalog(stanje_.dokumentId);
        }))
        return false;
    model1_->postaviVrstu(stanje_.profil.vrsta, 2 * P::Decimale);
    model2_->postaviNalog(true);
    osveziStavke();
    osveziTroskove();
    if (!stanje_.novi()) {
        Check1->setChecked(true);
        P::StavWhere = DeoUpita(QStringLiteral(" where t_kol<>0"));
        osveziStavke();
        Snimanje::najaviKarticeNaloga(stanje_.dokumentId, stanje_.proizvodId, this);
    }
    ucitavanje_ = false;
    return true;
}

void frmDokument::predloziZaglavljeNovog(double najnoviji) {
    const Profil& pr = stanje_.profil;
    ucitavanje_ = false;
    postaviKurs(najnoviji);
    const int m = ComboMag->findData(QVariant::fromValue(pr.regMagacin));
    if (m >= 0) {
        ComboMag->setCurrentIndex(m);
        ComboMag_Click();
    }
    // A register without a default VAT type chooses none and leaves the rates.
    const int t = pr.regTipPdv ? cbTipPDV->findData(QVariant::fromValue(pr.regTipPdv)) : -1;
    if (t >= 0) {
        cbTipPDV->setCurrentIndex(t);
        cbTipPDV_Click();
    }
    if (!pr.regNapomena.isEmpty()) txtNap->setPlainText(pr.regNapomena);
}

bool frmDokument::procitajZaglavljeSacuvanog(Procedura& p) {
    const Profil& pr = stanje_.profil;
    // Warehouse (its price list and stock), then currency, VAT type and rate as stored. A
    // warehouse deleted since the document was written stays its warehouse: at the end of
    // the list as missing, without stock or prices to propose.
    izaberiId(ComboMag, stanje_.magacinId);
    if (ComboMag->currentIndex() < 0 && stanje_.magacinId != 0) {
        stanje_.nedostajalo.magacini.insert(stanje_.magacinId);
        ComboMag->addItem(Snimanje::nazivObrisanog(), QVariant::fromValue(stanje_.magacinId));
        ComboMag->setCurrentIndex(ComboMag->count() - 1);
    }
    if (ComboMag->currentIndex() < 0 && ComboMag->count()) ComboMag->setCurrentIndex(0);
    if (pr.roba) ComboMag_Click();
    // A currency not in the list keeps the foreign currency's; a VAT type not among the
    // register's leaves the list unselected.
    if (const int k = cbValuta->findData(QVariant::fromValue(stanje_.valutaId)); k >= 0) {
        cbValuta->setCurrentIndex(k);
        cbValuta_Click();
    }
    izaberiId(cbTipPDV, stanje_.tipPdvId);
    if (cbTipPDV->currentIndex() >= 0) cbTipPDV_Click();
    // The stored rate wins over what the currency's handler found.
    StanjeDokumenta procitano;
    procitano.profil.vrsta = pr.vrsta;
    if (!p.korak([&] { ucitajZaglavlje(stanje_.dokumentId, procitano); })) return false;
    postaviKurs(procitano.kurs);
    return true;
}

bool frmDokument::ucitajSacuvaneStavke(Procedura& p) {
    // The stored lines into the item table; the grid lists the articles used.
    if (!p.radneTabele([&] { ucitajStavke(stanje_.profil, stanje_.dokumentId); })) return false;
    Check1->setChecked(true);
    P::StavWhere = DeoUpita(QStringLiteral(" where t_kol<>0"));
    osveziStavke();
    return true;
}

bool frmDokument::ucitajSacuvaneUsluge(Procedura& p) {
    // The stored service lines into the cost table.
    return p.radneTabele([&] { ucitajUsluge(stanje_.dokumentId); });
}

void frmDokument::listajArtikleUsluga(Procedura& p) {
    // A service document lists the articles of the first warehouse, though its frame is hidden.
    if (magacini_.isEmpty()) return;
    if (p.korak([&] { postaviUpitStavki(magacini_.first().id); }))
        osveziStavke();
    else
        stavSelect_.clear();
}

void frmDokument::izaberiMagacinBezIzbora(Procedura& p) {
    const bool roba = stanje_.profil.roba;
    // Warehouse fallback: the default warehouse (by its code), else the first.
    if (ComboMag->currentIndex() < 0 && ComboMag->count()) {
        int k = -1;
        for (int i = 0; i < magacini_.size(); ++i)
            if (magacini_[i].sifra.compare(P::DefaultMagacin, Qt::CaseInsensitive) == 0) k = i;
        ComboMag->setCurrentIndex(std::max(0, k));
        if (roba) ComboMag_Click();
    }
    stanje_.magacinId = izabraniId(ComboMag);
    if (roba && stavSelect_.isEmpty() && stanje_.magacinId) {
        p.korak([&] { postaviUpitStavki(stanje_.magacinId); });
        osveziStavke();
    }
}

// ---------------------------------------------------------------------------------------
// Partner

void frmDokument::popuniPartnere(qint64 izabrati) {
    Procedura p(kIme, QStringLiteral("ComboPartneriPopulate"));
    QList<PartnerStavka> l;
    if (!p.korak([&] { l = partneri(); })) return;
    partneri_ = l;
    // A stored document's partner deleted before it opened stays its partner: at the end
    // of the list as missing.
    if (ucitavanje_ && !stanje_.novi() && izabrati != 0 && pozicija(partneri_, izabrati) < 0)
        stanje_.nedostajalo.partner = izabrati;
    if (stanje_.nedostajalo.partner != 0) {
        PartnerStavka s;
        s.id = stanje_.nedostajalo.partner;
        s.naziv = Snimanje::nazivObrisanog();
        partneri_.append(s);
    }
    ComboPar->clear();
    for (const PartnerStavka& s : partneri_) ComboPar->addItem(s.naziv, QVariant::fromValue(s.id));
    const int k = pozicija(partneri_, izabrati);
    ComboPar->setCurrentIndex(k);
    if (k < 0) {
        ComboPar->setEditText(QString());
    } else {
        ComboPar_Click();
    }
}

void frmDokument::ComboPar_Click() {
    const int k = ComboPar->currentIndex();
    stanje_.partnerId = k < 0 ? 0 : partneri_.value(k).id;
    if (radniNalog() || k < 0) return;
    const PartnerStavka& s = partneri_[k];
    Label2[0]->setText(s.adresa);
    Label2[1]->setText(s.grad);
    Label2[2]->setText(s.racun);
    Label2[3]->setText(s.pib);
    if (stanje_.novi() && !ucitavanje_) {
        Text1[1]->setText(tekstBroja(s.odlozeno));
        Text1[3]->setText(tekstBroja(s.rabat));
        Text1_Change(3);
    }
}

void frmDokument::partnerDodat(qint64 partnerId) {
    // The new partner brings its terms, as a choice in a new document does.
    const QString mod = stanje_.mod;
    stanje_.mod = QStringLiteral("new");
    popuniPartnere(partnerId);
    stanje_.mod = mod;
    ComboPar->setFocus();
}

void frmDokument::cmdNoviPartner_Click() {
    Procedura p(kIme, QStringLiteral("cmdNoviPartner_Click"));
    p.korak([&] { frmNovi::otvori({QStringLiteral("dok"), QStringLiteral("new"), this}); });
}

// ---------------------------------------------------------------------------------------
// Warehouse, price list, discount

void frmDokument::ComboMag_Click() {
    Procedura p(kIme, QStringLiteral("comboMag_Click"));
    if (radniNalog()) {
        if (!stanje_.novi()) return;
        stanje_.sastavnicaId = izabraniId(sastavnicaCombo());
        if (stanje_.sastavnicaId == 0) return;
        qint64 n = 0;
        if (!sacuvajRed(p) || !p.korak([&] { n = brojStavki(); })) return;
        if (n != 0 &&
            Dijalozi::tekuci().poruka(QStringLiteral("Izbor sastavnice će ažurirati utrošeni materijal i troškove. Da li želite da nastavite?"),
                                      Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da) {
            sastavnicaCombo()->setCurrentIndex(-1);
            stanje_.sastavnicaId = 0;
            return;
        }
        primeniSastavnicu();
        return;
    }
    const int w = ComboMag->currentIndex();
    if (w >= 0 && w == magacini_.size() && !stanje_.nedostajalo.magacini.isEmpty()) {
        // The document's own warehouse, gone since: the lines without stock, no list proposed.
        if (!sacuvajRed(p)) return;
        stanje_.magacinId = izabraniId(ComboMag);
        if (!p.korak([&] { postaviUpitStavki(0); })) return;
        if (!ucitavanje_) osveziStavke();
        return;
    }
    if (w < 0 || w >= magacini_.size()) return;
    if (!sacuvajRed(p)) return;
    stanje_.magacinId = magacini_[w].id;
    const int j = ComboCen->findData(QVariant::fromValue(magacini_[w].prodajni));
    ComboCen->setCurrentIndex(j);
    if (j >= 0) {
        const bool bilo = ucitavanje_;
        ucitavanje_ = false;
        ComboCen_Click();
        ucitavanje_ = bilo;
    } else {
        // No editable list: none is chosen, the stock and the grid still follow the warehouse.
        stanje_.cenovnikId = 0;
        if (!p.radneTabele([&] { zalihe(stanje_.magacinId); })) return;
        poruka(QStringLiteral("Prodajni cenovnik magacina nije među cenovnicima koji se mogu menjati. "
                              "Cene artikala nisu predložene."));
    }
    if (!p.korak([&] { postaviUpitStavki(stanje_.magacinId); })) return;
    if (!ucitavanje_) osveziStavke();
}

void frmDokument::ComboCen_Click() {
    Procedura p(kIme, QStringLiteral("comboCen_Click"));
    const int w = ComboMag->currentIndex();
    if (w < 0 || w >= magacini_.size() || ComboCen->currentIndex() < 0) return;
    stanje_.cenovnikId = izabraniId(ComboCen);
    if (!p.korak([&] { postaviUpitStavki(magacini_[w].id); })) return;
    if (ucitavanje_) return;
    if (!sacuvajRed(p)) return;
    // Foreign prices: divided by the rate in the box, the one the save multiplies back.
    double delilac = 1.0;
    if (stanje_.devizneCene) {
        const std::optional<double> kurs = Brojevi::ceo(Text1[2]->text());
        if (!kurs || *kurs <= 0) {
            poruka(QStringLiteral("Kurs mora biti broj veći od nule. Cene nisu preračunate."));
            return;
        }
        delilac = stanje_.kurs = *kurs;
    }
    if (!p.radneTabele([&] { cenovnik(stanje_.profil, magacini_[w].id, magacini_[w].nabavni, stanje_.cenovnikId, delilac); }))
        return;
    osveziStavke();
}

void frmDokument::Text1_Change(int indeks) {
    if (indeks != 3 || !stanje_.profil.roba || radniNalog()) return;
    Procedura p(kIme, QStringLiteral("Text1_Change"));
    const QString t = Text1[3]->text();
    const std::optional<double> r = UnosBroja::broj(t, UnosBroja::Vrsta::Procenat, {}, nullptr);
    rabatNeispravan_ = !r;
    if (!r) return;  // said when the box is left
    if (!sacuvajRed(p) || !p.radneTabele([&] { rabat(stanje_.profil, *r, false); })) return;
    stanje_.rabat = *r;
    if (ComboMag->currentIndex() >= 0 && !ucitavanje_) osveziStavke();
}

void frmDokument::Text1_LostFocus(int indeks) {
    if (indeks != 3 || !stanje_.profil.roba || radniNalog()) return;
    Procedura p(kIme, QStringLiteral("Text1_LostFocus"));
    const QString t = Text1[3]->text();
    QString greska;
    const std::optional<double> r = UnosBroja::broj(t, UnosBroja::Vrsta::Procenat, QStringLiteral("Rabat (%)"), &greska);
    if (!r) {
        poruka(greska);
        return;
    }
    if (!sacuvajRed(p) || !p.radneTabele([&] { rabat(stanje_.profil, *r, true); })) return;
    if (ComboMag->currentIndex() >= 0) osveziStavke();
}

// ---------------------------------------------------------------------------------------
// Currency and VAT

void frmDokument::cbValuta_Click(bool izbor) {
    Procedura p(kIme, QStringLiteral("cbValuta_Click"));
    if (radniNalog()) {
        // A product chosen: its bills are listed when the list drops down.
        stanje_.proizvodId = izabraniId(proizvodCombo());
        if (stanje_.novi()) {
            sastavnicaCombo()->clear();
            stanje_.sastavnicaId = 0;
        }
        return;
    }
    if (cbValuta->currentIndex() < 0) return;
    stanje_.valutaId = izabraniId(cbValuta);
    std::optional<double> kurs;
    if (!p.korak([&] { kurs = kursNaDanAkoIma(stanje_.valutaId, DTPicker1->date()); })) return;
    // Without a rate on the date the document takes 1, and a picked currency says so.
    const double novi = kurs.value_or(1.0);
    if (!kurs && izbor)
        poruka(Funkcije::PorukaBezKursa(cbValuta->currentText(), DTPicker1->date()) + QStringLiteral(" Uzima se kurs 1."));
    if (!stanje_.devizneCene) {
        postaviKurs(novi);
        return;
    }
    const std::optional<double> stari = UnosBroja::procitaj(Text1[2]->text());
    if (!stari || !UnosBroja::uOpsegu(*stari, UnosBroja::Vrsta::Kurs) || !UnosBroja::uOpsegu(novi, UnosBroja::Vrsta::Kurs)) {
        poruka(porukaKursa(!stari || !UnosBroja::uOpsegu(*stari, UnosBroja::Vrsta::Kurs) ? stari : novi));
        return;
    }
    if (!sacuvajRed(p) || !p.radneTabele([&] { preracunaj(stanje_.profil, *stari / novi); })) return;
    postaviKurs(novi);
    if (!ucitavanje_) osveziStavke();
}

void frmDokument::chkDevCene_Click() {
    Procedura p(kIme, QStringLiteral("chkDevCene_Click"));
    const bool ukljuci = chkDevCene->isChecked();
    const std::optional<double> kurs = UnosBroja::procitaj(Text1[2]->text());
    auto vrati = [&] {
        QSignalBlocker b(chkDevCene);
        chkDevCene->setChecked(stanje_.devizneCene);
    };
    if (!kurs || !UnosBroja::uOpsegu(*kurs, UnosBroja::Vrsta::Kurs)) {
        vrati();
        poruka(porukaKursa(kurs));
        return;
    }
    // The flag changes only once the prices are converted.
    if (!sacuvajRed(p) || !p.radneTabele([&] { preracunaj(stanje_.profil, ukljuci ? 1.0 / *kurs : *kurs); })) {
        vrati();
        return;
    }
    stanje_.devizneCene = ukljuci;
    stanje_.kurs = *kurs;
    if (!ucitavanje_) osveziStavke();
}

void frmDokument::DTPicker1_Change() {
    // A work order keeps its product and bill when its date changes.
    if (radniNalog()) return;
    cbValuta_Click();
}

void frmDokument::cbTipPDV_Click() {
    Procedura p(kIme, QStringLiteral("cbTipPDV_Click"));
    ComboParTro->setCurrentIndex(cbTipPDV->currentIndex());
    stanje_.tipPdvId = izabraniId(cbTipPDV);
    if (!sacuvajRed(p) || !p.radneTabele([&] { tipPdv(stanje_.tipPdvId); })) return;
    if (!ucitavanje_ && !stavSelect_.isEmpty()) osveziStavke();
}

void frmDokument::cmdUVOZ_Click() {
    Dijalozi& d = Dijalozi::tekuci();
    // Both boxes carry the title "OSNOVICA"; a refusal names the box's own value.
    auto unos = [&](const QString& pitanje, const QString& polje, double& vrednost) {
        for (;;) {
            const std::optional<QString> o = d.unos(pitanje, QStringLiteral("OSNOVICA"), tekstBroja(vrednost));
            if (!o || o->trimmed().isEmpty()) return;
            QString greska;
            if (const std::optional<double> b = UnosBroja::broj(*o, UnosBroja::Vrsta::Iznos, polje, &greska)) {
                vrednost = *b;
                return;
            }
            d.poruka(greska);
            return;
        }
    };
    unos(QStringLiteral("Osnovica za PDV prilikom uvoza:"), QStringLiteral("OSNOVICA"), stanje_.uvozOsnovica);
    unos(QStringLiteral("PDV prilikom uvoza:"), QStringLiteral("PDV"), stanje_.uvozPdv);
    cmdUVOZ->setText(QStringLiteral("O:") + tekstBroja(stanje_.uvozOsnovica) + QStringLiteral(";P:") +
                     tekstBroja(stanje_.uvozPdv));
}

// ---------------------------------------------------------------------------------------
// Filters

void frmDokument::Check1_Click() {
    Procedura p(kIme, QStringLiteral("Check1_Click"));
    if (!sacuvajRed(p)) return;
    P::StavWhere = DeoUpita(Check1->isChecked() ? QStringLiteral(" where t_kol<>0") : QStringLiteral(" "));
    // Each filter replaces the other.
    model1_->postaviKolone(koloneStavki(stanje_.profil.vrsta));
    if (model1_->filterAktivan()) {
        UpitListe u{stavSelect_, P::StavWhere, P::StavOrder, P::StavSmer};
        model1_->postaviUpit(u);
        lista1_->iskljuciFilter();
        return;
    }
    osveziStavke();
}

void frmDokument::chkFilter_Click() {
    Procedura p(kIme, QStringLiteral("chkFilter_Click"));
    if (!sacuvajRed(p)) return;
    P::StavWhere = DeoUpita(QStringLiteral(" "));
    UpitListe u{stavSelect_, P::StavWhere, P::StavOrder, P::StavSmer};
    model1_->postaviKolone(koloneStavki(stanje_.profil.vrsta));
    model1_->postaviUpit(u);
    if (chkFilter->isChecked())
        lista1_->filtriraj(txtFilter->text());
    else
        lista1_->iskljuciFilter();
    txtFilter->setFocus();
    txtFilter->selectAll();
}

// ---------------------------------------------------------------------------------------
// Item grid keys and the card

bool frmDokument::DataGrid1_KeyDown(int taster, Qt::KeyboardModifiers mod) {
    switch (taster) {
    case Qt::Key_F3: txtFilter->setFocus(); return true;
    case Qt::Key_F5: QTimer::singleShot(0, this, &frmDokument::kartica); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if ((mod & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            const int k = DataGrid1->currentIndex().column();
            // The question comes after the key event.
            if (k == 7 || k == 8) QTimer::singleShot(0, this, [this, k] { cenaIzDruge(k); });
            return true;
        }
        Procedura p(kIme, QStringLiteral("DataGrid1_KeyDown"), OblikGreske::ObavestenjeCrta);
        sacuvajRed(p);
        return true;
    }
    default: return false;
    }
}

void frmDokument::cenaIzDruge(int kolona) {
    Procedura p(kIme, QStringLiteral("DataGrid1_KeyDown"), OblikGreske::ObavestenjeCrta);
    if (radniNalog()) return;
    const QString naslov = kolona == 7 ? QStringLiteral("Kreiranje nabavne cene u odnosu na prodajnu cenu")
                                       : QStringLiteral("Kreiranje prodajne cene u odnosu na nabavnu cenu");
    const std::optional<QString> o =
        Dijalozi::tekuci().unos(QStringLiteral("NABAVNA + procenat(%) = PRODAJNA\r\n Unesite PROCENAT :"), naslov, QStringLiteral("0"));
    if (!o) return;
    const double procenat = Brojevi::vodeci(*o);
    if (procenat == 0) return;
    if (!UnosBroja::uOpsegu(procenat, UnosBroja::Vrsta::Iznos)) {
        poruka(UnosBroja::porukaOpsega(QStringLiteral("PROCENAT"), UnosBroja::Vrsta::Iznos));
        return;
    }
    if (!sacuvajRed(p)) return;
    bool promenjeno = false;
    if (!p.radneTabele([&] { promenjeno = Urednik::cenaIzDruge(stanje_.profil, kolona, procenat); }) || !promenjeno) return;
    osveziStavke();
}

void frmDokument::kartica() {
    Procedura p(kIme, QStringLiteral("DataGrid1_KeyDown"), OblikGreske::ObavestenjeCrta);
    const QModelIndex i = DataGrid1->currentIndex();
    const qint64 mag = magacinStavki();
    if (!i.isValid() || mag == 0) return;
    if (!sacuvajRed(p)) return;
    P::Vrsta = QStringLiteral("art");
    const qint64 art = model1_->artikal(i.row());
    Kartica k;
    if (!p.korak([&] { k = Urednik::kartica(art, mag); })) return;
    const QString t = Zalihe::tabelaKartice();
    P::KarSelect = DeoUpita(Izvestaji::upitKartice(t));
    P::KarWhere = DeoUpita();
    P::KarOrder = DeoUpita(QStringLiteral(" order by t_datum, t_vre, t_id"));
    P::KarSmer = DeoUpita();
    // The viewer's column kinds and the printout's header (article and warehouse from the
    // editor, no period line) go with the query; the viewer is loaded anew with them.
    const QString sifra = model1_->vrednost(i.row(), 1).toString(), naziv = model1_->vrednost(i.row(), 2).toString();
    Izvestaji::Predaja::Kolone = Izvestaji::koloneKartice();
    Izvestaji::ZaglavljeStampe z;
    z.artikal = sifra + QLatin1Char(' ') + naziv;
    z.magacin = Sql::vrednost(QStringLiteral("SELECT m_naziv FROM magacin WHERE m_id = ?"), {mag}).toString();
    z.period = false;
    Izvestaji::Predaja::Zaglavlje = z;
    const bool pregled = RegistarProzora::postojiVrsta(QStringLiteral("frmKartica"));
    if (pregled && !p.korak([] { RegistarProzora::istovari(QStringLiteral("frmKartica")); })) return;
    P::Naslov = QStringLiteral("Kartica artikla ") + sifra.toUpper() + QLatin1Char(' ') + naziv.toUpper();
    if (!pregled) return;
    Prozor* w = nullptr;
    if (!p.korak([&] { w = RegistarProzora::prikazi(QStringLiteral("frmKartica")); }) || !w) return;
    // The caption names the article; the totals under ULAZ, IZLAZ, STANJE (bold), NAB_VRED
    // and PRO_VRED come from the balance pass; an empty card shows none.
    w->setCaption(P::Naslov);
    if (auto* z = dynamic_cast<Izvestaji::PrikazZbirova*>(w); z && k.redova > 0)
        z->postaviZbirove({{3, k.ulaz}, {4, k.izlaz}, {5, k.stanje}, {8, k.nabavna}, {9, k.prodajna}}, {5});
}

void frmDokument::pripremiMeni(QMenu* meni) {
    // The card and the sign change act on the item grid: the cost grid's pop-up disables
    // them, the item grid's gives them back the state the main window keeps for them.
    stavkeZaMrezu(meni, {"mnuDokStavKarArt", "mnuDokStavPromPredznak"}, !meniTroskova_);
}

// ---------------------------------------------------------------------------------------
// Work order

void frmDokument::ComboMag_DropDown() {
    if (!radniNalog() || !stanje_.novi()) return;
    Procedura p(kIme, QStringLiteral("ComboMag_DropDown"));
    QList<Stavka> l;
    if (!p.korak([&] { l = sastavnice(izabraniId(proizvodCombo())); }) || l.isEmpty()) return;
    napuni(sastavnicaCombo(), l);
    sastavnicaCombo()->setCurrentIndex(-1);
    stanje_.sastavnicaId = 0;
}

void frmDokument::primeniSastavnicu() {
    Procedura p(kIme, QStringLiteral("comboMag_Click"));
    double q = 0;
    const qint64 sas = izabraniId(sastavnicaCombo());
    if (const std::optional<QString> greska = proveriSastavnicu(sas, Text1[3]->text(), &q)) {
        poruka(*greska);
        return;
    }
    if (!sacuvajRed(p) || !p.radneTabele([&] { Urednik::primeniSastavnicu(sas, q); })) return;
    stanje_.sastavnicaId = sas;
    stanje_.planKolicina = q;
    Check1->setChecked(true);
    P::StavWhere = DeoUpita(QStringLiteral(" where t_kol<>0"));
    osveziStavke();
    osveziTroskove();
}

// ---------------------------------------------------------------------------------------
// Cost lines

bool frmDokument::Text2_LostFocus(int indeks) {
    QString greska;
    if (proveriTrosak(indeks, greska)) return true;
    poruka(greska);
    return false;
}

bool frmDokument::proveriTrosak(int indeks, QString& greska) {
    if (Text2[indeks]->text().isEmpty()) Text2[indeks]->setText(QStringLiteral("0"));
    // Only the box left is checked; another box's text is checked when that box is left.
    if (indeks > 0 && !UnosBroja::broj(Text2[indeks]->text(), UnosBroja::Vrsta::Iznos, poljeTroska(indeks), &greska))
        return false;
    if (radniNalog() || (indeks != 2 && indeks != 3)) return true;
    std::optional<Trosak> t = procitajTrosak({Text2[0]->text(), Text2[1]->text(), Text2[2]->text(), Text2[3]->text(),
                                              Text2[4]->text(), Text2[5]->text()},
                                             nullptr);
    if (!t) return true;
    obracunajPorez(*t);
    Text2[4]->setText(tekstBroja(t->iznosPoreza));
    Text2[5]->setText(tekstBroja(t->osnovica));
    return true;
}

void frmDokument::cmdUpisiTrosak_Click() {
    Procedura p(kIme, QStringLiteral("cmdUpisiTrosak_Click"));
    // A box left with a refused text is said below, as the line is read: not again after.
    napusteniTroskovi_ = 0;
    QString greska;
    // A work order's line carries no VAT.
    const bool nalog = radniNalog();
    const UnosTroska u{Text2[0]->text(),
                       Text2[1]->text(),
                       Text2[2]->text(),
                       nalog ? QString() : Text2[3]->text(),
                       nalog ? QString() : Text2[4]->text(),
                       nalog ? QString() : Text2[5]->text()};
    const std::optional<Trosak> t = procitajTrosak(u, &greska);
    if (!t) {
        poruka(greska);
        return;
    }
    Text2[0]->setText(t->opis);
    const qint64 tip = nalog ? 0 : izabraniId(ComboParTro);
    if (!p.radneTabele([&] { dodajTrosak(*t, DTPicker1->date(), tip); })) return;
    ucitavanje_ = true;
    osveziTroskove();
    ucitavanje_ = false;
    // The boxes keep the added line for the next: what they hold is in the cost lines.
    QList<const QWidget*> unos = {ComboParTro};
    for (const QLineEdit* t : Text2) unos << t;
    poljaUKoraku(unos);
    Text2[0]->setFocus();
}

void frmDokument::cmdBridiTros_Click() {
    Procedura p(kIme, QStringLiteral("cmdBridiTros_Click"));
    const QModelIndex i = DataGrid2->currentIndex();
    if (!i.isValid()) return;
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brišete trošak/uslugu ?"), Dijalozi::Dugmad::DaNeOtkazi) !=
        Dijalozi::Odgovor::Da)
        return;
    const qint64 id = model2_->linija(i.row());
    if (!p.radneTabele([&] { obrisiTrosak(id); })) return;
    osveziTroskove();
}

// ---------------------------------------------------------------------------------------
// Window

std::optional<StanjeDokumenta> frmDokument::zaSnimanje() {
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    if (!sacuvajRed(p)) return std::nullopt;
    StanjeDokumenta s = stanje_;
    // A partner's name typed over the chosen one chooses none, as does a list that shows
    // none (a stored document whose partner has been deleted).
    const int partner = ComboPar->currentIndex();
    if (partner < 0 || ComboPar->currentText() != ComboPar->itemText(partner)) s.partnerId = 0;
    s.broj = Text1[0]->text();
    s.broj2 = Text1[4]->text();
    s.datum = DTPicker1->date();
    s.datum2 = DTPicker2->date() == DTPicker2->minimumDate() ? QDate() : DTPicker2->date();
    s.napomena = txtNap->toPlainText();
    s.tipPdvIzabran = cbTipPDV->currentIndex() >= 0;
    s.upisCena = Check2->isVisible() && Check2->isChecked();
    struct Polje {
        QLineEdit* box;
        const char* naziv;
        bool vazi;
        UnosBroja::Vrsta vrsta;
    } const polja[] = {{Text1[1], "Rok plaćanja", !radniNalog(), UnosBroja::Vrsta::Dani},
                       {Text1[2], "Kurs", !radniNalog(), UnosBroja::Vrsta::Kurs},
                       {Text1[3], radniNalog() ? "Količina" : "Rabat (%)", true,
                        radniNalog() ? UnosBroja::Vrsta::Iznos : UnosBroja::Vrsta::Procenat}};
    double vrednosti[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!polja[i].vazi) continue;
        QString greska;
        const std::optional<double> b =
            UnosBroja::broj(polja[i].box->text(), polja[i].vrsta, QString::fromUtf8(polja[i].naziv), &greska);
        if (!b) {
            poruka(greska);
            return std::nullopt;
        }
        vrednosti[i] = *b;
    }
    if (radniNalog()) {
        s.planKolicina = vrednosti[2];
        s.zatvoren = chkZatvoren->isChecked();
        s.rokDatum = s.zatvoren ? DTPicker2->date() : QDate();
    } else {
        // The payment term was read as whole days within its range.
        s.rokPlacanja = int(vrednosti[0]);
        s.kurs = vrednosti[1];
        s.rabat = vrednosti[2];
        s.rokDatum = s.datum.addDays(s.rokPlacanja);
    }
    return s;
}

void frmDokument::cmdOdustani_Click() { zatvori(); }

void frmDokument::Istovarivanje(Procedura&) {
    // Nothing is written: the row being edited stays in the working table only.
    P::StavWhere = DeoUpita(QStringLiteral(" "));
    stanje_.devizneCene = false;
    lista2_->model()->zatvori();
    if (frmRegistratori* r = frmRegistratori::instanca()) r->setEnabled(true);
}

void frmDokument::primeniRaspored() {
    const double w = Twips::uTwips(width(), this), h = Twips::uTwips(height(), this);
    raspored_ = rasporedDokumenta(w, h, stanje_.profil.roba, radniNalog());
    for (auto it = raspored_.constBegin(); it != raspored_.constEnd(); ++it) {
        QWidget* c = findChild<QWidget*>(it.key());
        if (!c) continue;
        const Mesto& m = it.value();
        Twips::postaviGeometriju(c, m.levo, m.vrh, m.sirina, m.visina);
    }
    if (radniNalog()) {
        // A work order: articles left, costs right; the cost lines carry text, quantity, price.
        Frame4->show();
        for (QWidget* c : std::initializer_list<QWidget*>{chkDevCene, Label4, Text2[3], Text2[4], Text2[5], Label8, Label9,
                                                          Label10, Label12, ComboParTro})
            c->hide();
        const Mesto& d1 = raspored_[QStringLiteral("DTPicker1")];
        const Mesto& l2 = raspored_[QStringLiteral("Label3(2)")];
        Twips::postaviGeometriju(DTPicker2, d1.levo, l2.vrh - 45, d1.sirina, 285);
        Twips::postaviGeometriju(chkZatvoren, d1.levo + d1.sirina + 60, l2.vrh - 45, 285, 285);
        const Mesto& mag = raspored_[QStringLiteral("ComboMag")];
        Twips::postaviGeometriju(proizvodCombo(), d1.levo, raspored_[QStringLiteral("Label3(3)")].vrh - 45, mag.sirina, 315);
    }
    zadrziUGlavnom();
}

void frmDokument::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    if (jeUcitan()) primeniRaspored();
}

bool frmDokument::eventFilter(QObject* o, QEvent* e) {
    // The filter box: Enter turns the filter on or off, F3 goes back to the grid.
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] {
            chkFilter->setChecked(!chkFilter->isChecked());
            chkFilter_Click();
        }))
        return true;
    // Which grid opens the pop-up (F12 or a mouse button).
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) {
        if (o == DataGrid2 || o == DataGrid2->viewport()) meniTroskova_ = true;
        if (o == DataGrid1 || o == DataGrid1->viewport()) meniTroskova_ = false;
    }
    // Any mouse button on either grid makes this the window the item commands act on.
    if (e->type() == QEvent::MouseButtonPress && (o == DataGrid1->viewport() || o == DataGrid2->viewport()))
        P::AktivnaForma = Name();
    if (o == DataGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (DataGrid1_KeyDown(k->key(), k->modifiers())) return true;
        // Type-ahead searches the id, code and name columns only; a character typed in
        // another column that takes no typing does nothing.
        const QModelIndex i = DataGrid1->currentIndex();
        const bool znak = !k->text().isEmpty() && k->text().at(0).isPrint() &&
                          !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (znak && i.column() > 2 && !(model1_->flags(i) & Qt::ItemIsEditable)) return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        for (int i = 0; i < 5; ++i)
            if (o == Text1[i] && enter) {
                if (radniNalog()) {
                    // After the key event: the question, then the bill applied again.
                    QTimer::singleShot(0, this, [this] {
                        if (Dijalozi::tekuci().poruka(QStringLiteral("Da li želite da se i utrošene količine materijala i usluga "
                                                                     "ažuriraju prema novoj količini po izabranoj sastavnici?"),
                                                      Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da)
                            primeniSastavnicu();
                    });
                    return true;
                }
                QWidget* sledeci = i == 0 ? static_cast<QWidget*>(DTPicker1) : i == 4 ? static_cast<QWidget*>(DTPicker2) : Text1[i + 1];
                sledeci->setFocus();
                return true;
            }
        if (o == DTPicker1 && enter) {
            (Text1[1]->isVisible() ? static_cast<QWidget*>(Text1[1]) : DTPicker2)->setFocus();
            return true;
        }
        if (o == DTPicker2 && enter) {
            ComboMag->setFocus();
            return true;
        }
        // Delete empties the second date of a document (a work order has its own tick).
        if (o == DTPicker2 && k->key() == Qt::Key_Delete && !radniNalog()) {
            DTPicker2->setDate(DTPicker2->minimumDate());
            return true;
        }
        for (int i = 0; i < 6; ++i)
            if (o == Text2[i] && enter) {
                const int zadnji = radniNalog() ? 2 : 5;
                QWidget* sledeci = i >= zadnji ? static_cast<QWidget*>(cmdUpisiTrosak)
                                   : (!radniNalog() && i == 4) ? static_cast<QWidget*>(ComboParTro)
                                                                : Text2[i + 1];
                sledeci->setFocus();
                return true;
            }
        if ((o == ComboPar || o == ComboPar->lineEdit()) && enter) {
            // A typed name chooses its partner; a text that names none chooses none.
            const QString tekst = ComboPar->currentText();
            if (!tekst.isEmpty() && tekst != ComboPar->itemText(ComboPar->currentIndex())) {
                ComboPar->setCurrentIndex(ComboPar->findText(tekst, Qt::MatchFixedString));
                if (ComboPar->currentIndex() < 0) ComboPar->setEditText(tekst);
                ComboPar_Click();
                return true;
            }
            if (ComboPar->currentIndex() < 0 && ComboPar->count()) {
                ComboPar->setCurrentIndex(0);
                ComboPar_Click();
            } else {
                Text1[0]->setFocus();
            }
            return true;
        }
        // Any key in the warehouse list moves on once a warehouse is chosen.
        if (o == ComboMag && !k->text().isEmpty()) {
            if (ComboMag->currentIndex() >= 0 && !radniNalog())
                (cbTipPDV->isVisible() ? static_cast<QWidget*>(cbTipPDV) : ComboCen)->setFocus();
            else if (ComboMag->currentIndex() < 0 && Frame4->isVisible())
                Text2[0]->setFocus();
            return enter;
        }
        if (o == cbTipPDV && enter) {
            if (cbTipPDV->currentIndex() < 0) {
                cbTipPDV->setCurrentIndex(0);
                cbTipPDV_Click();
            } else {
                (Frame3->isVisible() ? static_cast<QWidget*>(ComboCen) : Text2[0])->setFocus();
            }
            return true;
        }
        if (o == ComboCen && !k->text().isEmpty() && ComboCen->currentIndex() >= 0) {
            DataGrid1->setFocus();
            return enter;
        }
        if (o == ComboParTro && enter) {
            if (ComboParTro->currentIndex() < 0)
                ComboParTro->setCurrentIndex(0);
            else
                Text2[5]->setFocus();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // All selected for typing over, the cursor at the start: a text wider than its box
        // shows its beginning, not its last characters alone.
        if (auto* l = qobject_cast<QLineEdit*>(o)) Funkcije::IzaberiOdPocetka(l);
        if (o == txtNap) QTimer::singleShot(0, txtNap, &QPlainTextEdit::selectAll);
    } else if (e->type() == QEvent::FocusOut) {
        // Run once the focus has moved: what they may say opens no box inside the focus change.
        if (o == Text1[3]) QTimer::singleShot(0, this, [this] { Text1_LostFocus(3); });
        // A cost box's amounts follow it at once, so the line that "Upiši trošak" writes has
        // them however soon the button (or its key) comes; a refused text is said once the
        // focus has moved, unless the button has said it first.
        for (int i = 0; i < 6; ++i)
            if (QString greska; o == Text2[i] && !proveriTrosak(i, greska)) {
                napusteniTroskovi_ |= 1u << i;
                QTimer::singleShot(0, this, [this, i, greska] {
                    if (!(napusteniTroskovi_ & (1u << i))) return;
                    napusteniTroskovi_ &= ~(1u << i);
                    poruka(greska);
                });
            }
    }
    return ProzorListe::eventFilter(o, e);
}
