#pragma once

#include <QList>
#include <QString>

// The business-year split: three folders named after the old year ("Dokumenti roba 2023",
// "Dokumenti nivelacije 2023", "Dokumenti izvodi 2023") take every top-level register of
// the goods families (U, I, P), of price levelling (N) and of bank statements (B), so the
// old year's registers and documents stand together; new empty registers are opened for
// the registers the user ticks.
namespace PoslovnaGodina {

struct Rezultat {
    qint64 roba = 0;        // the new folders' ids
    qint64 nivelacije = 0;
    qint64 izvodi = 0;
    int premesteno = 0;     // registers moved under them
    QList<qint64> novi;     // the new empty registers, in the order they were opened
};

// A year is four digits.
bool ispravnaGodina(const QString& godina);

// The ids of a picker's list ("0,12,13"), without the root's 0 and without duplicates.
QList<qint64> idsIzSpiska(const QString& spisak);

// The data part of the split, one transaction: the three folders, the moves, and a new
// empty register for each id of otvoriNove that the split moved into the year's folders
// (directly or below a moved register). A new register copies the old one's settings,
// name and prefix; it stands under the new copy of its parent when that parent was
// ticked too, otherwise at the top level. Other ids (G and PRO registers, earlier years'
// folders and what they hold) get none: those registers stay in use where they are.
// Throws GreskaIzuzetak (nothing written) on a bad year or a failing statement.
Rezultat razdvoji(const QString& godina, const QList<qint64>& otvoriNove);

// The menu command "Razdvajanje poslovne godine": asks, takes the year, lets the user
// tick the registers in frmRegIzbor and splits. Refused while another instance of the
// program runs on the database.
void mnuOstaloBazaPoslovnaGodina_Click();

}  // namespace PoslovnaGodina
