#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QMdiArea;

// Base of every window of the program. A window carries its name as the object name
// (frmZalihe, frmNovi, ...), is loaded once (Form_Load), is told when it becomes the
// active window (Form_Activate) and is unloaded once (Form_Unload), after which it is gone.
class Prozor : public QWidget {
    Q_OBJECT
public:
    explicit Prozor(const QString& ime, QWidget* roditelj = nullptr);

    QString Name() const { return objectName(); }
    // The windows' designed font, Tahoma 8.25 points.
    static QFont fontProzora();
    QString Caption() const { return windowTitle(); }
    // The least a child window may be made: its designed inner size, but never more than
    // 4800 by 3600 twips, so that several windows can share the main window.
    static QSize najmanjaVelicina(const QSize& dizajnirana, const QWidget* w);
    void setCaption(const QString& c) { setWindowTitle(c); }

    bool jeUcitan() const { return ucitan_; }
    bool jeIstovaren() const { return istovaren_; }

    // Unloads the window: its Form_Unload runs once, then the window is deleted. A window
    // closed while active hands the activation back to the window it was opened from. Asked
    // while a command waits (PosleKomande: in its box, a save's wait), the unload is made once
    // the command has returned to the event loop; so is a close (zatvori, the close box).
    void istovari();
    // Asked before the window is closed by the user (its exit button, its close box, the main
    // window's close, and compaction before it closes its windows): false keeps it open, with
    // whatever the user typed in it. Unloading it (istovari) does not ask.
    virtual bool smeDaSeZatvori() { return true; }
    // Closes the window as the user does (its exit button or key, its close box): unsaved
    // work is asked about once, by smeDaSeZatvori() or, when one is given, by that question
    // (a window's own words for the only thing that would be lost); false when it stays.
    bool zatvori(const QString& pitanje = {});
    // The question asked when closing would drop what was typed into the window and not
    // saved; true when the user lets it go.
    bool odbaciUneto();
    // A dialog that hands its answer back without unloading (it only hides) releases
    // the command waiting for it. Unloading releases it too.
    void zavrsiCekanje() { emit cekanjeGotovo(); }

signals:
    // Emitted after Form_Unload, before the window is deleted.
    void istovaren();
    void cekanjeGotovo();

protected:
    // What the user typed into an editor, as one value: the boxes' contents and the rows a
    // statement reads (the lines of its working table, in a fixed order). Taken when the
    // editor is in step with the database and again when it is to close, it tells whether
    // closing drops typed work. Rows that cannot be read give an empty value, unlike any
    // taken from rows that were read.
    static QByteArray otisakUnetog(const QList<const QWidget*>& polja, const QString& sqlRedova = {});
    // The window's entry boxes, found among its children (a box added later counts without
    // being named): line, combo, date, number and text boxes and check boxes that take the
    // user's input, without the line boxes inside a combo or a number box, a grid's cell
    // editors, disabled or read-only boxes, and the boxes marked as holding no work.
    QList<const QWidget*> poljaUnosa() const;
    // Marks a box whose contents are no work of the user's: a filter, a list's view option,
    // a setting kept on its own.
    static void nijeUnos(QWidget* w);
    // Takes what the given entry boxes (every one when none are given) hold as set by the
    // window itself: at the opening, when a stored line is copied into an entry line or an
    // entry line is emptied after it was added. What a box holds then is not typed work.
    void poljaUKoraku(const QList<const QWidget*>& polja = {});
    // The entry boxes, but those of osim, that hold other than what was taken for them:
    // typed into, or picked in, since. A box typed back to what it held holds nothing typed.
    QList<const QWidget*> kucanaPolja(const QList<const QWidget*>& osim = {}) const;
    // Whether any of the given boxes is among kucanaPolja().
    bool kucanoU(const QList<const QWidget*>& polja) const;
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}
    // The widget that takes the keyboard when a window opened from this one closes and this
    // one comes forward again; none leaves it to the window itself.
    virtual QWidget* fokusPovratka() { return nullptr; }

    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    friend class RegistarProzora;
    friend void cekajZatvaranje(Prozor* dijalog);
    void ucitaj();
    void aktiviran();

    bool ucitan_ = false;
    bool istovaren_ = false;
    // A close or an unload that arrived while a command waited waits for the command's end.
    bool zatvaranjeZadrzano_ = false;
    bool istovaranjeZadrzano_ = false;
    // What each entry box held when the window last set it itself (poljaUKoraku).
    QHash<const QWidget*, QByteArray> uKoraku_;
    // The window that was active when this one was loaded: it comes forward again when
    // this one closes while active.
    QPointer<QWidget> odakle_;
    // That window was a maximised child window: it comes back maximised (the MDI area
    // restores a maximised child when another one is activated over it).
    bool odakleMaksimizovan_ = false;
};

// Knows every window of the program by name: which are loaded (in the order they were
// loaded), how to load, show and unload one. Child windows open inside the main window's
// MDI area; the others are windows of their own.
class RegistarProzora {
public:
    using Fabrika = std::function<Prozor*()>;

    static void postaviMdi(QMdiArea* mdi);
    // What a child window's MDI frame adds to its inner size: the border and the title bar.
    static QSize okvirDeteta(const QWidget* podprozor);
    // The outer size a window has in its normal state, also while it is maximised or
    // minimised: the size it comes back to (a layout keeps this one, never the maximised).
    static QSize normalnaVelicina(const QWidget* okvir);
    // Places child windows where an arrangement command (cascade, tiling) puts them. While
    // it does, the windows' own rule that sends a window near the main window's edge back
    // to the left or top stays still, so the arrangement is not undone.
    static void slozi(const QList<QWidget*>& podprozori, const QList<QRect>& mesta);
    static bool slaganjeUToku();
    // How many arrangements have placed windows so far: a window's rule waiting for the
    // round to end stays still when one came in between.
    static quint64 brojSlaganja();
    static QMdiArea* mdi();
    // The main window is listed first among the loaded windows.
    static void postaviGlavni(QWidget* glavni);
    static QWidget* glavni();

    static void registrujVrstu(const QString& ime, Fabrika fabrika, bool dete);
    static bool postojiVrsta(const QString& ime);

    static Prozor* nadji(const QString& ime);
    static bool jeUcitan(const QString& ime) { return nadji(ime) != nullptr; }
    // Loads the window when it is not loaded (its Form_Load runs); returns it. Opened for a
    // window of its own (iznad, a dialog), a child window kind is a window of its own too,
    // which the window system keeps above that one: in the main window's area it would
    // open under the dialog.
    static Prozor* ucitaj(const QString& ime, QWidget* iznad = nullptr);
    // Loads when needed, shows and activates the window.
    static Prozor* prikazi(const QString& ime, QWidget* iznad = nullptr);
    static void istovari(const QString& ime);
    // Unloads every loaded window except the main window, newest first.
    static void istovariSve();
    // Asks every loaded window, newest first, whether it may be closed; the first that
    // refuses ends the asking with false. False without asking while a command waits
    // (PosleKomande).
    static bool smejuSviDaSeZatvore();
    // Every loaded window in load order, the main window first.
    static QList<QWidget*> ucitani();
    static void aktiviraj(QWidget* w);

    static void zaboraviVrste();

private:
    friend class Prozor;
    static void ukloni(Prozor* p);
};

// Waits, processing events, until the given dialog is unloaded or calls zavrsiCekanje().
// Only that dialog ends this wait; other windows stay usable meanwhile, and a wait begun
// inside it (another dialog) ends on its own dialog. The wait is one of its command's: a close
// or an unload of the window the dialog was opened from, the main window's close and the
// shut-down on a signal arriving meanwhile are made once the command has returned; a signal
// closes the dialog as its Izlaz does.
void cekajZatvaranje(Prozor* dijalog);
