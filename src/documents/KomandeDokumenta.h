#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// What the registers window's document pop-up does to the document of the current row,
// without the window: unlinking the documents hung on it, its VAT date, the overview of its
// linked documents, and its linked file. Each write runs inside the caller's write and
// first checks that the document is still the version the command read before it asked
// the user (Snimanje::proveriVerziju: another instance may have changed or deleted it
// meanwhile); a refusal is a Snimanje::Odbijeno with nothing written.
namespace Zalihe::Kartica {
class Unapred;
}

namespace KomandeDokumenta {

// The stored header as a command reads it before it asks.
struct Dokument {
    bool postoji = false;
    qint64 verzija = 0;
    QDate datumPdv;    // invalid when none is stored
    QString fajl;      // d_file, empty for none
};
Dokument citaj(qint64 id);

// Unlinks every other document linked to this one (d_nad = 0); for a goods receipt of a
// register that moves stock the dependent costs of its lines go back to 0 and the
// moving-average prices of its articles are walked again. The articles whose walk reached
// its restart bound are returned with their restarts.
// With unapred, the walks take the cards of the document's articles read before the write
// (Zalihe::troskoviPrijema).
QList<QPair<qint64, int>> razvezi(qint64 id, qint64 verzija, Zalihe::Kartica::Unapred* unapred = nullptr);
// The message after an unlink.
QString porukaRazvezan();
// Whether any other document is linked to this one.
bool imaPovezane(qint64 id);
// The message of the link commands on a document that has no links.
QString porukaBezVeza();

// The VAT date a user may store: 1.1.1900 to 31.12.9999.
bool datumPdvVazi(const QDate& d);
QString porukaDatumPdv();
// Stores the new VAT date with its change-log line (the old date empty when none).
void promeniDatumPdv(qint64 id, qint64 verzija, const QDate& stari, const QDate& novi);

// The overview of the documents linked to this one (their service lines' values and the
// sum), or, without such, the document this one is linked to; porukaBezVeza() when no
// document is linked either way, empty when the linked ones have no service lines.
QString povezaniDokumenti(qint64 id);

// The folder that linking a file makes for a register's prefix: doc itself for none, doc/<prefix>
// for a plain file name; empty for a prefix that would name another folder ("/", "\", "..").
QString folderZaFajlove(const QString& prefiks);
// Why no folder was made: a prefix that is no plain name, or a folder that could not be made.
QString porukaFoldera(const QString& prefiks);
// Stores the path of the linked file.
void poveziFajl(qint64 id, qint64 verzija, const QString& putanja);

// Whether a linked file may be opened with its associated program: only an existing regular
// file (a link is judged by what it points to) that no one may execute and that is not of a
// kind the desktop runs (a launcher, a script, a program of another system, a Java archive,
// known by its name or its content), so opening it never starts a program.
enum class Fajl { Nema, NePostoji, NijeFajl, Program, Moze };
Fajl proveriFajl(const QString& putanja);
// What the user is told when it may not be opened; empty for Nema and Moze.
QString porukaFajla(Fajl f, const QString& putanja);

}  // namespace KomandeDokumenta
