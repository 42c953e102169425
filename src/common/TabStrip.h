#pragma once

#include <QTabBar>

class Prozor;

// The strip of open windows under the main window's menu. Each tab is keyed by the name
// of its window; tabs are numbered from 1. Selecting a tab, by code or by a click, raises
// klik() at once; so does a change of the selection by the mouse wheel or the arrow keys.
class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* roditelj = nullptr);

    int brojTabova() const { return count(); }
    // Adds a tab at the end; false when the key is already in the strip.
    bool dodaj(const QString& kljuc, const QString& naslov);
    void ukloni(int pozicija);
    void ukloniSve();
    QString kljuc(int pozicija) const;
    QString naslov(int pozicija) const { return tabText(pozicija - 1); }
    int pozicijaKljuca(const QString& kljuc) const;  // 0 when absent
    int izabrana() const { return currentIndex() + 1; }
    void izaberi(int pozicija);
    bool istaknuta(int pozicija) const;
    void istakni(int pozicija, bool da);
    void ocistiIsticanja();

    // The strip of the main window, which the tab procedures work on.
    static TabStrip* glavna();
    static void postaviGlavnu(TabStrip* t);

signals:
    void klik();

private:
    QList<bool> istaknute_;
};

// The tab procedures every window with a tab calls: on load, on activation, on unload.
namespace Funkcije {
extern bool TabPromena;
int TabsMainAdd(Prozor* form);
void TabsMainSelected(Prozor* form);
void TabsMainRemove(Prozor* form);
// The window's tab takes the window's caption as it is now (a window that shows another
// family under another name).
void TabsMainNaslov(Prozor* form);
}  // namespace Funkcije
