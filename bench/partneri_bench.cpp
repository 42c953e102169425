// The partners window on a large firm's database: its opening (the type tree and the first
// screen of every partner by name) and a click on a top-level type with its subtypes.
// Prints each figure beside the bare statements the window runs for it (no assertion on a
// time). Arguments: documents, goods lines, articles.
#include "Firma.h"
#include "FirmaPartneri.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "partners/frmPartneri.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

// The list's statements on a fresh connection: its first block (as many rows as the list
// reads at once) and its count.
double goloListe(const ListaModel& m) {
    const DeoUpita n = m.upitKojiRadi().naredba() + DeoUpita(QStringLiteral(" LIMIT ?"), {ListaModel::kBlok});
    const DeoUpita u = m.upitKojiRadi().select + m.upitKojiRadi().where;
    return Firma::goloMs(n.sql, n.vrednosti) +
           Firma::goloMs(QStringLiteral("SELECT count(*) FROM (") + u.sql + QLatin1Char(')'), u.vrednosti);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    const qint64 partneri = Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toLongLong();
    const qint64 tipovi = Sql::vrednost(QStringLiteral("SELECT count(*) FROM tippar")).toLongLong();
    const qint64 kartice = Sql::vrednost(QStringLiteral("SELECT count(*) FROM kartice")).toLongLong();
    std::printf("Partneri: %lld partnera, %lld tipova, %lld stavki kartica\n", partneri, tipovi, kartice);

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmPartneri::registruj();
    frmPartneri* w = nullptr;
    const double otvaranje = Firma::najboljeMs(5, [&] {
        RegistarProzora::istovari(QStringLiteral("frmPartneri"));
        w = static_cast<frmPartneri*>(RegistarProzora::prikazi(QStringLiteral("frmPartneri")));
        Firma::procitajPrviEkran(*w->lista()->model());
        QApplication::processEvents();
    });
    const double goloOtvaranje =
        goloListe(*w->lista()->model()) +
        Firma::goloMs(QStringLiteral("SELECT t_id, t_nad, t_naziv FROM tippar ORDER BY t_naziv, t_id"));
    Firma::ispisi("Partneri: otvaranje (stablo tipova, prvi ekran svih partnera)", otvaranje, goloOtvaranje, "100");

    // A top-level type with its subtypes (a fifth of the partners); each run clicks the
    // other of two such types, so every click narrows the list anew.
    QList<QTreeWidgetItem*> cvorovi;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_id FROM tippar WHERE t_nad = 0 ORDER BY t_id LIMIT 2"));
    while (Sql::sledeci(q)) cvorovi << Stablo::nadji(w->TreeView1, QStringLiteral("t%1").arg(q.value(0).toLongLong()));
    if (cvorovi.size() < 2 || !cvorovi[0] || !cvorovi[1]) return 1;
    w->Check2->setChecked(true);
    w->Check2_Click();
    int i = 0;
    const double klik = Firma::najboljeMs(10, [&] {
        w->TreeView1_NodeClick(cvorovi[++i % 2]);
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    std::printf("  partnera u tipu %lld sa podtipovima: %lld\n", w->tipParId(), w->lista()->model()->ukupnoRedova());
    Firma::ispisi("Partneri: klik na tip sa podtipovima", klik, goloListe(*w->lista()->model()), "100");

    // Ctrl+End and a type-ahead to the last row of every partner, the window opened anew.
    RegistarProzora::istovari(QStringLiteral("frmPartneri"));
    w = static_cast<frmPartneri*>(RegistarProzora::prikazi(QStringLiteral("frmPartneri")));
    Firma::doPoslednjegReda("partneri, svi", w->DataGrid1, *w->lista()->model(), 1, [&] {
        w->lista()->osvezi();
        Firma::procitajPrviEkran(*w->lista()->model());
    });
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return 0;
}
