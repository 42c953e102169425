// Storno: the negated copy of a document and of the documents linked to it.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/Sema.h"
#include "stock/Storno.h"
#include "stock/Zalihe.h"

#include <QDate>
#include <QSqlQuery>

namespace {
// The tests share one pattern: build documents with the base class's helpers, call
// Funkcije::StornirajDokument, then compare database rows and the messages collected in dijalozi.
// The call returns the id of the copy it wrote, or 0 when it wrote none, so a result above 0 means
// success.
class StornoTest : public ZaliheTest {
protected:
    // The copy is dated on the day it is made, so its expected date has to be computed; the ISO
    // form matches the text stored in the date columns.
    static QString danas() { return QDate::currentDate().toString(Qt::ISODate); }
    // The query must hold exactly one placeholder, which takes the id, and should select a single
    // value.
    static QVariant polje(const char* upit, qint64 id) { return Sql::vrednost(QString::fromUtf8(upit), {id}); }
};
}  // namespace

// The reference case: each column copied is checked against a document whose fields were filled
// with telling values. Stock goes 10 received, 5 issued, leaving 5, and back to 10 once the copy's
// line of -5 counts.
TEST_F(StornoTest, IssueNumberTwelveAndItsCopy) {
    const qint64 a = artikal();
    ulaz(dokument(rUlaz, QStringLiteral("1"), QStringLiteral("2023-01-10")), a, 1, 10.0, 60, 0, 0, QStringLiteral("2023-01-10"));
    const qint64 d = dokument(rIzlaz, QStringLiteral("12"), QStringLiteral("2023-02-01"));
    // The note mixes quotes, a tilde and a non-ASCII letter, so it comes through whole only if the
    // copying treats it as data and not as part of an SQL text. The due date is set apart from the
    // document's date because the copy keeps it while the other dates become today's.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nap = ?, d_broj2 = 'B2', d_kurs = 117.2, d_tippdv = NULL, "
                               "d_val = '2023-03-01' WHERE d_id = ?"),
                {QStringLiteral("Napomena sa ' Š ~ \"x\""), d});
    // Price, rebate, tax and tax type all differ, so a copy that mixed up two columns would fail
    // below.
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_por, i_tippdv) "
                               "VALUES (?, ?, 1, '2023-02-01', 5, 60, 100, 10, 20, 6)"),
                {d, a});
    kartica(d, 500, 0);
    // Stock is read only after this recount, since the issue line above was written by plain SQL:
    // 10 - 5 = 5.
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    ASSERT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 5);

    // The copy is a new row, so its id must be above that of the document it cancels.
    const qint64 s = Funkcije::StornirajDokument(d);
    ASSERT_GT(s, d);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    QSqlQuery h = Sql::izvrsi(QStringLiteral("SELECT d_broj, d_reg, d_dat, d_datpdv, d_val, d_nap, d_broj2, d_kurs, d_tippdv, "
                                             "d_proc, d_real FROM dokumenti WHERE d_id = ?"),
                              {s});
    ASSERT_TRUE(h.next());
    // The copy's number is the original's with "s" appended: "12" gives "12s".
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("12s"));
    EXPECT_EQ(h.value(1).toLongLong(), rIzlaz);
    EXPECT_EQ(h.value(2).toString(), danas());
    EXPECT_EQ(h.value(3).toString(), danas());
    EXPECT_EQ(h.value(4).toString(), QStringLiteral("2023-03-01"));
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("Napomena sa ' Š ~ \"x\""));
    EXPECT_EQ(h.value(6).toString(), QStringLiteral("B2"));
    EXPECT_DOUBLE_EQ(h.value(7).toDouble(), 117.2);
    // The original holds NULL here. A NULL value also converts to 0, so this accepts either a
    // stored 0 or a NULL in the copy.
    EXPECT_EQ(h.value(8).toLongLong(), 0);
    // The copy belongs to the process that made it, not to whatever the original carried.
    EXPECT_EQ(h.value(9).toLongLong(), Promenljive::ProcesID);
    EXPECT_EQ(h.value(10).toInt(), 1);
    QSqlQuery l = Sql::izvrsi(QStringLiteral("SELECT i_kol, i_pcena, i_rab, i_por, i_tippdv, i_dat, i_mag FROM izlaz "
                                             "WHERE i_dok = ?"),
                              {s});
    ASSERT_TRUE(l.next());
    // Only the quantity changes sign. Price, rebate and tax rate stay positive, because negating
    // them as well would turn the line's value positive again.
    EXPECT_DOUBLE_EQ(l.value(0).toDouble(), -5);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 100);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 10);
    EXPECT_DOUBLE_EQ(l.value(3).toDouble(), 20);
    EXPECT_EQ(l.value(4).toLongLong(), 6);
    EXPECT_EQ(l.value(5).toString(), danas());
    // One line in the original, so exactly one in the copy.
    EXPECT_FALSE(l.next());
    QSqlQuery k = Sql::izvrsi(QStringLiteral("SELECT k_duguje, k_potrazuje, k_opis, k_dat, k_nap FROM kartice WHERE k_dok = ?"),
                              {s});
    ASSERT_TRUE(k.next());
    // The card entry has no quantity to carry the sign, so the amount itself is negated and stays
    // on its own side: 500 debit becomes -500 debit, not 500 credit.
    EXPECT_DOUBLE_EQ(k.value(0).toDouble(), -500);
    EXPECT_DOUBLE_EQ(k.value(1).toDouble(), 0);
    // The description is built from the register's prefix and the copy's own number, "IZ" and
    // "12s".
    EXPECT_EQ(k.value(2).toString(), QStringLiteral("IZ12s"));
    EXPECT_EQ(k.value(3).toString(), danas());
    // Passes for NULL and for empty text alike, since Qt compares a null string equal to an empty
    // one.
    EXPECT_EQ(k.value(4).toString(), QString());
    // The follow-up: stock recounted, the copy's issue line priced by the walk.
    EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 10);
    EXPECT_DOUBLE_EQ(cenaIzlaza(s, a), 60);

    // Neither the document again nor its copy: each refused with its message, nothing written.
    const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    // The order of the two calls matters for the list of messages below: d is refused for having a
    // copy, s for being one. No message was shown before these calls, so the list holds just these
    // two.
    EXPECT_EQ(Funkcije::StornirajDokument(d), 0);
    EXPECT_EQ(Funkcije::StornirajDokument(s), 0);
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList({QStringLiteral("Dokument je već storniran dokumentom IZ12s. Storno nije zapisan."),
                           QStringLiteral("Dokument je storno dokumenta IZ12 i ne može se stornirati. Storno nije zapisan.")}));
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), dokumenata);
    // The original's entry and its copy's.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice")), 2);
    EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 10);
}

// Copies written before a copy kept its link to the document it cancels are found by their
// number when the start adds the link: the cancelled document's number followed by "s", in
// its own register.
TEST_F(StornoTest, AnEarlierDatabasesCopyIsKnownByItsNumberInItsOwnRegister) {
    struct Slucaj {
        const char* opis;
        const char* broj;           // the document cancelled
        // The first value is a switch and not a register id: 0 puts the document in rIzlaz, the
        // register of the cancelled one, and anything else in rUsluge. A null number is stored as
        // NULL, unlike "", which stays an empty text.
        QList<QPair<qint64, const char*>> ostali;  // other documents: register, number
        const char* odbijanje;      // null: cancelled
    };
    // The match is on the whole number within one register, ignoring case: "9" is matched by "9S",
    // while "10" is matched by neither "10ss" nor "100s", as only "10s" would do. For "s" the
    // number before the suffix is empty, and both an empty and a NULL number count as that
    // original. "7s" without a "7" is an ordinary document.
    const Slucaj slucajevi[] = {
        {"a number ending in s without its original", "7s", {}, nullptr},
        {"a copy of a document without a number", "s", {{0, ""}}, "Dokument je storno dokumenta IZ i ne može se stornirati. Storno nije zapisan."},
        {"a copy of a document whose number is none", "s", {{0, nullptr}}, "Dokument je storno dokumenta IZ i ne može se stornirati. Storno nije zapisan."},
        {"the same numbers in another register", "8", {{1, "8s"}}, nullptr},
        {"the copy in capitals", "9", {{0, "9S"}}, "Dokument je već storniran dokumentom IZ9S. Storno nije zapisan."},
        {"a number with a part after it", "12/B", {{0, "12/Bs"}}, "Dokument je već storniran dokumentom IZ12/Bs. Storno nije zapisan."},
        {"a number that only begins alike", "10", {{0, "10ss"}, {0, "100s"}}, nullptr},
    };
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.opis);
        // Each case starts with no documents, or the numbers of an earlier case could be taken for
        // originals or copies in this one.
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti"));
        // The database as the earlier version left it: no link column.
        Sql::izvrsi(QStringLiteral("DROP INDEX dokumenti_storno"));
        // SQLite refuses to drop a column that an index still uses, which is why the index goes
        // first.
        Sql::izvrsi(QStringLiteral("ALTER TABLE dokumenti DROP COLUMN d_storno"));
        // These are inserted while the link column is absent, so nothing but their numbers can
        // tell which is a copy. They also go in before the document to be cancelled, so a copy is
        // found even when it was entered ahead of its original.
        for (const auto& o : c.ostali) {
            const qint64 id = dokument(o.first ? rUsluge : rIzlaz, QString::fromUtf8(o.second));
            if (!o.second) Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_broj = NULL WHERE d_id = ?"), {id});
        }
        const qint64 d = dokument(rIzlaz, QString::fromUtf8(c.broj));
        // Must come after all documents are in: the links are worked out from the numbers when the
        // column is added. The result names what was added as table.column, and nothing else may
        // have been missing.
        const Sema::Dopuna dodato = Sema::dopuni();
        ASSERT_EQ(dodato.kolone, QStringList{QStringLiteral("dokumenti.d_storno")});
        // Drops the messages of earlier cases, so that the checks below see this case's alone.
        dijalozi.prikazano.clear();
        const qint64 s = Funkcije::StornirajDokument(d);
        if (c.odbijanje) {
            EXPECT_EQ(s, 0);
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{QString::fromUtf8(c.odbijanje)});
        } else {
            EXPECT_GT(s, d);
            EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
        }
    }
}

// Once the link is kept, a number never makes a copy: documents typed as "9" and "9s" are
// two documents, each cancelled on its own, and the copy of each knows its own document.
TEST_F(StornoTest, ANumberEndingInSIsNoCopyOfTheDocumentBeforeIt) {
    // The copy of d is numbered "9s", the very number e already has, and the copy of e becomes
    // "9ss". Numbers therefore cannot tell e from the copy of d; only the stored link can.
    const qint64 d = dokument(rIzlaz, QStringLiteral("9"));
    const qint64 e = dokument(rIzlaz, QStringLiteral("9s"));
    const qint64 sd = Funkcije::StornirajDokument(d);
    const qint64 se = Funkcije::StornirajDokument(e);
    EXPECT_GT(sd, e);
    EXPECT_GT(se, sd);
    EXPECT_TRUE(dijalozi.prikazano.isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Funkcije::StornirajDokument(d), 0);
    EXPECT_EQ(Funkcije::StornirajDokument(e), 0);
    // This copy shares its number with e, yet the refusal has to name IZ9 as its original.
    EXPECT_EQ(Funkcije::StornirajDokument(sd), 0);
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList({QStringLiteral("Dokument je već storniran dokumentom IZ9s. Storno nije zapisan."),
                           QStringLiteral("Dokument je već storniran dokumentom IZ9ss. Storno nije zapisan."),
                           QStringLiteral("Dokument je storno dokumenta IZ9 i ne može se stornirati. Storno nije zapisan.")}));
}

TEST_F(StornoTest, KindsOfDocuments) {
    struct Slucaj {
        const char* naziv;
        qint64 reg;
        bool kartica;              // the document has a card entry
        // Selects both how the lines are built and how the copy is checked: "ulaz" and "prenos"
        // have branches of their own, any other value is handled as services.
        const char* linije;        // table of the copied lines
        double duguje, potrazuje;  // the copy's card entry, when there is one
        // A card entry is copied only when the document has one and its register keeps cards. The
        // third case has an entry in a register without cards, and its copy must get none.
        bool kopijaKartice;
    };
    const qint64 rBezKartice = registar("U", "UB", true, false, true);
    const Slucaj slucajevi[] = {
        {"ulaz robe", rUlaz, true, "ulaz", 0, -300, true},
        {"ulaz bez stavke kartice", rUlaz, false, "ulaz", 0, 0, false},
        {"registar bez kartice", rBezKartice, true, "ulaz", 0, 0, false},
        {"prenos", rPrenos, false, "prenos", 0, 0, false},
        {"usluge", rUsluge, true, "usluge", -300, 0, true},
    };
    int sledeci = 5;
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.naziv);
        const qint64 a = artikal();
        // Each document its own number: a register never holds two of one number.
        const qint64 d = dokument(c.reg, QString::number(sledeci++), QStringLiteral("2024-01-05"), 1, 2);
        const QString linije = QString::fromLatin1(c.linije);
        if (linije == QLatin1String("ulaz")) {
            ulaz(d, a, 1, 6.0, 50, 10, 2.5);
        } else if (linije == QLatin1String("prenos")) {
            // A transfer takes 4 out of warehouse 1 and puts 4 into warehouse 2. Nothing was
            // received before, so the stocks are -4 and 4 until the copy's lines of -4 bring both
            // to 0.
            izlaz(d, a, 1, 4.0, 50, 50);
            ulaz(d, a, 2, 4.0, 50);
        } else {
            usluga(d, 3, 100, 60);
        }
        // Services are entered as 300 debit and the other kinds as 300 credit, so the cases cover
        // negation on both sides of the card.
        if (c.kartica) kartica(d, c.reg == rUsluge ? 300 : 0, c.reg == rUsluge ? 0 : 300);
        const qint64 s = Funkcije::StornirajDokument(d);
        ASSERT_GT(s, 0);
        if (linije == QLatin1String("ulaz")) {
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT u_kol, u_ncena, u_rab, u_tro FROM ulaz WHERE u_dok = ?"), {s});
            ASSERT_TRUE(q.next());
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), -6);
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 50);
            EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 10);
            EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2.5);
        } else if (linije == QLatin1String("prenos")) {
            EXPECT_DOUBLE_EQ(polje("SELECT i_kol FROM izlaz WHERE i_dok = ? AND i_mag = 1", s).toDouble(), -4);
            EXPECT_DOUBLE_EQ(polje("SELECT u_kol FROM ulaz WHERE u_dok = ? AND u_mag = 2", s).toDouble(), -4);
            EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 0);
            EXPECT_DOUBLE_EQ(zaliha(a, 2).toDouble(), 0);
        } else {
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT u_kol, u_cena, u_porizn, u_osnpdv, u_por FROM usluge WHERE u_dok = ?"),
                                      {s});
            ASSERT_TRUE(q.next());
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), -3);
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 100);
            // Tax and base are amounts for the whole line, 3 * 100 = 300 and 20 % of it = 60, so
            // they change sign with the quantity; the unit price and the rate do not.
            EXPECT_DOUBLE_EQ(q.value(2).toDouble(), -60);
            EXPECT_DOUBLE_EQ(q.value(3).toDouble(), -300);
            EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 20);
        }
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM kartice WHERE k_dok = ?"), {s}), c.kopijaKartice ? 1 : 0);
        if (c.kopijaKartice) {
            EXPECT_DOUBLE_EQ(polje("SELECT k_duguje FROM kartice WHERE k_dok = ?", s).toDouble(), c.duguje);
            EXPECT_DOUBLE_EQ(polje("SELECT k_potrazuje FROM kartice WHERE k_dok = ?", s).toDouble(), c.potrazuje);
        }
    }
    // None of these documents has others linked to it, so no case may show a message.
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
}

// The costs on the receipt's lines equal the two cost documents: 10 * 6 + 5 * 4 = 80, and 1 * 50 +
// 3 * 10 = 80. Cancelling the receipt alone would leave that 80 standing, so the linked documents
// must be cancelled with it.
TEST_F(StornoTest, ReceiptWithTwoCostDocuments) {
    const qint64 a = artikal(), b = artikal();
    const qint64 p = dokument(rUlaz, QStringLiteral("7"), QStringLiteral("2024-01-05"));
    ulaz(p, a, 1, 10.0, 30, 0, 6);
    ulaz(p, b, 1, 5.0, 20, 0, 4);
    kartica(p, 0, 400);
    // The last argument is the receipt's id, stored in d_nad; that column is what makes the
    // document a linked one.
    const qint64 t1 = dokument(rTroskovi, QStringLiteral("3"), QStringLiteral("2024-01-06"), 1, 0, QStringLiteral("11:00:00"), p);
    usluga(t1, 1, 50);
    kartica(t1, 0, 50);
    const qint64 t2 = dokument(rTroskovi, QStringLiteral("4"), QStringLiteral("2024-01-06"), 1, 0, QStringLiteral("11:00:00"), p);
    usluga(t2, 3, 10);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));

    const qint64 s = Funkcije::StornirajDokument(p);
    ASSERT_GT(s, 0);
    // The two cost documents first, each copied once, linked to the same receipt.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {rTroskovi}), 4);
    // The smaller ids show that the cost copies were written before the receipt's. Their d_nad is
    // still p, the original receipt, and not its copy s.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ? AND d_nad = ? AND d_broj IN ('3s', '4s') "
                                  "AND d_id < ?"),
                   {rTroskovi, p, s}),
              2);
    // 50 + 30 - 50 - 30 = 0. total() also gives 0 when there are no rows, so this means something
    // only together with the counts above.
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT total(u_kol * u_cena) FROM usluge JOIN dokumenti ON d_id = u_dok "
                                                  "WHERE d_nad = ?"),
                                   {p})
                         .toDouble(),
                     0);
    // The receipt and its copy net to zero in quantity and value.
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT total(u_kol * (u_ncena - u_ncena * u_rab / 100 + u_tro)) FROM ulaz "
                                                  "WHERE u_dok IN (?, ?)"),
                                   {p, s})
                         .toDouble(),
                     0);
    EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 0);
    EXPECT_DOUBLE_EQ(zaliha(b, 1).toDouble(), 0);
    // One message lists all the linked documents, however many there are.
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(dijalozi.prikazano[0].tekst, QStringLiteral("Za ovaj dokument vezani su :\r\nTR3\r\nTR4\r\n"
                                                          "Program je automatski stornirao i vezane dokumente."));
    EXPECT_EQ(dijalozi.prikazano[0].dugmad, Dijalozi::Dugmad::OK);

    // A later storno of the receipt is refused and writes nothing.
    dijalozi.prikazano.clear();
    // The refusal must come before the linked documents are touched, or the cost documents would
    // be copied a second time; the counts of 4 and 2 below would show it.
    EXPECT_EQ(Funkcije::StornirajDokument(p), 0);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Dokument je već storniran dokumentom UL7s. Storno nije zapisan.")});
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {rTroskovi}), 4);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {rUlaz}), 2);
}

// When the receipt is cancelled three documents are linked to it: t1, its copy and t2. The first
// two must be passed over, t1 because it has a copy and the copy because it is one.
TEST_F(StornoTest, ALinkedDocumentCancelledBeforeIsNotCancelledAgain) {
    const qint64 a = artikal();
    const qint64 p = dokument(rUlaz, QStringLiteral("7"), QStringLiteral("2024-01-05"));
    ulaz(p, a, 1, 10.0, 30);
    const qint64 t1 = dokument(rTroskovi, QStringLiteral("3"), QStringLiteral("2024-01-06"), 1, 0, QStringLiteral("11:00:00"), p);
    usluga(t1, 1, 50);
    const qint64 t2 = dokument(rTroskovi, QStringLiteral("4"), QStringLiteral("2024-01-06"), 1, 0, QStringLiteral("11:00:00"), p);
    usluga(t2, 3, 10);
    // The first cost document cancelled alone: its copy stays linked to the receipt.
    ASSERT_GT(Funkcije::StornirajDokument(t1), 0);
    // Cancelling a linked document does not reach up to the receipt, so there is nothing to
    // report.
    EXPECT_TRUE(dijalozi.prikazano.isEmpty());
    ASSERT_GT(Funkcije::StornirajDokument(p), 0);
    // Only the second cost document is cancelled with the receipt, and only it is named.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ? AND d_broj = '3s'"), {rTroskovi}), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ? AND d_broj = '4s'"), {rTroskovi}), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {rTroskovi}), 4);
    // Every cost document is offset exactly once: 80 - 50 - 30 = 0. A second copy of the first
    // would give -50.
    EXPECT_DOUBLE_EQ(Sql::vrednost(QStringLiteral("SELECT total(u_kol * u_cena) FROM usluge JOIN dokumenti ON d_id = u_dok "
                                                  "WHERE d_nad = ?"),
                                   {p})
                         .toDouble(),
                     0);
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Za ovaj dokument vezani su :\r\nTR4\r\n"
                                                              "Program je automatski stornirao i vezane dokumente.")});
}

TEST_F(StornoTest, LinksInACircleAndMissingDocuments) {
    const qint64 x = dokument(rUsluge, QStringLiteral("1"));
    const qint64 y = dokument(rUsluge, QStringLiteral("2"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), x);
    // The circle needs a second step, because y has no id yet when x is inserted. After this each
    // document is linked to the other.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nad = ? WHERE d_id = ?"), {y, x});
    EXPECT_GT(Funkcije::StornirajDokument(x), 0);
    // Two documents and one copy of each. Following the links without remembering what was already
    // visited would not come to an end here.
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), 4);

    const qint64 pre = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    // An id that matches no document gives 0 and writes no row.
    EXPECT_EQ(Funkcije::StornirajDokument(987654), 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM dokumenti")), pre);
}

// Cancelling writes several documents one after another, and all of it must be undone together.
// The failure is placed late, on the receipt's card entry, when the cost document's copy is
// already in the tables.
TEST_F(StornoTest, AFailureMidwayLeavesNothing) {
    const qint64 a = artikal();
    const qint64 p = dokument(rUlaz, QStringLiteral("7"));
    ulaz(p, a, 1, 10.0, 30);
    kartica(p, 0, 300);
    const qint64 t = dokument(rTroskovi, QStringLiteral("3"), QStringLiteral("2024-03-01"), 1, 0, QStringLiteral("10:00:00"), p);
    usluga(t, 1, 50);
    ASSERT_TRUE(Funkcije::Provera_Kolicina(1));
    const QStringList tabele = {QStringLiteral("dokumenti"), QStringLiteral("ulaz"), QStringLiteral("usluge"),
                                QStringLiteral("kartice")};
    // Counts in the same order as tabele, since the loop below pairs the two by index.
    QList<qint64> pre;
    for (const QString& tab : tabele) pre << broj(QStringLiteral("SELECT count(*) FROM ") + tab);
    // The receipt's own card entry fails, after the cost document's copy was written.
    Sql::izvrsi(QStringLiteral("CREATE TRIGGER kvar BEFORE INSERT ON kartice WHEN new.k_potrazuje < 0 "
                               "BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
    // The trigger fires only on a negative credit, which the receipt's copy has (-300); the cost
    // document has no card entry. ABORT undoes just the failing statement, so the earlier rows
    // disappear only if the whole transaction is rolled back.
    EXPECT_EQ(Funkcije::StornirajDokument(p), 0);
    // Only the error is shown. The message about linked documents cancelled along with it must not
    // appear, as none were.
    ASSERT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_TRUE(dijalozi.prikazano[0].tekst.contains(QStringLiteral("kvar")));
    for (int i = 0; i < tabele.size(); ++i) {
        SCOPED_TRACE(tabele[i].toStdString());
        EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM ") + tabele[i]), pre[i]);
    }
    EXPECT_DOUBLE_EQ(zaliha(a, 1).toDouble(), 10);
    // No transaction may stay open after the failure, or later writes would land inside it.
    EXPECT_EQ(Transakcija::dubina(), 0);
}
