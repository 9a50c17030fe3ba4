#pragma once

#include <QDialogButtonBox>
#include <QString>

class QWidget;

// The messages that tell the operator what to do in the analyzer software after a failed
// connection. Each box is modal and centred on the widget given at construction; the boxes
// that offer Cancel end the application when the operator declines.
//
// `orQuit` turns an informing message into a question that ends the application when
// declined: in single-action mode there is no start screen to fall back to.
class VNADeviceMessages
{
public:
    explicit VNADeviceMessages(QWidget* centerOn);

    // 1 when accepted, 0 when rejected or closed.
    int showMessage(const QString& title, const QString& text, QDialogButtonBox::StandardButtons buttons);
    // Ok and Cancel; Cancel or closing the box ends the application.
    void showMessageOrQuit(const QString& title, const QString& text);

    void showComponentNotFound(const QString& software);
    void showAppNotResponding(const QString& software, const QString& model);
    void showChangeModel(const QString& software, const QString& model);
    // Something at `address` answered the identification query with `reason` wrong in it.
    void showUnreadableIdentity(const QString& address, const QString& reason, bool orQuit = false);
    void showConnectedToAnother(const QString& software, bool orQuit = false);
    void showAcmCharacterization(bool orQuit = false);
    // True when the operator goes on with the configuration of hardware revision `revision`.
    bool askHardwareRevision(const QString& revision);
    void showNetworkSettingsError(const QString& software, const QString& ip, int port, bool orQuit = false);
    // A device that is not ready for another reason; always a question that ends the
    // application when declined.
    void showDeviceNotReady();

    // The address the component message links to.
    static const QString MakerSite;

private:
    void inform(const QString& title, const QString& text, bool orQuit);

    QWidget* centerOn = nullptr;
};
