#pragma once

#include <QDate>

// What the registers window asks of the document editor whose pick ("ucitavanje") adds the
// lines of another document: the editor implements it, the registers window finds it among
// the open windows by the editor's name and drives it only through these calls.
class PrijemIzbora {
public:
    virtual ~PrijemIzbora() = default;
    // Stores the row being edited before the pick changes the working rows; false when it
    // could not be stored (said in its box).
    virtual bool sacuvajTekuciRed() = 0;
    // The date of the document being edited: the cost lines a pick adds take it.
    virtual QDate datumDokumenta() const = 0;
    // The price the editor's net values are computed from ("nc" or "pc"); empty when its
    // rows have no net value.
    virtual QString vrstaCene() const = 0;
    // After a pick added lines: the articles with a quantity listed, both grids read afresh.
    virtual void prikaziUcitano() = 0;
};
