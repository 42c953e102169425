// The fiscal console and the fiscal commands of the document pop-up, against a fake fiscal
// driver program that takes each command file and writes its answer in res/.
#include "Cekanje.h"
#include "Okruzenje.h"

#include "app/frmMain.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "data/Baza.h"
#include "documents/ModelDokumenata.h"
#include "documents/frmRegistratori.h"
#include "common/Stabla.h"
#include "pos/FiskalneKomande.h"
#include "pos/FiskalniFajl.h"
#include "pos/PosPodesavanja.h"
#include "pos/frmFiskCom.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// The driver program beside the system: it looks at the target folder every few
// milliseconds and handles each command file as it was told to.
class LazniDrajver {
public:
    enum class Ponasanje {
        Odgovara,      // takes the file and answers at once
        Kasni,         // takes the file and answers after kasnjenje
        UzimaPaKasni,  // takes the file at once, answers after kasnjenje
        Cuti,          // neither takes nor answers
        NeUzima,       // answers but leaves the command file
        JednuPoJednu,  // takes one file at a time and answers it kasnjenje after taking it
        UDelovima,     // takes the file and writes the parts of delovi into its answer at once,
                       // one after another kasnjenje apart (the first one creates the file)
    };
    LazniDrajver(QString folder, Ponasanje p, QByteArray odgovor, int kasnjenjeMs = 0)
        : folder_(std::move(folder)), p_(p), odgovor_(std::move(odgovor)), kasnjenje_(kasnjenjeMs) {
        QDir(folder_).mkpath(QStringLiteral("res"));
        QObject::connect(&t_, &QTimer::timeout, [this] { korak(); });
        sat_.start();
        t_.start(5);
    }
    QList<QByteArray> primljeno;  // the command files' contents, as taken
    QStringList ostavlja;         // command files it never takes (as a driver stuck on them)
    // JednuPoJednu: the answer to a command's content (else the fixed answer), and whether
    // the answer to the command in work is held back for now.
    std::function<QByteArray(const QByteArray&)> odgovorNa;
    bool zadrzi = false;
    // UDelovima: the parts of the answer, and whether the last one is written again and again,
    // kasnjenje apart, for as long as the driver runs.
    QList<QByteArray> delovi;
    bool bezKraja = false;

private:
    void korak() {
        for (const QString& ime : QDir(folder_).entryList({QStringLiteral("cmd*.wng")}, QDir::Files)) {
            if (ostavlja.contains(ime)) continue;
            const QString put = QDir(folder_).filePath(ime);
            const QString odg = QDir(folder_).filePath(QStringLiteral("res/") + ime);
            if (!vidjeno_.contains(ime)) vidjeno_[ime] = sat_.elapsed();
            const bool vreme = sat_.elapsed() - vidjeno_[ime] >= kasnjenje_;
            switch (p_) {
            case Ponasanje::Cuti:
                break;
            case Ponasanje::Kasni:
                if (!vreme) break;
                [[fallthrough]];
            case Ponasanje::Odgovara:
                uzmi(put);
                pisi(odg);
                break;
            case Ponasanje::UzimaPaKasni:
                uzmi(put);
                cekaju_ << odg;
                break;
            case Ponasanje::NeUzima:
                if (!QFile::exists(odg)) pisi(odg);
                break;
            case Ponasanje::JednuPoJednu:
                if (!uRadu_.isEmpty()) break;
                uzmi(put);
                uRadu_ = odg;
                uzeto_ = sat_.elapsed();
                break;
            case Ponasanje::UDelovima:
                uzmi(put);
                uRadu_ = odg;
                deo_ = 0;
                pisi(odg, delovi.value(0), QIODevice::Truncate);
                uzeto_ = sat_.elapsed();
                break;
            }
        }
        if (p_ == Ponasanje::UDelovima && !uRadu_.isEmpty() && sat_.elapsed() - uzeto_ >= kasnjenje_) {
            deo_ = std::min(deo_ + 1, int(delovi.size()));
            if (deo_ < delovi.size() || bezKraja) pisi(uRadu_, delovi.value(deo_, delovi.value(deo_ - 1)), QIODevice::Append);
            if (deo_ == delovi.size() && !bezKraja) uRadu_.clear();
            uzeto_ = sat_.elapsed();
        }
        if (p_ == Ponasanje::JednuPoJednu && !uRadu_.isEmpty() && !zadrzi && sat_.elapsed() - uzeto_ >= kasnjenje_) {
            pisi(uRadu_, odgovorNa ? odgovorNa(primljeno.last()) : odgovor_);
            uRadu_.clear();
        }
        if (p_ == Ponasanje::UzimaPaKasni && !cekaju_.isEmpty() && sat_.elapsed() >= kasnjenje_ + vidjeno_.first()) {
            for (const QString& o : cekaju_) pisi(o);
            cekaju_.clear();
        }
    }
    void uzmi(const QString& put) {
        QFile f(put);
        if (f.open(QIODevice::ReadOnly)) primljeno << f.readAll();
        f.close();
        QFile::remove(put);
    }
    void pisi(const QString& put) { pisi(put, odgovor_); }
    // An open, a write and a close, as a driver writes.
    static void pisi(const QString& put, const QByteArray& odgovor, QIODevice::OpenMode nacin = {}) {
        QFile f(put);
        if (f.open(QIODevice::WriteOnly | nacin)) f.write(odgovor);
    }

    QString folder_;
    Ponasanje p_;
    QByteArray odgovor_;
    qint64 kasnjenje_;
    QTimer t_;
    QElapsedTimer sat_;
    QMap<QString, qint64> vidjeno_;
    QStringList cekaju_;
    QString uRadu_;  // JednuPoJednu, UDelovima: the answer file of the command in work
    qint64 uzeto_ = 0;  // when the command in work was taken (UDelovima: its last part written)
    int deo_ = 0;       // UDelovima: the last part written
};

}  // namespace

class FiskalnaKonzolaTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        frmFiskCom::postaviCekanje({600, 400, 10, 100});
    }
    void TearDown() override {
        frmFiskCom::postaviCekanje({});
        ProgramTest::TearDown();
    }
    void podesavanja(const QString& drajver = Pos::kWingsFiskal, const QString& fajl = {}) {
        Pos::PosPodesavanja p = Pos::citajTekst(QString());
        p.drajver = drajver;
        if (!fajl.isEmpty()) p.fajl = fajl;
        ASSERT_EQ(Pos::snimi(p), QString());
    }
    // The target folder without command files, the numbers' holds and marks, and answers.
    void ocistiKomande() {
        for (const QString& ime : QDir(folder->path()).entryList({QStringLiteral("*cmd*")}, QDir::Files | QDir::Hidden))
            QFile::remove(putanja(ime));
        QDir(putanja(QStringLiteral("res"))).removeRecursively();
    }
    frmFiskCom* otvori() {
        glavni->stavka(QStringLiteral("mnuFiskSlanjeKomandi"))->trigger();
        return frmFiskCom::instanca();
    }
    // Sends what the box holds with the button and waits until the send ends.
    static void posalji(frmFiskCom* f, const QString& komanda) {
        f->txtKomanda->setPlainText(komanda);
        f->cmdIzvrsi->click();
        cekaj(f);
    }
    static void cekaj(frmFiskCom* f, int najduzeMs = 5000) {
        QElapsedTimer sat;
        sat.start();
        while (f->ceka() && sat.elapsed() < najduzeMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    static void obradi(int ms) {
        QElapsedTimer sat;
        sat.start();
        while (sat.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    static QString poslednjiLog() {
        return Sql::vrednost(QStringLiteral("SELECT l_txt FROM log ORDER BY l_id DESC LIMIT 1")).toString();
    }
    static qint64 brojLogova() { return Sql::vrednost(QStringLiteral("SELECT count(*) FROM log")).toLongLong(); }
};

TEST_F(FiskalnaKonzolaTest, ASendShowsTheDriversAnswerOrSaysItDidNotAnswer) {
    using P = LazniDrajver::Ponasanje;
    struct Slucaj {
        const char* opis;
        P ponasanje;
        QByteArray odgovor;
        int kasnjenje;
        QByteArray staro;    // an answer of number 0 left from an earlier opening
        QString rezultat;    // the answer box after the send
        QStringList poruke;
        bool komandaOstaje;  // the command file is still in the folder
    };
    const QList<Slucaj> slucajevi = {
        {"answer 0 and a text", P::Odgovara, "0\r\nBroj racuna 12\r\n", 0, {},
         "0\nKomanda uspešno izvršena\nBroj racuna 12\n", {}, false},
        {"answer without a line 0, CR only", P::Odgovara, "ERR 5\rkraj", 0, {}, "ERR 5\nkraj\n", {}, false},
        {"empty answer", P::Odgovara, "", 0, {}, "", {}, false},
        {"late answer within the wait", P::Kasni, "0\r\n", 300, {}, "0\nKomanda uspešno izvršena\n", {}, false},
        {"no answer", P::Cuti, "", 0, {}, "", {Konzola::kNemaOdgovora}, true},
        {"stale answer of the same number is not read", P::UzimaPaKasni, "0\r\nNOVO\r\n", 150, "0\r\nSTARO\r\n",
         "0\nKomanda uspešno izvršena\nNOVO\n", {}, false},
        {"answer but the command file is not taken", P::NeUzima, "0\r\n", 0, {}, "", {Konzola::kNemaOdgovora}, true},
    };
    podesavanja();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        QDir(putanja(QStringLiteral("res"))).removeRecursively();
        QFile::remove(putanja(QStringLiteral("cmd0.wng")));
        if (!s.staro.isNull()) {
            QDir(folder->path()).mkpath(QStringLiteral("res"));
            pisiFajl(QStringLiteral("res/cmd0.wng"), s.staro);
        }
        dijalozi.prikazano.clear();
        frmFiskCom* f = otvori();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->BrojKomande(), 0);
        LazniDrajver d(folder->path(), s.ponasanje, s.odgovor, s.kasnjenje);
        posalji(f, QStringLiteral("#X_REPORT"));
        ASSERT_FALSE(f->ceka());
        EXPECT_EQ(f->txtRezultat->toPlainText(), s.rezultat);
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        EXPECT_EQ(f->BrojKomande(), 1);
        EXPECT_TRUE(f->Caption().endsWith(QStringLiteral(" - komanda: cmd0")));
        EXPECT_EQ(QFile::exists(putanja(QStringLiteral("cmd0.wng"))), s.komandaOstaje);
        if (!s.komandaOstaje) EXPECT_EQ(d.primljeno, QList<QByteArray>{"#X_REPORT\r\n"});
        EXPECT_EQ(poslednjiLog(), QStringLiteral("Slanje komandi fiskalnom uređaju. Komanda: #X_REPORT"));
        EXPECT_TRUE(f->cmdIzvrsi->isEnabled());
        EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("fiskal.txt"))));
        RegistarProzora::istovari(QStringLiteral("frmFiskCom"));
    }
}

// The driver's first line is its status; a later line may hold a count or a sum that happens
// to be 0. Only a status "0" is followed by the success line, and only once.
TEST_F(FiskalnaKonzolaTest, OnlyADoneStatusLineIsFollowedByTheSuccessLine) {
    struct Slucaj {
        const char* opis;
        QByteArray odgovor;
        QString rezultat;
    };
    const QList<Slucaj> slucajevi = {
        {"refused, a later count of 0", "1\r\nGreska: nema papira\r\nPreostalo racuna:\r\n0\r\n",
         "1\nGreska: nema papira\nPreostalo racuna:\n0\n"},
        {"refused, a 0 right after the status", "2\r\n0\r\nGreska\r\n", "2\n0\nGreska\n"},
        {"done, a later count of 0", "0\r\nPreostalo racuna:\r\n0\r\n",
         "0\nKomanda uspešno izvršena\nPreostalo racuna:\n0\n"},
        {"done", "0\r\n", "0\nKomanda uspešno izvršena\n"},
    };
    podesavanja();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        ocistiKomande();
        dijalozi.prikazano.clear();
        frmFiskCom* f = otvori();
        ASSERT_TRUE(f);
        LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::Odgovara, s.odgovor);
        posalji(f, QStringLiteral("#X_REPORT"));
        ASSERT_FALSE(f->ceka());
        EXPECT_EQ(d.primljeno, QList<QByteArray>{"#X_REPORT\r\n"});
        EXPECT_EQ(f->txtRezultat->toPlainText().toStdString(), s.rezultat.toStdString());
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
        RegistarProzora::istovari(QStringLiteral("frmFiskCom"));
    }
}

// A driver that writes its answer in parts, with a pause between them: the file created empty
// and filled, or the line "0" before the rest. The answer box shows the whole answer, once,
// and the success line only with it. An answer the driver goes on writing past the wait is
// shown as far as it is written, without the success line, and a notice says so.
TEST_F(FiskalnaKonzolaTest, AnAnswerWrittenInPartsIsShownOnceAndWhole) {
    // The driver's pause is a small part of the quiet time that makes an answer whole, and the
    // wait for a whole answer is far longer than both: only a hang reaches it.
    constexpr int kPauzaMs = 250;
    constexpr int kMirovanjeMs = 2000;
    struct Slucaj {
        const char* opis;
        QList<QByteArray> delovi;
        bool bezKraja;
        int preuzimanjeMs;
        QString prikaz;  // the answer box's one text; for an answer not finished, how it begins
        bool dovrsen;
    };
    const QString ceo = QStringLiteral("0\nKomanda uspešno izvršena\nPresek stanja\nUkupno 1.250,00\n");
    const QList<Slucaj> slucajevi = {
        {"at once", {"0\r\nPresek stanja\r\nUkupno 1.250,00\r\n"}, false, 60000, ceo, true},
        {"created empty, filled after a pause", {"", "0\r\nPresek stanja\r\nUkupno 1.250,00\r\n"}, false, 60000, ceo,
         true},
        {"the line 0, the rest after a pause", {"0\r\n", "Presek stanja\r\nUkupno 1.250,00\r\n"}, false, 60000, ceo,
         true},
        {"written on and on past the wait", {"0\r\n", "red\r\n"}, true, 3000, QStringLiteral("0\nred\n"), false},
    };
    podesavanja();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        ocistiKomande();
        dijalozi.prikazano.clear();
        frmFiskCom::postaviCekanje({60000, s.preuzimanjeMs, 10, kMirovanjeMs});
        frmFiskCom* f = otvori();
        ASSERT_TRUE(f);
        LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::UDelovima, {}, kPauzaMs);
        d.delovi = s.delovi;
        d.bezKraja = s.bezKraja;
        QStringList prikazi;
        QObject::connect(f->txtRezultat, &QPlainTextEdit::textChanged, f, [&] {
            const QString t = f->txtRezultat->toPlainText();
            if (!t.isEmpty() && (prikazi.isEmpty() || prikazi.last() != t)) prikazi << t;
        });
        f->txtKomanda->setPlainText(QStringLiteral("#X_REPORT"));
        // The button pressed under the event loop, which runs until the send ends (or a hang).
        QEventLoop petlja;
        QObject::connect(f, &frmFiskCom::slanjeZavrseno, &petlja, &QEventLoop::quit);
        QTimer::singleShot(0, f, [f] { QTest::mouseClick(f->cmdIzvrsi, Qt::LeftButton); });
        QTimer::singleShot(120000, &petlja, &QEventLoop::quit);
        petlja.exec();
        ASSERT_FALSE(f->ceka());
        EXPECT_EQ(d.primljeno, QList<QByteArray>{"#X_REPORT\r\n"});
        EXPECT_EQ(prikazi.size(), 1) << prikazi.join(QStringLiteral(" | ")).toStdString();
        const QString prikaz = f->txtRezultat->toPlainText();
        if (s.dovrsen) {
            EXPECT_EQ(prikaz.toStdString(), s.prikaz.toStdString());
            EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
        } else {
            EXPECT_TRUE(prikaz.startsWith(s.prikaz)) << prikaz.toStdString();
            EXPECT_FALSE(prikaz.contains(Konzola::kUspeh)) << prikaz.toStdString();
            EXPECT_EQ(dijalozi.tekstovi().join(" / ").toStdString(), Konzola::kNedovrsenOdgovor.toStdString());
        }
        EXPECT_EQ(poslednjiLog(), QStringLiteral("Slanje komandi fiskalnom uređaju. Komanda: #X_REPORT"));
        EXPECT_TRUE(f->cmdIzvrsi->isEnabled());
        RegistarProzora::istovari(QStringLiteral("frmFiskCom"));
    }
}

TEST_F(FiskalnaKonzolaTest, CommandsAreNumberedAndTheMenuSendsTheDriversCommands) {
    podesavanja();
    pisiFajl(QStringLiteral("wingsfiskalcmd.txt"), "X_REPORT\r\nZ_REPORT\r\n");
    frmFiskCom* f = otvori();
    ASSERT_TRUE(f);
    QStringList stavke;
    for (QAction* a : f->mnuKomande->actions()) stavke << a->text();
    EXPECT_EQ(stavke, (QStringList{".", "X_REPORT", "Z_REPORT"}));
    LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::Odgovara, "0\r\n");
    f->mnuKomandeCMD[2]->trigger();
    cekaj(f);
    posalji(f, QStringLiteral("#A\n#B"));
    EXPECT_EQ(d.primljeno, (QList<QByteArray>{"#Z_REPORT\r\n", "#A\r\n#B\r\n"}));
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("res/cmd0.wng"))));
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("res/cmd1.wng"))));
    EXPECT_EQ(f->BrojKomande(), 2);
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
}

// Command files the driver never took (left from before a restart) stay where they are, their
// answers too: the send takes the next free number and a notice names the files left.
TEST_F(FiskalnaKonzolaTest, ASendPassesOverCommandFilesTheDriverNeverTookAndNamesThem) {
    podesavanja();
    QDir(folder->path()).mkpath(QStringLiteral("res"));
    pisiFajl(QStringLiteral("cmd0.wng"), "#Z_REPORT\r\n");
    pisiFajl(QStringLiteral("cmd1.wng"), "#X_REPORT\r\n");
    pisiFajl(QStringLiteral("res/cmd1.wng"), "0\r\nSTARO\r\n");
    frmFiskCom* f = otvori();
    ASSERT_TRUE(f);
    LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::Odgovara, "0\r\n");
    d.ostavlja = {QStringLiteral("cmd0.wng"), QStringLiteral("cmd1.wng")};
    posalji(f, QStringLiteral("#DIAGNOSE_PRINT"));
    EXPECT_EQ(dijalozi.tekstovi(),
              QStringList{Konzola::porukaPreskocenih({putanja(QStringLiteral("cmd0.wng")), putanja(QStringLiteral("cmd1.wng"))},
                                                     QStringLiteral("cmd2"))});
    EXPECT_TRUE(dijalozi.tekstovi().value(0).contains(putanja(QStringLiteral("cmd1.wng"))));
    EXPECT_EQ(d.primljeno, QList<QByteArray>{"#DIAGNOSE_PRINT\r\n"});
    EXPECT_EQ(f->txtRezultat->toPlainText(), QStringLiteral("0\nKomanda uspešno izvršena\n"));
    EXPECT_TRUE(f->Caption().endsWith(QStringLiteral(" - komanda: cmd2")));
    EXPECT_EQ(f->BrojKomande(), 3);
    // The files left are untouched, the answer of one of them too.
    EXPECT_EQ(citajFajl(QStringLiteral("cmd0.wng")), "#Z_REPORT\r\n");
    EXPECT_EQ(citajFajl(QStringLiteral("cmd1.wng")), "#X_REPORT\r\n");
    EXPECT_EQ(citajFajl(QStringLiteral("res/cmd1.wng")), "0\r\nSTARO\r\n");
    // The next send goes on from there without a notice.
    dijalozi.prikazano.clear();
    posalji(f, QStringLiteral("#X_REPORT"));
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
    EXPECT_EQ(d.primljeno, (QList<QByteArray>{"#DIAGNOSE_PRINT\r\n", "#X_REPORT\r\n"}));
    EXPECT_EQ(f->BrojKomande(), 4);
    EXPECT_EQ(poslednjiLog(), QStringLiteral("Slanje komandi fiskalnom uređaju. Komanda: #X_REPORT"));
}

TEST_F(FiskalnaKonzolaTest, NoSecondSendWhileOneWaitsAndClosingEndsTheWaitTouchingNothing) {
    podesavanja();
    frmFiskCom* f = otvori();
    ASSERT_TRUE(f);
    LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::Cuti, {});
    f->txtKomanda->setPlainText(QStringLiteral("#X_REPORT"));
    f->cmdIzvrsi->click();
    ASSERT_TRUE(f->ceka());
    EXPECT_FALSE(f->cmdIzvrsi->isEnabled());
    f->cmdIzvrsi_Click();
    f->mnuKomandeCMD_Click(0);
    EXPECT_FALSE(QFile::exists(putanja(QStringLiteral("cmd1.wng"))));
    EXPECT_EQ(f->BrojKomande(), 1);

    // Closed from outside (as compaction or the end of the program close every window).
    const qint64 logova = brojLogova();
    RegistarProzora::istovariSve();
    obradi(900);
    EXPECT_FALSE(frmFiskCom::instanca());
    EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    EXPECT_EQ(brojLogova(), logova);
    EXPECT_TRUE(QFile::exists(putanja(QStringLiteral("cmd0.wng"))));
}

TEST_F(FiskalnaKonzolaTest, WithoutSettingsOrWithAnUnsupportedDriverNothingIsSent) {
    struct Slucaj {
        const char* opis;
        QString drajver;  // empty: no settings file
        QString fajl;
        QStringList porukeOtvaranja;
        QString porukaSlanja;
        bool loguje;
    };
    const QList<Slucaj> slucajevi = {
        {"no settings file", {}, {}, {Konzola::kNemaPodesavanja}, Konzola::kNemaPodesavanja, true},
        {"metadata", "metadata", {}, {Konzola::kNepodrzanDrajver}, Konzola::kNepodrzanDrajver, false},
        {"unknown driver", "nepoznat", {}, {}, Konzola::kNepodrzanDrajver, false},
        {"pattern without #broj#", "wingsfiskal", putanja("fisk"), {}, "nema oznaku #broj#", true},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        QFile::remove(Pos::putanjaPodesavanja());
        if (!s.drajver.isEmpty()) podesavanja(s.drajver, s.fajl);
        dijalozi.prikazano.clear();
        frmFiskCom* f = otvori();
        ASSERT_TRUE(f);
        EXPECT_EQ(dijalozi.tekstovi(), s.porukeOtvaranja);
        dijalozi.prikazano.clear();
        const qint64 logova = brojLogova();
        posalji(f, QStringLiteral("#X_REPORT"));
        ASSERT_EQ(dijalozi.tekstovi().size(), 1);
        EXPECT_TRUE(dijalozi.tekstovi()[0].contains(s.porukaSlanja)) << dijalozi.tekstovi()[0].toStdString();
        EXPECT_EQ(f->BrojKomande(), 0);
        EXPECT_TRUE(QDir(folder->path()).entryList({QStringLiteral("cmd*")}).isEmpty());
        EXPECT_EQ(brojLogova(), logova + (s.loguje ? 1 : 0));
        EXPECT_TRUE(f->cmdIzvrsi->isEnabled());
        RegistarProzora::istovari(QStringLiteral("frmFiskCom"));
    }
}

TEST_F(FiskalnaKonzolaTest, TheFiscalMenuWritesOneCommandFile) {
    struct Slucaj {
        const char* stavka;
        QByteArray bajtovi;
    };
    const QList<Slucaj> slucajevi = {
        {"mnuFiskDiagPrint", "#DIAGNOSE_PRINT\r\n"},
        {"mnuFiskZRep", "#Z_REPORT\r\n"},
        {"mnuFiskXRep", "#X_REPORT\r\n"},
        {"mnuFiskZatv", "#FORCE_FISKAL_CLOSE\r\n"},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.stavka);
        QAction* a = glavni->stavka(QString::fromLatin1(s.stavka));
        ASSERT_TRUE(a);
        // Without the settings file: the message, nothing written.
        QFile::remove(Pos::putanjaPodesavanja());
        dijalozi.prikazano.clear();
        a->trigger();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{Konzola::kNemaPodesavanja});
        // metadata is not supported by the commands.
        podesavanja(Pos::kMetadata);
        dijalozi.prikazano.clear();
        a->trigger();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{Konzola::kNepodrzanDrajver});
        EXPECT_TRUE(QDir(folder->path()).entryList({QStringLiteral("0000*")}).isEmpty());

        podesavanja();
        dijalozi.prikazano.clear();
        a->trigger();
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
        EXPECT_EQ(citajFajl(QStringLiteral("0000.wng")), s.bajtovi);
        // Not taken yet: the next one is refused and the file stays.
        QAction* z = glavni->stavka(QString::fromLatin1(s.bajtovi == "#Z_REPORT\r\n" ? "mnuFiskXRep" : "mnuFiskZRep"));
        z->trigger();
        EXPECT_EQ(dijalozi.tekstovi(), QStringList{Pos::porukaNijePreuzet(putanja(QStringLiteral("0000.wng")))});
        EXPECT_EQ(citajFajl(QStringLiteral("0000.wng")), s.bajtovi);
        QFile::remove(putanja(QStringLiteral("0000.wng")));
    }
}

TEST_F(FiskalnaKonzolaTest, ThePeriodicReportSendsBothDatesOnlyAfterOK) {
    podesavanja();
    struct Slucaj {
        const char* opis;
        bool ok;
        QByteArray bajtovi;  // null: no file
    };
    for (const Slucaj& s : {Slucaj{"Izlaz", false, {}}, Slucaj{"OK", true, "#PERIODIC_REPORT\t050126\t311226\r\n"}}) {
        SCOPED_TRACE(s.opis);
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")));
            ASSERT_TRUE(d);
            d->DTPicker1(0)->setDate(QDate(2026, 1, 5));
            d->DTPicker1(1)->setDate(QDate(2026, 12, 31));
            (s.ok ? d->dugmeOK() : d->dugmeIzlaz())->click();
        });
        glavni->stavka(QStringLiteral("mnuFiskPeriodPrint"))->trigger();
        EXPECT_EQ(QFile::exists(putanja(QStringLiteral("0000.wng"))), !s.bajtovi.isNull());
        if (!s.bajtovi.isNull()) EXPECT_EQ(citajFajl(QStringLiteral("0000.wng")), s.bajtovi);
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty());
    }
}

// The box that follows the period dialog's OK at once (the previous command not taken yet) is a
// real one: it waits for its answer and the command ends as it says, the file left as it was.
TEST_F(FiskalnaKonzolaTest, ARealBoxStraightAfterThePeriodDialogsOKWaitsForItsAnswer) {
    podesavanja();
    pisiFajl(QStringLiteral("0000.wng"), "#Z_REPORT\r\n");
    StvarnePoruke poruke;
    bool ok = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<frmInterval*>(RegistarProzora::nadji(QStringLiteral("frmInterval")))) {
            ok = true;
            d->dugmeOK()->click();
        }
    });
    glavni->stavka(QStringLiteral("mnuFiskPeriodPrint"))->trigger();
    EXPECT_TRUE(ok);
    EXPECT_EQ(poruke.tekstovi, QStringList{Pos::porukaNijePreuzet(putanja(QStringLiteral("0000.wng")))});
    EXPECT_EQ(citajFajl(QStringLiteral("0000.wng")), "#Z_REPORT\r\n");
    EXPECT_TRUE(glavni->isVisible());
}

TEST_F(FiskalnaKonzolaTest, ReprintOfTheSelectedDocumentAsksAndLabelsByTheStoredRate) {
    podesavanja();
    const qint64 reg = Sql::ubaci(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol, r_kart, r_rob, r_mag) "
                                                 "VALUES ('MP', 'Maloprodaja', 'I', 1, 0, 1, 1)"));
    const qint64 a1 = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_por) VALUES ('1', 'Hleb', 10)"));
    const qint64 a2 = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_por) VALUES ('2', 'Sok', 10)"));
    const qint64 dok = Sql::ubaci(
        QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag) VALUES (?, '17', '2026-12-13', 1)"), {reg});
    // The article's rate has changed since the sale: the stored rate labels the line.
    Sql::promeni(QStringLiteral("INSERT INTO izlaz (i_dok, i_art, i_mag, i_kol, i_pcena, i_rab, i_por) VALUES "
                                "(?, ?, 1, 2, 45.5, 0, 10), (?, ?, 1, 1, 120, 5, 20)"),
                 {dok, a1, dok, a2});
    Sql::promeni(QStringLiteral("INSERT INTO dokplac (d_iddok, d_idplac, d_vred) VALUES (?, 1, 200), (?, 2, 0), (?, 2, 5)"),
                 {dok, dok, dok});
    const qint64 prazan = Sql::ubaci(
        QStringLiteral("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_mag) VALUES (?, '18', '2026-12-13', 1)"), {reg});

    struct Slucaj {
        const char* opis;
        qint64 dokument;
        Dijalozi::Odgovor odgovor;
        QStringList poruke;
        QByteArray bajtovi;  // null: no file
    };
    const QList<Slucaj> slucajevi = {
        {"No", dok, Dijalozi::Odgovor::Ne, {FiskalneKomande::kPonovnaStampa}, {}},
        {"Yes", dok, Dijalozi::Odgovor::Da, {FiskalneKomande::kPonovnaStampa},
         "Hleb\t2.000\t45.50\t0.00\tE\r\nSok\t1.000\t120.00\t5.00\tĐ\r\n0\t200.00\r\n1\t5.00\r\n"},
        {"Yes, not taken yet", dok, Dijalozi::Odgovor::Da,
         {FiskalneKomande::kPonovnaStampa, Pos::porukaNijePreuzet(putanja("MP17.wng"))},
         "Hleb\t2.000\t45.50\t0.00\tE\r\nSok\t1.000\t120.00\t5.00\tĐ\r\n0\t200.00\r\n1\t5.00\r\n"},
        {"document without goods lines", prazan, Dijalozi::Odgovor::Da,
         {FiskalneKomande::kPonovnaStampa, FiskalneKomande::kNemaStavki}, {}},
    };
    Promenljive::RegGrupa = QStringLiteral("rob");
    auto* r = static_cast<frmRegistratori*>(RegistarProzora::prikazi(QStringLiteral("frmRegistratori")));
    ASSERT_TRUE(r);
    r->izaberiGrupu(0);
    QTreeWidgetItem* c = Stablo::nadji(r->TreeView1, QStringLiteral("r%1").arg(reg));
    ASSERT_TRUE(c);
    r->TreeView1->setCurrentItem(c);
    r->TreeView1_NodeClick(c);
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        int red = -1;
        for (int i = 0; i < r->modelDokumenata()->rowCount(); ++i)
            if (r->modelDokumenata()->vrednost(i, 0).toLongLong() == s.dokument) red = i;
        ASSERT_GE(red, 0);
        r->DataGrid1->setCurrentIndex(r->modelDokumenata()->index(red, 1));
        dijalozi.prikazano.clear();
        dijalozi.odgovori = {s.odgovor};
        glavni->stavka(QStringLiteral("mnuFiskPrint"))->trigger();
        EXPECT_EQ(dijalozi.tekstovi(), s.poruke);
        const QString ime = putanja(QStringLiteral("MP%1.wng").arg(s.dokument == dok ? 17 : 18));
        EXPECT_EQ(QFile::exists(ime), !s.bajtovi.isNull());
        if (!s.bajtovi.isNull()) EXPECT_EQ(citajFajl(QFileInfo(ime).fileName()), s.bajtovi);
    }
}

// Till B's console, run as a process of its own on till A's program folder by the test
// below (RAVO_KONZOLA_FOLDER names the folder, RAVO_KONZOLA_PREUZIMANJE_MS how long the console
// waits for the driver to take its command); kept out of an ordinary run. It opens the console
// from the menu, sends #X_REPORT with the button, marks the folder once the command is handed
// over and prints the answer box when the send has ended.
TEST_F(FiskalnaKonzolaTest, DISABLED_PomocnaKonzolaDrugeKase) {
    const QString zajednicki = qEnvironmentVariable("RAVO_KONZOLA_FOLDER");
    if (zajednicki.isEmpty()) GTEST_SKIP() << "run only by TwoTillsConsolesNeverShareACommandNumberOrAnAnswer";
    Promenljive::ProgramFolder = zajednicki;
    frmFiskCom::postaviCekanje({60000, qEnvironmentVariableIntValue("RAVO_KONZOLA_PREUZIMANJE_MS"), 10});
    frmFiskCom* f = otvori();
    ASSERT_TRUE(f);
    f->txtKomanda->setPlainText(QStringLiteral("#X_REPORT"));
    f->cmdIzvrsi->click();
    ASSERT_TRUE(f->ceka());
    (void)QFile(QDir(zajednicki).filePath(QStringLiteral("poslato-B"))).open(QIODevice::WriteOnly);
    cekaj(f, 70000);
    const QByteArray izlaz = "REZULTAT " + f->txtRezultat->toPlainText().toUtf8() + "\nPORUKE " +
                             dijalozi.tekstovi().join(QStringLiteral(" / ")).toUtf8() + "\nKRAJ\n";
    std::fwrite(izlaz.constData(), 1, size_t(izlaz.size()), stdout);
    std::fflush(stdout);
    RegistarProzora::istovari(QStringLiteral("frmFiskCom"));
}

// Till A sends the daily report; while the driver works on it (the command file taken, the
// answer not written yet) till B, a second program on the same folder, sends #X_REPORT.
// Each console gets a number of its own and shows the answer to its own command only.
// The driver takes B's command only once the test has seen B's mark and let A's answer go, so
// each console waits for the driver to take its command as long as the test itself waits.
TEST_F(FiskalnaKonzolaTest, TwoTillsConsolesNeverShareACommandNumberOrAnAnswer) {
    constexpr int kPreuzimanjeMs = 90000;
    frmFiskCom::postaviCekanje({60000, kPreuzimanjeMs, 10});
    podesavanja(Pos::kWingsFiskal, folder->path() + QStringLiteral("/#broj#"));
    frmFiskCom* a = otvori();
    ASSERT_TRUE(a);
    LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::JednuPoJednu, {}, 150);
    d.odgovorNa = [](const QByteArray& komanda) { return "0\r\nODGOVOR NA " + komanda.trimmed() + "\r\n"; };
    d.zadrzi = true;
    a->txtKomanda->setPlainText(QStringLiteral("#Z_REPORT"));
    a->cmdIzvrsi->click();
    ASSERT_TRUE(a->ceka());
    QElapsedTimer sat;
    sat.start();
    while (d.primljeno.isEmpty() && sat.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(d.primljeno, QList<QByteArray>{"#Z_REPORT\r\n"});

    QProcess b;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVO_KONZOLA_FOLDER"), folder->path());
    env.insert(QStringLiteral("RAVO_KONZOLA_PREUZIMANJE_MS"), QString::number(kPreuzimanjeMs));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    b.setProcessEnvironment(env);
    b.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FiskalnaKonzolaTest.DISABLED_PomocnaKonzolaDrugeKase"),
                                                      QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(b.waitForStarted(10000));
    sat.restart();
    while (!QFile::exists(putanja(QStringLiteral("poslato-B"))) && b.state() != QProcess::NotRunning &&
           sat.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(QFile::exists(putanja(QStringLiteral("poslato-B")))) << b.readAllStandardOutput().toStdString();
    // The driver finishes A's command, then takes B's.
    d.zadrzi = false;
    sat.restart();
    while ((a->ceka() || b.state() != QProcess::NotRunning) && sat.elapsed() < 90000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(b.state(), QProcess::NotRunning);
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    const QString izlazB = QString::fromUtf8(b.readAllStandardOutput());

    EXPECT_EQ(d.primljeno, (QList<QByteArray>{"#Z_REPORT\r\n", "#X_REPORT\r\n"}));
    EXPECT_EQ(a->txtRezultat->toPlainText(), QStringLiteral("0\nKomanda uspešno izvršena\nODGOVOR NA #Z_REPORT\n"));
    EXPECT_TRUE(a->Caption().endsWith(QStringLiteral(" - komanda: cmd0")));
    EXPECT_TRUE(izlazB.contains(QStringLiteral("REZULTAT 0\nKomanda uspešno izvršena\nODGOVOR NA #X_REPORT\n\nPORUKE \nKRAJ")))
        << izlazB.toStdString();
    // B's command went out under the next number, and both answers stay where the driver left them.
    EXPECT_EQ(citajFajl(QStringLiteral("res/cmd0.wng")), "0\r\nODGOVOR NA #Z_REPORT\r\n");
    EXPECT_EQ(citajFajl(QStringLiteral("res/cmd1.wng")), "0\r\nODGOVOR NA #X_REPORT\r\n");
    // Nothing is left of the numbers' holds once both sends are answered.
    EXPECT_EQ(QDir(folder->path()).entryList({QStringLiteral(".cmd*")}, QDir::Files | QDir::Hidden), QStringList{});
}

// A console sends, the driver takes the command, and the console is closed before the answer
// comes; a console opened next sends its own command, which starts from the same number. It
// shows the answer to its own command only, whenever the old one comes.
TEST_F(FiskalnaKonzolaTest, AConsoleNeverShowsTheAnswerToACommandOfAConsoleClosedBeforeIt) {
    struct Slucaj {
        const char* opis;
        bool odgovorPreNove;  // the old command is answered before the next console opens
        bool prvaCekaDoKraja;  // the first console's wait ends ("no answer") before it is closed
        QString broj;          // the number the next console's command goes out under
    };
    const QList<Slucaj> slucajevi = {
        {"answered after the next console has sent", false, false, QStringLiteral("cmd1")},
        {"answered after the next console has sent, the first one told of no answer", false, true,
         QStringLiteral("cmd1")},
        {"answered before the next console opened: the number is free again", true, false, QStringLiteral("cmd0")},
    };
    podesavanja();
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        ocistiKomande();
        dijalozi.prikazano.clear();
        frmFiskCom::postaviCekanje({s.prvaCekaDoKraja ? 300 : 60000, 3000, 10});
        LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::JednuPoJednu, {}, 100);
        d.odgovorNa = [](const QByteArray& komanda) { return "0\r\nODGOVOR NA " + komanda.trimmed() + "\r\n"; };
        d.zadrzi = true;

        frmFiskCom* prva = otvori();
        ASSERT_TRUE(prva);
        prva->txtKomanda->setPlainText(QStringLiteral("#Z_REPORT"));
        prva->cmdIzvrsi->click();
        QElapsedTimer sat;
        sat.start();
        while ((d.primljeno.isEmpty() || (s.prvaCekaDoKraja && prva->ceka())) && sat.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(d.primljeno, QList<QByteArray>{"#Z_REPORT\r\n"});
        EXPECT_EQ(dijalozi.tekstovi(), s.prvaCekaDoKraja ? QStringList{Konzola::kNemaOdgovora} : QStringList{});
        prva->cmdIzlaz->click();
        obradi(20);
        ASSERT_FALSE(frmFiskCom::instanca());
        if (s.odgovorPreNove) {
            d.zadrzi = false;
            sat.restart();
            while (!QFile::exists(putanja(QStringLiteral("res/cmd0.wng"))) && sat.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            ASSERT_EQ(citajFajl(QStringLiteral("res/cmd0.wng")), "0\r\nODGOVOR NA #Z_REPORT\r\n");
        }

        dijalozi.prikazano.clear();
        frmFiskCom::postaviCekanje({60000, 3000, 10});
        frmFiskCom* druga = otvori();
        ASSERT_TRUE(druga);
        EXPECT_EQ(druga->BrojKomande(), 0);
        druga->txtKomanda->setPlainText(QStringLiteral("#X_REPORT"));
        druga->cmdIzvrsi->click();
        ASSERT_TRUE(druga->ceka());
        // The driver finishes the old command now (if it has not), then takes the new one.
        d.zadrzi = false;
        cekaj(druga, 10000);
        ASSERT_FALSE(druga->ceka());
        EXPECT_EQ(d.primljeno, (QList<QByteArray>{"#Z_REPORT\r\n", "#X_REPORT\r\n"}));
        EXPECT_EQ(druga->txtRezultat->toPlainText(), QStringLiteral("0\nKomanda uspešno izvršena\nODGOVOR NA #X_REPORT\n"));
        EXPECT_TRUE(druga->Caption().endsWith(QStringLiteral(" - komanda: ") + s.broj)) << druga->Caption().toStdString();
        EXPECT_EQ(citajFajl(QStringLiteral("res/") + s.broj + QStringLiteral(".wng")), "0\r\nODGOVOR NA #X_REPORT\r\n");
        EXPECT_TRUE(dijalozi.tekstovi().isEmpty()) << dijalozi.tekstovi().join(" / ").toStdString();
        RegistarProzora::istovari(QStringLiteral("frmFiskCom"));
    }
}

// A picture of the console with a command and its answer: run with RAVO_SNIMCI=<folder>;
// skipped otherwise.
TEST_F(FiskalnaKonzolaTest, KonzolaSnimak) {
    const QString folderSnimaka = qEnvironmentVariable("RAVO_SNIMCI");
    if (folderSnimaka.isEmpty()) GTEST_SKIP() << "RAVO_SNIMCI not set";
    podesavanja();
    pisiFajl(QStringLiteral("wingsfiskalcmd.txt"), "X_REPORT\r\nZ_REPORT\r\nDIAGNOSE_PRINT\r\n");
    frmFiskCom* f = otvori();
    ASSERT_TRUE(f);
    LazniDrajver d(folder->path(), LazniDrajver::Ponasanje::Odgovara, "0\r\nPresek stanja odštampan\r\n");
    f->mnuKomandeCMD[1]->trigger();
    cekaj(f);
    glavni->resize(1000, 700);
    obradi(100);
    QDir().mkpath(folderSnimaka);
    EXPECT_TRUE(glavni->grab().save(folderSnimaka + QStringLiteral("/konzola.png")));
}

// Closes every window when a message box shows (as compaction would while it is open).
class ZatvaracPriPoruci : public QObject {
public:
    ZatvaracPriPoruci(bool aktivan, bool& zatvoreno) : aktivan_(aktivan), zatvoreno_(zatvoreno) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (aktivan_ && !zatvoreno_ && e->type() == QEvent::Show && qobject_cast<QMessageBox*>(o)) {
            zatvoreno_ = true;
            RegistarProzora::istovariSve();
        }
        return false;
    }

private:
    bool aktivan_;
    bool& zatvoreno_;
};

// The no-answer message in a real box, once: closed by its timer the send ends normally;
// when the console is unloaded while the box is open (as compaction unloads every window), the
// unload waits for the command under the box to return: the send ends as usual (its log line)
// and the console goes after, never under the command.
TEST_F(FiskalnaKonzolaTest, ARealNoAnswerBoxAndTheConsoleClosedWhileItIsOpen) {
    podesavanja();
    for (bool zatvori : {false, true}) {
        SCOPED_TRACE(zatvori ? "closed during the box" : "box only");
        QFile::remove(putanja(QStringLiteral("cmd0.wng")));
        frmFiskCom* f = otvori();
        ASSERT_TRUE(f);
        const QPointer<frmFiskCom> konzola(f);
        bool zatvoreno = false;
        // Every window is closed as the box shows, before the box's own closer can act.
        ZatvaracPriPoruci zatvarac(zatvori, zatvoreno);
        qApp->installEventFilter(&zatvarac);
        StvarnePoruke stvarne;
        const qint64 logova = brojLogova();
        f->txtKomanda->setPlainText(QStringLiteral("#X_REPORT"));
        f->cmdIzvrsi->click();
        QElapsedTimer sat;
        sat.start();
        while (stvarne.tekstovi.isEmpty() && sat.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The box answered, its command returned and what it held made, however slow the machine.
        EXPECT_TRUE(cekajDok([&] { return brojLogova() > logova && (!zatvori || konzola.isNull()); }));
        obradi(50);
        EXPECT_EQ(stvarne.tekstovi, QStringList{Konzola::kNemaOdgovora});
        EXPECT_EQ(zatvoreno, zatvori);
        EXPECT_EQ(konzola.isNull(), zatvori);
        EXPECT_EQ(brojLogova(), logova + 1);
        if (konzola) {
            EXPECT_FALSE(konzola->ceka());
            EXPECT_TRUE(konzola->cmdIzvrsi->isEnabled());
            RegistarProzora::istovari(QStringLiteral("frmFiskCom"));
        }
    }
}
