#pragma once

#include "NrpzDriver.h"

#include <QObject>
#include <QString>

// One session with an NRP-Z sensor through the sensor driver: opens the first sensor the driver
// finds, sets its correction frequency, zeroes it, measures, and keeps the text of the last
// failure. Every operation returns the driver's status (0 success, negative an error, positive a
// warning) or one of the codes below. Used by one thread, for one call of the plug-in.
class nrpz : public QObject
{
    Q_OBJECT

public:
    // An operation that needs a session was called without one.
    static constexpr NrpzStatus NoSession = -100;
    // The sensor did not report a measurement or a zeroing as complete within its bound.
    static constexpr NrpzStatus NotComplete = -101;
    // The driver library or one of its functions is missing.
    static constexpr NrpzStatus DriverMissing = -102;

    static constexpr int MeasurePollMs = 100;
    static constexpr int ZeroPollMs = 199;
    static constexpr int DefaultMeasureLimitMs = 6000;
    static constexpr int DefaultZeroLimitMs = 60000;

    nrpz();
    // Closes a session that is still open.
    ~nrpz() override;

    NrpzStatus open();
    NrpzStatus setFreq(double frequencyHz);
    NrpzStatus zero();
    NrpzStatus measure();
    NrpzStatus close();
    // The reading of the last successful measurement, in watts.
    double getPower() const { return power; }
    // Records the text of a failing status; returns the status unchanged.
    NrpzStatus checkError(NrpzStatus status);
    // The last failure text; reading it resets it to "No Error".
    QString errorString();
    void setLastError(const QString& text);
    // How long, in ms, a measurement and a zeroing may poll before they give up.
    void setPollLimits(int measureMs, int zeroMs);

private:
    // Polls `isComplete` every pollMs until the sensor reports completion, the driver reports
    // a failure or limitMs have passed (then `timeoutText`, NotComplete).
    NrpzStatus poll(NrpzStatus (*isComplete)(NrpzSession, qint32, quint16*), int pollMs, int limitMs,
                    const char* what);

    NrpzSession session = 0;
    QString lastError;
    double power = 0;
    const NrpzDriver* driver = nullptr;
    int measureLimitMs = DefaultMeasureLimitMs;
    int zeroLimitMs = DefaultZeroLimitMs;
};
