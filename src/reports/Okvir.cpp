/*
 * Holds the steps that reports share: asking for a period, finding the warehouse, kinds and
 * registers chosen in other windows, and handing a finished query to the viewer. The choices are
 * read from open windows and from the Promenljive globals, and an empty optional tells the caller
 * to stop. predaj is the usual end of the path: it passes the query through those globals, loads
 * frmKartica and then adds the totals. Steps that may fail while the viewer is handled run through
 * the caller's Procedura.
 */
#include "reports/Okvir.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "documents/frmRegistratori.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"

#include <QApplication>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QTreeWidget>

namespace P = Promenljive;

namespace Okvir {

std::optional<Period> period() {
    // If the interval window is already open it is brought forward and the request ends without a
    // period, so a second one is not started on top of it.
    if (Prozor* d = RegistarProzora::nadji(QStringLiteral("frmInterval"))) {
        RegistarProzora::aktiviraj(d);
        return std::nullopt;
    }
    Funkcije::IzborDatuma();
    // IzborDatuma returns nothing here; the chosen dates are read from the globals after it.
    return Period{P::IntervalOd, P::IntervalDo};
}

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to an
// object's lifetime restores the cursor on early returns and exceptions as well.
Pescani::Pescani() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Pescani::~Pescani() { QApplication::restoreOverrideCursor(); }

std::optional<Magacin> magacin(qint64 id) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_naziv, m_tip FROM magacin WHERE m_id = ?"), {id});
    if (!q.next()) return std::nullopt;
    return Magacin{id, q.value(0).toString(), q.value(1).toInt()};
}

// Gives nothing when the stock window is not open, when no warehouse is chosen in it, or when the
// chosen id is not in the table.
std::optional<Magacin> magacinZaliha() {
    const frmZalihe* z = frmZalihe::instanca();
    if (!z || z->izabraniMagacin() <= 0) return std::nullopt;
    return magacin(z->izabraniMagacin());
}

std::optional<Magacin> trazeniMagacin() {
    auto m = magacinZaliha();
    if (!m) Dijalozi::tekuci().poruka(QStringLiteral("Morate odabrati magacin."));
    return m;
}

// An empty filter yields an empty part without the connecting word, so callers can append the
// result to a statement unconditionally.
DeoUpita Vrste::sa(const QString& spojnica) const {
    if (uslov.isEmpty()) return {};
    return DeoUpita(spojnica + uslov.sql, uslov.vrednosti);
}

Vrste vrsteZaliha() {
    Vrste v;
    if (P::FilterVrste.isEmpty() || P::FilterVrste.vrednosti.isEmpty()) return v;
    // The same ids are used in two conditions: this one on a_vrs is kept for the caller's
    // statement, the next on v_id only fetches the names for the title. With no filter both the
    // condition and the title stay empty.
    v.uslov = Lista::uSpisku(QStringLiteral("a_vrs"), P::FilterVrste.vrednosti);
    const DeoUpita u = Lista::uSpisku(QStringLiteral("v_id"), P::FilterVrste.vrednosti);
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT v_txt FROM vrste WHERE ") + u.sql + QStringLiteral(" ORDER BY v_id"),
                              u.vrednosti);
    QStringList nazivi;
    while (Sql::sledeci(q)) nazivi << q.value(0).toString();
    v.naslov = nazivi.join(QStringLiteral(", "));
    return v;
}

// Walks the register tree downwards one level at a time, with one query per level. If 1 holds 2
// and 3, and 2 holds 4, the ids come out as 4, 2, 3, 1, while red lists the prefixes of 2, 3 and 4
// in the order found.
SpisakRegistara spisakRegistara(qint64 registar, const QString& tekstCvora) {
    SpisakRegistara r;
    QList<qint64> nivo{registar};
    QSet<qint64> videni{registar};
    while (!nivo.isEmpty()) {
        const DeoUpita u = Lista::uSpisku(QStringLiteral("r_nad"), nivo);
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id, r_pref FROM registratori WHERE ") + u.sql +
                                      QStringLiteral(" ORDER BY r_id"),
                                  u.vrednosti);
        QList<qint64> sledeci;
        while (Sql::sledeci(q)) {
            const qint64 id = q.value(0).toLongLong();
            // Skips a register met before. Without this a loop in the parent links would keep the
            // walk going forever; the starting register is in the set from the beginning for the
            // same reason.
            if (videni.contains(id)) continue;
            videni.insert(id);
            sledeci << id;
            r.red += q.value(1).toString() + QStringLiteral(", ");
        }
        // Deeper levels go in front, so a register comes after those below it and the starting one
        // is appended last.
        r.idovi = sledeci + r.idovi;
        nivo = sledeci;
    }
    r.idovi << registar;
    // Only a register with nothing found below it is shown by its tree text. Otherwise red keeps
    // the comma and blank after its last prefix.
    if (r.red.isEmpty()) r.red = tekstCvora;
    return r;
}

SpisakRegistara registriProzora() {
    // Writes the default back to the global, so later readers see "0" too. The tree text stays
    // empty when the window is closed or no node is current.
    if (P::RegID.trimmed().isEmpty()) P::RegID = QStringLiteral("0");
    QString cvor;
    if (const frmRegistratori* f = frmRegistratori::instanca())
        if (f->TreeView1->currentItem()) cvor = f->TreeView1->currentItem()->text(0);
    return spisakRegistara(P::RegID.toLongLong(), cvor);
}

// Runs the statement once and keeps its rows in a temporary table, then returns the same result
// with a query on that table. The columns are matched by position, so r.kolone must list as many
// as the statement selects, in the same order.
Rezultat uTabelu(const Rezultat& r, const QString& tabela) {
    QStringList kolone;
    for (const KolonaListe& k : r.kolone) kolone << Sql::ime(k.polje);
    // An existing table is left as it is, so one table name must always be used with the same
    // columns.
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + tabela + QStringLiteral(" (") +
                kolone.join(QLatin1Char(',')) + QStringLiteral(")"));
    Sql::izvrsi(QStringLiteral("DELETE FROM temp.") + tabela);
    Sql::izvrsi(QStringLiteral("INSERT INTO temp.") + tabela + QStringLiteral(" (") + kolone.join(QLatin1Char(',')) +
                    QStringLiteral(") ") + r.upit.sql,
                r.upit.vrednosti);
    Rezultat t = r;
    // Rows get rising rowids as they are inserted, so sorting by rowid repeats the order of the
    // original statement. The new query has no bound values, while title and columns are carried
    // over.
    t.upit = DeoUpita(QStringLiteral("SELECT ") + kolone.join(QLatin1Char(',')) + QStringLiteral(" FROM temp.") + tabela +
                      QStringLiteral(" ORDER BY rowid"));
    return t;
}

// For three columns and a sum of the last, the statement becomes WITH q(k0,k1,k2) AS (...) SELECT
// total(k2) FROM q. The list must not be empty, and its positions count from 0 and must lie within
// the statement's columns.
QList<QPair<int, double>> zbirovi(const DeoUpita& upit, const QList<int>& kolone) {
    // The statement's columns renamed by position: the sums need no field names.
    QStringList imena, sume;
    const qsizetype n = Sql::imenaKolona(upit.sql).size();
    for (qsizetype i = 0; i < n; ++i) imena << QStringLiteral("k%1").arg(i);
    for (int k : kolone) sume << QStringLiteral("total(k%1)").arg(k);
    QSqlQuery q = Sql::izvrsi(QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (") + upit.sql +
                                  QStringLiteral(") SELECT ") + sume.join(QLatin1Char(',')) + QStringLiteral(" FROM q"),
                              upit.vrednosti);
    QList<QPair<int, double>> z;
    const bool ima = q.next();
    // Each sum is paired with its column position, in the order asked for; 0 stands in if no row
    // is returned.
    for (int i = 0; i < kolone.size(); ++i) z.append({kolone[i], ima ? q.value(i).toDouble() : 0.0});
    return z;
}

frmKartica* predajSaZbirovima(Procedura& p, const QString& vrsta, const Rezultat& r,
                              const Izvestaji::ZaglavljeStampe& z, const QList<QPair<int, double>>& zbir,
                              const QList<int>& podebljani) {
    P::Vrsta = vrsta;
    P::KarSelect = r.upit;
    // The whole statement is in KarSelect, so the separate parts are emptied; leftovers of the
    // previous report would otherwise remain in them.
    P::KarWhere = DeoUpita();
    P::KarOrder = DeoUpita();
    P::KarSmer = DeoUpita();
    Izvestaji::Predaja::Kolone = r.kolone;
    Izvestaji::Predaja::Zaglavlje = z;
    if (!p.korak([] { RegistarProzora::istovari(QStringLiteral("frmKartica")); })) return nullptr;
    P::Naslov = r.naslov;
    frmKartica* f = nullptr;
    // Two outcomes stop here: the step failed, or it ran and gave no window.
    if (!p.korak([&] { f = frmKartica::ucitaj(); }) || !f) return nullptr;
    if (!zbir.isEmpty()) f->postaviZbirove(zbir, podebljani);
    RegistarProzora::aktiviraj(f);
    return f;
}

frmKartica* predaj(Procedura& p, const QString& vrsta, const Rezultat& r, const Izvestaji::ZaglavljeStampe& z,
                   const QList<int>& kolone, const QList<int>& podebljani) {
    // Opens the viewer without totals first, because the totals are taken from the rows it reads
    // while loading.
    frmKartica* f = predajSaZbirovima(p, vrsta, r, z, {}, {});
    if (!f || kolone.isEmpty()) return f;
    const auto zbir = zbiroviPrikazanih(p, *f, r.upit, kolone);
    // By now the viewer has been unloaded, so null is returned in place of f, which must not be
    // used any more.
    if (!zbir) return nullptr;
    f->postaviZbirove(*zbir, podebljani);
    return f;
}

std::optional<QList<QPair<int, double>>> zbiroviPrikazanih(Procedura& p, frmKartica& f, const DeoUpita& upit,
                                                          const QList<int>& kolone) {
    // The viewer's load reads every row once: the totals come from that read, without a run
    // of the report's statement of their own, unless the read did not give them.
    std::optional<QList<QPair<int, double>>> zbir = f.zbiroviCitanja(kolone);
    // The report's statement runs again only when the viewer has no sums to give. If that fails
    // the window is unloaded, so it does not stay open without its totals.
    if (!zbir && !p.korak([&] { zbir = zbirovi(upit, kolone); })) {
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        return std::nullopt;
    }
    return zbir;
}

// An invalid date gives an empty text.
QString datum(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

}  // namespace Okvir
