/*
 * Starts the program: prepares the process, fills the core from the command line and constants,
 * installs message handling and translations, then takes one of three routes. A developer tool
 * returns its exit code without a window; a single action or the interactive start ends in the
 * event loop. The core is the state shared by these steps, so its debug flag, configuration and
 * locale are set before the code that reads them.
 */
#include "HelpersResourceTools.h"
#include "LaunchOptions.h"
#include "Launcher.h"
#include "NumericLocale.h"
#include "ProcessHeap.h"
#include "ResourceLanguage.h"
#include "RussianTranslators.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "TessaraDebugHandler.h"
#include "TessaraMarlowChecker.h"

#include <QApplication>
#include <QtDebug>

namespace {

const char* const kProjectName = "Tessara";
const char* const kAppVersion = "2.2.391.2179";
const char* const kGitRevision = "2179";
const char* const kBuildType = "release";
const char* const kFileVersion = "2.2.391.2179";

} // namespace

int main(int argc, char* argv[])
{
    // Before anything is allocated: the model's updates reuse the memory they free.
    Os::keepFreedHeap();
    // Must exist before applicationDirPath() and arguments() are used below, since both rely on
    // the application object.
    QApplication app(argc, argv);
    // The environment's locale must not change how numbers are written and read.
    Os::resetNumericLocale();

    TessaraCore core;
    core.setProjectName(QLatin1String(kProjectName));
    core.init(QCoreApplication::applicationDirPath(), Launcher::configurationNames());

    // The arguments as the system passed them (UTF-8 paths stay intact), without the program.
    const LaunchOptions options = LaunchOptions::fromArguments(QCoreApplication::arguments().mid(1));

    // Set ahead of the isDebug() test below, which decides whether -mode:, -RU and -demo count.
    core.setDebug(options.debug);
    core.setWebDebug(options.webDebug);
    core.setAppVersion(QLatin1String(kAppVersion));
    core.setGitVersion(QLatin1String(kGitRevision));
    core.setBuildType(QLatin1String(kBuildType));
    core.setFileVersion(QLatin1String(kFileVersion));

    TessaraDebugHandler debugHandler(&core);
    qInstallMessageHandler(TessaraDebugHandler::handlerForArguments(QCoreApplication::arguments()));

    if (core.isDebug()) {
        // Tests presence and not content, so "-mode:" with no name still passes an empty name on.
        if (options.configNameGiven)
            core.setConfigName(options.configName);
        core.setLocale(options.russian ? Tools::Russian : Tools::English);
        core.setDemo(options.demo);
    } else {
        // Outside debug mode the locale follows the core's localization, and -RU has no effect.
        core.setLocale(Tools::Locale(core.getLocalization()));
    }
    qDebug().noquote() << QStringLiteral("main: configuration %1, locale %2, demo %3")
                              .arg(core.getSettings()->getConfigName())
                              .arg(int(core.getLocale()))
                              .arg(core.isDemo() ? QStringLiteral("on") : QStringLiteral("off"));

    // Declared at function level, not inside the if: a QTranslator removes itself from the
    // application when destroyed, so these must outlive app.exec().
    RussianTranslators translators;
    if (core.getLocalization() == Tools::Russian)
        translators.install(QCoreApplication::applicationDirPath() + QStringLiteral("/localization/"));
    // Pages from the template bundle in the interface language.
    Os::selectResourceLanguage(core.getLocalization());

    if (options.reportPathGiven)
        qDebug().noquote() << QStringLiteral("reportPath: ") + options.reportPath;
    // For example, "-type:X" alone asks for a single action but gives neither a report nor -new.
    // The application mode is then left unchanged, and the test after the window is built picks
    // the interactive start.
    if (options.singleAction && !options.hasAction()) {
        qWarning().noquote() << QStringLiteral("main: a single action needs a report to open (-rm -open:<report> or "
                                               "-open) or a new report (-new -type:<device>); starting interactively");
    } else if (options.singleAction) {
        core.setApplicationMode(TessaraCore::ModeSingleAction);
    }

    // With both tool switches given, only RCC runs, because this returns first.
    if (options.createRcc)
        return Launcher::runDeveloperTool(core, QStringLiteral("RCC"), [] { return Helpers::CreateRCC(); });
    if (options.createEqp)
        return Launcher::runDeveloperTool(core, QStringLiteral("EQP"), [&core] { return Helpers::CreateEQP(&core); });

    core.loadSupportedDevicesInfo();

    // Declared after the core and the translators, so it is destroyed before them when main()
    // returns.
    TessaraMarlowChecker window(&core);
    if (core.getApplicationMode() == TessaraCore::ModeSingleAction)
        Launcher::startSingleAction(window, options);
    else
        Launcher::startInteractively(window, core);

    return app.exec();
}
