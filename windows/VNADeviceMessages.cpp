/*
 * Words the connection problems for the operator and shows them as modal boxes. The public methods
 * build a text and pass it down to showMessage(), which runs the box through the current
 * DialogRunner. Messages that can end the application pass through showMessageOrQuit(), either
 * directly or by way of inform(), which chooses by its flag. The only state is the widget the
 * boxes are centred on.
 */
#include "VNADeviceMessages.h"

#include "DialogRunner.h"
#include "VNAMessageBox.h"

#include <QObject>

// Initialised at run time before main(), in no fixed order relative to the globals of other source
// files, so their initialisers must not read it.
const QString VNADeviceMessages::MakerSite = QStringLiteral("https://www.halvern.example");

VNADeviceMessages::VNADeviceMessages(QWidget* widget)
    : centerOn(widget)
{
}

int VNADeviceMessages::showMessage(const QString& title, const QString& text,
                                   QDialogButtonBox::StandardButtons buttons)
{
    // The box lives on the stack and is gone when this method returns; only the result code of
    // exec() outlives it.
    VNAMessageBox box(centerOn, nullptr);
    box.setMessage(title, text, int(buttons));
    box.setModal(true);
    return DialogRunner::current()->exec(box);
}

void VNADeviceMessages::showMessageOrQuit(const QString& title, const QString& text)
{
    // The answer is not passed on: a caller cannot tell from this method whether the operator
    // accepted or quit() was called.
    if (showMessage(title, text, QDialogButtonBox::Ok | QDialogButtonBox::Cancel) == 0)
        DialogRunner::current()->quit();
}

void VNADeviceMessages::inform(const QString& title, const QString& text, bool orQuit)
{
    // Without orQuit the result is dropped, so pressing Ok and closing the box have the same
    // effect.
    if (orQuit)
        showMessageOrQuit(title, text);
    else
        showMessage(title, text, QDialogButtonBox::Ok);
}

void VNADeviceMessages::showComponentNotFound(const QString& software)
{
    // One argument fills both %1 markers, so the visible text and the target of the link are the
    // same.
    const QString link = QStringLiteral("<a style=\"color:#f1ce28\" href=\"%1\">%1</a>").arg(MakerSite);
    // The link goes in unescaped because it has to stay markup. Accepting only returns to the
    // caller; nothing here switches to read-only mode.
    showMessageOrQuit(QObject::tr("Info"),
                      QObject::tr("A required %1 software component was not found or was improperly installed.<br>"
                                  "Reinstall the %1 software (%2) and click the checkbox<br> \"Registered COM "
                                  "Server...\" inside Completing Setup Wizard window. Administrator rights are "
                                  "required.<br>Tessara will be run in read-only mode. Continue?")
                          .arg(software, link));
}

void VNADeviceMessages::showAppNotResponding(const QString& software, const QString& model)
{
    showMessageOrQuit(QObject::tr("ATTENTION!"),
                      QObject::tr("Application %1 is not responding.<br>"
                                  "                                 Please close the %2 application, turn the device "
                                  "power off and on again.<br>"
                                  "                                 Then click \"Search\" softkey.")
                          .arg(software, model));
}

void VNADeviceMessages::showUnreadableIdentity(const QString& address, const QString& reason, bool orQuit)
{
    // Both values are inserted into rich text, so they are escaped first: "a<b" becomes "a&lt;b"
    // and is shown as typed instead of being read as the start of a tag.
    inform(QObject::tr("ATTENTION!"),
           QObject::tr("The answer at %1 to *IDN? cannot be read: %2.<br>Please check that the analyzer software "
                       "serves this address, then click the softkey <b>refresh</b> on Tessara Home page.")
               .arg(address.toHtmlEscaped(), reason.toHtmlEscaped()),
           orQuit);
}

void VNADeviceMessages::showChangeModel(const QString& software, const QString& model)
{
    // The markers go by number, not by place: %2 comes first in the text but takes the second
    // argument, the model, while software fills both %1. A translation may reorder them freely.
    showMessageOrQuit(QObject::tr("ATTENTION!"),
                      QObject::tr("Please change the instrument model to %2 in %1 application.<br>Check that "
                                  "instrument serial number in %1 application is correct.<br>Then click the softkey "
                                  "<b>refresh</b> on Tessara Home page.")
                          .arg(software, model));
}

void VNADeviceMessages::showConnectedToAnother(const QString& software, bool orQuit)
{
    inform(QObject::tr("ATTENTION!"),
           QObject::tr("%1 application is connected to another instrument.<br>To perform tests with the selected "
                       "instrument<br>it is required to specify its serial number in the %1 application.<br>Then "
                       "click the softkey <b>refresh</b> on Tessara Home page.")
               .arg(software),
           orQuit);
}

void VNADeviceMessages::showAcmCharacterization(bool orQuit)
{
    inform(QObject::tr("ATTENTION!"),
           QObject::tr("Please, check that used ACM characterization is valid <br>by using Characterization info "
                       "softkey from NetScope2 then click <b>refresh</b> softkey.<br>If the message is repeated "
                       "change user characterization to factory and click <b>refresh</b> again."),
           orQuit);
}

bool VNADeviceMessages::askHardwareRevision(const QString& revision)
{
    // The revision is padded on the left to two characters, so "7" is shown as "07" and "12" stays
    // as it is. Closing the box gives 0 and so counts as a refusal.
    return showMessage(QObject::tr("ATTENTION!"),
                       QObject::tr("Instrument hardware revision is not supported by Tessara.<br>Do you want to "
                                   "continue tests with Tessara configuration for hardware revision %1?")
                           .arg(revision, 2, QLatin1Char('0')),
                       QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
           != 0;
}

void VNADeviceMessages::showNetworkSettingsError(const QString& software, const QString& ip, int port, bool orQuit)
{
    // This form of arg() takes strings only, so the port is converted first; 5025 becomes "5025",
    // without group separators.
    inform(QObject::tr("ATTENTION!"),
           QObject::tr("Network settings error occured.<br/>Please check %1 at %2 TCP/IP Socket network protocol is "
                       "ON, Port is %3")
               .arg(software, ip, QString::number(port)),
           orQuit);
}

void VNADeviceMessages::showDeviceNotReady()
{
    showMessageOrQuit(QObject::tr("ATTENTION!"),
                      QObject::tr("The instrument is not ready for tests.<br>Tessara will be run in read-only mode. "
                                  "Continue?"));
}
