// Saving a document from the editor's values and work tables: card amounts, lines and
// prices, a change that replaces the stored document (links, payments and the header's
// own values kept), refusals of bad input, a failure in the middle that leaves the old
// document whole, the stock after saves against a full recount, and the number taken
// inside the write.
#include "ZaliheOkruzenje.h"

#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Izbor.h"
#include "documents/Snimanje.h"
#include "stock/Zalihe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTimer>
#include <QSqlRecord>
#include <functional>
#include <cmath>

namespace P = Promenljive;
namespace S = Snimanje;

namespace {

// Shared fixture: every helper works on the database directly, so a test fills the work tables,
// calls S::snimi and reads back the stored rows. Saves take their lines from those tables, not
// from the header, so a test must call isprazni before it enters the rows of another document.
class SnimanjeTest : public ZaliheTest {
protected:
    // The base SetUp has to run first, since the statements below change rows it is expected to
    // have made. Warehouse 1 becomes type 1 and warehouse 2 type 2 with m_pro 1; the card amounts
    // of issues depend on that difference. Partner 1 is the one zaglavlje puts in each header.
    void SetUp() override {
        ZaliheTest::SetUp();
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + ui());
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip = 1 WHERE m_id = 1"));
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_tip = 2, m_pro = 1 WHERE m_id = 2"));
        Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES (1, 'Kupac')"));
    }
    // The work table's name carries the process number. A table name cannot be a bound parameter,
    // so callers join it into the statement text and bind only the values.
    static QString ui() { return Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID)); }
    static QString dod() { return Sql::ime(QStringLiteral("tmpdod%1").arg(P::ProcesID)); }
    // One goods row: quantity, purchase price, selling price, discount in percent and VAT rate.
    // The discount is a QVariant so that a test can store NULL by passing QVariant(), which is a
    // different input from 0.
    static void stavka(qint64 art, double kol, double nc, double pc, QVariant rab = 0.0, double por = 20) {
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + ui() +
                        QStringLiteral(" (t_art, t_kol, t_nc, t_pc, t_rab, t_por) VALUES (?, ?, ?, ?, ?, ?)"),
                    {art, kol, nc, pc, rab, por});
    }
    // One service row. The base d_osnpdv is worked out here as quantity times price, while the VAT
    // amount porizn is stored as given and is not derived from the fixed rate of 20. The row's own
    // partner is 9, deliberately unlike the header's partner 1, so a test can tell which of them
    // was stored.
    static void trosak(double kol, double cen, double porizn) {
        Sql::izvrsi(QStringLiteral("INSERT INTO ") + dod() +
                        QStringLiteral(" (d_dat, d_txt, d_kol, d_cen, d_por, d_porizn, d_osnpdv, d_tippdv, d_par) "
                                       "VALUES ('2024-03-01', 'Prevoz', ?, ?, 20, ?, ?, 1, 9)"),
                    {kol, cen, porizn, kol * cen});
    }
    static void isprazni() {
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + ui());
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + dod());
    }
    // A valid new header on which each test changes only what it examines. With rok 15 the due
    // date is 2024-03-25. The broj of 1 is typed text and predlozeniBroj is left unset. Pass rob =
    // false for a document made of service rows.
    S::Zaglavlje zaglavlje(qint64 reg, bool rob = true) const {
        S::Zaglavlje z;
        z.mod = QStringLiteral("new");
        z.registar = reg;
        z.rob = rob;
        z.datum = QDate(2024, 3, 10);
        z.rok = 15;
        z.magacin = 1;
        z.partner = 1;
        z.valuta = 1;
        z.tipPdv = 1;
        z.kurs = QStringLiteral("1");
        z.broj = QStringLiteral("1");
        z.vreme = QStringLiteral("09:30:00");
        return z;
    }
    // First row of a query as a list, or an empty list when there is no row, so a missing record
    // fails the comparison instead of stopping the test. QVariant compares numbers by value, which
    // lets an expected 1 match a stored 1.0.
    static QVariantList red(const QString& sql, const QVariantList& v = {}) {
        QSqlQuery q = Sql::izvrsi(sql, v);
        QVariantList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
        return r;
    }
    // The version of a stored header, as an editor opening it now would remember it.
    static qint64 verzija(qint64 dok) {
        return Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {dok}).toLongLong();
    }
    // Log texts in the order they were written, so that comparing the whole list also checks the
    // sequence of entries.
    static QStringList logovi() {
        QStringList r;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id"));
        while (q.next()) r << q.value(0).toString();
        return r;
    }
};

}  // namespace

// Each case saves one small document and reads back its card entry, header and lines. Receipts and
// services land on the credit side (k_potrazuje), issues on the debit side (k_duguje).
TEST_F(SnimanjeTest, CardAmountsLinesAndPrices) {
    // The rate appears twice: kurs is the text as typed, with a comma or a point, and kursBroj the
    // number that must end up in both the header and the card.
    struct Slucaj {
        const char* opis;
        char vrsta;  // U receipt, I issue, S services of a receipt register
        qint64 tipPdv, mag;
        bool devizne;
        const char* kurs;
        double kursBroj;
        double duguje, potrazuje;
        double cenaLinije;  // the line's stored purchase (receipt) or selling (issue) price
    };
    // Receipt: 2 x 100 less 10% is 180, and 20% VAT makes 216; under type 4 it stays 180. Issue: 3
    // x 50 is 150, which becomes 180 from warehouse 1 and stays 150 from warehouse 2. Services:
    // 1000 + 200 is 1200. At rate 117.5 with prices in foreign currency, 180 becomes 21150 and the
    // line price 11750; without that flag the same rate is only stored.
    const Slucaj slucajevi[] = {
        {"receipt, VAT type 1: VAT on the card", 'U', 1, 1, false, "1", 1, 0, 216, 100},
        {"receipt, VAT type 4: none", 'U', 4, 1, false, "1", 1, 0, 180, 100},
        {"issue from a warehouse without VAT in its prices", 'I', 6, 1, false, "1", 1, 180, 0, 50},
        {"issue from a retail warehouse", 'I', 6, 2, false, "1", 1, 150, 0, 50},
        {"services of a receipt register: only rows with a quantity count", 'S', 1, 1, false, "1", 1, 0, 1200, 0},
        {"foreign-currency prices at rate 117,5", 'U', 4, 1, true, "117,5", 117.5, 0, 180 * 117.5, 100 * 117.5},
        {"the rate alone leaves home prices as they are", 'U', 4, 1, false, "117.5", 117.5, 0, 180, 100},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        isprazni();
        const qint64 a = artikal();
        qint64 reg = rUlaz;
        if (s.vrsta == 'U') stavka(a, 2, 100, 150, 10.0, 20);
        if (s.vrsta == 'I') {
            reg = rIzlaz;
            // The discount is NULL here, and the expected 150 before VAT shows that it counts as
            // no discount rather than making the whole amount NULL.
            stavka(a, 3, 40, 50, QVariant(), 20);
        }
        if (s.vrsta == 'S') {
            reg = rTroskovi;
            trosak(1, 1000, 200);
            // Quantity 0, so the price of 500 must not reach the card. The row is still stored as
            // a line, which the count of 2 below confirms.
            trosak(0, 500, 0);
        }
        stavka(artikal(), 0, 1, 1);  // no quantity: no line
        S::Zaglavlje z = zaglavlje(reg, s.vrsta != 'S');
        z.tipPdv = s.tipPdv;
        z.magacin = s.mag;
        z.devizneCene = s.devizne;
        z.kurs = QString::fromLatin1(s.kurs);
        const S::Rezultat r = S::snimi(z);
        // The card's description is the register's prefix followed by the document number, for
        // example UL1.
        EXPECT_EQ(red(QStringLiteral("SELECT k_duguje, k_potrazuje, k_kurs, k_opis, k_par FROM kartice WHERE k_dok = ?"), {r.id}),
                  (QVariantList{s.duguje, s.potrazuje, s.kursBroj,
                                QString::fromLatin1(s.vrsta == 'I' ? "IZ1" : s.vrsta == 'S' ? "TR1" : "UL1"), 1}));
        // d_val is the document date plus the term: 10 March and 15 days give 25 March.
        EXPECT_EQ(red(QStringLiteral("SELECT d_kurs, d_val, d_tippdv, d_real, d_proc FROM dokumenti WHERE d_id = ?"), {r.id}),
                  (QVariantList{s.kursBroj, QStringLiteral("2024-03-25"), s.tipPdv, 1, P::ProcesID}));
        // No second date: none stored.
        EXPECT_TRUE(Sql::vrednost(QStringLiteral("SELECT d_dat2 FROM dokumenti WHERE d_id = ?"), {r.id}).isNull());
        // Goods cases expect one line, because the row without a quantity is dropped. In the
        // services case the sum of u_par is checked instead of a price: two lines adding up to 2
        // mean that each carries the header's partner 1 and not the 9 from the work row.
        const char* linije = s.vrsta == 'I' ? "SELECT count(*), sum(i_pcena) FROM izlaz WHERE i_dok = ?"
                             : s.vrsta == 'U' ? "SELECT count(*), sum(u_ncena) FROM ulaz WHERE u_dok = ?"
                                              : "SELECT count(*), sum(u_par) FROM usluge WHERE u_dok = ?";
        // The inner values are wrapped in QVariant because both branches of a conditional need one
        // common type, and one side is an int while the other is a double.
        EXPECT_EQ(red(QString::fromLatin1(linije), {r.id}),
                  (QVariantList{s.vrsta == 'S' ? 2 : 1, s.vrsta == 'S' ? QVariant(2) : QVariant(s.cenaLinije)}));
    }
}

// Two kinds of document that stay off the card or the price list although their settings ask for
// it, followed by what is stored when no VAT type is chosen.
TEST_F(SnimanjeTest, LevellingOrdersSellingPricesAndTheVatTypeLeftOpen) {
    const qint64 a = artikal(), b = artikal();
    // Levelling: lines, no card entry even on a register that posts; new prices written.
    Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_kart = 1 WHERE r_id = ?"), {rNivelacija});
    // For a levelling the two prices of the row are the old and the new one: 100 is stored as
    // n_scena and 120 as n_ncena, and 120 is then written to price list 1.
    stavka(a, 4, 100, 120);
    S::Zaglavlje z = zaglavlje(rNivelacija);
    z.upisCena = true;
    z.cenovnik = 1;
    const S::Rezultat n = S::snimi(z);
    EXPECT_EQ(red(QStringLiteral("SELECT n_kol, n_scena, n_ncena, n_mag FROM nivelacije WHERE n_dok = ?"), {n.id}),
              (QVariantList{4.0, 100.0, 120.0, 1}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 0);
    EXPECT_EQ(cena(a, 1), 120.0);
    // Article b is not on the levelling, so its price must stay untouched. The order below relies
    // on this 0 when it checks that 77 was not written.
    EXPECT_EQ(cena(b, 1), 0.0);
    // An order (no stock): no realised mark, no prices, even with the box ticked.
    isprazni();
    stavka(b, 1, 10, 77, 0.0, 20);
    z = zaglavlje(rNarudzbina);
    z.upisCena = true;
    z.cenovnik = 1;
    // tipPdv is optional, and an unset value differs from a chosen type. The work row carries a
    // VAT rate of 20, yet the stored line must have rate 0 and type 0.
    z.tipPdv.reset();  // none chosen: type 0, the lines without VAT
    z.napomena = QStringLiteral("rok 'hitno' Š");
    const S::Rezultat o = S::snimi(z);
    // Apostrophes in the note are stored as tildes, while other letters such as Š pass unchanged.
    // The document number is treated differently: it keeps its apostrophe, as
    // BadInputIsRefusedBeforeAnythingIsWritten shows.
    EXPECT_EQ(red(QStringLiteral("SELECT d_real, d_tippdv, d_nap FROM dokumenti WHERE d_id = ?"), {o.id}),
              (QVariantList{0, 0, QStringLiteral("rok ~hitno~ Š")}));
    EXPECT_EQ(red(QStringLiteral("SELECT i_por, i_tippdv FROM izlaz WHERE i_dok = ?"), {o.id}), (QVariantList{0.0, 0}));
    EXPECT_EQ(cena(b, 1), 0.0);
}

// A change stores the document under a new id and removes the old rows. Whatever points at the old
// id must therefore be moved, and values that the editor's header does not carry must be copied
// over; this test checks both.
TEST_F(SnimanjeTest, AChangeReplacesTheDocumentAndKeepsWhatBelongsToIt) {
    const qint64 a = artikal(), b = artikal();
    stavka(a, 10, 100, 150);
    stavka(b, 5, 20, 30);
    const S::Rezultat prvi = S::snimi(zaglavlje(rUlaz));
    EXPECT_EQ(zaliha(b, 1).toDouble(), 5.0);
    // A cost document linked to it, a POS payment, a linked file, a VAT date of its own and
    // an earlier time of entry.
    const qint64 trosakDok = dokument(rTroskovi, QStringLiteral("T7"), QStringLiteral("2024-03-10"), 1, 0,
                                      QStringLiteral("10:00:00"), prvi.id);
    usluga(trosakDok, 1, 100);
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred) VALUES (?, 1, 500)"), {prvi.id});
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_file = '/tmp/a b.pdf', d_datpdv = '2024-03-31', d_vre = '08:00:00' "
                               "WHERE d_id = ?"),
                {prvi.id});
    // The first save has written to the log too. Emptying it lets the exact comparison below see
    // the entries of the change alone.
    Sql::izvrsi(QStringLiteral("DELETE FROM log"));

    // The change: b is gone from the document, a has 8, warehouse 2.
    isprazni();
    stavka(a, 8, 100, 150);
    S::Zaglavlje z = zaglavlje(rUlaz);
    z.mod = QStringLiteral("chg");
    // A change needs three things together: mod chg, the id of the stored document and the version
    // it had when it was opened. The version is read after the direct updates above, so it belongs
    // to the row as it now stands.
    z.stariId = prvi.id;
    z.verzija = verzija(prvi.id);
    z.magacin = 2;
    z.tipPdv = 4;
    const S::Rezultat drugi = S::snimi(z);
    EXPECT_NE(drugi.id, prvi.id);
    // Each text is a table with its key column and completes the statement in the loop, so the old
    // id is looked for in the header, lines, card and payments.
    for (const char* t : {"dokumenti WHERE d_id", "ulaz WHERE u_dok", "kartice WHERE k_dok", "dokplac WHERE d_iddok"})
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(t) + QStringLiteral(" = ?"), {prvi.id}), 0) << t;
    EXPECT_EQ(broj(QStringLiteral("SELECT d_nad FROM dokumenti WHERE d_id = ?"), {trosakDok}), drugi.id);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokplac WHERE d_iddok = ?"), {drugi.id}), 1);
    // The entry time stays 08:00:00 although the header passed in says 09:30:00. The file path and
    // the separate VAT date, which the test never puts in the header, survive as well.
    EXPECT_EQ(red(QStringLiteral("SELECT d_vre, d_file, d_datpdv, d_real FROM dokumenti WHERE d_id = ?"), {drugi.id}),
              (QVariantList{QStringLiteral("08:00:00"), QStringLiteral("/tmp/a b.pdf"), QStringLiteral("2024-03-31"), 1}));
    // 8 x 100 is 800 with no VAT added, because the change also switched to VAT type 4. The card
    // takes the kept entry time, the same as the header.
    EXPECT_EQ(red(QStringLiteral("SELECT k_potrazuje, k_vre FROM kartice WHERE k_dok = ?"), {drugi.id}),
              (QVariantList{800.0, QStringLiteral("08:00:00")}));
    // The deletion of the old document is logged before the opening of the new one, and the second
    // entry names both ids, so the log allows a document to be followed through its changes.
    EXPECT_EQ(logovi(), (QStringList{QStringLiteral("Izmena dokumenta (UL1) id=%1, obrisan stari dokument").arg(prvi.id),
                                     QStringLiteral("Otvoren novi dokument(UL1) id=%1(stari ID: %2), tip=U, mod=chg")
                                         .arg(drugi.id)
                                         .arg(prvi.id)}));
    // Stock left the old warehouse, also for the article no longer on the document; the
    // linked cost lands on the new lines and in the average.
    EXPECT_EQ(zaliha(a, 1).toDouble(), 0.0);
    // Article b is only on the old version. Its stock drops to 0 only if the save also updates the
    // articles of the removed lines, not just those of the new ones.
    EXPECT_EQ(zaliha(b, 1).toDouble(), 0.0);
    EXPECT_EQ(zaliha(a, 2).toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(cenaUlaza(drugi.id, a), 100.0);
    // The linked cost of 100 is spread over the 8 pieces now on the receipt: 100 / 8 = 12.5 each.
    // The purchase price itself stays 100, and the average in list 3 becomes 100 + 12.5 = 112.5.
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_tro FROM ulaz WHERE u_dok = ?"), {drugi.id}).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(cena(a, 3), 112.5);
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    // A VAT date equal to the document date follows the date of the next change.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_datpdv = d_dat WHERE d_id = ?"), {drugi.id});
    // The previous change gave the document another id, so the next one must start from drugi and
    // its version; the first id no longer exists.
    z.stariId = drugi.id;
    z.verzija = verzija(drugi.id);
    z.datum = QDate(2024, 4, 2);
    const S::Rezultat treci = S::snimi(z);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_datpdv FROM dokumenti WHERE d_id = ?"), {treci.id}).toString(),
              QStringLiteral("2024-04-02"));
}

// The receipt has 4 pieces and the cost document is worth 40, so saving the cost again must write
// 40 / 4 = 10 to the receipt's line even though the receipt itself is not saved.
TEST_F(SnimanjeTest, AChangedCostDocumentSpreadsItsReceiptAgainAndSaysSo) {
    const qint64 a = artikal();
    stavka(a, 4, 100, 150);
    const S::Rezultat prijem = S::snimi(zaglavlje(rUlaz));
    isprazni();
    trosak(1, 40, 8);
    const S::Rezultat t = S::snimi(zaglavlje(rTroskovi, false));
    EXPECT_TRUE(t.obavestenje.isEmpty());  // not linked yet
    // The link is set directly in the table after the first save. The version used for the change
    // is therefore read only afterwards.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nad = ? WHERE d_id = ?"), {prijem.id, t.id});
    S::Zaglavlje z = zaglavlje(rTroskovi, false);
    z.mod = QStringLiteral("chg");
    z.stariId = t.id;
    z.verzija = verzija(t.id);
    const S::Rezultat t2 = S::snimi(z);
    // The notice names the receipt by prefix and number. It concerns the average purchase prices;
    // the cost per piece on the receipt's line is already spread again, as the next check shows.
    EXPECT_EQ(t2.obavestenje, QStringLiteral("Ovaj dokument je vezan za ulaznu fakturu robe UL1\nDa bi prosečne nabavne cene "
                                             "artikala bile ispravne morate ući u navedeni dokument i snimiti ga,\nili u "
                                             "pregledu zaliha za važeći magacin pritisnuti Shift+F8."));
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT u_tro FROM ulaz WHERE u_dok = ?"), {prijem.id}).toDouble(), 10.0);
}

// Each refusal is checked twice: proveri returns the message without throwing, and snimi throws on
// the same header, so a caller that skips the check still cannot store the document.
TEST_F(SnimanjeTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    stavka(artikal(), 1, 10, 20);
    struct Slucaj {
        const char* opis;
        // Applied to a fresh valid header in each round, so that the message can come only from
        // the one thing changed.
        std::function<void(S::Zaglavlje&)> promeni;
        const char* poruka;
    };
    const Slucaj slucajevi[] = {
        {"no partner", [](S::Zaglavlje& z) { z.partner = 0; }, "Morate izabrati partnera!"},
        {"no warehouse in a goods document", [](S::Zaglavlje& z) { z.magacin = 0; }, "Morate izabrati magacin!"},
        {"no warehouse in a levelling", [this](S::Zaglavlje& z) { z.magacin = 0; z.registar = rNivelacija; },
         "Morate izabrati magacin!"},
        {"no price list with selling prices to write", [](S::Zaglavlje& z) { z.upisCena = true; }, "Morate izabrati cenovnik!"},
        {"a rate with an apostrophe", [](S::Zaglavlje& z) { z.kurs = QStringLiteral("12'"); },
         "Polje \"Kurs\" mora biti broj veći od nule."},
        {"a rate with SQL", [](S::Zaglavlje& z) { z.kurs = QStringLiteral("1;drop table dokumenti"); },
         "Polje \"Kurs\" mora biti broj veći od nule."},
        {"a rate of 0", [](S::Zaglavlje& z) { z.kurs = QStringLiteral("0"); }, "Polje \"Kurs\" mora biti broj veći od nule."},
        {"an empty rate", [](S::Zaglavlje& z) { z.kurs.clear(); }, "Polje \"Kurs\" mora biti broj veći od nule."},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        S::Zaglavlje z = zaglavlje(rUlaz);
        s.promeni(z);
        EXPECT_EQ(S::proveri(z), QString::fromUtf8(s.poruka));
        EXPECT_THROW(S::snimi(z), GreskaIzuzetak);
        // The count covers all documents, and nothing was saved before the loop, so even a bare
        // header left behind by a refused save would show here.
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 0);
    }
    // Texts that are no SQL are stored as typed; no currency in the database is no refusal.
    S::Zaglavlje z = zaglavlje(rUlaz);
    // Document numbers are free text and must reach the database unaltered, apostrophe and
    // semicolon included. The line count at the end confirms that the table named in the text
    // still exists and holds the one saved line.
    z.broj = QStringLiteral("12'; drop table ulaz");
    z.broj2 = QStringLiteral("Š'");
    z.valuta = 0;
    const S::Rezultat r = S::snimi(z);
    EXPECT_EQ(red(QStringLiteral("SELECT d_broj, d_broj2, d_inoval FROM dokumenti WHERE d_id = ?"), {r.id}),
              (QVariantList{QStringLiteral("12'; drop table ulaz"), QStringLiteral("Š'"), 0}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ulaz")), 1);
}

// The typed numbers as the save takes them, each in its range: the term, the rate and every
// line's quantity, price, discount and VAT (an infinite value too); nothing is written.
TEST_F(SnimanjeTest, NumbersOutOfRangeAreRefusedBeforeAnythingIsWritten) {
    const qint64 a = artikal();
    // Messages about a line quote the article's name, and stavka does not fill t_naz, so the name
    // is written into the work table here.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Vijak' WHERE a_id = ?"), {a});
    stavka(a, 1, 10, 20);
    Sql::izvrsi(QStringLiteral("UPDATE ") + ui() + QStringLiteral(" SET t_naz = 'Vijak'"));
    const QString iznos = QStringLiteral("mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.");
    // Builds a case that leaves the header alone and changes the work table's rows instead. The
    // inner lambda copies izraz because it runs later, in the loop, when the argument of the outer
    // call is gone.
    const auto linija = [](const QString& izraz) {
        return [izraz](S::Zaglavlje&) { Sql::izvrsi(QStringLiteral("UPDATE ") + ui() + QStringLiteral(" SET ") + izraz); };
    };
    struct Slucaj {
        const char* opis;
        std::function<void(S::Zaglavlje&)> promeni;
        QString poruka;
    };
    // 1e308 still fits a double, so it meets the range message; 1e400 does not, and gets the
    // message for something that is no positive number. In SQL, 1e999 is read as infinity, which
    // the range check must refuse as well. The limits themselves are tested from just outside:
    // 36501 and -1 for the term, 101 for the discount.
    const Slucaj slucajevi[] = {
        {"a rate past the range", [](S::Zaglavlje& z) { z.kurs = QStringLiteral("1e308"); },
         QStringLiteral("Polje \"Kurs\" mora biti broj veći od nule i manji od 1.000.000.000.000.")},
        {"a rate past a double", [](S::Zaglavlje& z) { z.kurs = QStringLiteral("1e400"); },
         QStringLiteral("Polje \"Kurs\" mora biti broj veći od nule.")},
        {"a term past a hundred years", [](S::Zaglavlje& z) { z.rok = 36501; },
         QStringLiteral("Polje \"Rok plaćanja\" mora biti ceo broj od 0 do 36500.")},
        {"a negative term", [](S::Zaglavlje& z) { z.rok = -1; },
         QStringLiteral("Polje \"Rok plaćanja\" mora biti ceo broj od 0 do 36500.")},
        {"an import base past the range", [](S::Zaglavlje& z) { z.uvozOsn = 1e308; },
         QStringLiteral("Polje \"Osnovica za PDV prilikom uvoza\" ") + iznos},
        {"a quantity of 1e308", linija(QStringLiteral("t_kol = 1e308")), QStringLiteral("Stavka \"Vijak\": Polje \"KOLIČINA\" ") + iznos},
        {"a quantity of -1e308", linija(QStringLiteral("t_kol = -1e308")), QStringLiteral("Stavka \"Vijak\": Polje \"KOLIČINA\" ") + iznos},
        {"an infinite price", linija(QStringLiteral("t_nc = 1e999")), QStringLiteral("Stavka \"Vijak\": Polje \"NABAVNA\" ") + iznos},
        {"a discount past 100", linija(QStringLiteral("t_rab = 101")),
         QStringLiteral("Stavka \"Vijak\": Polje \"RABAT\" mora biti broj od -100 do 100.")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Transakcija t;  // each case's line change undone afterwards
        S::Zaglavlje z = zaglavlje(rUlaz);
        s.promeni(z);
        EXPECT_EQ(S::proveri(z), s.poruka);
        // The save fails while the outer transaction t is open. The count below can still be read
        // there, and ponisti then takes back the change of the work table, so the next case starts
        // from the valid row.
        EXPECT_THROW(S::snimi(z), GreskaIzuzetak);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 0);
        t.ponisti();
    }
    // A service line's price past the range.
    isprazni();
    trosak(1, 1e13, 0);
    // 1e13 is above the limit of 1e12. Service rows use their own column captions, here CENA_BP.
    EXPECT_EQ(S::proveri(zaglavlje(rTroskovi, false)), QStringLiteral("Stavka \"Prevoz\": Polje \"CENA_BP\" ") + iznos);
    // The oversized service row is still in its table, yet a goods receipt passes: only the table
    // that belongs to the kind of document is checked.
    EXPECT_TRUE(S::proveri(zaglavlje(rUlaz)).isEmpty());
    // A term of 1.000 days gives the due date 1.000 days after the document's date.
    stavka(a, 1, 10, 20);
    S::Zaglavlje z = zaglavlje(rUlaz);
    z.rok = 1000;
    const S::Rezultat r = S::snimi(z);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT d_val FROM dokumenti WHERE d_id = ?"), {r.id}).toString(),
              QDate(2024, 3, 10).addDays(1000).toString(Qt::ISODate));
}

// A change deletes and rewrites rows in several tables. The test makes one insert after another
// fail and expects the stored document, prices, stock and log to be exactly as they were before.
TEST_F(SnimanjeTest, AFailureInTheMiddleLeavesTheOldDocumentWhole) {
    const qint64 a = artikal();
    stavka(a, 10, 100, 150);
    S::Zaglavlje z = zaglavlje(rUlaz);
    z.upisCena = true;
    z.cenovnik = 1;
    const S::Rezultat prvi = S::snimi(z);
    // Run again after each failure. The highest id is taken along with the count, since a change
    // that deleted the old header and stored a new one would leave the count the same.
    const auto stanje = [&] {
        return QList<QVariantList>{red(QStringLiteral("SELECT count(*), max(d_id) FROM dokumenti")),
                                   red(QStringLiteral("SELECT count(*), sum(u_kol) FROM ulaz WHERE u_dok = ?"), {prvi.id}),
                                   red(QStringLiteral("SELECT k_potrazuje FROM kartice WHERE k_dok = ?"), {prvi.id}),
                                   red(QStringLiteral("SELECT c_1, c_2 FROM cene WHERE c_art = ?"), {a}),
                                   red(QStringLiteral("SELECT count(*) FROM log"))};
    };
    const auto pre = stanje();
    const auto zalihePre = stanjeZaliha();
    isprazni();
    // Quantity and prices all differ from the stored 10, 100 and 150, so any part of the change
    // that stayed behind would alter the snapshot or the stock.
    stavka(a, 3, 200, 300);
    z.mod = QStringLiteral("chg");
    z.stariId = prvi.id;
    // Read once for all rounds. It remains valid because each failed save must leave the header,
    // and with it the version, as it was.
    z.verzija = verzija(prvi.id);
    // Each step of the write in turn refuses its row.
    for (const char* tabela : {"kartice", "ulaz", "dokumenti", "log"}) {
        SCOPED_TRACE(tabela);
        // The trigger rejects the first insert into the chosen table, wherever in the save it
        // comes. It is dropped before the snapshot is compared and before the next round, so only
        // one table fails at a time.
        Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER kvar BEFORE INSERT ON ") + QString::fromLatin1(tabela) +
                    QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
        EXPECT_THROW(S::snimi(z), GreskaIzuzetak);
        Sql::izvrsi(QStringLiteral("DROP TRIGGER kvar"));
        EXPECT_EQ(stanje(), pre);
        EXPECT_EQ(stanjeZaliha(), zalihePre);
        // Depth 0 means that the failed save closed its own transaction. One left open would
        // swallow the following statements and the next round.
        EXPECT_EQ(Transakcija::dubina(), 0);
    }
    // A failure late in the write (the price list dropped meanwhile) too.
    z.cenovnik = 99;
    EXPECT_THROW(S::snimi(z), GreskaIzuzetak);
    EXPECT_EQ(stanje(), pre);
}

// stanjeZaliha is the stock as the saves have kept it and prebrojanoStanje the stock counted anew
// from the lines. They are compared after each kind of change, since errors in incremental updates
// build up from one save to the next.
TEST_F(SnimanjeTest, StockAfterSavesEqualsAFullRecount) {
    const qint64 a = artikal(), b = artikal(), c = artikal();
    stavka(a, 10, 100, 150);
    stavka(b, 4, 50, 60);
    const S::Rezultat u = S::snimi(zaglavlje(rUlaz));
    isprazni();
    stavka(a, 3, 0, 150);
    stavka(c, 2, 0, 10);
    S::Zaglavlje iz = zaglavlje(rIzlaz);
    iz.tipPdv = 6;
    const S::Rezultat i = S::snimi(iz);
    // At this point warehouse 1 holds 10 - 3 = 7 of a, 4 of b and -2 of c. Stock may go below
    // zero; an issue without a prior receipt is accepted.
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    // The issue moves to warehouse 2 and loses c; the receipt loses every quantity.
    isprazni();
    stavka(a, 1, 0, 150);
    iz.mod = QStringLiteral("chg");
    iz.stariId = i.id;
    iz.verzija = verzija(i.id);
    iz.magacin = 2;
    S::snimi(iz);
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    isprazni();
    S::Zaglavlje ul = zaglavlje(rUlaz);
    ul.mod = QStringLiteral("chg");
    ul.stariId = u.id;
    ul.verzija = verzija(u.id);
    // The work tables are empty, so this change stores a receipt with no lines. That is not
    // refused, and the old quantities of a and b have to be taken off the stock.
    S::snimi(ul);
    EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
    EXPECT_EQ(zaliha(a, 1).toDouble(), 0.0);
    EXPECT_EQ(zaliha(b, 1).toDouble(), 0.0);
    // Only the issue of 1 piece remains for a. It now belongs to warehouse 2, where nothing was
    // ever received, hence -1.
    EXPECT_EQ(zaliha(a, 2).toDouble(), -1.0);
}

// When broj still equals predlozeniBroj, the number is the program's proposal and may be replaced
// at the moment of writing. When they differ, it is the user's own choice.
TEST_F(SnimanjeTest, TheProposedNumberIsTakenInsideTheWrite) {
    stavka(artikal(), 1, 10, 20);
    S::Zaglavlje z = zaglavlje(rUlaz);
    z.broj = QStringLiteral("5");
    z.predlozeniBroj = z.broj;
    // Another instance stored 5 meanwhile.
    dokument(rUlaz, QStringLiteral("5"));
    // The number actually used comes back in the result, because it can differ from the one in the
    // header: 5 is taken, so the document gets 6.
    EXPECT_EQ(S::snimi(z).broj, QStringLiteral("6"));
    // A number the user typed stays as typed.
    z.broj = QStringLiteral("6");
    // predlozeniBroj is still 5, so 6 counts as typed and is kept, even though the previous save
    // has just used it. Duplicate numbers within a register are allowed, which the count of 2
    // confirms.
    EXPECT_EQ(S::snimi(z).broj, QStringLiteral("6"));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ? AND d_broj = '6'"), {rUlaz}), 2);
}

namespace {

// A work-order register with its three children: materials from warehouse 1, costs, and
// products into warehouse 2 (whose selling list is list 1).
class RadniNalogTest : public SnimanjeTest {
protected:
    void SetUp() override {
        SnimanjeTest::SetUp();
        rPro = registar("PRO", "RN", false, false, false);
        rMat = podregistar("I", "RNmat-", true, 1);
        rTro = podregistar("I", "RNusl-", false, 1);
        rPri = podregistar("U", "RNpro-", true, 2);
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 1 WHERE m_id = 2"));
        m1 = artikal();
        m2 = artikal();
        proizvod = artikal();
        // c_2 serves as the purchase price and c_1 as the selling price. One set of materials, 2
        // of m1 and 1 of m2, is worth 2 x 10 + 30 = 50 at purchase and 2 x 15 + 45 = 75 at selling
        // prices; the tests multiply these sums.
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_2 = 10, c_1 = 15 WHERE c_art = ?"), {m1});
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_2 = 30, c_1 = 45 WHERE c_art = ?"), {m2});
        Sql::izvrsi(QStringLiteral("UPDATE cene SET c_1 = 99 WHERE c_art = ?"), {proizvod});
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_por = 20"));
        sastavnica = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('S1', 'Sto', 1, ?)"),
                                {proizvod});
    }
    // A child register that moves stock (r_kol 1) but does not post to cards (r_kart 0). The
    // prefix doubles as the name, and mag becomes the warehouse its documents use.
    qint64 podregistar(const char* tip, const char* pref, bool rob, qint64 mag) {
        return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad, r_mag) "
                                         "VALUES (?, ?, ?, 1, 0, ?, ?, ?)"),
                          {QString::fromLatin1(pref), QString::fromLatin1(pref), QString::fromLatin1(tip), rob, rPro, mag});
    }
    // The quantity comes as text so that a test can also pass one beyond the range of a double,
    // such as 1e400. The order is opened on 1 March and closed on 9 March unless the test changes
    // it.
    S::RadniNalog nalog(const char* kolicina) const {
        S::RadniNalog n;
        n.mod = QStringLiteral("new");
        n.registar = rPro;
        n.partner = 1;
        n.broj = QStringLiteral("7");
        n.otvoren = QDate(2024, 3, 1);
        n.zatvoren = QDate(2024, 3, 9);
        n.proizvod = proizvod;
        n.sastavnica = sastavnica;
        n.kolicina = QByteArray(kolicina).toDouble();
        n.napomena = QStringLiteral("hitno 'A'");
        n.vreme = QStringLiteral("11:00:00");
        return n;
    }
    // The rows of one bill, scaled: 2 of m1, 1 of m2 and a service of 50. The prices in the goods
    // rows are 0 on purpose, since the expected line values can then come only from the price
    // lists.
    void materijali(double puta) {
        isprazni();
        stavka(m1, 2 * puta, 0, 0);
        stavka(m2, 1 * puta, 0, 0);
        trosak(1 * puta, 50, 0);
    }
    qint64 rPro = 0, rMat = 0, rTro = 0, rPri = 0, m1 = 0, m2 = 0, proizvod = 0, sastavnica = 0;
};

}  // namespace

// One order is saved three times: new, then with quantity and materials doubled and no closing
// date, then closed with the materials back to one set. Unlike an ordinary document, which gets a
// new id at each change, the order and its three children keep theirs.
TEST_F(RadniNalogTest, NewOrderAndAChangeOfItsQuantity) {
    struct Korak {
        const char* kolicina;
        double puta;          // the material and cost rows, as the bill scales them
        QDate zatvoren;
        double jedinicna;
    };
    // Unit cost is materials plus services divided by the quantity. First (50 + 50) / 5 = 20, then
    // (100 + 100) / 10 = 20, and last (50 + 50) / 10 = 10, where the quantity stays but the
    // consumption is halved.
    const Korak koraci[] = {{"5", 1, QDate(2024, 3, 9), 20}, {"10", 2, QDate(), 20}, {"10", 1, QDate(2024, 3, 20), 10}};
    S::RezultatNaloga prvi;
    for (const Korak& k : koraci) {
        SCOPED_TRACE(k.kolicina);
        materijali(k.puta);
        S::RadniNalog n = nalog(k.kolicina);
        n.zatvoren = k.zatvoren;
        // An order id of 0 means that nothing is saved yet, so the first round creates the order
        // and the later ones change it, each with the version left by the round before.
        if (prvi.nalog) {
            n.mod = QStringLiteral("chg");
            n.nalogId = prvi.nalog;
            n.verzija = verzija(prvi.nalog);
        }
        const S::RezultatNaloga r = S::snimiNalog(n);
        if (!prvi.nalog) prvi = r;
        // A change keeps the four documents.
        EXPECT_EQ((QList<qint64>{r.nalog, r.materijal, r.troskovi, r.prijem}),
                  (QList<qint64>{prvi.nalog, prvi.materijal, prvi.troskovi, prvi.prijem}));
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 4);
        EXPECT_DOUBLE_EQ(r.jedinicnaCena, k.jedinicna);
        const double kol = QByteArray(k.kolicina).toDouble();
        // The product's line takes the computed unit cost as its purchase price, 99 from the
        // selling list and the article's VAT of 20. Its date is the opening date, even though the
        // header of the same receipt carries the closing date.
        EXPECT_EQ(red(QStringLiteral("SELECT u_art, u_kol, u_ncena, u_pcena, u_mag, u_dat, u_por FROM ulaz WHERE u_dok = ?"), {r.prijem}),
                  (QVariantList{proizvod, kol, k.jedinicna, 99.0, 2, QStringLiteral("2024-03-01"), 20.0}));
        EXPECT_EQ(red(QStringLiteral("SELECT count(*), sum(i_kol * i_ncena), sum(i_kol * i_pcena) FROM izlaz WHERE i_dok = ?"), {r.materijal}),
                  (QVariantList{2, 50 * k.puta, 75 * k.puta}));
        EXPECT_EQ(red(QStringLiteral("SELECT count(*), sum(u_kol * u_cena) FROM usluge WHERE u_dok = ?"), {r.troskovi}),
                  (QVariantList{1, 50 * k.puta}));
        // The stored value of the two issues is the production cost.
        EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT sum(nv + pv) FROM dokumentvrednost WHERE dok IN (?, ?)"),
                                       {r.materijal, r.troskovi})
                             .toDouble(),
                         k.jedinicna * kol);
        // Headers: the receipt on the closing date, everything on the order's values.
        const QVariant zat = k.zatvoren.isValid() ? QVariant(k.zatvoren.toString(Qt::ISODate)) : QVariant();
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_id, d_dat, d_dat2, d_val, d_datpdv, d_nad, d_izrkol, d_plankol, "
                                                 "d_nap, d_broj, d_real, d_mag FROM dokumenti ORDER BY d_id"));
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            SCOPED_TRACE(id);
            // The receipt's date is the closing date, so it is NULL while the order is open. A
            // NULL from the driver may carry a column type, so it is turned into a plain
            // QVariant() before comparing.
            EXPECT_EQ(q.value(1).isNull() ? QVariant() : q.value(1), id == r.prijem ? zat : QVariant(QStringLiteral("2024-03-01")));
            EXPECT_EQ(q.value(2).isNull() ? QVariant() : q.value(2), zat);
            EXPECT_EQ(q.value(3).isNull() ? QVariant() : q.value(3), zat);
            EXPECT_EQ(q.value(4).toString(), QStringLiteral("2024-03-01"));
            EXPECT_EQ(q.value(5).toLongLong(), id == r.nalog ? 0 : r.nalog);
            // The produced quantity is written to all four headers, the planned one only to the
            // order itself.
            EXPECT_EQ(q.value(6).toDouble(), kol);
            EXPECT_EQ(q.value(7).toDouble(), id == r.nalog ? kol : 0.0);
            EXPECT_EQ(q.value(8).toString(), QStringLiteral("hitno ~A~"));
            EXPECT_EQ(q.value(10).toInt(), 1);
        }
        // Materials out of warehouse 1, the product into warehouse 2; nothing on cards or in the log.
        EXPECT_EQ(zaliha(m1, 1).toDouble(), -2 * k.puta);
        EXPECT_EQ(zaliha(proizvod, 2).toDouble(), kol);
        EXPECT_EQ(stanjeZaliha(), prebrojanoStanje());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 0);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM log")), 0);
    }
}

// Both the order's own values and the setup of its registers are checked. The register must have
// exactly one usable child of each kind, so a missing warehouse and a second material register
// lead to the same message.
TEST_F(RadniNalogTest, RefusalsBeforeAnythingIsWritten) {
    materijali(1);
    struct Slucaj {
        const char* opis;
        std::function<void(S::RadniNalog&)> promeni;
        const char* poruka;
    };
    const Slucaj slucajevi[] = {
        {"no client", [](S::RadniNalog& n) { n.partner = 0; }, "Morate izabrati partnera!"},
        {"no product", [](S::RadniNalog& n) { n.proizvod = 0; }, "Morate izabrati proizvod!"},
        {"no bill", [](S::RadniNalog& n) { n.sastavnica = 0; }, "Morate izabrati sastavnicu!"},
        {"quantity 0", [](S::RadniNalog& n) { n.kolicina = 0; }, "Polje \"Količina\" mora biti broj veći od nule."},
        {"quantity that is no number", [](S::RadniNalog& n) { n.kolicina = std::nan(""); },
         "Polje \"Količina\" mora biti broj veći od nule."},
        {"a child without its warehouse",
         [this](S::RadniNalog&) { Sql::izvrsi(QStringLiteral("UPDATE registratori SET r_mag = 0 WHERE r_id = ?"), {rPri}); },
         "Registrator radnog naloga mora imati po jedan registrator utroška materijala, utroška usluga i prijema gotovih "
         "proizvoda, svaki sa svojim magacinom i cenovnicima!"},
        {"two material registers",
         [this](S::RadniNalog&) { podregistar("I", "RNmat2-", true, 1); },
         "Registrator radnog naloga mora imati po jedan registrator utroška materijala, utroška usluga i prijema gotovih "
         "proizvoda, svaki sa svojim magacinom i cenovnicima!"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Transakcija t;  // each case's register change undone afterwards
        S::RadniNalog n = nalog("5");
        s.promeni(n);
        EXPECT_EQ(S::proveriNalog(n), QString::fromUtf8(s.poruka));
        EXPECT_THROW(S::snimiNalog(n), GreskaIzuzetak);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 0);
        t.ponisti();
    }
    // The undone transactions must have restored the registers, so the unchanged order passes
    // again. This also shows that the refusals came from the changes and not from the setup.
    EXPECT_TRUE(S::proveriNalog(nalog("5")).isEmpty());
}

// The counterpart of the range test for ordinary documents. The limit applies to the order's
// quantity and to both work tables, since an order reads materials and services together.
TEST_F(RadniNalogTest, NumbersOutOfRangeAreRefusedBeforeAnythingIsWritten) {
    materijali(1);
    const QString iznos = QStringLiteral("mora biti broj manji od 1.000.000.000.000 po apsolutnoj vrednosti.");
    struct Slucaj {
        const char* opis;
        const char* kolicina;
        // Left empty when the case changes only the order's quantity. Otherwise it runs inside the
        // transaction, and ponisti removes its effect before the next case.
        QString izmena;  // a statement over the work tables
        QString poruka;
    };
    const Slucaj slucajevi[] = {
        {"an order quantity of 1e308", "1e308", {}, QStringLiteral("Polje \"Količina\" ") + iznos},
        {"an order quantity past a double", "1e400", {}, QStringLiteral("Polje \"Količina\" mora biti broj veći od nule.")},
        {"a material quantity of 1e308", "5", QStringLiteral("UPDATE %1 SET t_kol = 1e308, t_naz = 'Lim'").arg(ui()),
         QStringLiteral("Stavka \"Lim\": Polje \"KOLIČINA\" ") + iznos},
        {"an infinite cost price", "5", QStringLiteral("UPDATE %1 SET d_cen = 1e999").arg(dod()),
         QStringLiteral("Stavka \"Prevoz\": Polje \"CENA\" ") + iznos},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        Transakcija t;  // each case's change undone afterwards
        if (!s.izmena.isEmpty()) Sql::izvrsi(s.izmena);
        const S::RadniNalog n = nalog(s.kolicina);
        EXPECT_EQ(S::proveriNalog(n), s.poruka);
        EXPECT_THROW(S::snimiNalog(n), GreskaIzuzetak);
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 0);
        t.ponisti();
    }
    EXPECT_TRUE(S::proveriNalog(nalog("5")).isEmpty());
}

// The box lists the documents linked to one receipt with their values and a total. The cases build
// on each other: nothing is undone between them, so their order matters.
TEST_F(SnimanjeTest, LinkedDocumentsBoxAndLinking) {
    const qint64 rT = registar("U", "T", true, true, false);
    const qint64 prijem = dokument(rUlaz, QStringLiteral("1"));
    const qint64 ostali = dokument(rUlaz, QStringLiteral("2"));
    EXPECT_EQ(Izbor::pregledVezanih(prijem), QString());  // nothing linked: no box
    const qint64 t7 = dokument(rT, QStringLiteral("7"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), prijem);
    usluga(t7, 1, 100);
    usluga(t7, 2, 25);
    const qint64 t9 = dokument(rT, QStringLiteral("9"));
    usluga(t9, 3, 10);
    // T8 is linked but has no lines, and it must not appear in any of the expected texts. The
    // document T5 after it has a value but belongs to the other receipt, so its 999 must stay out
    // of the total.
    dokument(rT, QStringLiteral("8"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), prijem);  // no lines
    usluga(dokument(rT, QStringLiteral("5"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), ostali), 1, 999);
    struct Slucaj {
        const char* opis;
        std::function<void()> pre;
        QString tekst;
    };
    const QString crta = QStringLiteral("\n-----------------------------\n");
    // T7 is 1 x 100 + 2 x 25 = 150, and T9 adds 3 x 10 = 30. The second document numbered 9 is
    // worth 1234.50 and is added to the same line: 30 + 1234.50 = 1264.50, for a total of 1414.50.
    const Slucaj slucajevi[] = {
        {"one linked document with two lines", [] {}, QStringLiteral("Povezani dokumenti : \nT7 = 150,00") + crta + QStringLiteral("150,00")},
        {"a second one linked by the pick", [&] { Izbor::vezi(t9, verzija(t9), prijem, verzija(prijem)); },
         QStringLiteral("Povezani dokumenti : \nT7 = 150,00\nT9 = 30,00") + crta + QStringLiteral("180,00")},
        {"two documents of one number show as one line",
         [&] {
             usluga(dokument(rT, QStringLiteral("9"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), prijem), 1,
                    1234.5);
         },
         QStringLiteral("Povezani dokumenti : \nT7 = 150,00\nT9 = 1.264,50") + crta + QStringLiteral("1.414,50")},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        s.pre();
        EXPECT_EQ(Izbor::pregledVezanih(prijem), s.tekst);
    }
    // A document never saved cannot be linked to; a stored one starts the pick.
    P::IzborAktivan = false;
    // The refusal comes back as text and must leave IzborAktivan off. Success returns an empty
    // text, switches it on and sets the mode to vezivanje. The flag is global, so it is cleared
    // before this check.
    EXPECT_EQ(Izbor::zapocniVezivanje(QStringLiteral("new")), QStringLiteral("Morate prethodno snimiti ovaj dokument!"));
    EXPECT_FALSE(P::IzborAktivan);
    EXPECT_EQ(Izbor::zapocniVezivanje(QStringLiteral("chg")), QString());
    EXPECT_TRUE(P::IzborAktivan);
    EXPECT_EQ(P::IzborMod, QStringLiteral("vezivanje"));
}

// A picture of the linked-documents box: run with RAVO_SNIMCI=<folder> (under a real
// display server, e.g. xvfb-run); skipped otherwise.
TEST_F(SnimanjeTest, SnimakVezanih) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    const qint64 rT = registar("U", "T", true, true, false);
    const qint64 prijem = dokument(rUlaz, QStringLiteral("1"));
    const qint64 t7 = dokument(rT, QStringLiteral("7"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), prijem);
    usluga(t7, 1, 100);
    usluga(t7, 2, 25);
    usluga(dokument(rT, QStringLiteral("9"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), prijem), 3, 10);
    // Real message boxes replace the test's own dialogs for this one call, because only a box on
    // the screen can be photographed.
    QtDijalozi pravi;
    Dijalozi::postavi(&pravi);
    bool snimljeno = false;
    // The timer must be started before poruka, which blocks while the modal box is open. The box
    // runs its own event loop, so the timer still fires there, saves the picture and then clicks
    // OK to let poruka return.
    QTimer::singleShot(300, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            snimljeno = box->grab().save(folder + QStringLiteral("/vezani.png"));
            box->button(QMessageBox::Ok)->click();
        }
    });
    pravi.poruka(Izbor::pregledVezanih(prijem), Dijalozi::Dugmad::OK, QString());
    // pravi is a local object, so the fixture's dialogs have to be put back before it goes out of
    // scope; otherwise the registered pointer would outlive it.
    Dijalozi::postavi(&dijalozi);
    EXPECT_TRUE(snimljeno);
}
