#pragma once

#include "books/KnjigePdv.h"
#include "common/ProzorListe.h"
#include "masterdata/Pozivaoci.h"

#include <QList>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;

// The two tax book windows, twins told apart by their kind: "KEPU" (frmKEPU) lists the KEPU
// books, "Knjiga primljenih / izdatih računa" (frmKIFKUF) the KIF and KUF books, each row
// with a tick for the VAT return. New and changed books go through the record editor, which
// shows the window again after a save; a delete asks first. "Štam&pa" computes the current
// row's book into the result viewer, a double click on a KEPU row computes it for one
// article, and "&Obračun PDV" prints the VAT return of the ticked books.
class frmKnjige : public ProzorListe, public PozivalacKnjige {
    Q_OBJECT
public:
    explicit frmKnjige(bool kifkuf, QWidget* roditelj = nullptr);
    // The window kinds frmKEPU and frmKIFKUF, and the return's designer.
    static void registruj();

    bool kifkuf() const { return kifkuf_; }
    // Per row of the list, in its order.
    QList<qint64> KnjigaID;
    // Raised only while the VAT return runs its books.
    bool ObracunUToku = false;

    QListWidget* List1;
    QPushButton *cmdNov, *cmdBrisi, *cmdIzmena, *cmdStampa, *cmdObracun = nullptr, *cmdIzlaz;
    QTableView* DataGrid1;

    // PozivalacKnjige
    QWidget* prozor() override { return this; }
    void otvoriPonovo() override;

public slots:
    void cmdNov_Click();
    void cmdIzmena_Click();
    void cmdBrisi_Click();
    void cmdStampa_Click();
    void cmdObracun_Click();
    void cmdIzlaz_Click();
    void List1_DblClick();

protected:
    bool Ucitavanje(Procedura& p) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ucitajListu();
    void stampaKepu(bool poArtiklu);
    void stampaKifKuf();
    // The current row's position; -1 when there is none.
    int tekuci() const;

    bool kifkuf_;
};
