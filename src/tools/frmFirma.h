#pragma once

#include "common/ProzorListe.h"

class QTableView;

// "Firma": every row and column of the firm table in one read-only grid, as the rows stood
// when the window opened. The grid's size and column widths are kept in the window's layout
// file. No menu opens it.
class frmFirma : public ProzorListe {
    Q_OBJECT
public:
    explicit frmFirma(QWidget* roditelj = nullptr);
    static void registruj();

    QTableView* DataGrid1;

protected:
    bool Ucitavanje(Procedura& p) override;
    void resizeEvent(QResizeEvent* e) override;
};
