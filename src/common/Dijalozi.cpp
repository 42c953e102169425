#include "common/Dijalozi.h"

#include "common/PosleKomande.h"
#include "common/Prozor.h"
#include "common/RoditeljDijaloga.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>

namespace {
QtDijalozi g_qt;
Dijalozi* g_tekuci = &g_qt;

QWidget* roditelj() { return roditeljDijaloga(); }

// While a box or dialog is open: the window that was active and its focused widget. When
// it closes they get the focus back (else the window manager may give it to the main
// window, and a dialog's Esc would no longer reach it).
class VratiFokus {
public:
    VratiFokus() : prozor_(QApplication::activeWindow()), fokus_(QApplication::focusWidget()) {}
    ~VratiFokus() {
        if (!prozor_ || !prozor_->isVisible()) return;
        prozor_->activateWindow();
        if (fokus_ && fokus_->window() == prozor_ && fokus_->isVisible()) fokus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    VratiFokus(const VratiFokus&) = delete;
    VratiFokus& operator=(const VratiFokus&) = delete;

private:
    QPointer<QWidget> prozor_;
    QPointer<QWidget> fokus_;
};

// The folder a file dialog starts in: the one asked for, else the user's home folder
// (never the program's working folder). A proposed bare file name lies in it.
QString pocetniFolder(const QString& folder) { return folder.isEmpty() ? QDir::homePath() : folder; }
QString pocetnaPutanja(const QString& predlog) {
    if (predlog.isEmpty()) return QDir::homePath();
    return QDir::isAbsolutePath(predlog) ? predlog : QDir(QDir::homePath()).filePath(predlog);
}

bool g_prekinuto = false;

// The safe answer of a box: No where there is one, else Cancel, else OK.
Dijalozi::Odgovor bezbedanOdgovor(Dijalozi::Dugmad dugmad) {
    switch (dugmad) {
    case Dijalozi::Dugmad::DaNe: return Dijalozi::Odgovor::Ne;
    case Dijalozi::Dugmad::DaNeOtkazi:
    case Dijalozi::Dugmad::OKOtkazi: return Dijalozi::Odgovor::Otkazi;
    case Dijalozi::Dugmad::OK: break;
    }
    return Dijalozi::Odgovor::OK;
}
}  // namespace

namespace {
// What a shut-down on a signal ends: the boxes, dialogs and dialog windows open now.
QList<std::function<void()>*>& naPrekidu() {
    static QList<std::function<void()>*> l;
    return l;
}
}  // namespace

Dijalozi::NaPrekid::NaPrekid(std::function<void()> zavrsi) : zavrsi_(std::move(zavrsi)) {
    naPrekidu().append(&zavrsi_);
}

Dijalozi::NaPrekid::~NaPrekid() { naPrekidu().removeAll(&zavrsi_); }

void Dijalozi::prekini() {
    g_prekinuto = true;
    // Newest first; one ended may take others with it (a dialog window's own dialog).
    const QList<std::function<void()>*> ostali = naPrekidu();
    for (auto it = ostali.crbegin(); it != ostali.crend(); ++it)
        if (naPrekidu().contains(*it)) (**it)();
}

int Dijalozi::izvrsi(QDialog* d) {
    if (g_prekinuto || !d) return QDialog::Rejected;
    // The dialog's loop is a wait of the command that shows it (PosleKomande).
    const PosleKomande::Cekanje cekanje;
    const QPointer<QDialog> dijalog = d;
    const NaPrekid prekid([dijalog] {
        if (dijalog) dijalog->reject();
    });
    const int rezultat = d->exec();
    return dijalog ? rezultat : int(QDialog::Rejected);
}

bool Dijalozi::prekinuto() { return g_prekinuto; }

Dijalozi& Dijalozi::tekuci() { return *g_tekuci; }

void Dijalozi::postavi(Dijalozi* d) { g_tekuci = d ? d : &g_qt; }

QString Dijalozi::naslovPrograma() { return QStringLiteral("Ravo"); }

bool mozeBitiRoditeljDijaloga(const QWidget* w) {
    if (!w || !w->isVisible()) return false;
    const auto* p = qobject_cast<const Prozor*>(w);
    return !p || !p->jeIstovaren();
}

QWidget* roditeljDijaloga() {
    if (QWidget* w = QApplication::activeWindow(); mozeBitiRoditeljDijaloga(w)) return w;
    if (QWidget* m = QApplication::activeModalWidget(); mozeBitiRoditeljDijaloga(m)) return m;
    const QList<QWidget*> ucitani = RegistarProzora::ucitani();
    for (auto it = ucitani.crbegin(); it != ucitani.crend(); ++it)
        if (QWidget* u = (*it)->window(); mozeBitiRoditeljDijaloga(u)) return u;
    return nullptr;
}

QString Dijalozi::porukaNemaPrograma(const QString& putanja) {
    return QStringLiteral("Nije pronađen program za otvaranje fajla: ") + QDir::toNativeSeparators(putanja);
}

bool Dijalozi::otvoriFajlPridruzenim(const QString& putanja) {
    if (otvoriPridruzenim(putanja)) return true;
    poruka(porukaNemaPrograma(putanja), Dugmad::OK);
    return false;
}

namespace {

// A message box that a Yes/No question can leave only by one of its two buttons: Esc and
// the window's close button do nothing, so a question such as "go on?" after an error is
// never answered No by a stray key. Other boxes keep Esc and the close button.
class Kutija : public QMessageBox {
public:
    Kutija(const QString& naslov, const QString& tekst, bool samoDugmad)
        : QMessageBox(QMessageBox::NoIcon, naslov, tekst, QMessageBox::NoButton, roditelj()),
          samoDugmad_(samoDugmad) {
        // Texts are shown as they are: one that looks like markup (a fetched notice) stays text.
        setTextFormat(Qt::PlainText);
        // A title bar without the close button.
        if (samoDugmad_)
            setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (samoDugmad_ && (e->matches(QKeySequence::Cancel) || e->key() == Qt::Key_Escape)) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    // A button's answer closes the box without this event; it comes only from outside.
    void closeEvent(QCloseEvent* e) override {
        if (samoDugmad_) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    bool samoDugmad_;
};

}  // namespace

Dijalozi::Odgovor QtDijalozi::poruka(const QString& tekst, Dugmad dugmad, const QString& naslov) {
    if (g_prekinuto) return bezbedanOdgovor(dugmad);
    const VratiFokus fokus;
    // The box's loop is a wait of the command that shows it (PosleKomande).
    const PosleKomande::Cekanje cekanje;
    // Made on the heap: should its parent still go while it waits, the box goes with it
    // and is answered with its safe answer, instead of being deleted twice.
    const QPointer<Kutija> box = new Kutija(naslov.isEmpty() ? naslovPrograma() : naslov, tekst, dugmad == Dugmad::DaNe);
    switch (dugmad) {
    case Dugmad::OK: box->setStandardButtons(QMessageBox::Ok); break;
    case Dugmad::DaNe: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Dugmad::DaNeOtkazi:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Dugmad::OKOtkazi: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    if (auto* b = box->button(QMessageBox::Yes)) b->setText(QStringLiteral("Da"));
    if (auto* b = box->button(QMessageBox::No)) b->setText(QStringLiteral("Ne"));
    if (auto* b = box->button(QMessageBox::Cancel)) b->setText(QStringLiteral("Otkaži"));
    box->setDefaultButton(dugmad == Dugmad::OK || dugmad == Dugmad::OKOtkazi ? QMessageBox::Ok : QMessageBox::Yes);
    const Odgovor bezbedan = bezbedanOdgovor(dugmad);
    const int prekid = bezbedan == Odgovor::Ne       ? int(QMessageBox::No)
                       : bezbedan == Odgovor::Otkazi ? int(QMessageBox::Cancel)
                                                     : int(QMessageBox::Ok);
    int rezultat = 0;
    {
        // A shut-down on a signal ends it with its safe answer.
        const NaPrekid kraj([box, prekid] {
            if (box) box->done(prekid);
        });
        rezultat = box->exec();
    }
    if (!box) return bezbedan;
    delete box.data();
    switch (rezultat) {
    case QMessageBox::Yes: return Odgovor::Da;
    case QMessageBox::No: return Odgovor::Ne;
    case QMessageBox::Cancel: return Odgovor::Otkazi;
    default: return Odgovor::OK;
    }
}

namespace {
// A dialog made on the heap and shown through Dijalozi::izvrsi: should its parent go while it
// waits, it goes with it and counts as cancelled.
template <typename D>
class NaHipu {
public:
    explicit NaHipu(D* d) : d_(d) {}
    ~NaHipu() { delete d_.data(); }
    NaHipu(const NaHipu&) = delete;
    NaHipu& operator=(const NaHipu&) = delete;
    D* operator->() const { return d_.data(); }
    // Accepted, and still there to be read.
    bool prihvacen() { return Dijalozi::izvrsi(d_.data()) == QDialog::Accepted && d_; }

private:
    QPointer<D> d_;
};
}  // namespace

std::optional<QString> QtDijalozi::unos(const QString& tekst, const QString& naslov, const QString& pocetno) {
    if (g_prekinuto) return std::nullopt;
    const VratiFokus fokus;
    NaHipu d(new QInputDialog(roditelj()));
    d->setWindowTitle(naslov.isEmpty() ? naslovPrograma() : naslov);
    d->setLabelText(tekst);
    d->setInputMode(QInputDialog::TextInput);
    d->setTextEchoMode(QLineEdit::Normal);
    d->setTextValue(pocetno);
    if (!d.prihvacen()) return std::nullopt;
    return d->textValue();
}

QString QtDijalozi::qtFilter(const QString& filter) {
    const QStringList delovi = filter.split(QLatin1Char('|'));
    QStringList izlaz;
    for (int i = 0; i + 1 < delovi.size(); i += 2) {
        QString obrasci = delovi[i + 1];
        obrasci.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString opis = delovi[i];
        izlaz << (opis.contains(QLatin1Char('(')) ? opis.section(QLatin1Char('('), 0, 0).trimmed() : opis) +
                     QStringLiteral(" (") + obrasci + QLatin1Char(')');
    }
    return izlaz.join(QStringLiteral(";;"));
}

namespace {
// A file or folder dialog; the path chosen, empty when cancelled.
QString izaberiPutanju(const QString& naslov, const QString& pocetno, const QString& filter,
                       QFileDialog::AcceptMode prihvatanje, QFileDialog::FileMode vrsta) {
    if (Dijalozi::prekinuto()) return {};
    const VratiFokus fokus;
    NaHipu d(new QFileDialog(roditelj(), naslov, pocetno, filter));
    d->setAcceptMode(prihvatanje);
    d->setFileMode(vrsta);
    if (vrsta == QFileDialog::Directory) d->setOption(QFileDialog::ShowDirsOnly);
    if (!d.prihvacen()) return {};
    return d->selectedFiles().value(0);
}
}  // namespace

QString QtDijalozi::otvoriFajl(const QString& naslov, const QString& filter, const QString& folder) {
    return izaberiPutanju(naslov, pocetniFolder(folder), qtFilter(filter), QFileDialog::AcceptOpen,
                          QFileDialog::ExistingFile);
}

QString QtDijalozi::snimiFajl(const QString& naslov, const QString& filter, const QString& predlog) {
    return izaberiPutanju(naslov, pocetnaPutanja(predlog), qtFilter(filter), QFileDialog::AcceptSave,
                          QFileDialog::AnyFile);
}

QString QtDijalozi::izaberiFolder(const QString& naslov, const QString& folder) {
    return izaberiPutanju(naslov, pocetniFolder(folder), {}, QFileDialog::AcceptOpen, QFileDialog::Directory);
}

std::optional<QFont> QtDijalozi::font(const QFont& pocetni, const QString& naslov) {
    if (g_prekinuto) return std::nullopt;
    const VratiFokus fokus;
    NaHipu d(new QFontDialog(pocetni, roditelj()));
    if (!naslov.isEmpty()) d->setWindowTitle(naslov);
    if (!d.prihvacen()) return std::nullopt;
    return d->selectedFont();
}

bool QtDijalozi::otvoriPridruzenim(const QString& putanja) {
    const QUrl url = putanja.contains(QStringLiteral("://")) ? QUrl(putanja) : QUrl::fromLocalFile(putanja);
    return QDesktopServices::openUrl(url);
}

bool QtDijalozi::pokreni(const QString& program, const QStringList& argumenti) {
    return QProcess::startDetached(program, argumenti);
}

Dijalozi::Odgovor SkriptovaniDijalozi::poruka(const QString& tekst, Dugmad dugmad, const QString& naslov) {
    prikazano.append({naslov.isEmpty() ? naslovPrograma() : naslov, tekst, dugmad});
    if (priPrikazu) priPrikazu(prikazano.last());
    const bool okDugme = dugmad == Dugmad::OK || dugmad == Dugmad::OKOtkazi;
    Odgovor o = odgovori.isEmpty() ? (okDugme ? Odgovor::OK : Odgovor::Da) : odgovori.takeFirst();
    // An answer the box cannot give falls back to its first button.
    if (okDugme && (o == Odgovor::Da || o == Odgovor::Ne)) o = Odgovor::OK;
    if (!okDugme && o == Odgovor::OK) o = Odgovor::Da;
    if (dugmad == Dugmad::OK && o == Odgovor::Otkazi) o = Odgovor::OK;
    if (dugmad == Dugmad::DaNe && o == Odgovor::Otkazi) o = Odgovor::Ne;
    return o;
}

std::optional<QString> SkriptovaniDijalozi::unos(const QString& tekst, const QString& naslov, const QString& pocetno) {
    prikazano.append({naslov.isEmpty() ? naslovPrograma() : naslov, tekst, Dugmad::OKOtkazi});
    predlozi << pocetno;
    return unosi.isEmpty() ? std::nullopt : unosi.takeFirst();
}

QString SkriptovaniDijalozi::otvoriFajl(const QString&, const QString&, const QString&) {
    return fajlovi.isEmpty() ? QString() : fajlovi.takeFirst();
}

QString SkriptovaniDijalozi::snimiFajl(const QString&, const QString&, const QString&) {
    return fajlovi.isEmpty() ? QString() : fajlovi.takeFirst();
}

QString SkriptovaniDijalozi::izaberiFolder(const QString&, const QString&) {
    return folderi.isEmpty() ? QString() : folderi.takeFirst();
}

std::optional<QFont> SkriptovaniDijalozi::font(const QFont&, const QString&) {
    return fontovi.isEmpty() ? std::nullopt : fontovi.takeFirst();
}

bool SkriptovaniDijalozi::otvoriPridruzenim(const QString& putanja) {
    otvoreno << putanja;
    return otvaranjeUspeva;
}

QStringList SkriptovaniDijalozi::tekstovi() const {
    QStringList t;
    for (const Prikaz& p : prikazano) t << p.tekst;
    return t;
}

bool SkriptovaniDijalozi::pokreni(const QString& program, const QStringList&) {
    pokrenuto << program;
    return pokretanjeUspeva;
}
