#include "LaunchOptions.h"
#include "NumericLocale.h"
#include "ResourceLanguage.h"
#include "RussianTranslators.h"
#include "TessaraCore.h"
#include "TessaraDebugHandler.h"
#include "TessaraMarlowChecker.h"
#include "TessaraSplashScreen.h"
#include "VNABrannockThread.h"
#include "VNATemplateEngine.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtDebug>

namespace {

const char* const kProjectName = "Tessara";
const char* const kAppVersion = "2.2.391.2179";
const char* const kGitRevision = "2179";
const char* const kBuildType = "release";
const char* const kFileVersion = "2.2.391.2179";

// The splash covers the start screen's preparation: the start screen shows after 3 s, the
// splash goes after 4 s.
constexpr int kStartScreenDelayMs = 3000;
constexpr int kSplashLifetimeMs = 4000;
// Queued output of a developer tool is delivered before the process ends.
constexpr int kToolFlushMs = 100;
// A developer tool that did not run.
constexpr int kToolUnavailableExitCode = 2;

// The configurations the settings know, in the order the settings store them.
QStringList configurationNames()
{
    return {QStringLiteral("periodic"),         QStringLiteral("periodic_ru"),  QStringLiteral("factory_halvern"),
            QStringLiteral("periodic_demo"),    QStringLiteral("periodic_demo_ru"), QStringLiteral("repair"),
            QStringLiteral("TEST"),             QStringLiteral("factory_brim")};
}

// The resource tools are not part of this build: say so and end with a failure code. No window
// exists to release the engine and the VISA controller, so they go here.
int refuseDeveloperTool(TessaraCore& core, const char* tool)
{
    qCritical().noquote() << QStringLiteral("Create %1: tool not available in this build").arg(QLatin1String(tool));
    QEventLoop flush;
    QTimer::singleShot(kToolFlushMs, &flush, &QEventLoop::quit);
    flush.exec();
    if (VNABrannockThread* visa = core.getVisaBrannock()) {
        visa->remove();
        delete visa;
    }
    delete core.getTemplateEngine();
    return kToolUnavailableExitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The environment's locale must not change how numbers are written and read.
    Os::resetNumericLocale();

    TessaraCore core;
    core.setProjectName(QLatin1String(kProjectName));
    core.init(QCoreApplication::applicationDirPath(), configurationNames());

    // The arguments as the system passed them (UTF-8 paths stay intact), without the program.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const LaunchOptions options = LaunchOptions::fromArguments(arguments);

    core.setDebug(options.debug);
    core.setWebDebug(options.webDebug);
    core.setAppVersion(QLatin1String(kAppVersion));
    core.setGitVersion(QLatin1String(kGitRevision));
    core.setBuildType(QLatin1String(kBuildType));
    core.setFileVersion(QLatin1String(kFileVersion));

    TessaraDebugHandler debugHandler(&core);
    qInstallMessageHandler(TessaraDebugHandler::handlerForArguments(QCoreApplication::arguments()));

    if (core.isDebug()) {
        if (options.configNameGiven)
            core.setConfigName(options.configName);
        core.setLocale(options.russian ? Tools::Russian : Tools::English);
        core.setDemo(options.demo);
    } else {
        core.setLocale(Tools::Locale(core.getLocalization()));
    }

    RussianTranslators translators;
    if (core.getLocalization() == Tools::Russian)
        translators.install(QCoreApplication::applicationDirPath() + QStringLiteral("/localization/"));
    // Pages from the template bundle in the interface language.
    Os::selectResourceLanguage(core.getLocalization());

    if (options.reportPathGiven)
        qDebug().noquote() << QStringLiteral("reportPath: ") + options.reportPath;
    if (options.singleAction && !options.hasAction()) {
        qWarning().noquote() << QStringLiteral("main: a single action needs a report to open (-rm -open:<report> or "
                                               "-open) or a new report (-new -type:<device>); starting interactively");
    } else if (options.singleAction) {
        core.setApplicationMode(TessaraCore::ModeSingleAction);
    }

    if (options.createRcc)
        return refuseDeveloperTool(core, "RCC");
    if (options.createEqp)
        return refuseDeveloperTool(core, "EQP");

    core.loadSupportedDevicesInfo();

    TessaraMarlowChecker window(&core);

    if (core.getApplicationMode() == TessaraCore::ModeSingleAction) {
        if (options.opensReport()) {
            qDebug().noquote() << QStringLiteral("main: opening the report \"%1\"").arg(options.reportPath);
            window.openReport(options.reportPath);
        } else {
            qDebug().noquote() << QStringLiteral("main: starting a new report for \"%1\"").arg(options.reportType);
            window.openNewReport(options.reportType);
        }
    } else {
        qDebug().noquote() << QStringLiteral("main: interactive start");
        if (core.isDebug()) {
            window.FirstWindowShow();
        } else {
            auto* splash = new TessaraSplashScreen(core.getLocale(), nullptr);
            splash->show();
            QTimer::singleShot(kStartScreenDelayMs, &window, &MarlowChecker::FirstWindowShow);
            QTimer::singleShot(kSplashLifetimeMs, splash, &QObject::deleteLater);
        }
        window.connectDevices();
    }

    return app.exec();
}
