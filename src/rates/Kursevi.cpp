#include "rates/Kursevi.h"

#include "common/Funkcije.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "masterdata/Upotreba.h"

#include <QSqlQuery>

namespace Kursevi {

namespace {
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }
}  // namespace

QString radnaTabela() { return QStringLiteral("tmpkl") + QString::number(Promenljive::ProcesID); }

void napuniRadnuListu() {
    const QString t = radnaTabela();
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + t);
    // Index probes per currency by the (kl_val, kl_dat) index: its newest row that holds a rate
    // (a row without one is no rate), else its newest row, so that a currency without any rate
    // is still listed.
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + t +
                QStringLiteral(" (k_val, k_kup, k_prod, k_sred) "
                               "SELECT k.kl_val, ifnull(k.kl_kup, 0), ifnull(k.kl_prod, 0), ifnull(k.kl_sred, 0) "
                               "FROM (SELECT DISTINCT kl_val AS val FROM kursnalista WHERE kl_val <> 0) v "
                               "JOIN kursnalista k ON k.rowid = ifnull((SELECT rowid FROM kursnalista "
                               "WHERE kl_val = v.val AND ") +
                QLatin1String(Funkcije::kImaKurs) +
                QStringLiteral(" ORDER BY kl_dat DESC LIMIT 1), (SELECT rowid FROM kursnalista "
                               "WHERE kl_val = v.val ORDER BY kl_dat DESC LIMIT 1)) "
                               "ORDER BY k.kl_val"));
}

void preuzmiDatum(const QDate& datum) {
    const QString t = radnaTabela();
    // A row of the date without a rate is no rate: the working row keeps the rates it holds.
    const QString red = QStringLiteral("FROM kursnalista WHERE kl_val = ") + t + QStringLiteral(".k_val AND kl_dat = ? AND ") +
                        QLatin1String(Funkcije::kImaKurs);
    Sql::izvrsi(QStringLiteral("UPDATE ") + t +
                    QStringLiteral(" SET (k_kup, k_prod, k_sred) = (SELECT ifnull(kl_kup, 0), ifnull(kl_prod, 0), "
                                   "ifnull(kl_sred, 0) ") +
                    red + QStringLiteral(" LIMIT 1) WHERE EXISTS (SELECT 1 ") + red + QLatin1Char(')'),
                {iso(datum), iso(datum)});
}

void snimiListu(const QDate& datum, const QString& sifraZaLog) {
    // Only the currencies of the working list: a currency another instance made since the list
    // was filled keeps its rows (its first row may well be under this date).
    Sql::izvrsi(QStringLiteral("DELETE FROM kursnalista WHERE kl_dat = ? AND kl_val IN (SELECT k_val FROM ") +
                    radnaTabela() + QLatin1Char(')'),
                {iso(datum)});
    // A currency another instance deleted meanwhile gets no rows under the date.
    Sql::izvrsi(QStringLiteral("INSERT INTO kursnalista (kl_dat, kl_val, kl_kup, kl_prod, kl_sred) "
                               "SELECT ?, k_val, k_kup, k_prod, k_sred FROM ") +
                    radnaTabela() + QStringLiteral(" WHERE k_val IN (SELECT v_id FROM valute) ORDER BY k_id"),
                {iso(datum)});
    Funkcije::UpisiLog(QStringLiteral("Upis kursne liste za dan: ") + datum.toString(QStringLiteral("dd.MM.yyyy")) +
                       QStringLiteral(" za valutu: ") + sifraZaLog);
}

int dajPrveRedove() {
    static const QString bez = QStringLiteral(
        "FROM valute WHERE NOT EXISTS (SELECT 1 FROM kursnalista WHERE kl_val = v_id)");
    if (Sql::vrednost(QStringLiteral("SELECT count(*) ") + bez).toLongLong() == 0) return 0;
    // Checked again by the insert itself, so two instances starting at once write one row each.
    return Sql::promeni(QStringLiteral("INSERT INTO kursnalista (kl_val, kl_dat) SELECT v_id, ? ") + bez +
                            QStringLiteral(" ORDER BY v_id"),
                        {iso(QDate::currentDate())});
}

QList<QDate> sacuvaniDatumi() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT kl_dat FROM kursnalista ORDER BY kl_dat DESC"));
    QList<QDate> l;
    while (Sql::sledeci(q)) {
        const QDate d = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        if (d.isValid()) l << d;
    }
    return l;
}

QString brisiValutu(qint64 valuta) {
    const QString sta = Upotreba::koristi(Upotreba::Zapis::Valuta, valuta);
    if (!sta.isEmpty()) return Upotreba::poruka(Upotreba::Zapis::Valuta, sta);
    Sql::izvrsi(QStringLiteral("DELETE FROM kursnalista WHERE kl_val = ?"), {valuta});
    Sql::izvrsi(QStringLiteral("DELETE FROM valute WHERE v_id = ?"), {valuta});
    return {};
}

std::optional<Stopa> upisiKurs(qint64 red, Kolona kolona, double vrednost) {
    const QString t = radnaTabela();
    QString set;
    QVariantList v;
    switch (kolona) {
    case Kolona::Kupovni:
        set = QStringLiteral("k_kup = ?, k_sred = (? + ifnull(k_prod, 0)) / 2.0");
        v = {vrednost, vrednost};
        break;
    case Kolona::Prodajni:
        set = QStringLiteral("k_prod = ?, k_sred = (ifnull(k_kup, 0) + ?) / 2.0");
        v = {vrednost, vrednost};
        break;
    case Kolona::Srednji:
        set = QStringLiteral("k_sred = ?");
        v = {vrednost};
        break;
    }
    v << red;
    if (Sql::promeni(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + set + QStringLiteral(" WHERE k_id = ?"), v) ==
        0)
        return std::nullopt;
    QSqlQuery q =
        Sql::izvrsi(QStringLiteral("SELECT k_kup, k_sred, k_prod FROM ") + t + QStringLiteral(" WHERE k_id = ?"), {red});
    if (!Sql::sledeci(q)) return std::nullopt;
    return Stopa{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
}

QStringList sifreRadneListe() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT v_sif FROM ") + radnaTabela() +
                              QStringLiteral(" JOIN valute ON k_val = v_id WHERE v_sif IS NOT NULL AND v_sif <> ''"));
    QStringList l;
    while (Sql::sledeci(q)) l << q.value(0).toString();
    return l;
}

void upisiKurseveValute(const QString& sifra, const Stopa& s) {
    Sql::izvrsi(QStringLiteral("UPDATE ") + radnaTabela() +
                    QStringLiteral(" SET k_kup = ?, k_prod = ?, k_sred = ? "
                                   "WHERE k_val IN (SELECT v_id FROM valute WHERE v_sif = ?)"),
                {s.kupovni, s.prodajni, s.srednji, sifra});
}

}  // namespace Kursevi
