#include "VNABrannockThread.h"

#include "VNABrannock.h"
#include "VNASpectrumAnalyzerInterface.h"

#include <QDebug>
#include <QEventLoop>
#include <QThread>

#include <atomic>

namespace {
std::atomic<quint64> lastSearch{0};
}

VNABrannockThread::VNABrannockThread(QObject *parent)
    : QObject(parent)
    , m_controller(new VNABrannock)
    , m_thread(new QThread(this))
{
    connect(m_controller, &VNABrannock::logging, this, &VNABrannockThread::logging);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    connect(m_controller, &VNABrannock::finished, m_thread, &QThread::quit);
    connect(m_controller, &VNABrannock::finished, m_controller, &QObject::deleteLater);
    // The request above is lost when the controller thread's loop has already been
    // told to quit; deleting the controller as its thread ends makes sure it goes.
    connect(m_thread, &QThread::finished, m_controller, &QObject::deleteLater, Qt::DirectConnection);
    connect(this, &VNABrannockThread::signalSearchDevices, m_controller, &VNABrannock::searchDevices);
    connect(this, &VNABrannockThread::signalConnectDevices, m_controller, &VNABrannock::connectDevices);
    connect(this, &VNABrannockThread::signalInit, m_controller, &VNABrannock::init);
    connect(this, &VNABrannockThread::signalAbort, m_controller, &VNABrannock::abort);
    m_controller->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

VNABrannockThread::~VNABrannockThread()
{
    // Waited for also while the thread is ending: isRunning() is already false while the
    // ending thread still deletes the controller, whose connections reach this object.
    if (m_thread && !m_thread->wait(3000)) {
        // Deleting a running thread would end the process: let it end on its own
        // and delete itself then.
        qWarning() << "VNABrannockThread::~VNABrannockThread: the controller thread has not ended within 3000 ms;"
                      " it ends on its own";
        m_thread->setParent(nullptr);
    }
}

bool VNABrannockThread::init()
{
    QEventLoop loop;
    connect(m_controller, &VNABrannock::initComplite, &loop, &QEventLoop::quit);
    emit signalInit();
    loop.exec();
    if (m_controller->getStatus() < 0) {
        // A missing library was reported once, as information, by the controller.
        if (m_controller->getStatus() != Visa::UnresolvedStatus)
            qCritical() << "VNABrannockThread::init: Error opening Resource manager";
        return false;
    }
    return true;
}

QStringList VNABrannockThread::searchDevices(const QString &mask)
{
    // The list travels with the completion of this search, so a search the
    // controller runs for itself meanwhile neither ends this wait nor races it.
    const quint64 request = ++lastSearch;
    QStringList devices;
    QEventLoop loop;
    connect(m_controller, &VNABrannock::searchComplite, &loop, [&](quint64 done, const QStringList &found) {
        if (done == request) {
            devices = found;
            loop.quit();
        }
    });
    emit signalSearchDevices(mask, request);
    loop.exec();
    return devices;
}

void VNABrannockThread::connectDevices(const QString &mask)
{
    emit signalConnectDevices(mask);
}

void VNABrannockThread::abort()
{
    emit signalAbort();
}

bool VNABrannockThread::connectDevice(const QString &connect_path, VNADeviceType dType)
{
    return m_controller->connectDevice(connect_path, dType);
}

VNADevice *VNABrannockThread::getConnectDevice(const QString &connect_path, VNADeviceType dType)
{
    return m_controller->getConnectDevice(connect_path, dType);
}

void VNABrannockThread::setSpectrumAnalyzerId(int id)
{
    m_controller->setSpectrumAnalyzerId(id);
}

bool VNABrannockThread::isAnalyzerReady() const
{
    return m_controller->isAnalyzerReady();
}

VNASpectrumAnalyzerInterface *VNABrannockThread::getSpectrumAnalyzer() const
{
    return m_controller->getSpectrumAnalyzer();
}

VNASpectrumAnalyzerThread *VNABrannockThread::getSpectrumAnalyzerThread() const
{
    return m_controller->getSpectrumAnalyzer()->getThread();
}

void VNABrannockThread::remove()
{
    emit m_controller->finished();
}

bool VNABrannockThread::isInited() const
{
    return m_controller->isInited();
}
