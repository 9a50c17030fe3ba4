// Dialogs and messages for pages: the operator message window and its rejection chain, script
// waits, the value and port dialogs, and the script error and log slots.

#include "VNATemplateEngine.h"

#include "HelpersInterface.h"
#include "PageCallGuard.h"
#include "VNAAttenuatorSelect.h"
#include "VNABrannockThread.h"
#include "VNAMessageBox.h"
#include "VNAPortSelect.h"
#include "VNATemplate.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QTimer>

// Lets page scripts show messages, wait and ask the operator for values. One message window is
// created on the first ShowMessage() and reused; its rejection, by the operator or through
// signalCloseMessage, sets off the cancel calls on the active page and can end a running
// sleepJs(). The value and port dialogs are different: each is built for a single call, blocks
// until closed and returns a marker value unless accepted.
void VNATemplateEngine::slotModelError(QString error)
{
    guardPageCall("VNATemplateEngine::slotModelError", [&] {
        Helpers::ShowMsg(mainWindow, tr("Internal Error"),
                         tr(" Internal error occured. Please, check connection and try again.<br>"
                            "\t\t\t\t\t\t  If necessary please restart both Tessara and original device software.<br>"
                            "\t\t\t\t\t\t  The error is: %1")
                             .arg(error),
                         QDialogButtonBox::Ok);
    });
}

// The cast gives null if the main window is unset or is not a widget, and the dialogs are then
// handed a null widget.
QWidget* VNATemplateEngine::centerWidget() const
{
    return qobject_cast<QWidget*>(mainWindow);
}

void VNATemplateEngine::ShowMessage(QString strTitle, QString strMessage, int typeMessage)
{
    guardPageCall("VNATemplateEngine::ShowMessage", [&] {
        // The connections are made once, with the window. Making them on each call would run the
        // cancel slots several times per rejection.
        if (!messageBox) {
            messageBox = new VNAMessageBox(centerWidget(), nullptr);
            // The order of the rejection chain is the order of these connections.
            connect(this, &VNATemplateEngine::signalCloseMessage, messageBox, &QDialog::reject);
            connect(messageBox, &QDialog::rejected, this, &VNATemplateEngine::resetSocketControllerWait);
            // The slot looks up the active page when it fires, so this one connection stays right
            // after a page switch.
            connect(messageBox, &QDialog::rejected, this, &VNATemplateEngine::JSCanceled);
            connect(messageBox, &QDialog::rejected, this, &VNATemplateEngine::PowerMetrCanceled);
            connect(this, &VNATemplateEngine::signalCloseMessage, messageBox, &QWidget::hide);
            // Connected last, so the page's cancel calls come before the thread's abort.
            if (visaThread)
                connect(messageBox, &QDialog::rejected, visaThread, &VNABrannockThread::abort);
            messageBox->setModal(true);
        }
        messageBox->setMessage(strTitle, strMessage, typeMessage);
        // show() returns at once, unlike exec(): the window blocks input to the others while the
        // calling script goes on measuring.
        messageBox->show();
    });
}

void VNATemplateEngine::ShowMessage(QString strTitle, QString strMessage)
{
    ShowMessage(strTitle, strMessage, QDialogButtonBox::Cancel);
}

// Judged by visibility alone, so it is also true before the first message has been shown.
bool VNATemplateEngine::getCancelState()
{
    return !messageBox || !messageBox->isVisible();
}

// Text set before the first ShowMessage() is dropped, since no window exists to hold it.
void VNATemplateEngine::SetMessageContent(QString text)
{
    guardPageCall("VNATemplateEngine::SetMessageContent", [&] {
        if (messageBox)
            messageBox->setText(text);
    });
}

// True means the full time has passed; false means the wait was cut short or not begun.
bool VNATemplateEngine::sleepJs(int msec, bool quitWaitWhenShowMessageReject)
{
    return guardPageCall("VNATemplateEngine::sleepJs", true, [&] {
        // The page's measurement was stopped by a link failure, whose handling must not run
        // inside the page's call: no wait.
        if (socketErrorQueued)
            return false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // A coarse timer may end a wait early.
        timer.setTimerType(Qt::PreciseTimer);
        // The local loop is the receiver, so Qt drops this connection when the call ends and
        // nothing piles up on the reused window.
        if (quitWaitWhenShowMessageReject && messageBox)
            connect(messageBox, &QDialog::rejected, &loop, &QEventLoop::quit);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // A negative time has no timer that could end the wait: it waits as for 0.
        timer.start(qMax(0, msec));
        loop.exec();
        // A single-shot timer is inactive once it has fired. If a 500 ms wait is rejected after
        // 200 ms, the timer still runs and the result is false.
        return !timer.isActive();
    });
}

bool VNATemplateEngine::sleepJs(int msec)
{
    return sleepJs(msec, false);
}

// An empty list tells the page that the operator did not accept.
QStringList VNATemplateEngine::ShowSelectEditDialog(QString title, QString hint, QStringList listLabel,
                                                    QStringList listDefaultValue)
{
    return guardPageCall("VNATemplateEngine::ShowSelectEditDialog", QStringList(), [&] {
        VNAAttenuatorSelect dialog;
        dialog.setContent(centerWidget(), title, hint, listLabel, listDefaultValue);
        return dialog.exec() == QDialog::Accepted ? dialog.getValues() : QStringList();
    });
}

QStringList VNATemplateEngine::ShowSelectEditDialog(QString title, QString hint, QStringList listLabel)
{
    return ShowSelectEditDialog(title, hint, listLabel, QStringList());
}

// The single entry -1 marks a dialog that was not accepted, which keeps it apart from an empty
// selection.
QList<int> VNATemplateEngine::showSelectPortDialog(QString title, QString hint, int portCount)
{
    return guardPageCall("VNATemplateEngine::showSelectPortDialog", QList<int>{-1}, [&] {
        VNAPortSelect dialog;
        dialog.setContent(centerWidget(), title, hint, portCount);
        return dialog.exec() == QDialog::Accepted ? dialog.getSelectedPorts() : QList<int>{-1};
    });
}

void VNATemplateEngine::ErrorJS(int line, QString msg, QString url)
{
    guardPageCall("VNATemplateEngine::ErrorJS", [&] {
        // The three-argument arg() fills all places in one pass, so a "%2" inside the script's own
        // message stays as it is.
        const QString text = QStringLiteral("%1 in line %2. url: %3").arg(msg, QString::number(line), url);
        qCritical().nospace() << "JS ERROR: " << text;
        emit signalWarning(text, QtCriticalMsg, true);
    });
}

void VNATemplateEngine::debug(QString text)
{
    qDebug() << text;
}

void VNATemplateEngine::ShowWarningInQt(QString text)
{
    qWarning().nospace() << "VNATemplateEngine::ShowWarningInQt: " << text;
}

void VNATemplateEngine::ShowLogFromJs(QString text)
{
    qInfo().noquote().nospace() << "JS Logger: " << text;
}

// Reached from the window's rejection and directly from stopMeasurement(), which then closes the
// window as well. One stop can therefore call cancelJS() twice.
void VNATemplateEngine::JSCanceled()
{
    if (VNATemplate* page = activePage())
        page->cancelJS();
}

void VNATemplateEngine::PowerMetrCanceled()
{
    if (VNATemplate* page = activePage())
        page->cancelPowerMeter();
}
