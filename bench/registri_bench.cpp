// The registers window's document list on a large firm's database, measured in one run;
// prints the figures (no assertion on a time). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace P = Promenljive;

namespace {

double ms(int n, const std::function<void()>& f) { return Firma::najboljeMs(n, f); }

// The list as the window shows its first screen: the query run, the first block read and
// the values of the rows on the screen.
void prviEkran(ModelDokumenata& m, const Registri::Stanje& s) {
    m.postaviKolone(Registri::kolone(s));
    m.postaviUpit({P::DokSelect, P::DokWhere, P::DokOrder, P::DokSmer});
    m.osvezi();
    for (int r = 0; r < std::min(40, m.rowCount()); ++r)
        for (int k = 0; k < m.columnCount(); ++k) m.data(m.index(r, k));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Firma::Parametri p = Firma::izArgumenata(argc, argv);
    QTemporaryDir dir;
    Firma::otvoriProgram(dir.path());
    P::Decimale = 2;

    QElapsedTimer t;
    t.start();
    const Firma::Podaci f = Firma::napravi(p);
    std::printf("firma: %lld dokumenata, %lld robnih stavki, napravljena za %.1f s\n", f.dokumenata, f.stavki,
                t.elapsed() / 1000.0);
    Sql::izvrsi(QStringLiteral("ANALYZE"));

    Registri::Stanje s;
    Registri::izaberiPorodicu(s, 0);
    Registri::izaberiCvor(s, QStringLiteral("rob"), 0, QStringLiteral("n0"));
    ModelDokumenata m;
    const double prvi = ms(3, [&] { prviEkran(m, s); });
    std::printf("koren robe, prvi ekran (%d kolona): %.1f ms (cilj <= 300)\n", m.columnCount(), prvi);
    const double sort = ms(3, [&] {
        m.postaviUpit({P::DokSelect, P::DokWhere, P::DokOrder, P::DokSmer});
        m.sortiraj(5);
        for (int r = 0; r < std::min(40, m.rowCount()); ++r) m.data(m.index(r, 13));
    });
    std::printf("sortiranje po zaglavlju PARTNER: %.1f ms\n", sort);
    const double filter = ms(3, [&] {
        P::DokWhere = Registri::saFilterom(s, QStringLiteral("12"));
        prviEkran(m, s);
    });
    std::printf("filter \"12\": %.1f ms\n", filter);
    P::DokWhere = s.OsnovniWhere;
    prviEkran(m, s);
    const QString kasni = Sql::vrednost(QStringLiteral("SELECT p_naziv FROM partneri ORDER BY p_naziv DESC LIMIT 1")).toString();
    int red = -1;
    const double trazenje = ms(1, [&] { red = m.nadji(5, kasni, 0); });
    std::printf("type-ahead do \"%s\" (red %d): %.1f ms\n", qPrintable(kasni), red, trazenje);
    double broj = 0;
    const double sledeci = ms(3, [&] { broj = Registri::sledeciBroj(QStringLiteral("rob"), f.registarIzlaza); });
    std::printf("sledeći broj registra izlaza (%.0f): %.2f ms\n", broj, sledeci);
    const qint64 dok = Sql::vrednost(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg=?"), {f.registarUlaza}).toLongLong();
    const double brisanje = ms(1, [&] {
        Transakcija tr;
        Registri::obrisiDokument(QStringLiteral("rob"), dok);
        tr.potvrdi();
    });
    std::printf("brisanje dokumenta ulaza sa preračunom: %.1f ms\n", brisanje);
    return 0;
}
