#include "documents/frmRegistratori.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "common/TabStrip.h"
#include "common/VisinaReda.h"
#include "data/Baza.h"
#include "documents/Generator.h"
#include "documents/Izbor.h"
#include "documents/ModelDokumenata.h"
#include "documents/PrijemIzbora.h"
#include "documents/Realizacija.h"
#include "documents/Snimanje.h"
#include "documents/SnimljenDokument.h"
#include "documents/Stampa.h"
#include "masterdata/frmNovi.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QThread>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace P = Promenljive;

namespace {
const QString kIme = QStringLiteral("frmRegistratori");

QAction* stavka(QMenu* m, const char* ime) {
    for (QAction* a : m->actions())
        if (a->objectName() == QLatin1String(ime)) return a;
    return nullptr;
}
}  // namespace

frmRegistratori::frmRegistratori(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(QStringLiteral("Ulaz/Izlaz"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Frame1 = new QGroupBox(QStringLiteral("Registratori"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* stablo = new StabloCvorova;
    TreeView1 = stablo;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    cmdNov = dugme(QStringLiteral("cmdNov"), QStringLiteral("Nov"));
    cmdBrisi = dugme(QStringLiteral("cmdBrisi"), QStringLiteral("Briši "));
    cmdIzmena = dugme(QStringLiteral("cmdIzmena"), QStringLiteral("Izmena"));
    auto* l1 = new QVBoxLayout(Frame1);
    l1->addWidget(TreeView1);
    auto* d1 = new QHBoxLayout;
    for (QPushButton* b : {cmdNov, cmdBrisi, cmdIzmena}) d1->addWidget(b);
    l1->addLayout(d1);
    Frame1->setFixedWidth(265);

    Frame2 = new QGroupBox(QStringLiteral("Dokumenti"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtFilter = new QLineEdit(QStringLiteral("filter..."));
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    chkFilter = new QCheckBox(QStringLiteral("Filter"));
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    DataGrid1 = new QTableView;
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    model_ = new ModelDokumenata(DataGrid1);
    new ListaMreza(DataGrid1, this, model_);
    pratiVisinuReda(DataGrid1);
    connect(&SnimljenDokument::instanca(), &SnimljenDokument::snimljen, this, &frmRegistratori::naSnimljen);
    cmdNoviDok = dugme(QStringLiteral("cmdNoviDok"), QStringLiteral("&Nov"));
    cmdBrisiDok = dugme(QStringLiteral("cmdBrisiDok"), QStringLiteral("&Briši"));
    cmdIzmeniDok = dugme(QStringLiteral("cmdIzmeniDok"), QStringLiteral("Iz&mena"));
    cmdStampa = dugme(QStringLiteral("cmdStampa"), QStringLiteral("Štam&pa"));
    cmdPOS = dugme(QStringLiteral("cmdPOS"), QStringLiteral("P&OS"));
    cmdAuto = dugme(QStringLiteral("cmdAuto"), QStringLiteral("Auto"));
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QVBoxLayout(Frame2);
    auto* f = new QHBoxLayout;
    f->addWidget(txtFilter);
    f->addWidget(chkFilter);
    f->addStretch();
    l2->addLayout(f);
    l2->addWidget(DataGrid1);
    auto* d2 = new QHBoxLayout;
    for (QPushButton* b : {cmdNoviDok, cmdBrisiDok, cmdIzmeniDok, cmdStampa, cmdPOS, cmdAuto}) d2->addWidget(b);
    d2->addStretch();
    d2->addWidget(Label1);
    l2->addLayout(d2);

    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("Ulaz/Izlaz"), QStringLiteral("Nivelacije"), QStringLiteral("Izvodi"),
                      QStringLiteral("Proizvodnja")});
    Combo1->setCurrentIndex(-1);
    Combo1->setFixedWidth(233);
    cmdIzlaz = dugme(QStringLiteral("cmdIzlaz"), QStringLiteral("&Izlaz"));

    auto* glavni = new QVBoxLayout(this);
    auto* gore = new QHBoxLayout;
    gore->addWidget(Frame1);
    gore->addWidget(Frame2, 1);
    glavni->addLayout(gore, 1);
    auto* dole = new QHBoxLayout;
    dole->addWidget(Combo1);
    dole->addStretch();
    dole->addWidget(cmdIzlaz);
    glavni->addLayout(dole);
    resize(868, 515);

    // The test generator's button is part of the window but never shown; printing waits
    // for the report engine.
    cmdAuto->hide();
    cmdPOS->hide();
    ukljuci(cmdStampa, true);
    dokumentDugmad(false);

    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(stablo, &StabloCvorova::cvorIzabran, this, [this](QTreeWidgetItem* c) { TreeView1_NodeClick(c); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1_DblClick(); });
    connect(DataGrid1, &QTableView::doubleClicked, this, [this] { DataGrid1_DblClick(); });
    connect(chkFilter, &QCheckBox::clicked, this, [this] { chkFilter_Click(); });
    connect(cmdNoviDok, &QPushButton::clicked, this, &frmRegistratori::cmdNoviDok_Click);
    connect(cmdIzmeniDok, &QPushButton::clicked, this, &frmRegistratori::cmdIzmeniDok_Click);
    connect(cmdBrisiDok, &QPushButton::clicked, this, &frmRegistratori::cmdBrisiDok_Click);
    connect(cmdPOS, &QPushButton::clicked, this, &frmRegistratori::cmdPOS_Click);
    connect(cmdNov, &QPushButton::clicked, this, &frmRegistratori::cmdNov_Click);
    connect(cmdIzmena, &QPushButton::clicked, this, &frmRegistratori::cmdIzmena_Click);
    connect(cmdBrisi, &QPushButton::clicked, this, &frmRegistratori::cmdBrisi_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmRegistratori::cmdStampa_Click);
    connect(cmdAuto, &QPushButton::clicked, this, &frmRegistratori::cmdAuto_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmRegistratori::cmdIzlaz_Click);
    connect(lista(), &ListaMreza::pretragaPromenjena, Label1, &QLabel::setText);
    connect(lista(), &ListaMreza::sortirano, this, [](const DeoUpita& order, const DeoUpita& smer) {
        P::DokOrder = order;
        P::DokSmer = smer;
    });
    TreeView1->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);
    txtFilter->installEventFilter(this);
}

void frmRegistratori::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmRegistratori; }, true);
}

frmRegistratori* frmRegistratori::instanca() {
    return qobject_cast<frmRegistratori*>(RegistarProzora::nadji(kIme));
}

int frmRegistratori::porodica() { return Combo1->currentIndex(); }

QString frmRegistratori::izabraniRegistar() {
    // A register chosen nowhere (after a family switch) makes a new register a top one.
    return P::RegID.isEmpty() ? QStringLiteral("0") : P::RegID;
}

void frmRegistratori::osveziStablo() {
    ucitajStablo();
    TreeView1->setFocus();
}

void frmRegistratori::ucitajStablo() {
    Funkcije::Ucitaj_registratore(this);
    Funkcije::UcitajExpand(QStringLiteral("registratori"), TreeView1);
    // The reload leaves the root selected; the tree stays on the chosen register (renamed
    // perhaps: the caption takes its new name), which the list still shows.
    if (P::RegID.isEmpty()) return;
    for (QTreeWidgetItem* c : Stablo::cvorovi(TreeView1)) {
        if (Registri::idCvora(Stablo::kljuc(c)) != P::RegID) continue;
        TreeView1->setCurrentItem(c);
        if (!P::IzborAktivan && P::RegID != QLatin1String("0"))
            setCaption(Registri::tabela(regGrupa(), Combo1->currentIndex()) + QStringLiteral(" : ") + c->text(0));
        break;
    }
    oznaciIzabrani();
}

QString frmRegistratori::zapamceniCvor() const {
    if (zapamceni_.isEmpty()) return {};
    return Stablo::nadji(TreeView1, zapamceni_) ? zapamceni_ : QStringLiteral("n0");
}

void frmRegistratori::dokumentDugmad(bool da) {
    if (!da) urednik_.clear();
    for (QPushButton* b : {cmdNoviDok, cmdBrisiDok, cmdIzmeniDok, cmdPOS}) ukljuci(b, da);
}

void frmRegistratori::ukljuci(QWidget* w, bool da) {
    using K = Registri::Komanda;
    if (w == cmdNoviDok) da = da && !P::IzborAktivan && izgradjeno(K::NoviDok);
    else if (w == cmdIzmeniDok) da = da && !P::IzborAktivan && izgradjeno(K::IzmeniDok);
    else if (w == cmdPOS) da = da && !P::IzborAktivan && izgradjeno(K::POS);
    // A pick serves an editor's lines: the list it picks from loses no document meanwhile.
    else if (w == cmdBrisiDok) da = da && !P::IzborAktivan;
    else if (w == cmdStampa) da = da && Stampa::postoji();
    w->setEnabled(da);
}

bool frmRegistratori::izgradjeno(Registri::Komanda k) const {
    if (!Registri::izgradjena(k)) return false;
    if (k != Registri::Komanda::NoviDok && k != Registri::Komanda::IzmeniDok) return true;
    return !urednik_.isEmpty() && RegistarProzora::postojiVrsta(urednik_);
}

QString frmRegistratori::izabraniCvor() const {
    QTreeWidgetItem* c = TreeView1->currentItem();
    return c ? Registri::idCvora(Stablo::kljuc(c)) : QStringLiteral("0");
}

int frmRegistratori::tekuciRed() const {
    const QModelIndex i = DataGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// ---------------------------------------------------------------------------------------
// Load, family, node

bool frmRegistratori::Ucitavanje(Procedura& p) {
    dokumentDugmad(false);
    if (!p.korak([&] {
            Funkcije::Ucitaj_registratore(this);
            Funkcije::UcitajExpand(QStringLiteral("registratori"), TreeView1);
        }))
        return false;
    // The window and its tab are named after the family shown.
    naslovPorodice();
    // Posting orders list nothing, and the window shows no tab, until a node is chosen.
    if (!Registri::ucitajPorodicu(stanje_, regGrupa())) return false;
    OsveziDokumente();
    if (!P::IzborAktivan) zapamceni_ = QStringLiteral("n0");
    return true;
}

void frmRegistratori::Istovarivanje(Procedura& p) {
    // A pick left unfinished ends here: the editor that asked, hidden with its document,
    // comes back.
    if (P::IzborAktivan) {
        const QString ime = urednikIzbora();
        P::IzborAktivan = false;
        izborUrednik_.clear();
        if (Prozor* w = RegistarProzora::nadji(ime); w && w != this) {
            vratiUrednika(w);
            P::AktivnaForma = ime;
        }
    }
    p.korak([&] { Funkcije::SnimiExpand(QStringLiteral("registratori"), TreeView1); });
}

void frmRegistratori::vratiUrednika(QWidget* w) {
    if (!w) return;
    w->setEnabled(true);
    if (QWidget* okvir = w->parentWidget(); okvir && okvir->inherits("QMdiSubWindow")) okvir->show();
    w->show();
}

bool frmRegistratori::OsveziDokumente() {
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("OsveziDokumente"), OblikGreske::Opis);
    const UpitListe u{P::DokSelect, P::DokWhere, P::DokOrder, P::DokSmer};
    // The statement is checked before the list lets its rows go: a refused query leaves
    // the list as it was.
    // A target is for this run alone, whatever becomes of it.
    const std::optional<Cilj> cilj = std::exchange(cilj_, std::nullopt);
    naCilju_ = false;
    p.korak([&] { Sql::Pripremljen proba(u.naredba().sql); });
    if (p.imaGresaka()) return false;
    lista()->postavi(Registri::kolone(stanje_), u);
    if (!cilj) return lista()->osvezi();
    return lista()->osveziNa(cilj->dokument > 0 ? QVariant(cilj->dokument) : QVariant(), cilj->mesto, nullptr, &naCilju_);
}

void frmRegistratori::izaberiGrupu(int indeks) {
    {
        QSignalBlocker b(Combo1);
        Combo1->setCurrentIndex(indeks);
    }
    Combo1_Click();
}

void frmRegistratori::Combo1_Click() {
    Procedura p(kIme, QStringLiteral("Combo1_Click"));
    P::RegID.clear();
    dokumentDugmad(false);
    if (!Registri::izaberiPorodicu(stanje_, Combo1->currentIndex())) return;
    // The layout file follows the family shown.
    postaviRegGrupu(P::RegGrupa);
    if (!p.korak([&] { osveziStablo(); })) return;
    // Nothing of the family shown before stays: its name, its search text, its order.
    naslovPorodice();
    p.korak([&] { Funkcije::TabsMainNaslov(this); });
    lista()->ponistiPretragu();
    osveziSaFilterom();
    TreeView1->setFocus();
}

void frmRegistratori::osveziSaFilterom() {
    if (chkFilter->checkState() != Qt::Unchecked)
        chkFilter_Click();
    else
        OsveziDokumente();
}

void frmRegistratori::naslovPorodice() {
    if (QTreeWidgetItem* koren = Stablo::nadji(TreeView1, QStringLiteral("n0")); koren && !koren->text(0).isEmpty())
        setCaption(koren->text(0));
}

void frmRegistratori::TreeView1_NodeClick(QTreeWidgetItem* cvor) {
    if (!cvor) return;
    Procedura p(kIme, QStringLiteral("TreeView1_NodeClick"));
    const QString kljuc = Stablo::kljuc(cvor);
    Registri::Dugmad d;
    if (!p.korak([&] { d = Registri::izaberiCvor(stanje_, regGrupa(), Combo1->currentIndex(), kljuc); })) return;
    if (d.pokaziPOS) cmdPOS->show();
    urednik_ = d.urednik;
    for (QPushButton* b : {cmdNoviDok, cmdBrisiDok, cmdIzmeniDok}) ukljuci(b, d.dokumenti);
    ukljuci(cmdPOS, d.pos);
    if (d.menjaRegistarska)
        for (QPushButton* b : {cmdIzmena, cmdBrisi, cmdNov, cmdNoviDok, cmdBrisiDok, cmdIzmeniDok}) ukljuci(b, d.registarska);
    if (!P::IzborAktivan) {
        P::RegID = Registri::idCvora(kljuc);
        TreeView1->setCurrentItem(cvor);
        setCaption(Registri::tabela(regGrupa(), Combo1->currentIndex()) + QStringLiteral(" : ") + cvor->text(0));
        oznaciIzabrani();
    }
    osveziSaFilterom();
}

void frmRegistratori::oznaciIzabrani() { Stablo::podebljajTekuci(TreeView1); }

void frmRegistratori::chkFilter_Click() {
    if (chkFilter->checkState() != Qt::Unchecked)
        P::DokWhere = Registri::saFilterom(stanje_, txtFilter->text());
    else
        P::DokWhere = stanje_.OsnovniWhere;
    OsveziDokumente();
    txtFilter->setFocus();
    txtFilter->selectAll();
}

// ---------------------------------------------------------------------------------------
// Documents

void frmRegistratori::otvoriEditor(const QString& ime, const std::function<void(Prozor*)>& pre) {
    Procedura p(kIme, QStringLiteral("otvoriEditor"));
    if (ime.isEmpty() || !RegistarProzora::postojiVrsta(ime)) {
        setEnabled(true);
        return;
    }
    Prozor* w = nullptr;
    if (!p.korak([&] { w = RegistarProzora::ucitaj(ime); }) || !w) {
        setEnabled(true);
        return;
    }
    if (pre) pre(w);
    p.korak([&] { RegistarProzora::prikazi(ime); });
}

void frmRegistratori::naSnimljen(qint64 registar, bool, qint64 dokument) {
    // A window already unloaded, still waiting to be deleted, shows nothing and leaves the
    // shared row position to the window that comes next.
    if (jeIstovaren()) return;
    // The list's next run opens at the saved document: that of the node chosen now, or the
    // list's own.
    cilj_ = Cilj{dokument, {}};
    // A pick under way keeps its own node and state.
    if (!P::IzborAktivan && registar > 0 && izabraniCvor().toLongLong() != registar) {
        if (QTreeWidgetItem* c = Stablo::nadji(TreeView1, QStringLiteral("r%1").arg(registar))) {
            TreeView1->setCurrentItem(c);
            TreeView1_NodeClick(c);
        }
    }
    setEnabled(true);
    if (cilj_) OsveziDokumente();
    P::PozicijaReda = 0;
    DataGrid1->setFocus();
}

void frmRegistratori::cmdNoviDok_Click() {
    // While a pick serves an editor no other editor opens.
    if (P::IzborAktivan || !izgradjeno(Registri::Komanda::NoviDok)) return;
    Procedura p(kIme, QStringLiteral("cmdNoviDok_Click"));
    const QString id = izabraniCvor();
    if (id == QLatin1String("0")) return;
    P::PozicijaReda = std::max(0, tekuciRed());
    QString rTip;
    const QString grupa = regGrupa();
    if (!p.korak([&] {
            if (grupa == QLatin1String("rob"))
                rTip = Dokumenti::registar(id.toLongLong()).tip;
            P::SledeciBroj = Registri::sledeciBroj(grupa, id.toLongLong());
        }))
        return;
    setEnabled(false);
    P::Mod = QStringLiteral("new");
    P::Vrsta = QStringLiteral("dok");
    otvoriEditor(Registri::editor(grupa, rTip));
}

void frmRegistratori::cmdIzmeniDok_Click() {
    if (P::IzborAktivan || !izgradjeno(Registri::Komanda::IzmeniDok)) return;
    Procedura p(kIme, QStringLiteral("cmdIzmeniDok_Click"));
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount()) return;
    P::PozicijaReda = red;
    const QString id = izabraniCvor();
    if (id == QLatin1String("0")) return;
    const QString grupa = regGrupa();
    QString rTip;
    if (grupa == QLatin1String("rob")) {
        Dokumenti::Registar r;
        if (!p.korak([&] { r = Dokumenti::registar(id.toLongLong()); })) return;
        if (!r.postoji) return;  // the register was removed meanwhile
        rTip = r.tip;
    }
    setEnabled(false);
    P::Mod = QStringLiteral("chg");
    P::Vrsta = QStringLiteral("dok");
    std::function<void(Prozor*)> pre;
    if (grupa == QLatin1String("fin")) {
        // The statement editor shows the previous balance of the row (0 when empty).
        const QVariant prethodno = model_->vrednost(red, 3);
        pre = [prethodno](Prozor* w) {
            w->setProperty("PrethodnoStanje", prethodno.isNull() ? QVariant(0.0) : prethodno);
        };
    }
    otvoriEditor(Registri::editor(grupa, rTip), pre);
}

void frmRegistratori::cmdPOS_Click() {
    if (!izgradjeno(Registri::Komanda::POS)) return;
    // While a line pick waits for this window, no window of its own opens.
    if (P::IzborAktivan) return;
    Procedura p(kIme, QStringLiteral("cmdPOS_Click"));
    const QString id = izabraniCvor();
    bool izlaz = false;
    if (!p.korak([&] {
            const Dokumenti::Registar r = Dokumenti::registar(id.toLongLong());
            izlaz = r.postoji && r.tip.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0 && r.kol;
        }))
        return;
    if (!izlaz) {
        Dijalozi::tekuci().poruka(QStringLiteral("POS modul ne možete koristiti na odabranom registratoru.\n"
                                                 "POS modul možete koristiti na registratorima izlaza koji utiču na zalihe."));
        return;
    }
    if (id == QLatin1String("0")) return;
    P::PozicijaReda = std::max(0, tekuciRed());
    setEnabled(false);
    P::Mod = QStringLiteral("new");
    P::Vrsta = QStringLiteral("dok");
    otvoriEditor(QStringLiteral("frmPos"));
}

void frmRegistratori::cmdBrisiDok_Click() {
    if (P::IzborAktivan) return;
    // Errors show their description alone; a failed write is rolled back whole.
    Procedura p(kIme, QStringLiteral("cmdBrisiDok_Click"), OblikGreske::Opis);
    QTreeWidgetItem* c = TreeView1->currentItem();
    const int red = tekuciRed();
    if (!c || red < 0 || red >= model_->rowCount() || Stablo::kljuc(c) == QLatin1String("n0")) return;
    P::PozicijaReda = red;
    const QString kljuc = Stablo::kljuc(c);
    zapamceni_ = kljuc;
    const qint64 id = model_->vrednost(red, 0).toLongLong();
    const QString broj = model_->vrednost(red, 1).toString();
    const QString grupa = regGrupa();
    // Where the list comes back: on the row before a deleted document (by its own key), else
    // on the document; without either, at the document's place as it stood.
    const qint64 prethodni = red > 0 ? model_->vrednost(red - 1, 0).toLongLong() : 0;
    QVariantList mesto;
    try {
        mesto = model_->mestoReda(id);
    } catch (const std::exception&) {
        // Not read: the list comes back on its first row.
    }
    // The version the list showed; a row read without one takes the stored one now.
    std::optional<QString> verzija = model_->verzija(red);
    if (!verzija && !p.korak([&] { verzija = Registri::verzijaDokumenta(grupa, id); })) return;
    bool obrisan = false;
    QString odbijeno;
    Registri::BrisanjeDokumenta b;
    if (!verzija) {
        odbijeno = Registri::porukaBrisanjaIzmenjen();
    } else {
        if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brišete dokument '") + c->text(0) +
                                          QStringLiteral(" - ") + broj + QStringLiteral("' ?"),
                                      Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
            return;
        // The cards whose stock the delete recounts are read first, without holding other instances.
        obrisan = Snimanje::upisiSaKarticama(
            p, [&] { return Registri::artikliDokumenta(grupa, id); }, false,
            [&](Zalihe::Kartica::Unapred& u) { b = Registri::obrisiDokument(grupa, id, verzija, &u); }, odbijeno);
        if (!obrisan && odbijeno.isEmpty()) return;
    }
    // Changed or deleted by another instance since the list was read: said, and the list
    // shows what is stored now.
    if (!obrisan) Dijalozi::tekuci().poruka(odbijeno);
    Zalihe::javiGranice(b.bezRavnoteze);
    if (obrisan && grupa == QLatin1String("rob") &&
        Dijalozi::tekuci().poruka(
            QStringLiteral("Da li želite da uradite preračun nabavnih cena za artikle sa obrisanog dokumenta?"),
            Dijalozi::Dugmad::DaNeOtkazi) == Dijalozi::Odgovor::Da) {
        Funkcije::KarticeArtikala(b.artikli);
    }
    // The list again from the register's node, by its key in the tree as it stands.
    if (QTreeWidgetItem* koren = Stablo::nadji(TreeView1, QStringLiteral("n0"))) TreeView1_NodeClick(koren);
    zapamceni_ = kljuc;
    QTreeWidgetItem* cvor = Stablo::nadji(TreeView1, zapamceniCvor());
    cilj_ = Cilj{obrisan ? prethodni : id, mesto};
    if (cvor) TreeView1_NodeClick(cvor);
    cilj_.reset();
    P::PozicijaReda = 0;
}

void frmRegistratori::zavrsiIzbor() {
    setEnabled(false);
    P::IzborAktivan = false;
    izborUrednik_.clear();
    const QString kljuc = zapamceniCvor().isEmpty() ? QStringLiteral("n0") : zapamceniCvor();
    if (QTreeWidgetItem* c = Stablo::nadji(TreeView1, kljuc)) TreeView1_NodeClick(c);
}

QString frmRegistratori::urednikIzbora() const {
    if (P::IzborMod == QLatin1String("vezivanje")) return QStringLiteral("frmDokument");
    return izborUrednik_.isEmpty() ? P::AktivnaForma : izborUrednik_;
}

void frmRegistratori::prekiniIzbor() {
    if (!P::IzborAktivan) return;
    const QString ime = urednikIzbora();
    Prozor* urednik = RegistarProzora::nadji(ime);
    zavrsiIzbor();
    if (!urednik || urednik == this) return;
    vratiUrednika(urednik);
    P::AktivnaForma = ime;
    RegistarProzora::aktiviraj(urednik);
}

void frmRegistratori::zapocniUcitavanje() {
    // The pick adds to the editor's working rows: the row being edited there is stored first,
    // else its stored values would later be written over what the pick added.
    // An editor closed meanwhile asks for nothing; a pick under way serves its own editor.
    Prozor* urednik = RegistarProzora::nadji(P::AktivnaForma);
    if (!urednik || urednik == this || P::IzborAktivan) return;
    if (auto* w = dynamic_cast<PrijemIzbora*>(urednik); w && !w->sacuvajTekuciRed()) return;
    P::IzborAktivan = true;
    P::IzborMod = QStringLiteral("ucitavanje");
    // The editor that asked is kept here: the pop-ups of this window's list name this
    // window the active form while the pick goes on.
    izborUrednik_ = P::AktivnaForma;
    if (QWidget* w = RegistarProzora::nadji(izborUrednik_)) {
        if (QWidget* okvir = w->parentWidget(); okvir && okvir->inherits("QMdiSubWindow")) okvir->hide();
        else w->hide();
    }
    setEnabled(true);
    izaberiGrupu(0);
    DataGrid1->setFocus();
}

void frmRegistratori::sluziIzboru() {
    setEnabled(true);
    for (QPushButton* b : {cmdNoviDok, cmdBrisiDok, cmdIzmeniDok, cmdPOS}) ukljuci(b, b->isEnabled());
    activateWindow();
    DataGrid1->setFocus();
}

void frmRegistratori::DataGrid1_DblClick() {
    Procedura p(kIme, QStringLiteral("DataGrid1_DblClick"));
    const QModelIndex i = DataGrid1->currentIndex();
    if (i.isValid() && i.column() == 1 && model_->columnCount() > 2)
        DataGrid1->setCurrentIndex(model_->index(i.row(), 2));
    if (!P::IzborAktivan) return;
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount()) return;
    const qint64 dokId = model_->vrednost(red, 0).toLongLong();
    const qint64 registar = izabraniCvor().toLongLong();
    if (P::IzborMod == QLatin1String("vezivanje")) {
        Izbor::Vezivanje v;
        if (!p.korak([&] { v = Izbor::proveriVezivanje(registar); })) return;
        if (!v.dozvoljeno) {
            Dijalozi::tekuci().poruka(QStringLiteral("Dokument možete vezati samo za dokument tipa 'Ulaz' vrste 'Troškovi'!"));
            return;
        }
        // The picked document as the list read it (a row read without its version takes the
        // stored one now): the link refuses it, or the editor's receipt, changed since. One
        // gone already is refused without the question.
        std::optional<QString> verzija = model_->verzija(red);
        if (!verzija && !p.korak([&] { verzija = Registri::verzijaDokumenta(QStringLiteral("rob"), dokId); })) return;
        QString odbijeno;
        QList<QPair<qint64, int>> bezRavnoteze;
        if (!verzija) {
            odbijeno = Snimanje::porukaIzmenjenMeduvremenu();
        } else {
            const QString cvor = TreeView1->currentItem() ? TreeView1->currentItem()->text(0) : QString();
            if (Dijalozi::tekuci().poruka(
                    QStringLiteral("Da li ste sigurni da želite da vežete dokument ulaza robe za dokument : ") + cvor +
                        QLatin1Char(' ') + v.prefiks + model_->vrednost(red, 1).toString() + QLatin1Char('?'),
                    Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
                return;
            const qint64 procitana = verzija->toLongLong();
            // The cards the receipt's walks go over are read first, without holding other instances.
            const qint64 prijem = P::DokumentID, verzijaPrijema = P::DokumentVerzija;
            if (!Snimanje::upisiSaKarticama(
                    p, [prijem, dokId] { return Izbor::artikliVeze(dokId, prijem); }, true,
                    [&](Zalihe::Kartica::Unapred& u) {
                        bezRavnoteze = Izbor::vezi(dokId, procitana, prijem, verzijaPrijema, &u);
                    },
                    odbijeno) &&
                odbijeno.isEmpty())
                return;
        }
        // A refusal ends the pick as a link does: the editor comes back, the list is read afresh.
        if (!odbijeno.isEmpty()) {
            Dijalozi::tekuci().poruka(odbijeno);
        } else {
            Zalihe::javiGranice(bezRavnoteze);
            Dijalozi::tekuci().poruka(QStringLiteral("Dokument uspešno vezan"));
        }
        zavrsiIzbor();
        vratiUrednika(RegistarProzora::nadji(QStringLiteral("frmDokument")));
    } else if (P::IzborMod == QLatin1String("ucitavanje")) {
        const QString imeUrednika = izborUrednik_.isEmpty() ? P::AktivnaForma : izborUrednik_;
        Prozor* editor = RegistarProzora::nadji(imeUrednika);
        // The cost lines take the date of the document being edited; the lines come by the
        // kind of the picked document's own register, also when the list is the family's root.
        auto* prijem = dynamic_cast<PrijemIzbora*>(editor);
        const QDate datum = prijem ? prijem->datumDokumenta() : QDate::currentDate();
        auto ishod = Izbor::Ucitavanje::Ucitano;
        const bool zaPrenos = imeUrednika == QLatin1String("frmDokumentPrenos");
        // A bank statement is no document: it has no lines to add.
        if (regGrupa() == QLatin1String("fin"))
            ishod = Izbor::Ucitavanje::BezTabele;
        else if (!p.radneTabele([&] { ishod = Izbor::ucitaj(dokId, datum, zaPrenos, prijem ? prijem->vrstaCene() : QString()); }))
            return;
        if (const QString poruka = Izbor::poruka(ishod); !poruka.isEmpty()) Dijalozi::tekuci().poruka(poruka);
        zavrsiIzbor();
        if (QTreeWidgetItem* c = Stablo::nadji(TreeView1, zapamceniCvor())) TreeView1->setCurrentItem(c);
        vratiUrednika(editor);
        if (editor) P::AktivnaForma = imeUrednika;
        // The editor lists the articles with a quantity, read afresh.
        if (prijem) prijem->prikaziUcitano();
    }
}

void frmRegistratori::mnuRealizuj_Click() {
    if (!robnaPorodica()) return;
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount()) return;  // an empty list has no order
    realizacijaMod_ = true;
    realizacijaDokID_ = model_->vrednost(red, 0).toLongLong();
    Dijalozi::tekuci().poruka(
        QStringLiteral("Odaberite registrator u koji želite da bude smešten konačni robni dokument (dupli klik na registrator).\n"
                       "PAŽNJA! Izlazni dokumenti ne mogu biti realizovani kao ulazni, ni obrnuto!"));
    for (QWidget* w : std::initializer_list<QWidget*>{DataGrid1, cmdNov, cmdIzmena, cmdBrisi, cmdIzmeniDok, cmdBrisiDok,
                                                      cmdStampa, cmdNoviDok, Combo1})
        w->setEnabled(false);
    TreeView1->setFocus();
}

void frmRegistratori::TreeView1_DblClick() {
    if (!realizacijaMod_) return;
    Procedura p(kIme, QStringLiteral("TreeView1_DblClick"));
    const qint64 cilj = izabraniCvor().toLongLong();
    Realizacija::Provera pr;
    if (!p.korak([&] { pr = Realizacija::proveri(realizacijaDokID_, cilj); })) return;
    if (pr.ishod == Realizacija::Ishod::BezRegistra) return;  // the root names no register
    if (pr.ishod != Realizacija::Ishod::Realizovano) {
        Dijalozi::tekuci().poruka(Realizacija::poruka(pr.ishod));
    } else {
        Realizacija::Rezultat r;
        QString odbijeno;
        // The cards whose stock the new document moves are read first, without holding other instances.
        const qint64 izvor = realizacijaDokID_;
        const bool upisano = Snimanje::upisiSaKarticama(
            p, [&] { return Registri::artikliDokumenta(QStringLiteral("rob"), izvor); }, false,
            [&](Zalihe::Kartica::Unapred& u) {
                r = Realizacija::upisi(izvor, cilj, pr, QDate::currentDate(),
                                       QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), &u);
            },
            odbijeno);
        if (!upisano && !odbijeno.isEmpty()) Dijalozi::tekuci().poruka(odbijeno);
        if (upisano) {
            if (r.ishod != Realizacija::Ishod::Realizovano) {
                Dijalozi::tekuci().poruka(Realizacija::poruka(r.ishod));
            } else {
                Dijalozi::tekuci().poruka(QStringLiteral("Dokument realizovan u dokument ") + r.broj);
                cilj_ = Cilj{r.dokument, {}};
                OsveziDokumente();
            }
        }
    }
    realizacijaMod_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{DataGrid1, cmdNov, cmdIzmena, cmdBrisi, cmdIzmeniDok, cmdBrisiDok,
                                                      cmdPOS, cmdNoviDok, Combo1, cmdStampa})
        ukljuci(w, true);
}

void frmRegistratori::cmdAuto_Click() {
    Procedura p(kIme, QStringLiteral("cmdAuto_Click"));
    const qint64 registar = izabraniCvor().toLongLong();
    Generator::Registar r;
    if (!p.korak([&] { r = Generator::proveri(registar); }) || !r.radi) return;
    const std::optional<QString> n = Dijalozi::tekuci().unos(QStringLiteral("Broj dokumenata po partneru:"), QString(),
                                                             QStringLiteral("10"));
    const std::optional<QString> s =
        Dijalozi::tekuci().unos(QStringLiteral("Interval između kreiranja dokumenata u sekundama:"), QString(), QStringLiteral("5"));
    int prolaza = 0, sekundi = 0;
    if (!Generator::procitaj(n.value_or(QString()), s.value_or(QString()), prolaza, sekundi)) {
        Dijalozi::tekuci().poruka(QStringLiteral("Neispravan unos!"));
        return;
    }
    // The events of a pause may close the window (the program shut down meanwhile): after
    // each pause the window is asked for again, and once it is gone nothing touches it and
    // the generator stops.
    const QPointer<frmRegistratori> ja = this;
    Generator::Sat sat;
    sat.napredak = [ja](int i, int n, int j, int k) {
        if (ja) ja->Label1->setText(QStringLiteral("Pass:%1/%2; Par: %3/%4").arg(i).arg(n).arg(j).arg(k));
    };
    qint64 poslednji = 0;  // the last document generated
    sat.napisan = [&poslednji](qint64 dokument) { poslednji = dokument; };
    // The list is shown while the generator waits, on the last document generated; the
    // window takes no input meanwhile.
    sat.pauza = [ja, &poslednji](int sekundi) {
        if (!ja) return false;
        if (poslednji > 0) ja->cilj_ = Cilj{poslednji, {}};
        ja->OsveziDokumente();
        QElapsedTimer t;
        t.start();
        while (ja && t.elapsed() < qint64(sekundi) * 1000) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(50);
        }
        return !ja.isNull();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    p.korak([&] { Generator::generisi(registar, prolaza, sekundi, sat); });
    QApplication::restoreOverrideCursor();
    // The tree stays on the register whose new documents the list shows, on the last one.
    if (!ja) return;
    if (poslednji > 0) cilj_ = Cilj{poslednji, {}};
    OsveziDokumente();
}

void frmRegistratori::cmdStampa_Click() {
    if (!Stampa::postoji()) return;
    Procedura p(kIme, QStringLiteral("cmdStampa_Click"));
    const int red = tekuciRed();
    const qint64 id = red >= 0 && red < model_->rowCount() ? model_->vrednost(red, 0).toLongLong() : 0;
    std::optional<QString> vrsta;
    if (!p.korak([&] { vrsta = Stampa::vrsta(P::RegID, Combo1->currentIndex(), id); }) || !vrsta) return;
    QString v = *vrsta;
    p.korak([&] { Stampa::stampaj()(id, v, 0); });
}

// ---------------------------------------------------------------------------------------
// Registers

void frmRegistratori::cmdNov_Click() {
    if (Combo1->currentIndex() == 3 && izabraniCvor() != QLatin1String("0")) {
        Dijalozi::tekuci().poruka(QStringLiteral(
            "Registratori radnih naloga ne mogu biti smešteni unutar drugih registratora radnih naloga."));
        // The root becomes the chosen node, so that a new register goes to the top.
        if (QTreeWidgetItem* koren = Stablo::nadji(TreeView1, QStringLiteral("n0"))) {
            TreeView1->setCurrentItem(koren);
            TreeView1_NodeClick(koren);
        }
        TreeView1->setFocus();
        return;
    }
    P::Vrsta = QStringLiteral("reg");
    P::Mod = QStringLiteral("new");
    frmNovi::otvori({QStringLiteral("reg"), QStringLiteral("new"), this});
}

void frmRegistratori::cmdIzmena_Click() {
    if (P::RegID.isEmpty() || P::RegID == QLatin1String("0")) return;  // no register chosen
    P::Vrsta = QStringLiteral("reg");
    P::Mod = QStringLiteral("chg");
    frmNovi::otvori({QStringLiteral("reg"), QStringLiteral("chg"), this});
}

void frmRegistratori::cmdBrisi_Click() {
    Procedura p(kIme, QStringLiteral("cmdBrisi_Click"));
    QTreeWidgetItem* c = TreeView1->currentItem();
    if (!c) return;
    const qint64 id = Registri::idCvora(Stablo::kljuc(c)).toLongLong();
    auto ishod = Registri::Brisanje::Moze;
    if (!p.korak([&] { ishod = Registri::mozeBrisanjeRegistra(id); })) return;
    if (ishod != Registri::Brisanje::Moze) {
        Dijalozi::tekuci().poruka(Registri::porukaBrisanja(ishod));
        return;
    }
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da brisete registrator : ") + c->text(0),
                                  Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    if (!p.upis([&] { ishod = Registri::obrisiRegistar(id); })) return;
    if (ishod != Registri::Brisanje::Moze) {
        Dijalozi::tekuci().poruka(Registri::porukaBrisanja(ishod));
        return;
    }
    P::RegID.clear();
    if (!p.korak([&] { ucitajStablo(); })) return;
    // Nothing of the deleted register stays: the family's root is chosen.
    if (QTreeWidgetItem* koren = Stablo::nadji(TreeView1, QStringLiteral("n0"))) TreeView1_NodeClick(koren);
}

void frmRegistratori::cmdIzlaz_Click() {
    istovari();
    P::TekstPretrage.clear();
}

// ---------------------------------------------------------------------------------------
// Menus and keys

QMenu* frmRegistratori::popupMeni() const {
    const int i = Combo1->currentIndex();
    return meniGlavnogProzora(i == 0 || i == 3 ? QStringLiteral("mnuDokumentRep") : QStringLiteral("mnuColumns"));
}

void frmRegistratori::pripremiMeni(QMenu* m) {
    if (!m || m->objectName() != QLatin1String("mnuDokumentRep")) return;
    auto postavi = [m](std::initializer_list<const char*> imena, auto&& f) {
        for (const char* ime : imena)
            if (QAction* a = stavka(m, ime)) f(a);
    };
    const std::initializer_list<const char*> skrivene = {
        "mnuRealizuj", "mnuBrisiDok", "mnuNoviDok", "mnuIzmeniDok", "mnuStornoDok", "mnuRazvezDok",
        "mnuDokumentRepDatPDV", "mnuIzvestajDok", "mnuRadSaFajl", "mnuPregPovDok", "mnuFisk"};
    if (Combo1->currentIndex() == 3) {
        postavi(skrivene, [](QAction* a) { a->setVisible(false); });
        return;
    }
    postavi(skrivene, [](QAction* a) { a->setVisible(a->objectName() != QLatin1String("mnuFisk")); });
    const int red = tekuciRed();
    if (model_->rowCount() > 0 && red >= 0) {
        const int k = int(model_->polja().indexOf(QStringLiteral("REALIZOVAN")));
        const QVariant r = k >= 0 ? model_->vrednost(red, k) : QVariant();
        postavi({"mnuRealizuj"}, [&](QAction* a) { a->setEnabled(!r.isNull() && r.toInt() == 0); });
    }
    const bool bezRegistra = P::RegID.isEmpty() || P::RegID == QLatin1String("0");
    // An item of a command not built yet stays disabled on a register too.
    using K = Registri::Komanda;
    const QList<QPair<const char*, std::optional<K>>> registarske = {
        {"mnuBrisiDok", std::nullopt},     {"mnuNoviDok", K::NoviDok},         {"mnuIzmeniDok", K::IzmeniDok},
        {"mnuStornoDok", K::Storno},       {"mnuRazvezDok", K::Razvezivanje},  {"mnuRadSaFajl", K::RadSaFajlovima},
        {"mnuPregPovDok", K::PovezaniDokumenti}};
    for (const auto& [ime, komanda] : registarske)
        if (QAction* a = stavka(m, ime)) a->setEnabled(!bezRegistra && (!komanda || izgradjeno(*komanda)));
    // While a pick serves an editor no other editor opens and no document is deleted.
    if (P::IzborAktivan)
        postavi({"mnuNoviDok", "mnuIzmeniDok", "mnuBrisiDok"}, [](QAction* a) { a->setEnabled(false); });
    // The fiscal device's items are never offered.
    postavi({"mnuFisk"}, [](QAction* a) { a->setEnabled(false); });
    if (!bezRegistra && Stampa::postoji()) postavi({"mnuPrintDok"}, [](QAction* a) { a->setEnabled(true); });
}

void frmRegistratori::meniRegistara(const QPoint& globalno) {
    if (QMenu* m = meniGlavnogProzora(QStringLiteral("mnuRegistratoriRep"))) m->popup(globalno);
}

bool frmRegistratori::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == DataGrid1) {
            switch (k->key()) {
            case Qt::Key_F12:
                // The document pop-up in every family, with its items as the last right
                // click left them.
                P::AktivnaForma = Name();
                if (QMenu* m = meniGlavnogProzora(QStringLiteral("mnuDokumentRep")))
                    m->popup(DataGrid1->mapToGlobal(QPoint(0, 0)));
                return true;
            case Qt::Key_F3: txtFilter->setFocus(); return true;
            case Qt::Key_Escape:
                if (!P::TekstPretrage.isEmpty()) break;  // the search's own Esc
                if (P::IzborAktivan)
                    prekiniIzbor();
                else
                    TreeView1->setFocus();
                return true;
            default: break;
            }
        } else if (o == TreeView1) {
            switch (k->key()) {
            case Qt::Key_F12: meniRegistara(DataGrid1->mapToGlobal(QPoint(0, 0))); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (TreeView1->currentItem()) DataGrid1->setFocus();
                return true;
            case Qt::Key_Escape:
                // In a pick Esc gives up the pick; otherwise it closes the window.
                if (P::IzborAktivan)
                    prekiniIzbor();
                else
                    QTimer::singleShot(0, this, [this] { istovari(); });
                return true;
            default: break;
            }
        }
    }
    if (kutijaFiltera(o, e, txtFilter, DataGrid1, [this] {
            chkFilter->setCheckState(chkFilter->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
            chkFilter_Click();
        }))
        return true;
    if (desniTasterStabla(o, e, TreeView1, [this](const QPoint& p) { meniRegistara(p); })) return true;
    return ProzorListe::eventFilter(o, e);
}

void frmRegistratori::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
}
