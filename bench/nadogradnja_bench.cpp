// The first start on a large firm's database as a version before the storno link left it (no
// link column, the storno copies known only by their numbers, some 5% of the documents): the
// start adds the column and links every copy to the document it cancels, inside its write,
// beside the bare upgrade statements on a fresh connection. Arguments: documents, goods
// lines, articles.
#include "Firma.h"

#include "app/Pokretanje.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/Sema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QList<Firma::GolaNaredba> kRanija = {{QStringLiteral("DROP INDEX dokumenti_storno"), {}},
                                           {QStringLiteral("ALTER TABLE dokumenti DROP COLUMN d_storno"), {}}};

// The database as the earlier version left it: no link column, no index on it.
void ranijaBaza() {
    Transakcija t;
    for (const Firma::GolaNaredba& n : kRanija) Sql::izvrsi(n.sql);
    t.potvrdi();
}

qint64 broj(const QString& sql) { return Sql::vrednost(sql).toLongLong(); }

// The program's start on the file, as an instance starts: its time in milliseconds.
double pokreni(const QString& folder) {
    Baza::zatvori();
    Promenljive::resetuj();
    Promenljive::ProgramFolder = folder;
    QElapsedTimer t;
    t.start();
    Funkcije::Inicijalizacija();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());

    // Storno copies of issues (their headers) beside the firm's copies of receipts, to some
    // 5% of the documents, and a few documents without a number with their copies "s".
    const QString kopije = QStringLiteral("lower(substr(d_broj, -1)) = 's'");
    const qint64 dokumenata = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    const qint64 nedostaje = dokumenata / 20 - broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE ") + kopije);
    const qint64 izlaza = broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_reg = %1").arg(f.registarIzlaza));
    {
        Transakcija t;
        if (nedostaje > 0 && izlaza > 0)
            Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag, d_par, d_kurs, d_proc, d_real, "
                                       "d_datpdv, d_dat2) SELECT d_reg, d_broj || 's', d_dat, d_vre, d_mag, d_par, d_kurs, d_proc, "
                                       "d_real, d_datpdv, d_dat2 FROM dokumenti WHERE d_reg = ? AND d_id % ? = 0"),
                        {f.registarIzlaza, std::max<qint64>(1, izlaza / nedostaje)});
        for (int i = 0; i < 100; ++i) {
            Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat) VALUES (?, NULL, '2024-12-31')"),
                        {f.registarIzlaza});
            Sql::izvrsi(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat) VALUES (?, 's', '2024-12-31')"),
                        {f.registarIzlaza});
        }
        t.potvrdi();
    }
    Firma::kaoProgram();
    const qint64 svih = broj(QStringLiteral("SELECT count(*) FROM dokumenti"));
    const qint64 kopija = broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE ") + kopije);
    ranijaBaza();
    std::printf("Nadogradnja: %lld dokumenata, %lld storno kopija (%.1f%%)\n", svih, kopija, 100.0 * kopija / qMax<qint64>(1, svih));

    // The bare statements of the upgrade, each run undone untimed.
    QList<Firma::GolaNaredba> naredbe;
    for (const QString& s : Sema::naredbe()) naredbe.append({s, {}});
    const double golo = Firma::goloUpisMs(naredbe, kRanija, 3);

    // The program's start, as an instance starts on the file; the earlier state made again
    // between runs, untimed.
    double najbolje = 1e300;
    qint64 vezanih = 0;
    bool dopunjeno = true;
    for (int i = 0; i < 3; ++i) {
        najbolje = std::min(najbolje, pokreni(dir.path()));
        if (!Baza::otvorena()) {
            std::printf("baza nije otvorena\n");
            return 1;
        }
        dopunjeno = dopunjeno && Sema::nedostaje().prazna();
        vezanih = broj(QStringLiteral("SELECT count(*) FROM dokumenti WHERE d_storno <> 0"));
        ranijaBaza();
    }
    std::printf("  vezanih kopija: %lld, sve dodato: %s\n", vezanih, dopunjeno ? "da" : "ne");
    Firma::ispisi("Nadogradnja: prvi start na ranijoj bazi (veza storna)", najbolje, golo, "<= 2000 ms");

    // The next start, once the upgrade is done, with nothing left to add, for comparison.
    pokreni(dir.path());
    std::printf("  start bez nadogradnje: %.1f ms\n", pokreni(dir.path()));
    return 0;
}
