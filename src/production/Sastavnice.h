#pragma once

#include "common/Lista.h"

#include <QList>
#include <QString>
#include <QStringList>

// The bills of materials: a header (sastavnice) with its material lines (sastavniceart)
// and cost lines (sastavnicetro). The bill window edits a bill's lines in two working
// tables of its process, which live while the window is open: tmpSasArt<ProcesID>, one
// row per article with the quantity the bill uses (0: not used), and tmpSasTro<ProcesID>,
// the cost lines. "&Uredi" copies a bill into them, "&Snimi" writes them back.
//
// Every function here that writes runs its statements on the program's connection and
// is meant to be called inside one write, which commits or rolls back all of it: one of the
// working tables alone (Procedura::radneTabele, which takes no lock on the file), or the
// file's (Procedura::upis) for the save and the delete.
namespace Sastavnice {

QString tmpSasArt();
QString tmpSasTro();

// The working tables made anew, in the connection's temporary schema: a table of this
// process left from an earlier opening is dropped first, so no article row is ever there twice.
void napraviRadneTabele();
// The tables of the working tables' names that an earlier version kept in the file itself (a
// process of this number left them there), as the file names them; none most of the time.
QStringList stareTabele();
// Those tables dropped from the file: a write of the file's own (Procedura::upis or
// upisAkoJeSlobodno).
void obrisiStareTabele(const QStringList& imena);
// The working tables dropped (nothing when they are not there).
void obrisiRadneTabele();

// A bill's lines into the working tables: every article's quantity back to 0, the
// articles created since the tables were made added, the bill's material quantities on
// their articles' rows, and a copy of its cost lines. Returns the version of the bill's
// lines copied (0 when the bill is gone).
qint64 ucitajURadne(qint64 sastavnica);

// The working tables written back as the bill's lines: the materials and costs whose
// quantity is not 0 replace the stored ones, and the bill's version counts one up. A
// stored material line whose article has no working row (an article deleted since) stays.
// Nothing is written when the bill no longer exists, or when its lines were saved by
// someone else since the copy of version verzija.
enum class Snimanje { Snimljena, Obrisana, Izmenjena };
Snimanje snimi(qint64 sastavnica, qint64 verzija);
inline const QString kObrisana = QStringLiteral("Sastavnica je u međuvremenu obrisana. Izmene nisu snimljene.");
inline const QString kIzmenjena = QStringLiteral("Sastavnica je u međuvremenu izmenjena. Izmene nisu snimljene.");

// A bill deleted with its cost and material lines.
void obrisi(qint64 sastavnica);

// A cost line added to the working table; its id.
qint64 dodajTrosak(const QString& opis, double kolicina, double cena);
void obrisiTrosak(qint64 id);
// A material quantity typed into the working table.
void upisiKolicinu(qint64 id, double kolicina);

// The bill's code as stored; empty when the bill is gone.
QString sifra(qint64 sastavnica);

// The grids' columns and queries.
struct Mreza {
    QList<KolonaListe> kolone;
    UpitListe upit;
    QString kljuc;  // what tells the rows apart
};
// The bill list: id (hidden), ŠIFRA SAS, OPIS, KOL, ŠIFRA PRO, PROIZVOD.
Mreza listaSastavnica();
// The material lines: a stored bill's (ŠIFRA, NAZIV, KOL, JM), or the working table's
// with the row's id first (samoUpotrebljeni: only the rows with a quantity).
Mreza materijal(qint64 sastavnica);
Mreza radniMaterijal(bool samoUpotrebljeni);
// The cost lines: a stored bill's (USLUGA, KOL, CENA, VREDNOST), or the working table's
// with the row's id first.
Mreza troskovi(qint64 sastavnica);
Mreza radniTroskovi();

// Column positions of the grids.
enum KolonaSpiska { kId = 0, kSifra = 1, kOpis = 2, kKol = 3, kSifraPro = 4, kProizvod = 5 };
enum KolonaRadnog { rId = 0, rSifra = 1, rNaziv = 2, rKol = 3, rJm = 4 };
enum KolonaTroska { tId = 0, tUsluga = 1, tKol = 2, tCena = 3, tVrednost = 4 };

// The longest cost description typed.
inline constexpr int kDuzinaOpisa = 255;

}  // namespace Sastavnice
