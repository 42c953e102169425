// Where a document's lines live, which card side it posts to, and the whole delete.
#include "ZaliheOkruzenje.h"

#include "data/Baza.h"
#include "stock/Dokumenti.h"

using Dokumenti::Stavke;
using Dokumenti::StranaKartice;

namespace {
// Checks Dokumenti against the database that the ZaliheTest fixture supplies. The first two tests
// run tables of register types through the pure lookups tabeleStavki and stranaKartice. The rest
// write rows with the fixture's helpers or plain SQL, call upisiKarticu, obrisi or obrisiIzvod,
// and then count what is left in the tables. The delete tests plant neighbouring rows as well, so
// removing too much fails just as removing too little does.
class DokumentiTest : public ZaliheTest {};
}  // namespace

TEST_F(DokumentiTest, LineTablesByRegister) {
    struct Slucaj {
        const char* tip;
        bool rob;
        QList<Stavke> tabele;
    };
    // The lists are compared in order, so a transfer must name Izlaz before Ulaz. "PRO" begins
    // with P yet has no line table, which rules out matching on the first letter alone; the lower
    // case "i" must still be recognised.
    const Slucaj slucajevi[] = {
        {"U", true, {Stavke::Ulaz}},
        {"I", true, {Stavke::Izlaz}},
        {"U", false, {Stavke::Usluge}},
        {"i", false, {Stavke::Usluge}},
        {"P", true, {Stavke::Izlaz, Stavke::Ulaz}},
        {"N", true, {Stavke::Nivelacije}},
        {"G", false, {Stavke::StavkeNaloga}},
        {"PRO", true, {}},
        {"B", false, {}},
        {"", true, {}},
    };
    for (const Slucaj& s : slucajevi) {
        // Names the row in a failure message, since every row goes through the same expectation.
        SCOPED_TRACE(std::string(s.tip) + (s.rob ? " roba" : " usluge"));
        EXPECT_EQ(Dokumenti::tabeleStavki(QString::fromLatin1(s.tip), s.rob), s.tabele);
    }
}

TEST_F(DokumentiTest, CardPostingByFamily) {
    struct Slucaj {
        const char* tip;
        bool kart;
        StranaKartice strana;
    };
    const Slucaj slucajevi[] = {
        {"I", true, StranaKartice::Duguje},    {"U", true, StranaKartice::Potrazuje}, {"I", false, StranaKartice::Nema},
        {"U", false, StranaKartice::Nema},     {"N", true, StranaKartice::Nema},      {"P", true, StranaKartice::Nema},
        {"PRO", true, StranaKartice::Nema},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(std::string(s.tip) + (s.kart ? " kartica" : ""));
        EXPECT_EQ(Dokumenti::stranaKartice(QString::fromLatin1(s.tip), s.kart), s.strana);
    }

    // The entry carries the document's date, due date, rate, shown number, partner and time.
    const qint64 izl = dokument(rIzlaz, QStringLiteral("7"), QStringLiteral("2024-05-02"));
    // The due date differs from the document date, so an entry that mixed up the two would fail
    // below.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_val = '2024-06-01', d_kurs = 117.5, d_par = 9 WHERE d_id = ?"), {izl});
    // An assertion, because the reads that follow need the row this call writes. The document is
    // an exit, so 250 is expected in k_duguje and 0 in k_potrazuje.
    ASSERT_TRUE(Dokumenti::upisiKarticu(izl, 250));
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT k_dat, k_val, k_kurs, k_opis, k_duguje, k_potrazuje, k_par, k_vre, k_nap, "
                                             "k_izvod FROM kartice WHERE k_dok = ?"),
                              {izl});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-05-02"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-06-01"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 117.5);
    // The stored number is 7 but the card must show IZ7, so copying d_broj alone is not enough.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("IZ7"));
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 250);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0);
    EXPECT_EQ(q.value(6).toLongLong(), 9);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("10:00:00"));
    EXPECT_EQ(q.value(8).toString(), QString());
    // Zero means the entry belongs to no bank statement; obrisiIzvod relies on k_izvod to tell the
    // two kinds apart.
    EXPECT_EQ(q.value(9).toLongLong(), 0);
    // A transfer and a missing document post nothing.
    EXPECT_FALSE(Dokumenti::upisiKarticu(dokument(rPrenos, QStringLiteral("1")), 10));
    EXPECT_FALSE(Dokumenti::upisiKarticu(99999, 10));
    // The one row is the exit's entry from above, so neither refused call left a partial row
    // behind.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 1);
}

TEST_F(DokumentiTest, LinesWrittenWithoutAValueHoldTheDefaults) {
    const qint64 d = dokument(rUlaz, QStringLiteral("1"));
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_kol) VALUES (?, 1, 2)"), {d});
    Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_broj) VALUES ('x')"));
    // In SQL a NULL never equals 0, so a count of 1 proves that the omitted columns hold real
    // zeros.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_tro = 0 AND u_rab = 0 AND u_ncena = 0")), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_broj = 'x' AND d_nad = 0 AND d_real = 0 "
                                  "AND d_mag2 = 0")),
              1);
}

TEST_F(DokumentiTest, WholeDeleteOfEachKind) {
    // Article a goes into ulaz and nivelacije, b only into izlaz, so the reported set {a, b} can't
    // come from a single line table.
    const qint64 a = artikal(), b = artikal();
    // Every kind of document, each with a neighbour that must stay.
    auto svaPolja = [&](qint64 d) {
        // Each document gets rows in all seven tables whatever its kind, so a delete that cleared
        // only the tables of its own type would leave orphans.
        ulaz(d, a, 1, 1.0, 1);
        izlaz(d, b, 2, 1.0);
        usluga(d, 1, 1);
        Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol) VALUES (?, ?, 1, 1)"), {d, a});
        Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto) VALUES (?, 1)"), {d});
        Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred) VALUES (?, 1, 5)"), {d});
        kartica(d, 1, 0);
    };
    const qint64 rPro = registar("PRO", "RN", false, false, false);
    struct Slucaj {
        const char* naziv;
        qint64 reg;
        int deca;            // child documents of a work order
        int obrisanih;       // headers removed
    };
    // The work order removes its own header and those of its three children, hence 4; the other
    // kinds remove just 1.
    const Slucaj slucajevi[] = {
        {"ulaz robe", rUlaz, 0, 1},   {"izlaz robe", rIzlaz, 0, 1}, {"prenos", rPrenos, 0, 1},
        {"nivelacija", rNivelacija, 0, 1}, {"usluge", rUsluge, 0, 1}, {"radni nalog", rPro, 3, 4},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        // The last two arguments are the warehouses 1 and 2, both of which obrisi must report in
        // magacini.
        const qint64 d = dokument(s.reg, QStringLiteral("1"), QStringLiteral("2024-03-01"), 1, 2);
        svaPolja(d);
        // The final argument makes d the parent of each new document.
        for (int i = 0; i < s.deca; ++i) svaPolja(dokument(rIzlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"), 1, 0,
                                                            QStringLiteral("10:00:00"), d));
        const qint64 sused = dokument(s.reg, QStringLiteral("2"));
        svaPolja(sused);
        // A cost document linked to a receipt is not a child: it stays.
        const qint64 vezan = dokument(rTroskovi, QStringLiteral("3"), QStringLiteral("2024-03-01"), 1, 0,
                                      QStringLiteral("10:00:00"), s.deca ? 0 : d);
        // Table and column names can't be bound as SQL parameters, so they are put into the text,
        // while the two ids are bound. It is called before and after the delete to compare the
        // same rows.
        const auto pre = [&](const char* tab, const char* kol) {
            return broj(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (?, ?)").arg(QLatin1String(tab), QLatin1String(kol)),
                        {sused, vezan});
        };
        const qint64 susedaPre = pre("ulaz", "u_dok") + pre("izlaz", "i_dok") + pre("kartice", "k_dok");

        const Dokumenti::Obrisano o = Dokumenti::obrisi(d);
        EXPECT_EQ(o.dokumenata, s.obrisanih);
        EXPECT_EQ(o.magacini, (QSet<qint64>{1, 2}));
        EXPECT_EQ(o.artikli, (QSet<qint64>{a, b}));
        // Each query counts lines whose header is gone. That covers the children's lines too,
        // without keeping their ids.
        for (const char* upit :
             {"SELECT count(*) FROM ulaz WHERE u_dok NOT IN (SELECT d_id FROM dokumenti)",
              "SELECT count(*) FROM izlaz WHERE i_dok NOT IN (SELECT d_id FROM dokumenti)",
              "SELECT count(*) FROM usluge WHERE u_dok NOT IN (SELECT d_id FROM dokumenti)",
              "SELECT count(*) FROM nivelacije WHERE n_dok NOT IN (SELECT d_id FROM dokumenti)",
              "SELECT count(*) FROM stavkenaloga WHERE s_nalog NOT IN (SELECT d_id FROM dokumenti)",
              "SELECT count(*) FROM dokplac WHERE d_iddok NOT IN (SELECT d_id FROM dokumenti)",
              "SELECT count(*) FROM kartice WHERE k_dok NOT IN (SELECT d_id FROM dokumenti)"}) {
            SCOPED_TRACE(upit);
            EXPECT_EQ(broj(QString::fromLatin1(upit)), 0);
        }
        // Neither the document nor a child may remain. The cost register is left out because the
        // linked cost document still points to d and is meant to stay.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = ? OR (d_nad = ? AND d_reg <> ?)"),
                       {d, d, rTroskovi}),
                  0);
        EXPECT_EQ(pre("ulaz", "u_dok") + pre("izlaz", "i_dok") + pre("kartice", "k_dok"), susedaPre);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = ?"), {vezan}), 1);
    }
    // A document that does not exist removes nothing.
    const qint64 ukupno = broj(QStringLiteral("SELECT count(*) FROM ulaz"));
    // The neighbours' receipt lines are still there from the loop, so the unchanged count below is
    // a real check and not 0 against 0.
    EXPECT_EQ(Dokumenti::obrisi(987654).dokumenata, 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz")), ukupno);
}

TEST_F(DokumentiTest, StatementItemsGoByTheirStatement) {
    const qint64 izv = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat) VALUES (1, 1, '2024-03-01')"));
    const qint64 drugi = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj, i_dat) VALUES (1, 2, '2024-03-02')"));
    // Two entries go to the first statement and one to the second; with the document's entry added
    // below, the card holds four.
    for (qint64 i : {izv, izv, drugi})
        Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_dok, k_izvod, k_par, k_duguje) VALUES (0, ?, 1, 5)"), {i});
    kartica(dokument(rIzlaz, QStringLiteral("1")), 5, 0);  // a document's entry has k_izvod 0
    // Statement 0 must be refused: matching k_izvod = 0 would delete the entries of documents.
    EXPECT_EQ(Dokumenti::obrisiIzvod(0), 0);
    // The result counts statements, not card entries: it is 1 although two entries go, leaving 4 -
    // 2 = 2.
    EXPECT_EQ(Dokumenti::obrisiIzvod(izv), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice WHERE k_izvod = ?"), {izv}), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 2);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izvodi")), 1);
}

TEST_F(DokumentiTest, AFailedDeleteRemovesNothing) {
    const qint64 d = dokument(rUlaz, QStringLiteral("1"));
    ulaz(d, artikal(), 1, 5.0, 1);
    kartica(d, 0, 5);
    // Makes any delete of a dokplac row abort, so obrisi fails partway through.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE DELETE ON dokplac BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
    // The trigger fires per deleted row, so without this row the delete would succeed and nothing
    // would be thrown.
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac) VALUES (?, 1)"), {d});
    EXPECT_THROW(Dokumenti::obrisi(d), GreskaIzuzetak);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dok = ?"), {d}), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice WHERE k_dok = ?"), {d}), 1);
    // The failed delete must also close its transaction, or later work would run nested inside it.
    EXPECT_EQ(Transakcija::dubina(), 0);
}
