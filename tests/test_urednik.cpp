// The document editor's state and working tables, without the window.
#include "ZaliheOkruzenje.h"

#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/UrednikDokumenta.h"

#include <QSqlQuery>

using namespace Urednik;

namespace {
class UrednikTest : public ZaliheTest {
protected:
    static qint64 redova() { return broj(QStringLiteral("SELECT count(*) FROM %1").arg(RadneTabele::tmpui())); }
    static QVariant polje(qint64 art, const char* kolona) {
        return Sql::vrednost(QStringLiteral("SELECT %1 FROM %2 WHERE t_art = ?").arg(QLatin1String(kolona), RadneTabele::tmpui()),
                             {art});
    }
};
}  // namespace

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
        p.vrsta = v;
        EXPECT_EQ(p.vrstaCene(), QString::fromLatin1(s.cena));
    }
    const Profil p = profil(rIzlaz);
    EXPECT_TRUE(p.postoji);
    EXPECT_EQ(p.vrsta, Vrsta::RobaIzlaz);
    EXPECT_FALSE(profil(rIzlaz + 1000).postoji);
}

TEST_F(UrednikTest, WorkTableFollowsArticlesAddedAndDeleted) {
    const qint64 a = artikal(), b = artikal();
    RadneTabele::resetuj();
    ASSERT_EQ(redova(), 2);
    // Another instance adds one article and deletes another, and renames the first.
    const qint64 c = artikal();
    Sql::izvrsi(QStringLiteral("DELETE FROM artikli WHERE a_id = ?"), {b});
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_naziv = 'Čekić', a_ajmk = 12 WHERE a_id = ?"), {a});
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 5, t_rab = 3 WHERE t_art = ?").arg(RadneTabele::tmpui()), {a});
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (d_txt) VALUES ('stari')").arg(RadneTabele::tmpdod()));

    RadneTabele::resetuj();
    EXPECT_EQ(redova(), 2);
    EXPECT_TRUE(polje(b, "t_art").isNull());
    EXPECT_EQ(polje(c, "t_sif").toString(), QStringLiteral("A%1").arg(c));
    EXPECT_EQ(polje(c, "t_kol").toDouble(), 0.0);
    EXPECT_EQ(polje(a, "t_naz").toString(), QStringLiteral("Čekić"));
    EXPECT_EQ(polje(a, "t_ajmkol").toDouble(), 12.0);
    EXPECT_EQ(polje(a, "t_kol").toDouble(), 0.0);
    EXPECT_EQ(polje(a, "t_rab").toDouble(), 0.0);
    EXPECT_EQ(broj(QStringLiteral("SELECT count(*) FROM %1").arg(RadneTabele::tmpdod())), 0);
}
