#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QStringList>
#include <QVector>

// A piece of an SQL statement handed from one window to another, with the values bound
// to its "?" placeholders. User text never goes into the text, only into the values.
struct DeoUpita {
    QString sql;
    QVariantList vrednosti;

    DeoUpita() = default;
    DeoUpita(const QString& tekst, QVariantList v = {}) : sql(tekst), vrednosti(std::move(v)) {}
    DeoUpita(const char* tekst) : sql(QString::fromUtf8(tekst)) {}

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    void clear() {
        sql.clear();
        vrednosti.clear();
    }
    // The two pieces one after the other, their values in the same order.
    DeoUpita operator+(const DeoUpita& d) const { return DeoUpita(sql + d.sql, vrednosti + d.vrednosti); }
    DeoUpita& operator+=(const DeoUpita& d) { return *this = *this + d; }
    bool operator==(const DeoUpita& d) const { return sql == d.sql && vrednosti == d.vrednosti; }
};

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
// The national bank's rate-list address, ~kursdatum~ where the date goes; empty: not set.
extern QString KursnaListaURL;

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
// Query parts of the lists: select and from, where, order by, direction (" asc"/" desc").
extern DeoUpita KarSelect, KarWhere, KarOrder, KarSmer;  // result viewer
extern DeoUpita DokSelect, DokWhere, DokOrder, DokSmer;  // registers window
extern DeoUpita ZalSelect, ZalOrder, ZalSmer;            // stock window and price grid
// The stock window's other parts: filters (kinds, stock not zero, text), the two parts no
// window fills, and the price and value columns of the chosen warehouse.
extern DeoUpita ZalFilter, ZalUslov, FilterStanje, FilterVrste, FilterTekst, ZalCene, ZalVrednosti;
// Which documents the article card counts: realised stock documents (true) or orders.
extern bool StvarniDokumenti;
extern DeoUpita ParSelect, ParWhere, ParOrder, ParSmer;  // partners window
extern DeoUpita StavSelect, StavWhere, StavOrder, StavSmer;  // items of the document editors
extern QString Naslov;
// Type-ahead of all list grids: the field of the current column and the characters typed.
extern QString PoljePretrage, TekstPretrage;
extern double FontFaktor;
extern int OcekivaniBroj;
extern QDate IntervalOd, IntervalDo;
extern QString RegID;                     // the selected register ("0" for none)
// The warehouses, note and price list of the register last loaded (by the record editor or
// the document editor); a new register proposes that warehouse.
extern qint64 RegMagacin, RegMagacin2, RegCenovnik;
extern QString RegNapomena;
// Ids of the record a window hands to the record editor for a change.
extern qint64 IzmenaID;                   // article
extern qint64 ValutaID;                   // currency
extern qint64 KEPUID, KIFKUFID;           // tax-book definitions
extern QHash<qint64, QString> RegPrefiks;  // each loaded register's prefix, by id
extern QString IzborRegNG;                // the picker's results, by purpose
extern QString KEPURegistratori, KEPUTipovi, KIFKUFRegistratori;
extern QString AktivnaForma;              // the child window that opened a pop-up menu
// Document editing from the registers window: the list row to return to after a save or a
// delete, the register's highest document number (the editor proposes it plus one), and
// the pick in which the window serves an editor ("vezivanje", "ucitavanje").
extern qint64 PozicijaReda;
extern double SledeciBroj;
extern bool IzborAktivan;
// The stored document open in the document editor (a link pick makes picked costs its children),
// and its d_verzija as the editor read it: the link refuses a receipt changed since.
extern qint64 DokumentID;
extern qint64 DokumentVerzija;
extern QString IzborMod;
// The warehouses by their position in the warehouse lists (name order), as the window that
// lists them last filled them.
extern QVector<qint64> MagacinID, MagacinTip, MagacinProdajni, MagacinNabavni;
extern QStringList MagacinSifra, MagacinAdresa, MagacinGrad;

// The own firm's name as printouts head it, set by printing before it applies a print
// layout file (the "$firma$" of those files).
extern QString FirmaZaglavlje;

// Resets every value to its state at program start (used by tests between runs).
void resetuj();

}  // namespace Promenljive
