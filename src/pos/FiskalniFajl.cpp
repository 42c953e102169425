#include "pos/FiskalniFajl.h"

#include "common/Funkcije.h"
#include "common/UpisFajla.h"
#include "data/Baza.h"
#include "data/Greska.h"
#include "data/JetCompat.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace Pos {

namespace {

const QString kPlaceholder = QStringLiteral("#broj#");
const QString kNijeUpisan = QStringLiteral(" Fiskalni fajl nije upisan.");

// A number as the driver reads it: a decimal point, a fixed count of decimals, no grouping.
QString broj(double v, int decimale) {
    return QString::number(JetCompat::roundHalfEven(v, decimale), 'f', decimale);
}

// A text field: a TAB or a line break inside it would split the line for the driver.
QString polje(QString s) {
    for (QChar& c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return s;
}

QString stopa(double r) { return QString::number(r, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }

// The first value of a lookup, empty for no row or Null.
QString prva(const QString& sql, const QVariant& kljuc) {
    return Sql::vrednost(sql, {kljuc}).toString();
}

}  // namespace

QString porukaNijePreuzet(const QString& putanja) {
    return QStringLiteral("Fiskalni fajl \"%1\" drajver još nije preuzeo. Novi fajl nije upisan.").arg(putanja);
}

QString imeFajla(const PosPodesavanja& p, const QString& brojFajla, QString* poruka) {
    const qsizetype mesto = p.fajl.indexOf(kPlaceholder, 0, Qt::CaseInsensitive);
    if (mesto < 0) {
        *poruka = QStringLiteral("Putanja za fiskalne fajlove \"%1\" nema oznaku #broj#.").arg(p.fajl) + kNijeUpisan;
        return {};
    }
    // The number comes from the program (a register prefix and a document number); one that
    // would lead out of the folder names no file.
    if (brojFajla.isEmpty() || brojFajla.contains(QLatin1Char('/')) || brojFajla.contains(QLatin1Char('\\')) ||
        brojFajla == QLatin1String("..")) {
        *poruka = QStringLiteral("Oznaka \"%1\" ne može biti deo imena fiskalnog fajla.").arg(brojFajla) + kNijeUpisan;
        return {};
    }
    // A relative pattern is taken from the program's folder.
    const QString ime = QDir(Funkcije::uFolderu(QString())).absoluteFilePath(p.fajl.left(mesto) + brojFajla + ekstenzija(p.drajver));
    const QFileInfo fi(ime);
    if (!fi.dir().exists()) {
        *poruka = QStringLiteral("Folder \"%1\" za fiskalne fajlove ne postoji.").arg(fi.absolutePath()) + kNijeUpisan;
        return {};
    }
    return fi.absoluteFilePath();
}

QByteArray tekstRacuna(const QString& drajver, const QList<StavkaRacuna>& stavke, const QList<Uplata>& uplate,
                       QString* poruka) {
    try {
        const QString porez = kolonaDrajvera(QStringLiteral("porezi"), drajver, poruka);
        if (porez.isEmpty()) return {};
        const QString placanje = kolonaDrajvera(QStringLiteral("placanje"), drajver, poruka);
        if (placanje.isEmpty()) return {};
        const QString sqlPorez = QStringLiteral("SELECT %1 FROM porezi WHERE p_iznos = ? AND %1 <> ''").arg(porez);
        const QString sqlPlacanje = QStringLiteral("SELECT %1 FROM placanje WHERE p_id = ?").arg(placanje);
        QString t;
        for (const StavkaRacuna& s : stavke) {
            const QString oznaka = prva(sqlPorez, s.porez);
            if (oznaka.isEmpty()) {
                *poruka = QStringLiteral("Za stopu PDV-a %1% ne postoji oznaka poreza fiskalnog uređaja.").arg(stopa(s.porez)) +
                          kNijeUpisan;
                return {};
            }
            t += polje(s.naziv) + QLatin1Char('\t') + broj(s.kolicina, 3) + QLatin1Char('\t') + broj(s.cena, 2) +
                 QLatin1Char('\t') + broj(s.popust, 2) + QLatin1Char('\t') + polje(oznaka) + QStringLiteral("\r\n");
        }
        for (const Uplata& u : uplate) {
            const QString sifra = prva(sqlPlacanje, u.placanjeId);
            if (sifra.isEmpty()) {
                *poruka = QStringLiteral("Za način plaćanja %1 ne postoji šifra fiskalnog uređaja.").arg(u.placanjeId) +
                          kNijeUpisan;
                return {};
            }
            t += polje(sifra) + QLatin1Char('\t') + broj(u.iznos, 2) + QStringLiteral("\r\n");
        }
        return t.toUtf8();
    } catch (const GreskaIzuzetak& e) {
        *poruka = QString::fromUtf8(e.what()) + kNijeUpisan;
        return {};
    }
}

QString periodicniIzvestaj(const QDate& od, const QDate& doDatuma) {
    const QString f = QStringLiteral("ddMMyy");
    return kPeriodicniIzvestaj + QLatin1Char('\t') + od.toString(f) + QLatin1Char('\t') + doDatuma.toString(f);
}

FiskalniRezultat pisi(const PosPodesavanja& p, const QString& brojFajla, const QByteArray& sadrzaj) {
    FiskalniRezultat r;
    const QString cilj = imeFajla(p, brojFajla, &r.poruka);
    if (cilj.isEmpty()) return r;
    // Written beside the target under a work name of its own and given the target's name in
    // one step that fails when the name is taken: another till writing at the same moment
    // never shares the work file, and a file the driver has not taken is never replaced.
    const UpisFajla::Rezultat u = UpisFajla::napravi(cilj, sadrzaj);
    switch (u.ishod) {
    case UpisFajla::Ishod::Upisan:
        r.ok = true;
        r.putanja = cilj;
        break;
    case UpisFajla::Ishod::Postoji:
        r.postoji = true;
        r.poruka = porukaNijePreuzet(cilj);
        break;
    case UpisFajla::Ishod::Greska:
        r.poruka = QStringLiteral("Fajl \"%1\" ne može da se upiše: %2.").arg(cilj, u.razlog) + kNijeUpisan;
        break;
    }
    return r;
}

FiskalniRezultat pisiPozdrav(const PosPodesavanja& p) {
    return pisi(p, QStringLiteral("0000"), pozdrav(p.drajver, p.operater, p.lozinka));
}

FiskalniRezultat pisiRacun(const PosPodesavanja& p, const QString& brojFajla, const QList<StavkaRacuna>& stavke,
                           const QList<Uplata>& uplate) {
    if (p.drajver != kWingsFiskal) {
        FiskalniRezultat r = pisi(p, brojFajla, {});
        if (r.ok) r.poruka = kNepodrzanDrajverRacuna;
        return r;
    }
    FiskalniRezultat r;
    // The name first: a bad pattern is the message even when a label is missing too.
    if (imeFajla(p, brojFajla, &r.poruka).isEmpty()) return r;
    const QByteArray t = tekstRacuna(p.drajver, stavke, uplate, &r.poruka);
    if (!r.poruka.isEmpty()) return r;
    return pisi(p, brojFajla, t);
}

FiskalniRezultat pisiKomandu(const PosPodesavanja& p, const QString& brojFajla, const QString& komanda) {
    QString t = komanda;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return pisi(p, brojFajla, (t + QStringLiteral("\r\n")).toUtf8());
}

RacunDokumenta racunDokumenta(qint64 dokumentId) {
    RacunDokumenta r;
    QSqlQuery d = Sql::izvrsi(QStringLiteral("SELECT r.r_pref, d.d_broj FROM dokumenti d "
                                             "LEFT JOIN registratori r ON r.r_id = d.d_reg WHERE d.d_id = ?"),
                              {dokumentId});
    if (!Sql::sledeci(d)) return r;
    r.postoji = true;
    r.broj = d.value(0).toString() + d.value(1).toString();
    QSqlQuery s = Sql::izvrsi(QStringLiteral("SELECT a.a_naziv, i.i_kol, i.i_pcena, i.i_rab, i.i_por FROM izlaz i "
                                             "LEFT JOIN artikli a ON a.a_id = i.i_art WHERE i.i_dok = ? ORDER BY i.rowid"),
                              {dokumentId});
    while (Sql::sledeci(s))
        r.stavke << StavkaRacuna{s.value(0).toString(), s.value(1).toDouble(), s.value(2).toDouble(), s.value(3).toDouble(),
                                 s.value(4).toDouble()};
    QSqlQuery u = Sql::izvrsi(
        QStringLiteral("SELECT d_idplac, d_vred FROM dokplac WHERE d_iddok = ? AND d_vred <> 0 ORDER BY rowid"), {dokumentId});
    while (Sql::sledeci(u)) r.uplate << Uplata{u.value(0).toLongLong(), u.value(1).toDouble()};
    return r;
}

}  // namespace Pos
