#include "transfers/SnimanjePrenosa.h"

#include "common/Promenljive.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "stock/Dokumenti.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace P = Promenljive;

namespace Prenos {

namespace {

QVariant datum(const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); }

// A price column of cene for the lines: the list's column, or none (a null price).
QString cenaIz(qint64 cenovnik) { return cenovnik > 0 ? QStringLiteral("c.") + Sql::kolonaCena(cenovnik) : QStringLiteral("NULL"); }

}  // namespace

QString porukaPrazan() {
    return QStringLiteral("Nijedan artikal nema količinu za prenos. Dokument nije snimljen.");
}

namespace {

// The header's choices and the lines, the rows of the table stavke.
Provera proveriTabelu(const Zaglavlje& z, const QString& stavke) {
    if (z.partner <= 0) return {QStringLiteral("Morate odabrati partnera!"), Polje::Partner};
    if (z.magacin1 <= 0) return {QStringLiteral("Morate odabrati polazni magacin!"), Polje::Magacin1};
    if (z.magacin2 <= 0) return {QStringLiteral("Morate odabrati odredišni magacin!"), Polje::Magacin2};
    Sql::Naredba q(QStringLiteral("SELECT t_naz, t_kol, t_por FROM %1 WHERE t_kol <> 0 ORDER BY t_id").arg(stavke));
    int procitano = 0;
    while (q.red()) {
        ++procitano;
        const struct {
            int kolona;
            const char* naziv;
        } polja[] = {{1, "PRENOS"}, {2, "POREZ"}};
        for (const auto& p : polja)
            if (!q.jeNull(p.kolona) && !UnosBroja::uOpsegu(q.realan(p.kolona), UnosBroja::Vrsta::Iznos))
                return {QStringLiteral("Stavka \"") + QString::fromUtf8(q.tekst(0)) + QStringLiteral("\": ") +
                            UnosBroja::porukaOpsega(QString::fromUtf8(p.naziv), UnosBroja::Vrsta::Iznos),
                        Polje::Stavke};
    }
    if (const QString m = Snimanje::porukaManjeStavki(z.stavkiUMrezi, procitano); !m.isEmpty()) return {m, Polje::Stavke};
    if (procitano == 0) return {porukaPrazan(), Polje::Stavke};
    return {};
}

}  // namespace

Provera proveri(const Zaglavlje& z, const std::optional<QList<Snimanje::Linija>>& linije) {
    return proveriTabelu(z, Snimanje::stavkeZaUpis(linije));
}

bool citaKartice(qint64 registar) {
    const Dokumenti::Registar r = Dokumenti::registar(registar);
    return r.kol && r.rob;
}

void procitajUnapred(const Zaglavlje& z, const std::optional<QList<Snimanje::Linija>>& linije) {
    if (citaKartice(z.registar)) Snimanje::procitajUnapred(z.mod == QLatin1String("chg") ? z.stariId : 0, linije);
    else Snimanje::procitajUnapred(QList<qint64>());
}

Rezultat snimi(const Zaglavlje& z, const std::optional<QList<Snimanje::Linija>>& linije) {
    const bool izmena = z.mod == QLatin1String("chg");

    Transakcija t;
    Zalihe::Kartica::Unapred unapred;
    Snimanje::uzmiUnapred(unapred);
    // The lines handed over, else the editor's: taken once into the save's own table.
    const QString ui = Snimanje::stavkeZaUpis(linije);
    if (const Provera p = proveriTabelu(z, ui); !p.poruka.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, p.poruka);
    const Dokumenti::Registar r = Dokumenti::registar(z.registar);
    if (!r.postoji) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("Registrator ne postoji."));

    // What the editor read before is checked first: a changed transfer is still the version
    // it opened, and what the transfer names still exists.
    if (izmena) Snimanje::proveriVerziju(z.stariId, z.verzija);
    const Snimanje::Nedostajalo nedostajalo = izmena ? z.nedostajalo : Snimanje::Nedostajalo();
    Snimanje::proveriImenovane(z.partner, z.magacin1, nedostajalo, ui);
    if (z.magacin2 != z.magacin1) Snimanje::proveriImenovane(z.partner, z.magacin2, nedostajalo, ui);

    // The prices of the lines: a list or a column that is gone fails the save. A source
    // warehouse already gone when the editor opened has no purchase list: the lines have no
    // purchase price until the walk of the averages gives them one.
    const bool bezIzvora = nedostajalo.magacini.contains(z.magacin1);
    const qint64 nabavni =
        Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {z.magacin1}).toLongLong();
    const QString nabavna = bezIzvora ? QStringLiteral("NULL") : QStringLiteral("c.") + Sql::kolonaCena(nabavni);
    const QString prodajna1 = cenaIz(z.cenovnik1), prodajna2 = cenaIz(z.cenovnik2);

    Snimanje::StariDokument stari;
    if (izmena) {
        stari = Snimanje::citajStari(z.stariId);
        Snimanje::ukloniStari(z.stariId, Snimanje::VrstaIzmene::Prenos);
    }

    Rezultat rez;
    // The number proposed to a new transfer is taken again now, inside the write.
    const Snimanje::BrojeviUpisa brojevi = Snimanje::brojeviZaUpis(!izmena, z.broj, z.broj2, z.predlozeniBroj, z.registar);
    rez.broj = brojevi.broj;
    // A transfer is in the home currency, due on its date, with no VAT type or import.
    rez.id = Snimanje::upisiZaglavlje({.registar = z.registar,
                                       .broj = rez.broj,
                                       .broj2 = brojevi.broj2,
                                       .datum = z.datum,
                                       .datum2 = z.datum2,
                                       .valuta = z.datum,
                                       .magacin = z.magacin1,
                                       .magacin2 = z.magacin2,
                                       .partner = z.partner,
                                       .napomena = z.napomena,
                                       .vreme = z.vreme,
                                       .realizovan = r.kol},
                                      stari);
    Snimanje::upisiLogNovog(Snimanje::VrstaIzmene::Prenos, rez.id, r.pref + rez.broj, izmena ? z.stariId : 0, r.tip,
                            z.mod);

    const QString iz = QStringLiteral(" FROM ") + ui +
                       QStringLiteral(" t LEFT JOIN cene c ON c.c_art = t.t_art WHERE t.t_kol <> 0 ORDER BY t.t_id");
    const QVariantList v = {datum(z.datum), rez.id};
    rez.stavki = Sql::promeni(QStringLiteral("INSERT INTO izlaz (i_art, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_dok, "
                                             "i_mag, i_por) SELECT t.t_art, ?, t.t_kol, ") +
                                  nabavna + QStringLiteral(", ") + prodajna1 + QStringLiteral(", 0, ?, ?, t.t_por") + iz,
                              QVariantList(v) << z.magacin1);
    Sql::promeni(QStringLiteral("INSERT INTO ulaz (u_art, u_dat, u_kol, u_ncena, u_pcena, u_rab, u_dok, u_mag, u_por) "
                                "SELECT t.t_art, ?, t.t_kol, ") +
                     nabavna + QStringLiteral(", ") + prodajna2 + QStringLiteral(", 0, ?, ?, t.t_por") + iz,
                 QVariantList(v) << z.magacin2);

    // What belonged to the old transfer belongs to the new one.
    if (izmena) Snimanje::preuzmiVeze(z.stariId, rez.id);

    if (r.kol && r.rob) {
        // The stock of the old and the new articles in the old and the new warehouses, then
        // their moving averages: the transfer moves its average from one warehouse to the other.
        QSet<qint64> artikli = stari.artikli;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT t_art FROM ") + ui + QStringLiteral(" WHERE t_kol <> 0"));
        while (Sql::sledeci(q)) artikli.insert(q.value(0).toLongLong());
        QSet<qint64> magacini = stari.magacini;
        magacini << z.magacin1 << z.magacin2;
        QList<qint64> a(artikli.cbegin(), artikli.cend());
        std::sort(a.begin(), a.end());
        QList<qint64> m(magacini.cbegin(), magacini.cend());
        std::sort(m.begin(), m.end());
        const QStringList kolone = Baza::kolone(QStringLiteral("zalihe"));
        QList<qint64> prebroj;
        for (qint64 mag : m) {
            // A warehouse of the new lines must have its stock column; one of the old lines
            // that is gone since has nothing left to recount.
            if ((nedostajalo.magacini.contains(mag) || (mag != z.magacin1 && mag != z.magacin2)) &&
                !kolone.contains(QStringLiteral("z_%1").arg(mag), Qt::CaseInsensitive))
                continue;
            prebroj << mag;
        }
        // The walks recount the stock from the lines they read. The save changed the lines
        // of the transfer it wrote and of the one it removed.
        unapred.postaviDokumente(izmena ? QList<qint64>{rez.id, z.stariId} : QList<qint64>{rez.id});
        rez.bezRavnoteze = Zalihe::doGranice(a, Zalihe::prosecneCeneSkupa(a, -1, prebroj, &unapred, false));
    }
    t.potvrdi();
    return rez;
}

}  // namespace Prenos
