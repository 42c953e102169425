#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class QKeyEvent;
class QObject;
class QWidget;

// The report runner. A report's rows are made in a worker thread, on a connection of the
// worker's own that is kept from one report to the next, while the program goes on in its
// ordinary event loop: its windows repaint, its timers, queued calls and boxes run beside the
// report on the program's connection, never inside the report's statements. Once the rows
// have taken longer than a second, a window says the report is being made (it blocks no
// window, waits while a box shown beside the report is in front, and goes as soon as the rows
// are made); Esc (at any moment of the run, typed into that window or into a window that was
// open when the report began) or the window's button stops the statement at hand at once,
// and the statements after it do not begin: the report's write is dropped, the procedure ends
// without an error box and no viewer opens. The windows that were open when the report began
// take no other keys and clicks meanwhile; the window system's close of one of them (the main
// window's close box) stops the report and is carried out once its command has returned to
// the event loop (PosleKomande).
//
// Each report starts from the program's working tables as they are defined (not their rows);
// the tables the report writes come over into the program's connection, rows in order, once
// the worker has ended, so the viewer and the printouts read them as before.
namespace PrekidIzvestaja {

// Runs f in one transaction over the worker's own temporary tables (it writes nothing else)
// and waits for it as described above. Throws the program's error: the fill's own, or error
// Prekid when the user stopped it. Inside a write of the program's connection, or outside the
// GUI thread, f runs here on the connection at hand, as a report did before.
//
// mesto names the report's call in the program (any address of its own). A report so named
// that was short the last time runs here first, on the program's connection, without the
// worker's fixed cost, for at most a quarter of the threshold (and never over 250 ms, so Esc
// typed meanwhile finds it ended within half a second): once that is out its write is dropped
// and it is made in the worker as above. One found long begins in the worker.
void izvrsi(const std::function<void()>& f, const void* mesto = nullptr);

// Work on the GUI thread in steps (a list read on to a row far down): korak is called until
// it returns false. Between its steps the windows go on as beside a report: they repaint, the
// windows open at the start take no keys and clicks, Esc typed into one of them stops the work
// (as do Esc and the button of the window that, past the threshold, says poruka; its object
// name is ime), and the close of one of them stops it and is carried out once the caller has
// returned to the event loop. True when korak ended it, false when the user stopped it.
bool uKoracima(const QString& ime, const QString& poruka, const std::function<bool()>& korak);

// Keys typed while work in steps runs, kept instead of dropped. While one is alive on the GUI
// thread, every key pressed into the windows open when the work began, Esc alone excepted (it
// still stops the work; clicks stay blocked), is kept in the order typed; a key typed into the
// waiting window counts as typed into cilj. The outermost one alive keeps them all: one made
// while it lives (by a key it hands on) adds to it. predaj() hands them on in order, once its
// caller's own key is done, each to the window or widget it was typed into; keys typed during
// work that a handed key starts come after the others. Work the user stops drops what was kept
// (the Esc stops what was typed with it).
struct Zadrzano;
class ZadrzaniTasteri {
public:
    explicit ZadrzaniTasteri(QWidget* cilj);
    ~ZadrzaniTasteri();
    ZadrzaniTasteri(const ZadrzaniTasteri&) = delete;
    ZadrzaniTasteri& operator=(const ZadrzaniTasteri&) = delete;
    void predaj();

private:
    std::unique_ptr<Zadrzano> z_;  // null in one made while another keeps
};

// How long the rows are made before the window shows (1000 ms; tests shorten it).
void postaviPrag(int ms);
int prag();

// True while a report is being made.
bool uToku();

// Stops every report being made (the shut-down on a signal): each one's command goes on as
// after Esc.
void prekiniSve();

}  // namespace PrekidIzvestaja
