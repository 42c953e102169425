#pragma once

#include "common/Lista.h"
#include "documents/Snimanje.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

// What the transfer editor reads and builds besides its save: the lists of its header
// (warehouses, editable price lists, partners), each entry with its row's id; the item
// grid's columns and query over tmpui<ProcesID> for the chosen warehouses and price lists;
// and the stored transfer's quantities brought into tmpui.
namespace Prenos {

struct Stavka {
    qint64 id = 0;
    QString naziv;
    qint64 prodajni = 0;  // a warehouse's selling list m_pro
    qint64 nabavni = 0;   // a warehouse's purchase list m_nab
    QString sifra;        // a warehouse's code m_sif
};
struct Liste {
    QList<Stavka> magacini;   // every warehouse, by name
    QList<Stavka> cenovnici;  // the price lists that are not read-only, by name
    QList<Stavka> partneri;   // every partner, by name
};
Liste liste();
// The entry's position in the list; -1 when it is not there (0 included).
int pozicija(const QList<Stavka>& lista, qint64 id);

// The notice of a warehouse whose selling list cannot be chosen (read-only or gone).
QString porukaBezCenovnika();

// The grid's column positions.
enum Kolona {
    kId = 0, kArt, kSifra, kNaziv, kMag1, kAltMag1, kPc1, kPrenos, kAltPrenos, kMag2, kAltMag2, kPc2, kNabavna,
    kPorez, kAjmKol, kBrojKolona
};

// The grid's columns and query: per article its code and name, each warehouse's stock with
// the unit and in the alternative unit (empty without units per alternative unit), each
// side's selling price, the quantities to move, the purchase price and the VAT rate (an
// article without a stock row shows a blank and the unit, without a price row no prices). A
// warehouse or list of 0 shows empty cells; one whose column is gone throws the program's
// error. With samoUpotrebljeni only the rows with a quantity.
struct Mreza {
    QList<KolonaListe> kolone;
    UpitListe upit;
};
Mreza mreza(qint64 mag1, qint64 cen1, qint64 mag2, qint64 cen2, bool samoUpotrebljeni);

// Every row's purchase price t_nc from the warehouse's purchase list (0: no price).
void postaviNabavne(qint64 nabavni);

// The quantities of a stored transfer's issue lines into tmpui: t_kol, and t_altkol by the
// article's units per alternative unit (none without them). One write.
void ucitajKolicine(qint64 dokument);

// The transfer's lines in the working table: its rows with a quantity, by row id (the grid's
// order of the lines), each with its article, code, name, quantity and VAT rate.
QMap<qint64, Snimanje::Linija> linije();

// A quantity typed in one unit and the other computed from the stored units per
// alternative unit: none for the other when the article has none (or 0).
struct Kolicine {
    double kol = 0;
    QVariant alt;
};
// Writes a row's quantity (alternativna: the value is in the alternative unit); none when
// the article has no units per alternative unit to convert a quantity typed in it.
std::optional<Kolicine> upisiKolicinu(qint64 red, double vrednost, bool alternativna);

}  // namespace Prenos
