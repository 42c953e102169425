// The tax books on a large firm's database: KIF, KUF and KEPU of a year and the VAT return
// of a quarter, each computed into the process's table with its viewer's totals read. Prints
// each figure beside the bare grouped reads of the same documents and lines on a fresh
// connection (no assertion on a time). Arguments: documents, goods lines, articles.
#include "Firma.h"
#include "FirmaKnjige.h"

#include "books/Kepu.h"
#include "books/KnjigePdv.h"
#include "data/Baza.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// A book computed and numbered in one write, and its sums read.
double knjigaPdv(const KnjigePdv::Knjiga& k, const QDate& od, const QDate& doDatuma) {
    return Firma::najboljeMs(3, [&] {
        Transakcija t;
        KnjigePdv::isprazni(k.vrsta);
        KnjigePdv::dodaj(k, KnjigePdv::stope(), od, doDatuma);
        KnjigePdv::numerisi(k.vrsta);
        t.potvrdi();
        Sql::vrednost(QStringLiteral("SELECT total(t_7) + total(t_10) FROM ") +
                      (k.vrsta == KnjigePdv::Vrsta::Kif ? KnjigePdv::tabelaKif() : KnjigePdv::tabelaKuf()));
    });
}

// The documents of the registers in the period, their lines summed per document.
double goloPoDokumentu(const QString& stavke, const QString& iznos, const QString& registri, const QDate& od,
                       const QDate& doDatuma) {
    return Firma::goloMs(QStringLiteral("SELECT d.d_id, d.d_datpdv, d.d_broj, sum(") + iznos +
                             QStringLiteral(") FROM dokumenti d JOIN registratori r ON d.d_reg = r.r_id LEFT JOIN ") + stavke +
                             QStringLiteral(" WHERE d.d_datpdv >= ? AND d.d_datpdv <= ? AND d.d_reg IN (") + registri +
                             QStringLiteral(") GROUP BY d.d_id"),
                         {iso(od), iso(doDatuma)});
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    const Firma::PodaciKnjiga fk = Firma::napraviKnjige();
    Sql::izvrsi(QStringLiteral("ANALYZE"));
    const QDate od(2023, 1, 1), doDatuma(2023, 12, 31), kvartalDo(2023, 3, 31);
    const auto kif = *KnjigePdv::ucitaj(fk.kif), kuf = *KnjigePdv::ucitaj(fk.kuf);
    auto spisak = [](const QList<qint64>& ids) {
        QStringList s;
        for (qint64 i : ids) s << QString::number(i);
        return s.join(QLatin1Char(','));
    };
    const QString gIzlaz = QStringLiteral("i.i_kol*(i.i_pcena-i.i_pcena*i.i_rab/100.0)");
    const double goloKif = goloPoDokumentu(QStringLiteral("izlaz i ON i.i_dok = d.d_id"), gIzlaz, spisak(kif.registri), od, doDatuma) +
                           goloPoDokumentu(QStringLiteral("usluge u ON u.u_dok = d.d_id"), QStringLiteral("u.u_osnpdv"),
                                           spisak(kif.registri), od, doDatuma);
    const double kifMs = knjigaPdv(kif, od, doDatuma);
    std::printf("  KIF 2023: %lld redova\n",
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + KnjigePdv::tabelaKif()).toLongLong());
    Firma::ispisi("KIF za godinu", kifMs, goloKif, "odnos 1.5");

    const double goloKuf = goloPoDokumentu(QStringLiteral("ulaz u ON u.u_dok = d.d_id"),
                                           QStringLiteral("u.u_kol*(u.u_ncena-u.u_ncena*u.u_rab/100.0)"),
                                           spisak(kuf.registri), od, doDatuma) +
                           goloPoDokumentu(QStringLiteral("usluge u ON u.u_dok = d.d_id"), QStringLiteral("u.u_osnpdv"),
                                           spisak(kuf.registri), od, doDatuma);
    const double kufMs = knjigaPdv(kuf, od, doDatuma);
    std::printf("  KUF 2023: %lld redova\n",
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + KnjigePdv::tabelaKuf()).toLongLong());
    Firma::ispisi("KUF za godinu", kufMs, goloKuf, "odnos 1.5");

    const double obracunMs = Firma::najboljeMs(3, [&] {
        Transakcija t;
        const KnjigePdv::Stope s = KnjigePdv::stope();
        KnjigePdv::isprazni(KnjigePdv::Vrsta::Kif);
        KnjigePdv::isprazni(KnjigePdv::Vrsta::Kuf);
        KnjigePdv::dodaj(kif, s, od, kvartalDo);
        KnjigePdv::dodaj(kuf, s, od, kvartalDo);
        KnjigePdv::saberi();
        t.potvrdi();
    });
    const double goloObracun =
        goloPoDokumentu(QStringLiteral("izlaz i ON i.i_dok = d.d_id"), gIzlaz, spisak(kif.registri), od, kvartalDo) +
        goloPoDokumentu(QStringLiteral("usluge u ON u.u_dok = d.d_id"), QStringLiteral("u.u_osnpdv"), spisak(kif.registri), od,
                        kvartalDo) +
        goloPoDokumentu(QStringLiteral("ulaz u ON u.u_dok = d.d_id"), QStringLiteral("u.u_kol*u.u_ncena"), spisak(kuf.registri),
                        od, kvartalDo) +
        goloPoDokumentu(QStringLiteral("usluge u ON u.u_dok = d.d_id"), QStringLiteral("u.u_osnpdv"), spisak(kuf.registri), od,
                        kvartalDo);
    Firma::ispisi("Obracun PDV za kvartal", obracunMs, goloObracun, "odnos 1.5");

    const auto kepu = *Kepu::ucitaj(fk.kepu);
    const double kepuMs = Firma::najboljeMs(3, [&] {
        Transakcija t;
        Kepu::izracunaj(kepu, od, doDatuma, false, QString());
        t.potvrdi();
        Sql::vrednost(QStringLiteral("SELECT total(t_duguje) + total(t_potrazuje) FROM ") + Kepu::tabela());
    });
    std::printf("  KEPU 2023: %lld redova\n", Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + Kepu::tabela()).toLongLong());
    const QString r = spisak(kepu.registri);
    auto golaPorodica = [&](const QString& stavke, const QString& iznos) {
        return Firma::goloMs(QStringLiteral("SELECT d.d_id, d.d_dat, d.d_vre, sum(") + iznos +
                                 QStringLiteral(") FROM dokumenti d LEFT JOIN ") + stavke +
                                 QStringLiteral(" LEFT JOIN registratori r ON d.d_reg = r.r_id WHERE d.d_mag = 1 AND "
                                                "d.d_dat >= ? AND d.d_dat <= ? AND d.d_reg IN (") +
                                 r + QStringLiteral(") GROUP BY d.d_id"),
                             {iso(od), iso(doDatuma)});
    };
    const double goloKepu = golaPorodica(QStringLiteral("ulaz u ON u.u_dok = d.d_id"), QStringLiteral("u.u_kol*u.u_pcena")) +
                            golaPorodica(QStringLiteral("izlaz i ON i.i_dok = d.d_id"), QStringLiteral("i.i_kol*i.i_pcena")) +
                            golaPorodica(QStringLiteral("usluge u ON u.u_dok = d.d_id"), QStringLiteral("u.u_kol*u.u_cena")) +
                            golaPorodica(QStringLiteral("nivelacije n ON n.n_dok = d.d_id"), QStringLiteral("n.n_kol"));
    Firma::ispisi("KEPU za godinu", kepuMs, goloKepu, "odnos 1.5");
    return 0;
}
