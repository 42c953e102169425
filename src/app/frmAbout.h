#pragma once

#include "common/Prozor.h"

#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

// The program's name, version and maker, kept in this one place.
namespace OProgramu {
inline QString naslov() { return QStringLiteral("Ravo"); }
constexpr int kVerzijaGlavna = 1;
constexpr int kVerzijaSporedna = 0;
constexpr int kVerzijaRevizija = 7;
inline QString proizvodjac() { return QStringLiteral("Orvik software"); }
inline QString webAdresa() { return QStringLiteral("https://www.orvik.rs"); }
inline QString ePosta() { return QStringLiteral("podrska@orvik.rs"); }

// System information tools looked for in PATH, the first one found is started.
// A Linux desktop has no single such tool: the list goes from the ones that describe
// the machine (hardinfo, the KDE info centre) to the desktops' system monitors.
QStringList alatiZaInformacije();
// The full path of the first tool found, empty when none is installed.
QString nadjiAlatZaInformacije();
}  // namespace OProgramu

// "O programu RAVO": title, version, the maker with a link to the maker's web page, the
// running process and the open database, and a button that starts a system information
// tool. A window of its own with a fixed size, without a tab.
class frmAbout : public Prozor {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* roditelj = nullptr);

    // The window kind for the window registry (a window of its own, not an MDI child).
    static void registruj();

    // Finds a system information tool and starts it; when there is none, or it does not
    // start, says "System Information Is Unavailable At This Time".
    void StartSysInfo();

public slots:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void lblDescription_Click();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void lblDescription_MouseMove();
    void Form_MouseMove();

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};
