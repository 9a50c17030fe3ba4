/*
 * Turns the worker's asynchronous answers into blocking calls. A request passes through
 * guardedCall to call, which waits for an earlier request that is still running, signals the new
 * one to the worker's thread and runs a local event loop until the answer, a cancel or a time-out.
 * That loop handles other events as well, so the host can be cancelled or even destroyed in the
 * middle of a call. The constructor wires up how thread and worker end, and the destructor sets
 * that in motion.
 */
#include "VNAPowerMetrThread.h"

#include "VNAPowerMetr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <exception>

namespace {

QVariantMap canceledAnswer()
{
    return {{QStringLiteral("cancel"), true}};
}

// What a page gets when the sensor has not answered within the wait time. The request may still
// be running; its answer, when it comes, goes to nobody.
QVariantMap timeoutAnswer()
{
    return {{QStringLiteral("dllError"), true},
            {QStringLiteral("StrError"), QCoreApplication::translate("VNAPowerMetrThread", "Power sensor did not answer in time.")},
            {QStringLiteral("cancel"), false}};
}

} // namespace

VNAPowerMetrThread::VNAPowerMetrThread(QObject* parent)
    : QObject(parent)
{
    // Neither thread nor worker gets a parent: moveToThread refuses an object that has one, and
    // the thread must be able to outlive this host when a plug-in call runs past StopTimeout.
    thread = new QThread();
    thread->setObjectName(QStringLiteral("PowerSensor"));
    worker = new VNAPowerMetr();
    worker->moveToThread(thread);

    // quit is thread-safe and must not wait for the window's thread, which may be waiting for
    // this very thread in the destructor.
    connect(worker, &VNAPowerMetr::finishPowerMetr, thread, &QThread::quit, Qt::DirectConnection);
    // Emitted in the worker's own thread, where Qt carries out deferred deletions as the thread
    // finishes.
    connect(worker, &VNAPowerMetr::finishPowerMetr, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(this, &VNAPowerMetrThread::signalGetPower, worker, &VNAPowerMetr::GetPower);
    connect(this, &VNAPowerMetrThread::signalZeroing, worker, &VNAPowerMetr::Zeroing);

    thread->start();
}

VNAPowerMetrThread::~VNAPowerMetrThread()
{
    // A call of this host still waiting on the stack returns at once.
    canceled = true;
    emit signalCancel();

    // Set before Stop is queued, so that requests already waiting ahead of Stop return at once
    // instead of calling the plug-in.
    worker->setStopping();
    QMetaObject::invokeMethod(worker, &VNAPowerMetr::Stop, Qt::QueuedConnection);
    if (thread->wait(StopTimeout)) {
        // The worker was deleted as its thread ended.
        delete thread;
    } else {
        qWarning().noquote() << QStringLiteral(
            "VNAPowerMetrThread: the power sensor is still busy; its thread ends when the plug-in call returns");
    }
}

bool VNAPowerMetrThread::isDemo() const
{
    return worker->isDemo();
}

void VNAPowerMetrThread::setPluginFolder(const QString& folder)
{
    worker->setPluginFolder(folder);
}

void VNAPowerMetrThread::setAcceptedPlugins(const QStringList& names)
{
    worker->setAcceptedPlugins(names);
}

QVariantMap VNAPowerMetrThread::GetPower(double Frequency)
{
    return guardedCall(RequestKind::Power, Frequency);
}

QVariantMap VNAPowerMetrThread::Zeroing()
{
    return guardedCall(RequestKind::Zeroing, 0.0);
}

void VNAPowerMetrThread::Cancel()
{
    // Ends only the wait. A running plug-in call goes on, and the next request finds the worker
    // busy and waits for it first.
    canceled = true;
    emit signalCancel();
}

void VNAPowerMetrThread::setDemo(bool value)
{
    worker->setDemo(value);
}

QVariantMap VNAPowerMetrThread::guardedCall(RequestKind kind, double Frequency)
{
    const char* where = kind == RequestKind::Power ? "VNAPowerMetrThread::GetPower" : "VNAPowerMetrThread::Zeroing";
    try {
        return call(kind, Frequency);
    } catch (const std::exception& e) {
        qCritical().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(where), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        qCritical().noquote() << QStringLiteral("%1: unknown exception").arg(QLatin1String(where));
    }
    return {{QStringLiteral("dllError"), true}, {QStringLiteral("cancel"), false}};
}

QVariantMap VNAPowerMetrThread::call(RequestKind kind, double Frequency)
{
    QPointer<VNAPowerMetrThread> self(this);
    canceled = false;

    // An earlier request, left behind by a time-out or a cancel, still runs: wait for it first.
    {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // Connected before isBusy is asked: if the worker finishes between the question and exec,
        // its queued quit is still delivered once the loop runs.
        connect(worker, &VNAPowerMetr::finishMeasurement, &loop, &QEventLoop::quit);
        connect(this, &VNAPowerMetrThread::signalCancel, &loop, &QEventLoop::quit);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (worker->isBusy()) {
            timer.start(waitTimeout);
            loop.exec();
        }
    }
    // self is tested first, because after a destruction inside the loop canceled no longer exists.
    // A timed-out wait passes this test, and the new request then queues behind the old one.
    if (!self || canceled)
        return canceledAnswer();

    const quint64 request = ++lastRequest;
    bool answered = false;
    QVariantMap answer;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // With loop as context the lambda runs in this thread, and the connection ends with loop,
    // which is destroyed before the captured answered and answer. If request 4 timed out and 5 is
    // waiting, a late answer numbered 4 is ignored.
    connect(worker, &VNAPowerMetr::requestAnswered, &loop,
            [&answered, &answer, &loop, request](quint64 number, const QVariantMap& result) {
                if (number != request)
                    return;
                answered = true;
                answer = result;
                loop.quit();
            });
    connect(this, &VNAPowerMetrThread::signalCancel, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(waitTimeout);

    if (kind == RequestKind::Power)
        emit signalGetPower(Frequency, request);
    else
        emit signalZeroing(request);
    loop.exec();

    // A cancel wins even over an answer that has arrived in the meantime.
    if (!self || canceled)
        return canceledAnswer();
    if (!answered)
        return timeoutAnswer();
    answer.insert(QStringLiteral("cancel"), false);
    return answer;
}
