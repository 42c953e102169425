/*
 * Runs typed SQL on a connection of its own and shows the rows of the last statement in a table
 * model. izvrsi prepares and runs the statements in turn; the last one, if it has columns, goes
 * still open to Rezultat, which reads it in blocks as the view asks. When the rows prove to be
 * those of a single table with a one-column key, they can be edited: changes wait in memory until
 * zapisi writes them in one transaction, while obrisi deletes a row at once. The Veza has to
 * outlive an open result, which keeps a pointer to it.
 */
#include "tools/Konzola.h"

#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/Lista.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "data/Vezivanje.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QUrl>
#include <sqlite3.h>

namespace Konzola {

namespace {

// Takes the last error recorded on the connection, so it is called before anything else runs on h
// and replaces that error.
[[noreturn]] void greska(sqlite3* h) { throw GreskaIzuzetak(Sql::greskaVeze(h)); }

// A prepared statement that is finalized unless it is handed on.
struct Priprema {
    sqlite3_stmt* st = nullptr;
    ~Priprema() { sqlite3_finalize(st); }
    // The caller becomes the owner: st is left null, and finalizing null in the destructor does
    // nothing.
    sqlite3_stmt* predaj() { return std::exchange(st, nullptr); }
};

// Whether what is left of the text holds no statement: blanks, ";" and comments only.
bool prazanOstatak(const char* p, const char* kraj) {
    while (p < kraj) {
        if (*p == ';' || QChar::isSpace(uchar(*p))) {
            ++p;
        } else if (p + 1 < kraj && p[0] == '-' && p[1] == '-') {
            while (p < kraj && *p != '\n') ++p;
        } else if (p + 1 < kraj && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p + 1 < kraj && !(p[0] == '*' && p[1] == '/')) ++p;
            // In a comment that is never closed the loop stops one character before the end, where
            // p + 2 would pass it; such a comment counts as blank to the end.
            p = std::min(kraj, p + 2);
        } else {
            return false;
        }
    }
    return true;
}

// sqlite3_sql gives the text of this statement alone, not of the rest of the input it was prepared
// from.
bool jePragma(sqlite3_stmt* st) {
    const QString s = QString::fromUtf8(sqlite3_sql(st)).trimmed();
    return s.startsWith(QLatin1String("pragma"), Qt::CaseInsensitive);
}

void vezi(sqlite3* h, sqlite3_stmt* st, int mesto, const QVariant& v) {
    if (Sql::veziVrednost(st, mesto, v) != SQLITE_OK) greska(h);
}

// Binds by position, from 1. Values beyond the statement's parameters are ignored, and parameters
// beyond the values stay unbound, which SQLite reads as NULL.
void veziSve(sqlite3* h, sqlite3_stmt* st, const QVariantList& vrednosti) {
    for (int i = 0; i < vrednosti.size() && i < sqlite3_bind_parameter_count(st); ++i) vezi(h, st, i + 1, vrednosti.at(i));
}

// Runs a statement of the console's own (a write of the grid) and returns the rows it changed.
int izvrsiSvoju(sqlite3* h, const QString& sql, const QVariantList& vrednosti) {
    Priprema p;
    const QByteArray t = sql.toUtf8();
    if (sqlite3_prepare_v2(h, t.constData(), int(t.size()), &p.st, nullptr) != SQLITE_OK) greska(h);
    veziSve(h, p.st, vrednosti);
    int rc;
    // Rows the statement may return are passed over; it has done its work only when the step gives
    // SQLITE_DONE.
    while ((rc = sqlite3_step(p.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) greska(h);
    // Counts the rows changed by the statement itself, not those changed by triggers, so zapisi
    // and obrisi can demand exactly 1.
    return sqlite3_changes(h);
}

// Goes by the type of the stored value, not the declared type of the column: in SQLite one column
// can hold a number in one row and text in the next. Text and blobs are copied, since SQLite's
// pointers hold only until the next step.
QVariant procitajVrednost(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    }
}

QString velikim(const QString& s) { return s.toUpper(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Veza

Veza::Veza() {
    // Qt keeps connections by name, so each Veza takes a new one: ravo-konzola-1, ravo-konzola-2
    // and so on.
    static int brojac = 0;
    ime_ = QStringLiteral("ravo-konzola-%1").arg(++brojac);
    Baza::proveriOtvorenu();
    // Opened as the program's own connection is.
    h_ = Baza::rucka(Baza::otvoriDodatnuVezu(ime_));
}

Veza::~Veza() {
    // An open transaction is rolled back while the handle still exists, before the connection is
    // closed.
    ponisti();
    Baza::zatvoriDodatnuVezu(ime_);
}

// With false, Qt only looks the connection up and does not try to open it.
QSqlDatabase Veza::baza() const { return QSqlDatabase::database(ime_, false); }

// SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK, so this also
// sees a transaction begun by the typed text.
bool Veza::uTransakciji() const { return h_ && !sqlite3_get_autocommit(h_); }

// The result tells whether there was a transaction to roll back, not whether the rollback
// succeeded.
bool Veza::ponisti() {
    if (!uTransakciji()) return false;
    sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

void Veza::registruj() {
    if (!JetCompat::registruj(baza()))
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("SQL funkcije programa nisu mogle da se registruju"));
}

// ---------------------------------------------------------------------------------------
// Polje

bool Polje::tekst() const {
    // INT is tested first, as in SQLite's own rules for column types: "CHARINT" is a whole number,
    // not text. A column without a declared type, such as an expression, counts as text.
    const QString t = velikim(tip);
    if (t.isEmpty()) return true;
    return !t.contains(QLatin1String("INT")) &&
           (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")));
}

bool Polje::ceoBroj() const { return velikim(tip).contains(QLatin1String("INT")); }

// "FLOATING POINT" contains INT and is therefore a whole number here, as it is to SQLite. NUMERIC
// or DECIMAL is none of the three kinds, and setData keeps what is typed there as text.
bool Polje::realan() const {
    const QString t = velikim(tip);
    return !ceoBroj() && !tekst() &&
           (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")));
}

// ---------------------------------------------------------------------------------------
// Rezultat

Rezultat::Rezultat(QObject* roditelj) : QAbstractTableModel(roditelj) {}

Rezultat::~Rezultat() { sqlite3_finalize(st_); }

// Finalizing the statement also ends its read of the database. Changes not yet written are dropped
// with the rows.
void Rezultat::zatvori() {
    beginResetModel();
    sqlite3_finalize(st_);
    st_ = nullptr;
    veza_ = nullptr;
    otvoren_ = false;
    samoCita_ = false;
    kraj_ = true;
    polja_.clear();
    redovi_.clear();
    novi_.clear();
    izmene_.clear();
    tabela_.clear();
    kljuc_ = -1;
    endResetModel();
}

// Takes over the statement, which is finalized by zatvori or the destructor, also when the first
// read fails. The previous result is closed before anything of the new one is stored.
void Rezultat::preuzmi(Veza& veza, sqlite3_stmt* st) {
    zatvori();
    beginResetModel();
    veza_ = &veza;
    st_ = st;
    otvoren_ = true;
    samoCita_ = sqlite3_stmt_readonly(st) != 0;
    kraj_ = false;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        Polje p;
        p.ime = QString::fromUtf8(sqlite3_column_name(st, i));
        // An expression has no declared type, table or source column. These stay empty, which
        // makes it text to Polje and the whole result one that cannot be edited.
        p.tip = QString::fromUtf8(sqlite3_column_decltype(st, i));
        if (const char* t = sqlite3_column_table_name(st, i)) p.tabela = QString::fromUtf8(t);
        if (const char* k = sqlite3_column_origin_name(st, i)) p.kolona = QString::fromUtf8(k);
        polja_ << p;
    }
    try {
        odrediIzmenljivost();
        // A statement that writes (RETURNING) runs to its end at once: left open, it would
        // hold the database's write lock.
        if (samoCita_)
            citaj(kBlok, false);
        else
            while (citaj(1 << 16, false) > 0) {
            }
    } catch (...) {
        // The reset begun here is ended first, because zatvori begins and ends one of its own.
        endResetModel();
        zatvori();
        throw;
    }
    endResetModel();
}

// Reads at most n rows and returns how many were added, 0 at the end. The caller passes javi as
// false inside a model reset, where row insertions must not be announced as well.
int Rezultat::citaj(int n, bool javi) {
    QVector<QVector<QVariant>> novi;
    while (!kraj_ && novi.size() < n) {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            QVector<QVariant> red(polja_.size());
            for (int i = 0; i < polja_.size(); ++i) red[i] = procitajVrednost(st_, i);
            novi << red;
        } else {
            // Set on an error too: stepping a finished statement again would start it from its
            // first row and repeat the rows already shown.
            kraj_ = true;
            if (rc != SQLITE_DONE) {
                const Greska g = Sql::greskaVeze(sqlite3_db_handle(st_));
                // The error has been copied by now; the reset ends the failed statement's read
                // without waiting for the result to be closed.
                sqlite3_reset(st_);
                throw GreskaIzuzetak(g);
            }
        }
    }
    if (novi.isEmpty()) return 0;
    // New rows of the grid stay last.
    int mesto = int(redovi_.size());
    while (mesto > 0 && novi_.at(mesto - 1)) --mesto;
    if (javi) beginInsertRows({}, mesto, mesto + int(novi.size()) - 1);
    redovi_.insert(mesto, novi.size(), {});
    novi_.insert(mesto, novi.size(), false);
    for (int i = 0; i < novi.size(); ++i) redovi_[mesto + i] = novi.at(i);
    // Changes typed into the new rows move with them.
    if (mesto < redovi_.size() - novi.size()) {
        // With 201 rows of which the last is new, 100 rows read go in at 200 to 299, and the
        // changes kept under 200 move to 300.
        QHash<int, QMap<int, QVariant>> pomerene;
        for (auto it = izmene_.constBegin(); it != izmene_.constEnd(); ++it)
            pomerene.insert(it.key() >= mesto ? it.key() + int(novi.size()) : it.key(), it.value());
        izmene_ = pomerene;
    }
    if (javi) endInsertRows();
    return int(novi.size());
}

// Each call takes up to 65536 rows, and the loop ends at the call that adds none. A failed read is
// thrown to the caller.
void Rezultat::procitajSve() {
    while (citaj(1 << 16, true) > 0) {
    }
}

// Decides whether a row shown can be traced back to one row of a table. Each check that fails
// returns with tabela_ empty and kljuc_ at -1; both are set only when all have passed.
void Rezultat::odrediIzmenljivost() {
    tabela_.clear();
    kljuc_ = -1;
    if (!sqlite3_stmt_readonly(st_) || polja_.isEmpty()) return;
    const QString tabela = polja_.first().tabela;
    if (tabela.isEmpty()) return;
    for (const Polje& p : polja_)
        if (p.tabela.compare(tabela, Qt::CaseInsensitive) != 0 || p.kolona.isEmpty()) return;
    // The writes name the table without its database, so a table of an attached or temporary
    // database is refused.
    for (int i = 0; i < polja_.size(); ++i)
        if (const char* baza = sqlite3_column_database_name(st_, i); !baza || qstrcmp(baza, "main") != 0) return;
    sqlite3* h = sqlite3_db_handle(st_);
    // The statement reads that one table once: a join (of the table with itself too), a
    // sub-query or a compound select is not a list of the table's rows.
    {
        Priprema plan;
        const QByteArray t = QByteArray("EXPLAIN QUERY PLAN ") + sqlite3_sql(st_);
        if (sqlite3_prepare_v2(h, t.constData(), int(t.size()), &plan.st, nullptr) != SQLITE_OK) return;
        int citanja = 0;
        while (sqlite3_step(plan.st) == SQLITE_ROW) {
            // The fourth column of the plan is its description. A plain select from one table
            // gives a single "SCAN ..." or "SEARCH ..." line, while a join of two tables gives two
            // and is refused.
            const QString opis = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan.st, 3)));
            if (opis.startsWith(QLatin1String("SCAN")) || opis.startsWith(QLatin1String("SEARCH")) ||
                opis.startsWith(QLatin1String("COMPOUND")) || opis.startsWith(QLatin1String("CO-ROUTINE")) ||
                opis.startsWith(QLatin1String("MATERIALIZE")))
                ++citanja;
        }
        if (citanja != 1) return;
    }
    // The table's key: its one primary-key column, shown by the result.
    QString kljuc;
    {
        Priprema info;
        const QByteArray t = QByteArray("SELECT name FROM pragma_table_info(?) WHERE pk > 0");
        if (sqlite3_prepare_v2(h, t.constData(), int(t.size()), &info.st, nullptr) != SQLITE_OK) return;
        const QByteArray ime = tabela.toUtf8();
        sqlite3_bind_text(info.st, 1, ime.constData(), int(ime.size()), SQLITE_TRANSIENT);
        int kljuceva = 0;
        while (sqlite3_step(info.st) == SQLITE_ROW) {
            kljuc = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.st, 0)));
            ++kljuceva;
        }
        if (kljuceva != 1) return;
    }
    // The source column is compared, not the heading, so a key selected under an alias is found as
    // well.
    for (int i = 0; i < polja_.size(); ++i)
        if (polja_.at(i).kolona.compare(kljuc, Qt::CaseInsensitive) == 0) {
            kljuc_ = i;
            break;
        }
    if (kljuc_ >= 0) tabela_ = tabela;
}

// A change not yet written hides the value read. Outside the table the result is an empty
// QVariant, the same as for NULL.
QVariant Rezultat::vrednost(int red, int kolona) const {
    if (red < 0 || red >= redovi_.size() || kolona < 0 || kolona >= polja_.size()) return {};
    const auto r = izmene_.constFind(red);
    if (r != izmene_.constEnd()) {
        const auto k = r->constFind(kolona);
        if (k != r->constEnd()) return *k;
    }
    return redovi_.at(red).at(kolona);
}

QString Rezultat::tekst(int red, int kolona) const {
    const QVariant v = vrednost(red, kolona);
    if (v.isNull()) return {};
    switch (v.typeId()) {
    // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 shows as 0.3, with
    // the locale's decimal sign.
    case QMetaType::Double: {
        QLocale l = Funkcije::SrpskiLokal();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(v.toDouble(), 'g', 15);
    }
    case QMetaType::QByteArray: return QStringLiteral("<%1 bajtova>").arg(v.toByteArray().size());
    default: return v.toString();
    }
}

// In a flat table a cell has no children, so a valid parent gives 0 here and in columnCount.
int Rezultat::rowCount(const QModelIndex& roditelj) const { return roditelj.isValid() ? 0 : int(redovi_.size()); }

int Rezultat::columnCount(const QModelIndex& roditelj) const { return roditelj.isValid() ? 0 : int(polja_.size()); }

QVariant Rezultat::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    // The editor starts from the same text the cell shows, and setData reads it back from text.
    if (uloga == Qt::DisplayRole || uloga == Qt::EditRole) return tekst(i.row(), i.column());
    if (uloga == Qt::TextAlignmentRole) {
        const QVariant v = vrednost(i.row(), i.column());
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant Rezultat::headerData(int sekcija, Qt::Orientation o, int uloga) const {
    if (uloga != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return sekcija < polja_.size() ? polja_.at(sekcija).ime : QString();
    return sekcija + 1;
}

Qt::ItemFlags Rezultat::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // The key is the table's: a new row gets it from its insert.
    if (i.isValid() && izmenljiv() && i.column() != kljuc_) f |= Qt::ItemIsEditable;
    return f;
}

// Keeps the typed value in izmene_ and leaves the database alone. An empty entry in a number
// column leaves nova null and so means NULL; in the other columns it is an empty text. A refused
// entry is reported through odbijeno and the old value stays.
bool Rezultat::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const Polje& p = polja_.at(i.column());
    const QString t = v.toString();
    QVariant nova;
    if (p.ceoBroj() || p.realan()) {
        if (!t.trimmed().isEmpty()) {
            const std::optional<double> d = UnosBroja::procitaj(t);
            if (!d) {
                emit odbijeno(UnosBroja::porukaNijeBroj(p.ime));
                return false;
            }
            // The range is tested before the cast to qint64 below. In a whole-number column 12.0
            // passes and 12.5 is refused.
            if (!UnosBroja::uOpsegu(*d, UnosBroja::Vrsta::Iznos) || (p.ceoBroj() && *d != std::trunc(*d))) {
                // A whole-number column whose value is in range can only have failed for its
                // fraction; otherwise the range is what was broken.
                emit odbijeno(p.ceoBroj() && UnosBroja::uOpsegu(*d, UnosBroja::Vrsta::Iznos)
                                  ? QStringLiteral("Polje \"%1\" mora biti ceo broj.").arg(p.ime)
                                  : UnosBroja::porukaOpsega(p.ime, UnosBroja::Vrsta::Iznos));
                return false;
            }
            nova = p.ceoBroj() ? QVariant(qint64(*d)) : QVariant(*d);
        }
    } else {
        nova = t;
    }
    // Entering the value already there records no change. Nullness is compared separately so that
    // NULL and an empty text count as different.
    if (nova == vrednost(i.row(), i.column()) && nova.isNull() == vrednost(i.row(), i.column()).isNull()) return true;
    izmene_[i.row()][i.column()] = nova;
    emit dataChanged(i, i);
    return true;
}

// A failed read sets kraj_ as well, so the view does not go on asking after an error.
bool Rezultat::canFetchMore(const QModelIndex& roditelj) const { return !roditelj.isValid() && otvoren_ && !kraj_; }

// The view calls this from inside Qt, through which an exception must not pass, so the error goes
// out as a signal.
void Rezultat::fetchMore(const QModelIndex& roditelj) {
    if (!canFetchMore(roditelj)) return;
    // A read that fails ends the result where it is; the view is told after it has asked.
    try {
        citaj(kBlok, true);
    } catch (const GreskaIzuzetak& e) {
        emit odbijeno(e.greska().opis);
    }
}

// Everything is read first, so the new row stands last. It holds NULL in every column and exists
// only in the model; zapisi inserts it once something has been typed into it.
int Rezultat::dodajRed() {
    procitajSve();
    const int red = int(redovi_.size());
    beginInsertRows({}, red, red);
    redovi_.append(QVector<QVariant>(polja_.size()));
    novi_.append(true);
    endInsertRows();
    return red;
}

// Finds the row by all its shown columns as they were read, not as changed since, so a row altered
// by someone else no longer matches. IS also matches NULL with NULL, which = would not: values 7
// and NULL give "a IS ? AND b IS ?". The values are appended behind those already in the list, and
// a column shown twice is compared once.
QString Rezultat::uslovReda(int red, QVariantList& vrednosti) const {
    QStringList delovi;
    QStringList vec;
    for (int i = 0; i < polja_.size(); ++i) {
        const QString k = polja_.at(i).kolona;
        if (vec.contains(k, Qt::CaseInsensitive)) continue;
        vec << k;
        delovi << Sql::ime(k) + QStringLiteral(" IS ?");
        vrednosti << redovi_.at(red).at(i);
    }
    return delovi.join(QStringLiteral(" AND "));
}

// Writes all pending changes or none. On a failure the transaction is rolled back, izmene_ stays
// as it was and the error goes to the caller, so the user can correct and try again.
void Rezultat::zapisi() {
    if (!izmenljiv() || izmene_.isEmpty()) return;
    // The statement still being read holds the snapshot it began with: done first, so the
    // write sees the database as it is now.
    procitajSve();
    sqlite3* h = veza_->rucka();
    if (veza_->uTransakciji())
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Transakcija je već otvorena."));
    // IMMEDIATE takes the write lock at the start, so a database busy with another writer fails
    // here and not after some of the rows.
    if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) greska(h);
    // The keys of inserted rows wait here until the commit, so a rollback leaves the model
    // untouched.
    QHash<int, qint64> kljucevi;
    try {
        QList<int> redovi = izmene_.keys();
        // A QHash gives its keys in no fixed order; sorted, the rows are inserted in the order the
        // user sees them.
        std::sort(redovi.begin(), redovi.end());
        for (int red : redovi) {
            const QMap<int, QVariant>& iz = izmene_.value(red);
            QStringList kolone;
            QVariantList vrednosti;
            for (auto it = iz.constBegin(); it != iz.constEnd(); ++it) {
                kolone << Sql::ime(polja_.at(it.key()).kolona);
                vrednosti << it.value();
            }
            // Only the columns typed into are named; the table gives the others their defaults.
            if (novi_.at(red)) {
                QStringList mesta;
                for (int j = 0; j < kolone.size(); ++j) mesta << QStringLiteral("?");
                izvrsiSvoju(h,
                            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Sql::ime(tabela_), kolone.join(QLatin1Char(',')), mesta.join(QLatin1Char(','))),
                            vrednosti);
                kljucevi.insert(red, sqlite3_last_insert_rowid(h));
            } else {
                QString set;
                for (const QString& k : kolone) set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + k + QStringLiteral(" = ?");
                // The values typed are already in the list and those of the condition follow, the
                // same order as the question marks of SET and WHERE.
                const QString uslov = uslovReda(red, vrednosti);
                // No row changed means that the row read is no longer there in that form. The
                // exception undoes the rows written before it too.
                if (izvrsiSvoju(h, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Sql::ime(tabela_), set, uslov), vrednosti) !=
                    1)
                    throw GreskaIzuzetak(BrojGreske::Neodredjena,
                                         QStringLiteral("Red %1 je u međuvremenu promenjen ili obrisan; ništa nije zapisano.")
                                             .arg(redovi_.at(red).at(kljuc_).toString()));
            }
        }
        if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) greska(h);
    } catch (...) {
        // A failed COMMIT also ends here and can leave the transaction open, which would make the
        // next zapisi refuse to start.
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Written: the rows now hold what was typed.
    for (auto it = izmene_.constBegin(); it != izmene_.constEnd(); ++it)
        for (auto k = it->constBegin(); k != it->constEnd(); ++k) redovi_[it.key()][k.key()] = k.value();
    // From now on these are ordinary rows: a further change to them is an UPDATE, and obrisi
    // deletes them from the database.
    for (auto it = kljucevi.constBegin(); it != kljucevi.constEnd(); ++it) {
        redovi_[it.key()][kljuc_] = it.value();
        novi_[it.key()] = false;
    }
    izmene_.clear();
    if (!redovi_.isEmpty()) emit dataChanged(index(0, 0), index(int(redovi_.size()) - 1, int(polja_.size()) - 1));
}

// A new row is only taken out of the model. A row that was read is deleted from the database
// first, at once and outside zapisi, and if that fails the model keeps it.
void Rezultat::obrisi(int red) {
    if (!izmenljiv() || red < 0 || red >= redovi_.size()) return;
    if (!novi_.at(red)) {
        // Ends the open read before the write. Rows are added below red, so its number stays
        // right.
        procitajSve();
        sqlite3* h = veza_->rucka();
        QVariantList vrednosti;
        const QString uslov = uslovReda(red, vrednosti);
        if (izvrsiSvoju(h, QStringLiteral("DELETE FROM %1 WHERE %2").arg(Sql::ime(tabela_), uslov), vrednosti) != 1)
            throw GreskaIzuzetak(BrojGreske::Neodredjena,
                                 QStringLiteral("Red %1 je u međuvremenu promenjen ili obrisan; ništa nije obrisano.")
                                     .arg(redovi_.at(red).at(kljuc_).toString()));
    }
    beginRemoveRows({}, red, red);
    redovi_.remove(red);
    novi_.remove(red);
    // Deleting row 3 drops its pending changes and moves those of row 5 to row 4.
    QHash<int, QMap<int, QVariant>> pomerene;
    for (auto it = izmene_.constBegin(); it != izmene_.constEnd(); ++it)
        if (it.key() != red) pomerene.insert(it.key() > red ? it.key() - 1 : it.key(), it.value());
    izmene_ = pomerene;
    endRemoveRows();
}

// ---------------------------------------------------------------------------------------

Ishod izvrsi(Veza& veza, const QString& tekst, Rezultat& model, const QVariantList& vrednosti) {
    // Errors of the statements come back in Ishod and are not thrown. Statements run one by one,
    // so outside a transaction those completed before a failing one remain in effect. The values
    // are bound to the last statement only.
    Ishod ishod;
    // The previous result's open statement would otherwise keep reading, and SQLite refuses, for
    // one, to drop a table while a select on the same connection is unfinished.
    model.zatvori();
    sqlite3* h = veza.rucka();
    const QByteArray sve = tekst.toUtf8();
    const char* p = sve.constData();
    const char* kraj = p + sve.size();
    try {
        bool ijedna = false;
        while (p < kraj) {
            Priprema n;
            const char* dalje = nullptr;
            // Compiles one statement and sets dalje behind it. The next is compiled only after
            // this one has run, so it can use a table this one created.
            if (sqlite3_prepare_v2(h, p, int(kraj - p), &n.st, &dalje) != SQLITE_OK) greska(h);
            p = dalje ? dalje : kraj;
            if (!n.st) continue;  // blanks or a comment
            ijedna = true;
            // What follows may still be blanks or comments: in "SELECT 1; -- kraj" the select is
            // the last statement and its rows are shown.
            const bool poslednja = prazanOstatak(p, kraj);
            if (poslednja) veziSve(h, n.st, vrednosti);
            const bool pragma = jePragma(n.st);
            if (poslednja && sqlite3_column_count(n.st) > 0) {
                // The model owns the statement from here on, so Priprema no longer finalizes it.
                model.preuzmi(veza, n.predaj());
                ishod.redovi = true;
                if (pragma) {
                    // Its rows read to the end, then the functions it may have replaced.
                    model.procitajSve();
                    veza.registruj();
                }
                break;
            }
            int rc;
            // Rows of a statement that is not the last are passed over; it is still run to its
            // end.
            while ((rc = sqlite3_step(n.st)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) greska(h);
            if (pragma) veza.registruj();
        }
        if (!ijedna) throw GreskaIzuzetak(BrojGreske::GreskaUKomandi, QStringLiteral("Nema naredbe za izvršavanje."));
    } catch (const GreskaIzuzetak& e) {
        ishod.uspeh = false;
        ishod.greska = e.greska();
    }
    // A BEGIN without its COMMIT ends here, whether the text succeeded or failed. The model is
    // closed first, as it may show rows the rollback undoes: "BEGIN; UPDATE ...; SELECT ..." gives
    // ponistena and no rows.
    if (veza.uTransakciji()) {
        model.zatvori();
        veza.ponisti();
        ishod.ponistena = true;
        ishod.redovi = false;
    }
    return ishod;
}

bool jednoCitanje(const Veza& veza, const QString& tekst) {
    const QByteArray t = tekst.toUtf8();
    const char* kraj = t.constData() + t.size();
    const char* ostatak = nullptr;
    Priprema n;
    if (sqlite3_prepare_v2(veza.rucka(), t.constData(), int(t.size()), &n.st, &ostatak) != SQLITE_OK || !n.st) return false;
    return sqlite3_stmt_readonly(n.st) && sqlite3_column_count(n.st) > 0 && !jePragma(n.st) &&
           prazanOstatak(ostatak ? ostatak : kraj, kraj);
}

// A semicolon left at the end would break the statement once filtriraj puts it in brackets.
// "SELECT 1 ; ;" becomes "SELECT 1".
QString bezZavrsetka(const QString& tekst) {
    QString t = tekst;
    while (!t.isEmpty() && (t.back().isSpace() || t.back() == QLatin1Char(';'))) t.chop(1);
    return t;
}

// Wraps the saved statement as a sub-query and filters its text columns; without any there is
// nothing to filter and the result is empty.
std::optional<DeoUpita> filtriraj(const QString& sacuvana, const QList<Polje>& polja, const QString& tekst) {
    QStringList izrazi;
    // The headings are used, not the source columns, because the outer select sees only the names
    // the inner one gives.
    for (const Polje& p : polja)
        if (p.tekst()) izrazi << Sql::ime(p.ime);
    if (izrazi.isEmpty()) return std::nullopt;
    const DeoUpita uslov = Lista::uslovFiltera(izrazi, tekst);
    // The saved statement on lines of its own: a comment on its last line ends there.
    return DeoUpita(QStringLiteral("SELECT * FROM (\n") + bezZavrsetka(sacuvana) + QStringLiteral("\n) WHERE ")) + uslov;
}

QByteArray stavkaLoga(const QDateTime& vreme, const QString& naredba) {
    QString t = naredba;
    // The pair is replaced before the single \r, or each \r\n would count as two line ends.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString s = vreme.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral("\r\n");
    for (const QString& red : t.split(QLatin1Char('\n'))) s += red + QStringLiteral("\r\n");
    return s.toUtf8();
}

// Adds to the end of the file and keeps earlier entries. It throws when the file cannot be opened
// or does not take the whole entry.
void upisiLog(const QDateTime& vreme, const QString& naredba) {
    QFile f(Funkcije::uFolderu(QStringLiteral("SQLLog.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Fajl %1 ne može da se otvori: %2").arg(f.fileName(), f.errorString()));
    const QByteArray b = stavkaLoga(vreme, naredba);
    if (f.write(b) != b.size())
        throw GreskaIzuzetak(BrojGreske::Neodredjena,
                             QStringLiteral("Fajl %1 ne može da se upiše: %2").arg(f.fileName(), f.errorString()));
}

// The plus says that more rows may follow those read: red 4 with 200 rows so far gives "Record:
// 5/200+".
QString natpisPozicije(int red, const Rezultat& model) {
    return QStringLiteral("Record: %1/%2%3")
        .arg(red + 1)
        .arg(model.redova())
        .arg(model.sveProcitano() ? QString() : QStringLiteral("+"));
}

}  // namespace Konzola
