// A fake power-sensor plug-in. One source, several variants chosen at build time:
//   FAKE_POWER_VALUE=<watts>     the power GetPower answers (default 0.002)
//   FAKE_POWER_CHECK=0|1         what Check answers at first (default 1)
//   FAKE_POWER_ERROR             GetPower and Zeroing answer an error (CodeError -5)
//   FAKE_POWER_BLOCKING          GetPower and Zeroing wait for FakePowerRelease; GetPower then
//                                answers the frequency it was given as its power
//   FAKE_POWER_WITHOUT_CHECK, FAKE_POWER_WITHOUT_GETPOWER, FAKE_POWER_WITHOUT_ZEROING
//                                leave out that entry point
//   FAKE_POWER_SCRIPTED          GetPower answers what the test set for the frequency (watts, or
//                                an error code), Zeroing what the test set for it
// Controls for tests, exported beside the entry points:
//   FakePowerSetCheck(bool)      what Check answers from now on
//   FakePowerWaiting()           calls now waiting for a release (blocking variant)
//   FakePowerRelease()           lets one waiting (or the next) call go on
//   FakePowerSetReading(hz, watts, code)   (scripted) the answer at hz; other frequencies
//                                answer FAKE_POWER_VALUE; a code other than 0 is an error
//   FakePowerSetZeroing(code, dllError)    (scripted) the answer of Zeroing
//   FakePowerReset()             (scripted) forgets what was set

#include "PowerSensorPlugin.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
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

std::mutex scriptMutex;
std::map<double, std::pair<double, int>> scriptedReadings;
int scriptedZeroingCode = 0;
bool scriptedZeroingDllError = false;

[[maybe_unused]] PowerSensorResult scriptedAnswer(bool withPower, double frequency)
{
    std::lock_guard<std::mutex> lock(scriptMutex);
    double power = FAKE_POWER_VALUE;
    int code = 0;
    bool dllError = false;
    if (withPower) {
        const auto it = scriptedReadings.find(frequency);
        if (it != scriptedReadings.end()) {
            power = it->second.first;
            code = it->second.second;
        }
    } else {
        code = scriptedZeroingCode;
        dllError = scriptedZeroingDllError;
    }
    PowerSensorResult result;
    result.insert(QStringLiteral("StrError"), code != 0 ? QStringLiteral("Sensor error %1").arg(code) : QString());
    result.insert(QStringLiteral("dllError"), dllError);
    result.insert(QStringLiteral("CodeError"), code);
    if (withPower && code == 0)
        result.insert(QStringLiteral("Power"), power);
    return result;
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
#if defined(FAKE_POWER_SCRIPTED)
    return scriptedAnswer(true, frequency);
#elif defined(FAKE_POWER_BLOCKING)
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
#ifdef FAKE_POWER_SCRIPTED
    return scriptedAnswer(false, 0.0);
#endif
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

Q_DECL_EXPORT void FakePowerSetReading(double hz, double watts, int code)
{
    std::lock_guard<std::mutex> lock(scriptMutex);
    scriptedReadings[hz] = {watts, code};
}

Q_DECL_EXPORT void FakePowerSetZeroing(int code, bool dllError)
{
    std::lock_guard<std::mutex> lock(scriptMutex);
    scriptedZeroingCode = code;
    scriptedZeroingDllError = dllError;
}

Q_DECL_EXPORT void FakePowerReset()
{
    std::lock_guard<std::mutex> lock(scriptMutex);
    scriptedReadings.clear();
    scriptedZeroingCode = 0;
    scriptedZeroingDllError = false;
}

} // extern "C"
