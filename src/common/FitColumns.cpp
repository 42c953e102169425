#include "common/FitColumns.h"

#include "common/Formati.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"
#include "data/Baza.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace Funkcije {

namespace {

const QString kModul = QStringLiteral("Funkcije");

// A column narrower than this (in twips) is left as it is: it is hidden or deliberately tiny.
constexpr double kNajuza = 15;
// Margin around the measured text.
constexpr double kMargina = 1.2;

struct Polje {
    QString ime;         // the field's name as the query gives it: the heading measured
    bool realno = false; // measured by its largest value
    bool poVrednosti = false;  // no declared type that decides: look at the values
};

// What the grid's query turned out to be, checked without running it.
struct Upit {
    bool citanje = false;  // one read-only statement that returns columns
    QString tekst;         // that one statement, without a closing ";"
    QList<Polje> polja;
};

struct Naredba {
    sqlite3_stmt* s = nullptr;
    ~Naredba() { sqlite3_finalize(s); }
};

// The affinity rules of SQLite decide from a declared type: INT first, then text, then
// REAL. A declared NUMERIC (or an expression with no declared type) holds whatever was
// put in it, so its values decide.
void vrstaPolja(const char* deklarisano, Polje& p) {
    const QString t = QString::fromUtf8(deklarisano ? deklarisano : "").toUpper();
    if (t.isEmpty()) {
        p.poVrednosti = true;
    } else if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("CHAR")) ||
               t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")) ||
               t.contains(QLatin1String("BLOB"))) {
        p.realno = false;
    } else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
               t.contains(QLatin1String("DOUB"))) {
        p.realno = true;
    } else {
        p.poVrednosti = true;
    }
}

// Prepares (never runs) sql on the connection and tells whether it is one statement
// that only reads and returns columns. A statement that would change data, several
// statements, or one that returns nothing are not for fitting.
Upit proveri(const QString& sql) {
    Upit u;
    Baza::proveriOtvorenu();
    sqlite3* h = Baza::rucka();
    const QByteArray tekst = sql.toUtf8();
    const char* pocetak = tekst.constData();
    const char* kraj = pocetak + tekst.size();
    const char* ostatak = nullptr;
    Naredba n;
    if (sqlite3_prepare_v2(h, pocetak, int(tekst.size()), &n.s, &ostatak) != SQLITE_OK)
        throw GreskaIzuzetak(BrojGreske::GreskaUKomandi, QString::fromUtf8(sqlite3_errmsg(h)));
    if (!n.s) return u;  // nothing but blanks and comments
    if (!sqlite3_stmt_readonly(n.s) || sqlite3_stmt_isexplain(n.s) || sqlite3_column_count(n.s) <= 0) return u;
    // What follows the first statement must hold no other statement.
    for (const char* t = ostatak; t && t < kraj;) {
        Naredba sledeca;
        const char* dalje = nullptr;
        if (sqlite3_prepare_v2(h, t, int(kraj - t), &sledeca.s, &dalje) != SQLITE_OK || sledeca.s) return u;
        if (!dalje || dalje <= t) break;
        t = dalje;
    }
    QString prva = QString::fromUtf8(pocetak, int((ostatak ? ostatak : kraj) - pocetak));
    while (!prva.isEmpty() && (prva.back().isSpace() || prva.back() == QLatin1Char(';'))) prva.chop(1);
    u.tekst = prva;
    for (int i = 0; i < sqlite3_column_count(n.s); ++i) {
        Polje p;
        p.ime = QString::fromUtf8(sqlite3_column_name(n.s, i));
        vrstaPolja(sqlite3_column_decltype(n.s, i), p);
        u.polja << p;
    }
    u.citanje = true;
    return u;
}


// A value as the grid shows it in the Serbian format.
QString tekstVrednosti(const QVariant& v, bool realno) {
    if (v.isNull()) return {};
    if (realno) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) return FormatBroja(d);  // as the lists show it
        return v.toString();
    }
    switch (v.typeId()) {
    case QMetaType::Double: {
        QLocale l = SrpskiLokal();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(v.toDouble(), 'g', 15);
    }
    default: return v.toString();
    }
}

// A text's width in the window's font, in twips.
double sirinaTeksta(const Prozor* frm, const QString& tekst) {
    return QFontMetricsF(frm->font()).horizontalAdvance(tekst) * Twips::poPikselu(frm);
}

// What a list's column is measured by: skipped (beyond the grid, hidden, long text), its
// largest value (numbers, yes/no), or its longest text.
enum class Mera { Nista, Najveca, Najduza };
Mera meraListe(const QTableView* grid, int i, const QList<VrstaKolone>& vrste) {
    if (i >= grid->horizontalHeader()->count()) return Mera::Nista;
    if (Twips::uTwips(grid->columnWidth(i), grid) < kNajuza) return Mera::Nista;
    const VrstaKolone* vrsta = i < vrste.size() ? &vrste.at(i) : nullptr;
    if (!vrsta) return Mera::Najduza;
    if (*vrsta == VrstaKolone::Memo) return Mera::Nista;
    return *vrsta == VrstaKolone::Broj || *vrsta == VrstaKolone::DaNe ? Mera::Najveca : Mera::Najduza;
}

// Column i as wide as the wider of its heading and the value measured, times FontFaktor
// and the margin. A list with its own column kinds heads a column as its model says (a
// stored code may head it); other grids by the field's name.
void postaviSirinu(const Prozor* frm, QTableView* grid, int i, const QVariant& vrednost, bool realno,
                   const QList<VrstaKolone>* vrste, const QString& imePolja) {
    const VrstaKolone* vrsta = vrste && i < vrste->size() ? &vrste->at(i) : nullptr;
    const QVariant zaglavlje = vrste && grid->model() ? grid->model()->headerData(i, Qt::Horizontal) : QVariant();
    const double naslov = sirinaTeksta(frm, zaglavlje.isValid() ? zaglavlje.toString() : imePolja);
    QString tekst;
    if (vrsta && *vrsta == VrstaKolone::DaNe)
        tekst = FormatDaNe(vrednost);
    else if (vrsta && *vrsta == VrstaKolone::Datum)
        tekst = FormatDatuma(vrednost);
    else
        tekst = tekstVrednosti(vrednost, realno);
    const double sirina = sirinaTeksta(frm, tekst);
    const double twips = std::max(sirina, naslov) * Promenljive::FontFaktor * kMargina;
    grid->setColumnWidth(i, std::max(0, Twips::uPiksele(twips, grid)));
}

}  // namespace

namespace {

void fit(Prozor* frm, QTableView* grid, const QString& sql, const QVariantList& vrednosti,
         const QList<VrstaKolone>* vrste) {
    Procedura p(kModul, QStringLiteral("FitColumns"));
    if (!frm || !grid) return;

    Upit u;
    if (!p.korak([&] { u = proveri(sql); })) return;
    if (!u.citanje) return;

    // The grid's query as a named sub-query whose columns are renamed by position
    // (k0, k1, ...): the field names need no quoting and repeated names stay apart.
    QStringList imena;
    for (int i = 0; i < u.polja.size(); ++i) imena << Sql::ime(QStringLiteral("k%1").arg(i));
    const QString sa = QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (\n") +
                       u.tekst + QStringLiteral("\n) ");

    bool imaRedova = false;
    if (!p.korak([&] { imaRedova = Sql::izvrsi(sa + QStringLiteral("SELECT 1 FROM q LIMIT 1"), vrednosti).next(); })) return;
    if (!imaRedova) return;

    // What each column is measured by: skipped (hidden, long text), its largest value, or
    // its longest text.
    QList<Mera> mere;
    for (int i = 0; i < u.polja.size(); ++i) {
        Mera m = Mera::Nista;
        p.korak([&] {
            // A list's query may carry fields its grid does not show (the price grid's
            // article id): those have no column to fit.
            if (i >= grid->horizontalHeader()->count()) {
                if (vrste) return;
                throw GreskaIzuzetak(9, QStringLiteral("Indeks izvan opsega"));
            }
            // A list's own kinds decide when it gives them: long text keeps its width.
            if (vrste && i < vrste->size()) {
                m = meraListe(grid, i, *vrste);
                return;
            }
            if (Twips::uTwips(grid->columnWidth(i), grid) < kNajuza) return;
            bool realno = u.polja.at(i).realno;
            if (u.polja.at(i).poVrednosti)
                realno = Sql::vrednost(sa + QStringLiteral("SELECT typeof(%1) FROM q WHERE %1 IS NOT NULL LIMIT 1").arg(imena.at(i)),
                                       vrednosti)
                             .toString() == QLatin1String("real");
            m = realno ? Mera::Najveca : Mera::Najduza;
        });
        if (p.zavrsena()) return;
        mere << m;
    }
    // One pass over the query for every column: the largest values and the longest lengths.
    QStringList zbirne;
    for (int i = 0; i < mere.size(); ++i)
        if (mere[i] != Mera::Nista)
            zbirne << (mere[i] == Mera::Najveca ? QStringLiteral("max(%1)") : QStringLiteral("max(length(%1))")).arg(imena.at(i));
    if (zbirne.isEmpty()) return;
    QVariantList najvece;
    if (!p.korak([&] {
            QSqlQuery q = Sql::izvrsi(sa + QStringLiteral("SELECT ") + zbirne.join(QLatin1Char(',')) + QStringLiteral(" FROM q"),
                                      vrednosti);
            if (q.next())
                for (int j = 0; j < zbirne.size(); ++j) najvece << q.value(j);
        }))
        return;
    int j = 0;
    for (int i = 0; i < mere.size(); ++i) {
        if (mere[i] == Mera::Nista) continue;
        const QVariant zbir = najvece.value(j++);
        const Polje& polje = u.polja.at(i);
        const QString k = imena.at(i);
        p.korak([&] {
            const bool realno = mere[i] == Mera::Najveca;
            // A number by its largest value; any other column by a value of the longest text.
            QVariant vrednost = zbir;
            if (!realno && !zbir.isNull()) {
                QSqlQuery q = Sql::izvrsi(sa + QStringLiteral("SELECT %1 FROM q WHERE length(%1) = ? LIMIT 1").arg(k),
                                          vrednosti + QVariantList{zbir});
                if (!q.next()) return;
                vrednost = q.value(0);
            }
            postaviSirinu(frm, grid, i, vrednost, realno, vrste, polje.ime);
        });
        if (p.zavrsena()) return;
    }
}

}  // namespace

void FitColumns(Prozor* frm, QTableView* grid, const QString& sql) { fit(frm, grid, sql, {}, nullptr); }

void FitColumns(Prozor* frm, QTableView* grid, const Lista::Krajnosti& krajnosti, const QList<VrstaKolone>& vrste) {
    Procedura p(kModul, QStringLiteral("FitColumns"));
    if (!frm || !grid || krajnosti.redova() == 0) return;
    for (int i = 0; i < krajnosti.kolona(); ++i) {
        const Mera m = meraListe(grid, i, vrste);
        if (m == Mera::Nista) continue;
        const bool realno = m == Mera::Najveca;
        const QVariant vrednost = realno ? krajnosti.najveca(i) : krajnosti.najduza(i);
        if (!p.korak([&] { postaviSirinu(frm, grid, i, vrednost, realno, &vrste, {}); })) return;
    }
}

void FitColumns(Prozor* frm, QTableView* grid, const DeoUpita& upit, const QList<VrstaKolone>& vrste) {
    fit(frm, grid, upit.sql, upit.vrednosti, &vrste);
}

}  // namespace Funkcije
