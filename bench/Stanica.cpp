/*
 * Saves generated goods documents, POS receipts and transfers into the firm's database and
 * measures what a save costs. SQLite callbacks installed by pratiBravu note lock waits and write
 * times in g_brava; izmeri clears it, runs one save and reads the figures back. For a fresh start,
 * pokreniPrvu runs this same program as a child; the child goes through prva, saves four times and
 * leaves its figures as text files in a shared temporary folder, which the parent then reads. Both
 * pratiBravu and the constructor of Stanica need the database to be open already.
 */
#include "Stanica.h"
#include "Firma.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "pos/SnimanjeRacuna.h"
#include "stock/CitacKartice.h"
#include "stock/Zalihe.h"
#include "transfers/SnimanjePrenosa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <thread>

namespace Stanice {

// Shared by the two SQLite callbacks and izmeri without any locking, so the watched connection's
// statements and the measured save belong on one thread.
Brava g_brava;

namespace {

// SQLite calls this each time the lock is busy; puta counts the earlier calls for the same wait,
// so 0 starts the clock. Returning 1 makes SQLite try again; returning 0, after 10,000 ms, makes
// the statement fail with SQLITE_BUSY.
int cekaj(void*, int puta) {
    const auto sada = std::chrono::steady_clock::now();
    if (puta == 0) g_brava.pocetakCekanja = sada;
    const double ms = std::chrono::duration<double, std::milli>(sada - g_brava.pocetakCekanja).count();
    g_brava.cekanje = std::max(g_brava.cekanje, ms);
    if (ms >= 10000) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// SQLite calls this when a statement has finished, with the statement in p and its run time in
// nanoseconds in x. The hold therefore starts once BEGIN IMMEDIATE is over, and the time spent
// waiting for the lock is not counted as hold.
int prati(unsigned, void*, void* p, void* x) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (!sql) return 0;
    const auto sada = std::chrono::steady_clock::now();
    // RAVO_BENCH_SQL=n: each statement of n ms or more run while the lock is held.
    static const int kSporo = qEnvironmentVariableIntValue("RAVO_BENCH_SQL");
    static QHash<QByteArray, QPair<int, double>> kUpisu;
    if (kSporo > 0 && g_brava.drzi) {
        // Count and time are summed by the first 60 bytes of the SQL text, so statements that
        // differ only later share one entry. The closing COMMIT is still included, because drzi is
        // cleared further down.
        auto& v = kUpisu[QByteArray(sql).left(60)];
        ++v.first;
        v.second += *static_cast<qint64*>(x) / 1e6;
    }
    if (kSporo > 0 && g_brava.drzi && qstrnicmp(sql, "COMMIT", 6) == 0 &&
        std::chrono::duration<double, std::milli>(sada - g_brava.od).count() >= 100) {
        for (auto it = kUpisu.cbegin(); it != kUpisu.cend(); ++it)
            if (it->second >= 5) std::fprintf(stderr, "  %d× %.1f ms: %s\n", it->first, it->second, it.key().constData());
    }
    if (qstrnicmp(sql, "BEGIN IMMEDIATE", 15) == 0) kUpisu.clear();
    if (kSporo > 0 && g_brava.drzi && *static_cast<qint64*>(x) >= qint64(kSporo) * 1000000)
        std::fprintf(stderr, "%d: %.1f ms u upisu: %.120s\n", int(QCoreApplication::applicationPid()),
                     *static_cast<qint64*>(x) / 1e6, sql);
    if (qstrnicmp(sql, "BEGIN IMMEDIATE", 15) == 0) {
        g_brava.od = sada;
        g_brava.drzi = true;
        // Counted at the start, so a write that ends in ROLLBACK counts too.
        ++g_brava.upisa;
    } else if (g_brava.drzi && (qstrnicmp(sql, "COMMIT", 6) == 0 || qstrnicmp(sql, "ROLLBACK", 8) == 0)) {
        g_brava.poslednje = std::chrono::duration<double, std::milli>(sada - g_brava.od).count();
        g_brava.drzanje = std::max(g_brava.drzanje, g_brava.poslednje);
        g_brava.drzi = false;
    }
    return 0;
}

qint64 broj(const QString& sql) { return Sql::vrednost(sql).toLongLong(); }

// Processor time of the calling thread only: sleeping in cekaj adds next to nothing, and work done
// by other threads is not in it.
double procesorMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A file of the folder the workstations agree through, as lines of figures.
QList<QList<double>> brojevi(const QString& fajl) {
    QFile d(fajl);
    QList<QList<double>> r;
    if (d.open(QIODevice::ReadOnly))
        for (const QByteArray& l : d.readAll().split('\n')) {
            QList<double> v;
            for (const QByteArray& x : l.split(' '))
                if (!x.isEmpty()) v << x.toDouble();
            if (!v.isEmpty()) r << v;
        }
    return r;
}

}  // namespace

// Call it after the database is opened. A connection has one busy handler and one trace callback,
// so these replace whatever was set before, and a later sqlite3_busy_timeout would drop cekaj
// again.
void pratiBravu() {
    sqlite3_busy_handler(Baza::rucka(), &cekaj, nullptr);
    sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &prati, nullptr);
}

Stanica::Stanica(quint32 seme, const QList<qint64>& dati) : artikli(dati), slucaj(seme) {
    regUlaza = broj(QStringLiteral("SELECT max(r_id) FROM registratori WHERE r_pref = 'UL'"));
    regIzlaza = broj(QStringLiteral("SELECT max(r_id) FROM registratori WHERE r_pref = 'IZ'"));
    regPrenosa = broj(QStringLiteral("SELECT max(r_id) FROM registratori WHERE r_pref = 'PR'"));
    regKase = broj(QStringLiteral("SELECT min(r_id) FROM registratori WHERE r_pref = 'MP'"));
    partner = broj(QStringLiteral("SELECT min(p_id) FROM partneri"));
    // The date of the newest document, not the clock's, so the generated saves land at the end of
    // the existing history whatever day the bench runs.
    danas = QDate::fromString(Sql::vrednost(QStringLiteral("SELECT max(d_dat) FROM dokumenti")).toString(), Qt::ISODate);
    // prva depends on this return: the scan below would read the goods lines before the first
    // save, which is meant to be measured on a fresh start.
    if (!artikli.isEmpty()) return;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a FROM (SELECT i_art a FROM izlaz UNION ALL SELECT u_art FROM ulaz) "
                                             "GROUP BY a ORDER BY count(*) DESC LIMIT 20"));
    while (Sql::sledeci(q)) artikli << q.value(0).toLongLong();
}

QList<Snimanje::Linija> Stanica::linije(const QList<qint64>& arts) {
    QList<Snimanje::Linija> l;
    for (qint64 a : arts) {
        const double nabavna = double(10 + slucaj() % 50);
        l.append({.artikal = a,
                  .sifra = {},
                  .naziv = {},
                  .kolicina = double(1 + slucaj() % 5),
                  .nabavna = nabavna,
                  .prodajna = nabavna * 1.3,
                  .rabat = 0,
                  .porez = 20});
    }
    return l;
}

QList<qint64> Stanica::neki(int n) {
    // Shuffles a copy, so artikli keeps its busiest-first order; asking for more than there are
    // gives them all.
    QList<qint64> r = artikli;
    std::shuffle(r.begin(), r.end(), slucaj);
    return r.mid(0, n);
}

Snimanje::Zaglavlje Stanica::zaglavlje(qint64 reg, const QDate& datum) {
    // Process id and counter, such as S4711-1, keep the texts of workstations running side by side
    // apart.
    Snimanje::Zaglavlje z =
        Firma::novoZaglavlje(reg, partner, datum, QStringLiteral("S%1-%2").arg(QCoreApplication::applicationPid()).arg(++redni), 6,
                             QStringLiteral("23:00:00"));
    if (predlozen) {
        // As the editor proposes it when it opens, before the write.
        z.predlozeniBroj = Registri::brojPosle(Registri::sledeciBroj(QStringLiteral("rob"), reg));
        z.broj = z.predlozeniBroj.value_or(QString());
    }
    return z;
}

void Stanica::snimi(const std::function<void()>& upis, const std::function<void()>& unapred) {
    Procedura p(QStringLiteral("frmDokument"), QStringLiteral("cmdSnimi_Click"));
    QString odbijeno;
    if (!Snimanje::upisiIzUrednika(p, upis, odbijeno, unapred))
        std::fprintf(stderr, "snimak nije uspeo: %s\n", qPrintable(odbijeno));
}

void Stanica::dokument(qint64 reg, const QDate& datum, const QList<qint64>& arts) {
    // Header and lines are built once, outside the lambdas, so reading ahead and writing use the
    // same document and a repeated write draws no new random numbers.
    const Snimanje::Zaglavlje z = zaglavlje(reg, datum);
    const QList<Snimanje::Linija> l = linije(arts);
    snimi([&] { Snimanje::snimi(z, l); }, [&] { Snimanje::procitajUnapred(z, l); });
}

void Stanica::racun(const QDate& datum, const QList<qint64>& arts) {
    Pos::Racun r;
    r.registar = regKase;
    r.magacin = 1;
    r.cenovnik = 1;
    r.partner = partner;
    r.datum = datum;
    r.vreme = QStringLiteral("23:00:00");
    for (qint64 a : arts)
        r.stavke.append({.artikal = a, .sifra = {}, .naziv = {}, .kolicina = double(1 + slucaj() % 5),
                         .cena = double(20 + slucaj() % 50), .rabat = 0});
    snimi([&] { Pos::snimi(r); }, [&] { Pos::procitajUnapred(r); });
}

void Stanica::prenos(const QDate& datum, const QList<qint64>& arts) {
    // Takes its number from the same counter as zaglavlje; predlozen has no effect on transfers.
    const Prenos::Zaglavlje z =
        Firma::noviPrenos(regPrenosa, partner, datum, QStringLiteral("SP%1-%2").arg(QCoreApplication::applicationPid()).arg(++redni),
                          QStringLiteral("23:00:00"));
    const QList<Snimanje::Linija> l = linije(arts);
    snimi([&] { Prenos::snimi(z, l); }, [&] { Prenos::procitajUnapred(z, l); });
}

const char* Stanica::jedna() {
    switch (slucaj() % 4) {
    case 0: dokument(regUlaza, danas, neki(1 + int(slucaj() % 3))); return "prijemnica";
    // The draw is unsigned, so it becomes an int before the minus; % 31 gives 0 to 30 days back,
    // so this receipt can also be dated today.
    case 1: dokument(regUlaza, danas.addDays(-int(slucaj() % 31)), neki(1 + int(slucaj() % 3))); return "prijemnica_unazad";
    case 2: dokument(regIzlaza, danas, neki(1 + int(slucaj() % 3))); return "izlaz";
    default: prenos(danas, neki(1 + int(slucaj() % 3))); return "prenos";
    }
}

const char* Stanica::unazad() {
    const int n = 1 + int(slucaj() % 3);
    switch (slucaj() % 5) {
    case 0: dokument(regUlaza, danas, neki(n)); return "prijemnica danas";
    case 1: dokument(regUlaza, danas.addDays(-int(slucaj() % 31)), neki(n)); return "prijemnica do mesec unazad";
    case 2: dokument(regUlaza, danas.addDays(-int(31 + slucaj() % 150)), neki(n)); return "prijemnica 1-6 meseci unazad";
    case 3: dokument(regIzlaza, danas, neki(n)); return "izlaz danas";
    default: prenos(danas, neki(n)); return "prenos danas";
    }
}

Merenje izmeri(const std::function<void()>& snimak) {
    // Cleared first, since the callbacks keep maxima and counts. The values stay readable after
    // the return until the next call, which prva uses to get the last hold.
    g_brava = {};
    QElapsedTimer t;
    t.start();
    const double cpu = procesorMs();
    try {
        snimak();
    } catch (const GreskaIzuzetak& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.greska().opis));
    }
    return {t.nsecsElapsed() / 1e6, g_brava.cekanje, g_brava.drzanje, procesorMs() - cpu};
}

// The order of the four figures must match the way pokreniPrvu fills Merenje from v[0] to v[3].
QByteArray red(const Merenje& m) {
    return QStringLiteral("%1 %2 %3 %4\n").arg(m.ms).arg(m.cekanje).arg(m.drzanje).arg(m.procesor).toUtf8();
}

void zapisiArtikle(const QString& dogovor, const QList<qint64>& artikli) {
    QFile f(dogovor + QStringLiteral("/artikli"));
    if (!f.open(QIODevice::WriteOnly)) return;
    for (qint64 a : artikli) f.write(QByteArray::number(a) + '\n');
}

QList<qint64> procitajArtikle(const QString& dogovor) {
    QFile f(dogovor + QStringLiteral("/artikli"));
    QList<qint64> r;
    // Without the file the list is empty, and Stanica then looks up the 20 busiest articles
    // itself.
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) r << l.toLongLong();
    return r;
}

double goleKartice(const QList<qint64>& artikli) { return Firma::goloCitanjeKarticaSaDokumentima(artikli, 3); }

QString PrviSnimak::argument() const {
    return QStringLiteral("%1:%2").arg(prenos ? QStringLiteral("prenos") : QStringLiteral("prijemnica")).arg(artikala);
}

PrviSnimak PrviSnimak::izArgumenta(const QString& a) {
    // Anything but prenos counts as a receipt, and a missing or unreadable count becomes 1:
    // "prenos:7" gives a transfer of 7 articles, "prenos" or "prenos:x" one of a single article.
    return {a.section(QLatin1Char(':'), 0, 0) == QLatin1String("prenos"), std::max(1, a.section(QLatin1Char(':'), 1).toInt())};
}

QString PrviSnimak::opis() const {
    const QString vrsta = prenos ? QStringLiteral("prenos") : QStringLiteral("prijemnica");
    return artikala == 1 ? vrsta + QStringLiteral(" najprometnijeg")
                         : QStringLiteral("%1 %2 najprometnijih").arg(vrsta).arg(artikala);
}

bool jePrva(int argc, char** argv) {
    return argc == 5 && (qstrcmp(argv[1], "--prva") == 0 || qstrcmp(argv[1], "--prva-kucana") == 0);
}

// Each early return of 2 comes before any figures are written to the file prva, so the parent
// finds no saves and prints that the station did not save.
int prva(int argc, char** argv) {
    if (!jePrva(argc, argv)) return 2;
    const QString folder = QString::fromLocal8Bit(argv[2]), dogovor = QString::fromLocal8Bit(argv[4]);
    const PrviSnimak vrsta = PrviSnimak::izArgumenta(QString::fromLocal8Bit(argv[3]));
    const bool kucano = qstrcmp(argv[1], "--prva-kucana") == 0;
    Firma::otvoriProgram(folder);
    Promenljive::Decimale = 2;
    pratiBravu();
    Stanica s(100, procitajArtikle(dogovor));
    s.predlozen = true;
    const QList<qint64> artikli = s.artikli.mid(0, vrsta.artikala);
    if (kucano) {
        // The cards are read in a thread of their own while the user goes on typing the lines
        // (quantities, prices) before the save: the event loop runs on until they are read.
        Firma::Drzanje drzanje;
        QElapsedTimer t;
        t.start();
        drzanje.start();
        for (qint64 a : artikli) {
            Zalihe::Kartica::Unapred::najavi(a);
            QCoreApplication::processEvents();
        }
        const bool procitane = Firma::doKrajaCitanjaKartica();
        const double ukupno = t.nsecsElapsed() / 1e6;
        const double najduze = drzanje.stani();
        if (!procitane) return 2;
        QFile k(dogovor + QStringLiteral("/kucanje"));
        if (!k.open(QIODevice::WriteOnly)) return 2;
        k.write(QStringLiteral("%1 %2\n").arg(ukupno).arg(najduze).toUtf8());
    }
    QFile izlaz(dogovor + QStringLiteral("/prva"));
    if (!izlaz.open(QIODevice::WriteOnly)) return 2;
    for (int i = 0; i < 4; ++i) {
        izlaz.write(red(izmeri([&] {
            if (vrsta.prenos) s.prenos(s.danas, artikli);
            else s.dokument(s.regUlaza, s.danas, artikli);
        })));
        // The first save's own write (its last), and how many writes it took in all.
        if (i == 0) {
            // g_brava still holds the first save here; the next izmeri clears it, so this has to
            // happen inside the loop.
            QFile upis(dogovor + QStringLiteral("/prva-upis"));
            if (upis.open(QIODevice::WriteOnly)) upis.write(QStringLiteral("%1 %2\n").arg(g_brava.poslednje).arg(g_brava.upisa).toUtf8());
        }
    }
    izlaz.close();
    Baza::zatvori();
    return 0;
}

Prva pokreniPrvu(const QString& folder, const QList<qint64>& artikli, const PrviSnimak& vrsta, bool kucano,
                 const std::function<void(const QString&, const std::function<void()>&)>& okolina) {
    // The folder is deleted with this object, so the files have to be read before the function
    // returns.
    QTemporaryDir dogovor;
    zapisiArtikle(dogovor.path(), artikli);
    const auto pokreni = [&] {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {kucano ? QStringLiteral("--prva-kucana") : QStringLiteral("--prva"), folder, vrsta.argument(), dogovor.path()});
        // Waits at most 300,000 ms, five minutes; a child still running then is killed when p is
        // destroyed. The exit code is not looked at, only the files are.
        p.waitForFinished(300000);
    };
    // okolina has to call pokreni before it returns, because the files are read right after and
    // the lambda refers to local variables.
    if (okolina) okolina(dogovor.path(), pokreni);
    else pokreni();
    Prva r;
    for (const QList<double>& v : brojevi(dogovor.filePath(QStringLiteral("prva"))))
        if (v.size() == 4) r.snimci.append({v[0], v[1], v[2], v[3]});
    if (const QList<QList<double>> u = brojevi(dogovor.filePath(QStringLiteral("prva-upis"))); !u.isEmpty() && u[0].size() == 2) {
        r.svojeDrzanje = u[0][0];
        r.upisa = int(u[0][1]);
    }
    // The file is written only for a typed start, so citanje and prozorDrzan stay 0 otherwise.
    if (const QList<QList<double>> k = brojevi(dogovor.filePath(QStringLiteral("kucanje"))); !k.isEmpty() && k[0].size() == 2) {
        r.citanje = k[0][0];
        r.prozorDrzan = k[0][1];
    }
    return r;
}

void ispisiPrvu(const Prva& p, const PrviSnimak& vrsta, const char* uz, bool kucano, double golo) {
    const QString naziv = vrsta.opis();
    if (p.snimci.size() != 4) {
        std::printf("prvi snimak, %s, %s: stanica nije snimila\n", qPrintable(naziv), uz);
        std::fflush(stdout);
        return;
    }
    if (kucano)
        std::printf("čitanje dok se kuca, %s, %s: kartice pročitane za %.1f ms, prozor držan najduže %.1f ms\n",
                    qPrintable(naziv), uz, p.citanje, p.prozorDrzan);
    QList<double> kasnije;
    // Starts at 1: the first save is the one being compared and must not enter the median; saves
    // of 40, 12, 15 and 13 ms give 13.
    for (qsizetype i = 1; i < p.snimci.size(); ++i) kasnije << p.snimci[i].ms;
    const Merenje& m = p.snimci.constFirst();
    Firma::ispisi(qPrintable(QStringLiteral("prvi snimak sveže stanice%1, %2, %3")
                                 .arg(kucano ? QStringLiteral(" posle kucanja") : QString(), naziv, QString::fromUtf8(uz))),
                  m.ms, golo, "odnos <= 1.5");
    std::printf("  čekanje %.1f ms, držanje %.1f ms, procesor %.1f ms; kad čuva kartice medijana %.1f ms; opterećenje %s\n",
                m.cekanje, m.drzanje, m.procesor, Firma::medijana(kasnije), qPrintable(Firma::opterecenje()));
    std::fflush(stdout);
}

}  // namespace Stanice
