#pragma once

#include "FileAssociation.h"

#include <QList>
#include <QString>

// Records report file registrations instead of writing them. While it exists it is the
// program's current association (FileAssociation::current()).
class RecordingFileAssociation : public FileAssociation
{
public:
    struct Registration
    {
        QString applicationName;
        QString programPath;
        QString localeSwitch;
    };

    RecordingFileAssociation() { FileAssociation::setCurrent(this); }
    ~RecordingFileAssociation() override { FileAssociation::setCurrent(nullptr); }

    bool registerReportFiles(const QString& applicationName, const QString& programPath,
                             const QString& localeSwitch) override
    {
        registrations.append({applicationName, programPath, localeSwitch});
        return true;
    }

    QList<Registration> registrations;
};
