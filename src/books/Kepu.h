#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The KEPU book (the trade record book) of one warehouse: for a period, one row per document
// that changed the warehouse's value at selling prices, one row per bank statement and
// partner for the payments of the book's partner types, and the point-of-sale receipts
// gathered into one row per day and payment kind. Computed into the process's table (the
// connection's own) on the program's connection, inside the caller's transaction over it.
namespace Kepu {

struct Knjiga {
    qint64 id = 0;
    QString naziv;
    QList<qint64> registri;  // the registers whose documents count
    QList<qint64> tipovi;    // the partner types whose bank payments count
    qint64 magacin = 0;
    int cene = 0;            // 0 selling prices with VAT, 1 selling prices, 2 purchase prices
    int vrstaMagacina = 0;   // m_tip of the warehouse; 0 when it is gone
};

// The definition of book id; none when no row has that id. A register or partner-type list
// that is not a comma list of whole numbers ("" counts as "0") throws the program's error
// with a message naming the book.
std::optional<Knjiga> ucitaj(qint64 id);

QString tabela();
QString tabelaPlacanja();

// Empties the book and fills it for the period (both ends included) and numbers its rows by
// date and time (a write). With poArtiklu only the goods, levelling and transfer lines of
// the articles whose code contains artikal (as typed: "%" and "_" match only themselves)
// count, and point-of-sale receipts stay rows of their own.
void izracunaj(const Knjiga& k, const QDate& od, const QDate& doDatuma, bool poArtiklu, const QString& artikal);
// The SELECTs whose rows izracunaj appends, in order, before it takes out the point-of-sale
// receipts.
QList<DeoUpita> upiti(const Knjiga& k, const QDate& od, const QDate& doDatuma, const QString& artikal);

struct Pregled {
    UpitListe upit;
    QList<KolonaListe> kolone;
};
Pregled pregled();
QString naslov(const QString& knjiga, const QDate& od, const QDate& doDatuma, const QDateTime& sada);

}  // namespace Kepu
