// The stock reports on a large firm's database, for a year on its busiest warehouse: stock
// on a date, stock age, ins and outs by article, and (without a period) stock across
// warehouses and orders and reservations, each from the command to the shown viewer with
// its totals. Beside each: the report's working-table fill run alone in one transaction
// (the reports with one) plus its view and totals read to the end on a fresh connection
// (no assertion on a time), and for the reports with a period the time from Esc typed halfway
// to the report's end. Arguments: documents, goods lines, articles.
#include "DrugaInstanca.h"
#include "Firma.h"
#include "FirmaIzvestajiZaliha.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/frmKartica.h"
#include "stockreports/IzvestajiZaliha.h"

#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

using namespace IzvestajiZaliha;

namespace {

// The view with its rows read to the end, and its totals, on a fresh connection.
double golo(const DeoUpita& upit, const QList<int>& zbirovi) {
    double ms = Firma::goloMs(upit.sql, upit.vrednosti);
    if (zbirovi.isEmpty()) return ms;
    QStringList imena, sume;
    const qsizetype n = Sql::imenaKolona(upit.sql).size();
    for (qsizetype i = 0; i < n; ++i) imena << QStringLiteral("k%1").arg(i);
    for (int k : zbirovi) sume << QStringLiteral("total(k%1)").arg(k);
    return ms + Firma::goloMs(QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (") + upit.sql +
                                  QStringLiteral(") SELECT ") + sume.join(QLatin1Char(',')) + QStringLiteral(" FROM q"),
                              upit.vrednosti);
}

frmKartica* pregledac() { return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica"))); }

// The report until the viewer shows it with its first screen read.
void doPrikazaJednom(const std::function<void()>& izvestaj) {
    izvestaj();
    if (frmKartica* f = pregledac()) Firma::procitajPrviEkran(*f->model());
    // The program's loop deletes the viewer the report unloaded before it paints the new one.
    Firma::kaoPetlja();
}

// The best of n runs after a first one, printed alone: the first run of a report reads the
// file's pages from the disk and learns whether the report is short enough to run in place
// (PrekidIzvestaja), while the bare statements are read again and again.
double doPrikaza(int n, const std::function<void()>& izvestaj) {
    std::printf("  prvo pokretanje: %.1f ms\n", Firma::najboljeMs(1, [&] { doPrikazaJednom(izvestaj); }));
    return Firma::najboljeMs(n, [&] { doPrikazaJednom(izvestaj); });
}

// The report once more beside another instance's saves: its time and the other's longest wait.
void uzDrugu(const char* naziv, const std::function<void()>& izvestaj) {
    ispisiCekanjeDrugeInstance(naziv, [&] { doPrikazaJednom(izvestaj); });
}

// A report with a working table: its fill alone in one transaction, and its view.
double punjenjeIPregled(const std::function<Rezultat()>& puni, const QList<int>& zbirovi) {
    Rezultat r;
    const double ms = Firma::najboljeMs(3, [&] {
        Transakcija t(Transakcija::Pocetak::RadneTabele);
        r = puni();
        t.potvrdi();
    });
    return ms + golo(r.upit, zbirovi);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());
    const Firma::PodaciIzvestajaZaliha z = Firma::napraviIzvestajeZaliha(f, 20240611);
    Firma::kaoProgram();
    std::printf("Izvestaji zaliha: maloprodaja %lld, %lld otvorenih narudzbina (%lld stavki)\n", z.maloprodaja, z.narudzbina,
                z.stavkiNarudzbina);

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmKartica::registruj();
    Promenljive::FilterVrste = DeoUpita(QStringLiteral(" "));

    Izbor i;
    i.magacin = *Okvir::magacin(f.magacini.value(0));
    i.od = QDate(2023, 1, 1);
    i.doDatuma = QDate(2023, 12, 31);
    auto redova = [] { return pregledac() ? pregledac()->model()->ukupnoRedova() : -1; };

    const double snd = doPrikaza(3, [&] { prikaziZaliheNaDan(i); });
    std::printf("  zalihe na dan: %lld artikala\n", redova());
    uzDrugu("Stampa zaliha na dan", [&] { prikaziZaliheNaDan(i); });
    ispisiEscDoKraja("Stampa zaliha na dan", snd, [&] { prikaziZaliheNaDan(i); });
    Firma::ispisiBezStatistike("Stampa zaliha na dan", snd, [&] { prikaziZaliheNaDan(i); });
    Firma::ispisi("Stampa zaliha na dan, godina", snd, punjenjeIPregled([&] { return zaliheNaDan(i); }, {9, 10, 11}), "odnos 1.5");

    const double starost = doPrikaza(3, [&] { prikaziStarostZaliha(i); });
    std::printf("  starost zaliha: %lld ulaza\n", redova());
    uzDrugu("Starost zaliha", [&] { prikaziStarostZaliha(i); });
    ispisiEscDoKraja("Starost zaliha", starost, [&] { prikaziStarostZaliha(i); });
    Firma::ispisiBezStatistike("Starost zaliha", starost, [&] { prikaziStarostZaliha(i); });
    Firma::ispisi("Starost zaliha, godina", starost, punjenjeIPregled([&] { return starostZaliha(i); }, {}), "odnos 1.5");

    const double uiart = doPrikaza(3, [&] { prikaziUlazIzlazPoArtiklima(i); });
    std::printf("  ulaz/izlaz po artiklima: %lld artikala\n", redova());
    uzDrugu("Ulaz/izlaz po artiklima", [&] { prikaziUlazIzlazPoArtiklima(i); });
    ispisiEscDoKraja("Ulaz/izlaz po artiklima", uiart, [&] { prikaziUlazIzlazPoArtiklima(i); });
    Firma::ispisiBezStatistike("Ulaz/izlaz po artiklima", uiart, [&] { prikaziUlazIzlazPoArtiklima(i); });
    Firma::ispisi("Ulaz/izlaz po artiklima, godina", uiart,
                  punjenjeIPregled([&] { return ulazIzlazPoArtiklima(i); }, {4, 5, 6, 7, 8, 9}), "odnos 1.5");

    const double uporedni = doPrikaza(10, [] { UporedniPregledZaliha(); });
    std::printf("  uporedni pregled: %lld artikala\n", redova());
    uzDrugu("Uporedni pregled zaliha", [] { UporedniPregledZaliha(); });
    Firma::ispisiBezStatistike("Uporedni pregled zaliha", uporedni, [] { UporedniPregledZaliha(); });
    const double uporedniGolo = golo(uporedniPregled({}, QDate::currentDate()).upit, {});
    Firma::ispisi("Uporedni pregled zaliha", uporedni, uporedniGolo, "odnos 1.5");
    // What the viewer itself adds to the bare statement: the window, the one read of the rows
    // into the grid, the fitting and the unload of the viewer before; beside it the floor of any
    // window that shows these rows (a grid of them with no statement), and the report against
    // its bare statement and that floor together.
    const double pod = pregledac() ? Firma::prozorBezUpitaMs(*pregledac()->model(), 10) : 0;
    std::printf("  od toga pregledac sam: %.1f ms (cilj <= 15 ms); prozor istih redova bez upita: %.1f ms\n",
                uporedni - uporedniGolo, pod);
    Firma::ispisi("Uporedni pregled zaliha, prema golom i prozoru", uporedni, uporedniGolo + pod, "odnos 1.5");

    const double narrez = doPrikaza(3, [] { NarudzbineRezervacije(); });
    std::printf("  narudzbine/rezervacije: %lld artikala\n", redova());
    uzDrugu("Pregled narudzbina/rezervacija", [] { NarudzbineRezervacije(); });
    Firma::ispisiBezStatistike("Pregled narudzbina/rezervacija", narrez, [] { NarudzbineRezervacije(); });
    Firma::ispisi("Pregled narudzbina/rezervacija", narrez,
                  punjenjeIPregled([] { return narudzbineRezervacije({}, QDate::currentDate()); }, {}), "odnos 1.5");

    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return 0;
}
