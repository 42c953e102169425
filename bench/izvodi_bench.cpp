// The bank statement editor on a large firm's database: opening it for a new and for a
// stored statement in a register of 2,500 statements, choosing the partner with 10,000
// card entries (the description list), and saving a 200-item statement (with the
// register's running balance). Prints each figure beside its bare statements on a fresh
// connection (no assertion on a time). Arguments: documents, goods lines, articles.
#include "Firma.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "finance/Izvodi.h"
#include "finance/frmIzvodDok.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <cstdio>

namespace P = Promenljive;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    const qint64 registar = Sql::vrednost(QStringLiteral("SELECT r_id FROM registratori WHERE r_pref = 'BI'")).toLongLong();
    const qint64 partner = Sql::vrednost(QStringLiteral("SELECT k_par FROM kartice GROUP BY k_par ORDER BY count(*) DESC LIMIT 1"))
                               .toLongLong();
    std::printf("Izvodi: %lld izvoda u registratoru, partner %lld sa %lld stavki kartice, %lld partnera\n",
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM izvodi WHERE i_reg = ?"), {registar}).toLongLong(), partner,
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM kartice WHERE k_par = ?"), {partner}).toLongLong(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toLongLong());

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmIzvodDok::registruj();
    P::RegID = QString::number(registar);
    P::RegGrupa = QStringLiteral("fin");

    // Opening: a new statement (the partner list and the rate), the working table emptied.
    const double novMs = Firma::najboljeMs(5, [&] {
        RegistarProzora::istovari(QStringLiteral("frmIzvodDok"));
        P::Mod = QStringLiteral("new");
        P::SledeciBroj = 2500;
        RegistarProzora::prikazi(QStringLiteral("frmIzvodDok"));
        Firma::procitajPrviEkran(*frmIzvodDok::instanca()->modelStavki());
    });
    const double novGolo = Firma::goloMs(QStringLiteral("SELECT p_id, p_naziv FROM partneri ORDER BY p_naziv"));
    Firma::ispisi("otvaranje novog izvoda", novMs, novGolo, "<= 100");

    // Choosing the partner with 10,000 entries: the description list filled.
    frmIzvodDok* f = frmIzvodDok::instanca();
    const int pos = Izvodi::pozicija(f->partneri(), partner);
    const double izborMs = Firma::najboljeMs(5, [&] {
        f->Combo1->setCurrentIndex(-1);
        f->Combo1->setCurrentIndex(pos);
    });
    std::printf("  spisak dokumenata: %d redova\n", f->Combo2->count());
    const DeoUpita spisak = Izvodi::upitDokumenata(partner);
    const double izborGolo = Firma::goloMs(spisak.sql, spisak.vrednosti);
    if (const qsizetype golih = Firma::goliRedovi(spisak.sql, spisak.vrednosti).size(),
        programa = Izvodi::dokumenti(partner).size();
        golih != programa)
        Firma::neslaganje(QStringLiteral("spisak dokumenata partnera: golo %1 redova, program %2").arg(golih).arg(programa));
    Firma::ispisi("izbor partnera sa 10.000 stavki kartice", izborMs, izborGolo, "<= 100");

    // Saving a 200-item statement, new, each save in one write: the median of 9.
    RegistarProzora::istovari(QStringLiteral("frmIzvodDok"));
    QList<double> v;
    qint64 poslednji = 0;
    for (int i = 0; i < 9; ++i) {
        {
            Transakcija t;
            Izvodi::ucitajStavke(0);
            for (int s = 0; s < 200; ++s)
                Izvodi::dodaj({partner + s % 50, QDate(2024, 12, 30), QStringLiteral("Uplata %1").arg(s), QStringLiteral("0"),
                               QString::number(100 + s), QStringLiteral("1"), QString()});
            t.potvrdi();
        }
        Izvodi::Snimak s;
        s.registar = registar;
        s.broj = QString::number(3000 + i);
        s.datum = QDate(2024, 12, 30);
        s.vreme = QStringLiteral("12:00:00");
        v << Firma::najboljeMs(1, [&] {
            Transakcija t;
            poslednji = Izvodi::snimi(s).id;
            t.potvrdi();
        });
    }
    std::sort(v.begin(), v.end());
    // The bare writes: the header, 200 entries from the working table, the totals, and the
    // chain as one statement per statement of the register.
    const QString tmp = Izvodi::tmpkar();
    QList<Firma::GolaNaredba> gole = {
        {QStringLiteral("INSERT INTO izvodi (i_id, i_broj, i_dat, i_reg, i_proc) VALUES (9999999, 9999, '2024-12-30', ?, 1)"),
         {registar}},
        {QStringLiteral("INSERT INTO kartice (k_izvod, k_par, k_dat, k_val, k_vre, k_kurs, k_opis, k_duguje, k_potrazuje, k_nap) "
                        "SELECT 9999999, t_par, t_dat, t_val, '12:00:00', t_kurs, t_opis, t_duguje, t_potrazuje, t_nap FROM ") +
             tmp,
         {}},
        {QStringLiteral("UPDATE izvodi SET i_duguje = (SELECT total(k_duguje) FROM kartice WHERE k_izvod = 9999999), "
                        "i_potrazuje = (SELECT total(k_potrazuje) FROM kartice WHERE k_izvod = 9999999) WHERE i_id = 9999999"),
         {}},
    };
    {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT i_id FROM izvodi WHERE i_reg = ? ORDER BY i_broj, i_id"), {registar});
        int n = 0;
        while (Sql::sledeci(q))
            gole << Firma::GolaNaredba{QStringLiteral("UPDATE izvodi SET i_pre = ?, i_nov = ? WHERE i_id = ?"),
                                       {double(n), double(n + 1), q.value(0).toLongLong()}},
                ++n;
    }
    const QList<Firma::GolaNaredba> vracanje = {{QStringLiteral("DELETE FROM kartice WHERE k_izvod = 9999999"), {}},
                                                {QStringLiteral("DELETE FROM izvodi WHERE i_id = 9999999"), {}}};
    const double snimanjeGolo = Firma::goloUpisMs(gole, vracanje, 5);
    std::printf("  snimanje: medijana %.1f ms, najduže %.1f ms (%lld izvoda u lancu)\n", v.at(v.size() / 2), v.last(),
                Sql::vrednost(QStringLiteral("SELECT count(*) FROM izvodi WHERE i_reg = ?"), {registar}).toLongLong());
    Firma::ispisi("snimanje izvoda od 200 stavki, medijana", v.at(v.size() / 2), snimanjeGolo, "<= 60");

    // Opening the last saved statement for a change: its 200 entries into the working table.
    P::PozicijaReda = 0;
    const double izmenaMs = Firma::najboljeMs(5, [&] {
        RegistarProzora::istovari(QStringLiteral("frmIzvodDok"));
        P::Mod = QStringLiteral("new");
        RegistarProzora::prikazi(QStringLiteral("frmIzvodDok"));
        Transakcija t;
        Izvodi::ucitajStavke(poslednji);
        t.potvrdi();
        Firma::procitajPrviEkran(*frmIzvodDok::instanca()->modelStavki());
    });
    Firma::ispisi("otvaranje izvoda od 200 stavki", izmenaMs,
                  novGolo + Firma::goloMs(QStringLiteral("SELECT * FROM kartice WHERE k_izvod = ?"), {poslednji}), "<= 100");

    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return Firma::izlaz();
}
