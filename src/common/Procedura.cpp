#include "common/Procedura.h"

#include "common/Dijalozi.h"

namespace {
const QString kNovRed = QStringLiteral("\r\n");
}

bool prikaziGresku(const Greska& g, OblikGreske oblik, const QString& procedura, const QString& modul) {
    using D = Dijalozi::Dugmad;
    using O = Dijalozi::Odgovor;
    Dijalozi& d = Dijalozi::tekuci();
    const QString broj = QString::number(g.broj);
    switch (oblik) {
    case OblikGreske::Dugi: {
        const QString tekst = QStringLiteral("Greška u proceduri: ") + procedura + kNovRed +
                              QStringLiteral("u modulu: ") + modul + kNovRed + broj + QStringLiteral(": ") + g.opis +
                              kNovRed + QStringLiteral(" Da li želite da nastavite?");
        return d.poruka(tekst, D::DaNe, QStringLiteral("Greška ") + broj) == O::Da;
    }
    case OblikGreske::Kratki:
        return d.poruka(QStringLiteral("Greška : ") + broj + QLatin1Char(' ') + g.opis + kNovRed +
                            QStringLiteral("Da li želite da nastavite?"),
                        D::DaNe) == O::Da;
    case OblikGreske::KratkiBezBroja:
        return d.poruka(g.opis + kNovRed + QStringLiteral("Da li želite da nastavite?"), D::DaNe) == O::Da;
    case OblikGreske::Obavestenje:
        d.poruka(broj + QLatin1Char(' ') + g.opis, D::OK);
        return true;
    case OblikGreske::ObavestenjeCrta:
        d.poruka(broj + QStringLiteral(" - ") + g.opis, D::OK);
        return true;
    case OblikGreske::ObavestenjeSpojeno:
        if (g.broj != 438) d.poruka(broj + g.opis, D::OK);
        return true;
    case OblikGreske::ObavestenjeGreska:
        d.poruka(QStringLiteral("Greška : ") + broj + QLatin1Char(' ') + g.opis, D::OK);
        return true;
    case OblikGreske::Opis:
        d.poruka(g.opis, D::OK);
        return true;
    case OblikGreske::OpisPaKraj:
        d.poruka(g.opis, D::OK);
        return false;
    }
    return true;
}

bool Procedura::obradi(const Greska& g) {
    ++brojGresaka_;
    if (tihi_.contains(g.broj)) return true;
    // A statement the user stopped (Esc while a report was made) ends the procedure without a
    // box, once its write has rolled back.
    if (g.broj == BrojGreske::Prekid && Transakcija::dubina() == 0) {
        kraj_ = true;
        return false;
    }
    // A step that fails while a write is open is one of that write's statements: the write
    // fails and rolls back, and its own box comes after the rollback. A box shown here would
    // wait under the write lock, and "Yes" would go on with half a write.
    if (Transakcija::dubina() > 0) {
        kraj_ = true;
        throw GreskaIzuzetak(g);
    }
    const bool samoOpis = g.bezNastavka || (g.zauzeta && zauzetaOpisom_);
    if (!prikaziGresku(g, samoOpis ? OblikGreske::OpisPaKraj : oblik_, ime_, modul_)) kraj_ = true;
    return !kraj_;
}
