// The list pop-up's Excel export on a large firm's database: every goods document of the
// firm listed in the registers window (the family's root) and exported through the menu
// item, as the user does it; prints the figure beside its baseline (no assertion on a
// time). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/frmRegistratori.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace P = Promenljive;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    SkriptovaniDijalozi& dijalozi = static_cast<SkriptovaniDijalozi&>(Dijalozi::tekuci());
    registrujProzore();
    auto glavni = std::make_unique<frmMain>();
    glavni->show();
    glavni->mdi()->resize(1400, 900);

    // The registers window on the goods family's root: every goods document listed.
    glavni->stavka(QStringLiteral("mnuUlazIzlaz"))->trigger();
    QApplication::processEvents();
    frmRegistratori* r = frmRegistratori::instanca();
    if (!r) return 1;
    QTreeWidgetItem* koren = Stablo::nadji(r->TreeView1, QStringLiteral("n0"));
    r->TreeView1->setCurrentItem(koren);
    r->TreeView1_NodeClick(koren);
    P::AktivnaForma = r->Name();
    const qint64 redova = r->modelDokumenata()->ukupnoRedova();

    QString put;
    const double izvoz = Firma::najboljeMs(3, [&] {
        dijalozi.otvoreno.clear();
        glavni->klikni(QStringLiteral("mnuDokumentRepIzvozExcel"));
        put = dijalozi.otvoreno.value(0);
    });
    // The baseline: the list's statement with every row and column read on a fresh connection.
    const DeoUpita n = r->modelDokumenata()->upitKojiRadi().naredba();
    const double golo = Firma::goloMs(n.sql, n.vrednosti, -1, 3);
    std::printf("izvoz liste dokumenata u Excel: %lld redova, %.1f MB\n", redova, QFileInfo(put).size() / 1e6);
    Firma::ispisi("izvoz u Excel", izvoz, golo, "3000");
    RegistarProzora::istovariSve();
    glavni.reset();
    return 0;
}
