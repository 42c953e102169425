#pragma once

#include <functional>

class QObject;

// SIGTERM and SIGINT, handled from the first moment of the start: the handler only writes
// a byte into a socket pair (non-blocking, closed on exec); the program reads it in its
// event loop, or polls it between the steps of the start-up, and runs the usual shut-down.
namespace Signali {

// Installs the handlers and a notifier owned by roditelj that calls naSignal whenever a
// signal arrives while an event loop runs (a box's included). False when they could not be
// installed.
bool postavi(QObject* roditelj, std::function<void()> naSignal);

// True once a signal has arrived; reads what is waiting without blocking.
bool stigao();

}  // namespace Signali
