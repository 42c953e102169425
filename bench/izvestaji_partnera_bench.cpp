// The partner reports on a large firm's database: the ledger card of the busiest partner for
// a year, "Saldo kartica" and "Prodaja artikala po tipu partnera" for a year over every
// partner type and for the partner of the most documents alone, each to the shown viewer
// with its totals. Prints each figure beside the bare statements of the report (its rows
// read to the end, and its totals) on a fresh connection (no assertion on a time).
// Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "partnerreports/UpitiPartnera.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

using namespace IzvestajiPartnera;

namespace {

// The report's statement with its rows read to the end, and its totals, on a fresh connection.
double golo(const DeoUpita& upit, const QList<int>& zbirovi) {
    QStringList imena, sume;
    const qsizetype n = Sql::imenaKolona(upit.sql).size();
    for (qsizetype i = 0; i < n; ++i) imena << QStringLiteral("k%1").arg(i);
    for (int k : zbirovi) sume << QStringLiteral("total(k%1)").arg(k);
    return Firma::goloMs(upit.sql, upit.vrednosti) +
           Firma::goloMs(QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (") + upit.sql +
                             QStringLiteral(") SELECT ") + sume.join(QLatin1Char(',')) + QStringLiteral(" FROM q"),
                         upit.vrednosti);
}

// Until the viewer shows the report with its first screen read.
double doPrikaza(int n, const std::function<void()>& izvestaj) {
    return Firma::najboljeMs(n, [&] {
        izvestaj();
        if (auto* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica"))))
            Firma::procitajPrviEkran(*f->model());
        QApplication::processEvents();
    });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    const qint64 partneri = Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toLongLong();
    const qint64 kartice = Sql::vrednost(QStringLiteral("SELECT count(*) FROM kartice")).toLongLong();
    const QDate od(2023, 1, 1), doDatuma(2023, 12, 31);
    const qint64 partner =
        Sql::vrednost(QStringLiteral("SELECT k_par FROM kartice WHERE k_dat >= ? AND k_dat <= ? GROUP BY k_par "
                                     "ORDER BY count(*) DESC, k_par LIMIT 1"),
                      {od.toString(Qt::ISODate), doDatuma.toString(Qt::ISODate)})
            .toLongLong();
    std::printf("Partneri: %lld partnera, %lld stavki kartica; godina %d\n", partneri, kartice, od.year());

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmKartica::registruj();

    const Rezultat k = kartica(partner, od, doDatuma);
    const double karticaMs = doPrikaza(5, [&] { prikaziKarticu(partner, od, doDatuma); });
    std::printf("  kartica partnera %lld: %lld stavki\n", partner,
                qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")))->model()->ukupnoRedova());
    const double karticaGolo = golo(k.upit, {4, 5, 8, 9});
    Firma::ispisiBezStatistike("Kartica partnera za godinu", karticaMs, [&] { prikaziKarticu(partner, od, doDatuma); });
    Firma::ispisi("Kartica partnera za godinu", karticaMs, karticaGolo, "odnos 1.5");
    // What the viewer itself adds to the bare statements: the window, the one read of the rows
    // into the grid, the fitting and the unload of the viewer before.
    std::printf("  od toga pregledac sam: %.1f ms (cilj <= 15 ms)\n", karticaMs - karticaGolo);

    const IzborTipa svi{0, true};
    const Rezultat s = salda(svi, false, od, doDatuma);
    const double saldoMs = doPrikaza(3, [&] { prikaziSalda(svi, false, od, doDatuma); });
    std::printf("  saldo kartica: %lld partnera\n",
                qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")))->model()->ukupnoRedova());
    Firma::ispisiBezStatistike("Saldo kartica za godinu, svi tipovi", saldoMs, [&] { prikaziSalda(svi, false, od, doDatuma); });
    Firma::ispisi("Saldo kartica za godinu, svi tipovi", saldoMs, golo(s.upit, {2, 3, 4, 5, 6, 7}), "odnos 1.5");

    // The sales of every partner of the types, and of the partner of the most documents of the
    // year alone (its documents of the period, not of every year).
    auto prodaja = [&](const char* naziv, qint64 kome) {
        const Rezultat p = promet(false, kome, svi, od, doDatuma);
        const double prodajaMs = doPrikaza(3, [&] { prikaziPromet(false, kome, svi, od, doDatuma); });
        std::printf("  %s: %lld artikala\n", naziv,
                    qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")))->model()->ukupnoRedova());
        Firma::ispisiBezStatistike(naziv, prodajaMs, [&] { prikaziPromet(false, kome, svi, od, doDatuma); });
        Firma::ispisi(naziv, prodajaMs, golo(p.upit, {5, 6}), "odnos 1.5");
    };
    prodaja("Prodaja artikala po tipu partnera za godinu, svi tipovi", 0);
    const qint64 kupac = Sql::vrednost(QStringLiteral("SELECT d_par FROM dokumenti WHERE d_dat >= ? AND d_dat <= ? GROUP BY d_par "
                                                      "ORDER BY count(*) DESC, d_par LIMIT 1"),
                                       {od.toString(Qt::ISODate), doDatuma.toString(Qt::ISODate)})
                             .toLongLong();
    prodaja("Prodaja artikala partneru najvise dokumenata za godinu", kupac);

    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return 0;
}
