#include "finance/KontniPlan.h"

#include "common/PredajaIzvestaja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "reports/Okvir.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTableView>
#include <QLabel>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace P = Promenljive;

namespace KontniPlan {

namespace {

KolonaListe kolona(const char* polje, VrstaKolone vrsta, const char* izraz = "") {
    return {QString::fromLatin1(polje), vrsta, QString::fromLatin1(izraz), {}};
}

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }
QString prikaz(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The lines with their order, register, partner, currency and account; a line whose
// partner or currency is 0 (none) keeps its row with those columns empty.
const char* const kIzvor =
    " FROM stavkenaloga tmp LEFT JOIN partneri ON tmp.s_partner = partneri.p_id "
    "LEFT JOIN valute ON tmp.s_valuta = valute.v_id "
    "LEFT JOIN kontniplan ON tmp.s_konto = kontniplan.k_id "
    "LEFT JOIN dokumenti ON tmp.s_nalog = dokumenti.d_id "
    "LEFT JOIN registratori ON dokumenti.d_reg = registratori.r_id";

QString kolonePrikaza(bool saKontom) {
    return QStringLiteral("SELECT s_id, d_dat AS DATUM, ") +
           (saKontom ? QStringLiteral("k_konto AS KONTO, ") : QString()) +
           QStringLiteral("ifnull(r_pref, '') || ifnull(d_broj, '') AS NALOG, p_naziv AS PARTNER, s_txt AS OPIS, "
                          "s_duguje AS DUGUJE, s_potrazuje AS POTRAZUJE, v_sif AS VALUTA, s_kurs AS KURS, "
                          "s_devduguje AS DEV_DUGUJE, s_devpotrazuje AS DEV_POTRAZUJE, s_nap AS NAPOMENA, d_id");
}

QList<KolonaListe> koloneIzvestaja(bool saKontom) {
    QList<KolonaListe> k = {kolona("s_id", VrstaKolone::Broj), kolona("DATUM", VrstaKolone::Datum)};
    if (saKontom) k << kolona("KONTO", VrstaKolone::Tekst);
    k << kolona("NALOG", VrstaKolone::Tekst) << kolona("PARTNER", VrstaKolone::Tekst) << kolona("OPIS", VrstaKolone::Tekst)
      << kolona("DUGUJE", VrstaKolone::Broj) << kolona("POTRAZUJE", VrstaKolone::Broj)
      << kolona("VALUTA", VrstaKolone::Tekst) << kolona("KURS", VrstaKolone::Broj)
      << kolona("DEV_DUGUJE", VrstaKolone::Broj) << kolona("DEV_POTRAZUJE", VrstaKolone::Broj)
      << kolona("NAPOMENA", VrstaKolone::Tekst) << kolona("d_id", VrstaKolone::Broj);
    return k;
}

QString periodIStampa(const QDate& od, const QDate& doDatuma, const QDateTime& stampa) {
    return QStringLiteral("Period : ") + prikaz(od) + QStringLiteral(" do ") + prikaz(doDatuma) +
           QStringLiteral("\r\nDatum štampe : ") + prikaz(stampa.date()) + QLatin1Char(' ') +
           stampa.time().toString(QStringLiteral("HH:mm:ss"));
}

void prikazi(const QString& procedura, const Izvestaj& izvestaj, const QDate& od, const QDate& doDatuma) {
    Procedura p(QStringLiteral("frmKontniPlan"), procedura);
    Okvir::Pescani c;
    // The viewer before lets its rows go first: they may be those of the table written now.
    if (!p.korak([] { RegistarProzora::istovari(QStringLiteral("frmKartica")); })) return;
    Izvestaj r;
    // Only a table of this connection is written: the database itself is only read.
    if (!p.izvestaj([&] { r = uTabelu(izvestaj); })) return;
    Izvestaji::ZaglavljeStampe zaglavlje;
    zaglavlje.od = od;
    zaglavlje.doDatuma = doDatuma;
    // Debit, credit and balance under their columns, the foreign ones likewise; the card's
    // columns stand one place to the left of the overview's, which has KONTO.
    const int d = r.vrsta == QLatin1String("konpl") ? 1 : 0;
    frmKartica* f = Okvir::predajSaZbirovima(p, r.vrsta, Okvir::Rezultat{r.upit, r.kolone, r.naslov}, zaglavlje, {}, {});
    if (!f) return;
    // The sums as the viewer read the rows.
    const auto zbir = Okvir::zbiroviPrikazanih(p, *f, r.upit, {5 + d, 6 + d, 9 + d, 10 + d});
    if (!zbir) return;
    const Zbirovi z{zbir->at(0).second, zbir->at(1).second, zbir->at(2).second, zbir->at(3).second};
    f->postaviZbirove({{5 + d, z.duguje},
                       {6 + d, z.potrazuje},
                       {7 + d, z.duguje - z.potrazuje},
                       {9 + d, z.devDuguje},
                       {10 + d, z.devPotrazuje},
                       {11 + d, z.devDuguje - z.devPotrazuje}},
                      {7 + d, 11 + d});
    // The balances stand under the text columns right of the credits (VALUTA, NAPOMENA):
    // those are made at least as wide as the credit beside them and as their bold total, so
    // the foreign balance lies directly right of the foreign credit and neither is cut.
    auto prosiri = [f](int kolona, int kredit) {
        const QLabel* l = f->Label1[kolona];
        const int px = int(std::ceil(QFontMetricsF(l->font()).horizontalAdvance(l->text()))) + 2 * l->frameWidth() + 6;
        f->postaviSirinu(kolona, std::max({f->sirina(kolona), f->sirina(kredit), Twips::uTwips(px, f->DataGrid1)}));
    };
    prosiri(7 + d, 6 + d);
    prosiri(11 + d, 10 + d);
    f->DataGrid1_ColResize();
    f->Label1[11 + d]->show();
    RegistarProzora::aktiviraj(f);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The chart's list

QList<KolonaListe> kolone() {
    // The id is a whole number shown as it is (as text); the filter names its own columns.
    return {kolona("k_id", VrstaKolone::Tekst, "k_id"), kolona("KONTO", VrstaKolone::Tekst, "k_konto"),
            kolona("OPIS", VrstaKolone::Tekst, "k_opis")};
}

UpitListe pocetniUpit() {
    return {DeoUpita(QStringLiteral("SELECT k_id, k_konto AS KONTO, k_opis AS OPIS FROM kontniplan")), DeoUpita(),
            DeoUpita(QStringLiteral(" order by k_konto")), DeoUpita(QStringLiteral(" asc"))};
}

DeoUpita filterTeksta(const QString& tekst) {
    return DeoUpita(QStringLiteral(" where ")) +
           Lista::uslovFiltera({QStringLiteral("k_konto"), QStringLiteral("k_opis")}, tekst);
}

QHash<QString, Mesto> raspored(double w, double h) {
    auto nn = [](double v) { return std::max(0.0, v); };
    QHash<QString, Mesto> m;
    const Mesto filter{120, 120, 2815, 285};
    m.insert(QStringLiteral("txtFilter"), filter);
    m.insert(QStringLiteral("chkFilter"), {2920, 135, 735, 255});
    Mesto mreza{120, 480, 0, 0};
    constexpr double kDugmeVisina = 300, kDugmeSirina = 1095;
    mreza.sirina = nn(w - 2 * mreza.levo);
    mreza.visina = nn(h - 2 * (mreza.vrh - filter.visina + filter.vrh) - kDugmeVisina);
    m.insert(QStringLiteral("DataGrid1"), mreza);
    const double dugmad = mreza.vrh + mreza.visina + 40;
    const char* const imena[] = {"cmdNovi", "cmdBrisi", "cmdIzmena", "cmdKartica", "cmdStampa"};
    const double levo[] = {120, 1200, 2280, 3360, 4440};
    for (int i = 0; i < 5; ++i) m.insert(QString::fromLatin1(imena[i]), {levo[i], dugmad, kDugmeSirina, kDugmeVisina});
    // Right-aligned under the grid's right edge, but never over the buttons.
    constexpr double kLabelaSirina = 3975;
    const double labela = std::max(mreza.sirina + mreza.levo - kLabelaSirina, levo[4] + kDugmeSirina + 60);
    m.insert(QStringLiteral("labSearch"), {labela, dugmad, kLabelaSirina, 255});
    return m;
}

// ---------------------------------------------------------------------------------------
// Account card and overview of all accounts

Izvestaj kartica(const PozivalacKontniPlan::Konto& konto, const QDate& od, const QDate& doDatuma,
                 const QDateTime& stampa) {
    Izvestaj r;
    r.vrsta = QStringLiteral("kon");
    r.upit = DeoUpita(kolonePrikaza(false) + QString::fromLatin1(kIzvor) +
                          QStringLiteral(" WHERE s_konto = ? AND d_dat >= ? AND d_dat <= ? ORDER BY d_dat, d_id, s_id"),
                      {konto.id, iso(od), iso(doDatuma)});
    r.kolone = koloneIzvestaja(false);
    r.naslov = QStringLiteral("Konto kartica\r\nKonto : ") + konto.konto + QLatin1Char(' ') + konto.opis +
               QStringLiteral("\r\n") + periodIStampa(od, doDatuma, stampa);
    return r;
}

Izvestaj pregled(const QDate& od, const QDate& doDatuma, const QDateTime& stampa) {
    Izvestaj r;
    r.vrsta = QStringLiteral("konpl");
    r.upit = DeoUpita(kolonePrikaza(true) + QString::fromLatin1(kIzvor) +
                          QStringLiteral(" WHERE d_dat >= ? AND d_dat <= ? "
                                         "ORDER BY d_dat, k_konto, r_pref, d_broj, p_naziv, s_id"),
                      {iso(od), iso(doDatuma)});
    r.kolone = koloneIzvestaja(true);
    r.naslov = QStringLiteral("Pregled svih konta\r\n\r\n") + periodIStampa(od, doDatuma, stampa);
    return r;
}

Izvestaj uTabelu(const Izvestaj& r) {
    // One table for both kinds: there is one viewer, and the overview has a column more.
    const QString tabela = QStringLiteral("temp.konta_izvestaj");
    Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS ") + tabela);
    Sql::izvrsi(QStringLiteral("CREATE TABLE ") + tabela + QStringLiteral(" AS ") + r.upit.sql, r.upit.vrednosti);
    Izvestaj t = r;
    t.upit = DeoUpita(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" ORDER BY rowid"));
    return t;
}

void prikaziKarticu(const PozivalacKontniPlan::Konto& konto, const QDate& od, const QDate& doDatuma) {
    if (konto.id <= 0) return;
    prikazi(QStringLiteral("cmdKartica_Click"), kartica(konto, od, doDatuma, QDateTime::currentDateTime()), od, doDatuma);
}

void prikaziPregled(const QDate& od, const QDate& doDatuma) {
    prikazi(QStringLiteral("cmdStampa_Click"), pregled(od, doDatuma, QDateTime::currentDateTime()), od, doDatuma);
}

}  // namespace KontniPlan
