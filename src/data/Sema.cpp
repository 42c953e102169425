#include "data/Sema.h"

#include "data/Baza.h"
#include "data/Ugradjeno.h"

#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <QSqlQuery>
#include <memory>
#include <sqlite3.h>

namespace Sema {

namespace {

struct Objekat {
    QString vrsta, ime, tabela, sql;
};

// The delivered schema as SQLite reads it: built in a database in memory.
struct Isporuceno {
    QList<Objekat> objekti;                 // in the schema's order
    QHash<QString, QStringList> kolone;     // per table (lower case), the columns in order
    QHash<QString, QString> definicije;     // "table.column" (lower case): the column's definition
};

Isporuceno isporuceno() {
    sqlite3* h = nullptr;
    if (sqlite3_open(":memory:", &h) != SQLITE_OK) {
        sqlite3_close(h);
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Šema baze ne može da se pročita."));
    }
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> veza(h, sqlite3_close);
    char* poruka = nullptr;
    if (sqlite3_exec(h, Ugradjeno::semaBaze(), nullptr, nullptr, &poruka) != SQLITE_OK) {
        const QString razlog = QString::fromUtf8(poruka ? poruka : "");
        sqlite3_free(poruka);
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Šema baze ne može da se pročita: ") + razlog);
    }
    Isporuceno r;
    auto citaj = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& red) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> n(st, sqlite3_finalize);
        while (st && sqlite3_step(st) == SQLITE_ROW) red(st);
    };
    auto tekst = [](sqlite3_stmt* st, int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    citaj("SELECT type, name, tbl_name, sql FROM main.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
          "ORDER BY rowid",
          [&](sqlite3_stmt* st) { r.objekti.append({tekst(st, 0), tekst(st, 1), tekst(st, 2), tekst(st, 3)}); });
    for (const Objekat& o : r.objekti) {
        if (o.vrsta != QLatin1String("table")) continue;
        const QString t = o.ime.toLower();
        // The column definitions of the CREATE TABLE text, comments left out.
        const int od = o.sql.indexOf(QLatin1Char('('));
        const int doo = o.sql.lastIndexOf(QLatin1Char(')'));
        const QStringList delovi = Sql::delovi(o.sql.mid(od + 1, doo - od - 1));
        const QByteArray upit = QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(o.ime).toUtf8();
        citaj(upit.constData(), [&](sqlite3_stmt* st) {
            const QString k = tekst(st, 0);
            r.kolone[t] << k;
            for (const QString& d : delovi) {
                const QString prva = d.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).remove(QLatin1Char('"'));
                if (prva.compare(k, Qt::CaseInsensitive) == 0) r.definicije.insert(t + QLatin1Char('.') + k.toLower(), d);
            }
        });
    }
    return r;
}

struct Plan {
    Dopuna dopuna;
    // statements, in this order: zastareli drops the objects given up and the triggers that
    // okidaci makes anew
    QStringList zastareli, tabele, kolone, pogledi, okidaci, popune, indeksi, izvedene;
};

// Added columns whose values in the rows already there follow from other columns: each is
// filled once, by its statement, when it is added (after the triggers' fills and the indexes,
// which its statement reads).
struct Izvedena {
    const char* tabela;
    const char* kolona;
    const char* popuna;
};
const Izvedena kIzvedene[] = {
    // A storno copy written before the link was kept is known by its number: the cancelled
    // document's number followed by "s" (either case), in the cancelled document's register;
    // a copy of a document without a number is "s". The number's value (d_brojn) is the
    // same for both, so the original is looked up by it; a document without a number has
    // none (d_brojn is null), so the copy "s" looks it up by that. Two look-ups, each by
    // the (d_reg, d_brojn) index: one condition with OR between them would leave SQLite
    // only the register's index, a walk through the whole register for every copy.
    {"dokumenti", "d_storno",
     "UPDATE dokumenti AS k SET d_storno = ifnull((SELECT min(v) FROM ("
     "SELECT min(o.d_id) AS v FROM dokumenti o WHERE o.d_reg = k.d_reg AND o.d_brojn = k.d_brojn "
     "AND o.d_broj = substr(k.d_broj, 1, length(k.d_broj) - 1) AND o.d_id <> k.d_id "
     "UNION ALL SELECT min(o.d_id) FROM dokumenti o WHERE k.d_broj = 's' AND o.d_reg = k.d_reg "
     "AND o.d_brojn IS NULL AND o.d_broj IS NULL AND o.d_id <> k.d_id)), 0) "
     "WHERE lower(substr(k.d_broj, -1)) = 's'"},
};

// Objects of earlier versions that the schema has given up, dropped in this order (a table
// after the triggers that write it). The change counts of articles (promene_artikala, kept
// by triggers on the goods lines, the documents and the registers) gave way to the log of
// changed lines alone; the log's two indexes by article to its one by article and kind.
struct Uklonjen {
    const char* vrsta;
    const char* ime;
};
const Uklonjen kUklonjeni[] = {
    {"trigger", "ulaz_promena_novi"},
    {"trigger", "ulaz_promena_brisanje"},
    {"trigger", "ulaz_promena_izmena"},
    {"trigger", "izlaz_promena_novi"},
    {"trigger", "izlaz_promena_brisanje"},
    {"trigger", "izlaz_promena_izmena"},
    {"trigger", "dokumenti_promena_novi"},
    {"trigger", "dokumenti_promena_brisanje"},
    {"trigger", "dokumenti_promena_izmena"},
    {"trigger", "registratori_promena_novi"},
    {"trigger", "registratori_promena_brisanje"},
    {"trigger", "registratori_promena_izmena"},
    {"table", "promene_artikala"},
    {"index", "izmene_linija_art"},
    {"index", "izmene_linija_verzija"},
};

Plan plan() {
    const Isporuceno is = isporuceno();
    QHash<QString, QString> postoji;  // name (lower case) -> type
    QHash<QString, QString> tekstovi;  // name (lower case) -> its text
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name, type, sql FROM main.sqlite_master"));
        while (Sql::sledeci(q)) {
            postoji.insert(q.value(0).toString().toLower(), q.value(1).toString());
            tekstovi.insert(q.value(0).toString().toLower(), q.value(2).toString());
        }
    }
    Plan p;
    for (const Uklonjen& u : kUklonjeni) {
        const QString ime = QString::fromLatin1(u.ime), vrsta = QString::fromLatin1(u.vrsta);
        if (postoji.value(ime) != vrsta) continue;
        p.zastareli << QStringLiteral("DROP %1 %2").arg(vrsta.toUpper(), Sql::ime(ime));
        p.dopuna.uklonjeni << ime;
    }
    QHash<QString, QStringList> dodate;  // table -> its added columns
    for (const Objekat& o : is.objekti) {
        const QString ime = o.ime.toLower();
        if (o.vrsta == QLatin1String("table") && postoji.contains(ime)) {
            const QStringList imaju = Baza::kolone(o.ime);
            for (const QString& k : is.kolone.value(ime)) {
                if (imaju.contains(k, Qt::CaseInsensitive)) continue;
                const QString def = is.definicije.value(ime + QLatin1Char('.') + k.toLower());
                if (def.isEmpty()) continue;
                p.kolone << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Sql::ime(o.ime), def);
                p.dopuna.kolone << o.ime + QLatin1Char('.') + k;
                dodate[o.tabela.toLower()] << k;
                for (const Izvedena& i : kIzvedene)
                    if (ime == QLatin1String(i.tabela) && k.compare(QLatin1String(i.kolona), Qt::CaseInsensitive) == 0)
                        p.izvedene << QString::fromUtf8(i.popuna);
            }
            continue;
        }
        // A trigger of an earlier version (its text differs) is made anew: it keeps no data.
        if (o.vrsta == QLatin1String("trigger") && postoji.value(ime) == o.vrsta && tekstovi.value(ime) != o.sql) {
            p.zastareli << QStringLiteral("DROP TRIGGER ") + Sql::ime(o.ime);
            p.dopuna.objekti << o.ime;
            p.okidaci << o.sql;
            continue;
        }
        if (postoji.contains(ime)) continue;
        p.dopuna.objekti << o.ime;
        if (o.vrsta == QLatin1String("table")) p.tabele << o.sql;
        else if (o.vrsta == QLatin1String("view")) p.pogledi << o.sql;
        else if (o.vrsta == QLatin1String("trigger")) p.okidaci << o.sql;
        else p.indeksi << o.sql;
    }
    // Added columns that a trigger keeps get their values through that trigger: every row
    // of the table is written again in a column the trigger watches.
    static const QRegularExpression izmena(QStringLiteral("\\bAFTER\\s+UPDATE\\s+OF\\s+(\\w+)[^;]*?\\bON\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const Objekat& o : is.objekti) {
        if (o.vrsta != QLatin1String("trigger")) continue;
        const QRegularExpressionMatch m = izmena.match(o.sql);
        if (!m.hasMatch()) continue;
        const QStringList kolone = dodate.value(m.captured(2).toLower());
        for (const QString& k : kolone) {
            if (!o.sql.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(k), QRegularExpression::CaseInsensitiveOption)))
                continue;
            const QString s = QStringLiteral("UPDATE %1 SET %2 = %2").arg(Sql::ime(m.captured(2)), Sql::ime(m.captured(1)));
            if (!p.popune.contains(s)) p.popune << s;
        }
    }
    return p;
}

// The statements in the order they run: the indexes after the triggers' fills (the rows
// those write do not maintain them one by one), the derived columns last, through the indexes.
QStringList naredbePlana(const Plan& p) {
    QStringList l;
    for (const QStringList* deo : {&p.zastareli, &p.tabele, &p.kolone, &p.pogledi, &p.okidaci, &p.popune, &p.indeksi, &p.izvedene})
        l += *deo;
    return l;
}

}  // namespace

Dopuna nedostaje() { return plan().dopuna; }

QStringList naredbe() { return naredbePlana(plan()); }

Dopuna dopuni() {
    if (const Plan pre = plan(); pre.dopuna.prazna()) return pre.dopuna;
    // Planned again inside the write: another instance starting at the same moment may have
    // added the same things while this one waited for the write.
    Transakcija t;
    const Plan p = plan();
    if (p.dopuna.prazna()) return p.dopuna;
    for (const QString& s : naredbePlana(p)) Sql::izvrsi(s);
    t.potvrdi();
    return p.dopuna;
}

}  // namespace Sema
