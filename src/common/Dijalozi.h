#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

// Every message box, input box, file and font dialog and every "open with the associated
// program" goes through this interface, so tests can answer them and read them back.
class Dijalozi {
public:
    enum class Dugmad { OK, DaNe, DaNeOtkazi, OKOtkazi };
    enum class Odgovor { OK, Da, Ne, Otkazi };

    virtual ~Dijalozi() = default;

    // A title left empty shows the program's title.
    virtual Odgovor poruka(const QString& tekst, Dugmad dugmad = Dugmad::OK, const QString& naslov = {}) = 0;
    // An input box; no value when the user cancels.
    virtual std::optional<QString> unos(const QString& tekst, const QString& naslov = {},
                                        const QString& pocetno = {}) = 0;
    // File dialogs; an empty text when the user cancels. Filters are "Opis|*.ext|Opis2|*.a;*.b".
    virtual QString otvoriFajl(const QString& naslov, const QString& filter, const QString& folder = {}) = 0;
    virtual QString snimiFajl(const QString& naslov, const QString& filter, const QString& predlog = {}) = 0;
    // A folder chosen (shown are folders only, no file name is asked); empty when cancelled.
    virtual QString izaberiFolder(const QString& naslov, const QString& folder = {}) = 0;
    virtual std::optional<QFont> font(const QFont& pocetni, const QString& naslov = {}) = 0;
    // Opens a document, file or web page with its associated program; false when refused.
    // Says nothing itself: a caller that must tell the user uses otvoriFajlPridruzenim.
    virtual bool otvoriPridruzenim(const QString& putanja) = 0;
    // Opens a file (the help page, a workbook, a linked file) with its associated program;
    // when no program takes it, a message names the file. False when it was not opened.
    bool otvoriFajlPridruzenim(const QString& putanja);
    static QString porukaNemaPrograma(const QString& putanja);
    // Starts a program by its path, detached; false when it could not be started.
    virtual bool pokreni(const QString& program, const QStringList& argumenti = {}) = 0;

    static Dijalozi& tekuci();
    // Installs the implementation in use; the program installs the real one at start.
    static void postavi(Dijalozi* d);

    static QString naslovPrograma();

    // The program is shutting down on a signal: every open message box ends now, and from
    // now on a box is not shown but answered at once with its safe answer (No, Cancel or
    // OK), so nothing is started that the user did not confirm and nothing waits for a
    // user who is not there.
    // Dialogs and dialog windows end the same way: their cancel (a dialog window's Izlaz).
    static void prekini();
    static bool prekinuto();

    // While alive: a shut-down on a signal ends what it stands for with zavrsi (a dialog window
    // a command waits for, unloaded as its Izlaz unloads it).
    class NaPrekid {
    public:
        explicit NaPrekid(std::function<void()> zavrsi);
        ~NaPrekid();
        NaPrekid(const NaPrekid&) = delete;
        NaPrekid& operator=(const NaPrekid&) = delete;

    private:
        std::function<void()> zavrsi_;
    };

    // Shows a dialog of the program's own (the print dialog) in its loop, a wait of the command
    // that shows it; its result. A shut-down on a signal ends it with its cancel (Rejected), and
    // after one it is not shown at all but cancelled at once.
    static int izvrsi(QDialog* d);
};

// The real dialogs, shown with Qt.
class QtDijalozi : public Dijalozi {
public:
    Odgovor poruka(const QString& tekst, Dugmad dugmad, const QString& naslov) override;
    std::optional<QString> unos(const QString& tekst, const QString& naslov, const QString& pocetno) override;
    QString otvoriFajl(const QString& naslov, const QString& filter, const QString& folder) override;
    QString snimiFajl(const QString& naslov, const QString& filter, const QString& predlog) override;
    QString izaberiFolder(const QString& naslov, const QString& folder) override;
    std::optional<QFont> font(const QFont& pocetni, const QString& naslov) override;
    bool otvoriPridruzenim(const QString& putanja) override;
    bool pokreni(const QString& program, const QStringList& argumenti) override;

    // "Opis|*.ext|..." as a Qt file-dialog filter.
    static QString qtFilter(const QString& filter);
};

// Answers queued in advance; everything shown is recorded. For tests.
class SkriptovaniDijalozi : public Dijalozi {
public:
    struct Prikaz {
        QString naslov;
        QString tekst;
        Dugmad dugmad;
    };

    QList<Odgovor> odgovori;                  // for message boxes
    QList<std::optional<QString>> unosi;      // for input boxes
    QStringList predlozi;                     // the text each input box proposed
    QStringList fajlovi;                   // for file dialogs
    QStringList folderi;                   // for folder dialogs
    QList<std::optional<QFont>> fontovi;      // for the font dialog
    bool otvaranjeUspeva = true;               // what otvoriPridruzenim reports

    QList<Prikaz> prikazano;                   // every message box shown
    QStringList otvoreno;                      // every path handed to otvoriPridruzenim
    QStringList pokrenuto;                     // every program handed to pokreni
    bool pokretanjeUspeva = true;              // what pokreni reports
    // Runs as each message box is shown, before it is answered (what holds while it waits).
    std::function<void(const Prikaz&)> priPrikazu;

    // Without a queued answer a box is answered with its first button (OK or Da).
    Odgovor poruka(const QString& tekst, Dugmad dugmad, const QString& naslov) override;
    std::optional<QString> unos(const QString& tekst, const QString& naslov, const QString& pocetno) override;
    QString otvoriFajl(const QString& naslov, const QString& filter, const QString& folder) override;
    QString snimiFajl(const QString& naslov, const QString& filter, const QString& predlog) override;
    QString izaberiFolder(const QString& naslov, const QString& folder) override;
    std::optional<QFont> font(const QFont& pocetni, const QString& naslov) override;
    bool otvoriPridruzenim(const QString& putanja) override;
    bool pokreni(const QString& program, const QStringList& argumenti) override;

    QStringList tekstovi() const;
};
