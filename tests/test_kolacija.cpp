// The Serbian NOCASE collation of the connection: its order is ICU's order for every text,
// whether the comparison takes the short way over plain ASCII or goes to ICU.
#include "Okruzenje.h"

#include "data/Baza.h"
#include "data/JetCompat.h"

#include <QSqlQuery>
#include <unicode/ucol.h>

#include <memory>
#include <random>

namespace {

int znak(int x) { return (x > 0) - (x < 0); }

// ICU's own collator, set as the program sets the connection's.
class Icu {
public:
    Icu() {
        UErrorCode st = U_ZERO_ERROR;
        c_.reset(ucol_open("sr_Latn_RS", &st));
        EXPECT_TRUE(U_SUCCESS(st));
        ucol_setStrength(c_.get(), UCOL_SECONDARY);
    }
    int uporedi(const QString& a, const QString& b) const {
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        UErrorCode st = U_ZERO_ERROR;
        return znak(ucol_strcollUTF8(c_.get(), x.constData(), int(x.size()), y.constData(), int(y.size()), &st));
    }

private:
    std::unique_ptr<UCollator, decltype(&ucol_close)> c_{nullptr, ucol_close};
};

// The sign of a comparison made by the connection's collation.
int naVezi(const QString& a, const QString& b) {
    return Sql::vrednost(QStringLiteral("SELECT (? > ? COLLATE NOCASE) - (? < ? COLLATE NOCASE)"), {a, b, a, b}).toInt();
}

}  // namespace

class Kolacija : public RavoTest {};

TEST_F(Kolacija, PairsWhereCharByCharComparisonGoesWrongCompareAsIcu) {
    pripremi();
    const Icu icu;
    struct Slucaj {
        const char* a;
        const char* b;
        int znak;
    };
    const QList<Slucaj> slucajevi = {
        // lj and nj are letters of their own after l and n, in each case form but lJ, nJ
        {"lj", "lz", 1},
        {"Lja", "Lza", 1},
        {"lk", "lj", -1},
        {"ljz", "lz", 1},
        {"l", "lj", -1},
        {"m", "lj", 1},
        {"nj", "nz", 1},
        {"NJ", "nz", 1},
        {"Nj", "nZ", 1},
        {"lJ", "lz", -1},
        {"lJ", "lj", -1},
        {"LJ", "lj", 0},
        {"Lj", "lJ", 1},
        {"nJ", "NJ", -1},
        {"Kolj", "Kolz", 1},
        {"Kol j", "Kolj", -1},
        {"alj", "alk", 1},
        {"alj", "ama", -1},
        {"Lja", "lJa", 1},
        // space, punctuation, digits, letters, whatever their places in ASCII
        {" ", "-", -1},
        {"-", ",", -1},
        {"_", "A", -1},
        {"/", "0", -1},
        {"9", "a", -1},
        {"Z", "0", 1},
        {"ab", "a b", 1},
        {"a-b", "a b", 1},
        {"1-2", "12", -1},
        {"10", "9", -1},
        // case ignored; a beginning first
        {"a", "A", 0},
        {"Abc", "aBC", 0},
        {"ab", "abc", -1},
        {"", "a", -1},
        {"", "", 0},
        {" ", "", 1},
        // chars without a weight of their own: a control char weighs nothing, a combining mark
        // weighs on the char before it
        {"a\x01", "a", 0},
        {"ab\x01" "c", "abc", 0},
        {"a\u0301", "a", 1},
        // letters outside ASCII, alone and among ASCII
        {"š", "s", 1},
        {"Š", "š", 0},
        {"š", "t", -1},
        {"Č", "C", 1},
        {"Ć", "Č", 1},
        {"ć", "D", -1},
        {"Cz", "Ča", -1},
        {"ab", "abš", -1},
        {"až", "az", 1},
        {"nž", "nj", -1},
        {"dž", "dz", 1},
        {"dž", "e", -1},
        {"c\u030C", "cz", 1},  // c with a combining caron is č
        {"ac\u030C", "acz", 1},
        {"Lj", "Lž", 1},
        // told apart in ASCII before the letters outside it
        {"Artikal 12 – šraf", "Artikal 13 – šraf", -1},
        {"Artikal 120 – šraf", "Artikal 12 – šraf", 1},
        {"Artikal 12 – šraf", "ARTIKAL 12 – ŠRAF", 0},
    };
    for (const Slucaj& s : slucajevi) {
        const QString a = QString::fromUtf8(s.a), b = QString::fromUtf8(s.b);
        SCOPED_TRACE(QStringLiteral("'%1' : '%2'").arg(a, b).toStdString());
        EXPECT_EQ(icu.uporedi(a, b), s.znak);
        EXPECT_EQ(naVezi(a, b), s.znak);
        EXPECT_EQ(naVezi(b, a), -s.znak);
        EXPECT_EQ(znak(JetCompat::uporedi(a, b)), s.znak);
        EXPECT_EQ(znak(JetCompat::uporedi(b, a)), -s.znak);
    }
}

// Random texts, many of them sharing a beginning with another, over chars that stress the
// order (a combining caron, a control char among them): the connection compares every pair of them as ICU does, and so does uporedi().
TEST_F(Kolacija, RandomTextsCompareAsIcu) {
    pripremi();
    const Icu icu;
    const QString slova = QStringLiteral(" -.,/0123456789AaBbJjLlNnZzšžćđŠ\u030C\x01");
    std::mt19937 slucaj(2718);
    auto do_ = [&](unsigned n) { return int(slucaj() % n); };
    QStringList tekstovi;
    for (int i = 0; i < 450; ++i) {
        QString t = QStringLiteral("");  // empty, not null: bound as text
        if (!tekstovi.isEmpty() && do_(2) == 0) {
            const QString& drugi = tekstovi[do_(unsigned(tekstovi.size()))];
            t = drugi.left(do_(unsigned(drugi.size()) + 1));
        }
        for (int duzina = do_(9); t.size() < duzina;) t += slova[do_(unsigned(slova.size()))];
        tekstovi.append(t);
    }
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE tekstovi (i INTEGER PRIMARY KEY, t TEXT)"));
    for (qsizetype i = 0; i < tekstovi.size(); ++i)
        Sql::izvrsi(QStringLiteral("INSERT INTO tekstovi VALUES (?, ?)"), {i, tekstovi[i]});
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a.i, b.i, (a.t > b.t COLLATE NOCASE) - (a.t < b.t COLLATE NOCASE) "
                                             "FROM tekstovi a, tekstovi b"));
    int parova = 0, razlicitih = 0;
    while (Sql::sledeci(q)) {
        const QString& a = tekstovi[q.value(0).toInt()];
        const QString& b = tekstovi[q.value(1).toInt()];
        const int ocekivano = icu.uporedi(a, b);
        ++parova;
        if (q.value(2).toInt() == ocekivano && znak(JetCompat::uporedi(a, b)) == ocekivano) continue;
        if (++razlicitih <= 10)
            ADD_FAILURE() << "'" << a.toStdString() << "' : '" << b.toStdString() << "' ICU " << ocekivano << ", veza "
                          << q.value(2).toInt() << ", uporedi " << znak(JetCompat::uporedi(a, b));
    }
    EXPECT_EQ(parova, 450 * 450);
    EXPECT_EQ(razlicitih, 0);
}
