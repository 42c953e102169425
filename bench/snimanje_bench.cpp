// The document save and the stock window on a large firm's database, measured in one run;
// prints the figures (no assertion on a time). Arguments: documents, goods lines, articles.
#include "DrugaInstanca.h"
#include "Firma.h"

#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Lista.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "documents/UrednikDokumenta.h"
#include "stock/Kartica.h"
#include "stock/PregledZaliha.h"
#include "stock/Trosak.h"
#include "stock/Zalihe.h"
#include "stock/frmZalihe.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace P = Promenljive;

namespace {

double ms(int n, const std::function<void()>& f) { return Firma::najboljeMs(n, f); }

double jednom(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

QString ui() { return Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID)); }

// The grid's first block as the list fetches it, on a fresh connection.
double goloListe(const ListaModel& m) {
    const DeoUpita n = m.upitKojiRadi().naredba() + DeoUpita(QStringLiteral(" LIMIT ?"), {ListaModel::kBlok});
    return Firma::goloMs(n.sql, n.vrednosti);
}

// A child: the stock window as the program opens it, on the warehouse, in the order and with
// "Artikli <> 0" as the parent's figures read it (arguments: warehouse code, order, direction,
// 1 or 0), every kind shown.
Firma::Mreza zaliheUDetetu(frmMain&, const QStringList& a) {
    P::DefaultMagacin = a.value(0);
    auto* w = qobject_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
    if (!w) return {};
    w->TreeView1_NodeClick(Stablo::nadji(w->TreeView1, QStringLiteral("n0")));
    if (w->Check1->isChecked() != (a.value(3) == QLatin1String("1"))) {
        w->Check1->setChecked(!w->Check1->isChecked());
        w->Check1_Click();
    }
    // The window opens in the code's order: the parent's order as a heading click leaves it.
    P::ZalOrder = DeoUpita(a.value(1));
    P::ZalSmer = DeoUpita(a.value(2));
    w->RePop();
    return {w->DataGrid1, 1};
}

Snimanje::Zaglavlje zaglavlje(qint64 reg, qint64 partner) {
    return Firma::novoZaglavlje(reg, partner, QDate(2024, 6, 1), QStringLiteral("B1"), 6, QStringLiteral("12:00:00"));
}

}  // namespace

int main(int argc, char** argv) {
    if (Firma::jeDete(argc, argv)) return Firma::dete(argc, argv, zaliheUDetetu);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());
    // A kind tree: ten kinds with five sub-kinds each, every article in a sub-kind.
    {
        Transakcija t;
        for (int i = 1; i <= 60; ++i)
            Sql::izvrsi(QStringLiteral("INSERT INTO vrste (v_id, v_skr, v_txt, v_nad) VALUES (?, ?, ?, ?)"),
                        {i, QStringLiteral("V%1").arg(i), QStringLiteral("Vrsta %1").arg(i), i <= 10 ? 0 : (i - 11) / 5 + 1});
        Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_vrs = 11 + a_id % 50"));
        t.potvrdi();
    }
    Firma::kaoProgram();
    Urednik::RadneTabele::resetuj();  // the working table takes the firm's articles
    const qint64 partner = Sql::vrednost(QStringLiteral("SELECT min(p_id) FROM partneri")).toLongLong();

    // 200 typical articles: a few hundred movements each.
    QList<qint64> tipicni;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a, count(*) n FROM (SELECT i_art a FROM izlaz UNION ALL SELECT u_art FROM ulaz) "
                                                 "GROUP BY a HAVING n BETWEEN 100 AND 400 ORDER BY a LIMIT 200"));
        while (Sql::sledeci(q)) tipicni << q.value(0).toLongLong();
    }
    std::printf("tipični artikli: %lld\n", qint64(tipicni.size()));
    auto linija = [](qint64 dok) {
        return Sql::vrednost(QStringLiteral("SELECT (SELECT count(*) FROM izlaz WHERE i_dok = ?) + "
                                            "(SELECT count(*) FROM ulaz WHERE u_dok = ?)"),
                             {dok, dok})
            .toLongLong();
    };

    // A 200-line issue, saved 20 times as a new document.
    Sql::izvrsi(QStringLiteral("UPDATE ") + ui() + QStringLiteral(" SET t_kol = 0"));
    {
        Transakcija t;
        for (qint64 a : tipicni)
            Sql::izvrsi(QStringLiteral("UPDATE ") + ui() + QStringLiteral(" SET t_kol = 1, t_nc = 10, t_pc = 15, t_rab = 0, t_por = 20 "
                                                                   "WHERE t_art = ?"),
                        {a});
        t.potvrdi();
    }
    QList<double> izlazi;
    qint64 izlaz = 0;
    for (int i = 0; i < 20; ++i) {
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        izlazi << jednom([&] { izlaz = Snimanje::snimi(zaglavlje(f.registarIzlaza, partner)).id; });
    }
    std::printf("izlaz: %lld stavki\n", linija(izlaz));
    std::printf("snimanje izlaza (200 stavki): medijana %.1f ms, najduže %.1f ms (cilj <= 100 ms)\n", Firma::medijana(izlazi),
                *std::max_element(izlazi.cbegin(), izlazi.cend()));

    // The receipt with two linked cost documents, changed 20 times.
    QList<qint64> artikliPrijema;
    Sql::izvrsi(QStringLiteral("UPDATE ") + ui() + QStringLiteral(" SET t_kol = 0"));
    {
        Transakcija t;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT u_art, u_kol, u_ncena, u_pcena, u_rab, u_por FROM ulaz WHERE u_dok = ?"),
                                  {f.prijemnica});
        while (Sql::sledeci(q)) {
            artikliPrijema << q.value(0).toLongLong();
            Sql::izvrsi(QStringLiteral("UPDATE ") + ui() + QStringLiteral(" SET t_kol = ?, t_nc = ?, t_pc = ?, t_rab = ?, t_por = ? "
                                                                   "WHERE t_art = ?"),
                        {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(0)});
        }
        t.potvrdi();
    }
    std::sort(artikliPrijema.begin(), artikliPrijema.end());
    artikliPrijema.erase(std::unique(artikliPrijema.begin(), artikliPrijema.end()), artikliPrijema.end());
    const qint64 vezanih = Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_nad = ?"), {f.prijemnica}).toLongLong();
    qint64 prijem = f.prijemnica;
    // Each save in its two parts, one write: all but the walks, then the walks.
    QList<double> prijemi, bezSetnji, setnjePrijema, potvrde;
    QList<qint64> promena;  // rows the walks changed, per save
    for (int i = 0; i < 20; ++i) {
        Snimanje::Zaglavlje z = zaglavlje(f.registarUlaza, partner);
        z.mod = QStringLiteral("chg");
        z.stariId = prijem;
        z.verzija = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {prijem}).toLongLong();
        z.tipPdv = 1;
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QList<qint64> zaProsek, magaciniProseka;
        double deo1 = 0, deo2 = 0;
        prijemi << jednom([&] {
            Transakcija t;
            deo1 = jednom([&] { prijem = Snimanje::upisiBezProseka(z, zaProsek, magaciniProseka).id; });
            const qint64 pre = Sql::vrednost(QStringLiteral("SELECT total_changes()")).toLongLong();
            deo2 = jednom([&] { Snimanje::prosekPrijema(zaProsek, magaciniProseka); });
            promena << Sql::vrednost(QStringLiteral("SELECT total_changes()")).toLongLong() - pre;
            potvrde << jednom([&] { t.potvrdi(); });
        });
        bezSetnji << deo1;
        setnjePrijema << deo2;
    }
    std::printf("prijem: %lld stavki\n", linija(prijem));
    // Its steps on their own, each in a write that is rolled back.
    auto korak = [](const std::function<void()>& f) {
        QList<double> v;
        for (int i = 0; i < 5; ++i) {
            Transakcija t;
            v << jednom(f);
            t.ponisti();
        }
        return Firma::medijana(v);
    };
    const double troskovi = korak([&] { Zalihe::rasporediTroskove(prijem); });
    const double zalihe = korak([&] { Zalihe::prebrojArtikle(1, artikliPrijema); });
    std::printf("snimanje prijema (%lld artikala, %lld vezana dokumenta): medijana %.1f ms, najduže %.1f ms "
                "(cilj medijana <= 60, najduže <= 150)\n",
                qint64(artikliPrijema.size()), vezanih, Firma::medijana(prijemi), *std::max_element(prijemi.cbegin(), prijemi.cend()));
    {
        // What the save needs at the least: the cards of its articles read once, its lines
        // written anew (the old ones removed) and its articles' stock cells written.
        const QVariantList lista{Zalihe::listaJson(artikliPrijema)};
        const double citanje = Firma::goloCitanjeKartica(artikliPrijema);
        const qint64 stavki = Sql::vrednost(QStringLiteral("SELECT count(*) FROM ulaz WHERE u_dok = ?"), {prijem}).toLongLong();
        const QString kolone = QStringLiteral("u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_por");
        const double pisanje = Firma::goloUpisMs(
            {{QStringLiteral("INSERT INTO ulaz (%1) SELECT %1 FROM ulaz WHERE u_dok = ? ORDER BY rowid").arg(kolone), {prijem}},
             {QStringLiteral("DELETE FROM ulaz WHERE u_dok = ?1 AND rowid NOT IN "
                             "(SELECT rowid FROM ulaz WHERE u_dok = ?1 ORDER BY rowid DESC LIMIT ?2)"),
              {prijem, stavki}},
             {QStringLiteral("UPDATE zalihe SET z_1 = -z_1 WHERE z_art IN (SELECT value FROM json_each(?))"), lista}},
            {{QStringLiteral("UPDATE zalihe SET z_1 = -z_1 WHERE z_art IN (SELECT value FROM json_each(?))"), lista}});
        Firma::ispisi("snimanje prijema, medijana", Firma::medijana(prijemi), citanje + pisanje, "<= 60");
        Firma::ispisi("snimanje prijema, najduže", *std::max_element(prijemi.cbegin(), prijemi.cend()), citanje + pisanje,
                      "<= 150");
        std::printf("  golo: čitanje kartica %.1f ms, upis stavki i zaliha %.1f ms\n", citanje, pisanje);
    }
    std::printf("  snimanje bez šetnji: medijana %.1f ms (cilj <= 100 ms); u njemu zavisni troškovi %.1f ms, zalihe "
                "artikala %.1f ms\n",
                Firma::medijana(bezSetnji), troskovi, zalihe);
    std::printf("  šetnje prosečnih cena (%lld artikala): medijana %.1f ms\n", qint64(artikliPrijema.size()),
                Firma::medijana(setnjePrijema));
    {
        // What the walks read: the lines of their articles, then each of those lines'
        // documents once; and the walks alone, without the recount, rolled back.
        const QString lista = Zalihe::listaJson(artikliPrijema);
        QList<qint64> dokumenti;
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT d FROM (SELECT u_dok d FROM ulaz WHERE u_art IN (SELECT value FROM "
                                                 "json_each(?)) UNION ALL SELECT i_dok FROM izlaz WHERE i_art IN (SELECT value "
                                                 "FROM json_each(?))) ORDER BY d"),
                                  {lista, lista});
        while (Sql::sledeci(q)) dokumenti << q.value(0).toLongLong();
        const double docs = Firma::goloMs(QStringLiteral("SELECT d_id, d_reg, d_vre, d_broj, d_par FROM json_each(?) "
                                                         "JOIN dokumenti ON d_id = value"),
                                          {Zalihe::listaJson(dokumenti)});
        std::printf("  golo u šetnjama: čitanje stavki %.1f ms, njihovih dokumenata (%lld) %.1f ms; šetnje bez preračuna "
                    "zaliha %.1f ms, sa njim %.1f ms\n",
                    Firma::goloCitanjeKartica(artikliPrijema), qint64(dokumenti.size()), docs,
                    korak([&] { Zalihe::prosecneCeneSkupa(artikliPrijema); }),
                    korak([&] { Zalihe::prosecneCeneSkupa(artikliPrijema, -1, {1}); }));
    }
    // The first save walks prices the generated firm stored apart from the walk's: it writes
    // them, and its commit passes the log's checkpoint threshold. The others are shown apart.
    std::printf("  prvo snimanje %.1f ms: bez šetnji %.1f, šetnje %.1f (promenjenih redova %lld), potvrda %.1f; "
                "ostala: medijana %.1f ms, najduže %.1f ms, promenjenih redova u šetnjama najviše %lld\n",
                prijemi.constFirst(), bezSetnji.constFirst(), setnjePrijema.constFirst(), promena.constFirst(),
                potvrde.constFirst(), Firma::medijana(prijemi.mid(1)), *std::max_element(prijemi.cbegin() + 1, prijemi.cend()),
                *std::max_element(promena.cbegin() + 1, promena.cend()));

    // The stock window on the busiest warehouse.
    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmZalihe::registruj();
    P::DefaultMagacin = QStringLiteral("GM");
    frmZalihe* w = nullptr;
    const double otvaranje = ms(3, [&] {
        RegistarProzora::istovari(QStringLiteral("frmZalihe"));
        w = static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    Firma::ispisi("zalihe: otvaranje do prvih redova", otvaranje, Firma::goloMs(QStringLiteral("SELECT * FROM artikli ORDER BY a_sif LIMIT 40")), "300");
    QTreeWidgetItem* vrsta = Stablo::nadji(w->TreeView1, QStringLiteral("v1"));
    const double klik = ms(3, [&] {
        w->TreeView1->setCurrentItem(vrsta);
        w->TreeView1_NodeClick(vrsta);
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    Firma::ispisi("zalihe: vrsta sa podvrstama", klik, goloListe(*w->lista()->model()), "300");
    const double stanje = ms(3, [&] {
        w->Check1->setChecked(!w->Check1->isChecked());
        w->Check1_Click();
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    Firma::ispisi("zalihe: Artikli <> 0", stanje, goloListe(*w->lista()->model()), "300");
    w->txtFilter->setText(QStringLiteral("12"));
    const double filter = ms(3, [&] {
        w->chkFilter_Click();
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    Firma::ispisi("zalihe: tekstualni filter", filter, goloListe(*w->lista()->model()), "300");
    const double sort = ms(3, [&] {
        w->lista()->sortiraj(2);
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    Firma::ispisi("zalihe: sortiranje po nazivu", sort, goloListe(*w->lista()->model()), "300");

    // F9 against the bare aggregate of the recount; Shift+F8 over every article shown.
    const DeoUpita prebrojavanje = Zalihe::kretanja(1);
    const double golo = Firma::goloMs(prebrojavanje.sql, prebrojavanje.vrednosti);
    const double f9 = ms(3, [&] { w->DataGrid1_KeyDown(Qt::Key_F9, false); });
    Firma::proveriGoloPrebrojavanje("zalihe: F9", 1);
    Firma::ispisi("zalihe: F9 (preračun magacina 1)", f9, golo, "odnos <= 1.5");
    if (w->filterUkljucen()) w->chkFilter_Click();
    w->TreeView1_NodeClick(Stablo::nadji(w->TreeView1, QStringLiteral("n0")));
    // Ctrl+End and a type-ahead to the last row of every article (sorted by name above).
    const Firma::Poslednji poslednji = Firma::doPoslednjegReda("zalihe, svi artikli", w->DataGrid1, *w->lista()->model(), 1, [&] {
        w->lista()->osvezi();
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    // The same window as the first after a start, in fresh processes (once the window is closed).
    const QStringList stanjeZaliha{P::DefaultMagacin, P::ZalOrder.sql, P::ZalSmer.sql,
                                   w->Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    w->Check1->setChecked(false);
    w->Check1_Click();
    // RAVO_BENCH_BEZ_SHIFT_F8=1 leaves out the walk of every article (minutes on the large firm).
    if (!qEnvironmentVariableIsSet("RAVO_BENCH_BEZ_SHIFT_F8")) {
        const qint64 redova = w->lista()->model()->ukupnoRedova();
        const QList<qint64> svi = PregledZaliha::artikliUpita(w->lista()->model()->upitKojiRadi());
        auto& dijalozi = static_cast<SkriptovaniDijalozi&>(Dijalozi::tekuci());
        dijalozi.prikazano.clear();
        double f8 = 0;
        // The grid lets its statement go once events are processed, as before any key.
        QCoreApplication::processEvents();
        const DrugaInstanca druga = uzDruguInstancu([&] { f8 = jednom([&] { w->DataGrid1_KeyDown(Qt::Key_F8, true); }); });
        // Besides the question, a box would be an error.
        for (const auto& p : dijalozi.prikazano)
            if (!p.tekst.startsWith(QStringLiteral("Da li želite"))) std::printf("poruka: %s\n", qPrintable(p.tekst));
        // Again, with the prices as the first walk left them (nothing left to change).
        dijalozi.prikazano.clear();
        QCoreApplication::processEvents();
        const double f8Opet = jednom([&] { w->DataGrid1_KeyDown(Qt::Key_F8, true); });
        for (const auto& p : dijalozi.prikazano)
            if (!p.tekst.startsWith(QStringLiteral("Da li želite"))) std::printf("poruka: %s\n", qPrintable(p.tekst));
        Firma::proveriGoloPrebrojavanje("zalihe: Shift+F8, preračun magacina 1", 1);
        const double goloPrebroj = Firma::goloMs(prebrojavanje.sql, prebrojavanje.vrednosti, -1, 3);
        const double gola = Firma::goleSetnje(svi) + goloPrebroj;
        std::printf("  golo: preračun količina %.1f ms\n", goloPrebroj);
        Firma::ispisi(qPrintable(QStringLiteral("zalihe: Shift+F8 (%1 artikala)").arg(redova)), f8, gola, "odnos <= 2");
        Firma::ispisi("zalihe: Shift+F8 ponovo (cene već upisane)", f8Opet, gola, "odnos <= 2");
        std::printf("  druga instanca za to vreme: %d upisa, najduže čekanje %.1f ms (cilj <= 250)%s\n", druga.upisa,
                    druga.najduze, druga.greska ? ", GREŠKA" : "");
    }
    RegistarProzora::istovariSve();
    Firma::prviPosleStarta(QStringLiteral("zalihe, svi artikli"), dir.path(), poslednji.tekst, poslednji.golo, stanjeZaliha);
    RegistarProzora::postaviMdi(nullptr);
    return Firma::izlaz();
}
