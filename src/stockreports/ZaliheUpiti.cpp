#include "stockreports/ZaliheUpiti.h"

#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace P = Promenljive;

namespace IzvestajiZaliha {

namespace {

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

KolonaListe broj(const QString& polje, const QString& naslov = {}) { return {polje, VrstaKolone::Broj, {}, naslov}; }
KolonaListe tekst(const QString& polje, const QString& naslov = {}) { return {polje, VrstaKolone::Tekst, {}, naslov}; }
KolonaListe datum(const QString& polje) { return {polje, VrstaKolone::Datum, {}, {}}; }

QString naslovVrsta(const QString& prvi, const Okvir::Vrste& v) { return prvi + QStringLiteral("\r\n") + v.red(); }

// A stock nearer to 0 than half of the last decimal shown is shown as 0 and is 0: the sums
// of its quantities differ from 0 only by the rounding of their additions, and dividing by
// it would give a price for stock there is not.
double nulaStanja() { return 0.5 * std::pow(10.0, -std::clamp(int(P::Decimale), 0, 15)); }

// Two sums of quantities that differ only by the rounding of their additions are equal.
bool jednako(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// The condition that a document's register is one of those the condition on registers picks.
// The registers are read once into a list before any line: no plan can read the documents of
// the period or a warehouse's lines again for each register (the plan SQLite takes for a join
// with the registers when their statistics say the table has a row or two, as they do from a
// file's first start). The unary plus keeps the list from choosing the documents by register.
QString registarJe(const QString& uslov) {
    return QStringLiteral("+dokumenti.d_reg IN (SELECT r_id FROM registratori WHERE %1)").arg(uslov);
}

// The goods lines of the period's documents, from the documents: each document's lines found
// by their document (the period is the document's date). Their articles are joined only when
// asked for (a kind to test): a look-up per line costs a fifth to a third of a year's report.
QString linijePerioda(const char* tabela, const char* dok, bool saArtiklima) {
    return QStringLiteral(" FROM dokumenti CROSS JOIN %1 ON %1.%2 = dokumenti.d_id").arg(QLatin1String(tabela), QLatin1String(dok)) +
           (saArtiklima ? QStringLiteral(" LEFT JOIN artikli ON artikli.a_id = %1.%2")
                              .arg(QLatin1String(tabela), QLatin1String(tabela[0] == 'u' ? "u_art" : "i_art"))
                        : QString());
}

// Binds ids and texts (dates) in order.
void vezi(Sql::Naredba& q, const QVariantList& vrednosti) {
    int mesto = 1;
    for (const QVariant& v : vrednosti) {
        if (v.typeId() == QMetaType::QString) q.vezi(mesto++, v.toString().toUtf8());
        else q.vezi(mesto++, v.toLongLong());
    }
}

// The warehouses by id: their stock columns (checked against the table) under the
// program's names m_0, m_1... headed by their codes, and the sum of those columns.
struct KoloneMagacina {
    QString stanja;  // "z_1 AS m_0, z_3 AS m_1, " (empty without warehouses)
    QString zbir;    // "z_1+z_3" (empty without warehouses)
    QList<KolonaListe> kolone;
};
KoloneMagacina koloneMagacina() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_id, m_sif FROM magacin ORDER BY m_id"));
    QList<QPair<qint64, QString>> redovi;
    while (Sql::sledeci(q)) redovi.append({q.value(0).toLongLong(), q.value(1).toString()});
    KoloneMagacina m;
    QStringList zbir;
    // The stock table's columns read once for every warehouse.
    const QStringList postojece = Baza::kolone(QStringLiteral("zalihe"));
    for (int i = 0; i < redovi.size(); ++i) {
        const QString kolona = Sql::kolonaZaliha(redovi[i].first, postojece);
        m.stanja += QStringLiteral("%1 AS m_%2, ").arg(kolona).arg(i);
        zbir << kolona;
        m.kolone << KolonaListe{QStringLiteral("m_%1").arg(i), VrstaKolone::Broj, {}, redovi[i].second};
    }
    m.zbir = zbir.join(QLatin1Char('+'));
    return m;
}

}  // namespace

QString tabelaRadna() { return QStringLiteral("tmpart") + QString::number(P::ProcesID); }
QString tabelaStanja() { return QStringLiteral("tmpsnd") + QString::number(P::ProcesID); }

QString pdvVrednosti(const QString& v, bool maloprodaja) {
    if (maloprodaja) return QStringLiteral("(%1 - %1/(1 + a_por/100.0))").arg(v);
    return QStringLiteral("(%1*(a_por/100.0))").arg(v);
}

Rezultat zaliheNaDan(const Izbor& izbor) {
    const QString art = tabelaRadna(), snd = tabelaStanja();
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + snd);
    // The working rows an earlier report left are not kept.
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + art);
    const DeoUpita vrste = izbor.vrste.sa(QStringLiteral(" AND "));
    auto artikli = [&](const char* kolona) {
        return vrste.isEmpty() ? QString() : QStringLiteral(" LEFT JOIN artikli ON artikli.a_id = ") + QLatin1String(kolona);
    };
    // One row per article in one pass over the warehouse's lines up to the date in registers
    // that move stock: each table summed per article, then the three sums folded. Only the
    // lines of the goods families (in, out, transfer: work orders' lines are in and out too)
    // count their quantities and purchase values (what cannot be computed counts 0); every
    // line, a levelling's too, competes for the newest price: by date, the document's time
    // and the order written (receipts, issues, levellings, each in the order of its table),
    // whose row max() picks gives the bare price. Each table of lines is read once by its
    // warehouse, each line's document found by its id (the unary plus keeps the lines read in
    // the order written, not by article); the registers are lists read once.
    const QString dokument = QStringLiteral(" CROSS JOIN dokumenti ON %1 = dokumenti.d_id");
    const QString robna = registarJe(QStringLiteral("r_kol <> 0 AND r_tip IN ('U', 'I', 'P')"));
    const QString kolicinska = QStringLiteral(" AND ") + registarJe(QStringLiteral("r_kol <> 0"));
    auto kljuc = [](const char* datum, char red, const char* tabela) {
        return QStringLiteral("max(ifnull(%1, '') || '|' || ifnull(d_vre, '') || '|%2' || substr('000000000000000' || %3.rowid, -15))")
            .arg(QLatin1String(datum), QString(QLatin1Char(red)), QLatin1String(tabela));
    };
    const QVariantList vrednosti = QVariantList{izbor.magacin.id, iso(izbor.doDatuma)} + vrste.vrednosti;
    Sql::izvrsi(
        QStringLiteral("INSERT INTO %1 (t_art, t_ulaz, t_izlaz, t_stanje, t_nc, t_pc) "
                       "SELECT art, ul, iz, CASE WHEN abs(ul - iz) < ? THEN 0.0 ELSE ul - iz END, "
                       "CASE WHEN abs(ul - iz) < ? THEN 0.0 ELSE nv/(ul - iz) END, pc FROM "
                       "(SELECT art, total(ul) AS ul, total(iz) AS iz, total(nv) AS nv, total(robnih) AS robnih, pc, "
                       "max(kljuc) AS kljuc FROM (")
                .arg(snd) +
            QStringLiteral("SELECT u_art AS art, total(CASE WHEN %1 THEN u_kol END) AS ul, 0 AS iz, "
                           "total(CASE WHEN %1 THEN ifnull(u_kol*(ifnull(u_ncena, 0) - ifnull(u_ncena, 0)*ifnull(u_rab, 0)/100.0 + "
                           "ifnull(u_tro, 0)), 0) END) AS nv, "
                           "total(%1) AS robnih, u_pcena AS pc, %2 AS kljuc FROM ulaz")
                .arg(robna, kljuc("u_dat", '0', "ulaz")) +
            dokument.arg(QStringLiteral("ulaz.u_dok")) + artikli("ulaz.u_art") +
            QStringLiteral(" WHERE u_mag = ? AND u_dat <= ?") + kolicinska + vrste.sql + QStringLiteral(" GROUP BY +u_art") +
            QStringLiteral(" UNION ALL SELECT i_art, 0, total(CASE WHEN %1 THEN i_kol END), "
                           "total(CASE WHEN %1 THEN -ifnull(i_kol*i_ncena, 0) END), total(%1), i_pcena, "
                           "%2 FROM izlaz")
                .arg(robna, kljuc("i_dat", '1', "izlaz")) +
            dokument.arg(QStringLiteral("izlaz.i_dok")) + artikli("izlaz.i_art") +
            QStringLiteral(" WHERE i_mag = ? AND i_dat <= ?") + kolicinska + vrste.sql + QStringLiteral(" GROUP BY +i_art") +
            QStringLiteral(" UNION ALL SELECT n_art, total(CASE WHEN %1 THEN n_kol END), total(CASE WHEN %1 THEN n_kol END), 0, "
                           "total(%1), n_ncena, %2 FROM nivelacije")
                .arg(robna, kljuc("d_dat", '2', "nivelacije")) +
            dokument.arg(QStringLiteral("nivelacije.n_dok")) + artikli("nivelacije.n_art") +
            QStringLiteral(" WHERE n_mag = ? AND d_dat <= ?") + kolicinska + vrste.sql + QStringLiteral(" GROUP BY +n_art") +
            QStringLiteral(") GROUP BY art) WHERE robnih > 0 ORDER BY art"),
        QVariantList{nulaStanja(), nulaStanja()} + vrednosti + vrednosti + vrednosti);
    const QString pdv = pdvVrednosti(QStringLiteral("t_stanje*t_pc"), izbor.magacin.tip == 2);
    Rezultat r;
    r.upit = DeoUpita(QStringLiteral("SELECT t_art, a_sif AS ŠIFRA, a_naziv AS NAZIV, v_txt AS VRSTA, t_ulaz AS ULAZ, "
                                     "t_izlaz AS IZLAZ, t_stanje AS STANJE, t_nc AS NAB_CENA, t_pc AS PRO_CENA, "
                                     "t_stanje*t_nc AS NAB_VRED, t_stanje*t_pc AS PRO_VRED, %1 AS PDV FROM %2 "
                                     "LEFT JOIN artikli ON %2.t_art = artikli.a_id LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id "
                                     "ORDER BY a_sif, a_naziv, t_art")
                          .arg(pdv, snd));
    r.kolone = {broj(QStringLiteral("t_art")),    tekst(QStringLiteral("ŠIFRA")),    tekst(QStringLiteral("NAZIV")),
                tekst(QStringLiteral("VRSTA")),   broj(QStringLiteral("ULAZ")),      broj(QStringLiteral("IZLAZ")),
                broj(QStringLiteral("STANJE")),   broj(QStringLiteral("NAB_CENA")),  broj(QStringLiteral("PRO_CENA")),
                broj(QStringLiteral("NAB_VRED")), broj(QStringLiteral("PRO_VRED")), broj(QStringLiteral("PDV"))};
    r.naslov = QStringLiteral("Stanje zaliha magacina : ") + izbor.magacin.naziv + QStringLiteral("\r\nZa period : ") +
               Okvir::datum(izbor.od) + QStringLiteral(" - ") + Okvir::datum(izbor.doDatuma) + QStringLiteral("\r\n") +
               izbor.vrste.red();
    return r;
}

Rezultat starostZaliha(const Izbor& izbor) {
    const QString art = tabelaRadna();
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + art);
    const DeoUpita vrste = izbor.vrste.sa(QStringLiteral(" AND "));
    const QString period = QStringLiteral(" AND ") + registarJe(QStringLiteral("r_kol <> 0")) + QStringLiteral(" AND d_dat >= ? AND d_dat <= ?");
    const QVariantList vrednosti = QVariantList{izbor.magacin.id, iso(izbor.od), iso(izbor.doDatuma)} + vrste.vrednosti;
    // The unary plus keeps the warehouse's index out: each document's lines are found by their
    // document, never by reading every line of the warehouse again per document (the plan
    // SQLite takes for the bare column on a file without statistics).
    const QString ulazi = linijePerioda("ulaz", "u_dok", !vrste.isEmpty()) + QStringLiteral(" WHERE +u_mag = ?") + period + vrste.sql;
    const QString izlazi = linijePerioda("izlaz", "i_dok", !vrste.isEmpty()) + QStringLiteral(" WHERE +i_mag = ?") + period + vrste.sql;
    // Each article's outputs of the period, summed here as the lines come: grouping them in
    // the statement would sort every output line of the period first, which grows faster than
    // the lines on a firm of many articles.
    QHash<qint64, double> izlazArtikla;
    {
        Sql::Naredba q(QStringLiteral("SELECT i_art, i_kol") + izlazi + QStringLiteral(" AND i_art IS NOT NULL AND i_kol IS NOT NULL"));
        vezi(q, vrednosti);
        while (q.red()) izlazArtikla[q.broj(0)] += q.realan(1);
    }
    // The inputs oldest first (date, the document's time, the order written), each article's
    // one after another, read once: their sum is known at the article's last input, and an
    // article whose inputs and outputs differ has them matched then. The output still to
    // match uses them up, and what is left of the rest is written with its age on the end date.
    Sql::Naredba q(QStringLiteral("SELECT u_art, u_dat, u_kol, ifnull((SELECT r_pref FROM registratori WHERE r_id = dokumenti.d_reg), '') || "
                                  "ifnull(d_broj, '')") +
                   ulazi +
                   QStringLiteral(" AND u_art IS NOT NULL ORDER BY u_art, u_dat, d_vre, ulaz.rowid"));
    vezi(q, vrednosti);
    Sql::Naredba upis(QStringLiteral("INSERT INTO ") + art +
                      QStringLiteral(" (t_art, t_datum, t_opis, t_ulaz, t_izlaz, t_stanje) VALUES (?, ?, ?, ?, ?, ?)"));
    struct Ulaz {
        QByteArray datum, opis;
        double kolicina;
    };
    QList<Ulaz> ulaziArtikla;
    auto uparuj = [&](qint64 a) {
        double ulaz = 0;
        for (const Ulaz& u : ulaziArtikla) ulaz += u.kolicina;
        double preostaje = izlazArtikla.value(a, 0.0);
        if (jednako(ulaz, preostaje)) return;
        for (const Ulaz& u : ulaziArtikla) {
            const double ostatak = preostaje - u.kolicina;
            if (ostatak > 0 && !jednako(preostaje, u.kolicina)) {
                preostaje = ostatak;
                continue;
            }
            preostaje = 0;
            const double levo = jednako(ostatak, 0) ? 0.0 : std::fabs(ostatak);
            if (levo == 0) continue;  // used up exactly: never shown
            const QDate d = QDate::fromString(QString::fromUtf8(u.datum), Qt::ISODate);
            upis.vezi(1, a);
            upis.vezi(2, u.datum);
            upis.vezi(3, u.opis);
            upis.vezi(4, u.kolicina);
            upis.vezi(5, levo);
            if (d.isValid()) upis.vezi(6, double(d.daysTo(izbor.doDatuma)));
            else upis.veziNull(6);
            upis.izvrsi();
        }
    };
    qint64 tekuci = 0;
    while (q.red()) {
        const qint64 a = q.broj(0);
        if (a != tekuci) {
            if (!ulaziArtikla.isEmpty()) uparuj(tekuci);
            ulaziArtikla.clear();
            tekuci = a;
        }
        ulaziArtikla.append({q.tekst(1), q.tekst(3), q.realan(2)});
    }
    if (!ulaziArtikla.isEmpty()) uparuj(tekuci);
    Rezultat r;
    r.upit = DeoUpita(QStringLiteral("SELECT t_id, a_sif AS Šifra, a_naziv AS Naziv, v_txt AS Vrsta, t_datum AS Datum, "
                                     "t_opis AS Dokument, t_ulaz AS Ulaz, t_izlaz AS Preostalo, t_stanje AS Starost FROM %1 "
                                     "LEFT JOIN artikli ON %1.t_art = artikli.a_id LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id "
                                     "WHERE t_izlaz <> 0 ORDER BY a_sif, a_naziv, t_datum, t_id")
                          .arg(art));
    // The age is a whole number of days: right-aligned, with no decimals of the amount pattern.
    KolonaListe starost = broj(QStringLiteral("Starost"));
    starost.desno = true;
    r.kolone = {broj(QStringLiteral("t_id")),     tekst(QStringLiteral("Šifra")),   tekst(QStringLiteral("Naziv")),
                tekst(QStringLiteral("Vrsta")),   datum(QStringLiteral("Datum")),   tekst(QStringLiteral("Dokument")),
                broj(QStringLiteral("Ulaz")),     broj(QStringLiteral("Preostalo")), starost};
    r.naslov = QStringLiteral("Pregled starosti zaliha\r\nMagacin : ") + izbor.magacin.naziv + QStringLiteral("\r\nU intervalu: ") +
               Okvir::datum(izbor.od) + QStringLiteral(" do ") + Okvir::datum(izbor.doDatuma) + QStringLiteral("\r\n") +
               izbor.vrste.red();
    return r;
}

Rezultat ulazIzlazPoArtiklima(const Izbor& izbor) {
    const QString art = tabelaRadna();
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + art);
    const DeoUpita vrste = izbor.vrste.sa(QStringLiteral(" AND "));
    // A number a line leaves empty counts 0 (a discount or cost never drops its line's value).
    const QString ulaz = QStringLiteral("SELECT u_kol AS ul, 0 AS iz, u_kol*(ifnull(u_ncena, 0) - ifnull(u_ncena, 0)*ifnull(u_rab, 0)/100.0 "
                                        "+ ifnull(u_tro, 0)) AS nv, u_kol*u_pcena AS pv, u_art AS art") +
                         linijePerioda("ulaz", "u_dok", !vrste.isEmpty());
    const QString izlaz = QStringLiteral("SELECT 0, i_kol, i_kol*i_ncena, i_kol*(ifnull(i_pcena, 0) - ifnull(i_pcena, 0)*ifnull(i_rab, 0)/100.0), i_art") +
                          linijePerioda("izlaz", "i_dok", !vrste.isEmpty());
    // Which lines count: the document's register family and warehouses decide (a transfer
    // counts into its target and out of its source), never the line's own. Each table of lines
    // comes from one pass over the period's documents: receipts and transfers in by their
    // warehouses, issues and transfers out by the document's warehouse.
    const QString period = vrste.sql + QStringLiteral(" AND d_dat >= ? AND d_dat <= ?");
    const QVariantList vrednostiPerioda = vrste.vrednosti + QVariantList{iso(izbor.od), iso(izbor.doDatuma)};
    const QStringList linije{
        ulaz + QStringLiteral(" WHERE (") + registarJe(QStringLiteral("r_kol <> 0 AND r_tip = 'U'")) + QStringLiteral(" AND d_mag = ? OR ") +
            registarJe(QStringLiteral("r_kol <> 0 AND r_tip = 'P'")) + QStringLiteral(" AND d_mag2 = ?)") + period,
        izlaz + QStringLiteral(" WHERE ") + registarJe(QStringLiteral("r_kol <> 0 AND r_tip IN ('I', 'P')")) + QStringLiteral(" AND d_mag = ?") +
            period};
    const QVariantList vrednosti =
        QVariantList{izbor.magacin.id, izbor.magacin.id} + vrednostiPerioda + QVariantList{izbor.magacin.id} + vrednostiPerioda;
    // One working row per article, summed in one pass: the lines with a quantity in give the
    // inputs' quantity and values, those with a quantity out the outputs' (t_nc and t_pc hold
    // the outputs' purchase and selling values). The lines are summed by their article's id and
    // only the sums meet the articles: the lines of articles no longer there make one row.
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_art, t_ulaz, t_nv, t_pv, t_izlaz, t_nc, t_pc) "
                               "SELECT a_id, total(ul), total(unv), total(upv), total(iz), total(inv), total(ipv) FROM ("
                               "SELECT art, total(CASE WHEN ul <> 0 THEN ul END) AS ul, total(CASE WHEN ul <> 0 THEN nv END) AS unv, "
                               "total(CASE WHEN ul <> 0 THEN pv END) AS upv, total(CASE WHEN iz <> 0 THEN iz END) AS iz, "
                               "total(CASE WHEN iz <> 0 THEN nv END) AS inv, total(CASE WHEN iz <> 0 THEN pv END) AS ipv FROM (")
                        .arg(art) +
                    linije.join(QStringLiteral(" UNION ALL ")) +
                    QStringLiteral(") WHERE ul <> 0 OR iz <> 0 GROUP BY art) LEFT JOIN artikli ON artikli.a_id = art GROUP BY a_id"),
                vrednosti);
    Rezultat r;
    r.upit = DeoUpita(QStringLiteral("SELECT t_art, a_sif AS ŠIFRA, a_naziv AS NAZIV, v_txt AS VRSTA, t_ulaz AS ULAZ, t_nv AS ULAZ_NV, "
                                     "t_pv AS ULAZ_PV, t_izlaz AS IZLAZ, t_nc AS IZLAZ_NV, t_pc AS IZLAZ_PV, t_ulaz - t_izlaz AS STANJE, "
                                     "t_nv - t_nc AS NAB_VRED, t_pv - t_pc AS PROD_VRED, a_por FROM %1 "
                                     "LEFT JOIN artikli ON %1.t_art = artikli.a_id LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id "
                                     "ORDER BY a_sif, a_naziv, %1.t_art")
                          .arg(art));
    r.kolone = {broj(QStringLiteral("t_art")),    tekst(QStringLiteral("ŠIFRA")),    tekst(QStringLiteral("NAZIV")),
                tekst(QStringLiteral("VRSTA")),   broj(QStringLiteral("ULAZ")),      broj(QStringLiteral("ULAZ_NV")),
                broj(QStringLiteral("ULAZ_PV")),  broj(QStringLiteral("IZLAZ")),     broj(QStringLiteral("IZLAZ_NV")),
                broj(QStringLiteral("IZLAZ_PV")), broj(QStringLiteral("STANJE")),    broj(QStringLiteral("NAB_VRED")),
                broj(QStringLiteral("PROD_VRED")), broj(QStringLiteral("a_por"))};
    r.naslov = QStringLiteral("Pregled ulaza i izlaza po artiklima za magacin : ") + izbor.magacin.naziv +
               QStringLiteral("\r\nZa period : ") + Okvir::datum(izbor.od) + QStringLiteral(" - ") + Okvir::datum(izbor.doDatuma) +
               QStringLiteral("\r\n") + izbor.vrste.red();
    return r;
}

Rezultat uporedniPregled(const Okvir::Vrste& vrste, const QDate& danas) {
    // The warehouses' columns get the program's names; their codes are only headings.
    const KoloneMagacina m = koloneMagacina();
    // The article columns under the user's headings (the usual ones where none is set).
    auto naslov = [](const QString& alias, const char* inace) { return alias.isEmpty() ? QString::fromUtf8(inace) : alias; };
    QList<KolonaListe> kolone{broj(QStringLiteral("a_id")), tekst(QStringLiteral("k1"), naslov(P::AliasSifra, "ŠIFRA")),
                              tekst(QStringLiteral("k2"), naslov(P::AliasNaziv, "NAZIV")),
                              tekst(QStringLiteral("k3"), naslov(P::AliasVrsta, "VRSTA"))};
    kolone << m.kolone << broj(QStringLiteral("ukupno"), QStringLiteral("Ukupno"));
    const QString ukupno = m.zbir.isEmpty() ? QStringLiteral("NULL") : m.zbir;
    const DeoUpita uslov = vrste.sa(QStringLiteral(" WHERE "));
    Rezultat r;
    r.upit = DeoUpita(QStringLiteral("SELECT a_id, a_sif AS k1, a_naziv AS k2, v_txt AS k3, ") + m.stanja + ukupno +
                      QStringLiteral(" AS ukupno FROM artikli LEFT JOIN zalihe ON artikli.a_id = zalihe.z_art "
                                     "LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id") +
                      uslov.sql + QStringLiteral(" ORDER BY a_sif, a_naziv, v_txt, a_id"),
                  uslov.vrednosti);
    r.kolone = kolone;
    r.naslov = naslovVrsta(QStringLiteral("Uporedni pregled zaliha\r\nNa dan : ") + Okvir::datum(danas), vrste);
    return r;
}

Rezultat narudzbineRezervacije(const Okvir::Vrste& vrste, const QDate& danas) {
    const KoloneMagacina m = koloneMagacina();
    QList<KolonaListe> kolone{broj(QStringLiteral("a_id")), tekst(QStringLiteral("ŠIFRA")), tekst(QStringLiteral("NAZIV")),
                              tekst(QStringLiteral("VRSTA"))};
    kolone << m.kolone << broj(QStringLiteral("NARUČENO")) << broj(QStringLiteral("REZERVISANO")) << broj(QStringLiteral("SLOBODNO"));
    const QString zalihe = m.zbir.isEmpty() ? QStringLiteral("0") : m.zbir;
    const DeoUpita uslov = vrste.sa(QStringLiteral(" WHERE "));
    // The open lines of orders and reservations (registers that neither move stock nor
    // post to cards, documents not realised), summed per article whatever their warehouse,
    // once into the stock table, which the viewer then reads, counts and sums.
    const QString snd = tabelaStanja();
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + snd);
    const QString otvoreni = QStringLiteral(" FROM dokumenti JOIN registratori ON dokumenti.d_reg = registratori.r_id CROSS JOIN "
                                            "%1 ON %1.%2 = dokumenti.d_id WHERE r_kol = 0 AND r_kart = 0 AND d_real = 0");
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_art, t_ulaz, t_izlaz) SELECT art, total(ul), total(iz) FROM "
                               "(SELECT u_art AS art, u_kol AS ul, 0 AS iz")
                        .arg(snd) +
                    otvoreni.arg(QStringLiteral("ulaz"), QStringLiteral("u_dok")) + QStringLiteral(" UNION ALL SELECT i_art, 0, i_kol") +
                    otvoreni.arg(QStringLiteral("izlaz"), QStringLiteral("i_dok")) + QStringLiteral(") GROUP BY art"));
    Rezultat r;
    r.upit = DeoUpita(QStringLiteral("SELECT a_id, a_sif AS ŠIFRA, a_naziv AS NAZIV, v_txt AS VRSTA, ") + m.stanja +
                          QStringLiteral("t.t_ulaz AS NARUČENO, t.t_izlaz AS REZERVISANO, (") + zalihe +
                          QStringLiteral(") + t.t_ulaz - t.t_izlaz AS SLOBODNO FROM %1 t JOIN artikli ON artikli.a_id = t.t_art "
                                         "LEFT JOIN vrste ON artikli.a_vrs = vrste.v_id LEFT JOIN zalihe ON zalihe.z_art = artikli.a_id")
                              .arg(snd) +
                          uslov.sql + QStringLiteral(" ORDER BY a_sif, a_naziv, v_txt, a_id"),
                      uslov.vrednosti);
    r.kolone = kolone;
    r.naslov = naslovVrsta(QStringLiteral("Pregled narudžbina/rezervacija\r\nNa dan : ") + Okvir::datum(danas), vrste);
    return r;
}

}  // namespace IzvestajiZaliha
