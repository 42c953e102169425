// The walk of a set of articles against the same articles walked one by one: random small
// firms whose documents hold lines of many articles (so a document is shared by the set's
// cards), with transfers, storno copies, orders, lines without a price, a line whose
// document is gone and a document whose partner is gone. Every stored price, the purchase
// price lists, the card left in the work table and each article's result must be the same.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"

#include <algorithm>
#include <functional>
#include <random>
#include <thread>
#include <utility>

namespace {

class KarticaSkup : public ZaliheTest {
protected:
    // The walk in blocks' settings, as each test found them.
    void TearDown() override {
        Zalihe::trajanjeBloka() = blokMs_;
        Zalihe::trajanjeUpisa() = upisMs_;
        Zalihe::predUpisom() = {};
        Zalihe::poCitanjuLinija() = {};
        Zalihe::cenaZaPredcitanje() = predcitanje_;
        ZaliheTest::TearDown();
    }
    const int blokMs_ = Zalihe::trajanjeBloka(), upisMs_ = Zalihe::trajanjeUpisa(), predcitanje_ = Zalihe::cenaZaPredcitanje();

    // What a walk writes of one article: its lines' prices and its price lists.
    static QList<QVariantList> svojih(qint64 art) {
        QList<QVariantList> r = redovi(QStringLiteral("SELECT 'i', rowid, i_ncena FROM izlaz WHERE i_art = %1 ORDER BY rowid").arg(art));
        r << redovi(QStringLiteral("SELECT 'u', rowid, u_ncena FROM ulaz WHERE u_art = %1 ORDER BY rowid").arg(art));
        r << redovi(QStringLiteral("SELECT * FROM cene WHERE c_art = %1").arg(art));
        return r;
    }

    // The walk in blocks gave each article what the one-write walks gave it.
    static void istiRezultati(const Zalihe::Blokovi& b, const QList<Zalihe::ProsekRezultat>& ocekivani) {
        ASSERT_EQ(b.rezultati.size(), ocekivani.size());
        for (qsizetype i = 0; i < ocekivani.size(); ++i) {
            EXPECT_EQ(b.rezultati[i].prosek, ocekivani[i].prosek) << i;
            EXPECT_EQ(b.rezultati[i].redova, ocekivani[i].redova) << i;
        }
    }
    // The rows of what a walk wrote that differ from what was expected, the first few.
    static std::string razlike(const QList<QVariantList>& dobijeno, const QList<QVariantList>& ocekivano) {
        QStringList r;
        if (dobijeno.size() != ocekivano.size())
            r << QStringLiteral("%1 redova, očekivano %2").arg(dobijeno.size()).arg(ocekivano.size());
        const auto tekst = [](const QVariantList& red) {
            QStringList t;
            for (const QVariant& v : red) t << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            return t.join(QLatin1Char(' '));
        };
        for (qsizetype i = 0; i < std::min(dobijeno.size(), ocekivano.size()) && r.size() < 10; ++i)
            if (dobijeno[i] != ocekivano[i]) r << tekst(dobijeno[i]) + QStringLiteral("  očekivano: ") + tekst(ocekivano[i]);
        return r.join(QLatin1Char('\n')).toStdString();
    }

    // Everything a walk writes.
    static QList<QVariantList> upisano() {
        QList<QVariantList> s = redovi(QStringLiteral("SELECT 'i', rowid, i_ncena FROM izlaz ORDER BY rowid"));
        s << redovi(QStringLiteral("SELECT 'u', rowid, u_ncena FROM ulaz ORDER BY rowid"));
        s << redovi(QStringLiteral("SELECT 'c', * FROM cene ORDER BY c_art"));
        s << redovi(QStringLiteral("SELECT 't', t_datum, t_opis, t_ulaz, t_izlaz, T_nc, t_pc, t_nv, t_pv, t_par, "
                            "t_dok, t_vre, t_art FROM %1 ORDER BY t_id")
                        .arg(Zalihe::tabelaKartice()));
        return s;
    }

    // Two articles received at 10 and 20 in one document and issued at 4 in another.
    struct Dva {
        qint64 a, b, prijem, izdavanje;
    };
    Dva dvaArtikla() {
        const qint64 a = artikal(), b = artikal();
        const qint64 u = dokument(rUlaz, QStringLiteral("1"));
        ulaz(u, a, 1, 3.0, 10);
        ulaz(u, b, 1, 3.0, 20);
        const qint64 i = dokument(rIzlaz, QStringLiteral("1"), QStringLiteral("2024-03-02"));
        izlaz(i, a, 1, 1.0, 4);
        izlaz(i, b, 1, 1.0, 4);
        return {a, b, u, i};
    }

    // Documents of several lines each, the articles drawn at random; returns the articles
    // in a random order, with one that has no lines.
    QList<qint64> firma(quint32 seme, int artikala, int dokumenata) {
        std::mt19937 rng(seme);
        auto broj = [&](int od, int doN) { return std::uniform_int_distribution<int>(od, doN)(rng); };
        QList<qint64> artikli;
        for (int i = 0; i < artikala; ++i) artikli << artikal();
        auto koji = [&] { return artikli[broj(0, artikala - 1)]; };
        auto dat = [&] { return QStringLiteral("2024-03-%1").arg(broj(1, 9), 2, 10, QLatin1Char('0')); };
        for (int n = 0; n < dokumenata; ++n) {
            const QString d = dat();
            const QString br = QString::number(n);
            const qint64 m = broj(1, 2);
            const int vrsta = broj(1, 100);
            const int linija = broj(1, 6);
            if (vrsta <= 35) {
                const qint64 dok = dokument(rUlaz, br, d, m);
                for (int k = 0; k < linija; ++k) {
                    const qint64 a = koji();
                    ulaz(dok, a, m, double(broj(-1, 8)), broj(100, 900) / 7.0, broj(0, 1) * 10, broj(0, 2) / 3.0, d);
                    if (broj(1, 10) == 1) Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = NULL WHERE rowid = last_insert_rowid()"));
                }
            } else if (vrsta <= 70) {
                const qint64 dok = dokument(rIzlaz, br, d, m);
                for (int k = 0; k < linija; ++k) izlaz(dok, koji(), m, double(broj(-1, 5)), broj(0, 500) / 10.0, 12, d);
            } else if (vrsta <= 92) {
                const qint64 m2 = 3 - m;
                const qint64 dok = dokument(rPrenos, br, d, m, m2);
                for (int k = 0; k < linija; ++k) {
                    const qint64 a = koji();
                    const double kol = double(broj(1, 4)) * (broj(1, 5) == 1 ? -1 : 1);
                    izlaz(dok, a, m, kol, broj(0, 300) / 10.0, 0, d);
                    ulaz(dok, a, m2, kol, broj(0, 300) / 10.0, 0, 0, d);
                }
            } else {
                const qint64 dok = dokument(rNarudzbina, br, d, m);
                for (int k = 0; k < linija; ++k) izlaz(dok, koji(), m, 50.0, 3.0, 0, d);
            }
            if (broj(1, 20) == 1) Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_par = 987654 WHERE d_id = (SELECT max(d_id) FROM dokumenti)"));
        }
        // A line whose document is gone.
        izlaz(987654, koji(), 1, 1.0, 5.0);
        artikli << artikal();
        std::shuffle(artikli.begin(), artikli.end(), rng);
        return artikli;
    }
};

TEST_F(KarticaSkup, StoresWhatTheArticlesWalkedOneByOneStore) {
    struct Slucaj {
        quint32 seme;
        int artikala, dokumenata, decimale;
    };
    // The second firm has more articles than are read in one statement.
    const Slucaj slucajevi[] = {{11, 4, 60, 2}, {12, 300, 500, 2}, {13, 7, 120, 0}, {14, 12, 150, 4}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.seme);
        Promenljive::Decimale = s.decimale;
        Transakcija firmaT;  // each firm rolled back after its case
        const QList<qint64> artikli = firma(s.seme, s.artikala, s.dokumenata);
        QList<Zalihe::ProsekRezultat> jedan;
        QList<QVariantList> ocekivano;
        {
            Transakcija t;
            for (qint64 a : artikli) jedan << Zalihe::prosecneCene(a);
            ocekivano = upisano();
        }
        ASSERT_NE(ocekivano, upisano());  // the walks did write
        const QList<Zalihe::ProsekRezultat> skup = Zalihe::prosecneCeneSkupa(artikli);
        ASSERT_EQ(skup.size(), jedan.size());
        int ispravki = 0;
        for (qsizetype i = 0; i < skup.size(); ++i) {
            EXPECT_EQ(skup[i].prosek, jedan[i].prosek) << i;
            EXPECT_EQ(skup[i].redova, jedan[i].redova) << i;
            EXPECT_EQ(skup[i].ispravki, jedan[i].ispravki) << i;
            EXPECT_EQ(skup[i].ponavljanja, jedan[i].ponavljanja) << i;
            EXPECT_EQ(skup[i].granica, jedan[i].granica) << i;
            ispravki += skup[i].ispravki;
        }
        EXPECT_GT(ispravki, 0);
        EXPECT_EQ(upisano(), ocekivano);
    }
}

TEST_F(KarticaSkup, AFailureInOneArticleLeavesTheWholeSetUnwritten) {
    const auto [a, b, u, i] = dvaArtikla();
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE UPDATE ON izlaz WHEN NEW.i_art = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'kvar'); END")
                    .arg(b));
    dijalozi.odgovori = {Dijalozi::Odgovor::Da};
    EXPECT_FALSE(Funkcije::KarticeArtikala({a, b}));
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("kvar")));
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 4);
    EXPECT_DOUBLE_EQ(cena(a, 2), 0);
    EXPECT_EQ(Transakcija::dubina(), 0);
    // Without the fault both are written.
    Sql::izvrsi(QStringLiteral("DROP TRIGGER kvar"));
    dijalozi.prikazano.clear();
    EXPECT_TRUE(Funkcije::KarticeArtikala({a, b}));
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 10);
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, b), 20);
}

TEST_F(KarticaSkup, AnArticleGivenTwiceIsWalkedOnceAndLeavesItsCard) {
    const auto [a, b, u, i] = dvaArtikla();
    const qint64 j = dokument(rIzlaz, QStringLiteral("2"), QStringLiteral("2024-03-03"));
    izlaz(j, b, 1, 1.0, 4);
    const QList<Zalihe::ProsekRezultat> r = Zalihe::prosecneCeneSkupa({a, b, a});
    ASSERT_EQ(r.size(), 3);
    const int redova[] = {2, 3, 2};
    const double prosek[] = {10, 20, 10};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r[k].redova, redova[k]) << k;
        EXPECT_DOUBLE_EQ(r[k].prosek, prosek[k]) << k;
    }
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, a), 10);
    EXPECT_DOUBLE_EQ(cenaIzlaza(i, b), 20);
    EXPECT_DOUBLE_EQ(cenaIzlaza(j, b), 20);
    // The card left is the last article's: a's two rows.
    EXPECT_EQ(redovi(QStringLiteral("SELECT t_dok FROM %1 ORDER BY t_id").arg(Zalihe::tabelaKartice())),
              (QList<QVariantList>{{u}, {i}}));
}

}  // namespace

// In blocks, each its own write: what is stored equals the one-write walk of the set,
// whether a block holds one article or many; a stop between blocks leaves every article
// walked whole or not at all.
TEST_F(KarticaSkup, InBlocksStoresWhatTheOneWriteWalkStores) {
    struct Slucaj {
        quint32 seme;
        int artikala, dokumenata, blokMs;
        qsizetype stani;  // articles after which dalje says no; -1 never
    };
    const Slucaj slucajevi[] = {{21, 40, 300, 0, -1}, {22, 300, 500, 150, -1}, {23, 12, 150, 0, 5}};
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.seme);
        Promenljive::Decimale = 2;
        Zalihe::trajanjeBloka() = s.blokMs;
        const QList<qint64> artikli = firma(s.seme, s.artikala, s.dokumenata);
        const QList<QVariantList> pre = upisano();
        QHash<qint64, QList<QVariantList>> prePo, ocekivanoPo;
        for (qint64 a : artikli) prePo.insert(a, svojih(a));
        QList<QVariantList> ocekivano;
        QList<Zalihe::ProsekRezultat> jednim;
        {
            Transakcija t;  // rolled back
            jednim = Zalihe::prosecneCeneSkupa(artikli);
            ocekivano = upisano();
            for (qint64 a : artikli) ocekivanoPo.insert(a, svojih(a));
        }
        ASSERT_NE(ocekivano, pre);
        QList<qsizetype> pitano;
        const Zalihe::Blokovi b = Zalihe::prosecneCeneUBlokovima(artikli, [&](qsizetype uradjeno, qsizetype od) {
            EXPECT_EQ(od, artikli.size());
            pitano << uradjeno;
            return uradjeno != s.stani;
        });
        EXPECT_EQ(Transakcija::dubina(), 0);
        if (s.blokMs == 0) EXPECT_EQ(pitano.size(), s.stani < 0 ? artikli.size() - 1 : s.stani);
        for (qsizetype i = 1; i < pitano.size(); ++i) EXPECT_GT(pitano[i], pitano[i - 1]);
        if (s.stani < 0) {
            EXPECT_FALSE(b.prekinuto);
            ASSERT_EQ(b.rezultati.size(), artikli.size());
            for (qsizetype i = 0; i < artikli.size(); ++i) {
                EXPECT_EQ(b.artikli[i], artikli[i]);
                EXPECT_EQ(b.rezultati[i].prosek, jednim[i].prosek) << i;
                EXPECT_EQ(b.rezultati[i].ispravki, jednim[i].ispravki) << i;
            }
            EXPECT_EQ(upisano(), ocekivano);
            continue;
        }
        // Stopped: the articles walked hold what the one-write walk gives them, the others
        // what they held before, line by line and in the price lists.
        EXPECT_TRUE(b.prekinuto);
        ASSERT_EQ(b.artikli, artikli.mid(0, s.stani));
        int razlicitih = 0;
        for (qsizetype i = 0; i < artikli.size(); ++i) {
            const qint64 a = artikli[i];
            EXPECT_EQ(svojih(a), i < s.stani ? ocekivanoPo.value(a) : prePo.value(a)) << i;
            if (ocekivanoPo.value(a) != prePo.value(a)) ++razlicitih;
        }
        EXPECT_GT(razlicitih, s.stani);
    }
}

// Between blocks another instance changes what the later blocks were worked out from: an
// article whose lines changed since they were read (every article, when the registers did)
// is walked again inside its block's write, so what is stored is what the one-write walk
// stores of the articles walked before the change and, after it, of the others.
TEST_F(KarticaSkup, InBlocksWhatAnotherInstanceChangesMeanwhileIsWalkedAgain) {
    Zalihe::trajanjeBloka() = 0;  // an article a block
    Promenljive::Decimale = 2;
    struct Slucaj {
        const char* naziv;
        quint32 seme;
        QString promena;  // bound: later blocks' articles, as a JSON array
        QString vrati;    // what undoes it after the case
    };
    const QString u = QString::number(rUlaz), p = QString::number(rPrenos);
    const Slucaj slucajevi[] = {
        {"cene prijema kasnijih artikala", 31,
         QStringLiteral("UPDATE ulaz SET u_ncena = ifnull(u_ncena, 0) * 2 + 1 WHERE u_art IN (SELECT value FROM json_each(?))"),
         {}},
        {"novi prijem kasnijih artikala, ranije datiran", 32,
         QStringLiteral("INSERT INTO ulaz (u_art, u_dok, u_mag, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_dat) SELECT value, "
                        "(SELECT min(d_id) FROM dokumenti WHERE d_reg = ") +
             u + QStringLiteral("), 1, 5, 999, 0, 0, 0, '2024-03-01' FROM json_each(?)"),
         {}},
        {"obrisana izdavanja kasnijih artikala", 33,
         QStringLiteral("DELETE FROM izlaz WHERE i_art IN (SELECT value FROM json_each(?))"), {}},
        {"prenosi više ne menjaju zalihe", 34,
         QStringLiteral("UPDATE registratori SET r_kol = 0 WHERE r_id = ") + p + QStringLiteral(" AND ? IS NOT NULL"),
         QStringLiteral("UPDATE registratori SET r_kol = 1 WHERE r_id = ") + p},
        {"ništa od onoga što šetnja čita", 35,
         QStringLiteral("INSERT INTO vrste (v_skr, v_txt, v_nad) SELECT 'D', 'Druga', 0 WHERE ? IS NOT NULL"), {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const QList<qint64> artikli = firma(s.seme, 40, 300);
        const QString kasniji = Zalihe::listaJson(artikli.mid(5, 6));
        QList<QVariantList> ocekivano;
        QList<Zalihe::ProsekRezultat> ocekivani;
        {
            Transakcija t;  // rolled back
            ocekivani = Zalihe::prosecneCeneSkupa(artikli.mid(0, 2));
            Sql::izvrsi(s.promena, {kasniji});
            ocekivani << Zalihe::prosecneCeneSkupa(artikli.mid(2));
            ocekivano = upisano();
        }
        bool upisala = false;
        const Zalihe::Blokovi b = Zalihe::prosecneCeneUBlokovima(artikli, [&](qsizetype uradjeno, qsizetype) {
            if (uradjeno == 2) {
                uDrugojInstanci(s.promena, {kasniji});
                upisala = true;
            }
            return true;
        });
        ASSERT_TRUE(upisala);
        EXPECT_FALSE(b.prekinuto);
        EXPECT_EQ(Transakcija::dubina(), 0);
        EXPECT_TRUE(upisano() == ocekivano);
        istiRezultati(b, ocekivani);
        if (!s.vrati.isEmpty()) Sql::izvrsi(s.vrati);
    }
}

// Another instance changes what a block's walks were worked out from after the block read it
// and before (or while) its prices are written: the changed articles get nothing more of the
// stale walk and are walked again, so that what is stored is what the one-write walk stores of
// the articles walked before the change and, after it, of the others. An article changed at
// each of its writes twice is walked inside a write of its own. A line that the change takes
// out of every walk (its document deleted, its register no longer counting) keeps the price
// it held then, of the walk before the change or from before the walk: no walk reads it.
TEST_F(KarticaSkup, InBlocksWhatAnotherInstanceChangesBetweenTheReadAndTheWritesIsWalkedAgain) {
    Zalihe::trajanjeBloka() = 0;  // an article a block
    Promenljive::Decimale = 2;
    const QString dokumentiArtikala =
        QStringLiteral("(SELECT u_dok FROM ulaz WHERE u_art IN a UNION SELECT i_dok FROM izlaz WHERE i_art IN a)");
    const QString zaArtikle = QStringLiteral("WITH a AS (SELECT value FROM json_each(?)) ");
    struct Slucaj {
        const char* naziv;
        quint32 seme;
        QString promena;  // bound: the articles from the sixth on, as a JSON array
        int pisanje;      // before which write of the sixth article's block (1: its first)
        int puta;         // how many times (at that write and the next ones)
        QString vrati;    // what undoes it after the case
    };
    // What the walks store, of the lines a walk reads: their document there, its register counting.
    auto citano = [] {
        const QString broje = QStringLiteral("(SELECT d_id FROM dokumenti JOIN registratori ON r_id = d_reg WHERE r_kol <> 0)");
        QList<QVariantList> r =
            redovi(QStringLiteral("SELECT 'i', rowid, i_ncena FROM izlaz WHERE i_dok IN %1 ORDER BY rowid").arg(broje));
        r << redovi(QStringLiteral("SELECT 'u', rowid, u_ncena FROM ulaz WHERE u_dok IN %1 ORDER BY rowid").arg(broje));
        r << redovi(QStringLiteral("SELECT 'c', * FROM cene ORDER BY c_art"));
        r << redovi(QStringLiteral("SELECT 't', t_datum, t_opis, t_ulaz, t_izlaz, T_nc, t_pc, t_nv, t_pv, t_par, "
                                   "t_dok, t_vre, t_art FROM %1 ORDER BY t_id")
                        .arg(Zalihe::tabelaKartice()));
        return r;
    };
    const QString u = QString::number(rUlaz), p = QString::number(rPrenos);
    const QString cene = QStringLiteral("UPDATE ulaz SET u_tro = ifnull(u_tro, 0) * 2 + 1 "
                                        "WHERE u_art IN (SELECT value FROM json_each(?))");
    const Slucaj slucajevi[] = {
        {"troškovi prijema, pre prvog upisa", 41, cene, 1, 1, {}},
        {"troškovi prijema, posle prve cene upisane", 42, cene, 2, 1, {}},
        {"troškovi prijema pri svakom upisu, dva puta", 43, cene, 1, 2, {}},
        {"novi prijem, ranije datiran", 44,
         QStringLiteral("INSERT INTO ulaz (u_art, u_dok, u_mag, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_dat) SELECT value, "
                        "(SELECT min(d_id) FROM dokumenti WHERE d_reg = ") +
             u + QStringLiteral("), 1, 5, 999, 0, 0, 0, '2024-03-01' FROM json_each(?)"),
         2, 1, {}},
        {"obrisana izdavanja", 45, QStringLiteral("DELETE FROM izlaz WHERE i_art IN (SELECT value FROM json_each(?))"), 1, 1, {}},
        {"količine izdavanja", 46,
         QStringLiteral("UPDATE izlaz SET i_kol = i_kol * 3 + 1 WHERE i_art IN (SELECT value FROM json_each(?))"), 2, 1, {}},
        {"vreme dokumenata", 47,
         zaArtikle + QStringLiteral("UPDATE dokumenti SET d_vre = CASE d_id % 3 WHEN 0 THEN '23:59:59' WHEN 1 THEN '00:00:01' "
                                    "ELSE '12:00:00' END WHERE d_id IN ") +
             dokumentiArtikala,
         1, 1, {}},
        {"obrisani dokumenti", 48, zaArtikle + QStringLiteral("DELETE FROM dokumenti WHERE d_id IN ") + dokumentiArtikala, 2, 1,
         {}},
        {"prenosi više ne menjaju zalihe", 49,
         QStringLiteral("UPDATE registratori SET r_kol = 0 WHERE r_id = ") + p + QStringLiteral(" AND ? IS NOT NULL"), 2, 1,
         QStringLiteral("UPDATE registratori SET r_kol = 1 WHERE r_id = ") + p},
        // The price the user typed, the walk's input, whatever else of the line stays.
        {"nabavna cena prijema sama", 50,
         QStringLiteral("UPDATE ulaz SET u_ncena = ifnull(u_ncena, 0) * 2 + 1 WHERE u_art IN (SELECT value FROM json_each(?)) "
                        "AND u_dok IN (SELECT d_id FROM dokumenti WHERE d_reg = ") +
             u + QLatin1Char(')'),
         1, 1, {}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const QList<qint64> artikli = firma(s.seme, 40, 300);
        const QString kasniji = Zalihe::listaJson(artikli.mid(5));
        Zalihe::trajanjeUpisa() = upisMs_;
        QList<QVariantList> ocekivano, bezPromene, sestiBez, sestiSa;
        QList<Zalihe::ProsekRezultat> ocekivani;
        {
            Transakcija t;  // rolled back
            ocekivani = Zalihe::prosecneCeneSkupa(artikli.mid(0, 5));
            Transakcija bez;  // rolled back
            Zalihe::prosecneCeneSkupa(artikli.mid(5));
            bezPromene = citano();
            sestiBez = svojih(artikli[5]);
            bez.ponisti();
            for (int i = 0; i < s.puta; ++i) Sql::izvrsi(s.promena, {kasniji});
            ocekivani << Zalihe::prosecneCeneSkupa(artikli.mid(5));
            ocekivano = citano();
            sestiSa = svojih(artikli[5]);
        }
        // The change shows in what the walk stores of the article whose block it comes in.
        ASSERT_NE(sestiSa, sestiBez);
        int pisanja = -1;  // writes since the sixth article's block was read; -1 before it
        int upisala = 0;
        Zalihe::predUpisom() = [&] {
            if (pisanja < 0) return;
            ++pisanja;
            if (pisanja >= s.pisanje && upisala < s.puta) {
                uDrugojInstanci(s.promena, {kasniji});
                ++upisala;
            }
        };
        // The sixth article's block writes a line's price a write.
        const Zalihe::Blokovi b = Zalihe::prosecneCeneUBlokovima(artikli, [&](qsizetype uradjeno, qsizetype) {
            if (uradjeno == 5 && pisanja < 0) pisanja = 0;
            Zalihe::trajanjeUpisa() = uradjeno == 5 ? 0 : upisMs_;
            return true;
        });
        Zalihe::predUpisom() = {};
        EXPECT_EQ(upisala, s.puta);
        EXPECT_FALSE(b.prekinuto);
        EXPECT_EQ(Transakcija::dubina(), 0);
        EXPECT_TRUE(citano() == ocekivano);
        istiRezultati(b, ocekivani);
        if (!s.vrati.isEmpty()) Sql::izvrsi(s.vrati);
    }
}

// Each block is read ahead, in a thread of its own, while the block before it is written; another
// instance changes the later articles while the fifth article's block is written, before or
// after the sixth one's block was read ahead, or while it is read (after its lines were read,
// before their versions): the sixth article and those after it are walked as changed, so that
// what is stored is what the one-write walk stores of the first five before the change and of
// the others after it.
TEST_F(KarticaSkup, InBlocksAChangeWhileTheNextBlockIsReadAheadIsWalkedAsChanged) {
    Zalihe::trajanjeBloka() = 0;  // an article a block
    Zalihe::cenaZaPredcitanje() = 0;
    Promenljive::Decimale = 2;
    // Inside the sixth article's read ahead, between its lines and their versions.
    constexpr int kUCitanju = 0;
    struct Slucaj {
        const char* naziv;
        quint32 seme;
        QString promena;  // bound: the articles from the sixth on, as a JSON array
        int pisanje;      // at which write of the fifth article's block (-1: the last; kUCitanju)
    };
    const QString u = QString::number(rUlaz);
    const Slucaj slucajevi[] = {
        {"troškovi prijema, pri prvom upisu", 61,
         QStringLiteral("UPDATE ulaz SET u_tro = ifnull(u_tro, 0) * 2 + 1 WHERE u_art IN (SELECT value FROM json_each(?))"), 1},
        {"novi prijem, ranije datiran, pri desetom upisu", 62,
         QStringLiteral("INSERT INTO ulaz (u_art, u_dok, u_mag, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_dat) SELECT value, "
                        "(SELECT min(d_id) FROM dokumenti WHERE d_reg = ") +
             u + QStringLiteral("), 1, 5, 999, 0, 0, 0, '2024-03-01' FROM json_each(?)"),
         10},
        {"obrisana izdavanja, pri poslednjem upisu", 63,
         QStringLiteral("DELETE FROM izlaz WHERE i_art IN (SELECT value FROM json_each(?))"), -1},
        {"troškovi prijema, između čitanja linija i verzija", 66,
         QStringLiteral("UPDATE ulaz SET u_tro = ifnull(u_tro, 0) * 2 + 1 WHERE u_art IN (SELECT value FROM json_each(?))"),
         kUCitanju},
        {"obrisana izdavanja, između čitanja linija i verzija", 65,
         QStringLiteral("DELETE FROM izlaz WHERE i_art IN (SELECT value FROM json_each(?))"), kUCitanju},
    };
    const std::thread::id programa = std::this_thread::get_id();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const QList<qint64> artikli = firma(s.seme, 30, 300);
        const QString kasniji = Zalihe::listaJson(artikli.mid(5));
        QList<QVariantList> ocekivano;
        QList<Zalihe::ProsekRezultat> ocekivani;
        int upisaPetog = 0;  // the writes of the fifth article's block
        {
            Transakcija t;  // rolled back
            ocekivani = Zalihe::prosecneCeneSkupa(artikli.mid(0, 5));
            Sql::izvrsi(s.promena, {kasniji});
            ocekivani << Zalihe::prosecneCeneSkupa(artikli.mid(5));
            ocekivano = upisano();
        }
        // The fifth article's block writes a line's price a write; the change comes at the
        // write named, or at the last one when the next block is asked for.
        int pisanja = -1;
        bool upisala = false;
        const auto promeni = [&] {
            if (upisala) return;
            uDrugojInstanci(s.promena, {kasniji});
            upisala = true;
        };
        Zalihe::predUpisom() = [&] {
            if (pisanja < 0) return;
            ++pisanja;
            if (pisanja == s.pisanje) promeni();
        };
        bool uNiti = false;
        if (s.pisanje == kUCitanju)
            Zalihe::poCitanjuLinija() = [&](const QList<qint64>& procitani) {
                if (upisala || !procitani.contains(artikli[5])) return;
                uNiti = std::this_thread::get_id() != programa;
                promeni();
            };
        Zalihe::Kartica::koraciSetnje().isprazni();
        const Zalihe::Blokovi b = Zalihe::prosecneCeneUBlokovima(artikli, [&](qsizetype uradjeno, qsizetype) {
            if (uradjeno == 5) {
                upisaPetog = pisanja;
                if (s.pisanje < 0) promeni();
            }
            pisanja = uradjeno == 4 ? 0 : -1;
            Zalihe::trajanjeUpisa() = uradjeno == 4 ? 0 : upisMs_;
            return true;
        });
        Zalihe::predUpisom() = {};
        Zalihe::poCitanjuLinija() = {};
        Zalihe::trajanjeUpisa() = upisMs_;
        ASSERT_TRUE(upisala);
        EXPECT_GE(upisaPetog, 10);
        if (s.pisanje == kUCitanju) EXPECT_TRUE(uNiti);
        // The blocks after the first were read in the thread.
        EXPECT_GT(Zalihe::Kartica::koraciSetnje().uNiti.load(), 0);
        EXPECT_FALSE(b.prekinuto);
        EXPECT_EQ(Transakcija::dubina(), 0);
        const QList<QVariantList> dobijeno = upisano();
        EXPECT_TRUE(dobijeno == ocekivano) << razlike(dobijeno, ocekivano);
        istiRezultati(b, ocekivani);
    }
}

// Another instance changes an article between a block's read and its write, and an opening
// removes the log's rows of it before the write, as one had removed the article's rows before
// the read: the article still reads as changed and is walked again, so what is stored is what
// a walk from scratch stores.
TEST_F(KarticaSkup, InBlocksAChangeWhoseLogRowsAnOpeningRemovedIsStillWalkedAgain) {
    Zalihe::trajanjeBloka() = 0;  // an article a block
    Promenljive::Decimale = 2;
    const auto [a, b, u, i] = dvaArtikla();
    const QString promena = QStringLiteral("UPDATE ulaz SET u_tro = 3 WHERE u_art = %1").arg(a);
    const QString skracenje = QStringLiteral("DELETE FROM izmene_linija");
    QList<QVariantList> ocekivano;
    {
        Transakcija t;  // rolled back
        Sql::izvrsi(promena);
        Zalihe::prosecneCeneSkupa({a});
        ocekivano = svojih(a);
    }
    ASSERT_NE(svojih(a), ocekivano);
    Sql::izvrsi(skracenje);
    bool promenjeno = false;
    Zalihe::predUpisom() = [&] {
        if (std::exchange(promenjeno, true)) return;
        uDrugojInstanci(promena);
        uDrugojInstanci(skracenje);
    };
    const Zalihe::Blokovi bl = Zalihe::prosecneCeneUBlokovima({a}, [](qsizetype, qsizetype) { return true; });
    EXPECT_TRUE(promenjeno);
    EXPECT_FALSE(bl.prekinuto);
    EXPECT_EQ(bl.blokova, 2);
    EXPECT_EQ(svojih(a), ocekivano);
}

// An article's version (from the log of changed lines) moves with a change of what its walk
// reads, whoever writes it: its lines (but not a purchase price written on its own, as walks
// write them), and (-1, every article's) their documents' register, time or id and the
// registers. A line that names no whole number as its article is written as before and moves
// none.
TEST_F(KarticaSkup, EveryChangeOfWhatAWalkReadsMovesItsArticlesVersion) {
    const auto [a, b, u, i] = dvaArtikla();
    const qint64 c = artikal();
    auto brojevi = [&, a = a, b = b] { return Zalihe::Kartica::verzijeArtikala({a, b, c}); };
    const QString sa = QString::number(a), sb = QString::number(b), sc = QString::number(c), si = QString::number(i);
    const qint64 prazan = dokument(rIzlaz, QStringLiteral("2"));
    // A transfer of b to warehouse 2: its receiving line's price is the walk's.
    const qint64 prenos = dokument(rPrenos, QStringLiteral("1"), QStringLiteral("2024-03-03"), 1, 2);
    izlaz(prenos, b, 1, 1.0, 20);
    ulaz(prenos, b, 2, 1.0, 20);
    const qint64 prijemPrenosa = broj(QStringLiteral("SELECT max(rowid) FROM ulaz"));
    struct Slucaj {
        const char* naziv;
        QString sql;
        QList<qint64> menja;  // the articles whose version moves (-1: every article's)
    };
    const Slucaj slucajevi[] = {
        {"nova stavka", QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_kol, u_ncena) VALUES (%1, %2, 1, 1, 1)").arg(u).arg(c), {c}},
        {"rabat prijema", QStringLiteral("UPDATE ulaz SET u_rab = 11 WHERE u_art = ") + sa, {a}},
        {"troškovi prijema", QStringLiteral("UPDATE ulaz SET u_tro = 2 WHERE u_art = ") + sb, {b}},
        // Walks write them.
        {"nabavna cena izdavanja", QStringLiteral("UPDATE izlaz SET i_ncena = 7 WHERE i_art = ") + sa, {}},
        {"nabavna cena prijema prenosa", QStringLiteral("UPDATE ulaz SET u_ncena = 9 WHERE rowid = %1").arg(prijemPrenosa), {}},
        // A receipt's price is typed: the walk reads it.
        {"nabavna cena prijema", QStringLiteral("UPDATE ulaz SET u_ncena = 11 WHERE u_art = ") + sa, {a}},
        {"nabavna cena prijema, bez cene", QStringLiteral("UPDATE ulaz SET u_ncena = NULL WHERE u_dok = %1 AND u_art = %2").arg(u).arg(b), {b}},
        {"količina izdavanja", QStringLiteral("UPDATE izlaz SET i_kol = 2 WHERE i_art = ") + sb, {b}},
        {"artikal stavke", QStringLiteral("UPDATE izlaz SET i_art = %1 WHERE i_art = %2").arg(sc, sb), {b, c}},
        {"obrisana stavka", QStringLiteral("DELETE FROM izlaz WHERE i_art = ") + sc, {c}},
        // A document with lines: every article's (its own lines are counted when written).
        {"vreme dokumenta", QStringLiteral("UPDATE dokumenti SET d_vre = '11:00:00' WHERE d_id = ") + si, {-1}},
        {"napomena dokumenta", QStringLiteral("UPDATE dokumenti SET d_nap = 'x' WHERE d_id = ") + si, {}},
        // A write that leaves what walks read as it was, over every row, moves none.
        {"isto vreme i registar", QStringLiteral("UPDATE dokumenti SET d_vre = d_vre, d_reg = d_reg"), {}},
        {"iste stavke", QStringLiteral("UPDATE izlaz SET i_kol = i_kol, i_art = i_art, i_dat = i_dat"), {}},
        {"isti registri", QStringLiteral("UPDATE registratori SET r_kol = r_kol, r_tip = r_tip"), {}},
        {"obrisan dokument", QStringLiteral("DELETE FROM dokumenti WHERE d_id = ") + QString::number(u), {-1}},
        {"dokument bez stavki", QStringLiteral("UPDATE dokumenti SET d_vre = '12:00:00', d_reg = %1 WHERE d_id = %2").arg(rUlaz).arg(prazan), {}},
        {"registar prestaje da broji", QStringLiteral("UPDATE registratori SET r_kol = 0 WHERE r_id = ") + QString::number(rPrenos), {-1}},
        {"naziv registra", QStringLiteral("UPDATE registratori SET r_naziv = 'x' WHERE r_id = ") + QString::number(rPrenos), {}},
        {"stavke bez artikla celim brojem",
         QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_kol) VALUES (%1, NULL, 1, 1), (%1, 5.5, 1, 1), (%1, 'x', 1, 1), "
                        "(%1, x'01', 1, 1)")
             .arg(si),
         {}},
        {"njihova količina", QStringLiteral("UPDATE izlaz SET i_kol = 3 WHERE typeof(i_art) <> 'integer'"), {}},
        {"nov id dokumenta", QStringLiteral("UPDATE dokumenti SET d_id = 990000 WHERE d_id = ") + si, {-1}},
        {"id dokumenta sa stavkama", QStringLiteral("UPDATE dokumenti SET d_id = %1 WHERE d_id = %2").arg(si).arg(prazan), {-1}},
        {"obrisan dokument bez stavki", QStringLiteral("DELETE FROM dokumenti WHERE d_id = 990000"), {}},
        {"njihov artikal", QStringLiteral("UPDATE izlaz SET i_art = %1 WHERE typeof(i_art) = 'blob'").arg(sa), {a}},
        {"artikal postaje blob", QStringLiteral("UPDATE izlaz SET i_art = x'02' WHERE i_art = %1").arg(sa), {a}},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const QHash<qint64, qint64> pre = brojevi();
        Sql::izvrsi(s.sql);
        const QHash<qint64, qint64> posle = brojevi();
        QList<qint64> pomereni;
        for (auto it = posle.cbegin(); it != posle.cend(); ++it)
            if (it.value() != pre.value(it.key())) pomereni << it.key();
        std::sort(pomereni.begin(), pomereni.end());
        QList<qint64> ocekivani = s.menja;
        std::sort(ocekivani.begin(), ocekivani.end());
        EXPECT_EQ(pomereni, ocekivani);
    }
}
