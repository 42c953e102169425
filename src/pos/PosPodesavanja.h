#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The point of sale's settings file settings/pos.ini under the program's folder: the
// warehouse, price list and partner to preselect, whether fiscal files are written, where
// (a path pattern with the placeholder "#broj#") and for which driver program, and the
// fiscal operator's code and password. One "key=value" line per setting; keys without
// regard to case, nothing trimmed, the line split at its first "=", a later line wins.
namespace Pos {

struct PosPodesavanja {
    bool postoji = false;  // the file was there when it was read
    std::optional<qint64> magacin;
    std::optional<qint64> cene;
    std::optional<qint64> partner;
    bool genFajl = false;
    QString fajl;     // the target pattern, with "#broj#"
    QString drajver;  // the driver program's name
    QString operater;
    QString lozinka;
    // What reading found wrong (a value that is not a number, a line without "="), for the
    // caller to show; reading goes on past each.
    QStringList poruke;
};

// The known drivers: every fiscal file takes the extension of its driver.
inline const QString kWingsFiskal = QStringLiteral("wingsfiskal");
inline const QString kMetadata = QStringLiteral("metadata");

// <program folder>/settings/pos.ini
QString putanjaPodesavanja();
// The pattern proposed when the file gives none: the program's folder followed by "/#broj#".
QString podrazumevaniFajl();

// Reads the settings from the text of the file (LF or CRLF line ends), with the defaults
// filled in: an empty operator "0002", an empty password "5926", an empty driver
// "wingsfiskal", an empty pattern podrazumevaniFajl().
PosPodesavanja citajTekst(const QString& tekst);
// Reads the file. Without the file: nothing preselected, generation off, the default
// driver and pattern, operator and password left empty (postoji is false).
PosPodesavanja citaj();

// The file's eight lines in their order (magacin, cene, partner, genfajl, fajl, drajver,
// POSFiskOperater, POSFiskLozinka), CRLF line ends; an id not given has an empty value.
QByteArray tekst(const PosPodesavanja& p);
// Writes the file whole, creating settings/ when it is missing. An empty text when it was
// written, else the message naming the file.
QString snimi(const PosPodesavanja& p);

// The driver's extension: ".wng" for "wingsfiskal", ".mtd" for "metadata", empty for any
// other name (compared exactly, letter case included).
QString ekstenzija(const QString& drajver);
// The greeting the point of sale hands the driver when it opens: for "wingsfiskal" the
// lines "#CLEAR_DISPLAY", "#OPERATER" and operator TAB password TAB "RAVO"; for any other
// driver nothing.
QByteArray pozdrav(const QString& drajver, const QString& operater, const QString& lozinka);

// The driver's code column of placanje (payment codes) or porezi (tax labels): "p_" and the
// driver's name, quoted for SQL, when the table really has that column and it is none of
// the table's own columns (p_id, p_naziv, p_sifra, p_iznos). Otherwise empty, with the
// message in *poruka.
QString kolonaDrajvera(const QString& tabela, const QString& drajver, QString* poruka = nullptr);

}  // namespace Pos
