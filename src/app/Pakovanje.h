#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// "Pakovanje baze": compacts the database after leaving a dated backup copy beside it.
//
// The old file is replaced only when the new one is complete and checked: the backup copy
// is made first (through SQLite, so the rows still in the WAL are in it), the compacted
// database is written from the copy into a temporary file beside the database, checked
// with integrity_check, and then moved over the database in one rename. On any failure the
// database stays as it was and is open again, and a half-written file is removed.
namespace Pakovanje {

// The windows the command closes before it starts, in this order. One of them that holds
// typed, unsaved work asks first, as its close box does; No stops the command.
QStringList prozoriZaZatvaranje();

// The backup copy's file name: "backup_" + yyyyMMddHHmmss + "_" + the database file name.
QString imeKopije(const QString& bazaPutanja, const QDateTime& vreme);

// The menu command. Refuses while another instance runs on the database. Returns true
// when the program should now end through the main window's close: after a compaction,
// and after a failure the user went on from (the old program ended there too); false
// when it refused or the user stopped it with No in the error box.
bool mnuPakovanjeBaze_Click();
// The same with the backup copy named by the given time.
bool izvrsi(const QDateTime& vreme);

// For tests: called with the temporary compacted file before it is checked.
void postaviProbu(std::function<void(const QString& novaBaza)> proba);

}  // namespace Pakovanje
