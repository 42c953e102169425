// The document editor's save, linked-documents and linking buttons.
#include "documents/frmDokument.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "documents/Izbor.h"
#include "documents/ModelDokumenata.h"
#include "documents/Snimanje.h"
#include "documents/frmRegistratori.h"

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

namespace {

// The closing steps once the editor has gone: the registers window lists the document,
// on the last row after a new one, on the remembered row after a change.
void posleSnimanja(bool nov) {
    frmRegistratori* r = frmRegistratori::instanca();
    if (!r) return;
    r->setEnabled(true);
    r->OsveziDokumente();
    ModelDokumenata* m = r->modelDokumenata();
    const int cilj = nov ? std::numeric_limits<int>::max() : int(P::PozicijaReda);
    while (cilj >= m->rowCount() && m->canFetchMore()) m->fetchMore();
    if (m->rowCount() > 0)
        r->DataGrid1->setCurrentIndex(m->index(std::clamp(cilj, 0, m->rowCount() - 1),
                                               std::max(0, r->DataGrid1->currentIndex().column())));
    P::PozicijaReda = 0;
    r->DataGrid1->setFocus();
}

}  // namespace

void frmDokument::cmdSnimi_Click() {
    Procedura p(QStringLiteral("frmDokument"), QStringLiteral("cmdSnimi_Click"));
    if (!sacuvajRed(p)) return;
    const QString vreme = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    QString odbijeno;
    QWidget* polje = nullptr;
    std::function<void()> upis;
    Snimanje::Rezultat rezultat;
    if (radniNalog()) {
        Snimanje::RadniNalog n;
        n.mod = stanje_.mod;
        n.nalogId = stanje_.dokumentId;
        n.registar = stanje_.profil.registratorId;
        n.partner = stanje_.partnerId;
        n.broj = Text1[0]->text();
        n.otvoren = DTPicker1->date();
        n.zatvoren = chkZatvoren->isChecked() ? DTPicker2->date() : QDate();
        n.proizvod = stanje_.proizvodId;
        n.sastavnica = stanje_.sastavnicaId;
        n.kolicina = Text1[3]->text();
        n.napomena = txtNap->toPlainText();
        n.vreme = vreme;
        if (!p.korak([&] { odbijeno = Snimanje::proveriNalog(n); })) return;
        polje = n.partner <= 0 ? static_cast<QWidget*>(ComboPar)
                : n.proizvod <= 0 ? static_cast<QWidget*>(cbValuta)
                : n.sastavnica <= 0 ? static_cast<QWidget*>(ComboMag)
                                    : static_cast<QWidget*>(Text1[3]);
        upis = [n] { Snimanje::snimiNalog(n); };
    } else {
        Snimanje::Zaglavlje z;
        z.mod = stanje_.mod;
        z.stariId = stanje_.dokumentId;
        z.registar = stanje_.profil.registratorId;
        z.rob = stanje_.profil.roba;
        z.datum = DTPicker1->date();
        z.datum2 = DTPicker2->date();
        z.rok = Text1[1]->text();
        z.magacin = stanje_.magacinId;
        z.partner = stanje_.partnerId;
        z.valuta = stanje_.valutaId;
        if (cbTipPDV->currentIndex() >= 0) z.tipPdv = stanje_.tipPdvId;
        z.kurs = Text1[2]->text();
        z.devizneCene = stanje_.devizneCene;
        z.broj = Text1[0]->text();
        z.broj2 = Text1[4]->text();
        if (stanje_.novi()) z.predlozeniBroj = QString::number(qint64(P::SledeciBroj) + 1);
        z.napomena = txtNap->toPlainText();
        z.uvozOsn = stanje_.uvozOsnovica;
        z.uvozPdv = stanje_.uvozPdv;
        z.cenovnik = stanje_.cenovnikId;
        z.upisCena = Check2->isVisible() && Check2->isChecked();
        z.vreme = vreme;
        if (!p.korak([&] { odbijeno = Snimanje::proveri(z); })) return;
        polje = z.partner <= 0 ? static_cast<QWidget*>(ComboPar)
                : z.magacin <= 0 ? static_cast<QWidget*>(ComboMag)
                : odbijeno.contains(QStringLiteral("cenovnik")) ? static_cast<QWidget*>(ComboCen)
                                                               : static_cast<QWidget*>(Text1[2]);
        upis = [z, &rezultat] { rezultat = Snimanje::snimi(z); };
    }
    if (!odbijeno.isEmpty()) {
        poruka(odbijeno);
        if (polje) polje->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool snimljeno = p.upis(upis);
    QApplication::restoreOverrideCursor();
    // A failed write leaves the editor as typed and the old document as it was.
    if (!snimljeno) return;
    if (!rezultat.obavestenje.isEmpty()) poruka(rezultat.obavestenje);
    const bool nov = stanje_.novi();
    istovari();
    posleSnimanja(nov);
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
    P::DokumentID = stanje_.dokumentId;
    // The editor steps aside with everything entered; the registers window picks.
    if (auto* okvir = qobject_cast<QMdiSubWindow*>(parentWidget()))
        okvir->hide();
    else
        hide();
    if (frmRegistratori* r = frmRegistratori::instanca()) {
        r->setEnabled(true);
        r->activateWindow();
        r->DataGrid1->setFocus();
    }
}
