#pragma once

#include <QList>
#include <QString>

// The main window's menu tree: the bar, three hidden entries, and ten hidden roots whose
// items are the pop-up menus of the list windows.
struct StavkaMenija {
    QString ime;        // mnuUlazIzlaz; its command is mnuUlazIzlaz_Click
    QString roditelj;   // empty for the bar
    QString naslov;
    bool skrivena = false;
    bool onemogucena = false;
    QString precica;    // "F1"
    bool listaProzora = false;
};

// Every item in tree order (a parent comes before its items).
const QList<StavkaMenija>& meniGlavni();
