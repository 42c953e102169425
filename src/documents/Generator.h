#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

// Test data: goods-out documents generated into a register, for every partner, a number of
// passes over the partners. Each document is one write: its header, its lines (one per
// article at quantity 10, or one service line when the register keeps no goods) and its
// partner card entry when the register posts one. Other register types get nothing
// written. The clock and the pause between documents are handed in, so that tests and
// benches run without waiting.
namespace Generator {

struct Sat {
    std::function<QDate()> danas = [] { return QDate::currentDate(); };
    std::function<QTime()> vreme = [] { return QTime::currentTime(); };
    // Waits the given number of seconds before a document (the list is shown meanwhile);
    // false stops the generator (what showed the list is gone).
    std::function<bool(int)> pauza = [](int) { return true; };
    // Progress: pass, passes, partner position, last position.
    std::function<void(int, int, int, int)> napredak = [](int, int, int, int) {};
    // A document was written (its id), its write committed.
    std::function<void(qint64)> napisan = [](qint64) {};
};

struct Registar {
    bool postoji = false;
    bool radi = false;  // the register moves stock or posts to cards: the generator has work
};
Registar proveri(qint64 registar);

// Reads the answer to "Broj dokumenata po partneru:" (a whole number, a fraction rounded)
// and to the pause in seconds; false when either is no number.
bool procitaj(const QString& brojTekst, const QString& pauzaTekst, int& n, int& sekundi);

// Generates n passes; returns the number of documents written. A failing document is
// rolled back whole and throws the program's error.
int generisi(qint64 registar, int n, int sekundi, const Sat& sat = {});

}  // namespace Generator
