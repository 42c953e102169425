/*
 * Writes test documents into one register, pass by pass over a partner list read once at the
 * start. The check before the run and the run itself read the register through the same helper and
 * apply the same test, so they agree on whether there is work. The two typed answers become the
 * pass count and pause that the run takes. Each document has its own transaction, so documents
 * already committed stay when the pause callback stops the run or a later document throws.
 */
#include "documents/Generator.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "masterdata/Brojevi.h"
#include "stock/Dokumenti.h"

#include <QSqlQuery>
#include <cmath>

namespace P = Promenljive;

namespace Generator {

namespace {
// The register with its type in upper case, as the generator compares it.
Dokumenti::Registar citaj(qint64 registar) {
    Dokumenti::Registar r = Dokumenti::registar(registar);
    // A stored type such as " i" becomes "I", so the exact comparison in generisi still matches
    // it.
    r.tip = r.tip.trimmed().toUpper();
    return r;
}

// A whole answer that is a number, with a decimal comma or point.
bool broj(const QString& tekst, double& v) {
    const std::optional<double> d = Brojevi::ceo(tekst);
    if (d) v = *d;
    return d.has_value();
}
}  // namespace

Registar proveri(qint64 registar) {
    const Dokumenti::Registar r = citaj(registar);
    return {r.id != 0, r.id != 0 && (r.kol || r.kart)};
}

bool procitaj(const QString& brojTekst, const QString& pauzaTekst, int& n, int& sekundi) {
    double a = 0, b = 0;
    // The limits are tested on the doubles before the casts, since converting a double outside the
    // int range is undefined. On refusal n and sekundi keep their old values. Zero and negative
    // counts pass; the loop in generisi then runs no pass.
    if (!broj(brojTekst, a) || !broj(pauzaTekst, b) || std::fabs(a) > 32767 || std::fabs(b) > 86400) return false;
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    n = int(std::nearbyint(a));
    sekundi = int(std::nearbyint(b));
    return true;
}

int generisi(qint64 registar, int n, int sekundi, const Sat& sat) {
    const Dokumenti::Registar r = citaj(registar);
    if (r.id == 0 || !(r.kol || r.kart)) return 0;
    QList<qint64> partneri;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_id FROM partneri ORDER BY p_id"));
    while (Sql::sledeci(q)) partneri << q.value(0).toLongLong();
    const bool izlaz = r.tip == QLatin1String("I");
    QString prodajna, nabavna;
    if (izlaz) {
        QSqlQuery m = Sql::izvrsi(QStringLiteral("SELECT m_pro, m_nab FROM magacin WHERE m_id=?"), {r.mag});
        if (!m.next()) throw GreskaIzuzetak(3021, QStringLiteral("Magacin registratora ne postoji."));
        // Column names cannot be bound as values, so the warehouse's two price columns are looked
        // up here and spliced into the statements below.
        prodajna = Sql::kolonaCena(m.value(0).toLongLong());
        nabavna = Sql::kolonaCena(m.value(1).toLongLong());
    }
    int napisano = 0;
    for (int i = 1; i <= n; ++i) {
        for (int j = 0; j < partneri.size(); ++j) {
            sat.napredak(i, n, j, int(partneri.size()) - 1);
            if (!sat.pauza(sekundi)) return napisano;
            // A register of another type still reports progress and pauses for each partner, but
            // writes nothing and returns 0.
            if (!izlaz) continue;
            const QString danas = sat.danas().toString(Qt::ISODate);
            const QString vreme = sat.vreme().toString(QStringLiteral("HH:mm:ss"));
            const qint64 par = partneri.at(j);
            Transakcija t;
            const QString broj = Registri::sledeciBrojUUpisu(QStringLiteral("rob"), r.id);
            // The card amount is 10 units of each priced article with its VAT: a price of 100 at
            // 20 % adds 100*10*1.2 = 1200. total() yields 0 instead of NULL when there are no
            // prices.
            double iznos = Sql::vrednost(QStringLiteral("SELECT total(%1*10*(1+ifnull(a_por,0)/100.0)) FROM cene LEFT JOIN "
                                                        "artikli ON cene.c_art=artikli.a_id")
                                             .arg(prodajna))
                               .toDouble();
            const qint64 dok = Sql::ubaci(
                QStringLiteral("INSERT INTO dokumenti (d_dat,d_dat2,d_val,d_mag,d_mag2,d_kurs,d_inoval,d_broj,d_broj2,d_tippdv,"
                               "d_uvozosn,d_uvozpdv,d_reg,d_nap,d_par,d_vre,d_nad,d_proc,d_datpdv) "
                               "VALUES (?,?,?,?,0,1,1,?,?,?,0,0,?,'',?,?,0,?,?)"),
                {danas, danas, danas, r.mag, broj, broj, r.tippdv, r.id, par, vreme, P::ProcesID, danas});
            if (r.rob && r.kol) {
                Sql::promeni(QStringLiteral("INSERT INTO izlaz (i_art,i_kol,i_ncena,i_pcena,i_dok,i_mag,i_dat,i_por,i_tippdv) "
                                            "SELECT a_id,10,%1,%2,?,?,?,a_por,? FROM artikli LEFT JOIN cene ON "
                                            "artikli.a_id=cene.c_art")
                                 .arg(nabavna, prodajna),
                             {dok, r.mag, danas, r.tippdv});
            } else if (!r.rob && r.kol) {
                Sql::promeni(QStringLiteral("INSERT INTO usluge (u_dat,u_opis,u_kol,u_cena,u_por,u_porizn,u_dok,u_par,u_tippdv,"
                                            "u_osnpdv) VALUES (?,'Automatski napravljen zapis',5,99,18,5*99*0.18,?,?,?,5*99)"),
                             {danas, dok, par, r.tippdv});
                // Replaces the goods amount with that of the single service line: 5*99 = 495 plus
                // 89.1 VAT is 584.1.
                iznos = 5 * 99 * 1.18;
            }
            if (r.kart)
                Sql::promeni(QStringLiteral("INSERT INTO kartice (k_dok,k_dat,k_val,k_opis,k_duguje,k_potrazuje,k_par,k_vre,k_nap) "
                                            "VALUES (?,?,?,?,?,0,?,?,'')"),
                             {dok, danas, danas, r.pref + broj, iznos, par, vreme});
            // The commit comes before the count and the callback, so napisan receives the id of a
            // stored document.
            t.potvrdi();
            ++napisano;
            sat.napisan(dok);
        }
    }
    return napisano;
}

}  // namespace Generator
