#pragma once

#include "common/BravaFajla.h"
#include "common/ProzorListe.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// What the fiscal console reads and names, apart from its window.
namespace Konzola {

inline const QString kNemaPodesavanja =
    QStringLiteral("Ne postoji fajl sa podešavanjima. Pokrenite POS formu i izvršite potrebna podešavanja.");
inline const QString kNepodrzanDrajver = QStringLiteral("Drajver još uvek nije podržan.");
inline const QString kNemaOdgovora =
    QStringLiteral("Drajver za rad sa fiskalnim uređajem ne odgovara. Komanda nije izvršena.");
inline const QString kUspeh = QStringLiteral("Komanda uspešno izvršena");
inline const QString kNedovrsenOdgovor =
    QStringLiteral("Drajver nije dovršio odgovor ni posle čekanja: prikazano je samo ono što je do sada upisao.");
inline const QString kNaslov = QStringLiteral("Slanje komandi fiskalnom uređaju");

// The driver's command list (<program folder>/<driver>cmd.txt): one command name per line,
// empty lines included; empty when the file is not there.
QStringList komandeDrajvera(const QString& drajver);
// The answer file of a command file: the folder "res" under the command file's target
// prefix (the pattern's text before "#broj#"), the same name. komandniFajl is the
// command file, broj its number text ("cmd3").
QString imeOdgovora(const QString& komandniFajl, const QString& broj, const QString& ekstenzija);
// The lock file that holds a command number for one console (a hidden name beside the
// command file): consoles of several tills on one folder never send under one number
// while either still waits for its answer.
QString imeZauzeca(const QString& komandniFajl);
// The mark of a command handed over whose answer has not been read (a hidden name beside the
// command file): it outlives the console that sent the command, so no later console takes
// the answer the driver may still write under that number for its own.
QString imePoslate(const QString& komandniFajl);
// The answer as the console shows it: each line (ended by CR, CRLF or LF) on a line of its
// own and, in a whole answer (ceo) whose first line (the driver's status) is exactly "0",
// the line "Komanda uspešno izvršena" after that first line. A refused command's answer, or
// part of an answer, says nothing of success.
QString tekstOdgovora(const QByteArray& odgovor, bool ceo = true);

// An answer file the driver may still be writing: in parts, through a slow or network folder,
// or created empty and filled later. Looked at once at every poll, it counts as whole once
// it has stopped changing: its bytes and time of change read the same for a quiet time, and
// once more at the poll after the one that found the quiet time over. That last look keeps
// a late poll (a loaded machine, a driver sharing the console's thread) from taking a pause
// in the driver's writing, which the driver has had no turn to end yet, for its end.
// An empty file is never whole by itself: the caller takes it as the answer only when it is
// still empty at the end of its wait.
class PracenjeOdgovora {
public:
    PracenjeOdgovora() = default;
    explicit PracenjeOdgovora(QString putanja) : putanja_(std::move(putanja)) {}
    // One look at the file, sadaMs on the caller's clock.
    void pogledaj(qint64 sadaMs, qint64 mirovanjeMs);
    bool ceo() const { return ceo_; }
    // The last look could read the file; what it read.
    bool procitan() const { return procitan_; }
    const QByteArray& sadrzaj() const { return sadrzaj_; }

private:
    QString putanja_;
    bool pogledan_ = false;
    bool procitan_ = false;
    QByteArray sadrzaj_;
    QDateTime izmenjen_;
    qint64 promenaMs_ = 0;  // the look that found the last change
    bool mirovao_ = false;  // the quiet time was over at the last look
    bool ceo_ = false;
};
// The notice of a send that passed over command files the driver has not taken (left in
// place) and went out under the number broj ("cmd3").
QString porukaPreskocenih(const QStringList& nepreuzeti, const QString& broj);

}  // namespace Konzola

// "Slanje komandi fiskalnom uređaju": sends one raw command at a time to the fiscal driver
// program as a command file cmd<N> in the target folder and shows the driver's answer,
// read from the folder res under it. The command is typed or chosen from the menu
// "Komande" (the driver's command list). A modeless child window.
//
// A command number is taken only while no other console holds it (the lock file of
// Konzola::imeZauzeca): from before its command file is written until its answer is read,
// so no other till sends under it and takes this one's answer for its own, nor removes it
// as an old one. A number whose answer has not come is held until the window closes, as
// the driver may still answer it; past that its command keeps the mark of
// Konzola::imePoslate, and a later console passes over the number until the driver has
// taken that command and answered it. Only then is the number free again: that answer,
// which nobody waits for, goes with the mark.
//
// The answer is read once the driver has taken the command file and the answer has stopped
// changing (Konzola::PracenjeOdgovora), so a driver writing it in parts is not cut short; one
// still changing at the end of the wait is shown as far as it is written, with a notice and
// without the success line, and its number stays held as for no answer.
//
// A send does not block: the window waits for the answer with a timer, so it stays usable
// and can be closed at any time; closing it ends the wait and touches nothing more. While
// one send waits no other starts.
class frmFiskCom : public ProzorListe {
    Q_OBJECT
public:
    explicit frmFiskCom(QWidget* roditelj = nullptr);
    static void registruj();
    static frmFiskCom* instanca();

    // How long a send waits, polling at korak: for the answer file; then for the driver to
    // take the command file; then, as long again, for the answer to be whole, that is
    // unchanged for mirovanje (less than preuzimanje). Tests make them short.
    struct Cekanje {
        int odgovorMs = 4000;
        int preuzimanjeMs = 3000;
        int korakMs = 100;
        int mirovanjeMs = 1000;
    };
    static void postaviCekanje(const Cekanje& c);

    int BrojKomande() const { return brojKomande_; }
    bool ceka() const { return faza_ != Faza::Miruje; }

    QMenuBar* meni = nullptr;
    QMenu* mnuKomande = nullptr;
    QList<QAction*> mnuKomandeCMD;  // item 0 is "."
    QGroupBox* Frame1 = nullptr;
    QPlainTextEdit* txtKomanda = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPlainTextEdit* txtRezultat = nullptr;
    QPushButton* cmdIzvrsi = nullptr;
    QPushButton* cmdIzlaz = nullptr;
    QTableView* DataGrid1 = nullptr;  // hidden, keeps only the window's layout

public slots:
    void cmdIzvrsi_Click();
    void mnuKomandeCMD_Click(int indeks);
    void cmdIzlaz_Click();

signals:
    // A send has ended (answered, refused or not answered).
    void slanjeZavrseno();

protected:
    bool Ucitavanje(Procedura& p) override;
    void Istovarivanje(Procedura& p) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Odgovor: waits for the answer file; Preuzimanje: for the driver to take the command
    // file; Upis: for the answer to be whole.
    enum class Faza { Miruje, Odgovor, Preuzimanje, Upis };
    void proveri();
    // The wait is over without a whole answer: the message, then the end of the send.
    void nemaOdgovora(const QString& poruka);
    // Ends a send: the log line, the normal pointer, the focus in the command box.
    void zavrsi(bool loguj);
    void ukljuciSlanje(bool da);

    int brojKomande_ = 0;
    Faza faza_ = Faza::Miruje;
    QTimer tajmer_;
    QElapsedTimer sat_;
    QString komandniFajl_;
    QString odgovor_;
    Konzola::PracenjeOdgovora pracenje_;
    bool istekao_ = false;  // Upis: the wait was over at the last look
    std::unique_ptr<BravaFajla> zauzet_;                   // the number of the send under way
    std::vector<std::unique_ptr<BravaFajla>> bezOdgovora_;  // numbers of sends not answered
};
