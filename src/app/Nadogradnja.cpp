#include "app/Nadogradnja.h"

#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace Nadogradnja {

namespace {
const QString kNovRed = QStringLiteral("\r\n");
const QString kZaglavlje = QStringLiteral("[upgrade:");
}  // namespace

QString brojIzZaglavlja(const QString& red) { return red.mid(9, 14); }

double vrednost(const QString& brojTekst) { return JetCompat::vbVal(brojTekst.toUtf8().constData()); }

Procitano procitaj(const QString& tekst, double poslednji) {
    // CR LF, LF and a CR alone each end a line.
    QString t = tekst;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList redovi = t.split(QLatin1Char('\n'));
    Procitano rez;
    int i = 0;
    const int n = redovi.size();
    while (i < n) {
        const QString& red = redovi[i++];
        if (!red.contains(kZaglavlje)) continue;
        Blok b;
        b.broj = brojIzZaglavlja(red);
        if (!(poslednji < vrednost(b.broj))) continue;
        while (i < n && redovi[i] != QLatin1String("[desc]")) ++i;
        bool potpun = i < n;
        if (potpun) {
            ++i;
            while (i < n && redovi[i] != QLatin1String("[begin]")) b.opis += redovi[i++] + kNovRed;
            potpun = i < n;
        }
        if (potpun) {
            ++i;
            while (i < n && redovi[i] != QLatin1String("[end]")) {
                if (!redovi[i].trimmed().isEmpty()) b.komande << redovi[i];
                ++i;
            }
            potpun = i < n;
            ++i;
        }
        if (potpun)
            rez.blokovi << b;
        else
            rez.nedovrseni << b.broj;
    }
    return rez;
}

QString pitanje(const QList<Blok>& blokovi) {
    QString t = QStringLiteral("Od poslednje nadogradnje potrebno je nadograditi: ") + kNovRed;
    for (const Blok& b : blokovi) {
        t += QStringLiteral("Nadogradnja : ") + kNovRed + b.broj + kNovRed + QStringLiteral("Opis : ") + kNovRed +
             b.opis + QStringLiteral("Komanda : ") + kNovRed;
        for (const QString& k : b.komande) t += k + kNovRed;
        t += kNovRed;
    }
    t += kNovRed + QStringLiteral("Da li želite da izvršite navedene nadogradnje?");
    return t;
}

QString poslednjiPrimenjen() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_upgrade FROM procesi"));
    bool imaRedova = false;
    QString najveci;
    double najvecaVrednost = 0;
    while (q.next()) {
        const QString broj = q.value(0).isNull() ? QStringLiteral("0") : q.value(0).toString();
        const double v = vrednost(broj);
        if (!imaRedova || v > najvecaVrednost) {
            najveci = broj;
            najvecaVrednost = v;
        }
        imaRedova = true;
    }
    return najveci;
}

bool upravljaTransakcijom(const QString& komanda) {
    // The first word, after blanks and block comments.
    qsizetype i = 0;
    const qsizetype n = komanda.size();
    for (;;) {
        while (i < n && komanda.at(i).isSpace()) ++i;
        if (komanda.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype kraj = komanda.indexOf(QLatin1String("*/"), i + 2);
            if (kraj < 0) return false;
            i = kraj + 2;
            continue;
        }
        break;
    }
    qsizetype j = i;
    while (j < n && (komanda.at(j).isLetter() || komanda.at(j) == QLatin1Char('_'))) ++j;
    static const QStringList kZabranjene = {
        QStringLiteral("COMMIT"),    QStringLiteral("END"),     QStringLiteral("ROLLBACK"),
        QStringLiteral("BEGIN"),     QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
        QStringLiteral("ATTACH"),    QStringLiteral("DETACH"),  QStringLiteral("VACUUM")};
    return kZabranjene.contains(komanda.mid(i, j - i).toUpper());
}

namespace {
// The greatest number another instance recorded, by value; 0 when none did.
double najveciKodDrugih() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_upgrade FROM procesi WHERE p_id <> ? AND p_upgrade IS NOT NULL"),
                              {Promenljive::ProcesID});
    double najveci = 0;
    while (q.next()) najveci = qMax(najveci, vrednost(q.value(0).toString()));
    return najveci;
}
}  // namespace

int primeni(const QList<Blok>& blokovi, Procedura& p) {
    int primenjeno = 0;
    // The process row records the greatest number applied, so a block that comes later in
    // the file with a smaller number is never offered again.
    QString najveci;
    double najvecaVrednost = 0;
    for (const Blok& b : blokovi) {
        const double broj = vrednost(b.broj);
        const bool veci = najveci.isEmpty() || broj > najvecaVrednost;
        const QString zapis = veci ? b.broj : najveci;
        bool primenjen = false;
        // The whole block, its log lines and its record stand or fall together.
        const bool uspeh = p.upis([&] {
            // Read again inside the block's transaction: an instance that started together
            // with this one may have applied the block since the file was read.
            if (najveciKodDrugih() >= broj) return;
            for (const QString& komanda : b.komande) {
                if (upravljaTransakcijom(komanda))
                    throw GreskaIzuzetak(BrojGreske::GreskaUKomandi,
                                         QStringLiteral("Nadogradnja ") + b.broj +
                                             QStringLiteral(" ne sme da završi ni da započne transakciju: ") + komanda);
                const int izmenjeno = Sql::promeni(komanda);
                Funkcije::UpisiLog(QStringLiteral("Upgrade: ") + komanda + QStringLiteral(", records affected ") +
                                   QString::number(izmenjeno));
            }
            Sql::izvrsi(QStringLiteral("UPDATE procesi SET p_upgrade = ?, p_upgradetext = '' WHERE p_id = ?"),
                        {zapis, Promenljive::ProcesID});
            primenjen = true;
        });
        if (!uspeh) break;
        if (!primenjen) continue;
        if (veci) {
            najveci = b.broj;
            najvecaVrednost = broj;
        }
        ++primenjeno;
    }
    return primenjeno;
}

void izvrsi(const QString& putanjaFajla, Procedura& p) {
    QString poslednji;
    p.korak([&] { poslednji = poslednjiPrimenjen(); });
    if (!QFileInfo(putanjaFajla).isFile()) return;
    QString tekst;
    if (!p.korak([&] {
            QFile f(putanjaFajla);
            if (!f.open(QIODevice::ReadOnly))
                throw GreskaIzuzetak(BrojGreske::NemaFajla, QStringLiteral("Fajl ne može da se pročita: ") + putanjaFajla);
            tekst = QString::fromUtf8(f.readAll());
        }))
        return;
    const Procitano procitano = procitaj(tekst, vrednost(poslednji));
    Dijalozi& d = Dijalozi::tekuci();
    for (const QString& broj : procitano.nedovrseni)
        d.poruka(QStringLiteral("Nadogradnja ") + broj +
                 QStringLiteral(" nije potpuna (fajl ravoupgrade.ini se završava pre njenog kraja) i neće se izvršiti."));
    if (procitano.blokovi.isEmpty()) return;
    if (d.poruka(pitanje(procitano.blokovi), Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da) return;
    // A rejected statement is always shown here, whatever the caller hides.
    Procedura upgrade(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load"), OblikGreske::Obavestenje);
    primeni(procitano.blokovi, upgrade);
}

}  // namespace Nadogradnja
