/*
 * Carries out the last stage of the start on objects that main() owns: a developer tool, a single
 * action, or the interactive start. The interactive path shows the splash, queues timers that
 * later swap it for the start screen, and then searches for analyzers. The splash owns itself: it
 * has no parent and is deleted through its timers, so other code holds it only by QPointer.
 */
#include "Launcher.h"

#include "LaunchOptions.h"
#include "MarlowChecker.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "TessaraSplashScreen.h"
#include "VNABrannockThread.h"
#include "VNATemplateEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtDebug>

namespace {

// Queued output of a developer tool is delivered before the process ends.
constexpr int kToolFlushMs = 100;

// The splash, centred on the screen the start screen shows on. The start screen replaces it
// after StartScreenDelayMs; SplashLifetimeMs is only its longest life.
TessaraSplashScreen* showSplash(MarlowChecker& window, TessaraCore& core)
{
    auto* splash = new TessaraSplashScreen(core.getLocale(), nullptr);
    splash->setProgramInfo(core.getSettings()->GetAppVersion(), core.getSettings()->getManufacturer());
    splash->setProgressText(QCoreApplication::translate("Launcher", "Searching for analyzers…"));
    splash->adjustSize();
    if (QScreen* screen = window.screen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    splash->show();
    // The analyzer search that follows holds the event loop: the splash is drawn before it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Either timer may delete the splash first, so the lambda holds a QPointer, which becomes null
    // on deletion, and not the raw pointer.
    QPointer<TessaraSplashScreen> shown(splash);
    // The window is the timer's context object: if it is destroyed within the 3000 ms, the call is
    // dropped and the captured reference is not used.
    QTimer::singleShot(Launcher::StartScreenDelayMs, &window, [&window, shown]() {
        window.FirstWindowShow();
        if (shown) {
            shown->hide();
            shown->deleteLater();
        }
    });
    // With the splash as receiver, this timer goes away with it. Normally the splash is deleted
    // soon after 3000 ms and the 4000 ms call does not happen.
    QTimer::singleShot(Launcher::SplashLifetimeMs, splash, &QObject::deleteLater);
    return splash;
}

} // namespace

namespace Launcher {

QStringList configurationNames()
{
    return {QStringLiteral("periodic"),      QStringLiteral("periodic_ru"),      QStringLiteral("factory_halvern"),
            QStringLiteral("periodic_demo"), QStringLiteral("periodic_demo_ru"), QStringLiteral("repair"),
            QStringLiteral("TEST"),          QStringLiteral("factory_brim")};
}

int runDeveloperTool(TessaraCore& core, const QString& tool, const std::function<int()>& run)
{
    QElapsedTimer timer;
    timer.start();
    const int result = run();
    qDebug().noquote() << QStringLiteral("Create %1: Error: %2").arg(tool).arg(result);
    qDebug().noquote() << QStringLiteral("Time: %1").arg(timer.elapsed());
    // The application's own event loop is not started on this path, so a local one runs for
    // kToolFlushMs to deliver queued events.
    QEventLoop flush;
    QTimer::singleShot(kToolFlushMs, &flush, &QEventLoop::quit);
    flush.exec();
    // The check is needed because remove() is called through the pointer. The engine below needs
    // none, as deleting a null pointer does nothing.
    if (VNABrannockThread* visa = core.getVisaBrannock()) {
        visa->remove();
        delete visa;
    }
    delete core.getTemplateEngine();
    return result == 0 ? 0 : ToolFailedExitCode;
}

void startSingleAction(MarlowChecker& window, const LaunchOptions& options)
{
    // Opening takes precedence when -new is given as well. For a bare "-open" the path passed on
    // is empty.
    if (options.opensReport()) {
        qDebug().noquote() << QStringLiteral("main: opening the report \"%1\"").arg(options.reportPath);
        window.openReport(options.reportPath);
    } else {
        qDebug().noquote() << QStringLiteral("main: starting a new report for \"%1\"").arg(options.reportType);
        window.openNewReport(options.reportType);
    }
}

void startInteractively(MarlowChecker& window, TessaraCore& core)
{
    qDebug().noquote() << QStringLiteral("main: interactive start");
    QPointer<TessaraSplashScreen> splash;
    if (core.isDebug())
        window.FirstWindowShow();
    else
        splash = showSplash(window, core);
    window.connectDevices();
    // The pointer is null in debug mode, and also if the splash was deleted while connectDevices()
    // ran.
    if (splash)
        splash->setProgressText(QCoreApplication::translate("Launcher", "Loading…"));
}

} // namespace Launcher
