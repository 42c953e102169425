/*
 * Copies a goods document into another register: header, lines and card entry, followed by a
 * recount of the stock. proveri decides whether the target register can take the document, and the
 * type and prefix it finds are what upisi works with, so upisi is meant to follow only an outcome
 * of Realizovano. The writes in upisi depend on one another and belong in one transaction, which
 * it does not open itself.
 */
#include "documents/Realizacija.h"

#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "stock/CitacKartice.h"
#include "stock/Dokumenti.h"

#include <QSqlQuery>

namespace P = Promenljive;

namespace Realizacija {

// A target of 0 or a register that does not exist returns the result as constructed. Types are
// compared trimmed and in upper case, so "u " matches "U". The type and prefix are filled in
// before the refusals, which therefore carry them too.
Provera proveri(qint64 izvor, qint64 cilj) {
    Provera r;
    if (cilj == 0) return r;
    const Dokumenti::Registar c = Dokumenti::registar(cilj);
    if (!c.postoji) return r;
    r.tip = c.tip.trimmed().toUpper();
    r.prefiks = c.pref;
    if (!c.kol) {
        r.ishod = Ishod::NeUtice;
        return r;
    }
    const QString izvorTip = Dokumenti::registarDokumenta(izvor).tip.trimmed().toUpper();
    // Only goods in and goods out have a line table to copy.
    if ((izvorTip != QLatin1String("U") && izvorTip != QLatin1String("I")) || izvorTip != r.tip) {
        r.ishod = Ishod::RazlicitTip;
        return r;
    }
    r.ishod = Ishod::Realizovano;
    return r;
}

// Outcomes that call for no message give an empty text.
QString poruka(Ishod i) {
    switch (i) {
    case Ishod::NeUtice:
        return QStringLiteral("Ne možete u odabranom registratoru uraditi robni dokument. Registrator ne utiče na zalihe/kartice.");
    case Ishod::RazlicitTip:
        return QStringLiteral("Ne možete u odabranom registratoru uraditi robni dokument. Tip polaznog i odredišnog "
                              "registratora nisu isti.");
    case Ishod::VecRealizovano: return QStringLiteral("Dokument je već realizovan.");
    case Ishod::Realizovano:
    case Ishod::BezRegistra: break;
    }
    return {};
}

Rezultat upisi(qint64 izvor, qint64 cilj, const Provera& p, const QDate& danas, const QString& vreme,
               Zalihe::Kartica::Unapred* unapred) {
    Rezultat r;
    // Read here and not in proveri, so that a document carried over between the check and the
    // write is not copied a second time.
    if (Sql::vrednost(QStringLiteral("SELECT d_real FROM dokumenti WHERE d_id=?"), {izvor}).toInt() != 0) {
        r.ishod = Ishod::VecRealizovano;
        return r;
    }
    r.kurs = Funkcije::KursValute(P::InoValuta);
    // The number is stored without the prefix, which is added only in the returned r.broj. The
    // header written next gets danas as both of its dates, keeps the source's d_dat in d_datpdv
    // and is itself marked d_real 1.
    const QString broj = Registri::sledeciBrojUUpisu(QStringLiteral("rob"), cilj);
    // The note names the order it came from; a missing note, prefix or number counts as
    // empty text (in SQL a Null would make the whole note Null).
    r.dokument = Sql::ubaci(
        QStringLiteral("INSERT INTO dokumenti (d_dat,d_val,d_broj,d_mag,d_kurs,d_reg,d_par,d_nap,d_vre,d_proc,d_real,"
                       "d_broj2,d_dat2,d_mag2,d_inoval,d_tippdv,d_datpdv) "
                       "SELECT ?,?,?,d_mag,?,?,d_par,"
                       "ifnull(d_nap,'') || char(13) || '(po dokumentu: ' || ifnull(r_pref,'') || ifnull(d_broj,'') || ')',"
                       "?,?,1,d_broj2,d_dat2,d_mag2,d_inoval,d_tippdv,d_dat "
                       "FROM dokumenti LEFT JOIN registratori ON dokumenti.d_reg=registratori.r_id WHERE d_id=?"),
        {danas, danas, broj, r.kurs, cilj, vreme, P::ProcesID, izvor});
    r.broj = p.prefiks + broj;
    // Chooses the line table and its column prefix. proveri passes only "U" and "I", so anything
    // but "U" means izlaz here. The copy below reads by rowid to insert the lines in their source
    // order.
    const bool ulaz = p.tip == QLatin1String("U");
    const QString t = ulaz ? QStringLiteral("ulaz") : QStringLiteral("izlaz");
    const QString x = ulaz ? QStringLiteral("u") : QStringLiteral("i");
    Sql::promeni(QStringLiteral("INSERT INTO %1 (%2_art,%2_kol,%2_ncena,%2_pcena,%2_rab,%2_dok,%2_mag,%2_dat,%2_por,%2_tippdv) "
                                "SELECT %2_art,%2_kol,%2_ncena,%2_pcena,%2_rab,?,%2_mag,?,%2_por,%2_tippdv FROM %1 "
                                "WHERE %2_dok=? ORDER BY rowid")
                     .arg(t, x),
                 {r.dokument, danas, izvor});

    // The card: each line's VAT at its own rate, none under the VAT types without VAT.
    const QString cena = ulaz ? QStringLiteral("u_ncena") : QStringLiteral("i_pcena");
    // Sums the source's lines, whose amounts are the ones just copied. Quantity 10, price 100,
    // discount 10 and rate 20 give a base of 900 and VAT of 180, or 0 under VAT type 3. total()
    // returns 0 instead of Null when there are no lines.
    QSqlQuery s = Sql::izvrsi(
        QStringLiteral("SELECT total(%1_kol*(%2 - %2*%1_rab/100.0)), "
                       "total(%1_kol*(%2 - %2*%1_rab/100.0)*CASE WHEN ifnull(%1_tippdv,0) IN (0,3,8,9) THEN 0 "
                       "ELSE ifnull(%1_por,0) END/100.0), "
                       "(SELECT m_tip FROM magacin WHERE m_id=(SELECT d_mag FROM dokumenti WHERE d_id=?)) "
                       "FROM %3 WHERE %1_dok=?")
            .arg(x, cena, t),
        {izvor, izvor});
    s.next();
    const double osnova = s.value(0).toDouble(), pdv = s.value(1).toDouble();
    // An outgoing document from a warehouse of type 2 is booked at the base alone: 900 in the
    // example above, where another warehouse gives 1080.
    const bool maloprodaja = s.value(2).toInt() == 2;
    if (ulaz)
        r.potrazuje = osnova + pdv;
    else
        r.duguje = maloprodaja ? osnova : osnova + pdv;
    Dokumenti::upisiKarticu(r.dokument, ulaz ? r.potrazuje : r.duguje);
    // Marks the source as done, so a repeated call stops at the check at the top with
    // VecRealizovano.
    Sql::promeni(QStringLiteral("UPDATE dokumenti SET d_real=1 WHERE d_id=?"), {izvor});

    // The stock of the warehouses the new lines move, for their articles.
    QSet<qint64> magacini, artikli;
    // Read back from the new document's lines; the sets drop repeated articles and warehouses
    // before the recount.
    QSqlQuery l = Sql::izvrsi(QStringLiteral("SELECT %1_art, %1_mag FROM %2 WHERE %1_dok=?").arg(x, t), {r.dokument});
    while (Sql::sledeci(l)) {
        artikli.insert(l.value(0).toLongLong());
        magacini.insert(l.value(1).toLongLong());
    }
    // The new document's id must be in unapred before prebroj receives the same object. A null
    // pointer is allowed and skips this step.
    if (unapred) unapred->postaviDokumente({r.dokument});
    Registri::prebroj(magacini, artikli, unapred);
    return r;
}

}  // namespace Realizacija
