// The registers window's document list on a large firm's database, the start-up of the
// program on it and its memory with the registers window and the price grid open, measured
// in one run; prints each figure beside its baseline (no assertion on a time). Arguments:
// documents, goods lines, articles.
//
// RAVO_BENCH_FIRMA names a copy of the firm kept between runs (made at the first run);
// RAVO_BENCH_SAMO_LISTE=1 then opens it and measures the list figures alone.
//
// The start-up, the memory and the first Ctrl+End and type-ahead after a start are measured in
// child processes of this program, started as "ravo_registri_bench --prozori <folder>
// start|memorija|kraj|kucanje" (Firma::dete): each starts as the program does and reports when
// its main window is shown.
#include "Firma.h"

#include "app/Pokretanje.h"
#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/ProzorListe.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"
#include "documents/frmRegistratori.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"

#include <QApplication>
#include <QTableView>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace P = Promenljive;

namespace {

double ms(int n, const std::function<void()>& f) { return Firma::najboljeMs(n, f); }

// The list as the window shows its first screen: the query run, the first block read and
// the values of the rows on the screen.
void prviEkran(ModelDokumenata& m, const Registri::Stanje& s) {
    m.postaviKolone(Registri::kolone(s));
    m.postaviUpit({P::DokSelect, P::DokWhere, P::DokOrder, P::DokSmer});
    m.osvezi();
    Firma::procitajPrviEkran(m);
}

// The baseline of a list figure: the list's statement as the window composed it, its first
// rows read (as many as the figure needs) on a fresh connection with SQLite's defaults.
double goloListe(const ModelDokumenata& m, int redova) {
    const DeoUpita n = m.upitKojiRadi().naredba() + DeoUpita(QStringLiteral(" LIMIT ?"), {redova});
    return Firma::goloMs(n.sql, n.vrednosti);
}

// The peak of this process's resident memory, in MB.
double vrhMemorije() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& red : f.readAll().split('\n'))
        if (red.startsWith("VmHWM:")) return red.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A child: the goods family's registers window opened on its root, for the first Ctrl+End or
// type-ahead of the last row's text after a start.
Firma::Mreza registri(frmMain&, const QStringList&) {
    P::RegGrupa = QStringLiteral("rob");
    auto* r = qobject_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
    return {r ? r->DataGrid1 : nullptr, 1};
}

// A child's memory with the registers window and the price grid open.
void memorija(const QString& nacin) {
    if (nacin != QLatin1String("memorija")) return;
    P::RegGrupa = QStringLiteral("rob");
    auto* r = RegistarProzora::prikazi(QStringLiteral("frmRegistratori"));
    QApplication::processEvents();
    RegistarProzora::prikazi(QStringLiteral("frmCene"));
    QApplication::processEvents();
    std::printf("memorija %.1f %d\n", vrhMemorije(), r != nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (Firma::jeDete(argc, argv)) return Firma::dete(argc, argv, registri, memorija);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // RAVO_BENCH_FIRMA names a copy of the firm kept between runs; with RAVO_BENCH_SAMO_LISTE=1
    // a kept copy is opened as the program opens it and only the lists' figures are measured.
    const QString kopija = qEnvironmentVariable("RAVO_BENCH_FIRMA");
    const bool samoListe = qEnvironmentVariableIsSet("RAVO_BENCH_SAMO_LISTE");
    Firma::Podaci f;
    if (!samoListe || !Firma::otvoriKopiju(kopija, dir.path())) f = Firma::pripremiMerenje(argc, argv, dir.path());
    Firma::sacuvajKopiju(kopija, dir.path());

    Registri::Stanje s;
    Registri::izaberiPorodicu(s, 0);
    Registri::izaberiCvor(s, QStringLiteral("rob"), 0, QStringLiteral("n0"));
    ModelDokumenata m;
    const double prvi = ms(5, [&] { prviEkran(m, s); });
    Firma::ispisi("koren robe, prvi ekran", prvi, goloListe(m, ListaModel::kBlok), "<= 50");
    const double sort = ms(5, [&] {
        m.postaviUpit({P::DokSelect, P::DokWhere, P::DokOrder, P::DokSmer});
        m.sortiraj(5);
        for (int r = 0; r < std::min(40, m.rowCount()); ++r) m.data(m.index(r, 13));
    });
    Firma::ispisi("sortiranje po zaglavlju PARTNER", sort, goloListe(m, ListaModel::kBlok), "<= 300");
    for (const QString& tekst : {QStringLiteral("12"), QStringLiteral("Partner 123")}) {
        const double filter = ms(5, [&] {
            P::DokWhere = Registri::saFilterom(s, tekst);
            prviEkran(m, s);
        });
        Firma::ispisi(qPrintable(QStringLiteral("filter \"%1\" (%2 redova u prvom bloku)").arg(tekst).arg(m.rowCount())), filter,
                      goloListe(m, ListaModel::kBlok), "<= 300");
    }
    P::DokWhere = s.OsnovniWhere;
    prviEkran(m, s);
    const QString kasni = Sql::vrednost(QStringLiteral("SELECT p_naziv FROM partneri ORDER BY p_naziv DESC LIMIT 1")).toString();
    int red = -1;
    double trazenje = 1e300;
    for (int i = 0; i < 5; ++i) {
        prviEkran(m, s);
        trazenje = std::min(trazenje, ms(1, [&] { red = m.nadji(5, kasni, 0); }));
    }
    // A name no row of the list has: the bare statement asking whether any row begins so.
    const DeoUpita bezReda = DeoUpita(QStringLiteral("SELECT 1 FROM (")) + m.upitKojiRadi().naredba() +
                             DeoUpita(QStringLiteral(") WHERE PARTNER LIKE ? LIMIT 1"), {kasni + QLatin1Char('%')});
    Firma::ispisi(qPrintable(QStringLiteral("type-ahead do \"%1\" (red %2)").arg(kasni).arg(red)), trazenje,
                  red < 0 ? Firma::goloMs(bezReda.sql, bezReda.vrednosti) : goloListe(m, red + 1),
                  red < 0 ? "odnos <= 1.5" : "<= 100");
    // Ctrl+End and a type-ahead to the last row of the list, typed into its grid.
    {
        auto* grid = new QTableView;
        auto* mreza = new ListaMreza(grid, nullptr, new ModelDokumenata);
        auto* lm = static_cast<ModelDokumenata*>(mreza->model());
        Firma::doPoslednjegReda("koren robe", grid, *lm, 1, [&] { prviEkran(*lm, s); });
        // The largest register (the issues) alone.
        if (f.registarIzlaza > 0) {
            Registri::Stanje r;
            Registri::izaberiPorodicu(r, 0);
            Registri::izaberiCvor(r, QStringLiteral("rob"), 0, QStringLiteral("r%1").arg(f.registarIzlaza));
            Firma::doPoslednjegReda("registar izlaza", grid, *lm, 1, [&] { prviEkran(*lm, r); });
            Registri::izaberiCvor(s, QStringLiteral("rob"), 0, QStringLiteral("n0"));
        }
        // The first Ctrl+End and type-ahead after a start, each in a fresh process of its own,
        // beside the bare statement reading the root's rows.
        prviEkran(*lm, s);
        const DeoUpita sve = lm->upitKojiRadi().naredba();
        const double golo = Firma::goloMs(sve.sql, sve.vrednosti);
        lm->osveziNaKraju();
        const QString poslednji = lm->tekst(lm->rowCount() - 1, 1);
        lm->zatvori();
        delete grid->window();
        Firma::prviPosleStarta(QStringLiteral("koren robe"), dir.path(), poslednji, golo);
    }
    if (samoListe) return Firma::izlaz();
    prviEkran(m, s);
    double broj = 0;
    const double sledeci = ms(5, [&] { broj = Registri::sledeciBroj(QStringLiteral("rob"), f.registarIzlaza); });
    const QString najveci = QStringLiteral("SELECT max(CAST(d_broj AS NUMERIC)) FROM dokumenti WHERE d_reg=?");
    Firma::ispisi(qPrintable(QStringLiteral("sledeći broj registra izlaza (%1)").arg(broj)), sledeci,
                  Firma::goloMs(najveci, {f.registarIzlaza}));
    // The bench's numbers are plain: the bare maximum is the program's.
    if (const QList<QVariantList> r = Firma::goliRedovi(najveci, {f.registarIzlaza}); r.size() != 1 || r[0].value(0).toDouble() != broj)
        Firma::neslaganje(QStringLiteral("sledeći broj registra izlaza: golo %1, program %2")
                              .arg(r.isEmpty() ? QStringLiteral("bez reda") : r[0].value(0).toString())
                              .arg(broj));

    // A receipt of 200 lines deleted, the purchase prices of its articles recounted (the
    // answer Yes), and the list shown again as the window does: the root, then the node.
    QList<qint64> artikli;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT u_art FROM ulaz WHERE u_dok = ?"), {f.prijemnica});
        while (Sql::sledeci(q)) artikli << q.value(0).toLongLong();
    }
    // What the delete's recount needs at the least: the cards of its articles read, each of
    // their lines' price written once.
    m.zatvori();  // its statement would hold a read of the file from before the baseline's writes
    const double golaKartica = Firma::goleSetnje(artikli);
    // Four copies of the receipt (the articles' prices walked with them in place) are
    // deleted first, then the receipt itself: the best of the five deletes with their
    // recounts; the list after the last one.
    QList<qint64> prijemnice;
    {
        Transakcija t;
        for (int i = 0; i < 4; ++i) {
            const qint64 d = Sql::ubaci(
                QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag, d_mag2, d_par, d_kurs, d_nad, d_proc, "
                               "d_real, d_val, d_datpdv) SELECT d_reg, d_broj || '-' || ?, d_dat, d_vre, d_mag, d_mag2, d_par, "
                               "d_kurs, 0, d_proc, d_real, d_val, d_datpdv FROM dokumenti WHERE d_id = ?"),
                {i, f.prijemnica});
            Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_por) "
                                       "SELECT ?, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_por FROM ulaz "
                                       "WHERE u_dok = ? ORDER BY rowid"),
                        {d, f.prijemnica});
            prijemnice << d;
        }
        Zalihe::prosecneCeneSkupa(artikli);
        t.potvrdi();
    }
    prijemnice << f.prijemnica;
    Registri::BrisanjeDokumenta b;
    double brisanje = 1e300, preracun = 0, osvezavanje = 0;
    for (qint64 dok : prijemnice) {
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QElapsedTimer tb;
        tb.start();
        Transakcija tr;
        b = Registri::obrisiDokument(QStringLiteral("rob"), dok);
        tr.potvrdi();
        const double samo = tb.nsecsElapsed() / 1e6;
        Funkcije::KarticeArtikala(b.artikli);
        const double ukupno = tb.nsecsElapsed() / 1e6;
        if (ukupno < brisanje) {
            brisanje = ukupno;
            preracun = ukupno - samo;
        }
    }
    {
        QElapsedTimer tb;
        tb.start();
        Registri::izaberiCvor(s, QStringLiteral("rob"), 0, QStringLiteral("n0"));
        prviEkran(m, s);
        Registri::izaberiCvor(s, QStringLiteral("rob"), 0, QStringLiteral("r%1").arg(f.registarUlaza));
        prviEkran(m, s);
        osvezavanje = tb.nsecsElapsed() / 1e6;
    }
    Firma::ispisi(qPrintable(QStringLiteral("brisanje prijemnice sa %1 artikala i preračun cena").arg(artikli.size())), brisanje,
                  golaKartica, "<= 100");
    std::printf("  od toga: preračun nabavnih cena %.1f ms; lista posle brisanja %.1f ms\n", preracun, osvezavanje);

    // The program started on the firm, in processes of its own.
    m.zatvori();
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const double golStart = Firma::goloMs(QStringLiteral("SELECT a_id, a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por FROM artikli"));
    Baza::zatvori();
    double start = 1e300, unutra = 0;
    for (int i = 0; i < 5; ++i) {
        const Firma::Dete d = Firma::pokreni(dir.path(), {QStringLiteral("start")});
        if (d.doGlavnog > 0 && d.doGlavnog < start) {
            start = d.doGlavnog;
            unutra = d.izlaz.mid(9).split('\n').value(0).toDouble();
        }
        if (d.doGlavnog == 0) std::printf("start: %s\n", d.izlaz.constData());
    }
    Firma::ispisi("pokretanje do prikazanog glavnog prozora (ceo proces)", start, golStart, "<= 300");
    std::printf("  od toga u programu posle učitavanja biblioteka: %.1f ms\n", unutra);
    const Firma::Dete d = Firma::pokreni(dir.path(), {QStringLiteral("memorija")});
    const int i = d.izlaz.indexOf("memorija ");
    std::printf("vrh memorije sa prozorom registratora i cenama: %s MB (cilj <= 300)\n",
                i < 0 ? d.izlaz.constData() : d.izlaz.mid(i + 9).split(' ').value(0).constData());
    return Firma::izlaz();
}
