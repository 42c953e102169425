// Shift+F8 (the walk of every article in blocks) beside three other instances that save,
// change and delete receipts, issues and transfers of the walked articles, each a process of
// its own with its own connection to the same file, on a large firm's database. Prints the
// other instances' save times and their longest wait for the write lock with and without the
// walk, and the walk's time alone, beside the writers and against its bare statements (no
// assertion on a time). Arguments: documents, goods lines, articles, as the other benchmarks;
// RAVO_BENCH_PISACA sets the number of writers (3); RAVO_BENCH_SAMO_CITANJE=1 puts plain reads
// of every article's lines in the walk's place (the writers' figures beside a reader alone).
// Before the writers: Shift+F8 on the firm as generated (never walked) and again, each with its
// writes' hold and the longest time the window went without an event; on a firm whose
// catalogue holds articles without lines (RAVO_BENCH_OBLIK=katalog), what each such article
// costs (the same walk on the busy articles alone, a run of this bench on them in a process of
// its own, set against it); then a workstation just started on the same file saving a receipt
// and a transfer of the busiest article. RAVO_BENCH_SAMO_SHIFT_F8=1 stops after the two walks.
#include "DrugaInstanca.h"
#include "Firma.h"
#include "Stanica.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Prozor.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "documents/UrednikDokumenta.h"
#include "stock/CitacKartice.h"
#include "stock/PregledZaliha.h"
#include "stock/SetnjaKartice.h"
#include "stock/Zalihe.h"
#include "stock/frmZalihe.h"
#include "transfers/SnimanjePrenosa.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <thread>

namespace P = Promenljive;

namespace {

// The longest wait for the write lock on this connection: the program's own waiting (a try
// every 2 ms for up to 10 s), measured as it goes.
double g_najduzeCekanje = 0;
int cekaj(void*, int puta) {
    static std::chrono::steady_clock::time_point pocetak;
    const auto sada = std::chrono::steady_clock::now();
    if (puta == 0) pocetak = sada;
    const double ms = std::chrono::duration<double, std::milli>(sada - pocetak).count();
    g_najduzeCekanje = std::max(g_najduzeCekanje, ms);
    if (ms >= 10000) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// How long each write on this connection held the write lock, from the end of its BEGIN
// IMMEDIATE to the end of its COMMIT (SQLite's statement profile).
struct Drzanja {
    std::chrono::steady_clock::time_point od;
    bool otvoren = false;
    QList<double> ms, cekanja;
    // When the first BEGIN IMMEDIATE began and the last COMMIT ended.
    std::optional<std::chrono::steady_clock::time_point> prviPocetak, poslednjiKraj;
};
double zbir(const QList<double>& v) { return std::accumulate(v.cbegin(), v.cend(), 0.0); }
qint64 preko(const QList<double>& v, double ms) { return std::count_if(v.cbegin(), v.cend(), [ms](double x) { return x > ms; }); }
Drzanja g_drzanja;
int pratiDrzanje(unsigned, void*, void* p, void* x) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (!sql) return 0;
    const auto sada = std::chrono::steady_clock::now();
    if (qstrnicmp(sql, "BEGIN IMMEDIATE", 15) == 0) {
        const sqlite3_int64 ns = *static_cast<sqlite3_int64*>(x);
        g_drzanja.cekanja << double(ns) / 1e6;
        if (!g_drzanja.prviPocetak) g_drzanja.prviPocetak = sada - std::chrono::nanoseconds(ns);
        g_drzanja.od = sada;
        g_drzanja.otvoren = true;
    } else if (g_drzanja.otvoren && (qstrnicmp(sql, "COMMIT", 6) == 0 || qstrnicmp(sql, "ROLLBACK", 8) == 0)) {
        g_drzanja.ms << std::chrono::duration<double, std::milli>(sada - g_drzanja.od).count();
        g_drzanja.poslednjiKraj = sada;
        g_drzanja.otvoren = false;
    }
    return 0;
}
void pratiDrzanja() {
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &pratiDrzanje, nullptr);
    g_drzanja = {};
}

// One writer: opens the program on the firm's folder, and once the start file is there, until
// the stop file is, saves a new receipt, issue and transfer of a few of the given articles,
// changes the receipt and deletes the issue and the transfer, with a short pause after each
// write, as users at their workstations do. Writes each write's time and the longest wait.
int pisac(const QString& folder, int redni, const QString& dogovor) {
    Firma::otvoriProgram(folder);
    P::Decimale = 2;
    sqlite3_busy_handler(Baza::rucka(), &cekaj, nullptr);
    Urednik::RadneTabele::resetuj();
    pratiDrzanja();
    const QString ui = Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID));
    QList<qint64> artikli;
    {
        QFile f(dogovor + QStringLiteral("/artikli"));
        if (!f.open(QIODevice::ReadOnly)) return 2;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty()) artikli << l.toLongLong();
    }
    auto broj = [](const QString& sql) { return Sql::vrednost(sql).toLongLong(); };
    // The firm's registers (written after the delivered ones).
    const qint64 regUlaza = broj(QStringLiteral("SELECT max(r_id) FROM registratori WHERE r_pref = 'UL'"));
    const qint64 regIzlaza = broj(QStringLiteral("SELECT max(r_id) FROM registratori WHERE r_pref = 'IZ'"));
    const qint64 regPrenosa = broj(QStringLiteral("SELECT max(r_id) FROM registratori WHERE r_pref = 'PR'"));
    const qint64 partner = broj(QStringLiteral("SELECT min(p_id) FROM partneri"));
    std::mt19937 slucaj(quint32(1000 + redni));
    auto neki = [&](int n) {
        QList<qint64> r;
        while (r.size() < n) {
            const qint64 a = artikli.at(qsizetype(slucaj() % quint32(artikli.size())));
            if (!r.contains(a)) r << a;
        }
        return r;
    };
    auto linije = [&](const QList<qint64>& arts) {
        QList<Snimanje::Linija> l;
        for (qint64 a : arts) {
            Snimanje::Linija x;
            x.artikal = a;
            x.kolicina = 1 + slucaj() % 5;
            x.nabavna = 10 + slucaj() % 50;
            x.prodajna = x.nabavna * 1.3;
            x.porez = 20;
            l << x;
        }
        return l;
    };
    auto zaglavlje = [&](qint64 reg, const QString& mod) {
        const QDate datum(2024, 1 + int(slucaj() % 12), 1 + int(slucaj() % 28));
        Snimanje::Zaglavlje z = Firma::novoZaglavlje(reg, partner, datum, QStringLiteral("W%1-%2").arg(redni).arg(slucaj() % 100000),
                                                     6, QStringLiteral("12:00:00"));
        z.mod = mod;
        return z;
    };
    auto verzija = [](qint64 id) {
        return Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {id}).toLongLong();
    };
    spremanPaCekaj(dogovor, redni);

    QFile izlaz(dogovor + QStringLiteral("/pisac%1").arg(redni));
    if (!izlaz.open(QIODevice::WriteOnly)) return 2;
    int gresaka = 0;
    // Each write as the program makes it, timed whole (its wait for the lock too): an editor's
    // save and the registers window's delete read the cards of the articles they name before
    // their write, the write walks from them. pisi makes the write through the procedure.
    auto upis = [&](const char* vrsta, const std::function<bool(Procedura&, QString&)>& pisi) {
        QElapsedTimer t;
        t.start();
        const auto od = std::chrono::steady_clock::now();
        const qint64 pocetak = QDateTime::currentMSecsSinceEpoch();
        g_najduzeCekanje = 0;
        g_drzanja.ms.clear();
        g_drzanja.prviPocetak.reset();
        g_drzanja.poslednjiKraj.reset();
        Procedura p(QStringLiteral("pisac"), QString::fromLatin1(vrsta));
        QString odbijeno;
        if (!pisi(p, odbijeno) || !odbijeno.isEmpty()) {
            ++gresaka;
            std::fprintf(stderr, "pisac %d, %s: %s\n", redni, vrsta, qPrintable(odbijeno));
        }
        const double ukupno = t.nsecsElapsed() / 1e6;
        const auto kraj = std::chrono::steady_clock::now();
        const auto trajanje = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        // When it began, what it was, how long it took, waited for the lock and held it, and
        // the time before its first write began and after its last one ended.
        izlaz.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                        .arg(pocetak)
                        .arg(QString::fromLatin1(vrsta).replace(QLatin1Char(' '), QLatin1Char('_')))
                        .arg(ukupno)
                        .arg(g_najduzeCekanje)
                        .arg(Firma::najvise(g_drzanja.ms))
                        .arg(g_drzanja.prviPocetak ? trajanje(*g_drzanja.prviPocetak - od) : ukupno)
                        .arg(g_drzanja.poslednjiKraj ? trajanje(kraj - *g_drzanja.poslednjiKraj) : 0.0)
                        .toUtf8());
        // The pause as the program spends it: its events handled (a checkpoint when idle).
        QElapsedTimer pauza;
        pauza.start();
        const qint64 ms = 100 + slucaj() % 100;
        while (pauza.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    };
    while (!stati(dogovor)) {
        qint64 prijem = 0, izdato = 0, preneto = 0;
        // A document's header and lines, chosen before its cards are read.
        auto dokument = [&](qint64 reg, const QString& mod, qint64 stari, qint64& id, const char* vrsta) {
            Snimanje::Zaglavlje z = zaglavlje(reg, mod);
            z.stariId = stari;
            if (stari) z.verzija = verzija(stari);
            const QList<Snimanje::Linija> l = linije(neki(5));
            upis(vrsta, [&](Procedura& p, QString& odbijeno) {
                return Snimanje::upisiIzUrednika(
                    p, [&] { id = Snimanje::snimi(z, l).id; }, odbijeno, [&] { Snimanje::procitajUnapred(z, l); });
            });
        };
        dokument(regUlaza, QStringLiteral("new"), 0, prijem, "prijem");
        dokument(regIzlaza, QStringLiteral("new"), 0, izdato, "izlaz");
        {
            Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 0 WHERE t_kol <> 0").arg(ui));
            Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 1 WHERE t_art IN (SELECT value FROM json_each(?))").arg(ui),
                        {Zalihe::listaJson(neki(5))});
            const QDate datum(2024, 1 + int(slucaj() % 12), 1 + int(slucaj() % 28));
            const Prenos::Zaglavlje z = Firma::noviPrenos(regPrenosa, partner, datum,
                                                          QStringLiteral("WP%1-%2").arg(redni).arg(slucaj() % 100000),
                                                          QStringLiteral("12:00:00"));
            upis("prenos", [&](Procedura& p, QString& odbijeno) {
                return Snimanje::upisiIzUrednika(
                    p, [&] { preneto = Prenos::snimi(z).id; }, odbijeno, [&] { Prenos::procitajUnapred(z, std::nullopt); });
            });
        }
        if (prijem) {
            qint64 id = 0;
            dokument(regUlaza, QStringLiteral("chg"), prijem, id, "izmena prijema");
        }
        for (const auto& [id, vrsta] : {std::pair{izdato, "brisanje izlaza"}, std::pair{preneto, "brisanje prenosa"}}) {
            if (!id) continue;
            const qint64 dok = id;
            const std::optional<QString> v = QString::number(verzija(dok));
            upis(vrsta, [&](Procedura& p, QString& odbijeno) {
                return Snimanje::upisiSaKarticama(
                    p, [&] { return Registri::artikliDokumenta(QStringLiteral("rob"), dok); }, false,
                    [&](Zalihe::Kartica::Unapred& u) { Registri::obrisiDokument(QStringLiteral("rob"), dok, v, &u); }, odbijeno);
            });
        }
    }
    if (gresaka) std::fprintf(stderr, "pisac %d: %d grešaka\n", redni, gresaka);
    izlaz.close();
    Baza::zatvori();
    return 0;
}

struct Upis {
    qint64 pocetak;
    QString vrsta;
    double ms, cekanje, drzanje, pre, posle;
};

// What the writers gave over a time window.
struct Pisci {
    QList<double> upisi, drzanja;
    QList<Upis> sviUpisi;
    QHash<QString, QList<double>> poVrsti;
    double cekanje = 0, drzanje = 0;
};

Pisci uProzoru(const QList<Upis>& svi, qint64 od, qint64 do_) {
    Pisci r;
    for (const Upis& u : svi) {
        if (u.pocetak < od || u.pocetak >= do_) continue;
        r.upisi << u.ms;
        r.drzanja << u.drzanje;
        r.sviUpisi << u;
        r.poVrsti[u.vrsta] << u.ms;
        r.cekanje = std::max(r.cekanje, u.cekanje);
        r.drzanje = std::max(r.drzanje, u.drzanje);
    }
    return r;
}

// Starts the writers, waits until each is ready, starts them together, runs f and stops
// them; every write they made.
QList<Upis> uzPisce(const QString& folder, int pisaca, const std::function<void()>& f) {
    QTemporaryDir dogovor;
    {
        QFile a(dogovor.filePath(QStringLiteral("artikli")));
        a.open(QIODevice::WriteOnly);
        // Articles of ordinary turnover; on a firm of few busy articles, which has none, those.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a FROM (SELECT i_art a FROM izlaz UNION ALL SELECT u_art FROM ulaz) "
                                                 "GROUP BY a HAVING count(*) BETWEEN 20 AND 400 ORDER BY a LIMIT 2000"));
        int n = 0;
        for (; Sql::sledeci(q); ++n) a.write(q.value(0).toByteArray() + '\n');
        if (n == 0) {
            QSqlQuery svi = Sql::izvrsi(QStringLiteral("SELECT DISTINCT u_art FROM ulaz ORDER BY u_art LIMIT 2000"));
            while (Sql::sledeci(svi)) a.write(svi.value(0).toByteArray() + '\n');
        }
    }
    if (const int nije = uzStanice(QStringLiteral("--pisac"), folder, pisaca, dogovor.path(), f); nije >= 0) {
        std::printf("pisac %d nije krenuo\n", nije);
        return {};
    }
    QList<Upis> r;
    for (int i = 0; i < pisaca; ++i) {
        QFile d(dogovor.filePath(QStringLiteral("pisac%1").arg(i)));
        if (!d.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& l : d.readAll().split('\n')) {
            const QList<QByteArray> v = l.split(' ');
            if (v.size() == 7)
                r.append({v[0].toLongLong(), QString::fromUtf8(v[1]), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                          v[5].toDouble(), v[6].toDouble()});
        }
    }
    return r;
}

void ispisiPisce(const char* naslov, const Pisci& p) {
    std::printf("%s: %lld upisa, medijana %.1f ms, najduže %.1f ms; najduže čekanje na upis %.1f ms; držanje upisa "
                "medijana %.1f ms, najduže %.1f ms\n",
                naslov, qint64(p.upisi.size()), Firma::medijana(p.upisi), Firma::najvise(p.upisi), p.cekanje, Firma::medijana(p.drzanja),
                p.drzanje);
    for (auto it = p.poVrsti.cbegin(); it != p.poVrsti.cend(); ++it)
        std::printf("    %-18s %4lld: medijana %.1f ms, najduže %.1f ms\n", qPrintable(it.key()), qint64(it->size()),
                    Firma::medijana(*it), Firma::najvise(*it));
    // Where the slowest saves spent their time: before their first write (reading their cards),
    // waiting for and holding the lock, after their last write.
    QList<Upis> najsporiji = p.sviUpisi;
    std::sort(najsporiji.begin(), najsporiji.end(), [](const Upis& a, const Upis& b) { return a.ms > b.ms; });
    for (const Upis& u : najsporiji.mid(0, 3))
        std::printf("    najsporiji: %-18s %.1f ms: pre upisa %.1f ms, čekanje %.1f ms, držanje %.1f ms, posle upisa %.1f ms\n",
                    qPrintable(u.vrsta), u.ms, u.pre, u.cekanje, u.drzanje, u.posle);
}

// One Shift+F8: its time and the longest the window went without handling an event.
struct Setnja {
    double ms = 0, bezDogadjaja = 0;
};

// What an article without lines costs Shift+F8: the same walk on the firm's busy articles
// alone (the very same lines, no other article), a run of this bench stopped after its walks
// in a process of its own, set against the walks on the whole catalogue (prvi, sam) and
// divided by the articles the catalogue has more.
void bezKataloga(const Firma::Parametri& p, const Setnja& prvi, const Setnja& sam, qint64 artikala) {
    QProcess dete;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVO_BENCH_OBLIK"), QString::fromLatin1(Firma::imeOblika(p.oblik)));
    env.insert(QStringLiteral("RAVO_BENCH_SAMO_SHIFT_F8"), QStringLiteral("1"));
    dete.setProcessEnvironment(env);
    dete.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dete.start(QCoreApplication::applicationFilePath(), {QString::number(p.dokumenata), QString::number(p.stavki),
                                                         QString::number(p.artikalaSaStavkama())});
    dete.waitForFinished(-1);
    const QString izlaz = QString::fromUtf8(dete.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Shift\\+F8 \\((\\d+) artikala\\): prvi (\\d+) ms, ponovo sam (\\d+) ms")).match(izlaz);
    for (const QString& red : izlaz.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        std::printf("  samo prometni: %s\n", qPrintable(red));
    if (!m.hasMatch()) {
        std::printf("Shift+F8 po artiklu bez stavki: nije izmeren\n");
        return;
    }
    const qint64 bez = m.captured(1).toLongLong();
    const double prviBez = m.captured(2).toDouble(), samBez = m.captured(3).toDouble();
    const double visak = double(std::max<qint64>(1, artikala - bez));
    std::printf("Shift+F8 samo prometnih (%lld artikala, iste stavke, bez ostalog kataloga): prvi %.0f ms, ponovo sam %.0f ms\n",
                bez, prviBez, samBez);
    std::printf("Shift+F8 po artiklu bez stavki (%lld takvih): prvi %.3f ms, ponovo sam %.3f ms (cilj <= 1)\n",
                qint64(artikala - bez), (prvi.ms - prviBez) / visak, (sam.ms - samBez) / visak);
    std::printf("  opterećenje %s\n", qPrintable(Firma::opterecenje()));
    std::fflush(stdout);
}

// The same firm with its busy articles after every article without lines in the stock list (a
// run of this bench stopped after its walks, in a process of its own), its walks set beside
// those of this one, where the busy articles come first.
void drugiRedosled(const Firma::Parametri& p, const Setnja& prvi, const Setnja& sam) {
    QProcess dete;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVO_BENCH_OBLIK"), QString::fromLatin1(Firma::imeOblika(p.oblik)));
    env.insert(QStringLiteral("RAVO_BENCH_PROMETNI_POSLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("RAVO_BENCH_SAMO_SHIFT_F8"), QStringLiteral("1"));
    dete.setProcessEnvironment(env);
    dete.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dete.start(QCoreApplication::applicationFilePath(),
               {QString::number(p.dokumenata), QString::number(p.stavki), QString::number(p.artikala)});
    dete.waitForFinished(-1);
    const QString izlaz = QString::fromUtf8(dete.readAllStandardOutput());
    for (const QString& red : izlaz.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        std::printf("  prometni posle ostalih: %s\n", qPrintable(red));
    // A walk's time, its writes' longest hold and the window's longest stretch without an event.
    const auto setnja = [&izlaz](const char* naziv) -> std::optional<std::array<double, 3>> {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(QString::fromUtf8(naziv)) +
                               QStringLiteral(" \\([^)]*\\): (\\d+) ms, .*najduže ([\\d.]+) ms \\(cilj <= 50\\).*bez događaja najduže "
                                              "([\\d.]+) ms"))
                .match(izlaz);
        if (!m.hasMatch()) return std::nullopt;
        return std::array<double, 3>{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
    };
    const auto ispisi = [](const char* naziv, const Setnja& s, const std::optional<std::array<double, 3>>& posle) {
        if (!posle) {
            std::printf("%s, prometni posle ostalih: nije izmerena\n", naziv);
            return;
        }
        std::printf("%s: prometni prvi %.0f ms, bez događaja najduže %.1f ms; prometni posle ostalih %.0f ms (%.2fx), "
                    "upis najduže %.1f ms, bez događaja najduže %.1f ms (cilj <= 200 u oba redosleda)\n",
                    naziv, s.ms, s.bezDogadjaja, (*posle)[0], (*posle)[0] / std::max(s.ms, 1e-9), (*posle)[1], (*posle)[2]);
    };
    ispisi("šetnja prva, redosled", prvi, setnja("šetnja prva"));
    ispisi("šetnja sama, redosled", sam, setnja("šetnja sama"));
    std::printf("  opterećenje %s\n", qPrintable(Firma::opterecenje()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--pisac") == 0)
        return pisac(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (Stanice::jePrva(argc, argv)) return Stanice::prva(argc, argv);
    const bool samoCitanje = qEnvironmentVariableIsSet("RAVO_BENCH_SAMO_CITANJE");
    const int pisaca = qEnvironmentVariableIsSet("RAVO_BENCH_PISACA") ? qEnvironmentVariableIntValue("RAVO_BENCH_PISACA") : 3;
    QTemporaryDir dir;
    const Firma::Parametri parametri = Firma::izArgumenata(argc, argv);
    Firma::pripremiMerenje(argc, argv, dir.path());
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmZalihe::registruj();
    P::DefaultMagacin = QStringLiteral("GM");
    auto* w = static_cast<frmZalihe*>(RegistarProzora::prikazi(QStringLiteral("frmZalihe")));
    w->Check1->setChecked(false);
    w->Check1_Click();
    const qint64 redova = w->lista()->model()->ukupnoRedova();
    const QList<qint64> svi = PregledZaliha::artikliUpita(w->lista()->model()->upitKojiRadi());
    auto& dijalozi = static_cast<SkriptovaniDijalozi&>(Dijalozi::tekuci());
    // Shift+F8 typed into the list under the event loop, as the user types it, the question
    // answered "Da": its time, and the longest the window went without handling an event (the
    // walk handles them between its blocks). Its writes' holds go to g_drzanja.
    Firma::Drzanje drzanje;
    auto shiftF8 = [&] {
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {Dijalozi::Odgovor::Da};
        QCoreApplication::processEvents();
        pratiDrzanja();
        Zalihe::Kartica::koraciSetnje().isprazni();
        QElapsedTimer t;
        t.start();
        drzanje.start();
        Firma::pritisniUPetlji(w->DataGrid1, Qt::Key_F8, Qt::ShiftModifier, {});
        const Setnja s{t.nsecsElapsed() / 1e6, drzanje.stani()};
        for (const auto& p : dijalozi.prikazano)
            if (!p.tekst.startsWith(QStringLiteral("Da li želite"))) std::printf("poruka: %s\n", qPrintable(p.tekst));
        if (dijalozi.prikazano.isEmpty()) std::printf("poruka: Shift+F8 nije pitao\n");
        return s;
    };
    auto ispisiSetnju = [&](const char* naziv, const Setnja& s) {
        std::printf("%s: %.0f ms, %lld upisa, držanje medijana %.1f ms, najduže %.1f ms (cilj <= 50), preko 50 ms %lld; "
                    "prozor bez događaja najduže %.1f ms (cilj <= 200); redova šetanih u upisu %lld, van upisa %lld\n",
                    naziv, s.ms, qint64(g_drzanja.ms.size()), Firma::medijana(g_drzanja.ms), Firma::najvise(g_drzanja.ms),
                    preko(g_drzanja.ms, 50), s.bezDogadjaja, qint64(Zalihe::Kartica::koraciSetnje().uUpisu),
                    qint64(Zalihe::Kartica::koraciSetnje().van));
        std::fflush(stdout);
    };

    std::printf("opterećenje %s\n", qPrintable(Firma::opterecenje()));
    const Setnja prvi = shiftF8();
    ispisiSetnju("šetnja prva (firma kakva je napravljena, nehodana)", prvi);
    const Setnja sam = shiftF8();
    ispisiSetnju("šetnja sama (cene već upisane)", sam);
    const DeoUpita prebrojavanje = Firma::proveriGoloPrebrojavanje("Shift+F8, preračun magacina 1", 1);
    const double goloPrebroj = Firma::goloMs(prebrojavanje.sql, prebrojavanje.vrednosti, -1, 3);
    // The walk reads each line's document with it: the bare read does too.
    const double gola = Firma::goleSetnje(svi, 3, true) + goloPrebroj;
    std::printf("Shift+F8 (%lld artikala): prvi %.0f ms, ponovo sam %.0f ms, golo %.0f ms\n", redova, prvi.ms, sam.ms, gola);
    Firma::ispisi("Shift+F8 prvi (nehodana firma)", prvi.ms, gola, "odnos <= 2");
    Firma::ispisi("Shift+F8 sam (cene već upisane)", sam.ms, gola, "odnos <= 2");
    std::printf("  opterećenje %s\n", qPrintable(Firma::opterecenje()));
    if (parametri.artikalaSaStavkama() < parametri.artikala && !parametri.prometniPosle) drugiRedosled(parametri, prvi, sam);
    if (qEnvironmentVariableIsSet("RAVO_BENCH_SAMO_SHIFT_F8")) {
        RegistarProzora::istovariSve();
        RegistarProzora::postaviMdi(nullptr);
        return Firma::izlaz();
    }
    if (parametri.artikalaSaStavkama() < parametri.artikala) bezKataloga(parametri, prvi, sam, redova);

    // A workstation just started on the same file: its first save of the busiest article, a
    // receipt and a transfer, as the bench saves it and after the article typed, beside the
    // bare statements reading its card. The stock list lets its statement go first.
    Firma::kaoPetlja();
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    {
        const QList<qint64> prometni = Stanice::Stanica(1).artikli;
        const double golo = Stanice::goleKartice(prometni.mid(0, 1));
        for (const Stanice::PrviSnimak vrsta : {Stanice::PrviSnimak{false, 1}, Stanice::PrviSnimak{true, 1}})
            for (const bool kucano : {false, true})
                Stanice::ispisiPrvu(Stanice::pokreniPrvu(dir.path(), prometni, vrsta, kucano), vrsta, "sama", kucano, golo);
    }

    // The writers warm up, then write alone for a while, then beside the walk.
    double uz = 0;
    qint64 od = 0, walkOd = 0, walkDo = 0;
    sqlite3_busy_handler(Baza::rucka(), &cekaj, nullptr);
    // The walk's workstation meanwhile as the program idles: its events handled, so that the
    // stock window's list lets its statement go (a statement left open keeps the file's log
    // from being copied into it, for every workstation).
    const auto miruj = [](double ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    };
    const QList<Upis> upisi = uzPisce(dir.path(), pisaca, [&] {
        miruj(3000);
        od = QDateTime::currentMSecsSinceEpoch();
        miruj(std::clamp(sam.ms * 4, 8000.0, 30000.0));
        pratiDrzanja();
        Zalihe::Kartica::koraciSetnje().isprazni();
        g_najduzeCekanje = 0;
        walkOd = QDateTime::currentMSecsSinceEpoch();
        if (samoCitanje) {
            // In the walk's place, only reads of every article's lines on a connection of
            // their own, for about the walk's time: what any busy reader beside the writers costs.
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < std::max(sam.ms, 3000.0)) Firma::goloCitanjeKartica(svi, 1);
        } else {
            uz = shiftF8().ms;
        }
        walkDo = QDateTime::currentMSecsSinceEpoch();
    });
    std::printf("šetnja uz pisce: %lld upisa, držanje medijana %.1f ms, najduže %.1f ms (cilj <= 50), preko 50 ms %lld, "
                "ukupno %.0f ms; čekanje na upis najduže %.1f ms, ukupno %.0f ms\n",
                qint64(g_drzanja.ms.size()), Firma::medijana(g_drzanja.ms), Firma::najvise(g_drzanja.ms), preko(g_drzanja.ms, 50),
                zbir(g_drzanja.ms), g_najduzeCekanje, zbir(g_drzanja.cekanja));
    // The rows the walk went over inside its writes (the articles another instance changed
    // meanwhile, walked again there) and outside them.
    std::printf("šetnja uz pisce: redova šetanih u upisu %lld, van upisa %lld\n",
                qint64(Zalihe::Kartica::koraciSetnje().uUpisu), qint64(Zalihe::Kartica::koraciSetnje().van));
    const Pisci bez = uProzoru(upisi, od, walkOd), sa = uProzoru(upisi, walkOd, walkDo);
    ispisiPisce(qPrintable(QStringLiteral("%1 pisca bez šetnje").arg(pisaca)), bez);
    ispisiPisce(qPrintable(QStringLiteral("%1 pisca uz %2").arg(pisaca).arg(samoCitanje ? QStringLiteral("samo čitanje")
                                                                                          : QStringLiteral("Shift+F8"))),
                sa);
    std::printf("pisci: medijana uz šetnju / bez %.2f (cilj <= 1.5), najduže čekanje %.1f ms (cilj <= 250)\n",
                Firma::medijana(sa.upisi) / std::max(Firma::medijana(bez.upisi), 1e-9), sa.cekanje);
    Firma::ispisi(qPrintable(QStringLiteral("Shift+F8 uz %1 pisca").arg(pisaca)), uz, gola, "odnos <= 2");
    std::printf("  opterećenje %s\n", qPrintable(Firma::opterecenje()));
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return Firma::izlaz();
}
