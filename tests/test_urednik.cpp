// The document editor's state and working tables, without the window.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/UrednikDokumenta.h"

#include <QSqlQuery>

using namespace Urednik;

namespace {
// Adds short readers for the article work table. Table and column names are put into the SQL as
// text and only the article id is bound; for an article without a row polje gives a null value.
class UrednikTest : public ZaliheTest {
protected:
    static qint64 redova() { return broj(QStringLiteral("SELECT count(*) FROM %1").arg(RadneTabele::tmpui())); }
    static QVariant polje(qint64 art, const char* kolona) {
        return Sql::vrednost(QStringLiteral("SELECT %1 FROM %2 WHERE t_art = ?").arg(QLatin1String(kolona), RadneTabele::tmpui()),
                             {art});
    }
};
}  // namespace

// Shows that the letter alone doesn't decide the kind: "I" is a goods issue, a service issue or a
// work order, depending on the two flags. A lower-case letter counts too, and "N" outside goods
// falls back to incoming services.
TEST_F(UrednikTest, KindOfDocumentByRegister) {
    struct Slucaj {
        const char* tip;
        bool rob;
        bool nalog;
        Vrsta vrsta;
        const char* cena;
    } const slucajevi[] = {
        {"U", true, false, Vrsta::RobaUlaz, "nc"},     {"I", true, false, Vrsta::RobaIzlaz, "pc"},
        {"N", true, false, Vrsta::Nivelacija, "pc"},   {"U", false, false, Vrsta::UslugeUlaz, "nc"},
        {"i", false, false, Vrsta::UslugeIzlaz, "pc"}, {"N", false, false, Vrsta::UslugeUlaz, "nc"},
        {"PRO", true, false, Vrsta::RadniNalog, ""},   {"I", true, true, Vrsta::RadniNalog, ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.tip) + (s.rob ? " roba" : " usluge"));
        const Vrsta v = vrstaDokumenta(QString::fromLatin1(s.tip), s.rob, s.nalog);
        EXPECT_EQ(v, s.vrsta);
        Profil p;
        // Only the kind is set, so the price column has to follow from it alone. A work order has
        // none and gives an empty text.
        p.vrsta = v;
        EXPECT_EQ(p.vrstaCene(), QString::fromLatin1(s.cena));
    }
    // Here the profile is read by register id; an id without a register comes back with postoji
    // false and no exception.
    const Profil p = profil(rIzlaz);
    EXPECT_TRUE(p.postoji);
    EXPECT_EQ(p.vrsta, Vrsta::RobaIzlaz);
    EXPECT_FALSE(profil(rIzlaz + 1000).postoji);
}

TEST_F(UrednikTest, WorkTableFollowsArticlesAddedAndDeleted) {
    const qint64 a = artikal(), b = artikal();
    RadneTabele::resetuj();
    // Exactly two rows, so the fixture brings no articles of its own and the counts below can be
    // exact.
    ASSERT_EQ(redova(), 2);
    // Another instance adds one article and deletes another, and renames the first.
    const qint64 c = artikal();
    // The work table isn't told of this delete: its row for b stays until the next resetuj.
    Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {b});
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Čekić', a_ajmk = 12 WHERE a_id = ?"), {a});
    // Leaves typed values behind, as from an earlier document, which the next resetuj has to
    // clear.
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 5, t_rab = 3 WHERE t_art = ?").arg(RadneTabele::tmpui()), {a});
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (d_txt) VALUES ('stari')").arg(RadneTabele::tmpdod()));

    RadneTabele::resetuj();
    // Still two, but now a and c: a bare count can't tell that from no change, so the rows are
    // checked one by one below.
    EXPECT_EQ(redova(), 2);
    EXPECT_TRUE(polje(b, "t_art").isNull());
    EXPECT_EQ(polje(c, "t_sif").toString(), QStringLiteral("A%1").arg(c));
    EXPECT_EQ(polje(c, "t_kol").toDouble(), 0.0);
    // The row of a was there before, so this shows that existing rows are refreshed from artikli
    // and not merely kept.
    EXPECT_EQ(polje(a, "t_naz").toString(), QStringLiteral("Čekić"));
    EXPECT_EQ(polje(a, "t_ajmkol").toDouble(), 12.0);
    EXPECT_EQ(polje(a, "t_kol").toDouble(), 0.0);
    EXPECT_EQ(polje(a, "t_rab").toDouble(), 0.0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(RadneTabele::tmpdod())), 0);
}

// ---------------------------------------------------------------------------------------
// Article rows, cost lines, work order and card

#include "documents/StavkeDokumenta.h"
#include "stock/Zalihe.h"

namespace {
// Gives each test three articles with the same known tax rate, pack size, prices and stock, so
// that expected values can be worked out by hand. The helpers read and write work rows directly,
// past the functions under test.
class StavkeTest : public UrednikTest {
protected:
    void SetUp() override {
        UrednikTest::SetUp();
        a = artikal();
        b = artikal();
        c = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 20, a_ajmk = 12"));
        // The two price lists differ on purpose: a result of 150 can only come from list 1 and 100
        // from list 2.
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 150, c_2 = 100"));
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 10"));
        // Runs after the updates because it copies article data such as the pack size into the
        // work rows.
        RadneTabele::resetuj();
    }
    // A null or a missing row also reads as 0 here, so a check for 0 doesn't prove that the row
    // exists.
    static double t(qint64 art, const char* kolona) { return polje(art, kolona).toDouble(); }
    // Sets the kind and leaves the other fields at their defaults, so no register is needed.
    static Profil profilVrste(Vrsta v) {
        Profil p;
        p.vrsta = v;
        return p;
    }
    // Writes just these four inputs. The net value is not worked out here, so a test that checks
    // it has to call a function that recomputes it.
    static void red(qint64 art, double kol, double nc, double pc, double rab) {
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = ?, t_nc = ?, t_pc = ?, t_rab = ? WHERE t_art = ?").arg(RadneTabele::tmpui()),
                    {kol, nc, pc, rab, art});
    }
    qint64 a = 0, b = 0, c = 0;
};
}  // namespace

TEST_F(StavkeTest, StoredLinesByKind) {
    struct Slucaj {
        const char* naziv;
        Vrsta vrsta;
        // Purchase 10 × 100 less 5 % is 950, sale 10 × 150 less 5 % is 1425, and the price change
        // takes 10 × 150 = 1500 with no discount.
        double neto;  // of the line 10 × (nc 100 / pc 150, rab 5)
        double rab;
    } const slucajevi[] = {
        {"ulaz: nabavna", Vrsta::RobaUlaz, 950, 5},
        {"izlaz: prodajna", Vrsta::RobaIzlaz, 1425, 5},
        {"nivelacija: nova cena, bez rabata", Vrsta::Nivelacija, 1500, 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // Clears the quantities of the pass before, which would otherwise still be in the work
        // table.
        RadneTabele::resetuj();
        const qint64 reg = s.vrsta == Vrsta::RobaUlaz ? rUlaz : s.vrsta == Vrsta::RobaIzlaz ? rIzlaz : rNivelacija;
        const qint64 d = dokument(reg, QStringLiteral("7"));
        if (s.vrsta == Vrsta::RobaUlaz) {
            // The article stands on two lines, 4 and 6, which have to end up as one work row of
            // 10.
            Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok,u_art,u_mag,u_kol,u_ncena,u_pcena,u_rab,u_por) VALUES (?,?,1,4,100,150,5,10),(?,?,1,6,100,150,5,10)"),
                        {d, a, d, a});
        } else if (s.vrsta == Vrsta::RobaIzlaz) {
            Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok,i_art,i_mag,i_kol,i_ncena,i_pcena,i_rab,i_por) VALUES (?,?,1,4,100,150,5,10),(?,?,1,6,100,150,5,10)"),
                        {d, a, d, a});
        } else {
            // This table has an old and a new price, here 100 and 150; the net value of 1500 shows
            // that the new one counts.
            Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok,n_art,n_mag,n_kol,n_scena,n_ncena,n_por) VALUES (?,?,1,4,100,150,10),(?,?,1,6,100,150,10)"),
                        {d, a, d, a});
        }
        StanjeDokumenta st;
        ASSERT_TRUE(ucitajZaglavlje(d, st));
        EXPECT_EQ(st.profil.vrsta, s.vrsta);  // from the document's own register
        EXPECT_EQ(st.broj, QStringLiteral("7"));
        ucitajStavke(st.profil, d);
        EXPECT_EQ(t(a, "t_kol"), 10.0);  // both lines of the article
        // The pack size is 12, so 10 pieces are 0.8333 of a pack, kept here without rounding.
        EXPECT_NEAR(t(a, "t_altkol"), 10.0 / 12, 1e-12);
        EXPECT_EQ(t(a, "t_rab"), s.rab);
        EXPECT_EQ(t(a, "t_por"), 10.0);
        EXPECT_NEAR(t(a, "t_netovrednost"), s.neto, 1e-9);
        EXPECT_EQ(t(b, "t_kol"), 0.0);
    }
    StanjeDokumenta st;
    // An id without a document is reported by false, not by an exception.
    EXPECT_FALSE(ucitajZaglavlje(987654, st));
}

TEST_F(StavkeTest, PriceListWarehouseAndDiscount) {
    red(a, 2, 80, 90, 7);  // a line of the document keeps its prices and discount
    struct Slucaj {
        const char* naziv;
        Vrsta vrsta;
        // List prices are divided by this: 1 leaves them as they are, 117.5 turns 150 into about
        // 1.2766. The narrow tolerance below means that the result isn't rounded.
        double delilac;
        double nc, pc;
    } const slucajevi[] = {
        {"ulaz", Vrsta::RobaUlaz, 1, 100, 150},
        {"nivelacija: obe iz liste", Vrsta::Nivelacija, 1, 150, 150},
        {"devizne cene: podeljeno kursom", Vrsta::RobaIzlaz, 117.5, 100 / 117.5, 150 / 117.5},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // List 2 feeds the purchase price and list 1 the selling price, except in a price change,
        // which takes both from list 1. Each call starts from the lists again, so the passes don't
        // build on each other.
        cenovnik(profilVrste(s.vrsta), 1, 2, 1, s.delilac);
        EXPECT_NEAR(t(b, "t_nc"), s.nc, 1e-12);
        EXPECT_NEAR(t(b, "t_pc"), s.pc, 1e-12);
        EXPECT_EQ(t(b, "t_tkol"), 10.0);
        // Stock in packs is rounded to two decimals, 10 / 12 = 0.83, unlike the quantity in packs
        // of a document line.
        EXPECT_NEAR(t(b, "t_taltkol"), 0.83, 1e-12);
        EXPECT_EQ(t(a, "t_nc"), 80.0);
        EXPECT_EQ(t(a, "t_pc"), 90.0);
        // Stock is filled in for lines with a quantity too; only their prices are left alone.
        EXPECT_EQ(t(a, "t_tkol"), 10.0);
    }
    const Profil ulaz = profilVrste(Vrsta::RobaUlaz);
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_rab = 0 WHERE t_art = ?").arg(RadneTabele::tmpui()), {c});
    // Gives c a quantity but no discount, the one case in which the two calls of rabat differ.
    red(c, 3, 100, 100, 0);
    rabat(ulaz, 5, false);  // typed: the rows without a quantity
    EXPECT_EQ(t(b, "t_rab"), 5.0);
    EXPECT_EQ(t(a, "t_rab"), 7.0);
    EXPECT_EQ(t(c, "t_rab"), 0.0);
    rabat(ulaz, 5, true);  // left: also the lines whose discount is 0
    EXPECT_EQ(t(c, "t_rab"), 5.0);
    EXPECT_EQ(t(a, "t_rab"), 7.0);
    // Applying the discount recomputes the net value as well: 3 × 100 less 5 % is 285.
    EXPECT_NEAR(t(c, "t_netovrednost"), 285, 1e-9);
}

TEST_F(StavkeTest, VatTypeSetsRates) {
    struct Slucaj {
        qint64 tip;
        double por;
    } const slucajevi[] = {{0, 0}, {1, 20}, {3, 0}, {8, 0}, {9, 0}, {10, 20}, {11, 20}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.tip);
        // 55 is neither of the expected rates, so a type that changed nothing would fail in every
        // case.
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_por = 55").arg(RadneTabele::tmpui()));
        tipPdv(s.tip);
        // The expected 20 equals the rate SetUp gave the articles; the other types set 0. Rows
        // without a quantity change as well, since none was entered here.
        EXPECT_EQ(t(a, "t_por"), s.por);
        EXPECT_EQ(t(c, "t_por"), s.por);
    }
}

TEST_F(StavkeTest, RateOnTheDocumentDate) {
    // This currency gets only a row with a null rate at first, to show that an empty rate isn't
    // taken as 0.
    const qint64 usd = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif) VALUES ('USD')"));
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES ('2024-03-01', 1, 117.5), "
                               "('2024-03-05', 1, 118), ('2024-03-01', ?, NULL)"),
                {usd});
    struct Slucaj {
        const char* naziv;
        qint64 valuta;
        QDate datum;
        double kurs;
    } const slucajevi[] = {
        {"na dan", 1, QDate(2024, 3, 5), 118},
        {"posle", 1, QDate(2024, 3, 4), 117.5},
        {"pre prvog", 1, QDate(2024, 2, 28), 1},
        {"prazan kurs", usd, QDate(2024, 3, 5), 1},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        EXPECT_EQ(kursNaDan(s.valuta, s.datum), s.kurs);
    }
    // The code is matched whatever its case. An unknown currency and one without a usable rate
    // both give 1.
    EXPECT_EQ(najnovijiKurs(QStringLiteral("eur")), 118.0);
    EXPECT_EQ(najnovijiKurs(QStringLiteral("CHF")), 1.0);
    EXPECT_EQ(najnovijiKurs(QStringLiteral("USD")), 1.0);
    // A newer row without a middle rate (a new currency's first row holds 0) is passed over.
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_sred) VALUES ('2024-03-09', 1, 0), "
                               "('2024-03-08', ?, 0.85)"),
                {usd});
    // The row of 9 March holds 0, so the search goes back to the 118 of 5 March.
    EXPECT_EQ(najnovijiKurs(QStringLiteral("eur")), 118.0);
    EXPECT_EQ(najnovijiKurs(QStringLiteral("USD")), 0.85);
}

TEST_F(StavkeTest, ForeignRoundTripAndPriceFromOtherPrice) {
    const Profil izlaz = profilVrste(Vrsta::RobaIzlaz);
    red(a, 10, 100, 117.5, 0);
    // The factor multiplies both prices, so 117.5 becomes 1 and the net value 10 × 1 = 10.
    preracunaj(izlaz, 1 / 117.5);
    EXPECT_NEAR(t(a, "t_pc"), 1, 1e-12);
    EXPECT_NEAR(t(a, "t_netovrednost"), 10, 1e-9);
    preracunaj(izlaz, 117.5);
    // Coming back to 100 needs unrounded prices in between: 100 / 117.5 cut to 0.85 would return
    // as 99.875.
    EXPECT_NEAR(t(a, "t_nc"), 100, 1e-9);
    EXPECT_NEAR(t(a, "t_pc"), 117.5, 1e-9);

    struct Slucaj {
        const char* naziv;
        // The column decides which price is worked out: 8 gives selling = purchase × (1 + p/100),
        // so 100 × 1.205 = 120.5, and 7 turns that round, so 120.5 / 0.9 for -10 %.
        int kolona;
        double procenat;
        // Also the expected return value: false for any other column tried and for 0 %. The cases
        // run on the same row, so each one starts from the prices the case before it left.
        bool menja;
        double nc, pc;
    } const slucajevi[] = {
        {"kolona 8: prodajna iz nabavne", 8, 20.5, true, 100, 120.5},
        {"kolona 7: nabavna iz prodajne", 7, -10, true, 120.5 / 0.9, 120.5},
        {"druga kolona ne menja", 5, 20, false, 120.5 / 0.9, 120.5},
        {"0 % ne menja", 8, 0, false, 120.5 / 0.9, 120.5},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        EXPECT_EQ(cenaIzDruge(izlaz, s.kolona, s.procenat), s.menja);
        EXPECT_NEAR(t(a, "t_nc"), s.nc, 1e-9);
        EXPECT_NEAR(t(a, "t_pc"), s.pc, 1e-9);
        EXPECT_NEAR(t(a, "t_netovrednost"), 10 * s.pc, 1e-9);  // recomputed too
        EXPECT_EQ(t(b, "t_pc"), 0.0);  // rows without a quantity keep theirs
    }
}

TEST_F(StavkeTest, CostLines) {
    struct Slucaj {
        const char* naziv;
        // Holds the typed texts in order: description, quantity, price, tax percent, and two more
        // left empty here. Empty number fields count as 0, and comma and point are both taken as
        // the decimal sign.
        UnosTroska unos;
        bool prihvaceno;
        const char* poruka;
    } const slucajevi[] = {
        {"3 × 12,5 uz 20 %", {QStringLiteral("Prevoz 'A'"), QStringLiteral("3"), QStringLiteral("12,5"), QStringLiteral("20"), {}, {}}, true, ""},
        {"prazna polja su 0", {QStringLiteral("x"), {}, QStringLiteral("12.5"), {}, {}, {}}, true, ""},
        {"cena nije broj", {QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("12a"), {}, {}, {}}, false, "Polje \"Cena BP\" mora biti broj."},
        {"količina nije broj", {QStringLiteral("x"), QStringLiteral("tri"), {}, {}, {}, {}}, false, "Polje \"Količina\" mora biti broj."},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        QString poruka;
        // A refusal gives no value and puts the message, which names the field, into poruka. An
        // accepted entry leaves it empty.
        const std::optional<Trosak> tr = procitajTrosak(s.unos, &poruka);
        EXPECT_EQ(tr.has_value(), s.prihvaceno);
        EXPECT_EQ(poruka, QString::fromUtf8(s.poruka));
    }
    // The same entry was accepted in the loop, so the result can be used without a check. A null
    // pointer is allowed when no message is wanted.
    Trosak tr = *procitajTrosak({QStringLiteral("Prevoz 'A'"), QStringLiteral("3"), QStringLiteral("12,5"), QStringLiteral("20"), {}, {}}, nullptr);
    // Base 3 × 12.5 = 37.5 and tax 20 % of it = 7.5. Both must be worked out before the line is
    // added, as its stored value is their sum, 45.
    obracunajPorez(tr);
    EXPECT_DOUBLE_EQ(tr.iznosPoreza, 7.5);
    EXPECT_DOUBLE_EQ(tr.osnovica, 37.5);
    const qint64 id = dodajTrosak(tr, QDate(2024, 3, 1), 6);
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_txt, d_vred, d_par, d_tippdv, d_dat FROM %1 WHERE d_id = ?").arg(RadneTabele::tmpdod()), {id});
    ASSERT_TRUE(q.next());
    // Apostrophes are stored as backquotes, so the text doesn't come back exactly as typed.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Prevoz `A`"));
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 45);
    EXPECT_EQ(q.value(2).toLongLong(), 0);
    EXPECT_EQ(q.value(3).toLongLong(), 6);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("2024-03-01"));
    // The value edited: price = (value − VAT) / quantity; a quantity of 0 refuses.
    EXPECT_TRUE(vrednostTroska(id, 127.5));
    // The tax of 7.5 stays and the price gives way: (127.5 − 7.5) / 3 = 40.
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT d_cen FROM %1 WHERE d_id = ?").arg(RadneTabele::tmpdod()), {id}).toDouble(), 40);
    // A default cost has quantity 0, so no price could give the wanted value and the edit is
    // refused instead of dividing by 0.
    Trosak nula;
    const qint64 id0 = dodajTrosak(nula, QDate(2024, 3, 1), 0);
    EXPECT_FALSE(vrednostTroska(id0, 10));
    obrisiTrosak(id);
    // Only the given line is deleted; the one with quantity 0 stays.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(RadneTabele::tmpdod())), 1);
}

TEST_F(StavkeTest, BillScaledToThePlannedQuantity) {
    // The bill is written for 10 products, so each line is scaled by planned / 10.
    const qint64 sas = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 10, ?)"), {c});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) VALUES (?, ?, 4), (?, ?, 6)"), {sas, a, sas, b});
    Sql::izvrsi(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) VALUES (?, 'Rad', 2, 50)"), {sas});
    // A bill for 0 products can't be scaled, as that would divide by 0; it is used among the
    // refusals below.
    const qint64 nula = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S0', 'Nula', 0, ?)"), {c});
    struct Slucaj {
        const char* q;
        // For 5 products the factor is 0.5: 4 becomes 2, 6 becomes 3 and the 2 of work becomes 1.
        // A plan of 0 is accepted and sets everything to 0.
        double a, b, rad;
    } const slucajevi[] = {{"5", 2, 3, 1}, {"20", 8, 12, 4}, {"0", 0, 0, 0}, {"2,5", 1, 1.5, 0.5}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.q);
        red(c, 9, 0, 0, 0);  // a hand-entered line goes
        double q = -1;
        // No message means accepted, and q then holds the parsed number. It starts at -1, which no
        // accepted plan can give, so a q left unset would show in the quantities.
        ASSERT_FALSE(proveriSastavnicu(sas, QString::fromLatin1(s.q), &q).has_value());
        primeniSastavnicu(sas, q);
        EXPECT_DOUBLE_EQ(t(a, "t_kol"), s.a);
        EXPECT_DOUBLE_EQ(t(b, "t_kol"), s.b);
        EXPECT_DOUBLE_EQ(t(b, "t_altkol"), s.b / 12);
        EXPECT_EQ(t(c, "t_kol"), 0.0);
        EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT d_kol FROM %1").arg(RadneTabele::tmpdod())).toDouble(), s.rad);
        // Applying a bill replaces the cost lines; adding to them would make this count grow with
        // each pass.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(RadneTabele::tmpdod())), 1);
    }
    struct Odbijanje {
        qint64 sastavnica;
        const char* q;
        const char* poruka;
    } const odbijanja[] = {
        {sas, "-1", "Količina mora biti broj veći ili jednak nuli."},
        {sas, "pet", "Količina mora biti broj veći ili jednak nuli."},
        {sas, "", "Količina mora biti broj veći ili jednak nuli."},
        {0, "5", "Izaberite proizvod i sastavnicu."},
        {nula, "5", "Količina proizvoda na sastavnici je 0. Sastavnica ne može biti primenjena."},
        {nula + 100, "5", "Izabrana sastavnica je u međuvremenu obrisana."},
    };
    for (const Odbijanje& o : odbijanja) {
        SCOPED_TRACE(o.poruka);
        // An accepted bill would turn into an empty text here, which equals none of the messages,
        // so it fails the check.
        EXPECT_EQ(proveriSastavnicu(o.sastavnica, QString::fromLatin1(o.q)).value_or(QString()), QString::fromUtf8(o.poruka));
    }
    // Two bills make the same product, which is listed once.
    EXPECT_EQ(proizvodi().size(), 1);
    EXPECT_EQ(sastavnice(c).size(), 2);
    // S0 was created after S1 but comes first, so the list isn't in order of creation.
    EXPECT_EQ(sastavnice(c).first().tekst, QStringLiteral("S0 - Nula"));
}

TEST_F(StavkeTest, ArticleCard) {
    const qint64 p1 = dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("09:00:00"));
    // This issue and the next share date and time, so only the row id can put them in order and
    // keep the running stock steady.
    const qint64 i1 = dokument(rIzlaz, QStringLiteral("2"), QStringLiteral("2024-03-02"), 1, 0, QStringLiteral("10:00:00"));
    const qint64 i2 = dokument(rIzlaz, QStringLiteral("3"), QStringLiteral("2024-03-02"), 1, 0, QStringLiteral("10:00:00"));
    const qint64 n1 = dokument(rNivelacija, QStringLiteral("4"), QStringLiteral("2024-03-03"));
    const qint64 na = dokument(rNarudzbina, QStringLiteral("5"), QStringLiteral("2024-03-03"));
    // The purchase price on the card is net of discount and includes the cost: 100 less 10 % plus
    // 5 is 95.
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok,u_art,u_mag,u_dat,u_kol,u_ncena,u_rab,u_tro,u_pcena) VALUES (?,?,1,'2024-03-01',10,100,10,5,150)"), {p1, a});
    izlaz(i1, a, 1, 3, 95, 150, QStringLiteral("2024-03-02"));
    izlaz(i2, a, 1, 2, 95, 150, QStringLiteral("2024-03-02"));
    izlaz(i2, a, 2, 7, 95, 150, QStringLiteral("2024-03-02"));  // another warehouse
    izlaz(na, a, 1, 50, 95, 150, QStringLiteral("2024-03-03"));  // an order moves no stock
    // Five pieces go from 150 to 160.5, which changes the selling value by 52.5 and the stock not
    // at all.
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok,n_art,n_mag,n_kol,n_scena,n_ncena) VALUES (?,?,1,5,150,160.5)"), {n1, a});

    const Kartica k = Urednik::kartica(a, 1);
    // One receipt, two issues and one price change; the line of warehouse 2 and the order are left
    // out.
    EXPECT_EQ(k.redova, 4);
    EXPECT_DOUBLE_EQ(k.ulaz, 10);
    EXPECT_DOUBLE_EQ(k.izlaz, 5);
    EXPECT_DOUBLE_EQ(k.stanje, 5);
    // Purchase value 950 in less 475 out is 475; the price change doesn't touch it.
    EXPECT_DOUBLE_EQ(k.nabavna, 10 * 95 - 5 * 95);
    // Selling value is 10 × 150 in, 5 × 150 out and 52.5 from the price change, so 802.5.
    EXPECT_DOUBLE_EQ(k.prodajna, 1500 - 750 + 5 * 10.5);
    // Read in the same order in which the running stock makes sense: 10, then 7, 5, and 5 again
    // after the price change.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_opis, t_stanje, t_nc FROM %1 ORDER BY t_datum, t_vre, t_id").arg(Zalihe::tabelaKartice()));
    const QList<std::tuple<QString, double, double>> ocekivano = {
        {QStringLiteral("UL1"), 10, 95}, {QStringLiteral("IZ2"), 7, 95}, {QStringLiteral("IZ3"), 5, 95},
        {QStringLiteral("NI4(150->160,5)"), 5, 0}};
    for (const auto& [opis, stanje, nc] : ocekivano) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), opis);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), stanje);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), nc);
    }
    // An article that never moved gives zeros, not nulls, though a sum over no rows is null in
    // SQL.
    const Kartica prazna = Urednik::kartica(b, 1);
    EXPECT_EQ(prazna.redova, 0);
    EXPECT_EQ(prazna.ulaz, 0.0);
    EXPECT_EQ(prazna.stanje, 0.0);
}
