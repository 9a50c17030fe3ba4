#pragma once

#include "FileAssociation.h"

#include <QSettings>

// The report file association of Windows: two keys under the current user's classes,
// "<application name>\shell\open\command" holding the command that opens a report and ".orf"
// naming the application. Their default values are written (Qt's key "Default").
class RegistryFileAssociation : public FileAssociation
{
public:
    // `classesRoot` in `format`: where the two keys go; by default the current user's classes
    // in the registry.
    explicit RegistryFileAssociation(const QString& classesRoot = QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"),
                                     QSettings::Format format = QSettings::NativeFormat);

    bool registerReportFiles(const QString& applicationName, const QString& programPath,
                             const QString& localeSwitch) override;

    // The command value: the program path quoted, the switches, and the shell's placeholder %1
    // for the report quoted behind "-open:".
    static QString openCommand(const QString& programPath, const QString& localeSwitch);

private:
    QString m_classesRoot;
    QSettings::Format m_format;
};
