/*
 * Builds the queries behind the document lists, finds the next document number, and deletes
 * registers and documents with the stock recount that follows. Choosing a family fills the column
 * expressions in Stanje and the shared query parts in Promenljive; choosing a node then replaces
 * the query but keeps those expressions, so the family has to come first. Stanje also keeps a base
 * copy of the select and condition, from which the filter starts. A column is known by its
 * position alone, so the select text, opisKolona, the slots and tekstualneKolone have to change
 * together.
 */
#include "documents/Registri.h"

#include "common/Funkcije.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "documents/Snimanje.h"
#include "stock/CitacKartice.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"
#include "stock/Trosak.h"
#include "stock/Zalihe.h"

#include <algorithm>
#include <cmath>

#include <QSqlQuery>

namespace P = Promenljive;

namespace Registri {

namespace {

using V = VrstaKolone;

// The joins of the goods, levelling, posting-order and work-order lists.
const QString kSpojevi = QStringLiteral(
    " from ((dokumenti left join magacin on dokumenti.d_mag=magacin.m_id) left join partneri on "
    "dokumenti.d_par=partneri.p_id) left join registratori on dokumenti.d_reg=registratori.r_id ");
// Both parts need ifnull: in SQL a NULL operand makes the whole concatenation NULL, so a document
// without a register or prefix would otherwise show no number at all.
const QString kPrefiksBroja = QStringLiteral("ifnull(r_pref,'') || ifnull(d_broj,'')");
// A document's number as a number (val() of d_broj, kept by the schema's triggers) and the
// order of the lists by prefix, then by that number: the order an index walks, so that a
// list of every document shows its first rows without sorting them all.
const QString kBroj = QStringLiteral("d_brojn");
const QString kRedosled = QStringLiteral(" order by d_red, d_brojn");

// The goods and levelling columns after the number, up to FAJL.
const QString kRobaSredina = QStringLiteral(
    ",d_dat as DATUM,d_val as VALUTA,m_naziv as MAGACIN,p_naziv as PARTNER,d_broj2 as BROJ2, d_dat2 as DATUM2,"
    "d_nap as NAPOMENA,p_id,d_real AS REALIZOVAN,d_file as FAJL");
// A document's values are read for the rows the list fetches (ModelDokumenata); the query
// itself carries empty columns, so that neither its first screen nor its sort computes the
// values of every document.
const QString kVrednosti = QStringLiteral(",NULL AS NV,NULL AS PV,NULL AS PDV");

// Starts with a comma and already carries its own FROM, so it can only be the tail of a select
// that has named the id and the number. The goods columns differ: they end before FROM, and
// select() adds kSpojevi after them.
const QString kIzvodiKolone = QStringLiteral(
    ",i_dat as DATUM,i_pre as PRETHODNO,i_duguje as DUGUJE,i_potrazuje as \"POTRAŽUJE\",i_nov as NOVO,i_nap as NAPOMENA "
    "from izvodi left join registratori on izvodi.i_reg=registratori.r_id");
// The work-order tail needs one more join than kSpojevi, to the article in d_proizvod, because the
// article's code and name are among its columns. The joins are left joins, so an order without a
// customer or article still gets its row.
const QString kRadniKolone = QStringLiteral(
    ",p_naziv as \"NARUČILAC\", d_dat as OTVOREN,d_val as ZATVOREN,a_sif as [ŠIFRA],a_naziv as NAZIV,"
    "d_plankol as [PLANIRANA KOLIČINA],d_izrkol as [IZRAĐENA KOLIČINA],d_nap as NAPOMENA,d_file as FAJL "
    "from (((dokumenti left join magacin on dokumenti.d_mag=magacin.m_id) left join partneri on "
    "dokumenti.d_par=partneri.p_id) left join registratori on dokumenti.d_reg=registratori.r_id) left join artikli on "
    "dokumenti.d_proizvod=artikli.a_id ");

// The columns come out in the order opisKolona describes and the slots follow. The variants ending
// in Registar show the bare number, as their rows share one register; the others put the
// register's prefix before it. Nema gives an empty string.
QString select(Vrsta v) {
    switch (v) {
    case Vrsta::RobaUcitavanje:
        return QStringLiteral("select d_id,") + kPrefiksBroja + QStringLiteral(" AS BROJ") + kRobaSredina +
               QStringLiteral(",d_datpdv as DATUM_PDV") + kSpojevi;
    case Vrsta::Roba:
        return QStringLiteral("select d_id,") + kPrefiksBroja + QStringLiteral(" AS BROJ") + kRobaSredina +
               QStringLiteral(",d_datpdv as DATUMPDV") + kVrednosti + kSpojevi;
    case Vrsta::RobaRegistar:
        return QStringLiteral("select d_id,d_broj AS BROJ") + kRobaSredina + QStringLiteral(",d_datpdv as DATUMPDV") +
               kVrednosti + kSpojevi;
    case Vrsta::Nivelacije:
        return QStringLiteral("select d_id,") + kPrefiksBroja + QStringLiteral(" as BROJ") + kRobaSredina + kSpojevi;
    case Vrsta::Izvodi:
        return QStringLiteral("select i_id,ifnull(r_pref,'') || ifnull(i_broj,'') as BROJ") + kIzvodiKolone;
    case Vrsta::IzvodiRegistar: return QStringLiteral("select i_id,i_broj as BROJ") + kIzvodiKolone;
    case Vrsta::Nalozi:
        return QStringLiteral("select d_id,d_broj AS BROJ,d_dat as DATUM,d_nap as NAPOMENA,d_nalgkps as POC_STANJE,"
                              "d_file as FAJL") +
               kSpojevi;
    case Vrsta::RadniNalozi:
        return QStringLiteral("select d_id,ifnull(r_pref,'') || ifnull(d_broj,'') AS BROJ") + kRadniKolone;
    case Vrsta::RadniNaloziRegistar: return QStringLiteral("select d_id,d_broj AS BROJ") + kRadniKolone;
    case Vrsta::Nema: break;
    }
    return {};
}

// One column of a list: its alias in the select, as a UTF-8 literal, and how its value is treated.
// Its place in the list is its index in the select.
struct Kolona {
    const char* polje;
    V vrsta;
};

// Ids and numbers of a list show as stored: they are text columns by kind, but only the
// fixed text columns of the list are filtered.
QList<Kolona> opisKolona(Vrsta v) {
    // The twelve columns shared by the goods lists, at positions 0 to 11. Whatever a variant adds
    // goes after them, so the positions in tekstualneKolone hold for all of these lists.
    const QList<Kolona> roba = {{"d_id", V::Tekst},     {"BROJ", V::Tekst},      {"DATUM", V::Datum},
                                {"VALUTA", V::Datum},   {"MAGACIN", V::Tekst},   {"PARTNER", V::Tekst},
                                {"BROJ2", V::Tekst},    {"DATUM2", V::Datum},    {"NAPOMENA", V::Memo},
                                {"p_id", V::Tekst},     {"REALIZOVAN", V::DaNe}, {"FAJL", V::Tekst}};
    switch (v) {
    case Vrsta::RobaUcitavanje: return roba + QList<Kolona>{{"DATUM_PDV", V::Datum}};
    case Vrsta::Roba:
    case Vrsta::RobaRegistar:
        return roba + QList<Kolona>{{"DATUMPDV", V::Datum}, {"NV", V::Broj}, {"PV", V::Broj}, {"PDV", V::Broj}};
    case Vrsta::Nivelacije: return roba;
    case Vrsta::Izvodi:
    case Vrsta::IzvodiRegistar:
        return {{"i_id", V::Tekst},    {"BROJ", V::Tekst},         {"DATUM", V::Datum}, {"PRETHODNO", V::Broj},
                {"DUGUJE", V::Broj},   {"POTRAŽUJE", V::Broj},     {"NOVO", V::Broj},   {"NAPOMENA", V::Memo}};
    case Vrsta::Nalozi:
        return {{"d_id", V::Tekst},     {"BROJ", V::Tekst},       {"DATUM", V::Datum},
                {"NAPOMENA", V::Memo},  {"POC_STANJE", V::DaNe},  {"FAJL", V::Tekst}};
    case Vrsta::RadniNalozi:
    case Vrsta::RadniNaloziRegistar:
        return {{"d_id", V::Tekst},  {"BROJ", V::Tekst},       {"NARUČILAC", V::Tekst},
                {"OTVOREN", V::Datum}, {"ZATVOREN", V::Datum}, {"ŠIFRA", V::Tekst},
                {"NAZIV", V::Tekst},   {"PLANIRANA KOLIČINA", V::Broj}, {"IZRAĐENA KOLIČINA", V::Broj},
                {"NAPOMENA", V::Memo}, {"FAJL", V::Tekst}};
    case Vrsta::Nema: break;
    }
    return {};
}

// The sort and filter expression of a slot as the query can use it: a document's value is
// read from the saved values by the row's id.
QString uUpitu(const QString& slot) {
    // A slot holding nv becomes (SELECT nv FROM dokumentvrednost WHERE dok=dokumenti.d_id). It
    // refers to the outer row, so it works only in a query that reads dokumenti. Other slots come
    // back exactly as given, since the lowered and trimmed copy serves the comparison alone.
    const QString s = slot.trimmed().toLower();
    if (s == QLatin1String("nv") || s == QLatin1String("pv") || s == QLatin1String("pdv"))
        return QStringLiteral("(SELECT ") + s + QStringLiteral(" FROM dokumentvrednost WHERE dok=dokumenti.d_id)");
    return slot;
}

// Expressions past kSlotova are dropped, and slots past the end of a shorter list keep what they
// held. Going from goods with 16 expressions to statements with 8 leaves the goods ones from slot
// 8 on; kolone and the filter stop at the current list's own positions, so they do not reach them.
void postaviSlotove(Stanje& s, const QStringList& slotovi) {
    for (int i = 0; i < slotovi.size() && i < kSlotova; ++i) s.PoljaKolona[i] = slotovi.at(i);
}

// The place in this list is the column's position in the goods select. With birac the number
// column works on the stored d_broj, otherwise on the numeric d_brojn, while the shown BROJ may
// also carry a prefix. The last three names are not usable SQL until uUpitu turns them into
// subqueries.
QStringList slotoviRobe(bool birac) {
    return {QStringLiteral("d_id"),     birac ? QStringLiteral("d_broj") : kBroj,
            QStringLiteral("d_dat"),    QStringLiteral("d_val"),
            QStringLiteral("m_naziv"),  QStringLiteral("p_naziv"),
            QStringLiteral("d_broj2"),  QStringLiteral("d_dat2"),
            QStringLiteral("d_nap"),    QStringLiteral("p_id"),
            QStringLiteral("d_real"),   QStringLiteral("d_file"),
            QStringLiteral("d_datpdv"), QStringLiteral("nv"),
            QStringLiteral("pv"),       QStringLiteral("pdv")};
}

// Eight expressions in the order of the statement columns. With birac the number is taken as
// stored; otherwise val makes it numeric, so that 2 sorts before 10.
QStringList slotoviIzvoda(bool birac) {
    return {QStringLiteral("i_id"),   birac ? QStringLiteral("i_broj") : QStringLiteral("val(i_broj)"),
            QStringLiteral("i_dat"),  QStringLiteral("i_pre"),
            QStringLiteral("i_duguje"), QStringLiteral("i_potrazuje"),
            QStringLiteral("i_nov"),  QStringLiteral("i_nap")};
}

// Sets the shared query and its base copy together. The copy matters because saFilterom builds on
// it: if it lagged behind, a filter would narrow the list shown before this one.
void postaviListu(Stanje& s, Vrsta v, const QString& where, const QString& order) {
    s.lista = v;
    P::DokSelect = DeoUpita(select(v));
    P::DokWhere = DeoUpita(where);
    P::DokOrder = DeoUpita(order);
    P::DokSmer = DeoUpita(QStringLiteral(" asc"));
    s.OsnovniSelect = P::DokSelect;
    s.OsnovniWhere = P::DokWhere;
}

}  // namespace

// Finds the three empty value columns by their exact text, so a statement has to carry kVrednosti
// character for character; one without it comes back unchanged. The replacement keeps the names
// and order NV, PV, PDV, so column positions stay the same.
QString saVrednostima(const QString& naredba) {
    QString s = naredba;
    return s.replace(kVrednosti, QLatin1Char(',') + uUpitu(QStringLiteral("nv")) + QStringLiteral(" AS NV,") +
                                     uUpitu(QStringLiteral("pv")) + QStringLiteral(" AS PV,") + uUpitu(QStringLiteral("pdv")) +
                                     QStringLiteral(" AS PDV"));
}

// A node's key is one leading character and then the register's id: n12 gives 12, and the root n0
// gives 0.
QString idCvora(const QString& kljuc) { return kljuc.mid(1); }

// Joins the description of the current list with the slot expressions by position. A column beyond
// the slots gets an empty expression, so s.PoljaKolona is not read past its end.
QList<KolonaListe> kolone(const Stanje& s) {
    QList<KolonaListe> r;
    const QList<Kolona> opis = opisKolona(s.lista);
    for (int i = 0; i < opis.size(); ++i) {
        KolonaListe k;
        // The names contain letters such as Š and Ž, so they have to be decoded as UTF-8 to equal
        // the aliases in the select.
        k.polje = QString::fromUtf8(opis.at(i).polje);
        k.vrsta = opis.at(i).vrsta;
        k.izraz = i < kSlotova ? uUpitu(s.PoljaKolona.at(i)) : QString();
        r << k;
    }
    return r;
}

// Positions in opisKolona of the columns the filter searches. For goods, 1, 4, 5, 6, 8 and 11 are
// BROJ, MAGACIN, PARTNER, BROJ2, NAPOMENA and FAJL. Inserting a column before one of them shifts
// the numbers, and the filter would then search the wrong column.
QList<int> tekstualneKolone(Vrsta v) {
    switch (v) {
    case Vrsta::RobaUcitavanje:
    case Vrsta::Roba:
    case Vrsta::RobaRegistar:
    case Vrsta::Nivelacije: return {1, 4, 5, 6, 8, 11};
    case Vrsta::Izvodi:
    case Vrsta::IzvodiRegistar: return {1, 7};
    case Vrsta::Nalozi: return {1, 3, 5};
    case Vrsta::RadniNalozi:
    case Vrsta::RadniNaloziRegistar: return {1, 2, 5, 6, 9, 10};
    case Vrsta::Nema: break;
    }
    return {};
}

// Starts a family afresh: no register chosen, ascending order, and a condition on the register's
// type alone. True means a list is ready to be run; false means there is nothing to show until a
// node is chosen.
bool ucitajPorodicu(Stanje& s, const QString& grupa) {
    P::DokSmer = DeoUpita(QStringLiteral(" asc"));
    P::DokOrder = DeoUpita(kRedosled);
    P::DokWhere = DeoUpita();
    P::RegID = QStringLiteral("0");
    if (grupa == QLatin1String("rob")) {
        postaviSlotove(s, slotoviRobe(false));
        postaviListu(s, Vrsta::RobaUcitavanje, QStringLiteral(" where r_tip in ('I','U','P')"),
                     kRedosled);
    } else if (grupa == QLatin1String("fin")) {
        postaviSlotove(s, slotoviIzvoda(false));
        // The order is by prefix and then by val of the number, so within one prefix statement 9
        // comes before 10.
        postaviListu(s, Vrsta::Izvodi, QStringLiteral(" where r_tip='B'"), QStringLiteral(" order by r_pref,val(i_broj)"));
    } else if (grupa == QLatin1String("niv")) {
        // The levelling list shows 12 columns; its nodes list goods with values (16).
        postaviSlotove(s, slotoviRobe(false));
        postaviListu(s, Vrsta::Nivelacije, QStringLiteral(" where r_tip='N'"), kRedosled);
    } else if (grupa == QLatin1String("pro")) {
        postaviSlotove(s, {QStringLiteral("d_id"), kBroj, QStringLiteral("p_naziv"),
                           QStringLiteral("d_dat"), QStringLiteral("d_val"), QStringLiteral("a_sif"),
                           QStringLiteral("a_naziv"), QStringLiteral("d_plankol"), QStringLiteral("d_izrkol"),
                           QStringLiteral("d_nap"), QStringLiteral("d_file")});
        postaviListu(s, Vrsta::RadniNalozi, QStringLiteral(" where r_tip in ('PRO')"),
                     kRedosled);
    } else {
        // Posting orders list nothing until a node is chosen; their columns' expressions are
        // set now, so that sorting and the filter use the column shown.
        if (grupa == QLatin1String("gk"))
            postaviSlotove(s, {QStringLiteral("d_id"), kBroj, QStringLiteral("d_dat"),
                               QStringLiteral("d_nap"), QStringLiteral("d_nalgkps"), QStringLiteral("d_file")});
        // The condition was cleared above, but s.lista, DokSelect and the base copy still belong
        // to the family before. The query is therefore not ready until izaberiCvor sets it.
        return false;
    }
    return true;
}

// The counterpart of ucitajPorodicu that goes by index and also records the family in RegGrupa. It
// takes the slots with the number as stored. An index outside -1 to 2 changes nothing and returns
// false.
bool izaberiPorodicu(Stanje& s, int indeks) {
    switch (indeks) {
    // With no family chosen the query in Promenljive stays as it is; only the base copy is taken
    // from it again below.
    case -1: break;
    case 0:
        P::RegGrupa = QStringLiteral("rob");
        postaviSlotove(s, slotoviRobe(true));
        postaviListu(s, Vrsta::Roba, QStringLiteral(" where r_tip in ('I','U','P')"),
                     kRedosled);
        break;
    case 1:
        P::RegGrupa = QStringLiteral("niv");
        postaviSlotove(s, slotoviRobe(true));
        postaviListu(s, Vrsta::Nivelacije, QStringLiteral(" where r_tip='N'"), kRedosled);
        break;
    case 2:
        P::RegGrupa = QStringLiteral("fin");
        postaviSlotove(s, slotoviIzvoda(true));
        postaviListu(s, Vrsta::Izvodi, QStringLiteral(" where r_tip='B'"), QStringLiteral(" order by r_pref,val(i_broj)"));
        break;
    default: return false;
    }
    s.OsnovniSelect = P::DokSelect;
    s.OsnovniWhere = P::DokWhere;
    return true;
}

// The group decides when there is one. With an empty group the family's index does, where 2 stands
// for statements as in izaberiPorodicu.
QString tabela(const QString& grupa, int izbor) {
    if (grupa == QLatin1String("fin")) return QStringLiteral("izvodi");
    if (grupa.isEmpty() && izbor == 2) return QStringLiteral("izvodi");
    return QStringLiteral("dokumenti");
}

// Replaces the query with the one for a node and reports which commands fit it. The key n0 is the
// family's root and lists by register type; any other key lists one register. The slots are left
// alone, so those set by the family have to suit its nodes' lists too.
Dugmad izaberiCvor(Stanje& s, const QString& grupa, int izbor, const QString& kljuc) {
    Dugmad d;
    d.pokaziPOS = grupa == QLatin1String("rob") || (grupa.isEmpty() && izbor == 0);
    // The first letter of the table's name is also the prefix of its columns: d gives d_reg and
    // d_broj, i gives i_reg and i_broj.
    const QString t = tabela(grupa, izbor).left(1);
    const QString id = idCvora(kljuc);
    if (kljuc == QLatin1String("n0")) {
        // The levelling family's nodes list its documents as goods, with their values.
        Vrsta v = Vrsta::Roba;
        QString where = P::DokWhere.sql;
        QVariantList vrednosti = P::DokWhere.vrednosti;
        if (grupa == QLatin1String("niv")) {
            where = QStringLiteral(" where r_tip in ('N')");
        } else if (grupa == QLatin1String("fin")) {
            v = Vrsta::Izvodi;
            where = QStringLiteral(" where r_tip in ('B')");
        } else if (grupa == QLatin1String("rob")) {
            where = QStringLiteral(" where r_tip in ('U','I','P')");
        } else if (grupa == QLatin1String("gk")) {
            v = Vrsta::Nalozi;
            where = QStringLiteral(" where r_tip in ('G')");
        } else if (grupa == QLatin1String("pro")) {
            v = Vrsta::RadniNalozi;
            where = QStringLiteral(" where r_tip in ('PRO')");
        }
        // Bound values belong to the condition they came with. A group's condition has no
        // placeholder, so a value left over from a chosen register would have nothing to bind to.
        if (!grupa.isEmpty()) vrednosti.clear();
        s.lista = v;
        P::DokSelect = DeoUpita(select(v));
        P::DokWhere = DeoUpita(where, vrednosti);
        P::DokOrder = t == QLatin1String("d") ? DeoUpita(kRedosled)
                                              : DeoUpita(QStringLiteral(" order by r_pref,val(") + t + QStringLiteral("_broj)"));
    } else {
        d.dokumenti = true;
        Vrsta v = s.lista;
        // Within one register the prefix is the same for each row, so these lists show the bare
        // number. Posting orders use one list for the root and the nodes, and an empty group keeps
        // the list it already had.
        if (grupa == QLatin1String("rob") || grupa == QLatin1String("niv")) v = Vrsta::RobaRegistar;
        else if (grupa == QLatin1String("fin")) v = Vrsta::IzvodiRegistar;
        else if (grupa == QLatin1String("gk")) v = Vrsta::Nalozi;
        else if (grupa == QLatin1String("pro")) v = Vrsta::RadniNaloziRegistar;
        s.lista = v;
        P::DokSelect = DeoUpita(select(v));
        // The id is bound as a number; a key whose rest is not a number becomes 0.
        P::DokWhere = DeoUpita(QStringLiteral(" where ") + t + QStringLiteral("_reg=?"), {id.toLongLong()});
        P::DokOrder = t == QLatin1String("d") ? DeoUpita(QStringLiteral(" order by ") + kBroj)
                                              : DeoUpita(QStringLiteral(" order by val(") + t + QStringLiteral("_broj)"));
    }
    // The node's query becomes the new base, so a filter applied later searches this node and not
    // the one chosen before.
    s.OsnovniSelect = P::DokSelect;
    s.OsnovniWhere = P::DokWhere;

    const Dokumenti::Registar r = Dokumenti::registar(id.toLongLong());
    // Set even when the register is not found, because outside the rob family the editor does not
    // depend on the register's type.
    if (kljuc != QLatin1String("n0")) d.urednik = editor(grupa, r.tip);
    // For the root, or for a register that no longer exists, the flags set here keep their
    // defaults. The parent is looked up only to tell whether it is a work-order register.
    if (kljuc != QLatin1String("n0") && r.postoji) {
        d.pos = r.tip.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0 && r.kol;
        const Dokumenti::Registar nad = Dokumenti::registar(r.nad);
        d.menjaRegistarska = true;
        // A sub-register of a work-order register is kept by the work order itself.
        d.registarska = !(nad.postoji && nad.tip.compare(QLatin1String("PRO"), Qt::CaseInsensitive) == 0);
    }
    return d;
}

// Adds to the base condition one LIKE per text column, joined by or. It starts from the base and
// not from the current condition, so a new text replaces the old filter. For statements of
// register 12 and the text abc the bound values are 12, %abc%, %abc%: the base's values first,
// then one per column, in the order of the placeholders.
DeoUpita saFilterom(const Stanje& s, const QString& tekst) {
    QStringList delovi;
    QVariantList vrednosti = s.OsnovniWhere.vrednosti;
    const QString obrazac = QLatin1Char('%') + JetCompat::EscapeLike(tekst, Lista::kEscape) + QLatin1Char('%');
    for (int i : tekstualneKolone(s.lista)) {
        const QString izraz = uUpitu(s.PoljaKolona.value(i));
        // A slot without an expression would leave a bare like with nothing before it, which is
        // not valid SQL.
        if (izraz.trimmed().isEmpty()) continue;
        delovi << QLatin1Char(' ') + izraz + QStringLiteral(" like ? ESCAPE '\\'");
        vrednosti << obrazac;
    }
    if (delovi.isEmpty()) return s.OsnovniWhere;
    // The filter is attached with and, so a base without a condition first needs a where that is
    // true for every row.
    const QString osnovni = s.OsnovniWhere.sql.trimmed().isEmpty() ? QStringLiteral(" where 1=1") : s.OsnovniWhere.sql;
    return DeoUpita(osnovni + QStringLiteral(" and (") + delovi.join(QStringLiteral(" or")) + QLatin1Char(')'), vrednosti);
}

// Returns the largest number in use, not the one after it: with 1, 2 and 7 stored it gives 7, and
// brojPosle makes 8 of it. A register without numbers gives 0, so its first document gets 1.
double sledeciBroj(const QString& grupa, qint64 registar) {
    if (grupa == QLatin1String("fin")) {
        // The index (i_reg, i_broj) holds every number: the register's statements are read
        // from it alone.
        const QVariant v = Sql::vrednost(QStringLiteral("SELECT max(val(i_broj)) FROM izvodi WHERE i_reg=?"), {registar});
        return v.isNull() ? 0.0 : v.toDouble();
    }
    // The largest val(d_broj) of the register without reading all its documents: the numbers
    // whose val may lie above d_brojn one by one (found by their index, the same expression as
    // in the schema), the others by d_brojn, where val and d_brojn differ at most by rounding:
    // the highest d_brojn among them and the few just below it.
    const QString posebni = QStringLiteral("(typeof(d_broj) = 'blob' OR d_broj GLOB '*[&dD' || char(11, 12) || ']*' OR "
                                           "d_broj GLOB '*[eE]*[' || char(9, 10, 13) || ']*')");
    // Each by its index where the file has it (a missing one costs speed only).
    auto izIndeksa = [](const QString& sql, const QVariantList& vrednosti) {
        // Stays invalid, and so counts as NULL below, if the query gives no row.
        QVariant v;
        Sql::poIndeksu(sql, [&](const QString& s) { v = Sql::vrednost(s, vrednosti); });
        return v;
    };
    // First the specially written numbers, those with a d or an & in them for example, where
    // d_brojn cannot stand in for val. There max runs over val itself. A NULL d_broj satisfies
    // neither this condition nor its negation, so it is left out of both searches.
    QVariant najveci = izIndeksa(QStringLiteral("SELECT max(val(d_broj)) FROM dokumenti INDEXED BY dokumenti_reg_posebni "
                                               "WHERE d_reg=? AND ") +
                                    posebni + QStringLiteral(" = 1"),
                                {registar});
    // Walking d_brojn from the top stops at the first number that is not special, so only a few
    // entries are read even in a large register.
    const QVariant vrh = izIndeksa(QStringLiteral("SELECT d_brojn FROM dokumenti INDEXED BY dokumenti_reg_broj "
                                                 "WHERE d_reg=? AND d_brojn IS NOT NULL AND NOT ") +
                                      posebni + QStringLiteral(" ORDER BY d_brojn DESC LIMIT 1"),
                                  {registar});
    if (!vrh.isNull()) {
        const double m = vrh.toDouble();
        // The margin is a billionth of the size: for 1000000 the search starts at 999999.999.
        // Using the absolute value moves the start down for negative numbers too. Infinity is kept
        // as it is, because infinity minus infinity is not a number and would match nothing.
        const double od = std::isfinite(m) ? m - std::fabs(m) * 1e-9 : m;
        const QVariant v = izIndeksa(QStringLiteral("SELECT max(val(d_broj)) FROM dokumenti INDEXED BY dokumenti_reg_broj "
                                                   "WHERE d_reg=? AND d_brojn >= ?"),
                                    {registar, od});
        // The special numbers may hold the maximum, so the ordinary one replaces it only when it
        // is larger or when there were no special ones.
        if (!v.isNull() && (najveci.isNull() || v.toDouble() > najveci.toDouble())) najveci = v;
    }
    return najveci.isNull() ? 0.0 : najveci.toDouble();
}

namespace {
// Commands switched on at run time in addition to those izgradjena names itself. The set is
// created at first use and then shared by the whole program.
QSet<Komanda>& dodatoIzgradjenih() {
    static QSet<Komanda> s;
    return s;
}
}  // namespace

// The added set is asked first and can only switch commands on; leaving a command out of it does
// not switch off one named below.
bool izgradjena(Komanda k) {
    if (dodatoIzgradjenih().contains(k)) return true;
    switch (k) {
    case Komanda::NoviDok:
    case Komanda::IzmeniDok: return true;  // where the register's editor exists
    case Komanda::Storno:
    case Komanda::Razvezivanje:
    case Komanda::PovezaniDokumenti:
    case Komanda::RadSaFajlovima:
    case Komanda::POS: return true;
    }
    return false;
}

// Replaces the whole set, so commands added by an earlier call are gone unless they are passed
// again.
void postaviIzgradjene(const QSet<Komanda>& komande) { dodatoIzgradjenih() = komande; }

// The number after the largest, as text: 0 gives 1, 12.7 gives 13 and -3.5 gives -3. There is no
// result when the largest is too big to be counted on from.
std::optional<QString> brojPosle(double najveci) {
    // 2^53: past it a double no longer counts by one, so the largest must lie below it.
    constexpr double granica = 9007199254740992.0;
    // Rounding down comes first, so that 12.7 leads to 13 and not to 13.7. The test below is
    // written as a negated condition because comparisons with a value that is not a number are
    // false, and such a value is thus refused as well.
    const double ceo = std::floor(najveci);
    if (!(ceo < granica && ceo >= -granica)) return std::nullopt;  // also infinite or not a number
    return QString::number(qint64(ceo) + 1);
}

QString porukaBezSledecegBroja() {
    return QStringLiteral("Najveći broj dokumenta u registratoru je prevelik, pa sledeći broj ne može biti određen. "
                          "Upišite broj dokumenta.");
}

// Works only inside an open transaction, where the number is read and stored as one step. Both
// failures throw instead of returning a value, so the caller cannot go on and store a document
// without a proper number.
QString sledeciBrojUUpisu(const QString& grupa, qint64 registar) {
    if (Transakcija::dubina() == 0)
        throw GreskaIzuzetak(BrojGreske::NevazeciArgument,
                             QStringLiteral("Broj novog dokumenta se čita samo unutar upisa koji ga zapisuje."));
    const std::optional<QString> b = brojPosle(sledeciBroj(grupa, registar));
    if (!b) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, porukaBezSledecegBroja());
    return *b;
}

// Only the rob family looks at the register's type, ignoring case and surrounding spaces. An empty
// result means that no editor is known for this family or type.
QString editor(const QString& grupa, const QString& rTip) {
    if (grupa == QLatin1String("rob")) {
        const QString t = rTip.trimmed().toUpper();
        if (t == QLatin1String("P")) return QStringLiteral("frmDokumentPrenos");
        if (t == QLatin1String("U") || t == QLatin1String("I") || t == QLatin1String("N"))
            return QStringLiteral("frmDokument");
        return {};
    }
    if (grupa == QLatin1String("fin")) return QStringLiteral("frmIzvodDok");
    if (grupa == QLatin1String("niv") || grupa == QLatin1String("pro")) return QStringLiteral("frmDokument");
    if (grupa == QLatin1String("gk")) return QStringLiteral("frmNalogDok");
    return {};
}

// For a work-order register, sub-registers alone do not stand in the way, only documents in it or
// directly under it. For other registers any sub-register is enough to refuse, and it is reported
// before documents are looked for.
Brisanje mozeBrisanjeRegistra(qint64 id) {
    const QVariant tip = Sql::vrednost(QStringLiteral("SELECT r_tip FROM registratori WHERE r_id=?"), {id});
    if (tip.isValid() && tip.toString().compare(QLatin1String("PRO"), Qt::CaseInsensitive) == 0) {
        const bool ima = Sql::vrednost(QStringLiteral("SELECT 1 FROM dokumenti WHERE d_reg=? OR d_reg IN "
                                                      "(SELECT r_id FROM registratori WHERE r_nad=?) LIMIT 1"),
                                       {id, id})
                             .isValid();
        return ima ? Brisanje::ImaDokumente : Brisanje::Moze;
    }
    if (Sql::vrednost(QStringLiteral("SELECT 1 FROM registratori WHERE r_nad=? LIMIT 1"), {id}).isValid())
        return Brisanje::ImaRegistre;
    // Bank statements are documents of their register as well.
    if (Sql::vrednost(QStringLiteral("SELECT 1 FROM dokumenti WHERE d_reg=? LIMIT 1"), {id}).isValid() ||
        Sql::vrednost(QStringLiteral("SELECT 1 FROM izvodi WHERE i_reg=? LIMIT 1"), {id}).isValid())
        return Brisanje::ImaDokumente;
    return Brisanje::Moze;
}

// Repeats the check itself and returns its answer, so a caller that did not ask first still gets
// the refusal with nothing deleted or logged.
Brisanje obrisiRegistar(qint64 id) {
    const Brisanje b = mozeBrisanjeRegistra(id);
    if (b != Brisanje::Moze) return b;
    // Matters for a work-order register, whose empty sub-registers go with it. For other types the
    // check has already found that there are none.
    Sql::promeni(QStringLiteral("DELETE FROM registratori WHERE r_nad=?"), {id});
    Sql::promeni(QStringLiteral("DELETE FROM registratori WHERE r_id=?"), {id});
    Funkcije::UpisiLog(QStringLiteral("Brisanje registratora, id=") + QString::number(id));
    return b;
}

QString porukaBrisanja(Brisanje b) {
    switch (b) {
    case Brisanje::ImaRegistre: return QStringLiteral("Nije moguće brisanje. Postoje registratori unutar odabranog registratora!");
    case Brisanje::ImaDokumente: return QStringLiteral("Nije moguće brisanje. Postoje dokumenti unutar odabranog registratora!");
    case Brisanje::Moze: break;
    }
    return {};
}

// Recounts the articles in the warehouses that can hold stock and returns those warehouses, which
// may be fewer than were asked for. Both sets are sorted because a hash set has no fixed order,
// and this way the work and the result come in the same order each time.
QList<qint64> prebroj(const QSet<qint64>& magacini, const QSet<qint64>& artikli, const Zalihe::Kartica::Unapred* unapred) {
    QList<qint64> m(magacini.cbegin(), magacini.cend());
    std::sort(m.begin(), m.end());
    // Warehouse 0 names none; a warehouse without a stock column (removed meanwhile) has no
    // stock to recount.
    m.removeAll(0);
    // The stock table has one column per warehouse, z_3 for warehouse 3, so its column names tell
    // which warehouses still exist.
    const QStringList kolone = Baza::kolone(QStringLiteral("zalihe"));
    m.erase(std::remove_if(m.begin(), m.end(),
                           [&](qint64 w) { return !kolone.contains(QStringLiteral("z_%1").arg(w), Qt::CaseInsensitive); }),
            m.end());
    QList<qint64> a(artikli.cbegin(), artikli.cend());
    std::sort(a.begin(), a.end());
    Zalihe::prebrojUnapred(m, a, unapred);
    return m;
}

namespace {

// For the counts in the log; a query without a result counts as 0.
qint64 broj(const QString& sql, qint64 id) { return Sql::vrednost(sql, {id}).toLongLong(); }

// The shown number of a document: its register's prefix and its number (a missing part is empty).
QString brojDokumenta(qint64 id) {
    return Sql::vrednost(QStringLiteral("SELECT ifnull(r_pref,'') || ifnull(d_broj,'') FROM dokumenti D "
                                        "LEFT JOIN registratori R ON D.d_reg=R.r_id WHERE d_id=?"),
                         {id})
        .toString();
}

// Has to run after the document is deleted, since the recount must no longer find its lines. When
// unapred is given, the removed documents have to be set in it first.
void unesiIzbrisano(BrisanjeDokumenta& b, const Dokumenti::Obrisano& o, const Zalihe::Kartica::Unapred* unapred) {
    b.artikli = QList<qint64>(o.artikli.cbegin(), o.artikli.cend());
    std::sort(b.artikli.begin(), b.artikli.end());
    b.magacini = prebroj(o.magacini, o.artikli, unapred);
}

}  // namespace

std::optional<QString> verzijaDokumenta(const QString& grupa, qint64 id) {
    const QVariant v =
        grupa == QLatin1String("fin")
            ? Sql::vrednost(QStringLiteral("SELECT ") + Dokumenti::verzijaIzvoda() + QStringLiteral(" FROM izvodi WHERE i_id=?"),
                            {id})
            : Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id=?"), {id});
    // A document that no longer exists and one whose version is NULL both give no value, so a
    // comparison with a known version fails for either.
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

QString porukaBrisanjaIzmenjen() { return QStringLiteral("Dokument je u međuvremenu izmenjen ili obrisan."); }

// The articles whose stock a delete may change, so that their cards can be read before the write
// begins. It has to cover what obrisiDokument later walks: a work order with its child documents,
// or a goods document with the receipt it is linked to. Other families recount no stock and give
// an empty list.
QList<qint64> artikliDokumenta(const QString& grupa, qint64 id) {
    QList<qint64> dokumenti{id};
    if (grupa == QLatin1String("pro")) {
        dokumenti << Dokumenti::deca(id);
    } else if (grupa == QLatin1String("rob")) {
        // The receipt the document is linked to, whose costs its delete or link spreads again
        // and whose articles it walks.
        if (const qint64 nad = Dokumenti::nad(id)) dokumenti << nad;
    } else {
        return {};
    }
    QSet<qint64> artikli, magacini;
    for (qint64 d : dokumenti) Dokumenti::dodajRobu(d, artikli, magacini);
    QList<qint64> a(artikli.cbegin(), artikli.cend());
    std::sort(a.begin(), a.end());
    return a;
}

// In each family the order is the same: compare the version, read what the log needs, delete, then
// unlink and recount where the family needs it. A refused version throws before anything is
// changed. Without a version the document is deleted as it stands.
BrisanjeDokumenta obrisiDokument(const QString& grupa, qint64 id, const std::optional<QString>& verzija,
                                 Zalihe::Kartica::Unapred* unapred) {
    BrisanjeDokumenta b;
    const QString sid = QString::number(id);
    // The document as the list showed it, or nothing: another instance's change (which may
    // have stored it under a new id) is not deleted in its place.
    if (verzija && verzijaDokumenta(grupa, id) != verzija) throw Snimanje::Odbijeno(porukaBrisanjaIzmenjen());
    if (grupa == QLatin1String("fin")) {
        // A register without a prefix still gives the statement's number.
        const QString nb = Sql::vrednost(QStringLiteral("SELECT ifnull(r_pref,'') || ifnull(i_broj,'') FROM izvodi I "
                                                        "LEFT JOIN registratori R ON I.i_reg=R.r_id WHERE i_id=?"),
                                         {id})
                               .toString();
        Dokumenti::obrisiIzvod(id);
        b.log = QStringLiteral("Brisanje izvoda(") + nb + QStringLiteral("), id=") + sid;
    } else if (grupa == QLatin1String("rob")) {
        // The number and the counts for the log have to be read now, because after the delete
        // there are no rows left to read them from.
        const QString nb = brojDokumenta(id);
        const QString brojevi =
            QStringLiteral("(Ulaz:%1,Izlaz:%2,Usluge:%3,Nivelacije:%4,Kartice:%5,DokPlac:%6,Dokumenti:%7)")
                .arg(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dok=?"), id))
                .arg(broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_dok=?"), id))
                .arg(broj(QStringLiteral("SELECT count(*) FROM usluge WHERE u_dok=?"), id))
                .arg(broj(QStringLiteral("SELECT count(*) FROM nivelacije WHERE n_dok=?"), id))
                .arg(broj(QStringLiteral("SELECT count(*) FROM kartice WHERE k_dok=?"), id))
                .arg(broj(QStringLiteral("SELECT count(*) FROM dokplac WHERE d_iddok=?"), id))
                .arg(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id=?"), id));
        // The link is stored in the document's own row, so it has to be read before that row is
        // deleted.
        const qint64 nad = Dokumenti::nad(id);
        const Dokumenti::Obrisano o = Dokumenti::obrisi(id);
        // Cost documents linked to a removed receipt stay, unlinked; the receipt a removed
        // cost document was linked to is priced without it, as its save would price it.
        Sql::promeni(QStringLiteral("UPDATE dokumenti SET d_nad=0 WHERE d_nad=?"), {id});
        // The walks take the cards read before the write without the removed document's lines.
        if (unapred) unapred->postaviDokumente({id});
        // A link of 0 means no receipt, and a document linked to itself has just been removed, so
        // in neither case is there a receipt to price again.
        if (nad != 0 && nad != id) b.bezRavnoteze = Zalihe::troskoviPrijema(nad, unapred);
        b.log = QStringLiteral("Brisanje dokumenta(") + nb + QStringLiteral("), id=") + sid + QStringLiteral(" ,") + brojevi;
        unesiIzbrisano(b, o, unapred);
    } else if (grupa == QLatin1String("niv") || grupa == QLatin1String("gk")) {
        const QString nb = brojDokumenta(id);
        // The articles and warehouses that obrisi returns are not used here: these two families
        // recount no stock.
        Dokumenti::obrisi(id);
        b.log = (grupa == QLatin1String("niv") ? QStringLiteral("Brisanje nivelacije(")
                                               : QStringLiteral("Brisanje naloga za knjiženje(")) +
                nb + QStringLiteral("), id=") + sid;
    } else if (grupa == QLatin1String("pro")) {
        const QString nb = brojDokumenta(id);
        // The children are found through their link to the order, so they are listed before the
        // delete; the unlinking and the cards below still need their ids.
        const QList<qint64> deca = Dokumenti::deca(id);
        const Dokumenti::Obrisano o = Dokumenti::obrisi(id);
        // What hung on the order's documents stays, unlinked.
        for (qint64 d : deca) Sql::promeni(QStringLiteral("UPDATE dokumenti SET d_nad=0 WHERE d_nad=?"), {d});
        b.log = QStringLiteral("Brisanje radnog naloga (") + nb + QStringLiteral("), id=") + sid;
        // The cards have to leave out the lines of the order and of its child documents alike, so
        // the recount gets all of their ids.
        if (unapred) unapred->postaviDokumente(QList<qint64>(deca) << id);
        unesiIzbrisano(b, o, unapred);
    } else {
        // An unknown family deletes nothing and writes no log; the caller gets an empty result.
        return b;
    }
    // Reached only when the steps above did not throw. The same text is returned in b.log.
    Funkcije::UpisiLog(b.log);
    return b;
}

}  // namespace Registri
