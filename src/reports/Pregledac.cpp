/*
 * Works out what the result viewer shows and prints for each report kind, a short text such as
 * "kon" or "kepu" that selects column positions, totals and headings. Column rules go by position,
 * so they depend on the field order of each kind's query. For a printout, mrezaListe() turns a
 * list into a grid of columns and rows, and pripremiStampu() or uporedniCenovnik() puts that grid
 * into a designer's report, then adjusts labels, rules and orientation to the resulting width.
 * Statements run through Sql on the program's database.
 */
#include "reports/Pregledac.h"

#include "common/Funkcije.h"

#include "common/Formati.h"
#include "common/Twips.h"
#include "data/Baza.h"
#include "masterdata/frmCene.h"
#include "reports/Pregled.h"
#include "reports/PrintIni.h"
#include "reports/StampaDokumenta.h"
#include "reports/Strane.h"

#include <QSqlField>
#include <QTableView>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Izvestaji {


// Except for "uiart", the second position listed is the id that dokumentReda() reads for the same
// kind, so the two tables must change together. A kind not listed hides nothing.
QList<int> skriveneKolone(const QString& v) {
    static const QMap<QString, QList<int>> k = {
        {QStringLiteral("art"), {0, 11}},   {QStringLiteral("par"), {0, 11}},    {QStringLiteral("sal"), {0}},
        {QStringLiteral("dokmag"), {0, 13}}, {QStringLiteral("uiart"), {0, 13}}, {QStringLiteral("snd"), {0}},
        {QStringLiteral("kon"), {0, 12}},   {QStringLiteral("konpl"), {0, 13}},  {QStringLiteral("kepu"), {0, 8}},
    };
    return k.value(v);
}

QMap<int, double> sirineKolona(const QString& v) {
    if (v == QLatin1String("dokmag")) return {{11, 1200}};
    return {};
}

QList<int> kolonePoFormatu(const QString& v, int n) {
    QList<int> k;
    auto opseg = [&](int od, int doK) {
        for (int i = od; i <= doK; ++i) k << i;
    };
    if (v == QLatin1String("kon")) k = {5, 6, 9, 10};
    else if (v == QLatin1String("konpl")) k = {6, 7, 10, 11};
    else if (v == QLatin1String("kepu")) k = {5, 6, 7};
    else if (v == QLatin1String("kif")) opseg(7, 15);
    else if (v == QLatin1String("kuf")) opseg(8, 17);
    else if (v == QLatin1String("snd") && n == 12) opseg(4, 11);
    // Positions the result does not have are dropped, so callers can index by what they get: "kif"
    // with 12 columns keeps 7 to 11 of its 7 to 15.
    QList<int> u;
    for (int i : k)
        if (i < n) u << i;
    return u;
}

QList<KolonaListe> vrsteKolona(const DeoUpita& upit, const QList<KolonaListe>& predato) {
    // The statement prepared, not run: a field is a number where its column is declared as the
    // driver reads a number (an expression's type shows only in its rows: text).
    const QList<Sql::PoljeUpita> polja = Sql::poljaUpita(QStringLiteral("SELECT * FROM (") + upit.sql + QStringLiteral(")"));
    QList<KolonaListe> k;
    for (int i = 0; i < polja.size(); ++i) {
        // A description handed over keeps its kind and heading but takes the statement's field
        // name. With two handed over and three fields, only the third gets its kind from the
        // declared type.
        KolonaListe c = i < predato.size() ? predato[i] : KolonaListe{};
        c.polje = polja[i].ime;
        if (i >= predato.size()) {
            const QString t = polja[i].tip.toLower();
            // "numeric" is matched by its beginning because a declaration may carry a size, as in
            // numeric(10,2); the other names must match whole. A field that is no number may still
            // become long text, by its name.
            const bool broj = t == QLatin1String("integer") || t == QLatin1String("int") || t == QLatin1String("double") ||
                              t == QLatin1String("float") || t == QLatin1String("real") || t.startsWith(QLatin1String("numeric"));
            c.vrsta = broj ? VrstaKolone::Broj : Lista::jeMemo(c.polje) ? VrstaKolone::Memo : VrstaKolone::Tekst;
        }
        k << c;
    }
    return k;
}

// Gives captions by column position, already formatted as text. A result with too few columns for
// its kind, or a kind without totals here, gives an empty Zbirovi before any statement is run.
Zbirovi zbiroviFiltera(const QString& v, const DeoUpita& prikazano, int n, bool maloprodaja) {
    Zbirovi z;
    auto f = [](double d) { return Funkcije::FormatBroja(d); };
    // The shown query with its fields renamed by position: the sums need no field names.
    auto zbir = [&](const QList<int>& kolone) {
        // The WITH list names every column of the shown statement, so n must be exactly its column
        // count or the database refuses the query. The wrapping adds no placeholders, so the bound
        // values keep their order. total() gives 0.0 over no rows, where sum() would give null.
        QStringList imena, sume;
        for (int i = 0; i < n; ++i) imena << QStringLiteral("k%1").arg(i);
        for (int c : kolone) sume << QStringLiteral("total(k%1)").arg(c);
        QSqlQuery q = Sql::izvrsi(QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (") +
                                      prikazano.sql + QStringLiteral(") SELECT ") + sume.join(QLatin1Char(',')) +
                                      QStringLiteral(" FROM q"),
                                  prikazano.vrednosti);
        QList<double> r;
        q.next();
        for (int i = 0; i < kolone.size(); ++i) r << q.value(i).toDouble();
        return r;
    };
    if (v == QLatin1String("kon") || v == QLatin1String("konpl")) {
        // "konpl" has the same amounts one column further right, hence the shift p. Each pair is
        // followed by its difference: for "kon", sums of 500 in column 5 and 200 in column 6 put
        // 300 under column 7.
        const int p = v == QLatin1String("konpl") ? 1 : 0;
        if (n < 11 + p) return z;
        const auto s = zbir({5 + p, 6 + p, 9 + p, 10 + p});
        z.natpisi = {{5 + p, f(s[0])}, {6 + p, f(s[1])}, {7 + p, f(s[0] - s[1])},
                     {9 + p, f(s[2])}, {10 + p, f(s[3])}, {11 + p, f(s[2] - s[3])}};
    } else if (v == QLatin1String("kepu")) {
        if (n < 8) return z;
        const auto s = zbir({5, 6, 7});
        // The caption under column 4 is text with the difference of the first two sums, while 5 to
        // 7 hold the plain sums: 900 and 650 give "Saldo: " followed by the formatted 250.
        z.natpisi = {{5, f(s[0])}, {6, f(s[1])}, {7, f(s[2])}, {4, QStringLiteral("Saldo: ") + f(s[0] - s[1])}};
    } else if (v == QLatin1String("snd") && n == 12) {
        const QString t = QStringLiteral("tmpsnd") + QString::number(Promenljive::ProcesID);
        // A retail warehouse's prices hold VAT: the VAT they contain.
        const QString pdv = maloprodaja ? QStringLiteral("total(t_pc*t_stanje - t_pc*t_stanje/(1 + a_por/100.0))")
                                        : QStringLiteral("total(t_pc*t_stanje*a_por/100.0)");
        // The outer join keeps stock rows whose article is missing: they count in the first two
        // sums, and their null rate makes total() pass over them in the VAT.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT total(t_nc*t_stanje), total(t_pc*t_stanje), ") + pdv +
                                  QStringLiteral(" FROM ") + t + QStringLiteral(" t LEFT JOIN artikli a ON t.t_art = a.a_id"));
        q.next();
        z.natpisi = {{9, f(q.value(0).toDouble())}, {10, f(q.value(1).toDouble())}, {11, f(q.value(2).toDouble())}};
        z.podebljani = {9, 10};
    }
    return z;
}

std::optional<DokumentReda> dokumentReda(const QString& v, const QVector<QVariant>& red) {
    static const QMap<QString, int> poljeId = {
        {QStringLiteral("dokmag"), 13}, {QStringLiteral("kon"), 12}, {QStringLiteral("konpl"), 13}, {QStringLiteral("kif"), 16},
        {QStringLiteral("kuf"), 18},    {QStringLiteral("art"), 11}, {QStringLiteral("par"), 11},
    };
    const bool kepu = v == QLatin1String("kepu");
    int polje = -1;
    // The table applies only to rows of more than 10 values. "kepu" is not in it and has its id in
    // column 8, so it is reached only by the shorter rows.
    if (red.size() > 10) polje = poljeId.value(v, -1);
    else if (kepu) polje = 8;
    if (polje < 0 || polje >= red.size() || red[polje].isNull()) return std::nullopt;
    bool ok = false;
    const qint64 id = red[polje].toLongLong(&ok);
    if (!ok || id <= 0) return std::nullopt;
    // Decided before the query, so for a payment line the id is returned without being looked up
    // in dokumenti.
    if (kepu && red.size() > 7 && red[7].toDouble() != 0) return DokumentReda{id, QStringLiteral("izvod")};
    // The outer join returns a row even when the document's register is missing, so only a missing
    // document fails at next(). The register's kind is then judged by vrstaPoRegistru(), and an
    // empty answer opens nothing.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_tip, r_rob FROM dokumenti LEFT JOIN registratori "
                                             "ON dokumenti.d_reg = registratori.r_id WHERE d_id = ?"),
                              {id});
    if (!q.next()) return std::nullopt;
    const QString vrsta = vrstaPoRegistru(q.value(0).toString(), q.value(1), kepu);
    if (vrsta.isEmpty()) return std::nullopt;
    return DokumentReda{id, vrsta};
}

QList<KolonaListe> koloneDnevnika() {
    KolonaListe datum, vreme, opis;
    datum.polje = QStringLiteral("Datum");
    datum.vrsta = VrstaKolone::Datum;
    vreme.polje = QStringLiteral("Vreme");
    opis.polje = QStringLiteral("Opis");
    opis.vrsta = VrstaKolone::Memo;
    return {datum, vreme, opis};
}

QString nazivFirme() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT f_naziv FROM firma WHERE f_id = ?"),
                              {qint64(Promenljive::FirmaID)});
    return q.next() ? q.value(0).toString() : QString();
}

namespace {

QString datum(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Sets a header label in Section4 and makes it visible. A label the report does not have is passed
// over silently, so a wrong name shows only as missing text.
void natpis(Izvestaj& r, const char* ime, const QString& tekst) {
    if (Kontrola* k = r.kontrola(QStringLiteral("Section4"), QString::fromLatin1(ime))) {
        k->vidljiv = true;
        k->natpis = tekst;
    }
}

// A rule as wide as the report, and as the printed columns where they reach further (columns
// ending within 11000 twips leave the report 10275 wide).
void sirinaLinije(Izvestaj& r, const char* sekcija, const char* ime, bool levo) {
    if (Kontrola* k = r.kontrola(QString::fromLatin1(sekcija), QString::fromLatin1(ime))) {
        if (levo) k->levo = 30;
        double kolone = 0;
        if (const Sekcija* d = r.sekcija(QStringLiteral("Section1")))
            for (const Kontrola& t : d->kontrole)
                if (t.vidljiv) kolone = std::max(kolone, t.desno());
        // With the rule at 30, a report 10275 wide and the last visible column ending at 10900,
        // the width is max(10275, 10870) = 10870, so the rule ends where the column does.
        k->sirina = std::max(r.sirina, kolone - k->levo);
    }
}

// Reads r.sirina, so it must run after the width is final. On a report 10275 wide, a label 2000
// wide is moved to 8275.
void podnozjeIPolozaj(Izvestaj& r) {
    for (const char* ime : {"lblfakpftr1", "lblfakpftr2"})
        if (Kontrola* k = r.kontrola(QStringLiteral("Section3"), QString::fromLatin1(ime))) k->levo = r.sirina - k->sirina;
    r.polozeno = r.sirina > kUskaGranica;
}

}  // namespace

void poSirini(Izvestaj& r, bool odLevo) {
    sirinaLinije(r, "Section6", "Line1", odLevo);
    sirinaLinije(r, "Section7", "Line2", odLevo);
    sirinaLinije(r, "Section5", "Line3", odLevo);
    podnozjeIPolozaj(r);
}

Mreza mrezaListe(ListaModel* m, const std::function<double(int)>& sirinaTwips) {
    Mreza mr;
    for (int k = 0; k < m->columnCount(); ++k) {
        KolonaMreze c;
        const KolonaListe kolona = m->kolona(k);
        c.polje = m->polja().at(k);
        c.naslov = kolona.naslov;
        c.sirina = sirinaTwips(k);
        // Printed as the grid shows it: a column marked right-aligned stands right, and a
        // number column so marked keeps each value's own digits (a rate, an age in days).
        c.poravnanje = kolona.vrsta == VrstaKolone::Broj || kolona.desno ? Desno : Levo;
        // The column description is captured by copy, because the format function is called after
        // this loop and its variables are gone.
        c.format = [kolona](const QVariant& x) { return Lista::tekstKolone(x, kolona); };
        mr.kolone << c;
    }
    // The list's current statement is run a second time, so the rows are those in the database at
    // this moment, which may differ from the ones on screen if data changed meanwhile.
    const DeoUpita upit = m->upitKojiRadi().naredba();
    QSqlQuery q = Sql::izvrsi(upit.sql, upit.vrednosti);
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) mr.polja << r.fieldName(i);
    while (Sql::sledeci(q)) {
        QVector<QVariant> red(r.count());
        for (int i = 0; i < r.count(); ++i) red[i] = q.value(i);
        mr.redovi << red;
    }
    return mr;
}

Izvestaj uporedniCenovnik(const Mreza& m, const QFont& font, const QDate& datum) {
    Izvestaj r = DRIzvestaj();
    StampajGrid(r, m, {}, font);
    natpis(r, "Label1", QStringLiteral("Uporedni cenovnik "));
    natpis(r, "Label2", QStringLiteral("Datum : ") + datum.toString(QStringLiteral("dd.MM.yyyy")));
    // Comes after StampajGrid(), since the rules are measured against the printed columns in
    // Section1.
    poSirini(r, false);
    return r;
}

void StampajCene(frmCene* f) {
    QTableView* g = f->DataGrid1;
    const Mreza m = mrezaListe(f->model(), [g](int k) { return Twips::uTwips(g->columnWidth(k), g); });
    Pregled::prikazi(uporedniCenovnik(m, g->font(), QDate::currentDate()));
}

Izvestaj pripremiStampu(const StampaPregleda& s) { return pripremiStampu(s, nazivFirme()); }

// Builds the report in a fixed order: heading fonts, grid, header labels, totals, rules and
// footer, title, layout file. Later steps measure or overwrite what earlier ones left, so they
// cannot be freely swapped. It also changes the program-wide FirmaZaglavlje.
Izvestaj pripremiStampu(const StampaPregleda& s, const QString& firma) {
    Promenljive::FirmaZaglavlje = firma;
    const bool kif = s.vrsta == QLatin1String("kif"), kuf = s.vrsta == QLatin1String("kuf");
    Izvestaj r = kif ? DRKIR() : kuf ? DRKPR() : DRIzvestaj();
    const QString raspored = kif ? QStringLiteral("kif") : kuf ? QStringLiteral("kuf") : QStringLiteral("izvestaj");
    // The headings print in the grid's font, and the columns are made as wide as they need.
    if (Sekcija* naslovi = r.sekcija(kif || kuf ? QStringLiteral("Section2") : QStringLiteral("Section6")))
        for (Kontrola& k : naslovi->kontrole) {
            if (!k.imaFont()) continue;
            // Copied one property at a time, so the other font settings of the heading stay as the
            // designer has them.
            k.font.setFamily(s.font.family());
            k.font.setPointSizeF(s.font.pointSizeF());
            k.font.setBold(s.font.bold());
            k.font.setItalic(s.font.italic());
            k.font.setUnderline(s.font.underline());
            k.font.setStrikeOut(s.font.strikeOut());
        }
    if (kif || kuf) StampajGridOLD(r, s.mreza, s.vrsta);
    else {
        Mreza m = s.mreza;  // shares the rows
        m.zbirovi = s.zbirovi;
        StampajGrid(r, m, s.grupa, s.font);
    }

    const ZaglavljeStampe& z = s.zaglavlje;
    const QString period = QStringLiteral("Period : ") + datum(z.od) + QStringLiteral(" do ") + datum(z.doDatuma);
    if (s.vrsta == QLatin1String("art")) {
        natpis(r, "Label1", QStringLiteral("Artikal : ") + z.artikal);
        natpis(r, "Label2", QStringLiteral("Zalihe : ") + z.magacin);
        if (z.period) natpis(r, "Label3", period);
    } else if (s.vrsta == QLatin1String("par")) {
        natpis(r, "Label0", QStringLiteral("Kartica partnera\r\nPartner : ") + z.partner + QStringLiteral("\r\nPIB : ") +
                                z.pib + QStringLiteral("\r\n") + period);
    } else if (s.vrsta == QLatin1String("sal") && s.naslov.isEmpty()) {
        natpis(r, "Label1", QStringLiteral("Saldo kartica partnera"));
        if (Kontrola* k = r.kontrola(QStringLiteral("Section4"), QStringLiteral("Label1")))
            k->sirina = std::ceil(velicinaTeksta(k->natpis, s.font, 1e6).width());
        natpis(r, "Label2", QStringLiteral("Tip : ") + z.tip);
        natpis(r, "Label3", period);
    }

    // Captions count from 0 and labels from Label32: caption 5 goes to Label37 and caption 19, the
    // last one taken, to Label51. An empty caption leaves its label untouched.
    for (int i = 0; i < 20 && i < s.zbirovi.size(); ++i) {
        if (s.zbirovi[i].isEmpty()) continue;
        if (Kontrola* k = r.kontrola(QStringLiteral("Section5"), QStringLiteral("Label%1").arg(32 + i))) {
            k->natpis = s.zbirovi[i];
            k->vidljiv = true;
            // An amount stands at its column's right edge, clear of the total before it.
            if (jeBroj(k->natpis)) k->poravnanje = Desno;
        }
    }

    if (kif || kuf) {
        // The two register designers keep their rules in other sections than DRIzvestaj, so
        // poSirini() does not suit them; the footer and orientation step is shared.
        for (const char* l : {"Line1", "Line4", "Line10"}) sirinaLinije(r, "Section2", l, false);
        sirinaLinije(r, "Section3", "Line2", false);
        sirinaLinije(r, "Section5", "Line3", false);
        podnozjeIPolozaj(r);
    } else {
        poSirini(r, true);
    }

    // Written after the kind's own header, so a title replaces the partner text that "par" put
    // into Label0. The line break is added even without a filter, which leaves the second line
    // empty.
    if (!s.naslov.isEmpty())
        natpis(r, "Label0", s.naslov + QStringLiteral("\r\n") +
                                (s.filter ? QStringLiteral("Filter : ") + s.tekstFiltera : QString()));

    // Applied last, so the settings of the layout file prevail over the positions and widths
    // computed above.
    PrimeniPrintIni(raspored, r);
    return r;
}

}  // namespace Izvestaji
