// The stock computations on a large firm's database, measured in one run; prints the
// figures (no assertion on a time). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "stock/Kartica.h"
#include "stock/Storno.h"
#include "stock/Zalihe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

double ms(int n, const std::function<void()>& f) { return Firma::najboljeMs(n, f); }

// The recount's aggregate on the program's connection, every row read.
void zbirNaVezi(qint64 mag) {
    const DeoUpita n = Zalihe::kretanja(mag);
    QSqlQuery q = Sql::izvrsi(n.sql, n.vrednosti);
    double s = 0;
    while (Sql::sledeci(q)) s += q.value(1).toDouble();
    if (s == 1e300) std::puts("");
}

// The walk's baseline: the bare statements a walk needs, on a plain connection of its own
// with SQLite's default settings (nothing of the program's set or registered): the
// article's card lines read once, then in one transaction each price written once.
class GolaVeza {
public:
    // With normalno, commits do not wait for the disk (synchronous=NORMAL, as the program's
    // connection has it): shown beside the default for comparison.
    GolaVeza(const QString& putanja, bool normalno) {
        if (sqlite3_open_v2(putanja.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::printf("gola veza: %s\n", sqlite3_errmsg(db_));
        // The journal is copied back by hand between the timed runs, as on the program's side.
        izvrsi("PRAGMA wal_autocheckpoint=0");
        if (normalno) izvrsi("PRAGMA synchronous=NORMAL");
    }
    ~GolaVeza() { sqlite3_close(db_); }

    // Reads the card and writes the price of each issue document of the article, and with
    // prijemi that of each transfer's receiving lines, and the purchase price of each of
    // the firm's warehouses. Returns the card rows read.
    int citanjeIUpis(qint64 art, bool prijemi) {
        sqlite3_stmt* q = priprema(
            "SELECT 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, ulaz.rowid, ifnull(r_pref, '') || "
            "ifnull(d_broj, ''), p_id, d_id, d_vre, upper(trim(ifnull(r_tip, ''))) = 'P' FROM ulaz JOIN dokumenti ON "
            "d_id = u_dok JOIN registratori ON r_id = d_reg LEFT JOIN partneri ON p_id = d_par WHERE u_art = ?1 AND "
            "r_kol <> 0 UNION ALL SELECT 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, izlaz.rowid, "
            "ifnull(r_pref, '') || ifnull(d_broj, ''), p_id, d_id, d_vre, upper(trim(ifnull(r_tip, ''))) = 'P' FROM "
            "izlaz JOIN dokumenti ON d_id = i_dok JOIN registratori ON r_id = d_reg LEFT JOIN partneri ON p_id = d_par "
            "WHERE i_art = ?1 AND r_kol <> 0");
        sqlite3_bind_int64(q, 1, art);
        std::vector<qint64> izlazi, ulazi;
        int redova = 0;
        double zbir = 0;
        std::size_t duzina = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            ++redova;
            for (int k : {2, 3, 4, 5, 6}) zbir += sqlite3_column_double(q, k);
            for (int k : {1, 9, 12}) duzina += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(q, k)));
            const qint64 dok = sqlite3_column_int64(q, 11);
            if (sqlite3_column_int(q, 0) == 0) izlazi.push_back(dok);
            else if (sqlite3_column_int(q, 13) != 0) ulazi.push_back(dok);
            zbir += double(sqlite3_column_int64(q, 7) + sqlite3_column_int64(q, 8) + sqlite3_column_int64(q, 10));
        }
        sqlite3_finalize(q);
        if (zbir == 1e300 && duzina == 0) std::puts("");
        auto jedinstveni = [](std::vector<qint64>& v) {
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
        };
        jedinstveni(izlazi);
        jedinstveni(ulazi);
        izvrsi("BEGIN");
        upisi("UPDATE izlaz SET i_ncena = ?1 WHERE i_dok = ?2 AND +i_art = ?3", izlazi, art);
        if (prijemi) upisi("UPDATE ulaz SET u_ncena = ?1 WHERE u_dok = ?2 AND +u_art = ?3", ulazi, art);
        for (const char* kol : {"c_2", "c_3", "c_4"}) {
            const QByteArray sql = QByteArray("UPDATE cene SET ") + kol + " = ?1 WHERE c_art = ?2";
            sqlite3_stmt* u = priprema(sql.constData());
            sqlite3_bind_double(u, 1, 1.0);
            sqlite3_bind_int64(u, 2, art);
            sqlite3_step(u);
            sqlite3_finalize(u);
        }
        izvrsi("COMMIT");
        return redova;
    }

private:
    sqlite3_stmt* priprema(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) std::printf("gola veza: %s\n", sqlite3_errmsg(db_));
        return s;
    }
    void izvrsi(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    void upisi(const char* sql, const std::vector<qint64>& dokumenti, qint64 art) {
        sqlite3_stmt* u = priprema(sql);
        for (qint64 d : dokumenti) {
            sqlite3_bind_double(u, 1, 1.0);
            sqlite3_bind_int64(u, 2, d);
            sqlite3_bind_int64(u, 3, art);
            sqlite3_step(u);
            sqlite3_reset(u);
        }
        sqlite3_finalize(u);
    }

    sqlite3* db_ = nullptr;
};

// The walk of an article, best of five, beside its baseline: the first walk over the
// generated lines (which corrects most transfers' receiving prices and restarts), each
// time from the same stored prices, and the walk once the transfers are settled.
void setnja(const char* naziv, qint64 art, GolaVeza& gola, GolaVeza& normalna) {
    // The receiving prices as generated, put back before each first walk; every issue price
    // is reset so that each run writes every one of them.
    Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS temp.bench_prijem"));
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE bench_prijem AS SELECT rowid AS id, u_ncena AS c FROM ulaz WHERE u_art = ?"),
                {art});
    // The journal is copied back into the database before each run of an article whose
    // runs write tens of megabytes, and once before the series of one whose runs write a
    // few pages (copying back after each run would have each timed write wait for the disk
    // to finish writing out the journal pages it reuses). The first write after the copy
    // begins the journal anew and waits for the disk once: done here, not in a timed run.
    const bool velik = Sql::vrednost(QStringLiteral("SELECT count(*) > 1000 FROM izlaz WHERE i_art = ?"), {art}).toBool();
    auto kopiraj = [] {
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Sql::izvrsi(QStringLiteral("UPDATE magacin SET m_nab = m_nab WHERE m_id = 1"));
    };
    kopiraj();
    auto pripremi = [art, velik, &kopiraj](bool prijemi) {
        if (prijemi)
            Sql::izvrsi(QStringLiteral("UPDATE ulaz SET u_ncena = (SELECT c FROM bench_prijem WHERE id = ulaz.rowid) "
                                       "WHERE u_art = ?"),
                        {art});
        Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 0 WHERE i_art = ?"), {art});
        if (velik) kopiraj();
    };
    const int puta = 5;
    double osnova = 1e300, osnovaPrijemi = 1e300, normalno = 1e300, normalnoPrijemi = 1e300, prva = 1e300, ustaljena = 1e300;
    int redova = 0;
    Zalihe::ProsekRezultat prvi, r;
    for (int i = 0; i < puta; ++i) {
        pripremi(true);
        osnovaPrijemi = std::min(osnovaPrijemi, ms(1, [&] { redova = gola.citanjeIUpis(art, true); }));
        pripremi(true);
        normalnoPrijemi = std::min(normalnoPrijemi, ms(1, [&] { normalna.citanjeIUpis(art, true); }));
        pripremi(true);
        prva = std::min(prva, ms(1, [&] { prvi = Zalihe::prosecneCene(art); }));
    }
    for (int i = 0; i < puta; ++i) {
        pripremi(false);
        osnova = std::min(osnova, ms(1, [&] { gola.citanjeIUpis(art, false); }));
        pripremi(false);
        normalno = std::min(normalno, ms(1, [&] { normalna.citanjeIUpis(art, false); }));
        pripremi(false);
        ustaljena = std::min(ustaljena, ms(1, [&] { r = Zalihe::prosecneCene(art); }));
    }
    // The baseline is the bare statements with SQLite's defaults; the same on a plain
    // connection whose commits do not wait for the disk is shown beneath.
    const bool tipican = std::strcmp(naziv, "tipičan") == 0;
    std::printf("šetnja, %s artikal: %d redova kartice; prva %d ispravki prijema, %d ponavljanja\n", naziv, r.redova,
                prvi.ispravki, prvi.ponavljanja);
    Firma::ispisi("  prva šetnja / čitanje i upis cena izlaza i prijema", prva, osnovaPrijemi,
                  tipican ? "<= 2" : "odnos <= 1.5");
    Firma::ispisi("    isto, osnova uz synchronous=NORMAL", prva, normalnoPrijemi);
    Firma::ispisi("  ustaljena šetnja / čitanje i upis cena izlaza", ustaljena, osnova, tipican ? "<= 2" : "odnos <= 1.5");
    Firma::ispisi("    isto, osnova uz synchronous=NORMAL", ustaljena, normalno);
    if (redova != r.redova)
        Firma::neslaganje(QStringLiteral("šetnja, %1 artikal: osnova je pročitala %2 redova kartice, šetnja %3")
                              .arg(QString::fromUtf8(naziv))
                              .arg(redova)
                              .arg(r.redova));
    if (prvi.granica || r.granica) std::printf("  (šetnja je stala na granici ponavljanja)\n");
}

// A mass write as the console or a script runs it: the statement in a write that is rolled
// back, on a plain connection to the file at putanja; the best of n runs, in milliseconds
// (-1 when it fails, with the error printed).
double masovnaIzmenaMs(const QString& putanja, const char* sql, int n) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(putanja.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::printf("masovna izmena: %s\n", h ? sqlite3_errmsg(h) : "nema veze");
        sqlite3_close(h);
        return -1;
    }
    double naj = 1e300;
    for (int i = 0; i < n; ++i) {
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        QElapsedTimer t;
        t.start();
        char* greska = nullptr;
        const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &greska);
        const double ms = t.nsecsElapsed() / 1e6;
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::printf("masovna izmena: %s: %s\n", sql, greska ? greska : "");
            sqlite3_free(greska);
            naj = -1;
            break;
        }
        naj = std::min(naj, ms);
    }
    sqlite3_close(h);
    return naj;
}

// What the log of changed lines costs a mass UPDATE or DELETE of documents or goods lines:
// each statement on the firm's file beside the same on a copy of it without the triggers that
// write it (of the lines, and of the documents for every article).
void masovneIzmene() {
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString putanja = QFileInfo(Baza::putanja()).absoluteFilePath();
    const QString kopija = putanja + QStringLiteral(".bez_dnevnika");
    QFile::remove(kopija);
    if (!QFile::copy(putanja, kopija)) {
        std::printf("masovne izmene: kopija nije napravljena\n");
        return;
    }
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(kopija.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        for (const char* t : {"ulaz_izmena_linije_", "izlaz_izmena_linije_", "dokumenti_izmena_svih_"})
            for (const char* v : {"novi", "brisanje", "izmena"}) {
                const QByteArray sql = QByteArray("DROP TRIGGER ") + t + v;
                sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
            }
        sqlite3_close(h);
    }
    struct Izmena {
        const char* naziv;
        const char* sql;
    } const izmene[] = {
        {"sva dokumenta, isto vreme", "UPDATE dokumenti SET d_vre = d_vre"},
        {"sva dokumenta, novo vreme", "UPDATE dokumenti SET d_vre = '11:00:00'"},
        // With a WHERE: a DELETE of every row of a table without a trigger on it empties the
        // table at once, which no log can match.
        {"pola dokumenata obrisano", "DELETE FROM dokumenti WHERE d_id % 2 = 0"},
        {"sve stavke izlaza, ista količina", "UPDATE izlaz SET i_kol = i_kol"},
        {"sve stavke izlaza, novi rabat", "UPDATE izlaz SET i_rab = i_rab + 1"},
        {"sve stavke ulaza, nova količina", "UPDATE ulaz SET u_kol = u_kol * 2"},
        {"pola stavki izlaza obrisano", "DELETE FROM izlaz WHERE rowid % 2 = 0"},
    };
    std::printf("masovne izmene (golo: ista naredba bez dnevnika izmena linija)\n");
    for (const Izmena& i : izmene) {
        const double sa = masovnaIzmenaMs(putanja, i.sql, 2);
        const double bez = masovnaIzmenaMs(kopija, i.sql, 2);
        Firma::ispisi(i.naziv, sa, bez, "odnos <= 2");
    }
    QFile::remove(kopija);
    QFile::remove(kopija + QStringLiteral("-wal"));
    QFile::remove(kopija + QStringLiteral("-shm"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Firma::Parametri p = Firma::izArgumenata(argc, argv);
    QTemporaryDir dir;
    // RAVO_BENCH_ZADRZI=1 keeps the firm's database for a look afterwards.
    if (qEnvironmentVariableIsSet("RAVO_BENCH_ZADRZI")) {
        dir.setAutoRemove(false);
        std::printf("baza: %s/db/ravo.db\n", qPrintable(dir.path()));
    }
    SkriptovaniDijalozi& dijalozi = Firma::otvoriProgram(dir.path());

    QElapsedTimer t;
    t.start();
    const Firma::Podaci f = Firma::napravi(p);
    std::printf("firma (oblik %s): %d artikala, %lld dokumenata, %lld robnih stavki, napravljena za %.1f s\n", Firma::imeOblika(p.oblik), p.artikala,
                f.dokumenata, f.stavki, t.elapsed() / 1000.0);
    Firma::kaoProgram();
    // RAVO_BENCH_SAMO=masovne: the mass statements alone, on the firm as made.
    if (qEnvironmentVariable("RAVO_BENCH_SAMO") == QLatin1String("masovne")) {
        masovneIzmene();
        Baza::zatvori();
        Dijalozi::postavi(nullptr);
        return 0;
    }
    // The journal is copied back into the database (checkpointed) by hand before each timed
    // run, never inside one: that housekeeping falls on whichever write crosses the
    // journal's size limit, and would be timed for one side and not the other.
    Sql::izvrsi(QStringLiteral("PRAGMA wal_autocheckpoint=0"));

    for (qint64 m : f.magacini) {
        const qint64 n = Sql::vrednost(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_mag = ?) + "
                                                      "(SELECT count(*) FROM izlaz WHERE i_mag = ?)"),
                                       {m, m})
                             .toLongLong();
        std::printf("magacin %lld: %lld stavki\n", m, n);
    }
    // The baseline of a recount is its aggregate on a fresh connection with SQLite's
    // defaults; the same aggregate on the program's connection shows what its settings cost.
    // Taken in turns, so that a busy moment of the machine falls on both alike.
    const DeoUpita kretanja = Zalihe::kretanja(1);
    double golo = 1e300, naVezi = 1e300, preracun = 1e300;
    for (int i = 0; i < 5; ++i) {
        golo = std::min(golo, Firma::goloMs(kretanja.sql, kretanja.vrednosti, -1, 1));
        naVezi = std::min(naVezi, ms(1, [] { zbirNaVezi(1); }));
        // Every cell changes in each timed recount.
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = -1"));
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        preracun = std::min(preracun, ms(1, [] { Zalihe::prebroj(1); }));
    }
    Firma::ispisi("pun preračun magacina 1", preracun, golo, "odnos <= 1.2");
    Firma::ispisi("  isti zbir na vezi programa", naVezi, golo);
    Firma::proveriGoloPrebrojavanje("pun preračun magacina 1", 1);

    QList<qint64> artikli;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT u_art FROM ulaz WHERE u_dok = ?"), {f.prijemnica});
        while (Sql::sledeci(q)) artikli << q.value(0).toLongLong();
    }
    double delimicno = 1e300;
    for (int i = 0; i < 5; ++i) {
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = -1 WHERE z_art IN (SELECT u_art FROM ulaz WHERE u_dok = ?)"),
                    {f.prijemnica});
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        delimicno = std::min(delimicno, ms(1, [&] { Zalihe::prebrojArtikle(1, artikli); }));
    }
    const QByteArray delimicnoNaziv = QStringLiteral("preračun %1 artikala jednog dokumenta").arg(artikli.size()).toUtf8();
    const DeoUpita poArtiklima = Firma::proveriGoloPrebrojavanje(delimicnoNaziv.constData(), 1, artikli);
    Firma::ispisi(delimicnoNaziv.constData(), delimicno, Firma::goloMs(poArtiklima.sql, poArtiklima.vrednosti), "<= 20");

    {
        // The walk's baselines run on plain connections of their own with SQLite's defaults.
        GolaVeza gola(Baza::putanja(), false), normalna(Baza::putanja(), true);
        setnja("tipičan", f.tipican, gola, normalna);
        setnja("najprometniji", f.najprometniji, gola, normalna);
    }

    masovneIzmene();

    Zalihe::StornoRezultat s;
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const double storno = ms(1, [&] {
        Transakcija tr;
        s = Zalihe::storniraj(f.prijemnica);
        tr.potvrdi();
    });
    std::printf("storno prijemnice sa %lld stavki i 2 vezana dokumenta troškova, sa preračunom i prosecima: %.1f ms "
                "(%lld kopija)\n",
                qint64(artikli.size()), storno, qint64(s.kopije.size()));
    for (const QString& tekst : dijalozi.tekstovi()) std::printf("poruka: %s\n", tekst.toUtf8().constData());
    Baza::zatvori();
    Dijalozi::postavi(nullptr);
    return Firma::izlaz();
}
