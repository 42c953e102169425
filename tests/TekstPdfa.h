// What a printout says when read back from its PDF file.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The PDF's text as pdftotext lays it out; empty when the tool is missing.
inline QString tekstPdfa(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
