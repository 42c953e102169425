#pragma once

#include "reports/Okvir.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class frmKartica;

// The document reports: the stock window's monthly ins and outs of its warehouse and the
// documents that moved its stock, and the registers window's goods documents, service
// documents and documents with their payment kinds, for a register and every register
// below it. Each builder returns what the result viewer is handed; the commands ask the
// period, fill the process's work table (the connection's own) in one go and open the viewer.
namespace IzvestajiDokumenata {

using Rezultat = Okvir::Rezultat;

// One row per article of the warehouse with goods in (receipts, registers 'U') or goods
// out (issues, registers 'I') of stock-moving registers, transfers left out, and one
// column per month of those lines (their own date and warehouse), ascending: art, ŠIFRA,
// NAZIV, Vrsta (VRSTA for the inputs), UKUPNO, then the months. A month without any line
// of the article is empty; one with only the other kind of movement is 0. Writes the sums
// per article and month into a table of this connection first (run it inside a transaction).
Rezultat mesecni(bool izlaz, const Okvir::Magacin& m, const Okvir::Vrste& v, const QDate& danas);

// The process's work table the document reports write.
QString radnaTabela();
// While set, every statement that fills the work table or reads the columns of a
// crosstab is also appended to zapis (for measuring them alone); null stops it.
void zapisujNaredbe(QList<DeoUpita>* zapis);

// The columns of the document rows (t_id, DATUM, DOKUMENT, DUGUJE_NAB, POTRAŽUJE_NAB,
// SALDO_NAB, U_PDV, DUGUJE_PRO, POTRAŽUJE_PRO, SALDO_PRO, I_PDV, PARTNER, MAGACIN[1],
// t_dok) over the work table. Totals by column 3 to 10.
inline const QList<int> kZbirovi{3, 4, 5, 6, 7, 8, 9, 10};
inline const QList<int> kPodebljani{5, 9};

// Fills the work table with the documents of the warehouse in the period (run it inside a
// transaction over the connection's tables): receipts and transfers in, issues (every stock-moving register of family I)
// and transfers out per document and VAT rate stored on the line, with the purchase value
// including dependent costs and the selling value before the line discount; levellings
// one row per document. Out rows of a retail warehouse carry the VAT the price contains.
Rezultat poDokumentima(const Okvir::Magacin& m, const Okvir::Vrste& v, const QDate& od, const QDate& doDatuma);

// Fills the work table with the goods documents of the registers (narudzbine: those that
// neither move stock nor post to cards) in the period, per document and VAT rate stored on
// the line (a write).
Rezultat robniPoRegistru(bool narudzbine, const Okvir::SpisakRegistara& r, const QDate& od, const QDate& doDatuma);

// The same for the service documents (registers without goods; narudzbine: those that
// neither move stock nor post to cards), per document, rate and line VAT amount.
Rezultat finansijskiPoRegistru(bool narudzbine, const Okvir::SpisakRegistara& r, const QDate& od,
                               const QDate& doDatuma);

// The documents of the registers with payment rows in the period: d_id, Dokument, Datum,
// Plaćeno, Povraćaj and one column per payment kind (by name, a row without a kind under
// "<>") holding what that kind paid less its change. zbirovi, each the sum of its column:
// label 3 what was received, label 4 the change, and under each kind's column what it paid
// less its change; kinds from column 20 on have no label and get their totals in the
// title's last line.
struct Placanja {
    Rezultat r;
    QList<QPair<int, double>> zbirovi;
};
Placanja saPlacanjima(const Okvir::SpisakRegistara& r, const QDate& od, const QDate& doDatuma);

// The commands as the menus run them: the period dialog where the report has a period,
// the stock window's warehouse (none chosen: "Morate odabrati magacin." and nothing runs)
// or the registers window's register, then the viewer. Null when nothing was shown.
frmKartica* MesecniIzlaz();
frmKartica* MesecniUlaz();
frmKartica* PregledDokMag();
frmKartica* PregDokRob(bool narudzbine);
frmKartica* PregDokFin(bool narudzbine);
frmKartica* PregDokPlac();

// The same after the period was chosen.
frmKartica* prikaziPoDokumentima(const QDate& od, const QDate& doDatuma);
frmKartica* prikaziRobne(bool narudzbine, const QDate& od, const QDate& doDatuma);
frmKartica* prikaziFinansijske(bool narudzbine, const QDate& od, const QDate& doDatuma);
frmKartica* prikaziPlacanja(const QDate& od, const QDate& doDatuma);

// Hands each menu item of these reports to komanda. A command runs once the event that
// chose it has returned, so its dialogs never wait inside a grid's key or mouse handler.
void registruj(const std::function<void(const QString&, std::function<void()>)>& komanda);

}  // namespace IzvestajiDokumenata
