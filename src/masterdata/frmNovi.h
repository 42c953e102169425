#pragma once

#include "common/Prozor.h"
#include "masterdata/Raspored.h"
#include "masterdata/Zapisi.h"

#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class PozivalacEditora;

// The record editor: one dialog that creates or changes one master record. The kind
// ("art", "par", "dok", "fir", "set", ...) and the mode ("new", "chg") are those of Vrsta
// and Mod when it loads; it keeps them, and the record they name, until it closes, so a
// save writes only what it loaded. A window of its own (not inside the main window) with
// a tab in the main window's strip.
//
// A completed save closes the dialog and clears Vrsta, Mod and OcekivaniBroj; a refused
// check or a failed write leaves it open with its input. Cancel (Alt+I, Esc) writes
// nothing and clears Mod. Closing in any way clears DijalogOtvoren and ends the wait of
// the caller that opened it.
class frmNovi : public Prozor {
    Q_OBJECT
public:
    explicit frmNovi(QWidget* roditelj = nullptr);
    ~frmNovi() override;

    static void registruj();

    struct Zahtev {
        QString vrsta;
        QString mod;
        PozivalacEditora* pozivalac = nullptr;
    };
    // Opens the editor for a request. When it is open already, the open editor comes to
    // the front unchanged, nothing of the request is taken and null is returned.
    static frmNovi* otvori(const Zahtev& z);
    // Opens it and waits until it closes; false (and no wait) when it was open already or
    // could not be opened.
    static bool otvoriICekaj(const Zahtev& z);

    QLineEdit* Text1(int i) const { return Text1_[i]; }
    QLabel* Label1(int i) const { return Label1_[i]; }
    QTreeWidget* TreeView1() const { return TreeView1_; }
    QPushButton* dugmeSnimi() const { return cmdSnimi; }
    QPushButton* dugmeIzlaz() const { return cmdIzlaz; }
    QPushButton* dugmeBrowse() const { return cmdBrowse; }
    // A control by its name in the layout (Raspored).
    QWidget* kontrola(const QString& ime) const { return kontrole_.value(ime); }
    // The places in twips as the layout left them, and the dialog's height.
    const Raspored::Mesta& mesta() const { return mesta_; }
    double visina() const { return visina_; }
    // The kind and mode the dialog loaded.
    const QString& vrsta() const { return vrsta_; }
    const QString& mod() const { return mod_; }
    // The control the Enter key moves to from this one; null when it does not move.
    QWidget* posleEntera(QWidget* od) const;
    // The node last clicked (or chosen at load) in the kind tree.
    const QString& odabraniCvor() const { return odabrani_; }
    // A record typed and not saved is dropped only after the question.
    bool smeDaSeZatvori() override;

public slots:
    void cmdSnimi_Click();
    void cmdIzlaz_Click();
    void cmdBrowse_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* cvor);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Resize();
    void primeniRaspored();
    void zavrsiSnimanje();
    // What the record's controls hold, the chosen node of the kind tree with them.
    QByteArray uneto() const;

    QLineEdit* Text1_[18] = {};
    QLabel* Label1_[19] = {};
    QPlainTextEdit* txtMulti = nullptr;
    QComboBox* cbTip = nullptr;
    QComboBox* cbRobTro = nullptr;
    QComboBox* ComboMag = nullptr;
    QComboBox* cbTipPDV = nullptr;
    QComboBox* cbMagGP = nullptr;
    QComboBox* cbMagMAT = nullptr;
    QComboBox* cbMagUSL = nullptr;
    QCheckBox* Check1_[2] = {};
    QTreeWidget* TreeView1_ = nullptr;
    QPushButton* cmdSnimi = nullptr;
    QPushButton* cmdIzlaz = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdUplateKEPU = nullptr;
    QPushButton* cmdRegKEPU = nullptr;
    QHash<QString, QWidget*> kontrole_;

    Raspored::Mesta mesta_;
    double visina_ = 0;
    bool prviPut_ = true;
    bool snima_ = false;
    QString vrsta_;
    QString mod_;
    QString odabrani_;
    int redBaza_ = -1;
    QByteArray otvoreno_;  // what the controls held once the record was loaded
    std::unique_ptr<Zapisi::Vrsta> zapis_;
};
