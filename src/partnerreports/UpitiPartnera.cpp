/*
 * Builds the partner reports as data: SQL with its bound values, the column descriptions and,
 * except for the card, a title. The report queries themselves are not run here; only the small
 * lookups of type and partner names are. A choice of types goes through listaTipova(), which turns
 * it into ids and names, and then uslovTipova(), which turns the ids into a condition. Queries are
 * put together from pieces in text order, so that the bound values line up with their question
 * marks. The column lists follow the SELECT order, and callers address columns by position.
 */
#include "partnerreports/UpitiPartnera.h"

#include "data/Baza.h"

#include <QSet>
#include <QSqlQuery>

namespace IzvestajiPartnera {

namespace {

// Name shown for type 0, which is not looked up in tippar.
const QString kKoren = QStringLiteral("Svi partneri");

// Year-first text sorts in date order, which the >= and <= limits of the queries need; prikaz() is
// for titles only.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }
QString prikaz(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The field name has to equal the column name or alias in the SELECT. It is read as UTF-8 because
// some aliases hold letters such as Ž and Š.
KolonaListe broj(const char* polje) { return {QString::fromUtf8(polje), VrstaKolone::Broj, {}, {}}; }
KolonaListe tekst(const char* polje) { return {QString::fromUtf8(polje), VrstaKolone::Tekst, {}, {}}; }
KolonaListe datum(const char* polje) { return {QString::fromUtf8(polje), VrstaKolone::Datum, {}, {}}; }

// A foreign amount: none for a rate of 0 or none.
QString devizno(const char* iznos) { return QStringLiteral("%1/nullif(k_kurs, 0)").arg(QLatin1String(iznos)); }

}  // namespace

// Walks the type tree downwards one level per query. If type 5 has children 8 and 9, and 8 has
// child 12, the levels are {8, 9} and {12} and the ids come out as 5, 8, 9, 12. The chosen type is
// put in first, so the id list is never empty.
ListaTipova listaTipova(const IzborTipa& izbor, const QString& separator) {
    ListaTipova l;
    l.idovi << izbor.tip;
    if (izbor.tip == 0) l.nazivi = kKoren;
    else l.nazivi = Sql::vrednost(QStringLiteral("SELECT t_naziv FROM tippar WHERE t_id = ?"), {izbor.tip}).toString();
    if (!izbor.podtipovi) return l;
    // Holds the chosen type from the start, so a parent link leading back to it does not add it
    // twice.
    QSet<qint64> videno{izbor.tip};
    QList<qint64> nivo{izbor.tip};
    QStringList imena;
    while (!nivo.isEmpty()) {
        const DeoUpita u = Lista::uSpisku(QStringLiteral("t_nad"), nivo);
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_id, t_naziv FROM tippar WHERE ") + u.sql +
                                      QStringLiteral(" ORDER BY t_naziv, t_id"),
                                  u.vrednosti);
        QList<qint64> sledeci;
        while (Sql::sledeci(q)) {
            const qint64 id = q.value(0).toLongLong();
            if (videno.contains(id)) continue;  // a loop of parent links
            // Each id enters a level once at most, which is what ends the walk: with types 3 and 4
            // naming each other as parent, the second visit is skipped and the next level is
            // empty.
            videno.insert(id);
            sledeci << id;
            imena << q.value(1).toString();
        }
        l.idovi += sledeci;
        nivo = sledeci;
    }
    // The root's name already covers all types, so subtype names are added only below another
    // type.
    if (izbor.tip != 0)
        for (const QString& ime : imena) l.nazivi += separator + ime;
    return l;
}

// p_tip stands without a table name, so the query that takes this condition must have partneri
// among its tables.
DeoUpita uslovTipova(const QList<qint64>& idovi) { return Lista::uSpisku(QStringLiteral("p_tip"), idovi); }

// Both dates are included. The left joins keep ledger lines that belong to no statement, and
// ifnull leaves their IZVOD empty instead of null. Time and id after the date fix the order of
// lines of the same day.
Rezultat kartica(qint64 partner, const QDate& od, const QDate& doDatuma) {
    Rezultat r;
    r.upit = DeoUpita(
        QStringLiteral("SELECT k_id, k_dat AS DATUM, k_val AS VALUTA, k_opis AS DOKUMENT, k_duguje AS DUGUJE, "
                       "k_potrazuje AS POTRAŽUJE, ifnull(r_pref, '') || ifnull(i_broj, '') AS IZVOD, k_kurs AS KURS, ") +
            devizno("k_duguje") + QStringLiteral(" AS DEV_DUGUJE, ") + devizno("k_potrazuje") +
            QStringLiteral(" AS DEV_POTRAŽUJE, ' ' AS NAPOMENA, k_dok FROM kartice "
                           "LEFT JOIN izvodi ON kartice.k_izvod = izvodi.i_id "
                           "LEFT JOIN registratori ON izvodi.i_reg = registratori.r_id "
                           "WHERE k_par = ? AND k_dat >= ? AND k_dat <= ? ORDER BY k_dat, k_vre, k_id"),
        {partner, iso(od), iso(doDatuma)});
    // The statement number and the rate stand right-aligned beside the amounts; the rate
    // keeps its own digits.
    KolonaListe izvod = tekst("IZVOD"), kurs = broj("KURS");
    izvod.desno = kurs.desno = true;
    // The foreign amounts are headed in words, as the screen shows them and the card prints.
    KolonaListe devDuguje = broj("DEV_DUGUJE"), devPotrazuje = broj("DEV_POTRAŽUJE");
    devDuguje.naslov = QStringLiteral("DEV. DUGUJE");
    devPotrazuje.naslov = QStringLiteral("DEV. POTRAŽUJE");
    // prikaziKarticu() sums columns 4, 5, 8 and 9 and writes balances under 6 and 10, so a column
    // added or moved here has to be followed there.
    r.kolone = {broj("k_id"),   datum("DATUM"),     datum("VALUTA"), tekst("DOKUMENT"), broj("DUGUJE"),      broj("POTRAŽUJE"),
                izvod,          kurs,               devDuguje,       devPotrazuje,      tekst("NAPOMENA"),   broj("k_dok")};
    return r;
}

Rezultat listaPartnera(const IzborTipa& izbor, const QDate& danas) {
    const ListaTipova t = listaTipova(izbor, QStringLiteral(","));
    Rezultat r;
    // The left join keeps partners whose type has no row in tippar; their TIP is empty.
    r.upit = DeoUpita(QStringLiteral("SELECT p_id, t_naziv AS TIP, p_naziv AS NAZIV, p_adresa AS ADRESA, p_grad AS GRAD, "
                                     "p_telefon AS TELEFON, p_pib AS PIB, p_racun AS RAČUN, p_rab AS RABAT, p_odl AS ODLOŽENO "
                                     "FROM partneri LEFT JOIN tippar ON partneri.p_tip = tippar.t_id WHERE ")) +
             uslovTipova(t.idovi) + DeoUpita(QStringLiteral(" ORDER BY p_naziv, p_id"));
    r.kolone = {broj("p_id"),  tekst("TIP"), tekst("NAZIV"),   tekst("ADRESA"), tekst("GRAD"),
                tekst("TELEFON"), tekst("PIB"), tekst("RAČUN"), broj("RABAT"), broj("ODLOŽENO")};
    r.naslov = QStringLiteral("Pregled partnera\r\nTipovi partnera : ") + t.nazivi + QStringLiteral("\r\nDatum : ") +
               prikaz(danas);
    return r;
}

// Only lines inside the period count, so SALDO is the change over the period, without any balance
// brought forward. A partner with no line in it does not appear.
Rezultat salda(const IzborTipa& izbor, bool poValuti, const QDate& od, const QDate& doDatuma) {
    const ListaTipova t = listaTipova(izbor, QStringLiteral(","));
    // A column name cannot be bound as a value, so it is put into the text, where arg() fills both
    // %1 places. By due date, lines with a null k_val fail the comparison and are left out.
    const QString kolona = poValuti ? QStringLiteral("k_val") : QStringLiteral("k_dat");
    Rezultat r;
    // total() skips nulls and gives 0 when nothing is left. Debits of 1200 at rate 120 and 500 at
    // rate 0 make DUGUJE 1700 but DEV_DUGUJE 10, since the second has no foreign amount.
    r.upit = DeoUpita(QStringLiteral("SELECT p_id, p_naziv AS PARTNER, total(k_duguje) AS DUGUJE, total(k_potrazuje) AS POTRAZUJE, "
                                     "total(k_duguje) - total(k_potrazuje) AS SALDO, total(") +
                      devizno("k_duguje") + QStringLiteral(") AS DEV_DUGUJE, total(") + devizno("k_potrazuje") +
                      QStringLiteral(") AS DEV_POTRAZUJE, total(") + devizno("k_duguje") + QStringLiteral(") - total(") +
                      devizno("k_potrazuje") +
                      QStringLiteral(") AS DEV_SALDO FROM kartice JOIN partneri ON kartice.k_par = partneri.p_id WHERE ")) +
             uslovTipova(t.idovi) +
             DeoUpita(QStringLiteral(" AND %1 >= ? AND %1 <= ? GROUP BY p_id, p_naziv ORDER BY PARTNER, p_id").arg(kolona),
                      {iso(od), iso(doDatuma)});
    r.kolone = {broj("p_id"),       tekst("PARTNER"),       broj("DUGUJE"),   broj("POTRAZUJE"),
                broj("SALDO"),      broj("DEV_DUGUJE"),     broj("DEV_POTRAZUJE"), broj("DEV_SALDO")};
    r.naslov = (poValuti ? QStringLiteral("Dospele stavke partnera") : QStringLiteral("Saldo kartica partnera")) +
               QStringLiteral("\r\nZa period : ") + prikaz(od) + QStringLiteral(" - ") + prikaz(doDatuma) +
               QStringLiteral("\r\nTipovi partnera : ") + t.nazivi;
    return r;
}

// With partner > 0 the types in izbor are ignored; otherwise the types decide.
Rezultat promet(bool nabavka, qint64 partner, const IzborTipa& izbor, const QDate& od, const QDate& doDatuma) {
    const bool poPartneru = partner > 0;
    // The lines summed per article first, from the documents of the period (the lines of
    // each by their document), then named: a sort of article ids, not of their texts.
    const QString poArtiklu = nabavka
        ? QStringLiteral("SELECT u_art AS art, total(u_kol) AS kol, total(u_kol*(u_ncena - u_ncena*u_rab/100.0)) AS nv, "
                         "total(u_kol*u_pcena) AS pv FROM dokumenti CROSS JOIN registratori ON dokumenti.d_reg = registratori.r_id")
        : QStringLiteral("SELECT i_art AS art, total(i_kol) AS kol, total(i_kol*i_ncena) AS nv, "
                         "total(i_kol*(i_pcena - i_pcena*i_rab/100.0)) AS pv FROM dokumenti "
                         "CROSS JOIN registratori ON dokumenti.d_reg = registratori.r_id");
    // Kept apart from the text above because the report by type has to place its partneri join
    // between the two. SQLite does not reorder tables around CROSS JOIN, so documents are read
    // before their lines.
    const QString linije = nabavka ? QStringLiteral(" CROSS JOIN ulaz ON ulaz.u_dok = dokumenti.d_id")
                                   : QStringLiteral(" CROSS JOIN izlaz ON izlaz.i_dok = dokumenti.d_id");
    DeoUpita u(QStringLiteral("SELECT a_id, a_sif AS ŠIFRA, a_naziv AS NAZIV, v_txt AS VRSTA, s.kol AS ") +
               (nabavka ? QStringLiteral("ULAZ") : QStringLiteral("IZLAZ")) +
               QStringLiteral(", s.nv AS NV, s.pv AS PV FROM (") + poArtiklu);
    QString nazivi;
    if (poPartneru) {
        u += DeoUpita(linije + QStringLiteral(" WHERE d_par = ?"), {partner});
    } else {
        // The names are kept for the title, which is set after the query is complete.
        const ListaTipova t = listaTipova(izbor, QStringLiteral(", "));
        nazivi = t.nazivi;
        u += DeoUpita(QStringLiteral(" JOIN partneri ON dokumenti.d_par = partneri.p_id") + linije + QStringLiteral(" WHERE ")) +
             uslovTipova(t.idovi);
    }
    // A transfer between the firm's own warehouses names a partner too, yet moves goods
    // inside the firm: it is neither a purchase nor a sale.
    u += DeoUpita(QStringLiteral(" AND r_kol <> 0 AND upper(trim(ifnull(r_tip, ''))) <> 'P' AND d_dat >= ? AND d_dat <= ? "
                                 "GROUP BY art) s "
                                 "JOIN artikli ON artikli.a_id = s.art LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id "
                                 "ORDER BY a_sif, a_id"),
                  {iso(od), iso(doDatuma)});
    Rezultat r;
    r.upit = u;
    // The quantity's name changes with the direction and must match the alias chosen in the outer
    // SELECT. prikaziPromet() refers to NV and PV as columns 5 and 6.
    r.kolone = {broj("a_id"), tekst("ŠIFRA"), tekst("NAZIV"), tekst("VRSTA"),
                broj(nabavka ? "ULAZ" : "IZLAZ"), broj("NV"), broj("PV")};
    const QString period = QStringLiteral("Od : ") + prikaz(od) + QStringLiteral("\r\nDo : ") + prikaz(doDatuma);
    if (poPartneru) {
        r.naslov = (nabavka ? QStringLiteral("Nabavka artikala po partneru") : QStringLiteral("Prodaja artikala po partneru")) +
                   QStringLiteral("\r\n") + period + QStringLiteral("\r\nPartner : ") +
                   Sql::vrednost(QStringLiteral("SELECT p_naziv FROM partneri WHERE p_id = ?"), {partner}).toString();
    } else {
        r.naslov = (nabavka ? QStringLiteral("Nabavka artikala po tipu partnera") : QStringLiteral("Prodaja artikala po tipu partnera ")) +
                   QStringLiteral("\r\nPartneri : ") + nazivi + QStringLiteral("\r\n") + period + QStringLiteral("\r\n");
    }
    return r;
}

}  // namespace IzvestajiPartnera
