/*
 * Holds the supported models read from the device folders, searches the configured addresses for
 * instruments and connects to a chosen one. loadConfigurations has to come before a search,
 * because detectConnectedDevices looks up each answered model in those descriptions to sort the
 * answers into connected, unsupported and unreadable records. Records of supported models are
 * copies of a description's record with the configuration name filled in by configured().
 * connectDevice asks the instrument for its identity afresh, and its outcomes all leave through
 * finishConnect, which updates the ready flag and tells the listeners.
 */
#include "Brannock.h"

#include "IdnAnswer.h"
#include "IdnProbe.h"
#include "SocketController.h"

#include "Settings.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

const QString Brannock::DefaultAddress = QStringLiteral("127.0.0.1:5025");
const QString Brannock::DefaultConfigName = QStringLiteral("periodic");

namespace {

// Marks waveguide records, which have no serial number of their own. An analyzer that reports this
// same number gets a complexList with editable serial numbers.
const QString WaveguideSerialNumber = QStringLiteral("00000000");

// The waveguide flag is tested first, so the kind of a waveguide's record plays no part. For the
// rest, kinds 0, 1 and 2 each follow their own switch.
bool passes(const DeviceDescription& d, bool analyzers, bool withCalibrationModule, bool waveguides, bool withExtender)
{
    if (d.waveguide)
        return waveguides;
    switch (d.record.kind) {
    case 0:
        return analyzers;
    case 1:
        return withCalibrationModule;
    case 2:
        return withExtender;
    default:
        return false;
    }
}

} // namespace

Brannock::Brannock(QObject* parent)
    : QObject(parent)
    , m_socketController(new SocketController(this))
{
    // Registration lets queued signal connections carry these types.
    qRegisterMetaType<VNADeviceInfo>();
    qRegisterMetaType<VNADeviceInfoList>();
    connect(m_socketController, &SocketController::signalConnectionLost, this,
            [this] { emit signalSetDeviceReady(false); });
}

Brannock::~Brannock() = default;

void Brannock::setSettings(Settings* settings)
{
    // Only the pointer is kept, without ownership, and it is read again at each search and each
    // configured record. The settings must therefore outlive this object or be replaced here
    // first; null selects the default address and configuration name.
    m_settings = settings;
}

void Brannock::setLocalizationCore(Tools::LocalizationCore* localizationCore)
{
    m_localizationCore = localizationCore;
}

SocketController* Brannock::getSocketController() const
{
    return m_socketController;
}

void Brannock::loadConfigurations(const QString& devicesFolder)
{
    // Cleared before the folder is checked, so a missing folder leaves no supported models rather
    // than those of an earlier load.
    m_descriptions.clear();
    const QDir dir(devicesFolder);
    if (!dir.exists()) {
        qWarning().noquote() << "Brannock::loadConfigurations: devices folder" << devicesFolder << "not found";
        return;
    }
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : folders) {
        const QString folder = dir.filePath(name);
        const QString file = QDir(folder).filePath(DeviceDescription::FileName);
        DeviceDescription description;
        QString error;
        if (!DeviceDescription::readFolder(folder, &description, &error)) {
            qWarning().noquote() << QStringLiteral("Brannock::loadConfigurations: %1 skipped: %2").arg(file, error);
            continue;
        }
        // A model name may belong to one description only, and the first folder in name order
        // wins. One shared name drops the whole later folder: if the first names X and Y and the
        // second Y and Z, the second is skipped and Z stays unsupported.
        const DeviceDescription* known = nullptr;
        for (const QString& model : description.models) {
            if ((known = findByModel(model)))
                break;
        }
        if (known) {
            qWarning().noquote() << QStringLiteral("Brannock::loadConfigurations: %1 skipped: a model it names is "
                                                   "already described in %2")
                                        .arg(file, known->record.deviceFolder);
            continue;
        }
        m_descriptions.append(description);
    }
    qDebug().noquote() << "Brannock::loadConfigurations:" << m_descriptions.size() << "model(s) loaded from"
                       << devicesFolder;
}

QStringList Brannock::getSupportedDevices(bool analyzers, bool withCalibrationModule, bool waveguides,
                                          bool withExtender) const
{
    QStringList names;
    for (const DeviceDescription& d : m_descriptions) {
        if (passes(d, analyzers, withCalibrationModule, waveguides, withExtender))
            names.append(d.record.getFullDisplayedModel());
    }
    return names;
}

VNADeviceInfo Brannock::getActiveSupportedDevicesInfo(int index) const
{
    // Every loaded model is active: the row order equals getSupportedDevices(true, true, true, true).
    if (index < 0 || index >= m_descriptions.size())
        return VNADeviceInfo();
    VNADeviceInfo record = configured(m_descriptions.at(index).record);
    if (m_descriptions.at(index).waveguide)
        record.serialNumber = WaveguideSerialNumber;
    return record;
}

int Brannock::getCountSupportedDevices() const
{
    int count = 0;
    for (const DeviceDescription& d : m_descriptions)
        count += d.waveguide ? 0 : 1;
    return count;
}

VNADeviceInfo Brannock::getSupportedDevicesInfo(int index) const
{
    // Counts analyzers only: with an analyzer, a waveguide and an analyzer loaded, index 1 gives
    // the third description. A negative or too large index matches nothing and ends in the default
    // record.
    int i = 0;
    for (const DeviceDescription& d : m_descriptions) {
        if (d.waveguide)
            continue;
        if (i++ == index)
            return configured(d.record);
    }
    return VNADeviceInfo();
}

void Brannock::detectConnectedDevices()
{
    // Emptied before the wait below, during which the nested event loop may run other slots: those
    // see neither results of the last search nor half of the new ones.
    m_connected.clear();
    m_unsupported.clear();
    m_unreadable.clear();

    if (m_socketController->isConnectionSuccessed() || m_socketController->getFlagDeviceReady()) {
        // A server that takes one client at a time must be free for the search.
        m_socketController->disconnectFromHost();
        // Read after the disconnect, so the signal is sent from here only if the flag is still up.
        if (m_socketController->getFlagDeviceReady()) {
            m_socketController->setFlagDeviceReady(false);
            emit signalSetDeviceReady(false);
        }
    }

    // The default address replaces an empty list only. A list with nothing but malformed entries
    // starts no probe, and the search finds nothing.
    QStringList entries = m_settings ? m_settings->getAddressList() : QStringList();
    if (entries.isEmpty())
        entries.append(DefaultAddress);

    std::vector<std::unique_ptr<IdnProbe>> probes;
    QStringList seen;
    for (const QString& entry : entries) {
        const AddressTCPIP address = AddressTCPIP::fromString(entry);
        if (!address.isValid()) {
            qDebug().noquote() << QStringLiteral("Brannock::detectConnectedDevices: '%1' is not an address "
                                                 "(host:port), skipped")
                                      .arg(entry);
            continue;
        }
        if (seen.contains(address.toString()))
            continue;
        seen.append(address.toString());
        probes.push_back(std::make_unique<IdnProbe>(address, m_connectTimeoutMs, m_idnTimeoutMs));
    }

    QEventLoop loop;
    int pending = static_cast<int>(probes.size());
    // All probes are connected before the first one starts, so that one finishing inside start()
    // is counted too. The loop is the context of the connections, which end with it; a late probe
    // cannot reach the local counter afterwards.
    for (auto& probe : probes) {
        connect(probe.get(), &IdnProbe::finished, &loop, [&] {
            if (--pending == 0)
                loop.quit();
        });
    }
    for (auto& probe : probes)
        probe->start();
    // With nothing pending the loop must not be entered: a quit() that comes before exec() is
    // lost, and the search would sit out the whole timer. With the default time-outs that bound is
    // 3000 + 2000 + 1000 = 6000 ms.
    if (pending > 0) {
        // Each probe ends on its own time-outs; this only bounds the wait
        // should a probe never report.
        QTimer::singleShot(m_connectTimeoutMs + m_idnTimeoutMs + 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    for (const auto& probe : probes) {
        const QString where = probe->getAddress().toString();
        // An address without an answer is only logged and appears in none of the three lists.
        if (!probe->isFinished() || !probe->hasAnswered()) {
            qDebug().noquote() << QStringLiteral("Brannock::detectConnectedDevices: %1: no analyzer: %2")
                                      .arg(where, probe->isFinished() ? probe->getError()
                                                                      : QStringLiteral("the search ran out of time"));
            continue;
        }
        IdnAnswer answer;
        // An error from the probe outranks the text it received: parse is then not run, and the
        // reason stays the probe's own.
        QString reason = probe->getError();
        if (!reason.isEmpty() || !IdnAnswer::parse(probe->getAnswer(), &answer, &reason)) {
            // Something answers there: the operator is told that, not to check the socket.
            VNADeviceInfo record;
            record.address = probe->getAddress();
            record.status = StatusNotResponding;
            record.description = reason;
            qWarning().noquote() << QStringLiteral("Brannock::detectConnectedDevices: %1: the answer to '%2' cannot "
                                                   "be read: %3")
                                        .arg(where, IdnAnswer::Query.trimmed(), reason);
            m_unreadable.append(record);
            continue;
        }

        // An answer naming a waveguide model is handled like an unknown one, since only an
        // analyzer's description can make a connected device.
        const DeviceDescription* description = findByModel(answer.model);
        if (!description || description->waveguide) {
            VNADeviceInfo record;
            record.model = answer.model;
            record.displayedModel = answer.model;
            record.serialNumber = answer.serialNumber;
            record.softwareVersion = answer.softwareVersion;
            record.applicationName = answer.maker;
            record.address = probe->getAddress();
            record.status = StatusWrongModel;
            qWarning().noquote() << QStringLiteral("Brannock::detectConnectedDevices: %1: model '%2' (serial number "
                                                   "%3) is not supported")
                                        .arg(where, answer.model, answer.serialNumber);
            m_unsupported.append(record);
            continue;
        }

        // The description gives the base, and the answer is laid over it. A description may cover
        // several model names, so the record must take the one answered: connectDevice compares it
        // with the instrument's next answer and returns StatusWrongModel if they differ.
        VNADeviceInfo record = configured(description->record);
        record.model = answer.model;
        record.serialNumber = answer.serialNumber;
        record.softwareVersion = answer.softwareVersion;
        record.address = probe->getAddress();
        record.listText = tr("S/N %1").arg(answer.serialNumber);
        record.complexList.setSerialNumbersEditable(answer.serialNumber == WaveguideSerialNumber);
        record.status = StatusReady;
        // Kinds 1 and 2 are composite records that point to a second device. companionFor looks it
        // up by address, so the address has to be set before this call.
        if (record.kind == 1 || record.kind == 2)
            record.connectedDevice = companionFor(record);
        // An unlisted software version only causes a warning; the record keeps StatusReady and
        // joins the connected devices.
        if (!record.supportedSoftwareVersions.contains(answer.softwareVersion))
            qWarning().noquote() << QStringLiteral("Brannock::detectConnectedDevices: %1: %2 runs software version "
                                                   "%3, supported: %4")
                                        .arg(where, answer.model, answer.softwareVersion,
                                             record.supportedSoftwareVersions.join(QStringLiteral(", ")));
        qDebug().noquote() << QStringLiteral("Brannock::detectConnectedDevices: %1: %2, serial number %3, "
                                             "software version %4")
                                  .arg(where, answer.model, answer.serialNumber, answer.softwareVersion);
        m_connected.append(record);
    }
}

int Brannock::getCountAllConnectedDevices() const
{
    return m_connected.size();
}

VNADeviceInfo Brannock::getAllConnectedDevicesInfo(int index) const
{
    return index >= 0 && index < m_connected.size() ? m_connected.at(index) : VNADeviceInfo();
}

int Brannock::getCountUnsupportedDevices() const
{
    return m_unsupported.size();
}

VNADeviceInfo Brannock::getUnsupportedDevicesInfo(int index) const
{
    return index >= 0 && index < m_unsupported.size() ? m_unsupported.at(index) : VNADeviceInfo();
}

int Brannock::getCountUnreadableAnswers() const
{
    return m_unreadable.size();
}

VNADeviceInfo Brannock::getUnreadableAnswerInfo(int index) const
{
    return index >= 0 && index < m_unreadable.size() ? m_unreadable.at(index) : VNADeviceInfo();
}

VNADeviceInfo Brannock::connectDevice(const VNADeviceInfo& record)
{
    // Tested before the socket controller is used. Off is -1, so 0 is a forced success; flag and
    // signal follow as after a real attempt.
    if (m_forcedStatus >= 0)
        return finishConnect(record, m_forcedStatus);

    const QString where = record.address.toString();
    if (!m_socketController->connectToHost(record.address, m_connectTimeoutMs)) {
        qWarning().noquote() << QStringLiteral("Brannock::connectDevice: no connection to '%1': %2")
                                    .arg(where.isEmpty() ? QStringLiteral("(no address)") : where,
                                         m_socketController->getConnectErrorString());
        return finishConnect(record, StatusNetworkError);
    }

    IdnAnswer answer;
    QString reason;
    const QString text = m_socketController->sendAndRead(IdnAnswer::Query, m_idnTimeoutMs);
    // The reply status is asked, not the text, so that silence ends here while an answer that
    // makes no sense goes on to parse and gets StatusUnreadableAnswer.
    if (m_socketController->getLastReplyStatus() != SocketController::ReplyStatus::Answered) {
        qWarning().noquote() << QStringLiteral("Brannock::connectDevice: %1 does not answer").arg(where);
        return finishConnect(record, StatusNotResponding);
    }
    if (!IdnAnswer::parse(text, &answer, &reason)) {
        // Something answers there, but not as an analyzer: the operator is told what came.
        qWarning().noquote() << QStringLiteral("Brannock::connectDevice: the answer of %1 to '%2' cannot be read: %3")
                                    .arg(where, IdnAnswer::Query.trimmed(), reason);
        VNADeviceInfo unreadable = record;
        unreadable.description = reason;
        return finishConnect(unreadable, StatusUnreadableAnswer);
    }
    if (answer.model != record.model) {
        qWarning().noquote() << QStringLiteral("Brannock::connectDevice: %1 runs model '%2', expected '%3'")
                                    .arg(where, answer.model, record.model);
        return finishConnect(record, StatusWrongModel);
    }
    // A record without a serial number accepts any instrument of its model; the model check above
    // has no such exception.
    if (!record.serialNumber.isEmpty() && answer.serialNumber != record.serialNumber) {
        qWarning().noquote() << QStringLiteral("Brannock::connectDevice: %1 runs serial number '%2', expected '%3'")
                                    .arg(where, answer.serialNumber, record.serialNumber);
        return finishConnect(record, StatusOtherInstrument);
    }

    // Only the serial number and software version are refreshed from the answer; the other fields
    // stay as the caller passed them.
    VNADeviceInfo connected = record;
    connected.serialNumber = answer.serialNumber;
    connected.softwareVersion = answer.softwareVersion;
    return finishConnect(connected, StatusReady);
}

// Failures pass through here too, so an unsuccessful attempt also turns the ready state off. The
// flag is set before the signal is emitted, so that a directly connected slot asking the
// controller finds the new state.
VNADeviceInfo Brannock::finishConnect(VNADeviceInfo record, int status)
{
    record.status = status;
    const bool ready = status == StatusReady;
    m_socketController->setFlagDeviceReady(ready);
    emit signalSetDeviceReady(ready);
    return record;
}

VNADeviceInfoList Brannock::getWGDevicesInfoList() const
{
    VNADeviceInfoList list;
    for (const DeviceDescription& d : m_descriptions) {
        if (!d.waveguide)
            continue;
        VNADeviceInfo record = configured(d.record);
        record.serialNumber = WaveguideSerialNumber;
        list.append(record);
    }
    return list;
}

bool Brannock::acmUsbListChanged()
{
    // The stored list is replaced at each call, so a change is reported once. It starts empty: a
    // first call that finds one module returns true, and a second with the same module returns
    // false. Order counts as well, and without a provider the current list is empty.
    const QStringList current = m_acmUsbListProvider ? m_acmUsbListProvider() : QStringList();
    const bool changed = current != m_acmUsbList;
    m_acmUsbList = current;
    return changed;
}

QString Brannock::configName() const
{
    const QString name = m_settings ? m_settings->getConfigName() : QString();
    // An empty name in the settings counts as none, which keeps configured() from building a file
    // name of the extension alone.
    return name.isEmpty() ? DefaultConfigName : name;
}

// Works on its own copy, so the stored descriptions stay independent of the configuration. With
// the name "periodic" the record gets "periodic.orf" and "periodic"; records handed out earlier do
// not follow a later change of the name.
VNADeviceInfo Brannock::configured(VNADeviceInfo record) const
{
    // Each device folder holds one report skeleton per configuration name.
    const QString name = configName();
    record.configFileName = name + QStringLiteral(".orf");
    record.verificationName = name;
    return record;
}

// The result points into m_descriptions and must not be kept across loadConfigurations, which
// rebuilds that list. It is null when no description names the model.
const DeviceDescription* Brannock::findByModel(const QString& model) const
{
    for (const DeviceDescription& d : m_descriptions) {
        if (d.models.contains(model))
            return &d;
    }
    return nullptr;
}

// Gives the one companion for a pair of model and address, creating it at the first request, so
// repeated searches reuse entries instead of adding more. Callers keep the returned pointer: a
// std::list leaves its elements in place as it grows, where a vector could move them.
VNADeviceInfo* Brannock::companionFor(const VNADeviceInfo& record)
{
    for (VNADeviceInfo& companion : m_companions) {
        if (companion.model == record.connectedDeviceModel && companion.address == record.address)
            return &companion;
    }
    const DeviceDescription* description = findByModel(record.connectedDeviceModel);
    VNADeviceInfo companion = description ? configured(description->record) : VNADeviceInfo();
    // Without a description, a bare analyzer record carrying the model name in its name fields is
    // built, so the composite record still gets a pointer that is not null.
    if (!description) {
        companion.kind = 0;
        companion.model = record.connectedDeviceModel;
        companion.displayedModel = record.connectedDeviceModel;
        companion.deviceName = record.connectedDeviceModel;
    }
    companion.address = record.address;
    m_companions.push_back(companion);
    return &m_companions.back();
}
