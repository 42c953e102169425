#pragma once

#include "pos/PosPodesavanja.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The one writer of the files handed to the fiscal driver program: the greeting, receipts
// and commands. A file is named from the settings' pattern (the text before its first
// "#broj#", found without regard to case, then the file's number, then the driver's
// extension); it is written whole beside its target and given its name in one step
// (UpisFajla::napravi), so the driver never sees half a file and two tills never share a
// work file. A file of that name still there (the driver has not taken it yet) is never
// overwritten, not even when it appears while the new one is written.
// Lines are TAB-separated with CRLF ends, numbers with a decimal point.
namespace Pos {

struct StavkaRacuna {
    QString naziv;
    double kolicina = 0;
    double cena = 0;
    double popust = 0;  // percent
    double porez = 0;   // the VAT rate, percent: finds the device's tax label
};

struct Uplata {
    qint64 placanjeId = 0;  // placanje.p_id: finds the device's payment code
    double iznos = 0;
};

// What a write did: ok when the file is in place at putanja; poruka, when not empty, is
// for the caller to show (a refusal, or a notice beside a written file). postoji: refused
// because a file of that name is there, not taken by the driver yet.
struct FiskalniRezultat {
    bool ok = false;
    bool postoji = false;
    QString poruka;
    QString putanja;
};

// The name of fiscal file number broj, or empty with the message in *poruka: a pattern
// without "#broj#", a folder that does not exist, a number that is no plain name.
QString imeFajla(const PosPodesavanja& p, const QString& broj, QString* poruka);

// The bytes of a receipt for the driver "wingsfiskal": one line per receipt line (name,
// quantity, price, discount, tax label), then one per payment (payment code, amount).
// Tax labels come from porezi.p_<driver> at p_iznos = the line's rate, payment codes from
// placanje.p_<driver>. Empty with the message in *poruka when a label or code is missing.
QByteArray tekstRacuna(const QString& drajver, const QList<StavkaRacuna>& stavke, const QList<Uplata>& uplate,
                       QString* poruka);

// The commands of the fiscal menu.
inline const QString kDijagnostika = QStringLiteral("#DIAGNOSE_PRINT");
inline const QString kDnevniIzvestaj = QStringLiteral("#Z_REPORT");
inline const QString kPresekStanja = QStringLiteral("#X_REPORT");
inline const QString kPeriodicniIzvestaj = QStringLiteral("#PERIODIC_REPORT");
inline const QString kZatvaranjeRacuna = QStringLiteral("#FORCE_FISKAL_CLOSE");

// The periodic report's line: the command and both dates as DDMMYY.
QString periodicniIzvestaj(const QDate& od, const QDate& doDatuma);

// The greeting, number "0000" (empty for a driver other than "wingsfiskal").
FiskalniRezultat pisiPozdrav(const PosPodesavanja& p);
// A receipt under number broj. For a driver other than "wingsfiskal" the file is empty and
// the message says the driver is not supported.
FiskalniRezultat pisiRacun(const PosPodesavanja& p, const QString& broj, const QList<StavkaRacuna>& stavke,
                           const QList<Uplata>& uplate);
// A command file under number broj: the text, its line breaks as CRLF, and one line break.
FiskalniRezultat pisiKomandu(const PosPodesavanja& p, const QString& broj, const QString& komanda);
// Any content under number broj, written as described above.
FiskalniRezultat pisi(const PosPodesavanja& p, const QString& broj, const QByteArray& sadrzaj);

// A saved document as a receipt: its file number (the register prefix and the document
// number), its goods-out lines in their order (the article's name, quantity, price,
// discount and the stored VAT rate) and its payments. postoji is false for a document that
// is not there. Throws the program's error when a statement fails.
struct RacunDokumenta {
    bool postoji = false;
    QString broj;
    QList<StavkaRacuna> stavke;
    QList<Uplata> uplate;
};
RacunDokumenta racunDokumenta(qint64 dokumentId);

// The messages the writer gives.
QString porukaNijePreuzet(const QString& putanja);
inline const QString kNepodrzanDrajverRacuna =
    QStringLiteral("Odabrani drajver za rad sa fiskalnim uređajem nije trenutno podržan.");

}  // namespace Pos
