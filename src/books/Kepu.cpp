/*
 * Builds a KEPU book, a dated list of debits, credits and payments for one warehouse, in a working
 * table of the database. The stored definition of a book is loaded first; its warehouse,
 * registers, partner types and price setting then shape a list of INSERT sources, one per family
 * of documents plus one for bank payments. The calculation empties the working tables, runs those
 * sources, folds point-of-sale receipts into daily rows unless the book is made by article, and
 * numbers the result. The view only reads that table, so the calculation has to run before it.
 * Both work on tables named after the process id.
 */
#include "books/Kepu.h"

#include "books/KnjigePdv.h"
#include "data/Baza.h"
#include "data/JetCompat.h"

#include <QSqlQuery>

namespace P = Promenljive;

namespace Kepu {

namespace {

// ISO text sorts as the dates do, so the SQL can compare a period's limits as plain strings.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Turns a stored list of ids into numbers, or throws with the book's name, the kind of list and
// the text found. The exception leaves ucitaj too, so a book with an unreadable list is never
// returned half filled.
QList<qint64> spisak(const QVariant& v, const QString& knjiga, const char* sta) {
    const auto s = KnjigePdv::spisakIdova(v.toString());
    // The three texts go into one arg call, which fills the places in a single pass: a "%2" inside
    // a book's name stays as it is.
    if (!s)
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("KEPU knjiga '%1': spisak %2 '%3' nije ispravan.")
                                                               .arg(knjiga, QString::fromUtf8(sta), v.toString()));
    return *s;
}

// One family of documents: its line table and columns, warehouse column, register condition,
// debit and credit, and the article column (empty: no article condition).
struct Porodica {
    // The texts below are pasted into the SQL as they stand, so they must use the aliases of
    // porodica: d for the document, r for the register.
    QString stavke;     // "ulaz u ON u.u_dok = d.d_id"
    QString magacin;    // "d.d_mag"
    QString uslov;      // the register condition
    // Expressions over all the lines of one document: a sum, or the constant "0" for the side the
    // family does not post to.
    QString duguje, potrazuje;
    QString artikal;    // "u.u_art"
};

// The price factor of a family's lines: their VAT added for a warehouse of kind 1 unless the
// book counts selling prices as stored.
QString faktor(const Knjiga& k, const QString& stopa) {
    // With a rate of 20 the lines are multiplied by (1+20/100.0) = 1.2; in the other cases by 1.
    // The 100.0 keeps SQLite from dividing whole numbers and losing the fraction.
    if (k.vrstaMagacina != 1 || k.cene == 1) return QStringLiteral("1");
    return QStringLiteral("(1+") + KnjigePdv::nula(stopa) + QStringLiteral("/100.0)");
}

// The twelve columns match, by position, the SELECT lists in porodica and in the payments query of
// upiti; a change in one needs the same change in the others. t_id and t_rb are left out: t_rb is
// filled at the end of izracunaj.
const QString kKolone = QStringLiteral(" (t_datum, t_vreme, t_brojdok, t_parnaziv, t_paradresa, t_pargrad, t_parpib, "
                                       "t_duguje, t_potrazuje, t_uplata, t_dok, t_nacplac) ");

DeoUpita porodica(const Knjiga& k, const Porodica& f, const QDate& od, const QDate& doDatuma, const QString& obrazac) {
    // The registers the family's condition picks are read once into a list, and a document's
    // prefix found by its register's id: no plan reads the period's documents again for each
    // register, or the registers for each line. The period's documents are found by their ids
    // (KnjigePdv::dokumentiPerioda), never every year's.
    DeoUpita u(QStringLiteral("SELECT d.d_dat, d.d_vre, ifnull((SELECT r.r_pref FROM registratori r WHERE r.r_id = d.d_reg), '') || "
                              "ifnull(d.d_broj, ''), p.p_naziv, p.p_adresa, p.p_grad, p.p_pib, ") +
               f.duguje + QStringLiteral(", ") + f.potrazuje + QStringLiteral(", 0, d.d_id, NULL FROM dokumenti d LEFT JOIN ") +
               f.stavke + QStringLiteral(" LEFT JOIN partneri p ON d.d_par = p.p_id WHERE "));
    u += KnjigePdv::dokumentiPerioda(QStringLiteral("d_dat"), k.registri, od, doDatuma);
    // The plus before d.d_reg changes no value; it keeps SQLite from using an index on that
    // column, so the search starts from the period condition. Values bind by position, so the
    // pieces must be added in the order of their question marks.
    u += DeoUpita(QStringLiteral(" AND ") + f.magacin + QStringLiteral(" = ? AND +d.d_reg IN (SELECT r.r_id FROM registratori r WHERE ") +
                      f.uslov + QStringLiteral(")"),
                  {k.magacin});
    // This stands in WHERE, after the LEFT JOIN: a document without a matching line drops out, and
    // the sums of the others cover only the matching lines. Families without an article column are
    // listed whatever article is asked for.
    if (!f.artikal.isEmpty())
        u += DeoUpita(QStringLiteral(" AND ") + f.artikal +
                          QStringLiteral(" IN (SELECT a_id FROM artikli WHERE a_sif LIKE ? ESCAPE '\\')"),
                      {obrazac});
    // One row per document, however many lines were joined.
    u += DeoUpita(QStringLiteral(" GROUP BY d.d_id ORDER BY d.d_id"));
    return u;
}

}  // namespace

// Gives nullopt when no book has this id.
std::optional<Knjiga> ucitaj(qint64 id) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT k.k_id, k.k_naziv, k.k_registratori, k.k_uplate, k.k_magacin, k.k_cene, "
                                             "m.m_tip FROM listkepu k LEFT JOIN magacin m ON k.k_magacin = m.m_id "
                                             "WHERE k.k_id = ?"),
                              {id});
    if (!Sql::sledeci(q)) return std::nullopt;
    Knjiga k;
    k.id = q.value(0).toLongLong();
    k.naziv = q.value(1).toString();
    k.registri = spisak(q.value(2), k.naziv, "registratora");
    k.tipovi = spisak(q.value(3), k.naziv, "tipova partnera");
    k.magacin = q.value(4).toLongLong();
    k.cene = q.value(5).toInt();
    // The warehouse is LEFT JOINed, so a book whose warehouse is not found still loads, with kind
    // 0; faktor then adds no VAT.
    k.vrstaMagacina = q.value(6).toInt();
    return k;
}

// The process id in the name keeps two running instances from writing into each other's table.
QString tabela() { return QStringLiteral("tmpkepu") + QString::number(P::ProcesID); }
QString tabelaPlacanja() { return QStringLiteral("tmpkepuplac") + QString::number(P::ProcesID); }

// Returns eight queries: five document families, the bank payments, and the two sides of a
// transfer. Their order is the order of insertion.
QList<DeoUpita> upiti(const Knjiga& k, const QDate& od, const QDate& doDatuma, const QString& artikal) {
    // Matches the text anywhere in the article's code: "12" finds "0125".
    const QString obrazac = QLatin1Char('%') + JetCompat::EscapeLike(artikal) + QLatin1Char('%');
    const QString fu = faktor(k, QStringLiteral("u.u_por")), fi = faktor(k, QStringLiteral("i.i_por")),
                  fn = faktor(k, QStringLiteral("n.n_por"));
    const QString ulaz = QStringLiteral("ulaz u ON u.u_dok = d.d_id"), izlaz = QStringLiteral("izlaz i ON i.i_dok = d.d_id"),
                  usluge = QStringLiteral("usluge u ON u.u_dok = d.d_id");
    const QString mag = QStringLiteral("d.d_mag");
    // A line's numbers left empty count 0; a document without lines keeps its empty sums.
    using KnjigePdv::nula;
    // The test on the line's document column tells a real line from the empty row a LEFT JOIN
    // makes. Without it the zeros put in for empty numbers would turn a missing sum into 0.
    auto zbir = [](const char* linija, const QString& izraz) {
        return QStringLiteral("sum(CASE WHEN %1 IS NOT NULL THEN %2 END)").arg(QLatin1String(linija), izraz);
    };
    const QString ukol = nula(QStringLiteral("u.u_kol")), upcena = nula(QStringLiteral("u.u_pcena"));
    const QString ikol = nula(QStringLiteral("i.i_kol")), ipcena = nula(QStringLiteral("i.i_pcena")),
                  irab = nula(QStringLiteral("i.i_rab"));
    const QString ulazPro = zbir("u.u_dok", ukol + QLatin1Char('*') + upcena + QLatin1Char('*') + fu);
    // A transfer out is a negative debit, not a credit: 10 pieces at 100 with 20% VAT give -1200
    // here, and +1200 through ulazPro in the book of the receiving warehouse, found by d_mag2.
    const QString izlazPro = zbir("i.i_dok", ikol + QLatin1Char('*') + ipcena + QLatin1Char('*') + fi + QStringLiteral("*-1"));
    // Services carry their own tax amount per line, so faktor is not applied to them.
    const QString usluga = zbir("u.u_dok", ukol + QLatin1Char('*') + nula(QStringLiteral("u.u_cena")) + QLatin1Char('+') +
                                               nula(QStringLiteral("u.u_porizn")));
    // An issue posts its discount as a negative debit and the discounted value as credit. For 10
    // pieces at 100, 10% discount and factor 1.2, the debit is -120 and the credit 10*(100-10)*1.2
    // = 1080, together the full 1200 off the balance. A price change posts quantity times new less
    // old price, so a reduction gives a negative debit.
    const Porodica porodice[] = {
        {ulaz, mag, QStringLiteral("r.r_tip = 'U' AND r.r_rob = 1 AND r.r_kol = 1"), ulazPro, QStringLiteral("0"),
         QStringLiteral("u.u_art")},
        {usluge, mag, QStringLiteral("r.r_tip = 'U' AND r.r_rob = 0 AND r.r_kol = 1"), usluga, QStringLiteral("0"), {}},
        {izlaz, mag, QStringLiteral("r.r_tip = 'I' AND r.r_rob = 1 AND r.r_kol = 1"),
         zbir("i.i_dok", ikol + QLatin1Char('*') + ipcena + QLatin1Char('*') + irab + QStringLiteral("/100.0*") + fi +
                             QStringLiteral("*-1")),
         zbir("i.i_dok", ikol + QStringLiteral("*(") + ipcena + QLatin1Char('-') + ipcena + QLatin1Char('*') + irab +
                             QStringLiteral("/100.0)*") + fi),
         QStringLiteral("i.i_art")},
        {usluge, mag, QStringLiteral("r.r_tip = 'I' AND r.r_kol = 1 AND r.r_rob = 0"), QStringLiteral("0"), usluga, {}},
        {QStringLiteral("nivelacije n ON n.n_dok = d.d_id"), mag, QStringLiteral("r.r_tip = 'N'"),
         zbir("n.n_dok", nula(QStringLiteral("n.n_kol")) + QStringLiteral("*(") + nula(QStringLiteral("n.n_ncena")) +
                             QLatin1Char('-') + nula(QStringLiteral("n.n_scena")) + QStringLiteral(")*") + fn),
         QStringLiteral("0"), QStringLiteral("n.n_art")},
    };
    QList<DeoUpita> r;
    for (const Porodica& f : porodice) r << porodica(k, f, od, doDatuma, obrazac);

    // Bank payments: one row per statement and partner, last in its day. t_nacplac marks them,
    // so a statement whose id equals a point-of-sale receipt's is never taken for it.
    DeoUpita u(QStringLiteral("SELECT i.i_dat, '23:59:59', ifnull(r.r_pref, '') || ifnull(i.i_broj, ''), p.p_naziv, p.p_adresa, "
                              "p.p_grad, p.p_pib, 0, 0, sum(k.k_potrazuje), i.i_id, 1 FROM izvodi i "
                              "LEFT JOIN kartice k ON k.k_izvod = i.i_id LEFT JOIN partneri p ON k.k_par = p.p_id "
                              "LEFT JOIN registratori r ON i.i_reg = r.r_id WHERE "));
    u += Lista::uSpisku(QStringLiteral("p.p_tip"), k.tipovi);
    // Both ends of the period count. The later date is bound first, as the condition names it
    // first. Neither the warehouse nor the article narrows the payments.
    u += DeoUpita(QStringLiteral(" AND i.i_dat <= ? AND i.i_dat >= ? GROUP BY i.i_id, p.p_naziv, p.p_adresa, p.p_grad, "
                                 "p.p_pib ORDER BY i.i_id"),
                  {iso(doDatuma), iso(od)});

    // Transfers come after the payments, as the book has always listed them.
    const Porodica prenosi[] = {
        {izlaz, mag, QStringLiteral("r.r_tip = 'P' AND r.r_rob = 1 AND r.r_kol = 1"), izlazPro, QStringLiteral("0"),
         QStringLiteral("i.i_art")},
        {ulaz, QStringLiteral("d.d_mag2"), QStringLiteral("r.r_tip = 'P' AND r.r_rob = 1 AND r.r_kol = 1"), ulazPro,
         QStringLiteral("0"), QStringLiteral("u.u_art")},
    };
    // The place in this list decides only between rows of equal date and time; a transfer earlier
    // in the day still comes before the payments at 23:59:59.
    r << u;
    for (const Porodica& f : prenosi) r << porodica(k, f, od, doDatuma, obrazac);
    return r;
}

// Fills the working tables anew; both must already exist. poArtiklu only decides whether receipts
// are folded by day, while artikal filters the lines in either case.
void izracunaj(const Knjiga& k, const QDate& od, const QDate& doDatuma, bool poArtiklu, const QString& artikal) {
    const QString t = tabela(), tp = tabelaPlacanja();
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + t);
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + tp);
    for (const DeoUpita& u : upiti(k, od, doDatuma, artikal))
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + t + kKolone + u.sql, u.vrednosti);

    // A payment in dokplac belongs to a whole receipt, not to an article, so its amounts would not
    // fit a book made by article.
    if (!poArtiklu) {
        // Point-of-sale receipts leave the book; each day gets one row per payment kind, its
        // credit what that kind paid, its debit that payment's share of the receipts'
        // discounts (none for a receipt of value 0).
        const QString izbor = QStringLiteral(" WHERE t_nacplac IS NULL AND t_dok IN (SELECT d_iddok FROM dokplac)");
        // The receipts are copied before they are deleted, because the daily rows are computed
        // from the copy. SELECT * needs both tables to have the same columns in the same order.
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + tp + QStringLiteral(" SELECT * FROM ") + t + izbor +
                    QStringLiteral(" ORDER BY t_id"));
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + t + izbor);
        // A receipt paid in two kinds joins twice and is split between them. With debit -120 and
        // credit 1080, a payment of 600 with 60 returned counts 540 and takes 540*-120/1080 = -60
        // of the discount. The new rows have t_dok 0, so they point to no single document.
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + t +
                    QStringLiteral(" (t_datum, t_brojdok, t_parnaziv, t_paradresa, t_pargrad, t_parpib, t_duguje, t_potrazuje, "
                                   "t_uplata, t_dok) SELECT t.t_datum, 'Maloprodaja', pl.p_naziv, '', '', '', "
                                   "sum(CASE WHEN ifnull(t.t_potrazuje, 0) = 0 THEN 0 ELSE "
                                   "(ifnull(dp.d_vred, 0)-ifnull(dp.d_povracaj, 0))*t.t_duguje/t.t_potrazuje END), "
                                   "sum(ifnull(dp.d_vred, 0)-ifnull(dp.d_povracaj, 0)), 0, 0 FROM ") +
                    tp +
                    QStringLiteral(" t LEFT JOIN dokplac dp ON t.t_dok = dp.d_iddok LEFT JOIN placanje pl ON dp.d_idplac = pl.p_id "
                                   "GROUP BY t.t_datum, pl.p_naziv ORDER BY t.t_datum, pl.p_naziv"));
    }
    // Numbering comes last, once the daily rows have replaced the receipts, so it runs from 1
    // without gaps; t_id settles equal dates and times.
    Sql::izvrsi(QStringLiteral("UPDATE ") + t +
                QStringLiteral(" SET t_rb = b.rb FROM (SELECT t_id AS id, row_number() OVER (ORDER BY t_datum, t_vreme, t_id) "
                               "AS rb FROM ") +
                t + QStringLiteral(") AS b WHERE t_id = b.id"));
}

Pregled pregled() {
    Pregled p;
    // Used both in the SELECT and for the PARTNER column below, so the two cannot differ. The
    // ifnull calls matter: one NULL part would make the whole joined text NULL.
    const QString partner = QStringLiteral("ifnull(t_parnaziv, '') || ',' || ifnull(t_paradresa, '') || ',' || "
                                           "ifnull(t_pargrad, '')");
    p.upit.select = DeoUpita(QStringLiteral("SELECT t_id, t_rb AS RB, t_datum AS DATUM, t_brojdok AS DOKUMENT, ") + partner +
                             QStringLiteral(" AS PARTNER, t_duguje AS DUGUJE, t_potrazuje AS POTRAŽUJE, t_uplata AS UPLATA, "
                                            "t_dok FROM ") +
                             tabela());
    p.upit.order = DeoUpita(QStringLiteral(" ORDER BY t_rb"));
    using KnjigePdv::kolona;
    const VrstaKolone broj = VrstaKolone::Broj;
    // Names and order follow the SELECT above; a column added there needs its entry here.
    p.kolone = {kolona(QStringLiteral("t_id"), broj),
                kolona(QStringLiteral("RB"), VrstaKolone::Tekst),
                kolona(QStringLiteral("DATUM"), VrstaKolone::Datum),
                kolona(QStringLiteral("DOKUMENT"), VrstaKolone::Tekst),
                kolona(QStringLiteral("PARTNER"), VrstaKolone::Tekst, partner),
                kolona(QStringLiteral("DUGUJE"), broj),
                kolona(QStringLiteral("POTRAŽUJE"), broj),
                kolona(QStringLiteral("UPLATA"), broj),
                kolona(QStringLiteral("t_dok"), broj)};
    return p;
}

QString naslov(const QString& knjiga, const QDate& od, const QDate& doDatuma, const QDateTime& sada) {
    return QStringLiteral("KEPU knjiga: ") + knjiga + QStringLiteral("\r\n") + KnjigePdv::periodIStampa(od, doDatuma, sada);
}

}  // namespace Kepu
