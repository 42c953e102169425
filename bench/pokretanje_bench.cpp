// Start-up time on the database of a large firm: from the start-up sequence to the
// shown main window, the fill of the article working table included.
#include "Firma.h"

#include "app/Pokretanje.h"
#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kArtikala = 20000;

// Builds the firm's database once: articles with their stock and price rows.
void napraviFirmu(const QString& folder) {
    Pokretanje::instaliraj(folder);
    Baza::otvori(folder + QStringLiteral("/db/ravo.db"));
    Transakcija t;
    for (int i = 1; i <= kArtikala; ++i) {
        const qint64 id = Sql::ubaci(
            QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por, a_vrs) VALUES (?, ?, 'kom', 'kut', 12, 20, 0)"),
            {QString::number(100000 + i), QStringLiteral("Artikal broj %1 – šraf, čep, đon").arg(i)});
        Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art, z_1) VALUES (?, ?)"), {id, double(i % 50)});
        Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_1, c_2) VALUES (?, ?, ?)"), {id, 120.0 + i % 7, 100.0});
    }
    t.potvrdi();
    Baza::zatvori();
}

void BM_PokretanjeDoGlavnogProzora(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("RAVO_HOME", dir.path().toUtf8());
    napraviFirmu(dir.path());
    SkriptovaniDijalozi dijalozi;
    Dijalozi::postavi(&dijalozi);
    for (auto _ : state) {
        Promenljive::resetuj();
        Promenljive::ProgramFolder = dir.path();
        Funkcije::Inicijalizacija();
        auto glavni = std::make_unique<frmMain>();
        glavni->MDIForm_Load();
        glavni->show();
        QApplication::processEvents();
        state.PauseTiming();
        glavni->close();
        glavni.reset();
        state.ResumeTiming();
    }
    Dijalozi::postavi(nullptr);
    state.counters["artikala"] = kArtikala;
    if (!dijalozi.prikazano.isEmpty()) state.SkipWithError(dijalozi.prikazano[0].tekst.toUtf8().constData());
}
BENCHMARK(BM_PokretanjeDoGlavnogProzora)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The price grid in a child started by its benchmark (cene_bench.cpp).
Firma::Mreza ceneUDetetu(frmMain&, const QStringList&);

int main(int argc, char** argv) {
    if (Firma::jeDete(argc, argv)) return Firma::dete(argc, argv, ceneUDetetu);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
