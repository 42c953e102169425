// The document editor's work on a large firm's database, measured in one run; prints the
// figures (no assertion on a time). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/ModelStavki.h"
#include "documents/StavkeDokumenta.h"
#include "documents/UrednikDokumenta.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace P = Promenljive;
using namespace Urednik;

namespace {

double ms(int n, const std::function<void()>& f) { return Firma::najboljeMs(n, f); }

// The grid as the window shows its first screen.
void prviEkran(ModelStavki& m) {
    m.osvezi();
    Firma::procitajPrviEkran(m);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Arguments and the temporary directory go in together. The directory deletes itself when main
    // returns and, declared before the model, outlives it.
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());
    RadneTabele::resetuj();  // the working table takes the firm's articles
    // Counted outside the timed part, since the number is only for the printed line.
    const qint64 stavki = Sql::vrednost(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dok = ?"), {f.prijemnica}).toLongLong();

    ModelStavki m;
    // Declared outside the lambda because the price steps further down still use the profile that
    // the last opening run leaves here.
    StanjeDokumenta s;
    // Each of the three runs starts from a fresh state and a reset working table, so no run builds
    // on the one before.
    const double otvaranje = ms(3, [&] {
        s = StanjeDokumenta();
        s.mod = QStringLiteral("chg");
        Transakcija tr;
        RadneTabele::resetuj();
        ucitajZaglavlje(f.prijemnica, s);
        cenovnik(s.profil, 1, 2, 1, 1.0);
        tipPdv(1);
        ucitajStavke(s.profil, f.prijemnica);
        // The filling is committed before the grid reads its first rows; both count towards the
        // time.
        tr.potvrdi();
        m.postaviVrstu(s.profil.vrsta, 2);
        m.postaviKolone(koloneStavki(s.profil.vrsta));
        m.postaviUpit({selectStavki(s.profil.vrsta, 1), DeoUpita(QStringLiteral(" where t_kol<>0")),
                       DeoUpita(QStringLiteral(" order by t_sif ")), {}});
        prviEkran(m);
    });
    std::printf("otvaranje prijemnice (%lld stavki) do prvih redova: %.1f ms (cilj <= 300)\n", stavki, otvaranje);

    // The blank condition replaces t_kol<>0, so the sort and the filter work on all the articles.
    // The first screen is read here, untimed, to keep the reload out of the sort's figure.
    m.postaviUpit({selectStavki(s.profil.vrsta, 1), DeoUpita(QStringLiteral(" ")), DeoUpita(QStringLiteral(" order by t_sif ")), {}});
    prviEkran(m);
    const double sort = ms(3, [&] {
        m.sortiraj(2);
        // Reading the cells is part of the measured time; the min keeps the loop in range when
        // there are fewer than 40 rows.
        for (int r = 0; r < std::min(40, m.rowCount()); ++r) m.data(m.index(r, 2));
    });
    std::printf("sortiranje po zaglavlju NAZIV (%lld artikala): %.1f ms (cilj <= 300)\n", m.ukupnoRedova(), sort);
    const double filter = ms(3, [&] {
        m.postaviFilter(QStringLiteral("12"));
        for (int r = 0; r < std::min(40, m.rowCount()); ++r) m.data(m.index(r, 2));
    });
    std::printf("tekstualni filter \"12\": %.1f ms (cilj <= 300)\n", filter);

    // The commit is timed too. The working table is not reset between runs, so each one starts
    // from what the last left.
    const double rabatMs = ms(3, [&] {
        Transakcija tr;
        rabat(s.profil, 5, false);
        tr.potvrdi();
    });
    std::printf("jedan otkucaj rabata (svi artikli): %.1f ms (cilj <= 100)\n", rabatMs);
    const double devizne = ms(3, [&] {
        Transakcija tr;
        // The factor is a floating-point division, about 0.0085.
        preracunaj(s.profil, 1 / 117.5);
        tr.potvrdi();
    });
    std::printf("\"Devizne cene\" (svi artikli): %.1f ms (cilj <= 100)\n", devizne);
    const double magacin = ms(3, [&] {
        Transakcija tr;
        // The same call as in the opening, here timed alone.
        cenovnik(s.profil, 1, 2, 1, 1.0);
        tr.potvrdi();
    });
    std::printf("izbor magacina (zalihe i cene svih artikala): %.1f ms (cilj <= 100)\n", magacin);

    Kartica k;
    const double kart = ms(3, [&] { k = kartica(f.najprometniji, 1); });
    std::printf("F5 kartica najprometnijeg artikla (%d kretanja): %.1f ms (cilj <= 1000)\n", k.redova, kart);
    return 0;
}
