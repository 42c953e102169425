#pragma once

#include "common/PrekidIzvestaja.h"
#include "data/Baza.h"
#include "data/Greska.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <typeinfo>
#include <utility>

// How a procedure tells the user of a failing step.
enum class OblikGreske {
    Dugi,               // Yes/No, title "Greška <n>", names the procedure and its module
    Kratki,             // Yes/No, "Greška : <n> <opis>"
    KratkiBezBroja,     // Yes/No, the description alone
    Obavestenje,        // OK, "<n> <opis>", goes on
    ObavestenjeCrta,    // OK, "<n> - <opis>", goes on
    ObavestenjeSpojeno, // OK, "<n><opis>", goes on; error 438 shows nothing
    ObavestenjeGreska,  // OK, "Greška : <n> <opis>", goes on
    Opis,               // OK, the description, goes on
    OpisPaKraj,         // OK, the description, the procedure ends
};

// Shows the error box of the given form. Returns true when the procedure goes on
// (Yes, or a notice form), false when it ends (No, or the form that ends it).
bool prikaziGresku(const Greska& g, OblikGreske oblik, const QString& procedura, const QString& modul);

// A procedure as a named sequence of steps. A failing step (one that throws) shows the
// procedure's error box; Yes goes on with the next step, No leaves the procedure. A failure
// nothing can go on after (Greska::bezNastavka) shows its description in an OK box and
// leaves the procedure.
// Once left, further steps do not run.
//
// Yes goes on only past steps that write nothing. A write of several statements is one
// upis(): it runs in one transaction, and a failure anywhere in it rolls all of it back,
// shows the box and ends the procedure whatever the answer. No box is shown while a write
// is open: a step (or a nested write, or greska()) that fails inside someone's write ends
// its procedure and throws the error on, so the write fails and shows it after rolling back.
//
//   Procedura p(QStringLiteral("frmMain"), QStringLiteral("mnuCas_Click"));
//   if (!p.korak([&] { ... })) return;
//   if (!p.upis([&] { ...; ...; Funkcije::UpisiLog(...); })) return;
class Procedura {
public:
    Procedura(QString modul, QString ime, OblikGreske oblik = OblikGreske::Dugi)
        : modul_(std::move(modul)), ime_(std::move(ime)), oblik_(oblik) {}

    // The name the long box shows from now on (a procedure naming itself).
    void imenuj(const QString& ime) { ime_ = ime; }
    const QString& ime() const { return ime_; }
    // Error numbers for which this procedure shows no box and goes on.
    void bezPoruke(qint32 broj) { tihi_ << broj; }
    // A failure because another workstation holds the file's write lock is told by its
    // description alone in an OK box, and ends the procedure: a save, whose write rolled back
    // and whose work stays in its window for another try, has no "go on" to ask about.
    void zauzetuKaziOpisom() { zauzetaOpisom_ = true; }

    template <class F>
    bool korak(F&& f) {
        if (kraj_) return false;
        try {
            std::forward<F>(f)();
            return true;
        } catch (const GreskaIzuzetak& e) {
            return obradi(e.greska());
        } catch (const std::exception& e) {
            return obradi(Greska{BrojGreske::NevazeciArgument, QString::fromUtf8(e.what())});
        }
    }

    // A write: f runs inside one Transakcija, committed only when f ends normally. On a
    // failure the transaction is rolled back before the box is shown, and the procedure
    // ends (further steps do not run) whatever the answer. True when the write committed.
    template <class F>
    bool upis(F&& f) {
        return upisi(Transakcija::Pocetak::Upis, std::forward<F>(f));
    }

    // A write nobody waits for (a tidying that a later call does as well): as upis, but it
    // takes the write lock only when it is free at once. When another instance holds it,
    // nothing is written, no box is shown, the procedure goes on, and false is returned.
    template <class F>
    bool upisAkoJeSlobodno(F&& f) {
        bool pocela = false;
        const bool uspeh = doKraja([&] {
            Transakcija t(Transakcija::Pocetak::UpisAkoJeSlobodno);
            if (!(pocela = t.pocela())) return;
            std::forward<F>(f)();
            t.potvrdi();
        });
        return uspeh && pocela;
    }

    // A report's rows written into the connection's own temporary tables: as upis, but the
    // transaction takes no write lock on the database, so the report neither waits for
    // another instance's save nor fails behind it. f writes nothing but temporary tables.
    template <class F>
    bool radneTabele(F&& f) {
        return upisi(Transakcija::Pocetak::RadneTabele, std::forward<F>(f));
    }

    // A report's rows made in its own temporary tables on a connection of the report's own in
    // a worker thread, the program's event loop running meanwhile, and taken over into this
    // connection's tables when done (PrekidIzvestaja): as radneTabele otherwise. f reads the
    // database and writes nothing but temporary tables; it touches no window. False when it
    // failed (its box shown) or the user stopped it (no box).
    template <class F>
    bool izvestaj(F&& f) {
        return doKraja([&f] {
            const std::function<void()> posao = [&f] { f(); };
            // Each report's call has a type of its own: it names the report's place.
            PrekidIzvestaja::izvrsi(posao, &typeid(F));
        });
    }

    // Reports a failure found without an exception (the same box, the same outcome).
    bool greska(const Greska& g) { return kraj_ ? false : obradi(g); }

    bool zavrsena() const { return kraj_; }
    // True once any step of this procedure has failed.
    bool imaGresaka() const { return brojGresaka_ > 0; }

private:
    template <class F>
    bool upisi(Transakcija::Pocetak pocetak, F&& f) {
        return doKraja([&] {
            Transakcija t(pocetak);
            std::forward<F>(f)();
            t.potvrdi();
        });
    }

    // Runs f; a failure shows its box (after f's write has rolled back) and ends the procedure
    // whatever the answer.
    template <class F>
    bool doKraja(F&& f) {
        if (kraj_) return false;
        try {
            f();
            return true;
        } catch (const GreskaIzuzetak& e) {
            obradi(e.greska());
        } catch (const std::exception& e) {
            obradi(Greska{BrojGreske::NevazeciArgument, QString::fromUtf8(e.what())});
        }
        kraj_ = true;
        return false;
    }

    bool obradi(const Greska& g);

    QString modul_;
    QString ime_;
    OblikGreske oblik_;
    QList<qint32> tihi_;
    bool kraj_ = false;
    bool zauzetaOpisom_ = false;
    int brojGresaka_ = 0;
};
