/*
 * Builds the printout of one stored record, such as an invoice or a work order, and shows it in a
 * preview. StampajDokument reads the firm, then pripremiDokument picks izvod, sastavnica or
 * dokument by vrsta; these look up the record, take a layout from dizajner, and fill its rows with
 * napuni and its labels and sums by control name. The firm's lines come next and the layout file
 * last, so that the file can override what the code set. vrsta is shared with the caller and may
 * come back changed, and Promenljive::FirmaZaglavlje is set on the way for the layout file.
 */
#include "reports/StampaDokumenta.h"

#include "common/Formati.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "reports/Pregled.h"
#include "reports/Pregledac.h"
#include "reports/PrintIni.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace P = Promenljive;

namespace Izvestaji {

namespace {

// The printed width in twips: with two side margins of 800 it makes 11875, within the 11906 of an
// A4 sheet. The column widths of a report must not add up to more. The lists below fill it
// exactly, except the one in izvod, which adds up to 10100.
constexpr double kSirina = 10275;

// One column of the lines. broj makes it right aligned and formatted as a number; without it the
// text is left aligned and may take a second line. The place in the list matters: the first column
// is bound to field k1, the second to k2.
struct KolonaDok {
    const char* naslov;
    double sirina;
    bool broj;
};

// The printout of one document: the firm and the document in the report header, the column
// headings on every page, the lines (grouped where the document has parts), the sums in the
// report footer: captions Label32 to Label37, values Label42 to Label47, notes Label50.
Izvestaj dizajner(const QString& ime, const QList<KolonaDok>& kolone, bool grupe) {
    Izvestaj r(ime);
    r.sirina = kSirina;
    r.levaMargina = r.desnaMargina = 800;
    r.gornjaMargina = r.donjaMargina = 700;
    // The controls are found again by these names, in postavi and in layout files. A label renamed
    // here and not there would stay empty with no error.
    Sekcija& rh = r.dodaj(QStringLiteral("Section4"), 2500);
    rh.dodaj(slika(QStringLiteral("Image1"), 7800, 0, 2400, 900));
    Kontrola firma = natpis(QStringLiteral("Label1"), 0, 0, 7500, 320, {});
    firma.font = font(11, true);
    rh.dodaj(firma);
    for (int i = 2; i <= 4; ++i) rh.dodaj(natpis(QStringLiteral("Label%1").arg(i), 0, 320 + (i - 2) * 240, 7500, 240, {}));
    Kontrola naslov = natpis(QStringLiteral("Label0"), 0, 1150, 6000, 400, {});
    naslov.font = font(14, true);
    rh.dodaj(naslov);
    rh.dodaj(natpis(QStringLiteral("Label5"), 0, 1600, 5000, 240, {}));
    rh.dodaj(natpis(QStringLiteral("Label6"), 0, 1840, 5000, 240, {}));
    // Takes the four lines of text that partner() gives, hence the permission to grow beyond 700.
    Kontrola partner = natpis(QStringLiteral("Label7"), 5200, 1450, 5000, 700, {});
    partner.mozeRasti = true;
    partner.okvir = 1;
    rh.dodaj(partner);
    rh.dodaj(natpis(QStringLiteral("Label8"), 0, 2080, 5000, 240, {}));

    Sekcija& ph = r.dodaj(QStringLiteral("Section2"), 320);
    // Without groups the section is still added, hidden and with height 0, so a layout file that
    // names Section6 finds it.
    Sekcija& gh = r.dodaj(QStringLiteral("Section6"), grupe ? 300 : 0);
    gh.vidljiva = grupe;
    Kontrola grupa = polje(QStringLiteral("txtGroup"), 0, 40, kSirina, 240, QStringLiteral("GRUPA"));
    grupa.font = font(8.25, true);
    gh.dodaj(grupa);
    Sekcija& det = r.dodaj(QStringLiteral("Section1"), 240);
    double levo = 0;
    for (int i = 0; i < kolone.size(); ++i) {
        const KolonaDok& k = kolone[i];
        // Headings are numbered from Label11 and fields from Text1. The longest list below has
        // nine columns, so headings end at Label19, clear of the sums that start at Label32. The
        // 40 taken off the width is the gap to the next column.
        Kontrola n = natpis(QStringLiteral("Label%1").arg(11 + i), levo, 20, k.sirina - 40, 270, QString::fromUtf8(k.naslov));
        n.font.setBold(true);
        n.poravnanje = k.broj ? Desno : Levo;
        ph.dodaj(n);
        Kontrola t = polje(QStringLiteral("Text%1").arg(1 + i), levo, 0, k.sirina - 40, 240, QStringLiteral("k%1").arg(i + 1));
        t.poravnanje = n.poravnanje;
        // A long name takes a second line rather than losing its end.
        if (!k.broj) {
            t.mozeRasti = true;
            t.najviseRedova = 2;
        }
        // A null prints as a blank, not as a zero; sastavnica relies on this for a unit price that
        // cannot be computed.
        if (k.broj) t.format = [](const QVariant& v) { return v.isNull() ? QString() : Funkcije::FormatBroja(v.toDouble()); };
        det.dodaj(t);
        levo += k.sirina;
    }
    ph.dodaj(linija(QStringLiteral("Line1"), 0, 300, kSirina));
    r.dodaj(QStringLiteral("Section7"), grupe ? 120 : 0).vidljiva = grupe;
    Sekcija& pf = r.dodaj(QStringLiteral("Section3"), 400);
    pf.dodaj(linija(QStringLiteral("Line2"), 0, 40, kSirina));
    Kontrola strana = natpis(QStringLiteral("lblfakpftr1"), kSirina - 1500, 80, 1500, 240, QStringLiteral("Strana %p / %P"));
    strana.poravnanje = Desno;
    pf.dodaj(strana);
    pf.dodaj(natpis(QStringLiteral("lblfakpftr2"), 0, 80, 6000, 240, {}));
    Sekcija& rf = r.dodaj(QStringLiteral("Section5"), 1800);
    rf.dodaj(linija(QStringLiteral("Line3"), 0, 40, kSirina));
    // Six rows, 250 apart: the last starts at 120 + 5 * 250 = 1370 and ends at 1610, inside the
    // section's 1800. zbirovi stops at the same six.
    for (int i = 0; i < 6; ++i) {
        Kontrola c = natpis(QStringLiteral("Label%1").arg(32 + i), 4800, 120 + i * 250, 3000, 240, {}, false);
        c.poravnanje = Desno;
        rf.dodaj(c);
        Kontrola v = natpis(QStringLiteral("Label%1").arg(42 + i), 7900, 120 + i * 250, 2375, 240, {}, false);
        v.poravnanje = Desno;
        v.font.setBold(true);
        rf.dodaj(v);
    }
    // Ends at 4600, left of the captions that start at 4800, so it can grow downward beside the
    // sums.
    Kontrola napomena = natpis(QStringLiteral("Label50"), 0, 120, 4600, 240, {}, false);
    napomena.mozeRasti = true;
    rf.dodaj(napomena);
    return r;
}

// A name the report lacks is passed over silently. Setting vidljiv together with the text is what
// brings out the sums and the note of the footer; the rows that get no text stay as dizajner made
// them.
void postavi(Izvestaj& r, const char* sekcija, const char* kontrola, const QString& tekst) {
    if (Kontrola* k = r.kontrola(QString::fromLatin1(sekcija), QString::fromLatin1(kontrola))) {
        k->natpis = tekst;
        k->vidljiv = true;
    }
}

// The rows of the lines' statement: its fields k1 ... kn (and GRUPA) as the designer binds them.
void napuni(Izvestaj& r, const QString& sql, const QVariantList& v) {
    QSqlQuery q = Sql::izvrsi(sql, v);
    const QSqlRecord z = q.record();
    // The names come from the statement, so they are filled in even when it returns no rows. In a
    // UNION the first SELECT names the columns.
    for (int i = 0; i < z.count(); ++i) r.podaci.polja << z.fieldName(i);
    while (Sql::sledeci(q)) {
        QVector<QVariant> red(z.count());
        for (int i = 0; i < z.count(); ++i) red[i] = q.value(i);
        r.podaci.redovi << red;
    }
    // The presence of the field is what turns grouping on. Rows keep the order of the statement,
    // so the statement itself has to put the rows of a group together.
    if (r.podaci.indeks(QStringLiteral("GRUPA")) >= 0) r.podaci.grupa = QStringLiteral("GRUPA");
}

// Entry i fills the caption Label(32 + i) and the value Label(42 + i): the third, with i = 2, goes
// to Label34 and Label44. Entries after the sixth are dropped, as the footer has no row for them.
void zbirovi(Izvestaj& r, const QList<std::pair<QString, double>>& z) {
    for (int i = 0; i < z.size() && i < 6; ++i) {
        // The temporary byte array lives until the call returns, long enough for postavi to make a
        // QString of it. The pointer must not be kept.
        postavi(r, "Section5", QStringLiteral("Label%1").arg(32 + i).toLatin1().constData(), z[i].first);
        postavi(r, "Section5", QStringLiteral("Label%1").arg(42 + i).toLatin1().constData(),
                Funkcije::FormatBroja(z[i].second));
    }
}

QString tekst(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

void firma(Izvestaj& r, const PodaciFirme& f) {
    // Labels 1 to 4 then keep the empty texts from dizajner.
    if (!f.postoji) return;
    postavi(r, "Section4", "Label1", f.naziv);
    postavi(r, "Section4", "Label2", f.adresa + QStringLiteral(", ") + f.grad);
    postavi(r, "Section4", "Label3", QStringLiteral("PIB: ") + f.pib + QStringLiteral("   MB: ") + f.mb);
    postavi(r, "Section4", "Label4", QStringLiteral("Tekući račun: ") + f.racun);
}

// One text of four lines parted by CR LF, or nothing when no row has the id. A null id matches no
// row in SQL, so a document without a partner gets an empty box. A null field leaves its own line
// blank and does not shift the others.
QString partner(const QVariant& id) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_naziv, p_adresa, p_grad, p_pib FROM partneri WHERE p_id = ?"), {id});
    if (!q.next()) return {};
    return tekst(q.value(0)) + QStringLiteral("\r\n") + tekst(q.value(1)) + QStringLiteral("\r\n") + tekst(q.value(2)) +
           QStringLiteral("\r\nPIB: ") + tekst(q.value(3));
}

QString magacin(const QVariant& id) {
    return Sql::vrednost(QStringLiteral("SELECT m_naziv FROM magacin WHERE m_id = ?"), {id}).toString();
}

// nv, pv and pdv of a document as the program values it everywhere.
struct Vrednost {
    double nv = 0, pv = 0, pdv = 0;
};
// uslov becomes part of the SQL text, so it must be a fixed condition with ? marks; the values
// belong in v.
Vrednost vrednost(const QString& uslov, const QVariantList& v) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT total(nv), total(pv), total(pdv) FROM dokumentvrednost WHERE ") + uslov, v);
    // An aggregate without GROUP BY returns one row, and total() gives 0.0 when nothing matches,
    // so next() needs no test and a document without lines is worth zero.
    q.next();
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
}

// %1 is the article column of the line table. The LEFT JOIN keeps a line whose article is missing,
// with a null code and name, so the printed lines still agree with the sums.
const QString kArtikal = QStringLiteral(" LEFT JOIN artikli ON %1 = artikli.a_id");

// prefiks is handed back for the choice of the layout file. Unlike in dokument, it is not put in
// front of the number in the title.
std::optional<Izvestaj> izvod(qint64 id, QString& prefiks) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT i_broj, i_dat, i_pre, i_nov, r_pref, r_naziv FROM izvodi "
                                             "LEFT JOIN registratori ON izvodi.i_reg = registratori.r_id WHERE i_id = ?"),
                              {id});
    if (!q.next()) return std::nullopt;
    Izvestaj r = dizajner(QStringLiteral("DRIzvod"), {{"Partner", 3400, false}, {"Opis", 2900, false},
                                                        {"Duguje", 1900, true}, {"Potražuje", 1900, true}}, false);
    prefiks = tekst(q.value(4));
    postavi(r, "Section4", "Label0", QStringLiteral("Izvod br. ") + tekst(q.value(0)));
    postavi(r, "Section4", "Label5", tekst(q.value(5)));
    postavi(r, "Section4", "Label6", QStringLiteral("Datum: ") + Funkcije::FormatDatuma(q.value(1)));
    napuni(r, QStringLiteral("SELECT p_naziv AS k1, k_opis AS k2, k_duguje AS k3, k_potrazuje AS k4 FROM kartice "
                             "LEFT JOIN partneri ON kartice.k_par = partneri.p_id WHERE k_izvod = ? ORDER BY k_id"),
           {id});
    QSqlQuery s = Sql::izvrsi(QStringLiteral("SELECT total(k_duguje), total(k_potrazuje) FROM kartice WHERE k_izvod = ?"), {id});
    s.next();
    // The first and last figures are the stored i_pre and i_nov; the two between them are summed
    // from the lines.
    zbirovi(r, {{QStringLiteral("Prethodno stanje:"), q.value(2).toDouble()},
                {QStringLiteral("Duguje:"), s.value(0).toDouble()},
                {QStringLiteral("Potražuje:"), s.value(1).toDouble()},
                {QStringLiteral("Novo stanje:"), q.value(3).toDouble()}});
    return r;
}

std::optional<Izvestaj> sastavnica(qint64 id, qint64 mag) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT s_sif, s_opis, s_kol, a_sif, a_naziv FROM sastavnice s "
                                             "LEFT JOIN artikli a ON s.s_proiz = a.a_id WHERE s_id = ?"),
                              {id});
    if (!q.next()) return std::nullopt;
    // m_nab decides which column of cene prices the material. cena is a piece of SQL, not a
    // number, and it refers to m.s_art, so both statements that use it must give sastavniceart the
    // alias m. Without a positive m_nab it is the constant 0, and ifnull gives the same 0 for an
    // article with no price.
    const qint64 nab = Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {mag}).toLongLong();
    const QString cena = nab > 0 ? QStringLiteral("ifnull((SELECT ") + Sql::kolonaCena(nab) +
                                       QStringLiteral(" FROM cene WHERE c_art = m.s_art), 0)")
                                 : QStringLiteral("0");
    Izvestaj r = dizajner(QStringLiteral("DRRN"), {{"Šifra", 1300, false}, {"Naziv", 3900, false}, {"Količina", 1600, true},
                                                     {"Cena", 1700, true}, {"Vrednost", 1775, true}}, true);
    postavi(r, "Section4", "Label0", QStringLiteral("Sastavnica ") + tekst(q.value(0)));
    postavi(r, "Section4", "Label5", tekst(q.value(1)));
    postavi(r, "Section4", "Label8", QStringLiteral("Magacin: ") + magacin(mag));
    const double kol = q.value(2).toDouble();
    QSqlQuery t = Sql::izvrsi(QStringLiteral("SELECT total(s_kol*s_cen) FROM sastavnicetro WHERE s_sas = ?"), {id});
    t.next();
    QSqlQuery m = Sql::izvrsi(QStringLiteral("SELECT total(m.s_kol*") + cena + QStringLiteral(") FROM sastavniceart m WHERE m.s_sas = ?"),
                              {id});
    m.next();
    const double ukupno = t.value(0).toDouble() + m.value(0).toDouble();
    // The cost of one unit: services of 200 and materials of 800 for a quantity of 5 give 1000 / 5
    // = 200. For a quantity of 0 it stays null and prints blank, while the total is still shown.
    const QVariant jedinicna = kol != 0 ? QVariant(ukupno / kol) : QVariant();
    // The seven marks are filled in order: five for the product's row, then id for each of the two
    // tables. The product's row is built from values with no FROM, so it is printed even when both
    // tables have no lines for this id.
    napuni(r, QStringLiteral("SELECT 'Gotov proizvod' AS GRUPA, ? AS k1, ? AS k2, ? AS k3, ? AS k4, ? AS k5 "
                             "UNION ALL SELECT 'Utrošak usluga', '', s_tro, s_kol, s_cen, s_kol*s_cen FROM sastavnicetro WHERE s_sas = ? "
                             "UNION ALL SELECT 'Utrošak materijala', a_sif, a_naziv, m.s_kol, ") +
                  cena + QStringLiteral(", m.s_kol*") + cena +
                  QStringLiteral(" FROM sastavniceart m LEFT JOIN artikli ON m.s_art = artikli.a_id WHERE m.s_sas = ?"),
           {q.value(3), q.value(4), kol, jedinicna, ukupno, id, id});
    zbirovi(r, {{QStringLiteral("Ukupno:"), ukupno}});
    return r;
}

// vrsta decides first: naloggk, prenos and radni nalog have branches of their own. For any other
// word the register's type and r_rob decide, so passing "kalkulacija" does not by itself give a
// Kalkulacija. vrsta is read here and not changed.
std::optional<Izvestaj> dokument(qint64 id, QString& vrsta, QString& prefiks) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_broj, d_dat, d_par, d_mag, d_mag2, r_pref, r_tip, r_rob, r_naziv "
                                             "FROM dokumenti LEFT JOIN registratori ON dokumenti.d_reg = registratori.r_id "
                                             "WHERE d_id = ?"),
                              {id});
    if (!q.next()) return std::nullopt;
    prefiks = tekst(q.value(5));
    const QString tip = tekst(q.value(6));
    // A null r_rob, or no register at all, counts as 0, so a U document with a null r_rob is
    // printed as a Dostavnica.
    const bool rob = q.value(7).toInt() != 0;
    const QString broj = prefiks + tekst(q.value(0));
    const Vrednost v = vrednost(QStringLiteral("dok = ?"), {id});
    Izvestaj r;
    QString naslov;
    if (vrsta == QLatin1String("naloggk")) {
        naslov = QStringLiteral("Nalog za knjiženje");
        r = dizajner(QStringLiteral("DRNalogGK"), {{"Konto", 1100, false}, {"Partner", 2700, false}, {"Opis", 2775, false},
                                                     {"Duguje", 1850, true}, {"Potražuje", 1850, true}}, false);
        napuni(r, QStringLiteral("SELECT k_konto AS k1, p_naziv AS k2, s_txt AS k3, s_duguje AS k4, s_potrazuje AS k5 "
                                 "FROM stavkenaloga LEFT JOIN kontniplan ON stavkenaloga.s_konto = kontniplan.k_id "
                                 "LEFT JOIN partneri ON stavkenaloga.s_partner = partneri.p_id WHERE s_nalog = ? ORDER BY s_id"),
               {id});
        QSqlQuery s = Sql::izvrsi(QStringLiteral("SELECT total(s_duguje), total(s_potrazuje) FROM stavkenaloga WHERE s_nalog = ?"),
                                  {id});
        s.next();
        // Saldo is the first sum less the second: 500 against 450 shows 50, and equal sides show
        // 0.
        zbirovi(r, {{QStringLiteral("Duguje:"), s.value(0).toDouble()},
                    {QStringLiteral("Potražuje:"), s.value(1).toDouble()},
                    {QStringLiteral("Saldo:"), s.value(0).toDouble() - s.value(1).toDouble()}});
    } else if (vrsta == QLatin1String("prenos")) {
        naslov = QStringLiteral("Prenosnica");
        r = dizajner(QStringLiteral("DRPrenos"), {{"Šifra", 1300, false}, {"Naziv", 3900, false}, {"Količina", 1600, true},
                                                    {"Cena", 1700, true}, {"Vrednost", 1775, true}}, false);
        // rowid needs the table name in front, because the joined artikli has a rowid too and the
        // bare word would be ambiguous.
        napuni(r, QStringLiteral("SELECT a_sif AS k1, a_naziv AS k2, i_kol AS k3, i_pcena AS k4, i_kol*i_pcena AS k5 FROM izlaz") +
                      kArtikal.arg(QStringLiteral("izlaz.i_art")) + QStringLiteral(" WHERE i_dok = ? ORDER BY izlaz.rowid"),
               {id});
        // Label8 names both warehouses here. The common part at the end skips it for prenos, or it
        // would be overwritten with the first one alone.
        postavi(r, "Section4", "Label8",
                QStringLiteral("Iz magacina: ") + magacin(q.value(3)) + QStringLiteral("   u magacin: ") + magacin(q.value(4)));
        zbirovi(r, {{QStringLiteral("Nabavna vrednost:"), v.nv}, {QStringLiteral("Prodajna vrednost:"), v.pv}});
    } else if (vrsta == QLatin1String("radni nalog")) {
        naslov = QStringLiteral("Radni nalog");
        r = dizajner(QStringLiteral("DRRN"), {{"Šifra", 1300, false}, {"Naziv", 3900, false}, {"Količina", 1600, true},
                                                {"Cena", 1700, true}, {"Vrednost", 1775, true}}, true);
        // The finished product first (its receipt's line at the production cost), then what
        // it took: the material issue's lines at their purchase prices and the cost lines.
        const QString brojDeteta = QStringLiteral("ifnull(r_pref, '') || ifnull(d_broj, '')");
        // %1 is a table of lines and %2 its column with the document's id. The statement below
        // adds d_nad = ?, which picks the documents that belong to this order.
        const QString deca = QStringLiteral(" FROM dokumenti JOIN %1 ON %2 = dokumenti.d_id LEFT JOIN registratori ON d_reg = r_id");
        // ORDER BY after a UNION sorts by result columns, which is why deo, dok and red are
        // selected: first the part, then the document, then the line. They also land in the
        // report's data, where no column of the layout is bound to them. All three marks take the
        // id of the order.
        napuni(r, QStringLiteral("SELECT 'Gotov proizvod ' || ") + brojDeteta +
                      QStringLiteral(" AS GRUPA, a_sif AS k1, a_naziv AS k2, u_kol AS k3, u_ncena AS k4, u_kol*u_ncena AS k5, "
                                     "1 AS deo, dokumenti.d_id AS dok, ulaz.rowid AS red") +
                      deca.arg(QStringLiteral("ulaz"), QStringLiteral("ulaz.u_dok")) + kArtikal.arg(QStringLiteral("ulaz.u_art")) +
                      QStringLiteral(" WHERE d_nad = ? UNION ALL SELECT 'Utrošak materijala ' || ") + brojDeteta +
                      QStringLiteral(", a_sif, a_naziv, i_kol, i_ncena, i_kol*i_ncena, 2, dokumenti.d_id, izlaz.rowid") +
                      deca.arg(QStringLiteral("izlaz"), QStringLiteral("izlaz.i_dok")) + kArtikal.arg(QStringLiteral("izlaz.i_art")) +
                      QStringLiteral(" WHERE d_nad = ? UNION ALL SELECT 'Utrošak usluga ' || ") + brojDeteta +
                      QStringLiteral(", '', u_opis, u_kol, u_cena, u_kol*u_cena, 3, dokumenti.d_id, usluge.rowid") +
                      deca.arg(QStringLiteral("usluge"), QStringLiteral("usluge.u_dok")) +
                      QStringLiteral(" WHERE d_nad = ? ORDER BY deo, dok, red"),
               {id, id, id});
        // The production cost: the materials and the costs, the receipt's purchase value.
        QSqlQuery s = Sql::izvrsi(QStringLiteral("SELECT (SELECT total(i_kol*i_ncena) FROM izlaz JOIN dokumenti ON i_dok = d_id "
                                                 "WHERE d_nad = ?), (SELECT total(u_kol*u_cena) FROM usluge JOIN dokumenti "
                                                 "ON u_dok = d_id WHERE d_nad = ?)"),
                                  {id, id});
        s.next();
        const double materijal = s.value(0).toDouble(), usluge = s.value(1).toDouble();
        // The finished product is printed among the lines but not added here: its value is made of
        // these same costs, and adding it would count them twice.
        zbirovi(r, {{QStringLiteral("Utrošak materijala:"), materijal},
                    {QStringLiteral("Utrošak usluga:"), usluge},
                    {QStringLiteral("Ukupno:"), materijal + usluge}});
    } else if (tip == QLatin1String("U") && rob) {
        naslov = QStringLiteral("Kalkulacija");
        r = dizajner(QStringLiteral("DRKalkulacija"),
                     {{"Šifra", 900, false}, {"Naziv", 2175, false}, {"Kol.", 900, true}, {"Nab. cena", 1050, true},
                      {"Rabat %", 750, true}, {"Trošak", 900, true}, {"Nab. vred.", 1200, true}, {"Prod. cena", 1100, true},
                      {"Prod. vred.", 1300, true}},
                     false);
        // k7 is the quantity times the price after rebate: 10 pieces at 50 with 20 % give 10 * (50
        // - 10) = 400. Dividing by 100.0 keeps the fraction that whole-number division would cut
        // off. The cost in k6 is shown beside it and is not part of k7.
        napuni(r, QStringLiteral("SELECT a_sif AS k1, a_naziv AS k2, u_kol AS k3, u_ncena AS k4, u_rab AS k5, u_tro AS k6, "
                                 "u_kol*(u_ncena - u_ncena*u_rab/100.0) AS k7, u_pcena AS k8, u_kol*u_pcena AS k9 FROM ulaz") +
                      kArtikal.arg(QStringLiteral("ulaz.u_art")) + QStringLiteral(" WHERE u_dok = ? ORDER BY ulaz.rowid"),
               {id});
        // The cost documents of the receipt.
        QStringList troskovi;
        // The plain JOIN leaves out a child document that has no row in dokumentvrednost. The
        // amount shown is its nv.
        QSqlQuery t = Sql::izvrsi(QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(d_broj, ''), nv FROM dokumenti "
                                                 "LEFT JOIN registratori ON d_reg = r_id JOIN dokumentvrednost ON dok = d_id "
                                                 "WHERE d_nad = ? ORDER BY d_id"),
                                  {id});
        while (Sql::sledeci(t)) troskovi << t.value(0).toString() + QStringLiteral("  ") + Funkcije::FormatBroja(t.value(1).toDouble());
        // Without cost documents the note is not touched, so no heading is left standing over an
        // empty list.
        if (!troskovi.isEmpty())
            postavi(r, "Section5", "Label50", QStringLiteral("Zavisni troškovi:\r\n") + troskovi.join(QStringLiteral("\r\n")));
        zbirovi(r, {{QStringLiteral("Nabavna vrednost:"), v.nv},
                    {QStringLiteral("Prodajna vrednost:"), v.pv},
                    {QStringLiteral("PDV:"), v.pdv}});
    } else {
        // What reaches this branch: N is a Nivelacija, U without r_rob a Dostavnica, and any other
        // type, a missing register included, a Faktura. All three use the report name DRFaktura,
        // but a Nivelacija has its own columns.
        const bool nivelacija = tip == QLatin1String("N");
        naslov = nivelacija ? QStringLiteral("Nivelacija") : tip == QLatin1String("U") ? QStringLiteral("Dostavnica")
                                                                                       : QStringLiteral("Faktura");
        if (nivelacija) {
            r = dizajner(QStringLiteral("DRFaktura"), {{"Šifra", 1100, false}, {"Naziv", 3575, false}, {"Količina", 1300, true},
                                                         {"Stara cena", 1400, true}, {"Nova cena", 1400, true},
                                                         {"Razlika", 1500, true}}, false);
            // A missing price counts as 0 in the difference: 10 pieces going from 100 to 120 show
            // 200, and with no old price they show 1200.
            napuni(r, QStringLiteral("SELECT a_sif AS k1, a_naziv AS k2, n_kol AS k3, n_scena AS k4, n_ncena AS k5, "
                                     "n_kol*(ifnull(n_ncena, 0) - ifnull(n_scena, 0)) AS k6 FROM nivelacije") +
                          kArtikal.arg(QStringLiteral("nivelacije.n_art")) + QStringLiteral(" WHERE n_dok = ? ORDER BY nivelacije.rowid"),
                   {id});
        } else {
            r = dizajner(QStringLiteral("DRFaktura"), {{"Šifra", 1100, false}, {"Naziv", 3175, false}, {"Količina", 1200, true},
                                                         {"Cena", 1300, true}, {"Rabat %", 1000, true}, {"PDV %", 800, true},
                                                         {"Iznos", 1700, true}}, false);
            // Goods and services share one list, so the second SELECT must give seven values in
            // the same order: an empty code, the description in place of the name, and a rebate of
            // 0. For goods, 3 pieces at 200 with 10 % give 3 * 180 = 540.
            napuni(r, QStringLiteral("SELECT a_sif AS k1, a_naziv AS k2, i_kol AS k3, i_pcena AS k4, i_rab AS k5, i_por AS k6, "
                                     "i_kol*(i_pcena - i_pcena*i_rab/100.0) AS k7 FROM izlaz") +
                          kArtikal.arg(QStringLiteral("izlaz.i_art")) +
                          QStringLiteral(" WHERE i_dok = ? UNION ALL SELECT '', u_opis, u_kol, u_cena, 0, u_por, u_kol*u_cena "
                                         "FROM usluge WHERE u_dok = ?"),
                   {id, id});
        }
        // A retail warehouse's prices include the VAT of its goods: the base is what remains
        // without it. Services carry their VAT on top in every warehouse.
        const bool maloprodaja =
            tip != QLatin1String("U") &&
            Sql::vrednost(QStringLiteral("SELECT m_tip FROM magacin WHERE m_id = ?"), {q.value(3)}).toInt() == 2;
        // Outside retail the VAT is added on top: a base of 1000 and VAT of 200 make 1200. A U
        // document is valued by nv, the others by pv.
        double osnovica = tip == QLatin1String("U") ? v.nv : v.pv, ukupno = osnovica + v.pdv;
        if (maloprodaja) {
            const double pdvUsluga =
                Sql::vrednost(QStringLiteral("SELECT total(u_porizn) FROM usluge WHERE u_dok = ?"), {id}).toDouble();
            // Take goods at 1200 with 200 of VAT inside and a service at 100 with 20 on top: v.pv
            // is 1300 and v.pdv 220. The total is 1300 + 20 = 1320 and the base 1320 - 220 = 1100,
            // that is 1000 of goods and 100 of service. Adding the whole v.pdv would charge the
            // VAT of the goods twice.
            ukupno = v.pv + pdvUsluga;
            osnovica = ukupno - v.pdv;
        }
        zbirovi(r, {{QStringLiteral("Osnovica:"), osnovica}, {QStringLiteral("PDV:"), v.pdv}, {QStringLiteral("Ukupno:"), ukupno}});
    }
    postavi(r, "Section4", "Label0", naslov + QStringLiteral(" ") + broj);
    postavi(r, "Section4", "Label5", tekst(q.value(8)));
    postavi(r, "Section4", "Label6", QStringLiteral("Datum: ") + Funkcije::FormatDatuma(q.value(1)));
    postavi(r, "Section4", "Label7", partner(q.value(2)));
    // A null or zero d_mag means no warehouse, and the line is left out rather than printed
    // without a name.
    if (vrsta != QLatin1String("prenos") && q.value(3).toLongLong() > 0)
        postavi(r, "Section4", "Label8", QStringLiteral("Magacin: ") + magacin(q.value(3)));
    return r;
}

}  // namespace

// A null rob makes both da and ne false, so a U register with no value gets no kind, and an N
// register gets one just when kepu is set. With kepu set, B and G give nothing. An empty result
// means that no kind fits. The words izvod, naloggk and prenos are compared letter for letter when
// the document is built, so they must change in both places together.
QString vrstaPoRegistru(const QString& t, const QVariant& rob, bool kepu) {
    const bool da = !rob.isNull() && rob.toInt() != 0, ne = !rob.isNull() && rob.toInt() == 0;
    if (t == QLatin1String("I")) return QStringLiteral("faktura");
    if (t == QLatin1String("U") && da) return QStringLiteral("kalkulacija");
    if (t == QLatin1String("U") && ne) return QStringLiteral("dostavnica");
    if (t == QLatin1String("N") && (kepu || da)) return QStringLiteral("nivelacija");
    if (!kepu && t == QLatin1String("B")) return QStringLiteral("izvod");
    if (!kepu && t == QLatin1String("G")) return QStringLiteral("naloggk");
    if (t == QLatin1String("P")) return QStringLiteral("prenos");
    return {};
}

PodaciFirme podaciFirme() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT f_naziv, f_adresa, f_grad, f_pib, f_mb, f_racun FROM firma WHERE f_id = ?"),
                              {qint64(P::FirmaID)});
    PodaciFirme f;
    if (!q.next()) return f;
    // Tells a missing row from a row with empty fields; firma() writes its lines by this flag.
    f.postoji = true;
    f.naziv = tekst(q.value(0));
    f.adresa = tekst(q.value(1));
    f.grad = tekst(q.value(2));
    f.pib = tekst(q.value(3));
    f.mb = tekst(q.value(4));
    f.racun = tekst(q.value(5));
    return f;
}

std::optional<Izvestaj> pripremiDokument(qint64 id, QString& vrsta, qint64 mag) {
    // Tested here as well, so that the firm is not queried for an id that cannot have a record.
    if (id <= 0) return std::nullopt;
    return pripremiDokument(id, vrsta, mag, podaciFirme());
}

std::optional<Izvestaj> pripremiDokument(qint64 id, QString& vrsta, qint64 mag, const PodaciFirme& f) {
    if (id <= 0) return std::nullopt;
    // Must come before PrimeniPrintIni, which puts this text in place of $firma$. It is shared
    // state and keeps the value after the call.
    P::FirmaZaglavlje = f.naziv;
    QString prefiks;
    std::optional<Izvestaj> r;
    if (vrsta == QLatin1String("izvod")) r = izvod(id, prefiks);
    else if (vrsta == QLatin1String("sastavnica")) r = sastavnica(id, mag);
    else r = dokument(id, vrsta, prefiks);
    if (!r) return std::nullopt;
    // dizajner creates Label0 in all the layouts, so the pointer is not null. The title is taken
    // before the layout file is applied, so a file that rewrites Label0 leaves r->naslov as it
    // was.
    r->naslov = r->kontrola(QStringLiteral("Section4"), QStringLiteral("Label0"))->natpis;
    // Stands before the layout file because postavi shows the labels it writes, and would bring
    // back one that the file had hidden.
    firma(*r, f);
    // A register prefix names a layout file only as a plain file name inside print/.
    const QString poPrefiksu = putanjaPrintIni(prefiks);
    // With prefix A and a file print/A.ini that file is applied, otherwise the one named after
    // vrsta. sastavnica sets no prefix and so keeps its own name. The new value reaches the caller
    // through the reference, so whoever prints again with the same variable has to set the kind
    // anew.
    if (!poPrefiksu.isEmpty() && QFileInfo(poPrefiksu).isFile()) vrsta = prefiks;
    PrimeniPrintIni(vrsta, *r);
    return r;
}

void StampajDokument(qint64 id, QString& vrsta, int magacin) {
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("StampajDokument"));
    // A firm that cannot be read is told, and the document prints without its lines.
    PodaciFirme f;
    // The firm is read in a step apart from the document and passed on, so pripremiDokument does
    // not query it again.
    if (!p.korak([&] { f = podaciFirme(); })) return;
    std::optional<Izvestaj> r;
    // r is tested after the step because the lambda fills it. An id with no record gives an empty
    // r, and the call ends without a preview.
    if (!p.korak([&] { r = pripremiDokument(id, vrsta, magacin, f); }) || !r) return;
    Pregled::prikazi(*r);
}

}  // namespace Izvestaji
