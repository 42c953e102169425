#pragma once

#include "reports/Izvestaj.h"

#include <QString>

// Print layout files: print/<name>.ini in the program's folder changes how a report prints
// (margins, and any property of a section or control) without changing the program.
//
//   // a comment                 (the first two characters)
//   {Section4}                   selects a section: the line without its first and last character
//   $leftmargin$=720             a margin in twips (leftmargin, rightmargin, topmargin, bottommargin)
//   Label1.caption=$firma$       a control's property; $firma$ is the firm line, $app.path$ the
//                                program's folder, any other $name$ is removed (first pair only)
//   .height=600                  a property of the selected section (height, visible, forcepagebreak)
//
// UTF-8, else Windows-1250; lines end in CR LF or LF; "\" in a path is read as "/".
namespace Izvestaji {

// The layout file of a name, or empty when the name is not a plain file name (a name with a
// folder separator, "..", or nothing) and so may not name a file inside print/.
QString putanjaPrintIni(const QString& ime);

// Applies print/<ime>.ini to the report. No file: nothing changes, nothing is shown. A file
// that cannot be read: one box, nothing applied. A statement that fails (a section or
// control the report lacks, a value that does not convert, a picture that does not load)
// shows a box with the error number and its description; the rest of that statement is
// dropped and reading goes on with the next line.
void PrimeniPrintIni(const QString& ime, Izvestaj& r);

// Decodes a layout file's bytes: UTF-8 when they are valid UTF-8, else Windows-1250.
QString dekodiraj(const QByteArray& bajtovi);

}  // namespace Izvestaji
