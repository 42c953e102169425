/*
 * Fills a test database with stock data and reads the results back. SetUp opens the delivered
 * database, adds a second warehouse with its own price list, and creates one register for each
 * kind of document the tests need. The insert helpers write rows by direct SQL, usually an article
 * first, then a document, then the lines that carry its id. The readers turn stock, prices and
 * whole result sets into plain values, so that a state can be compared with another or with a full
 * recount.
 */
#include "ZaliheOkruzenje.h"

#include "app/Procesi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "stock/Zalihe.h"

#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

void ZaliheTest::SetUp() {
    RavoTest::SetUp();
    pripremi();
    // The process is registered first because its id is what the working tables are made for.
    Promenljive::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(Promenljive::ProcesID);
    Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv, c_readonly) VALUES (3, 'nabavne cene 2', 1)"));
    Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv, m_nab) VALUES (2, 'M2', 'Magacin 2', 3)"));
    // Stock has a column for each warehouse and prices one for each price list, named by id:
    // warehouse 2 needs z_2 and price list 3 needs c_3. zaliha and cena build their column names
    // the same way.
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_2 REAL NOT NULL DEFAULT 0"));
    Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_3 REAL NOT NULL DEFAULT 0"));
    rUlaz = registar("U", "UL", true, true, true);
    rIzlaz = registar("I", "IZ", true, true, true);
    rPrenos = registar("P", "PR", true, false, true);
    rNarudzbina = registar("I", "NA", false, false, true);
    rNivelacija = registar("N", "NI", true, false, true);
    rTroskovi = registar("U", "TR", true, true, false);
    rUsluge = registar("I", "US", true, true, false);
}

qint64 ZaliheTest::registar(const char* tip, const char* pref, bool kol, bool kart, bool rob) {
    return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {QString::fromUtf8(pref), QString::fromUtf8(pref), QString::fromUtf8(tip), kol, kart, rob});
}

// The id is known only after the insert, so the code is completed afterwards: article 7 gets A7,
// which keeps codes distinct. The rows in zalihe and cene give later updates and reads something
// to find.
qint64 ZaliheTest::artikal() {
    const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES ('A', 'Šraf')"));
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_sif = 'A' || a_id WHERE a_id = ?"), {id});
    Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) VALUES (?)"), {id});
    Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) VALUES (?)"), {id});
    return id;
}

// One date fills d_dat, d_val and d_datpdv, and the partner and exchange rate are both fixed at 1.
// mag2 is the other warehouse of a transfer.
qint64 ZaliheTest::dokument(qint64 reg, const QString& broj, const QString& dat, qint64 mag, qint64 mag2,
                            const QString& vre, qint64 nad) {
    return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_val, d_datpdv, d_vre, d_mag, d_mag2, "
                                     "d_par, d_kurs, d_nad, d_real) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, 1)"),
                      {reg, broj, dat, dat, dat, vre, mag, mag2, nad});
}

// The selling price is derived as one and a half times nc, so 100 gives 150. The quantity is a
// QVariant, so its stored type, or a NULL, is the caller's choice.
void ZaliheTest::ulaz(qint64 dok, qint64 art, qint64 mag, QVariant kol, double nc, double rab, double tro,
                      const QString& dat) {
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {dok, art, mag, dat, kol, nc, rab, tro, nc * 1.5});
}

void ZaliheTest::izlaz(qint64 dok, qint64 art, qint64 mag, QVariant kol, double nc, double pc, const QString& dat) {
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {dok, art, mag, dat, kol, nc, pc});
}

// The base is computed, so 2 at 50 gives 100, but porizn is stored as passed and is not checked
// against the fixed rate of 20.
void ZaliheTest::usluga(qint64 dok, double kol, double cena, double porizn) {
    Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dok, u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_osnpdv, u_par) "
                               "VALUES (?, '2024-03-01', 'Prevoz', ?, ?, 20, ?, ?, 1)"),
                {dok, kol, cena, porizn, kol * cena});
}

void ZaliheTest::kartica(qint64 dok, double duguje, double potrazuje) {
    Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_dok, k_par, k_dat, k_kurs, k_duguje, k_potrazuje, k_nap) "
                               "VALUES (?, 1, '2024-03-01', 1, ?, ?, '')"),
                {dok, duguje, potrazuje});
}

// Makes a stock card whose cost prices have yet to be worked out. Each day brings 10 in and 3 out
// in both warehouses, so either gains 7, and prenosi adds a transfer of 2 between them. With two
// days and transfers both warehouses end at 14, since the two transfers cancel out.
void ZaliheTest::nehodanaKartica(qint64 art, int dana, bool prenosi) {
    for (int d = 0; d < dana; ++d) {
        const QString dat = QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate);
        const QString br = QStringLiteral("%1-%2").arg(art).arg(d);
        for (qint64 m : {1, 2}) {
            // The price moves between 90 and 96 with day and warehouse: day 0 in warehouse 1 gives
            // 91 and day 6 gives 90. Changing prices make a wrong cost visible.
            ulaz(dokument(rUlaz, QStringLiteral("U") + br, dat, m), art, m, 10, 90 + (d + m) % 7, 0, 0, dat);
            izlaz(dokument(rIzlaz, QStringLiteral("I") + br, dat, m, 0, QStringLiteral("11:00:00")), art, m, 3, 0, 150, dat);
        }
        if (!prenosi) continue;
        // A transfer into the first warehouse has its receiving line walked before its issue:
        // correcting it makes the walk go back.
        const qint64 iz = 1 + d % 2, u = 3 - iz;
        const qint64 p = dokument(rPrenos, QStringLiteral("P") + br, dat, iz, u, QStringLiteral("12:00:00"));
        izlaz(p, art, iz, 2, 0, 0, dat);
        ulaz(p, art, u, 2, 0, 0, 0, dat);
    }
    // Issues and the receiving lines of transfers get a price far from the 90 to 96 of the
    // receipts, so a line the calculation skipped stands out. Ordinary receipts keep theirs, being
    // the input of the calculation.
    Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 7777 WHERE i_art = ?"), {art});
    Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = 7777 WHERE u_art = ? AND u_dok IN "
                               "(SELECT d_id FROM dokumenti WHERE d_reg = ?)"),
                {art, rPrenos});
}

// A column name cannot be bound as a parameter, so the id is put into the text. The raw QVariant
// is returned, which lets a test tell NULL from 0; the price readers below convert to double and
// lose that difference.
QVariant ZaliheTest::zaliha(qint64 art, qint64 mag) {
    return Sql::vrednost(QStringLiteral("SELECT z_%1 FROM zalihe WHERE z_art = ?").arg(mag), {art});
}

double ZaliheTest::cena(qint64 art, qint64 cenovnik) {
    return Sql::vrednost(QStringLiteral("SELECT c_%1 FROM cene WHERE c_art = ?").arg(cenovnik), {art}).toDouble();
}

double ZaliheTest::cenaIzlaza(qint64 dok, qint64 art) {
    return Sql::vrednost(QStringLiteral("SELECT i_ncena FROM izlaz WHERE i_dok = ? AND i_art = ?"), {dok, art}).toDouble();
}

double ZaliheTest::cenaUlaza(qint64 dok, qint64 art) {
    return Sql::vrednost(QStringLiteral("SELECT u_ncena FROM ulaz WHERE u_dok = ? AND u_art = ?"), {dok, art}).toDouble();
}

qint64 ZaliheTest::broj(const QString& upit, const QVariantList& v) { return Sql::vrednost(upit, v).toLongLong(); }

// Sorting by article makes two snapshots comparable row by row, and converting to double removes
// the difference between stored integers and reals.
QList<QVariantList> ZaliheTest::stanjeZaliha() {
    QList<QVariantList> r;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT z_art, z_1, z_2 FROM zalihe ORDER BY z_art"));
    while (q.next()) r << QVariantList{q.value(0), q.value(1).toDouble(), q.value(2).toDouble()};
    return r;
}

QList<QVariantList> ZaliheTest::redovi(const QString& upit) {
    QList<QVariantList> l;
    QSqlQuery q = Sql::izvrsi(upit);
    while (q.next()) {
        QVariantList r;
        for (int k = 0; k < q.record().count(); ++k) r << q.value(k);
        l << r;
    }
    return l;
}

// Takes a number from a separate connection, as when another user saves first. The program's
// connection must not hold a write open at that moment, or the insert cannot get the lock.
void ZaliheTest::zauzmiBroj(qint64 reg, const QString& broj) {
    uDrugojInstanci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_broj2, d_par, d_dat) VALUES (?, ?, ?, 1, "
                                   "'2024-03-01')"),
                    {reg, broj, broj});
}

QStringList ZaliheTest::brojeviPoslednjeg() {
    QStringList r;
    // The highest d_id counts as the last document. With no documents value(0) yields an empty
    // row, and so an empty list.
    for (const QVariant& v : redovi(QStringLiteral("SELECT d_broj, d_broj2 FROM dokumenti ORDER BY d_id DESC LIMIT 1")).value(0))
        r << v.toString();
    return r;
}

// Checks that both fields start with the same suggestion and returns it as it was before typing.
// Selecting the text first makes the keystrokes replace it: with 12 suggested and 7 typed, broj2
// is left to the 7 while 12 is returned. A null kucano leaves the field alone.
QString ZaliheTest::predlogBrojeva(const QLineEdit* broj, QLineEdit* broj2, const char* kucano) {
    const QString predlog = broj->text();
    EXPECT_EQ(broj2->text(), predlog);
    if (kucano) {
        broj2->selectAll();
        QTest::keyClicks(broj2, QString::fromLatin1(kucano));
    }
    return predlog;
}

// Recounts both warehouses inside a transaction, copies the outcome and rolls back, so the stored
// stock stays as it was. A test can then compare this result with stanjeZaliha to see whether the
// running stock agrees with a full recount.
QList<QVariantList> ZaliheTest::prebrojanoStanje() {
    Transakcija t;
    Zalihe::prebroj(1);
    Zalihe::prebroj(2);
    const QList<QVariantList> r = stanjeZaliha();
    t.ponisti();
    return r;
}
