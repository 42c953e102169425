#pragma once

#include <QString>

// The windows that depend on the warehouses and on the stock and price columns.
namespace ZavisniProzori {

// Closes the open goods and transfer editors as the user closes them: each asks its own
// question only when it holds typed work. False when one stays open (the user said No).
bool zatvoriDokumente();

// Closes, each only when it is open and in this order, the windows that read the stock or
// price columns or index the warehouse arrays: the stock window, the document editors,
// the price-list register, the price grid and the registers window.
void zatvoriZaMagacin();

// Every list of an open window that reads the table reads its rows to the end, so that
// no statement still reads it when one of its columns is dropped (a list opened again
// past its rows would otherwise show the values of the next column).
void dovrsiCitanje(const QString& tabela);

}  // namespace ZavisniProzori
