// The result viewer's type-ahead on a long report: "Štampa robnih dokumenata po registratoru"
// over every goods register of a large firm, every document of it (a row for each document and
// rate), the last row's document typed into the viewer's grid from the report's first screen,
// beside the report's bare statement reading all its rows in order on a fresh connection. Then
// the steps of one search for that text apart: the walk past the rows read to the match, and
// the opening at it. No assertion on a time. Arguments: documents, goods lines, articles.
//
// RAVO_BENCH_FIRMA names a copy of the firm kept between runs (made at the first run, opened
// as the program opens it at the next).
#include "Firma.h"

#include "common/Lista.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/frmKartica.h"
#include "stockreports/IzvestajiDokumenata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Every document of the firm: from its first day to its last.
QDate dan(const char* sql) { return QDate::fromString(Sql::vrednost(QString::fromLatin1(sql)).toString(), Qt::ISODate); }
void prikazi() {
    IzvestajiDokumenata::prikaziRobne(false, dan("SELECT min(d_dat) FROM dokumenti"), dan("SELECT max(d_dat) FROM dokumenti"));
}
// The viewer's column of the document's text.
constexpr int kDokument = 2;

frmKartica* pregledac() { return qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica"))); }

// A child: the report over the register its argument names (the root), in the viewer.
Firma::Mreza robni(frmMain&, const QStringList& argumenti) {
    Promenljive::RegID = argumenti.value(0);
    prikazi();
    return Firma::pregledac(kDokument);
}

}  // namespace

int main(int argc, char** argv) {
    if (Firma::jeDete(argc, argv)) return Firma::dete(argc, argv, robni);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString kopija = qEnvironmentVariable("RAVO_BENCH_FIRMA");
    if (!Firma::otvoriKopiju(kopija, dir.path())) Firma::pripremiMerenje(argc, argv, dir.path());
    Firma::sacuvajKopiju(kopija, dir.path());
    const qint64 koren = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'SVI'")).toLongLong();
    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmKartica::registruj();
    Promenljive::RegID = QString::number(koren);
    prikazi();
    frmKartica* v = pregledac();
    if (!v || !v->lista()) {
        std::printf("pregled nije otvoren\n");
        return 1;
    }
    ListaModel& m = *v->model();
    std::printf("Robni dokumenti po registratoru, koren, svi dokumenti: %lld redova\n", m.ukupnoRedova());

    // The keys typed into the grid with its window shown: Ctrl+End, then the type-ahead.
    const Firma::Poslednji poslednji = Firma::doPoslednjegRedaPregledaca("pregled robnih dokumenata", kDokument);

    // One search for the whole text from the first screen, as a key's search runs it: the walk
    // (the row found, or the place it opens at) and the opening at the place found.
    auto ispocetka = [&] {
        v->lista()->osvezi();
        Firma::procitajPrviEkran(m);
        Promenljive::TekstPretrage.clear();
    };
    QVariantList mesto;
    int nadjen = -1;
    double setnja = 1e300, otvaranje = 1e300;
    for (int i = 0; i < 5; ++i) {
        ispocetka();
        mesto.clear();
        QElapsedTimer t;
        t.start();
        nadjen = m.nadji(kDokument, poslednji.tekst, 0, nullptr, &mesto);
        setnja = std::min(setnja, t.nsecsElapsed() / 1e6);
        if (nadjen >= 0 || mesto.isEmpty()) continue;
        t.start();
        nadjen = m.osveziNa({}, mesto);
        otvaranje = std::min(otvaranje, t.nsecsElapsed() / 1e6);
    }
    if (otvaranje > 1e299) otvaranje = 0;
    const bool poslednjiRed = nadjen >= 0 && m.procitanDoKraja() && nadjen == m.rowCount() - 1;
    Firma::ispisi("  pretraga celog teksta: hod do reda", setnja, poslednji.golo, "odnos <= 1.5");
    Firma::ispisi(poslednjiRed ? "  pretraga celog teksta: otvaranje na njemu (poslednji red)"
                               : "  pretraga celog teksta: otvaranje na njemu (NIJE poslednji red)",
                  otvaranje, poslednji.golo);
    RegistarProzora::istovariSve();
    // The first type-ahead after a start, in a fresh process.
    Firma::prviPosleStarta(QStringLiteral("pregled robnih dokumenata"), dir.path(), poslednji.tekst, poslednji.golo,
                           {QString::number(koren)});
    return Firma::izlaz();
}
