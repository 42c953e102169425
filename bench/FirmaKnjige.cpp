/*
 * Sets tax types on existing documents and lines, adds a payment to the POS receipts and defines
 * three books over the registers. The books store their registers as comma-separated id lists,
 * fixed at the moment of the call, so a register created later is not in them. Documents, lines
 * and registers must therefore be there beforehand.
 */
#include "FirmaKnjige.h"

#include "data/Baza.h"

namespace Firma {

PodaciKnjiga napraviKnjige() {
    Transakcija t;
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip = CASE WHEN m_id = 2 THEN 2 ELSE 1 END"));
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_tippdv = 1 WHERE d_reg IN (SELECT r_id FROM registratori "
                               "WHERE r_tip IN ('I', 'U'))"));
    Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_tippdv = 6"));
    Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_tippdv = 1"));
    // Base and tax are both worked out from quantity, price and rate, replacing what was stored: 2
    // at 1007 with 20% gives 2014 and 402.8.
    Sql::izvrsi(QStringLiteral("UPDATE usluge SET u_tippdv = 1, u_osnpdv = u_kol*u_cena, u_porizn = u_kol*u_cena*u_por/100.0"));
    // The payment equals the sum of the receipt's lines, or 0 when it has none. Rows are added
    // without looking for earlier ones.
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) SELECT d.d_id, 1, "
                               "(SELECT total(i_kol*i_pcena) FROM izlaz WHERE i_dok = d.d_id), 0 FROM dokumenti d "
                               "JOIN registratori r ON d.d_reg = r.r_id WHERE r.r_pref = 'MP'"));
    // The condition is pasted into the SQL text, so pass constants only; "1" holds for every
    // register. No match gives an empty string.
    auto registri = [](const char* uslov) {
        QStringList s;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id FROM registratori WHERE ") + QString::fromLatin1(uslov));
        while (Sql::sledeci(q)) s << q.value(0).toString();
        return s.join(QLatin1Char(','));
    };
    PodaciKnjiga k;
    k.kif = Sql::ubaci(QStringLiteral("INSERT INTO listkifkuf (l_naziv, l_tip, l_registratori) VALUES ('KIF', 'kir', ?)"),
                       {registri("r_tip = 'I'")});
    k.kuf = Sql::ubaci(QStringLiteral("INSERT INTO listkifkuf (l_naziv, l_tip, l_registratori) VALUES ('KUF', 'kpr', ?)"),
                       {registri("r_tip = 'U'")});
    QStringList tipovi;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_id FROM tippar"));
    while (Sql::sledeci(q)) tipovi << q.value(0).toString();
    k.kepu = Sql::ubaci(QStringLiteral("INSERT INTO listkepu (k_naziv, k_magacin, k_cene, k_uplate, k_registratori) "
                                       "VALUES ('KEPU', 1, 0, ?, ?)"),
                        {tipovi.join(QLatin1Char(',')), registri("1")});
    t.potvrdi();
    return k;
}

}  // namespace Firma
