#pragma once

#include "masterdata/RegistarProzor.h"

#include <QStringList>
#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;

// "Cenovnici": the register of the editable price lists, opened by the price grid over the
// disabled grid. A new list gets its price column in the same write, a deleted one loses
// it; a list a warehouse sells by is not deleted. Closing the register brings the price
// grid, when it is open, up to date and enables it again.
class frmCenovnici : public RegistarProzor {
    Q_OBJECT
public:
    explicit frmCenovnici(QWidget* roditelj = nullptr);
    static void registruj();

    qint64 IzabraniCenovnik = 0;
    // Per position of the list box.
    QVector<qint64> ListaID;
    QStringList ListaNaziv, ListaOpis;
    QVector<bool> ListaNepromenljiv;

    QLabel* Label1[2];
    QLineEdit* Text1[2];
    QCheckBox* Check1;

public slots:
    void List1_Click() override;
    void cmdNov_Click() override;
    void cmdIzmena_Click() override;
    void cmdOdustani_Click() override;
    void cmdSnimi_Click() override;
    void cmdBrisi_Click() override;

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ucitajListu();
};
