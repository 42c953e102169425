/*
 * Holds the arithmetic of a receipt and its payments, and the queries behind the window's lists.
 * Typed boxes become a Stavka in procitajStavku, ukupno adds the lines up, enter proposes the
 * missing rest while payments are typed, and povracaji splits the difference between received and
 * due over the payment rows. The functions keep no state between calls: the total due is passed
 * in, and amounts stay unrounded doubles until they are formatted. A refusal is an empty optional
 * with its text in *poruka.
 */
#include "pos/Racun.h"

#include "common/Formati.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"

#include <QSqlQuery>
#include <algorithm>

namespace Pos {

// For example, 3 pieces at 100 with a discount of 10 give 3 * 100 * 0.9 = 270. A negative quantity
// gives a negative value, which lowers the total.
double Stavka::vrednost() const { return kolicina * cena * (1 - rabat / 100); }

double ukupno(const QList<Stavka>& stavke) {
    double s = 0;
    for (const Stavka& x : stavke) s += x.vrednost();
    return s;
}

namespace {

// Text is cut to its column, but desno only pads: a number too wide for its column shifts the rest
// of the line rather than losing digits.
QString levo(const QString& t, int sirina) { return t.left(sirina).leftJustified(sirina); }
QString desno(const QString& t, int sirina) { return t.rightJustified(sirina); }

}  // namespace

QString tekstStavke(const Stavka& s, int decimale) {
    return levo(s.sifra, 8) + QLatin1Char(' ') + levo(s.naziv, 20) + QLatin1Char(' ') +
           desno(Funkcije::BrojZaUnos(s.kolicina), 8) + QLatin1Char(' ') +
           desno(Funkcije::FormatBroja(s.cena, decimale), 11) + QLatin1Char(' ') +
           desno(Funkcije::BrojZaUnos(s.rabat) + QLatin1Char('%'), 5) + QLatin1Char(' ') +
           desno(Funkcije::FormatBroja(s.vrednost(), decimale), 13);
}

std::optional<Stavka> procitajStavku(qint64 artikal, const QString& sifra, const QString& naziv, const QString& kol,
                                     const QString& cena, const QString& rabat, QString* poruka) {
    Stavka s;
    s.artikal = artikal;
    s.sifra = sifra;
    s.naziv = naziv;
    // Each entry ties a box to its range, its name for the message and the field it fills. The
    // entries refer to the parameters and to s, so they are valid only inside this call.
    const struct {
        const QString& tekst;
        UnosBroja::Vrsta vrsta;
        const char* polje;
        double* cilj;
    } polja[] = {{kol, UnosBroja::Vrsta::Iznos, "količina", &s.kolicina},
                 {cena, UnosBroja::Vrsta::Iznos, "cena", &s.cena},
                 {rabat, UnosBroja::Vrsta::Procenat, "popust", &s.rabat}};
    // Stops at the first refused box, so the message concerns one box, in the order quantity,
    // price, discount. The zero quantity is checked after all three, so a bad price is reported
    // before it.
    for (const auto& p : polja) {
        const std::optional<double> b = UnosBroja::broj(p.tekst, p.vrsta, QString::fromUtf8(p.polje), poruka);
        if (!b) return std::nullopt;
        *p.cilj = *b;
    }
    // A line of no quantity sells nothing ("-0" and an empty box read as 0).
    if (s.kolicina == 0) {
        if (poruka) *poruka = porukaNultaKolicina();
        return std::nullopt;
    }
    return s;
}

double primljeno(const QList<Placanje>& placanja) {
    double s = 0;
    for (const Placanje& p : placanja) s += p.iznos;
    return s;
}

// Spaces around the code are ignored, but an empty code is not cash, so a kind without a code gets
// no change.
bool gotovina(const Placanje& p) { return p.sifra.trimmed() == QLatin1String("0"); }

std::optional<QList<double>> povracaji(const QList<Placanje>& placanja, double zaUplatu, QString* poruka) {
    // Amounts are compared to a millionth: sums of typed decimals are not exact.
    constexpr double kTacnost = 1e-6;
    QList<double> l(placanja.size(), 0.0);
    const double ukupnoPrimljeno = primljeno(placanja);
    // Also keeps the division below from dividing by zero.
    if (ukupnoPrimljeno == 0) return l;
    // With 60 and 20 received for 100, the shortfall is -20 and the shares are -15 and -5. Amount
    // minus share then gives 75 and 25, which add up to 100.
    if (ukupnoPrimljeno < zaUplatu - kTacnost) {
        for (qsizetype i = 0; i < placanja.size(); ++i)
            l[i] = placanja[i].iznos * (ukupnoPrimljeno - zaUplatu) / ukupnoPrimljeno;
        return l;
    }
    // A running sum, so the refusal names the row that crosses the total: a card with 70 and then
    // a cheque with 50 against 100 names the cheque. Passing this check also means the cash rows
    // can cover the whole change.
    double bezgotovinski = 0;
    for (const Placanje& p : placanja) {
        if (gotovina(p)) continue;
        bezgotovinski += p.iznos;
        if (bezgotovinski > zaUplatu + kTacnost) {
            if (poruka)
                *poruka = QStringLiteral("Iznos plaćen načinom plaćanja \"") + p.naziv +
                          QStringLiteral("\" prelazi iznos za uplatu. Kusur se vraća samo iz gotovine. "
                                         "Dokument nije snimljen.");
            return std::nullopt;
        }
    }
    double kusur = ukupnoPrimljeno - zaUplatu;
    if (kusur <= kTacnost) return l;
    // With cash rows of 20 and 60 for a total of 50, the change is 30: the first row gives 20, the
    // second 10. Rows of zero or less are skipped, since a negative share would make the remaining
    // change grow.
    for (qsizetype i = 0; i < placanja.size() && kusur > 0; ++i) {
        if (!gotovina(placanja[i]) || placanja[i].iznos <= 0) continue;
        l[i] = std::min(placanja[i].iznos, kusur);
        kusur -= l[i];
    }
    return l;
}

PosleEntera enter(QList<Placanje>& placanja, int red, double zaUplatu) {
    PosleEntera r;
    r.primljeno = primljeno(placanja);
    r.red = red;
    // A row outside the list changes nothing; the sum is still returned, with the same row.
    if (red < 0 || red >= placanja.size()) return r;
    if (red == placanja.size() - 1) {
        r.dalje = true;
        return r;
    }
    r.red = red + 1;
    // For a total of 100 and rows 60, 0, 0, Enter on the first row puts 40 in the second. When the
    // rows already reach the total or exceed it, no amount is changed.
    if (r.primljeno < zaUplatu) {
        // The rest goes on top of what the row holds: the rows then add up to the total.
        placanja[r.red].iznos += zaUplatu - r.primljeno;
        r.primljeno = zaUplatu;
    }
    return r;
}

QString iznosValute(double iznos) {
    const QLocale l = Funkcije::SrpskiLokal();
    return l.toCurrencyString(iznos, l.currencySymbol(), 2);
}

namespace {

// magacin says that the query also selects the two price list columns; it must match the SQL,
// because columns 2 and 3 are read only then.
QList<Unos> spisak(const QString& sql, bool magacin) {
    QList<Unos> l;
    QSqlQuery q = Sql::izvrsi(sql);
    while (Sql::sledeci(q)) {
        Unos u;
        u.id = q.value(0).toLongLong();
        u.naziv = q.value(1).toString();
        if (magacin) {
            u.prodajni = q.value(2).toLongLong();
            u.nabavni = q.value(3).toLongLong();
        }
        l << u;
    }
    return l;
}

}  // namespace

QList<Unos> magacini() {
    return spisak(QStringLiteral("SELECT m_id, ifnull(m_naziv, ''), m_pro, m_nab FROM magacin ORDER BY m_naziv"), true);
}

QList<Unos> cenovnici() {
    // A price list whose c_readonly is NULL counts as editable.
    return spisak(QStringLiteral("SELECT c_id, ifnull(c_naziv, '') FROM cenovnici WHERE NOT ifnull(c_readonly, 0) "
                                 "ORDER BY c_naziv"),
                  false);
}

QList<Unos> partneri() {
    return spisak(QStringLiteral("SELECT p_id, ifnull(p_naziv, '') FROM partneri ORDER BY p_naziv"), false);
}

Artikli artikli() {
    Artikli a;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a_id, ifnull(a_sif, ''), ifnull(a_naziv, '') FROM artikli "
                                             "ORDER BY a_sif, a_naziv"));
    // The three lists grow together in each pass, which keeps one article at one position in all
    // of them.
    while (Sql::sledeci(q)) {
        a.id << q.value(0).toLongLong();
        a.sifre << q.value(1).toString();
        a.nazivi << q.value(2).toString();
    }
    return a;
}

int pozicija(const QList<Unos>& lista, qint64 id) {
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].id == id) return i;
    return -1;
}

// With "100" and "205", typing "2" gives 1, while "9" falls back to 0. An empty text begins every
// entry and so gives 0 as well.
int prvaPocinje(const QStringList& stavke, const QString& tekst) {
    if (stavke.isEmpty()) return -1;
    for (int i = 0; i < stavke.size(); ++i)
        if (stavke[i].startsWith(tekst, Qt::CaseInsensitive)) return i;
    return 0;
}

QString porukaPodesavanja() { return QStringLiteral("Morate podesiti magacin, cene i partnera!"); }
QString porukaBezArtikla() { return QStringLiteral("Morate odabrati artikal!"); }
QString porukaBezStavki() { return QStringLiteral("Račun nema nijednu stavku. Dokument nije snimljen."); }
QString porukaNultaKolicina() { return QStringLiteral("Količina mora biti broj različit od nule."); }

}  // namespace Pos
