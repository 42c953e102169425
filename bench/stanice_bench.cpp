// Saves of the busiest articles on a firm of few busy articles and on one of many articles:
// how long a save holds the write lock (a POS receipt or an invoice dated today, a goods
// receipt dated today or back-dated a month, a transfer), and three workstations (each a
// process of its own on the same file) saving the busy articles beside each other: each
// one's longest and median wait for the write lock and save time, beside the same saves of
// one workstation alone. Prints the figures (no assertion on a time). Without arguments both
// shapes run, each in a process of its own; "--oblik zauzeta|mnogo" runs one. RAVO_BENCH_MS
// sets how long the workstations save (20 s), alone and three at once taking turns
// RAVO_BENCH_KRUGOVA times (2) within it; RAVO_BENCH_SVAKI=1 prints each of their saves
// (with its writes: a try that gave up on cards changed meanwhile is one more);
// RAVO_BENCH_SQL=n prints each statement of n ms or more run while a save holds the lock,
// and of a hold of 100 ms or more the statements that took 5 ms or more in all.
// A workstation just started saves first as the bench does (no article entered before) and
// then as a user's editor does: the articles entered first, their cards read as they are
// typed ("čitanje dok se kuca": the time until they are read, as the user goes on typing, and
// the longest the window was held meanwhile).
// "--oblik katalog" runs only the shop of 20 busy articles in a catalogue of 20,000: one
// workstation alone, then five beside each other, saving, issuing, transferring and
// back-dating receipts (up to six months) of the same busy articles, each on the file as
// generated (never walked) and on it walked: every save's hold of the write lock (its own
// write, and the longest of its writes, the corrections before it included) and wait for it,
// by kind of save, beside the same saves of the workstation alone. RAVO_BENCH_MS sets each
// phase's length (60 s).
// Each save of the busiest article runs twice: with a typed number, and taking the
// register's next number inside the write, as the POS receipt always does and the editors
// do while the proposed number is left as it is; the workstations' documents take it so.
#include "DrugaInstanca.h"
#include "Firma.h"
#include "Stanica.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Izbor.h"
#include "documents/KomandeDokumenta.h"
#include "documents/Realizacija.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "pos/SnimanjeRacuna.h"
#include "reports/Okvir.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/Storno.h"
#include "stock/Zalihe.h"
#include "stockreports/ZaliheUpiti.h"
#include "transfers/SnimanjePrenosa.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <thread>
#include <tuple>
#include <vector>

namespace P = Promenljive;

namespace {

using namespace Stanice;

qint64 broj(const QString& sql) { return Sql::vrednost(sql).toLongLong(); }

// A workstation of its own: saves until the stop file is there, writing each save's time,
// its wait for the write lock and its hold. A warmed one (zagrejana) has read its articles'
// cards before its first save, as one that has been selling for a while keeps them; one just
// started reads each at its first save of the article.
// One among several saving the same busy articles (unazad: Stanica::unazad, warmed) writes
// each save's kind, time, longest wait for the write lock, longest hold, the hold of its own
// write (its last) and how many writes it took.
int stanica(const QString& folder, int redni, const QString& dogovor, bool zagrejana, bool unazad = false) {
    Firma::otvoriProgram(folder);
    P::Decimale = 2;
    pratiBravu();
    // Every workstation makes the same saves in the same order (their pauses differ): each
    // one's figures are those of the very saves the workstation alone makes. Saves drawn
    // apart differ in their mix of receipts, transfers and articles, and a median of one mix
    // against another's measures the mix.
    Stanica s(100, procitajArtikle(dogovor));
    // Its documents keep the number the editor proposes: the register's next, taken in the write.
    s.predlozen = true;
    // A workstation that has been saving for a while keeps the cards of the articles it sells:
    // it reads each whole once, then only what changed.
    // Only the kept cards stay: a read-ahead left alive would share them, and the first save
    // of each article would copy its card.
    if (zagrejana) { const Zalihe::Kartica::Unapred zagrejane(s.artikli); }
    spremanPaCekaj(dogovor, redni);
    QFile izlaz(dogovor + QStringLiteral("/stanica%1").arg(redni));
    if (!izlaz.open(QIODevice::WriteOnly)) return 2;
    std::mt19937 pauza(quint32(200 + redni));
    while (!stati(dogovor)) {
        const char* vrsta = "?";
        const Merenje m = izmeri([&] { vrsta = unazad ? s.unazad() : s.jedna(); });
        if (unazad) {
            izlaz.write(QStringLiteral("%1;%2 %3 %4 %5 %6\n")
                            .arg(QString::fromUtf8(vrsta))
                            .arg(m.ms)
                            .arg(m.cekanje)
                            .arg(m.drzanje)
                            .arg(g_brava.poslednje)
                            .arg(g_brava.upisa)
                            .toUtf8());
            izlaz.flush();
        } else {
            izlaz.write(red(m));
        }
        if (qEnvironmentVariableIsSet("RAVO_BENCH_SVAKI")) {
            // The pages the save read from the file, not from its connection's cache (emptied
            // when another workstation commits).
            int promasaja = 0, najvise = 0;
            sqlite3_db_status(Baza::rucka(), SQLITE_DBSTATUS_CACHE_MISS, &promasaja, &najvise, 1);
            std::fprintf(stderr, "stanica %d: %s %.1f ms, čekanje %.0f ms, držanje %.1f ms, upisa %d, stranica pročitano %d, "
                         "procesor %.1f ms\n",
                         redni, vrsta, m.ms, m.cekanje, m.drzanje, g_brava.upisa, promasaja, m.procesor);
        }
        // A user's pause between two saves.
        QThread::msleep(100 + pauza() % 100);
    }
    izlaz.close();
    Baza::zatvori();
    return 0;
}

// Another instance running "Štampa zaliha na dan" of the first warehouse, for the last year,
// again and again until told to stop: the report's fill in its read transaction and its view
// read to the end.
int izvestaj(const QString& folder, int redni, const QString& dogovor) {
    Firma::otvoriProgram(folder);
    P::Decimale = 2;
    IzvestajiZaliha::Izbor i;
    i.magacin = *Okvir::magacin(1);
    i.doDatuma = QDate::fromString(Sql::vrednost(QStringLiteral("SELECT max(d_dat) FROM dokumenti")).toString(), Qt::ISODate);
    i.od = i.doDatuma.addYears(-1);
    spremanPaCekaj(dogovor, redni);
    while (!stati(dogovor)) {
        Transakcija t(Transakcija::Pocetak::RadneTabele);
        const IzvestajiZaliha::Rezultat r = IzvestajiZaliha::zaliheNaDan(i);
        QSqlQuery q = Sql::izvrsi(r.upit.sql, r.upit.vrednosti);
        while (Sql::sledeci(q)) q.value(0);
        q.finish();
        t.potvrdi();
    }
    Baza::zatvori();
    return 0;
}

struct Rezultat {
    QList<double> ms, cekanja, drzanja;
    QList<double> izvan;  // a save's time outside its write and its wait: the cards read before it
    // The processor time the save took. The same saves take the same processor time on any
    // workstation; one that takes more ran on a processor slowed by something else (a
    // virtual machine's processor shared with another's), not on more work.
    QList<double> procesor;
};

// n workstations (uloga --stanica: warmed; --hladna: just started) selling artikli beside
// each other for ms milliseconds: what each one measured, past its first preskoci saves.
QList<Rezultat> stanice(const QString& folder, int n, int ms, const QList<qint64>& artikli,
                        const QString& uloga = QStringLiteral("--stanica"), int preskoci = 3) {
    QTemporaryDir dogovor;
    zapisiArtikle(dogovor.path(), artikli);
    if (uzStanice(uloga, folder, n, dogovor.path(), [ms] { QThread::msleep(qulonglong(ms)); }) >= 0)
        return {};
    QList<Rezultat> r;
    for (int i = 0; i < n; ++i) {
        QFile d(dogovor.filePath(QStringLiteral("stanica%1").arg(i)));
        Rezultat x;
        if (d.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> redovi = d.readAll().split('\n');
            // The first saves warm the workstation up.
            for (qsizetype k = preskoci; k < redovi.size(); ++k) {
                const QList<QByteArray> v = redovi[k].split(' ');
                if (v.size() != 4) continue;
                x.ms << v[0].toDouble();
                x.cekanja << v[1].toDouble();
                x.drzanja << v[2].toDouble();
                x.procesor << v[3].toDouble();
                x.izvan << x.ms.constLast() - x.cekanja.constLast() - x.drzanja.constLast();
            }
        }
        r << x;
    }
    return r;
}

// The write lock's hold of a save, the median of n, with the save's whole time; priprema,
// when given, runs before each save and is not measured.
void drzanje(const char* naziv, int n, const std::function<void()>& f, const char* cilj,
             const std::function<void()>& priprema = {}) {
    QList<double> drz, cela;
    for (int i = 0; i < n; ++i) {
        if (priprema) priprema();
        g_brava = {};
        QElapsedTimer t;
        t.start();
        f();
        cela << t.nsecsElapsed() / 1e6;
        drz << g_brava.drzanje;
    }
    std::printf("%-48s drži upis medijana %7.1f ms, najduže %7.1f ms (cilj <= %s); ceo snimak medijana %7.1f ms\n", naziv,
                Firma::medijana(drz), Firma::najvise(drz), cilj, Firma::medijana(cela));
}

qint64 poslednjiDokument() { return broj(QStringLiteral("SELECT max(d_id) FROM dokumenti")); }

// A write of the registers window, as it runs it: with the cards of artikli() read before it
// (Snimanje::upisiSaKarticama), or without, the write reading them itself.
bool upisKomande(bool unapred, const std::function<QList<qint64>()>& artikli, bool cene,
                 const std::function<void(Zalihe::Kartica::Unapred*)>& upis) {
    Procedura p(QStringLiteral("frmRegistratori"), QStringLiteral("komanda"));
    QString odbijeno;
    const bool ok = unapred ? Snimanje::upisiSaKarticama(p, artikli, cene, [&](Zalihe::Kartica::Unapred& u) { upis(&u); },
                                                         odbijeno)
                            : Snimanje::upisiIzUrednika(p, [&] { upis(nullptr); }, odbijeno);
    if (!ok) std::fprintf(stderr, "komanda nije uspela: %s\n", qPrintable(odbijeno));
    return ok;
}

// A delete, a realisation and a storno of a document of the busiest article, and a work
// order whose material it is, each with and without the cards read before the write.
void komandeRegistra(Stanica& s, qint64 art) {
    const qint64 regNarudzbe = broj(QStringLiteral("SELECT min(r_id) FROM registratori WHERE r_pref = 'NA'"));
    const qint64 regTroskova = broj(QStringLiteral("SELECT min(r_id) FROM registratori WHERE r_pref = 'TR'"));
    // A work-order register with its children in warehouse 1, and a bill of the busiest
    // article as the material of the second busiest.
    const qint64 regNaloga = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, "
                                                       "r_nad) VALUES ('RN', 'Radni nalozi', 'PRO', 0, 0, 0, 0)"));
    for (const auto& [tip, pref, rob] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"I", "RNM", 1}, {"I", "RNU", 0}, {"U", "RNP", 1}})
        Sql::izvrsi(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_nad, r_mag) "
                                   "VALUES (?, ?, ?, 1, 0, ?, ?, 1)"),
                    {QString::fromLatin1(pref), QString::fromLatin1(pref), QString::fromLatin1(tip), rob, regNaloga});
    const qint64 proizvod = s.artikli.value(1, art);
    Snimanje::RadniNalog n;
    n.mod = QStringLiteral("new");
    n.registar = regNaloga;
    n.partner = s.partner;
    n.otvoren = n.zatvoren = s.danas;
    n.proizvod = proizvod;
    n.sastavnica = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES ('SB', 'Bench', 1, ?)"),
                              {proizvod});
    n.kolicina = 1;
    n.vreme = QStringLiteral("23:00:00");
    // The order's material in the editor's item table: two of the busiest article.
    const QString ui = Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID));
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 0").arg(ui));
    Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 2 WHERE t_art = ?").arg(ui), {art});
    qint64 id = 0;
    for (bool unapred : {false, true}) {
        const char* k = unapred ? "" : " (bez)";
        drzanje(qPrintable(QStringLiteral("brisanje prijemnice, najprometniji%1").arg(QLatin1String(k))), 5,
                [&] {
                    upisKomande(unapred, [&] { return Registri::artikliDokumenta(QStringLiteral("rob"), id); }, false,
                                [&](Zalihe::Kartica::Unapred* u) { Registri::obrisiDokument(QStringLiteral("rob"), id, std::nullopt, u); });
                },
                "50", [&] {
                    s.dokument(s.regUlaza, s.danas, {art});
                    id = poslednjiDokument();
                });
        drzanje(qPrintable(QStringLiteral("realizacija narudžbe, najprometniji%1").arg(QLatin1String(k))), 5,
                [&] {
                    const Realizacija::Provera pr = Realizacija::proveri(id, s.regIzlaza);
                    upisKomande(unapred, [&] { return Registri::artikliDokumenta(QStringLiteral("rob"), id); }, false,
                                [&](Zalihe::Kartica::Unapred* u) {
                                    Realizacija::upisi(id, s.regIzlaza, pr, s.danas, QStringLiteral("23:00:00"), u);
                                });
                },
                "50", [&] {
                    s.dokument(regNarudzbe, s.danas, {art});
                    id = poslednjiDokument();
                });
        drzanje(qPrintable(QStringLiteral("storno računa, najprometniji%1").arg(QLatin1String(k))), 5,
                [&] {
                    upisKomande(unapred, [&] { return Zalihe::artikliStorna(id); }, true,
                                [&](Zalihe::Kartica::Unapred* u) { Zalihe::storniraj(id, u); });
                },
                "50", [&] {
                    s.dokument(s.regIzlaza, s.danas, {art});
                    id = poslednjiDokument();
                });
        // A cost document linked to a receipt of the busiest article, and unlinked again.
        auto verzija = [](qint64 d) { return broj(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = %1").arg(d)); };
        qint64 trosak = 0;
        drzanje(qPrintable(QStringLiteral("vezivanje troška za prijemnicu, najprometniji%1").arg(QLatin1String(k))), 5,
                [&] {
                    upisKomande(unapred, [&] { return Registri::artikliDokumenta(QStringLiteral("rob"), id); }, true,
                                [&](Zalihe::Kartica::Unapred* u) { Izbor::vezi(trosak, verzija(trosak), id, verzija(id), u); });
                },
                "50", [&] {
                    s.dokument(s.regUlaza, s.danas, {art});
                    id = poslednjiDokument();
                    trosak = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag, d_par, d_real) "
                                                       "VALUES (?, 'T', ?, 1, ?, 1)"),
                                        {regTroskova, s.danas, s.partner});
                    Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dat, u_opis, u_kol, u_cena, u_dok) VALUES (?, 'Prevoz', 1, 40, ?)"),
                                {s.danas, trosak});
                });
        drzanje(qPrintable(QStringLiteral("razvezivanje prijemnice, najprometniji%1").arg(QLatin1String(k))), 5,
                [&] {
                    upisKomande(unapred, [&] { return Registri::artikliDokumenta(QStringLiteral("rob"), id); }, true,
                                [&](Zalihe::Kartica::Unapred* u) { KomandeDokumenta::razvezi(id, verzija(id), u); });
                },
                "50", [&] { Izbor::vezi(trosak, verzija(trosak), id, verzija(id)); });
        drzanje(qPrintable(QStringLiteral("radni nalog, najprometniji materijal%1").arg(QLatin1String(k))), 5, [&] {
            n.broj = QStringLiteral("RN%1").arg(++s.redni);
            std::function<void()> unapredNaloga;
            if (unapred) unapredNaloga = [&] { Snimanje::procitajUnapred(n); };
            Stanica::snimi([&] { Snimanje::snimiNalog(n); }, unapredNaloga);
        }, "50");
    }
}

int ispisiStanice(const QString& folder, int trajanje, const QString& nehodana = {});

// Every article of the firm walked in one write, its pages then in the file: the generator's
// stored purchase prices are not the walk's, and on a file grown through the program every
// article was walked by its saves.
void prohodajSve() {
    QList<qint64> svi;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a_id FROM artikli ORDER BY a_id"));
    while (Sql::sledeci(q)) svi << q.value(0).toLongLong();
    q.finish();
    Transakcija w;
    Zalihe::prosecneCeneSkupa(svi, -1, {}, nullptr, false);
    w.potvrdi();
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// One save of a workstation among several: its kind and figures.
struct SnimakStanice {
    QString vrsta;
    double ms = 0, cekanje = 0, drzanje = 0, svoje = 0;
    int upisa = 0;
};

// n workstations (katalogStanica) on a copy of the file baza, for ms milliseconds: each one's saves.
QList<QList<SnimakStanice>> katalogStanice(const QString& baza, int n, int ms, const QList<qint64>& artikli) {
    QTemporaryDir folder, dogovor;
    QDir().mkpath(folder.filePath(QStringLiteral("db")));
    if (!QFile::copy(baza, folder.filePath(QStringLiteral("db/ravo.db")))) return {};
    zapisiArtikle(dogovor.path(), artikli);
    if (uzStanice(QStringLiteral("--katalog-stanica"), folder.path(), n, dogovor.path(), [ms] { QThread::msleep(qulonglong(ms)); }) >= 0)
        return {};
    QList<QList<SnimakStanice>> r;
    for (int i = 0; i < n; ++i) {
        QFile d(dogovor.filePath(QStringLiteral("stanica%1").arg(i)));
        QList<SnimakStanice> x;
        if (d.open(QIODevice::ReadOnly))
            for (const QByteArray& l : d.readAll().split('\n')) {
                const QList<QByteArray> dva = l.split(';');
                if (dva.size() != 2) continue;
                const QList<QByteArray> v = dva[1].split(' ');
                if (v.size() != 5) continue;
                x.append({QString::fromUtf8(dva[0]), v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(),
                          v[4].toInt()});
            }
        r << x;
    }
    return r;
}

// The saves of a phase printed: per kind of save, its count, its own write's hold (median,
// longest), the longest hold of any of its writes, its longest wait; then the phase's longest
// hold and wait and how many saves held or waited over 250 ms. RAVO_BENCH_SVAKI=1 prints
// every save.
void ispisiKatalogFazu(const QString& naziv, const QList<QList<SnimakStanice>>& stanice) {
    QMap<QString, QList<SnimakStanice>> poVrsti;
    int svih = 0, drzaloPreko = 0, cekaloPreko = 0, svojePreko50Danas = 0;
    QList<double> sveSvoje, svaCekanja;
    for (qsizetype i = 0; i < stanice.size(); ++i)
        for (const SnimakStanice& x : stanice.at(i)) {
            poVrsti[x.vrsta] << x;
            ++svih;
            if (x.drzanje > 250) ++drzaloPreko;
            if (x.cekanje > 250) ++cekaloPreko;
            if (x.vrsta.endsWith(QLatin1String("danas")) && x.svoje > 50) ++svojePreko50Danas;
            sveSvoje << x.svoje;
            svaCekanja << x.cekanje;
            if (qEnvironmentVariableIsSet("RAVO_BENCH_SVAKI"))
                std::printf("    stanica %lld: %s %.1f ms, čekanje %.1f ms, držanje svog upisa %.1f ms, najduže %.1f ms, upisa %d\n",
                            qint64(i + 1), qPrintable(x.vrsta), x.ms, x.cekanje, x.svoje, x.drzanje, x.upisa);
        }
    std::printf("%s: %d snimaka; držanje svog upisa medijana %.1f ms, najduže %.1f ms; čekanje medijana %.1f ms, najduže %.1f ms; "
                "preko 250 ms držalo %d, čekalo %d; današnjih preko 50 ms %d; opterećenje %s\n",
                qPrintable(naziv), svih, Firma::medijana(sveSvoje), Firma::najvise(sveSvoje), Firma::medijana(svaCekanja),
                Firma::najvise(svaCekanja), drzaloPreko, cekaloPreko, svojePreko50Danas, qPrintable(Firma::opterecenje()));
    for (auto it = poVrsti.cbegin(); it != poVrsti.cend(); ++it) {
        QList<double> svoje, drz, cek, ms;
        for (const SnimakStanice& x : *it) {
            svoje << x.svoje;
            drz << x.drzanje;
            cek << x.cekanje;
            ms << x.ms;
        }
        std::printf("  %-30s %4lld: svoj upis medijana %6.1f ms, najduže %7.1f ms (cilj <= %s); svi upisi najduže %7.1f ms; "
                    "čekanje najduže %7.1f ms; snimak medijana %7.1f ms\n",
                    qPrintable(it.key()), qint64(it->size()), Firma::medijana(svoje), Firma::najvise(svoje),
                    it.key().endsWith(QLatin1String("danas")) ? "50" : "250", Firma::najvise(drz), Firma::najvise(cek),
                    Firma::medijana(ms));
    }
    std::fflush(stdout);
}

// The shop of few busy articles in a large catalogue: the workstations' phases on the file as
// generated and on it walked, each phase on a copy of its own.
int oblikKatalog() {
    QTemporaryDir dir;
    Firma::otvoriProgram(dir.path());
    P::Decimale = 2;
    const Firma::Parametri p = Firma::Parametri::zaOblik(Firma::Oblik::VelikiKatalog);
    QElapsedTimer t;
    t.start();
    const Firma::Podaci f = Firma::napravi(p);
    const QString baza = dir.filePath(QStringLiteral("db/ravo.db"));
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString nehodana = dir.filePath(QStringLiteral("nehodana.db"));
    if (!QFile::copy(baza, nehodana)) return 1;
    prohodajSve();
    const QString hodana = dir.filePath(QStringLiteral("hodana.db"));
    if (!QFile::copy(baza, hodana)) return 1;
    const QList<qint64> artikli = Stanica(1).artikli;
    std::printf("\n== katalog: %lld artikala, %lld dokumenata, %lld robnih stavki (napravljena za %.0f s); %lld prometnih\n",
                qint64(p.artikala), f.dokumenata, f.stavki, t.elapsed() / 1000.0, qint64(artikli.size()));
    std::fflush(stdout);
    Baza::zatvori();
    const int ms = qEnvironmentVariableIsSet("RAVO_BENCH_MS") ? qEnvironmentVariableIntValue("RAVO_BENCH_MS") : 60000;
    for (const auto& [opis, fajl] : {std::pair{"nehodana", nehodana}, std::pair{"hodana", hodana}})
        for (const int n : {1, 5}) {
            const QList<QList<SnimakStanice>> r = katalogStanice(fajl, n, ms, artikli);
            if (r.size() != n) {
                std::printf("stanice nisu krenule\n");
                return 1;
            }
            ispisiKatalogFazu(QStringLiteral("%1, %2 %3 s").arg(QString::fromLatin1(opis),
                                                             n == 1 ? QStringLiteral("jedna stanica sama")
                                                                    : QStringLiteral("%1 stanica zajedno").arg(n))
                                  .arg(ms / 1000),
                              r);
        }
    return 0;
}

int oblik(const QString& koji) {
    const bool zauzeta = koji == QLatin1String("zauzeta");
    QTemporaryDir dir;
    Firma::otvoriProgram(dir.path());
    P::Decimale = 2;
    Firma::Parametri p;
    if (zauzeta) {
        p.artikala = 20;
        p.dokumenata = 200000;
        p.stavki = 400000;
    }
    QElapsedTimer t;
    t.start();
    // RAVO_BENCH_FIRMA names a copy of the firm kept between runs: made and walked once, then
    // only the workstations run on it (RAVO_BENCH_SAMO_STANICE=1), for quick comparisons.
    const QString kopija = qEnvironmentVariable("RAVO_BENCH_FIRMA");
    const QString baza = dir.filePath(QStringLiteral("db/ravo.db"));
    if (!kopija.isEmpty() && QFileInfo::exists(kopija) && qEnvironmentVariableIsSet("RAVO_BENCH_SAMO_STANICE")) {
        Baza::zatvori();
        QFile::remove(baza);
        if (!QFile::copy(kopija, baza)) return 1;
        Baza::otvori(baza);
        const int trajanje = qEnvironmentVariableIsSet("RAVO_BENCH_MS") ? qEnvironmentVariableIntValue("RAVO_BENCH_MS") : 20000;
        const int r = ispisiStanice(dir.path(), trajanje);
        Baza::zatvori();
        return r;
    }
    const Firma::Podaci f = Firma::napravi(p);
    // The busy firm as generated, its stored purchase prices never walked, kept apart: a
    // workstation's first save there corrects whole cards.
    QTemporaryDir nehodana;
    if (zauzeta) {
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QDir().mkpath(nehodana.filePath(QStringLiteral("db")));
        if (!QFile::copy(baza, nehodana.filePath(QStringLiteral("db/ravo.db")))) return 1;
    }
    // The generator's stored purchase prices are not the walk's: on a file grown through the
    // program every article was walked by its saves. Walked once here, so that a save's walk
    // rewrites only what it changes, as on a user's file.
    prohodajSve();
    if (!kopija.isEmpty()) {
        QFile::remove(kopija);
        QFile::copy(baza, kopija);
    }
    const qint64 linija = broj(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = %1) + "
                                              "(SELECT count(*) FROM izlaz WHERE i_art = %1)")
                                   .arg(f.najprometniji));
    std::printf("\n== %s: %lld artikala, %lld dokumenata, %lld robnih stavki (napravljena za %.0f s); najprometniji "
                "artikal na %lld stavki\n",
                zauzeta ? "firma malo prometnih artikala" : "firma mnogo artikala", qint64(p.artikala), f.dokumenata,
                f.stavki, t.elapsed() / 1000.0, linija);
    pratiBravu();
    Stanica s(1);
    const qint64 art = f.najprometniji;
    drzanje("račun (izlaz) danas, najprometniji artikal", 5, [&] { s.dokument(s.regIzlaza, s.danas, {art}); }, "50");
    drzanje("POS račun danas, najprometniji, broj u upisu", 5, [&] { s.racun(s.danas, {art}); }, "50");
    s.predlozen = true;
    drzanje("izlaz danas, najprometniji, predloženi broj", 5, [&] { s.dokument(s.regIzlaza, s.danas, {art}); }, "50");
    drzanje("faktura danas, 3 najprometnija, predloženi broj", 5,
            [&] { s.dokument(s.regIzlaza, s.danas, s.artikli.mid(0, 3)); }, "50");
    s.predlozen = false;
    // The register's next number alone, outside a write: as the saves read it, and the plain
    // statement of every number's val() it gives the same as.
    for (const auto& [naziv, reg] : {std::pair{"izlaza", s.regIzlaza}, std::pair{"kase", s.regKase}}) {
        auto ms = [](const std::function<void()>& f) {
            QList<double> v;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t;
                t.start();
                f();
                v << t.nsecsElapsed() / 1e6;
            }
            return Firma::medijana(v);
        };
        double novi = 0, stari = 0;
        const double brzo = ms([&] { novi = Registri::sledeciBroj(QStringLiteral("rob"), reg); });
        const double sporo = ms([&] {
            stari = Sql::vrednost(QStringLiteral("SELECT max(val(d_broj)) FROM dokumenti WHERE d_reg=?"), {reg}).toDouble();
        });
        std::printf("sledeći broj registra %s (%lld dokumenata): %.2f ms, max(val(d_broj)) svih %.1f ms%s\n", naziv,
                    broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(reg)), brzo, sporo,
                    novi == stari ? "" : " RAZLIKUJU SE");
    }
    drzanje("faktura (izlaz) danas, 3 najprometnija", 5, [&] { s.dokument(s.regIzlaza, s.danas, s.artikli.mid(0, 3)); },
            "50");
    drzanje("prijemnica danas, najprometniji artikal", 5, [&] { s.dokument(s.regUlaza, s.danas, {art}); }, "-");
    drzanje("prijemnica mesec unazad, najprometniji artikal", 5,
            [&] { s.dokument(s.regUlaza, s.danas.addDays(-30), {art}); }, "250");
    drzanje("prenos danas, najprometniji artikal", 5, [&] { s.prenos(s.danas, {art}); }, "50");
    // A transfer of the 7 busiest today and back-dated a month, and the walk of their prices
    // after a delete from the registers window (answered yes): the write walks the cards' rows
    // from the first date it changes on. Beside them the bare statements reading those cards.
    const QList<qint64> sedam = s.artikli.mid(0, 7);
    std::printf("%-48s gole naredbe (kartice) %.1f ms\n", "7 najprometnijih", goleKartice(sedam));
    drzanje("prenos danas, 7 najprometnijih", 5, [&] { s.prenos(s.danas, sedam); }, "50");
    drzanje("prenos mesec unazad, 7 najprometnijih", 5, [&] { s.prenos(s.danas.addDays(-30), sedam); }, "250");
    drzanje("preračun cena posle brisanja, 7 najprometnijih", 5, [&] { Funkcije::KarticeArtikala(sedam); }, "50", [&] {
        s.dokument(s.regUlaza, s.danas, sedam);
        Transakcija t;
        Registri::obrisiDokument(QStringLiteral("rob"), poslednjiDokument());
        t.potvrdi();
    });
    // The registers window's commands on a document of the busiest article: with its cards read
    // before the write, as the window runs them, and (bez) with the write reading them itself.
    komandeRegistra(s, art);

    const int trajanje = qEnvironmentVariableIsSet("RAVO_BENCH_MS") ? qEnvironmentVariableIntValue("RAVO_BENCH_MS") : 20000;
    Baza::checkpoint();
    const int r = ispisiStanice(dir.path(), trajanje, zauzeta ? nehodana.path() : QString());
    Baza::zatvori();
    return r;
}

// A workstation just started: its first save of the busiest article and of a transfer of the
// 7 busiest, each in a process of its own that has read no card before, alone, beside another
// instance running a report and beside two warmed workstations saving; beside it the same
// save once the process keeps its cards, and the bare statements reading those cards. Then
// three workstations started together: each one's longest wait for the write lock from its
// first save on.
void ispisiPrve(const QString& folder, const QList<qint64>& artikli) {
    for (const PrviSnimak vrsta : {PrviSnimak{false, 1}, PrviSnimak{true, 7}}) {
        const double golo = goleKartice(artikli.mid(0, vrsta.artikala));
        for (const char* uz : {"sama", "uz izveštaj", "uz dve stanice"})
            // As the bench saves it (no article typed before), then as a user's editor: the
            // articles entered first, their cards read as they are typed.
            for (const bool kucano : {false, true}) {
                const QString u = QString::fromUtf8(uz);
                std::function<void(const QString&, const std::function<void()>&)> okolina;
                if (u != QLatin1String("sama"))
                    okolina = [&](const QString& dogovor, const std::function<void()>& pokreni) {
                        uzStanice(u == QLatin1String("uz izveštaj") ? QStringLiteral("--izvestaj") : QStringLiteral("--stanica"),
                                  folder, u == QLatin1String("uz izveštaj") ? 1 : 2, dogovor, [&] {
                                      // The others at work for a while first.
                                      QThread::msleep(500);
                                      pokreni();
                                  });
                    };
                ispisiPrvu(pokreniPrvu(folder, artikli, vrsta, kucano, okolina), vrsta, uz, kucano, golo);
            }
    }
    const int ms = qEnvironmentVariableIsSet("RAVO_BENCH_MS") ? qEnvironmentVariableIntValue("RAVO_BENCH_MS") / 4 : 5000;
    const QList<Rezultat> hladne = stanice(folder, 3, ms, artikli, QStringLiteral("--hladna"), 0);
    for (qsizetype i = 0; i < hladne.size(); ++i) {
        const Rezultat& r = hladne.at(i);
        std::printf("stanica %lld od tri pokrenute zajedno: %lld snimaka, prvi %.1f ms, najduži %.1f ms; čekanje na upis "
                    "najduže %.1f ms (cilj <= 250), držanje najduže %.1f ms\n",
                    qint64(i + 1), qint64(r.ms.size()), r.ms.value(0), Firma::najvise(r.ms), Firma::najvise(r.cekanja),
                    Firma::najvise(r.drzanja));
    }
    std::fflush(stdout);
}

// A workstation just started (a process of its own that has read no card) saves a transfer of
// the 7 busiest beside another workstation saving the busy articles: the transfer's time, how
// many writes it took, its own write's hold (the last) and the longest of them (the corrections
// of its cards before it), and the other workstation's longest wait and hold meanwhile.
void ispisiPrviPrenosUzStanicu(const QString& folder, const QString& opis, const QList<qint64>& artikli) {
    QList<double> cekanja, drzanja;
    const Prva prva = pokreniPrvu(folder, artikli, {true, 7}, false, [&](const QString& dogovor, const std::function<void()>& pokreni) {
        uzStanice(QStringLiteral("--stanica"), folder, 1, dogovor, [&] {
            // The other at work for a while first.
            QThread::msleep(500);
            pokreni();
        });
        QFile d(dogovor + QStringLiteral("/stanica0"));
        if (d.open(QIODevice::ReadOnly))
            for (const QByteArray& l : d.readAll().split('\n')) {
                const QList<QByteArray> v = l.split(' ');
                if (v.size() != 4) continue;
                cekanja << v[1].toDouble();
                drzanja << v[2].toDouble();
            }
    });
    if (prva.snimci.isEmpty() || prva.upisa == 0) {
        std::printf("prvi prenos 7 najprometnijih uz stanicu, %s: stanica nije snimila\n", qPrintable(opis));
        return;
    }
    const Merenje& m = prva.snimci.constFirst();
    std::printf("prvi prenos 7 najprometnijih sveže stanice uz drugu, %s: %.1f ms, upisa %d, držanje svog upisa %.1f ms "
                "(cilj <= 50), najduže držanje %.1f ms, čekanje %.1f ms; druga stanica (%lld snimaka): čekanje najduže %.1f ms, "
                "držanje najduže %.1f ms\n",
                qPrintable(opis), m.ms, prva.upisa, prva.svojeDrzanje, m.drzanje, m.cekanje, qint64(cekanja.size()),
                Firma::najvise(cekanja), Firma::najvise(drzanja));
    std::fflush(stdout);
}

// One workstation alone, then three beside each other, on the firm in folder (closed here).
// The two take turns, RAVO_BENCH_KRUGOVA times (2 unless set), each turn a share of trajanje:
// the machine's speed drifts over minutes (the same saves of one workstation alone took
// 4.7 ms in one run and 7.6 ms in the next), and a ratio of two phases run minutes apart
// would measure that drift too. Each workstation's figures are those of all its turns.
int ispisiStanice(const QString& folder, int trajanje, const QString& nehodana) {
    // The busy articles the workstations sell, found once here.
    const QList<qint64> artikli = Stanica(1).artikli;
    if (!nehodana.isEmpty()) {
        ispisiPrviPrenosUzStanicu(nehodana, QStringLiteral("firma kakva je napravljena, nehodana"), artikli);
        ispisiPrviPrenosUzStanicu(folder, QStringLiteral("firma hodana"), artikli);
    }
    ispisiPrve(folder, artikli);
    const int krugova = std::max(1, qEnvironmentVariableIsSet("RAVO_BENCH_KRUGOVA")
                                        ? qEnvironmentVariableIntValue("RAVO_BENCH_KRUGOVA")
                                        : 2);
    Rezultat a;
    QList<Rezultat> tri(3);
    auto dodaj = [](Rezultat& u, const Rezultat& x) {
        u.ms << x.ms;
        u.cekanja << x.cekanja;
        u.drzanja << x.drzanja;
        u.izvan << x.izvan;
        u.procesor << x.procesor;
    };
    for (int k = 0; k < krugova; ++k) {
        const QList<Rezultat> sama = stanice(folder, 1, trajanje / krugova, artikli);
        const QList<Rezultat> zajedno = stanice(folder, 3, trajanje / krugova, artikli);
        if (sama.size() != 1 || zajedno.size() != 3) {
            std::printf("stanice nisu krenule\n");
            return 1;
        }
        dodaj(a, sama.constFirst());
        for (int i = 0; i < 3; ++i) dodaj(tri[i], zajedno.at(i));
        std::printf("krug %d od %d: sama medijana %.1f ms; tri medijana %.1f / %.1f / %.1f ms\n", k + 1, krugova,
                    Firma::medijana(sama.constFirst().ms), Firma::medijana(zajedno.at(0).ms),
                    Firma::medijana(zajedno.at(1).ms), Firma::medijana(zajedno.at(2).ms));
    }
    std::printf("jedna stanica sama: %lld snimaka, medijana %.1f ms, najduže %.1f ms; čekanje na upis najduže %.1f ms; "
                "držanje medijana %.1f ms, najduže %.1f ms; van upisa medijana %.1f ms; procesor medijana %.1f ms\n",
                qint64(a.ms.size()), Firma::medijana(a.ms), Firma::najvise(a.ms), Firma::najvise(a.cekanja), Firma::medijana(a.drzanja),
                Firma::najvise(a.drzanja), Firma::medijana(a.izvan), Firma::medijana(a.procesor));
    for (int i = 0; i < 3; ++i) {
        const Rezultat& b = tri.at(i);
        std::printf("stanica %d od tri: %lld snimaka, medijana %.1f ms (%.2f × same, cilj <= 1.5), najduže %.1f ms; "
                    "čekanje na upis medijana %.1f ms, najduže %.1f ms (cilj <= 250); držanje medijana %.1f ms, najduže %.1f ms; "
                    "van upisa medijana %.1f ms; procesor medijana %.1f ms\n",
                    i + 1, qint64(b.ms.size()), Firma::medijana(b.ms), Firma::medijana(b.ms) / std::max(Firma::medijana(a.ms), 1e-9),
                    Firma::najvise(b.ms), Firma::medijana(b.cekanja), Firma::najvise(b.cekanja), Firma::medijana(b.drzanja),
                    Firma::najvise(b.drzanja), Firma::medijana(b.izvan), Firma::medijana(b.procesor));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && (qstrcmp(argv[1], "--stanica") == 0 || qstrcmp(argv[1], "--hladna") == 0))
        return stanica(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]),
                       qstrcmp(argv[1], "--stanica") == 0);
    if (Stanice::jePrva(argc, argv)) return Stanice::prva(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--izvestaj") == 0)
        return izvestaj(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (argc == 5 && qstrcmp(argv[1], "--katalog-stanica") == 0)
        return stanica(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]), true, true);
    if (argc == 3 && qstrcmp(argv[1], "--oblik") == 0 && qstrcmp(argv[2], "katalog") == 0) return oblikKatalog();
    if (argc == 3 && qstrcmp(argv[1], "--oblik") == 0) return oblik(QString::fromLocal8Bit(argv[2]));
    // Each shape in a process of its own, the busy one first.
    int rez = 0;
    for (const char* o : {"zauzeta", "mnogo"}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--oblik"), QString::fromLatin1(o)});
        p.waitForFinished(-1);
        rez = std::max(rez, p.exitCode());
    }
    return rez;
}
