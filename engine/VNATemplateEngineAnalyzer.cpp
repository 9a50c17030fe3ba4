// The analyzer link as pages use it: commands, queries, state and calibration-kit files, and
// what happens when the link fails.

#include "VNATemplateEngine.h"

#include "Brannock.h"
#include "DialogRunner.h"
#include "HelpersInterface.h"
#include "IdnAnswer.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "SocketController.h"
#include "VNABrannockThread.h"
#include "VNATemplate.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>

bool VNATemplateEngine::checkConnectionSuccessed() const
{
    if (modeEngine != EDIT || !socketController)
        return true;
    return socketController->isConnectionSuccessed();
}

void VNATemplateEngine::tuningSocketController(const bool& on)
{
    if (!socketController)
        return;
    // At most one such connection: connecting removes an earlier one first.
    disconnect(socketController, &SocketController::signalShowError, this, &VNATemplateEngine::slotLinkLost);
    if (on)
        connect(socketController, &SocketController::signalShowError, this, &VNATemplateEngine::slotLinkLost,
                Qt::DirectConnection);
    else
        emit socketController->signalResetWait();
}

void VNATemplateEngine::slotLinkLost(const char* msg)
{
    // The link drops while a page's query waits, inside that page's call: the measurement
    // stops now, the failure handling (which reloads the page) runs after the call returns.
    failLink(msg);
}

void VNATemplateEngine::slotShowError(const char* msg)
{
    qCritical().noquote() << QStringLiteral("CRITICAL_ERROR::") + QLatin1String(msg);
    ++linkFailuresShown;
    if (VNATemplate* page = activePage())
        page->exitTest();
    setDeviceReady(false);
    switchTemplate(numActiveTemplate);
    if (socketController)
        emit socketController->signalResetWait();
    emit signalCloseMessage();

    if (socketController && socketController->getFlagDeviceReady()) {
        const int answer = Helpers::ShowMsg(
            mainWindow, tr("ATTENTION!"),
            tr("Network settings error occured.<br/>Please check %1 at %2 TCP/IP Socket network protocol is ON, "
               "Port is %3")
                .arg(deviceInfo.applicationName, deviceInfo.address.getIP(), QString::number(deviceInfo.address.getPort())),
            QDialogButtonBox::Retry | QDialogButtonBox::Cancel);
        if (answer == 1) {
            QString refusal;
            if (reconnectSameAnalyzer(&refusal)) {
                setDeviceReady(true);
                switchTemplate(numActiveTemplate);
            } else {
                // Nothing measured from here may be stored under this report's analyzer.
                socketController->disconnectFromHost();
                socketController->setFlagDeviceReady(false);
                Helpers::ShowMsg(mainWindow, tr("ATTENTION!"), refusal, QDialogButtonBox::Ok);
            }
        }
    } else {
        Helpers::ShowMsg(mainWindow, tr("ATTENTION!"),
                         tr("Application %1 is not responding.<br>"
                            "                              "
                            "Please close the %2 application, turn the device power off and on again.<br>"
                            "                              "
                            "Then click \"Search\" button.")
                             .arg(deviceInfo.getDeviceModel(), deviceInfo.getDeviceModel()),
                         QDialogButtonBox::Ok);
    }
    if (settings && settings->getApplicationMode() == Settings::ModeSingleAction) {
        // The single action did not end as asked, even when the link came back.
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::slotShowError: the analyzer link failed, the "
                                               "program ends");
        DialogRunner::current()->exit(LinkFailedExitCode);
    }
}

bool VNATemplateEngine::reconnectSameAnalyzer(QString* refusal)
{
    const QString expected = QStringLiteral("%1 %2").arg(deviceInfo.getDeviceModel(), deviceInfo.serialNumber);
    if (!socketController->connectToHost()) {
        *refusal = tr("The analyzer at %1 could not be reached again: %2.")
                       .arg(deviceInfo.address.toString().toHtmlEscaped(),
                            socketController->getConnectErrorString().toHtmlEscaped());
        return false;
    }
    // Another instrument may answer at that address now: its data must not go into this report.
    const QString text = socketController->sendAndRead(IdnAnswer::Query, Brannock::DefaultIdnTimeoutMs);
    IdnAnswer identity;
    QString reason;
    if (!IdnAnswer::parse(text, &identity, &reason)) {
        *refusal = tr("The analyzer at %1 did not identify itself as %2: %3.")
                       .arg(deviceInfo.address.toString().toHtmlEscaped(), expected.toHtmlEscaped(),
                            reason.toHtmlEscaped());
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::slotShowError: no identity after reconnecting: %1")
                                    .arg(reason);
        return false;
    }
    if (identity.model != deviceInfo.model
        || (!deviceInfo.serialNumber.isEmpty() && identity.serialNumber != deviceInfo.serialNumber)) {
        const QString found = QStringLiteral("%1 %2").arg(identity.model, identity.serialNumber);
        *refusal = tr("The analyzer at %1 is now %2, not %3 of this report. The measurement does not go on.")
                       .arg(deviceInfo.address.toString().toHtmlEscaped(), found.toHtmlEscaped(),
                            expected.toHtmlEscaped());
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::slotShowError: after reconnecting %1 answers, "
                                               "expected %2")
                                    .arg(found, expected);
        return false;
    }
    return true;
}

int VNATemplateEngine::getPortCount() const
{
    return deviceInfo.portCount;
}

bool VNATemplateEngine::hasSocketController(const char* operation) const
{
    if (!socketController)
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::%1: no analyzer link, nothing sent")
                                    .arg(QLatin1String(operation));
    return socketController;
}

bool VNATemplateEngine::isPlainFileName(const QString& name, const char* operation)
{
    // The name ends up in an SCPI line and in a path: a line feed or ";" would add commands,
    // a separator or ".." would leave the folder.
    static const QRegularExpression refused(QStringLiteral("[\\x00-\\x1f\\x7f/\\\\;]|\\.\\."));
    const bool plain = !name.isEmpty() && !refused.match(name).hasMatch();
    if (!plain)
        qCritical().noquote() << QStringLiteral("VNATemplateEngine::%1: invalid file name").arg(QLatin1String(operation));
    return plain;
}

void VNATemplateEngine::send(QString cmd)
{
    guardPageCall("VNATemplateEngine::send", [&] {
        if (hasSocketController("send"))
            socketController->send(cmd);
    });
}

void VNATemplateEngine::sendWithTimeout(QString cmd, int msec)
{
    guardPageCall("VNATemplateEngine::sendWithTimeout", [&] {
        if (!hasSocketController("sendWithTimeout"))
            return;
        socketController->send(cmd);
        if (msec <= 0)
            return;
        // A settling delay: the window keeps painting and the link keeps reading meanwhile.
        QEventLoop loop;
        QTimer::singleShot(msec, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

void VNATemplateEngine::sendWithTimeout(QString cmd)
{
    sendWithTimeout(cmd, 2000);
}

QString VNATemplateEngine::sendAndRead(QString cmd, int msec)
{
    return guardPageCall("VNATemplateEngine::sendAndRead", QString(), [&] {
        if (!canQuery("sendAndRead", cmd))
            return QString();
        const quint64 shown = linkFailuresShown;
        return takeAnswer("sendAndRead", cmd, AnalyzerReply::query(*socketController, cmd, msec), shown);
    });
}

QString VNATemplateEngine::sendAndReadNumbers(QString cmd, int count)
{
    return guardPageCall("VNATemplateEngine::sendAndReadNumbers", QString(), [&] {
        if (!canQuery("sendAndReadNumbers", cmd))
            return QString();
        const quint64 shown = linkFailuresShown;
        return takeAnswer("sendAndReadNumbers", cmd, AnalyzerReply::queryNumbers(*socketController, cmd, count, 0),
                          shown);
    });
}

QString VNATemplateEngine::sendAndReadFlag(QString cmd)
{
    return guardPageCall("VNATemplateEngine::sendAndReadFlag", QString(), [&] {
        if (!canQuery("sendAndReadFlag", cmd))
            return QString();
        const quint64 shown = linkFailuresShown;
        return takeAnswer("sendAndReadFlag", cmd, AnalyzerReply::queryFlag(*socketController, cmd, 0), shown);
    });
}

QString VNATemplateEngine::sendAndReadText(QString cmd)
{
    return guardPageCall("VNATemplateEngine::sendAndReadText", QString(), [&] {
        if (!canQuery("sendAndReadText", cmd))
            return QString();
        const quint64 shown = linkFailuresShown;
        return takeAnswer("sendAndReadText", cmd, AnalyzerReply::queryText(*socketController, cmd, 0), shown);
    });
}

bool VNATemplateEngine::canQuery(const char* operation, const QString& cmd)
{
    if (!hasSocketController(operation))
        return false;
    if (socketErrorQueued) {
        // The page's measurement was stopped; its remaining queries are not asked.
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::%1: the analyzer link failed, not sent: %2")
                                    .arg(QLatin1String(operation), cmd.trimmed());
        return false;
    }
    if (socketController->getFlagDeviceReady() && !socketController->isConnectionSuccessed()) {
        failLink();
        return false;
    }
    return true;
}

QString VNATemplateEngine::takeAnswer(const char* operation, const QString& cmd, const AnalyzerReply::Answer& answer,
                                      quint64 linkFailuresShownBefore)
{
    switch (answer.outcome) {
    case AnalyzerReply::Outcome::Read:
        return answer.text;
    case AnalyzerReply::Outcome::Unreadable:
        refuseAnswer(operation, cmd, answer.problem);
        break;
    case AnalyzerReply::Outcome::LinkFailed:
        // A dropped connection may have been handled already, through the link's own signal.
        if (linkFailuresShown == linkFailuresShownBefore)
            failLink();
        break;
    case AnalyzerReply::Outcome::Cancelled:
    case AnalyzerReply::Outcome::NotSent:
        break;
    }
    return QString();
}

void VNATemplateEngine::stopMeasurement()
{
    // The waiting message closes and the page's script sees its cancel flag.
    JSCanceled();
    emit signalCloseMessage();
}

void VNATemplateEngine::failLink(const char* msg)
{
    // From here nothing of the page's measurement may reach the report: the pages go to READ
    // at once. The failure handling reloads the calling page, so it must not run inside that
    // page's own call: it runs once, after the call has returned; later failures join it.
    setDeviceReady(false);
    stopMeasurement();
    if (socketErrorQueued)
        return;
    socketErrorQueued = true;
    QMetaObject::invokeMethod(this, [this, msg] {
        slotShowError(msg);
        socketErrorQueued = false;
    }, Qt::QueuedConnection);
}

void VNATemplateEngine::refuseAnswer(const char* operation, const QString& cmd, const QString& problem)
{
    qWarning().noquote() << QStringLiteral("VNATemplateEngine::%1: the answer to '%2' cannot be read: %3")
                                .arg(QLatin1String(operation), cmd.trimmed(), problem);
    stopMeasurement();
    // Shown before the page goes on: anything the page does next (another query's wait)
    // would run it inside the page's call anyway.
    Helpers::ShowMsg(mainWindow, tr("ATTENTION!"), AnalyzerReply::unreadableText(cmd, problem), QDialogButtonBox::Ok);
}

QString VNATemplateEngine::sendAndRead(QString cmd)
{
    return sendAndRead(cmd, 0);
}

void VNATemplateEngine::loadState(QString state)
{
    guardPageCall("VNATemplateEngine::loadState", [&] {
        if (!isPlainFileName(state, "loadState") || !hasSocketController("loadState"))
            return;
        socketController->send(QStringLiteral("MMEMory:LOAD ") + programFolder()
                               + QStringLiteral("/../Corvex/data/resource/states/") + state + QLatin1Char('\n'));
    });
}

void VNATemplateEngine::loadCalKit(ushort calKitNumber, QString calKit)
{
    guardPageCall("VNATemplateEngine::loadCalKit", [&] {
        if (calKitNumber > 63) {
            qCritical("VNATemplateEngine::loadCalKit: calKit load error, wrong number");
            return;
        }
        if (!isPlainFileName(calKit, "loadCalKit") || !hasSocketController("loadCalKit"))
            return;
        const QString number = QString::number(calKitNumber);
        const QString path = programFolder() + QStringLiteral("/../Corvex/data/resource/cal_kits/") + calKit;
        socketController->send(QStringLiteral("MMEM:LOAD:CKIT") + number + QLatin1Char(' ') + path + QLatin1Char('\n'));
        socketController->send(QStringLiteral("SENS1:CORR:COLL:CKIT ") + number + QLatin1Char('\n'));
    });
}

void VNATemplateEngine::resetSocketControllerWait()
{
    if (socketController)
        emit socketController->signalResetWait();
}

bool VNATemplateEngine::CheckBrannockStatus()
{
    return visaThread;
}

bool VNATemplateEngine::CheckSpectrumAnalyzerStatus()
{
    return guardPageCall("VNATemplateEngine::CheckSpectrumAnalyzerStatus", false,
                         [this] { return visaThread && visaThread->getSpectrumAnalyzer(); });
}
