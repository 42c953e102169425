#include "stockreports/IzvestajiDokumenata.h"

#include "common/Formati.h"
#include "common/PredajaIzvestaja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "reports/frmKartica.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>

namespace P = Promenljive;

namespace IzvestajiDokumenata {

namespace {

const QString kGlavni = QStringLiteral("frmMain");
const QString kRedovi = QStringLiteral("dokmag");
const QString kNemaVrste = QStringLiteral("<>");

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

QList<DeoUpita>* g_zapis = nullptr;

// Runs one statement of a report's fill, noted for whoever asked to see them.
void izvrsi(const QString& sql, const QVariantList& vrednosti = {}) {
    if (g_zapis) g_zapis->append(DeoUpita(sql, vrednosti));
    Sql::izvrsi(sql, vrednosti);
}

KolonaListe kolona(const QString& polje, VrstaKolone vrsta, const QString& naslov = {}) {
    return {polje, vrsta, {}, naslov};
}

// A register's prefix and the document's number as one text (a missing part counts as "").
const QString kOpis = QStringLiteral("ifnull(r_pref,'') || ifnull(d_broj,'')");
const QString kUpisKolone =
    QStringLiteral(" (t_dok,t_datum,t_opis,t_ulaz,t_izlaz,t_nc,t_pc,t_nv,t_pv,t_par,t_art) ");

DeoUpita period(const QDate& od, const QDate& doDatuma) {
    return DeoUpita(QStringLiteral(" AND d_dat >= ? AND d_dat <= ?"), {iso(od), iso(doDatuma)});
}

// The VAT contained in a gross value (retail prices hold VAT), or the VAT on a net value.
QString pdvIzlaza(const QString& vrednost, const QString& stopa, const QString& maloprodaja) {
    return QStringLiteral("CASE WHEN %3 THEN total(%1) - total(%1)/(1 + %2/100.0) ELSE total(%1*%2/100.0) END")
        .arg(vrednost, stopa, maloprodaja);
}

void isprazni() { izvrsi(QStringLiteral("DELETE FROM ") + radnaTabela()); }

// The registers of a report's list read first, then each one's documents of the period by
// the register's dates (its index of both): neither the register's other years nor the
// period's documents of the registers left out are read. The list and the kind's flags are
// conditions on the registers.
const QString kRegistriDokumenti =
    QStringLiteral("registratori CROSS JOIN dokumenti ON dokumenti.d_reg = registratori.r_id");

// Empties the work table; the condition on the registers of the list and that kind and on
// their documents in the period (over kRegistriDokumenti).
DeoUpita isprazniZaRegistre(const Okvir::SpisakRegistara& s, const char* vrsta, const QDate& od, const QDate& doDatuma) {
    isprazni();
    return DeoUpita(QStringLiteral(" WHERE ")) + Lista::uSpisku(QStringLiteral("r_id"), s.idovi) + DeoUpita(vrsta) +
           period(od, doDatuma);
}

// Writes the work table's rows again in the report's order, so that the viewer reads and
// sums them by their id instead of sorting the joined rows at every read.
void urediRedove(const QString& redosled) {
    const QString t = radnaTabela();
    const QString kolone = QStringLiteral("t_dok,t_datum,t_opis,t_ulaz,t_izlaz,t_nc,t_pc,t_nv,t_pv,t_par,t_art");
    const QVariant poslednji = Sql::vrednost(QStringLiteral("SELECT max(t_id) FROM ") + t);
    if (poslednji.isNull()) return;
    izvrsi(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + kolone + QStringLiteral(") SELECT ") + kolone +
           QStringLiteral(" FROM ") + t + QStringLiteral(" LEFT JOIN dokumenti ON ") + t +
           QStringLiteral(".t_dok = dokumenti.d_id LEFT JOIN magacin ON dokumenti.d_mag = magacin.m_id ORDER BY ") + redosled);
    izvrsi(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE t_id <= ?"), {poslednji});
}

// Writes the rows of the parts (each a select of the work table's columns in kUpisKolone's
// order) into the emptied work table at once, in the report's order, so that nothing is
// written twice; rows equal in that order keep the order of their part, then of their
// document and rate, as the parts written one after another would have them.
void upisiPoRedu(const QList<DeoUpita>& delovi, const QString& redosled) {
    DeoUpita u(QStringLiteral("INSERT INTO ") + radnaTabela() + kUpisKolone +
               QStringLiteral("WITH x (t_deo,t_dok,t_datum,t_opis,t_ulaz,t_izlaz,t_nc,t_pc,t_nv,t_pv,t_par,t_art) AS ("));
    for (int i = 0; i < delovi.size(); ++i)
        u += DeoUpita(QString::fromLatin1(i ? " UNION ALL SELECT %1, * FROM (" : "SELECT %1, * FROM (").arg(i)) + delovi[i] +
             DeoUpita(")");
    u += DeoUpita(QStringLiteral(") SELECT t_dok,t_datum,t_opis,t_ulaz,t_izlaz,t_nc,t_pc,t_nv,t_pv,t_par,t_art FROM x "
                                 "LEFT JOIN dokumenti ON x.t_dok = dokumenti.d_id LEFT JOIN magacin ON dokumenti.d_mag = magacin.m_id "
                                 "ORDER BY ") +
                  redosled + QStringLiteral(", t_deo, t_dok, t_art"));
    izvrsi(u.sql, u.vrednosti);
}

// The document rows of the work table with their partner and warehouse, in the order of the
// rows' ids.
Rezultat redoviDokumenata(const QString& magacin) {
    const QString t = radnaTabela();
    Rezultat r;
    r.upit = DeoUpita(QStringLiteral("SELECT t_id, t_datum AS DATUM, t_opis AS DOKUMENT, t_ulaz*t_nc AS DUGUJE_NAB, "
                                     "t_izlaz*t_nc AS POTRAŽUJE_NAB, t_ulaz*t_nc - t_izlaz*t_nc AS SALDO_NAB, "
                                     "t_ulaz*t_nv AS U_PDV, t_ulaz*t_pc AS DUGUJE_PRO, t_izlaz*t_pc AS POTRAŽUJE_PRO, "
                                     "t_ulaz*t_pc - t_izlaz*t_pc AS SALDO_PRO, t_izlaz*t_pv AS I_PDV, "
                                     "p_naziv AS PARTNER, m_naziv AS ") +
                      magacin + QStringLiteral(", t_dok FROM ") + t + QStringLiteral(" LEFT JOIN dokumenti ON ") + t +
                      QStringLiteral(".t_dok = dokumenti.d_id LEFT JOIN magacin ON dokumenti.d_mag = magacin.m_id "
                                     "LEFT JOIN partneri ON dokumenti.d_par = partneri.p_id ORDER BY t_id"));
    const VrstaKolone B = VrstaKolone::Broj, T = VrstaKolone::Tekst;
    r.kolone = {kolona(QStringLiteral("t_id"), B),         kolona(QStringLiteral("DATUM"), VrstaKolone::Datum),
                kolona(QStringLiteral("DOKUMENT"), T),     kolona(QStringLiteral("DUGUJE_NAB"), B),
                kolona(QStringLiteral("POTRAŽUJE_NAB"), B), kolona(QStringLiteral("SALDO_NAB"), B),
                kolona(QStringLiteral("U_PDV"), B),        kolona(QStringLiteral("DUGUJE_PRO"), B),
                kolona(QStringLiteral("POTRAŽUJE_PRO"), B), kolona(QStringLiteral("SALDO_PRO"), B),
                kolona(QStringLiteral("I_PDV"), B),        kolona(QStringLiteral("PARTNER"), T),
                kolona(magacin, T),                        kolona(QStringLiteral("t_dok"), B)};
    return r;
}

QString naslovPerioda(const QDate& od, const QDate& doDatuma) {
    return QStringLiteral("Za period : ") + Okvir::datum(od) + QStringLiteral(" - ") + Okvir::datum(doDatuma);
}

Izvestaji::ZaglavljeStampe zaglavlje(const QDate& od, const QDate& doDatuma) {
    Izvestaji::ZaglavljeStampe z;
    z.od = od;
    z.doDatuma = doDatuma;
    return z;
}

frmKartica* pokazi(frmKartica* f, const QString& natpis) {
    if (f) f->setCaption(natpis);
    return f;
}

// Fills the connection's own work table in one go (no write lock on the database) and hands
// its rows over with their eight totals.
frmKartica* predajRedove(Procedura& p, const std::function<Rezultat()>& popuni, const QDate& od, const QDate& doDatuma) {
    Rezultat r;
    if (!p.izvestaj([&] { r = popuni(); })) return nullptr;
    return pokazi(Okvir::predaj(p, kRedovi, r, zaglavlje(od, doDatuma), kZbirovi, kPodebljani),
                  QStringLiteral("Ulaz/Izlaz"));
}

frmKartica* mesecniPrikaz(bool izlaz) {
    Procedura p(kGlavni, izlaz ? QStringLiteral("mnuIzlazMesec_Click") : QStringLiteral("mnuUlazMesec_Click"));
    Okvir::Pescani c;
    Okvir::Vrste v;
    std::optional<Okvir::Magacin> m;
    if (!p.korak([&] { v = Okvir::vrsteZaliha(); })) return nullptr;
    if (!p.korak([&] { m = Okvir::trazeniMagacin(); }) || !m) return nullptr;
    Rezultat r;
    // Its sums go to a table of this connection only: the database itself is only read.
    if (!p.izvestaj([&] { r = mesecni(izlaz, *m, v, QDate::currentDate()); })) return nullptr;
    Izvestaji::ZaglavljeStampe z;
    z.period = false;
    return pokazi(Okvir::predaj(p, QStringLiteral("UI"), r, z, {}, {}), QStringLiteral("Ulaz/Izlaz"));
}

}  // namespace

void zapisujNaredbe(QList<DeoUpita>* zapis) { g_zapis = zapis; }

QString radnaTabela() { return QStringLiteral("tmpart") + QString::number(P::ProcesID); }

Rezultat mesecni(bool izlaz, const Okvir::Magacin& m, const Okvir::Vrste& v, const QDate& danas) {
    const DeoUpita vrste = v.sa(QStringLiteral(" AND "));
    // The article joins the lines only to test its kind.
    auto artikli = [&](const QString& strana) {
        return vrste.isEmpty() ? QString() : QStringLiteral(" JOIN artikli ON %1_art = artikli.a_id").arg(strana);
    };
    // One pass over the lines of both sides, each in the month of its own date and by its own
    // warehouse, summed per article and month into a table of this connection; the columns and
    // the crosstab read that small table. The documents of the counted registers are gathered
    // once, so a line is tested against that set instead of looking its document up.
    izvrsi(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS mesecni_promet (art INTEGER, mesec TEXT, ulaz REAL, izlaz REAL)"));
    izvrsi(QStringLiteral("DELETE FROM temp.mesecni_promet"));
    const DeoUpita upis =
        DeoUpita(QStringLiteral("INSERT INTO temp.mesecni_promet (art, mesec, ulaz, izlaz) "
                                "SELECT art, mesec, total(ulaz), total(izlaz) FROM ("
                                "SELECT u_art AS art, substr(u_dat,1,7) AS mesec, u_kol AS ulaz, 0.0 AS izlaz FROM ulaz") +
                     artikli(QStringLiteral("u")) +
                     QStringLiteral(" WHERE u_mag = ? AND u_dok IN (SELECT d_id FROM dokumenti WHERE d_reg IN "
                                    "(SELECT r_id FROM registratori WHERE r_kol = 1 AND r_tip = 'U'))"),
                 {m.id}) +
        vrste +
        DeoUpita(QStringLiteral(" UNION ALL SELECT i_art, substr(i_dat,1,7), 0.0, i_kol FROM izlaz") + artikli(QStringLiteral("i")) +
                     QStringLiteral(" WHERE i_mag = ? AND i_dok IN (SELECT d_id FROM dokumenti WHERE d_reg IN "
                                    "(SELECT r_id FROM registratori WHERE r_kol = 1 AND r_tip = 'I'))"),
                 {m.id}) +
        vrste + DeoUpita(QStringLiteral(") GROUP BY art, mesec"));
    izvrsi(upis.sql, upis.vrednosti);
    QList<QVariant> meseci;
    const QString poMesecima = QStringLiteral("SELECT DISTINCT mesec FROM temp.mesecni_promet ORDER BY mesec");
    if (g_zapis) g_zapis->append(DeoUpita(poMesecima));
    QSqlQuery q = Sql::izvrsi(poMesecima);
    while (Sql::sledeci(q)) meseci << q.value(0);

    const QString vrednost = izlaz ? QStringLiteral("izlaz") : QStringLiteral("ulaz");
    const QString vrsta = izlaz ? QStringLiteral("Vrsta") : QStringLiteral("VRSTA");
    DeoUpita u = DeoUpita(QStringLiteral("SELECT a_id AS art, a_sif AS ŠIFRA, a_naziv AS NAZIV, v_txt AS ") +
                                   vrsta + QStringLiteral(", total(a.") + vrednost + QStringLiteral(") AS UKUPNO"));
    Rezultat r;
    // The article id shows as it is, not as an amount.
    r.kolone = {kolona(QStringLiteral("art"), VrstaKolone::Tekst), kolona(QStringLiteral("ŠIFRA"), VrstaKolone::Tekst),
                kolona(QStringLiteral("NAZIV"), VrstaKolone::Tekst), kolona(vrsta, VrstaKolone::Tekst),
                kolona(QStringLiteral("UKUPNO"), VrstaKolone::Broj)};
    for (int i = 0; i < meseci.size(); ++i) {
        // No ELSE: a month without a line of the article stays empty.
        u += DeoUpita(QStringLiteral(", sum(CASE WHEN a.mesec IS ? THEN a.%1 END) AS m_%2").arg(vrednost).arg(i), {meseci[i]});
        r.kolone << kolona(QStringLiteral("m_%1").arg(i), VrstaKolone::Broj,
                           meseci[i].isNull() ? kNemaVrste : meseci[i].toString().toUpper());
    }
    u += DeoUpita(QStringLiteral(" FROM temp.mesecni_promet a JOIN artikli ON a.art = artikli.a_id "
                                 "LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id GROUP BY a_id ORDER BY a_sif, a_naziv, a_id"));
    r.upit = u;
    r.naslov = (izlaz ? QStringLiteral("Pregled izlaza artikala po mesecima") : QStringLiteral("Pregled ulaza artikala po mesecima")) +
               QStringLiteral("\r\nMagacin : ") + m.naziv + QStringLiteral("\r\nNa dan : ") + Okvir::datum(danas) +
               QStringLiteral("\r\n") + v.red();
    return r;
}

Rezultat poDokumentima(const Okvir::Magacin& m, const Okvir::Vrste& v, const QDate& od, const QDate& doDatuma) {
    isprazni();
    const DeoUpita vrste = v.sa(QStringLiteral(" AND "));
    const DeoUpita per = period(od, doDatuma);
    const QVariant maloprodaja = m.tip == 2;
    // The article only tests its kind: without a kind to test its look-up per line is left out.
    auto artikli = [&](const char* linija) {
        return vrste.isEmpty() ? QString() : QStringLiteral(" LEFT JOIN artikli ON %1 = artikli.a_id").arg(QLatin1String(linija));
    };
    // A number a line leaves empty counts 0: an empty price takes neither the other price of a
    // difference nor the cost with it.
    auto ulazi = [&](const char* tip, const char* magacin) {
        return DeoUpita(QStringLiteral("SELECT u_dok, d_dat, ") + kOpis +
                        QStringLiteral(", 1, 0, total(u_kol*(ifnull(u_ncena,0) - ifnull(u_ncena,0)*ifnull(u_rab,0)/100.0 + ifnull(u_tro,0))), "
                                       "total(u_kol*u_pcena), total(u_kol*(u_ncena - u_ncena*ifnull(u_rab,0)/100.0)*ifnull(u_por,0)/100.0), "
                                       "0, d_par, ifnull(u_por,0) FROM dokumenti CROSS JOIN registratori ON dokumenti.d_reg = registratori.r_id "
                                       "CROSS JOIN ulaz ON ulaz.u_dok = dokumenti.d_id") +
                        artikli("ulaz.u_art") + QStringLiteral(" WHERE r_kol = 1 AND r_tip = '") +
                        QLatin1String(tip) + QStringLiteral("' AND ") + QLatin1String(magacin) + QStringLiteral(" = ?") +
                        vrste.sql + per.sql + QStringLiteral(" GROUP BY u_dok, ifnull(u_por,0)"),
                    QVariantList{m.id} + vrste.vrednosti + per.vrednosti);
    };
    // Issues at the selling price before the line discount; r_tip compares without case.
    auto izlazi = [&](const char* tip) {
        return DeoUpita(QStringLiteral("SELECT i_dok, d_dat, ") + kOpis +
                        QStringLiteral(", 0, 1, total(i_kol*i_ncena), total(i_kol*i_pcena), 0, ") +
                        pdvIzlaza(QStringLiteral("i_kol*i_pcena"), QStringLiteral("ifnull(i_por,0)"), QStringLiteral("?")) +
                        QStringLiteral(", d_par, ifnull(i_por,0) FROM dokumenti CROSS JOIN registratori ON dokumenti.d_reg = registratori.r_id "
                                       "CROSS JOIN izlaz ON izlaz.i_dok = dokumenti.d_id") +
                        artikli("izlaz.i_art") + QStringLiteral(" WHERE r_kol = 1 AND r_tip = '") +
                        QLatin1String(tip) + QStringLiteral("' AND d_mag = ?") + vrste.sql + per.sql +
                        QStringLiteral(" GROUP BY i_dok, ifnull(i_por,0)"),
                    QVariantList{maloprodaja, m.id} + vrste.vrednosti + per.vrednosti);
    };
    const DeoUpita nivelacije(
        QStringLiteral("SELECT n_dok, d_dat, ") + kOpis +
                    QStringLiteral(", 1, 0, 0, total(n_kol*(ifnull(n_ncena,0) - ifnull(n_scena,0))), NULL, NULL, d_par, NULL FROM dokumenti "
                                   "CROSS JOIN registratori ON dokumenti.d_reg = registratori.r_id "
                                   "CROSS JOIN nivelacije ON nivelacije.n_dok = dokumenti.d_id") +
                    artikli("nivelacije.n_art") + QStringLiteral(" WHERE n_mag = ? AND r_kol = 1") +
                    per.sql + vrste.sql + QStringLiteral(" GROUP BY n_dok"),
                QVariantList{m.id} + per.vrednosti + vrste.vrednosti);
    upisiPoRedu({ulazi("U", "d_mag"), izlazi("i"), ulazi("P", "d_mag2"), izlazi("P"), nivelacije}, QStringLiteral("t_datum, d_vre"));
    Rezultat r = redoviDokumenata(QStringLiteral("MAGACIN1"));
    r.naslov = QStringLiteral("Pregled robnih dokumenata za magacin : ") + m.naziv + QStringLiteral("\r\n") +
               naslovPerioda(od, doDatuma) + QStringLiteral("\r\n") + v.red();
    return r;
}

Rezultat robniPoRegistru(bool narudzbine, const Okvir::SpisakRegistara& s, const QDate& od, const QDate& doDatuma) {
    const DeoUpita uslov = isprazniZaRegistre(s, narudzbine ? " AND r_kol = 0 AND r_kart = 0 AND r_rob = 1"
                                                            : " AND r_kol = 1 AND r_rob = 1", od, doDatuma);
    const DeoUpita ulazi(QStringLiteral("SELECT u_dok, d_dat, ") + kOpis +
                    QStringLiteral(", 1, 0, total(u_kol*(u_ncena - u_ncena*ifnull(u_rab,0)/100.0)), total(u_kol*u_pcena), "
                                   "total(u_kol*(u_ncena - u_ncena*ifnull(u_rab,0)/100.0)*ifnull(u_por,0)/100.0), 0, d_par, "
                                   "ifnull(u_por,0) FROM ") + kRegistriDokumenti +
                    QStringLiteral(" CROSS JOIN ulaz ON ulaz.u_dok = dokumenti.d_id") + uslov.sql + QStringLiteral(" AND r_tip = 'U' GROUP BY u_dok, ifnull(u_por,0)"),
                uslov.vrednosti);
    const QString neto = QStringLiteral("i_kol*(i_pcena - i_pcena*ifnull(i_rab,0)/100.0)");
    const DeoUpita izlazi(QStringLiteral("SELECT i_dok, d_dat, ") + kOpis +
                    QStringLiteral(", 0, 1, total(i_kol*i_ncena), total(") + neto + QStringLiteral("), 0, ") +
                    pdvIzlaza(neto, QStringLiteral("ifnull(i_por,0)"), QStringLiteral("ifnull(m_tip,0) = 2")) +
                    QStringLiteral(", d_par, ifnull(i_por,0) FROM ") + kRegistriDokumenti +
                    QStringLiteral(" CROSS JOIN izlaz ON izlaz.i_dok = dokumenti.d_id LEFT JOIN magacin ON dokumenti.d_mag = magacin.m_id") +
                    uslov.sql + QStringLiteral(" AND r_tip = 'I' GROUP BY i_dok, ifnull(i_por,0)"),
                uslov.vrednosti);
    // The document text sorts as the work table's column compares it, without case.
    upisiPoRedu({ulazi, izlazi}, QStringLiteral("m_naziv, t_datum, t_opis COLLATE NOCASE"));
    Rezultat r = redoviDokumenata(QStringLiteral("MAGACIN"));
    r.naslov = QStringLiteral("Pregled robnih dokumenata po registratorima\r\n") + naslovPerioda(od, doDatuma) +
               QStringLiteral("\r\n") + s.naslov();
    return r;
}

Rezultat finansijskiPoRegistru(bool narudzbine, const Okvir::SpisakRegistara& s, const QDate& od,
                               const QDate& doDatuma) {
    const QString t = radnaTabela();
    const DeoUpita uslov = isprazniZaRegistre(s, narudzbine ? " AND r_kart = 0 AND r_kol = 0 AND r_rob = 0"
                                                            : " AND r_kart = 1 AND r_rob = 0", od, doDatuma);
    auto upisi = [&](bool ulaz) {
        izvrsi(QStringLiteral("INSERT INTO ") + t + kUpisKolone + QStringLiteral("SELECT u_dok, d_dat, ") + kOpis +
                        (ulaz ? QStringLiteral(", 1, 0, total(u_kol*u_cena), 0, total(u_porizn), 0")
                              : QStringLiteral(", 0, 1, 0, total(u_kol*u_cena), 0, total(u_porizn)")) +
                        QStringLiteral(", d_par, ifnull(u_por,0) FROM ") + kRegistriDokumenti +
                        QStringLiteral(" CROSS JOIN usluge ON usluge.u_dok = dokumenti.d_id") +
                        uslov.sql + (ulaz ? QStringLiteral(" AND r_tip = 'U'") : QStringLiteral(" AND r_tip = 'I'")) +
                        QStringLiteral(" GROUP BY u_dok, ifnull(u_por,0), u_porizn"),
                    uslov.vrednosti);
    };
    upisi(true);
    upisi(false);
    urediRedove(QStringLiteral("m_naziv, t_datum, t_opis, t_id"));
    Rezultat r = redoviDokumenata(QStringLiteral("MAGACIN"));
    r.naslov = (narudzbine ? QStringLiteral("Pregled finansijskih dokumenata po registratorima (narudžbine)")
                           : QStringLiteral("Pregled finansijskih dokumenata po registratorima")) +
               QStringLiteral("\r\n") + naslovPerioda(od, doDatuma) + QStringLiteral("\r\n") + s.naslov();
    return r;
}

Placanja saPlacanjima(const Okvir::SpisakRegistara& s, const QDate& od, const QDate& doDatuma) {
    const DeoUpita izvor =
        DeoUpita(QStringLiteral(" FROM ") + kRegistriDokumenti +
                 QStringLiteral(" CROSS JOIN dokplac ON dokplac.d_iddok = dokumenti.d_id "
                                "LEFT JOIN placanje ON dokplac.d_idplac = placanje.p_id WHERE dokplac.d_iddok <> 0 AND ")) +
        Lista::uSpisku(QStringLiteral("r_id"), s.idovi) +
        DeoUpita(QStringLiteral(" AND dokumenti.d_dat >= ? AND dokumenti.d_dat <= ?"), {iso(od), iso(doDatuma)});
    // The kinds used, by name as the stored text sorts, with what each received and gave back.
    struct Vrsta {
        QVariant naziv;
        double vred = 0, povracaj = 0;
    };
    QList<Vrsta> vrste;
    const QString poVrstama = QStringLiteral("SELECT p_naziv, total(dokplac.d_vred), total(dokplac.d_povracaj)") + izvor.sql +
                              QStringLiteral(" GROUP BY p_naziv ORDER BY p_naziv");
    if (g_zapis) g_zapis->append(DeoUpita(poVrstama, izvor.vrednosti));
    QSqlQuery q = Sql::izvrsi(poVrstama, izvor.vrednosti);
    while (Sql::sledeci(q)) vrste.append({q.value(0), q.value(1).toDouble(), q.value(2).toDouble()});

    Placanja p;
    DeoUpita u(QStringLiteral("SELECT dokumenti.d_id AS d_id, ") + kOpis +
               QStringLiteral(" AS Dokument, dokumenti.d_dat AS Datum, total(dokplac.d_vred) AS Plaćeno, "
                              "total(dokplac.d_povracaj) AS Povraćaj"));
    p.r.kolone = {kolona(QStringLiteral("d_id"), VrstaKolone::Broj), kolona(QStringLiteral("Dokument"), VrstaKolone::Tekst),
                  kolona(QStringLiteral("Datum"), VrstaKolone::Datum), kolona(QStringLiteral("Plaćeno"), VrstaKolone::Broj),
                  kolona(QStringLiteral("Povraćaj"), VrstaKolone::Broj)};
    double primljeno = 0, vraceno = 0;
    QStringList ostali;
    for (int i = 0; i < vrste.size(); ++i) {
        const Vrsta& v = vrste[i];
        const int k = 5 + i;
        // No ELSE: a document without a payment of the kind leaves its cell empty. An empty amount
        // or change counts 0, as in the totals.
        u += DeoUpita(QStringLiteral(", sum(CASE WHEN p_naziv IS ? THEN ifnull(dokplac.d_vred, 0) - ifnull(dokplac.d_povracaj, 0) END) AS p_%1").arg(i),
                      {v.naziv});
        p.r.kolone << kolona(QStringLiteral("p_%1").arg(i), VrstaKolone::Broj,
                             v.naziv.isNull() ? kNemaVrste : v.naziv.toString());
        // Every total is the sum of its column: a kind's cells hold what it paid less its
        // change, and a payment of a kind since deleted counts as its row does.
        primljeno += v.vred;
        vraceno += v.povracaj;
        const double placeno = v.vred - v.povracaj;
        if (k < frmKartica::kNatpisa) p.zbirovi.append({k, placeno});
        else ostali << (v.naziv.isNull() ? kNemaVrste : v.naziv.toString()) + QStringLiteral(" ") + Funkcije::FormatBroja(placeno);
    }
    p.zbirovi.prepend({4, vraceno});
    p.zbirovi.prepend({3, primljeno});
    u += izvor + DeoUpita(QStringLiteral(" GROUP BY dokumenti.d_id ORDER BY dokumenti.d_dat, Dokument, dokumenti.d_id"));
    p.r.upit = u;
    p.r.naslov = QStringLiteral("Pregled dokumenata sa načinima plaćanja\r\n") + naslovPerioda(od, doDatuma) +
                 QStringLiteral("\r\n") + s.naslov();
    if (!ostali.isEmpty()) p.r.naslov += QStringLiteral("\r\nPrimljeno ostalim načinima plaćanja : ") + ostali.join(QStringLiteral(", "));
    return p;
}

frmKartica* MesecniIzlaz() { return mesecniPrikaz(true); }
frmKartica* MesecniUlaz() { return mesecniPrikaz(false); }

frmKartica* PregledDokMag() {
    // The warehouse is asked first: without one no period dialog opens.
    if (!Okvir::magacinZaliha()) {
        Okvir::trazeniMagacin();
        return nullptr;
    }
    const auto t = Okvir::period();
    return t ? prikaziPoDokumentima(t->od, t->doDatuma) : nullptr;
}

frmKartica* prikaziPoDokumentima(const QDate& od, const QDate& doDatuma) {
    Procedura p(kGlavni, QStringLiteral("mnuPregledDokMag_Click"));
    Okvir::Pescani c;
    Okvir::Vrste v;
    std::optional<Okvir::Magacin> m;
    if (!p.korak([&] { v = Okvir::vrsteZaliha(); })) return nullptr;
    if (!p.korak([&] { m = Okvir::trazeniMagacin(); }) || !m) return nullptr;
    return predajRedove(p, [&] { return poDokumentima(*m, v, od, doDatuma); }, od, doDatuma);
}

frmKartica* PregDokRob(bool narudzbine) {
    const auto t = Okvir::period();
    return t ? prikaziRobne(narudzbine, t->od, t->doDatuma) : nullptr;
}

frmKartica* PregDokFin(bool narudzbine) {
    const auto t = Okvir::period();
    return t ? prikaziFinansijske(narudzbine, t->od, t->doDatuma) : nullptr;
}

namespace {

// A register report: the registers window's register list, the rows filled in one write.
using Graditelj = Rezultat (*)(bool, const Okvir::SpisakRegistara&, const QDate&, const QDate&);
frmKartica* poRegistru(const QString& procedura, Graditelj g, bool narudzbine, const QDate& od, const QDate& doDatuma) {
    Procedura p(kGlavni, procedura);
    Okvir::Pescani c;
    Okvir::SpisakRegistara s;
    if (!p.korak([&] { s = Okvir::registriProzora(); })) return nullptr;
    return predajRedove(p, [&] { return g(narudzbine, s, od, doDatuma); }, od, doDatuma);
}

}  // namespace

frmKartica* prikaziRobne(bool narudzbine, const QDate& od, const QDate& doDatuma) {
    return poRegistru(narudzbine ? QStringLiteral("mnuPregDokRobNar_Click") : QStringLiteral("mnuPregDokRob_Click"),
                      &robniPoRegistru, narudzbine, od, doDatuma);
}

frmKartica* prikaziFinansijske(bool narudzbine, const QDate& od, const QDate& doDatuma) {
    return poRegistru(narudzbine ? QStringLiteral("mnuPregDokFinNar_Click") : QStringLiteral("mnuPregDokFin_Click"),
                      &finansijskiPoRegistru, narudzbine, od, doDatuma);
}

frmKartica* PregDokPlac() {
    const auto t = Okvir::period();
    return t ? prikaziPlacanja(t->od, t->doDatuma) : nullptr;
}

frmKartica* prikaziPlacanja(const QDate& od, const QDate& doDatuma) {
    Procedura p(kGlavni, QStringLiteral("mnuPregDokPlac_Click"), OblikGreske::Kratki);
    Okvir::Pescani c;
    Placanja x;
    if (!p.korak([&] {
            const Okvir::SpisakRegistara s = Okvir::registriProzora();
            x = saPlacanjima(s, od, doDatuma);
        }))
        return nullptr;
    return pokazi(Okvir::predajSaZbirovima(p, QStringLiteral("dp"), x.r, zaglavlje(od, doDatuma), x.zbirovi, {}),
                  QStringLiteral("Ulaz/Izlaz po načinu plaćanja"));
}

void registruj(const std::function<void(const QString&, std::function<void()>)>& komanda) {
    const QList<QPair<const char*, std::function<void()>>> stavke = {
        {"mnuIzlazMesec", [] { MesecniIzlaz(); }},
        {"mnuUlazMesec", [] { MesecniUlaz(); }},
        {"mnuPregledDokMag", [] { PregledDokMag(); }},
        {"mnuPregDokRob", [] { PregDokRob(false); }},
        {"mnuPregDokRobNar", [] { PregDokRob(true); }},
        {"mnuPregDokFin", [] { PregDokFin(false); }},
        {"mnuPregDokFinNar", [] { PregDokFin(true); }},
        {"mnuPregDokPlac", [] { PregDokPlac(); }},
    };
    for (const auto& [ime, k] : stavke) {
        const std::function<void()> izvrsi = k;
        komanda(QString::fromLatin1(ime), [izvrsi] { QTimer::singleShot(0, QCoreApplication::instance(), izvrsi); });
    }
}

}  // namespace IzvestajiDokumenata
