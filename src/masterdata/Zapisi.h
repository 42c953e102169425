#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include "masterdata/Raspored.h"
#include <memory>
#include <optional>

class Procedura;
class PozivalacEditora;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One kind of master record as the record editor loads, checks and writes it. The
// editor's window shows what ucitaj() gives, hands the typed input to proveri() and
// upisi(), and closes after a committed write. A kind keeps everything that identifies
// its record from its load (the id, the caller), so a save writes only what was loaded,
// whatever the hand-over values or the caller's current row are by then.
namespace Zapisi {

// What the dialog shows after the load.
struct Sadrzaj {
    QString naslov = QStringLiteral("Novi");
    QStringList labele;   // one per shown field, in order
    QStringList polja;    // the fields' texts
    QList<int> duzine;    // limits of characters by field; the first field takes 50 without one
    QString stablo;       // the tree the dialog shows: "vrste", "tippar" or none
    QString cvor;         // the tree's node chosen at load (its key), empty for the root
    int redBaza = -1;     // the settings row of the database, which gets the browse button
};

// What the user typed, as the save hands it over.
struct Unos {
    QStringList polja;
    QString izabraniCvor;  // the key of the node selected in the tree
    QString odabraniCvor;  // the key of the node last clicked (or chosen at load)
};

// A check that refuses the save: its message, and the control that gets the focus
// ("Text1(1)", "TreeView1", ...).
struct Odbijanje {
    QString poruka;
    QString kontrola;
};

// The dialog's controls beyond the fields, for the kinds that fill combos, check boxes and
// buttons themselves (registers, tax books, bills of materials), and the places of the
// controls in twips, which such a kind may move before the layout runs.
struct Kontrole {
    QLabel* const* labele = nullptr;  // Label1(0..18)
    QPlainTextEdit* beleska = nullptr;
    QComboBox* tip = nullptr;
    QComboBox* robTro = nullptr;
    QComboBox* magacin = nullptr;
    QComboBox* tipPdv = nullptr;
    QComboBox* magGP = nullptr;
    QComboBox* magMAT = nullptr;
    QComboBox* magUSL = nullptr;
    QCheckBox* const* provere = nullptr;  // Check1(0), Check1(1)
    QPushButton* uplateKEPU = nullptr;
    QPushButton* regKEPU = nullptr;
    Raspored::Mesta* mesta = nullptr;
};

class Vrsta {
public:
    Vrsta(QString mod, PozivalacEditora* pozivalac);
    virtual ~Vrsta() = default;

    // The load: caption, labels, field texts; failing reads show the load's box and the
    // load goes on.
    virtual Sadrzaj ucitaj(Procedura& p) = 0;
    // Input the save refuses; may rewrite the input as the kind stores it (the article's
    // apostrophes). Reads the database, writes nothing.
    virtual std::optional<Odbijanje> proveri(Unos& u) { (void)u; return std::nullopt; }
    // The write, run in one transaction with its change-log line.
    virtual void upisi(const Unos& u) = 0;
    // After the commit: the caller's refresh (skipped when the caller is gone).
    virtual void posleUpisa() {}
    // Hands the kind the dialog's controls, before the load.
    virtual void poveziKontrole(const Kontrole& k) { k_ = k; }
    // The user chose another entry of a combo (the register type).
    virtual void izborPromenjen(QComboBox* kombo) { (void)kombo; }
    // One of the kind's own buttons was pressed; returns the control that gets the focus
    // afterwards (empty: the focus stays).
    virtual QString dugme(QPushButton* d) { (void)d; return {}; }
    // The save changed the database the program works on: restart needed.
    virtual bool trazePonovnoPokretanje() const { return false; }

    const QString& mod() const { return mod_; }
    bool nov() const { return mod_ == QLatin1String("new"); }

protected:
    // The caller as the given interface while its window is still open; null otherwise.
    template <class T>
    T* pozivalac() const {
        return prozorPozivaoca_ ? dynamic_cast<T*>(pozivalac_) : nullptr;
    }
    void aktivirajPozivaoca() const;
    // The window is shown again (loaded anew when it has been closed meanwhile), when
    // the program has it.
    static void prikaziProzor(const QString& ime);
    Kontrole k_;

private:
    QString mod_;
    PozivalacEditora* pozivalac_;
    QPointer<QWidget> prozorPozivaoca_;
};

// The kind for a code of Vrsta (compared in lower case; "dok" is the partner kind);
// null for a code the editor does not know.
std::unique_ptr<Vrsta> napravi(const QString& vrsta, const QString& mod, PozivalacEditora* pozivalac);

// The refusal of a change whose record no longer exists.
QString porukaNemaZapisa();

// The settings file as the settings kind shows and writes it.
namespace PodesavanjaFajl {
struct Red {
    QString kljuc;
    QString vrednost;
};
struct Fajl {
    QList<Red> redovi;     // at most 18: the rows the dialog shows
    QStringList ostatak;   // lines after them, written back unchanged
};
constexpr int kRedova = 18;
// Comment lines ("//") and blank lines take no row; the key is the text before the first
// "=", the value everything after it (a line without "=" is a key with an empty value).
Fajl citaj(const QString& tekst);
// The rate-list address row (KursnaListaURL), empty, after the file's rows when the file
// has rows but none for the address, and there is room.
void dodajAdresuKursneListe(Fajl& f);
bool jeAdresaKursneListe(const Red& r);
// The file's text: one "key=value" line per row, then the rest, CRLF line ends; an empty
// KursnaListaURL row is left out, so a file without the address keeps its lines.
QByteArray tekst(const QList<Red>& redovi, const QStringList& ostatak);
// The first key whose value the program cannot take ("firmaid", "decimale", "datumod",
// "datumdo"), spelled as in the row; empty when all are good.
QString losKljuc(const QList<Red>& redovi);
}  // namespace PodesavanjaFajl

}  // namespace Zapisi
