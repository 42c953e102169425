#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

// The rules every writer of documents keeps: where a document's lines live, which side of
// the partner card a document posts to, and how a whole document is removed.
namespace Dokumenti {

enum class Stavke {
    Ulaz,         // ulaz: goods in
    Izlaz,        // izlaz: goods out
    Usluge,       // usluge: services and costs
    Nivelacije,   // nivelacije: price levelling
    StavkeNaloga, // stavkenaloga: ledger posting orders
};

// The line tables of a document by its register's family (r_tip) and goods flag (r_rob).
// A transfer has both goods tables under one header (izlaz the sending side, ulaz the
// receiving one); a work order has none of its own (its child documents hold them); a
// family outside the known ones has none.
QList<Stavke> tabeleStavki(const QString& rTip, bool rRob);
// The table's name and its document column.
QString imeTabele(Stavke s);
QString kolonaDokumenta(Stavke s);

enum class StranaKartice { Nema, Duguje, Potrazuje };
// Which side of the partner card a document posts to: only registers with r_kart post;
// family I (issues and POS receipts) as debit, family U as credit; levelling, transfers,
// work orders and ledger orders never post.
StranaKartice stranaKartice(const QString& rTip, bool rKart);

// Posts a document's card entry of the given amount on the side its register posts to,
// from the stored header: the document's date, due date, rate, shown number (prefix and
// number), partner and time, with an empty note. Returns false, writing nothing, when the
// register posts no card entry or the document does not exist.
bool upisiKarticu(qint64 dokId, double iznos);

// What a whole delete removed: the warehouses whose stock it changed (the header's d_mag
// and d_mag2 and every goods line's own warehouse, 0 left out) and the articles of its goods
// lines, so the caller recounts the one and re-averages the other.
struct Obrisano {
    int dokumenata = 0;  // headers removed (a work order counts with its children)
    QSet<qint64> magacini;
    QSet<qint64> artikli;
};

// Adds the articles of a document's goods lines (ulaz and izlaz) and those lines' own
// warehouses (0 left out) to the sets: what a rewrite or removal of the document must
// recount and re-average.
void dodajRobu(qint64 dokId, QSet<qint64>& artikli, QSet<qint64>& magacini);

// The documents linked under a document (a work order's children, a receipt's cost
// documents), in the order of their ids; never the document itself.
QList<qint64> deca(qint64 dokId);
// The document a document is linked under (d_nad); 0 when none, or when it is gone.
qint64 nad(qint64 dokId);

// Removes a document whole: its ulaz, izlaz, usluge, nivelacije, ledger lines, card entries
// and POS payments, then its header. A work order (family PRO) takes its child documents
// with it, theirs first. Documents merely linked to it (cost documents of a receipt) stay.
// Runs in one transaction (a savepoint inside the caller's); a document that does not
// exist removes nothing. Throws the program's error on failure, with nothing removed.
Obrisano obrisi(qint64 dokId);

// Removes a bank statement's items (card entries by k_izvod) and its header, and chains
// the register's running balance again over the statements left (the opening balance
// carried on by whichever is first now), in one transaction. 0 when it did not exist.
int obrisiIzvod(qint64 izvodId);

// The register's running balance: its statements in number order (equal numbers by id),
// the first with the opening balance given, each next one the previous one's new balance.
// Inside a write.
void ulancajIzvode(qint64 registar, double pocetno);
// The register's opening balance as stored: its first statement's previous balance (0).
double pocetnoStanjeIzvoda(qint64 registar);

// What tells whether a statement was changed since it was read, as an SQL expression over
// a row of izvodi: the number, the date, the register and its card entries (a save writes
// them all anew, with new ids).
QString verzijaIzvoda();

// The register of a document: its family, prefix and flags; nullopt-like (valid false)
// when the document or its register does not exist.
struct Registar {
    bool postoji = false;  // the row asked for (the register, or the document) was found
    qint64 id = 0;
    QString tip, pref;     // as stored
    bool kol = false, kart = false, rob = false;
    qint64 mag = 0, tippdv = 0, nad = 0;
};
// The register of a document (a document whose register is gone: found, with an empty register).
Registar registarDokumenta(qint64 dokId);
// A register by its id.
Registar registar(qint64 regId);

}  // namespace Dokumenti
