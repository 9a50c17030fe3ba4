/*
 * Checks a single VISA instrument, first called directly and then behind the wrapper that hands
 * requests to a worker thread. One resource manager session, opened before the first test, serves
 * the whole run, while each test creates its own device or wrapper; a wrapper needs callInitModel
 * before anything else. Outcomes arrive as a map with data, joined by an error key on failure, and
 * the fake records what was written. The later tests cover waiting, aborting and destruction while
 * the device is idle, busy or stuck.
 */
#include "FakeVisa.h"
#include "VNADevice.h"
#include "VNADeviceThread.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

namespace {
const QString analyzer = QStringLiteral("GPIB0::18::INSTR");
// The line feed at the end belongs to the expected value, since replies are handed on untrimmed.
const QString identity = QStringLiteral("FakeVisa,Instrument,GPIB0::18::INSTR,1.0\n");

// Collects the debug lines of one method while it is installed.
class DebugLines
{
public:
    // The prefix has to be set before the handler goes in, as the handler filters by it. No lock
    // guards the list, so the matching lines should come from the test's own thread, as those of
    // waitReadyStatus do.
    explicit DebugLines(const QString &prefix)
    {
        s_prefix = prefix;
        s_lines.clear();
        m_previous = qInstallMessageHandler(&DebugLines::handle);
    }
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        if (text.startsWith(s_prefix))
            s_lines << text;
    }
    static QString s_prefix;
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QString DebugLines::s_prefix;
QStringList DebugLines::s_lines;

// Opens the device's own worker thread to the test.
class DeviceThread : public VNADeviceThread
{
public:
    using VNADeviceThread::VNADeviceThread;
    QThread *worker() const { return m_thread; }
    VNADevice *device() const { return m_device; }
};
} // namespace

class tst_VNADevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void resultMap();
    void connectingThroughThread();
    void abortOfIdleDeviceSendsNothing();
    void abortOfBusyDevice();
    void resetAndPresetReturnTrueOnFailure_data();
    void resetAndPresetReturnTrueOnFailure();
    void concurrentWaitersGetTheirOwnResults();
    void waitReadyStatusWithoutPolls_data();
    void waitReadyStatusWithoutPolls();
    void waitReadyStatusOnIdleDevice();
    void waitReadyStatusOnBusyDevice();
    void waitReadyStatusEndsOnAbort();
    void disconnectingDeletesDeviceOnWorker();
    void destroyingThreadWithStuckWorker();

private:
    // Passed to every device and wrapper; valid only after initTestCase.
    ViSession m_rm = 0;
};

// Runs once before all tests. The fake must be installed before the resource manager is opened, or
// the session would not come from it; if the comparison fails, QtTest runs none of the tests.
void tst_VNADevice::initTestCase()
{
    FakeVisa::install();
    QCOMPARE(viOpenDefaultRM(&m_rm), ViStatus(0));
}

void tst_VNADevice::init()
{
    FakeVisa::reset();
}

// Uses one device for the whole sequence to show that each command replaces the result and error
// state of the one before. The data of a failure keeps the type of the command: false for
// connecting, an empty string for a query.
void tst_VNADevice::resultMap()
{
    VNADevice device(m_rm);
    FakeVisa::failNext("viOpen");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Connection error with GPIB0::18::INSTR"));
    device.connecting(analyzer);
    QCOMPARE(device.getData(), (QVariantMap{{"data", false}, {"error", 1}}));
    QVERIFY(device.isError());

    device.connecting(analyzer);
    QCOMPARE(device.getData(), (QVariantMap{{"data", true}}));
    QCOMPARE(device.getResourcePath(), analyzer);

    device.getDeviceInfo();
    QCOMPARE(device.getData(), (QVariantMap{{"data", identity}}));
    QVERIFY(!device.isError());

    FakeVisa::failRead(QStringLiteral("*IDN?"));
    device.getDeviceInfo();
    QCOMPARE(device.getData(), (QVariantMap{{"data", QString()}, {"error", 1}}));
    QVERIFY(device.isError());
}

void tst_VNADevice::connectingThroughThread()
{
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Connection error with GPIB9::9::INSTR"));
    // A failed attempt must leave the wrapper usable: the same one connects to the right address
    // next.
    QVERIFY(!thread.connecting(QStringLiteral("GPIB9::9::INSTR")));
    QVERIFY(thread.connecting(analyzer));
    QCOMPARE(thread.getResourcePath(), analyzer);
    QCOMPARE(thread.getDeviceInfo(), (QVariantMap{{"data", identity}}));
}

// The return value of abort tells whether the device was already idle: true here, with nothing
// written and no abort left pending, but false for the busy device in the next test.
void tst_VNADevice::abortOfIdleDeviceSendsNothing()
{
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    QVERIFY(thread.connecting(analyzer));
    QVERIFY(thread.abort());
    QVERIFY(!thread.isAborted());
    QCOMPARE(FakeVisa::written(), QList<QByteArray>{});
}

void tst_VNADevice::abortOfBusyDevice()
{
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    QVERIFY(thread.connecting(analyzer));
    // Marks the device as busy without a real measurement, which is enough for abort to send its
    // command.
    thread.setRun(true);
    QVERIFY(!thread.abort());
    QVERIFY(thread.isAborted());
    QCOMPARE(FakeVisa::written(), QList<QByteArray>{":ABORt\n *OPC?\n"});
}

void tst_VNADevice::resetAndPresetReturnTrueOnFailure_data()
{
    QTest::addColumn<bool>("preset");
    QTest::addColumn<bool>("fails");
    QTest::newRow("reset") << false << false;
    QTest::newRow("reset fails") << false << true;
    QTest::newRow("preset") << true << false;
    QTest::newRow("preset fails") << true << true;
}

void tst_VNADevice::resetAndPresetReturnTrueOnFailure()
{
    QFETCH(bool, preset);
    QFETCH(bool, fails);
    const QString command = preset ? QStringLiteral(":SYST:PRES") : QStringLiteral("*RST");
    if (fails)
        FakeVisa::failRead(command);
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    QVERIFY(thread.connecting(analyzer));
    // Both calls return the error state, not success: true means that the command failed. In the
    // row "preset fails", the reply to :SYST:PRES cannot be read, so preset returns true.
    QCOMPARE(preset ? thread.preset() : thread.reset(), fails);
    // The command goes out in the failing rows too, because there only the reading of the reply
    // fails.
    QCOMPARE(FakeVisa::writtenWithTimeout(), (QList<QPair<QByteArray, int>>{{(command + "\n *OPC?\n").toLatin1(), 10000}}));
}

void tst_VNADevice::concurrentWaitersGetTheirOwnResults()
{
    // The identity query ends first; the reset queued behind it fails. Each caller
    // must get the outcome of its own request.
    FakeVisa::delay(QStringLiteral("*IDN?"), 300);
    FakeVisa::failRead(QStringLiteral("*RST"));
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    QVERIFY(thread.connecting(analyzer));

    QVariantMap info;
    QScopedPointer<QThread> other(QThread::create([&] { info = thread.getDeviceInfo(); }));
    other->start();
    // Makes sure that the identity query is already with the device, so that the reset is
    // requested during its 300 ms delay.
    QTRY_COMPARE(FakeVisa::written().size(), 1);
    // True is the failure of the reset; the other thread must still receive its identity without
    // an error.
    QVERIFY(thread.reset());
    QVERIFY(other->wait(5000));
    QCOMPARE(info, (QVariantMap{{"data", identity}}));
}

// A poll takes 10 ms, so a timeout of 5 is too short for even one, just like 0. The negative value
// does not mean waiting forever.
void tst_VNADevice::waitReadyStatusWithoutPolls_data()
{
    QTest::addColumn<int>("timeout");
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void tst_VNADevice::waitReadyStatusWithoutPolls()
{
    QFETCH(int, timeout);
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    DebugLines lines(QStringLiteral("VNADeviceThread::waitReadyStatus"));
    // The device is idle, yet the result is false: without a poll its state is not looked at, and
    // only the start line is logged.
    QVERIFY(!thread.waitReadyStatus(timeout));
    QCOMPARE(lines.lines(), QStringList{QStringLiteral("VNADeviceThread::waitReadyStatus: start status:false")});
}

void tst_VNADevice::waitReadyStatusOnIdleDevice()
{
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    DebugLines lines(QStringLiteral("VNADeviceThread::waitReadyStatus"));
    // Each poll sleeps and then serves pending events: this one must not be served. Nor may it be
    // served after this function returned (by the next test's event loop): it goes with its context.
    bool served = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] { served = true; });
    QVERIFY(thread.waitReadyStatus(30000));
    QVERIFY(!served);
    // The logged status is the busy flag, so false means ready and the wait ends with true at its
    // first poll.
    QCOMPARE(lines.lines(), (QStringList{QStringLiteral("VNADeviceThread::waitReadyStatus: start status:false"),
                                         QStringLiteral("VNADeviceThread::waitReadyStatus : current status: false")}));
}

void tst_VNADevice::waitReadyStatusOnBusyDevice()
{
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    thread.setRun(true);
    // At one event every 100 ms, 2500 ms allow about 25 events; the test asks for 15, which leaves
    // room for a slow machine.
    int timerEvents = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++timerEvents; });
    ticker.start(100);

    DebugLines lines(QStringLiteral("VNADeviceThread::waitReadyStatus"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!thread.waitReadyStatus(2500));
    // 250 polls of 10 ms, the status written at polls 0, 100 and 200.
    QVERIFY2(timer.elapsed() >= 2500, qPrintable(QString::number(timer.elapsed())));
    // One start line plus the three status lines.
    QCOMPARE(lines.lines().size(), 4);
    QCOMPARE(lines.lines().last(), QStringLiteral("VNADeviceThread::waitReadyStatus : current status: true"));
    // The waiting thread kept serving its events.
    QVERIFY2(timerEvents >= 15, qPrintable(QString::number(timerEvents)));
}

void tst_VNADevice::waitReadyStatusEndsOnAbort()
{
    VNADeviceThread thread;
    thread.callInitModel(m_rm);
    QVERIFY(thread.connecting(analyzer));
    thread.setRun(true);
    bool abortResult = true;
    // No other event loop runs here, so the timer can fire only because waitReadyStatus serves
    // events between its polls.
    QTimer::singleShot(100, [&] { abortResult = thread.abort(); });
    QElapsedTimer timer;
    timer.start();
    // True means that the wait ended early, not that the device is idle: after the abort it still
    // counts as running. A caller that needs to know the difference has to ask isRunning or
    // isAborted.
    QVERIFY(thread.waitReadyStatus(30000));
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(!abortResult);
    QVERIFY(thread.isRunning());
}

void tst_VNADevice::disconnectingDeletesDeviceOnWorker()
{
    DeviceThread thread;
    thread.callInitModel(m_rm);
    QVERIFY(thread.connecting(analyzer));
    const int sessions = FakeVisa::openSessions();
    QPointer<QThread> worker = thread.worker();
    // Atomic because the worker writes it while the test's thread reads it.
    std::atomic<QThread *> deletedOn{nullptr};
    // The direct connection runs the lambda in whichever thread deletes the device, so
    // currentThread names that thread.
    connect(thread.device(), &QObject::destroyed, thread.device(), [&] { deletedOn = QThread::currentThread(); },
            Qt::DirectConnection);

    thread.disconnecting();
    // disconnecting does not wait for the worker, so its end is awaited here. The pointer becomes
    // null when the QThread object itself is deleted.
    QTRY_VERIFY(worker.isNull());
    QVERIFY(deletedOn.load() != nullptr);
    QVERIFY(deletedOn.load() != QThread::currentThread());
    QCOMPARE(FakeVisa::openSessions(), sessions - 1);
}

void tst_VNADevice::destroyingThreadWithStuckWorker()
{
    FakeVisa::delay(QStringLiteral("*RST"), 4000);
    auto *thread = new DeviceThread;
    thread->callInitModel(m_rm);
    QVERIFY(thread->connecting(analyzer));
    const int sessions = FakeVisa::openSessions();
    QPointer<QThread> worker = thread->worker();
    // Emitted directly because reset would wait for the outcome and block the test for the whole
    // delay.
    emit thread->signalReset(0);
    // The write shows that the worker is inside the exchange, which lasts 4 s and so outlives the
    // destructor's wait of about 3 s.
    QTRY_COMPARE(FakeVisa::written().size(), 1);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("VNADeviceThread::~VNADeviceThread: the device thread has not ended"));
    QElapsedTimer timer;
    timer.start();
    delete thread;
    QVERIFY(timer.elapsed() >= 2900);
    // The QThread object must outlive the wrapper, since Qt does not allow deleting it while its
    // thread runs.
    QVERIFY(!worker.isNull());
    // Once the exchange is over the worker ends, deletes the device and itself.
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 5000);
    QCOMPARE(FakeVisa::openSessions(), sessions - 1);
}

QTEST_GUILESS_MAIN(tst_VNADevice)
#include "tst_VNADevice.moc"
