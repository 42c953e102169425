/*
 * Maps document families to line tables and partner card sides, and uses those rules to post card
 * entries, delete documents and keep bank statement balances chained. Register lookups feed both
 * posting and deletion: the family and flags read there decide the debit or credit side, and
 * whether child documents go too. Deletion gathers the affected articles and warehouses while the
 * lines still exist, then clears the rows and hands the sets back to the caller. Statement removal
 * reads the opening balance first, deletes, then recomputes the remaining chain. Both removals
 * confirm their transaction only after the last write.
 */
#include "stock/Dokumenti.h"

#include "data/Baza.h"

#include <QSqlQuery>

namespace Dokumenti {

QList<Stavke> tabeleStavki(const QString& rTip, bool rRob) {
    // Trimming and upper-casing let a stored " u " match "U"; without the goods flag that value
    // yields Usluge, with it Ulaz. An empty or unlisted family gives an empty list.
    const QString t = rTip.trimmed().toUpper();
    if (t == QLatin1String("P")) return {Stavke::Izlaz, Stavke::Ulaz};
    if (t == QLatin1String("U")) return {rRob ? Stavke::Ulaz : Stavke::Usluge};
    if (t == QLatin1String("I")) return {rRob ? Stavke::Izlaz : Stavke::Usluge};
    if (t == QLatin1String("N")) return {Stavke::Nivelacije};
    if (t == QLatin1String("G")) return {Stavke::StavkeNaloga};
    return {};
}

QString imeTabele(Stavke s) {
    switch (s) {
    case Stavke::Ulaz: return QStringLiteral("ulaz");
    case Stavke::Izlaz: return QStringLiteral("izlaz");
    case Stavke::Usluge: return QStringLiteral("usluge");
    case Stavke::Nivelacije: return QStringLiteral("nivelacije");
    case Stavke::StavkeNaloga: return QStringLiteral("stavkenaloga");
    }
    return {};
}

// Must stay in step with imeTabele, since obrisiJedan joins the two results into one DELETE. Ulaz
// and Usluge share the column name u_dok, so the column alone does not identify the table.
QString kolonaDokumenta(Stavke s) {
    switch (s) {
    case Stavke::Ulaz:
    case Stavke::Usluge: return QStringLiteral("u_dok");
    case Stavke::Izlaz: return QStringLiteral("i_dok");
    case Stavke::Nivelacije: return QStringLiteral("n_dok");
    case Stavke::StavkeNaloga: return QStringLiteral("s_nalog");
    }
    return {};
}

StranaKartice stranaKartice(const QString& rTip, bool rKart) {
    if (!rKart) return StranaKartice::Nema;
    const QString t = rTip.trimmed().toUpper();
    if (t == QLatin1String("I")) return StranaKartice::Duguje;
    if (t == QLatin1String("U")) return StranaKartice::Potrazuje;
    return StranaKartice::Nema;
}

namespace {
// The order is a contract with procitajRegistar, which reads these columns by position, 0 to 8. A
// column inserted in the middle would shift every field after it.
const QString kKoloneRegistra = QStringLiteral("r_id, r_tip, r_pref, r_kol, r_kart, r_rob, r_mag, r_tippdv, r_nad");

Registar procitajRegistar(const QString& sql, qint64 id) {
    Registar r;
    QSqlQuery q = Sql::izvrsi(sql, {id});
    // No row leaves the default Registar with postoji false. A row whose columns are all NULL, as
    // the LEFT JOIN in registarDokumenta gives for a vanished register, still sets postoji, with
    // id 0, empty texts and false flags.
    if (!q.next()) return r;
    r.postoji = true;
    r.id = q.value(0).toLongLong();
    r.tip = q.value(1).toString();
    r.pref = q.value(2).toString();
    r.kol = q.value(3).toInt() != 0;
    r.kart = q.value(4).toInt() != 0;
    r.rob = q.value(5).toInt() != 0;
    r.mag = q.value(6).toLongLong();
    r.tippdv = q.value(7).toLongLong();
    r.nad = q.value(8).toLongLong();
    return r;
}
}  // namespace

Registar registarDokumenta(qint64 dokId) {
    // The LEFT JOIN keeps the document's row when d_reg matches no register, so obrisi can still
    // remove such a document. An inner join would make it look nonexistent.
    return procitajRegistar(QStringLiteral("SELECT ") + kKoloneRegistra +
                                QStringLiteral(" FROM dokumenti LEFT JOIN registratori ON r_id = d_reg WHERE d_id = ?"),
                            dokId);
}

Registar registar(qint64 regId) {
    return procitajRegistar(QStringLiteral("SELECT ") + kKoloneRegistra + QStringLiteral(" FROM registratori WHERE r_id = ?"),
                            regId);
}

bool upisiKarticu(qint64 dokId, double iznos) {
    const Registar r = registarDokumenta(dokId);
    const StranaKartice s = stranaKartice(r.tip, r.kart);
    if (!r.postoji || s == StranaKartice::Nema) return false;
    const double duguje = s == StranaKartice::Duguje ? iznos : 0.0;
    const double potrazuje = s == StranaKartice::Potrazuje ? iznos : 0.0;
    // The values bind in the order debit, credit, document. The literal 0 for k_izvod keeps the
    // entry out of reach of obrisiIzvod, and ifnull keeps a missing prefix or number from turning
    // the whole joined text into NULL.
    Sql::ubaci(QStringLiteral("INSERT INTO kartice (k_dok, k_izvod, k_dat, k_val, k_kurs, k_opis, k_duguje, k_potrazuje, "
                              "k_par, k_vre, k_nap) "
                              "SELECT d_id, 0, d_dat, d_val, d_kurs, ifnull(r_pref, '') || ifnull(d_broj, ''), ?, ?, "
                              "d_par, d_vre, '' FROM dokumenti LEFT JOIN registratori ON r_id = d_reg WHERE d_id = ?"),
               {duguje, potrazuje, dokId});
    return true;
}

namespace {

// Removes one header with all its rows; adds what it touched.
void obrisiJedan(qint64 dokId, Obrisano& o) {
    QSqlQuery z = Sql::izvrsi(QStringLiteral("SELECT d_mag, d_mag2 FROM dokumenti WHERE d_id = ?"), {dokId});
    if (z.next()) {
        for (int i = 0; i < 2; ++i)
            if (const qint64 m = z.value(i).toLongLong()) o.magacini.insert(m);
    }
    // Has to run before the deletes below, because it reads the articles and warehouses from the
    // very lines they remove.
    dodajRobu(dokId, o.artikli, o.magacini);
    // Every line table, whatever the register says: a register changed meanwhile must not
    // leave lines behind.
    for (Stavke s : {Stavke::Ulaz, Stavke::Usluge, Stavke::Izlaz, Stavke::Nivelacije, Stavke::StavkeNaloga})
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + imeTabele(s) + QStringLiteral(" WHERE ") + kolonaDokumenta(s) +
                        QStringLiteral(" = ?"),
                    {dokId});
    Sql::izvrsi(QStringLiteral("DELETE FROM kartice WHERE k_dok = ?"), {dokId});
    Sql::izvrsi(QStringLiteral("DELETE FROM dokplac WHERE d_iddok = ?"), {dokId});
    o.dokumenata += Sql::promeni(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {dokId});
}

}  // namespace

void dodajRobu(qint64 dokId, QSet<qint64>& artikli, QSet<qint64>& magacini) {
    // The numbered parameter ?1 serves both halves with a single binding, and UNION drops repeated
    // article and warehouse pairs. Both sets are only added to, so one pair of sets can collect
    // over several documents.
    Sql::Naredba q(QStringLiteral("SELECT u_art, u_mag FROM ulaz WHERE u_dok = ?1 UNION SELECT i_art, i_mag FROM izlaz "
                                  "WHERE i_dok = ?1"));
    q.vezi(1, dokId);
    while (q.red()) {
        artikli.insert(q.broj(0));
        if (const qint64 m = q.broj(1)) magacini.insert(m);
    }
}

QList<qint64> deca(qint64 dokId) {
    QList<qint64> d;
    // Excluding the document's own id matters when d_nad points back at the row itself; otherwise
    // obrisi would process that document as its own child as well.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_id FROM dokumenti WHERE d_nad = ? AND d_id <> ? ORDER BY d_id"),
                              {dokId, dokId});
    while (Sql::sledeci(q)) d << q.value(0).toLongLong();
    return d;
}

qint64 nad(qint64 dokId) {
    return Sql::vrednost(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id = ?"), {dokId}).toLongLong();
}

Obrisano obrisi(qint64 dokId) {
    Obrisano o;
    const Registar r = registarDokumenta(dokId);
    // Id 0 is refused even if a header with that id exists, as lines carrying 0 in their document
    // column would all be deleted with it.
    if (!r.postoji || dokId == 0) return o;
    Transakcija t;
    // The list of children is complete before the first of them is deleted, so the loop does not
    // depend on rows it is removing. For other families linked documents are left alone.
    if (r.tip.trimmed().compare(QLatin1String("PRO"), Qt::CaseInsensitive) == 0)
        for (qint64 d : deca(dokId)) obrisiJedan(d, o);
    obrisiJedan(dokId, o);
    t.potvrdi();
    return o;
}

int obrisiIzvod(qint64 izvodId) {
    // k_izvod 0 marks every document entry: it names no statement.
    if (izvodId == 0) return 0;
    Transakcija t;
    const QVariant registar = Sql::vrednost(QStringLiteral("SELECT i_reg FROM izvodi WHERE i_id = ?"), {izvodId});
    // A missing statement and one with a NULL register both end here, before anything is written.
    if (registar.isNull()) return 0;
    // The opening balance as stored before the delete: a first statement removed hands it on.
    const double pocetno = pocetnoStanjeIzvoda(registar.toLongLong());
    Sql::izvrsi(QStringLiteral("DELETE FROM kartice WHERE k_izvod = ?"), {izvodId});
    const int n = Sql::promeni(QStringLiteral("DELETE FROM izvodi WHERE i_id = ?"), {izvodId});
    // Needs the balance saved above. With an opening of 100, removing the first statement makes
    // the next one start from 100 instead of its old previous balance.
    ulancajIzvode(registar.toLongLong(), pocetno);
    t.potvrdi();
    return n;
}

double pocetnoStanjeIzvoda(qint64 registar) {
    // The ordering must match the one in ulancajIzvode, so that both agree on which statement is
    // first. A register without statements gives 0.
    return Sql::vrednost(QStringLiteral("SELECT ifnull(i_pre, 0) FROM izvodi WHERE i_reg = ? ORDER BY i_broj, i_id LIMIT 1"),
                         {registar})
        .toDouble();
}

void ulancajIzvode(qint64 registar, double pocetno) {
    struct Red {
        qint64 id;
        double duguje, potrazuje;
    };
    QList<Red> redovi;
    {
        // All rows are read into the list and the query is closed by the inner block before the
        // updates start, so the table is not rewritten under an open read.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT i_id, ifnull(i_duguje, 0), ifnull(i_potrazuje, 0) FROM izvodi "
                                                 "WHERE i_reg = ? ORDER BY i_broj, i_id"),
                                  {registar});
        while (Sql::sledeci(q)) redovi.append({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()});
    }
    Sql::Pripremljen upis(QStringLiteral("UPDATE izvodi SET i_pre = ?, i_nov = ? WHERE i_id = ?"));
    double stanje = pocetno;
    for (const Red& r : redovi) {
        // Debit lowers the balance and credit raises it: from 100, a debit of 30 and a credit of
        // 50 give 120, stored as i_nov here and as i_pre of the next statement.
        const double nov = stanje - r.duguje + r.potrazuje;
        upis.promeni({stanje, nov, r.id});
        stanje = nov;
    }
}

QString verzijaIzvoda() {
    // Each part goes through ifnull because joining a NULL would make the whole expression NULL.
    // The subquery refers to izvodi.i_id, so the enclosing query must use that table under its own
    // name. Two entries with ids 40 and 41 end the text with "2,40,41".
    return QStringLiteral("ifnull(i_broj, '') || '|' || ifnull(i_dat, '') || '|' || ifnull(i_reg, '') || '|' || "
                          "(SELECT count(*) || ',' || ifnull(min(k_id), '') || ',' || ifnull(max(k_id), '') "
                          "FROM kartice WHERE k_izvod = izvodi.i_id)");
}

}  // namespace Dokumenti
