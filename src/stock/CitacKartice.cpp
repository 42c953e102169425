#include "stock/CitacKartice.h"

#include "data/JetCompat.h"
#include "stock/Zalihe.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace Zalihe::Kartica {

Citac::Citac() : pamti_(PamceniDokumenti::jedini().pripremi(Baza::rucka())) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id, ifnull(r_pref, ''), upper(trim(ifnull(r_tip, ''))) = 'P', "
                                             "ifnull(r_kol <> 0, 0) FROM registratori"));
    while (Sql::sledeci(q)) {
        Registar& r = registri_[q.value(0).toLongLong()];
        r.pref = q.value(1).toString().toUtf8();
        r.prenos = q.value(2).toInt() != 0;
        r.broji = q.value(3).toInt() != 0;
    }
}

QHash<qint64, QList<Red>> Citac::procitaj(const QList<qint64>& artikli) {
    struct Linija {
        qint64 art;
        Red red;
        double kol;
        const PamceniDokumenti::Zapis* dok;  // the document when kept from before, else null
    };
    std::vector<Linija> linije;
    QList<qint64> noviDokumenti;
    QSet<qint64> trazeni;
    const PamceniDokumenti& pam = PamceniDokumenti::jedini();
    lines_.vezi(1, listaJson(artikli).toUtf8());
    while (lines_.red()) {
        Linija l;
        l.art = lines_.broj(0);
        Red& r = l.red;
        r.izUlaza = lines_.broj(1) != 0;
        r.datum = lines_.tekst(2);
        // Null quantities and prices count as 0.
        l.kol = lines_.realan(3);
        const double cena = lines_.realan(4);
        const double rab = lines_.realan(5);
        const double pcena = lines_.realan(7);
        r.izvorna = cena;
        r.izvornaNull = lines_.jeNull(4);
        r.mag = lines_.broj(8);
        r.linija = lines_.broj(9);
        r.dok = lines_.broj(10);
        if (r.izUlaza) {
            // The purchase price of a receipt line keeps its round trip through a
            // 15-digit text, as the stored cards were computed.
            r.nc = JetCompat::valStr(cena - cena * rab / 100 + lines_.realan(6));
            r.pc = JetCompat::valStr(pcena);
        } else {
            r.nc = cena;
            r.pc = pcena - pcena * rab / 100;
        }
        // A document kept from before stays while the lines are read: nothing is kept
        // until they all are.
        l.dok = pamti_ ? pam.nadji(r.dok) : nullptr;
        if (!l.dok && !dokumenti_.contains(r.dok) && !trazeni.contains(r.dok)) {
            trazeni.insert(r.dok);
            noviDokumenti << r.dok;
        }
        linije.push_back(std::move(l));
    }
    // The documents read now go to this reader's own table, and are kept for later walks
    // only after the lines have taken them (keeping them could move what l.dok points to).
    procitajDokumente(noviDokumenti);

    QHash<qint64, QList<Red>> kartice;
    for (Linija& l : linije) {
        Red& r = l.red;
        // Lines of documents that do not exist or are not counted drop out.
        const PamceniDokumenti::Zapis* d = l.dok;
        if (!d) {
            const auto it = dokumenti_.constFind(r.dok);
            if (it == dokumenti_.constEnd()) continue;
            d = &*it;
        }
        if (d->regNull) continue;
        const auto regIt = registri_.constFind(d->reg);
        if (regIt == registri_.constEnd() || !regIt->broji) continue;
        const Registar& reg = *regIt;
        const double kol = l.kol;
        if (r.izUlaza) {
            r.ulaz = kol;
            r.stanje = kol;
        } else {
            r.izlaz = kol;
            r.stanje = -kol;
        }
        r.nv = r.ulaz * r.nc - r.izlaz * r.nc;
        r.pv = r.ulaz * r.pc - r.izlaz * r.pc;
        r.vre = d->vre;
        // The number follows for the card left in the work table.
        r.opis = reg.pref;
        r.prenos = reg.prenos;
        // A negative transfer line is a transfer the other way.
        if (r.prenos && r.ulaz < 0) {
            r.izlaz = -r.ulaz;
            r.ulaz = 0;
        } else if (r.prenos && r.izlaz < 0) {
            r.ulaz = -r.izlaz;
            r.izlaz = 0;
        }
        kartice[l.art] << std::move(r);
    }
    if (pamti_) {
        PamceniDokumenti& kept = PamceniDokumenti::jedini();
        for (auto it = dokumenti_.cbegin(); it != dokumenti_.cend(); ++it) kept.zapamti(it.key(), *it);
        dokumenti_.clear();
    }
    return kartice;
}

void Citac::procitajDokumente(QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    std::sort(ids.begin(), ids.end());
    docs_.vezi(1, listaJson(ids).toUtf8());
    while (docs_.red()) {
        PamceniDokumenti::Zapis z;
        z.regNull = docs_.jeNull(1);
        z.reg = docs_.broj(1);
        z.vre = docs_.tekst(2);
        dokumenti_.insert(docs_.broj(0), std::move(z));
    }
}

// The card's rows take their document's number after the register's prefix, and its partner.
void ucitajBrojeve(QList<Red>& redovi) {
    QList<qint64> ids;
    QSet<qint64> vidjeni;
    for (const Red& r : redovi)
        if (!vidjeni.contains(r.dok)) {
            vidjeni.insert(r.dok);
            ids << r.dok;
        }
    if (ids.isEmpty()) return;
    std::sort(ids.begin(), ids.end());
    struct Broj {
        QByteArray broj;
        qint64 par = 0;
        bool parNull = true;
    };
    QHash<qint64, Broj> brojevi;
    Sql::Naredba q(QStringLiteral("SELECT d_id, d_broj, d_par FROM json_each(?) JOIN dokumenti ON d_id = value"));
    q.vezi(1, listaJson(ids).toUtf8());
    while (q.red()) brojevi.insert(q.broj(0), {q.tekst(1), q.broj(2), q.jeNull(2)});
    for (Red& r : redovi) {
        const Broj b = brojevi.value(r.dok);
        r.opis = r.opis + b.broj;
        r.par = b.par;
        r.parNull = b.parNull;
    }
}

// The card's rows name a partner only when it exists.
void ucitajPartnere(QList<Red>& redovi) {
    QList<qint64> ids;
    QSet<qint64> vidjeni;
    for (const Red& r : redovi)
        if (!r.parNull && !vidjeni.contains(r.par)) {
            vidjeni.insert(r.par);
            ids << r.par;
        }
    if (ids.isEmpty()) return;
    Sql::Naredba q(QStringLiteral("SELECT p_id FROM partneri WHERE p_id IN (SELECT value FROM json_each(?))"));
    q.vezi(1, listaJson(ids).toUtf8());
    QSet<qint64> postoje;
    while (q.red()) postoje.insert(q.broj(0));
    for (Red& r : redovi)
        if (!r.parNull && !postoje.contains(r.par)) r.parNull = true;
}

}  // namespace Zalihe::Kartica
