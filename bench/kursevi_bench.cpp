// The rate window on a large firm's database with ten years of daily lists of 30
// currencies: its load (working list, grid, saved dates) and a date change, each until the
// grid shows its rows, beside the bare statements on a fresh connection (no assertion on a
// time). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "common/Prozor.h"
#include "data/Baza.h"
#include "rates/Kursevi.h"
#include "rates/frmKursnalista.h"

#include <QApplication>
#include <QDateEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    std::printf("Kursevi: %lld redova kursne liste, %lld valuta\n",
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM kursnalista")).toLongLong(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM valute")).toLongLong());

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmKursnalista::registruj();

    const double ucitavanje = Firma::najboljeMs(5, [] {
        RegistarProzora::istovari(QStringLiteral("frmKursnalista"));
        auto* f = qobject_cast<frmKursnalista*>(RegistarProzora::prikazi(QStringLiteral("frmKursnalista")));
        Firma::procitajPrviEkran(*f->model());
        QApplication::processEvents();
    });
    const double goloUcitavanje =
        Firma::goloMs(QStringLiteral("SELECT k.kl_val, k.kl_kup, k.kl_prod, k.kl_sred FROM (SELECT DISTINCT kl_val AS val "
                                     "FROM kursnalista WHERE kl_val <> 0) v JOIN kursnalista k ON k.rowid = (SELECT "
                                     "rowid FROM kursnalista WHERE kl_val = v.val ORDER BY kl_dat DESC LIMIT 1)")) +
        Firma::goloMs(QStringLiteral("SELECT DISTINCT kl_dat FROM kursnalista ORDER BY kl_dat DESC"));
    Firma::ispisi("Kursna lista: otvaranje", ucitavanje, goloUcitavanje, "100");

    auto* f = qobject_cast<frmKursnalista*>(RegistarProzora::nadji(QStringLiteral("frmKursnalista")));
    QDate d(2019, 6, 3);
    const double promena = Firma::najboljeMs(5, [&] {
        d = d.addDays(1);
        f->DTPicker1->setDate(d);
        Firma::procitajPrviEkran(*f->model());
        QApplication::processEvents();
    });
    const double goloPromena = Firma::goloMs(
        QStringLiteral("SELECT kl_val, kl_kup, kl_prod, kl_sred FROM kursnalista WHERE kl_dat = ?"), {QStringLiteral("2019-06-10")});
    Firma::ispisi("Kursna lista: promena datuma", promena, goloPromena, "100");
    RegistarProzora::istovari(QStringLiteral("frmKursnalista"));
    return 0;
}
