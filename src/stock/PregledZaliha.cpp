/*
 * Builds the stock query of a warehouse from parts and runs the commands around it: one article's
 * price recount, the deletes of articles and kinds, the printed list. The parts are kept in the
 * Promenljive globals: podrazumevano() sets the starting filters, izaberiMagacin() rebuilds what
 * names a warehouse's columns, and upit() joins them for the grid. A warehouse therefore has to be
 * chosen before upit() or spisak() is used. The expressions izaberiMagacin() returns are matched
 * by position in kolone() and filterTeksta(). Each delete asks for uses and removes rows inside
 * one Transakcija, confirmed after its log line.
 */
#include "stock/PregledZaliha.h"

#include "common/Formati.h"
#include "common/Funkcije.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <QSqlQuery>

namespace P = Promenljive;

namespace PregledZaliha {

namespace {

// A heading as a column alias: the user's text as a quoted name, the column's own name
// when no heading is loaded.
QString alias(const QString& naslov, const char* kolona) {
    return Sql::ime(naslov.isEmpty() ? QString::fromLatin1(kolona) : naslov);
}

// Picks the same text as alias() but leaves it unquoted: the query names its column with the
// quoted form, and kolone() has to give the plain name of that same column.
QString naziv(const QString& naslov, const char* kolona) {
    return naslov.isEmpty() ? QString::fromLatin1(kolona) : naslov;
}

// A price column of a list; a warehouse without that list (0 or a dropped list) shows no price.
QString kolonaCeneIliNull(const QVariant& cenovnik) {
    // A Null list id converts to 0 and so takes the same way as a warehouse without a list.
    const qint64 id = cenovnik.toLongLong();
    // The column is looked up first, so a dropped list gives the literal NULL: the select keeps
    // its price column, and a value computed from it is NULL too.
    if (id <= 0 || !Baza::kolone(QStringLiteral("cene")).contains(QStringLiteral("c_%1").arg(id), Qt::CaseInsensitive))
        return QStringLiteral("NULL");
    return Sql::kolonaCena(id);
}

// The select list and joins of the stock query for a warehouse's stock column, with the
// extra columns (prices, values) before the joins.
QString selectZaliha(const QString& z, const QString& dodatak) {
    // z goes into the text twice, as the stock and divided by a_ajmk; SQLite gives NULL where that
    // divisor is 0. The left joins keep articles that have no stock, kind or price row. dodatak
    // follows v_txt directly, so when it is not empty it must begin with its own comma.
    return QStringLiteral("Select a_id,a_sif as ") + alias(P::AliasSifra, "a_sif") + QStringLiteral(",a_naziv as ") +
           alias(P::AliasNaziv, "a_naziv") + QLatin1Char(',') + z + QStringLiteral(" as KOL,a_jm as ") +
           alias(P::AliasJM, "a_jm") + QLatin1Char(',') + z + QStringLiteral("/a_ajmk as ALTKOL,a_ajm as ") +
           alias(P::AliasAJM, "a_ajm") + QStringLiteral(",v_txt as ") + alias(P::AliasVrsta, "v_txt") + dodatak +
           QStringLiteral(" from ((artikli left join zalihe on artikli.a_id=zalihe.z_art) left join vrste on "
                          "artikli.a_vrs=vrste.v_id) left join cene on artikli.a_id=cene.c_art ");
}


QList<qint64> idovi(const QString& sql, const QVariantList& v) {
    // Only the first column is read, so a query passed here must select the id first.
    QList<qint64> r;
    QSqlQuery q = Sql::izvrsi(sql, v);
    while (Sql::sledeci(q)) r << q.value(0).toLongLong();
    return r;
}

// The id is bound once for every question mark in the text, which lets a query over two tables ask
// for the same id twice. The text may therefore hold no other question mark, and the query must
// select something that is not Null, such as 1, for a found row to count.
bool postoji(const QString& sql, qint64 id) { return !Sql::vrednost(sql, QVariantList(sql.count(QLatin1Char('?')), id)).isNull(); }

}  // namespace

// The positions are those of the list izaberiMagacin() returns: code, name, unit, alternative unit
// and kind. Position 0, the article id, is left out although kolone() gives it the text kind. A
// column moved there has to be moved here and in kolone() too.
QList<int> tekstualnePozicije() { return {1, 2, 4, 6, 7}; }

QList<Magacin> magacini() {
    QList<Magacin> r;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_id, m_naziv, m_sif FROM magacin ORDER BY m_naziv, m_id"));
    while (Sql::sledeci(q)) r.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return r;
}

int pocetnaPozicija(const QList<Magacin>& m, const QString& defaultMagacin) {
    int r = -1;
    // The loop goes on after a match, which is what lets the last of several equal codes win.
    for (int i = 0; i < m.size(); ++i)
        if (m.at(i).sif == defaultMagacin) r = i;
    return r;
}

void podrazumevano() {
    // ZalSelect, ZalVrednosti and ZalUslov are not touched here; izaberiMagacin() sets or clears
    // them.
    P::ZalCene.clear();
    P::ZalOrder = DeoUpita(QStringLiteral(" order by a_sif"));
    P::FilterStanje = DeoUpita(QStringLiteral(" "));
    P::ZalFilter = DeoUpita(QStringLiteral(" "));
    P::FilterTekst = DeoUpita(QStringLiteral(" "));
    P::FilterVrste = DeoUpita(QStringLiteral(" "));
    P::ZalSmer = DeoUpita(QStringLiteral(" asc"));
    P::PoljePretrage = QStringLiteral("a_sif");
}

QStringList izaberiMagacin(qint64 id) {
    P::ZalFilter.clear();
    P::ZalCene.clear();
    P::ZalUslov.clear();
    P::StvarniDokumenti = true;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_nab, m_pro FROM magacin WHERE m_id = ?"), {id});
    const bool nadjen = q.next();
    // The stock column of a warehouse that is gone is not checked: the requery reports it.
    const QString z = nadjen ? Sql::kolonaZaliha(id) : Sql::ime(QStringLiteral("z_%1").arg(id));
    // The filter that is on names the column of the warehouse chosen before, so it is built again
    // for the new one; a filter that is off stays off.
    if (!P::FilterStanje.isEmpty()) P::FilterStanje = DeoUpita(QLatin1Char(' ') + z + QStringLiteral(" <> 0"));
    QString nab, pro;
    if (nadjen) {
        nab = kolonaCeneIliNull(q.value(0));
        pro = kolonaCeneIliNull(q.value(1));
        // Both parts begin with a comma because selectZaliha() appends them to a select list
        // already begun.
        P::ZalCene = DeoUpita(QStringLiteral(" ,") + nab + QStringLiteral(" as Nabavna,") + pro +
                              QStringLiteral(" as Prodajna "));
        // The value columns are kept apart from ZalSelect: the grid does not select them, only
        // spisak() adds them.
        P::ZalVrednosti = DeoUpita(QStringLiteral(" ,") + nab + QLatin1Char('*') + z + QStringLiteral(" as NabavnaVrednost,") +
                                   pro + QLatin1Char('*') + z + QStringLiteral(" as ProdajnaVrednost "));
    } else {
        // No prices without the warehouse row, and no values of a warehouse chosen earlier.
        P::ZalVrednosti.clear();
    }
    // This has to come after ZalCene is settled, as its text is copied into the select here.
    // Without the warehouse row the select ends at the kind and has no price columns.
    P::ZalSelect = DeoUpita(selectZaliha(z, P::ZalCene.sql));
    // The order must match the columns in kolone(). Expressions stand here rather than aliases, so
    // that a condition can use them; nab and pro are still empty if the warehouse row was not
    // found.
    QStringList polja = {QStringLiteral("a_id"), QStringLiteral("a_sif"), QStringLiteral("a_naziv"), z,
                         QStringLiteral("a_jm"), z + QStringLiteral("/a_ajmk"), QStringLiteral("a_ajm"),
                         QStringLiteral("v_txt"), nab, pro};
    return polja;
}

UpitListe upit() {
    // The condition on a_id gives every later part something to follow, so each can be added with
    // " and " whichever of them are on. ZalUslov is added without one and must bring its own
    // joining word.
    DeoUpita where(QStringLiteral(" where a_id<>0"));
    for (const DeoUpita* d : {&P::ZalFilter, &P::FilterStanje, &P::FilterVrste, &P::FilterTekst})
        if (!d->isEmpty()) where += DeoUpita(QStringLiteral(" and ")) + *d;
    return {P::ZalSelect, where + P::ZalUslov, P::ZalOrder, P::ZalSmer};
}

QList<KolonaListe> kolone(const QStringList& zalPolja) {
    using V = VrstaKolone;
    const QList<QPair<QString, V>> opis = {
        {QStringLiteral("a_id"), V::Tekst},
        {naziv(P::AliasSifra, "a_sif"), V::Tekst},
        {naziv(P::AliasNaziv, "a_naziv"), V::Tekst},
        {QStringLiteral("KOL"), V::Broj},
        {naziv(P::AliasJM, "a_jm"), V::Tekst},
        {QStringLiteral("ALTKOL"), V::Broj},
        {naziv(P::AliasAJM, "a_ajm"), V::Tekst},
        {naziv(P::AliasVrsta, "v_txt"), V::Tekst},
        {QStringLiteral("Nabavna"), V::Broj},
        {QStringLiteral("Prodajna"), V::Broj},
    };
    QList<KolonaListe> r;
    for (int i = 0; i < opis.size(); ++i) {
        KolonaListe k;
        k.polje = opis.at(i).first;
        k.vrsta = opis.at(i).second;
        // value() gives an empty expression for a position the list does not have, so a short or
        // empty zalPolja is accepted.
        k.izraz = zalPolja.value(i);
        r << k;
    }
    return r;
}

QList<qint64> podvrste(qint64 vrsta) {
    // The starting kind counts as seen from the outset, so a loop that leads back to it, or a kind
    // that is its own parent, does not add it twice or keep the search running.
    QSet<qint64> vidjeni{vrsta};
    auto novi = [&](const QList<qint64>& ids) {
        QList<qint64> r;
        for (qint64 id : ids)
            if (!vidjeni.contains(id)) {
                vidjeni.insert(id);
                r << id;
            }
        return r;
    };
    QList<qint64> nivo = novi(idovi(QStringLiteral("SELECT v_id FROM vrste WHERE v_nad = ? ORDER BY v_id"), {vrsta}));
    QList<qint64> sve = nivo;
    // Each round asks for the children of the whole level in one query and puts them in front. If
    // 5 has 7 and 8, 7 has 12 and 12 has 20, the list grows from 7,8 to 12,7,8 to 20,12,7,8, and 5
    // is added last.
    while (!nivo.isEmpty()) {
        const DeoUpita u = Lista::uSpisku(QStringLiteral("v_nad"), nivo);
        nivo = novi(idovi(QStringLiteral("SELECT v_id FROM vrste WHERE ") + u.sql + QStringLiteral(" ORDER BY v_id"), u.vrednosti));
        sve = nivo + sve;
    }
    sve << vrsta;
    return sve;
}

QString tekstListe(const QList<qint64>& ids) {
    QStringList t;
    for (qint64 id : ids) t << QString::number(id);
    // An empty list gives a single blank.
    return t.join(QLatin1Char(',')) + QLatin1Char(' ');
}

DeoUpita filterVrsta(const QList<qint64>& ids) {
    return DeoUpita(QStringLiteral(" ")) + Lista::uSpisku(QStringLiteral("a_vrs"), ids);
}

DeoUpita filterStanja(qint64 mag) { return DeoUpita(QLatin1Char(' ') + Sql::kolonaZaliha(mag) + QStringLiteral("<>0")); }

DeoUpita filterTeksta(const QStringList& zalPolja, const QString& tekst) {
    QStringList izrazi;
    for (int i : tekstualnePozicije())
        if (!zalPolja.value(i).isEmpty()) izrazi << zalPolja.at(i);
    return Lista::uslovFiltera(izrazi, tekst);
}

QString logNabavneCene(qint64 art, const QString& sif, const QString& naziv, qint64 mag, const QString& magNaziv) {
    // All values go into one arg() call, which fills the places in a single pass: a name that
    // itself contains something like %4 is written as it is. The numbers are turned into strings
    // because that form of arg() takes strings only.
    return QStringLiteral("Provera i upis NC za artikal ID=%1 ,[%2][%3],  MagacinID=%4 ,[%5]")
        .arg(QString::number(art), sif, naziv, QString::number(mag), magNaziv);
}

QString logSviArtikli(qint64 mag, const QString& magNaziv) {
    return QStringLiteral("Provera i upis kolicina i NC svim artiklima, magacinID=%1 ,[%2]").arg(QString::number(mag), magNaziv);
}

QString logKolicine(qint64 mag, const QString& magNaziv) {
    return QStringLiteral("Provera i upis količina, magacinID=%1 ,[%2]").arg(QString::number(mag), magNaziv);
}

QString logSviMagacini() { return QStringLiteral("Provera i upis količina za sve magacine"); }

Zalihe::ProsekRezultat proveriNabavnuCenu(qint64 art, const QString& sif, const QString& naziv, qint64 mag,
                                          const QString& magNaziv, Zalihe::Kartica::Unapred* unapred) {
    Transakcija t;
    // This has to run before the walk, which leaves out the kept rows that proveri() found
    // changed.
    if (unapred) unapred->proveri();
    const Zalihe::ProsekRezultat r = Zalihe::prosecneCeneSkupa({art}, -1, {}, unapred).constFirst();
    Funkcije::UpisiLog(logNabavneCene(art, sif, naziv, mag, magNaziv));
    t.potvrdi();
    return r;
}

QList<qint64> artikliUpita(const UpitListe& u) {
    const DeoUpita n = u.naredba();
    return idovi(n.sql, n.vrednosti);
}

QList<qint64> ostaliArtikli(const QList<qint64>& artikli) {
    // The ids are bound as one JSON text that json_each unfolds, so the number of articles does
    // not run into the limit on bound parameters.
    return idovi(QStringLiteral("SELECT z_art FROM zalihe WHERE z_art NOT IN (SELECT value FROM json_each(?)) ORDER BY z_art"),
                 {Zalihe::listaJson(artikli)});
}

QString zabranaBrisanjaArtikla(qint64 art) {
    const struct {
        const char* upit;
        const char* poruka;
    } provere[] = {
        {"SELECT 1 FROM ulaz WHERE u_art = ? LIMIT 1", "Postoje dokumenta (ulaz)! Brisanje nije dozvoljeno."},
        {"SELECT 1 FROM izlaz WHERE i_art = ? LIMIT 1", "Postoje dokumenta (izlaz)! Brisanje nije dozvoljeno."},
        {"SELECT 1 FROM dokumenti WHERE d_proizvod = ? LIMIT 1",
         "Postoje dokumenta (radni nalozi)! Brisanje nije dozvoljeno."},
        {"SELECT 1 FROM nivelacije WHERE n_art = ? LIMIT 1", "Postoje dokumenta (nivelacije)! Brisanje nije dozvoljeno."},
        // A bill of materials would name an article that no longer exists.
        {"SELECT 1 FROM sastavniceart WHERE s_art = ? UNION ALL SELECT 1 FROM sastavnice WHERE s_proiz = ? LIMIT 1",
         "Postoje sastavnice! Brisanje nije dozvoljeno."},
    };
    // The first use found decides the message, so the order of the table is the order in which
    // reasons are reported.
    for (const auto& p : provere)
        if (postoji(QString::fromLatin1(p.upit), art)) return QString::fromUtf8(p.poruka);
    return {};
}

QString obrisiArtikal(qint64 art) {
    Transakcija t;
    const QString zabrana = zabranaBrisanjaArtikla(art);
    // Only reads have run up to here, so leaving without potvrdi() gives up no changes.
    if (!zabrana.isEmpty()) return zabrana;
    Sql::promeni(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {art});
    Sql::promeni(QStringLiteral("DELETE FROM zalihe WHERE z_art = ?"), {art});
    const QString tmpui = QStringLiteral("tmpui") + QString::number(P::ProcesID);
    // The work table carries this process's id in its name and may not exist, in which case a
    // DELETE on it would fail.
    if (Baza::tabele().contains(tmpui, Qt::CaseInsensitive))
        Sql::promeni(QStringLiteral("DELETE FROM ") + Sql::ime(tmpui) + QStringLiteral(" WHERE t_art = ?"), {art});
    Sql::promeni(QStringLiteral("DELETE FROM cene WHERE c_art = ?"), {art});
    Funkcije::UpisiLog(QStringLiteral("Brisanje artikla, id=") + QString::number(art));
    t.potvrdi();
    return {};
}

BrisanjeVrste mozeBrisanjeVrste(qint64 vrsta) {
    if (postoji(QStringLiteral("SELECT 1 FROM vrste WHERE v_nad = ? LIMIT 1"), vrsta)) return BrisanjeVrste::Podvrste;
    if (postoji(QStringLiteral("SELECT 1 FROM artikli WHERE a_vrs = ? LIMIT 1"), vrsta)) return BrisanjeVrste::Artikli;
    if (vrsta == 0) return BrisanjeVrste::Koren;
    return BrisanjeVrste::Moze;
}

QString poruka(BrisanjeVrste b) {
    switch (b) {
    case BrisanjeVrste::Podvrste: return QStringLiteral("Nije moguće brisanje. Postoje podvrste u toj vrsti!");
    case BrisanjeVrste::Artikli: return QStringLiteral("Nije moguće brisanje. Postoje artikli u toj vrsti!");
    // Koren has no text, just like Moze, so an empty message does not mean that the kind may be
    // deleted; a caller has to look at the value itself.
    case BrisanjeVrste::Koren:
    case BrisanjeVrste::Moze: break;
    }
    return {};
}

BrisanjeVrste obrisiVrstu(qint64 vrsta) {
    Transakcija t;
    const BrisanjeVrste b = mozeBrisanjeVrste(vrsta);
    if (b != BrisanjeVrste::Moze) return b;
    Sql::promeni(QStringLiteral("DELETE FROM vrste WHERE v_id = ?"), {vrsta});
    Funkcije::UpisiLog(QStringLiteral("Brisanje vrste artikala, id=") + QString::number(vrsta));
    t.potvrdi();
    return b;
}

Spisak spisak(qint64 mag, const QString& nazivMagacina, bool samoSaStanjem, const QDate& danas) {
    // mag should be the warehouse last given to izaberiMagacin(): the stock column is taken from
    // mag, while the price, value and stock filter parts come from the globals and name that
    // warehouse's columns. samoSaStanjem changes only the title, not which rows are listed.
    Spisak s;
    QString vrste = QStringLiteral("Sve vrste");
    if (!P::FilterVrste.isEmpty() && !P::FilterVrste.vrednosti.isEmpty()) {
        QStringList nazivi;
        // The values bound in the kind filter are the kind ids themselves, so they are used again
        // to find the names. A filter that binds none leaves the title at all kinds.
        const DeoUpita u = Lista::uSpisku(QStringLiteral("v_id"), P::FilterVrste.vrednosti);
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT v_txt FROM vrste WHERE ") + u.sql + QStringLiteral(" ORDER BY v_nad, v_txt, v_id"),
                                  u.vrednosti);
        while (Sql::sledeci(q)) nazivi << q.value(0).toString();
        vrste = nazivi.join(QStringLiteral(", "));
    }
    const QString kraj = QStringLiteral("\r\n");
    s.naslov = QStringLiteral("Zalihe za magacin : ") + nazivMagacina + kraj + QStringLiteral("Datum : ") +
               danas.toString(QStringLiteral("dd.MM.yyyy")) + kraj + QStringLiteral("Vrste : ") + vrste + kraj +
               (samoSaStanjem ? QStringLiteral("Artikli : Koji imaju stanje") : QStringLiteral("Artikli : Svi artikli"));
    s.select = DeoUpita(selectZaliha(Sql::ime(QStringLiteral("z_%1").arg(mag)), P::ZalCene.sql + P::ZalVrednosti.sql));
    // The list carries the kind and stock filters of the grid, not its text filter.
    const QList<const DeoUpita*> delovi = {&P::ZalFilter, &P::FilterStanje, &P::FilterVrste};
    if (std::any_of(delovi.cbegin(), delovi.cend(), [](const DeoUpita* d) { return !d->isEmpty(); })) {
        s.where = DeoUpita(QStringLiteral(" where a_id<>0"));
        for (const DeoUpita* d : delovi)
            if (!d->isEmpty()) s.where += DeoUpita(QStringLiteral(" and ")) + *d;
    }
    s.order = P::ZalOrder;
    // The totals are those of the rows the list shows; without value columns there are none.
    if (!P::ZalVrednosti.isEmpty()) {
        const DeoUpita zbir = DeoUpita(QStringLiteral("Select sum(NabavnaVrednost) as nv, sum(ProdajnaVrednost) as pv from(")) +
                              s.select + s.where + DeoUpita(QStringLiteral(")"));
        QSqlQuery q = Sql::izvrsi(zbir.sql, zbir.vrednosti);
        if (q.next()) {
            s.nv = q.value(0).toDouble();
            s.pv = q.value(1).toDouble();
        }
    }
    return s;
}

}  // namespace PregledZaliha
