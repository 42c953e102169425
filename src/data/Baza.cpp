#include "data/Baza.h"

#include "data/JetCompat.h"
#include "data/Ugradjeno.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <sqlite3.h>

namespace {
const char* const kImeVeze = "ravo";
QString g_putanja;
int g_dubina = 0;

qint32 brojIzSqlite(int kod) {
    switch (kod & 0xff) {
    case SQLITE_ERROR: return BrojGreske::GreskaUKomandi;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH: return BrojGreske::Integritet;
    default: return BrojGreske::Neodredjena;
    }
}
}  // namespace

void Baza::otvori(const QString& putanja) {
    zatvori();
    g_putanja = putanja;
    const QFileInfo fi(putanja);
    if (putanja.isEmpty() || !fi.exists())
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Baza podataka ne postoji: %1").arg(putanja));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kImeVeze);
        // mode=rw: an existing file only; a missing one is an error, never a new empty database.
        db.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
        QString razlog;
        if (!db.open()) {
            razlog = db.lastError().text();
        } else if (!JetCompat::registruj(db)) {
            razlog = QStringLiteral("SQL funkcije programa nisu mogle da se registruju");
        } else {
            QSqlQuery q(db);
            // The first read also proves the file is a database.
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
                !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
                !q.exec(QStringLiteral("PRAGMA foreign_keys=OFF")) ||
                !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                razlog = q.lastError().text();
        }
        if (razlog.isEmpty()) return;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kImeVeze);
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Baza podataka %1 ne može da se otvori: %2").arg(putanja, razlog));
    }
}

void Baza::zatvori() {
    if (!QSqlDatabase::contains(kImeVeze)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(kImeVeze, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kImeVeze);
    g_dubina = 0;
}

bool Baza::otvorena() {
    return QSqlDatabase::contains(kImeVeze) && QSqlDatabase::database(kImeVeze, false).isOpen();
}

void Baza::proveriOtvorenu() {
    if (!otvorena())
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Baza podataka nije otvorena: %1").arg(g_putanja));
}

QString Baza::putanja() { return g_putanja; }

sqlite3* Baza::rucka(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

sqlite3* Baza::rucka() { return otvorena() ? rucka(veza()) : nullptr; }

QSqlDatabase Baza::veza() { return QSqlDatabase::database(kImeVeze, false); }

void Baza::napravi(const QString& putanja) {
    if (QFileInfo::exists(putanja))
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Fajl već postoji: %1").arg(putanja));
    sqlite3* h = nullptr;
    const QByteArray p = QFileInfo(putanja).absoluteFilePath().toUtf8();
    if (sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString razlog = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
        sqlite3_close(h);
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Baza podataka %1 ne može da se napravi: %2").arg(putanja, razlog));
    }
    char* poruka = nullptr;
    const int rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL; BEGIN;", nullptr, nullptr, &poruka) == SQLITE_OK
                       ? sqlite3_exec(h, Ugradjeno::semaBaze(), nullptr, nullptr, &poruka)
                       : SQLITE_ERROR;
    QString razlog;
    if (rc != SQLITE_OK) {
        razlog = QString::fromUtf8(poruka ? poruka : "");
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, &poruka) != SQLITE_OK) {
        razlog = QString::fromUtf8(poruka ? poruka : "");
    }
    sqlite3_free(poruka);
    sqlite3_close(h);
    if (!razlog.isEmpty()) {
        QFile::remove(putanja);
        QFile::remove(putanja + QStringLiteral("-wal"));
        QFile::remove(putanja + QStringLiteral("-shm"));
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Baza podataka %1 ne može da se napravi: %2").arg(putanja, razlog));
    }
}

QString Baza::putanjaIzVeze(const QString& connString) {
    const int i = connString.indexOf(QStringLiteral("dbq="), 0, Qt::CaseInsensitive);
    if (i < 0) return {};
    const int start = i + 4;
    const int kraj = connString.indexOf(QLatin1Char(';'), start);
    return connString.mid(start, kraj < 0 ? -1 : kraj - start);
}

QStringList Baza::tabele() {
    QStringList imena;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"));
    while (q.next()) imena << q.value(0).toString();
    return imena;
}

QStringList Baza::kolone(const QString& tabela) {
    QStringList imena;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabela});
    while (q.next()) imena << q.value(0).toString();
    return imena;
}

namespace Sql {

Greska greskaUpita(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    bool ok = false;
    const int kod = e.nativeErrorCode().toInt(&ok);
    QString opis = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return Greska{ok ? brojIzSqlite(kod) : BrojGreske::Neodredjena, opis};
}

QSqlQuery izvrsi(const QString& sql, const QVariantList& vrednosti) {
    Baza::proveriOtvorenu();
    QSqlQuery q(Baza::veza());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw GreskaIzuzetak(greskaUpita(q));
    for (const QVariant& v : vrednosti) q.addBindValue(v);
    if (!q.exec()) throw GreskaIzuzetak(greskaUpita(q));
    return q;
}

QVariant vrednost(const QString& sql, const QVariantList& vrednosti) {
    QSqlQuery q = izvrsi(sql, vrednosti);
    return q.next() ? q.value(0) : QVariant();
}

qint64 ubaci(const QString& sql, const QVariantList& vrednosti) {
    QSqlQuery q = izvrsi(sql, vrednosti);
    return q.lastInsertId().toLongLong();
}

int promeni(const QString& sql, const QVariantList& vrednosti) {
    // Counted from the connection's running total, so a statement that changes no rows
    // (CREATE TABLE, say) reports 0 rather than the count of an earlier statement.
    sqlite3* h = Baza::rucka();
    const int pre = h ? sqlite3_total_changes(h) : 0;
    QSqlQuery q = izvrsi(sql, vrednosti);
    return h ? sqlite3_total_changes(h) - pre : q.numRowsAffected();
}

QString ime(const QString& identifikator) {
    QString s = identifikator;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace Sql

Transakcija::Transakcija() {
    nivo_ = g_dubina + 1;
    Sql::izvrsi(nivo_ == 1 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT t%1").arg(nivo_));
    g_dubina = nivo_;
}

Transakcija::~Transakcija() {
    if (!zavrsena_) {
        try {
            ponisti();
        } catch (...) {
        }
    }
}

void Transakcija::potvrdi() {
    if (zavrsena_) return;
    Sql::izvrsi(nivo_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE t%1").arg(nivo_));
    zavrsena_ = true;
    g_dubina = nivo_ - 1;
}

void Transakcija::ponisti() {
    if (zavrsena_) return;
    zavrsena_ = true;
    g_dubina = nivo_ - 1;
    if (!Baza::otvorena()) return;
    QSqlQuery q(Baza::veza());
    if (nivo_ == 1) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO t%1").arg(nivo_));
        q.exec(QStringLiteral("RELEASE t%1").arg(nivo_));
    }
}

int Transakcija::dubina() { return g_dubina; }
