#pragma once

#include "common/Lista.h"
#include "common/PredajaIzvestaja.h"
#include "common/Promenljive.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class Procedura;
class frmKartica;

// The stages every list report goes through: the period, the stock window's warehouse and
// article kinds, the registers window's register tree, the report's rows written into a
// table of the connection, and the hand-over to the result viewer with its totals. Each
// report takes the stages it needs; none reads another window's widgets beyond what these
// give it.
namespace Okvir {

// ---------------------------------------------------------------------------------------
// The period (both ends included). The date dialog is shown and waited for; Izlaz keeps
// the interval last chosen (before any choice, the working period). While another command
// already waits for the dialog, it comes to the front and this command gets nothing.
struct Period {
    QDate od, doDatuma;
};
std::optional<Period> period();

// The hourglass while a report is built, back however the command ends.
struct Pescani {
    Pescani();
    ~Pescani();
    Pescani(const Pescani&) = delete;
    Pescani& operator=(const Pescani&) = delete;
};

// ---------------------------------------------------------------------------------------
// The warehouse chosen in the stock window: its id, name and kind (m_tip: 2 retail, whose
// prices hold VAT). None when the stock window is not open or has no warehouse chosen.
struct Magacin {
    qint64 id = 0;
    QString naziv;
    int tip = 0;
};
std::optional<Magacin> magacinZaliha();
// The same for a report that needs one: without a warehouse says "Morate odabrati magacin."
// and gives none, so the report runs no statement and opens no viewer.
std::optional<Magacin> trazeniMagacin();
// The warehouse by id (its name and kind as stored); none when it is gone.
std::optional<Magacin> magacin(qint64 id);

// ---------------------------------------------------------------------------------------
// The article kinds the stock window's kind tree chose: uslov is "a_vrs IN (?, ...)" over
// their ids (bound; empty when the whole tree is chosen) and naslov their names joined by
// ", " in the order the kinds table gives them, or "Sve vrste". red() is the title line.
struct Vrste {
    DeoUpita uslov;
    QString naslov = QStringLiteral("Sve vrste");
    QString red() const { return QStringLiteral("Vrste artikala : ") + naslov; }
    // " and " + uslov (or " where " + uslov), empty when every kind counts.
    DeoUpita sa(const QString& spojnica) const;
};
Vrste vrsteZaliha();

// ---------------------------------------------------------------------------------------
// The register list of the registers window: every register below the chosen one, the
// deeper levels first, and last the chosen register itself (0 for the root: every
// top-level register of every family is then below it). red is the prefixes of the
// registers below, level by level, each followed by ", ", or, when none is below, the text
// of the tree's selected node. A register met again (a parent link that loops) ends the
// walk instead of going round.
struct SpisakRegistara {
    QList<qint64> idovi;
    QString red;
    QString naslov() const { return QStringLiteral("Registratori : ") + red; }
};
SpisakRegistara spisakRegistara(qint64 registar, const QString& tekstCvora);
// The same for the register the program's RegID names ("" counts as "0" and RegID keeps
// "0"), with the registers window's selected node text.
SpisakRegistara registriProzora();

// ---------------------------------------------------------------------------------------
// What a report hands the viewer: the statement with its bound values, the kinds and
// headings of its columns, the title (lines joined by CR LF).
struct Rezultat {
    DeoUpita upit;
    QList<KolonaListe> kolone;
    QString naslov;
};

// The report's rows written once into a temporary table of this connection (created when
// missing, emptied first, in the report's order), and the report reading them from it.
// Every column of the report must be named in its kolone; a write (run it inside one).
Rezultat uTabelu(const Rezultat& r, const QString& tabela);

// The sums of a report's number columns over all its rows, by column index (0 for none).
QList<QPair<int, double>> zbirovi(const DeoUpita& upit, const QList<int>& kolone);

// The viewer's report kind, the statement, its column kinds and printout header, the
// viewer loaded anew, the totals (an empty sum shows 0) under their columns, podebljani in
// bold, and the viewer shown. kolone: the columns whose sums are written, taken from the
// viewer's one read of the rows (zbirovi() only where that read cannot give them). Null when
// a step failed (its box was shown).
frmKartica* predaj(Procedura& p, const QString& vrsta, const Rezultat& r, const Izvestaji::ZaglavljeStampe& z,
                   const QList<int>& kolone, const QList<int>& podebljani);
// The sums of those columns of the report the viewer shows (its statement upit): from the
// viewer's one read of the rows, else from zbirovi(). Empty when that failed (its box was
// shown, the viewer unloaded).
std::optional<QList<QPair<int, double>>> zbiroviPrikazanih(Procedura& p, frmKartica& f, const DeoUpita& upit,
                                                          const QList<int>& kolone);
// The same with totals the report computed itself.
frmKartica* predajSaZbirovima(Procedura& p, const QString& vrsta, const Rezultat& r,
                              const Izvestaji::ZaglavljeStampe& z, const QList<QPair<int, double>>& zbir,
                              const QList<int>& podebljani);

// The period's dates as the titles show them (dd.MM.yyyy).
QString datum(const QDate& d);

}  // namespace Okvir
