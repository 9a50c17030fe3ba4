#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for. Every switch counts only as a whole argument;
// the value switches "-mode:", "-type:" and "-open:" are arguments that start with the switch,
// the value being the rest of that argument (the first such argument counts).
//
//   -debug, -web_debug        debug mode, web inspector
//   -mode:<name> -RU -demo    configuration, Russian, demo pages (debug mode only)
//   -rm -open:<report>        open the report (the file association's command line)
//   -open                     open a report (with -rm its path; without, the file dialog)
//   -new -type:<device>       start a new report for the analyzer named <device>
//   -RCC, -EQP                developer tools
//   -logfile                  messages to files instead of the console
//
// -type:, -open, -open:, -new and -rm ask for a single action; one that names nothing to open
// is a mistake, and the program then starts interactively.
struct LaunchOptions
{
    bool debug = false;
    bool webDebug = false;
    // Applied only in debug mode.
    bool configNameGiven = false; // -mode:
    QString configName;
    bool russian = false;
    bool demo = false;

    bool singleAction = false;
    bool open = false;       // "-open" itself
    bool newReport = false;  // "-new"
    QString reportType;      // from -type:
    bool reportPathGiven = false; // "-rm"
    QString reportPath;      // from -open: with -rm

    bool createRcc = false;
    bool createEqp = false;

    // `arguments` without the program path.
    static LaunchOptions fromArguments(const QStringList& arguments);

    // A single action that opens a report (a path, or the file dialog of "-open").
    bool opensReport() const { return open || !reportPath.isEmpty(); }
    // A single action with something to open or start.
    bool hasAction() const { return opensReport() || newReport; }
};
