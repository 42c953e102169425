#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// The one writer of the files the user or the fiscal device reads: PDFs, saved workbooks,
// layout and settings files, fiscal command files. Nobody ever sees half a file and no
// failure passes for success:
// - the content goes into a work file of its own beside the target (a hidden name ending in
//   ".tmp", made only if no file has that name, so two writers never share one; a target
//   name near the longest the folder takes is cut in it, so it never fails a valid name);
// - every write, the flush to the disk (fsync) and the close are checked;
// - only then the work file takes the target's name in one step, and on any failure it is
//   removed and the target is left exactly as it was.
namespace UpisFajla {

// Fills the open work file; false when it could not. The file's own error is checked too,
// so a writer may simply write and return true.
using Pisac = std::function<bool(QIODevice&)>;

enum class Ishod {
    Upisan,   // the file is in place, whole
    Postoji,  // napravi() only: a file of that name is there, left untouched
    Greska,   // nothing was put in place; razlog says why
};

struct Rezultat {
    Ishod ishod = Ishod::Greska;
    // Why the file is not in place, for a message (a folder that does not exist, a target
    // that is a folder or marked read-only, the system's reason for a failed write: a full
    // disk is named as such).
    QString razlog;
    bool ok() const { return ishod == Ishod::Upisan; }
};

// Puts the file in place replacing a file of that name in one step: a reader sees either
// the old file or the whole new one. A target that is a folder or a file marked read-only
// is refused. A symbolic link is followed: the file it points to is replaced.
Rezultat zameni(const QString& cilj, const Pisac& pisi);
Rezultat zameni(const QString& cilj, const QByteArray& sadrzaj);

// As zameni; a file not put in place throws the program's error "Fajl ne može da se upiše:"
// with the file's name and the reason.
void zameniIliGreska(const QString& cilj, const QByteArray& sadrzaj);
// The text of that error.
QString porukaNijeUpisan(const QString& cilj, const QString& razlog);
// The system's reason for a failed write (an errno value) in Serbian words, as the
// messages around it are: a full disk, a path through a file, no permission, a read-only
// disk, a file past the size limit, and so on; a rarer one by its number and the system's
// own words.
QString razlogSistema(int greska);

// Puts the file in place only under a name no file has: the step that gives the name fails
// when one appeared meanwhile (Postoji), so a file there is never replaced or emptied,
// whoever wrote it.
Rezultat napravi(const QString& cilj, const QByteArray& sadrzaj);

}  // namespace UpisFajla
