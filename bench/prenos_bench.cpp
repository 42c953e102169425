// The transfer save and the transfer editor on a large firm's database, measured in one
// run; prints the figures (no assertion on a time). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "documents/UrednikDokumenta.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"
#include "transfers/SnimanjePrenosa.h"
#include "transfers/frmDokumentPrenos.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QMdiArea>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace P = Promenljive;

// The parts share one database and run in a fixed order. The quantities set in the working table
// decide which articles the twenty saves move, the last save's id and line count feed the bare
// writes, and the sorted save times are set against two baselines. The editor is opened only after
// the save figures have been printed.
int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is being constructed, so this has to be set
    // before it; offscreen lets the windows open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());
    Urednik::RadneTabele::resetuj();
    // A table name cannot be bound as a parameter, so this name, which carries the process ID, is
    // put into the statements below with arg.
    const QString ui = Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID));
    const qint64 partner = Sql::vrednost(QStringLiteral("SELECT min(p_id) FROM partneri")).toLongLong();

    // 200 typical articles, one of each moved from warehouse 1 to warehouse 2, 20 times.
    {
        Transakcija t;
        // UNION ALL keeps one row per line, so the count covers issue and receipt lines together:
        // an article with 60 issues and 50 receipts counts 110 and qualifies. Plain UNION would
        // leave one row per article and nothing would reach 100. A firm with fewer than 200 such
        // articles gives a shorter list.
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 1 WHERE t_art IN (SELECT a FROM (SELECT i_art a FROM izlaz UNION ALL "
                                   "SELECT u_art FROM ulaz) GROUP BY a HAVING count(*) BETWEEN 100 AND 400 ORDER BY a "
                                   "LIMIT 200)")
                        .arg(ui));
        t.potvrdi();
    }
    Prenos::Zaglavlje z =
        Firma::noviPrenos(f.registarPrenosa, partner, QDate(2024, 6, 1), QStringLiteral("P1"), QStringLiteral("12:00:00"));
    // Each save in one write, its commit timed apart; the rows its walks changed counted.
    QList<double> v, potvrde;
    QList<qint64> promena;
    int stavki = 0;
    qint64 dokument = 0;
    for (int i = 0; i < 20; ++i) {
        // Done before the timer starts: it copies the write-ahead log into the database file and
        // empties it, so a save does not pay for what earlier rounds left in the log.
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QElapsedTimer t;
        t.start();
        {
            Transakcija spolja;
            // total_changes() is a running count for the whole connection, so the save's own rows
            // are the difference: 5000 before and 5650 after give 650. It is read again before the
            // commit, in the same transaction.
            const qint64 pre = Sql::vrednost(QStringLiteral("SELECT total_changes()")).toLongLong();
            const Prenos::Rezultat r = Prenos::snimi(z);
            stavki = r.stavki;
            dokument = r.id;
            promena << Sql::vrednost(QStringLiteral("SELECT total_changes()")).toLongLong() - pre;
            QElapsedTimer p;
            p.start();
            spolja.potvrdi();
            potvrde << p.nsecsElapsed() / 1e6;
        }
        // Read after the block has closed, so this time takes in opening the outer transaction,
        // the save, its commit and the end of the transaction object.
        v << t.nsecsElapsed() / 1e6;
    }
    // The first save's figures must be taken before the sorts, which lose the order of the rounds;
    // afterwards constFirst() would give the smallest value instead.
    const double prvo = v.constFirst(), prvaPotvrda = potvrde.constFirst();
    const qint64 prvaPromena = promena.constFirst();
    std::sort(v.begin(), v.end());
    std::sort(potvrde.begin(), potvrde.end());
    std::sort(promena.begin(), promena.end());
    // With 20 sorted values the median is index 10, the eleventh smallest, and the last one is the
    // longest.
    std::printf("snimanje prenosa (%d artikala, zalihe i prosečne cene u oba magacina): medijana %.1f ms, najduže %.1f ms "
                "(cilj <= 60 ms)\n",
                stavki, v.at(v.size() / 2), v.last());
    // Each list was sorted by itself, so the median commit and the median row count need not come
    // from the same save.
    std::printf("  potvrda (upis u dnevnik baze): medijana %.1f ms; promenjenih redova: medijana %lld; prvo snimanje "
                "%.1f ms (potvrda %.1f ms, promenjenih redova %lld)\n",
                potvrde.at(potvrde.size() / 2), promena.at(promena.size() / 2), prvo, prvaPotvrda, prvaPromena);
    // Its steps on their own, each in a write that is rolled back.
    QList<qint64> artikli;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_art FROM %1 WHERE t_kol <> 0 ORDER BY t_art").arg(ui));
        while (Sql::sledeci(q)) artikli << q.value(0).toLongLong();
    }
    // Gives the median of five runs, index 2 after sorting. The timer starts after the transaction
    // is opened and is read before the rollback, so neither is counted, and the rollback gives the
    // next run the same data to work on.
    auto korak = [](const std::function<void()>& k) {
        QList<double> d;
        for (int i = 0; i < 5; ++i) {
            Transakcija t;
            QElapsedTimer e;
            e.start();
            k();
            d << e.nsecsElapsed() / 1e6;
            t.ponisti();
        }
        std::sort(d.begin(), d.end());
        return d.at(d.size() / 2);
    };
    // C++ does not fix the order in which these two arguments are evaluated; as korak undoes its
    // changes, neither step sees what the other wrote.
    std::printf("  u njemu: zalihe artikala u oba magacina %.1f ms, šetnje prosečnih cena %.1f ms\n",
                korak([&] {
                    Zalihe::prebrojArtikle(1, artikli);
                    Zalihe::prebrojArtikle(2, artikli);
                }),
                korak([&] { Zalihe::prosecneCeneSkupa(artikli); }));

    {
        // What the save needs at the least: the cards of its articles read once, its output
        // and input lines written anew and the articles' stock cells in both warehouses written.
        const QVariantList lista{Zalihe::listaJson(artikli)};
        const double citanje = Firma::goloCitanjeKartica(artikli);
        // The column lists leave out rowid, so copied lines get new rowids; the deletes below rely
        // on this to tell copies from the lines they replace.
        const QString ki = QStringLiteral("i_art, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_dok, i_mag, i_por");
        const QString ku = QStringLiteral("u_art, u_dat, u_kol, u_ncena, u_pcena, u_rab, u_dok, u_mag, u_por");
        const QString zal = QStringLiteral("UPDATE zalihe SET z_1 = -z_1, z_2 = -z_2 WHERE z_art IN (SELECT value FROM json_each(?))");
        // For 200 lines the insert makes 400 and the delete keeps the 200 with the highest rowids,
        // so the document ends with as many lines as before. The stock statement only flips signs
        // and is its own reverse (5, -5, 5), which is why it is passed again in the second list.
        const double pisanje = Firma::goloUpisMs(
            {{QStringLiteral("INSERT INTO izlaz (%1) SELECT %1 FROM izlaz WHERE i_dok = ? ORDER BY rowid").arg(ki), {dokument}},
             {QStringLiteral("DELETE FROM izlaz WHERE i_dok = ?1 AND rowid NOT IN "
                             "(SELECT rowid FROM izlaz WHERE i_dok = ?1 ORDER BY rowid DESC LIMIT ?2)"),
              {dokument, stavki}},
             {QStringLiteral("INSERT INTO ulaz (%1) SELECT %1 FROM ulaz WHERE u_dok = ? ORDER BY rowid").arg(ku), {dokument}},
             {QStringLiteral("DELETE FROM ulaz WHERE u_dok = ?1 AND rowid NOT IN "
                             "(SELECT rowid FROM ulaz WHERE u_dok = ?1 ORDER BY rowid DESC LIMIT ?2)"),
              {dokument, stavki}},
             {zal, lista}},
            {{zal, lista}});
        // ... and exactly the line prices a save changes: one more save, rolled back, shows
        // which rows of its articles' lines take another price.
        auto cene = [&] {
            // The key pairs 0 for izlaz or 1 for ulaz with the rowid, because the two tables can
            // hold the same rowid.
            QHash<QPair<int, qint64>, double> c;
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT 0, rowid, i_ncena FROM izlaz WHERE i_art IN (SELECT value FROM json_each(?)) "
                                                     "UNION ALL SELECT 1, rowid, u_ncena FROM ulaz "
                                                     "WHERE u_art IN (SELECT value FROM json_each(?))"),
                                      {lista.constFirst(), lista.constFirst()});
            while (Sql::sledeci(q)) c.insert({q.value(0).toInt(), q.value(1).toLongLong()}, q.value(2).toDouble());
            return c;
        };
        // Indexed by the first part of the key: 0 collects rowids of izlaz, 1 those of ulaz.
        QList<qint64> menjaju[2];
        {
            const auto pre = cene();
            Transakcija t;
            Prenos::snimi(z);
            // Read while the save is still in place; after the rollback the prices would match
            // those in pre and nothing would be found.
            const auto posle = cene();
            t.ponisti();
            // Going over pre leaves out lines the extra save adds, and contains() skips lines it
            // removed. Exact comparison of doubles suits here, since an untouched price reads back
            // as the same value.
            for (auto it = pre.cbegin(); it != pre.cend(); ++it)
                if (posle.contains(it.key()) && posle.value(it.key()) != it.value()) menjaju[it.key().first] << it.key().second;
        }
        // Flipping the sign writes one price in each listed row, and a second run restores it, so
        // the same list serves as both the write and its reverse.
        const QList<Firma::GolaNaredba> obrni{
            {QStringLiteral("UPDATE izlaz SET i_ncena = -i_ncena WHERE rowid IN (SELECT value FROM json_each(?))"),
             {Zalihe::listaJson(menjaju[0])}},
            {QStringLiteral("UPDATE ulaz SET u_ncena = -u_ncena WHERE rowid IN (SELECT value FROM json_each(?))"),
             {Zalihe::listaJson(menjaju[1])}}};
        const double promenjene = Firma::goloUpisMs(obrni, obrni);
        // A median of 90 ms against 10 + 30 + 20 = 60 ms of bare work would be a ratio of 1.5, the
        // limit given here.
        Firma::ispisi("snimanje prenosa, medijana (golo sa promenjenim cenama)", v.at(v.size() / 2),
                      citanje + pisanje + promenjene, "odnos <= 1.5");
        std::printf("  golo: upis cena koje se menjaju (%lld redova) %.1f ms\n", qint64(menjaju[0].size() + menjaju[1].size()),
                    promenjene);
        Firma::ispisi("snimanje prenosa, medijana", v.at(v.size() / 2), citanje + pisanje, "<= 60");
        std::printf("  golo: čitanje kartica %.1f ms, upis stavki i zaliha %.1f ms; šetnje golo (čitanje i upis "
                    "nabavnih cena) %.1f ms\n",
                    citanje, pisanje, Firma::goleSetnje(artikli));
    }

    // The editor: opening a new transfer, and a change of the target warehouse.
    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmDokumentPrenos::registruj();
    // prikazi takes only a window's name, so the mode, register and default warehouse are put into
    // globals before the call.
    P::Mod = QStringLiteral("new");
    P::RegID = QString::number(f.registarPrenosa);
    P::DefaultMagacin = QStringLiteral("GM");
    frmDokumentPrenos* w = nullptr;
    // Unloading first makes every round build the window anew. It also replaces the pointer, so w
    // ends as the window of the last round, which the warehouse change below uses.
    const double otvaranje = Firma::najboljeMs(3, [&] {
        RegistarProzora::istovari(QStringLiteral("frmDokumentPrenos"));
        w = static_cast<frmDokumentPrenos*>(RegistarProzora::prikazi(QStringLiteral("frmDokumentPrenos")));
        Firma::procitajPrviEkran(*w->modelStavki());
    });
    Firma::ispisi("prenos: otvaranje do prvih redova", otvaranje,
                  Firma::goloMs(QStringLiteral("SELECT * FROM artikli ORDER BY a_sif LIMIT 40")), "150");
    int m = 1;
    const double promenaMag = Firma::najboljeMs(3, [&] {
        // The rounds choose index 2, 1 and 2. Setting a combo box to the index it already has
        // emits no change signal, so repeating one value would measure nothing.
        m = m == 1 ? 2 : 1;
        w->cbMag2->setCurrentIndex(m);
        Firma::procitajPrviEkran(*w->modelStavki());
    });
    // Its baseline: the grid's first screen read over the two warehouses' stock and lists.
    Firma::ispisi("prenos: promena magacina", promenaMag,
                  Firma::goloMs(QStringLiteral("SELECT t.*, z.z_1, z.z_2, c.* FROM %1 t LEFT JOIN zalihe z ON t.t_art = z.z_art "
                                               "LEFT JOIN cene c ON t.t_art = c.c_art ORDER BY t.t_sif LIMIT 40")
                                    .arg(ui)),
                  "150");
    // The windows go first, then the registry lets go of mdi, which is a local object destroyed
    // when main returns.
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return 0;
}
