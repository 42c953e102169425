#pragma once

// What the item pop-up of the document and transfer editors changes in the working rows
// of the document being edited (tmpui<ProcesID>); the stored document changes only when
// the editor saves it.
namespace KomandeStavki {

// Every line of the document (a working row with a quantity) changes sign: its quantity,
// its quantity in the alternative unit and its net value, so the editor's value column
// follows the quantities. Rows without a quantity, prices and discounts stay.
// Twice gives the lines back as they were.
void promeniPredznak();

}  // namespace KomandeStavki
