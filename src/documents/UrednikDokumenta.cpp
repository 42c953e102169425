/*
 * Turns a register's row into the profile the editor works by, and keeps the process's two working
 * tables in step with the articles. profil reads the row and has vrstaDokumenta derive the kind,
 * from which vrstaCene later picks the price. The table names are built from Promenljive::ProcesID
 * on each call, so it must not change while the tables are in use.
 */
#include "documents/UrednikDokumenta.h"

#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QSqlQuery>

namespace Urednik {

QString Profil::vrstaCene() const {
    switch (vrsta) {
    case Vrsta::RobaUlaz:
    case Vrsta::UslugeUlaz: return QStringLiteral("nc");
    case Vrsta::RobaIzlaz:
    case Vrsta::UslugeIzlaz:
    case Vrsta::Nivelacija: return QStringLiteral("pc");
    case Vrsta::RadniNalog: break;
    }
    return {};
}

// The order of the tests decides: "PRO" wins over the goods flag, and without that flag "N" gives
// UslugeUlaz. With it, an empty or unknown type falls through to RobaUlaz.
Vrsta vrstaDokumenta(const QString& rTip, bool rRob, bool radniNalog) {
    const QString t = rTip.trimmed().toUpper();
    if (radniNalog || t == QLatin1String("PRO")) return Vrsta::RadniNalog;
    if (!rRob) return t == QLatin1String("I") ? Vrsta::UslugeIzlaz : Vrsta::UslugeUlaz;
    if (t == QLatin1String("I")) return Vrsta::RobaIzlaz;
    if (t == QLatin1String("N")) return Vrsta::Nivelacija;
    return Vrsta::RobaUlaz;
}

Profil profil(qint64 registratorId) {
    Profil p;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id, r_tip, r_rob, r_tippdv, r_mag, r_cen, r_nap, r_naziv "
                                             "FROM registratori WHERE r_id = ?"),
                              {registratorId});
    // vrsta is then still its default RobaUlaz, so callers must test postoji first.
    if (!q.next()) return p;
    p.postoji = true;
    p.registratorId = q.value(0).toLongLong();
    p.regTip = q.value(1).toString().trimmed().toUpper();
    p.roba = q.value(2).toInt() != 0;
    p.regTipPdv = q.value(3).toLongLong();
    p.regMagacin = q.value(4).toLongLong();
    p.regCenovnik = q.value(5).toLongLong();
    p.regNapomena = q.value(6).toString();
    p.naziv = q.value(7).toString();
    // The family is not known here; a caller that opens the "pro" family sets vrsta itself
    // afterwards.
    p.vrsta = vrstaDokumenta(p.regTip, p.roba, false);
    return p;
}

TrajnoStanje& TrajnoStanje::tekuce() {
    static TrajnoStanje s;
    return s;
}

namespace RadneTabele {

namespace {
QString radna(const char* osnova) {
    return Sql::ime(QString::fromLatin1(osnova) + QString::number(Promenljive::ProcesID));
}
}  // namespace

QString tmpui() { return radna("tmpui"); }
QString tmpdod() { return radna("tmpdod"); }

void uskladi() {
    const QString ui = tmpui();
    Transakcija t(Transakcija::Pocetak::RadneTabele);
    Sql::promeni(QStringLiteral("DELETE FROM %1 WHERE t_art NOT IN (SELECT a_id FROM artikli)").arg(ui));
    // t_por is filled for new rows only; the update below leaves it alone.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (t_art,t_sif,t_naz,t_jm,t_ajm,t_ajmkol,t_por) "
                                "SELECT a_id,a_sif,a_naziv,a_jm,a_ajm,a_ajmk,a_por FROM artikli "
                                "WHERE a_id NOT IN (SELECT t_art FROM %1)")
                     .arg(ui));
    // IS NOT treats NULL as a value: a unit going from NULL to "kg" is noticed, where <> would
    // yield NULL and skip the row.
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_sif = a.a_sif, t_naz = a.a_naziv, t_jm = a.a_jm, t_ajm = a.a_ajm, "
                                "t_ajmkol = a.a_ajmk FROM artikli a WHERE a.a_id = %1.t_art AND "
                                "(t_sif IS NOT a.a_sif OR t_naz IS NOT a.a_naziv OR t_jm IS NOT a.a_jm OR "
                                "t_ajm IS NOT a.a_ajm OR t_ajmkol IS NOT a.a_ajmk)")
                     .arg(ui));
    t.potvrdi();
}

void resetuj() {
    Transakcija t(Transakcija::Pocetak::RadneTabele);
    // Runs before the UPDATE so that rows it adds, whose INSERT names no quantity or discount, are
    // zeroed too.
    uskladi();
    Sql::promeni(QStringLiteral("DELETE FROM %1").arg(tmpdod()));
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol=0, t_altkol=0, t_rab=0").arg(tmpui()));
    t.potvrdi();
}

}  // namespace RadneTabele

}  // namespace Urednik
