// The posting-order editor on a large firm's database, measured in one run: opening it for
// a new order and for an order of 500 lines, a change of the grid's current row, and the
// save of that order; prints the figures (no assertion on a time).
#include "Firma.h"
#include "FirmaNalozi.h"

#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Stabla.h"
#include "data/Baza.h"
#include "documents/frmRegistratori.h"
#include "finance/NaloziGK.h"
#include "finance/frmNalogDok.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace P = Promenljive;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    // The lowest ids pick the first register of type G and its first document, which every later
    // step treats as the large order. With no such row min() gives NULL, which toLongLong turns
    // into 0.
    const qint64 registar = Sql::vrednost(QStringLiteral("SELECT min(r_id) FROM registratori WHERE r_tip = 'G'")).toLongLong();
    const qint64 veliki = Sql::vrednost(QStringLiteral("SELECT min(d_id) FROM dokumenti WHERE d_reg = ?"), {registar}).toLongLong();
    std::printf("naloga: %lld stavki, %lld konta, %lld partnera\n",
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM stavkenaloga")).toLongLong(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan")).toLongLong(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toLongLong());

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmRegistratori::registruj();
    frmNalogDok::registruj();
    P::RegGrupa = QStringLiteral("gk");
    auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
    QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(registar));
    // Making the node current from code does not count as a click in Qt, so the click handler is
    // called as well.
    r->TreeView1->setCurrentItem(c);
    r->TreeView1_NodeClick(c);
    P::RegID = QString::number(registar);

    // The accounts, partners and currencies, each read in full; their summed time is the whole
    // baseline for a new order and part of the one for an existing order.
    const QString liste[] = {QStringLiteral("SELECT k_id, k_konto, k_opis FROM kontniplan ORDER BY k_konto, k_id"),
                             QStringLiteral("SELECT p_id, p_naziv FROM partneri ORDER BY p_naziv, p_id"),
                             QStringLiteral("SELECT v_id, v_sif FROM valute ORDER BY v_sif, v_id")};
    double goloListe = 0;
    for (const QString& l : liste) goloListe += Firma::goloMs(l);

    // prikazi takes only a window's name, so the mode travels through the globals and has to be
    // set before the call. The position and next number go back to 0 so that each opening starts
    // alike. Running the events here puts the pending show and paint work inside the measured
    // time.
    auto otvori = [&](const char* mod) {
        P::Mod = QString::fromLatin1(mod);
        P::PozicijaReda = 0;
        P::SledeciBroj = 0;
        RegistarProzora::prikazi(QStringLiteral("frmNalogDok"));
        QApplication::processEvents();
    };
    // The unload belongs to the measured run: the next run then has to build the window again
    // instead of finding it open, and the figure includes the closing.
    const double nov = Firma::najboljeMs(5, [&] {
        otvori("new");
        RegistarProzora::istovari(QStringLiteral("frmNalogDok"));
    });
    Firma::ispisi("otvaranje novog naloga", nov, goloListe, "100");
    // A table name cannot be bound as a parameter, so it is joined into the text of the statements
    // below.
    const QString tmp = NaloziGK::tabela();
    // Baseline for an existing order: the three lists, then the working table emptied and refilled
    // with the lines of the order. ORDER BY s_id copies them in their stored order, and the save's
    // baseline reads them back by t_id.
    const double goloPrepis =
        goloListe + Firma::goloUpisMs({{QStringLiteral("DELETE FROM ") + tmp, {}},
                                       {QStringLiteral("INSERT INTO ") + tmp +
                                            QStringLiteral(" (t_konto, t_partner, t_opis, t_duguje, t_potrazuje, t_valuta, "
                                                           "t_kurs, t_devduguje, t_devpotrazuje, t_nap) SELECT s_konto, "
                                                           "s_partner, s_txt, s_duguje, s_potrazuje, s_valuta, s_kurs, "
                                                           "s_devduguje, s_devpotrazuje, s_nap FROM stavkenaloga WHERE "
                                                           "s_nalog = ? ORDER BY s_id"),
                                        {veliki}}});
    const double izmena = Firma::najboljeMs(5, [&] {
        otvori("chg");
        RegistarProzora::istovari(QStringLiteral("frmNalogDok"));
    });
    Firma::ispisi("otvaranje naloga od 500 stavki", izmena, goloPrepis, "100");

    // Opened once more and left open, since the row changes below need a live grid.
    otvori("chg");
    frmNalogDok* f = frmNalogDok::instanca();
    QAbstractItemModel* m = f->DataGrid1->model();
    std::printf("nalog %s: %d stavki u mreži\n", qPrintable(f->Text1[0]->text()), m->rowCount());
    // One run makes 100 changes over rows 0 to 39, wrapping round: i = 39 goes to row 39, i = 40
    // back to row 0, i = 99 to row 19. The column stays at 6, so only the row differs between
    // steps. Dividing by 100 gives the time of a single change.
    const double red = Firma::najboljeMs(3, [&] {
                           for (int i = 0; i < 100; ++i) f->DataGrid1->setCurrentIndex(m->index(i % 40, 6));
                       }) /
                       100;
    Firma::ispisi("promena reda mreže", red,
                  Firma::goloMs(QStringLiteral("SELECT k_opis FROM kontniplan WHERE k_id = ?"), {1}), "100");

    // The list statements are let go when the event loop runs, before the writes.
    QApplication::processEvents();
    // The save of the 500 lines, ten times: the median.
    QList<double> snimanja;
    for (int i = 0; i < 10; ++i) {
        NaloziGK::Nalog n;
        n.mod = QStringLiteral("chg");
        n.id = veliki;
        // Read again in every round, outside the timer, so that each save carries the version the
        // row holds at that moment; a number read once before the loop would go stale if a save
        // changes it.
        n.verzija = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {veliki}).toLongLong();
        n.registar = registar;
        n.broj = QStringLiteral("1");
        n.datum = QDate(2024, 1, 2);
        // Started only after the order is filled in, so the version query above is not part of the
        // figure.
        QElapsedTimer t;
        t.start();
        NaloziGK::snimi(n);
        snimanja << t.nsecsElapsed() / 1e6;
    }
    // Sorted for the median: with ten times, index 10 / 2 = 5 is the sixth smallest, the upper of
    // the two middle values.
    std::sort(snimanja.begin(), snimanja.end());
    // Baseline of the save: header, old lines out, working rows in, one log row. The delete must
    // precede the insert, because both address the lines of the same order and the reverse would
    // remove the new ones.
    const double golo = Firma::goloUpisMs(
        {{QStringLiteral("UPDATE dokumenti SET d_broj = '1', d_dat = '2024-01-02', d_nalgkps = 0, d_nap = '' WHERE d_id = ?"),
          {veliki}},
         {QStringLiteral("DELETE FROM stavkenaloga WHERE s_nalog = ?"), {veliki}},
         {QStringLiteral("INSERT INTO stavkenaloga (s_konto, s_partner, s_txt, s_duguje, s_potrazuje, s_valuta, s_kurs, "
                         "s_devduguje, s_devpotrazuje, s_nap, s_nalog) SELECT t_konto, t_partner, t_opis, t_duguje, "
                         "t_potrazuje, t_valuta, t_kurs, t_devduguje, t_devpotrazuje, t_nap, ? FROM ") +
              tmp + QStringLiteral(" ORDER BY t_id"),
          {veliki}},
         {QStringLiteral("INSERT INTO log (l_dat, l_vre, l_proces, l_txt) VALUES ('2024-01-02', '12:00:00', 1, 'x')"), {}}});
    Firma::ispisi("snimanje naloga od 500 stavki (medijana)", snimanja[snimanja.size() / 2], golo, "60");
    // The cast yields null when other dialogs are installed, and then nothing is printed.
    // Otherwise the recorded messages appear under the figures, so a run that raised one can be
    // told apart.
    if (auto* d = dynamic_cast<SkriptovaniDijalozi*>(&Dijalozi::tekuci()); d && !d->prikazano.isEmpty())
        std::printf("poruke: %s\n", qPrintable(d->tekstovi().join(QStringLiteral(" | "))));
    // The windows go first, while the area they sit in still exists; then the registry drops its
    // pointer, because mdi is a local that ends with main.
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return 0;
}
