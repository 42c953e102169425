// The keys of an editor while the cards of the articles entered are read, and the save of a
// stored document opened for a change and changed without entering an article, each in a
// workstation just started (a process of its own that has read no card), on a large firm's
// database; prints each figure beside its bare statements (no assertion on a time).
// Arguments: documents, goods lines, articles (RAVO_BENCH_OBLIK: the shape).
//
// The window held: a timer of 5 ms runs beside the editor, and the longest gap between two
// of its ticks, from the key to the end of the read it set going, is the longest time the
// window took no event. The child processes run as "ravo_tipke_bench --dete <folder> ...".
#include "CitanjeKartica.h"
#include "Firma.h"

#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "documents/ModelStavki.h"
#include "documents/Snimanje.h"
#include "documents/UrednikDokumenta.h"
#include "documents/frmDokument.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"
#include "transfers/SnimanjePrenosa.h"
#include "transfers/frmDokumentPrenos.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace P = Promenljive;

namespace {

// The event loop run on, as in the user's next moments, until the cards entered are read
// (and 50 ms more): how long that took.
double doKrajaCitanja() {
    QElapsedTimer t;
    t.start();
    if (!Firma::doKrajaCitanjaKartica()) std::printf("čitanje nije završeno\n");
    const double ms = t.nsecsElapsed() / 1e6;
    QTest::qWait(50);
    return ms;
}

// The grid's row of the article, its rows fetched as far as it.
int red(ModelStavki& m, qint64 art) {
    for (int i = 0;; ++i) {
        while (i >= m.rowCount() && m.canFetchMore()) m.fetchMore();
        if (i >= m.rowCount()) return -1;
        if (m.artikal(i) == art) return i;
    }
}

// RAVO_BENCH_SQL=n: each statement of n ms or more the program's connection runs meanwhile.
int sporo(unsigned, void*, void* p, void* x) {
    static const qint64 kSporo = qEnvironmentVariableIntValue("RAVO_BENCH_SQL");
    if (*static_cast<qint64*>(x) >= kSporo * 1000000)
        std::fprintf(stderr, "  %.1f ms: %.150s\n", *static_cast<qint64*>(x) / 1e6, sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
    return 0;
}

// "&Snimi" clicked as the user clicks it: the time to the editor closed.
double snimi(QWidget* w, const std::function<bool()>& zatvoren) {
    if (qEnvironmentVariableIsSet("RAVO_BENCH_SQL")) sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &sporo, nullptr);
    QElapsedTimer t;
    t.start();
    QMetaObject::invokeMethod(w->findChild<QPushButton*>(QStringLiteral("cmdSnimi")), "click");
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    if (!zatvoren()) std::printf("urednik nije zatvoren\n");
    return ms;
}

// A child: a workstation just started on the firm in folder.
//   kljuc <registar> <art>...: a new document of the register, each article's quantity typed
//     and Enter, the longest hold of each key (to the end of the read it set going) printed;
//     the document saved; then another document the same way, its cards kept by then.
//   U|P <registar> <dokument>: the stored receipt (U) or transfer (P) opened for a change, the
//     opening timed, then the longest hold while its cards are read; its first line's quantity
//     typed once they are (as the user takes a moment), then saved.
int dete(const QStringList& a) {
    SkriptovaniDijalozi& dijalozi = Firma::otvoriProgram(a.at(0));
    P::Decimale = 2;
    P::DefaultMagacin = QStringLiteral("GM");
    P::RegGrupa = QStringLiteral("rob");
    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmDokument::registruj();
    frmDokumentPrenos::registruj();
    mdi.show();
    QApplication::setActiveWindow(&mdi);
    Firma::Drzanje drzanje;
    const QString nacin = a.at(1);
    P::RegID = a.at(2);
    if (nacin == QLatin1String("kljuc")) {
        for (const char* krug : {"sveza", "cuva"}) {
            P::Mod = QStringLiteral("new");
            auto* w = static_cast<frmDokument*>(RegistarProzora::prikazi(QStringLiteral("frmDokument")));
            w->ComboPar->setCurrentIndex(1);
            w->ComboPar_Click();
            QApplication::processEvents();
            for (const QString& art : a.mid(3)) {
                const int r = red(*w->modelStavki(), art.toLongLong());
                if (r < 0) continue;
                QApplication::processEvents();
                drzanje.start();
                kucajUCeliju(w->DataGrid1, w->modelStavki()->index(r, 5), QStringLiteral("1"), Qt::Key_Return);
                const double citanje = doKrajaCitanja();
                std::printf("kljuc %s %s %.1f %.1f\n", krug, qPrintable(art), drzanje.stani(), citanje);
            }
            snimi(w, [] { return !frmDokument::instanca(); });
            doKrajaCitanja();
        }
    } else {
        const bool prenos = nacin == QLatin1String("P");
        const qint64 dok = a.at(3).toLongLong();
        P::Mod = QStringLiteral("chg");
        // RAVO_BENCH_BEZ_CITANJA=1: no card read ahead (the window's own holds, for comparison).
        if (qEnvironmentVariableIsSet("RAVO_BENCH_BEZ_CITANJA")) Zalihe::Kartica::Unapred::postaviNajviseRedova(1);
        QElapsedTimer sat;
        sat.start();
        QWidget* w = nullptr;
        QAbstractItemView* mreza = nullptr;
        QModelIndex celija;
        if (prenos) {
            frmDokumentPrenos::predajDokument(dok);
            auto* f = static_cast<frmDokumentPrenos*>(RegistarProzora::prikazi(QStringLiteral("frmDokumentPrenos")));
            w = f;
            mreza = f->DataGrid1;
            celija = f->DataGrid1->model()->index(0, Prenos::kPrenos);
        } else {
            frmDokument::predajDokument(dok);
            auto* f = static_cast<frmDokument*>(RegistarProzora::prikazi(QStringLiteral("frmDokument")));
            w = f;
            mreza = f->DataGrid1;
            celija = f->modelStavki()->index(0, 5);
        }
        // The opening on its own, and the window's first painting (a process's first, with its
        // fonts), which holds it whatever is read; then the window held by the read the opening
        // set going, to its end.
        const double otvaranje = sat.nsecsElapsed() / 1e6;
        sat.restart();
        QApplication::processEvents();
        const double crtanje = sat.nsecsElapsed() / 1e6;
        drzanje.start();
        const double citanje = doKrajaCitanja();
        const double drzano = drzanje.stani();
        // RAVO_BENCH_KOLICINA: the quantity typed (7 unless set), for a child run by hand again.
        const QString kolicina = qEnvironmentVariable("RAVO_BENCH_KOLICINA", QStringLiteral("7"));
        kucajUCeliju(mreza, celija, kolicina, prenos ? Qt::Key_Tab : Qt::Key_Return);
        QApplication::processEvents();
        const double ms = snimi(w, [prenos] { return prenos ? !frmDokumentPrenos::instanca() : !frmDokument::instanca(); });
        std::printf("izmena %.1f %.1f %.1f %.1f %.1f\n", ms, citanje, drzano, otvaranje, crtanje);
    }
    for (const QString& t : dijalozi.tekstovi()) std::printf("poruka: %s\n", qPrintable(t));
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    Baza::zatvori();
    return 0;
}

// A child started on the folder: its lines of output. The log of the file is emptied first:
// a save's commit then copies no earlier child's pages into the file.
QList<QByteArray> pokreni(const QStringList& argumenti) {
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--dete")} + argumenti);
    p.waitForFinished(600000);
    const QList<QByteArray> redovi = p.readAllStandardOutput().split('\n');
    for (const QByteArray& r : redovi)
        if (r.startsWith("poruka") || r.startsWith("urednik")) std::printf("  dete: %s\n", r.constData());
    return redovi;
}

// The line prices a save changed and nothing else of their lines (the log's rows after od),
// of the goods out (0) or in (1), as a JSON list of row ids.
QString ceneIzmenjene(qint64 od, int tabela) {
    QList<qint64> redovi;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT il_red FROM izmene_linija WHERE il_id > ? AND il_tab = ? AND il_cena = 1"),
                              {od, tabela});
    while (Sql::sledeci(q)) redovi << q.value(0).toLongLong();
    return Zalihe::listaJson(redovi);
}

// What a save of a stored document needs at the least, on a fresh connection: its articles'
// cards read once, its lines written anew (the old ones removed), the articles' stock cells
// in the warehouses written, and the later lines' prices its change moved written once each
// (the log's rows after od).
double goloSnimanje(qint64 dok, const QList<qint64>& artikli, qint64 od) {
    const QVariantList lista{Zalihe::listaJson(artikli)};
    QList<Firma::GolaNaredba> upis;
    for (const auto& [tabela, k] : {std::pair{"ulaz", "u"}, std::pair{"izlaz", "i"}}) {
        const QString t = QString::fromLatin1(tabela), p = QString::fromLatin1(k);
        const QString kolone =
            QStringLiteral("%1_dok, %1_art, %1_mag, %1_dat, %1_kol, %1_ncena, %1_rab, %1_pcena, %1_por").arg(p);
        const qint64 n = Sql::vrednost(QStringLiteral("SELECT count(*) FROM %1 WHERE %2_dok = ?").arg(t, p), {dok}).toLongLong();
        upis << Firma::GolaNaredba{QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE %3_dok = ? ORDER BY rowid")
                                       .arg(t, kolone, p),
                                   {dok}}
             << Firma::GolaNaredba{QStringLiteral("DELETE FROM %1 WHERE %2_dok = ?1 AND rowid NOT IN "
                                                  "(SELECT rowid FROM %1 WHERE %2_dok = ?1 ORDER BY rowid DESC LIMIT ?2)")
                                       .arg(t, p),
                                   {dok, n}};
    }
    const Firma::GolaNaredba zalihe{
        QStringLiteral("UPDATE zalihe SET z_1 = -z_1, z_2 = -z_2 WHERE z_art IN (SELECT value FROM json_each(?))"), lista};
    upis << zalihe;
    QList<Firma::GolaNaredba> vracanje{zalihe};
    const QString izlazi = ceneIzmenjene(od, 0), ulazi = ceneIzmenjene(od, 1);
    for (const auto& [tabela, k, redovi] : {std::tuple{"izlaz", "i", izlazi}, std::tuple{"ulaz", "u", ulazi}}) {
        const Firma::GolaNaredba cene{QStringLiteral("UPDATE %1 SET %2_ncena = -%2_ncena WHERE rowid IN (SELECT value FROM json_each(?))")
                                          .arg(QString::fromLatin1(tabela), QString::fromLatin1(k)),
                                      {redovi}};
        upis << cene;
        vracanje << cene;
    }
    std::printf("  golo: cene koje je izmena pomerila: %lld izlaza, %lld ulaza\n",
                qint64(QJsonDocument::fromJson(izlazi.toUtf8()).array().size()),
                qint64(QJsonDocument::fromJson(ulazi.toUtf8()).array().size()));
    // The write once on a connection of its own, as the save's is the first of its process:
    // the pages it changes come into the connection's cache with it. The least of three.
    double pisanje = 1e300;
    for (int i = 0; i < 3; ++i) pisanje = std::min(pisanje, Firma::goloUpisMs(upis, vracanje, 1));
    const double citanje = Firma::goloCitanjeKartica(artikli);
    std::printf("  golo: čitanje kartica %.1f ms, upis %.1f ms (toplo, treći put na istoj vezi: %.1f ms)\n", citanje, pisanje,
                Firma::goloUpisMs(upis, vracanje));
    return citanje + pisanje;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--dete") return dete(app.arguments().mid(2));
    QTemporaryDir dir;
    // RAVO_BENCH_OSTAVI=1 keeps the firm's folder (printed) for a child run by hand.
    if (qEnvironmentVariableIsSet("RAVO_BENCH_OSTAVI")) {
        dir.setAutoRemove(false);
        std::printf("folder %s\n", qPrintable(dir.path()));
    }
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());
    Urednik::RadneTabele::resetuj();
    const QString ui = Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID));
    const qint64 partner = Sql::vrednost(QStringLiteral("SELECT min(p_id) FROM partneri")).toLongLong();
    // The busiest articles, by their card lines.
    QList<qint64> prometni;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a, count(*) n FROM (SELECT i_art a FROM izlaz UNION ALL SELECT u_art FROM ulaz) "
                                                 "GROUP BY a ORDER BY n DESC LIMIT 20"));
        while (Sql::sledeci(q)) prometni << q.value(0).toLongLong();
    }
    // Their prices as their walks leave them, as on a file grown through the program's saves.
    {
        Transakcija t;
        Zalihe::prosecneCeneSkupa(prometni);
        t.potvrdi();
    }
    // A stored receipt and a stored transfer of the 20 busiest, as the editors save them.
    const auto kolicine = [&] {
        Transakcija t;
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 0").arg(ui));
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 2, t_nc = 10, t_pc = 15, t_rab = 0, t_por = 20 "
                                   "WHERE t_art IN (SELECT value FROM json_each(?))")
                        .arg(ui),
                    {Zalihe::listaJson(prometni)});
        t.potvrdi();
    };
    kolicine();
    const QString broj = QStringLiteral("T1"), podne = QStringLiteral("12:00:00");
    const qint64 prijem = Snimanje::snimi(Firma::novoZaglavlje(f.registarUlaza, partner, QDate(2024, 6, 1), broj, 1, podne)).id;
    kolicine();
    const qint64 prenos = Prenos::snimi(Firma::noviPrenos(f.registarPrenosa, partner, QDate(2024, 6, 1), broj, podne)).id;
    // The transfer editor takes each article's unit ratio.
    Sql::izvrsi(QStringLiteral("UPDATE artikli SET a_ajmk = 1 WHERE ifnull(a_ajmk, 0) = 0"));
    const QString folder = dir.path();

    // The keys: the 5 busiest typed one after another into a new receipt.
    QStringList kljuc{folder, QStringLiteral("kljuc"), QString::number(f.registarUlaza)};
    for (qint64 a : prometni.mid(0, 5)) kljuc << QString::number(a);
    if (qEnvironmentVariableIsSet("RAVO_BENCH_OSTAVI"))
        std::printf("prijem %lld, prenos %lld, registri %lld %lld, kljuc %s\n", prijem, prenos, f.registarUlaza,
                    f.registarPrenosa, qPrintable(kljuc.join(QLatin1Char(' '))));
    const QList<QByteArray> kljucevi = pokreni(kljuc);
    for (const QByteArray& r : kljucevi) {
        const QList<QByteArray> v = r.split(' ');
        if (v.size() != 5 || v[0] != "kljuc") continue;
        const qint64 art = v[2].toLongLong();
        const qint64 linija = Sql::vrednost(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE u_art = ?) + "
                                                           "(SELECT count(*) FROM izlaz WHERE i_art = ?)"),
                                            {art, art})
                                  .toLongLong();
        const QString naziv = QStringLiteral("taster drži prozor, %1, artikal %2 (%3 stavki)")
                                  .arg(v[1] == "sveza" ? QStringLiteral("sveža stanica") : QStringLiteral("kartice čuvane"))
                                  .arg(art)
                                  .arg(linija);
        std::printf("  čitanje kartice do kraja %.1f ms\n", v[4].toDouble());
        Firma::ispisi(qPrintable(naziv), v[3].toDouble(), Firma::goloCitanjeKartica({art}), "100");
    }
    // The stored documents changed without entering an article.
    for (const auto& [vrsta, dok, reg, naziv] :
         {std::tuple{"U", prijem, f.registarUlaza, "izmena prijemnice (20 najprometnijih), snimanje"},
          std::tuple{"P", prenos, f.registarPrenosa, "izmena prenosa (20 najprometnijih), snimanje"}}) {
        const qint64 pre = Sql::vrednost(QStringLiteral("SELECT ifnull(max(il_id), 0) FROM izmene_linija")).toLongLong();
        const QList<QByteArray> r =
            pokreni({folder, QString::fromLatin1(vrsta), QString::number(reg), QString::number(dok)});
        for (const QByteArray& red : r) {
            const QList<QByteArray> v = red.split(' ');
            if (v.size() != 6 || v[0] != "izmena") continue;
            std::printf("  sveža stanica: otvaranje %.1f ms, prvo iscrtavanje %.1f ms; kartice pročitane %.1f ms posle njega, "
                        "prozor za to vreme držan najduže %.1f ms (cilj <= 100)\n",
                        v[4].toDouble(), v[5].toDouble(), v[2].toDouble(), v[3].toDouble());
            // The document is stored again under a new id: the bare statements on the new one.
            const qint64 novi = Sql::vrednost(QStringLiteral("SELECT max(d_id) FROM dokumenti WHERE d_reg = ?"), {reg}).toLongLong();
            Firma::ispisi(naziv, v[1].toDouble(), goloSnimanje(novi, prometni, pre), "odnos <= 1.5");
        }
    }
    return 0;
}
