#include "pos/frmFiskCom.h"

#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Twips.h"
#include "pos/FiskalniFajl.h"
#include "pos/PosPodesavanja.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Konzola {

QStringList komandeDrajvera(const QString& drajver) {
    QFile f(Funkcije::uFolderu(drajver + QStringLiteral("cmd.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList linije = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!linije.isEmpty() && linije.last().isEmpty()) linije.removeLast();
    for (QString& l : linije)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return linije;
}

QString imeOdgovora(const QString& komandniFajl, const QString& broj, const QString& ekstenzija) {
    const QString prefiks = komandniFajl.left(komandniFajl.size() - broj.size() - ekstenzija.size());
    return QDir::cleanPath(prefiks + QStringLiteral("/res/") + broj + ekstenzija);
}

QString imeZauzeca(const QString& komandniFajl) {
    const QFileInfo f(komandniFajl);
    return f.absoluteDir().filePath(QLatin1Char('.') + f.fileName() + QStringLiteral(".zauzet"));
}

QString imePoslate(const QString& komandniFajl) {
    const QFileInfo f(komandniFajl);
    return f.absoluteDir().filePath(QLatin1Char('.') + f.fileName() + QStringLiteral(".poslata"));
}

QString tekstOdgovora(const QByteArray& odgovor, bool ceo) {
    QString t = QString::fromUtf8(odgovor);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linije = t.split(QLatin1Char('\n'));
    if (!linije.isEmpty() && linije.last().isEmpty()) linije.removeLast();
    // The driver's first line is its status, "0" when it has done the command; a later "0" is
    // only data of the answer (a count, a sum) and says nothing of the command's fate.
    QString r;
    for (qsizetype i = 0; i < linije.size(); ++i) {
        r += linije[i] + QLatin1Char('\n');
        if (ceo && i == 0 && linije[i] == QLatin1String("0")) r += kUspeh + QLatin1Char('\n');
    }
    return r;
}

void PracenjeOdgovora::pogledaj(qint64 sadaMs, qint64 mirovanjeMs) {
    QFile f(putanja_);
    // A driver that holds the file open where the platform does not let it be read is still
    // writing it as well.
    bool procitan = f.open(QIODevice::ReadOnly);
    QByteArray sadrzaj = procitan ? f.readAll() : QByteArray();
    if (procitan && f.error() != QFileDevice::NoError) {
        procitan = false;
        sadrzaj.clear();
    }
    f.close();
    const QDateTime izmenjen = QFileInfo(putanja_).lastModified();
    if (!pogledan_ || procitan != procitan_ || sadrzaj != sadrzaj_ || izmenjen != izmenjen_) {
        pogledan_ = true;
        procitan_ = procitan;
        sadrzaj_ = std::move(sadrzaj);
        izmenjen_ = izmenjen;
        promenaMs_ = sadaMs;
        mirovao_ = ceo_ = false;
        return;
    }
    ceo_ = mirovao_ && procitan_ && !sadrzaj_.isEmpty();
    mirovao_ = sadaMs - promenaMs_ >= mirovanjeMs;
}

QString porukaPreskocenih(const QStringList& nepreuzeti, const QString& broj) {
    QStringList imena;
    for (const QString& f : nepreuzeti) imena << QLatin1Char('"') + QDir::toNativeSeparators(f) + QLatin1Char('"');
    return QStringLiteral("Drajver još nije preuzeo %1 %2; ostavljen%3 je za drajver. Komanda je poslata kao %4.")
        .arg(nepreuzeti.size() == 1 ? QStringLiteral("fajl") : QStringLiteral("fajlove"), imena.join(QStringLiteral(", ")),
             nepreuzeti.size() == 1 ? QString() : QStringLiteral("i"), broj);
}

}  // namespace Konzola

namespace {

const QString kIme = QStringLiteral("frmFiskCom");
// The command number is a 16-bit integer.
constexpr int kNajveciBroj = 32767;
const QString kNemaBroja = QStringLiteral("Nema slobodnog broja komande: drajver nije preuzeo nijednu od njih. "
                                          "Komanda nije poslata.");
frmFiskCom::Cekanje g_cekanje;

void poruka(const QString& tekst) { Dijalozi::tekuci().poruka(tekst); }

}  // namespace

frmFiskCom::frmFiskCom(QWidget* roditelj) : ProzorListe(kIme, roditelj) {
    setCaption(Konzola::kNaslov);
    meni = new QMenuBar(this);
    mnuKomande = meni->addMenu(QStringLiteral("Komande"));
    mnuKomande->setObjectName(QStringLiteral("mnuKomande"));
    mnuKomandeCMD << mnuKomande->addAction(QStringLiteral("."));
    mnuKomandeCMD[0]->setData(QStringLiteral("."));
    connect(mnuKomandeCMD[0], &QAction::triggered, this, [this] { mnuKomandeCMD_Click(0); });

    Frame1 = new QGroupBox(QStringLiteral("Komanda"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtKomanda = new QPlainTextEdit(Frame1);
    txtKomanda->setObjectName(QStringLiteral("txtKomanda"));
    (new QVBoxLayout(Frame1))->addWidget(txtKomanda);
    Frame2 = new QGroupBox(QStringLiteral("Rezultat"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtRezultat = new QPlainTextEdit(Frame2);
    txtRezultat->setObjectName(QStringLiteral("txtRezultat"));
    (new QVBoxLayout(Frame2))->addWidget(txtRezultat);
    cmdIzvrsi = dugme(QStringLiteral("cmdIzvrsi"), QStringLiteral("Pošalji &komandu"));
    cmdIzlaz = dugme(QStringLiteral("cmdIzlaz"), QStringLiteral("&Izlaz"));
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->hide();

    // The two frames share the height, the buttons stand under them at the right.
    auto* l = new QVBoxLayout(this);
    l->setMenuBar(meni);
    l->addWidget(Frame1, 1);
    l->addWidget(Frame2, 1);
    auto* dugmad = new QHBoxLayout;
    dugmad->addStretch(1);
    dugmad->addWidget(cmdIzvrsi);
    dugmad->addWidget(cmdIzlaz);
    l->addLayout(dugmad);
    resize(Twips::uPiksele(7800, this), Twips::uPiksele(6000, this));

    connect(cmdIzvrsi, &QPushButton::clicked, this, &frmFiskCom::cmdIzvrsi_Click);
    connect(cmdIzlaz, &QPushButton::clicked, this, &frmFiskCom::cmdIzlaz_Click);
    connect(&tajmer_, &QTimer::timeout, this, &frmFiskCom::proveri);
}

void frmFiskCom::registruj() {
    RegistarProzora::registrujVrstu(kIme, [] { return new frmFiskCom; }, true);
}

frmFiskCom* frmFiskCom::instanca() { return qobject_cast<frmFiskCom*>(RegistarProzora::nadji(kIme)); }

void frmFiskCom::postaviCekanje(const Cekanje& c) { g_cekanje = c; }

bool frmFiskCom::Ucitavanje(Procedura& p) {
    if (!QFile::exists(Pos::putanjaPodesavanja())) {
        poruka(Konzola::kNemaPodesavanja);
        return false;
    }
    Pos::PosPodesavanja s;
    if (!p.korak([&] { s = Pos::citaj(); })) return false;
    if (s.drajver == Pos::kMetadata) {
        poruka(Konzola::kNepodrzanDrajver);
        return false;
    }
    const QStringList komande = Konzola::komandeDrajvera(s.drajver);
    for (const QString& k : komande) {
        const int i = int(mnuKomandeCMD.size());
        QAction* a = mnuKomande->addAction(QString(k).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setData(k);
        connect(a, &QAction::triggered, this, [this, i] { mnuKomandeCMD_Click(i); });
        mnuKomandeCMD << a;
    }
    brojKomande_ = 0;
    return true;
}

void frmFiskCom::Istovarivanje(Procedura&) {
    // A send still waiting ends here: nothing is read, shown or logged for it.
    tajmer_.stop();
    faza_ = Faza::Miruje;
    zauzet_.reset();
    bezOdgovora_.clear();
}

void frmFiskCom::resizeEvent(QResizeEvent* e) {
    ProzorListe::resizeEvent(e);
    zadrziUGlavnom();
}

void frmFiskCom::cmdIzlaz_Click() { istovari(); }

void frmFiskCom::mnuKomandeCMD_Click(int indeks) {
    if (ceka() || indeks < 0 || indeks >= mnuKomandeCMD.size()) return;
    txtKomanda->setPlainText(QLatin1Char('#') + mnuKomandeCMD[indeks]->data().toString());
    cmdIzvrsi_Click();
}

void frmFiskCom::ukljuciSlanje(bool da) {
    cmdIzvrsi->setEnabled(da);
    mnuKomande->setEnabled(da);
}

void frmFiskCom::cmdIzvrsi_Click() {
    // One send at a time: a second one would read the first one's answer box.
    if (ceka()) return;
    setCursor(Qt::WaitCursor);
    const QPointer<frmFiskCom> ja(this);
    auto odbij = [&](const QString& tekst, bool loguj) {
        poruka(tekst);
        if (ja && !jeIstovaren()) zavrsi(loguj);
    };
    if (!QFile::exists(Pos::putanjaPodesavanja())) return odbij(Konzola::kNemaPodesavanja, true);
    // Read again at every send: the POS window may have rewritten the file meanwhile.
    Pos::PosPodesavanja p;
    Procedura pr(kIme, QStringLiteral("cmdIzvrsi_Click"));
    if (!pr.korak([&] { p = Pos::citaj(); })) {
        if (ja && !jeIstovaren()) zavrsi(false);
        return;
    }
    // Only "wingsfiskal" answers in res/. Any other driver gets no command file at all: it
    // would name no answer file, and a console waiting for an answer nobody writes would
    // only hold the user for nothing.
    if (p.drajver != Pos::kWingsFiskal) return odbij(Konzola::kNepodrzanDrajver, false);

    // A command file the driver has not taken yet (left from a send it never answered, maybe
    // before a restart) stays where it is and may still be taken and answered, its answer
    // too: this command takes the next free number instead, and a notice names the file.
    QStringList nepreuzeti;
    QString broj, odgovor;
    Pos::FiskalniRezultat r;
    for (;;) {
        if (brojKomande_ > kNajveciBroj) return odbij(kNemaBroja, true);
        broj = QStringLiteral("cmd") + QString::number(brojKomande_);
        setCaption(Konzola::kNaslov + QStringLiteral(" - komanda: ") + broj);
        QString greska;
        const QString cilj = Pos::imeFajla(p, broj, &greska);
        // Without a file name there is no answer to wait for either.
        if (cilj.isEmpty()) return odbij(greska, true);
        auto zauzece = std::make_unique<BravaFajla>(Konzola::imeZauzeca(cilj));
        if (zauzece->stanje() == BravaFajla::Stanje::Greska)
            return odbij(QStringLiteral("Broj komande %1 ne može da se zauzme (%2): %3. Komanda nije poslata.")
                             .arg(broj, QDir::toNativeSeparators(zauzece->putanja()), zauzece->razlog()),
                         true);
        // Another till's console has sent under this number and waits for its answer.
        if (!zauzece->uzeta()) {
            ++brojKomande_;
            continue;
        }
        if (QFileInfo::exists(cilj)) {
            nepreuzeti << cilj;
            ++brojKomande_;
            continue;
        }
        odgovor = Konzola::imeOdgovora(cilj, broj, Pos::ekstenzija(p.drajver));
        const QString poslata = Konzola::imePoslate(cilj);
        // A command of this number sent by a console closed before its answer was read: the
        // driver has taken it and may answer it any moment, and that answer would pass for
        // this command's. The number waits until the answer is there.
        if (QFileInfo::exists(poslata) && !QFileInfo::exists(odgovor)) {
            ++brojKomande_;
            continue;
        }
        // Numbers start at 0 with every opening, so an answer of this number may be left from
        // an earlier one (that closed console's too); it would be read as this command's
        // answer. Nobody waits for it: the number is this console's alone now.
        if (QFileInfo::exists(odgovor) && !QFile::remove(odgovor))
            return odbij(QStringLiteral("Stari odgovor \"%1\" ne može da se obriše. Komanda nije poslata.").arg(odgovor),
                         true);
        // Marked before the driver can see the command, so the mark is there for as long as
        // an answer to it may come.
        QFile oznaka(poslata);
        if (!oznaka.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return odbij(QStringLiteral("Broj komande %1 ne može da se obeleži (%2): %3. Komanda nije poslata.")
                             .arg(broj, QDir::toNativeSeparators(poslata), oznaka.errorString()),
                         true);
        oznaka.close();
        r = Pos::pisiKomandu(p, broj, txtKomanda->toPlainText());
        // Nothing of this console's went out under the number.
        if (!r.ok) QFile::remove(poslata);
        // A file of this number appeared meanwhile: it is as untaken as the others.
        if (r.postoji) {
            nepreuzeti << cilj;
            ++brojKomande_;
            continue;
        }
        if (!r.ok) return odbij(r.poruka, true);
        zauzet_ = std::move(zauzece);
        break;
    }

    ++brojKomande_;
    txtRezultat->clear();
    komandniFajl_ = r.putanja;
    odgovor_ = odgovor;
    faza_ = Faza::Odgovor;
    ukljuciSlanje(false);
    if (!nepreuzeti.isEmpty()) {
        poruka(Konzola::porukaPreskocenih(nepreuzeti, broj));
        // The box runs its own event loop: the window may have been closed meanwhile, which
        // ended the send.
        if (!ja || jeIstovaren() || !ceka()) return;
    }
    sat_.start();
    tajmer_.start(g_cekanje.korakMs);
    proveri();
}

void frmFiskCom::proveri() {
    if (faza_ == Faza::Odgovor) {
        if (QFileInfo::exists(odgovor_)) {
            faza_ = Faza::Preuzimanje;
            sat_.restart();
        } else if (sat_.elapsed() >= g_cekanje.odgovorMs) {
            // The command file stays for the driver to take later.
            return nemaOdgovora(Konzola::kNemaOdgovora);
        } else {
            return;
        }
    }
    if (faza_ == Faza::Preuzimanje) {
        if (QFileInfo::exists(komandniFajl_)) {
            // An answer beside a command file the driver has not taken is no answer to it.
            if (sat_.elapsed() >= g_cekanje.preuzimanjeMs) nemaOdgovora(Konzola::kNemaOdgovora);
            return;
        }
        // The driver has taken the command; it may still be writing the answer.
        faza_ = Faza::Upis;
        pracenje_ = Konzola::PracenjeOdgovora(odgovor_);
        istekao_ = false;
        sat_.restart();
    }
    if (faza_ != Faza::Upis) return;
    pracenje_.pogledaj(sat_.elapsed(), g_cekanje.mirovanjeMs);
    // The end of the wait, too, counts only at the look after the one that found it passed:
    // a late poll finds both the wait and the quiet time over, and the look after it tells
    // an answer that has stopped changing from one the driver has gone on writing.
    const bool kraj = istekao_;
    istekao_ = sat_.elapsed() >= g_cekanje.preuzimanjeMs;
    // An empty answer is the driver's answer only when it is still empty at the end.
    const bool ceo = pracenje_.ceo() || (kraj && pracenje_.procitan() && pracenje_.sadrzaj().isEmpty());
    if (!ceo && !kraj) return;
    txtRezultat->setPlainText(Konzola::tekstOdgovora(pracenje_.sadrzaj(), ceo));
    // Still being written: the driver is not done with the number.
    if (!ceo) return nemaOdgovora(Konzola::kNedovrsenOdgovor);
    // Answered and read: the number is free for whoever takes it next.
    QFile::remove(Konzola::imePoslate(komandniFajl_));
    zauzet_.reset();
    zavrsi(true);
}

void frmFiskCom::nemaOdgovora(const QString& tekst) {
    tajmer_.stop();
    faza_ = Faza::Miruje;
    // The driver may still take the command or answer it: the number stays this console's.
    if (zauzet_) bezOdgovora_.push_back(std::move(zauzet_));
    const QPointer<frmFiskCom> ja(this);
    poruka(tekst);
    // The box runs its own event loop: the window may have been closed meanwhile.
    if (ja && !jeIstovaren()) zavrsi(true);
}

void frmFiskCom::zavrsi(bool loguj) {
    tajmer_.stop();
    faza_ = Faza::Miruje;
    ukljuciSlanje(true);
    if (loguj) Funkcije::InLog(Konzola::kNaslov + QStringLiteral(". Komanda: ") + txtKomanda->toPlainText());
    unsetCursor();
    txtKomanda->setFocus();
    emit slanjeZavrseno();
}
