#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMenu;
class QAction;
class QToolBar;
class TabStrip;
class Prozor;

// The main window: menu bar, the strip of open windows and the MDI area of the child
// windows. Closing it in any way is the program's shut-down.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* roditelj = nullptr);
    ~frmMain() override;

    static frmMain* instanca();

    // SIGTERM or SIGINT: open boxes end, a report being made stops, and once its procedure
    // has returned the main window closes, which runs the usual shut-down.
    static void naSignal(QPointer<frmMain> glavni);

    // Commands of menu items, by item name ("mnuDnevnik"). An item without a command is
    // disabled; subsystems register theirs before the main window is built.
    using Komanda = std::function<void()>;
    static void registrujKomandu(const QString& stavka, Komanda k);
    static bool imaKomandu(const QString& stavka);

    QMdiArea* mdi() const { return mdi_; }
    TabStrip* tabStrip() const { return TabStrip1; }
    QAction* stavka(const QString& ime) const { return akcije_.value(ime); }
    // A pop-up root of the list windows (mnuZaliheRep, ...).
    QMenu* meni(const QString& ime) const { return meniji_.value(ime); }
    // Runs an item's command as a click would.
    void klikni(const QString& stavka);
    // Recomputes which items have a command.
    void osveziStanja();

    // The load: connection, start-up clean-up, upgrade scripts, empty tab strip.
    void MDIForm_Load();
    // The shut-down: own working tables dropped, database closed, ravo.ini written.
    void MDIForm_Unload();
    bool jeUgasen() const { return ugasen_; }

public slots:
    void mnuCas_Click();
    void mnuHor_Click();
    void mnuVer_Click();
    void mnuIzlaz_Click();
    void mnuDnevnik_Click();
    void mnuPomoc_Click();
    void mnuBrisanjeTMPTabela_Click();
    void TabStrip1_Click();

signals:
    void ugasen();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void napraviMeni();
    void napraviKomandeProzora();
    void popuniListuProzora();
    // Places the strip on the tool bar and gives it the window's inner width.
    void postaviTabStrip();

    QMdiArea* mdi_ = nullptr;
    QToolBar* Toolbar1 = nullptr;
    TabStrip* TabStrip1 = nullptr;
    QHash<QString, QAction*> akcije_;
    QHash<QString, QMenu*> meniji_;
    QList<QAction*> listaProzora_;
    QStringList vlastiteKomande_;
    bool ugasen_ = false;
    // A close that arrived during work using the windows waits for its end.
    bool zatvaranjeZadrzano_ = false;
};
