#include "documents/Snimanje.h"

#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "documents/Registri.h"
#include "masterdata/Brojevi.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"
#include "stock/Trosak.h"
#include "stock/Zalihe.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace P = Promenljive;

namespace Snimanje {

namespace {

QString tabela(const char* osnova) { return Sql::ime(QString::fromLatin1(osnova) + QString::number(P::ProcesID)); }

QVariant datum(const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); }

QString oznaka(qint64 id) {
    return Sql::vrednost(QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(d_broj, '') FROM dokumenti "
                                        "LEFT JOIN registratori ON r_id = d_reg WHERE d_id = ?"),
                         {id})
        .toString();
}

struct StariDokument {
    bool postoji = false;
    qint64 nad = 0;
    QVariant vre, file, datpdv, dat;
    bool real = false;
    QSet<qint64> magacini, artikli;
};

StariDokument citajStari(qint64 id) {
    StariDokument s;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_nad, d_vre, d_file, d_real, d_datpdv, d_dat, d_mag FROM dokumenti "
                                             "WHERE d_id = ?"),
                              {id});
    if (!q.next()) return s;
    s.postoji = true;
    s.nad = q.value(0).toLongLong();
    s.vre = q.value(1);
    s.file = q.value(2);
    s.real = q.value(3).toInt() != 0;
    s.datpdv = q.value(4);
    s.dat = q.value(5);
    if (const qint64 m = q.value(6).toLongLong()) s.magacini.insert(m);
    QSqlQuery l = Sql::izvrsi(QStringLiteral("SELECT u_art, u_mag FROM ulaz WHERE u_dok = ? "
                                             "UNION SELECT i_art, i_mag FROM izlaz WHERE i_dok = ?"),
                              {id, id});
    while (l.next()) {
        s.artikli.insert(l.value(0).toLongLong());
        if (const qint64 m = l.value(1).toLongLong()) s.magacini.insert(m);
    }
    return s;
}

// The card amount of the lines as the editor holds them.
double iznos(const Dokumenti::Registar& r, const Zaglavlje& z, qint64 tipPdv, double faktor) {
    double suma = 0;
    if (!z.rob) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_kol, d_cen, d_porizn FROM ") + tabela("tmpdod") +
                                  QStringLiteral(" WHERE ifnull(d_kol, 0) <> 0"));
        while (q.next()) suma += q.value(0).toDouble() * q.value(1).toDouble() + q.value(2).toDouble();
        return suma;
    }
    const QString tip = r.tip.trimmed().toUpper();
    if (tip == QLatin1String("N") || !r.kart) return 0;
    // A receipt carries VAT on the card only for the types 1 and 2; an issue from a
    // warehouse whose prices hold no VAT (kind 1) carries it, from a retail one not.
    const bool ulazSaPdv = tip == QLatin1String("U") && (tipPdv == 1 || tipPdv == 2);
    const double pdvFaktor =
        Sql::vrednost(QStringLiteral("SELECT m_tip FROM magacin WHERE m_id = ?"), {z.magacin}).toInt() == 1 ? 1.0 : 0.0;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_kol, t_nc, t_pc, ifnull(t_rab, 0), ifnull(t_por, 0) FROM ") +
                              tabela("tmpui") + QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"));
    while (q.next()) {
        const double kol = q.value(0).toDouble(), rab = q.value(3).toDouble(), por = q.value(4).toDouble();
        if (tip == QLatin1String("U")) {
            const double p = q.value(1).toDouble();
            suma += kol * (p - p * rab / 100) * (ulazSaPdv ? 1 + por / 100 : 1.0) * faktor;
        } else if (tip == QLatin1String("I")) {
            const double p = q.value(2).toDouble();
            suma += kol * (p - p * rab / 100) * (1 + pdvFaktor * por / 100) * faktor;
        }
    }
    return suma;
}

QSet<qint64> artikliTabele() {
    QSet<qint64> r;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT t_art FROM ") + tabela("tmpui") +
                              QStringLiteral(" WHERE t_kol <> 0"));
    while (q.next()) r.insert(q.value(0).toLongLong());
    return r;
}

}  // namespace

std::optional<double> kurs(const QString& tekst) {
    const std::optional<double> k = Brojevi::ceo(tekst);
    if (!k || !(*k > 0)) return std::nullopt;
    return k;
}

QString proveri(const Zaglavlje& z) {
    if (z.partner <= 0) return QStringLiteral("Morate izabrati partnera!");
    const Dokumenti::Registar r = Dokumenti::registar(z.registar);
    const QString tip = r.tip.trimmed().toUpper();
    if (z.magacin <= 0 && ((z.rob && (tip == QLatin1String("U") || tip == QLatin1String("I"))) || tip == QLatin1String("N")))
        return QStringLiteral("Morate izabrati magacin!");
    if (z.upisCena && r.kol && z.cenovnik <= 0) return QStringLiteral("Morate izabrati cenovnik!");
    if (!kurs(z.kurs)) return QStringLiteral("Polje \"Kurs\" mora biti broj veći od nule.");
    return {};
}

Rezultat snimi(const Zaglavlje& z) {
    if (const QString p = proveri(z); !p.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, p);
    const double kursBroj = *kurs(z.kurs);
    const double faktor = z.devizneCene ? kursBroj : 1.0;
    const bool izmena = z.mod == QLatin1String("chg");

    Transakcija t;
    const Dokumenti::Registar r = Dokumenti::registar(z.registar);
    if (!r.postoji) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("Registrator ne postoji."));
    const QString tip = r.tip.trimmed().toUpper();

    // No VAT type chosen: the first one, which carries no VAT on the lines.
    const qint64 tipPdv = z.tipPdv.value_or(0);
    if (!z.tipPdv)
        Sql::izvrsi(QStringLiteral("UPDATE ") + tabela("tmpui") + QStringLiteral(" SET t_por = 0 WHERE t_kol <> 0"));

    StariDokument stari;
    if (izmena) {
        stari = citajStari(z.stariId);
        if (stari.postoji) {
            const QString staraOznaka = oznaka(z.stariId);
            for (const char* s : {"DELETE FROM kartice WHERE k_dok = ?", "DELETE FROM ulaz WHERE u_dok = ?",
                                  "DELETE FROM izlaz WHERE i_dok = ?", "DELETE FROM usluge WHERE u_dok = ?",
                                  "DELETE FROM nivelacije WHERE n_dok = ?", "DELETE FROM dokumenti WHERE d_id = ?"})
                Sql::izvrsi(QString::fromLatin1(s), {z.stariId});
            Funkcije::UpisiLog(QStringLiteral("Izmena dokumenta (") + staraOznaka + QStringLiteral(") id=") +
                               QString::number(z.stariId) + QStringLiteral(", obrisan stari dokument"));
        }
    }

    // The number proposed to a new document is taken again now, inside the write.
    QString broj = z.broj;
    if (!izmena && !z.predlozeniBroj.isEmpty() && z.broj == z.predlozeniBroj)
        broj = QString::number(Registri::sledeciBroj(QStringLiteral("rob"), z.registar) + 1, 'g', 15);

    const QDate rok = z.datum.addDays(qint64(JetCompat::vbVal(z.rok.toUtf8().constData())));
    const QVariant vre = stari.postoji && !stari.vre.isNull() ? stari.vre : QVariant(z.vreme);
    // A VAT date set apart from the document date stays; otherwise it follows the date.
    const QVariant datpdv = stari.postoji && !stari.datpdv.isNull() && stari.datpdv != stari.dat
                                ? stari.datpdv
                                : datum(z.datum);
    const bool real = r.kol || (stari.postoji && stari.real);
    QString napomena = z.napomena;
    napomena.replace(QLatin1Char('\''), QLatin1Char('~'));

    Rezultat rez;
    rez.broj = broj;
    rez.id = Sql::ubaci(
        QStringLiteral("INSERT INTO dokumenti (d_dat, d_dat2, d_val, d_mag, d_mag2, d_kurs, d_inoval, d_broj, d_broj2, "
                       "d_tippdv, d_uvozosn, d_uvozpdv, d_reg, d_nap, d_par, d_vre, d_nad, d_proc, d_datpdv, d_real, "
                       "d_file) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {datum(z.datum), datum(z.datum2), datum(rok), z.magacin, kursBroj, z.valuta, broj, z.broj2, tipPdv, z.uvozOsn,
         z.uvozPdv, z.registar, napomena, z.partner, vre, stari.postoji ? stari.nad : 0, P::ProcesID, datpdv, real ? 1 : 0,
         stari.postoji ? stari.file : QVariant()});
    const QString novaOznaka = oznaka(rez.id);
    Funkcije::UpisiLog(QStringLiteral("Otvoren novi dokument(") + novaOznaka + QStringLiteral(") id=") +
                       QString::number(rez.id) +
                       (izmena ? QStringLiteral("(stari ID: ") + QString::number(z.stariId) + QLatin1Char(')') : QString()) +
                       QStringLiteral(", tip=") + r.tip + QStringLiteral(", mod=") + z.mod);

    const QString ui = tabela("tmpui");
    const QVariantList v = {z.datum.toString(Qt::ISODate), faktor, faktor, rez.id, z.magacin, tipPdv};
    if (z.rob && tip == QLatin1String("I"))
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_art, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_dok, i_mag, i_por, "
                                   "i_tippdv) SELECT t_art, ?, t_kol, t_nc * ?, t_pc * ?, t_rab, ?, ?, t_por, ? FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"),
                    v);
    else if (z.rob && tip == QLatin1String("U"))
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_art, u_dat, u_kol, u_ncena, u_pcena, u_rab, u_dok, u_mag, u_por, "
                                   "u_tippdv) SELECT t_art, ?, t_kol, t_nc * ?, t_pc * ?, t_rab, ?, ?, t_por, ? FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"),
                    v);
    else if (tip == QLatin1String("N"))
        Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_art, n_kol, n_scena, n_ncena, n_dok, n_mag, n_por) "
                                   "SELECT t_art, t_kol, t_nc * ?, t_pc * ?, ?, ?, t_por FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"),
                    {faktor, faktor, rez.id, z.magacin});

    rez.iznosKartice = iznos(r, z, tipPdv, faktor);
    if ((tip == QLatin1String("I") || tip == QLatin1String("U")) && r.kart) Dokumenti::upisiKarticu(rez.id, rez.iznosKartice);

    if (r.kol && z.upisCena) {
        const QString c = Sql::kolonaCena(z.cenovnik);
        Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + c + QStringLiteral(" = (SELECT t_pc * ? FROM ") + ui +
                        QStringLiteral(" WHERE t_art = cene.c_art AND t_kol <> 0 ORDER BY t_id LIMIT 1) "
                                       "WHERE c_art IN (SELECT t_art FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0)"),
                    {faktor});
    }
    if (!z.rob)
        Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_osnpdv, u_tippdv, "
                                   "u_par, u_dok) SELECT d_dat, d_txt, d_kol, d_cen, d_por, d_porizn, d_osnpdv, d_tippdv, ?, ? "
                                   "FROM ") +
                        tabela("tmpdod") + QStringLiteral(" ORDER BY d_id"),
                    {z.partner, rez.id});

    // What belonged to the old document belongs to the new one, whatever its kind.
    if (izmena) {
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nad = ? WHERE d_nad = ?"), {rez.id, z.stariId});
        Sql::izvrsi(QStringLiteral("UPDATE dokplac SET d_iddok = ? WHERE d_iddok = ?"), {rez.id, z.stariId});
    }

    if (tip != QLatin1String("N") && r.kol && z.rob) {
        // The stock of the old and the new articles in the old and the new warehouses.
        QSet<qint64> artikli = artikliTabele() + stari.artikli;
        QSet<qint64> magacini = stari.magacini;
        if (z.magacin > 0) magacini.insert(z.magacin);
        QList<qint64> a(artikli.cbegin(), artikli.cend());
        std::sort(a.begin(), a.end());
        const QStringList kolone = Baza::kolone(QStringLiteral("zalihe"));
        if (!a.isEmpty())
            for (qint64 m : magacini)
                if (kolone.contains(QStringLiteral("z_%1").arg(m), Qt::CaseInsensitive)) Zalihe::prebrojArtikle(m, a);
        if (tip == QLatin1String("U")) {
            Zalihe::rasporediTroskove(rez.id);
            for (qint64 art : a) Zalihe::prosecneCene(art);
        }
    } else if (tip != QLatin1String("N") && r.kol && !z.rob && stari.postoji && stari.nad != 0) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(d_broj, '') FROM dokumenti "
                                                 "LEFT JOIN registratori ON r_id = d_reg WHERE d_id = ?"),
                                  {stari.nad});
        if (q.next()) {
            rez.obavestenje =
                QStringLiteral("Ovaj dokument je vezan za ulaznu fakturu robe ") + q.value(0).toString() +
                QStringLiteral("\nDa bi prosečne nabavne cene artikala bile ispravne morate ući u navedeni dokument i "
                               "snimiti ga,\nili u pregledu zaliha za važeći magacin pritisnuti Shift+F8.");
            Zalihe::rasporediTroskove(stari.nad);
        }
    }
    t.potvrdi();
    return rez;
}

}  // namespace Snimanje
