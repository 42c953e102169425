#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

// The time that stands for a hang in a test's waits: far above what one step needs on a
// loaded machine (a dozen tests at once on two cores), so only a step that never ends reaches it.
constexpr int kRokZastoja = 60000;

// Runs the event loop until uslov holds, ms at most (a hang); whether it holds.
bool cekajDok(const std::function<bool()>& uslov, int ms = kRokZastoja);

// A box or dialog that a failing case leaves open would hang the test: the watchdog closes it
// and fails the test. Each box gets the whole limit for itself, counted from the moment it is
// first seen waiting, so a table of many boxes on a slow machine never adds up to it; the
// time between boxes is not counted at all.
class Cuvar {
public:
    // The box or dialog the user waits on (the active modal widget): a message box is closed
    // by its first button, another dialog is rejected.
    Cuvar();
    // A window of the program while it is loaded (the period dialog), closed by unloading it.
    Cuvar(const QString& prozor, const char* sta);
    Cuvar(const Cuvar&) = delete;
    Cuvar& operator=(const Cuvar&) = delete;

private:
    Cuvar(std::function<QWidget*()> ceka, std::function<void(QWidget*)> zatvori, const char* sta);
    void pogledaj();

    std::function<QWidget*()> ceka_;
    std::function<void(QWidget*)> zatvori_;
    std::string sta_;
    QTimer tajmer_;
    QPointer<QWidget> vidjen_;
    QElapsedTimer od_;
};
