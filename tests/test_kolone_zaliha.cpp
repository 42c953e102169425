// The run-time stock and price columns: every sequence keeps the invariants (one column per
// warehouse and per list, nothing else; one row per article with zeros), a failure at any
// step leaves the database exactly as it was, ids come from the insert even when another
// row lands at the same time, and deletes that would leave a dangling use are refused.
#include "Okruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "masterdata/KoloneZalihaCena.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using K = KoloneZalihaCena;

// What a sequence may change, read whole so that "nothing changed" can be compared.
struct Stanje {
    QStringList koloneZaliha, koloneCena;
    QStringList magacini, cenovnici;
    qint64 logova = 0;
    bool operator==(const Stanje&) const = default;
};

QStringList redovi(const QString& sql) {
    QStringList r;
    QSqlQuery q = Sql::izvrsi(sql);
    while (q.next()) {
        QStringList polja;
        for (int i = 0; i < q.record().count(); ++i) polja << q.value(i).toString();
        r << polja.join(QLatin1Char('|'));
    }
    return r;
}

Stanje stanje() {
    return {Baza::kolone(QStringLiteral("zalihe")), Baza::kolone(QStringLiteral("cene")),
            redovi(QStringLiteral("SELECT * FROM magacin ORDER BY m_id")),
            redovi(QStringLiteral("SELECT * FROM cenovnici ORDER BY c_id")),
            Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toLongLong()};
}

class KoloneTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        for (int i = 1; i <= kArtikala; ++i) {
            Sql::izvrsi(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv) VALUES (?, ?, ?)"),
                        {i, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Artikal %1").arg(i)});
            Sql::izvrsi(QStringLiteral("INSERT INTO zalihe (z_art) VALUES (?)"), {i});
            Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art, c_1, c_2) VALUES (?, 5, 7)"), {i});
        }
    }
    void TearDown() override {
        K::postaviProbuKoraka({});
        RavoTest::TearDown();
    }

    // Invariants 1 to 3: one z_ column per warehouse and one c_ column per list and no
    // others, every article with one row in each table, zeros in the columns given.
    static void proveriInvarijante() {
        QStringList z, c;
        for (const QString& m : redovi(QStringLiteral("SELECT m_id FROM magacin ORDER BY m_id"))) z << QStringLiteral("z_") + m;
        for (const QString& l : redovi(QStringLiteral("SELECT c_id FROM cenovnici ORDER BY c_id"))) c << QStringLiteral("c_") + l;
        EXPECT_EQ(Baza::kolone(QStringLiteral("zalihe")), QStringList{QStringLiteral("z_art")} + z);
        EXPECT_EQ(Baza::kolone(QStringLiteral("cene")), QStringList{QStringLiteral("c_art")} + c);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM artikli WHERE a_id NOT IN (SELECT z_art FROM zalihe) "
                                               "OR a_id NOT IN (SELECT c_art FROM cene)")).toInt(), 0);
        // Every warehouse owns exactly its purchase list.
        QSqlQuery q = Sql::izvrsi(QStringLiteral(
            "SELECT m_id, m_naziv, c_naziv, c_txt, c_readonly, c_alias FROM magacin LEFT JOIN cenovnici ON c_id = m_nab"));
        while (q.next()) {
            const QString m = q.value(0).toString();
            SCOPED_TRACE(m.toStdString());
            EXPECT_EQ(q.value(4).toInt(), 1);
            EXPECT_EQ(q.value(5).toString(), QStringLiteral("nabavne_cene_") + m);
            EXPECT_TRUE(q.value(2).toString().startsWith(QStringLiteral("nabavne cene ")));
            EXPECT_EQ(q.value(2), q.value(3));
        }
    }

    static K::Magacin magacin(const QString& naziv, qint64 prodajni = 1) {
        return {QStringLiteral("S"), naziv, QStringLiteral("Adresa"), QStringLiteral("Grad"), 1, prodajni};
    }
    static constexpr int kArtikala = 5;
};

}  // namespace

TEST_F(KoloneTest, NewWarehouseOwnsItsColumnsAndPurchaseList) {
    const char* const nazivi[] = {"Novi", "O'Brien \"x\", a_naziv", "Šđž%_\\", "12345678901234567890123456789012345678901234567890"};
    for (const char* n : nazivi) {
        const QString naziv = QString::fromUtf8(n);
        SCOPED_TRACE(n);
        const K::NoviMagacin m = K::otvoriMagacin(magacin(naziv));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT m_naziv FROM magacin WHERE m_id = ?"), {m.id}).toString(), naziv);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {m.id}).toLongLong(), m.nabavni);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT c_naziv FROM cenovnici WHERE c_id = ?"), {m.nabavni}).toString(),
                  QStringLiteral("nabavne cene ") + naziv + QStringLiteral("(%1)").arg(m.id));
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM zalihe WHERE ") + Sql::kolonaZaliha(m.id) + " = 0").toInt(),
                  kArtikala);
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM cene WHERE ") + Sql::kolonaCena(m.nabavni) + " = 0").toInt(),
                  kArtikala);
        // The other lists keep their prices.
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT sum(c_1) FROM cene")).toDouble(), 5.0 * kArtikala);
        EXPECT_TRUE(redovi(QStringLiteral("SELECT l_txt FROM log"))
                        .contains(QStringLiteral("Otvoren novi magacin id=%1 naziv=").arg(m.id) + QString(naziv).replace("'", "~~")));
        proveriInvarijante();
    }
    // An article created afterwards gets zeros in every column by the columns' default.
    Sql::izvrsi(QStringLiteral("INSERT INTO cene (c_art) VALUES (99)"));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM cene WHERE c_art = 99 AND c_6 = 0 AND c_1 = 0")).toInt(), 1);
}

TEST_F(KoloneTest, AFailureAtAnyStepLeavesEverythingAsItWas) {
    struct Slucaj {
        const char* ime;
        int koraka;
        std::function<void()> sekvenca;
    };
    qint64 magacinZaBrisanje = 0, listaZaBrisanje = 0;
    const Slucaj slucajevi[] = {
        {"A new warehouse", 6, [] { K::otvoriMagacin(magacin(QStringLiteral("Novi"))); }},
        {"B warehouse delete", 7, [&] { K::obrisiMagacin(magacinZaBrisanje, QStringLiteral("Drugi")); }},
        {"C new list", 3, [] { K::otvoriCenovnik(QStringLiteral("VP"), QStringLiteral("veleprodaja")); }},
        {"D list delete", 4, [&] { K::obrisiCenovnik(listaZaBrisanje, QStringLiteral("MP")); }},
    };
    magacinZaBrisanje = K::otvoriMagacin(magacin(QStringLiteral("Drugi"))).id;
    listaZaBrisanje = K::otvoriCenovnik(QStringLiteral("MP"), QStringLiteral("maloprodaja"));
    for (const Slucaj& s : slucajevi) {
        for (int korak = 1; korak <= s.koraka; ++korak) {
            SCOPED_TRACE(std::string(s.ime) + " step " + std::to_string(korak));
            const Stanje pre = stanje();
            K::postaviProbuKoraka([korak](int k) {
                if (k == korak) throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("ubačena greška"));
            });
            EXPECT_THROW(s.sekvenca(), GreskaIzuzetak);
            K::postaviProbuKoraka({});
            EXPECT_EQ(Transakcija::dubina(), 0);
            EXPECT_TRUE(pre == stanje());
            proveriInvarijante();
        }
        // Without a failure the same sequence goes through.
        SCOPED_TRACE(s.ime);
        EXPECT_NO_THROW(s.sekvenca());
        proveriInvarijante();
    }
}

TEST_F(KoloneTest, IdsComeFromTheInsertWhenAnotherRowLandsMeanwhile) {
    // Another instance, on its own connection: it cannot write between our insert and the
    // rest of the sequence, because the whole sequence is one write.
    QSqlDatabase druga = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("druga"));
    druga.setDatabaseName(Baza::putanja());
    druga.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    ASSERT_TRUE(druga.open());
    bool odbijen = false;
    K::postaviProbuKoraka([&](int k) {
        if (k != 1) return;
        QSqlQuery q(druga);
        odbijen = !q.exec(QStringLiteral("INSERT INTO cenovnici (c_naziv, c_readonly) VALUES ('tuđi', 0)"));
    });
    const K::NoviMagacin m = K::otvoriMagacin(magacin(QStringLiteral("Prvi")));
    K::postaviProbuKoraka({});
    EXPECT_TRUE(odbijen);
    {
        QSqlQuery q(druga);
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO magacin (m_naziv) VALUES ('tuđi')"))) << q.lastError().text().toStdString();
    }
    druga.close();
    druga = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("druga"));

    // A newer list appears between the purchase list's insert and the link (a trigger on the
    // connection stands in for it): the warehouse still links its own list, and the newer
    // list's column is neither added nor zeroed.
    Sql::izvrsi(QStringLiteral("CREATE TEMP TRIGGER upad AFTER INSERT ON cenovnici WHEN NEW.c_naziv <> 'upad' BEGIN "
                               "INSERT INTO cenovnici (c_naziv, c_readonly, c_alias) VALUES ('upad', 0, 'upad'); END"));
    const K::NoviMagacin n = K::otvoriMagacin(magacin(QStringLiteral("Treći")));
    Sql::izvrsi(QStringLiteral("DROP TRIGGER upad"));
    const qint64 upad = Sql::vrednost(QStringLiteral("SELECT max(c_id) FROM cenovnici")).toLongLong();
    EXPECT_GT(upad, n.nabavni);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT c_naziv FROM cenovnici WHERE c_id = ?"), {n.nabavni}).toString(),
              QStringLiteral("nabavne cene Treći(%1)").arg(n.id));
    EXPECT_FALSE(Baza::kolone(QStringLiteral("cene")).contains(QStringLiteral("c_%1").arg(upad)));
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {m.id}).toLongLong(), m.nabavni);
}

TEST_F(KoloneTest, RefusedDeletesChangeNothing) {
    const K::NoviMagacin drugi = K::otvoriMagacin(magacin(QStringLiteral("Drugi")));
    const K::NoviMagacin treci = K::otvoriMagacin(magacin(QStringLiteral("Treći")));
    const qint64 vp = K::otvoriCenovnik(QStringLiteral("VP"), QStringLiteral("VP"));
    const K::NoviMagacin peti = K::otvoriMagacin(magacin(QStringLiteral("Peti")));
    const K::NoviMagacin sesti = K::otvoriMagacin(magacin(QStringLiteral("Šesti")));
    const K::NoviMagacin cetvrti = K::otvoriMagacin(magacin(QStringLiteral("Četvrti")));
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = ? WHERE m_id IN (?, ?)"), {vp, drugi.id, treci.id});
    // Drugi is the warehouse of a document; Treći only its second warehouse (a transfer);
    // Peti and Šesti only the warehouse of a goods line in and out.
    Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_mag, d_mag2) VALUES (?, ?)"), {drugi.id, treci.id});
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_kol) VALUES (99, 1, ?, 1)"), {peti.id});
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_kol) VALUES (99, 1, ?, 1)"), {sesti.id});

    struct Slucaj {
        const char* ime;
        std::function<K::Brisanje()> brisi;
        K::Brisanje ocekivano;
        int novihLogova;
    };
    QStringList koriste;
    const Slucaj slucajevi[] = {
        {"warehouse with a document", [&] { return K::obrisiMagacin(drugi.id, QStringLiteral("Drugi")); },
         K::Brisanje::PostojeDokumenti, 1},
        {"second warehouse of a document", [&] { return K::obrisiMagacin(treci.id, QStringLiteral("Treći")); },
         K::Brisanje::PostojeDokumenti, 1},
        {"warehouse of a goods line in", [&] { return K::obrisiMagacin(peti.id, QStringLiteral("Peti")); },
         K::Brisanje::PostojeDokumenti, 1},
        {"warehouse of a goods line out", [&] { return K::obrisiMagacin(sesti.id, QStringLiteral("Šesti")); },
         K::Brisanje::PostojeDokumenti, 1},
        {"selling list of two warehouses", [&] { return K::obrisiCenovnik(vp, QStringLiteral("VP"), &koriste); },
         K::Brisanje::KoristeMagacini, 0},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        Stanje pre = stanje();
        EXPECT_EQ(s.brisi(), s.ocekivano);
        Stanje posle = stanje();
        EXPECT_EQ(posle.logova, pre.logova + s.novihLogova);
        posle.logova = pre.logova;
        EXPECT_TRUE(pre == posle);
    }
    EXPECT_EQ(koriste, (QStringList{QStringLiteral("Drugi"), QStringLiteral("Treći")}));
    EXPECT_EQ(redovi(QStringLiteral("SELECT l_txt FROM log")).constLast(), QStringLiteral("Brisanje magacina Šesti id:%1").arg(sesti.id));

    // A warehouse that no document and no goods line names goes with its list and columns.
    EXPECT_EQ(K::obrisiMagacin(cetvrti.id, QStringLiteral("Četvrti")), K::Brisanje::Obrisan);
    EXPECT_FALSE(Sql::vrednost(QStringLiteral("SELECT 1 FROM cenovnici WHERE c_id = ?"), {cetvrti.nabavni}).isValid());
    proveriInvarijante();
    // A list no warehouse sells by goes.
    Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_pro = 1"));
    EXPECT_EQ(K::obrisiCenovnik(vp, QStringLiteral("VP")), K::Brisanje::Obrisan);
    proveriInvarijante();
    EXPECT_EQ(redovi(QStringLiteral("SELECT l_txt FROM log")).constLast(), QStringLiteral("Brisanje cenovnika id=%1, naziv=VP").arg(vp));
}

TEST_F(KoloneTest, AliasOfAListName) {
    struct Slucaj {
        const char* naziv;
        const char* alias;
    };
    const Slucaj slucajevi[] = {
        {"Veleprodaja Beograd jug", "Veleprodaja_Beograd_jug"},
        {"dva  blanka", "dva__blanka"},
        {" vodeći", "_vodeći"},
        {"bez", "bez"},
        {"x, a_naziv", "x,_a_naziv"},
        {"1234567890123456789012345678901234567890123456789 A", "1234567890123456789012345678901234567890123456789_"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.naziv);
        EXPECT_EQ(K::alias(QString::fromUtf8(s.naziv)), QString::fromUtf8(s.alias));
    }
}

// A database damaged outside the program: a warehouse or list whose column is already
// missing is still deleted, with its row, its other column and its log line.
TEST_F(KoloneTest, AWarehouseOrListWhoseColumnIsMissingIsStillDeleted) {
    struct Slucaj {
        const char* ime;
        bool magacin;
        bool bezZaliha, bezCena;  // which columns are gone beforehand
    };
    const Slucaj slucajevi[] = {
        {"warehouse without its stock column", true, true, false},
        {"warehouse without its purchase prices", true, false, true},
        {"warehouse without either", true, true, true},
        {"list without its prices", false, false, true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.ime);
        qint64 id = 0, cene = 0;
        if (s.magacin) {
            const K::NoviMagacin m = K::otvoriMagacin(magacin(QStringLiteral("Oštećen")));
            id = m.id;
            cene = m.nabavni;
        } else {
            id = cene = K::otvoriCenovnik(QStringLiteral("Oštećen"), QStringLiteral("x"));
        }
        if (s.bezZaliha) Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe DROP COLUMN z_%1").arg(id));
        if (s.bezCena) Sql::izvrsi(QStringLiteral("ALTER TABLE cene DROP COLUMN c_%1").arg(cene));
        const K::Brisanje b = s.magacin ? K::obrisiMagacin(id, QStringLiteral("Oštećen"))
                                        : K::obrisiCenovnik(id, QStringLiteral("Oštećen"));
        EXPECT_EQ(b, K::Brisanje::Obrisan);
        EXPECT_EQ(Transakcija::dubina(), 0);
        EXPECT_FALSE(Sql::vrednost(QStringLiteral("SELECT 1 FROM cenovnici WHERE c_id = ?"), {cene}).isValid());
        if (s.magacin) EXPECT_FALSE(Sql::vrednost(QStringLiteral("SELECT 1 FROM magacin WHERE m_id = ?"), {id}).isValid());
        proveriInvarijante();
        EXPECT_EQ(redovi(QStringLiteral("SELECT l_txt FROM log")).constLast(),
                  s.magacin ? QStringLiteral("Brisanje magacina Oštećen id:%1").arg(id)
                            : QStringLiteral("Brisanje cenovnika id=%1, naziv=Oštećen").arg(id));
    }
}
