#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The write test of the test window: 101 test articles written one by one and deleted
// again, each write its own transaction, counting after each how many extra re-reads the
// grid needs before its row count shows the change.
namespace Provera {

constexpr int kArtikala = 101;

// Test article i (0 to 100): code "sif" + i in five digits, name "naz" + the same digits.
QString sifra(int i);
QString naziv(int i);

// The first article of the firm's own that bears a test code or name (case ignored, as the
// program compares text), as "code (name)"; none when the test may run.
std::optional<QString> sukob();
// The refusal shown when an article bears a test code or name.
QString porukaSukoba(const QString& artikal);

// One count line of the list: "00007 - 3".
QString red(int i, int ponovo);

// Writes one article (ubaci) or deletes the one written (obrisi); each is the one statement
// of a write of its own. The test articles are found only by the ids their inserts gave.
qint64 ubaci(int i);
void obrisi(qint64 id);
// Removes the test articles of these ids that are still there (inside a write).
void pocisti(const QList<qint64>& idovi);

}  // namespace Provera
