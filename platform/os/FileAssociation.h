#pragma once

#include <QString>

// The association of report files (".orf") with the program, so that opening a report from
// the desktop starts the program with it. The program registers it at every start.
//
// To use another registration (a test's recording fake), derive from this class and install
// the object with setCurrent().
class FileAssociation
{
public:
    virtual ~FileAssociation();

    // Registers `programPath` as the opener of report files under `applicationName`; the
    // program then starts as `"<programPath>" -<localeSwitch> -rm -open:<report>`, the report
    // path being one argument. Failures are logged; false when nothing could be registered.
    virtual bool registerReportFiles(const QString& applicationName, const QString& programPath,
                                     const QString& localeSwitch) = 0;

    // The registration the program uses: the system's own (registry keys on Windows, a desktop
    // entry elsewhere) unless another was installed.
    static FileAssociation* current();
    // Installs `association` (not owned) in place of the desktop one; nullptr restores it.
    static void setCurrent(FileAssociation* association);
};
