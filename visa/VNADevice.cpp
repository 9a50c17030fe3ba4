/*
 * Exchanges SCPI commands with one instrument and keeps the latest outcome in m_result. A request
 * slot such as reset() runs execCommand() and then complete(), which emits the numbered result;
 * execCommand() alone emits nothing, so a derived class can run several commands inside one
 * request.
 */
#include "VNADevice.h"

#include "VisaInterface.h"

#include <QDebug>

namespace {
const QString dataKey = QStringLiteral("data");
const QString errorKey = QStringLiteral("error");
} // namespace

VNADevice::VNADevice(ViSession defaultRM, QObject *parent)
    : QObject(parent)
    , m_session(new VisaInterface(defaultRM))
{
    connect(m_session, &VisaInterface::logging, this, &VNADevice::logging);
}

VNADevice::~VNADevice()
{
    delete m_session;
}

QVariantMap VNADevice::getData() const
{
    return m_result;
}

bool VNADevice::checkErrors()
{
    if (m_session->isError()) {
        m_result.insert(errorKey, 1);
        return false;
    }
    return true;
}

bool VNADevice::isError() const
{
    return m_result.contains(errorKey);
}

bool VNADevice::isRunning() const
{
    return m_running;
}

bool VNADevice::isAborted() const
{
    return m_aborted;
}

void VNADevice::setRun(bool value)
{
    m_running = value;
}

QString VNADevice::getResourcePath() const
{
    return m_resourcePath;
}

void VNADevice::execCommand(const QString &command, int timeout)
{
    // Emptied first because isError() tests only for the key: a failure left by the previous
    // command would mark this one as failed too.
    m_result.clear();
    m_session->setTimeout(timeout);
    m_result.insert(dataKey, m_session->execReturn(command));
    checkErrors();
}

void VNADevice::setRejected()
{
    m_result.clear();
    m_result.insert(dataKey, QString());
    m_result.insert(errorKey, 1);
}

void VNADevice::complete(quint64 request)
{
    emit commandComplite(request, m_result);
}

void VNADevice::connecting(const QString &connect_string, quint64 request)
{
    m_result.clear();
    qDebug() << "VNADevice::connecting: start";
    m_resourcePath = connect_string;
    m_result.insert(dataKey, m_session->connecting(connect_string));
    if (m_session->isError())
        m_result.insert(errorKey, 1);
    qDebug() << "VNADevice::connecting: device connected";
    complete(request);
}

void VNADevice::disconnecting()
{
    // Under a VNADeviceThread this signal quits the worker and deletes the device, and with it the
    // session.
    emit finished();
}

void VNADevice::getDeviceInfo(quint64 request)
{
    execCommand(QStringLiteral("*IDN?"), 10000);
    complete(request);
}

void VNADevice::abort(quint64 request)
{
    // The exchange below replaces the result map, so an interrupted measurement recognises the
    // abort by this flag and not by the map.
    m_aborted = true;
    execCommand(QStringLiteral(":ABORt"), 10000);
    complete(request);
}

void VNADevice::reset(quint64 request)
{
    execCommand(QStringLiteral("*RST"), 10000);
    complete(request);
}

void VNADevice::preset(quint64 request)
{
    execCommand(QStringLiteral(":SYST:PRES"), 10000);
    complete(request);
}
