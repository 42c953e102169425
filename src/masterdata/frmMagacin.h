#pragma once

#include "masterdata/RegistarProzor.h"

#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;

// "Magacini": the register of warehouses. The list of warehouses in name order and below it
// the fields of the selected one; Nov, Izmena, Snimi, Odustani and Briši. A new warehouse
// gets its stock column, its read-only purchase list and that list's price column in the
// same write; a delete removes them again and is refused while a document has the
// warehouse as its warehouse. The list's positions index the program-wide warehouse
// arrays (MagacinID ...). Before a save or a delete the windows that read the stock and
// price columns or index those arrays are closed; an open document editor is closed only
// when the user agrees.
class frmMagacin : public RegistarProzor {
    Q_OBJECT
public:
    explicit frmMagacin(QWidget* roditelj = nullptr);
    static void registruj();

    // The warehouse last selected or put into change mode (0: none); it outlives the window.
    static qint64 IzabraniMagacinID;
    QLabel* Label1[6];
    QLineEdit* Text1[4];
    QComboBox* Combo1[2];

public slots:
    void List1_Click() override;
    void cmdNov_Click() override;
    void cmdIzmena_Click() override;
    void cmdOdustani_Click() override;
    void cmdSnimi_Click() override;
    void cmdBrisi_Click() override;

protected:
    bool Ucitavanje(Procedura& p) override;

private:
    void ucitajListu();
    void ucitajProdajne();
    void ucitajTipove();
    QVector<qint64> tipID_, cenID_;
};
