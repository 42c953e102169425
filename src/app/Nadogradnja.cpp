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
#include <memory>
#include <sqlite3.h>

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
    while (Sql::sledeci(q)) {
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

namespace {

// Refuses, while a block's statements are compiled, every action that would end, start or
// step outside the block's transaction. SQLite asks this for each statement it compiles,
// whatever text led to it.
int zabrani(void* nadjena, int radnja, const char*, const char*, const char*, const char*) {
    switch (radnja) {
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        *static_cast<bool*>(nadjena) = true;
        return SQLITE_DENY;
    default: return SQLITE_OK;
    }
}

// VACUUM has no action of its own for the check above: a compiled statement is VACUUM when
// its first word is, past the blanks, semicolons and comments SQLite skipped before it.
bool jeVacuum(const char* p, const char* kraj) {
    for (;;) {
        while (p < kraj && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\f' || *p == '\r' || *p == ';')) ++p;
        if (kraj - p >= 2 && p[0] == '-' && p[1] == '-') {
            while (p < kraj && *p != '\n') ++p;
        } else if (kraj - p >= 2 && p[0] == '/' && p[1] == '*') {
            const char* z = p + 2;
            while (z + 1 < kraj && !(z[0] == '*' && z[1] == '/')) ++z;
            p = z + 1 < kraj ? z + 2 : kraj;
        } else {
            break;
        }
    }
    const char* k = p;
    while (k < kraj && ((*k >= 'A' && *k <= 'Z') || (*k >= 'a' && *k <= 'z') || *k == '_')) ++k;
    return QByteArray(p, int(k - p)).toUpper() == "VACUUM";
}

enum class Ishod { Uradjeno, Zabranjena, Greska };

// Compiles the text statement by statement, as SQLite splits it, checking each; runs each
// checked statement when izvrsi is set, adding the rows it changed itself (not those of
// its triggers). Stops at the first statement refused or failing (its error in greska).
Ishod prodji(sqlite3* h, const QByteArray& tekst, bool izvrsi, qint64* izmenjeno, Greska* greska) {
    const char* p = tekst.constData();
    const char* const kraj = p + tekst.size();
    while (p < kraj) {
        bool zabranjena = false;
        sqlite3_set_authorizer(h, zabrani, &zabranjena);
        sqlite3_stmt* st = nullptr;
        const char* ostatak = nullptr;
        const int rc = sqlite3_prepare_v2(h, p, int(kraj - p), &st, &ostatak);
        sqlite3_set_authorizer(h, nullptr, nullptr);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> cuvar(st, sqlite3_finalize);
        const char* sledeca = ostatak ? ostatak : kraj;
        if (zabranjena || (st && jeVacuum(p, sledeca))) return Ishod::Zabranjena;
        if (rc != SQLITE_OK) {
            if (greska) *greska = Sql::greskaVeze(h);
            return Ishod::Greska;
        }
        p = sledeca;
        if (!st || !izvrsi) continue;  // only blanks or comments were left
        const sqlite3_int64 pre = sqlite3_total_changes64(h);
        int korak = SQLITE_ROW;
        while (korak == SQLITE_ROW) korak = sqlite3_step(st);
        if (korak != SQLITE_DONE) {
            if (greska) *greska = Sql::greskaVeze(h);
            return Ishod::Greska;
        }
        if (izmenjeno && sqlite3_total_changes64(h) != pre) *izmenjeno += sqlite3_changes64(h);
    }
    return Ishod::Uradjeno;
}

}  // namespace

bool upravljaTransakcijom(const QString& komanda) {
    Baza::proveriOtvorenu();
    return prodji(Baza::rucka(), komanda.toUtf8(), false, nullptr, nullptr) == Ishod::Zabranjena;
}

namespace {
// The greatest number another instance recorded, by value; 0 when none did.
double najveciKodDrugih() {
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT p_upgrade FROM procesi WHERE p_id <> ? AND p_upgrade IS NOT NULL"),
                              {Promenljive::ProcesID});
    double najveci = 0;
    while (Sql::sledeci(q)) najveci = qMax(najveci, vrednost(q.value(0).toString()));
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
                // The statements run on the handle itself, each one checked as SQLite compiles it.
                Baza::proveriOtvorenu();
                qint64 izmenjeno = 0;
                Greska greska;
                switch (prodji(Baza::rucka(), komanda.toUtf8(), true, &izmenjeno, &greska)) {
                case Ishod::Zabranjena:
                    throw GreskaIzuzetak(BrojGreske::GreskaUKomandi,
                                         QStringLiteral("Nadogradnja ") + b.broj +
                                             QStringLiteral(" ne sme da završi ni da započne transakciju: ") + komanda);
                case Ishod::Greska: throw GreskaIzuzetak(greska);
                case Ishod::Uradjeno: break;
                }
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
