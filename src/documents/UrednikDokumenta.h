#pragma once

#include "documents/Snimanje.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// The document editor's state and its working tables.
//
//   StanjeDokumenta  what the editor holds of the document it edits: the mode ("new" or
//                    "chg"), the stored document's id, its register (taken, for a stored
//                    document, from the document's own d_reg) and the register's profile,
//                    and the header as chosen: the 64-bit ids of partner, warehouse, price
//                    list, currency, VAT type and, in a work order, product and bill. The
//                    ids are the editor's own state, kept beside the lists' items; the save
//                    reads them from here, never from a list position.
//   TrajnoStanje     what the editor keeps from one opening to the next while the program
//                    runs (the product of the work order last opened for a change).
//   RadneTabele      the process's item table tmpui<ProcesID> (one row per article; a
//                    document's lines are the rows whose t_kol is not 0) and cost table
//                    tmpdod<ProcesID>: their names, bringing tmpui up to date with the
//                    articles added and deleted since it was filled, and the reset that
//                    every opening starts with.
namespace Urednik {

// The kind of document, from the register's r_tip, r_rob and family.
enum class Vrsta {
    RobaUlaz,     // goods received: r_tip "U", r_rob true
    RobaIzlaz,    // goods issued: "I", r_rob true
    Nivelacija,   // price levelling: "N", r_rob true
    UslugeUlaz,   // services received (costs): r_rob false, r_tip other than "I"
    UslugeIzlaz,  // services issued: "I", r_rob false
    RadniNalog,   // work order: family "pro" (r_tip "PRO")
};

// The register a document is written in, as the editor uses it.
struct Profil {
    bool postoji = false;
    qint64 registratorId = 0;
    QString regTip;          // r_tip, upper case: "U", "I", "N", "PRO"
    bool roba = false;       // r_rob
    qint64 regTipPdv = 0;    // r_tippdv: the VAT type a new document proposes
    qint64 regMagacin = 0;   // r_mag: the warehouse a new document proposes
    qint64 regCenovnik = 0;  // r_cen, 0 when empty
    QString regNapomena;     // r_nap: the note a new document starts with
    QString naziv;           // r_naziv, the window's caption
    Vrsta vrsta = Vrsta::RobaUlaz;

    bool radniNalog() const { return vrsta == Vrsta::RadniNalog; }
    bool robni() const { return roba && !radniNalog(); }
    // The price the net value is computed from: "nc" for goods received, "pc" for issued
    // and levelling documents, empty for a work order.
    QString vrstaCene() const;
};

// The kind of a register's document; a work order by its family or r_tip "PRO".
Vrsta vrstaDokumenta(const QString& rTip, bool rRob, bool radniNalog);
// Reads the register's profile; postoji false when the register does not exist.
Profil profil(qint64 registratorId);

struct StanjeDokumenta {
    QString mod;             // "new" or "chg"
    qint64 dokumentId = 0;   // the stored document (mode "chg"), 0 for a new one
    qint64 verzija = 0;      // its d_verzija as opened: the save refuses when it has moved
    Profil profil;

    // Header.
    QString broj, broj2;
    QString predlozeniBroj;  // the number a new document was proposed (empty: none)
    QDate datum, datum2;     // datum2 may be empty
    QDate rokDatum;          // d_val: due date, and a work order's closing date
    bool zatvoren = true;    // a work order's closing date is ticked
    int rokPlacanja = 0;     // days from datum to the due date
    double kurs = 1;
    bool devizneCene = false;
    double rabat = 0;        // the discount last applied to the article rows
    QString napomena;
    double uvozOsnovica = 0, uvozPdv = 0;

    qint64 partnerId = 0;    // 0: none chosen
    qint64 magacinId = 0;
    qint64 cenovnikId = 0;
    qint64 valutaId = 0;
    qint64 tipPdvId = 0;     // 0: "Nema obračuna PDV"
    // A stored document's partner or warehouse already gone when it opened: shown as
    // missing and kept as stored by the save.
    Snimanje::Nedostajalo nedostajalo;
    bool tipPdvIzabran = false;  // a VAT type is chosen in the list (the save's hand-over)
    bool upisCena = false;   // "Upis prodajnih cena" ticked where it is shown (the hand-over)

    // Work order.
    qint64 proizvodId = 0;
    qint64 sastavnicaId = 0;
    bool sastavnicaNedostaje = false;  // a stored order's bill already gone when it opened
    double planKolicina = 0;
    qint64 magacinMaterijala = 0;

    bool novi() const { return mod != QLatin1String("chg"); }
};

// Kept while the program runs, from one opening of the editor to the next.
struct TrajnoStanje {
    // The product of the work order last opened for a change; a new order proposes it.
    qint64 nalogProizvod = 0;
    static TrajnoStanje& tekuce();
};

namespace RadneTabele {
// The quoted names of this process's tables (made of the process id only).
QString tmpui();
QString tmpdod();

// Brings tmpui up to date with artikli: adds a row for every article created since the
// table was filled (by this or another instance), removes the rows of articles deleted
// meanwhile, and takes over changed codes, names and units. Set-based, one statement each.
void uskladi();
// The start of every opening: tmpui up to date, no quantities or discounts left, tmpdod
// empty. One write; throws the program's error with nothing changed.
void resetuj();
}  // namespace RadneTabele

}  // namespace Urednik
