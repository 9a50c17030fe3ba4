/*
 * Runs one sensor session through the driver's functions. open() binds the driver and gets a
 * session, which setFreq(), zero() and measure() need; without one they return NoSession. Failing
 * driver statuses go through checkError(), which keeps a text in lastError until errorString()
 * takes it. Zeroing and measuring are started first and then waited for in poll(), and a finished
 * measurement is fetched into power.
 */
#include "nrpz.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstring>

namespace {

const char* const AnySensor = "USB::0x0aad::*";
constexpr quint32 DriverTimeoutMs = 6000;
constexpr qint32 ChannelMode = 0;

QString noError()
{
    return QStringLiteral("No Error");
}

QString messageText(const char* buffer)
{
    // The length is capped, so a message that fills the buffer without a terminator is not read
    // past its end.
    return QString::fromLatin1(buffer, int(strnlen(buffer, Nrpz::MessageSize - 1)));
}

} // namespace

nrpz::nrpz()
    : lastError(noError())
{
}

nrpz::~nrpz()
{
    // close() resets session to 0, so a session already closed is not closed again.
    if (session != 0)
        driver->close(session);
}

void nrpz::setPollLimits(int measureMs, int zeroMs)
{
    measureLimitMs = measureMs;
    zeroLimitMs = zeroMs;
}

NrpzStatus nrpz::open()
{
    QString failure;
    driver = NrpzDriver::bind(&failure);
    if (!driver) {
        setLastError(failure);
        return DriverMissing;
    }
    driver->setTimeout(DriverTimeoutMs);
    NrpzSession opened = 0;
    const NrpzStatus status = checkError(driver->init(AnySensor, 1, 0, &opened));
    // A warning still opens a session, and it has to be closed again.
    if (status >= 0)
        session = opened;
    if (status != 0)
        return status;
    // If this fails, the session stays open until close() or the destructor ends it.
    return checkError(driver->chanMode(session, Nrpz::Channel, ChannelMode));
}

NrpzStatus nrpz::setFreq(double frequencyHz)
{
    if (session == 0) {
        setLastError(QStringLiteral("SetFreq: No session"));
        return NoSession;
    }
    return checkError(driver->chanSetCorrectionFrequency(session, Nrpz::Channel, frequencyHz));
}

NrpzStatus nrpz::zero()
{
    if (session == 0) {
        setLastError(QStringLiteral("SetFreq: No session"));
        return NoSession;
    }
    const NrpzStatus status = checkError(driver->chanZero(session, Nrpz::Channel));
    if (status != 0)
        return status;
    return poll(driver->chanIsZeroComplete, ZeroPollMs, zeroLimitMs, "Zeroing");
}

NrpzStatus nrpz::measure()
{
    if (session == 0) {
        setLastError(QStringLiteral("GetPower: No session"));
        return NoSession;
    }
    NrpzStatus status = checkError(driver->chanInitiate(session, Nrpz::Channel));
    if (status != 0) {
        power = 0;
        return status;
    }
    // chanInitiate() only starts the measurement; the value is fetched once the sensor reports it
    // complete.
    status = poll(driver->chanIsMeasurementComplete, MeasurePollMs, measureLimitMs, "Measurement");
    if (status != 0)
        return status;
    double reading = 0;
    status = checkError(driver->fetchMeasurement(session, Nrpz::Channel, &reading));
    power = reading;
    return status;
}

NrpzStatus nrpz::poll(NrpzStatus (*isComplete)(NrpzSession, qint32, quint16*), int pollMs, int limitMs,
                      const char* what)
{
    QElapsedTimer clock;
    clock.start();
    // Completion is tested before the time, so a sensor that finishes on the last poll still
    // counts. The pause follows every query, even a successful one: a measurement takes about 100
    // ms at least, and a 6000 ms limit allows about 60 queries.
    for (;;) {
        quint16 complete = 0;
        const NrpzStatus status = isComplete(session, Nrpz::Channel, &complete);
        QThread::msleep(ulong(pollMs));
        if (status != 0)
            return checkError(status);
        if (complete != 0)
            return 0;
        // A sensor that never reports completion must not hold the call for ever.
        if (clock.elapsed() >= limitMs) {
            setLastError(QStringLiteral("Error: %1 not complete after %2 ms.").arg(QLatin1String(what)).arg(limitMs));
            return NotComplete;
        }
    }
}

NrpzStatus nrpz::close()
{
    if (session == 0) {
        setLastError(QStringLiteral("GetPower: No session"));
        return NoSession;
    }
    driver->close(session);
    session = 0;
    return 0;
}

NrpzStatus nrpz::checkError(NrpzStatus status)
{
    if (status == 0)
        return status;
    if (!driver) {
        setLastError(QStringLiteral("Error: status %1").arg(status));
        return status;
    }
    char message[Nrpz::MessageSize];
    std::memset(message, 0, sizeof message);
    driver->errorMessage(session, status, message);
    if (status > 0) {
        // A warning fails the call as well; its text says what the driver warned of.
        setLastError(QStringLiteral("Warning: ") + messageText(message));
        return status;
    }
    QString text = QStringLiteral("Error: ") + messageText(message);
    qint32 code = 0;
    // The query reuses the message buffer, so the general text has to be copied out before it. A
    // non-zero code means the sensor has a text of its own, which then replaces the general one.
    driver->errorQuery(session, &code, message);
    if (code != 0)
        text = QStringLiteral("Sensor error: ") + messageText(message);
    setLastError(text);
    return status;
}

QString nrpz::errorString()
{
    const QString text = lastError;
    // The reset keeps an old failure from being reported again for a later call.
    lastError = noError();
    return text;
}

void nrpz::setLastError(const QString& text)
{
    lastError = text;
}
