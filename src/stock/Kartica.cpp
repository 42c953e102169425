#include "stock/Kartica.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "data/Baza.h"
#include "data/CekanjeRadnje.h"
#include "stock/CitacKartice.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"

#include <QHash>

// The walk of a set of articles in one write, and the walks as the program's procedures.
// The card's reader (CitacKartice), its writer (PisacKartice), the walk of an article
// (SetnjaKartice) and the walk in blocks (KarticaUBlokovima) have files of their own.
namespace Zalihe {

using namespace Kartica;

QString porukaGranice(qint64 art, int ponavljanja) {
    const QString ime = Sql::vrednost(QStringLiteral("SELECT ifnull(a_sif, '') || ' ' || ifnull(a_naziv, '') FROM artikli "
                                                     "WHERE a_id = ?"),
                                      {art})
                            .toString()
                            .trimmed();
    return QStringLiteral("Nabavne cene artikla %1 se nisu ustalile ni posle %2 ponovljenih prolaza kroz karticu. "
                          "Upisane su cene poslednjeg prolaza; proverite prenose ovog artikla.")
        .arg(ime.isEmpty() ? QString::number(art) : ime)
        .arg(ponavljanja);
}

QList<QPair<qint64, int>> doGranice(const QList<qint64>& artikli, const QList<ProsekRezultat>& rezultati) {
    QList<QPair<qint64, int>> r;
    for (qsizetype i = 0; i < artikli.size() && i < rezultati.size(); ++i)
        if (rezultati[i].granica) r << qMakePair(artikli[i], rezultati[i].ponavljanja);
    return r;
}

void javiGranice(const QList<QPair<qint64, int>>& bezRavnoteze) {
    QHash<qint64, int> poslednje;
    for (const auto& b : bezRavnoteze) poslednje.insert(b.first, b.second);
    for (const auto& b : bezRavnoteze)
        if (poslednje.contains(b.first)) Dijalozi::tekuci().poruka(porukaGranice(b.first, poslednje.take(b.first)));
}

namespace {

// Leaves the article's card in the work table (emptied first; art 0: only emptied), walked
// over the prices as stored, without the write lock: after a write's walk they walk as it
// left them.
void ostaviKarticu(qint64 art) {
    // The card the program keeps, brought up to date from the log of changed lines, else read whole.
    const Unapred kept(art != 0 ? QList<qint64>{art} : QList<qint64>(), false);
    Transakcija t(Transakcija::Pocetak::RadneTabele);
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + tabelaKartice());
    if (art != 0) {
        Pisac odlozeni(QString(), true);
        setnja(art, Citac().procitaj({art}, &kept).value(art), -1, odlozeni, true);
        if (odlozeni.imaKarticu()) Pisac(tabelaKartice()).kartica(art, std::move(odlozeni.odlozenaKartica()));
    }
    t.potvrdi();
}

}  // namespace

QList<ProsekRezultat> prosecneCeneSkupa(const QList<qint64>& artikli, int najvisePonavljanja,
                                        const QList<qint64>& magacini, const Kartica::Unapred* unapred, bool kartica) {
    // An article given twice is walked once (its lines' new prices are written after the
    // whole set is walked), and both places get its result.
    const QList<qint64> arts = razliciti(artikli);
    QHash<qint64, ProsekRezultat> rezultat;
    Transakcija t;
    if (kartica) Sql::izvrsi(QStringLiteral("DELETE FROM ") + tabelaKartice());
    // The cards are read some articles at a time, to keep what is held in memory small.
    prosetaj(arts, 0, arts.size(), kartica && !artikli.isEmpty() ? artikli.constLast() : 0, najvisePonavljanja, rezultat,
             poCitanju, magacini, unapred);
    t.potvrdi();
    QList<ProsekRezultat> rezultati;
    rezultati.reserve(artikli.size());
    for (qint64 art : artikli) rezultati << rezultat.value(art);
    return rezultati;
}

namespace {

// Whether the card's corrections would hold the save's write long: its walk as read went back
// (the write would walk the whole card again), or they are many. A card whose walk does not
// settle within its bound walks whole in the write whatever was written before.
bool ispravitiPre(const Prolaz& p) {
    if (p.rez.granica) return false;
    return p.rez.ponavljanja > 0 || p.izlazi.size() + p.ulazi.size() > kNajviseUUpisu;
}

}  // namespace

void ispraviPreUpisa(Kartica::Unapred& unapred, const QList<qint64>& artikli) {
    if (!unapred.saCenama() || Transakcija::dubina() != 0) return;
    QList<qint64> ispravke;
    for (qint64 art : razliciti(artikli))
        if (const Prolaz* p = unapred.prolaz(art); p && ispravitiPre(*p)) ispravke << art;
    if (ispravke.isEmpty()) return;
    // An article others keep changing is left to the save, whose write gives up rather than
    // correct much of it: none of these writes walks a card whole.
    prosecneCeneUBlokovima(ispravke, [](qsizetype, qsizetype) { return true; }, {}, -1, {}, false, {}, {}, true);
    // The prices written are changes of price alone on the kept cards: read from the log, and
    // those cards walked again as they are now.
    unapred.dopuni(artikli);
}

Kartica::Unapred procitajIIspravi(const QList<qint64>& artikli) {
    Kartica::Unapred unapred(artikli);
    ispraviPreUpisa(unapred, artikli);
    return unapred;
}

void prebrojUnapred(const QList<qint64>& magacini, const QList<qint64>& artikli, const Kartica::Unapred* unapred) {
    if (magacini.isEmpty() || artikli.isEmpty()) return;
    QList<qint64> zadrzani, ostali;
    for (qint64 art : razliciti(artikli)) (unapred && unapred->ima(art) ? zadrzani : ostali) << art;
    Transakcija t;
    if (!zadrzani.isEmpty()) {
        Pisac pisac(tabelaKartice());
        QHash<qint64, Redovi> kartice = Citac().procitaj(zadrzani, unapred);
        for (qint64 art : std::as_const(zadrzani)) prebroj(pisac, art, kartice.take(art), magacini);
    }
    for (qint64 m : magacini) prebrojArtikle(m, ostali);
    t.potvrdi();
}

ProsekRezultat prosecneCene(qint64 art, int najvisePonavljanja) {
    return prosecneCeneSkupa({art}, najvisePonavljanja).constFirst();
}

}  // namespace Zalihe

namespace Funkcije {

double KarticaArtikla(qint64 art, qint64 mag) {
    Q_UNUSED(mag);
    Zalihe::ProsekRezultat rez;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("KarticaArtikla"), OblikGreske::KratkiBezBroja);
    if (!p.upis([&] { rez = Zalihe::prosecneCene(art); })) return 0;
    if (rez.granica) Dijalozi::tekuci().poruka(Zalihe::porukaGranice(art, rez.ponavljanja));
    return rez.prosek;
}

bool KarticeArtikala(const QList<qint64>& artikli) {
    QList<Zalihe::ProsekRezultat> rez;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("KarticaArtikla"), OblikGreske::KratkiBezBroja);
    // The cards are read first, without holding other instances, and those whose stored prices
    // are far from their walk's corrected in short writes; the write walks the cards still as
    // read and reads only the others. Another's write lock is waited for once in all.
    const CekanjeRadnje cekanje;
    Zalihe::Kartica::Unapred unapred;
    if (Transakcija::dubina() == 0 && !p.korak([&] { unapred = Zalihe::procitajIIspravi(artikli); })) return false;
    // The write walks only what changed since the cards were read; the viewer's card of the
    // last article is left in the work table after it.
    if (!p.upis([&] {
            unapred.proveri();
            rez = Zalihe::prosecneCeneSkupa(artikli, -1, {}, &unapred, false);
        }) ||
        !p.korak([&] { Zalihe::ostaviKarticu(artikli.isEmpty() ? 0 : artikli.constLast()); }))
        return false;
    Zalihe::javiGranice(Zalihe::doGranice(artikli, rez));
    return true;
}

Zalihe::Blokovi KarticeArtikalaUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                                          const std::function<void(const QList<qint64>&)>& uBloku, qsizetype setnji,
                                          const QList<qint64>& magacini, const std::function<bool()>& izmedju,
                                          const std::function<void(qint64, qint64)>& napredak) {
    Zalihe::Blokovi b;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("KarticaArtikla"), OblikGreske::KratkiBezBroja);
    // A failing write stops the walk and comes back in b.greska; the writes before it stay.
    if (!p.korak([&] {
            b = Zalihe::prosecneCeneUBlokovima(artikli, dalje, uBloku, setnji, magacini, true, izmedju, napredak);
        }))
        b.prekinuto = true;
    Zalihe::javiGranice(Zalihe::doGranice(b.artikli, b.rezultati));
    return b;
}

}  // namespace Funkcije
