#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The canonical form of an XML file (xmllint --noblanks --c14n: blank text between elements
// dropped, attributes sorted), so that two documents compare whatever their layout. Empty with
// `error` "xmllint did not run" when the program is missing; with the program's message when it
// refuses the file.
inline const char* kXmllintDidNotRun = "xmllint did not run";

inline QString canonicalXml(const QString& path, QString* error)
{
    QProcess process;
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), QStringLiteral("--c14n"), path});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        *error = QLatin1String(kXmllintDidNotRun);
        return QString();
    }
    if (process.exitCode() != 0)
        *error = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}
