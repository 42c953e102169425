#include "stock/Kartica.h"

#include "data/Baza.h"
#include "data/SopstveneVeze.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

// The walk of a set of articles in blocks: each block read and walked without the write lock,
// then written in short writes, so that another instance waits for one short write at most.
namespace Zalihe {

using namespace Kartica;

namespace {

// The pause after each write of the walk in blocks: long enough for another instance that
// waits to write, which tries again every few milliseconds (Baza::postaviCekanje).
constexpr int kPauzaBlokovaMs = 15;

// Writes of the articles found changed twice that give up in a row (many lines changed since
// their cards were read) before one walks them whatever changed.
constexpr int kNajviseOdustajanja = 3;

// How often the walk handles the caller's events at least while it reads, in milliseconds.
constexpr double kDogadjajiMs = 50;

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

// How many articles a write of those only passed to uBloku takes next, prosetano of them done
// in the time sat shows: as many as fit in what is left of ms after what an article has cost.
// Before anything is known of an article's cost (poArtiklu), one at first; then the dearer of
// poArtiklu and what an article has cost in this write so far. Half of what seems to fit: the
// articles differ in cost.
qsizetype kolikoArtikala(const QElapsedTimer& sat, double ms, double poArtiklu, qsizetype prosetano) {
    const double proteklo = milisekundi(sat);
    if (prosetano > 0 && proteklo >= ms) return 0;
    const double po = std::max(poArtiklu, prosetano > 0 ? proteklo / double(prosetano) : 0.0);
    if (po <= 0) return 1;
    return std::clamp(qsizetype((ms - proteklo) / po / 2), qsizetype(1), qsizetype(256));
}

// What reading and walking the cards costs, learnt from the reads so far: a share for each
// article read (its part of the statements) and one for each of its lines (the card's row, its
// document, the walk). A read is sized by the lines of the articles it takes, counted before
// it (linijaArtikala), never by what the articles of the last read cost: a busy article after
// a run of articles without lines is read alone, or with a few, however many came before it.
struct CenaCitanja {
    double poArtiklu = 0, poLiniji = 0;  // milliseconds; 0: not known yet

    // A read of artikala articles that hold linija lines took ms.
    void izmeri(double ms, qsizetype artikala, qint64 linija) {
        if (artikala <= 0) return;
        const auto uProsek = [](double& staro, double novo) { staro = staro <= 0 ? novo : (staro + novo) / 2; };
        if (linija == 0) {
            uProsek(poArtiklu, ms / double(artikala));
            return;
        }
        // The articles' own share is what a read without lines showed; the lines take the
        // rest, at least half of the read.
        uProsek(poLiniji, std::max(ms - poArtiklu * double(artikala), ms / 2) / double(linija));
    }

    // How many articles of a set a read takes from od on (before doo) to last about ms, with
    // linijaDo the lines of the set's articles before each place: at least one, at most 256.
    // Until a read with lines has been measured, the read ends with the first article that
    // has lines.
    qsizetype koliko(const QList<qint64>& linijaDo, qsizetype od, qsizetype doo, double ms) const {
        const qsizetype najvise = std::min(doo - od, qsizetype(256));
        qsizetype n = 0;
        double ukupno = 0;
        while (n < najvise) {
            const qint64 linija = linijaDo.at(od + n + 1) - linijaDo.at(od + n);
            if (linija > 0 && poLiniji <= 0) return n + 1;
            ukupno += poArtiklu + poLiniji * double(linija);
            if (n > 0 && ukupno > ms) break;
            ++n;
        }
        return std::max(n, qsizetype(1));
    }
};

// The next block's articles of the set, read and walked ahead in a thread of its own, on a
// connection of its own, while the block before it is written: what the walk needs of the
// set and the block are given before the thread starts, what it read is taken once it has
// ended. A failed read hands nothing over; the block is then read as any other.
struct Predcitanje {
    Predcitanje(const QString& tmp, QList<qint64> setnja, qsizetype od, qsizetype setnji, qint64 poslednji,
                QList<qint64> magacini, double blokMs, QList<qint64> linijaDo, CenaCitanja cena)
        : blok(std::make_unique<Blok>(tmp)), setnja(std::move(setnja)), od(od), setnji(setnji), poslednji(poslednji),
          magacini(std::move(magacini)), blokMs(blokMs), linijaDo(std::move(linijaDo)), cena(cena) {
        nit = std::thread([this] {
            citaj();
            gotovo = true;
        });
    }
    ~Predcitanje() {
        prekini();
        if (nit.joinable()) nit.join();
    }
    Predcitanje(const Predcitanje&) = delete;
    Predcitanje& operator=(const Predcitanje&) = delete;

    void prekini() { rad.prekini(); }

    std::unique_ptr<Blok> blok;
    const QList<qint64> setnja;
    const qsizetype od, setnji;
    const qint64 poslednji;
    const QList<qint64> magacini;
    const double blokMs;
    const QList<qint64> linijaDo;  // the lines of the set's articles before each place
    const CenaCitanja cena;
    QHash<qint64, ProsekRezultat> rezultat;
    double ms = 0;  // how long the read took
    bool uspeh = false;
    std::atomic<bool> gotovo{false};
    std::thread nit;

private:
    void citaj() {
        const bool procitano = rad.radi([this](sqlite3*) {
            QElapsedTimer sat;
            sat.start();
            Transakcija citanje(Transakcija::Pocetak::RadneTabele);
            Blok& b = *blok;
            b.kraj = prosetaj(b.pisac, setnja, od, setnji, poslednji, -1, rezultat,
                              [&](qsizetype prosetano) -> qsizetype {
                                  const double proteklo = milisekundi(sat);
                                  if (rad.prekinut() || (prosetano > 0 && proteklo >= blokMs)) return 0;
                                  return cena.koliko(linijaDo, od + prosetano, setnji, (blokMs - proteklo) / 2);
                              },
                              magacini);
            b.grupa = setnja.mid(od, b.kraj - od);
            if (poCitanjuLinija()) poCitanjuLinija()(b.grupa);
            b.procitano = verzijeArtikala(b.grupa);
            citanje.potvrdi();
            ms = milisekundi(sat);
        });
        uspeh = procitano && !rad.prekinut() && blok->kraj > od;
    }

    SopstveneVeze::Rad rad;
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
                     bool kartica, const std::function<bool()>& izmedju, const std::function<void(qint64, qint64)>& napredak,
                     bool uzOdustajanje)
        : dalje_(dalje), uBloku_(uBloku), izmedju_(izmedju), napredak_(napredak), magacini_(magacini), blokMs_(trajanjeBloka()),
          arts_(razliciti(artikli)), tmp_(tabelaKartice()), karticaObrisana_(!kartica), uzOdustajanje_(uzOdustajanje) {
        setnji_ = setnji < 0 || setnji > arts_.size() ? arts_.size() : setnji;
        // The card left is the last article's as given (the one-write walk's), or the last walked.
        poslednji_ = setnji_ == arts_.size() ? (artikli.isEmpty() ? 0 : artikli.constLast())
                                             : (setnji_ > 0 ? arts_.at(setnji_ - 1) : 0);
        if (!kartica) poslednji_ = 0;
        setnja_ = arts_.mid(0, setnji_);
    }

    Blokovi izvrsi() {
        // Inside someone's write a failure is that write's own, and goes on to its caller. Its
        // changes are not yet in the file: the blocks are read on its connection, none ahead.
        const bool uTudjemUpisu = Transakcija::dubina() > 0;
        unapred_ = !uTudjemUpisu;
        try {
            prosetajUBlokovima();
            samoUBloku();
            // The work of the last block too: a walk gone through ends at its whole.
            javiNapredak();
        } catch (const GreskaIzuzetak& e) {
            if (uTudjemUpisu) throw;
            zaustavi(e.greska());
        } catch (const std::exception& e) {
            if (uTudjemUpisu) throw;
            zaustavi(Greska{BrojGreske::NevazeciArgument, QString::fromUtf8(e.what())});
        }
        predcitanje_.reset();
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
    //
    // While a block is written, the next one's articles of the set are read and walked ahead
    // (Predcitanje): the articles of two blocks are never the same ones, and no write of the
    // walk changes what another article's walk reads.
    void prosetajUBlokovima() {
        if (!prebrojLinije()) {
            b_.prekinuto = true;
            return;
        }
        while (od_ < setnji_ || !ponovo_.isEmpty()) {
            if (!nastavi(ponovo_.isEmpty())) break;
            if (prosetajUUpisu()) continue;
            // Nothing of the block is written yet: stopped while it was read, it is left as it is.
            std::unique_ptr<Blok> blok = ponovo_.isEmpty() ? preuzmi() : nullptr;
            if (!blok && !b_.prekinuto) {
                blok = std::make_unique<Blok>(tmp_);
                // The articles of the set that are being read ahead come in their own block.
                if (!procitaj(*blok, !predcitanje_)) b_.prekinuto = true;
            }
            if (b_.prekinuto) break;
            if (!predcitanje_ && unapred_ && blok->kraj < setnji_ && dugoSePise(*blok))
                predcitanje_ = std::make_unique<Predcitanje>(tmp_, setnja_, blok->kraj, setnji_, poslednji_, magacini_, blokMs_,
                                                             linijaDo_, cena_);
            const bool stao = !upisi(*blok);
            zapamtiPromenjene(blok->grupa);
            ++b_.blokova;
            od_ = blok->kraj;
            if (stao) {
                b_.prekinuto = true;
                break;
            }
        }
    }

    // Between a block's reads or after one of its writes, outside the write lock and any read:
    // the caller's events, and whether it stops the walk there. It may stop only while none of
    // the block's articles is walked again or found changed (their lines written before the
    // change hold prices of neither walk). Between the reads the events are handled once
    // najmanjeMs have passed since the last time: a read of a few articles without lines takes
    // a fraction of what a window's painting does.
    bool staje(const Blok& blok, double najmanjeMs = 0) {
        return dogadjaji(najmanjeMs) && blok.ponovo == 0 && promenjeni_.isEmpty();
    }

    // The caller's events, once najmanjeMs have passed since they were last handled; whether it
    // stops the walk (once it has, it stays so).
    bool dogadjaji(double najmanjeMs = 0) {
        if (!izmedju_) return false;
        if (stani_ || (dogadjaja_.isValid() && milisekundi(dogadjaja_) < najmanjeMs)) return stani_;
        javiNapredak();
        stani_ = izmedju_();
        dogadjaja_.start();
        return stani_;
    }

    // A write failed (and was rolled back): the walk stops where it is.
    void zaustavi(const Greska& g) {
        b_.greska = g;
        b_.prekinuto = true;
    }

    // Before each block after the first, when pitaj: whether to go on (false stops the walk).
    bool nastavi(bool pitaj) {
        if (b_.blokova == 0) return true;
        if (!pitaj) {
            // Not asked, the caller still handles its events.
            dogadjaji();
            return true;
        }
        javiNapredak();
        if (dalje_(od_, arts_.size())) return true;
        b_.prekinuto = true;
        return false;
    }

    // How many articles a block reads next (koliko of prosetaj), in the time ms of sat.
    std::function<qsizetype(qsizetype)> koliko(const QElapsedTimer* sat, double ms) {
        return [this, sat, ms](qsizetype prosetano) { return kolikoArtikala(*sat, ms, poArtiklu_, prosetano); };
    }

    // What an article has cost in a block of artikala articles that took ms.
    void izmeri(double ms, qsizetype artikala) {
        const double sada = ms / double(artikala);
        poArtiklu_ = poArtiklu_ <= 0 ? sada : (poArtiklu_ + sada) / 2;
    }

    // Before each of the walk's writes: the pause after its last one, for another instance that
    // waits to write. What ran since that write's commit (its checkpoint, a block's read) counts
    // in it. Writes shortened below the pause (by tests) are not held apart by it.
    void odmor() {
        if (!posleUpisa_.isValid()) return;
        const double ostalo = std::min(kPauzaBlokovaMs, trajanjeUpisa()) - milisekundi(posleUpisa_);
        if (ostalo > 0) std::this_thread::sleep_for(std::chrono::microseconds(qint64(ostalo * 1000)));
    }

    // After each of the walk's commits.
    void upisano() { posleUpisa_.start(); }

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
    // kNajviseOdustajanja such rounds the write walks it however much changed; with
    // uzOdustajanje_ (corrections before a save, which then corrects what is left) it is left
    // undone instead, and no write walks it whole. Whether there were any.
    bool prosetajUUpisu() {
        QList<qint64> uUpisu;
        for (qint64 a : std::as_const(ponovo_))
            if (promenjen_.value(a) >= 2) uUpisu << a;
        if (uUpisu.isEmpty()) return false;
        if (uzOdustajanje_ && odustajanja_ >= kNajviseOdustajanja) {
            for (qint64 a : std::as_const(uUpisu)) ponovo_.removeAll(a);
            return true;
        }
        Unapred unapred(uUpisu);
        // Nor does such a write walk or correct much of a card (Kartica::PredugUpis): it gives up.
        unapred.postaviKratakUpis(uzOdustajanje_);
        odmor();
        if (predUpisom()) predUpisom()();
        const bool odustaje = uzOdustajanje_ || odustajanja_ < kNajviseOdustajanja;
        Transakcija t;
        const auto odustani = [&] {
            t.ponisti();
            upisano();
            ++odustajanja_;
            ++b_.blokova;
            return true;
        };
        if (!unapred.proveri(odustaje) && odustaje) return odustani();
        const bool obrisana = karticaObrisana_;
        try {
            obrisiKarticu();
            prosetaj(uUpisu, 0, uUpisu.size(), poslednji_, -1, rezultat_, poCitanju, magacini_, &unapred);
        } catch (const PredugUpis&) {
            // Rolled back: the work table holds what it held.
            karticaObrisana_ = obrisana;
            return odustani();
        }
        odustajanja_ = 0;
        for (qint64 a : std::as_const(uUpisu)) ponovo_.removeAll(a);
        if (uBloku_ && magacini_.isEmpty()) uBloku_(uUpisu);
        t.potvrdi();
        upisano();
        for (qint64 a : std::as_const(uUpisu)) nedovrseni_.remove(a);
        ++b_.blokova;
        Baza::checkpoint();
        return true;
    }

    // Whether the block's writes take long enough for the next block to be read meanwhile: a
    // block read here reads the documents it has read before from what the program keeps of
    // them, which a thread cannot, so a walk with little to write reads its blocks here.
    static bool dugoSePise(Blok& blok) {
        return blok.pisac.odlozeniIzlazi().size() + blok.pisac.odlozeniUlazi().size() >= cenaZaPredcitanje();
    }

    // The lines of the set's articles, counted before the first block (a few hundred articles
    // a count, the caller's events between them): what each read's size comes from, and the
    // walk's work in all. False when the caller stopped the walk meanwhile (nothing walked).
    bool prebrojLinije() {
        constexpr qsizetype kOdjednom = 256;
        linijaDo_ = {0};
        linijaDo_.reserve(setnji_ + 1);
        for (qsizetype i = 0; i < setnji_; i += kOdjednom) {
            const QList<qint64> deo = setnja_.mid(i, kOdjednom);
            const QHash<qint64, qint64> linija = linijaArtikala(deo);
            for (qint64 a : deo) linijaDo_ << linijaDo_.constLast() + linija.value(a);
            if (i + kOdjednom < setnji_ && dogadjaji(kDogadjajiMs)) return false;
        }
        // An article walked counts its lines and itself, one only passed to uBloku itself.
        posaoUkupno_ = linijaDo_.constLast() + arts_.size();
        return true;
    }

    // The lines of the set's articles from od up to doo.
    qint64 linija(qsizetype od, qsizetype doo) const { return linijaDo_.at(doo) - linijaDo_.at(od); }

    // The articles of the set from od up to doo walked (read) for the first time.
    void dodajPosao(qsizetype od, qsizetype doo) { posao_ += linija(od, doo) + (doo - od); }

    // The work done so far, and in all, to the caller.
    void javiNapredak() {
        if (napredak_ && posaoUkupno_ > 0) napredak_(std::min(posao_, posaoUkupno_), posaoUkupno_);
    }

    // The block read ahead, once its read has ended, the caller's events handled meanwhile;
    // null when there is none, or its read failed (the block is then read here). Null with the
    // walk stopped when the caller stopped it meanwhile.
    std::unique_ptr<Blok> preuzmi() {
        if (!predcitanje_) return nullptr;
        Predcitanje& p = *predcitanje_;
        promenjeni_.clear();
        while (!p.gotovo) {
            if (dogadjaji(kDogadjajiMs / 2)) {
                b_.prekinuto = true;
                predcitanje_.reset();
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        p.nit.join();
        if (!p.uspeh) {
            predcitanje_.reset();
            return nullptr;
        }
        std::unique_ptr<Blok> blok = std::move(p.blok);
        rezultat_.insert(p.rezultat);
        cena_.izmeri(p.ms, blok->kraj - p.od, linija(p.od, blok->kraj));
        dodajPosao(p.od, blok->kraj);
        predcitanje_.reset();
        Transakcija citanje(Transakcija::Pocetak::RadneTabele);
        blok->pisac.bezUpisanih();
        citanje.potvrdi();
        return blok;
    }

    // The block's walks: the articles to walk again first, then (when novi) as many of the set
    // as fit in the block's time, a few at a time, each few in a read of its own, with the
    // caller's events between them. What they give is kept, with each article's version read in the same
    // snapshot as its lines; the version of what every article's walk reads is the first read's,
    // so that a change of it during the block's reads counts as one after all of them. False
    // when the caller stopped the walk between two reads (nothing of the block written).
    bool procitaj(Blok& blok, bool novi) {
        QElapsedTimer sat;
        sat.start();
        blok.grupa = ponovo_;
        blok.ponovo = ponovo_.size();
        promenjeni_.clear();
        ponovo_.clear();
        blok.kraj = od_;
        const auto citaj = [&](const QList<qint64>& arts, qsizetype od, qsizetype doo,
                               const std::function<qsizetype(qsizetype)>& koliko) {
            Transakcija citanje(Transakcija::Pocetak::RadneTabele);
            prosetaj(blok.pisac, arts, od, doo, poslednji_, -1, rezultat_, koliko, magacini_);
            if (poCitanjuLinija()) poCitanjuLinija()(arts.mid(od, doo - od));
            QHash<qint64, qint64> v = verzijeArtikala(arts.mid(od, doo - od));
            if (blok.procitano.contains(-1)) v.remove(-1);
            blok.procitano.insert(v);
            citanje.potvrdi();
        };
        if (!blok.grupa.isEmpty()) citaj(blok.grupa, 0, blok.grupa.size(), poCitanju);
        bool stao = false;
        while (novi && blok.kraj < setnji_ && !stao) {
            if (blok.kraj > od_ && milisekundi(sat) >= blokMs_) break;
            // Half of what is left of the block's time, and no more than the time between the
            // caller's events: the articles read together differ in cost.
            const double ms = std::min((blokMs_ - milisekundi(sat)) / 2, kDogadjajiMs);
            const qsizetype deo = cena_.koliko(linijaDo_, blok.kraj, setnji_, ms);
            QElapsedTimer t;
            t.start();
            citaj(setnja_, blok.kraj, blok.kraj + deo, [deo](qsizetype prosetano) { return prosetano == 0 ? deo : 0; });
            cena_.izmeri(milisekundi(t), deo, linija(blok.kraj, blok.kraj + deo));
            dodajPosao(blok.kraj, blok.kraj + deo);
            blok.grupa << setnja_.mid(blok.kraj, deo);
            blok.kraj += deo;
            stao = staje(blok, kDogadjajiMs);
        }
        if (stao) return false;
        Transakcija citanje(Transakcija::Pocetak::RadneTabele);
        blok.pisac.bezUpisanih();
        citanje.potvrdi();
        return true;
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
        for (;;) {
            odmor();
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
            upisano();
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
            odmor();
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
            upisano();
            ++b_.blokova;
            izmeri(milisekundi(sat), kraj - od_);
            Baza::checkpoint();
            posao_ += kraj - od_;
            od_ = kraj;
        }
    }

    const std::function<bool(qsizetype, qsizetype)>& dalje_;
    const std::function<void(const QList<qint64>&)>& uBloku_;
    const std::function<bool()>& izmedju_;
    const std::function<void(qint64, qint64)>& napredak_;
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
    const bool uzOdustajanje_;               // such articles are left undone rather than walked whatever changed
    bool unapred_ = false;                   // whether blocks are read ahead
    bool stani_ = false;                     // the caller stopped the walk
    QList<qint64> linijaDo_;                 // the lines of the set's articles before each place of it
    CenaCitanja cena_;                       // what a read of the set's articles costs
    qint64 posao_ = 0, posaoUkupno_ = 0;     // the work done and in all: each article and its lines
    QElapsedTimer dogadjaja_;                // since the caller's events were last handled
    std::unique_ptr<Predcitanje> predcitanje_;  // the next block's articles of the set, being read ahead
    QElapsedTimer posleUpisa_;               // since the walk's last commit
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

int& cenaZaPredcitanje() {
    static int cena = 1500;
    return cena;
}

std::function<void()>& predUpisom() {
    static std::function<void()> f;
    return f;
}

std::function<void(const QList<qint64>&)>& poCitanjuLinija() {
    static std::function<void(const QList<qint64>&)> f;
    return f;
}

Blokovi prosecneCeneUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                               const std::function<void(const QList<qint64>&)>& uBloku, qsizetype setnji,
                               const QList<qint64>& magacini, bool kartica, const std::function<bool()>& izmedju,
                               const std::function<void(qint64, qint64)>& napredak, bool uzOdustajanje) {
    return SetnjaUBlokovima(artikli, dalje, uBloku, setnji, magacini, kartica, izmedju, napredak, uzOdustajanje).izvrsi();
}

}  // namespace Zalihe
