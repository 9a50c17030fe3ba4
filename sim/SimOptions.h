#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// Everything a simulator is started with: the identity it reports, the hardware it models,
// where it listens and which faults are armed from the start.
struct SimOptions {
    // Listening. Loopback unless an address is named.
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 5025;                 // 0: any free port (printed at start)

    // Identity: "*IDN?" answers "<maker>,<model>,<serial>,<version>". The maker text is the
    // simulator's own; a model containing "KX" is what the system takes for a one-path analyzer.
    QString maker = QStringLiteral("Simulated VNA");
    QString model = QStringLiteral("ZN1103");
    QString serial = QStringLiteral("21000001");
    QString version = QStringLiteral("23.1.0");

    // Hardware.
    int portCount = 2;
    double minFrequency = 100e3;         // Hz, the range a sweep may use
    double maxFrequency = 3e9;
    quint64 seed = 1;

    // Run-time behaviour.
    QString transcriptPath;              // empty: no transcript file
    int calibrationAutoCompleteMs = -1;  // < 0: a manual calibration waits for the control command
    int sweepTimeCapMs = 200;            // a sweep takes points / IF bandwidth, at most this long
    int maxLineBytes = 16 * 1024 * 1024; // a longer line is thrown away ("Too much data")

    // Faults armed at start (the same as the control commands).
    int dropAfter = -1;                  // >= 0: the command after this many is answered by closing
    int stallMs = 0;                     // > 0: the first query reply comes this much later; -1: never
    bool singleClient = false;           // a second system connection is closed

    // The device under test, in the argument form of the control commands.
    QStringList dutPorts;                // "<port>,<standard>[,<value>...]"
    QStringList dutPairs;                // "<a>,<b>,<device>[,<value>...]"

    // Parses the command line (arguments[0] is the program). On failure returns false and
    // sets `error`; `--help` returns false with an empty error and the help text in `help`.
    static bool parse(const QStringList &arguments, SimOptions *options, QString *error, QString *help = nullptr);
};
