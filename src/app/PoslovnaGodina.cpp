#include "app/PoslovnaGodina.h"

#include "app/Procesi.h"
#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmRegIzbor.h"
#include "data/Baza.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace P = Promenljive;

namespace PoslovnaGodina {

namespace {

const QString kNovRed = QStringLiteral("\r\n");
const QString kLosaGodina = QStringLiteral("Godina mora biti broj od četiri cifre.");
const QString kDrugiProgram = QStringLiteral(
    "Razdvajanje poslovne godine nije moguće dok je baza otvorena u drugom pokrenutom programu RAVO. "
    "Zatvorite ostale programe RAVO pa pokušajte ponovo.");

// A year folder: a register of the family at the top level, named and prefixed by the year.
qint64 napraviFasciklu(const QString& naziv, const QString& prefiks, const QString& tip) {
    return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_naziv, r_pref, r_tip, r_nad, r_kol, r_rez, r_rob, "
                                     "r_mag, r_cen, r_nap, r_kart, r_tippdv, r_expand) "
                                     "VALUES (?, ?, ?, 0, 0, 0, 0, 0, 0, ?, 0, 0, 0)"),
                      {naziv, prefiks, tip, naziv});
}

// Moves the family's top-level registers under the folder. The folders of earlier splits
// (named like "Dokumenti roba 2022") stay at the top level, and so do the new folders.
int premesti(qint64 fascikla, const QString& tipovi, const QString& uzorakFascikle, const Rezultat& r) {
    return Sql::promeni(QStringLiteral("UPDATE registratori SET r_nad = ? WHERE r_tip IN (%1) AND ifnull(r_nad, 0) = 0 "
                                       "AND ifnull(r_naziv, '') NOT LIKE '%2' AND r_id NOT IN (?, ?, ?)")
                            .arg(tipovi, uzorakFascikle),
                        {fascikla, r.roba, r.nivelacije, r.izvodi});
}

}  // namespace

bool ispravnaGodina(const QString& godina) {
    static const QRegularExpression cetiriCifre(QStringLiteral("^[0-9]{4}$"));
    return cetiriCifre.match(godina).hasMatch();
}

QList<qint64> idsIzSpiska(const QString& spisak) {
    QList<qint64> ids;
    for (const QString& deo : spisak.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = deo.trimmed().toLongLong(&ok);
        if (ok && id > 0 && !ids.contains(id)) ids << id;
    }
    return ids;
}

Rezultat razdvoji(const QString& godina, const QList<qint64>& otvoriNove) {
    if (!ispravnaGodina(godina)) throw GreskaIzuzetak(BrojGreske::Konverzija, kLosaGodina);
    Rezultat r;
    Transakcija t;
    r.roba = napraviFasciklu(QStringLiteral("Dokumenti roba ") + godina, QStringLiteral("dokrob") + godina + QLatin1Char('-'),
                             QStringLiteral("I"));
    r.nivelacije = napraviFasciklu(QStringLiteral("Dokumenti nivelacije ") + godina,
                                   QStringLiteral("dokniv") + godina + QLatin1Char('-'), QStringLiteral("N"));
    r.izvodi = napraviFasciklu(QStringLiteral("Dokumenti izvodi ") + godina, QStringLiteral("dokizv") + godina + QLatin1Char('-'),
                               QStringLiteral("B"));

    r.premesteno += premesti(r.roba, QStringLiteral("'U','I','P'"), QStringLiteral("dokumenti%roba%"), r);
    r.premesteno += premesti(r.nivelacije, QStringLiteral("'N'"), QStringLiteral("dokumenti%nivelacije%"), r);
    r.premesteno += premesti(r.izvodi, QStringLiteral("'B'"), QStringLiteral("dokumenti%izvodi%"), r);

    // New empty registers for the ticked registers that now stand in this year's folders.
    QHash<qint64, qint64> roditelj;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id, ifnull(r_nad, 0) FROM registratori"));
        while (Sql::sledeci(q)) roditelj.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    }
    const QSet<qint64> fascikle{r.roba, r.nivelacije, r.izvodi};
    // How deep below a folder of this split a register stands; 0 when it is not below one.
    auto dubina = [&](qint64 id) {
        int d = 0;
        QSet<qint64> videni;
        for (qint64 x = id; x != 0 && roditelj.contains(x) && !videni.contains(x); x = roditelj.value(x)) {
            if (fascikle.contains(x)) return d;
            videni.insert(x);
            ++d;
        }
        return 0;
    };
    struct Novi {
        qint64 id;
        int dubina;
    };
    QList<Novi> redom;
    for (qint64 id : otvoriNove)
        if (const int d = dubina(id); d > 0) redom.append({id, d});
    // Parents before their children, otherwise in the order of the list.
    std::stable_sort(redom.begin(), redom.end(), [](const Novi& a, const Novi& b) { return a.dubina < b.dubina; });
    QHash<qint64, qint64> kopija;
    for (const Novi& n : redom) {
        const qint64 nad = kopija.value(roditelj.value(n.id), 0);
        const qint64 novi =
            Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, "
                                      "r_nap, r_mag, r_mag2, r_tippdv, r_cen, r_rez, r_expand) "
                                      "SELECT r_pref, r_naziv, ?, r_tip, r_kol, r_kart, r_rob, r_nap, r_mag, r_mag2, "
                                      "r_tippdv, r_cen, r_rez, 0 FROM registratori WHERE r_id = ?"),
                       {nad, n.id});
        kopija.insert(n.id, novi);
        r.novi << novi;
    }
    t.potvrdi();
    return r;
}

void mnuOstaloBazaPoslovnaGodina_Click() {
    Procedura p(QStringLiteral("frmMain"), QStringLiteral("mnuOstaloBazaPoslovnaGodina_Click"), OblikGreske::Dugi);
    Dijalozi& d = Dijalozi::tekuci();
    // Another instance would go on writing into registers that are being moved.
    auto drugiRadi = [&] {
        if (!Procesi::drugiRade(Baza::putanja())) return false;
        d.poruka(kDrugiProgram, Dijalozi::Dugmad::OK);
        return true;
    };
    if (drugiRadi()) return;

    if (d.poruka(QStringLiteral("Ova opcija vam omogućava da sve zatečene dokumente prebacite u poseban registrator") +
                     QStringLiteral(" i da otvorite nove prazne registratore iste strukture.") + kNovRed +
                     QStringLiteral("Da li želite da nastavite?"),
                 Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
        return;
    const std::optional<QString> unos = d.unos(QStringLiteral("Unesite staru godinu:"), QStringLiteral("Izbor godine"),
                                               QString::number(QDate::currentDate().year() - 1));
    if (!unos) return;
    const QString godina = unos->trimmed();
    if (godina.isEmpty()) return;
    if (!ispravnaGodina(godina)) {
        d.poruka(kLosaGodina, Dijalozi::Dugmad::OK);
        return;
    }

    // The picker: OK hides it with the list in IzborRegNG; Izlaz leaves the list empty.
    // A picker that another command has open is not this one's to read or to close.
    P::IzborRegNG.clear();
    const std::optional<QString> izbor = frmRegIzbor::izaberi(QStringLiteral("regng"), P::Mod);
    const QString spisak = izbor ? P::IzborRegNG : QString();
    auto zatvoriIzbor = [&] {
        if (!izbor) return;
        if (Prozor* w = RegistarProzora::nadji(QStringLiteral("frmRegIzbor"))) w->istovari();
    };
    if (spisak.isEmpty()) {
        zatvoriIzbor();
        return;
    }
    // Held exclusively through the write, so no instance starts or writes meanwhile.
    const Procesi::IskljucivaBrava brava(Baza::putanja());
    if (!brava.uzeta()) {
        d.poruka(kDrugiProgram, Dijalozi::Dugmad::OK);
        zatvoriIzbor();
        return;
    }
    // The registers moved and added change what the planner knows of them: their statistics
    // are made again in the split's own write (a few rows more, which PRAGMA optimize would
    // not count as a change), the rest where SQLite finds it worth it once the file is written.
    if (p.upis([&] {
            razdvoji(godina, idsIzSpiska(spisak));
            Sql::izvrsi(QStringLiteral("ANALYZE main.registratori"));
        }))
        Baza::osveziStatistiku();
    zatvoriIzbor();
}

}  // namespace PoslovnaGodina
