// The registers window's document pop-up commands on the current row: storno, unlinking,
// the VAT date, the linked documents and the linked file. What they write is done by
// KomandeDokumenta (and the storno procedure); here they read the list and the tree, ask,
// and bring the list back.
#include "documents/frmRegistratori.h"

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "documents/KomandeDokumenta.h"
#include "documents/ModelDokumenata.h"
#include "documents/Registri.h"
#include "documents/Snimanje.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"
#include "stock/Storno.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTableView>
#include <QTreeWidget>

namespace P = Promenljive;
namespace K = KomandeDokumenta;

namespace {
const QString kModul = QStringLiteral("frmMain");

bool bezRegistra() { return P::RegID.isEmpty() || P::RegID == QLatin1String("0"); }

// Runs a write that checks the document's version; a refusal found inside it is told. With
// artikli, the cards of those articles are read before it and handed to it, checked
// (Snimanje::upisiSaKarticama, with their prices for a walk).
bool upisi(Procedura& p, const std::function<void()>& upis) {
    QString odbijeno;
    if (Snimanje::upisiIzUrednika(p, upis, odbijeno)) return true;
    if (!odbijeno.isEmpty()) Dijalozi::tekuci().poruka(odbijeno);
    return false;
}
bool upisi(Procedura& p, const std::function<QList<qint64>()>& artikli,
           const std::function<void(Zalihe::Kartica::Unapred&)>& upis) {
    QString odbijeno;
    if (Snimanje::upisiSaKarticama(p, artikli, true, upis, odbijeno)) return true;
    if (!odbijeno.isEmpty()) Dijalozi::tekuci().poruka(odbijeno);
    return false;
}
}  // namespace

bool frmRegistratori::robnaPorodica() const {
    return Combo1->currentIndex() == 0 && regGrupa() == QLatin1String("rob");
}

void frmRegistratori::mnuStornoDok_Click() {
    if (!robnaPorodica() || !izgradjeno(Registri::Komanda::Storno)) return;
    Procedura p(kModul, QStringLiteral("mnuStornoDok_Click"));
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount() || bezRegistra()) return;
    P::PozicijaReda = red;
    const QString kljuc = TreeView1->currentItem() ? Stablo::kljuc(TreeView1->currentItem()) : QStringLiteral("n0");
    TreeView1->setFocus();
    const qint64 id = model_->vrednost(red, 0).toLongLong();
    // The document's place in the list, for a list that does not show the copy.
    QVariantList mesto;
    if (!p.korak([&] { mesto = model_->mestoReda(id); })) return;
    const QPointer<frmRegistratori> ja = this;
    // The cards the storno's walks go over are read first, without holding other instances.
    const qint64 kopija = Funkcije::StornirajDokument(
        id, [](Procedura& pr, const std::function<QList<qint64>()>& artikli,
               const std::function<void(Zalihe::Kartica::Unapred&)>& upis) { return upisi(pr, artikli, upis); });
    if (!ja) return;
    if (kopija == 0) {
        // Nothing was written: a failure has shown its box; a document gone meanwhile is told.
        bool postoji = true;
        if (p.korak([&] { postoji = K::citaj(id).postoji; }) && !postoji)
            Dijalozi::tekuci().poruka(QStringLiteral("Dokument je u međuvremenu obrisan. Storno nije zapisan."));
    }
    // The list again for the register chosen before, standing on the copy: the copy is
    // committed, so the list shows it at once unless its query leaves it out. Without it, on
    // the stornoed document (or where it stood).
    cilj_ = Cilj{kopija != 0 ? kopija : id, mesto};
    if (QTreeWidgetItem* c = Stablo::nadji(TreeView1, kljuc)) TreeView1_NodeClick(c);
    if (cilj_) OsveziDokumente();
    if (kopija != 0 && !naCilju_)
        Dijalozi::tekuci().poruka(
            QStringLiteral("Podatak je uspešno zapisan, ali nije moguće osvežiti podatke. Osvežite podatke ručno."));
    P::PozicijaReda = 0;
    DataGrid1->setFocus();
}

void frmRegistratori::mnuRazvezDok_Click() {
    if (!robnaPorodica() || !izgradjeno(Registri::Komanda::Razvezivanje)) return;
    Procedura p(kModul, QStringLiteral("mnuRazvezDok_Click"));
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount() || bezRegistra()) return;
    const qint64 id = model_->vrednost(red, 0).toLongLong();
    // The version the question is about: the write refuses a document changed since.
    K::Dokument d;
    bool ima = false;
    if (!p.korak([&] {
            d = K::citaj(id);
            ima = K::imaPovezane(id);
        }))
        return;
    // The row's document gone since the list read it (deleted, or saved again under a new
    // id that took its links): said as a write that finds it gone says it.
    if (!d.postoji) {
        Dijalozi::tekuci().poruka(Snimanje::porukaIzmenjenMeduvremenu());
        return;
    }
    // Nothing to unlink: no question, nothing written.
    if (!ima) {
        Dijalozi::tekuci().poruka(K::porukaBezVeza());
        return;
    }
    const QString cvor = TreeView1->currentItem() ? TreeView1->currentItem()->text(0) : QString();
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da želite da razvežete dokument : ") + cvor +
                                      QLatin1Char(' ') + model_->vrednost(red, 1).toString() + QStringLiteral(" ?"),
                                  Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
        return;
    QList<QPair<qint64, int>> bezRavnoteze;
    // The cards the receipt's walks go over are read first, without holding other instances.
    if (!upisi(
            p, [id] { return Registri::artikliDokumenta(QStringLiteral("rob"), id); },
            [&](Zalihe::Kartica::Unapred& u) { bezRavnoteze = K::razvezi(id, d.verzija, &u); }))
        return;
    Zalihe::javiGranice(bezRavnoteze);
    Dijalozi::tekuci().poruka(K::porukaRazvezan());
}

void frmRegistratori::mnuDokumentRepDatPDV_Click() {
    if (!robnaPorodica()) return;
    Procedura p(kModul, QStringLiteral("mnuDokumentRepDatPDV_Click"));
    if (Dijalozi::tekuci().poruka(QStringLiteral("Da li ste sigurni da želite da promenite datum PDV na dokumentu?"),
                                  Dijalozi::Dugmad::DaNeOtkazi) != Dijalozi::Odgovor::Da)
        return;
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount()) return;
    // The document is taken before the dialog: another row chosen meanwhile changes nothing.
    const qint64 id = model_->vrednost(red, 0).toLongLong();
    K::Dokument d;
    if (!p.korak([&] { d = K::citaj(id); })) return;
    const QPointer<frmRegistratori> ja = this;
    const std::optional<QDate> novi = Funkcije::IzborJednogDatuma(d.datumPdv);
    if (!novi) return;  // Izlaz, Esc, or the dialog closed otherwise: nothing changes
    if (!K::datumPdvVazi(*novi)) {
        Dijalozi::tekuci().poruka(K::porukaDatumPdv());
        return;
    }
    if (!upisi(p, [&] { K::promeniDatumPdv(id, d.verzija, d.datumPdv, *novi); })) return;
    if (!ja) return;
    cilj_ = Cilj{id, {}};  // the list stays on the document
    OsveziDokumente();
}

void frmRegistratori::mnuPregPovDok_Click() {
    if (!robnaPorodica() || !izgradjeno(Registri::Komanda::PovezaniDokumenti)) return;
    Procedura p(kModul, QStringLiteral("mnuPregPovDok_Click"));
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount() || bezRegistra()) return;
    QString tekst;
    if (!p.korak([&] { tekst = K::povezaniDokumenti(model_->vrednost(red, 0).toLongLong()); })) return;
    if (!tekst.isEmpty()) Dijalozi::tekuci().poruka(tekst);
}

void frmRegistratori::mnuPogledajFajl_Click() {
    if (!robnaPorodica() || !izgradjeno(Registri::Komanda::RadSaFajlovima)) return;
    const int red = tekuciRed();
    const int k = int(model_->polja().indexOf(QStringLiteral("FAJL")));
    if (red < 0 || red >= model_->rowCount() || k < 0) return;
    const QString putanja = model_->vrednost(red, k).toString();
    const K::Fajl f = K::proveriFajl(putanja);
    if (f == K::Fajl::Moze)
        Dijalozi::tekuci().otvoriFajlPridruzenim(putanja);
    else if (const QString poruka = K::porukaFajla(f, putanja); !poruka.isEmpty())
        Dijalozi::tekuci().poruka(poruka);
}

void frmRegistratori::mnuUveziSaFajl_Click() {
    if (!robnaPorodica() || !izgradjeno(Registri::Komanda::RadSaFajlovima)) return;
    Procedura p(kModul, QStringLiteral("mnuUveziSaFajl_Click"));
    const int red = tekuciRed();
    if (red < 0 || red >= model_->rowCount()) return;  // no document to link
    const qint64 id = model_->vrednost(red, 0).toLongLong();
    const qint64 registar = izabraniCvor().toLongLong();
    K::Dokument d;
    if (!p.korak([&] { d = K::citaj(id); })) return;
    setEnabled(false);
    const QPointer<frmRegistratori> ja = this;
    const QString fajl = Dijalozi::tekuci().otvoriFajl(QStringLiteral("Povezivanje dokumenata sa fajlovima"), QString());
    if (!fajl.isEmpty() && !QFileInfo(fajl).fileName().isEmpty()) {
        // The register's folder under doc (doc itself for the root); the file stays where it is.
        QString prefiks;
        if (registar != 0 && !p.korak([&] { prefiks = Dokumenti::registar(registar).pref; })) prefiks.clear();
        const QString folder = K::folderZaFajlove(prefiks);
        if (folder.isEmpty() || !QDir().mkpath(folder)) Dijalozi::tekuci().poruka(K::porukaFoldera(prefiks));
        upisi(p, [&] { K::poveziFajl(id, d.verzija, fajl); });
    }
    if (!ja) return;
    setEnabled(true);
    cilj_ = Cilj{id, {}};  // the list stays on the document
    OsveziDokumente();
    DataGrid1->setFocus();
}
