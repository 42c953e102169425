#pragma once

#include "common/Lista.h"
#include "documents/RasporedDokumenta.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// What the bank statement editor reads and writes without its window: the working items
// in tmpkar<ProcesID> (load, the grid's columns and query, adding, deleting, cell edits),
// a partner's card entries as the description list offers them, and the save of a
// statement with its card entries and the register's running balance.
namespace Izvodi {

// The working table of this process.
QString tmpkar();

// The longest description and note "Upiši stavku" adds.
inline constexpr int kNajviseOpisa = 30;
inline constexpr int kNajviseNapomene = 255;

// ---------------------------------------------------------------------------------------
// Loading

struct Partner {
    qint64 id = 0;
    QString naziv;
};
// Every partner by name, each with its own id (no cap on the count or the id).
QList<Partner> partneri();
// The list position of the partner with that id; -1 when it is not listed.
int pozicija(const QList<Partner>& l, qint64 id);

// A stored statement as the editor opens it: its number, its date and what tells whether
// another instance has changed it since (the fields a save rewrites and its entries' ids).
struct Stari {
    bool postoji = false;
    QString broj;
    QDate datum;
    qint64 registar = 0;
    QString verzija;
};
Stari citaj(qint64 izvod);

// Empties the working table and, for a stored statement (id > 0), copies its card entries
// into it in their stored order, whole. Run inside the caller's write.
void ucitajStavke(qint64 izvod);

// The statement's rate: the currency's newest middle rate above 0, else 1.
double kurs();

// The partners the working items name that no longer exist; the editor reads them as it
// opens, says so once, and its save keeps those items as stored.
QSet<qint64> nedostajuciPartneri();
QString porukaNedostajuPartneri();

// ---------------------------------------------------------------------------------------
// The item grid

enum Kolona { kId = 0, kDatum, kValuta, kOpis, kDuguje, kPotrazuje, kKurs, kPartner, kPar, kNapomena, kBrojKolona };
QList<KolonaListe> kolone();
// The working items in the order they were added.
UpitListe upit();
// Only the description and the two amounts are typed into.
bool kolonaMenja(int kolona);

// Writes a cell typed in the grid: the description whole, an amount as a number.
void upisiCeliju(qint64 stavka, int kolona, const QVariant& vrednost);
void obrisi(qint64 stavka);

// ---------------------------------------------------------------------------------------
// The description list: a partner's card entries, oldest first

struct Dokument {
    QString opis;
    double duguje = 0, potrazuje = 0;  // rounded to Decimale, ties to even
    QString datum, valuta;             // as shown, dd.MM.yyyy; empty for none
    QString oznaka;                    // "(" prefix number ")" of a statement's entry, else ""
};
QList<Dokument> dokumenti(qint64 partner);
// The statement dokumenti reads, with the partner bound: its entries of the card, oldest first.
DeoUpita upitDokumenata(qint64 partner);
// The list line: date, due date, text with the statement's label, debit, credit, each
// right-aligned in its width (11, 11, 27, 9, 9), a longer value shown whole.
QString linija(const Dokument& d);

// ---------------------------------------------------------------------------------------
// Adding an item

struct Unos {
    qint64 partner = 0;
    QDate datum;
    QString opis;
    QString duguje, potrazuje, kurs;  // as typed
    QString napomena;
};
enum class Polje { Nijedno, Opis, Duguje, Potrazuje, Kurs, Napomena };
struct Provera {
    QString poruka;  // empty: the item may be added
    Polje polje = Polje::Nijedno;
};
// Checks what the entry line adds: the description and note lengths, the amounts, the rate.
Provera proveri(const Unos& u);
// Adds the item (after proveri()); its id. Throws the program's error when refused.
qint64 dodaj(const Unos& u);

// ---------------------------------------------------------------------------------------
// Saving

// A statement number, new or changed, read as BrojNaloga reads a posting order's: the whole
// text a whole number in range, else none.
std::optional<qint64> broj(const QString& tekst);
QString porukaBroja();
// The question before the editor is left with an entry typed but not added.
QString porukaNeupisaneStavke();

struct Snimak {
    bool nov = true;
    qint64 id = 0;              // the stored statement being changed
    QString verzija;            // Stari::verzija when the editor opened it
    qint64 registar = 0;
    QString broj;               // as typed
    // The number the editor proposed; when the typed one is still that, the save takes
    // the register's next number as it stands inside the write.
    std::optional<QString> predlozeniBroj;
    QDate datum;
    QString vreme;              // HH:mm:ss, the card entries' time
    // The partners the items named that were already missing when the editor opened.
    QSet<qint64> bezPartneraPriOtvaranju;
    int stavkiUMrezi = 0;  // the items the editor's grid shows: the save reads no fewer
};
struct Rezultat {
    qint64 id = 0;
    QString broj;  // as stored
};
// The whole save inside the caller's write: header, the old entries out, the working items
// in as card entries, the totals, the register's running balance and the log line. A
// change of a statement that another instance changed or deleted meanwhile, or items of a
// partner deleted since the editor opened, are refused (Snimanje::Odbijeno) with nothing
// written.
Rezultat snimi(const Snimak& s);

// ---------------------------------------------------------------------------------------
// Layout

using Urednik::Mesto;
const QHash<QString, Mesto>& dizajn();
// The places for a client area of w × h twips; sizes never below 0.
QHash<QString, Mesto> raspored(double w, double h);

}  // namespace Izvodi
