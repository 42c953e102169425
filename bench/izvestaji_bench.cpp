// The result viewer, the article card, grid printing and the Excel export on a large
// firm's database plus a long change log, measured in one run; prints the figures (no
// assertion on a time). Arguments: documents, goods lines, articles.
#include "DrugaInstanca.h"
#include "Firma.h"

#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "reports/KarticaArtikla.h"
#include "reports/Pregledac.h"
#include "reports/Strane.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

namespace P = Promenljive;
using namespace Izvestaji;

namespace {

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

frmKartica* otvori(const QString& select, const QString& vrsta) {
    P::KarSelect = select;
    P::KarWhere.clear();
    P::KarOrder.clear();
    P::KarSmer.clear();
    P::Vrsta = vrsta;
    RegistarProzora::istovari(QStringLiteral("frmKartica"));
    frmKartica* f = frmKartica::ucitaj();
    f->show();
    QApplication::processEvents();
    return f;
}

// A child: the change log as its menu command opens it.
Firma::Mreza dnevnik(frmMain& glavni, const QStringList&) {
    glavni.mnuDnevnik_Click();
    return Firma::pregledac(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (Firma::jeDete(argc, argv)) return Firma::dete(argc, argv, dnevnik);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Firma::Parametri p = Firma::izArgumenata(argc, argv);
    QTemporaryDir dir;
    Firma::otvoriProgram(dir.path());
    QElapsedTimer t;
    t.start();
    const Firma::Podaci f = Firma::napravi(p);
    Sql::izvrsi(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) "
                               "INSERT INTO log (l_dat, l_vre, l_txt) SELECT date('2020-01-01', '+' || (x / 1000) || ' days'), "
                               "'10:00:00', 'Promena dokumenta broj ' || x || iif(x % 1000 = 0, ' Šabac', '') FROM n"));
    std::printf("firma (oblik %s): %d artikala, %lld dokumenata, %lld robnih stavki, 1.000.000 redova dnevnika, za %.1f s\n",
                Firma::imeOblika(p.oblik), p.artikala, f.dokumenata, f.stavki, t.elapsed() / 1000.0);
    Firma::kaoProgram();

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmKartica::registruj();

    // The change log in the viewer, then the filter on and off.
    frmKartica* k = nullptr;
    const QString log = QStringLiteral(" select l_dat as Datum, l_vre as Vreme,l_txt as Opis from log order by l_id desc");
    const double ucitavanje = ms([&] { k = otvori(log, QStringLiteral("log")); });
    k->txtFilter->setText(QStringLiteral("šabac"));
    const double filterUkljucen = ms([&] { k->chkFilter->setChecked(true); });
    const qint64 nadjeno = k->model()->ukupnoRedova();
    const double raspored = ms([&] { k->Form_DblClick(); });
    const double filterIskljucen = ms([&] { k->chkFilter->setChecked(false); });
    std::printf("dnevnik u pregledu: učitavanje %.0f ms, filter uključen %.0f ms (%lld redova; od toga širine kolona %.0f ms), "
                "isključen %.0f ms (cilj <= 2000)\n",
                ucitavanje, filterUkljucen, nadjeno, raspored, filterIskljucen);

    // The card of the busiest article in warehouse 1 over every date.
    UlazKartice u;
    u.artikal = f.najprometniji;
    u.magacin = 1;
    u.sifra = QStringLiteral("A");
    u.naziv = QStringLiteral("najprometniji");
    u.od = QDate(1990, 1, 1);
    u.doDatuma = QDate(2100, 1, 1);
    const double kartica = ms([&] { KarticaArtikla(u); });
    k = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    std::printf("kartica artikla sa %lld redova, do prikaza: %.0f ms (cilj <= 2000)\n", k ? k->model()->ukupnoRedova() : 0,
                kartica);
    ispisiCekanjeDrugeInstance("Kartica artikla", [&] { KarticaArtikla(u); });

    // A grid report of 5.000, 10.000 and 20.000 rows to PDF: layout and file.
    for (int n : {5000, 10000, 20000}) {
        k = otvori(QStringLiteral("SELECT a_id, a_sif, a_naziv, a_jm, a_por FROM artikli ORDER BY a_id LIMIT %1").arg(n),
                   QStringLiteral("sal"));
        Izvestaj r;
        Raspored ras;
        const double priprema = ms([&] { r = pripremiStampu(k->stampa()); });
        const double raspored = ms([&] { ras = rasporedi(r); });
        const QString pdf = dir.filePath(QStringLiteral("izvestaj%1.pdf").arg(n));
        const double upis = ms([&] { upisiPdf(r, pdf); });
        std::printf("izveštaj od %d redova: priprema %.0f ms, raspored %.0f ms (%zu strana), PDF %.0f ms (%.1f MB)\n", n,
                    priprema, raspored, ras.strane.size(), upis, QFileInfo(pdf).size() / 1e6);
    }

    // Excel: 100.000 rows of goods-out lines.
    k = otvori(QStringLiteral("SELECT rowid AS id, i_dok, i_art, i_dat, i_kol, i_ncena, i_pcena FROM izlaz LIMIT 100000"),
               QStringLiteral("sal"));
    QString put;
    const double excel = ms([&] { put = k->izveziExcel(); });
    std::printf("Excel od 100.000 redova: %.0f ms (%.1f MB)\n", excel, QFileInfo(put).size() / 1e6);

    // Ctrl+End and a type-ahead to the change log's last row (its first change), typed into the
    // viewer's grid, its columns of the kinds "Ostalo → Dnevnik" hands over.
    Predaja::Kolone = koloneDnevnika();
    otvori(log, QStringLiteral("log"));
    const Firma::Poslednji poslednji = Firma::doPoslednjegRedaPregledaca("dnevnik", 0);
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    // The first of each key after a start, the log opened by its menu command in a child of
    // this program.
    Firma::prviPosleStarta(QStringLiteral("dnevnik"), dir.path(), poslednji.tekst, poslednji.golo);
    return 0;
}
