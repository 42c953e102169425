// Deleting a document from the registers window, per family: the rows left, the change-log
// line, the linked documents unlinked, the warehouses recounted, and a failure that changes
// nothing.
#include "ZaliheOkruzenje.h"

#include "common/Procedura.h"
#include "data/Baza.h"
#include "documents/Registri.h"

#include <QSqlQuery>

namespace {

// Runs the register operations against the fixture's database: deleting documents, loading a
// picked document's lines, realising orders and generating test documents. The tests build
// registers, documents, lines and card entries with the fixture's helpers, run one operation and
// then read the tables back with SQL, so stored rows are checked as well as returned results.
// Stock is checked through zaliha, often after a wrong figure was planted in zalihe. Operations
// that write run inside a Transakcija confirmed with potvrdi, or inside Procedura::upis where a
// failure or a refusal is being tested.
class BrisanjeDokumenta : public ZaliheTest {
protected:
    // Takes the line with the highest l_id, so it has to be read right after the operation under
    // test; a later log entry would hide the one that matters.
    static QString poslednjiLog() {
        return Sql::vrednost(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id DESC LIMIT 1")).toString();
    }
    // Table and column names cannot be bound as SQL parameters, so they are put into the text and
    // only the id is bound. Pass literals from the test here, not data.
    static qint64 redova(const char* tabela, const char* kolona, qint64 id) {
        return broj(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(QString::fromLatin1(tabela), QString::fromLatin1(kolona)),
                    {id});
    }
};

}  // namespace

TEST_F(BrisanjeDokumenta, GoodsReceiptWithItsRowsLinksAndStock) {
    const qint64 a = artikal(), b = artikal();
    const qint64 d = dokument(rUlaz, QStringLiteral("15"));
    ulaz(d, a, 1, 2.0, 10);
    ulaz(d, a, 1, 1.0, 12);
    ulaz(d, b, 1, 5.0, 3);
    kartica(d, 0, 100);
    // The last argument is the parent id stored in d_nad: this cost document hangs on the receipt
    // and must outlive it.
    const qint64 trosak = dokument(rTroskovi, QStringLiteral("1"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), d);
    // Plants a wrong stock figure. The zeros expected at the end can then come only from a
    // recount, not from a value that happened to be right already.
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 99"));

    // The qualified name is required: inside these tests the bare BrisanjeDokumenta means the
    // fixture class, not the result type.
    Registri::BrisanjeDokumenta r;
    {
        Transakcija t;
        r = Registri::obrisiDokument(QStringLiteral("rob"), d);
        t.potvrdi();
    }
    // The counts are those of the rows set up above: three receipt lines and one card entry.
    // Dokumenti is 1 because the linked cost document is unlinked, not deleted.
    EXPECT_EQ(poslednjiLog(), QStringLiteral("Brisanje dokumenta(UL15), id=%1 ,(Ulaz:3,Izlaz:0,Usluge:0,Nivelacije:0,"
                                             "Kartice:1,DokPlac:0,Dokumenti:1)")
                                  .arg(d));
    for (auto [t, k] : {std::pair{"ulaz", "u_dok"}, {"kartice", "k_dok"}, {"dokumenti", "d_id"}}) EXPECT_EQ(redova(t, k, d), 0) << t;
    // The row is read by its own id, and a cleared link is 0.
    EXPECT_EQ(broj(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id=?"), {trosak}), 0);
    // Article a has two lines but is listed once. QList equality also fixes the order, a before b.
    EXPECT_EQ(r.artikli, (QList<qint64>{a, b}));
    EXPECT_EQ(r.magacini, QList<qint64>{1});
    EXPECT_EQ(zaliha(a, 1).toDouble(), 0.0);
    EXPECT_EQ(zaliha(b, 1).toDouble(), 0.0);
}

TEST_F(BrisanjeDokumenta, EachFamily) {
    const qint64 rRadni = registar("PRO", "RN", false, false, true);
    const qint64 rBanka = registar("B", "BA", false, false, false);
    const qint64 rGk = registar("G", "GK", false, false, false);
    const qint64 a = artikal();
    // A transfer names two warehouses, 1 as the source and 2 as the target, and has both an
    // outgoing and an incoming line. Both sides have to be removed and both warehouses reported.
    const qint64 prenos = dokument(rPrenos, QStringLiteral("4"), QStringLiteral("2024-03-01"), 1, 2);
    izlaz(prenos, a, 1, 2.0);
    ulaz(prenos, a, 2, 2.0, 5);
    // The work order itself has warehouse 0 and no lines. Its stock line and card entry belong to
    // the child below, so deleting the order has to reach down one level.
    const qint64 nalog = dokument(rRadni, QStringLiteral("8"), QStringLiteral("2024-03-01"), 0);
    const qint64 dete = dokument(rIzlaz, QStringLiteral("80"), QStringLiteral("2024-03-01"), 2, 0, QStringLiteral("10:00:00"), nalog);
    izlaz(dete, a, 2, 1.0);
    kartica(dete, 10, 0);
    // Second level below the work order: this one hangs on the child. It marks where the deletion
    // stops, since it is kept and only loses its link.
    const qint64 naDetetu = dokument(rTroskovi, QStringLiteral("81"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), dete);
    const qint64 niv = dokument(rNivelacija, QStringLiteral("2"));
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_kol) VALUES (?, ?, 1)"), {niv, a});
    const qint64 gk = dokument(rGk, QStringLiteral("3"));
    Sql::izvrsi(QStringLiteral("INSERT INTO stavkenaloga (s_nalog) VALUES (?)"), {gk});
    // A bank statement lives in izvodi, not in dokumenti, and its card entry points to it through
    // k_izvod instead of k_dok.
    const qint64 izvod = Sql::ubaci(QStringLiteral("INSERT INTO izvodi (i_reg, i_broj) VALUES (?, '6')"), {rBanka});
    Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_izvod, k_duguje) VALUES (?, 5)"), {izvod});

    const struct {
        const char* grupa;
        // An i_id from izvodi for "fin", a d_id from dokumenti for the other groups. The group
        // passed along decides which table the id belongs to.
        qint64 id;
        QString log;
        // Warehouses the deletion must report, in this order: 1 and 2 for the transfer, 2 for the
        // work order (taken from its child), none for the groups without stock lines here.
        QList<qint64> magacini;
        const char* ostatak;  // a count that must be 0 afterwards
    } slucajevi[] = {
        {"rob", prenos, QStringLiteral("Brisanje dokumenta(PR4), id=%1 ,(Ulaz:1,Izlaz:1,Usluge:0,Nivelacije:0,Kartice:0,DokPlac:0,Dokumenti:1)").arg(prenos),
         {1, 2}, "SELECT count(*) FROM izlaz WHERE i_dok=?"},
        {"pro", nalog, QStringLiteral("Brisanje radnog naloga (RN8), id=%1").arg(nalog), {2},
         "SELECT count(*) FROM dokumenti WHERE d_nad=?"},
        {"niv", niv, QStringLiteral("Brisanje nivelacije(NI2), id=%1").arg(niv), {}, "SELECT count(*) FROM nivelacije WHERE n_dok=?"},
        {"gk", gk, QStringLiteral("Brisanje naloga za knjiženje(GK3), id=%1").arg(gk), {}, "SELECT count(*) FROM stavkenaloga WHERE s_nalog=?"},
        {"fin", izvod, QStringLiteral("Brisanje izvoda(BA6), id=%1").arg(izvod), {}, "SELECT count(*) FROM kartice WHERE k_izvod=?"},
    };
    // Everything was set up before the loop, so each deletion runs while the documents of the
    // later cases are still there. One that removed too much would spoil the cases after it.
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.grupa);
        Transakcija t;
        const Registri::BrisanjeDokumenta r = Registri::obrisiDokument(QString::fromLatin1(s.grupa), s.id);
        t.potvrdi();
        // The text is checked twice, as returned to the caller and as stored in the log, because
        // the two could drift apart.
        EXPECT_EQ(r.log, s.log);
        EXPECT_EQ(poslednjiLog(), s.log);
        EXPECT_EQ(r.magacini, s.magacini);
        EXPECT_EQ(broj(QString::fromLatin1(s.ostatak), {s.id}), 0);
    }
    // The work order's child went with its card entry; what hung on the child stays, unlinked.
    EXPECT_EQ(redova("kartice", "k_dok", dete), 0);
    EXPECT_EQ(redova("dokumenti", "d_id", dete), 0);
    // The link pointed to the deleted child, not to the work order, so links have to be cleared
    // for every document deleted, not just for the one picked.
    EXPECT_EQ(broj(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id=?"), {naDetetu}), 0);
    EXPECT_EQ(redova("izvodi", "i_id", izvod), 0);
}

TEST_F(BrisanjeDokumenta, AFailureMidWayChangesNothing) {
    const qint64 a = artikal();
    const qint64 d = dokument(rUlaz, QStringLiteral("1"));
    ulaz(d, a, 1, 2.0, 10);
    kartica(d, 0, 20);
    // The one receipt line would give 2 on a recount. Finding 7 afterwards shows that no recount
    // was kept.
    Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = 7 WHERE z_art=?"), {a});
    const qint64 logova = broj(QStringLiteral("SELECT count(*) FROM log"));
    // Makes the deletion fail at its dokplac step. A SQLite trigger fires per row, so it does
    // nothing until the row inserted next is there to be deleted.
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER ne_da BEFORE DELETE ON dokplac BEGIN SELECT RAISE(ABORT, 'zabranjeno'); END"));
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok) VALUES (?)"), {d});
    Procedura p(QStringLiteral("frmRegistratori"), QStringLiteral("cmdBrisiDok_Click"), OblikGreske::Opis);
    // upis turns the SQL error into false and undoes what was written before it. The checks below
    // cover each table the deletion could already have touched, the log included.
    EXPECT_FALSE(p.upis([&] { Registri::obrisiDokument(QStringLiteral("rob"), d); }));
    EXPECT_EQ(redova("ulaz", "u_dok", d), 1);
    EXPECT_EQ(redova("kartice", "k_dok", d), 1);
    EXPECT_EQ(redova("dokumenti", "d_id", d), 1);
    EXPECT_EQ(zaliha(a, 1).toDouble(), 7.0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), logova);
}

// ---------------------------------------------------------------------------------------
// Loading the lines of a picked document into the editor's work tables.

#include "common/Promenljive.h"
#include "documents/Izbor.h"

namespace {
// The work tables carry the process id in their names. These two helpers must build the same names
// as the loader, or the test would prepare and read tables that the loader never touches.
QString ui() { return QStringLiteral("tmpui%1").arg(Promenljive::ProcesID); }
QString dod() { return QStringLiteral("tmpdod%1").arg(Promenljive::ProcesID); }
}  // namespace

TEST_F(BrisanjeDokumenta, LoadingAPickedDocumentsLines) {
    const qint64 a = artikal(), b = artikal();
    // The rows are read back by position in t_art order, so anything already in the table would
    // shift them.
    Sql::izvrsi(QStringLiteral("DELETE FROM %1").arg(ui()));
    // Article a starts with quantity 5, 2 units per alternative unit and rate 20; b starts with
    // zeros, including t_ajmkol, which is the divisor for the alternative quantity.
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (t_art, t_kol, t_ajmkol, t_nc, t_pc, t_rab, t_por) VALUES (?, 5, 2, 1, 1, 0, 20), (?, 0, 0, 0, 0, 0, 10)").arg(ui()),
                {a, b});
    const qint64 d = dokument(rIzlaz, QStringLiteral("1"));
    izlaz(d, a, 1, 1.0, 7, 9);
    izlaz(d, a, 1, 2.0, 8, 11);  // the article's last line gives the prices
    izlaz(d, b, 1, 4.0, 3, 4);
    EXPECT_EQ(Izbor::ucitaj(d, QDate(2024, 5, 6), false, {}), Izbor::Ucitavanje::Ucitano);
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_kol, t_altkol, t_nc, t_pc, t_por FROM %1 ORDER BY t_art").arg(ui()));
    ASSERT_TRUE(q.next());
    // The loaded quantity is added to what was there: 5 + 1 + 2 = 8. The alternative quantity
    // follows from the total, 8 / 2 = 4, the prices 8 and 11 come from the second line, and the
    // rate 20 of the work row stays.
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toDouble()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble())
                  .arg(q.value(3).toDouble()).arg(q.value(4).toDouble()),
              QStringLiteral("8 4 8 11 20"));
    ASSERT_TRUE(q.next());
    // For b the total is 0 + 4 = 4. With t_ajmkol at 0 the alternative quantity is 0, so a zero
    // divisor must not reach the result.
    EXPECT_EQ(QStringLiteral("%1 %2").arg(q.value(0).toDouble()).arg(q.value(1).toDouble()), QStringLiteral("4 0"));

    // Services: twice loaded, twice listed, with the edited document's date, VAT base and type.
    const qint64 s = dokument(rUsluge, QStringLiteral("2"));
    Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dok, u_opis, u_kol, u_cena, u_por, u_porizn, u_osnpdv, u_tippdv, u_par) "
                               "VALUES (?, 'Prevoz', 2, 50, 20, 20, 100, 3, 1)"),
                {s});
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Izbor::ucitaj(s, QDate(2024, 5, 6), false, {}), Izbor::Ucitavanje::Ucitano);
    // The value is the base plus the tax, 100 + 20 = 120. The date is the one passed to ucitaj,
    // not that of the services document. Unlike goods lines, which are summed per article,
    // services are appended on each load.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1 WHERE d_dat='2024-05-06' AND d_vred=120 AND d_osnpdv=100 AND d_tippdv=3").arg(dod())), 2);

    struct Slucaj {
        qint64 reg;
        bool zaPrenos;
        Izbor::Ucitavanje ishod;
    };
    const qint64 rChudan = registar("X", "XX", true, true, true);
    // The kind comes from the picked document's own register.
    for (const Slucaj& c : {Slucaj{0, false, Izbor::Ucitavanje::BezRegistra}, Slucaj{rChudan, false, Izbor::Ucitavanje::BezTabele},
                            Slucaj{rUsluge, true, Izbor::Ucitavanje::UslugeZaPrenos}, Slucaj{-1, false, Izbor::Ucitavanje::Obrisan}}) {
        SCOPED_TRACE(c.reg);
        // A services case reuses the document above, a negative register stands for an id that
        // does not exist, and anything else gets a new document in that register, including
        // register 0, which is none.
        const qint64 izabran = c.reg == rUsluge ? s : c.reg < 0 ? 999999 : dokument(c.reg, QStringLiteral("9"));
        EXPECT_EQ(Izbor::ucitaj(izabran, QDate(2024, 5, 6), c.zaPrenos, {}), c.ishod);
        EXPECT_FALSE(Izbor::poruka(c.ishod).isEmpty());
    }
    // Still the two rows from the loads that succeeded: a refused load must not add lines.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(dod())), 2);
}

// ---------------------------------------------------------------------------------------
// Realising an order into a register that moves stock.

#include "documents/Realizacija.h"

namespace {
// Runs both steps as a caller must: proveri first, then upisi with its result inside a
// transaction. The outcome is checked with EXPECT because the ASSERT macros return without a value
// and do not compile in a function that returns one.
Realizacija::Rezultat realizuj(qint64 izvor, qint64 cilj) {
    // An order waiting for its realisation (the fixture's documents are marked realised).
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real=0 WHERE d_id=?"), {izvor});
    const Realizacija::Provera p = Realizacija::proveri(izvor, cilj);
    EXPECT_EQ(p.ishod, Realizacija::Ishod::Realizovano);
    Transakcija t;
    const Realizacija::Rezultat r = Realizacija::upisi(izvor, cilj, p, QDate(2024, 6, 1), QStringLiteral("12:00:00"));
    t.potvrdi();
    return r;
}
}  // namespace

TEST_F(BrisanjeDokumenta, RealisationAmountsByWarehouseKind) {
    const qint64 rNarUlaz = registar("U", "NU", false, false, true);
    const qint64 a = artikal();
    // A rate of 10 here would turn 216 into 198 if it were used. The rate that counts is the 20
    // stored on the line.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 10 WHERE a_id=?"), {a});  // the article's current rate is not used
    struct Slucaj {
        qint64 izvor, cilj;
        int mTip;
        const char* linija;  // kol, ncena, pcena, rab, por, tippdv
        double duguje, potrazuje;
    };
    // First case: 2 × 100 less 10% is 180, and with 20% VAT 216. Warehouse kind 2 leaves the VAT
    // out, so 180 stays. The incoming order uses the purchase price, 2 × 50 × 1.2 = 120, and posts
    // it to the other side. VAT type 3 gives 180 even though the line says 20%.
    const Slucaj slucajevi[] = {
        {rNarudzbina, rIzlaz, 1, "2 0 100 10 20 1", 216, 0},
        {rNarudzbina, rIzlaz, 2, "2 0 100 10 20 1", 180, 0},
        {rNarUlaz, rUlaz, 1, "2 50 0 0 20 1", 0, 120},
        {rNarudzbina, rIzlaz, 1, "2 0 100 10 20 3", 180, 0},  // a VAT type without VAT
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.linija);
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip=? WHERE m_id=1"), {s.mTip});
        const qint64 d = dokument(s.izvor, QStringLiteral("5"));
        const QStringList v = QString::fromLatin1(s.linija).split(QLatin1Char(' '));
        const bool u = s.izvor == rNarUlaz;
        // Both line tables use the same column names apart from the one-letter prefix, so one
        // statement serves both.
        Sql::izvrsi(QStringLiteral("INSERT INTO %1 (%2_dok,%2_art,%2_mag,%2_kol,%2_ncena,%2_pcena,%2_rab,%2_por,%2_tippdv) "
                                   "VALUES (?,?,1,?,?,?,?,?,?)")
                        .arg(u ? QStringLiteral("ulaz") : QStringLiteral("izlaz"), u ? QStringLiteral("u") : QStringLiteral("i")),
                    {d, a, v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(), v[5].toInt()});
        const Realizacija::Rezultat r = realizuj(d, s.cilj);
        EXPECT_DOUBLE_EQ(r.duguje, s.duguje);
        EXPECT_DOUBLE_EQ(r.potrazuje, s.potrazuje);
        // One side is zero in every case, so the sum compares the stored card entry with whichever
        // side was filled.
        EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT k_duguje + k_potrazuje FROM kartice WHERE k_dok=?"), {r.dokument}).toDouble(),
                         s.duguje + s.potrazuje);
        EXPECT_EQ(broj(QStringLiteral("SELECT d_real FROM dokumenti WHERE d_id=?"), {d}), 1);
        // The new lines moved the stock at once.
        EXPECT_EQ(zaliha(a, 1).toDouble(), u ? 2.0 : -2.0);
        // The next case again expects exactly 2 or -2, so the new document, its lines, the card
        // entries and the stock figure are all put back by hand.
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id=?"), {r.dokument});
        Sql::izvrsi(QStringLiteral("DELETE FROM izlaz WHERE i_dok=?; "), {r.dokument});
        Sql::izvrsi(QStringLiteral("DELETE FROM ulaz WHERE u_dok=?"), {r.dokument});
        Sql::izvrsi(QStringLiteral("DELETE FROM kartice"));
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1=0"));
    }
}

TEST_F(BrisanjeDokumenta, RealisationHeaderNumberAndRefusals) {
    const qint64 rBezKartice = registar("I", "BK", true, false, true);
    const qint64 a = artikal();
    const qint64 d = dokument(rNarudzbina, QStringLiteral("7"), QStringLiteral("2024-02-10"));
    izlaz(d, a, 1, 1.0, 0, 10);
    const qint64 bezNapomene = dokument(rNarudzbina, QStringLiteral("8"));
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap='Hitno' WHERE d_id=?"), {d});
    // The suffix is ignored and numbers compare as numbers: 15B counts as 15 and beats 9, though
    // "9" sorts later as text and was entered last. The next number is 16.
    dokument(rIzlaz, QStringLiteral("15B"));
    dokument(rIzlaz, QStringLiteral("9"));

    const Realizacija::Rezultat r = realizuj(d, rIzlaz);
    EXPECT_EQ(r.broj, QStringLiteral("IZ16"));
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_broj, d_dat, d_val, d_datpdv, d_nap, d_real, d_reg FROM dokumenti WHERE d_id=?"),
                              {r.dokument});
    ASSERT_TRUE(q.next());
    // Only the bare number is stored in d_broj; the register's IZ is added for display.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("16"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-02-10"));  // the order's own date
    // The note and the reference are joined by a lone carriage return, which is why the note-less
    // order below starts with one.
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Hitno\r(po dokumentu: NA7)"));
    EXPECT_EQ(q.value(6).toLongLong(), rIzlaz);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izlaz WHERE i_dok=?"), {r.dokument}), 1);

    // No note counts as an empty one: the reference stays; a register without cards gets
    // none; an empty register starts at 1.
    const Realizacija::Rezultat r2 = realizuj(bezNapomene, rBezKartice);
    EXPECT_EQ(r2.broj, QStringLiteral("BK1"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_nap FROM dokumenti WHERE d_id=?"), {r2.dokument}).toString(),
              QStringLiteral("\r(po dokumentu: NA8)"));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice WHERE k_dok=?"), {r2.dokument}), 0);

    struct Slucaj {
        qint64 izvor, cilj;
        Realizacija::Ishod ishod;
    };
    const qint64 prenosNar = registar("P", "PN", false, false, true);
    const qint64 prenosNaRegistru = registar("P", "PK", true, false, true);
    const qint64 dPrenos = dokument(prenosNar, QStringLiteral("1"));
    // Target checks: no register, one that does not move stock, and one of another type. A
    // transfer order is refused even for a transfer register that moves stock. Both source
    // documents are already marked realised here, yet the answer names the register problem.
    const Slucaj slucajevi[] = {
        {d, 0, Realizacija::Ishod::BezRegistra},
        {d, rNarudzbina, Realizacija::Ishod::NeUtice},
        {d, rUlaz, Realizacija::Ishod::RazlicitTip},
        {dPrenos, prenosNaRegistru, Realizacija::Ishod::RazlicitTip},
    };
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(int(s.ishod));
        EXPECT_EQ(Realizacija::proveri(s.izvor, s.cilj).ishod, s.ishod);
    }
    // proveri only decides; it must leave no document behind whatever it answers.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre);
}

TEST_F(BrisanjeDokumenta, RealisationFailingMidWayWritesNothing) {
    const qint64 a = artikal();
    const qint64 d = dokument(rNarudzbina, QStringLiteral("1"));
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real=0 WHERE d_id=?"), {d});
    izlaz(d, a, 1, 1.0, 0, 10);
    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    // Fails the write at the card entry. The document, its lines, the stock and the order's flag
    // must all be as before, whichever of them were written by then.
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER ne_da BEFORE INSERT ON kartice BEGIN SELECT RAISE(ABORT, 'zabranjeno'); END"));
    const Realizacija::Provera pr = Realizacija::proveri(d, rIzlaz);
    Procedura p(QStringLiteral("frmRegistratori"), QStringLiteral("TreeView1_DblClick"));
    // Queued before the write, so that a question asked while the failure is reported finds its
    // answer ready.
    dijalozi.odgovori << Dijalozi::Odgovor::Da;
    EXPECT_FALSE(p.upis([&] { Realizacija::upisi(d, rIzlaz, pr, QDate(2024, 6, 1), QStringLiteral("12:00:00")); }));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre);
    // The one line left is the order's own. It sits in izlaz too, but an order's register moves no
    // stock, hence the 0 below.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM izlaz")), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT d_real FROM dokumenti WHERE d_id=?"), {d}), 0);
    EXPECT_EQ(zaliha(a, 1).toDouble(), 0.0);
}

// ---------------------------------------------------------------------------------------
// The test document generator.

#include "documents/Generator.h"

TEST_F(BrisanjeDokumenta, GeneratorVariants) {
    Sql::izvrsi(QStringLiteral("DELETE FROM partneri"));
    // Entered out of order on purpose for the check below, which expects 12, 20, 31; that is both
    // the id order and the name order.
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (31, 'C'), (12, 'A'), (20, 'B')"));
    const qint64 a = artikal(), b = artikal();
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por=20"));
    // Points the warehouse at price column 3, which gets the price 10 below. Without both settings
    // the expected 240 would not come out.
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro=3, m_nab=3 WHERE m_id=1"));
    Sql::izvrsi(QStringLiteral("UPDATE cene SET c_3=10 WHERE c_art IN (?, ?)"), {a, b});
    const qint64 rBezLinija = registar("I", "BL", false, true, true);
    const qint64 rNista = registar("I", "NN", false, false, true);
    for (qint64 reg : {rIzlaz, rUsluge, rBezLinija, rUlaz}) Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_mag=1 WHERE r_id=?"), {reg});
    struct Slucaj {
        qint64 reg;
        int dokumenata;
        int linijaIzlaza, linijaUsluga;  // per document
        double iznos;                    // of each card entry, -1: none
    };
    const Slucaj slucajevi[] = {
        {rIzlaz, 6, 2, 0, 240},      // 2 articles × 10 × 10 × 1.2
        {rUsluge, 6, 0, 1, 584.1},
        {rBezLinija, 6, 0, 0, 240},
        {rUlaz, 0, 0, 0, -1},        // another type: passes pause, nothing written
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.reg);
        // The date, the time and the waiting are all supplied from here, so the expected dates are
        // fixed and the five-second pauses are counted instead of slept.
        Generator::Sat sat;
        sat.danas = [] { return QDate(2024, 7, 1); };
        sat.vreme = [] { return QTime(9, 30, 0); };
        int pauza = 0;
        sat.pauza = [&](int sekundi) {
            EXPECT_EQ(sekundi, 5);
            ++pauza;
            return true;
        };
        EXPECT_TRUE(Generator::proveri(s.reg).radi);
        EXPECT_EQ(Generator::generisi(s.reg, 2, 5, sat), s.dokumenata);
        // Two passes over three partners make six pauses, also for the incoming register, where no
        // document is written.
        EXPECT_EQ(pauza, 6);
        QStringList brojevi;
        // The line count takes only rows with quantity 10, so a line with a wrong quantity shows
        // up as a missing one.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_broj, d_par, d_dat, "
                                                 "(SELECT count(*) FROM izlaz WHERE i_dok=d_id AND i_kol=10), "
                                                 "(SELECT count(*) FROM usluge WHERE u_dok=d_id), "
                                                 "(SELECT k_duguje FROM kartice WHERE k_dok=d_id), "
                                                 "(SELECT k_opis FROM kartice WHERE k_dok=d_id) "
                                                 "FROM dokumenti WHERE d_reg=? ORDER BY d_id"),
                                  {s.reg});
        while (q.next()) {
            brojevi << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("2024-07-01"));
            EXPECT_EQ(q.value(3).toInt(), s.linijaIzlaza);
            EXPECT_EQ(q.value(4).toInt(), s.linijaUsluga);
            EXPECT_NEAR(q.value(5).toDouble(), s.iznos, 1e-9);
            EXPECT_TRUE(q.value(6).toString().endsWith(q.value(0).toString()));
        }
        if (s.dokumenata)
            EXPECT_EQ(brojevi.join(QLatin1Char(' ')), QStringLiteral("1/12 2/20 3/31 4/12 5/20 6/31"));
    }
    // Nothing to do, and answers that are no numbers.
    EXPECT_FALSE(Generator::proveri(rNista).radi);
    // The clock is not replaced in this call, so the pause is given as 0 seconds.
    EXPECT_EQ(Generator::generisi(rNista, 2, 0), 0);
    struct Odgovor {
        const char* n;
        const char* s;
        bool ok;
        int prolaza;
    };
    // 2.6 passes round to 3, blanks around a number are accepted and so is a decimal comma. Either
    // answer being no number rejects the pair, even when the other is good, as with 10 and x.
    for (const Odgovor& o : {Odgovor{"2.6", "0", true, 3}, Odgovor{"abc", "5", false, 0}, Odgovor{"", "5", false, 0},
                             Odgovor{"10", "x", false, 0}, Odgovor{" 4 ", "1,5", true, 4}}) {
        SCOPED_TRACE(o.n);
        int n = 0, sek = 0;
        EXPECT_EQ(Generator::procitaj(QString::fromLatin1(o.n), QString::fromLatin1(o.s), n, sek), o.ok);
        if (o.ok) EXPECT_EQ(n, o.prolaza);
    }
}

// What another instance did between the checks and the write is seen by the write itself:
// the new document's number is read inside it, and an order realised meanwhile is refused
// with nothing written.
TEST_F(BrisanjeDokumenta, RealisationDecidesItsNumberAndTheOrdersStateInsideTheWrite) {
    const qint64 a = artikal();
    dokument(rIzlaz, QStringLiteral("15"));
    struct Slucaj {
        const char* naziv;
        std::function<void(qint64 nalog)> meduvremenu;  // another instance, after the checks
        Realizacija::Ishod ishod;
        const char* broj;  // the new document's shown number
    };
    // The cases build on each other in one register. It starts at 15, so the first gets 16; the
    // second finds 17 taken after its check and gets 18. Changing their order changes the numbers.
    const Slucaj slucajevi[] = {
        {"nothing meanwhile", [](qint64) {}, Realizacija::Ishod::Realizovano, "IZ16"},
        {"a document took the next number", [&](qint64) { dokument(rIzlaz, QStringLiteral("17")); },
         Realizacija::Ishod::Realizovano, "IZ18"},
        {"the order was realised", [](qint64 n) { Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real=1 WHERE d_id=?"), {n}); },
         Realizacija::Ishod::VecRealizovano, ""},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        const qint64 d = dokument(rNarudzbina, QStringLiteral("3"));
        Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_real=0 WHERE d_id=?"), {d});
        izlaz(d, a, 1, 1.0, 0, 10);
        const Realizacija::Provera pr = Realizacija::proveri(d, rIzlaz);
        ASSERT_EQ(pr.ishod, Realizacija::Ishod::Realizovano);
        s.meduvremenu(d);
        // Counted after the other instance's step, so its document is part of the starting point
        // and only what upisi writes makes a difference.
        const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
        const qint64 kartica = broj(QStringLiteral("SELECT count(*) FROM kartice"));
        const QVariant zalihaPre = zaliha(a, 1);
        Realizacija::Rezultat r;
        Procedura p(QStringLiteral("frmRegistratori"), QStringLiteral("TreeView1_DblClick"));
        // upis succeeds for the refused order as well: the refusal comes back in r.ishod as an
        // ordinary result, not as an error.
        ASSERT_TRUE(p.upis([&] { r = Realizacija::upisi(d, rIzlaz, pr, QDate(2024, 6, 1), QStringLiteral("12:00:00")); }));
        EXPECT_EQ(r.ishod, s.ishod);
        if (s.ishod == Realizacija::Ishod::Realizovano) {
            EXPECT_EQ(r.broj, QString::fromLatin1(s.broj));
            // mid(2) drops the two-letter register mark, since d_broj holds the number alone.
            // Exactly one match means that the number was not given twice.
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg=? AND d_broj=?"),
                           {rIzlaz, r.broj.mid(2)}),
                      1);
        } else {
            EXPECT_EQ(Realizacija::poruka(r.ishod), QStringLiteral("Dokument je već realizovan."));
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
            EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), kartica);
            EXPECT_EQ(zaliha(a, 1), zalihaPre);
        }
        // Holds in each case: the flag was set either by this write or by the other instance
        // before it.
        EXPECT_EQ(broj(QStringLiteral("SELECT d_real FROM dokumenti WHERE d_id=?"), {d}), 1);
    }
    // A number that a write stores is never read outside one.
    EXPECT_THROW(Registri::sledeciBrojUUpisu(QStringLiteral("rob"), rIzlaz), GreskaIzuzetak);
    Transakcija t;
    // The highest number is 18, so 19 follows; the refused realisation used up none.
    EXPECT_EQ(Registri::sledeciBrojUUpisu(QStringLiteral("rob"), rIzlaz), QStringLiteral("19"));
}
