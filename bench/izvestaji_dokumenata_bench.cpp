// The document reports on a large firm's database: outputs by month of the busiest
// warehouse over all its lines, its documents for a year, the goods and service documents
// of the whole register tree for a year and the documents with payment kinds, each to the
// shown viewer with its totals. Prints each figure beside the report's statements run
// bare on a fresh connection (its fill, its rows' first screen and its totals; no assertion
// on a time), and for the reports that can be stopped the time from Esc typed halfway to the
// report's end. Arguments: documents, goods lines, articles.
#include "DrugaInstanca.h"
#include "Firma.h"
#include "FirmaIzvestajiDokumenata.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/frmKartica.h"
#include "stockreports/IzvestajiDokumenata.h"

#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

using namespace IzvestajiDokumenata;

namespace {

double zbiroviGolo(const DeoUpita& upit, const QList<int>& zbirovi) {
    QStringList imena, sume;
    const qsizetype n = Sql::imenaKolona(upit.sql).size();
    for (qsizetype i = 0; i < n; ++i) imena << QStringLiteral("k%1").arg(i);
    for (int k : zbirovi) sume << QStringLiteral("total(k%1)").arg(k);
    return Firma::goloMs(QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (") + upit.sql +
                             QStringLiteral(") SELECT ") + sume.join(QLatin1Char(',')) + QStringLiteral(" FROM q"),
                         upit.vrednosti);
}

// The recorded statements bare: the writes in one transaction, the reads stepped through.
double naredbeGolo(const QList<DeoUpita>& zapis) {
    QList<Firma::GolaNaredba> upisi;
    QList<DeoUpita> citanja;
    for (DeoUpita d : zapis) {
        // A fresh connection has no tables of the program's connection: the same in the file.
        d.sql.replace(QLatin1String("TEMP TABLE"), QLatin1String("TABLE")).replace(QLatin1String("temp."), QString());
        if (d.sql.startsWith(QLatin1String("SELECT")) || d.sql.startsWith(QLatin1String("WITH")))
            citanja << d;
        else
            upisi.append({d.sql, d.vrednosti});
    }
    // The writes first (committed), then what reads their rows.
    double ms = upisi.isEmpty() ? 0 : Firma::goloUpisMs(upisi, {}, 3);
    for (const DeoUpita& d : citanja) ms += Firma::goloMs(d.sql, d.vrednosti);
    return ms;
}

// The report until the viewer shows it with its first screen read.
void doPrikazaJednom(const std::function<void()>& izvestaj) {
    izvestaj();
    if (auto* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica"))))
        Firma::procitajPrviEkran(*f->model());
    QApplication::processEvents();
}

double doPrikaza(int n, const std::function<void()>& izvestaj) {
    return Firma::najboljeMs(n, [&] { doPrikazaJednom(izvestaj); });
}

// The report once more beside another instance's saves: its time and the other's longest wait.
void uzDrugu(const char* naziv, const std::function<void()>& izvestaj) {
    ispisiCekanjeDrugeInstance(naziv, [&] { doPrikazaJednom(izvestaj); });
}

qint64 redova() {
    auto* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    return f ? f->model()->ukupnoRedova() : -1;
}

// The bare side of a report: its recorded statements (run once more to record them), its
// rows' first screen and, where it has them, its totals.
template <class F>
double golo(F graditelj, const QList<int>& zbirovi) {
    QList<DeoUpita> zapis;
    zapisujNaredbe(&zapis);
    Rezultat r;
    {
        Transakcija t(Transakcija::Pocetak::RadneTabele);
        r = graditelj();
        t.potvrdi();
    }
    zapisujNaredbe(nullptr);
    DeoUpita upit = r.upit;
    upit.sql.replace(QLatin1String("temp."), QString());
    double ms = naredbeGolo(zapis) + Firma::goloMs(upit.sql, upit.vrednosti, 40);
    if (!zbirovi.isEmpty()) ms += zbiroviGolo(upit, zbirovi);
    return ms;
}

// The year of the reports.
const QDate kOd(2023, 1, 1), kDo(2023, 12, 31);

// A child: the goods documents of the register its argument names (the root) for the year, in
// the viewer.
Firma::Mreza robni(frmMain&, const QStringList& argumenti) {
    Promenljive::RegID = argumenti.value(0);
    prikaziRobne(false, kOd, kDo);
    return Firma::pregledac(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (Firma::jeDete(argc, argv)) return Firma::dete(argc, argv, robni);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    const qint64 koren = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'SVI'")).toLongLong();
    std::printf("Dokumenti: %lld usluga, %lld placanja\n", Sql::vrednost(QStringLiteral("SELECT count(*) FROM usluge")).toLongLong(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokplac")).toLongLong());
    const QDate od = kOd, doDatuma = kDo;
    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmKartica::registruj();
    const Okvir::Magacin m = *Okvir::magacin(1);
    const Okvir::Vrste sve;

    // As the commands make them: the rows in the worker, then the viewer.
    auto mesecno = [&] {
        Procedura p(QStringLiteral("frmMain"), QStringLiteral("mnuIzlazMesec_Click"));
        Rezultat r;
        if (p.izvestaj([&] { r = mesecni(true, m, sve, QDate::currentDate()); }))
            Okvir::predaj(p, QStringLiteral("UI"), r, {}, {}, {});
    };
    const double mesecMs = doPrikaza(3, mesecno);
    std::printf("  izlaz po mesecima: %lld artikala\n", redova());
    uzDrugu("Izlaz artikala po mesecima", mesecno);
    ispisiEscDoKraja("Izlaz artikala po mesecima", mesecMs, mesecno);
    Firma::ispisiBezStatistike("Izlaz artikala po mesecima", mesecMs, mesecno);
    Firma::ispisi("Izlaz artikala po mesecima, magacin 1", mesecMs,
                  golo([&] { return mesecni(true, m, sve, QDate::currentDate()); }, {}), "odnos 1.5");

    auto poDok = [&] {
        Procedura p(QStringLiteral("frmMain"), QStringLiteral("mnuPregledDokMag_Click"));
        Rezultat r;
        if (p.izvestaj([&] { r = poDokumentima(m, sve, od, doDatuma); }))
            Okvir::predaj(p, QStringLiteral("dokmag"), r, {}, kZbirovi, kPodebljani);
    };
    const double dokMs = doPrikaza(3, poDok);
    std::printf("  po dokumentima: %lld redova\n", redova());
    uzDrugu("Ulaz/izlaz po dokumentima", poDok);
    ispisiEscDoKraja("Ulaz/izlaz po dokumentima", dokMs, poDok);
    Firma::ispisiBezStatistike("Ulaz/izlaz po dokumentima", dokMs, poDok);
    Firma::ispisi("Ulaz/izlaz po dokumentima, magacin 1, godina", dokMs,
                  golo([&] { return poDokumentima(m, sve, od, doDatuma); }, kZbirovi), "odnos 1.5");

    Promenljive::RegID = QString::number(koren);
    const Okvir::SpisakRegistara s = Okvir::registriProzora();
    const double robMs = doPrikaza(3, [&] { prikaziRobne(false, od, doDatuma); });
    std::printf("  robni po registru: %lld redova\n", redova());
    uzDrugu("Robni dokumenti po registratoru", [&] { prikaziRobne(false, od, doDatuma); });
    ispisiEscDoKraja("Robni dokumenti po registratoru", robMs, [&] { prikaziRobne(false, od, doDatuma); });
    Firma::ispisiBezStatistike("Robni dokumenti po registratoru", robMs, [&] { prikaziRobne(false, od, doDatuma); });
    Firma::ispisi("Robni dokumenti po registratoru, koren, godina", robMs,
                  golo([&] { return robniPoRegistru(false, s, od, doDatuma); }, kZbirovi), "odnos 1.5");

    const double finMs = doPrikaza(3, [&] { prikaziFinansijske(false, od, doDatuma); });
    std::printf("  finansijski po registru: %lld redova\n", redova());
    uzDrugu("Finansijski dokumenti po registratoru", [&] { prikaziFinansijske(false, od, doDatuma); });
    ispisiEscDoKraja("Finansijski dokumenti po registratoru", finMs, [&] { prikaziFinansijske(false, od, doDatuma); });
    Firma::ispisiBezStatistike("Finansijski dokumenti po registratoru", finMs, [&] { prikaziFinansijske(false, od, doDatuma); });
    Firma::ispisi("Finansijski dokumenti po registratoru, koren, godina", finMs,
                  golo([&] { return finansijskiPoRegistru(false, s, od, doDatuma); }, kZbirovi), "odnos 1.5");

    const double placMs = doPrikaza(3, [&] { prikaziPlacanja(od, doDatuma); });
    std::printf("  nacini placanja: %lld dokumenata\n", redova());
    uzDrugu("Dokumenti sa nacinima placanja", [&] { prikaziPlacanja(od, doDatuma); });
    Firma::ispisiBezStatistike("Dokumenti sa nacinima placanja", placMs, [&] { prikaziPlacanja(od, doDatuma); });
    Firma::ispisi("Dokumenti sa nacinima placanja, koren, godina", placMs,
                  golo([&] { return saPlacanjima(s, od, doDatuma).r; }, {}), "odnos 1.5");
    // Ctrl+End and a type-ahead to the last row of the goods documents by register (its
    // document), typed into the viewer's grid.
    prikaziRobne(false, od, doDatuma);
    const Firma::Poslednji poslednji = Firma::doPoslednjegRedaPregledaca("robni dokumenti po registratoru", 2);
    RegistarProzora::istovariSve();
    // The first of each key after a start, the report shown as above in a child of this program.
    Firma::prviPosleStarta(QStringLiteral("robni dokumenti po registratoru"), dir.path(), poslednji.tekst, poslednji.golo,
                           {QString::number(koren)});
    return 0;
}
