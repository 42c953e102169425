#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class QTableView;

// The program's one export to Excel: a real .xlsx workbook with the sheet "Sheet1", the
// field names in row 1 and the rows from row 2; numbers stay numbers, a null and a number
// that is not finite are empty cells, text stays text (a code "001" keeps its zeros), a
// date is a date cell shown as d.m.yyyy (with h:mm:ss when it has a time of day); each
// column is as wide as its widest value. The workbook goes into a private temporary
// folder, which the program removes when it ends, and opens with the program that takes
// .xlsx files.
namespace IzvozExcel {

// Hands the next row, or false when there is none.
using Izvor = std::function<bool(QVector<QVariant>& red)>;

// Writes the workbook to the path. vrste are the kinds of the fields in their order: the
// ISO text of a Datum field ("2024-01-31", "2024-01-31 08:30:00") is written as a date.
// A date or date-time value is a date whatever its field's kind. Throws GreskaIzuzetak
// when it cannot be written, leaving no file at the path (nor the temporary folder
// privremenaPutanja made for it): the message names the path's
// folder (where the library's temporary files go too) and says when its disk is full; it
// is a failure nothing goes on after (Greska::bezNastavka), so its box asks nothing.
// formati: the number format of each field's number cells (empty: as stored, "General");
// a number keeps every digit it has, the format only says how it shows; one whose 15 digits
// lie exactly on a half of the format's last decimal is written rounded as the program
// rounds amounts (half to even), so its cell shows what the grid shows.
void upisi(const QString& putanja, const QStringList& polja, const Izvor& izvor, const QList<VrstaKolone>& vrste = {},
           const QStringList& formati = {});

// The number format of a column's cells as its grid shows them: an amount column grouped in
// thousands with the program's decimals (Decimale: "#,##0.00"), empty for any other (a
// column that shows each value with its own digits, a text, a date).
QString formatKolone(const KolonaListe& kolona);

// <ime>.xlsx in a new temporary folder that only this user reads, removed when the
// program ends. A folder that cannot be made throws as upisi does.
QString privremenaPutanja(const QString& ime);

// Runs the statement on the program's connection (a copy of the rows a list shows, so the
// list keeps its own rows and current row) and writes it into <ime>.xlsx in a new private
// temporary folder. With headings, only as many fields as there are headings, under those
// names (a list's stored headings); without, every field under the query's names.
// Returns the path.
QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi = {});
// The same with only the fields at the given positions, in that order, under the headings.
QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi, const QList<int>& kolone);
// The same with the kinds of the query's fields by their position (a list's column kinds),
// so that its date fields become date cells.
QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi, const QList<int>& kolone,
                const QList<VrstaKolone>& vrste);

// What a list grid shows, as the list windows' pop-up exports it: the rows of the list's
// query as it runs (its filter and order included), in the columns the grid shows wider
// than 20 twips, in grid order, under the grid's headings, with the columns' kinds (yes/no
// as the grid shows it, "Da"/"Ne"); a model that fills columns itself fills them in the
// statement it hands (ListaModel::upitZaIzvoz). None, and no workbook,
// when no column is that wide.
std::optional<QString> izMreze(const QTableView* grid, const ListaModel* model, const QString& ime);

// Opens a written workbook with the program that takes .xlsx files. When no program takes
// it, the workbook would go with its temporary folder when the program ends: the box says
// so and offers to save it where the user chooses (the file dialog), so no export is lost.
void otvori(const QString& putanja);

// izUpita (every field, or as many as there are headings, with the fields' kinds by their
// position), then otvori(). Returns the path.
QString izveziIOtvori(const DeoUpita& upit, const QString& ime, const QStringList& naslovi = {},
                      const QList<VrstaKolone>& vrste = {});

// Removes the temporary folders of every workbook written in this run; the program calls
// it when it ends.
void ukloniPrivremene();

}  // namespace IzvozExcel
