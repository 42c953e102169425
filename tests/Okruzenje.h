#pragma once

#include "common/Dijalozi.h"

#include <QPointer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class QProcess;

class QAbstractItemView;
class QLineEdit;
class QMdiArea;

// Every test runs in a temporary program folder with a fresh delivered database and
// scripted dialogs.
class RavoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder, with the database installed (and opened when otvori is true).
    void pripremi(bool otvori = true);
    QString putanja(const QString& relativno) const;
    void pisiFajl(const QString& relativno, const QByteArray& sadrzaj) const;
    QByteArray citajFajl(const QString& relativno) const;

    // Holds the database as another running instance of the program would (its shared
    // lock beside the database) until the test ends or pustiDruguInstancu() is called.
    void drugaInstanca(const QString& bazaPutanja);
    void pustiDruguInstancu();

    std::unique_ptr<QTemporaryDir> folder;
    int drugaInstancaFd = -1;
    SkriptovaniDijalozi dijalozi;

private:
    QByteArray tmpPre_;  // TMPDIR before the test
};

class frmMain;

// The program as it starts: every window of the program registered and the main window
// loaded and shown, its menu items ready to be triggered.
class ProgramTest : public RavoTest {
protected:
    ProgramTest();
    ~ProgramTest() override;
    void SetUp() override;
    void TearDown() override;
    // Before the program starts: the files a test's program starts on (none: the delivered ones).
    virtual void preStarta() {}

    // A new document of the register through its buttons: the menu item opens the registers
    // window, the register is chosen in its tree and "new" is clicked.
    void novDokument(const char* meni, qint64 registar);

    std::unique_ptr<frmMain> glavni;
};

// The runs of statements that read a table (a part of their text: a table's name, "FROM t"),
// as the connection starts them: a trace callback for sqlite3_trace_v2 (SQLITE_TRACE_STMT)
// with this as its context. A statement that reads no row (LIMIT 0) is not counted.
struct Citanja {
    QString tabela;
    int broj = 0;
    static int zabelezi(unsigned, void* c, void*, void* x) {
        auto* s = static_cast<Citanja*>(c);
        const QString sql = QString::fromUtf8(static_cast<const char*>(x));
        if (sql.contains(s->tabela) && !sql.contains(QLatin1String("LIMIT 0"))) ++s->broj;
        return 0;
    }
};

// Real message boxes for the paths a scripted box cannot show: a box opened while a cell
// editor or a key handler is still on the stack runs its own event loop, and that loop is
// what deletes an editor or a window under the caller. While an instance lives every box
// goes through the real dialogs; a timer closes each one as it appears, with the next
// queued answer (else Yes or OK), and records its text. An input box is answered the same
// way: with the next queued text (else its proposed one), its prompt recorded. A message box
// whose text ostavi accepts is recorded and left open (for the test to end otherwise).
class StvarnePoruke {
public:
    StvarnePoruke();
    ~StvarnePoruke();
    StvarnePoruke(const StvarnePoruke&) = delete;
    StvarnePoruke& operator=(const StvarnePoruke&) = delete;

    QList<Dijalozi::Odgovor> odgovori;
    QStringList unosi;
    QStringList tekstovi;
    std::function<bool(const QString&)> ostavi;

private:
    void zatvori();

    QtDijalozi qt_;
    Dijalozi* pre_;
    QTimer tajmer_;
    QPointer<QWidget> poslednja_;
};

// Starts this test program in a child process of its own that runs only the disabled test
// named (Suite.DISABLED_Name), with the environment given added to this process's and the
// offscreen platform (another when the environment given names it in RAVO_TEST_PLATFORMA); its
// standard output and error kept apart.
void pokreniTestUProcesu(QProcess& dete, const QString& test, const QHash<QString, QString>& okruzenje);
// What the child process has written on its standard output, read until it holds oznaka, the
// process has ended, or a minute has passed.
QByteArray citajDoOznake(QProcess& dete, const QByteArray& oznaka);

// In a test's child process: the program started on the folder RAVO_HOME names as main
// starts it, with the scripted dialogs, its main window loaded and shown, and SIGTERM and
// SIGINT handled as main handles them; null (and a test failure) when its file did not open.
std::unique_ptr<frmMain> pokreniKaoMain(SkriptovaniDijalozi& dijalozi);

// The cells of a workbook's sheet by reference ("A1"), read with unzip: the text of each
// cell, whether it holds a number, and the number format its style gives it ("d.m.yyyy";
// empty for none). The sheet's own XML is kept for further checks.
struct CelijeXlsx {
    QHash<QString, QString> vrednosti;
    QHash<QString, bool> brojevi;
    QHash<QString, QString> formati;
    QString list;
};
bool imaUnzip();
QString izXlsx(const QString& fajl, const char* deo);
CelijeXlsx citajXlsx(const QString& fajl);

// A main window's MDI area for window tests, handed to the window registry; zatvoriMdi
// unloads every window, forgets the window kinds and lets the area go.
std::unique_ptr<QMdiArea> napraviMdi();
void zatvoriMdi(std::unique_ptr<QMdiArea>& mdi);

// Opens the cell editor of a grid's cell as the user's typing opens it (the grid focused, the
// cell current); the editor, or none when the cell opens none.
QLineEdit* urediCeliju(QAbstractItemView* grid, int red, int kolona);

// Runs a statement with bound values on a connection of its own to the program's database,
// as another running instance of the program would; fails the test when it is refused.
void uDrugojInstanci(const QString& sql, const QVariantList& vrednosti = {});

// A full disk, as far as this process sees it: while an instance lives, a write that would
// make a file longer than bajtova fails (the file-size limit; its signal is ignored).
class PunDisk {
public:
    explicit PunDisk(long long bajtova);
    ~PunDisk();
    PunDisk(const PunDisk&) = delete;
    PunDisk& operator=(const PunDisk&) = delete;

private:
    unsigned long long pre_ = 0;
    void (*signal_)(int) = nullptr;
};
