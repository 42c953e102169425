/*
 * Keeps one tab per window, keyed by the window's name, and turns clicks, other user selections
 * and selections by code into the one signal klik(). The procedures in Funkcije look up a form's
 * tab by that name on the strip held in g_glavna. Positions count from 1 with 0 for "absent",
 * while QTabBar counts from 0, so the methods subtract one before calling it.
 */
#include "common/TabStrip.h"

#include "common/Procedura.h"
#include "common/Prozor.h"

#include <QPointer>

namespace {
// Becomes null by itself when the strip is destroyed, so the tab procedures then return early.
QPointer<TabStrip> g_glavna;
const QString kModul = QStringLiteral("Funkcije");
}  // namespace

TabStrip::TabStrip(QWidget* roditelj) : QTabBar(roditelj) {
    setExpanding(false);
    setDocumentMode(true);
    // A click, also on the tab already selected, is a click.
    connect(this, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i < 0) return;
        {
            // With the tab already current, QTabBar has nothing left to change after this handler,
            // so one click raises klik() once, not twice.
            const QSignalBlocker b(this);
            setCurrentIndex(i);
        }
        emit klik();
    });
    // So is every other change of the selection by the user (the mouse wheel, the arrow
    // keys), so the selected tab always belongs to the active window. Changes made by code
    // block the signal and raise klik() themselves where they select.
    connect(this, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0) emit klik();
    });
}

bool TabStrip::dodaj(const QString& k, const QString& n) {
    if (pozicijaKljuca(k) > 0) return false;
    // The first tab added to an empty strip becomes current at once; the blocker keeps that from
    // raising klik().
    const QSignalBlocker b(this);
    const int i = addTab(n);
    setTabData(i, k);
    istaknute_.insert(i, false);
    return true;
}

void TabStrip::ukloni(int pozicija) {
    if (pozicija < 1 || pozicija > count()) return;
    // Removing the current tab makes a neighbour current, which raises no klik() here. The flag at
    // the same index goes too, so istaknute_ stays parallel to the tabs.
    const QSignalBlocker b(this);
    removeTab(pozicija - 1);
    istaknute_.removeAt(pozicija - 1);
}

void TabStrip::ukloniSve() {
    while (count() > 0) ukloni(count());
}

QString TabStrip::kljuc(int pozicija) const { return tabData(pozicija - 1).toString(); }

int TabStrip::pozicijaKljuca(const QString& k) const {
    for (int i = 0; i < count(); ++i)
        if (tabData(i).toString() == k) return i + 1;
    return 0;
}

void TabStrip::izaberi(int pozicija) {
    if (pozicija < 1 || pozicija > count()) return;
    {
        const QSignalBlocker b(this);
        setCurrentIndex(pozicija - 1);
    }
    emit klik();
}

bool TabStrip::istaknuta(int pozicija) const {
    return pozicija >= 1 && pozicija <= istaknute_.size() && istaknute_[pozicija - 1];
}

void TabStrip::istakni(int pozicija, bool da) {
    if (pozicija < 1 || pozicija > istaknute_.size()) return;
    istaknute_[pozicija - 1] = da;
    // An invalid QColor gives the tab its default text colour back.
    setTabTextColor(pozicija - 1, da ? palette().color(QPalette::Highlight) : QColor());
}

void TabStrip::ocistiIsticanja() {
    for (int i = 1; i <= count(); ++i) istakni(i, false);
}

TabStrip* TabStrip::glavna() { return g_glavna; }

void TabStrip::postaviGlavnu(TabStrip* t) { g_glavna = t; }

namespace Funkcije {

// True while izaberi() runs below, so a slot called directly by klik() can tell these selections
// from the user's.
bool TabPromena = false;

int TabsMainAdd(Prozor* form) {
    Procedura p(kModul, QStringLiteral("TabsMainAdd"));
    TabStrip* t = TabStrip::glavna();
    if (!t || !form) return 0;
    int rezultat = 0;
    TabPromena = true;
    if (!p.korak([&] {
            if (!t->dodaj(form->Name(), form->Caption()))
                throw GreskaIzuzetak(35602, QStringLiteral("Ključ nije jedinstven u kolekciji"));
        }))
        return rezultat;
    // dodaj() appends, so the count is also the new tab's position.
    rezultat = t->brojTabova();
    t->izaberi(rezultat);
    TabPromena = false;
    return rezultat;
}

void TabsMainSelected(Prozor* form) {
    TabStrip* t = TabStrip::glavna();
    if (!t || !form) return;
    t->ocistiIsticanja();
    TabPromena = true;
    if (const int i = t->pozicijaKljuca(form->Name())) t->izaberi(i);
    TabPromena = false;
}

void TabsMainNaslov(Prozor* form) {
    TabStrip* t = TabStrip::glavna();
    if (!t || !form) return;
    if (const int i = t->pozicijaKljuca(form->Name())) t->setTabText(i - 1, form->Caption());
}

void TabsMainRemove(Prozor* form) {
    TabStrip* t = TabStrip::glavna();
    if (!t || !form) return;
    if (const int i = t->pozicijaKljuca(form->Name())) t->ukloni(i);
}

}  // namespace Funkcije
