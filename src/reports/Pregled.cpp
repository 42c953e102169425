/*
 * Keeps at most one open preview window per report name. prikazi() finds or makes the window, lays
 * the report out through postavi() and brings it to the front. The layout kept in raspored_ feeds
 * both the screen preview and the print command, while pdf() hands the report itself to
 * upisiPdf(). A window deletes itself once closed, and closeEvent() takes it out of the shared
 * table of open previews before that happens.
 */
#include "reports/Pregled.h"

#include "common/Dijalozi.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Izvestaji {

namespace {
// The table only watches the windows and does not own them: a QPointer turns null when its window
// is deleted, so an entry left behind never dangles.
QHash<QString, QPointer<Pregled>>& otvoreni() {
    static QHash<QString, QPointer<Pregled>> h;
    return h;
}
}  // namespace

Pregled::Pregled(const QString& dizajner) : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("Pregled") + dizajner);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* sloj = new QVBoxLayout(this);
    auto* dugmad = new QHBoxLayout;
    auto dugme = [&](const QString& ime, const QString& natpis) {
        auto* b = new QPushButton(natpis, this);
        b->setObjectName(ime);
        dugmad->addWidget(b);
        return b;
    };
    QPushButton* stampa = dugme(QStringLiteral("cmdStampa"), QStringLiteral("Štam&pa"));
    QPushButton* pdfDugme = dugme(QStringLiteral("cmdPdf"), QStringLiteral("&PDF"));
    QPushButton* vece = dugme(QStringLiteral("cmdVece"), QStringLiteral("&+"));
    QPushButton* manje = dugme(QStringLiteral("cmdManje"), QStringLiteral("&-"));
    dugmad->addStretch();
    QPushButton* zatvori = dugme(QStringLiteral("cmdZatvori"), QStringLiteral("&Zatvori"));
    sloj->addLayout(dugmad);

    // QPrinter is no QObject, so the window cannot own it as a child; the destructor deletes it.
    // Full page puts the origin at the paper's edge, as in stampaj(), so one layout suits both.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setFullPage(true);
    prikaz_ = new QPrintPreviewWidget(printer, this);
    printer_ = printer;
    sloj->addWidget(prikaz_, 1);
    connect(prikaz_, &QPrintPreviewWidget::paintRequested, this, &Pregled::crtajNa);
    connect(stampa, &QPushButton::clicked, this, &Pregled::stampaj);
    connect(pdfDugme, &QPushButton::clicked, this, &Pregled::pdf);
    connect(vece, &QPushButton::clicked, prikaz_, [this] { prikaz_->zoomIn(); });
    connect(manje, &QPushButton::clicked, prikaz_, [this] { prikaz_->zoomOut(); });
    connect(zatvori, &QPushButton::clicked, this, &QWidget::close);
    resize(900, 1000);
}

Pregled::~Pregled() {
    // The preview lets go of the printer it draws on before the printer goes.
    delete prikaz_;
    delete printer_;
}

Pregled* Pregled::otvoren(const QString& dizajner) { return otvoreni().value(dizajner).data(); }

Pregled* Pregled::prikazi(const Izvestaj& r) {
    // operator[] adds a null entry for a name not met before, so the one test below covers both a
    // first print and a window already gone.
    QPointer<Pregled>& p = otvoreni()[r.ime];
    if (!p) p = new Pregled(r.ime);
    p->postavi(r);
    p->show();
    p->raise();
    p->activateWindow();
    return p;
}

void Pregled::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (!e->isAccepted()) return;
    // A closed preview is deleted later by the event loop: from now on it is no designer's
    // open preview, so the next print makes a new one instead of filling this one.
    QHash<QString, QPointer<Pregled>>& h = otvoreni();
    for (auto it = h.begin(); it != h.end();) {
        if (it.value() == this) it = h.erase(it);
        else ++it;
    }
}

// The order matters: updatePreview() makes the widget ask for its pages again through crtajNa(),
// which draws raspored_ in the printer's orientation, so both must be new by then.
void Pregled::postavi(const Izvestaj& r) {
    izvestaj_ = r;
    raspored_ = rasporedi(izvestaj_);
    // A report scaled to fit the paper says so in the title.
    setWindowTitle(r.naslov + napomenaMere(raspored_));
    printer_->setPageOrientation(r.polozeno ? QPageLayout::Landscape : QPageLayout::Portrait);
    prikaz_->updatePreview();
}

void Pregled::crtajNa(QPrinter* printer) { crtaj(raspored_, *printer, izvestaj_.polozeno); }

// Prints the layout already shown, on a printer of its own, so what is chosen in the dialog leaves
// the preview's printer as it was.
void Pregled::stampaj() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageOrientation(izvestaj_.polozeno ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (Dijalozi::prekinuto()) return;
    QPrintDialog d(&printer, this);
    // The dialog's loop is a wait of the print command; a signal's shut-down cancels it.
    if (Dijalozi::izvrsi(&d) == QDialog::Accepted) crtaj(raspored_, printer, izvestaj_.polozeno);
}

void Pregled::pdf() {
    const QString put = Dijalozi::tekuci().snimiFajl(QStringLiteral("PDF"), QStringLiteral("PDF (*.pdf)|*.pdf"),
                                                     izvestaj_.naslov + QStringLiteral(".pdf"));
    // An empty path ends the command without a message; only a failed write shows one, with the
    // reason upisiPdf() gave.
    if (put.isEmpty()) return;
    QString razlog;
    if (!upisiPdf(izvestaj_, put, &razlog))
        Dijalozi::tekuci().poruka(QStringLiteral("Fajl %1 nije zapisan: %2.").arg(QDir::toNativeSeparators(put), razlog));
}

}  // namespace Izvestaji
