/*
 * Measures the program while something else is going on: a rival writer, an Esc key in the middle
 * of a report, or several copies of the program. The rival is a thread with its own SQLite
 * connection, and the measured function stays on the calling thread. The copies are separate
 * processes that talk through empty files in an agreed folder: each makes its own spreman file,
 * the parent answers with kreni, runs its function and then makes stani. Nothing here deletes
 * those files, so the folder must hold none of them at the start.
 */
#include "DrugaInstanca.h"

#include "data/Baza.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <memory>
#include <thread>
#include <vector>

DrugaInstanca uzDruguInstancu(const std::function<void()>& f) {
    Sql::izvrsi(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_druga (x INTEGER)"));
    DrugaInstanca d;
    std::atomic<bool> kraj{false};
    // The path is resolved here, before the thread starts, and outlives it because the thread is
    // joined before the return. SQLite takes file names in UTF-8.
    const QByteArray fajl = QFileInfo(Baza::putanja()).absoluteFilePath().toUtf8();
    std::thread nit([&] {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(fajl.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            d.greska = true;
            // SQLite may hand out a handle even when opening fails, so it is closed on this path
            // too; closing null does nothing.
            sqlite3_close(h);
            return;
        }
        Baza::postaviCekanje(h);
        while (!kraj) {
            // The wait is the lock's: the write itself (and a checkpoint at its commit) is not.
            QElapsedTimer t;
            t.start();
            // IMMEDIATE asks for the write lock at once. A plain BEGIN would put it off to the
            // INSERT, outside the measured time.
            if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) d.greska = true;
            d.najduze = std::max(d.najduze, t.nsecsElapsed() / 1e6);
            if (sqlite3_exec(h, "INSERT INTO bench_druga VALUES (1); COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                d.greska = true;
            ++d.upisa;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sqlite3_close(h);
    });
    f();
    // The thread sees the flag at its next round. Its plain fields in d may be read only after the
    // join.
    kraj = true;
    nit.join();
    return d;
}

void ispisiCekanjeDrugeInstance(const char* naziv, const std::function<void()>& f) {
    double ms = 0;
    const DrugaInstanca d = uzDruguInstancu([&] {
        QElapsedTimer t;
        t.start();
        f();
        ms = t.nsecsElapsed() / 1e6;
    });
    std::printf("  %s uz drugu instancu: %.1f ms; druga instanca %d upisa, najduze cekanje %.1f ms (cilj <= 250)%s\n",
                naziv, ms, d.upisa, d.najduze, d.greska ? ", GRESKA" : "");
}

double escDoKraja(const std::function<void()>& izvestaj, int posleMs) {
    QElapsedTimer sat;
    qint64 esc = -1;
    bool gotov = false;
    // A timer of this call's own: one that has not fired when the report ends goes with it.
    QTimer tajmer;
    tajmer.setSingleShot(true);
    QObject::connect(&tajmer, &QTimer::timeout, qApp, [&] {
        // A timer that came due but was not served during the report fires in the processEvents
        // call below; gotov keeps it from counting as a key typed in time.
        if (gotov) return;
        QWidget* w = QApplication::activeModalWidget();
        if (!w) w = QApplication::focusWidget();
        if (!w) w = QApplication::activeWindow();
        if (!w && !QApplication::topLevelWidgets().isEmpty()) w = QApplication::topLevelWidgets().first();
        if (!w) return;
        // Taken before the key is sent, because sendEvent returns only when the window has handled
        // it, and that handling belongs to the measured time.
        esc = sat.elapsed();
        QKeyEvent pritisak(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &pritisak);
    });
    tajmer.start(posleMs);
    sat.start();
    izvestaj();
    gotov = true;
    const qint64 kraj = sat.elapsed();
    QApplication::processEvents();
    // A key at 400 ms into a report that ends at 900 ms gives 500.
    return esc < 0 ? -1.0 : double(kraj - esc);
}

void ispisiEscDoKraja(const char* naziv, double celoMs, const std::function<void()>& izvestaj) {
    // Half of the whole time, cut to whole milliseconds: 1501 gives 750.
    const int posle = int(celoMs / 2);
    const double ms = escDoKraja(izvestaj, posle);
    std::printf("  %s: ceo %.0f ms, Esc posle %d ms -> kraj za %.1f ms (cilj <= 500 ms)\n", naziv, celoMs, posle, ms);
    std::fflush(stdout);
}

namespace {
void napraviFajl(const QString& f) {
    QFile d(f);
    if (d.open(QIODevice::WriteOnly)) d.close();
}
}  // namespace

int uzStanice(const QString& uloga, const QString& folder, int n, const QString& dogovor, const std::function<void()>& f) {
    const QDir d(dogovor);
    std::vector<std::unique_ptr<QProcess>> procesi;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        // A copy's error output goes straight to this process's own; its standard output stays in
        // the QProcess.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {uloga, folder, QString::number(i), dogovor});
        procesi.push_back(std::move(p));
    }
    int nije = -1;
    for (int i = 0; i < n && nije < 0; ++i)
        while (!QFileInfo::exists(d.filePath(QStringLiteral("spreman%1").arg(i)))) {
            if (procesi[size_t(i)]->state() == QProcess::NotRunning) {
                nije = i;
                break;
            }
            QThread::msleep(20);
        }
    if (nije < 0) {
        napraviFajl(d.filePath(QStringLiteral("kreni")));
        f();
    }
    napraviFajl(d.filePath(QStringLiteral("stani")));
    // Up to two minutes for each copy in turn; one still running after that is killed when its
    // QProcess is destroyed.
    for (auto& p : procesi) p->waitForFinished(120000);
    return nije;
}

void spremanPaCekaj(const QString& dogovor, int redni) {
    // The number must be the one the copy was started with, since uzStanice looks for spreman0,
    // spreman1 and so on by name.
    napraviFajl(dogovor + QStringLiteral("/spreman%1").arg(redni));
    while (!QFileInfo::exists(dogovor + QStringLiteral("/kreni"))) QThread::msleep(5);
}

bool stati(const QString& dogovor) { return QFileInfo::exists(dogovor + QStringLiteral("/stani")); }
