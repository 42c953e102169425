// The document editor's save, linked-documents and linking buttons.
#include "documents/frmDokument.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "documents/Izbor.h"
#include "documents/ModelDokumenata.h"
#include "documents/ModelStavki.h"
#include "documents/Snimanje.h"
#include "documents/SnimljenDokument.h"
#include "documents/frmRegistratori.h"
#include "stock/Kartica.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <limits>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTime>

namespace P = Promenljive;

void frmDokument::cmdSnimi_Click() {
    Procedura p(QStringLiteral("frmDokument"), QStringLiteral("cmdSnimi_Click"));
    // What the editor hands over: the row being edited stored, the header boxes read and
    // checked (each refusal said in its box).
    const std::optional<Urednik::StanjeDokumenta> s = zaSnimanje();
    if (!s) return;
    const QString vreme = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    QString odbijeno;
    QWidget* polje = nullptr;
    std::function<void()> upis, unapred;
    QString snimljenBroj;
    Snimanje::Rezultat rezultat;
    if (radniNalog()) {
        Snimanje::RadniNalog n;
        n.mod = s->mod;
        n.nalogId = s->dokumentId;
        n.verzija = s->verzija;
        n.registar = s->profil.registratorId;
        n.partner = s->partnerId;
        n.broj = s->broj;
        if (s->novi()) n.predlozeniBroj = s->predlozeniBroj;
        n.otvoren = s->datum;
        n.zatvoren = s->rokDatum;
        n.proizvod = s->proizvodId;
        n.sastavnica = s->sastavnicaId;
        n.sastavnicaNedostajala = s->sastavnicaNedostaje;
        n.nedostajalo = s->nedostajalo;
        n.kolicina = s->planKolicina;
        n.napomena = s->napomena;
        n.vreme = vreme;
        if (!p.korak([&] { odbijeno = Snimanje::proveriNalog(n); })) return;
        polje = n.partner <= 0 ? static_cast<QWidget*>(ComboPar)
                : n.proizvod <= 0 ? static_cast<QWidget*>(cbValuta)
                : n.sastavnica <= 0 ? static_cast<QWidget*>(ComboMag)
                                    : static_cast<QWidget*>(Text1[3]);
        upis = [n, &rezultat, &snimljenBroj] {
            const Snimanje::RezultatNaloga r = Snimanje::snimiNalog(n);
            snimljenBroj = r.broj;
            rezultat.id = r.nalog;
        };
        unapred = [n] { Snimanje::procitajUnapred(n); };
    } else {
        Snimanje::Zaglavlje z;
        z.mod = s->mod;
        z.stariId = s->dokumentId;
        z.verzija = s->verzija;
        z.registar = s->profil.registratorId;
        z.rob = s->profil.roba;
        z.datum = s->datum;
        z.datum2 = s->datum2;
        z.rok = s->rokPlacanja;
        z.magacin = s->magacinId;
        z.partner = s->partnerId;
        z.valuta = s->valutaId;
        if (s->tipPdvIzabran) z.tipPdv = s->tipPdvId;
        // The rate as the editor read it, in a text that reads back to the same number.
        z.kurs = QString::number(s->kurs, 'g', 17);
        z.devizneCene = s->devizneCene;
        z.broj = s->broj;
        z.broj2 = s->broj2;
        if (s->novi()) z.predlozeniBroj = s->predlozeniBroj;
        z.napomena = s->napomena;
        z.uvozOsn = s->uvozOsnovica;
        z.uvozPdv = s->uvozPdv;
        z.cenovnik = s->cenovnikId;
        z.upisCena = s->upisCena;
        z.vreme = vreme;
        z.nedostajalo = s->nedostajalo;
        z.stavkiUMrezi = model1_->redovaSaBrojem(int(model1_->polja().indexOf(QStringLiteral("KOLIČINA"))));
        if (!p.korak([&] { odbijeno = Snimanje::proveri(z); })) return;
        polje = z.partner <= 0 ? static_cast<QWidget*>(ComboPar)
                : z.magacin <= 0 ? static_cast<QWidget*>(ComboMag)
                : odbijeno.contains(QStringLiteral("cenovnik")) ? static_cast<QWidget*>(ComboCen)
                : odbijeno.contains(QStringLiteral("Rok")) ? static_cast<QWidget*>(Text1[1])
                                                           : static_cast<QWidget*>(Text1[2]);
        upis = [z, &rezultat, &snimljenBroj] {
            rezultat = Snimanje::snimi(z);
            snimljenBroj = rezultat.broj;
        };
        unapred = [z] { Snimanje::procitajUnapred(z); };
    }
    if (!odbijeno.isEmpty()) {
        poruka(odbijeno);
        if (polje) polje->setFocus();
        return;
    }
    // A refusal found inside the write (the document changed or deleted meanwhile, what it
    // names deleted) rolls the write back and is said in its own words.
    // The cards the save's walk goes over are read first, without holding other instances.
    const bool snimljeno = Snimanje::upisiIzUrednika(p, upis, odbijeno, unapred);
    // A failed write leaves the editor as typed and the old document as it was.
    if (!snimljeno) {
        if (!odbijeno.isEmpty()) poruka(odbijeno);
        return;
    }
    if (const QString b = Snimanje::porukaDrugiBroj(s->broj, snimljenBroj); !b.isEmpty()) poruka(b);
    if (!rezultat.obavestenje.isEmpty()) poruka(rezultat.obavestenje);
    Zalihe::javiGranice(rezultat.bezRavnoteze);
    const bool nov = s->novi();
    istovari();
    SnimljenDokument::objavi(s->profil.registratorId, nov, rezultat.id);
}

void frmDokument::cmdPovezaniDok_Click() {
    Procedura p(QStringLiteral("frmDokument"), QStringLiteral("cmdPovezaniDok_Click"));
    if (stanje_.novi()) return;
    QString tekst;
    if (!p.korak([&] { tekst = Izbor::pregledVezanih(stanje_.dokumentId); })) return;
    if (!tekst.isEmpty()) poruka(tekst);
}

void frmDokument::cmdVezivanje_Click() {
    if (const QString odbijeno = Izbor::zapocniVezivanje(stanje_.mod); !odbijeno.isEmpty()) {
        poruka(odbijeno);
        return;
    }
    // The receipt the pick links to, as this editor read it.
    P::DokumentID = stanje_.dokumentId;
    P::DokumentVerzija = stanje_.verzija;
    // The editor steps aside with everything entered; the registers window picks.
    if (auto* okvir = qobject_cast<QMdiSubWindow*>(parentWidget()))
        okvir->hide();
    else
        hide();
    if (frmRegistratori* r = frmRegistratori::instanca()) r->sluziIzboru();
}
