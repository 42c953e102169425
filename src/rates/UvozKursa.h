#pragma once

#include "rates/Kursevi.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The national bank's daily rate list: its address, its text and the rates read from it.
// Nothing here touches the database; each failure comes back as a message for the user.
namespace UvozKursa {

// The settings key that holds the address template.
inline const QString kKljuc = QStringLiteral("KursnaListaURL");
// The placeholder the date replaces (found without regard to letter case).
inline const QString kMesto = QStringLiteral("~kursdatum~");
// The largest list the program takes.
inline constexpr qint64 kNajvecaLista = 1024 * 1024;
// The longest notice or date shown in the question.
inline constexpr int kNajduziTekst = 500;

// The address of the date's list: the template's first placeholder replaced by the date as
// dd.mm.yyyy. None, with the message naming the key, when the template is empty, holds no
// placeholder or is no http or https address.
std::optional<QString> adresa(const QString& sablon, const QDate& datum, QString* poruka);

// The reply's bytes as text, by the encoding its XML declaration names (UTF-8 without one).
// None, with the fault, when that encoding is unknown or the bytes do not decode.
std::optional<QString> dekodiraj(const QByteArray& bajtovi, QString* greska);

struct Lista {
    QString telo;      // the content of the first <kursna_lista> element
    QString napomena;  // the publisher's notice, as plain text
    QString datum;     // the formation date, as plain text
};
// Cuts the list body, the notice and the formation date; none, with the fault, when one of
// the three elements is missing.
std::optional<Lista> raseci(const QString& tekst, QString* greska);

// A rate as the list writes it: a plain positive number below 1,000,000, at most 15
// significant digits, "." or "," as the decimal sign, no grouping, no exponent.
std::optional<double> kurs(const QString& tekst);

// The rates of each code found in the list's body (compared without regard to case), read
// only inside that currency's entry, up to the next code; codes the list does not hold are
// left out. None, with the fault naming the currency, when an entry of one of the codes
// lacks a rate or holds one that is no plain positive number. The middle rate is the mean.
std::optional<QHash<QString, Kursevi::Stopa>> kursevi(const QString& telo, const QStringList& sifre,
                                                      QString* greska);

// Text from the list as shown to the user: control characters (line ends aside) dropped,
// blanks at the ends trimmed, at most kNajduziTekst characters.
QString cistTekst(const QString& tekst);

// The message of a failed import: the address and the fault.
QString porukaGreske(const QString& adresa, const QString& greska);

}  // namespace UvozKursa
