#include "common/Funkcije.h"

#include "common/PosleKomande.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/CekanjeRadnje.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace Funkcije {

namespace {
const QString kModul = QStringLiteral("Funkcije");
}

void UpisiLog(const QString& tekst) {
    QString t = tekst;
    t.replace(QLatin1Char('\''), QStringLiteral("~~"));
    const QDateTime sada = QDateTime::currentDateTime();
    Sql::izvrsi(QStringLiteral("INSERT INTO log (l_dat, l_vre, l_proces, l_txt) VALUES (?, ?, ?, ?)"),
                {sada.date().toString(Qt::ISODate), sada.time().toString(QStringLiteral("HH:mm:ss")),
                 Promenljive::ProcesID, t});
}

void InLog(const QString& tekst) {
    // Run by the events of a save waiting for another's write (a window's timer), the line is
    // written once the save's command has returned: it never waits for the lock under the save.
    if (CekanjeRadnje::uDogadjajima() && PosleKomande::zadrzava()) {
        PosleKomande::posle([tekst] { InLog(tekst); });
        return;
    }
    // Inside a write the line is one of its statements: its failure fails the write, which
    // rolls back before any box is shown, so no box ever waits while the write lock is held.
    if (Transakcija::dubina() > 0) {
        UpisiLog(tekst);
        return;
    }
    Procedura p(kModul, QStringLiteral("InLog"));
    p.korak([&] { UpisiLog(tekst); });
}

void Pauza(int sekundi) {
    Procedura p(kModul, QStringLiteral("Pauza"));
    if (sekundi < 0 || sekundi > 59) {
        p.greska({6, QStringLiteral("Prekoračenje")});
        return;
    }
    QElapsedTimer sat;
    sat.start();
    while (sat.elapsed() < qint64(sekundi) * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

QVariant IfNull(const QVariant& vrednost, const QVariant& podrazumevano) {
    return vrednost.isNull() ? podrazumevano : vrednost;
}

Tabela TransposeDim(const Tabela& tabela) {
    const int f = tabela.size();
    const int r = f ? tabela[0].size() : 0;
    Tabela rez(r, QVector<QVariant>(f));
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < f; ++j) rez[i][j] = j < tabela.size() && i < tabela[j].size() ? tabela[j][i] : QVariant();
    return rez;
}

QString uFolderu(const QString& relativno) {
    return QDir(Promenljive::ProgramFolder).filePath(relativno);
}

bool ObicnoIme(const QString& ime) {
    return !ime.isEmpty() && !ime.contains(QLatin1Char('/')) && !ime.contains(QLatin1Char('\\')) &&
           ime != QLatin1String(".") && ime != QLatin1String("..") && !ime.contains(QChar(0));
}

namespace {
// The newest rate of the rows the condition picks.
std::optional<double> najnovijiKurs(const QString& uslov, const QVariantList& vrednosti) {
    const QVariant v = Sql::vrednost(QStringLiteral("SELECT kl_sred FROM kursnalista WHERE ") + QLatin1String(kImaKurs) +
                                         QStringLiteral(" AND ") + uslov + QStringLiteral(" ORDER BY kl_dat DESC, rowid LIMIT 1"),
                                     vrednosti);
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}
}  // namespace

std::optional<double> KursNaDan(qint64 valuta, const QDate& naDan) {
    return najnovijiKurs(QStringLiteral("kl_val = ? AND kl_dat <= ?"), {valuta, naDan.toString(Qt::ISODate)});
}

double KursValute(const QString& sifraValute) {
    return najnovijiKurs(QStringLiteral("kl_val IN (SELECT v_id FROM valute WHERE v_sif = ?)"), {sifraValute}).value_or(1.0);
}

QString PorukaBezKursa(const QString& sifraValute, const QDate& naDan) {
    return QStringLiteral("Valuta ") + sifraValute + QStringLiteral(" nema kurs na dan ") +
           naDan.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('.');
}

}  // namespace Funkcije
