#pragma once

#include <QVariantMap>

// The answer of a power-sensor request, as plug-ins return it and pages receive it:
//   "Power"     double   measured power in watts (GetPower, success only)
//   "CodeError" int      0 on success, the plug-in's negative code otherwise
//   "StrError"  QString  error text, empty on success
//   "dllError"  bool     true when no plug-in could serve the request
//   "cancel"    bool     added by the host: the page's call was cancelled
using PowerSensorResult = QVariantMap;

// How to add a power-sensor plug-in:
//   1. Build a shared library (CMake MODULE, output folder bin/extdevlib) with the same compiler
//      and Qt as the program: the answers cross the library boundary as QVariantMap.
//   2. Export the three functions below with C linkage (extern "C" Q_DECL_EXPORT), under exactly
//      these names.
//   3. Check() opens the sensor, closes it again and says whether it answers. The host calls the
//      plug-ins' Check in the case-insensitive order of their file names and keeps the first that
//      answers true; a plug-in must therefore answer false quickly when its sensor is absent.
//   4. All three functions may block; the host calls them on a worker thread of its own, one call
//      at a time per page, never on the window's thread.
//   5. Install the file read-only for everyone but its owner: the host skips plug-ins that others
//      may write and files that lead out of the folder. The installed program also accepts only
//      the file names of its settings' plug-in list (Settings::getPowerSensorPlugins): add the
//      new file name there.
//   6. Every call stands alone: open the sensor, do the work, close it again, keep nothing. Calls
//      of several pages may overlap. A failure travels only in the answer ("CodeError" not 0,
//      "StrError" its text); no exception leaves the plug-in and it shows no window.
// plugins/sorrel and plugins/dunmore are the two plug-ins of the program.
namespace PowerSensorPlugin {

using CheckFunction = bool (*)();
using GetPowerFunction = PowerSensorResult (*)(double frequencyHz);
using ZeroingFunction = PowerSensorResult (*)();

constexpr const char* CheckName = "Check";
constexpr const char* GetPowerName = "GetPower";
constexpr const char* ZeroingName = "Zeroing";

// The keys of PowerSensorResult.
constexpr const char* PowerKey = "Power";
constexpr const char* CodeErrorKey = "CodeError";
constexpr const char* StrErrorKey = "StrError";
constexpr const char* DllErrorKey = "dllError";
constexpr const char* CancelKey = "cancel";

// A plug-in's answer before its first step: no error text, served by the plug-in.
inline PowerSensorResult newResult()
{
    PowerSensorResult result;
    result.insert(QString::fromLatin1(StrErrorKey), QString());
    result.insert(QString::fromLatin1(DllErrorKey), false);
    return result;
}

} // namespace PowerSensorPlugin
