/*
 * Holds the VISA resource manager session, searches for instruments with it and owns at most one
 * attached spectrum analyzer thread. init has to succeed before a search reaches VISA; until then
 * a search only reports the stored list. connectDevices searches by mask, opens the resource whose
 * GPIB address matches the one given to setSpectrumAnalyzerId and swaps it in for the previous
 * analyzer. Results of init, searches and abort are announced by signals.
 */
#include "VNABrannock.h"

#include "VNADevice.h"
#include "VNAKeysightPowermeter.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNASpectrumAnalyzerThread.h"
#include "VisaTools.h"

#include <QDebug>

#include <cstdlib>

namespace {

// Range of GPIB primary addresses. An address outside it makes connectMatching open nothing.
constexpr int lowestGpibAddress = 0;
constexpr int highestGpibAddress = 30;

// The GPIB primary address of a resource name ("GPIB0::18::INSTR" -> 18), or -1.
int primaryAddress(const QString &resource)
{
    const QStringList parts = resource.split(QStringLiteral("::"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // At most three characters are accepted, so toInt below cannot overflow.
    if (parts.size() < 2 || parts.at(1).isEmpty() || parts.at(1).size() > 3)
        return -1;
    // Digits only: toInt alone would also take a sign or surrounding blanks.
    for (const QChar c : parts.at(1))
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return parts.at(1).toInt();
}

} // namespace

VNABrannock::VNABrannock(QObject *parent)
    : QObject(parent)
    , m_interface(new VNASpectrumAnalyzerInterface)
{
}

VNABrannock::~VNABrannock()
{
    // The pointer is taken out first, so isAnalyzerReady and abort no longer find the analyzer
    // while it shuts down.
    if (VNASpectrumAnalyzerThread *analyzer = m_analyzerThread.exchange(nullptr)) {
        qDebug() << "VNABrannock: deleting spectrum analyzer";
        analyzer->disconnecting();
        delete analyzer;
    }
    delete m_interface;
}

bool VNABrannock::init()
{
    // Cleared first, so a repeated init that fails leaves searches switched off.
    m_inited = false;
    ViSession session = 0;
    m_status = viOpenDefaultRM(&session);
    // VISA errors are negative; positive codes are completions with extra information and count as
    // success.
    if (m_status < 0) {
        if (m_status == Visa::UnresolvedStatus) {
            // No VISA library on this computer: the analyzers over TCP work, GPIB instruments do not.
            qInfo().noquote() << QStringLiteral("VISA library not found: GPIB instruments unavailable");
        } else {
            qCritical().noquote()
                << QStringLiteral("Brannock: Error opening resource manager session.Code %1").arg(m_status.load());
        }
        emit logging(QStringLiteral("Brannock: Error opening resource manager session."));
        // Sent on failure as well, so a receiver must ask isInited for the outcome.
        emit initComplite();
        return false;
    }
    m_defaultRM = session;
    qDebug() << "Brannock: Resource manager session started.";
    emit logging(QStringLiteral("Brannock: Resource manager session started."));
    m_inited = true;
    emit initComplite();
    return true;
}

void VNABrannock::searchDevices(const QString &mask, quint64 request)
{
    if (!m_inited) {
        // The request is answered even without VISA, so its sender is not left waiting.
        emit searchComplite(request, m_devices);
        return;
    }
    m_devices.clear();
    unsigned char *expression = VisaTools::StrToUnsChar(mask);
    ViFindList findList = 0;
    ViUInt32 count = 0;
    char descriptor[Visa::DescriptorSize] = {};
    m_status = viFindRsrc(m_defaultRM, reinterpret_cast<const char *>(expression), &findList, &count, descriptor);
    std::free(expression);
    // viFindRsrc has already delivered the first match, so each pass stores the current name and
    // then fetches the next. With count 2, the first pass stores match one and fetches match two.
    for (ViUInt32 i = 0; i < count; ++i) {
        descriptor[Visa::DescriptorSize - 1] = '\0';
        m_devices.append(VisaTools::UnsCharToStr(reinterpret_cast<const unsigned char *>(descriptor), -1));
        viFindNext(findList, descriptor);
    }
    emit searchComplite(request, m_devices);
}

void VNABrannock::connectDevices(const QString &mask)
{
    // A request that arrives while an analyzer is being opened (this thread keeps
    // serving its queue meanwhile) runs after the current one.
    if (m_connecting) {
        m_pendingMasks.append(mask);
        return;
    }
    m_connecting = true;
    QString next = mask;
    // Masks run in order of arrival: if B and C come in while A is being opened, the order is A,
    // B, C.
    for (;;) {
        connectMatching(next);
        if (m_pendingMasks.isEmpty())
            break;
        next = m_pendingMasks.takeFirst();
    }
    m_connecting = false;
}

void VNABrannock::connectMatching(const QString &mask)
{
    searchDevices(mask);
    // A copy, because a search served while an analyzer is being opened rewrites m_devices.
    const QStringList found = m_devices;
    qDebug().noquote() << QStringLiteral("VNABrannock::connectDevices: devs: ") + found.join(QLatin1Char(','));
    const int address = m_analyzerAddress;
    if (address < lowestGpibAddress || address > highestGpibAddress)
        return;
    for (const QString &name : found) {
        // Two boards can both have an instrument at 18 (GPIB0::18 and GPIB1::18). Both are then
        // opened in turn, and the last that succeeds stays attached.
        if (primaryAddress(name) != address)
            continue;
        qDebug() << "VNABrannock::connectDevices: Device is Spectrum Analyzer";
        if (!connectDevice(name, VNADeviceType::SpectrumAnalyzer))
            qWarning() << "VNABrannock::connectDevices: Spectrum analyzer not connected";
    }
}

bool VNABrannock::connectDevice(const QString &connect_path, VNADeviceType dType)
{
    if (dType != VNADeviceType::SpectrumAnalyzer)
        return false;
    // Kept local until it has opened: requests served during the wait below must
    // neither see nor replace a half-connected analyzer.
    auto *candidate = new VNASpectrumAnalyzerThread;
    candidate->callInitModel(m_defaultRM);
    connect(candidate, &VNADeviceThread::logging, this, &VNABrannock::logging);
    qDebug() << "VNABrannock::connectDevice: connecting spectrum analyzer";
    if (candidate->connecting(connect_path)) {
        attachAnalyzer(candidate);
        return true;
    }
    // A failed candidate was never attached, so the previous analyzer stays in use.
    delete candidate;
    return false;
}

void VNABrannock::attachAnalyzer(VNASpectrumAnalyzerThread *thread)
{
    // The interface is switched to the new thread before the previous one is deleted, so it does
    // not keep a pointer to a deleted object.
    m_interface->setAnalyzer(thread);
    if (VNASpectrumAnalyzerThread *previous = m_analyzerThread.exchange(thread)) {
        // Otherwise its worker thread and VISA session would live on unreachable.
        previous->disconnecting();
        delete previous;
    }
}

// Returns an opened device, or null if the type is not handled here or the connection failed. The
// device is a child of this object and is deleted with it unless the caller does so earlier.
VNADevice *VNABrannock::getConnectDevice(const QString &connect_path, VNADeviceType dType)
{
    VNADevice *device = nullptr;
    QString failure;
    switch (dType) {
    case VNADeviceType::Common:
        device = new VNADevice(m_defaultRM, this);
        failure = QStringLiteral("VNABrannock::getConnectDevice::Error connecting to path: ") + connect_path;
        break;
    case VNADeviceType::KeysightPowermeter:
        device = new VNAKeysightPowermeter(m_defaultRM, this);
        failure = QStringLiteral("VNABrannock::getConnectDevice::Error connecting to powermeter.");
        break;
    default:
        return nullptr;
    }
    connect(device, &VNADevice::logging, this, &VNABrannock::logging);
    device->connecting(connect_path);
    if (!device->isError())
        return device;
    qCritical().noquote() << failure;
    delete device;
    return nullptr;
}

void VNABrannock::abort()
{
    if (VNASpectrumAnalyzerThread *analyzer = m_analyzerThread) {
        qDebug() << "VNABrannock: Aborting spectrum analyzer";
        analyzer->abort();
        analyzer->turnOffMeasurement();
    }
    // Sent even when no analyzer is attached, so the requester gets an answer either way.
    emit abortComplite();
}

void VNABrannock::remove()
{
    emit finished();
}

int VNABrannock::getStatus() const
{
    return m_status;
}

void VNABrannock::setSpectrumAnalyzerId(int id)
{
    // Takes effect at the next connectMatching; an analyzer already attached is kept.
    m_analyzerAddress = id;
}

bool VNABrannock::isAnalyzerReady() const
{
    // True only once an analyzer has fully opened, since a candidate still connecting is not
    // stored.
    return m_analyzerThread.load() != nullptr;
}

VNASpectrumAnalyzerInterface *VNABrannock::getSpectrumAnalyzer() const
{
    // Exists as long as this object, with or without an analyzer, and stays owned by it.
    return m_interface;
}

QStringList VNABrannock::getDevices() const
{
    return m_devices;
}

bool VNABrannock::isInited() const
{
    return m_inited;
}
