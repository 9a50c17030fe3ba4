#include "VNADeviceThread.h"

#include "VNADevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QThread>

namespace {

std::atomic<quint64> lastRequest{0};

const QString errorKey = QStringLiteral("error");

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

VNADeviceThread::VNADeviceThread(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
{
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

VNADeviceThread::~VNADeviceThread()
{
    if (m_device && !m_finishSent)
        emit m_device->finished();
    // Not isRunning(): it is false while the ending thread still deletes the device, whose
    // connections reach this object. wait() returns at once for a thread that has ended.
    if (m_thread) {
        m_thread->quit();
        if (!m_thread->wait(3000)) {
            // The worker is still inside an instrument exchange. Deleting a running
            // thread would end the process: let it finish its exchange, delete the
            // device and then delete itself.
            qWarning() << "VNADeviceThread::~VNADeviceThread: the device thread has not ended within 3000 ms;"
                          " it ends on its own";
            m_thread->setParent(nullptr);
        }
    }
}

void VNADeviceThread::callInitModel(ViSession defaultRM)
{
    initModel(defaultRM);
}

void VNADeviceThread::initModel(ViSession defaultRM)
{
    m_device = new VNADevice(defaultRM);
    initThread();
}

void VNADeviceThread::initThread()
{
    m_device->moveToThread(m_thread);
    connect(m_device, &VNADevice::logging, this, &VNADeviceThread::logging);
    connect(m_device, &VNADevice::finished, m_thread, &QThread::quit);
    connect(m_device, &VNADevice::finished, m_device, &QObject::deleteLater);
    // The request above is lost when the worker's loop has already been told to
    // quit (the device was busy, or the quit came first); deleting the device as the
    // worker ends makes sure it goes, on the worker, with its VISA session.
    connect(m_thread, &QThread::finished, m_device, &QObject::deleteLater, Qt::DirectConnection);
    connect(this, &VNADeviceThread::signalConnecting, m_device, &VNADevice::connecting);
    connect(this, &VNADeviceThread::signalGetDeviceInfo, m_device, &VNADevice::getDeviceInfo);
    connect(this, &VNADeviceThread::signalAbort, m_device, &VNADevice::abort);
    connect(this, &VNADeviceThread::signalReset, m_device, &VNADevice::reset);
    connect(this, &VNADeviceThread::signalPreset, m_device, &VNADevice::preset);
    m_thread->start(QThread::InheritPriority);
}

QVariantMap VNADeviceThread::runRequest(const std::function<void(quint64)> &send)
{
    QVariantMap result{{QStringLiteral("data"), QString()}, {errorKey, 1}};
    if (!m_device)
        return result;
    const quint64 request = ++lastRequest;
    QEventLoop loop;
    connect(m_device, &VNADevice::commandComplite, &loop, [&](quint64 done, const QVariantMap &map) {
        if (done == request) {
            result = map;
            loop.quit();
        }
    });
    // A device that goes away never answers: stop waiting with the failure map.
    connect(m_device, &QObject::destroyed, &loop, &QEventLoop::quit);
    send(request);
    loop.exec();
    return result;
}

bool VNADeviceThread::connecting(const QString &connect_string)
{
    const QVariantMap result = runRequest([&](quint64 n) { emit signalConnecting(connect_string, n); });
    return result.value(QStringLiteral("data"), false).toBool();
}

QVariantMap VNADeviceThread::getDeviceInfo()
{
    return runRequest([&](quint64 n) { emit signalGetDeviceInfo(n); });
}

bool VNADeviceThread::abort()
{
    if (!isRunning())
        return true;
    m_abort = true;
    return runRequest([&](quint64 n) { emit signalAbort(n); }).contains(errorKey);
}

bool VNADeviceThread::reset()
{
    return runRequest([&](quint64 n) { emit signalReset(n); }).contains(errorKey);
}

bool VNADeviceThread::preset()
{
    return runRequest([&](quint64 n) { emit signalPreset(n); }).contains(errorKey);
}

void VNADeviceThread::disconnecting()
{
    if (!m_device)
        return;
    m_finishSent = true;
    emit m_device->finished();
}

QString VNADeviceThread::getResourcePath() const
{
    return m_device ? m_device->getResourcePath() : QString();
}

void VNADeviceThread::setRun(bool value)
{
    if (m_device)
        m_device->setRun(value);
}

bool VNADeviceThread::isRunning() const
{
    return m_device && m_device->isRunning();
}

bool VNADeviceThread::isAborted() const
{
    return m_abort;
}

bool VNADeviceThread::waitReadyStatus(int timeout)
{
    qDebug().noquote() << "VNADeviceThread::waitReadyStatus: start status:" + flagText(isRunning());
    m_abort = false;
    const int polls = timeout / 10;
    if (polls < 1)
        return false;
    for (int i = 0; i < polls; ++i) {
        if (i % 100 == 0)
            qDebug().noquote() << "VNADeviceThread::waitReadyStatus : current status: " + flagText(isRunning());
        if (!isRunning())
            return true;
        if (m_abort)
            return true;
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    return false;
}
