// Dunmore: the power-sensor plug-in of the NRP-Z sensors. Every call opens its own driver
// session, does its work and closes the session again; calls of several threads may overlap.

#include "PowerSensorPlugin.h"
#include "nrpz.h"

#include <QDebug>

#include <exception>

#ifndef DUNMORE_MEASURE_LIMIT_MS
#define DUNMORE_MEASURE_LIMIT_MS 6000
#endif
#ifndef DUNMORE_ZERO_LIMIT_MS
#define DUNMORE_ZERO_LIMIT_MS 60000
#endif

namespace {

// Differs from the nrpz codes -100 to -102, so an exception can be told from a failing step.
constexpr int InternalFailure = -99;

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Takes a step's status into the result; true when the call goes on.
bool step(PowerSensorResult& result, nrpz& sensor, NrpzStatus status)
{
    // Overwritten at each step, so the code left is that of the last step run: 0 when all passed.
    result.insert(key(PowerSensorPlugin::CodeErrorKey), int(status));
    if (status == 0)
        return true;
    // Has to be read before the closing call, since close() without a session puts its own text in
    // place of this one.
    result.insert(key(PowerSensorPlugin::StrErrorKey), sensor.errorString());
    return false;
}

PowerSensorResult measurePower(double frequencyHz)
{
    PowerSensorResult result = PowerSensorPlugin::newResult();
    nrpz sensor;
    sensor.setPollLimits(DUNMORE_MEASURE_LIMIT_MS, DUNMORE_ZERO_LIMIT_MS);
    // The chain stops at the first non-zero status, warnings included. If setFreq() returns 3,
    // measure() is not called, the code is 3 and the power stays as newResult() set it.
    if (step(result, sensor, sensor.open()) && step(result, sensor, sensor.setFreq(frequencyHz))
        && step(result, sensor, sensor.measure()))
        result.insert(key(PowerSensorPlugin::PowerKey), sensor.getPower());
    // Runs after a failed step too, because a session may be open by then. Its status is ignored,
    // as the result is already settled.
    sensor.close();
    return result;
}

PowerSensorResult zeroSensor()
{
    PowerSensorResult result = PowerSensorPlugin::newResult();
    nrpz sensor;
    sensor.setPollLimits(DUNMORE_MEASURE_LIMIT_MS, DUNMORE_ZERO_LIMIT_MS);
    if (step(result, sensor, sensor.open()))
        step(result, sensor, sensor.zero());
    sensor.close();
    return result;
}

bool sensorAnswers()
{
    nrpz sensor;
    // A warning counts as no answer, though the session it opened is still closed.
    const NrpzStatus status = sensor.open();
    sensor.close();
    return status == 0;
}

// Starts from a new result, because the one being filled was lost with the exception.
PowerSensorResult internalFailure(const char* where, const char* what)
{
    qCritical().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(where), QString::fromLocal8Bit(what));
    PowerSensorResult result = PowerSensorPlugin::newResult();
    result.insert(key(PowerSensorPlugin::CodeErrorKey), InternalFailure);
    result.insert(key(PowerSensorPlugin::StrErrorKey), QStringLiteral("Internal error: %1").arg(QString::fromLocal8Bit(what)));
    return result;
}

} // namespace

extern "C" {

Q_DECL_EXPORT bool Check()
{
    // Exceptions end here instead of crossing the C interface. Unwinding destroys the sensor
    // object, whose destructor closes a session still open.
    try {
        return sensorAnswers();
    } catch (const std::exception& e) {
        qCritical().noquote() << QStringLiteral("Dunmore Check: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        qCritical().noquote() << "Dunmore Check: unknown exception";
    }
    return false;
}

Q_DECL_EXPORT PowerSensorResult GetPower(double frequencyHz)
{
    try {
        return measurePower(frequencyHz);
    } catch (const std::exception& e) {
        return internalFailure("Dunmore GetPower", e.what());
    } catch (...) {
        return internalFailure("Dunmore GetPower", "unknown exception");
    }
}

Q_DECL_EXPORT PowerSensorResult Zeroing()
{
    try {
        return zeroSensor();
    } catch (const std::exception& e) {
        return internalFailure("Dunmore Zeroing", e.what());
    } catch (...) {
        return internalFailure("Dunmore Zeroing", "unknown exception");
    }
}

} // extern "C"
