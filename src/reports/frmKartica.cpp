#include "reports/frmKartica.h"

#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/IzvozExcel.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "reports/Pregled.h"
#include "reports/StampaDokumenta.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyle>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <cmath>
#include <limits>

namespace P = Promenljive;
using namespace Izvestaji;

namespace {
const QString kIme = QStringLiteral("frmKartica");
constexpr double kSkriveno = 14, kNajuza = 15, kGrupisanje = 30, kStampa = 20;
// The rows of a run the viewer keeps; those after them are read again as the grid reaches them.
constexpr int kZadrzanih = 4096;
// A text column of the books narrowed to keep the amounts in sight keeps at least this width.
constexpr double kNajuziTekst = 1200;
constexpr double kMrezaLevo = 120, kMrezaVrh = 360, kNatpisVisina = 255, kDugmeVisina = 320;
const QString kUzorak = QStringLiteral("neki tekst za koji merimo sirinu");

// The width a total's label needs for its whole text: the text, the frame and a little room.
int sirinaNatpisa(const QLabel* l) {
    if (l->text().isEmpty()) return 0;
    return int(std::ceil(QFontMetricsF(l->font()).horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2));
}

QString brojBezNula(double d) {
    QString s = Funkcije::SrpskiLokal().toString(d, 'f', 4);
    const QChar zarez = Funkcije::SrpskiLokal().decimalPoint().at(0);
    if (s.contains(zarez)) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(zarez)) s.chop(1);
    }
    return s;
}
}  // namespace

frmKartica::frmKartica(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setWindowTitle(QStringLiteral("Kartica"));
    setFont(fontProzora());
    // Each control is made in the window, whose font it takes as it is made: one moved into
    // the window afterwards would be given the font again, and the grouping box would make
    // its list's pop-up for it.
    auto smesti = [this](QWidget* w, const char* ime, double l, double t, double s, double v) {
        w->setObjectName(QString::fromLatin1(ime));
        Twips::postaviGeometriju(w, l, t, s, v);
    };
    txtFilter = new QLineEdit(QStringLiteral("filter..."), this);
    smesti(txtFilter, "txtFilter", 120, 0, 1815, 285);
    chkFilter = new QCheckBox(QStringLiteral("Filter"), this);
    smesti(chkFilter, "chkFilter", 1920, 15, 735, 255);
    Label2 = new QLabel(QStringLiteral("Grupisanje:"), this);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    smesti(Label2, "Label2", 2640, 35, 975, 250);
    cbGroup = new QComboBox(this);
    cbGroup->setEditable(false);
    smesti(cbGroup, "cbGroup", 3600, 0, 2895, 315);
    cmdFont = new QPushButton(QStringLiteral("Font:"), this);
    smesti(cmdFont, "cmdFont", 6120, 0, 1815, 375);
    DataGrid1 = new QTableView(this);
    smesti(DataGrid1, "DataGrid1", kMrezaLevo, kMrezaVrh, 7815, 4575);
    DataGrid1->horizontalHeader()->setMinimumSectionSize(0);
    for (int i = 0; i < kNatpisa; ++i) {
        Label1[i] = new QLabel(this);
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFrameShape(QFrame::Box);
        natpisLevo_[i] = 120 + 840 * i;
        natpisSirina_[i] = 855;
        smesti(Label1[i], QStringLiteral("Label1_%1").arg(i).toLatin1().constData(), natpisLevo_[i], 5040, 855,
               kNatpisVisina);
        Label1[i]->hide();
    }
    cmdStampa = new QPushButton(QStringLiteral("Štam&pa"), this);
    smesti(cmdStampa, "cmdStampa", 120, 5400, 855, kDugmeVisina);
    cmdExportExcel = new QPushButton(QStringLiteral("&Export u Excel"), this);
    smesti(cmdExportExcel, "cmdExportExcel", 960, 5400, 1215, kDugmeVisina);
    cmdIzlaz = new QPushButton(QStringLiteral("&Izlaz"), this);
    smesti(cmdIzlaz, "cmdIzlaz", 2160, 5400, 855, kDugmeVisina);
    resize(Twips::uPiksele(8190, this), Twips::uPiksele(6675, this));
    setTabOrder(cmdStampa, cmdExportExcel);
    setTabOrder(cmdExportExcel, cmdIzlaz);
    setTabOrder(cmdIzlaz, DataGrid1);

    mreza_ = new ListaMreza(DataGrid1, this);
    // Each run reads the report's rows once: they are counted and the columns fitted from
    // that read.
    model()->citajCelo(kZadrzanih, &krajnosti_);
    model()->nastavljajPoBroju();
    // The viewer's order is the builder's: a heading click sorts nothing.
    DataGrid1->horizontalHeader()->setSectionsClickable(false);
    connect(chkFilter, &QCheckBox::toggled, this, &frmKartica::chkFilter_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmKartica::cmdStampa_Click);
    connect(cmdExportExcel, &QPushButton::clicked, this, &frmKartica::cmdExportExcel_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmKartica::cmdFont_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmKartica::cmdIzlaz_Click);
    connect(DataGrid1, &QTableView::doubleClicked, this, &frmKartica::DataGrid1_DblClick);
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { DataGrid1_ColResize(); });
    // The totals follow the columns as the grid scrolls sideways or its heading moves.
    connect(DataGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { rasporediNatpise(true); });
    DataGrid1->horizontalHeader()->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{txtFilter, DataGrid1, cmdStampa, cmdExportExcel, cmdIzlaz, this})
        w->installEventFilter(this);
}

void frmKartica::registruj() { RegistarProzora::registrujVrstu(kIme, [] { return new frmKartica; }, true); }

frmKartica* frmKartica::ucitaj() { return qobject_cast<frmKartica*>(RegistarProzora::ucitaj(kIme)); }

ListaModel* frmKartica::model() const { return mreza_->model(); }

QTableView* frmKartica::mrezaRasporeda() const { return raspored_ ? DataGrid1 : nullptr; }

template <typename F>
void frmKartica::saRasporedom(F f) {
    raspored_ = true;
    f();
    raspored_ = false;
}

double frmKartica::sirina(int k) const { return k >= 0 && k < sirine_.size() ? sirine_[k] : 0; }

void frmKartica::postaviSirinu(int k, double twips) {
    if (k < 0 || k >= model()->columnCount()) return;
    if (sirine_.size() <= k) sirine_.resize(k + 1);
    sirine_[k] = twips;
    // Under 15 twips a column is out of sight: no pixel of it shows.
    const QSignalBlocker b(DataGrid1->horizontalHeader());
    DataGrid1->setColumnWidth(k, twips < kNajuza ? 0 : Twips::uPiksele(twips, DataGrid1));
}

// What the grid now shows, back into twips: a column whose pixels still match its twips
// keeps them, so 14 stays 14.
void frmKartica::sinhronizujSirine() {
    const int n = model()->columnCount();
    sirine_.resize(n);
    for (int k = 0; k < n; ++k) {
        const int px = DataGrid1->columnWidth(k);
        const int bilo = sirine_[k] < kNajuza ? 0 : Twips::uPiksele(sirine_[k], DataGrid1);
        if (px == bilo && sirine_[k] > 0) continue;
        // A column of a pixel or none (a hidden one as a layout file gives it back) is hidden.
        const double tw = Twips::uTwips(px, DataGrid1);
        sirine_[k] = tw <= kNajuza ? kSkriveno : tw;
    }
}

// The builder's statement as it was given, read in its own order (the model goes on past the
// rows read by their count): a sub-query (its parts may hold their own ORDER BY), which the
// filter narrows by the fields' names. Nothing follows it: a LIMIT after the sub-query would
// have SQLite sort its rows into a B-tree of their own instead of its sorter.
UpitListe frmKartica::kakoJeDat() const {
    const DeoUpita osnovni = KarOsnovni.naredba();
    UpitListe u;
    u.select = DeoUpita(QStringLiteral("SELECT * FROM (") + osnovni.sql + QStringLiteral(")"), osnovni.vrednosti);
    return u;
}

void frmKartica::sakrijKolone() {
    for (int k : skriveneKolone(vrsta_)) postaviSirinu(k, kSkriveno);
    const auto s = sirineKolona(vrsta_);
    for (auto it = s.begin(); it != s.end(); ++it) postaviSirinu(it.key(), it.value());
}

bool frmKartica::Ucitavanje(Procedura&) {
    // The load tells its failures in the short box: Yes goes on, No leaves the load.
    Procedura p(kIme, QStringLiteral("Form_Load"), OblikGreske::Kratki);
    vrsta_ = P::Vrsta;
    zaglavlje_ = Predaja::Zaglavlje;
    const QList<KolonaListe> predato = Predaja::Kolone;
    Predaja::resetuj();
    KarOsnovni = {P::KarSelect, P::KarWhere, P::KarOrder, P::KarSmer};
    QList<KolonaListe> kolone;
    bool upit = false;
    p.korak([&] {
        kolone = vrsteKolona(KarOsnovni.naredba(), predato);
        upit = true;
    });
    if (p.zavrsena()) return false;
    if (!upit) {
        // A query the database refuses is told once: the viewer stays, with no rows.
        mreza_->postavi({}, kakoJeDat());
        napisFonta();
        cbGroup->clear();
        cbGroup->addItem(QString());
        cbGroup->setCurrentIndex(-1);
        return true;
    }
    for (int k : kolonePoFormatu(vrsta_, int(kolone.size()))) kolone[k].vrsta = VrstaKolone::Broj;
    for (KolonaListe& k : kolone) k.izraz.clear();
    mreza_->postavi(kolone, kakoJeDat());
    if (!mreza_->osvezi(OblikGreske::Kratki)) return false;
    sirine_.fill(0, model()->columnCount());
    sinhronizujSirine();
    if (model()->rowCount() > 0) sakrijKolone();
    for (int i = 0; i < kNatpisa && i < model()->columnCount(); ++i) Label1[i]->show();
    rasporediNatpise(false);
    napisFonta();
    Form_DblClick();
    cbGroup->clear();
    cbGroup->addItem(QString());
    for (int i = 0; i < model()->columnCount(); ++i) {
        const double s = i < kNatpisa ? natpisSirina_[i] : sirina(i);
        if (s > kGrupisanje) cbGroup->addItem(model()->polja().at(i));
    }
    cbGroup->setCurrentIndex(-1);
    cmdStampa->setFocus();
    return true;
}

void frmKartica::Istovarivanje(Procedura&) {
    raspored_ = true;  // the unload writes the layout file
    P::Naslov.clear();
    P::FontFaktor = 1;
}

void frmKartica::podebljaj(const QList<int>& natpisi) {
    for (int i : natpisi) {
        if (i < 0 || i >= kNatpisa) continue;
        QFont f = Label1[i]->font();
        f.setBold(true);
        Label1[i]->setFont(f);
    }
}

void frmKartica::prosiriBrojeve() {
    ListaModel* m = model();
    const int n = m->columnCount();
    QList<int> brojevi;
    for (int k = 0; k < n; ++k)
        if (m->vrsta(k) == VrstaKolone::Broj && sirina(k) >= kNajuza) brojevi << k;
    // Any other shown column takes the whole of its total ("Saldo: " and the balance).
    bool promena = false;
    auto prosiri = [&](int k, int potrebno) {
        if (DataGrid1->columnWidth(k) >= potrebno) return;
        postaviSirinu(k, Twips::uTwips(potrebno, DataGrid1));
        // The twips may round back a pixel short: the pixels decide.
        if (DataGrid1->columnWidth(k) < potrebno) {
            const QSignalBlocker b(DataGrid1->horizontalHeader());
            DataGrid1->setColumnWidth(k, potrebno);
        }
        promena = true;
    };
    for (int k = 0; k < n && k < kNatpisa; ++k)
        if (!brojevi.contains(k) && sirina(k) >= kNajuza && !Label1[k]->isHidden()) prosiri(k, sirinaNatpisa(Label1[k]));
    auto kraj = [&] {
        if (!promena) return;
        sinhronizujSirine();
        postaviNatpise();
    };
    if (brojevi.isEmpty()) return kraj();
    // The smallest and the largest value of each over every row of the query now shown: the
    // widest text is one of them (a minus sign and more digits). The rows were measured as
    // they were read; a read cut short asks the database.
    QVariantList vrednosti;
    if (krajnosti_.cele()) {
        for (int k : brojevi) vrednosti << krajnosti_.najmanja(k) << krajnosti_.najveca(k);
    } else {
        QStringList imena, krajnosti;
        for (int k = 0; k < n; ++k) imena << QStringLiteral("k%1").arg(k);
        for (int k : brojevi) krajnosti << QStringLiteral("min(k%1), max(k%1)").arg(k);
        const DeoUpita upit = m->upitKojiRadi().naredba();
        QSqlQuery q = Sql::izvrsi(QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (") + upit.sql +
                                      QStringLiteral(") SELECT ") + krajnosti.join(QLatin1Char(',')) + QStringLiteral(" FROM q"),
                                  upit.vrednosti);
        if (!q.next()) return kraj();
        for (int j = 0; j < 2 * brojevi.size(); ++j) vrednosti << q.value(j);
    }
    // What a cell and a label take beside their text: the cell's text margins and grid line,
    // the label's frame.
    const int okoCelije = 2 * (DataGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DataGrid1) + 1) + 2;
    const QFontMetricsF celija(DataGrid1->font());
    for (int i = 0; i < brojevi.size(); ++i) {
        const int k = brojevi[i];
        double px = 0;
        for (int j : {2 * i, 2 * i + 1})
            px = std::max(px, celija.horizontalAdvance(Lista::tekstVrednosti(vrednosti.at(j), VrstaKolone::Broj)) + okoCelije);
        // The heading whole: a right-aligned caption a pixel too wide loses its first letter.
        QStyleOptionHeader naslov;
        naslov.initFrom(DataGrid1->horizontalHeader());
        naslov.section = k;
        naslov.text = m->headerData(k, Qt::Horizontal).toString();
        naslov.fontMetrics = DataGrid1->horizontalHeader()->fontMetrics();
        px = std::max<double>(px, DataGrid1->horizontalHeader()
                                      ->style()
                                      ->sizeFromContents(QStyle::CT_HeaderSection, &naslov, QSize(), DataGrid1->horizontalHeader())
                                      .width());
        if (k < kNatpisa) px = std::max<double>(px, sirinaNatpisa(Label1[k]));
        prosiri(k, int(std::ceil(px)));
    }
    kraj();
}

void frmKartica::postaviNatpise() {
    rasporediNatpise(true);
    if (vrsta_.toUpper() != QLatin1String("DP")) return;
    // Documents by payment kind: label 0 hidden and of no width.
    natpisSirina_[0] = 0;
    Label1[0]->hide();
}

void frmKartica::postaviZbirove(const QList<QPair<int, double>>& zbirovi, const QList<int>& podebljani) {
    for (const auto& [i, v] : zbirovi)
        if (i >= 0 && i < kNatpisa) Label1[i]->setText(Funkcije::FormatBroja(v));
    podebljaj(podebljani);
    Procedura p(kIme, QStringLiteral("Form_DblClick"), OblikGreske::Kratki);
    p.korak([&] { prosiriBrojeve(); });
}

std::optional<QList<QPair<int, double>>> frmKartica::zbiroviCitanja(const QList<int>& kolone) const {
    QList<QPair<int, double>> z;
    for (int k : kolone) {
        const std::optional<double> zbir = krajnosti_.zbir(k);
        if (!zbir) return std::nullopt;
        z.append({k, *zbir});
    }
    return z;
}

void frmKartica::postaviNatpis(int i, const QString& tekst) {
    if (i < 0 || i >= kNatpisa) return;
    Label1[i]->setText(tekst);
    Procedura p(kIme, QStringLiteral("Form_DblClick"), OblikGreske::Kratki);
    p.korak([&] { prosiriBrojeve(); });
}

void frmKartica::napisFonta() {
    const QFont f = DataGrid1->font();
    cmdFont->setText(QStringLiteral("Font: ") + f.family() + QLatin1Char(' ') + brojBezNula(f.pointSizeF()));
    rasporediVrh();
}

void frmKartica::rasporediNatpise(bool zadnji) {
    if (!mreza_ || !model()) return;
    const int n = std::min(model()->columnCount(), kNatpisa);
    // Each total stands exactly under its column's heading as the grid now shows it
    // (scrolled, resized).
    const QHeaderView* h = DataGrid1->horizontalHeader();
    const int x0 = DataGrid1->x() + h->x();
    // What of the row of totals shows: the part under the grid's columns as they are in
    // sight; a total of a column cut by the grid's edge is cut with it.
    const int vidiOd = DataGrid1->x() + DataGrid1->viewport()->x();
    const int vidiDo = vidiOd + DataGrid1->viewport()->width();
    auto smesti = [&](int i, int x, int w) {
        natpisLevo_[i] = Twips::uTwips(x, this);
        // A total wider than its column is never cut: its label reaches on to the left, over
        // the free room before it, and stands above its neighbour.
        const int potrebno = w > 0 ? sirinaNatpisa(Label1[i]) : 0;
        if (potrebno > w) {
            x -= potrebno - w;
            w = potrebno;
            Label1[i]->raise();
        }
        QLabel* l = Label1[i];
        l->setGeometry(x, l->y(), w, l->height());
        const int od = std::max(0, vidiOd - x), doX = std::min(w, vidiDo - x);
        if (od <= 0 && doX >= w) l->clearMask();
        else if (doX > od) l->setMask(QRegion(od, 0, doX - od, l->height()));
        else l->setMask(QRegion(-2, -2, 1, 1));  // wholly out of sight: nothing of it shows
    };
    const int vrh = DataGrid1->geometry().bottom() + 1;
    for (QLabel* l : Label1) l->setGeometry(l->x(), vrh, l->width(), Twips::uPiksele(kNatpisVisina, this));
    for (int i = 0; i < n; ++i) {
        natpisSirina_[i] = sirina(i);
        smesti(i, x0 + h->sectionViewportPosition(i), h->isSectionHidden(i) ? 0 : h->sectionSize(i));
    }
    if (zadnji && n < kNatpisa && n > 0)
        smesti(n, x0 + h->sectionViewportPosition(n - 1) + h->sectionSize(n - 1), Twips::uPiksele(natpisSirina_[n], this));
}

void frmKartica::Form_DblClick() {
    Procedura p(kIme, QStringLiteral("Form_DblClick"), OblikGreske::Kratki);
    const QString gore = vrsta_.toUpper(), dole = vrsta_.toLower();
    const int n = model()->columnCount();
    if (gore == QLatin1String("UI")) {
        saRasporedom([&] { p.korak([&] { ucitajRaspored(); }); });
        sinhronizujSirine();
        p.korak([&] { prosiriBrojeve(); });
        return;
    }
    if (gore == QLatin1String("DP")) {
        postaviSirinu(0, kSkriveno);
        for (int i = 1; i < n; ++i) postaviSirinu(i, 1200);
        // A fixed width gives way to a wider number.
        if (!p.korak([&] { prosiriBrojeve(); })) return;
        postaviNatpise();
        return;
    }
    QList<int> skriveni;
    if (dole == QLatin1String("kif")) skriveni = {0, 16};
    if (dole == QLatin1String("kuf")) skriveni = {0, 18};
    for (int k : skriveni) {
        postaviSirinu(k, kSkriveno);
        if (k < kNatpisa) Label1[k]->hide();
    }
    p.korak([&] { mreza_->prilagodiKolone(); });
    sinhronizujSirine();
    rasporediNatpise(true);
    // The fitting measures in the window's font by the largest value; a number column also
    // takes its smallest value and its total in the fonts they show in.
    p.korak([&] { prosiriBrojeve(); });
    if (dole == QLatin1String("kif") || dole == QLatin1String("kuf") || dole == QLatin1String("kepu")) suziTekstove();
}

void frmKartica::suziTekstove() {
    ListaModel* m = model();
    const int n = m->columnCount();
    QHeaderView* h = DataGrid1->horizontalHeader();
    // What the other columns take; the text columns share the rest of the grid's width.
    int ostali = 0;
    QList<int> tekstovi;
    QHash<int, int> najmanje;
    for (int k = 0; k < n; ++k) {
        if (sirina(k) < kNajuza || h->isSectionHidden(k)) continue;
        const VrstaKolone v = m->vrsta(k);
        if (v != VrstaKolone::Tekst && v != VrstaKolone::Memo) {
            ostali += DataGrid1->columnWidth(k);
            continue;
        }
        // Never below its heading, nor below a width that shows a word or two.
        QStyleOptionHeader o;
        o.initFrom(h);
        o.section = k;
        o.text = m->headerData(k, Qt::Horizontal).toString();
        o.fontMetrics = h->fontMetrics();
        const int naslov = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), h).width();
        najmanje[k] = std::max({naslov, Twips::uPiksele(kNajuziTekst, DataGrid1), k < kNatpisa ? sirinaNatpisa(Label1[k]) : 0});
        tekstovi << k;
    }
    const int slobodno = DataGrid1->viewport()->width() - ostali;
    auto uzeto = [&](int granica) {
        int z = 0;
        for (int k : tekstovi) z += std::min(DataGrid1->columnWidth(k), std::max(granica, najmanje[k]));
        return z;
    };
    if (tekstovi.isEmpty() || uzeto(std::numeric_limits<int>::max()) <= slobodno) return;
    // The widest cap at which the text columns fit: the wide ones give way first.
    int dole = 0, gore = 0;
    for (int k : tekstovi) gore = std::max(gore, DataGrid1->columnWidth(k));
    while (gore - dole > 1) {
        const int sredina = (dole + gore) / 2;
        (uzeto(sredina) <= slobodno ? dole : gore) = sredina;
    }
    bool promena = false;
    for (int k : tekstovi) {
        const int w = std::max(dole, najmanje[k]);
        if (w >= DataGrid1->columnWidth(k)) continue;
        postaviSirinu(k, Twips::uTwips(w, DataGrid1));
        promena = true;
    }
    if (!promena) return;
    sinhronizujSirine();
    postaviNatpise();
}

void frmKartica::DataGrid1_ColResize() {
    sinhronizujSirine();
    rasporediNatpise(true);
}

void frmKartica::chkFilter_Click() {
    Procedura p(kIme, QStringLiteral("chkFilter_Click"));
    if (!FilterAktivan) {
        saRasporedom([&] { p.korak([&] { snimiRaspored(); }); });
        if (p.zavrsena()) return;
        const QString tekst = txtFilter->text();
        FilterAktivan = true;
        saRasporedom([&] { mreza_->filtriraj(tekst); });
    } else {
        FilterAktivan = false;
        saRasporedom([&] { mreza_->iskljuciFilter(); });
    }
    txtFilter->setFocus();
    txtFilter->selectAll();
    sinhronizujSirine();
    const int n = model()->columnCount();
    if (model()->rowCount() > 0) sakrijKolone();
    // The totals that follow the filter follow it to no row too: a sum over nothing is 0.
    Zbirovi z;
    if (!p.korak([&] { z = zbiroviFiltera(vrsta_, model()->upitKojiRadi().naredba(), n, zaglavlje_.maloprodaja); })) return;
    for (auto it = z.natpisi.begin(); it != z.natpisi.end(); ++it)
        if (it.key() < kNatpisa) Label1[it.key()]->setText(it.value());
    podebljaj(z.podebljani.values());
    for (int i = 0; i < n && i < kNatpisa; ++i) Label1[i]->show();
    rasporediNatpise(false);
    Form_DblClick();
}

StampaPregleda frmKartica::stampa() const {
    StampaPregleda s;
    s.vrsta = vrsta_;
    s.naslov = P::Naslov;
    s.filter = chkFilter->isChecked();
    s.tekstFiltera = txtFilter->text();
    s.grupa = cbGroup->currentText();
    s.font = DataGrid1->font();
    s.zaglavlje = zaglavlje_;
    for (int i = 0; i < kNatpisa; ++i) s.zbirovi << Label1[i]->text();
    s.mreza = mrezaListe(model(), [this](int k) { return sirina(k); });
    return s;
}

void frmKartica::cmdStampa_Click() {
    // Each failure is told in an OK box ("<broj><opis>") and the print goes on: a firm that
    // cannot be read leaves the firm line empty.
    Procedura p(kIme, QStringLiteral("cmdStampa_Click"), OblikGreske::ObavestenjeSpojeno);
    QString firma;
    p.korak([&] { firma = nazivFirme(); });
    Izvestaj r;
    bool pripremljen = false;
    p.korak([&] {
        r = pripremiStampu(stampa(), firma);
        pripremljen = true;
    });
    if (pripremljen) Pregled::prikazi(r);
}

QString frmKartica::izveziExcel() const {
    ListaModel* m = model();
    const DeoUpita upit = m->upitKojiRadi().naredba();
    QList<int> kolone;
    QStringList naslovi, formati;
    for (int k = 0; k < m->columnCount(); ++k) {
        if (sirina(k) <= kStampa) continue;
        kolone << k;
        // An amount shows as the grid shows it, every digit kept.
        formati << IzvozExcel::formatKolone(m->kolona(k));
        // A stored code heads its column under its own text, not the field's name.
        const QString ime = m->kolona(k).naslov.isEmpty() ? m->polja().at(k) : m->kolona(k).naslov;
        naslovi << (m->kolona(k).vrsta == VrstaKolone::Memo ? ime.left(3) : ime);
    }
    // Every row of the query as it runs now; dates as date cells.
    QSqlQuery q = Sql::izvrsi(upit.sql, upit.vrednosti);
    // Made once the statement runs: one that fails leaves no temporary folder behind.
    const QString put = IzvozExcel::privremenaPutanja(QStringLiteral("Kartica"));
    IzvozExcel::upisi(put, naslovi, [&](QVector<QVariant>& red) {
        if (!Sql::sledeci(q)) return false;
        red.clear();
        for (int k : kolone) {
            QVariant v = q.value(k);
            if (m->kolona(k).vrsta == VrstaKolone::Datum && !v.isNull()) {
                const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
                if (d.isValid()) v = d;
            }
            red << v;
        }
        return true;
    }, {}, formati);
    return put;
}

void frmKartica::cmdExportExcel_Click() {
    Procedura p(kIme, QStringLiteral("cmdExportExcel_Click"));
    QString put;
    if (!p.korak([&] { put = izveziExcel(); })) return;
    IzvozExcel::otvori(put);
}

void frmKartica::cmdFont_Click() {
    const double staro = QFontMetricsF(font()).horizontalAdvance(kUzorak);
    const auto izbor = Dijalozi::tekuci().font(DataGrid1->font());
    if (!izbor) return;
    const QFont& f = *izbor;
    DataGrid1->setFont(f);
    DataGrid1->horizontalHeader()->setFont(f);
    cmdFont->setFont(f);
    setFont(f);
    for (QLabel* l : Label1) l->setFont(f);
    napisFonta();
    const double novo = QFontMetricsF(font()).horizontalAdvance(kUzorak);
    if (staro > 0) P::FontFaktor = novo / staro;
    Form_DblClick();
}

void frmKartica::cmdIzlaz_Click() { istovari(); }

void frmKartica::DataGrid1_DblClick() {
    Procedura p(kIme, QStringLiteral("DataGrid1_DblClick"));
    const int red = DataGrid1->currentIndex().row();
    if (red < 0 || red >= model()->rowCount()) return;
    QVector<QVariant> vrednosti;
    for (int k = 0; k < model()->columnCount(); ++k) vrednosti << model()->vrednost(red, k);
    std::optional<DokumentReda> d;
    if (!p.korak([&] { d = dokumentReda(vrsta_, vrednosti); }) || !d) return;
    StampajDokument(d->id, d->vrsta, 0);
}

void frmKartica::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
    const int levo = Twips::uPiksele(kMrezaLevo, this), vrh = Twips::uPiksele(kMrezaVrh, this);
    const int natpis = Twips::uPiksele(kNatpisVisina, this), dugme = Twips::uPiksele(kDugmeVisina, this);
    const int sirina = std::max(0, width() - 2 * levo), visina = std::max(0, height() - 2 * vrh - natpis - dugme);
    DataGrid1->setGeometry(levo, vrh, sirina, visina);
    for (QLabel* l : Label1) l->move(l->x(), vrh + visina);
    const int dugmad = vrh + visina + natpis + Twips::uPiksele(80, this);
    for (QPushButton* b : {cmdStampa, cmdExportExcel, cmdIzlaz}) b->move(b->x(), dugmad);
    rasporediVrh();
    rasporediNatpise(true);
}

void frmKartica::rasporediVrh() {
    // The font button as wide as its caption at the grid's right edge, never over the grouping
    // box: the box gives way where the window is narrow.
    const int levo = Twips::uPiksele(kMrezaLevo, this), razmak = Twips::uPiksele(60, this);
    const int dugme = std::max(Twips::uPiksele(1815, this), cmdFont->sizeHint().width());
    const int desno = std::max(levo + DataGrid1->width(), cbGroup->x() + Twips::uPiksele(900, this) + razmak + dugme);
    cbGroup->resize(std::clamp(desno - dugme - razmak - cbGroup->x(), 0, Twips::uPiksele(2895, this)), cbGroup->height());
    cmdFont->setGeometry(std::max(desno - dugme, cbGroup->geometry().right() + 1 + razmak), cmdFont->y(), dugme,
                         cmdFont->height());
}

bool frmKartica::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F3) {
            if (o == txtFilter) DataGrid1->setFocus();
            else txtFilter->setFocus();
            return true;
        }
        if (o == txtFilter && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            chkFilter->toggle();
            return true;
        }
        if (k->key() == Qt::Key_Escape && o != DataGrid1) {
            cmdIzlaz->click();
            return true;
        }
    }
    if (o == DataGrid1->horizontalHeader() && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        rasporediNatpise(true);
    if (e->type() == QEvent::FocusIn && o == txtFilter) QMetaObject::invokeMethod(txtFilter, &QLineEdit::selectAll, Qt::QueuedConnection);
    return ProzorListe::eventFilter(o, e);
}

void frmKartica::mouseDoubleClickEvent(QMouseEvent* e) {
    ProzorListe::mouseDoubleClickEvent(e);
    Form_DblClick();
}
