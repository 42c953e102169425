/*
 * Supplies the partner list's query, the rules for deleting types and partners, and the positions
 * of the window's controls. podrazumevano puts the query's parts into Promenljive and upit gathers
 * them from there; the two filters build conditions that bring their own where, so a result stands
 * as the whole condition and is not appended to another. Deleting checks for use and deletes
 * inside one transaction. raspored starts from the design positions and fits them to the given
 * size.
 */
#include "partners/Partneri.h"

#include "common/Funkcije.h"
#include "data/Baza.h"
#include "masterdata/Upotreba.h"

#include <algorithm>

namespace P = Promenljive;

namespace Partneri {

namespace {

struct Kolona {
    const char* polje;    // the field as the select names it
    const char* kolona;   // the column of partneri behind it
    VrstaKolone vrsta;    // ids and days are whole numbers: shown as they are, as text
    bool filter;          // searched by the text filter
};
// One entry per column of osnovniSelect, in the same order, with polje equal to the name given
// there; polja, kolone and filterTeksta read this table, so a column has to be changed in both
// places.
const Kolona kKolone[] = {
    {"p_id", "p_id", VrstaKolone::Tekst, false},          {"NAZIV", "p_naziv", VrstaKolone::Tekst, true},
    {"ADRESA", "p_adresa", VrstaKolone::Tekst, true},     {"GRAD", "p_grad", VrstaKolone::Tekst, true},
    {"TELEFON", "p_telefon", VrstaKolone::Tekst, true},   {"PIB", "p_pib", VrstaKolone::Tekst, true},
    {"RAČUN", "p_racun", VrstaKolone::Tekst, true},       {"p_del", "p_del", VrstaKolone::Tekst, false},
    {"p_tip", "p_tip", VrstaKolone::Tekst, false},        {"RABAT", "p_rab", VrstaKolone::Broj, false},
    {"ODLOŽENO", "p_odl", VrstaKolone::Tekst, false},     {"p_nad", "p_nad", VrstaKolone::Tekst, false},
};

bool postoji(const QString& sql, qint64 id) { return !Sql::vrednost(sql, {id}).isNull(); }

}  // namespace

const QStringList& polja() {
    static const QStringList p = [] {
        QStringList l;
        for (const Kolona& k : kKolone) l << QString::fromLatin1(k.kolona);
        return l;
    }();
    return p;
}

QList<KolonaListe> kolone() {
    QList<KolonaListe> l;
    // polje holds letters outside Latin-1, such as the Č in RAČUN, and has to be read as UTF-8.
    for (const Kolona& k : kKolone) l.append({QString::fromUtf8(k.polje), k.vrsta, QString::fromLatin1(k.kolona), {}});
    return l;
}

DeoUpita osnovniSelect() {
    return DeoUpita(QStringLiteral("Select p_id, p_naziv as NAZIV, p_adresa as ADRESA,p_grad as GRAD, p_telefon as "
                                   "TELEFON, p_pib as PIB, p_racun as \"RAČUN\", p_del,p_tip,p_rab as RABAT, p_odl as "
                                   "\"ODLOŽENO\",p_nad from partneri"));
}

void podrazumevano() {
    P::ParSelect = osnovniSelect();
    P::ParWhere.clear();
    P::ParOrder = DeoUpita(QStringLiteral(" order by p_naziv"));
    P::ParSmer = DeoUpita(QStringLiteral(" asc"));
}

UpitListe upit() { return {P::ParSelect, P::ParWhere, P::ParOrder, P::ParSmer}; }

// Type 0 gives no condition, so the list is not narrowed. With podtipovi the walk starts from the
// chosen id itself: if 8 lies under 5 and 9 under 8, asking for 5 gives 5, 8 and 9.
DeoUpita filterTipa(qint64 tip, bool podtipovi) {
    if (tip == 0) return {};
    if (!podtipovi) return DeoUpita(QStringLiteral(" where p_tip = ?"), {tip});
    // UNION keeps each type once, so a loop of parents ends the walk.
    return DeoUpita(QStringLiteral(" where p_tip in (WITH RECURSIVE podtip(id) AS (SELECT ? UNION SELECT t_id FROM "
                                   "tippar JOIN podtip ON t_nad = podtip.id) SELECT id FROM podtip)"),
                    {tip});
}

DeoUpita filterTeksta(const QString& tekst) {
    QStringList izrazi;
    for (const Kolona& k : kKolone)
        if (k.filter) izrazi << QString::fromLatin1(k.kolona);
    return DeoUpita(QStringLiteral(" where ")) + Lista::uslovFiltera(izrazi, tekst);
}

BrisanjeTipa mozeBrisanjeTipa(qint64 tip) {
    // The order decides the answer: a root that still has subtypes or partners is reported as
    // Podtipovi or Partneri, and Koren comes only when it has neither.
    if (postoji(QStringLiteral("SELECT 1 FROM tippar WHERE t_nad = ? LIMIT 1"), tip)) return BrisanjeTipa::Podtipovi;
    if (postoji(QStringLiteral("SELECT 1 FROM partneri WHERE p_tip = ? LIMIT 1"), tip)) return BrisanjeTipa::Partneri;
    if (tip == 0) return BrisanjeTipa::Koren;
    return BrisanjeTipa::Moze;
}

QString poruka(BrisanjeTipa b) {
    switch (b) {
    case BrisanjeTipa::Podtipovi:
        return QStringLiteral("Nije moguće brisanje. Postoje tipovi unutar odabranog tipa partnera!");
    case BrisanjeTipa::Partneri:
        return QStringLiteral("Nije moguće brisanje. Postoje partneri unutar odabranog tipa partnera!");
    // Neither has a text, so an empty result does not mean that deleting is allowed; the enum has
    // to be tested.
    case BrisanjeTipa::Koren:
    case BrisanjeTipa::Moze: break;
    }
    return {};
}

BrisanjeTipa obrisiTip(qint64 tip) {
    Transakcija t;
    const BrisanjeTipa b = mozeBrisanjeTipa(tip);
    if (b != BrisanjeTipa::Moze) return b;
    Sql::promeni(QStringLiteral("DELETE FROM tippar WHERE t_id = ?"), {tip});
    Funkcije::UpisiLog(QStringLiteral("Brisanje tipa partnera, id=") + QString::number(tip));
    t.potvrdi();
    return b;
}

QString obrisiPartnera(qint64 partner) {
    Transakcija t;
    const QString sta = Upotreba::koristi(Upotreba::Zapis::Partner, partner);
    if (!sta.isEmpty()) return Upotreba::poruka(Upotreba::Zapis::Partner, sta);
    // For a partner already gone 0 rows are deleted: nothing is logged, and the empty result still
    // reports success.
    if (Sql::promeni(QStringLiteral("DELETE FROM partneri WHERE p_id = ?"), {partner}) > 0)
        Funkcije::UpisiLog(QStringLiteral("Brisanje partnera, id=") + QString::number(partner));
    t.potvrdi();
    return {};
}

bool prikazuje(const UpitListe& u, qint64 partner) {
    // Order and direction are left out because only presence matters. The select has to return
    // p_id, which the outer condition tests.
    const DeoUpita d = DeoUpita(QStringLiteral("SELECT 1 FROM (")) + u.select + u.where +
                       DeoUpita(QStringLiteral(") WHERE p_id = ? LIMIT 1"), {partner});
    return !Sql::vrednost(d.sql, d.vrednosti).isNull();
}

const QHash<QString, Mesto>& dizajn() {
    static const QHash<QString, Mesto> d = {
        {QStringLiteral("Frame1"), {0, 120, 3615, 6135}},       {QStringLiteral("Check2"), {120, 240, 3255, 255}},
        {QStringLiteral("TreeView1"), {120, 480, 3375, 5055}},  {QStringLiteral("cmdNov"), {120, 5640, 1100, 300}},
        {QStringLiteral("cmdBrisi"), {1200, 5640, 1100, 300}},  {QStringLiteral("cmdIzmena"), {2280, 5640, 1100, 300}},
        {QStringLiteral("Frame2"), {3720, 120, 9375, 6135}},    {QStringLiteral("txtFilter"), {120, 180, 1815, 285}},
        {QStringLiteral("chkFilter"), {1920, 195, 735, 255}},   {QStringLiteral("DataGrid1"), {120, 480, 9135, 5055}},
        {QStringLiteral("Label1"), {5280, 5640, 3975, 375}},    {QStringLiteral("cmdNoviPar"), {120, 5640, 1100, 300}},
        {QStringLiteral("cmdBrisiPar"), {1200, 5640, 1100, 300}}, {QStringLiteral("cmdIzmeniPar"), {2280, 5640, 1100, 300}},
        {QStringLiteral("cmdPregled"), {3360, 5640, 1100, 300}}, {QStringLiteral("cmdStampa"), {4440, 5640, 1100, 300}},
        {QStringLiteral("cmdDnevnik"), {5520, 5640, 1100, 300}},
    };
    return d;
}

QHash<QString, Mesto> raspored(double W, double H) {
    QHash<QString, Mesto> m = dizajn();
    auto nn = [](double v) { return std::max(0.0, v); };
    // These references stay valid only because the names used below are already in dizajn(); a new
    // key could make the hash grow and move its entries.
    Mesto& f1 = m[QStringLiteral("Frame1")];
    Mesto& f2 = m[QStringLiteral("Frame2")];
    Mesto& stablo = m[QStringLiteral("TreeView1")];
    Mesto& mreza = m[QStringLiteral("DataGrid1")];
    Mesto& labela = m[QStringLiteral("Label1")];
    const Mesto nov = m.value(QStringLiteral("cmdNov"));
    // For W 13000 and H 6375 the frames are 6375 - 240 = 6135 high, the tree 6135 - 480 - 120 -
    // 300 = 5235, and the buttons sit at 5235 + 480 + 50 = 5765. The right frame starts at 3615
    // and is 13000 - 3615 = 9385 wide, its grid 9385 - 240 = 9145.
    f1.visina = nn(H - 2 * f1.vrh);
    stablo.visina = nn(f1.visina - stablo.vrh - 120 - nov.visina);
    const double dugmad = stablo.visina + stablo.vrh + 50;
    f2.levo = 2 * f1.levo + f1.sirina;
    f2.sirina = nn(W - (3 * f1.levo + f1.sirina));
    f2.visina = f1.visina;
    mreza.visina = stablo.visina;
    mreza.sirina = nn(f2.sirina - 2 * mreza.levo);
    for (const char* d : {"cmdNov", "cmdBrisi", "cmdIzmena", "cmdNoviPar", "cmdBrisiPar", "cmdIzmeniPar", "cmdPregled",
                          "cmdStampa", "cmdDnevnik"})
        m[QString::fromLatin1(d)].vrh = dugmad;
    labela.vrh = mreza.visina + mreza.vrh;
    // Keeps the label's right edge on the grid's: beside a grid 9145 wide it starts at 9145 + 120
    // - 3975 = 5290.
    labela.levo = mreza.sirina + mreza.levo - labela.sirina;
    return m;
}

}  // namespace Partneri
