/*
 * Moves a document's lines between the database and two working tables, and recalculates them
 * there. tmpui carries the article rows, which must already exist because the code here only
 * updates them; tmpdod carries the costs, which are inserted and deleted freely. A quantity of 0
 * marks an article row that isn't a line of the document, so quantities have to be loaded before
 * prices or discounts are proposed. Changes to quantity, price or discount are followed by neto,
 * which derives the net value from all three. The column lists, the SELECT builders and
 * kolonaMenja share one column order and have to change together.
 */
#include "documents/StavkeDokumenta.h"

#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "common/UnosBroja.h"
#include "stock/Zalihe.h"

#include <QSqlQuery>

namespace Urednik {

namespace {

using RadneTabele::tmpdod;
using RadneTabele::tmpui;

// A number as text the way the program shows it inside a text column: the shortest form,
// decimal comma; empty for none.
QString brojKaoTekst(const QString& izraz) {
    // The expression goes into the text twice, so a parameter inside it must be bound twice. 12.5
    // becomes '12,5'.
    return QStringLiteral("iif(%1 IS NULL,'',replace(printf('%.15g',%1),'.',','))").arg(izraz);
}

// Builds the quantity, a space and the unit as one text. An article without a stock row has a NULL
// quantity, which becomes an empty text, so just the space and the unit remain.
DeoUpita stanjeIzraz(qint64 magacin) {
    // No warehouse (one gone since the document was written): no stock to show.
    if (magacin <= 0) return DeoUpita(QStringLiteral("NULL"));
    // Rounded to the program's decimals as the stock window shows it: a stock summed from
    // many entries carries a tail of binary fractions past them. The places are bound once
    // for each use of the value.
    return DeoUpita(brojKaoTekst(QStringLiteral("round(zalihe.%1, ?)").arg(Sql::kolonaZaliha(magacin))) +
                        QStringLiteral(" || ' ' || ifnull(t_jm,'')"),
                    {int(Promenljive::Decimale), int(Promenljive::Decimale)});
}
// A stock (an expression) in the row's alternative unit, rounded as the rows keep it.
QString uAlternativnoj(const QString& kolicina) {
    // A missing or zero t_ajmkol gives NULL, where altKolicina gives 0. A stock of 36 with
    // t_ajmkol 12 gives 3.
    return QStringLiteral("(CASE WHEN ifnull(t_ajmkol,0) = 0 OR %1 IS NULL THEN NULL ELSE round(%1 / t_ajmkol, 2) END)")
        .arg(kolicina);
}
// The stock in the alternative unit, from the same warehouse's column as the stock beside it
// (never from a column an earlier warehouse filled).
QString altStanjeIzraz(qint64 magacin) {
    if (magacin <= 0) return QStringLiteral("NULL");
    // The two decimals are written into the expression, so unlike stanjeIzraz this text has no
    // parameters to bind, and selectStavki can return the stock's values alone.
    return brojKaoTekst(uAlternativnoj(QStringLiteral("zalihe.") + Sql::kolonaZaliha(magacin))) +
           QStringLiteral(" || ' ' || ifnull(t_ajm,'')");
}

// Reads the id from the first column and the text from the second, so a query passed here must
// select them in that order.
QList<Stavka> stavke(const QString& sql, const QVariantList& v = {}) {
    QList<Stavka> l;
    QSqlQuery q = Sql::izvrsi(sql, v);
    while (Sql::sledeci(q)) l.append({q.value(0).toLongLong(), q.value(1).toString()});
    return l;
}

// The alternative quantity of a quantity: 0 where the article has no alternative unit.
QString altKolicina(const QString& kol) {
    // The parentheses let a caller pass a compound expression without changing what is divided.
    // The result isn't rounded, unlike the stock in uAlternativnoj.
    return QStringLiteral("CASE WHEN ifnull(t_ajmkol,0) = 0 THEN 0 ELSE (%1) / t_ajmkol END").arg(kol);
}

}  // namespace

QList<MagacinStavka> magacini() {
    QList<MagacinStavka> l;
    // The id after the name gives warehouses of the same name a fixed order.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_id, m_sif, m_naziv, m_pro, m_nab FROM magacin ORDER BY m_naziv, m_id"));
    while (Sql::sledeci(q))
        l.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
                  q.value(4).toLongLong()});
    return l;
}

QList<Stavka> cenovnici() {
    // A list whose c_readonly is NULL fails this comparison and is left out as well.
    return stavke(QStringLiteral("SELECT c_id, c_naziv FROM cenovnici WHERE c_readonly = 0 ORDER BY c_naziv, c_id"));
}

QList<Stavka> valute() { return stavke(QStringLiteral("SELECT v_id, v_sif FROM valute ORDER BY v_sif, v_id")); }

QList<Stavka> tipoviPdv(const QString& regTip) {
    // Entry 0 is added by hand, ahead of those read from the table; bezPdv counts it among the
    // types without VAT.
    QList<Stavka> l{{0, QStringLiteral("Nema obračuna PDV")}};
    // Types are matched by their first letter alone, so a register of type "PRO" gets the same
    // entries as one of type "P".
    l += stavke(QStringLiteral("SELECT t_id, t_opis FROM tippdv WHERE upper(substr(t_tip,1,1)) = upper(?) ORDER BY t_id"),
                {regTip.left(1)});
    return l;
}

QList<PartnerStavka> partneri() {
    QList<PartnerStavka> l;
    // A missing discount or p_odl is read as 0 and a missing name as empty text, while the other
    // text columns are passed on as stored.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_id, ifnull(p_naziv,''), p_adresa, p_grad, p_pib, p_racun, "
                                             "ifnull(p_rab,0), ifnull(p_odl,0) FROM partneri ORDER BY p_naziv, p_id"));
    while (Sql::sledeci(q))
        l.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toString(), q.value(5).toString(), q.value(6).toDouble(), q.value(7).toDouble()});
    return l;
}

QList<Stavka> proizvodi() {
    // Lists the articles that at least one row of sastavnice names as its product; the IN keeps a
    // product with several of them to a single entry.
    return stavke(QStringLiteral("SELECT a_id, ifnull(a_sif,'') || ' - ' || ifnull(a_naziv,'') FROM artikli "
                                 "WHERE a_id IN (SELECT s_proiz FROM sastavnice) ORDER BY a_sif, a_naziv, a_id"));
}

// Also answers for an article that proizvodi leaves out, since it doesn't ask for a row in
// sastavnice. No value means that the article itself isn't there.
std::optional<Stavka> proizvod(qint64 artikal) {
    const QList<Stavka> l =
        stavke(QStringLiteral("SELECT a_id, ifnull(a_sif,'') || ' - ' || ifnull(a_naziv,'') FROM artikli WHERE a_id = ?"), {artikal});
    if (l.isEmpty()) return std::nullopt;
    return l.first();
}

QList<Stavka> sastavnice(qint64 proizvod) {
    return stavke(QStringLiteral("SELECT s_id, ifnull(s_sif,'') || ' - ' || ifnull(s_opis,'') FROM sastavnice "
                                 "WHERE s_proiz = ? ORDER BY s_sif, s_id"),
                  {proizvod});
}

// Falls back to 1 when there is no rate, so a missing rate can't be told from a real rate of 1. A
// caller that has to know the difference uses kursNaDanAkoIma.
double kursNaDan(qint64 valuta, const QDate& datum) { return kursNaDanAkoIma(valuta, datum).value_or(1.0); }

std::optional<double> kursNaDanAkoIma(qint64 valuta, const QDate& datum) { return Funkcije::KursNaDan(valuta, datum); }

double najnovijiKurs(const QString& sifraValute) {
    return Funkcije::KursValute(sifraValute);
}

// Takes the warehouse of the goods issue register placed under the given one; with several, the
// lowest r_id decides. A register with a NULL warehouse gives no value, just as if there were no
// such register.
std::optional<qint64> magacinMaterijala(qint64 registratorId) {
    const QVariant v = Sql::vrednost(QStringLiteral("SELECT r_mag FROM registratori WHERE r_nad = ? AND r_tip = 'I' "
                                                    "AND r_rob = 1 ORDER BY r_id LIMIT 1"),
                                     {registratorId});
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

bool ucitajZaglavlje(qint64 dokumentId, StanjeDokumenta& s) {
    // The fields below are read by position, so a column added or moved here shifts the numbers in
    // the value calls.
    QSqlQuery q = Sql::izvrsi(QStringLiteral(
        "SELECT d_reg, d_mag, d_par, d_broj, d_broj2, d_dat, d_dat2, d_val, d_kurs, d_inoval, d_tippdv, d_nap, "
        "d_uvozosn, d_uvozpdv, d_proizvod, d_sastavnica, d_izrkol, d_plankol, d_verzija FROM dokumenti WHERE d_id = ?"),
        {dokumentId});
    // Returns before s is touched, so a missing document leaves the caller's state as it was.
    if (!q.next()) return false;
    s.dokumentId = dokumentId;
    const qint64 reg = q.value(0).toLongLong();
    // The kind is the document's own register's, whatever register the caller shows.
    s.profil = profil(reg);
    // Keeps the register's number even when no profile was found for it, so the document still
    // tells which register it belongs to.
    if (!s.profil.postoji) s.profil.registratorId = reg;
    s.magacinId = q.value(1).toLongLong();
    s.partnerId = q.value(2).toLongLong();
    s.broj = q.value(3).toString();
    s.broj2 = q.value(4).toString();
    // Dates are kept as ISO text; an empty or unreadable one becomes an invalid QDate, which the
    // lines below test for.
    s.datum = QDate::fromString(q.value(5).toString(), Qt::ISODate);
    s.datum2 = QDate::fromString(q.value(6).toString(), Qt::ISODate);
    s.rokDatum = QDate::fromString(q.value(7).toString(), Qt::ISODate);
    // A due date counts here only when it is valid and later than this day in 1899; the day itself
    // and earlier ones leave the flag false.
    s.zatvoren = s.rokDatum.isValid() && s.rokDatum > QDate(1899, 12, 30);
    // Signed days from the document's date to the due date: from the 1st to the 31st of a month
    // gives 30, and a due date before the document gives a negative number. If either date is
    // invalid the result is 0.
    s.rokPlacanja = s.datum.isValid() && s.rokDatum.isValid() ? int(s.datum.daysTo(s.rokDatum)) : 0;
    // Only a NULL rate is replaced by 1; a stored number is taken as it is.
    s.kurs = q.value(8).isNull() ? 1.0 : q.value(8).toDouble();
    s.valutaId = q.value(9).toLongLong();
    s.tipPdvId = q.value(10).toLongLong();
    s.napomena = q.value(11).toString();
    s.uvozOsnovica = q.value(12).toDouble();
    s.uvozPdv = q.value(13).toDouble();
    s.proizvodId = q.value(14).toLongLong();
    s.sastavnicaId = q.value(15).toLongLong();
    s.planKolicina = q.value(16).toDouble();
    s.verzija = q.value(18).toLongLong();
    return true;
}

QList<KolonaListe> koloneStavki(Vrsta v) {
    using V = VrstaKolone;
    // Positions count from 0 and kolonaMenja relies on them: the quantity is 5 and the alternative
    // quantity 6 for each kind of document. The names must match the aliases in selectStavki.
    QList<KolonaListe> k = {
        {QStringLiteral("t_art"), V::Broj, QStringLiteral("t_art"), {}},
        {QStringLiteral("ŠIFRA"), V::Tekst, QStringLiteral("t_sif"), {}},
        {QStringLiteral("NAZIV"), V::Tekst, QStringLiteral("t_naz"), {}},
        {QStringLiteral("STANJE"), V::Tekst, QStringLiteral("STANJE"), {}},
        {QStringLiteral("ALT_STANJE"), V::Tekst, QStringLiteral("ALT_STANJE"), {}},
        {QStringLiteral("KOLIČINA"), V::Broj, QStringLiteral("t_kol"), {}},
        {QStringLiteral("ALT_KOLIČINA"), V::Broj, QStringLiteral("t_altkol"), {}},
    };
    // A work order shows no prices, so its t_ajmkol stands at position 7, where the other kinds
    // have t_nc.
    if (v == Vrsta::RadniNalog) {
        k.append({QStringLiteral("t_ajmkol"), V::Broj, QStringLiteral("t_ajmkol"), {}});
        return k;
    }
    // A price change uses the same two fields under other headings: t_nc holds the old price and
    // t_pc the new one, still at positions 7 and 8.
    const bool niv = v == Vrsta::Nivelacija;
    k.append({niv ? QStringLiteral("STARA_CENA") : QStringLiteral("NABAVNA"), V::Broj, QStringLiteral("t_nc"), {}});
    k.append({niv ? QStringLiteral("NOVA_CENA") : QStringLiteral("PRODAJNA"), V::Broj, QStringLiteral("t_pc"), {}});
    k.append({QStringLiteral("RABAT"), V::Broj, QStringLiteral("t_rab"), {}});
    k.append({QStringLiteral("POREZ"), V::Broj, QStringLiteral("t_por"), {}});
    k.append({QStringLiteral("t_ajmkol"), V::Broj, QStringLiteral("t_ajmkol"), {}});
    k.append({QStringLiteral("NETO_VREDNOST"), V::Broj, QStringLiteral("t_netovrednost"), {}});
    return k;
}

DeoUpita selectStavki(Vrsta v, qint64 magacin) {
    // The stock expression brings the only bound values of this SELECT; they are returned with the
    // finished text below. A further parameter would have to be added to them in the order of the
    // question marks.
    const DeoUpita stanje = stanjeIzraz(magacin);
    QString s = QStringLiteral("SELECT t_art, t_sif AS \"ŠIFRA\", t_naz AS NAZIV, ") + stanje.sql +
                QStringLiteral(" AS STANJE, ") + altStanjeIzraz(magacin) +
                QStringLiteral(" AS ALT_STANJE, t_kol AS \"KOLIČINA\", t_altkol AS \"ALT_KOLIČINA\", ");
    if (v == Vrsta::RadniNalog)
        s += QStringLiteral("t_ajmkol");
    else if (v == Vrsta::Nivelacija)
        s += QStringLiteral("t_nc AS STARA_CENA, t_pc AS NOVA_CENA, t_rab AS RABAT, t_por AS POREZ, t_ajmkol, "
                            "t_netovrednost AS NETO_VREDNOST");
    else
        s += QStringLiteral("t_nc AS NABAVNA, t_pc AS PRODAJNA, t_rab AS RABAT, t_por AS POREZ, t_ajmkol, "
                            "t_netovrednost AS NETO_VREDNOST");
    const QString ui = tmpui();
    // The LEFT JOIN keeps the rows of articles that have no stock row; a plain join would drop
    // them from the list.
    s += QStringLiteral(" FROM %1 LEFT JOIN zalihe ON %1.t_art = zalihe.z_art").arg(ui);
    return DeoUpita(s, stanje.vrednosti);
}

QList<KolonaListe> koloneTroskova(Vrsta v) {
    using V = VrstaKolone;
    if (v == Vrsta::RadniNalog)
        return {{QStringLiteral("d_id"), V::Broj, QStringLiteral("d_id"), {}},
                {QStringLiteral("OPIS"), V::Tekst, QStringLiteral("d_txt"), {}},
                {QStringLiteral("KOLIČINA"), V::Broj, QStringLiteral("d_kol"), {}},
                {QStringLiteral("CENA"), V::Broj, QStringLiteral("d_cen"), {}}};
    // The VAT type's description isn't a field of the cost table; it comes from the join with
    // tippdv in selectTroskova, and the order here follows that SELECT.
    return {{QStringLiteral("d_id"), V::Broj, QStringLiteral("d_id"), {}},
            {QStringLiteral("DATUM"), V::Datum, QStringLiteral("d_dat"), {}},
            {QStringLiteral("OPIS"), V::Tekst, QStringLiteral("d_txt"), {}},
            {QStringLiteral("KOLIČINA"), V::Broj, QStringLiteral("d_kol"), {}},
            {QStringLiteral("CENA_BP"), V::Broj, QStringLiteral("d_cen"), {}},
            {QStringLiteral("POREZ"), V::Broj, QStringLiteral("d_por"), {}},
            {QStringLiteral("IZNOS_POR"), V::Broj, QStringLiteral("d_porizn"), {}},
            {QStringLiteral("TIP_PDV"), V::Tekst, QStringLiteral("t_opis"), {}},
            {QStringLiteral("OSNOVICA"), V::Broj, QStringLiteral("d_osnpdv"), {}},
            {QStringLiteral("d_tippdv"), V::Broj, QStringLiteral("d_tippdv"), {}},
            {QStringLiteral("VREDNOST"), V::Broj, QStringLiteral("d_vred"), {}}};
}

DeoUpita selectTroskova(Vrsta v) {
    const QString d = tmpdod();
    if (v == Vrsta::RadniNalog)
        return DeoUpita(QStringLiteral("SELECT d_id, d_txt AS OPIS, d_kol AS \"KOLIČINA\", d_cen AS CENA FROM %1").arg(d));
    // A cost whose d_tippdv has no row in tippdv stays in the list, with an empty TIP_PDV.
    return DeoUpita(QStringLiteral("SELECT d_id, d_dat AS DATUM, d_txt AS OPIS, d_kol AS \"KOLIČINA\", d_cen AS CENA_BP, "
                                   "d_por AS POREZ, d_porizn AS IZNOS_POR, t_opis AS TIP_PDV, d_osnpdv AS OSNOVICA, "
                                   "d_tippdv, d_vred AS VREDNOST FROM %1 LEFT JOIN tippdv ON %1.d_tippdv = tippdv.t_id")
                        .arg(d));
}

// Tells whether a cell may be edited, by its position in koloneStavki: 5 and 6 are the quantities,
// 7 is t_nc, 8 is t_pc and 9 the discount. Moving a column there without changing the numbers here
// would open the wrong cells.
bool kolonaMenja(Vrsta v, int kolona) {
    switch (v) {
    case Vrsta::RadniNalog: return kolona == 5 || kolona == 6;
    case Vrsta::RobaUlaz: return kolona >= 5 && kolona <= 9;
    case Vrsta::RobaIzlaz:
    case Vrsta::UslugeIzlaz:
    // Goods and services going out keep t_nc closed; incoming services open it too, which gives
    // them the same columns as incoming goods.
    case Vrsta::UslugeUlaz: return kolona == 5 || kolona == 6 || kolona == 8 || kolona == 9 || (v == Vrsta::UslugeUlaz && kolona == 7);
    // The discount at 9 stays closed, in keeping with ucitajStavke, which loads a price change
    // with a discount of 0.
    case Vrsta::Nivelacija: return kolona >= 5 && kolona <= 8;
    }
    return false;
}

// The profile names the price that carries the value, and that name completes the column t_nc or
// t_pc. Without one the net values stay as they are. A quantity of 10 at 200 with a 5% discount
// gives 10 * (200 - 10) = 1900. Call it after a change of quantity, price or discount, since
// nothing here recalculates the net value by itself.
void neto(const Profil& p) {
    const QString c = p.vrstaCene();
    if (c.isEmpty()) return;
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_netovrednost = ifnull(t_kol,0) * (ifnull(t_%2,0) - ifnull(t_%2,0) * ifnull(t_rab,0) / 100.0)")
                     .arg(tmpui(), c));
}

// Writes the saved lines into the article rows already present; an article without a row is passed
// over, and rows of articles outside the document keep their contents, so the table should come in
// with its quantities at 0.
void ucitajStavke(const Profil& p, qint64 dokumentId) {
    QString tabela, x, nc, pc, rab;
    switch (p.vrsta) {
    case Vrsta::RobaIzlaz: tabela = QStringLiteral("izlaz"), x = QStringLiteral("i"); break;
    case Vrsta::RobaUlaz: tabela = QStringLiteral("ulaz"), x = QStringLiteral("u"); break;
    case Vrsta::Nivelacija: tabela = QStringLiteral("nivelacije"), x = QStringLiteral("n"); break;
    // The remaining kinds have no lines in these three tables; ucitajUsluge and ucitajNalog load
    // from other places.
    default: return;
    }
    if (p.vrsta == Vrsta::Nivelacija) {
        // The old price goes to t_nc and the new one to t_pc. These lines have no discount column,
        // so a literal 0 takes its place in the query.
        nc = QStringLiteral("n_scena"), pc = QStringLiteral("n_ncena"), rab = QStringLiteral("0");
    } else {
        nc = x + QStringLiteral("_ncena"), pc = x + QStringLiteral("_pcena"), rab = x + QStringLiteral("_rab");
    }
    // One row per article: two lines of the same article keep their whole quantity and their
    // whole value. Each price is the quantity-weighted mean of the lines' prices (the line's
    // own when there is one line or one price), so quantity × price is the lines' sum; when
    // the lines' discounts differ, the price that gives the value is taken net of them and
    // the row's discount is 0. The VAT rate is the article's last line's (SQLite takes bare
    // columns from the single max()); a total quantity of 0 keeps the last line's prices.
    const QString vrednosna = p.vrstaCene();
    // The order of the branches matters. The zero test comes first because the later ones divide
    // by the quantity. Differing discounts come before the single price: 10 at 100 without
    // discount and 10 at 100 less 10% have one price but a net of 1900, so the row needs 1900 / 20
    // = 95 with discount 0; taking 100 would make it 2000. With equal discounts, 10 at 100 and 30
    // at 120 give 4600 / 40 = 115.
    auto cena = [&](const QString& c) {
        QString izraz = QStringLiteral("CASE WHEN s.kol = 0 THEN s.%1 ");
        if (c == vrednosna) izraz += QStringLiteral("WHEN s.rabata > 1 THEN s.neto / s.kol ");
        izraz += QStringLiteral("WHEN s.razl%1 = 1 THEN s.%1 ELSE s.v%1 / s.kol END");
        return izraz.arg(c);
    };
    // The nine-argument arg fills %1 to %9 in one pass and leaves %10 for the second arg, which
    // supplies the price column for the net sum. Discounts are counted through ifnull, so a NULL
    // and a 0 are the same discount and don't start the averaging.
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = s.kol, t_altkol = %2, t_nc = %8, t_pc = %9, "
                                "t_rab = CASE WHEN s.rabata > 1 AND s.kol <> 0 THEN 0 ELSE s.rab END, t_por = s.por "
                                "FROM (SELECT %3_art AS art, total(%3_kol) AS kol, max(rowid), %5 AS nc, %6 AS pc, %7 AS rab, "
                                "%3_por AS por, count(DISTINCT %5) AS razlnc, count(DISTINCT %6) AS razlpc, "
                                "total(%3_kol * %5) AS vnc, total(%3_kol * %6) AS vpc, count(DISTINCT ifnull(%7, 0)) AS rabata, "
                                "total(%3_kol * %10 * (1 - ifnull(%7, 0) / 100.0)) AS neto "
                                "FROM %4 WHERE %3_dok = ? GROUP BY %3_art) s "
                                "WHERE s.art = %1.t_art")
                     .arg(tmpui(), altKolicina(QStringLiteral("s.kol")), x, tabela, nc, pc, rab, cena(QStringLiteral("nc")),
                          cena(QStringLiteral("pc")))
                     .arg(vrednosna == QLatin1String("nc") ? nc : pc),
                 {dokumentId});
    // Has to follow the update, as it reads the quantity, price and discount just written.
    neto(p);
}

// Appends the service lines to the costs without emptying the table first. The value is quantity
// times price plus the tax amount, as in dodajTrosak: 2 at 100 with 40 tax gives 240. Reading by
// rowid adds the lines in their stored order.
void ucitajUsluge(qint64 dokumentId) {
    Sql::promeni(QStringLiteral("INSERT INTO %1 (d_dat,d_txt,d_kol,d_cen,d_por,d_porizn,d_osnpdv,d_par,d_tippdv,d_vred) "
                                "SELECT u_dat,u_opis,u_kol,u_cena,u_por,u_porizn,u_osnpdv,u_par,u_tippdv,"
                                "ifnull(u_kol,0)*ifnull(u_cena,0)+ifnull(u_porizn,0) FROM usluge WHERE u_dok = ? ORDER BY rowid")
                     .arg(tmpdod()),
                 {dokumentId});
}

// A work order's contents lie in the documents under it (d_nad): materials in the goods issues,
// costs in the issues without goods. An article issued by several of them gets the sum of its
// quantities. No prices are loaded into the article rows.
void ucitajNalog(qint64 dokumentId) {
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = s.kol, t_altkol = %2 FROM (SELECT i_art AS art, total(i_kol) AS kol "
                                "FROM izlaz WHERE i_dok IN (SELECT d_id FROM dokumenti WHERE d_nad = ? AND d_reg IN "
                                "(SELECT r_id FROM registratori WHERE r_tip = 'I' AND r_rob = 1)) GROUP BY i_art) s "
                                "WHERE s.art = %1.t_art")
                     .arg(tmpui(), altKolicina(QStringLiteral("s.kol"))),
                 {dokumentId});
    // The tax rate, tax amount, base and VAT type are written as 0, so the value is the quantity
    // times the price alone.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (d_dat,d_txt,d_kol,d_cen,d_por,d_porizn,d_osnpdv,d_par,d_tippdv,d_vred) "
                                "SELECT u_dat,u_opis,u_kol,u_cena,0,0,0,u_par,0,ifnull(u_kol,0)*ifnull(u_cena,0) FROM usluge "
                                "WHERE u_dok IN (SELECT d_id FROM dokumenti WHERE d_nad = ? AND d_reg IN "
                                "(SELECT r_id FROM registratori WHERE r_tip = 'I' AND r_rob = 0)) ORDER BY rowid")
                     .arg(tmpdod()),
                 {dokumentId});
}

namespace {
// The stock of warehouse z (a quoted stock column) as the rows show it.
QString postaviZalihe(const QString& z) {
    // The text works only inside an UPDATE whose subquery is named x and passes on the stock
    // column under its own name; zalihe and cenovnik both build theirs that way.
    return QStringLiteral("t_tkol = x.%1, t_taltkol = ").arg(z) + uAlternativnoj(QStringLiteral("x.") + z);
}
}  // namespace

// Refreshes the stored stock and touches no price, unlike cenovnik, which does both. There is no
// branch here for a document without a warehouse, as there is in stanjeIzraz.
void zalihe(qint64 magacin) {
    const QString z = Sql::kolonaZaliha(magacin);
    // Every row in one pass, also those of articles without a stock row (they get none).
    Sql::promeni(QStringLiteral("UPDATE %1 SET %3 FROM (SELECT t.t_id AS id, z.%2 FROM %1 t LEFT JOIN zalihe z ON z.z_art = t.t_art) x "
                                "WHERE x.id = %1.t_id")
                     .arg(tmpui(), z, postaviZalihe(z)));
}

// Proposes prices for the articles not yet on the document, so the quantities must be loaded
// first: a line still at 0 would have its prices replaced. The list prices are divided by delilac,
// so 1170 with a divisor of 117 is proposed as 10; a divisor of 1 leaves them unchanged.
void cenovnik(const Profil& p, qint64 magacin, qint64 nabavni, qint64 cenovnikId, double delilac) {
    const QString ui = tmpui();
    const QString z = Sql::kolonaZaliha(magacin);
    const QString prodajna = QStringLiteral("c.") + Sql::kolonaCena(cenovnikId);
    // A warehouse without a purchase list proposes no purchase price.
    const QString nabavna = p.vrsta == Vrsta::Nivelacija ? prodajna
                            : nabavni > 0                ? QStringLiteral("c.") + Sql::kolonaCena(nabavni)
                                                         : QStringLiteral("0");
    // One pass over every row: the stock of the warehouse; the rows without a quantity take
    // the list's prices (0 for an article without a price row) and have no net value; the
    // lines keep their prices and so their net values.
    Sql::promeni(QStringLiteral("UPDATE %1 SET %2, t_pc = CASE WHEN t_kol = 0 THEN ifnull(x.pc / ?, 0) ELSE t_pc END, "
                                "t_nc = CASE WHEN t_kol = 0 THEN ifnull(x.nc / ?, 0) ELSE t_nc END, "
                                "t_netovrednost = CASE WHEN t_kol = 0 THEN 0 ELSE t_netovrednost END "
                                "FROM (SELECT t.t_id AS id, z.%3, %4 AS pc, %5 AS nc FROM %1 t LEFT JOIN zalihe z ON z.z_art = t.t_art "
                                "LEFT JOIN cene c ON c.c_art = t.t_art) x WHERE x.id = %1.t_id")
                     .arg(ui, postaviZalihe(z), z, prodajna, nabavna),
                 {delilac, delilac});
}

// With napustanje the discount goes to the rows that have none, lines included, and a discount
// already given is kept. Otherwise it goes to the rows without a quantity, replacing what they
// had, and the lines keep theirs.
void rabat(const Profil& p, double procenat, bool napustanje) {
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_rab = ? WHERE %2").arg(tmpui(), napustanje ? QStringLiteral("ifnull(t_rab,0) = 0") : QStringLiteral("t_kol = 0")),
                 {procenat});
    neto(p);
}

bool bezPdv(qint64 tip) { return tip == 0 || tip == 3 || tip == 8 || tip == 9; }

void tipPdv(qint64 tip) {
    // The rate is read from the article again each time, not from the row, so going from a type
    // without VAT back to one with it restores the rate: an article at 20 gets 0 and then 20
    // again. Rates loaded with the document are overwritten.
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_por = (SELECT a_por * ? FROM artikli WHERE a_id = %1.t_art)").arg(tmpui()),
                 {bezPdv(tip) ? 0.0 : 1.0});
}

// Multiplies the prices as they stand, so repeated calls add up; going back takes the reciprocal
// factor. The discount is a percentage and needs no conversion.
void preracunaj(const Profil& p, double faktor) {
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_nc = t_nc * ?, t_pc = t_pc * ?").arg(tmpui()), {faktor, faktor});
    neto(p);
}

// Works out column 7 (t_nc) from t_pc, or column 8 (t_pc) from t_nc, on the rows with a quantity.
// At 25%, a t_pc of 125 gives a t_nc of 100, and the other way round. False means that nothing was
// changed.
bool cenaIzDruge(const Profil& p, int kolona, double procenat) {
    if ((kolona != 7 && kolona != 8) || procenat == 0) return false;
    const double f = 1.0 + procenat / 100.0;
    if (kolona == 7) {
        // At -100% the factor is 0 and can't be divided by. The other direction only multiplies
        // and needs no such test.
        if (f == 0) return false;
        Sql::promeni(QStringLiteral("UPDATE %1 SET t_nc = t_pc / ? WHERE t_kol <> 0").arg(tmpui()), {f});
    } else {
        Sql::promeni(QStringLiteral("UPDATE %1 SET t_pc = t_nc * ? WHERE t_kol <> 0").arg(tmpui()), {f});
    }
    neto(p);
    return true;
}

// Returns the message to show, or no value when the entry is accepted. The quantity is checked
// before the choice of bill, so with both wrong the user hears about the quantity. The output q is
// written only on acceptance and may be null.
std::optional<QString> proveriSastavnicu(qint64 sastavnica, const QString& kolicina, double* q) {
    const std::optional<double> k = UnosBroja::procitaj(kolicina);
    if (!k || *k < 0) return QStringLiteral("Količina mora biti broj veći ili jednak nuli.");
    if (!UnosBroja::uOpsegu(*k, UnosBroja::Vrsta::Iznos))
        return UnosBroja::porukaOpsega(QStringLiteral("Količina"), UnosBroja::Vrsta::Iznos);
    if (sastavnica == 0) return QStringLiteral("Izaberite proizvod i sastavnicu.");
    const QVariant sk = Sql::vrednost(QStringLiteral("SELECT ifnull(s_kol,0) FROM sastavnice WHERE s_id = ?"), {sastavnica});
    // The query turns a NULL quantity into 0, so a null result means that the row is gone.
    if (sk.isNull())
        return QStringLiteral("Izabrana sastavnica je u međuvremenu obrisana.");
    // primeniSastavnicu divides by this quantity, so it relies on this check having passed.
    if (sk.toDouble() == 0) return QStringLiteral("Količina proizvoda na sastavnici je 0. Sastavnica ne može biti primenjena.");
    if (q) *q = *k;
    return std::nullopt;
}

// Replaces the quantities and costs instead of adding to them: both are cleared first, so articles
// of an earlier bill don't stay behind. A bill for 10 products that takes 4 of an article, applied
// to 25, gives 4 * 25 / 10 = 10.
void primeniSastavnicu(qint64 sastavnica, double q) {
    const QString ui = tmpui();
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = 0, t_altkol = 0 WHERE t_kol <> 0 OR t_altkol <> 0").arg(ui));
    Sql::promeni(QStringLiteral("DELETE FROM %1").arg(tmpdod()));
    // An article listed several times on the bill is summed before it is scaled, so its single row
    // gets the whole quantity.
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = x.kol, t_altkol = %2 FROM (SELECT sa.s_art AS art, "
                                "total(sa.s_kol) * ? / s.s_kol AS kol FROM sastavniceart sa JOIN sastavnice s ON sa.s_sas = s.s_id "
                                "WHERE sa.s_sas = ? GROUP BY sa.s_art) x WHERE x.art = %1.t_art")
                     .arg(ui, altKolicina(QStringLiteral("x.kol"))),
                 {q, sastavnica});
    // The scaled quantity is needed both for d_kol and for the value, so q is bound twice, ahead
    // of the bill's id.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (d_txt,d_kol,d_cen,d_por,d_porizn,d_osnpdv,d_par,d_tippdv,d_vred) "
                                "SELECT st.s_tro, st.s_kol * ? / s.s_kol, st.s_cen, 0, 0, 0, 0, 0, st.s_kol * ? / s.s_kol * st.s_cen "
                                "FROM sastavnicetro st JOIN sastavnice s ON st.s_sas = s.s_id WHERE st.s_sas = ? ORDER BY st.rowid")
                     .arg(tmpdod()),
                 {q, q, sastavnica});
}

qint64 brojStavki() {
    // Counts lines with a negative quantity as well; costs aren't included.
    return Sql::vrednost(QStringLiteral("SELECT count(*) FROM %1 WHERE t_kol <> 0").arg(tmpui())).toLongLong();
}

// The positions are the ones procitajTrosak passes for its messages. A name added to the array
// also needs the bound 6 raised, or it comes back as empty text.
QString poljeTroska(int i) {
    static const char* const nazivi[] = {"Opis", "Količina", "Cena BP", "Porez(%)", "Iznos poreza", "Osnovica PDV"};
    return i >= 0 && i < 6 ? QString::fromUtf8(nazivi[i]) : QString();
}

// Gives either a whole cost or none: the first field that can't be read ends the work, and the
// numbers read before it are dropped. An apostrophe in the description is replaced by a backtick,
// so the stored text can differ from the typed one.
std::optional<Trosak> procitajTrosak(const UnosTroska& u, QString* poruka) {
    Trosak t;
    t.opis = u.opis;
    t.opis.replace(QLatin1Char('\''), QLatin1Char('`'));
    // Each entry refers to the typed text and to the matching number in t, so the loop below
    // writes straight into the result. The index selects the field's name for the message.
    struct Polje {
        const QString& tekst;
        double& broj;
        int indeks;
    } const polja[] = {{u.kolicina, t.kolicina, 1},
                       {u.cena, t.cena, 2},
                       {u.porez, t.porez, 3},
                       {u.iznosPoreza, t.iznosPoreza, 4},
                       {u.osnovica, t.osnovica, 5}};
    for (const Polje& p : polja) {
        const std::optional<double> b = UnosBroja::broj(p.tekst, UnosBroja::Vrsta::Iznos, poljeTroska(p.indeks), poruka);
        if (!b) return std::nullopt;
        p.broj = *b;
    }
    return t;
}

// The base comes first because the tax is taken from it: 3 at 100 with 20% gives a base of 300 and
// a tax of 60. Values typed into those two fields are overwritten.
void obracunajPorez(Trosak& t) {
    t.osnovica = t.kolicina * t.cena;
    t.iznosPoreza = t.porez * t.osnovica / 100.0;
}

qint64 dodajTrosak(const Trosak& t, const QDate& datum, qint64 tipPdv) {
    const QString d = tmpdod();
    const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO %1 (d_dat,d_txt,d_kol,d_cen,d_por,d_porizn,d_par,d_tippdv,d_osnpdv) "
                                                "VALUES (?,?,?,?,?,?,0,?,?)")
                                     .arg(d),
                                 {datum.toString(Qt::ISODate), t.opis, t.kolicina, t.cena, t.porez, t.iznosPoreza, tipPdv,
                                  t.osnovica});
    // Recalculates the value of every cost, not just the new one. A value set through
    // vrednostTroska survives this apart from rounding, because its price was derived from the
    // same formula.
    Sql::promeni(QStringLiteral("UPDATE %1 SET d_vred = ifnull(d_kol,0) * ifnull(d_cen,0) + ifnull(d_porizn,0)").arg(d));
    return id;
}

void obrisiTrosak(qint64 id) { Sql::promeni(QStringLiteral("DELETE FROM %1 WHERE d_id = ?").arg(tmpdod()), {id}); }

// Works back from a typed value to the price and leaves the tax amount alone: a value of 240 with
// 40 tax and a quantity of 2 gives (240 - 40) / 2 = 100. A cost with a quantity of 0 can't be
// solved for a price, so it stays unchanged and the result is false.
bool vrednostTroska(qint64 id, double vrednost) {
    return Sql::promeni(QStringLiteral("UPDATE %1 SET d_vred = ?, d_cen = (? - ifnull(d_porizn,0)) / d_kol "
                                       "WHERE d_id = ? AND ifnull(d_kol,0) <> 0")
                            .arg(tmpdod()),
                        {vrednost, vrednost, id}) == 1;
}

// Rebuilds the card table for one article in one warehouse, then reads the totals from it.
// Receipts and issues come first, then their values, then the price changes and last the running
// balance, which needs all the rows in place.
Kartica kartica(qint64 artikal, qint64 magacin) {
    const QString t = Zalihe::tabelaKartice();
    // SQLite keeps the written order of a CROSS JOIN, so each query starts from the movement table
    // and looks up the document and register from there. The LEFT JOIN keeps documents without a
    // partner.
    const QString izvor = QStringLiteral(" CROSS JOIN dokumenti ON %1 = dokumenti.d_id CROSS JOIN registratori ON "
                                         "dokumenti.d_reg = registratori.r_id LEFT JOIN partneri ON dokumenti.d_par = partneri.p_id ");
    const QString opis = QStringLiteral("ifnull(r_pref,'') || ifnull(d_broj,'')");
    Transakcija tr(Transakcija::Pocetak::RadneTabele);
    Sql::promeni(QStringLiteral("DELETE FROM %1").arg(t));
    // The purchase price is entered net of the discount and with u_tro added: 100 less 10% plus 5
    // gives 95.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (t_datum,t_opis,t_ulaz,t_nc,t_pc,t_par,t_dok,t_vre) SELECT u_dat, %2, u_kol, "
                                "u_ncena - u_ncena * u_rab / 100.0 + u_tro, u_pcena, p_id, d_id, d_vre FROM ulaz")
                         .arg(t, opis) +
                     izvor.arg(QStringLiteral("ulaz.u_dok")) + QStringLiteral("WHERE u_art = ? AND u_mag = ? AND r_kol = 1"),
                 {artikal, magacin});
    // For an issue the discount lowers the selling price, while the purchase price is taken as
    // stored.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (t_datum,t_opis,t_izlaz,t_nc,t_pc,t_par,t_dok,t_vre) SELECT i_dat, %2, i_kol, "
                                "i_ncena, i_pcena - i_pcena * i_rab / 100.0, p_id, d_id, d_vre FROM izlaz")
                         .arg(t, opis) +
                     izvor.arg(QStringLiteral("izlaz.i_dok")) + QStringLiteral("WHERE i_art = ? AND i_mag = ? AND r_kol = 1"),
                 {artikal, magacin});
    // Must run before the price changes are inserted: their quantity stands on both sides, so this
    // formula would turn their t_pv into 0.
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_nv = ifnull(t_ulaz * t_nc, 0) - ifnull(t_izlaz * t_nc, 0), "
                                "t_pv = ifnull(t_ulaz * t_pc, 0) - ifnull(t_izlaz * t_pc, 0)")
                     .arg(t));
    // A price change enters the same quantity as in and out, which leaves the balance alone and
    // moves only the selling value: 10 pieces going from 100 to 120 add 200. The description ends
    // in (100->120).
    Sql::promeni(QStringLiteral("INSERT INTO %1 (t_datum,t_opis,t_ulaz,t_izlaz,t_nc,t_pc,t_pv,t_par,t_dok,t_vre) SELECT d_dat, "
                                "%2 || '(' || %3 || '->' || %4 || ')', n_kol, n_kol, 0, n_ncena, n_kol * (n_ncena - n_scena), "
                                "p_id, d_id, d_vre FROM nivelacije")
                         .arg(t, opis, brojKaoTekst(QStringLiteral("n_scena")), brojKaoTekst(QStringLiteral("n_ncena"))) +
                     izvor.arg(QStringLiteral("nivelacije.n_dok")) + QStringLiteral("WHERE n_art = ? AND n_mag = ? AND r_kol = 1"),
                 {artikal, magacin});
    // The running balance in one pass, in the card's own order (the id decides ties).
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_stanje = s.stanje FROM (SELECT t_id AS id, sum(ifnull(t_ulaz,0) - "
                                "ifnull(t_izlaz,0)) OVER (ORDER BY t_datum, t_vre, t_id) AS stanje FROM %1) s WHERE s.id = %1.t_id")
                     .arg(t));
    tr.potvrdi();

    Kartica k;
    // Rows with equal in and out are left out of the quantity totals, or a price change would
    // raise both. Their values are still summed.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT count(*), total(CASE WHEN t_ulaz = t_izlaz THEN 0 ELSE t_ulaz END), "
                                             "total(CASE WHEN t_ulaz = t_izlaz THEN 0 ELSE t_izlaz END), total(t_nv), total(t_pv) FROM %1")
                                  .arg(t));
    if (q.next()) {
        k.redova = q.value(0).toInt();
        k.ulaz = q.value(1).toDouble();
        k.izlaz = q.value(2).toDouble();
        k.nabavna = q.value(3).toDouble();
        k.prodajna = q.value(4).toDouble();
    }
    // The order is the exact reverse of the one used for the running balance, so the first row
    // holds the closing stock. An empty card gives 0.
    k.stanje = Sql::vrednost(QStringLiteral("SELECT ifnull(t_stanje,0) FROM %1 ORDER BY t_datum DESC, t_vre DESC, t_id DESC LIMIT 1").arg(t))
                   .toDouble();
    return k;
}

}  // namespace Urednik
