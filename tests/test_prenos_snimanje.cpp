// Saving a warehouse transfer: the lines at the source's purchase price, the stock of both
// warehouses and the moving averages in one write, a change that replaces the stored
// transfer (links, payments and the header's own values kept, the old lines' warehouses
// recounted), refusals, and a failure in the middle that leaves the old transfer whole.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"
#include "transfers/SnimanjePrenosa.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace P = Promenljive;

namespace {

// Each test saves transfers with Prenos::snimi and reads the result back by SQL. Lines come from
// the editor's table unless a test hands them over; the starting stock, prices and lists come from
// SetUp, so the expected numbers below all rest on it.
class PrenosSnimanje : public ZaliheTest {
protected:
    void SetUp() override {
        ZaliheTest::SetUp();
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + ui());
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Partner')"));
        // Warehouse 1 sells from list 1 and buys at list 2; warehouse 2 sells from list 4.
        Sql::izvrsi(QStringLiteral("INSERT INTO cenovnici (c_id, c_naziv, c_readonly) VALUES (4, 'Maloprodaja', 0)"));
        Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_4 REAL NOT NULL DEFAULT 0"));
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 4 WHERE m_id = 2"));
        a = artikal();
        b = artikal();
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 150, c_4 = 170 WHERE c_art = ?"), {a});
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 60, c_4 = 65 WHERE c_art = ?"), {b});
        // Stock to move: a 10 at 100 and b 5 at 40 in warehouse 1.
        prijem = dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2024-03-01"));
        // These rows only record the receipt. The recount and the averaging below turn them into
        // stock (10 of a, 5 of b) and purchase prices (100 and 40), which the saved lines are
        // later checked against, so both must run after the inserts.
        ulaz(prijem, a, 1, 10, 100);
        ulaz(prijem, b, 1, 5, 40);
        Zalihe::prebroj(1);
        Zalihe::prosecneCeneSkupa({a, b});
    }
    // The name carries the process id, so the table belongs to one running process. It outlives a
    // single test, which is why SetUp empties it first.
    static QString ui() { return Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID)); }
    // Puts one line into the editor's table. The price columns are all 0, so a price found on a
    // saved line was looked up by the save and not copied from here. The quantity goes into both
    // t_kol and t_altkol.
    static void stavka(qint64 art, double kol, double por = 20) {
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + ui() +
                        QStringLiteral(" (t_art, t_sif, t_naz, t_kol, t_altkol, t_nc, t_pc, t_rab, t_por, t_ajmkol) "
                                       "VALUES (?, 'A' || ?, 'Šraf', ?, ?, 0, 0, 0, ?, 1)"),
                    {art, art, kol, kol, por});
    }
    static void isprazni() { Sql::izvrsi(QStringLiteral("DELETE FROM ") + ui()); }
    // A valid header for a new transfer, which a test then spoils or alters. The lists stay 1 and
    // 4 whatever warehouses are passed. predlozeniBroj is left unset, so the number 1 counts as
    // typed and may be saved repeatedly.
    Prenos::Zaglavlje zaglavlje(qint64 mag1 = 1, qint64 mag2 = 2) const {
        Prenos::Zaglavlje z;
        z.mod = QStringLiteral("new");
        z.registar = rPrenos;
        z.datum = QDate(2024, 3, 10);
        z.partner = 1;
        z.magacin1 = mag1;
        z.magacin2 = mag2;
        z.cenovnik1 = 1;
        z.cenovnik2 = 4;
        z.broj = QStringLiteral("1");
        z.vreme = QStringLiteral("11:00:00");
        return z;
    }
    // A header for replacing dok. The version is read at the moment of the call, so a test that
    // edits the stored row first gets a valid change, and one that edits it afterwards gets a
    // stale header.
    Prenos::Zaglavlje izmena(qint64 dok, qint64 mag1 = 1, qint64 mag2 = 2) const {
        Prenos::Zaglavlje z = zaglavlje(mag1, mag2);
        z.mod = QStringLiteral("chg");
        z.stariId = dok;
        z.verzija = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {dok}).toLongLong();
        return z;
    }
    // The stored rows of both sides, with the letter first: issues (I) sort before receipts (U),
    // then by article. A transfer of one article therefore gives the issue at index 0 and the
    // receipt at index 1. Two lines of the same article on one side would have no fixed order.
    static QList<QVariantList> linije(qint64 dok) {
        return redovi(QStringLiteral("SELECT 'I', i_art, i_mag, i_kol, i_ncena, i_pcena, i_rab, i_por, i_dat FROM izlaz "
                                     "WHERE i_dok = %1 UNION ALL SELECT 'U', u_art, u_mag, u_kol, u_ncena, u_pcena, u_rab, "
                                     "u_por, u_dat FROM ulaz WHERE u_dok = %1 ORDER BY 1, 2")
                          .arg(dok));
    }
    // The first row of a query.
    static QVariantList red(const QString& sql) { return redovi(sql).value(0); }
    static double z(qint64 art, qint64 mag) { return zaliha(art, mag).toDouble(); }

    // Set anew by SetUp for each test. The expected lists put a before b, which relies on a having
    // the smaller id.
    qint64 a = 0, b = 0, prijem = 0;
};

TEST_F(PrenosSnimanje, ANewTransferMovesGoodsAtTheSourcePurchasePrice) {
    stavka(a, 4);
    stavka(b, 0);  // no quantity: no line
    Prenos::Zaglavlje h = zaglavlje();
    h.napomena = QStringLiteral("a'b'c");
    h.broj2 = QStringLiteral("x'1");
    const Prenos::Rezultat r = Prenos::snimi(h);
    // Counts transfer lines, not rows: the one line of a is stored as two rows, and the line of b
    // with quantity 0 is left out.
    EXPECT_EQ(r.stavki, 1);
    QStringList zaglavlje;
    for (const QVariant& v : red(QStringLiteral("SELECT d_reg, d_dat, d_val, d_datpdv, ifnull(d_dat2, 'none'), d_mag, d_mag2, "
                                                "d_kurs, d_broj, d_broj2, d_nap, d_par, d_vre, d_nad, d_proc, d_real, "
                                                "ifnull(d_file, 'none') FROM dokumenti WHERE d_id = %1")
                                     .arg(r.id)))
        zaglavlje << v.toString();
    // The apostrophes in the note come back as tildes, while the one in broj2 is kept. The value
    // date and the tax date, which the header does not set here, equal the document date.
    EXPECT_EQ(zaglavlje, (QStringList{QString::number(rPrenos), "2024-03-10", "2024-03-10", "2024-03-10", "none", "1", "2",
                                      "1", "1", "x'1", "a~b~c", "1", "11:00:00", "0", QString::number(P::ProcesID), "1",
                                      "none"}));
    // Both lines at the source's average purchase price; each side at its own selling list.
    EXPECT_EQ(linije(r.id), (QList<QVariantList>{{"I", a, 1, 4.0, 100.0, 150.0, 0.0, 20.0, "2024-03-10"},
                                                 {"U", a, 2, 4.0, 100.0, 170.0, 0.0, 20.0, "2024-03-10"}}));
    // From 10 of a, 4 move: 6 stay in warehouse 1 and 4 arrive in warehouse 2. The 5 of b do not
    // move.
    EXPECT_DOUBLE_EQ(z(a, 1), 6);
    EXPECT_DOUBLE_EQ(z(a, 2), 4);
    EXPECT_DOUBLE_EQ(z(b, 1), 5);
    // The target's purchase list now holds the moved average; nothing is posted to cards.
    EXPECT_DOUBLE_EQ(cena(a, 3), 100);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 0);
    // The save must leave the same stock figures that a count from the lines gives; the tests
    // below repeat this check after their own writes.
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id DESC LIMIT 1")).toString(),
              QStringLiteral("Otvoren novi dokument(PR1)  id=%1, tip=P, mod=new").arg(r.id));
}

// Lines handed to the save are the transfer's, in their order; the editor's table is neither
// read nor changed. A handed line is checked as the editor's are.
TEST_F(PrenosSnimanje, TheLinesHandedToTheSaveAreTheTransfersLines) {
    stavka(b, 3);  // the editor's table: left as it is
    // The quantity of b differs from the editor's table (2 against 3), so reading the wrong source
    // would show. The middle line has quantity 0 and drops out, leaving two lines. The prices are
    // 0 here too and must be looked up.
    const QList<Snimanje::Linija> predate = {{b, QStringLiteral("B"), QStringLiteral("Ekser"), 2, 0, 0, 0, 10},
                                             {a, QStringLiteral("A"), QStringLiteral("Šraf"), 0, 0, 0, 0, 20},
                                             {a, QStringLiteral("A"), QStringLiteral("Šraf"), 4, 0, 0, 0, 20}};
    const Prenos::Rezultat r = Prenos::snimi(zaglavlje(), predate);
    EXPECT_EQ(r.stavki, 2);
    EXPECT_EQ(linije(r.id), (QList<QVariantList>{{"I", a, 1, 4.0, 100.0, 150.0, 0.0, 20.0, "2024-03-10"},
                                                 {"I", b, 1, 2.0, 40.0, 60.0, 0.0, 10.0, "2024-03-10"},
                                                 {"U", a, 2, 4.0, 100.0, 170.0, 0.0, 20.0, "2024-03-10"},
                                                 {"U", b, 2, 2.0, 40.0, 65.0, 0.0, 10.0, "2024-03-10"}}));
    EXPECT_EQ(redovi(QStringLiteral("SELECT t_art, t_kol FROM ") + ui()), (QList<QVariantList>{{b, 3.0}}));
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());

    // A change with lines handed over replaces the lines by those; a line past the range is
    // refused by its name, nothing written.
    const Prenos::Rezultat c = Prenos::snimi(izmena(r.id), QList<Snimanje::Linija>{predate[0]});
    // Only b is left: the lines of a belonged to the replaced transfer and were not handed over
    // again.
    EXPECT_EQ(linije(c.id), (QList<QVariantList>{{"I", b, 1, 2.0, 40.0, 60.0, 0.0, 10.0, "2024-03-10"},
                                                 {"U", b, 2, 2.0, 40.0, 65.0, 0.0, 10.0, "2024-03-10"}}));
    // The 4 of a that had left come back: 6 + 4 = 10.
    EXPECT_DOUBLE_EQ(z(a, 1), 10);
    const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    EXPECT_THROW(Prenos::snimi(zaglavlje(), QList<Snimanje::Linija>{{a, QStringLiteral("A"), QStringLiteral("Šraf"), 1e300, 0, 0, 0, 20}}),
                 GreskaIzuzetak);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
}

// Starts each case from 10 of a in warehouse 1 and none in warehouse 2. A transfer between a
// warehouse and itself, a negative quantity and a source without stock are all accepted, and stock
// may go below zero.
TEST_F(PrenosSnimanje, QuantitiesAndWarehousesAsTheyComeAreWrittenAndCounted) {
    struct Slucaj {
        const char* naziv;
        qint64 mag1, mag2;
        double kol;
        // Worked through: 10 - 4 + 4 = 10 in the same warehouse; moving -3 gives 10 + 3 = 13 and 0
        // - 3 = -3; moving 2 from warehouse 2 to 1 gives 10 + 2 = 12 and 0 - 2 = -2.
        double z1, z2;  // the stock of a after the save
    } slucajevi[] = {
        {"same warehouse: both lines in it, stock as it was", 1, 1, 4, 10, 0},
        {"negative quantity: goods come back", 1, 2, -3, 13, -3},
        {"the other way round", 2, 1, 2, 12, -2},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        isprazni();
        stavka(a, s.kol);
        const Prenos::Rezultat r = Prenos::snimi(zaglavlje(s.mag1, s.mag2));
        const QList<QVariantList> l = linije(r.id);
        // Stops the test here if a row is missing, because the next lines index both.
        ASSERT_EQ(l.size(), 2);
        // Compares the side, article, warehouse and quantity only; the sign of the quantity is
        // stored as entered on both sides.
        EXPECT_EQ(l[0].mid(0, 4), (QVariantList{"I", a, s.mag1, s.kol}));
        EXPECT_EQ(l[1].mid(0, 4), (QVariantList{"U", a, s.mag2, s.kol}));
        EXPECT_DOUBLE_EQ(z(a, 1), s.z1);
        EXPECT_DOUBLE_EQ(z(a, 2), s.z2);
        EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
        // Removes the lines but leaves the header row, then recounts both warehouses, so that the
        // next case again finds 10 and 0. The recount has to follow the deletes.
        Sql::izvrsi(QStringLiteral("DELETE FROM izlaz WHERE i_dok = ?"), {r.id});
        Sql::izvrsi(QStringLiteral("DELETE FROM ulaz WHERE u_dok = ?"), {r.id});
        Zalihe::prebroj(1);
        Zalihe::prebroj(2);
    }
}

TEST_F(PrenosSnimanje, RefusedTransfersWriteNothing) {
    struct Slucaj {
        const char* naziv;
        // Breaks one thing in an otherwise valid transfer, either in the header or, for the last
        // two cases, in the editor's table.
        std::function<void(Prenos::Zaglavlje&)> priprema;
        QString poruka;
        Prenos::Polje polje;
    } slucajevi[] = {
        {"no partner", [](Prenos::Zaglavlje& h) { h.partner = 0; }, QStringLiteral("Morate odabrati partnera!"),
         Prenos::Polje::Partner},
        {"no source", [](Prenos::Zaglavlje& h) { h.magacin1 = 0; }, QStringLiteral("Morate odabrati polazni magacin!"),
         Prenos::Polje::Magacin1},
        {"no target", [](Prenos::Zaglavlje& h) { h.magacin2 = 0; }, QStringLiteral("Morate odabrati odredišni magacin!"),
         Prenos::Polje::Magacin2},
        {"no quantity", [](Prenos::Zaglavlje&) { isprazni(); stavka(99, 0); }, Prenos::porukaPrazan(),
         Prenos::Polje::Stavke},
        {"a quantity out of range", [](Prenos::Zaglavlje&) { isprazni(); stavka(99, 1e13); },
         QStringLiteral("Stavka \"Šraf\": ") + UnosBroja::porukaOpsega(QStringLiteral("PRENOS"), UnosBroja::Vrsta::Iznos),
         Prenos::Polje::Stavke},
    };
    // The receipt from SetUp is already in this table, so the count is compared with its earlier
    // value and not with 0.
    const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        isprazni();
        stavka(a, 2);
        Prenos::Zaglavlje h = zaglavlje();
        s.priprema(h);
        // The check reports the message and the field concerned without throwing; the save on the
        // same input must throw and leave the documents and the stock as they were.
        const Prenos::Provera p = Prenos::proveri(h);
        EXPECT_EQ(p.poruka, s.poruka);
        EXPECT_EQ(p.polje, s.polje);
        EXPECT_THROW(Prenos::snimi(h), GreskaIzuzetak);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
        EXPECT_DOUBLE_EQ(z(a, 1), 10);
    }
}

TEST_F(PrenosSnimanje, ARegisterThatMovesNoStockStoresTheLinesOnly) {
    // Unlike rPrenos, this register gives a document with d_real 0: both rows are stored, yet
    // stock stays at 10 and 0 and the target's purchase price stays 0.
    const qint64 reg = registar("P", "PN", false, false, true);
    stavka(a, 4);
    Prenos::Zaglavlje h = zaglavlje();
    h.registar = reg;
    const Prenos::Rezultat r = Prenos::snimi(h);
    EXPECT_EQ(linije(r.id).size(), 2);
    EXPECT_EQ(broj(QStringLiteral("SELECT d_real FROM dokumenti WHERE d_id = %1").arg(r.id)), 0);
    EXPECT_DOUBLE_EQ(z(a, 1), 10);
    EXPECT_DOUBLE_EQ(z(a, 2), 0);
    EXPECT_DOUBLE_EQ(cena(a, 3), 0);
}

TEST_F(PrenosSnimanje, AChangeReplacesTheTransferKeepingLinksPaymentsAndItsOwnValues) {
    stavka(a, 4);
    const Prenos::Rezultat prvi = Prenos::snimi(zaglavlje());
    // The last argument links this document to the transfer through d_nad. It must follow the
    // transfer to its new id.
    const qint64 vezan = dokument(rTroskovi, QStringLiteral("T1"), QStringLiteral("2024-03-11"), 1, 0,
                                  QStringLiteral("10:00:00"), prvi.id);
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred) VALUES (?, 1, 5)"), {prvi.id});
    // Values that differ from what the change's header carries: its time is 11:00:00 and its date
    // 2024-03-10. Finding 08:15:00 and 2024-03-15 afterwards proves they were taken from the old
    // row. This must come before izmena, which reads the version.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_file = '/tmp/prenos.pdf', d_datpdv = '2024-03-15', d_nad = 7, "
                               "d_vre = '08:15:00' WHERE d_id = ?"),
                {prvi.id});
    ASSERT_DOUBLE_EQ(z(a, 2), 4);
    // The change moves b within warehouse 1 only: warehouse 2 loses a's receipt.
    isprazni();
    stavka(b, 3);
    const Prenos::Rezultat drugi = Prenos::snimi(izmena(prvi.id, 1, 1));
    // A change writes a new document and deletes the old one, so every reference to the old id has
    // to be moved over.
    EXPECT_NE(drugi.id, prvi.id);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_id = %1").arg(prvi.id)), 0);
    EXPECT_EQ(red(QStringLiteral("SELECT d_file, d_datpdv, d_nad, d_vre, d_real, d_mag, d_mag2 FROM dokumenti "
                                 "WHERE d_id = %1")
                      .arg(drugi.id)),
              (QVariantList{"/tmp/prenos.pdf", "2024-03-15", 7, "08:15:00", 1, 1, 1}));
    EXPECT_EQ(broj(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id = %1").arg(vezan)), drugi.id);
    EXPECT_EQ(broj(QStringLiteral("SELECT d_iddok FROM dokplac")), drugi.id);
    EXPECT_EQ(linije(drugi.id).size(), 2);
    EXPECT_EQ(linije(prvi.id).size(), 0);
    // The old lines' articles in the old warehouses are recounted and re-averaged too.
    EXPECT_DOUBLE_EQ(z(a, 1), 10);
    // The new transfer has neither article a nor warehouse 2, so only a recount based on the old
    // lines can take this from 4 to 0.
    EXPECT_DOUBLE_EQ(z(a, 2), 0);
    // Issue and receipt of 3 in the same warehouse cancel out: 5 - 3 + 3 = 5.
    EXPECT_DOUBLE_EQ(z(b, 1), 5);
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    // The query returns the newest entry first; prepending puts the two back in the order written,
    // the deletion before the opening.
    const QStringList log = [] {
        QStringList l;
        for (const QVariantList& r : redovi(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id DESC LIMIT 2"))) l.prepend(r[0].toString());
        return l;
    }();
    EXPECT_EQ(log, (QStringList{QStringLiteral("Izmena dokumenta(PR1)  id=%1, obrisan stari dokument, (Ulaz:1,Izlaz:1,"
                                               "Dokumenti:1)")
                                    .arg(prvi.id),
                                QStringLiteral("Otvoren novi dokument(PR1)  id=%1 (obrisan %2), tip=P, mod=chg")
                                    .arg(drugi.id)
                                    .arg(prvi.id)}));
}

TEST_F(PrenosSnimanje, AChangeOfATransferChangedOrDeletedMeanwhileIsRefused) {
    stavka(a, 4);
    const Prenos::Rezultat prvi = Prenos::snimi(zaglavlje());
    for (const char* naziv : {"changed", "deleted"}) {
        SCOPED_TRACE(naziv);
        // Read before the interference below, so its version is out of date by the time of the
        // save. The second pass reads it again, since the first refused save left the old transfer
        // in place.
        const Prenos::Zaglavlje h = izmena(prvi.id);
        // Another instance writes the header after this editor opened it.
        if (QByteArray(naziv) == "changed")
            Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap = 'drugi' WHERE d_id = ?"), {prvi.id});
        else
            Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {prvi.id});
        // Taken after the interference, so that the row deleted by hand is not counted as a change
        // made by the save.
        const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        try {
            Prenos::snimi(h);
            ADD_FAILURE() << "saved";
        } catch (const Snimanje::Odbijeno& e) {
            EXPECT_EQ(e.greska().opis, Snimanje::porukaIzmenjenMeduvremenu());
        }
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
        // The issue line survives even when its header was deleted by hand: a refused save does
        // not touch the old lines.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_dok = %1").arg(prvi.id)), 1);
    }
}

TEST_F(PrenosSnimanje, ANamedRowDeletedMeanwhileRefusesTheSave) {
    stavka(a, 4);
    Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv, m_nab) VALUES (5, 'M5', 'Obrisan', 2)"));
    Prenos::Zaglavlje h = zaglavlje(1, 5);
    Sql::izvrsi(QStringLiteral("DELETE FROM magacin WHERE m_id = 5"));
    EXPECT_THROW(Prenos::snimi(h), Snimanje::Odbijeno);
    // Both warehouses exist again in this header, so the second refusal can only come from the
    // deleted article.
    h = zaglavlje();
    Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {a});
    EXPECT_THROW(Prenos::snimi(h), Snimanje::Odbijeno);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(rPrenos)), 0);
}

TEST_F(PrenosSnimanje, AFailureInTheMiddleLeavesTheOldTransferWhole) {
    stavka(a, 4);
    const Prenos::Rezultat prvi = Prenos::snimi(zaglavlje());
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred) VALUES (?, 1, 5)"), {prvi.id});
    // What a failed save could disturb: the documents, the payment's link, the purchase prices of
    // a in lists 2 and 3, the log and the old lines. Stock is compared separately.
    const auto stanje = [&] {
        QList<QVariantList> s{red(QStringLiteral("SELECT count(*), max(d_id) FROM dokumenti")),
                              red(QStringLiteral("SELECT d_iddok FROM dokplac")),
                                   red(QStringLiteral("SELECT c_2, c_3 FROM cene WHERE c_art = %1").arg(a)),
                                   red(QStringLiteral("SELECT count(*) FROM log"))};
        return s + linije(prvi.id);
    };
    const auto pre = stanje();
    const auto zalihePre = stanjeZaliha();
    isprazni();
    stavka(a, 7);
    stavka(b, 2);
    const Prenos::Zaglavlje h = izmena(prvi.id);
    // Each table makes the save fail at a different insert, so earlier writes of the same save
    // have to be undone as well.
    for (const char* tabela : {"log", "dokumenti", "izlaz", "ulaz"}) {
        SCOPED_TRACE(tabela);
        // In SQLite, ABORT undoes only the failing statement and keeps the transaction open. The
        // unchanged state below therefore depends on the save rolling back the rest.
        Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER kvar BEFORE INSERT ON ") + QString::fromLatin1(tabela) +
                    QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
        EXPECT_THROW(Prenos::snimi(h), GreskaIzuzetak);
        Sql::izvrsi(QStringLiteral("DROP TRIGGER kvar"));
        EXPECT_EQ(stanje(), pre);
        EXPECT_EQ(stanjeZaliha(), zalihePre);
        // No transaction may stay open after a failure.
        EXPECT_EQ(Transakcija::dubina(), 0);
    }
    // A price list gone meanwhile fails the price lookup, and with it the save.
    for (auto kvar : {std::function<void(Prenos::Zaglavlje&)>([](Prenos::Zaglavlje& z) { z.cenovnik2 = 99; }),
                      std::function<void(Prenos::Zaglavlje&)>([](Prenos::Zaglavlje&) {
                          // This is not restored afterwards, so the case has to stay last; before
                          // the other one, it would hide whether the header's list fails by
                          // itself.
                          Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_nab = 98 WHERE m_id = 1"));
                      })}) {
        // A copy, so that the broken list number of the first case does not carry over into the
        // second.
        Prenos::Zaglavlje k = h;
        kvar(k);
        EXPECT_THROW(Prenos::snimi(k), GreskaIzuzetak);
        EXPECT_EQ(stanje(), pre);
        EXPECT_EQ(stanjeZaliha(), zalihePre);
    }
}

TEST_F(PrenosSnimanje, TheProposedNumberIsTakenInsideTheWrite) {
    stavka(a, 1);
    Prenos::Zaglavlje h = zaglavlje();
    // A number equal to the proposed one may be replaced at the save; 1 is taken by then, so the
    // transfer gets 2. Below, 7a differs from the proposal, which is still 1, and is kept.
    h.predlozeniBroj = QStringLiteral("1");
    // Another instance stored number 1 after the editor proposed it.
    dokument(rPrenos, QStringLiteral("1"));
    EXPECT_EQ(Prenos::snimi(h).broj, QStringLiteral("2"));
    // A number the user typed is stored as typed.
    h.broj = QStringLiteral("7a");
    EXPECT_EQ(Prenos::snimi(h).broj, QStringLiteral("7a"));
}

}  // namespace
