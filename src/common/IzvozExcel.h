#pragma once

#include "common/Promenljive.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// The program's one export to Excel: a real .xlsx workbook with the sheet "Sheet1", the
// field names in row 1 and the rows from row 2; numbers stay numbers, a null is an empty
// cell, text stays text (a code "001" keeps its zeros); each column is as wide as its
// widest value. The workbook goes into a private temporary folder and opens with the
// program that takes .xlsx files.
namespace IzvozExcel {

// Hands the next row, or false when there is none.
using Izvor = std::function<bool(QVector<QVariant>& red)>;

// A value of the type QDate becomes a date cell (dd.mm.yyyy).
// Writes the workbook to the path. Throws GreskaIzuzetak when it cannot be written.
void upisi(const QString& putanja, const QStringList& polja, const Izvor& izvor);

// <ime>.xlsx in a new temporary folder that only this user reads.
QString privremenaPutanja(const QString& ime);

// Runs the statement on the program's connection (a copy of the rows a list shows, so the
// list keeps its own rows and current row) and writes it into <ime>.xlsx in a new private
// temporary folder. With headings, only as many fields as there are headings, under those
// names (a list's stored headings); without, every field under the query's names.
// Returns the path.
QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi = {});

// izUpita, then opens the workbook through the dialog interface (which names the file
// when no program takes it). Returns the path.
QString izveziIOtvori(const DeoUpita& upit, const QString& ime, const QStringList& naslovi = {});

}  // namespace IzvozExcel
