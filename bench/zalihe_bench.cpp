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
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double ms(int n, const std::function<void()>& f) { return Firma::najboljeMs(n, f); }

// The recount's aggregate on the program's connection, every row read.
void zbirNaVezi(qint64 mag) {
    QSqlQuery q = Sql::izvrsi(Zalihe::kretanja(false), {mag, mag});
    double s = 0;
    while (q.next()) s += q.value(1).toDouble();
    if (s == 1e300) std::puts("");
}

// Reading an article's card lines once and writing each of its issue documents' price once.
int citanjeIUpis(qint64 art) {
    QSqlQuery q = Sql::izvrsi(
        QStringLiteral("SELECT 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, ifnull(r_pref, '') || ifnull(d_broj, ''), "
                       "p_id, d_id, d_vre, r_tip FROM ulaz JOIN dokumenti ON d_id = u_dok JOIN registratori ON r_id = d_reg "
                       "LEFT JOIN partneri ON p_id = d_par WHERE u_art = ? AND r_kol <> 0 UNION ALL "
                       "SELECT 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, ifnull(r_pref, '') || ifnull(d_broj, ''), "
                       "p_id, d_id, d_vre, r_tip FROM izlaz JOIN dokumenti ON d_id = i_dok JOIN registratori ON r_id = d_reg "
                       "LEFT JOIN partneri ON p_id = d_par WHERE i_art = ? AND r_kol <> 0"),
        {art, art});
    QList<qint64> izlazi;
    int redova = 0;
    while (q.next()) {
        ++redova;
        if (q.value(0).toInt() == 0) izlazi << q.value(10).toLongLong();
    }
    Transakcija t;
    QList<QVariantList> cene;
    for (qint64 d : izlazi) cene << QVariantList{1.0, d};
    Sql::uSerijama(QStringLiteral("UPDATE izlaz SET i_ncena = ? WHERE i_dok = ? AND +i_art = ?"), 2, cene, {art});
    t.potvrdi();
    return redova;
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
    std::printf("firma: %d artikala, %lld dokumenata, %lld robnih stavki, napravljena za %.1f s\n", p.artikala,
                f.dokumenata, f.stavki, t.elapsed() / 1000.0);
    Sql::izvrsi(QStringLiteral("ANALYZE"));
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
    const double golo = Firma::goloMs(Zalihe::kretanja(false), {1, 1});
    const double naVezi = ms(5, [] { zbirNaVezi(1); });
    // Every cell changes in each timed recount.
    double preracun = 1e300;
    for (int i = 0; i < 5; ++i) {
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = -1"));
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        preracun = std::min(preracun, ms(1, [] { Zalihe::prebroj(1); }));
    }
    Firma::ispisi("pun preračun magacina 1", preracun, golo, "odnos <= 1.2");
    Firma::ispisi("  isti zbir na vezi programa", naVezi, golo);

    QList<qint64> artikli;
    QJsonArray niz;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT u_art FROM ulaz WHERE u_dok = ?"), {f.prijemnica});
        while (q.next()) {
            artikli << q.value(0).toLongLong();
            niz.append(q.value(0).toLongLong());
        }
    }
    const QString lista = QString::fromUtf8(QJsonDocument(niz).toJson(QJsonDocument::Compact));
    double delimicno = 1e300;
    for (int i = 0; i < 5; ++i) {
        Sql::izvrsi(QStringLiteral("UPDATE zalihe SET z_1 = -1 WHERE z_art IN (SELECT u_art FROM ulaz WHERE u_dok = ?)"),
                    {f.prijemnica});
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        delimicno = std::min(delimicno, ms(1, [&] { Zalihe::prebrojArtikle(1, artikli); }));
    }
    Firma::ispisi(qPrintable(QStringLiteral("preračun %1 artikala jednog dokumenta").arg(artikli.size())), delimicno,
                  Firma::goloMs(Zalihe::kretanja(true), {1, lista, 1, lista}), "<= 20");

    for (const auto& [naziv, art] : {std::pair{"tipičan", f.tipican}, std::pair{"najprometniji", f.najprometniji}}) {
        int redova = 0;
        double osnova = 1e300;
        // Every price written changes (an unchanged row costs the engine no page).
        for (int i = 0; i < 3; ++i) {
            Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 0 WHERE i_art = ?"), {art});
            Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            osnova = std::min(osnova, ms(1, [&] { redova = citanjeIUpis(art); }));
        }
        // The first walk over the generated lines corrects the transfers' receiving prices
        // (half of them were saved at another price) and restarts; the later ones find the
        // transfers settled but every issue price changed (reset to 0 before each).
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Zalihe::ProsekRezultat prvi;
        const double prva = ms(1, [&] { prvi = Zalihe::prosecneCene(art); });
        Zalihe::ProsekRezultat r;
        double najbolje = 1e300;
        for (int i = 0; i < 3; ++i) {
            Sql::izvrsi(QStringLiteral("UPDATE izlaz SET i_ncena = 0 WHERE i_art = ?"), {art});
            Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            najbolje = std::min(najbolje, ms(1, [&] { r = Zalihe::prosecneCene(art); }));
        }
        std::printf("šetnja, %s artikal: %d redova kartice; prva: %d ispravki prijema, %d ponavljanja, %.1f ms (odnos %.2f); "
                    "ustaljena: %.1f ms (odnos %.2f); čitanje i upis cena izlaza jednom: %.1f ms (cilj <= 1.5)\n",
                    naziv, r.redova, prvi.ispravki, prvi.ponavljanja, prva, prva / osnova, najbolje, najbolje / osnova, osnova);
        if (redova != r.redova) std::printf("  (osnova je pročitala %d redova)\n", redova);
    }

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
    return 0;
}
