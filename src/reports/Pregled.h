#pragma once

#include "reports/Izvestaj.h"
#include "reports/Strane.h"

#include <QWidget>

class QPrintPreviewWidget;
class QPrinter;

// The print preview of one report designer: a window that does not block the program, with
// printing and a PDF file. Each designer has one; its next print fills it anew and brings it
// to the front.
namespace Izvestaji {

class Pregled : public QWidget {
    Q_OBJECT
public:
    // Shows the report (as it is now) in its designer's preview window.
    static Pregled* prikazi(const Izvestaj& r);
    // The designer's open preview; null when none is open.
    static Pregled* otvoren(const QString& dizajner);
    ~Pregled() override;

    const Izvestaj& izvestaj() const { return izvestaj_; }
    const Raspored& raspored() const { return raspored_; }
    QPrintPreviewWidget* prikaz() const { return prikaz_; }

public slots:
    void stampaj();
    void pdf();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit Pregled(const QString& dizajner);
    void postavi(const Izvestaj& r);
    void crtajNa(QPrinter* printer);

    Izvestaj izvestaj_;
    Raspored raspored_;
    QPrintPreviewWidget* prikaz_ = nullptr;
    QPrinter* printer_ = nullptr;
};

}  // namespace Izvestaji
