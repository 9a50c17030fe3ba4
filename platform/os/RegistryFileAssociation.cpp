/*
 * Builds the shell command that opens a report with the program and writes it, together with the
 * link from the .orf suffix to the application name, through one QSettings object. Whether the
 * writes worked is known only after sync().
 */
#include "RegistryFileAssociation.h"

#include <QDir>
#include <QtDebug>

RegistryFileAssociation::RegistryFileAssociation(const QString& classesRoot, QSettings::Format format)
    : m_classesRoot(classesRoot)
    , m_format(format)
{
}

QString RegistryFileAssociation::openCommand(const QString& programPath, const QString& localeSwitch)
{
    // The three-argument arg() replaces all markers in one pass, so the inserted %1 survives: for
    // C:\a.exe and EN the result is "C:\a.exe" -EN -rm -open:"%1".
    return QStringLiteral("\"%1\" -%2 -rm -open:\"%3\"")
        .arg(QDir::toNativeSeparators(programPath), localeSwitch, QStringLiteral("%1"));
}

bool RegistryFileAssociation::registerReportFiles(const QString& applicationName, const QString& programPath,
                                                  const QString& localeSwitch)
{
    QSettings classes(m_classesRoot, m_format);
    classes.setValue(applicationName + QStringLiteral("/shell/open/command/Default"),
                     openCommand(programPath, localeSwitch));
    classes.setValue(QStringLiteral(".orf/Default"), applicationName);
    classes.sync();
    if (classes.status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("RegistryFileAssociation: cannot write the report association under %1")
                                    .arg(m_classesRoot);
        return false;
    }
    return true;
}
