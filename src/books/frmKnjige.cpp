/*
 * Runs the two tax book windows: lists the stored books, hands adding and changing to the record
 * editor, deletes, and computes books for printing. A print takes the current row's id from
 * KnjigaID, reads the definition, asks for the period, fills the book tables inside p.izvestaj and
 * passes the resulting query to the viewer through predaj, which uses the Promenljive globals. The
 * VAT return instead takes the ticked rows, sums all their books and opens a report preview.
 * Dialogs can outlive the window, so the commands that ask for a period hold a QPointer to it and
 * test it afterwards.
 */
#include "books/frmKnjige.h"

#include "books/Kepu.h"
#include "books/ObracunPDV.h"
#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/PredajaIzvestaja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Twips.h"
#include "common/UpisFajla.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "masterdata/frmNovi.h"
#include "reports/Pregled.h"
#include "reports/PrintIni.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

namespace P = Promenljive;

namespace {

// This name and kKifKuf below serve both as the window name given to ProzorListe and as the key in
// registruj, so the two uses have to agree.
const QString kKepu = QStringLiteral("frmKEPU");
// The longest article code the article editor takes.
constexpr int kNajduzaSifra = 50;
const QString kKifKuf = QStringLiteral("frmKIFKUF");

// The hourglass while a book is computed, back however the command ends.
struct Pescani {
    // Qt stacks override cursors, so each one set needs exactly one restore; the destructor gives
    // it on early returns too.
    Pescani() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Pescani() { QApplication::restoreOverrideCursor(); }
};

// A definition read and checked; a stored list or column that cannot be used is told in a
// box naming the book, and the run does not start.
template <typename F>
auto procitaj(Procedura& p, F f) -> decltype(f()) {
    // f has to return an optional, because every failure comes out as nullopt. The caller cannot
    // tell a missing row from a failed read by the result alone.
    try {
        return f();
    } catch (const GreskaIzuzetak& e) {
        // An invalid argument means the stored definition is unusable and is only told to the
        // user; any other error goes to the procedure's own error handling.
        if (e.greska().broj == BrojGreske::NevazeciArgument)
            Dijalozi::tekuci().poruka(e.greska().opis);
        else
            p.greska(e.greska());
    }
    return std::nullopt;
}

// The period as the dialog leaves it: closing it without OK keeps the period last chosen.
std::pair<QDate, QDate> period() {
    // The dialog runs first and the two globals are read after it. The calling window may be
    // closed while it is open, so callers test their QPointer before going on.
    Funkcije::IzborDatuma();
    return {P::IntervalOd, P::IntervalDo};
}

// The book's rows to the result viewer: its query parts and column kinds, the viewer loaded
// anew, its caption, and the sums of the amount columns under them (none for an empty sum).
frmKartica* predaj(Procedura& p, const QString& vrsta, const UpitListe& upit, const QList<KolonaListe>& kolone,
                   const QString& natpis, const QString& naslov, const QList<int>& iznosi) {
    // Pairs of column position and sum, worked out before any global below is touched: a failing
    // sum leaves the viewer's hand-over values as they were.
    QList<QPair<int, double>> zbirovi;
    if (!iznosi.isEmpty() && !p.korak([&] {
            QStringList s;
            // Columns are addressed by position: iznosi {5, 6, 7} becomes sum(k5),sum(k6),sum(k7).
            for (int i : iznosi) s << QStringLiteral("sum(k%1)").arg(i);
            QStringList imena;
            // The WITH clause renames every selected column to k0, k1, ..., so expressions without
            // a name can be summed as well. kolone needs exactly one entry per selected column, or
            // the statement fails.
            for (int i = 0; i < kolone.size(); ++i) imena << QStringLiteral("k%1").arg(i);
            const DeoUpita u = DeoUpita(QStringLiteral("WITH q(") + imena.join(QLatin1Char(',')) + QStringLiteral(") AS (")) +
                               upit.select + DeoUpita(QStringLiteral(") SELECT ") + s.join(QLatin1Char(',')) +
                                                      QStringLiteral(" FROM q"));
            QSqlQuery q = Sql::izvrsi(u.sql, u.vrednosti);
            if (!Sql::sledeci(q)) return;
            // i counts the sums, iznosi[i] is the viewer's column. SQL gives NULL for a sum
            // without values, and such a column gets no entry.
            for (int i = 0; i < iznosi.size(); ++i)
                if (!q.value(i).isNull()) zbirovi << qMakePair(iznosi[i], q.value(i).toDouble());
        }))
        return nullptr;
    // The viewer takes its query from these globals, so they are filled before frmKartica::ucitaj
    // below.
    P::Vrsta = vrsta;
    P::KarSelect = upit.select;
    P::KarWhere = upit.where;
    P::KarOrder = upit.order;
    P::KarSmer = upit.smer;
    Izvestaji::Predaja::Kolone = kolone;
    Izvestaji::Predaja::Zaglavlje = Izvestaji::ZaglavljeStampe{};
    Izvestaji::Predaja::Zaglavlje.period = false;
    // An open viewer goes first; otherwise it could still be showing the previous book's query.
    if (!p.korak([] { RegistarProzora::istovari(QStringLiteral("frmKartica")); })) return nullptr;
    P::Naslov = naslov;
    frmKartica* f = nullptr;
    if (!p.korak([&] { f = frmKartica::ucitaj(); }) || !f) return nullptr;
    f->setCaption(natpis);
    if (!zbirovi.isEmpty()) f->postaviZbirove(zbirovi, {});
    RegistarProzora::aktiviraj(f);
    return f;
}

}  // namespace

frmKnjige::frmKnjige(bool kifkuf, QWidget* roditelj) : ProzorListe(kifkuf ? kKifKuf : kKepu, roditelj), kifkuf_(kifkuf) {
    setCaption(kifkuf ? QStringLiteral("Knjiga primljenih / izdatih računa") : QStringLiteral("KEPU"));
    setFont(fontProzora());
    resize(Twips::uPiksele(kifkuf ? 6480 : 5415, this), Twips::uPiksele(4950, this));

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Twips::postaviGeometriju(List1, 0, 120, kifkuf ? 6480 : 5415, 4200);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    cmdNov = dugme(QStringLiteral("cmdNov"), QStringLiteral("&Nova"));
    cmdBrisi = dugme(QStringLiteral("cmdBrisi"), QStringLiteral("&Briši "));
    cmdIzmena = dugme(QStringLiteral("cmdIzmena"), QStringLiteral("Iz&mena"));
    cmdStampa = dugme(QStringLiteral("cmdStampa"), QStringLiteral("Štam&pa"));
    QList<QPushButton*> red = {cmdNov, cmdBrisi, cmdIzmena, cmdStampa};
    if (kifkuf) {
        // Made for the KIF/KUF window only; in the KEPU window the pointer stays null, hence the
        // test before its connect.
        cmdObracun = dugme(QStringLiteral("cmdObracun"), QStringLiteral("&Obračun PDV"));
        red << cmdObracun;
    }
    cmdIzlaz = dugme(QStringLiteral("cmdIzlaz"), QStringLiteral("&Izlaz"));
    red << cmdIzlaz;
    QWidget* prethodni = List1;
    for (int i = 0; i < red.size(); ++i) {
        red[i]->setParent(this);
        // The order in red gives both place and tab order. Buttons step by 1080 twips and are 1100
        // wide, so neighbours overlap by 20; six steps make 6480, the KIF/KUF width.
        Twips::postaviGeometriju(red[i], i * 1080.0, 4500, 1100, 300);
        // Needs both widgets in the same window, which is why setParent comes first.
        setTabOrder(prethodni, red[i]);
        prethodni = red[i];
    }
    cmdIzlaz->setShortcut(QKeySequence(Qt::Key_Escape));

    connect(cmdNov, &QPushButton::clicked, this, &frmKnjige::cmdNov_Click);
    connect(cmdBrisi, &QPushButton::clicked, this, &frmKnjige::cmdBrisi_Click);
    connect(cmdIzmena, &QPushButton::clicked, this, &frmKnjige::cmdIzmena_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmKnjige::cmdStampa_Click);
    if (cmdObracun) connect(cmdObracun, &QPushButton::clicked, this, &frmKnjige::cmdObracun_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmKnjige::cmdIzlaz_Click);

    // Never shown: the layout file keeps the window's size through it.
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->hide();
}

void frmKnjige::registruj() {
    RegistarProzora::registrujVrstu(kKepu, [] { return new frmKnjige(false); }, true);
    RegistarProzora::registrujVrstu(kKifKuf, [] { return new frmKnjige(true); }, true);
}

bool frmKnjige::Ucitavanje(Procedura& p) { return p.korak([&] { ucitajListu(); }); }

void frmKnjige::ucitajListu() {
    // The list and KnjigaID are emptied and filled together: row i of one belongs to entry i of
    // the other, and the commands rely on that.
    List1->clear();
    KnjigaID.clear();
    // The id as second sort key keeps books of the same name in a fixed order.
    QSqlQuery q = Sql::izvrsi(kifkuf_ ? QStringLiteral("SELECT l_id, l_naziv FROM listkifkuf ORDER BY l_naziv, l_id")
                                      : QStringLiteral("SELECT k_id, k_naziv FROM listkepu ORDER BY k_naziv, k_id"));
    while (Sql::sledeci(q)) {
        auto* red = new QListWidgetItem(q.value(1).toString(), List1);
        if (kifkuf_) {
            red->setFlags(red->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a tick box only once the item has a check state. Ticks are not stored, so
            // every reading of the list starts with none.
            red->setCheckState(Qt::Unchecked);
        }
        KnjigaID << q.value(0).toLongLong();
    }
    // No row is current after loading, so a command does nothing until the user picks a book.
    List1->setCurrentRow(-1);
}

int frmKnjige::tekuci() const {
    const int r = List1->currentRow();
    // A row can be current without being selected, for instance after it was deselected; that
    // counts as no choice, so print, change and delete do not act on it.
    return r >= 0 && r < KnjigaID.size() && List1->currentItem() && List1->currentItem()->isSelected() ? r : -1;
}

void frmKnjige::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
    const double sirina = Twips::uTwips(width(), this), visina = Twips::uTwips(height(), this);
    const double vrh = 120, visinaDugmeta = 300;
    // What is left after two margins and the button row: at 4950 twips high it is 4950 - 240 - 300
    // = 4410, with the buttons at 240 + 4410 = 4650. Below 540 the list height stays 0.
    const double lista = std::max(0.0, visina - 2 * vrh - visinaDugmeta);
    Twips::postaviGeometriju(List1, 0, vrh, std::max(0.0, sirina), lista);
    // Only the window's own buttons move, and only vertically; their horizontal places stay as the
    // constructor set them.
    for (QPushButton* d : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        d->move(d->x(), Twips::uPiksele(2 * vrh + lista, this));
}

void frmKnjige::otvoriPonovo() {
    // Copied into the timer's lambda, which must not use this: the window is unloaded there. For
    // the same reason qApp is the timer's context, not the window.
    const QString ime = objectName();
    // Shown again after this call returns, so the window is never deleted under its own slot.
    QTimer::singleShot(0, qApp, [ime] {
        Procedura p(ime, QStringLiteral("Form_Load"));
        p.korak([&] {
            // Unloading before showing makes a new window that reads its list afresh; ticks and
            // the current row are lost.
            RegistarProzora::istovari(ime);
            RegistarProzora::prikazi(ime);
        });
    });
}

void frmKnjige::cmdNov_Click() {
    P::Mod = QStringLiteral("new");
    P::Vrsta = kifkuf_ ? QStringLiteral("kifkuf") : QStringLiteral("kepu");
    // Passing this as the caller lets the editor bring the window back through otvoriPonovo.
    frmNovi::otvori({P::Vrsta, P::Mod, this});
}

void frmKnjige::cmdIzmena_Click() {
    const int r = tekuci();
    if (r < 0) return;
    // The globals tell the editor what to change; the conditional below picks the id variable of
    // this window's kind and leaves the other one alone.
    P::Mod = QStringLiteral("chg");
    P::Vrsta = kifkuf_ ? QStringLiteral("kifkuf") : QStringLiteral("kepu");
    (kifkuf_ ? P::KIFKUFID : P::KEPUID) = KnjigaID.at(r);
    frmNovi::otvori({P::Vrsta, P::Mod, this});
}

void frmKnjige::cmdBrisi_Click() {
    Procedura p(objectName(), QStringLiteral("cmdBrisi_Click"));
    const int r = tekuci();
    if (r < 0) return;
    const qint64 id = KnjigaID.at(r);
    // Taken as the list shows it, since the delete matches id and name together: a book renamed
    // elsewhere is then not deleted.
    const QString naziv = List1->item(r)->text();
    const QString pitanje = kifkuf_ ? QStringLiteral("Da li ste sigurni da brišete knjigu '") + naziv + QStringLiteral("'?")
                                    : QStringLiteral("Da li ste sigurni da brišete KEPU knjigu '") + naziv +
                                          QStringLiteral("'?");
    if (Dijalozi::tekuci().poruka(pitanje, Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da) {
        int obrisano = 0;
        bool postoji = false;
        if (p.upis([&] {
                obrisano = KnjigePdv::obrisiKnjigu(kifkuf_, id, naziv);
                // Asked only when nothing was deleted, and inside the same write, so the answer
                // tells renamed from deleted for the state the delete met. When the write itself
                // fails, neither message appears.
                postoji = obrisano == 0 &&
                          Sql::vrednost(kifkuf_ ? QStringLiteral("SELECT 1 FROM listkifkuf WHERE l_id = ?")
                                                : QStringLiteral("SELECT 1 FROM listkepu WHERE k_id = ?"),
                                        {id})
                              .isValid();
            }) &&
            obrisano == 0)
            // Another instance changed the list since it was read: a book renamed meanwhile
            // stays, and the user learns why; the list is read again below.
            Dijalozi::tekuci().poruka(postoji ? QStringLiteral("Knjigu '%1' je u međuvremenu izmenio drugi korisnik. Knjiga nije "
                                                               "obrisana.")
                                                    .arg(naziv)
                                              : QStringLiteral("Knjiga '%1' je u međuvremenu obrisana.").arg(naziv));
    }
    // Reached after a refusal or a failed write too, so the window is reopened with a fresh list
    // in each case.
    otvoriPonovo();
}

void frmKnjige::cmdIzlaz_Click() { istovari(); }

void frmKnjige::List1_DblClick() {
    if (!kifkuf_) stampaKepu(true);
}

void frmKnjige::cmdStampa_Click() {
    if (kifkuf_)
        stampaKifKuf();
    else
        stampaKepu(false);
}

void frmKnjige::stampaKifKuf() {
    Procedura p(kKifKuf, QStringLiteral("cmdStampa_Click"));
    const int r = tekuci();
    if (r < 0) return;
    const qint64 id = KnjigaID.at(r);
    // The error box and the period dialog let other events run, so the window may be gone when
    // they return.
    QPointer<frmKnjige> ziv(this);
    const auto k = procitaj(p, [&] { return KnjigePdv::ucitaj(id); });
    if (!k) return;
    const auto [od, doDatuma] = period();
    // A window closed during the dialog ends the run, and so does a book that is neither KIF nor
    // KUF, as it has no table to fill.
    if (!ziv || k->vrsta == KnjigePdv::Vrsta::Nijedna) return;
    // Starts after the period dialog, so the user does not choose dates under an hourglass.
    Pescani c;
    KnjigePdv::Stope s;
    if (!p.korak([&] { s = KnjigePdv::stope(); })) return;
    // The book's rows go to the connection's own tables: the database is only read.
    if (!p.izvestaj([&] {
            // The order matters: dodaj only appends, so rows of an earlier run have to go first,
            // and numerisi can number the rows only once all are in.
            KnjigePdv::isprazni(k->vrsta);
            KnjigePdv::dodaj(*k, s, od, doDatuma);
            KnjigePdv::numerisi(k->vrsta);
        }))
        return;
    const KnjigePdv::Pregled pr = KnjigePdv::pregled(k->vrsta);
    const bool kif = k->vrsta == KnjigePdv::Vrsta::Kif;
    predaj(p, kif ? QStringLiteral("kif") : QStringLiteral("kuf"), pr.upit, pr.kolone, QStringLiteral("Knjiga: ") + k->naziv,
           KnjigePdv::naslov(*k, od, doDatuma, QDateTime::currentDateTime()), pr.iznosi);
}

void frmKnjige::stampaKepu(bool poArtiklu) {
    Procedura p(kKepu, QStringLiteral("cmdStampa_Click"));
    const int r = tekuci();
    if (r < 0) return;
    const qint64 id = KnjigaID.at(r);
    // Read before the dialog, while the list row surely exists; the titles use it later.
    const QString naziv = List1->item(r)->text();
    QPointer<frmKnjige> ziv(this);
    const auto [od, doDatuma] = period();
    if (!ziv) return;
    const auto k = procitaj(p, [&] { return Kepu::ucitaj(id); });
    if (!k) return;
    // Asked before the book is written, so no box waits inside the write.
    QString artikal;
    // Cancelling the box and confirming an empty text both give an empty code.
    if (poArtiklu)
        artikal = Dijalozi::tekuci()
                      .unos(QStringLiteral("Šifra artikla:"), QStringLiteral("Prikaz KEPU samo za pojedini artikal"), QString())
                      .value_or(QString());
    // No code is longer than a code may be: a longer text finds nothing, and one of
    // megabytes would only fail in the search itself.
    if (artikal.size() > kNajduzaSifra) {
        Dijalozi::tekuci().poruka(QStringLiteral("Šifra artikla može imati najviše %1 znakova.").arg(kNajduzaSifra));
        return;
    }
    Pescani c;
    if (!p.izvestaj([&] { Kepu::izracunaj(*k, od, doDatuma, poArtiklu, artikal); })) return;
    const Kepu::Pregled pr = Kepu::pregled();
    // 5, 6 and 7 are the positions of the amount columns in Kepu::pregled's select and have to
    // follow it when its columns change.
    frmKartica* f = predaj(p, QStringLiteral("kepu"), pr.upit, pr.kolone, QStringLiteral("KEPU knjiga: ") + naziv,
                           Kepu::naslov(naziv, od, doDatuma, QDateTime::currentDateTime()), {5, 6, 7});
    if (!f) return;
    p.korak([&] {
        // total gives 0 rather than NULL without rows, so count decides whether a balance is
        // shown. With 1200 in t_duguje and 700 in t_potrazuje it is 500; an empty book gets no
        // balance line.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT total(t_duguje) - total(t_potrazuje), count(*) FROM ") + Kepu::tabela());
        if (Sql::sledeci(q) && q.value(1).toLongLong() > 0)
            f->postaviNatpis(4, QStringLiteral("Saldo: ") + Funkcije::FormatBroja(q.value(0).toDouble()));
    });
}

void frmKnjige::cmdObracun_Click() {
    if (!kifkuf_) return;
    Procedura p(kKifKuf, QStringLiteral("cmdObracun_Click"));
    // The flag is lowered however the run ends.
    ObracunUToku = true;
    QPointer<frmKnjige> ziv(this);
    struct Spusti {
        QPointer<frmKnjige> w;
        // Runs on every return below; the QPointer is null once the window is destroyed, and then
        // there is no flag left to lower.
        ~Spusti() {
            if (w) w->ObracunUToku = false;
        }
    } spusti{ziv};

    // Ids are copied before any dialog opens, so later changes to the list do not alter which
    // books are computed.
    QList<qint64> izabrane;
    for (int i = 0; i < List1->count() && i < KnjigaID.size(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked) izabrane << KnjigaID.at(i);
    // Only a ticked book counts (a highlighted one does not): without one the return would be
    // all zeros, which no one should hand in.
    if (izabrane.isEmpty()) {
        Dijalozi::tekuci().poruka(QStringLiteral("Nije označena nijedna knjiga. Označite kvačicom knjige izdatih i "
                                                 "primljenih računa koje ulaze u obračun PDV."));
        return;
    }
    KnjigePdv::TekstoviFirme firma;
    if (!p.korak([&] { firma = KnjigePdv::tekstoviFirme(P::FirmaID); })) return;
    const auto [od, doDatuma] = period();
    if (!ziv) return;
    QList<KnjigePdv::Knjiga> knjige;
    for (qint64 id : izabrane) {
        const auto k = procitaj(p, [&] { return KnjigePdv::ucitaj(id); });
        // A database error has already ended the run. Otherwise an empty k means either a book
        // that is gone or a definition just reported as unusable, which the query below tells
        // apart.
        if (p.zavrsena()) return;
        if (!k) {
            // A book deleted meanwhile adds nothing; one that cannot be read ends the run.
            bool postoji = true;
            // postoji starts as true, so a check that itself fails ends the run instead of leaving
            // the book out of the return unnoticed.
            p.korak([&] { postoji = Sql::vrednost(QStringLiteral("SELECT 1 FROM listkifkuf WHERE l_id = ?"), {id}).isValid(); });
            if (postoji) return;
            continue;
        }
        knjige << *k;
    }
    Pescani c;
    // The earlier return's preview closes first: none is left showing another run.
    if (Izvestaji::Pregled* staro = Izvestaji::Pregled::otvoren(QStringLiteral("DRObracunPDV"))) staro->close();
    KnjigePdv::Obracun o;
    if (!p.izvestaj([&] {
            // Both tables are emptied once, before the loop: several ticked books may add to the
            // same table. The rows stay unnumbered, as saberi only needs their sums.
            const KnjigePdv::Stope s = KnjigePdv::stope();
            KnjigePdv::isprazni(KnjigePdv::Vrsta::Kif);
            KnjigePdv::isprazni(KnjigePdv::Vrsta::Kuf);
            for (const KnjigePdv::Knjiga& k : knjige) KnjigePdv::dodaj(k, s, od, doDatuma);
            o = KnjigePdv::saberi();
        }))
        return;
    if (!KnjigePdv::konacan(o)) {
        Dijalozi::tekuci().poruka(QStringLiteral("Iznosi u knjigama su izvan opsega brojeva. Proverite stavke dokumenata "
                                                 "perioda. Obračun PDV nije prikazan."));
        return;
    }
    KnjigePdv::BezTipa bezTipa;
    // These documents are counted for the notice at the end; they do not change the sums already
    // taken.
    p.korak([&] { bezTipa = KnjigePdv::bezTipaPdv(knjige, od, doDatuma); });
    // obracun.txt is left empty by every return; a file that cannot be emptied says why.
    p.korak([] { UpisFajla::zameniIliGreska(Funkcije::uFolderu(QStringLiteral("obracun.txt")), {}); });
    // One test covers both steps above: if either ended the run, no preview is shown.
    if (p.zavrsena()) return;
    // The firm line of the layout file's $firma$ is this firm's, set before the file applies.
    P::FirmaZaglavlje = firma.naziv;
    Izvestaji::Izvestaj r = KnjigePdv::DRObracunPDV();
    // The layout file is applied before postaviTekstove, so the return's own texts are written
    // last and stay.
    Izvestaji::PrimeniPrintIni(QStringLiteral("obracunpdv"), r);
    KnjigePdv::postaviTekstove(r, firma, KnjigePdv::tekst(o, od, doDatuma));
    Izvestaji::Pregled* pregled = Izvestaji::Pregled::prikazi(r);
    if (pregled) {
        pregled->raise();
        pregled->activateWindow();
    }
    // The notice comes after the preview, so the return is already on screen when the user reads
    // what it leaves out.
    const QString poruka = KnjigePdv::porukaBezTipa(bezTipa);
    if (!poruka.isEmpty()) Dijalozi::tekuci().poruka(poruka);
}
