/*
 * Drives the instrument controller against a fake VISA library, in one test directly and otherwise
 * through its thread wrapper. Tests script the fake with resources, replies, delays or failures,
 * then start the controller and check the calls the fake logged, the warnings that came out and
 * the sessions still open. Connecting runs on the controller's own thread, so its outcome is
 * awaited with the QTRY macros instead of being read at once. The last tests check that the
 * analyzer and its session end together with that thread.
 */
#include "FakeVisa.h"
#include "LogCapture.h"
#include "VNABrannock.h"
#include "VNABrannockThread.h"
#include "VNAKeysightPowermeter.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNASpectrumAnalyzerThread.h"

#include <QElapsedTimer>
#include <mutex>
#include <QPointer>
#include <QThread>
#include <QtTest>

namespace {
const QString gpibMask = QStringLiteral("GPIB?::?*::INSTR");
const QString anyMask = QStringLiteral("?*");
const QString sensor = QStringLiteral("USB0::0x2A8D::0xB318::MY00000001::0::INSTR");

// Negative VISA status codes are errors, while zero and positive ones mean success, possibly with
// a warning. Failed attempts therefore drop out, and a resource opened twice is listed twice, in
// the order of the calls.
QStringList opened()
{
    QStringList out;
    for (const FakeVisa::Event &e : FakeVisa::log())
        if (e.kind == QLatin1String("viOpen") && e.status >= 0)
            out << e.resource;
    return out;
}

// Gives the position of the first match at or after from, or -1. The default data is a null
// QByteArray and matches every call of the kind; an empty but non-null one matches only calls
// logged with empty data.
int indexOf(const QString &kind, const QByteArray &data = {}, int from = 0)
{
    const QList<FakeVisa::Event> log = FakeVisa::log();
    for (int i = from; i < log.size(); ++i)
        if (log.at(i).kind == kind && (data.isNull() || log.at(i).data == data))
            return i;
    return -1;
}

// Collects the messages of the given type while it is installed.
class Messages
{
public:
    Messages()
    {
        // The lock is held until the handler is in place, so a message from another thread waits
        // and lands in the cleared list. The list is static because a Qt message handler is a
        // plain function without an object.
        std::lock_guard<std::mutex> locker(s_lock);
        s_lines.clear();
        m_previous = qInstallMessageHandler(&Messages::handle);
    }
    ~Messages() { qInstallMessageHandler(m_previous); }
    // Messages come from the controller's threads too.
    static QStringList lines()
    {
        std::lock_guard<std::mutex> locker(s_lock);
        return s_lines;
    }

private:
    // Nothing is passed on to the previous handler, so QTest::ignoreMessage does not see messages
    // that arrive while an instance lives.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        std::lock_guard<std::mutex> locker(s_lock);
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_lines << text;
    }
    static std::mutex s_lock;
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
std::mutex Messages::s_lock;
QStringList Messages::s_lines;
} // namespace

class tst_VNABrannock : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void withoutLibrary();
    void connectsTheAnalyzerAtItsAddress_data();
    void connectsTheAnalyzerAtItsAddress();
    void failedOpenLeavesNoAnalyzer();
    void devicesForDirectUse();
    void abortReachesTheMeasurement();
    void connectionAttemptsRunOneAtATime();
    void removeEndsTheControllerThread();
    void destroyingWithStuckControllerThread();
};

// QtTest calls this before each test function and each data row. Installing every time matters
// after withoutLibrary, which names a library path that does not exist.
void tst_VNABrannock::init()
{
    FakeVisa::install();
    FakeVisa::reset();
}

// Runs first: nothing has bound the VISA library yet.
void tst_VNABrannock::withoutLibrary()
{
    FakeVisa::install(QStringLiteral("/nonexistent/libvisa-missing.so"));
    VNABrannockThread controller;
    {
        // A computer without VISA is no fault: one information line, nothing louder.
        LogCapture log;
        QVERIFY(!controller.init());
        QCOMPARE(log.messages(QtInfoMsg), QStringList{"VISA library not found: GPIB instruments unavailable"});
        QCOMPARE(log.messages(QtWarningMsg) + log.messages(QtCriticalMsg), QStringList());
    }
    // A controller whose init failed must still answer: searches come back empty and remove can be
    // called.
    QVERIFY(!controller.isInited());
    QCOMPARE(controller.searchDevices(gpibMask), QStringList());
    QVERIFY(!controller.isAnalyzerReady());
    controller.remove();
}

// An empty connected column means that no resource may be opened at all.
void tst_VNABrannock::connectsTheAnalyzerAtItsAddress_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QStringList>("resources");
    QTest::addColumn<QString>("connected");
    const QStringList defaults{"GPIB0::18::INSTR", "GPIB0::5::INSTR", "COM3", sensor};
    QTest::newRow("18 among the defaults") << 18 << defaults << "GPIB0::18::INSTR";
    // Guards against matching by text: GPIB0::1 is the beginning of GPIB0::12::INSTR, and in the
    // next row 0::INSTR is the end of GPIB0::10::INSTR. The address has to match as a whole
    // number.
    QTest::newRow("1 beside 12") << 1 << QStringList{"GPIB0::12::INSTR"} << QString();
    QTest::newRow("0 beside 10, 20") << 0 << QStringList{"GPIB0::10::INSTR", "GPIB0::20::INSTR", "GPIB0::0::INSTR"}
                                     << "GPIB0::0::INSTR";
    QTest::newRow("none configured") << -1 << defaults << QString();
    // Primary GPIB addresses run from 0 to 30, so 31 stays unopened even though the search lists
    // exactly that resource.
    QTest::newRow("outside the GPIB range") << 31 << QStringList{"GPIB0::31::INSTR"} << QString();
}

void tst_VNABrannock::connectsTheAnalyzerAtItsAddress()
{
    QFETCH(int, address);
    QFETCH(QStringList, resources);
    QFETCH(QString, connected);
    FakeVisa::setResources(resources);
    VNABrannockThread controller;
    controller.setSpectrumAnalyzerId(address);
    QVERIFY(controller.init());
    QVERIFY(controller.isInited());
    // The mask lets COM3 and the USB sensor through as well, so the choice rests on the address
    // alone.
    controller.connectDevices(anyMask);
    if (connected.isEmpty()) {
        // Served after connectDevices, which had nothing to open.
        QCOMPARE(controller.searchDevices(anyMask), resources);
        // The search has returned by now, so this cannot pass merely because the connection
        // attempt had not run yet.
        QVERIFY(!controller.isAnalyzerReady());
    } else {
        QTRY_VERIFY(controller.isAnalyzerReady());
    }
    QCOMPARE(opened(), connected.isEmpty() ? QStringList() : QStringList{connected});
    if (!connected.isEmpty()) {
        QCOMPARE(controller.getSpectrumAnalyzerThread()->getResourcePath(), connected);
        QCOMPARE(controller.getSpectrumAnalyzer()->getThread(), controller.getSpectrumAnalyzerThread());
    }
    controller.remove();
}

void tst_VNABrannock::failedOpenLeavesNoAnalyzer()
{
    const int sessions = FakeVisa::openSessions();
    FakeVisa::failNext("viOpen");
    VNABrannockThread controller;
    QVERIFY(controller.init());
    Messages messages;
    controller.connectDevices(gpibMask);
    QTRY_VERIFY(messages.lines().contains(QStringLiteral("VNABrannock::connectDevices: Spectrum analyzer not connected")));
    // The VISA layer reports first and the controller after it, so once the controller's line is
    // there, both are. The test sets no address, which makes GPIB0::18::INSTR the default.
    QCOMPARE(messages.lines().first(), QStringLiteral("VisaInterface::connecting::VISA: Connection error with GPIB0::18::INSTR. Status:%1")
                                           .arg(FakeVisa::IoErrorStatus));
    QVERIFY(!controller.isAnalyzerReady());
    QCOMPARE(controller.getSpectrumAnalyzerThread(), static_cast<VNASpectrumAnalyzerThread *>(nullptr));
    QCOMPARE(FakeVisa::openSessions(), sessions);
    controller.remove();
}

void tst_VNABrannock::devicesForDirectUse()
{
    // Declared outside the inner scope to outlive the controller, which is the meter's parent and
    // deletes it.
    QPointer<VNADevice> meter;
    {
        VNABrannock controller;
        controller.init();
        controller.searchDevices(QStringLiteral("?*::?*::INSTR"));
        QCOMPARE(controller.getDevices(), (QStringList{"GPIB0::18::INSTR", "GPIB0::5::INSTR", sensor}));

        Messages messages;
        // Three requests fail but only two are logged under getConnectDevice: the unknown address
        // and the failed viOpen. Asking for a spectrum analyzer on the sensor's path returns null
        // without such a message.
        QCOMPARE(controller.getConnectDevice(QStringLiteral("GPIB0::99::INSTR")), static_cast<VNADevice *>(nullptr));
        FakeVisa::failNext("viOpen");
        QCOMPARE(controller.getConnectDevice(sensor, VNADeviceType::KeysightPowermeter), static_cast<VNADevice *>(nullptr));
        QCOMPARE(controller.getConnectDevice(sensor, VNADeviceType::SpectrumAnalyzer), static_cast<VNADevice *>(nullptr));
        QCOMPARE(messages.lines().filter(QStringLiteral("getConnectDevice")),
                 (QStringList{"VNABrannock::getConnectDevice::Error connecting to path: GPIB0::99::INSTR",
                              "VNABrannock::getConnectDevice::Error connecting to powermeter."}));

        meter = controller.getConnectDevice(sensor, VNADeviceType::KeysightPowermeter);
        QVERIFY(qobject_cast<VNAKeysightPowermeter *>(meter.data()));
        QCOMPARE(meter->parent(), &controller);
        QCOMPARE(meter->getData(), (QVariantMap{{"data", true}}));
        QVERIFY(static_cast<VNAKeysightPowermeter *>(meter.data())->setFreq(QStringLiteral("50000000")));
        QCOMPARE(FakeVisa::written(sensor), QList<QByteArray>{"FREQ 50000000\n *OPC?\n"});
    }
    QVERIFY(meter.isNull());
}

void tst_VNABrannock::abortReachesTheMeasurement()
{
    FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), "-10.0,-60.0\n");
    VNABrannockThread controller;
    QVERIFY(controller.init());
    controller.connectDevices(gpibMask);
    QTRY_VERIFY(controller.isAnalyzerReady());

    QVariantMap result;
    VNASpectrumAnalyzerInterface *analyzer = controller.getSpectrumAnalyzer();
    // The measurement blocks its caller, so it runs on a thread of its own. That thread writes
    // result, which may be read only after the wait below has succeeded.
    QScopedPointer<QThread> page(QThread::create(
        [&] { result = analyzer->measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz")); }));
    page->start();
    // The span command shows that the measurement is under way; an abort sent too early could find
    // an idle analyzer with nothing to stop.
    QTRY_VERIFY(FakeVisa::written().contains("SENS:FREQ:SPAN 10MHz\n *OPC?\n"));
    controller.abort();
    QVERIFY(page->wait(5000));

    // The aborted key tells a cancelled measurement from a failed one, which has only the error.
    // The harmonic query scripted above must not appear among the commands that follow the span.
    QCOMPARE(result, (QVariantMap{{"data", QString()}, {"error", 1}, {"aborted", true}}));
    // The controller turns the measurement off once the abort is done.
    QTRY_COMPARE(FakeVisa::written().mid(FakeVisa::written().indexOf("SENS:FREQ:SPAN 10MHz\n *OPC?\n") + 1),
                 (QList<QByteArray>{":ABORt\n *OPC?\n", "CONF:SAN\n *OPC?\n"}));
    controller.remove();
}

void tst_VNABrannock::connectionAttemptsRunOneAtATime()
{
    // At 300 ms for each viOpen, the second request arrives while the first is still being worked
    // on.
    FakeVisa::delayCall("viOpen", 300);
    const int sessions = FakeVisa::openSessions();
    VNABrannockThread controller;
    QVERIFY(controller.init());
    controller.connectDevices(gpibMask);
    controller.connectDevices(gpibMask);
    // The first analyzer is replaced by the second and closed.
    QTRY_VERIFY_WITH_TIMEOUT(indexOf(QStringLiteral("viClose")) >= 0, 5000);
    QVERIFY(controller.isAnalyzerReady());
    QCOMPARE(opened(), (QStringList{"GPIB0::18::INSTR", "GPIB0::18::INSTR"}));
    QCOMPARE(FakeVisa::openSessions(), sessions + 1);
    const QList<FakeVisa::Event> log = FakeVisa::log();
    // The data logged with viOpen and viClose ties the two calls to one session, which proves that
    // the older session was closed and the newer one kept.
    const QByteArray first = log.at(indexOf(QStringLiteral("viOpen"))).data;
    QCOMPARE(log.at(indexOf(QStringLiteral("viClose"))).data, first);
    controller.remove();
}

void tst_VNABrannock::removeEndsTheControllerThread()
{
    // Counted before init, so the later difference of 1 is the analyzer's session alone.
    const int sessions = FakeVisa::openSessions();
    auto *controller = new VNABrannockThread;
    QVERIFY(controller->init());
    controller->connectDevices(gpibMask);
    QTRY_VERIFY(controller->isAnalyzerReady());
    QCOMPARE(FakeVisa::openSessions(), sessions + 1);
    QPointer<VNASpectrumAnalyzerInterface> analyzer = controller->getSpectrumAnalyzer();

    controller->remove();
    QElapsedTimer timer;
    timer.start();
    delete controller;
    // The destructor waits about three seconds for a thread that does not end, as the next test
    // shows. Staying below that means the thread ended by itself.
    QVERIFY(timer.elapsed() < 3000);
    // The controller went with its thread, and took the analyzer and its session along.
    QVERIFY(analyzer.isNull());
    QCOMPARE(FakeVisa::openSessions(), sessions);
}

void tst_VNABrannock::destroyingWithStuckControllerThread()
{
    // Longer than the destructor's wait of about three seconds, so the search is still running,
    // for roughly one more second, when the delete returns.
    FakeVisa::delayCall("viFindRsrc", 4000);
    auto *controller = new VNABrannockThread;
    QVERIFY(controller->init());
    QPointer<VNASpectrumAnalyzerInterface> analyzer = controller->getSpectrumAnalyzer();
    const int delayed = FakeVisa::delayedCalls();
    controller->connectDevices(gpibMask);
    QTRY_VERIFY(FakeVisa::delayedCalls() > delayed); // the search is stuck now

    controller->remove();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^VNABrannockThread::~VNABrannockThread: the controller thread has not ended"));
    QElapsedTimer timer;
    timer.start();
    delete controller;
    QVERIFY(timer.elapsed() >= 2900);
    // The analyzer must survive the wrapper here, because the controller's thread is still inside
    // the search and goes on using its objects afterwards.
    QVERIFY(!analyzer.isNull());
    // Once the search returns, the connection attempt ends at once (the thread was
    // told to quit), the thread ends and the controller is deleted.
    QTest::ignoreMessage(QtWarningMsg, "VNABrannock::connectDevices: Spectrum analyzer not connected");
    QTRY_VERIFY_WITH_TIMEOUT(analyzer.isNull(), 5000);
}

QTEST_GUILESS_MAIN(tst_VNABrannock)
#include "tst_VNABrannock.moc"
