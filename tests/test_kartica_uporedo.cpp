// The purchase-price walk against a slow walk written here statement by statement, as the
// procedure is described: the card filled by INSERT ... SELECT and UPDATE statements, then
// walked one row at a time with a query per row, every write done as it comes, and the
// whole walk begun again from the card's first row after each correction of a transfer's
// receiving side. It carries the program's own rules where the description is unsound:
// an input over a stock of 0 or less starts the average at its own price, no value that
// is not a finite number is kept, Null prices and quantities count as 0 on the card, a
// transfer within one warehouse is never corrected, a receiving line stored without a
// price gets the source's price where that is 0, a corrected receiving row goes on at the
// rounded price written to its line (as the next walk reads it), and the restarts that go
// back to a warehouse already walked are bounded. A transfer's lines of negative quantity
// are a transfer the other way, apart from its other lines: its receiving lines walked as
// issues compare with and correct its issue lines walked as inputs (not the receiving lines
// of the other way); such an issue line starts at its rounded stored price, takes the
// rounded running average of its own warehouse when no receiving line of its way lies in
// another warehouse (the way back within one warehouse), and is written at the price it was
// walked at, not at its document's issue price.
//
// Seeded random small firms (three warehouses, transfers both ways and negative ones,
// storno copies, negative stock, equal dates and times, lines without a price) are walked
// both ways, twice, at several Decimale; every stored value must be the same.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/PregledZaliha.h"
#include "stock/Zalihe.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

namespace {

const QString kUzor = QStringLiteral("uzor_kartica");

struct Ishod {
    double prosek = 0;
    int ispravki = 0, ponavljanja = 0;
    bool granica = false;
    int prekoNegativne = 0;  // inputs over a negative stock (the walk's last pass)
};

// What a walk leaves: the article's issue and receipt prices by row, its purchase price
// row, and its card.
struct Stanje {
    QList<QVariantList> izlaz, ulaz, kartica;
    QVariantList cene;
};

// The slow walk, on its own work table.
class Uzor {
public:
    Uzor(qint64 art, int dec) : art_(art), dec_(dec) {}

    Ishod setaj(int najvise = -1) {
        Ishod is;
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + kUzor);
        popuni();
        QList<qint64> redovi;
        {
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_id FROM %1 WHERE t_dok IS NOT NULL "
                                                     "ORDER BY t_art, t_datum, t_vre, t_izlaz, t_id")
                                          .arg(kUzor));
            while (q.next()) redovi << q.value(0).toLongLong();
        }
        const int granica =
            najvise >= 0 ? najvise
                         : 100 + 4 * int(Sql::vrednost(QStringLiteral("SELECT count(*) FROM %1 JOIN dokumenti ON d_id = t_dok "
                                                                      "JOIN registratori ON r_id = d_reg WHERE r_tip = 'P' "
                                                                      "AND (t_izlaz <> 0 OR t_ulaz = 0)")
                                                           .arg(kUzor))
                                             .toLongLong());
        qint64 tekuci = 0;
        double stanje = 0, prosek = 0;
        bool ponovo = !redovi.isEmpty();
        while (ponovo) {
            // Start and restart point.
            ponovo = false;
            stanje = 0;
            prosek = 0;
            is.prekoNegativne = 0;
            tekuci = red(redovi[0]).value(0).toLongLong();
            for (qint64 id : redovi) {
                const QSqlRecord r = red(id);
                const qint64 mag = r.value(0).toLongLong();
                const double ulaz = r.value(1).toDouble(), izlaz = r.value(2).toDouble();
                double nc = r.value(3).toDouble();
                const qint64 dok = r.value(4).toLongLong();
                const bool izUlaza = r.value(5).toInt() != 0;
                const QString tip =
                    Sql::vrednost(QStringLiteral("SELECT r_tip FROM dokumenti d LEFT JOIN registratori r ON d.d_reg = r.r_id "
                                                 "WHERE d_id = ?"),
                                  {dok})
                        .toString();
                if (mag == tekuci) {
                    stanje += ulaz - izlaz;
                } else {
                    upisiNabavnu(tekuci, prosek);
                    tekuci = mag;
                    prosek = 0;
                    stanje = ulaz - izlaz;
                }
                if (ulaz > 0) {
                    // A transfer's issue line of negative quantity with no receiving line of
                    // negative quantity (or none) in another warehouse: the goods come back
                    // at the running average of the warehouse they leave, their own.
                    if (tip == QStringLiteral("P") && !izUlaza &&
                        Sql::vrednost(QStringLiteral("SELECT count(*) FROM %1 WHERE t_dok = ? AND t_izulaza = 1 AND "
                                                     "t_ulaz = 0 AND t_art <> ?")
                                          .arg(kUzor),
                                      {dok, mag})
                                .toLongLong() == 0) {
                        nc = okrugli(prosek);
                        Sql::izvrsi(QStringLiteral("UPDATE %1 SET T_nc = ? WHERE t_id = ?").arg(kUzor), {nc, id});
                    }
                    const double pre = stanje - ulaz + izlaz;
                    if (pre < 0) ++is.prekoNegativne;
                    const double novi = pre <= 0 ? nc : (prosek * pre + ulaz * nc) / stanje;
                    if (std::isfinite(novi)) prosek = novi;
                } else if (ulaz == 0) {
                    Sql::izvrsi(QStringLiteral("UPDATE %1 SET T_nc = ? WHERE t_id = ?").arg(kUzor), {prosek, id});
                    const bool prenos = tip == QStringLiteral("P");
                    // A transfer's issue lines of negative quantity, walked as inputs, are
                    // written at the end, each at the price it was walked at.
                    Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = ? WHERE i_dok = ? AND i_art = ?") +
                                    (prenos ? QStringLiteral(" AND ifnull(i_kol, 0) >= 0") : QString()),
                                {okrugli(prosek), dok, art_});
                    if (!prenos) continue;
                    // The transfer's way this row goes: out of an issue line into the receiving
                    // lines walked as inputs, or back, out of a receiving line (of negative
                    // quantity, or none) into the issue lines walked as inputs.
                    const QString ulazneLinije =
                        izUlaza ? QStringLiteral(" AND ifnull(u_kol, 0) <= 0") : QStringLiteral(" AND u_kol > 0");
                    QSqlQuery prijem = Sql::izvrsi(QStringLiteral("SELECT T_nc, t_art, t_linija FROM %1 WHERE t_dok = ? "
                                                                  "AND t_ulaz <> 0 AND t_izulaza = ? ORDER BY t_id")
                                                       .arg(kUzor),
                                                   {dok, izUlaza ? 0 : 1});
                    if (!prijem.next() || prijem.value(1).toLongLong() == mag) continue;
                    // A receiving line with a discount or a cost is compared by its price
                    // before them.
                    double prijemna = prijem.value(0).toDouble();
                    if (!izUlaza) {
                        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT ifnull(u_ncena, 0), ifnull(u_rab, 0), "
                                                                 "ifnull(u_tro, 0) FROM ulaz WHERE rowid = ?"),
                                                  {prijem.value(2)});
                        if (q.next() && (q.value(1).toDouble() != 0 || q.value(2).toDouble() != 0))
                            prijemna = q.value(0).toDouble();
                    }
                    if (okrugli(prijemna) == okrugli(prosek)) {
                        if (okrugli(prosek) == 0)
                            Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = 0 WHERE u_dok = ? AND u_art = ? "
                                                       "AND u_ncena IS NULL") +
                                            ulazneLinije,
                                        {dok, art_});
                        continue;
                    }
                    // The rows the correction changes: its receiving rows, and what its other
                    // issue rows compare with. Going back to one walked already is a restart
                    // that counts against the bound.
                    int prvi = int(redovi.size());
                    {
                        QSqlQuery menja = Sql::izvrsi(QStringLiteral("SELECT t_id FROM %1 WHERE t_dok = ? AND t_id <> ? AND "
                                                                     "(t_art <> ? OR t_ulaz = 0)")
                                                          .arg(kUzor),
                                                      {dok, id, mag});
                        while (menja.next()) prvi = std::min(prvi, int(redovi.indexOf(menja.value(0).toLongLong())));
                    }
                    {
                        Transakcija t;
                        Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = ? WHERE u_dok = ? AND u_art = ?") + ulazneLinije,
                                    {okrugli(prosek), dok, art_});
                        Sql::izvrsi(QStringLiteral("UPDATE %1 SET T_nc = ? WHERE t_dok = ? AND t_art <> ?").arg(kUzor),
                                    {okrugli(prosek), dok, mag});
                        // Its receiving lines with a discount or a cost come in net of them.
                        const double c = okrugli(prosek);
                        QSqlQuery neto = Sql::izvrsi(QStringLiteral("SELECT t_id, u_rab, u_tro FROM %1 JOIN ulaz ON "
                                                                    "ulaz.rowid = t_linija WHERE t_dok = ? AND t_art <> ? AND "
                                                                    "t_izulaza = 1 AND (ifnull(u_rab, 0) <> 0 OR "
                                                                    "ifnull(u_tro, 0) <> 0)")
                                                         .arg(kUzor),
                                                     {dok, mag});
                        while (neto.next())
                            Sql::izvrsi(QStringLiteral("UPDATE %1 SET T_nc = ? WHERE t_id = ?").arg(kUzor),
                                        {JetCompat::valStr(c - c * neto.value(1).toDouble() / 100 + neto.value(2).toDouble()),
                                         neto.value(0)});
                        t.potvrdi();
                    }
                    ++is.ispravki;
                    const bool nazad = prvi < int(redovi.indexOf(id));
                    if (is.ponavljanja >= granica) {
                        if (nazad) is.granica = true;
                        continue;
                    }
                    if (nazad) ++is.ponavljanja;
                    ponovo = true;
                    break;
                }
            }
        }
        if (tekuci != 0) upisiNabavnu(tekuci, prosek);
        {
            QSqlQuery q = Sql::izvrsi(
                QStringLiteral("SELECT t_linija, T_nc FROM %1 WHERE t_izulaza = 0 AND t_ulaz > 0").arg(kUzor));
            while (q.next())
                Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = ? WHERE rowid = ?"), {q.value(1), q.value(0)});
        }
        is.prosek = prosek;
        return is;
    }

private:
    double okrugli(double x) const { return JetCompat::roundHalfEven(x, dec_); }

    QSqlRecord red(qint64 id) const {
        QSqlQuery q =
            Sql::izvrsi(QStringLiteral("SELECT t_art, t_ulaz, t_izlaz, T_nc, t_dok, t_izulaza FROM %1 WHERE t_id = ?").arg(kUzor), {id});
        q.next();
        return q.record();
    }

    void upisiNabavnu(qint64 mag, double prosek) const {
        const QVariant nab = Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {mag});
        if (nab.isNull()) return;
        const QString kol = QStringLiteral("c_%1").arg(nab.toLongLong());
        if (!Baza::kolone(QStringLiteral("cene")).contains(kol)) return;
        Transakcija t;
        Sql::izvrsi(QStringLiteral("UPDATE cene SET %1 = ? WHERE c_art = ?").arg(kol), {okrugli(prosek), art_});
        t.potvrdi();
    }

    void popuni() const {
        const QString od = QStringLiteral(
            " FROM ((%1 LEFT JOIN dokumenti ON %2 = dokumenti.d_id) LEFT JOIN registratori ON dokumenti.d_reg = "
            "registratori.r_id) LEFT JOIN partneri ON dokumenti.d_par = partneri.p_id WHERE %3 = ? AND r_kol <> 0 "
            "ORDER BY %1.rowid");
        Transakcija t;
        Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_datum, t_opis, t_ulaz, T_nc, t_pc, t_par, t_dok, t_vre, t_art, "
                                   "t_izulaza, t_linija) "
                                   "SELECT u_dat, ifnull(r_pref, '') || ifnull(d_broj, ''), u_kol, "
                                   "CAST(printf('%.15g', ifnull(u_ncena, 0) - ifnull(u_ncena, 0) * ifnull(u_rab, 0) / 100 "
                                   "+ ifnull(u_tro, 0)) AS REAL), CAST(printf('%.15g', ifnull(u_pcena, 0)) AS REAL), "
                                   "p_id, d_id, d_vre, u_mag, 1, ulaz.rowid")
                            .arg(kUzor) +
                        od.arg(QStringLiteral("ulaz"), QStringLiteral("u_dok"), QStringLiteral("u_art")),
                    {art_});
        Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_datum, t_opis, t_izlaz, T_nc, t_pc, t_par, t_dok, t_vre, t_art, "
                                   "t_izulaza, t_linija) "
                                   "SELECT i_dat, ifnull(r_pref, '') || ifnull(d_broj, ''), i_kol, ifnull(i_ncena, 0), "
                                   "ifnull(i_pcena, 0) - ifnull(i_pcena, 0) * ifnull(i_rab, 0) / 100, p_id, d_id, d_vre, i_mag, "
                                   "0, izlaz.rowid")
                            .arg(kUzor) +
                        od.arg(QStringLiteral("izlaz"), QStringLiteral("i_dok"), QStringLiteral("i_art")),
                    {art_});
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_nv = ifnull(t_ulaz * T_nc, 0) - ifnull(t_izlaz * T_nc, 0)").arg(kUzor));
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_pv = ifnull(t_ulaz * t_pc, 0) - ifnull(t_izlaz * t_pc, 0)").arg(kUzor));
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_ulaz = 0 WHERE t_ulaz IS NULL").arg(kUzor));
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_izlaz = 0 WHERE t_izlaz IS NULL").arg(kUzor));
        const QString prenos = QStringLiteral(" AND t_dok IN (SELECT d_id FROM dokumenti LEFT JOIN registratori ON d_reg = r_id "
                                              "WHERE r_tip = 'P')");
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_izlaz = t_ulaz * -1, t_ulaz = 0 WHERE t_ulaz < 0").arg(kUzor) + prenos);
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_ulaz = t_izlaz * -1, t_izlaz = 0 WHERE t_izlaz < 0").arg(kUzor) + prenos);
        // An issue line walked as an input starts at its rounded stored price, as it is
        // written.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_id, T_nc FROM %1 WHERE t_izulaza = 0 AND t_ulaz > 0").arg(kUzor));
        while (q.next())
            Sql::izvrsi(QStringLiteral("UPDATE %1 SET T_nc = ? WHERE t_id = ?").arg(kUzor),
                        {okrugli(q.value(1).toDouble()), q.value(0)});
        t.potvrdi();
    }

    qint64 art_;
    int dec_;
};

Stanje procitaj(qint64 art, const QString& kartica) {
    Stanje s;
    auto redovi = [](QSqlQuery q) {
        QList<QVariantList> l;
        while (q.next()) {
            QVariantList r;
            for (int k = 0; k < q.record().count(); ++k) r << q.value(k);
            l << r;
        }
        return l;
    };
    s.izlaz = redovi(Sql::izvrsi(QStringLiteral("SELECT rowid, i_ncena FROM izlaz WHERE i_art = ? ORDER BY rowid"), {art}));
    s.ulaz = redovi(Sql::izvrsi(QStringLiteral("SELECT rowid, u_ncena FROM ulaz WHERE u_art = ? ORDER BY rowid"), {art}));
    const QList<QVariantList> c = redovi(Sql::izvrsi(QStringLiteral("SELECT * FROM cene WHERE c_art = ?"), {art}));
    if (!c.isEmpty()) s.cene = c[0];
    s.kartica = redovi(Sql::izvrsi(QStringLiteral("SELECT t_dok, t_art, t_ulaz, t_izlaz, T_nc, t_pc, t_nv, t_pv, t_datum, "
                                                  "t_vre, t_opis, t_par FROM %1 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12")
                                       .arg(kartica)));
    return s;
}

// Two values are the same when both are Null or both hold the same number or text.
bool isto(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

QString tekst(const QList<QVariantList>& l) {
    QStringList s;
    for (const QVariantList& r : l) {
        QStringList v;
        for (const QVariant& x : r) v << (x.isNull() ? QStringLiteral("NULL") : QString::number(x.toDouble(), 'g', 17));
        s << v.join(QLatin1Char(' '));
    }
    return s.join(QStringLiteral(" | "));
}

void uporedi(const char* sta, const QList<QVariantList>& a, const QList<QVariantList>& b) {
    bool jednako = a.size() == b.size();
    for (qsizetype i = 0; jednako && i < a.size(); ++i) {
        jednako = a[i].size() == b[i].size();
        for (qsizetype k = 0; jednako && k < a[i].size(); ++k) jednako = isto(a[i][k], b[i][k]);
    }
    EXPECT_TRUE(jednako) << sta << "\n program: " << tekst(a).toStdString() << "\n   uzor: " << tekst(b).toStdString();
}

class KarticaUporedo : public ZaliheTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv, c_readonly) VALUES (4, 'nabavne cene 3', 1)"));
        Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv, m_nab) VALUES (3, 'M3', 'Magacin 3', 4)"));
        Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_3 REAL NOT NULL DEFAULT 0"));
        Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_4 REAL NOT NULL DEFAULT 0"));
        Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE %1 (t_id INTEGER PRIMARY KEY, t_datum TEXT, t_opis TEXT, t_ulaz REAL, "
                                   "t_izlaz REAL, t_stanje REAL, T_nc REAL, t_pc REAL, t_nv REAL, t_pv REAL, t_vred REAL, "
                                   "t_par INTEGER, t_dok INTEGER, t_vre TEXT, t_art INTEGER, t_por REAL, t_izulaza INTEGER, "
                                   "t_linija INTEGER)")
                        .arg(kUzor));
    }

    void linija(const char* tabela, qint64 dok, qint64 art, qint64 mag, const QString& dat, const QVariant& kol,
                const QVariant& cena, double rab = 0, double tro = 0) {
        if (qstrcmp(tabela, "ulaz") == 0)
            Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {dok, art, mag, dat, kol, cena, rab, tro, 7.5});
        else
            Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {dok, art, mag, dat, kol, cena, 9.25, rab});
    }

    // A small firm of two articles: receipts, issues, transfers between any two of three
    // warehouses (some within one, some negative, some with two lines of an article),
    // storno copies, orders, on a few dates and times so that many rows tie.
    QList<qint64> firma(quint32 seme, int najmanje = 12, int najvise = 30) {
        std::mt19937 rng(seme);
        auto broj = [&](int od, int doN) { return std::uniform_int_distribution<int>(od, doN)(rng); };
        auto verovatno = [&](double v) { return std::uniform_real_distribution<double>(0, 1)(rng) < v; };
        const QList<qint64> artikli{artikal(), artikal()};
        auto koji = [&] { return artikli[broj(0, 1)]; };
        auto cena = [&]() -> QVariant {
            if (verovatno(0.04)) return QVariant();
            return verovatno(0.5) ? broj(100, 5000) / 100.0 : broj(100, 5000) / 7.0;
        };
        auto kasnije = [&](const QString& dat) {
            return QDate::fromString(dat, Qt::ISODate).addDays(broj(0, 2)).toString(Qt::ISODate);
        };
        auto kolicina = [&]() -> QVariant {
            const int x = broj(0, 40);
            return x == 0 ? QVariant() : x == 1 ? QVariant(0.0) : QVariant(double(1 + x % 6));
        };
        struct Prethodni {
            qint64 reg;
            QList<QVariantList> linije;  // table, article, warehouse, quantity, price
        };
        QList<Prethodni> zaStorno;
        const int dokumenata = broj(najmanje, najvise);
        for (int n = 0; n < dokumenata; ++n) {
            const QString dat = QStringLiteral("2024-03-%1").arg(broj(1, 6), 2, 10, QLatin1Char('0'));
            const QString vre = verovatno(0.7) ? QStringLiteral("10:00:00") : QStringLiteral("11:30:00");
            const QString br = QString::number(seme % 100000) + QLatin1Char('-') + QString::number(n);
            const int vrsta = broj(1, 100);
            const qint64 m = broj(1, 3);
            if (vrsta <= 25) {
                const qint64 d = dokument(rUlaz, br, dat, m, 0, vre);
                Prethodni p{rUlaz, {}};
                for (int k = broj(1, 2); k > 0; --k) {
                    const qint64 a = koji();
                    const QVariant kol = kolicina(), c = cena();
                    linija("ulaz", d, a, m, dat, kol, c, verovatno(0.3) ? 10 : 0, verovatno(0.2) ? 1.0 / 3 : 0);
                    p.linije << QVariantList{1, a, m, kol, c};
                }
                zaStorno << p;
            } else if (vrsta <= 55) {
                const qint64 d = dokument(rIzlaz, br, dat, m, 0, vre);
                Prethodni p{rIzlaz, {}};
                for (int k = broj(1, 2); k > 0; --k) {
                    const qint64 a = koji();
                    const QVariant kol = kolicina(), c = verovatno(0.1) ? QVariant() : QVariant(broj(0, 900) / 100.0);
                    linija("izlaz", d, a, m, dat, kol, c);
                    p.linije << QVariantList{0, a, m, kol, c};
                }
                zaStorno << p;
            } else if (vrsta <= 85) {
                // A transfer: mostly between two warehouses, sometimes within one, a fifth of
                // them negative (the goods go the other way).
                const qint64 m2 = verovatno(0.08) ? m : 1 + (m + broj(0, 1)) % 3;
                const qint64 d = dokument(rPrenos, br, dat, m, m2, vre);
                for (int k = broj(1, 2); k > 0; --k) {
                    const qint64 a = koji();
                    const double kol = double(broj(1, 4)) * (verovatno(0.2) ? -1 : 1);
                    const QVariant c = cena();
                    linija("izlaz", d, a, m, dat, kol, c);
                    // Now and then a second issue line of the article, or the receiving line,
                    // dated a day or two later: other rows come between the transfer's rows.
                    if (verovatno(0.15)) linija("izlaz", d, a, m, kasnije(dat), 1.0, c);
                    linija("ulaz", d, a, m2, verovatno(0.1) ? kasnije(dat) : dat, kol, verovatno(0.4) ? c : cena(),
                           verovatno(0.1) ? 10 : 0);
                }
            } else if (vrsta <= 95 && !zaStorno.isEmpty()) {
                // A storno copy of an earlier receipt or issue: the same lines, negative.
                const Prethodni p = zaStorno.takeAt(broj(0, int(zaStorno.size()) - 1));
                const qint64 d = dokument(p.reg, br + QLatin1Char('s'), dat, m, 0, vre);
                for (const QVariantList& l : p.linije) {
                    const QVariant kol = l[3].isNull() ? QVariant() : QVariant(-l[3].toDouble());
                    linija(l[0].toInt() ? "ulaz" : "izlaz", d, l[1].toLongLong(), l[2].toLongLong(), dat, kol, l[4]);
                }
            } else {
                const qint64 d = dokument(rNarudzbina, br, dat, m, 0, vre);
                linija("izlaz", d, koji(), m, dat, 50.0, 3.0);
            }
        }
        return artikli;
    }

    // The f-th of the seeded firms (0 .. kFirmi); the last one is a larger one: cards of a
    // few hundred rows.
    static constexpr int kFirmi = 50;
    quint32 semeFirme(int f) const { return quint32(1000 * GetParam() + f); }
    QList<qint64> firmaRedom(int f) { return f < kFirmi ? firma(semeFirme(f)) : firma(semeFirme(f), 200, 200); }
};

TEST_P(KarticaUporedo, EveryStoredValueAsTheStepByStepWalk) {
    Promenljive::Decimale = GetParam();
    int ispravki = 0, ponavljanja = 0, prekoNegativne = 0, granica = 0, najduza = 0;
    const int firmi = kFirmi;
    // Each article is walked first with a bound of one restart (and that walk undone), then
    // twice with the default bound, the second walk over what the first one wrote.
    struct Setnja {
        int najvise;
        bool zadrzi;
    };
    const Setnja setnje[] = {{1, false}, {-1, true}, {-1, true}};
    for (int f = 0; f <= firmi; ++f) {
        const QList<qint64> artikli = firmaRedom(f);
        for (qint64 art : artikli) {
            for (const Setnja& s : setnje) {
                SCOPED_TRACE(QStringLiteral("Decimale %1, seme %2, artikal %3, granica %4")
                                 .arg(GetParam())
                                 .arg(semeFirme(f))
                                 .arg(art)
                                 .arg(s.najvise)
                                 .toStdString());
                Ishod uzor;
                Stanje ocekivano;
                {
                    Transakcija t;  // rolled back: the program walks the same data after it
                    uzor = Uzor(art, GetParam()).setaj(s.najvise);
                    ocekivano = procitaj(art, kUzor);
                }
                Zalihe::ProsekRezultat r;
                Stanje stvarno;
                {
                    Transakcija t;
                    r = Zalihe::prosecneCene(art, s.najvise);
                    stvarno = procitaj(art, Zalihe::tabelaKartice());
                    if (s.zadrzi) t.potvrdi();
                }
                EXPECT_EQ(r.prosek, uzor.prosek);
                EXPECT_EQ(r.ispravki, uzor.ispravki);
                EXPECT_EQ(r.ponavljanja, uzor.ponavljanja);
                EXPECT_EQ(r.granica, uzor.granica);
                uporedi("izlaz", stvarno.izlaz, ocekivano.izlaz);
                uporedi("ulaz", stvarno.ulaz, ocekivano.ulaz);
                uporedi("cene", {stvarno.cene}, {ocekivano.cene});
                uporedi("kartica", stvarno.kartica, ocekivano.kartica);
                // The card keeps the walk's order.
                if (s.zadrzi) {
                    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_art, ifnull(t_datum, ''), ifnull(t_vre, ''), t_izlaz FROM "
                                                             "%1 ORDER BY t_id")
                                                  .arg(Zalihe::tabelaKartice()));
                    QVariantList bilo;
                    int redova = 0;
                    while (q.next()) {
                        const QVariantList sada{q.value(0), q.value(1), q.value(2), q.value(3)};
                        if (!bilo.isEmpty())
                            EXPECT_TRUE(std::make_tuple(bilo[0].toLongLong(), bilo[1].toString(), bilo[2].toString(),
                                                        bilo[3].toDouble()) <= std::make_tuple(sada[0].toLongLong(),
                                                                                                sada[1].toString(),
                                                                                                sada[2].toString(),
                                                                                                sada[3].toDouble()));
                        bilo = sada;
                        ++redova;
                    }
                    EXPECT_EQ(redova, r.redova);
                    najduza = std::max(najduza, redova);
                }
                if (HasFailure()) return;
                granica += uzor.granica;
                if (s.najvise >= 0) continue;
                ispravki += uzor.ispravki;
                ponavljanja += uzor.ponavljanja;
                prekoNegativne += uzor.prekoNegativne;
            }
        }
    }
    // The firms did exercise what is compared.
    EXPECT_GT(ispravki, 5 * firmi);
    EXPECT_GT(ponavljanja, 2 * firmi);
    EXPECT_GT(prekoNegativne, 5 * firmi);
    EXPECT_GT(granica, firmi / 2);
    EXPECT_GT(najduza, 128);  // a card long enough to be written in blocks
    for (const QString& t : dijalozi.tekstovi()) ADD_FAILURE() << t.toStdString();
}

// A walk from scratch leaves prices the next walks keep. Each seeded firm's articles are walked
// three times as F8 walks them (the card read before the write, then the walk and its log line
// in one write); where the first walk ended within its bound of restarts, the second and the
// third change no stored price. Most of the firms have transfer lines of negative quantity, some
// within one warehouse: such a line is walked as an input, and its price comes from the same
// walk, not from what the walk before wrote on it. Some transfers' receiving lines carry a
// discount or a cost: a corrected one comes in at its new price net of them, as the next walk
// reads it.
TEST_P(KarticaUporedo, WalksAfterTheFirstChangeNoPriceWhereItEndedWithinItsBound) {
    Promenljive::Decimale = GetParam();
    int uporedjenih = 0, saNegativnimPrenosom = 0, saRabatomPrenosa = 0, promenjenih = 0;
    QStringList primeri;
    for (int f = 0; f <= kFirmi; ++f) {
        const QList<qint64> artikli = firmaRedom(f);
        QHash<qint64, QList<Stanje>> posle;
        QSet<qint64> doGranice;
        for (int prolaz = 0; prolaz < 3; ++prolaz)
            for (qint64 art : artikli) {
                Zalihe::Kartica::Unapred unapred(QList<qint64>{art});
                const Zalihe::ProsekRezultat r = PregledZaliha::proveriNabavnuCenu(art, {}, {}, 1, {}, &unapred);
                if (prolaz == 0 && r.granica) doGranice.insert(art);
                posle[art] << procitaj(art, Zalihe::tabelaKartice());
            }
        for (qint64 art : artikli) {
            if (doGranice.contains(art)) continue;
            if (broj(QStringLiteral("SELECT count(*) FROM ulaz JOIN dokumenti ON d_id = u_dok WHERE u_art = ? AND d_reg = ? "
                                    "AND (ifnull(u_rab, 0) <> 0 OR ifnull(u_tro, 0) <> 0)"),
                     {art, rPrenos}) > 0)
                ++saRabatomPrenosa;
            ++uporedjenih;
            if (broj(QStringLiteral("SELECT count(*) FROM (SELECT u_dok AS d FROM ulaz WHERE u_art = ? AND u_kol < 0 "
                                    "UNION ALL SELECT i_dok FROM izlaz WHERE i_art = ? AND i_kol < 0) "
                                    "JOIN dokumenti ON d_id = d WHERE d_reg = ?"),
                     {art, art, rPrenos}) > 0)
                ++saNegativnimPrenosom;
            const QList<Stanje>& s = posle[art];
            for (int prolaz = 1; prolaz < 3; ++prolaz) {
                int razlika = 0;
                for (const auto& [bilo, sada] : {std::pair{s[0].izlaz, s[prolaz].izlaz}, std::pair{s[0].ulaz, s[prolaz].ulaz},
                                                std::pair{QList<QVariantList>{s[0].cene}, QList<QVariantList>{s[prolaz].cene}}})
                    for (qsizetype i = 0; i < bilo.size(); ++i)
                        for (qsizetype k = 0; k < bilo[i].size(); ++k) razlika += !isto(bilo[i][k], sada.value(i).value(k));
                promenjenih += razlika;
                if (razlika > 0 && primeri.size() < 5)
                    primeri << QStringLiteral("seme %1, artikal %2, prolaz %3: %4 vrednosti")
                                   .arg(semeFirme(f))
                                   .arg(art)
                                   .arg(prolaz + 1)
                                   .arg(razlika);
            }
        }
    }
    EXPECT_EQ(promenjenih, 0) << primeri.join(QStringLiteral("; ")).toStdString();
    // The firms did exercise it.
    EXPECT_GT(uporedjenih, kFirmi);
    EXPECT_GT(saNegativnimPrenosom, kFirmi / 2);
    EXPECT_GT(saRabatomPrenosa, 0);
    for (const QString& t : dijalozi.tekstovi()) ADD_FAILURE() << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Decimale, KarticaUporedo, ::testing::Values(0, 2, 4));

}  // namespace
