/*
 * Opens a deferred transaction, or a savepoint when a Transakcija is already open, and rolls it
 * back on destruction unless potvrdi ran first.
 */
#include "common/UpisPrivremenih.h"

#include "data/Baza.h"

#include <QSqlQuery>

UpisPrivremenih::UpisPrivremenih() {
    if (Transakcija::dubina() > 0) unutar_.emplace();
    else Sql::izvrsi(QStringLiteral("BEGIN DEFERRED"));
}

UpisPrivremenih::~UpisPrivremenih() {
    if (unutar_) return;  // the savepoint rolls back by itself unless it was released
    if (zavrsena_ || !Baza::otvorena()) return;
    QSqlQuery q(Baza::veza());
    q.exec(QStringLiteral("ROLLBACK"));
}

void UpisPrivremenih::potvrdi() {
    if (unutar_) {
        unutar_->potvrdi();
        return;
    }
    if (zavrsena_) return;
    Sql::izvrsi(QStringLiteral("COMMIT"));
    // Set only after COMMIT, so if that throws, the destructor still rolls back.
    zavrsena_ = true;
}
