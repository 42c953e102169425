/*
 * Builds the surroundings a test runs in and takes them down again. RavoTest points the
 * environment and the program's globals at a temporary folder before program code runs, and
 * ProgramTest starts the main window on top of that. Teardown goes the other way: windows first,
 * then the database and its locks, and the folder last. Around these stand helpers that imitate a
 * second instance, a full disk or a user answering real dialogs, that run a disabled test in a
 * child process, and that read a workbook back through unzip.
 */
#include "Okruzenje.h"

#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "app/Signali.h"
#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/IzvozExcel.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/frmRegistratori.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

void RavoTest::SetUp() {
    folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
    qputenv("RAVO_HOME", folder->path().toUtf8());
    // What the program puts in the temporary folder (the workbooks' folders) lies inside
    // the test's folder and goes with it.
    tmpPre_ = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir(folder->path()).mkpath(QStringLiteral("tmp")));
    qputenv("TMPDIR", QDir(folder->path()).filePath(QStringLiteral("tmp")).toUtf8());
    // ProgramFolder is set after the reset, so nothing the reset does to it can last into the
    // test.
    Promenljive::resetuj();
    Promenljive::ProgramFolder = folder->path();
    dijalozi = SkriptovaniDijalozi();
    // The program is handed the address of a member of this fixture, so TearDown has to withdraw
    // it before the fixture is destroyed.
    Dijalozi::postavi(&dijalozi);
}

// The order matters: windows are unloaded while the database is still open, the database is closed
// before its locks are given up, and the folder holding its file and the temporary files goes
// last.
void RavoTest::TearDown() {
    pustiDruguInstancu();
    RegistarProzora::istovariSve();
    Baza::zatvori();
    Procesi::otkljucaj();
    Procesi::oslobodiBazu();
    Procesi::postaviProbuBrave({});
    Dijalozi::postavi(nullptr);
    Promenljive::resetuj();
    IzvozExcel::ukloniPrivremene();
    // A null value means TMPDIR was not set at all. One that was set but empty is not null and is
    // put back as empty.
    if (tmpPre_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpPre_);
    folder.reset();
}

void RavoTest::pripremi(bool otvori) {
    Pokretanje::instaliraj(folder->path());
    if (otvori) Baza::otvori(putanja(QStringLiteral("db/ravo.db")));
}

// The lock is an open file description lock, which belongs to this descriptor and not to the
// process. It therefore conflicts with locks taken through other descriptors of the same process,
// which an ordinary fcntl lock would not do. O_CLOEXEC keeps a program started by the test from
// inheriting the descriptor and holding the lock on after it is closed here.
void RavoTest::drugaInstanca(const QString& bazaPutanja) {
    pustiDruguInstancu();
    const QString brava = Procesi::putanjaBraveBaze(bazaPutanja);
    drugaInstancaFd = ::open(QFile::encodeName(brava).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(drugaInstancaFd, 0);
    // Zeroed fields matter: start 0 with length 0 covers the whole file, and F_OFD_SETLK requires
    // l_pid to be 0.
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(drugaInstancaFd, F_OFD_SETLK, &fl), 0);
}

// Closing the descriptor releases the lock. Setting it to -1 makes a second call harmless, which
// drugaInstanca and TearDown rely on.
void RavoTest::pustiDruguInstancu() {
    if (drugaInstancaFd >= 0) ::close(drugaInstancaFd);
    drugaInstancaFd = -1;
}

QString RavoTest::putanja(const QString& relativno) const { return QDir(folder->path()).filePath(relativno); }

void RavoTest::pisiFajl(const QString& relativno, const QByteArray& sadrzaj) const {
    QFile f(putanja(relativno));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sadrzaj);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray RavoTest::citajFajl(const QString& relativno) const {
    QFile f(putanja(relativno));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Constructor and destructor are defined here because the header only declares frmMain, and the
// unique_ptr needs the complete class to delete it.
ProgramTest::ProgramTest() = default;
ProgramTest::~ProgramTest() = default;

void ProgramTest::SetUp() {
    RavoTest::SetUp();
    preStarta();
    // A failed ASSERT inside preStarta returns from that function only, so the failure is checked
    // here before the program starts on half-made files.
    if (HasFatalFailure()) return;
    Funkcije::Inicijalizacija();
    registrujProzore();
    glavni = std::make_unique<frmMain>();
    glavni->MDIForm_Load();
    glavni->show();
}

// Tree keys are the letter r and the register's id, so register 5 is looked up as "r5". A failed
// ASSERT leaves the helper early without stopping the calling test.
void ProgramTest::novDokument(const char* meni, qint64 registar) {
    glavni->stavka(QString::fromLatin1(meni))->trigger();
    QApplication::processEvents();
    frmRegistratori* r = frmRegistratori::instanca();
    ASSERT_TRUE(r);
    QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(registar));
    ASSERT_TRUE(c);
    r->TreeView1->setCurrentItem(c);
    // Setting the current item does not emit a click, so the click handler is called directly.
    r->TreeView1_NodeClick(c);
    r->cmdNoviDok->click();
    QApplication::processEvents();
}

void ProgramTest::TearDown() {
    RegistarProzora::istovariSve();
    glavni.reset();
    RegistarProzora::zaboraviVrste();
    RavoTest::TearDown();
}

// The dialogs in force are remembered in the initializer, before the real ones replace them. The
// timer keeps firing inside a modal box's own event loop, which is how a box can be closed while
// its caller is still blocked.
StvarnePoruke::StvarnePoruke() : pre_(&Dijalozi::tekuci()) {
    Dijalozi::postavi(&qt_);
    tajmer_.setInterval(5);
    QObject::connect(&tajmer_, &QTimer::timeout, [this] { zatvori(); });
    tajmer_.start();
}

StvarnePoruke::~StvarnePoruke() { Dijalozi::postavi(pre_); }

// Handles at most one dialog per tick. poslednja_ stops a dialog that is still visible at the next
// tick from being recorded or answered twice; being a QPointer, it clears itself when the dialog
// is deleted, so a new one at the same address is not mistaken for it.
void StvarnePoruke::zatvori() {
    if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); d && d != poslednja_ && d->isVisible()) {
        poslednja_ = d;
        tekstovi << d->labelText();
        if (!unosi.isEmpty()) d->setTextValue(unosi.takeFirst());
        d->accept();
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == poslednja_ || !box->isVisible()) return;
    poslednja_ = box;
    tekstovi << box->text();
    // The box is already stored in poslednja_, so one left open here is not offered to ostavi
    // again on the next tick.
    if (ostavi && ostavi(box->text())) return;
    QMessageBox::StandardButton dugme = box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    if (!odgovori.isEmpty()) {
        switch (odgovori.takeFirst()) {
        case Dijalozi::Odgovor::Da: dugme = QMessageBox::Yes; break;
        case Dijalozi::Odgovor::Ne: dugme = QMessageBox::No; break;
        case Dijalozi::Odgovor::Otkazi: dugme = QMessageBox::Cancel; break;
        case Dijalozi::Odgovor::OK: dugme = QMessageBox::Ok; break;
        }
    }
    QAbstractButton* b = box->button(dugme);
    // When the box lacks the wanted button its first one is clicked; value(0) gives null for a box
    // with no buttons.
    if (!b) b = box->buttons().value(0);
    if (b) b->click();
}

int main(int argc, char** argv) {
    // The tests run offscreen; a child process of a test that needs a real window system (an
    // X server of the test's own) is started with RAVO_TEST_PLATFORMA naming its platform.
    const QByteArray platforma = qgetenv("RAVO_TEST_PLATFORMA");
    // This has to be set before QApplication is constructed, since the platform plugin is chosen
    // there.
    qputenv("QT_QPA_PLATFORM", platforma.isEmpty() ? QByteArray("offscreen") : platforma);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

bool imaUnzip() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

// With -p unzip writes the part to standard output without creating a file. A missing tool or part
// yields no text, not an error.
QString izXlsx(const QString& fajl, const char* deo) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), fajl, QString::fromLatin1(deo)});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the XML by patterns, not with a parser, so it depends on the attribute order they spell
// out, such as r coming first in a cell.
CelijeXlsx citajXlsx(const QString& fajl) {
    CelijeXlsx c;
    c.list = izXlsx(fajl, "xl/worksheets/sheet1.xml");
    // The number format of each cell style: the styles' formats by id, then the cell
    // styles in order.
    const QString stilovi = izXlsx(fajl, "xl/styles.xml");
    QHash<QString, QString> formatPoId;
    static const QRegularExpression numFmt(QStringLiteral("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""));
    for (auto m = numFmt.globalMatch(stilovi); m.hasNext();) {
        const auto x = m.next();
        formatPoId[x.captured(1)] = x.captured(2);
    }
    QStringList formatStila;
    // The search starts at cellXfs because the cellStyleXfs section also holds xf elements, which
    // would shift the numbering.
    const int xfs = int(stilovi.indexOf(QStringLiteral("<cellXfs")));
    static const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"(\\d+)\""));
    for (auto m = xf.globalMatch(stilovi, std::max(0, xfs)); xfs >= 0 && m.hasNext();) {
        const auto x = m.next();
        if (x.capturedStart() > stilovi.indexOf(QStringLiteral("</cellXfs>"), xfs)) break;
        // An id without a numFmt entry still adds an empty string, so positions stay equal to
        // style numbers: a cell with s="2" takes the third entry.
        formatStila << formatPoId.value(x.captured(1));
    }
    static const QRegularExpression stil(QStringLiteral("\\bs=\"(\\d+)\""));
    static const QRegularExpression celija(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(.*?)</c>"));
    for (auto m = celija.globalMatch(c.list); m.hasNext();) {
        const auto x = m.next();
        const auto s = stil.match(x.captured(2));
        c.formati[x.captured(1)] = s.hasMatch() ? formatStila.value(s.captured(1).toInt()) : QString();
        const bool tekst = x.captured(2).contains(QStringLiteral("inlineStr")) || x.captured(2).contains(QStringLiteral("t=\"s\""));
        QString v = x.captured(3);
        // Removing the tags leaves the content: <v>12.5</v> becomes 12.5.
        v.remove(QRegularExpression(QStringLiteral("<[^>]+>")));
        c.vrednosti[x.captured(1)] =
            v.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        c.brojevi[x.captured(1)] = !tekst;
    }
    return c;
}

// The registry gets a bare pointer while the caller keeps ownership, so the area should be given
// back through zatvoriMdi, which clears that pointer before deleting it.
std::unique_ptr<QMdiArea> napraviMdi() {
    auto mdi = std::make_unique<QMdiArea>();
    mdi->resize(1400, 900);
    mdi->show();
    RegistarProzora::postaviMdi(mdi.get());
    return mdi;
}

void zatvoriMdi(std::unique_ptr<QMdiArea>& mdi) {
    RegistarProzora::istovariSve();
    RegistarProzora::zaboraviVrste();
    RegistarProzora::postaviMdi(nullptr);
    mdi.reset();
}

// The inner block ends the lives of the connection and query objects before removeDatabase, which
// must not be called while either still exists.
void uDrugojInstanci(const QString& sql, const QVariantList& vrednosti) {
    {
        QSqlDatabase drugi = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drugi"));
        drugi.setDatabaseName(Baza::putanja());
        ASSERT_TRUE(drugi.open());
        QSqlQuery q(drugi);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : vrednosti) q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        q.finish();
        drugi.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drugi"));
}

// SIGXFSZ would end the process by default; once it is ignored, the write fails with an error
// instead. Only the soft limit is lowered, because an unprivileged process could not raise the
// hard one again. The limit holds for the whole process, not just the database.
PunDisk::PunDisk(long long bajtova) {
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = {};
    ::getrlimit(RLIMIT_FSIZE, &r);
    pre_ = r.rlim_cur;
    r.rlim_cur = static_cast<rlim_t>(bajtova);
    ::setrlimit(RLIMIT_FSIZE, &r);
}

// The limit is lifted before the signal's handling is restored, so no write can meet the low limit
// with the default action in force.
PunDisk::~PunDisk() {
    rlimit r = {};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = static_cast<rlim_t>(pre_);
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, signal_);
}

QLineEdit* urediCeliju(QAbstractItemView* grid, int red, int kolona) {
    const QModelIndex i = grid->model()->index(red, kolona);
    grid->setFocus();
    grid->setCurrentIndex(i);
    grid->edit(i);
    QApplication::processEvents();
    // Item views create their editors as children of the viewport, so the open editor is found
    // there.
    return grid->viewport()->findChild<QLineEdit*>();
}

void pokreniTestUProcesu(QProcess& dete, const QString& test, const QHash<QString, QString>& okruzenje) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = okruzenje.cbegin(); it != okruzenje.cend(); ++it) env.insert(it.key(), it.value());
    // Inserted after the given variables, so it replaces a QT_QPA_PLATFORM among them;
    // RAVO_TEST_PLATFORMA passes through and is read by the child's main.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    dete.setProcessEnvironment(env);
    dete.setProcessChannelMode(QProcess::SeparateChannels);
    dete.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
}

// The child must already be running, because the loop also stops in the starting state. Waiting in
// steps of 100 ms lets the deadline and the child's end be noticed, and the result may hold output
// beyond the mark.
QByteArray citajDoOznake(QProcess& dete, const QByteArray& oznaka) {
    QByteArray izlaz;
    QDeadlineTimer rok(60000);
    while (!izlaz.contains(oznaka) && !rok.hasExpired() && dete.state() == QProcess::Running) {
        dete.waitForReadyRead(100);
        izlaz += dete.readAllStandardOutput();
    }
    return izlaz;
}

// The dialogs are installed by address, so they must outlive the program's use of them. EXPECT is
// used because ASSERT cannot return from a function with a result.
std::unique_ptr<frmMain> pokreniKaoMain(SkriptovaniDijalozi& dijalozi) {
    Promenljive::resetuj();
    Promenljive::ProgramFolder = qEnvironmentVariable("RAVO_HOME");
    Dijalozi::postavi(&dijalozi);
    Funkcije::Inicijalizacija();
    registrujProzore();
    auto glavni = std::make_unique<frmMain>();
    glavni->MDIForm_Load();
    glavni->show();
    EXPECT_TRUE(Baza::otvorena());
    // The QPointer becomes null when the window is destroyed, so the handler never holds a
    // dangling pointer.
    EXPECT_TRUE(Signali::postavi(qApp, [p = QPointer<frmMain>(glavni.get())] { frmMain::naSignal(p); }));
    if (!Baza::otvorena()) return nullptr;
    return glavni;
}
