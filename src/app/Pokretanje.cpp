#include "app/Pokretanje.h"

#include "common/UpisFajla.h"

#include "app/Ciscenje.h"
#include "app/Podesavanja.h"
#include "app/Procesi.h"
#include "stock/Indeksi.h"
#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/Sema.h"
#include "data/Ugradjeno.h"
#include "rates/Kursevi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace P = Promenljive;

namespace {

// Memory the program frees stays with it for the next long read, up to the sizes glibc's own
// adjustment grows to (a block up to 32 MB from the heap, 64 MB of it kept free at its top).
// Left at its start (a block over 128 KB mapped apart and given back when freed), a sort or a
// list's rows asked the system for fresh pages at each read: on a virtual machine each page's
// first touch costs microseconds, which made the first type-ahead after a start half again
// as long as its statement.
void zadrziOslobodjenuMemoriju() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace

namespace Pokretanje {

QString programFolder() {
    QString folder = qEnvironmentVariable("RAVO_HOME");
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral(".local/share/ravo"));
    folder = QDir(folder).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

void instaliraj(const QString& folder) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("db")))
        throw GreskaIzuzetak(75, QStringLiteral("Folder ne može da se napravi: ") + dir.filePath(QStringLiteral("db")));
    const QString baza = dir.filePath(QStringLiteral("db/ravo.db"));
    // Made whole under a name of its own and then put in place: another instance starting at
    // the same moment either finds the finished file or has just made it, which is as good.
    if (!QFileInfo::exists(baza)) {
        try {
            Baza::napravi(baza);
        } catch (const GreskaIzuzetak&) {
            if (!QFileInfo::exists(baza)) throw;
        }
    }
    const QString pomoc = dir.filePath(QStringLiteral("help/help.html"));
    if (!QFileInfo::exists(pomoc)) {
        dir.mkpath(QStringLiteral("help"));
        // Put in place whole, and only where no file is: one that another instance starting at
        // the same moment put there first is as good.
        const UpisFajla::Rezultat u = UpisFajla::napravi(pomoc, Ugradjeno::stranaPomoci());
        if (u.ishod == UpisFajla::Ishod::Greska) throw GreskaIzuzetak(75, UpisFajla::porukaNijeUpisan(pomoc, u.razlog));
    }
}

}  // namespace Pokretanje

namespace Funkcije {

bool Inicijalizacija() {
    // Every failure is a notice; the sequence always goes on to the main window.
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("Inicijalizacija"), OblikGreske::Obavestenje);
    zadrziOslobodjenuMemoriju();
    P::PrvoPokretanje = false;
    P::ProcesID = 0;
    if (P::ProgramFolder.isEmpty()) P::ProgramFolder = Pokretanje::programFolder();
    Podesavanja::postaviPodrazumevane(P::ProgramFolder);

    p.korak([&] { Pokretanje::instaliraj(P::ProgramFolder); });

    const QString ini = uFolderu(QStringLiteral("ravo.ini"));
    if (QFileInfo::exists(ini))
        Podesavanja::citaj(ini, p);
    else
        p.korak([&] { Podesavanja::pisi(ini); });

    p.korak([&] {
        QString putanja = Baza::putanjaIzVeze(P::ConnString);
        if (putanja.isEmpty())
            throw GreskaIzuzetak(BrojGreske::Neodredjena,
                                 QStringLiteral("ConnString ne navodi fajl baze (Dbq=): ") + P::ConnString);
        if (QFileInfo(putanja).isRelative()) putanja = uFolderu(putanja);
        // Held for the instance's whole life; while another instance compacts the database
        // or splits the business year, the start waits for it to finish.
        if (QFileInfo::exists(putanja) && !Procesi::zauzmiBazu(putanja, Procesi::cekanjeNaBazu()))
            throw GreskaIzuzetak(BrojGreske::Neodredjena,
                                 QStringLiteral("Baza podataka %1 je zauzeta: drugi pokrenuti program RAVO je pakuje "
                                                "ili razdvaja poslovnu godinu. Pokrenite RAVO ponovo kada završi.")
                                     .arg(putanja));
        Baza::otvori(putanja);
    });

    // A database made by an earlier version gets what the delivered schema has added since
    // (columns with their values, views, triggers, indexes), and the stock computations'
    // indexes in place of the ones they replace.
    if (Baza::otvorena()) p.korak([&] { Sema::dopuni(); });
    if (Baza::otvorena()) p.korak([&] { Zalihe::napraviIndekse(); });
    // Every currency has a rate row, so that the rate window lists it.
    if (Baza::otvorena()) p.korak([&] { Kursevi::dajPrveRedove(); });

    // The start that finds exactly one process row is the first run; a count that
    // cannot be read counts as a first run too.
    P::PrvoPokretanje = true;
    p.korak([&] {
        const qint64 broj = Sql::vrednost(QStringLiteral("SELECT count(p_id) AS broj FROM procesi")).toLongLong();
        P::PrvoPokretanje = broj == 1;
    });

    if (p.korak([&] { P::ProcesID = Procesi::registruj(); })) {
        // Working tables without the lock that shows this instance alive would be dropped
        // by another instance's clean-up: no lock, no tables.
        bool zakljucan = false;
        p.korak([&] {
            zakljucan = Procesi::zakljucaj(Baza::putanja(), P::ProcesID);
            // The start ends here: the sentence alone, and no row of a start that never ran.
            if (!zakljucan) {
                Procesi::odjavi(P::ProcesID);
                throw GreskaIzuzetak(Greska{BrojGreske::Neodredjena,
                                            QStringLiteral("Brava procesa ne može da se postavi: ") +
                                                Procesi::putanjaBrave(Baza::putanja(), P::ProcesID) +
                                                QStringLiteral(". Program RAVO se ne pokreće."),
                                            true});
            }
        });
        if (!zakljucan) {
            Baza::zatvori();
            Procesi::oslobodiBazu();
            return false;
        }
        {
            p.korak([&] { Procesi::napraviTabele(P::ProcesID); });
            // Working tables an earlier version kept in the file for an instance that was
            // killed stay otherwise, and the program's own collation in their indexes makes
            // the file look damaged to other tools.
            p.korak([&] {
                Ciscenje::mrtvih(P::ProcesID, [](qint64 id) { return Procesi::jeZiv(Baza::putanja(), id); });
            });
            // Their lock files too: the tables go with their connections now, so no dead id is
            // found through them, and each killed instance would leave its file for good.
            p.korak([&] { Procesi::ukloniNapusteneBrave(Baza::putanja()); });
        }
    }

    UcitajAliase();
    return true;
}

void UcitajAliase() {
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("UcitajAliase"));
    struct Kolona {
        const char* polje;
        QString* globalna;
    };
    const Kolona kolone[] = {{"a_sif", &P::AliasSifra}, {"a_naziv", &P::AliasNaziv}, {"a_jm", &P::AliasJM},
                             {"a_ajm", &P::AliasAJM},   {"a_por", &P::AliasPorez},   {"a_memo", &P::AliasMemo},
                             {"a_vrs", &P::AliasVrsta}};
    QList<QPair<QString, QVariant>> redovi;
    if (!p.korak([&] {
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT polje, alias FROM aliasi WHERE tabela = 'artikli'"));
            while (Sql::sledeci(q)) redovi.append({q.value(0).toString(), q.value(1)});
        }))
        return;
    for (const Kolona& k : kolone) {
        for (const auto& [polje, alias] : redovi) {
            if (polje.compare(QLatin1String(k.polje), Qt::CaseInsensitive) != 0) continue;
            if (!p.korak([&] {
                    if (alias.isNull())
                        throw GreskaIzuzetak(94, QStringLiteral("Neispravna upotreba vrednosti Null"));
                    *k.globalna = alias.toString().toUpper();
                }))
                return;
            break;
        }
    }
}

namespace {
QString stranicaPomoci() { return uFolderu(QStringLiteral("help/help.html")); }
}  // namespace

void OtvoriPomoc() { Dijalozi::tekuci().otvoriFajlPridruzenim(stranicaPomoci()); }

void ZavrsiPokretanje() {
    // The page is offered, not asked for: whether a program took it, nothing is said.
    if (P::PrvoPokretanje) Dijalozi::tekuci().otvoriPridruzenim(stranicaPomoci());
}

}  // namespace Funkcije
