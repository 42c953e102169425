// The tax books on a large firm's database: KIF, KUF and the VAT return of a year and of its
// first quarter, KEPU of a year, each computed into the process's table with its viewer's
// totals read. Prints each figure beside the book's own SELECTs run bare on a fresh
// connection (no assertion on a time), and the same without statistics. The year's KIF and
// KUF, the quarter's VAT return and KEPU once more beside another instance's saves: its time
// and the other's longest wait for the write lock; the year's KIF and KEPU the time from Esc
// typed halfway to the book's end. Arguments: documents, goods lines, articles.
#include "DrugaInstanca.h"
#include "Firma.h"
#include "FirmaKnjige.h"

#include "books/Kepu.h"
#include "books/KnjigePdv.h"
#include "common/PrekidIzvestaja.h"
#include "data/Baza.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

namespace {

// A book computed and numbered in one go on a worker's connection and taken over, as the
// book's command does, and its sums read.
void knjigaPdvJednom(const KnjigePdv::Knjiga& k, const QDate& od, const QDate& doDatuma) {
    PrekidIzvestaja::izvrsi([&] {
        KnjigePdv::isprazni(k.vrsta);
        KnjigePdv::dodaj(k, KnjigePdv::stope(), od, doDatuma);
        KnjigePdv::numerisi(k.vrsta);
    });
    Sql::vrednost(QStringLiteral("SELECT total(t_7) + total(t_10) FROM ") +
                  (k.vrsta == KnjigePdv::Vrsta::Kif ? KnjigePdv::tabelaKif() : KnjigePdv::tabelaKuf()));
}

double knjigaPdv(const KnjigePdv::Knjiga& k, const QDate& od, const QDate& doDatuma) {
    const double ms = Firma::najboljeMs(3, [&] { knjigaPdvJednom(k, od, doDatuma); });
    ispisiCekanjeDrugeInstance(k.vrsta == KnjigePdv::Vrsta::Kif ? "KIF" : "KUF", [&] { knjigaPdvJednom(k, od, doDatuma); });
    return ms;
}

// The report's own SELECTs, each run bare.
double golo(const QList<DeoUpita>& upiti) {
    double ms = 0;
    for (const DeoUpita& u : upiti) ms += Firma::goloMs(u.sql, u.vrednosti);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    const Firma::PodaciKnjiga fk = Firma::napraviKnjige();
    Firma::kaoProgram();
    // The window in front that Esc is typed into while a book is made.
    QWidget glavni;
    glavni.resize(800, 600);
    glavni.show();
    const QDate od(2023, 1, 1), doDatuma(2023, 12, 31), kvartalDo(2023, 3, 31);
    const auto kif = *KnjigePdv::ucitaj(fk.kif), kuf = *KnjigePdv::ucitaj(fk.kuf);
    const KnjigePdv::Stope stope = KnjigePdv::stope();
    // Each book over the year and over its first quarter: a book reads its period's documents,
    // so the quarter takes about a quarter of the year's time, with statistics or without.
    struct Period {
        const char* naziv;
        QDate doDatuma;
    };
    const Period periodi[] = {{"godinu", doDatuma}, {"kvartal", kvartalDo}};
    for (const Period& p : periodi) {
        const bool godina = p.doDatuma == doDatuma;
        for (const auto* k : {&kif, &kuf}) {
            const char* ime = k->vrsta == KnjigePdv::Vrsta::Kif ? "KIF" : "KUF";
            const QByteArray naziv = QByteArray(ime) + " za " + p.naziv;
            const double goloMs = golo(KnjigePdv::upiti(*k, stope, od, p.doDatuma));
            const double ms = godina ? knjigaPdv(*k, od, p.doDatuma)
                                     : Firma::najboljeMs(3, [&] { knjigaPdvJednom(*k, od, p.doDatuma); });
            std::printf("  %s: %lld redova\n", naziv.constData(),
                        Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") +
                                      (k->vrsta == KnjigePdv::Vrsta::Kif ? KnjigePdv::tabelaKif() : KnjigePdv::tabelaKuf()))
                            .toLongLong());
            Firma::ispisi(naziv.constData(), ms, goloMs, "odnos 1.5");
            Firma::ispisiBezStatistike(naziv.constData(), ms, [&] { knjigaPdvJednom(*k, od, p.doDatuma); });
            if (godina && k == &kif)
                ispisiEscDoKraja(naziv.constData(), ms, [&] {
                    try {
                        knjigaPdvJednom(kif, od, doDatuma);
                    } catch (const GreskaIzuzetak&) {
                    }
                });
        }

        const auto obracun = [&] {
            PrekidIzvestaja::izvrsi([&] {
                const KnjigePdv::Stope s = KnjigePdv::stope();
                KnjigePdv::isprazni(KnjigePdv::Vrsta::Kif);
                KnjigePdv::isprazni(KnjigePdv::Vrsta::Kuf);
                KnjigePdv::dodaj(kif, s, od, p.doDatuma);
                KnjigePdv::dodaj(kuf, s, od, p.doDatuma);
                KnjigePdv::saberi();
            });
        };
        const QByteArray naziv = QByteArray("Obracun PDV za ") + p.naziv;
        const double obracunMs = Firma::najboljeMs(3, obracun);
        if (!godina) ispisiCekanjeDrugeInstance("Obracun PDV", obracun);
        const double goloObracun =
            golo(KnjigePdv::upiti(kif, stope, od, p.doDatuma) + KnjigePdv::upiti(kuf, stope, od, p.doDatuma));
        Firma::ispisi(naziv.constData(), obracunMs, goloObracun, "odnos 1.5");
        Firma::ispisiBezStatistike(naziv.constData(), obracunMs, obracun);
    }

    const auto kepu = *Kepu::ucitaj(fk.kepu);
    const auto kepuJednom = [&] {
        PrekidIzvestaja::izvrsi([&] { Kepu::izracunaj(kepu, od, doDatuma, false, QString()); });
        Sql::vrednost(QStringLiteral("SELECT total(t_duguje) + total(t_potrazuje) FROM ") + Kepu::tabela());
    };
    const double kepuMs = Firma::najboljeMs(3, kepuJednom);
    ispisiCekanjeDrugeInstance("KEPU", kepuJednom);
    std::printf("  KEPU 2023: %lld redova\n", Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + Kepu::tabela()).toLongLong());
    const double goloKepu = golo(Kepu::upiti(kepu, od, doDatuma, QString()));
    Firma::ispisi("KEPU za godinu", kepuMs, goloKepu, "odnos 1.5");
    Firma::ispisiBezStatistike("KEPU za godinu", kepuMs, kepuJednom);
    ispisiEscDoKraja("KEPU za godinu", kepuMs, [&] {
        try {
            kepuJednom();
        } catch (const GreskaIzuzetak&) {
        }
    });
    return 0;
}
