#include "stock/Kartica.h"

#include "data/Baza.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <thread>

// The walk of a set of articles in blocks: each block read and walked without the write lock,
// then written in short writes, so that another instance waits for one short write at most.
namespace Zalihe {

using namespace Kartica;

namespace {

// The pause after each write of the walk in blocks.
constexpr int kPauzaBlokovaMs = 15;

// Writes of the articles found changed twice that give up in a row (many lines changed since
// their cards were read) before one walks them whatever changed.
constexpr int kNajviseOdustajanja = 3;

// Long enough for another instance that waits to write: it tries again every few
// milliseconds (Baza::postaviCekanje).
void pauza(int ms = kPauzaBlokovaMs) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double milisekundi(const QElapsedTimer& sat) { return sat.nsecsElapsed() / 1e6; }

// What a block read and walked without the write lock: what its walks give, kept for the
// writes, and the versions of its articles read in the same snapshot as their lines.
struct Blok {
    explicit Blok(const QString& tmp) : pisac(tmp, true) {}
    Pisac pisac;
    QList<qint64> grupa;              // the articles walked in the block
    qsizetype kraj = 0;               // where the walk of the set goes on after it
    QHash<qint64, qint64> procitano;  // the versions the writes compare with
    qsizetype ponovo = 0;             // of grupa, the first articles, walked again
};

// One write's share of what a block gives: the lines' prices in the order of the rows, then
// the warehouses' purchase prices and stock, each list from where the writes before it
// stopped, until the write has taken its time; at least one row a write, so that the walk
// always goes on. What belongs to the articles found changed is passed over.
class UpisCena {
public:
    UpisCena(const QSet<qint64>& promenjeni, double ms) : promenjeni_(promenjeni), ms_(ms) { sat_.start(); }

    // False when the write's time ran out before the end of stavke (i: where the next write
    // goes on); upisi(stavka) writes one.
    template <typename T, typename F>
    bool upisi(const QList<T>& stavke, qsizetype& i, const F& upisi) {
        for (; i < stavke.size(); ++i) {
            if (upisano_ && proteklo() >= ms_) return false;
            const T& s = stavke.at(i);
            if (promenjeni_.contains(s.art)) continue;
            upisi(s);
            upisano_ = true;
        }
        return true;
    }

    // The lines' prices by the statement sql (?1 the price, ?2 the row id).
    bool upisi(const QString& sql, const QList<Pisac::Cena>& cene, qsizetype& i) {
        if (i >= cene.size()) return true;
        Sql::Naredba u(sql);
        return upisi(cene, i, [&u](const Pisac::Cena& c) {
            u.vezi(1, c.cena);
            u.vezi(2, c.linija);
            u.izvrsi();
        });
    }

    bool upisano() const { return upisano_; }
    double proteklo() const { return milisekundi(sat_); }

private:
    const QSet<qint64>& promenjeni_;
    const double ms_;
    QElapsedTimer sat_;
    bool upisano_ = false;
};

// The steps of prosecneCeneUBlokovima, over the state they share.
class SetnjaUBlokovima {
public:
    SetnjaUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                     const std::function<void(const QList<qint64>&)>& uBloku, qsizetype setnji, const QList<qint64>& magacini,
                     bool kartica, const std::function<bool()>& izmedju)
        : dalje_(dalje), uBloku_(uBloku), izmedju_(izmedju), magacini_(magacini), blokMs_(trajanjeBloka()), arts_(razliciti(artikli)),
          tmp_(tabelaKartice()), karticaObrisana_(!kartica) {
        setnji_ = setnji < 0 || setnji > arts_.size() ? arts_.size() : setnji;
        // The card left is the last article's as given (the one-write walk's), or the last walked.
        poslednji_ = setnji_ == arts_.size() ? (artikli.isEmpty() ? 0 : artikli.constLast())
                                             : (setnji_ > 0 ? arts_.at(setnji_ - 1) : 0);
        if (!kartica) poslednji_ = 0;
        setnja_ = arts_.mid(0, setnji_);
    }

    Blokovi izvrsi() {
        // Inside someone's write a failure is that write's own, and goes on to its caller.
        const bool uTudjemUpisu = Transakcija::dubina() > 0;
        try {
            prosetajUBlokovima();
            samoUBloku();
        } catch (const GreskaIzuzetak& e) {
            if (uTudjemUpisu) throw;
            zaustavi(e.greska());
        } catch (const std::exception& e) {
            if (uTudjemUpisu) throw;
            zaustavi(Greska{BrojGreske::NevazeciArgument, QString::fromUtf8(e.what())});
        }
        // The articles before od_ are done, but those still to be walked again.
        for (qint64 art : arts_.mid(0, std::min(od_, setnji_)))
            if (!nedovrseni_.contains(art)) b_.artikli << art;
        for (qint64 art : std::as_const(b_.artikli)) b_.rezultati << rezultat_.value(art);
        b_.uradjeno = od_ - nedovrseni_.size();
        return b_;
    }

private:
    // The articles walked. A block reads and walks some articles without the write lock,
    // then writes what they gave in the order of the rows, in writes of about trajanjeUpisa()
    // milliseconds: another instance waits for one such write at the most, however long an
    // article's walk or its writes take. Each write first reads the articles' versions
    // (verzijeArtikala): an article whose version moved since it was read (another instance
    // changed what its walk reads) gets nothing more written and is walked again, before the
    // walk may stop, since its lines written before the change hold prices of neither walk.
    void prosetajUBlokovima() {
        while (od_ < setnji_ || !ponovo_.isEmpty()) {
            if (!nastavi(ponovo_.isEmpty())) break;
            if (prosetajUUpisu()) continue;
            Blok blok(tmp_);
            procitaj(blok);
            // Nothing of the block is written yet: stopped here, it is left as it is.
            if (staje(blok)) {
                b_.prekinuto = true;
                break;
            }
            const bool stao = !upisi(blok);
            zapamtiPromenjene(blok.grupa);
            ++b_.blokova;
            od_ = blok.kraj;
            if (stao) {
                b_.prekinuto = true;
                break;
            }
        }
    }

    // After a block's read or one of its writes, outside the write lock: the caller's events,
    // and whether it stops the walk there. It may stop only while none of the block's
    // articles is walked again or found changed (their lines written before the change hold
    // prices of neither walk).
    bool staje(const Blok& blok) {
        if (!izmedju_) return false;
        const bool stani = izmedju_();
        return stani && blok.ponovo == 0 && promenjeni_.isEmpty();
    }

    // A write failed (and was rolled back): the walk stops where it is.
    void zaustavi(const Greska& g) {
        b_.greska = g;
        b_.prekinuto = true;
    }

    // Before each block after the first: the pause for another instance that waits to write,
    // then, when pitaj, whether to go on (false stops the walk).
    bool nastavi(bool pitaj) {
        if (b_.blokova == 0) return true;
        pauza();
        if (!pitaj) {
            // Not asked, the caller still handles its events.
            if (izmedju_) izmedju_();
            return true;
        }
        if (dalje_(od_, arts_.size())) return true;
        b_.prekinuto = true;
        return false;
    }

    // How many articles a block reads next (koliko of prosetaj): as many as fit in what is
    // left of its time (ms) after what an article has cost so far, read together.
    std::function<qsizetype(qsizetype)> koliko(const QElapsedTimer* sat, double ms) {
        return [this, sat, ms](qsizetype prosetano) -> qsizetype {
            const double proteklo = milisekundi(*sat);
            if (prosetano > 0 && proteklo >= ms) return 0;
            // Before anything is known of an article's cost, one at first, then a few.
            if (poArtiklu_ <= 0) return prosetano == 0 ? 1 : 8;
            // Half of what seems to fit: the articles read together differ in cost.
            return std::clamp(qsizetype((ms - proteklo) / poArtiklu_ / 2), qsizetype(1), qsizetype(256));
        };
    }

    // What an article has cost in a block of artikala articles that took sat.
    void izmeri(const QElapsedTimer& sat, qsizetype artikala) {
        const double sada = milisekundi(sat) / double(artikala);
        poArtiklu_ = poArtiklu_ <= 0 ? sada : (poArtiklu_ + sada) / 2;
    }

    // The work table is emptied by the first write (never, when it is not to be touched); the
    // card of the last article is written once, by the write that finishes that article.
    void obrisiKarticu() {
        if (karticaObrisana_) return;
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + tmp_);
        karticaObrisana_ = true;
    }

    // An article found changed twice is walked inside a write, so that another instance
    // writing it again and again cannot keep the walk going round. Its card is read and walked
    // outside the write, as a save's are (Kartica::Unapred); the write then reads only the
    // lines changed since, from the log, and walks only the rows from the first date they
    // touch, from the running state before it (setnjaOd). When many lines changed since the
    // read, the write gives up, writes nothing, and the card is read again; after
    // kNajviseOdustajanja such rounds the write walks it however much changed. Whether there
    // were any.
    bool prosetajUUpisu() {
        QList<qint64> uUpisu;
        for (qint64 a : std::as_const(ponovo_))
            if (promenjen_.value(a) >= 2) uUpisu << a;
        if (uUpisu.isEmpty()) return false;
        Unapred unapred(uUpisu);
        if (predUpisom()) predUpisom()();
        const bool odustaje = odustajanja_ < kNajviseOdustajanja;
        Transakcija t;
        if (!unapred.proveri(odustaje) && odustaje) {
            t.ponisti();
            ++odustajanja_;
            ++b_.blokova;
            return true;
        }
        odustajanja_ = 0;
        for (qint64 a : std::as_const(uUpisu)) ponovo_.removeAll(a);
        obrisiKarticu();
        prosetaj(uUpisu, 0, uUpisu.size(), poslednji_, -1, rezultat_, poCitanju, magacini_, &unapred);
        if (uBloku_ && magacini_.isEmpty()) uBloku_(uUpisu);
        t.potvrdi();
        for (qint64 a : std::as_const(uUpisu)) nedovrseni_.remove(a);
        ++b_.blokova;
        Baza::checkpoint();
        return true;
    }

    // The block's walks, in a read of their own: the articles to walk again first, then as
    // many of the set as fit in the block's time; what they give is kept, with the versions
    // read in the same snapshot as the lines.
    void procitaj(Blok& blok) {
        QElapsedTimer sat;
        sat.start();
        blok.grupa = ponovo_;
        blok.ponovo = ponovo_.size();
        promenjeni_.clear();
        ponovo_.clear();
        blok.kraj = od_;
        {
            Transakcija citanje(Transakcija::Pocetak::RadneTabele);
            if (!blok.grupa.isEmpty())
                prosetaj(blok.pisac, blok.grupa, 0, blok.grupa.size(), poslednji_, -1, rezultat_, poCitanju, magacini_);
            if (od_ < setnji_)
                blok.kraj = prosetaj(blok.pisac, setnja_, od_, setnji_, poslednji_, -1, rezultat_, koliko(&sat, blokMs_), magacini_);
            blok.grupa << setnja_.mid(od_, blok.kraj - od_);
            blok.pisac.bezUpisanih();
            blok.procitano = verzijeArtikala(blok.grupa);
            citanje.potvrdi();
        }
        if (blok.kraj > od_) izmeri(sat, blok.kraj - od_);
    }

    // What the block's walks gave, written in writes of about trajanjeUpisa() milliseconds with
    // a short pause between them: the lines' prices in the order of the rows, then the
    // warehouses' purchase prices and stock, then the card and uBloku. Each write first finds
    // the articles whose version moved since the block read them (promenjeni_); they get
    // nothing more written. False when the caller stopped the walk between two writes: the
    // articles something was still to be written for are then left undone.
    bool upisi(Blok& blok) {
        Pisac& pisac = blok.pisac;
        QList<Pisac::Cena>& izlazi = pisac.odlozeniIzlazi();
        QList<Pisac::Cena>& ulazi = pisac.odlozeniUlazi();
        Pisac::poRedu(izlazi);
        Pisac::poRedu(ulazi);
        promenjeni_.clear();
        qsizetype ii = 0, uu = 0, nn = 0, zz = 0;
        for (bool prvi = true;; prvi = false) {
            // Writes shortened below the pause (by tests) are not held apart by it.
            if (!prvi) pauza(std::min(kPauzaBlokovaMs, trajanjeUpisa()));
            if (predUpisom()) predUpisom()();
            const double upisMs = trajanjeUpisa();
            UpisCena upis(promenjeni_, upisMs);
            Transakcija t;
            const QList<qint64> ostali = ostaliUBloku(blok, {ii, uu, nn, zz});
            nadjiPromenjene(blok, ostali);
            obrisiKarticu();
            std::optional<Pisac> pis;
            auto pisi = [&]() -> Pisac& {
                if (!pis) pis.emplace(tmp_);
                return *pis;
            };
            bool gotovo =
                upis.upisi(Pisac::upisCeneIzlaza(), izlazi, ii) && upis.upisi(Pisac::upisCeneUlaza(), ulazi, uu) &&
                upis.upisi(pisac.odlozeneNabavne(), nn, [&](const Pisac::Nabavna& n) { pisi().nabavna(n.art, n.mag, n.cena); }) &&
                upis.upisi(pisac.odlozeneZalihe(), zz, [&](const Pisac::Zaliha& z) { pisi().stanje(z.art, z.mag, z.kolicina); });
            // The card and uBloku, whose time is not measured as they go, come in a write of
            // their own when what came before took half of this one; a card after anything.
            if (gotovo && upis.upisano() && (pisac.imaKarticu() || upis.proteklo() >= upisMs / 2)) gotovo = false;
            if (gotovo) upisiOstatak(blok);
            // What this write changed itself is no other instance's change: the next write
            // compares with what the file holds now.
            const QHash<qint64, qint64> sada = verzijeArtikala(ostali);
            blok.procitano.insert(sada);
            t.potvrdi();
            // The write's pages go into the file now, while no write is held, so that the log
            // stays short for the reads that follow.
            Baza::checkpoint();
            if (gotovo) break;
            if (staje(blok)) {
                for (qint64 a : ostaliUBloku(blok, {ii, uu, nn, zz})) promenjeni_.insert(a);
                return false;
            }
        }
        return true;
    }

    // The articles of the block that something is still to be written for, from where the
    // writes so far stopped in each list (od: the lines' prices of izlaz and of ulaz, the
    // purchase prices, the stock): an article written whole is done, whatever changes it
    // later. The card's article, and with uBloku every article, until the last write.
    QList<qint64> ostaliUBloku(Blok& blok, const std::array<qsizetype, 4>& od) {
        Pisac& p = blok.pisac;
        if (uBloku_ && magacini_.isEmpty()) return blok.grupa;
        QSet<qint64> ostali;
        const auto dodaj = [&ostali](const auto& lista, qsizetype i) {
            for (; i < lista.size(); ++i) ostali.insert(lista.at(i).art);
        };
        dodaj(p.odlozeniIzlazi(), od[0]);
        dodaj(p.odlozeniUlazi(), od[1]);
        dodaj(p.odlozeneNabavne(), od[2]);
        dodaj(p.odlozeneZalihe(), od[3]);
        if (p.imaKarticu()) ostali.insert(p.artikalKartice());
        QList<qint64> r;
        for (qint64 a : std::as_const(blok.grupa))
            if (ostali.contains(a)) r << a;
        return r;
    }

    // Inside a write: of the articles still to be written (ostali), those whose version moved
    // since the block read them, or all of them when what every article's walk reads changed.
    void nadjiPromenjene(const Blok& blok, const QList<qint64>& ostali) {
        const QHash<qint64, qint64> sada = verzijeArtikala(ostali);
        const bool sve = sada.value(-1) != blok.procitano.value(-1);
        for (qint64 a : ostali)
            if (sve || sada.value(a) != blok.procitano.value(a)) promenjeni_.insert(a);
    }

    // The block's last write: the card and uBloku, for the articles not found changed.
    void upisiOstatak(Blok& blok) {
        Pisac& pisac = blok.pisac;
        if (pisac.imaKarticu() && !promenjeni_.contains(pisac.artikalKartice()))
            Pisac(tmp_).kartica(pisac.artikalKartice(), std::move(pisac.odlozenaKartica()));
        QList<qint64> ovi;
        for (qint64 a : std::as_const(blok.grupa))
            if (!promenjeni_.contains(a)) ovi << a;
        if (uBloku_ && magacini_.isEmpty() && !ovi.isEmpty()) uBloku_(ovi);
    }

    // The articles found changed are walked again, and counted; the others are done.
    void zapamtiPromenjene(const QList<qint64>& grupa) {
        for (qint64 a : grupa)
            if (promenjeni_.contains(a)) {
                ponovo_ << a;
                nedovrseni_.insert(a);
                ++promenjen_[a];
            } else {
                nedovrseni_.remove(a);
            }
    }

    // The articles only passed to uBloku (all walked before), in writes of about trajanjeUpisa()
    // milliseconds.
    void samoUBloku() {
        poArtiklu_ = 0;
        while (!b_.prekinuto && od_ < arts_.size()) {
            if (!nastavi(true)) break;
            QElapsedTimer sat;
            sat.start();
            Transakcija t;
            obrisiKarticu();
            // A few articles at a time, as many as fit in the write's time after what an
            // article has cost so far: uBloku's own time is what is measured.
            const std::function<qsizetype(qsizetype)> koliko = this->koliko(&sat, trajanjeUpisa());
            qsizetype kraj = od_;
            for (qsizetype deo = 0; kraj < arts_.size() && (deo = koliko(kraj - od_)) > 0;) {
                deo = std::min(deo, arts_.size() - kraj);
                if (uBloku_) uBloku_(arts_.mid(kraj, deo));
                kraj += deo;
            }
            t.potvrdi();
            ++b_.blokova;
            izmeri(sat, kraj - od_);
            Baza::checkpoint();
            od_ = kraj;
        }
    }

    const std::function<bool(qsizetype, qsizetype)>& dalje_;
    const std::function<void(const QList<qint64>&)>& uBloku_;
    const std::function<bool()>& izmedju_;
    const QList<qint64> magacini_;           // the warehouses whose stock the walk counts from its lines
    const double blokMs_;
    const QList<qint64> arts_;
    const QString tmp_;
    qsizetype setnji_ = 0;
    qint64 poslednji_ = 0;
    QList<qint64> setnja_;                   // the articles walked, arts_ up to setnji_
    QHash<qint64, ProsekRezultat> rezultat_;
    Blokovi b_;
    double poArtiklu_ = 0;                   // what an article has cost so far, in milliseconds
    bool karticaObrisana_ = false;
    qsizetype od_ = 0;
    QList<qint64> ponovo_;                   // walked, but changed by another write before all they gave was written
    QHash<qint64, int> promenjen_;           // how many times each article was found so
    QSet<qint64> promenjeni_;                // the block's articles found changed by its writes so far
    QSet<qint64> nedovrseni_;                // walked, but still to be walked again (ponovo_ and those being)
    int odustajanja_ = 0;                    // writes of the articles found changed twice given up in a row
};

}  // namespace

int& trajanjeBloka() {
    static int ms = 150;
    return ms;
}

int& trajanjeUpisa() {
    static int ms = 30;
    return ms;
}

std::function<void()>& predUpisom() {
    static std::function<void()> f;
    return f;
}

Blokovi prosecneCeneUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                               const std::function<void(const QList<qint64>&)>& uBloku, qsizetype setnji,
                               const QList<qint64>& magacini, bool kartica, const std::function<bool()>& izmedju) {
    return SetnjaUBlokovima(artikli, dalje, uBloku, setnji, magacini, kartica, izmedju).izvrsi();
}

}  // namespace Zalihe
