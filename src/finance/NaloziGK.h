#pragma once

#include "common/Lista.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

// What the posting-order editor reads and writes besides its window: its lists (accounts,
// partners, currencies, each entry with its row's id), the order's lines in the process's
// working table tmpgknal<ProcesID> while it is open, the line grid's columns and query, the
// entry line's checks, the foreign amounts, the totals and the save.
namespace NaloziGK {

// The working table's name: tmpgknal followed by the process id.
QString tabela();

struct Konto {
    qint64 id = 0;
    QString konto, opis;
};
struct Stavka {
    qint64 id = 0;
    QString naziv;
};
struct Liste {
    QList<Konto> konta;      // by code
    QList<Stavka> partneri;  // by name
    QList<Stavka> valute;    // by code
};
Liste liste();

// Empties the working table; then, for a stored order, copies its lines into it (one
// insert-select, in the stored order).
void isprazni();
void prepisiStavke(qint64 nalog);

// A stored order's header as the editor shows it; postoji false when it is gone.
struct Zaglavlje {
    bool postoji = false;
    QString broj;
    QDate datum;
    QString napomena;
    bool pocetno = false;
    qint64 verzija = 0;
};
Zaglavlje citaj(qint64 nalog);

// The accounts, partners and currencies the working lines name that no longer exist. The
// editor reads them as it opens and says so once; its save keeps those lines as stored.
struct Nedostajuci {
    QSet<qint64> konta, partneri, valute;
    bool prazno() const { return konta.isEmpty() && partneri.isEmpty() && valute.isEmpty(); }
};
Nedostajuci nedostajuci();
QString porukaNedostaju();

// The currency's newest middle rate dated on or before the date; none without one.
std::optional<double> kurs(qint64 valuta, const QDate& datum);

// The four sums of the lines; a column without values sums to 0.
struct Ukupno {
    double duguje = 0, potrazuje = 0, devDuguje = 0, devPotrazuje = 0;
};
Ukupno ukupno();

// The entry line as typed: the ids chosen (0: none; no account: nema) and the texts.
struct Unos {
    std::optional<qint64> konto;
    qint64 partner = 0;
    qint64 valuta = 0;
    QString opis, duguje, potrazuje, kurs, devDuguje, devPotrazuje, napomena;
};
// The field a refusal names, so the window can give it the focus.
enum class Polje { Nijedno, Konto, Opis, Duguje, Potrazuje, Kurs, DevDuguje, DevPotrazuje, Napomena };
struct Linija {
    qint64 konto = 0, partner = 0, valuta = 0;
    QString opis, napomena;
    double duguje = 0, potrazuje = 0, kurs = 0, devDuguje = 0, devPotrazuje = 0;
};
struct Provera {
    QString poruka;  // empty: the line may be added
    Polje polje = Polje::Nijedno;
    Linija linija;
};
// The longest posting text and note a new line takes.
inline constexpr int kNajduziTekst = 255;
// Checks the entry line: an account, texts within their length, every amount a number in
// range, a rate that is a number ("Kurs" or empty is none).
Provera proveri(const Unos& u);
// Adds a checked line to the working table; its id.
qint64 dodaj(const Linija& l);
void obrisi(qint64 red);

// The question before the editor is left with a line typed into its entry line but not added.
QString porukaNeupisaneStavke();

// The foreign amount of a home amount at the rate, both as typed, rounded half to even to
// 2 × decimale places and written for typing over (decimal comma, no grouping); none when
// the rate reads as no number or 0, or the amount as no number.
std::optional<QString> devizni(const QString& iznos, const QString& kurs, int decimale);

// The line grid's columns, by position.
enum Kolona {
    kId = 0, kKonto, kPartner, kValuta, kKontoSif, kPartnerNaziv, kOpis, kDuguje, kPotrazuje, kValutaSif, kKurs,
    kDevDuguje, kDevPotrazuje, kNapomena, kBrojKolona
};
QList<KolonaListe> kolone();
UpitListe upit();
// Only the line's own text, amounts, rate and note take typing; the ids and what the
// joined tables show do not.
bool izmenljiva(int kolona);
// Writes one typed cell of a line (an editable column only; throws otherwise).
void upisiCeliju(qint64 red, int kolona, const QVariant& vrednost);

// Saving: the header and the lines in one write.
struct Nalog {
    QString mod;               // "new"; anything else changes the stored order
    qint64 id = 0;             // the stored order
    qint64 verzija = 0;        // its d_verzija when the editor opened it
    qint64 registar = 0;
    QString broj;              // as typed
    // The number proposed to a new order; while the typed one is still it, the save takes
    // the register's next number as it stands at the write.
    std::optional<QString> predlozeniBroj;
    QDate datum;
    bool pocetno = false;
    QString napomena;
    Nedostajuci priOtvaranju;  // what the lines named that was already missing at the opening
    int stavkiUMrezi = 0;      // the lines the editor's grid shows: the save reads no fewer
};
// What keeps the save from starting (a number that is not a whole number), or empty.
QString proveri(const Nalog& n);
struct Rezultat {
    qint64 id = 0;
    QString broj;
};
// Saves the order in one write: a new header (number as its whole value) or the changed
// one (number as typed) and its old lines out, the working table's lines in, one log line.
// A change of an order changed or deleted meanwhile, a register or what the lines name gone
// since the editor opened: a Snimanje::Odbijeno with nothing written. Any failure throws, nothing written.
Rezultat snimi(const Nalog& n);

}  // namespace NaloziGK
