/*
 * Builds and runs the about dialog: version, maker, process id and database, a label that acts as
 * a web link, and a button that starts a system information tool. The constructor places the
 * controls and leaves the labels empty; Form_Load fills in their texts. Pointer moves arrive by
 * two routes, eventFilter for the link label and mouseMoveEvent for the bare background, and
 * together they turn the link's colour on and off. The handlers do their work in steps given to
 * Procedura::korak.
 */
#include "app/frmAbout.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>

namespace P = Promenljive;

namespace OProgramu {

// The order is the preference: with both hardinfo2 and hardinfo installed, nadjiAlatZaInformacije
// returns hardinfo2.
QStringList alatiZaInformacije() {
    return {QStringLiteral("hardinfo2"),           QStringLiteral("hardinfo"),
            QStringLiteral("kinfocenter"),         QStringLiteral("gnome-system-monitor"),
            QStringLiteral("plasma-systemmonitor"), QStringLiteral("ksysguard"),
            QStringLiteral("mate-system-monitor"), QStringLiteral("xfce4-taskmanager")};
}

// Returns the full path of the first listed tool found in PATH, or an empty string when there is
// none, which StartSysInfo treats as a failure.
QString nadjiAlatZaInformacije() {
    for (const QString& alat : alatiZaInformacije()) {
        const QString putanja = QStandardPaths::findExecutable(alat);
        if (!putanja.isEmpty()) return putanja;
    }
    return {};
}

}  // namespace OProgramu

namespace {

const QString kModul = QStringLiteral("frmAbout");
const QString kIme = QStringLiteral("frmAbout");

// At 15 twips to a pixel (96 dpi) the client area is 382 by 237 pixels.
constexpr int kSirina = 5730;  // client area, twips
constexpr int kVisina = 3555;


// Changes a copy of the label's palette and only its text role, so the label's other colours stay
// as they were.
void bojaTeksta(QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

// The logo: a blue rounded square with a white "R", 75 by 75 pixels.
QPixmap logo() {
    QPixmap slika(75, 75);
    // A new pixmap has undefined contents; without this fill the area outside the rounded corners
    // would show them.
    slika.fill(Qt::transparent);
    QPainter p(&slika);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 75, 75);
    g.setColorAt(0, QColor(40, 110, 190));
    g.setColorAt(1, QColor(15, 45, 110));
    QPainterPath okvir;
    // The inset leaves room for the outline: a pen 2 wide on a path from 2 to 73 covers 1 to 74,
    // inside the 75 pixels.
    okvir.addRoundedRect(QRectF(2, 2, 71, 71), 14, 14);
    p.fillPath(okvir, g);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.drawPath(okvir);
    QFont f = p.font();
    f.setBold(true);
    // A size in pixels, not points, keeps the letter in proportion to the pixmap at any screen
    // resolution.
    f.setPixelSize(48);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 75, 75), Qt::AlignCenter, QStringLiteral("R"));
    return slika;
}

}  // namespace

frmAbout::frmAbout(QWidget* roditelj) : Prozor(kIme, roditelj) {
    // Fixed dialog border, no minimize or maximize button, no taskbar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Without tracking, Qt reports moves only while a button is held, and the link would keep its
    // highlight after the pointer left it.
    setMouseTracking(true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    Twips::postaviGeometriju(picIcon, 120, 120, 1185, 1185);
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picIcon->setPixmap(logo());

    // With crna false the label keeps the palette's own text colour, as lblVersion does; the
    // others are black under any theme.
    auto labela = [this](const char* ime, int l, int t, int w, int h, bool crna) {
        auto* lbl = new QLabel(this);
        lbl->setObjectName(QString::fromLatin1(ime));
        // Keeps values such as P::Baza from being read as rich text if they contain something like
        // a tag.
        lbl->setTextFormat(Qt::PlainText);
        lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lbl->setWordWrap(true);
        Twips::postaviGeometriju(lbl, l, t, w, h);
        if (crna) bojaTeksta(lbl, Qt::black);
        return lbl;
    };
    lblTitle = labela("lblTitle", 1530, 240, 3885, 480, true);
    lblVersion = labela("lblVersion", 1530, 780, 3885, 225, false);
    lblDescription = labela("lblDescription", 1530, 1125, 3885, 1170, true);
    lblDisclaimer = labela("lblDisclaimer", 255, 2625, 3870, 825, true);
    // The label covers the dialog here and receives the mouse events first, so it needs tracking
    // of its own and a filter to hand them to the dialog.
    lblDescription->setMouseTracking(true);
    lblDescription->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Twips::postaviGeometriju(cmdOK, 4245, 2625, 1260, 345);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    Twips::postaviGeometriju(cmdSysInfo, 4260, 3075, 1245, 345);
    // Enter presses the focused button; elsewhere it presses OK (keyPressEvent).
    cmdOK->setAutoDefault(true);
    cmdSysInfo->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    setFixedSize(Twips::uPiksele(kSirina, this), Twips::uPiksele(kVisina, this));
}

void frmAbout::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmAbout; }, false);
}

// Each text is set in its own step, and a step that returns false ends the loading, so the labels
// after it stay empty.
void frmAbout::Form_Load() {
    Procedura p(kModul, QStringLiteral("Form_Load"), OblikGreske::Kratki);
    if (!p.korak([&] { setCaption(QStringLiteral("O programu ") + OProgramu::naslov().toUpper()); })) return;
    if (!p.korak([&] {
            lblVersion->setText(QStringLiteral("Verzija %1.%2.%3")
                                    .arg(OProgramu::kVerzijaGlavna)
                                    .arg(OProgramu::kVerzijaSporedna)
                                    .arg(OProgramu::kVerzijaRevizija));
        }))
        return;
    if (!p.korak([&] { lblTitle->setText(OProgramu::naslov()); })) return;
    if (!p.korak([&] {
            // One plain text of four lines; the address in it is no link by itself, the whole
            // label reacts to the click.
            lblDescription->setText(QStringList{QStringLiteral("Tvorac : "), OProgramu::proizvodjac(),
                                                OProgramu::webAdresa(), OProgramu::ePosta()}
                                        .join(QLatin1Char('\n')));
        }))
        return;
    p.korak([&] {
        lblDisclaimer->setText(QStringLiteral("ID procesa : ") + QString::number(P::ProcesID) + QLatin1Char('\n') +
                               QStringLiteral("Baza : ") + P::Baza);
    });
}

void frmAbout::cmdOK_Click() {
    Procedura p(kModul, QStringLiteral("cmdOK_Click"), OblikGreske::Kratki);
    p.korak([&] { istovari(); });
}

void frmAbout::cmdSysInfo_Click() {
    Procedura p(kModul, QStringLiteral("cmdSysInfo_Click"), OblikGreske::Kratki);
    p.korak([&] { StartSysInfo(); });
}

void frmAbout::StartSysInfo() {
    // Linux keeps no registry entry for such a tool: it is looked for in PATH. Every
    // failure, a tool that does not start included, ends in the same message.
    bool pokrenut = false;
    // Catching here keeps an exception from reaching the step in cmdSysInfo_Click, so the user
    // gets the message below instead.
    try {
        const QString alat = OProgramu::nadjiAlatZaInformacije();
        if (!alat.isEmpty()) pokrenut = Dijalozi::tekuci().pokreni(alat, {});
    } catch (...) {
        pokrenut = false;
    }
    // Outside the try block, so an error of the message box itself does go to the caller's step.
    if (!pokrenut)
        Dijalozi::tekuci().poruka(QStringLiteral("System Information Is Unavailable At This Time"),
                                  Dijalozi::Dugmad::OK);
}

void frmAbout::lblDescription_Click() {
    Procedura p(kModul, QStringLiteral("lblDescription_Click"), OblikGreske::Kratki);
    // Whether the page opened is not looked at.
    p.korak([&] { Dijalozi::tekuci().otvoriPridruzenim(OProgramu::webAdresa()); });
}

void frmAbout::lblDescription_MouseMove() {
    Procedura p(kModul, QStringLiteral("lblDescription_MouseMove"), OblikGreske::Kratki);
    // The cursor belongs to the label, so Qt drops it when the pointer leaves; only the colour
    // needs Form_MouseMove to undo it.
    if (!p.korak([&] { lblDescription->setCursor(Qt::PointingHandCursor); })) return;
    p.korak([&] { bojaTeksta(lblDescription, palette().color(QPalette::Active, QPalette::Highlight)); });
}

void frmAbout::Form_MouseMove() {
    Procedura p(kModul, QStringLiteral("Form_MouseMove"), OblikGreske::Kratki);
    p.korak([&] { bojaTeksta(lblDescription, Qt::black); });
}

bool frmAbout::eventFilter(QObject* o, QEvent* e) {
    if (o == lblDescription) {
        if (e->type() == QEvent::MouseMove) {
            lblDescription_MouseMove();
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // Qt sends the release to the widget that took the press, even when the pointer has
            // since left it. The rectangle test lets the user call off a click by dragging away
            // before letting go.
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton && lblDescription->rect().contains(m->position().toPoint()))
                lblDescription_Click();
        }
    }
    // Reached after a handled event too: this override does not swallow it but leaves the result
    // to the base class.
    return Prozor::eventFilter(o, e);
}

void frmAbout::mouseMoveEvent(QMouseEvent* e) {
    // Only the dialog's own background takes the link's colour back; moving onto a
    // button or another label leaves it as it is.
    if (!childAt(e->position().toPoint())) Form_MouseMove();
    Prozor::mouseMoveEvent(e);
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
    // OK is both the default and the cancel button.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Enter on the numeric keypad carries KeypadModifier, so it must be allowed as well.
        // Combinations such as Ctrl+Enter go on to the base class.
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
            // Goes through the button, so the keys take the same path as a mouse click,
            // cmdOK_Click; the return keeps the key from being handled a second time.
            cmdOK->click();
            return;
        }
        break;
    default:
        break;
    }
    Prozor::keyPressEvent(e);
}

void frmAbout::paintEvent(QPaintEvent* e) {
    // The base class paints first, so that the separator lies on top of what it draws.
    Prozor::paintEvent(e);
    // The engraved separator: a grey line with a white one just under it.
    QPainter p(this);
    auto x = [this](int t) { return Twips::uPiksele(t, this); };
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // At 15 twips to a pixel the two lines are at heights 163 and 164, and start at 6 and 7 from
    // the left.
    p.drawLine(x(90), x(2445), x(5654), x(2445));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(x(105), x(2460), x(5654), x(2460));
}
