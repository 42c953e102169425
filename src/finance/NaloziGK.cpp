/*
 * Moves a posting order between the stored tables and a per-process working table, where its lines
 * are edited until they are saved. Opening a stored order runs isprazni, prepisiStavke and citaj,
 * and nedostajuci notes which named rows were already gone. While the editor is open, a typed line
 * goes through proveri and dodaj, cell edits go through upisiCeliju, and the grid and the totals
 * read the same working table. Saving with snimi compares the noted state with the present one,
 * then replaces the stored lines with the working ones in one transaction.
 */
#include "finance/NaloziGK.h"

#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "documents/StavkeDokumenta.h"
#include "finance/BrojNaloga.h"
#include "finance/Reference.h"

#include <QSqlQuery>

namespace P = Promenljive;

namespace NaloziGK {

namespace {

// Starts with a space because it is appended to a complete sentence in the refusals of snimi.
const QString kNijeSnimljen = QStringLiteral(" Nalog nije snimljen.");

// What a line names as the grid shows it: a row deleted since is named as missing.
const char* const kIzrazKonta =
    "CASE WHEN kontniplan.k_id IS NULL AND ifnull(tmp.t_konto, 0) <> 0 THEN '(obrisan)' ELSE kontniplan.k_konto END";
// An id of 0 or null means the line names no partner: it falls to ELSE, where the unmatched join
// yields null and the cell stays empty. Only a nonzero id without its row shows as deleted. The
// account and currency expressions work the same way.
const char* const kIzrazPartnera =
    "CASE WHEN partneri.p_id IS NULL AND ifnull(tmp.t_partner, 0) <> 0 THEN '(obrisan)' ELSE partneri.p_naziv END";
const char* const kIzrazValute =
    "CASE WHEN valute.v_id IS NULL AND ifnull(tmp.t_valuta, 0) <> 0 THEN '(obrisana)' ELSE valute.v_sif END";

// Reads by position, so the query must select the id first and the text second.
QList<Stavka> stavke(const QString& sql) {
    QList<Stavka> l;
    QSqlQuery q = Sql::izvrsi(sql);
    while (Sql::sledeci(q)) l.append({q.value(0).toLongLong(), q.value(1).toString()});
    return l;
}

// A line's column as the working table names it, for the editable grid columns.
QString poljeKolone(int kolona) {
    // The empty result for other columns is what makes them read-only: izmenljiva and upisiCeliju
    // both decide by it. A column made editable needs its case here and nowhere else in this code.
    switch (kolona) {
    case kOpis: return QStringLiteral("t_opis");
    case kDuguje: return QStringLiteral("t_duguje");
    case kPotrazuje: return QStringLiteral("t_potrazuje");
    case kKurs: return QStringLiteral("t_kurs");
    case kDevDuguje: return QStringLiteral("t_devduguje");
    case kDevPotrazuje: return QStringLiteral("t_devpotrazuje");
    case kNapomena: return QStringLiteral("t_nap");
    default: return {};
    }
}

}  // namespace

// The process id in the name keeps the lines of two running programs apart.
QString tabela() { return Sql::ime(QStringLiteral("tmpgknal%1").arg(P::ProcesID)); }

Liste liste() {
    Liste l;
    // Null codes and names become empty text, and k_id breaks ties, so accounts with equal codes
    // keep a fixed order.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT k_id, ifnull(k_konto, ''), ifnull(k_opis, '') FROM kontniplan "
                                             "ORDER BY k_konto, k_id"));
    while (Sql::sledeci(q)) l.konta.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    l.partneri = stavke(QStringLiteral("SELECT p_id, ifnull(p_naziv, '') FROM partneri ORDER BY p_naziv, p_id"));
    l.valute = stavke(QStringLiteral("SELECT v_id, ifnull(v_sif, '') FROM valute ORDER BY v_sif, v_id"));
    return l;
}

void isprazni() { Sql::izvrsi(QStringLiteral("DELETE FROM ") + tabela()); }

// Adds to whatever the working table holds, so isprazni must run first or lines of another order
// would be saved with this one. t_id is not listed and is left to the table to assign; inserting
// by s_id lets the grid and the save, which both sort by t_id, keep the stored order.
void prepisiStavke(qint64 nalog) {
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + tabela() +
                    QStringLiteral(" (t_konto, t_partner, t_opis, t_duguje, t_potrazuje, t_valuta, t_kurs, t_devduguje, "
                                   "t_devpotrazuje, t_nap) SELECT s_konto, s_partner, s_txt, s_duguje, s_potrazuje, "
                                   "s_valuta, s_kurs, s_devduguje, s_devpotrazuje, s_nap FROM stavkenaloga "
                                   "WHERE s_nalog = ? ORDER BY s_id"),
                {nalog});
}

Zaglavlje citaj(qint64 nalog) {
    Zaglavlje z;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT ifnull(d_broj, ''), d_dat, ifnull(d_nap, ''), d_nalgkps, d_verzija "
                                             "FROM dokumenti WHERE d_id = ?"),
                              {nalog});
    // An order that is gone returns the defaults, with postoji false, not an error.
    if (!Sql::sledeci(q)) return z;
    z.postoji = true;
    z.broj = q.value(0).toString();
    // Text that is not an ISO date gives an invalid QDate, not a failure.
    z.datum = QDate::fromString(q.value(1).toString(), Qt::ISODate);
    z.napomena = q.value(2).toString();
    // A null flag reads as 0, so it counts as not set.
    z.pocetno = q.value(3).toLongLong() != 0;
    // The editor must hand this value back in Nalog::verzija; snimi uses it to notice a change
    // made meanwhile.
    z.verzija = q.value(4).toLongLong();
    return z;
}

// Runs twice in an order's life, at the opening and again inside snimi. It reads the working lines
// as they are at that moment, so lines added since are covered too.
Nedostajuci nedostajuci() {
    Nedostajuci n;
    n.konta = Reference::nedostaju(tabela(), QStringLiteral("t_konto"), QStringLiteral("kontniplan"), QStringLiteral("k_id"));
    n.partneri = Reference::nedostaju(tabela(), QStringLiteral("t_partner"), QStringLiteral("partneri"), QStringLiteral("p_id"));
    n.valute = Reference::nedostaju(tabela(), QStringLiteral("t_valuta"), QStringLiteral("valute"), QStringLiteral("v_id"));
    return n;
}

QString porukaNedostaju() {
    return QStringLiteral("Konto, partner ili valuta neke od stavki je obrisan. Te stavke ostaju upisane kako jesu.");
}

QString porukaNeupisaneStavke() {
    return QStringLiteral("Uneta stavka nije upisana u nalog. Da li želite da izađete bez nje?");
}

std::optional<double> kurs(qint64 valuta, const QDate& datum) { return Urednik::kursNaDanAkoIma(valuta, datum); }

Ukupno ukupno() {
    // total() gives 0 over no rows or only nulls, where sum() would give null. The two foreign
    // sums add the amounts of all currencies together.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT total(t_duguje), total(t_potrazuje), total(t_devduguje), "
                                             "total(t_devpotrazuje) FROM ") +
                              tabela());
    Ukupno u;
    if (Sql::sledeci(q)) {
        u.duguje = q.value(0).toDouble();
        u.potrazuje = q.value(1).toDouble();
        u.devDuguje = q.value(2).toDouble();
        u.devPotrazuje = q.value(3).toDouble();
    }
    return u;
}

// Stops at the first refusal, in the order account, texts, amounts, and returns the message with
// its field and an empty line. An empty poruka is the sign of success.
Provera proveri(const Unos& u) {
    Provera p;
    if (!u.konto) return {QStringLiteral("Morate odabrati konto!"), Polje::Konto, {}};
    const struct {
        const QString& tekst;
        const char* naziv;
        Polje polje;
    } tekstovi[] = {{u.opis, "Opis knjiženja", Polje::Opis}, {u.napomena, "Napomena", Polje::Napomena}};
    // The length counts UTF-16 units, as QString does: 255 pass, 256 are refused.
    for (const auto& t : tekstovi)
        if (t.tekst.size() > kNajduziTekst)
            return {QStringLiteral("Polje \"") + QString::fromUtf8(t.naziv) + QStringLiteral("\" može imati najviše ") +
                        QString::number(kNajduziTekst) + QStringLiteral(" znakova."),
                    t.polje, {}};
    // The table below points into this line, so each number read lands straight in the result. A
    // refusal returns a fresh Provera, so a half-filled line never gets out.
    Linija& l = p.linija;
    const struct {
        const QString& tekst;
        const char* naziv;
        Polje polje;
        double* vrednost;
    } brojevi[] = {{u.duguje, "Duguje", Polje::Duguje, &l.duguje},
                   {u.potrazuje, "Potražuje", Polje::Potrazuje, &l.potrazuje},
                   {u.kurs, "Kurs", Polje::Kurs, &l.kurs},
                   {u.devDuguje, "Dev.duguje", Polje::DevDuguje, &l.devDuguje},
                   {u.devPotrazuje, "Dev.potražuje", Polje::DevPotrazuje, &l.devPotrazuje}};
    for (const auto& b : brojevi) {
        QString poruka;
        // A line's rate is more than 0: a rate of 0 is no rate.
        const std::optional<double> v =
            UnosBroja::broj(b.tekst, b.polje == Polje::Kurs ? UnosBroja::Vrsta::Kurs : UnosBroja::Vrsta::Iznos,
                            QString::fromUtf8(b.naziv), &poruka, std::nullopt);
        if (!v) return {poruka, b.polje, {}};
        *b.vrednost = *v;
    }
    l.konto = *u.konto;
    l.partner = u.partner;
    l.valuta = u.valuta;
    l.opis = u.opis;
    l.napomena = u.napomena;
    return p;
}

// Does no checks of its own: it expects the line that proveri filled. The bound values must stay
// in the order of the column list.
qint64 dodaj(const Linija& l) {
    return Sql::ubaci(QStringLiteral("INSERT INTO ") + tabela() +
                          QStringLiteral(" (t_konto, t_partner, t_opis, t_duguje, t_potrazuje, t_valuta, t_kurs, "
                                         "t_devduguje, t_devpotrazuje, t_nap) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {l.konto, l.partner, l.opis, l.duguje, l.potrazuje, l.valuta, l.kurs, l.devDuguje, l.devPotrazuje,
                       l.napomena});
}

void obrisi(qint64 red) { Sql::izvrsi(QStringLiteral("DELETE FROM ") + tabela() + QStringLiteral(" WHERE t_id = ?"), {red}); }

std::optional<QString> devizni(const QString& iznos, const QString& kurs, int decimale) {
    // The rate is tested as the division reads it, so 0,85 computes.
    const std::optional<double> k = UnosBroja::procitaj(kurs);
    // Tested before the division, so a missing or zero rate gives no amount at all.
    if (!k || *k == 0) return std::nullopt;
    const std::optional<double> a = UnosBroja::procitaj(iznos);
    if (!a) return std::nullopt;
    // With decimale 2 the result keeps 4 places: 100 at a rate of 3 becomes 33.3333. The clamp
    // limits decimale to 0 to 10, so at most 20 places are asked for, and a negative setting
    // counts as 0.
    const double v = JetCompat::roundHalfEven(*a / *k, 2 * std::clamp(int(decimale), 0, 10));
    // A very large amount over a tiny rate can overflow to infinity, which must not reach the
    // entry field.
    if (!std::isfinite(v)) return std::nullopt;
    return Funkcije::BrojZaUnos(v);
}

QList<KolonaListe> kolone() {
    using V = VrstaKolone;
    // The rows must stand in the order of the enum Kolona and of the SELECT in upit, since columns
    // are addressed by position: KONTO is fifth, matching kKontoSif = 4. The expressions use the
    // alias tmp and the joined table names, so they hold only inside that query.
    const struct {
        const char* polje;
        V vrsta;
        const char* izraz;
    } k[] = {{"t_id", V::Tekst, "tmp.t_id"},
             {"t_konto", V::Tekst, "tmp.t_konto"},
             {"t_partner", V::Tekst, "tmp.t_partner"},
             {"t_valuta", V::Tekst, "tmp.t_valuta"},
             {"KONTO", V::Tekst, kIzrazKonta},
             {"PARTNER", V::Tekst, kIzrazPartnera},
             {"OPIS", V::Tekst, "tmp.t_opis"},
             {"DUGUJE", V::Broj, "tmp.t_duguje"},
             {"POTRAZUJE", V::Broj, "tmp.t_potrazuje"},
             {"VALUTA", V::Tekst, kIzrazValute},
             {"KURS", V::Broj, "tmp.t_kurs"},
             {"DEV_DUGUJE", V::Broj, "tmp.t_devduguje"},
             {"DEV_POTRAZUJE", V::Broj, "tmp.t_devpotrazuje"},
             {"NAPOMENA", V::Tekst, "tmp.t_nap"}};
    QList<KolonaListe> l;
    for (const auto& c : k) l.append({QString::fromLatin1(c.polje), c.vrsta, QString::fromLatin1(c.izraz), {}});
    return l;
}

UpitListe upit() {
    UpitListe u;
    // The left joins keep lines without a partner or currency, and lines whose row was deleted. An
    // inner join would hide them from the grid although the save still writes them.
    u.select = DeoUpita(
        QStringLiteral("SELECT tmp.t_id AS t_id, tmp.t_konto AS t_konto, tmp.t_partner AS t_partner, tmp.t_valuta AS "
                       "t_valuta, ") +
        QLatin1String(kIzrazKonta) + QStringLiteral(" AS KONTO, ") + QLatin1String(kIzrazPartnera) +
        QStringLiteral(" AS PARTNER, tmp.t_opis AS OPIS, tmp.t_duguje AS DUGUJE, tmp.t_potrazuje AS POTRAZUJE, ") +
        QLatin1String(kIzrazValute) +
        QStringLiteral(" AS VALUTA, tmp.t_kurs AS KURS, "
                       "tmp.t_devduguje AS DEV_DUGUJE, tmp.t_devpotrazuje AS DEV_POTRAZUJE, tmp.t_nap AS NAPOMENA FROM ") +
        tabela() +
        QStringLiteral(" tmp LEFT JOIN partneri ON tmp.t_partner = partneri.p_id LEFT JOIN valute ON tmp.t_valuta = "
                       "valute.v_id LEFT JOIN kontniplan ON tmp.t_konto = kontniplan.k_id"));
    // Lines show in the order they were added, the same order in which snimi stores them.
    u.order = DeoUpita(QStringLiteral(" ORDER BY tmp.t_id"));
    return u;
}

bool izmenljiva(int kolona) { return !poljeKolone(kolona).isEmpty(); }

void upisiCeliju(qint64 red, int kolona, const QVariant& vrednost) {
    const QString polje = poljeKolone(kolona);
    if (polje.isEmpty())
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("Ova kolona se ne menja."));
    // A column name cannot be bound as a parameter, so it is joined into the text; it comes only
    // from the fixed names of poljeKolone. The value and the row id are bound.
    Sql::izvrsi(QStringLiteral("UPDATE ") + tabela() + QStringLiteral(" SET ") + polje + QStringLiteral(" = ? WHERE t_id = ?"),
                {vrednost, red});
}

QString proveri(const Nalog& n) {
    const bool nov = n.mod == QLatin1String("new");
    // An untouched proposal is not parsed, because snimi replaces it with the register's next
    // number. For a stored order predlozeniBroj is ignored and the number must always read as
    // whole.
    if (nov && n.predlozeniBroj && n.broj == *n.predlozeniBroj) return {};
    return BrojNaloga::procitaj(n.broj) ? QString() : BrojNaloga::porukaNijeCeo();
}

Rezultat snimi(const Nalog& n) {
    // Checked before the transaction opens. It also guarantees that the two later dereferences of
    // BrojNaloga::procitaj have a value.
    if (const QString p = proveri(n); !p.isEmpty()) throw Snimanje::Odbijeno(p);
    const bool nov = n.mod == QLatin1String("new");
    // Every refusal or failure from here on leaves before potvrdi, so nothing of the save remains.
    Transakcija t;
    // What the editor read before is checked first, inside the write.
    if (!nov) Snimanje::proveriVerziju(n.id, n.verzija);
    else if (Sql::vrednost(QStringLiteral("SELECT 1 FROM registratori WHERE r_id = ?"), {n.registar}).isNull())
        throw Snimanje::Odbijeno(QStringLiteral("Registrator je u međuvremenu obrisan.") + kNijeSnimljen);
    // Only what was deleted since the editor opened: a line that already named a missing
    // row then is kept as stored.
    const Nedostajuci sada = nedostajuci();
    // Compares two sets of missing ids: if account 7 was missing at the opening and still is, the
    // save goes on; if 9 is now missing as well, it is refused.
    if (Reference::nestaloPosleOtvaranja(sada.konta, n.priOtvaranju.konta))
        throw Snimanje::Odbijeno(QStringLiteral("Konto jedne od stavki je u međuvremenu obrisan.") + kNijeSnimljen);
    if (Reference::nestaloPosleOtvaranja(sada.partneri, n.priOtvaranju.partneri))
        throw Snimanje::Odbijeno(QStringLiteral("Partner jedne od stavki je u međuvremenu obrisan.") + kNijeSnimljen);
    if (Reference::nestaloPosleOtvaranja(sada.valute, n.priOtvaranju.valute))
        throw Snimanje::Odbijeno(QStringLiteral("Valuta jedne od stavki je u međuvremenu obrisana.") + kNijeSnimljen);

    // The stored lines are about to be replaced by the working table's, so a table holding fewer
    // lines than the grid shows would lose some for good.
    Snimanje::proveriProcitaneStavke(tabela(), n.stavkiUMrezi);

    // The caller should take the number from this result: a proposed 15 may be stored as 16 if
    // another order took 15 meanwhile.
    Rezultat r;
    // ISO text is the form citaj parses back.
    const QString datum = n.datum.toString(Qt::ISODate);
    const int pocetno = n.pocetno ? 1 : 0;
    if (nov) {
        // A number left as proposed is the register's next one as it stands now; a typed one
        // is stored as its whole value ("0012" is 12).
        r.broj = n.predlozeniBroj && n.broj == *n.predlozeniBroj
                     ? Registri::sledeciBrojUUpisu(QStringLiteral("gk"), n.registar)
                     : QString::number(*BrojNaloga::procitaj(n.broj));
        // The number is written to both d_broj and d_broj2, and the one date to d_dat, d_dat2 and
        // d_datpdv.
        r.id = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_broj, d_dat, d_reg, d_nalgkps, d_nap, d_proc, d_broj2, "
                                         "d_dat2, d_mag2, d_datpdv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                          {r.broj, datum, n.registar, pocetno, n.napomena, P::ProcesID, r.broj, datum, datum});
    } else {
        r.id = n.id;
        // Stored as its whole value, as a new order's: "1.000,0" is 1000, so it sorts as one.
        r.broj = QString::number(*BrojNaloga::procitaj(n.broj));
        // The register is not among the changed columns: n.registar matters only for a new order.
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_broj = ?, d_dat = ?, d_nalgkps = ?, d_nap = ? WHERE d_id = ?"),
                    {r.broj, datum, pocetno, n.napomena, n.id});
        // Lines are replaced as a whole, not matched one by one, so they get new rows at each
        // save. This must come before the insert below, which would otherwise have its own lines
        // deleted.
        Sql::izvrsi(QStringLiteral("DELETE FROM stavkenaloga WHERE s_nalog = ?"), {n.id});
    }
    // Inserting by t_id carries the grid's order into the stored rows, which prepisiStavke later
    // reads by s_id. The order's id is the bound value that fills s_nalog in every row.
    Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_konto, s_partner, s_txt, s_duguje, s_potrazuje, s_valuta, "
                               "s_kurs, s_devduguje, s_devpotrazuje, s_nap, s_nalog) SELECT t_konto, t_partner, t_opis, "
                               "t_duguje, t_potrazuje, t_valuta, t_kurs, t_devduguje, t_devpotrazuje, t_nap, ? FROM ") +
                    tabela() + QStringLiteral(" ORDER BY t_id"),
                {r.id});
    // Written before potvrdi, so the log line belongs to the same write as the order.
    Funkcije::UpisiLog((nov ? QStringLiteral("Otvoren novi nalog za knjiženje id=")
                            : QStringLiteral("Izmena naloga za knjiženje id=")) +
                       QString::number(r.id));
    t.potvrdi();
    return r;
}

}  // namespace NaloziGK
