/*
 * Feeds the transfer editor from the database and turns what is typed into the rows the save
 * takes. The working table tmpui carries the state from one call to the next: ucitajKolicine and
 * upisiKolicinu set its quantities, postaviNabavne its purchase price, mreza builds the query that
 * shows it beside stocks and selling prices, and linije reads back the rows with a quantity. So
 * tmpui must be filled with articles before any of them is used, and postaviNabavne has to run
 * before the grid's query is read, or NABAVNA shows the prices of the previous source warehouse.
 */
#include "transfers/UrednikPrenosa.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/UrednikDokumenta.h"

#include <QSqlQuery>
#include <algorithm>

namespace P = Promenljive;

namespace Prenos {

namespace {

// The query must give five columns in the order of Stavka's members: id, name, selling list,
// purchase list, code. They are read by position, so a query without one of them puts a constant
// in its place.
QList<Stavka> citaj(const QString& sql) {
    QList<Stavka> l;
    QSqlQuery q = Sql::izvrsi(sql);
    while (Sql::sledeci(q))
        l << Stavka{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                    q.value(4).toString()};
    return l;
}

// A warehouse's stock as the grid shows it: with the unit, and in the alternative unit.
// An article without a stock row shows no number: a blank and the unit.
QString zaliha(qint64 mag, int decimale) {
    // No warehouse: the literal NULL stands in for the expression, so no stock column is named for
    // id 0 and the cell stays empty.
    if (mag <= 0) return QStringLiteral("NULL");
    // The unit is appended outside the CASE, so it shows without a stock row too. With 2 decimals
    // a stock of 12.5 in kg reads "12,50 kg".
    return QStringLiteral("CASE WHEN z.%2 IS NULL THEN '' ELSE replace(printf('%.%1f', z.%2), '.', ',') END "
                          "|| ' ' || ifnull(t.t_jm, '')")
        .arg(decimale)
        .arg(Sql::kolonaZaliha(mag));
}
QString altZaliha(qint64 mag) {
    if (mag <= 0) return QStringLiteral("NULL");
    // The units per alternative unit are tested before the division, and NULL counts as 0. A stock
    // of 30 with 12 units per alternative unit gives 30 / 12 = "2,50" and the alternative unit;
    // the two decimals here are fixed, whatever Decimale says.
    return QStringLiteral("CASE WHEN ifnull(t.t_ajmkol, 0) = 0 THEN NULL ELSE CASE WHEN z.%1 IS NULL THEN '' ELSE "
                          "replace(printf('%.2f', z.%1 / t.t_ajmkol), '.', ',') END || ' ' || ifnull(t.t_ajm, '') END")
        .arg(Sql::kolonaZaliha(mag));
}
QString cena(qint64 cen) { return cen > 0 ? QStringLiteral("c.") + Sql::kolonaCena(cen) : QStringLiteral("NULL"); }

}  // namespace

Liste liste() {
    Liste l;
    l.magacini = citaj(QStringLiteral("SELECT m_id, m_naziv, m_pro, m_nab, m_sif FROM magacin ORDER BY m_naziv, m_id"));
    // The two zeros and the empty text fill the places of a warehouse's lists and code. A list
    // whose c_readonly is NULL counts as editable.
    l.cenovnici = citaj(QStringLiteral("SELECT c_id, c_naziv, 0, 0, '' FROM cenovnici WHERE ifnull(c_readonly, 0) = 0 "
                                       "ORDER BY c_naziv, c_id"));
    l.partneri = citaj(QStringLiteral("SELECT p_id, p_naziv, 0, 0, '' FROM partneri ORDER BY p_naziv, p_id"));
    return l;
}

QString porukaBezCenovnika() {
    return QStringLiteral("Prodajni cenovnik izabranog magacina nije među cenovnicima koji se mogu menjati. "
                          "Izaberite prodajne cene.");
}

int pozicija(const QList<Stavka>& lista, qint64 id) {
    // An id of 0 or less means none chosen and is never searched for.
    if (id <= 0) return -1;
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].id == id) return i;
    return -1;
}

Mreza mreza(qint64 mag1, qint64 cen1, qint64 mag2, qint64 cen2, bool samoUpotrebljeni) {
    // The decimals go into the text of the SQL format, so they are held within 0 to 10.
    const int d = std::clamp(int(P::Decimale), 0, 10);
    using V = VrstaKolone;
    Mreza m;
    // The entries stand in the order of the enum Kolona, by which the editor addresses the cells.
    // A column added or moved here must be added or moved there too.
    m.kolone = {{QStringLiteral("t_id"), V::Broj, QStringLiteral("t.t_id"), {}},
                {QStringLiteral("t_art"), V::Broj, QStringLiteral("t.t_art"), {}},
                {QStringLiteral("ŠIFRA"), V::Tekst, QStringLiteral("t.t_sif"), {}},
                {QStringLiteral("NAZIV"), V::Tekst, QStringLiteral("t.t_naz"), {}},
                {QStringLiteral("MAG1"), V::Tekst, zaliha(mag1, d), {}},
                {QStringLiteral("ALT_MAG1"), V::Tekst, altZaliha(mag1), {}},
                {QStringLiteral("PC_MAG1"), V::Broj, cena(cen1), {}},
                {QStringLiteral("PRENOS"), V::Broj, QStringLiteral("t.t_kol"), {}},
                {QStringLiteral("ALT_PRENOS"), V::Broj,
                 QStringLiteral("CASE WHEN ifnull(t.t_ajmkol, 0) = 0 THEN NULL ELSE t.t_altkol END"), {}},
                {QStringLiteral("MAG2"), V::Tekst, zaliha(mag2, d), {}},
                {QStringLiteral("ALT_MAG2"), V::Tekst, altZaliha(mag2), {}},
                {QStringLiteral("PC_MAG2"), V::Broj, cena(cen2), {}},
                // An article without a price row has no purchase price to show (the save
                // still takes the 0 the work table holds).
                {QStringLiteral("NABAVNA"), V::Broj, QStringLiteral("CASE WHEN c.c_art IS NULL THEN NULL ELSE t.t_nc END"), {}},
                {QStringLiteral("POREZ"), V::Broj, QStringLiteral("t.t_por"), {}},
                {QStringLiteral("t_ajmkol"), V::Broj, QStringLiteral("t.t_ajmkol"), {}}};
    QStringList polja;
    for (const KolonaListe& k : m.kolone) polja << k.izraz + QStringLiteral(" AS ") + Sql::ime(k.polje);
    // Both joins are LEFT joins, so an article without a stock or price row still has its row in
    // the grid and can be given a quantity.
    m.upit.select.sql = QStringLiteral("SELECT ") + polja.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                          Urednik::RadneTabele::tmpui() +
                          QStringLiteral(" t LEFT JOIN zalihe z ON z.z_art = t.t_art LEFT JOIN cene c ON c.c_art = t.t_art");
    // The condition also drops rows whose t_kol is NULL, since a comparison with NULL is not true.
    m.upit.where.sql = samoUpotrebljeni ? QStringLiteral(" WHERE t.t_kol <> 0") : QStringLiteral(" ");
    m.upit.order.sql = QStringLiteral(" order by t.t_sif");
    return m;
}

void postaviNabavne(qint64 nabavni) {
    // Without a purchase list the old prices are cleared, so none of the previous source
    // warehouse's stay behind.
    if (nabavni <= 0) {
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_nc = 0").arg(Urednik::RadneTabele::tmpui()));
        return;
    }
    // The ifnull around the subquery covers both an article without a price row and a price that
    // is NULL.
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_nc = ifnull((SELECT %2 FROM cene WHERE c_art = t_art), 0)")
                    .arg(Urednik::RadneTabele::tmpui(), Sql::kolonaCena(nabavni)));
}

void ucitajKolicine(qint64 dokument) {
    Transakcija t(Transakcija::Pocetak::RadneTabele);
    // The lines are summed per article first: with several matching rows UPDATE FROM would take
    // just one of them. Issue lines of 3 and 5 for one article give t_kol 8, and with 4 units per
    // alternative unit t_altkol 2. Rows of articles not in the document keep the quantity they
    // have, so the table is reset before this call.
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = k.kol, t_altkol = CASE WHEN ifnull(t_ajmkol, 0) = 0 THEN NULL "
                               "ELSE k.kol / t_ajmkol END FROM (SELECT i_art, sum(i_kol) AS kol FROM izlaz WHERE i_dok = ? "
                               "GROUP BY i_art) k WHERE k.i_art = t_art")
                    .arg(Urednik::RadneTabele::tmpui()),
                {dokument});
    t.potvrdi();
}

QMap<qint64, Snimanje::Linija> linije() {
    QMap<qint64, Snimanje::Linija> l;
    // A negative quantity is a line as well; 0 and NULL are not.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_id, t_art, t_sif, t_naz, t_kol, t_por FROM %1 WHERE t_kol <> 0 "
                                             "ORDER BY t_id")
                                  .arg(Urednik::RadneTabele::tmpui()));
    while (Sql::sledeci(q)) {
        Snimanje::Linija s;
        s.artikal = q.value(1).toLongLong();
        s.sifra = q.value(2).toString();
        s.naziv = q.value(3).toString();
        s.kolicina = q.value(4).toDouble();
        s.porez = q.value(5).toDouble();
        // The map sorts by t_id, so walking it gives the lines in the order the query read them.
        l.insert(q.value(0).toLongLong(), s);
    }
    return l;
}

std::optional<Kolicine> upisiKolicinu(qint64 red, double vrednost, bool alternativna) {
    const double ajm = Sql::vrednost(QStringLiteral("SELECT ifnull(t_ajmkol, 0) FROM %1 WHERE t_id = ?")
                                         .arg(Urednik::RadneTabele::tmpui()),
                                     {red})
                           .toDouble();
    Kolicine k;
    if (alternativna) {
        // Refused before the UPDATE, so the row keeps its quantities.
        if (ajm == 0) return std::nullopt;
        // With 12 units per alternative unit, 2.5 typed in the alternative unit is stored as 30;
        // 30 typed in the basic unit gives 2.5 for the other.
        k.kol = vrednost * ajm;
        k.alt = vrednost;
    } else {
        k.kol = vrednost;
        // Without a ratio alt stays an invalid QVariant, which is bound as NULL and clears the
        // alternative quantity.
        if (ajm != 0) k.alt = vrednost / ajm;
    }
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = ?, t_altkol = ? WHERE t_id = ?").arg(Urednik::RadneTabele::tmpui()),
                {k.kol, k.alt, red});
    return k;
}

}  // namespace Prenos
