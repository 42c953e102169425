#pragma once

#include "common/Procedura.h"

#include <exception>
#include <optional>
#include <utility>

// A fill of the connection's own temporary tables (temp.*) as one transaction that takes no
// write lock on the database: at the outermost level it begins DEFERRED, so a report that
// only reads the database neither waits behind another instance's write nor holds one up
// (in WAL mode readers do not wait for a writer). Inside another write it is a savepoint of
// that write. Nothing run inside may open a Transakcija of its own, nor write a table of
// the file (that would ask for the write lock in the middle of a read).
class UpisPrivremenih {
public:
    UpisPrivremenih();
    ~UpisPrivremenih();
    UpisPrivremenih(const UpisPrivremenih&) = delete;
    UpisPrivremenih& operator=(const UpisPrivremenih&) = delete;
    void potvrdi();

private:
    std::optional<Transakcija> unutar_;  // the savepoint inside a caller's write
    bool zavrsena_ = false;
};

// As Procedura::upis for such a fill: f runs in one UpisPrivremenih, committed when f ends
// normally; a failure rolls it back and shows the procedure's box. True when it committed.
template <class F>
bool upisPrivremenih(Procedura& p, F&& f) {
    if (p.zavrsena()) return false;
    try {
        UpisPrivremenih t;
        std::forward<F>(f)();
        t.potvrdi();
        return true;
    } catch (const GreskaIzuzetak& e) {
        p.greska(e.greska());
    } catch (const std::exception& e) {
        p.greska(Greska{BrojGreske::NevazeciArgument, QString::fromUtf8(e.what())});
    }
    return false;
}
