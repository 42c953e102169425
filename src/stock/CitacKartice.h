#pragma once

#include "data/Baza.h"
#include "stock/PamceniDokumenti.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// The reader of the article cards the moving-average walk goes over.
namespace Zalihe::Kartica {

// A card row: one counted goods line of the article.
struct Red {
    QByteArray datum, opis, vre;  // as stored
    double ulaz = 0, izlaz = 0;
    double nc = 0, pc = 0, nv = 0, pv = 0;
    double stanje = 0;            // what the line adds to its warehouse's stock
    double izvorna = 0;           // the line's stored price (u_ncena or i_ncena)
    bool izvornaNull = false;     // ... stored as Null
    qint64 par = 0;
    bool parNull = true;
    qint64 dok = 0, mag = 0;
    qint64 linija = 0;            // the line's row id
    bool prenos = false;          // a transfer's line (register family P)
    bool izUlaza = false;         // an ulaz line (else izlaz)
};

// What a card row takes from its document's register; a document of a register without
// r_kol, or without its register, gives no card rows.
struct Registar {
    QByteArray pref;
    bool prenos = false;
    bool broji = false;
};

// Reads the cards of a set of articles: their goods lines in one statement, then each of
// their documents once (a document holds lines of many articles; the registers, few, are
// read once), or not at all when an earlier walk read it (PamceniDokumenti). A card row's
// number and partner are looked up only for the card left in the work table
// (ucitajBrojeve, ucitajPartnere).
class Citac {
public:
    Citac();

    QHash<qint64, QList<Red>> procitaj(const QList<qint64>& artikli);

private:
    // The documents in the order of their ids, so that their pages are read in order.
    void procitajDokumente(QList<qint64>& ids);

    // A line's document is a whole number or names no document.
    Sql::Naredba lines_{QStringLiteral(
        "SELECT u_art, 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, rowid, u_dok FROM ulaz "
        "WHERE u_art IN (SELECT value FROM json_each(?1)) AND typeof(u_dok) = 'integer' UNION ALL "
        "SELECT i_art, 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, rowid, i_dok FROM izlaz "
        "WHERE i_art IN (SELECT value FROM json_each(?1)) AND typeof(i_dok) = 'integer'")};
    Sql::Naredba docs_{QStringLiteral("SELECT d_id, d_reg, d_vre FROM json_each(?1) JOIN dokumenti ON d_id = value")};
    const bool pamti_;
    QHash<qint64, Registar> registri_;
    QHash<qint64, PamceniDokumenti::Zapis> dokumenti_;  // read by this reader and not kept (yet)
};

// The card's rows take their document's number after the register's prefix, and its partner.
void ucitajBrojeve(QList<Red>& redovi);

// The card's rows name a partner only when it exists.
void ucitajPartnere(QList<Red>& redovi);

}  // namespace Zalihe::Kartica
