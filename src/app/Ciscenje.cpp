/*
 * Picks out working tables by what Procesi reads from their names, and drops them. The filtering
 * functions touch no data, so one table list can be counted, filtered and then dropped. The exit,
 * menu and start routines read that list in a procedure step, give up if the step fails, and leave
 * the dropping to obrisi. The silent removal in mrtvih takes no procedure and uses one transaction
 * instead.
 */
#include "app/Ciscenje.h"

#include "app/Procesi.h"
#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"

namespace Ciscenje {

namespace {
bool ziv(qint64 id) { return Procesi::jeZiv(Baza::putanja(), id); }
}  // namespace

int brojPrivremenih(const QStringList& tabele) {
    int n = 0;
    for (const QString& t : tabele)
        if (Procesi::jePrivremena(t)) ++n;
    return n;
}

QStringList svoje(const QStringList& tabele, qint64 id) {
    QStringList l;
    for (const QString& t : tabele)
        if (Procesi::pripada(t, id)) l << t;
    return l;
}

QStringList tudje(const QStringList& tabele, qint64 id, const JeZiv& jeZiv) {
    QStringList l;
    for (const QString& t : tabele) {
        if (!Procesi::jePrivremena(t)) continue;
        const auto v = Procesi::vlasnik(t);
        // With id 7, a table of 7 stays without jeZiv being asked, one of 9 stays only while 9
        // runs, and one without an owner falls through to the list.
        if (v && (*v == id || jeZiv(*v))) continue;
        l << t;
    }
    return l;
}

int obrisi(const QStringList& tabele, Procedura& p) {
    int n = 0;
    for (const QString& t : tabele) {
        bool uspeh = false;
        p.korak([&] {
            Sql::izvrsi(QStringLiteral("DROP TABLE ") + Sql::ime(t));
            // Reached only when the DROP went through, so a failed table is not counted even if
            // the loop goes on.
            uspeh = true;
        });
        if (uspeh) ++n;
        if (p.zavrsena()) break;
    }
    return n;
}

int mrtvih(qint64 id, const JeZiv& jeZiv) {
    QStringList mrtve;
    // tudje also lets ownerless tables through, so the owner is checked again here.
    for (const QString& t : tudje(Baza::tabele(), id, jeZiv))
        if (Procesi::vlasnik(t)) mrtve << t;
    if (mrtve.isEmpty()) return 0;
    Transakcija tr;
    // The list was read before the transaction began; IF EXISTS passes over a table another
    // instance has dropped since.
    for (const QString& t : mrtve) Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS ") + Sql::ime(t));
    tr.potvrdi();
    return int(mrtve.size());
}

void izlazno(Procedura& p) {
    QStringList tabele;
    if (!p.korak([&] { tabele = Baza::tabele(); })) return;
    obrisi(svoje(tabele, Promenljive::ProcesID), p);
}

void komanda() {
    Procedura p(QStringLiteral("frmMain"), QStringLiteral("mnuBrisanjeTMPTabela_Click"));
    QStringList tabele;
    if (!p.korak([&] { tabele = Baza::tabele(); })) return;
    const int n = obrisi(tudje(tabele, Promenljive::ProcesID, ziv), p);
    if (p.zavrsena()) return;
    Funkcije::InLog(QStringLiteral("Brisanje privremenih tabela"));
    Dijalozi::tekuci().poruka(QStringLiteral("Obrisano je ") + QString::number(n) +
                              QStringLiteral(" privremenih tabela."));
}

void pocetno(Procedura& p) {
    QStringList tabele;
    if (!p.korak([&] { tabele = Baza::tabele(); })) return;
    const int broj = brojPrivremenih(tabele);
    // Exactly 330 tables ask nothing, 331 do. The count includes tables of running instances, so
    // fewer may be dropped than the question names.
    if (broj <= kPrag) return;
    const QString pitanje =
        QStringLiteral("U bazi postoji ") + QString::number(broj) +
        QStringLiteral(" privremenih tabela. Privremene tabele utiču na performanse baze.") + QStringLiteral("\r\n") +
        QStringLiteral("Da li želite da obrišete privremene tabele (zahteva gašenje svih instanci programa osim ove)?");
    Dijalozi& d = Dijalozi::tekuci();
    if (d.poruka(pitanje, Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da) return;
    const int n = obrisi(tudje(tabele, Promenljive::ProcesID, ziv), p);
    d.poruka(QStringLiteral("Obrisano je ") + QString::number(n) +
             QStringLiteral(" privremenih tabela. Preporučljivo je da se uradi pakovanje baze."));
}

}  // namespace Ciscenje
