#include "pos/frmPos.h"

#include "common/DelegatCelije.h"
#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Procedura.h"
#include "common/TabStrip.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "documents/SnimljenDokument.h"
#include "documents/frmRegistratori.h"
#include "pos/FiskalniFajl.h"
#include "pos/SnimanjeRacuna.h"
#include "stock/CitacKartice.h"
#include "stock/Dokumenti.h"
#include "stock/Zalihe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace P = Promenljive;

namespace {

const QString kIme = QStringLiteral("frmPos");

}  // namespace

// ---------------------------------------------------------------------------------------
// The payment grid

void ModelPlacanja::postavi(const QList<Pos::Placanje>& redovi, const QString& kolonaSifre) {
    beginResetModel();
    redovi_ = redovi;
    zadati_.clear();
    for (const Pos::Placanje& p : redovi_) zadati_ << p.iznos;
    kolonaSifre_ = kolonaSifre;
    endResetModel();
}

void ModelPlacanja::postaviIznos(int red, double iznos) {
    if (red < 0 || red >= redovi_.size()) return;
    zadati_[red] = iznos;
    unesiIznos(red, iznos);
}

void ModelPlacanja::unesiIznos(int red, double iznos) {
    if (red < 0 || red >= redovi_.size()) return;
    redovi_[red].iznos = iznos;
    emit dataChanged(index(red, kIznos), index(red, kIznos));
}

void ModelPlacanja::unesiIznose(const QList<Pos::Placanje>& redovi) {
    for (int i = 0; i < redovi.size() && i < redovi_.size(); ++i) unesiIznos(i, redovi[i].iznos);
}

bool ModelPlacanja::kucano() const {
    for (qsizetype i = 0; i < redovi_.size(); ++i)
        if (redovi_[i].iznos != zadati_.value(i)) return true;
    return false;
}

int ModelPlacanja::rowCount(const QModelIndex& r) const { return r.isValid() ? 0 : int(redovi_.size()); }
int ModelPlacanja::columnCount(const QModelIndex& r) const { return r.isValid() ? 0 : kBrojKolona; }

QVariant ModelPlacanja::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid() || i.row() >= redovi_.size()) return {};
    const Pos::Placanje& p = redovi_[i.row()];
    if (uloga == Qt::TextAlignmentRole && i.column() == kIznos) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (uloga == Qt::EditRole && i.column() == kIznos) return Funkcije::BrojZaUnos(p.iznos);
    if (uloga != Qt::DisplayRole && uloga != Qt::EditRole) return {};
    switch (i.column()) {
    case kId: return p.id;
    case kNaziv: return p.naziv;
    case kIznos: return Funkcije::FormatBroja(p.iznos);
    case kSifra: return p.sifra;
    }
    return {};
}

QVariant ModelPlacanja::headerData(int sekcija, Qt::Orientation o, int uloga) const {
    if (o != Qt::Horizontal || uloga != Qt::DisplayRole) return QAbstractTableModel::headerData(sekcija, o, uloga);
    switch (sekcija) {
    case kId: return QStringLiteral("p_id");
    case kNaziv: return QStringLiteral("Placanje");
    case kIznos: return QStringLiteral("Iznos");
    case kSifra: return kolonaSifre_;
    }
    return {};
}

Qt::ItemFlags ModelPlacanja::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // The kind's id and name are not typed over; the amount is.
    if (i.column() == kIznos) f |= Qt::ItemIsEditable;
    return f;
}

bool ModelPlacanja::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || i.column() != kIznos || i.row() >= redovi_.size()) return false;
    QString poruka;
    const std::optional<double> b = UnosBroja::broj(v.toString(), UnosBroja::Vrsta::Iznos, QStringLiteral("Iznos"), &poruka);
    if (!b) {
        QMetaObject::invokeMethod(this, [this, poruka] { emit neispravno(poruka); }, Qt::QueuedConnection);
        return false;
    }
    unesiIznos(i.row(), *b);
    return true;
}

// ---------------------------------------------------------------------------------------
// The window

void frmPos::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmPos; }, true);
}

frmPos* frmPos::instanca() { return qobject_cast<frmPos*>(RegistarProzora::nadji(kIme)); }

frmPos::frmPos(QWidget* roditelj) : Prozor(kIme, roditelj) {
    setCaption(QStringLiteral("POS"));
    auto labela = [](const QString& t, QWidget* r) { return new QLabel(t, r); };
    auto kombo = [this](const char* ime, QWidget* r, bool unos) {
        auto* c = new QComboBox(r);
        c->setObjectName(QString::fromLatin1(ime));
        c->setEditable(unos);
        if (unos) {
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
            c->lineEdit()->installEventFilter(this);
        }
        c->installEventFilter(this);
        return c;
    };
    auto dugme = [](const char* ime, const QString& natpis, QWidget* r) {
        auto* b = new QPushButton(natpis, r);
        b->setObjectName(QString::fromLatin1(ime));
        return b;
    };
    auto polje = [this](const char* ime, const QString& tekst, QWidget* r) {
        auto* t = new QLineEdit(tekst, r);
        t->setObjectName(QString::fromLatin1(ime));
        t->installEventFilter(this);
        return t;
    };

    // Payment.
    Frame4 = new QGroupBox(QStringLiteral("Plaćanje (F2)"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    DataGrid1 = new QTableView(Frame4);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    placanja_ = new ModelPlacanja(DataGrid1);
    DataGrid1->setModel(placanja_);
    DataGrid1->setItemDelegate(new DelegatCelije(DataGrid1));
    DataGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next control.
    DataGrid1->setTabKeyNavigation(false);
    DataGrid1->verticalHeader()->hide();
    DataGrid1->installEventFilter(this);
    labVrednost = new QLabel(QStringLiteral("0"), Frame4);
    labVrednost->setObjectName(QStringLiteral("labVrednost"));
    QFont veliki = labVrednost->font();
    veliki.setPointSize(24);
    veliki.setBold(true);
    labVrednost->setFont(veliki);
    labVrednost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const char* natpisi[] = {"Za uplatu :", "0", "Primljeno :", "0", "Kusur :", "0"};
    for (int i = 0; i < 6; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(natpisi[i]), Frame4);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        if (i % 2) Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* z4 = new QGridLayout(Frame4);
    z4->addWidget(DataGrid1, 0, 0, 1, 2);
    z4->addWidget(labVrednost, 1, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        z4->addWidget(Label1[2 * i], 2 + i, 0);
        z4->addWidget(Label1[2 * i + 1], 2 + i, 1);
    }

    // Lines.
    Frame3 = new QGroupBox(QStringLiteral("Stavke (F3)"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFont(QFont(QStringLiteral("Courier New"), 9));
    Combo1 = kombo("Combo1", Frame3, true);
    Combo2 = kombo("Combo2", Frame3, true);
    txtKol = polje("txtKol", QStringLiteral("1"), Frame3);
    txtCen = polje("txtCen", QStringLiteral("0"), Frame3);
    txtRab = polje("txtRab", QStringLiteral("0"), Frame3);
    for (QLineEdit* t : {txtKol, txtCen, txtRab}) t->setMaximumWidth(Twips::uPiksele(1200, t));
    for (QComboBox* c : {Combo1, Combo2}) {
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Every article in one list: rows of one height open the list without measuring each.
        if (auto* v = qobject_cast<QListView*>(c->view())) v->setUniformItemSizes(true);
    }
    labZaliha = new QLabel(QStringLiteral("0"), Frame3);
    labZaliha->setObjectName(QStringLiteral("labZaliha"));
    // As wide as a quantity box, or a stock in the hundreds of thousands in the quantity format if
    // wider, whatever it shows: the entry row's boxes keep their widths.
    labZaliha->setFixedWidth(std::max(Twips::uPiksele(1200, labZaliha),
                                      labZaliha->fontMetrics().horizontalAdvance(Funkcije::FormatBroja(-999999.0) +
                                                                                 QLatin1Char('0')) +
                                          2 * labZaliha->margin()));
    cmdUpis = dugme("cmdUpis", QStringLiteral("&Upiši"), Frame3);
    // Enter on the focused button adds the line, as the space bar does.
    cmdUpis->setAutoDefault(true);
    List1 = new QListWidget(Frame3);
    List1->setObjectName(QStringLiteral("List1"));
    List1->installEventFilter(this);
    cmdBrisiStavku = dugme("cmdBrisiStavku", QStringLiteral("Briši stavku"), Frame3);
    Command1 = dugme("Command1", QStringLiteral("Briši sve stavke"), Frame3);
    // The article's code and name on a row of their own, the name taking what the code leaves
    // of the frame's width: an article's name is read whole, not a few of its letters beside
    // the quantity, price, discount and stock boxes, which take the row under it.
    auto* z3 = new QVBoxLayout(Frame3);
    auto* artikal = new QGridLayout;
    auto* unos = new QGridLayout;
    const char* naslovi[] = {"šifra", "naziv", "količina", "cena", "popust", "zaliha"};
    for (int i = 0; i < 2; ++i) artikal->addWidget(labela(QString::fromUtf8(naslovi[i]), Frame3), 0, i);
    for (int i = 2; i < 6; ++i) unos->addWidget(labela(QString::fromUtf8(naslovi[i]), Frame3), 0, i - 2);
    artikal->addWidget(Combo1, 1, 0);
    artikal->addWidget(Combo2, 1, 1);
    artikal->setColumnStretch(0, 1);
    artikal->setColumnStretch(1, 4);
    unos->addWidget(txtKol, 1, 0);
    unos->addWidget(txtCen, 1, 1);
    unos->addWidget(txtRab, 1, 2);
    unos->addWidget(labZaliha, 1, 3);
    unos->addWidget(cmdUpis, 1, 4);
    unos->setColumnStretch(5, 1);
    z3->addLayout(artikal);
    z3->addLayout(unos);
    z3->addWidget(List1, 1);
    auto* d3 = new QHBoxLayout;
    d3->addWidget(cmdBrisiStavku);
    d3->addWidget(Command1);
    d3->addStretch();
    z3->addLayout(d3);

    // Settings.
    Frame1 = new QGroupBox(QStringLiteral("Podešavanje (F5)"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    comMag = kombo("comMag", Frame1, false);
    comCen = kombo("comCen", Frame1, false);
    comPar = kombo("comPar", Frame1, false);
    Check1 = new QCheckBox(QStringLiteral("Generisanje fajla"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    comDrajver = kombo("comDrajver", Frame1, false);
    comDrajver->addItems({Pos::kWingsFiskal, Pos::kMetadata});
    txtFajl = new QLineEdit(Frame1);
    txtFajl->setObjectName(QStringLiteral("txtFajl"));
    // The target folder is chosen with "...": a typed path could name no folder at all.
    txtFajl->setReadOnly(true);
    cmdBrowse = dugme("cmdBrowse", QStringLiteral("..."), Frame1);
    // The settings are written back on closing: no receipt's work.
    for (QWidget* w : std::initializer_list<QWidget*>{comMag, comCen, comPar, Check1, comDrajver, txtFajl}) nijeUnos(w);
    labPodesavanja = new QLabel(Pos::porukaPodesavanja(), Frame1);
    labPodesavanja->setObjectName(QStringLiteral("labPodesavanja"));
    labPodesavanja->setWordWrap(true);
    labPodesavanja->setStyleSheet(QStringLiteral("color: #c00000;"));
    labPodesavanja->hide();
    for (QComboBox* c : {comMag, comCen, comPar})
        connect(c, &QComboBox::currentIndexChanged, this, &frmPos::prikaziPodesavanja);
    auto* z1 = new QGridLayout(Frame1);
    z1->addWidget(labela(QStringLiteral("Magacin : "), Frame1), 0, 0);
    z1->addWidget(comMag, 0, 1, 1, 2);
    z1->addWidget(labela(QStringLiteral("Cene : "), Frame1), 1, 0);
    z1->addWidget(comCen, 1, 1, 1, 2);
    z1->addWidget(labela(QStringLiteral("Partner : "), Frame1), 2, 0);
    z1->addWidget(comPar, 2, 1, 1, 2);
    // The fiscal files: whether they are written, for which driver and into which folder.
    z1->addWidget(Check1, 3, 0, 1, 3);
    z1->addWidget(labela(QStringLiteral("Drajver : "), Frame1), 4, 0);
    z1->addWidget(comDrajver, 4, 1, 1, 2);
    z1->addWidget(labela(QStringLiteral("Fajl : "), Frame1), 5, 0);
    z1->addWidget(txtFajl, 5, 1);
    z1->addWidget(cmdBrowse, 5, 2);
    z1->addWidget(labPodesavanja, 6, 0, 1, 3);
    z1->setColumnStretch(1, 1);
    // Six rows in the frame (seven while the notice shows): close together, so the payment
    // grid above keeps its rows.
    z1->setVerticalSpacing(1);
    Check1->installEventFilter(this);
    cmdBrowse->installEventFilter(this);
    cmdBrowse->setMaximumWidth(cmdBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) * 3);

    cmdSnimi = dugme("cmdSnimi", QStringLiteral("&Snimi"), this);
    cmdOdustani = dugme("cmdOdustani", QStringLiteral("&Izlaz"), this);

    auto* glavni = new QGridLayout(this);
    glavni->addWidget(Frame3, 0, 0, 2, 1);
    glavni->addWidget(Frame4, 0, 1);
    glavni->addWidget(Frame1, 1, 1);
    auto* dugmad = new QHBoxLayout;
    dugmad->addStretch();
    dugmad->addWidget(cmdSnimi);
    dugmad->addWidget(cmdOdustani);
    glavni->addLayout(dugmad, 2, 0, 1, 2);
    glavni->setColumnStretch(0, 5);
    glavni->setColumnStretch(1, 2);

    // The designed size, which the window's frame takes when it opens.
    resize(Twips::uPiksele(12300, this), Twips::uPiksele(7500, this));

    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, txtKol);
    setTabOrder(txtKol, txtCen);
    setTabOrder(txtCen, txtRab);
    setTabOrder(txtRab, cmdUpis);
    setTabOrder(cmdUpis, List1);
    setTabOrder(List1, DataGrid1);
    setTabOrder(DataGrid1, cmdSnimi);
    setTabOrder(comMag, comCen);
    setTabOrder(comCen, comPar);
    setTabOrder(comPar, Check1);
    setTabOrder(Check1, comDrajver);
    setTabOrder(comDrajver, cmdBrowse);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmPos::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &frmPos::Combo2_Click);
    connect(comMag, &QComboBox::currentIndexChanged, this, &frmPos::comMag_Click);
    connect(comCen, &QComboBox::currentIndexChanged, this, &frmPos::comCen_Click);
    connect(comDrajver, &QComboBox::activated, this, &frmPos::comDrajver_Click);
    for (QComboBox* c : {Combo1, Combo2})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c](int i) { prikaziIzabrano(c, i); });
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { otkucano(Combo1); });
    connect(Combo2->lineEdit(), &QLineEdit::textEdited, this, [this] { otkucano(Combo2); });
    connect(cmdUpis, &QPushButton::clicked, this, &frmPos::cmdUpis_Click);
    connect(cmdBrisiStavku, &QPushButton::clicked, this, &frmPos::cmdBrisiStavku_Click);
    connect(Command1, &QPushButton::clicked, this, &frmPos::Command1_Click);
    connect(cmdSnimi, &QPushButton::clicked, this, &frmPos::cmdSnimi_Click);
    connect(cmdOdustani, &QPushButton::clicked, this, &frmPos::cmdOdustani_Click);
    connect(Check1, &QCheckBox::clicked, this, &frmPos::Check1_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmPos::cmdBrowse_Click);
    connect(placanja_, &ModelPlacanja::neispravno, this, &frmPos::poruka);
    // Enter in an amount's cell editor: the editor closes with the typed amount handed to
    // the row (queued before this), then the rows are added up as Enter on the grid does.
    connect(DataGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint h) {
                if (h == QAbstractItemDelegate::SubmitModelCache)
                    QMetaObject::invokeMethod(this, &frmPos::DataGrid1_KeyPress, Qt::QueuedConnection);
            });
}

void frmPos::poruka(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }

bool frmPos::smeDaSeZatvori() {
    // An amount still in its cell editor is handed to its row first (or refused).
    if (!predajIznos()) return false;
    return (stavke_.isEmpty() && kucanaPolja().isEmpty() && !placanja_->kucano()) || odbaciUneto();
}

bool frmPos::predajIznos() {
    if (!DelegatCelije::predajOdmah(DataGrid1)) return false;
    // An editor closed when the focus left it has handed its amount on through the event
    // loop: that hand-over runs now, before the command reads the rows.
    QCoreApplication::sendPostedEvents(placanja_, QEvent::MetaCall);
    return true;
}

void frmPos::kasnije(const QString& tekst, QWidget* polje) {
    QMetaObject::invokeMethod(
        this,
        [this, tekst, polje = QPointer<QWidget>(polje)] {
            poruka(tekst);
            if (polje) polje->setFocus();
        },
        Qt::QueuedConnection);
}

qint64 frmPos::id(const QList<Pos::Unos>& l, const QComboBox* c) const {
    const int i = c->currentIndex();
    return i >= 0 && i < l.size() ? l[i].id : 0;
}

bool frmPos::podesavanjaIzabrana() const { return id(mag_, comMag) > 0 && id(cen_, comCen) > 0 && id(par_, comPar) > 0; }

void frmPos::prikaziPodesavanja() { labPodesavanja->setVisible(!podesavanjaIzabrana()); }

// ---------------------------------------------------------------------------------------
// Load and unload

void frmPos::Form_Load() {
    Cuvar c(ComboPromena);
    // Every failing statement says what went wrong and the load goes on: the window opens
    // with whatever could be filled.
    Procedura p(kIme, QStringLiteral("Form_Load"), OblikGreske::Opis);
    registar_ = P::RegID.toLongLong();
    p.korak([&] { citajPodesavanja(); });

    p.korak([&] { mag_ = Pos::magacini(); });
    p.korak([&] { cen_ = Pos::cenovnici(); });
    p.korak([&] { par_ = Pos::partneri(); });
    for (const Pos::Unos& u : mag_) comMag->addItem(u.naziv);
    for (const Pos::Unos& u : cen_) comCen->addItem(u.naziv);
    QStringList imena;
    for (const Pos::Unos& u : par_) imena << u.naziv;
    comPar->addItems(imena);
    // Settings that name no warehouse take the register's own, and settings that name no
    // price list that warehouse's selling list (an id that names a row since deleted still
    // leaves the combo empty).
    qint64 magacin = pod_.magacin.value_or(0);
    if (!pod_.magacin) p.korak([&] { magacin = Dokumenti::registar(registar_).mag; });
    comMag->setCurrentIndex(Pos::pozicija(mag_, magacin));
    qint64 cene = pod_.cene.value_or(0);
    if (!pod_.cene)
        if (const int m = Pos::pozicija(mag_, magacin); m >= 0) cene = mag_[m].prodajni;
    comCen->setCurrentIndex(Pos::pozicija(cen_, cene));
    comPar->setCurrentIndex(Pos::pozicija(par_, pod_.partner.value_or(0)));
    // What is still to be chosen is said now, not only once the first article is typed.
    prikaziPodesavanja();

    // The article combos hold every article, one article at one position of both.
    p.korak([&] { art_ = Pos::artikli(); });
    Combo1->setModel(new QStringListModel(art_.sifre, Combo1));
    Combo2->setModel(new QStringListModel(art_.nazivi, Combo2));
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);

    // The payment kinds with the driver's code, every amount 0.
    p.korak([&] { ucitajPlacanja(); });
    for (int k : {int(ModelPlacanja::kId), int(ModelPlacanja::kSifra)}) DataGrid1->setColumnHidden(k, true);
    DataGrid1->horizontalHeader()->setStretchLastSection(false);
    DataGrid1->horizontalHeader()->setSectionResizeMode(ModelPlacanja::kNaziv, QHeaderView::Stretch);
    DataGrid1->horizontalHeader()->setSectionResizeMode(ModelPlacanja::kIznos, QHeaderView::Stretch);
    if (placanja_->rowCount() > 0) DataGrid1->setCurrentIndex(placanja_->index(0, ModelPlacanja::kIznos));

    if (pod_.genFajl) p.korak([&] { pisiPozdrav(); });
    poljaUKoraku();
    p.korak([&] { Funkcije::TabsMainAdd(this); });
}

void frmPos::Form_Activate() { Funkcije::TabsMainSelected(this); }

void frmPos::Form_Unload() {
    // Closing never refuses: the settings are written back and the registers window is
    // usable again, whatever closed the window.
    Procedura p(kIme, QStringLiteral("Form_Unload"), OblikGreske::Opis);
    p.korak([&] { pisiPodesavanja(); });
    if (frmRegistratori* r = frmRegistratori::instanca(); r && !snimljen_) r->setEnabled(true);
    p.korak([&] { Funkcije::TabsMainRemove(this); });
    // The cards of the receipt's articles not yet read are not read for it.
    Zalihe::Kartica::Unapred::zaboraviUnete(this);
}

// ---------------------------------------------------------------------------------------
// Article entry

void frmPos::otkucano(QComboBox* c) {
    if (c->currentIndex() < 0) return;
    // Typing leaves nothing chosen until an entry is picked; the text stays as typed.
    Cuvar g(ComboPromena);
    const QString tekst = c->lineEdit()->text();
    const int kursor = c->lineEdit()->cursorPosition();
    c->setCurrentIndex(-1);
    c->setEditText(tekst);
    c->lineEdit()->setCursorPosition(kursor);
}

void frmPos::prikaziIzabrano(QComboBox* c, int i) {
    // A box given a text wider than itself shows the text's end: a chosen entry is read from
    // its start instead, and shows whole in the tip when it does not fit. Typing (nothing
    // chosen) keeps its own cursor.
    if (i < 0) {
        c->setToolTip(QString());
        return;
    }
    QLineEdit* e = c->lineEdit();
    e->setCursorPosition(0);
    const QString tekst = e->text();
    const QMargins m = e->textMargins();
    const bool staje = e->fontMetrics().horizontalAdvance(tekst) <= e->contentsRect().width() - m.left() - m.right() - 4;
    c->setToolTip(staje ? QString() : tekst);
}

void frmPos::prikaziZalihu(qint64 artikal, qint64 magacin) {
    // As the lists show quantities. A text wider than the label ends in "…" and shows whole as
    // the label's tip.
    const QString tekst = Funkcije::FormatBroja(Funkcije::StanjeArtikla(artikal, magacin).toDouble());
    const QString vidi =
        labZaliha->fontMetrics().elidedText(tekst, Qt::ElideRight, labZaliha->contentsRect().width() - 2 * labZaliha->margin());
    labZaliha->setText(vidi);
    labZaliha->setToolTip(vidi == tekst ? QString() : tekst);
}

void frmPos::prikaziZalihuICenu(int artikal) {
    if (artikal < 0 || artikal >= art_.id.size()) return;
    const qint64 a = art_.id[artikal];
    if (const qint64 m = id(mag_, comMag); m > 0) prikaziZalihu(a, m);
    if (const qint64 c = id(cen_, comCen); c > 0)
        txtCen->setText(Funkcije::BrojZaUnos(Funkcije::CenaArtikla(a, c).toDouble()));
}

void frmPos::izaberiArtikal(QComboBox* izabran, QComboBox* drugi) {
    if (ComboPromena) return;
    const int i = izabran->currentIndex();
    if (i < 0) return;
    if (!podesavanjaIzabrana()) {
        kasnije(Pos::porukaPodesavanja(), comMag);
        return;
    }
    Cuvar g(ComboPromena);
    drugi->setCurrentIndex(i);
    prikaziZalihuICenu(i);
}

void frmPos::Combo1_Click() { izaberiArtikal(Combo1, Combo2); }
void frmPos::Combo2_Click() { izaberiArtikal(Combo2, Combo1); }

bool frmPos::enterUKombu(QComboBox* c) {
    if (c->currentIndex() < 0) {
        // Nothing chosen: the first entry that begins with the typed text (else the first)
        // is chosen, which runs the combo's choice; a further Enter moves on.
        const QStringList& stavke = c == Combo1 ? art_.sifre : art_.nazivi;
        const int i = Pos::prvaPocinje(stavke, c->currentText());
        if (i >= 0) c->setCurrentIndex(i);
        return true;
    }
    if (c == Combo2) {
        if (!podesavanjaIzabrana()) {
            kasnije(Pos::porukaPodesavanja(), comMag);
            return true;
        }
        Cuvar g(ComboPromena);
        Combo1->setCurrentIndex(Combo2->currentIndex());
        prikaziZalihuICenu(Combo2->currentIndex());
    }
    txtKol->setFocus();
    return true;
}

void frmPos::comMag_Click() {
    // A warehouse change refreshes the chosen article's stock only; the price list stays.
    if (ComboPromena || Combo1->currentIndex() < 0) return;
    const int artikal = Combo1->currentIndex();
    if (artikal >= art_.id.size()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (const qint64 m = id(mag_, comMag); m > 0) prikaziZalihu(art_.id[artikal], m);
    QApplication::restoreOverrideCursor();
}

void frmPos::comCen_Click() {
    if (ComboPromena || Combo1->currentIndex() < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (const qint64 c = id(cen_, comCen); c > 0)
        txtCen->setText(Funkcije::BrojZaUnos(Funkcije::CenaArtikla(art_.id[Combo1->currentIndex()], c).toDouble()));
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------------
// Lines and totals

void frmPos::cmdUpis_Click() {
    Procedura p(kIme, QStringLiteral("cmdUpis_Click"));
    if (!predajIznos()) return;
    if (!podesavanjaIzabrana()) {
        poruka(Pos::porukaPodesavanja());
        comMag->setFocus();
        return;
    }
    const int i = Combo1->currentIndex();
    if (i < 0 || i >= art_.id.size()) {
        poruka(Pos::porukaBezArtikla());
        Combo1->setFocus();
        return;
    }
    QString odbijeno;
    const std::optional<Pos::Stavka> s =
        Pos::procitajStavku(art_.id[i], art_.sifre[i], art_.nazivi[i], txtKol->text(), txtCen->text(), txtRab->text(), &odbijeno);
    if (!s) {
        poruka(odbijeno);
        return;
    }
    {
        Cuvar g(ComboPromena);
        stavke_ << *s;
        // The receipt's save will need the article's card: read meanwhile.
        Zalihe::Kartica::Unapred::najavi(s->artikal, this);
        List1->addItem(Pos::tekstStavke(*s, P::Decimale));
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
        txtKol->setText(QStringLiteral("1"));
        txtCen->setText(QStringLiteral("0"));
        txtRab->setText(QStringLiteral("0"));
        labZaliha->clear();
        labZaliha->setToolTip(QString());
        poljaUKoraku();
    }
    osveziUkupno();
    Combo1->setFocus();
}

void frmPos::cmdBrisiStavku_Click() {
    const int i = List1->currentRow();
    if (i < 0 || i >= stavke_.size()) return;
    if (!predajIznos()) return;
    stavke_.removeAt(i);
    delete List1->takeItem(i);
    osveziUkupno();
    Combo1->setFocus();
}

void frmPos::osveziUkupno() {
    ZaUplatu = Pos::ukupno(stavke_);
    Label1[1]->setText(Funkcije::FormatBroja(ZaUplatu));
    labVrednost->setText(Funkcije::FormatBroja(ZaUplatu));
    // The whole total into the first payment row.
    placanja_->postaviIznos(0, ZaUplatu);
    uredanRed(0);
    prikaziPrimljeno();
}

void frmPos::prikaziPrimljeno() {
    Primljeno = Pos::primljeno(placanja_->redovi());
    Label1[3]->setText(Pos::iznosValute(Primljeno));
    Label1[5]->setText(Pos::iznosValute(Primljeno - ZaUplatu));
}

void frmPos::uredanRed(int red) {
    if (red >= 0 && red < placanja_->rowCount()) DataGrid1->setCurrentIndex(placanja_->index(red, ModelPlacanja::kIznos));
}

void frmPos::DataGrid1_KeyPress() {
    const int red = DataGrid1->currentIndex().isValid() ? DataGrid1->currentIndex().row() : 0;
    QList<Pos::Placanje> l = placanja_->redovi();
    const Pos::PosleEntera r = Pos::enter(l, red, ZaUplatu);
    placanja_->unesiIznose(l);
    uredanRed(r.red);
    prikaziPrimljeno();
    // On the last row the focus moves on, as a Tab would move it.
    if (r.dalje)
        QTimer::singleShot(0, DataGrid1, [g = DataGrid1] {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(g, &tab);
        });
}

void frmPos::Command1_Click() {
    // A pending amount is handed to its row (or refused) before the question.
    if (!predajIznos()) return;
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da želite da obrišete sve stavke sa računa?"),
                                  Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
        return;
    stavke_.clear();
    List1->clear();
    for (QLabel* l : {labVrednost, Label1[1], Label1[3], Label1[5]}) l->setText(QStringLiteral("0"));
    ZaUplatu = 0;
    Primljeno = 0;
    for (int i = 0; i < placanja_->rowCount(); ++i) placanja_->postaviIznos(i, 0);
    uredanRed(0);
    Combo1->setFocus();
}

// ---------------------------------------------------------------------------------------
// Save and leave

void frmPos::cmdSnimi_Click() {
    Procedura p(kIme, QStringLiteral("cmdSnimi_Click"));
    // The amount being typed is the receipt's too.
    if (!predajIznos()) return;
    Pos::Racun r;
    r.registar = registar_;
    r.magacin = id(mag_, comMag);
    r.cenovnik = id(cen_, comCen);
    r.partner = id(par_, comPar);
    r.stavke = stavke_;
    r.placanja = placanja_->redovi();
    r.datum = QDate::currentDate();
    r.vreme = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (const QString o = Pos::proveri(r); !o.isEmpty()) {
        poruka(o);
        // The focus goes where the refused value is typed.
        QWidget* polje = Combo1;
        if (o == Pos::porukaPodesavanja()) polje = comMag;
        else if (QString x; !Pos::povracaji(r.placanja, Pos::ukupno(r.stavke), &x)) polje = DataGrid1;
        polje->setFocus();
        return;
    }
    QString odbijeno;
    Pos::RezultatRacuna rez;
    // The cards of the receipt's articles are read first, without holding other instances.
    if (!Snimanje::upisiIzUrednika(p, [&] { rez = Pos::snimi(r); }, odbijeno, [&] { Pos::procitajUnapred(r); })) {
        if (!odbijeno.isEmpty()) poruka(odbijeno);
        return;
    }
    if (pod_.genFajl) pisiRacun(rez, r.placanja);
    snimljen_ = true;
    istovari();
    SnimljenDokument::objavi(r.registar, true, rez.id);
}

void frmPos::cmdOdustani_Click() { zatvori(); }

// ---------------------------------------------------------------------------------------
// The file-generation controls

void frmPos::Check1_Click() {
    pod_.genFajl = Check1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{comDrajver, txtFajl, cmdBrowse}) w->setEnabled(pod_.genFajl);
}

void frmPos::comDrajver_Click() {
    if (comDrajver->currentIndex() < 0) return;
    // The extension follows the driver wherever a file is named.
    pod_.drajver = comDrajver->currentText();
    // The payment kinds take the new driver's codes (cash is known by its code); the
    // amounts typed stay.
    Procedura p(kIme, QStringLiteral("comDrajver_Click"), OblikGreske::Opis);
    p.korak([&] { ucitajPlacanja(); });
}

void frmPos::ucitajPlacanja() {
    QString odbijeno;
    const QString kolona = Pos::kolonaDrajvera(QStringLiteral("placanje"), pod_.drajver, &odbijeno);
    if (kolona.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, odbijeno);
    QList<Pos::Placanje> l;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_id, ifnull(p_naziv, ''), ifnull(") + kolona +
                              QStringLiteral(", '') FROM placanje ORDER BY p_id"));
    while (Sql::sledeci(q)) l << Pos::Placanje{q.value(0).toLongLong(), q.value(1).toString(), 0.0, q.value(2).toString()};
    for (Pos::Placanje& n : l)
        for (const Pos::Placanje& s : placanja_->redovi())
            if (s.id == n.id) n.iznos = s.iznos;
    const QModelIndex tekuci = DataGrid1->currentIndex();
    placanja_->postavi(l, QStringLiteral("p_") + pod_.drajver);
    if (tekuci.isValid() && tekuci.row() < placanja_->rowCount()) DataGrid1->setCurrentIndex(placanja_->index(tekuci.row(), tekuci.column()));
}

void frmPos::cmdBrowse_Click() {
    // A folder is chosen: the files' names come from the program.
    const QString izbor = Dijalozi::tekuci().izaberiFolder(QStringLiteral("Putanja za smeštanje POS fajla"),
                                                            QFileInfo(pod_.fajl).absolutePath());
    if (izbor.isEmpty()) return;
    pod_.fajl = QFileInfo(izbor).absoluteFilePath() + QStringLiteral("/#broj#");
    txtFajl->setText(pod_.fajl);
}

// ---------------------------------------------------------------------------------------
// Keys

bool frmPos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == txtKol || o == txtCen || o == txtRab)) {
        // Typing replaces the proposed value, however the box got the focus.
        auto* t = static_cast<QLineEdit*>(o);
        QTimer::singleShot(0, t, [t] { t->selectAll(); });
        return false;
    }
    if (e->type() != QEvent::KeyPress) return Prozor::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    QObject* izvor = o;
    if (o == Combo1->lineEdit()) izvor = Combo1;
    if (o == Combo2->lineEdit()) izvor = Combo2;
    // F2, F3 and F5 move between the frames from every control with a key handler.
    const bool saKljucem = izvor == Combo1 || izvor == Combo2 || izvor == txtKol || izvor == txtCen || izvor == txtRab ||
                           izvor == List1 || izvor == DataGrid1 || izvor == comMag || izvor == comCen || izvor == Check1 ||
                           izvor == comDrajver || izvor == cmdBrowse;
    if (saKljucem) {
        QWidget* cilj = k->key() == Qt::Key_F2   ? static_cast<QWidget*>(DataGrid1)
                        : k->key() == Qt::Key_F3 ? static_cast<QWidget*>(Combo1)
                        : k->key() == Qt::Key_F5 ? static_cast<QWidget*>(comMag)
                                                 : nullptr;
        if (cilj) {
            cilj->setFocus();
            return true;
        }
    }
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return Prozor::eventFilter(o, e);
    if (izvor == Combo1 || izvor == Combo2) return enterUKombu(static_cast<QComboBox*>(izvor));
    const QList<QPair<QWidget*, QWidget*>> red = {{txtKol, txtCen}, {txtCen, txtRab}, {txtRab, cmdUpis}};
    for (const auto& [polje, sledece] : red)
        if (o == polje) {
            sledece->setFocus();
            return true;
        }
    if (o == DataGrid1) {
        // An Enter that ends a cell editor comes here after the editor has let it pass: the
        // editor's closing runs the handler once the typed amount is in its row.
        for (QWidget* w : DataGrid1->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden()) return false;
        DataGrid1_KeyPress();
        return true;
    }
    return Prozor::eventFilter(o, e);
}

void frmPos::keyPressEvent(QKeyEvent* e) {
    // The window's own keys, while no control has the focus: a key a control leaves (the
    // partner list's, a button's) comes here too and does nothing.
    if (QWidget* f = QApplication::focusWidget(); f && f != this) {
        Prozor::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F2: DataGrid1->setFocus(); return;
    case Qt::Key_F3: Combo1->setFocus(); return;
    case Qt::Key_F5: comMag->setFocus(); return;
    default: Prozor::keyPressEvent(e);
    }
}

// ---------------------------------------------------------------------------------------
// Settings and fiscal files

void frmPos::citajPodesavanja() {
    pod_ = Pos::citaj();
    for (const QString& o : pod_.poruke) poruka(o);
    Check1->setChecked(pod_.genFajl);
    Check1_Click();
    comDrajver->setCurrentIndex(comDrajver->findText(pod_.drajver));
    txtFajl->setText(pod_.fajl);
}

void frmPos::pisiPodesavanja() {
    auto izabran = [this](const QList<Pos::Unos>& l, const QComboBox* c) -> std::optional<qint64> {
        const qint64 i = id(l, c);
        return i > 0 ? std::optional<qint64>(i) : std::nullopt;
    };
    pod_.magacin = izabran(mag_, comMag);
    pod_.cene = izabran(cen_, comCen);
    pod_.partner = izabran(par_, comPar);
    if (const QString o = Pos::snimi(pod_); !o.isEmpty()) poruka(o);
}

void frmPos::pisiPozdrav() {
    if (const Pos::FiskalniRezultat r = Pos::pisiPozdrav(pod_); !r.poruka.isEmpty()) poruka(r.poruka);
}

void frmPos::pisiRacun(const Pos::RezultatRacuna& rez, const QList<Pos::Placanje>& placanja) {
    QList<Pos::StavkaRacuna> stavke;
    // Each line with the VAT rate it was stored with.
    for (int i = 0; i < stavke_.size(); ++i) {
        const Pos::Stavka& s = stavke_[i];
        stavke << Pos::StavkaRacuna{s.naziv, s.kolicina, s.cena, s.rabat, rez.porezi.value(i)};
    }
    QList<Pos::Uplata> uplate;
    for (const Pos::Placanje& x : placanja)
        if (x.iznos != 0) uplate << Pos::Uplata{x.id, x.iznos};
    const Pos::FiskalniRezultat r = Pos::pisiRacun(pod_, rez.prefiks + rez.broj, stavke, uplate);
    // The sale stays whatever the file's fate; a refusal or notice is said.
    if (!r.poruka.isEmpty()) poruka(r.poruka);
}
