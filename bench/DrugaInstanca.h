#pragma once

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
