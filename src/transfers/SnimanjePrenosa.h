#pragma once

#include "documents/Snimanje.h"

#include <QDate>
#include <QString>
#include <optional>

// Saving a warehouse transfer: goods leave a source warehouse and enter a target warehouse
// under one header of a register of family "P". The lines are those handed to the save (the
// article, its quantity, name and VAT rate), else the rows of the process's article table
// tmpui<ProcesID> with t_kol <> 0, in t_id order: each gives one izlaz line in
// the source warehouse and one ulaz line in the target warehouse, both at the article's
// price in the source warehouse's purchase list (c_<m_nab>), the issue at its price in the
// source side's selling list, the receipt at its price in the target side's, and the row's
// VAT rate. A transfer posts nothing to partner cards.
//
// The whole save is one write. A change removes the old header and its lines and stores the
// document again under a new id; the documents linked to the old id and its payments are
// re-pointed to the new one, and the old header's linked file, realisation mark and a VAT
// date set apart from its date carry over. In a register that moves stock, the stock of the
// old and the new lines' articles is recounted in the old and the new warehouses, and the
// moving-average purchase prices of those articles are walked again; the header is marked
// realised. Any failure rolls all of it back: the old document stays as it was.
//
// Inside the write, before anything is written, the save checks what the editor read
// before: a change refuses (Snimanje::Odbijeno) when the stored header is gone or is no
// longer the version the editor opened, and any save refuses when its partner, either
// warehouse or an article of its lines has been deleted meanwhile; a change keeps a partner
// or warehouse that was already gone when its editor opened.
namespace Prenos {

struct Zaglavlje {
    QString mod;                  // "new" or "chg"
    qint64 stariId = 0;           // the stored transfer being changed
    qint64 verzija = 0;           // its d_verzija when the editor opened it
    qint64 registar = 0;
    QDate datum;
    QDate datum2;                 // no date: stored as none
    qint64 partner = 0;           // 0: none chosen
    qint64 magacin1 = 0;          // the source warehouse; 0: none chosen
    qint64 magacin2 = 0;          // the target warehouse; 0: none chosen
    qint64 cenovnik1 = 0;         // the source side's selling list; 0: none (no price)
    qint64 cenovnik2 = 0;         // the target side's selling list; 0: none (no price)
    QString broj, broj2;
    // The number the editor proposed for a new transfer; while the typed number is still
    // that one, the save takes the register's next number as it stands at the write.
    std::optional<QString> predlozeniBroj;
    QString napomena;
    QString vreme;                // the time of the save, HH:mm:ss
    Snimanje::Nedostajalo nedostajalo;  // of a change: already gone when the editor opened
    int stavkiUMrezi = 0;         // the lines (quantities) the editor's grid shows: no fewer are read
};

// What keeps the save from starting, with the control to focus: the message, or empty.
enum class Polje { Nijedno, Partner, Magacin1, Magacin2, Stavke };
struct Provera {
    QString poruka;
    Polje polje = Polje::Nijedno;
};
// The lines are those handed over (none given: the editor's tmpui), as the save takes them.
Provera proveri(const Zaglavlje& z, const std::optional<QList<Snimanje::Linija>>& linije = std::nullopt);

// The refusal of a transfer without any quantity.
QString porukaPrazan();

struct Rezultat {
    qint64 id = 0;        // the new header
    QString broj;         // its number as stored
    int stavki = 0;       // articles moved (each one issue and one receipt line)
    // The articles whose walk of purchase prices reached its restart bound, with the
    // restarts: said after the save has committed (Zalihe::javiGranice).
    QList<QPair<qint64, int>> bezRavnoteze;
};

// Saves the transfer with the given lines (in their order; none given: the editor's) in one
// write. Throws the program's error, with nothing written, on any failure, also when
// proveri() refuses it (the refusal's message) and when a price list or a stock column it
// needs is missing.
Rezultat snimi(const Zaglavlje& z, const std::optional<QList<Snimanje::Linija>>& linije = std::nullopt);
// Before the write of that save: the cards its walk will go over, read without the write lock
// (Snimanje::procitajUnapred), when its register's saves count stock.
void procitajUnapred(const Zaglavlje& z, const std::optional<QList<Snimanje::Linija>>& linije = std::nullopt);
// Whether the register's saves count stock, so that procitajUnapred reads their cards: an
// article entered on such a transfer being typed has its card read then
// (Zalihe::Kartica::Unapred::najavi).
bool citaKartice(qint64 registar);

}  // namespace Prenos
