#include "common/Lista.h"

#include "common/Formati.h"
#include "common/PrekidIzvestaja.h"
#include "common/Procedura.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "data/Vezivanje.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTimer>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {
// A value as a list keeps it: a whole number, a real one, a text (its UTF-8 made into
// characters, a sequence that is no UTF-8 as U+FFFD), a blob, or null as a null text. Every row
// of a list, the first of a statement as any other, and every value measured is made so.
QVariant vrednost(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QVariant(QString::fromUtf8(t, sqlite3_value_bytes(v)));
    }
    }
}

QVariant vrednostKolone(sqlite3_stmt* st, int c) { return vrednost(sqlite3_column_value(st, c)); }

// A text sort term of the last row read, as SQLite holds it: the statement that goes on after
// that row binds these very bytes (a text need not be valid UTF-8, and one made into characters
// and back would be another text, before or after rows still to come).
struct TekstKljuca {
    QByteArray bajtovi;
};

// A sort term's value of the current row, as the statement after the row binds it.
QVariant vrednostKljuca(sqlite3_stmt* st, int c) {
    if (sqlite3_column_type(st, c) != SQLITE_TEXT) return vrednostKolone(st, c);
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return QVariant::fromValue(TekstKljuca{QByteArray(t, sqlite3_column_bytes(st, c))});
}

// Whether two sort terms' values, as vrednostKljuca() reads them, are the same value: a text by
// its bytes.
bool istiKljuc(const QVariant& a, const QVariant& b) {
    const QMetaType t = QMetaType::fromType<TekstKljuca>();
    if (a.metaType() == t || b.metaType() == t)
        return a.metaType() == b.metaType() && a.value<TekstKljuca>().bajtovi == b.value<TekstKljuca>().bajtovi;
    return a == b;
}

// A sort term's value as the bytes of a hash key: two values give the same bytes when istiKljuc()
// holds them the same (a number by its value, whole or not; a text by its bytes).
QByteArray oznakaKljuca(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<TekstKljuca>()) return 't' + v.value<TekstKljuca>().bajtovi;
    if (v.isNull()) return QByteArrayLiteral("n");
    switch (v.metaType().id()) {
    case QMetaType::LongLong: return 'i' + QByteArray::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::abs(d) < 9.0e15) return 'i' + QByteArray::number(qint64(d));
        return 'd' + QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QByteArray: return 'b' + v.toByteArray();
    default: return 's' + v.toString().toUtf8();
    }
}

// The place of a sort term's value in a statement, its value bound there: a text's bytes bound
// as the text they are.
QString mestoKljuca(const QVariant& v, QVariantList& vrednosti) {
    if (v.metaType() == QMetaType::fromType<TekstKljuca>()) {
        vrednosti << v.value<TekstKljuca>().bajtovi;
        return QStringLiteral("CAST(? AS TEXT)");
    }
    vrednosti << v;
    return QStringLiteral("?");
}

// Runs a statement on the program's connection, SQLite's own statement bound and stepped, and
// hands each row over as it stands: rows read around a place are made as every other row.
using Naredba = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// A statement on the program's connection, SQLite's own, prepared and bound.
Naredba pripremi(const DeoUpita& n) {
    sqlite3* db = Baza::rucka();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = n.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        const Greska g = Sql::greskaVeze(db);
        sqlite3_finalize(st);
        throw GreskaIzuzetak(g);
    }
    Naredba naredba(st, sqlite3_finalize);
    for (int i = 0; i < n.vrednosti.size(); ++i)
        if (Sql::veziVrednost(st, i + 1, n.vrednosti.at(i)) != SQLITE_OK) throw GreskaIzuzetak(Sql::greskaVeze(db));
    return naredba;
}

void zaSvakiRed(const DeoUpita& n, const std::function<void(sqlite3_stmt*)>& red) {
    const Naredba naredba = pripremi(n);
    sqlite3_stmt* st = naredba.get();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) red(st);
    if (rc != SQLITE_DONE) throw GreskaIzuzetak(Sql::greskaVeze(Baza::rucka()));
}

// Whether SQLite sorts every row of the statement before it gives the first: no index gives
// its order.
bool sortiraSve(const DeoUpita& n) {
    bool sortira = false;
    zaSvakiRed(DeoUpita(QStringLiteral("EXPLAIN QUERY PLAN ")) + n, [&](sqlite3_stmt* st) {
        const char* opis = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        if (opis && std::strstr(opis, "USE TEMP B-TREE FOR ORDER BY")) sortira = true;
    });
    return sortira;
}

// Whether SQLite starts a statement's read at the values a lower bound of it gives (it seeks them
// in an index), rather than reading from the first row and testing each.
bool seOdGranice(const DeoUpita& n) {
    bool trazi = false;
    zaSvakiRed(DeoUpita(QStringLiteral("EXPLAIN QUERY PLAN ")) + n, [&](sqlite3_stmt* st) {
        const char* opis = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        if (opis && std::strncmp(opis, "SEARCH ", 7) == 0 && std::strstr(opis, ">?")) trazi = true;
    });
    return trazi;
}

// Whether a statement reads any of the connection's own (temporary) tables: SQLite opens each
// table and index it reads with its database's number, the temporary one's 1.
bool citaPrivremeneTabele(const DeoUpita& n) {
    bool cita = false;
    zaSvakiRed(DeoUpita(QStringLiteral("EXPLAIN ")) + n, [&](sqlite3_stmt* st) {
        const char* op = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (op && (std::strcmp(op, "OpenRead") == 0 || std::strcmp(op, "ReopenIdx") == 0) && sqlite3_column_int(st, 4) == 1)
            cita = true;
    });
    return cita;
}

bool jeTekst(VrstaKolone v) { return v == VrstaKolone::Tekst || v == VrstaKolone::Memo; }

// Whether a text, as SQLite holds it (UTF-8), begins with the folded prefix: read no further than
// the prefix can reach (a UTF-16 unit takes at most four bytes of UTF-8).
bool pocinjeTekst(const char* t, qsizetype bajtova, const QString& presavijeno) {
    return QString::fromUtf8(t, std::min<qsizetype>(bajtova, 4 * presavijeno.size())).startsWith(presavijeno, Qt::CaseInsensitive);
}

// The columns a type-ahead walks past the rows read, in SQLite: those whose text in the grid
// is made from the value alone (text, a date, yes/no). An amount's text depends on the list's
// own format (a model may show its numbers its own way), so a search in it reads the rows on.
bool hodaSe(VrstaKolone v) { return jeTekst(v) || v == VrstaKolone::Datum || v == VrstaKolone::DaNe; }

// The field a term names by itself ("PARTNER", "[ŠIFRA]", a bare name, or a position
// from 1), or -1 when the term is an expression.
int poljeTermina(const QString& termin, const QStringList& polja) {
    QString ime = termin;
    if (ime.size() >= 2 && ((ime.front() == QLatin1Char('"') && ime.back() == QLatin1Char('"')) ||
                            (ime.front() == QLatin1Char('[') && ime.back() == QLatin1Char(']')) ||
                            (ime.front() == QLatin1Char('`') && ime.back() == QLatin1Char('`')))) {
        ime = ime.mid(1, ime.size() - 2);
    } else {
        bool broj = false;
        const int n = ime.toInt(&broj);
        if (broj) return n >= 1 && n <= polja.size() ? n - 1 : -2;
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!ident.match(ime).hasMatch()) return -1;
    }
    for (int i = 0; i < polja.size(); ++i)
        if (polja.at(i).compare(ime, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The rows after a place (the values of the terms) in the order of the terms, each in its
// direction: a later value in the first term that differs (a null comes first going up, last
// going down, as SQLite sorts it); the row's key, the last term, makes every row's place its
// own. One condition per term that can differ, to be joined by OR, their values appended to
// vrednosti; none when no row comes after.
QStringList redoviPosle(const QStringList& izrazi, const QList<bool>& opadajuci, const QVariantList& mesto,
                        QVariantList& vrednosti) {
    QStringList ili;
    for (int i = 0; i < izrazi.size(); ++i) {
        const QString& t = izrazi.at(i);
        const QVariant& v = mesto.at(i);
        if (v.isNull() && opadajuci.at(i)) continue;
        QStringList i_;
        for (int j = 0; j < i; ++j) i_ << izrazi.at(j) + QStringLiteral(" IS ") + mestoKljuca(mesto.at(j), vrednosti);
        if (v.isNull())
            i_ << t + QStringLiteral(" IS NOT NULL");
        else if (!opadajuci.at(i))
            i_ << t + QStringLiteral(" > ") + mestoKljuca(v, vrednosti);
        else
            i_ << QLatin1Char('(') + t + QStringLiteral(" < ") + mestoKljuca(v, vrednosti) + QStringLiteral(" OR ") + t +
                      QStringLiteral(" IS NULL)");
        ili << QLatin1Char('(') + i_.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return ili;
}
}  // namespace

namespace Lista {

bool jeMemo(const QString& kolonaTabele) {
    static const QSet<QString> memo = {
        QStringLiteral("a_memo"), QStringLiteral("d_nap"), QStringLiteral("k_nap"), QStringLiteral("i_nap"),
        QStringLiteral("l_nap"),  QStringLiteral("r_nap"), QStringLiteral("l_txt"), QStringLiteral("tmpkar.t_nap"),
    };
    return memo.contains(kolonaTabele.trimmed().toLower());
}

QString izrazPoretka(const DeoUpita& order) {
    const int by = order.sql.indexOf(QLatin1String("by"), 0, Qt::CaseInsensitive);
    return by < 0 ? QString() : order.sql.mid(by + 2).trimmed();
}

void prebaciSmer(DeoUpita& order, DeoUpita& smer, const QString& izraz) {
    if (izrazPoretka(order) != izraz)
        smer = DeoUpita(QStringLiteral(" asc"));
    else
        smer = DeoUpita(smer.sql == QLatin1String(" asc") ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    order = DeoUpita(QStringLiteral(" order by ") + izraz);
}

namespace {

// A where part that is one plain condition after WHERE: the filter can be added to it.
bool prostWhere(const QString& where, QString& uslov) {
    const QString t = where.trimmed();
    if (t.isEmpty()) return true;
    static const QRegularExpression pocetak(QStringLiteral("^where\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ostalo(QStringLiteral("\\b(group\\s+by|having|order\\s+by|limit|union|window)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pocetak.match(t);
    if (!m.hasMatch() || ostalo.match(t).hasMatch()) return false;
    uslov = t.mid(m.capturedLength()).trimmed();
    return true;
}

}  // namespace

DeoUpita uSpisku(const QString& izraz, const QVariantList& vrednosti) {
    QStringList m;
    for (qsizetype i = 0; i < vrednosti.size(); ++i) m << QStringLiteral("?");
    return DeoUpita(izraz + QStringLiteral(" in (") + m.join(QLatin1Char(',')) + QLatin1Char(')'), vrednosti);
}

DeoUpita uSpisku(const QString& izraz, const QList<qint64>& idovi) {
    QVariantList v;
    for (qint64 id : idovi) v << id;
    return uSpisku(izraz, v);
}

DeoUpita uslovFiltera(const QStringList& izrazi, const QString& tekst) {
    if (izrazi.isEmpty()) return {};
    const QString obrazac = QLatin1Char('%') + JetCompat::EscapeLike(tekst, kEscape) + QLatin1Char('%');
    QStringList delovi;
    QVariantList vrednosti;
    for (const QString& izraz : izrazi) {
        delovi << izraz + QStringLiteral(" LIKE ? ESCAPE '\\'");
        vrednosti << obrazac;
    }
    return DeoUpita(QLatin1Char('(') + delovi.join(QStringLiteral(" OR ")) + QLatin1Char(')'), vrednosti);
}

UpitListe saFilterom(const UpitListe& u, const QList<KolonaListe>& kolone, const QString& tekst) {
    QString uslovWhere;
    const bool prost = prostWhere(u.where.sql, uslovWhere);
    QStringList izrazi;
    for (const KolonaListe& k : kolone) {
        if (!jeTekst(k.vrsta) || k.polje.isEmpty()) continue;
        izrazi << (prost && !k.izraz.isEmpty() ? k.izraz : Sql::ime(k.polje));
    }
    if (izrazi.isEmpty()) return u;
    const DeoUpita filter = uslovFiltera(izrazi, tekst);

    UpitListe r = u;
    if (prost) {
        r.where = uslovWhere.isEmpty()
                      ? DeoUpita(QStringLiteral(" WHERE ")) + filter
                      : DeoUpita(QStringLiteral(" WHERE (") + uslovWhere + QStringLiteral(") AND "), u.where.vrednosti) +
                            filter;
    } else {
        r.select = DeoUpita(QStringLiteral("SELECT * FROM (")) + u.select + u.where + DeoUpita(QStringLiteral(")"));
        r.where = DeoUpita(QStringLiteral(" WHERE ")) + filter;
    }
    return r;
}

}  // namespace Lista

ListaModel::ListaModel(QObject* roditelj) : QAbstractTableModel(roditelj) {}

ListaModel::~ListaModel() = default;

void ListaModel::postaviKolone(const QList<KolonaListe>& kolone) {
    beginResetModel();
    kolone_ = kolone;
    endResetModel();
}

void ListaModel::postaviUpit(const UpitListe& u) { upit_ = u; }

UpitListe ListaModel::upitKojiRadi() const {
    if (!filter_) return upit_;
    // The definition's columns, and the query's fields beyond it as text.
    QList<KolonaListe> sve = kolone_;
    for (int i = int(sve.size()); i < polja_.size(); ++i) sve << kolona(i);
    for (int i = 0; i < sve.size() && i < polja_.size(); ++i)
        if (sve[i].polje.isEmpty()) sve[i].polje = polja_.at(i);
    return Lista::saFilterom(upit_, sve, *filter_);
}

KolonaListe ListaModel::kolona(int i) const {
    KolonaListe k = i >= 0 && i < kolone_.size() ? kolone_.at(i) : KolonaListe{};
    if (k.polje.isEmpty() && i >= 0 && i < polja_.size()) k.polje = polja_.at(i);
    return k;
}

void ListaModel::pripremiNastavak() {
    nastavak_ = {};
    const UpitListe u = upitKojiRadi();
    const DeoUpita obican = u.naredba();
    polja_ = Sql::imenaKolona(obican.sql);
    if (poBroju_) return;

    // What a continuation by the sort keys cannot carry goes on by count.
    static const QRegularExpression pocetak(QStringLiteral("^\\s*select\\s++(?!distinct\\b)(all\\s++)?"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression zabranjeno(QStringLiteral("\\b(limit|union|intersect|except)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("^\\s*order\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression smer(QStringLiteral("\\s+(asc|desc)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nulls(QStringLiteral("\\bnulls\\s+(first|last)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch sel = pocetak.match(u.select.sql);
    if (!sel.hasMatch() || zabranjeno.match(obican.sql).hasMatch() || !u.order.vrednosti.isEmpty() ||
        !u.smer.vrednosti.isEmpty() || polja_.isEmpty())
        return;
    QStringList termini;
    const QString redosled = (u.order.sql + u.smer.sql).trimmed();
    if (!redosled.isEmpty()) {
        const QRegularExpressionMatch ob = orderBy.match(redosled);
        if (!ob.hasMatch()) return;
        termini = Sql::delovi(redosled.mid(ob.capturedLength()));
        if (termini.isEmpty()) return;
    }
    QString kljuc = kljuc_;
    if (kljuc.isEmpty()) kljuc = kolone_.isEmpty() || kolone_.at(0).izraz.isEmpty() ? Sql::ime(polja_.at(0)) : kolone_.at(0).izraz;
    termini << kljuc;

    Nastavak n;
    QStringList kolone;
    QList<int> polje;
    for (QString t : termini) {
        bool opada = false;
        const QRegularExpressionMatch m = smer.match(t);
        if (m.hasMatch()) {
            opada = m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            t.chop(m.capturedLength());
            t = t.trimmed();
        }
        if (t.isEmpty() || nulls.match(t).hasMatch()) return;
        const int p = poljeTermina(t, polja_);
        if (p == -2) return;
        if (p >= 0) {
            n.izrazi << Sql::ime(polja_.at(p));
            polje << p;
        } else {
            n.izrazi << QStringLiteral("ravo_k%1").arg(kolone.size());
            polje << -1 - int(kolone.size());
            kolone << t + QStringLiteral(" AS ravo_k%1").arg(kolone.size());
        }
        n.opadajuci << opada;
    }
    if (const QString s = skrivenIzraz(); !s.isEmpty()) {
        n.skriven = int(kolone.size());
        kolone << s + QStringLiteral(" AS ravo_s");
    }
    n.kljuceva = int(kolone.size());
    for (int p : polje) n.iz << (p >= 0 ? n.kljuceva + p : -1 - p);
    const QString ostatak = u.select.sql.mid(sel.capturedLength());
    n.unutra = DeoUpita(QStringLiteral("SELECT ") + (kolone.isEmpty() ? QString() : kolone.join(QStringLiteral(", ")) +
                                                                                       QStringLiteral(", ")) +
                            ostatak,
                        u.select.vrednosti) +
               u.where;
    nastavak_ = n;
}

DeoUpita ListaModel::posleProcitanih(bool* odseceno, const QVariantList* od) const {
    // After the last row read: a later row has a later value in the first term that differs,
    // each term in its own direction (a null comes first going up, last going down, as
    // SQLite sorts it); the row's key makes every row's place its own.
    if (odseceno) *odseceno = false;
    DeoUpita n = DeoUpita(QStringLiteral("SELECT * FROM (")) + nastavak_.unutra + DeoUpita(QStringLiteral(")"));
    if (!od && redovi_.isEmpty()) return n;
    const QVariantList& zadnji = od ? *od : poslednji_;
    if (zadnji.size() != nastavak_.izrazi.size()) return n;
    QVariantList vrednosti;
    const QStringList ili = redoviPosle(nastavak_.izrazi, nastavak_.opadajuci, zadnji, vrednosti);
    if (ili.isEmpty()) return n + DeoUpita(QStringLiteral(" WHERE 0"));

    // The same rows bounded as a range of the first terms, which SQLite seeks in an index that
    // gives the order, instead of walking the index from the list's first row at every block.
    // Going up from values that are not null: the terms of that direction from the first on,
    // as long as their values are not null, compared as a row (a later row is not before the
    // last one read in them). A null's group, and going down, the rows that come after are not
    // one range of the first term: the statement reads its part (the nulls, or the values not
    // above the last one) and is marked cut off; once that part is read, the next one reads
    // the rest (the other values, or the nulls).
    const QString& t0 = nastavak_.izrazi.at(0);
    const QVariant& v0 = zadnji.at(0);
    DeoUpita granica;
    if (!nastavak_.opadajuci.at(0) && !v0.isNull()) {
        QStringList t, m;
        QVariantList v;
        for (int i = 0; i < nastavak_.izrazi.size() && !nastavak_.opadajuci.at(i) && !zadnji.at(i).isNull(); ++i) {
            t << nastavak_.izrazi.at(i);
            m << mestoKljuca(zadnji.at(i), v);
        }
        // Every term so (the row's key among them): the comparison as a row is the condition
        // itself.
        if (t.size() == nastavak_.izrazi.size())
            return n + DeoUpita(QStringLiteral(" WHERE (") + t.join(QStringLiteral(", ")) + QStringLiteral(") > (") +
                                    m.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                v);
        granica = t.size() == 1 ? DeoUpita(t0 + QStringLiteral(" >= ") + m.at(0), v)
                                : DeoUpita(QLatin1Char('(') + t.join(QStringLiteral(", ")) + QStringLiteral(") >= (") +
                                               m.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                           v);
    } else if (!odseceno && (!nastavak_.opadajuci.at(0) || !v0.isNull())) {
        // Every row after the last one read is wanted at once: no part of them.
        return n + DeoUpita(QStringLiteral(" WHERE ") + ili.join(QStringLiteral(" OR ")), vrednosti);
    } else if (!nastavak_.opadajuci.at(0)) {
        granica = DeoUpita(t0 + (dalje_ ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
        *odseceno = !dalje_;
    } else if (!v0.isNull() && !dalje_) {
        QVariantList v;
        const QString m = mestoKljuca(v0, v);
        granica = DeoUpita(t0 + QStringLiteral(" <= ") + m, v);
        *odseceno = true;
    } else {
        granica = DeoUpita(t0 + QStringLiteral(" IS NULL"));
    }
    return n + DeoUpita(QStringLiteral(" WHERE ")) + granica +
           DeoUpita(QStringLiteral(" AND (") + ili.join(QStringLiteral(" OR ")) + QLatin1Char(')'), vrednosti);
}

namespace {
// The rows of a list that goes on by count from its row number preskoci on (at most redova
// of them; -1: all).
DeoUpita posleProcitanihPoBroju(const ListaModel& m, qint64 preskoci, qint64 redova = -1) {
    DeoUpita n = m.upitKojiRadi().naredba();
    if (preskoci == 0 && redova < 0) return n;
    // Past the rows already read, in the same order: the statement's own ORDER BY takes the
    // OFFSET directly; one with a LIMIT of its own is read as a sub-query.
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"), QRegularExpression::CaseInsensitiveOption);
    if (limit.match(n.sql).hasMatch())
        return DeoUpita(QStringLiteral("SELECT * FROM (")) + n +
               DeoUpita(QStringLiteral(") LIMIT ? OFFSET ?"), {redova, preskoci});
    return n + DeoUpita(QStringLiteral(" LIMIT ? OFFSET ?"), {redova, preskoci});
}
}  // namespace

DeoUpita ListaModel::kaoRedovi(const QString& izbor, int kolona, const QString& poredi, const QVariant& od, qint64 redova) const {
    QStringList imena;
    for (int i = 0; i < polja_.size(); ++i) imena << QStringLiteral("k%1").arg(i);
    DeoUpita n = DeoUpita(QStringLiteral("WITH redovi(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (")) +
                 upitKojiRadi().naredba() + DeoUpita(QStringLiteral(") SELECT ") + izbor + QStringLiteral(" FROM redovi"));
    if (od.isValid()) n += DeoUpita(QStringLiteral(" WHERE k%1 ").arg(kolona) + poredi, {od});
    if (redova >= 0) n += DeoUpita(QStringLiteral(" LIMIT ?"), {redova});
    return n;
}

DeoUpita ListaModel::kolonaPosleProcitanih(int k, int& c, int& redni, qint64 preskoci, const QVariant& odRednog) const {
    const bool procitani = preskoci < 0;
    if (procitani) preskoci = pomak_ + redovi_.size();
    // The query as a table of its own, its columns named by their places (two fields may share a
    // name), of which the statement takes one: SQLite makes no other column of the rows it steps
    // over (nor joins the tables only they need). The query's own order holds, as in any
    // statement over it that has none of its own.
    const int r = redniKolona();
    redni = -1;
    if (r >= 0) {
        // After the last row read by its value in the column that goes up: no row before it stepped over.
        c = 0;
        redni = 1;
        const QString izbor = QStringLiteral("k%1, k%2").arg(k).arg(r);
        if (procitani)
            return redovi_.isEmpty() ? kaoRedovi(izbor) : kaoRedovi(izbor, r, QStringLiteral("> ?"), redovi_.constLast().value(r));
        if (!odRednog.isNull()) return kaoRedovi(izbor, r, QStringLiteral("> ?"), odRednog);
        if (preskoci == 0) return kaoRedovi(izbor);
        // The value before them not known: stepped past by count.
        return kaoRedovi(izbor) + DeoUpita(QStringLiteral(" LIMIT -1 OFFSET ?"), {preskoci});
    }
    const DeoUpita uska = kaoRedovi(QStringLiteral("k%1").arg(k)) + DeoUpita(QStringLiteral(" LIMIT -1 OFFSET ?"), {preskoci});
    // A query whose columns SQLite counts otherwise than the list did is taken whole.
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = uska.sql.toUtf8();
    const bool moze = sqlite3_prepare_v2(Baza::rucka(), sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    c = moze ? 0 : k;
    return moze ? uska : posleProcitanihPoBroju(*this, preskoci);
}

void ListaModel::otvoriKursor(int redova) {
    Baza::proveriOtvorenu();
    DeoUpita n;
    granica_ = -1;
    odsecen_ = false;
    if (nastavak_.izrazi.isEmpty()) {
        const int r = redovi_.isEmpty() ? -1 : redniKolona();
        n = r >= 0 ? kaoRedovi(QStringLiteral("*"), r, QStringLiteral("> ?"), redovi_.constLast().value(r))
                   : posleProcitanihPoBroju(*this, pomak_ + redovi_.size());
    } else {
        n = posleProcitanih(&odsecen_) + DeoUpita(QStringLiteral(" ORDER BY ") + redosledNastavka());
        // As many rows as are wanted now: an order no index gives is then a search for the
        // first rows, not a sort of every row. A read on to a row far down takes the rest.
        if (!dugo_) {
            granica_ = std::max(redova, int(kBlok));
            n += DeoUpita(QStringLiteral(" LIMIT ?"), {granica_});
        }
    }
    auto q = std::make_unique<QSqlQuery>(Baza::veza());
    q->setForwardOnly(true);
    if (!q->prepare(n.sql)) throw GreskaIzuzetak(Sql::greskaUpita(*q));
    kursor_ = std::move(q);
    // SQLite's statement under the driver's is bound and stepped here, the first row as every
    // other: the driver would make the first row's values itself, a text that is no UTF-8
    // otherwise than the list makes the rest. The statement stands on its first row (or at its
    // end) from now on; a statement that fails at its run fails here.
    sqlite3_stmt* st = naredbaKursora();
    try {
        if (!st) throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Lista nema naredbu baze."));
        for (int i = 0; i < n.vrednosti.size(); ++i)
            if (Sql::veziVrednost(st, i + 1, n.vrednosti.at(i)) != SQLITE_OK)
                throw GreskaIzuzetak(Sql::greskaVeze(Baza::rucka()));
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw GreskaIzuzetak(Sql::greskaVeze(Baza::rucka()));
        // The statement reads the file as it is now: rows others added or removed meanwhile
        // move the places of the rows it reads.
        proveriStanjeMesta();
    } catch (...) {
        kursor_.reset();
        throw;
    }
    izKursora_ = 0;
    kraj_ = false;
}

QString ListaModel::redosledNastavka(bool unazad, bool kljucBezIndeksa) const {
    QStringList red;
    for (int i = 0; i < nastavak_.izrazi.size(); ++i)
        red << (kljucBezIndeksa && i + 1 == nastavak_.izrazi.size() ? QStringLiteral("+") : QString()) + nastavak_.izrazi.at(i) +
                   (nastavak_.opadajuci.at(i) != unazad ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return red.join(QStringLiteral(", "));
}

bool ListaModel::kljucBezKolacije() const {
    if (nastavak_.iz.isEmpty()) return false;
    Naredba n = pripremi(DeoUpita(nastavak_.unutra.sql));
    const int c = nastavak_.iz.constLast();
    if (c >= sqlite3_column_count(n.get())) return false;
    const char* baza = sqlite3_column_database_name(n.get(), c);
    const char* tabela = sqlite3_column_table_name(n.get(), c);
    const char* kolona = sqlite3_column_origin_name(n.get(), c);
    const char* kolacija = nullptr;
    if (!baza || !tabela || !kolona ||
        sqlite3_table_column_metadata(Baza::rucka(), baza, tabela, kolona, nullptr, &kolacija, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    return kolacija && qstricmp(kolacija, "BINARY") == 0;
}

void ListaModel::pustiKasnije() {
    if (pustanje_ || !kursor_) return;
    pustanje_ = true;
    QTimer::singleShot(0, this, [this] {
        pustanje_ = false;
        // A read on to a row far down keeps its statement while the windows go on beside it;
        // it lets it go once it ends.
        if (!kursor_ || dugo_) return;
        kursor_.reset();
        // Opening it again costs a run of the query: the next read takes a larger block.
        blok_ = std::min(blok_ * 2, 64 * kBlok);
    });
}

void ListaModel::osvezi() {
    // The opening at the row a type-ahead has just found, nothing run since: the rows its walk kept
    // past the match stay for the keys typed next. Any other run (sorted otherwise, filtered, read
    // again) lets them go.
    bool naNadjenom = trazeno_ && !trazeno_->kljuc.isValid() && nadjeno_ && nadjeno_->generacija == generacija_ &&
                      trazeno_->inace.size() == nadjeno_->mesto.size();
    for (qsizetype i = 0; naNadjenom && i < nadjeno_->mesto.size(); ++i)
        naNadjenom = istiKljuc(trazeno_->inace.at(i), nadjeno_->mesto.at(i));
    if (!naNadjenom) prodjeno_.reset();
    beginResetModel();
    ++generacija_;
    dugo_ = false;
    dalje_ = false;
    kursor_.reset();
    redovi_.clear();
    kraj_ = true;
    ukupno_ = -1;
    blok_ = kBlok;
    poslednji_.clear();
    redni_.reset();
    std::optional<Greska> greska;
    bool celo = false;
    try {
        // The filter names the fields of the previous run; the new run names its own.
        pripremiNastavak();
        // The places this run learns are those of the file as it is now.
        stanjeMesta_ = stanjeBaze();
        mestaZaboravljena_ = false;
        // Rows kept for another statement, or seen in another state of the file, can serve no search.
        const DeoUpita upit = upitKojiRadi().naredba();
        auto vazeci = [&](const Vidjeno& v) {
            return v.sql == upit.sql && v.vrednosti == upit.vrednosti && v.stanje == stanjeMesta_;
        };
        if (prodjeno_ && !vazeci(*prodjeno_)) prodjeno_.reset();
        if (zapamceno_ && !vazeci(*zapamceno_)) zapamceno_.reset();
        ukupno_ = prebrojanoSada();
        otvoriNaTrazenom();
        gotovo_.reset();
        nadjeno_.reset();
        // Rows made already: the statement after them opens when the view reaches their end.
        if (procitanoNaTrazenom_) kraj_ = gotovKraj_;
        else otvoriKursor(celo_ > 0 ? std::numeric_limits<int>::max() : kBlok);
        // A run read whole is read before the views hear of it: they take its rows at once.
        if (celo_ > 0) celo = procitajCelo(greska);
    } catch (...) {
        kursor_.reset();
        redovi_.clear();
        polja_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
    if (greska) {
        Procedura(QStringLiteral("Funkcije"), QStringLiteral("fetchMore"), OblikGreske::Opis).greska(*greska);
    } else if (celo_ > 0 && !celo) {
        // No statement of SQLite's own to read on: the kept rows from the driver, neither
        // counted nor measured past them.
        meri_ = true;
        citaj(celo_);
        meri_ = false;
        kursor_.reset();
    } else if (celo_ == 0 && !procitanoNaTrazenom_) {
        citaj(otvorenNa_ >= 0 ? kOkolina : kBlok);
    }
}

void ListaModel::zatvori() {
    beginResetModel();
    ++generacija_;
    dugo_ = false;
    dalje_ = false;
    kursor_.reset();
    prodjeno_.reset();
    zapamceno_.reset();
    prebrojano_.reset();
    redni_.reset();
    redovi_.clear();
    poslednji_.clear();
    kraj_ = true;
    ukupno_ = -1;
    pocetak_ = true;
    pomak_ = 0;
    mesto_ = 0;
    nadjeno_.reset();
    prvi_.clear();
    stanjeMesta_.clear();
    mestaZaboravljena_ = false;
    endResetModel();
}

int ListaModel::citaj(int n) {
    if (kraj_) return 0;
    if (!kursor_) {
        try {
            otvoriKursor(n);
        } catch (const GreskaIzuzetak& e) {
            kraj_ = true;
            javiZaboravljenaMesta();
            Procedura(QStringLiteral("Funkcije"), QStringLiteral("fetchMore"), OblikGreske::Opis).greska(e.greska());
            return 0;
        }
    }
    bool ponovo = false;
    const int od = int(redovi_.size());
    sqlite3_stmt* st = naredbaKursora();
    // The rows go into the list as they are read: a statement opened again goes on after
    // the last one.
    while (int(redovi_.size()) - od < n) {
        QVector<QVariant> red;
        std::optional<Greska> greska;
        const int ima = sledeciRed(st, red, greska);
        if (ima > 0) {
            if (meri_ && krajnosti_) krajnosti_->dodaj(red);
            // The first row's place is counted by its sort terms when the file changes under the list.
            if (redovi_.isEmpty()) prvi_ = poslednji_;
            redovi_.append(std::move(red));
            if (!nastavak_.izrazi.isEmpty()) dalje_ = false;
            continue;
        }
        if (ima == 0) {
            const bool doGranice = granica_ > 0 && izKursora_ == granica_;
            // A statement cut off at a part of the rows that come after has read that part:
            // the next one reads the rest.
            if (!doGranice && odsecen_) dalje_ = true;
            if (doGranice || odsecen_) {
                // The statement gave all it was asked for: the next rows come from it again.
                try {
                    otvoriKursor(n - (int(redovi_.size()) - od));
                    st = naredbaKursora();
                    continue;
                } catch (const GreskaIzuzetak& e) {
                    kraj_ = true;
                    kursor_.reset();
                    Procedura(QStringLiteral("Funkcije"), QStringLiteral("fetchMore"), OblikGreske::Opis).greska(e.greska());
                    break;
                }
            }
            kraj_ = true;
            kursor_.reset();  // the whole list is read: the statement lets its tables go
            break;
        }
        Greska g = *greska;
        if (!ponovo) {
            // The statement was cut off under the list (a rollback on the connection, say):
            // it is opened again after the last row read.
            ponovo = true;
            try {
                otvoriKursor(n - (int(redovi_.size()) - od));
                st = naredbaKursora();
                continue;
            } catch (const GreskaIzuzetak& e) {
                g = e.greska();
            }
        }
        kraj_ = true;
        kursor_.reset();
        Procedura(QStringLiteral("Funkcije"), QStringLiteral("fetchMore"), OblikGreske::Opis).greska(g);
        break;
    }
    const int procitano = int(redovi_.size()) - od;
    if (procitano > 0) {
        // Announced once read (the views ask nothing in between).
        QVector<QVector<QVariant>> novi = redovi_.mid(od);
        redovi_.resize(od);
        beginInsertRows({}, od, od + procitano - 1);
        redovi_ += std::move(novi);
        endInsertRows();
    }
    javiZaboravljenaMesta();
    pustiKasnije();
    return procitano;
}

sqlite3_stmt* ListaModel::naredbaKursora() const {
    const QVariant h = kursor_ && kursor_->result() ? kursor_->result()->handle() : QVariant();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0 ? *static_cast<sqlite3_stmt* const*>(h.constData())
                                                                      : nullptr;
}

QVector<QVariant> ListaModel::napraviRed(sqlite3_stmt* st) const {
    const bool nastavlja = !nastavak_.izrazi.isEmpty();
    const int kolona = int(polja_.size());
    const int kljuceva = nastavlja ? nastavak_.kljuceva : 0;
    const int skriven = nastavlja ? nastavak_.skriven : -1;
    QVector<QVariant> red;
    red.reserve(kolona + (skriven >= 0 ? 1 : 0));
    for (int i = 0; i < kolona; ++i) red.append(vrednostKolone(st, kljuceva + i));
    if (skriven >= 0) red.append(vrednostKolone(st, skriven));
    return red;
}

int ListaModel::sledeciRed(sqlite3_stmt* st, QVector<QVariant>& red, std::optional<Greska>& greska) {
    const bool nastavlja = !nastavak_.izrazi.isEmpty();
    red.clear();
    // The statement stands on its first row once opened; each later row is a step.
    const int rc = izKursora_ > 0 ? sqlite3_step(st) : sqlite3_stmt_busy(st) ? SQLITE_ROW : SQLITE_DONE;
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) {
        greska = Sql::greskaVeze(Baza::rucka());
        return -1;
    }
    red = napraviRed(st);
    if (nastavlja) {
        poslednji_.resize(nastavak_.iz.size());
        for (int j = 0; j < nastavak_.iz.size(); ++j) poslednji_[j] = vrednostKljuca(st, nastavak_.iz.at(j));
    }
    ++izKursora_;
    return 1;
}

QVariant ListaModel::skriven(int red) const {
    if (red < 0 || red >= redovi_.size() || !nosiSkriven()) return {};
    return redovi_.at(red).value(polja_.size());
}

qint64 ListaModel::ukupnoRedova() {
    if (ukupno_ >= 0) return ukupno_;
    if (kraj_ && pocetak_) return ukupno_ = redovi_.size();
    const UpitListe u = upitKojiRadi();
    const DeoUpita n = DeoUpita(QStringLiteral("SELECT count(*) FROM (")) + u.select + u.where + DeoUpita(QStringLiteral(")"));
    ukupno_ = Sql::vrednost(n.sql, n.vrednosti).toLongLong();
    const DeoUpita upit = u.naredba();
    prebrojano_ = Prebrojano{upit.sql, upit.vrednosti, stanjeBaze(), ukupno_};
    // Rows read to the list's end, their first one's place not known (opened at the end): counted
    // back from the end.
    if (kraj_ && mesto_ < 0 && ukupno_ >= redovi_.size()) postaviMesto(ukupno_ - redovi_.size());
    return ukupno_;
}

qint64 ListaModel::prebrojanoSada() {
    if (!prebrojano_) return -1;
    const DeoUpita upit = upitKojiRadi().naredba();
    if (prebrojano_->sql != upit.sql || prebrojano_->vrednosti != upit.vrednosti || prebrojano_->stanje != stanjeBaze()) {
        prebrojano_.reset();
        return -1;
    }
    return prebrojano_->redova;
}

qint64 ListaModel::redovaPosle() const {
    if (kraj_ || mesto_ < 0 || ukupno_ < 0) return 0;
    return std::max<qint64>(0, ukupno_ - mesto_ - redovi_.size());
}

void ListaModel::prebrojMesta() {
    if (dugo_ || mestaPoznata() || neprebrojano_ == generacija_ + 1) return;
    try {
        Baza::proveriOtvorenu();
        // Every place counted in one state of the file.
        proveriStanjeMesta();
        javiZaboravljenaMesta();
        // Rows read to the list's end take their places from the count (ukupnoRedova).
        ukupnoRedova();
        if (mesto_ < 0 && !redovi_.isEmpty()) {
            if (kraj_ && ukupno_ >= redovi_.size()) {
                postaviMesto(ukupno_ - redovi_.size());
            } else if (const qint64 pre = redovaPrePrvog(); pre >= 0) {
                // No row before the first one read: it is the list's first again.
                if (pre == 0) pocetak_ = true;
                postaviMesto(pre);
            }
        }
    } catch (...) {
        neprebrojano_ = generacija_ + 1;
        throw;
    }
}

qint64 ListaModel::redovaPrePrvog() {
    if (pocetak_) return 0;
    if (nastavak_.izrazi.isEmpty() || prvi_.size() != nastavak_.izrazi.size()) return -1;
    // Before the first row read: the rows after it in the order turned around.
    QList<bool> unazadOpada;
    for (bool opada : nastavak_.opadajuci) unazadOpada << !opada;
    QVariantList vrednosti;
    const QStringList ili = redoviPosle(nastavak_.izrazi, unazadOpada, prvi_, vrednosti);
    if (ili.isEmpty()) return 0;
    qint64 redova = 0;
    zaSvakiRed(DeoUpita(QStringLiteral("SELECT count(*) FROM (")) + nastavak_.unutra +
                   DeoUpita(QStringLiteral(") WHERE ") + ili.join(QStringLiteral(" OR ")), vrednosti),
               [&](sqlite3_stmt* st) { redova = sqlite3_column_int64(st, 0); });
    return redova;
}

void ListaModel::proveriStanjeMesta() {
    QList<qint64> s = stanjeBaze();
    if (s == stanjeMesta_) return;
    stanjeMesta_ = std::move(s);
    ukupno_ = -1;
    // Rows a type-ahead kept in another state of the file can serve no search.
    if (prodjeno_ && prodjeno_->stanje != stanjeMesta_) prodjeno_.reset();
    if (nastavak_.izrazi.isEmpty() || redovi_.isEmpty()) return;
    // Rows may have come before the first row read: the view reads them as it reaches them.
    if (prvi_.size() == nastavak_.izrazi.size()) pocetak_ = false;
    if (mesto_ >= 0) {
        mesto_ = -1;
        mestaZaboravljena_ = true;
    }
}

void ListaModel::proveriMesta() {
    if (dugo_ || stanjeMesta_.isEmpty()) return;
    try {
        proveriStanjeMesta();
    } catch (const GreskaIzuzetak&) {
        return;
    }
    javiZaboravljenaMesta();
}

void ListaModel::javiZaboravljenaMesta() {
    if (!mestaZaboravljena_) return;
    mestaZaboravljena_ = false;
    if (!redovi_.isEmpty()) emit headerDataChanged(Qt::Vertical, 0, int(redovi_.size()) - 1);
}

void ListaModel::postaviMesto(qint64 mesto) {
    if (mesto == mesto_) return;
    mesto_ = mesto;
    if (!redovi_.isEmpty()) emit headerDataChanged(Qt::Vertical, 0, int(redovi_.size()) - 1);
}

qint64 ListaModel::brojTrazenog() const {
    if (!trazeno_ || trazeno_->kljuc.isValid() || !nadjeno_ || nadjeno_->generacija + 1 != generacija_ ||
        nadjeno_->mesto.size() != trazeno_->inace.size() || nadjeno_->stanje != stanjeMesta_)
        return -1;
    for (qsizetype i = 0; i < trazeno_->inace.size(); ++i)
        if (!istiKljuc(trazeno_->inace.at(i), nadjeno_->mesto.at(i))) return -1;
    return nadjeno_->broj;
}

QVariant ListaModel::vrednost(int red, int kolona) const {
    if (red < 0 || red >= redovi_.size() || kolona < 0 || kolona >= polja_.size()) return {};
    return redovi_.at(red).at(kolona);
}

int ListaModel::redovaSaBrojem(int kolona) const {
    int n = 0;
    for (int r = 0; r < redovi_.size(); ++r)
        if (const QVariant v = vrednost(r, kolona); !v.isNull() && v.toDouble() != 0) ++n;
    return n;
}

void ListaModel::postaviVrednost(int red, int k, const QVariant& v) {
    if (red < 0 || red >= redovi_.size() || k < 0 || k >= polja_.size()) return;
    redovi_[red][k] = v;
    emit dataChanged(index(red, k), index(red, k));
}

QString ListaModel::tekst(int red, int k) const { return Lista::tekstKolone(vrednost(red, k), kolona(k)); }

QString Lista::tekstKolone(const QVariant& v, const KolonaListe& kolona) {
    if (kolona.desno && kolona.vrsta == VrstaKolone::Broj) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!v.isNull() && ok) return Funkcije::BrojZaUnos(d);
    }
    return tekstVrednosti(v, kolona.vrsta);
}

QString Lista::tekstVrednosti(const QVariant& v, VrstaKolone vrsta) {
    if (v.isNull()) return {};
    switch (vrsta) {
    case VrstaKolone::Broj: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? Funkcije::FormatBroja(d) : v.toString();
    }
    case VrstaKolone::Datum: return Funkcije::FormatDatuma(v);
    case VrstaKolone::DaNe: return Funkcije::FormatDaNe(v);
    case VrstaKolone::Tekst:
    case VrstaKolone::Memo: break;
    }
    return v.toString();
}

namespace Lista {

namespace {
// SQLite's classes of values in its order: numbers, then texts, then blobs.
int razred(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString: return 2;
    case QMetaType::QByteArray: return 3;
    default: return 1;
    }
}
bool ceo(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: return true;
    default: return false;
    }
}
}  // namespace

int Krajnosti::uporedi(const QVariant& a, const QVariant& b) {
    // The usual case first: two numbers of one kind, read in place.
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == tb && ta == QMetaType::Double) {
        const double x = *static_cast<const double*>(a.constData()), y = *static_cast<const double*>(b.constData());
        return x < y ? -1 : x == y ? 0 : 1;
    }
    if (ta == tb && ta == QMetaType::LongLong) {
        const qint64 x = *static_cast<const qint64*>(a.constData()), y = *static_cast<const qint64*>(b.constData());
        return x < y ? -1 : x == y ? 0 : 1;
    }
    const int ra = razred(a), rb = razred(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 2) {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (ra == 3) {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : x == y ? 0 : 1;
    }
    if (ceo(a) && ceo(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x == y ? 0 : 1;
    }
    // A whole number beside a real one compares exactly, as SQLite compares them.
    const long double x = ceo(a) ? static_cast<long double>(a.toLongLong()) : a.toDouble();
    const long double y = ceo(b) ? static_cast<long double>(b.toLongLong()) : b.toDouble();
    return x < y ? -1 : x == y ? 0 : 1;
}

qint64 Krajnosti::duzina(const QVariant& v) {
    if (v.isNull()) return -1;
    switch (v.typeId()) {
    case QMetaType::QString: {
        // Characters, not UTF-16 units: a pair of surrogates is one.
        const QString& t = *static_cast<const QString*>(v.constData());
        qint64 n = t.size();
        for (QChar c : t)
            if (c.isLowSurrogate()) --n;
        return n;
    }
    case QMetaType::QByteArray: return v.toByteArray().size();
    case QMetaType::Double: {
        // A real number as SQLite writes it for length().
        char b[64];
        sqlite3_snprintf(int(sizeof b), b, "%!.15g", v.toDouble());
        return qint64(qstrlen(b));
    }
    default: return ceo(v) ? QString::number(v.toLongLong()).size() : v.toString().size();
    }
}

void Krajnosti::pocni(int kolona, const QList<bool>& poDuzini) {
    kolone_ = QVector<Kolona>(kolona);
    for (int i = 0; i < kolona && i < poDuzini.size(); ++i) kolone_[i].poDuzini = poDuzini[i];
    redova_ = 0;
    cele_ = false;
}

Krajnosti::Mera Krajnosti::mera(const QVariant& v) {
    Mera m;
    m.razred = razred(v);
    if (m.razred != 1) return m;
    m.ceo = ceo(v);
    if (m.ceo) m.i = v.toLongLong();
    else m.d = v.toDouble();
    return m;
}

namespace {
// Two numbers in SQLite's order, as uporedi() compares them.
template <typename M>
int uporediBrojeve(const M& a, const M& b) {
    if (a.ceo && b.ceo) return a.i < b.i ? -1 : a.i == b.i ? 0 : 1;
    if (!a.ceo && !b.ceo) return a.d < b.d ? -1 : a.d == b.d ? 0 : 1;
    const long double x = a.ceo ? static_cast<long double>(a.i) : a.d;
    const long double y = b.ceo ? static_cast<long double>(b.i) : b.d;
    return x < y ? -1 : x == y ? 0 : 1;
}
}  // namespace

void Krajnosti::dodajKolonu(Kolona& k, sqlite3_stmt* st, int c, QVector<QVariant>* red) {
    // The value is read once where SQLite holds it; a QVariant is made where the row is kept,
    // where the value is a new extreme, or where two texts or blobs are compared. The column's
    // value object is read directly (the connection is used by this thread alone), without
    // the statement's checks around every single read.
    Mera m;
    const unsigned char* tekst = nullptr;
    int bajtova = 0;
    sqlite3_value* sv = sqlite3_column_value(st, c);
    const int tip = sqlite3_value_type(sv);
    if (red) red->append(::vrednost(sv));
    switch (tip) {
    case SQLITE_NULL: return;
    case SQLITE_INTEGER:
        m.razred = 1;
        m.ceo = true;
        m.i = sqlite3_value_int64(sv);
        k.zbir += double(m.i);
        break;
    case SQLITE_FLOAT:
        m.razred = 1;
        m.d = sqlite3_value_double(sv);
        k.zbir += m.d;
        break;
    case SQLITE_TEXT:
        m.razred = 2;
        k.samoBrojevi = false;
        if (!red && k.poDuzini) {
            // A text of no more bytes than the longest has characters is no longer than it.
            bajtova = sqlite3_value_bytes(sv);
            if (bajtova <= k.duzina) return;
        }
        tekst = sqlite3_value_text(sv);
        bajtova = sqlite3_value_bytes(sv);
        break;
    default:
        m.razred = 3;
        k.samoBrojevi = false;
        break;
    }
    QVariant napravljena;
    auto vrednost = [&]() -> const QVariant& {
        if (red) return red->constLast();
        if (!napravljena.isValid()) napravljena = ::vrednost(sv);
        return napravljena;
    };
    if (k.poDuzini) {
        qint64 d = 0;
        if (tip == SQLITE_TEXT) {
            // length(): the characters before the first NUL.
            for (int j = 0; j < bajtova && tekst[j]; ++j)
                if ((tekst[j] & 0xC0) != 0x80) ++d;
        } else if (tip == SQLITE_BLOB) {
            d = sqlite3_value_bytes(sv);
        } else {
            d = duzina(vrednost());
        }
        if (d > k.duzina) {
            k.duzina = d;
            k.najduza = vrednost();
        }
        return;
    }
    auto uporediSa = [&](const Mera& krajnja, const QVariant& v) {
        if (m.razred != krajnja.razred) return m.razred < krajnja.razred ? -1 : 1;
        if (m.razred == 1) return uporediBrojeve(m, krajnja);
        return uporedi(vrednost(), v);
    };
    if (k.min.razred == 0 || uporediSa(k.min, k.najmanja) < 0) {
        k.najmanja = vrednost();
        k.min = m;
    }
    if (k.max.razred == 0 || uporediSa(k.max, k.najveca) > 0) {
        k.najveca = vrednost();
        k.max = m;
    }
}

std::optional<double> Krajnosti::zbir(int kolona) const {
    if (!cele_) return std::nullopt;
    if (redova_ == 0) return 0.0;  // total() of no rows
    if (kolona < 0 || kolona >= kolone_.size() || !kolone_[kolona].samoBrojevi) return std::nullopt;
    return kolone_[kolona].zbir;
}

void Krajnosti::dodaj(sqlite3_stmt* st, int prvaKolona, QVector<QVariant>* red) {
    ++redova_;
    if (red) {
        red->clear();
        red->reserve(kolone_.size());
    }
    for (int i = 0; i < kolone_.size(); ++i) dodajKolonu(kolone_[i], st, prvaKolona + i, red);
}

void Krajnosti::dodaj(const QVector<QVariant>& red) {
    ++redova_;
    const int n = std::min(int(red.size()), int(kolone_.size()));
    for (int i = 0; i < n; ++i) {
        const QVariant& v = red[i];
        if (v.isNull()) continue;
        Kolona& k = kolone_[i];
        if (razred(v) != 1) k.samoBrojevi = false;
        else k.zbir += ceo(v) ? double(v.toLongLong()) : v.toDouble();
        if (!k.poDuzini) {
            if (k.najmanja.isNull() || uporedi(v, k.najmanja) < 0) {
                k.najmanja = v;
                k.min = mera(v);
            }
            if (k.najveca.isNull() || uporedi(v, k.najveca) > 0) {
                k.najveca = v;
                k.max = mera(v);
            }
            continue;
        }
        const qint64 d = duzina(v);
        if (d > k.duzina) {
            k.duzina = d;
            k.najduza = v;
        }
    }
}

}  // namespace Lista

void ListaModel::citajCelo(int zadrzati, Lista::Krajnosti* krajnosti) {
    celo_ = std::max(0, zadrzati);
    krajnosti_ = krajnosti;
}

bool ListaModel::procitajCelo(std::optional<Greska>& greska) {
    // SQLite's statement under the driver's: the rows are read from it directly, each value
    // made as the driver makes it, without the driver's copy of every row.
    Lista::Krajnosti bez;
    Lista::Krajnosti& k = krajnosti_ ? *krajnosti_ : bez;
    // Numbers and yes/no are fitted by their largest value (and a number by its smallest
    // too), every other column by its longest. Begun before anything is read: a run that
    // cannot be read here is not taken for the last one measured.
    const int kolona = int(polja_.size());
    QList<bool> poDuzini;
    for (int i = 0; i < kolona; ++i) poDuzini << (vrsta(i) != VrstaKolone::Broj && vrsta(i) != VrstaKolone::DaNe);
    k.pocni(kolona, poDuzini);
    sqlite3_stmt* st = naredbaKursora();
    if (!st) return false;
    const int kljuceva = nastavak_.izrazi.isEmpty() ? 0 : nastavak_.kljuceva;
    const int skriven = nastavak_.izrazi.isEmpty() ? -1 : nastavak_.skriven;
    auto prekini = [&](const Greska& g) {
        greska = g;
        kraj_ = true;
        kursor_.reset();
        return true;
    };

    // A list that goes on by count: the columns whose values go up from row to row as integers,
    // each with its last value (the first of them becomes redni_'s column once every row was read).
    redni_.reset();
    const bool poBroju = nastavak_.izrazi.isEmpty() && pomak_ == 0;
    QList<QPair<int, qint64>> rastuce;
    if (poBroju)
        for (int i = 0; i < kolona; ++i) rastuce.append({i, std::numeric_limits<qint64>::min()});
    auto prati = [&] {
        for (qsizetype j = 0; j < rastuce.size();) {
            auto& [kol, poslednja] = rastuce[j];
            const bool ceo = sqlite3_column_type(st, kol) == SQLITE_INTEGER;
            const qint64 v = ceo ? sqlite3_column_int64(st, kol) : 0;
            if (!ceo || v <= poslednja) {
                rastuce.removeAt(j);
                continue;
            }
            poslednja = v;
            ++j;
        }
    };

    // The statement stands on its first row since it was opened.
    int rc = sqlite3_stmt_busy(st) ? SQLITE_ROW : SQLITE_DONE;
    while (rc == SQLITE_ROW && redovi_.size() < celo_) {
        QVector<QVariant> red;
        if (!rastuce.isEmpty()) prati();
        k.dodaj(st, kljuceva, &red);
        if (skriven >= 0) red.append(vrednostKolone(st, skriven));
        if (!nastavak_.izrazi.isEmpty()) {
            poslednji_.clear();
            for (int i : nastavak_.iz) poslednji_ << vrednostKljuca(st, i);
        }
        redovi_.append(std::move(red));
        rc = sqlite3_step(st);
    }
    izKursora_ = redovi_.size();
    qint64 ukupno = redovi_.size();
    // Past the rows kept: measured and counted where SQLite holds them; the view reads them
    // again when it reaches them.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        if (!rastuce.isEmpty()) prati();
        k.dodaj(st, kljuceva);
        ++ukupno;
    }
    if (rc != SQLITE_DONE) return prekini(Sql::greskaVeze(Baza::rucka()));
    kursor_.reset();
    if (!rastuce.isEmpty() && ukupno > qint64(redovi_.size())) {
        // Read as a table of its own over the statement as it runs (a query whose columns SQLite
        // counts otherwise cannot be), the rows after a value: taken when SQLite seeks the value
        // (else it would test every row before it, as many as a count steps over) and does not sort
        // the rows after it where it gives the statement's in an index's order (the condition could
        // lead it to the column's own index, every row after the value then sorted at each read).
        const int r = rastuce.constFirst().first;
        const DeoUpita upit = upitKojiRadi().naredba();
        const DeoUpita posle = kaoRedovi(QStringLiteral("*"), r, QStringLiteral("> ?"), qint64(0));
        try {
            if (seOdGranice(posle) && (!sortiraSve(posle) || sortiraSve(upit)))
                redni_ = Redni{r, upit.sql, upit.vrednosti, stanjeBaze()};
        } catch (const GreskaIzuzetak&) {
            // Not prepared (its columns counted otherwise): the rows are read by count.
        }
    }
    if (ukupno == qint64(redovi_.size())) kraj_ = true;  // the kept rows were all
    ukupno_ = ukupno;
    k.zavrsi();
    return true;
}

void ListaModel::postaviFilter(const QString& tekst) {
    filter_ = tekst;
    osvezi();
}

void ListaModel::ukloniFilter() {
    filter_.reset();
    osvezi();
}

void ListaModel::sortiraj(int k) {
    if (k < 0 || k >= polja_.size())
        throw GreskaIzuzetak(9, QStringLiteral("Indeks izvan opsega"));
    const KolonaListe kol = kolona(k);
    const QString izraz = kol.izraz.isEmpty() ? Sql::ime(polja_.at(k)) : kol.izraz;
    Lista::prebaciSmer(upit_.order, upit_.smer, izraz);
    osvezi();
}

bool ListaModel::poklapa(int red, int k, const QString& presavijeno) const {
    // Folded character by character as it is compared (the fold is one character for one):
    // no folded copy of every row's text.
    return data(index(red, k), Qt::DisplayRole).toString().startsWith(presavijeno, Qt::CaseInsensitive);
}

int ListaModel::nadji(int k, const QString& prefiks, int odReda, bool* prekinuto, QVariantList* mesto) {
    if (prekinuto) *prekinuto = false;
    if (mesto) mesto->clear();
    if (k < 0 || k >= polja_.size()) return -1;
    const QString p = JetCompat::presavij(prefiks);
    const int od = std::max(0, odReda);
    for (int r = od; r < redovi_.size(); ++r)
        if (poklapa(r, k, p)) return r;
    if (kraj_) return -1;

    // Rows not fetched yet: a text, date or yes/no column's are walked first, without making them, to the first
    // that begins so. A prefix no row has reads nothing; a match far down is opened at, not read to.
    // A list whose order SQLite sorts is walked in the list's own rows carrying the searched column
    // and the sort terms alone, each row's column and key read where SQLite holds them: the match,
    // the rows after it and the rows right before it are read by their keys, so that the rows are
    // sorted once and only the rows shown are made (a walk and then an opening would sort them
    // again, and a read on to the match would make every row).
    const bool hoda = hodaSe(vrsta(k));
    if (hoda && mesto) {
        // The same text typed again, or typed on: found among the rows an earlier walk kept.
        QVariantList nadjenoMesto;
        qint64 broj = -1;
        if (izZapamcenog(k, p, nadjenoMesto, broj)) {
            if (nadjenoMesto.isEmpty()) return -1;
            *mesto = nadjenoMesto;
            nadjeno_ = Nadjeno{nadjenoMesto, broj, generacija_, zapamceno_->stanje};
            return -1;
        }
    }
    if (hoda) {
        qint64 daljina = -1;
        QVariantList nadjenoMesto;
        gotovo_.reset();
        if (!prodjiDoPrvog(k, p, daljina, nadjenoMesto)) {
            gotovo_.reset();
            if (prekinuto) *prekinuto = true;
            return -1;
        }
        // The walk counted the rows after those read in the file as it is now.
        proveriStanjeMesta();
        javiZaboravljenaMesta();
        if (daljina < 0) return -1;
        // A list read whole takes no rows made by the walk: it reads on to a near match, and opens
        // at a far one by its place.
        if (celo_ > 0) gotovo_.reset();
        if (gotovo_ && daljina < kOkolina) {
            // The rows walked are all there: they go on after the rows read.
            Gotovo g = std::move(*gotovo_);
            gotovo_.reset();
            const int n = int(redovi_.size());
            kursor_.reset();
            beginInsertRows({}, n, n + int(g.redovi.size()) - 1);
            redovi_ += std::move(g.redovi);
            endInsertRows();
            poslednji_ = g.poslednji;
            dalje_ = false;
            kraj_ = g.kraj;
            return n + g.otvorenNa;
        }
        if (mesto && !nadjenoMesto.isEmpty() && (gotovo_ || daljina >= kKorak)) {
            *mesto = nadjenoMesto;
            // The walk counted the rows it stepped over: the match's number in the list, when the
            // rows read have theirs.
            const qint64 broj = mesto_ >= 0 ? mesto_ + redovi_.size() + daljina : -1;
            nadjeno_ = Nadjeno{nadjenoMesto, broj, generacija_, stanjeMesta_};
            if (gotovo_) {
                gotovo_->generacija = generacija_;
                gotovo_->mesto = broj >= 0 ? broj - gotovo_->otvorenNa : -1;
            }
            return -1;
        }
        gotovo_.reset();
    }
    // What the list was before the search: a match the read does not find (the walk and the
    // grid's text disagree) leaves it so.
    const int bilo = int(redovi_.size());
    const QVariantList poslednji = poslednji_;
    const bool dalje = dalje_;
    int nadjen = -1;
    const bool zavrseno = citajDo([&](int pre) {
        for (int r = std::max(pre, od); r < redovi_.size(); ++r)
            if (poklapa(r, k, p)) {
                nadjen = r;
                return true;
            }
        return false;
    });
    if (prekinuto) *prekinuto = !zavrseno;
    if (nadjen < 0 && zavrseno && hoda) vratiNa(bilo, poslednji, dalje);
    return nadjen;
}

bool ListaModel::prodjiDoPrvog(int k, const QString& presavijeno, qint64& daljina, QVariantList& mesto) {
    daljina = -1;
    mesto.clear();
    Baza::proveriOtvorenu();
    // The rows after those read, in the list's order. A list that goes on by its sort keys walks
    // them as the ranges of its order that follow the last row read, each one statement (the rows
    // that share its first terms and come later in the next, from the most terms shared to the
    // fewest), each read through an index that gives the order with no condition tested on every
    // row; it reads the column searched and the row's key alone, and the match's place is read
    // by its key. When no index gives the order, every range would sort its rows: the list's own
    // rows after those read are walked instead, sorted once, each carrying the column searched and
    // the sort terms. Any other: the rows after those read by count.
    const bool poKljucevima = !nastavak_.izrazi.isEmpty();
    QList<DeoUpita> naredbe;
    int c = k;
    int kljucKolone = 1;  // the column of the row's key in the statements walked
    bool celi = false;    // the list's order sorted: they give the column and the sort terms
    QList<int> termini;   // the columns of the sort terms in them, when celi
    qsizetype preskociti = 0;  // rows the first statement gives before those after the rows read
    int redni = -1;            // by count: the column of redni_'s value in the statement walked
    // The rows an earlier walk kept ran out before a row that begins so: the walk goes on after them.
    std::optional<Dalje> dalje;
    if (poKljucevima) {
        QStringList imena, izrazi;
        for (int i = 0; i < nastavak_.kljuceva + polja_.size(); ++i) imena << QStringLiteral("k%1").arg(i);
        for (int i : nastavak_.iz) izrazi << imena.at(i);
        QStringList redosled;
        for (int j = 0; j < izrazi.size(); ++j)
            redosled << izrazi.at(j) + (nastavak_.opadajuci.at(j) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        c = nastavak_.kljuceva + k;
        const DeoUpita osnova = DeoUpita(QStringLiteral("WITH posle(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (")) +
                                nastavak_.unutra +
                                DeoUpita(QStringLiteral(") SELECT ") + imena.at(c) + QStringLiteral(", ") +
                                         izrazi.constLast() + QStringLiteral(" FROM posle"));
        const DeoUpita red(QStringLiteral(" ORDER BY ") + redosled.join(QStringLiteral(", ")));
        if (sortiraSve(osnova + red)) {
            // Sorted whole anyway: the list's own statement after the rows read, one sort of
            // every row after them.
            celi = true;
            for (int j = 0; j < izrazi.size(); ++j) termini << 1 + j;
            kljucKolone = termini.constLast();
            // The same search typed on: what the walk before saw after its match, if the file is as it was.
            if (jeTekst(vrsta(k)) && !redovi_.isEmpty() && poslednji_.size() == izrazi.size() &&
                izProdjenog(k, poslednji_.constLast(), presavijeno, daljina, mesto, dalje))
                return true;
            // The row's key last in the order only tells rows of the same terms apart: as an
            // expression of its own it leads SQLite to no index that holds it (which it would scan
            // for the sort, each row then looked up in its table), where its column compares as
            // the expression does (no collation of its own).
            const bool bezIndeksa = kljucBezKolacije();
            // Each sorted row carries the searched column and the sort terms alone, the columns
            // named by their places: SQLite makes no other column of a row it sorts, nor joins the
            // tables only they need (a price grid's prices). The match and the rows around it are
            // read whole by their keys.
            QStringList uzeto{imena.at(c)}, poRedu;
            for (int j = 0; j < izrazi.size(); ++j) {
                uzeto << izrazi.at(j);
                poRedu << (bezIndeksa && j + 1 == izrazi.size() ? QStringLiteral("+") : QString()) + redosled.at(j);
            }
            const auto uska = [&](const DeoUpita& izvor) {
                return DeoUpita(QStringLiteral("WITH posle(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (")) + izvor +
                       DeoUpita(QStringLiteral(") SELECT ") + uzeto.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM posle ORDER BY ") + poRedu.join(QStringLiteral(", ")));
            };
            // Rows read from the list's first row on: the list's statement whole, stepped past as
            // many rows, no condition tested on every row before the sort, when the last of them is
            // still the last row read (its sort terms the same: the rows after it are then the rows
            // after those read); else the statement after the rows read.
            // After rows an earlier walk kept: the statement after the last of them.
            if (dalje) {
                naredbe << uska(posleProcitanih(nullptr, &dalje->poslednji));
            } else {
                if (pocetak_ && !redovi_.isEmpty() && poslednji_.size() == nastavak_.izrazi.size()) {
                    preskociti = redovi_.size();
                    naredbe << uska(nastavak_.unutra);
                }
                naredbe << uska(posleProcitanih());
            }
        } else if (redovi_.isEmpty() || poslednji_.size() != izrazi.size()) {
            naredbe << osnova + red;
        } else {
            QVariantList vrednosti;
            const QStringList ili = redoviPosle(izrazi, nastavak_.opadajuci, poslednji_, vrednosti);
            // Each range with its own values (the names hold no placeholder), the last first.
            QList<DeoUpita> delovi;
            qsizetype v = 0;
            for (const QString& uslov : ili) {
                const qsizetype n = uslov.count(QLatin1Char('?'));
                delovi << DeoUpita(QStringLiteral(" WHERE ") + uslov, vrednosti.mid(v, n));
                v += n;
            }
            for (qsizetype i = delovi.size() - 1; i >= 0; --i) naredbe << osnova + delovi.at(i) + red;
        }
    } else {
        // A list read whole, the same search typed on: what the walk before saw from its match on,
        // the rows read ending at their last row's number.
        if (poBrojuCelo() && jeTekst(vrsta(k)) && !redovi_.isEmpty() &&
            izProdjenog(k, QVariant(pomak_ + qint64(redovi_.size()) - 1), presavijeno, daljina, mesto, dalje))
            return true;
        // After rows that walk kept: from the row after the last of them.
        if (dalje) naredbe << kolonaPosleProcitanih(k, c, redni, dalje->broj + 1, dalje->redni);
        else naredbe << kolonaPosleProcitanih(k, c, redni);
    }
    sqlite3* db = Baza::rucka();
    Naredba naredba(nullptr, sqlite3_finalize);
    qsizetype sledeca = 0;
    // The next statement, prepared and bound; false when none is left.
    auto otvori = [&] {
        naredba.reset();
        if (sledeca >= naredbe.size()) return false;
        naredba = pripremi(naredbe.at(sledeca++));
        return true;
    };
    if (poKljucevima) c = 0;
    const KolonaListe kolonaTrazena = kolona(k);
    const bool tekstKolone = jeTekst(kolonaTrazena.vrsta);
    // The last text of a date or yes/no column looked at, and whether it began so: a run of rows
    // with the same date (a day's changes in the log) is told by its bytes, not made each time.
    QByteArray zadnji;
    bool zadnjiPocinje = false;
    bool imaZadnji = false;
    // Whether the row's value, as the grid shows it, begins with the prefix: a text read where
    // SQLite holds it, no further than the prefix can reach (a UTF-16 unit takes at most four
    // bytes of UTF-8), anything else made as the list makes it.
    auto pocinje = [&](sqlite3_stmt* st) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL: return false;
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (tekstKolone) return pocinjeTekst(t, n, presavijeno);
            if (imaZadnji && zadnji.size() == n && std::memcmp(zadnji.constData(), t, size_t(n)) == 0)
                return zadnjiPocinje;
            zadnji = QByteArray(t, n);
            imaZadnji = true;
            zadnjiPocinje = Lista::tekstKolone(QString::fromUtf8(zadnji), kolonaTrazena)
                                .startsWith(presavijeno, Qt::CaseInsensitive);
            return zadnjiPocinje;
        }
        default:
            return Lista::tekstKolone(vrednostKolone(st, c), kolonaTrazena).startsWith(presavijeno, Qt::CaseInsensitive);
        }
    };
    // A row's text as the walk compares it, kept for the keys typed next: a text as SQLite holds it,
    // anything else as the grid shows it.
    auto zapamtiTekst = [&](sqlite3_stmt* st, Tekstovi& u) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL: u.dodaj({}); break;
        case SQLITE_TEXT:
            u.dodaj(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
            break;
        default: u.dodaj(Lista::tekstKolone(vrednostKolone(st, c), kolonaTrazena).toUtf8());
        }
    };
    // A text column walked after rows read from the list's first row, none of which begins with
    // the text without its last character: the rows that begin with it are kept as the walk passes
    // them (only such a row can begin with the whole text), for a search of it that follows.
    std::optional<Zapamceno> zapamti;
    if (tekstKolone && presavijeno.size() >= 2 && pocetak_ && mesto_ == 0 && kljucKolone > 0 && poKljucevima && !dalje) {
        const QString pre = presavijeno.chopped(1);
        bool ima = false;
        for (int r = 0; r < redovi_.size() && !ima; ++r) ima = poklapa(r, k, pre);
        if (!ima) {
            const DeoUpita upit = upitKojiRadi().naredba();
            zapamti = Zapamceno{{upit.sql, upit.vrednosti, k, stanjeBaze(), {}, {}}, pre, {}, celi};
        }
    }
    // Whether the row's text begins with the text without its last character (a text read where
    // SQLite holds it, anything else as the grid shows it), the row kept when it does.
    auto pocinjePre = [&](sqlite3_stmt* st, qint64 broj) {
        QByteArray t;
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL: return false;
        case SQLITE_TEXT:
            t = QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            break;
        default: t = Lista::tekstKolone(vrednostKolone(st, c), kolonaTrazena).toUtf8();
        }
        if (!pocinjeTekst(t.constData(), t.size(), zapamti->tekst)) return false;
        if (zapamti->kljucevi.size() >= kZapamcenih) {
            zapamti.reset();
            return true;
        }
        zapamti->tekstovi.dodaj(t);
        zapamti->kljucevi << vrednostKljuca(st, kljucKolone);
        zapamti->brojevi << broj;
        return true;
    };
    const quint64 generacija = generacija_;
    QPointer<ListaModel> ja(this);
    // Rows counted from the first after those read: the kept rows stepped over count.
    qint64 red = dalje ? dalje->preskoceno : 0;
    bool nadjen = false;
    std::optional<Greska> greska;
    // Walking whole rows: the keys of the last rows walked, kOkolina of them in turn (by count, their
    // values in redni_'s column), the last kept rows stepped over among them.
    QVariantList krug;
    const int uKrug = celi ? kljucKolone : redni;
    if (uKrug >= 0) krug = dalje ? dalje->krug : QVariantList(kOkolina);
    otvori();
    if (preskociti > 0) {
        // Past the rows read: the statement after them is needed only when these are not they.
        bool isti = true;
        for (qsizetype i = 0; isti && i < preskociti; ++i) {
            const int rc = sqlite3_step(naredba.get());
            if (rc != SQLITE_ROW) {
                if (rc != SQLITE_DONE) throw GreskaIzuzetak(Sql::greskaVeze(db));
                isti = false;
            }
        }
        for (qsizetype j = 0; isti && j < termini.size(); ++j)
            isti = istiKljuc(vrednostKljuca(naredba.get(), termini.at(j)), poslednji_.at(j));
        if (isti) naredbe.removeLast();
        else otvori();
    }
    const bool zavrseno = PrekidIzvestaja::uKoracima(
        QStringLiteral("CitanjeListe"), QStringLiteral("Lista se učitava...\nEsc prekida učitavanje."), [&] {
            // The list run again or let go meanwhile: what the walk finds is no place of it.
            if (!ja || generacija_ != generacija) return false;
            for (int i = 0; i < 8 * kKorak;) {
                const int rc = sqlite3_step(naredba.get());
                if (rc == SQLITE_DONE) {
                    if (!otvori()) return false;
                    continue;
                }
                if (rc != SQLITE_ROW) {
                    greska = Sql::greskaVeze(db);
                    return false;
                }
                if ((!zapamti || pocinjePre(naredba.get(), qint64(redovi_.size()) + red)) && pocinje(naredba.get())) {
                    nadjen = true;
                    return false;
                }
                if (uKrug >= 0) krug[red % kOkolina] = vrednostKljuca(naredba.get(), uKrug);
                ++i;
                ++red;
            }
            return true;
        });
    if (!zavrseno || !ja || generacija_ != generacija) return false;
    if (greska) throw GreskaIzuzetak(*greska);
    if (!nadjen) {
        // Every row after those read was walked in one state of the file.
        if (zapamti && stanjeBaze() == zapamti->stanje) zapamceno_ = std::move(zapamti);
        return true;
    }
    daljina = red;
    if (celi) {
        // The match and the rows after it (the sort is paid: as many as a read on takes between two
        // looks at the windows, for the keys that follow) and the rows walked right before it,
        // read whole by their keys while the walk's statement still stands on its row: the same
        // version of the file as the walk.
        bool kraj = false;  // the rows after it reach the list's end
        // A text column's rows from the match on are kept as seen (prodjeno_), for the keys typed next.
        std::optional<Prodjeno> p;
        if (tekstKolone) {
            const DeoUpita upit = upitKojiRadi().naredba();
            p = Prodjeno{{upit.sql, upit.vrednosti, k, stanjeBaze(), {}, {}}, false, {}, {}};
        }
        auto zapamti = [&](sqlite3_stmt* st) {
            zapamtiTekst(st, p->tekstovi);
            p->kljucevi << vrednostKljuca(st, kljucKolone);
        };
        QVariantList posle;
        auto uzmi = [&](sqlite3_stmt* st) {
            posle << vrednostKljuca(st, kljucKolone);
            if (p) zapamti(st);
        };
        // The next row of the statements walked: false at their end.
        auto sledeci = [&] {
            for (;;) {
                const int rc = sqlite3_step(naredba.get());
                if (rc == SQLITE_ROW) return true;
                if (rc != SQLITE_DONE) throw GreskaIzuzetak(Sql::greskaVeze(db));
                if (!otvori()) return false;
            }
        };
        uzmi(naredba.get());
        for (int j : termini) mesto << vrednostKljuca(naredba.get(), j);
        while (posle.size() < kKorak) {
            if (!sledeci()) {
                kraj = true;
                break;
            }
            uzmi(naredba.get());
        }
        if (p) {
            // Up to kPamceno rows from the match on: the walk reads no further; a key typed on whose
            // row lies past them goes on after the last of them, by its sort terms.
            p->doKraja = kraj;
            while (!p->doKraja && p->kljucevi.size() < kPamceno) {
                if (!sledeci()) p->doKraja = true;
                else zapamti(naredba.get());
            }
            if (!p->doKraja)
                for (int j : termini) p->poslednji << vrednostKljuca(naredba.get(), j);
            p->tekstovi.stisni();
            p->kljucevi.stisni();
        }
        QVariantList pre;
        for (qint64 i = std::max<qint64>(0, red - kOkolina); i < red; ++i) pre << krug.at(i % kOkolina);
        // A row its key does not find (a key with no value): the list opens at the match by its
        // sort terms (mesto), as a walk that made no rows.
        if (gotovoPoKljucevima(pre, posle, kraj, mesto) && p) prodjeno_ = std::move(p);
        return true;
    }
    // The match's place, by its key (the row's place among the rows after those read); in a list
    // read whole that goes on by count, its number in the list.
    if (poKljucevima) {
        const QVariant kljuc = vrednostKolone(naredba.get(), 1);
        naredba.reset();
        mesto = mestoReda(kljuc);
    } else if (celo_ > 0) {
        const qint64 broj = pomak_ + redovi_.size() + red;
        mesto = {broj};
        // With redni_'s column, the value of the first row the opening reads (up to kOkolina before
        // the match), when the walk or the rows read saw it.
        if (redni >= 0) {
            const qint64 prvi = std::max<qint64>(0, broj - kOkolina), procitano = pomak_ + redovi_.size();
            if (prvi >= procitano) mesto << krug.at((prvi - procitano) % kOkolina);
            else if (prvi >= pomak_) mesto << redovi_.at(prvi - pomak_).value(redniKolona());
        }
        // A text column's rows from the match on are kept as seen, each by its number, for the keys
        // typed next: they go on in them, the rows before not stepped over again.
        if (tekstKolone) {
            const DeoUpita upit = upitKojiRadi().naredba();
            Prodjeno p{{upit.sql, upit.vrednosti, k, stanjeBaze(), {}, {}}, false, {}, {}};
            // Up to kPamceno rows from the match on; a key typed on past them goes on after the last.
            for (;;) {
                zapamtiTekst(naredba.get(), p.tekstovi);
                p.kljucevi << QVariant(broj + qint64(p.kljucevi.size()));
                if (redni >= 0) p.redni << sqlite3_column_int64(naredba.get(), redni);
                if (p.kljucevi.size() >= kPamceno) break;
                const int rc = sqlite3_step(naredba.get());
                if (rc == SQLITE_DONE) {
                    p.doKraja = true;
                    break;
                }
                if (rc != SQLITE_ROW) throw GreskaIzuzetak(Sql::greskaVeze(db));
            }
            p.tekstovi.stisni();
            p.kljucevi.stisni();
            p.redni.squeeze();
            prodjeno_ = std::move(p);
        }
    }
    return true;
}

void ListaModel::vratiNa(int redova, const QVariantList& poslednji, bool dalje) {
    kursor_.reset();
    if (redovi_.size() > redova) {
        beginRemoveRows({}, redova, int(redovi_.size()) - 1);
        redovi_.resize(redova);
        endRemoveRows();
    }
    poslednji_ = poslednji;
    dalje_ = dalje;
    kraj_ = false;
}

int ListaModel::rowCount(const QModelIndex& roditelj) const { return roditelj.isValid() ? 0 : int(redovi_.size()); }

int ListaModel::columnCount(const QModelIndex& roditelj) const { return roditelj.isValid() ? 0 : int(polja_.size()); }

QVariant ListaModel::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    switch (uloga) {
    case Qt::DisplayRole: return tekst(i.row(), i.column());
    case Qt::EditRole: return vrednost(i.row(), i.column());
    case Qt::TextAlignmentRole: {
        const KolonaListe k = kolona(i.column());
        if (k.vrsta == VrstaKolone::Broj || k.desno) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default: return {};
    }
}

QVariant ListaModel::headerData(int sekcija, Qt::Orientation o, int uloga) const {
    if (o == Qt::Vertical && uloga == Qt::DisplayRole) {
        // A row's number is its place in the list, not among the rows read; none when not known.
        const qint64 broj = brojReda(sekcija);
        return broj >= 0 ? QVariant(broj + 1) : QVariant(QString());
    }
    if (o != Qt::Horizontal) return QAbstractTableModel::headerData(sekcija, o, uloga);
    if (uloga == Qt::DisplayRole) {
        const KolonaListe k = kolona(sekcija);
        return k.naslov.isEmpty() ? k.polje : k.naslov;
    }
    if (uloga == Qt::TextAlignmentRole && (vrsta(sekcija) == VrstaKolone::Broj || kolona(sekcija).desno))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool ListaModel::canFetchMore(const QModelIndex& roditelj) const { return !roditelj.isValid() && !kraj_ && !dugo_; }

void ListaModel::fetchMore(const QModelIndex& roditelj) {
    if (!roditelj.isValid() && !dugo_) citaj(kursor_ ? kBlok : blok_);
}

bool ListaModel::citajDo(const std::function<bool(int)>& dosta) {
    if (kraj_ || dugo_) return true;
    // One statement reads on to the end of what is wanted: a statement opened again at every
    // block would seek its place anew each time.
    kursor_.reset();
    dugo_ = true;
    const quint64 generacija = generacija_;
    QPointer<ListaModel> ja(this);
    // However the read ends (a step that throws too), the list of this run fetches again and
    // lets its statement go; a list run again meanwhile is its new run's.
    struct Kraj {
        QPointer<ListaModel>& ja;
        quint64 generacija;
        bool isti() const { return ja && ja->generacija_ == generacija; }
        ~Kraj() {
            if (!isti()) return;
            ja->dugo_ = false;
            ja->pustiKasnije();
        }
    } kraj{ja, generacija};
    const bool zavrseno = PrekidIzvestaja::uKoracima(
        QStringLiteral("CitanjeListe"), QStringLiteral("Lista se učitava...\nEsc prekida učitavanje."), [&] {
            // The list run again or let go meanwhile (a refresh beside the read): its read ends.
            if (!kraj.isti()) return false;
            const int od = int(redovi_.size());
            if (citaj(kKorak) == 0) return false;
            return !(dosta && dosta(od)) && !kraj_;
        });
    // A list run again or let go meanwhile was not read to what was wanted: its rows are the
    // new run's.
    return zavrseno && kraj.isti();
}

QVariantList ListaModel::mestoReda(const QVariant& kljuc) {
    if (nastavak_.izrazi.isEmpty() || kljuc.isNull()) return {};
    // The row's key is the last sort term: one row, found by it.
    QStringList kolone;
    for (const QString& t : nastavak_.izrazi) kolone << t;
    const DeoUpita n = DeoUpita(QStringLiteral("SELECT ") + kolone.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")) +
                       nastavak_.unutra +
                       DeoUpita(QStringLiteral(") WHERE ") + nastavak_.izrazi.constLast() + QStringLiteral(" = ? LIMIT 1"), {kljuc});
    QVariantList mesto;
    zaSvakiRed(n, [&](sqlite3_stmt* st) {
        for (int i = 0; i < nastavak_.izrazi.size(); ++i) mesto << vrednostKljuca(st, i);
    });
    return mesto;
}

void ListaModel::osveziTrazeno(const Trazeno& t) {
    trazeno_ = t;
    try {
        osvezi();
    } catch (...) {
        trazeno_.reset();
        throw;
    }
    trazeno_.reset();
}

QList<qint64> ListaModel::stanjeBaze() const {
    sqlite3* h = Baza::rucka();
    QList<qint64> s{qint64(Baza::otvaranje())};
    // A read of the file first: the connection then knows of other connections' commits.
    zaSvakiRed(DeoUpita(QStringLiteral("PRAGMA main.schema_version")),
               [&](sqlite3_stmt* st) { s << sqlite3_column_int64(st, 0); });
    // The file's version as the connection sees it: it moves with every commit to the file, this
    // connection's and the others', and not with a write to the connection's own temporary tables
    // (the connection's count of changed rows moves with those too).
    unsigned int verzija = 0;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_DATA_VERSION, &verzija) != SQLITE_OK)
        throw GreskaIzuzetak(Sql::greskaVeze(h));
    s << qint64(verzija);
    // A list of the connection's own tables (an editor's lines over its work table) changes with
    // them: their version moves with every commit to them, their schema's as well.
    const bool privremene = citaPrivremene();
    if (privremene) {
        unsigned int p = 0;
        s << (sqlite3_file_control(h, "temp", SQLITE_FCNTL_DATA_VERSION, &p) == SQLITE_OK ? qint64(p) : -1);
    }
    // Rows the list reads changed in a transaction still open (a rollback takes them back without a
    // new version): each change counts.
    if (sqlite3_txn_state(h, "main") == SQLITE_TXN_WRITE || (privremene && sqlite3_txn_state(h, "temp") == SQLITE_TXN_WRITE))
        s << sqlite3_total_changes64(h);
    return s;
}

bool ListaModel::citaPrivremene() const {
    sqlite3* h = Baza::rucka();
    // No temporary database opened yet: no temporary table to read.
    unsigned int v = 0;
    if (sqlite3_file_control(h, "temp", SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK) return false;
    const DeoUpita upit = upitKojiRadi().naredba();
    qint64 sema = 0;
    zaSvakiRed(DeoUpita(QStringLiteral("PRAGMA temp.schema_version")), [&](sqlite3_stmt* st) { sema = sqlite3_column_int64(st, 0); });
    // A name the statement gives may name a temporary table made or dropped since: decided again
    // for each schema of them.
    if (!privremene_ || privremene_->sql != upit.sql || privremene_->otvaranje != Baza::otvaranje() || privremene_->sema != sema)
        privremene_ = Privremene{upit.sql, Baza::otvaranje(), sema, citaPrivremeneTabele(upit)};
    return privremene_->cita;
}

qint64 ListaModel::pamcenoRedova() const {
    return (prodjeno_ ? prodjeno_->kljucevi.size() : 0) + (zapamceno_ ? zapamceno_->kljucevi.size() : 0);
}

qint64 ListaModel::pamcenoBajtova() const {
    return (prodjeno_ ? prodjeno_->bajtova() + prodjeno_->redni.capacity() * qint64(sizeof(qint64)) : 0) +
           (zapamceno_ ? zapamceno_->bajtova() + zapamceno_->brojevi.capacity() * qint64(sizeof(qint64)) : 0);
}

bool ListaModel::vazi(const Vidjeno& v, int k) const {
    const DeoUpita upit = upitKojiRadi().naredba();
    return v.sql == upit.sql && v.vrednosti == upit.vrednosti && v.kolona == k && stanjeBaze() == v.stanje;
}

bool ListaModel::izZapamcenog(int k, const QString& presavijeno, QVariantList& mesto, qint64& broj) {
    mesto.clear();
    broj = -1;
    if (!zapamceno_ || nastavak_.izrazi.isEmpty() || !presavijeno.startsWith(zapamceno_->tekst, Qt::CaseInsensitive))
        return false;
    if (!vazi(*zapamceno_, k)) return false;
    const Zapamceno& z = *zapamceno_;
    // The rows that begin with the whole text, among those kept.
    QStringList kljucevi;
    QVariantList vrednosti;
    for (qsizetype i = 0; i < z.tekstovi.size(); ++i) {
        if (!pocinjeTekst(z.tekstovi.at(i).constData(), z.tekstovi.at(i).size(), presavijeno)) continue;
        // Too many to name in one statement: the walk runs.
        if (kljucevi.size() >= kOkolina) return false;
        kljucevi << mestoKljuca(z.kljucevi.at(i), vrednosti);
    }
    if (kljucevi.isEmpty()) return true;
    if (z.sortira) return false;
    // The first of them after the rows read, in the list's order, found by their keys.
    Baza::proveriOtvorenu();
    const DeoUpita n = DeoUpita(QStringLiteral("SELECT ") + nastavak_.izrazi.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM (")) +
                       posleProcitanih() +
                       DeoUpita(QStringLiteral(") WHERE ") + nastavak_.izrazi.constLast() + QStringLiteral(" IN (") +
                                    kljucevi.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY ") + redosledNastavka() +
                                    QStringLiteral(" LIMIT 1"),
                                vrednosti);
    zaSvakiRed(n, [&](sqlite3_stmt* st) {
        for (int i = 0; i < nastavak_.izrazi.size(); ++i) mesto << vrednostKljuca(st, i);
    });
    if (!mesto.isEmpty())
        for (qsizetype i = 0; i < z.kljucevi.size() && broj < 0; ++i)
            if (istiKljuc(z.kljucevi.at(i), mesto.constLast())) broj = z.brojevi.at(i);
    return true;
}

bool ListaModel::izProdjenog(int k, const QVariant& kljuc, const QString& presavijeno, qint64& daljina, QVariantList& mesto,
                             std::optional<Dalje>& dalje) {
    dalje.reset();
    if (!prodjeno_ || !vazi(*prodjeno_, k)) return false;
    const Prodjeno& p = *prodjeno_;
    // The last row read among the rows seen, then the first after it that begins so.
    qsizetype od = -1;
    for (qsizetype i = 0; i < p.kljucevi.size() && od < 0; ++i)
        if (istiKljuc(p.kljucevi.at(i), kljuc)) od = i;
    if (od < 0) return false;
    qsizetype x = -1;
    for (qsizetype i = od + 1; i < p.tekstovi.size() && x < 0; ++i)
        if (pocinjeTekst(p.tekstovi.at(i).constData(), p.tekstovi.at(i).size(), presavijeno)) x = i;
    if (x < 0) {
        if (!p.doKraja) {
            // The walk goes on after the last of them, with the keys of the last ones it stepped over
            // (by count, their values in redni_'s column) for the rows before a match right after.
            const bool poBroju = poBrojuCelo();
            const bool redni = p.redni.size() == p.kljucevi.size();
            Dalje d;
            d.preskoceno = p.kljucevi.size() - od - 1;
            d.krug.resize(kOkolina);
            for (qsizetype i = std::max<qsizetype>(od + 1, p.kljucevi.size() - kOkolina); i < p.kljucevi.size(); ++i)
                d.krug[(i - od - 1) % kOkolina] = !poBroju ? p.kljucevi.at(i) : redni ? QVariant(p.redni.at(i)) : QVariant();
            if (poBroju) {
                d.broj = p.kljucevi.constLast().toLongLong();
                if (redni && !p.redni.isEmpty()) d.redni = QVariant(p.redni.constLast());
            } else {
                if (p.poslednji.size() != nastavak_.izrazi.size()) return false;
                d.poslednji = p.poslednji;
            }
            dalje = std::move(d);
            return false;
        }
        daljina = -1;
        return true;
    }
    // A list read whole that goes on by count opens at the match by its number.
    if (poBrojuCelo()) {
        mesto = {p.kljucevi.at(x)};
        // With redni_'s column, the value of the first row the opening reads, among the rows seen.
        const qint64 prvi = std::max<qint64>(0, p.kljucevi.at(x).toLongLong() - kOkolina) - p.kljucevi.constFirst().toLongLong();
        if (prvi >= 0 && prvi < p.redni.size() && redniKolona() >= 0) mesto << QVariant(p.redni.at(prvi));
        daljina = x - od - 1;
        return true;
    }
    // The rows walked right before the match and the match with the rows after it, by their keys.
    QVariantList pre, posle;
    for (qsizetype i = std::max<qsizetype>(od + 1, x - kOkolina); i < x; ++i) pre << p.kljucevi.at(i);
    const qsizetype kraj = std::min<qsizetype>(p.kljucevi.size(), x + kKorak);
    for (qsizetype i = x; i < kraj; ++i) posle << p.kljucevi.at(i);
    // A row gone meanwhile (the file is as it was: defensive): the walk runs.
    if (!gotovoPoKljucevima(pre, posle, p.doKraja && kraj == p.kljucevi.size(), mesto)) return false;
    daljina = x - od - 1;
    return true;
}

bool ListaModel::gotovoPoKljucevima(const QVariantList& pre, const QVariantList& posle, bool kraj, QVariantList& mesto) {
    Gotovo g;
    QVariantList prviPre, poslednjiPre, prviPosle;
    QVector<QVector<QVariant>> redoviPre = redoviPoKljucevima(pre, prviPre, poslednjiPre);
    QVector<QVector<QVariant>> redoviPosle = redoviPoKljucevima(posle, prviPosle, g.poslednji);
    if (redoviPre.size() != pre.size() || redoviPosle.size() != posle.size()) return false;
    mesto = prviPosle;
    g.prvi = redoviPre.isEmpty() ? prviPosle : prviPre;
    g.otvorenNa = int(redoviPre.size());
    g.redovi = redoviPre + redoviPosle;
    g.kraj = kraj;
    gotovo_ = std::move(g);
    return true;
}

QVector<QVector<QVariant>> ListaModel::redoviPoKljucevima(const QVariantList& kljucevi, QVariantList& prvi, QVariantList& poslednji) {
    QVector<QVector<QVariant>> redovi;
    if (kljucevi.isEmpty()) return redovi;
    // One statement finds them by the key term; they are put in the order of the keys given.
    QStringList mesta;
    QVariantList vrednosti;
    for (const QVariant& k : kljucevi) mesta << mestoKljuca(k, vrednosti);
    const DeoUpita naredba = DeoUpita(QStringLiteral("SELECT * FROM (")) + nastavak_.unutra +
                             DeoUpita(QStringLiteral(") WHERE ") + nastavak_.izrazi.constLast() + QStringLiteral(" IN (") +
                                          mesta.join(QLatin1Char(',')) + QLatin1Char(')'),
                                      vrednosti);
    QVector<QVector<QVariant>> nadjeni;
    QList<QVariantList> termini;
    QHash<QByteArray, qsizetype> poKljucu;
    zaSvakiRed(naredba, [&](sqlite3_stmt* st) {
        QVariantList t;
        for (int i : nastavak_.iz) t << vrednostKljuca(st, i);
        poKljucu.insert(oznakaKljuca(t.constLast()), termini.size());
        termini << t;
        nadjeni.append(napraviRed(st));
    });
    for (const QVariant& k : kljucevi) {
        const auto i = poKljucu.constFind(oznakaKljuca(k));
        if (i == poKljucu.constEnd()) continue;
        if (redovi.isEmpty()) prvi = termini.at(*i);
        poslednji = termini.at(*i);
        redovi.append(nadjeni.at(*i));
    }
    return redovi;
}

int ListaModel::osveziNa(const QVariant& kljuc, const QVariantList& inace, bool* poKljucu) {
    if (poBrojuCelo() && !kljuc.isValid() && (inace.size() == 1 || inace.size() == 2)) {
        if (poKljucu) *poKljucu = false;
        return otvoriPoBroju(inace.at(0).toLongLong(), kOkolina, inace.value(1));
    }
    osveziTrazeno(Trazeno{kljuc, inace});
    if (poKljucu) *poKljucu = otvorenNa_ >= 0 && poKljucu_;
    if (otvorenNa_ < 0 || redovi_.isEmpty()) return -1;
    return std::min(otvorenNa_, int(redovi_.size()) - 1);
}

void ListaModel::otvoriNaTrazenom() {
    procitanoNaTrazenom_ = false;
    otvorenNa_ = -1;
    poKljucu_ = false;
    pocetak_ = true;
    pomak_ = 0;
    mesto_ = 0;
    prvi_.clear();
    if (!trazeno_ || nastavak_.izrazi.isEmpty() || celo_ > 0) return;
    if (trazeno_->kraj) {
        // The list's last rows, read backwards from its end: the list is read to its end, as a
        // read forwards is once its statement ends (no statement asks past it: in an order SQLite
        // sorts, that would be a second pass over every row).
        QVariantList poslednji, prvi;
        Baza::proveriOtvorenu();
        citajNaredbu(DeoUpita(QStringLiteral("SELECT * FROM (")) + nastavak_.unutra +
                         DeoUpita(QStringLiteral(") ORDER BY ") + redosledNastavka(true) + QStringLiteral(" LIMIT ?"),
                                  {qint64(kBlok)}),
                     redovi_, poslednji, prvi);
        std::reverse(redovi_.begin(), redovi_.end());
        poslednji_ = poslednji;
        prvi_ = prvi;
        pocetak_ = redovi_.size() < kBlok;
        // Their places are known from the rows' count, when the list was counted as it is: they are
        // not counted now (that would read the rows before them).
        mesto_ = pocetak_ ? 0 : ukupno_ >= redovi_.size() ? ukupno_ - redovi_.size() : -1;
        otvorenNa_ = std::max(0, int(redovi_.size()) - 1);
        procitanoNaTrazenom_ = true;
        gotovKraj_ = true;
        return;
    }
    if (gotovo_ && gotovo_->generacija + 1 == generacija_ && !trazeno_->kljuc.isValid() && !trazeno_->inace.isEmpty()) {
        // The rows a type-ahead's walk made around its match (nadji), with nothing run since.
        redovi_ = std::move(gotovo_->redovi);
        prvi_ = gotovo_->prvi;
        poslednji_ = gotovo_->poslednji;
        pocetak_ = false;
        mesto_ = brojTrazenog() >= 0 ? gotovo_->mesto : -1;
        otvorenNa_ = gotovo_->otvorenNa;
        gotovKraj_ = gotovo_->kraj;
        gotovo_.reset();
        procitanoNaTrazenom_ = true;
        return;
    }
    QVariantList mesto = mestoReda(trazeno_->kljuc);
    poKljucu_ = !mesto.isEmpty();
    if (!poKljucu_) mesto = trazeno_->inace;
    if (mesto.size() != nastavak_.izrazi.size()) return;
    // The rows before the place, then the statement goes on after the last of them: from the
    // row at the place.
    QVariantList poslednji;
    redovi_ = preMesta(mesto, kOkolina, prvi_, poslednji);
    poslednji_ = poslednji;
    pocetak_ = redovi_.size() < kOkolina;
    // A place a type-ahead counted: the rows read before it take their places from it.
    const qint64 broj = poKljucu_ ? -1 : brojTrazenog();
    mesto_ = pocetak_ ? 0 : broj >= redovi_.size() ? broj - redovi_.size() : -1;
    otvorenNa_ = int(redovi_.size());
}

QVector<QVector<QVariant>> ListaModel::preMesta(const QVariantList& mesto, int n, QVariantList& prvi,
                                               QVariantList& poslednji) {
    QVector<QVector<QVariant>> redovi;
    const int termina = int(nastavak_.izrazi.size());
    if (n <= 0 || termina == 0 || mesto.size() != termina) return redovi;
    // Before the place: the rows after it in the order turned around.
    QList<bool> unazadOpada;
    for (bool opada : nastavak_.opadajuci) unazadOpada << !opada;
    QVariantList vrednosti;
    const QStringList ili = redoviPosle(nastavak_.izrazi, unazadOpada, mesto, vrednosti);
    if (ili.isEmpty()) return redovi;
    // Read backwards by a range of the first term that SQLite seeks in an index giving the
    // order, from the place on: the values not after the place's first, then (going up) the
    // nulls, which come before every value. Going down, the nulls come last: from a null
    // place, the nulls before it, then every value.
    const QString& t0 = nastavak_.izrazi.at(0);
    const QVariant& v0 = mesto.at(0);
    QList<DeoUpita> delovi;
    auto doMesta = [&](const char* poredi) {
        QVariantList v;
        const QString m = mestoKljuca(v0, v);
        return DeoUpita(t0 + QLatin1String(poredi) + m, v);
    };
    if (!nastavak_.opadajuci.at(0)) {
        if (!v0.isNull()) delovi << doMesta(" <= ");
        delovi << DeoUpita(t0 + QStringLiteral(" IS NULL"));
    } else if (!v0.isNull()) {
        delovi << doMesta(" >= ");
    } else {
        delovi << DeoUpita(t0 + QStringLiteral(" IS NULL")) << DeoUpita(t0 + QStringLiteral(" IS NOT NULL"));
    }
    const DeoUpita uslov(QStringLiteral(" AND (") + ili.join(QStringLiteral(" OR ")) + QLatin1Char(')'), vrednosti);
    Baza::proveriOtvorenu();
    for (const DeoUpita& deo : delovi) {
        if (redovi.size() >= n) break;
        const DeoUpita naredba = DeoUpita(QStringLiteral("SELECT * FROM (")) + nastavak_.unutra +
                                 DeoUpita(QStringLiteral(") WHERE ")) + deo + uslov +
                                 DeoUpita(QStringLiteral(" ORDER BY ") + redosledNastavka(true) + QStringLiteral(" LIMIT ?"),
                                          {qint64(n - redovi.size())});
        citajNaredbu(naredba, redovi, poslednji, prvi);
    }
    std::reverse(redovi.begin(), redovi.end());
    return redovi;
}

void ListaModel::citajNaredbu(const DeoUpita& naredba, QVector<QVector<QVariant>>& redovi, QVariantList& prvi,
                              QVariantList& poslednji) {
    zaSvakiRed(naredba, [&](sqlite3_stmt* st) {
        QVector<QVariant> red = napraviRed(st);
        QVariantList termini;
        for (int i : nastavak_.iz) termini << vrednostKljuca(st, i);
        if (redovi.isEmpty()) prvi = termini;
        poslednji = termini;
        redovi.append(std::move(red));
    });
}

int ListaModel::osveziNaKraju() {
    if (poBrojuCelo()) return otvoriPoBroju(ukupnoRedova() - 1, kBlok - 1);
    osveziTrazeno(Trazeno{{}, {}, true});
    return int(redovi_.size()) - 1;
}

int ListaModel::osveziNaMestu(qint64 red) {
    if (poBrojuCelo()) return otvoriPoBroju(red, 0);
    if (red <= 0 || !otvaraNaKraju()) {
        osvezi();
        return redovi_.isEmpty() ? -1 : 0;
    }
    // The row's sort terms, by its number in the list's order.
    const DeoUpita n = DeoUpita(QStringLiteral("SELECT ") + nastavak_.izrazi.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")) +
                       nastavak_.unutra +
                       DeoUpita(QStringLiteral(") ORDER BY ") + redosledNastavka() + QStringLiteral(" LIMIT 1 OFFSET ?"), {red});
    QVariantList mesto;
    Baza::proveriOtvorenu();
    zaSvakiRed(n, [&](sqlite3_stmt* st) {
        for (int i = 0; i < nastavak_.izrazi.size(); ++i) mesto << vrednostKljuca(st, i);
    });
    if (mesto.isEmpty()) return osveziNaKraju();
    nadjeno_ = Nadjeno{mesto, red, generacija_, stanjeBaze()};
    return osveziNa({}, mesto);
}

int ListaModel::redniKolona() const {
    if (!redni_ || !poBrojuCelo()) return -1;
    const DeoUpita upit = upitKojiRadi().naredba();
    if (redni_->sql != upit.sql || redni_->vrednosti != upit.vrednosti || redni_->stanje != stanjeBaze()) return -1;
    return redni_->kolona;
}

QVector<QVector<QVariant>> ListaModel::redoviOdRednog(const QVariant& od, qint64 redova) {
    QVector<QVector<QVariant>> redovi;
    const int r = redniKolona();
    if (r < 0) return redovi;
    Baza::proveriOtvorenu();
    zaSvakiRed(kaoRedovi(QStringLiteral("*"), r, QStringLiteral(">= ?"), od, redova),
               [&](sqlite3_stmt* st) { redovi.append(napraviRed(st)); });
    if (!redovi.isEmpty() && !istiKljuc(redovi.constFirst().value(r), od)) redovi.clear();
    return redovi;
}

QVector<QVector<QVariant>> ListaModel::redoviPoBroju(qint64 od, qint64 redova) {
    // Rows by their number: the rows before them are stepped over in SQLite, none of their
    // values made.
    QVector<QVector<QVariant>> redovi;
    Baza::proveriOtvorenu();
    zaSvakiRed(posleProcitanihPoBroju(*this, od, redova), [&](sqlite3_stmt* st) { redovi.append(napraviRed(st)); });
    return redovi;
}

int ListaModel::otvoriPoBroju(qint64 red, int pre, const QVariant& odRednog) {
    const qint64 ukupno = ukupnoRedova();
    if (ukupno <= 0) return -1;
    const bool uListi = red >= 0 && red < ukupno;
    red = std::clamp<qint64>(red, 0, ukupno - 1);
    const qint64 od = std::max<qint64>(0, red - pre);
    const qint64 redova = std::max<qint64>(kBlok, red - od + kOkolina + 1);
    QVector<QVector<QVariant>> redovi;
    if (uListi && odRednog.isValid()) redovi = redoviOdRednog(odRednog, redova);
    if (redovi.isEmpty()) redovi = redoviPoBroju(od, redova);
    beginResetModel();
    ++generacija_;
    dugo_ = false;
    kursor_.reset();
    redovi_ = std::move(redovi);
    pomak_ = od;
    mesto_ = od;
    stanjeMesta_ = stanjeBaze();
    pocetak_ = od == 0;
    // The rows after them come as the view reaches them; none when these reach the end.
    kraj_ = od + redovi_.size() >= ukupno;
    blok_ = kBlok;
    endResetModel();
    if (redovi_.isEmpty()) return -1;
    return int(std::min<qint64>(red - od, redovi_.size() - 1));
}

int ListaModel::citajPrethodne(int n) {
    if (!imaPrethodnih()) return 0;
    if (poBrojuCelo()) {
        QVector<QVector<QVariant>> pre;
        const qint64 od = std::max<qint64>(0, pomak_ - n);
        try {
            pre = redoviPoBroju(od, pomak_ - od);
        } catch (const GreskaIzuzetak& e) {
            pocetak_ = true;
            Procedura(QStringLiteral("Funkcije"), QStringLiteral("fetchMore"), OblikGreske::Opis).greska(e.greska());
            return 0;
        }
        pomak_ = od;
        pocetak_ = od == 0;
        if (pre.isEmpty()) return 0;
        beginInsertRows({}, 0, int(pre.size()) - 1);
        redovi_ = pre + redovi_;
        mesto_ = od;
        endInsertRows();
        emit headerDataChanged(Qt::Vertical, 0, int(redovi_.size()) - 1);
        return int(pre.size());
    }
    QVariantList prvi, poslednji;
    QVector<QVector<QVariant>> pre;
    try {
        pre = preMesta(prvi_, n, prvi, poslednji);
        // Read in the file as it is now: the places known before may be another state's.
        proveriStanjeMesta();
    } catch (const GreskaIzuzetak& e) {
        pocetak_ = true;
        Procedura(QStringLiteral("Funkcije"), QStringLiteral("fetchMore"), OblikGreske::Opis).greska(e.greska());
        return 0;
    }
    if (pre.size() < n) pocetak_ = true;
    // The rows read now come before those read: their places from the first row read's, or, at the
    // list's first row, every place from it. Rows another instance added before them meanwhile
    // leave no place for them: their places are then not known.
    const qint64 mesto = pocetak_ ? 0 : mesto_ >= qint64(pre.size()) ? mesto_ - pre.size() : -1;
    if (pre.isEmpty()) {
        postaviMesto(mesto);
        javiZaboravljenaMesta();
        return 0;
    }
    prvi_ = prvi;
    beginInsertRows({}, 0, int(pre.size()) - 1);
    redovi_ = pre + redovi_;
    mesto_ = mesto;
    endInsertRows();
    mestaZaboravljena_ = false;  // every row's number is told anew
    emit headerDataChanged(Qt::Vertical, 0, int(redovi_.size()) - 1);
    return int(pre.size());
}
