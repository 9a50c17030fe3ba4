#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class MarlowChecker;
class TessaraCore;
struct LaunchOptions;

// The steps of the program's start that main() runs on the objects it keeps.
namespace Launcher {

// The splash shows this long before the start screen appears and replaces it, and goes at the
// latest this long after start.
constexpr int StartScreenDelayMs = 3000;
constexpr int SplashLifetimeMs = 4000;
// Exit code of a developer tool that did not return 0.
constexpr int ToolFailedExitCode = 1;

// The configurations the settings know, in the order the settings keep them.
QStringList configurationNames();

// Runs the developer tool `tool` ("RCC" or "EQP"): logs its result and how long it took, lets
// queued output through and releases the engine and the VISA controller, which no window took
// over. Returns the exit code: 0 when the tool returned 0, ToolFailedExitCode otherwise.
int runDeveloperTool(TessaraCore& core, const QString& tool, const std::function<int()>& run);

// Opens the report or starts the new report the command line names.
void startSingleAction(MarlowChecker& window, const LaunchOptions& options);

// The start screen, behind the splash outside debug mode (in debug mode at once), and a search
// for analyzers that runs before the event loop.
void startInteractively(MarlowChecker& window, TessaraCore& core);

} // namespace Launcher
