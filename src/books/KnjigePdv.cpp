/*
 * Builds the issued and received VAT books in SQL and turns their totals into the ten-line VAT
 * calculation. A definition from ucitaj and the rates from stope go to upiti, which makes one
 * SELECT for goods and one for services; dodaj appends their rows to the process's table for that
 * kind of book. The two tables are the shared state: isprazni has to come before the first dodaj,
 * numerisi after the last one, and saberi and the SELECT from pregled see whatever rows are there
 * when they run. The Obracun from saberi then goes to konacan and tekst. Text put into the SQL is
 * column names and fixed conditions, while dates, registers and rates travel as bound values.
 */
#include "books/KnjigePdv.h"

#include "common/Funkcije.h"
#include "data/Baza.h"
#include "data/JetCompat.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cmath>

namespace P = Promenljive;

namespace KnjigePdv {

namespace {

const QString kNovRed = QStringLiteral("\r\n");

// ISO text puts year, month and day in sorting order, so a plain text comparison in SQL is also a
// date comparison; kratak is for printed text only.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }
QString kratak(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The date columns of dokumenti a book may name.
const QStringList& kolonePoDatumu() {
    // A column name cannot be bound as a value and is pasted into the SQL, so a name from a book's
    // definition has to be in this list first.
    static const QStringList k = {QStringLiteral("d_dat"), QStringLiteral("d_dat2"), QStringLiteral("d_val"),
                                  QStringLiteral("d_datpdv")};
    return k;
}

// Gives the date column a book names, trimmed and in lower case, so " D_VAL " becomes "d_val".
// Null or blank text gives the default, and a name outside the list throws with the book's name in
// the message.
QString kolonaDatuma(const QVariant& v, const QString& podrazumevana, const QString& knjiga) {
    const QString ime = v.toString().trimmed().toLower();
    if (ime.isEmpty()) return podrazumevana;
    if (!kolonePoDatumu().contains(ime))
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument,
                             QStringLiteral("Knjiga '%1': polje '%2' nije datumsko polje dokumenta.")
                                 .arg(knjiga, v.toString()));
    return ime;
}

// "?, ?, ?" with the values bound: a rate list as numbers.
DeoUpita uStopama(const QString& izraz, const QList<double>& stope) {
    QVariantList v;
    for (double s : stope) v << s;
    return Lista::uSpisku(izraz, v);
}

// One SELECT of a book: a row per document of the source, its amounts summed over its lines
// by a grouped join (a document without qualifying lines gets Null).
struct Naredba {
    // Must have as many entries as kKoloneKif or kKoloneKuf and in the same order, since the
    // INSERT pairs them by position alone.
    QList<DeoUpita> iznosi; // the amount columns' expressions, in order
    // Starts with a space, because upit glues it straight onto the register join.
    QString izvor;          // the joins after the documents and their registers
    // Carries no trailing AND; upit adds it before the period condition.
    QString uslov;          // the family's condition
};

// The documents come first (CROSS JOIN), found by their ids (dokumentiPerioda): a register
// read first would find its documents of every year by the register alone.
const QString kDokumentiPaRegistri = QStringLiteral("dokumenti d CROSS JOIN registratori r ON d.d_reg = r.r_id");

// The selected columns follow the INSERT list in dodaj: row number 0 until numerisi runs, VAT
// date, base date, prefixed document number, second number, partner, the amounts, and the document
// id last. Moving one here means moving it there. The bound values gather in the order the pieces
// are joined, so rates come before dates and registers, matching the question marks from left to
// right.
DeoUpita upit(const Naredba& n, const Knjiga& k, const QDate& od, const QDate& doDatuma) {
    DeoUpita u(QStringLiteral("SELECT 0, d.") + k.kolonaPdv + QStringLiteral(", d.") + k.kolonaOsnovice +
               QStringLiteral(", ifnull(r.r_pref, '') || ifnull(d.d_broj, ''), d.d_broj2, d.d_par"));
    for (const DeoUpita& i : n.iznosi) u += DeoUpita(QStringLiteral(", ")) + i;
    u += DeoUpita(QStringLiteral(", d.d_id FROM ") + kDokumentiPaRegistri + n.izvor + QStringLiteral(" WHERE ") + n.uslov +
                  QStringLiteral(" AND "));
    u += dokumentiPerioda(k.kolonaPdv, k.registri, od, doDatuma);
    u += DeoUpita(QStringLiteral(" GROUP BY d.d_id ORDER BY d.d_id"));
    return u;
}

// A line's numbers read as 0 when empty would give a document without lines an amount of 0:
// its sums keep to the lines there are (none: Null, as a column no line fills).
const QString kStavkaI = QStringLiteral("i.i_dok IS NOT NULL");
// Serves goods receipts and services alike, because both ulaz and usluge are joined under the
// alias u and have a u_dok column.
const QString kStavkaU = QStringLiteral("u.u_dok IS NOT NULL");

// The CASE has no ELSE, so a line that fails the condition gives Null, which sum skips. A document
// with no qualifying line therefore ends with Null and not 0.
DeoUpita zbir(const QString& izraz, const QString& uslov = {}) {
    if (uslov.isEmpty()) return DeoUpita(QStringLiteral("sum(") + izraz + QStringLiteral(")"));
    return DeoUpita(QStringLiteral("sum(CASE WHEN ") + uslov + QStringLiteral(" THEN ") + izraz + QStringLiteral(" END)"));
}
// A line counts when its rate is in the list and its VAT type is 6 or 10. A line of such a type at
// a rate in neither list still enters the total columns of iznosiKif, but none of the rate
// columns.
DeoUpita zbirPoStopi(const QString& izraz, const QString& por, const QList<double>& stope, const QString& tip) {
    return DeoUpita(QStringLiteral("sum(CASE WHEN ")) + uStopama(por, stope) +
           DeoUpita(QStringLiteral(" AND ") + tip + QStringLiteral(" IN (6, 10) THEN ") + izraz + QStringLiteral(" END)"));
}

// The KIF's amounts of one kind of line, in the order of kKoloneKif: the total with VAT, the
// two exempt bases, base and VAT at the general and at the special rates, base and VAT in all.
QList<DeoUpita> iznosiKif(const QString& sa, const QString& osn, const QString& pdv, const QString& por, const Stope& s,
                          const QString& tip, const QString& stavka) {
    return {zbir(sa, stavka),
            zbir(osn, tip + QStringLiteral(" = 9")),
            zbir(osn, tip + QStringLiteral(" = 8")),
            zbirPoStopi(osn, por, s.opste, tip),
            zbirPoStopi(pdv, por, s.opste, tip),
            zbirPoStopi(osn, por, s.posebne, tip),
            zbirPoStopi(pdv, por, s.posebne, tip),
            zbir(osn, stavka),
            zbir(pdv, stavka)};
}

// This order ties together iznosiKif, the INSERT in dodaj and the captions in pregled; a change in
// one has to be made in all three.
const QStringList kKoloneKif = {QStringLiteral("t_7"),  QStringLiteral("t_8"),  QStringLiteral("t_9"),
                                QStringLiteral("t_10"), QStringLiteral("t_11"), QStringLiteral("t_12"),
                                QStringLiteral("t_13"), QStringLiteral("t_14"), QStringLiteral("t_15")};
// t_11b sits between t_11 and t_12, so this book has ten amount columns where the other has nine.
const QStringList kKoloneKuf = {QStringLiteral("t_7"),  QStringLiteral("t_8"),  QStringLiteral("t_9"),
                                QStringLiteral("t_10"), QStringLiteral("t_11"), QStringLiteral("t_11b"),
                                QStringLiteral("t_12"), QStringLiteral("t_13"), QStringLiteral("t_14"),
                                QStringLiteral("t_15")};

// Goods issued from warehouses of kind 1 (prices without VAT) and 2 (prices with VAT), in
// one pass over the documents.
DeoUpita kifRoba(const Knjiga& k, const Stope& s, const QDate& od, const QDate& doDatuma) {
    // Each number is read through nula because one Null factor would make the whole product Null
    // and drop the line from its sum.
    const QString kol = nula(QStringLiteral("i.i_kol")), cena = nula(QStringLiteral("i.i_pcena")),
                  rab = nula(QStringLiteral("i.i_rab")), por = nula(QStringLiteral("i.i_por"));
    // The amount after discount: quantity 2, price 100 and discount 10 give 2*(100-100*10/100.0) =
    // 180. The decimal in 100.0 keeps SQLite from dividing whole numbers as integers.
    const QString a = kol + QStringLiteral("*(") + cena + QLatin1Char('-') + cena + QLatin1Char('*') + rab + QStringLiteral("/100.0)");
    // The line's amount without VAT, and with it.
    const QString osn = QStringLiteral("(CASE WHEN m.m_tip = 2 THEN ") + a + QStringLiteral("/(1+") + por +
                        QStringLiteral("/100.0) ELSE ") + a + QStringLiteral(" END)");
    const QString sa = QStringLiteral("(CASE WHEN m.m_tip = 2 THEN ") + a + QStringLiteral(" ELSE ") + a + QStringLiteral("*(1+") +
                       por + QStringLiteral("/100.0) END)");
    // With an amount of 240 and a rate of 20, a warehouse of kind 2 gives base 200, VAT 40 and
    // total 240, while kind 1 gives base 240, VAT 48 and total 288.
    const QString pdv = osn + QLatin1Char('*') + por + QStringLiteral("/100.0");
    Naredba n;
    n.iznosi = iznosiKif(sa, osn, pdv, por, s, QStringLiteral("i.i_tippdv"), kStavkaI);
    // The warehouse join is an inner one, so a document whose warehouse is not found gets no row.
    // The lines are joined with LEFT JOIN, which keeps a document that has none.
    n.izvor = QStringLiteral(" JOIN magacin m ON d.d_mag = m.m_id LEFT JOIN izlaz i ON i.i_dok = d.d_id");
    // The test d_tippdv <> 0 drops Null as well as 0, because a comparison with Null is not true.
    // Such documents are what bezTipaPdv counts.
    n.uslov = QStringLiteral("r.r_tip = 'i' AND d.d_tippdv <> 0 AND m.m_tip IN (1, 2) AND r.r_rob = 1");
    return upit(n, k, od, doDatuma);
}

// Service lines store their base and VAT as amounts, so nothing is worked out from a price here;
// the rate only decides which column a line falls into. The r_rob test keeps a document out of
// both this statement and kifRoba at once.
DeoUpita kifUsluge(const Knjiga& k, const Stope& s, const QDate& od, const QDate& doDatuma) {
    const QString osn = nula(QStringLiteral("u.u_osnpdv")), pdv = nula(QStringLiteral("u.u_porizn")),
                  por = nula(QStringLiteral("u.u_por"));
    Naredba n;
    n.iznosi = iznosiKif(osn + QLatin1Char('+') + pdv, osn, pdv, por, s, QStringLiteral("u.u_tippdv"), kStavkaU);
    n.izvor = QStringLiteral(" LEFT JOIN usluge u ON u.u_dok = d.d_id");
    n.uslov = QStringLiteral("r.r_tip = 'i' AND d.d_tippdv <> 0 AND r.r_rob = 0");
    return upit(n, k, od, doDatuma);
}

// Goods receipts. An import (document VAT type 4) takes its base and VAT from its header,
// whatever its lines hold; only this statement's own rows get them.
DeoUpita kufRoba(const Knjiga& k, const QDate& od, const QDate& doDatuma) {
    // The purchase price is taken as being without VAT: quantity 10, price 50 and discount 20 give
    // a base of 400, and a rate of 20 adds VAT of 80.
    const QString cena = nula(QStringLiteral("u.u_ncena")), por = nula(QStringLiteral("u.u_por"));
    const QString a = nula(QStringLiteral("u.u_kol")) + QStringLiteral("*(") + cena + QLatin1Char('-') + cena + QLatin1Char('*') +
                      nula(QStringLiteral("u.u_rab")) + QStringLiteral("/100.0)");
    const QString pdv = a + QStringLiteral("*(") + por + QStringLiteral("/100.0)");
    // The header amount stands outside the sum, so it counts once per document, however many lines
    // the join brings.
    auto uvoz = [](const QString& zaglavlje, const DeoUpita& inace) {
        return DeoUpita(QStringLiteral("CASE WHEN d.d_tippdv = 4 THEN ") + zaglavlje + QStringLiteral(" ELSE ")) + inace +
               DeoUpita(QStringLiteral(" END"));
    };
    Naredba n;
    const QString uvozOsn = nula(QStringLiteral("d.d_uvozosn")), uvozPdv = nula(QStringLiteral("d.d_uvozpdv"));
    // An import with header base 1000 and VAT 200 gives 1200 in t_7, 1000 in t_9 and 200 in t_10,
    // then the same 1000 and 200 again in t_12 and t_13. Lines of type 5 are likewise in t_9 and
    // t_10 and repeated in t_14 and t_15. saberi depends on this repetition to split imports and
    // type 5 from the rest.
    n.iznosi = {uvoz(uvozOsn + QLatin1Char('+') + uvozPdv,
                     DeoUpita(QStringLiteral("CASE WHEN d.d_tippdv IN (1, 2, 3, 5) THEN ")) +
                         zbir(a + QStringLiteral("*(1+") + por + QStringLiteral("/100.0)"), kStavkaU) + DeoUpita(QStringLiteral(" END"))),
                zbir(a, QStringLiteral("u.u_tippdv IN (0, 3)")),
                uvoz(uvozOsn, zbir(a, QStringLiteral("u.u_tippdv IN (1, 4, 5)"))),
                uvoz(uvozPdv, zbir(pdv, QStringLiteral("u.u_tippdv IN (1, 4, 5)"))),
                zbir(pdv, QStringLiteral("u.u_tippdv = 2")),
                zbir(a, QStringLiteral("u.u_tippdv IN (0, 2, 3)")),
                DeoUpita(QStringLiteral("CASE WHEN d.d_tippdv = 4 THEN ") + uvozOsn + QStringLiteral(" END")),
                DeoUpita(QStringLiteral("CASE WHEN d.d_tippdv = 4 THEN ") + uvozPdv + QStringLiteral(" END")),
                zbir(a, QStringLiteral("u.u_tippdv = 5")),
                zbir(pdv, QStringLiteral("u.u_tippdv = 5"))};
    n.izvor = QStringLiteral(" LEFT JOIN ulaz u ON u.u_dok = d.d_id");
    // Unlike the issued book, this one does not test the document's VAT type. A receipt without a
    // type still gets a row, with Null in t_7.
    n.uslov = QStringLiteral("r.r_tip = 'u' AND r.r_rob = 1");
    return upit(n, k, od, doDatuma);
}

DeoUpita kufUsluge(const Knjiga& k, const QDate& od, const QDate& doDatuma) {
    const QString osn = nula(QStringLiteral("u.u_osnpdv")), pdv = nula(QStringLiteral("u.u_porizn"));
    Naredba n;
    // Imported services are recognised by type 4 on the line and not by the document header, so
    // base and VAT come from the lines throughout. Types 4 and 5 appear both in the general
    // columns and in their own, as in kufRoba. Type 11 joins the general ones only.
    n.iznosi = {zbir(osn + QLatin1Char('+') + pdv, QStringLiteral("u.u_tippdv <> 0")),
                zbir(osn, QStringLiteral("u.u_tippdv IN (0, 3)")),
                zbir(osn, QStringLiteral("u.u_tippdv IN (1, 4, 5, 11)")),
                zbir(pdv, QStringLiteral("u.u_tippdv IN (1, 4, 5, 11)")),
                zbir(pdv, QStringLiteral("u.u_tippdv = 2")),
                zbir(osn, QStringLiteral("u.u_tippdv IN (0, 2, 3)")),
                zbir(osn, QStringLiteral("u.u_tippdv = 4")),
                zbir(pdv, QStringLiteral("u.u_tippdv = 4")),
                zbir(osn, QStringLiteral("u.u_tippdv = 5")),
                zbir(pdv, QStringLiteral("u.u_tippdv = 5"))};
    n.izvor = QStringLiteral(" LEFT JOIN usluge u ON u.u_dok = d.d_id");
    n.uslov = QStringLiteral("r.r_tip = 'u' AND r.r_rob = 0");
    return upit(n, k, od, doDatuma);
}

// Every kind other than Kif gets the KUF table, so Nijedna must be turned away before this is
// called. isprazni and numerisi return early for it, and in dodaj the list of statements is empty.
QString tabela(Vrsta v) { return v == Vrsta::Kif ? tabelaKif() : tabelaKuf(); }

double zaokruzi(double v) { return JetCompat::roundHalfEven(v, 0); }

// The sums of one statement over a book table: Null counts as 0.
QList<double> sume(const QString& sql) {
    // The list has one number per selected column even if no row came back, which is what lets
    // saberi index its result directly.
    QSqlQuery q = Sql::izvrsi(sql);
    QList<double> r;
    const bool ima = Sql::sledeci(q);
    for (int i = 0; i < q.record().count(); ++i) r << (ima ? q.value(i).toDouble() : 0.0);
    return r;
}

}  // namespace

// The condition expects dokumenti under the alias d in the outer statement. The values are bound
// as first date, last date, then registers, and both dates are included. The column name goes in
// as text, so it must come from a loaded book.
DeoUpita dokumentiPerioda(const QString& kolona, const QList<qint64>& registri, const QDate& od, const QDate& doDatuma) {
    DeoUpita u(QStringLiteral("d.d_id IN (SELECT d_id FROM dokumenti WHERE ") + kolona + QStringLiteral(" >= ? AND ") + kolona +
                   QStringLiteral(" <= ?"),
               {iso(od), iso(doDatuma)});
    u += DeoUpita(QStringLiteral(" AND "));
    u += Lista::uSpisku(QStringLiteral("d_reg"), registri);
    u += DeoUpita(QStringLiteral(")"));
    return u;
}

QString nula(const QString& kolona) { return QStringLiteral("ifnull(") + kolona + QStringLiteral(", 0)"); }

KolonaListe kolona(const QString& polje, VrstaKolone vrsta, const QString& izraz) {
    KolonaListe k;
    k.polje = polje;
    k.vrsta = vrsta;
    k.izraz = izraz;
    return k;
}

// Blank text gives the single id 0, so the list is not empty. "3, 7" gives 3 and 7; "3,,7" or
// "3,x" gives nothing at all, because one bad part rejects the whole list. Repeated ids are kept.
std::optional<QList<qint64>> spisakIdova(const QString& tekst) {
    QList<qint64> r;
    const QString t = tekst.trimmed();
    if (t.isEmpty()) return QList<qint64>{0};
    for (const QString& deo : t.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = deo.trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
        r << id;
    }
    return r;
}

std::optional<Knjiga> ucitaj(qint64 id) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_id, l_naziv, l_tip, l_registratori, l_datosn, l_datpdv FROM listkifkuf "
                                             "WHERE l_id = ?"),
                              {id});
    if (!Sql::sledeci(q)) return std::nullopt;
    Knjiga k;
    k.id = q.value(0).toLongLong();
    k.naziv = q.value(1).toString();
    const QString tip = q.value(2).toString().trimmed().toUpper();
    // A type other than KIR or KPR is no error here: the book loads as Nijedna, and upiti then
    // gives it no statements.
    k.vrsta = tip == QLatin1String("KIR") ? Vrsta::Kif : tip == QLatin1String("KPR") ? Vrsta::Kuf : Vrsta::Nijedna;
    const auto registri = spisakIdova(q.value(3).toString());
    if (!registri)
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument,
                             QStringLiteral("Knjiga '%1': spisak registratora '%2' nije ispravan.")
                                 .arg(k.naziv, q.value(3).toString()));
    k.registri = *registri;
    // An empty definition falls back to the document date for the base and to d_datpdv for the
    // VAT. The VAT column is the one that decides whether a document belongs to the period.
    k.kolonaOsnovice = kolonaDatuma(q.value(4), QStringLiteral("d_dat"), k.naziv);
    k.kolonaPdv = kolonaDatuma(q.value(5), QStringLiteral("d_datpdv"), k.naziv);
    return k;
}

Stope stope() {
    Stope s;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_stopa, p_porez FROM pdvstope"));
    while (Sql::sledeci(q)) {
        // Both sides of the comparison go through the same folding. Rows of a class other than the
        // two below are ignored.
        const QString klasa = JetCompat::presavij(q.value(0).toString());
        if (klasa == JetCompat::presavij(QStringLiteral("posebna")))
            s.posebne << q.value(1).toDouble();
        else if (klasa == JetCompat::presavij(QStringLiteral("opšta")))
            s.opste << q.value(1).toDouble();
    }
    // Each list falls back on its own: a table holding only a general rate of 20 gives general
    // {20} and special {8}. zbirPoStopi therefore gets at least one rate in each list.
    if (s.posebne.isEmpty()) s.posebne = {8};
    if (s.opste.isEmpty()) s.opste = {18, 20};
    return s;
}

QString tabelaKif() { return QStringLiteral("tmpkif") + QString::number(P::ProcesID); }
QString tabelaKuf() { return QStringLiteral("tmpkuf") + QString::number(P::ProcesID); }

void isprazni(Vrsta v) {
    if (v == Vrsta::Nijedna) return;
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + tabela(v));
}

// The rates matter only to the issued book; the received one sorts its lines by VAT type alone.
QList<DeoUpita> upiti(const Knjiga& k, const Stope& s, const QDate& od, const QDate& doDatuma) {
    if (k.vrsta == Vrsta::Kif) return {kifRoba(k, s, od, doDatuma), kifUsluge(k, s, od, doDatuma)};
    if (k.vrsta == Vrsta::Kuf) return {kufRoba(k, od, doDatuma), kufUsluge(k, od, doDatuma)};
    return {};
}

// Appends without clearing, so several books of one kind can be gathered in the same table. For
// Nijedna the KUF columns are picked but go unused, as there is no statement to run.
void dodaj(const Knjiga& k, const Stope& s, const QDate& od, const QDate& doDatuma) {
    const QString kolone = (k.vrsta == Vrsta::Kif ? kKoloneKif : kKoloneKuf).join(QStringLiteral(", "));
    for (const DeoUpita& u : upiti(k, s, od, doDatuma))
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + tabela(k.vrsta) +
                        QStringLiteral(" (t_rb, t_datum, t_datum2, t_brojdok, t_brojdok2, t_par, ") + kolone +
                        QStringLiteral(", t_dok) ") + u.sql,
                    u.vrednosti);
}

// Renumbers the whole table from 1, so after a further dodaj it has to run again. Rows with equal
// date and document number are told apart by t_id, which makes the order definite. pregled sorts
// by the same three columns, so the numbers rise down the list.
void numerisi(Vrsta v) {
    if (v == Vrsta::Nijedna) return;
    const QString t = tabela(v);
    Sql::izvrsi(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET t_rb = b.rb FROM (SELECT t_id AS id, row_number() OVER "
                                                               "(ORDER BY t_datum, t_brojdok, t_id) AS rb FROM ") +
                t + QStringLiteral(") AS b WHERE t_id = b.id"));
}

// The column descriptions must match the SELECT one for one and in order, so each step below
// extends both the text and p.kolone.
Pregled pregled(Vrsta v) {
    const bool kif = v == Vrsta::Kif;
    // Joining text with Null gives Null in SQL, hence the ifnull around each part. A row whose
    // partner is not found stays in the list and shows just the commas.
    const QString partner = QStringLiteral("ifnull(p.p_naziv, '') || ', ' || ifnull(p.p_adresa, '') || ', ' || "
                                           "ifnull(p.p_grad, '')");
    Pregled p;
    auto broj = [](const char* ime) { return kolona(QString::fromUtf8(ime), VrstaKolone::Broj); };
    auto tekst = [](const char* ime) { return kolona(QString::fromUtf8(ime), VrstaKolone::Tekst); };
    auto datum = [](const char* ime) { return kolona(QString::fromUtf8(ime), VrstaKolone::Datum); };
    QString sql = QStringLiteral("SELECT t.t_id, t.t_rb AS RB, t.t_datum AS DATUMPDV, t.t_brojdok AS DOKUMENT, ");
    p.kolone = {broj("t_id"), tekst("RB"), datum("DATUMPDV"), tekst("DOKUMENT")};
    if (kif) {
        sql += QStringLiteral("t.t_datum2 AS DATUMDOK, ");
        p.kolone << datum("DATUMDOK");
    } else {
        sql += QStringLiteral("t.t_brojdok2 AS DOKUMENT2, t.t_datum2 AS DATUMDOK, ");
        p.kolone << tekst("DOKUMENT2") << datum("DATUMDOK");
    }
    sql += partner + QStringLiteral(" AS PARTNER, p.p_pib AS PIB, ");
    p.kolone << kolona(QStringLiteral("PARTNER"), VrstaKolone::Tekst, partner) << tekst("PIB");
    const QStringList polja = kif ? kKoloneKif : kKoloneKuf;
    // The captions pair with the columns of kKoloneKif or kKoloneKuf by position, so each list
    // needs the same length as its counterpart: nine and ten.
    const QStringList imena = kif ? QStringList{QStringLiteral("VRED_SA_PDV"), QStringLiteral("OSL_BEZ_PDV"),
                                                QStringLiteral("OSL_SA_PDV"), QStringLiteral("OSN_Opsta"),
                                                QStringLiteral("PDV_Opsta"), QStringLiteral("OSN_Posebna"),
                                                QStringLiteral("PDV_Posebna"), QStringLiteral("OSNOVA"), QStringLiteral("PDV")}
                                  : QStringList{QStringLiteral("VRED_SA_PDV"), QStringLiteral("OSL_NAB"),
                                                QStringLiteral("OSNOVA"), QStringLiteral("ODBITNI_PDV"),
                                                QStringLiteral("NEODBITNI_PDV"), QStringLiteral("NEODBITNI_OSN"),
                                                QStringLiteral("UVOZ_OSN"), QStringLiteral("UVOZ_PDV"),
                                                QStringLiteral("OSN_POLJ"), QStringLiteral("PDV_POLJ")};
    for (int i = 0; i < polja.size(); ++i) {
        sql += QStringLiteral("t.") + polja[i] + QStringLiteral(" AS ") + imena[i] + QStringLiteral(", ");
        // The index is taken before the column is appended, so it points at that column. The
        // amounts start at 7 for the issued book and at 8 for the received one, which has
        // DOKUMENT2 in addition.
        p.iznosi << int(p.kolone.size());
        p.kolone << kolona(imena[i], VrstaKolone::Broj);
    }
    sql += QStringLiteral("t.t_dok FROM ") + tabela(v) + QStringLiteral(" t LEFT JOIN partneri p ON t.t_par = p.p_id");
    p.kolone << broj("t_dok");
    p.upit.select = DeoUpita(sql);
    p.upit.order = DeoUpita(QStringLiteral(" ORDER BY t.t_datum, t.t_brojdok, t.t_id"));
    return p;
}

QString periodIStampa(const QDate& od, const QDate& doDatuma, const QDateTime& sada) {
    return QStringLiteral("Period: ") + kratak(od) + QStringLiteral(" - ") + kratak(doDatuma) + kNovRed +
           QStringLiteral("Datum i vreme štampe ") + kratak(sada.date()) + QLatin1Char(' ') +
           sada.time().toString(QStringLiteral("HH:mm:ss"));
}

QString naslov(const Knjiga& k, const QDate& od, const QDate& doDatuma, const QDateTime& sada) {
    return QStringLiteral("Knjiga: ") + k.naziv + kNovRed + periodIStampa(od, doDatuma, sada) + kNovRed +
           QStringLiteral("Datumsko polje osnovice: ") + k.kolonaOsnovice + kNovRed + QStringLiteral("Datumsko polje PDV: ") +
           k.kolonaPdv;
}

Obracun saberi() {
    Obracun o;
    const QString kif = tabelaKif(), kuf = tabelaKuf();
    auto par = [&](int red, const QString& sql) {
        const QList<double> s = sume(sql);
        o.osnovica[red] = zaokruzi(s.value(0));
        o.pdv[red] = zaokruzi(s.value(1));
    };
    // The constant 0 fills the VAT place, since par expects a base and a VAT amount and these two
    // lines have only a base.
    par(1, QStringLiteral("SELECT sum(t_9), 0 FROM ") + kif);
    par(2, QStringLiteral("SELECT sum(t_8), 0 FROM ") + kif);
    // The correction that follows touches the base alone; the VAT read here keeps the documents of
    // type 10.
    par(3, QStringLiteral("SELECT sum(t_10), sum(t_11) FROM ") + kif);
    // Taxed output of VAT type 10 stays out of line 3's base.
    o.osnovica[3] = zaokruzi(o.osnovica[3] - sume(QStringLiteral("SELECT sum(t.t_10) FROM ") + kif +
                                                  QStringLiteral(" t LEFT JOIN dokumenti d ON t.t_dok = d.d_id "
                                                                 "WHERE d.d_tippdv = 10"))
                                                 .value(0));
    par(4, QStringLiteral("SELECT sum(t_12), sum(t_13) FROM ") + kif);
    par(6, QStringLiteral("SELECT sum(t_12), sum(t_13) FROM ") + kuf);
    par(7, QStringLiteral("SELECT sum(t_14), sum(t_15) FROM ") + kuf);
    const QList<double> s8 = sume(QStringLiteral("SELECT sum(t_9), sum(t_12), sum(t_14), sum(t_11b), sum(t_10), sum(t_13), "
                                                 "sum(t_15) FROM ") +
                                  kuf);
    o.osnovica[8] = zaokruzi(s8[0] - s8[1] - s8[2] + s8[3]);
    o.pdv[8] = zaokruzi(s8[4] - s8[5] - s8[6]);
    // Deductible services of VAT type 11 stay out of line 8's base.
    o.osnovica[8] -= zaokruzi(sume(QStringLiteral("SELECT sum(t.t_9) FROM ") + kuf +
                                   QStringLiteral(" t LEFT JOIN dokumenti d ON t.t_dok = d.d_id WHERE d.d_tippdv = 11"))
                                  .value(0));
    // The totals add lines that are already rounded, so the printed figures tally: 10.4 and 10.4
    // give 10+10 = 20, where rounding the raw sum would give 21.
    for (int i = 1; i <= 4; ++i) {
        o.osnovica[5] += o.osnovica[i];
        o.pdv[5] += o.pdv[i];
    }
    for (int i = 6; i <= 8; ++i) {
        o.osnovica[9] += o.osnovica[i];
        o.pdv[9] += o.pdv[i];
    }
    o.osnovica[10] = o.osnovica[5] - o.osnovica[9];
    o.pdv[10] = o.pdv[5] - o.pdv[9];
    return o;
}

QString iznos(double v) {
    // Written from the rounded value itself: the books reach amounts no integer type holds.
    const double ceo = zaokruzi(v);
    // A small negative amount such as -0.3 can round to minus zero, which would print as "-0"; the
    // test for 0 replaces it with plain zero.
    const QString t = QString::number(ceo == 0 ? 0.0 : ceo, 'f', 0);
    // Pads on the left to ten characters, so 1234 gets six spaces before it. A longer number is
    // left whole and pushes the column out.
    return t.size() >= 10 ? t : QString(10 - t.size(), QLatin1Char(' ')) + t;
}

QString tekst(const Obracun& o, const QDate& od, const QDate& doDatuma) {
    // The empty first entry lets the line number serve as the index.
    static const char* const kNatpisi[11] = {
        "",
        "Promet dobara i usluga koji je oslobođen PDV sa pravom na odbitak prethodnog poreza.",
        "Promet dobara i usluga koji je oslobođen PDV bez prava na odbitak prethodnog poreza.",
        "Promet dobara i usluga po opštoj stopi.",
        "Promet dobara i usluga po posebnoj stopi.",
        "ZBIR (1+2+3+4)",
        "Prethodni porez plaćen prilikom uvoza",
        "PDV nadoknada plaćena poljoprivredniku",
        "Prethodni porez, osim prethodnog poreza sa red. br. 6. i 7.",
        "ZBIR (6+7+8)",
        "Iznos PDV u poreskom periodu (5-9)",
    };
    // The name is read as Latin-1, so a heading with letters such as š or đ would need a different
    // conversion.
    auto naslovDela = [](int levo, const char* naziv, int desno) {
        return QString(levo, QLatin1Char('*')) + QString::fromLatin1(naziv) + QString(desno, QLatin1Char('*'));
    };
    QString t = QStringLiteral("Obračun PDV za period : ") + kratak(od) + QStringLiteral(" - ") + kratak(doDatuma) + kNovRed +
                kNovRed;
    for (int i = 1; i <= 10; ++i) {
        if (i == 1) t += kNovRed + naslovDela(28, "I. PROMET DOBARA I USLUGA", 58);
        if (i == 6) t += kNovRed + naslovDela(26, "II. PRETHODNI POREZ", 67);
        if (i == 10) t += kNovRed + naslovDela(27, "III. PORESKA OBAVEZA", 65);
        t += kNovRed + QStringLiteral("%1/%2").arg(i, 3, 10, QLatin1Char('0')).arg(100 + i);
        // The two longest labels are exactly 84 characters, so a longer one would break the
        // alignment, as padding does not cut. Converting from UTF-8 first makes the width count
        // letters and not bytes.
        t += kNovRed + QString::fromUtf8(kNatpisi[i]).leftJustified(84, QLatin1Char(' ')) + QLatin1Char('\t') +
             iznos(o.osnovica[i]) + QLatin1Char('\t') + iznos(o.pdv[i]);
    }
    return t;
}

// Splits the company's row into a left and a right block by column position, so adding or moving a
// column in firma changes which side a text lands on. With no such row all the texts stay as they
// were created.
TekstoviFirme tekstoviFirme(qint64 firmaId) {
    TekstoviFirme f;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT * FROM firma WHERE f_id = ?"), {firmaId});
    if (!Sql::sledeci(q)) return f;
    const QSqlRecord r = q.record();
    f.naziv = q.value(QStringLiteral("f_naziv")).toString();
    const int n = r.count();
    // The first two columns are skipped and the rest shared out around this index: with 10 columns
    // k is 4, so 2 to 4 go left and 5 to 9 go right.
    const int k = (n - 1) / 2;
    auto dodaj = [&](QString& t, int i) {
        const QVariant v = q.value(i);
        if (v.isNull()) return;
        const int tip = v.metaType().id();
        // Numbers equal to 0 are skipped like empty texts, going by the type of the value itself;
        // the text "0" is still written. Each entry begins with its own line break.
        const bool broj = tip == QMetaType::Double || tip == QMetaType::Int || tip == QMetaType::LongLong;
        if (broj ? v.toDouble() == 0 : v.toString().isEmpty()) return;
        t += kNovRed + v.toString();
    };
    for (int i = 2; i <= k; ++i) dodaj(f.levo, i);
    // The lower bound of 2 keeps the skipped columns out when the row is very short: with 3
    // columns k is 1, and the right side still starts at 2.
    for (int i = std::max(k + 1, 2); i < n; ++i) dodaj(f.desno, i);
    return f;
}

// Counts the issued documents that the condition on d_tippdv keeps out of the books, using the
// same period and registers as dodaj. Documents found in dokplac are counted apart from the
// others.
BezTipa bezTipaPdv(const QList<Knjiga>& knjige, const QDate& od, const QDate& doDatuma) {
    BezTipa n;
    for (const Knjiga& k : knjige) {
        if (k.vrsta != Vrsta::Kif) continue;
        // Each IN test gives 1 or 0, so adding them up counts documents. total returns 0 over no
        // rows, where sum would return Null.
        DeoUpita u(QStringLiteral("SELECT total(d.d_id IN (SELECT d_iddok FROM dokplac)), total(d.d_id NOT IN (SELECT d_iddok "
                                  "FROM dokplac)) FROM ") +
                   kDokumentiPaRegistri + QStringLiteral(" WHERE r.r_tip = 'i' AND ifnull(d.d_tippdv, 0) = 0 AND "));
        u += dokumentiPerioda(k.kolonaPdv, k.registri, od, doDatuma);
        QSqlQuery q = Sql::izvrsi(u.sql, u.vrednosti);
        if (!Sql::sledeci(q)) continue;
        n.racuniKase += q.value(0).toLongLong();
        n.ostali += q.value(1).toLongLong();
    }
    return n;
}

QString porukaBezTipa(const BezTipa& b) {
    // Empty text means there is nothing to report; otherwise each kind is mentioned only when its
    // own count is above zero.
    if (b.racuniKase == 0 && b.ostali == 0) return {};
    QString t = QStringLiteral("Dokumenti izdatih računa bez tipa PDV nisu u obračunu PDV:");
    if (b.racuniKase > 0)
        t += QStringLiteral("\n- maloprodajni računi kase: %1 (promet kase vidi se u KEPU knjizi)").arg(b.racuniKase);
    if (b.ostali > 0)
        t += QStringLiteral("\n- ostali dokumenti: %1 (odredite im tip PDV da bi ušli u obračun)").arg(b.ostali);
    return t;
}

bool konacan(const Obracun& o) {
    for (int i = 1; i <= 10; ++i)
        if (!std::isfinite(o.osnovica[i]) || !std::isfinite(o.pdv[i])) return false;
    return true;
}

// The name must match along with the id, so a book renamed since the caller read it is left in
// place and the result is 0. The return value is the number of rows deleted.
int obrisiKnjigu(bool kifkuf, qint64 id, const QString& naziv) {
    const int obrisano =
        kifkuf ? Sql::promeni(QStringLiteral("DELETE FROM listkifkuf WHERE l_id = ? AND l_naziv = ?"), {id, naziv})
               : Sql::promeni(QStringLiteral("DELETE FROM listkepu WHERE k_id = ? AND k_naziv = ?"), {id, naziv});
    // The log tells only of a book that went.
    if (obrisano > 0)
        Funkcije::UpisiLog((kifkuf ? QStringLiteral("Brisanje KIF/KUF knjige:") : QStringLiteral("Brisanje KEPU knjige:")) +
                           naziv + QStringLiteral("(id:") + QString::number(id) + QStringLiteral(")"));
    return obrisano;
}

}  // namespace KnjigePdv
