#pragma once

#include <QtGlobal>
#include <functional>

// One action's waits for another instance's write lock (a save, with the reads and the short
// writes of corrections it makes before its own write). While an object lives on a thread, that
// thread's connection waits for the lock as usual (Baza::postaviCekanje) until one wait has
// outlasted the whole time; from then on every statement of the action that finds the lock
// taken gives up at once, so the user hears of the other's write after one wait, however many
// writes the action makes. Objects nest: the outermost one's action.
//
// With dogadjaji (the window's events, with no input that could change what the action works
// on), a write that begins while the action runs waits for the lock outside SQLite and runs them
// between its tries, as do the action's own pauses (izmedju()): the window keeps answering
// through the wait. They run only while no transaction is open on the thread's connection and
// never inside their own run, so what they do is never part of the action's write; a statement
// they run that finds the lock taken never waits for it (the action's own begin waits below).
class CekanjeRadnje {
public:
    explicit CekanjeRadnje(std::function<void()> dogadjaji = {});
    ~CekanjeRadnje();
    CekanjeRadnje(const CekanjeRadnje&) = delete;
    CekanjeRadnje& operator=(const CekanjeRadnje&) = delete;

    // The running action's events, if any (none outside an action, inside a transaction or
    // inside their own run): for the action's pauses.
    static void izmedju();
    // True while the running action's events run on this thread (izmedju()).
    static bool uDogadjajima();

    // For tests: how many waits for another's write lock this thread's connection has begun.
    static qint64 zapocetih();
    // For tests: the whole of one wait in milliseconds (0: the usual 10 s).
    static void postaviTrajanje(int ms);
};
