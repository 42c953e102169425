#include "pos/SnimanjeRacuna.h"

#include "common/Promenljive.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "stock/Dokumenti.h"

#include <QSqlQuery>
#include <cmath>

namespace P = Promenljive;

namespace Pos {

QString proveri(const Racun& r) {
    if (r.magacin <= 0 || r.cenovnik <= 0 || r.partner <= 0) return porukaPodesavanja();
    if (r.stavke.isEmpty()) return porukaBezStavki();
    for (const Stavka& s : r.stavke)
        if (!UnosBroja::uOpsegu(s.kolicina, UnosBroja::Vrsta::Iznos) || !UnosBroja::uOpsegu(s.cena, UnosBroja::Vrsta::Iznos) ||
            !UnosBroja::uOpsegu(s.rabat, UnosBroja::Vrsta::Procenat) || !std::isfinite(s.vrednost()))
            return QStringLiteral("Stavka \"") + s.sifra + QStringLiteral("\" nema ispravnu količinu, cenu ili popust.");
        else if (s.kolicina == 0)
            return QStringLiteral("Stavka \"") + s.sifra + QStringLiteral("\": ") + porukaNultaKolicina();
    for (const Placanje& p : r.placanja)
        if (!UnosBroja::uOpsegu(p.iznos, UnosBroja::Vrsta::Iznos))
            return UnosBroja::porukaOpsega(p.naziv, UnosBroja::Vrsta::Iznos);
    if (QString o; !povracaji(r.placanja, ukupno(r.stavke), &o)) return o;
    return {};
}

RezultatRacuna snimi(const Racun& r) {
    if (const QString p = proveri(r); !p.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, p);
    Transakcija t;
    const Dokumenti::Registar reg = Dokumenti::registar(r.registar);
    if (!reg.postoji || reg.tip.trimmed().compare(QLatin1String("I"), Qt::CaseInsensitive) != 0 || !reg.kol)
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument,
                             QStringLiteral("POS modul možete koristiti na registratorima izlaza koji utiču na zalihe."));

    // The payment kinds paid with still exist (the rest the document save checks).
    for (const Placanje& p : r.placanja)
        if (p.iznos != 0 && Sql::vrednost(QStringLiteral("SELECT 1 FROM placanje WHERE p_id = ?"), {p.id}).isNull())
            throw Snimanje::Odbijeno(QStringLiteral("Način plaćanja \"") + p.naziv +
                                     QStringLiteral("\" je u međuvremenu obrisan. Dokument nije snimljen."));

    // The lines go to the document save through the process's item table: its rows are set
    // to no quantity, the receipt's lines added as rows of their own (an article may stand on
    // several lines), and those rows removed again once the document is written.
    const QString ui = Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID));
    Sql::izvrsi(QStringLiteral("UPDATE ") + ui + QStringLiteral(" SET t_kol = 0 WHERE t_kol <> 0"));
    const qint64 posle = Sql::vrednost(QStringLiteral("SELECT ifnull(max(t_id), 0) FROM ") + ui).toLongLong();
    for (const Stavka& s : r.stavke)
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + ui +
                        QStringLiteral(" (t_art, t_sif, t_naz, t_kol, t_pc, t_rab) VALUES (?, ?, ?, ?, ?, ?)"),
                    {s.artikal, s.sifra, s.naziv, s.kolicina, s.cena, s.rabat});
    // Purchase price from the warehouse's purchase list, VAT rate from the article.
    const qint64 nabavni =
        Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {r.magacin}).toLongLong();
    Sql::izvrsi(QStringLiteral("UPDATE ") + ui + QStringLiteral(" SET t_nc = ifnull((SELECT ") + Sql::kolonaCena(nabavni) +
                    QStringLiteral(" FROM cene WHERE c_art = t_art), 0), t_por = ifnull((SELECT a_por FROM artikli "
                                   "WHERE a_id = t_art), 0) WHERE t_id > ?"),
                {posle});

    Snimanje::Zaglavlje z;
    z.mod = QStringLiteral("new");
    z.registar = r.registar;
    z.rob = true;
    z.datum = r.datum;
    z.magacin = r.magacin;
    z.partner = r.partner;
    // The register's VAT type, none as 0: the lines keep their articles' rates.
    z.tipPdv = reg.tippdv;
    z.kurs = QStringLiteral("1");
    z.broj = QString();
    z.predlozeniBroj = QString();  // the register's next number, taken inside this write
    z.napomena = Sql::vrednost(QStringLiteral("SELECT ifnull(r_nap, '') FROM registratori WHERE r_id = ?"), {r.registar})
                     .toString();
    z.vreme = r.vreme;
    const Snimanje::Rezultat s = Snimanje::snimi(z);

    RezultatRacuna rez;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_por FROM ") + ui + QStringLiteral(" WHERE t_id > ? ORDER BY t_id"),
                              {posle});
    while (Sql::sledeci(q)) rez.porezi << q.value(0).toDouble();
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + ui + QStringLiteral(" WHERE t_id > ?"), {posle});

    rez.id = s.id;
    rez.broj = s.broj;
    rez.prefiks = reg.pref;
    rez.zaUplatu = ukupno(r.stavke);
    rez.primljeno = primljeno(r.placanja);
    // proveri() has taken the payments: the shares are there.
    const QList<double> povracaj = povracaji(r.placanja, rez.zaUplatu, nullptr).value();
    for (qsizetype i = 0; i < r.placanja.size(); ++i) {
        const Placanje& p = r.placanja[i];
        if (p.iznos == 0) continue;
        Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, ?, ?, ?)"),
                    {rez.id, p.id, p.iznos, povracaj[i]});
    }
    t.potvrdi();
    return rez;
}

}  // namespace Pos
