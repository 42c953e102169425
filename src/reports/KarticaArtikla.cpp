/*
 * Computes the movement card of one article in one warehouse and opens it in the viewer.
 * napuniKarticu refills a work table from the goods-in, goods-out and levelling lines, then
 * derives values, running balance and totals from that table, in one transaction. KarticaArtikla
 * runs it first and then leaves the query, sort order, columns and print header in shared
 * variables, because the viewer's load takes no arguments. The totals it writes into the loaded
 * window are those napuniKarticu returned.
 */
#include "reports/KarticaArtikla.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/Pregledac.h"
#include "reports/frmKartica.h"
#include "stock/Zalihe.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTableView>

namespace P = Promenljive;

namespace Izvestaji {

namespace {

// A number as the program writes it into a text: at most 15 significant digits, decimal
// comma, empty for no value.
QString tekstBroja(const QString& x) {
    // The expression is pasted in twice, so it should be a plain column or a cheap formula. 12.5
    // comes out as "12,5".
    return QStringLiteral("iif(%1 IS NULL, '', replace(printf('%.15g', %1), '.', ','))").arg(x);
}
// A price rounded to 15 significant digits, as it reads back from its text.
QString zaokruzeno(const QString& x) {
    // Drops the binary noise of a stored price: 0.30000000000000004 becomes 0.3. A missing price
    // stays NULL instead of turning into 0.
    return QStringLiteral("iif(%1 IS NULL, NULL, CAST(printf('%.15g', %1) AS REAL))").arg(x);
}

// In SQLite a CROSS JOIN fixes the loop order, so the search starts from the line table, which the
// article and warehouse narrow down. The LEFT JOIN keeps documents that have no partner.
const QString kSpojevi = QStringLiteral(
    " CROSS JOIN dokumenti ON %1 = dokumenti.d_id CROSS JOIN registratori ON dokumenti.d_reg = registratori.r_id"
    " LEFT JOIN partneri ON dokumenti.d_par = partneri.p_id");
const QString kBroj = QStringLiteral("ifnull(r_pref, '') || ifnull(d_broj, '')");

}  // namespace

Kartica napuniKarticu(const UlazKartice& u) {
    const QString t = Zalihe::tabelaKartice();
    // These values must match the question marks of the filter below in number and order: two for
    // all documents, six otherwise. stvarni is bound twice, for d_real and for r_kol, so a goods
    // card asks for 1 in both and an orders card for 0 in both.
    const QVariantList uslov = u.sviDokumenti ? QVariantList{u.artikal, u.magacin}
                                              : QVariantList{u.artikal, u.magacin, u.stvarni ? 1 : 0, u.stvarni ? 1 : 0,
                                                             u.od.toString(Qt::ISODate), u.doDatuma.toString(Qt::ISODate)};
    // The prefix selects the line table's own columns: "u" gives u_art and u_mag. The three
    // inserts can therefore share one list of bound values. Both ends of the period are included.
    auto filter = [&u](const char* p) {
        return (u.sviDokumenti ? QStringLiteral(" WHERE %1_art = ? AND %1_mag = ? AND r_kol = 1")
                               : QStringLiteral(" WHERE %1_art = ? AND %1_mag = ? AND d_real = ? AND r_kol = ? AND d_dat >= ? AND d_dat <= ?"))
            .arg(QLatin1String(p));
    };
    // With a price of 200 and a discount of 10 percent the net form gives 180.
    const QString prodajnaIzlaza = u.sviDokumenti ? QStringLiteral("(i_pcena - i_pcena*i_rab/100.0)") : QStringLiteral("i_pcena");
    Kartica k;
    // Only the connection's own table is written: no write lock on the database.
    Transakcija tr(Transakcija::Pocetak::RadneTabele);
    // The table is reused from card to card; rows left from the last one would enter the balance
    // and the totals.
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + t);
    // The cost price is net of discount plus the added cost: 100 less 10 percent plus 5 gives 95.
    // If one of the parts is NULL the result is NULL, which the value step counts as 0.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + t +
                    QStringLiteral(" (t_datum, t_opis, t_ulaz, t_nc, t_pc, t_par, t_dok, t_vre) SELECT u_dat, ") + kBroj +
                    QStringLiteral(", u_kol, u_ncena - u_ncena*u_rab/100.0 + u_tro, ") + zaokruzeno(QStringLiteral("u_pcena")) +
                    QStringLiteral(", p_id, d_id, d_vre FROM ulaz") + kSpojevi.arg(QStringLiteral("ulaz.u_dok")) + filter("u"),
                uslov);
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + t +
                    QStringLiteral(" (t_datum, t_opis, t_izlaz, t_nc, t_pc, t_par, t_dok, t_vre) SELECT i_dat, ") + kBroj +
                    QStringLiteral(", i_kol, ") + zaokruzeno(QStringLiteral("i_ncena")) + QStringLiteral(", ") +
                    zaokruzeno(prodajnaIzlaza) + QStringLiteral(", p_id, d_id, d_vre FROM izlaz") +
                    kSpojevi.arg(QStringLiteral("izlaz.i_dok")) + filter("i"),
                uslov);
    // A levelling changes the price and not the stock, so its quantity goes into both t_ulaz and
    // t_izlaz and cancels out in the balance. Its value is the quantity times the price change: 10
    // pieces from 100 to 120 give 200, with "(100->120)" added to the description.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + t +
                    QStringLiteral(" (t_datum, t_opis, t_ulaz, t_izlaz, t_nc, t_pc, t_pv, t_par, t_dok, t_vre) SELECT d_dat, ") +
                    kBroj + QStringLiteral(" || '(' || ") + tekstBroja(QStringLiteral("n_scena")) + QStringLiteral(" || '->' || ") +
                    tekstBroja(QStringLiteral("n_ncena")) +
                    QStringLiteral(" || ')', n_kol, n_kol, 0, n_ncena, n_kol*(ifnull(n_ncena, 0) - ifnull(n_scena, 0)), p_id, d_id, d_vre FROM nivelacije") +
                    kSpojevi.arg(QStringLiteral("nivelacije.n_dok")) + filter("n"),
                uslov);
    Sql::izvrsi(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET t_nv = ifnull(t_ulaz*t_nc, 0) - ifnull(t_izlaz*t_nc, 0)"));
    // The condition skips rows whose in and out quantities are equal. Without it a levelling's 200
    // would be overwritten by 10*120 - 10*120, which is 0.
    Sql::izvrsi(QStringLiteral("UPDATE ") + t +
                QStringLiteral(" SET t_pv = ifnull(t_ulaz*t_pc, 0) - ifnull(t_izlaz*t_pc, 0) "
                               "WHERE ifnull(t_ulaz, 0) <> ifnull(t_izlaz, 0)"));
    // The running balance from 0, in the order the viewer shows the rows: the row id decides
    // between rows of the same date and time.
    QList<QVariantList> stanja;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_id, ifnull(t_ulaz, 0) - ifnull(t_izlaz, 0) FROM ") + t +
                                  QStringLiteral(" ORDER BY t_datum, t_vre, t_id"));
        while (Sql::sledeci(q)) {
            k.stanje += q.value(1).toDouble();
            // The new balance comes before the id, in the order of the placeholders in the UPDATE
            // below. Collecting the pairs first means the table is not changed while it is still
            // being read.
            stanja.append({k.stanje, q.value(0)});
            ++k.redova;
        }
    }
    Sql::uSerijama(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET t_stanje = ? WHERE t_id = ?"), 2, stanja);
    // total() gives 0 for an empty table where sum() would give NULL. The last two columns add up
    // only rows with equal quantities; a comparison with NULL falls to the 0 branch.
    QSqlQuery z = Sql::izvrsi(QStringLiteral("SELECT total(t_ulaz), total(t_izlaz), total(t_nv), total(t_pv), "
                                             "total(iif(t_ulaz = t_izlaz, t_ulaz, 0)), total(iif(t_ulaz = t_izlaz, t_izlaz, 0)) FROM ") +
                              t);
    Sql::sledeci(z);
    // Takes the levelled quantity out again: goods-in of 10 and a levelling of 10 total 20, less
    // 10 leaves 10. The balance needs no such step.
    k.ulaz = z.value(0).toDouble() - z.value(4).toDouble();
    k.izlaz = z.value(1).toDouble() - z.value(5).toDouble();
    k.nv = z.value(2).toDouble();
    k.pv = z.value(3).toDouble();
    tr.potvrdi();
    return k;
}

void KarticaArtikla(const UlazKartice& u) {
    Procedura p(QStringLiteral("frmZalihe"), QStringLiteral("cmdPregled_Click"));
    if (u.magacin <= 0 || u.artikal <= 0) return;
    P::Vrsta = QStringLiteral("art");
    Kartica k;
    // A failed fill ends here, before the shared variables describing the query are touched and
    // before a window is opened.
    if (!p.radneTabele([&] { k = napuniKarticu(u); })) return;
    const QString t = Zalihe::tabelaKartice();
    P::KarSelect = upitKartice(t);
    P::KarWhere.clear();
    P::KarOrder = QStringLiteral(" ORDER BY t_datum, t_vre, t_id");
    P::KarSmer.clear();
    Predaja::Kolone = koloneKartice();
    ZaglavljeStampe z;
    z.artikal = u.sifra + QLatin1Char(' ') + u.naziv;
    z.magacin = u.nazivMagacina;
    z.period = u.linijaPerioda;
    z.od = u.od;
    z.doDatuma = u.doDatuma;
    Predaja::Zaglavlje = z;
    // An already open viewer is unloaded first, so the load below starts a new window from the
    // values just set.
    if (!p.korak([] { RegistarProzora::istovari(QStringLiteral("frmKartica")); })) return;
    frmKartica* f = nullptr;
    if (!p.korak([&] { f = frmKartica::ucitaj(); }) || !f) return;
    // The keys are column positions, and the balance in column 5 is the closing one after the last
    // row. An empty card gets no totals row values.
    if (k.redova > 0) {
        f->postaviZbirove({{3, k.ulaz}, {4, k.izlaz}, {5, k.stanje}, {8, k.nv}, {9, k.pv}}, {5});
    }
    f->setCaption(QStringLiteral("Kartica artikla ") + u.sifra.toUpper() + QLatin1Char(' ') + u.naziv.toUpper());
    RegistarProzora::aktiviraj(f);
    if (k.redova == 0) f->DataGrid1->setFocus();
}

}  // namespace Izvestaji
