// A fake power-sensor plug-in. One source, several variants chosen at build time:
//   FAKE_POWER_VALUE=<watts>     the power GetPower answers (default 0.002)
//   FAKE_POWER_CHECK=0|1         what Check answers at first (default 1)
//   FAKE_POWER_ERROR             GetPower and Zeroing answer an error (CodeError -5)
//   FAKE_POWER_BLOCKING          GetPower and Zeroing wait for FakePowerRelease; GetPower then
//                                answers the frequency it was given as its power
//   FAKE_POWER_WITHOUT_CHECK, FAKE_POWER_WITHOUT_GETPOWER, FAKE_POWER_WITHOUT_ZEROING
//                                leave out that entry point
// Controls for tests, exported beside the entry points:
//   FakePowerSetCheck(bool)      what Check answers from now on
//   FakePowerWaiting()           calls now waiting for a release (blocking variant)
//   FakePowerRelease()           lets one waiting (or the next) call go on

#include "PowerSensorPlugin.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>

#ifndef FAKE_POWER_VALUE
#define FAKE_POWER_VALUE 0.002
#endif
#ifndef FAKE_POWER_CHECK
#define FAKE_POWER_CHECK 1
#endif

namespace {

std::atomic<bool> checkAnswer{FAKE_POWER_CHECK != 0};

std::mutex gateMutex;
std::condition_variable gate;
int waiting = 0;
int permits = 0;

[[maybe_unused]] void waitForRelease()
{
    std::unique_lock<std::mutex> lock(gateMutex);
    ++waiting;
    gate.wait(lock, [] { return permits > 0; });
    --permits;
    --waiting;
}

PowerSensorResult answer(bool withPower, double power)
{
    PowerSensorResult result;
#ifdef FAKE_POWER_ERROR
    Q_UNUSED(withPower)
    Q_UNUSED(power)
    result.insert(QStringLiteral("StrError"), QStringLiteral("Power sensor overload"));
    result.insert(QStringLiteral("dllError"), false);
    result.insert(QStringLiteral("CodeError"), -5);
#else
    result.insert(QStringLiteral("StrError"), QString());
    result.insert(QStringLiteral("dllError"), false);
    result.insert(QStringLiteral("CodeError"), 0);
    if (withPower)
        result.insert(QStringLiteral("Power"), power);
#endif
    return result;
}

} // namespace

extern "C" {

#ifndef FAKE_POWER_WITHOUT_CHECK
Q_DECL_EXPORT bool Check()
{
    return checkAnswer.load();
}
#endif

#ifndef FAKE_POWER_WITHOUT_GETPOWER
Q_DECL_EXPORT PowerSensorResult GetPower(double frequency)
{
#ifdef FAKE_POWER_BLOCKING
    waitForRelease();
    return answer(true, frequency);
#else
    Q_UNUSED(frequency)
    return answer(true, FAKE_POWER_VALUE);
#endif
}
#endif

#ifndef FAKE_POWER_WITHOUT_ZEROING
Q_DECL_EXPORT PowerSensorResult Zeroing()
{
#ifdef FAKE_POWER_BLOCKING
    waitForRelease();
#endif
    return answer(false, 0.0);
}
#endif

Q_DECL_EXPORT void FakePowerSetCheck(bool value)
{
    checkAnswer.store(value);
}

Q_DECL_EXPORT int FakePowerWaiting()
{
    std::lock_guard<std::mutex> lock(gateMutex);
    return waiting;
}

Q_DECL_EXPORT void FakePowerRelease()
{
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        ++permits;
    }
    gate.notify_all();
}

} // extern "C"
