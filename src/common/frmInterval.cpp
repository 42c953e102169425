#include "common/frmInterval.h"

#include "common/Formati.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace P = Promenljive;

namespace {

const QString kModul = QStringLiteral("frmInterval");
const QString kIme = QStringLiteral("frmInterval");

// Client area of the window, in twips.
constexpr int kSirina = 1995;
constexpr int kVisina = 1275;


}  // namespace

frmInterval::frmInterval(QWidget* roditelj) : Prozor(kIme, roditelj) {
    // A window of its own, without a taskbar button, which can only be closed.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Izbor datuma"));
    setFont(fontProzora());

    struct Red {
        int vrh;
        const char* natpis;
    };
    const Red redovi[2] = {{0, "Od : "}, {360, "Do : "}};
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(QString::fromUtf8(redovi[i].natpis), this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Twips::postaviGeometriju(l, 0, redovi[i].vrh + 60, 495, 315);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label1_[i] = l;

        QDateEdit* d = Funkcije::PoljeDatuma(this, QStringLiteral("DTPicker1_%1").arg(i));
        d->setMinimumDate(QDate(100, 1, 1));
        Twips::postaviGeometriju(d, 480, redovi[i].vrh, 1335, 315);
        d->installEventFilter(this);
        DTPicker1_[i] = d;
    }
    // Labels are drawn under the pickers they overlap.
    Label1_[0]->lower();
    Label1_[1]->lower();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Twips::postaviGeometriju(cmdOK, 0, 840, 975, 375);
    cmdIzlaz = new QPushButton(QStringLiteral("Izlaz"), this);
    cmdIzlaz->setObjectName(QStringLiteral("cmdIzlaz"));
    Twips::postaviGeometriju(cmdIzlaz, 960, 840, 975, 375);
    // A focused button is pressed by Enter too; neither is the window's default button.
    for (QPushButton* b : {cmdOK, cmdIzlaz}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmInterval::cmdOK_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmInterval::cmdIzlaz_Click);

    setTabOrder(DTPicker1_[0], DTPicker1_[1]);
    setTabOrder(DTPicker1_[1], cmdOK);
    setTabOrder(cmdOK, cmdIzlaz);

    setFixedSize(Twips::uPiksele(kSirina, this), Twips::uPiksele(kVisina, this));
}

void frmInterval::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmInterval; }, false);
}

QDateEdit* frmInterval::DTPicker1(int indeks) const {
    return indeks == 0 || indeks == 1 ? DTPicker1_[indeks] : nullptr;
}

QLabel* frmInterval::Label1(int indeks) const { return indeks == 0 || indeks == 1 ? Label1_[indeks] : nullptr; }

void frmInterval::Form_Load() {
    Procedura p(kModul, QStringLiteral("Form_Load"));
    // A period not chosen yet starts as the settings' working period. Each picker takes the
    // whole date at once, so 29 February shows as stored.
    if (!p.korak([&] {
            if (P::IntervalOd.isNull()) P::IntervalOd = P::DatumOd;
            if (P::IntervalOd.isValid()) DTPicker1_[0]->setDate(P::IntervalOd);
        }))
        return;
    if (!p.korak([&] {
            if (P::IntervalDo.isNull()) P::IntervalDo = P::DatumDo;
            if (P::IntervalDo.isValid()) DTPicker1_[1]->setDate(P::IntervalDo);
        }))
        return;
    DTPicker1_[0]->setFocus();
}

void frmInterval::Form_Unload() {
    // Every way of closing the dialog (OK, Izlaz, Esc, another command) ends the wait.
    P::DijalogOtvoren = false;
}

void frmInterval::cmdOK_Click() {
    Procedura p(kModul, QStringLiteral("cmdOK_Click"));
    // The dates are stored as chosen; a from-date after the to-date is not corrected.
    if (!p.korak([&] { P::IntervalOd = DTPicker1_[0]->date(); })) return;
    if (!p.korak([&] { P::IntervalDo = DTPicker1_[1]->date(); })) return;
    if (!p.korak([&] { emit potvrdjen(); })) return;
    p.korak([&] { istovari(); });
}

void frmInterval::cmdIzlaz_Click() {
    Procedura p(kModul, QStringLiteral("cmdIzlaz_Click"));
    p.korak([&] { istovari(); });
}

bool frmInterval::DTPicker1_KeyDown(int indeks, int taster) {
    if (taster != Qt::Key_Return && taster != Qt::Key_Enter) return false;
    Procedura p(kModul, QStringLiteral("DTPicker1_KeyDown"));
    // Enter moves on without pressing OK: from-date, to-date, then the OK button.
    p.korak([&] {
        if (indeks == 0)
            DTPicker1_[1]->setFocus(Qt::TabFocusReason);
        else
            cmdOK->setFocus(Qt::TabFocusReason);
    });
    return true;
}

bool frmInterval::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        for (int i = 0; i < 2; ++i) {
            if (o != DTPicker1_[i]) continue;
            if (k->key() == Qt::Key_Escape) {
                cmdIzlaz->click();
                return true;
            }
            if (DTPicker1_KeyDown(i, k->key())) return true;
        }
    }
    return Prozor::eventFilter(o, e);
}

void frmInterval::keyPressEvent(QKeyEvent* e) {
    // Izlaz is the window's cancel button: Esc anywhere in the window presses it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdIzlaz->click();
        return;
    }
    Prozor::keyPressEvent(e);
}

namespace Funkcije {

namespace {

// Shows the dialog, lets the caller adjust it, and waits for this dialog to close.
bool izaberi(const std::function<void(frmInterval*)>& podesi) {
    if (!RegistarProzora::postojiVrsta(kIme)) frmInterval::registruj();
    P::DijalogOtvoren = true;
    // A window of its own that the window system keeps above the main window: a click there
    // does not send it behind.
    QPointer<frmInterval> d = qobject_cast<frmInterval*>(RegistarProzora::prikazi(kIme, RegistarProzora::glavni()));
    if (!d) {
        P::DijalogOtvoren = false;
        return false;
    }
    bool potvrdjeno = false;
    const QMetaObject::Connection veza =
        QObject::connect(d, &frmInterval::potvrdjen, d, [&potvrdjeno] { potvrdjeno = true; });
    if (podesi) podesi(d);
    cekajZatvaranje(d);
    QObject::disconnect(veza);
    return potvrdjeno;
}

}  // namespace

bool IzborDatuma() { return izaberi({}); }

std::optional<QDate> IzborJednogDatuma(const QDate& pocetni, const QString& natpis) {
    QDate posleUcitavanja = P::IntervalDo;
    const bool potvrdjeno = izaberi([&](frmInterval* d) {
        posleUcitavanja = P::IntervalDo;
        d->DTPicker1(0)->hide();
        d->Label1(0)->hide();
        d->Label1(1)->setText(natpis);
        if (pocetni.isValid())
            d->DTPicker1(1)->setDate(pocetni);
        else if (P::IntervalDo.isValid())
            d->DTPicker1(1)->setDate(P::IntervalDo);
        d->DTPicker1(1)->setFocus();
    });
    // OK stored the chosen date in IntervalDo; any other way out chose none.
    const QDate izabran = P::IntervalDo;
    P::IntervalDo = posleUcitavanja;
    if (!potvrdjeno) return std::nullopt;
    return izabran;
}

}  // namespace Funkcije
