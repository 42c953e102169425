#include "documents/BrojeviDokumenta.h"

#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "documents/UrednikDokumenta.h"
#include "stock/Dokumenti.h"

namespace Snimanje {

namespace {

using UnosBroja::Vrsta;

struct Polje {
    const char* naziv;  // the grid's column header
    Vrsta vrsta;
};

// The first value of the rows out of its column's range, as the refusal naming the line by
// its first column (the article's name or the cost's description) and the column; empty
// when every value is in range. A Null is no value typed (an empty cell is 0).
QString prviVanOpsega(const QString& sql, const QList<Polje>& polja) {
    Sql::Naredba q(sql);
    while (q.red()) {
        for (int i = 0; i < polja.size(); ++i) {
            if (q.jeNull(i + 1) || UnosBroja::uOpsegu(q.realan(i + 1), polja[i].vrsta)) continue;
            return QStringLiteral("Stavka \"") + QString::fromUtf8(q.tekst(0)) + QStringLiteral("\": ") +
                   UnosBroja::porukaOpsega(QString::fromUtf8(polja[i].naziv), polja[i].vrsta);
        }
    }
    return {};
}

QString stavke(bool nalog, bool nivelacija) {
    if (nalog)
        return prviVanOpsega(QStringLiteral("SELECT t_naz, t_kol, t_altkol FROM %1 WHERE t_kol <> 0 ORDER BY t_id")
                                 .arg(Urednik::RadneTabele::tmpui()),
                             {{"KOLIČINA", Vrsta::Iznos}, {"ALT_KOLIČINA", Vrsta::Iznos}});
    return prviVanOpsega(QStringLiteral("SELECT t_naz, t_kol, t_altkol, t_nc, t_pc, t_rab, t_por FROM %1 WHERE t_kol <> 0 "
                                        "ORDER BY t_id")
                             .arg(Urednik::RadneTabele::tmpui()),
                         {{"KOLIČINA", Vrsta::Iznos},
                          {"ALT_KOLIČINA", Vrsta::Iznos},
                          {nivelacija ? "STARA_CENA" : "NABAVNA", Vrsta::Iznos},
                          {nivelacija ? "NOVA_CENA" : "PRODAJNA", Vrsta::Iznos},
                          {"RABAT", Vrsta::Procenat},
                          {"POREZ", Vrsta::Iznos}});
}

QString troskovi(bool nalog) {
    if (nalog)
        return prviVanOpsega(
            QStringLiteral("SELECT d_txt, d_kol, d_cen FROM %1 ORDER BY d_id").arg(Urednik::RadneTabele::tmpdod()),
            {{"KOLIČINA", Vrsta::Iznos}, {"CENA", Vrsta::Iznos}});
    return prviVanOpsega(QStringLiteral("SELECT d_txt, d_kol, d_cen, d_por, d_porizn, d_osnpdv FROM %1 ORDER BY d_id")
                             .arg(Urednik::RadneTabele::tmpdod()),
                         {{"KOLIČINA", Vrsta::Iznos},
                          {"CENA_BP", Vrsta::Iznos},
                          {"POREZ", Vrsta::Iznos},
                          {"IZNOS_POR", Vrsta::Iznos},
                          {"OSNOVICA", Vrsta::Iznos}});
}

}  // namespace

QString proveriBrojeve(const Zaglavlje& z) {
    // A rate that is no number or not above 0 is the save's own refusal; here its upper bound.
    if (const std::optional<double> k = UnosBroja::procitaj(z.kurs); k && *k > 0 && !UnosBroja::uOpsegu(*k, Vrsta::Kurs))
        return UnosBroja::porukaOpsega(QStringLiteral("Kurs"), Vrsta::Kurs);
    if (!UnosBroja::uOpsegu(z.uvozOsn, Vrsta::Iznos))
        return UnosBroja::porukaOpsega(QStringLiteral("Osnovica za PDV prilikom uvoza"), Vrsta::Iznos);
    if (!UnosBroja::uOpsegu(z.uvozPdv, Vrsta::Iznos))
        return UnosBroja::porukaOpsega(QStringLiteral("PDV prilikom uvoza"), Vrsta::Iznos);
    if (z.rob) {
        const bool nivelacija = Dokumenti::registar(z.registar).tip.trimmed().toUpper() == QLatin1String("N");
        if (QString p = stavke(false, nivelacija); !p.isEmpty()) return p;
        return {};
    }
    return troskovi(false);
}

QString proveriBrojeveNaloga(const RadniNalog& n) {
    // A quantity that is no number or not above 0 is the save's own refusal; here its upper bound.
    if (n.kolicina > 0 && !UnosBroja::uOpsegu(n.kolicina, Vrsta::Iznos))
        return UnosBroja::porukaOpsega(QStringLiteral("Količina"), Vrsta::Iznos);
    if (QString p = stavke(true, false); !p.isEmpty()) return p;
    return troskovi(true);
}

}  // namespace Snimanje
