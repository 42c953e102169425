/*
 * Serves two uses of a picked document. For linking, the picker mode is set in the shared
 * Promenljive, the register is checked, and one transaction moves the link and recalculates the
 * receipts involved; the articles concerned can be collected beforehand so that their cards are
 * read outside the write. For adding lines, the register of the picked document decides which work
 * table of this process is changed, and the result code is turned into the user's message.
 */
#include "documents/Izbor.h"

#include "common/Formati.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "stock/Dokumenti.h"
#include "stock/Trosak.h"

#include <QSqlQuery>

namespace Izbor {

namespace {
// A work table of this process; the name is made of the process's own id only.
QString radnaTabela(const char* osnova) {
    return Sql::ime(QString::fromLatin1(osnova) + QString::number(Promenljive::ProcesID));
}
}  // namespace

// The prefix is filled only together with dozvoljeno, so a missing register and a goods register
// both return the defaults.
Vezivanje proveriVezivanje(qint64 registar) {
    Vezivanje v;
    const Dokumenti::Registar r = Dokumenti::registar(registar);
    if (r.postoji && r.tip.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0 && !r.rob) {
        v.dozvoljeno = true;
        v.prefiks = r.pref;
    }
    return v;
}

QList<QPair<qint64, int>> vezi(qint64 dokument, qint64 verzija, qint64 roditelj, qint64 verzijaRoditelja,
                               Zalihe::Kartica::Unapred* unapred) {
    Transakcija t;
    Snimanje::proveriVerziju(roditelj, verzijaRoditelja);
    Snimanje::proveriVerziju(dokument, verzija);
    // The former parent must be read before the UPDATE overwrites d_nad, or the receipt the
    // document leaves could no longer be found and recalculated.
    const qint64 bivsi = Dokumenti::nad(dokument);
    Sql::promeni(QStringLiteral("UPDATE dokumenti SET d_nad=? WHERE d_id=?"), {roditelj, dokument});
    // The receipt's costs as its save would spread them, and those of the receipt the
    // document leaves.
    QList<QPair<qint64, int>> bezRavnoteze = Zalihe::troskoviPrijema(roditelj, unapred);
    // Moving a document from receipt 7 to 9 recalculates 9 and then 7; linking it to 9 again
    // recalculates 9 once. A former parent of 0 means there was none, and a document linked to
    // itself is not treated as a receipt.
    if (bivsi != 0 && bivsi != roditelj && bivsi != dokument) bezRavnoteze += Zalihe::troskoviPrijema(bivsi, unapred);
    t.potvrdi();
    return bezRavnoteze;
}

// The receipt's articles come first, and an article already in the list is not added again, so
// each card needs to be read only once.
QList<qint64> artikliVeze(qint64 dokument, qint64 roditelj) {
    QList<qint64> a = Registri::artikliDokumenta(QStringLiteral("rob"), roditelj);
    for (qint64 art : Registri::artikliDokumenta(QStringLiteral("rob"), dokument))
        if (!a.contains(art)) a << art;
    return a;
}

// Documents are grouped by the label shown, ignoring the case of ASCII letters, so two documents
// with the same prefix and number share one line. Lines of 2 x 50 and 1 x 30 give 130. A document
// whose register is gone is still listed, by its number alone.
QString pregledVezanih(qint64 primka) {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT sum(u_kol * u_cena), ifnull(r_pref, '') || ifnull(d_broj, '') AS dokument "
                                             "FROM usluge JOIN dokumenti ON u_dok = d_id LEFT JOIN registratori ON d_reg = r_id "
                                             "WHERE d_nad = ? GROUP BY dokument COLLATE NOCASE ORDER BY dokument COLLATE NOCASE"),
                              {primka});
    QString tekst = QStringLiteral("Povezani dokumenti : ");
    double ukupno = 0;
    bool ima = false;
    while (Sql::sledeci(q)) {
        ima = true;
        const double v = q.value(0).toDouble();
        tekst += QLatin1Char('\n') + q.value(1).toString() + QStringLiteral(" = ") + Funkcije::FormatBroja(v);
        // The total adds the unformatted values, so rounding in the displayed lines does not build
        // up in it.
        ukupno += v;
    }
    if (!ima) return {};
    return tekst + QStringLiteral("\n-----------------------------\n") + Funkcije::FormatBroja(ukupno);
}

QString zapocniVezivanje(const QString& mod) {
    // The refusal returns before the shared picker state is touched, so the registers window does
    // not enter linking mode.
    if (mod == QLatin1String("new")) return QStringLiteral("Morate prethodno snimiti ovaj dokument!");
    Promenljive::IzborAktivan = true;
    Promenljive::IzborMod = QStringLiteral("vezivanje");
    return {};
}

// Loading adds to what the work tables hold: picking the same document twice adds its goods
// quantities twice and appends its cost lines twice.
Ucitavanje ucitaj(qint64 dokument, const QDate& datum, bool zaPrenos, const QString& vrstaCene) {
    const QVariant registar = Sql::vrednost(QStringLiteral("SELECT d_reg FROM dokumenti WHERE d_id = ?"), {dokument});
    if (!registar.isValid()) return Ucitavanje::Obrisan;
    const Dokumenti::Registar r = Dokumenti::registar(registar.toLongLong());
    if (!r.postoji) return Ucitavanje::BezRegistra;
    const QString tip = r.tip.trimmed().toUpper();
    if (r.rob) {
        QString tabela, x;
        // The letter is the column prefix of the chosen line table: "i" leads to i_art and i_kol
        // in izlaz, "u" to u_art and u_kol in ulaz.
        if (tip == QLatin1String("I") || tip == QLatin1String("P"))
            tabela = QStringLiteral("izlaz"), x = QStringLiteral("i");
        else if (tip == QLatin1String("U"))
            tabela = QStringLiteral("ulaz"), x = QStringLiteral("u");
        else
            return Ucitavanje::BezTabele;
        // The UPDATE below changes rows already present for an article and inserts none. A row
        // with quantity 24 and t_ajmkol 12 that receives 12 more ends with t_kol 36 and t_altkol
        // 3.
        const QString ui = radnaTabela("tmpui");
        // The net value as the editor's rows compute it: quantity × (price − discount %).
        QString neto;
        // Only these two literals are accepted, because the value becomes a column name in the SQL
        // text. An UPDATE reads the old column values on its right side, so the sum of quantities
        // is repeated here instead of using the new t_kol. With 2 in the row, 3 added, price 100
        // and discount 10 %, the net value is 5 * 90 = 450.
        if (vrstaCene == QLatin1String("nc") || vrstaCene == QLatin1String("pc"))
            neto = QStringLiteral(", t_netovrednost = (ifnull(t_kol,0) + s.kol) * (ifnull(s.%1,0) - ifnull(s.%1,0) * "
                                  "ifnull(s.rab,0) / 100.0)")
                       .arg(vrstaCene);
        // One row per article: the quantities summed, the prices of the article's last line
        // (SQLite takes the bare columns from the row of max()).
        Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = ifnull(t_kol,0) + s.kol, "
                                    "t_altkol = CASE WHEN ifnull(t_ajmkol,0) = 0 THEN 0 ELSE (ifnull(t_kol,0) + s.kol) / t_ajmkol END, "
                                    "t_nc = s.nc, t_pc = s.pc, t_rab = s.rab%4 "
                                    "FROM (SELECT %3_art AS art, total(%3_kol) AS kol, max(rowid), %3_ncena AS nc, "
                                    "%3_pcena AS pc, %3_rab AS rab FROM %2 WHERE %3_dok=? GROUP BY %3_art) s "
                                    "WHERE s.art = %1.t_art")
                         .arg(ui, tabela, x, neto),
                     {dokument});
        return Ucitavanje::Ucitano;
    }
    // This test stands after the goods branch, so a transfer can still take goods lines and only a
    // services register is refused.
    if (zaPrenos) return Ucitavanje::UslugeZaPrenos;
    // The cost lines keep their VAT base and type, or the VAT books would miss them.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (d_dat,d_txt,d_kol,d_cen,d_por,d_porizn,d_par,d_vred,d_osnpdv,d_tippdv) "
                                "SELECT ?,u_opis,u_kol,u_cena,u_por,u_porizn,u_par,u_kol*u_cena+u_porizn,u_osnpdv,u_tippdv "
                                "FROM usluge WHERE u_dok=? ORDER BY rowid")
                     .arg(radnaTabela("tmpdod")),
                 {datum, dokument});
    return Ucitavanje::Ucitano;
}

// The switch has no default, so a compiler can warn when a new result is added without a message.
QString poruka(Ucitavanje u) {
    switch (u) {
    case Ucitavanje::BezTabele: return QStringLiteral("Iz odabranog registratora ne mogu se dodati stavke robe.");
    case Ucitavanje::UslugeZaPrenos:
        return QStringLiteral("Na dokument prenosa ne mogu se dodati stavke usluga i troškova.");
    case Ucitavanje::Obrisan: return QStringLiteral("Odabrani dokument je u međuvremenu obrisan. Stavke nisu dodate.");
    case Ucitavanje::BezRegistra: return QStringLiteral("Registrator odabranog dokumenta ne postoji. Stavke nisu dodate.");
    case Ucitavanje::Ucitano: break;
    }
    return {};
}

}  // namespace Izbor
