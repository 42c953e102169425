/*
 * Measures how soon a write to the articles table shows in a grid that reads the same table.
 * Loading gives the grid its columns and query, which the later re-reads use. The button then
 * inserts the test articles one by one and deletes them in the same order, waiting after each
 * write for the row count to move away from the count before it. Once writing has begun, a failed
 * step leaves through the shared cleanup.
 */
#include "tools/frmProvera.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/ProzorListe.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "tools/Provera.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kIme = QStringLiteral("frmProvera");
constexpr double kSirina = 7200, kVisina = 6000;
}  // namespace

frmProvera::frmProvera(QWidget* roditelj) : Prozor(kIme, roditelj) {
    setCaption(QStringLiteral("Form1"));
    resize(Twips::uPiksele(kSirina, this), Twips::uPiksele(kVisina, this));
    ListAccess = new QListWidget(this);
    ListAccess->setObjectName(QStringLiteral("ListAccess"));
    DataGridAccess = new QTableView(this);
    DataGridAccess->setObjectName(QStringLiteral("DataGridAccess"));
    // The list grid: read-only, one row per wheel notch.
    lista_ = new ListaMreza(DataGridAccess, nullptr);
    ADOAccess = new QLabel(QStringLiteral("ACCESS"), this);
    ADOAccess->setObjectName(QStringLiteral("ADOAccess"));
    ADOAccess->setFrameShape(QFrame::Panel);
    Command1 = new QPushButton(QStringLiteral("Radi!"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* dole = new QHBoxLayout;
    dole->addStretch(1);
    dole->addWidget(Command1);
    auto* r = new QVBoxLayout(this);
    r->addWidget(ListAccess, 1);
    r->addWidget(DataGridAccess, 2);
    r->addWidget(ADOAccess);
    r->addLayout(dole);
    connect(Command1, &QPushButton::clicked, this, &frmProvera::Command1_Click);
}

void frmProvera::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmProvera; }, true);
}

void frmProvera::Form_Load() {
    Procedura p(kIme, QStringLiteral("Form_Load"));
    if (!p.korak([&] {
            // Quantities and the tax rate as amounts, the note as long text, the rest as text.
            QList<KolonaListe> kolone;
            for (const QString& k : Baza::kolone(QStringLiteral("artikli"))) {
                const VrstaKolone v = k == QLatin1String("a_ajmk") || k == QLatin1String("a_por") ? VrstaKolone::Broj
                                      : Lista::jeMemo(k)                                         ? VrstaKolone::Memo
                                                                                                 : VrstaKolone::Tekst;
                kolone.append({k, v, {}, {}});
            }
            lista_->postavi(kolone, {DeoUpita(QStringLiteral("SELECT * FROM artikli")), {}, {}, {}});
            lista_->osvezi(OblikGreske::Dugi);
        }))
        return;
    // The current row is the selected one.
    p.korak([&] {
        // An empty articles table has no row 0 to select.
        if (lista_->model()->rowCount() > 0) DataGridAccess->selectRow(0);
    });
}

qint64 frmProvera::procitaj() {
    lista_->osvezi(OblikGreske::Dugi);
    return lista_->model()->ukupnoRedova();
}

int frmProvera::cekaj(qint64 pre) {
    int k = 0;
    qint64 broj = procitaj();
    // Only a difference is tested, so the same wait serves inserts, where the count rises, and
    // deletes, where it falls. With pre 500 and reads of 500, 500, 501 the result is 2. If the
    // count never moves, the loop gives up after 1000 extra reads and returns 1001.
    while (broj == pre) {
        if (++k > kNajvise) break;
        broj = procitaj();
    }
    return k;
}

void frmProvera::Command1_Click() {
    Procedura p(kIme, QStringLiteral("Command1_Click"));
    std::optional<QString> sukob;
    // The conflict check comes before the list is cleared, so a refused run leaves the earlier
    // results in view and writes nothing.
    if (!p.korak([&] { sukob = Provera::sukob(); })) return;
    if (sukob) {
        Dijalozi::tekuci().poruka(Provera::porukaSukoba(*sukob));
        return;
    }
    ListAccess->clear();
    QList<qint64> idovi;
    qint64 pre = 0;
    // No article has been written yet, so a failure here returns without the cleanup.
    if (!p.korak([&] { pre = procitaj(); })) return;
    // Whatever ends the run, the test articles written are removed again.
    auto pocisti = [&] {
        // The ids are captured by reference, so the cleanup gets those collected up to the moment
        // it is called.
        Procedura c(kIme, QStringLiteral("Command1_Click"));
        c.upis([&] { Provera::pocisti(idovi); });
        c.korak([&] { procitaj(); });
    };
    for (int i = 0; i < Provera::kArtikala; ++i) {
        if (!p.upis([&] { idovi << Provera::ubaci(i); })) return pocisti();
        int k = 0;
        if (!p.korak([&] { k = cekaj(pre); })) return pocisti();
        if (k != 0) ListAccess->addItem(Provera::red(i, k));
        // The count after this write is the starting point for the next one; a stale value would
        // end the next wait at once.
        pre = lista_->model()->ukupnoRedova();
    }
    for (int i = 0; i < Provera::kArtikala; ++i) {
        // The first loop has completed, so there is an id for each i.
        if (!p.upis([&] { Provera::obrisi(idovi.at(i)); })) return pocisti();
        int k = 0;
        if (!p.korak([&] { k = cekaj(pre); })) return pocisti();
        if (k != 0) ListAccess->addItem(Provera::red(i, k));
        pre = lista_->model()->ukupnoRedova();
    }
    // Each test article is deleted by now, so the final cleanup gets no ids and is left with
    // re-reading the grid.
    idovi.clear();
    pocisti();
}
