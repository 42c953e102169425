#pragma once

#include "common/ProzorListe.h"

#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

// A small register window: a list of entries and below it the fields of the chosen one,
// with Nov, Briši, Izmena, Snimi and Odustani along the bottom. Three modes: browse ("", the
// fields disabled and empty), new ("new", the fields emptied) and change ("chg", the fields
// keep the chosen entry). The list stays enabled in every mode: a click shows the entry in
// the fields, also while typing. Entering a field selects its text; Enter moves to the
// next field, from the last one to Snimi. A hidden DataGrid1 keeps the window's size in
// its layout file.
class RegistarProzor : public ProzorListe {
    Q_OBJECT
public:
    // The mode the window itself is in: "", "new" or "chg".
    const QString& mod() const { return mod_; }

    QListWidget* List1;
    QPushButton *cmdNov, *cmdBrisi, *cmdIzmena, *cmdSnimi, *cmdOdustani;
    QTableView* DataGrid1;

public slots:
    virtual void List1_Click() = 0;
    virtual void cmdNov_Click() = 0;
    virtual void cmdBrisi_Click() = 0;
    virtual void cmdIzmena_Click() = 0;
    virtual void cmdSnimi_Click() = 0;
    virtual void cmdOdustani_Click() = 0;

protected:
    // The window at its designed inner size (twips), the list at its place.
    RegistarProzor(const QString& ime, const QString& naslov, double sirina, double visina, double listaVrh,
                   QWidget* roditelj);

    // A labelled field or choice (text box or combo), in Enter order; in twips.
    QLabel* dodajNatpis(const QString& tekst, double vrh, double visina);
    void dodajPolje(QWidget* polje, double vrh, double visina);
    // A stored value into a text field: shown whole, also when it is longer than what the
    // field lets the user type.
    static void prikaziVrednost(QLineEdit* polje, const QString& tekst);
    // The buttons in a row at this height.
    void postaviDugmad(double vrh);

    // Browse mode: labels and fields disabled, fields empty, choices without a selection;
    // Nov, Izmena, Briši enabled; Snimi, Odustani hidden; the mode "" (the shared Mod too,
    // except at construction: opening a window leaves Mod as it was).
    void pregled(bool deljeniMod = true);
    // New or change mode: the fields enabled (emptied for a new entry), the focus in the
    // first one; Nov, Izmena, Briši disabled; Snimi and Odustani shown.
    void unos(const QString& mod, bool isprazni);

    // The chosen position, or -1 when no entry is chosen.
    int izabrana() const;
    // Chooses a position and shows it; one outside the list chooses nothing.
    void izaberi(int pozicija);

    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    QString mod_;

private:
    QList<QLabel*> natpisi_;
    QList<QWidget*> polja_;
};
