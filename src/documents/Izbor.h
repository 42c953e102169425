#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// Picking a document of the registers window's list for a document editor: linking a cost
// document to the receipt open in the editor, or adding the picked document's lines to the
// editor's work tables (tmpui<ProcesID>, tmpdod<ProcesID>).
namespace Zalihe::Kartica {
class Unapred;
}

namespace Izbor {

// A cost document can be linked only from a goods-in register of costs (r_tip "U", r_rob
// false); the register's prefix for the question, empty when it is none of those.
struct Vezivanje {
    bool dozvoljeno = false;
    QString prefiks;
};
Vezivanje proveriVezivanje(qint64 registar);
// The picked document becomes a child of the receipt, and in the same write the receipt's
// costs are spread again and what follows from them repriced, as a save of the receipt
// does (also for a receipt the document was linked to before). The articles whose walk
// reached its restart bound, with the restarts.
// Inside the write, before anything is written, both are still the versions this instance
// read (verzija: the picked document's d_verzija as the list read it; verzijaRoditelja: the
// receipt's as its editor opened it); one changed, saved again under a new id or deleted
// meanwhile is a Snimanje::Odbijeno with the editor's message, nothing written.
// With unapred (artikliVeze read before the write), the walks of both receipts take those
// cards (Zalihe::troskoviPrijema).
QList<QPair<qint64, int>> vezi(qint64 dokument, qint64 verzija, qint64 roditelj, qint64 verzijaRoditelja,
                               Zalihe::Kartica::Unapred* unapred = nullptr);
// Outside a write, the articles vezi walks: those of the receipt, and of the receipt the
// document is linked to now.
QList<qint64> artikliVeze(qint64 dokument, qint64 roditelj);

// "Pregled vezanih" of a receipt: "Povezani dokumenti : ", then per shown number (prefix and
// number) of its linked documents their value (quantity times price without VAT) in the
// amount format, a line of hyphens and the total. Empty when no linked document has lines.
QString pregledVezanih(qint64 primka);
// "Poveži dokument" in the editor: a document never saved is refused with its message;
// otherwise empty, and the registers window serves as the picker (IzborAktivan, IzborMod
// "vezivanje").
QString zapocniVezivanje(const QString& mod);

enum class Ucitavanje {
    Ucitano,
    Obrisan,          // the picked document is gone (another instance deleted it): nothing loaded
    BezRegistra,      // the document's register is gone: nothing loaded
    BezTabele,        // a goods register of a type without a line table: nothing loaded
    UslugeZaPrenos,   // services for the transfer editor, which keeps no cost lines
};
// Adds the lines of the document to the editor's work tables, by the kind of the document's
// own register (whatever node the list stands on): goods lines summed per article onto the
// articles' rows (quantity added, the alternative quantity recomputed, 0 where the article
// has no alternative unit, prices and discount of the article's last line, and the net value
// of each changed row at once by the editor's valued price vrstaCene, "nc" or "pc"; empty
// for an editor without net values); service lines as new cost lines dated datum, with their
// VAT base and type. One write; throws the program's error with nothing written.
Ucitavanje ucitaj(qint64 dokument, const QDate& datum, bool zaPrenos, const QString& vrstaCene);

// The message that ends a pick which could load nothing; empty when there is none.
QString poruka(Ucitavanje u);

}  // namespace Izbor
