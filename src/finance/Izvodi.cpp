/*
 * Carries a bank statement from the izvodi and kartice tables into a working table of this
 * process, lets the editor change it there, and writes it back in one save. citaj gives the header
 * and a version text, ucitajStavke fills the working table, and the grid and entry line functions
 * then touch that table alone. snimi compares the version again, replaces the stored card entries
 * with the working items, and rebuilds the totals and the register's chain of balances. The steps
 * share tmpkar(), so the items must be loaded before they are shown, edited or saved. The last
 * part places the editor's controls for a given window size.
 */
#include "finance/Izvodi.h"

#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "finance/BrojNaloga.h"
#include "finance/Reference.h"
#include "stock/Dokumenti.h"

#include <QSqlQuery>
#include <algorithm>

namespace P = Promenljive;

namespace Izvodi {

namespace {

// An invalid date becomes a null value, so the column is stored empty instead of holding an empty
// text. A valid one is ISO text, the form citaj parses back and the one that sorts by date as
// plain text.
QVariant datum(const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); }

// The column of the working table a grid column writes.
QString poljeKolone(int kolona) {
    switch (kolona) {
    case kOpis: return QStringLiteral("t_opis");
    case kDuguje: return QStringLiteral("t_duguje");
    case kPotrazuje: return QStringLiteral("t_potrazuje");
    // The empty name marks a column the grid may not write; upisiCeliju leaves without touching
    // the table when it gets one.
    default: return {};
    }
}

}  // namespace

namespace {
// An item's partner as the grid shows it: a partner deleted since is named as missing.
const QString kPartnerKolona =
    QStringLiteral("CASE WHEN partneri.p_id IS NULL AND ifnull(t_par, 0) <> 0 THEN '(obrisan)' ELSE p_naziv END");
}  // namespace

// The process number keeps the items of instances working on the same database apart: ProcesID 7
// works on tmpkar7. The name is joined into the SQL text because a table name cannot be bound as a
// value.
QString tmpkar() { return Sql::ime(QStringLiteral("tmpkar") + QString::number(P::ProcesID)); }

// ---------------------------------------------------------------------------------------
// Loading

QList<Partner> partneri() {
    QList<Partner> l;
    // The id breaks ties between partners of the same name, so their list positions stay the same
    // from one read to the next. A partner without a name is listed with an empty text.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_id, ifnull(p_naziv, '') FROM partneri ORDER BY p_naziv, p_id"));
    while (Sql::sledeci(q)) l.append({q.value(0).toLongLong(), q.value(1).toString()});
    return l;
}

int pozicija(const QList<Partner>& l, qint64 id) {
    for (int i = 0; i < l.size(); ++i)
        if (l[i].id == id) return i;
    return -1;
}

Stari citaj(qint64 izvod) {
    Stari s;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT i_broj, i_dat, i_reg, ") + Dokumenti::verzijaIzvoda() +
                                  QStringLiteral(" FROM izvodi WHERE i_id = ?"),
                              {izvod});
    // No such row leaves postoji false, which snimi takes as a statement deleted elsewhere.
    if (!Sql::sledeci(q)) return s;
    s.postoji = true;
    s.broj = q.value(0).toString();
    s.datum = QDate::fromString(q.value(1).toString(), Qt::ISODate);
    s.registar = q.value(2).toLongLong();
    // What a save elsewhere rewrites, as the registers list also reads it.
    s.verzija = q.value(3).toString();
    return s;
}

void ucitajStavke(qint64 izvod) {
    const QString t = tmpkar();
    // Emptied before the id is looked at, so a new statement does not start with items left from
    // the one opened before it.
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + t);
    if (izvod <= 0) return;
    // The entries' time k_vre is not carried over, since the save gives the entries a new one.
    // Reading by k_id keeps the stored order for the grid, which sorts by t_id.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + t +
                    QStringLiteral(" (t_dat, t_val, t_opis, t_duguje, t_potrazuje, t_kurs, t_par, t_nap) "
                                   "SELECT k_dat, k_val, k_opis, k_duguje, k_potrazuje, k_kurs, k_par, k_nap "
                                   "FROM kartice WHERE k_izvod = ? ORDER BY k_id"),
                {izvod});
}

double kurs() { return Funkcije::KursValute(P::InoValuta); }

// Called again by snimi, whose result is held against the set read at opening to tell a partner
// deleted since then from one already missing.
QSet<qint64> nedostajuciPartneri() {
    return Reference::nedostaju(tmpkar(), QStringLiteral("t_par"), QStringLiteral("partneri"), QStringLiteral("p_id"));
}

QString porukaNedostajuPartneri() {
    return QStringLiteral("Partner neke od stavki je obrisan. Te stavke ostaju upisane kako jesu, bez partnera u spisku.");
}

// ---------------------------------------------------------------------------------------
// The item grid

QList<KolonaListe> kolone() {
    // The order must follow the enum Kolona and the SELECT in upit(), because a column is
    // addressed by its position. PARTNER repeats the expression of the SELECT, so both mean the
    // same shown text.
    return {
        {QStringLiteral("t_id"), VrstaKolone::Broj, QStringLiteral("t_id"), {}},
        {QStringLiteral("DATUM"), VrstaKolone::Datum, QStringLiteral("t_dat"), {}},
        {QStringLiteral("VALUTA"), VrstaKolone::Datum, QStringLiteral("t_val"), {}},
        {QStringLiteral("OPIS"), VrstaKolone::Tekst, QStringLiteral("t_opis"), {}},
        {QStringLiteral("DUGUJE"), VrstaKolone::Broj, QStringLiteral("t_duguje"), {}},
        {QStringLiteral("POTRAŽUJE"), VrstaKolone::Broj, QStringLiteral("t_potrazuje"), {}},
        {QStringLiteral("KURS"), VrstaKolone::Broj, QStringLiteral("t_kurs"), {}},
        {QStringLiteral("PARTNER"), VrstaKolone::Tekst, kPartnerKolona, {}},
        {QStringLiteral("t_par"), VrstaKolone::Broj, QStringLiteral("t_par"), {}},
        {QStringLiteral("NAPOMENA"), VrstaKolone::Memo, QStringLiteral("t_nap"), {}},
    };
}

UpitListe upit() {
    const QString t = tmpkar();
    UpitListe u;
    // The left join keeps items with no partner or a deleted one. With an inner join they would
    // vanish from the grid while still being in the table the save reads.
    u.select = DeoUpita(QStringLiteral("SELECT t_id, t_dat AS DATUM, t_val AS VALUTA, t_opis AS OPIS, t_duguje AS DUGUJE, "
                                       "t_potrazuje AS \"POTRAŽUJE\", t_kurs AS KURS, ") + kPartnerKolona +
                        QStringLiteral(" AS PARTNER, t_par, "
                                       "t_nap AS NAPOMENA FROM ") +
                        t + QStringLiteral(" LEFT JOIN partneri ON ") + t + QStringLiteral(".t_par = partneri.p_id"));
    u.order = DeoUpita(QStringLiteral(" ORDER BY t_id"));
    return u;
}

// Must agree with poljeKolone: a column allowed here but without a field there would lose the
// typed value with no message.
bool kolonaMenja(int kolona) { return kolona == kOpis || kolona == kDuguje || kolona == kPotrazuje; }

void upisiCeliju(qint64 stavka, int kolona, const QVariant& vrednost) {
    const QString polje = poljeKolone(kolona);
    if (polje.isEmpty()) return;
    // The column name comes from the fixed set in poljeKolone, never from typed text; the value
    // and the id are bound. The value is written as given, so an amount must already be a number
    // here.
    Sql::promeni(QStringLiteral("UPDATE %1 SET %2 = ? WHERE t_id = ?").arg(tmpkar(), polje), {vrednost, stavka});
}

// Removes the working item alone. A stored card entry stays until snimi replaces the statement's
// entries.
void obrisi(qint64 stavka) { Sql::promeni(QStringLiteral("DELETE FROM %1 WHERE t_id = ?").arg(tmpkar()), {stavka}); }

// ---------------------------------------------------------------------------------------
// The description list

DeoUpita upitDokumenata(qint64 partner) {
    // The left joins keep the partner's card entries that belong to no statement; their i_id comes
    // back null, and dokumenti then leaves the label empty. Entries of one date follow their time,
    // then their id.
    return DeoUpita(QStringLiteral("SELECT k_opis, k_duguje, k_potrazuje, k_dat, k_val, i_id, r_pref, i_broj "
                                   "FROM (kartice LEFT JOIN izvodi ON kartice.k_izvod = izvodi.i_id) "
                                   "LEFT JOIN registratori ON izvodi.i_reg = registratori.r_id "
                                   "WHERE k_par = ? ORDER BY k_dat, k_vre, k_id"),
                    {partner});
}

QList<Dokument> dokumenti(qint64 partner) {
    QList<Dokument> l;
    const DeoUpita u = upitDokumenata(partner);
    QSqlQuery q = Sql::izvrsi(u.sql, u.vrednosti);
    // Keeps the number of decimals within 0 to 10 whatever the setting holds. With 2 decimals
    // 0.125 becomes 0.12 and 0.375 becomes 0.38.
    const int dec = std::clamp<int>(P::Decimale, 0, 10);
    while (Sql::sledeci(q)) {
        Dokument d;
        d.opis = q.value(0).toString();
        d.duguje = JetCompat::roundHalfEven(q.value(1).toDouble(), dec);
        d.potrazuje = JetCompat::roundHalfEven(q.value(2).toDouble(), dec);
        d.datum = q.value(3).isNull() ? QString() : Funkcije::FormatDatuma(q.value(3));
        d.valuta = q.value(4).isNull() ? QString() : Funkcije::FormatDatuma(q.value(4));
        // Tests the joined statement's id, not its number, so a statement without a number still
        // gets its label. Prefix "A" and number 12 give "(A12)".
        if (!q.value(5).isNull())
            d.oznaka = QLatin1Char('(') + q.value(6).toString() + q.value(7).toString() + QLatin1Char(')');
        l.append(d);
    }
    return l;
}

QString linija(const Dokument& d) {
    // Each value right-aligned in its width; a longer one is shown whole.
    return QStringLiteral("%1%2%3%4%5")
        .arg(d.datum, 11)
        .arg(d.valuta, 11)
        .arg(d.opis + QLatin1Char(' ') + d.oznaka, 27)
        .arg(Funkcije::BrojZaUnos(d.duguje), 9)
        .arg(Funkcije::BrojZaUnos(d.potrazuje), 9);
}

// ---------------------------------------------------------------------------------------
// Adding an item

Provera proveri(const Unos& u) {
    auto duzina = [](const QString& polje, int najvise) {
        return QStringLiteral("Polje \"") + polje + QStringLiteral("\" može imati najviše ") + QString::number(najvise) +
               QStringLiteral(" znakova.");
    };
    // The limit itself is allowed: 30 characters pass, 31 are refused. The checks stop at the
    // first failure, so the message and the field returned belong together.
    if (u.opis.size() > kNajviseOpisa) return {duzina(QStringLiteral("Opis"), kNajviseOpisa), Polje::Opis};
    if (u.napomena.size() > kNajviseNapomene) return {duzina(QStringLiteral("Napomena"), kNajviseNapomene), Polje::Napomena};
    QString poruka;
    if (!UnosBroja::broj(u.duguje, UnosBroja::Vrsta::Iznos, QStringLiteral("Duguje"), &poruka, std::nullopt))
        return {poruka, Polje::Duguje};
    if (!UnosBroja::broj(u.potrazuje, UnosBroja::Vrsta::Iznos, QStringLiteral("Potražuje"), &poruka, std::nullopt))
        return {poruka, Polje::Potrazuje};
    if (!UnosBroja::broj(u.kurs, UnosBroja::Vrsta::Kurs, QStringLiteral("Kurs"), &poruka, std::nullopt))
        return {poruka, Polje::Kurs};
    // An empty message is what dodaj takes as accepted.
    return {};
}

qint64 dodaj(const Unos& u) {
    // Checked again here even if the caller has done so, because the three texts are dereferenced
    // below without a test of their own.
    const Provera p = proveri(u);
    if (!p.poruka.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, p.poruka);
    const double d = *UnosBroja::procitaj(u.duguje);
    const double c = *UnosBroja::procitaj(u.potrazuje);
    const double k = *UnosBroja::procitaj(u.kurs);
    // The one date serves as both the item's date and its due date. On saving, the due date is
    // kept, while the entry's date is replaced by the statement's.
    return Sql::ubaci(QStringLiteral("INSERT INTO ") + tmpkar() +
                          QStringLiteral(" (t_dat, t_val, t_opis, t_duguje, t_potrazuje, t_kurs, t_par, t_nap) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {datum(u.datum), datum(u.datum), u.opis, d, c, k, u.partner, u.napomena});
}

// ---------------------------------------------------------------------------------------
// Saving

std::optional<qint64> broj(const QString& tekst) { return BrojNaloga::procitaj(tekst); }

QString porukaNeupisaneStavke() {
    return QStringLiteral("Uneta stavka nije upisana u izvod. Da li želite da izađete bez nje?");
}

QString porukaBroja() { return QStringLiteral("Broj izvoda mora biti ceo broj. Izvod nije snimljen."); }

// The refusals come before the first change to izvodi or kartice. Keep that order: a check moved
// below the header's INSERT or UPDATE would refuse a save already half done.
Rezultat snimi(const Snimak& s) {
    const QString nijeSnimljen = QStringLiteral(" Izvod nije snimljen.");
    Rezultat r;
    qint64 registar = s.registar;
    QString stariNaziv;
    if (!s.nov) {
        const Stari st = citaj(s.id);
        // The version is read anew inside the write and compared with the one from opening; a
        // difference means the entries about to be deleted are not those the user saw.
        if (!st.postoji || st.verzija != s.verzija) throw Snimanje::Odbijeno(Snimanje::porukaIzmenjenMeduvremenu());
        // The stored register replaces the one passed in. The UPDATE below does not change i_reg,
        // so the balances must be chained for the register the statement really belongs to.
        registar = st.registar;
    } else if (Sql::vrednost(QStringLiteral("SELECT 1 FROM registratori WHERE r_id = ?"), {registar}).isNull()) {
        throw Snimanje::Odbijeno(QStringLiteral("Registrator je u međuvremenu obrisan.") + nijeSnimljen);
    }
    const QString t = tmpkar();
    // Has to run before the old entries are deleted, since a working table short of items would
    // otherwise replace the full set.
    Snimanje::proveriProcitaneStavke(t, s.stavkiUMrezi);
    // Only a partner deleted since the editor opened: one already missing then stays named.
    if (Reference::nestaloPosleOtvaranja(nedostajuciPartneri(), s.bezPartneraPriOtvaranju))
        throw Snimanje::Odbijeno(QStringLiteral("Partner stavke je u međuvremenu obrisan.") + nijeSnimljen);

    // A number left as proposed is the register's next one as it stands now.
    qint64 b = 0;
    // The comparison is of text: with "15" proposed, " 15 " still counts as left alone and may be
    // stored as 16 if 15 was taken meanwhile. "015" counts as typed by the user and is stored as
    // 15.
    if (s.nov && s.predlozeniBroj && s.broj.trimmed() == *s.predlozeniBroj) {
        b = Registri::sledeciBrojUUpisu(QStringLiteral("fin"), registar).toLongLong();
    } else {
        const std::optional<qint64> v = broj(s.broj);
        if (!v) throw Snimanje::Odbijeno(porukaBroja());
        b = *v;
    }
    // The opening balance as stored before anything changes: whichever statement is first
    // after the save carries it on.
    const double pocetno = Dokumenti::pocetnoStanjeIzvoda(registar);
    // Prefix and number as one name for the log. The ifnull calls matter because joining text with
    // a null gives null, which would lose the whole name.
    const QString naziv = QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(i_broj, '') FROM izvodi "
                                         "LEFT JOIN registratori ON izvodi.i_reg = registratori.r_id WHERE i_id = ?");
    if (s.nov) {
        // The totals start at 0 and are filled once the entries are in. i_proc is set here only; a
        // later change of the statement leaves it as it was.
        r.id = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_broj, i_dat, i_reg, i_duguje, i_potrazuje, i_proc) "
                                         "VALUES (?, ?, ?, 0.0, 0.0, ?)"),
                          {b, datum(s.datum), registar, P::ProcesID});
        Funkcije::UpisiLog(QStringLiteral("Otvoren novi izvod(") + Sql::vrednost(naziv, {r.id}).toString() +
                           QStringLiteral(") id=") + QString::number(r.id));
    } else {
        r.id = s.id;
        // Read before the UPDATE, so the log names the statement by the number it had before this
        // change.
        stariNaziv = Sql::vrednost(naziv, {r.id}).toString();
        Sql::promeni(QStringLiteral("UPDATE izvodi SET i_broj = ?, i_dat = ?, i_duguje = 0.0, i_potrazuje = 0.0 WHERE i_id = ?"),
                     {b, datum(s.datum), r.id});
        Sql::promeni(QStringLiteral("DELETE FROM kartice WHERE k_izvod = ?"), {r.id});
        Funkcije::UpisiLog(QStringLiteral("Izmena izvoda(") + stariNaziv + QStringLiteral(") id=") + QString::number(r.id) +
                           QStringLiteral(", obrisan stari dokument"));
    }
    r.broj = QString::number(b);
    // The three bound values are the statement's id, its date and the save's time, the same for
    // each entry; an item's own t_dat is not used. Inserting by t_id keeps the grid's order for
    // the next load, which reads by k_id.
    Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_izvod, k_par, k_dat, k_val, k_vre, k_kurs, k_opis, k_duguje, "
                               "k_potrazuje, k_nap) SELECT ?, t_par, ?, t_val, ?, t_kurs, t_opis, t_duguje, t_potrazuje, "
                               "t_nap FROM ") +
                    t + QStringLiteral(" ORDER BY t_id"),
                {r.id, datum(s.datum), s.vreme});
    // Summed from the entries just written, so it must follow the INSERT: debits of 100 and 50.5
    // give i_duguje 150.5. A sum over no rows is null, and ifnull turns it into 0 for a statement
    // without items.
    Sql::promeni(QStringLiteral("UPDATE izvodi SET i_duguje = (SELECT ifnull(sum(k_duguje), 0) FROM kartice WHERE k_izvod = ?), "
                                "i_potrazuje = (SELECT ifnull(sum(k_potrazuje), 0) FROM kartice WHERE k_izvod = ?) "
                                "WHERE i_id = ?"),
                 {r.id, r.id, r.id});
    // Comes last because the entries and totals must be in place, and takes the opening balance
    // read before they changed.
    Dokumenti::ulancajIzvode(registar, pocetno);
    return r;
}

// ---------------------------------------------------------------------------------------
// Layout

const QHash<QString, Mesto>& dizajn() {
    // Each place is left, top, width and height in twips. The table is built once, at the first
    // call, and shared by reference.
    static const QHash<QString, Mesto> d = {
        {QStringLiteral("Label1"), {0, 0, 3375, 255}},
        {QStringLiteral("Label3(0)"), {0, 285, 975, 285}},
        {QStringLiteral("Text1(0)"), {960, 240, 1215, 285}},
        {QStringLiteral("Label3(1)"), {0, 525, 975, 285}},
        {QStringLiteral("DTPicker1"), {960, 480, 1215, 285}},
        {QStringLiteral("Label3(3)"), {0, 765, 975, 285}},
        {QStringLiteral("Text1(2)"), {960, 720, 1215, 285}},
        {QStringLiteral("Label2(0)"), {780, 1800, 735, 255}},
        {QStringLiteral("Combo1"), {1560, 1800, 7320, 315}},
        {QStringLiteral("Check1"), {480, 2160, 1095, 255}},
        {QStringLiteral("Combo2"), {1560, 2160, 7320, 330}},
        {QStringLiteral("Label2(2)"), {120, 2520, 1575, 255}},
        {QStringLiteral("Text3(0)"), {1560, 2520, 960, 285}},
        {QStringLiteral("Label2(3)"), {2580, 2520, 75, 255}},
        {QStringLiteral("Text3(1)"), {2715, 2520, 960, 285}},
        {QStringLiteral("Label2(1)"), {600, 2880, 855, 255}},
        {QStringLiteral("txtNapomena"), {1560, 2880, 5055, 285}},
        {QStringLiteral("cmdSnimiStavku"), {6720, 2880, 1095, 300}},
        {QStringLiteral("cmdBrisiStavku"), {7800, 2880, 1095, 300}},
        {QStringLiteral("DataGrid1"), {120, 3240, 8775, 4575}},
        {QStringLiteral("cmdSnimi"), {7440, 7920, 735, 615}},
        {QStringLiteral("cmdOdustani"), {8160, 7920, 735, 615}},
    };
    return d;
}

QHash<QString, Mesto> raspored(double W, double H) {
    // Works on a copy, so the design stays as it is; controls not named below keep their design
    // place.
    QHash<QString, Mesto> m = dizajn();
    auto nn = [](double v) { return std::max(0.0, v); };
    for (const char* c : {"Combo1", "Combo2"}) {
        Mesto& k = m[QString::fromLatin1(c)];
        // Stretches to 80 short of the right edge: for W = 9000 the width is 9000 - 1560 - 80 =
        // 7360.
        k.sirina = nn(W - k.levo - 80);
    }
    // These references stay valid because the later lookups find keys that already exist.
    // Inserting a new key while they are in use could move the entries.
    Mesto& nap = m[QStringLiteral("txtNapomena")];
    Mesto& upisi = m[QStringLiteral("cmdSnimiStavku")];
    Mesto& brisi = m[QStringLiteral("cmdBrisiStavku")];
    // The note takes what the two buttons leave. For W = 9000 it is 9000 - 1560 - 1095 - 1095 - 80
    // = 5170 wide, the buttons start at 6730 and 7825, and the row ends at 8920.
    nap.sirina = nn(W - nap.levo - brisi.sirina - upisi.sirina - 80);
    upisi.levo = nap.levo + nap.sirina;
    brisi.levo = upisi.levo + upisi.sirina;
    Mesto& g = m[QStringLiteral("DataGrid1")];
    Mesto& snimi = m[QStringLiteral("cmdSnimi")];
    Mesto& izlaz = m[QStringLiteral("cmdOdustani")];
    // The 160 is a gap of 80 above the bottom buttons and 80 below them. For H = 8600 the grid is
    // 8600 - 3240 - 615 - 160 = 4585 high, the buttons start at 7905 and end at 8520.
    g.visina = nn(H - g.vrh - snimi.visina - 160);
    g.sirina = nn(W - 2 * g.levo);
    // Both bottom buttons are given room by the width of the first: for W = 9000 they start at
    // 7450 and 8185.
    snimi.levo = nn(W - 2 * snimi.sirina - 80);
    izlaz.levo = snimi.levo + snimi.sirina;
    // Follows the grid's height after it was limited to 0, so in a very low window the buttons
    // stop at 3320, under the grid's top edge, instead of moving up over the entry line.
    snimi.vrh = izlaz.vrh = g.vrh + g.visina + 80;
    return m;
}

}  // namespace Izvodi
