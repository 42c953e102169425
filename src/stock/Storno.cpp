#include "stock/Storno.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"
#include "stock/Trosak.h"
#include "stock/Zalihe.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>

namespace Zalihe {

namespace {

const QString kNovRed = QStringLiteral("\r\n");

struct Stanje {
    QSet<qint64> poseceni;
    QSet<qint64> magacini;
    QSet<qint64> artikli;
    QSet<qint64> nadredjeni;  // the documents the copied ones are linked to (d_nad)
    QDate danas = QDate::currentDate();
};

// A document and its storno copy know each other by id: the copy's d_storno names the
// document it cancels, whatever either is numbered now. The document's copy, as its
// register prefix and number, when it has one.
QString kopijaDokumenta(qint64 id) {
    return Sql::vrednost(QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(k.d_broj, '') FROM dokumenti k "
                                        "LEFT JOIN registratori ON r_id = k.d_reg WHERE k.d_storno = ? AND k.d_id <> ? "
                                        "ORDER BY k.d_id LIMIT 1"),
                         {id, id})
        .toString();
}

// The document this one is the storno copy of, as its prefix and number; empty when it is
// none (or the document it cancelled is gone).
QString originalKopije(qint64 id) {
    return Sql::vrednost(QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(o.d_broj, '') FROM dokumenti d JOIN dokumenti o "
                                        "ON o.d_id = d.d_storno AND o.d_id <> d.d_id "
                                        "LEFT JOIN registratori ON r_id = o.d_reg WHERE d.d_id = ?"),
                         {id})
        .toString();
}

// Whether the document is cancelled by this call (false: visited before, or left as it is).
bool kopiraj(qint64 id, Stanje& s, StornoRezultat& rez, bool glavni) {
    if (s.poseceni.contains(id)) return false;
    s.poseceni.insert(id);
    // A linked document already cancelled, or itself a copy, stays as it is: cancelling it
    // again would undo its cancellation.
    if (!glavni && (!kopijaDokumenta(id).isEmpty() || !originalKopije(id).isEmpty())) return false;

    // The linked documents, all of them before any copy is written.
    QList<QPair<qint64, QString>> vezani;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_id, ifnull(r_pref, '') || ifnull(d_broj, '') FROM dokumenti "
                                                 "LEFT JOIN registratori ON r_id = d_reg WHERE d_nad = ? AND d_id <> ? "
                                                 "ORDER BY d_id"),
                                  {id, id});
        while (Sql::sledeci(q)) vezani << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    }
    // The user is told of the linked documents this storno cancelled.
    QString poruka;
    for (const auto& v : vezani)
        if (kopiraj(v.first, s, rez, false)) poruka += v.second + kNovRed;
    if (!poruka.isEmpty())
        poruka = QStringLiteral("Za ovaj dokument vezani su :") + kNovRed + poruka +
                 QStringLiteral("Program je automatski stornirao i vezane dokumente.");

    const Dokumenti::Registar r = Dokumenti::registarDokumenta(id);
    if (r.postoji) {
        const QTime sada = QTime::currentTime();
        // The copy carries the import base and VAT negated, as its lines carry their
        // quantities: the cancelled import then leaves the received-invoice book.
        const qint64 kopija = Sql::ubaci(
            QStringLiteral("INSERT INTO dokumenti (d_dat, d_val, d_mag, d_kurs, d_broj, d_reg, d_nap, d_par, d_nad, d_vre, "
                           "d_proc, d_real, d_dat2, d_broj2, d_mag2, d_tippdv, d_uvozosn, d_uvozpdv, d_inoval, d_datpdv, "
                           "d_storno) "
                           "SELECT ?, d_val, d_mag, d_kurs, ifnull(d_broj, '') || 's', d_reg, d_nap, d_par, d_nad, ?, ?, "
                           "d_real, d_dat2, d_broj2, d_mag2, ifnull(d_tippdv, 0), -ifnull(d_uvozosn, 0), "
                           "-ifnull(d_uvozpdv, 0), ifnull(d_inoval, 0), ?, d_id FROM dokumenti WHERE d_id = ?"),
            {s.danas, sada, Promenljive::ProcesID, s.danas, id});

        QList<Dokumenti::Stavke> tabele;
        const QString tip = r.tip.trimmed().toUpper();
        if (!r.rob)
            tabele = {Dokumenti::Stavke::Usluge};
        else if (tip == QLatin1String("U") || tip == QLatin1String("I") || tip == QLatin1String("P"))
            tabele = Dokumenti::tabeleStavki(tip, true);
        for (Dokumenti::Stavke t : tabele) {
            switch (t) {
            case Dokumenti::Stavke::Ulaz:
                Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_art, u_kol, u_ncena, u_pcena, u_rab, u_tro, u_dok, u_mag, "
                                           "u_dat, u_por, u_tippdv) SELECT u_art, -u_kol, u_ncena, u_pcena, u_rab, u_tro, "
                                           "?, u_mag, ?, u_por, u_tippdv FROM ulaz WHERE u_dok = ?"),
                            {kopija, s.danas, id});
                break;
            case Dokumenti::Stavke::Izlaz:
                Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_art, i_kol, i_ncena, i_pcena, i_rab, i_dok, i_mag, i_dat, "
                                           "i_por, i_tippdv) SELECT i_art, -i_kol, i_ncena, i_pcena, i_rab, ?, i_mag, ?, "
                                           "i_por, i_tippdv FROM izlaz WHERE i_dok = ?"),
                            {kopija, s.danas, id});
                break;
            case Dokumenti::Stavke::Usluge:
                Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_dok, u_par, "
                                           "u_tippdv, u_osnpdv) SELECT ?, u_opis, -u_kol, u_cena, u_por, -u_porizn, ?, "
                                           "u_par, u_tippdv, -u_osnpdv FROM usluge WHERE u_dok = ?"),
                            {s.danas, kopija, id});
                break;
            default: break;
            }
        }

        const Dokumenti::StranaKartice strana = Dokumenti::stranaKartice(r.tip, r.kart);
        if (strana != Dokumenti::StranaKartice::Nema) {
            QSqlQuery k = Sql::izvrsi(QStringLiteral("SELECT ifnull(k_duguje, 0), ifnull(k_potrazuje, 0) FROM kartice "
                                                     "WHERE k_dok = ? ORDER BY k_id LIMIT 1"),
                                      {id});
            if (k.next()) {
                const double iznos = strana == Dokumenti::StranaKartice::Duguje ? k.value(0).toDouble() : k.value(1).toDouble();
                k.finish();
                Dokumenti::upisiKarticu(kopija, 0.0 - iznos);
            }
        }

        // The payments of a receipt, negated: a cancelled receipt's payments then net to
        // nothing by payment kind.
        Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) SELECT ?, d_idplac, "
                                   "-ifnull(d_vred, 0), -ifnull(d_povracaj, 0) FROM dokplac WHERE d_iddok = ? ORDER BY rowid"),
                    {kopija, id});

        if (const qint64 nad = Dokumenti::nad(kopija)) s.nadredjeni.insert(nad);
        Dokumenti::dodajRobu(kopija, s.artikli, s.magacini);
        rez.kopije << kopija;
        if (glavni) rez.kopija = kopija;
    }
    if (!poruka.isEmpty()) rez.poruke << poruka;
    return true;
}

}  // namespace

QList<qint64> artikliStorna(qint64 dokId) {
    QSet<qint64> artikli, magacini, poseceni;
    QList<qint64> redom{dokId};
    while (!redom.isEmpty()) {
        const qint64 id = redom.takeLast();
        if (poseceni.contains(id)) continue;
        poseceni.insert(id);
        Dokumenti::dodajRobu(id, artikli, magacini);
        redom << Dokumenti::deca(id);
        // The receipt a cancelled cost document is linked to is walked too.
        if (const qint64 nad = Dokumenti::nad(id)) Dokumenti::dodajRobu(nad, artikli, magacini);
    }
    QList<qint64> a(artikli.cbegin(), artikli.cend());
    std::sort(a.begin(), a.end());
    return a;
}

StornoRezultat storniraj(qint64 dokId, Kartica::Unapred* unapred) {
    StornoRezultat rez;
    Stanje s;
    Transakcija t;
    // Checked inside the write, so two instances cannot both cancel one document.
    if (const QString k = kopijaDokumenta(dokId); !k.isEmpty()) {
        rez.odbijeno = QStringLiteral("Dokument je već storniran dokumentom ") + k + QStringLiteral(". Storno nije zapisan.");
        return rez;
    }
    if (const QString o = originalKopije(dokId); !o.isEmpty()) {
        rez.odbijeno = QStringLiteral("Dokument je storno dokumenta ") + o +
                       QStringLiteral(" i ne može se stornirati. Storno nije zapisan.");
        return rez;
    }
    kopiraj(dokId, s, rez, true);

    // The follow-up every writer of goods lines does: stock of the touched warehouses for
    // the copied articles, then their average purchase prices.
    QList<qint64> artikli(s.artikli.begin(), s.artikli.end());
    std::sort(artikli.begin(), artikli.end());
    QList<qint64> magacini(s.magacini.begin(), s.magacini.end());
    std::sort(magacini.begin(), magacini.end());
    const QStringList kolone = Baza::kolone(QStringLiteral("zalihe"));
    // A warehouse deleted since keeps no stock.
    magacini.erase(std::remove_if(magacini.begin(), magacini.end(),
                                  [&](qint64 mag) {
                                      return !kolone.contains(QStringLiteral("z_") + QString::number(mag), Qt::CaseInsensitive);
                                  }),
                   magacini.end());
    // The walks count the stock from the lines they read: the cards read before the write
    // without the copies' lines, and those lines as written.
    if (unapred) unapred->postaviDokumente(rez.kopije);
    rez.bezRavnoteze = doGranice(artikli, prosecneCeneSkupa(artikli, -1, magacini, unapred, false));
    // A receipt whose cost document is cancelled without it is priced as its save would
    // price it: the copy's negated costs cancel the document's. A receipt cancelled in this
    // call keeps the shares its copy carries, so that the two net to nothing.
    QList<qint64> prijemi(s.nadredjeni.begin(), s.nadredjeni.end());
    std::sort(prijemi.begin(), prijemi.end());
    for (qint64 p : prijemi)
        if (!s.poseceni.contains(p)) rez.bezRavnoteze += troskoviPrijema(p, unapred);
    t.potvrdi();
    return rez;
}

}  // namespace Zalihe

namespace Funkcije {

qint64 StornirajDokument(qint64 dokId, const Zalihe::UpisSaKarticama& upis) {
    Zalihe::StornoRezultat rez;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("StornirajDokument"), OblikGreske::Obavestenje);
    const bool upisano =
        upis ? upis(p, [dokId] { return Zalihe::artikliStorna(dokId); },
                    [&](Zalihe::Kartica::Unapred& u) { rez = Zalihe::storniraj(dokId, &u); })
             : p.upis([&] { rez = Zalihe::storniraj(dokId); });
    if (!upisano) return 0;
    if (!rez.odbijeno.isEmpty()) {
        Dijalozi::tekuci().poruka(rez.odbijeno);
        return 0;
    }
    Zalihe::javiGranice(rez.bezRavnoteze);
    for (const QString& poruka : rez.poruke) Dijalozi::tekuci().poruka(poruka);
    return rez.kopija;
}

}  // namespace Funkcije
