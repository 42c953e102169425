/*
 * Builds an invented trading firm in the program's database and times the program's work on it
 * beside the same SQL run bare through SQLite's C interface. pripremiMerenje opens the program,
 * has napravi fill the tables from a seeded generator and reopens the file with kaoProgram. The
 * bare runs open a fresh connection of their own, so they see what is committed in the file plus
 * copies of the working tables they name. The first key after a start is measured in child
 * processes, started by pokreni and run by dete. Differences found between bare and program rows
 * are counted by neslaganje and become izlaz's exit code.
 */
#include "Firma.h"
#include "DrugaInstanca.h"
#include "FirmaSastavnice.h"
#include "FirmaKonta.h"
#include "FirmaKursevi.h"
#include "FirmaPartneri.h"
#include "FirmaIzvodi.h"
#include "FirmaNalozi.h"
#include "FirmaIzvestajiDokumenata.h"

#include "app/Pokretanje.h"
#include "app/Procesi.h"
#include "app/Prozori.h"
#include "app/frmMain.h"
#include "common/Dijalozi.h"
#include "common/Promenljive.h"
#include "common/Lista.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "reports/frmKartica.h"
#include "stock/CitacKartice.h"
#include "stock/Zalihe.h"
#include "transfers/SnimanjePrenosa.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <ctime>

#include "data/Baza.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <random>

namespace Firma {

namespace {

// Collects rows for six tables and writes them in large batches. A row is a plain list of values,
// so its order and length must match the columns named in upisi. Nothing is written on
// destruction: whoever fills it must call upisi at the end or lose the remainder.
class Pisac {
public:
    void dokument(const QVariantList& r) { dok_ << r; }
    void ulaz(const QVariantList& r) { ulaz_ << r; }
    void izlaz(const QVariantList& r) { izlaz_ << r; }
    void usluga(const QVariantList& r) { usl_ << r; }
    void nivelacija(const QVariantList& r) { niv_ << r; }
    void kartica(const QVariantList& r) { kar_ << r; }
    // Counts documents and goods lines only. Service, levelling and card rows are left out of the
    // count, though upisi writes them as well.
    qsizetype redova() const { return dok_.size() + ulaz_.size() + izlaz_.size(); }
    // One transaction holds all six tables, so a batch is stored whole or not at all. The numbers
    // are the column counts uSerijama needs to cut the flat rows into VALUES groups; change them
    // together with the column lists.
    void upisi() {
        Transakcija t;
        Sql::uSerijama(QStringLiteral("INSERT INTO dokumenti (d_id, d_reg, d_broj, d_dat, d_vre, d_mag, d_mag2, d_par, "
                                      "d_kurs, d_nad, d_proc, d_real, d_val, d_datpdv) VALUES %1"),
                       14, dok_);
        Sql::uSerijama(QStringLiteral("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, "
                                      "u_por) VALUES %1"),
                       10, ulaz_);
        Sql::uSerijama(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_por) "
                                      "VALUES %1"),
                       9, izlaz_);
        Sql::uSerijama(QStringLiteral("INSERT INTO usluge (u_dok, u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_par) "
                                      "VALUES %1"),
                       8, usl_);
        Sql::uSerijama(QStringLiteral("INSERT INTO nivelacije (n_dok, n_art, n_mag, n_kol, n_scena, n_ncena, n_por) VALUES %1"),
                       7, niv_);
        Sql::uSerijama(QStringLiteral("INSERT INTO kartice (k_dok, k_par, k_dat, k_val, k_vre, k_kurs, k_opis, k_duguje, "
                                      "k_potrazuje) VALUES %1"),
                       9, kar_);
        t.potvrdi();
        // The lists are emptied only after the commit, so that the next batch starts from nothing
        // and no row goes in twice.
        dok_.clear();
        ulaz_.clear();
        izlaz_.clear();
        usl_.clear();
        niv_.clear();
        kar_.clear();
    }

private:
    QList<QVariantList> dok_, ulaz_, izlaz_, usl_, niv_, kar_;
};

// The texts come as UTF-8 because some names hold letters outside ASCII. The returned value is
// what the documents later carry as their register.
qint64 registar(const char* pref, const char* naziv, const char* tip, bool kol, bool kart, bool rob) {
    return Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {QString::fromUtf8(pref), QString::fromUtf8(naziv), QString::fromUtf8(tip), kol, kart, rob});
}

}  // namespace

// Makes the whole firm. One generator gives the registers' documents and lines in order, so an
// added or removed draw shifts everything drawn after it. The distributions' algorithms are left
// open by the C++ standard, so the same seed promises the same firm only with the same standard
// library.
Podaci napravi(const Parametri& p) {
    Podaci f;
    std::mt19937 rng(p.seme);
    auto broj = [&](int od, int doN) { return std::uniform_int_distribution<int>(od, doN)(rng); };
    auto verovatno = [&](double v) { return std::uniform_real_distribution<double>(0, 1)(rng) < v; };

    {
        // Covers the registers, articles and partners, and is committed before the document loop,
        // where Pisac opens transactions of its own.
        Transakcija t;
        // Warehouses 2 and 3 with their purchase lists, unless the database has them already.
        for (qint64 m : {2, 3}) {
            QVariant nab = Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {m});
            if (nab.isNull()) {
                nab = Sql::ubaci(QStringLiteral("INSERT INTO cenovnici (c_naziv, c_txt, c_readonly, c_alias) VALUES (?, ?, 1, ?)"),
                                 {QStringLiteral("nabavne cene %1").arg(m), QStringLiteral("nabavne cene %1").arg(m),
                                  QStringLiteral("nabavne_cene_%1").arg(m)});
                Sql::izvrsi(QStringLiteral("INSERT INTO magacin (m_id, m_sif, m_naziv, m_tip, m_pro, m_nab) VALUES (?, ?, ?, 1, 1, ?)"),
                            {m, QStringLiteral("M%1").arg(m), QStringLiteral("Magacin %1").arg(m), nab});
            }
            // Each warehouse has its stock column and each price list its price column, named by
            // number. Adding a column that exists is an error, hence the check, and SQLite demands
            // a default for a NOT NULL column added to a table.
            if (!Baza::kolone(QStringLiteral("zalihe")).contains(QStringLiteral("z_%1").arg(m)))
                Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD z_%1 REAL NOT NULL DEFAULT 0").arg(m));
            if (!Baza::kolone(QStringLiteral("cene")).contains(QStringLiteral("c_%1").arg(nab.toLongLong())))
                Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD c_%1 REAL NOT NULL DEFAULT 0").arg(nab.toLongLong()));
        }
        f.magacini = {1, 2, 3};
        f.registarUlaza = registar("UL", "Ulaz robe", "U", true, true, true);
        f.registarIzlaza = registar("IZ", "Izlaz robe", "I", true, true, true);
        // Several tills for a firm of few busy articles (in a large catalogue or not), each its
        // own POS register.
        const bool uKasama = p.oblik != Oblik::MnogoArtikala;
        QList<qint64> kase{registar("MP", "Maloprodaja", "I", true, true, true)};
        if (uKasama)
            for (const char* k : {"MP2", "MP3", "MP4"}) kase << registar(k, "Maloprodaja, kasa", "I", true, true, true);
        f.registarPrenosa = registar("PR", "Prenos", "P", true, false, true);
        const qint64 narudzbine = registar("NA", "Narudžbine", "I", false, false, true);
        f.registarTroskova = registar("TR", "Zavisni troškovi", "U", true, true, false);
        const qint64 nivelacije = registar("NI", "Nivelacije", "N", true, false, true);

        QList<QVariantList> art, zal, cen, par;
        // With prometniPosle the articles that carry lines get higher codes and names that sort
        // later: article 3 becomes 900003 and "Roba 3" in place of 100003 and "Artikal 3". Their
        // ids and the draws stay the same, so the lines do too.
        const int prometnihPosle = p.prometniPosle ? p.artikalaSaStavkama() : 0;
        for (int i = 1; i <= p.artikala; ++i) {
            const bool posle = i <= prometnihPosle;
            const QString vrsta = posle ? QStringLiteral("Roba") : QStringLiteral("Artikal");
            art << QVariantList{i, QString::number((posle ? 900000 : 100000) + i),
                                QStringLiteral("%1 %2 – šraf, čep, đon").arg(vrsta).arg(i), QStringLiteral("kom"), 20.0};
            zal << QVariantList{i};
            // Prices run from 100 to 149 and repeat every fifty articles: article 49 costs 149,
            // article 50 costs 100.
            cen << QVariantList{i, 100.0 + i % 50};
        }
        // The document loop draws its partners from 1 to 500, so these ids must exist.
        for (int i = 1; i <= 500; ++i) par << QVariantList{i, QStringLiteral("Partner %1").arg(i)};
        Sql::uSerijama(QStringLiteral("INSERT INTO artikli (a_id, a_sif, a_naziv, a_jm, a_por) VALUES %1"), 5, art);
        Sql::uSerijama(QStringLiteral("INSERT INTO zalihe (z_art) VALUES %1"), 1, zal);
        Sql::uSerijama(QStringLiteral("INSERT INTO cene (c_art, c_1) VALUES %1"), 2, cen);
        Sql::uSerijama(QStringLiteral("INSERT INTO partneri (p_id, p_naziv) VALUES %1"), 2, par);
        t.potvrdi();

        // The lines name only the first prometnih articles (the same draws whatever the
        // catalogue's size, so that a catalogue of prometnih articles has the very same lines).
        const int prometnih = p.artikalaSaStavkama();
        f.prvi = 1;
        f.poslednjiArtikal = p.artikala;
        f.poslednjiPrometni = prometnih;
        f.najprometniji = 1;
        // An article from the middle of those with lines, never number 1, the busiest: of 30
        // articles it is 15.
        f.tipican = qMax(2, prometnih / 2);

        const double poDokumentu = double(p.stavki) / qMax(1, p.dokumenata);
        // Out of a hundred draws about 80 give warehouse 1, 15 give warehouse 2 and 5 give
        // warehouse 3.
        auto magacin = [&] {
            const int x = broj(1, 100);
            return x <= 80 ? 1 : x <= 95 ? 2 : 3;
        };
        auto artikal = [&](int k) -> qint64 {
            // The first line of a tenth of the documents is the busiest article.
            if (k == 0 && verovatno(0.1)) return f.najprometniji;
            // The busiest article is left out of this draw. The range needs at least two articles
            // with lines, as a distribution's lower end may not exceed its upper.
            return broj(2, prometnih);
        };
        // The number of lines of one document, even between 1 and nearly twice the mean. With ten
        // lines per document overall, a mean of 20 draws from 1 to 39 and a mean of 3 from 1 to 5.
        // With one per document the inner limit would fall below 1, so it is raised to 1.
        auto stavki = [&](double prosek) { return qMax(1, broj(1, qMax(1, int(2 * prosek * poDokumentu / 10.0) - 1))); };

        const QDate pocetak(2023, 1, 1);
        // New documents go on from the highest id stored, or from 1 in an empty table.
        qint64 id = Sql::vrednost(QStringLiteral("SELECT ifnull(max(d_id), 0) FROM dokumenti")).toLongLong();
        QList<QVariantList> poslednjiPrijem;  // lines of the last receipt, for a storno copy
        qint64 poslednjiPrijemId = 0;
        QString poslednjiPrijemBroj;
        Pisac pisac;
        for (int d = 0; d < p.dokumenata; ++d) {
            ++id;
            // Dates rise with the document's number and spread over 730 days: of 1000 documents,
            // number 500 falls 365 days in, on 2024-01-01. The product is taken in 64 bits so that
            // many documents do not overflow it.
            const QString dat = pocetak.addDays(qint64(d) * 730 / qMax(1, p.dokumenata)).toString(Qt::ISODate);
            const QString vre = QStringLiteral("%1:%2:%3")
                                    .arg(broj(7, 19), 2, 10, QLatin1Char('0'))
                                    .arg(broj(0, 59), 2, 10, QLatin1Char('0'))
                                    .arg(broj(0, 59), 2, 10, QLatin1Char('0'));
            const qint64 partner = broj(1, 500);
            // One draw decides the kind of document: 15 in a hundred are receipts, 65 sales, 5
            // transfers, 5 orders, 5 levellings, 3 costs and 2 storno copies.
            const int vrsta = broj(1, 100);
            qint64 reg = 0, mag = magacin(), mag2 = 0, nad = 0;
            const QString brojDok = QString::number(d + 1);
            if (vrsta <= 15) {  // receipt
                reg = f.registarUlaza;
                double vrednost = 0;
                poslednjiPrijem.clear();
                const int n = stavki(20);
                for (int k = 0; k < n; ++k) {
                    const double kol = broj(1, 50), nc = broj(100, 9000) / 100.0, rab = verovatno(0.25) ? 10.0 : 0.0;
                    // The storno branch below takes these rows again by position: 0 is the
                    // document, 2 the warehouse, 3 the date and 4 the quantity. A new column order
                    // here has to be followed there.
                    const QVariantList r{id, artikal(k), mag, dat, kol, nc, rab, 0.0, nc * 1.3, 20.0};
                    pisac.ulaz(r);
                    poslednjiPrijem << r;
                    // The value after the discount: 10 pieces at 50 with 10 percent off add 450.
                    vrednost += kol * (nc - nc * rab / 100);
                }
                poslednjiPrijemId = id;
                poslednjiPrijemBroj = brojDok;
                // A receipt goes to the partner's credit, the last column; a sale goes to the
                // debit, the one before it.
                pisac.kartica({id, partner, dat, dat, vre, 1.0, QStringLiteral("UL") + brojDok, 0.0, vrednost});
            } else if (vrsta <= 80) {  // issue or POS receipt
                // The firm of few busy articles sells mostly at its tills.
                const int izdavanja = uKasama ? 25 : 50;
                // With several tills the draws 16 to 25 are issues and 26 to 80 till receipts;
                // otherwise issues reach to 50. The till itself is drawn only when the document is
                // not an issue.
                reg = vrsta <= izdavanja ? f.registarIzlaza : kase.at(broj(0, int(kase.size()) - 1));
                double vrednost = 0;
                const int n = reg == f.registarIzlaza ? stavki(12) : stavki(3);
                for (int k = 0; k < n; ++k) {
                    const double kol = broj(1, 10), pc = broj(150, 12000) / 100.0;
                    pisac.izlaz({id, artikal(k), mag, dat, kol, 0.0, pc, 0.0, 20.0});
                    vrednost += kol * pc;
                }
                pisac.kartica({id, partner, dat, dat, vre, 1.0, QStringLiteral("IZ") + brojDok, vrednost, 0.0});
            } else if (vrsta <= 85) {  // transfer, both ways
                reg = f.registarPrenosa;
                // Goods go from warehouse 1 to 2 or 3, or from those back to 1, so the two
                // warehouses are never the same.
                mag2 = mag == 1 ? broj(2, 3) : 1;
                const int n = stavki(15);
                for (int k = 0; k < n; ++k) {
                    // Three in ten transfers begin with the busiest article. The others pass k +
                    // 1, which is never 0, so artikal does not give it a second chance.
                    const qint64 a = k == 0 && verovatno(0.3) ? f.najprometniji : artikal(k + 1);
                    const double kol = broj(1, 5), nc = broj(100, 9000) / 100.0;
                    pisac.izlaz({id, a, mag, dat, kol, nc, nc, 0.0, 20.0});
                    // Every line leaves one warehouse and enters the other in the same quantity.
                    // About half of them arrive at a purchase price 0.5 higher than they left
                    // with, so the two warehouses' costs differ.
                    pisac.ulaz({id, a, mag2, dat, kol, verovatno(0.5) ? nc : nc + 0.5, 0.0, 0.0, nc, 20.0});
                }
            } else if (vrsta <= 90) {  // order: no stock
                reg = narudzbine;
                const int n = stavki(10);
                for (int k = 0; k < n; ++k)
                    pisac.izlaz({id, artikal(k), mag, dat, double(broj(1, 100)), 0.0, 50.0, 0.0, 20.0});
            } else if (vrsta <= 95) {  // levelling
                reg = nivelacije;
                const int n = stavki(8);
                for (int k = 0; k < n; ++k) pisac.nivelacija({id, artikal(k), mag, 10.0, 100.0, 110.0, 20.0});
            } else if (vrsta <= 98 && poslednjiPrijemId) {  // cost document of the last receipt
                reg = f.registarTroskova;
                // This link in d_nad ties the cost to the receipt.
                nad = poslednjiPrijemId;
                pisac.usluga({id, dat, QStringLiteral("Prevoz"), 1.0, double(broj(1000, 20000)), 20.0, 0.0, partner});
                pisac.kartica({id, partner, dat, dat, vre, 1.0, QStringLiteral("TR") + brojDok, 0.0, 1.0});
            } else if (poslednjiPrijemId) {  // storno copy of the last receipt
                reg = f.registarUlaza;
                mag = poslednjiPrijem.isEmpty() ? mag : poslednjiPrijem[0][2].toLongLong();
                for (QVariantList r : poslednjiPrijem) {
                    r[0] = id;
                    r[3] = dat;
                    // The copy repeats the receipt's lines with the opposite sign, so a receipt of
                    // 12 pieces is balanced by -12 in the same warehouse.
                    r[4] = -r[4].toDouble();
                    pisac.ulaz(r);
                }
                poslednjiPrijem.clear();
                // The copy keeps the receipt's number with an s after it: 41 becomes 41s. It is
                // recorded here because the turn ends with continue and misses the common call
                // below.
                pisac.dokument({id, reg, poslednjiPrijemBroj + QStringLiteral("s"), dat, vre, mag, 0, partner, 1.0, 0, 1,
                                1, dat, dat});
                // Forgotten so that one receipt gets one storno copy at most, and no later cost
                // document is tied to it.
                poslednjiPrijemId = 0;
                continue;
            } else {
                reg = f.registarIzlaza;
                pisac.izlaz({id, artikal(0), mag, dat, 1.0, 0.0, 100.0, 0.0, 20.0});
            }
            // Orders are the one kind stored with d_real at 0.
            pisac.dokument({id, reg, brojDok, dat, vre, mag, mag2, partner, 1.0, nad, 1, reg != narudzbine, dat, dat});
            // Keeps the memory bounded. The check stands between documents, so a document and its
            // lines always go in the same transaction.
            if (pisac.redova() >= 200000) pisac.upisi();
        }

        // A receipt of many lines with two linked cost documents.
        const QString dat = pocetak.addDays(731).toString(Qt::ISODate);
        f.prijemnica = ++id;
        pisac.dokument({id, f.registarUlaza, QStringLiteral("9000001"), dat, QStringLiteral("12:00:00"), 1, 0, 1, 1.0, 0, 1,
                        1, dat, dat});
        // The step of 97 scatters the lines over the articles from 2 up and leaves out the
        // busiest. With 30 articles the first two lines take articles 2 and 12, as 97 leaves 10
        // when divided by 29.
        for (int k = 0; k < p.prijemnicaStavki; ++k)
            pisac.ulaz({id, qint64(2 + (k * 97) % qMax(1, prometnih - 1)), 1, dat, 10.0, 50.0 + k, 0.0, 0.0, 80.0, 20.0});
        pisac.kartica({id, 1, dat, dat, QStringLiteral("12:00:00"), 1.0, QStringLiteral("UL9000001"), 0.0, 1000.0});
        for (int c = 0; c < 2; ++c) {
            ++id;
            pisac.dokument({id, f.registarTroskova, QString::number(9000002 + c), dat, QStringLiteral("12:30:00"), 1, 0, 2,
                            1.0, f.prijemnica, 1, 1, dat, dat});
            // 5000 with 20 percent tax makes the tax 1000 and the partner's card entry below 6000.
            pisac.usluga({id, dat, QStringLiteral("Carina"), 1.0, 5000.0, 20.0, 1000.0, 2});
            pisac.kartica({id, 2, dat, dat, QStringLiteral("12:30:00"), 1.0, QStringLiteral("TR%1").arg(9000002 + c), 0.0,
                           6000.0});
        }
        // Writes what the last full batch left behind; without it the end of the firm, this
        // receipt included, would be missing.
        pisac.upisi();
    }
    napraviSastavnice();
    // The partner types, the rest of the partners and their card entries: 20,000 partners for the full firm.
    napraviPartnere(500, p.seme + 1, std::clamp(p.dokumenata / 10, 500, 20000));
    // The chart of accounts: 5,000 accounts for the full firm.
    napraviKonta(p.seme + 2, std::clamp(p.dokumenata / 40, 100, 5000));
    napraviIzvode(p.seme + 3);
    // Daily rate lists of 30 currencies: ten years for the full firm, fewer for a small one.
    napraviKurseve(p.seme + 4, 30, std::clamp(p.dokumenata / 2000, 1, 10));
    // The register tree, service documents and POS payments of the document reports.
    napraviDokumente(std::clamp(p.dokumenata / 10, 100, 20000));
    // Counted in the tables rather than taken from the parameters, so that rows already there and
    // those added by the extra receipt and the makers above are included.
    f.dokumenata = Sql::vrednost(QStringLiteral("SELECT count(*) FROM dokumenti")).toLongLong();
    f.stavki = Sql::vrednost(QStringLiteral("SELECT (SELECT count(*) FROM ulaz) + (SELECT count(*) FROM izlaz)")).toLongLong();
    // A year of posting orders: 200,000 lines for the full firm.
    napraviNaloge(std::clamp(p.dokumenata, 1000, 200000));
    return f;
}

// Sets just what makes a shape different; the rest keeps the defaults of Parametri. One shape has
// a small catalogue, the other a full one in which 20 articles carry all the lines.
Parametri Parametri::zaOblik(Oblik o) {
    Parametri p;
    p.oblik = o;
    if (o == Oblik::MaloPrometnih) {
        p.artikala = 30;
        p.stavki = 400000;
    } else if (o == Oblik::VelikiKatalog) {
        p.stavki = 400000;
        p.prometnih = 20;
    }
    return p;
}

// Zero means that every article may have lines. Otherwise the smaller number counts: 20 wanted
// from a catalogue of 10 gives 10.
int Parametri::artikalaSaStavkama() const { return prometnih > 0 ? qMin(prometnih, artikala) : artikala; }

// These names serve both ways: izArgumenata compares the environment's value with them and the
// reports print them. The shape of many articles leaves the switch and takes the name at the end.
const char* imeOblika(Oblik o) {
    switch (o) {
    case Oblik::MaloPrometnih: return "malo";
    case Oblik::VelikiKatalog: return "katalog";
    case Oblik::MnogoArtikala: break;
    }
    return "mnogo";
}

// The shape comes from the environment and is set first, so that numbers on the command line
// override it: documents, lines, articles, in that order. An unknown shape name means many
// articles, and an argument that is not a number becomes 0.
Parametri izArgumenata(int argc, char** argv) {
    const QString ime = qEnvironmentVariable("RAVO_BENCH_OBLIK");
    Oblik oblik = Oblik::MnogoArtikala;
    for (Oblik o : {Oblik::MaloPrometnih, Oblik::VelikiKatalog})
        if (ime == QLatin1String(imeOblika(o))) oblik = o;
    Parametri p = Parametri::zaOblik(oblik);
    if (argc > 1) p.dokumenata = QByteArray(argv[1]).toInt();
    if (argc > 2) p.stavki = QByteArray(argv[2]).toInt();
    if (argc > 3) p.artikala = QByteArray(argv[3]).toInt();
    p.prometniPosle = qEnvironmentVariableIntValue("RAVO_BENCH_PROMETNI_POSLE") != 0;
    return p;
}

// Brings up the program's parts without its main window. The folder is set before the installation
// and the opening of the database. The working tables come last, since they need the process
// number and the open database.
SkriptovaniDijalozi& otvoriProgram(const QString& folder) {
    // Static because the program keeps a pointer to it after this function returns; callers get
    // the same object at each call.
    static SkriptovaniDijalozi dijalozi;
    qputenv("RAVO_HOME", folder.toUtf8());
    Promenljive::ProgramFolder = folder;
    Dijalozi::postavi(&dijalozi);
    Pokretanje::instaliraj(folder);
    Baza::otvori(folder + QStringLiteral("/db/ravo.db"));
    Promenljive::ProcesID = Procesi::registruj();
    Procesi::napraviTabele(Promenljive::ProcesID);
    return dijalozi;
}

// Puts a saved database in place of the fresh one, which saves making the firm again. Returns
// false at once, with nothing opened, when there is no saved file.
bool otvoriKopiju(const QString& kopija, const QString& folder) {
    if (kopija.isEmpty() || !QFileInfo::exists(kopija)) return false;
    otvoriProgram(folder);
    Promenljive::Decimale = 2;
    const QString baza = folder + QStringLiteral("/db/ravo.db");
    Baza::zatvori();
    // QFile::copy refuses to write over an existing file, so the fresh database is closed and
    // removed first.
    QFile::remove(baza);
    if (!QFile::copy(kopija, baza)) return false;
    Baza::otvori(baza);
    // The working tables belong to the connection and went with the closed one, so they are made
    // again.
    Procesi::napraviTabele(Promenljive::ProcesID);
    return true;
}

// The checkpoint moves the write-ahead log into the main file; without it a copy of that file
// alone could lack the latest commits. A copy that exists already is kept as it is.
void sacuvajKopiju(const QString& kopija, const QString& folder) {
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!kopija.isEmpty() && !QFileInfo::exists(kopija)) QFile::copy(folder + QStringLiteral("/db/ravo.db"), kopija);
}

Podaci pripremiMerenje(int argc, char** argv, const QString& folder) {
    const Parametri p = izArgumenata(argc, argv);
    otvoriProgram(folder);
    Promenljive::Decimale = 2;
    QElapsedTimer t;
    // Started after the program is open, so the printed time is that of making the firm alone.
    t.start();
    const Podaci f = napravi(p);
    std::printf("firma (oblik %s): %d artikala (sa stavkama %d%s), %lld dokumenata, %lld robnih stavki, napravljena za %.1f s\n",
                imeOblika(p.oblik), p.artikala, p.artikalaSaStavkama(), p.prometniPosle ? ", posle ostalih" : "", f.dokumenata,
                f.stavki, t.elapsed() / 1000.0);
    kaoProgram();
    return f;
}

// Closes the database and opens it again, so that measurements meet a connection in the state a
// program start gives it, with fresh statistics and new working tables.
void kaoProgram() {
    // A file grown through the program holds only the last rows of its log of changed lines
    // (the program shortens it after each start); the firm's making wrote one for each of its lines.
    Sql::izvrsi(QStringLiteral("DELETE FROM izmene_linija"));
    QElapsedTimer t;
    t.start();
    Baza::zatvori();
    const double zatvaranje = t.nsecsElapsed() / 1e6;
    // Each index the opening analyses is one write: the longest of them is how long another
    // instance's save could wait for it (the time from one index's end to the next's).
    QElapsedTimer korak;
    double najduzi = 0;
    int indeksa = 0;
    Baza::postaviProbuStatistike([&] {
        ++indeksa;
        // Called as each index is finished. Calls at 30, 50 and 130 ms after the opening began
        // give 30, 20 and 80, so 80 is kept.
        najduzi = std::max(najduzi, korak.nsecsElapsed() / 1e6);
        korak.start();
    });
    korak.start();  // the first index's time holds the opening's too
    Baza::otvori(Promenljive::ProgramFolder + QStringLiteral("/db/ravo.db"));
    // The probe refers to this function's local variables and must be taken away before they are
    // gone.
    Baza::postaviProbuStatistike({});
    Procesi::napraviTabele(Promenljive::ProcesID);
    std::printf("baza zatvorena (%.0f ms) i otvorena kao pri pokretanju programa za %.1f s: statistika za %d indeksa, "
                "najduze drzanje brave %.1f ms (cilj <= 250 ms)\n",
                zatvaranje, t.elapsed() / 1000.0, indeksa, najduzi);
    std::fflush(stdout);
}

namespace {
// The caller's limit wins, then the environment's, then one minute. Once settled it is positive,
// so passing the result through again changes nothing.
int najviseBezStatistike(int najviseMs) {
    if (najviseMs > 0) return najviseMs;
    const int izOkruzenja = qEnvironmentVariableIntValue("RAVO_BENCH_NAJVISE_MS");
    return izOkruzenja > 0 ? izOkruzenja : 60000;
}
}  // namespace

// Times f with the planner's statistics emptied, and gives -1 if it had to be broken off at the
// limit. The statistics are removed from the database file itself, not from this connection alone,
// so they have to be put back before anything else is measured.
double bezStatistike(const std::function<void()>& f, int najviseMs) {
    najviseMs = najviseBezStatistike(najviseMs);
    // The program's connection plans again by what the file holds (ANALYZE sqlite_schema reads
    // the statistics anew); a report's worker opens a connection of its own, which reads them.
    const bool ima = Baza::tabele().contains(QStringLiteral("sqlite_stat1"));
    if (ima) {
        // The saved rows wait in a temporary table of this connection. One left from an earlier
        // call would make the CREATE fail, so it is dropped first.
        Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS temp.statistika_bench"));
        Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE statistika_bench AS SELECT * FROM sqlite_stat1"));
        Sql::izvrsi(QStringLiteral("DELETE FROM sqlite_stat1"));
        Sql::izvrsi(QStringLiteral("ANALYZE sqlite_schema"));
    }
    QElapsedTimer t;
    t.start();
    const double esc = escDoKraja(
        [&] {
            try {
                f();
            } catch (const GreskaIzuzetak&) {
            }
        },
        najviseMs);
    const double ms = t.nsecsElapsed() / 1e6;
    if (ima) {
        Sql::izvrsi(QStringLiteral("INSERT INTO sqlite_stat1 SELECT * FROM temp.statistika_bench"));
        Sql::izvrsi(QStringLiteral("DROP TABLE temp.statistika_bench"));
        Sql::izvrsi(QStringLiteral("ANALYZE sqlite_schema"));
    }
    // A value of 0 or more from escDoKraja means that Esc was typed before f ended, so the time is
    // not that of a whole run.
    return esc < 0 ? ms : -1;
}

// The limit is settled here as well, because the message for a broken-off run prints it. A run of
// 200 ms that takes 800 without statistics shows a ratio of 4.00.
void ispisiBezStatistike(const char* naziv, double saMs, const std::function<void()>& f, int najviseMs) {
    najviseMs = najviseBezStatistike(najviseMs);
    const double bez = bezStatistike(f, najviseMs);
    if (bez < 0)
        std::printf("  %s: sa statistikom programa %.1f ms, bez statistike > %d ms (prekinut)\n", naziv, saMs, najviseMs);
    else
        std::printf("  %s: sa statistikom programa %.1f ms, bez statistike %.1f ms (odnos %.2f)\n", naziv, saMs, bez,
                    saMs > 0 ? bez / saMs : 0.0);
    std::fflush(stdout);
}

// Asks for every cell of the first 40 rows, or of fewer when the list is shorter, as a first
// painting would. The values are dropped; only the work of getting them matters.
void procitajPrviEkran(const QAbstractItemModel& m) {
    for (int r = 0; r < std::min(40, m.rowCount()); ++r)
        for (int k = 0; k < m.columnCount(); ++k) m.data(m.index(r, k));
}

// Processor time of the whole process, all its threads together, so over a span with several busy
// threads it can grow faster than the clock.
double procesorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString opterecenje() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Sends the key from inside a running event loop, as a real key comes, and leaves the loop as soon
// as it is handled. What the key only posted may still be waiting, so callers that want the
// painting run processEvents afterwards.
void pritisniUPetlji(QWidget* w, int taster, Qt::KeyboardModifiers mod, const QString& tekst) {
    QEventLoop petlja;
    QTimer::singleShot(0, &petlja, [&] {
        QKeyEvent e(QEvent::KeyPress, taster, mod, tekst);
        QApplication::sendEvent(w, &e);
        petlja.quit();
    });
    petlja.exec();
}

namespace {
// Runs f once and gives the elapsed and the processor time. The clock starts last and is read
// first, so it does not include the processor time calls.
Trajanje meri(const std::function<void()>& f) {
    const double cpu = procesorMs();
    QElapsedTimer t;
    t.start();
    f();
    return {t.nsecsElapsed() / 1e6, procesorMs() - cpu};
}
}  // namespace

// Finds how long the event loop was held up: a timer should tick every 5 ms, and a longer gap
// means that something kept the loop from serving it. An idle loop therefore shows about 5, not 0.
Drzanje::Drzanje() {
    t_.setInterval(5);
    QObject::connect(&t_, &QTimer::timeout, [this] { otkucaj(); });
}

void Drzanje::start() {
    najduze_ = 0;
    sat_.start();
    poslednji_ = 0;
    t_.start();
}

double Drzanje::stani() {
    // A last tick by hand, since work that lasts right up to the stop would leave no later timer
    // tick to show it.
    otkucaj();
    t_.stop();
    return najduze_;
}

void Drzanje::otkucaj() {
    const qint64 sada = sat_.nsecsElapsed();
    // Ticks at 5, 10 and 260 ms give 250 as the longest gap.
    najduze_ = std::max(najduze_, (sada - poslednji_) / 1e6);
    poslednji_ = sada;
}

// Waits at most a minute for the reading ahead of cards to end and tells whether it did. Events
// are served meanwhile, and the short sleep keeps the waiting from taking a whole processor.
bool doKrajaCitanjaKartica() {
    QElapsedTimer rok;
    rok.start();
    while (Zalihe::Kartica::Unapred::cita() && rok.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return !Zalihe::Kartica::Unapred::cita();
}

Trajanje meriSaPrikazom(const std::function<void()>& f) {
    // What the user waits for ends once the window has painted what the key brought.
    return meri([&] {
        f();
        QApplication::processEvents();
    });
}

// Prints the elapsed time against the bare statement, then the processor time and the machine's
// load, which help tell slow work from a busy machine. Without a bare figure the ratio is 0.
void ispisiSaPrikazom(const QString& naziv, const Trajanje& t, double golo) {
    ispisi(qPrintable(naziv), t.ms, golo, "odnos <= 1.5");
    std::printf("  procesor %.1f ms (odnos %.2f prema golom), opterećenje %s\n", t.procesor, golo > 0 ? t.procesor / golo : 0,
                qPrintable(opterecenje()));
}

// Measures the keys that lead to a list's last row: Ctrl+End, its text typed letter by letter, and
// the same text as a single key. Each starts from the beginning through ispocetka, and the best of
// five rounds counts. Returns the text of the last row and the bare time of the list's statement,
// which prviPosleStarta takes as arguments.
Poslednji doPoslednjegReda(const char* naziv, QTableView* grid, ListaModel& m, int kolona, const std::function<void()>& ispocetka) {
    // The list's window shown, as the user sees it: the keys' figures include its painting.
    QWidget* prozor = grid->window();
    if (!prozor->isVisible()) {
        prozor->resize(900, 600);
        prozor->show();
    }
    QApplication::processEvents();
    // Back to the first row with the search text emptied. That text is shared by the whole
    // program, so letters from the round before would otherwise join the new ones. The events run
    // here, outside the measured time.
    auto pocetak = [&] {
        ispocetka();
        grid->setCurrentIndex(m.index(0, kolona));
        Promenljive::TekstPretrage.clear();
        QApplication::processEvents();
    };
    // The two times are taken apart, so the best elapsed and the best processor time may come from
    // different rounds.
    auto najbolje = [](Trajanje& a, const Trajanje& b) {
        a.ms = std::min(a.ms, b.ms);
        a.procesor = std::min(a.procesor, b.procesor);
    };
    Trajanje ctrlEnd{1e300, 1e300}, kucanje{1e300, 1e300}, jedan{1e300, 1e300};
    qint64 redova = 0;
    int nadjen = -1;
    QString tekst;
    // Each key of the fastest run apart, from its press to the window painted after it.
    QList<double> poTasteru;
    for (int i = 0; i < 5; ++i) {
        pocetak();
        najbolje(ctrlEnd, meriSaPrikazom([&] { pritisniUPetlji(grid, Qt::Key_End, Qt::ControlModifier, {}); }));
        redova = m.ukupnoRedova();
        // Read after Ctrl+End, while the last row is loaded; this is the text the next steps type.
        tekst = m.tekst(m.rowCount() - 1, kolona);
        pocetak();
        QList<double> tasteri;
        const Trajanje t = meriSaPrikazom([&] {
            for (QChar c : tekst)
                tasteri << meriSaPrikazom([&] { pritisniUPetlji(grid, Qt::Key_unknown, Qt::NoModifier, QString(c)); }).ms;
        });
        // Must stand before najbolje, which lowers kucanje to this round's time; after it the
        // comparison could never hold and no list of keys would be kept.
        if (t.ms < kucanje.ms) poTasteru = tasteri;
        najbolje(kucanje, t);
        // Kept now, because the single-key run below goes back to the first row and moves the
        // current one.
        nadjen = grid->currentIndex().row();
        // The whole text as one key (a scanner's code that arrives at once): one search.
        pocetak();
        najbolje(jedan, meriSaPrikazom([&] { pritisniUPetlji(grid, Qt::Key_unknown, Qt::NoModifier, tekst); }));
    }
    // True when the list is read to its end and the typed text stopped at its last row. Otherwise
    // the label names the row where the search did stop.
    const bool naPoslednjem = m.procitanDoKraja() && nadjen == m.rowCount() - 1;
    Promenljive::TekstPretrage.clear();
    const DeoUpita n = m.upitKojiRadi().naredba();
    // The list's own statement read to its end on a bare connection; every ratio below is taken
    // against it.
    const double svi = goloMs(n.sql, n.vrednosti);
    ispisiSaPrikazom(QStringLiteral("%1: Ctrl+End (%2 redova)").arg(QString::fromUtf8(naziv)).arg(redova), ctrlEnd, svi);
    ispisiSaPrikazom(QStringLiteral("%1: type-ahead \"%2\"%3").arg(QString::fromUtf8(naziv), tekst,
                                                                  naPoslednjem ? QStringLiteral(" do poslednjeg reda")
                                                                               : QStringLiteral(" (red %1)").arg(nadjen)),
                     kucanje, svi);
    QStringList tasteri;
    for (qsizetype i = 0; i < poTasteru.size() && i < tekst.size(); ++i)
        tasteri << QStringLiteral("%1 %2").arg(tekst.at(i)).arg(poTasteru.at(i), 0, 'f', 1);
    std::printf("  taster po taster, svaki do kraja pretrage: %s ms\n", qPrintable(tasteri.join(QStringLiteral(", "))));
    ispisiSaPrikazom(QStringLiteral("%1: ceo tekst \"%2\" kao jedan taster").arg(QString::fromUtf8(naziv), tekst), jedan, svi);
    // The floor a key cannot go under on a short list: the grid painted once with its rows (the
    // type-ahead's keys each run the event loop, which paints what the key changed).
    const double slika = najboljeMs(5, [&] { grid->viewport()->repaint(); });
    std::printf("  jedno slikanje mreže %.2f ms (type-ahead: %lld tastera)\n", slika, qint64(tekst.size()));
    // The list's own work in the same keys: each sent to the grid with no event loop after it,
    // so the window paints nothing (what a short list's keys cost apart from their painting).
    // A short list's keys take microseconds: they are taken more often, for a steady best.
    Trajanje bezSlike{1e300, 1e300}, kucanjeBezSlike{1e300, 1e300};
    for (int i = 0, n = 5; i < n; ++i) {
        // Decided after the first round: 0.3 and 0.4 ms together are under 1, so 50 rounds are run
        // rather than 5.
        if (i == 1 && bezSlike.ms + kucanjeBezSlike.ms < 1) n = 50;
        pocetak();
        najbolje(bezSlike, meri([&] {
                     QKeyEvent e(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier, {});
                     QApplication::sendEvent(grid, &e);
                 }));
        pocetak();
        najbolje(kucanjeBezSlike, meri([&] {
                     for (QChar c : tekst) {
                         QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                         QApplication::sendEvent(grid, &e);
                     }
                 }));
    }
    // Leaves the list at its first row with the search text empty for whatever the caller does
    // next.
    pocetak();
    std::printf("  bez slikanja: Ctrl+End %.3f ms (odnos %.2f), type-ahead %.3f ms (odnos %.2f), procesor %.3f / %.3f ms\n",
                bezSlike.ms, svi > 0 ? bezSlike.ms / svi : 0.0, kucanjeBezSlike.ms,
                svi > 0 ? kucanjeBezSlike.ms / svi : 0.0, bezSlike.procesor, kucanjeBezSlike.procesor);
    return {tekst, svi};
}

// The same measurement for the open frmKartica window. Going back to the start means refreshing
// its list and reading a first screen. If no such window is open it says so and returns an empty
// result.
Poslednji doPoslednjegRedaPregledaca(const char* naziv, int kolona) {
    auto* v = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    if (!v || !v->lista()) {
        std::printf("%s: pregled nije otvoren\n", naziv);
        return {};
    }
    return doPoslednjegReda(naziv, v->DataGrid1, *v->model(), kolona, [v] {
        v->lista()->osvezi();
        procitajPrviEkran(*v->model());
    });
}

// Starts this same executable as a child and collects all it prints. The arguments are laid out as
// jeDete and dete expect them: the mark, the folder, then the mode and its own arguments. The
// offscreen platform lets the windows work without a display.
Dete pokreni(const QString& folder, const QStringList& argumenti) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--prozori"), folder} + argumenti);
    Dete d;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        p.waitForReadyRead(100);
        while (p.canReadLine()) {
            const QByteArray red = p.readLine();
            // Stamped by this process's clock as the line arrives, so it includes starting the
            // process, which the child's own figure cannot. That is why the output is read line by
            // line while the child runs.
            if (red.startsWith("prikazan") && d.doGlavnog == 0) d.doGlavnog = t.nsecsElapsed() / 1e6;
            d.izlaz += red;
        }
        // The child is gone and no whole line is left; a last piece without a line end is still
        // taken.
        if (p.state() == QProcess::NotRunning && !p.canReadLine()) {
            d.izlaz += p.readAll();
            break;
        }
    }
    p.waitForFinished();
    return d;
}

// More than three arguments are required because dete reads the folder and the mode without
// checking for them.
bool jeDete(int argc, char** argv) { return argc > 3 && QByteArray(argv[1]) == "--prozori"; }

Mreza pregledac(int kolona) {
    auto* v = qobject_cast<frmKartica*>(RegistarProzora::nadji(QStringLiteral("frmKartica")));
    // A null grid tells dete that the window did not open.
    return {v ? v->DataGrid1 : nullptr, kolona};
}

// The child's side of pokreni: starts the program as a user would, with its main window, and then
// does one thing chosen by the mode. For kraj and kucanje the first argument is the text to type,
// and the others go to lista, which opens the list and gives its grid. Any other mode goes to
// ostalo. Returns 1 when there is no grid.
int dete(int argc, char** argv, const std::function<Mreza(frmMain&, const QStringList&)>& lista,
         const std::function<void(const QString&)>& ostalo) {
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString nacin = QString::fromLocal8Bit(argv[3]);
    QStringList argumenti;
    for (int i = 4; i < argc; ++i) argumenti << QString::fromLocal8Bit(argv[i]);
    QElapsedTimer t;
    t.start();
    qputenv("RAVO_HOME", folder.toUtf8());
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    SkriptovaniDijalozi dijalozi;
    Dijalozi::postavi(&dijalozi);
    Funkcije::Inicijalizacija();
    registrujProzore();
    auto glavni = std::make_unique<frmMain>();
    glavni->MDIForm_Load();
    glavni->showMaximized();
    Funkcije::ZavrsiPokretanje();
    QApplication::processEvents();
    std::printf("prikazan %.1f\n", t.nsecsElapsed() / 1e6);
    // Output to a pipe is held in a buffer, and the parent times this line by its arrival, so it
    // has to leave now.
    std::fflush(stdout);
    int rezultat = 0;
    if (nacin == QLatin1String("kraj") || nacin == QLatin1String("kucanje")) {
        const QString tekst = argumenti.value(0);
        const Mreza l = lista(*glavni, argumenti.mid(1));
        QApplication::processEvents();
        if (l.grid) {
            QTableView* grid = l.grid;
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, l.kolona));
            // The focus and the first painting are finished here, so the key's time holds only the
            // key's work.
            QApplication::processEvents();
            const Trajanje k = meriSaPrikazom([&] {
                if (nacin == QLatin1String("kraj")) pritisniUPetlji(grid, Qt::Key_End, Qt::ControlModifier, {});
                else
                    for (QChar c : tekst) pritisniUPetlji(grid, Qt::Key_unknown, Qt::NoModifier, QString(c));
            });
            // prviPosleStarta takes this line apart at the spaces: elapsed time, processor time,
            // then the text of the row reached, which may itself hold spaces.
            std::printf("taster %.1f %.1f %s\n", k.ms, k.procesor, qPrintable(grid->currentIndex().data().toString()));
            // The bare statement in this process too, after the key: beside the key under the
            // same load of the machine, which the parent's figure, taken earlier, may not share.
            if (const auto* m = qobject_cast<const ListaModel*>(grid->model())) {
                const DeoUpita n = m->upitKojiRadi().naredba();
                std::printf("golo %.1f\n", goloMs(n.sql, n.vrednosti));
            }
        } else {
            std::printf("lista nije otvorena\n");
            rezultat = 1;
        }
    } else if (ostalo) {
        ostalo(nacin);
    }
    for (const QString& tekst : dijalozi.tekstovi()) std::printf("poruka: %s\n", tekst.toUtf8().constData());
    // The window goes while the scripted dialogs still stand, since closing may want to show one.
    // Then the program's pointer to them is cleared, because they are local to this function.
    glavni->close();
    glavni.reset();
    Dijalozi::postavi(nullptr);
    return rezultat;
}

// Measures the first key of a newly started program, with one child for Ctrl+End and another for
// typing, so that neither finds anything warmed up in its process by the other. The child gets the
// mode, the text and then the caller's arguments.
void prviPosleStarta(const QString& naziv, const QString& folder, const QString& tekst, double golo,
                     const QStringList& argumenti) {
    kaoPetlja();  // the windows unloaded before deleted, with their statements
    // Empties the write-ahead log into the file, so that the child does not have to read through
    // it.
    Sql::izvrsi(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    for (const char* nacin : {"kraj", "kucanje"}) {
        const Dete d = pokreni(folder, QStringList{QString::fromLatin1(nacin), tekst} + argumenti);
        const int i = d.izlaz.indexOf("taster ");
        // Skips the seven characters of the mark and splits the rest of the line: "taster 12.3
        // 10.1 Roba 30" gives 12.3, 10.1, Roba and 30. Fewer than two parts, or no such line, and
        // the child's whole output is printed instead.
        const QList<QByteArray> v = d.izlaz.mid(i + 7).split('\n').value(0).split(' ');
        if (i < 0 || v.size() < 2) {
            std::printf("%s posle starta: %s\n", nacin, d.izlaz.constData());
            continue;
        }
        // Against the bare statement the child ran after its key, when it did.
        const int j = d.izlaz.indexOf("\ngolo ");
        const double goloDeteta = j < 0 ? 0 : d.izlaz.mid(j + 6).split('\n').value(0).toDouble();
        ispisiSaPrikazom(QStringLiteral("%1, prvi %2 posle starta (nov proces) -> %3")
                             .arg(naziv, QString::fromLatin1(nacin == QByteArray("kraj") ? "Ctrl+End" : "type-ahead"),
                                  QString::fromUtf8(v.mid(2).join(' '))),
                         {v.at(0).toDouble(), v.at(1).toDouble()}, goloDeteta > 0 ? goloDeteta : golo);
        if (goloDeteta > 0)
            std::printf("  golo u istom procesu; u ovom %.1f ms, odnos prema njemu %.2f\n", golo,
                        golo > 0 ? v.at(0).toDouble() / golo : 0);
    }
}

// Objects given to deleteLater are not deleted by processEvents when no event loop is running, so
// their deletion is sent for separately.
void kaoPetlja() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// Rows of texts held in memory, shown as they are: the least a grid's model does.
class RedoviUMemoriji : public QAbstractTableModel {
public:
    // Holds references, not copies: the titles and the rows must live longer than the model.
    RedoviUMemoriji(const QStringList& naslovi, const QList<QStringList>& redovi, QObject* roditelj)
        : QAbstractTableModel(roditelj), naslovi_(naslovi), redovi_(redovi) {}
    // A valid parent would be a cell, and cells of a table have no children; the same holds for
    // the columns.
    int rowCount(const QModelIndex& r = {}) const override { return r.isValid() ? 0 : int(redovi_.size()); }
    int columnCount(const QModelIndex& r = {}) const override { return r.isValid() ? 0 : int(naslovi_.size()); }
    QVariant data(const QModelIndex& i, int uloga) const override {
        // Every row must be as wide as the titles, as at() does not allow an index past the end.
        return uloga == Qt::DisplayRole ? QVariant(redovi_.at(i.row()).at(i.column())) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int uloga) const override {
        if (uloga != Qt::DisplayRole) return {};
        return o == Qt::Horizontal ? QVariant(naslovi_.value(s)) : QVariant(s + 1);
    }

private:
    const QStringList& naslovi_;
    const QList<QStringList>& redovi_;
};
}  // namespace

// The least that opening a window with these rows can cost: a plain grid shown with the same texts
// from memory, with no query. The texts are copied out of the model before the timing starts.
// Closing and deleting the window is part of each round's time.
double prozorBezUpitaMs(const QAbstractItemModel& m, int n) {
    QList<QStringList> redovi;
    QStringList naslovi;
    for (int k = 0; k < m.columnCount(); ++k) naslovi << m.headerData(k, Qt::Horizontal).toString();
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList red;
        for (int k = 0; k < m.columnCount(); ++k) red << m.data(m.index(r, k)).toString();
        redovi << red;
    }
    QMdiArea* mdi = RegistarProzora::mdi();
    return najboljeMs(n, [&] {
        auto* prozor = new QWidget;
        auto* mreza = new QTableView(prozor);
        // The model belongs to the grid and the grid to the window, so deleting the window or its
        // frame frees all of them.
        mreza->setModel(new RedoviUMemoriji(naslovi, redovi, mreza));
        mreza->setGeometry(8, 24, 520, 305);
        prozor->resize(546, 445);
        QMdiSubWindow* okvir = mdi ? mdi->addSubWindow(prozor) : nullptr;
        // Without the program's MDI area the window is shown by itself.
        QWidget* prikazan = okvir ? static_cast<QWidget*>(okvir) : prozor;
        prikazan->show();
        procitajPrviEkran(*mreza->model());
        QApplication::processEvents();
        prikazan->hide();
        prikazan->deleteLater();
        // Deletes the window now, while the rows its model refers to still exist, and keeps
        // windows from piling up over the rounds.
        kaoPetlja();
    });
}

// The shortest of n runs, the one least disturbed by other work on the machine. With n at 0 the
// result stays at 1e300.
double najboljeMs(int n, const std::function<void()>& f) {
    double naj = 1e300;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        naj = std::min(naj, t.nsecsElapsed() / 1e6);
    }
    return naj;
}

// Takes a copy because it sorts. For an even count it gives the upper of the two middle values: 1,
// 2, 3, 4 gives 3. An empty list gives 0.
double medijana(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

double najvise(const QList<double>& v) { return v.isEmpty() ? 0 : *std::max_element(v.cbegin(), v.cend()); }

namespace {

using GolaVeza = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using GoloStanje = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Binds values in order to the statement's parameters, which SQLite counts from 1. Null is tested
// first, as a null value can still carry a type.
void vezi(sqlite3_stmt* st, const QVariantList& vrednosti) {
    for (int i = 0; i < vrednosti.size(); ++i) {
        const QVariant& v = vrednosti.at(i);
        if (v.isNull()) sqlite3_bind_null(st, i + 1);
        else if (v.metaType().id() == QMetaType::Double) sqlite3_bind_double(st, i + 1, v.toDouble());
        else if (v.canConvert<qlonglong>() && v.metaType().id() != QMetaType::QString) sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else {
            const QByteArray t = v.toString().toUtf8();
            // SQLite is told to make its own copy, because the bytes are gone at the end of this
            // block.
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

// The statement prepared with its values bound; null (and the error printed) on failure.
GoloStanje golaNaredba(sqlite3* h, const QString& sql, const QVariantList& vrednosti) {
    const QByteArray tekst = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, tekst.constData(), int(tekst.size()), &st, nullptr) != SQLITE_OK) {
        std::printf("golo: %s\n", sqlite3_errmsg(h));
        return GoloStanje(nullptr, sqlite3_finalize);
    }
    // Values are bound once; a later reset of the statement keeps them, which goloMs relies on.
    vezi(st, vrednosti);
    return GoloStanje(st, sqlite3_finalize);
}

// The program's working tables live in its connection only: those the statements name are
// made on the fresh connection with their indexes and their rows as they are now.
void dajRadneTabele(sqlite3* h, const QStringList& naredbe) {
    QStringList tabele;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name, sql FROM sqlite_temp_master WHERE type = 'table' AND sql IS NOT NULL"));
        while (Sql::sledeci(q)) {
            const QString ime = q.value(0).toString();
            // Matches the name as a whole word in any case, so a table named tmp_1 is not taken
            // for needed because a statement mentions tmp_12.
            const QRegularExpression rec(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(ime)),
                                         QRegularExpression::CaseInsensitiveOption);
            bool treba = false;
            for (const QString& n : naredbe) treba = treba || n.contains(rec);
            if (!treba) continue;
            // SQLite keeps the text of a temporary table without the word TEMP. Run as it stands,
            // it would make a lasting table in the database file.
            const QByteArray napravi = q.value(1).toString().replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TEMP TABLE")).toUtf8();
            if (sqlite3_exec(h, napravi.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                std::printf("golo: %s\n", sqlite3_errmsg(h));
                continue;
            }
            tabele << ime;
        }
    }
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    for (const QString& t : tabele) {
        QSqlQuery redovi = Sql::izvrsi(QStringLiteral("SELECT * FROM temp.") + Sql::ime(t));
        const int kolona = redovi.record().count();
        QStringList mesta(kolona, QStringLiteral("?"));
        // One prepared INSERT with a question mark for each column serves all the rows; it is
        // reset and bound again for each.
        const GoloStanje upis = golaNaredba(h, QStringLiteral("INSERT INTO temp.") + Sql::ime(t) + QStringLiteral(" VALUES (") +
                                                   mesta.join(QLatin1Char(',')) + QLatin1Char(')'),
                                            {});
        if (!upis) continue;
        while (Sql::sledeci(redovi)) {
            QVariantList v;
            for (int k = 0; k < kolona; ++k) v << redovi.value(k);
            sqlite3_reset(upis.get());
            vezi(upis.get(), v);
            sqlite3_step(upis.get());
        }
        // Indexes are made after the rows are in. Those without SQL text belong to primary keys
        // and unique columns and were made with the table.
        QSqlQuery ind = Sql::izvrsi(QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"), {t});
        while (Sql::sledeci(ind)) {
            const QByteArray napravi = ind.value(0).toString().replace(QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX temp.")).toUtf8();
            sqlite3_exec(h, napravi.constData(), nullptr, nullptr, nullptr);
        }
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// A fresh connection to the open database's file with SQLite's defaults, with the working
// tables the statements name.
GolaVeza golaVeza(const QStringList& naredbe) {
    sqlite3* h = nullptr;
    const QByteArray fajl = QFileInfo(Baza::putanja()).absoluteFilePath().toUtf8();
    // Opened without the flag that creates files, so a wrong path is an error and not a new empty
    // database.
    if (sqlite3_open_v2(fajl.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::printf("golo: %s\n", h ? sqlite3_errmsg(h) : "nema veze");
        sqlite3_close(h);
        return GolaVeza(nullptr, sqlite3_close);
    }
    dajRadneTabele(h, naredbe);
    return GolaVeza(h, sqlite3_close);
}

// Runs the statements in one committed transaction, every row stepped; false on a failure.
bool goloIzvrsi(sqlite3* h, const QList<GolaNaredba>& naredbe) {
    bool ok = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const GolaNaredba& n : naredbe) {
        if (!ok) break;
        const GoloStanje st = golaNaredba(h, n.sql, n.vrednosti);
        if (!st) ok = false;
        int rc = SQLITE_ROW;
        while (ok && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            // The columns are fetched too, so that the work of reading them is part of the time.
            for (int k = 0; k < sqlite3_column_count(st.get()); ++k) sqlite3_column_double(st.get(), k);
        }
        if (ok && rc != SQLITE_DONE) {
            std::printf("golo: %s\n", sqlite3_errmsg(h));
            ok = false;
        }
    }
    if (!ok) {
        // After any failure nothing of the list stays in the file.
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// The best time of writing the statements in a committed transaction. The writes are real, so
// vracanje has to undo them; it runs after each round outside the measured time. Returns 0 on any
// failure, which the printing shows as a ratio of 0.
double goloUpisMs(const QList<GolaNaredba>& naredbe, const QList<GolaNaredba>& vracanje, int n) {
    QStringList tekstovi;
    // Both lists are searched for working tables, since both run on this one connection.
    for (const GolaNaredba& g : naredbe + vracanje) tekstovi << g.sql;
    const GolaVeza veza = golaVeza(tekstovi);
    if (!veza) return 0;
    double naj = 1e300;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        if (!goloIzvrsi(veza.get(), naredbe)) return 0;
        naj = std::min(naj, t.nsecsElapsed() / 1e6);
        if (!vracanje.isEmpty() && !goloIzvrsi(veza.get(), vracanje)) return 0;
    }
    return naj;
}

// The best of n runs of one statement, prepared once outside the measured time. A negative redova
// reads every row; otherwise reading stops after that many, as a first screen would. Returns 0 if
// the connection or the statement cannot be made.
double goloMs(const QString& sql, const QVariantList& vrednosti, int redova, int n) {
    const GolaVeza veza = golaVeza({sql});
    if (!veza) return 0;
    // Declared after the connection so that it is finalized first: sqlite3_close refuses to close
    // while a statement is still open.
    const GoloStanje naredba = golaNaredba(veza.get(), sql, vrednosti);
    if (!naredba) return 0;
    sqlite3_stmt* st = naredba.get();
    double zbir = 0;
    const double ms = najboljeMs(n, [&] {
        sqlite3_reset(st);
        int procitano = 0;
        while ((redova < 0 || procitano < redova) && sqlite3_step(st) == SQLITE_ROW) {
            ++procitano;
            for (int k = 0; k < sqlite3_column_count(st); ++k) {
                // The values are added up so that reading them has a use; for texts the length in
                // bytes stands in. The comparison after the runs is the only reader of the sum.
                if (sqlite3_column_type(st, k) == SQLITE_TEXT) zbir += sqlite3_column_bytes(st, k);
                else zbir += sqlite3_column_double(st, k);
            }
        }
    });
    if (zbir == 1e300) std::puts("");
    return ms;
}

// The rows themselves, for comparing rather than timing. Each value keeps the type SQLite stored
// it with, and anything that is not a number or null is read as text.
QList<QVariantList> goliRedovi(const QString& sql, const QVariantList& vrednosti) {
    QList<QVariantList> redovi;
    const GolaVeza veza = golaVeza({sql});
    if (!veza) return redovi;
    const GoloStanje naredba = golaNaredba(veza.get(), sql, vrednosti);
    if (!naredba) return redovi;
    sqlite3_stmt* st = naredba.get();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList red;
        for (int k = 0; k < sqlite3_column_count(st); ++k) {
            switch (sqlite3_column_type(st, k)) {
            case SQLITE_INTEGER: red << qlonglong(sqlite3_column_int64(st, k)); break;
            case SQLITE_FLOAT: red << sqlite3_column_double(st, k); break;
            case SQLITE_NULL: red << QVariant(); break;
            default:
                red << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k)), sqlite3_column_bytes(st, k));
            }
        }
        redovi << red;
    }
    // Reading that stopped on an error would look like a shorter result, so it is reported as a
    // difference and makes the run fail.
    if (rc != SQLITE_DONE) neslaganje(QStringLiteral("gola naredba nije završena: ") + QString::fromUtf8(sqlite3_errmsg(veza.get())));
    return redovi;
}

namespace {
// Raised by neslaganje and read by izlaz; it is never set back, so one difference anywhere decides
// the exit code.
int g_neslaganja = 0;
}  // namespace

// Written to both outputs, so that the message is still seen when the standard one goes to a file.
void neslaganje(const QString& opis) {
    ++g_neslaganja;
    const QByteArray t = ("NESLAGANJE golog i programa: " + opis).toUtf8();
    std::printf("%s\n", t.constData());
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", t.constData());
}

// The benchmark's exit code: 0 when every check agreed, otherwise 1 with the number of differences
// printed.
int izlaz() {
    if (g_neslaganja == 0) return 0;
    std::printf("NEUSPEH: %d golih naredbi ne daje redove poziva programa\n", g_neslaganja);
    std::fflush(stdout);
    return 1;
}

// Checks that the bare statement does the same work as the program before their times are
// compared. The statement's quantity for each article is held against the stock column the program
// filled, so the program's recount must come first. An empty list of articles means the whole
// warehouse. The statement is returned so that the caller can time the very one checked.
DeoUpita proveriGoloPrebrojavanje(const char* naziv, qint64 mag, const QList<qint64>& artikli) {
    const DeoUpita n = artikli.isEmpty() ? Zalihe::kretanja(mag) : Zalihe::kretanja(mag, artikli);
    QHash<qint64, double> golo;
    for (const QVariantList& r : goliRedovi(n.sql, n.vrednosti)) golo.insert(r.value(0).toLongLong(), r.value(1).toDouble());
    // What the program stored: every article's cell, or the listed articles'.
    QHash<qint64, double> program;
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT z_art, %1 FROM zalihe").arg(Sql::kolonaZaliha(mag)));
        const QSet<qint64> lista(artikli.cbegin(), artikli.cend());
        while (Sql::sledeci(q))
            if (lista.isEmpty() || lista.contains(q.value(0).toLongLong())) program.insert(q.value(0).toLongLong(), q.value(1).toDouble());
    }
    qint64 naRedovima = 0, razlika = 0, bezArtikla = 0;
    QString primer;
    for (auto i = program.cbegin(); i != program.cend(); ++i) {
        // An article without movements has no row in the bare result and counts as 0, which agrees
        // with a stored 0.
        const double g = golo.value(i.key(), 0.0);
        if (golo.contains(i.key())) ++naRedovima;
        // Sums of real numbers may differ in their last digits. The allowance is a millionth of
        // the stored stock but at least 0.000001: a stock of 2000 may be off by 0.002.
        if (std::abs(g - i.value()) > 1e-6 * std::max(1.0, std::abs(i.value()))) {
            // The first difference is kept as the example for the message; the others are only
            // counted.
            if (razlika++ == 0)
                primer = QStringLiteral("artikal %1: golo %2, program %3").arg(i.key()).arg(g, 0, 'f', 4).arg(i.value(), 0, 'f', 4);
        }
    }
    // A row of the bare statement for an article the program's call left out.
    for (auto i = golo.cbegin(); i != golo.cend(); ++i)
        if (!program.contains(i.key()) && (artikli.isEmpty() || artikli.contains(i.key()))) ++bezArtikla;
    std::printf("  provera golog (%s): %lld redova, program %lld artikala, od toga %lld sa redom golog\n", naziv,
                qint64(golo.size()), qint64(program.size()), naRedovima);
    if (razlika > 0)
        neslaganje(QStringLiteral("%1: %2 artikala sa drugom zalihom (%3)").arg(QString::fromUtf8(naziv)).arg(razlika).arg(primer));
    if (bezArtikla > 0)
        neslaganje(QStringLiteral("%1: %2 redova golog za artikle van poziva programa").arg(QString::fromUtf8(naziv)).arg(bezArtikla));
    return n;
}

// The header of a new document in warehouse 1 at a rate of 1. The number and the time come from
// the caller; fields not named here keep the defaults of the type.
Snimanje::Zaglavlje novoZaglavlje(qint64 registar, qint64 partner, const QDate& datum, const QString& broj, int tipPdv,
                                  const QString& vreme) {
    Snimanje::Zaglavlje z;
    z.mod = QStringLiteral("new");
    z.registar = registar;
    z.datum = datum;
    z.magacin = 1;
    z.partner = partner;
    z.tipPdv = tipPdv;
    z.kurs = QStringLiteral("1");
    z.broj = broj;
    z.vreme = vreme;
    return z;
}

// The same for a transfer from warehouse 1 to warehouse 2, with price list 1 on both sides.
Prenos::Zaglavlje noviPrenos(qint64 registar, qint64 partner, const QDate& datum, const QString& broj, const QString& vreme) {
    Prenos::Zaglavlje z;
    z.mod = QStringLiteral("new");
    z.registar = registar;
    z.datum = datum;
    z.partner = partner;
    z.magacin1 = 1;
    z.magacin2 = 2;
    z.cenovnik1 = 1;
    z.cenovnik2 = 1;
    z.broj = broj;
    z.vreme = vreme;
    return z;
}

// The bare reading of all goods lines of the given articles, ordered by article, warehouse and
// date. The articles travel as one JSON text, and ?1 stands in both halves so that it is bound
// once. Issues have no cost column, so a 0 fills its place in the UNION.
double goloCitanjeKartica(const QList<qint64>& artikli, int n) {
    return goloMs(QStringLiteral("SELECT u_art AS a, u_mag AS m, u_dat AS d, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_dok "
                                 "FROM ulaz WHERE u_art IN (SELECT value FROM json_each(?1)) UNION ALL "
                                 "SELECT i_art, i_mag, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_dok FROM izlaz "
                                 "WHERE i_art IN (SELECT value FROM json_each(?1)) ORDER BY a, m, d"),
                  {Zalihe::listaJson(artikli)}, -1, n);
}

// The same reading with each line's document joined for its time and register, and the time added
// to the order. INDEXED BY is binding in SQLite: without the named index the statement fails to
// prepare and the result is 0.
double goloCitanjeKarticaSaDokumentima(const QList<qint64>& artikli, int n) {
    // On a firm of a few busy articles in a large catalogue the statistics tell the planner an
    // article has thousands of lines, and it would scan both tables of lines for a list of them.
    return goloMs(QStringLiteral("SELECT u_art AS a, u_mag AS m, u_dat AS d, d_vre AS v, u_kol, u_ncena, u_rab, u_tro, u_pcena, "
                                 "d_reg FROM ulaz INDEXED BY ulaz_kartica JOIN dokumenti ON d_id = u_dok "
                                 "WHERE u_art IN (SELECT value FROM json_each(?1)) UNION ALL "
                                 "SELECT i_art, i_mag, i_dat, d_vre, i_kol, i_ncena, i_rab, 0, i_pcena, d_reg "
                                 "FROM izlaz INDEXED BY izlaz_kartica JOIN dokumenti ON d_id = i_dok "
                                 "WHERE i_art IN (SELECT value FROM json_each(?1)) ORDER BY a, m, d, v"),
                  {Zalihe::listaJson(artikli)}, -1, n);
}

// The least that recalculating these articles' purchase prices could cost: reading their lines
// once and writing a price into every one. The reading without documents is measured either way,
// to be printed beside the other.
double goleSetnje(const QList<qint64>& artikli, int n, bool saDokumentima) {
    const QVariantList lista{Zalihe::listaJson(artikli)};
    const double bez = goloCitanjeKartica(artikli, n);
    const double citanje = saDokumentima ? goloCitanjeKarticaSaDokumentima(artikli, n) : bez;
    // Changing the sign writes every row, and doing it a second time restores it: 50 becomes -50
    // and then 50 again. The same list therefore serves below as its own undoing.
    const QList<GolaNaredba> obrni{
        {QStringLiteral("UPDATE izlaz SET i_ncena = -i_ncena WHERE i_art IN (SELECT value FROM json_each(?))"), lista},
        {QStringLiteral("UPDATE ulaz SET u_ncena = -u_ncena WHERE u_art IN (SELECT value FROM json_each(?))"), lista}};
    const double pisanje = goloUpisMs(obrni, obrni, n);
    if (saDokumentima)
        std::printf("  golo: čitanje stavki sa dokumentima %.1f ms (bez dokumenata %.1f ms), upis cena %.1f ms\n", citanje, bez,
                    pisanje);
    else
        std::printf("  golo: čitanje stavki %.1f ms, upis cena %.1f ms\n", citanje, pisanje);
    return citanje + pisanje;
}

// One line of the report. A bare time of 0 means there was none, and the ratio is then 0.00. The
// goal may be an empty text, which leaves out the brackets, but not null, since its first
// character is read.
void ispisi(const char* naziv, double ms, double golo, const char* cilj) {
    std::printf("%-58s %9.2f ms   golo %9.2f ms   odnos %5.2f%s%s%s\n", naziv, ms, golo, golo > 0 ? ms / golo : 0.0,
                *cilj ? "   (cilj " : "", cilj, *cilj ? ")" : "");
    std::fflush(stdout);
}

}  // namespace Firma
