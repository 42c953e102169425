/*
 * Takes the stock reports from menu command to viewer. Commands that need a period first obtain a
 * complete Izbor from izborSaPeriodom and pass it to a prikazi function, which can also be called
 * directly with a choice made elsewhere; the others go through bezPerioda. On both paths the rows
 * are built inside a step of a Procedura, and Okvir::predaj is reached only when that step
 * returned true. registruj connects the menu items to the commands.
 */
#include "stockreports/IzvestajiZaliha.h"

#include "common/PredajaIzvestaja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "reports/frmKartica.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <optional>

namespace P = Promenljive;

namespace IzvestajiZaliha {

namespace {

const QString kGlavni = QStringLiteral("frmMain");

Izvestaji::ZaglavljeStampe zaglavlje(const Izbor& i) {
    Izvestaji::ZaglavljeStampe z;
    z.magacin = i.magacin.naziv;
    z.od = i.od;
    z.doDatuma = i.doDatuma;
    // A warehouse with tip 2 sets maloprodaja to true, any other tip to false.
    z.maloprodaja = i.magacin.tip == 2;
    return z;
}

// The warehouse first (without one nothing is asked), the period, then the warehouse and
// the kinds as they stand once the period is chosen.
std::optional<Izbor> izborSaPeriodom(const QString& ime) {
    Procedura p(kGlavni, ime);
    std::optional<Okvir::Magacin> m;
    if (!p.korak([&] { m = Okvir::trazeniMagacin(); }) || !m) return std::nullopt;
    const auto t = Okvir::period();
    if (!t) return std::nullopt;
    Izbor i;
    // The second read can find no warehouse even though the first did, so m is tested again before
    // it is dereferenced, and the kinds are read only when there is one.
    if (!p.korak([&] {
            m = Okvir::trazeniMagacin();
            if (m) i.vrste = Okvir::vrsteZaliha();
        }) ||
        !m)
        return std::nullopt;
    i.magacin = *m;
    i.od = t->od;
    i.doDatuma = t->doDatuma;
    return i;
}

// A report that fills a working table does it in one go over the connection's own tables,
// without the database's write lock.
void bezPerioda(const QString& ime, Rezultat (*izvestaj)(const Okvir::Vrste&, const QDate&), bool puni = false) {
    Procedura p(kGlavni, ime);
    Okvir::Pescani c;
    Rezultat r;
    const auto radi = [&] { r = izvestaj(Okvir::vrsteZaliha(), QDate::currentDate()); };
    // Both calls run the same radi; puni only picks the kind of step, and must be true for a
    // report that writes a working table.
    if (!(puni ? p.izvestaj(radi) : p.korak(radi))) return;
    Izvestaji::ZaglavljeStampe z;
    // No dates were asked for, so od and doDatuma stay unset and the header is told to go without
    // a period.
    z.period = false;
    Okvir::predaj(p, QStringLiteral("sal"), r, z, {}, {});
}

}  // namespace

// The Procedura used for the choice has ended before prikaziZaliheNaDan opens its own under the
// same name.
void StampaZalihaNaDan() {
    if (const auto i = izborSaPeriodom(QStringLiteral("mnuSND_Click"))) prikaziZaliheNaDan(*i);
}

void StarostZaliha() {
    if (const auto i = izborSaPeriodom(QStringLiteral("mnuStarostZaliha_Click"))) prikaziStarostZaliha(*i);
}

void UlazIzlazPoArtiklima() {
    if (const auto i = izborSaPeriodom(QStringLiteral("mnuUIArt_Click"))) prikaziUlazIzlazPoArtiklima(*i);
}

void prikaziZaliheNaDan(const Izbor& izbor) {
    Procedura p(kGlavni, QStringLiteral("mnuSND_Click"));
    Okvir::Pescani c;
    Rezultat r;
    if (!p.izvestaj([&] { r = zaliheNaDan(izbor); })) return;
    Okvir::predaj(p, QStringLiteral("snd"), r, zaglavlje(izbor), {9, 10, 11}, {9, 10});
}

void prikaziStarostZaliha(const Izbor& izbor) {
    Procedura p(kGlavni, QStringLiteral("mnuStarostZaliha_Click"), OblikGreske::Kratki);
    Okvir::Pescani c;
    Rezultat r;
    if (!p.izvestaj([&] { r = starostZaliha(izbor); })) return;
    // Hands over the same "snd" as prikaziZaliheNaDan, so the caption tells the two apart; predaj
    // may return null, hence the test.
    if (frmKartica* f = Okvir::predaj(p, QStringLiteral("snd"), r, zaglavlje(izbor), {}, {}))
        f->setCaption(QStringLiteral("Starost zaliha"));
}

void prikaziUlazIzlazPoArtiklima(const Izbor& izbor) {
    Procedura p(kGlavni, QStringLiteral("mnuUIArt_Click"));
    Okvir::Pescani c;
    Rezultat r;
    if (!p.izvestaj([&] { r = ulazIzlazPoArtiklima(izbor); })) return;
    // The inputs, the outputs and the period's balances each have their total.
    if (frmKartica* f = Okvir::predaj(p, QStringLiteral("uiart"), r, zaglavlje(izbor), {4, 5, 6, 7, 8, 9, 10, 11, 12}, {}))
        f->setCaption(QStringLiteral("Ulaz/Izlaz po artiklima"));
}

void UporedniPregledZaliha() { bezPerioda(QStringLiteral("mnuUporedni_Click"), &uporedniPregled); }

void NarudzbineRezervacije() {
    // The stock window's own card button shows order documents after this report.
    P::StvarniDokumenti = false;
    // StvarniDokumenti is already false here and stays so even if the report stops early.
    bezPerioda(QStringLiteral("mnuNarRez_Click"), &narudzbineRezervacije, true);
}

void registruj(const Registrator& registrujKomandu) {
    const QList<QPair<const char*, void (*)()>> komande = {
        {"mnuNarRez", &NarudzbineRezervacije},  {"mnuUporedni", &UporedniPregledZaliha},
        {"mnuSND", &StampaZalihaNaDan},         {"mnuUIArt", &UlazIzlazPoArtiklima},
        {"mnuStarostZaliha", &StarostZaliha},
    };
    for (const auto& [stavka, komanda] : komande) {
        // The lambda needs its own copy of the function pointer, because komande is gone once
        // registruj returns.
        auto k = komanda;
        registrujKomandu(QString::fromLatin1(stavka),
                         [k] { QMetaObject::invokeMethod(QCoreApplication::instance(), k, Qt::QueuedConnection); });
    }
}

}  // namespace IzvestajiZaliha
