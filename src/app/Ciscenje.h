#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Procedura;

// Dropping the working tables of processes.
namespace Ciscenje {

// Tells whether the process with this id is running now.
using JeZiv = std::function<bool(qint64)>;

// How many working tables the list holds (this process's own included).
int brojPrivremenih(const QStringList& tabele);
// This process's own tables, for the exit clean-up.
QStringList svoje(const QStringList& tabele, qint64 id);
// Other processes' tables that may go: not this process's, and not of a running
// instance. A working table whose name ends in no digits belongs to nobody and goes too.
QStringList tudje(const QStringList& tabele, qint64 id, const JeZiv& jeZiv);

// Drops the tables one by one; a failing drop shows the procedure's box (Yes: next table).
// Returns how many were dropped.
int obrisi(const QStringList& tabele, Procedura& p);

// At start, without a word: the working tables of processes that no longer run (an instance
// killed or ended without its shut-down), in one write. A working table without a process id
// stays for the offer below. Returns how many were dropped.
int mrtvih(qint64 id, const JeZiv& jeZiv);

// The limit above which the start offers a clean-up.
constexpr int kPrag = 330;

// At exit: this process's own tables, silently.
void izlazno(Procedura& p);
// The menu command: other processes' tables, a log line and the count.
void komanda();
// At start: offers the clean-up when more than kPrag working tables have piled up.
void pocetno(Procedura& p);

}  // namespace Ciscenje
