#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The daily rate lists (kursnalista) and the process's working list (tmpkl<ProcesID>), one
// row per currency, that the rate window edits. The writes here run inside the caller's
// write (Procedura::upis); the reads throw GreskaIzuzetak when the database refuses them.
namespace Kursevi {

// The working list's table: tmpkl followed by the process id.
QString radnaTabela();

// Empties the working list and fills it with each currency's newest rates (the newest row
// that holds a middle rate, else the newest row, of every currency with at least one row; a
// rate the row lacks counts 0).
void napuniRadnuListu();

// The rates of the date's list go into the working rows of the currencies it holds with a
// middle rate; every other working row keeps the rates it had.
void preuzmiDatum(const QDate& datum);

// Replaces the date's rows of the working list's currencies with the working list (rows of
// currencies that still exist; other currencies' rows stay) and
// writes the log line naming the date and the given currency code.
void snimiListu(const QDate& datum, const QString& sifraZaLog);

// Gives every currency without any rate row its first row, under today's date with no rates,
// as a new currency gets when it is made (the rate window shows only currencies with a row).
// Reads first and writes only when such a currency exists; the write is one statement.
// Returns how many rows were written.
int dajPrveRedove();

// The dates that have a list, newest first.
QList<QDate> sacuvaniDatumi();

// Deletes the currency and every rate row of it; refused while any stored row names the
// currency (a document, a posting line: the list of Upotreba). Returns the refusal that
// names what uses it (nothing written), empty when the currency went.
QString brisiValutu(qint64 valuta);

// The rate columns of a working row.
enum class Kolona { Kupovni, Srednji, Prodajni };
struct Stopa {
    double kupovni = 0, srednji = 0, prodajni = 0;
};
// Writes a typed rate into a working row. A buying or selling rate sets the middle rate to
// the mean of the two; a middle rate stays as typed. Returns the row's rates afterwards;
// none when the row is gone.
std::optional<Stopa> upisiKurs(qint64 red, Kolona kolona, double vrednost);

// The distinct currency codes of the working list (by valute.v_sif), as stored.
QStringList sifreRadneListe();

// Sets the three rates of every working row whose currency has this code.
void upisiKurseveValute(const QString& sifra, const Stopa& s);

}  // namespace Kursevi
