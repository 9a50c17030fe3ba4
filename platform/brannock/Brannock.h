#pragma once

#include "DeviceDescription.h"
#include "VNADeviceInfo.h"
#include "VNADeviceInfoList.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <list>

class Settings;
class SocketController;
namespace Tools {
class LocalizationCore;
}

// Knows the supported analyzer models (one device folder each, see
// DeviceDescription), finds analyzers at the addresses of the settings and
// connects to the analyzer software through its SocketController.
// GUI thread; the blocking calls run nested event loops.
class Brannock : public QObject
{
    Q_OBJECT

public:
    // The status of a connection attempt (VNADeviceInfo::status).
    enum ConnectStatus {
        StatusReady = 0,              // answered as the expected analyzer
        StatusComponentMissing = 1,   // not on this platform; setForcedConnectStatus
        StatusNotResponding = 2,      // connected, but no valid "*IDN?" answer in time
        StatusWrongModel = 3,         // the software runs another (or an unsupported) model
        StatusOtherInstrument = 4,    // the software runs another serial number
        StatusNoMessage = 5,          // setForcedConnectStatus
        StatusAcmCharacterization = 6, // setForcedConnectStatus
        StatusIgnored = 7,            // setForcedConnectStatus
        StatusNetworkError = 8,       // connection refused, unreachable or timed out
        StatusUnreadableAnswer = 9,   // something answered "*IDN?", but not with an identity
    };
    Q_ENUM(ConnectStatus)

    // Searched when the settings list no address.
    static const QString DefaultAddress; // "127.0.0.1:5025"
    // Configuration name used while no settings are set.
    static const QString DefaultConfigName; // "periodic"
    static constexpr int DefaultConnectTimeoutMs = 3000;
    static constexpr int DefaultIdnTimeoutMs = 2000;

    explicit Brannock(QObject* parent = nullptr);
    ~Brannock() override;

    void setSettings(Settings* settings);
    void setLocalizationCore(Tools::LocalizationCore* localizationCore);
    SocketController* getSocketController() const;

    // Reads the description of every device folder in devicesFolder (folders
    // in name order). A folder whose description is missing or malformed is
    // skipped with a warning naming the file.
    void loadConfigurations(const QString& devicesFolder);

    // Displayed models of the supported models, in folder order, filtered by
    // kind: analyzers alone, analyzers with calibration module, waveguides,
    // analyzers with extender.
    QStringList getSupportedDevices(bool analyzers, bool withCalibrationModule, bool waveguides, bool withExtender) const;
    // Row index of getSupportedDevices(true, true, true, true).
    VNADeviceInfo getActiveSupportedDevicesInfo(int index) const;
    // The supported analyzer models (waveguides excluded), numbered from 0.
    int getCountSupportedDevices() const;
    VNADeviceInfo getSupportedDevicesInfo(int index) const;

    // Asks "*IDN?" at every address of the settings at once and blocks until
    // every address answered or timed out. Closes the socket controller's
    // connection first. Analyzers of a supported model become the connected
    // devices (status 0); others are kept apart as unsupported (status 3).
    void detectConnectedDevices();
    int getCountAllConnectedDevices() const;
    // In detection order; any index out of range (-1 included) gives a default record.
    VNADeviceInfo getAllConnectedDevicesInfo(int index) const;
    // Analyzers of the last search that answered with a model no description supports
    // (status StatusWrongModel, model and address set).
    int getCountUnsupportedDevices() const;
    VNADeviceInfo getUnsupportedDevicesInfo(int index) const;
    // Addresses of the last search that answered "*IDN?" with something that is no usable
    // answer (status StatusNotResponding, address set, the reason in the description).
    int getCountUnreadableAnswers() const;
    VNADeviceInfo getUnreadableAnswerInfo(int index) const;

    // Connects the socket controller to the record's address, asks "*IDN?"
    // and returns the record with its status. Marks the device ready (and
    // emits signalSetDeviceReady) by the result.
    VNADeviceInfo connectDevice(const VNADeviceInfo& record);

    // The supported waveguides: serial number "00000000", model = waveguide
    // name, no analyzer attached yet.
    VNADeviceInfoList getWGDevicesInfoList() const;

    // True when the list of calibration modules on USB changed since the last call.
    bool acmUsbListChanged();

    int getConnectTimeout() const { return m_connectTimeoutMs; }
    void setConnectTimeout(int msec) { m_connectTimeoutMs = msec; }
    int getIdnTimeout() const { return m_idnTimeoutMs; }
    void setIdnTimeout(int msec) { m_idnTimeoutMs = msec; }

    // Test hooks. A forced status (0..8; -1 turns it off) is returned by
    // connectDevice without any traffic. The provider lists the calibration
    // modules on USB; none can be recognised on this platform by default.
    void setForcedConnectStatus(int status) { m_forcedStatus = status; }
    void setAcmUsbListProvider(std::function<QStringList()> provider) { m_acmUsbListProvider = std::move(provider); }
    // Test hook: the connected devices as a search would leave them, for records that no
    // search can give (a composite record without its attached device, say).
    void setConnectedDevices(const QList<VNADeviceInfo>& records) { m_connected = records; }

signals:
    // The analyzer software answers as the chosen device, or is lost.
    void signalSetDeviceReady(bool ready);

private:
    QString configName() const;
    VNADeviceInfo configured(VNADeviceInfo record) const;
    const DeviceDescription* findByModel(const QString& model) const;
    VNADeviceInfo* companionFor(const VNADeviceInfo& record);
    VNADeviceInfo finishConnect(VNADeviceInfo record, int status);

    Settings* m_settings = nullptr;
    Tools::LocalizationCore* m_localizationCore = nullptr;
    SocketController* m_socketController;
    QList<DeviceDescription> m_descriptions;
    QList<VNADeviceInfo> m_connected;
    QList<VNADeviceInfo> m_unsupported;
    QList<VNADeviceInfo> m_unreadable;
    // Records that composite records point to; kept for the object's life
    // because copies of those records may be held anywhere.
    std::list<VNADeviceInfo> m_companions;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    int m_idnTimeoutMs = DefaultIdnTimeoutMs;
    int m_forcedStatus = -1;
    std::function<QStringList()> m_acmUsbListProvider;
    QStringList m_acmUsbList;
};
