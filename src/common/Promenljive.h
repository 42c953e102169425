#pragma once

#include <QDate>
#include <QHash>
#include <QString>

// The settings and the hand-over values through which the windows talk to each other.
// A window reads what it was handed when it loads and keeps its own copy.
namespace Promenljive {

// The program's folder: ravo.ini, db/, settings/, print/, help/ and the other files.
extern QString ProgramFolder;

// Settings (ravo.ini)
extern qint16 FirmaID;
extern QString DefaultPorez;  // kept as written in the file
extern qint16 Decimale;
extern QString Baza;
extern QString ConnString;
extern QString DummySQL;
extern QString InoValuta;
extern QString DomValuta;
extern QString DefaultMagacin;
extern QDate DatumOd;
extern QDate DatumDo;
extern QString PDVDatumPolje;

// The running instance
extern qint64 ProcesID;
extern bool PrvoPokretanje;

// Captions of the article columns
extern QString AliasSifra, AliasNaziv, AliasJM, AliasAJM, AliasPorez, AliasMemo, AliasVrsta;

// Hand-over values
extern QString Mod;
extern QString Vrsta;
extern bool DijalogOtvoren;
extern QString RegGrupa;
extern QString KarSelect, KarWhere, KarOrder, KarSmer, Naslov;
extern double FontFaktor;
extern int OcekivaniBroj;
extern QDate IntervalOd, IntervalDo;
extern QString RegID;                     // the selected register ("0" for none)
extern QHash<qint64, QString> RegPrefiks;  // each loaded register's prefix, by id
extern QString IzborRegNG;                // the picker's results, by purpose
extern QString KEPURegistratori, KEPUTipovi, KIFKUFRegistratori;
extern QString AktivnaForma;              // the child window that opened a pop-up menu

// Resets every value to its state at program start (used by tests between runs).
void resetuj();

}  // namespace Promenljive
