#pragma once

#include "common/Prozor.h"

#include <QDate>
#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

// "Izbor datuma": asks for a period (from-date and to-date) and hands it back in
// Promenljive::IntervalOd / IntervalDo. A window of its own, without a tab. It opens with
// the period chosen last (the settings' period on its first use); OK stores both dates,
// Izlaz (Esc) stores nothing; every way of closing it clears DijalogOtvoren.
class frmInterval : public Prozor {
    Q_OBJECT
public:
    explicit frmInterval(QWidget* roditelj = nullptr);

    // The window kind for the window registry (a window of its own, not an MDI child).
    static void registruj();

    // The pickers DTPicker1(0) (from-date) and DTPicker1(1) (to-date) and their labels
    // Label1(0) and Label1(1), for a caller that adjusts the dialog before it waits.
    QDateEdit* DTPicker1(int indeks) const;
    QLabel* Label1(int indeks) const;
    QPushButton* dugmeOK() const { return cmdOK; }
    QPushButton* dugmeIzlaz() const { return cmdIzlaz; }

public slots:
    void cmdOK_Click();
    void cmdIzlaz_Click();

signals:
    // Raised by OK after both dates are stored, before the dialog unloads.
    void potvrdjen();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Enter in a picker moves on to the next control; true when the key was taken.
    bool DTPicker1_KeyDown(int indeks, int taster);

    QDateEdit* DTPicker1_[2] = {nullptr, nullptr};
    QLabel* Label1_[2] = {nullptr, nullptr};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdIzlaz = nullptr;
};

namespace Funkcije {

// Asks for a period with frmInterval and waits until that dialog closes; other windows
// keep working meanwhile. DijalogOtvoren is set for the windows that still look at it, but
// the wait ends only when this dialog closes, never when another dialog does.
// The period is then in IntervalOd / IntervalDo (after Izlaz: the presets the dialog
// opened with). Returns true when the dialog was closed with OK.
bool IzborDatuma();

// The single-date use: only the to-picker is shown, labelled with natpis ("PDV "), set to
// pocetni (IntervalDo when that is no date). Returns the chosen date only when OK closed the
// dialog; after Izlaz, Esc or an unload by another command none, so the caller changes
// nothing. Either way IntervalDo is put back to the value it held after the dialog loaded,
// so the remembered period stays as it was.
std::optional<QDate> IzborJednogDatuma(const QDate& pocetni = {}, const QString& natpis = QStringLiteral("PDV "));

}  // namespace Funkcije
