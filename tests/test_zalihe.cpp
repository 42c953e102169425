// The stock recount of a warehouse, the recount of given articles, and the single lookups.
#include "ZaliheOkruzenje.h"

#include "Firma.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "stock/Indeksi.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"

namespace {
// Checks that an article's stock in a warehouse is what its lines brought in less what they took
// out, counting only lines whose document and register exist and whose register counts quantities.
// The tests write documents and lines straight into the tables, often put wrong figures into the
// z_ columns of zalihe, and then recount by warehouse, by a list of articles or through the
// article walk. The ways of counting must agree, and a recount that fails must leave the stock and
// no open transaction behind.
class ZaliheRecount : public ZaliheTest {};
}  // namespace

// The cases share one database and nothing is removed between them. Each gets a new article, so
// the lines of earlier cases cannot change its figures even though document numbers repeat.
TEST_F(ZaliheRecount, EdgeCasesOfTheCount) {
    struct Slucaj {
        const char* naziv;
        std::function<void(qint64 art)> upisi;
        // The stock expected in warehouses 1 and 2 after upisi has written the case's lines for
        // the new article.
        double mag1, mag2;
    };
    const std::vector<Slucaj> slucajevi = {
        {"10 ulaz, 4 izlaz, narudžbina 100",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, 10.0, 5);
             izlaz(dokument(rIzlaz, QStringLiteral("1")), a, 1, 4.0);
             // The order's line sits in the same table as real issues, but its register does not
             // count in stock: 10 - 4 = 6, where counting it would give -94.
             izlaz(dokument(rNarudzbina, QStringLiteral("1")), a, 1, 100.0);
         },
         6, 0},
        {"prenos 5 iz 1 u 2, zaglavlje kaže drugo",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, 8.0, 5);
             // The document is given warehouses 2 and 1, while its lines go out of 1 and into 2.
             // The lines decide: 8 - 5 = 3 in warehouse 1 and 5 in warehouse 2.
             const qint64 p = dokument(rPrenos, QStringLiteral("1"), QStringLiteral("2024-03-02"), 2, 1);
             izlaz(p, a, 1, 5.0);
             ulaz(p, a, 2, 5.0, 5);
         },
         3, 5},
        {"storno prijema -10",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, 10.0, 5);
             // A reversal is an entry with a negative quantity, so it is added like any other: 10
             // + (-10) = 0.
             ulaz(dokument(rUlaz, QStringLiteral("1s")), a, 1, -10.0, 5);
         },
         0, 0},
        {"nivelacija i usluge ne menjaju zalihu",
         [&](qint64 a) {
             ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, 2.0, 5);
             // The price change carries a quantity of 2, the same as the stock, so counting it
             // either way would show as 4 or 0 instead of 2.
             const qint64 n = dokument(rNivelacija, QStringLiteral("1"));
             Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena) "
                                        "VALUES (?, ?, 1, 2, 5, 6)"),
                         {n, a});
             usluga(dokument(rUsluge, QStringLiteral("1")), 3, 10);
         },
         2, 0},
        {"negativna zaliha",
         [&](qint64 a) { izlaz(dokument(rIzlaz, QStringLiteral("1")), a, 2, 7.0); },
         0, -7},
        {"NULL količina je 0",
         [&](qint64 a) {
             // A NULL quantity must add nothing and must not turn the whole sum into NULL: 0 + 3 -
             // 0 = 3.
             ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, QVariant(), 5);
             ulaz(dokument(rUlaz, QStringLiteral("2")), a, 1, 3.0, 5);
             izlaz(dokument(rIzlaz, QStringLiteral("1")), a, 1, QVariant());
         },
         3, 0},
        {"obrisan registar ili dokument se ne broji",
         [&](qint64 a) {
             const qint64 r = registar("U", "XX", true, false, true);
             ulaz(dokument(r, QStringLiteral("1")), a, 1, 4.0, 5);
             // The register goes after its line is written, which leaves a document pointing at
             // nothing. The next line names a document id that has no row at all. Of the 4, 9 and
             // 1 taken in, only the last 1 counts.
             Sql::izvrsi(QStringLiteral("DELETE FROM registratori WHERE r_id = ?"), {r});
             ulaz(987654, a, 1, 9.0, 5);
             ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, 1.0, 5);
         },
         1, 0},
        {"bez kretanja: zastarela i NULL ćelija postaju 0",
         [&](qint64 a) {
             // This article has no lines, so a recount that visited only articles with lines would
             // leave the 9 standing.
             Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 9 WHERE z_art = ?"), {a});
             Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_77 REAL"));
             Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_2 = (SELECT z_77 FROM zalihe WHERE z_art = ?) WHERE 0"), {a});
         },
         0, 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const qint64 a = artikal();
        s.upisi(a);
        // One call recounts one warehouse's column, so both are needed before the two figures are
        // compared.
        ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
        ASSERT_TRUE(Funkcije::Provera_Kolicina(2));
        EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), s.mag1);
        EXPECT_DOUBLE_EQ(zaliha(a, 2).toDouble(), s.mag2);
        // A NULL converts to 0 as a double and would pass the comparisons above, hence the
        // separate check.
        EXPECT_FALSE(zaliha(a, 1).isNull());
        // The walk of the article recounts it from the lines it reads: the same figures.
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 1e6, z_2 = -3 WHERE z_art = ?"), {a});
        // No case expects 1e6 or -3, so a cell the walk failed to write cannot pass for a right
        // one.
        Zalihe::prosecneCeneSkupa({a}, -1, {1, 2});
        EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), s.mag1);
        EXPECT_DOUBLE_EQ(zaliha(a, 2).toDouble(), s.mag2);
    }
    // Missing registers, missing documents and NULL quantities are counted around silently,
    // without a message to the user.
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(ZaliheRecount, NullCellBecomesZero) {
    // A column added without a default holds NULL in every row.
    Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv, m_nab) VALUES (5, 'M5', 'Magacin 5', 0)"));
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_5 REAL"));
    const qint64 a = artikal(), b = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"), 5), b, 5, 2.0, 1);
    // Guards the premise: had the new row started with 0 in z_5, the rest of the test would prove
    // nothing.
    ASSERT_TRUE(zaliha(a, 5).isNull());
    ASSERT_TRUE(Funkcije::Provera_Kolicina(5));
    // Article a has no lines in warehouse 5 and still must get a real 0; the conversion to double
    // alone could not tell that from NULL.
    EXPECT_FALSE(zaliha(a, 5).isNull());
    EXPECT_DOUBLE_EQ(zaliha(a, 5).toDouble(), 0);
    EXPECT_DOUBLE_EQ(zaliha(b, 5).toDouble(), 2);
}

// Lines may name warehouse 0, whose count goes to the work table. The 11 in z_1 is wrong on
// purpose, as the lines give 3, so any write to the stock would show.
TEST_F(ZaliheRecount, WarehouseZeroFillsOnlyTheWorkTable) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1")), a, 0, 4.0, 1);
    ulaz(dokument(rUlaz, QStringLiteral("2")), a, 1, 3.0, 1);
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 11"));
    ASSERT_TRUE(Funkcije::Provera_Kolicina(0));
    EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 11);
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT t_stanje FROM %1 WHERE t_art = ?").arg(Zalihe::tabelaKartice()), {a})
                         .toDouble(),
                     4);
    // One row for the article: the 3 taken in at warehouse 1 adds neither to its figure nor a row
    // of its own.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + Zalihe::tabelaKartice()), 1);
}

TEST_F(ZaliheRecount, WarehouseWithoutColumnGivesAMessageAndChangesNothing) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"), 9), a, 9, 4.0, 1);
    // A marker row, looked for at the end: the work table must come through the refused recount
    // with its contents intact.
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_art, t_stanje) VALUES (1, 123)").arg(Zalihe::tabelaKartice()));
    EXPECT_FALSE(Funkcije::Provera_Kolicina(9));
    // An assertion and not an expectation, because the next lines index the first message.
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("z_9")));
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("Provera_Kolicina")));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE t_stanje = 123").arg(Zalihe::tabelaKartice())), 1);
    EXPECT_EQ(Transakcija::dubina(), 0);
}

TEST_F(ZaliheRecount, AFailedRecountLeavesTheStockAsItWas) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1")), a, 1, 4.0, 1);
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 7"));
    // Made after the stale 7 is set, since from here on every update of a stock row aborts.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE UPDATE ON zalihe BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    EXPECT_FALSE(Funkcije::Provera_Kolicina(1));
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    // The lines give 4, so 7 shows that nothing of the failed recount stayed.
    EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 7);
    EXPECT_EQ(Transakcija::dubina(), 0);
}

TEST_F(ZaliheRecount, Lookups) {
    const qint64 a = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_2 = 4.5 WHERE z_art = ?"), {a});
    Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 120.25 WHERE c_art = ?"), {a});
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_6 REAL"));
    Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_6 REAL"));
    struct Slucaj {
        const char* naziv;
        bool cena;
        // The number picks the column: 2 means z_2 in the stock table, or c_2 in the price table
        // when cena is set.
        qint64 art, kolona;
        QVariant ocekivano;
        int poruka;
    };
    // Three outcomes are kept apart. An article without a row gives 0 silently, a NULL cell comes
    // back as a null value, and a column that does not exist gives 0 together with one message.
    const Slucaj slucajevi[] = {
        {"zaliha", false, a, 2, 4.5, 0},
        {"cena", true, a, 1, 120.25, 0},
        {"artikal bez reda", false, 99999, 2, 0, 0},
        {"cena artikla bez reda", true, 99999, 1, 0, 0},
        {"NULL ćelija", false, a, 6, QVariant(), 0},
        {"NULL cena", true, a, 6, QVariant(), 0},
        {"nema kolone", false, a, 44, 0, 1},
        {"nema cenovnika", true, a, 44, 0, 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        dijalozi.prikazano.clear();
        const QVariant v = s.cena ? Funkcije::CenaArtikla(s.art, s.kolona) : Funkcije::StanjeArtikla(s.art, s.kolona);
        // Compared before the numbers, since a null value also converts to 0.
        EXPECT_EQ(v.isNull(), s.ocekivano.isNull());
        EXPECT_DOUBLE_EQ(v.toDouble(), s.ocekivano.toDouble());
        EXPECT_EQ(dijalozi.prikazano.size(), s.poruka);
        if (s.poruka) EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);
    }
}

TEST_F(ZaliheRecount, ArticlesOnlyRecountEqualsTheFullOneOnAGeneratedFirm) {
    Firma::Parametri p;
    p.artikala = 300;
    p.dokumenata = 3000;
    p.stavki = 30000;
    p.prijemnicaStavki = 20;
    const Firma::Podaci f = Firma::napravi(p);
    // Stale figures first, so the partial recount must write every cell it owns.
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 1e6, z_2 = -3, z_3 = 42"));
    // The list takes every article id of the generated firm, so the recount by articles covers the
    // same cells as the full recount it is held against.
    QList<qint64> svi;
    for (qint64 a = f.prvi; a <= f.poslednjiArtikal; ++a) svi << a;
    for (qint64 m : f.magacini) Zalihe::prebrojArtikle(m, svi);
    // The results are copied out here because the full recount below writes into the same cells.
    QHash<QPair<qint64, qint64>, double> delimicno;
    for (qint64 m : f.magacini)
        for (qint64 a : svi) delimicno.insert({a, m}, zaliha(a, m).toDouble());
    for (qint64 m : f.magacini) ASSERT_TRUE(Funkcije::Provera_Kolicina(m));
    int razlicitih = 0, nenultih = 0;
    for (qint64 m : f.magacini)
        for (qint64 a : svi) {
            const double puno = zaliha(a, m).toDouble();
            // Compared exactly, without a tolerance: both recounts must arrive at the same double.
            if (puno != delimicno.value({a, m})) ++razlicitih;
            if (puno != 0) ++nenultih;
        }
    EXPECT_EQ(razlicitih, 0);
    // Keeps the equality from being trivial, as two recounts that wrote only zeros would agree as
    // well.
    EXPECT_GT(nenultih, 300);
    // The walks' recount from the lines they read gives every cell the same, to the last bit.
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 1e6, z_2 = -3, z_3 = 42"));
    Zalihe::prosecneCeneSkupa(svi, -1, f.magacini);
    for (qint64 m : f.magacini)
        for (qint64 a : svi)
            if (zaliha(a, m).toDouble() != delimicno.value({a, m})) ++razlicitih;
    EXPECT_EQ(razlicitih, 0);
    // The bare aggregate of the same lines agrees too.
    EXPECT_DOUBLE_EQ(zaliha(f.najprometniji, 1).toDouble(),
                     Sql::vrednost(QStringLiteral(
                                       "SELECT (SELECT total(u_kol) FROM ulaz JOIN dokumenti ON d_id = u_dok JOIN registratori "
                                       "ON r_id = d_reg WHERE r_kol <> 0 AND u_art = ? AND u_mag = 1) - (SELECT total(i_kol) "
                                       "FROM izlaz JOIN dokumenti ON d_id = i_dok JOIN registratori ON r_id = d_reg "
                                       "WHERE r_kol <> 0 AND i_art = ? AND i_mag = 1)"),
                                   {f.najprometniji, f.najprometniji})
                         .toDouble());
    // A recount of some articles leaves the other cells alone.
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 555 WHERE z_art = ?"), {f.tipican});
    // Only the busiest article is listed, so the 555 planted for the other one must survive in the
    // very same column.
    Zalihe::prebrojArtikle(1, {f.najprometniji});
    EXPECT_DOUBLE_EQ(zaliha(f.tipican, 1).toDouble(), 555);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

TEST_F(ZaliheRecount, StockIndexesAreDeliveredAndMadeForAnOlderDatabase) {
    const QString brojIndeksa = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'");
    const qint64 isporuceno = broj(brojIndeksa);
    // The delivered schema has every one of them under the same name.
    Zalihe::napraviIndekse();
    // On the delivered schema the call must add nothing; an index delivered under another name
    // would show here as an extra one.
    EXPECT_EQ(broj(brojIndeksa), isporuceno);
    for (const QString& s : Zalihe::indeksi()) {
        SCOPED_TRACE(s.toStdString());
        // The sixth word of each statement is taken as the index's name, which fits "CREATE INDEX
        // IF NOT EXISTS name ON ...". A statement worded otherwise would make this look for the
        // wrong name.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                       {s.section(QLatin1Char(' '), 5, 5)}),
                  1);
    }
    // Databases of before: the narrower indexes by article and warehouse, and one missing.
    Sql::izvrsi(QStringLiteral("DROP INDEX ulaz_kartica"));
    Sql::izvrsi(QStringLiteral("DROP INDEX izlaz_kartica"));
    Sql::izvrsi(QStringLiteral("CREATE INDEX ulaz_art_mag ON ulaz(u_art, u_mag)"));
    Sql::izvrsi(QStringLiteral("CREATE INDEX izlaz_art_mag_kol ON izlaz(i_art, i_mag, i_dok, i_kol)"));
    Sql::izvrsi(QStringLiteral("DROP INDEX dokumenti_nad"));
    Zalihe::napraviIndekse();
    // Three indexes were dropped and two old ones made, which is one short of the delivered count.
    // Making the three again and removing the two old ones brings it back.
    EXPECT_EQ(broj(brojIndeksa), isporuceno);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('ulaz_art_mag', 'izlaz_art_mag_kol')")), 0);
    // The text is compared whole, because the order of the columns matters as much as their
    // presence: a search by article, or by article and warehouse, can use the index only while
    // those columns lead.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ulaz_kartica'")).toString(),
              QStringLiteral("CREATE INDEX ulaz_kartica ON ulaz(u_art, u_mag, u_dok, u_kol, u_dat, u_ncena, u_rab, u_tro, u_pcena)"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'izlaz_kartica'")).toString(),
              QStringLiteral("CREATE INDEX izlaz_kartica ON izlaz(i_art, i_mag, i_dok, i_kol, i_dat, i_ncena, i_rab, i_pcena)"));
}
