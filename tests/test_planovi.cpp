// The plans SQLite makes of the statements the reports, books, windows and saves really run,
// on small firms of both shapes (many articles with few lines each, and few busy articles
// with many lines each), without statistics (as the program leaves a file) and with them:
// none reads a warehouse's or an article's lines once per document, which grows with the
// square of the file.
#include "Firma.h"
#include "PlanUpita.h"
#include "FirmaIzvestajiDokumenata.h"
#include "FirmaIzvestajiZaliha.h"
#include "FirmaKnjige.h"
#include "Okruzenje.h"

#include "app/Procesi.h"
#include "books/Kepu.h"
#include "books/KnjigePdv.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "documents/StavkeDokumenta.h"
#include "documents/UrednikDokumenta.h"
#include "documents/frmRegistratori.h"
#include "finance/Izvodi.h"
#include "finance/KontniPlan.h"
#include "finance/NaloziGK.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "partnerreports/UpitiPartnera.h"
#include "pos/SnimanjeRacuna.h"
#include "reports/KarticaArtikla.h"
#include "reports/Okvir.h"
#include "stockreports/IzvestajiDokumenata.h"
#include "stock/frmZalihe.h"
#include "stockreports/ZaliheUpiti.h"
#include "transfers/SnimanjePrenosa.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QHash>
#include <QMdiArea>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <sqlite3.h>

namespace P = Promenljive;

namespace {

// The tables of lines and the column that names each line's document.
const QHash<QString, QString> kLinije{{QStringLiteral("ulaz"), QStringLiteral("u_dok")},
                                      {QStringLiteral("izlaz"), QStringLiteral("i_dok")},
                                      {QStringLiteral("nivelacije"), QStringLiteral("n_dok")},
                                      {QStringLiteral("usluge"), QStringLiteral("u_dok")},
                                      {QStringLiteral("kartice"), QStringLiteral("k_dok")},
                                      {QStringLiteral("stavkenaloga"), QStringLiteral("s_nalog")},
                                      {QStringLiteral("dokplac"), QStringLiteral("d_iddok")}};

// The table each name a plan may show stands for: the tables themselves and their aliases
// in the statement.
QHash<QString, QString> imenaTabela(const QString& sql) {
    QHash<QString, QString> imena;
    QStringList tabele = kLinije.keys();
    tabele << QStringLiteral("dokumenti") << QStringLiteral("registratori");
    static const QSet<QString> reci{"join",  "on",    "where", "cross", "left",   "inner", "using", "indexed", "natural",
                                    "group", "order", "limit", "union", "select", "as",    "not",   "set",     "values",
                                    "outer", "full",  "right", "window"};
    for (const QString& t : tabele) {
        imena.insert(t, t);
        const QRegularExpression re(QStringLiteral("\\b%1\\s+(?:AS\\s+)?(\\w+)").arg(t), QRegularExpression::CaseInsensitiveOption);
        for (auto m = re.globalMatch(sql); m.hasNext();) {
            const QString alias = m.next().captured(1);
            if (!reci.contains(alias.toLower())) imena.insert(alias, t);
        }
    }
    return imena;
}

// A plan's loop over a table: "SCAN x ..." or "SEARCH x ...", the table x stands for.
QString tabelaPetlje(const Cvor& c, const QHash<QString, QString>& imena) {
    if (!c.opis.startsWith(QLatin1String("SCAN ")) && !c.opis.startsWith(QLatin1String("SEARCH "))) return {};
    return imena.value(c.opis.section(QLatin1Char(' '), 1, 1));
}

// A loop that runs once per row of an outer one: every loop it holds (and every subquery run
// per its rows) finds what it reads by what the outer row names.
struct Ponavljanje {
    const char* koliko;  // "once per document"
    // Whether a loop over the table may run so: it finds its rows by their key (opis).
    std::function<bool(const QString& tabela, const QString& opis)> dozvoljena;
};

// The loops that repeat what they read: one over documents that is no look-up of one (the
// lines of a table then must be found by their document), and one over registers that is
// no look-up of one (the documents then must be found by their register, the lines by
// their document).
const Ponavljanje kPoDokumentu{"once per document", [](const QString& t, const QString& opis) {
                                   return !kLinije.contains(t) || opis.contains(kLinije.value(t) + QLatin1Char('='));
                               }};
const Ponavljanje kPoRegistru{"once per register", [](const QString& t, const QString& opis) {
                                  if (t == QLatin1String("dokumenti"))
                                      return opis.contains(QLatin1String("INTEGER PRIMARY KEY")) || opis.contains(QLatin1String("d_reg="));
                                  return kPoDokumentu.dozvoljena(t, opis);
                              }};

// What is wrong with a statement's plan: every loop over a table of lines or documents that
// does not find its rows by what an outer loop names while it runs once per document or per
// register (after such a loop, or in a subquery run per row of one).
QStringList greskePlana(const QString& sql, const QList<Cvor>& plan) {
    const QHash<QString, QString> imena = imenaTabela(sql);
    QHash<int, QList<int>> deca;
    for (int i = 0; i < plan.size(); ++i) deca[plan[i].roditelj] << i;
    QStringList greske;
    auto petljaIliPodupit = [&](int i) {
        return plan[i].opis.startsWith(QLatin1String("CORRELATED")) || !tabelaPetlje(plan[i], imena).isEmpty();
    };
    std::function<void(int, const Ponavljanje&)> proveri = [&](int i, const Ponavljanje& p) {
        const QString t = tabelaPetlje(plan[i], imena);
        if (!t.isEmpty() && !p.dozvoljena(t, plan[i].opis)) greske << plan[i].opis + QLatin1Char(' ') + QLatin1String(p.koliko);
        for (int d : deca.value(plan[i].id))
            if (petljaIliPodupit(d)) proveri(d, p);
    };
    for (auto it = deca.cbegin(); it != deca.cend(); ++it) {
        QList<const Ponavljanje*> spoljne;
        for (int i : it.value()) {
            if (petljaIliPodupit(i))
                for (const Ponavljanje* p : spoljne) proveri(i, *p);
            const QString t = tabelaPetlje(plan[i], imena);
            if (plan[i].opis.contains(QLatin1String("INTEGER PRIMARY KEY"))) continue;
            if (t == QLatin1String("dokumenti")) spoljne << &kPoDokumentu;
            if (t == QLatin1String("registratori")) spoljne << &kPoRegistru;
        }
    }
    return greske;
}

// The loops over documents of a statement that reads a period's documents by the date column
// kolona: each finds them by that column's range (or one by its id), so that it reads the
// period's documents, not every year's.
QStringList citaSveGodine(const QString& sql, const QList<Cvor>& plan, const QString& kolona) {
    const QHash<QString, QString> imena = imenaTabela(sql);
    QStringList greske;
    for (const Cvor& c : plan) {
        if (tabelaPetlje(c, imena) != QLatin1String("dokumenti") || c.opis.contains(QLatin1String("INTEGER PRIMARY KEY"))) continue;
        if (!c.opis.contains(kolona + QLatin1Char('>')) && !c.opis.contains(kolona + QLatin1Char('<')))
            greske << c.opis + QStringLiteral(" reads every year's documents, not those by ") + kolona;
    }
    return greske;
}

// A statement of a period (the documents' date bounded on both sides) reads only that
// period's documents: every loop over documents that is no look-up of one finds them by a
// range of their date, not every year of a register, a partner or the file; and where the
// statement names its registers, by register and date, not the period's documents of every
// register.
QStringList greskePerioda(const QString& sql, const QList<Cvor>& plan) {
    static const QRegularExpression od(QStringLiteral("\\bd_dat\\s*(>|BETWEEN\\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression doDatuma(QStringLiteral("\\bd_dat\\s*(<|BETWEEN\\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression registri(QStringLiteral("\\b(d_reg|r_id)\\s+IN\\s*\\(\\s*\\d"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains(od) || !sql.contains(doDatuma)) return {};
    QStringList greske = citaSveGodine(sql, plan, QStringLiteral("d_dat"));
    if (!sql.contains(registri)) return greske;
    const QHash<QString, QString> imena = imenaTabela(sql);
    for (const Cvor& c : plan)
        if (tabelaPetlje(c, imena) == QLatin1String("dokumenti") && c.opis.contains(QLatin1String("d_dat>")) &&
            !c.opis.contains(QLatin1String("d_reg=")))
            greske << c.opis + QStringLiteral(" reads the period's documents of every register");
    return greske;
}

struct Oblik {
    const char* naziv;
    int artikala, dokumenata, stavki;
};
const Oblik kOblici[] = {{"manyArticles", 2000, 2000, 6000}, {"fewBusyArticles", 20, 2000, 6000}};

// The planner's statistics of the file: none (as the program left a file before it kept
// any), those of an ANALYZE of the whole firm, or those the program itself keeps: made at
// its openings, the registers' while the delivered file had its one register, those of the
// firm's tables at the opening after the firm was written.
enum class Statistika { Bez, Potpuna, Programa };
const char* const kStatistike[] = {"WithoutStatistics", "WithStatistics", "WithTheProgramsStatistics"};

struct Slucaj {
    int oblik;
    Statistika statistika;
};
void PrintTo(const Slucaj& s, std::ostream* o) { *o << kOblici[s.oblik].naziv << ", " << kStatistike[int(s.statistika)]; }

class PlanoviTest : public RavoTest, public ::testing::WithParamInterface<Slucaj> {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        P::Decimale = 2;
        P::ProcesID = Procesi::registruj();
        Procesi::napraviTabele(P::ProcesID);
        const Oblik& o = kOblici[GetParam().oblik];
        Firma::Parametri p;
        p.artikala = o.artikala;
        p.dokumenata = o.dokumenata;
        p.stavki = o.stavki;
        p.prijemnicaStavki = 20;
        f = Firma::napravi(p);
        Firma::napraviIzvestajeZaliha(f, 20240611, 50);
        knjige = Firma::napraviKnjige();
        if (GetParam().statistika == Statistika::Programa) {
            // The file closed and opened again as the program starts.
            Firma::kaoProgram();
            ASSERT_GT(Sql::vrednost(QStringLiteral("SELECT count(*) FROM sqlite_stat1 WHERE tbl = 'izlaz'")).toLongLong(), 0);
            return;
        }
        Sql::izvrsi(QStringLiteral("ANALYZE"));
        if (GetParam().statistika == Statistika::Bez) {
            for (const char* t : {"sqlite_stat1", "sqlite_stat4"})
                if (Sql::vrednost(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {QString::fromLatin1(t)})
                        .toLongLong())
                    Sql::izvrsi(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
            // The planner reads the statistics again: there are none.
            Sql::izvrsi(QStringLiteral("ANALYZE sqlite_master"));
        }
        ASSERT_EQ(Sql::vrednost(QStringLiteral("SELECT count(*) FROM sqlite_stat1")).toLongLong() > 0,
                  GetParam().statistika == Statistika::Potpuna);
    }

    // Runs f as a report runs its rows inside a write of the program's connection (in place,
    // on that connection) and checks the plan of every statement it ran.
    void proveri(const char* naziv, const std::function<void()>& fn, const QString& kolonaPerioda = {}) {
        proveriNaredbe(
            naziv,
            [&] {
                Transakcija t(Transakcija::Pocetak::RadneTabele);
                fn();
                t.potvrdi();
            },
            kolonaPerioda);
    }
    // Runs f as it is (a save makes its own write) and checks the plan of every statement it ran;
    // with kolonaPerioda, that it reads only the documents of the period by that date column.
    void proveriNaredbe(const char* naziv, const std::function<void()>& fn, const QString& kolonaPerioda = {}) {
        SCOPED_TRACE(naziv);
        Naredbe n(Baza::rucka());
        fn();
        const QStringList naredbe = n.uzmi();
        EXPECT_FALSE(naredbe.isEmpty());
        for (const QString& sql : naredbe) {
            const std::optional<QList<Cvor>> p = plan(sql);
            if (!p) continue;
            QStringList g = greskePlana(sql, *p) + greskePerioda(sql, *p);
            if (!kolonaPerioda.isEmpty()) g += citaSveGodine(sql, *p, kolonaPerioda);
            EXPECT_TRUE(g.isEmpty()) << g.join(QLatin1Char('\n')).toStdString() << "\n  in: " << sql.toStdString()
                                     << "\n  plan:" << ispis(*p).toStdString();
        }
    }
    // A report's statement for the viewer, run to its end.
    static void procitaj(const DeoUpita& u) {
        QSqlQuery q = Sql::izvrsi(u.sql, u.vrednosti);
        while (q.next()) {
        }
    }

    Firma::Podaci f;
    Firma::PodaciKnjiga knjige;
};

const QDate kOd(2023, 1, 1), kDo(2023, 12, 31), kNedeljaOd(2023, 6, 5), kNedeljaDo(2023, 6, 11);

TEST_P(PlanoviTest, StockReportsReadNoWarehousesLinesPerDocument) {
    for (const auto& [od, doDatuma] : {std::pair{kOd, kDo}, std::pair{kNedeljaOd, kNedeljaDo}}) {
        for (qint64 mag : {qint64(1), qint64(3)}) {
            IzvestajiZaliha::Izbor i;
            i.magacin = *Okvir::magacin(mag);
            i.od = od;
            i.doDatuma = doDatuma;
            for (bool vrste : {false, true}) {
                if (vrste) i.vrste.uslov = DeoUpita(QStringLiteral("a_vrs IN (?, ?)"), {1, 2});
                proveri("Stampa zaliha na dan", [&] { procitaj(IzvestajiZaliha::zaliheNaDan(i).upit); });
                proveri("Starost zaliha", [&] { procitaj(IzvestajiZaliha::starostZaliha(i).upit); });
                proveri("Ulaz/izlaz po artiklima", [&] { procitaj(IzvestajiZaliha::ulazIzlazPoArtiklima(i).upit); });
            }
        }
    }
    proveri("Uporedni pregled zaliha", [] { procitaj(IzvestajiZaliha::uporedniPregled({}, kDo).upit); });
    proveri("Narudzbine/rezervacije", [] { procitaj(IzvestajiZaliha::narudzbineRezervacije({}, kDo).upit); });
}

TEST_P(PlanoviTest, DocumentReportsReadNoWarehousesLinesPerDocument) {
    namespace D = IzvestajiDokumenata;
    Okvir::SpisakRegistara svi;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id FROM registratori ORDER BY r_id"));
    while (q.next()) svi.idovi << q.value(0).toLongLong();
    for (qint64 mag : {qint64(1), qint64(3)}) {
        const Okvir::Magacin m = *Okvir::magacin(mag);
        proveri("Mesecni ulaz", [&] { procitaj(D::mesecni(false, m, {}, kDo).upit); });
        proveri("Mesecni izlaz", [&] { procitaj(D::mesecni(true, m, {}, kDo).upit); });
        for (const auto& [od, doDatuma] : {std::pair{kOd, kDo}, std::pair{kNedeljaOd, kNedeljaDo}})
            proveri("Pregled dokumenata magacina", [&] { procitaj(D::poDokumentima(m, {}, od, doDatuma).upit); });
    }
    for (const auto& [od, doDatuma] : {std::pair{kOd, kDo}, std::pair{kNedeljaOd, kNedeljaDo}})
        for (bool narudzbine : {false, true}) {
            proveri("Robni dokumenti po registru", [&] { procitaj(D::robniPoRegistru(narudzbine, svi, od, doDatuma).upit); });
            proveri("Finansijski dokumenti po registru",
                    [&] { procitaj(D::finansijskiPoRegistru(narudzbine, svi, od, doDatuma).upit); });
            proveri("Dokumenti sa placanjima", [&] { procitaj(D::saPlacanjima(svi, od, doDatuma).r.upit); });
        }
}

TEST_P(PlanoviTest, BooksReadNoWarehousesLinesPerDocument) {
    for (const auto& [od, doDatuma] : {std::pair{kOd, kDo}, std::pair{kNedeljaOd, kNedeljaDo}}) {
        for (qint64 id : {knjige.kif, knjige.kuf}) {
            const KnjigePdv::Knjiga k = *KnjigePdv::ucitaj(id);
            proveri(k.vrsta == KnjigePdv::Vrsta::Kif ? "KIF" : "KUF", [&] {
                KnjigePdv::isprazni(k.vrsta);
                KnjigePdv::dodaj(k, KnjigePdv::stope(), od, doDatuma);
                KnjigePdv::numerisi(k.vrsta);
                procitaj(KnjigePdv::pregled(k.vrsta).upit.naredba());
            });
        }
        proveri("Obracun PDV", [] { KnjigePdv::saberi(); });
        const Kepu::Knjiga kepu = *Kepu::ucitaj(knjige.kepu);
        for (bool poArtiklu : {false, true})
            proveri("KEPU", [&] {
                Kepu::izracunaj(kepu, od, doDatuma, poArtiklu, poArtiklu ? QStringLiteral("1") : QString());
                procitaj(Kepu::pregled().upit.naredba());
            });
    }
}

// A tax book reads the documents of its period by its date column (the VAT date, or the
// document's date), not every year's documents of its registers: KIF and KUF on their own and
// in the VAT return with its count of issued documents without a VAT type, and KEPU.
TEST_P(PlanoviTest, BooksReadOnlyThePeriodsDocuments) {
    const QDate kvartalOd(2023, 4, 1), kvartalDo(2023, 6, 30);
    for (const char* kolona : {"d_datpdv", "d_dat"}) {
        const QString k = QString::fromLatin1(kolona);
        Sql::izvrsi(QStringLiteral("UPDATE listkifkuf SET l_datpdv = ?"), {k});
        const KnjigePdv::Knjiga kif = *KnjigePdv::ucitaj(knjige.kif), kuf = *KnjigePdv::ucitaj(knjige.kuf);
        for (const KnjigePdv::Knjiga& b : {kif, kuf})
            proveri(
                b.vrsta == KnjigePdv::Vrsta::Kif ? "KIF" : "KUF",
                [&] {
                    KnjigePdv::isprazni(b.vrsta);
                    KnjigePdv::dodaj(b, KnjigePdv::stope(), kvartalOd, kvartalDo);
                },
                k);
        proveri(
            "Obracun PDV",
            [&] {
                const KnjigePdv::Stope s = KnjigePdv::stope();
                KnjigePdv::isprazni(KnjigePdv::Vrsta::Kif);
                KnjigePdv::isprazni(KnjigePdv::Vrsta::Kuf);
                KnjigePdv::dodaj(kif, s, kvartalOd, kvartalDo);
                KnjigePdv::dodaj(kuf, s, kvartalOd, kvartalDo);
                KnjigePdv::saberi();
                KnjigePdv::bezTipaPdv({kif, kuf}, kvartalOd, kvartalDo);
            },
            k);
    }
    const Kepu::Knjiga kepu = *Kepu::ucitaj(knjige.kepu);
    proveri("KEPU", [&] { Kepu::izracunaj(kepu, kvartalOd, kvartalDo, false, QString()); }, QStringLiteral("d_dat"));
}

TEST_P(PlanoviTest, PartnerReportsReadNoPartnersLinesPerDocument) {
    namespace I = IzvestajiPartnera;
    const qint64 partner =
        Sql::vrednost(QStringLiteral("SELECT k_par FROM kartice GROUP BY k_par ORDER BY count(*) DESC, k_par LIMIT 1")).toLongLong();
    const I::IzborTipa svi{0, true};
    for (const auto& [od, doDatuma] : {std::pair{kOd, kDo}, std::pair{kNedeljaOd, kNedeljaDo}}) {
        proveri("Kartica partnera", [&] {
            const auto r = I::kartica(partner, od, doDatuma);
            procitaj(r.upit);
            Okvir::zbirovi(r.upit, {4, 5, 8, 9});
        });
        proveri("Lista partnera", [&] { procitaj(I::listaPartnera(svi, doDatuma).upit); });
        for (bool poValuti : {false, true})
            proveri("Saldo kartica", [&] { procitaj(I::salda(svi, poValuti, od, doDatuma).upit); });
        for (bool nabavka : {false, true})
            for (qint64 p : {qint64(0), partner})
                proveri("Promet artikala po partnerima", [&] { procitaj(I::promet(nabavka, p, svi, od, doDatuma).upit); });
    }
}

TEST_P(PlanoviTest, CardsReadNoArticlesOrAccountsLinesPerDocument) {
    for (const auto& [od, doDatuma] : {std::pair{kOd, kDo}, std::pair{kNedeljaOd, kNedeljaDo}}) {
        for (qint64 art : {f.najprometniji, f.tipican})
            for (int vrsta = 0; vrsta < 3; ++vrsta) {
                Izvestaji::UlazKartice u;
                u.artikal = art;
                u.magacin = 1;
                u.od = od;
                u.doDatuma = doDatuma;
                u.stvarni = vrsta != 1;
                u.sviDokumenti = vrsta == 2;
                proveri("Kartica artikla", [&] { Izvestaji::napuniKarticu(u); });
            }
        for (qint64 art : {f.najprometniji, f.tipican})
            for (qint64 mag : f.magacini) proveriNaredbe("Kartica u dokumentu", [&] { Urednik::kartica(art, mag); });
        const qint64 konto =
            Sql::vrednost(QStringLiteral("SELECT s_konto FROM stavkenaloga GROUP BY s_konto ORDER BY count(*) DESC LIMIT 1")).toLongLong();
        const PozivalacKontniPlan::Konto k{konto, QStringLiteral("x"), QStringLiteral("y")};
        proveri("Kartica konta", [&] {
            const KontniPlan::Izvestaj r = KontniPlan::uTabelu(KontniPlan::kartica(k, od, doDatuma, QDateTime::currentDateTime()));
            procitaj(r.upit);
            Okvir::zbirovi(r.upit, {5, 6, 9, 10});
        });
        proveri("Pregled svih konta", [&] {
            const KontniPlan::Izvestaj r = KontniPlan::uTabelu(KontniPlan::pregled(od, doDatuma, QDateTime::currentDateTime()));
            procitaj(r.upit);
            Okvir::zbirovi(r.upit, {6, 7, 10, 11});
        });
    }
}

TEST_P(PlanoviTest, SavesReadNoWarehousesLinesPerDocument) {
    Urednik::RadneTabele::resetuj();
    const qint64 partner = Sql::vrednost(QStringLiteral("SELECT min(p_id) FROM partneri")).toLongLong();
    auto zaglavlje = [&](qint64 reg, const QDate& datum) {
        return Firma::novoZaglavlje(reg, partner, datum, QStringLiteral("B1"), 6, QStringLiteral("12:00:00"));
    };
    const QList<Snimanje::Linija> linije{{f.najprometniji, QStringLiteral("A"), QStringLiteral("A"), 2, 10, 15, 0, 20},
                                         {f.tipican, QStringLiteral("B"), QStringLiteral("B"), 1, 10, 15, 0, 20}};
    // Dated at the firm's end and back-dated a month, new and changed.
    for (const QDate& datum : {QDate(2024, 12, 31), QDate(2024, 12, 1)}) {
        for (qint64 reg : {f.registarUlaza, f.registarIzlaza}) {
            qint64 id = 0;
            proveriNaredbe("Novi dokument", [&] { id = Snimanje::snimi(zaglavlje(reg, datum), linije).id; });
            Snimanje::Zaglavlje z = zaglavlje(reg, datum);
            z.mod = QStringLiteral("chg");
            z.stariId = id;
            z.verzija = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {id}).toLongLong();
            proveriNaredbe("Izmena dokumenta", [&] { Snimanje::snimi(z, linije); });
        }
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 1 WHERE t_art IN (?, ?)").arg(Urednik::RadneTabele::tmpui()),
                    {f.najprometniji, f.tipican});
        const Prenos::Zaglavlje p =
            Firma::noviPrenos(f.registarPrenosa, partner, datum, QStringLiteral("P1"), QStringLiteral("12:00:00"));
        proveriNaredbe("Prenos", [&] { Prenos::snimi(p); });
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 0").arg(Urednik::RadneTabele::tmpui()));
        Pos::Racun r;
        r.registar = f.registarIzlaza;
        r.magacin = 1;
        r.cenovnik = 1;
        r.partner = partner;
        r.stavke = {{f.najprometniji, QStringLiteral("A"), QStringLiteral("A"), 1, 15, 0}};
        const qint64 gotovina = Sql::ubaci(QStringLiteral("INSERT INTO placanje (p_naziv) VALUES ('Gotovina')"));
        r.placanja = {{gotovina, QStringLiteral("Gotovina"), 15, QString()}};
        r.datum = datum;
        r.vreme = QStringLiteral("12:00:00");
        proveriNaredbe("Fiskalni racun", [&] { Pos::snimi(r); });
    }
    // A statement and a posting order of the firm, changed.
    const qint64 izvod = Sql::vrednost(QStringLiteral("SELECT max(i_id) FROM izvodi")).toLongLong();
    {
        Transakcija t;
        Izvodi::ucitajStavke(izvod);
        t.potvrdi();
    }
    const Izvodi::Stari stari = Izvodi::citaj(izvod);
    Izvodi::Snimak s;
    s.nov = false;
    s.id = izvod;
    s.verzija = stari.verzija;
    s.registar = stari.registar;
    s.broj = stari.broj;
    s.datum = stari.datum;
    s.vreme = QStringLiteral("12:00:00");
    proveriNaredbe("Izvod", [&] {
        Transakcija t;
        Izvodi::snimi(s);
        t.potvrdi();
    });
    const qint64 nalog = Sql::vrednost(QStringLiteral("SELECT s_nalog FROM stavkenaloga GROUP BY s_nalog ORDER BY count(*) DESC LIMIT 1")).toLongLong();
    {
        Transakcija t;
        NaloziGK::prepisiStavke(nalog);
        t.potvrdi();
    }
    NaloziGK::Nalog n;
    n.mod = QStringLiteral("chg");
    n.id = nalog;
    n.verzija = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {nalog}).toLongLong();
    n.registar = Sql::vrednost(QStringLiteral("SELECT d_reg FROM dokumenti WHERE d_id = ?"), {nalog}).toLongLong();
    n.broj = Sql::vrednost(QStringLiteral("SELECT d_broj FROM dokumenti WHERE d_id = ?"), {nalog}).toString();
    n.datum = QDate(2024, 1, 2);
    proveriNaredbe("Nalog za knjizenje", [&] { NaloziGK::snimi(n); });
}

TEST_P(PlanoviTest, WindowsReadNoWarehousesLinesPerDocument) {
    auto domacin = std::make_unique<QWidget>();
    auto* raspored = new QVBoxLayout(domacin.get());
    auto* mdi = new QMdiArea;
    raspored->addWidget(mdi);
    for (const char* ime : {"mnuZaliheRep", "mnuVrsteRep", "mnuColumns"})
        (new QMenu(domacin.get()))->setObjectName(QString::fromLatin1(ime));
    QMenu* dokumenti = new QMenu(domacin.get());
    dokumenti->setObjectName(QStringLiteral("mnuDokumentRep"));
    for (const char* ime : {"mnuNoviDok", "mnuBrisiDok", "mnuIzmeniDok", "mnuPrintDok", "mnuStornoDok", "mnuRazvezDok",
                            "mnuRealizuj", "mnuPregPovDok", "mnuDokumentRepDatPDV", "mnuDokumentRepIzvozExcel", "mnuFisk",
                            "mnuRadSaFajl", "mnuIzvestajDok", "mnuDokumentRepFitColumns"})
        dokumenti->addAction(QString::fromLatin1(ime))->setObjectName(QString::fromLatin1(ime));
    RegistarProzora::postaviMdi(mdi);
    frmZalihe::registruj();
    frmRegistratori::registruj();
    auto svaka = [](QTreeWidget* stablo, const std::function<void(QTreeWidgetItem*)>& fn) {
        for (QTreeWidgetItemIterator it(stablo); *it; ++it) fn(*it);
    };
    proveriNaredbe("Prozor zaliha", [&] {
        auto* z = static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
        for (int i = 0; i < z->Combo1->count(); ++i) {
            z->Combo1->setCurrentIndex(i);
            z->Combo1_Click();
            Firma::procitajPrviEkran(*z->lista()->model());
            z->Check1->setChecked(!z->Check1->isChecked());
            z->Check1_Click();
            Firma::procitajPrviEkran(*z->lista()->model());
        }
        svaka(z->TreeView1, [&](QTreeWidgetItem* c) {
            z->TreeView1->setCurrentItem(c);
            z->TreeView1_NodeClick(c);
            Firma::procitajPrviEkran(*z->lista()->model());
        });
    });
    proveriNaredbe("Prozor registara", [&] {
        P::RegGrupa = QStringLiteral("rob");
        auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
        svaka(r->TreeView1, [&](QTreeWidgetItem* c) {
            r->TreeView1->setCurrentItem(c);
            r->TreeView1_NodeClick(c);
            Firma::procitajPrviEkran(*r->lista()->model());
        });
    });
    RegistarProzora::istovariSve();
    RegistarProzora::zaboraviVrste();
    RegistarProzora::postaviMdi(nullptr);
}

namespace {
// The registers window of the goods family in a main window's area, unloaded with its kind
// forgotten when the test ends.
class ProzorRegistara {
public:
    ProzorRegistara() {
        auto* raspored = new QVBoxLayout(domacin_.get());
        auto* mdi = new QMdiArea;
        raspored->addWidget(mdi);
        for (const char* ime : {"mnuColumns", "mnuDokumentRep"})
            (new QMenu(domacin_.get()))->setObjectName(QString::fromLatin1(ime));
        RegistarProzora::postaviMdi(mdi);
        frmRegistratori::registruj();
        P::RegGrupa = QStringLiteral("rob");
        prozor = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
    }
    ~ProzorRegistara() {
        RegistarProzora::istovariSve();
        RegistarProzora::zaboraviVrste();
        RegistarProzora::postaviMdi(nullptr);
    }
    ProzorRegistara(const ProzorRegistara&) = delete;
    ProzorRegistara& operator=(const ProzorRegistara&) = delete;
    frmRegistratori* prozor = nullptr;

private:
    std::unique_ptr<QWidget> domacin_ = std::make_unique<QWidget>();
};
}  // namespace

// A list read on past its first blocks, the event loop running between them (each block's
// statement opened again after the last row read): every statement that goes on finds its
// first row by a range of the list's order, not by walking from the list's first row.
TEST_P(PlanoviTest, ListsGoOnFromTheLastRowReadBySeekingIt) {
    ProzorRegistara registri;
    static const QRegularExpression nastavak(QStringLiteral("^SELECT \\* FROM \\(.*\\) WHERE .* ORDER BY [^()]* LIMIT \\d+$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    auto citajDalje = [&](const char* naziv, ListaModel* m) {
        SCOPED_TRACE(naziv);
        Naredbe n(Baza::rucka());
        for (int i = 0; i < 4 && m->canFetchMore(); ++i) {
            QApplication::processEvents();  // the statement goes; the next block opens it again
            m->fetchMore();
        }
        int nastavaka = 0;
        for (const QString& sql : n.uzmi()) {
            if (!nastavak.match(sql).hasMatch()) continue;
            ++nastavaka;
            const std::optional<QList<Cvor>> p = plan(sql);
            ASSERT_TRUE(p);
            auto petlja = std::find_if(p->cbegin(), p->cend(), [](const Cvor& c) {
                return c.opis.startsWith(QLatin1String("SCAN ")) || c.opis.startsWith(QLatin1String("SEARCH "));
            });
            ASSERT_NE(petlja, p->cend());
            const QString opis = petlja->opis;
            EXPECT_TRUE(opis.startsWith(QLatin1String("SEARCH ")) && (opis.contains(QLatin1Char('>')) || opis.contains(QLatin1Char('<'))))
                << "walks from the list's first row: " << sql.toStdString() << "\n  plan:" << ispis(*p).toStdString();
        }
        EXPECT_GT(nastavaka, 0);
    };
    auto* r = registri.prozor;
    ASSERT_TRUE(r);
    for (QTreeWidgetItemIterator it(r->TreeView1); *it; ++it) {
        r->TreeView1->setCurrentItem(*it);
        r->TreeView1_NodeClick(*it);
        if (!r->lista()->model()->canFetchMore()) continue;  // a list of one block
        citajDalje(qPrintable(QStringLiteral("Prozor registara, ") + (*it)->text(0)), r->lista()->model());
    }
}

// A register's list opened at a document in its middle (as after a save): the statement that
// finds the document's place, and those that read the rows before it and after it, each seek
// it by the list's order (or its key), not walk from the list's first row.
TEST_P(PlanoviTest, AListOpenedAtADocumentSeeksItsPlace) {
    ProzorRegistara registri;
    auto* r = registri.prozor;
    ASSERT_TRUE(r);
    int otvorenih = 0;
    for (QTreeWidgetItemIterator it(r->TreeView1); *it; ++it) {
        r->TreeView1->setCurrentItem(*it);
        r->TreeView1_NodeClick(*it);
        const qint64 registar = P::RegID.toLongLong();
        if (registar <= 0) continue;
        const qint64 dokumenata =
            Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = ?"), {registar}).toLongLong();
        if (dokumenata < 3) continue;
        const QVariant id = Sql::vrednost(
            QStringLiteral("SELECT d_id FROM dokumenti WHERE d_reg = ? ORDER BY d_brojn, d_id LIMIT 1 OFFSET ?"),
            {registar, dokumenata / 2});
        SCOPED_TRACE(qPrintable((*it)->text(0)));
        Naredbe n(Baza::rucka());
        bool poKljucu = false;
        ASSERT_TRUE(r->lista()->osveziNa(id, {}, nullptr, &poKljucu));
        EXPECT_TRUE(poKljucu);
        ++otvorenih;
        for (const QString& sql : n.uzmi()) {
            if (!sql.startsWith(QLatin1String("SELECT")) || !sql.contains(QLatin1String("left join registratori"))) continue;
            const std::optional<QList<Cvor>> p = plan(sql);
            ASSERT_TRUE(p);
            auto petlja = std::find_if(p->cbegin(), p->cend(), [](const Cvor& c) {
                return c.opis.startsWith(QLatin1String("SCAN ")) || c.opis.startsWith(QLatin1String("SEARCH "));
            });
            ASSERT_NE(petlja, p->cend());
            const QString& opis = petlja->opis;
            // A range of the number, the number's nulls (an equality the index seeks), or the key.
            EXPECT_TRUE(opis.startsWith(QLatin1String("SEARCH ")) &&
                        (opis.contains(QLatin1Char('>')) || opis.contains(QLatin1Char('<')) ||
                         opis.contains(QLatin1String("d_brojn=")) || opis.contains(QLatin1String("INTEGER PRIMARY KEY"))))
                << "walks from the list's first row: " << sql.toStdString() << "\n  plan:" << ispis(*p).toStdString();
        }
    }
    EXPECT_GT(otvorenih, 0);
}

INSTANTIATE_TEST_SUITE_P(Oblici, PlanoviTest,
                         ::testing::Values(Slucaj{0, Statistika::Bez}, Slucaj{0, Statistika::Potpuna}, Slucaj{0, Statistika::Programa},
                                           Slucaj{1, Statistika::Bez}, Slucaj{1, Statistika::Potpuna}, Slucaj{1, Statistika::Programa}),
                         [](const ::testing::TestParamInfo<Slucaj>& i) {
                             return std::string(kOblici[i.param.oblik].naziv) + kStatistike[int(i.param.statistika)];
                         });

}  // namespace
