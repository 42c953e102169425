// The bill-of-materials window on a large firm's database: opening, "&Uredi" and "&Snimi",
// each beside its bare statements; prints the figures (no assertion on a time).
// Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "production/Sastavnice.h"
#include "production/frmSastavnice.h"

#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace P = Promenljive;

// The window is opened first, and the bill it then shows supplies the id for the bare statements.
// Editing and saving are timed on that same window, and the baselines are read last, from the
// working table as the final save left it.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    std::printf("sastavnice: %lld, materijalnih stavki %lld, artikala %lld\n",
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM sastavnice")).toLongLong(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM sastavniceart")).toLongLong(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM artikli")).toLongLong());
    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmSastavnice::registruj();
    const QString ime = QStringLiteral("frmSastavnice");
    // Unloading first makes each call build the window again rather than bring up the open one.
    // Handling the pending events inside the call counts the work the window has posted for later.
    auto otvori = [&] {
        RegistarProzora::istovari(ime);
        RegistarProzora::prikazi(ime);
        QApplication::processEvents();
    };
    const double otvaranje = Firma::najboljeMs(5, otvori);
    // Fetched only after the five openings, because each of them unloads the window before it.
    frmSastavnice* f = frmSastavnice::instanca();
    const qint64 id = f->tekucaSastavnica();
    const QString tmpArt = Sastavnice::tmpSasArt();
    auto uredi = [&] {
        f->cmdUredi->click();
        QApplication::processEvents();
    };
    // Leaves the edit without saving, so that the next round can start it again; it runs outside
    // the timed call.
    auto izadji = [&] { f->cmdOdustani->click(); };
    // Starting far above any real time lets the first measurement replace these in std::min.
    double urediMs = 1e300, snimiMs = 1e300;
    // One run is timed per round because the cancel between runs must not be counted, so the best
    // is kept by hand: 12, 9 and 10 ms give 9.
    for (int i = 0; i < 5; ++i) {
        urediMs = std::min(urediMs, Firma::najboljeMs(1, uredi));
        izadji();
    }
    // Each save needs an edit opened and changed first, both untimed. The rounds enter quantities
    // 1.5 to 5.5 with first arguments 1 to 5, so no round repeats the change of an earlier one.
    for (int i = 0; i < 5; ++i) {
        uredi();
        // One quantity changed, as a user types it.
        Sastavnice::upisiKolicinu(1 + i, 1.5 + i);
        snimiMs = std::min(snimiMs, Firma::najboljeMs(1, [&] {
            f->cmdSnimi->click();
            QApplication::processEvents();
        }));
    }
    // Ending the order with s_id settles ties between bills with equal codes and articles, and the
    // left join keeps a bill whose product has no article row.
    const QString spisak = QStringLiteral(
        "SELECT s.s_id, s.s_sif, s.s_opis, s.s_kol, a.a_sif, a.a_naziv FROM sastavnice s LEFT JOIN artikli a "
        "ON s.s_proiz = a.a_id ORDER BY s.s_sif, a.a_sif, a.a_naziv, s.s_id LIMIT 256");
    // The sum of three reads: the first 256 bills, a row for every article, and the lines of the
    // bill the window stood on after opening.
    const double goloOtvaranje = Firma::goloMs(spisak) + Firma::goloMs(QStringLiteral("SELECT a_id, 0 FROM artikli")) +
                                 Firma::goloMs(QStringLiteral("SELECT sa.s_art, sa.s_kol, a.a_sif, a.a_naziv, a.a_jm FROM "
                                                              "sastavniceart sa LEFT JOIN artikli a ON sa.s_art = a.a_id "
                                                              "WHERE sa.s_sas = ?"),
                                               {id});
    // "&Uredi": the bill's lines, the working table's quantities to clear, the articles it
    // lacks, the widest values of its grid (the fitting) and the grid's first block.
    const double goloUredi =
        Firma::goloMs(QStringLiteral("SELECT s_art, s_kol FROM sastavniceart WHERE s_sas = ?"), {id}) +
        Firma::goloMs(QStringLiteral("SELECT s_id FROM %1 WHERE s_kol <> 0").arg(tmpArt)) +
        Firma::goloMs(QStringLiteral("SELECT a_id FROM artikli WHERE a_id NOT IN (SELECT s_art FROM %1)").arg(tmpArt)) +
        Firma::goloMs(QStringLiteral("SELECT max(length(a.a_sif)), max(length(a.a_naziv)), max(sa.s_kol), "
                                     "max(length(a.a_jm)) FROM %1 sa LEFT JOIN artikli a ON sa.s_art = a.a_id")
                          .arg(tmpArt)) +
        Firma::goloMs(QStringLiteral("SELECT sa.s_id, a.a_sif, a.a_naziv, sa.s_kol, a.a_jm FROM %1 sa LEFT JOIN artikli a "
                                     "ON sa.s_art = a.a_id ORDER BY sa.s_id LIMIT 256")
                          .arg(tmpArt));
    // This baseline only reads the lines that have a quantity, so the cost of writing the bill
    // shows up in the ratio.
    const double goloSnimi = Firma::goloMs(QStringLiteral("SELECT s_art, s_kol FROM %1 WHERE s_kol <> 0").arg(tmpArt));
    // A save of 30 ms over a bare 6 ms prints a ratio of 5.0; a baseline of zero prints 0.0
    // instead of dividing by it.
    auto red = [](const char* sta, double ms, double golo) {
        std::printf("%-28s %8.1f ms   golo %6.1f ms   odnos %5.1f\n", sta, ms, golo, golo > 0 ? ms / golo : 0.0);
    };
    red("otvaranje prozora", otvaranje, goloOtvaranje);
    red("&Uredi", urediMs, goloUredi);
    red("&Snimi", snimiMs, goloSnimi);
    // Windows are unloaded while the MDI area still exists, and its pointer is cleared before the
    // local object is destroyed.
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return 0;
}
