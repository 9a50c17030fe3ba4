#pragma once

#include "FileAssociation.h"

// The report file association of a freedesktop.org desktop: in the user's data folder,
// a MIME package "mime/packages/<name>-report.xml" that gives "*.orf" the type
// "application/x-<name>-report", and a desktop entry "applications/<name>-report.desktop"
// that opens that type with the program. <name> is the application name in lower case.
class DesktopFileAssociation : public FileAssociation
{
public:
    // `dataFolder`: where to write; empty means the user's data folder at the time of the
    // registration (XDG_DATA_HOME, usually ~/.local/share).
    explicit DesktopFileAssociation(const QString& dataFolder = QString());

    bool registerReportFiles(const QString& applicationName, const QString& programPath,
                             const QString& localeSwitch) override;

    // Whether a changed registration also rebuilds the desktop's MIME and application caches
    // (update-mime-database, update-desktop-database, started in the background). On by default.
    void setRefreshCaches(bool refresh);

    QString dataFolder() const;
    QString desktopEntryPath(const QString& applicationName) const;
    QString mimePackagePath(const QString& applicationName) const;

    static QString mimeType(const QString& applicationName);
    // The desktop entry's Exec value: the program path quoted and escaped as desktop entries
    // require, then the switches, with the file passed as the field code %f.
    static QString execLine(const QString& programPath, const QString& localeSwitch);

private:
    QString m_dataFolder;
    bool m_refreshCaches = true;
};
