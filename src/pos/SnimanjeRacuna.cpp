/*
 * Turns a finished receipt into a stored goods issue plus its payment rows, after checking it can
 * be stored. The window calls proveri() first to show a refusal, then hands procitajUnapred() and
 * snimi() to the editor's write helper as the preparing step and the write. Inside snimi() the
 * order matters: the document is saved first because each payment row carries its new id, and the
 * transaction is confirmed only after the last payment row.
 */
#include "pos/SnimanjeRacuna.h"

#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "stock/Dokumenti.h"

#include <QSqlQuery>
#include <cmath>

namespace Pos {

QString proveri(const Racun& r) {
    // cmdSnimi_Click compares the returned text with porukaPodesavanja() to decide where the focus
    // goes, so this message must be returned unaltered.
    if (r.magacin <= 0 || r.cenovnik <= 0 || r.partner <= 0) return porukaPodesavanja();
    if (r.stavke.isEmpty()) return porukaBezStavki();
    // The first bad line ends the check. Range comes before the zero test, and the line's value is
    // tested as well as its parts, since finite factors can still give a result that is not
    // finite.
    for (const Stavka& s : r.stavke)
        if (!UnosBroja::uOpsegu(s.kolicina, UnosBroja::Vrsta::Iznos) || !UnosBroja::uOpsegu(s.cena, UnosBroja::Vrsta::Iznos) ||
            !UnosBroja::uOpsegu(s.rabat, UnosBroja::Vrsta::Procenat) || !std::isfinite(s.vrednost()))
            return QStringLiteral("Stavka \"") + s.sifra + QStringLiteral("\" nema ispravnu količinu, cenu ili popust.");
        else if (s.kolicina == 0)
            return QStringLiteral("Stavka \"") + s.sifra + QStringLiteral("\": ") + porukaNultaKolicina();
    for (const Placanje& p : r.placanja)
        if (!UnosBroja::uOpsegu(p.iznos, UnosBroja::Vrsta::Iznos))
            return UnosBroja::porukaOpsega(p.naziv, UnosBroja::Vrsta::Iznos);
    // Runs last, so the change is worked out only from amounts and lines already found in range.
    if (QString o; !povracaji(r.placanja, ukupno(r.stavke), &o)) return o;
    return {};
}

void procitajUnapred(const Racun& r) {
    QList<Snimanje::Linija> linije;
    for (const Stavka& s : r.stavke) {
        Snimanje::Linija l;
        l.artikal = s.artikal;
        l.kolicina = s.kolicina;
        linije << l;
    }
    Snimanje::procitajUnapred(0, linije, false);
}

RezultatRacuna snimi(const Racun& r) {
    // Checked again here whatever the caller did, and before the transaction opens, so a refused
    // receipt starts no write.
    if (const QString p = proveri(r); !p.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, p);
    Transakcija t;
    const Dokumenti::Registar reg = Dokumenti::registar(r.registar);
    // Case and surrounding spaces in the type are ignored: " i " passes as "I".
    if (!reg.postoji || reg.tip.trimmed().compare(QLatin1String("I"), Qt::CaseInsensitive) != 0 || !reg.kol)
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument,
                             QStringLiteral("POS modul možete koristiti na registratorima izlaza koji utiču na zalihe."));

    // The payment kinds paid with still exist (the rest the document save checks).
    for (const Placanje& p : r.placanja)
        if (p.iznos != 0 && Sql::vrednost(QStringLiteral("SELECT 1 FROM placanje WHERE p_id = ?"), {p.id}).isNull())
            throw Snimanje::Odbijeno(QStringLiteral("Način plaćanja \"") + p.naziv +
                                     QStringLiteral("\" je u međuvremenu obrisan. Dokument nije snimljen."));

    // The receipt's lines, in its order (an article may stand on several lines): purchase
    // price from the warehouse's purchase list, VAT rate from the article.
    const qint64 nabavni =
        Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {r.magacin}).toLongLong();
    // The outer SELECT has no FROM, so it gives one row even for an article without a price;
    // ifnull then makes that price 0. A column name cannot be a bound parameter, hence the joined
    // text, while the article id is bound twice.
    const QString cenaIPorez = QStringLiteral("SELECT ifnull((SELECT ") + Sql::kolonaCena(nabavni) +
                               QStringLiteral(" FROM cene WHERE c_art = ?), 0), ifnull((SELECT a_por FROM artikli "
                                              "WHERE a_id = ?), 0)");
    QList<Snimanje::Linija> linije;
    for (const Stavka& s : r.stavke) {
        QSqlQuery q = Sql::izvrsi(cenaIPorez, {s.artikal, s.artikal});
        const bool ima = Sql::sledeci(q);
        linije.append({s.artikal, s.sifra, s.naziv, s.kolicina, ima ? q.value(0).toDouble() : 0.0, s.cena, s.rabat,
                       ima ? q.value(1).toDouble() : 0.0});
    }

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
    const Snimanje::Rezultat s = Snimanje::snimi(z, linije);

    RezultatRacuna rez;
    // Kept in receipt order: frmPos::pisiRacun pairs porezi[i] with its line i.
    for (const Snimanje::Linija& l : linije) rez.porezi << l.porez;

    rez.id = s.id;
    rez.broj = s.broj;
    rez.prefiks = reg.pref;
    rez.zaUplatu = ukupno(r.stavke);
    rez.primljeno = primljeno(r.placanja);
    // proveri() has taken the payments: the shares are there.
    const QList<double> povracaj = povracaji(r.placanja, rez.zaUplatu, nullptr).value();
    // Zero amounts are skipped inside the loop, not filtered out beforehand, because i also
    // indexes povracaj. With amounts 0 and 500, the only row written takes povracaj[1].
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
