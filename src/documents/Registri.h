#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The document lists of the registers window and what the window computes without its
// widgets: the query parts of each family at load, from the family selector and at a node
// of the register tree, the text filter, the next document number and the editor of a
// register. The query parts go to the hand-over globals DokSelect, DokWhere, DokOrder and
// DokSmer; the window's own state is Stanje.
namespace Zalihe::Kartica {
class Unapred;
}

namespace Registri {

constexpr int kSlotova = 21;

// Which list the window shows: the families' lists differ at load, from the selector and
// at a register node (the number with or without the register's prefix, the goods list
// with or without its values).
enum class Vrsta {
    Nema,
    RobaUcitavanje,   // goods at load: 13 columns, no values
    Roba,             // goods with values, number with prefix (selector, root)
    RobaRegistar,     // goods with values of one register, number alone
    Nivelacije,       // levelling at load and from the selector (its nodes list goods with values)
    Izvodi,
    IzvodiRegistar,
    Nalozi,           // posting orders (no prefix at any node)
    RadniNalozi,
    RadniNaloziRegistar,
};

// The registers window's state that the list functions keep.
struct Stanje {
    // Per column position, the expression the header sort orders by and the filter searches.
    QVector<QString> PoljaKolona = QVector<QString>(kSlotova);
    Vrsta lista = Vrsta::Nema;
    DeoUpita OsnovniSelect, OsnovniWhere;
};

// The list's columns: their fields as the query names them, their kinds, and as izraz the
// expression in PoljaKolona at their position.
QList<KolonaListe> kolone(const Stanje& s);
// The positions of the list's text columns, the ones the filter searches (a fixed list per
// list: number, names, second number, note, file ...).
QList<int> tekstualneKolone(Vrsta v);

// The load's set-up for the family ("rob", "niv", "fin", "pro"; "gk" fills PoljaKolona and
// sets no query). Writes DokSelect, DokWhere, DokOrder, DokSmer, RegID and the copies in
// Stanje. False when no list query is set (posting orders, an unknown family).
bool ucitajPorodicu(Stanje& s, const QString& grupa);
// The family selector's entry (0 goods, 1 levelling, 2 bank statements): sets RegGrupa too.
// Entry 3 and any other change nothing and give false; -1 (no entry) keeps the query parts
// and gives true.
bool izaberiPorodicu(Stanje& s, int indeks);

// The buttons after a node choice.
struct Dugmad {
    bool dokumenti = false;     // cmdNoviDok, cmdBrisiDok, cmdIzmeniDok
    bool pos = false;           // cmdPOS
    bool menjaRegistarska = false;  // whether the six buttons below take a new state
    bool registarska = false;   // cmdNov, cmdIzmena, cmdBrisi, cmdNoviDok, cmdBrisiDok, cmdIzmeniDok
    bool pokaziPOS = false;     // cmdPOS becomes visible (goods family)
    QString urednik;            // a register's: the editor window of its documents (editor())
};
// The node choice for the node with this key ("n0" the root, "r<id>" a register) in the
// family grupa (empty: by the selector's entry). Writes DokSelect, DokWhere, DokOrder and
// the copies; reads the register and its parent for the buttons.
Dugmad izaberiCvor(Stanje& s, const QString& grupa, int izbor, const QString& kljuc);
// A list statement whose document values (NV, PV, PDV) the list leaves empty for its model
// to fill, with those columns computed by the statement itself (for an export of every row).
QString saVrednostima(const QString& naredba);
// "dokumenti" or "izvodi" for the family.
QString tabela(const QString& grupa, int izbor);

// The where part with the text filter: OsnovniWhere and the text (bound, "%", "_" and "\"
// matching only themselves, case folded as the program's like()) in any text column.
DeoUpita saFilterom(const Stanje& s, const QString& tekst);

// The register's largest numeric document number (val() of the number: "12/B" counts 12,
// letters 0); 0 when it has none. Every document of the register counts, whatever the list
// shows.
double sledeciBroj(const QString& grupa, qint64 registar);
// The number that follows the largest (sledeciBroj()): its whole part + 1, as text ("12.5"
// and "12/B" give "13", "15.2024" gives "16", none gives "1"). None when that is no whole
// number a double holds exactly (past 2^53, infinite or not a number). The
// editor proposes it and every save of a new number stores it, so the number shown is the
// number stored.
std::optional<QString> brojPosle(double najveci);
// Why a register has no next number (brojPosle() gave none).
QString porukaBezSledecegBroja();
// The number a write gives a new document of the register (brojPosle() of the largest),
// read inside that write's transaction: the write lock is held from its start (BEGIN
// IMMEDIATE), so no other instance stores the same number before the write commits. Every
// save that stores a new number takes it here; outside a write, or when the register has
// no next number, it throws.
QString sledeciBrojUUpisu(const QString& grupa, qint64 registar);

// The window's commands whose work may not be part of the program yet. Their buttons and
// pop-up items stay disabled, and their handlers do nothing, as the main menu's items
// without a command are, until izgradjena() says the command is built.
enum class Komanda {
    NoviDok,            // "&Nov", "Novi dokument": the document editor
    IzmeniDok,          // "Iz&mena", "Izmeni dokument": the document editor
    POS,                // "P&OS": the POS window
    Storno,             // "Storniraj dokument"
    Razvezivanje,       // "Razveži dokument"
    PovezaniDokumenti,  // "Pregled povezanih dokumenata"
    RadSaFajlovima,     // "Rad sa fajlovima"
};
bool izgradjena(Komanda k);
// Tests that stand in for a missing window (an editor) take its commands as built; an
// empty set leaves only what the program has built.
void postaviIzgradjene(const QSet<Komanda>& komande);

// The editor window for a document of the family; in the goods family by the register's
// r_tip ("P" transfer, "U", "I", "N" document editor). Empty: none.
QString editor(const QString& grupa, const QString& rTip);

// The register id of a node key: the key from its second character, a 64-bit id whole
// ("0" for the root).
QString idCvora(const QString& kljuc);

// Deleting a register. An ordinary register holding registers or documents (bank
// statements included) is refused; a work-order register goes with its sub-registers
// unless it or one of them holds documents.
enum class Brisanje { Moze, ImaRegistre, ImaDokumente };
Brisanje mozeBrisanjeRegistra(qint64 registar);
// Deletes the register (and a work-order register's sub-registers) and logs it; run inside
// the caller's transaction. Its first statement is the check of mozeBrisanjeRegistra again
// (another instance may have saved a document in it since the question): a refusal writes
// nothing and is returned; Moze when the register went.
Brisanje obrisiRegistar(qint64 registar);
// The refusal a user is shown for a register that may not go; empty for Moze.
QString porukaBrisanja(Brisanje b);

// Deleting a document of the family with its rows, inside the caller's transaction: the
// lines, card entries, levellings and payments with the header (a work order with its child
// documents; a bank statement with its items), documents linked to a removed one unlinked
// (d_nad 0), the receipt a removed cost document was linked to priced again without it
// (Zalihe::troskoviPrijema), one change-log line, and the stock of every warehouse the removed lines moved
// recounted for their articles. A document removed meanwhile logs counts of 0.
struct BrisanjeDokumenta {
    QString log;             // the change-log line written
    QList<qint64> artikli;   // the articles of the removed goods lines
    QList<qint64> magacini;  // the warehouses recounted
    // A removed cost document's receipt priced again: the articles whose walk reached its
    // restart bound, with the restarts, said once the delete has committed.
    QList<QPair<qint64, int>> bezRavnoteze;
};
// With a version (ModelDokumenata::verzija of the list row the user picked), the first
// step, inside the write, compares it with the stored one: a document changed or deleted
// since the list read it is refused (a Snimanje::Odbijeno with porukaBrisanjaIzmenjen),
// nothing removed and nothing logged.
//
// With unapred (the cards of artikliDokumenta read before the write and found unchanged in
// it: Snimanje::upisiSaKarticama), the stock is counted from those cards without the removed
// documents' lines (Zalihe::prebrojUnapred), so the write does not read the articles' other
// lines again.
BrisanjeDokumenta obrisiDokument(const QString& grupa, qint64 id, const std::optional<QString>& verzija = std::nullopt,
                                 Zalihe::Kartica::Unapred* unapred = nullptr);
// Outside a write, the articles of the document's goods lines, whose stock its delete
// recounts (and its realisation, whose lines are copies of them): for a work order, those of
// its child documents' lines too; for a goods document, those of the receipt it is linked to
// (whose costs its delete spreads again, and walks); none for a family whose delete recounts
// nothing.
QList<qint64> artikliDokumenta(const QString& grupa, qint64 id);
// The stored version of a document of the family as the list reads it; none when it is gone.
std::optional<QString> verzijaDokumenta(const QString& grupa, qint64 id);
QString porukaBrisanjaIzmenjen();

// Recounts the stock of the given articles in each warehouse that has a stock column (0 and
// removed warehouses are skipped); the warehouses recounted, in order. With unapred, the
// articles whose cards it keeps are counted from them (Zalihe::prebrojUnapred).
QList<qint64> prebroj(const QSet<qint64>& magacini, const QSet<qint64>& artikli,
                      const Zalihe::Kartica::Unapred* unapred = nullptr);

}  // namespace Registri
