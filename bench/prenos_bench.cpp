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
#include <QMdiArea>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace P = Promenljive;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());
    Urednik::RadneTabele::resetuj();
    const QString ui = Sql::ime(QStringLiteral("tmpui%1").arg(P::ProcesID));
    const qint64 partner = Sql::vrednost(QStringLiteral("SELECT min(p_id) FROM partneri")).toLongLong();

    // 200 typical articles, one of each moved from warehouse 1 to warehouse 2, 20 times.
    {
        Transakcija t;
        Sql::izvrsi(QStringLiteral("UPDATE %1 SET t_kol = 1 WHERE t_art IN (SELECT a FROM (SELECT i_art a FROM izlaz UNION ALL "
                                   "SELECT u_art FROM ulaz) GROUP BY a HAVING count(*) BETWEEN 100 AND 400 ORDER BY a "
                                   "LIMIT 200)")
                        .arg(ui));
        t.potvrdi();
    }
    Prenos::Zaglavlje z;
    z.mod = QStringLiteral("new");
    z.registar = f.registarPrenosa;
    z.datum = QDate(2024, 6, 1);
    z.partner = partner;
    z.magacin1 = 1;
    z.magacin2 = 2;
    z.cenovnik1 = 1;
    z.cenovnik2 = 1;
    z.broj = QStringLiteral("P1");
    z.vreme = QStringLiteral("12:00:00");
    QList<double> v;
    int stavki = 0;
    for (int i = 0; i < 20; ++i) {
        Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QElapsedTimer t;
        t.start();
        stavki = Prenos::snimi(z).stavki;
        v << t.nsecsElapsed() / 1e6;
    }
    std::sort(v.begin(), v.end());
    std::printf("snimanje prenosa (%d artikala, zalihe i prosečne cene u oba magacina): medijana %.1f ms, najduže %.1f ms "
                "(cilj <= 60 ms)\n",
                stavki, v.at(v.size() / 2), v.last());

    // Its steps on their own, each in a write that is rolled back.
    QList<qint64> artikli;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_art FROM %1 WHERE t_kol <> 0 ORDER BY t_art").arg(ui));
        while (Sql::sledeci(q)) artikli << q.value(0).toLongLong();
    }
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
    std::printf("  u njemu: zalihe artikala u oba magacina %.1f ms, šetnje prosečnih cena %.1f ms\n",
                korak([&] {
                    Zalihe::prebrojArtikle(1, artikli);
                    Zalihe::prebrojArtikle(2, artikli);
                }),
                korak([&] { Zalihe::prosecneCeneSkupa(artikli); }));

    // The editor: opening a new transfer, and a change of the target warehouse.
    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmDokumentPrenos::registruj();
    P::Mod = QStringLiteral("new");
    P::RegID = QString::number(f.registarPrenosa);
    P::DefaultMagacin = QStringLiteral("GM");
    frmDokumentPrenos* w = nullptr;
    const double otvaranje = Firma::najboljeMs(3, [&] {
        RegistarProzora::istovari(QStringLiteral("frmDokumentPrenos"));
        w = static_cast<frmDokumentPrenos*>(RegistarProzora::prikazi(QStringLiteral("frmDokumentPrenos")));
        Firma::procitajPrviEkran(*w->modelStavki());
    });
    Firma::ispisi("prenos: otvaranje do prvih redova", otvaranje,
                  Firma::goloMs(QStringLiteral("SELECT * FROM artikli ORDER BY a_sif LIMIT 40")), "150");
    int m = 1;
    const double promena = Firma::najboljeMs(3, [&] {
        m = m == 1 ? 2 : 1;
        w->cbMag2->setCurrentIndex(m);
        Firma::procitajPrviEkran(*w->modelStavki());
    });
    Firma::ispisi("prenos: promena magacina", promena, 0, "150");
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return 0;
}
