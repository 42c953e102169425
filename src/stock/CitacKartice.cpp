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

QHash<qint64, QList<Red>> Citac::procitaj(const QList<qint64>& artikli, const Unapred* unapred) {
    if (!unapred || unapred->karata() == 0) return procitaj(lines_, artikli, {});
    QList<qint64> cele, zadrzane;
    for (qint64 art : artikli) (unapred->ima(art) ? zadrzane : cele) << art;
    QHash<qint64, QList<Red>> kartice = cele.isEmpty() ? QHash<qint64, QList<Red>>() : procitaj(lines_, cele, {});
    if (zadrzane.isEmpty()) return kartice;
    QHash<qint64, QList<Red>> sada = procitaj(linesDokumenata_, zadrzane, unapred->dokumenti());
    for (qint64 art : std::as_const(zadrzane)) {
        QList<Red> redovi = unapred->kartica(art);
        redovi << sada.take(art);
        if (!redovi.isEmpty()) kartice.insert(art, std::move(redovi));
    }
    return kartice;
}

QHash<qint64, QList<Red>> Citac::procitaj(Sql::Naredba& upit, const QList<qint64>& artikli,
                                          const QList<qint64>& dokumenti) {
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
    upit.vezi(1, listaJson(artikli).toUtf8());
    if (&upit == &linesDokumenata_) upit.vezi(2, listaJson(dokumenti).toUtf8());
    while (upit.red()) {
        Linija l;
        l.art = upit.broj(0);
        Red& r = l.red;
        r.izUlaza = upit.broj(1) != 0;
        r.datum = upit.tekst(2);
        // Null quantities and prices count as 0.
        l.kol = upit.realan(3);
        const double cena = upit.realan(4);
        const double rab = upit.realan(5);
        const double pcena = upit.realan(7);
        r.izvorna = cena;
        r.izvornaNull = upit.jeNull(4);
        r.mag = upit.broj(8);
        r.linija = upit.broj(9);
        r.dok = upit.broj(10);
        if (r.izUlaza) {
            // The purchase price of a receipt line keeps its round trip through a
            // 15-digit text, as the stored cards were computed.
            r.nc = JetCompat::valStr(cena - cena * rab / 100 + upit.realan(6));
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

QHash<qint64, qint64> brojeviPromena(const QList<qint64>& artikli) {
    QHash<qint64, qint64> r;
    Sql::Naredba q(QStringLiteral("SELECT pa_art, pa_broj FROM promene_artikala "
                                  "WHERE pa_art IN (SELECT value FROM json_each(?1)) OR pa_art = -1"));
    q.vezi(1, listaJson(artikli).toUtf8());
    while (q.red()) r.insert(q.broj(0), q.broj(1));
    return r;
}

QHash<qint64, Unapred::Stanje> Unapred::stanja(const QList<qint64>& artikli, qint64& sviBroj) const {
    QHash<qint64, Stanje> r;
    const QHash<qint64, qint64> brojevi = brojeviPromena(artikli);
    sviBroj = brojevi.value(-1);
    for (qint64 art : artikli) {
        r[art].broj = brojevi.value(art);
        r[art].cene = QList<double>(4, 0.0);
    }
    if (!cene_) return r;
    // Each table's sum in the order of its index by article, the same in every read while
    // the lines are; how many prices are not Null beside it (a Null and a 0 sum alike).
    const char* upiti[] = {"SELECT u_art, total(u_ncena), count(u_ncena) FROM ulaz WHERE u_art IN "
                           "(SELECT value FROM json_each(?1)) GROUP BY u_art",
                           "SELECT i_art, total(i_ncena), count(i_ncena) FROM izlaz WHERE i_art IN "
                           "(SELECT value FROM json_each(?1)) GROUP BY i_art"};
    for (int t = 0; t < 2; ++t) {
        Sql::Naredba q(QString::fromLatin1(upiti[t]));
        q.vezi(1, listaJson(artikli).toUtf8());
        while (q.red()) {
            const auto it = r.find(q.broj(0));
            if (it == r.end()) continue;
            it->cene[2 * t] = q.realan(1);
            it->cene[2 * t + 1] = double(q.broj(2));
        }
    }
    return r;
}

Unapred::Unapred(const QList<qint64>& artikli, bool cene) : cene_(cene) {
    if (artikli.isEmpty()) return;
    // One snapshot for the cards and what proveri() compares with.
    Transakcija citanje(Transakcija::Pocetak::RadneTabele);
    Citac citac;
    kartice_ = citac.procitaj(artikli);
    // An article without lines is kept too: empty.
    for (qint64 art : artikli) kartice_[art];
    stanja_ = stanja(artikli, sviBroj_);
    citanje.potvrdi();
}

void Unapred::dopuni(const QList<qint64>& artikli) {
    const QSet<qint64> trazeni(artikli.cbegin(), artikli.cend());
    for (auto it = kartice_.begin(); it != kartice_.end();)
        it = trazeni.contains(it.key()) ? std::next(it) : kartice_.erase(it);
    QList<qint64> ostali;
    for (qint64 art : artikli)
        if (!kartice_.contains(art)) ostali << art;
    if (ostali.isEmpty()) return;
    if (kartice_.isEmpty()) {
        *this = Unapred(artikli, cene_);
        return;
    }
    Unapred novi(ostali, cene_);
    if (novi.sviBroj_ != sviBroj_) {
        *this = Unapred(artikli, cene_);
        return;
    }
    for (auto it = novi.kartice_.begin(); it != novi.kartice_.end(); ++it) {
        kartice_.insert(it.key(), std::move(*it));
        stanja_.insert(it.key(), novi.stanja_.value(it.key()));
    }
}

bool Unapred::proveri() {
    if (kartice_.isEmpty()) return true;
    qint64 sviSada = 0;
    const QHash<qint64, Stanje> sada = stanja(kartice_.keys(), sviSada);
    if (sviSada != sviBroj_) {
        kartice_.clear();
        return false;
    }
    bool isti = true;
    for (auto it = kartice_.begin(); it != kartice_.end();) {
        const Stanje a = stanja_.value(it.key()), b = sada.value(it.key());
        if (a.broj == b.broj && a.cene == b.cene) {
            ++it;
        } else {
            it = kartice_.erase(it);
            isti = false;
        }
    }
    return isti;
}

QList<Red> Unapred::kartica(qint64 art) const {
    QList<Red> r;
    const QList<Red> k = kartice_.value(art);
    r.reserve(k.size());
    for (const Red& red : k)
        if (!dokumenti_.contains(red.dok)) r << red;
    return r;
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
