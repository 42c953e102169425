/*
 * Runs one dialog that enters or changes records of many kinds. otvori leaves the request in
 * Promenljive and g_pozivalac, Form_Load takes it and makes zapis_, the object that supplies
 * captions, values, checks and writes for the kind. The controls are created once, found by name
 * in kontrole_ and placed from mesta_, and the kind decides which of them are shown. A save runs
 * proveri, upisi and posleUpisa in that order and then unloads the window. Message boxes let other
 * windows run, so the save checks again and again that the dialog still exists.
 */
#include "masterdata/frmNovi.h"

#include "common/Dijalozi.h"
#include "common/GranicaKucanja.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Stabla.h"
#include "common/TabStrip.h"
#include "common/Twips.h"
#include "masterdata/Podesavanje.h"
#include "masterdata/Pozivaoci.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace P = Promenljive;

namespace {

const QString kModul = QStringLiteral("frmNovi");
const QString kIme = QStringLiteral("frmNovi");

// The caller of the request being opened; the load takes it.
PozivalacEditora* g_pozivalac = nullptr;

}  // namespace

frmNovi::frmNovi(QWidget* roditelj) : Prozor(kIme, roditelj) {
    // A fixed border without minimise, maximise or close box, no task-bar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setCaption(QStringLiteral("Novi"));
    setFont(fontProzora());

    // Registers a control under the name by which the layout, the tab order and the focus requests
    // find it, so the name must match the one Raspored uses. It starts hidden, and the event
    // filter brings it the Enter and focus handling.
    auto dodaj = [this](QWidget* w, const QString& ime) {
        w->setObjectName(ime);
        w->hide();
        kontrole_.insert(ime, w);
        w->installEventFilter(this);
    };
    for (int i = 0; i < 18; ++i) {
        Text1_[i] = new QLineEdit(this);
        dodaj(Text1_[i], Raspored::polje(i));
    }
    Text1_[0]->setMaxLength(50);
    for (int i = 0; i < 19; ++i) {
        Label1_[i] = new QLabel(QStringLiteral("Label1"), this);
        // Captions come from the kind and are shown literally; a "<" in one is not taken for
        // markup.
        Label1_[i]->setTextFormat(Qt::PlainText);
        dodaj(Label1_[i], Raspored::labela(i));
    }
    txtMulti = new QPlainTextEdit(QStringLiteral("Multi"), this);
    // A note of several lines: Enter types a new line, Tab goes on to the next control.
    txtMulti->setTabChangesFocus(true);
    dodaj(txtMulti, QStringLiteral("txtMulti"));
    auto kombo = [&](QComboBox*& c, const QString& ime) {
        c = new QComboBox(this);
        dodaj(c, ime);
    };
    kombo(cbTip, QStringLiteral("cbTip"));
    cbTip->addItems({QStringLiteral("Ulaz"), QStringLiteral("Izlaz"), QStringLiteral("Banka"),
                     QStringLiteral("Nivelacija"), QStringLiteral("Prenos"), QStringLiteral("Proizvodnja")});
    kombo(cbRobTro, QStringLiteral("cbRobTro"));
    cbRobTro->addItems({QStringLiteral("Roba"), QStringLiteral("Troškovi")});
    // Filling a combo box selects its first item, so the choice is removed again. The change
    // handler is connected further down and does not see this.
    cbTip->setCurrentIndex(-1);
    cbRobTro->setCurrentIndex(-1);
    kombo(ComboMag, QStringLiteral("ComboMag"));
    kombo(cbTipPDV, QStringLiteral("cbTipPDV"));
    cbTipPDV->setEnabled(false);
    kombo(cbMagGP, QStringLiteral("cbMagGP"));
    kombo(cbMagMAT, QStringLiteral("cbMagMAT"));
    kombo(cbMagUSL, QStringLiteral("cbMagUSL"));
    const QString savet = QStringLiteral("Da li dokumenta imaju uticaj na kartice robe i partnera");
    Check1_[0] = new QCheckBox(QStringLiteral("Utiče na zalihe"), this);
    Check1_[1] = new QCheckBox(QStringLiteral("Utiče na kartice partnera"), this);
    for (int i = 0; i < 2; ++i) {
        Check1_[i]->setChecked(true);
        Check1_[i]->setToolTip(savet);
        dodaj(Check1_[i], QStringLiteral("Check1(%1)").arg(i));
    }
    auto* stablo = new StabloCvorova(this);
    TreeView1_ = stablo;
    TreeView1_->setHeaderHidden(true);
    dodaj(TreeView1_, QStringLiteral("TreeView1"));
    connect(stablo, &StabloCvorova::cvorIzabran, this, [this](QTreeWidgetItem* c) { TreeView1_NodeClick(c); });

    auto dugme = [&](QPushButton*& b, const QString& tekst, const QString& ime) {
        b = new QPushButton(tekst, this);
        b->setAutoDefault(true);  // Enter presses the focused button
        dodaj(b, ime);
    };
    dugme(cmdSnimi, QStringLiteral("&Snimi"), QStringLiteral("cmdSnimi"));
    dugme(cmdIzlaz, QStringLiteral("&Izlaz"), QStringLiteral("cmdIzlaz"));
    // Save and exit are shown for every kind; the other buttons stay hidden for now.
    cmdSnimi->show();
    cmdIzlaz->show();
    dugme(cmdBrowse, QStringLiteral("..."), QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Izbor nove baze"));
    dugme(cmdUplateKEPU, QStringLiteral("Izbor tipova partnera čije se uplate knjiže u KEPU"),
          QStringLiteral("cmdUplateKEPU"));
    dugme(cmdRegKEPU, QStringLiteral("Izbor registratora koji se knjiže u KEPU"), QStringLiteral("cmdRegKEPU"));
    connect(cmdSnimi, &QPushButton::clicked, this, &frmNovi::cmdSnimi_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmNovi::cmdIzlaz_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmNovi::cmdBrowse_Click);
    for (QPushButton* b : {cmdRegKEPU, cmdUplateKEPU})
        connect(b, &QPushButton::clicked, this, [this, b] {
            if (!zapis_) return;
            // The kind's handler may run other windows, and this dialog may be gone when it
            // returns. The pointer is tested before jeIstovaren, which needs a live object. The
            // returned name tells which control gets the focus.
            QPointer<frmNovi> ziv(this);
            const QString fokus = zapis_->dugme(b);
            if (!ziv || jeIstovaren()) return;
            if (QWidget* w = kontrola(fokus)) w->setFocus();
        });
    connect(cbTip, &QComboBox::currentIndexChanged, this, [this] {
        // There is no kind until Form_Load has made one, so earlier changes are ignored.
        if (zapis_) zapis_->izborPromenjen(cbTip);
    });

    const QStringList tab = Raspored::redTabulatora();
    // Each name is tied to the one before it, so the loop starts at 1: A, B, C gives the pairs A-B
    // and B-C.
    for (int i = 1; i < tab.size(); ++i) setTabOrder(kontrole_.value(tab[i - 1]), kontrole_.value(tab[i]));

    // A starting layout and size; Form_Resize works out the final ones once the kind has shown its
    // controls.
    mesta_ = Raspored::pocetna();
    primeniRaspored();
    setFixedSize(Twips::uPiksele(Raspored::kSirinaUnutra, this), Twips::uPiksele(Raspored::kVisinaUnutra, this));
}

frmNovi::~frmNovi() = default;

void frmNovi::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmNovi; }, false);
}

// Only one such dialog exists at a time. When one is open it is brought forward, the new request
// is dropped before it touches Vrsta or Mod, and the caller gets null.
frmNovi* frmNovi::otvori(const Zahtev& z) {
    if (Prozor* otvoren = RegistarProzora::nadji(kIme)) {
        RegistarProzora::aktiviraj(otvoren);
        return nullptr;
    }
    P::Vrsta = z.vrsta;
    P::Mod = z.mod;
    g_pozivalac = z.pozivalac;
    // Kept above the main window, as the period dialog is.
    auto* f = qobject_cast<frmNovi*>(RegistarProzora::prikazi(kIme, RegistarProzora::glavni()));
    // Form_Load clears the pointer when it takes it; clearing it here too covers a load that never
    // ran, so no later request can pick up an old caller.
    g_pozivalac = nullptr;
    return f;
}

// Returns true once the dialog was opened and has closed again, which does not tell whether
// anything was saved. False means that one was already loaded or that opening failed.
bool frmNovi::otvoriICekaj(const Zahtev& z) {
    if (RegistarProzora::jeUcitan(kIme)) {
        otvori(z);
        return false;
    }
    // Set before the window opens. Form_Unload clears it on closing, so only a failed opening has
    // to clear it here.
    P::DijalogOtvoren = true;
    frmNovi* f = otvori(z);
    if (!f) {
        P::DijalogOtvoren = false;
        return false;
    }
    cekajZatvaranje(f);
    return true;
}

void frmNovi::Form_Load() {
    Procedura p(kModul, QStringLiteral("Form_Load"), OblikGreske::Obavestenje);
    // The dialog keeps its own copies, since the program-wide values are cleared after a save.
    // Lower case lets the later comparisons with "art", "reg" and the like match however the
    // caller wrote the kind.
    vrsta_ = P::Vrsta.toLower();
    mod_ = P::Mod;
    PozivalacEditora* pozivalac = g_pozivalac;
    g_pozivalac = nullptr;
    // Without a kind the dialog stays bare, and its save writes nothing and only closes it.
    zapis_ = Zapisi::napravi(vrsta_, mod_, pozivalac);

    if (zapis_) {
        Zapisi::Kontrole k;
        k.labele = Label1_;
        k.beleska = txtMulti;
        k.tip = cbTip;
        k.robTro = cbRobTro;
        k.magacin = ComboMag;
        k.tipPdv = cbTipPDV;
        k.magGP = cbMagGP;
        k.magMAT = cbMagMAT;
        k.magUSL = cbMagUSL;
        k.provere = Check1_;
        k.uplateKEPU = cmdUplateKEPU;
        k.regKEPU = cmdRegKEPU;
        // The kind gets the layout itself and not a copy, so what it changes there is used by
        // Form_Resize below.
        k.mesta = &mesta_;
        zapis_->poveziKontrole(k);
        const Zapisi::Sadrzaj s = zapis_->ucitaj(p);
        setCaption(s.naslov);
        // The limits hold for typing; a stored text is shown and saved whole.
        for (int i = 0; i < 18; ++i)
            GranicaKucanja::postavi(Text1_[i], i < s.labele.size() ? s.polja.value(i) : QString(),
                                    i < s.duzine.size() ? s.duzine[i] : i == 0 ? 50 : 32767);
        // The number of captions decides how many fields are shown, always from 0 without a gap;
        // the save relies on this when it stops at the first hidden field.
        for (int i = 0; i < qMin(int(s.labele.size()), 18); ++i) {
            Label1_[i]->setText(s.labele[i]);
            Label1_[i]->show();
            Text1_[i]->show();
            mesta_[Raspored::labela(i)].prikazana = true;
            mesta_[Raspored::polje(i)].prikazana = true;
        }
        redBaza_ = s.redBaza;
        if (redBaza_ >= 0 && redBaza_ < 18) {
            Raspored::Mesto& b = mesta_[QStringLiteral("cmdBrowse")];
            const Raspored::Mesto& polje = mesta_[Raspored::polje(redBaza_)];
            b.vrh = polje.vrh;
            // Puts the button on the right end of its field: a field at 1000 that is 3000 wide and
            // a button of 300 give 3700. The two overlap, hence the raise below.
            b.levo = polje.levo + polje.sirina - b.sirina;
            b.prikazana = true;
            cmdBrowse->show();
            cmdBrowse->raise();
        }
        if (!s.stablo.isEmpty()) {
            // The nodes are loaded first, because the steps that follow work on the filled tree.
            p.korak([&] {
                if (s.stablo == QLatin1String("vrste"))
                    Funkcije::Ucitaj_vrste(this);
                else
                    Funkcije::Ucitaj_tippar(this);
            });
            p.korak([&] { Funkcije::UcitajExpand(s.stablo, TreeView1_); });
            // A key that is not found in the tree selects nothing and leaves odabrani_ unchanged.
            if (QTreeWidgetItem* c = s.cvor.isEmpty() ? nullptr : Stablo::nadji(TreeView1_, s.cvor)) {
                TreeView1_->setCurrentItem(c);
                odabrani_ = s.cvor;
            }
        }
    }
    Form_Resize();
    // Taken after all values are in place, so that what was loaded does not count as typed input
    // when the dialog closes.
    otvoreno_ = uneto();
    p.korak([&] { Funkcije::TabsMainAdd(this); });
}

// Builds a fingerprint of the input from the registered controls, the chosen node and the tree's
// current node. Both nodes are included because the arrow keys or code can move the current one
// without a click.
QByteArray frmNovi::uneto() const {
    QList<const QWidget*> polja;  // in their order of creation
    // Only direct children that kontrole_ holds under their own name count; any helper widget is
    // left out.
    for (const QObject* o : children())
        if (const auto* w = qobject_cast<const QWidget*>(o); w && kontrole_.value(w->objectName()) == w) polja << w;
    const QTreeWidgetItem* c = TreeView1_->currentItem();
    return otisakUnetog(polja) + odabrani_.toUtf8() + '|' + (c ? Stablo::kljuc(c).toUtf8() : QByteArray());
}

// The question about discarding comes only when the fingerprint differs from the one taken on
// loading.
bool frmNovi::smeDaSeZatvori() { return uneto() == otvoreno_ || odbaciUneto(); }

void frmNovi::Form_Resize() {
    // What the kind has shown of its own decides the layout.
    for (auto it = kontrole_.cbegin(); it != kontrole_.cend(); ++it)
        if (mesta_.contains(it.key())) mesta_[it.key()].prikazana = !it.value()->isHidden();
    visina_ = Raspored::rasporedi(mesta_, vrsta_);
    // The layout has the last word on the tree, so its visibility is read back after rasporedi.
    TreeView1_->setVisible(mesta_.value(QStringLiteral("TreeView1")).prikazana);
    primeniRaspored();
    // The inner area ends 115 twips under Save and Cancel.
    const Raspored::Mesto& s = mesta_[QStringLiteral("cmdSnimi")];
    setFixedSize(Twips::uPiksele(Raspored::kSirinaUnutra, this), Twips::uPiksele(s.dno() + 115, this));
    Text1_[0]->setFocus();
}

// Places controls but does not show or hide them; a layout name without a control is skipped.
void frmNovi::primeniRaspored() {
    for (auto it = mesta_.cbegin(); it != mesta_.cend(); ++it)
        if (QWidget* w = kontrole_.value(it.key()))
            Twips::postaviGeometriju(w, it->levo, it->vrh, it->sirina, it->visina);
}

void frmNovi::showEvent(QShowEvent* e) {
    Prozor::showEvent(e);
    // Only the first showing corrects the position, so a dialog the user has moved stays where it
    // was put.
    if (!prviPut_) return;
    prviPut_ = false;
    // Kept within the main window's extent, measured from the main window's corner (the
    // dialog opens centred on it, wherever the main window stands on the screen).
    if (QWidget* g = RegistarProzora::glavni()) {
        const QRect o = frameGeometry();
        const QRect m = g->frameGeometry();
        auto t = [this](int px) { return Twips::uTwips(px, this); };
        const Raspored::Polozaj d = Raspored::uGlavnom({t(o.x() - m.x()), t(o.y() - m.y())}, t(o.width()),
                                                       t(o.height()), t(m.width()), t(m.height()));
        // Compared in twips and moved only on a difference; a dialog that already fits is not
        // shifted by rounding to pixels.
        if (d.levo != t(o.x() - m.x()) || d.vrh != t(o.y() - m.y()))
            move(m.x() + Twips::uPiksele(d.levo, this), m.y() + Twips::uPiksele(d.vrh, this));
    }
}

void frmNovi::Form_Activate() {
    Procedura p(kModul, QStringLiteral("Form_Activate"));
    p.korak([&] { Funkcije::TabsMainSelected(this); });
}

void frmNovi::Form_Unload() {
    // The kind stays until the window is deleted: a handler of it may still be running.
    P::DijalogOtvoren = false;
    Procedura p(kModul, QStringLiteral("Form_Unload"));
    p.korak([&] { Funkcije::TabsMainRemove(this); });
}

// Undoes the start of cmdSnimi_Click for a save that leaves the dialog open. The successful path
// does not need it, because the window is unloaded.
void frmNovi::zavrsiSnimanje() {
    unsetCursor();
    cmdSnimi->setEnabled(true);
    cmdIzlaz->setEnabled(true);
    snima_ = false;
}

void frmNovi::cmdSnimi_Click() {
    // Disabled buttons alone are not relied on: the flag also stops a second call that arrives
    // while a message box of the first one is open.
    if (snima_ || jeIstovaren()) return;
    // A message box lets other windows run; one of them may close this dialog meanwhile.
    QPointer<frmNovi> ziv(this);
    auto zatvoren = [&] { return !ziv || jeIstovaren(); };
    snima_ = true;
    setCursor(Qt::WaitCursor);
    cmdSnimi->setEnabled(false);
    cmdIzlaz->setEnabled(false);

    if (zapis_) {
        Zapisi::Unos u;
        // Stops at the first hidden field, so polja holds the shown fields and its index is also
        // the field's index.
        for (int i = 0; i < 18 && !Text1_[i]->isHidden(); ++i) u.polja << Text1_[i]->text();
        if (QTreeWidgetItem* c = TreeView1_->currentItem()) u.izabraniCvor = Stablo::kljuc(c);
        u.odabraniCvor = odabrani_;

        Procedura p(kModul, QStringLiteral("cmdSnimi_Click"), OblikGreske::Kratki);
        std::optional<Zapisi::Odbijanje> odbijanje;
        // There are three outcomes: false means the check itself failed, a filled odbijanje means
        // the input is refused, and an empty one lets the write go on.
        const bool provereno = p.korak([&] { odbijanje = zapis_->proveri(u); });
        // The check may have rewritten the input as the kind stores it.
        for (int i = 0; i < u.polja.size(); ++i)
            if (Text1_[i]->text() != u.polja[i]) Text1_[i]->setText(u.polja[i]);
        if (zatvoren()) return;
        if (!provereno) return zavrsiSnimanje();
        if (odbijanje) {
            // The dialog is made usable before the message appears. After it the dialog may be
            // closed, so that is checked before the focus goes to the control named in the
            // refusal.
            zavrsiSnimanje();
            Dijalozi::tekuci().poruka(odbijanje->poruka);
            if (zatvoren()) return;
            if (QWidget* w = kontrola(odbijanje->kontrola)) w->setFocus();
            return;
        }
        const bool upisano = p.upis([&] { zapis_->upisi(u); });
        if (zatvoren()) return;
        // A failed write keeps the dialog open with everything typed, ready for another try.
        if (!upisano) return zavrsiSnimanje();
        Procedura posle(kModul, QStringLiteral("cmdSnimi_Click"));
        // The record is already written at this point, so the result is not looked at and the
        // dialog closes even if this step fails.
        posle.korak([&] { zapis_->posleUpisa(); });
        if (zatvoren()) return;
    }
    P::OcekivaniBroj = 0;
    P::Vrsta.clear();
    P::Mod.clear();
    unsetCursor();
    // Read into a local while zapis_ is still there. After istovari no member may be used, and the
    // closing of the main window needs only this value.
    const bool ponovo = zapis_ && zapis_->trazePonovnoPokretanje();
    if (ponovo)
        Dijalozi::tekuci().poruka(QStringLiteral("Promenili ste bazu podataka\nMorate ponovo pokrenuti program!"));
    if (ziv) istovari();
    if (ponovo)
        if (QWidget* g = RegistarProzora::glavni()) g->close();
}

void frmNovi::cmdIzlaz_Click() {
    // zatvori returns false when the dialog stays open. Mod is program-wide, so clearing it
    // afterwards touches no member of a closed window.
    if (snima_ || !zatvori()) return;
    P::Mod.clear();
}

void frmNovi::cmdBrowse_Click() {
    Procedura p(kModul, QStringLiteral("cmdBrowse_Click"));
    if (redBaza_ < 0 || redBaza_ >= 18) return;
    p.korak([&] {
        const QString staro = Text1_[redBaza_]->text();
        // The file dialog starts in the folder of the present path, and an empty result means the
        // user cancelled.
        const QString put = Dijalozi::tekuci().otvoriFajl(QStringLiteral("Izbor baze podataka"),
                                                         QStringLiteral("SQLite baza (*.db)|*.db"),
                                                         staro.isEmpty() ? QString() : QFileInfo(staro).absolutePath());
        if (put.isEmpty()) return;
        Text1_[redBaza_]->setText(QFileInfo(put).absoluteFilePath());
        // The field after the path takes the connection string: with the path in field 2 it goes
        // to field 3. It is skipped when that field is hidden or the path is in field 17, the last
        // one.
        if (redBaza_ + 1 < 18 && !Text1_[redBaza_ + 1]->isHidden())
            Text1_[redBaza_ + 1]->setText(Podesavanje::connString(QFileInfo(put).absoluteFilePath()));
    });
}

void frmNovi::TreeView1_NodeClick(QTreeWidgetItem* cvor) {
    if (!cvor) return;
    odabrani_ = Stablo::kljuc(cvor);
    // Only the chosen node stands out in bold.
    for (QTreeWidgetItem* c : Stablo::cvorovi(TreeView1_)) {
        QFont f = c->font(0);
        f.setBold(c == cvor);
        c->setFont(0, f);
    }
}

// Gives the control that Enter moves to, or null when the focus should stay. For a new "reg" the
// path runs from the last shown field to cbTip, then cbRobTro if enabled, the two check boxes and
// Save; when changing one it goes from the last field to ComboMag and on to Save.
QWidget* frmNovi::posleEntera(QWidget* od) const {
    const bool nov = mod_ == QLatin1String("new");
    const bool kepu = vrsta_.startsWith(QLatin1String("kepu"));
    const bool reg = vrsta_ == QLatin1String("reg");
    for (int i = 0; i < 18; ++i) {
        if (od != Text1_[i]) continue;
        if (i + 1 < 18 && !Text1_[i + 1]->isHidden()) return Text1_[i + 1];
        if (vrsta_ == QLatin1String("art") || vrsta_ == QLatin1String("par") || vrsta_ == QLatin1String("dok"))
            return TreeView1_;
        if (reg) return nov ? static_cast<QWidget*>(cbTip) : ComboMag;
        return cmdSnimi;
    }
    if (od == TreeView1_) return cmdSnimi;
    // The cast gives both branches one type, since a combo box and a check box have only a base
    // class in common.
    if (od == cbTip) return reg ? (cbRobTro->isEnabled() ? static_cast<QWidget*>(cbRobTro) : Check1_[0]) : nullptr;
    if (od == cbRobTro) return reg ? Check1_[0] : nullptr;
    if (od == ComboMag) return nov ? (kepu ? static_cast<QWidget*>(cbTipPDV) : Check1_[0]) : cmdSnimi;
    if (od == cbTipPDV) {
        if (!nov) return cmdSnimi;
        if (kepu) return cmdUplateKEPU;
        if (vrsta_ == QLatin1String("kifkuf")) return cmdRegKEPU;
        return Check1_[0];
    }
    if (od == Check1_[0]) return Check1_[1];
    if (od == Check1_[1]) return cmdSnimi;
    return nullptr;
}

bool frmNovi::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Buttons keep Enter as a press and the note keeps it as a new line. Elsewhere the key is
        // consumed even when there is no next control, so it cannot trigger anything else.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !qobject_cast<QPushButton*>(o) && o != txtMulti) {
            if (QWidget* sledeci = posleEntera(static_cast<QWidget*>(o))) sledeci->setFocus();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // A field that gets the focus has its whole text selected, so typing replaces it.
        if (auto* t = qobject_cast<QLineEdit*>(o))
            QTimer::singleShot(0, t, [t] { t->selectAll(); });
    }
    return Prozor::eventFilter(o, e);
}

void frmNovi::keyPressEvent(QKeyEvent* e) {
    // Escape takes the same way out as the exit button, including the question about typed input.
    // During a save that button is disabled, and the key is swallowed without effect.
    if (e->key() == Qt::Key_Escape) {
        if (cmdIzlaz->isEnabled()) cmdIzlaz_Click();
        return;
    }
    Prozor::keyPressEvent(e);
}
