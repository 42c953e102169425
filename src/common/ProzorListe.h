#pragma once

#include "common/Lista.h"
#include "common/Procedura.h"
#include "common/Prozor.h"

#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

#include <QScrollBar>
#include <QStyleOptionSlider>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTreeWidget;
class ProzorListe;

// The vertical scroll bar of a list's grid: the view scrolls among the rows read, and the bar
// is drawn for the whole list, the rows before and after them that the list knows of counted in
// (ListaModel::redovaPre, redovaPosle), so that its thumb's size and place stand for the rows
// shown among all the list's rows. A thumb dragged among the rows read scrolls the view; let go
// beyond them, it hands the list's row at its top to naMestu (the list is then opened there).
class TrakaListe : public QScrollBar {
public:
    TrakaListe(QAbstractItemView* grid, const ListaModel* model);
    // The bar as it is drawn: range, page and position in the whole list.
    QStyleOptionSlider opcije() const;
    std::function<void(qint64 red)> naMestu;

protected:
    void initStyleOption(QStyleOptionSlider* o) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The bar's units of one row: 1, or a row's pixels in a view that scrolls by pixels.
    qint64 jedinica() const;
    QAbstractItemView* grid_;
    const ListaModel* model_;
    int hvat_ = -1;       // where the dragged thumb was taken, from its top (-1: no drag)
    qint64 vuceno_ = -1;  // the thumb's place in the whole list, dragged beyond the rows read
};

// A grid shown as a list: a ListaModel on the program's connection behind the grid, a
// header click sorts in SQL (the same column again turns the direction), characters typed
// into the grid find a row by the beginning of the current column's value (TekstPretrage
// over PoljePretrage), the text filter, one row per wheel notch, amounts right-aligned in
// the Decimale format, column fitting by the columns' kinds. After every requery the
// window's stored column widths are applied again.
//
// Keys in the grid: a character extends the search; Backspace takes the last character
// back; Esc empties the search (with an empty search the key goes on to the window); the
// arrow keys empty it and move as usual. Ctrl+End, and End on the last row fetched, go to the
// list's last row: a list that goes on by its sort keys is opened at its end (its last rows
// read backwards), a list read whole that goes on by count at its last rows by their numbers,
// any other fetches the rest. A search whose match lies far down opens the list at the match.
// Ctrl+Home goes to the list's first row, in a list opened at a row (osveziNa) read again from
// it; both keep the current column. A character on a cell the model lets edit goes to
// the grid (it starts the edit) instead of the search. The highlight follows the current row on
// every key that moves it (the commands act on the current row): Ctrl with an arrow or Page
// Up/Down moves as the key alone does, and a row gone to by a key or a reading is highlighted.
//
// Once the grid has shown what a run read, the list's rows are counted (and the place of its
// first row read, when a run opened it at a row), so that the scroll bar and the rows' numbers
// stand for the whole list; the row-number column is as wide as the list's largest number.
class ListaMreza : public QObject {
    Q_OBJECT
public:
    // A window whose list needs more than the plain model (editable cells) hands its own.
    ListaMreza(QTableView* grid, ProzorListe* prozor, ListaModel* model = nullptr);

    ListaModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }

    // The list's columns and query; the query runs at the next osvezi().
    void postavi(const QList<KolonaListe>& kolone, const UpitListe& upit);
    // Runs the query again, applies the window's column widths and stands on the first row.
    // A query the database refuses shows the error in the given form (by default its
    // description alone) and leaves the list empty.
    bool osvezi(OblikGreske oblik = OblikGreske::Opis);
    // As osvezi(), but the list is opened at the row whose key has that value, or else at the
    // place inace (ListaModel::osveziNa), and stands on it; on the first row when there is
    // neither. red: the row it stands on (-1: none); poKljucu: whether it is the key's row.
    bool osveziNa(const QVariant& kljuc, const QVariantList& inace = {}, int* red = nullptr, bool* poKljucu = nullptr,
                  OblikGreske oblik = OblikGreske::Opis);
    // A header click: sort by the column, toggled, then osvezi().
    void sortiraj(int kolona);
    // The text filter on (over every text and memo column) or off.
    void filtriraj(const QString& tekst);
    void iskljuciFilter();
    // Fits every column but the memo ones to the widest value of the whole query (by the
    // model's measure of its rows when it read them all).
    void prilagodiKolone();
    // Empties the type-ahead text (a list that now shows other rows).
    void ponistiPretragu() { pretraga(QString()); }

signals:
    // TekstPretrage changed (for the window's label).
    void pretragaPromenjena(const QString& tekst);
    // The list was sorted by a header click (the window may keep the new order and direction).
    void sortirano(const DeoUpita& order, const DeoUpita& smer);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool taster(QKeyEvent* e);
    // Runs the list again by citanje (which gives the row to stand on, -1 for none), applies the
    // window's column widths and stands on that row, the rows before it read in once the view
    // shows the first row read. naRedu: the view goes to the top first (the row may be far down).
    // red: the row it stands on (-1: none).
    bool otvori(const std::function<int()>& citanje, bool naRedu, int* red, OblikGreske oblik = OblikGreske::Opis);
    // The row of the first match of the type-ahead's text from odReda on (ListaModel::nadji), the
    // list opened at a match far down as at every key typed; -1 when none.
    int nadji(int kolona, const QString& tekst, int odReda, bool* prekinuto);
    // Reads a list opened at a row again from its first row.
    void odPrvogReda();
    // The row becomes current, the one highlighted, and is shown.
    void idiNa(int red, int kolona);
    // A list opened at a row: once the view shows its first row read (scrolled to the top, or
    // that row current), the rows before it are read in, the view staying on the rows it showed.
    void citajPrethodne();
    // The list opened with its row numbered red (from 0) at the view's top.
    void naMesto(qint64 red);
    void pretraga(const QString& tekst);
    // The header's arrow on the column the list's order names, or none.
    void postaviStrelicu();
    // Once the view has shown what the list read (a run, rows read on, numbers changed), the
    // places the list does not know yet are counted (ListaModel::prebrojMesta), so that the bar
    // and the rows' numbers stand for the whole list; then the row-number column is sized.
    void zakaziMesta();
    void upoznajMesta();
    // The row-number column as wide as the largest number the list can show: the count of its
    // rows once known (at most as many digits), else the largest number shown, never narrower
    // than it was. Numbers that come and go (rows whose place is not known yet, a jump far down)
    // do not move the columns sideways.
    void sirinaBrojeva();

    QTableView* grid_;
    QPointer<ProzorListe> prozor_;
    ListaModel* model_;
    bool otvaranje_ = false;  // the list is being opened or extended: the view is not settled
    bool mestaZakazana_ = false;
    int cifaraBrojeva_ = 0;  // the digits the row-number column is sized for
};

// Base of the list windows. At load it takes the register family the window is opened
// with (RegGrupa) and uses that family for its layout file at load and at unload, applies
// the layout, runs the window's own load steps and adds the window's tab; activation
// selects the tab; unload runs the window's own steps, writes the layout and removes the
// tab. F12 and the right mouse button on the widgets given to prikljuciMeni() store the
// window in AktivnaForma and open its pop-up menu (by default the main window's menu
// named by postaviMeni()).
//
//   class frmMagacin : public ProzorListe {
//       frmMagacin() : ProzorListe("frmMagacin") {
//           DataGrid1 = new QTableView(this);
//           DataGrid1->setObjectName("DataGrid1");
//           lista = new ListaMreza(DataGrid1, this);
//           postaviMeni("mnuMagacinRep");
//       }
//       bool Ucitavanje(Procedura& p) override {
//           lista->postavi({{"m_sif", VrstaKolone::Tekst}, {"m_naziv", VrstaKolone::Tekst}, ...},
//                          {"SELECT m_sif, m_naziv, ... FROM magacin", {}, " order by m_naziv", " asc"});
//           return p.korak([&] { lista->osvezi(); });
//       }
//   };
class ProzorListe : public Prozor {
    Q_OBJECT
public:
    explicit ProzorListe(const QString& ime, QWidget* roditelj = nullptr);

    // The register family the window was opened with.
    const QString& regGrupa() const { return regGrupa_; }
    // The grid whose size and widths the layout file keeps: the child named DataGrid1.
    virtual QTableView* mrezaRasporeda() const;
    // The window's list, when it has one.
    ListaMreza* lista() const { return lista_; }

    // Applies the window's stored layout (size and column widths); a window may add to it.
    virtual void ucitajRaspored();
    void snimiRaspored();

    // Stores the window in AktivnaForma and opens its pop-up menu at a screen position.
    void otvoriMeni(const QPoint& globalno);
    // F12 on the widget and its right mouse button open the pop-up menu.
    void prikljuciMeni(QWidget* w);
    // The main window's menu with that name (the pop-up roots of the lists).
    static QMenu* meniGlavnogProzora(const QString& ime);
    // The named items of a pop-up for the grid that opens it: disabling keeps the item's
    // state, enabling gives the kept state back, so an item whose command is not part of
    // the program (disabled by the main window) stays disabled.
    static void stavkeZaMrezu(QMenu* meni, std::initializer_list<const char*> imena, bool ukljucene);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    // The window's own load steps, after the layout is applied and before the tab is
    // added; false leaves the load without a tab.
    virtual bool Ucitavanje(Procedura& p);
    // The window's own unload steps, before the layout is written.
    virtual void Istovarivanje(Procedura& p);
    // A window opened from the list (an editor, a card, a dialog) gives the keyboard back,
    // when it closes, to the grid of the window's lists that last had the focus (else the
    // window's list's grid), on its current row: the grid's keys go on at once.
    QWidget* fokusPovratka() override;
    // The pop-up menu; prepare its items in pripremiMeni().
    virtual QMenu* popupMeni() const;
    virtual void pripremiMeni(QMenu* meni);

    // A window in its normal state that reaches within 700 twips of the main window's right
    // or bottom edge goes back to the left or top (10 twips); the windows' resize rule,
    // placed by vratiUGlavni. It is applied once the events of the current round are
    // handled (the window's state and size then tell what the window system made of it),
    // once for any number of calls.
    void zadrziUGlavnom();
public:
    // The rule in twips: the new top-left corner of a window at levo, vrh of sirina ×
    // visina in a main window of sirinaGlavnog × visinaGlavnog; none when it stays where it
    // is (or is not in its normal state).
    static std::optional<QPointF> vratiUGlavni(bool normalno, double levo, double vrh, double sirina, double visina,
                                               double sirinaGlavnog, double visinaGlavnog);
protected:

    // A button named as the window's controls are, with its caption.
    static QPushButton* dugme(const QString& ime, const QString& natpis);
    // A text filter box: F3 gives the focus to the grid, Enter runs prekidac (the filter on
    // or off), the box selects its whole text when it gets the focus. True when the event
    // was the box's.
    static bool kutijaFiltera(QObject* o, QEvent* e, QLineEdit* kutija, QWidget* mreza,
                              const std::function<void()>& prekidac);
    // The right mouse button on a tree (or its viewport) chooses the node under the pointer
    // (as a left click does) and opens the tree's menu at the pointer. True when the event
    // was used.
    static bool desniTasterStabla(QObject* o, QEvent* e, QTreeWidget* stablo,
                                  const std::function<void(const QPoint&)>& meni);

    void postaviMeni(const QString& imeMenija) { imeMenija_ = imeMenija; }
    // "append" for a window whose layout also keeps DataGrid2.
    void postaviModRasporeda(const QString& mod) { modRasporeda_ = mod; }
    // A window that shows another family from now on keeps its layout under that family.
    void postaviRegGrupu(const QString& g) { regGrupa_ = g; }

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class ListaMreza;
    QString regGrupa_;
    QString imeMenija_;
    QString modRasporeda_ = QStringLiteral("output");
    QPointer<ListaMreza> lista_;
    QPointer<QWidget> mrezaFokusa_;  // the grid of the window's lists that last had the focus
    QList<QPointer<QObject>> meniNa_;  // the widgets whose F12 and right button open the pop-up
    bool zadrzavanjeZakazano_ = false;  // zadrziUGlavnom waits for the round to end
    void vratiAkoJeVan();
};
