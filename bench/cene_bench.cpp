// The price grid on the database of a large firm (20,000 articles, or the 30 of a firm of few
// busy articles with RAVO_BENCH_OBLIK=malo; 10 warehouses, 20 editable price lists): opening
// to the first rows, a heading sort, the filter on and off, a type-ahead key, a price write, a
// new warehouse, a list delete and the export of every row. Each step is timed once per run;
// the figures are the counters in milliseconds. Then Ctrl+End and a type-ahead to the last
// row, printed beside the bare statement reading every row of the grid, in this process and
// as the first key after a start, each in a child of this program (ceneUDetetu opens its grid).
#include "Firma.h"

#include "app/Pokretanje.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "masterdata/KoloneZalihaCena.h"
#include "masterdata/frmCene.h"
#include "masterdata/frmCenovnici.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kMagacina = 10;
constexpr int kCenovnika = 20;
using K = KoloneZalihaCena;

void napraviFirmu(const QString& folder, int artikala) {
    Pokretanje::instaliraj(folder);
    Baza::otvori(folder + QStringLiteral("/db/ravo.db"));
    for (int m = 2; m <= kMagacina; ++m)
        K::otvoriMagacin({QStringLiteral("M%1").arg(m), QStringLiteral("Magacin %1").arg(m), {}, {}, 1, 1});
    for (int c = 2; c <= kCenovnika; ++c) K::otvoriCenovnik(QStringLiteral("Cenovnik %1").arg(c), QStringLiteral("opis"));
    Transakcija t;
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO artikli (a_id, a_sif, a_naziv, a_jm, a_vrs) "
                               "SELECT i, 100000 + i, 'Artikal broj ' || i || ' – šraf, čep, đon', 'kom', 0 FROM n"),
                {artikala});
    Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) SELECT a_id FROM artikli"));
    Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) SELECT a_id FROM artikli"));
    QString cene;
    for (const frmCene::Cenovnik& c : frmCene::cenovnici())
        cene += (cene.isEmpty() ? QString() : QStringLiteral(", ")) + Sql::kolonaCena(c.id) +
                QStringLiteral(" = c_art % 97 + %1").arg(c.id);
    Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + cene);
    t.potvrdi();
}

template <class F>
double ms(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_PregledCena(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("RAVO_HOME", dir.path().toUtf8());
    Promenljive::resetuj();
    Promenljive::ProgramFolder = dir.path();
    Promenljive::AliasSifra = QStringLiteral("ŠIFRA");
    Promenljive::AliasNaziv = QStringLiteral("NAZIV");
    const Firma::Parametri oblik = Firma::izArgumenata(0, nullptr);
    napraviFirmu(dir.path(), oblik.artikala);
    SkriptovaniDijalozi dijalozi;
    Dijalozi::postavi(&dijalozi);
    QMdiArea mdi;
    mdi.resize(1200, 800);
    mdi.show();
    RegistarProzora::postaviMdi(&mdi);
    frmCene::registruj();
    frmCenovnici::registruj();
    int krug = 0;
    for (auto _ : state) {
        ++krug;
        frmCene* f = nullptr;
        const double otvaranje = ms([&] { f = static_cast<frmCene*>(RegistarProzora::prikazi(QStringLiteral("frmCene"))); });
        const double sort = ms([&] { f->DataGrid1_HeadClick(2); });
        f->txtFilter->setText(QStringLiteral("199"));
        const double filterOn = ms([&] {
            f->chkFilter->setChecked(true);
            f->chkFilter_Click();
        });
        const double filterOff = ms([&] {
            f->chkFilter->setChecked(false);
            f->chkFilter_Click();
        });
        f->DataGrid1->setCurrentIndex(f->model()->index(0, 2));
        const double taster = ms([&] {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("A"));
            QApplication::sendEvent(f->DataGrid1, &e);
        });
        const double upis = ms([&] { f->model()->setData(f->model()->index(10, 4), QString::number(krug) + ",5"); });
        const double izvoz = ms([&] { f->cmdExportExcel_Click(); });
        RegistarProzora::istovari(QStringLiteral("frmCene"));
        const double magacin =
            ms([&] { K::otvoriMagacin({QStringLiteral("N%1").arg(krug), QStringLiteral("Novi %1").arg(krug), {}, {}, 1, 1}); });
        const qint64 lista = K::otvoriCenovnik(QStringLiteral("Privremeni"), QStringLiteral("x"));
        const double brisanje = ms([&] { K::obrisiCenovnik(lista, QStringLiteral("Privremeni")); });
        state.counters["otvaranje_ms"] = otvaranje;
        state.counters["sort_ms"] = sort;
        state.counters["filter_ukljucen_ms"] = filterOn;
        state.counters["filter_iskljucen_ms"] = filterOff;
        state.counters["taster_ms"] = taster;
        state.counters["upis_cene_ms"] = upis;
        state.counters["izvoz_ms"] = izvoz;
        state.counters["novi_magacin_ms"] = magacin;
        state.counters["brisanje_cenovnika_ms"] = brisanje;
    }
    // Ctrl+End and a type-ahead to the last row (by code), the window opened anew.
    std::printf("cene (oblik %s, %d artikala):\n", Firma::imeOblika(oblik.oblik), oblik.artikala);
    auto* f = static_cast<frmCene*>(RegistarProzora::prikazi(QStringLiteral("frmCene")));
    const Firma::Poslednji p = Firma::doPoslednjegReda("cene, svi artikli", f->DataGrid1, *f->model(), 1, [f] {
        f->RePopCene();
        Firma::procitajPrviEkran(*f->model());
    });
    RegistarProzora::istovariSve();
    // The first of each key after a start, the grid opened as the program opens it, in the
    // order the rounds above left it in (a heading sort), which the figures above read.
    Firma::prviPosleStarta(QStringLiteral("cene, svi artikli"), dir.path(), p.tekst, p.golo,
                           {Promenljive::ZalOrder.sql, Promenljive::ZalSmer.sql});
    RegistarProzora::zaboraviVrste();
    RegistarProzora::postaviMdi(nullptr);
    Dijalozi::postavi(nullptr);
    Baza::zatvori();
    for (const auto& p : dijalozi.prikazano)
        if (!p.tekst.isEmpty()) state.SkipWithError(p.tekst.toUtf8().constData());
}
BENCHMARK(BM_PregledCena)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

Firma::Mreza ceneUDetetu(frmMain&, const QStringList& argumenti) {
    Promenljive::ZalOrder = DeoUpita(argumenti.value(0));
    Promenljive::ZalSmer = DeoUpita(argumenti.value(1));
    auto* f = qobject_cast<frmCene*>(RegistarProzora::prikazi(QStringLiteral("frmCene")));
    return {f ? f->DataGrid1 : nullptr, 1};
}
