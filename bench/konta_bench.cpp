// The chart of accounts on a large firm's database (5,000 accounts, 200,000 posting-order
// lines in the year, written here when the firm has fewer): opening the chart window to its
// first screen, a heading sort, a type-ahead character that finds a row far down, the text
// filter, and the account card of the busiest account and the overview of all accounts for
// the year, each to the shown viewer with its totals. Each figure beside its bare statements
// on a fresh connection (no assertion on a time). Arguments: documents, goods lines, articles.
#include "Firma.h"
#include "FirmaKonta.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "finance/KontniPlan.h"
#include "finance/frmKontniPlan.h"
#include "masterdata/frmNovi.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

constexpr int kStavki = 200000, kPoNalogu = 40;
// The year of the posting orders and of the reports.
const QDate kOd(2023, 1, 1), kDo(2023, 12, 31);

// Posting orders over the year in a ledger register, one line in eight on one busy
// account, a partner on most lines and a currency on one in five.
void napraviNaloge(int godina) {
    std::mt19937 rng(20240601);
    auto broj = [&](int od, int doN) { return std::uniform_int_distribution<int>(od, doN)(rng); };
    const qint64 prviKonto = Sql::vrednost(QStringLiteral("SELECT min(k_id) FROM kontniplan")).toLongLong();
    const qint64 poslednjiKonto = Sql::vrednost(QStringLiteral("SELECT max(k_id) FROM kontniplan")).toLongLong();
    const qint64 partnera = Sql::vrednost(QStringLiteral("SELECT max(p_id) FROM partneri")).toLongLong();
    Transakcija t;
    const qint64 reg = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip) VALUES ('GK-', 'Glavna knjiga', 'G')"));
    const qint64 valuta = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_sif, v_naziv) VALUES ('EUR', 'Evro')"));
    QList<QVariantList> stavke;
    const QDate pocetak(godina, 1, 1);
    for (int n = 0; n < kStavki / kPoNalogu; ++n) {
        const QDate dan = pocetak.addDays(n * 365 / (kStavki / kPoNalogu));
        const qint64 nalog = Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat) VALUES (?, ?, ?)"),
                                        {reg, QString::number(n + 1), dan.toString(Qt::ISODate)});
        for (int s = 0; s < kPoNalogu; ++s) {
            const qint64 konto = broj(0, 7) == 0 ? prviKonto : broj(int(prviKonto), int(poslednjiKonto));
            const bool dev = broj(0, 4) == 0;
            const double iznos = broj(1, 1000000) / 100.0;
            const bool dug = s % 2 == 0;
            stavke << QVariantList{nalog, konto, broj(0, 5) == 0 ? 0 : broj(1, int(partnera)), QStringLiteral("Stavka %1").arg(s),
                                   dug ? iznos : 0.0, dug ? 0.0 : iznos, dev ? valuta : 0, dev ? 117.25 : 0.0,
                                   dev && dug ? iznos / 117.25 : 0.0, dev && !dug ? iznos / 117.25 : 0.0};
        }
    }
    Sql::uSerijama(QStringLiteral("INSERT INTO stavkenaloga (s_nalog, s_konto, s_partner, s_txt, s_duguje, s_potrazuje, "
                                  "s_valuta, s_kurs, s_devduguje, s_devpotrazuje) VALUES %1"),
                   10, stavke);
    t.potvrdi();
    Firma::kaoProgram();
}

// The report's statement with its rows read to the end, and its totals, on a fresh connection.
double golo(const DeoUpita& upit, const QString& zbirovi, const QVariantList& vrednostiZbirova) {
    return Firma::goloMs(upit.sql, upit.vrednosti) + Firma::goloMs(zbirovi, vrednostiZbirova);
}

// Until the viewer shows its first screen.
void prviEkranPregledaca() {
    if (auto* f = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica"))))
        Firma::procitajPrviEkran(*f->model());
    QApplication::processEvents();
}

// A child: the card of the account its argument names for the year, in the viewer.
Firma::Mreza kartica(frmMain&, const QStringList& argumenti) {
    KontniPlan::prikaziKarticu({argumenti.value(0).toLongLong(), QStringLiteral("x"), QStringLiteral("y")}, kOd, kDo);
    return Firma::pregledac(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (Firma::jeDete(argc, argv)) return Firma::dete(argc, argv, kartica);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    const qint64 konta = Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan")).toLongLong();
    if (konta < 5000) Firma::napraviKonta(7, int(5000 - konta));
    const QDate od = kOd, doDatuma = kDo;
    const QVariantList period{od.toString(Qt::ISODate), doDatuma.toString(Qt::ISODate)};
    const QString uGodini = QStringLiteral("SELECT count(*) FROM stavkenaloga JOIN dokumenti ON s_nalog = d_id "
                                           "WHERE d_dat >= ? AND d_dat <= ?");
    if (Sql::vrednost(uGodini, period).toLongLong() < kStavki) napraviNaloge(od.year());
    const qint64 konto = Sql::vrednost(QStringLiteral("SELECT s_konto FROM stavkenaloga GROUP BY s_konto ORDER BY count(*) DESC LIMIT 1")).toLongLong();
    std::printf("Kontni plan: %lld konta, %lld stavki naloga u %d, konto %lld sa %lld stavki\n",
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM kontniplan")).toLongLong(),
                Sql::vrednost(uGodini, period).toLongLong(), od.year(), konto,
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM stavkenaloga WHERE s_konto = ?"), {konto}).toLongLong());

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmKontniPlan::registruj();
    frmKartica::registruj();
    frmNovi::registruj();

    const QString lista = QStringLiteral("SELECT k_id, k_konto AS KONTO, k_opis AS OPIS FROM kontniplan");
    frmKontniPlan* f = nullptr;
    const double otvaranje = Firma::najboljeMs(5, [&] {
        RegistarProzora::istovari(QStringLiteral("frmKontniPlan"));
        f = qobject_cast<frmKontniPlan*>(RegistarProzora::prikazi(QStringLiteral("frmKontniPlan")));
        Firma::procitajPrviEkran(*f->lista()->model());
    });
    Firma::ispisi("Otvaranje kontnog plana (prvi ekran)", otvaranje,
                  Firma::goloMs(lista + QStringLiteral(" ORDER BY k_konto, k_id"), {}, 40), "100");

    const double sort = Firma::najboljeMs(5, [&] {
        f->DataGrid1->horizontalHeader()->sectionClicked(2);
        Firma::procitajPrviEkran(*f->lista()->model());
    });
    Firma::ispisi("Sortiranje po nazivu (klik na zaglavlje)", sort,
                  Firma::goloMs(lista + QStringLiteral(" ORDER BY k_opis, k_id"), {}, 40), "100");
    f->DataGrid1->horizontalHeader()->sectionClicked(1);
    if (f->upit().smer.sql.contains(QStringLiteral("desc"))) f->DataGrid1->horizontalHeader()->sectionClicked(1);

    const double kucanje = Firma::najboljeMs(5, [&] {
        frmKontniPlan::KonPretraga.clear();
        f->DataGrid1->selectionModel()->setCurrentIndex(f->lista()->model()->index(0, 1), QItemSelectionModel::NoUpdate);
        f->DataGrid1_KeyPress(QStringLiteral("9"));
    });
    Firma::ispisi("Pretraga kucanjem: '9' od prvog reda", kucanje,
                  Firma::goloMs(lista + QStringLiteral(" WHERE k_konto LIKE '9%' ORDER BY k_konto, k_id LIMIT 1")), "100");

    const double filter = Firma::najboljeMs(5, [&] {
        f->txtFilter->setText(QStringLiteral("kupci"));
        f->chkFilter_Click();
        Firma::procitajPrviEkran(*f->lista()->model());
        f->chkFilter_Click();
    });
    Firma::ispisi("Filter 'kupci' uključen i isključen", filter,
                  Firma::goloMs(lista + QStringLiteral(" WHERE k_konto LIKE '%kupci%' OR k_opis LIKE '%kupci%' ORDER BY k_konto, k_id"),
                                {}, 40) +
                      Firma::goloMs(lista + QStringLiteral(" ORDER BY k_konto, k_id"), {}, 40),
                  "100");

    const PozivalacKontniPlan::Konto k{konto, QStringLiteral("x"), QStringLiteral("y")};
    const KontniPlan::Izvestaj c = KontniPlan::kartica(k, od, doDatuma, QDateTime::currentDateTime());
    const double kartica = Firma::najboljeMs(5, [&] {
        KontniPlan::prikaziKarticu(k, od, doDatuma);
        prviEkranPregledaca();
    });
    std::printf("  kartica konta: %lld stavki\n",
                qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")))->model()->ukupnoRedova());
    const QString zbir = QStringLiteral("SELECT total(s_duguje), total(s_potrazuje), total(s_devduguje), total(s_devpotrazuje) "
                                        "FROM stavkenaloga JOIN dokumenti ON s_nalog = d_id WHERE d_dat >= ? AND d_dat <= ?");
    Firma::ispisiBezStatistike("Kartica konta za godinu", kartica, [&] { KontniPlan::prikaziKarticu(k, od, doDatuma); });
    Firma::ispisi("Kartica konta za godinu", kartica,
                  golo(c.upit, zbir + QStringLiteral(" AND s_konto = ?"), period + QVariantList{konto}), "odnos 1.5");

    const KontniPlan::Izvestaj p = KontniPlan::pregled(od, doDatuma, QDateTime::currentDateTime());
    const double pregled = Firma::najboljeMs(3, [&] {
        KontniPlan::prikaziPregled(od, doDatuma);
        prviEkranPregledaca();
    });
    std::printf("  pregled svih konta: %lld stavki\n",
                qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")))->model()->ukupnoRedova());
    Firma::ispisiBezStatistike("Pregled svih konta za godinu", pregled, [&] { KontniPlan::prikaziPregled(od, doDatuma); });
    Firma::ispisi("Pregled svih konta za godinu", pregled, golo(p.upit, zbir, period), "odnos 1.5");
    // Of which: the rows written in the report's order into the table the viewer reads.
    const double upis = Firma::najboljeMs(3, [&] {
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        Transakcija t;
        KontniPlan::uTabelu(p);
        t.potvrdi();
    });
    Firma::ispisi("  od toga upis redova pregleda u tabelu", upis, Firma::goloMs(p.upit.sql, p.upit.vrednosti), "");
    // Ctrl+End and a type-ahead to the last line of the account's card (its order number),
    // typed into the viewer's grid.
    KontniPlan::prikaziKarticu(k, od, doDatuma);
    const Firma::Poslednji poslednji = Firma::doPoslednjegRedaPregledaca("kartica konta", 2);
    RegistarProzora::istovariSve();
    // The first of each key after a start, the card shown as above in a child of this program.
    Firma::prviPosleStarta(QStringLiteral("kartica konta"), dir.path(), poslednji.tekst, poslednji.golo,
                           {QString::number(konto)});
    return 0;
}
