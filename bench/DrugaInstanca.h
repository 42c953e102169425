#pragma once

#include <QString>
#include <functional>

// Another instance's short saves while f runs, on a connection and a thread of its own that
// waits for the write lock as the program's does: the longest wait for the lock, in
// milliseconds, and how many saves were made.
struct DrugaInstanca {
    double najduze = 0;
    int upisa = 0;
    bool greska = false;
};
DrugaInstanca uzDruguInstancu(const std::function<void()>& f);

// f run once beside another instance's saves; prints f's time and the other's longest wait
// for the write lock (the goal: at most 250 ms) under the given name.
void ispisiCekanjeDrugeInstance(const char* naziv, const std::function<void()>& f);

// Esc typed posleMs into a report's run, as the user types it (into the window that says the
// report is being made, or the window in front before it shows): the milliseconds from the
// key to the report's end (the goal: at most 500 ms); -1 when the report ended before.
double escDoKraja(const std::function<void()>& izvestaj, int posleMs);

// f's time whole, and Esc's time to its end typed at half of it, printed under the given name.
void ispisiEscDoKraja(const char* naziv, double celoMs, const std::function<void()>& izvestaj);

// Workstations of their own: n copies of this program started as {uloga, folder, i, dogovor}
// (dogovor a folder through which they agree). f runs once every copy has said it is ready
// (spremanPaCekaj); then the copies are told to stop (stati) and waited for. Returns -1, or
// the number of a copy that ended before it was ready (f is then not run).
int uzStanice(const QString& uloga, const QString& folder, int n, const QString& dogovor, const std::function<void()>& f);
// In a copy: says it is ready and waits until all are told to start.
void spremanPaCekaj(const QString& dogovor, int redni);
// In a copy: true once the copies are told to stop.
bool stati(const QString& dogovor);
