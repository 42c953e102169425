// The tax book windows: the KIF and KUF books, the VAT return and the KEPU book as the
// window's buttons compute them, and the delete of a book definition.
#include "TekstPdfa.h"
#include "UpisDrugeInstance.h"
#include "ZaliheOkruzenje.h"
#include "Cekanje.h"

#include "app/frmMain.h"

#include "books/Kepu.h"
#include "books/KnjigePdv.h"
#include "books/ObracunPDV.h"
#include "books/frmKnjige.h"
#include "common/PredajaIzvestaja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/UpisFajla.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "pos/SnimanjeRacuna.h"
#include "reports/Pregled.h"
#include "reports/Strane.h"
#include "reports/frmKartica.h"
#include "stock/Storno.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QSqlRecord>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace P = Promenljive;

namespace {

// The test fixture for the book windows. A test inserts documents with the static helpers, defines
// a book over their registers, opens the window with prozor and clicks its button, then reads the
// result from the book's table with red or from the viewer with pregledac. The helpers write
// straight to the tables, so a test can store values that the program's own windows might not
// produce.
class KnjigeTest : public ZaliheTest {
protected:
    // The base fixture goes first because the warehouse inserts at the end need its database. The
    // three forms are registered under their names, which is how RegistarProzora finds them later
    // when prozor, pregledac and the period timer ask for them by string.
    void SetUp() override {
        ZaliheTest::SetUp();
        P::Decimale = 2;
        P::FirmaID = 1;
        mdi = napraviMdi();
        frmKartica::registruj();
        frmInterval::registruj();
        frmKnjige::registruj();
        // The warehouse's kind decides how a stored selling price is read. Two pieces at 120 with
        // 20% VAT come out as 240 + 48 = 288 in kind 1, where VAT goes on top, and as 200 + 40 =
        // 240 in kind 2, where the price already holds it. A document of the kind 0 warehouse gets
        // no row in the issued book.
        mVp = magacin(1);
        mMp = magacin(2);
        m0 = magacin(0);
    }
    void TearDown() override {
        // Previews are looked up by designer name, so one left open by a failed test could be
        // found by the next one. They go before the main area closes and before the base fixture
        // takes its own state down, the reverse of the order in SetUp.
        for (const char* d : {"DRObracunPDV", "DRIzvestaj", "DRKIR", "DRKPR"})
            if (auto* p = Izvestaji::Pregled::otvoren(QString::fromLatin1(d))) delete p;
        zatvoriMdi(mdi);
        Izvestaji::Predaja::resetuj();
        ZaliheTest::TearDown();
    }

    // Returns the new warehouse's id. Tests that run several cases make a new warehouse for each,
    // so that documents of earlier cases stay out of a book that belongs to one warehouse.
    static qint64 magacin(int tip) {
        return Sql::ubaci(QStringLiteral("INSERT INTO magacin (m_naziv, m_tip) VALUES ('M', ?)"), {tip});
    }
    // The one date is written both as document date and as VAT date, so a book finds the document
    // in the same period whichever of the two it uses. A test that needs them to differ updates
    // the row afterwards. The import base and VAT sit on the document itself, and mag2 is the
    // receiving warehouse of a transfer.
    static qint64 dok(qint64 reg, const char* broj, const char* datum, int tippdv, qint64 mag, qint64 par = 0,
                      double uvozOsn = 0, double uvozPdv = 0, const char* vreme = "10:00:00", qint64 mag2 = 0) {
        return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_datpdv, d_vre, d_tippdv, d_mag, "
                                         "d_mag2, d_par, d_uvozosn, d_uvozpdv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {reg, QString::fromUtf8(broj), QString::fromLatin1(datum), QString::fromLatin1(datum),
                           QString::fromLatin1(vreme), tippdv, mag, mag2, par, uvozOsn, uvozPdv});
    }
    // The discount and the tax are percentages, not amounts: 100 with discount 10 and tax 10 gives
    // a base of 90, VAT of 9 and 99 in all. The last number is the VAT type of the line, which is
    // separate from the VAT type of the document.
    static void izl(qint64 d, double kol, double pcena, double rab, double por, int tip, qint64 art = 0) {
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_kol, i_pcena, i_rab, i_por, i_tippdv) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {d, art, kol, pcena, rab, por, tip});
    }
    // The selling price comes after the VAT type because only the KEPU tests need it, while the
    // invoice books work from ncena. The discount is fixed at 0 and the cost column u_tro is left
    // to the table's default, which the test of empty numbers overwrites later.
    static void ul(qint64 d, double kol, double ncena, double por, int tip, double pcena = 0, qint64 art = 0) {
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_kol, u_ncena, u_rab, u_por, u_tippdv, u_pcena) "
                                   "VALUES (?, ?, ?, ?, 0, ?, ?, ?)"),
                    {d, art, kol, ncena, por, tip, pcena});
    }
    // A service carries its base and VAT as stored amounts, and the invoice books take those as
    // they are. Quantity and price matter to the KEPU book instead: 2 at 100 with 20% tax is
    // listed there as 240 although the stored base is 0.
    static void usl(qint64 d, double osn, double pdv, double por, int tip, double kol = 0, double cena = 0) {
        Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dok, u_osnpdv, u_porizn, u_por, u_tippdv, u_kol, u_cena) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {d, osn, pdv, por, tip, kol, cena});
    }
    // The registers are stored as one text of ids separated by commas, and the two date fields
    // hold the names of document columns, empty for the default. The tests pass the type in mixed
    // case ("kir", "KPR", "kpr"), and the book must be recognised all the same.
    static qint64 knjigaPdv(const QString& naziv, const char* tip, const QString& registri, const char* datosn = "",
                            const char* datpdv = "") {
        return Sql::ubaci(QStringLiteral("INSERT INTO listkifkuf (l_naziv, l_tip, l_registratori, l_datosn, l_datpdv) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {naziv, QString::fromLatin1(tip), registri, QString::fromLatin1(datosn), QString::fromLatin1(datpdv)});
    }
    // Builds the stored form of a register list: ids 3 and 8 become "3,8". An empty list gives an
    // empty text, which is a valid book with no documents.
    static QString spisak(std::initializer_list<qint64> ids) {
        QStringList s;
        for (qint64 i : ids) s << QString::number(i);
        return s.join(QLatin1Char(','));
    }

    // The window as the menu opens it, with the book's row current and, for the VAT
    // window, the given books ticked.
    static frmKnjige* prozor(bool kifkuf, qint64 tekuca, const QList<qint64>& stiklirane = {}) {
        const QString ime = kifkuf ? QStringLiteral("frmKIFKUF") : QStringLiteral("frmKEPU");
        // The window is unloaded first so that it loads again and reads its list anew. Without
        // this a book inserted since the previous call would be missing from KnjigaID.
        RegistarProzora::istovari(ime);
        auto* w = qobject_cast<frmKnjige*>(RegistarProzora::prikazi(ime));
        // KnjigaID runs parallel to the rows of List1, so an id's position is also its row. Zero
        // leaves the current row alone. The ids must belong to books of the window being opened,
        // since indexOf gives -1 for others and item(-1) is null.
        if (tekuca) w->List1->setCurrentRow(int(w->KnjigaID.indexOf(tekuca)));
        for (qint64 id : stiklirane) w->List1->item(int(w->KnjigaID.indexOf(id)))->setCheckState(Qt::Checked);
        return w;
    }
    // The user confirms March 2024 once the period dialog shows.
    void potvrdiPeriod() const {
        // Call this before the click that asks for the period. The zero timer waits until an event
        // loop runs, and the next one is the loop of the dialog that the click opens, so the
        // dialog is already there to be found. If no dialog is open when the timer fires, nothing
        // is clicked.
        P::IntervalOd = QDate(2024, 3, 1);
        P::IntervalDo = QDate(2024, 3, 31);
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval"))))
                d->dugmeOK()->click();
        });
    }
    // Null means that no viewer is open. The KIF, KUF and KEPU books all show in this one window
    // name, so a case that expects no viewer has to unload the window of the case before it.
    static frmKartica* pregledac() {
        return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    }
    // A book table's row of a document, the named columns; empty when it has none.
    static QVariantList red(const QString& tabela, qint64 d, const QString& kolone) {
        // Table and column names cannot be bound as parameters, so they are joined into the text
        // and only the document id is bound. One row is read. NULL columns stay null values in the
        // list, which lets jednako tell them from zeros.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT ") + kolone + QStringLiteral(" FROM ") + tabela +
                                  QStringLiteral(" WHERE t_dok = ?"),
                                  {d});
        QVariantList r;
        if (!q.next()) return r;
        for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
        return r;
    }
    // Compares a row with its expected columns. An expected value without content demands NULL, so
    // a column that holds 0 fails there. The size check comes first because a missing row arrives
    // as an empty list. It returns from this helper only, and the calling test goes on to its next
    // case.
    static void jednako(const QVariantList& stvarno, const QList<std::optional<double>>& ocekivano, const char* gde) {
        ASSERT_EQ(stvarno.size(), ocekivano.size()) << gde;
        for (int i = 0; i < ocekivano.size(); ++i) {
            if (!ocekivano[i])
                EXPECT_TRUE(stvarno[i].isNull()) << gde << " column " << i << " = " << stvarno[i].toString().toStdString();
            else
                EXPECT_NEAR(stvarno[i].toDouble(), *ocekivano[i], 1e-4) << gde << " column " << i;
        }
    }
    static int brojLogova(const QString& pocetak) {
        return Sql::vrednost(QStringLiteral("SELECT count(*) FROM log WHERE l_txt LIKE ?"), {pocetak + QStringLiteral("%")})
            .toInt();
    }

    std::unique_ptr<QMdiArea> mdi;
    // A period dialog nobody closes would hang the test: this closes it and says so.
    Cuvar cuvar{QStringLiteral("frmInterval"), "the period dialog was still waiting"};
    qint64 mVp = 0, mMp = 0, m0 = 0;
};

using N = std::optional<double>;
// Marks a column that must be NULL rather than 0. The exempt invoice shows the difference: its
// rate columns are X because no line belongs there, while its total VAT is a computed 0.
const N X = std::nullopt;

// Computes an issued and a received book over documents chosen to land each in a different column,
// or in no row at all. The case tables further down name what each document stands for, and the
// amounts there follow from the lines inserted here.
TEST_F(KnjigeTest, IssuedAndReceivedInvoiceBooksSplitEachDocumentIntoItsColumns) {
    // This partner has a fixed id and no town, and the first receipt refers to it. The viewer
    // joins name, address and town, so the test can see that an empty town leaves a trailing comma
    // and does not blank the whole text.
    Sql::izvrsi(QStringLiteral("INSERT INTO partneri (p_id, p_naziv, p_adresa) VALUES (7, 'Kupac bez grada', 'Ulica 1')"));
    // Issued invoices.
    const qint64 maloprodaja = dok(rIzlaz, "1", "2024-03-01", 1, mMp, 7);
    izl(maloprodaja, 2, 120, 0, 20, 6);
    const qint64 veleprodaja = dok(rIzlaz, "2", "2024-03-31", 1, mVp);
    izl(veleprodaja, 2, 120, 0, 20, 6);
    const qint64 bezVrste = dok(rIzlaz, "3", "2024-03-10", 1, m0);
    izl(bezVrste, 1, 100, 0, 20, 6);
    const qint64 bezPdv = dok(rIzlaz, "4", "2024-03-10", 0, mVp);
    izl(bezPdv, 1, 100, 0, 20, 6);
    const qint64 posle = dok(rIzlaz, "5", "2024-04-01", 1, mVp);
    izl(posle, 1, 100, 0, 20, 6);
    // Two exempt lines of different VAT types in one document must share one row: 100 of type 9
    // goes to t_8, 50 of type 8 to t_9, and t_7 and t_14 both hold 150. Its number 9 and the next
    // document's 10 share a date, to show that numbers sort as text.
    const qint64 oslobodjen = dok(rIzlaz, "9", "2024-03-15", 1, mVp);
    izl(oslobodjen, 1, 100, 0, 0, 9);
    izl(oslobodjen, 1, 50, 0, 0, 8);
    const qint64 posebna = dok(rIzlaz, "10", "2024-03-15", 1, mVp);
    izl(posebna, 1, 100, 10, 10, 6);
    const qint64 usluga = dok(rUsluge, "1", "2024-03-20", 1, 0);
    usl(usluga, 100, 20, 20, 6);
    // Received invoices.
    const qint64 uvoz = dok(rUlaz, "1", "2024-03-05", 4, mVp, 0, 1000, 200);
    ul(uvoz, 3, 50, 20, 1);
    // VAT type 0 keeps a document out of the issued book but not out of the received one. Here the
    // row has only t_8 and t_11b, both 2 x 100 = 200, with no tax added although the line's rate
    // is 20.
    const qint64 ulazBezPdv = dok(rUlaz, "2", "2024-03-06", 0, mVp);
    ul(ulazBezPdv, 2, 100, 20, 0);
    // The three services show that the line's VAT type picks the columns. All fill t_9 and t_10,
    // then type 4 repeats its amounts in t_12 and t_13, type 5 in t_14 and t_15, and type 11 in
    // neither pair. The first two have the same document type, 1.
    const qint64 usluga11 = dok(rTroskovi, "1", "2024-03-07", 1, 0);
    usl(usluga11, 100, 20, 20, 11);
    const qint64 usluga4 = dok(rTroskovi, "2", "2024-03-07", 1, 0);
    usl(usluga4, 200, 40, 20, 4);
    const qint64 usluga5 = dok(rTroskovi, "3", "2024-03-07", 5, 0);
    usl(usluga5, 300, 24, 8, 5);

    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz, rUsluge}));
    const qint64 kuf = knjigaPdv(QStringLiteral("KUF"), "KPR", spisak({rUlaz, rTroskovi}));

    potvrdiPeriod();
    prozor(true, kif)->cmdStampa->click();
    const QString tKif = KnjigePdv::tabelaKif();
    const QString k = QStringLiteral("t_7, t_8, t_9, t_10, t_11, t_12, t_13, t_14, t_15");
    struct Slucaj {
        const char* sta;
        qint64 dok;
        QList<N> kolone;  // empty: no row
    };
    // Columns t_7 to t_15 in order: the value with tax, the two exempt amounts, base and VAT at
    // the general rate, base and VAT at the special rate, and the row's total base and VAT.
    const Slucaj kifSlucajevi[] = {
        {"retail 240/200/40, first day", maloprodaja, {240, X, X, 200, 40, X, X, 200, 40}},
        {"wholesale 288/240/48, last day", veleprodaja, {288, X, X, 240, 48, X, X, 240, 48}},
        {"warehouse of kind 0", bezVrste, {}},
        {"VAT type 0", bezPdv, {}},
        {"after the period", posle, {}},
        {"exempt lines 9 and 8", oslobodjen, {150, 100, 50, X, X, X, X, 150, 0}},
        {"special rate", posebna, {99, X, X, X, X, 90, 9, 90, 9}},
        {"service", usluga, {120, X, X, 100, 20, X, X, 100, 20}},
    };
    for (const Slucaj& s : kifSlucajevi) {
        const QVariantList r = red(tKif, s.dok, k);
        if (s.kolone.isEmpty())
            EXPECT_TRUE(r.isEmpty()) << s.sta;
        else
            jednako(r, s.kolone, s.sta);
    }
    // "10" comes before "9" on the same VAT date.
    EXPECT_LT(red(tKif, posebna, QStringLiteral("t_rb")).value(0).toInt(), red(tKif, oslobodjen, QStringLiteral("t_rb")).value(0).toInt());
    // Row numbers follow the VAT date, so the invoice of 1 March is number 1. The row's own number
    // is checked because the order of rows in the table proves nothing by itself.
    EXPECT_EQ(red(tKif, maloprodaja, QStringLiteral("t_rb")).value(0).toInt(), 1);
    // The viewer shows the book; a partner without a town keeps its name.
    ASSERT_NE(pregledac(), nullptr);
    EXPECT_EQ(pregledac()->windowTitle(), QStringLiteral("Knjiga: KIF"));
    ListaModel* m = pregledac()->model();
    // Five of the eight documents have a row. The total of the first amount column in the viewer
    // is the sum of their t_7 values: 240 + 288 + 150 + 99 + 120 = 897.
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->vrednost(0, 5).toString(), QStringLiteral("Kupac bez grada, Ulica 1, "));
    EXPECT_EQ(pregledac()->Label1[7]->text(), QStringLiteral("897,00"));

    potvrdiPeriod();
    prozor(true, kuf)->cmdStampa->click();
    const QString tKuf = KnjigePdv::tabelaKuf();
    const QString u = QStringLiteral("t_7, t_8, t_9, t_10, t_11, t_11b, t_12, t_13, t_14, t_15");
    const Slucaj kufSlucajevi[] = {
        {"import 1200/1000/200 whatever its lines", uvoz, {1200, X, 1000, 200, X, X, 1000, 200, X, X}},
        {"goods receipt of VAT type 0", ulazBezPdv, {X, 200, X, X, X, 200, X, X, X, X}},
        {"service line 11", usluga11, {120, X, 100, 20, X, X, X, X, X, X}},
        {"service line 4", usluga4, {240, X, 200, 40, X, X, 200, 40, X, X}},
        {"service line 5", usluga5, {324, X, 300, 24, X, X, X, X, 300, 24}},
    };
    for (const Slucaj& s : kufSlucajevi) jednako(red(tKuf, s.dok, u), s.kolone, s.sta);
    // Only the KUF was emptied: the KIF keeps its rows.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + tKif).toInt(), 5);
}

// Each case rewrites the table of rate classes, issues one wholesale line of 100 at a given rate
// and looks at which pair of columns took it. The general class fills t_10 and t_11, the special
// class t_12 and t_13, and a rate known to neither leaves all four NULL.
TEST_F(KnjigeTest, RateClassesAreReadIgnoringCaseAndMissingClassesTakeTheirDefaults) {
    struct Slucaj {
        const char* sta;
        QList<QPair<QString, double>> stope;
        double stopa;
        QList<N> ocekivano;  // t_10, t_11, t_12, t_13
    };
    // With the general class missing, 18 and 20 count as general, and with the special class
    // missing, 8 counts as special. The first case also shows that case is ignored beyond plain
    // ASCII, since the stored name has a capital Š, and that a rate such as 20.5 is matched with
    // its fraction.
    const Slucaj slucajevi[] = {
        {"capital OPŠTA with a fractional rate", {{QStringLiteral("OPŠTA"), 20.5}}, 20.5, {100, 20.5, X, X}},
        {"Posebna in capitals", {{QStringLiteral("Posebna"), 10}}, 10, {X, X, 100, 10}},
        {"no general class: 18 and 20", {{QStringLiteral("posebna"), 10}}, 18, {100, 18, X, X}},
        {"no special class: 8", {{QStringLiteral("opšta"), 20}}, 8, {X, X, 100, 8}},
        {"another class is ignored", {{QStringLiteral("nulta"), 5}}, 5, {X, X, X, X}},
        {"a rate in neither list", {{QStringLiteral("opšta"), 20}}, 15, {X, X, X, X}},
    };
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    int n = 0;
    for (const Slucaj& s : slucajevi) {
        Sql::izvrsi(QStringLiteral("DELETE FROM pdvstope"));
        for (const auto& st : s.stope)
            Sql::izvrsi(QStringLiteral("INSERT INTO pdvstope (p_stopa, p_porez) VALUES (?, ?)"), {st.first, st.second});
        // The temporary byte array lives until the end of this statement, and dok copies the text
        // into a QString before that, so passing its raw pointer is fine. The pointer must not be
        // kept for a later statement.
        const qint64 d = dok(rIzlaz, QByteArray::number(++n).constData(), "2024-03-02", 1, mVp);
        izl(d, 1, 100, 0, s.stopa, 6);
        potvrdiPeriod();
        prozor(true, kif)->cmdStampa->click();
        jednako(red(KnjigePdv::tabelaKif(), d, QStringLiteral("t_10, t_11, t_12, t_13")), s.ocekivano, s.sta);
        // The document goes together with its line, so that the next case computes its book over
        // one document and under its own set of rates.
        Sql::izvrsi(QStringLiteral("DELETE FROM izlaz WHERE i_dok = ?"), {d});
        Sql::izvrsi(QStringLiteral("DELETE FROM dokumenti WHERE d_id = ?"), {d});
    }
}

// The register list and the date columns of a book end up in the query's text, so they are checked
// before use. A bad one must be refused by a message that quotes the stored value, and the book's
// name, quotes included, must appear in it unchanged.
TEST_F(KnjigeTest, StoredListsAndDateColumnsThatCannotBeUsedStopTheBookWithAMessageNamingIt) {
    struct Slucaj {
        const char* registri;
        const char* datosn;
        const char* datpdv;
        const char* poruka;  // empty: the book is computed
    };
    // An empty register list is accepted and gives an empty book. Column names are compared
    // without regard to case, so "D_DAT2" passes, while d_broj is refused because it is a real
    // column of the document but not a date.
    const Slucaj slucajevi[] = {
        {"1) or 1=1 --", "", "", "Knjiga 'x' or '1'='1': spisak registratora '1) or 1=1 --' nije ispravan."},
        {"1,a", "", "", "Knjiga 'x' or '1'='1': spisak registratora '1,a' nije ispravan."},
        {"", "", "", ""},
        {"1", "d_broj", "", "Knjiga 'x' or '1'='1': polje 'd_broj' nije datumsko polje dokumenta."},
        {"1", "", "d_dat) or (1", "Knjiga 'x' or '1'='1': polje 'd_dat) or (1' nije datumsko polje dokumenta."},
        {"1", "D_DAT2", "d_dat", ""},
    };
    for (const Slucaj& s : slucajevi) {
        Sql::izvrsi(QStringLiteral("DELETE FROM listkifkuf"));
        const qint64 id = knjigaPdv(QStringLiteral("x' or '1'='1"), "kir", QString::fromLatin1(s.registri), s.datosn, s.datpdv);
        // The viewer of the previous case is closed first, otherwise pregledac would find it and
        // the check that a refused book opens none would fail.
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        dijalozi.prikazano.clear();
        // The period is confirmed only for books that get computed. A refused book has to stop
        // before the period dialog opens, and if it did ask, nobody would answer and the guard on
        // that dialog would report it.
        if (!*s.poruka) potvrdiPeriod();
        prozor(true, id)->cmdStampa->click();
        if (*s.poruka) {
            ASSERT_EQ(dijalozi.tekstovi(), QStringList{QString::fromUtf8(s.poruka)}) << s.registri << s.datosn;
            EXPECT_EQ(pregledac(), nullptr);
        } else {
            EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(QLatin1Char('|')).toStdString();
            ASSERT_NE(pregledac(), nullptr) << "an empty book opens an empty viewer";
            EXPECT_EQ(pregledac()->model()->rowCount(), 0);
        }
    }
}

// A storno of an import has to carry the import amounts of the document in reverse, not just its
// goods lines. Both documents then stay in the book as rows of their own and cancel each other.
TEST_F(KnjigeTest, AStornoOfAnImportRemovesItsImportVatFromTheReceivedInvoiceBook) {
    const qint64 uvoz = dok(rUlaz, "1", "2024-03-05", 4, mVp, 0, 1000, 200);
    const qint64 a = artikal();
    ul(uvoz, 3, 50, 20, 1, 60, a);
    const Zalihe::StornoRezultat s = Zalihe::storniraj(uvoz);
    ASSERT_GT(s.kopija, 0);
    // The copy gets a VAT date inside March, so that the period surely holds both the import and
    // its storno. Without it the sums would depend on the date the storno was given.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_datpdv = '2024-03-06' WHERE d_id = ?"), {s.kopija});
    const qint64 kuf = knjigaPdv(QStringLiteral("KUF"), "kpr", spisak({rUlaz}));
    potvrdiPeriod();
    prozor(true, kuf)->cmdStampa->click();
    const QList<double> z = [] {
        // total() returns 0.0 where sum() would return NULL for a column without values, so the
        // list always has numbers to compare. The row count is read as well, because an empty book
        // would also give five zeros.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT total(t_7), total(t_9), total(t_10), total(t_12), total(t_13), count(*) FROM ") +
                                  KnjigePdv::tabelaKuf());
        q.next();
        return QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                             q.value(4).toDouble(), q.value(5).toDouble()};
    }();
    EXPECT_EQ(z, (QList<double>{0, 0, 0, 0, 0, 2}));
}

// The return of both books, as the button prints it: the text byte for byte.
TEST_F(KnjigeTest, TheReturnOfTheTickedBooksIsPrintedAsItsFixedColumnText) {
    // Issued: line 3 (200 + 100 of VAT type 10), line 1 1234.5, line 2 1235.5, line 4.
    const qint64 a = dok(rIzlaz, "1", "2024-03-01", 1, mMp);
    izl(a, 2, 120, 0, 20, 6);
    // The two half amounts show the rounding of the printed text, half to the even neighbour:
    // 1234.5 prints as 1234 and 1235.5 as 1236. Rounding halves up would give 1235 in the first
    // case.
    usl(dok(rUsluge, "1", "2024-03-02", 1, 0), 1234.5, 0, 0, 8);
    usl(dok(rUsluge, "2", "2024-03-02", 1, 0), 1235.5, 0, 0, 9);
    usl(dok(rUsluge, "3", "2024-03-03", 10, 0), 100, 20, 20, 6);
    usl(dok(rUsluge, "4", "2024-03-03", 1, 0), 50, 5, 10, 6);
    // Received: an import, farmers, a deductible service of type 11, goods of type 1, and a
    // service of type 4 whose rows no import of another book may rewrite.
    ul(dok(rUlaz, "1", "2024-03-05", 4, mVp, 0, 1000, 200), 1, 10, 20, 1);
    usl(dok(rTroskovi, "1", "2024-03-05", 5, 0), 300, 24, 8, 5);
    usl(dok(rTroskovi, "2", "2024-03-05", 11, 0), 400, 80, 20, 11);
    ul(dok(rUlaz, "2", "2024-03-06", 1, mVp), 10, 100, 20, 1);
    // The service of type 4 gets a register of its own so that it can stand in a separate received
    // book. The return then has to add up two books of one kind, with the import in the other one.
    const qint64 rUsluge4 = registar("U", "U4", true, true, false);
    usl(dok(rUsluge4, "1", "2024-03-07", 4, 0), 500, 100, 20, 4);
    // The address is left empty to show that an empty field takes no line in the header. The
    // second label holds the full name directly followed by the town.
    Sql::izvrsi(QStringLiteral("UPDATE firma SET f_naziv = 'Moja firma', f_punnaziv = 'Moja firma d.o.o.', f_adresa = '', "
                               "f_grad = 'Beograd', f_pib = '100200300' WHERE f_id = 1"));
    QDir().mkpath(putanja(QStringLiteral("print")));
    // The layout file has to be in place before the preview opens, because it is applied to the
    // report's controls then. It puts the placeholder in a font name, where the result can be read
    // back without affecting the text.
    pisiFajl(QStringLiteral("print/obracunpdv.ini"), "{Section4}\r\nlblFirma1.fontname=$firma$\r\n");

    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz, rUsluge}));
    const qint64 kufUsluge = knjigaPdv(QStringLiteral("A usluge"), "kpr", spisak({rUsluge4}));
    const qint64 kuf = knjigaPdv(QStringLiteral("B ulaz"), "kpr", spisak({rUlaz, rTroskovi}));
    // Builds an amount row of the return: the caption padded to 84 characters, then base and VAT,
    // each after a tab. The amounts are passed already padded to ten characters. Inside this test
    // the name hides the fixture's own red.
    auto red = [](const char* natpis, const char* osn, const char* pdv) {
        return QString::fromUtf8(natpis).leftJustified(84, QLatin1Char(' ')) + QLatin1Char('\t') + QString::fromLatin1(osn) +
               QLatin1Char('\t') + QString::fromLatin1(pdv);
    };
    const QStringList ocekivano = {
        QStringLiteral("Obračun PDV za period : 01.03.2024 - 31.03.2024"),
        QString(),
        QString(),
        QStringLiteral("****************************I. PROMET DOBARA I USLUGA**********************************************************"),
        QStringLiteral("001/101"),
        red("Promet dobara i usluga koji je oslobođen PDV sa pravom na odbitak prethodnog poreza.", "      1234", "         0"),
        QStringLiteral("002/102"),
        red("Promet dobara i usluga koji je oslobođen PDV bez prava na odbitak prethodnog poreza.", "      1236", "         0"),
        QStringLiteral("003/103"),
        red("Promet dobara i usluga po opštoj stopi.", "       200", "        60"),
        QStringLiteral("004/104"),
        red("Promet dobara i usluga po posebnoj stopi.", "        50", "         5"),
        QStringLiteral("005/105"),
        red("ZBIR (1+2+3+4)", "      2720", "        65"),
        QStringLiteral("**************************II. PRETHODNI POREZ*******************************************************************"),
        QStringLiteral("006/106"),
        red("Prethodni porez plaćen prilikom uvoza", "      1500", "       300"),
        QStringLiteral("007/107"),
        red("PDV nadoknada plaćena poljoprivredniku", "       300", "        24"),
        QStringLiteral("008/108"),
        red("Prethodni porez, osim prethodnog poreza sa red. br. 6. i 7.", "      1000", "       280"),
        QStringLiteral("009/109"),
        red("ZBIR (6+7+8)", "      2800", "       604"),
        QStringLiteral("***************************III. PORESKA OBAVEZA*****************************************************************"),
        QStringLiteral("010/110"),
        red("Iznos PDV u poreskom periodu (5-9)", "       -80", "      -539"),
    };
    // Line 8 is the same whichever KUF book comes first in the list.
    for (const QString& prvi : {QStringLiteral("A usluge"), QStringLiteral("Z usluge")}) {
        // Renaming the services book moves it from before "B ulaz" to after it in the list, while
        // its id and content stay the same. The whole text must come out identical both times.
        Sql::izvrsi(QStringLiteral("UPDATE listkifkuf SET l_naziv = ? WHERE l_id = ?"), {prvi, kufUsluge});
        potvrdiPeriod();
        // No row is made current here, since the return works from the ticked books and not from
        // the highlighted one.
        prozor(true, 0, {kif, kufUsluge, kuf})->cmdObracun->click();
        Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
        ASSERT_NE(p, nullptr);
        const Izvestaji::Kontrola* t = p->izvestaj().sekcija(QStringLiteral("Section1"))->kontrola(QStringLiteral("Label1"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->natpis.toUtf8(), ocekivano.join(QStringLiteral("\r\n")).toUtf8()) << prvi.toStdString();
        const Izvestaji::Kontrola* f1 = p->izvestaj().sekcija(QStringLiteral("Section4"))->kontrola(QStringLiteral("lblFirma1"));
        EXPECT_EQ(f1->natpis, QStringLiteral("Moja firma"));
        EXPECT_EQ(f1->font.family(), QStringLiteral("Moja firma")) << "the layout file's $firma$ is the firm's name";
        EXPECT_EQ(p->izvestaj().sekcija(QStringLiteral("Section4"))->kontrola(QStringLiteral("lblFirma2"))->natpis,
                  QStringLiteral("\r\nMoja firma d.o.o.\r\nBeograd"));
        EXPECT_FALSE(prozor(true, 0)->ObracunUToku);
        // The preview is found by name, so it is deleted before the second pass. Otherwise the
        // lookup there could return the preview of the first order.
        delete p;
    }
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("obracun.txt"))));
}

}  // namespace

namespace {

// Adds what the KEPU book needs: partners of two types, because a book lists payments only from
// the partner types it names, and a register for bank statements. KEPU rows come from goods,
// services, price changes, transfers, retail payments and statement payments, so the tests mostly
// compare the viewer's rows.
class KepuTest : public KnjigeTest {
protected:
    void SetUp() override {
        KnjigeTest::SetUp();
        tip = Sql::ubaci(QStringLiteral("INSERT INTO tippar (t_naziv, t_nad) VALUES ('Kupci', 0)"));
        drugiTip = Sql::ubaci(QStringLiteral("INSERT INTO tippar (t_naziv, t_nad) VALUES ('Ostali', 0)"));
        kupac = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_adresa, p_tip) VALUES ('Kupac', 'Ulica 2', ?)"), {tip});
        ostali = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_tip) VALUES ('Drugi', ?)"), {drugiTip});
        rIzvodi = registar("B", "IZV", false, true, false);
    }
    // The parameters are in a different order from the columns: registri fills k_registratori and
    // tipovi fills k_uplate, the partner types whose payments count. The price mode is 0 for
    // selling prices with VAT, 1 for selling prices as stored and 2 for purchase prices.
    qint64 knjiga(qint64 mag, int cene, const QString& registri, const QString& tipovi, const QString& naziv = QStringLiteral("KEPU")) {
        return Sql::ubaci(QStringLiteral("INSERT INTO listkepu (k_naziv, k_magacin, k_cene, k_uplate, k_registratori) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {naziv, mag, cene, tipovi, registri});
    }
    // The register of bank statements is not in this list. Payments still reach the book, because
    // they are chosen by the partner's type and not by the register.
    QString sviRegistri() const { return spisak({rUlaz, rIzlaz, rUsluge, rTroskovi, rNivelacija, rPrenos}); }
    // The article name is the fixed text 'x', so a test can count the articles it made with one
    // condition.
    static qint64 artikalSifre(const QString& sifra) {
        return Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv) VALUES (?, 'x')"), {sifra});
    }
    // The statement id is given by the caller, so that a test can make it equal to a document's
    // id. The number is fixed at 5, which is why its row reads "IZV5". Several payments may share
    // a partner, and the book then adds them up into one row.
    qint64 izvod(qint64 id, const char* datum, QList<QPair<qint64, double>> uplate) {
        Sql::izvrsi(QStringLiteral("INSERT INTO izvodi (i_id, i_reg, i_broj, i_dat) VALUES (?, ?, 5, ?)"),
                    {id, rIzvodi, QString::fromLatin1(datum)});
        for (const auto& u : uplate)
            Sql::izvrsi(QStringLiteral("INSERT INTO kartice (k_izvod, k_par, k_dat, k_potrazuje) VALUES (?, ?, ?, ?)"),
                        {id, u.first, QString::fromLatin1(datum), u.second});
        return id;
    }
    // The viewer's rows: number, document, partner, debit, credit, payment.
    static QList<QVariantList> knjigaUPregledu() {
        QList<QVariantList> r;
        ListaModel* m = pregledac()->model();
        while (m->canFetchMore()) m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i) {
            QVariantList red;
            for (int k : {1, 3, 4, 5, 6, 7}) red << m->vrednost(i, k);
            r << red;
        }
        return r;
    }
    // The first three values, number, document and partner, are compared as text and the three
    // amounts as numbers with a small tolerance, because retail discounts are split into fractions
    // such as 5.5556.
    static void uporedi(const QList<QVariantList>& stvarno, const QList<QVariantList>& ocekivano) {
        ASSERT_EQ(stvarno.size(), ocekivano.size());
        for (int i = 0; i < ocekivano.size(); ++i) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(stvarno[i][k].toString(), ocekivano[i][k].toString()) << "row " << i;
            for (int k = 3; k < 6; ++k) EXPECT_NEAR(stvarno[i][k].toDouble(), ocekivano[i][k].toDouble(), 1e-4) << "row " << i << " col " << k;
        }
    }
    void stampa(qint64 id) {
        potvrdiPeriod();
        prozor(false, id)->cmdStampa->click();
    }
    // A double click on the book's row, the article code typed (none: Cancel).
    void poArtiklu(qint64 id, std::optional<QString> sifra) {
        potvrdiPeriod();
        dijalozi.unosi = {sifra};
        frmKnjige* w = prozor(false, id);
        emit w->List1->itemDoubleClicked(w->List1->currentItem());
    }

    qint64 tip = 0, drugiTip = 0, kupac = 0, ostali = 0, rIzvodi = 0;
};

// Checks how one receipt line becomes a debit under each warehouse kind and price mode. Ten pieces
// at 50 are 500 as stored and 600 with 20% VAT. In kind 2 the stored 60 already holds the VAT, so
// the debit is 600 in both modes tried.
TEST_F(KepuTest, SellingPricesGetTheirVatInAWarehouseWithoutVatUnlessTheBookTakesThemAsStored) {
    struct Slucaj {
        const char* sta;
        int vrsta, cene;
        QList<QPair<double, double>> stavke;  // selling price, rate; 10 pieces each
        double duguje;
    };
    // The purchase price mode still gives 600 here, worked from the selling price of 50, while the
    // purchase price of 40 would give 400. The last case adds two lines at their own rates: 10 x
    // 50 x 1.2 + 10 x 50 x 1.1 = 1150.
    const Slucaj slucajevi[] = {
        {"kind 1, selling prices with VAT", 1, 0, {{50, 20}}, 600},
        {"kind 1, selling prices", 1, 1, {{50, 20}}, 500},
        {"kind 1, purchase prices", 1, 2, {{50, 20}}, 600},
        {"kind 2", 2, 0, {{60, 20}}, 600},
        {"kind 2, selling prices", 2, 1, {{60, 20}}, 600},
        {"each line its own rate", 1, 0, {{50, 20}, {50, 10}}, 1150},
    };
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    for (const Slucaj& s : slucajevi) {
        // Each case has its own warehouse, so its book holds one document and the single debit can
        // be compared directly.
        const qint64 m = magacin(s.vrsta);
        const qint64 d = dok(rUlaz, "1", "2024-03-10", 1, m);
        for (const auto& st : s.stavke) ul(d, 10, 40, st.second, 1, st.first, a);
        stampa(knjiga(m, s.cene, sviRegistri(), QStringLiteral("0"), QString::fromUtf8(s.sta)));
        ASSERT_NE(pregledac(), nullptr);
        const QList<QVariantList> r = knjigaUPregledu();
        ASSERT_EQ(r.size(), 1) << s.sta;
        EXPECT_NEAR(r[0][3].toDouble(), s.duguje, 1e-9) << s.sta;
    }
}

// Builds one busy day and checks both the order of its rows and the amount each kind of document
// brings. The two receipts are the latest documents of that day and still come first, and the
// payments come last.
TEST_F(KepuTest, ADayListsRetailRowsFirstThenDocumentsByTimeThenPayments) {
    const qint64 m = mMp, drugi = magacin(2), treci = magacin(2);
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    ul(dok(rUlaz, "1", "2024-03-10", 1, m, kupac, 0, 0, "09:00:00"), 10, 40, 20, 1, 60, a);
    // The receipt is 2 x 50 less 10%, so 90, paid 50 in cash and 40 by card. Its discount of 10 is
    // taken off the debit in proportion to the payments: 10 x 50 / 90 = 5.5556 on the cash row and
    // 10 x 40 / 90 = 4.4444 on the card row.
    const qint64 racun = dok(rIzlaz, "1", "2024-03-10", 0, m, 0, 0, 0, "13:00:00");
    izl(racun, 2, 50, 10, 20, 6, a);
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, 1, 50, 0), (?, 2, 40, 0)"),
                {racun, racun});
    // The second receipt was paid with 35 and got 5 back, so it adds 30 to the cash row: 50 + 30 =
    // 80. It has no discount and leaves the debit of that row unchanged.
    const qint64 drugiRacun = dok(rIzlaz, "2", "2024-03-10", 0, m, 0, 0, 0, "14:00:00");
    izl(drugiRacun, 1, 30, 0, 20, 6, a);
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, 1, 35, 5)"), {drugiRacun});
    // A receipt of zero value paid with zero has no amount to share a discount by. It stands on a
    // day of its own and must still give a row, with zeros and not with empty amounts.
    const qint64 nulti = dok(rIzlaz, "3", "2024-03-12", 0, m, 0, 0, 0, "10:00:00");
    izl(nulti, 1, 0, 0, 20, 6, a);
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, 1, 0, 0)"), {nulti});
    usl(dok(rTroskovi, "1", "2024-03-10", 1, m, 0, 0, 0, "09:30:00"), 0, 40, 20, 1, 2, 100);
    // A price change enters with the difference of the prices, 5 x (80 - 100) = -100, as a
    // negative debit.
    const qint64 niv = dok(rNivelacija, "1", "2024-03-10", 0, m, 0, 0, 0, "10:00:00");
    Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_kol, n_scena, n_ncena, n_por) VALUES (?, ?, 5, 100, 80, 20)"),
                {niv, a});
    // Transfers are judged from the side of the book's warehouse. Goods sent out lower the debit
    // by 3 x 40 = 120, goods received raise it by their selling price, 2 x 45 = 90 and not 2 x 30,
    // and the third transfer runs between two other warehouses and must not appear.
    izl(dok(rPrenos, "1", "2024-03-10", 0, m, 0, 0, 0, "11:00:00", drugi), 3, 40, 0, 20, 0, a);
    ul(dok(rPrenos, "2", "2024-03-10", 0, drugi, 0, 0, 0, "12:00:00", m), 2, 30, 20, 0, 45, a);
    izl(dok(rPrenos, "3", "2024-03-10", 0, drugi, 0, 0, 0, "12:30:00", treci), 7, 40, 0, 20, 0, a);
    // A statement whose id is the first receipt's: its payment row stays a payment.
    izvod(racun, "2024-03-10", {{kupac, 100}, {kupac, 50}, {ostali, 70}});

    stampa(knjiga(m, 0, sviRegistri(), QString::number(tip)));
    ASSERT_NE(pregledac(), nullptr);
    EXPECT_EQ(pregledac()->windowTitle(), QStringLiteral("KEPU knjiga: KEPU"));
    uporedi(knjigaUPregledu(),
            {
                {1, "Maloprodaja", "Gotovina,,", -5.5556 + 0, 80, 0},
                {2, "Maloprodaja", "Kartica,,", -4.4444, 40, 0},
                {3, "UL1", "Kupac,Ulica 2,", 600, 0, 0},
                {4, "TR1", ",,", 240, 0, 0},
                {5, "NI1", ",,", -100, 0, 0},
                {6, "PR1", ",,", -120, 0, 0},
                {7, "PR2", ",,", 90, 0, 0},
                {8, "IZV5", "Kupac,Ulica 2,", 0, 0, 150},
                {9, "Maloprodaja", "Gotovina,,", 0, 0, 0},
            });
    EXPECT_EQ(pregledac()->Label1[7]->text(), QStringLiteral("150,00"));
    // The debits add up to -10 + 600 + 240 - 100 - 120 + 90 = 700 and the credits to 80 + 40 =
    // 120, so the balance is 580. The payment of 150 has its own total and does not enter the
    // balance.
    EXPECT_EQ(pregledac()->Label1[4]->text(), QStringLiteral("Saldo: 580,00"));

    // One article: its lines count, services and payments in full, receipts as rows of their own.
    const qint64 b = artikalSifre(QStringLiteral("B2"));
    // This receipt holds only the other article and its debit would be large. It must be missing
    // from the book of article A1, and the code typed as "a1" shows that case does not matter. In
    // such a book the retail receipts are listed one by one, each in its place by time, not
    // gathered by payment kind.
    ul(dok(rUlaz, "9", "2024-03-11", 1, m), 1, 10, 20, 1, 1000, b);
    poArtiklu(knjiga(m, 0, sviRegistri(), QString::number(tip), QStringLiteral("Druga")), QStringLiteral("a1"));
    QStringList dokumenti;
    for (const QVariantList& r : knjigaUPregledu()) dokumenti << r[1].toString();
    EXPECT_EQ(dokumenti, (QStringList{"UL1", "TR1", "NI1", "PR1", "PR2", "IZ1", "IZ2", "IZV5", "IZ3"}));
}

// The change is always given in cash, so it has to lower the cash row and leave the card row
// whole. Cash comes to 700 - 100 + 220 = 820 and the card stays 404.
TEST_F(KepuTest, ADaysRetailRowsTakeTheChangeOutOfTheCash) {
    // Two receipts saved as the point of sale saves them: 1.004,00 paid 700,00 in cash and
    // 404,00 by card (100,00 back), and 220,00 in cash.
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    auto racun = [&](double cena, QList<QPair<qint64, double>> uplate) {
        Pos::Racun r;
        r.registar = rIzlaz;
        r.magacin = 1;
        r.cenovnik = 1;
        r.partner = kupac;
        r.datum = QDate(2024, 3, 10);
        r.vreme = QStringLiteral("12:00:00");
        r.stavke = {Pos::Stavka{a, QStringLiteral("A1"), QStringLiteral("x"), 1, cena, 0}};
        for (const auto& u : uplate)
            r.placanja << Pos::Placanje{u.first, u.first == 1 ? QStringLiteral("Gotovina") : QStringLiteral("Kartica"), u.second,
                                        u.first == 1 ? QStringLiteral("0") : QStringLiteral("1")};
        Procedura p(QStringLiteral("test"), QStringLiteral("racun"));
        // Runs the save as a write of the program and takes its result. The assertion returns from
        // this lambda only, so a failed save shows up again in the number of rows checked below.
        ASSERT_TRUE(p.upis([&] { Pos::snimi(r); }));
    };
    racun(1004, {{1, 700}, {2, 404}});
    racun(220, {{1, 220}});
    // The receipts were saved for warehouse 1, and the book is defined over the same one.
    stampa(knjiga(1, 0, sviRegistri(), QString::number(tip)));
    ASSERT_NE(pregledac(), nullptr);
    QList<QVariantList> maloprodaja;
    for (const QVariantList& r : knjigaUPregledu())
        if (r[1].toString() == QLatin1String("Maloprodaja")) maloprodaja << QVariantList{r[2], r[4]};
    ASSERT_EQ(maloprodaja.size(), 2);
    EXPECT_EQ(maloprodaja[0][0].toString(), QStringLiteral("Gotovina,,"));
    EXPECT_NEAR(maloprodaja[0][1].toDouble(), 820, 1e-9);
    EXPECT_EQ(maloprodaja[1][0].toString(), QStringLiteral("Kartica,,"));
    EXPECT_NEAR(maloprodaja[1][1].toDouble(), 404, 1e-9);
}

// A payment row whose change or amount is empty (the SQL console, imported data) counts it 0:
// the day's retail row of its kind keeps what was paid.
TEST_F(KepuTest, AnEmptyChangeOrAmountOfARetailPaymentCountsZero) {
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    const qint64 racun = dok(rIzlaz, "1", "2024-03-10", 0, mMp, 0, 0, 0, "13:00:00");
    izl(racun, 2, 50, 10, 20, 6, a);
    Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, 1, 60, 0), (?, 2, 30, 0)"),
                {racun, racun});
    struct Slucaj {
        const char* sta;
        const char* naredba;
    } const slucajevi[] = {
        {"change", "UPDATE dokplac SET d_povracaj = NULL"},
        {"amount of the card row", "UPDATE dokplac SET d_vred = NULL WHERE d_idplac = 2"},
    };
    const qint64 kepu = knjiga(mMp, 0, sviRegistri(), QString::number(tip));
    // Recomputes the same book and keeps partner, debit and credit of its retail rows. Row numbers
    // are left out, as they are not what the comparison is about.
    auto maloprodaja = [&] {
        stampa(kepu);
        QList<QVariantList> r;
        for (const QVariantList& red : knjigaUPregledu())
            if (red[1].toString() == QLatin1String("Maloprodaja")) r << QVariantList{red[2], red[3], red[4]};
        return r;
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sta);
        // Undoes the previous case's empty value and sets the baseline. The card amount is 0 and
        // not the 30 inserted above, because an empty amount has to equal a stored 0. The rows are
        // then compared exactly, with no tolerance.
        Sql::izvrsi(QStringLiteral("UPDATE dokplac SET d_vred = CASE d_idplac WHEN 1 THEN 60 ELSE 0 END, d_povracaj = 0"));
        const QList<QVariantList> nule = maloprodaja();
        ASSERT_EQ(nule.size(), 2);
        Sql::izvrsi(QString::fromLatin1(s.naredba));
        EXPECT_EQ(maloprodaja(), nule);
    }
}

// The typed code is searched for as plain text anywhere in the article's code. Characters with a
// meaning in SQL or in a LIKE pattern must match themselves only, and the articles come in pairs
// that a pattern would confuse.
TEST_F(KepuTest, ArticleCodesAndStoredListsActLiterally) {
    struct Artikal {
        const char* sifra;
        const char* broj;
    };
    // "50%" used as a pattern would also find "500", and "a_b" would also find "axb". The quote
    // and the backslash occur once each, inside a longer code, which also shows that a part of the
    // code is enough.
    const Artikal artikli[] = {{"x'y", "1"}, {"50%", "2"}, {"500", "3"}, {"a_b", "4"}, {"axb", "5"}, {"A\\B", "6"}};
    for (const Artikal& a : artikli)
        ul(dok(rUlaz, a.broj, "2024-03-10", 1, mMp), 1, 10, 20, 1, 100, artikalSifre(QString::fromUtf8(a.sifra)));
    izvod(900, "2024-03-10", {{kupac, 100}});
    struct Slucaj {
        const char* sifra;
        const char* registri;
        QStringList dokumenti;
    };
    // The payment row IZV5 is expected in every case, because payments are not tied to an article.
    // A case where nothing matches therefore leaves that one row and not an empty book. The last
    // two cases vary the register list instead: "0" and an empty list both admit no document.
    const Slucaj slucajevi[] = {
        {"'", nullptr, {"UL1", "IZV5"}},
        {"50%", nullptr, {"UL2", "IZV5"}},
        {"a_b", nullptr, {"UL4", "IZV5"}},
        {"\\", nullptr, {"UL6", "IZV5"}},
        {"'; drop table artikli; --", nullptr, {"IZV5"}},
        {"", "0", {"IZV5"}},
        {"", "", {"IZV5"}},
    };
    int n = 0;
    for (const Slucaj& s : slucajevi) {
        const QString registri = s.registri ? QString::fromLatin1(s.registri) : sviRegistri();
        poArtiklu(knjiga(mMp, 0, registri, QString::number(tip), QStringLiteral("K%1").arg(++n)), QString::fromUtf8(s.sifra));
        ASSERT_NE(pregledac(), nullptr) << s.sifra;
        QStringList dokumenti;
        for (const QVariantList& r : knjigaUPregledu()) dokumenti << r[1].toString();
        EXPECT_EQ(dokumenti, s.dokumenti) << s.sifra;
    }
    // All six articles must still be there, which shows that the code with a whole statement in it
    // was treated as text.
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM artikli WHERE a_naziv = 'x'")).toInt(), 6);
}

// KEPU by a double click on a book: the period dialog's OK at once, then the real input box
// for the article code, answered; the book holds that article's document only.
TEST_F(KepuTest, ARealInputBoxStraightAfterThePeriodDialogsOKTakesTheArticleCode) {
    ul(dok(rUlaz, "1", "2024-03-10", 1, mMp), 1, 10, 20, 1, 100, artikalSifre(QStringLiteral("A1")));
    ul(dok(rUlaz, "2", "2024-03-11", 1, mMp), 1, 10, 20, 1, 100, artikalSifre(QStringLiteral("B2")));
    // The window is opened before the real message boxes take over from the fixture's prepared
    // answers. After that one object answers the input box, and its list of texts shows that the
    // prompt appeared exactly once.
    frmKnjige* w = prozor(false, knjiga(mMp, 0, sviRegistri(), QString::number(tip)));
    StvarnePoruke poruke;
    poruke.unosi = {QStringLiteral("A1")};
    potvrdiPeriod();
    emit w->List1->itemDoubleClicked(w->List1->currentItem());
    EXPECT_EQ(poruke.tekstovi, QStringList{QStringLiteral("Šifra artikla:")});
    ASSERT_NE(pregledac(), nullptr);
    QStringList dokumenti;
    for (const QVariantList& r : knjigaUPregledu()) dokumenti << r[1].toString();
    EXPECT_EQ(dokumenti, QStringList{QStringLiteral("UL1")});
}

// A book is rebuilt as a whole or not at all. The payment table is dropped between two runs, so
// the second run fails on its way, and the row computed by the first must still be in the book's
// table afterwards.
TEST_F(KepuTest, AFailingStatementLeavesTheEarlierBookAndOpensNoViewer) {
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    ul(dok(rUlaz, "1", "2024-03-10", 1, mMp), 10, 40, 20, 1, 60, a);
    const qint64 id = knjiga(mMp, 0, sviRegistri(), QString::number(tip));
    stampa(id);
    ASSERT_EQ(knjigaUPregledu().size(), 1);
    // Without closing the first run's viewer, the later check for no viewer would find that one.
    RegistarProzora::istovari(QStringLiteral("frmKartica"));
    Sql::izvrsi(QStringLiteral("DROP TABLE ") + Kepu::tabelaPlacanja());
    dijalozi.prikazano.clear();
    stampa(id);
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(pregledac(), nullptr);
    EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + Kepu::tabela()).toInt(), 1);
}

// The same rule for the return, which computes several books in one go. The issued book can be
// computed but the received one has lost its table, so the whole run has to be given up and the
// earlier issued book kept. One message is shown, and ObracunUToku must be false again so that the
// window is not left marked as busy.
TEST_F(KnjigeTest, AFailingStatementEndsTheReturnWithNothingWrittenAndNoPreview) {
    const qint64 d = dok(rIzlaz, "1", "2024-03-10", 1, mMp);
    izl(d, 2, 120, 0, 20, 6);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    const qint64 kuf = knjigaPdv(QStringLiteral("KUF"), "kpr", spisak({rUlaz}));
    potvrdiPeriod();
    prozor(true, kif)->cmdStampa->click();
    Sql::izvrsi(QStringLiteral("DROP TABLE ") + KnjigePdv::tabelaKuf());
    dijalozi.prikazano.clear();
    potvrdiPeriod();
    frmKnjige* w = prozor(true, 0, {kif, kuf});
    w->cmdObracun->click();
    EXPECT_EQ(dijalozi.prikazano.size(), 1);
    EXPECT_EQ(Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV")), nullptr);
    EXPECT_FALSE(w->ObracunUToku);
    EXPECT_EQ(red(KnjigePdv::tabelaKif(), d, QStringLiteral("t_rb")), QVariantList{1}) << "the KIF computed before stays";
}

// The deletion must match both the id and the name that the user saw in the question. If another
// instance has renamed the book since the window read its list, no row matches, and the user is
// told so instead of losing a book that is no longer the one asked about.
TEST_F(KnjigeTest, DeletingABookBindsItsIdAndNameAndLogsOnlyABookThatWent) {
    struct Slucaj {
        bool kifkuf;
        const char* naziv;
        Dijalozi::Odgovor odgovor;
        const char* drugaInstancaNaziv;  // the name another instance gave it meanwhile
        const char* log;                 // empty: no line
        bool obrisanaUDrugoj;            // another instance deleted it meanwhile
        const char* poruka;              // what the user is told after the question
    };
    const Slucaj slucajevi[] = {
        {true, "x' or '1'='1", Dijalozi::Odgovor::Da, nullptr, "Brisanje KIF/KUF knjige:x' or '1'='1(id:", false, ""},
        {false, "x' or '1'='1", Dijalozi::Odgovor::Da, nullptr, "Brisanje KEPU knjige:x' or '1'='1(id:", false, ""},
        {true, "Knjiga", Dijalozi::Odgovor::Ne, nullptr, "", false, ""},
        {true, "Knjiga", Dijalozi::Odgovor::Da, "Preimenovana", "", false,
         "Knjigu 'Knjiga' je u međuvremenu izmenio drugi korisnik. Knjiga nije obrisana."},
        {false, "Knjiga", Dijalozi::Odgovor::Da, "Preimenovana", "", false,
         "Knjigu 'Knjiga' je u međuvremenu izmenio drugi korisnik. Knjiga nije obrisana."},
        {true, "Knjiga", Dijalozi::Odgovor::Da, nullptr, "", true, "Knjiga 'Knjiga' je u međuvremenu obrisana."},
    };
    for (const Slucaj& s : slucajevi) {
        Sql::izvrsi(QStringLiteral("DELETE FROM listkifkuf"));
        Sql::izvrsi(QStringLiteral("DELETE FROM listkepu"));
        Sql::izvrsi(QStringLiteral("DELETE FROM log"));
        const QString naziv = QString::fromUtf8(s.naziv);
        auto nova = [&](const QString& n) {
            return s.kifkuf ? knjigaPdv(n, "kir", QStringLiteral("0"))
                            : Sql::ubaci(QStringLiteral("INSERT INTO listkepu (k_naziv) VALUES (?)"), {n});
        };
        const qint64 id = nova(naziv);
        // A second book always stands beside the first. The name with quotes would match all rows
        // if it were joined into the statement's text, and this book would then disappear as well.
        nova(QStringLiteral("Druga"));
        frmKnjige* w = prozor(s.kifkuf, id);
        // The change by the other instance comes after the window has read its list, so the window
        // still holds the old name when the button is clicked.
        if (s.drugaInstancaNaziv)
            uDrugojInstanci(s.kifkuf ? QStringLiteral("UPDATE listkifkuf SET l_naziv = ? WHERE l_id = ?")
                                     : QStringLiteral("UPDATE listkepu SET k_naziv = ? WHERE k_id = ?"),
                            {QString::fromUtf8(s.drugaInstancaNaziv), id});
        if (s.obrisanaUDrugoj)
            uDrugojInstanci(s.kifkuf ? QStringLiteral("DELETE FROM listkifkuf WHERE l_id = ?")
                                     : QStringLiteral("DELETE FROM listkepu WHERE k_id = ?"),
                            {id});
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        w->cmdBrisi->click();
        // The question is always shown. A second box follows only when the book turned out to be
        // renamed or gone.
        ASSERT_EQ(dijalozi.prikazano.size(), *s.poruka ? 2 : 1);
        if (*s.poruka) EXPECT_EQ(dijalozi.prikazano[1].tekst, QString::fromUtf8(s.poruka));
        EXPECT_EQ(dijalozi.prikazano[0].tekst, (s.kifkuf ? QStringLiteral("Da li ste sigurni da brišete knjigu '")
                                                         : QStringLiteral("Da li ste sigurni da brišete KEPU knjigu '")) +
                                                   naziv + QStringLiteral("'?"));
        const QString tabela = s.kifkuf ? QStringLiteral("listkifkuf") : QStringLiteral("listkepu");
        const int ostalo = Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + tabela).toInt();
        // An expected log line stands for a deletion done by this window. A book deleted elsewhere
        // also leaves one row in the table, but it must not be logged here, because this window
        // removed nothing.
        const bool obrisana = *s.log != 0;
        EXPECT_EQ(ostalo, obrisana || s.obrisanaUDrugoj ? 1 : 2) << s.naziv;
        EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toInt(), obrisana ? 1 : 0) << s.naziv;
        // The log stores an apostrophe as two tildes, so they are turned back before the
        // comparison. The id closes the text and shows which book went even when names repeat.
        if (obrisana)
            EXPECT_EQ(Sql::vrednost(QStringLiteral("SELECT l_txt FROM log")).toString().replace(QStringLiteral("~~"), QStringLiteral("'")),
                      QString::fromUtf8(s.log) + QString::number(id) + QStringLiteral(")"));
        // The window is shown again with the list read afresh.
        QCoreApplication::processEvents();
        // The window comes back through the event queue, so the events are run before it is looked
        // up. The check of the list's length then shows that the window's rows agree with the
        // table again.
        QCoreApplication::processEvents();
        auto* nov = qobject_cast<frmKnjige*>(RegistarProzora::nadji(s.kifkuf ? QStringLiteral("frmKIFKUF") : QStringLiteral("frmKEPU")));
        ASSERT_NE(nov, nullptr);
        EXPECT_EQ(nov->List1->count(), obrisana || s.obrisanaUDrugoj ? 1 : 2);
    }
}

// Runs on the fixture of the whole program, because the menu entries belong to the main window,
// which the fixture above does not open.
class KnjigeMeniTest : public ProgramTest {};

TEST_F(KnjigeMeniTest, TheAccountingMenuOpensBothBookWindowsAfresh) {
    for (const char* stavka : {"mnuEvidencijaKEPU", "mnuEvidencijaPDV"}) {
        QAction* a = glavni->stavka(QString::fromLatin1(stavka));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled()) << stavka;
        a->trigger();
    }
    auto* kepu = qobject_cast<frmKnjige*>(RegistarProzora::nadji(QStringLiteral("frmKEPU")));
    auto* pdv = qobject_cast<frmKnjige*>(RegistarProzora::nadji(QStringLiteral("frmKIFKUF")));
    ASSERT_TRUE(kepu && pdv);
    EXPECT_EQ(kepu->windowTitle(), QStringLiteral("KEPU"));
    EXPECT_EQ(pdv->windowTitle(), QStringLiteral("Knjiga primljenih / izdatih računa"));
    EXPECT_EQ(pdv->cmdObracun->text(), QStringLiteral("&Obračun PDV"));
    // One form class serves both windows, and the button for the return exists only in the one for
    // the invoice books. Code that works with either window has to check this pointer before using
    // it.
    EXPECT_EQ(kepu->cmdObracun, nullptr);
}

}  // namespace

namespace {

// Checks the return's text and then its layout on paper with an amount longer than the
// ten-character column. The retail price of 120,000,000,000 with 20% VAT splits into a base of
// 100,000,000,000 and VAT of 20,000,000,000.
TEST_F(KnjigeTest, TheReturnsLinesFollowTheTickedBooksAndItsColumnsLineUpOnThePage) {
    izl(dok(rIzlaz, "1", "2024-03-10", 1, mMp), 1, 120000000000.0, 0, 20, 6);
    ul(dok(rUlaz, "1", "2024-03-11", 1, mVp), 1, 100, 20, 1);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    const qint64 kuf = knjigaPdv(QStringLiteral("KUF"), "kpr", spisak({rUlaz}));
    // A book whose type is neither of the two known ones. Its registers hold both documents, and
    // still it must add nothing to any line.
    const qint64 ostala = knjigaPdv(QStringLiteral("Ostala"), "xyz", spisak({rIzlaz, rUlaz}));
    struct Slucaj {
        const char* sta;
        QList<qint64> knjige;
        const char* red5;   // base and VAT of lines 5, 8 and 10 as printed
        const char* red8;
        const char* red10;
    };
    const Slucaj slucajevi[] = {
        {"a book of neither kind", {ostala}, "         0\t         0", "         0\t         0", "         0\t         0"},
        {"KIF only, an 11-digit amount", {kif}, "100000000000\t20000000000", "         0\t         0",
         "100000000000\t20000000000"},
        {"both", {kif, kuf}, "100000000000\t20000000000", "       100\t        20", "99999999900\t19999999980"},
    };
    for (const Slucaj& s : slucajevi) {
        potvrdiPeriod();
        prozor(true, 0, s.knjige)->cmdObracun->click();
        Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
        ASSERT_NE(p, nullptr) << s.sta;
        const QStringList redovi =
            p->izvestaj().sekcija(QStringLiteral("Section1"))->kontrola(QStringLiteral("Label1"))->natpis.split(QStringLiteral("\r\n"));
        ASSERT_EQ(redovi.size(), 26) << s.sta;
        EXPECT_TRUE(redovi[13].endsWith(QString::fromLatin1(s.red5))) << s.sta << ": " << redovi[13].toStdString();
        EXPECT_TRUE(redovi[20].endsWith(QString::fromLatin1(s.red8))) << s.sta << ": " << redovi[20].toStdString();
        EXPECT_TRUE(redovi[25].endsWith(QString::fromLatin1(s.red10))) << s.sta << ": " << redovi[25].toStdString();
        // On the page every row is one line, and each amount column starts at one place.
        const Izvestaji::Raspored r = Izvestaji::rasporedi(p->izvestaj());
        ASSERT_EQ(r.strane.size(), 1u);
        const Izvestaji::Stavka* t = r.strane[0].nadji(QStringLiteral("Label1"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->redovi.size(), 26);
        EXPECT_EQ(t->font.family(), KnjigePdv::fontObracuna());
        QList<double> osnovice, porezi;
        for (int i : {5, 7, 9, 11, 16, 18, 20, 22}) {
            const auto d = Izvestaji::deloviReda(t->redovi[i], t->font, t->tabulatori);
            ASSERT_EQ(d.size(), 3);
            osnovice << d[1].first;
            // A longer amount pushes the VAT column of its own row only.
            if (d[1].second.size() <= 10) porezi << d[2].first;
        }
        EXPECT_EQ(QSet<double>(osnovice.begin(), osnovice.end()).size(), 1) << s.sta;
        EXPECT_EQ(QSet<double>(porezi.begin(), porezi.end()).size(), 1) << s.sta;
        EXPECT_LT(t->mesto.left() + porezi[0], r.sirinaPapira) << s.sta;
        delete p;
    }
}

// The columns after the name are split at half the number of columns the table has. Twelve columns
// put the third to the sixth on the left and the rest on the right. With four columns the half is
// 2, so nothing is left for the left label and both remaining fields go right.
TEST_F(KnjigeTest, TheFirmsColumnsSplitBetweenTheTwoHeaderLabelsByTheirOrder) {
    struct Slucaj {
        const char* sta;
        int kolona;  // columns the firm table keeps
        const char* levo;
        const char* desno;
    };
    // The town is NULL and the registration field is an empty text. Both must be skipped without
    // leaving a blank row in their label, whichever side they fall on.
    Sql::izvrsi(QStringLiteral("UPDATE firma SET f_naziv = 'F', f_punnaziv = 'F d.o.o.', f_adresa = 'Adresa', f_grad = NULL, "
                               "f_telefon = '011', f_racun = 'R', f_mb = '', f_del = 'D', f_pib = 'P', f_mail = 'M', "
                               "f_web = 'W' WHERE f_id = 1"));
    const Slucaj slucajevi[] = {
        {"twelve columns", 12, "\r\nF d.o.o.\r\nAdresa\r\n011", "\r\nR\r\nD\r\nP\r\nM\r\nW"},
        {"four columns", 4, "", "\r\nF d.o.o.\r\nAdresa"},
    };
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    for (const Slucaj& s : slucajevi) {
        // The columns are dropped for good, so this case has to be the last one.
        if (s.kolona == 4)
            for (const char* k : {"f_web", "f_mail", "f_pib", "f_del", "f_mb", "f_racun", "f_telefon", "f_grad"})
                Sql::izvrsi(QStringLiteral("ALTER TABLE firma DROP COLUMN ") + QString::fromLatin1(k));
        potvrdiPeriod();
        prozor(true, 0, {kif})->cmdObracun->click();
        Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
        ASSERT_NE(p, nullptr);
        const Izvestaji::Sekcija* z = p->izvestaj().sekcija(QStringLiteral("Section4"));
        EXPECT_EQ(z->kontrola(QStringLiteral("lblFirma1"))->natpis, QStringLiteral("F")) << s.sta;
        EXPECT_EQ(z->kontrola(QStringLiteral("lblFirma2"))->natpis, QString::fromLatin1(s.levo)) << s.sta;
        EXPECT_EQ(z->kontrola(QStringLiteral("lblFirma3"))->natpis, QString::fromLatin1(s.desno)) << s.sta;
        delete p;
    }
}

}  // namespace

namespace {

// Saves pictures and a PDF of the windows for looking at, and runs only when the variable names a
// folder. The checks here only make sure that the files could be written.
TEST_F(KepuTest, Snimci) {
    const QString folder = qEnvironmentVariable("RAVO_SNIMCI");
    if (folder.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    mdi->resize(1200, 760);
    mdi->show();
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    ul(dok(rUlaz, "1", "2024-03-10", 1, mMp, kupac, 0, 0, "09:00:00"), 10, 40, 20, 1, 60, a);
    izl(dok(rIzlaz, "1", "2024-03-10", 1, mMp, kupac, 0, 0, "13:00:00"), 2, 120, 0, 20, 6, a);
    usl(dok(rUsluge, "1", "2024-03-11", 1, 0, kupac), 1234.5, 246.9, 20, 6);
    izvod(500, "2024-03-10", {{kupac, 150}});
    const qint64 kif = knjigaPdv(QStringLiteral("Knjiga izdatih računa"), "kir", spisak({rIzlaz, rUsluge}));
    const qint64 kuf = knjigaPdv(QStringLiteral("Knjiga primljenih računa"), "kpr", spisak({rUlaz, rTroskovi}));
    frmKnjige* w = prozor(true, kif, {kif, kuf});
    // Several rounds of events let the windows get their final size and paint themselves. Grabbing
    // straight after opening could catch a half-drawn window.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/kifkuf.png")));
    potvrdiPeriod();
    w->cmdObracun->click();
    Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
    ASSERT_NE(p, nullptr);
    p->resize(1100, 900);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(p->grab().save(folder + QStringLiteral("/obracun.png")));
    EXPECT_TRUE(Izvestaji::upisiPdf(p->izvestaj(), folder + QStringLiteral("/obracun.pdf")));
    stampa(knjiga(mMp, 0, sviRegistri(), QString::number(tip)));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(pregledac()->parentWidget())) sub->showMaximized();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(mdi->grab().save(folder + QStringLiteral("/kepu.png")));
}

}  // namespace

namespace {

}  // namespace

namespace {

// The text of the open return's preview; empty when none is open.
QString tekstObracuna() {
    Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
    if (!p) return {};
    return p->izvestaj().sekcija(QStringLiteral("Section1"))->kontrola(QStringLiteral("Label1"))->natpis;
}

// A highlighted row is not a choice, only a tick is. No period confirmation is prepared, because
// the message has to come before the period is asked for.
TEST_F(KnjigeTest, TheReturnWithNoBookTickedSaysWhatToTickAndShowsNoPreview) {
    izl(dok(rIzlaz, "1", "2024-03-10", 1, mMp), 1, 120, 0, 20, 6);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    struct Slucaj {
        const char* sta;
        qint64 oznacena;  // the highlighted row (0: none)
    };
    const Slucaj slucajevi[] = {{"nothing highlighted", 0}, {"a book highlighted, none ticked", kif}};
    for (const Slucaj& s : slucajevi) {
        dijalozi.prikazano.clear();
        frmKnjige* w = prozor(true, s.oznacena);
        w->cmdObracun->click();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Nije označena nijedna knjiga. Označite kvačicom knjige "
                                                                  "izdatih i primljenih računa koje ulaze u obračun PDV.")})
            << s.sta;
        EXPECT_EQ(RegistarProzora::nadji(QStringLiteral("frmInterval")), nullptr) << s.sta << ": no period is asked";
        EXPECT_EQ(Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV")), nullptr) << s.sta;
        EXPECT_FALSE(w->ObracunUToku) << s.sta;
    }
}

// Every return leaves obracun.txt in the program's folder empty. One that cannot be written
// (a folder of that name) is said with the reason, and the return goes on only after "Da".
TEST_F(KnjigeTest, TheReturnEmptiesItsTextFileAndSaysWhyWhenItCannot) {
    izl(dok(rIzlaz, "1", "2024-03-10", 1, mMp), 1, 120, 0, 20, 6);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    struct Slucaj {
        const char* sta;
        bool folder;                // a folder stands under the name
        Dijalozi::Odgovor odgovor;  // to the error box
        bool prikazan;              // the return's preview
    };
    const Slucaj slucajevi[] = {
        {"an earlier file", false, Dijalozi::Odgovor::Da, true},
        {"a folder of that name, Da", true, Dijalozi::Odgovor::Da, true},
        {"a folder of that name, Ne", true, Dijalozi::Odgovor::Ne, false},
    };
    const QString obracun = putanja(QStringLiteral("obracun.txt"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sta);
        // The name may hold a file or a folder from the previous case. QFile::remove deletes only
        // the first and removeRecursively only the second, so both are tried and the case starts
        // with the name free.
        QFile::remove(obracun);
        QDir(obracun).removeRecursively();
        if (s.folder)
            ASSERT_TRUE(QDir().mkpath(obracun));
        else
            pisiFajl(QStringLiteral("obracun.txt"), "stari obracun");
        delete Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        potvrdiPeriod();
        prozor(true, 0, {kif})->cmdObracun->click();
        EXPECT_EQ(Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV")) != nullptr, s.prikazan);
        if (s.folder) {
            ASSERT_EQ(dijalozi.prikazano.size(), 1);
            // The exact text is built with the program's own function, so the check covers the
            // path and the reason. The folder must still stand afterwards, as the program may not
            // remove it to make room for its file.
            EXPECT_TRUE(dijalozi.tekstovi()[0].contains(
                UpisFajla::porukaNijeUpisan(obracun, QStringLiteral("na tom mestu je folder"))))
                << dijalozi.tekstovi()[0].toStdString();
            EXPECT_TRUE(QFileInfo(obracun).isDir());
        } else {
            EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
            EXPECT_EQ(citajFajl(QStringLiteral("obracun.txt")), QByteArray());
        }
    }
    delete Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
}

// A new return has to replace the open preview, not hide behind it. The preview is looked up by
// name, so during the change the old one must not be returned for the new one.
TEST_F(KnjigeTest, ASecondReturnWhileTheFirstPreviewIsOpenShowsTheNewReturn) {
    izl(dok(rIzlaz, "1", "2024-03-10", 1, mMp), 1, 120, 0, 20, 6);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    // Each run adds a document, so each return's line 3 differs from the one before.
    const char* const osnovice[] = {"\t       100\t        20", "\t       200\t        40", "\t       300\t        60"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) izl(dok(rIzlaz, QByteArray::number(i + 1).constData(), "2024-03-11", 1, mMp), 1, 120, 0, 20, 6);
        potvrdiPeriod();
        prozor(true, 0, {kif})->cmdObracun->click();
        // The closed preview goes when the event loop deletes it; the new one stays.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
        ASSERT_NE(p, nullptr) << "run " << i + 1;
        EXPECT_TRUE(p->isVisible()) << "run " << i + 1;
        EXPECT_TRUE(tekstObracuna().contains(QString::fromLatin1(osnovice[i]))) << "run " << i + 1;
        const QWidgetList okviri = QApplication::topLevelWidgets();
        // Counts the visible windows with the preview's name. Exactly one shows that the old
        // preview is gone and the new one was really shown.
        EXPECT_EQ(std::count_if(okviri.begin(), okviri.end(),
                                [](QWidget* w) {
                                    return w->objectName() == QStringLiteral("PregledDRObracunPDV") && w->isVisible();
                                }),
                  1)
            << "run " << i + 1;
    }
}

// Issued documents of VAT type 0 are left out of the return, and the user is told how many there
// are and of which kind. The message does not stop the return, whose amounts come from the one
// taxed invoice in every case.
TEST_F(KnjigeTest, TheReturnNamesTheIssuedDocumentsWithoutAVatTypeByWhatTheyAre) {
    const qint64 pos = registar("I", "MP", true, true, true);
    const qint64 gotovina = Sql::ubaci(QStringLiteral("INSERT INTO placanje (p_naziv) VALUES ('Gotovina')"));
    auto racun = [&](const char* broj, const char* datum) {
        const qint64 d = dok(pos, broj, datum, 0, mMp);
        izl(d, 1, 120, 0, 20, 6);
        Sql::izvrsi(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred, d_povracaj) VALUES (?, ?, 120, 0)"),
                    {d, gotovina});
    };
    racun("1", "2024-03-10");
    racun("2", "2024-03-11");
    racun("3", "2024-04-01");  // after the period
    // This register is made with the same settings as the cash register's, and its document is in
    // the same warehouse. The difference is the payment row, which the document here lacks, so it
    // is counted among the others and not as a retail receipt.
    const qint64 bezTipa = registar("I", "BT", true, true, true);
    izl(dok(bezTipa, "1", "2024-03-12", 0, mMp), 1, 120, 0, 20, 6);
    izl(dok(rIzlaz, "1", "2024-03-10", 1, mMp), 1, 120, 0, 20, 6);
    const QString uvod = QStringLiteral("Dokumenti izdatih računa bez tipa PDV nisu u obračunu PDV:");
    const QString kasa = QStringLiteral("\n- maloprodajni računi kase: 2 (promet kase vidi se u KEPU knjizi)");
    const QString ostali = QStringLiteral("\n- ostali dokumenti: 1 (odredite im tip PDV da bi ušli u obračun)");
    struct Slucaj {
        const char* sta;
        QList<qint64> registri;
        QStringList poruke;
    };
    // The counts follow the registers of the ticked book. The third receipt lies in April and is
    // not counted, so the message says 2, and a book without those registers gives no message.
    const Slucaj slucajevi[] = {
        {"POS receipts only", {pos, rIzlaz}, {uvod + kasa}},
        {"an ordinary document of VAT type 0 only", {bezTipa, rIzlaz}, {uvod + ostali}},
        {"both", {pos, bezTipa, rIzlaz}, {uvod + kasa + ostali}},
        {"none in its registers", {rIzlaz}, {}},
    };
    for (const Slucaj& s : slucajevi) {
        Sql::izvrsi(QStringLiteral("DELETE FROM listkifkuf"));
        QStringList r;
        for (qint64 id : s.registri) r << QString::number(id);
        const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", r.join(QLatin1Char(',')));
        dijalozi.prikazano.clear();
        potvrdiPeriod();
        prozor(true, 0, {kif})->cmdObracun->click();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke) << s.sta;
        EXPECT_TRUE(tekstObracuna().contains(QStringLiteral("\t       100\t        20"))) << s.sta;
    }
}

// 1e22 is far beyond the largest 64-bit integer, about 9.2e18, so amounts have to be printed
// without passing through an integer. It is also exactly representable as a double, which is why
// the base can be compared digit for digit.
TEST_F(KnjigeTest, TheReturnPrintsAmountsPastTheIntegerRangeWholeAndRefusesOnesThatAreNoNumber) {
    const qint64 d = dok(rIzlaz, "1", "2024-03-10", 1, mVp);
    izl(d, 1, 1e22, 0, 20, 6);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    potvrdiPeriod();
    prozor(true, 0, {kif})->cmdObracun->click();
    const QStringList redovi = tekstObracuna().split(QStringLiteral("\r\n"));
    ASSERT_EQ(redovi.size(), 26);
    // Line 3, line 5 and line 10: the base whole, the VAT a whole number of 22 digits.
    for (int i : {9, 13, 25}) {
        const QStringList d = redovi[i].split(QLatin1Char('\t'));
        ASSERT_EQ(d.size(), 3) << redovi[i].toStdString();
        EXPECT_EQ(d[1], QStringLiteral("10000000000000000000000")) << i;
        bool broj = false;
        const double pdv = d[2].toDouble(&broj);
        // The VAT of 2e21 is compared with a margin, because neighbouring doubles of that size are
        // 262144 apart and the multiplication may land on one next to it. The 22 characters show
        // that it is written out whole and not with an exponent.
        EXPECT_TRUE(broj && d[2].size() == 22 && std::fabs(pdv - 2e21) < 1e7) << d[2].toStdString();
    }
    // An amount no number holds (a stored price of 1e308 times 10) is not printed.
    delete Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
    // Ten times 1e308 is more than a double can hold, about 1.8e308, and becomes infinity. The
    // return must then be refused with a message, since infinity cannot be printed as an amount.
    Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_kol = 10, i_pcena = 1e308 WHERE i_dok = ?"), {d});
    dijalozi.prikazano.clear();
    potvrdiPeriod();
    prozor(true, 0, {kif})->cmdObracun->click();
    EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Iznosi u knjigama su izvan opsega brojeva. Proverite stavke "
                                                              "dokumenata perioda. Obračun PDV nije prikazan.")});
    EXPECT_EQ(Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV")), nullptr);
}

// Each book computed twice over the same documents: once with the line numbers 0, once with
// them empty (as the SQL console or imported data leave them). The rows must be equal.
TEST_F(KepuTest, EmptyLineNumbersCountAsZeroInEveryBookAndTheReturn) {
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    const qint64 izlaz = dok(rIzlaz, "1", "2024-03-10", 1, mVp, kupac);
    izl(izlaz, 2, 120, 0, 20, 6, a);
    izl(izlaz, 1, 50, 0, 10, 6, a);
    const qint64 ulaz = dok(rUlaz, "1", "2024-03-11", 1, mVp, kupac);
    ul(ulaz, 3, 100, 20, 1, 150, a);
    const qint64 usluga = dok(rUsluge, "1", "2024-03-12", 1, mVp, kupac);
    usl(usluga, 100, 20, 20, 6, 1, 100);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz, rUsluge}));
    const qint64 kuf = knjigaPdv(QStringLiteral("KUF"), "kpr", spisak({rUlaz}));
    const qint64 kepu = knjiga(mVp, 0, sviRegistri(), QString::number(tip));
    struct Rezultat {
        QList<QVariantList> kifRedovi, kufRedovi, kepuRedovi;
        QString obracun;
    };
    // Runs the return and the three books over the current data and gathers everything in one
    // result. The preview is deleted as soon as its text is taken, and the rows are read by
    // document id so that two runs can be compared position by position.
    auto izracunaj = [&] {
        Rezultat r;
        potvrdiPeriod();
        prozor(true, 0, {kif, kuf})->cmdObracun->click();
        r.obracun = tekstObracuna();
        delete Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"));
        auto redovi = [](const QString& t, const QString& kolone) {
            QList<QVariantList> l;
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT ") + kolone + QStringLiteral(" FROM ") + t +
                                      QStringLiteral(" ORDER BY t_dok"));
            while (q.next()) {
                QVariantList red;
                for (int i = 0; i < q.record().count(); ++i) red << q.value(i);
                l << red;
            }
            return l;
        };
        potvrdiPeriod();
        prozor(true, kif)->cmdStampa->click();
        r.kifRedovi = redovi(KnjigePdv::tabelaKif(), QStringLiteral("t_7, t_8, t_9, t_10, t_11, t_12, t_13, t_14, t_15"));
        potvrdiPeriod();
        prozor(true, kuf)->cmdStampa->click();
        r.kufRedovi = redovi(KnjigePdv::tabelaKuf(), QStringLiteral("t_7, t_8, t_9, t_10, t_11, t_11b, t_12, t_13, t_14, t_15"));
        stampa(kepu);
        r.kepuRedovi = knjigaUPregledu();
        return r;
    };
    const Rezultat nule = izracunaj();
    // The first run checks that the books are not empty. Two empty results would be equal too, and
    // the comparisons below would then prove nothing.
    ASSERT_EQ(nule.kifRedovi.size(), 2);
    ASSERT_EQ(nule.kufRedovi.size(), 1);
    ASSERT_EQ(nule.kepuRedovi.size(), 3);
    ASSERT_EQ(nule.kepuRedovi[2][1].toString(), QStringLiteral("US1"));
    for (const auto& redovi : {nule.kifRedovi, nule.kufRedovi})
        for (const QVariantList& r : redovi) EXPECT_FALSE(r[0].isNull()) << "every document has its value with tax";
    struct Slucaj {
        const char* sta;
        const char* naredba;
    };
    const Slucaj slucajevi[] = {
        {"issue discounts", "UPDATE izlaz SET i_rab = NULL"},
        {"receipt discounts and costs", "UPDATE ulaz SET u_rab = NULL, u_tro = NULL"},
        {"service cost price", "UPDATE usluge SET u_cena = NULL WHERE u_osnpdv = 100"},
    };
    for (const Slucaj& s : slucajevi) {
        // Every case starts from zeros in all the columns tested, which also removes the empty
        // values of the case before. Its own baseline is then computed, because setting the
        // service price to 0 changes the KEPU book from what the inserted 100 gave.
        Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_rab = 0"));
        Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_rab = 0, u_tro = 0"));
        Sql::izvrsi(QStringLiteral("UPDATE usluge SET u_cena = 0 WHERE u_osnpdv = 100"));
        const Rezultat sa0 = izracunaj();
        Sql::izvrsi(QString::fromLatin1(s.naredba));
        const Rezultat prazni = izracunaj();
        EXPECT_EQ(prazni.kifRedovi, sa0.kifRedovi) << s.sta;
        EXPECT_EQ(prazni.kufRedovi, sa0.kufRedovi) << s.sta;
        EXPECT_EQ(prazni.kepuRedovi, sa0.kepuRedovi) << s.sta;
        EXPECT_EQ(prazni.obracun, sa0.obracun) << s.sta;
    }
}

// Another instance in the middle of a write for the book's whole run: each book and the
// return runs at once beside it, filling only its connection's own tables (the program's
// wait for a write is cut short here, so one that asked for the write lock would fail).
TEST_F(KepuTest, TheBooksRunBesideAnotherInstancesWriteWithoutTheWriteLock) {
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    izl(dok(rIzlaz, "1", "2024-03-10", 1, mMp, kupac), 2, 120, 0, 20, 6, a);
    ul(dok(rUlaz, "1", "2024-03-11", 1, mMp, kupac), 3, 100, 20, 1, 150, a);
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    const qint64 kuf = knjigaPdv(QStringLiteral("KUF"), "kpr", spisak({rUlaz}));
    const qint64 kepu = knjiga(mMp, 0, sviRegistri(), QString::number(tip));
    // Each case pairs the action with a check of what it must have shown. The checks are functions
    // because they have to look at the windows after the run and not while this table is being
    // built.
    struct Slucaj {
        const char* sta;
        std::function<void()> pokreni;
        std::function<bool()> prikazano;
    } const slucajevi[] = {
        {"KIF", [&] { potvrdiPeriod(); prozor(true, kif)->cmdStampa->click(); },
         [] { return pregledac() && pregledac()->model()->rowCount() == 1; }},
        {"KEPU", [&] { stampa(kepu); }, [] { return pregledac() && pregledac()->model()->rowCount() == 2; }},
        {"the return", [&] { potvrdiPeriod(); prozor(true, 0, {kif, kuf})->cmdObracun->click(); },
         [] { return tekstObracuna().contains(QStringLiteral("\t       200\t        40")); }},
    };
    for (const Slucaj& s : slucajevi) {
        // The viewer goes first, so that the check after the run cannot be met by the book of the
        // case before.
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        dijalozi.prikazano.clear();
        {
            // The other instance holds its write until the end of this block, and so does the
            // shortened wait. The messages and the result are examined after both are released,
            // but the book itself has run entirely while the lock was held.
            UpisDrugeInstance drugi(Baza::putanja());
            ASSERT_TRUE(drugi.drzi()) << s.sta;
            KratkoCekanje kratko(100);
            s.pokreni();
        }
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << s.sta << ": " << dijalozi.tekstovi().join('|').toStdString();
        EXPECT_TRUE(s.prikazano()) << s.sta;
    }
}

// The limit is 50 characters, and the character used takes two bytes in UTF-8, so a limit counted
// in bytes would already refuse the first case. That case finds no article, and the book still
// opens.
TEST_F(KepuTest, AnArticleCodeLongerThanACodeIsRefusedWithAMessageAndNoBook) {
    const qint64 id = knjiga(mMp, 0, sviRegistri(), QString::number(tip));
    struct Slucaj {
        const char* sta;
        int duzina;
        bool odbijen;
    } const slucajevi[] = {{"50 characters", 50, false}, {"51 characters", 51, true}, {"5 MB", 5 * 1024 * 1024, true}};
    for (const Slucaj& s : slucajevi) {
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        dijalozi.prikazano.clear();
        poArtiklu(id, QString(s.duzina, QChar(0x160)));
        // The input box's prompt, then the message.
        if (s.odbijen) {
            EXPECT_EQ(dijalozi.tekstovi(), (QStringList{QStringLiteral("Šifra artikla:"),
                                                        QStringLiteral("Šifra artikla može imati najviše 50 znakova.")}))
                << s.sta;
            EXPECT_EQ(pregledac(), nullptr) << s.sta;
        } else {
            EXPECT_EQ(dijalozi.tekstovi(), QStringList{QStringLiteral("Šifra artikla:")}) << s.sta;
            EXPECT_NE(pregledac(), nullptr) << s.sta;
        }
    }
}

// The book's balance and totals stand whole under their columns, in the viewer and on the
// printout's last page read back from its PDF, however many digits they have.
TEST_F(KepuTest, ABalanceOfTwelveDigitsShowsAndPrintsWhole) {
    struct Slucaj {
        const char* sta;
        double kolicina, cena;
        const char* saldo;
        const char* duguje;
    } const slucajevi[] = {
        {"small", 10, 58, "Saldo: 580,00", "580,00"},
        {"twelve digits", 1, 39347661.32, "Saldo: 39.347.661,32", "39.347.661,32"},
        {"twelve digits owed", -1, 39347661.32, "Saldo: -39.347.661,32", "-39.347.661,32"},
    };
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.sta);
        const qint64 m = magacin(1);
        ul(dok(rUlaz, "1", "2024-03-10", 1, m, kupac), s.kolicina, 40, 20, 1, s.cena, a);
        stampa(knjiga(m, 1, sviRegistri(), QStringLiteral("0"), QString::fromUtf8(s.sta)));
        frmKartica* f = pregledac();
        ASSERT_NE(f, nullptr);
        // The balance under the partner, the debit under its column: each label holds its text.
        for (const auto& [k, tekst] : {std::pair{4, s.saldo}, std::pair{5, s.duguje}}) {
            // Having the right text is not enough, because a label cuts off what does not fit. The
            // width of the text in the label's own font is therefore compared with the room inside
            // it.
            const QLabel* l = f->Label1[k];
            EXPECT_EQ(l->text(), QString::fromUtf8(tekst));
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width()) << k;
        }
        f->cmdStampa_Click();
        Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QStringLiteral("DRIzvestaj"));
        ASSERT_TRUE(p);
        const Izvestaji::Raspored& r = p->raspored();
        for (const auto& [ime, tekst] : {std::pair{"Label36", s.saldo}, std::pair{"Label37", s.duguje}}) {
            // The totals are printed after the last row, so they are looked for on the last page.
            // The factor sabijanje tells how much a text was squeezed to fit, and 1 means that it
            // stands at its natural width.
            const Izvestaji::Stavka* st = r.strane.back().nadji(QString::fromLatin1(ime));
            ASSERT_TRUE(st) << ime;
            EXPECT_EQ(st->redovi, QStringList{QString::fromUtf8(tekst)}) << ime;
            EXPECT_LE(Izvestaji::sirinaJednogReda(st->redovi.value(0), st->font) * st->sabijanje, st->mesto.width() + 1) << ime;
            EXPECT_DOUBLE_EQ(st->sabijanje, 1) << ime;
        }
        const QString pdf = putanja(QStringLiteral("kepu.pdf"));
        ASSERT_TRUE(Izvestaji::upisiPdf(p->izvestaj(), pdf));
        const QString tekst = tekstPdfa(pdf);
        ASSERT_FALSE(tekst.isEmpty()) << "pdftotext (poppler-utils) is missing";
        EXPECT_TRUE(tekst.simplified().contains(QString::fromUtf8(s.saldo))) << tekst.toStdString();
        // The ellipsis character is what a shortened text would end with, so its absence shows
        // that no amount or caption was cut.
        EXPECT_FALSE(tekst.contains(QChar(0x2026))) << tekst.toStdString();
        delete p;
    }
}

// A book's partner, with a long name and address, takes the width it needs up to a share of
// the page: a printed row is a few lines high, five rows print on the first page under the
// heading, every amount on the page; on screen the partner leaves the amounts in sight.
TEST_F(KepuTest, ALongPartnerLeavesTheBooksAmountsOnThePageAndOnScreen) {
    const QString adresa = QStringLiteral("Bulevar kralja Aleksandra Karađorđevića 123, ulaz B, sprat 4, stan 17");
    QList<qint64> partneri;
    for (int i = 1; i <= 5; ++i)
        partneri << Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_adresa, p_grad, p_pib, p_tip) "
                                              "VALUES (?, ?, 'Novi Sad', '101234567', ?)"),
                               {QStringLiteral("Trgovinsko preduzeće Partner %1 export-import d.o.o.").arg(i), adresa, tip});
    const qint64 a = artikalSifre(QStringLiteral("A1"));
    // Every partner gets one issued and one received document on a day of its own, 10 to 14 March.
    // Three at 411,522.50 is 1,234,567.50, so the amount columns need real width as well.
    for (int i = 0; i < 5; ++i) {
        const QByteArray datum = QStringLiteral("2024-03-1%1").arg(i).toLatin1();
        izl(dok(rIzlaz, QByteArray::number(i + 1).constData(), datum.constData(), 1, mVp, partneri[i]), 3, 411522.5, 0, 20, 6, a);
        ul(dok(rUlaz, QByteArray::number(i + 1).constData(), datum.constData(), 1, mVp, partneri[i]), 3, 411522.5, 20, 1, 500000,
           a);
    }
    struct Slucaj {
        const char* vrsta;
        const char* dizajner;
        int partner;          // the partner's column
        QList<int> iznosi;    // the amount columns
    } const slucajevi[] = {
        {"kif", "DRKIR", 5, {7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"kuf", "DRKPR", 6, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"kepu", "DRIzvestaj", 4, {5, 6, 7}},
    };
    const qint64 kif = knjigaPdv(QStringLiteral("KIF"), "kir", spisak({rIzlaz}));
    const qint64 kuf = knjigaPdv(QStringLiteral("KUF"), "KPR", spisak({rUlaz}));
    const qint64 kepu = knjiga(mVp, 1, sviRegistri(), QString::number(tip));
    for (const Slucaj& c : slucajevi) {
        SCOPED_TRACE(c.vrsta);
        const QString vrsta = QString::fromLatin1(c.vrsta);
        potvrdiPeriod();
        prozor(vrsta != QLatin1String("kepu"), vrsta == QLatin1String("kif") ? kif : vrsta == QLatin1String("kuf") ? kuf : kepu)
            ->cmdStampa->click();
        frmKartica* f = pregledac();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->vrsta(), vrsta);
        const QHeaderView* h = f->DataGrid1->horizontalHeader();
        const int vidno = f->DataGrid1->viewport()->width();
        // As the window opens, the amounts begin within the grid ...
        EXPECT_LT(h->sectionViewportPosition(c.iznosi.first()), vidno);
        // ... and in the window made as wide as the program's, fitted again, all of them show.
        f->parentWidget()->showMaximized();
        // The new size reaches the grid only when the events have run. Fitting the columns before
        // that would still use the old width.
        QApplication::processEvents();
        f->Form_DblClick();
        for (int k : c.iznosi)
            EXPECT_LE(h->sectionViewportPosition(k) + h->sectionSize(k), f->DataGrid1->viewport()->width()) << k;
        EXPECT_GT(f->sirina(c.partner), 1200);

        f->cmdStampa_Click();
        Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(QString::fromLatin1(c.dizajner));
        ASSERT_TRUE(p);
        const Izvestaji::Raspored& r = p->raspored();
        // One page across and one page in all: the columns were not spread over a second sheet,
        // and the heading and the rows fit together on the first.
        EXPECT_EQ(r.uSirinu, 1);
        EXPECT_EQ(r.strane.size(), 1u);
        int redova = 0;
        for (const Izvestaji::Strana& s : r.strane) {
            bool red = false;
            for (const Izvestaji::Stavka& st : s.stavke) {
                if (st.vrsta != Izvestaji::Stavka::Vrsta::Tekst) continue;
                EXPECT_LE(st.mesto.right(), r.sirinaPapira) << st.tekst.toStdString();
                if (st.sekcija != QLatin1String("Section1")) continue;
                red = true;
                // The printed controls are numbered from 1 and the grid's columns from 0, so the
                // partner of column 5 is printed by the control with number 6. The start of the
                // text separates real partner rows from anything else printed by that control.
                if (st.kontrola.compare(QStringLiteral("Text%1").arg(c.partner + 1), Qt::CaseInsensitive) == 0 &&
                    st.tekst.startsWith(QStringLiteral("Trgovinsko"))) {
                    ++redova;
                    EXPECT_LE(st.redovi.size(), 4) << st.redovi.join('|').toStdString();
                }
            }
            EXPECT_TRUE(red) << "a page without a row";
        }
        // Each row of the book must be met exactly once on the pages, so the count of partner
        // texts has to equal the number of rows in the viewer.
        EXPECT_EQ(redova, f->model()->rowCount());
        const QString pdf = putanja(vrsta + QStringLiteral(".pdf"));
        ASSERT_TRUE(Izvestaji::upisiPdf(p->izvestaj(), pdf));
        const QString tekst = tekstPdfa(pdf).simplified();
        ASSERT_FALSE(tekst.isEmpty()) << "pdftotext (poppler-utils) is missing";
        // The space after the number is part of what is searched for, so the number has to be
        // followed by the rest of the name. Runs of white space were reduced to single spaces
        // before, since the name may be broken over several lines in the PDF.
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(tekst.contains(QStringLiteral("Partner %1 ").arg(i))) << i;
        EXPECT_TRUE(tekst.contains(f->model()->tekst(0, c.iznosi.first()))) << f->model()->tekst(0, c.iznosi.first()).toStdString();
        EXPECT_FALSE(tekst.contains(QChar(0x2026)));
        delete p;
    }
}

}  // namespace
